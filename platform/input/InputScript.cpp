/*
 * Parses input scripts into an InputScript of device declarations and polls. Each state statement
 * becomes an InputScriptAction closure to run later against an InputScriptTarget. ParseInputScript
 * feeds each line through SplitWords to a Reader, which holds actions in pending_ until a poll
 * statement moves them into a new Poll. Device ids are assigned once, at the first poll or at the
 * end when there is none, which is why every device must be declared first.
 * InstallInputScriptDevices and ApplyInputScriptPoll replay the result and flush the target after
 * each batch; HeadlessInputScriptTarget forwards every call to the shared headless backend.
 */
#include "platform/input/InputScript.h"
#include "platform/input/HeadlessInput.h"
#include "platform/input/InputGuid.h"
#include "platform/input/SdlInputConvert.h"
#include "platform/sdl/SdlKeyCodes.h"

#include <charconv>
#include <fstream>
#include <map>
#include <sstream>

namespace {

std::map<std::string, InputStatementParser>& AddedStatements() {
    // The map is built on first use, so it exists whenever RegisterInputScriptStatement is first
    // called.
    static std::map<std::string, InputStatementParser> statements;
    return statements;
}

struct ClassWord {
    const char* word;
    InputDeviceClass deviceClass;
};
constexpr ClassWord kClasses[] = {
    {"keyboard", InputDeviceClass::Keyboard},
    {"mouse", InputDeviceClass::Mouse},
    {"joystick", InputDeviceClass::Joystick},
    {"gamepad", InputDeviceClass::Gamepad},
    {"wheel", InputDeviceClass::Wheel},
    {"flight", InputDeviceClass::Flight},
    {"firstperson", InputDeviceClass::FirstPerson},
};

// Splits a line into words; a double-quoted part keeps its blanks and "#" (quotes removed).
bool SplitWords(const std::string& line, std::vector<std::string>* words, std::string* error) {
    // Blanks are space, tab and CR. A '#' starts a comment only where a word would begin, so "a#b"
    // stays one word. Quotes may sit inside a word: ab"c d"e gives "abc de", and "" gives an empty
    // word.
    words->clear();
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        std::string word;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            if (line[i] == '"') {
                size_t end = line.find('"', i + 1);
                if (end == std::string::npos) {
                    *error = "unterminated text";
                    return false;
                }
                word.append(line, i + 1, end - i - 1);
                i = end + 1;
            } else {
                word += line[i++];
            }
        }
        words->push_back(word);
    }
    return true;
}

// A whole number in decimal or with 0x in hexadecimal, within [lo, hi].
bool ParseNumber(const std::string& text, int64_t lo, int64_t hi, int64_t* value) {
    const char* first = text.data();
    const char* last = first + text.size();
    // The value is a sign, then an optional 0x, then digits. "-0x10" gives -16. A bare "0x" fails
    // the length test, is read as decimal and is rejected at the 'x'.
    bool negative = first != last && *first == '-';
    if (negative) ++first;
    int base = 10;
    if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) {
        first += 2;
        base = 16;
    }
    uint64_t magnitude = 0;
    // from_chars on an unsigned type accepts no sign, so "+5" and "--5" fail.
    auto [end, ec] = std::from_chars(first, last, magnitude, base);
    // The magnitude is checked against INT64_MAX before negation; the range check follows.
    if (ec != std::errc() || end != last || first == last || magnitude > uint64_t(INT64_MAX)) return false;
    int64_t v = negative ? -int64_t(magnitude) : int64_t(magnitude);
    if (v < lo || v > hi) return false;
    *value = v;
    return true;
}

bool ParseAxisSet(const std::string& text, uint8_t* axes) {
    *axes = 0;
    std::stringstream in(text);
    std::string part;
    // Takes a comma list of axis words: "X,Y,RZ" gives 0x23. Empty text gives no axes.
    while (std::getline(in, part, ',')) {
        int i = 0;
        while (i < kInputAxes && part != kInputAxisWords[i])
            ++i;
        if (i == kInputAxes) return false;
        *axes |= uint8_t(1u << i);
    }
    return true;
}

bool ParseAxis(const std::string& text, int32_t* axis) {
    for (int i = 0; i < kInputAxes; ++i)
        if (text == kInputAxisWords[i]) return *axis = i, true;
    int64_t n;
    if (!ParseNumber(text, 0, kInputAxes - 1, &n)) return false;
    *axis = int32_t(n);
    return true;
}

class Reader {
public:
    Reader(InputScript* script) : script_(script) {}

