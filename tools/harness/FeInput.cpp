/*
 * Turns the fe run input text into FeInputEvent records line by line, using Number for every
 * numeric field and ParseVirtualKey for key names. The parser carries the last mouse move position
 * across lines so that later button lines use it. It stops at the first malformed line with an
 * error that names the line's number.
 */
#include "tools/harness/FeInput.h"

#include "platform/WinUser.h"

#include <cstdlib>
#include <sstream>

namespace {

struct VkName {
    const char* name;
    int32_t code;
};
constexpr VkName kVkNames[] = {
    {"VK_BACK", VK_BACK},         {"VK_TAB", VK_TAB},           {"VK_RETURN", VK_RETURN},
    {"VK_ESCAPE", VK_ESCAPE},     {"VK_SPACE", VK_SPACE},       {"VK_END", VK_END},
    {"VK_HOME", VK_HOME},         {"VK_LEFT", VK_LEFT},         {"VK_UP", VK_UP},
    {"VK_RIGHT", VK_RIGHT},       {"VK_DOWN", VK_DOWN},         {"VK_INSERT", VK_INSERT},
    {"VK_DELETE", VK_DELETE},     {"VK_NUMPAD2", VK_NUMPAD2},   {"VK_NUMPAD4", VK_NUMPAD4},
    {"VK_NUMPAD6", VK_NUMPAD6},   {"VK_NUMPAD8", VK_NUMPAD8},   {"VK_ADD", VK_ADD},
    {"VK_SUBTRACT", VK_SUBTRACT}, {"VK_MULTIPLY", VK_MULTIPLY},
};

// A whole number in decimal, or in hex after "0x" (always hex with hexOnly), within [low, high].
bool Number(const std::string& text, int64_t low, int64_t high, int64_t* out, bool hexOnly = false) {
    std::string body = text;
    bool hex = hexOnly;
    // The prefix counts only when something follows it, so "0x" alone stays as the body and then
    // fails the digit check.
    if (body.size() > 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
        body = body.substr(2);
        hex = true;
    }
    // A minus sign is taken only in decimal; with hexOnly or after 0x the '-' fails the digit
    // check.
    const bool negative = !hex && !body.empty() && body[0] == '-';
    if (negative) body = body.substr(1);
    // At most ten digits keeps strtoll well inside int64_t, so the range check on the result is
    // exact; for example "-1" with low -1 yields -1 and passes.
    if (body.empty() || body.size() > 10 ||
        body.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
        return false;
    const int64_t value = std::strtoll(body.c_str(), nullptr, hex ? 16 : 10);
    *out = negative ? -value : value;
    return *out >= low && *out <= high;
}

} // namespace

int32_t ParseVirtualKey(const std::string& text) {
    // Single letters and digits are their own virtual-key codes, so "A" is 65 and "7" is 55; a
    // lower-case letter falls through to the number parse and gives -1.
    if (text.size() == 1 && ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= '0' && text[0] <= '9')))
        return text[0];
    for (const VkName& n : kVkNames)
        if (text == n.name) return n.code;
    // F-keys map onto consecutive codes from VK_F1, so "VK_F5" yields VK_F1 + 4; "VK_F13" or
    // "VK_F" falls through to Number, which rejects it.
    if (text.size() >= 4 && text.rfind("VK_F", 0) == 0) {
        int64_t f = 0;
        if (Number(text.substr(4), 1, 12, &f)) return VK_F1 + int32_t(f) - 1;
    }
    int64_t value = 0;
    // Otherwise a raw code in decimal or 0x hex within 0..255, for example "0x1B" gives 27.
    return Number(text, 0, 255, &value) ? int32_t(value) : -1;
}

