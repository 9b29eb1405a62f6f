#pragma once
// A rectangular element that shows a resource and may be bound to a data-set cell ("UID"), whose value the
// renderer shows in place of its own.
#include "QUIMCommon/NVQ/CF_AbstractRectangular.h"
#include "QUIMCommon/NVQ/CellAddress.h"

namespace NVQ {

class CF_AbstractBitmapped : public CF_AbstractRectangular {
    NVQ_OBJECT_CLASS(CF_AbstractBitmapped)

public:
    CF_AbstractBitmapped() = default;
    CF_AbstractBitmapped(const CF_AbstractBitmapped&) = default;
    CF_AbstractBitmapped& operator=(const CF_AbstractBitmapped&) = default;

    // The rectangle's reset, then no binding.
    void Reset() override;
    // The rectangle's properties, then "UID" only when bound.
    std::ostream& WriteProperties(std::ostream& os, int indent) override;
    TokenPtr Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context) override;
    // The class token only ("UID" is the cell-address property's own token).
    void RegisterKeywords() override;
    // The rectangle's members, and the binding of another bitmapped element.
    CF_NamedObject& AssignFrom(const CF_NamedObject& other) override;
    bool IsBitmapped() const override { return true; }

    CellAddress GetBinding() const { return m_binding; }
    void SetBinding(const CellAddress& binding) { m_binding = binding; }

    static uint16_t ClassToken() { return s_classToken; }

private:
    CellAddress m_binding;

    static uint16_t s_classToken;
};

} // namespace NVQ
