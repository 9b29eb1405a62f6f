/*
 * Implements the typed cell: every setter first clears the cell through Clear, so no text lingers
 * in a numeric cell, and every mutator checks shared_ first, so the one shared empty value never
 * changes. Copies and moves fall back to CopyFrom when the source is the shared value, and shared_
 * itself is never copied, so a copy of the empty value is an ordinary, changeable text cell.
 * Getters convert between the three known types, arithmetic reads the right side in the left
 * side's type, and Read and Write move one binary record through DataSetStream's little-endian
 * words and its stream size check.
 */
#include "QUIMCommon/NVQ/CellValue.h"

#include "QUIMCommon/NVQ/DataSetStream.h"
#include "QUIMCommon/NVQ/TextNumbers.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <istream>
#include <ostream>

namespace {

// Receives the text of a number; one per thread, overwritten by the next conversion on that thread.
thread_local char t_numberText[CellValue::kTextBufferSize];

// A division by zero stores this through SetText, so the cell becomes a text cell and later
// arithmetic on it follows the text rules.
const char kDivByZeroText[] = "<<DIV BY ZERO>>";

// Integer arithmetic wraps through unsigned 32 bits, as the 32-bit cells always did, without signed overflow.
int32_t WrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t WrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
int32_t WrapMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

} // namespace

CellValue::CellValue(const CellValue& other) {
    CopyFrom(other);
}

// A shared source is copied instead of moved: moving its string would empty the shared value's
// text, and its Clear would do nothing to restore it.
CellValue::CellValue(CellValue&& other) noexcept {
    if (other.shared_) {
        CopyFrom(other);
        return;
    }
    bits_ = other.bits_;
    type_ = other.type_;
    hasText_ = other.hasText_;
    literal_ = other.literal_;
    text_ = std::move(other.text_);
    // Whatever std::move left in the source's string, the source ends as the integer 0 without
    // text.
    other.Clear();
}

CellValue::CellValue(const char* text) : type_(kText), hasText_(true), text_(text ? text : "") {}

CellValue::CellValue(SharedTag, const char* text) : CellValue(text) {
    shared_ = true;
}

CellValue::~CellValue() = default;

CellValue& CellValue::operator=(const CellValue& other) {
    // Assigning to the shared empty value is dropped without notice, and self-assignment does
    // nothing.
    if (this == &other || shared_) return *this;
    CopyFrom(other);
    return *this;
}

CellValue& CellValue::operator=(CellValue&& other) noexcept {
    if (this == &other || shared_) return *this;
    if (other.shared_) {
        CopyFrom(other);
        return *this;
    }
    bits_ = other.bits_;
    type_ = other.type_;
    hasText_ = other.hasText_;
    literal_ = other.literal_;
    text_ = std::move(other.text_);
    other.Clear();
    return *this;
}

// Each cell keeps only the field its type uses: a text source's bits are zeroed and a numeric
// source's text is freed.
void CellValue::CopyFrom(const CellValue& other) {
    type_ = other.type_;
    if (IsTextType(other.type_)) {
        // A source without text gives an own empty text.
        text_ = other.text_;
        hasText_ = true;
        literal_ = other.literal_;
        bits_ = 0;
    } else {
        text_.clear();
        hasText_ = false;
        literal_ = false;
        bits_ = other.bits_;
    }
}

CellValue& CellValue::Empty() {
    // Never destroyed, so threads and static destructors that still hold it at exit read a valid value.
    static CellValue* const empty = new CellValue(SharedTag{}, ">>LEER<<");
    return *empty;
}

void CellValue::Clear() {
    if (shared_) return;
    text_.clear();
    // clear alone keeps the string's capacity; shrink_to_fit gives that memory back.
    text_.shrink_to_fit();
    hasText_ = false;
    literal_ = false;
    // Because Clear leaves the type at kLong, SetLong needs no type assignment of its own.
    type_ = kLong;
    bits_ = 0;
}

void CellValue::SetLong(int32_t value) {
    if (shared_) return;
    Clear();
    // The integer is stored as its two's complement bits, so -1 becomes 0xFFFFFFFF and GetLong
    // casts it back.
    bits_ = static_cast<uint32_t>(value);
}

void CellValue::SetFloat(float value) {
    if (shared_) return;
    Clear();
    type_ = kFloat;
    // bit_cast keeps the float's exact bits, so GetFloat returns the same value, NaN and -0.0
    // included.
    bits_ = std::bit_cast<uint32_t>(value);
}

void CellValue::SetText(const char* text) {
    if (shared_) return;
    // Copied before Clear, because a pointer into this cell's own text_ (for example from GetText)
    // would dangle once Clear frees it.
    std::string copy = text ? text : ""; // the text may be this cell's own
    Clear();
    type_ = kText;
    hasText_ = true;
    text_ = std::move(copy);
}

