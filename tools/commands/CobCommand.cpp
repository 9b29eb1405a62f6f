// dravo-tool cob make <out.cob> <minx> <maxx> <miny> <maxy> <minz> <maxz>
// dravo-tool cob info <game path>
#include "engine/EngineMath.h"
#include "race/car/CollisionHull.h"
#include "platform/PrintableText.h"
#include "tools/common/TextArguments.h"
#include "tools/formats/CobWriter.h"
#include "tools/commands/DravoTool.h"
#include "tools/common/FileReason.h"
#include "tools/common/ToolArgs.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace cob_command {
namespace {

int Make(const std::vector<std::string>& words) {
    ToolArgs parser;
    // Seven positional words: the output path, then the six bounds.
    if (int status = parser.ParseCommand(words, 7)) return status;
    const std::vector<std::string>& args = parser.Positional();
    // The names follow the argument order, so b holds a min/max pair per axis: b[2*axis] is the
    // minimum and b[2*axis+1] the maximum.
    static const char* const kBounds[6] = {"minx", "maxx", "miny", "maxy", "minz", "maxz"};
    float b[6];
    // args is one ahead of b because args[0] is the output path. For "out.cob 0 1 5 2 0 1", the y
    // axis has b[2]=5 from args[3] and b[3]=2 from args[4], so the check reports "miny 5 is above
    // maxy 2".
    for (size_t i = 0; i < 6; ++i)
        if (!ParseFiniteFloat(args[i + 1], &b[i]))
            return ToolUsageError(std::string(kBounds[i]) + " " + args[i + 1] + " is not a finite number");
    // A minimum above its maximum would turn the box inside out: its faces would point into it.
    for (size_t axis = 0; axis < 3; ++axis)
        if (b[2 * axis] > b[2 * axis + 1])
            return ToolUsageError(std::string(kBounds[2 * axis]) + " " + args[2 * axis + 1] + " is above " +
                                  kBounds[2 * axis + 1] + " " + args[2 * axis + 2]);
    // Reached only when each minimum is at most its maximum; equal bounds pass and give a flat
    // box.
    if (!WriteCobFile(args[0], BoxHull(b[0], b[1], b[2], b[3], b[4], b[5]))) {
        WriteMessage(stderr, "cob make: cannot write %s\n", args[0].c_str());
        return 1;
    }
    return 0;
}

int Info(const std::vector<std::string>& words) {
    ToolArgs parser;
    if (int status = parser.ParseCommand(words, 1)) return status;
    const std::vector<std::string>& args = parser.Positional();
    // The hull is loaded the way the game loads it; a null result covers both an unreadable file
    // and one that is not a valid hull.
    CollisionHullData* hull = LoadCollisionHull(args[0].c_str());
    if (!hull) {
        std::string name = args[0]; // the hull is read from the .cob file of the name, as the game reads it
        ChangeExtension(name, "cob");
        WriteMessage(stderr, "cob info: no hull in %s: %s\n", name.c_str(),
                     RefusedFileReason(name, "it is not a collision hull the game can load").c_str());
        return 1;
    }
    const float* b = hull->Bounds;
    // The six bounds are printed in the hull's stored order, with four decimals each.
    std::printf("vertices %u triangles %u bounds %.4f %.4f %.4f %.4f %.4f %.4f\n", hull->VertexCount,
                hull->TriangleCount, double(b[0]), double(b[1]), double(b[2]), double(b[3]), double(b[4]),
                double(b[5]));
    FreeCollisionHull(hull);
    return 0;
}

// The group has no usage of its own, so "cob" alone, or "cob --help", lists both subcommands.
const ToolCommandRegistration kRegistration("cob", "writes and reads collision hulls (.cob)");
const ToolSubcommandRegistration kMake("cob", "make", "<out.cob> <minx> <maxx> <miny> <maxy> <minz> <maxz>",
                                       Make);
const ToolSubcommandRegistration kInfo("cob", "info", "<game path>", Info);

} // namespace
} // namespace cob_command
