/*
 * Tests text layout in the object viewer with a bitmap font made by the font tool: line breaking
 * and trimming, alignment, per-letter quads, letter scaling, embedded elements and the blinking
 * caret. TextWorld adds a font object to every world, builds sans.tga, and wraps ResolveFont,
 * letter advances, BreakLines and TrimSoftLines so tests compare lines as substrings. Expected
 * positions are worked out from the font's own cell size and advances rather than fixed numbers.
 */
#include "QUIMCommon/NVQ/CEditControl.h"
#include "QUIMCommon/NVQ/CF_Font.h"
#include "QUIMCommon/NVQ/CF_Text.h"
#include "player/DX8Font.h"
#include "tests/player/RendererWorld.h"

#include <cmath>

using namespace renderer_test;

namespace {

// Texts in a font made by "font make"; the expectations follow the font's own metrics.
struct TextWorld : RendererWorld {
    // Every text here uses 50::Sans, appended after the caller's body.
    explicit TextWorld(const std::string& body)
        : RendererWorld(body + "\r\nFont 50::Sans { Pfad(\"sans.tga\"); }\r\n") {
        // made records whether the tool exited 0; each test asserts it together with ready.
        made = RunTool("font make \"Liberation Sans\" 16 sans.tga --glyphs 224") == 0;
    }
    NVQ::CF_Text* Text(const std::string& name) { return dynamic_cast<NVQ::CF_Text*>(Element(name)); }
    CDX8Font* Font() {
        NVQ::CF_Font* resource = nullptr;
        // Resolves through the text named by first, 10::A in every test; the resolved CF_Font is
        // discarded.
        return viewer.ResolveFont(Text(first), &resource);
    }
    float Advance(unsigned char c) {
        const CDX8Letter* letter = Font()->Letter(c);
        // A letter the font lacks counts as width 0.
        return letter ? float(letter->m_Width) : 0.0f;
    }
    // The lines of a text after trimming, as texts.
    std::vector<std::string> Lines(const std::string& name, std::vector<float>* widths = nullptr) {
        NVQ::CF_Text* text = Text(name);
        const float space = Advance(' ');
        // Breaks at scale 1 with the space width, then trims soft trailing spaces so their width
        // leaves the line.
        auto lines = viewer.BreakLines(text, Font(), 1.0f, space);
        NVQ::CF_3DObjectViewer::TrimSoftLines(text->GetString(), lines, space);
        std::vector<std::string> out;
        for (const auto& line : lines) {
            // Each line is a begin/end range into the text's string, copied out for comparison.
            out.push_back(text->GetString().substr(line.begin, line.end - line.begin));
            if (widths) widths->push_back(line.width);
        }
        return out;
    }
    bool made = false;
    std::string first = "10::A";
};

TEST(TextLayout, LineBreaking) {
    TextWorld w(
        "Text 10::A { Font(50::Sans); String(\"a\\n\\nb\"); VAlign(2); Position(20,100,0); "
        "Groesse(100,100,0); }\r\n"
        "Text 11::Wrap { Font(50::Sans); WordWrap(true); Groesse(100,40,0); String(\"ab "
        "WWWWWWWWWWWWWWWW cd\"); }\r\n"
        "Text 12::Soft { Font(50::Sans); WordWrap(true); Groesse(30,40,0); }\r\n"
        "Text 13::Hard { Font(50::Sans); WordWrap(true); Groesse(300,40,0); String(\"ab  \\ncd\"); }\r\n"
        "Text 14::Umlaut { Font(50::Sans); WordWrap(true); Groesse(1,40,0); String(\"a\xFC"
        "b c\"); }");
    ASSERT_TRUE(w.ready && w.made);
    // Two line feeds in a row give an empty middle line.
    EXPECT_EQ(w.Lines("10::A"), (std::vector<std::string>{"a", "", "b"}));
    // The last of the three lines ends at the bottom of the box (the glyph cell starts half a pixel up).
    auto draws = ParseDraws(w.Draw("10::A"));
    // Three lines give only two draws, because the empty line draws nothing.
    ASSERT_EQ(draws.size(), 2u);
    const float cell = float(w.Font()->m_CellHeight);
    EXPECT_FLOAT_EQ(draws[1].v[3][1] - draws[1].v[0][1], cell);
    // With VAlign(2) the last cell's bottom sits at P.y + S.y = 200, within 1.5 for the pixel
    // rounding.
    EXPECT_NEAR(draws[1].v[3][1], 200.0f, 1.5f);
    // b sits two cells below a, with the empty line between them.
    EXPECT_FLOAT_EQ(draws[1].v[0][1] - draws[0].v[0][1], 2 * cell);

    // A word wider than the box stands on its own line and overhangs.
    EXPECT_EQ(w.Lines("11::Wrap"), (std::vector<std::string>{"ab", "WWWWWWWWWWWWWWWW", "cd"}));

    // Trailing spaces of a wrapped line leave its width; spaces before a line feed stay.
    const std::string ab = "ab";
    const float abWidth = w.Advance('a') + w.Advance('b'), space = w.Advance(' ');
    // Two spaces and then 20 c's in a box 30 wide: the c run wraps, and the first line keeps "ab"
    // with only the width of a and b.
    w.Text("12::Soft")->SetString("ab  " + std::string(20, 'c'));
    std::vector<float> widths;
    EXPECT_EQ(w.Lines("12::Soft", &widths)[0], ab);
    EXPECT_FLOAT_EQ(widths[0], abWidth);
    widths.clear();
    // A line ended by a line feed keeps its spaces, both in its text and in its width.
    EXPECT_EQ(w.Lines("13::Hard", &widths)[0], "ab  ");
    EXPECT_FLOAT_EQ(widths[0], abWidth + 2 * space);

    // Bytes above 127 belong to words.
    EXPECT_EQ(w.Lines("14::Umlaut"), (std::vector<std::string>{"a\xFC"
                                                               "b",
                                                               "c"}));
}

TEST(TextLayout, AlignmentScalingAndGlyphQuads) {
    TextWorld w("Text 10::A { Font(50::Sans); String(\"ab\"); HAlign(2); Position(20.7,30.2,0); "
                "Groesse(100,40,0); }\r\n"
                "Text 11::Plain { Font(50::Sans); String(\"a\"); Skalieren(false); "
                "BuchstabenSkalierung(200,200,200); }\r\n"
                "Text 12::Big { Font(50::Sans); String(\"a\"); BuchstabenSkalierung(200,200,200); }");
    ASSERT_TRUE(w.ready && w.made);
    CDX8Font* font = w.Font();
    const float width = w.Advance('a') + w.Advance('b');
    auto draws = ParseDraws(w.Draw("10::A"));
    ASSERT_EQ(draws.size(), 2u);
    // Right aligned: the line ends at P.x + S.x; each quad at floor(...) - 0.5, one whole cell.
    const float origin = 20.7f + 100 - width;
    EXPECT_FLOAT_EQ(draws[0].v[0][0], std::floor(origin + float(font->Letter('a')->m_LeftOffset)) - 0.5f);
    // y 30.2 is floored after taking half a pixel off, then half a pixel more: floor(29.7) - 0.5 =
    // 28.5.
    EXPECT_FLOAT_EQ(draws[0].v[0][1], std::floor(30.2f - 0.5f) - 0.5f);
    EXPECT_FLOAT_EQ(draws[0].v[1][0] - draws[0].v[0][0], float(font->m_CellWidth));
    // Letters take their colour from the diffuse value and their alpha from the glyph texture
    // times diffuse.
    EXPECT_NE(draws[0].head.find("color SELECTARG2(TEXTURE,DIFFUSE) alpha MODULATE(TEXTURE,DIFFUSE)"),
              std::string::npos);

    auto plain = ParseDraws(w.Draw("11::Plain"));
    auto big = ParseDraws(w.Draw("12::Big"));
    ASSERT_EQ(plain.size(), 1u);
    ASSERT_EQ(big.size(), 1u);
    // With Skalieren(false) the letter scale of 200 is ignored and the quad stays one cell wide;
    // with it the quad doubles.
    EXPECT_FLOAT_EQ(plain[0].v[1][0] - plain[0].v[0][0], float(font->m_CellWidth));
    EXPECT_FLOAT_EQ(big[0].v[1][0] - big[0].v[0][0], 2.0f * float(font->m_CellWidth));
}

TEST(TextLayout, EmbeddedElements) {
    TextWorld w("Text 10::A { Font(50::Sans); String(\"ab{{20::Img}}\"); Position(10,50,0); "
                "Groesse(300,40,0); }\r\n"
                "Image 20::Img { Position(400,400,0); Groesse(12,6,0); }\r\n"
                "Text 11::Open { Font(50::Sans); String(\"a{{b\"); }\r\n"
                "Text 12::Ping { Font(50::Sans); String(\"x{{13::Pong}}\"); Groesse(300,40,0); }\r\n"
                "Text 13::Pong { Font(50::Sans); String(\"y{{12::Ping}}\"); Groesse(300,40,0); }\r\n"
                "Text 14::Self { Font(50::Sans); String(\"{{14::Self}}\"); Groesse(300,40,0); }");
    ASSERT_TRUE(w.ready && w.made);
    const float cell = float(w.Font()->m_CellHeight);
    auto draws = ParseDraws(w.Draw("10::A"));
    // Two letters, then the image (its missing-bitmap rectangle) after them, centred on the line's cell.
    ASSERT_GE(draws.size(), 3u);
    // x is the floor of 10 plus both advances, less half a pixel; the rectangle's first vertex
    // lies half a pixel further left.
    const float x = std::floor(10 + w.Advance('a') + w.Advance('b')) - 0.5f;
    // y centres the 6-high image in the cell: (cell - 6) / 2 below y 50, floored the same way.
    const float y = std::floor((cell - 6) * 0.5f + 50 - 0.5f) - 0.5f;
    EXPECT_FLOAT_EQ(draws[2].v[0][0], x - 0.5f);
    EXPECT_FLOAT_EQ(draws[2].v[0][1], y - 0.5f);
    EXPECT_FLOAT_EQ(w.Element("20::Img")->GetPosition().x, 400.0f) << "moved back";

    // An unclosed {{ is not a reference, so a, {, { and b give four quads.
    EXPECT_EQ(ParseDraws(w.Draw("11::Open")).size(), 4u) << "both braces print";
    // Texts that name each other: the inner reference to the outer text prints literally.
    EXPECT_EQ(ParseDraws(w.Draw("12::Ping")).size(), 1u + 1u + std::string("{{12::Ping}}").size());
    // A text naming itself prints its own reference as 12 letters.
    EXPECT_EQ(ParseDraws(w.Draw("14::Self")).size(), std::string("{{14::Self}}").size());
}

TEST(TextLayout, TheCaretBlinksInTheEditedText) {
    TextWorld w("Text 10::A { Font(50::Sans); UID(3:1:1); Groesse(300,60,0); }\r\n"
                "Text 11::Other { Font(50::Sans); String(\"|\"); }");
    ASSERT_TRUE(w.ready && w.made);
    // The edited cell holds "ab\ncd", and Init publishes the caret at 5, the end of that string.
    w.SetColumn(3, 1, {cell_test::Text(""), cell_test::Text("ab\ncd")});
    ASSERT_TRUE(w.processor->GetEditControl().Init(w.project->FindObject("10::A"), 16));
    ASSERT_EQ(NVQ::CEditControl::PublishedCaret(), 5u);
    struct Case {
        DWORD tick;
        uint32_t alpha;
    } cases[] = {{0, 0x20}, {599, 0x20}, {600, 0xFF}, {1199, 0xFF}, {1200, 0x20}};
    for (const Case& c : cases) {
        UseManualClock(c.tick);
        auto draws = ParseDraws(w.Draw("10::A"));
        // Four letters and the caret: the line feed draws nothing, so the caret is the fifth draw.
        ASSERT_EQ(draws.size(), 5u) << c.tick;
        for (uint32_t colour : draws[4].colour)
            EXPECT_EQ(colour >> 24, c.alpha) << c.tick;
        EXPECT_EQ(draws[3].colour[0] >> 24, 0xFFu) << "other letters keep the text's alpha";
    }
    // At tick 0 a caret would be faint, so the full alpha below shows that the "|" in the other
    // text is drawn as a plain letter.
    UseManualClock(0);
    EXPECT_EQ(ParseDraws(w.Draw("11::Other"))[0].colour[0] >> 24, 0xFFu) << "only in the edited text";
}

} // namespace
