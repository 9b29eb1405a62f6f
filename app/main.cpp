#include "app/WinMain.h"

#include <string>

int main(int argc, char** argv) {
    // The game keeps a pointer to the command line for the whole run.
    static std::string commandLine = JoinCommandLine(argc, argv);
    return WinMain(GetModuleHandle(nullptr), nullptr, commandLine.data(), SW_SHOWDEFAULT);
}
