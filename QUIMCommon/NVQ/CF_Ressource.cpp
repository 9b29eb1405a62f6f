/*
 * A resource with a path ("Pfad") plus load bookkeeping. Extract reads the path through a
 * temporary CF_String property and runs the virtual Load or Unload as soon as it meets their
 * command. AssignFrom copies only the path and raises the reset-pending flag when the path
 * changes. ResolvePath resolves the path against the parent only when that parent is the project.
 * The keyword tokens are statics filled by the first RegisterKeywords call.
 */
#include "QUIMCommon/NVQ/CF_Ressource.h"

#include "QUIMCommon/NVQ/CF_Project.h"
#include "QUIMCommon/NVQ/CF_String.h"
#include "QUIMCommon/NVQ/ElementKeywords.h"
#include "QUIMCommon/NVQ/ResolveProjectPath.h"
#include "QUIMCommon/NVQ/TokenTable.h"

namespace NVQ {

// The static tokens stay 0 until RegisterKeywords runs. The class's keyword checks are made
// against these tokens.
uint16_t CF_Ressource::s_classToken = 0;
uint16_t CF_Ressource::s_pfad = 0;
uint16_t CF_Ressource::s_load = 0;
uint16_t CF_Ressource::s_unload = 0;

// The name part and path are copied. The load fields take their zero defaults, so a copy starts
// unloaded.
CF_Ressource::CF_Ressource(const CF_Ressource& other) : CF_NamedObject(other), m_pfad(other.m_pfad) {}

void CF_Ressource::RegisterKeywords() {
    // The guard makes the keywords register only once for the class.
    if (s_classToken != 0) return;
    s_classToken = GetClassToken();
    RegisterKeyword(s_pfad, "Pfad", 0, 0, 255);
    RegisterKeyword(s_load, "Load", 255, 0, 0);
    RegisterKeyword(s_unload, "Unload", 255, 0, 0);
}

void CF_Ressource::Reset() {
    m_pfad.clear();
    // The load state is cleared before the name part is reset.
    ClearLoadState();
    CF_NamedObject::Reset();
}

void CF_Ressource::ClearLoadState() {
    m_resetPending = 0;
    m_loaded = 0;
    m_loadAttempts = 0;
}

std::ostream& CF_Ressource::WriteProperties(std::ostream& os, int indent) {
    CF_NamedObject::WriteProperties(os, indent);
    CF_String("Pfad", m_pfad).Print(os, indent + 1);
    return os;
}

TokenPtr CF_Ressource::Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context) {
    if (*pos < *end) {
        const uint16_t type = TokenTable::TypeOf(**pos);
        // Parses "( string );" after the keyword and stores the string in m_pfad.
        if (IsKeyword(type, s_pfad))
            return CF_Property::ExtractInto<CF_String>(m_pfad, tokens, pos, end, context);
        if (IsKeyword(type, s_load) || IsKeyword(type, s_unload)) {
            // The command runs before its "(" ")" ";" are checked, so it still runs when that
            // syntax is broken.
            if (IsKeyword(type, s_load))
                Load();
            else
                Unload();
            TokenPtr p = *pos;
            // Any missing token makes the rest of the range skipped, because *end is returned.
            if (!NextToken(tokens, &p, end) || !StepOverToken(TT_LPAREN, "(", tokens, &p, end) ||
                !StepOverToken(TT_RPAREN, ")", tokens, &p, end) ||
                !StepOverToken(TT_SEMICOLON, ";", tokens, &p, end))
                return *end;
            return p;
        }
    }
    return CF_NamedObject::Extract(tokens, pos, end, context);
}

CF_NamedObject& CF_Ressource::AssignFrom(const CF_NamedObject& other) {
    CF_NamedObject::AssignFrom(other);
    auto* resource = dynamic_cast<const CF_Ressource*>(&other);
    // When the source is not a resource or is this object, only the name part is assigned.
    if (!resource || resource == this) return *this;
    // An unchanged path leaves the reset-pending flag as it was, whether set or clear.
    if (m_pfad != resource->m_pfad) {
        m_pfad = resource->m_pfad;
        m_resetPending = 1;
    }
    return *this;
}

std::string CF_Ressource::ResolvePath() const {
    auto* project = dynamic_cast<const CF_Project*>(GetParent());
    return project ? ResolveProjectPath(*project, m_pfad) : m_pfad;
}

} // namespace NVQ
