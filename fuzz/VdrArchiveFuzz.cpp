// Packed folder archives: the directory, then every entry read through the engine's file layer (which
// unpacks its LZSS data).
#include "engine/GameFile.h"
#include "engine/VdrArchive.h"
#include "fuzz/FuzzSupport.h"
#include "platform/FileSystem.h"
#include "platform/Handle.h"

#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::ScratchFolder scratch;
    // The file layer keeps the archive of the last folder open, so inputs take turns between two folders.
    static bool second = false;
    second = !second;
    const std::string folder = second ? "B" : "A";
    if (!fuzz::WriteScratchFile(folder + "/" + folder + ".VDR", data, size)) return 0;

    const std::string archive = folder + "\\" + folder + ".VDR";
    HANDLE handle =
        CreateFileA(archive.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return 0;
    static VdrEntry entries[kVdrMaxEntries];
    uint32_t count = 0;
    const bool read = ReadVdrDirectory(handle, entries, kVdrMaxEntries, &count);
    CloseHandle(handle);
    if (!read) return 0;
    for (uint32_t i = 0; i < count && i < 16; ++i) {
        const std::string name(entries[i].name, strnlen(entries[i].name, kVdrNameSize));
        if (name.empty() || name.find_first_of("\\/") != std::string::npos) continue;
        GameFile* file = OpenGameFile((folder + "\\" + name).c_str());
        if (!file) continue;
        uint8_t chunk[4096];
        while (StreamRead(chunk, sizeof chunk, file) > 0) {
        }
        StreamClose(file);
    }
    return 0;
}
