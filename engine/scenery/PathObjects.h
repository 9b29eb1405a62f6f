#pragma once
// The scenario's path objects: objects that move along a closed spline of points, with their sounds.

// Moves every path object on by the frame time and updates its sound.
void UpdatePathObjects();
// Queues every path object for the object pass.
void QueuePathObjects();
