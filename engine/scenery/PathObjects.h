#pragma once
// The scenario's path objects: objects that move along a closed spline of points, with their sounds.
#include "engine/scenery/SceneryRecords.h"

// Speed (km/h) and spin (radians per second) at path parameter t, blended between the two points around it.
void PathSpeedAt(const ScenePathObject& object, float t, float* speed, float* spin);
// The point at path parameter t on the object's closed Hermite spline.
void PathPointAt(const ScenePathObject& object, float t, float* position);
// Moves every path object on by the frame time, sets its orientation and updates its sound against the
// current view's camera (view 0 when none is current).
void UpdatePathObjects();
// Queues every path object for the object pass.
void QueuePathObjects();
// Loads each path object's sound "Sounds\<name>.wav" once; objects with the same name share the sample.
void LoadPathObjectSounds();
