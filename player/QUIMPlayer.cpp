#include "player/QUIMPlayer.h"

#include "QUIMCommon/NVQ/CF_Processor.h"
#include "QUIMCommon/NVQ/CF_Project.h"
#include "platform/FileSystem.h"

#include <new>

CQUIMPlayer g_Player;
uint8_t g_FrontEndInputEnable = 1;

// The player's state: the project (parent of the scheduler's processes through the scheduler) and the
// scheduler, which is the project's parent.
struct CQUIMPlayerimpl {
    NVQ::CF_Project project;
    NVQ::CF_Processor processor;

    CQUIMPlayerimpl() {
        project.SetParent(&processor);
        processor.SetParent(&project);
        DeleteFileA("cf_object_log.txt");
    }
};

CQUIMPlayer::~CQUIMPlayer() {
    delete m_impl;
}

CQUIMPlayerimpl& CQUIMPlayer::Impl() {
    if (!m_impl) m_impl = new CQUIMPlayerimpl();
    return *m_impl;
}

int CQUIMPlayer::OnWindowMessage(UINT, WPARAM, LPARAM, LRESULT*) {
    // The front end turns messages into input events only once a project is loaded; no project is loaded
    // yet, so every message is passed over.
    return 0;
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

void CQUIMPlayer::PostEvent(const NVQ::QueuedMessage& message) {
    Impl().processor.GetMessages().push_back(message);
}

void CQUIMPlayer::PostEngineEvent() {
    NVQ::QueuedMessage message;
    message.primary = {1, 32, 0};
    PostEvent(message);
}

std::string NextNumberedName(const std::string& name) {
    std::string next = name;
    size_t i = next.size();
    while (i > 0 && next[i - 1] >= '0' && next[i - 1] <= '9') {
        if (next[i - 1] != '9') {
            ++next[i - 1];
            return next;
        }
        next[i - 1] = '0';
        --i;
    }
    next.insert(i, 1, '1');
    return next;
}

std::string CQUIMPlayer::NextScreenshotName() {
    // A name is taken when anything of that name exists, readable or not.
    for (int tries = 0; tries < 100000; ++tries) {
        if (GetFileAttributesA((m_shotName + ".bmp").c_str()) == INVALID_FILE_ATTRIBUTES) return m_shotName;
        m_shotName = NextNumberedName(m_shotName);
    }
    return m_shotName;
}

void CQUIMPlayer::SaveScreenshot() {
    m_pendingShot = NextScreenshotName() + ".bmp";
    m_shotName = NextNumberedName(m_shotName);
}
