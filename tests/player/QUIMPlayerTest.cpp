/*
 * Tests the player's global instance, `g_Player`, and the helpers it relies on. Posted events land
 * in the processor's message list, and the player, its project, the processor and the front end
 * all share one data set. The pad records keep the previous frame's state and flag a lost pad.
 * Numbered names are incremented, and the screenshot name skips every file or folder that already
 * exists. Each test leaves the shared globals as it found them or clears them first.
 */
#include "player/QUIMPlayer.h"

#include "QUIMCommon/NVQ/CF_Processor.h"
#include "QUIMCommon/NVQ/CF_Project.h"
#include "platform/FileSystem.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(QUIMPlayer, PostsEventsIntoTheSchedulersList) {
    // The processor's list is shared across tests, so it is cleared first; the size check of 2
    // then counts only the two posts below.
    g_Player.GetProcessor().GetMessages().clear();
    g_Player.PostEngineEvent();
    NVQ::QueuedMessage pad;
    pad.primary = {2, 0, 0};
    pad.param = 1;
    pad.port = 3;
    g_Player.PostEvent(pad);
    const auto& messages = g_Player.GetProcessor().GetMessages();
    ASSERT_EQ(messages.size(), 2u);
    // The engine event goes first, with id {1, 32, 0} on port 0, and the pad event keeps the port
    // it was posted with.
    EXPECT_EQ(messages.front().primary, (NVQ::EventId{1, 32, 0}));
    EXPECT_EQ(messages.front().port, 0);
    EXPECT_EQ(messages.back().port, 3);
    EXPECT_EQ(&g_Player.GetDataSet(), &g_Player.GetProject().GetDataSet());
    EXPECT_EQ(&FrontEndDataSet(), &g_Player.GetDataSet()); // the race's way to it: the same one
    EXPECT_EQ(g_Player.GetProcessor().GetParent(), &g_Player.GetProject());
    EXPECT_EQ(g_FrontEndInputEnable, 1);
}

namespace {

// The pad records as the game starts with them: no pad, none lost.
void ClearPadRecords() {
    // Chained assignment clears the previous and the current records together.
    PadInput::g_PreviousActive = PadInput::g_CurrentActive = {};
    PadInput::g_PreviousStates = PadInput::g_CurrentStates = {};
    PadInput::g_PadLost = false;
}

} // namespace

TEST(QUIMPlayer, PadRecordsKeepThePreviousAndNoteALostPad) {
    ClearPadRecords();
    const uintptr_t active[4] = {7, 0, 0, 0};
    PadState states[4] = {};
    states[0].buttons = 0x0002;
    PadInput::SetPadStates(active, states);
    EXPECT_FALSE(PadInput::g_PadLost);
    const uintptr_t none[4] = {};
    PadState released[4] = {};
    // Every slot goes to zero while slot 0 held pad 7, so the pad counts as lost and the previous
    // records keep pad 7's buttons.
    PadInput::SetPadStates(none, released);
    EXPECT_TRUE(PadInput::g_PadLost);
    EXPECT_EQ(PadInput::g_PreviousActive[0], 7u);
    EXPECT_EQ(PadInput::g_PreviousStates[0].buttons, 0x0002u);
    EXPECT_EQ(PadInput::g_CurrentStates[0].buttons, 0u);
    ClearPadRecords();
}

TEST(QUIMPlayer, NextNumberedName) {
    const std::pair<const char*, const char*> cases[] = {
        {"shot0000", "shot0001"},
        {"shot0009", "shot0010"},
        {"shot9999", "shot10000"},
        {"a7", "a0008"},
        {"x00123456789012345678901", "x123456789012345678902"},
        {"999", "9991"},
        {"", "1"},
        {"shot", "shot0001"},
        {"v2.", "v2.0001"},
    };
    // Trailing digits are incremented and written at least four wide, so shot0009 gives shot0010
    // and a7 gives a0008. Leading zeros go when the number is longer than that. A name without
    // such digits gets 0001, but an empty or all-digit name gets a bare 1, so 999 gives 9991.
    for (const auto& [name, next] : cases)
        EXPECT_EQ(NextNumberedName(name), next) << name;
}

TEST(QUIMPlayer, ScreenshotNamesSkipEverythingThatExists) {
    TempDir dir(true);
    dir.write("shot0000.bmp", "x");
    // A folder with that name still counts as taken, so the next free name is shot0002.
    ASSERT_EQ(mkdir(dir.file("shot0001.bmp").c_str(), 0), 0); // a folder no one can read
    CQUIMPlayer player;
    EXPECT_EQ(player.NextScreenshotName(), "shot0002");
    player.SaveScreenshot();
    EXPECT_EQ(player.GetPendingScreenshot(), "shot0002.bmp");
    // Nothing was written without a renderer: the name stays free and is asked for again.
    EXPECT_EQ(GetFileAttributesA("shot0002.bmp"), INVALID_FILE_ATTRIBUTES);
    // The pending name is unchanged because no file was written.
    player.SaveScreenshot();
    EXPECT_EQ(player.GetPendingScreenshot(), "shot0002.bmp");
    // Once its file exists, the next one.
    dir.write("shot0002.bmp", "x");
    player.SaveScreenshot();
    EXPECT_EQ(player.GetPendingScreenshot(), "shot0003.bmp");
}
