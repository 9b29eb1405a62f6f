// Loading and unloading the front end: the project file, the data set, the renderer, the video window and
// the sound table.
#include "QUIMCommon/NVQ/CF_Tokenizer.h"
#include "QUIMCommon/NVQ/ObjectLog.h"
#include "QUIMCommon/NVQ/ProjectDumpText.h"
#include "QUIMCommon/NVQ/ProjectTextCheck.h"
#include "QUIMCommon/NVQ/RegisterAllKeywords.h"
#include "engine/UserMessage.h"
#include "platform/FileSystem.h"
#include "platform/PrintableText.h"
#include "platform/ShellPath.h"
#include "player/OMBSoundSystem.h"
#include "player/OMBVideo.h"
#include "player/QUIMPlayer.h"
#include "player/QUIMPlayerimpl.h"

namespace {

constexpr const char* kDefaultProject = "FrontEnd\\runtime.qvx";

std::string Trimmed(const std::string& text) {
    const char* strip = "\"\t ";
    const size_t first = text.find_first_not_of(strip);
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(strip) - first + 1);
}

// The data set's file: a relative DatensetPfad lies in the project file's folder (not in the working
// folder's "Frontend", which misses a project given on the command line from elsewhere). "" when the path
// does not fit a path buffer.
std::string DataSetPath(const NVQ::CF_Project& project) {
    const std::string pfad = project.GetDatensetPfad();
    char joined[MAX_PATH] = {};
    if (PathIsRelativeA(pfad.c_str())) {
        const std::string file = project.GetProjectFilePath();
        if (file.size() >= MAX_PATH) return std::string();
        file.copy(joined, file.size());
        PathRemoveFileSpecA(joined);
        if (!PathAppendA(joined, pfad.c_str())) return std::string();
    } else {
        if (pfad.size() >= MAX_PATH) return std::string();
        pfad.copy(joined, pfad.size());
    }
    char canonical[MAX_PATH] = {};
    if (!PathCanonicalizeA(canonical, joined)) return std::string();
    return canonical;
}

// A project that cannot be used ends the game: the reason goes to the object log and to the player.
bool RefuseProject(const std::string& path, const std::string& reason) {
    NVQ::g_ObjectLog << "CQUIMPlayer: " << PrintableText(path + ": " + reason) << "\n";
    ReportToUser("the front end cannot start: %s: %s", path.c_str(), reason.c_str());
    return false;
}

} // namespace

bool CQUIMPlayerimpl::Load(const std::string& commandLine, HINSTANCE, HWND window) {
    g_FrontEndInputEnable = 1;
    const std::string path = Trimmed(commandLine.empty() ? kDefaultProject : commandLine);
    NVQ::RegisterAllKeywords();

    // The renderer's device side, the video window and the sound table come first, so that a "Load();"
    // in the project text and the start dialog's first scripts find them (set up after the parse, they
    // would find no renderer and no sound table, and load nothing).
    if (!renderer.Init()) {
        ReportToUser("the front end cannot start: its renderer finds no graphics device");
        return false;
    }
    g_Video.SetWindow(window);
    g_SoundSystem.Init(window);

    if (!LoadProject(path)) return false;
    const bool logging = project.IsLoggingEnabled();
    NVQ::g_ObjectLog.SetMuted(!logging);
    NVQ::g_MissingResourceSwitch = logging ? 1 : 0;

    NVQ::CF_NDDataSet& dataSet = project.GetDataSet();
    if (!project.GetDatensetPfad().empty()) {
        // Menus without their data set show but cannot start anything: the game ends and says why.
        const std::string file = DataSetPath(project);
        if (file.empty())
            return RefuseProject(project.GetDatensetPfad(),
                                 "the data set's path is longer than a path can be");
        DataSetLock::Guard hold(dataSet.GetLock());
        if (!dataSet.ClearAndLoad(file)) {
            const bool missing = GetFileAttributes(file.c_str()) == INVALID_FILE_ATTRIBUTES;
            return RefuseProject(file, missing ? "the data set cannot be read " + WhereTheGameLooked()
                                               : "the data set is damaged: its tables cannot be read");
        }
        dataSet.SetStandardAddress(project.GetStdTable());
    }
    project.SetLoggingSwitch(logging ? 1 : 0);

    renderer.SetProject(&project);
    project.SetParent(&processor);
    processor.SetParent(&project);
    processor.InitializeIndex();
    processor.InitializeEvents();
    {
        DataSetLock::Guard hold(dataSet.GetLock());
        processor.RunObjectScript(project.GetStartDialog(), false);
    }
    g_Player.AddDebugLine("Kommandozeile: '" + path + "'");
    return true;
}

bool CQUIMPlayerimpl::LoadProject(const std::string& path) {
    project = NVQ::CF_Project();
    processor.Reset();
    processor.SetParent(&project);
    processor.SetRenderer(&renderer);
    // The project knows its file before it is read: resources loaded by the text resolve against it.
    project.SetProjectPath(path);

    std::string text;
    if (path.empty()) return RefuseProject(path, "no project file is named");
    if (!ReadAllBytes(path, &text)) return RefuseProject(path, "cannot be read " + WhereTheGameLooked());
    if (text.empty()) return RefuseProject(path, "the file is empty");
    NVQ::TokenSequence tokens;
    tokens.reserve(100000);
    // A text the token ids cannot name is refused whole (the tokenizer says why); nothing of it is read.
    if (!NVQ::CF_Tokenizer(true).Tokenize(text, tokens))
        return RefuseProject(path, "the text has more distinct words than token ids can name");
    // A text cut short or otherwise broken is refused with its line, before a half project is built.
    const NVQ::ProjectTextFault fault = NVQ::FindProjectTextFault(tokens);
    if (fault.line > 0) {
        return RefuseProject(path + ":" + std::to_string(fault.line),
                             fault.message + ": \"" + NVQ::TextLine(text, fault.line) + "\"");
    }
    if (!project.ExtractTopLevel(tokens)) return RefuseProject(path, "the text holds no project");

    if (project.IsLoggingEnabled()) {
        const std::string dump = NVQ::ProjectDumpText(project);
        WriteAllBytes("dump.txt", dump);
    }
    return true;
}

void CQUIMPlayerimpl::Unload(bool releaseSounds) {
    renderer.Shutdown();
    if (releaseSounds) g_SoundSystem.ReleaseAll();
    project = NVQ::CF_Project();
    processor.Reset();
    project.SetParent(&processor);
    processor.SetParent(&project);
    // The next project starts with no key held and no screen shown.
    m_keysHeld.reset();
    m_keysHeldFromBefore.reset();
    m_keysTakenByEdit.reset();
    m_shownDialogs.clear();
}
