/*
 * Defines the one global player and the front end's input switch. CQUIMPlayer forwards almost
 * every call to a CQUIMPlayerimpl that it creates on first use and deletes when destroyed. The
 * impl holds the project, the scheduler, the renderer and the mouse. The player itself adds cursor
 * handling, video start and stop, and screenshot naming, which steps a stored base name until no
 * file of that name exists.
 */
#include "player/QUIMPlayer.h"

#include "QUIMCommon/NVQ/CF_Processor.h"
#include "QUIMCommon/NVQ/CF_Project.h"
#include "platform/FileSystem.h"
#include "player/OMBVideo.h"
#include "player/QUIMPlayerimpl.h"
#include "player/CF_3DObjectViewer.h"

#include <algorithm>
#include <new>

CQUIMPlayer g_Player;
uint8_t g_FrontEndInputEnable = 1;

CQUIMPlayerimpl::CQUIMPlayerimpl() {
    // The project and the scheduler each hold the other as parent, linked before any load.
    project.SetParent(&processor);
    processor.SetParent(&project);
    DeleteFileA("cf_object_log.txt");
}

CQUIMPlayerimpl::~CQUIMPlayerimpl() {
    Unload(false);
}

CQUIMPlayer::~CQUIMPlayer() {
    delete m_impl;
}

CQUIMPlayerimpl& CQUIMPlayer::Impl() {
    // Every forwarding method goes through here, so the getters never see a null impl.
    if (!m_impl) m_impl = new CQUIMPlayerimpl();
    return *m_impl;
}

bool CQUIMPlayer::EditHandleKey(int32_t key, int32_t character) {
    return Impl().processor.GetEditControl().HandleKey(key, character);
}

bool CQUIMPlayer::EditOkay() {
    return Impl().processor.GetEditControl().Okay();
}

bool CQUIMPlayer::EditCancel() {
    return Impl().processor.GetEditControl().Cancel();
}

bool CQUIMPlayer::IsEditing() {
    return Impl().processor.GetEditControl().IsEditing();
}

bool CQUIMPlayer::Load(const char* projectPath, HINSTANCE instance, HWND window) {
    const std::string path = projectPath && *projectPath ? projectPath : "FrontEnd\\runtime.qvx";
    return Impl().Load(path, instance, window);
}

bool CQUIMPlayer::LoadProject(const std::string& path) {
    return Impl().LoadProject(path);
}

void CQUIMPlayer::Unload() {
    Impl().Unload();
}

bool CQUIMPlayer::Update(int32_t elapsedMs) {
    return Impl().Update(elapsedMs);
}

void CQUIMPlayer::Render() {
    Impl().Render();
}

int CQUIMPlayer::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT*) {
    return Impl().OnWindowMessage(message, wParam, lParam);
}

NVQ::CF_NDDataSet& CQUIMPlayer::GetDataSet() {
    return Impl().project.GetDataSet();
}

NVQ::CF_Project& CQUIMPlayer::GetProject() {
    return Impl().project;
}

NVQ::CF_Processor& CQUIMPlayer::GetProcessor() {
    return Impl().processor;
}

QUIM::CFR_3DViewer* CQUIMPlayer::GetViewer() {
    return &Impl().renderer;
}

TextureRecord* CQUIMPlayer::GetTexture(const char* fileName, uint32_t flags, uint32_t colourKey) {
    return GetViewer()->GetTexture(fileName, flags, colourKey);
}

void CQUIMPlayer::ReleaseTexture(TextureRecord* record) {
    GetViewer()->ReleaseTexture(record);
}

void CQUIMPlayer::RemoveFont(CDX8Font* font) {
    GetViewer()->RemoveFont(font);
}

void CQUIMPlayer::PostEvent(const NVQ::QueuedMessage& message) {
    Impl().PostEvent(message);
}

void CQUIMPlayer::PostEngineEvent() {
    NVQ::QueuedMessage message;
    message.primary = {1, 32, 0};
    PostEvent(message);
}

bool CQUIMPlayer::PlayVideo(const char* path) {
    Impl().renderer.PresentPending();
    return g_Video.Play(path) != 0;
}

bool CQUIMPlayer::StopVideo() {
    // The stop result is read as signed, and only a positive value counts as success.
    return static_cast<int32_t>(g_Video.Stop()) > 0;
}

bool CQUIMPlayer::DumpDataSet() {
    GetDataSet().SaveText("ds_dump.txt");
    return true;
}

