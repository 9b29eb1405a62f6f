/*
 * Checks a cell value that is a long, a float, a text, or a type its conversions do not know. It
 * covers conversions between these, comparisons that read the right side in the left side's type,
 * and arithmetic that wraps or turns a division by zero into a marker text. It also covers a
 * shared empty value that ignores every change, copying, per-thread number texts, and the binary
 * record read and written through streams. The helpers build cells from raw records, so that
 * unknown types and text cells without text can be tested.
 */
#include "QUIMCommon/NVQ/CellValue.h"
#include "tests/QUIMCommon/NVQ/CellTestSupport.h"
#include "tests/support/SelfAssign.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <thread>

using namespace cell_test;

namespace {

// A cell read from a record bytes (type byte and 4 value bytes, or a text field).
CellValue FromRecord(const std::string& bytes) {
    std::istringstream in(bytes);
    CellValue c;
    // Fails the current test when the bytes are not accepted, yet still returns the cell.
    EXPECT_TRUE(c.Read(in));
    return c;
}
// Builds a raw record from any type byte, followed by the 32-bit value with its lowest byte first.
// The tests use it for types the conversions do not handle.
CellValue OtherType(uint8_t type, uint32_t value) {
    std::string bytes(1, static_cast<char>(type));
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return FromRecord(bytes);
}
// A text-type record with length 0 and no bytes. It yields a text cell that holds no text at all.
CellValue TextWithoutText() {
    return FromRecord(std::string("\x10\0\0\0\0", 5));
}

std::string Show(const char* text) {
    return text ? text : "<null>";
}

// Each cell converts by its own type. Floats truncate toward zero into longs and clamp at the
// 32-bit limits, and NaN reads as 0. Texts are parsed from their leading number, and floats print
// with one decimal. An unknown type gives 0 and no text.
TEST(CellValueTest, ConversionsByOwnType) {
    struct Case {
        const char* what;
        CellValue cell;
        int32_t asLong;
        float asFloat;
        const char* asText; // null: no text
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"default", CellValue(), 0, 0.0f, "0"},
        {"long", Long(-42), -42, -42.0f, "-42"},
        {"float", Float(3.7f), 3, 3.7f, "3.7"},
        {"negative float truncates", Float(-3.7f), -3, -3.7f, "-3.7"},
        {"float one decimal", Float(3.0f), 3, 3.0f, "3.0"},
        {"float rounds to one decimal", Float(1.04f), 1, 1.04f, "1.0"},
        {"huge float saturates", Float(1e20f), INT32_MAX, 1e20f, "100000002004087734272.0"},
        {"huge negative float saturates", Float(-1e20f), INT32_MIN, -1e20f, "-100000002004087734272.0"},
        {"NaN reads as 0", Float(nan), 0, nan, "nan"},
        {"numeric text", Text("  -17abc"), -17, -17.0f, "  -17abc"},
        {"float text", Text("2.5"), 2, 2.5f, "2.5"},
        {"long overflow saturates", Text("99999999999"), INT32_MAX, 99999999999.0f, "99999999999"},
        {"non-numeric text", Text("abc"), 0, 0.0f, "abc"},
        {"empty text", Text(""), 0, 0.0f, ""},
        {"null text stores empty", Text(nullptr), 0, 0.0f, ""},
        {"text cell without text", TextWithoutText(), 0, 0.0f, ""},
        {"other type", OtherType(5, 1234), 0, 0.0f, nullptr},
        {"shared empty value", CellValue::Empty(), 0, 0.0f, ">>LEER<<"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.cell.GetLong(), c.asLong);
        if (std::isnan(c.asFloat))
            EXPECT_TRUE(std::isnan(c.cell.GetFloat()));
        else
            EXPECT_EQ(c.cell.GetFloat(), c.asFloat);
        EXPECT_EQ(Show(c.cell.GetText()), Show(c.asText));
    }
}

// GetText of a number cell formats into one buffer per thread, so the second call overwrites the
// first. Both pointers are equal and show 2.5, while a text fetched in another thread lives
// elsewhere and leaves that buffer alone.
TEST(CellValueThreadTest, NumberTextsShareOnePerThreadBuffer) {
    CellValue a = Float(1.5f), b = Float(2.5f);
    const char* first = a.GetText();
    const char* second = b.GetText();
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "2.5");

    // Another thread has a buffer of its own.
    const char* other = nullptr;
    std::string otherText;
    std::thread([&] {
        other = Long(7).GetText();
        otherText = other;
    }).join();
    EXPECT_NE(other, first);
    EXPECT_EQ(otherText, "7");
    EXPECT_STREQ(first, "2.5");
}

