// dravo-tool wav info <file>: loads a WAV file into the front end's sound table on the headless audio
// device and prints the buffer that was made.
#include "engine/UserMessage.h"
#include "platform/dsound/DSoundBackend.h"
#include "platform/PrintableText.h"
#include "player/OMBSoundSystem.h"
#include "race/audio/SoundOutput.h"
#include "tools/commands/DravoTool.h"
#include "tools/common/FileReason.h"
#include "tools/common/ToolArgs.h"

#include <cstdio>

namespace wav_command {
namespace {

int Info(const std::vector<std::string>& args) {
    ToolArgs parser;
    if (int status = parser.ParseCommand(args, 1)) return status;
    const std::string& path = parser.Positional()[0];
    DSoundSelectBackend(DSoundBackendKind::Headless);
    IDirectSound8* device = nullptr;
    if (FAILED(DirectSoundCreate8(nullptr, &device, nullptr))) {
        WriteMessage(stderr, "wav info: no audio device\n");
        return 1;
    }
    EngineDirectSound = device;
    g_SoundSystem.Init(nullptr);
    const FileFaultsToLogOnly ownReason; // a file not loaded is named below with the true reason
    const uint32_t id = g_SoundSystem.LoadSound(path.c_str());
    int status = 1;
    if (IDirectSoundBuffer* buffer = g_SoundSystem.GetBuffer(id)) {
        WAVEFORMATEX format{};
        DSBCAPS caps{};
        caps.dwSize = sizeof caps;
        buffer->GetFormat(&format, sizeof format, nullptr);
        buffer->GetCaps(&caps);
        std::printf("id %u channels %u rate %u align %u bits %u bytes %u\n", id, unsigned(format.nChannels),
                    unsigned(format.nSamplesPerSec), unsigned(format.nBlockAlign),
                    unsigned(format.wBitsPerSample), unsigned(caps.dwBufferBytes));
        status = 0;
    } else {
        WriteMessage(stderr, "wav info: %s was not loaded: %s\n", path.c_str(),
                     RefusedFileReason(path, "it is not a WAV file the menus can play").c_str());
    }
    g_SoundSystem.ReleaseAll();
    EngineDirectSound = nullptr;
    device->Release();
    return status;
}

const ToolCommandRegistration g_wav("wav", "loads a WAV file into the front end's sound table");
const ToolSubcommandRegistration g_info("wav", "info", "<file>", Info);

} // namespace
} // namespace wav_command
