/*
 * Drives the audio multimedia stream as a music player would. A read stream is made with the
 * primary audio stream alone, OpenFile opens and runs a file, and an IAudioStreamSample bound to
 * an IAudioData buffer is updated until end of stream, each Update filling the buffer with decoded
 * PCM in the buffer's format. The tests check chunk sizes and totals against the asked format and
 * that nothing is written past the caller's buffer. They also check that a file with no sound is
 * refused and that a file with an escaped name opens.
 */
#include "platform/Com.h"
#include "tests/platform/media/MediaTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Block align is two bytes per channel, so stereo at 44100 Hz gives 4-byte blocks and 176400 bytes
// a second.
WAVEFORMATEX Pcm16Format(WORD channels, DWORD rate) {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = 16;
    f.nBlockAlign = WORD(channels * 2);
    f.nAvgBytesPerSec = rate * f.nBlockAlign;
    return f;
}

// A multimedia stream with the primary audio stream alone, as the music thread makes it.
void NewAudioStream(IAMMultiMediaStream** stream) {
    // The ASSERTs here return only from this helper, so callers check HasFatalFailure before they
    // touch the stream.
    ASSERT_EQ(CoCreateInstance(CLSID_AMMultiMediaStream, nullptr, CLSCTX_INPROC_SERVER,
                               IID_IAMMultiMediaStream, reinterpret_cast<void**>(stream)),
              S_OK);
    ASSERT_EQ((*stream)->Initialize(STREAMTYPE_READ, AMMSF_NOGRAPHTHREAD, nullptr), S_OK);
    ASSERT_EQ((*stream)->AddMediaStream(nullptr, &MSPID_PrimaryAudio, 0, nullptr), S_OK);
}

} // namespace

// The music thread's way: the primary audio stream alone, 8192-byte chunks in the buffer's format.
TEST(AudioMediaStream, DecodesMusicFilesInChunksOfTheAskedFormat) {
    TempDir dir;
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    struct File {
        const char* name;
        MusicFormat format;
    };
    // Each of the three compressed formats is decoded to two target formats, with a new stream
    // each time.
    for (const File file : {File{"a.mp3", MusicFormat::Mp3}, File{"a.ogg", MusicFormat::Ogg},
                            File{"a.wma", MusicFormat::Wma}}) {
        MakeMusic(dir.file(file.name), file.format);
        for (const WAVEFORMATEX want : {Pcm16Format(2, 44100), Pcm16Format(1, 22050)}) {
            SCOPED_TRACE(std::string(file.name) + " at " + std::to_string(want.nSamplesPerSec));
            IAMMultiMediaStream* stream = nullptr;
            NewAudioStream(&stream);
            if (HasFatalFailure()) return;
            ASSERT_EQ(stream->OpenFile(Wide(dir.file(file.name)).c_str(), AMMSF_NOCLOCK | AMMSF_RUN), S_OK);
            IMediaStream* primary = nullptr;
            IAudioMediaStream* audio = nullptr;
            ASSERT_EQ(stream->GetMediaStream(MSPID_PrimaryAudio, &primary), S_OK);
            ASSERT_EQ(primary->QueryInterface(IID_IAudioMediaStream, reinterpret_cast<void**>(&audio)), S_OK);
            primary->Release();
            WAVEFORMATEX own{};
            ASSERT_EQ(audio->GetFormat(&own), S_OK);
            // The stream's own format stays 44100 Hz stereo 16-bit, whatever format the buffer
            // asks for.
            EXPECT_EQ(own.nSamplesPerSec, 44100u);
            EXPECT_EQ(own.nChannels, 2);
            EXPECT_EQ(own.wBitsPerSample, 16);

            IAudioData* data = nullptr;
            ASSERT_EQ(CoCreateInstance(CLSID_AMAudioData, nullptr, CLSCTX_INPROC_SERVER, IID_IAudioData,
                                       reinterpret_cast<void**>(&data)),
                      S_OK);
            // Sixteen guard bytes of 0xEE sit past the 8192 handed to SetBuffer, to show any write
            // beyond it.
            std::vector<BYTE> buffer(8192 + 16, 0xEE);
            ASSERT_EQ(data->SetBuffer(8192, buffer.data(), 0), S_OK);
            ASSERT_EQ(data->SetFormat(&want), S_OK);
            IAudioStreamSample* sample = nullptr;
            ASSERT_EQ(audio->CreateSample(data, 0, &sample), S_OK);
            uint64_t total = 0;
            DWORD last = 0;
            HRESULT hr;
            // While Update returns S_OK it has filled a chunk, and GetInfo's third output gives
            // how many bytes that chunk holds.
            while ((hr = sample->Update(0, nullptr, nullptr, 0)) == S_OK) {
                ASSERT_EQ(data->GetInfo(nullptr, nullptr, &last), S_OK);
                total += last;
            }
            EXPECT_EQ(hr, MS_S_ENDOFSTREAM);
            // Every chunk is full but the last, which holds the rest.
            EXPECT_EQ(last, total - (total - 1) / 8192 * 8192);
            EXPECT_EQ(last % want.nBlockAlign, 0u);
            // About two seconds of sound, give or take one chunk: 352800 bytes at stereo 44100 Hz,
            // 88200 bytes at mono 22050 Hz.
            EXPECT_NEAR(double(total), 2.0 * want.nAvgBytesPerSec, 8192.0);
            EXPECT_EQ(buffer[8192], 0xEE); // nothing past the caller's buffer
            // Past the end, Update keeps reporting end of stream and leaves the buffer empty.
            EXPECT_EQ(sample->Update(0, nullptr, nullptr, 0), MS_S_ENDOFSTREAM);
            ASSERT_EQ(data->GetInfo(nullptr, nullptr, &last), S_OK);
            EXPECT_EQ(last, 0u);
            sample->Release();
            data->Release();
            audio->Release();
            stream->Release();
        }
    }
    CoUninitialize();
}

