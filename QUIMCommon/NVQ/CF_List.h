#pragma once
// A set of object names written as a declaration of its own: "List name( a, b );". A script can apply one
// statement to every object the list names.
#include "QUIMCommon/NVQ/CF_Property.h"

#include <map>
#include <set>
#include <string>

namespace NVQ {

class CF_List : public CF_Property {
    NVQ_OBJECT_CLASS(CF_List)

public:
    CF_List() = default;
    CF_List(const CF_List&) = default;
    CF_List& operator=(const CF_List&) = default;

    void Reset() override;
    // Indent, "List", " ", name, "( ".
    std::ostream& WriteHead(std::ostream& os, int indent) override;
    // Renames the entry oldName, if there is one; true then.
    bool RenameReferences(const std::string& oldName, const std::string& newName) override;
    void RegisterKeywords() override;
    // name { "," name }; nothing between the brackets is reported, as ")" is no name.
    TokenPtr ExtractValue(const TokenSequence& tokens, TokenPtr p, TokenPtr end, IContext* context) override;
    int GetValueKind() const override { return 0; }

    // Lets every entry found in objects (by name, non-null) parse the same range from the same *pos;
    // their results are dropped. Returns *end.
    virtual TokenPtr ApplyToEntries(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end,
                                    const std::map<std::string, CF_NamedObject*>& objects, IContext* context);

    static uint16_t ClassToken() { return s_classToken; }

    std::set<std::string> entries;

protected:
    void WriteValue(std::ostream& os) override;

private:
    static uint16_t s_classToken;
};

} // namespace NVQ
