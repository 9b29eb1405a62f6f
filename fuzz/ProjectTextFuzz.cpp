// Project texts: every "Project" block read into a project, then the project written out again.
#include "QUIMCommon/NVQ/CF_Project.h"
#include "QUIMCommon/NVQ/RegisterAllKeywords.h"
#include "QUIMCommon/NVQ/TokenizerTestHooks.h"
#include "fuzz/FuzzSupport.h"

#include <sstream>

using namespace NVQ;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = (RegisterAllKeywords(), true);
    (void)registered;
    ResetTokenizerForTests();
    CF_Project project;
    project.LoadFromText(fuzz::AsText(data, size));
    std::ostringstream out;
    project.Dump(out);
    return 0;
}
