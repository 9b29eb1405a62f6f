/*
 * Escapes every byte outside printable ASCII as "\xNN" and uses that for standard-error output.
 * WriteMessage formats a printf message, escapes all of it except one trailing line break, and
 * flushes. WriteUserLine adds a fixed prefix.
 */
#include "platform/PrintableText.h"

#include <cstdarg>
#include <vector>

std::string PrintableText(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            out += c;
        } else {
            out += "\\x";
            // For example, ESC (0x1B) becomes "\x1B": 1 from the high nibble and B from the low
            // one.
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

void WriteMessage(FILE* stream, const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // A measuring pass on a copy, because vsnprintf consumes the va_list it is given.
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A negative length, from a formatting error, leaves the message empty.
    std::vector<char> text(length > 0 ? size_t(length) + 1 : 1, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    std::string_view message(text.data(), length > 0 ? size_t(length) : 0);
    const bool lineEnd = !message.empty() && message.back() == '\n';
    // Only the final line break is written raw; any earlier ones come out as "\x0A".
    if (lineEnd) message.remove_suffix(1);
    std::fputs(PrintableText(message).c_str(), stream);
    if (lineEnd) std::fputc('\n', stream);
    std::fflush(stream);
}

void WriteUserLine(const std::string& text) {
    std::fprintf(stderr, "dravosprint: %s\n", PrintableText(text).c_str());
    std::fflush(stderr);
}