    bool Statement(const std::vector<std::string>& words, std::string* error) {
        const std::string& word = words[0];
        std::vector<std::string> args(words.begin() + 1, words.end());
        // Lookup order is device, poll, registered keywords and then built-in states, so a
        // registered keyword can shadow a state word but not device or poll.
        if (word == "device") return Device(args, error);
        if (word == "poll") return Poll(args, error);
        if (auto it = AddedStatements().find(word); it != AddedStatements().end()) {
            InputScriptAction action;
            if (!it->second(args, *script_, &action, error)) return false;
            // A registered parser may leave the action empty to add nothing to the poll.
            if (action) pending_.push_back(std::move(action));
            return true;
        }
        InputScriptAction action;
        if (!State(word, args, &action, error)) return false;
        pending_.push_back(std::move(action));
        return true;
    }

    void SetLine(int32_t line) { line_ = line; }

private:
    bool Device(const std::vector<std::string>& args, std::string* error) {
        if (!script_->polls.empty()) return Fail(error, "devices come before the first poll");
        if (args.empty()) return Fail(error, "device needs a class");
        InputDeviceInfo info;
        const ClassWord* cls = nullptr;
        for (const ClassWord& c : kClasses)
            if (args[0] == c.word) cls = &c;
        if (!cls) return Fail(error, "unknown device class \"" + args[0] + "\"");
        info.deviceClass = cls->deviceClass;
        const bool joystick = IsJoystickClass(info.deviceClass);
        // Defaults: a gamepad gets the fixed gamepad layout, and other joystick classes get eight
        // buttons with X and Y, plus RZ for a wheel. Keyboards and mice keep no axes or buttons.
        if (info.deviceClass == InputDeviceClass::Gamepad) {
            info.axes = kGamepadAxes, info.buttons = kGamepadButtons, info.povs = 1;
        } else if (info.deviceClass == InputDeviceClass::Wheel) {
            info.subtype = DI8DEVTYPEDRIVING_DUALPEDALS, info.axes = 0x23, info.buttons = 8; // X, Y, RZ
        } else if (joystick) {
            info.axes = 0x03, info.buttons = 8;
        }
        // The default name is the class word and the device's index, so the second device could be
        // "gamepad 1". Settings apply in order, so a repeated key takes its last value.
        info.name = std::string(cls->word) + " " + std::to_string(script_->devices.size());
        bool productGiven = false;
        for (size_t i = 1; i < args.size(); ++i) {
            size_t eq = args[i].find('=');
            if (eq == std::string::npos) return Fail(error, "expected key=value, got \"" + args[i] + "\"");
            std::string key = args[i].substr(0, eq), value = args[i].substr(eq + 1);
            int64_t n = 0;
            if (key == "name") {
                info.name = value;
            } else if (key == "product") {
                info.product = value, productGiven = true;
            } else if (key == "id") {
                // A zero id is rejected because zero marks an id still to be assigned. The product
                // GUID takes the same value.
                if (!ParseGuidText(value, &info.instance) || info.instance == GUID{})
                    return Fail(error, "bad id \"" + value + "\"");
                info.productGuid = info.instance;
            } else if (!joystick) {
                return Fail(error, "a " + args[0] + " takes no " + key);
            } else if (info.deviceClass == InputDeviceClass::Gamepad &&
                       (key == "axes" || key == "buttons" || key == "povs")) {
                return Fail(error, "a gamepad has the fixed gamepad layout");
            } else if (key == "subtype") {
                if (!ParseNumber(value, 1, 5, &n)) return Fail(error, "subtype must be 1..5");
                info.subtype = uint8_t(n);
            } else if (key == "axes") {
                if (!ParseAxisSet(value, &info.axes)) return Fail(error, "bad axes \"" + value + "\"");
            } else if (key == "buttons") {
                if (!ParseNumber(value, 0, kInputButtons, &n)) return Fail(error, "buttons must be 0..32");
                info.buttons = int32_t(n);
            } else if (key == "povs") {
                if (!ParseNumber(value, 0, kInputPovs, &n)) return Fail(error, "povs must be 0..4");
                info.povs = int32_t(n);
            } else if (key == "ff" || key == "rumble") {
                if (!ParseNumber(value, 0, 1, &n)) return Fail(error, key + " must be 0 or 1");
                (key == "ff" ? info.forceFeedback : info.rumble) = n != 0;
            } else {
                return Fail(error, "unknown device setting \"" + key + "\"");
            }
        }
        // Without a product, the name also serves as the product, so the hashed product GUID comes
        // from the name.
        if (!productGiven) info.product = info.name;
        script_->devices.push_back(info);
        return true;
    }

