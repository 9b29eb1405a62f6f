/*
 * Parses, writes, resets and copies an element's drawing properties, and moves the elements below
 * it in the project's hierarchy along with it. RegisterKeywords fills the shared keyword table
 * once, and Extract uses those ids to route each statement. Animation clauses go to
 * ExtractAnimationClause, property keywords to ExtractProperty, and anything else to the script
 * owner. Every position change goes through SetPosition, which shifts the element's children by
 * the same displacement. A thread-local depth counter caps how far those nested moves go. The
 * bounds helpers turn negative extents round before testing containment.
 */
#include "QUIMCommon/NVQ/CF_Element.h"

#include "QUIMCommon/NVQ/CF_Int.h"
#include "QUIMCommon/NVQ/CF_Processor.h"
#include "QUIMCommon/NVQ/CF_Project.h"
#include "QUIMCommon/NVQ/CF_Vector.h"
#include "QUIMCommon/NVQ/CF_bool.h"
#include "QUIMCommon/NVQ/ElementKeywords.h"
#include "QUIMCommon/NVQ/TokenTable.h"

#include <set>

namespace NVQ {

// Zero means the keywords are not yet registered; RegisterKeywords uses it as its run-once guard.
uint16_t CF_Element::s_classToken = 0;
// The keyword ids shared by this file and the animation code; RegisterKeywords writes them and the
// parsers compare token types against them.
ElementKeywords g_elementKeywords{};

namespace {

ElementKeywords& k = g_elementKeywords;

// Turns negative extents round by moving the origin by them.
ElementBox Normalised(ElementBox box) {
    // Pointers to the matching components let one loop treat every axis. Example: origin.x 10,
    // extent.x -4 becomes origin.x 6, extent.x 4, which still spans 6 to 10.
    float* origins[3] = {&box.origin.x, &box.origin.y, &box.origin.z};
    float* extents[3] = {&box.extent.x, &box.extent.y, &box.extent.z};
    for (int i = 0; i < 3; ++i) {
        if (*extents[i] < 0.0f) {
            *origins[i] += *extents[i];
            *extents[i] = -*extents[i];
        }
    }
    return box;
}

// How deep the moves running on this thread have gone into the hierarchy.
thread_local int t_moveDepth = 0;

} // namespace

void CF_Element::RegisterKeywords() {
    // A second call returns here, so each keyword id is registered only once per process.
    if (s_classToken != 0) return;
    s_classToken = GetClassToken();
    for (auto [id, text] : {std::pair{&k.position, "Position"},
                            {&k.positionX, "PositionX"},
                            {&k.positionY, "PositionY"},
                            {&k.moveDeltaX, "MoveDeltaX"},
                            {&k.moveDeltaY, "MoveDeltaY"},
                            {&k.farbe, "Farbe"},
                            {&k.alpha, "Alpha"},
                            {&k.sichtbar, "Sichtbar"},
                            {&k.verlauf, "Verlauf"},
                            {&k.verlaufsRichtung, "VerlaufsRichtung"},
                            {&k.zweiteFarbe, "ZweiteFarbe"},
                            {&k.schatten, "Schatten"},
                            {&k.schattenOffset, "SchattenOffset"},
                            {&k.schattenAlpha, "SchattenAlpha"},
                            {&k.schattenFarbe, "SchattenFarbe"},
                            {&k.tabstop, "Tabstop"}})
        RegisterKeyword(*id, text, 0, 0, 255);
    // MoveDelta and the two animation keywords get a different argument set (255, 0, 0) from the
    // property keywords above.
    RegisterKeyword(k.moveDelta, "MoveDelta", 255, 0, 0);
    RegisterKeyword(k.animiere, "Animiere", 255, 0, 0);
    RegisterKeyword(k.animiereDelta, "AnimiereDelta", 255, 0, 0);
}

void CF_Element::Reset() {
    m_position = {0.0f, 0.0f, 0.0f};
    m_colour = {255.0f, 255.0f, 255.0f};
    m_alpha = 255;
    m_visible = 1;
    m_tabstop = 0;
    // Copied after m_colour has been set, so the second colour also resets to white.
    m_secondColour = m_colour;
    m_gradient = 0;
    m_gradientDirection = 270;
    m_shadow = 0;
    m_shadowOffset = {5.0f, 5.0f, 0.0f};
    m_shadowAlpha = 128;
    m_shadowColour = {0.0f, 0.0f, 0.0f};
    // The base reset runs last, after the element's own members.
    CF_ScriptOwner::Reset();
}

CF_NamedObject& CF_Element::AssignFrom(const CF_NamedObject& other) {
    // The base part is copied for any named object, even one that is not an element.
    CF_ScriptOwner::AssignFrom(other);
    auto* element = dynamic_cast<const CF_Element*>(&other);
    // From a non-element, or on self-assignment, only the base part is copied.
    if (!element || element == this) return *this;
    // Assigned directly rather than through SetPosition, so copying moves no children in the
    // hierarchy.
    m_position = element->m_position;
    m_colour = element->m_colour;
    m_alpha = element->m_alpha;
    m_visible = element->m_visible;
    m_tabstop = element->m_tabstop;
    m_secondColour = element->m_secondColour;
    m_gradient = element->m_gradient;
    m_gradientDirection = element->m_gradientDirection;
    m_shadow = element->m_shadow;
    m_shadowOffset = element->m_shadowOffset;
    m_shadowAlpha = element->m_shadowAlpha;
    m_shadowColour = element->m_shadowColour;
    return *this;
}

std::ostream& CF_Element::WriteProperties(std::ostream& os, int indent) {
    CF_ScriptOwner::WriteProperties(os, indent);
    const int level = indent + 1;
    // Read through the virtual getter, so a subclass's position is the one written.
    const tCTriple<float> position = GetPosition();
    // The tests below skip most members that hold their Reset values, so the text stays short;
    // "Farbe" is written unconditionally.
    if (!(position == tCTriple<float>{})) CF_Vector("Position", position).Print(os, level);
    CF_Vector("Farbe", GetColour()).Print(os, level);
    if (GetAlpha() != 255) CF_Int("Alpha", GetAlpha()).Print(os, level);
    if (!IsVisible()) CF_bool("Sichtbar", false).Print(os, level);
    if (GetGradient()) CF_bool("Verlauf", true).Print(os, level);
    if (GetGradientDirection() != 270) CF_Int("VerlaufsRichtung", GetGradientDirection()).Print(os, level);
    // Compared with white, the Reset value, and not with the current colour.
    if (!(GetSecondColour() == tCTriple<float>{255.0f, 255.0f, 255.0f}))
        CF_Vector("ZweiteFarbe", GetSecondColour()).Print(os, level);
    if (GetShadow()) CF_bool("Schatten", true).Print(os, level);
    if (!(GetShadowOffset() == tCTriple<float>{5.0f, 5.0f, 0.0f}))
        CF_Vector("SchattenOffset", GetShadowOffset()).Print(os, level);
    if (GetShadowAlpha() != 128) CF_Int("SchattenAlpha", GetShadowAlpha()).Print(os, level);
    if (!(GetShadowColour() == tCTriple<float>{}))
        CF_Vector("SchattenFarbe", GetShadowColour()).Print(os, level);
    if (GetTabstop()) CF_bool("Tabstop", true).Print(os, level);
    return os;
}

TokenPtr CF_Element::Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context) {
    // On an empty range nothing is consumed and the end is returned.
    if (*pos >= *end) return *end;
    const uint16_t type = TokenTable::TypeOf(**pos);
    if (IsKeyword(type, k.animiere) || IsKeyword(type, k.animiereDelta))
        return ExtractAnimationClause(tokens, pos, end, context, IsKeyword(type, k.animiereDelta));
    bool handled = false;
    const TokenPtr next = ExtractProperty(type, tokens, pos, end, context, &handled);
    // When ExtractProperty did not recognise the keyword, *pos is still unchanged, so the base
    // class sees the same statement.
    if (handled) return next;
    return CF_ScriptOwner::Extract(tokens, pos, end, context);
}

