// The music folder's first scan: 1,000 new songs in ten albums get their numbers, and every number file is
// written anew. Each iteration starts with no number files; the time is the wall clock's, as the syncs of
// the writes wait on the disk rather than use the processor.
#include "QUIMCommon/NVQ/CF_NDTabelle.h"
#include "QUIMCommon/NVQ/MusicDatabase.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// A temporary folder holding "MyMusic" with ten album folders of 100 empty songs each, entered while it
// lives.
struct MusicScanBenchFolder {
    fs::path folder, previous;

    MusicScanBenchFolder() {
        std::string tmpl = (fs::temp_directory_path() / "dravo-bench-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) return;
        folder = tmpl;
        for (int album = 0; album < 10; ++album) {
            const fs::path albumFolder = folder / "MyMusic" / ("Album " + std::to_string(album));
            fs::create_directories(albumFolder);
            for (int song = 0; song < 100; ++song)
                std::ofstream(albumFolder / ("Song " + std::to_string(song) + ".mp3"));
        }
        previous = fs::current_path();
        fs::current_path(folder);
    }
    ~MusicScanBenchFolder() {
        if (folder.empty()) return;
        std::error_code ignored;
        fs::current_path(previous, ignored);
        fs::remove_all(folder, ignored);
    }
    void RemoveNumberFiles() const {
        for (const auto& entry : fs::directory_iterator(folder / "MyMusic"))
            if (entry.path().extension() == ".ini") fs::remove(entry.path());
    }
};

void BM_MusicScanOfNewSongs(benchmark::State& state) {
    const MusicScanBenchFolder folder;
    if (folder.folder.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        folder.RemoveNumberFiles();
        NVQ::CF_NDTabelle table;
        table.SetId(85);
        state.ResumeTiming();
        if (!NVQ::MusicDatabase::ScanAlbums(table)) state.SkipWithError("a number file cannot be written");
        if (table.GetColumn(1).GetLastRowIndex() != 1000) state.SkipWithError("not every song is listed");
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 1000);
}
BENCHMARK(BM_MusicScanOfNewSongs)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
