// The music thread on the headless device, in lock-step with the test on the manual clock.
#include "engine/UserMessage.h"
#include "engine/shell/EngineConfig.h"
#include "platform/Com.h"
#include "platform/Thread.h"
#include "platform/Time.h"
#include "platform/dsound/DSoundBackend.h"
#include "platform/dsound/DSoundDevice.h"
#include "race/GameOptions.h"
#include "race/audio/Music.h"
#include "race/RaceServices.h"
#include "race/audio/SoundOutput.h"
#include "tests/race/DataSetCells.h"
#include "tests/race/MusicTestSupport.h"
#include "tests/support/TempDir.h"
#include "tools/harness/MusicSession.h"
#include "tools/formats/NddsText.h"
#include "tools/formats/SoundFileWriter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>
#include <thread>

namespace {

// Three formats, each a different tone (440, 660, 880 Hz), so each title's rendered output can be
// told apart by its frequency. Paths use backslashes as the data set holds them; WriteMusicFixture
// turns them into '/' to write the file.
const MusicFixtureFile kSongs[] = {
    {"MyMusic\\Album\\Song1.mp3", MusicFormat::Mp3, 440},
    {"MyMusic\\Album\\Song2.ogg", MusicFormat::Ogg, 660},
    {"MyMusic\\Album\\Song3.wma", MusicFormat::Wma, 880},
};

// The same three paths in order, used as both the play list and the music database.
std::vector<std::string> SongPaths() {
    return {kSongs[0].path, kSongs[1].path, kSongs[2].path};
}

// The whole file decoded alone as 44100 Hz 16-bit stereo, the way the music thread asks for it.
std::vector<int16_t> DecodeAlone(const std::string& path) {
    // Samples are collected interleaved left then right, two 16-bit values per frame, for
    // comparison with what the thread rendered.
    std::vector<int16_t> out;
    IAMMultiMediaStream* mms = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_AMMultiMediaStream, nullptr, CLSCTX_INPROC_SERVER,
                               IID_IAMMultiMediaStream, reinterpret_cast<void**>(&mms)),
              S_OK);
    mms->Initialize(STREAMTYPE_READ, AMMSF_NOGRAPHTHREAD, nullptr);
    mms->AddMediaStream(nullptr, &MSPID_PrimaryAudio, 0, nullptr);
    WCHAR wide[1024];
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, 1024);
    // AMMSF_RUN starts the stream at once and AMMSF_NOCLOCK leaves it unpaced by a clock.
    EXPECT_EQ(mms->OpenFile(wide, AMMSF_NOCLOCK | AMMSF_RUN), S_OK);
    IMediaStream* primary = nullptr;
    mms->GetMediaStream(MSPID_PrimaryAudio, &primary);
    IAudioMediaStream* audio = nullptr;
    primary->QueryInterface(IID_IAudioMediaStream, reinterpret_cast<void**>(&audio));
    IAudioData* data = nullptr;
    CoCreateInstance(CLSID_AMAudioData, nullptr, CLSCTX_INPROC_SERVER, IID_IAudioData,
                     reinterpret_cast<void**>(&data));
    // 8192 bytes per Update: 2048 stereo frames of 4 bytes.
    std::vector<BYTE> buffer(8192);
    data->SetBuffer(DWORD(buffer.size()), buffer.data(), 0);
    // 44100 Hz, 2 channels, 16 bits: 4 bytes per frame and 44100 × 4 = 176400 bytes per second.
    WAVEFORMATEX f{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
    data->SetFormat(&f);
    IAudioStreamSample* sample = nullptr;
    audio->CreateSample(data, 0, &sample);
    for (;;) {
        const HRESULT hr = sample->Update(0, nullptr, nullptr, 0);
        DWORD actual = 0;
        data->GetInfo(nullptr, nullptr, &actual);
        // Ends on a failed update, the end of the stream, or an update that filled nothing.
        if (FAILED(hr) || hr == MS_S_ENDOFSTREAM || actual == 0) break;
        const int16_t* s = reinterpret_cast<const int16_t*>(buffer.data());
        // actual counts bytes; halving it gives 16-bit samples, so a full 8192-byte buffer adds
        // 4096 samples.
        out.insert(out.end(), s, s + actual / 2);
    }
    sample->Release();
    data->Release();
    audio->Release();
    primary->Release();
    mms->Release();
    return out;
}

} // namespace

