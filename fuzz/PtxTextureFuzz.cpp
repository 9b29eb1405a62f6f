// PTX texture files, loaded into a managed texture of the headless device.
#include "engine/PtxTexture.h"
#include "fuzz/FuzzSupport.h"
#include "tools/harness/ToolDevice.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::ScratchFolder scratch;
    static const bool device = OpenToolDevice();
    if (!device) std::abort();
    if (!fuzz::WriteScratchFile("t.ptx", data, size)) return 0;
    uint32_t average = 0;
    SafeRelease(ReadPtxTexture("t.ptx", &average));
    return 0;
}
