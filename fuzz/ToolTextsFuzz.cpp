// The texts the tools read, each over the whole input: an input script (its devices plugged into the
// headless backend and its polls applied), a demo journal and a track description (its centre line
// walked and, for a lap of ordinary size, checked).
#include "fuzz/FuzzSupport.h"
#include "platform/WinUser.h"
#include "platform/input/HeadlessInput.h"
#include "platform/input/InputScript.h"
#include "tools/harness/DemoJournalScript.h"
#include "demo/generators/DemoTrack.h"

#include <string>
#include <vector>

namespace {

void InputText(const std::string& text) {
    InputScript script;
    std::string error;
    if (!ParseInputScript(text, "fuzz", &script, &error)) return;
    GetHeadlessInput().Reset();
    HeadlessInputScriptTarget target;
    if (InstallInputScriptDevices(script, target))
        for (const InputScript::Poll& poll : script.polls)
            ApplyInputScriptPoll(poll, target);
    GetHeadlessInput().Reset();
    // A "close" statement posts to the thread's queue: nothing may stay for the next input.
    MSG message;
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
}

void JournalText(const std::string& text) {
    std::vector<JournalStep> steps;
    std::string error;
    ParseJournal(text, "fuzz.jnl", &steps, &error);
}

void TrackText(const std::string& text) {
    DemoTrackDescription track;
    std::string error;
    if (!ParseDemoTrack(text, &track, &error)) return;
    const double lap = DemoLapLength(track);
    for (const double s : {0.0, 1.5, lap * 0.5, lap - 0.25, lap * 3.0, -7.0})
        DemoCentreAt(track, s);
    DemoSampleRadius(track, lap * 0.25, 4.0);
    // The check walks the lap metre by metre; the demo circuit is a few kilometres.
    if (lap > 0.0 && lap < 10000.0 && track.pieces.size() < 256) CheckDemoTrack(track, &error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::AsText(data, size);
    InputText(text);
    JournalText(text);
    TrackText(text);
    return 0;
}