// Runs the music thread against a headless DirectSound device, with a MusicSession that steps the
// thread by turns (Turn, RunFor, Settle) and records its log lines, counters, volumes and rendered
// samples for the checks.
class MusicThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("DRAVO_LOG", "1", 1);
        // DecodeAlone and the thread create COM objects, so CoInitialize must succeed first;
        // TearDown balances it with CoUninitialize.
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        // Rendered by hand at 44100 Hz, the rate the frame counts below assume: a 2-second song is
        // 88200 frames.
        DSoundSelectBackend(DSoundBackendKind::Headless);
        DSoundHeadlessSettings settings;
        settings.manualRender = true;
        settings.renderRate = 44100;
        DSoundHeadlessConfigure(settings);
        // Default config for each test; StartsOnlyWithSoundAndMusicAndOnce changes MusicEnable on
        // it.
        g_Config = EngineConfig{};
        session.emplace(64);
        ASSERT_TRUE(InitDirectSound());
        ASSERT_TRUE(SoundOn);
        // The volumes as a new process has them: none applied yet, not muted.
        g_Player.GetDataSet().Reset();
        ApplySoundVolumes(g_Player.GetDataSet());
    }

    void TearDown() override {
        // A session that lost step with its thread fails the test here, before it is destroyed.
        if (session) {
            EXPECT_EQ(session->Failure(), "");
        }
        session.reset();
        // Sound is released after the session, then buffer refusal, the backend, the clock and the
        // config are put back so the next test starts on defaults.
        ReleaseDirectSound();
        DSoundRefuseBuffers(false);
        DSoundHeadlessConfigure({});
        DSoundSelectBackend(DSoundBackendKind::Default);
        UseRealClock();
        g_Config = EngineConfig{};
        CoUninitialize();
        unsetenv("DRAVO_LOG");
    }

    // A new session, once the one before has kept step with its thread.
    void NewSession() {
        // Each replaced session is checked first, as TearDown checks the last one.
        if (session) {
            EXPECT_EQ(session->Failure(), "");
        }
        session.emplace(64);
    }

    static void WriteSongs() {
        for (const MusicFixtureFile& f : kSongs)
            WriteMusicFixture(f);
    }

    static void LoadDataSet(const std::string& text) {
        int line = 0;
        std::string message;
        g_Player.GetDataSet().Reset(); // the player's data set as a new process has it: empty
        // On a parse error the failing line and its message are printed.
        ASSERT_TRUE(ReadNddsText(text, g_Player.GetDataSet(), &line, &message)) << line << ": " << message;
    }

    // As a script step: under the data set's lock.
    static void Exec(const char* command) {
        // The lock is re-entrant: StopWhileHoldingTheLockThatTheThreadWaitsFor takes it twice on
        // one thread.
        DataSetLock::Guard hold(g_Player.GetDataSet().GetLock());
        ExecEngine(command);
    }

    static LONG BufferVolume() {
        // 1 is left when there is no buffer, so a comparison with a decibel volume fails instead
        // of matching.
        LONG volume = 1;
        EXPECT_TRUE(MusicBuffer);
        if (MusicBuffer) MusicBuffer->GetVolume(&volume);
        return volume;
    }

    // liveBuffers is 0 only once ReleaseDirectSound has run, as in the shutdown test.
    static void ExpectStoppedClean(int32_t liveBuffers = 1) {
        EXPECT_FALSE(MusicThreadHandle.joinable());
        EXPECT_EQ(MusicAlive.load(), 0);
        EXPECT_EQ(MusicRun.load(), 0);
        EXPECT_EQ(MusicCurrentStream, nullptr);
        EXPECT_EQ(MusicBuffer, nullptr);
        EXPECT_EQ(DSoundLiveBufferCount(), liveBuffers); // the engine's own output buffer
    }

    // Fixtures written by WriteMusicFixture relative to the current directory and files named
    // through dir land in the same tree: dir.file of Song1's path is that song.
    TempDir dir{true};
    // Optional so a test can replace it with emplace and TearDown can check and drop it.
    std::optional<MusicSession> session;
};

