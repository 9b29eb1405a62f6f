/*
 * Loads a replay's MAIN file and its three optional side files from disk and runs the format
 * checks on each. The MAIN file must read and pass its check, and it has to be checked first
 * because the pylo check takes its frame count from the MAIN header. A missing side file is not an
 * error; it is recorded in its Has flag and checked as absent.
 */
#include "tools/harness/ReplayFiles.h"

#include "engine/EngineMath.h"
#include "platform/FileSystem.h"
#include "platform/PathResolve.h"
#include "tools/common/FileReason.h"

std::string ReplaySidePath(const std::string& mainPath, const char* extension) {
    std::string path = mainPath;
    ChangeExtension(path, extension);
    return path;
}

bool ReadReplayFiles(const std::string& mainPath, ReplayFiles* f, std::string* reason) {
    f->MainPath = mainPath;
    if (!ReadAllBytes(mainPath, &f->Main)) {
        // The reason falls back to "a read failed" when UnreadableFileReason has nothing to say
        // about the resolved path.
        const std::string why = UnreadableFileReason(ResolveGamePath(mainPath));
        *reason = "cannot read the MAIN file: " + (why.empty() ? std::string("a read failed") : why);
        return false;
    }
    if (!CheckReplayMain(ReplayBytes(f->Main), f->Main.size(), f->Main.size(), &f->MainCheck)) {
        *reason = f->MainCheck.Reason;
        return false;
    }
    // Each side file's path is the MAIN path with its extension swapped ("rps", "rpc", "rpp"), and
    // a failed read only clears the Has flag.
    f->HasSkid = ReadAllBytes(ReplaySidePath(mainPath, "rps"), &f->Skid);
    f->HasClouds = ReadAllBytes(ReplaySidePath(mainPath, "rpc"), &f->Clouds);
    f->HasPylo = ReadAllBytes(ReplaySidePath(mainPath, "rpp"), &f->Pylo);
    // An absent side file is checked with a null pointer and the empty string's size of 0.
    f->SkidCheck = CheckReplaySide(f->HasSkid ? ReplayBytes(f->Skid) : nullptr, f->Skid.size(),
                                   f->Skid.size(), kReplaySkidMagic, kSkidRecordSize);
    f->CloudsCheck = CheckReplaySide(f->HasClouds ? ReplayBytes(f->Clouds) : nullptr, f->Clouds.size(),
                                     f->Clouds.size(), kReplayCloudsMagic, kCloudRecordSize);
    // The pylo check uses FrameCount from the MAIN header that CheckReplayMain filled in above.
    f->PyloCheck = CheckReplayPylo(f->HasPylo ? ReplayBytes(f->Pylo) : nullptr, f->Pylo.size(),
                                   f->MainCheck.Header.FrameCount);
    return true;
}