TEST(CellValueTest, ComparisonsReadTheRightSideInTheLeftType) {
    struct Case {
        const char* what;
        CellValue left, right;
        bool eq, lt, gt;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Long(3) against Float(3.7) reads 3.7 as 3, so the two are equal. Float(3.7) against Long(3)
    // reads 3.0, so the left side is greater. Text("3") against Float(3.0) compares "3" with
    // "3.0", a prefix, so it is less.
    const Case cases[] = {
        {"long vs float truncates", Long(3), Float(3.7f), true, false, false},
        {"float vs long reads 3.0", Float(3.7f), Long(3), false, false, true},
        {"text vs long", Text("3"), Long(3), true, false, false},
        {"text vs float text 3.0", Text("3"), Float(3.0f), false, true, false},
        {"long vs text", Long(10), Text("9"), false, false, true},
        {"text compares bytewise", Text("10"), Text("9"), false, true, false},
        {"text bytes are unsigned", Text("\xE4"), Text("z"), false, false, true},
        {"NaN equals nothing", Float(nan), Float(nan), false, false, true},
        {"NaN is not less", Float(1.0f), Float(nan), false, false, true},
        {"text without text is empty", TextWithoutText(), Text(""), true, false, false},
        {"text vs other type's missing text", Text(""), OtherType(5, 1), true, false, false},
        {"same other type unequal", OtherType(5, 1), OtherType(5, 1), false, false, true},
        {"other type vs long", OtherType(5, 1), Long(9), true, true, false},
        {"long vs other type", Long(1), OtherType(5, 1), false, false, true},
    };
    // Across the table, > holds exactly when neither == nor < does, which makes NaN against NaN
    // greater. >= and <= are checked as the negations of < and >.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.left == c.right, c.eq);
        EXPECT_EQ(c.left != c.right, !c.eq);
        EXPECT_EQ(c.left < c.right, c.lt);
        EXPECT_EQ(c.left > c.right, c.gt);
        EXPECT_EQ(c.left >= c.right, !c.lt);
        EXPECT_EQ(c.left <= c.right, !c.gt);
    }
    // The shared empty value itself (copies of it are ordinary text cells).
    const CellValue& e = CellValue::Empty();
    // The empty value equals a long 0 and a lookalike text, yet it sorts before the lookalike and
    // before -5. A copy of it loses that place.
    const CellValue zero = Long(0), minus = Long(-5), lookalike = Text(">>LEER<<");
    EXPECT_TRUE(zero == e);
    EXPECT_FALSE(zero < e);
    EXPECT_TRUE(e < minus);
    EXPECT_FALSE(e > minus);
    EXPECT_TRUE(e == lookalike); // equal, and yet it sorts first
    EXPECT_TRUE(e < lookalike);
    EXPECT_FALSE(lookalike < e);
    EXPECT_TRUE(lookalike == e);
    EXPECT_FALSE(lookalike > e);
    EXPECT_FALSE(CellValue(e) < lookalike);

    // An object against itself: equal and not less, even NaN and the empty value.
    CellValue n = Float(nan);
    EXPECT_TRUE(n == n);
    EXPECT_FALSE(n < n);
    EXPECT_TRUE(CellValue::Empty() == CellValue::Empty());
    EXPECT_FALSE(CellValue::Empty() < CellValue::Empty());
}

