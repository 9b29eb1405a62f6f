#pragma once
// The base of the property value classes. A property is a statement "name( value );": its name is the
// keyword under which it is written, its value lies in the derived class.
//
// Reading: the owner recognises the keyword, steps over it, lets a temporary of the value class parse the
// rest of the statement with Extract and copies the value from it. Writing: the owner builds a temporary
// with (keyword, value) and prints it with Print, which writes indent, name, "( ", the value, " );\n".
#include "QUIMCommon/NVQ/CF_NamedObject.h"

#include <ostream>
#include <string>

namespace NVQ {

class CF_Property : public CF_NamedObject {
    NVQ_OBJECT_CLASS(CF_Property)

public:
    CF_Property() = default;
    CF_Property(const CF_Property&) = default;
    CF_Property& operator=(const CF_Property&) = default;

    void Reset() override;
    // Indent, name, "( ".
    std::ostream& WriteHead(std::ostream& os, int indent) override;
    // The value text (WriteValue).
    std::ostream& WriteProperties(std::ostream& os, int indent) override;
    // " );\n".
    std::ostream& WriteTail(std::ostream& os, int indent) override;
    // Parses "(" value ")" ";" from *pos (the token after the keyword) and returns the position after the
    // statement; *pos is not moved. context goes on to ExtractValue.
    TokenPtr Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context) override;
    void RegisterKeywords() override;

    // Extract of the statement whose keyword stands at *pos: parses from the token after it.
    TokenPtr ExtractStatement(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context) {
        TokenPtr p = *pos < *end ? *pos + 1 : *end;
        return Extract(tokens, &p, end, context);
    }

    // ExtractStatement with a temporary property of class P, whose value is then stored in member.
    template <class P, class T>
    static TokenPtr ExtractInto(T& member, const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end,
                                IContext* context) {
        P property;
        const TokenPtr next = property.ExtractStatement(tokens, pos, end, context);
        member = static_cast<T>(property.value);
        return next;
    }

    // Expects "(" and steps over it.
    virtual TokenPtr ExtractPrefix(const TokenSequence& tokens, TokenPtr p, TokenPtr end);
    // Expects ")" and then ";" (a range that ends right after ")" is accepted without a report).
    virtual TokenPtr ExtractSuffix(const TokenSequence& tokens, TokenPtr p, TokenPtr end);
    // Parses the value and returns the position after it; the base reads nothing.
    virtual TokenPtr ExtractValue(const TokenSequence& tokens, TokenPtr p, TokenPtr end, IContext* context);
    // A fixed number per class: 0 no plain value, 1 a value, 2 a truth value.
    virtual int GetValueKind() const { return 0; }

    static uint16_t ClassToken() { return s_classToken; }

protected:
    // Writes the value text between "( " and " );"; nothing in the base.
    virtual void WriteValue(std::ostream&) {}

    // Steps over an optional "+" or "-" token and returns +1 or -1.
    static int32_t ReadSign(TokenPtr& p, TokenPtr end);

private:
    static uint16_t s_classToken;
};

} // namespace NVQ
