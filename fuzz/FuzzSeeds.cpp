// dravo-fuzz-seeds <folder> <demo folder>: writes the starting inputs of every fuzz target into
// <folder>/<target>/, made with the same writers that build the game's files and the test fixtures (the
// texts the tools read come from the demo sources).
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "fuzz/FuzzScenario.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/CarTypesText.h"
#include "tests/support/ReplayFixture.h"
#include "tools/formats/CobWriter.h"
#include "tools/formats/CtrlMappingsWriter.h"
#include "tools/formats/LzssEncoder.h"
#include "tools/formats/MoxWriter.h"
#include "tools/formats/MtlWriter.h"
#include "tools/formats/NddsText.h"
#include "tools/formats/PtxWriter.h"
#include "tools/formats/SoundFileWriter.h"
#include "tools/formats/TgaFile.h"
#include "tools/formats/VdrWriter.h"
#include "platform/media/MediaEncoder.h"
#include "demo/generators/DemoTrack.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Seeds = std::vector<std::string>;

// Each pixel is 0x80000000 | (x*40) << 16 | (y*60) << 8, so colour changes along both axes; for
// example pixel (2, 1) is 80 = 0x50 and 60 = 0x3C, giving 0x80503C00.
RgbaImage Pattern(int32_t w, int32_t h) {
    RgbaImage image(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            image.at(x, y) =
                0x80000000u | static_cast<uint32_t>(x * 40) << 16 | static_cast<uint32_t>(y * 60) << 8;
    return image;
}

// Writes v lowest byte first, so 300 gives the bytes 0x2C, 0x01, 0x00, 0x00. The Lzss seed uses it
// as its length prefix.
std::string Le32(uint32_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
            static_cast<char>(v >> 24)};
}

// The text form of a data set with one table and two columns. One column has text cells, one of
// them holding a bracketed reference, and the other has a number cell and a decimal cell. The
// DataSetFile and CellRecords seeds are written from what ReadNddsText makes of it.
const char kDataSetText[] = "NDDataSet x\n{\n  StandardUID( 7, 0, 1 );\n  Autoupdate( true );\n"
                            "  NDTabelle Fahrer\n  {\n    conditions( alpha );\n    ID( 7 );\n"
                            "    IsConstant( false );\n    Groesse( 2 );\n"
                            "    Spalte Name\n    {\n    ID( 0 );\n    Userdefined( 0 );\n"
                            "    Source_MDB( \"\" );\n    Source_Table( \"\" );\n    Source_Column( \"\" );\n"
                            "    Source_IndexColumn( \"\" );\n    Groesse( 3 );\n    Data\n    {\n"
                            "      0, \"Name\",\n      1, \"Anna [7:1:1]\",\n      2, \"\"\n    }\n    }\n"
                            "    Spalte Zeit\n    {\n    ID( 1 );\n    Userdefined( 1 );\n"
                            "    Source_MDB( \"\" );\n    Source_Table( \"\" );\n    Source_Column( \"\" );\n"
                            "    Source_IndexColumn( \"\" );\n    Groesse( 2 );\n    Data\n    {\n"
                            "      0, 42,\n      1, 1.5\n    }\n    }\n  }\n}\n";

// Fills set from kDataSetText. On failure it prints the line and message the reader reported and
// returns false, so MakeSeeds stops.
bool DataSet(NVQ::CF_NDDataSet& set) {
    int line = 0;
    std::string message;
    if (ReadNddsText(kDataSetText, set, &line, &message)) return true;
    std::fprintf(stderr, "dravo-fuzz-seeds: data set line %d: %s\n", line, message.c_str());
    return false;
}

