// The pylon table without pylons: nothing is kicked until the pylon physics is built.
#include "race/Pylons.h"

Pylon PylonState[kMaxPylons];
int32_t PylonCount = 0;
int32_t PylonSequence = 0;
int32_t PylonsMoving = 0;

void ResetPylons() {
    for (Pylon& p : PylonState)
        p = Pylon{};
    PylonCount = PylonSequence = PylonsMoving = 0;
}
void ResetPylonsAndSounds() {
    ResetPylons();
}
Pylon* KickObject(int32_t) {
    return nullptr;
}
void UpdateCollisions(float) {
    PylonsMoving = 0;
}
void DrawPylons() {}
bool PylonTouchesCar(const Pylon&, const CarRecord&, float*) {
    return false;
}
