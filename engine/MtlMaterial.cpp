/*
 * Parses MTL material texts with a cursor kept in file-level globals. LoadTextFile fills one
 * shared text buffer, NextLine copies the next useful line into a line buffer, and NextToken cuts
 * that line into tokens, which TokenToInt and TokenToFloat then read. ReadMaterialText drives this
 * under the text lock: '#' lines choose a material, and keyword lines write its fields through
 * ApplyKeyword. Because all state is global, one pass must end before another starts.
 */
#include "engine/MtlMaterial.h"

#include "engine/GameFile.h"
#include "engine/GamePath.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// Guards every global below. It is not recursive, so a holder must not call FreeTextBuffer or
// ReadMaterialText.
std::mutex g_textLock;
// Allocated on the first load and kept for later texts until FreeTextBuffer.
std::unique_ptr<char[]> g_text;
uint32_t g_textPos = 0;
char g_line[kMtlLineSize];
uint32_t g_linePos = 0;
char g_token[kMtlTokenSize];

// The final check needs both strings at their terminators, so a mere prefix does not match.
bool EqualsNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

enum class Keyword {
    MatClass,
    Diffuse,
    Ambient,
    Specular,
    Reflect,
    Specular2,
    XDiffuse,
    XSpecular,
    Transparency,
    Tex1Name,
    TexFlags,
    TexOffset,
    TexScale,
    TexAngle,
    None
};

struct KeywordName {
    const char* text;
    Keyword keyword;
};
constexpr KeywordName kKeywords[] = {
    {"MatClass", Keyword::MatClass},         {"Diffuse", Keyword::Diffuse},
    {"Ambient", Keyword::Ambient},           {"Specular", Keyword::Specular},
    {"Reflect", Keyword::Reflect},           {"Specular2", Keyword::Specular2},
    {"XDiffuse", Keyword::XDiffuse},         {"XSpecular", Keyword::XSpecular},
    {"Transparency", Keyword::Transparency}, {"Tex1Name", Keyword::Tex1Name},
    {"TexFlags", Keyword::TexFlags},         {"TexOffset", Keyword::TexOffset},
    {"TexScale", Keyword::TexScale},         {"TexAngle", Keyword::TexAngle},
};

Keyword FindKeyword(const char* token) {
    for (const KeywordName& k : kKeywords)
        if (EqualsNoCase(token, k.text)) return k.keyword;
    return Keyword::None;
}

uint32_t NextInt() {
    // A missing token counts as 0, so a short list still yields values.
    return NextToken() ? TokenToInt() : 0;
}
float NextFloat() {
    return NextToken() ? TokenToFloat() : 0.0f;
}

void ReadBytes(uint8_t* out) {
    // Reads four tokens, with missing ones counted as 0, and keeps the low byte of each: a token
    // 0x1FF stores 0xFF.
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(NextInt() & 0xFF);
}

// Up to variant + 1 values; keeps the last one read. A list without values leaves the colour alone.
void ReadColour(uint32_t* colour, int32_t variant) {
    // With variant 2 and the list 1,2,3,4 the colour becomes 3. With the list 1 alone it becomes
    // 1, because reading stops at the first missing token.
    for (int32_t i = 0; i <= variant; ++i) {
        if (!NextToken()) return;
        *colour = TokenToInt();
    }
}

void ReadTextureName(MoxMaterial* m) {
    // Cleared first, so a missing or refused name leaves the material with no texture name.
    std::memset(m->textureName, 0, sizeof m->textureName);
    if (!NextToken()) return;
    // The name becomes part of a path: a name with a folder in it is not a texture of this folder.
    if (!IsPlainFileName(g_token)) return;
    size_t len = std::strlen(g_token);
    // Cut to 31 characters so the zeroed last byte stays as the terminator.
    if (len > sizeof m->textureName - 1) len = sizeof m->textureName - 1;
    std::memcpy(m->textureName, g_token, len);
}

