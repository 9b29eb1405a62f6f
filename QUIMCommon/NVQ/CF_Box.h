#pragma once
// A rectangle drawn filled or as an outline; the base of dialogs and sliders.
#include "QUIMCommon/NVQ/CF_AbstractRectangular.h"

namespace NVQ {

class CF_Box : public CF_AbstractRectangular {
    NVQ_OBJECT_CLASS(CF_Box)

public:
    CF_Box() = default;
    CF_Box(const CF_Box&) = default;
    CF_Box& operator=(const CF_Box&) = default;

    // Filled (a new box is not, a reset one is), then the rectangle's reset.
    void Reset() override;
    // The rectangle's properties, then "Filled" when filled (or always, see AlwaysWritesFilled).
    std::ostream& WriteProperties(std::ostream& os, int indent) override;
    TokenPtr Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context) override;
    void RegisterKeywords() override;
    // The rectangle's members, and the filled flag of another box.
    CF_NamedObject& AssignFrom(const CF_NamedObject& other) override;

    virtual void SetFilled(bool filled) { m_filled = filled; }
    virtual bool IsFilled() const { return m_filled != 0; }

    static uint16_t ClassToken() { return s_classToken; }

protected:
    // True for a class whose new objects are filled: its "Filled( false )" must be written to survive.
    virtual bool AlwaysWritesFilled() const { return false; }

private:
    uint8_t m_filled = 0;

    static uint16_t s_classToken;
    static uint16_t s_filled;
};

} // namespace NVQ
