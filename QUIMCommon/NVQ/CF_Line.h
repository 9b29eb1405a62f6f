#pragma once
// A line from the element's position to an end position. Moving the line moves both ends.
#include "QUIMCommon/NVQ/CF_Element.h"

namespace NVQ {

class CF_Line : public CF_Element {
    NVQ_OBJECT_CLASS(CF_Line)

public:
    CF_Line() = default;
    CF_Line(const CF_Line&) = default;
    CF_Line& operator=(const CF_Line&) = default;

    // The element's reset, then the end position 20, 20 from the position.
    void Reset() override;
    // The element's properties, then "EndPosition" always.
    std::ostream& WriteProperties(std::ostream& os, int indent) override;
    TokenPtr Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context) override;
    void RegisterKeywords() override;
    // The element's members, and the end position of another line.
    CF_NamedObject& AssignFrom(const CF_NamedObject& other) override;
    // "EndPosition" (end at the value, z 0), else the element's.
    TokenPtr ExtractAnimProps(float duration, const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end,
                              IAnimator** animator, bool delta, IContext* context) override;
    // Origin = position, extent = end position - position.
    ElementBox GetBounds() const override;
    // Both move the whole line, keeping end position - position.
    void MoveTo(const tCTriple<float>& point) override;
    void MoveBy(const tCTriple<float>& delta) override;

    // z is forced to 0.
    virtual void SetEndPosition(const tCTriple<float>& end);
    virtual tCTriple<float> GetEndPosition() const { return m_endPosition; }

    static uint16_t ClassToken() { return s_classToken; }

private:
    tCTriple<float> m_endPosition{20.0f, 20.0f, 0.0f};

    static uint16_t s_classToken;
    static uint16_t s_endPosition;
};

} // namespace NVQ
