// The music thread's buffer and titles: a looping 16-bit stereo ring at 44100 Hz, and one title at a time
// opened through the multimedia streams and decoded in 8192-byte chunks into the ring.
#include "engine/EngineDebugPrint.h"
#include "platform/Com.h"
#include "platform/PathResolve.h"
#include "platform/WinNls.h"
#include "race/audio/Music.h"
#include "race/audio/SoundOutput.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <new>

// The music ring, set by CreateMusicBuffer and cleared by ReleaseMusicBuffer; while it is null
// WriteMusicRing refuses every write.
IDirectSoundBuffer8* MusicBuffer = nullptr;
int32_t MusicWriteCursor = 0;
// While set, WriteMusicRing ignores MusicWriteCursor and starts kMusicFirstWriteLead frames ahead
// of the play cursor.
uint8_t MusicFirstWrite = 1;
MusicStream* MusicCurrentStream = nullptr;

namespace {

// WCHARs, terminator included; a longer path fails the conversion, and the open fails with it.
constexpr int32_t kMaxWidePath = 1024;
constexpr DWORD kMusicRate = 44100;
constexpr WORD kMusicChannels = 2;
// 16-bit stereo: 2 bytes for each of 2 channels.
constexpr DWORD kFrameBytes = 4;

// Nulling after Release lets CloseMusicTitle run over a stream that was only partly opened.
template <class T> void ReleaseAndClear(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

// Only a relative game path without ".." that names an existing regular file goes to the media layer: a
// pipe or a device would block the thread inside OpenFile, and StopMusic with it. Otherwise *why says what
// stands in the way ("" for a file that is not there: the caller names it missing).
bool PlayablePath(const std::string& path, std::string* why) {
    // Assumes why is non-null; OpenMusicTitle always passes its own string.
    const auto refuse = [why](const char* reason) {
        *why = reason;
        return false;
    };
    // Refuses rooted paths and drive forms such as "C:x" (second character a colon).
    if (path.empty() || path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':'))
        return refuse("its path is not inside the game folder");
    // Splits on either separator; "music/../a.mp3" has a two-character "..", so it is refused,
    // while "a..b" is only a name.
    for (size_t start = 0; start <= path.size();) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos) end = path.size();
        if (end - start == 2 && path.compare(start, 2, "..") == 0)
            return refuse("its path leads out of the game folder");
        start = end + 1;
    }
    // The error_code overloads do not throw; a failed status query gives a status that exists()
    // rejects, so it reads as a missing file.
    std::error_code error;
    const std::filesystem::path host = ResolveGamePath(path);
    const std::filesystem::file_status status = std::filesystem::status(host, error);
    if (!std::filesystem::exists(status)) return refuse("");
    if (!std::filesystem::is_regular_file(status)) return refuse("it is not a plain file");
    // On error file_size returns -1, not 0, so only a size that was actually read as 0 is refused.
    if (std::filesystem::file_size(host, error) == 0 && !error) return refuse("it is empty");
    return true;
}

// Why the media layer did not open a title, by its result.
const char* OpenFailureReason(HRESULT opened) {
    switch (opened) {
    case VFW_E_UNKNOWN_FILE_TYPE:
        return "it is not a sound file";
    case VFW_E_INVALID_FILE_FORMAT:
        return "its sound claims a rate or a number of channels no real file has";
    case VFW_E_UNSUPPORTED_STREAM:
        return "it holds no sound";
    case VFW_E_NOT_FOUND:
        return "it cannot be read or no decoder is there (the FFmpeg libraries)";
    default:
        return "the sound layer cannot open it";
    }
}

// The ring's own format, asked of the decoder so that the layer converts every file into it.
WAVEFORMATEX RingPcmFormat() {
    // 44100 frames of 4 bytes each: 176400 bytes per second.
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = kMusicChannels;
    f.nSamplesPerSec = kMusicRate;
    f.wBitsPerSample = 16;
    f.nBlockAlign = WORD(kFrameBytes);
    f.nAvgBytesPerSec = kMusicRate * kFrameBytes;
    return f;
}

} // namespace

