#include "QUIMCommon/NVQ/ProjectTextCheck.h"

#include "QUIMCommon/NVQ/TokenTable.h"

#include <cstring>
#include <vector>

namespace NVQ {

namespace {

// Line breaks inside a comment: "\r\n", "\r" and "\n" each count once.
uint32_t LineBreaksIn(const char* text) {
    uint32_t count = 0;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n' || (*p == '\r' && p[1] != '\n')) ++count;
    }
    return count;
}

// A string constant cut by a line break comes as an "other" token holding its text; a lone other
// character is one byte that starts no other token.
bool IsBrokenString(const char* text) {
    const size_t n = std::strlen(text);
    if (n != 1) return true;
    const unsigned char c = static_cast<unsigned char>(text[0]);
    return c == '_' || c == '"' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

ProjectTextFault FindProjectTextFault(const TokenSequence& tokens) {
    uint32_t line = 1;
    uint32_t last = 1;          // the line of the last token that is not a line break
    std::vector<uint32_t> open; // the line of every "{" not yet closed
    for (const TokenId id : tokens) {
        const uint16_t type = TokenTable::TypeOf(id);
        switch (type) {
        case TT_LINEBREAK:
            ++line;
            break;
        case TT_COMMENT:
            line += LineBreaksIn(TokenTable::TextOf(id));
            break;
        case TT_OTHER:
            if (IsBrokenString(TokenTable::TextOf(id)))
                return {line, "a string constant is not closed before the end of its line"};
            break;
        case TT_LBRACE:
            open.push_back(line);
            break;
        case TT_RBRACE:
            if (open.empty()) return {line, "\"}\" closes no block"};
            open.pop_back();
            break;
        default:
            break;
        }
        if (type != TT_LINEBREAK) last = line;
    }
    if (!open.empty()) {
        return {open.back(),
                "the block opened here is not closed: the text ends at line " + std::to_string(last) +
                    (open.size() > 1 ? " inside " + std::to_string(open.size()) + " blocks" : "")};
    }
    return {};
}

std::string TextLine(const std::string& text, uint32_t line) {
    size_t begin = 0;
    for (uint32_t n = 1; n < line; ++n) {
        const size_t end = text.find_first_of("\r\n", begin);
        if (end == std::string::npos) return std::string();
        begin = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    if (line == 0 || begin > text.size()) return std::string();
    const size_t end = text.find_first_of("\r\n", begin);
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

} // namespace NVQ
