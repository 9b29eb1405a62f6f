#pragma once
// The front-end player: the one object through which the rest of the program reaches the front end.
#include "platform/WinUser.h"
#include "player/FileList.h"
#include "player/FileUtil.h"
#include "player/PadInput.h"

#include <cstdint>
#include <string>

namespace NVQ {
class CF_NDDataSet;
class CF_Processor;
class CF_Project;
struct QueuedMessage;
} // namespace NVQ

struct CQUIMPlayerimpl;

class CQUIMPlayer {
public:
    CQUIMPlayer() = default;
    virtual ~CQUIMPlayer();
    CQUIMPlayer(const CQUIMPlayer&) = delete;
    CQUIMPlayer& operator=(const CQUIMPlayer&) = delete;

    // Takes one window message for the front end's input events. Returns 0; *result is left unchanged.
    int OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    // The project's data set, the project and the scheduler (the impl is made on first use).
    NVQ::CF_NDDataSet& GetDataSet();
    NVQ::CF_Project& GetProject();
    NVQ::CF_Processor& GetProcessor();
    // Appends a message to the scheduler's incoming list.
    void PostEvent(const NVQ::QueuedMessage& message);
    // Posts the engine event {1, 32, 0} on port 0.
    void PostEngineEvent();
    // Requests a screenshot under the next free name "shotNNNN.bmp"; the renderer writes it when the frame
    // is presented (nothing is written while no renderer is bound).
    void SaveScreenshot();
    // The name the next screenshot gets ("shot0000" onward, without ".bmp"), and the pending request.
    std::string NextScreenshotName();
    const std::string& GetPendingScreenshot() const { return m_pendingShot; }

private:
    CQUIMPlayerimpl& Impl();

    CQUIMPlayerimpl* m_impl = nullptr;
    std::string m_shotName = "shot0000";
    std::string m_pendingShot;
};

// The one player, made before the program's entry runs.
extern CQUIMPlayer g_Player;

// The front end's input switch (1: game controllers drive the front end), written by
// "ControllerInputEnable".
extern uint8_t g_FrontEndInputEnable;

// The name after a numbered name: its trailing digits counted up with carry, at the same width ("shot0009"
// gives "shot0010", "a7" gives "a8"); all nines widen ("shot9999" gives "shot10000"); a name without trailing
// digits gets "1" appended.
std::string NextNumberedName(const std::string& name);

// The front end's whole run: loads the project named by the command line ("FrontEnd\runtime.qvx" when it
// is empty), runs the frame loop until the program quits, and unloads. The game main calls it once.
void RunFrontEnd();
// The program's one frame loop; it ends when g_QuitRequested is set.
void FrontEndMainLoop();
