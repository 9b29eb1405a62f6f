// TGA images as the tools read them for texture building.
#include "fuzz/FuzzSupport.h"
#include "tools/formats/TgaFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RgbaImage image;
    int bits = 0;
    ParseTga(fuzz::AsText(data, size), &image, &bits);
    return 0;
}
