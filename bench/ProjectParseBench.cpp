// Tokenising and parsing a project text against expat parsing the same content written as XML: scripts
// with a few statements and events that launch them, repeated to the size given.
//
// Token ids are 16 bits wide, so a project text holds at most 65536 distinct tokens. Every script and
// every event here has a name of its own (two distinct tokens a pair), so this content reaches the limit
// at about 6.5 MiB (some 32 000 pairs); larger texts are refused by the tokenizer, and the benchmark says so.
#include "QUIMCommon/NVQ/CF_Project.h"
#include "QUIMCommon/NVQ/RegisterAllKeywords.h"
#include "QUIMCommon/NVQ/TokenizerTestHooks.h"
#include "bench/SideBySide.h"

#include <benchmark/benchmark.h>
#include <expat.h>

#include <string>

namespace {

struct ProjectTexts {
    std::string project, xml;
};

ProjectTexts MakeTexts(size_t size) {
    ProjectTexts t;
    t.project = "Project 1::Menu\r\n{\r\n";
    t.xml = "<?xml version=\"1.0\"?>\n<Project name=\"1::Menu\">\n";
    for (int i = 0; t.project.size() < size; ++i) {
        const std::string n = std::to_string(i), m = std::to_string(i % 100), id = std::to_string(2 * i + 2);
        const std::string eventId = std::to_string(2 * i + 3);
        t.project += "  Script " + id + "::Show" + n + "()\r\n  {\r\n    SetValue( 5:2:" + m + ", \"Text " +
                     m + "\" );\r\n    x = x + " + m + ";\r\n    Launch( 3::Main );\r\n  }\r\n  Event " +
                     eventId + "::OnKey" + n + "\r\n  {\r\n    Launch( " + id + "::Show" + n +
                     " );\r\n    EventID(4,13," + m + ");\r\n  }\r\n";
        t.xml += "  <Script name=\"" + id + "::Show" + n + "\">\n    <Call fn=\"SetValue\"><Arg>5:2:" + m +
                 "</Arg><Arg>Text " + m + "</Arg></Call>\n    <Assign to=\"x\">x + " + m +
                 "</Assign>\n    <Launch target=\"3::Main\"/>\n  </Script>\n  <Event name=\"" + eventId +
                 "::OnKey" + n + "\">\n    <Launch target=\"" + id + "::Show" + n +
                 "\"/>\n    <EventID a=\"4\" b=\"13\" c=\"" + m + "\"/>\n  </Event>\n";
    }
    t.project += "}\r\n";
    t.xml += "</Project>\n";
    return t;
}

// What the reference does with the document: counts elements, attributes and text.
struct XmlCounts {
    size_t elements = 0, attributes = 0, text = 0;
};

void XMLCALL OnStart(void* data, const XML_Char*, const XML_Char** attributes) {
    auto* counts = static_cast<XmlCounts*>(data);
    ++counts->elements;
    for (const XML_Char** a = attributes; *a; a += 2)
        ++counts->attributes;
}
void XMLCALL OnEnd(void*, const XML_Char*) {}
void XMLCALL OnText(void* data, const XML_Char*, int length) {
    static_cast<XmlCounts*>(data)->text += size_t(length);
}

void BM_ProjectParseVsExpat(benchmark::State& state) {
    const ProjectTexts texts = MakeTexts(size_t(state.range(0)));
    NVQ::RegisterAllKeywords();
    size_t scripts = 0;
    for (size_t at = texts.project.find("Script "); at != std::string::npos;
         at = texts.project.find("Script ", at + 1))
        ++scripts;
    CompareSideBySide(
        state,
        [&] {
            NVQ::ResetTokenizerForTests();
            NVQ::CF_Project project;
            const bool read = project.LoadFromText(texts.project);
            if (!read)
                state.SkipWithError("refused: more distinct tokens than 16-bit token ids can name");
            else if (project.GetScripts().size() != scripts)
                state.SkipWithError("the project text does not parse");
        },
        [&] {
            XML_Parser parser = XML_ParserCreate(nullptr);
            XmlCounts counts;
            XML_SetUserData(parser, &counts);
            XML_SetElementHandler(parser, OnStart, OnEnd);
            XML_SetCharacterDataHandler(parser, OnText);
            if (XML_Parse(parser, texts.xml.data(), int(texts.xml.size()), 1) != XML_STATUS_OK)
                state.SkipWithError("the XML text does not parse");
            XML_ParserFree(parser);
            benchmark::DoNotOptimize(counts);
        });
    state.counters["project_bytes"] = double(texts.project.size());
    state.counters["xml_bytes"] = double(texts.xml.size());
}
// 1 MiB, 4 MiB and 6 MiB: the last is near the largest text of this content that token ids can name.
BENCHMARK(BM_ProjectParseVsExpat)->Arg(1 << 20)->Arg(4 << 20)->Arg(6 << 20)->Unit(benchmark::kMillisecond);

} // namespace
