/*
 * Gives elements a size. The size is reset to 20 by 20, always written as "Groesse" and read back
 * from it. It can be animated through the same keyword and is copied between rectangular elements.
 * The bounds come from the position plus the size. Every path that sets the size forces depth 0.
 */
#include "QUIMCommon/NVQ/CF_AbstractRectangular.h"

#include "QUIMCommon/NVQ/CF_Vector.h"
#include "QUIMCommon/NVQ/ElementKeywords.h"
#include "QUIMCommon/NVQ/TokenTable.h"

namespace NVQ {

uint16_t CF_AbstractRectangular::s_classToken = 0;
// Filled with the "Groesse" keyword's token by RegisterKeyword.
uint16_t CF_AbstractRectangular::s_groesse = 0;

void CF_AbstractRectangular::RegisterKeywords() {
    // Registers once. A nonzero class token means it is already done.
    if (s_classToken != 0) return;
    s_classToken = GetClassToken();
    RegisterKeyword(s_groesse, "Groesse", 0, 0, 255);
}

void CF_AbstractRectangular::Reset() {
    // The size is set before the element's reset runs.
    m_size = {20.0f, 20.0f, 0.0f};
    CF_Element::Reset();
}

std::ostream& CF_AbstractRectangular::WriteProperties(std::ostream& os, int indent) {
    CF_Element::WriteProperties(os, indent);
    CF_Vector("Groesse", GetSize()).Print(os, indent + 1);
    return os;
}

TokenPtr CF_AbstractRectangular::Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end,
                                         IContext* context) {
    if (*pos < *end && IsKeyword(TokenTable::TypeOf(**pos), s_groesse)) {
        CF_Vector value;
        const TokenPtr next = value.ExtractStatement(tokens, pos, end, context);
        // Passing through SetSize drops the parsed depth.
        SetSize(value.value);
        return next;
    }
    return CF_Element::Extract(tokens, pos, end, context);
}

CF_NamedObject& CF_AbstractRectangular::AssignFrom(const CF_NamedObject& other) {
    CF_Element::AssignFrom(other);
    // Only another rectangular element passes its size.
    if (auto* same = dynamic_cast<const CF_AbstractRectangular*>(&other); same && same != this)
        m_size = same->m_size;
    return *this;
}

TokenPtr CF_AbstractRectangular::ExtractAnimProps(float duration, const TokenSequence& tokens, TokenPtr* pos,
                                                  TokenPtr* end, IAnimator** animator, bool delta,
                                                  IContext* context) {
    // Size is animated only when an animator slot is given; otherwise the element's animations are
    // tried.
    if (*pos < *end && animator && IsKeyword(TokenTable::TypeOf(**pos), s_groesse))
        return ExtractTripleAnimation(m_size, duration, tokens, pos, end, animator, delta, context, true);
    return CF_Element::ExtractAnimProps(duration, tokens, pos, end, animator, delta, context);
}

ElementBox CF_AbstractRectangular::GetBounds() const {
    return {m_position, m_size};
}

void CF_AbstractRectangular::SetSize(const tCTriple<float>& size) {
    m_size = {size.x, size.y, 0.0f};
}

} // namespace NVQ
