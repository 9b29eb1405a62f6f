#pragma once
// Runs one property statement through a property: tokenises the text (with every class keyword known),
// lets the property parse it from the first token, and prints the property back.
#include "QUIMCommon/NVQ/CF_Property.h"
#include "QUIMCommon/NVQ/CF_Tokenizer.h"
#include "QUIMCommon/NVQ/ObjectLog.h"
#include "QUIMCommon/NVQ/TokenTable.h"
#include "QUIMCommon/NVQ/RegisterAllKeywords.h"
#include "QUIMCommon/NVQ/TokenizerTestHooks.h"
#include "tests/QUIMCommon/NVQ/TokenizeText.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace NVQ::test {

inline TokenSequence TokenizeStatement(const std::string& text) {
    RegisterAllKeywords();
    return TokenizeText(text);
}

struct PropertyRun {
    std::string written; // Print at indent 1
    std::string error;   // "origin|expected" of the script error reported, "" for none
    std::string log;     // everything the object log received
    std::ptrdiff_t stop; // tokens consumed; -1 when the whole range was
};

// The origin and the expected text of the first script error in a log, as "origin|expected".
std::string FirstError(const std::string& log);

inline PropertyRun RunProperty(CF_Property& property, const std::string& text, IContext* context = nullptr) {
    const TokenSequence tokens = TokenizeStatement(text);
    PropertyRun run;
    g_ObjectLog.SetCapture(&run.log);
    TokenPtr pos = tokens.data(), end = tokens.data() + tokens.size();
    const TokenPtr start = pos;
    const TokenPtr stop = property.Extract(tokens, &pos, &end, context);
    g_ObjectLog.SetCapture(nullptr);
    EXPECT_EQ(pos, start) << "Extract moved *pos";
    run.stop = stop == end ? -1 : stop - start;
    run.error = FirstError(run.log);
    std::ostringstream os;
    property.Print(os, 1);
    run.written = os.str();
    return run;
}

// One row of a property's round-trip table.
struct PropertyCase {
    const char* text;    // the statement after the keyword, tokens separated by blanks
    const char* value;   // the value text written back between "( " and " );"
    const char* error;   // "origin|expected", or "" when nothing is reported
    std::ptrdiff_t stop; // tokens consumed, -1 for the whole range
};

// Parses every case with a fresh property named N and checks what it writes back and reports.
template <class P>
void CheckPropertyTable(const PropertyCase* cases, size_t count, IContext* context = nullptr) {
    for (size_t i = 0; i < count; ++i) {
        const PropertyCase& c = cases[i];
        SCOPED_TRACE(c.text);
        P property;
        property.SetName("N");
        const PropertyRun run = RunProperty(property, c.text, context);
        EXPECT_EQ(run.written, std::string("  N( ") + c.value + " );\n");
        EXPECT_EQ(run.error, c.error) << run.log;
        EXPECT_EQ(run.stop, c.stop);
    }
}

} // namespace NVQ::test
