/*
 * Adds three statements to the input-script language. Each parser checks its words when the script
 * is parsed and, on success, returns an action that runs later when that poll is applied. The
 * actions ignore the script target and write the race's global port state instead: the selected
 * port, the fake split-screen ports, or a port device's force values. Any bad word gives one fixed
 * message for the whole statement.
 */
#include "tools/commands/InputPortStatements.h"

#include "platform/input/InputScript.h"
#include "race/input/Input.h"

#include <charconv>

namespace {

bool ParseInt(const std::string& text, int32_t lo, int32_t hi, int32_t* value) {
    int32_t v = 0;
    // The whole text must be consumed, so "3x" or " 3" fails. from_chars also refuses a leading
    // '+', while "-1" passes when lo allows it.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return false;
    *value = v;
    return true;
}

bool ParseFloat(const std::string& text, float lo, float hi, float* value) {
    float v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The comparison is negated so that a NaN, which from_chars can produce, fails the range test
    // as well.
    if (ec != std::errc() || end != text.data() + text.size() || !(v >= lo && v <= hi)) return false;
    *value = v;
    return true;
}

bool Fail(std::string* error, const char* message) {
    *error = message;
    return false;
}

bool Select(const std::vector<std::string>& words, const InputScript&, InputScriptAction* action,
            std::string* error) {
    int32_t port = 0;
    if (words.size() != 1 || !ParseInt(words[0], 0, kInputPortCount - 1, &port))
        return Fail(error, "select takes a port 0..3");
    *action = [port](InputScriptTarget&) { SelectPort(port); };
    return true;
}

bool Fake(const std::vector<std::string>& words, const InputScript&, InputScriptAction* action,
          std::string* error) {
    // Both fake ports accept any int32 value here, with no range check.
    int32_t first = 0, second = 0;
    if (words.size() != 2 || !ParseInt(words[0], INT32_MIN, INT32_MAX, &first) ||
        !ParseInt(words[1], INT32_MIN, INT32_MAX, &second))
        return Fail(error, "fake takes two port numbers");
    *action = [first, second](InputScriptTarget&) {
        g_FakeSplitScreen = 1;
        g_FakePorts[0] = first;
        g_FakePorts[1] = second;
    };
    return true;
}

bool Force(const std::vector<std::string>& words, const InputScript&, InputScriptAction* action,
           std::string* error) {
    int32_t port = 0;
    float steering = 0, rumble = 0;
    if (words.size() != 3 || !ParseInt(words[0], 0, kInputPortCount - 1, &port) ||
        !ParseFloat(words[1], -1.0f, 1.0f, &steering) || !ParseFloat(words[2], 0.0f, 1.0f, &rumble))
        return Fail(error, "force takes a port 0..3, a steering force -1..1 and a rumble level 0..1");
    *action = [port, steering, rumble](InputScriptTarget&) {
        // A force on a port with no device is silently ignored when the action runs.
        if (InputDevice* d = InputPortDevice[port]) {
            d->steeringForce = steering;
            d->rumbleLevel = rumble;
        }
    };
    return true;
}

} // namespace

void RegisterInputPortStatements() {
    RegisterInputScriptStatement("select", Select);
    RegisterInputScriptStatement("fake", Fake);
    RegisterInputScriptStatement("force", Force);
}
