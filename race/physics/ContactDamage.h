#pragma once
// Where the contact responses hand their impacts to the damage model (AddDamage); tests may point it at a
// recorder to see what a contact would cost.
#include "race/state/CarRecord.h"

extern void (*ContactDamage)(CarRecord& car, const float point[3], const float vector[3]);
