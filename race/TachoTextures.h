#pragma once
// The in-race display's tacho textures (declared with the race's services).
#include "race/RaceServices.h"
