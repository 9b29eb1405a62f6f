/*
 * Parses three comma-separated components into value's x, y and z. Each is an optionally signed
 * integer or float, or, when a context is given, a cell address whose cell is read through
 * ReadContextCell. ExtractValue drives the loop, and ExtractComponent reads one component and
 * moves p past what it consumed. The first failure returns the position reached.
 */
#include "QUIMCommon/NVQ/CF_Vector.h"

#include "QUIMCommon/NVQ/CellRefTokens.h"
#include "QUIMCommon/NVQ/ContextCellReader.h"
#include "QUIMCommon/NVQ/TokenTable.h"

namespace NVQ {

uint16_t CF_Vector::s_classToken = 0;

CF_Vector::CF_Vector(const std::string& name, const Value& value) : value(value) {
    SetName(name);
}

void CF_Vector::Reset() {
    CF_Property::Reset();
    value = Value();
}

CF_NamedObject& CF_Vector::AssignFrom(const CF_NamedObject& other) {
    CF_Property::AssignFrom(other);
    if (auto* same = dynamic_cast<const CF_Vector*>(&other); same && same != this) value = same->value;
    return *this;
}

void CF_Vector::RegisterKeywords() {
    if (s_classToken == 0) s_classToken = GetClassToken();
}

bool CF_Vector::ExtractComponent(const TokenSequence& tokens, TokenPtr& p, TokenPtr& end, IContext* context,
                                 float& out) {
    if (p == end) return false;
    // Inside a script a component may be a cell address; its cell is read through the context.
    if (context) {
        CellAddress address;
        // The address is tried before the number, so an operand like 3:1:2 reads that cell instead
        // of the integer 3.
        if (ParseCellRefTokens(address, &p, end)) {
            out = ReadContextCell(context, address);
            return true;
        }
    }
    const int32_t sign = ReadSign(p, end);
    if (p == end) return false;
    const uint16_t type = TokenTable::TypeOf(*p);
    if (type == TT_INTEGER) {
        // The integer times the sign is converted to float, e.g. '-' then 480 gives -480.0f.
        out = static_cast<float>(TokenTable::Lookup(*p).GetLong() * sign);
    } else if (type == TT_FLOAT) {
        out = static_cast<float>(TokenTable::Lookup(*p).GetDouble() * sign);
    } else {
        ReportScriptError("NUMBER", tokens, &p, &end, "CF_Vector::ExtractValue/extract_component");
        return false;
    }
    ++p;
    return true;
}

TokenPtr CF_Vector::ExtractValue(const TokenSequence& tokens, TokenPtr p, TokenPtr end, IContext* context) {
    value = Value();
    if (p == end) return p;
    float* const components[3] = {&value.x, &value.y, &value.z};
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (p == end) return p;
            if (TokenTable::TypeOf(*p) != TT_COMMA) {
                ReportScriptError(",", tokens, &p, &end, "CF_Vector::ExtractValue");
                return p;
            }
            ++p;
        }
        // ExtractComponent has already reported any wrong token, so the loop only stops at the
        // position it reached.
        if (!ExtractComponent(tokens, p, end, context, *components[i])) return p;
    }
    return p;
}

void CF_Vector::WriteValue(std::ostream& os) {
    os << value.x << ", " << value.y << ", " << value.z;
}

} // namespace NVQ
