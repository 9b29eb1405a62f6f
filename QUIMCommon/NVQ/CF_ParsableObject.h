#pragma once
// The base of every front-end class that parses itself from a token range (see TokenTable) statement by
// statement, and registers its class token and keywords with the tokenizer once per run.
//
// Parsing convention: Extract gets the whole sequence, a position and the end of its range (pointers into
// the sequence) and returns the position after the statement it parsed. Derived classes compare the token at
// *pos with their keyword types, parse what they know and hand everything else to their base's Extract.
// Parse errors never throw: a report moves *pos to *end, so the caller's loop over the range stops.
//
// Keyword convention: each class keeps its class token and keyword types in static uint16_t words (0 = not
// yet registered) and fills them in its RegisterKeywords:
//     void CF_Box::RegisterKeywords() {
//         if (s_classToken != 0) return;
//         s_classToken = GetClassToken();
//         RegisterKeyword(s_farbe, "Farbe", 0, 0, 255);
//     }
// Every class is also listed in RegisterAllKeywords, which runs before the project text is tokenised.
#include "QUIMCommon/NVQ/CF_Object.h"
#include "QUIMCommon/NVQ/CF_TokenInfo.h"
#include "QUIMCommon/NVQ/IContext.h"
#include "QUIMCommon/NVQ/TokenTypes.h"

#include <string>

namespace NVQ {

class CF_ParsableObject : public CF_Object {
    NVQ_OBJECT_CLASS(CF_ParsableObject)

public:
    CF_ParsableObject() = default;

    // Parses one statement and returns the position after it. The base steps over line breaks and comments,
    // logs a stray character (type 5) and steps over it, and reports any other token as unknown
    // ("bekanntes Token") and returns the position after it. At the end of the range it returns *pos.
    // context is handed on unchanged to members' Extract (null when there is none).
    virtual TokenPtr Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context);
    // For a statement "(" arguments ")" ";": checks the brackets around ExtractCommandArguments and returns
    // the position after the ";". A missing ";" ends the range without a report.
    virtual TokenPtr ExtractCommandBrackets(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end);
    // Parses the arguments inside the brackets; the base returns *pos unchanged.
    virtual TokenPtr ExtractCommandArguments(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end);
    // Builds the script error report (German, with the script line and a marker line under the offending
    // token at *pos), writes it to the object log and to the log window, moves *pos to *end and returns
    // *end. Does nothing when *pos already equals *end.
    virtual TokenPtr ReportScriptError(const std::string& expected, const TokenSequence& tokens,
                                       TokenPtr* pos, TokenPtr* end, const std::string& origin);
    // Logs Describe() + ": ParserError: Unexpected end of script!\n"; returns *end.
    virtual TokenPtr OnUnexpectedEnd(TokenPtr* end);
    // The text that names the object in messages: the type name and the address, "class NVQ::CF_X(<hex>)".
    virtual std::string Describe() const;
    // Registers the class token (and the class's keywords) once.
    virtual void RegisterKeywords();

    // Moves *pos on by one token. False (after OnUnexpectedEnd) when it was at the end or reaches it.
    bool NextToken(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end);
    // Steps over the token at *pos when it has the given type. Otherwise reports it (expected names what was
    // wanted) and returns false; false after OnUnexpectedEnd at the end.
    bool StepOverToken(uint16_t type, const std::string& expected, const TokenSequence& tokens, TokenPtr* pos,
                       TokenPtr* end);
    // Steps over the current token (the keyword just recognised), then over the next one, which must have
    // the given type. True only when the range goes on after both.
    bool AdvanceOverToken(uint16_t type, const std::string& expected, const TokenSequence& tokens,
                          TokenPtr* pos, TokenPtr* end);
    // Calls Extract from *pos again and again until it returns *end; returns *end. *pos is not moved.
    TokenPtr ExtractAll(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context);

    // Registers GetClassName() as a class token (colour 0, 128, 128) and returns its type.
    uint16_t GetClassToken();
    // Registers a keyword and returns its type.
    static uint16_t GetKeywordToken(const CF_TokenInfo& info);
    // id = GetKeywordToken of the text with the colour.
    static void RegisterKeyword(uint16_t& id, const std::string& text, float red, float green, float blue);

    // The class token type of CF_ParsableObject (0 before RegisterKeywords).
    static uint16_t ClassToken() { return s_classToken; }

    // The object's address as the log texts print it: upper-case hexadecimal, two digits per byte of a
    // pointer (16 on 64-bit).
    static std::string FormatAddress(const void* address);

private:
    static uint16_t s_classToken;
};

} // namespace NVQ
