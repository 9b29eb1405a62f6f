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
    // Shorthands for Lookup(id).GetType() and Lookup(id).GetText().
    static uint16_t TypeOf(TokenId id) { return Lookup(id).GetType(); }
    static const char* TextOf(TokenId id) { return Lookup(id).GetText(); }
    static size_t Size();

    // Replaces the whole table (the tokenizer's compress step).
    static void Assign(std::vector<TokenEntry> entries);
    static void Clear();

private:
    static const TokenEntry& DefaultEntry();

    // Read on every token the parser looks at: inline, and constant-initialised (empty) before any use.
    static inline constinit std::vector<TokenEntry> s_entries;
};

} // namespace NVQ
