/*
 * Text element that registers its property keywords once and reads them from a token stream in
 * Extract. WriteProperties writes them back, leaving out values equal to the defaults set in
 * Reset. Any keyword not handled here is passed to CF_AbstractBitmapped, so base and text
 * properties can come in any order. AssignFrom copies members between elements, ExtractAnimProps
 * lets both scaling triples be animated, and RenameReferences makes the font name follow a renamed
 * font resource.
 */
#include "QUIMCommon/NVQ/CF_Text.h"

#include "QUIMCommon/NVQ/CF_Font.h"
#include "QUIMCommon/NVQ/CF_Identifier.h"
#include "QUIMCommon/NVQ/CF_Int.h"
#include "QUIMCommon/NVQ/CF_String.h"
#include "QUIMCommon/NVQ/CF_Vector.h"
#include "QUIMCommon/NVQ/CF_bool.h"
#include "QUIMCommon/NVQ/ElementKeywords.h"
#include "QUIMCommon/NVQ/TokenTable.h"

namespace NVQ {

// Each keyword token stays 0 until RegisterKeywords runs; a nonzero s_classToken marks that
// registration is done.
uint16_t CF_Text::s_classToken = 0;
uint16_t CF_Text::s_string = 0;
uint16_t CF_Text::s_hAlign = 0;
uint16_t CF_Text::s_vAlign = 0;
uint16_t CF_Text::s_wordWrap = 0;
uint16_t CF_Text::s_distanzSkalierung = 0;
uint16_t CF_Text::s_skalieren = 0;

namespace {
// The default of both scaling triples. Reset restores it, and WriteProperties writes a triple only
// when it differs from this.
const tCTriple<float> kFullScale{100.0f, 100.0f, 100.0f};
} // namespace

void CF_Text::RegisterKeywords() {
    // Registration runs only once, so the keyword token types are assigned a single time however
    // many elements call this.
    if (s_classToken != 0) return;
    s_classToken = GetClassToken();
    RegisterKeyword(s_string, "String", 0, 0, 255);
    RegisterKeyword(s_hAlign, "HAlign", 0, 0, 255);
    RegisterKeyword(s_vAlign, "VAlign", 0, 0, 255);
    RegisterKeyword(s_wordWrap, "WordWrap", 0, 0, 255);
    RegisterKeyword(s_distanzSkalierung, "DistanzSkalierung", 0, 0, 255);
    RegisterKeyword(s_skalieren, "Skalieren", 0, 0, 255);
}

void CF_Text::Reset() {
    m_font.clear();
    m_string.clear();
    CF_AbstractBitmapped::Reset();
    m_hAlign = 0;
    m_vAlign = 0;
    m_wordWrap = 0;
    m_scaling = 1;
    m_letterScaling = kFullScale;
    m_distanceScaling = kFullScale;
}

std::ostream& CF_Text::WriteProperties(std::ostream& os, int indent) {
    CF_AbstractBitmapped::WriteProperties(os, indent);
    const int level = indent + 1;
    // An empty string, a zero alignment, word wrap off and scaling on are left out, because Reset
    // already gives those values. Font is written even when it is empty.
    if (!GetString().empty()) CF_String("String", GetString()).Print(os, level);
    CF_Identifier("Font", GetFont()).Print(os, level);
    if (GetHAlign() != 0) CF_Int("HAlign", GetHAlign()).Print(os, level);
    if (GetVAlign() != 0) CF_Int("VAlign", GetVAlign()).Print(os, level);
    if (GetWordWrap()) CF_bool("WordWrap", true).Print(os, level);
    if (!GetScaling()) CF_bool("Skalieren", false).Print(os, level);
    // Only a changed triple is written. For example {100, 100, 50} is written, while {100, 100,
    // 100} is not.
    if (!(m_letterScaling == kFullScale)) CF_Vector("BuchstabenSkalierung", m_letterScaling).Print(os, level);
    if (!(m_distanceScaling == kFullScale))
        CF_Vector("DistanzSkalierung", m_distanceScaling).Print(os, level);
    return os;
}

TokenPtr CF_Text::Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context) {
    // When no token is left, the base class decides what to return.
    if (*pos >= *end) return CF_AbstractBitmapped::Extract(tokens, pos, end, context);
    const uint16_t type = TokenTable::TypeOf(**pos);
    // The font keyword is the font class's own token, and the identifier that follows it is stored
    // as the font name.
    if (IsKeyword(type, CF_Font::ClassToken())) {
        CF_Identifier value;
        const TokenPtr next = value.ExtractStatement(tokens, pos, end, context);
        SetFont(value.value);
        return next;
    }
    if (IsKeyword(type, s_string)) {
        CF_String value;
        const TokenPtr next = value.ExtractStatement(tokens, pos, end, context);
        SetString(value.value);
        return next;
    }
    // Both alignments read one integer statement; the type is tested again to pick which setter
    // gets the value.
    if (IsKeyword(type, s_hAlign) || IsKeyword(type, s_vAlign)) {
        CF_Int value;
        const TokenPtr next = value.ExtractStatement(tokens, pos, end, context);
        if (IsKeyword(type, s_hAlign))
            SetHAlign(value.value);
        else
            SetVAlign(value.value);
        return next;
    }
    if (IsKeyword(type, s_wordWrap) || IsKeyword(type, s_skalieren)) {
        CF_bool value;
        const TokenPtr next = value.ExtractStatement(tokens, pos, end, context);
        if (IsKeyword(type, s_wordWrap))
            SetWordWrap(value.value);
        else
            SetScaling(value.value);
        return next;
    }
    // A distance-scaling token sets the distance triple, and any other token that reaches this
    // branch sets the letter triple.
    if (IsKeyword(type, CF_Font::LetterScalingKeyword()) || IsKeyword(type, s_distanzSkalierung)) {
        CF_Vector value;
        const TokenPtr next = value.ExtractStatement(tokens, pos, end, context);
        if (IsKeyword(type, s_distanzSkalierung))
            SetDistanceScaling(value.value);
        else
            SetLetterScaling(value.value);
        return next;
    }
    // Unrecognised keywords fall through to the bitmapped base.
    return CF_AbstractBitmapped::Extract(tokens, pos, end, context);
}

