// dravo-tool video play <file> [--ms <m>] [--seconds <s>] [--key <ms>:<vk>]...: plays a video through the
// front end's full-window video player over a headless 640 x 480 window on the manual clock, and prints
// whether it started, the frames presented and the clock time at which it ended.
#include "engine/UserMessage.h"
#include "platform/HeadlessWindowBackend.h"
#include "platform/PathResolve.h"
#include "platform/PrintableText.h"
#include "platform/Time.h"
#include "platform/media/MediaAudio.h"
#include "platform/media/MediaBackend.h"
#include "player/OMBVideo.h"
#include "tools/commands/MediaArguments.h"
#include "tools/commands/DravoTool.h"
#include "tools/commands/FileFault.h"
#include "tools/common/ToolArgs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace video_play_command {
namespace {

// The window class is registered at the start of Play and unregistered at its end, each time Play
// runs.
constexpr const char* kClass = "DravoVideoPlay";

// One --key press: the clock time in milliseconds and the virtual-key code. posted makes sure each
// press is sent only once.
struct KeyPress {
    int32_t atMs;
    int32_t vk;
    bool posted = false;
};

struct VkName {
    const char* name;
    int32_t code;
};
// These names are accepted by --key in place of a decimal key code.
constexpr VkName kVkNames[] = {
    {"VK_BACK", VK_BACK},       {"VK_TAB", VK_TAB},       {"VK_RETURN", VK_RETURN}, {"VK_SHIFT", VK_SHIFT},
    {"VK_CONTROL", VK_CONTROL}, {"VK_MENU", VK_MENU},     {"VK_PAUSE", VK_PAUSE},   {"VK_ESCAPE", VK_ESCAPE},
    {"VK_SPACE", VK_SPACE},     {"VK_PRIOR", VK_PRIOR},   {"VK_NEXT", VK_NEXT},     {"VK_END", VK_END},
    {"VK_HOME", VK_HOME},       {"VK_LEFT", VK_LEFT},     {"VK_UP", VK_UP},         {"VK_RIGHT", VK_RIGHT},
    {"VK_DOWN", VK_DOWN},       {"VK_INSERT", VK_INSERT}, {"VK_DELETE", VK_DELETE}, {"VK_F1", VK_F1},
    {"VK_F2", VK_F2},           {"VK_F3", VK_F3},         {"VK_F4", VK_F4},         {"VK_F5", VK_F5},
    {"VK_F6", VK_F6},           {"VK_F7", VK_F7},         {"VK_F8", VK_F8},         {"VK_F9", VK_F9},
    {"VK_F10", VK_F10},         {"VK_F11", VK_F11},       {"VK_F12", VK_F12},
};

// "<ms>:<vk>", with ms from 0 to 86400000 and vk either a name from kVkNames or a decimal number
// from 0 to 255. For example, "1500:VK_ESCAPE" gives atMs 1500 and VK_ESCAPE, and "1500:27" gives
// code 27.
bool ParseKey(const std::string& text, KeyPress* key) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos || !ParseMediaInt(text.substr(0, colon), 0, 86400000, &key->atMs))
        return false;
    const std::string vk = text.substr(colon + 1);
    for (const VkName& n : kVkNames)
        if (vk == n.name) {
            key->vk = n.code;
            return true;
        }
    return ParseMediaInt(vk, 0, 255, &key->vk);
}

// The whole text must parse as a number above 0 and at most 86400. Fractions are cut to whole
// milliseconds, so "2.5" gives 2500 and "1e3" gives 1000000, while "0" and "nan" fail the test.
bool ParseSeconds(const std::string& text, int64_t* ms) {
    char* end = nullptr;
    const double s = std::strtod(text.c_str(), &end);
    if (text.empty() || *end || !(s > 0) || s > 86400) return false;
    *ms = int64_t(s * 1000.0);
    return true;
}

// The tool's window handles no message itself and passes every one to the default procedure.
LRESULT CALLBACK GameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}

// Delivers every message waiting for this thread, including the key presses posted in the loop, so
// they arrive after the clock step that made them due.
void Pump() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
}

