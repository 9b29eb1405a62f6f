#pragma once
// The in-race display over the current view, for CameraCar (nothing while paused or without such a car),
// and the tacho textures of the player's car (loaded after the set-up and when the options change).
void DrawHud();
void LoadTachoTextures();
