/*
 * Tests the sound system that loads WAV files into buffers of a headless DirectSound device and
 * plays them at a volume read from the player's data set. The fixture selects the headless backend
 * with manual rendering, creates the device, hands it to the engine global and then initialises
 * the global sound system. Tear-down releases everything and checks that the test holds the
 * device's last reference. The tests cover which headers load, how ids are given out and reused,
 * how a table cell becomes a volume, restarts of a playing sound, and what happens without the
 * engine's device.
 */
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "engine/UserMessage.h"
#include "platform/dsound/DSoundBackend.h"
#include "player/OMBSoundSystem.h"
#include "player/QUIMPlayer.h"
#include "race/audio/SoundOutput.h"
#include "tests/support/TempDir.h"
#include "tools/formats/SoundFileWriter.h"

#include <gtest/gtest.h>

namespace {

using NVQ::CF_NDTabelle;

// Byte i is i*13+1 modulo 256 (byte 20 is 5), so content shifted by any offset does not compare
// equal.
std::string PatternBytes(uint32_t n) {
    std::string s(n, '\0');
    for (uint32_t i = 0; i < n; ++i)
        s[i] = char(i * 13 + 1);
    return s;
}

// Puts the volume step into cell (64, 1, 13) of the player's data set.
void SetVolumeCell(int32_t value) {
    // Rows 0 to 12 are zero so only row 13 carries the value; the finished column goes into table
    // 64, replacing what the data set held there.
    TableColumn column;
    column.SetId(1);
    for (int32_t row = 0; row <= 13; ++row) {
        CellValue cell;
        cell.SetLong(row == 13 ? value : 0);
        column.InsertCell(-1, cell);
    }
    CF_NDTabelle table;
    table.SetId(64);
    table.SetColumn(1, column);
    g_Player.GetDataSet().SetTable(64, table);
}

class OMBSoundSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Manual rendering at 22050 Hz lets a test mix the output itself with DSoundHeadlessRender
        // rather than on a running clock.
        DSoundSelectBackend(DSoundBackendKind::Headless);
        DSoundHeadlessSettings settings;
        settings.manualRender = true;
        settings.renderRate = 22050;
        DSoundHeadlessConfigure(settings);
        ASSERT_EQ(DirectSoundCreate8(nullptr, &device, nullptr), DS_OK);
        // Init takes the engine's device from this global, so it must be set first.
        EngineDirectSound = device;
        ASSERT_EQ(g_SoundSystem.Init(nullptr), 1u);
    }
    void TearDown() override {
        g_SoundSystem.ReleaseAll();
        EngineDirectSound = nullptr;
        // A count of 0 after the test's own Release shows the sound system dropped every reference
        // it took.
        EXPECT_EQ(device->Release(), 0u); // the table let its reference go
    }
    IDirectSound8* device = nullptr;
    TempDir dir{true};
};

