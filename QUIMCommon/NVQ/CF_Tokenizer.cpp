#include "QUIMCommon/NVQ/CF_Tokenizer.h"

#include "QUIMCommon/NVQ/ObjectLog.h"
#include "QUIMCommon/NVQ/TokenEntry.h"
#include "QUIMCommon/NVQ/TokenTable.h"
#include "QUIMCommon/NVQ/TokenizerTestHooks.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <numeric>
#include <string_view>
#include <unordered_map>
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

// Keyword records by text, for the scan: views of the keyword map's own keys, which never move.
std::unordered_map<std::string_view, const CF_TokenInfo*>& KeywordIndex() {
    static std::unordered_map<std::string_view, const CF_TokenInfo*> index;
    return index;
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
    KeywordIndex().emplace(inserted->first, &inserted->second);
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

// One scanned token: its text (in the source text, in a keyword record, or in the scan's own store) and type.
struct RawToken {
    std::string_view text;
    uint16_t type;
};

// Hashes a token's text and type together: eight bytes at a time, multiplied through.
uint64_t HashToken(std::string_view text, uint16_t type) {
    constexpr uint64_t kMultiplier = 0xFF51AFD7ED558CCDull;
    uint64_t h = (uint64_t(text.size()) << 16 | type) * 0x9E3779B97F4A7C15ull;
    const char* p = text.data();
    size_t left = text.size();
    for (; left >= 8; left -= 8, p += 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        h = (h ^ word) * kMultiplier;
        h ^= h >> 32;
    }
    if (left) {
        uint64_t word = 0;
        std::memcpy(&word, p, left);
        h = (h ^ word) * kMultiplier;
        h ^= h >> 32;
    }
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 29);
}

// The numbers of the distinct (text, type) pairs: open addressing over a power-of-two table, at most half
// full. A slot holds the pair's number + 1 (0: free) in its low half and the top of the pair's hash in its
// high half, so a probe rejects other pairs without reading them.
class TokenNumbers {
public:
    // The number of the pair (the next free one, `count`, when it is new; `added` tells).
    uint32_t Find(const RawToken& token, const std::vector<RawToken>& distinct, bool& added) {
        if ((count_ + 1) * 2 > slots_.size()) Grow(distinct);
        const uint64_t h = HashToken(token.text, token.type);
        const uint64_t tag = h & 0xFFFFFFFF00000000ull;
        for (size_t i = size_t(h) & mask_;; i = (i + 1) & mask_) {
            const uint64_t slot = slots_[i];
            if (slot == 0) {
                slots_[i] = tag | (count_ + 1);
                added = true;
                return uint32_t(count_++);
            }
            if ((slot & 0xFFFFFFFF00000000ull) != tag) continue;
            const uint32_t number = uint32_t(slot) - 1;
            const RawToken& seen = distinct[number];
            if (seen.type == token.type && seen.text == token.text) {
                added = false;
                return number;
            }
        }
    }

private:
    void Grow(const std::vector<RawToken>& distinct) {
        std::vector<uint64_t> slots(std::max<size_t>(slots_.size() * 2, 4096), 0);
        const size_t mask = slots.size() - 1;
        for (size_t n = 0; n < count_; ++n) {
            const uint64_t h = HashToken(distinct[n].text, distinct[n].type);
            size_t i = size_t(h) & mask;
            while (slots[i])
                i = (i + 1) & mask;
            slots[i] = (h & 0xFFFFFFFF00000000ull) | (n + 1);
        }
        slots_.swap(slots);
        mask_ = mask;
    }

    std::vector<uint64_t> slots_;
    size_t count_ = 0;
    size_t mask_ = 0;
};

// Receives the scanned tokens in order, joins integer, ":", ":", identifier into one identifier (12::Start)
// when asked, and numbers each distinct (text, type) pair in order of first appearance. Texts that are not
// a piece of the source text (strings with escapes, joined compound ids) are kept in the store; a deque
// keeps every stored text where it is while more are added.
struct ScanResult {
    explicit ScanResult(bool markCompoundIds) : markCompoundIds(markCompoundIds) {}

    // A token's text ends at its first NUL, as a token entry stores it.
    void Add(std::string_view text, uint16_t type) {
        const size_t nul = text.find('\0');
        if (nul != std::string_view::npos) text = text.substr(0, nul);
        if (!markCompoundIds) return Number({text, type});
        pending[pendingCount++] = {text, type};
        if (pendingCount == 4) TakePending();
    }
    void AddStored(std::string text, uint16_t type) { Add(store.emplace_back(std::move(text)), type); }
    // Numbers what is still held back for the compound-id pattern.
    void Finish() {
        for (size_t k = 0; k < pendingCount; ++k)
            Number(pending[k]);
        pendingCount = 0;
    }

    bool markCompoundIds;
    std::deque<std::string> store;
    TokenNumbers numbers;
    std::vector<RawToken> distinct;  // by number
    std::vector<uint32_t> firstSeen; // the number of each token, in order

private:
    void Number(const RawToken& token) {
        bool added = false;
        const uint32_t number = numbers.Find(token, distinct, added);
        if (added) distinct.push_back(token);
        firstSeen.push_back(number);
    }
    // Four tokens are held: joined when they make the pattern, else the first goes on.
    void TakePending() {
        const RawToken* p = pending;
        if (p[0].type == TT_INTEGER && p[1].type == TT_COLON && p[2].type == TT_COLON &&
            p[3].type == TT_IDENTIFIER) {
            const size_t size = p[0].text.size() + p[1].text.size() + p[2].text.size() + p[3].text.size();
            // Integers and identifiers are pieces of the source: written without blanks, the compound id
            // is one piece too and needs no stored copy.
            const char* first = p[0].text.data();
            const char* const last = p[3].text.data() + p[3].text.size();
            std::string joined;
            joined.reserve(size);
            for (int k = 0; k < 4; ++k)
                joined += p[k].text;
            if (last - first == std::ptrdiff_t(size) && std::string_view(first, size) == joined)
                Number({std::string_view(first, size), TT_IDENTIFIER});
            else
                Number({store.emplace_back(std::move(joined)), TT_IDENTIFIER});
            pendingCount = 0;
            return;
        }
        Number(p[0]);
        std::copy(pending + 1, pending + 4, pending);
        pendingCount = 3;
    }

