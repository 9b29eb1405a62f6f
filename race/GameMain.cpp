#include "race/GameMain.h"

void GameMain() {
    // Graphics, sound, input and the front end are started here as they join the game; until then the
    // run ends at once and the entry point tears the window down.
}
