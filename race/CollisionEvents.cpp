/*
 * Defines the single global set of collision event hooks.
 */
#include "race/CollisionEvents.h"

CollisionEventHooks g_CollisionEvents;
