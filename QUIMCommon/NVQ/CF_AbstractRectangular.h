#pragma once
// An element with a size (width, height, depth): the base of every rectangular element.
#include "QUIMCommon/NVQ/CF_Element.h"

namespace NVQ {

class CF_AbstractRectangular : public CF_Element {
    NVQ_OBJECT_CLASS(CF_AbstractRectangular)

public:
    CF_AbstractRectangular() = default;
    CF_AbstractRectangular(const CF_AbstractRectangular&) = default;
    CF_AbstractRectangular& operator=(const CF_AbstractRectangular&) = default;

    // Size 20, 20, 0, then the element's reset.
    void Reset() override;
    // The element's properties, then "Groesse" always.
    std::ostream& WriteProperties(std::ostream& os, int indent) override;
    TokenPtr Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context) override;
    void RegisterKeywords() override;
    // The element's members, and the size of another rectangular element.
    CF_NamedObject& AssignFrom(const CF_NamedObject& other) override;
    bool HasSize() const override { return true; }
    // "Groesse" (end at the value, z 0), else the element's.
    TokenPtr ExtractAnimProps(float duration, const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end,
                              IAnimator** animator, bool delta, IContext* context) override;
    // Origin = position, extent = size.
    ElementBox GetBounds() const override;

    // z is forced to 0.
    virtual void SetSize(const tCTriple<float>& size);
    virtual tCTriple<float> GetSize() const { return m_size; }

    static uint16_t ClassToken() { return s_classToken; }

private:
    tCTriple<float> m_size{20.0f, 20.0f, 0.0f};

    static uint16_t s_classToken;
    static uint16_t s_groesse;
};

} // namespace NVQ
