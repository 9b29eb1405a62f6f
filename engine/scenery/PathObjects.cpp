#include "engine/scenery/PathObjects.h"

void UpdatePathObjects() {}

void QueuePathObjects() {}