TEST_F(MusicThreadTest, PlaysEachTitleWithItsToneWithoutGaps) {
    WriteSongs();
    LoadDataSet(MusicDataSetText(SongPaths(), SongPaths()));
    session->keepWrites = true;
    Exec("StartPlayList");
    // Long enough for all three 2-second titles to end, as the next assert requires.
    session->RunFor(6800);
    ASSERT_GE(session->ended.size(), 3u);
    // The first write lands 1024 frames ahead of the play cursor.
    bool sawWrite = false;
    for (const std::string& line : session->lines) {
        int t, n, at, play;
        if (std::sscanf(line.c_str(), "write %d frames %d at %d play %d", &t, &n, &at, &play) == 4) {
            // The ring is 32768 frames, so the write position wraps: a play cursor at 32000 puts
            // the first write at (32000 + 1024) % 32768 = 256.
            EXPECT_EQ(at, (play + 1024) % 32768);
            sawWrite = true;
            break;
        }
    }
    EXPECT_TRUE(sawWrite);
    std::map<std::string, int32_t> tones;
    for (const MusicFixtureFile& f : kSongs)
        tones[f.path] = f.tone;
    const std::vector<int16_t>& out = session->rendered;
    // Titles are expected back to back from the first write: each starts where the previous one's
    // frame count ends.
    int64_t at = session->firstWriteFrame;
    ASSERT_GE(at, 0);
    std::vector<int16_t> expected;
    for (size_t k = 0; k < 3; ++k) {
        const auto& [path, frames] = session->ended[k];
        SCOPED_TRACE(path);
        EXPECT_EQ(session->opened[k], path);
        // 2 seconds at 44100 Hz is 88200 frames, give or take 2048.
        EXPECT_NEAR(double(frames), 88200.0, 2048.0);
        // The tone is measured away from each title's edges: 4096 frames are skipped at both ends,
        // and it must lie within 2% of the song's tone.
        EXPECT_NEAR(ToneHz(out, size_t(at + 4096), size_t(frames - 8192)), tones[path], tones[path] * 0.02);
        const std::vector<int16_t> alone = DecodeAlone(path);
        // The thread played exactly as many frames as decoding the file alone gives.
        EXPECT_EQ(int64_t(alone.size() / 2), frames);
        expected.insert(expected.end(), alone.begin(), alone.end());
        at += frames;
    }
    // Sample by sample, across several wraps of the 32768-frame ring, at the buffer's volume.
    const float gain = DSoundVolumeGain(VolumeToDecibels(0.66f));
    const size_t first = size_t(session->firstWriteFrame) * 2;
    ASSERT_LE(first + expected.size(), out.size());
    size_t worst = 0, quietRun = 0, longestQuiet = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        // Decoded samples are normalised to -1..1, scaled by the gain and back to 16 bits; a
        // difference above 1 after rounding fails.
        const float want = float(expected[i]) / 32768.0f * gain * 32767.0f;
        worst = std::max(worst, size_t(std::abs(float(out[first + i]) - want) + 0.5f));
        // Only left samples are looked at, so quietRun counts frames.
        if (i % 2 == 0) {
            quietRun = std::abs(out[first + i]) <= 1 ? quietRun + 1 : 0;
            longestQuiet = std::max(longestQuiet, quietRun);
        }
    }
    EXPECT_LE(worst, 1u);
    EXPECT_LE(longestQuiet, 441u); // no silence over 10 ms
}

TEST_F(MusicThreadTest, MonoTitleAtHalfTheRateKeepsItsPitchAndLength) {
    const MusicFixtureFile mono{"MyMusic\\Mono.mp3", MusicFormat::Mp3, 440, 22050, 1};
    WriteMusicFixture(mono);
    LoadDataSet(MusicDataSetText({mono.path}, {mono.path}));
    Exec("StartPlayList");
    session->RunFor(3000);
    ASSERT_GE(session->ended.size(), 1u);
    // The open line names the source's 22050 Hz and one channel, yet the output still holds about
    // 88200 frames at 44100 with a tone within 2% of 440 Hz.
    EXPECT_EQ(session->lines[2], "open 0 \"MyMusic\\Mono.mp3\" index 0 source 22050 1");
    const int64_t frames = session->ended[0].second;
    EXPECT_NEAR(double(frames), 88200.0, 2048.0);
    EXPECT_NEAR(ToneHz(session->rendered, size_t(session->firstWriteFrame + 4096), size_t(frames - 8192)),
                440.0, 8.8);
}

TEST_F(MusicThreadTest, EmptyPlayListGivesUpAfterOneFailure) {
    LoadDataSet(MusicDataSetText({}, {}));
    // An empty list yields the title "XXX", not listed; a real file of that name must still not be
    // opened.
    dir.write("XXX", "a file of that name is still not opened");
    testing::internal::CaptureStderr();
    Exec("StartPlayList");
    EXPECT_FALSE(session->Settle());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(" MusicThread: Giving up...\n"), std::string::npos);
    EXPECT_NE(log.find("dravosprint: the music stops: its play list holds no title\n"), std::string::npos);
    // With no title at all, one failure is enough to give up.
    EXPECT_EQ(session->failures, 1);
    EXPECT_EQ(session->lines[2], "fail 0 \"XXX\" count 1");
    EXPECT_EQ(session->lines[3], "giveup 0 count 1");
    // The thread has released its buffer and ended; StopMusic joins at once.
    for (int i = 0; i < 1000 && MusicAlive.load(); ++i)
        std::this_thread::yield();
    EXPECT_EQ(MusicAlive.load(), 0);
    EXPECT_EQ(DSoundLiveBufferCount(), 1);
    Exec("StopMusic");
    ExpectStoppedClean();
}

