/*
 * Escapes text for the run commands' output: backslash and the control characters LF, CR and TAB,
 * plus quotes on request. For example, a TAB becomes \t, and a "\" becomes "\\".
 */
#include "tools/harness/ScriptRunText.h"

std::string EscapedRunText(const std::string& text, bool escapeQuotes) {
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '"' && escapeQuotes)
            out += "\\\"";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out;
}
