/*
 * The one shared set of collision hooks, all null until assigned.
 */
#include "race/physics/CollisionEvents.h"

CollisionEventHooks g_CollisionEvents;