// The keyword token is at *pos. The typed helper (vector, int or bool) reads the whole statement
// and returns the position after it.
TokenPtr CF_Element::ExtractProperty(uint16_t type, const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end,
                                     IContext* context, bool* handled) {
    *handled = true;
    // Vector keywords.
    if (IsKeyword(type, k.position) || IsKeyword(type, k.zweiteFarbe) || IsKeyword(type, k.farbe) ||
        IsKeyword(type, k.schattenOffset) || IsKeyword(type, k.schattenFarbe) ||
        IsKeyword(type, k.positionX) || IsKeyword(type, k.positionY) || IsKeyword(type, k.moveDelta) ||
        IsKeyword(type, k.moveDeltaX) || IsKeyword(type, k.moveDeltaY)) {
        CF_Vector value;
        const TokenPtr next = value.ExtractStatement(tokens, pos, end, context);
        const tCTriple<float> v = value.value;
        // Captured before any setter runs, so PositionX and PositionY can turn an absolute
        // coordinate into a displacement. Example: current x 30, "PositionX" with x 100 gives
        // MoveBy(70, 0, 0). The y stays unchanged and the children move 70 as well.
        const tCTriple<float> current = GetPosition();
        if (IsKeyword(type, k.position))
            SetPosition(v);
        else if (IsKeyword(type, k.zweiteFarbe))
            SetSecondColour(v);
        else if (IsKeyword(type, k.farbe))
            SetColour(v);
        else if (IsKeyword(type, k.schattenOffset))
            SetShadowOffset(v);
        else if (IsKeyword(type, k.schattenFarbe))
            SetShadowColour(v);
        else if (IsKeyword(type, k.positionX))
            MoveBy({v.x - current.x, 0.0f, 0.0f});
        else if (IsKeyword(type, k.positionY))
            MoveBy({0.0f, v.y - current.y, 0.0f});
        else if (IsKeyword(type, k.moveDelta))
            MoveBy(v);
        else if (IsKeyword(type, k.moveDeltaX))
            MoveBy({v.x, 0.0f, 0.0f});
        else
            MoveBy({0.0f, v.y, 0.0f});
        return next;
    }
    // The integers are stored as parsed, with no range check.
    if (IsKeyword(type, k.verlaufsRichtung) || IsKeyword(type, k.alpha) || IsKeyword(type, k.schattenAlpha)) {
        CF_Int value;
        const TokenPtr next = value.ExtractStatement(tokens, pos, end, context);
        if (IsKeyword(type, k.verlaufsRichtung))
            SetGradientDirection(value.value);
        else if (IsKeyword(type, k.alpha))
            SetAlpha(value.value);
        else
            SetShadowAlpha(value.value);
        return next;
    }
    if (IsKeyword(type, k.verlauf) || IsKeyword(type, k.sichtbar) || IsKeyword(type, k.tabstop) ||
        IsKeyword(type, k.schatten)) {
        CF_bool value;
        const TokenPtr next = value.ExtractStatement(tokens, pos, end, context);
        if (IsKeyword(type, k.verlauf))
            SetGradient(value.value);
        else if (IsKeyword(type, k.sichtbar))
            SetVisible(value.value);
        else if (IsKeyword(type, k.tabstop))
            SetTabstop(value.value);
        else
            SetShadow(value.value);
        return next;
    }
    *handled = false;
    // Unhandled: *pos is returned untouched and *handled is false.
    return *pos;
}

