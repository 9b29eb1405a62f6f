/*
 * Answers every texture-package request with none.
 */
#include "engine/scenery/TexturePackage.h"

const TexturePackage* ReturnZero(const char*) {
    return nullptr;
}
