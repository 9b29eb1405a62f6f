#pragma once
// One typed cell of a data table: a 32-bit integer, a 32-bit float or an owned text. Every value the
// engine and the front-end scripts exchange passes through these operations.
//
// A missing cell is represented by one shared empty value (text ">>LEER<<") that refuses every change, so
// lookups can always hand out a cell and writes to a missing cell are dropped silently.
//
// Type bytes other than 1, 2 and 16 only come from data-set files. Ownership, copying and the binary
// record treat every type with bit 16 set as a text; conversions, comparisons and arithmetic only know the
// exact types 1, 2 and 16.
//
// A text cell may be literal: its text is data (a file or a name from outside the game), which the data
// set's reference expansion hands out as it is. Copies and moves of the cell carry the mark; SetText gives
// a plain text. The binary record keeps it as the type byte kLiteralRecord, which older readers take for a
// text type they do not know.
//
// Texts of numbers (GetText of an integer or float cell) are written into a per-thread buffer that the
// next such conversion on the same thread overwrites, so threads reading cells side by side do not share it.
#include <cstdint>
#include <iosfwd>
#include <string>

class CellValue {
public:
    static constexpr uint8_t kLong = 1;
    static constexpr uint8_t kFloat = 2;
    static constexpr uint8_t kText = 16;
    // The record type of a literal text cell: the text bit and a bit no other type uses.
    static constexpr uint8_t kLiteralRecord = kText | 0x40;
    // Size of the per-thread buffer that receives the text of a number.
    static constexpr int kTextBufferSize = 2000;

    CellValue() = default;
    CellValue(const CellValue& other);
    CellValue(CellValue&& other) noexcept;
    // A text cell with its own copy of the text (an own empty text for null).
    explicit CellValue(const char* text);
    ~CellValue();

    CellValue& operator=(const CellValue& other);
    CellValue& operator=(CellValue&& other) noexcept;

    // The shared empty value, built on first use.
    static CellValue& Empty();
    bool IsEmptyValue() const { return shared_; }

    uint8_t GetType() const { return type_; }
    // True for a text cell that holds a text (possibly the empty text); false for a text cell without text.
    bool HasText() const { return hasText_; }

    // Frees an owned text; the cell becomes the integer 0.
    void Clear();
    void SetLong(int32_t value);
    void SetFloat(float value);
    // An own copy of the text; null stores the empty text. The cell is not literal.
    void SetText(const char* text);
    void SetText(const std::string& text) { SetText(text.c_str()); }
    // The same, marked literal: the reference expansion leaves the text as it is.
    void SetLiteralText(const char* text);
    void SetLiteralText(const std::string& text) { SetLiteralText(text.c_str()); }
    // True only for a text cell set literal (or copied from one).
    bool IsLiteral() const { return literal_; }
    // Marks a text cell literal or plain; nothing for other types and the shared empty value.
    void SetLiteral(bool literal);
    // The text "<<DIV BY ZERO>>" that a division by zero leaves in the cell.
    void SetDivByZero();
    // Integer 0, float 0.0 or the empty text, by the cell's type; other types stay.
    void ResetToZero();

    int32_t GetLong() const;
    float GetFloat() const;
    // The cell's own text, a number's text in the per-thread buffer, "" for a text cell without text, or
    // null for a cell of another type.
    const char* GetText() const;

    // The binary cell record: u8 type (kLiteralRecord for a literal text), then the 32-bit value, or for a
    // text a u32 length and (when above 0) the text with its NUL. Both return false for the shared empty
    // value, a stream already failed, or when the record could not be transferred whole (a text longer than
    // what the stream holds included).
    bool Read(std::istream& in);
    bool Write(std::ostream& out) const;

    // The left side's type decides how both sides are read.
    bool operator==(const CellValue& other) const;
    bool operator!=(const CellValue& other) const { return !(*this == other); }
    bool operator<(const CellValue& other) const;
    bool operator>(const CellValue& other) const;
    bool operator>=(const CellValue& other) const { return !(*this < other); }
    bool operator<=(const CellValue& other) const { return !(*this > other); }

    // Change the left cell in place, reading the right one in the left one's type. Integer results wrap
    // through unsigned 32-bit arithmetic; a text lengthened by += keeps its literal mark.
    CellValue& operator+=(const CellValue& other);
    CellValue& operator-=(const CellValue& other);
    CellValue& operator*=(const CellValue& other);
    CellValue& operator/=(const CellValue& other);
    void Increment();
    void Decrement();

private:
    struct SharedTag {};
    CellValue(SharedTag, const char* text);

    static bool IsTextType(uint8_t type) { return (type & kText) != 0; }
    // The text as comparisons and appending see it: "" for a missing one.
    const char* TextOrEmpty() const;
    void CopyFrom(const CellValue& other);

    // Raw 32-bit value of non-text types: the integer, the float's bits, or what a file stored.
    uint32_t bits_ = 0;
    uint8_t type_ = kLong;
    // For text types: whether the cell holds a text at all.
    bool hasText_ = false;
    // Set only on the shared empty value.
    bool shared_ = false;
    // A text cell whose text the reference expansion leaves as it is.
    bool literal_ = false;
    std::string text_;
};
