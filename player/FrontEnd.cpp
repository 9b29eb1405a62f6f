// What the race uses of the front-end player (race/FrontEnd.h): each a call on the global player.
#include "player/QUIMPlayer.h"

NVQ::CF_NDDataSet& FrontEndDataSet() {
    return g_Player.GetDataSet();
}

void PostFrontEndEvent(const NVQ::QueuedMessage& message) {
    g_Player.PostEvent(message);
}

void PostFrontEndEngineEvent() {
    g_Player.PostEngineEvent();
}

void UnloadFrontEnd() {
    g_Player.Unload();
}
