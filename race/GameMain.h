#pragma once
// The game's main routine: brings graphics, sound and input up, runs the front end until the program is to
// end, and shuts everything down again. Called once by the entry point after the window exists.
void GameMain();