TEST(AudioMediaStream, AFileWithoutSoundDoesNotOpenForSound) {
    TempDir dir;
    MakeTestVideo(dir.file("mute.wmv"), {64, 48, 5, 25, 0});
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    IAMMultiMediaStream* stream = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_AMMultiMediaStream, nullptr, CLSCTX_INPROC, IID_IAMMultiMediaStream,
                               reinterpret_cast<void**>(&stream)),
              S_OK);
    ASSERT_EQ(stream->Initialize(STREAMTYPE_READ, AMMSF_NOGRAPHTHREAD, nullptr), S_OK);
    ASSERT_EQ(stream->AddMediaStream(nullptr, &MSPID_PrimaryAudio, 0, nullptr), S_OK);
    // With only the primary audio stream asked for, a file without sound is refused with
    // VFW_E_UNSUPPORTED_STREAM.
    EXPECT_EQ(stream->OpenFile(Wide(dir.file("mute.wmv")).c_str(), AMMSF_NOCLOCK | AMMSF_RUN),
              VFW_E_UNSUPPORTED_STREAM);
    stream->Release();
    CoUninitialize();
}

// A song whose disk name has no Windows-1252 form opens by the escaped name a folder search gives it.
TEST(AudioMediaStream, OpensADiskNameByItsEscapedGameName) {
    TempDir dir(true);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    MakeMusic(dir.file("\xE6\x97\xA5\xE6\x9C\xAC.ogg"), MusicFormat::Ogg);
    IAMMultiMediaStream* stream = nullptr;
    NewAudioStream(&stream);
    if (HasFatalFailure()) return;
    // The literal is split so that each hex escape stops at \x81 and does not run into the hex
    // digits after it.
    EXPECT_EQ(stream->OpenFile(Wide("\x81"
                                    "65E5\x81"
                                    "672C.OGG")
                                   .c_str(),
                               AMMSF_NOCLOCK | AMMSF_RUN),
              S_OK);
    stream->Release();
    CoUninitialize();
}
