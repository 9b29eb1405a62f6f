// Archive entries unpack whole on open, and consecutive files of one folder share one archive open.
#include "engine/GameFile.h"
#include "engine/Lzss.h"
#include "tools/formats/LzssEncoder.h"
#include "tools/formats/VdrWriter.h"
#include "bench/SideBySide.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

// Builds n bytes of repetitive text, "vertex N " with N from 0 to 99, from a fixed seed, so every
// run packs the same easily compressed input; the resize cuts the last word to hit n exactly.
std::string SampleData(size_t n) {
    std::string s;
    uint32_t x = 12345;
    while (s.size() < n) {
        // A linear congruential step; uint32_t wraps modulo 2^32, which is defined behaviour.
        x = x * 1103515245u + 12345u;
        s += "vertex " + std::to_string((x >> 16) % 100) + " ";
    }
    s.resize(n);
    return s;
}

void BM_UnpackLzss(benchmark::State& state) {
    std::string data = SampleData(static_cast<size_t>(state.range(0)));
    std::string packed = PackLzss(data);
    // The output buffer is exactly the unpacked length, which UnpackLzss receives as its capacity.
    std::string out(data.size(), '\0');
    for (auto _ : state) {
        bool ok = UnpackLzss(reinterpret_cast<const uint8_t*>(packed.data()),
                             reinterpret_cast<uint8_t*>(out.data()), static_cast<uint32_t>(packed.size()),
                             static_cast<uint32_t>(out.size()));
        benchmark::DoNotOptimize(ok);
    }
    // Throughput counts unpacked bytes, so both sizes report the rate of data produced.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_UnpackLzss)->Arg(64 << 10)->Arg(1 << 20);

// LZSS unpacking against zlib's uncompress of the same bytes (ratio below 1: LZSS is faster).
void BM_UnpackLzssVsZlib(benchmark::State& state) {
    const std::string data = SampleData(static_cast<size_t>(state.range(0)));
    const std::string packed = PackLzss(data);
    // compressBound is zlib's worst case; compress then writes the real length into deflatedSize,
    // which uncompress reads.
    std::vector<Bytef> deflated(compressBound(uLong(data.size())));
    uLongf deflatedSize = uLongf(deflated.size());
    compress(deflated.data(), &deflatedSize, reinterpret_cast<const Bytef*>(data.data()), uLong(data.size()));
    std::string out(data.size(), '\0');
    CompareSideBySide(
        state,
        [&] {
            benchmark::DoNotOptimize(UnpackLzss(
                reinterpret_cast<const uint8_t*>(packed.data()), reinterpret_cast<uint8_t*>(out.data()),
                static_cast<uint32_t>(packed.size()), static_cast<uint32_t>(out.size())));
        },
        [&] {
            // Reset on every call, because uncompress overwrites size with the bytes it wrote.
            uLongf size = uLongf(out.size());
            benchmark::DoNotOptimize(
                uncompress(reinterpret_cast<Bytef*>(out.data()), &size, deflated.data(), deflatedSize));
        });
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_UnpackLzssVsZlib)->Arg(64 << 10)->Arg(1 << 20);

void BM_PackLzss(benchmark::State& state) {
    std::string data = SampleData(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(PackLzss(data));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_PackLzss)->Arg(64 << 10);

// Opening and reading every file of a scenario-sized archive in turn.
void BM_OpenFolderFiles(benchmark::State& state) {
    namespace fs = std::filesystem;
    // mkdtemp replaces the XXXXXX in place, so tmpl then names the created folder.
    std::string tmpl = (fs::temp_directory_path() / "dravo-bench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    fs::path previous = fs::current_path();
    // The archive and file paths are relative, so the working folder moves into the temporary one
    // and is restored before it is removed.
    fs::current_path(tmpl);
    fs::create_directory("Level");
    std::vector<VdrSourceFile> files;
    for (int i = 0; i < 64; ++i)
        files.push_back({"file" + std::to_string(i) + ".bin", SampleData(16 << 10)});
    std::string error;
    WriteVdrArchive("Level\\Level.VDR", files, &error);
    std::vector<char> buf(16 << 10);
    for (auto _ : state) {
        for (const VdrSourceFile& f : files) {
            // Files are opened by backslash path inside the folder whose archive was written; the
            // 16 KiB buffer asks for each whole file in one read.
            GameFile* g = OpenGameFile(("Level\\" + f.name).c_str());
            benchmark::DoNotOptimize(StreamRead(buf.data(), static_cast<uint32_t>(buf.size()), g));
            StreamClose(g);
        }
    }
    fs::current_path(previous);
    fs::remove_all(tmpl);
}
BENCHMARK(BM_OpenFolderFiles);

} // namespace
