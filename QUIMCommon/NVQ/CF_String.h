#pragma once
// A text property: "name( \"text\" );". The text is written with its tab, line feed, carriage return,
// double quote and backslash escaped, which the tokenizer undoes on reading.
#include "QUIMCommon/NVQ/CF_Property.h"

namespace NVQ {

class CF_String : public CF_Property {
    NVQ_OBJECT_CLASS(CF_String)

public:
    CF_String() = default;
    CF_String(const CF_String&) = default;
    CF_String(const std::string& name, const std::string& value);
    CF_String& operator=(const CF_String&) = default;

    void Reset() override;
    CF_NamedObject& AssignFrom(const CF_NamedObject& other) override;
    void RegisterKeywords() override;
    TokenPtr ExtractValue(const TokenSequence& tokens, TokenPtr p, TokenPtr end, IContext* context) override;
    int GetValueKind() const override { return 1; }

    // The text with \t, \n, \r, " and \ replaced by a backslash and t, n, r, " and \.
    static std::string EscapeString(const std::string& text);
    // A double quote, the escaped text, a double quote.
    static void WriteQuoted(std::ostream& os, const std::string& text);

    std::string value;

protected:
    void WriteValue(std::ostream& os) override;

private:
    static uint16_t s_classToken;
};

} // namespace NVQ
