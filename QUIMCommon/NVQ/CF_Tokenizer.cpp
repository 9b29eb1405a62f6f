#include "QUIMCommon/NVQ/CF_Tokenizer.h"

#include "QUIMCommon/NVQ/ObjectLog.h"
#include "QUIMCommon/NVQ/TokenEntry.h"
#include "QUIMCommon/NVQ/TokenTable.h"
#include "QUIMCommon/NVQ/TokenizerTestHooks.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

namespace NVQ {

namespace {

// One node of the symbol trie: the next characters, and the keyword whose text ends here (if any).
struct TrieNode {
    std::map<unsigned char, std::unique_ptr<TrieNode>> children;
    const CF_TokenInfo* record = nullptr;
};

// The trie's root stands for the empty text; its children are found by their character directly, since
// every symbol of the scan starts there.
struct TrieRoot {
    std::array<std::unique_ptr<TrieNode>, 256> children;
};

// Keyword records, ordered by plain byte comparison (std::string compares as unsigned char).
std::map<std::string, CF_TokenInfo>& KeywordMap() {
    static std::map<std::string, CF_TokenInfo> map;
    return map;
}

// The `left` (1 to 7) bytes at p as one number, first byte lowest, read in at most two loads: bytes copied
// one by one into a stack word and read back whole would stall that read on the stores.
uint64_t TailWord(const char* p, size_t left) {
    if (left >= 4) {
        // Two overlapping four-byte reads; where they overlap they hold the same bytes.
        uint32_t low, high;
        std::memcpy(&low, p, 4);
        std::memcpy(&high, p + left - 4, 4);
        return low | uint64_t(high) << (8 * (left - 4));
    }
    const auto byte = [p](size_t k) { return uint64_t(static_cast<unsigned char>(p[k])) << (8 * k); };
    return byte(0) | byte(left / 2) | byte(left - 1);
}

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
        h = (h ^ TailWord(p, left)) * kMultiplier;
        h ^= h >> 32;
    }
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 29);
}

// Keyword records by text, for the scan: open addressing over views of the keyword map's own keys, which
// never move. At most half full.
class KeywordTable {
public:
    void Insert(std::string_view text, const CF_TokenInfo* record) {
        if (text.empty()) return;
        lengthsByFirst_[static_cast<unsigned char>(text[0])] |= LengthBit(text.size());
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        Place(text, record, slots_);
        ++count_;
    }
    const CF_TokenInfo* Find(std::string_view text) const {
        // Most words share no first character and length with a keyword: they are passed without a hash.
        if (text.empty() || !(lengthsByFirst_[static_cast<unsigned char>(text[0])] & LengthBit(text.size())))
            return nullptr;
        const uint64_t h = HashToken(text, 0);
        for (size_t i = size_t(h) & mask_;; i = (i + 1) & mask_) {
            const Slot& slot = slots_[i];
            if (!slot.record) return nullptr;
            if (slot.hash == h && slot.text == text) return slot.record;
        }
    }

private:
    // One bit per text length; lengths of 63 and more share the last.
    static uint64_t LengthBit(size_t length) { return uint64_t(1) << std::min<size_t>(length, 63); }

    struct Slot {
        std::string_view text;
        uint64_t hash = 0;
        const CF_TokenInfo* record = nullptr;
    };
    void Place(std::string_view text, const CF_TokenInfo* record, std::vector<Slot>& slots) const {
        const uint64_t h = HashToken(text, 0);
        const size_t mask = slots.size() - 1;
        size_t i = size_t(h) & mask;
        while (slots[i].record)
            i = (i + 1) & mask;
        slots[i] = {text, h, record};
    }
    void Grow() {
        std::vector<Slot> slots(std::max<size_t>(slots_.size() * 2, 256));
        for (const Slot& slot : slots_)
            if (slot.record) Place(slot.text, slot.record, slots);
        slots_.swap(slots);
        mask_ = slots_.size() - 1;
    }

    std::vector<Slot> slots_;
    size_t count_ = 0;
    size_t mask_ = 0;
    std::array<uint64_t, 256> lengthsByFirst_{};
};

KeywordTable& KeywordIndex() {
    static KeywordTable index;
    return index;
}

