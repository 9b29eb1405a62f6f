#include "QUIMCommon/NVQ/TokenTable.h"

#include <utility>

namespace NVQ {

namespace {
std::vector<TokenEntry>& Entries() {
    static std::vector<TokenEntry> entries;
    return entries;
}
const TokenEntry& DefaultEntry() {
    static const TokenEntry entry;
    return entry;
}
} // namespace

const TokenEntry& TokenTable::Lookup(TokenId id) {
    const std::vector<TokenEntry>& entries = Entries();
    return id < entries.size() ? entries[id] : DefaultEntry();
}

size_t TokenTable::Size() {
    return Entries().size();
}

void TokenTable::Assign(std::vector<TokenEntry> entries) {
    Entries() = std::move(entries);
}

void TokenTable::Clear() {
    std::vector<TokenEntry>().swap(Entries());
}

} // namespace NVQ