// Titles that give no sound end the music only in a row: past twice the list's length since the last title
// that gave sound. The stop is said once, with why.
TEST_F(MusicThreadTest, GivesUpAtTheSeventhFailureInARowOfThreeTitles) {
    const std::vector<std::string> list{"MyMusic\\no1.mp3", "MyMusic\\no2.mp3", "MyMusic\\no3.mp3"};
    LoadDataSet(MusicDataSetText(list, list));
    ForgetReportedFiles();
    testing::internal::CaptureStderr();
    Exec("StartPlayList");
    // Turns until the thread no longer settles, as after giving up, or 400 turns.
    for (int turn = 0; turn < 400 && session->Settle(); ++turn)
        session->Turn();
    // Taken before StopMusic so the stop's own lines cannot come after the give-up line.
    const std::string lastLine = session->lines.empty() ? "" : session->lines.back();
    Exec("StopMusic");
    const std::string err = testing::internal::GetCapturedStderr();
    // 7 is 2 × 3 + 1, the first count past twice the list's length.
    EXPECT_EQ(session->failures, 7);
    EXPECT_EQ(lastLine.rfind("giveup ", 0), 0u);
    const std::string stops = "dravosprint: the music stops: the last 7 titles gave no sound\n";
    const size_t at = err.find(stops);
    EXPECT_NE(at, std::string::npos) << err;
    EXPECT_EQ(err.find("the music stops", at + stops.size()), std::string::npos) << err;
    ExpectStoppedClean();
}

TEST_F(MusicThreadTest, ATitleThatGaveSoundStartsTheFailureCountOver) {
    // Good titles last 0.1 s, so many of them play within the turn budget.
    const MusicFixtureFile good[] = {{"MyMusic\\A\\g1.ogg", MusicFormat::Ogg, 440, 44100, 2, 0.1},
                                     {"MyMusic\\A\\g2.ogg", MusicFormat::Ogg, 660, 44100, 2, 0.1},
                                     {"MyMusic\\A\\g3.ogg", MusicFormat::Ogg, 880, 44100, 2, 0.1}};
    for (const MusicFixtureFile& f : good)
        WriteMusicFixture(f);
    const std::vector<std::string> list{good[0].path, "MyMusic\\missing.mp3", good[1].path, good[2].path};
    LoadDataSet(MusicDataSetText(list, list));
    ForgetReportedFiles();
    testing::internal::CaptureStderr();
    Exec("StartPlayList");
    // Three times the failures that once ended the music (more than twice the list's 4 titles).
    const int32_t enough = 3 * (2 * int32_t(list.size()) + 1);
    for (int turn = 0; turn < 20000 && session->Settle() && session->failures < enough; ++turn)
        session->Turn();
    Exec("StopMusic");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_GE(session->failures, enough);
    // More titles than failures: the good ones kept playing between the failures.
    EXPECT_GT(session->titles, enough);
    int32_t longestRun = 0;
    for (const std::string& line : session->lines) {
        // No give-up line may appear at any point.
        EXPECT_NE(line.rfind("giveup ", 0), 0u) << line;
        int t = 0, count = 0;
        // The count in a fail line is the run of failures in a row; the longest run seen for the
        // missing title is kept.
        if (std::sscanf(line.c_str(), "fail %d \"MyMusic\\missing.mp3\" count %d", &t, &count) == 2)
            longestRun = std::max(longestRun, count);
    }
    // The shuffle may bring the bad title last in one round and first in the next, never more in a row.
    EXPECT_GE(longestRun, 1);
    EXPECT_LE(longestRun, 2);
    EXPECT_EQ(err.find("the music stops"), std::string::npos);
    ExpectStoppedClean();
}

TEST_F(MusicThreadTest, PathsThatAreNoPlainFilesFailWithoutHanging) {
    WriteMusicFixture(kSongs[0]);
    // Four paths that are no plain file inside the game folder: text in place of sound, a FIFO, a
    // path climbing out through "..", and an absolute path to a real song.
    dir.write("MyMusic/bad.mp3", "this is text, not sound");
    // A FIFO with no writer blocks an ordinary open for reading; the test expects a failure here,
    // not a wait.
    ASSERT_EQ(mkfifo(dir.file("MyMusic/pipe.mp3").c_str(), 0600), 0);
    const std::string absolute = dir.file("MyMusic/Album/Song1.mp3");
    const std::vector<std::string> list{"MyMusic\\bad.mp3", "MyMusic\\..\\MyMusic\\Album\\Song1.mp3",
                                        absolute, "MyMusic\\pipe.mp3"};
    LoadDataSet(MusicDataSetText(list, list));
    Exec("StartPlayList");
    for (int turn = 0; turn < 100 && session->Settle(); ++turn)
        session->Turn();
    // No title plays, not even the two naming the real Song1, and the thread stops at 2 × 4 + 1 =
    // 9 failures.
    EXPECT_EQ(session->titles, 0);
    EXPECT_EQ(session->failures, 9);
    std::map<std::string, int> failed;
    for (const std::string& line : session->lines)
        for (const std::string& path : list)
            if (line.find("\"" + path + "\"") != std::string::npos) ++failed[path];
    // Each of the four paths failed at least once.
    EXPECT_EQ(failed.size(), list.size());
    Exec("StopMusic");
    ExpectStoppedClean();
}

