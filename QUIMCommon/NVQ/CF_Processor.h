#pragma once
// The front end's scheduler. It is the project's parent and owns every script process and every animator
// (at most one per animated property, keyed by the property's address). Each frame the player hands it the
// frame's messages and calls Update, which steps animators, sliders and processes. It also keeps the five
// port focus records, the one edit control, the signals, the global variables and the object index by
// which scripts and objects are found by name.
#include "QUIMCommon/NVQ/CEditControl.h"
#include "QUIMCommon/NVQ/CF_NamedObject.h"
#include "QUIMCommon/NVQ/CScope.h"
#include "QUIMCommon/NVQ/EventId.h"
#include "QUIMCommon/NVQ/IAnimator.h"
#include "QUIMCommon/NVQ/PortFocus.h"
#include "QUIMCommon/NVQ/QueuedMessage.h"

#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace NVQ {

class CF_Dialog;
class CF_Element;
class CF_Process;
class CF_Project;
class CF_ScriptOwner;
class CF_Slider;

class CF_Processor : public CF_NamedObject {
    NVQ_OBJECT_CLASS(CF_Processor)

public:
    using AnimatorMap = std::map<uintptr_t, IAnimator*>;
    using ObjectIndex = std::map<std::string, CF_NamedObject*>;
    static constexpr int kPorts = 5;
    // Synchronous first runs nest at most this deep; a deeper start waits for the next Update.
    static constexpr int kMaxRunDepth = 32;
    // The hit-list walk and the owner walk stop after this many levels.
    static constexpr int kMaxWalkDepth = 64;

    // Empty lists and maps, five default port records.
    CF_Processor();
    // Copies every member; the running processes are cloned and the object index rebuilt. The copy holds
    // no animators (each writes into one object's property) and no new processes.
    CF_Processor(const CF_Processor& other);
    CF_Processor& operator=(const CF_Processor&) = delete;
    // Reset, then the members.
    ~CF_Processor() override;

    // Empties every list and map (deleting processes and animators), five fresh port records, flags,
    // words, text, scope and renderer cleared; then the name part.
    void Reset() override;
    // The class token "Processor", once.
    void RegisterKeywords() override;
    // Nothing is assigned between schedulers but the name part.
    CF_NamedObject& AssignFrom(const CF_NamedObject& other) override;

    // One frame: animators, sliders, processes; processes started during it joined, ended ones deleted.
    // False when a script ended the front end.
    virtual bool Update(uint32_t elapsedMs);
    // The frame's message dispatch with the mouse in front-end coordinates: hover, the message dump, the
    // port records, every message (also those posted meanwhile) to its handler, the sliders' mouse
    // handling. The list is left for the player to empty.
    virtual void ProcessMessages(const tCTriple<float>& mouse);
    // The mouse is at rest there: the next pass takes no move from it.
    void SetMouseRest(const tCTriple<float>& mouse) { m_lastMouse = mouse; }
    // Runs a process once; a false result (Exit) is remembered for Update.
    virtual bool RunProcess(CF_Project* project, CF_Process* process, uint32_t elapsedMs);
    // Starts the owner's handler of the event as a new process that runs once at once.
    virtual void StartScript(CF_ScriptOwner* owner, const EventId& event);
    virtual void BuildHitList();
    virtual void AddHitListNode(CF_Project* project, const std::string& node, int depth);
    void SetRenderer(void* renderer) { m_renderer = renderer; }
    void* GetRenderer() const { return m_renderer; }

    // Takes a new process (owned): appended to the new list and run once at once with 0 ms (unless the
    // synchronous starts already nest kMaxRunDepth deep).
    void LaunchProcess(CF_Project* project, CF_Process* process);

    // Dialogs and the object index.
    bool RunObjectScript(const std::string& name, bool modal);
    bool CloseDialog(const std::string& name);
    bool ChangeDialog(const std::string& name);
    void InitializeIndex();
    void InitializeEvents();
    bool ReleaseAllResources();
    CF_Dialog* GetParentDialog(const std::string& name);

    // The slider whose button or arrow the element is, or null.
    CF_Slider* FindOwningSlider(const std::string& element) const;
    // The indexed element at this address, or null.
    CF_Element* ElementAt(uintptr_t address) const;

    // Focus.
    std::string FindFocusInDirection(const PortFocus& record, float angle, int32_t port);
    void ChangeFocus(const std::string& name, int32_t port);

    // Animators. An animator already registered for the same property is deleted first.
    void AddAnimator(IAnimator* animator);
    void StepAnimators(float seconds);
    void ClearAnimators();
    const AnimatorMap& GetAnimators() const { return m_animators; }
    IAnimator* FindAnimator(const void* target) const;

    CF_Project* GetProjectOf() const;
    std::vector<PortFocus>& GetPorts() { return m_ports; }
    CEditControl& GetEditControl() { return m_edit; }
    std::list<QueuedMessage>& GetMessages() { return m_messages; }
    std::set<int32_t>& GetSignals() { return m_signals; }
    CScope& GetScope() { return m_scope; }
    ObjectIndex& GetIndex() { return m_index; }
    // The object of a name in the index, or null.
    CF_NamedObject* FindIndexed(const std::string& name) const;
    const std::list<CF_NamedObject*>& GetHitList() const { return m_hitList; }
    const std::list<CF_Process*>& GetNewProcesses() const { return m_newProcesses; }
    const std::list<CF_Process*>& GetRunningProcesses() const { return m_running; }
    bool IsExitRequested() const { return m_exitRequested; }

    uint8_t portFilter = 0;
    uint8_t trace = 0;
    uint32_t lastInputPort = 0; // the data tables' in-use port
    uint32_t spareWord = 0;     // the data tables' launch info
    uint32_t word = 0;          // the data tables' last error code
    std::string text;           // the data tables' last error text
    CF_Slider* draggedSlider = nullptr;

    static uint16_t ClassToken() { return s_classToken; }

private:
    void ResetPorts();
    // Mouse hover: when the mouse has moved, moves the focus to the tab-stop element under it with focus
    // messages; returns the element under the mouse (null when none).
    CF_Element* HoverElement(const tCTriple<float>& mouse);
    // The message list to the object log.
    void DumpMessages() const;
    // Cancels the edit control when it edits the slider's cell.
    void CancelEditOf(const CF_Slider& slider);
    void DeleteProcesses();
    // The script a handler names (its cell's text when bound to a cell), when the index holds it as a
    // script of an owner.
    std::string HandlerScript(CF_Project& project, const CF_NamedObject& handler) const;
    // Runs the dialog's handler with device 1 and the code as a new process; false when there is no enabled
    // handler or its script is not in the index.
    bool RunHandler(CF_Project& project, CF_NamedObject& dialog, uint8_t code);

    std::vector<PortFocus> m_ports;
    std::list<CF_Process*> m_newProcesses; // owned
    std::list<CF_Process*> m_running;      // owned
    AnimatorMap m_animators;               // owned
    CEditControl m_edit;
    std::list<QueuedMessage> m_messages;
    std::set<int32_t> m_signals;
    CScope m_scope;
    ObjectIndex m_index;
    void* m_renderer = nullptr;
    std::list<CF_NamedObject*> m_hitList;
    bool m_exitRequested = false;
    int m_runDepth = 0;
    tCTriple<float> m_lastMouse{}; // the mouse of the previous pass

    static uint16_t s_classToken;
};

// Whether the left and the right mouse button is held (set by a press, cleared by a release).
extern uint8_t g_LeftMouseHeld;
extern uint8_t g_RightMouseHeld;

} // namespace NVQ
