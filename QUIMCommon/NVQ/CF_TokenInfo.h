#pragma once
// A keyword record of the tokenizer: the keyword's text, its token type, a display colour (0-255 scale; it
// has no effect on tokenizing or parsing) and how often the text was registered.
#include <cstdint>
#include <string>

namespace NVQ {

struct CF_TokenInfo {
    CF_TokenInfo() = default;
    explicit CF_TokenInfo(std::string text) : text(std::move(text)) {}
    CF_TokenInfo(std::string text, float red, float green, float blue)
        : text(std::move(text)), red(red), green(green), blue(blue) {}

    std::string text;
    uint16_t type = 0;
    float red = 0, green = 0, blue = 0;
    uint32_t count = 0;
};

} // namespace NVQ
