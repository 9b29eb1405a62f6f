/*
 * Tests the material-text reader. ReadMaterialText finds a text by a backslash path, parses its
 * lines, and sets colours, class bytes, texture name and texture transform on the materials whose
 * materialId matches each "#" block. The lower-level calls (LoadTextFile, NextLine, NextToken,
 * CurrentToken, TokenToInt, TokenToFloat) all work on one shared loaded text, so tests that drive
 * them directly hold LockMaterialText first. A variant selects one entry from each colour list.
 * Texts written by MtlWriter and packed by VdrWriter are read back through the archive.
 */
#include "engine/MtlMaterial.h"
#include "tests/support/TempDir.h"
#include "tools/formats/MtlWriter.h"
#include "tools/formats/VdrWriter.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Only materialId is set; every other field stays value-initialized, so the tests can see which
// fields the text changed.
std::vector<MoxMaterial> Materials(std::initializer_list<uint32_t> ids) {
    std::vector<MoxMaterial> m(ids.size());
    size_t i = 0;
    for (uint32_t id : ids)
        m[i++].materialId = id;
    return m;
}

// Writes text as Obj\car.MTL and applies it to materials with the variant.
bool Apply(const std::string& text, std::vector<MoxMaterial>* materials, int32_t variant = 0) {
    // The file is written with a forward slash and read as Obj\car.MTL, and the tests expect that
    // read to succeed.
    TempDir dir(true);
    dir.write("Obj/car.MTL", text);
    return ReadMaterialText("Obj\\car.MTL", materials->data(), static_cast<int32_t>(materials->size()),
                            variant);
}

} // namespace

TEST(MtlMaterial, ColourListsByVariant) {
    const std::string text = "#Material 1\r\nDiffuse 0xFF0000, 0x00FF00,0x0000FF\r\nAmbient\r\n";
    struct Case {
        int32_t variant;
        uint32_t diffuse;
    } cases[] = {{0, 0xFF0000}, {1, 0x00FF00}, {2, 0x0000FF}, {5, 0x0000FF}, {14, 0x0000FF}, {-3, 0xFF0000}};
    for (const Case& c : cases) {
        auto m = Materials({1});
        m[0].ambient = 0x123456;
        ASSERT_TRUE(Apply(text, &m, c.variant));
        EXPECT_EQ(m[0].diffuse, c.diffuse) << "variant " << c.variant;
        EXPECT_EQ(m[0].ambient, 0x123456u) << "a list without values leaves the colour alone";
    }
}

TEST(MtlMaterial, EveryKeywordFillsItsField) {
    const std::string text = "; comment line\r\n"
                             "Diffuse 0x111111\r\n" // before the first "#": ignored
                             "#Material 7\r\n"
                             "matclass 1 2 300 4\r\n"
                             "DIFFUSE 0xA\r\nAmbient 0xB\r\nSpecular 0xC\r\nReflect 0xD\r\n"
                             "Specular2 0xE\r\nXDiffuse 0xF\r\nXSpecular 16\r\n"
                             "Transparency 0.5\r\n"
                             "Tex1Name \"my tex.tga\"\r\n"
                             "TexFlags 3, 1, 2\r\n"
                             "TexOffset -0.25, 1.5\r\n"
                             "TexScale 2\r\n"
                             "TexAngle 1.5707\r\n"
                             "Glossiness 99\r\n" // not a keyword: ignored
                             "#Material 99\r\n"  // no such material: the lines up to the next "#" do nothing
                             "Diffuse 0x999999\r\n"
                             "#Material 8\r\n"
                             "Diffuse 0x888888\r\n"
                             "Ambient 0x777777"; // no carriage return: lost
    // Materials are matched by id, not by position: id 7 is m[1].
    auto m = Materials({8, 7});
    ASSERT_TRUE(Apply(text, &m));
    const MoxMaterial& a = m[1];
    EXPECT_EQ(a.classByte1, 1);
    EXPECT_EQ(a.textureMode, 2);
    // Only the low byte of 300 is kept, which is 44.
    EXPECT_EQ(a.blendMode, 300 & 0xFF);
    EXPECT_EQ(a.classByte4, 4);
    EXPECT_EQ(a.diffuse, 0xAu);
    EXPECT_EQ(a.ambient, 0xBu);
    EXPECT_EQ(a.specular, 0xCu);
    EXPECT_EQ(a.reflect, 0xDu);
    EXPECT_EQ(a.specular2, 0xEu);
    EXPECT_EQ(a.xDiffuse, 0xFu);
    EXPECT_EQ(a.xSpecular, 16u);
    EXPECT_FLOAT_EQ(a.transparency, 0.5f);
    EXPECT_STREQ(a.textureName, "my tex.tga");
    EXPECT_EQ(a.texFlags[0], 3);
    EXPECT_EQ(a.texFlags[1], 1);
    EXPECT_EQ(a.texFlags[2], 2);
    EXPECT_EQ(a.texFlags[3], 0); // missing value
    EXPECT_FLOAT_EQ(a.texOffsetU, -0.25f);
    EXPECT_FLOAT_EQ(a.texOffsetV, 1.5f);
    EXPECT_FLOAT_EQ(a.texScaleU, 2.0f);
    // TexScale with a single value sets only U, so V keeps its zero.
    EXPECT_FLOAT_EQ(a.texScaleV, 0.0f);
    EXPECT_FLOAT_EQ(a.texAngle, 1.5707f);
    // Material 8's Diffuse follows the skipped block of the unknown id 99, so the reader picks up
    // again at the next "#".
    EXPECT_EQ(m[0].diffuse, 0x888888u);
    EXPECT_EQ(m[0].ambient, 0u);
}

