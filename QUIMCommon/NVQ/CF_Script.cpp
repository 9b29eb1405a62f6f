/*
 * A script stores the token ids of its body and a map of its labels. Extract and SetTokens replace
 * the tokens and rebuild the labels, so the two stay in step. AssignFrom copies both together.
 * WriteProperties turns the tokens back into text: it indents each line, re-escapes string
 * constants, and puts a blank after tokens that would otherwise run into the next word.
 */
#include "QUIMCommon/NVQ/CF_Script.h"

#include "QUIMCommon/NVQ/CF_Identifier.h"
#include "QUIMCommon/NVQ/ScriptKeywords.h"
#include "QUIMCommon/NVQ/TokenTable.h"

namespace NVQ {

uint16_t CF_Script::s_classToken = 0;

namespace {

// A string constant as it stands in the project text: in double quotes, with its escapes restored.
void WriteStringConstant(std::ostream& os, const char* text) {
    // Each quote, backslash, newline, carriage return and tab is written as its escape, and every
    // other character as it is. For example, the text say "hi" followed by a newline becomes "say
    // \"hi\"\n".
    os << '"';
    for (const char* c = text; *c; ++c) {
        switch (*c) {
        case '"':
            os << "\\\"";
            break;
        case '\\':
            os << "\\\\";
            break;
        case '\n':
            os << "\\n";
            break;
        case '\r':
            os << "\\r";
            break;
        case '\t':
            os << "\\t";
            break;
        default:
            os << *c;
            break;
        }
    }
    os << '"';
}

// Tokens that the interpreter reads as a word followed by another word: a blank keeps them apart.
bool NeedsBlankAfter(uint16_t type) {
    // Each check requires a non-zero token, so a keyword that was never registered cannot match a
    // token of type 0.
    return (ScriptKeywords::Goto != 0 && type == ScriptKeywords::Goto) ||
           (ScriptKeywords::Global != 0 && type == ScriptKeywords::Global) ||
           (CF_Identifier::ClassToken() != 0 && type == CF_Identifier::ClassToken());
}

} // namespace

void CF_Script::Reset() {
    m_tokens.clear();
    // The labels are cleared with the tokens, so no label can hold an index into a body that is
    // gone.
    m_labels.clear();
    CF_NamedObject::Reset();
}

std::ostream& CF_Script::WriteHead(std::ostream& os, int indent) {
    WriteIndent(os, indent) << "Script " << GetName() << "()\n";
    return WriteIndent(os, indent) << "{\n";
}

std::ostream& CF_Script::WriteProperties(std::ostream& os, int indent) {
    CF_NamedObject::WriteProperties(os, indent);
    auto it = m_tokens.begin();
    // A leading line break is dropped because WriteHead already ended its last line with "{\n".
    // Without this, an empty line would follow the brace.
    if (it != m_tokens.end() && TokenTable::TypeOf(*it) == TT_LINEBREAK) ++it;
    // Indentation is written before the first token of a line, so empty lines stay empty. The line after a
    // comment gets none.
    bool lineStart = true;
    bool indentLine = true;
    uint16_t previous = TT_NONE;
    for (; it != m_tokens.end(); ++it) {
        const TokenEntry& token = TokenTable::Lookup(*it);
        const uint16_t type = token.GetType();
        if (type == TT_LINEBREAK) {
            os << "\n";
            lineStart = true;
            // Whether the next line gets indentation is decided at the line break, from the token
            // just before it. A line break after a line break indents again.
            indentLine = previous != TT_COMMENT;
            previous = type;
            continue;
        }
        if (lineStart && indentLine) WriteIndent(os, indent + 1);
        lineStart = false;
        if (type == TT_STRING)
            WriteStringConstant(os, token.GetText());
        else
            os << token.GetText();
        // No other separators are added between tokens, so their texts are joined exactly as
        // stored.
        if (NeedsBlankAfter(type)) os << ' ';
        previous = type;
    }
    return os;
}

TokenPtr CF_Script::Extract(const TokenSequence&, TokenPtr* pos, TokenPtr* end, IContext*) {
    if (*pos < *end)
        m_tokens.assign(*pos, *end);
    else
        m_tokens.clear();
    // Labels are rebuilt here because the token indices they hold refer to the new body.
    BuildLabels();
    return *end;
}

void CF_Script::SetTokens(TokenSequence tokens) {
    m_tokens = std::move(tokens);
    BuildLabels();
}

// For tokens "A : B : x = 1 ; C : y", the labels are A→0, B→2 and C→8. Here x is not a label
// because no colon follows it. Line breaks and comments neither end nor start a statement.
void CF_Script::BuildLabels() {
    m_labels.clear();
    bool statementStart = true;
    for (size_t i = 0; i < m_tokens.size(); ++i) {
        const uint16_t type = TokenTable::TypeOf(m_tokens[i]);
        if (type == TT_LINEBREAK || type == TT_COMMENT) continue;
        if (type == TT_SEMICOLON) {
            statementStart = true;
            continue;
        }
        if (statementStart && type == TT_IDENTIFIER) {
            size_t next = i + 1;
            while (next < m_tokens.size() && (TokenTable::TypeOf(m_tokens[next]) == TT_LINEBREAK ||
                                              TokenTable::TypeOf(m_tokens[next]) == TT_COMMENT))
                ++next;
            if (next < m_tokens.size() && TokenTable::TypeOf(m_tokens[next]) == TT_COLON) {
                // emplace leaves an existing entry in place.
                m_labels.emplace(TokenTable::TextOf(m_tokens[i]), i); // the first label of a name stays
                // Jumping to the colon lets the loop's ++i continue after it, with statementStart
                // still set.
                i = next;
                continue; // a label may follow a label
            }
        }
        // Any other token ends the statement start, so an identifier with a colon later in a
        // statement is not taken as a label.
        statementStart = false;
    }
}

std::ptrdiff_t CF_Script::FindLabel(const std::string& name) const {
    auto it = m_labels.find(name);
    // The stored index is converted to a signed value so that -1 can mean "not found".
    return it == m_labels.end() ? -1 : static_cast<std::ptrdiff_t>(it->second);
}

void CF_Script::RegisterKeywords() {
    if (s_classToken == 0) s_classToken = GetClassToken();
}

bool CF_Script::RenameReferences(const std::string& oldName, const std::string& newName) {
    return CF_NamedObject::RenameReferences(oldName, newName);
}

bool CF_Script::IsNameUsed(const std::string& name) const {
    return CF_NamedObject::IsNameUsed(name);
}

CF_NamedObject& CF_Script::AssignFrom(const CF_NamedObject& other) {
    CF_NamedObject::AssignFrom(other);
    // For another script, the tokens and labels are copied together, so the labels match the new
    // body. A non-script or self source changes only the name part.
    if (auto* same = dynamic_cast<const CF_Script*>(&other); same && same != this) {
        m_tokens = same->m_tokens;
        m_labels = same->m_labels;
    }
    return *this;
}

} // namespace NVQ
