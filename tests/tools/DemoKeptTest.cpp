// The player's own file FrontEnd\Player.nds through the demo's own scripts (demo/frontend/150_kept.qvt and
// the error handler of 000_header.qvt), run on the demo's data set: what the load may take from the file,
// and what a failed save says in the main menu's footer and on standard error.
#include "engine/UserMessage.h"
#include "platform/FileSystem.h"
#include "player/FileUtil.h"
#include "tests/QUIMCommon/NVQ/ScriptTestSupport.h"
#include "tests/support/ReadWholeFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path kFrontEndSources = fs::path(DRAVO_SOURCE_DIR) / "demo" / "frontend";

// The statement of the menu source that begins with `start`, to its closing brace.
std::string MenuSourceStatement(const std::string& source, const std::string& start) {
    const size_t at = source.find(start);
    EXPECT_NE(at, std::string::npos) << start;
    if (at == std::string::npos) return std::string();
    int depth = 0;
    for (size_t i = at; i < source.size(); ++i) {
        if (source[i] == '{') ++depth;
        if (source[i] == '}' && --depth == 0) return source.substr(at, i + 1 - at) + "\r\n";
    }
    return std::string();
}

// The scripts that keep the player's settings and the error handler that shows a failed save, in a
// project on the demo's data set (built into the current folder).
struct KeptWorld {
    std::unique_ptr<NVQ::test::ScriptWorld> world;

    KeptWorld() {
        EXPECT_EQ(RunTool("demo build . --only dataset > /dev/null"), 0);
        const std::string header = test_support::ReadWholeFile(kFrontEndSources / "000_header.qvt");
        const std::string kept = test_support::ReadWholeFile(kFrontEndSources / "150_kept.qvt");
        std::string body = MenuSourceStatement(header, "Event 21::E_Project_Error") +
                           MenuSourceStatement(header, "Script 23::S_OnError");
        for (const char* script : {"Script 24000::S_Kept_Save", "Script 24001::S_Kept_Load",
                                   "Script 24002::S_Kept_NotSaved", "Script 24003::S_Kept_Saved",
                                   "Script 24004::S_Kept_Footer"})
            body += MenuSourceStatement(kept, script);
        world = std::make_unique<NVQ::test::ScriptWorld>(body);
        EXPECT_TRUE(world->project->GetDataSet().ClearAndLoad("FrontEnd/demo.nds"));
        g_FileUtil.Clear();
        ForgetReportedFiles();
    }
    // Runs the script, then the front end's next frame, which hands the errors it posted to their handler.
    void Run(const char* script) {
        world->Call(script);
        world->processor->ProcessMessages(NVQ::tCTriple<float>());
        world->processor->GetMessages().clear();
        world->Frame();
    }
    std::string Text(int table, int column, int row) {
        return world->project->GetDataSet().GetCellText(CellAddress(table, column, row));
    }
};

} // namespace

// A failed save says in the main menu's footer and on standard error that the settings were not saved,
// with the file and why; the next save that succeeds clears the footer.
TEST(DemoKept, AFailedSaveSaysWhatAndWhyUntilASaveSucceeds) {
    TempDir dir(true);
    KeptWorld kept;
    ASSERT_EQ(kept.Text(200, 4, 1), "");
    SetFileWriteFault(FileWriteFault::kWrite);
    testing::internal::CaptureStderr();
    kept.Run("24000::S_Kept_Save");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "dravosprint: FrontEnd\\Player.nds: not saved: the disk is full\n");
    EXPECT_EQ(kept.Text(200, 4, 1), "your settings were not saved: FrontEnd\\Player.nds: the disk is full");
    EXPECT_FALSE(fs::exists("FrontEnd/Player.nds"));

    SetFileWriteFault(FileWriteFault::kNone);
    kept.Run("24000::S_Kept_Save");
    EXPECT_EQ(kept.Text(200, 4, 1), "");
    EXPECT_TRUE(fs::exists("FrontEnd/Player.nds"));
}

// The load takes only the tables the menus save (the options 64, the championship 223, the kept cells
// 241): a file that also holds the missions table cannot rename a mission; it is named once, and the
// options it holds are taken.
TEST(DemoKept, TheLoadTakesOnlyThePlayersTables) {
    TempDir dir(true);
    KeptWorld kept;
    NVQ::CF_NDDataSet& set = kept.world->project->GetDataSet();
    const std::string mission = kept.Text(50, 1, 1);
    ASSERT_FALSE(mission.empty());
    NVQ::CF_NDDataSet file;
    ASSERT_TRUE(file.ClearAndLoad("FrontEnd/demo.nds"));
    file.GetCell(CellAddress(50, 1, 1)).SetText("RENAMED");
    file.GetCell(CellAddress(64, 1, 5)).SetLong(2); // the mirror on
    for (auto table = file.FirstTable(); table != file.EndTable();)
        table = table->first == 50 || table->first == 64 ? std::next(table) : file.EraseTable(table);
    ASSERT_TRUE(file.SaveFile("FrontEnd/Player.nds"));
    ASSERT_EQ(set.GetCellAt(64, 1, 5).GetLong(), 1);

    testing::internal::CaptureStderr();
    kept.Run("24001::S_Kept_Load");
    kept.Run("24001::S_Kept_Load");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "dravosprint: FrontEnd\\Player.nds: holds tables that are not read from it (50): they are left "
              "out, its tables 64, 223, 241 are read\n");
    EXPECT_EQ(kept.Text(50, 1, 1), mission);
    EXPECT_EQ(set.GetCellAt(64, 1, 5).GetLong(), 2);
}