// The integer cases expect non-digits such as a minus sign, a capital X or letters to be passed
// over, and a lowercase x to switch the rest of the token to base 16. So "12x1" is 12 * 16 + 1 =
// 193, and "0X1F" keeps only the 1. Values wrap at 32 bits.
TEST(MtlMaterial, NumberConversions) {
    struct IntCase {
        const char* token;
        uint32_t value;
    } ints[] = {{"255", 255},
                {"0x1F", 31},
                {"0xff", 255},
                {"-5", 5},
                {"12x1", 193},
                {"0X1F", 1},
                {"abc", 0},
                {"0xFFFFFFFF", 0xFFFFFFFFu},
                {"99999999999", 99999999999ull & 0xFFFFFFFFu}};
    // Floats keep the minus sign, pass over other characters and honour only the first point:
    // "1e5" reads as 15 and "1.2.3" as 1.23.
    struct FloatCase {
        const char* token;
        float value;
    } floats[] = {{"2", 2.0f},    {"-1.5", -1.5f},  {"1e5", 15.0f},
                  {".25", 0.25f}, {"1.2.3", 1.23f}, {"3-", 3.0f}};
    // The loaded text and its cursor are shared state, so the lock is held while this test drives
    // them directly.
    auto lock = LockMaterialText();
    TempDir dir(true);
    std::string text;
    // Each token sits on its own line, integers first, and they are read back in the same order.
    for (const IntCase& c : ints)
        text += std::string(c.token) + "\r\n";
    for (const FloatCase& c : floats)
        text += std::string(c.token) + "\r\n";
    dir.write("numbers.txt", text);
    ASSERT_TRUE(LoadTextFile("numbers.txt"));
    for (const IntCase& c : ints) {
        ASSERT_TRUE(NextLine());
        ASSERT_TRUE(NextToken());
        EXPECT_EQ(TokenToInt(), c.value) << c.token;
    }
    for (const FloatCase& c : floats) {
        ASSERT_TRUE(NextLine());
        ASSERT_TRUE(NextToken());
        EXPECT_FLOAT_EQ(TokenToFloat(), c.value) << c.token;
    }
    EXPECT_FALSE(NextLine());
}

TEST(MtlMaterial, TokensAndLines) {
    auto lock = LockMaterialText();
    TempDir dir(true);
    // A line feed not behind a carriage return belongs to the line; blank lines and comments are skipped.
    dir.write("t.txt", "a,,b \"c, d\"\te\r\n\r\n;x\r\nf\ng\r\n");
    ASSERT_TRUE(LoadTextFile("t.txt"));
    ASSERT_TRUE(NextLine());
    std::vector<std::string> tokens;
    // An empty field between commas makes NextToken return false once, and the next call moves on
    // to b. The quoted token keeps its comma and space, and the tab separates e like a space
    // would.
    for (int i = 0; i < 6; ++i)
        tokens.push_back(NextToken() ? CurrentToken() : "<none>");
    EXPECT_EQ(tokens, (std::vector<std::string>{"a", "<none>", "b", "c, d", "e", "<none>"}));
    ASSERT_TRUE(NextLine());
    ASSERT_TRUE(NextToken());
    EXPECT_STREQ(CurrentToken(), "f\ng");
    EXPECT_FALSE(NextLine());

    dir.write("empty.txt", "");
    EXPECT_FALSE(LoadTextFile("empty.txt"));
    EXPECT_FALSE(LoadTextFile("missing.txt"));
    // A failed load leaves no line of the earlier text to read.
    EXPECT_FALSE(NextLine());
}