TEST_F(MusicThreadTest, VolumeFollowsTheOptionsWithinOneTurn) {
    WriteSongs();
    LoadDataSet(MusicDataSetText(SongPaths(), SongPaths(), 0, 100));
    Exec("StartPlayList");
    session->RunFor(200);
    ASSERT_TRUE(session->Settle());
    // Option 50 sets the buffer to 0.5 × 0.66 within one turn of the SoundVolume command.
    SetCell(64, 1, 14, 50);
    Exec("SoundVolume");
    session->Turn();
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(BufferVolume(), VolumeToDecibels(0.5f * 0.66f));
    // Muting reaches the buffer within a turn, with no command.
    MuteSoundOptions();
    session->Turn();
    ASSERT_TRUE(session->Settle());
    EXPECT_EQ(BufferVolume(), VolumeToDecibels(0.0f));
    // A second mute with nothing to change adds no entry to the applied volumes.
    const size_t applied = session->volumes.size();
    MuteSoundOptions();
    session->Turn();
    session->Turn();
    EXPECT_EQ(session->volumes.size(), applied);
}

TEST_F(MusicThreadTest, FirstTitlePlaysAtTheOptionVolumeBeforeAnyVolumeCommand) {
    WriteSongs();
    LoadDataSet(MusicDataSetText(SongPaths(), SongPaths(), 0, 60));
    // The menus start the play list before anything applied the volumes.
    Exec("StartPlayList");
    session->RunFor(1000);
    // Option 60 gives 0.6 × 0.66, which must be the very first volume applied.
    const int32_t optionDb = VolumeToDecibels(0.6f * 0.66f);
    ASSERT_FALSE(session->volumes.empty());
    EXPECT_EQ(session->volumes.front(), optionDb);
    EXPECT_EQ(BufferVolume(), optionDb);
    // Some sample after the first write passes 4000, so the title is heard.
    int32_t peak = 0;
    for (size_t i = size_t(std::max<int64_t>(session->firstWriteFrame, 0)) * 2; i < session->rendered.size();
         ++i)
        peak = std::max(peak, std::abs(int32_t(session->rendered[i])));
    EXPECT_GT(peak, 4000);
    // Started while the options are muted (the pause menu), the music stays silent until they are applied.
    MuteSoundOptions();
    Exec("StartPlayList");
    session->RunFor(200);
    EXPECT_EQ(BufferVolume(), VolumeToDecibels(0.0f));
    // SoundVolume brings back the level of option 60.
    Exec("SoundVolume");
    session->RunFor(100);
    EXPECT_EQ(BufferVolume(), optionDb);
}

TEST_F(MusicThreadTest, UnplayableTitlesAreNamedOnceAndSkipped) {
    WriteMusicFixture(kSongs[0]);
    dir.write("MyMusic/noise.mp3", "this is text, not sound");
    // A wave file whose data chunk is empty: nothing to hear.
    std::string empty = std::string("RIFF") + std::string("\x24\0\0\0", 4) + "WAVEfmt " +
                        std::string("\x10\0\0\0\x01\0\x02\0\x44\xAC\0\0\x10\xB1\x02\0\x04\0\x10\0", 20) +
                        "data" + std::string(4, '\0');
    dir.write("MyMusic/empty.wav", empty);
    const std::vector<std::string> list{kSongs[0].path, "MyMusic\\noise.mp3", "MyMusic\\gone.ogg",
                                        "MyMusic\\empty.wav"};
    LoadDataSet(MusicDataSetText(list, list));
    // Clears the record of files already named, so this test's reports start fresh.
    ForgetReportedFiles();
    testing::internal::CaptureStderr();
    Exec("StartPlayList");
    // Turns until six titles have played, or the budget runs out.
    for (int turn = 0; turn < 4000 && session->Settle() && session->titles < 6; ++turn)
        session->Turn();
    Exec("StopMusic");
    const std::string err = testing::internal::GetCapturedStderr();
    const auto count = [&](const std::string& text) {
        size_t n = 0;
        for (size_t at = err.find(text); at != std::string::npos; at = err.find(text, at + 1))
            ++n;
        return n;
    };
    std::map<std::string, int> picked;
    for (const std::string& line : session->lines)
        for (const std::string& path : list)
            if (line.rfind("open ", 0) == 0 || line.rfind("fail ", 0) == 0)
                if (line.find("\"" + path + "\"") != std::string::npos) ++picked[path];
    // The three bad titles come back: together they are opened or failed at least four times.
    EXPECT_GE(picked[list[1]] + picked[list[2]] + picked[list[3]], 4); // each comes back in the shuffle
    // Each bad title is named once however often it returns, each with its own reason; the good
    // song is never named.
    EXPECT_EQ(
        count("dravosprint: MyMusic\\noise.mp3: cannot be played (it is not a sound file): the music skips "
              "it\n"),
        1u);
    EXPECT_EQ(count("dravosprint: MyMusic\\gone.ogg: is missing: the music skips it\n"), 1u);
    EXPECT_EQ(
        count("dravosprint: MyMusic\\empty.wav: cannot be played (it holds no sound): the music skips it\n"),
        1u);
    EXPECT_EQ(count(std::string("dravosprint: ") + kSongs[0].path), 0u);
    EXPECT_GE(picked[kSongs[0].path], 2); // the good one plays on
    ExpectStoppedClean();
}

