#pragma once
// The text form of a MOX model, one record per line (blank lines and lines starting with "#" skipped):
//   vertex <x> <y> <z> <nx> <ny> <nz> <u> <v>
//   triangle <a> <b> <c>
//   part <material> <first triangle> <count> <first vertex> <last vertex>
//   material <id>
// Records keep their order within their kind; indices are not checked.
#include "tools/formats/MoxWriter.h"

#include <string>

// False with "<name>:<line>: <message>" in *error for a line that cannot be parsed.
bool ParseMoxText(const std::string& text, const std::string& name, MoxFileModel* model, std::string* error);

// The texture folder the tools give a model: the folder of its game path (backslash or slash ends a folder's
// name) followed by "\Textures".
std::string DefaultTextureFolder(const std::string& path);
