#pragma once
// A real number property: "name( -0.25 );", an optional sign and an integer or float token.
#include "QUIMCommon/NVQ/CF_Property.h"

namespace NVQ {

class CF_float : public CF_Property {
    NVQ_OBJECT_CLASS(CF_float)

public:
    CF_float() = default;
    CF_float(const CF_float&) = default;
    CF_float& operator=(const CF_float&) = default;

    void Reset() override;
    CF_NamedObject& AssignFrom(const CF_NamedObject& other) override;
    void RegisterKeywords() override;
    TokenPtr ExtractValue(const TokenSequence& tokens, TokenPtr p, TokenPtr end, IContext* context) override;
    int GetValueKind() const override { return 1; }

    float value = 0.0f;

protected:
    // The stream's default float output (six significant digits).
    void WriteValue(std::ostream& os) override { os << value; }

private:
    static uint16_t s_classToken;
};

} // namespace NVQ
