/*
 * Turns the "race play" arguments into RacePlayOptions: exactly one word without "--" names the
 * data set, --results and --replay are bare flags, and every other option takes the following
 * argument as its value. The frame-keyed options --exec, --menu, --key and --shot share the
 * "<frame>:<rest>" form parsed by FramePair and are stored in per-frame containers. Any unknown,
 * repeated-where-refused or malformed argument makes the parse false, and the caller then prints
 * usage.
 */
#include "tools/RacePlayOptions.h"

#include "tools/FeInput.h"
#include "tools/SizeArgument.h"
#include "tools/TextArguments.h"

namespace {

// A decimal count 0..limit.
bool Count(const std::string& text, uint32_t limit, uint32_t* out) {
    int32_t value = 0;
    // Negative values and values above the inclusive limit are refused.
    if (!ParseInt32Argument(text, &value) || value < 0 || uint32_t(value) > limit) return false;
    *out = uint32_t(value);
    return true;
}

// "<frame>:<rest>" with the frame from 1 and a non-empty rest.
bool FramePair(const std::string& text, uint32_t* frame, std::string* rest) {
    const size_t colon = text.find(':');
    // The colon must exist and may not be the last character. "12:F5" gives frame 12 and rest
    // "F5"; "0:x" is refused because frames start at 1.
    if (colon == std::string::npos || colon + 1 == text.size()) return false;
    if (!Count(text.substr(0, colon), 100000000, frame) || *frame == 0) return false;
    *rest = text.substr(colon + 1);
    return true;
}

} // namespace

bool ParseRacePlayOptions(const std::vector<std::string>& args, RacePlayOptions* o) {
    bool backendGiven = false, scriptGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& key = args[i];
        if (key.rfind("--", 0) != 0) {
            // A second data set name is refused.
            if (!o->dataSet.empty()) return false;
            o->dataSet = key;
            continue;
        }
        if (key == "--results" || key == "--replay") {
            (key == "--results" ? o->results : o->replay) = true;
            continue;
        }
        // Every option other than the two flags needs a value after it.
        if (i + 1 >= args.size()) return false;
        const std::string& value = args[++i];
        uint32_t frame = 0;
        std::string rest;
        // --script is taken only once; a repeated one falls through to the final else and fails.
        // --backend is handled the same way.
        if (key == "--script" && !scriptGiven) {
            o->script = value;
            scriptGiven = true;
        } else if (key == "--frames") {
            if (!Count(value, 100000000, &o->frames)) return false;
        } else if (key == "--ms") {
            if (!Count(value, 100000, &o->ms)) return false;
        } else if (key == "--clock") {
            if (!Count(value, 0x7FFFFFFF, &o->clock)) return false;
        } else if (key == "--every") {
            if (!Count(value, 100000000, &o->every) || o->every == 0) return false;
        } else if (key == "--exec") {
            if (!FramePair(value, &frame, &rest)) return false;
            // --exec and --key collect several entries per frame, whereas --menu and --shot keep
            // only the last value given for a frame.
            o->exec[frame].push_back(rest);
        } else if (key == "--menu") {
            int32_t number = 0;
            if (!FramePair(value, &frame, &rest) || !ParseInt32Argument(rest, &number)) return false;
            o->menu[frame] = number;
        } else if (key == "--key") {
            if (!FramePair(value, &frame, &rest)) return false;
            const int32_t vk = ParseVirtualKey(rest);
            // ParseVirtualKey returns a negative value for an unknown name, and only codes 0..255
            // are kept.
            if (vk < 0 || vk > 0xFF) return false;
            o->keys[frame].push_back(vk);
        } else if (key == "--backend" && !backendGiven && (value == "headless" || value == "gl")) {
            o->gl = value == "gl";
            backendGiven = true;
        } else if (key == "--size") {
            if (!ParseSizeArgument(value, &o->width, &o->height)) return false;
        } else if (key == "--shot") {
            if (!FramePair(value, &frame, &rest)) return false;
            o->shots[frame] = rest;
        } else {
            return false;
        }
    }
    // Pictures exist only on the gl backend.
    return !o->dataSet.empty() && (o->shots.empty() || o->gl);
}
