/*
 * A box with a filled flag. The flag is read from "Filled", written only when set (unless the
 * class always writes it), and copied from other boxes.
 */
#include "QUIMCommon/NVQ/CF_Box.h"

#include "QUIMCommon/NVQ/CF_bool.h"
#include "QUIMCommon/NVQ/ElementKeywords.h"
#include "QUIMCommon/NVQ/TokenTable.h"

namespace NVQ {

uint16_t CF_Box::s_classToken = 0;
uint16_t CF_Box::s_filled = 0;

void CF_Box::RegisterKeywords() {
    if (s_classToken != 0) return;
    s_classToken = GetClassToken();
    RegisterKeyword(s_filled, "Filled", 0, 0, 255);
}

void CF_Box::Reset() {
    // A reset box is filled, while a newly built one is not, because the member defaults to 0.
    m_filled = 1;
    CF_AbstractRectangular::Reset();
}

std::ostream& CF_Box::WriteProperties(std::ostream& os, int indent) {
    CF_AbstractRectangular::WriteProperties(os, indent);
    // For a plain box, leaving out "Filled" when unfilled works because a new box starts unfilled.
    if (IsFilled() || AlwaysWritesFilled()) CF_bool("Filled", IsFilled()).Print(os, indent + 1);
    return os;
}

TokenPtr CF_Box::Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context) {
    if (*pos < *end && IsKeyword(TokenTable::TypeOf(**pos), s_filled)) {
        CF_bool value;
        const TokenPtr next = value.ExtractStatement(tokens, pos, end, context);
        SetFilled(value.value);
        return next;
    }
    return CF_AbstractRectangular::Extract(tokens, pos, end, context);
}

CF_NamedObject& CF_Box::AssignFrom(const CF_NamedObject& other) {
    CF_AbstractRectangular::AssignFrom(other);
    // Only another box passes its flag, and self-assignment skips the copy.
    if (auto* box = dynamic_cast<const CF_Box*>(&other); box && box != this) m_filled = box->m_filled;
    return *this;
}

} // namespace NVQ
