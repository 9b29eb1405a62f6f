// TGA images as the front end's own loader reads them for its texture cache and fonts.
#include "fuzz/FuzzSupport.h"
#include "player/DX8ImageLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::ScratchFolder scratch;
    if (!fuzz::WriteScratchFile("i.tga", data, size)) return 0;
    CDX8TGALoader loader;
    if (loader.Load("i.tga") &&
        loader.m_Pixels.size() != size_t(loader.m_Width) * loader.m_Height * loader.BytesPerPixel())
        __builtin_trap();
    return 0;
}
