#pragma once
// A script: a named piece of the project text, held as the token ids of its body (line breaks and comments
// included) in project-text order. The interpreter runs it; the script itself only stores, copies and
// writes back its tokens.
#include "QUIMCommon/NVQ/CF_NamedObject.h"

#include <cstddef>
#include <map>
#include <string>

namespace NVQ {

class CF_Script : public CF_NamedObject {
    NVQ_OBJECT_CLASS(CF_Script)

public:
    CF_Script() = default;
    // Copies the name part and the token ids.
    CF_Script(const CF_Script&) = default;
    CF_Script& operator=(const CF_Script&) = default;

    // Clears the token ids, then the name part.
    void Reset() override;
    // Indent, "Script", " ", name, "()\n", indent, "{\n".
    std::ostream& WriteHead(std::ostream& os, int indent) override;
    // The body one level deeper than the head; see the .cpp for the spacing rules.
    std::ostream& WriteProperties(std::ostream& os, int indent) override;
    // The script's tokens become exactly the ids from *pos up to *end; returns *end.
    TokenPtr Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context) override;
    void RegisterKeywords() override;
    // A script refers to no object by name.
    bool RenameReferences(const std::string& oldName, const std::string& newName) override;
    bool IsNameUsed(const std::string& name) const override;
    // Copies the token ids of another script (name and parent stay).
    CF_NamedObject& AssignFrom(const CF_NamedObject& other) override;

    const TokenSequence& GetTokens() const { return m_tokens; }
    void SetTokens(TokenSequence tokens);

    // The labels of the body: an identifier directly followed by ":" where a statement starts (the body's
    // start, after ";" or after another label; line breaks and comments passed over), mapped to the index of
    // the identifier's token. The first of two equal labels wins.
    using LabelMap = std::map<std::string, size_t>;
    const LabelMap& GetLabels() const { return m_labels; }
    // The token index of a label, or -1 when the script has none of that name.
    std::ptrdiff_t FindLabel(const std::string& name) const;

    static uint16_t ClassToken() { return s_classToken; }

private:
    void BuildLabels();

    TokenSequence m_tokens;
    LabelMap m_labels;

    static uint16_t s_classToken;
};

} // namespace NVQ