TEST_F(OMBSoundSystemTest, LoadsOnlyThePlainHeaderAndSizesTheBufferToTheData) {
    const WavFormat mono16;
    const WavFormat mono8{1, 1, 8, 11025, 16};
    const WavFormat stereo{1, 2, 16, 44100, 16};
    const WavFormat fmt18{1, 1, 16, 22050, 18};
    const WavFormat adpcmTag{2, 2, 8, 8000, 16};
    struct Case {
        const char* name;
        std::string bytes;
        const char* info; // expected "wav info" line; null: refused
    } cases[] = {
        {"plain 16-bit mono", WavBytes(mono16, PatternBytes(200)),
         "channels 1 rate 22050 align 2 bits 16 bytes 200"},
        {"8-bit", WavBytes(mono8, PatternBytes(99)), "channels 1 rate 11025 align 1 bits 8 bytes 99"},
        {"stereo", WavBytes(stereo, PatternBytes(400)), "channels 2 rate 44100 align 4 bits 16 bytes 400"},
        {"fmt chunk of 18 bytes", WavBytes(fmt18, PatternBytes(200)), nullptr},
        {"fact before data", WavBytes(mono16, PatternBytes(200), {{"fact", "abcd"}}), nullptr},
        {"LIST before data", WavBytes(mono16, PatternBytes(200), {{"LIST", "INFOxxxx"}}), nullptr},
        {"format tag 2 as PCM", WavBytes(adpcmTag, PatternBytes(64)),
         "channels 2 rate 8000 align 2 bits 8 bytes 64"},
        {"data cut short", WavBytes(mono16, PatternBytes(300), {}, 1000),
         "channels 1 rate 22050 align 2 bits 16 bytes 300"},
        {"huge data size", WavBytes(mono16, PatternBytes(40), {}, 0xFFFFFFF0),
         "channels 1 rate 22050 align 2 bits 16 bytes 40"},
        {"data longer than declared", WavBytes(mono16, PatternBytes(300), {}, 100),
         "channels 1 rate 22050 align 2 bits 16 bytes 100"},
        {"data size 0", WavBytes(mono16, PatternBytes(100), {}, 0), nullptr},
        {"header only", WavBytes(mono16, "", {}, 100), nullptr},
        {"not RIFF", "RIFX" + WavBytes(mono16, PatternBytes(100)).substr(4), nullptr},
        {"cut inside the header", WavBytes(mono16, PatternBytes(100)).substr(0, 40), nullptr},
    };
    // The loader takes only a 16-byte fmt chunk followed directly by data; an 18-byte fmt or
    // another chunk first is refused, while the format tag goes unchecked. The data size is the
    // smaller of the declared size and the bytes present, and zero is refused. Loaded cases get id
    // 1 because the previous case unloaded its sound.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("s.wav", c.bytes);
        const uint32_t id = g_SoundSystem.LoadSound("s.wav");
        std::string out;
        const int status = RunTool("wav info s.wav 2>/dev/null", &out);
        if (!c.info) {
            EXPECT_EQ(id, 0u);
            EXPECT_EQ(status, 1);
            EXPECT_EQ(out, "");
            continue;
        }
        ASSERT_EQ(id, 1u);
        EXPECT_EQ(status, 0);
        // The info line reports the data bytes taken: 100 of 300 present when 100 are declared,
        // 300 when 1000 are declared.
        EXPECT_EQ(out, std::string("id 1 ") + c.info + "\n");
        // The buffer holds the file's bytes from offset 44 on.
        IDirectSoundBuffer* buffer = g_SoundSystem.GetBuffer(id);
        DSBCAPS caps{};
        caps.dwSize = sizeof caps;
        ASSERT_EQ(buffer->GetCaps(&caps), DS_OK);
        EXPECT_EQ(caps.dwFlags & 0xE0u, 0xE0u);
        void *p1, *p2;
        DWORD n1, n2;
        // Locking the whole buffer yields its bytes in p1, so each byte after the header is
        // compared.
        ASSERT_EQ(buffer->Lock(0, caps.dwBufferBytes, &p1, &n1, &p2, &n2, 0), DS_OK);
        // 44 bytes is the standard RIFF/WAVE header with a 16-byte fmt chunk, so the data starts
        // there.
        EXPECT_EQ(std::string(static_cast<char*>(p1), n1), c.bytes.substr(44, n1));
        buffer->Unlock(p1, n1, p2, n2);
        EXPECT_EQ(g_SoundSystem.UnloadSound(id), 1u);
    }
    // A missing file or a null name gives 0; the tool exits 1 for a file it cannot load and 2 for
    // a wrong command or argument count.
    EXPECT_EQ(g_SoundSystem.LoadSound("missing.wav"), 0u);
    EXPECT_EQ(g_SoundSystem.LoadSound(nullptr), 0u);
    EXPECT_EQ(RunTool("wav info missing.wav 2>/dev/null"), 1);
    EXPECT_EQ(RunTool("wav info 2>/dev/null"), 2);
    EXPECT_EQ(RunTool("wav size s.wav 2>/dev/null"), 2);
    EXPECT_EQ(RunTool("wav info a b 2>/dev/null"), 2);
}

