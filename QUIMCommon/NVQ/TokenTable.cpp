/*
 * Holds the token table's static storage. Assign takes over a whole vector and rebuilds the type
 * copy from it; Clear releases both.
 */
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
    // The type copy is rebuilt in the same call so that TypeOf and Lookup agree for every id.
    s_types.resize(s_entries.size());
    for (size_t id = 0; id < s_entries.size(); ++id)
        s_types[id] = s_entries[id].GetType();
}

void TokenTable::Clear() {
    // Swapping with an empty vector releases the capacity as well as the elements.
    std::vector<TokenEntry>().swap(s_entries);
    std::vector<uint16_t>().swap(s_types);
}

} // namespace NVQ