bool ParseFeInput(const std::string& text, std::vector<FeInputEvent>* events, std::string* error) {
    std::istringstream in(text);
    std::string line;
    int32_t number = 0;
    int32_t mouseX = 0, mouseY = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        // Only the first word is tested for '#'; splitting on whitespace also lets words be
        // separated by any run of spaces or tabs.
        if (w.empty() || w[0][0] == '#') continue;
        auto fail = [&](const char* what) {
            *error = "line " + std::to_string(number) + ": " + what;
            return false;
        };
        int64_t frame = 0;
        // Frames are counted from 1 by the runner, so frame 0 is refused here.
        if (!Number(w[0], 1, 100000000, &frame)) return fail("a frame number from 1 first");
        FeInputEvent e;
        e.frame = uint32_t(frame);
        const std::string verb = w.size() > 1 ? w[1] : "";
        int64_t a = 0, b = 0, c = 0, d = 0;
        if (verb == "key" && w.size() == 4 && (w[2] == "down" || w[2] == "up" || w[2] == "repeat")) {
            const int32_t vk = ParseVirtualKey(w[3]);
            if (vk < 0) return fail("unknown key");
            // A repeat is the keyboard's own key-down of a held key: "was down before" is set.
            e.message = w[2] == "up" ? WM_KEYUP : WM_KEYDOWN;
            e.wParam = uintptr_t(vk);
            // Win32 keyboard lParam: the repeat count 1 in the low word, bit 30 the previous key
            // state and bit 31 the transition state; down sets neither bit, repeat sets bit 30 and
            // up sets both.
            e.lParam = w[2] == "down" ? 1 : w[2] == "repeat" ? intptr_t(0x40000001) : intptr_t(0xC0000001u);
        } else if (verb == "char" && w.size() == 3) {
            if (!Number(w[2], 0, 255, &a)) return fail("a character code 0..255");
            e.message = WM_CHAR;
            e.wParam = uintptr_t(a);
            e.lParam = 1;
        } else if (verb == "mouse" && w.size() == 5 && w[2] == "move") {
            if (!Number(w[3], 0, 65535, &a) || !Number(w[4], 0, 65535, &b)) return fail("mouse x y 0..65535");
            // Remembered for later mouse button lines, which carry no coordinates of their own;
            // before any move they use 0,0.
            mouseX = int32_t(a), mouseY = int32_t(b);
            e.message = WM_MOUSEMOVE;
            e.lParam = MAKELPARAM(WORD(mouseX), WORD(mouseY));
        } else if (verb == "mouse" && w.size() == 3) {
            const std::string& button = w[2];
            if (button == "ldown")
                e.message = WM_LBUTTONDOWN;
            else if (button == "lup")
                e.message = WM_LBUTTONUP;
            else if (button == "rdown")
                e.message = WM_RBUTTONDOWN;
            else if (button == "rup")
                e.message = WM_RBUTTONUP;
            else
                return fail("mouse ldown, lup, rdown or rup");
            e.lParam = MAKELPARAM(WORD(mouseX), WORD(mouseY));
        } else if (verb == "pad" && w.size() == 7) {
            // POV -1 stands for centred; the buttons word is read as hex with or without 0x, so
            // "5" and "0x5" both press buttons 0 and 2.
            if (!Number(w[2], 0, 3, &a) || !Number(w[3], 0, 65535, &b) || !Number(w[4], 0, 65535, &c) ||
                !Number(w[5], -1, 35999, &d))
                return fail("pad <0..3> <x> <y> <pov> <buttons>");
            int64_t mask = 0;
            if (!Number(w[6], 0, 0xFFFFFFFFll, &mask, true)) return fail("buttons as a hex mask");
            e.kind = FeInputEvent::Kind::Pad;
            e.pad = int32_t(a), e.x = int32_t(b), e.y = int32_t(c), e.pov = int32_t(d);
            e.buttons = uint32_t(mask);
        } else if ((verb == "unplug" || verb == "plug") && w.size() == 3) {
            if (!Number(w[2], 0, 3, &a)) return fail("a pad 0..3");
            e.kind = verb == "plug" ? FeInputEvent::Kind::Plug : FeInputEvent::Kind::Unplug;
            e.pad = int32_t(a);
        } else if (verb == "engine" && w.size() == 3) {
            e.kind = FeInputEvent::Kind::Engine;
            e.name = w[2];
        } else if (verb == "close" && w.size() == 2) {
            e.message = WM_CLOSE;
        } else {
            return fail("unknown event");
        }
        events->push_back(e);
    }
    return true;
}
