#pragma once
// Writes MTL material texts: one "#Material <id>" line per material and its keyword lines, CR LF endings.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct MtlMaterialText {
    uint32_t id = 0;
    std::optional<std::array<uint32_t, 4>> matClass; // class byte 1, texture mode, blend mode, class byte 4
    // Colour lists, one 0x00RRGGBB value per colour variant; empty lists are not written.
    std::vector<uint32_t> diffuse, ambient, specular, reflect, specular2, xDiffuse, xSpecular;
    std::optional<float> transparency;
    std::optional<std::string> textureName; // quoted when it holds blanks or commas
    std::optional<std::array<uint32_t, 4>> texFlags;
    std::optional<std::array<float, 2>> texOffset;
    std::optional<std::array<float, 2>> texScale;
    std::optional<float> texAngle;
};

// False with a message for a texture name the reader cannot take back unchanged (a double quote, a line
// break, more than 31 characters) or a float that is not finite.
bool WriteMtlText(const std::vector<MtlMaterialText>& materials, std::string* text, std::string* error);