void ApplyKeyword(Keyword keyword, MoxMaterial* m, int32_t variant) {
    switch (keyword) {
    // The four values land in file order, so the second is the texture mode that the texture
    // binding and tyre checks test.
    case Keyword::MatClass: {
        uint8_t b[4];
        ReadBytes(b);
        m->classByte1 = b[0];
        m->textureMode = b[1];
        m->blendMode = b[2];
        m->classByte4 = b[3];
        break;
    }
    case Keyword::Diffuse:
        ReadColour(&m->diffuse, variant);
        break;
    case Keyword::Ambient:
        ReadColour(&m->ambient, variant);
        break;
    case Keyword::Specular:
        ReadColour(&m->specular, variant);
        break;
    case Keyword::Reflect:
        ReadColour(&m->reflect, variant);
        break;
    case Keyword::Specular2:
        ReadColour(&m->specular2, variant);
        break;
    case Keyword::XDiffuse:
        ReadColour(&m->xDiffuse, variant);
        break;
    case Keyword::XSpecular:
        ReadColour(&m->xSpecular, variant);
        break;
    case Keyword::Transparency:
        m->transparency = NextFloat();
        break;
    case Keyword::Tex1Name:
        ReadTextureName(m);
        break;
    case Keyword::TexFlags:
        ReadBytes(m->texFlags);
        break;
    case Keyword::TexOffset:
        m->texOffsetU = NextFloat();
        m->texOffsetV = NextFloat();
        break;
    case Keyword::TexScale:
        m->texScaleU = NextFloat();
        m->texScaleV = NextFloat();
        break;
    case Keyword::TexAngle:
        m->texAngle = NextFloat();
        break;
    case Keyword::None:
        break;
    }
}

} // namespace

std::unique_lock<std::mutex> LockMaterialText() {
    return std::unique_lock<std::mutex>(g_textLock);
}

bool LoadTextFile(const char* path) {
    if (!g_text) {
        // With nothrow new, a failed allocation becomes a false return rather than an exception.
        g_text.reset(new (std::nothrow) char[kMtlTextBufferSize]);
        if (!g_text) return false;
    }
    g_textPos = 0;
    // Emptied before the open, so a failed load leaves no old text for NextLine to walk.
    g_text[0] = '\0';
    GameFile* file = OpenGameFile(path);
    if (!file) return false;
    // One byte less than the buffer is read, so the terminator written next always fits.
    uint32_t got = StreamRead(g_text.get(), kMtlTextBufferSize - 1, file);
    StreamClose(file);
    g_text[got] = '\0';
    return got > 0;
}

bool NextLine() {
    if (!g_text) return false;
    for (;;) {
        uint32_t len = 0;
        uint32_t pos = g_textPos;
        // Find the carriage return; a text that ends before it has no further line.
        while (g_text[pos] != '\0' && g_text[pos] != '\r') {
            // Characters past the line buffer are dropped, but pos keeps going, so the cursor
            // still lands after the carriage return.
            if (len < kMtlLineSize - 1) g_line[len++] = g_text[pos];
            ++pos;
        }
        if (g_text[pos] == '\0') {
            g_textPos = pos;
            return false;
        }
        ++pos; // the carriage return
        // Only a line feed right after the carriage return is skipped. A line feed anywhere else
        // stays in the line as an ordinary character.
        if (g_text[pos] == '\n') ++pos;
        g_textPos = pos;
        g_line[len] = '\0';
        g_linePos = 0;
        // A line is skipped as a comment only when ';' is its very first character; leading blanks
        // make it a normal line.
        if (len > 0 && g_line[0] != ';') return true;
    }
}

bool NextToken() {
    uint32_t len = 0;
    bool quoted = false;
    while (g_line[g_linePos] != '\0') {
        char c = g_line[g_linePos++];
        // A quote toggles quoting and is never copied. Inside quotes, commas and blanks belong to
        // the token, so "a b",c yields a b and then c.
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted) {
            // The comma is consumed, so 1,2 yields 1 and then 2. A comma met before any character
            // gives an empty token and false.
            if (c == ',') break;
            if (c == ' ' || c == '\t') {
                if (len == 0) continue;
                break;
            }
        }
        // Characters beyond the token buffer are dropped while the scan goes on to the separator.
        if (len < kMtlTokenSize - 1) g_token[len++] = c;
    }
    g_token[len] = '\0';
    return len > 0;
}

