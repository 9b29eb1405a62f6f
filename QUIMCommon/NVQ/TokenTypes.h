#pragma once
// Token ids, token sequences and the fixed token types of the description language.
#include <cstdint>
#include <vector>

namespace NVQ {

// A token id indexes the global TokenTable, which holds each distinct token once.
using TokenId = uint16_t;
// The project and every script are held as sequences of token ids.
using TokenSequence = std::vector<TokenId>;
// Parsers walk a sequence with a position and an end pointer into it.
using TokenPtr = const TokenId*;

// Token types. 1-7 are lexical classes, 8-27 the default symbols; keyword and class-token types are handed
// out from TT_FIRST_KEYWORD upwards in order of first registration.
enum : uint16_t {
    TT_NONE = 0,       // the shared default entry
    TT_IDENTIFIER = 1, // also a compound id such as 12::Start
    TT_INTEGER = 2,
    TT_FLOAT = 3,        // a number containing a point
    TT_STRING = 4,       // string constant, escapes resolved, without its quotes
    TT_OTHER = 5,        // any other character, also a broken string constant
    TT_LINEBREAK = 6,    // text "\n"
    TT_COMMENT = 7,      // the whole comment with its marks
    TT_LPAREN = 8,       // (
    TT_RPAREN = 9,       // )
    TT_LBRACKET = 10,    // [
    TT_RBRACKET = 11,    // ]
    TT_LBRACE = 12,      // {
    TT_RBRACE = 13,      // }
    TT_COLON = 14,       // :
    TT_DOT = 15,         // .
    TT_PLUS = 16,        // +
    TT_MINUS = 17,       // -
    TT_SEMICOLON = 18,   // ;
    TT_COMMA = 19,       // ,
    TT_STAR = 20,        // *
    TT_SLASH = 21,       // /
    TT_PIPE = 22,        // |
    TT_HASH = 23,        // #
    TT_EQUALS = 24,      // =
    TT_LESS = 25,        // <
    TT_GREATER = 26,     // >
    TT_EXCLAMATION = 27, // !
    TT_FIRST_KEYWORD = 28,
};

} // namespace NVQ
