// Group "sounds" of "demo build": engine and race sounds as the game's loaders read them.
#include "race/audio/SoundFiles.h"
#include "tests/support/TempDir.h"
#include "tools/harness/RacePlayContent.h"
#include "demo/generators/DemoContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Sample i of one layer of interleaved samples.
struct Channel {
    const int16_t* data;
    size_t frames, stride, offset;
    int32_t operator[](size_t i) const { return data[i * stride + offset]; }
};

int32_t LargestStep(const Channel& c) {
    int32_t largest = 0;
    for (size_t i = 1; i < c.frames; ++i)
        largest = std::max(largest, std::abs(c[i] - c[i - 1]));
    return largest;
}

int32_t SeamStep(const Channel& c) {
    return std::abs(c[0] - c[c.frames - 1]);
}

// Share of the signal's energy in the DFT bins of the multiples of `step` (the loop's repeats inside it)
// below `hz`. The loop is periodic, so nothing leaks between bins.
double ShareInHarmonics(const Channel& c, size_t step, double hz, double rate) {
    const size_t n = c.frames;
    double total = 0;
    for (size_t i = 0; i < n; ++i)
        total += double(c[i]) * c[i];
    double inside = 0;
    for (size_t k = 0; double(k) * rate / double(n) < hz && k <= n / 2; k += step) {
        double re = 0, im = 0;
        const double w = 2.0 * 3.14159265358979323846 * double(k) / double(n);
        for (size_t i = 0; i < n; ++i) {
            re += c[i] * std::cos(w * double(i));
            im -= c[i] * std::sin(w * double(i));
        }
        inside += (k == 0 ? 1.0 : 2.0) * (re * re + im * im) / double(n);
    }
    return inside / total;
}

struct SoundsFolder {
    TempDir dir{true};
    SoundsFolder() {
        EXPECT_EQ(RunTool("demo build game --only sounds"), 0);
        fs::current_path("game");
    }
};

} // namespace

// Loops close without a click (the step over the seam is smaller than one inside the loop, also where the
// loader repeats them); one-shots start and end near silence.
TEST(DemoSounds, RaceSoundsLoadAndLoopWithoutClicks) {
    SoundsFolder folder;
    struct Case {
        const char* name;
        bool loop;
    };
    const Case cases[] = {{"fahrger", true},         {"lastger_b_norm", true}, {"lastger_b_renn", true},
                          {"lastger_b_sport", true}, {"skid_small", true},     {"bum3_a", false},
                          {"bum4_a", false},         {"bum5_a", false},        {"bum6_a", false},
                          {"bum7_a", false},         {"bum8_a", false},        {"Pylo_a", false},
                          {"waypoint", false},       {"heli", true},           {"boat", true},
                          {"demo_v6", true},         {"demo_i4", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string(c.name).rfind("demo_", 0) == 0
                                     ? std::string("Motoren\\") + c.name + ".wav"
                                     : std::string("Sounds\\") + c.name + ".wav";
        std::vector<int16_t> once, looped;
        uint32_t length = 0, loopedLength = 0;
        ASSERT_TRUE(LoadWav(path.c_str(), once, length, 0));
        ASSERT_TRUE(LoadWav(path.c_str(), looped, loopedLength, 1));
        ASSERT_GT(length, 2205u);
        const Channel sound{once.data(), length, 1, 0};
        EXPECT_GT(LargestStep(sound), 0);
        if (c.loop) {
            EXPECT_LT(SeamStep(sound), LargestStep(sound));
            // The loader keeps whole copies and the first sample as the guard behind them.
            EXPECT_EQ(loopedLength % length, 0u);
            EXPECT_EQ(looped[loopedLength], once[0]);
        } else {
            EXPECT_LT(std::abs(int32_t(once.front())), 300);
            EXPECT_LT(std::abs(int32_t(once[length - 1])), 300);
        }
    }
}

// Four layers of whole firing periods, each closing without a click and made of orders of the revolution
// below 1.5 kHz only, so that the limiter's pitch stays under Nyquist; the plain engine sound is one of the
// layers.
TEST(DemoSounds, ComplexEngineSoundsHaveFourSmoothBandLimitedLayers) {
    SoundsFolder folder;
    struct Case {
        const char* name;
        uint32_t period;
        size_t revolutions; // in the 24 firing periods
    };
    for (const Case& c : {Case{"demo_v6", 441, 8}, Case{"demo_i4", 630, 12}}) {
        SCOPED_TRACE(c.name);
        std::vector<int16_t> records, plain;
        uint32_t count = 0, plainLength = 0;
        ASSERT_TRUE(LoadComplexSound(c.name, records, count));
        ASSERT_EQ(count, 24 * c.period);
        ASSERT_TRUE(LoadWav((std::string("Motoren\\") + c.name + ".wav").c_str(), plain, plainLength, 0));
        ASSERT_EQ(plainLength, count);
        int32_t previousRms = 0;
        bool plainIsALayer = false;
        for (size_t layer = 0; layer < 4; ++layer) {
            SCOPED_TRACE(layer);
            const Channel channel{records.data(), count, 4, layer};
            EXPECT_LT(SeamStep(channel), LargestStep(channel));
            EXPECT_GT(ShareInHarmonics(channel, c.revolutions, 1500.0, 22050.0), 0.9999);
            double energy = 0;
            bool same = true;
            for (size_t i = 0; i < count; ++i) {
                energy += double(channel[i]) * channel[i];
                same = same && channel[i] == plain[i];
            }
            const int32_t rms = int32_t(std::sqrt(energy / count));
            EXPECT_GT(rms, 2000);
            EXPECT_GE(rms, previousRms * 9 / 10);
            previousRms = rms;
            plainIsALayer = plainIsALayer || same;
        }
        EXPECT_TRUE(plainIsALayer);
    }
}

// The race group leaves the race sounds to group "sounds": no path twice, and "race play"'s content
// still brings every sound of its own.
TEST(DemoSounds, RaceAndSoundsGroupsShareNoPathAndCoverTheRace) {
    TempDir dir(true);
    DemoGroupOutput race, sounds;
    std::string error;
    ASSERT_TRUE(BuildRaceGroup(&race, &error)) << error;
    ASSERT_TRUE(BuildSoundsGroup(&sounds, &error)) << error;
    std::set<std::string> built;
    for (const DemoGroupOutput* group : {&race, &sounds})
        for (const DemoFile& file : group->files)
            EXPECT_TRUE(built.insert(file.path).second) << file.path;
    std::string failed;
    ASSERT_TRUE(WriteDemoRaceContent("own", &failed)) << failed;
    size_t raceSounds = 0;
    for (const auto& e : fs::recursive_directory_iterator("own"))
        if (e.is_regular_file() && e.path().extension() == ".wav") {
            const std::string path = fs::relative(e.path(), "own").generic_string();
            EXPECT_EQ(built.count(path), 1u) << path;
            ++raceSounds;
        }
    EXPECT_GT(raceSounds, 13u);
}
