/*
 * Checks how a slider keeps an integer in a data cell within a range, moves it by steps or by a
 * click on its track, and places its button along the track. SliderScene builds a project with the
 * slider, its button box and a table whose column 1 holds the value in row 0 and the possible
 * bounds 20 and 40 in rows 1 and 2. The slider's clauses are read last, after the button and table
 * exist. Value reads the cell back after each operation.
 */
#include "QUIMCommon/NVQ/CF_Slider.h"

#include "tests/QUIMCommon/NVQ/CellTestSupport.h"
#include "tests/QUIMCommon/NVQ/ElementTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace NVQ;
using namespace NVQ::test;

namespace {

using T3 = tCTriple<float>;

// A slider 1::S at (100, 0) of size 100 x 10 on cell 1:1:0, its button 2::B (a 10 x 10 box at (0, 50)),
// and the cells 1:1:1 and 1:1:2 holding 20 and 40.
struct SliderScene : Scene {
    CF_Slider* slider;
    CF_Box* button;

    SliderScene(const std::string& statements, int32_t value) {
        slider = Add<CF_Slider>("1::S");
        button = Add<CF_Box>("2::B");
        button->SetSize({10, 10, 0});
        button->SetPosition({0, 50, 0});
        CF_NDTabelle table;
        table.SetId(1);
        table.SetColumn(
            1, cell_test::Column(1, "v", {cell_test::Long(value), cell_test::Long(20), cell_test::Long(40)}));
        project.GetDataSet().SetTable(1, table);
        ReadClauses(*slider,
                    "Position(100, 0, 0); Groesse(100, 10, 0); UID(1:1:0); ButtonID(2::B);" + statements);
    }
    // Cell 1:1:0 is the slider's UID, the cell every step, click and layout writes.
    int32_t Value() { return project.GetDataSet().GetCell(CellAddress(1, 1, 0)).GetLong(); }
};

TEST(CF_Slider, StepsClicksAndLayout) {
    using Op = std::function<void(CF_Slider&)>;
    const Op up = [](CF_Slider& s) { s.StepUp(); };
    const Op down = [](CF_Slider& s) { s.StepDown(); };
    const Op layout = [](CF_Slider& s) { s.UpdateLayout(true); };
    const auto click = [](float x) { return Op([x](CF_Slider& s) { s.SetValueFromPoint({x, 5, 0}); }); };
    // Without MinValue or MaxValue, steps and clicks stay between 1 and 100. StepUp moves toward
    // MaxValue, so with MinValue 10 and MaxValue 0 it takes 5 to 3, and a click at the right end
    // gives 0.
    struct Case {
        const char* statements;
        int32_t value;
        Op op;
        int32_t expected;
        T3 buttonPosition;
        T3 buttonSize;
    } cases[] = {
        // Backwards: MinValue 10, MaxValue 0.
        {"MinValue(10); MaxValue(0); StepValue(2);", 5, up, 3, {0, 50, 0}, {10, 10, 0}},
        {"MinValue(10); MaxValue(0); StepValue(2);", 5, down, 7, {0, 50, 0}, {10, 10, 0}},
        {"MinValue(10); MaxValue(0); StepValue(2);", 5, click(200), 0, {0, 50, 0}, {10, 10, 0}},
        // Steps and clicks stop at both ends.
        {"", 95, up, 100, {0, 50, 0}, {10, 10, 0}},
        {"", 5, down, 1, {0, 50, 0}, {10, 10, 0}},
        {"", 50, click(102), 1, {0, 50, 0}, {10, 10, 0}},
        {"", 50, click(500), 100, {0, 50, 0}, {10, 10, 0}},
        {"", 50, click(150), 50, {0, 50, 0}, {10, 10, 0}},
        // Layout: the value pulled into the range and the button placed along the track.
        {"MinValue(0);", 150, layout, 100, {190, 50, 0}, {10, 10, 0}},
        {"MinValue(0); Vertical(true); Groesse(10, 100, 0);", 50, layout, 50, {0, 45, 0}, {10, 10, 0}},
        {"MinValue(0); Balken(true);", 25, layout, 25, {0, 50, 0}, {25, 10, 0}},
        {"MinValue(7); MaxValue(7);", 500, layout, 500, {0, 50, 0}, {10, 10, 0}},
        {"MinValue(0); Groesse(100, 0, 0);", 500, layout, 500, {0, 50, 0}, {10, 10, 0}},
        {"MinValue(0); SliderActive(false);", 500, layout, 500, {0, 50, 0}, {10, 10, 0}},
        {"UIDMin(1:1:1); UIDMax(1:1:2);", 100, layout, 40, {190, 50, 0}, {10, 10, 0}},
        // Extreme ranges without overflow (a negative step moves the other way and saturates).
        {"MinValue(-2147483647); MaxValue(2147483647); StepValue(2147483647);",
         0,
         up,
         2147483647,
         {0, 50, 0},
         {10, 10, 0}},
        {"MinValue(-2147483647); MaxValue(2147483647); StepValue(-2147483647);",
         -2147483647,
         up,
         -2147483647 - 1,
         {0, 50, 0},
         {10, 10, 0}},
        {"MinValue(2147483647); MaxValue(-2147483647);", 0, click(200), -2147483647, {0, 50, 0}, {10, 10, 0}},
        {"MinValue(-2147483647); MaxValue(2147483647);",
         -2147483647 - 1,
         layout,
         -2147483647,
         {100, 50, 0},
         {10, 10, 0}},
    };
    // The button of width 10 travels 90 units along a track from x 100, so a value of 100 in 0 to
    // 100 puts it at 190 and 50 at 145. Vertical moves it along y to 0 + 45. Balken sizes it to 25
    // of the width 100 for 25 instead. An empty range, a zero height or an inactive slider leaves
    // value and button alone, and INT_MIN is pulled up to MinValue with the button at the track
    // start 100.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statements);
        SCOPED_TRACE(c.value);
        SliderScene scene(c.statements, c.value);
        c.op(*scene.slider);
        EXPECT_EQ(scene.Value(), c.expected);
        EXPECT_EQ(scene.button->GetPosition(), c.buttonPosition);
        EXPECT_EQ(scene.button->GetSize(), c.buttonSize);
    }
}