const char* CurrentToken() {
    return g_token;
}

uint32_t TokenToInt() {
    uint32_t value = 0;
    bool hex = false;
    for (const char* p = g_token; *p; ++p) {
        char c = *p;
        // Any 'x' switches to base 16 and keeps the digits before it: "0x1F" runs 0, then 1, then
        // 31. Other characters, a minus included, are ignored, and the value wraps modulo 2^32.
        if (c == 'x') {
            hex = true;
        } else if (c >= '0' && c <= '9') {
            value = value * (hex ? 16u : 10u) + static_cast<uint32_t>(c - '0');
        } else if (hex && c >= 'a' && c <= 'f') {
            value = value * 16u + static_cast<uint32_t>(c - 'a' + 10);
        } else if (hex && c >= 'A' && c <= 'F') {
            value = value * 16u + static_cast<uint32_t>(c - 'A' + 10);
        }
    }
    return value;
}

float TokenToFloat() {
    const char* p = g_token;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    double value = 0.0;
    double scale = 1.0;
    bool fraction = false;
    // "-1.25" runs 1, then 1.2, then 1.25, and is negated at the end. A second '.' changes
    // nothing, and other characters are skipped.
    for (; *p; ++p) {
        char c = *p;
        if (c == '.') {
            fraction = true;
        } else if (c >= '0' && c <= '9') {
            if (fraction) {
                scale *= 10.0;
                value += (c - '0') / scale;
            } else {
                value = value * 10.0 + (c - '0');
            }
        }
    }
    return static_cast<float>(negative ? -value : value);
}

void FreeTextBuffer() {
    // Takes the text lock itself, so it must not be called while LockMaterialText is held.
    auto lock = LockMaterialText();
    g_text.reset();
    g_textPos = 0;
}

bool ReadMaterialText(const char* path, MoxMaterial* materials, int32_t count, int32_t colourVariant,
                      MtlTextCheck* check) {
    // Reset before anything can fail, so a false return reports nothing described and no cut line.
    if (check) *check = MtlTextCheck{};
    auto lock = LockMaterialText();
    if (!LoadTextFile(path)) return false;
    // A negative variant reads the first value of each colour list.
    if (colourVariant < 0) colourVariant = 0;
    MoxMaterial* current = nullptr;
    // One flag per material, set when a '#' line reaches it; a material named twice still counts
    // once.
    std::vector<bool> found(size_t(std::max(count, 0)), false);
    while (NextLine()) {
        if (!NextToken()) continue;
        if (g_token[0] == '#') {
            NextToken();
            // The id is the token after the '#' token, so "# 12" picks 12. When no token follows,
            // the buffer is empty and id 0 is looked up.
            uint32_t id = TokenToInt();
            // An unknown id clears the choice, so keyword lines up to the next '#' line are
            // dropped instead of going into the previous material.
            current = nullptr;
            for (int32_t i = 0; i < count && materials; ++i) {
                // When ids repeat, the first material with the id wins.
                if (materials[i].materialId == id) {
                    current = &materials[i];
                    found[size_t(i)] = true;
                    break;
                }
            }
            continue;
        }
        // Keyword lines before the first '#' line, and unknown keywords, change nothing.
        if (current) ApplyKeyword(FindKeyword(g_token), current, colourVariant);
    }
    if (check) {
        check->described = int32_t(std::count(found.begin(), found.end(), true));
        // Anything but blanks after the last carriage return (and its line feed) is never read.
        const char* text = g_text.get();
        const char* lastEnd = std::strrchr(text, '\r');
        // With no carriage return at all, rest is the whole text, none of which NextLine read.
        const char* rest = lastEnd ? lastEnd + 1 : text;
        if (*rest == '\n') ++rest;
        // For example, a text ending in a carriage return, a line feed and then Diffuse 5 counts
        // as cut; trailing spaces, tabs and line feeds do not.
        check->lastLineCut = rest[std::strspn(rest, " \t\n")] != '\0';
    }
    return true;
}
