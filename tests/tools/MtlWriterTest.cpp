/*
 * Checks that WriteMtlText writes one keyword line per set field with CR LF ends, hex colours,
 * quoted names and six-decimal floats. It must refuse materials the reader could not read back:
 * names with a quote, line breaks or 32 characters, and infinite numbers.
 */
#include "tools/formats/MtlWriter.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

TEST(MtlWriter, WritesKeywordLines) {
    MtlMaterialText m;
    m.id = 12;
    m.matClass = {{1, 2, 3, 4}};
    m.diffuse = {0xFF0000, 0x0000FF};
    m.textureName = "a b.tga";
    m.texScale = {{2.0f, -0.5f}};
    std::string text, error;
    ASSERT_TRUE(WriteMtlText({m}, &text, &error)) << error;
    EXPECT_EQ(text, "#Material 12\r\n"
                    "MatClass 1 2 3 4\r\n"
                    "Diffuse 0xFF0000, 0x0000FF\r\n"
                    "Tex1Name \"a b.tga\"\r\n"
                    "TexScale 2.000000, -0.500000\r\n");
}

TEST(MtlWriter, RefusesWhatTheReaderCannotTakeBack) {
    std::string text, error;
    for (const std::string& name :
         {std::string("quote\".tga"), std::string("line\r\n.tga"), std::string(32, 'n')}) {
        MtlMaterialText m;
        m.textureName = name;
        // A refusal is only checked through the false return; text and error are reused across the
        // cases.
        EXPECT_FALSE(WriteMtlText({m}, &text, &error)) << name;
    }
    MtlMaterialText m;
    m.texAngle = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(WriteMtlText({m}, &text, &error));
}
