/*
 * Builds focus-search planes through three points and tests a point against two of them.
 */
#include "QUIMCommon/NVQ/FocusPlane.h"

#include <cmath>

namespace NVQ {

FocusPlane FocusPlane::Through(const Triple& p, const Triple& q, const Triple& r) {
    const Triple u = r - p, v = q - p;
    Triple n = {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // Collinear points give a zero cross product, which is kept unscaled; that plane's value is
    // then 0 at every point, so every point passes its test.
    if (length > 0) n = {n.x / length, n.y / length, n.z / length};
    FocusPlane plane;
    plane.normal = n;
    plane.distance = -(n.x * p.x + n.y * p.y + n.z * p.z);
    return plane;
}

bool InsideBothPlanes(const Triple& point, const FocusPlane& first, const FocusPlane& second) {
    return first.ValueAt(point) >= 0 && second.ValueAt(point) >= 0;
}

} // namespace NVQ