// Why a title does not open, as the music names it: missing (said by the caller), a path out of the game
// folder, no plain file, empty, not a sound file, a header beyond what real files hold; a sound file opens.
TEST_F(MusicThreadTest, ATitleThatDoesNotOpenSaysWhy) {
    WriteMusicFixture(kSongs[0]);
    // A wave format claiming 2,000,000,000 Hz.
    WavFormat absurd;
    absurd.bits = 8;
    absurd.rate = 2000000000;
    dir.write("MyMusic/noise.mp3", "this is text, not sound");
    dir.write("MyMusic/Empty.wav", "");
    dir.write("MyMusic/fast.wav", WavBytes(absurd, std::string(91, '\x80')));
    // A directory named like a song.
    std::filesystem::create_directories(dir.path() / "MyMusic" / "album.mp3");
    const struct {
        std::string path;
        const char* why; // null: it opens
    } cases[] = {
        {kSongs[0].path, nullptr},
        {"MyMusic\\gone.ogg", ""},
        {"..\\MyMusic\\noise.mp3", "its path leads out of the game folder"},
        {"/MyMusic/noise.mp3", "its path is not inside the game folder"},
        {"MyMusic\\album.mp3", "it is not a plain file"},
        {"MyMusic\\Empty.wav", "it is empty"},
        {"MyMusic\\noise.mp3", "it is not a sound file"},
        {"MyMusic\\fast.wav", "its sound claims a rate or a number of channels no real file has"},
    };
    for (const auto& c : cases) {
        MusicTitle title;
        title.path = c.path;
        title.listed = true;
        // Starts as "untouched" so each case shows OpenMusicTitle set it, even to an empty text
        // for the missing file.
        std::string why = "untouched";
        MusicStream* stream = OpenMusicTitle(title, &why);
        EXPECT_EQ(stream != nullptr, c.why == nullptr) << c.path;
        if (c.why) {
            EXPECT_EQ(why, c.why) << c.path;
        }
        // Called for every case, with a null stream when the title did not open.
        CloseMusicTitle(stream);
    }
}

// Titles that open and give no sound (waves of a header only, a wave whose header claims a rate of 2 GHz,
// which the media layer refuses) end the play list as titles that cannot be opened do: after more
// failures than twice the list holds, each named once.
TEST_F(MusicThreadTest, SilentTitlesGiveUpAsUnopenableOnesDo) {
    WavFormat stereo;
    stereo.channels = 2;
    stereo.rate = 44100;
    WavFormat absurd;
    absurd.bits = 8;
    absurd.rate = 2000000000;
    dir.write("MyMusic/empty1.wav", WavBytes(stereo, ""));
    dir.write("MyMusic/empty2.wav", WavBytes(stereo, ""));
    dir.write("MyMusic/fast.wav", WavBytes(absurd, std::string(91, '\x80')));
    struct Case {
        std::vector<std::string> list;
    };
    // Two lists of two and three titles, each with its own session and reports, so the counts and
    // names start from zero.
    for (const Case& c : {Case{{"MyMusic\\empty1.wav", "MyMusic\\empty2.wav"}},
                          Case{{"MyMusic\\fast.wav", "MyMusic\\empty1.wav", "MyMusic\\empty2.wav"}}}) {
        SCOPED_TRACE(c.list[0]);
        g_Player.GetDataSet().Reset();
        LoadDataSet(MusicDataSetText(c.list, c.list));
        NewSession();
        ForgetReportedFiles();
        testing::internal::CaptureStderr();
        Exec("StartPlayList");
        for (int turn = 0; turn < 400 && session->Settle(); ++turn)
            session->Turn();
        const bool gaveUp = !session->lines.empty() && session->lines.back().rfind("giveup ", 0) == 0;
        Exec("StopMusic");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(gaveUp);
        // 2n + 1 failures: 5 for two titles, 7 for three.
        EXPECT_EQ(session->failures, int32_t(2 * c.list.size() + 1));
        // Not one frame was played.
        EXPECT_EQ(session->frames, 0);
        for (const std::string& path : c.list) {
            const std::string line = "dravosprint: " + path + ": cannot be played (" +
                                     (path == "MyMusic\\fast.wav"
                                          ? "its sound claims a rate or a number of channels no real file has"
                                          : "it holds no sound") +
                                     "): the music skips it\n";
            const size_t at = err.find(line);
            EXPECT_NE(at, std::string::npos) << path;
            EXPECT_EQ(err.find(line, at + 1), std::string::npos) << path;
        }
        ExpectStoppedClean();
    }
}

