#include "QUIMCommon/NVQ/CF_Tokenizer.h"

#include "QUIMCommon/NVQ/ObjectLog.h"
#include "QUIMCommon/NVQ/TokenEntry.h"
#include "QUIMCommon/NVQ/TokenTable.h"
#include "QUIMCommon/NVQ/TokenizerTestHooks.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <numeric>
#include <vector>

namespace NVQ {

namespace {

// One node of the symbol trie: the next characters, and the keyword whose text ends here (if any).
struct TrieNode {
    std::map<unsigned char, std::unique_ptr<TrieNode>> children;
    const CF_TokenInfo* record = nullptr;
};

// Keyword records, ordered by plain byte comparison (std::string compares as unsigned char).
std::map<std::string, CF_TokenInfo>& KeywordMap() {
    static std::map<std::string, CF_TokenInfo> map;
    return map;
}

TrieNode& SymbolTrie() {
    static TrieNode root;
    return root;
}

uint16_t& NextKeywordType() {
    static uint16_t next = TT_FIRST_KEYWORD;
    return next;
}

// The front end tokenises one project text per run.
std::atomic<bool> g_tokenized{false};

void EnterInTrie(const CF_TokenInfo& record) {
    TrieNode* node = &SymbolTrie();
    for (char ch : record.text) {
        auto& child = node->children[static_cast<unsigned char>(ch)];
        if (!child) child = std::make_unique<TrieNode>();
        node = child.get();
    }
    // The root stands for the empty text, which never makes a token.
    if (node != &SymbolTrie()) node->record = &record;
}

// Registers a text; a new record gets the next keyword type, or fixedType when useCounter is false.
uint16_t Register(const CF_TokenInfo& info, bool useCounter, uint16_t fixedType) {
    auto& map = KeywordMap();
    auto it = map.find(info.text);
    if (it != map.end()) {
        CF_TokenInfo& record = it->second;
        record.count += 1;
        // The stored colour becomes the mean of every colour registered for this text.
        float n = static_cast<float>(record.count);
        float inv = 1.0f / n;
        record.red = ((n - 1.0f) * record.red + info.red) * inv;
        record.green = ((n - 1.0f) * record.green + info.green) * inv;
        record.blue = ((n - 1.0f) * record.blue + info.blue) * inv;
        return record.type;
    }
    CF_TokenInfo record = info;
    if (useCounter) {
        record.type = NextKeywordType();
        NextKeywordType() = static_cast<uint16_t>(NextKeywordType() + 1);
    } else {
        record.type = fixedType;
    }
    record.count = 1;
    auto inserted = map.emplace(record.text, record).first;
    EnterInTrie(inserted->second);
    return inserted->second.type;
}

bool IsIdentifierChar(unsigned char c) {
    if (c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    // Windows-1252 umlauts and sharp s: ä ö ü Ä Ö Ü ß
    return c == 0xE4 || c == 0xF6 || c == 0xFC || c == 0xC4 || c == 0xD6 || c == 0xDC || c == 0xDF;
}

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// Scans the text into a working list of entries.
std::vector<TokenEntry> Scan(const std::string& text) {
    std::vector<TokenEntry> list;
    const size_t n = text.size();
    auto at = [&](size_t i) -> unsigned char { return i < n ? static_cast<unsigned char>(text[i]) : 0; };
    size_t i = 0;
    while (i < n) {
        unsigned char c = at(i);
        if (c == ' ' || c == '\t') {
            ++i;
        } else if (c == '"') {
            std::string value;
            ++i;
            bool broken = false;
            while (i < n) {
                unsigned char d = at(i);
                if (d == '"') {
                    ++i;
                    break;
                }
                if (d == '\r' || d == '\n') {
                    // A line break inside a constant breaks it; scanning goes on after that one character.
                    g_TokenLog << "Tokenizer: Fehler! Zeilenumbruch innerhalb einer Konstanten!\n"
                               << "\"" << value << "...\n";
                    ++i;
                    broken = true;
                    break;
                }
                if (d == '\\' && i + 1 < n) {
                    unsigned char e = at(i + 1);
                    switch (e) {
                    case 'n':
                        value += '\n';
                        break;
                    case 'r':
                        value += '\r';
                        break;
                    case 't':
                        value += '\t';
                        break;
                    default:
                        value += static_cast<char>(e);
                        break; // \" \\ and any other: the character itself
                    }
                    i += 2;
                    continue;
                }
                if (d == '\\') { // a backslash as the text's last character
                    ++i;
                    continue;
                }
                value += static_cast<char>(d);
                ++i;
            }
            list.emplace_back(value.c_str(), broken ? TT_OTHER : TT_STRING);
        } else if (c == '/' && at(i + 1) == '/') {
            size_t e = i;
            while (e < n && at(e) != '\r' && at(e) != '\n')
                ++e;
            list.emplace_back(text.substr(i, e - i).c_str(), TT_COMMENT);
            i = e;
        } else if (c == '/' && at(i + 1) == '*') {
            // The search for the closing mark starts at the opening "/", so "/*/" is a whole comment.
            size_t close = text.find("*/", i);
            if (close == std::string::npos) {
                list.emplace_back(text.substr(i).c_str(), TT_COMMENT);
                i = n;
            } else {
                list.emplace_back((text.substr(i, close - i) + "*/").c_str(), TT_COMMENT);
                i = close + 2;
            }
        } else if (c == '\r' || c == '\n') {
            i += (c == '\r' && i + 1 < n && at(i + 1) == '\n') ? 2 : 1;
            list.emplace_back("\n", TT_LINEBREAK);
        } else if (IsDigit(c)) {
            size_t e = i;
            bool point = false;
            while (e < n && (IsDigit(at(e)) || at(e) == '.')) {
                if (at(e) == '.') point = true;
                ++e;
            }
            list.emplace_back(text.substr(i, e - i).c_str(), point ? TT_FLOAT : TT_INTEGER);
            i = e;
        } else if (IsIdentifierChar(c)) {
            size_t e = i;
            while (e < n && IsIdentifierChar(at(e)))
                ++e;
            std::string word = text.substr(i, e - i);
            auto it = KeywordMap().find(word);
            if (it != KeywordMap().end())
                list.emplace_back(it->second.text.c_str(), it->second.type);
            else
                list.emplace_back(word.c_str(), TT_IDENTIFIER);
            i = e;
        } else {
            // Longest walk through the symbol trie, without falling back to a shorter symbol.
            const TrieNode* node = &SymbolTrie();
            size_t e = i;
            while (e < n) {
                auto it = node->children.find(at(e));
                if (it == node->children.end()) break;
                node = it->second.get();
                ++e;
            }
            if (e > i && node->record) {
                list.emplace_back(node->record->text.c_str(), node->record->type);
                i = e;
            } else {
                TokenEntry entry(TT_OTHER);
                entry.SetText(static_cast<char>(c));
                list.push_back(std::move(entry));
                ++i;
            }
        }
    }
    return list;
}

// Joins integer, ":", ":", identifier into one identifier (12::Start).
std::vector<TokenEntry> MarkCompoundIds(std::vector<TokenEntry>& list) {
    std::vector<TokenEntry> result;
    result.reserve(list.size());
    size_t i = 0;
    while (i < list.size()) {
        if (i + 3 < list.size() && list[i].GetType() == TT_INTEGER && list[i + 1].GetType() == TT_COLON &&
            list[i + 2].GetType() == TT_COLON && list[i + 3].GetType() == TT_IDENTIFIER) {
            std::string joined = std::string(list[i].GetText()) + list[i + 1].GetText() +
                                 list[i + 2].GetText() + list[i + 3].GetText();
            result.emplace_back(joined.c_str(), TT_IDENTIFIER);
            i += 4;
        } else {
            result.push_back(std::move(list[i]));
            ++i;
        }
    }
    return result;
}

constexpr size_t kMaxDistinctTokens = 65536; // the range of a 16-bit token id

} // namespace

CF_Tokenizer::CF_Tokenizer(bool markCompoundIds) : m_markCompoundIds(markCompoundIds) {
    RegisterDefaultSymbols();
}

CF_Tokenizer::~CF_Tokenizer() = default;

uint16_t CF_Tokenizer::AddKeyword(const CF_TokenInfo& info) {
    return Register(info, true, 0);
}

uint16_t CF_Tokenizer::AddSymbol(const uint16_t& type, const CF_TokenInfo& info) {
    return Register(info, false, type);
}

void CF_Tokenizer::RegisterDefaultSymbols() {
    static const char* const kSymbols[] = {"(", ")", "[", "]", "{", "}", ":", ".", "+", "-",
                                           ";", ",", "*", "/", "|", "#", "=", "<", ">", "!"};
    uint16_t type = TT_LPAREN;
    for (const char* symbol : kSymbols) {
        AddSymbol(type, CF_TokenInfo(symbol, 0, 0, 0));
        ++type;
    }
}

const CF_TokenInfo* CF_Tokenizer::FindKeyword(const std::string& text) {
    auto it = KeywordMap().find(text);
    return it == KeywordMap().end() ? nullptr : &it->second;
}

void CF_Tokenizer::Tokenize(const std::string& text, TokenSequence& out) {
    if (g_tokenized.exchange(true)) return;

    std::vector<TokenEntry> list = Scan(text);
    if (m_markCompoundIds) list = MarkCompoundIds(list);

    g_TokenLog << "Compress Tokensequence";
    // Distinct (text, type) pairs in entry order; id n is the n-th smallest.
    std::vector<uint32_t> order(list.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(),
              [&](uint32_t a, uint32_t b) { return TokenEntry::Compare(list[a], list[b]) < 0; });
    std::vector<uint32_t> ids(list.size());
    std::vector<uint32_t> distinct;
    for (size_t k = 0; k < order.size(); ++k) {
        if (k == 0 || TokenEntry::Compare(list[order[k - 1]], list[order[k]]) != 0)
            distinct.push_back(order[k]);
        ids[order[k]] = static_cast<uint32_t>(distinct.size() - 1);
    }
    if (distinct.size() > kMaxDistinctTokens) {
        std::fprintf(stderr,
                     "Tokenizer: %zu distinct tokens exceed the %zu that 16-bit token ids can name; "
                     "the text is not tokenised.\n",
                     distinct.size(), kMaxDistinctTokens);
        TokenTable::Clear();
        return;
    }
    std::vector<TokenEntry> table;
    table.reserve(distinct.size());
    for (uint32_t index : distinct)
        table.push_back(std::move(list[index]));
    TokenTable::Assign(std::move(table));

    out.reserve(out.size() + ids.size());
    for (uint32_t id : ids)
        out.push_back(static_cast<TokenId>(id));
}

TokenSequence CF_Tokenizer::TokenizeToSequence(const std::string& text) {
    TokenSequence sequence;
    Tokenize(text, sequence);
    return sequence;
}

void CF_Tokenizer::RemoveLineBreaks(TokenSequence& tokens) {
    std::erase_if(tokens, [](TokenId id) { return TokenTable::TypeOf(id) == TT_LINEBREAK; });
}

void CF_Tokenizer::RemoveComments(TokenSequence& tokens) {
    TokenSequence kept;
    kept.reserve(tokens.size());
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (TokenTable::TypeOf(tokens[i]) != TT_COMMENT) {
            kept.push_back(tokens[i]);
            continue;
        }
        // The comment's own line break goes with it; a token that follows on the same line stays.
        if (i + 1 < tokens.size() && TokenTable::TypeOf(tokens[i + 1]) == TT_LINEBREAK) ++i;
    }
    tokens.swap(kept);
}

void ResetTokenizerForTests() {
    TokenTable::Clear();
    g_tokenized.store(false);
}

} // namespace NVQ