    bool Poll(const std::vector<std::string>& args, std::string* error) {
        InputScript::Poll poll;
        poll.line = line_;
        for (const std::string& a : args) {
            // Only frametime is accepted, and the last one given wins.
            if (a.rfind("frametime=", 0) != 0) return Fail(error, "poll takes only frametime=<seconds>");
            std::string value = a.substr(10);
            double seconds = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
            // The !(seconds >= 0) form also rejects NaN.
            if (ec != std::errc() || end != value.data() + value.size() || !(seconds >= 0) || seconds > 3600)
                return Fail(error, "bad frame time \"" + value + "\"");
            poll.frameTime = seconds;
        }
        // Ids are assigned at the first poll, and Device refuses any later declaration, so ids
        // never change once actions refer to devices.
        if (script_->polls.empty()) AssignInputDeviceIds(script_->devices);
        poll.actions = std::move(pending_);
        // The moved-from vector is cleared so the next poll starts empty.
        pending_.clear();
        script_->polls.push_back(std::move(poll));
        return true;
    }

    // A device number naming a device of the script, of the joystick kind when asked.
    bool DeviceArg(const std::string& word, bool joystickOnly, int32_t* device, std::string* error) {
        if (!ParseScriptDevice(word, *script_, device)) return Fail(error, "no device " + word);
        if (joystickOnly && !IsJoystickClass(script_->devices[size_t(*device)].deviceClass))
            return Fail(error, "device " + word + " is not a joystick");
        return true;
    }

    bool State(const std::string& word, const std::vector<std::string>& args, InputScriptAction* action,
               std::string* error) {
        auto count = [&](size_t n) {
            // Returns true when the count matches; otherwise it sets the error and returns false.
            return args.size() == n || Fail(error, word + " takes " + std::to_string(n) + " values");
        };
        int64_t a = 0, b = 0, c = 0;
        int32_t device = 0;
        if (word == "key") {
            if (!count(2)) return false;
            if (!ParseNumber(args[0], 0, 255, &a)) return Fail(error, "key code must be 0..255");
            // A code with no scancode is refused here rather than ignored when the script runs.
            if (ScancodeFromKeyCode(uint8_t(a)) == SDL_SCANCODE_UNKNOWN)
                return Fail(error, "no key has code " + args[0]);
            if (!ParseNumber(args[1], 0, 1, &b)) return Fail(error, "key state must be 0 or 1");
            *action = [code = uint8_t(a), down = b != 0](InputScriptTarget& t) { t.SetKey(code, down); };
            return true;
        }
        if (word == "axis") {
            int32_t axis = 0;
            if (!count(3) || !DeviceArg(args[0], true, &device, error)) return false;
            // The axis is checked against the device's declared axis mask.
            if (!ParseAxis(args[1], &axis) || !(script_->devices[size_t(device)].axes & (1u << axis)))
                return Fail(error, "device " + args[0] + " has no axis " + args[1]);
            if (!ParseNumber(args[2], 0, 65535, &c)) return Fail(error, "axis value must be 0..65535");
            *action = [device, axis, v = LONG(c)](InputScriptTarget& t) { t.SetAxis(device, axis, v); };
            return true;
        }
        if (word == "button") {
            if (!count(3) || !DeviceArg(args[0], true, &device, error)) return false;
            // The upper bound is buttons - 1, so a device with no buttons refuses every number.
            if (!ParseNumber(args[1], 0, script_->devices[size_t(device)].buttons - 1, &b))
                return Fail(error, "device " + args[0] + " has no button " + args[1]);
            if (!ParseNumber(args[2], 0, 1, &c)) return Fail(error, "button state must be 0 or 1");
            *action = [device, n = int32_t(b), down = c != 0](InputScriptTarget& t) {
                t.SetButton(device, n, down);
            };
            return true;
        }
        if (word == "pov") {
            if (!count(3) || !DeviceArg(args[0], true, &device, error)) return false;
            // As with buttons, a device with no hats refuses every hat number.
            if (!ParseNumber(args[1], 0, script_->devices[size_t(device)].povs - 1, &b))
                return Fail(error, "device " + args[0] + " has no hat " + args[1]);
            DWORD angle = kPovCentred;
            if (args[2] != "centre") {
                if (!ParseNumber(args[2], 0, 35999, &c)) return Fail(error, "pov must be 0..35999 or centre");
                angle = DWORD(c);
            }
            *action = [device, hat = int32_t(b), angle](InputScriptTarget& t) {
                t.SetPov(device, hat, angle);
            };
            return true;
        }
        if (word == "mouse") {
            if (!count(3)) return false;
            if (!ParseNumber(args[0], -100000, 100000, &a) || !ParseNumber(args[1], -100000, 100000, &b))
                return Fail(error, "mouse motion must be -100000..100000");
            if (!ParseNumber(args[2], 0, 15, &c)) return Fail(error, "mouse buttons must be 0..15");
            *action = [dx = int32_t(a), dy = int32_t(b), bits = uint32_t(c)](InputScriptTarget& t) {
                t.MoveMouse(dx, dy, bits);
            };
            return true;
        }
        if (word == "unplug" || word == "plug") {
            // Plug and unplug work for every class, keyboards and mice included.
            if (!count(1) || !DeviceArg(args[0], false, &device, error)) return false;
            *action = [device, on = word == "plug"](InputScriptTarget& t) { t.SetAttached(device, on); };
            return true;
        }
        if (word == "focus") {
            if (!count(1)) return false;
            if (!ParseNumber(args[0], 0, 1, &a)) return Fail(error, "focus must be 0 or 1");
            *action = [on = a != 0](InputScriptTarget& t) { t.SetFocus(on); };
            return true;
        }
        if (word == "close") {
            if (!count(0)) return false;
            *action = [](InputScriptTarget& t) { t.Close(); };
            return true;
        }
        return Fail(error, "unknown statement \"" + word + "\"");
    }

