#pragma once
// An element that shows a text string in a font resource, aligned within its size, optionally wrapped, with
// a letter scaling and a line distance scaling in percent.
#include "QUIMCommon/NVQ/CF_AbstractBitmapped.h"

#include <string>

namespace NVQ {

class CF_Text : public CF_AbstractBitmapped {
    NVQ_OBJECT_CLASS(CF_Text)

public:
    CF_Text() = default;
    CF_Text(const CF_Text&) = default;
    CF_Text& operator=(const CF_Text&) = default;

    // No font or string, the bitmapped reset, alignments 0, no word wrap, scaling on, both scalings 100.
    void Reset() override;
    // The bitmapped properties, then "String" (not empty), "Font" (always), "HAlign", "VAlign" (not 0),
    // "WordWrap" (set), "Skalieren" (clear), "BuchstabenSkalierung", "DistanzSkalierung" (not 100, 100, 100).
    std::ostream& WriteProperties(std::ostream& os, int indent) override;
    TokenPtr Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context) override;
    void RegisterKeywords() override;
    // The bitmapped members, and every text member of another text.
    CF_NamedObject& AssignFrom(const CF_NamedObject& other) override;
    // "BuchstabenSkalierung" and "DistanzSkalierung", else the rectangle's.
    TokenPtr ExtractAnimProps(float duration, const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end,
                              IAnimator** animator, bool delta, IContext* context) override;
    // A renamed font resource: the font name follows. Then the script owner's renaming.
    bool RenameReferences(const std::string& oldName, const std::string& newName) override;

    virtual void SetFont(const std::string& name) { m_font = name; }
    virtual std::string GetFont() const { return m_font; }
    virtual void SetString(const std::string& text) { m_string = text; }
    virtual std::string GetString() const { return m_string; }
    virtual void SetHAlign(int32_t align) { m_hAlign = align; }
    virtual int32_t GetHAlign() const { return m_hAlign; }
    virtual void SetVAlign(int32_t align) { m_vAlign = align; }
    virtual int32_t GetVAlign() const { return m_vAlign; }
    virtual void SetWordWrap(bool on) { m_wordWrap = on; }
    virtual bool GetWordWrap() const { return m_wordWrap != 0; }
    virtual void SetScaling(bool on) { m_scaling = on; }
    virtual bool GetScaling() const { return m_scaling != 0; }

    tCTriple<float> GetLetterScaling() const { return m_letterScaling; }
    void SetLetterScaling(const tCTriple<float>& scaling);
    tCTriple<float> GetDistanceScaling() const { return m_distanceScaling; }
    void SetDistanceScaling(const tCTriple<float>& scaling);

    static uint16_t ClassToken() { return s_classToken; }

private:
    std::string m_string;
    std::string m_font;
    int32_t m_hAlign = 0;
    int32_t m_vAlign = 0;
    uint8_t m_wordWrap = 0;
    uint8_t m_scaling = 1;
    tCTriple<float> m_letterScaling{100.0f, 100.0f, 100.0f};
    tCTriple<float> m_distanceScaling{100.0f, 100.0f, 100.0f};

    static uint16_t s_classToken;
    static uint16_t s_string;
    static uint16_t s_hAlign;
    static uint16_t s_vAlign;
    static uint16_t s_wordWrap;
    static uint16_t s_distanzSkalierung;
    static uint16_t s_skalieren;
};

} // namespace NVQ