void CF_Element::SetPosition(const tCTriple<float>& position) {
    // The z is always dropped. Example: current (10,20,0), new (15,20,7) stores (15,20,0) and the
    // children move by (5,0,0).
    const tCTriple<float> next{position.x, position.y, 0.0f};
    const tCTriple<float> delta = next - m_position;
    // An unchanged position returns early and moves no children.
    if (delta.x == 0.0f && delta.y == 0.0f && delta.z == 0.0f) return;
    m_position = next;
    CF_Project* project = ParentProject();
    // The position is already stored at this point. Without a project, or past the depth cap, the
    // element moves alone and its children stay.
    if (!project || t_moveDepth >= kMaxHierarchyDepth) return;
    const Hierarchy& hierarchy = project->GetElementHierarchy();
    auto entry = hierarchy.find(GetName());
    if (entry == hierarchy.end()) return;
    // A copy, so the loop walks a snapshot of the names even if a child's move changes the
    // hierarchy.
    const std::vector<std::string> children = entry->second.Children;
    // The counter grows by one for each nested level of child moves on this thread. A hierarchy
    // that leads back to an element therefore stops after kMaxHierarchyDepth levels instead of
    // recursing without end.
    ++t_moveDepth;
    for (const std::string& name : children)
        if (auto* child = dynamic_cast<CF_Element*>(project->FindObject(name)); child && child != this)
            child->MoveBy(delta);
    --t_moveDepth;
}

