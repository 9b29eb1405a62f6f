#pragma once
// The player's state behind the facade: the project (which holds the data set), the scheduler whose
// incoming list is the player's input-event list, the renderer and the mouse position.
#include "QUIMCommon/NVQ/CF_NamedObject.h"
#include "QUIMCommon/NVQ/CF_Processor.h"
#include "QUIMCommon/NVQ/CF_Project.h"
#include "QUIMCommon/NVQ/tCTriple.h"
#include "player/CFR_3DViewer.h"
#include "platform/WinUser.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

struct CQUIMPlayerimpl : NVQ::CF_NamedObject {
    // The project, the scheduler and the renderer, then the object log file is deleted.
    CQUIMPlayerimpl();
    // Unload, then the members.
    ~CQUIMPlayerimpl() override;

    bool Load(const std::string& path, HINSTANCE instance, HWND window);
    bool LoadProject(const std::string& path);
    // releaseSounds is false at exit, when the sound table (another global) may be gone already: it
    // releases its sounds itself.
    void Unload(bool releaseSounds = true);
    bool Update(int32_t elapsedMs);
    void Render();
    int OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);
    size_t PostEvent(const NVQ::QueuedMessage& message);
    // The mouse in front-end coordinates.
    NVQ::tCTriple<float> MappedMouse();

    NVQ::CF_Project project;
    NVQ::CF_Processor processor;
    QUIM::CFR_3DViewer renderer;
    NVQ::tCTriple<float> mouse{0.0f, 0.0f, 0.0f}; // window client pixels
    // The window reported the pointer for the first time (a window opening under the pointer reports it
    // there): the next frame takes that position as the pointer's rest, not as a move.
    bool mouseArrived = false;
    bool mouseSeen = false;

private:
    // Posts a keyboard event.
    void PostKey(uint8_t code, uint8_t state, uint8_t port);
    // A key while a text is edited: the edit control acts, nothing is posted.
    void EditKey(WPARAM key);
    // The debug keys (EnableDebugKeys), before the key table.
    void DebugKey(WPARAM key);
    // repeated: the window system's repeat of a key held down (bit 30 of the message's lParam).
    void KeyDown(WPARAM key, bool repeated);
    void KeyUp(WPARAM key);
    // Whether a held key's repeated key-down becomes a menu event: the menus pace a held key as they pace a
    // pad's held direction, whatever the keyboard's own repeat (or a key-down sent twice) would do.
    bool TakeRepeat(WPARAM key);
    // After the frame's scripts: when the screen changed (a dialog opened or closed), the keys held now do
    // nothing there until they are let go; so do the pads' held buttons and directions.
    void HoldKeysOverScreenChange();

    // Keys whose key-down the edit control took: their key-up is swallowed too.
    std::bitset<256> m_keysTakenByEdit;
    // Keys down now (a key-down seen, its key-up not yet), and those held since before the screen shown
    // opened: their repeats and their key-up are swallowed.
    std::bitset<256> m_keysHeld;
    std::bitset<256> m_keysHeldFromBefore;
    // The open dialogs after the last frame's scripts.
    std::list<std::string> m_shownDialogs;
    // Per key: when it went down and when its last repeat was taken (GetTickCount milliseconds).
    std::array<uint32_t, 256> m_keyDownAt{};
    std::array<uint32_t, 256> m_keyRepeatAt{};
};
