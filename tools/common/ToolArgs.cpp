/*
 * Each declaration method wraps its callback in a Taker and appends an Option; Number, Floats and
 * Choice then set that last Option's expected text. Parse scans the words once, after finding the
 * first lone "--". Each option word goes to its Taker through a ToolArgValues that holds a pointer
 * to the scan index, so the Taker moves the parse forward by the values it takes. ToolArgValues
 * stops at the end of the options and at any option-like word, and then marks the value missing.
 * ParseCommand adds the check on the positional count and the usage exit.
 */
#include "tools/common/ToolArgs.h"
#include "tools/common/ToolUsage.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

ToolArgValues::ToolArgValues(const std::vector<std::string>& words, size_t* pos, size_t end)
    : words_(words), pos_(pos), end_(end) {}

const std::string* ToolArgValues::Peek() const {
    // An option-like word is never a value, so "--scale --x" reports a missing value instead of
    // taking "--x"; end_ is the lone "--", which is never a value either.
    if (*pos_ >= end_ || IsToolOption(words_[*pos_])) return nullptr;
    return &words_[*pos_];
}

bool ToolArgValues::Next(std::string* word) {
    const std::string* next = Peek();
    if (!next) {
        // This flag lets Parse tell a missing value from a bad one after the Taker returns false.
        missing_ = true;
        return false;
    }
    *word = *next;
    ++*pos_;
    return true;
}

ToolArgs& ToolArgs::Add(const char* name, Taker take) {
    options_.push_back(Option{name, std::move(take), false, {}});
    return *this;
}

ToolArgs& ToolArgs::Flag(const char* name, bool* on) {
    // The assignment yields true as the Taker's result, so a flag never fails and takes no words.
    return Add(name, [on](ToolArgValues&) { return *on = true; });
}

ToolArgs& ToolArgs::Value(const char* name, std::function<bool(const std::string& value)> take) {
    return Add(name, [take = std::move(take)](ToolArgValues& values) {
        std::string value;
        // take is called only when a word is present.
        return values.Next(&value) && take(value);
    });
}

ToolArgs& ToolArgs::Values(const char* name, size_t count,
                           std::function<bool(const std::vector<std::string>&)> take) {
    return Add(name, [count, take = std::move(take)](ToolArgValues& values) {
        // A value missing partway leaves the earlier words taken; Parse then reports the option as
        // missing a value.
        std::vector<std::string> words(count);
        for (std::string& word : words)
            if (!values.Next(&word)) return false;
        return take(words);
    });
}

ToolArgs& ToolArgs::Custom(const char* name, Taker take) {
    return Add(name, std::move(take));
}

ToolArgs& ToolArgs::Text(const char* name, std::string* out) {
    return Value(name, [out](const std::string& value) {
        *out = value;
        return true;
    });
}

ToolArgs& ToolArgs::Texts(const char* name, std::vector<std::string>* out) {
    return Value(name, [out](const std::string& value) {
        out->push_back(value);
        return true;
    });
}

ToolArgs& ToolArgs::Number(const char* name, int64_t min, int64_t max, std::function<void(int64_t)> set) {
    Value(name, [min, max, set = std::move(set)](const std::string& value) {
        int64_t v = 0;
        if (!ParseToolInt(value, min, max, &v)) return false;
        set(v);
        return true;
    });
    // Set after Value so it lands on the Option just added: Int("--n", 1, 9, &n) gives "a whole
    // number from 1 to 9".
    options_.back().expected = "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    return *this;
}

ToolArgs& ToolArgs::Float(const char* name, float* out) {
    return Floats(name, 1, out);
}

ToolArgs& ToolArgs::Floats(const char* name, size_t count, float* out) {
    Values(name, count, [count, out](const std::vector<std::string>& words) {
        std::vector<float> v(count);
        for (size_t k = 0; k < count; ++k)
            if (!ParseToolFloat(words[k], &v[k])) return false;
        // Copied only after every word parses, so a bad third word leaves *out as it was.
        std::copy(v.begin(), v.end(), out);
        return true;
    });
    options_.back().expected = count == 1 ? "a number" : std::to_string(count) + " numbers";
    return *this;
}

