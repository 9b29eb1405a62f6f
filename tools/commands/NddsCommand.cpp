// dravo-tool ndds dump <file>: loads a binary data-set file (ClearAndLoad into a new, unnamed data set) and
// prints the data set's text form; exit status 1 without output when the load fails.
// dravo-tool ndds build <text> <out>: reads that text form (edited by hand or written anew) and writes the
// binary data-set file; exit status 1 with "file:line: message" on standard error when the text is wrong.
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "platform/PrintableText.h"
#include "tools/commands/DravoTool.h"
#include "tools/formats/NddsText.h"
#include "tools/common/FileReason.h"
#include "tools/common/ToolArgs.h"
#include "tools/common/WholeFile.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace ndds_command {
namespace {

int Dump(const std::vector<std::string>& args) {
    ToolArgs parser;
    if (int status = parser.ParseCommand(args, 1)) return status;
    const std::string& path = parser.Positional()[0];
    NVQ::CF_NDDataSet dataSet;
    if (!dataSet.ClearAndLoad(path)) {
        WriteMessage(stderr, "ndds dump: cannot load %s: %s\n", path.c_str(),
                     DataSetFaultReason(path).c_str());
        return 1;
    }
    std::ostringstream text;
    dataSet.Print(text, 0);
    const std::string out = text.str();
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

int Build(const std::vector<std::string>& args) {
    ToolArgs parser;
    if (int status = parser.ParseCommand(args, 2)) return status;
    const std::string& textPath = parser.Positional()[0];
    const std::string& outPath = parser.Positional()[1];
    std::string text, reason;
    if (!ReadWholeFile(textPath, &text, &reason)) {
        WriteMessage(stderr, "%s:0: cannot read the file: %s\n", textPath.c_str(), reason.c_str());
        return 1;
    }
    NVQ::CF_NDDataSet dataSet;
    int line = 0;
    std::string message;
    if (!ReadNddsText(text, dataSet, &line, &message)) {
        WriteMessage(stderr, "%s:%d: %s\n", textPath.c_str(), line, message.c_str());
        return 1;
    }
    if (!dataSet.SaveFile(outPath)) {
        WriteMessage(stderr, "%s:0: cannot write %s\n", textPath.c_str(), outPath.c_str());
        return 1;
    }
    return 0;
}

const ToolCommandRegistration kRegistration("ndds", "turns binary data-set files into text and back");
const ToolSubcommandRegistration kDump("ndds", "dump", "<file>", Dump);
const ToolSubcommandRegistration kBuild("ndds", "build", "<text> <out>", Build);

} // namespace
} // namespace ndds_command
