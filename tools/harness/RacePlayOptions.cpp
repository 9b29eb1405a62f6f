/*
 * Reads the arguments after "race play" into RacePlayOptions through one ToolArgs chain. The
 * per-frame options --exec, --menu, --key and --shot all split their value with FramePair and fill
 * maps keyed by the frame they act in. After the parse, the one positional argument becomes the
 * data set file and the backend choice sets gl. A --shot is then refused unless gl is set, since a
 * picture needs the gl backend.
 */
#include "tools/harness/RacePlayOptions.h"

#include "tools/common/ToolUsage.h"
#include "tools/harness/FeInput.h"
#include "tools/common/SizeArgument.h"
#include "tools/common/TextArguments.h"
#include "tools/common/ToolArgs.h"

namespace {

// A decimal count 0..limit.
bool Count(const std::string& text, uint32_t limit, uint32_t* out) {
    // ParseInt32Argument rejects text that is not a number. The sign is checked before the cast,
    // so "-1" fails instead of wrapping to a huge unsigned value.
    int32_t value = 0;
    if (!ParseInt32Argument(text, &value) || value < 0 || uint32_t(value) > limit) return false;
    *out = uint32_t(value);
    return true;
}

// "<frame>:<rest>" with the frame from 1 and a non-empty rest.
bool FramePair(const std::string& text, uint32_t* frame, std::string* rest) {
    // Only the first colon splits, so the rest may hold further colons: "12:load a:b" gives frame
    // 12 and the rest "load a:b".
    const size_t colon = text.find(':');
    // Both a missing colon and a trailing one such as "12:" fail, so the rest is never empty.
    if (colon == std::string::npos || colon + 1 == text.size()) return false;
    // Frame 0 is refused because Step numbers its frames from 1, so an action for frame 0 would
    // never run.
    if (!Count(text.substr(0, colon), 100000000, frame) || *frame == 0) return false;
    *rest = text.substr(colon + 1);
    return true;
}

} // namespace

int ParseRacePlayOptions(const std::vector<std::string>& args, RacePlayOptions* o) {
    std::string backend;
    ToolArgs parser;
    parser.Flag("--results", &o->results)
        .Flag("--replay", &o->replay)
        .Text("--script", &o->script)
        .Once()
        .Int("--frames", 0, 100000000, &o->frames)
        .Int("--ms", 0, 100000, &o->ms)
        .Int("--clock", 0, 0x7FFFFFFF, &o->clock)
        .Int("--every", 1, 100000000, &o->every)
        .Value("--exec",
               [o](const std::string& value) {
                   uint32_t frame = 0;
                   std::string rest;
                   if (!FramePair(value, &frame, &rest)) return false;
                   // Repeated --exec values for one frame are kept in argument order and run in
                   // that order.
                   o->exec[frame].push_back(rest);
                   return true;
               })
        .Value("--menu",
               [o](const std::string& value) {
                   uint32_t frame = 0;
                   std::string rest;
                   int32_t number = 0;
                   if (!FramePair(value, &frame, &rest) || !ParseInt32Argument(rest, &number)) return false;
                   // A later --menu for the same frame replaces the earlier value.
                   o->menu[frame] = number;
                   return true;
               })
        .Value("--key",
               [o](const std::string& value) {
                   uint32_t frame = 0;
                   std::string rest;
                   if (!FramePair(value, &frame, &rest)) return false;
                   const int32_t vk = ParseVirtualKey(rest);
                   // A negative result from ParseVirtualKey is treated as an unknown key name, and
                   // codes above 0xFF are also refused.
                   if (vk < 0 || vk > 0xFF) return false;
                   o->keys[frame].push_back(vk);
                   return true;
               })
        .Choice("--backend", {"headless", "gl"}, &backend)
        .Once()
        .Value("--size",
               [o](const std::string& value) { return ParseSizeArgument(value, &o->width, &o->height); })
        .Value("--shot", [o](const std::string& value) {
            uint32_t frame = 0;
            std::string rest;
            if (!FramePair(value, &frame, &rest)) return false;
            // A later --shot for the same frame replaces the earlier file name.
            o->shots[frame] = rest;
            return true;
        });
    // Any nonzero status from the parser is handed back unchanged.
    if (int status = parser.ParseCommand(args, 1)) return status;
    o->dataSet = parser.Positional()[0];
    // Without --backend, o->gl keeps the value it already had, which is false by default.
    if (!backend.empty()) o->gl = backend == "gl";
    // Pictures exist only on the gl backend.
    if (!o->shots.empty() && !o->gl) return ToolUsageError("--shot needs --backend gl");
    return 0;
}
