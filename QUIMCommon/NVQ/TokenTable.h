#pragma once
// The global token table: every distinct token of the tokenised project text, once, indexed by token id.
// Tokenize rebuilds it; everything else only reads it.
#include "QUIMCommon/NVQ/TokenEntry.h"
#include "QUIMCommon/NVQ/TokenTypes.h"

#include <cstddef>
#include <vector>

namespace NVQ {

class TokenTable {
public:
    // The entry of an id; any id past the end gives the shared default entry (empty text, type 0). Never
    // fails.
    static const TokenEntry& Lookup(TokenId id) {
        return id < s_entries.size() ? s_entries[id] : DefaultEntry();
    }
    // Shorthands for Lookup(id).GetType() and Lookup(id).GetText(). Types come from a compact copy of their
    // own (two bytes an id), which the parsers' scans read far more often than texts.
    static uint16_t TypeOf(TokenId id) { return id < s_types.size() ? s_types[id] : uint16_t(TT_NONE); }
    static const char* TextOf(TokenId id) { return Lookup(id).GetText(); }
    static size_t Size();

    // Replaces the whole table (the tokenizer's compress step).
    static void Assign(std::vector<TokenEntry> entries);
    static void Clear();

private:
    static const TokenEntry& DefaultEntry();

    // Read on every token the parser looks at: inline, and constant-initialised (empty) before any use.
    static inline constinit std::vector<TokenEntry> s_entries;
    // s_entries[id].GetType() for every id.
    static inline constinit std::vector<uint16_t> s_types;
};

} // namespace NVQ
