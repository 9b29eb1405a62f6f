#pragma once
// Compound object ids: a decimal number, "::" and an identifier (12::MainMenu). The tokenizer joins the
// four tokens into one identifier, so a compound id is an ordinary name everywhere; its number is the
// object's numeric id. Every id operation works on the name texts themselves.
#include <cstdint>
#include <string>

namespace NVQ {

class CCompoundID {
public:
    virtual ~CCompoundID() = default;

    // The numeric id of a name: its leading decimal number as atol reads it (leading blanks and a sign
    // accepted), 0 when the name does not start with one. Saturates to the int32_t range.
    static int32_t NumericId(const std::string& name);
};

} // namespace NVQ
