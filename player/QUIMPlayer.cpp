#include "player/QUIMPlayer.h"

CQUIMPlayer g_Player;

int CQUIMPlayer::OnWindowMessage(UINT, WPARAM, LPARAM, LRESULT*) {
    // The front end turns messages into input events only once a project is loaded; no project is loaded
    // yet, so every message is passed over.
    return 0;
}