CF_NamedObject& CF_Text::AssignFrom(const CF_NamedObject& other) {
    CF_AbstractBitmapped::AssignFrom(other);
    // The base part is copied for any object. The text members are copied only when the other
    // object is a CF_Text and is not this one.
    auto* text = dynamic_cast<const CF_Text*>(&other);
    if (!text || text == this) return *this;
    m_string = text->m_string;
    m_font = text->m_font;
    m_hAlign = text->m_hAlign;
    m_vAlign = text->m_vAlign;
    m_wordWrap = text->m_wordWrap;
    m_scaling = text->m_scaling;
    m_letterScaling = text->m_letterScaling;
    m_distanceScaling = text->m_distanceScaling;
    return *this;
}

TokenPtr CF_Text::ExtractAnimProps(float duration, const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end,
                                   IAnimator** animator, bool delta, IContext* context) {
    // With no animator, or at the end of the tokens, the base class handles the call.
    if (*pos < *end && animator) {
        const uint16_t type = TokenTable::TypeOf(**pos);
        if (IsKeyword(type, CF_Font::LetterScalingKeyword()))
            return ExtractTripleAnimation(m_letterScaling, duration, tokens, pos, end, animator, delta,
                                          context, false);
        if (IsKeyword(type, s_distanzSkalierung))
            return ExtractTripleAnimation(m_distanceScaling, duration, tokens, pos, end, animator, delta,
                                          context, false);
    }
    return CF_AbstractBitmapped::ExtractAnimProps(duration, tokens, pos, end, animator, delta, context);
}

bool CF_Text::RenameReferences(const std::string& oldName, const std::string& newName) {
    bool changed = false;
    // Only an exact match of the whole name is renamed.
    if (GetFont() == oldName) {
        SetFont(newName);
        changed = true;
    }
    // The base call comes first in the ||, so base references are always renamed. The result is
    // true if either part changed.
    return CF_AbstractBitmapped::RenameReferences(oldName, newName) || changed;
}

void CF_Text::SetLetterScaling(const tCTriple<float>& scaling) {
    // Assignment is skipped when the argument is this member itself.
    if (&scaling != &m_letterScaling) m_letterScaling = scaling;
}

void CF_Text::SetDistanceScaling(const tCTriple<float>& scaling) {
    if (&scaling != &m_distanceScaling) m_distanceScaling = scaling;
}

} // namespace NVQ
