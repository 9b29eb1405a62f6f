#include "race/RaceState.h"

// No car has a shadow object yet: the car drawing brings them.
void DrawCarShadows() {}
