/*
 * Drives the global player's window-message handler with keyboard, mouse and character messages,
 * then reads back what it queues for the scripts. Each test loads a small project through
 * LoadPlayer, sends messages with Send and collects the queued events with TakePosted. TakePosted
 * empties the queue, so every step sees only its own events. Events are compared as device, code,
 * state and port. In these tables state 2 goes with a press and 1 with a release, keys use device
 * 4, and mouse buttons use device 3 on port 0.
 */
#include "QUIMCommon/NVQ/CF_NDTabelle.h"
#include "QUIMCommon/NVQ/CF_Processor.h"
#include "QUIMCommon/NVQ/CF_Project.h"
#include "QUIMCommon/NVQ/CF_Tokenizer.h"
#include "QUIMCommon/NVQ/RegisterAllKeywords.h"
#include "QUIMCommon/NVQ/TokenizerTestHooks.h"
#include "platform/FileSystem.h"
#include "platform/Time.h"
#include "player/QUIMPlayer.h"
#include "tests/QUIMCommon/NVQ/CellTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <vector>

using namespace NVQ;

namespace {

// The global player's project read from a body, with a text field on cell (3, 1, 1).
void LoadPlayer(const std::string& settings) {
    // Keywords are registered and the tokenizer reset before tokenizing, so it is ready for this
    // body whatever text an earlier test gave it.
    RegisterAllKeywords();
    ResetTokenizerForTests();
    CF_Project& project = g_Player.GetProject();
    // The project holds one Text object bound to cell (3,1,1) and a hierarchy naming it; settings
    // adds project-level calls such as EnableDebugKeys.
    project.ExtractTopLevel(CF_Tokenizer(true).TokenizeToSequence(
        "Project 1::P\r\n{\r\nText 13::T { UID(3:1:1); }\r\nHierarchie { 13::T }\r\n" + settings + "\r\n}"));
    // Column 1 of table 3 gets two rows, an empty text and "ab". The edit test shows "ab" for cell
    // (3,1,1), so that address reads the second row.
    CF_NDTabelle table;
    table.SetId(3);
    table.SetColumn(1, cell_test::Column(1, "c", {cell_test::Text(""), cell_test::Text("ab")}));
    project.GetDataSet().SetTable(3, table);
    // The index is rebuilt only after the table is in place, and events left by an earlier test
    // are dropped. Input is switched on in case an earlier test left it off.
    g_Player.GetProcessor().InitializeIndex();
    g_Player.GetProcessor().GetMessages().clear();
    g_FrontEndInputEnable = 1;
}

// One queued event as the tests compare it: the primary event id and its port. Defaulted equality
// lets EXPECT_EQ compare whole vectors, and the operator below prints failures readably.
struct Posted {
    EventId id;
    uint8_t port;
    friend bool operator==(const Posted&, const Posted&) = default;
};

std::ostream& operator<<(std::ostream& os, const Posted& p) {
    return os << "{" << int(p.id.device) << "," << int(p.id.code) << "," << int(p.id.state) << "} port "
              << int(p.port);
}

// The messages posted since the last call.
std::vector<Posted> TakePosted() {
    std::vector<Posted> out;
    for (const QueuedMessage& m : g_Player.GetProcessor().GetMessages())
        out.push_back({m.primary, m.port});
    g_Player.GetProcessor().GetMessages().clear();
    return out;
}

// The result starts at 7, so the checks show that the handler returns 0 and leaves the result
// unwritten for every message these tests send.
void Send(UINT message, WPARAM wParam, LPARAM lParam = 0) {
    LRESULT result = 7;
    EXPECT_EQ(g_Player.OnWindowMessage(message, wParam, lParam, &result), 0);
    EXPECT_EQ(result, 7);
}

// Without debug keys, presses of Space, 'E' and keypad 8 post nothing. Releases of keypad keys and
// keypad operators still post, on port 2. Double clicks and WM_CHAR post nothing.
TEST(QUIMPlayerInput, KeyTableAndMouseMessages) {
    LoadPlayer("EnableDebugKeys(false);");
    struct Case {
        UINT message;
        WPARAM key;
        std::vector<Posted> posted;
    } cases[] = {
        {WM_KEYDOWN, VK_RETURN, {{{4, 1, 2}, 1}}},
        {WM_KEYDOWN, VK_BACK, {{{4, 2, 2}, 1}}},
        {WM_KEYDOWN, VK_TAB, {{{4, 3, 2}, 1}}},
        {WM_KEYDOWN, VK_DELETE, {{{4, 4, 2}, 1}}},
        {WM_KEYDOWN, VK_INSERT, {{{4, 5, 2}, 1}}},
        {WM_KEYDOWN, VK_HOME, {{{4, 6, 2}, 1}}},
        {WM_KEYDOWN, VK_END, {{{4, 7, 2}, 1}}},
        {WM_KEYDOWN, VK_UP, {{{4, 9, 2}, 1}}},
        {WM_KEYDOWN, VK_DOWN, {{{4, 10, 2}, 1}}},
        {WM_KEYDOWN, VK_LEFT, {{{4, 11, 2}, 1}}},
        {WM_KEYDOWN, VK_RIGHT, {{{4, 12, 2}, 1}}},
        {WM_KEYDOWN, VK_ESCAPE, {{{4, 132, 2}, 1}}},
        {WM_KEYDOWN, VK_F1, {{{4, 133, 2}, 1}}},
        {WM_KEYDOWN, VK_F12, {{{4, 144, 2}, 1}}},
        {WM_KEYUP, VK_RETURN, {{{4, 1, 1}, 1}}},
        {WM_KEYUP, VK_F9, {{{4, 141, 1}, 1}}},
        {WM_KEYDOWN, VK_SPACE, {}},
        {WM_KEYDOWN, 'E', {}},
        {WM_KEYDOWN, VK_NUMPAD8, {}},
        {WM_KEYUP, VK_NUMPAD8, {{{4, 9, 1}, 2}}},
        {WM_KEYUP, VK_ADD, {{{4, 1, 1}, 2}}},
        {WM_KEYUP, VK_MULTIPLY, {{{4, 3, 1}, 2}}},
        {WM_LBUTTONDOWN, 0, {{{3, 1, 2}, 0}}},
        {WM_LBUTTONUP, 0, {{{3, 1, 1}, 0}}},
        {WM_RBUTTONDOWN, 0, {{{3, 2, 2}, 0}}},
        {WM_RBUTTONUP, 0, {{{3, 2, 1}, 0}}},
        {WM_LBUTTONDBLCLK, 0, {}},
        {WM_CHAR, 'a', {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "message " << c.message << " key " << c.key);
        Send(c.message, c.key);
        EXPECT_EQ(TakePosted(), c.posted);
    }
    // The position is read from lParam's low word for x and high word for y. z is set to 0, and
    // the move itself posts no event.
    Send(WM_MOUSEMOVE, 0, 0x00450123); // x 0x123, y 0x45
    float x = 0, y = 0, z = 1;
    g_Player.GetMousePosition(&x, &y, &z);
    EXPECT_EQ(x, 0x123);
    EXPECT_EQ(y, 0x45);
    EXPECT_EQ(z, 0);
    EXPECT_TRUE(TakePosted().empty());
}

// A key held down: the window system's repeats (lParam bit 30) reach the menus no sooner than a pad's held
// direction repeats, 300 ms after the press and then every 150 ms, so that a key held a little longer than
// a tap moves the highlight one row, however short the keyboard's own repeat delay.
TEST(QUIMPlayerInput, HeldKeyRepeatsAtTheMenusPace) {
    LoadPlayer("EnableDebugKeys(false);");
    UseManualClock(1000);
    const LPARAM repeat = LPARAM(1) << 30;
    struct Step {
        DWORD advance;
        UINT message;
        LPARAM lParam;
        size_t posted;
    } steps[] = {{0, WM_KEYDOWN, 0, 1},       {100, WM_KEYDOWN, repeat, 0}, {150, WM_KEYDOWN, repeat, 0},
                 {60, WM_KEYDOWN, repeat, 1}, {100, WM_KEYDOWN, repeat, 0}, {60, WM_KEYDOWN, repeat, 1},
                 {10, WM_KEYUP, repeat, 1},   {10, WM_KEYDOWN, 0, 1},       {10, WM_KEYDOWN, repeat, 0}};
    // Trace of the table: the press at 0 posts, and the repeats at 100 and 250 are dropped. The
    // repeat at 310 is past 300 ms and posts, and 410 is only 100 ms later. 470 is 160 ms after
    // 310 and posts, and the release at 480 posts. A fresh press at 490 posts at once and its
    // repeat at 500 is dropped, so the pacing restarts with each press.
    DWORD at = 0;
    for (const Step& step : steps) {
        AdvanceManualClock(step.advance);
        at += step.advance;
        Send(step.message, VK_DOWN, step.lParam);
        EXPECT_EQ(TakePosted().size(), step.posted) << "at " << at << " ms";
    }
    UseRealClock();
}

TEST(QUIMPlayerInput, DebugKeys) {
    TempDir dir(true);
    // With debug keys on, the keypad arrows and operators press on port 2, 'E' posts a device 1
    // event on port 0, and function keys and Enter keep port 1.
    LoadPlayer("EnableDebugKeys(true);");
    struct Case {
        WPARAM key;
        std::vector<Posted> posted;
    } cases[] = {
        {VK_NUMPAD8, {{{4, 9, 2}, 2}}},  {VK_NUMPAD2, {{{4, 10, 2}, 2}}}, {VK_NUMPAD4, {{{4, 11, 2}, 2}}},
        {VK_NUMPAD6, {{{4, 12, 2}, 2}}}, {VK_ADD, {{{4, 1, 2}, 2}}},      {VK_SUBTRACT, {{{4, 2, 2}, 2}}},
        {VK_MULTIPLY, {{{4, 3, 2}, 2}}}, {'E', {{{1, 32, 0}, 0}}},        {VK_F9, {{{4, 141, 2}, 1}}},
        {VK_F11, {{{4, 143, 2}, 1}}},    {VK_RETURN, {{{4, 1, 2}, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Send(WM_KEYDOWN, c.key);
        EXPECT_EQ(TakePosted(), c.posted);
    }
    // After the table's keys, ds_dump.txt exists and a screenshot name is pending, so some of
    // these keys act on the player beyond posting events.
    EXPECT_NE(GetFileAttributesA("ds_dump.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(g_Player.GetPendingScreenshot(), "shot0000.bmp");
    // The numeric keypad's releases do not depend on the debug keys.
    Send(WM_KEYUP, VK_NUMPAD2);
    EXPECT_EQ(TakePosted(), (std::vector<Posted>{{{4, 10, 1}, 2}}));

    // M and L together flip both flags. Comparing with the values read first keeps the check
    // independent of their starting state, and neither key posts.
    const bool lines = g_Player.GetDebugLinesVisible(), draw = g_Player.GetDebugDrawFlag();
    Send(WM_KEYDOWN, 'M');
    Send(WM_KEYDOWN, 'L');
    EXPECT_EQ(g_Player.GetDebugLinesVisible(), !lines);
    EXPECT_EQ(g_Player.GetDebugDrawFlag(), !draw);
    EXPECT_TRUE(TakePosted().empty());
}

TEST(QUIMPlayerInput, KeysAndCharactersDriveAnEdit) {
    LoadPlayer("EnableDebugKeys(true);");
    CEditControl& edit = g_Player.GetProcessor().GetEditControl();
    // The edit is bound to the Text object 13::T. While editing, its cell shows the text with the
    // caret drawn as a bar.
    ASSERT_TRUE(edit.Init(g_Player.GetProject().FindObject("13::T"), 16));
    const CellAddress cell(3, 1, 1);
    auto shown = [&] { return std::string(g_Player.GetDataSet().GetCell(cell).GetText()); };
    EXPECT_EQ(shown(), "ab|");
    // Only 'x' and the byte 0xE4 are inserted; the brackets, the control code 31 and 0x141 leave
    // the text unchanged.
    for (WPARAM c : {WPARAM('['), WPARAM(']'), WPARAM(31), WPARAM(0x141), WPARAM('x'), WPARAM(0xE4)})
        Send(WM_CHAR, c);
    EXPECT_EQ(shown(), "abx\xE4|");
    // Left puts the caret before the byte 0xE4 and Backspace removes the x, giving ab, caret,
    // 0xE4. While the edit is active, none of these keys posts and 'E' acts as no debug key.
    Send(WM_KEYDOWN, VK_LEFT);
    Send(WM_KEYDOWN, VK_BACK);
    Send(WM_KEYDOWN, 'E'); // no debug key while editing
    Send(WM_KEYUP, VK_LEFT);
    EXPECT_EQ(shown(), "ab|\xE4");
    EXPECT_TRUE(TakePosted().empty());
    // Enter ends the edit and posts nothing; its release is swallowed too. The next release is not.
    Send(WM_KEYDOWN, VK_RETURN);
    EXPECT_FALSE(edit.IsEditing());
    EXPECT_EQ(shown(), "ab\xE4");
    Send(WM_KEYUP, VK_RETURN);
    EXPECT_TRUE(TakePosted().empty());
    Send(WM_KEYUP, VK_RETURN);
    EXPECT_EQ(TakePosted(), (std::vector<Posted>{{{4, 1, 1}, 1}}));
}

TEST(QUIMPlayerInput, NothingReachesTheScriptsWhileInputIsOff) {
    LoadPlayer("EnableDebugKeys(true);");
    g_Player.SetMousePosition(5, 6, 0);
    g_FrontEndInputEnable = 0;
    // With input off, the button, key and move messages are still answered with 0, but none posts
    // and the move leaves the position set above.
    for (UINT message : {WM_LBUTTONDOWN, WM_KEYDOWN, WM_KEYUP, WM_MOUSEMOVE})
        Send(message, VK_RETURN, 0x00100010);
    float x = 0, y = 0;
    g_Player.GetMousePosition(&x, &y, nullptr);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
    EXPECT_TRUE(TakePosted().empty());
    g_FrontEndInputEnable = 1;
}

} // namespace
