/*
 * Adds a cell binding to the rectangular element. The binding is read from a "UID" statement,
 * written only when set, and copied from other bitmapped elements.
 */
#include "QUIMCommon/NVQ/CF_AbstractBitmapped.h"

#include "QUIMCommon/NVQ/CF_UID.h"
#include "QUIMCommon/NVQ/ElementKeywords.h"
#include "QUIMCommon/NVQ/TokenTable.h"

namespace NVQ {

// 0 means the class is not registered yet.
uint16_t CF_AbstractBitmapped::s_classToken = 0;

void CF_AbstractBitmapped::RegisterKeywords() {
    if (s_classToken == 0) s_classToken = GetClassToken();
}

void CF_AbstractBitmapped::Reset() {
    CF_AbstractRectangular::Reset();
    m_binding = CellAddress();
}

std::ostream& CF_AbstractBitmapped::WriteProperties(std::ostream& os, int indent) {
    CF_AbstractRectangular::WriteProperties(os, indent);
    // The default address counts as unbound and is left out.
    if (m_binding != CellAddress()) CF_UID("UID", m_binding).Print(os, indent + 1);
    return os;
}

TokenPtr CF_AbstractBitmapped::Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end,
                                       IContext* context) {
    // The token is matched against CF_UID's own class token; this class registers no keyword for
    // it.
    if (*pos < *end && IsKeyword(TokenTable::TypeOf(**pos), CF_UID::ClassToken())) {
        CF_UID value;
        const TokenPtr next = value.ExtractStatement(tokens, pos, end, context);
        m_binding = value.value;
        return next;
    }
    return CF_AbstractRectangular::Extract(tokens, pos, end, context);
}

CF_NamedObject& CF_AbstractBitmapped::AssignFrom(const CF_NamedObject& other) {
    CF_AbstractRectangular::AssignFrom(other);
    // Only a bitmapped source passes its binding, and self-assignment skips the copy.
    if (auto* same = dynamic_cast<const CF_AbstractBitmapped*>(&other); same && same != this)
        m_binding = same->m_binding;
    return *this;
}

} // namespace NVQ