// 0x20000 bytes is exactly kMusicBufferFrames (32768) frames of 4 bytes, which the cursor
// arithmetic in WriteMusicRing relies on.
bool CreateMusicBuffer() {
    if (!EngineDirectSound) return false;
    WAVEFORMATEXTENSIBLE format =
        Pcm16ExtensibleFormat(kMusicRate, kMusicChannels, SoundQuadroOut ? 0x33u : 0x3u);
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_CTRLVOLUME;
    desc.dwBufferBytes = kMusicBufferBytes;
    desc.lpwfxFormat = &format.Format;
    IDirectSoundBuffer* buffer = nullptr;
    if (FAILED(EngineDirectSound->CreateSoundBuffer(&desc, &buffer, nullptr)) || !buffer) {
        EngineDebugPrint(" MusicThread: CreateSoundBuffer failed !\n");
        return false;
    }
    const HRESULT hr =
        buffer->QueryInterface(IID_IDirectSoundBuffer8, reinterpret_cast<void**>(&MusicBuffer));
    // MusicBuffer holds its own reference from the query, so the base interface can go.
    buffer->Release();
    if (FAILED(hr) || !MusicBuffer) {
        MusicBuffer = nullptr;
        EngineDebugPrint(" MusicThread: No IDirectSoundBuffer8 !\n");
        return false;
    }
    MusicWriteCursor = 0;
    MusicFirstWrite = 1;
    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    // Silencing the whole buffer first means the looping play below outputs silence until the
    // first write.
    if (SUCCEEDED(MusicBuffer->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER))) {
        std::memset(p1, 0, n1);
        if (p2) std::memset(p2, 0, n2);
        MusicBuffer->Unlock(p1, n1, p2, n2);
    }
    // 0 hundredths of a decibel, i.e. no attenuation.
    MusicBuffer->SetVolume(0);
    MusicBuffer->Play(0, 0, DSBPLAY_LOOPING);
    return true;
}

void ReleaseMusicBuffer() {
    if (!MusicBuffer) return;
    MusicBuffer->Stop();
    ReleaseAndClear(MusicBuffer);
}

bool WriteMusicRing(const BYTE* data, DWORD bytes) {
    // Trailing bytes short of a whole frame are dropped: 10 bytes make 2 frames, so 8 bytes are
    // written.
    const int32_t frames = int32_t(bytes / kFrameBytes);
    if (frames < 1 || !data || !MusicBuffer) return false;
    DWORD playBytes = 0;
    if (FAILED(MusicBuffer->GetCurrentPosition(&playBytes, nullptr))) return false;
    const int32_t play = int32_t(playBytes / kFrameBytes) % kMusicBufferFrames;
    int32_t write = MusicWriteCursor;
    // With play at 32000 the first write starts at (32000 + 1024) % 32768 = 256.
    if (MusicFirstWrite) write = (play + kMusicFirstWriteLead) % kMusicBufferFrames;
    // Free frames from write up to play, wrapping: write 31024 and play 30000 give 31744; write
    // equal to play gives 0.
    const int32_t space = (play - write + kMusicBufferFrames) % kMusicBufferFrames;
    // Nothing is written, so the caller keeps its bytes and retries them later.
    if (space < frames) return false;
    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    if (FAILED(MusicBuffer->Lock(DWORD(write) * kFrameBytes, DWORD(frames) * kFrameBytes, &p1, &n1, &p2, &n2,
                                 0)))
        return false;
    const DWORD total = DWORD(frames) * kFrameBytes;
    // Copies at most the requested bytes across the two locked parts of the wrap.
    n1 = std::min(n1, total);
    std::memcpy(p1, data, n1);
    if (p2) {
        n2 = std::min(n2, total - n1);
        std::memcpy(p2, data + n1, n2);
    }
    MusicBuffer->Unlock(p1, n1, p2, n2);
    MusicFirstWrite = 0;
    // Wraps: 31024 + 2048 frames gives 304.
    MusicWriteCursor = (write + frames) % kMusicBufferFrames;
    if (MusicObserver* o = GetMusicObserver(); o && o->WantsRingWrites()) o->RingWrite(frames, write, play);
    return true;
}

