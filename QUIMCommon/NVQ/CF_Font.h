#pragma once
// A font resource: a font image file that the renderer turns into a glyph texture on demand, drawn with a
// letter scaling in percent.
#include "QUIMCommon/NVQ/CF_Ressource.h"
#include "QUIMCommon/NVQ/tCTriple.h"

class CDX8Font;

namespace NVQ {

class CF_Font : public CF_Ressource {
    NVQ_OBJECT_CLASS(CF_Font)

public:
    CF_Font() = default;
    // The resource's copy and the letter scaling; no font.
    CF_Font(const CF_Font& other);

    // Forgets the font, letter scaling 100, 100, 100, then the resource's reset.
    void Reset() override;
    // The resource's properties, then "BuchstabenSkalierung" when a component is not 0.
    std::ostream& WriteProperties(std::ostream& os, int indent) override;
    TokenPtr Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context) override;
    void RegisterKeywords() override;
    // The resource's assignment, and from another font the letter scaling; a changed one sets
    // reset-pending. The font stays this one's.
    CF_NamedObject& AssignFrom(const CF_NamedObject& other) override;

    // Fonts are built on demand when text is drawn: a pending reset drops the font; true.
    bool Load() override;
    // No font: false. Otherwise drops it, clears loaded and the attempts and sets reset-pending: true.
    bool Unload() override;

    tCTriple<float> GetLetterScaling() const { return m_letterScaling; }
    void SetLetterScaling(const tCTriple<float>& scaling);
    CDX8Font* GetFont() const { return m_font; }
    void SetFont(CDX8Font* font) { m_font = font; }

    static uint16_t ClassToken() { return s_classToken; }
    // The keyword "BuchstabenSkalierung", which texts use as well.
    static uint16_t LetterScalingKeyword() { return s_letterScaling; }

private:
    tCTriple<float> m_letterScaling{100.0f, 100.0f, 100.0f};
    CDX8Font* m_font = nullptr; // owned by the renderer

    static uint16_t s_classToken;
    static uint16_t s_letterScaling;
};

} // namespace NVQ