void CellValue::SetLiteralText(const char* text) {
    // SetLiteral marks only text cells, so it has to follow SetText; on the shared value both
    // calls do nothing.
    SetText(text);
    SetLiteral(true);
}

void CellValue::SetLiteral(bool literal) {
    if (!shared_ && type_ == kText) literal_ = literal;
}

void CellValue::SetDivByZero() {
    SetText(kDivByZeroText);
}

void CellValue::ResetToZero() {
    if (shared_) return;
    switch (type_) {
    case kLong:
        SetLong(0);
        break;
    case kFloat:
        SetFloat(0.0f);
        break;
    case kText:
        SetText("");
        break;
    default:
        break;
    }
}

// A text cell without text and every unknown type read as 0.
int32_t CellValue::GetLong() const {
    switch (type_) {
    case kLong:
        return static_cast<int32_t>(bits_);
    case kFloat:
        return FloatToLong(std::bit_cast<float>(bits_));
    case kText:
        return hasText_ ? TextToLong(text_.c_str()) : 0;
    default:
        return 0;
    }
}

float CellValue::GetFloat() const {
    switch (type_) {
    case kLong:
        // Integers beyond 2^24 lose precision as floats: 16777217 reads as 16777216.
        return static_cast<float>(static_cast<int32_t>(bits_));
    case kFloat:
        return std::bit_cast<float>(bits_);
    case kText:
        return hasText_ ? static_cast<float>(TextToDouble(text_.c_str())) : 0.0f;
    default:
        return 0.0f;
    }
}

// A number's text lives in t_numberText, so the pointer must be used or copied before the next
// integer or float conversion on the same thread. A float always shows one decimal, so 3.0f gives
// "3.0".
const char* CellValue::GetText() const {
    switch (type_) {
    case kLong:
        std::snprintf(t_numberText, sizeof t_numberText, "%d", static_cast<int32_t>(bits_));
        return t_numberText;
    case kFloat:
        std::snprintf(t_numberText, sizeof t_numberText, "%1.1f",
                      static_cast<double>(std::bit_cast<float>(bits_)));
        return t_numberText;
    case kText:
        return hasText_ ? text_.c_str() : "";
    default:
        return nullptr;
    }
}

// Turns the null that GetText returns for an unknown type into "", so strcmp and appending can
// always take the result.
const char* CellValue::TextOrEmpty() const {
    const char* text = GetText();
    return text ? text : "";
}

bool CellValue::Write(std::ostream& out) const {
    if (shared_ || !out) return false;
    // A literal text writes kLiteralRecord in place of its type byte, and Read turns that back
    // into kText with the mark set.
    out.put(static_cast<char>(literal_ ? kLiteralRecord : type_));
    if (IsTextType(type_)) {
        // The text ends at its first NUL, as the reader sees it.
        const uint32_t length = hasText_ ? static_cast<uint32_t>(std::strlen(text_.c_str())) : 0;
        DataSetStream::WriteU32(out, length);
        // Writes length + 1 bytes so that the NUL follows the text: "ab" gives length 2, then a,
        // b, NUL. An empty text writes only the zero length.
        if (length > 0) out.write(text_.c_str(), static_cast<std::streamsize>(length) + 1);
    } else {
        DataSetStream::WriteU32(out, bits_);
    }
    return static_cast<bool>(out);
}

bool CellValue::Read(std::istream& in) {
    if (shared_ || !in) return false;
    // Cleared first, so a record that fails part-way leaves only the type already read, with zero
    // bits or no text.
    Clear();
    const int type = in.get();
    if (type == std::char_traits<char>::eof()) return false;
    type_ = static_cast<uint8_t>(type);
    // The literal record byte is turned back into a plain kText with the mark, so the rest of the
    // code only sees the known text type.
    if (type_ == kLiteralRecord) {
        type_ = kText;
        literal_ = true;
    }
    uint32_t word = 0;
    if (!DataSetStream::ReadU32(in, word)) return false;
    if (!IsTextType(type_)) {
        bits_ = word;
        return true;
    }
    // hasText_ stays false, so HasText reports no text and GetText gives "".
    if (word == 0) return true; // a text cell without text
    // The text and its NUL; a length beyond what the stream holds is refused before anything is allocated.
    const uint64_t count = static_cast<uint64_t>(word) + 1;
    if (!DataSetStream::Holds(in, count)) {
        in.setstate(std::ios::failbit);
        return false;
    }
    // Read in slices, so that a stream that cannot tell its size only grows the text by what it delivers.
    std::string text;
    uint64_t left = count;
    char slice[4096];
    while (left > 0) {
        const std::streamsize want = static_cast<std::streamsize>(std::min<uint64_t>(left, sizeof slice));
        in.read(slice, want);
        text.append(slice, static_cast<size_t>(in.gcount()));
        // A short read means the stream ended early: the cell stays a text cell without text,
        // while the stream is left failed.
        if (in.gcount() != want) return false;
        left -= static_cast<uint64_t>(want);
    }
    // The text ends after its n characters, or earlier at a NUL inside them.
    text.erase(std::find(text.begin(), text.begin() + word, '\0'), text.end());
    // For word 3, the bytes a, NUL, c, NUL keep only "a". The bytes a, b, c, NUL keep "abc", and
    // the stored NUL after the n characters is cut off.
    text_ = std::move(text);
    hasText_ = true;
    return true;
}

