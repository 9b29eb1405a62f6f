// Group "stdstuff": the standard files, as "stdstuff make" writes them, packed into "stdstuff" and
// "stdstuff\tachos".
#include "tools/formats/StdStuffWriter.h"
#include "demo/generators/DemoContent.h"

bool BuildStdStuffGroup(DemoGroupOutput* out, std::string* error) {
    *error = CheckStdStuff();
    if (!error->empty()) return false;
    for (StdStuffFile& file : BuildStdStuffFiles())
        out->files.push_back({"stdstuff/" + file.name, std::move(file.bytes)});
    out->packFolders = {"stdstuff", "stdstuff/tachos"};
    return true;
}
