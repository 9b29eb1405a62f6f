#pragma once
// The engine's per-frame driver and race frame.
#include "race/RaceServices.h"
