// Profile (INI) reads: a key read from a file read before costs the same whatever the file's size; the
// first read after a change reads the file once, in time linear in its size, and a whole save writes it once.
#include "platform/ProfileIni.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A temporary folder holding a controller mappings file of about `bytes` bytes: sections of one device
// each with its bindings, as the game writes them. The keys read are the last section's.
struct ProfileIniBenchFile {
    fs::path folder;
    std::string path, section;
    std::vector<std::string> keys;

    explicit ProfileIniBenchFile(size_t bytes) {
        std::string tmpl = (fs::temp_directory_path() / "dravo-bench-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) return;
        folder = tmpl;
        path = (folder / "CtrlMappings.ini").string();
        for (int a = 0; a < 32; ++a) {
            char key[32];
            std::snprintf(key, sizeof key, "Action%02d_Typ", a);
            keys.push_back(key);
        }
        std::string text;
        for (int device = 0; text.size() < bytes; ++device) {
            char name[64];
            std::snprintf(name, sizeof name, "{%08X-0000-0000-0000-000000000000}", unsigned(device));
            section = name;
            text += "[" + section + "]\r\nMyName=\"Pad " + std::to_string(device) + "\"\r\nExist=1\r\n";
            for (const std::string& key : keys)
                text += key + "=0\r\n";
            text += "\r\n";
        }
        std::ofstream(path, std::ios::binary) << text;
    }
    ~ProfileIniBenchFile() {
        if (!folder.empty()) fs::remove_all(folder);
    }
    // A change of the file's time stamps.
    void Touch() const {
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(1));
    }
};

// One file of each size for the whole run, old enough that its stamps are settled: a file changed more
// lately is read again at each read.
const ProfileIniBenchFile& ProfileIniSettledFile(size_t bytes) {
    static std::map<size_t, std::unique_ptr<ProfileIniBenchFile>> files;
    std::unique_ptr<ProfileIniBenchFile>& file = files[bytes];
    if (!file) {
        file = std::make_unique<ProfileIniBenchFile>(bytes);
        std::this_thread::sleep_for(std::chrono::milliseconds(kProfileSettledMs + 100));
    }
    return *file;
}

// A key read from a file read before: the same cost for 1 KB, 100 KB and 2 MB.
void BM_ProfileIniKeyRead(benchmark::State& state) {
    const ProfileIniBenchFile& file = ProfileIniSettledFile(static_cast<size_t>(state.range(0)));
    if (file.folder.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    GetPrivateProfileIntA(file.section.c_str(), "Exist", 0, file.path.c_str());
    size_t i = 0;
    for (auto _ : state) {
        const std::string& key = file.keys[i++ % file.keys.size()];
        benchmark::DoNotOptimize(
            GetPrivateProfileIntA(file.section.c_str(), key.c_str(), -1, file.path.c_str()));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_ProfileIniKeyRead)->Arg(1 << 10)->Arg(100 << 10)->Arg(2 << 20);

// The first key read after the file changed on disk: the whole file is read again, once.
void BM_ProfileIniReadAfterChange(benchmark::State& state) {
    const ProfileIniBenchFile file(static_cast<size_t>(state.range(0)));
    if (file.folder.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        file.Touch(); // the file counts as changed
        state.ResumeTiming();
        benchmark::DoNotOptimize(GetPrivateProfileIntA(file.section.c_str(), "Exist", 0, file.path.c_str()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ProfileIniReadAfterChange)->Arg(1 << 10)->Arg(100 << 10)->Arg(2 << 20);

// A device's whole binding set saved into the file (the 45 entries of a controller save): the file is read
// and replaced once, so the save costs one pass over the file however many entries it sets.
void BM_ProfileIniWholeSave(benchmark::State& state) {
    const ProfileIniBenchFile file(static_cast<size_t>(state.range(0)));
    if (file.folder.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::vector<ProfileEntry> entries;
    for (int i = 0; i < 45; ++i)
        entries.push_back({"Action" + std::to_string(i) + "_Typ", std::to_string(i)});
    for (auto _ : state)
        if (!WritePrivateProfileEntries(file.section.c_str(), entries, file.path.c_str()))
            state.SkipWithError("the file cannot be written");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ProfileIniWholeSave)->Arg(100 << 10)->Arg(2 << 20)->Unit(benchmark::kMillisecond);

} // namespace
