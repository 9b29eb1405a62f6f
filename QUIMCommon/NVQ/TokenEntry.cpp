/*
 * Manages a token entry's text storage. m_isInline says which union member is live, SetText
 * chooses the storage by length, and Free returns the entry to an empty inline text. Moves hand
 * over a heap pointer instead of copying it. Every change of storage goes through Free or
 * TakeText, which keeps the flag and the union in step.
 */
#include "QUIMCommon/NVQ/TokenEntry.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace NVQ {

TokenEntry::TokenEntry(const char* text, uint16_t type) : m_type(type) {
    m_inline[0] = '\0';
    SetText(text);
}

TokenEntry::TokenEntry(std::string_view text, uint16_t type) : m_type(type) {
    m_inline[0] = '\0';
    SetText(text);
}

TokenEntry::TokenEntry(const TokenEntry& other) : m_type(other.m_type) {
    m_inline[0] = '\0';
    SetText(other.GetText());
}

// The flag is copied before TakeText runs, because TakeText reads this entry's m_isInline to
// decide which union member to take over.
TokenEntry::TokenEntry(TokenEntry&& other) noexcept : m_isInline(other.m_isInline), m_type(other.m_type) {
    TakeText(other);
}

TokenEntry& TokenEntry::operator=(const TokenEntry& other) {
    if (this != &other) {
        SetText(other.GetText());
        m_type = other.m_type;
    }
    return *this;
}

TokenEntry& TokenEntry::operator=(TokenEntry&& other) noexcept {
    if (this != &other) {
        Free();
        m_isInline = other.m_isInline;
        m_type = other.m_type;
        TakeText(other);
    }
    return *this;
}

// An inline text is copied as the whole 8-byte buffer, and other keeps its text. A heap pointer is
// handed over, and other becomes empty inline so its destructor frees nothing.
void TokenEntry::TakeText(TokenEntry& other) noexcept {
    if (m_isInline) {
        std::memcpy(m_inline, other.m_inline, sizeof m_inline);
    } else {
        m_heap = other.m_heap;
        other.m_isInline = 1;
        other.m_inline[0] = '\0';
    }
}

void TokenEntry::Free() {
    if (!m_isInline) {
        delete[] m_heap;
        m_isInline = 1;
        m_inline[0] = '\0';
    }
}

void TokenEntry::SetText(const char* text) {
    SetText(std::string_view(text ? text : ""));
}

void TokenEntry::SetText(std::string_view view) {
    const char* text = view.data();
    const size_t length = view.size();
    // "abcdefg" (7 characters) stays inline; "abcdefgh" (8) goes to a heap block of 9 bytes.
    if (length <= kMaxInlineLength) {
        // Copy first: text may point into this entry's own allocation.
        char copy[kMaxInlineLength + 1];
        if (length) std::memcpy(copy, text, length);
        copy[length] = '\0';
        Free();
        std::memcpy(m_inline, copy, length + 1);
        return;
    }
    // If the allocation fails, the old text is freed and the entry is left with an empty inline
    // text.
    char* heap = new (std::nothrow) char[length + 1];
    if (!heap) {
        Free();
        return;
    }
    std::memcpy(heap, text, length);
    heap[length] = '\0';
    Free();
    m_heap = heap;
    m_isInline = 0;
}

void TokenEntry::SetText(char c) {
    char text[2] = {c, '\0'};
    SetText(text);
}

// strtoll stops at the first non-digit, so "12x" gives 12, "x" gives 0 and "5000000000" clamps to
// INT32_MAX.
int32_t TokenEntry::GetLong() const {
    long long v = std::strtoll(GetText(), nullptr, 10);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

double TokenEntry::GetDouble() const {
    return std::strtod(GetText(), nullptr);
}

int TokenEntry::Compare(const TokenEntry& a, const TokenEntry& b) {
    // strcmp compares as unsigned char and treats a prefix as smaller.
    int c = std::strcmp(a.GetText(), b.GetText());
    if (c != 0) return c < 0 ? -1 : 1;
    // Equal texts are ordered by type, so "5" of type 2 sorts before "5" of type 4.
    if (a.m_type != b.m_type) return a.m_type < b.m_type ? -1 : 1;
    return 0;
}

} // namespace NVQ
