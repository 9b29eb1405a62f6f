/*
 * Parses the line-based text form of a MOX model into a MoxFileModel. ParseMoxText splits the text
 * into lines and each line into blank-separated words, skips empty lines and lines starting with
 * "#", and hands each remaining word list to ParseRecord. ParseRecord checks the value count for
 * the keyword and appends one vertex, triangle, part or material id to the matching vector.
 * Numbers go through ParseFloat or ParseUnsigned, which require the whole word to be consumed. The
 * first bad line stops parsing with its 1-based number in the error, and records from earlier
 * lines stay appended to *model.
 */
#include "tools/formats/MoxText.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

// Fails for a word that is empty or only partly numeric, for a value strtof reports as out of
// range, and for infinities or NaN, so "1.5x" and "inf" are both refused.
bool ParseFloat(const std::string& s, float* out) {
    char* end = nullptr;
    errno = 0;
    const float v = std::strtof(s.c_str(), &end);
    if (end == s.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

// Explicit signs are refused before strtoull sees them, because strtoull would accept "-1" and
// wrap it. Base 0 lets a word be decimal, 0x hexadecimal or leading-0 octal, so "0x10" gives 16
// and "010" gives 8, and the result must not exceed max.
bool ParseUnsigned(const std::string& s, uint32_t max, uint32_t* out) {
    if (s.empty() || s[0] == '-' || s[0] == '+') return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(s.c_str(), &end, 0);
    if (*end != '\0' || errno == ERANGE || v > max) return false;
    *out = uint32_t(v);
    return true;
}

// One record's fields after its keyword; the message names what is wrong.
bool ParseRecord(const std::vector<std::string>& w, MoxFileModel* model, std::string* message) {
    const std::string& kind = w[0];
    // count(n) succeeds only for exactly n values after the keyword, since w.size() includes the
    // keyword itself.
    auto count = [&](size_t n) {
        if (w.size() == n + 1) return true;
        *message = kind + " takes " + std::to_string(n) + " values";
        return false;
    };
    // Reads w[1]..w[n] into out, each limited to 0..65535; the first bad word is named in the
    // message.
    auto u16s = [&](uint16_t* out, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            uint32_t v = 0;
            if (!ParseUnsigned(w[i + 1], 0xFFFF, &v)) {
                *message = "not a number from 0 to 65535: " + w[i + 1];
                return false;
            }
            out[i] = uint16_t(v);
        }
        return true;
    };
    if (kind == "vertex") {
        if (!count(8)) return false;
        float f[8];
        for (size_t i = 0; i < 8; ++i)
            if (!ParseFloat(w[i + 1], &f[i])) {
                *message = "not a finite number: " + w[i + 1];
                return false;
            }
        model->vertices.push_back({f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]});
    } else if (kind == "triangle") {
        std::array<uint16_t, 3> t{};
        if (!count(3) || !u16s(t.data(), 3)) return false;
        model->triangles.push_back(t);
    } else if (kind == "part") {
        uint16_t p[5];
        if (!count(5) || !u16s(p, 5)) return false;
        model->parts.push_back({p[0], p[1], p[2], p[3], p[4]});
    } else if (kind == "material") {
        uint32_t id = 0;
        if (!count(1)) return false;
        // A material id may use the full 32-bit range.
        if (!ParseUnsigned(w[1], 0xFFFFFFFFu, &id)) {
            *message = "not a material id: " + w[1];
            return false;
        }
        model->materialIds.push_back(id);
    } else {
        *message = "unknown record: " + kind;
        return false;
    }
    return true;
}

} // namespace

bool ParseMoxText(const std::string& text, const std::string& name, MoxFileModel* model, std::string* error) {
    std::istringstream in(text);
    std::string line;
    // lineNo advances for every line, blank and comment lines included, so error numbers match the
    // source text.
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        // w[0] always holds at least one character, because operator>> never yields an empty word.
        if (w.empty() || w[0][0] == '#') continue;
        std::string message;
        if (!ParseRecord(w, model, &message)) {
            *error = name + ":" + std::to_string(lineNo) + ": " + message;
            return false;
        }
    }
    return true;
}

// "Cars\a.mox" and "Cars/a.mox" both give "Cars\Textures", because the separator is always written
// back as a backslash; "a.mox" has no separator and gives just "Textures".
std::string DefaultTextureFolder(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? "Textures" : path.substr(0, slash) + "\\Textures";
}
