// Damaged and missing game files of a race: each is named on standard error with what is wrong with it and
// what the game does without it; a file the race goes on without is named once. The race loads on its
// loading thread, as "LoadEngine" runs it.
#include "race/frame/RaceLifeCycle.h"

#include "engine/UserMessage.h"
#include "player/QUIMPlayer.h"
#include "race/RaceServices.h"
#include "race/state/RaceState.h"
#include "tests/race/DataSetCells.h"
#include "tests/support/LoaderWaits.h"
#include "tests/support/RaceContentFixture.h"
#include "tests/support/RaceContentTest.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

enum class DamagedFileHow { Remove, CutShort, FlipCount, FlipLowCount, Garbage };

// The bytes after the damage; false when the file is to be removed.
bool DamagedFileBytes(DamagedFileHow how, std::string* bytes) {
    switch (how) {
    case DamagedFileHow::Remove:
        return false;
    case DamagedFileHow::CutShort:
        bytes->resize(std::min<size_t>(bytes->size(), 20));
        return true;
    case DamagedFileHow::FlipCount:
        // The record count's top byte: the header claims far more records than the file holds.
        (*bytes)[3] = char(uint8_t((*bytes)[3]) ^ 0x40);
        return true;
    case DamagedFileHow::FlipLowCount:
        // The record count's lowest byte: the header claims a few records more or fewer.
        (*bytes)[0] = char(uint8_t((*bytes)[0]) ^ 0x40);
        return true;
    case DamagedFileHow::Garbage:
        *bytes = std::string("\x1b[2J\x01\xff garbage\r\n", 16);
        return true;
    }
    return true;
}

