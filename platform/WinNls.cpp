/*
 * Converts between Windows-1252 bytes and UTF-16, one unit per unit, so source and result counts
 * are equal. Both directions check arguments first, answer a zero-sized buffer with the needed
 * count, and refuse a buffer that is too small before writing anything.
 */
#include "platform/WinNls.h"
#include "platform/LastError.h"
#include "platform/CodePage1252.h"

#include <cstring>
#include <string>

namespace {

bool KnownCodePage(UINT codePage) {
    return codePage == CP_ACP || codePage == CP_1252;
}

// Length of the source in units, -1 meaning up to and including the terminating zero; -1 for a bad count.
template <class Char> int32_t SourceLength(const Char* text, int32_t count) {
    // With -1, "ab" measures 3 (the zero included); any count below -1 is bad.
    if (count >= 0) return count;
    if (count != -1) return -1;
    int32_t n = 0;
    while (text[n] != 0)
        ++n;
    return n + 1;
}

} // namespace

int32_t MultiByteToWideChar(UINT codePage, DWORD flags, const char* text, int32_t byteCount, WCHAR* wide,
                            int32_t wideCount) {
    const int32_t n = text ? SourceLength(text, byteCount) : -1;
    // A null or empty source is rejected.
    if (!KnownCodePage(codePage) || flags != 0 || n < 0 || n == 0 || wideCount < 0 ||
        (wideCount > 0 && !wide)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (wideCount == 0) return n;
    // Checked before any write, so a short buffer stays untouched.
    if (n > wideCount) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    for (int32_t i = 0; i < n; ++i)
        wide[i] = WCHAR(CodePointOf1252(static_cast<unsigned char>(text[i])));
    return n;
}

int32_t WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* wide, int32_t wideCount, char* text,
                            int32_t byteCount, const char* defaultChar, BOOL* usedDefault) {
    const int32_t n = wide ? SourceLength(wide, wideCount) : -1;
    if (!KnownCodePage(codePage) || flags != 0 || n <= 0 || byteCount < 0 || (byteCount > 0 && !text)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Reset even for a size query.
    if (usedDefault) *usedDefault = FALSE;
    if (byteCount == 0) return n;
    if (n > byteCount) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Only the first character of defaultChar is used.
    const char fallback = defaultChar ? *defaultChar : '?';
    for (int32_t i = 0; i < n; ++i) {
        const int32_t b = ByteOf1252(wide[i]);
        // A negative result from ByteOf1252 means the unit has no Windows-1252 byte.
        if (b < 0 && usedDefault) *usedDefault = TRUE;
        text[i] = b < 0 ? fallback : char(b);
    }
    return n;
}
