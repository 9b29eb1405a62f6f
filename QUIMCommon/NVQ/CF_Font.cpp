/*
 * Keeps a font resource's letter scaling next to a renderer font pointer. The scaling is read from
 * and written to the project text under its own keyword, while the font itself is only dropped
 * here. An assignment that changes the scaling marks a reset as pending, so the next Load discards
 * the old font. Unload hands the font back to the player and clears the load state.
 */
#include "QUIMCommon/NVQ/CF_Font.h"

#include "QUIMCommon/NVQ/CF_Vector.h"
#include "QUIMCommon/NVQ/ElementKeywords.h"
#include "QUIMCommon/NVQ/TokenTable.h"
#include "player/QUIMPlayer.h"

namespace NVQ {

uint16_t CF_Font::s_classToken = 0;
uint16_t CF_Font::s_letterScaling = 0;

CF_Font::CF_Font(const CF_Font& other) : CF_Ressource(other), m_letterScaling(other.m_letterScaling) {}

void CF_Font::RegisterKeywords() {
    if (s_classToken != 0) return;
    s_classToken = GetClassToken();
    RegisterKeyword(s_letterScaling, "BuchstabenSkalierung", 0, 0, 255);
}

void CF_Font::Reset() {
    m_font = nullptr;
    // Full-size letters, as a new font has: a scaling of 0, 0, 0 would draw every letter at no size. That
    // value is also never written back (only a non-zero component is), so a font set to 0, 0, 0 reads back
    // with 100, 100, 100.
    m_letterScaling = {100.0f, 100.0f, 100.0f};
    CF_Ressource::Reset();
}

std::ostream& CF_Font::WriteProperties(std::ostream& os, int indent) {
    CF_Ressource::WriteProperties(os, indent);
    if (!(m_letterScaling == tCTriple<float>{}))
        CF_Vector("BuchstabenSkalierung", m_letterScaling).Print(os, indent + 1);
    return os;
}

TokenPtr CF_Font::Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context) {
    // The *pos < *end test guards the dereference, and any other keyword falls through to the
    // resource's parser.
    if (*pos < *end && IsKeyword(TokenTable::TypeOf(**pos), s_letterScaling)) {
        CF_Vector value;
        const TokenPtr next = value.ExtractStatement(tokens, pos, end, context);
        SetLetterScaling(value.value);
        return next;
    }
    return CF_Ressource::Extract(tokens, pos, end, context);
}

CF_NamedObject& CF_Font::AssignFrom(const CF_NamedObject& other) {
    CF_Ressource::AssignFrom(other);
    auto* font = dynamic_cast<const CF_Font*>(&other);
    if (!font || font == this) return *this;
    // An unchanged scaling leaves reset-pending as it was, so assigning an equal font does not
    // drop the current font on the next Load.
    if (!(m_letterScaling == font->m_letterScaling)) {
        m_letterScaling = font->m_letterScaling;
        SetResetPending(true);
    }
    return *this;
}

void CF_Font::SetLetterScaling(const tCTriple<float>& scaling) {
    // The address check skips copying when the argument is m_letterScaling itself.
    if (&scaling != &m_letterScaling) m_letterScaling = scaling;
}

bool CF_Font::Load() {
    if (IsResetPending()) {
        m_font = nullptr;
        ClearLoadState();
    }
    return true;
}

bool CF_Font::Unload() {
    if (!m_font) return false;
    // The renderer owns the font, so it is removed through the player before the pointer is
    // forgotten.
    g_Player.RemoveFont(m_font);
    m_font = nullptr;
    SetLoaded(false);
    SetResetPending(true);
    SetLoadAttempts(0);
    return true;
}

} // namespace NVQ
