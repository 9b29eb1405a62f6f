#pragma once
// A cell address property: "name( 3:1:2 );", three optionally signed integers separated by ":".
#include "QUIMCommon/NVQ/CF_Property.h"
#include "QUIMCommon/NVQ/CellAddress.h"

namespace NVQ {

class CF_UID : public CF_Property {
    NVQ_OBJECT_CLASS(CF_UID)

public:
    CF_UID() = default;
    CF_UID(const CF_UID&) = default;
    CF_UID(const std::string& name, const CellAddress& value);
    CF_UID& operator=(const CF_UID&) = default;

    void Reset() override;
    CF_NamedObject& AssignFrom(const CF_NamedObject& other) override;
    void RegisterKeywords() override;
    // A failure keeps the numbers read before it (the rest stays -1).
    TokenPtr ExtractValue(const TokenSequence& tokens, TokenPtr p, TokenPtr end, IContext* context) override;
    int GetValueKind() const override { return 1; }

    static uint16_t ClassToken() { return s_classToken; }

    CellAddress value;

protected:
    void WriteValue(std::ostream& os) override;

private:
    static uint16_t s_classToken;
};

} // namespace NVQ
