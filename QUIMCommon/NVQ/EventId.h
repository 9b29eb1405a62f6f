#pragma once
// An event id: the three bytes of a front-end input event (device 1 engine, 2 gamepad, 3 mouse, 4 keyboard;
// the code; the state 1 released, 2 pressed). {0, 0, 0} is no event. Ordered byte by byte, first byte first.
#include <compare>
#include <cstdint>

namespace NVQ {

struct EventId {
    uint8_t device = 0;
    uint8_t code = 0;
    uint8_t state = 0;

    friend auto operator<=>(const EventId&, const EventId&) = default;
};

} // namespace NVQ