ToolArgs& ToolArgs::Choice(const char* name, std::vector<std::string> words, std::string* out) {
    std::string expected;
    for (const std::string& word : words)
        expected += (expected.empty() ? "" : "|") + word;
    Value(name, [words = std::move(words), out](const std::string& value) {
        for (const std::string& word : words)
            if (value == word) {
                *out = value;
                return true;
            }
        return false;
    });
    options_.back().expected = expected;
    return *this;
}

ToolArgs& ToolArgs::Once() {
    // With no option declared yet, it does nothing.
    if (!options_.empty()) options_.back().once = true;
    return *this;
}

bool ToolArgs::Parse(const std::vector<std::string>& args) {
    positional_.clear();
    error_.clear();
    std::vector<bool> used(options_.size(), false);
    // Only the first lone "--" ends the options; any later "--" falls into the positional words.
    size_t optionsEnd = args.size();
    for (size_t i = 0; i < args.size(); ++i)
        if (args[i] == "--") {
            optionsEnd = i;
            break;
        }
    for (size_t i = 0; i < args.size();) {
        const std::string& word = args[i];
        if (i > optionsEnd) {
            positional_.push_back(word);
            ++i;
            continue;
        }
        // The separator itself is dropped; a word that is not option-like, such as "-x", is
        // positional.
        if (i == optionsEnd || !IsToolOption(word)) {
            if (i != optionsEnd) positional_.push_back(word);
            ++i;
            continue;
        }
        size_t k = 0;
        // A linear search: with two options of the same name, the one declared first is used.
        while (k < options_.size() && options_[k].name != word)
            ++k;
        if (k == options_.size()) {
            error_ = "unknown option " + word;
            return false;
        }
        const Option& option = options_[k];
        // used is set as soon as the option is seen, before its Taker runs, so a second use fails
        // even when the first had a bad value.
        if (option.once && used[k]) {
            error_ = word + " given twice";
            return false;
        }
        used[k] = true;
        // i moves past the option word, and values advances it through the pointer, so first up to
        // i spans the words the Taker consumed.
        const size_t first = ++i;
        ToolArgValues values(args, &i, optionsEnd);
        if (option.take(values)) continue;
        if (values.Missing()) {
            error_ = "missing value after " + word;
            return false;
        }
        error_ = "bad value for " + word;
        // Lists the consumed words: for a two-number --size given "a" and "b", the message reads:
        // bad value for --size: "a" "b" (2 numbers).
        for (size_t v = first; v < i; ++v)
            error_ += (v == first ? ": \"" : " \"") + args[v] + "\"";
        if (!option.expected.empty()) error_ += " (" + option.expected + ")";
        return false;
    }
    return true;
}

int ToolArgs::ParseCommand(const std::vector<std::string>& args, size_t min, size_t max) {
    if (!Parse(args)) return ToolUsageError(error_);
    // A positional count outside [min, max] prints the usage and returns its status.
    return positional_.size() >= min && positional_.size() <= max ? 0 : ToolUsage();
}

bool IsToolOption(const std::string& word) {
    // The size must exceed 2, so the lone "--" is never an option.
    return word.size() > 2 && word.compare(0, 2, "--") == 0;
}

bool ParseToolInt(const std::string& s, int64_t min, int64_t max, int64_t* out) {
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    // A trailing character fails the end check: for "12x", end stops at 'x'; "+7" passes.
    if (s.empty() || end == s.c_str() || *end != '\0' || errno == ERANGE || v < min || v > max) return false;
    *out = v;
    return true;
}

bool ParseToolFloat(const std::string& s, float* out) {
    char* end = nullptr;
    errno = 0;
    *out = std::strtof(s.c_str(), &end);
    // isfinite rejects "inf" and "nan", which strtof accepts.
    return !s.empty() && end != s.c_str() && *end == '\0' && errno != ERANGE && std::isfinite(*out);
}
