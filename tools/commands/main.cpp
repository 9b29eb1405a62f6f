#include "tools/commands/DravoTool.h"

int main(int argc, char** argv) {
    return RunDravoTool(argc, argv);
}