class DamagedFileThreadTest : public race_content::RaceContentTest {
protected:
    // One race load as a script starts it; its standard error.
    static std::string LoadRace() {
        testing::internal::CaptureStderr();
        {
            DataSetLock::Guard script(PlayerDataLock());
            ExecEngine("LoadEngine");
        }
        EXPECT_TRUE(loader_waits::LoadingEnds());
        EXPECT_TRUE(CloseLoaderThread());
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(DamagedFileThreadTest, EachDamagedFileIsNamedWithWhatTheGameDoes) {
    // Scenario files are damaged in all three variants: the race picks one.
    const std::vector<std::string> variants = {"V1", "V2", "V3"};
    struct Case {
        const char* file; // host path; "V?" stands for each variant
        DamagedFileHow how;
        bool loads;       // the race loads all the same
        const char* told; // what standard error holds (the variant's part of the path left out)
        bool once;        // a second load does not name it again
    };
    const Case cases[] = {
        {"Scenarios/Oval/V?/Tracks/Oval_01.trk", DamagedFileHow::Remove, true,
         "\\Tracks\\Oval_01.trk: is missing: the race runs on a stand-in track\n", false},
        {"Scenarios/Oval/V?/Tracks/Oval_01.trk", DamagedFileHow::FlipCount, false,
         "\\Tracks\\Oval_01.trk: is damaged: its header counts ", false},
        {"Scenarios/Oval/V?/Tracks/Oval_01.trk", DamagedFileHow::CutShort, false,
         "\\Tracks\\Oval_01.trk: is damaged: its header counts ", false},
        {"Scenarios/Oval/V?/Oval.lvl", DamagedFileHow::CutShort, false,
         "\\Oval.lvl: is damaged: the scenario cannot load\n", false},
        {"Scenarios/Oval/V?/Textures/grass.ptx", DamagedFileHow::CutShort, true,
         "\\Textures\\grass.PTX: is damaged: the scenery is drawn plain where it would show\n", true},
        {"Autos/Demo/Demo.mox", DamagedFileHow::CutShort, false,
         "dravosprint: Autos\\Demo\\Demo.mox: is damaged: the race cannot load without car 0's body\n",
         false},
        {"Autos/Demo/Demo_r_vl.mox", DamagedFileHow::CutShort, true,
         "dravosprint: Autos\\Demo\\Demo_r_vl.mox: is damaged: the car is drawn without it\n", true},
        {"Autos/Demo/Demo_colli.cob", DamagedFileHow::CutShort, true,
         "dravosprint: Autos\\Demo\\Demo_colli.cob: is damaged: the car drives through cars and objects\n",
         true},
        {"Autos/Demo/Demo_colli.cob", DamagedFileHow::Remove, true,
         "dravosprint: Autos\\Demo\\Demo_colli.cob: is missing: the car drives through cars and objects\n",
         true},
        {"Motoren/motor1.csx", DamagedFileHow::CutShort, true,
         "dravosprint: Motoren\\motor1.csx: is damaged: the engine plays its plain sound\n", true},
        // The index count disagrees with the records that use it: the ".idx" is named, not the ".qad".
        {"Scenarios/Oval/V?/Oval.idx", DamagedFileHow::FlipLowCount, false,
         "\\Oval.idx: is damaged: the scenario cannot load\n", false},
        {"Scenarios/Oval/V?/Oval.idx", DamagedFileHow::FlipCount, false,
         "\\Oval.idx: is damaged: the scenario cannot load\n", false},
        {"Scenarios/Oval/V?/Oval.sni", DamagedFileHow::CutShort, true,
         "\\Oval.sni: is damaged: the scenery's moving objects are left out\n", true},
        {"Scenarios/Oval/V?/Oval.sni", DamagedFileHow::Garbage, true,
         "\\Oval.sni: is damaged: the scenery's moving objects are left out\n", true},
        {"Scenarios/Oval/V?/Extra/ShdwMap.smp", DamagedFileHow::CutShort, true,
         "\\Extra\\ShdwMap.smp: is damaged: the scenery casts no shadow on cars and objects\n", true},
        {"Scenarios/Oval/V?/Extra/sun1.ptx", DamagedFileHow::CutShort, true,
         "\\Extra\\sun1.PTX: is damaged: the sun shows no flare\n", true},
        {"Scenarios/Oval/V?/Tracks/Oval_01.tob", DamagedFileHow::CutShort, true,
         "\\Tracks\\Oval_01.tob: is damaged: the track's own objects are left out\n", true},
        {"Scenarios/Oval/V?/Objects/Haus.mtl", DamagedFileHow::CutShort, true,
         "\\Objects\\Haus.MTL: is damaged: ", true},
        {"Scenarios/Oval/V?/Objects/Haus.mox", DamagedFileHow::CutShort, true,
         "\\Objects\\Haus.mox: is damaged: the scenery is drawn without this object\n", true},
        {"Autos/Demo/Demo.MTL", DamagedFileHow::CutShort, true,
         "dravosprint: Autos\\Demo\\Demo.MTL: is damaged: ", true},
    };
    // The undamaged content loads without a word about its files.
    ForgetReportedFiles();
    std::string err = LoadRace();
    ASSERT_EQ(LoadDone, 1) << err;
    EXPECT_EQ(err.find(": is damaged"), std::string::npos) << err;
    ExecEngine("UnLoadEngine");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::pair<std::string, std::string>> kept;
        const std::string pattern = c.file;
        const size_t v = pattern.find("V?");
        for (const std::string& variant : v == std::string::npos ? std::vector<std::string>{""} : variants) {
            std::string file = pattern;
            if (v != std::string::npos) file.replace(v, 2, variant);
            ASSERT_TRUE(std::filesystem::exists(dir_.file(file))) << file;
            std::string bytes = dir_.read(file);
            kept.emplace_back(file, bytes);
            std::filesystem::remove(dir_.file(file));
            if (DamagedFileBytes(c.how, &bytes)) dir_.write(file, bytes);
        }
        ForgetReportedFiles();
        err = LoadRace();
        EXPECT_NE(err.find(c.told), std::string::npos) << err;
        EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;
        EXPECT_EQ(LoadDone, c.loads ? 1 : 0) << err;
        EXPECT_EQ(LoadFailed, c.loads ? 0 : 1) << err;
        ExecEngine("UnLoadEngine");
        // A file the race goes on without is named at its first load only; a failing load names its file
        // at every attempt. (The next load may pick another variant, whose file is another file.)
        const size_t at = err.find(c.told);
        const size_t begin = at == 0 ? 0 : err.rfind('\n', at - 1) + 1; // npos + 1 is 0
        const std::string line = err.substr(begin, err.find('\n', at) - begin);
        const std::string again = LoadRace();
        if (c.once)
            EXPECT_EQ(again.find(line), std::string::npos) << again;
        else
            EXPECT_NE(again.find(c.told), std::string::npos) << again;
        ExecEngine("UnLoadEngine");
        for (const auto& [file, bytes] : kept)
            dir_.write(file, bytes);
    }
}

} // namespace
