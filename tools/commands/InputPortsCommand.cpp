// dravo-tool input ports|bindings|config|save: the game's input ports over a script's devices, with the
// mappings of CtrlMappings.ini in the current directory.
#include "QUIMCommon/NVQ/CF_Processor.h"
#include "engine/shell/ShellGlobals.h"
#include "platform/PrintableText.h"
#include "platform/Time.h"
#include "platform/input/HeadlessInput.h"
#include "player/QUIMPlayer.h"
#include "race/input/ControllerMappings.h"
#include "race/input/Input.h"
#include "race/input/InputPorts.h"
#include "race/RaceServices.h"
#include "tools/commands/DravoTool.h"
#include "tools/harness/InputToolSession.h"
#include "tools/commands/InputPortStatements.h"

#include <charconv>
#include <cstdio>
#include <map>

namespace input_ports_command {
namespace {

// Frame time used for a poll that gives no positive frame time of its own.
constexpr float kDefaultFrameTime = 0.02f;

bool ParseNumber(const std::string& text, int32_t lo, int32_t hi, int32_t* value) {
    // *value is written even when the text is refused, and callers use it only after a true
    // result.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return ec == std::errc() && end == text.data() + text.size() && *value >= lo && *value <= hi;
}

// The game's input on the session's devices, from InitInput to ShutdownInput.
class PortRun {
public:
    ~PortRun() {
        // ShutdownInput runs only if Open reached InitInput, so a run that failed on its arguments
        // or session never shuts down input it did not start.
        if (started_) ShutdownInput();
    }

    // The session's options are declared on a subcommand's parser.
    InputToolSession& Session() { return session_; }

    // Opens the session and starts the input; the exit status on failure, or 0.
    int Open() {
        // The port statements are registered before the session is opened.
        RegisterInputPortStatements();
        if (session_.scriptPath.empty()) return ToolUsageError("--script <file> is needed");
        if (int status = OpenInputToolSession(&session_)) return status;
        InitInput();
        started_ = true;
        return 0;
    }

    bool HasPoll() const { return next_ < session_.script.polls.size(); }

    // Applies the next poll's statements; false when the script has no more polls.
    bool ApplyNext() {
        if (!HasPoll()) return false;
        // next_ advances before the poll is applied, so after the first poll it is 1, and Print
        // shows that 1-based count.
        const InputScript::Poll& poll = session_.script.polls[next_++];
        ApplyInputScriptPoll(poll, *session_.target);
        // FrameTime is a game global that UpdateInput reads for this poll.
        FrameTime = poll.frameTime > 0 ? float(poll.frameTime) : kDefaultFrameTime;
        return true;
    }

    // Runs the next poll through UpdateInput(false); false when there is none.
    bool Poll(bool print) {
        if (!ApplyNext()) return false;
        const bool headless = session_.backend == InputBackendKind::Headless;
        // Clearing the headless records and the player's message queue first means Print shows
        // only what this one UpdateInput produced.
        if (headless) GetHeadlessInput().ClearRecords();
        g_Player.GetProcessor().GetMessages().clear();
        UpdateInput(false);
        if (print) Print(headless);
        return true;
    }

    void RunAll(bool print) {
        while (Poll(print)) {
        }
    }

private:
    void Print(bool headless) {
        const size_t n = next_;
        for (int32_t r = 0; r < kControlRecords; ++r) {
            const PlayerControlState& s = g_PlayerControls[r];
            std::printf(
                "poll %zu rec %d steer %.4f throttle %.4f brake %.4f look %.4f pressed 0x%08X changed "
                "0x%08X connected %d ff %d wheel %u\n",
                n, r, double(s.steer), double(s.throttle), double(s.brake), double(s.look), s.pressed,
                s.changed, s.connected, s.ffActive, s.wheel);
        }
        for (int32_t p = 0; p < kInputPortCount; ++p)
            std::printf("poll %zu pad %d assigned %d counter %u bits 0x%08X\n", n, p,
                        PadInput::g_CurrentActive[size_t(p)] ? 1 : 0,
                        PadInput::g_CurrentStates[size_t(p)].changeStamp,
                        PadInput::g_CurrentStates[size_t(p)].buttons);
        std::printf("poll %zu default %d preferred %d\n", n, g_DefaultPort, g_PreferredPort);
        for (const NVQ::QueuedMessage& m : g_Player.GetProcessor().GetMessages())
            std::printf("poll %zu event %d %d %d pad %d\n", n, m.primary.device, m.primary.code,
                        m.primary.state, m.port);
        if (headless) PrintForceFeedback(n);
    }