int32_t CQUIMPlayer::RefreshCursor() {
    // During video playback the cursor count and display mode are left untouched.
    if (g_Video.IsPlaying()) return 0;
    CD3DViewer& renderer = Impl().renderer;
    // ShowCursor returns the new display count, and the cursor shows only while that count is 0 or
    // more. TRUE steps it up until nonnegative; FALSE steps it down until negative.
    if (renderer.WantsCursor()) {
        // The display count only moves by one per call; a bound keeps a broken count from looping for ever.
        for (int i = 0; i < 256 && ShowCursor(TRUE) < 0; ++i) {
        }
    } else {
        for (int i = 0; i < 256 && ShowCursor(FALSE) >= 0; ++i) {
        }
    }
    return static_cast<int32_t>(renderer.ApplySelectedMode());
}

void CQUIMPlayer::ToggleWireframe() {
    Impl().renderer.ToggleWireframe();
}

void CQUIMPlayer::SetDebugLinesVisible(bool visible) {
    Impl().renderer.SetDebugLinesVisible(visible);
}

bool CQUIMPlayer::GetDebugLinesVisible() {
    return Impl().renderer.GetDebugLinesVisible();
}

void CQUIMPlayer::SetDebugDrawFlag(bool on) {
    NVQ::CF_3DObjectViewer::SetDebugDrawFlag(on);
}

bool CQUIMPlayer::GetDebugDrawFlag() {
    return NVQ::CF_3DObjectViewer::GetDebugDrawFlag();
}

bool CQUIMPlayer::AreDebugKeysEnabled() {
    return Impl().project.AreDebugKeysEnabled();
}

void CQUIMPlayer::AddDebugLine(const std::string& line) {
    Impl().renderer.AddDebugLine(line);
}

void CQUIMPlayer::ClearDebugLines() {
    Impl().renderer.ClearDebugLines();
}

void CQUIMPlayer::SetMousePosition(float x, float y, float z) {
    // Stored in raw client pixels; MappedMouse converts them to the logical screen each frame.
    Impl().mouse = {x, y, z};
}

void CQUIMPlayer::GetMousePosition(float* x, float* y, float* z) {
    const NVQ::tCTriple<float>& m = Impl().mouse;
    // Null pointers are skipped, so callers may ask for one coordinate only.
    if (x) *x = m.x;
    if (y) *y = m.y;
    if (z) *z = m.z;
}

std::string NextNumberedName(const std::string& name) {
    const size_t last = name.find_last_not_of("0123456789");
    // No non-digit exists, so there is no numeric suffix to step.
    if (last == std::string::npos) return name + "1";
    // n + 1 worked on the decimal text, so that any number of digits counts up without overflow.
    std::string number = name.substr(last + 1);
    // Leading zeros are dropped first. An all-zero suffix finds no non-zero, so min erases it all:
    // "0000" becomes "", the carry loop inserts "1", and padding gives "0001".
    number.erase(0, std::min(number.find_first_not_of('0'), number.size()));
    size_t i = number.size();
    // Trailing 9s turn to 0 and carry left. "99" becomes "00" with i at 0, so a "1" is prefixed,
    // giving "100" and then "0100".
    while (i > 0 && number[i - 1] == '9')
        number[--i] = '0';
    if (i == 0)
        number.insert(0, 1, '1');
    else
        ++number[i - 1];
    if (number.size() < 4) number.insert(0, 4 - number.size(), '0');
    return name.substr(0, last + 1) + number;
}

std::string CQUIMPlayer::NextScreenshotName() {
    // A name is taken when anything of that name exists, readable or not: a file that cannot be opened
    // for reading would otherwise be chosen and overwritten.
    for (int tries = 0; tries < 100000; ++tries) {
        // INVALID_FILE_ATTRIBUTES means nothing of that name exists, so the name is free.
        if (GetFileAttributesA((m_shotName + ".bmp").c_str()) == INVALID_FILE_ATTRIBUTES) return m_shotName;
        // The stepped name is stored, so later calls start from here rather than from "shot0000".
        m_shotName = NextNumberedName(m_shotName);
    }
    // After 100000 taken names, the last candidate is returned without a further check.
    return m_shotName;
}

bool CQUIMPlayer::SaveScreenshot() {
    // The name is kept in m_pendingShot, so it outlives this call and GetPendingScreenshot can
    // report it.
    m_pendingShot = NextScreenshotName() + ".bmp";
    Impl().renderer.RequestScreenshot(m_pendingShot.c_str());
    return true;
}