TEST(CF_Slider, MinAndMaxFromCellsAreKeptAndWritten) {
    // After layout MinValue and MaxValue hold the cell values 20 and 40, and both the UID clauses
    // and these values are written.
    SliderScene scene("UIDMin(1:1:1); UIDMax(1:1:2); MinArrowID(3::L); MaxArrowID(4::R); StepValue(3);", 30);
    scene.slider->UpdateLayout(false);
    EXPECT_EQ(scene.slider->GetMinValue(), 20);
    EXPECT_EQ(scene.slider->GetMaxValue(), 40);
    EXPECT_EQ(Written(*scene.slider), "  Position( 100, 0, 0 );\n  Farbe( 255, 255, 255 );\n"
                                      "  Groesse( 100, 10, 0 );\n  UID( 1:1:0 );\n  UIDMin( 1:1:1 );\n"
                                      "  UIDMax( 1:1:2 );\n  MinValue( 20 );\n  MaxValue( 40 );\n"
                                      "  StepValue( 3 );\n  ButtonID( 2::B );\n  MinArrowID( 3::L );\n"
                                      "  MaxArrowID( 4::R );\n");
    CF_Slider copy;
    copy.AssignFrom(*scene.slider);
    // AssignFrom copies every written clause.
    EXPECT_EQ(Written(copy), Written(*scene.slider));
    copy.Reset();
    // Reset drops position, UIDs, range, step and ids and writes a white 20 by 20 filled box.
    EXPECT_EQ(Written(copy), "  Farbe( 255, 255, 255 );\n  Groesse( 20, 20, 0 );\n  Filled( true );\n");
}

TEST(CF_Slider, FollowsRenamesAndReportsWhatIsMissing) {
    SliderScene scene("MinValue(0); MaxArrowID(2::B);", 50);
    ResetTokenizerForTests();
    // Renaming the button object updates each slider id that named it, here ButtonID and
    // MaxArrowID.
    ASSERT_TRUE(scene.project.RenameObject(scene.button, "2::Knob"));
    EXPECT_EQ(scene.slider->GetButtonId(), "2::Knob");
    EXPECT_EQ(scene.slider->GetMaxArrowId(), "2::Knob");
    scene.slider->UpdateLayout(true);
    EXPECT_EQ(scene.button->GetPosition(), (T3{145, 50, 0}));

    std::string log;
    g_ObjectLog.SetCapture(&log);
    // A button name that resolves to nothing and a slider outside any project are each reported in
    // the log.
    ReadClauses(*scene.slider, "ButtonID(9::Gone);");
    scene.slider->UpdateLayout(true);
    CF_Slider orphan;
    orphan.StepUp();
    orphan.SetValueFromPoint({0, 0, 0});
    g_ObjectLog.SetCapture(nullptr);
    EXPECT_NE(log.find("QUIMCommon\\NVQ\\NVQ_Slider("), std::string::npos);
    EXPECT_NE(log.find("): Habe button nicht gefunden!\n"), std::string::npos);
    EXPECT_NE(log.find("): Habe kein Project!\n"), std::string::npos);
}

} // namespace