    void PrintForceFeedback(size_t n) {
        using Kind = HeadlessInput::Record::Kind;
        for (const HeadlessInput::Record& r : GetHeadlessInput().Records()) {
            int32_t slot = 0;
            // The record's device GUID is matched against the input slots. A device in no slot
            // prints as slot kInputSlots.
            while (slot < kInputSlots && !(g_InputDevices[slot].instance.guidInstance == r.device))
                ++slot;
            auto kindWord = [](InputEffectParams::Kind k) {
                return k == InputEffectParams::Kind::Sine ? "sine" : "constant";
            };
            switch (r.kind) {
            case Kind::AutoCenter:
                std::printf("poll %zu ff %d autocenter %d\n", n, slot, r.on ? 1 : 0);
                break;
            case Kind::CreateEffect:
                // Effect kinds are remembered by effect id across polls, so a later start line can
                // name the kind chosen at creation.
                effectKinds_[r.effect] = r.params.kind;
                std::printf("poll %zu ff %d create %s\n", n, slot, kindWord(r.params.kind));
                break;
            case Kind::StartEffect:
                std::printf("poll %zu ff %d start %s\n", n, slot, kindWord(effectKinds_[r.effect]));
                break;
            case Kind::UpdateEffect:
                if (r.params.kind == InputEffectParams::Kind::Constant)
                    std::printf("poll %zu ff %d constant %d %d\n", n, slot, r.params.magnitude,
                                r.params.direction);
                else
                    std::printf("poll %zu ff %d sine %d\n", n, slot, r.params.magnitude);
                break;
            case Kind::ReleaseEffect:
                std::printf("poll %zu ff %d release\n", n, slot);
                break;
            default:
                break;
            }
        }
    }