TrieRoot& SymbolTrie() {
    static TrieRoot root;
    return root;
}

uint16_t& NextKeywordType() {
    static uint16_t next = TT_FIRST_KEYWORD;
    return next;
}

// The front end tokenises one project text per run.
std::atomic<bool> g_tokenized{false};

void EnterInTrie(const CF_TokenInfo& record) {
    // The empty text never makes a token.
    if (record.text.empty()) return;
    auto& first = SymbolTrie().children[static_cast<unsigned char>(record.text[0])];
    if (!first) first = std::make_unique<TrieNode>();
    TrieNode* node = first.get();
    for (size_t k = 1; k < record.text.size(); ++k) {
        auto& child = node->children[static_cast<unsigned char>(record.text[k])];
        if (!child) child = std::make_unique<TrieNode>();
        node = child.get();
    }
    node->record = &record;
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
    KeywordIndex().Insert(inserted->first, &inserted->second);
    EnterInTrie(inserted->second);
    return inserted->second.type;
}

constexpr bool IsIdentifierChar(unsigned char c) {
    if (c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    // Windows-1252 umlauts and sharp s: ä ö ü Ä Ö Ü ß
    return c == 0xE4 || c == 0xF6 || c == 0xFC || c == 0xC4 || c == 0xD6 || c == 0xDC || c == 0xDF;
}

constexpr bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// One scanned token: its text (in the source text, in a keyword record, or in the scan's own store) and type.
struct RawToken {
    std::string_view text;
    uint16_t type;
};

// The numbers of the distinct (text, type) pairs: open addressing over a power-of-two table, at most half
// full. A slot of 32 bits holds the pair's number + 1 (0: free) in its low 20 bits and the top 12 bits of the
// pair's hash above them, so a probe rejects most other pairs without reading them. Numbers stop at
// kMaxNumbers, beyond what the caller accepts.
class TokenNumbers {
public:
    static constexpr uint32_t kMaxNumbers = (1u << 20) - 2;

    // A table for about `expected` pairs, so that it rarely grows.
    explicit TokenNumbers(size_t expected) {
        size_t size = 4096;
        while (size < expected * 2 && size < (size_t(1) << 18))
            size *= 2;
        slots_.assign(size, 0);
        mask_ = size - 1;
    }

    // The number of the pair (the next free one, `count`, when it is new; `added` tells).
    uint32_t Find(const RawToken& token, const std::vector<RawToken>& distinct, bool& added) {
        if ((count_ + 1) * 2 > slots_.size()) Grow(distinct);
        const uint64_t h = HashToken(token.text, token.type);
        added = false;
        // The pairs met lately are found in a small table that stays in the cache.
        Recent& recent = recent_[h & (recent_.size() - 1)];
        if (recent.hash == h && recent.number != 0) {
            const RawToken& seen = distinct[recent.number - 1];
            if (seen.type == token.type && seen.text == token.text) return recent.number - 1;
        }
        const uint32_t number = Probe(h, token, distinct, added);
        recent = {h, number + 1};
        return number;
    }

private:
    uint32_t Probe(uint64_t h, const RawToken& token, const std::vector<RawToken>& distinct, bool& added) {
        const uint32_t tag = Tag(h);
        for (size_t i = size_t(h) & mask_;; i = (i + 1) & mask_) {
            const uint32_t slot = slots_[i];
            if (slot == 0) {
                added = true;
                if (count_ < kMaxNumbers) slots_[i] = tag | uint32_t(count_ + 1);
                return uint32_t(count_++);
            }
            if ((slot & kTagMask) != tag) continue;
            const uint32_t number = (slot & kNumberMask) - 1;
            const RawToken& seen = distinct[number];
            if (seen.type == token.type && seen.text == token.text) return number;
        }
    }

    struct Recent {
        uint64_t hash = 0;
        uint32_t number = 0; // number + 1; 0: empty
    };

    static constexpr uint32_t kNumberMask = (1u << 20) - 1;
    static constexpr uint32_t kTagMask = ~kNumberMask;
    static uint32_t Tag(uint64_t h) { return uint32_t(h >> 32) & kTagMask; }

    void Grow(const std::vector<RawToken>& distinct) {
        std::vector<uint32_t> slots(slots_.size() * 2, 0);
        const size_t mask = slots.size() - 1;
        for (size_t n = 0; n < count_ && n < kMaxNumbers; ++n) {
            const uint64_t h = HashToken(distinct[n].text, distinct[n].type);
            size_t i = size_t(h) & mask;
            while (slots[i])
                i = (i + 1) & mask;
            slots[i] = Tag(h) | uint32_t(n + 1);
        }
        slots_.swap(slots);
        mask_ = mask;
    }

    std::vector<uint32_t> slots_;
    size_t count_ = 0;
    size_t mask_ = 0;
    std::array<Recent, 512> recent_{};
};

// The first eight bytes of a text as a big-endian number, zero-padded.
uint64_t TextPrefix(std::string_view text) {
    uint64_t prefix = 0;
    const size_t n = std::min<size_t>(text.size(), 8);
    for (size_t k = 0; k < n; ++k)
        prefix |= uint64_t(static_cast<unsigned char>(text[k])) << (56 - 8 * k);
    return prefix;
}

// A token entry's text ends at its first NUL. Only strings, comments and other characters can hold one.
std::string_view CutAtNul(std::string_view text) {
    const size_t nul = text.find('\0');
    return nul == std::string_view::npos ? text : text.substr(0, nul);
}

// Receives the scanned tokens in order, joins integer, ":", ":", identifier into one identifier (12::Start)
// when asked, and numbers each distinct (text, type) pair in order of first appearance; the numbers go to
// the output sequence as they come. Texts that are not a piece of the source text (strings with escapes,
// joined compound ids written with blanks) are kept in the store; a deque keeps every stored text where it
// is while more are added.
struct ScanResult {
    // expectedDistinct sizes the numbering table.
    ScanResult(bool markCompoundIds, TokenSequence& out, size_t expectedDistinct)
        : markCompoundIds(markCompoundIds), numbers(expectedDistinct), out(out) {
        distinct.reserve(expectedDistinct);
    }

    // The text must hold no NUL (see CutAtNul).
    void Add(std::string_view text, uint16_t type) {
        // Only an integer can begin a compound id; anything else goes on at once unless one is pending.
        if (markCompoundIds && (pendingCount != 0 || type == TT_INTEGER))
            Hold(text, type);
        else
            Number({text, type});
    }
    void AddStored(std::string text, uint16_t type) { Add(CutAtNul(store.emplace_back(std::move(text))), type); }
    // Numbers what is still held back for the compound-id pattern.
    void Finish() {
        for (size_t k = 0; k < pendingCount; ++k)
            Number(pending[k]);
        pendingCount = 0;
    }

    bool markCompoundIds;
    std::deque<std::string> store;
    TokenNumbers numbers;
    std::vector<RawToken> distinct; // by number
    // Receives the number of each token, in order, until one would need more than 16 bits (overflow).
    TokenSequence& out;
    bool overflow = false;

    static constexpr size_t kMaxNumbered = 65536; // the range of a 16-bit token id

private:
    // A keyword's, a symbol's or a line break's text lies in one place: the record's, or the line break's
    // literal. Its number is remembered per type with that place, and found again without hashing.
    struct Fixed {
        const char* data = nullptr;
        size_t size = 0;
        uint32_t number = 0;
    };

    void Number(const RawToken& token) {
        Fixed* fixed = nullptr;
        if (token.type == TT_LINEBREAK || token.type >= TT_LPAREN) {
            if (token.type >= fixedByType.size()) fixedByType.resize(size_t(token.type) + 1);
            fixed = &fixedByType[token.type];
            if (fixed->data == token.text.data() && fixed->size == token.text.size() && fixed->data) {
                out.push_back(TokenId(fixed->number));
                return;
            }
        }
        if (overflow) return;
        bool added = false;
        const uint32_t number = numbers.Find(token, distinct, added);
        if (added) distinct.push_back(token);
        // More than ids can name: the scan stops, the caller refuses the text.
        if (number >= kMaxNumbered) {
            overflow = true;
            return;
        }
        if (fixed) *fixed = {token.text.data(), token.text.size(), number};
        out.push_back(TokenId(number));
    }

    // Holds tokens while they can still become integer, ":", ":", identifier; the first of a run that
    // cannot goes on alone and the rest are looked at again.
    void Hold(std::string_view text, uint16_t type) {
        static constexpr uint16_t kPattern[4] = {TT_INTEGER, TT_COLON, TT_COLON, TT_IDENTIFIER};
        // Field by field: a token built on the stack and copied whole stalls the store on every integer.
        pending[pendingCount].text = text;
        pending[pendingCount].type = type;
        ++pendingCount;
        for (;;) {
            size_t k = 0;
            while (k < pendingCount && pending[k].type == kPattern[k])
                ++k;
            if (k == pendingCount) break;
            Number(pending[0]);
            std::copy(pending + 1, pending + pendingCount, pending);
            --pendingCount;
            if (pendingCount == 0) return;
        }
        if (pendingCount == 4) Join();
    }

    void Join() {
        const RawToken* p = pending;
        const size_t size = p[0].text.size() + p[1].text.size() + p[2].text.size() + p[3].text.size();
        // The integer and the identifier are pieces of the source. Written without blanks, the two colons
        // are all that lies between them, and the compound id is one piece of the source too.
        const char* first = p[0].text.data();
        const char* const last = p[3].text.data() + p[3].text.size();
        if (last - first == std::ptrdiff_t(size)) {
            Number({std::string_view(first, size), TT_IDENTIFIER});
        } else {
            std::string joined;
            joined.reserve(size);
            for (int k = 0; k < 4; ++k)
                joined += p[k].text;
            Number({store.emplace_back(std::move(joined)), TT_IDENTIFIER});
        }
        pendingCount = 0;
    }

    RawToken pending[4];
    size_t pendingCount = 0;
    std::vector<Fixed> fixedByType;
};

// The body of a string constant starting behind its opening quote at i; i ends behind what was read.
void ScanString(std::string_view text, size_t& i, ScanResult& out) {
    const size_t n = text.size();
    const size_t begin = i;
    // Most constants hold no escape and no line break: their text is a piece of the source.
    while (i < n && text[i] != '"' && text[i] != '\\' && text[i] != '\r' && text[i] != '\n')
        ++i;
    if (i == n || text[i] == '"') {
        out.Add(CutAtNul(text.substr(begin, i - begin)), TT_STRING);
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

// What a character starts in the scan.
enum CharClass : uint8_t { kSymbol, kBlank, kQuote, kSlash, kBreak, kDigit, kLetter };

constexpr std::array<uint8_t, 256> MakeCharClasses() {
    std::array<uint8_t, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        const auto u = static_cast<unsigned char>(c);
        classes[u] = IsDigit(u) ? kDigit : IsIdentifierChar(u) ? kLetter : kSymbol;
    }
    classes[' '] = classes['\t'] = kBlank;
    classes['"'] = kQuote;
    classes['/'] = kSlash;
    classes['\r'] = classes['\n'] = kBreak;
    return classes;
}
constexpr std::array<uint8_t, 256> kCharClass = MakeCharClasses();

// Scans the text into tokens.
void Scan(std::string_view text, ScanResult& result) {
    result.out.reserve(result.out.size() + text.size() / 4 + 16);
    const size_t n = text.size();
    auto at = [&](size_t i) -> unsigned char { return i < n ? static_cast<unsigned char>(text[i]) : 0; };
    auto classAt = [&](size_t i) { return i < n ? kCharClass[at(i)] : uint8_t(kSymbol); };
    const auto& keywords = KeywordIndex();
    const TrieRoot& trie = SymbolTrie();
    size_t i = 0;
    while (i < n && !result.overflow) {
        const unsigned char c = at(i);
        switch (kCharClass[c]) {
        case kBlank:
            ++i;
            continue;
        case kQuote:
            ++i;
            ScanString(text, i, result);
            continue;
        case kBreak:
            i += (c == '\r' && at(i + 1) == '\n') ? 2 : 1;
            result.Add("\n", TT_LINEBREAK);
            continue;
        case kDigit: {
            size_t e = i;
            bool point = false;
            for (; e < n && (kCharClass[at(e)] == kDigit || at(e) == '.'); ++e)
                point = point || at(e) == '.';
            result.Add(text.substr(i, e - i), point ? TT_FLOAT : TT_INTEGER);
            i = e;
            continue;
        }
        case kLetter: {
            size_t e = i + 1;
            while (classAt(e) == kLetter || classAt(e) == kDigit)
                ++e;
            const std::string_view word = text.substr(i, e - i);
            if (const CF_TokenInfo* keyword = keywords.Find(word))
                result.Add(keyword->text, keyword->type);
            else
                result.Add(word, TT_IDENTIFIER);
            i = e;
            continue;
        }
        case kSlash:
            if (at(i + 1) == '/') {
                size_t e = i;
                while (e < n && at(e) != '\r' && at(e) != '\n')
                    ++e;
                result.Add(CutAtNul(text.substr(i, e - i)), TT_COMMENT);
                i = e;
                continue;
            }
            if (at(i + 1) == '*') {
                // The search for the closing mark starts at the opening "/", so "/*/" is a whole comment.
                const size_t close = text.find("*/", i);
                const size_t e = close == std::string_view::npos ? n : close + 2;
                result.Add(CutAtNul(text.substr(i, e - i)), TT_COMMENT);
                i = e;
                continue;
            }
            break; // a lone "/" is a symbol
        default:
            break;
        }
        // Longest walk through the symbol trie, without falling back to a shorter symbol.
        const TrieNode* node = trie.children[c].get();
        size_t e = i + 1;
        while (node && e < n && !node->children.empty()) {
            auto it = node->children.find(at(e));
            if (it == node->children.end()) break;
            node = it->second.get();
            ++e;
        }
        if (node && node->record) {
            result.Add(node->record->text, node->record->type);
            i = e;
        } else {
            result.Add(CutAtNul(text.substr(i, 1)), TT_OTHER);
            ++i;
        }
    }
    result.Finish();
}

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

bool CF_Tokenizer::Tokenize(const std::string& text, TokenSequence& out) {
    if (g_tokenized.exchange(true)) return true;

    const size_t base = out.size();
    // About one distinct token in 64 bytes of text sizes the numbering table.
    ScanResult scan(m_markCompoundIds, out, text.size() / 64);
    Scan(text, scan);
    const std::vector<RawToken>& distinct = scan.distinct;

    g_TokenLog << "Compress Tokensequence";
    if (scan.overflow) {
        std::fprintf(stderr,
                     "Tokenizer: the text has more than the %zu distinct tokens that 16-bit token ids can "
                     "name; it is not tokenised.\n",
                     ScanResult::kMaxNumbered);
        out.resize(base);
        TokenTable::Clear();
        return false;
    }
    // Id n is the n-th smallest pair: texts byte by byte as unsigned values (a prefix first), then the type.
    // The first eight bytes, read as a big-endian number, decide most comparisons: texts hold no NUL, so a
    // shorter text's zero padding sorts it before a longer one with the same start.
    struct SortKey {
        uint64_t prefix;
        uint32_t number;
    };
    std::vector<SortKey> order(distinct.size());
    for (uint32_t n = 0; n < order.size(); ++n)
        order[n] = {TextPrefix(distinct[n].text), n};
    std::sort(order.begin(), order.end(), [&](const SortKey& a, const SortKey& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        const RawToken& x = distinct[a.number];
        const RawToken& y = distinct[b.number];
        const int byText = x.text.compare(y.text);
        return byText != 0 ? byText < 0 : x.type < y.type;
    });
    std::vector<TokenId> idOf(distinct.size());
    std::vector<TokenEntry> table;
    table.reserve(distinct.size());
    for (size_t rank = 0; rank < order.size(); ++rank) {
        const RawToken& token = distinct[order[rank].number];
        idOf[order[rank].number] = static_cast<TokenId>(rank);
        table.emplace_back(token.text, token.type);
    }
    TokenTable::Assign(std::move(table));

    // The numbers in the order of first appearance become the ids.
    for (size_t k = base; k < out.size(); ++k)
        out[k] = idOf[out[k]];
    return true;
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