MusicStream* OpenMusicTitle(const MusicTitle& title, std::string* why) {
    std::string unused;
    if (!why) why = &unused;
    *why = "the sound layer cannot open it";
    // An unlisted title (the "XXX" entry) never reaches the file system or the media layer.
    if (!title.listed || !PlayablePath(title.path, why)) return nullptr;
    auto* s = new (std::nothrow) MusicStream;
    if (!s) return nullptr;
    s->path = title.path;
    WCHAR wide[kMaxWidePath];
    // Every failure below releases whatever was created so far and deletes the stream.
    const auto fail = [s]() -> MusicStream* {
        CloseMusicTitle(s);
        return nullptr;
    };
    if (FAILED(CoCreateInstance(CLSID_AMMultiMediaStream, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IAMMultiMediaStream, reinterpret_cast<void**>(&s->multiMediaStream))))
        return fail();
    if (FAILED(s->multiMediaStream->Initialize(STREAMTYPE_READ, AMMSF_NOGRAPHTHREAD, nullptr))) return fail();
    if (FAILED(s->multiMediaStream->AddMediaStream(nullptr, &MSPID_PrimaryAudio, 0, nullptr))) return fail();
    if (MultiByteToWideChar(CP_ACP, 0, title.path.c_str(), -1, wide, kMaxWidePath) == 0) return fail();
    // No reference clock and the run state, so samples decode as fast as Update asks for them.
    if (const HRESULT opened = s->multiMediaStream->OpenFile(wide, AMMSF_NOCLOCK | AMMSF_RUN);
        FAILED(opened)) {
        *why = OpenFailureReason(opened);
        return fail();
    }
    if (FAILED(s->multiMediaStream->GetMediaStream(MSPID_PrimaryAudio, &s->primaryAudio))) return fail();
    if (FAILED(s->primaryAudio->QueryInterface(IID_IAudioMediaStream,
                                               reinterpret_cast<void**>(&s->audioStream))))
        return fail();
    if (FAILED(s->audioStream->GetFormat(&s->format))) return fail();
    if (FAILED(CoCreateInstance(CLSID_AMAudioData, nullptr, CLSCTX_INPROC_SERVER, IID_IAudioData,
                                reinterpret_cast<void**>(&s->audioData))))
        return fail();
    // An allocation failure becomes an ordinary open failure instead of an exception escaping the
    // thread.
    try {
        s->buffer.assign(kMusicChunkBytes, 0);
    } catch (const std::bad_alloc&) {
        return fail();
    }
    // The ring's format, not the file's: the layer converts rate and channels.
    const WAVEFORMATEX ring = RingPcmFormat();
    // Decoded bytes land in s->buffer, so the buffer must keep this size and address for the
    // stream's life.
    if (FAILED(s->audioData->SetBuffer(kMusicChunkBytes, s->buffer.data(), 0))) return fail();
    if (FAILED(s->audioData->SetFormat(&ring))) return fail();
    if (FAILED(s->audioStream->CreateSample(s->audioData, 0, &s->sample))) return fail();
    return s;
}

// Returns true when the ring is full and the title should be pumped again on a later turn; returns
// false at the end or on an error.
bool PumpMusicTitle(MusicStream& s) {
    for (;;) {
        if (s.pendingBytes) {
            // The pending bytes stay, so the next call retries exactly the same chunk.
            if (!WriteMusicRing(s.buffer.data(), s.pendingBytes)) return true;
            s.framesWritten += s.pendingBytes / kFrameBytes;
            s.pendingBytes = 0;
        }
        const HRESULT hr = s.sample->Update(0, nullptr, nullptr, 0);
        // Reset on every update, so it ends true only when the last update failed.
        s.decodeFailed = FAILED(hr);
        // MS_S_ENDOFSTREAM is a success code, so it needs its own test.
        if (FAILED(hr) || hr == MS_S_ENDOFSTREAM) return false;
        DWORD actual = 0;
        // A decode that yields no bytes is also taken as the end of the title.
        if (FAILED(s.audioData->GetInfo(nullptr, nullptr, &actual)) || actual == 0) return false;
        s.pendingBytes = std::min<DWORD>(actual, kMusicChunkBytes);
    }
}

// Accepts null; releases the interfaces in reverse order of creation, then deletes the stream.
void CloseMusicTitle(MusicStream* s) {
    if (!s) return;
    ReleaseAndClear(s->sample);
    ReleaseAndClear(s->audioData);
    ReleaseAndClear(s->audioStream);
    ReleaseAndClear(s->primaryAudio);
    ReleaseAndClear(s->multiMediaStream);
    delete s;
}
