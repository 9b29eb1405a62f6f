#pragma once
// The input file of "fe run": lines "<frame> <event>" (frames from 1; blank lines and lines starting with
// "#" are ignored) that queue window messages, set gamepad states, unplug and plug pads, post engine events
// and close the window in a given frame.
#include <cstdint>
#include <string>
#include <vector>

struct FeInputEvent {
    enum class Kind { Message, Pad, Unplug, Plug, Engine };
    uint32_t frame = 0;
    Kind kind = Kind::Message;
    // Message: the window message and its words (mouse button messages take the last mouse position).
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    // Pad, Unplug, Plug: the pad 0..3; Pad: its axes 0..65535, POV (-1 centred) and button mask.
    int32_t pad = 0;
    int32_t x = 32768, y = 32768, pov = -1;
    uint32_t buttons = 0;
    // Engine: the event's name.
    std::string name;
};

// The events in file order; false with *error ("line N: ...") for a line that is not one of the forms.
bool ParseFeInput(const std::string& text, std::vector<FeInputEvent>* events, std::string* error);
// A virtual-key code: decimal, 0x hex, one upper-case letter or digit, or a VK_ name; -1 when none.
int32_t ParseVirtualKey(const std::string& text);
