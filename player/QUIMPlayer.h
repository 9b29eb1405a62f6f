#pragma once
// The front-end player: the one object through which the rest of the program reaches the front end. It
// owns the project, the scheduler and the renderer, loads the project file, turns window messages and
// gamepads into input events and runs the program's one frame loop.
#include "platform/WinUser.h"
#include "player/FileList.h"       // the file lists of the scripts' device tables
#include "player/FileUtil.h"       // g_FileUtil: the scripts' file and folder commands
#include "player/OMBSoundSystem.h" // g_SoundSystem: the front end's sound resources
#include "player/PadInput.h"       // pad records: the race's input poll, the scripts' pad tables
#include "race/FrontEnd.h"         // what the race uses of the player, RunFrontEnd

#include <cstdint>
#include <list>
#include <string>

namespace NVQ {
class CF_NDDataSet;
class CF_Processor;
class CF_Project;
struct QueuedMessage;
} // namespace NVQ
namespace QUIM {
class CFR_3DViewer;
} // namespace QUIM

class CDX8Font;
struct CQUIMPlayerimpl;
struct TextureRecord;

class CQUIMPlayer {
public:
    CQUIMPlayer() = default;
    virtual ~CQUIMPlayer();
    CQUIMPlayer(const CQUIMPlayer&) = delete;
    CQUIMPlayer& operator=(const CQUIMPlayer&) = delete;

    // The scheduler's edit control: key and character entry (both words passed on), Okay, Cancel, and
    // whether a text is being edited.
    virtual bool EditHandleKey(int32_t key, int32_t character);
    virtual bool EditOkay();
    virtual bool EditCancel();
    virtual bool IsEditing();

    // Loads the project (null or empty: "FrontEnd\runtime.qvx"; quotes, tabs and blanks trimmed) and binds
    // the renderer, the video and the sound table to the window. False when the project cannot be read or
    // the renderer's device side cannot be set up.
    bool Load(const char* projectPath, HINSTANCE instance, HWND window);
    // Reads the project file into a fresh project (false when it cannot be read or is empty); writes
    // "dump.txt" when the project enables logging.
    bool LoadProject(const std::string& path);
    // Renderer shut down, sound table released, project and scheduler emptied; safe to repeat.
    void Unload();
    // One frame of the front end: debug lines, mouse mapped and the pointer element moved, the messages
    // dispatched and emptied, the scheduler's update. False when a script ended the front end.
    bool Update(int32_t elapsedMs);
    // Draws the frame.
    void Render();

    // Takes one window message for the front end's input events. Returns 0; *result is left unchanged.
    int OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    // The project's data set, the project, the scheduler and the renderer (the impl is made on first use).
    NVQ::CF_NDDataSet& GetDataSet();
    NVQ::CF_Project& GetProject();
    NVQ::CF_Processor& GetProcessor();
    QUIM::CFR_3DViewer* GetViewer();
    // The renderer's texture cache and fonts, for the front end's bitmap and font resources.
    TextureRecord* GetTexture(const char* fileName, uint32_t flags, uint32_t colourKey);
    void ReleaseTexture(TextureRecord* record);
    void RemoveFont(CDX8Font* font);
    // Appends a message to the scheduler's incoming list.
    void PostEvent(const NVQ::QueuedMessage& message);
    // Posts the engine event {1, 32, 0} on port 0.
    void PostEngineEvent();

    // Presents a pending frame, then plays the file over the whole window; true when playback started.
    bool PlayVideo(const char* path);
    // True when the video player's stop reported success.
    bool StopVideo();
    // Requests a screenshot under the first free name from the base name on ("shot0000.bmp" first),
    // written when the frame is presented; that name stays the base name until its file exists.
    bool SaveScreenshot();
    // The name the next screenshot gets ("shot0000" onward, without ".bmp"), and the last request.
    std::string NextScreenshotName();
    const std::string& GetPendingScreenshot() const { return m_pendingShot; }
    // The data set's text form to "ds_dump.txt"; true.
    bool DumpDataSet();
    // Shows or hides the cursor as the renderer wants it and applies the display mode again; 0 while a
    // video plays.
    int32_t RefreshCursor();
    void ToggleWireframe();
    void SetDebugLinesVisible(bool visible);
    bool GetDebugLinesVisible();
    void SetDebugDrawFlag(bool on);
    bool GetDebugDrawFlag();
    bool AreDebugKeysEnabled();
    void AddDebugLine(const std::string& line);
    void ClearDebugLines();
    void SetMousePosition(float x, float y, float z);
    // The mouse in window client pixels.
    void GetMousePosition(float* x, float* y, float* z);

private:
    CQUIMPlayerimpl& Impl();

    CQUIMPlayerimpl* m_impl = nullptr;
    std::string m_shotName = "shot0000";
    std::string m_pendingShot;
};

// The one player, made before the program's entry runs.
extern CQUIMPlayer g_Player;

// The front end's input switch: while 0 no window message and no gamepad state becomes an input event.
// Load sets it; the script statement "ControllerInputEnable" writes it.
extern uint8_t g_FrontEndInputEnable;

// The name after a numbered name: the digits behind its last non-digit read as a number n, and n + 1
// written at least four digits wide in their place ("shot0009" gives "shot0010", "a7" gives "a0008",
// "shot9999" gives "shot10000", "shot" gives "shot0001"); a name of digits only (or empty) gets "1" appended
// ("999" gives "9991").
std::string NextNumberedName(const std::string& name);

// Watches the frame loop (tools and tests): OnFrame at the start of every pass (false ends the loop before
// the frame runs), OnMessages with the message list before Update empties it, OnLoopEnd when the loop ends,
// before it unloads the project.
class FrontEndObserver {
public:
    virtual ~FrontEndObserver() = default;
    virtual bool OnFrame() { return true; }
    virtual void OnMessages(const std::list<NVQ::QueuedMessage>&) {}
    virtual void OnLoopEnd() {}
};
// Null for none (the default).
void SetFrontEndObserver(FrontEndObserver* observer);
FrontEndObserver* GetFrontEndObserver();

// RunFrontEnd, the front end's whole run, is declared with what the race uses of the player
// (race/FrontEnd.h).
// The program's one frame loop; it ends when a script runs Exit or g_QuitRequested is set.
void FrontEndMainLoop();
