// Impacts cost nothing until damage and denting are built.
#include "race/CarPhysics.h"

void AddDamage(CarRecord&, const float*, const float*) {}
