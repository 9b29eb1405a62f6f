/*
 * Loads a project file. It reads the whole file, tokenises it, checks the tokens for a broken
 * text, and then reads the top level. Each failure prints one message naming the tool and the
 * file.
 */
#include "tools/harness/QvxLoad.h"

#include "QUIMCommon/NVQ/CF_Tokenizer.h"
#include "QUIMCommon/NVQ/ProjectTextCheck.h"
#include "QUIMCommon/NVQ/RegisterAllKeywords.h"
#include "platform/PrintableText.h"
#include "tools/common/WholeFile.h"

#include <cstdio>

bool LoadQvxProject(const std::string& path, NVQ::CF_Project& project, const char* tool) {
    // Keywords are registered before tokenising, so the tokenizer can recognise them.
    NVQ::RegisterAllKeywords();
    std::string text, reason;
    // A file that reads but holds nothing fails too, with "it is empty" as its reason.
    if (!ReadWholeFile(path, &text, &reason) || text.empty()) {
        WriteMessage(stderr, "%s: cannot read %s: %s\n", tool, path.c_str(),
                     reason.empty() ? "it is empty" : reason.c_str());
        return false;
    }
    NVQ::TokenSequence tokens;
    tokens.reserve(100000);
    // The tokenizer fails once there are more distinct tokens than 16-bit ids can name.
    if (!NVQ::CF_Tokenizer(true).Tokenize(text, tokens)) {
        WriteMessage(stderr, "%s: %s has more distinct tokens than 16-bit token ids can name\n", tool,
                     path.c_str());
        return false;
    }
    if (tokens.empty()) {
        WriteMessage(stderr, "%s: %s gives no tokens\n", tool, path.c_str());
        return false;
    }
    // A text cut short or otherwise broken is refused with its line, as the game refuses it.
    const NVQ::ProjectTextFault fault = NVQ::FindProjectTextFault(tokens);
    // A line of 0 means no fault was found.
    if (fault.line > 0) {
        WriteMessage(stderr, "%s: %s:%u: %s: \"%s\"\n", tool, path.c_str(), unsigned(fault.line),
                     fault.message.c_str(), NVQ::TextLine(text, fault.line).c_str());
        return false;
    }
    // The path is set before ExtractTopLevel reads the tokens.
    project.SetProjectPath(path);
    if (!project.ExtractTopLevel(tokens)) {
        WriteMessage(stderr, "%s: %s: the text holds no project\n", tool, path.c_str());
        return false;
    }
    return true;
}