TEST_F(MusicThreadTest, PlayTrackRestartsWithTheForcedTitleThenTheShuffle) {
    WriteSongs();
    LoadDataSet(MusicDataSetText(SongPaths(), SongPaths()));
    Exec("StartPlayList");
    session->RunFor(500);
    // The first shuffled title is open when the track gets forced.
    ASSERT_EQ(session->titles, 1);
    // Row 2 of the music database as the forced title.
    SetCell(3, 1, 10, 2);
    Exec("PlayTrack");
    session->RunFor(3000);
    std::vector<std::string> kinds;
    for (const std::string& line : session->lines) {
        if (line.rfind("stop ", 0) == 0 || line.rfind("start ", 0) == 0) kinds.push_back(line.substr(0, 5));
        // The six characters after the closing quote and a space, "forced" or "index ", tell a
        // forced title from a shuffled one.
        if (line.rfind("open ", 0) == 0) kinds.push_back(line.substr(line.rfind('"') + 2, 6));
    }
    // Expected order: start and a shuffled title, then the stop and restart of PlayTrack, the
    // forced title, and the shuffle again.
    ASSERT_GE(kinds.size(), 6u);
    EXPECT_EQ(kinds[0], "start");
    EXPECT_EQ(kinds[1], "index ");
    EXPECT_EQ(kinds[2], "stop ");
    EXPECT_EQ(kinds[3], "start");
    EXPECT_EQ(kinds[4], "forced");
    EXPECT_EQ(kinds[5], "index ");
    // The forced row 2 is the database's second path, Song2.
    EXPECT_EQ(session->opened[1], kSongs[1].path);
}

TEST_F(MusicThreadTest, StartsOnlyWithSoundAndMusicAndOnce) {
    LoadDataSet(MusicDataSetText({}, {}));
    // No thread without sound on, and none with music disabled in the config.
    SoundOn = 0;
    StartMusic();
    EXPECT_FALSE(MusicThreadHandle.joinable());
    SoundOn = 1;
    g_Config.MusicEnable = 0;
    StartMusic();
    EXPECT_FALSE(MusicThreadHandle.joinable());
    g_Config.MusicEnable = 1;
    StartMusic();
    ASSERT_TRUE(MusicThreadHandle.joinable());
    const std::thread::id first = MusicThreadHandle.get_id();
    // A second StartMusic keeps the running thread.
    StartMusic();
    EXPECT_EQ(MusicThreadHandle.get_id(), first);
    StopMusic();
    // Only one start line for the two calls that found sound and music on.
    EXPECT_EQ(std::count(session->lines.begin(), session->lines.end(), "start 0"), 1);
}

TEST_F(MusicThreadTest, RefusedBufferEndsTheThreadInSilence) {
    WriteSongs();
    LoadDataSet(MusicDataSetText(SongPaths(), SongPaths()));
    // Every buffer creation is refused; the thread ends before any title, and all rendered samples
    // stay zero.
    DSoundRefuseBuffers(true);
    Exec("StartPlayList");
    EXPECT_FALSE(session->Settle());
    session->RunFor(500);
    EXPECT_EQ(session->titles, 0);
    for (int16_t s : session->rendered)
        ASSERT_EQ(s, 0);
    Exec("StopMusic");
    ExpectStoppedClean();
}

TEST_F(MusicThreadTest, StartAndStopRoundsLeaveNothingBehind) {
    WriteSongs();
    LoadDataSet(MusicDataSetText(SongPaths(), SongPaths()));
    // A forced row so each round's PlayTrack has a title to force.
    SetCell(3, 1, 10, 1);
    // Commands run with (round + c) % 4 turns, 0 to 3, between them, so over 50 rounds each one
    // meets the thread at different points; every round must leave nothing behind.
    const char* commands[] = {"StartPlayList", "PlayTrack", "SoundVolume", "StopMusic"};
    for (int round = 0; round < 50; ++round) {
        for (int c = 0; c < 4; ++c) {
            Exec(commands[c]);
            for (int turn = 0; turn < (round + c) % 4; ++turn)
                session->Turn();
        }
        ExpectStoppedClean();
    }
}

