/*
 * Declares the integer property: its number lives in the public value field and is printed back
 * with the stream's integer formatting.
 */
#pragma once
// An integer property: "name( -12 );", an optional sign and an integer token.
#include "QUIMCommon/NVQ/CF_Property.h"

#include <cstdint>

namespace NVQ {

class CF_Int : public CF_Property {
    NVQ_OBJECT_CLASS(CF_Int)

public:
    CF_Int() = default;
    CF_Int(const CF_Int&) = default;
    // Sets the value through the member initializer and the property name through SetName.
    CF_Int(const std::string& name, const int32_t& value);
    CF_Int& operator=(const CF_Int&) = default;

    void Reset() override;
    CF_NamedObject& AssignFrom(const CF_NamedObject& other) override;
    void RegisterKeywords() override;
    TokenPtr ExtractValue(const TokenSequence& tokens, TokenPtr p, TokenPtr end, IContext* context) override;
    int GetValueKind() const override { return 1; }

    int32_t value = 0;

protected:
    // A negative value prints its '-', which ExtractValue reads back as the sign.
    void WriteValue(std::ostream& os) override { os << value; }

private:
    static uint16_t s_classToken;
};

} // namespace NVQ
