/*
 * Declares the identifier property: its text is held in the public value and written back unquoted
 * by WriteValue.
 */
#pragma once
// A name property: "name( Identifier );". Nothing between the brackets reads as the empty name.
#include "QUIMCommon/NVQ/CF_Property.h"

namespace NVQ {

class CF_Identifier : public CF_Property {
    NVQ_OBJECT_CLASS(CF_Identifier)

public:
    CF_Identifier() = default;
    CF_Identifier(const CF_Identifier&) = default;
    // Sets the value through the member initializer and the property name through SetName.
    CF_Identifier(const std::string& name, const std::string& value);
    CF_Identifier& operator=(const CF_Identifier&) = default;

    void Reset() override;
    CF_NamedObject& AssignFrom(const CF_NamedObject& other) override;
    void RegisterKeywords() override;
    TokenPtr ExtractValue(const TokenSequence& tokens, TokenPtr p, TokenPtr end, IContext* context) override;
    int GetValueKind() const override { return 1; }

    static uint16_t ClassToken() { return s_classToken; }

    std::string value;

protected:
    // The value is written without quotes, so it reads back only if the text is itself a valid
    // identifier.
    void WriteValue(std::ostream& os) override { os << value; }

private:
    static uint16_t s_classToken;
};

} // namespace NVQ
