#pragma once
// A property of three numbers: "name( 848, 480, 0 );". Inside a running script a component may instead
// name a data-table cell as table:column:row; the component then takes the cell's value (see
// ContextCellReader).
#include "QUIMCommon/NVQ/CF_Property.h"
#include "QUIMCommon/NVQ/tCTriple.h"

namespace NVQ {

class CF_Vector : public CF_Property {
    NVQ_OBJECT_CLASS(CF_Vector)

public:
    using Value = tCTriple<float>;

    CF_Vector() = default;
    CF_Vector(const CF_Vector&) = default;
    CF_Vector(const std::string& name, const Value& value);
    CF_Vector& operator=(const CF_Vector&) = default;

    void Reset() override;
    CF_NamedObject& AssignFrom(const CF_NamedObject& other) override;
    void RegisterKeywords() override;
    // A failure keeps the components read before it.
    TokenPtr ExtractValue(const TokenSequence& tokens, TokenPtr p, TokenPtr end, IContext* context) override;
    int GetValueKind() const override { return 1; }

    Value value;

protected:
    // x, ", ", y, ", ", z through the stream's default float output.
    void WriteValue(std::ostream& os) override;

private:
    // Reads one component at p; false after a report or at the end of the range.
    bool ExtractComponent(const TokenSequence& tokens, TokenPtr& p, TokenPtr& end, IContext* context,
                          float& out);

    static uint16_t s_classToken;
};

} // namespace NVQ
