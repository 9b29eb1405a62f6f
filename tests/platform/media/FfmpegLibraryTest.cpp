#include "platform/media/FfmpegLibrary.h"
#include "platform/media/MediaFile.h"
#include "tests/support/TempDir.h"
#include "tools/formats/SoundFileWriter.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace {

bool AvcodecMapped() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("/libavcodec.so") != std::string::npos) return true;
    return false;
}

const char* YesNo(bool value) {
    return value ? "yes" : "no";
}

} // namespace

// A program maps FFmpeg only once it opens a media file. The check runs in a fresh process of the test
// program (the "threadsafe" style starts the child anew), whatever tests ran before in this one; the file
// is a WAV written without FFmpeg.
TEST(FfmpegLibraryDeathTest, LoadsAtTheFirstMediaFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool before = AvcodecMapped();
            bool opened = false;
            {
                TempDir dir;
                const std::string path = dir.file("tone.wav");
                if (WriteSoundFile(path, WavBytes(SineSamples(2205, 440.0, 8000)))) {
                    HRESULT hr = E_FAIL;
                    opened = MediaFile::Open(path, &hr) != nullptr && hr == S_OK;
                }
            }
            std::fprintf(stderr, "mapped before: %s, opened: %s, mapped after: %s\n", YesNo(before),
                         YesNo(opened), YesNo(AvcodecMapped()));
            std::exit(0);
        },
        testing::ExitedWithCode(0), "mapped before: no, opened: yes, mapped after: yes");
}

// A library that is not there, or one without the functions asked of it, leaves the table unloaded and
// names the library and the dynamic loader's reason.
TEST(FfmpegLibraryTest, AMissingLibraryOrFunctionIsNamed) {
    EXPECT_TRUE(FfmpegLibrary(FfmpegSonames{}).Loaded());
    FfmpegSonames missing;
    missing.avcodec = "libavcodec.so.0-missing";
    FfmpegSonames wrong; // libavcodec in the place of libavformat
    wrong.avformat = wrong.avcodec;
    const struct {
        FfmpegSonames sonames;
        std::string name, reason;
    } cases[] = {
        {missing, "libavcodec.so.0-missing", "cannot open shared object file"},
        {wrong, wrong.avcodec, "undefined symbol: av_interleaved_write_frame"},
    };
    for (const auto& c : cases) {
        const FfmpegLibrary library(c.sonames);
        EXPECT_FALSE(library.Loaded()) << c.name;
        EXPECT_NE(library.Failure().find("cannot load " + c.name + ": "), std::string::npos)
            << library.Failure();
        EXPECT_NE(library.Failure().find(c.reason), std::string::npos) << library.Failure();
    }
}
