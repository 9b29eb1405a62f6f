/*
 * Turns a list of MtlMaterialText records into MTL text, material by material in list order. Each
 * material starts with its "#Material <id>" line, followed in a fixed order by only those keywords
 * whose fields are set or non-empty. Three helpers format the values: colours as lists of
 * six-digit hex numbers, four-word groups as unsigned decimals, and floats in fixed notation. The
 * first float or texture name that cannot be written stops the whole write with *error set and
 * leaves *text untouched, because the output is built in a local string and moved out only at the
 * end.
 */
#include "tools/formats/MtlWriter.h"

#include "engine/MoxMaterial.h"

#include <cmath>
#include <cstdio>

namespace {

// 0.5 is written as "0.500000"; any magnitude below 0.0000005 rounds to "0.000000" or "-0.000000".
bool AppendFloat(std::string* line, float v, std::string* error) {
    if (!std::isfinite(v)) {
        *error = "float value is not finite";
        return false;
    }
    // Fixed notation: the reader knows no exponent.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", static_cast<double>(v));
    *line += buf;
    return true;
}

// {0xFF0000, 0x80} gives "Diffuse 0xFF0000, 0x000080": the first value follows a blank and each
// later one a comma and a blank.
void AppendColours(std::string* out, const char* keyword, const std::vector<uint32_t>& colours) {
    if (colours.empty()) return;
    *out += keyword;
    for (size_t i = 0; i < colours.size(); ++i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%s0x%06X", i == 0 ? " " : ", ", colours[i]);
        *out += buf;
    }
    *out += "\r\n";
}

// Writes the four words as unsigned decimals after the keyword, for example "TexFlags 1 0 0 2".
void AppendBytes(std::string* out, const char* keyword, const std::array<uint32_t, 4>& v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s %u %u %u %u\r\n", keyword, v[0], v[1], v[2], v[3]);
    *out += buf;
}

} // namespace

bool WriteMtlText(const std::vector<MtlMaterialText>& materials, std::string* text, std::string* error) {
    std::string out;
    for (const MtlMaterialText& m : materials) {
        out += "#Material " + std::to_string(m.id) + "\r\n";
        if (m.matClass) AppendBytes(&out, "MatClass", *m.matClass);
        AppendColours(&out, "Diffuse", m.diffuse);
        AppendColours(&out, "Ambient", m.ambient);
        AppendColours(&out, "Specular", m.specular);
        AppendColours(&out, "Reflect", m.reflect);
        AppendColours(&out, "Specular2", m.specular2);
        AppendColours(&out, "XDiffuse", m.xDiffuse);
        AppendColours(&out, "XSpecular", m.xSpecular);
        if (m.transparency) {
            out += "Transparency ";
            if (!AppendFloat(&out, *m.transparency, error)) return false;
            out += "\r\n";
        }
        if (m.textureName) {
            const std::string& name = *m.textureName;
            // The output has no escapes for quotes or line breaks, and a name must stay shorter
            // than kMoxTextureNameSize characters.
            if (name.find_first_of("\"\r\n") != std::string::npos || name.size() >= kMoxTextureNameSize) {
                *error = "texture name cannot be written: " + name;
                return false;
            }
            // An empty name is written as a pair of quotes so that it still appears; a name with
            // blanks, tabs or commas is quoted so it is read back as one value.
            bool quote = name.empty() || name.find_first_of(" \t,") != std::string::npos;
            out += "Tex1Name " + (quote ? "\"" + name + "\"" : name) + "\r\n";
        }
        if (m.texFlags) AppendBytes(&out, "TexFlags", *m.texFlags);
        // Handles TexOffset and TexScale the same way through pointers to their optionals, writing
        // for example "TexScale 1.000000, 2.000000".
        for (auto [keyword, pair] :
             {std::pair{"TexOffset", &m.texOffset}, std::pair{"TexScale", &m.texScale}}) {
            if (!*pair) continue;
            out += std::string(keyword) + " ";
            if (!AppendFloat(&out, (**pair)[0], error)) return false;
            out += ", ";
            if (!AppendFloat(&out, (**pair)[1], error)) return false;
            out += "\r\n";
        }
        if (m.texAngle) {
            out += "TexAngle ";
            if (!AppendFloat(&out, *m.texAngle, error)) return false;
            out += "\r\n";
        }
    }
    *text = std::move(out);
    return true;
}
