#pragma once
// The base of every drawable front-end element: position, colour, alpha, visibility, tab stop, a colour
// gradient and a drop shadow. It parses and writes these properties, moves together with the elements below
// it in the project's dialog/element hierarchy, and turns its "Animiere" and "AnimiereDelta" clauses into
// animators that the scheduler (the project's parent) runs.
#include "QUIMCommon/NVQ/CF_ScriptOwner.h"
#include "QUIMCommon/NVQ/IAnimator.h"
#include "QUIMCommon/NVQ/tCTriple.h"

#include <cstdint>
#include <vector>

namespace NVQ {

class CF_Processor;

// An axis-aligned box: an origin and an extent (which may be negative, as for a line pointing left).
struct ElementBox {
    tCTriple<float> origin;
    tCTriple<float> extent;
};

class CF_Element : public CF_ScriptOwner {
    NVQ_OBJECT_CLASS(CF_Element)

public:
    // Walks of the hierarchy (moves, descendants) stop this many levels below the element.
    static constexpr int kMaxHierarchyDepth = 64;

    CF_Element() = default;
    CF_Element(const CF_Element&) = default;
    CF_Element& operator=(const CF_Element&) = default;

    // Every member back to its default (the second colour to the colour's), then the script owner's reset.
    void Reset() override;
    // The script owner's part, then the members that differ from their defaults ("Farbe" always).
    std::ostream& WriteProperties(std::ostream& os, int indent) override;
    TokenPtr Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context) override;
    void RegisterKeywords() override;
    bool IsElement() const override { return true; }
    // The script-owner part, and from another element every member.
    CF_NamedObject& AssignFrom(const CF_NamedObject& other) override;

    virtual bool HasSize() const { return false; }
    virtual bool IsBitmapped() const { return false; }
    // Stores (x, y, 0) and moves every element below this one in the project's hierarchy by the same
    // displacement. Setting the current position changes nothing.
    virtual void SetPosition(const tCTriple<float>& position);
    virtual tCTriple<float> GetPosition() const { return m_position; }
    virtual void SetColour(const tCTriple<float>& colour);
    virtual tCTriple<float> GetColour() const { return m_colour; }
    virtual void SetAlpha(int32_t alpha) { m_alpha = alpha; }
    virtual int32_t GetAlpha() const { return m_alpha; }
    virtual void SetVisible(bool visible) { m_visible = visible; }
    virtual bool IsVisible() const { return m_visible != 0; }
    virtual void SetTabstop(bool tabstop) { m_tabstop = tabstop; }
    virtual bool GetTabstop() const { return m_tabstop != 0; }
    // Reads "keyword, value" of an animation clause at *pos and makes the animator of that member in
    // *animator (ending at the value, or at member + value when delta is set). The position keywords also
    // give every descendant its own animator, registered with the scheduler at once. Returns the position
    // after the value; the range end after an error (an unknown keyword hands out no animator).
    virtual TokenPtr ExtractAnimProps(float duration, const TokenSequence& tokens, TokenPtr* pos,
                                      TokenPtr* end, IAnimator** animator, bool delta, IContext* context);
    // Appends every element below this one in the hierarchy, depth first, parents before their children.
    virtual void CollectDescendants(std::vector<CF_Element*>& out);
    // Origin = position; extent 0 for an element without size.
    virtual ElementBox GetBounds() const;
    // Whether the point lies in the bounds (negative extents turned round), both ends included.
    virtual bool ContainsPoint(const tCTriple<float>& point) const;
    // Whether both corners of the (normalised) bounds lie in the box, both ends included.
    virtual bool LiesWithin(const ElementBox& box) const;
    virtual void MoveTo(const tCTriple<float>& point);
    virtual void MoveBy(const tCTriple<float>& delta);

    bool GetGradient() const { return m_gradient != 0; }
    bool GetShadow() const { return m_shadow != 0; }
    int32_t GetGradientDirection() const { return m_gradientDirection; }
    int32_t GetShadowAlpha() const { return m_shadowAlpha; }
    tCTriple<float> GetSecondColour() const { return m_secondColour; }
    tCTriple<float> GetShadowOffset() const { return m_shadowOffset; }
    tCTriple<float> GetShadowColour() const { return m_shadowColour; }
    void SetGradient(bool on) { m_gradient = on; }
    void SetShadow(bool on) { m_shadow = on; }
    void SetGradientDirection(int32_t degrees) { m_gradientDirection = degrees; }
    void SetShadowAlpha(int32_t alpha) { m_shadowAlpha = alpha; }
    void SetSecondColour(const tCTriple<float>& colour);
    void SetShadowOffset(const tCTriple<float>& offset);
    void SetShadowColour(const tCTriple<float>& colour);

    static uint16_t ClassToken() { return s_classToken; }

protected:
    // The project when it is the element's parent, and the scheduler when it is the project's parent.
    CF_Project* ParentProject() const;
    CF_Processor* ParentProcessor() const;
    // Reads a triple value after "keyword ," and makes a linear animator on the member (duration 0 or less
    // runs 1 s). Descendants are not animated. Returns the position after the value, the end on failure.
    TokenPtr ExtractTripleAnimation(tCTriple<float>& member, float duration, const TokenSequence& tokens,
                                    TokenPtr* pos, TokenPtr* end, IAnimator** animator, bool delta,
                                    IContext* context, bool flattenZ);

    tCTriple<float> m_position{0.0f, 0.0f, 0.0f};

private:
    // The property statements of Extract, the clauses and the position animation.
    TokenPtr ExtractProperty(uint16_t type, const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end,
                             IContext* context, bool* handled);
    TokenPtr ExtractAnimationClause(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end,
                                    IContext* context, bool delta);
    TokenPtr ExtractPositionAnimation(uint16_t keyword, float duration, const TokenSequence& tokens,
                                      TokenPtr* pos, TokenPtr* end, IAnimator** animator, bool delta,
                                      IContext* context);
    void CollectBelow(const std::string& name, int depth, std::vector<CF_Element*>& out);

    tCTriple<float> m_colour{255.0f, 255.0f, 255.0f};
    int32_t m_alpha = 255;
    uint8_t m_visible = 1;
    uint8_t m_tabstop = 0;
    tCTriple<float> m_secondColour{255.0f, 255.0f, 255.0f};
    uint8_t m_gradient = 0;
    int32_t m_gradientDirection = 270;
    uint8_t m_shadow = 0;
    tCTriple<float> m_shadowOffset{5.0f, 5.0f, 0.0f};
    int32_t m_shadowAlpha = 128;
    tCTriple<float> m_shadowColour{0.0f, 0.0f, 0.0f};

    static uint16_t s_classToken;
};

} // namespace NVQ
