#pragma once
// MTL material texts: a line-and-token reader over one global text buffer, and the keyword pass that fills
// an object's materials from it.
//
// One text at a time: ReadMaterialText holds the text lock from loading the text to the end of its pass.
// Callers of the reader functions below take it themselves with LockMaterialText.
#include "engine/MoxMaterial.h"

#include <cstdint>
#include <mutex>

constexpr uint32_t kMtlTextBufferSize = 190000;
constexpr uint32_t kMtlLineSize = 256;  // a line holds at most 255 characters; the rest is skipped
constexpr uint32_t kMtlTokenSize = 128; // a token holds at most 127 characters; the rest is skipped

[[nodiscard]] std::unique_lock<std::mutex> LockMaterialText();

// Reads a text (at most 189999 bytes) through the engine file layer into the text buffer; false when the
// buffer cannot be allocated or the file is missing or empty.
bool LoadTextFile(const char* path);
// Moves to the next line that is neither empty nor a comment (";"); false at the end of the text. Lines
// end at a carriage return, and a line feed right behind it is skipped; text after the last carriage
// return is not read.
bool NextLine();
// The next token of the current line into the token buffer; false when it is empty.
bool NextToken();
// The token buffer's text.
const char* CurrentToken();
// The integer value of the token: digits, a lower-case 'x' switching to hexadecimal, no sign.
uint32_t TokenToInt();
// The float value of the token: an optional leading '-', digits and one '.', no exponent.
float TokenToFloat();
void FreeTextBuffer();

// Loads the MTL text at path and applies it to the materials: "#" lines select a material by id, keyword
// lines set its fields, colour lists give the value of the colour variant (0..14). False when the text is
// missing (the materials stay as they are). check, when given, tells what of the text was of use.
struct MtlTextCheck {
    int32_t described = 0;    // the materials the text has a "#" line for (a cut text has fewer)
    bool lastLineCut = false; // text after the last carriage return, which is not read
};
bool ReadMaterialText(const char* path, MoxMaterial* materials, int32_t count, int32_t colourVariant,
                      MtlTextCheck* check = nullptr);
