// dravo-tool cat <game path>: a file as the engine reads it, from its folder's archive or from disk.
#include "engine/GameFile.h"
#include "platform/PrintableText.h"
#include "tools/commands/DravoTool.h"
#include "tools/common/FileReason.h"
#include "tools/common/ToolArgs.h"

#include <cstdio>
#include <vector>

namespace cat_command {
namespace {

int Cat(const std::vector<std::string>& args) {
    ToolArgs parser;
    // ParseCommand takes exactly one positional word, the game path; any nonzero status it returns
    // becomes the exit status.
    if (int status = parser.ParseCommand(args, 1)) return status;
    const std::string& path = parser.Positional()[0];
    GameFile* file = OpenGameFile(path.c_str());
    if (!file) {
        WriteMessage(stderr, "cat: cannot open %s: %s\n", path.c_str(),
                     RefusedFileReason(path, "it cannot be opened").c_str());
        return 1;
    }
    std::vector<char> buffer(65536);
    bool ok = true;
    // A zero-byte read ends the loop. Whether that was the end of the file or a failure is decided
    // by readError below.
    while (uint32_t got = StreamRead(buffer.data(), static_cast<uint32_t>(buffer.size()), file)) {
        // A short write to standard output stops the copy, but the file is still checked and
        // closed.
        if (std::fwrite(buffer.data(), 1, got, stdout) != got) {
            ok = false;
            break;
        }
    }
    if (file->readError) {
        WriteMessage(stderr, "cat: read error in %s\n", path.c_str());
        ok = false;
    }
    StreamClose(file);
    // Output held in stdout's buffer is written only here, so a failure at this point must still
    // give exit status 1.
    if (std::fflush(stdout) != 0) ok = false;
    return ok ? 0 : 1;
}

const ToolCommandRegistration kRegistration("cat", "writes a file as the engine reads it (archive or disk)",
                                            "<game path>", Cat);

} // namespace
} // namespace cat_command
