#pragma once
// The front-end player: the one object through which the rest of the program reaches the front end.
#include "platform/WinUser.h"
#include "player/FileList.h"
#include "player/FileUtil.h"
#include "player/PadState.h"

class CQUIMPlayer {
public:
    CQUIMPlayer() = default;
    virtual ~CQUIMPlayer() = default;
    CQUIMPlayer(const CQUIMPlayer&) = delete;
    CQUIMPlayer& operator=(const CQUIMPlayer&) = delete;

    // Takes one window message for the front end's input events. Returns 0; *result is left unchanged.
    int OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
};

// The one player, made before the program's entry runs.
extern CQUIMPlayer g_Player;
