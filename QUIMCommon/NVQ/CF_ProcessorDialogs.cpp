// The scheduler's dialog operations: opening and closing with their init and exit handlers, the object
// index, unloading every resource and the dialog that holds an element.
#include "QUIMCommon/NVQ/CF_Dialog.h"
#include "QUIMCommon/NVQ/CF_Process.h"
#include "QUIMCommon/NVQ/CF_Processor.h"
#include "QUIMCommon/NVQ/CF_Project.h"
#include "QUIMCommon/NVQ/CF_Ressource.h"
#include "QUIMCommon/NVQ/CF_Slider.h"
#include "QUIMCommon/NVQ/ObjectLog.h"
#include "engine/EngineServices.h"

namespace NVQ {

namespace {
// The event code of a dialog's init handler, which RunObjectScript runs after the dialog opens;
// kExitCode is the code CloseDialog runs after closing.
constexpr uint8_t kInitCode = 17;
constexpr uint8_t kExitCode = 18;

// The first event of the owner, in key order, with device 1 and the code (the state is not compared).
const CF_Event* FindHandler(const CF_ScriptOwner& owner, uint8_t code) {
    // The first match wins even when it is disabled: RunHandler then gives false, and a later
    // enabled event with the same code never runs.
    for (const auto& [name, event] : owner.GetEvents())
        if (event.EventID.device == 1 && event.EventID.code == code) return &event;
    return nullptr;
}

// A name that is already indexed is replaced, so with duplicate names the last write in
// InitializeIndex's walk stays.
void IndexOwner(CF_Processor::ObjectIndex& index, CF_ScriptOwner& owner) {
    for (auto& [name, script] : owner.GetScripts())
        index[name] = &script;
    for (auto& [name, event] : owner.GetEvents())
        index[name] = &event;
    for (const auto& [name, list] : owner.GetLists())
        index[name] = list;
}
} // namespace

bool CF_Processor::RunHandler(CF_Project& project, CF_NamedObject& dialog, uint8_t code) {
    auto* owner = dynamic_cast<CF_ScriptOwner*>(&dialog);
    const CF_Event* handler = owner ? FindHandler(*owner, code) : nullptr;
    if (!handler || !handler->IsEnabled()) return false;
    const std::string name = HandlerScript(project, *handler);
    auto* script = dynamic_cast<CF_Script*>(FindIndexed(name));
    // The name must index a script whose parent is a script owner; an event, a list, a plain
    // object or a script without an owner gives false.
    if (!script || !dynamic_cast<CF_ScriptOwner*>(script->GetParent())) return false;
    auto* process = new (std::nothrow) CF_Process();
    if (!process) return true;
    process->SetParent(this);
    process->SetCaller(dialog.GetName());
    process->FindScript(name);
    // A process that is already ended after FindScript is deleted here, because only LaunchProcess
    // hands ownership to the scheduler; the result stays true either way.
    if (process->IsEnded())
        delete process;
    else
        LaunchProcess(&project, process);
    return true;
}

bool CF_Processor::RunObjectScript(const std::string& name, bool modal) {
    CF_Project* project = GetProjectOf();
    if (!project) {
        g_ObjectLog << ": Habe kein project!"
                    << "\n";
        return false;
    }
    // A dialog the project refuses to open ends the call here, with no hit-list rebuild and no
    // init handler.
    if (!project->OpenDialog(name, modal ? 1 : 0)) return false;
    // The rebuild comes first so that hover and focus search, which walk m_hitList, already see
    // the new dialog's elements when its init handler runs.
    BuildHitList();
    CF_NamedObject* dialog = project->FindObject(name);
    if (!dynamic_cast<CF_Dialog*>(dialog)) return false;
    // Every slider of the project, not only those of the new dialog, has its layout updated before
    // the init handler.
    for (const auto& [key, object] : project->GetObjects())
        if (auto* slider = dynamic_cast<CF_Slider*>(object)) slider->UpdateLayout(true);
    // The result is the init handler's, so an opened dialog without an enabled init handler still
    // gives false.
    return RunHandler(*project, *dialog, kInitCode);
}

bool CF_Processor::CloseDialog(const std::string& name) {
    CF_Project* project = GetProjectOf();
    if (!project) {
        g_ObjectLog << ": Habe kein project!"
                    << "\n";
        return false;
    }
    if (!project->CloseDialog(name)) return false;
    BuildHitList();
    CF_NamedObject* dialog = project->FindObject(name);
    if (!dynamic_cast<CF_Dialog*>(dialog)) return false;
    // The exit handler runs after the dialog is closed and the hit list rebuilt without it.
    return RunHandler(*project, *dialog, kExitCode);
}

bool CF_Processor::ChangeDialog(const std::string& name) {
    CF_Project* project = GetProjectOf();
    if (!project) {
        g_ObjectLog << ": Habe kein project!"
                    << "\n";
        return false;
    }
    // The list is taken as a copy, so the loop walks a fixed list while CloseDialog runs; a failed
    // close does not stop the change, and the new dialog opens non-modal.
    const std::list<std::string> open = project->GetOpenDialogs();
    for (const std::string& dialog : open)
        CloseDialog(dialog);
    return RunObjectScript(name, false);
}

void CF_Processor::InitializeIndex() {
    // The index is cleared first, so with no project it stays empty.
    m_index.clear();
    CF_Project* project = GetProjectOf();
    if (!project) {
        g_ObjectLog << "::InitializeIndex, Habe kein project!"
                    << "\n";
        return;
    }
    // Write order: the project, then its own scripts, events and lists, then each object in key
    // order followed by its own members; on a duplicate name the later write wins.
    m_index[project->GetName()] = project;
    IndexOwner(m_index, *project);
    for (const auto& [name, object] : project->GetObjects()) {
        m_index[name] = object;
        if (auto* owner = dynamic_cast<CF_ScriptOwner*>(object)) IndexOwner(m_index, *owner);
    }
}

void CF_Processor::InitializeEvents() {
    if (!GetProjectOf()) {
        g_ObjectLog << "::InitializeEvents, Habe kein project!"
                    << "\n";
        return;
    }
    // The index is built only when it is empty; an existing one is kept even when the objects have
    // changed, and only InitializeIndex rebuilds it.
    if (m_index.empty()) InitializeIndex();
}

bool CF_Processor::ReleaseAllResources() {
    int unloaded = 0;
    // Every indexed resource is asked to unload; the result is true when at least one reports that
    // it did, while DiscardManagedResources runs regardless.
    for (const auto& [name, object] : m_index)
        if (auto* resource = dynamic_cast<CF_Ressource*>(object))
            if (resource->Unload()) ++unloaded;
    DiscardManagedResources();
    return unloaded > 0;
}

CF_Dialog* CF_Processor::GetParentDialog(const std::string& name) {
    if (name.empty()) return nullptr;
    CF_Project* project = GetProjectOf();
    if (!project) {
        g_ObjectLog << "::GetParentDialog, Habe kein project!"
                    << "\n";
        return nullptr;
    }
    std::string current = name;
    // The walk starts at the name itself, so a dialog's own name returns that dialog; it looks at
    // most kMaxWalkDepth + 1 names (65), and a name missing from the index or an empty parent name
    // ends it with null.
    for (int step = 0; step <= kMaxWalkDepth; ++step) {
        CF_NamedObject* object = FindIndexed(current);
        if (!object) return nullptr;
        if (auto* dialog = dynamic_cast<CF_Dialog*>(object)) return dialog;
        if (step == kMaxWalkDepth) break;
        current = project->GetParentName(current);
        if (current.empty()) return nullptr;
    }
    return nullptr;
}

} // namespace NVQ