    static bool Fail(std::string* error, const std::string& message) {
        *error = message;
        return false;
    }

    InputScript* script_;
    std::vector<InputScriptAction> pending_;
    int32_t line_ = 0;
};

} // namespace

// The index of each word is its bit in InputDeviceInfo::axes.
const char* const kInputAxisWords[kInputAxes] = {"X", "Y", "Z", "RX", "RY", "RZ", "S0", "S1"};

void InputScriptTarget::Close() const {
    // The close message is posted, not sent, so the window handles it on a later pump.
    PostMessage(window_, WM_CLOSE, 0, 0);
}

bool HeadlessInputScriptTarget::AddDevice(const InputDeviceInfo& info) {
    // The headless backend never refuses a device, and the returned index is not used.
    GetHeadlessInput().AddDevice(info);
    return true;
}
void HeadlessInputScriptTarget::SetKey(uint8_t code, bool down) {
    GetHeadlessInput().SetKey(code, down);
}
void HeadlessInputScriptTarget::SetAxis(int32_t device, int32_t axis, LONG value) {
    GetHeadlessInput().SetAxis(device, axis, value);
}
void HeadlessInputScriptTarget::SetButton(int32_t device, int32_t button, bool down) {
    GetHeadlessInput().SetButton(device, button, down);
}
void HeadlessInputScriptTarget::SetPov(int32_t device, int32_t hat, DWORD angle) {
    GetHeadlessInput().SetPov(device, hat, angle);
}
void HeadlessInputScriptTarget::MoveMouse(int32_t dx, int32_t dy, uint32_t buttons) {
    GetHeadlessInput().MoveMouse(dx, dy, buttons);
}
void HeadlessInputScriptTarget::SetAttached(int32_t device, bool attached) {
    GetHeadlessInput().SetAttached(device, attached);
}
void HeadlessInputScriptTarget::SetFocus(bool focused) {
    GetHeadlessInput().SetFocus(focused);
}

bool ParseScriptDevice(const std::string& word, const InputScript& script, int32_t* device) {
    int64_t n;
    // The bound is size - 1, so a script with no devices accepts no device number.
    if (!ParseNumber(word, 0, int64_t(script.devices.size()) - 1, &n)) return false;
    *device = int32_t(n);
    return true;
}

void RegisterInputScriptStatement(const std::string& keyword, InputStatementParser parser) {
    // Registering the same keyword again replaces the earlier parser.
    AddedStatements()[keyword] = parser;
}

bool ParseInputScript(const std::string& text, const std::string& file, InputScript* script,
                      std::string* error) {
    *script = InputScript{};
    script->file = file;
    Reader reader(script);
    std::istringstream in(text);
    std::string line, message;
    std::vector<std::string> words;
    for (int32_t number = 1; std::getline(in, line); ++number) {
        reader.SetLine(number);
        if (!SplitWords(line, &words, &message) || (!words.empty() && !reader.Statement(words, &message))) {
            *error = file + ":" + std::to_string(number) + ": " + message;
            return false;
        }
    }
    // A script without any poll still gets its device ids here.
    if (script->polls.empty()) AssignInputDeviceIds(script->devices);
    return true;
}

bool LoadInputScript(const std::string& path, InputScript* script, std::string* error) {
    // The file is read in binary mode, so CRs stay in the text and SplitWords treats them as
    // blanks.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ":0: cannot read the script";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseInputScript(text.str(), path, script, error);
}

bool InstallInputScriptDevices(const InputScript& script, InputScriptTarget& target) {
    // Devices are added in script order so target indices match script numbers. Adding stops at
    // the first refusal, and the devices added before it stay.
    for (const InputDeviceInfo& info : script.devices)
        if (!target.AddDevice(info)) return false;
    target.Flush();
    return true;
}

void ApplyInputScriptPoll(const InputScript::Poll& poll, InputScriptTarget& target) {
    // Actions run in statement order, and the target is flushed once after all of them.
    for (const InputScriptAction& action : poll.actions)
        action(target);
    target.Flush();
}
