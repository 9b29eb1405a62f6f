/*
 * Checks that the D3DX font measures text on a fixed cell grid under DT_CALCRECT without drawing
 * anything, and that a real draw records the clipped text, its colour and its rectangle with the
 * headless core.
 */
#include "platform/d3d8/D3DX8.h"
#include "tests/platform/d3d8/headless/HeadlessFixture.h"

namespace {

using D3DX8FontTest = HeadlessFixture;

TEST_F(D3DX8FontTest, MeasuresWithFixedCellsAndRecordsDrawnText) {
    int gdiFont = 0; // stands for the GDI font handle
    ID3DXFont* font = nullptr;
    ASSERT_EQ(D3DXCreateFont(device, &gdiFont, &font), D3D_OK);
    EXPECT_EQ(device->AddRef(), 3u); // ours, the font's, this one
    device->Release();

    RECT rect{8, 2, 28, 22};
    EXPECT_EQ(font->DrawText("Port 1\nFocus", -1, &rect, DT_CALCRECT, 0), 2 * D3DX_FONT_CELL_HEIGHT);
    // The width comes from the longer line: "Port 1" has six characters and "Focus" has five.
    EXPECT_EQ(rect.right, 8 + 6 * D3DX_FONT_CELL_WIDTH);
    EXPECT_EQ(rect.bottom, 2 + 2 * D3DX_FONT_CELL_HEIGHT);
    EXPECT_TRUE(headless->FrameTexts().empty()); // measuring draws nothing

    // A count of 4 keeps "Port" and stops before the newline, so one line is drawn and one cell
    // height is returned.
    EXPECT_EQ(font->DrawText("Port 1\nFocus", 4, &rect, 0, 0xFFFFFF00), D3DX_FONT_CELL_HEIGHT);
    auto texts = headless->FrameTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Port");
    EXPECT_EQ(texts[0].color, 0xFFFFFF00u);
    EXPECT_EQ(texts[0].rect.bottom, rect.bottom);
    EXPECT_EQ(font->Release(), 0u);
}

} // namespace
