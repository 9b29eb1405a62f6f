#pragma once
// The texture-package service. Packages are not supported: every request answers none, and textures
// load one by one.
struct TexturePackage;

const TexturePackage* ReturnZero(const char* packagePath);
