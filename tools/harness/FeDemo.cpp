/*
 * Builds the bundled demo menu on disk: a project text, a data set, a font and a logo image and
 * two tone sounds under the given folder, then the race content, the standard files and the sample
 * volumes in the folder above it. Every writer reports failure through Fail, which names the path
 * on stderr. WriteDemoFrontEnd turns the first failure into exit status 1, so later files are not
 * attempted.
 */
#include "tools/harness/FeDemo.h"

#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "platform/PrintableText.h"
#include "player/DX8Font.h"
#include "tools/harness/DemoSources.h"
#include "tools/formats/FontImage.h"
#include "tools/harness/RacePlayContent.h"
#include "tools/formats/SoundFileWriter.h"
#include "tools/formats/StdStuffWriter.h"
#include "tools/formats/TgaFile.h"
#include "demo/generators/DemoContent.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

bool WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Checking the stream after the flush makes a write error that only shows on flush count as a
    // failure; a path that cannot be opened also fails here, since the stream is already bad.
    return static_cast<bool>(out.flush());
}

// The logo: a ring in the game's colours on a transparent square.
RgbaImage LogoImage() {
    RgbaImage image(64, 64, 0x00000000u);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x) {
            // Distance from the centre of the 64x64 grid at (31.5, 31.5); pixels with 20 <= r < 30
            // form the ring and r < 14 the inner disc, so the band from 14 to 20 and the corners
            // stay transparent.
            const double r = std::hypot(x - 31.5, y - 31.5);
            if (r < 30 && r >= 20) image.at(x, y) = 0xFFFFB000u;
            if (r < 14) image.at(x, y) = 0xFF2060E0u;
        }
    return image;
}

bool Fail(const std::filesystem::path& path) {
    WriteMessage(stderr, "fe: cannot write %s\n", path.string().c_str());
    return false;
}

// The race the menu starts, in the game folder that holds the menu's folder: the race content, the
// standard files and the sample volumes.
bool WriteDemoRace(const std::filesystem::path& menu) {
    namespace fs = std::filesystem;
    std::error_code error;
    // Making the path absolute first lets parent_path name the folder above the menu even for a
    // relative folder such as "FrontEnd", whose own parent_path would be empty.
    const fs::path game = fs::weakly_canonical(fs::absolute(menu), error).parent_path();
    std::string failed;
    if (!WriteDemoRaceContent(game.string(), &failed)) return Fail(failed);
    if (!WriteStdStuff((game / "stdstuff").string())) return Fail(game / "stdstuff");
    DemoGroupOutput config;
    BuildConfigGroup(&config, &failed);
    // Only SampleVolumes.ini is taken from the configuration group's files; the other files are
    // not written.
    for (const DemoFile& file : config.files)
        if (file.path == "SampleVolumes.ini" && !WriteText(game / file.path, file.bytes))
            return Fail(game / file.path);
    return true;
}

} // namespace

int WriteDemoFrontEnd(const std::string& folder) {
    namespace fs = std::filesystem;
    const fs::path root(folder);
    std::error_code error;
    for (const char* sub : {"Fonts", "Bitmaps", "Sounds"}) {
        fs::create_directories(root / sub, error);
        // The comma expression reports the folder and then yields 1; errors from
        // create_directories go into error and are judged only by whether the folder exists
        // afterwards.
        if (!fs::is_directory(root / sub, error)) return Fail(root / sub), 1;
    }
    if (!WriteText(root / "runtime.qvx", kDemoProjectText)) return Fail(root / "runtime.qvx"), 1;

    NVQ::CF_NDDataSet dataSet;
    std::string message;
    if (!BuildDemoDataSet(dataSet, &message)) {
        WriteMessage(stderr, "fe: %s\n", message.c_str());
        return 1;
    }
    if (!dataSet.SaveFile((root / "runtime.nds").string())) return Fail(root / "runtime.nds"), 1;

    RgbaImage font;
    if (!MakeFontImage("Liberation Sans", 20, CDX8Font::kFullGlyphs, &font, &message)) {
        WriteMessage(stderr, "fe: %s\n", message.c_str());
        return 1;
    }
    if (!WriteTgaFile((root / "Fonts" / "sans.tga").string(), font, 32, true)) return Fail(root / "Fonts"), 1;
    if (!WriteTgaFile((root / "Bitmaps" / "logo.tga").string(), LogoImage(), 32))
        return Fail(root / "Bitmaps"), 1;
    if (!WriteSoundFile((root / "Sounds" / "click.wav").string(), WavBytes(SineSamples(2205, 880.0, 8000))) ||
        !WriteSoundFile((root / "Sounds" / "confirm.wav").string(),
                        WavBytes(SineSamples(3300, 1320.0, 8000))))
        return Fail(root / "Sounds"), 1;
    return WriteDemoRace(root) ? 0 : 1;
}
