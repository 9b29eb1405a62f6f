/*
 * Checks the WAV and complex-sound loaders against files that the format writers build in a
 * temporary folder. Each test writes bytes, calls LoadWav or LoadComplexSound with output vectors,
 * and compares the returned length and samples. Broken inputs must return false. Looping WAVs come
 * back repeated to whole copies, and every result carries a guard value past its length.
 */
#include "race/audio/SoundFiles.h"
#include "tests/support/TempDir.h"
#include "tools/formats/SoundFileWriter.h"

#include <gtest/gtest.h>

namespace {

// Sample i is i*7 - 3000 cut to 16 bits, so the series runs -3000, -2993, -2986. A wrong offset or
// a wrong repeat therefore shows up as a wrong value.
std::vector<int16_t> Counting(uint32_t n) {
    std::vector<int16_t> s(n);
    for (uint32_t i = 0; i < n; ++i)
        s[i] = int16_t(i * 7 - 3000);
    return s;
}

} // namespace

TEST(SoundFiles, WavLoopsAreRepeatedToWholeCopiesWithAGuardSample) {
    TempDir dir(true);
    struct Case {
        uint32_t samples;
        int32_t loop;
        uint32_t copies;
    };
    // 10000 bytes: once, or 4 times when looping; more than 32768 bytes: once either way.
    for (const Case& c : {Case{5000, 0, 1}, {5000, 1, 4}, {20000, 1, 1}, {16384, 1, 2}, {1, 1, 16385}}) {
        // The expected copies are the fewest whole copies that exceed 32768 bytes. 5000 samples
        // are 10000 bytes, so 3 copies (30000) are too few and 4 (40000) pass. 16384 samples are
        // exactly 32768 bytes and need 2. One sample needs 16385 copies, or 32770 bytes.
        const std::vector<int16_t> samples = Counting(c.samples);
        dir.write("Sounds/s.wav", WavBytes(samples));
        std::vector<int16_t> data;
        uint32_t length = 0;
        // The backslash path must find the file that was written with a forward slash.
        ASSERT_TRUE(LoadWav("Sounds\\s.wav", data, length, c.loop)) << c.samples;
        ASSERT_EQ(length, c.samples * c.copies);
        ASSERT_GE(data.size(), size_t(length) + 1);
        for (uint32_t i = 0; i < length; ++i)
            ASSERT_EQ(data[i], samples[i % c.samples]);
        // Past the data sits a guard sample. When looping it is the first sample, continuing the
        // loop; otherwise it is a copy of the last sample.
        EXPECT_EQ(data[length], c.loop ? samples.front() : samples.back());
    }
}

TEST(SoundFiles, WavDataChunkIsFoundBehindOtherChunks) {
    TempDir dir(true);
    const std::vector<int16_t> samples = Counting(300);
    // A fact chunk and a LIST chunk come before the data chunk, so the loader has to step over
    // chunks by their declared sizes.
    dir.write("a.wav", WavBytes(samples, {{"fact", std::string(4, 'x')}, {"LIST", std::string(26, 'y')}}));
    std::vector<int16_t> data;
    uint32_t length = 0;
    ASSERT_TRUE(LoadWav("a.wav", data, length, 0));
    EXPECT_EQ(length, 300u);
    EXPECT_EQ(data[299], samples[299]);
}

TEST(SoundFiles, BrokenWavFilesFailToLoad) {
    TempDir dir(true);
    // Declares one data byte and appends it, which leaves a data chunk of half a 16-bit sample.
    std::string oneByte = WavBytes({}, {}, 1);
    oneByte += '\x05';
    struct Case {
        const char* what;
        std::string bytes;
        int32_t loop;
    };
    // Each case breaks one thing. 202 declares two bytes more than the 200 written. 0xFFFFFFF0 is
    // a size no file holds and is tried with looping. The last case cuts the file short among the
    // chunks after the LIST chunk.
    const Case cases[] = {
        {"shorter than the header", WavBytes(Counting(10)).substr(0, 43), 0},
        {"data size beyond the file", WavBytes(Counting(100), {}, 202), 0},
        {"huge data size", WavBytes(Counting(100), {}, 0xFFFFFFF0), 1},
        {"looping without data", WavBytes({}), 1},
        {"one-shot without data", WavBytes({}), 0},
        {"one-shot of one byte", oneByte, 0},
        {"chunk walk past the end", WavBytes(Counting(10), {{"LIST", "zz"}}).substr(0, 50), 0},
    };
    for (const Case& c : cases) {
        dir.write("b.wav", c.bytes);
        std::vector<int16_t> data;
        uint32_t length = 0;
        EXPECT_FALSE(LoadWav("b.wav", data, length, c.loop)) << c.what;
    }
    std::vector<int16_t> data;
    uint32_t length = 0;
    EXPECT_FALSE(LoadWav("missing.wav", data, length, 0));
    // The file layer was released after every failure: a good file still loads.
    dir.write("b.wav", WavBytes(Counting(4)));
    EXPECT_TRUE(LoadWav("b.wav", data, length, 0));
}

TEST(SoundFiles, ComplexSoundsHoldFourLayersAndASpareRecord) {
    TempDir dir(true);
    const std::vector<std::array<int16_t, 4>> records = {{1, 2, 3, 4}, {5, 6, 7, 8}, {-9, -10, -11, -12}};
    dir.write("Motoren/V8.csx", CsxBytes(records));
    std::vector<int16_t> data;
    uint32_t count = 0;
    ASSERT_TRUE(LoadComplexSound("V8", data, count));
    EXPECT_EQ(count, 3u);
    // Three records of four values, plus a spare record that copies the first, make 16 values.
    ASSERT_EQ(data.size(), 16u);
    EXPECT_EQ(data[8], -9);
    EXPECT_EQ(data[11], -12);
    EXPECT_EQ(data[12], 1); // spare record
    EXPECT_EQ(data[15], 4);

    struct Case {
        const char* what;
        const char* name;
        std::string bytes;
    };
    // 0x20000001 records of 8 bytes come to 2^32 + 8 bytes, which wraps to 8 in 32-bit arithmetic,
    // and the load must still fail. A count of 4 claims one record more than the three written.
    const Case cases[] = {
        {"no records", "a", CsxBytes({})},
        {"more records than the file holds", "b", CsxBytes(records, 4)},
        {"count overflowing 32 bits", "c", CsxBytes(records, 0x20000001)},
        {"short header", "d", CsxBytes(records).substr(0, 15)},
        {"missing", "e", ""},
    };
    for (const Case& c : cases) {
        // The missing case writes no file, so the load has to fail when opening it.
        if (!c.bytes.empty()) dir.write(std::string("Motoren/") + c.name + ".csx", c.bytes);
        EXPECT_FALSE(LoadComplexSound(c.name, data, count)) << c.what;
    }
    // Engine names never lead out of the folder.
    dir.write("Outside.csx", CsxBytes(records));
    // Both separator forms are tried, since loader paths accept backslashes as well as slashes.
    EXPECT_FALSE(LoadComplexSound("..\\Outside", data, count));
    EXPECT_FALSE(LoadComplexSound("../Outside", data, count));
}