    RawToken pending[4];
    size_t pendingCount = 0;
};

// The body of a string constant starting behind its opening quote at i; i ends behind what was read.
void ScanString(std::string_view text, size_t& i, ScanResult& out) {
    const size_t n = text.size();
    const size_t begin = i;
    // Most constants hold no escape and no line break: their text is a piece of the source.
    while (i < n && text[i] != '"' && text[i] != '\\' && text[i] != '\r' && text[i] != '\n')
        ++i;
    if (i == n || text[i] == '"') {
        out.Add(text.substr(begin, i - begin), TT_STRING);
        if (i < n) ++i;
        return;
    }
    std::string value(text.substr(begin, i - begin));
    bool broken = false;
    while (i < n) {
        const char d = text[i];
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
            const char e = text[i + 1];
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
                value += e;
                break; // \" \\ and any other: the character itself
            }
            i += 2;
            continue;
        }
        if (d != '\\') value += d; // a backslash as the text's last character is dropped
        ++i;
    }
    out.AddStored(std::move(value), broken ? TT_OTHER : TT_STRING);
}

// Scans the text into tokens.
void Scan(std::string_view text, ScanResult& result) {
    result.firstSeen.reserve(text.size() / 4 + 16);
    const size_t n = text.size();
    auto at = [&](size_t i) -> unsigned char { return i < n ? static_cast<unsigned char>(text[i]) : 0; };
    const auto& keywords = KeywordIndex();
    size_t i = 0;
    while (i < n) {
        unsigned char c = at(i);
        if (c == ' ' || c == '\t') {
            ++i;
        } else if (c == '"') {
            ++i;
            ScanString(text, i, result);
        } else if (c == '/' && at(i + 1) == '/') {
            size_t e = i;
            while (e < n && at(e) != '\r' && at(e) != '\n')
                ++e;
            result.Add(text.substr(i, e - i), TT_COMMENT);
            i = e;
        } else if (c == '/' && at(i + 1) == '*') {
            // The search for the closing mark starts at the opening "/", so "/*/" is a whole comment.
            const size_t close = text.find("*/", i);
            const size_t e = close == std::string_view::npos ? n : close + 2;
            result.Add(text.substr(i, e - i), TT_COMMENT);
            i = e;
        } else if (c == '\r' || c == '\n') {
            i += (c == '\r' && at(i + 1) == '\n') ? 2 : 1;
            result.Add("\n", TT_LINEBREAK);
        } else if (IsDigit(c)) {
            size_t e = i;
            bool point = false;
            while (e < n && (IsDigit(at(e)) || at(e) == '.')) {
                if (at(e) == '.') point = true;
                ++e;
            }
            result.Add(text.substr(i, e - i), point ? TT_FLOAT : TT_INTEGER);
            i = e;
        } else if (IsIdentifierChar(c)) {
            size_t e = i;
            while (e < n && IsIdentifierChar(at(e)))
                ++e;
            const std::string_view word = text.substr(i, e - i);
            const auto it = keywords.find(word);
            if (it != keywords.end())
                result.Add(it->second->text, it->second->type);
            else
                result.Add(word, TT_IDENTIFIER);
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
                result.Add(node->record->text, node->record->type);
                i = e;
            } else {
                result.Add(text.substr(i, 1), TT_OTHER);
                ++i;
            }
        }
    }
    result.Finish();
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

    ScanResult scan(m_markCompoundIds);
    Scan(text, scan);
    const std::vector<RawToken>& distinct = scan.distinct;
    const std::vector<uint32_t>& firstSeen = scan.firstSeen;

    g_TokenLog << "Compress Tokensequence";
    if (distinct.size() > kMaxDistinctTokens) {
        std::fprintf(stderr,
                     "Tokenizer: %zu distinct tokens exceed the %zu that 16-bit token ids can name; "
                     "the text is not tokenised.\n",
                     distinct.size(), kMaxDistinctTokens);
        TokenTable::Clear();
        return;
    }
    // Id n is the n-th smallest pair: texts byte by byte as unsigned values (a prefix first), then the type.
    std::vector<uint32_t> order(distinct.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const int byText = distinct[a].text.compare(distinct[b].text);
        return byText != 0 ? byText < 0 : distinct[a].type < distinct[b].type;
    });
    std::vector<TokenId> idOf(distinct.size());
    std::vector<TokenEntry> table;
    table.reserve(distinct.size());
    for (size_t rank = 0; rank < order.size(); ++rank) {
        const RawToken& token = distinct[order[rank]];
        idOf[order[rank]] = static_cast<TokenId>(rank);
        table.emplace_back(std::string(token.text).c_str(), token.type);
    }
    TokenTable::Assign(std::move(table));

    const size_t base = out.size();
    out.resize(base + firstSeen.size());
    for (size_t k = 0; k < firstSeen.size(); ++k)
        out[base + k] = idOf[firstSeen[k]];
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