TEST(CellValueTest, Arithmetic) {
    enum Op { Add, Sub, Mul, Div };
    struct Case {
        const char* what;
        CellValue left;
        Op op;
        CellValue right;
        CellValue expected;
    };
    // The left cell keeps its type and reads the right side in it, so 5 + 2.9 adds 2 to give 7.
    // Long results wrap at 32 bits. A text appends the right side's text and ignores -, * and /. A
    // divisor that reads as 0, such as 0.5 as a long or "abc", turns the cell into the text <<DIV
    // BY ZERO>>.
    const Case cases[] = {
        {"long plus float reads the float as long", Long(5), Add, Float(2.9f), Long(7)},
        {"float plus long", Float(0.5f), Add, Long(2), Float(2.5f)},
        {"text appends a float with one decimal", Text("x="), Add, Float(1.25f), Text("x=1.2")},
        {"text appends a long", Text("n"), Add, Long(-3), Text("n-3")},
        {"text without text appends", TextWithoutText(), Add, Text("ab"), Text("ab")},
        {"text appends nothing of another type", Text("ab"), Add, OtherType(5, 7), Text("ab")},
        {"long add wraps", Long(INT32_MAX), Add, Long(1), Long(INT32_MIN)},
        {"long sub wraps", Long(INT32_MIN), Sub, Long(1), Long(INT32_MAX)},
        {"long mul wraps", Long(0x10000), Mul, Long(0x10000), Long(0)},
        {"long mul wraps negative", Long(INT32_MAX), Mul, Long(2), Long(-2)},
        {"float sub", Float(1.0f), Sub, Text("0.25"), Float(0.75f)},
        {"float mul", Float(1.5f), Mul, Long(3), Float(4.5f)},
        {"text sub unchanged", Text("9"), Sub, Long(1), Text("9")},
        {"text mul unchanged", Text("9"), Mul, Long(2), Text("9")},
        {"text div unchanged", Text("9"), Div, Long(0), Text("9")},
        {"long div truncates", Long(-7), Div, Long(2), Long(-3)},
        {"long div by float 0.5 is by zero", Long(7), Div, Float(0.5f), Text("<<DIV BY ZERO>>")},
        {"long div by zero text", Long(7), Div, Text("abc"), Text("<<DIV BY ZERO>>")},
        {"float div by long", Float(7.0f), Div, Long(2), Float(3.5f)},
        {"float div by zero", Float(7.0f), Div, Float(0.0f), Text("<<DIV BY ZERO>>")},
        {"float div by negative zero", Float(7.0f), Div, Float(-0.0f), Text("<<DIV BY ZERO>>")},
        {"smallest long by -1 wraps", Long(INT32_MIN), Div, Long(-1), Long(INT32_MIN)},
        {"long by -1 negates", Long(5), Div, Long(-1), Long(-5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CellValue cell = c.left;
        // Each compound operator returns the left cell itself, which the next check confirms by
        // address.
        CellValue& result = c.op == Add   ? (cell += c.right)
                            : c.op == Sub ? (cell -= c.right)
                            : c.op == Mul ? (cell *= c.right)
                                          : (cell /= c.right);
        EXPECT_EQ(&result, &cell);
        EXPECT_EQ(cell.GetType(), c.expected.GetType());
        EXPECT_TRUE(cell == c.expected) << Show(cell.GetText());
    }

    // A cell of an unknown type ignores arithmetic, even division by zero, and increment, and
    // keeps type 7.
    CellValue other = OtherType(7, 99);
    other += Long(1);
    other /= Long(0);
    other.Increment();
    EXPECT_EQ(other.GetType(), 7);

    // Appending a cell to itself gives its text twice.
    CellValue self = Text("ab");
    self += self;
    EXPECT_STREQ(self.GetText(), "abab");
}

TEST(CellValueTest, IncrementAndDecrement) {
    // Increment and Decrement change a long or float by 1, and a long wraps at the 32-bit limits.
    // A text stays as it is.
    CellValue l = Long(INT32_MAX), f = Float(0.5f), t = Text("1");
    l.Increment();
    f.Increment();
    t.Increment();
    EXPECT_EQ(l.GetLong(), INT32_MIN);
    EXPECT_EQ(f.GetFloat(), 1.5f);
    EXPECT_STREQ(t.GetText(), "1");
    l.Decrement();
    f.Decrement();
    f.Decrement();
    t.Decrement();
    EXPECT_EQ(l.GetLong(), INT32_MAX);
    EXPECT_EQ(f.GetFloat(), -0.5f);
    EXPECT_STREQ(t.GetText(), "1");
}

// The shared empty value is one object. Setters, assignments, arithmetic, Clear and Read all leave
// it unchanged, and Read fails without moving the stream.
TEST(CellValueTest, SharedEmptyValueNeverChanges) {
    CellValue& e = CellValue::Empty();
    EXPECT_EQ(&e, &CellValue::Empty());
    EXPECT_TRUE(e.IsEmptyValue());
    e.SetLong(5);
    e.SetFloat(1.0f);
    e.SetText("x");
    e.SetDivByZero();
    e = Long(3);
    e = Text("moved");
    e.ResetToZero();
    e += Text("y");
    e -= Long(1);
    e *= Long(2);
    e /= Long(0);
    e.Increment();
    e.Decrement();
    e.Clear();
    std::istringstream in(std::string("\x01\x05\0\0\0", 5));
    EXPECT_FALSE(e.Read(in));
    EXPECT_EQ(in.tellg(), 0);
    EXPECT_EQ(e.GetType(), CellValue::kText);
    EXPECT_STREQ(e.GetText(), ">>LEER<<");

    // Copies of it are ordinary cells.
    CellValue copy = e;
    EXPECT_FALSE(copy.IsEmptyValue());
    copy.SetLong(1);
    EXPECT_EQ(copy.GetLong(), 1);
    // Moving from the empty value leaves the original readable as before.
    CellValue moved = std::move(CellValue::Empty());
    EXPECT_STREQ(moved.GetText(), ">>LEER<<");
    EXPECT_STREQ(e.GetText(), ">>LEER<<");

    std::ostringstream out;
    EXPECT_FALSE(e.Write(out));
    EXPECT_TRUE(out.str().empty());
}

TEST(CellValueTest, CopyAssignAndReset) {
    CellValue a = Text("abc");
    // Copies own their text, so changing a afterwards leaves b with "abc", and assigning b to
    // itself keeps it.
    CellValue b = a;
    a.SetText("zzz");
    EXPECT_STREQ(b.GetText(), "abc");
    test_support::AssignToItself(b);
    EXPECT_STREQ(b.GetText(), "abc");

    // A text cell without text copies into an own empty text.
    CellValue none = TextWithoutText();
    EXPECT_FALSE(none.HasText());
    CellValue copied(none);
    EXPECT_TRUE(copied.HasText());
    CellValue assigned = Long(4);
    assigned = none;
    EXPECT_TRUE(assigned.HasText());
    EXPECT_STREQ(assigned.GetText(), "");

    // Setting a cell from its own text.
    CellValue own = Text("self");
    // Setting a cell from a pointer into its own text keeps the text intact.
    own.SetText(own.GetText());
    EXPECT_STREQ(own.GetText(), "self");

    CellValue l = Long(9), f = Float(2.0f), t = Text("q"), o = OtherType(9, 77);
    // ResetToZero keeps each cell's type and zeroes its value, which leaves a text empty. For the
    // unknown type, the written record still carries the word 77, so that value is untouched.
    l.ResetToZero();
    f.ResetToZero();
    t.ResetToZero();
    o.ResetToZero();
    EXPECT_EQ(l.GetType(), CellValue::kLong);
    EXPECT_EQ(l.GetLong(), 0);
    EXPECT_EQ(f.GetType(), CellValue::kFloat);
    EXPECT_EQ(f.GetFloat(), 0.0f);
    EXPECT_EQ(t.GetType(), CellValue::kText);
    EXPECT_STREQ(t.GetText(), "");
    EXPECT_EQ(o.GetType(), 9);
    std::ostringstream out;
    o.Write(out);
    EXPECT_EQ(out.str(), std::string("\x09\x4D\0\0\0", 5));

    // Clear turns the text cell into a long 0, where ResetToZero kept it a text.
    t.Clear();
    EXPECT_EQ(t.GetType(), CellValue::kLong);
    EXPECT_EQ(t.GetLong(), 0);
}

TEST(CellValueTest, BinaryRecordRoundTrip) {
    struct Case {
        const char* what;
        CellValue cell;
        std::string bytes;
    };
    // A record is a type byte, then four bytes with the lowest first. For text, these hold the
    // length without the NUL, followed by the bytes and a NUL. So "ab" takes 8 bytes and an empty
    // text only 5.
    const Case cases[] = {
        {"long", Long(-2), std::string("\x01\xFE\xFF\xFF\xFF", 5)},
        {"float", Float(1.0f), std::string("\x02\x00\x00\x80\x3F", 5)},
        {"text", Text("ab"), std::string("\x10\x02\0\0\0ab\0", 8)},
        {"empty text", Text(""), std::string("\x10\0\0\0\0", 5)},
        {"text without text", TextWithoutText(), std::string("\x10\0\0\0\0", 5)},
        {"other type keeps its word", OtherType(3, 0x11223344), std::string("\x03\x44\x33\x22\x11", 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ostringstream out;
        EXPECT_TRUE(c.cell.Write(out));
        EXPECT_EQ(out.str(), c.bytes);
        std::istringstream in(out.str());
        CellValue back = Text("old");
        EXPECT_TRUE(back.Read(in));
        EXPECT_EQ(back.GetType(), c.cell.GetType());
        EXPECT_EQ(Show(back.GetText()), Show(c.cell.GetText()));
        // Each record is read completely, leaving nothing in the stream.
        EXPECT_EQ(in.peek(), std::char_traits<char>::eof());
    }
    // The empty text reads back as a text cell without text.
    std::istringstream in(std::string("\x10\0\0\0\0", 5));
    CellValue back;
    ASSERT_TRUE(back.Read(in));
    EXPECT_FALSE(back.HasText());
    EXPECT_STREQ(back.GetText(), "");
}

TEST(CellValueTest, TextTypesOfFilesAreOwnedTexts) {
    // Type 0x30 has the text bit: its record carries a text, but conversions do not know the type.
    std::istringstream in(std::string("\x30\x03\0\0\0xyz\0", 9));
    CellValue c;
    ASSERT_TRUE(c.Read(in));
    EXPECT_EQ(c.GetType(), 0x30);
    EXPECT_EQ(c.GetText(), nullptr);
    EXPECT_EQ(c.GetLong(), 0);
    // A copy keeps the text of the unknown type, so Write reproduces the full 9-byte record.
    CellValue copy = c;
    std::ostringstream out;
    ASSERT_TRUE(copy.Write(out));
    EXPECT_EQ(out.str(), std::string("\x30\x03\0\0\0xyz\0", 9));
}

TEST(CellValueTest, BrokenRecordsFailWithoutTrustingTheLength) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Every broken record fails the stream and leaves the cell a long 0, whatever it held before.
    // This includes a record whose length asks for far more bytes than follow.
    const Case cases[] = {
        {"nothing", ""},
        {"type only", "\x01"},
        {"short value", std::string("\x01\x02\x03", 3)},
        {"text shorter than its length", std::string("\x10\x05\0\0\0ab", 7)},
        {"text missing its NUL", std::string("\x10\x02\0\0\0ab", 7)},
        {"huge length", std::string("\x10\xFF\xFF\xFF\xFF"
                                    "abc",
                                    8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream in(c.bytes);
        CellValue cell = Long(1);
        EXPECT_FALSE(cell.Read(in));
        EXPECT_TRUE(in.fail());
        EXPECT_EQ(cell.GetLong(), 0);
    }
    // A stream that cannot tell its size: the text grows only by what arrives.
    struct NoSeekBuf : std::streambuf {
        explicit NoSeekBuf(std::string& bytes) {
            setg(bytes.data(), bytes.data(), bytes.data() + bytes.size());
        }
    };
    // The buffer sets only its get area and overrides no seeking, so the reader cannot learn how
    // many bytes remain. The length is far beyond the 10000 bytes that follow, and the read fails
    // with an empty text.
    std::string bytes("\x10\xFF\xFF\xFF\x7F" + std::string(10000, 'x'));
    NoSeekBuf buf(bytes);
    std::istream unseekable(&buf);
    CellValue big;
    EXPECT_FALSE(big.Read(unseekable));
    EXPECT_TRUE(unseekable.fail());
    EXPECT_STREQ(big.GetText(), "");

    // A failed stream is not read.
    std::istringstream failed("\x01\x01\0\0\0");
    // With the fail bit already set, Read leaves the cell at 3 and Write reports failure.
    failed.setstate(std::ios::failbit);
    CellValue cell = Long(3);
    EXPECT_FALSE(cell.Read(failed));
    EXPECT_EQ(cell.GetLong(), 3);
    std::ostringstream out;
    out.setstate(std::ios::failbit);
    EXPECT_FALSE(cell.Write(out));
}

TEST(CellValueTest, TextEndsAtItsFirstNul) {
    // The length says 4, but a NUL follows the first byte, so the text is "a" and writing it gives
    // length 1.
    std::istringstream in(std::string("\x10\x04\0\0\0a\0bc\0", 10));
    CellValue c;
    ASSERT_TRUE(c.Read(in));
    EXPECT_STREQ(c.GetText(), "a");
    std::ostringstream out;
    ASSERT_TRUE(c.Write(out));
    EXPECT_EQ(out.str(), std::string("\x10\x01\0\0\0a\0", 7));
}

} // namespace
