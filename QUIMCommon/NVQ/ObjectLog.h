#pragma once
// The front end's log objects: the object log ("cf_object_log.txt", parsers, the project, the table
// commands and the interpreter write their diagnostic lines there), the token log (".\log.txt", the
// tokenizer's) and the front-end debug log (the script interpreter's). All accept texts and discard them: no
// file is ever written. A developer can route the texts to standard error with DRAVO_LOG=1; tests can capture
// them.
#include <atomic>
#include <cstdint>
#include <string>
#include <type_traits>

namespace NVQ {

template <class T>
concept LogNumber = std::is_arithmetic_v<T> && !std::is_same_v<T, char>;

class ObjectLog {
public:
    constexpr explicit ObjectLog(const char* fileName) : m_fileName(fileName) {}
    ObjectLog(const ObjectLog&) = delete;
    ObjectLog& operator=(const ObjectLog&) = delete;

    // The insertion operations: each takes a text, discards it and returns the log so that insertions chain.
    ObjectLog& Write(const std::string& text);
    ObjectLog& Write(const char* text);

    ObjectLog& operator<<(const std::string& text) { return Write(text); }
    ObjectLog& operator<<(const char* text) { return Write(text); }
    ObjectLog& operator<<(char c) { return Write(std::string(1, c)); }
    // Numbers in decimal; bool as 1 or 0.
    template <LogNumber T> ObjectLog& operator<<(T value) {
        if constexpr (std::is_floating_point_v<T>)
            return Write(std::to_string(value));
        else if constexpr (std::is_signed_v<T>)
            return Write(std::to_string(static_cast<long long>(value)));
        else
            return Write(std::to_string(static_cast<unsigned long long>(value)));
    }

    const char* GetFileName() const { return m_fileName; }

    // The player mutes the object log when the project does not enable logging.
    void SetMuted(bool muted) { m_muted.store(muted, std::memory_order_relaxed); }
    bool IsMuted() const { return m_muted.load(std::memory_order_relaxed); }

    // Test hook: while set, every text written (muted or not) is appended to *capture. Null turns it off.
    void SetCapture(std::string* capture) { m_capture.store(capture, std::memory_order_release); }

private:
    const char* m_fileName;
    std::atomic<bool> m_muted{false};
    std::atomic<std::string*> m_capture{nullptr};
};

extern ObjectLog g_ObjectLog;        // "cf_object_log.txt"
extern ObjectLog g_TokenLog;         // ".\log.txt"
extern ObjectLog g_FrontEndDebugLog; // the interpreter's and the scheduler's diagnostics

// The front-end debug log's output operation: takes a text and discards it, as the object log does.
void FrontEndDebugLog(const std::string& text);

} // namespace NVQ
