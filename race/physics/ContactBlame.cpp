// The blame of a hard car-to-car contact, recorded in the cars' blame timers and sums as the contact
// happens; scoring turns the sums into unfair-contact penalties.
#include "engine/Vec3.h"
#include "engine/scenery/TrackSegment.h"
#include "race/physics/CarPhysics.h"
#include "race/state/CarRecord.h"

#include <algorithm>

namespace {

void Blame(CarRecord& guilty, const CarRecord& other, float strength, bool side) {
    // The clamp keeps the other car's index inside the per-opponent arrays. Blaming resets that
    // opponent's timer and adds strength to the side or the rear sum.
    const int32_t j = std::clamp(other.Index, 0, kMaxCars - 1);
    if (side) {
        guilty.SideBlameTimer[j] = 0.0f;
        guilty.SideBlame[j] += strength;
    } else {
        guilty.RearBlameTimer[j] = 0.0f;
        guilty.RearBlame[j] += strength;
    }
}

// The sign of a clear alignment: +-1 beyond 0.7, else 0.
int32_t ClearSign(float f) {
    // For example, 0.8 gives 1, -0.9 gives -1 and 0.5 gives 0.
    return f > 0.7f ? 1 : f < -0.7f ? -1 : 0;
}

} // namespace

void JudgeCarContact(CarRecord& a, CarRecord& b, const float* va, const float* vb, float s) {
    const float d[3] = {b.Position[0] - a.Position[0], b.Position[1] - a.Position[1],
                        b.Position[2] - a.Position[2]};
    const float length = Length3(d);
    if (length < 0.0001f) return;
    const float n[3] = {d[0] / length, d[1] / length, d[2] / length};
    float fa[3], fb[3];
    Column3(a.Orientation, 2, fa);
    Column3(b.Orientation, 2, fb);
    // n points from a to b, and f is each body's third axis. So sa = 1 when a faces b, and sb = 1
    // when b faces a.
    const int32_t sa = ClearSign(Dot3(n, fa));
    const int32_t sb = ClearSign(-Dot3(n, fb));
    if (sa == 0 || sb == 0) {
        float sideA[3], sideB[3];
        Column3(a.TrackPos.lineFrame, 0, sideA);
        Column3(b.TrackPos.lineFrame, 0, sideB);
        // When an alignment is unclear, it counts as a side contact. The sign of the lateral gap
        // times the summed lateral velocities chooses the guilty car (k <= 0 blames a), and only
        // cars faster than 8.3 are blamed.
        const float k = (a.TrackPos.lateral - b.TrackPos.lateral) * (Dot3(vb, sideB) + Dot3(va, sideA));
        if (k <= 0.0f) {
            if (a.Speed > 8.3f) Blame(a, b, s, true);
        } else if (b.Speed > 8.3f) {
            Blame(b, a, s, true);
        }
        return;
    }
    // Here one car faces the other and the other faces away, so the car facing forward is the
    // rammer; the rammed car's timer for it restarts.
    if (sa * sb < 0) {
        CarRecord& rammer = sa > 0 ? a : b;
        CarRecord& rammed = sa > 0 ? b : a;
        Blame(rammer, rammed, s, false);
        rammed.SinceRammedBy[std::clamp(rammer.Index, 0, kMaxCars - 1)] = 0.0f;
        return;
    }
    if (sa > 0 && sb > 0) {
        float roadA[3], roadB[3];
        Column3(a.TrackPos.frame, 2, roadA);
        Column3(b.TrackPos.frame, 2, roadB);
        const float ra = Dot3(fa, roadA);
        const float rb = Dot3(fb, roadB);
        // Both cars face each other. Whichever one points against its track frame's third axis is
        // going the wrong way; if both agree on direction, nobody is blamed. When both face away,
        // nobody is blamed either.
        if ((ra < 0.0f) == (rb < 0.0f)) return;
        CarRecord& wrongWay = ra < 0.0f ? a : b;
        const CarRecord& other = ra < 0.0f ? b : a;
        if (wrongWay.Speed > 8.3f) Blame(wrongWay, other, s, false);
    }
}
