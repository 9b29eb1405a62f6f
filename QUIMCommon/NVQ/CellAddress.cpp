#include "QUIMCommon/NVQ/CellAddress.h"

#include "QUIMCommon/NVQ/TextNumbers.h"

#include <cstdio>
#include <string>

namespace {

// A run longer than this makes the text no address.
constexpr size_t kMaxRunDigits = 99;

// Reads a run of digits at text + *at that is non-empty and followed by the given character (NUL for the
// end of the text); the run's text goes to run and *at moves past the follower.
bool ReadRun(const char* text, size_t* at, char follower, std::string* run) {
    size_t i = *at;
    while (text[i] >= '0' && text[i] <= '9')
        ++i;
    const size_t length = i - *at;
    if (length == 0 || length > kMaxRunDigits || text[i] != follower) return false;
    run->assign(text + *at, length);
    *at = i + 1;
    return true;
}

} // namespace

CellAddress::CellAddress(const char* text) : table(kNone), column(kNone), row(kNone) {
    if (!text) return;
    std::string runs[3];
    size_t at = 0;
    if (!ReadRun(text, &at, ':', &runs[0]) || !ReadRun(text, &at, ':', &runs[1]) ||
        !ReadRun(text, &at, '\0', &runs[2]))
        return;
    table = static_cast<uint32_t>(TextToLong(runs[0].c_str()));
    column = static_cast<uint32_t>(TextToLong(runs[1].c_str()));
    row = static_cast<uint32_t>(TextToLong(runs[2].c_str()));
}

void CellAddress::Format(char* buffer, size_t size) const {
    if (!buffer || size == 0) return;
    std::snprintf(buffer, size, "%d%c%d%c%d", static_cast<int32_t>(table), ':', static_cast<int32_t>(column),
                  ':', static_cast<int32_t>(row));
}

bool CellAddress::IsAddressText(const char* text) {
    if (!text) return false;
    const char* p = text;
    for (int run = 0; run < 3; ++run) {
        const char* start = p;
        while ((*p >= '0' && *p <= '9') || *p == '-')
            ++p;
        if (p == start) return false;
        if (run < 2) {
            if (*p != ':') return false;
            ++p;
        }
    }
    return *p == '\0';
}
