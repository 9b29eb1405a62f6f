#pragma once
// A property holding an integer, a float or a text, kept as a data-table cell value: "name( 7 );",
// "name( -2.5 );" or "name( \"abc\" );". It is written as the cell's text, without quotes.
#include "QUIMCommon/NVQ/CF_Property.h"
#include "QUIMCommon/NVQ/CellValue.h"

namespace NVQ {

class CF_Variant : public CF_Property {
    NVQ_OBJECT_CLASS(CF_Variant)

public:
    CF_Variant() = default;
    CF_Variant(const CF_Variant&) = default;
    CF_Variant& operator=(const CF_Variant&) = default;

    void Reset() override;
    CF_NamedObject& AssignFrom(const CF_NamedObject& other) override;
    void RegisterKeywords() override;
    TokenPtr ExtractValue(const TokenSequence& tokens, TokenPtr p, TokenPtr end, IContext* context) override;
    int GetValueKind() const override { return 1; }

    CellValue value;

protected:
    void WriteValue(std::ostream& os) override;

private:
    static uint16_t s_classToken;
};

} // namespace NVQ
