// The frame's message dispatch: mouse hover, the message dump, the port records, the dispatch of every
// message to the project, a focus message's element or a port's focus element, and the sliders' mouse
// handling.
#include "QUIMCommon/NVQ/CF_Dialog.h"
#include "QUIMCommon/NVQ/CF_Element.h"
#include "QUIMCommon/NVQ/CF_Processor.h"
#include "QUIMCommon/NVQ/CF_Project.h"
#include "QUIMCommon/NVQ/CF_Slider.h"
#include "QUIMCommon/NVQ/ObjectLog.h"

#include <array>
#include <sstream>

namespace NVQ {

uint8_t g_LeftMouseHeld = 0;
uint8_t g_RightMouseHeld = 0;

namespace {

bool IsZero(const EventId& id) {
    return id == EventId{};
}

std::string IdText(const EventId& id) {
    std::string text = "(";
    text += std::to_string(id.device) + "," + std::to_string(id.code) + "," + std::to_string(id.state) + ")";
    return text;
}

CF_Element* ElementOf(CF_Processor& processor, const std::string& name) {
    return name.empty() ? nullptr : dynamic_cast<CF_Element*>(processor.FindIndexed(name));
}

bool IsTabstopElement(const CF_Element* element) {
    return element && element->GetTabstop();
}

// The handler of the owner for the primary id, else for the secondary id; false when neither has one.
bool StartHandler(CF_Processor& processor, CF_ScriptOwner* owner, const QueuedMessage& message) {
    if (!owner) return false;
    if (owner->FindEvent(message.primary)) {
        processor.StartScript(owner, message.primary);
        return true;
    }
    if (!IsZero(message.secondary) && owner->FindEvent(message.secondary)) {
        processor.StartScript(owner, message.secondary);
        return true;
    }
    return false;
}

bool HasHandler(const CF_ScriptOwner* owner, const QueuedMessage& message) {
    return owner && (owner->FindEvent(message.primary) ||
                     (!IsZero(message.secondary) && owner->FindEvent(message.secondary)));
}

// The angle of a direction code 9 to 12 (up, down, left, right).
float DirectionAngle(uint8_t code) {
    switch (code) {
    case 9:
        return 270.0f;
    case 10:
        return 90.0f;
    case 11:
        return 180.0f;
    default:
        return 0.0f;
    }
}

} // namespace

CF_Element* CF_Processor::ElementAt(uintptr_t address) const {
    // The parameter is taken as an element only when it is one of the index's: a stray number is never
    // dereferenced.
    if (address == 0) return nullptr;
    for (const auto& [name, object] : m_index)
        if (reinterpret_cast<uintptr_t>(object) == address) return dynamic_cast<CF_Element*>(object);
    return nullptr;
}

CF_Slider* CF_Processor::FindOwningSlider(const std::string& element) const {
    CF_Project* project = GetProjectOf();
    if (!project || element.empty()) return nullptr;
    for (const auto& [name, object] : project->GetObjects()) {
        auto* slider = dynamic_cast<CF_Slider*>(object);
        if (!slider) continue;
        if (slider->GetButtonId() == element || slider->GetMinArrowId() == element ||
            slider->GetMaxArrowId() == element)
            return slider;
    }
    return nullptr;
}

void CF_Processor::CancelEditOf(const CF_Slider& slider) {
    if (m_edit.IsEditing() && m_edit.GetBoundAddress() == slider.GetValueCell()) m_edit.Cancel();
}

CF_Element* CF_Processor::HoverElement(const tCTriple<float>& mouse) {
    PortFocus& mousePort = m_ports[0];
    CF_Element* previous = ElementOf(*this, mousePort.focus);
    CF_Element* hit = nullptr;
    for (CF_NamedObject* object : m_hitList) {
        auto* element = dynamic_cast<CF_Element*>(object);
        if (!element || dynamic_cast<CF_Dialog*>(element)) continue;
        if (element->ContainsPoint(mouse)) {
            hit = element;
            break;
        }
    }
    // Over no element the hover stays; over an element without a tab stop nothing changes either. A mouse
    // at rest takes nothing: the keyboard's moves stay, and a dialog that opens under the pointer keeps the
    // focus its scripts gave. A button pressed takes the element under the mouse, moved or not.
    bool moved = mouse.x != m_lastMouse.x || mouse.y != m_lastMouse.y || mouse.z != m_lastMouse.z;
    m_lastMouse = mouse;
    for (const QueuedMessage& message : m_messages)
        moved = moved || (message.primary.device == 3 && message.primary.state == 2 &&
                          (message.primary.code == 1 || message.primary.code == 2));
    if (!moved || !hit || !hit->GetTabstop() || hit == previous) return hit;
    if (IsTabstopElement(previous)) {
        QueuedMessage lost;
        lost.primary = {3, 21, 0};
        lost.param = reinterpret_cast<uintptr_t>(previous);
        m_messages.push_back(lost);
    }
    QueuedMessage gained;
    gained.primary = {3, 20, 0};
    gained.param = reinterpret_cast<uintptr_t>(hit);
    m_messages.push_back(gained);
    // Unless the ports are filtered, the element under the mouse is every port's focus, as after a key's
    // move: one element shows the focus, and Enter acts on the element the mouse chose.
    CF_Dialog* dialog = GetParentDialog(hit->GetName());
    for (size_t i = 0; i < m_ports.size(); ++i) {
        if (portFilter && i != 0) continue;
        m_ports[i].focus = hit->GetName();
        m_ports[i].text = dialog ? dialog->GetName() : std::string();
    }
    return hit;
}

void CF_Processor::DumpMessages() const {
    if (m_messages.empty()) return;
    std::ostringstream os;
    os << "/MessageQueue:\n{\n";
    for (const QueuedMessage& m : m_messages)
        os << "  idPrim" << IdText(m.primary) << ", idSec" << IdText(m.secondary) << ", meta  " << m.meta
           << ", param " << m.param << ", port " << static_cast<int>(m.port) << "\n";
    os << "}\n";
    g_ObjectLog << os.str();
}

void CF_Processor::ProcessMessages(const tCTriple<float>& mouse) {
    CF_Project* project = GetProjectOf();
    if (!project) {
        g_ObjectLog << GetName() << ": Habe kein project!";
        return;
    }
    const bool mouseEnabled = project->IsMouseEnabled();
    CF_Element* underMouse = mouseEnabled ? HoverElement(mouse) : nullptr;
    DumpMessages();

    for (PortFocus& record : m_ports) {
        record.previousFocus = record.focus;
        record.focusPoint = mouse;
        record.focusElement = ElementOf(*this, record.focus);
        if (record.focusElement) {
            const ElementBox box = record.focusElement->GetBounds();
            record.focusPoint = {box.origin.x + box.extent.x / 2, box.origin.y + box.extent.y / 2,
                                 box.origin.z + box.extent.z / 2};
        }
    }

    // The last event dispatched per port in this pass, and whether there was one.
    std::array<EventId, kPorts> last{};
    std::array<bool, kPorts> dispatched{};
    bool clicked = false;
    // The list may grow while it is walked (hover and focus messages, scripts posting): a std::list keeps
    // the iterator valid.
    for (auto it = m_messages.begin(); it != m_messages.end(); ++it) {
        QueuedMessage& message = *it;
        auto mapped = project->GetEventTable().find(message.primary);
        if (mapped != project->GetEventTable().end()) message.secondary = mapped->second;
        const EventId event = IsZero(message.primary) ? message.secondary : message.primary;
        if (IsZero(event)) continue;

        if (event.code == 32 || event.code == 33) {
            StartHandler(*this, project, message);
            continue;
        }
        if (event.code == 20 || event.code == 21) {
            CF_Element* element = ElementAt(message.param);
            if (!element) {
                g_ObjectLog << " fehler: Get/Lostfocus ohne param!\n";
                continue;
            }
            StartHandler(*this, element, message);
            continue;
        }
        if (message.port >= kPorts) continue;
        // With the mouse switched off (or no hover focus yet) a mouse message takes the general way below:
        // the focus element of its port receives it.
        if (event.device == 3 && mouseEnabled && !m_ports[0].focus.empty()) {
            if (event.code == 1 || event.code == 2) {
                uint8_t& held = event.code == 1 ? g_LeftMouseHeld : g_RightMouseHeld;
                if (event.state == 2) {
                    held = 1;
                    clicked = true;
                } else if (event.state == 1) {
                    held = 0;
                }
            }
            CF_Element* focus = ElementOf(*this, m_ports[0].focus);
            if (IsTabstopElement(focus)) StartHandler(*this, focus, message);
            continue;
        }
        const bool direction = event.code >= 9 && event.code <= 12;
        if (event.device == 1 || event.device == 2 || event.device == 4) {
            if (!direction && message.port >= 1) lastInputPort = message.port;
            if (direction && event.state == 2) {
                const std::string name =
                    FindFocusInDirection(m_ports[message.port], DirectionAngle(event.code), message.port);
                if (!name.empty()) ChangeFocus(name, message.port);
                continue;
            }
        }
        CF_Element* focus = m_ports[message.port].focusElement;
        if (!HasHandler(focus, message)) continue;
        const size_t memory = portFilter ? message.port : 0;
        // An event that the filter stops is passed over alone. Ending the frame's whole dispatch there would
        // lose what follows in the same frame: an engine event, a key release.
        if ((dispatched[memory] && last[memory].code != event.code) || last[memory].state == event.state)
            continue;
        StartHandler(*this, focus, message);
        last[memory] = event;
        dispatched[memory] = true;
    }

    if (!mouseEnabled) return;
    // A slider's change cancels an edit of its cell first: the cancel restores the cell's old value, which
    // would otherwise undo the change.
    if (underMouse && clicked) {
        if (auto* slider = dynamic_cast<CF_Slider*>(underMouse)) {
            CancelEditOf(*slider);
            slider->SetValueFromPoint(mouse);
        }
        if (CF_Slider* owner = FindOwningSlider(underMouse->GetName())) {
            if (underMouse->GetName() == owner->GetMinArrowId()) {
                CancelEditOf(*owner);
                owner->StepDown();
            } else if (underMouse->GetName() == owner->GetMaxArrowId()) {
                CancelEditOf(*owner);
                owner->StepUp();
            }
        }
    }
    if (!g_LeftMouseHeld) draggedSlider = nullptr;
    if (draggedSlider) {
        CancelEditOf(*draggedSlider);
        draggedSlider->SetValueFromPoint(mouse);
    }
    if (underMouse && clicked && g_LeftMouseHeld) {
        CF_Slider* owner = FindOwningSlider(underMouse->GetName());
        if (owner && owner->GetButtonId() == underMouse->GetName()) draggedSlider = owner;
    }
}

} // namespace NVQ
