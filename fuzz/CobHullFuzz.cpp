// ".cob" collision hulls: read through the car loader's path, their face normals computed, then clipped
// against a box and the box against them at a few places, as car contacts do.
#include "fuzz/FuzzSupport.h"
#include "race/physics/ClipContact.h"
#include "race/car/CollisionHull.h"
#include "tools/formats/CobWriter.h"

#include <cstdlib>

namespace {
CollisionHullData* MakeBox() {
    const std::string bytes = BuildCob(BoxHull(-5.0f, 5.0f, 0.0f, 8.0f, -12.0f, 12.0f));
    CollisionHullData* box = ParseCollisionHull(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (!box || !ComputeHullFaceNormals(*box)) std::abort();
    return box;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::ScratchFolder scratch;
    static const CollisionHullData* const box = MakeBox();
    if (!fuzz::WriteScratchFile("car_colli.cob", data, size)) return 0;
    CollisionHullData* hull = LoadCollisionHull("car_colli.mox");
    if (!hull) return 0;
    if (ComputeHullFaceNormals(*hull)) {
        static const float turned[9] = {0.6f, 0.0f, 0.8f, 0.0f, 1.0f, 0.0f, -0.8f, 0.0f, 0.6f};
        ResetContactVertices();
        for (const float dx : {0.0f, 4.0f, 30.0f}) {
            ClipSolid clipped{hull, nullptr, {0.0f, 0.0f, 0.0f}};
            ClipSolid clipper{box, dx == 4.0f ? turned : nullptr, {dx, 1.0f, 0.0f}};
            ClipContactSums sums;
            sums.AddSolid(clipped, clipper);
            sums.AddSolid(clipper, clipped);
            float point[3];
            sums.Point(nullptr, point);
        }
    }
    FreeCollisionHull(hull);
    return 0;
}