void CF_Element::SetColour(const tCTriple<float>& colour) {
    // The address check skips the copy when the element's own member is passed in.
    if (&colour != &m_colour) m_colour = colour;
}

void CF_Element::SetSecondColour(const tCTriple<float>& colour) {
    if (&colour != &m_secondColour) m_secondColour = colour;
}

void CF_Element::SetShadowOffset(const tCTriple<float>& offset) {
    if (&offset != &m_shadowOffset) m_shadowOffset = offset;
}

void CF_Element::SetShadowColour(const tCTriple<float>& colour) {
    if (&colour != &m_shadowColour) m_shadowColour = colour;
}

void CF_Element::MoveTo(const tCTriple<float>& point) {
    // This goes through SetPosition, so the children move too.
    SetPosition(point);
}

void CF_Element::MoveBy(const tCTriple<float>& delta) {
    // Both calls are virtual, so a subclass that overrides either one changes how relative moves
    // behave.
    SetPosition(GetPosition() + delta);
}

ElementBox CF_Element::GetBounds() const {
    // An element without size has a zero extent, so its box is just its position.
    return {m_position, {0.0f, 0.0f, 0.0f}};
}

bool CF_Element::ContainsPoint(const tCTriple<float>& point) const {
    const ElementBox box = Normalised(GetBounds());
    return box.origin <= point && point <= box.origin + box.extent;
}

bool CF_Element::LiesWithin(const ElementBox& box) const {
    // Only the element's own bounds are normalised; the given box is used as passed, so its origin
    // must be its low corner.
    const ElementBox own = Normalised(GetBounds());
    const tCTriple<float> low = own.origin, high = own.origin + own.extent;
    const tCTriple<float> boxHigh = box.origin + box.extent;
    return box.origin <= low && low <= boxHigh && box.origin <= high && high <= boxHigh;
}

CF_Project* CF_Element::ParentProject() const {
    // Null when the parent is missing or is not a project.
    return dynamic_cast<CF_Project*>(GetParent());
}

CF_Processor* CF_Element::ParentProcessor() const {
    CF_Project* project = ParentProject();
    // Null when there is no project or the project's parent is not a processor.
    return project ? dynamic_cast<CF_Processor*>(project->GetParent()) : nullptr;
}

void CF_Element::CollectDescendants(std::vector<CF_Element*>& out) {
    // Outside a project nothing is appended; the walk starts one level below this element.
    if (ParentProject()) CollectBelow(GetName(), 1, out);
}

void CF_Element::CollectBelow(const std::string& name, int depth, std::vector<CF_Element*>& out) {
    // CollectBelow relies on ParentProject being non-null, which CollectDescendants has already
    // checked.
    if (depth > kMaxHierarchyDepth) return;
    CF_Project* project = ParentProject();
    const Hierarchy& hierarchy = project->GetElementHierarchy();
    auto entry = hierarchy.find(name);
    if (entry == hierarchy.end()) return;
    for (const std::string& child : entry->second.Children) {
        if (child == GetName()) continue; // a damaged tree leading back to this element
        // Each child is appended before its own children (depth first). The recursion also runs
        // for names that are not elements, so elements below such an entry are still collected.
        if (auto* element = dynamic_cast<CF_Element*>(project->FindObject(child))) out.push_back(element);
        CollectBelow(child, depth + 1, out);
    }
}

} // namespace NVQ
