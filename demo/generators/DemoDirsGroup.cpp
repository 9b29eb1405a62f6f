// Group "dirs": the folders the game writes into but cannot make itself.
#include "demo/generators/DemoContent.h"

bool BuildDirsGroup(DemoGroupOutput* out, std::string*) {
    out->folders = {"ReplayRec", "Replays"};
    return true;
}
