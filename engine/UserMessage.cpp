#include "engine/UserMessage.h"
#include "platform/FileSystem.h"

#include <cstdarg>
#include <cstdio>
#include <filesystem>

void ReportToUser(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::fprintf(stderr, "dravosprint: %s\n", text);
    std::fflush(stderr);
}

std::string WhereTheGameLooked() {
    std::error_code ec;
    std::string where = "in " + std::filesystem::current_path(ec).string();
    const DWORD frontEnd = GetFileAttributes("FrontEnd");
    if (frontEnd == INVALID_FILE_ATTRIBUTES || !(frontEnd & FILE_ATTRIBUTE_DIRECTORY))
        where += " (start the game in its own folder)";
    return where;
}
