#pragma once
// The argument parser every dravo-tool command shares. A command declares its options, then Parse reads its
// words in one pass: a word starting with "--" names an option (an unknown one is an error), the words
// after it are its values (never a word starting with "--": that one is missing its value), a lone "--"
// ends the options, and every other word is a positional word, kept in order. An option may be given
// again: its values are taken again (the last wins, or the option collects them), unless it is marked
// Once, when a second use is an error.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

// The value words that follow an option, as a taker of several values reads them.
class ToolArgValues {
public:
    ToolArgValues(const std::vector<std::string>& words, size_t* pos, size_t end);
    // The next value word without taking it; null at the end or before an option.
    const std::string* Peek() const;
    // Takes the next value word; false when there is none (the option then misses a value).
    bool Next(std::string* word);
    bool Missing() const { return missing_; }

private:
    const std::vector<std::string>& words_;
    size_t* pos_;
    size_t end_;
    bool missing_ = false;
};

class ToolArgs {
public:
    // Reads what follows the option; false for a bad or missing value.
    using Taker = std::function<bool(ToolArgValues& values)>;

    // An option without a value.
    ToolArgs& Flag(const char* name, bool* on);
    // An option with one value, handed to take (false for a bad value).
    ToolArgs& Value(const char* name, std::function<bool(const std::string& value)> take);
    // An option with count values.
    ToolArgs& Values(const char* name, size_t count,
                     std::function<bool(const std::vector<std::string>&)> take);
    // An option that reads its values itself (a varying number of them).
    ToolArgs& Custom(const char* name, Taker take);
    // The text as given; each use appended to a list.
    ToolArgs& Text(const char* name, std::string* out);
    ToolArgs& Texts(const char* name, std::vector<std::string>* out);
    // A whole decimal number in [min, max].
    template <class T> ToolArgs& Int(const char* name, int64_t min, int64_t max, T* out) {
        static_assert(std::is_integral_v<T>);
        return Number(name, min, max, [out](int64_t v) { *out = T(v); });
    }
    // A finite number, and count of them.
    ToolArgs& Float(const char* name, float* out);
    ToolArgs& Floats(const char* name, size_t count, float* out);
    // One of the words; *out gets the word.
    ToolArgs& Choice(const char* name, std::vector<std::string> words, std::string* out);
    // The option declared last may be given only once.
    ToolArgs& Once();

    // Reads the words; false with Error() saying why.
    bool Parse(const std::vector<std::string>& args);
    // Parse for the running command, then the count of positional words checked against [min, max]: 0, or
    // (after the reason and the command's usage on standard error) the exit status for wrong arguments.
    int ParseCommand(const std::vector<std::string>& args, size_t min, size_t max);
    int ParseCommand(const std::vector<std::string>& args, size_t count) {
        return ParseCommand(args, count, count);
    }
    const std::vector<std::string>& Positional() const { return positional_; }
    const std::string& Error() const { return error_; }

private:
    struct Option {
        std::string name;
        Taker take;
        bool once = false;
        std::string expected; // what a good value looks like, for the message about a bad one
    };
    ToolArgs& Add(const char* name, Taker take);
    ToolArgs& Number(const char* name, int64_t min, int64_t max, std::function<void(int64_t)> set);

    std::vector<Option> options_;
    std::vector<std::string> positional_;
    std::string error_;
};

// Whether a word names an option: "--" and at least one more character.
bool IsToolOption(const std::string& word);

// A whole decimal number in [min, max]; false for anything else.
bool ParseToolInt(const std::string& s, int64_t min, int64_t max, int64_t* out);
// A finite float; false for anything else.
bool ParseToolFloat(const std::string& s, float* out);
