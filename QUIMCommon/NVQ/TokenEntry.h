#pragma once
// One token of the token table: its text and its type. Short texts lie inside the entry; longer ones in a
// separately allocated copy that the entry owns. Copies are deep, so two entries never share an allocation.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace NVQ {

class TokenEntry {
public:
    // Texts up to this many characters are stored inline, without an allocation.
    static constexpr size_t kMaxInlineLength = 7;

    TokenEntry() { m_inline[0] = '\0'; }                                      // empty text, type 0
    explicit TokenEntry(uint16_t type) : m_type(type) { m_inline[0] = '\0'; } // empty text
    TokenEntry(const char* text, uint16_t type);
    // The text is the view's characters, which must hold no NUL.
    TokenEntry(std::string_view text, uint16_t type);
    TokenEntry(const TokenEntry& other);
    TokenEntry(TokenEntry&& other) noexcept;
    TokenEntry& operator=(const TokenEntry& other);
    TokenEntry& operator=(TokenEntry&& other) noexcept;
    ~TokenEntry() { Free(); }

    // Sets the text (up to its NUL; null means empty) and re-decides inline or allocated by its length.
    void SetText(const char* text);
    void SetText(char c);
    // The view's characters, which must hold no NUL.
    void SetText(std::string_view text);
    const char* GetText() const { return m_isInline ? m_inline : m_heap; }

    uint16_t GetType() const { return m_type; }
    void SetType(uint16_t type) { m_type = type; }
    bool IsInline() const { return m_isInline != 0; }

    // The text read as a number by the standard decimal conversions (atol, clamped to 32 bits; atof).
    int32_t GetLong() const;
    double GetDouble() const;

    // Entry order: texts byte by byte as unsigned values (a prefix is smaller), then the smaller type first.
    friend bool operator<(const TokenEntry& a, const TokenEntry& b) { return Compare(a, b) < 0; }
    friend bool operator==(const TokenEntry& a, const TokenEntry& b) { return Compare(a, b) == 0; }
    static int Compare(const TokenEntry& a, const TokenEntry& b);

private:
    void Free();
    // Takes over other's text (inline copy or heap block) as m_isInline says; other is left empty.
    void TakeText(TokenEntry& other) noexcept;

    union {
        char m_inline[kMaxInlineLength + 1];
        char* m_heap;
    };
    uint8_t m_isInline = 1;
    uint16_t m_type = 0;
};

} // namespace NVQ