// The right side is read through GetLong, GetFloat or its text by the left side's type, so a text
// on the right of an integer cell is compared by its converted number.
bool CellValue::operator==(const CellValue& other) const {
    if (this == &other) return true;
    switch (type_) {
    case kLong:
        return GetLong() == other.GetLong();
    case kFloat:
        return GetFloat() == other.GetFloat();
    case kText:
        // A text cell without text compares equal to one holding the empty text.
        return std::strcmp(TextOrEmpty(), other.TextOrEmpty()) == 0;
    default:
        // Two cells of the same unknown type are unequal; against any other type such a cell is equal.
        return type_ != other.type_;
    }
}

bool CellValue::operator<(const CellValue& other) const {
    if (this == &other) return false;
    // This is checked before the type, so the shared value on the left is less than any other
    // cell, while a cell with the shared value on the right uses its own type's rule.
    if (shared_) return true; // the empty value sorts before every cell
    switch (type_) {
    case kLong:
        return GetLong() < other.GetLong();
    case kFloat:
        return GetFloat() < other.GetFloat();
    case kText:
        return std::strcmp(TextOrEmpty(), other.TextOrEmpty()) < 0;
    default:
        return type_ != other.type_;
    }
}

// Greater means neither equal nor less under the left side's rules, so for an unknown type it
// follows the default branches of == and <.
bool CellValue::operator>(const CellValue& other) const {
    return !(*this == other) && !(*this < other);
}

CellValue& CellValue::operator+=(const CellValue& other) {
    if (shared_) return *this;
    switch (type_) {
    case kLong:
        SetLong(WrapAdd(GetLong(), other.GetLong()));
        break;
    case kFloat:
        SetFloat(GetFloat() + other.GetFloat());
        break;
    case kText: {
        // SetText clears the literal mark, so it is saved here and restored after.
        const bool literal = literal_;
        // A text without text counts as "", and a number on the right adds its text, so "a" += 5
        // gives "a5".
        std::string joined = TextOrEmpty();
        joined += other.TextOrEmpty();
        SetText(joined);
        literal_ = literal;
        break;
    }
    default:
        break;
    }
    return *this;
}

CellValue& CellValue::operator-=(const CellValue& other) {
    if (shared_) return *this;
    // Only integer and float cells change; text cells and unknown types stay as they are.
    if (type_ == kLong)
        SetLong(WrapSub(GetLong(), other.GetLong()));
    else if (type_ == kFloat)
        SetFloat(GetFloat() - other.GetFloat());
    return *this;
}

CellValue& CellValue::operator*=(const CellValue& other) {
    if (shared_) return *this;
    if (type_ == kLong)
        SetLong(WrapMul(GetLong(), other.GetLong()));
    else if (type_ == kFloat)
        SetFloat(GetFloat() * other.GetFloat());
    return *this;
}

CellValue& CellValue::operator/=(const CellValue& other) {
    if (shared_) return *this;
    if (type_ == kLong) {
        const int32_t divisor = other.GetLong();
        const int32_t dividend = GetLong();
        // The divisor is tested before dividing, because an integer division by zero is undefined
        // in C++.
        if (divisor == 0)
            SetDivByZero();
        else if (divisor == -1)
            SetLong(WrapSub(0, dividend)); // INT32_MIN / -1 wraps to INT32_MIN
        else
            SetLong(dividend / divisor);
    } else if (type_ == kFloat) {
        const float divisor = other.GetFloat();
        // Only an exact zero counts, and -0.0f compares equal to 0.0f here as well.
        if (divisor == 0.0f)
            SetDivByZero();
        else
            SetFloat(GetFloat() / divisor);
    }
    return *this;
}

// Text cells and unknown types are left unchanged by Increment and Decrement.
void CellValue::Increment() {
    if (shared_) return;
    if (type_ == kLong)
        SetLong(WrapAdd(GetLong(), 1));
    else if (type_ == kFloat)
        SetFloat(GetFloat() + 1.0f);
}

void CellValue::Decrement() {
    if (shared_) return;
    if (type_ == kLong)
        SetLong(WrapSub(GetLong(), 1));
    else if (type_ == kFloat)
        SetFloat(GetFloat() - 1.0f);
}
