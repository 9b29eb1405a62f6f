#pragma once
// A plane of the focus search: a unit normal and a distance; its value at a point p is normal . p + distance.
#include "QUIMCommon/NVQ/tCTriple.h"

namespace NVQ {

struct FocusPlane {
    Triple normal;
    float distance = 0;

    // The plane through P, Q and R: normal = (R - P) x (Q - P), scaled to length 1; distance = -(normal . P).
    static FocusPlane Through(const Triple& p, const Triple& q, const Triple& r);
    float ValueAt(const Triple& point) const {
        return normal.x * point.x + normal.y * point.y + normal.z * point.z + distance;
    }
};

// True when the first plane's value at the point is not negative and then the second's is not either.
bool InsideBothPlanes(const Triple& point, const FocusPlane& first, const FocusPlane& second);

} // namespace NVQ
