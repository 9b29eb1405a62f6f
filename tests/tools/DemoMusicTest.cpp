// Group "music" of "demo build": the music folder as the music database and the music player see it.
#include "QUIMCommon/NVQ/MusicDatabase.h"
#include "tests/race/MusicTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file under the folder with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) files[fs::relative(e.path(), root).generic_string()] = ReadBytes(e.path());
    return files;
}

struct MusicFolder {
    TempDir dir{true};
    MusicFolder() {
        EXPECT_EQ(RunTool("demo build game --only music"), 0);
        fs::current_path("game");
    }
};

} // namespace

// The number files already hold both songs and the album: a scan gives ids 1 (the folder's own song) and
// 65537 (the album's) and changes no file, however often it runs.
TEST(DemoMusic, DatabaseScanGivesTheFixedIdsAndWritesNothing) {
    MusicFolder folder;
    const auto before = Snapshot("MyMusic");
    for (int scan = 0; scan < 2; ++scan) {
        NVQ::CF_NDTabelle table;
        table.SetId(85);
        NVQ::MusicDatabase::ScanAlbums(table);
        std::map<std::string, int32_t> ids;
        for (int32_t row = 1; row <= table.GetColumn(6).GetLastRowIndex(); ++row)
            ids[table.GetCell(6, row).GetText()] = table.GetCell(4, row).GetLong();
        EXPECT_EQ(ids, (std::map<std::string, int32_t>{{"MyMusic\\DEMO1.WAV", 1},
                                                       {"MyMusic\\Demo\\DEMO2.WAV", 65537}}));
        EXPECT_EQ(Snapshot("MyMusic"), before);
    }
}

// The music player opens both songs in their own formats and decodes them to their ends: the loop's
// 8 seconds at 44100 Hz, and the album song's 4.8 seconds converted from 22050 Hz mono.
TEST(DemoMusic, BothSongsDecodeToTheirEnds) {
    MusicFolder folder;
    const std::vector<std::string> songs{"MyMusic\\DEMO1.WAV", "MyMusic\\Demo\\DEMO2.WAV"};
    std::ofstream("music.txt") << MusicDataSetText(songs, songs);
    ASSERT_EQ(RunTool("ndds build music.txt music.nds"), 0);
    std::string out;
    ASSERT_EQ(RunTool("music play music.nds --seconds 20 2>/dev/null", &out), 0);
    struct Expected {
        std::string path, source;
        long frames;
    };
    for (const Expected& e : {Expected{"MyMusic\\DEMO1.WAV", "source 44100 2", 8 * 44100},
                              Expected{"MyMusic\\Demo\\DEMO2.WAV", "source 22050 1", 2 * 105840}}) {
        SCOPED_TRACE(e.path);
        const std::string quoted = "\"" + e.path + "\"";
        bool opened = false, ended = false;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            if (line.find(quoted) == std::string::npos) continue;
            if (line.rfind("open ", 0) == 0) opened = opened || line.find(e.source) != std::string::npos;
            if (line.rfind("end ", 0) == 0) {
                const long frames = std::atol(line.substr(line.rfind(' ') + 1).c_str());
                ended = ended || frames == e.frames;
            }
        }
        EXPECT_TRUE(opened) << out;
        EXPECT_TRUE(ended) << out;
    }
}

// The loop closes without a click in either channel.
TEST(DemoMusic, LoopSongClosesWithoutAClick) {
    MusicFolder folder;
    const std::string bytes = ReadBytes("MyMusic/DEMO1.WAV");
    ASSERT_GT(bytes.size(), 44u);
    std::vector<int16_t> frames((bytes.size() - 44) / 2);
    std::memcpy(frames.data(), bytes.data() + 44, frames.size() * 2);
    const size_t n = frames.size() / 2;
    for (size_t channel = 0; channel < 2; ++channel) {
        int32_t largest = 0;
        for (size_t i = 1; i < n; ++i)
            largest = std::max(largest, std::abs(frames[2 * i + channel] - frames[2 * (i - 1) + channel]));
        EXPECT_LT(std::abs(frames[channel] - frames[2 * (n - 1) + channel]), largest) << channel;
    }
}
