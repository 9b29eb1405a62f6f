#pragma once
// The in-race display over the current view, for CameraCar, and the tacho textures of the player's car.
// Draws nothing and loads nothing until the display is built.
void DrawHud();
void LoadTachoTextures();
