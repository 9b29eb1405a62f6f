// MTL material texts applied to a few materials; the first byte chooses the colour variant.
#include "engine/MtlMaterial.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::ScratchFolder scratch;
    if (size < 1 || !fuzz::WriteScratchFile("m.mtl", data + 1, size - 1)) return 0;
    MoxMaterial materials[4];
    for (uint32_t i = 0; i < 4; ++i)
        materials[i].materialId = i + 1;
    ReadMaterialText("m.mtl", materials, 4, data[0] % 15);
    return 0;
}