TEST_F(MusicThreadTest, StopWhileHoldingTheLockThatTheThreadWaitsFor) {
    WriteSongs();
    LoadDataSet(MusicDataSetText(SongPaths(), SongPaths()));
    // The thread stops at each title request until released.
    session->ParkAtTitleRequests(true);
    Exec("StartPlayList");
    ASSERT_TRUE(session->Settle()); // at its title request
    DataSetLock& lock = g_Player.GetDataSet().GetLock();
    {
        // Taken twice: StopMusic has to end the thread while the caller holds the lock
        // re-entrantly.
        DataSetLock::Guard outer(lock);
        DataSetLock::Guard inner(lock);
        session->Release(); // the title request now waits for the lock
        StopMusic();
        EXPECT_FALSE(MusicThreadHandle.joinable());
        EXPECT_TRUE(lock.HeldByThisThread());
        // ReleaseAll reports the two levels; Reacquire restores them so both guards can unwind.
        const uint32_t levels = lock.ReleaseAll();
        EXPECT_EQ(levels, 2u);
        lock.Reacquire(levels);
    }
    EXPECT_FALSE(lock.HeldByThisThread());
    ExpectStoppedClean();
}

// Each side's wait ends at the session's limit and fails the session, instead of hanging: the thread's,
// when the caller never lets it go, and the caller's, for a thread that waits for the data set's lock.
TEST_F(MusicThreadTest, AWaitPastTheLimitFailsTheSessionInsteadOfHanging) {
    WriteSongs();
    LoadDataSet(MusicDataSetText(SongPaths(), SongPaths()));
    // A 100 ms limit on each side's wait.
    session->SetWaitLimit(std::chrono::milliseconds(100));
    Exec("StartPlayList"); // the thread parks at the end of its first turn, and nothing lets it go
    // Waits in real time, at most 30 s, for the session's own limit to fail it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (session->Failure().empty() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(session->Failure(), "the music thread was not let go within 100 ms");
    EXPECT_FALSE(session->Settle());
    session->RunFor(200); // the caller's turns go on without the thread
    Exec("StopMusic");
    ExpectStoppedClean();

    // A fresh session for the second half, parked at the title request.
    session.emplace(64);
    session->ParkAtTitleRequests(true);
    Exec("StartPlayList");
    ASSERT_TRUE(session->Settle()); // at its title request
    session->SetWaitLimit(std::chrono::milliseconds(100));
    {
        // With the lock held, the released thread cannot end its turn, so the caller's wait fails
        // after 100 ms.
        DataSetLock::Guard hold(g_Player.GetDataSet().GetLock());
        session->Release(); // the title request now waits for the lock
        EXPECT_FALSE(session->Settle());
        EXPECT_EQ(session->Failure(), "the music thread did not reach the end of its turn within 100 ms");
        // StopMusic while the lock is still held.
        StopMusic();
    }
    ExpectStoppedClean();
    session.emplace(64); // a session in step for TearDown's check
}

TEST_F(MusicThreadTest, FailedThreadStartIsReportedAndRetried) {
    WriteSongs();
    LoadDataSet(MusicDataSetText(SongPaths(), SongPaths()));
    // Every thread start throws, as std::thread does when no thread can be made.
    MusicStartThread = [](std::function<void()>, int) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    testing::internal::CaptureStderr();
    Exec("StartPlayList");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Creating MusicThread failed !\n"),
              std::string::npos);
    // A failed start leaves no thread and both flags cleared, so the retry below can start.
    EXPECT_FALSE(MusicThreadHandle.joinable());
    EXPECT_EQ(MusicRun.load(), 0);
    EXPECT_EQ(MusicAlive.load(), 0);
    // With StartThread back, the second StartPlayList plays a title.
    MusicStartThread = StartThread;
    Exec("StartPlayList");
    session->RunFor(200);
    EXPECT_EQ(session->titles, 1);
}

TEST_F(MusicThreadTest, ShutdownWithATitlePlayingLeavesNothing) {
    WriteSongs();
    LoadDataSet(MusicDataSetText(SongPaths(), SongPaths()));
    Exec("StartPlayList");
    session->RunFor(300);
    ASSERT_EQ(session->titles, 1);
    // Stop and release sound while a title plays; with the engine's buffer also gone, none
    // remains.
    StopMusic();
    ReleaseDirectSound();
    ExpectStoppedClean(0);
}
