/*
 * Empty hooks: the race calls them, and nothing is drawn or loaded yet.
 */
#include "race/Hud.h"

void DrawHud() {}
void LoadTachoTextures() {}
