#include "QUIMCommon/NVQ/TokenTable.h"

#include <utility>

namespace NVQ {

const TokenEntry& TokenTable::DefaultEntry() {
    static const TokenEntry entry;
    return entry;
}

size_t TokenTable::Size() {
    return s_entries.size();
}

void TokenTable::Assign(std::vector<TokenEntry> entries) {
    s_entries = std::move(entries);
}

void TokenTable::Clear() {
    std::vector<TokenEntry>().swap(s_entries);
}

} // namespace NVQ
