#pragma once
// Messages that quote a file's text or a file name cannot harm the terminal: every byte that is not
// printable ASCII (control characters, DEL, bytes >= 0x80) is written as "\xNN", so a crafted file cannot
// send escape sequences.
#include <cstdio>
#include <string>
#include <string_view>

// The text with every control character, DEL and byte >= 0x80 as "\xNN" (two upper-case hex digits).
std::string PrintableText(std::string_view text);

// Formats one message as printf does and writes it to stream as PrintableText; a line break that ends the
// format is kept as it is. The stream is flushed.
void WriteMessage(FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));

// One line for the player on standard error: "dravosprint: " and the text as PrintableText.
void WriteUserLine(const std::string& text);
