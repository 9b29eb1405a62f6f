// Whether a pylon touches a car: the pylon's triangles clipped by the car's hull planes.
#include "race/physics/CarPhysicsStages.h"
#include "race/physics/ClipContact.h"
#include "race/pylons/Pylons.h"

bool PylonTouchesCar(const Pylon& pylon, const CarRecord& car, float point[3]) {
    float reference[3];
    for (int k = 0; k < 3; ++k)
        reference[k] = (pylon.position[k] + car.Position[k]) * 0.5f;
    const ClipSolid hull = CarClipSolid(car, reference);
    if (!ClipSolidUsable(hull)) return false; // no hull: never touches
    float points[kMaxPylonPoints][3];
    const uint16_t(*triangles)[3] = nullptr;
    int32_t triangleCount = 0;
    const int32_t pointCount = PylonBodyPoints(pylon, points, &triangles, &triangleCount);
    // The pylon's points in world axes, relative to the reference point.
    for (int32_t i = 0; i < pointCount; ++i) {
        float world[3];
        MulMatVec(pylon.rotation, points[i], world);
        for (int k = 0; k < 3; ++k)
            points[i][k] = world[k] + pylon.position[k] - reference[k];
    }
    ClipContactSums sums;
    ClipPolygon polygon;
    for (int32_t t = 0; t < triangleCount; ++t) {
        const uint16_t* v = triangles[t];
        if (v[0] >= pointCount || v[1] >= pointCount || v[2] >= pointCount) continue;
        sums.AddTriangle(hull, points[v[0]], points[v[1]], points[v[2]], polygon);
    }
    return sums.Point(reference, point);
}
