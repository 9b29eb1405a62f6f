#pragma once
// The background music: the play list (table 84) with its shuffle, the title the menus force from the music
// database (table 85), and the music thread that decodes one title after another into its own looping
// buffer and follows the music volume.
//
// Threads: the schedule, its size, the changed flag and the forced row belong to the main thread while no
// music thread runs and to the music thread while it runs; StopMusic joins before the main thread touches
// them again, and the thread start hands them over. The run, alive and volume flags are atomic.
#include "platform/dsound/DSound.h"
#include "platform/media/MMStream.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace NVQ {
class CF_NDDataSet;
} // namespace NVQ

constexpr DWORD kMusicBufferBytes = 0x20000;
constexpr int32_t kMusicBufferFrames = 32768;  // 16-bit stereo frames in the ring
constexpr DWORD kMusicChunkBytes = 8192;       // one decode
constexpr int32_t kMusicFirstWriteLead = 1024; // frames ahead of the play cursor at the first write
constexpr uint32_t kMusicTurnMs = 50;

// ---- Play-list state ----
struct PlayListPair {
    int32_t wait;
    int32_t index; // title index, 0-based: the title's row in table 84 is index + 1
};
extern int32_t PlayListSize;
extern std::vector<PlayListPair> PlayListSchedule;
extern uint8_t PlayListChanged; // the schedule is rebuilt at the next title request
// Row of the music database (table 85) that "PlayTrack" forces, 0 none.
extern int32_t ForcedMusicTitle;
// The music volume in hundredths of a decibel, and the flag that tells the music thread it changed.
extern std::atomic<int32_t> MusicVolumeDb;
extern std::atomic<uint8_t> MusicVolumeChanged;
extern std::atomic<uint8_t> MusicRun;
extern std::atomic<uint8_t> MusicAlive;
extern std::thread MusicThreadHandle;

// ---- The music buffer (the music thread's) ----
extern IDirectSoundBuffer8* MusicBuffer;
extern int32_t MusicWriteCursor; // frames
extern uint8_t MusicFirstWrite;

// One open title.
struct MusicStream {
    WAVEFORMATEX format{};    // the file's own format
    std::vector<BYTE> buffer; // kMusicChunkBytes
    IAMMultiMediaStream* multiMediaStream = nullptr;
    IMediaStream* primaryAudio = nullptr;
    IAudioMediaStream* audioStream = nullptr;
    IAudioData* audioData = nullptr;
    IAudioStreamSample* sample = nullptr;
    DWORD pendingBytes = 0; // decoded, not yet written
    std::string path;
    int64_t framesWritten = 0;
    bool decodeFailed = false; // the title ended on a decoder error, not at its end
};
// The title the music thread has open (null between titles and while no thread runs).
extern MusicStream* MusicCurrentStream;

// The next title: its path and where it came from.
struct MusicTitle {
    std::string path;
    int32_t index = -1;  // title index when it came from the play list
    int32_t forced = 0;  // forced row of table 85, 0 when it did not
    bool listed = false; // false for the empty play list's "XXX", which is never opened
};

// Builds the play-list schedule from the rows of table 84 of the front end's data set (read through its
// copying accessors, so from any thread); unchanged when the number of titles is.
void InitPlayList(NVQ::CF_NDDataSet& ds);
MusicTitle NextMusicTitle();
void StartMusic();
void StopMusic();
void UpdateMusicVolume();
// The music volume 0..1 as the options give it now: the music cell of table 64 x 0.01, 0 while muted. The
// music follows the cell from its start, before anything applied the volumes.
float MusicOptionVolume();
// The music's buffer volume for that, in hundredths of a decibel (the videos' sound plays at it too).
int32_t MusicOptionDecibels();
// Marks the play-list rows of table 84 whose titles the music database 85 no longer holds (column 5: 1
// remove, 0 keep).
void CheckPlayList(NVQ::CF_NDDataSet& ds);
// The thread body.
void MusicThread();

// The parts of the thread body.
bool CreateMusicBuffer();
void ReleaseMusicBuffer();
// Null when the title cannot be opened; *why (when given) then says why ("" when the file is not there).
MusicStream* OpenMusicTitle(const MusicTitle& title, std::string* why = nullptr);
// False at the end of the title or on an error.
bool PumpMusicTitle(MusicStream& stream);
void CloseMusicTitle(MusicStream* stream);
// True when the bytes went into the ring; false when they do not fit or the buffer fails.
bool WriteMusicRing(const BYTE* data, DWORD bytes);

// ---- Seams for tests and the tool (none in the game) ----
class MusicObserver {
public:
    virtual ~MusicObserver() = default;
    virtual void ThreadStarted() {}
    virtual void ThreadEnded() {}
    // index: the title index, or -1 for a forced row.
    virtual void TitleOpened(const std::string& /*path*/, int32_t /*index*/, int32_t /*forcedRow*/,
                             int32_t /*rate*/, int32_t /*channels*/) {}
    virtual void TitleFailed(const std::string& /*path*/, int32_t /*count*/) {}
    virtual void TitleEnded(const std::string& /*path*/, int64_t /*frames*/) {}
    virtual void VolumeApplied(int32_t /*hundredthsDb*/) {}
    virtual void GaveUp(int32_t /*count*/) {}
    // StopMusic joined a thread.
    virtual void ThreadJoined() {}
    // RingWrite is told only when this is true.
    virtual bool WantsRingWrites() const { return false; }
    virtual void RingWrite(int32_t /*frames*/, int32_t /*writeCursor*/, int32_t /*playCursor*/) {}
};

enum class MusicHookReason {
    TurnEnd,      // before the turn's Sleep(50)
    TitleRequest, // a title request is about to be made
};
struct MusicHooks {
    // Called by the music thread outside every lock.
    void (*wait)(MusicHookReason reason, void* user) = nullptr;
    // Called by StopMusic after the run flag is cleared and before it joins, to let a waiting thread go.
    void (*stopping)(void* user) = nullptr;
    void* user = nullptr;
};

// Set only while no music thread runs.
void SetMusicObserver(MusicObserver* observer);
void SetMusicHooks(const MusicHooks& hooks);
MusicObserver* GetMusicObserver();
// How the thread is started (StartThread in the game); a test may make it throw.
extern std::thread (*MusicStartThread)(std::function<void()> body, int priority);