TEST(MtlMaterial, OverLongLinesTokensAndNames) {
    // A comment line longer than the line buffer: its rest must not come back as a line of its own.
    std::string longComment = ";" + std::string(300, 'x') + "Diffuse 0xFF\r\n";
    std::string longToken = std::string(200, '7');
    std::string text = "#Material 1\r\n" + longComment + "Tex1Name " + std::string(40, 'n') + ".tga\r\n" +
                       "Ambient " + longToken + "\r\n" + "Specular 0x5" + std::string(300, ' ') + "0x6\r\n" +
                       "Reflect 0x9\r\n";
    auto m = Materials({1});
    // Variant 1 asks for the second Specular value, which is cut off with the line, so the list's
    // only value, 0x5, is taken.
    ASSERT_TRUE(Apply(text, &m, 1));
    EXPECT_EQ(m[0].diffuse, 0u);
    // The 44-character name is cut to 31 characters, which drops the .tga.
    EXPECT_EQ(std::string(m[0].textureName), std::string(31, 'n'));
    // The token keeps its first 127 digits (the value wraps in 32 bits as it is built).
    uint32_t expected = 0;
    for (int i = 0; i < 127; ++i)
        expected = expected * 10 + 7;
    EXPECT_EQ(m[0].ambient, expected);
    // The second value lies beyond the 255 characters of the line.
    EXPECT_EQ(m[0].specular, 0x5u);
    // Reflect on the following line still applies, so the over-long lines left the reader in step.
    EXPECT_EQ(m[0].reflect, 0x9u);
}

TEST(MtlMaterial, TextureNamesWithAFolderAreRefused) {
    // The names contain a backslash, a slash, a parent reference and a drive colon, and each is
    // refused.
    for (const char* name : {"..\\..\\secret.tga", "sub/x.tga", "..", "C:x.tga"}) {
        auto m = Materials({1});
        std::strcpy(m[0].textureName, "old.tga");
        // Refusal clears the old name, and the read as a whole still returns true.
        ASSERT_TRUE(Apply("#Material 1\r\nTex1Name \"" + std::string(name) + "\"\r\n", &m));
        EXPECT_STREQ(m[0].textureName, "") << name;
    }
}

TEST(MtlMaterial, MissingTextLeavesMaterials) {
    TempDir dir(true);
    auto m = Materials({1});
    m[0].diffuse = 0x42;
    // With no text at that path, the read fails and the materials are left as they were.
    EXPECT_FALSE(ReadMaterialText("Obj\\none.MTL", m.data(), 1, 0));
    EXPECT_EQ(m[0].diffuse, 0x42u);
}

TEST(MtlMaterial, WrittenTextReadsBackFromAnArchive) {
    // a sets every field and b sets only one colour; their ids appear in m in the reverse order.
    MtlMaterialText a;
    a.id = 3;
    a.matClass = {{1, 1, 0, 2}};
    a.diffuse = {0xFF0000, 0x00FF00};
    a.reflect = {0x101010};
    a.transparency = 0.75f;
    a.textureName = "reifen seite1.tga";
    a.texFlags = {{2, 0, 0, 1}};
    a.texOffset = {{0.5f, -0.125f}};
    a.texScale = {{2.0f, 4.0f}};
    a.texAngle = -3.25f;
    MtlMaterialText b;
    b.id = 4;
    b.specular = {0x0000FF};
    std::string text, error;
    ASSERT_TRUE(WriteMtlText({a, b}, &text, &error)) << error;

    TempDir dir(true);
    std::string archive;
    // Only the archive is written, so the read of Autos\wheel.MTL can succeed only by finding
    // wheel.MTL inside Autos/Autos.VDR.
    ASSERT_TRUE(BuildVdrArchive({{"wheel.MTL", text}}, &archive, &error)) << error;
    dir.write("Autos/Autos.VDR", archive);
    auto m = Materials({4, 3});
    // Variant 1 picks the second diffuse value, and the single reflect value is used for it as
    // well.
    ASSERT_TRUE(ReadMaterialText("Autos\\wheel.MTL", m.data(), 2, 1));
    const MoxMaterial& r = m[1];
    EXPECT_EQ(r.classByte1, 1);
    // matClass {1, 1, 0, 2} maps in order onto classByte1, textureMode, blendMode and classByte4.
    EXPECT_EQ(r.textureMode, 1);
    EXPECT_EQ(r.blendMode, 0);
    EXPECT_EQ(r.classByte4, 2);
    EXPECT_EQ(r.diffuse, 0x00FF00u);
    EXPECT_EQ(r.reflect, 0x101010u);
    EXPECT_FLOAT_EQ(r.transparency, 0.75f);
    EXPECT_STREQ(r.textureName, "reifen seite1.tga");
    EXPECT_EQ(r.texFlags[0], 2);
    EXPECT_EQ(r.texFlags[3], 1);
    EXPECT_FLOAT_EQ(r.texOffsetU, 0.5f);
    EXPECT_FLOAT_EQ(r.texOffsetV, -0.125f);
    EXPECT_FLOAT_EQ(r.texScaleU, 2.0f);
    EXPECT_FLOAT_EQ(r.texScaleV, 4.0f);
    EXPECT_FLOAT_EQ(r.texAngle, -3.25f);
    EXPECT_EQ(m[0].specular, 0x0000FFu);
}