// A menu sound the menus go without (the click of every button) is named once: a damaged one on standard
// error, a missing one (which may be missing by design) only in the log.
TEST_F(OMBSoundSystemTest, ADamagedSoundIsNamedOnce) {
    dir.write("click.wav", "RIFX" + WavBytes(WavFormat{}, PatternBytes(100)).substr(4));
    // Clears the set of files already reported, so an earlier test's reports cannot hide this one.
    ForgetReportedFiles();
    testing::internal::CaptureStderr();
    EXPECT_EQ(g_SoundSystem.LoadSound("click.wav"), 0u);
    // The second load of the same damaged file adds no second line, and the missing file adds
    // nothing to standard error.
    EXPECT_EQ(g_SoundSystem.LoadSound("click.wav"), 0u);
    EXPECT_EQ(g_SoundSystem.LoadSound("missing.wav"), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "dravosprint: click.wav: is damaged: the menus play without this sound\n");
}

TEST_F(OMBSoundSystemTest, IdsAreTheSmallestFreeAndReused) {
    dir.write("a.wav", WavBytes(std::vector<int16_t>(50, 100)));
    // Ids start at 1 and each load takes the smallest free id, so loading one file twice gives two
    // separate buffers.
    EXPECT_EQ(g_SoundSystem.NextFreeId(), 1u);
    EXPECT_EQ(g_SoundSystem.LoadSound("a.wav"), 1u);
    EXPECT_EQ(g_SoundSystem.LoadSound("a.wav"), 2u);
    EXPECT_NE(g_SoundSystem.GetBuffer(1), g_SoundSystem.GetBuffer(2));
    EXPECT_EQ(g_SoundSystem.UnloadSound(1), 1u);
    // Unloading returns 1 even for an id already gone, while play and stop of an unknown id return
    // 0.
    EXPECT_EQ(g_SoundSystem.UnloadSound(1), 1u); // unknown ids too
    EXPECT_EQ(g_SoundSystem.GetBuffer(1), nullptr);
    EXPECT_EQ(g_SoundSystem.NextFreeId(), 1u);
    EXPECT_EQ(g_SoundSystem.LoadSound("a.wav"), 1u);
    // Id 1 was free again and id 2 is still held, so the next load gets 3.
    EXPECT_EQ(g_SoundSystem.LoadSound("a.wav"), 3u);
    EXPECT_EQ(g_SoundSystem.PlaySound(7), 0u);
    EXPECT_EQ(g_SoundSystem.StopSound(7), 0u);
    EXPECT_EQ(g_SoundSystem.StopSound(3), 1u);
}

TEST_F(OMBSoundSystemTest, VolumeStepComesFromTheCellClampedToTheTable) {
    dir.write("a.wav", WavBytes(std::vector<int16_t>(50, 100)));
    const uint32_t id = g_SoundSystem.LoadSound("a.wav");
    struct Case {
        int32_t cell;
        uint8_t step;
        LONG volume;
    } cases[] = {{0, 0, -10000}, {1, 1, -6644}, {10, 10, -3322}, {50, 50, -1000},
                 {99, 99, -14},  {100, 100, 0}, {300, 100, 0},   {-5, 0, -10000}};
    for (const Case& c : cases) {
        // Each play reads the cell again: the step is clamped to 0..100 (300 gives 100, -5 gives
        // 0), and the buffer volume is the table entry for it, from -10000 at step 0 to 0 at step
        // 100.
        SetVolumeCell(c.cell);
        ASSERT_EQ(g_SoundSystem.PlaySound(id), 1u);
        EXPECT_EQ(g_SoundSystem.GetVolumeStep(), c.step) << c.cell;
        LONG volume = 1;
        g_SoundSystem.GetBuffer(id)->GetVolume(&volume);
        EXPECT_EQ(volume, c.volume) << c.cell;
        EXPECT_EQ(COMBSoundSystem::VolumeTable()[c.step], c.volume);
    }
    g_Player.GetDataSet().Reset(); // a missing cell reads as 0: silence
    g_SoundSystem.PlaySound(id);
    EXPECT_EQ(g_SoundSystem.GetVolumeStep(), 0);
}

