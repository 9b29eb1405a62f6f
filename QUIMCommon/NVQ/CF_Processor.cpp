/*
 * Runs a project's script processes each frame and owns the state they share: ports, edit state,
 * messages, signals, the global variable scope, animators and the hit list of clickable elements.
 * Update holds the data-set lock while it steps animators, lays out sliders and runs each process.
 * Processes launched meanwhile wait in m_newProcesses and join the running list only after the
 * loop, where ended ones are deleted. StartScript turns an object's enabled event into a process
 * that may run at once while nesting allows. Animators are keyed by target address, one per
 * target.
 */
#include "QUIMCommon/NVQ/CF_Processor.h"

#include "QUIMCommon/NVQ/CF_Element.h"
#include "QUIMCommon/NVQ/CF_Event.h"
#include "QUIMCommon/NVQ/CF_Process.h"
#include "QUIMCommon/NVQ/CF_Project.h"
#include "QUIMCommon/NVQ/CF_Script.h"
#include "QUIMCommon/NVQ/CF_ScriptOwner.h"
#include "QUIMCommon/NVQ/CF_Slider.h"
#include "QUIMCommon/NVQ/ObjectLog.h"

namespace NVQ {

// Zero means RegisterKeywords has not stored the class token yet.
uint16_t CF_Processor::s_classToken = 0;

namespace {
// Keying by the target's address allows at most one animator per target.
uintptr_t KeyOf(const void* target) {
    return reinterpret_cast<uintptr_t>(target);
}
} // namespace

CF_Processor::CF_Processor() {
    ResetPorts();
}

// Running processes are deep-cloned and reparented, and null or failed clones are dropped. Pending
// new processes and animators are not copied, and the name index is rebuilt.
CF_Processor::CF_Processor(const CF_Processor& other)
    : CF_NamedObject(other), portFilter(other.portFilter), trace(other.trace),
      lastInputPort(other.lastInputPort), spareWord(other.spareWord), word(other.word), text(other.text),
      draggedSlider(other.draggedSlider), m_ports(other.m_ports), m_edit(other.m_edit),
      m_messages(other.m_messages), m_signals(other.m_signals), m_scope(other.m_scope),
      m_renderer(other.m_renderer), m_hitList(other.m_hitList), m_exitRequested(other.m_exitRequested),
      m_lastMouse(other.m_lastMouse) {
    for (CF_Process* process : other.m_running) {
        CF_Process* copy = process ? process->Clone() : nullptr;
        if (!copy) continue;
        copy->SetParent(this);
        m_running.push_back(copy);
    }
    InitializeIndex();
}

// Reset deletes all owned processes and animators.
CF_Processor::~CF_Processor() {
    Reset();
}

void CF_Processor::ResetPorts() {
    m_ports.assign(kPorts, PortFocus());
}

// The processor owns the processes in both lists.
void CF_Processor::DeleteProcesses() {
    for (CF_Process* process : m_running)
        delete process;
    for (CF_Process* process : m_newProcesses)
        delete process;
    m_running.clear();
    m_newProcesses.clear();
}

void CF_Processor::Reset() {
    m_messages.clear();
    m_hitList.clear();
    ResetPorts();
    portFilter = 0;
    trace = 0;
    spareWord = 0;
    word = 0;
    text.clear();
    DeleteProcesses();
    m_renderer = nullptr;
    ClearAnimators();
    m_scope.clear();
    draggedSlider = nullptr;
    m_exitRequested = false;
    m_lastMouse = {};
    CF_NamedObject::Reset();
}

void CF_Processor::RegisterKeywords() {
    // Only the first call stores the token.
    if (s_classToken == 0) s_classToken = GetClassToken();
}

CF_NamedObject& CF_Processor::AssignFrom(const CF_NamedObject& other) {
    return CF_NamedObject::AssignFrom(other);
}

CF_Project* CF_Processor::GetProjectOf() const {
    return dynamic_cast<CF_Project*>(GetParent());
}

CF_NamedObject* CF_Processor::FindIndexed(const std::string& name) const {
    auto it = m_index.find(name);
    return it == m_index.end() ? nullptr : it->second;
}

bool CF_Processor::Update(uint32_t elapsedMs) {
    // Once an exit is requested, every later Update returns false.
    if (m_exitRequested) return false;
    CF_Project* project = GetProjectOf();
    if (!project) {
        g_ObjectLog << GetName() << ": Habe kein project!";
        return false;
    }
    // The lock is held for the whole update, process runs included.
    DataSetLock::Guard hold(project->GetDataSet().GetLock());
    StepAnimators(static_cast<float>(elapsedMs) * 0.001f);

    const bool editing = m_edit.IsEditing();
    for (const auto& [name, object] : project->GetObjects()) {
        auto* slider = dynamic_cast<CF_Slider*>(object);
        if (!slider) continue;
        // The slider bound to the cell being edited is laid out with false; all other sliders get
        // true.
        slider->UpdateLayout(!(editing && m_edit.GetBoundAddress() == slider->GetValueCell()));
    }

    for (CF_Process* process : m_running) {
        if (!process) continue;
        // A failing run stops the frame: later processes do not run this frame, and new processes
        // are not merged.
        if (!RunProcess(project, process, elapsedMs) || m_exitRequested) return false;
    }

    // Splicing after the loop keeps m_running unchanged while it is iterated. Null and ended
    // processes are then deleted.
    m_running.splice(m_running.end(), m_newProcesses);
    for (auto it = m_running.begin(); it != m_running.end();) {
        if (*it && !(*it)->IsEnded()) {
            ++it;
            continue;
        }
        delete *it;
        it = m_running.erase(it);
    }
    return true;
}

// A run can launch processes that run at once, so m_runDepth counts the nesting. A false result
// latches m_exitRequested.
bool CF_Processor::RunProcess(CF_Project* project, CF_Process* process, uint32_t elapsedMs) {
    if (!process) return true;
    ++m_runDepth;
    const bool result = process->Run(project, elapsedMs);
    --m_runDepth;
    if (!result) m_exitRequested = true;
    return result;
}

void CF_Processor::LaunchProcess(CF_Project* project, CF_Process* process) {
    if (!process) return;
    // The process is queued first, so it is owned even when it cannot run now. Past kMaxRunDepth
    // it first runs in a later Update.
    m_newProcesses.push_back(process);
    if (m_runDepth < kMaxRunDepth) RunProcess(project, process, 0);
}

// The event's Launch name is used unless UID is set and that cell is not empty. In that case the
// cell's text names the script.
std::string CF_Processor::HandlerScript(CF_Project& project, const CF_NamedObject& handler) const {
    const auto* event = dynamic_cast<const CF_Event*>(&handler);
    if (!event) return std::string();
    std::string name = event->Launch;
    if (event->UID != CellAddress()) {
        const CellValue& cell = project.GetDataSet().GetCell(event->UID);
        if (!cell.IsEmptyValue()) name = project.GetDataSet().GetCellText(event->UID);
    }
    return name;
}

void CF_Processor::StartScript(CF_ScriptOwner* owner, const EventId& id) {
    if (!owner) return;
    const CF_Event* event = owner->FindEvent(id);
    if (!event || !event->IsEnabled()) return;
    CF_Project* project = GetProjectOf();
    if (!project) return;
    const std::string name = HandlerScript(*project, *event);
    auto* script = dynamic_cast<CF_Script*>(FindIndexed(name));
    if (!script || !dynamic_cast<CF_ScriptOwner*>(script->GetParent())) {
        g_ObjectLog << "Script '" << name << "' wurde nicht gefunden!\n";
        return;
    }
    // When allocation fails, the event is skipped silently.
    auto* process = new (std::nothrow) CF_Process();
    if (!process) return;
    process->SetParent(this);
    process->SetCaller(owner->GetName());
    process->FindScript(name);
    // A process that FindScript leaves ended is deleted instead of launched.
    if (process->IsEnded()) {
        delete process;
        return;
    }
    LaunchProcess(project, process);
}

void CF_Processor::BuildHitList() {
    m_hitList.clear();
    CF_Project* project = GetProjectOf();
    if (!project) {
        g_ObjectLog << ": Habe kein project!";
        return;
    }
    // Open dialogs are walked in order, each dialog's subtree depth-first.
    for (const std::string& name : project->GetOpenDialogs()) {
        if (!project->FindObject(name)) continue;
        AddHitListNode(project, name, 0);
    }
}

// Preorder nodes are pushed to the front, so children end up ahead of parents and later dialogs
// ahead of earlier ones. For example, dialog D with children A and B gives B, A, D. The mouse
// object is left out but its children are still walked.
void CF_Processor::AddHitListNode(CF_Project* project, const std::string& node, int depth) {
    if (!project || depth >= kMaxWalkDepth) return;
    const Hierarchy& tree = project->GetElementHierarchy();
    auto entry = tree.find(node);
    if (entry == tree.end()) return;
    CF_NamedObject* object = project->FindObject(node);
    if (dynamic_cast<CF_Element*>(object) && node != project->GetMausObjekt()) m_hitList.push_front(object);
    for (const std::string& child : entry->second.Children)
        AddHitListNode(project, child, depth + 1);
}

void CF_Processor::AddAnimator(IAnimator* animator) {
    if (!animator) return;
    // A new animator replaces and deletes any other animator of the same target, and the processor
    // owns it.
    IAnimator*& slot = m_animators[KeyOf(animator->GetTarget())];
    if (slot != animator) delete slot;
    slot = animator;
}

void CF_Processor::StepAnimators(float seconds) {
    for (auto it = m_animators.begin(); it != m_animators.end();) {
        // A null slot, or an animator whose Step returns false, is deleted and erased.
        if (it->second && it->second->Step(seconds)) {
            ++it;
            continue;
        }
        delete it->second;
        it = m_animators.erase(it);
    }
}

void CF_Processor::ClearAnimators() {
    for (auto& [key, animator] : m_animators)
        delete animator;
    m_animators.clear();
}

IAnimator* CF_Processor::FindAnimator(const void* target) const {
    auto found = m_animators.find(KeyOf(target));
    return found != m_animators.end() ? found->second : nullptr;
}

} // namespace NVQ