// Defaults are a 10 ms step and a 60000 ms limit. It prints "play <n>", then either "frames" and
// an "end" line, or a reason on standard error with exit 1 when the video does not start.
int Play(const std::vector<std::string>& args) {
    int32_t stepMs = 10;
    int64_t limitMs = 60000;
    std::vector<KeyPress> keys;
    ToolArgs parser;
    parser.Value("--ms", [&](const std::string& v) { return ParseMediaInt(v, 1, 1000000, &stepMs); })
        .Value("--seconds", [&](const std::string& v) { return ParseSeconds(v, &limitMs); })
        .Value("--key", [&](const std::string& v) {
            KeyPress key{};
            if (!ParseKey(v, &key)) return false;
            keys.push_back(key);
            return true;
        });
    if (!parser.Parse(args)) return ToolUsageError(parser.Error());
    if (parser.Positional().size() != 1) return ToolUsage();
    const std::string file = parser.Positional()[0];

    // Windows and media use the headless backends and no audio device. The clock starts at 0 and
    // only AdvanceManualClock moves it, so runs repeat exactly.
    InstallHeadlessWindowBackend();
    MediaSelectBackend(MediaBackendKind::Headless);
    SetMediaAudioDevice(nullptr);
    UseManualClock(0);
    WNDCLASS wc{};
    wc.lpfnWndProc = GameWindowProc;
    wc.lpszClassName = kClass;
    RegisterClass(&wc);
    // A 640 x 480 popup window for the player to draw over.
    HWND window = CreateWindowEx(0, kClass, "video", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr,
                                 GetModuleHandle(nullptr), nullptr);
    g_Video.SetWindow(window);
    const FileFaultsToLogOnly ownReason; // a video that does not start is named below with the true reason
    const uint32_t started = g_Video.Play(file.c_str());
    // The flush puts the "play" line out before any message on standard error.
    std::printf("play %u\n", started);
    std::fflush(stdout);
    int status = 1;
    if (!started) {
        // The reason is looked up on the resolved path. When none is found, a general one is used.
        std::string reason = UnplayableMediaReason(ResolveGamePath(file), true);
        if (reason.empty()) reason = "the video player could not start";
        WriteMessage(stderr, "video play: %s: %s\n", file.c_str(), reason.c_str());
    }
    if (started) {
        IGraphBuilder* graph = g_Video.GetGraphBuilder();
        graph->AddRef(); // the count of presented frames outlives the player's own reference
        // Each pass advances the clock by stepMs, posts every unposted key whose time has come,
        // and pumps messages. It stops when the video ends or the clock reaches the limit. With a
        // 10 ms step, a key at 0 is posted on the first pass (now = 10), and a 60000 ms limit
        // allows at most 6000 passes.
        while (g_Video.IsPlaying() && int64_t(timeGetTime()) < limitMs) {
            AdvanceManualClock(DWORD(stepMs));
            const int64_t now = timeGetTime();
            for (KeyPress& k : keys)
                if (!k.posted && k.atMs <= now) {
                    PostMessage(window, WM_KEYDOWN, WPARAM(k.vk), 1);
                    k.posted = true;
                }
            Pump();
        }
        std::printf("frames %d\n", FilterGraphPresentedFrames(graph));
        // Still playing at this point means the limit ended the loop. Otherwise the clock time is
        // printed, which is a multiple of stepMs because the clock started at 0.
        if (g_Video.IsPlaying())
            std::printf("end timeout\n");
        else
            std::printf("end %u\n", unsigned(timeGetTime()));
        // The player is stopped before the extra reference taken above is released.
        g_Video.Stop();
        graph->Release();
        status = 0;
    }
    // Cleanup runs whether or not the video started, and the status is 0 only when it did.
    DestroyWindow(window);
    UnregisterClass(kClass, nullptr);
    UseRealClock();
    return status;
}

// Adds "play" to the "video" command registered in VideoCommand.cpp.
const ToolSubcommandRegistration g_play("video", "play",
                                        "<file> [--ms <m>] [--seconds <s>] [--key <ms>:<vk>]...", Play);

} // namespace
} // namespace video_play_command