TEST_F(OMBSoundSystemTest, PlayingAgainRestartsFromTheBeginning) {
    std::vector<int16_t> samples(2000);
    // A ramp gives every sample a different value, so two renders of 300 frames differ and a
    // rewind to the start shows.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(i * 10 - 10000);
    dir.write("ramp.wav", WavBytes(samples));
    SetVolumeCell(100);
    const uint32_t id = g_SoundSystem.LoadSound("ramp.wav");
    auto render = [&] {
        // The mix holds two samples per frame, 600 in all.
        std::vector<int16_t> out(2 * 300);
        EXPECT_TRUE(DSoundHeadlessRender(device, out.data(), 300));
        return out;
    };
    ASSERT_EQ(g_SoundSystem.PlaySound(id), 1u);
    const std::vector<int16_t> first = render();
    const std::vector<int16_t> next = render();
    EXPECT_NE(first, next);
    EXPECT_NE(first[0], 0);
    ASSERT_EQ(g_SoundSystem.PlaySound(id), 1u); // still playing: back to the start
    EXPECT_EQ(render(), first);
    DWORD status = 0;
    g_SoundSystem.GetBuffer(id)->GetStatus(&status);
    // The sound plays once and was not started looping.
    EXPECT_EQ(status & DSBSTATUS_LOOPING, 0u);
    ASSERT_EQ(g_SoundSystem.StopSound(id), 1u);
    // After the stop the mix is all zero.
    EXPECT_EQ(render(), std::vector<int16_t>(600, 0));
}

TEST_F(OMBSoundSystemTest, WithoutTheEnginesDeviceNothingLoadsUntilInitAgain) {
    dir.write("a.wav", WavBytes(std::vector<int16_t>(50, 100)));
    EXPECT_EQ(g_SoundSystem.LoadSound("a.wav"), 1u);
    // ReleaseAll drops every buffer and leaves the system not ready, so loads fail until an Init
    // succeeds again.
    EXPECT_EQ(g_SoundSystem.ReleaseAll(), 1u);
    EXPECT_FALSE(g_SoundSystem.IsReady());
    EXPECT_EQ(g_SoundSystem.GetBuffer(1), nullptr);
    EXPECT_EQ(g_SoundSystem.LoadSound("a.wav"), 0u);
    EngineDirectSound = nullptr;
    // Init without the engine's device fails, and ReleaseAll on a system already released still
    // returns 1.
    EXPECT_EQ(g_SoundSystem.Init(nullptr), 0u);
    EXPECT_EQ(g_SoundSystem.LoadSound("a.wav"), 0u);
    EXPECT_EQ(g_SoundSystem.PlaySound(1), 0u);
    EXPECT_EQ(g_SoundSystem.ReleaseAll(), 1u);
    EngineDirectSound = device;
    EXPECT_EQ(g_SoundSystem.Init(nullptr), 1u);
    // After a successful Init the step reads 100, and ids start again at 1.
    EXPECT_EQ(g_SoundSystem.GetVolumeStep(), 100);
    EXPECT_EQ(g_SoundSystem.LoadSound("a.wav"), 1u);
    EXPECT_EQ(g_SoundSystem.PlaySound(1), 1u);
    // Init again keeps one reference; Init without the device lets the sounds and the device go (the
    // tear-down checks that the device's last reference is the test's).
    EXPECT_EQ(g_SoundSystem.Init(nullptr), 1u);
    EngineDirectSound = nullptr;
    EXPECT_EQ(g_SoundSystem.Init(nullptr), 0u);
    EXPECT_EQ(g_SoundSystem.GetBuffer(1), nullptr);
}

} // namespace
