#pragma once
// The name of one data-table cell: table id, column id and row index. (-1, -1, -1) names no cell; the
// text form is "table:column:row" with each word printed as a signed number.
#include <cstddef>
#include <cstdint>

class CellAddress {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    // Room for the longest text form, "-2147483648:-2147483648:-2147483648", and its NUL.
    static constexpr size_t kTextSize = 36;

    CellAddress(uint32_t table = kNone, uint32_t column = kNone, uint32_t row = kNone)
        : table(table), column(column), row(row) {}
    // Parses "table:column:row" of three runs of digits; (-1, -1, -1) when the text does not match.
    explicit CellAddress(const char* text);
    CellAddress(const CellAddress&) = default;
    CellAddress& operator=(const CellAddress&) = default;

    // Writes the text form into the caller's buffer, cut to its size; nothing for a null buffer.
    void Format(char* buffer, size_t size) const;
    template <size_t N> void Format(char (&buffer)[N]) const { Format(buffer, N); }

    // Three non-empty runs of '0'..'9' and '-' separated by single ':' and nothing behind; false for null.
    static bool IsAddressText(const char* text);

    bool operator==(const CellAddress& other) const {
        return table == other.table && column == other.column && row == other.row;
    }
    bool operator!=(const CellAddress& other) const { return !(*this == other); }

    uint32_t table;
    uint32_t column;
    // Lookups read the row as signed; a negative row finds nothing.
    uint32_t row;
};
