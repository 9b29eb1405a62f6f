/*
 * Implements the parsing helpers shared by the self-parsing front-end classes. A default Extract
 * steps over line breaks and comments, and small helpers move a position pointer through a token
 * range while checking token types. A script error report finds the script line and marks the
 * offending token. Every helper works on a position pointer and an end pointer owned by the
 * caller; on failure the position moves to the end, which stops the caller's loop. Class tokens
 * and keywords are registered with two tokenizers that are created on first use.
 */
#include "QUIMCommon/NVQ/CF_ParsableObject.h"

#include "QUIMCommon/NVQ/CF_Tokenizer.h"
#include "QUIMCommon/NVQ/ObjectLog.h"
#include "QUIMCommon/NVQ/SendToDebugHost.h"
#include "QUIMCommon/NVQ/TokenTable.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace NVQ {

// Class token of CF_ParsableObject itself; it stays 0 until RegisterKeywords stores a registered
// type.
uint16_t CF_ParsableObject::s_classToken = 0;

namespace {
// Script errors go to the log window in display style 2.
constexpr int32_t kScriptErrorStyle = 2;

// A function-local static is built on its first call, so the tokenizer exists whenever a
// RegisterKeywords needs it, whatever order other files' statics are initialised in. Class tokens
// go here and keywords go to KeywordTokenizer.
CF_Tokenizer& ClassTokenizer() {
    static CF_Tokenizer tokenizer(true);
    return tokenizer;
}

CF_Tokenizer& KeywordTokenizer() {
    static CF_Tokenizer tokenizer(true);
    return tokenizer;
}
} // namespace

// The buffer holds two hex digits per pointer byte plus the terminator. The '*' width pads with
// zeros, so on 64-bit the address 0x1A0 prints as 00000000000001A0.
std::string CF_ParsableObject::FormatAddress(const void* address) {
    char buffer[2 * sizeof(uintptr_t) + 1];
    std::snprintf(buffer, sizeof buffer, "%0*llX", static_cast<int>(2 * sizeof(uintptr_t)),
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(address)));
    return buffer;
}

TokenPtr CF_ParsableObject::Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext*) {
    // At the end of the range nothing is consumed and *pos comes back, which ExtractAll treats as
    // no progress.
    if (*pos >= *end) return *pos;
    const TokenEntry& token = TokenTable::Lookup(**pos);
    uint16_t type = token.GetType();
    if (type == TT_LINEBREAK || type == TT_COMMENT) return *pos + 1;
    if (type == TT_OTHER) {
        g_ObjectLog << ": Tokenerror: '" << token.GetText() << "', type " << type << "\n";
        return *pos + 1;
    }
    // next is taken before the report because ReportScriptError moves *pos to *end; the returned
    // position still points just past the unknown token.
    TokenPtr next = *pos + 1;
    ReportScriptError("bekanntes Token", tokens, pos, end, "CF_ParsableObject::Extract");
    return next;
}

TokenPtr CF_ParsableObject::ExtractCommandBrackets(const TokenSequence& tokens, TokenPtr* pos,
                                                   TokenPtr* end) {
    static const char kOrigin[] = "CF_ParsableObject::ExtractCommandBrackets";
    if (*pos >= *end) return *pos;
    // The statement must open with '('. Otherwise the report ends the range.
    if (TokenTable::TypeOf(**pos) != TT_LPAREN) return ReportScriptError("(", tokens, pos, end, kOrigin);
    ++*pos;
    *pos = ExtractCommandArguments(tokens, pos, end);
    if (*pos >= *end || TokenTable::TypeOf(**pos) != TT_RPAREN)
        return ReportScriptError(")", tokens, pos, end, kOrigin);
    ++*pos;
    // A ';' after ')' ends the statement normally. Without it, *end is returned with no report,
    // while *pos stays just after ')'.
    if (*pos < *end && TokenTable::TypeOf(**pos) == TT_SEMICOLON) {
        ++*pos;
        return *pos;
    }
    return *end;
}

TokenPtr CF_ParsableObject::ExtractCommandArguments(const TokenSequence&, TokenPtr* pos, TokenPtr*) {
    return *pos;
}

