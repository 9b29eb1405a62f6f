// Binary data-set files: loaded whole, then written back and the text form printed.
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "fuzz/FuzzSupport.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::ScratchFolder scratch;
    if (!fuzz::WriteScratchFile("set.dat", data, size)) return 0;
    NVQ::CF_NDDataSet set;
    if (!set.LoadFile("set.dat")) return 0;
    std::ostringstream out;
    set.WriteToStream(out);
    return 0;
}
