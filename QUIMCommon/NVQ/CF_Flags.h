#pragma once
// A set of names (flags): "name( a, b );". A stamped object keeps its conditions in one.
#include "QUIMCommon/NVQ/CF_Property.h"

#include <set>
#include <string>

namespace NVQ {

class CF_Flags : public CF_Property {
    NVQ_OBJECT_CLASS(CF_Flags)

public:
    CF_Flags() = default;
    CF_Flags(const CF_Flags&) = default;
    CF_Flags& operator=(const CF_Flags&) = default;

    void Reset() override;
    // Replaces the set by the other flag set's; the name stays.
    CF_NamedObject& AssignFrom(const CF_NamedObject& other) override;
    // Renames the entry oldName, if there is one; true then.
    bool RenameReferences(const std::string& oldName, const std::string& newName) override;
    void RegisterKeywords() override;
    // name { "," name }; nothing between the brackets is reported, as ")" is no name.
    TokenPtr ExtractValue(const TokenSequence& tokens, TokenPtr p, TokenPtr end, IContext* context) override;
    int GetValueKind() const override { return 0; }

    std::set<std::string> entries;

protected:
    void WriteValue(std::ostream& os) override;

private:
    static uint16_t s_classToken;
};

} // namespace NVQ
