// Focus navigation: the nearest focusable element in a direction, and moving a port's focus with the
// focus-lost and focus-gained handlers.
#include "QUIMCommon/NVQ/CF_Dialog.h"
#include "QUIMCommon/NVQ/CF_Element.h"
#include "QUIMCommon/NVQ/CF_Processor.h"
#include "QUIMCommon/NVQ/CF_Project.h"
#include "QUIMCommon/NVQ/FocusPlane.h"
#include "QUIMCommon/NVQ/ObjectLog.h"

#include <cmath>

namespace NVQ {

namespace {
constexpr double kDegToRad = 0.017453292519444445;
constexpr double kQuarterTurn = 0.7853981633750001; // 45 degrees

// The centre is the origin plus half the extent on each axis: origin (100,40,0) with extent
// (20,10,0) gives (110,45,0).
Triple Centre(const CF_Element& element) {
    const ElementBox box = element.GetBounds();
    return {box.origin.x + box.extent.x / 2, box.origin.y + box.extent.y / 2,
            box.origin.z + box.extent.z / 2};
}

// Turns (x,y) by b radians in the xy plane; z is dropped to 0.
Triple Turn(double x, double y, double b) {
    return {static_cast<float>(x * std::cos(b) - y * std::sin(b)),
            static_cast<float>(x * std::sin(b) + y * std::cos(b)), 0.0f};
}

Triple ToTriple(const DisplaySettings::Float3& v) {
    return {v.x, v.y, v.z};
}
} // namespace

std::string CF_Processor::FindFocusInDirection(const PortFocus& record, float angle, int32_t port) {
    const std::string current = record.focus;
    const CF_Dialog* currentDialog = GetParentDialog(current);
    const int32_t currentPort = currentDialog ? currentDialog->GetPort() : 0;
    Triple c;
    // When the focus names no indexed element (empty focus, or an object of another kind), c keeps
    // its default-constructed value.
    if (auto* element = dynamic_cast<CF_Element*>(FindIndexed(current))) c = Centre(*element);

    // Angle 90 gives d ≈ (0,1,0); turned by ±45 degrees this gives plus ≈ (-0.71,0.71,0) and minus
    // ≈ (0.71,0.71,0), and each plane holds c, the vertical through c and one of these turned
    // directions.
    const double a = angle * kDegToRad;
    const Triple d = {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)), 0.0f};
    const Triple plus = Turn(d.x, d.y, kQuarterTurn), minus = Turn(d.x, d.y, -kQuarterTurn);
    const Triple up = {0, 0, 1};
    const FocusPlane planeA = FocusPlane::Through(c + plus, c, c + up);
    const FocusPlane planeB = FocusPlane::Through(c + minus, c + up, c);

    CF_Project* project = GetProjectOf();
    if (!project) {
        g_ObjectLog << ": Habe kein project!"
                    << "\n";
        return std::string();
    }
    const DisplaySettings& display = project->GetDisplaySettings();
    // A candidate's centre must lie between low and high; with one display that range ends at the
    // PC resolution, while with several displays it is the 4x3 area from its offset to offset plus
    // size.
    Triple low, high = ToTriple(display.PCResolution);
    if (display.MultiDisplayFlag) {
        low = ToTriple(display.DisplayOffset4x3);
        high = low + ToTriple(display.DisplaySize4x3);
    }

    // The score is minus the distance, so the nearest candidate wins; because of >=, among equal
    // distances the later one in hit-list order wins.
    float bestScore = -1000000000.0f;
    std::string best;
    for (CF_NamedObject* entry : m_hitList) {
        auto* element = dynamic_cast<CF_Element*>(entry);
        if (!element) continue;
        // A modal dialog in the hit list ends the search, so elements after it are never
        // candidates.
        if (auto* dialog = dynamic_cast<CF_Dialog*>(element); dialog && dialog->IsModal()) break;
        if (!element->GetTabstop()) continue;
        if (element->GetName() == current) continue;
        const Triple p = Centre(*element);
        if (!(p >= low && p <= high)) continue;
        // The port test applies only when a port is given, and it skips a candidate only when both
        // dialogs have nonzero and different ports; port 0 on either side matches any port.
        if (port != 0) {
            const CF_Dialog* dialog = GetParentDialog(element->GetName());
            const int32_t candidatePort = dialog ? dialog->GetPort() : 0;
            if (currentPort != 0 && candidatePort != 0 && currentPort != candidatePort) continue;
        }
        if (!InsideBothPlanes(p, planeA, planeB)) continue;
        const Triple delta = p - c;
        const float score = -std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
        if (score >= bestScore) {
            bestScore = score;
            best = element->GetName();
        }
    }
    return best;
}

void CF_Processor::ChangeFocus(const std::string& name, int32_t port) {
    // Any port wraps into 0..4: -1 gives ((-1 % 5) + 5) % 5 = 4, and 7 gives 2.
    const int32_t index = ((port % kPorts) + kPorts) % kPorts;
    CF_Dialog* dialog = GetParentDialog(name);
    // An empty name, or the focus the port already has, changes nothing and runs no handler.
    if (name.empty() || name == m_ports[static_cast<size_t>(index)].focus) return;

    const std::string old = m_ports[static_cast<size_t>(index)].focus;
    // The focus-lost handler (code 21) runs on the old element before the records change, and the
    // focus-gained handler (20) runs only after they hold the new focus.
    if (!old.empty())
        if (auto* element = dynamic_cast<CF_Element*>(FindIndexed(old))) StartScript(element, {1, 21, 0});

    const std::string dialogName = dialog ? dialog->GetName() : std::string();
    // Without portFilter every port takes the name and its dialog's name; with it only the wrapped
    // port does.
    for (int i = 0; i < kPorts; ++i) {
        if (portFilter && i != index) continue;
        m_ports[static_cast<size_t>(i)].focus = name;
        m_ports[static_cast<size_t>(i)].text = dialogName;
    }

    // A name that is not an indexed element still changes the records, but it sets no dialog focus
    // and runs no gained handler.
    if (auto* element = dynamic_cast<CF_Element*>(FindIndexed(name))) {
        if (dialog) dialog->SetFocus(name);
        StartScript(element, {1, 20, 0});
    }
}

} // namespace NVQ