TokenPtr CF_ParsableObject::ReportScriptError(const std::string& expected, const TokenSequence& tokens,
                                              TokenPtr* pos, TokenPtr* end, const std::string& origin) {
    // Once the range is used up nothing more is reported, so the failures that follow the first
    // report stay silent.
    if (*pos >= *end) return *end;

    const TokenId* first = tokens.data();
    const TokenId* last = first + tokens.size();
    TokenPtr offending = *pos;
    // When the position is not inside tokens' storage, line stays 1 and the shown line runs from
    // the offending token up to *end.
    bool inSequence = offending >= first && offending < last;

    // Script line: 1 plus the line breaks and comments after the sequence's first token, up to and
    // including the offending one.
    int32_t line = 1;
    TokenPtr lineStart = offending;
    if (inSequence) {
        for (TokenPtr p = first + 1; p <= offending; ++p) {
            uint16_t type = TokenTable::TypeOf(*p);
            if (type == TT_LINEBREAK || type == TT_COMMENT) ++line;
        }
        // The offending line starts after the nearest line break at or before the offending token.
        lineStart = first;
        // The walk back stops at first, so it never reads before the sequence. If the offending
        // token is itself a line break, lineStart points after it.
        for (TokenPtr p = offending;; --p) {
            if (TokenTable::TypeOf(*p) == TT_LINEBREAK) {
                lineStart = p + 1;
                break;
            }
            if (p == first) break;
        }
    } else {
        // Without a known sequence, the marker line is bounded by the range end instead.
        last = *end;
    }

    const TokenEntry& bad = TokenTable::Lookup(*offending);
    std::string report = "FEHLER----------[ Kontext: " + origin + " ]\n";
    report += Describe() + "\n";
    report += "  meldet einen Scriptfehler in Scriptzeile " + std::to_string(line) + ",\n";
    report += "  Ursache: '" + expected + "' erwartet anstelle von '" + bad.GetText() +
              "' (Tokentyp: " + std::to_string(bad.GetType()) + ")\n";

    // The offending line, each token followed by a blank, and under it a marker line.
    std::string text = "\n  ", marks = "\n  ";
    // The shown line ends at the next line break, after a printed ';', or at last.
    for (TokenPtr p = lineStart; p < last; ++p) {
        const TokenEntry& token = TokenTable::Lookup(*p);
        if (token.GetType() == TT_LINEBREAK) break;
        text += token.GetText();
        text += ' ';
        // Each token adds its length plus one blank to both lines, so the '^' run sits under the
        // offending token. For example, 'x = 5' with '5' offending gives the marks "    ^".
        marks.append(std::strlen(token.GetText()), p == offending ? '^' : ' ');
        marks += ' ';
        if (token.GetType() == TT_SEMICOLON) break;
    }
    report += text + marks + "\n";

    // The same text goes to the object log and, wrapped in the script error style, to the
    // DebugHost window.
    g_ObjectLog << report;
    SendToDebugHost(WrapForDebugHost(kScriptErrorStyle, report), 0, "DebugHost", "#32770");
    *pos = *end;
    return *end;
}

TokenPtr CF_ParsableObject::OnUnexpectedEnd(TokenPtr* end) {
    g_ObjectLog << Describe() << ": ParserError: Unexpected end of script!\n";
    return *end;
}

std::string CF_ParsableObject::Describe() const {
    return std::string(GetTypeName()) + "(" + FormatAddress(this) + ")";
}

void CF_ParsableObject::RegisterKeywords() {
    // The 0 check makes this register only once per run, even when it is called again.
    if (s_classToken == 0) s_classToken = GetClassToken();
}

bool CF_ParsableObject::NextToken(const TokenSequence&, TokenPtr* pos, TokenPtr* end) {
    // It fails both when already at the end and when the step lands on the end, so true means
    // **pos can be read.
    if (*pos >= *end) {
        OnUnexpectedEnd(end);
        return false;
    }
    ++*pos;
    if (*pos >= *end) {
        OnUnexpectedEnd(end);
        return false;
    }
    return true;
}

bool CF_ParsableObject::StepOverToken(uint16_t type, const std::string& expected, const TokenSequence& tokens,
                                      TokenPtr* pos, TokenPtr* end) {
    if (*pos >= *end) {
        OnUnexpectedEnd(end);
        return false;
    }
    // *pos moves only on a match. A mismatch reports, and the report moves *pos to *end.
    if (TokenTable::TypeOf(**pos) == type) {
        ++*pos;
        return true;
    }
    ReportScriptError(expected, tokens, pos, end, "CF_ParsableObject::StepOverToken");
    return false;
}

bool CF_ParsableObject::AdvanceOverToken(uint16_t type, const std::string& expected,
                                         const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end) {
    // The first step leaves the keyword, the type check is on the token after it, and the second
    // step leaves that token. On success *pos rests two tokens past the keyword.
    if (!NextToken(tokens, pos, end)) return false;
    if (TokenTable::TypeOf(**pos) != type) {
        ReportScriptError(expected, tokens, pos, end, "CF_ParsableObject::AdvanceOverToken");
        return false;
    }
    return NextToken(tokens, pos, end);
}

TokenPtr CF_ParsableObject::ExtractAll(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end,
                                       IContext* context) {
    // A local copy walks the range, so the caller's *pos is never moved by the loop itself.
    TokenPtr p = *pos;
    while (p < *end) {
        TokenPtr cursor = p; // Extract may move it (a report moves it to the end)
        TokenPtr next = Extract(tokens, &cursor, end, context);
        // Every statement moves on; a result that does not (or leaves the range) ends the walk.
        if (next <= p || next > *end) break;
        p = next;
    }
    // *end is returned even when the walk stopped early on an Extract that did not advance.
    return *end;
}

uint16_t CF_ParsableObject::GetClassToken() {
    // Every class token gets the same colour, 0, 128, 128, and the class's own name as its text.
    return ClassTokenizer().AddKeyword(CF_TokenInfo(GetClassName(), 0, 128, 128));
}

uint16_t CF_ParsableObject::GetKeywordToken(const CF_TokenInfo& info) {
    return KeywordTokenizer().AddKeyword(info);
}

void CF_ParsableObject::RegisterKeyword(uint16_t& id, const std::string& text, float red, float green,
                                        float blue) {
    id = GetKeywordToken(CF_TokenInfo(text, red, green, blue));
}

} // namespace NVQ
