// Reading a data-set file of about 1 MB: the bytes read from the disk (what read calls returned) and the
// peak of the memory held while reading, each against the file's size and against the memory the tables
// read take once loaded (goal: the peak near the tables' own size).
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "bench/HeapCounter.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Characters this process's read calls returned so far.
uint64_t CharactersRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}

// Twenty tables of ten columns with texts, integers and floats in turn: about 1 MB on disk.
std::string WriteSample() {
    NVQ::CF_NDDataSet set;
    for (uint32_t t = 1; t <= 20; ++t) {
        NVQ::CF_NDTabelle table;
        table.SetId(t);
        table.SetName("Tabelle " + std::to_string(t));
        for (uint32_t c = 1; c <= 10; ++c) {
            TableColumn column;
            column.SetId(c);
            column.SetLabel("Spalte " + std::to_string(c));
            for (int32_t r = 0; r < 460; ++r) {
                CellValue cell;
                if (c % 3 == 0)
                    cell.SetLong(r * int32_t(c));
                else if (c % 3 == 1)
                    cell.SetFloat(float(r) * 0.25f);
                else
                    cell.SetText("Fahrer " + std::to_string(r) + " Team " + std::to_string(t));
                column.InsertCell(-1, cell);
            }
            table.SetColumn(c, std::move(column));
        }
        set.SetTable(t, std::move(table));
    }
    const std::string path =
        (std::filesystem::temp_directory_path() / ("dravo_bench_" + std::to_string(getpid()) + ".dat"))
            .string();
    set.SaveFile(path);
    return path;
}

void BM_ReadDataSetFile(benchmark::State& state) {
    const std::string path = WriteSample();
    const double fileBytes = double(std::filesystem::file_size(path));
    double read = 0, peak = 0, tables = 0;
    for (auto _ : state) {
        const size_t before = heap_counter::Live();
        heap_counter::ResetPeak();
        const uint64_t readBefore = CharactersRead();
        {
            NVQ::CF_NDDataSet set;
            if (!set.LoadFile(path)) {
                state.SkipWithError("data set not read");
                break;
            }
            state.PauseTiming();
            read = double(CharactersRead() - readBefore);
            peak = double(heap_counter::Peak() - before);
            tables = double(heap_counter::Live() - before);
            state.ResumeTiming();
        }
    }
    std::filesystem::remove(path);
    state.counters["file_bytes"] = fileBytes;
    state.counters["read_per_file"] = read / fileBytes;
    state.counters["peak_per_file"] = peak / fileBytes;
    state.counters["peak_per_tables"] = tables > 0 ? peak / tables : 0.0;
    state.counters["tables_bytes"] = tables;
}
BENCHMARK(BM_ReadDataSetFile)->Unit(benchmark::kMillisecond);

} // namespace
