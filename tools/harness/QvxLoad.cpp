#include "tools/harness/QvxLoad.h"

#include "QUIMCommon/NVQ/CF_Tokenizer.h"
#include "QUIMCommon/NVQ/RegisterAllKeywords.h"
#include "tools/commands/WholeFile.h"

#include <cstdio>

bool LoadQvxProject(const std::string& path, NVQ::CF_Project& project, const char* tool) {
    NVQ::RegisterAllKeywords();
    std::string text;
    if (!ReadWholeFile(path, &text) || text.empty()) {
        std::fprintf(stderr, "%s: cannot read %s\n", tool, path.c_str());
        return false;
    }
    NVQ::TokenSequence tokens;
    tokens.reserve(100000);
    if (!NVQ::CF_Tokenizer(true).Tokenize(text, tokens)) {
        std::fprintf(stderr, "%s: %s has more distinct tokens than 16-bit token ids can name\n", tool,
                     path.c_str());
        return false;
    }
    if (tokens.empty()) {
        std::fprintf(stderr, "%s: %s gives no tokens\n", tool, path.c_str());
        return false;
    }
    project.SetProjectPath(path);
    project.ExtractTopLevel(tokens);
    return true;
}
