// dravo-tool tokens <file>: tokenises a front-end text as the project loader does (all keywords registered
// first, the compound-id pass on) and prints one line per token: "<type>\t<text>\n", the text escaped as a
// text property writes it (CF_String::EscapeString: \\ \n \r \t \"), and every other control character
// and DEL as the tool's messages write them ("\xNN"), so that a file's text cannot reach the terminal as
// escape sequences. Bytes from 0x80 (Windows-1252 letters) stay as they are.
#include "QUIMCommon/NVQ/CF_String.h"
#include "QUIMCommon/NVQ/CF_Tokenizer.h"
#include "QUIMCommon/NVQ/RegisterAllKeywords.h"
#include "QUIMCommon/NVQ/TokenTable.h"
#include "platform/PrintableText.h"
#include "tools/commands/DravoTool.h"
#include "tools/common/ToolArgs.h"
#include "tools/common/WholeFile.h"

#include <cstdio>
#include <string>
#include <vector>

namespace tokens_command {
namespace {

std::string PrintableToken(const std::string& text) {
    std::string out;
    for (const char c : NVQ::CF_String::EscapeString(text)) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            out += PrintableText(std::string_view(&c, 1));
        else
            out += c;
    }
    return out;
}

int TokensCommand(const std::vector<std::string>& args) {
    ToolArgs parser;
    if (int status = parser.ParseCommand(args, 1)) return status;
    const std::string& path = parser.Positional()[0];
    std::string content, reason;
    if (!ReadWholeFile(path, &content, &reason)) {
        WriteMessage(stderr, "tokens: cannot read %s: %s\n", path.c_str(), reason.c_str());
        return 1;
    }

    NVQ::RegisterAllKeywords();
    NVQ::TokenSequence tokens;
    NVQ::CF_Tokenizer tokenizer(true);
    // A refused text (more distinct tokens than ids can name) exits with 1; the reason is on standard error.
    if (!tokenizer.Tokenize(content, tokens)) return 1;

    std::string out;
    for (NVQ::TokenId id : tokens) {
        const NVQ::TokenEntry& entry = NVQ::TokenTable::Lookup(id);
        out += std::to_string(entry.GetType());
        out += '\t';
        out += PrintableToken(entry.GetText());
        out += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

const ToolCommandRegistration kRegistration("tokens", "lists the tokens of a front-end text", "<file>",
                                            TokensCommand);

} // namespace
} // namespace tokens_command
