#pragma once
// The tokenizer of the description language. All instances share one keyword map (text -> CF_TokenInfo,
// case-sensitive), one symbol trie and one counter for keyword types (from TT_FIRST_KEYWORD); these live for
// the whole run. Tokenize turns one text per run into token ids over the global TokenTable.
#include "QUIMCommon/NVQ/CF_TokenInfo.h"
#include "QUIMCommon/NVQ/TokenTypes.h"

#include <string>

namespace NVQ {

class CF_Tokenizer {
public:
    // With markCompoundIds set, Tokenize joins integer "::" identifier into one identifier (12::Start).
    // Every construction registers the default symbols again, which only counts their records up.
    explicit CF_Tokenizer(bool markCompoundIds);
    virtual ~CF_Tokenizer();

    // Registers a keyword and returns its type. A known text keeps its type (its use count goes up and its
    // colour becomes the mean of all colours given); a new one gets the next keyword type.
    virtual uint16_t AddKeyword(const CF_TokenInfo& info);

    // Tokenises the text, rebuilds TokenTable (id n is the n-th smallest distinct (text, type) pair) and
    // appends the ids of the text's tokens to out. Runs once per run: later calls return at once and change
    // nothing. A text of more than 65536 distinct tokens (the range of a 16-bit id) is refused: out is left
    // as it was, the table is emptied, the reason goes to standard error and the result is false; any other
    // call gives true.
    virtual bool Tokenize(const std::string& text, TokenSequence& out);
    // Tokenize into a fresh sequence.
    virtual TokenSequence TokenizeToSequence(const std::string& text);
    // Removes every line break (type 6).
    virtual void RemoveLineBreaks(TokenSequence& tokens);
    // Removes every comment (type 7) together with the line break right after it.
    virtual void RemoveComments(TokenSequence& tokens);
    // As AddKeyword, but a new record gets the given type and the keyword counter does not move.
    virtual uint16_t AddSymbol(const uint16_t& type, const CF_TokenInfo& info);
    // Registers the symbols ( ) [ ] { } : . + - ; , * / | # = < > ! as types 8 to 27.
    virtual void RegisterDefaultSymbols();

    // The keyword record of a text, or null when the text is not registered.
    static const CF_TokenInfo* FindKeyword(const std::string& text);

    bool MarksCompoundIds() const { return m_markCompoundIds; }

private:
    bool m_markCompoundIds;
};

} // namespace NVQ
