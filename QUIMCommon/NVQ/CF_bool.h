#pragma once
// A truth value property: "name( true );", "false", or a signed integer (non-zero is true).
#include "QUIMCommon/NVQ/CF_Property.h"

namespace NVQ {

class CF_bool : public CF_Property {
    NVQ_OBJECT_CLASS(CF_bool)

public:
    CF_bool() = default;
    CF_bool(const CF_bool&) = default;
    CF_bool(const std::string& name, const bool& value);
    CF_bool& operator=(const CF_bool&) = default;

    void Reset() override;
    CF_NamedObject& AssignFrom(const CF_NamedObject& other) override;
    // The class token "bool" and the keywords "true" and "false".
    void RegisterKeywords() override;
    TokenPtr ExtractValue(const TokenSequence& tokens, TokenPtr p, TokenPtr end, IContext* context) override;
    int GetValueKind() const override { return 2; }

    bool value = false;

protected:
    void WriteValue(std::ostream& os) override { os << (value ? "true" : "false"); }

private:
    static uint16_t s_classToken;
    static uint16_t s_true;
    static uint16_t s_false;
};

} // namespace NVQ