    InputToolSession session_;
    size_t next_ = 0;
    bool started_ = false;
    std::map<int32_t, InputEffectParams::Kind> effectKinds_;
};

void PrintBinding(int32_t action, const ActionBinding& b) {
    std::printf("action %02d type %d device %d index %d \"%s\"\n", action, b.type, b.device, b.index, b.name);
}

// Parses a subcommand's arguments into the run's session and the positional words; 0, or the exit status
// for wrong arguments.
int ParseArgs(const std::vector<std::string>& args, PortRun* run, size_t positional,
              std::vector<std::string>* words, bool* editing = nullptr) {
    ToolArgs parser;
    AddInputToolOptions(parser, &run->Session());
    // --editing is declared only for subcommands that pass a place for it.
    if (editing) parser.Flag("--editing", editing);
    if (!parser.Parse(args)) return ToolUsageError(parser.Error());
    if (parser.Positional().size() != positional) return ToolUsage();
    *words = parser.Positional();
    return 0;
}

int Ports(const std::vector<std::string>& args) {
    PortRun run;
    std::vector<std::string> words;
    if (int status = ParseArgs(args, &run, 0, &words)) return status;
    if (int status = run.Open()) return status;
    run.RunAll(true);
    return 0;
}

int Bindings(const std::vector<std::string>& args) {
    PortRun run;
    std::vector<std::string> words;
    bool editing = false;
    if (int status = ParseArgs(args, &run, 0, &words, &editing)) return status;
    if (int status = run.Open()) return status;
    run.RunAll(false);
    for (int32_t s = 0; s < kInputSlots; ++s) {
        const InputDevice& d = g_InputDevices[s];
        if (!d.device) continue;
        // --editing shows the binding set being edited, and otherwise the active one.
        const BindingSet& set = editing ? d.editing : d.active;
        std::printf("slot %d \"%s\" mode %d deadzone %d autorueck %u useff %u mask 0x%08X buttons %d ff %d\n",
                    s, d.instance.tszInstanceName, set.mode, set.DeadZone, set.AutoRueck, set.UseFF,
                    d.objectMask, d.buttonCount, d.ffCapable);
        for (int32_t action = 0; action < kActionCount; ++action)
            PrintBinding(action, set.action[action]);
    }
    return 0;
}

// State shared with the binding poll hook through its user pointer: the run to advance and whether
// the script ran out.
struct ConfigHook {
    PortRun* run;
    bool ended = false;
};

int Config(const std::vector<std::string>& args) {
    PortRun run;
    std::vector<std::string> words;
    if (int status = ParseArgs(args, &run, 2, &words)) return status;
    int32_t port = 0, action = 0;
    // The port is 1-based on the command line and the action ranges over the stored actions. For
    // example, "2 5" selects port index 1 and action 5.
    if (!ParseNumber(words[0], 1, kInputPortCount, &port) ||
        !ParseNumber(words[1], 0, kStoredActionCount - 1, &action))
        return ToolUsage();
    UseManualClock(0); // the binding's 50 ms sleeps pass at once
    if (int status = run.Open()) return status;
    // The first five script polls run before binding starts, so those polls are used up and never
    // reach the binding.
    for (int32_t i = 0; i < 5; ++i)
        run.Poll(false);
    InputDevice* device = InputPortDevice[port - 1];
    if (!device) return 1;
    // Editing starts as a copy of the active set, so the binding changes only the chosen action
    // against the current mappings.
    device->editing = device->active;

    ConfigHook hook{&run};
    SetBindingPollHook(
        [](void* user) {
            auto* h = static_cast<ConfigHook*>(user);
            // Each time the binding polls, the next script poll is applied. When none are left,
            // the quit flag is raised to end the binding.
            if (!h->run->ApplyNext()) {
                h->ended = true;
                g_QuitRequested = 1; // ends the binding at its next look at the quit flag
            }
        },
        &hook);
    const bool result = ConfigPortBinding(port - 1, action);
    // The hook is removed before returning, because it points at the local hook and run.
    SetBindingPollHook(nullptr, nullptr);
    // Exit status 3 means the script ended before the binding finished, and no result is printed.
    if (hook.ended) return 3;
    std::printf("result %d\n", result ? 1 : 0);
    PrintBinding(action, device->editing.action[action]);
    return 0;
}

int Save(const std::vector<std::string>& args) {
    PortRun run;
    std::vector<std::string> words;
    if (int status = ParseArgs(args, &run, 1, &words)) return status;
    int32_t port = 0;
    if (!ParseNumber(words[0], 1, kInputPortCount, &port)) return ToolUsage();
    if (int status = run.Open()) return status;
    // Every poll runs before saving, so the mappings written are those in effect after the whole
    // script.
    run.RunAll(false);
    if (!InputPortDevice[port - 1]) return 1;
    if (!SaveControllerMappings(port - 1)) {
        WriteMessage(stderr, "dravo-tool: %s could not be written\n", kControllerMappingsFile);
        return 1;
    }
    return 0;
}

const ToolSubcommandRegistration kPorts("input", "ports", "--script <file> [--backend headless|sdl]", Ports);
const ToolSubcommandRegistration kBindings("input", "bindings", "--script <file> [--editing]", Bindings);
const ToolSubcommandRegistration kConfig("input", "config", "--script <file> <port 1..4> <action 0..12>",
                                         Config);
const ToolSubcommandRegistration kSave("input", "save", "--script <file> <port 1..4>", Save);

} // namespace
} // namespace input_ports_command