// A file of the demo sources, or "" when it cannot be read.
std::string DemoFile(const std::filesystem::path& demo, const char* name) {
    // A missing file and an empty one both give "", which MakeMoreSeeds treats as a failure.
    std::ifstream in(demo / name, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    return text.str();
}

// Squares side by side in the plane z = 0, part i on material id i + 1.
MoxFileModel Squares(int parts) {
    // Square i uses vertices n = 4*i to n+3 and two triangles. Its part record holds i, first
    // triangle 2*i, a count of 2 and the vertex range n to n+3. For i = 1 that is x 10 to 30,
    // vertices 4 to 7, and triangles (4,5,6) and (4,6,7).
    MoxFileModel m;
    for (int i = 0; i < parts; ++i) {
        const float x = float(i) * 20.0f;
        const uint16_t n = uint16_t(4 * i);
        m.vertices.push_back({x - 10, 10, 0, 0, 0, -1, 0, 0});
        m.vertices.push_back({x + 10, 10, 0, 0, 0, -1, 1, 0});
        m.vertices.push_back({x + 10, -10, 0, 0, 0, -1, 1, 1});
        m.vertices.push_back({x - 10, -10, 0, 0, 0, -1, 0, 1});
        m.triangles.push_back({n, uint16_t(n + 1), uint16_t(n + 2)});
        m.triangles.push_back({n, uint16_t(n + 2), uint16_t(n + 3)});
        m.parts.push_back({uint16_t(i), uint16_t(2 * i), 2, n, uint16_t(n + 3)});
        m.materialIds.push_back(uint32_t(i + 1));
    }
    return m;
}

// The media seeds, short files of every kind the player opens: the music writer's MP3, Ogg and WMA, a test
// video with sound and a WAV. The first byte chooses how the target decodes them.
bool MakeMediaSeeds(std::map<std::string, Seeds>& seeds, const std::filesystem::path& scratch) {
    // A failure to create the folder is ignored here; it shows up as the first writer refusing.
    std::error_code ignored;
    std::filesystem::create_directories(scratch, ignored);
    std::vector<std::string> files;
    std::string error;
    MusicSpec music;
    music.seconds = 0.3;
    music.rate = 22050;
    const std::pair<const char*, MusicFormat> songs[] = {
        {"song.mp3", MusicFormat::Mp3}, {"song.ogg", MusicFormat::Ogg}, {"song.wma", MusicFormat::Wma}};
    for (const auto& [name, format] : songs) {
        // One writer refusing ends all seed making, after its name and error are printed.
        if (!WriteMusicFile((scratch / name).string(), format, music, &error)) {
            std::fprintf(stderr, "dravo-fuzz-seeds: %s: %s\n", name, error.c_str());
            return false;
        }
        files.push_back(name);
    }
    TestVideoSpec video;
    video.width = 32;
    video.height = 24;
    video.frames = 6;
    video.toneHz = 440;
    if (!WriteTestVideo((scratch / "video.wmv").string(), video, &error)) {
        std::fprintf(stderr, "dravo-fuzz-seeds: video.wmv: %s\n", error.c_str());
        return false;
    }
    files.push_back("video.wmv");
    // Seed i starts with byte i: 0 to 2 for the songs in the order of songs, and 3 for the video.
    for (size_t i = 0; i < files.size(); ++i) {
        std::ifstream in(scratch / files[i], std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        // A file that cannot be opened gives no bytes, so both an unreadable file and an empty one
        // fail here.
        if (!in || bytes.str().empty()) return false;
        seeds["MediaFile"].push_back(std::string(1, char(i)) + bytes.str());
    }
    // This WAV is built in memory, not read back from the scratch folder, and its first byte is
    // 0x81 rather than the next index.
    seeds["MediaFile"].push_back('\x81' + WavBytes(SineSamples(2000, 440.0, 8000)));
    return true;
}

// The seeds of the later readers: the game's own writers where it has them, the demo's texts otherwise.
bool MakeMoreSeeds(std::map<std::string, Seeds>& seeds, const std::filesystem::path& demo,
                   const std::filesystem::path& scratch) {
    // Four images at 24, 32, 16 and 8 bits per pixel, with the extra flag set on the second and
    // fourth.
    seeds["FrontEndTga"] = {BuildTga(Pattern(3, 2), 24), BuildTga(Pattern(2, 3), 32, true),
                            BuildTga(Pattern(4, 2), 16), BuildTga(Pattern(2, 2), 8, true)};
    WavFormat stereo8;
    stereo8.channels = 2;
    stereo8.bits = 8;
    stereo8.rate = 11025;
    // The second WAV is two-channel, 8-bit, 11025 Hz, and its samples are 64 bytes of 0x40.
    seeds["FrontEndWav"] = {WavBytes(SineSamples(200, 440.0, 8000)),
                            WavBytes(stereo8, std::string(64, '\x40')),
                            WavBytes(SineSamples(16, 100.0, 100), {}, 8)};
    seeds["ConfigIni"] = {
        "[Resolution]\r\nDeviceID=0x44520001\r\nXres=1024\r\nYres=768\r\nColorMode=22\r\nWinXres=640\r\n"
        "FullScreen=0\r\nWideWindow=1\r\nAntiAlias=2\r\nAnisotropicFilter=4\r\nUseSwapMode=1\r\n"
        "UseBackBuffers=2\r\nUseInterval=0\r\nDoCenterWindow=0\r\n[Sound]\r\nSurround=1\r\nQuadroOut=1\r\n"
        "SampleRate=44100\r\nSoundEnable=1\r\nMusicEnable=0\r\n[Videos]\r\nPlayVideos=0\r\n[Volumes]\r\n"
        "KollAutoLandschaft=80\r\nSpielerMotor=120\r\n"};
    // The second seed sets CurrentID to the largest uint32_t value.
    seeds["MusicDatabase"] = {"[Current]\r\nCurrentID=7\r\n[UIDs]\r\nRock=3\r\nJazz=9\r\none.mp3=1\r\n"
                              "a.wav=2\r\nb.aiff=4\r\n",
                              "[Current]\r\nCurrentID=4294967295\r\n"};

    // A box and a unit cube, built with the same writer the CobHull target uses for its clipping
    // box.
    seeds["CobHull"] = {BuildCob(BoxHull(-8.75f, 8.75f, 0.0f, 10.25f, -22.875f, 22.75f)),
                        BuildCob(BoxHull(-1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f))};

    // Each binding list has thirteen entries, one for each action the writer numbers.
    const std::vector<CtrlMappingsBinding> pad = {
        {1, 1, 0},    {1, 1, 0},    {0, 1, 0}, {0, 1, 1}, {2, 1, 3},  {2, 1, 1},   {0, 0, 0x19},
        {0, 0, 0x38}, {0, 0, 0x3B}, {0, 1, 2}, {0, 1, 3}, {-1, 0, 0}, {0, 0, 0x39}};
    const std::vector<CtrlMappingsBinding> wheel = {
        {1, 1, 0},    {1, 1, 0},    {1, 1, 1}, {1, 1, 5}, {-1, 0, 0},   {-1, 0, 0},  {0, 0, 0x19},
        {0, 0, 0x38}, {0, 0, 0x3B}, {0, 1, 0}, {0, 1, 1}, {0, 0, 0x13}, {0, 0, 0x39}};
    // The sections are keyed by the instance ids CtrlMappingsFuzz gives its plugged pad and wheel,
    // so each section matches a connected device. The second seed writes a pad section key by key
    // instead of through CtrlMappingsDeviceEntries.
    seeds["CtrlMappings"] = {
        CtrlMappingsSectionText(fuzz::kFuzzPadId, CtrlMappingsDeviceEntries("Pad", 1, 15, 1, 1, pad)) +
            CtrlMappingsSectionText(fuzz::kFuzzWheelId,
                                    CtrlMappingsDeviceEntries("Wheel", 2, -3, 0, 0, wheel)),
        CtrlMappingsSectionText(fuzz::kFuzzPadId, {{"Exist", "1"},
                                                   {"Mode", "9"},
                                                   {"DeadZone", "200"},
                                                   {"Action00", "1"},
                                                   {"Device00", "7"},
                                                   {"Index00", "99"}})};

    // The demo track text and three demo files come first. The inline input script then uses each
    // of its commands once.
    seeds["ToolTexts"] = {kDemoTrackText};
    for (const char* name : {"input/keyboard.txt", "journal/race.jnl", "journal/split.jnl"}) {
        const std::string text = DemoFile(demo, name);
        if (text.empty()) {
            std::fprintf(stderr, "dravo-fuzz-seeds: cannot read %s\n", (demo / name).c_str());
            return false;
        }
        seeds["ToolTexts"].push_back(text);
    }
    seeds["ToolTexts"].push_back("device gamepad name=\"Pad\" rumble=1\naxis 0 X 65535\nbutton 0 1 1\n"
                                 "pov 0 0 9000\nkey 0x1C 1\nmouse 3 -4 1\nfocus 0\nunplug 0\nplug 0\n"
                                 "poll frametime=0.02\nclose\n");

    seeds["MoxObject"] = {BuildMox(Squares(1)), BuildMox(Squares(3))};
    // Squares(2) has 8 vertices, 4 triangles, 2 parts and 2 material ids, so these header counts
    // match the model. Only the material ids change from {1, 2} to {2, 9}.
    MoxFileModel shifted = Squares(2);
    shifted.headerCounts = std::array<uint32_t, 4>{8, 4, 2, 2};
    shifted.materialIds = {2, 9};
    seeds["MoxObject"].push_back(BuildMox(shifted));

    // Files the scenario writer did not make come back as "" and are skipped. Index i still gives
    // their place in ScenarioFuzzFiles, so each seed's first byte names the file it replaces.
    const std::vector<std::string> scenario = fuzz::WriteFuzzScenario((scratch / "scenario").string());
    if (scenario.empty()) return false;
    for (size_t i = 0; i < scenario.size(); ++i)
        if (!scenario[i].empty()) seeds["Scenario"].push_back(std::string(1, char(i)) + scenario[i]);

    ReplayFixtureOptions replay;
    replay.Frames = 40;
    const ReplayFixture recorded = MakeReplayFixture(replay);
    // Each of the four recorded streams becomes a seed prefixed by its index, 0 to 3.
    const std::string* streams[4] = {&recorded.Main, &recorded.Skid, &recorded.Clouds, &recorded.Pylo};
    for (size_t i = 0; i < 4; ++i)
        seeds["Replay"].push_back(std::string(1, char(i)) + *streams[i]);

    NVQ::CF_NDDataSet cars;
    int line = 0;
    std::string message;
    // The car tables' text is parsed, then stored in the binary form a data-set file uses.
    if (!ReadNddsText(car_types_text::Text(), cars, &line, &message)) {
        std::fprintf(stderr, "dravo-fuzz-seeds: car tables line %d: %s\n", line, message.c_str());
        return false;
    }
    std::ostringstream carFile;
    cars.WriteToStream(carFile);
    seeds["CarTables"] = {carFile.str()};
    return true;
}

// Returns false at the first writer that refuses. The archive and error strings are reused between
// calls.
bool MakeSeeds(std::map<std::string, Seeds>& seeds) {
    std::string archive, error;
    // This text serves as a member of the archive and as the LZSS payload.
    const std::string text =
        "Scenarios\\Alpine\\V1\\track.lvl; Scenarios\\Alpine\\V1\\track.lvl; spaces      ";
    if (!BuildVdrArchive({{"a.txt", text}, {"empty", ""}, {"b.bin", std::string(300, '\x07')}}, &archive,
                         &error))
        return false;
    seeds["VdrArchive"] = {archive};
    // An archive with no members.
    if (!BuildVdrArchive({}, &archive, &error)) return false;
    seeds["VdrArchive"].push_back(archive);

    // The second seed declares a length of zero and carries no packed data.
    seeds["Lzss"] = {Le32(static_cast<uint32_t>(text.size())) + PackLzss(text), Le32(0)};

    // The same 8x4 pattern in five pixel formats.
    for (PtxPixelFormat format : {PtxPixelFormat::X1R5G5B5, PtxPixelFormat::X8R8G8B8,
                                  PtxPixelFormat::A8R8G8B8, PtxPixelFormat::DXT1, PtxPixelFormat::DXT5})
        seeds["PtxTexture"].push_back(BuildPtx(Pattern(8, 4), format));

    MtlMaterialText first;
    first.id = 1;
    first.matClass = {{1, 2, 3, 4}};
    first.diffuse = {0x102030, 0x405060};
    first.transparency = 0.5f;
    first.textureName = "bark, old";
    first.texOffset = {{0.25f, -1.5f}};
    MtlMaterialText second;
    second.id = 3;
    second.specular = {0xFFFFFF};
    second.texFlags = {{1, 0, 1, 0}};
    second.texAngle = 90.0f;
    std::string mtl;
    if (!WriteMtlText({first, second}, &mtl, &error)) return false;
    // The text is written after a leading byte of 1.
    seeds["MtlMaterial"] = {std::string(1, '\x01') + mtl};

    NVQ::CF_NDDataSet set;
    if (!DataSet(set)) return false;
    std::ostringstream file;
    set.WriteToStream(file);
    seeds["DataSetFile"] = {file.str()};
    std::ostringstream table;
    // The first table's record and two cell records, first the text cell and then the same cell
    // set to -7, are put back to back in one stream. CellRecordsFuzz reads them in that order,
    // cells in a loop.
    set.GetTables().begin()->second.Write(table);
    CellValue cell;
    cell.SetText("[1:1:1] text");
    std::ostringstream cells;
    cell.Write(cells);
    cell.SetLong(-7);
    cell.Write(cells);
    seeds["CellRecords"] = {table.str(), cells.str()};

    // Each seed has four lines, one for each text cell CellReferencesFuzz fills.
    seeds["CellReferences"] = {"[1:1:1] and [2]\n[3]\nplain\n[1:1:0][[1:1:2]]",
                               "x[1:1:1\n[0]\n[9:9:9]\n[1:2:3:4]"};
    // The same script text seeds the Tokenizer and is nested inside the project text.
    const std::string script =
        "Script 51::Go()\r\n{\r\n  a = b + 1.5; // note\r\n  Launch( 3::Main );\r\n}\r\n";
    seeds["Tokenizer"] = {script, "\"text\" 12::Start [1:2:3] -4 0x1F"};
    seeds["ProjectText"] = {
        "Project 50::Menu\r\n{\r\n" + script +
        "  Event 52::OnKey\r\n  {\r\n    Launch( 51::Go );\r\n    EventID(4,13,2);\r\n  }\r\n}\r\n"};

    seeds["SoundFiles"] = {WavBytes(SineSamples(200, 440.0, 8000)),
                           WavBytes(SineSamples(16, 100.0, 100), {{"LIST", "info"}}),
                           CsxBytes({{{1, 2, 3, 4}}, {{-1, -2, -3, -4}}})};
    seeds["ProfileIni"] = {
        "[Resolution]\r\nDeviceID=0x44520001\r\nWidth= 800 \r\n\r\n[Sound]\r\nVolume=-3\r\n"
        "; comment\r\nName=\"quoted\"\r\n"};
    seeds["Tga"] = {BuildTga(Pattern(3, 2), 24), BuildTga(Pattern(2, 3), 32, true)};
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // A usage error returns 2, a refusing writer returns 1, and success returns 0.
    if (argc != 3) {
        std::fprintf(stderr, "usage: dravo-fuzz-seeds <folder> <demo sources folder>\n");
        return 2;
    }
    std::map<std::string, Seeds> seeds;
    // The writers' scratch files go under the output folder. It is left behind when a writer
    // refuses, and removed before any seed is written.
    const std::filesystem::path scratch = std::filesystem::path(argv[1]) / ".writers";
    if (!MakeSeeds(seeds) || !MakeMoreSeeds(seeds, argv[2], scratch) ||
        !MakeMediaSeeds(seeds, scratch / "media")) {
        std::fprintf(stderr, "dravo-fuzz-seeds: a writer refused its input\n");
        return 1;
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    // Targets are written in the map's name order, each into <folder>/<target>/seed-<i>. Files
    // with the same names from an earlier run are replaced.
    for (const auto& [target, inputs] : seeds) {
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / target;
        // This form throws when the folder cannot be made.
        std::filesystem::create_directories(folder);
        for (size_t i = 0; i < inputs.size(); ++i) {
            std::ofstream out(folder / ("seed-" + std::to_string(i)), std::ios::binary | std::ios::trunc);
            out << inputs[i];
            // Checked after the write, so a short or failed write stops the program with 1.
            if (!out) {
                std::fprintf(stderr, "dravo-fuzz-seeds: cannot write %s\n", folder.c_str());
                return 1;
            }
        }
    }
    return 0;
}
