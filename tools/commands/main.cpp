#include "platform/HeadlessWindowBackend.h"
#include "tools/commands/DravoTool.h"

int main(int argc, char** argv) {
    // The tool runs the game headless: no command opens a desktop window unless it installs the desktop's
    // window layer itself (demo journal --backend sdl). So the inspectors do not start a video system they
    // do not use just to learn that there is no desktop (and have it complain about the session on
    // standard error).
    InstallHeadlessWindowBackend();
    return RunDravoTool(argc, argv);
}
