// The collision operations the physics step calls, as "no contact" until the scenery and car
// collisions are built.
#include "race/CarPhysics.h"

bool CollideCarWithObjects(CarRecord&, CarContactRecord*) {
    return false;
}

float ResolveContactWithFriction(CarRecord&, const float*, const float*) {
    return 0.0f;
}

bool CarsOverlap(const CarRecord&, const CarRecord&, float*) {
    return false;
}

float CollideCars(CarRecord&, CarRecord&, const float*, const float*) {
    return 0.0f;
}
