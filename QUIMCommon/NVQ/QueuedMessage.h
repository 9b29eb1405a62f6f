#pragma once
// One message of the scheduler's message list: an input event with its port, and the event the project's
// MapEvent table maps it to (filled during dispatch). The parameter is the element of a focus message.
#include "QUIMCommon/NVQ/EventId.h"

#include <cstdint>

namespace NVQ {

struct QueuedMessage {
    EventId primary;   // device, code, state
    EventId secondary; // the MapEvent mapping; zero when none
    uint32_t meta = 0; // 0 for messages that the scheduler posts
    uintptr_t param = 0;
    uint8_t port = 0; // 0 (mouse and engine) to 4
};

} // namespace NVQ
