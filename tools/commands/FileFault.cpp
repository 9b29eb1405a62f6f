/*
 * Works out why a host video or sound file cannot be played. File-level reasons from
 * UnreadableFileReason come first. After that, the HRESULT from MediaFile::Open picks a decoder
 * message, and a file that opens but has no video fails only when video is wanted.
 */
#include "tools/commands/FileFault.h"

#include "platform/media/MMStream.h"
#include "platform/media/MediaFile.h"

std::string UnplayableMediaReason(const std::string& hostPath, bool wantVideo) {
    std::string reason = UnreadableFileReason(hostPath);
    if (!reason.empty()) return reason;
    // Open reports its failure through result. Only two codes get their own message, and any other
    // failure falls through to the generic one.
    HRESULT result = S_OK;
    const std::unique_ptr<MediaFile> file = MediaFile::Open(hostPath, &result);
    if (!file) {
        if (result == VFW_E_NOT_FOUND)
            return "it cannot be decoded here (the FFmpeg libraries are not found)";
        if (result == VFW_E_INVALID_FILE_FORMAT)
            return "its frames are larger than the game can show, or its sound is beyond what real files "
                   "hold";
        return "it is not a video or sound file the game can play";
    }
    if (wantVideo && !file->Info().hasVideo) return "it holds no video, only sound";
    return std::string();
}
