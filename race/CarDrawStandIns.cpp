// The car's drawing until its levels of detail and shadow are drawn: the body and the four wheels go into
// the object render queue.
#include "engine/scenery/SceneryObjectPass.h"
#include "race/RaceServices.h"

void DrawCar(CarRecord& r) {
    r.DrawnFlag = 0;
    const float* o = r.Orientation;
    if (r.BodyObject >= 0)
        QueueObjectDraw(r.Position[0], r.Position[1], r.Position[2], 1.0f, o, r.BodyObject, r.ShadeLevel, 0,
                        nullptr);
    // Wheel centres in car space: the axle's mount, moved in by the tyre's half width less one unit, and
    // up by the wheel's suspension travel.
    const CarType& t = r.TypeData;
    for (int32_t i = 0; i < 4; ++i) {
        if (r.WheelObjects[i] < 0) continue;
        const float* mount = r.WheelMounts + (i < 2 ? 0 : 3);
        const float halfWidth = (i < 2 ? t.RfBreitV : t.RfBreitH) * 0.5f;
        const float side = (i % 2 == 0) ? -1.0f : 1.0f;
        const float c[3] = {side * (mount[0] - halfWidth + 1.0f), mount[1] + r.WheelTravel[i], mount[2]};
        float p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = r.Position[k] + o[3 * k] * c[0] + o[3 * k + 1] * c[1] + o[3 * k + 2] * c[2];
        QueueObjectDraw(p[0], p[1], p[2], 1.0f, o, r.WheelObjects[i], r.ShadeLevel, 0, nullptr);
    }
}

void DrawCarShadow(CarRecord&, float) {}
