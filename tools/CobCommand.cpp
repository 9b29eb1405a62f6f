// dravo-tool cob make <out.cob> <minx> <maxx> <miny> <maxy> <minz> <maxz>
// dravo-tool cob info <game path>
#include "race/CollisionHull.h"
#include "tools/TextArguments.h"
#include "tools/CobWriter.h"
#include "tools/DravoTool.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The combined make and info synopsis that Usage prints and the registration lists for "cob".
constexpr const char* kUsage =
    "usage: dravo-tool cob make <out.cob> <minx> <maxx> <miny> <maxy> <minz> <maxz> | "
    "cob info <game path>";

// Every argument error in this file ends here, with status 2.
int Usage() {
    std::fprintf(stderr, "%s\n", kUsage);
    return 2;
}

// The arguments are the words after "make": the output path, then six bounds in the usage line's
// order, passed straight to BoxHull; "box.cob -1 1 0 2 -3 3" gives x from -1 to 1. Any count but
// 7, or any word that is not a finite number, gives 2; a failed write gives 1.
int Make(const std::vector<std::string>& args) {
    if (args.size() != 7) return Usage();
    float b[6];
    for (size_t i = 0; i < 6; ++i)
        if (!ParseFiniteFloat(args[i + 1], &b[i])) return Usage();
    if (!WriteCobFile(args[0], BoxHull(b[0], b[1], b[2], b[3], b[4], b[5]))) {
        std::fprintf(stderr, "cob make: cannot write %s\n", args[0].c_str());
        return 1;
    }
    return 0;
}

int Info(const std::vector<std::string>& args) {
    if (args.size() != 1) return Usage();
    // A null hull means none could be loaded (status 1); otherwise this command frees it with
    // FreeCollisionHull once printed.
    CollisionHullData* hull = LoadCollisionHull(args[0].c_str());
    if (!hull) {
        std::fprintf(stderr, "cob info: no hull in %s\n", args[0].c_str());
        return 1;
    }
    // The six bounds are printed in stored order, widened to double for printf.
    const float* b = hull->Bounds;
    std::printf("vertices %u triangles %u bounds %.4f %.4f %.4f %.4f %.4f %.4f\n", hull->VertexCount,
                hull->TriangleCount, double(b[0]), double(b[1]), double(b[2]), double(b[3]), double(b[4]),
                double(b[5]));
    FreeCollisionHull(hull);
    return 0;
}

int CobCommand(const std::vector<std::string>& args) {
    if (args.empty()) return Usage();
    // Drops the sub-command word, so make and info read their own arguments from index 0.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "make") return Make(rest);
    if (args[0] == "info") return Info(rest);
    return Usage();
}

// The static registration adds "cob" to the tool's command table before main runs.
const ToolCommandRegistration kRegistration("cob", kUsage, CobCommand);

} // namespace
