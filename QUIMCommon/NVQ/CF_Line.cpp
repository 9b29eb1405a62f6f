/*
 * Stores a line as the element's position plus an end position whose z is kept at 0. It parses and
 * prints EndPosition and animates it through the triple animation helper. Bounds are derived from
 * the two ends, and both ends move together so the line keeps its direction and length.
 */
#include "QUIMCommon/NVQ/CF_Line.h"

#include "QUIMCommon/NVQ/CF_Vector.h"
#include "QUIMCommon/NVQ/ElementKeywords.h"
#include "QUIMCommon/NVQ/TokenTable.h"

namespace NVQ {

uint16_t CF_Line::s_classToken = 0;
uint16_t CF_Line::s_endPosition = 0;

void CF_Line::RegisterKeywords() {
    if (s_classToken != 0) return;
    s_classToken = GetClassToken();
    RegisterKeyword(s_endPosition, "EndPosition", 0, 0, 255);
}

void CF_Line::Reset() {
    CF_Element::Reset();
    // The position is read after the element's reset, so the end is placed relative to the reset
    // position: a position of 10, 5, 0 gives an end of 30, 25, 0.
    const tCTriple<float> position = GetPosition();
    m_endPosition = {position.x + 20.0f, position.y + 20.0f, position.z};
}

std::ostream& CF_Line::WriteProperties(std::ostream& os, int indent) {
    CF_Element::WriteProperties(os, indent);
    CF_Vector("EndPosition", GetEndPosition()).Print(os, indent + 1);
    return os;
}

TokenPtr CF_Line::Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context) {
    if (*pos < *end && IsKeyword(TokenTable::TypeOf(**pos), s_endPosition)) {
        CF_Vector value;
        const TokenPtr next = value.ExtractStatement(tokens, pos, end, context);
        SetEndPosition(value.value);
        return next;
    }
    return CF_Element::Extract(tokens, pos, end, context);
}

CF_NamedObject& CF_Line::AssignFrom(const CF_NamedObject& other) {
    CF_Element::AssignFrom(other);
    if (auto* line = dynamic_cast<const CF_Line*>(&other); line && line != this)
        m_endPosition = line->m_endPosition;
    return *this;
}

TokenPtr CF_Line::ExtractAnimProps(float duration, const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end,
                                   IAnimator** animator, bool delta, IContext* context) {
    // EndPosition is handled here only when an animator pointer was passed; otherwise it falls to
    // the element's animation parser.
    if (*pos < *end && animator && IsKeyword(TokenTable::TypeOf(**pos), s_endPosition))
        return ExtractTripleAnimation(m_endPosition, duration, tokens, pos, end, animator, delta, context,
                                      true);
    return CF_Element::ExtractAnimProps(duration, tokens, pos, end, animator, delta, context);
}

ElementBox CF_Line::GetBounds() const {
    // The extent is negative on an axis where the end lies before the position: position 50, 50
    // and end 30, 60 give an extent of -20, 10.
    return {m_position, m_endPosition - m_position};
}

void CF_Line::MoveTo(const tCTriple<float>& point) {
    // The offset is captured before moving, so the end can be rebuilt from the new point: position
    // 10, 10 and end 30, 30 moved to 0, 0 give an end of 20, 20.
    const tCTriple<float> vector = GetEndPosition() - GetPosition();
    SetPosition(point);
    SetEndPosition(point + vector);
}

void CF_Line::MoveBy(const tCTriple<float>& delta) {
    const tCTriple<float> endPosition = GetEndPosition();
    SetPosition(GetPosition() + delta);
    SetEndPosition(endPosition + delta);
}

void CF_Line::SetEndPosition(const tCTriple<float>& end) {
    m_endPosition = {end.x, end.y, 0.0f};
}

} // namespace NVQ
