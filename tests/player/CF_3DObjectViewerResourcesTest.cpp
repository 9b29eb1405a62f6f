/*
 * Tests how the object viewer resolves the fonts and bitmaps that elements name, and what it draws
 * when one cannot be had. Each test builds a RendererWorld from kResources and reads the draw
 * records of a single element. Load attempts, reset-pending flags and the viewer's texture and
 * font lists show when a resource is tried, retried and replaced. Once-per-file reporting to
 * stderr is checked for a font file that is missing and for one that is damaged.
 */
#include "QUIMCommon/NVQ/CF_Bitmap.h"
#include "QUIMCommon/NVQ/CF_Font.h"
#include "engine/UserMessage.h"
#include "tests/player/RendererWorld.h"
#include "tools/formats/TgaFile.h"

using namespace renderer_test;

namespace {

// 20::Nope is declared nowhere, and pic.tga and sans.tga are absent until a test writes them.
const char kResources[] = "Text 10::Label { Font(20::Nope); Position(30,40,0); Groesse(50,10,0); Alpha(128); "
                          "Farbe(1,2,3); }\r\n"
                          "Image 11::Photo { Bitmap(21::Pic); Position(5,6,0); Groesse(7,8,0); }\r\n"
                          "Image 12::Holes { Bitmap(22::Keyed); Position(5,6,0); Groesse(7,8,0); }\r\n"
                          "Text 13::Sans { Font(23::Sans); String(\"a\"); }\r\n"
                          "Bitmap 21::Pic { Pfad(\"pic.tga\"); }\r\n"
                          "Bitmap 22::Keyed { Pfad(\"pic.tga\"); L\xF6"
                          "cher(true); Lochfarbe(255,0,255); }\r\n"
                          "Font 23::Sans { Pfad(\"sans.tga\"); }\r\n";

TEST(ResourceResolution, MissingFontPlaceholderOnlyWithTheSwitch) {
    RendererWorld w(kResources);
    ASSERT_TRUE(w.ready);
    const std::string records = w.Draw("10::Label");
    auto draws = ParseDraws(records);
    ASSERT_EQ(draws.size(), 3u);
    // Its rectangle in its own colour, then a white X across it.
    EXPECT_FLOAT_EQ(draws[0].v[0][0], 29.5f);
    EXPECT_FLOAT_EQ(draws[0].v[3][1], 49.5f);
    // Alpha 128 fills the top byte over Farbe 1,2,3; the two X lines keep that alpha but are
    // white.
    EXPECT_EQ(draws[0].colour[0], 0x80010203u);
    for (int k : {1, 2}) {
        EXPECT_NE(draws[size_t(k)].head.find("LINELIST 1"), std::string::npos);
        EXPECT_EQ(draws[size_t(k)].colour[0], 0x80FFFFFFu);
    }
    // The second line runs from y 50 up to y 40, from the bottom edge to the top.
    EXPECT_FLOAT_EQ(draws[2].v[0][1], 50.0f);
    EXPECT_FLOAT_EQ(draws[2].v[1][1], 40.0f);
    // The message is shadowed like other text: black one pixel right and down, then white.
    EXPECT_EQ(Records(records, "text"),
              (std::vector<std::string>{"text 31 61 0xFF000000 \"Font '20::Nope' nicht gefunden.\"",
                                        "text 30 60 0xFFFFFFFF \"Font '20::Nope' nicht gefunden.\""}));
    // With the switch off, a missing font or bitmap draws nothing at all.
    NVQ::g_MissingResourceSwitch = 0;
    EXPECT_EQ(w.Draw("10::Label"), "");
    EXPECT_EQ(w.Draw("11::Photo"), "");
}

TEST(ResourceResolution, AFailedBitmapIsTriedOnceUntilAReloadRequest) {
    RendererWorld w(kResources);
    ASSERT_TRUE(w.ready);
    auto* pic = dynamic_cast<NVQ::CF_Bitmap*>(w.project->FindObject("21::Pic"));
    // The first draw tries the file once and, failing, draws a placeholder whose second draw is
    // red, plus a message naming the bitmap.
    const std::string missing = w.Draw("11::Photo");
    EXPECT_EQ(pic->GetLoadAttempts(), 1);
    ASSERT_GE(ParseDraws(missing).size(), 2u) << missing;
    EXPECT_EQ(ParseDraws(missing)[1].colour[0], 0xFFFF0000u);
    EXPECT_NE(missing.find("\"Bitmap '21::Pic' nicht gefunden.\""), std::string::npos);

    // Writing the file now changes nothing: the failure is remembered, and the same placeholder
    // records come back.
    ASSERT_TRUE(WriteTgaFile("pic.tga", RgbaImage(4, 4, 0xFFFF00FFu), 32));
    EXPECT_EQ(w.Draw("11::Photo"), missing) << "not tried again";
    EXPECT_EQ(pic->GetLoadAttempts(), 1);

    // A reset request clears that memory, so the next draw loads the 4x4 texture and draws one
    // textured quad.
    pic->SetResetPending(true);
    auto drawn = ParseDraws(w.Draw("11::Photo"));
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_NE(drawn[0].head.find("tex 4x4#"), std::string::npos) << drawn[0].head;
    EXPECT_TRUE(pic->IsLoaded());

    // With holes the cache is asked with mode 3 and the hole colour: a second entry for the same file.
    EXPECT_EQ(ParseDraws(w.Draw("12::Holes")).size(), 1u);
    EXPECT_EQ(w.viewer.TextureRecordCount(), 2u);
    const TextureRecord* keyed =
        dynamic_cast<NVQ::CF_Bitmap*>(w.project->FindObject("22::Keyed"))->GetTexture();
    ASSERT_NE(keyed, nullptr);
    // The low two load-flag bits are 3, and the colour key holds Lochfarbe 255,0,255 as 0xFF00FF.
    EXPECT_EQ(keyed->m_LoadFlags & 3u, 3u);
    EXPECT_EQ(keyed->m_ColourKey & 0xFFFFFFu, 0xFF00FFu);
}

TEST(ResourceResolution, AFontIsBuiltOnceAndRebuiltOnRequest) {
    RendererWorld w(kResources);
    ASSERT_TRUE(w.ready);
    // The tool must exit 0, so sans.tga exists before the first draw.
    ASSERT_EQ(RunTool("font make \"Liberation Sans\" 16 sans.tga"), 0);
    auto* sans = dynamic_cast<NVQ::CF_Font*>(w.project->FindObject("23::Sans"));
    EXPECT_EQ(ParseDraws(w.Draw("13::Sans")).size(), 1u);
    CDX8Font* first = sans->GetFont();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ParseDraws(w.Draw("13::Sans")).size(), 1u);
    // A second draw reuses the same font object.
    EXPECT_EQ(sans->GetFont(), first);
    EXPECT_EQ(w.viewer.Fonts().size(), 1u);
    sans->SetResetPending(true);
    EXPECT_EQ(ParseDraws(w.Draw("13::Sans")).size(), 1u);
    // After the reset the font is rebuilt, yet the viewer still lists one, so the old one was
    // removed; the attempt count reads 1.
    EXPECT_EQ(w.viewer.Fonts().size(), 1u) << "the old font removed from the renderer";
    EXPECT_EQ(sans->GetLoadAttempts(), 1);
}

// A menu font that cannot be had leaves its texts undrawn: the player is told which file and why, once
// (not again when the font is tried anew on a reload request).
TEST(ResourceResolution, AnUnusableFontIsNamedOnce) {
    // Runs once with sans.tga absent and once with a file whose content is not a usable image.
    for (const bool present : {false, true}) {
        RendererWorld w(kResources);
        ASSERT_TRUE(w.ready);
        // Empties the memory of reported files, so each run starts with nothing reported.
        ForgetReportedFiles();
        if (present) w.dir.write("sans.tga", "TRUEVISION garbage");
        auto* sans = dynamic_cast<NVQ::CF_Font*>(w.project->FindObject("23::Sans"));
        testing::internal::CaptureStderr();
        w.Draw("13::Sans");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(std::string("sans.tga: is ") + (present ? "damaged" : "missing") +
                           ": menu texts in this font are not drawn\n"),
                  std::string::npos)
            << err;
        // The report starts at the very first byte of stderr, with the program prefix.
        EXPECT_EQ(err.find("dravosprint: "), 0u) << err;
        // Even after a reset request retries the font, the same file is not reported a second
        // time.
        sans->SetResetPending(true);
        testing::internal::CaptureStderr();
        w.Draw("13::Sans");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

} // namespace
