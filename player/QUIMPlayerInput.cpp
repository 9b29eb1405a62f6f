// Window messages become the front end's input events: keys on port 1 (the numeric keypad's on port 2),
// mouse buttons on port 0; while a text is edited, keys and characters drive the edit control instead.
#include "player/QUIMPlayer.h"
#include "player/QUIMPlayerimpl.h"

#include "platform/Time.h"

namespace {

// The keyboard event code of a virtual key, 0 for a key without one.
uint8_t KeyCode(WPARAM key) {
    switch (key) {
    case VK_BACK:
        return 2;
    case VK_TAB:
        return 3;
    case VK_RETURN:
        return 1;
    case VK_ESCAPE:
        return 132;
    case VK_END:
        return 7;
    case VK_HOME:
        return 6;
    case VK_LEFT:
        return 11;
    case VK_UP:
        return 9;
    case VK_RIGHT:
        return 12;
    case VK_DOWN:
        return 10;
    case VK_INSERT:
        return 5;
    case VK_DELETE:
        return 4;
    default:
        if (key >= VK_F1 && key <= VK_F12) return static_cast<uint8_t>(133 + (key - VK_F1));
        return 0;
    }
}

// The keyboard event code of a numeric-keypad key of the second keyboard player (port 2), 0 for others.
uint8_t KeypadCode(WPARAM key) {
    switch (key) {
    case VK_NUMPAD8:
        return 9;
    case VK_NUMPAD2:
        return 10;
    case VK_NUMPAD4:
        return 11;
    case VK_NUMPAD6:
        return 12;
    case VK_ADD:
        return 1;
    case VK_SUBTRACT:
        return 2;
    case VK_MULTIPLY:
        return 3;
    default:
        return 0;
    }
}

} // namespace

size_t CQUIMPlayerimpl::PostEvent(const NVQ::QueuedMessage& message) {
    auto& list = processor.GetMessages();
    list.push_back(message);
    return list.size();
}

void CQUIMPlayerimpl::PostKey(uint8_t code, uint8_t state, uint8_t port) {
    NVQ::QueuedMessage message;
    message.primary = {4, code, state};
    message.port = port;
    PostEvent(message);
}

void CQUIMPlayerimpl::EditKey(WPARAM key) {
    NVQ::CEditControl& edit = processor.GetEditControl();
    switch (key) {
    case VK_BACK:
        edit.Backspace();
        break;
    case VK_RETURN:
        edit.Okay();
        break;
    case VK_ESCAPE:
        edit.Cancel();
        break;
    case VK_END:
        edit.End();
        break;
    case VK_HOME:
        edit.Pos1();
        break;
    case VK_LEFT:
        edit.Previous();
        break;
    case VK_RIGHT:
        edit.Next();
        break;
    case VK_DELETE:
        edit.Delete();
        break;
    default:
        break;
    }
}

void CQUIMPlayerimpl::DebugKey(WPARAM key) {
    if (const uint8_t code = KeypadCode(key)) {
        PostKey(code, 2, 2);
        return;
    }
    switch (key) {
    case 'E':
        g_Player.PostEngineEvent();
        break;
    case 'F':
        g_Player.RefreshCursor();
        break;
    case 'L':
        g_Player.SetDebugDrawFlag(!g_Player.GetDebugDrawFlag());
        break;
    case 'M':
        g_Player.SetDebugLinesVisible(!g_Player.GetDebugLinesVisible());
        break;
    case 'W':
        g_Player.ToggleWireframe();
        break;
    case VK_F9:
        g_Player.DumpDataSet();
        break;
    case VK_F11:
        g_Player.SaveScreenshot();
        break;
    default:
        break;
    }
}

bool CQUIMPlayerimpl::TakeRepeat(WPARAM key) {
    if (key >= m_keyDownAt.size()) return true;
    const uint32_t now = GetTickCount();
    if (now - m_keyDownAt[key] < PadInput::kFirstRepeatMs || now - m_keyRepeatAt[key] < PadInput::kRepeatMs)
        return false;
    m_keyRepeatAt[key] = now;
    return true;
}

void CQUIMPlayerimpl::HoldKeysOverScreenChange() {
    const std::list<std::string>& dialogs = project.GetOpenDialogs();
    if (dialogs == m_shownDialogs) return;
    m_shownDialogs = dialogs;
    m_keysHeldFromBefore |= m_keysHeld;
    PadInput::HoldOverScreenChange();
}

void CQUIMPlayerimpl::KeyDown(WPARAM key, bool repeated) {
    if (key < m_keysHeld.size()) {
        m_keysHeld.set(key);
        // A key held into this screen acts here once it was let go and pressed again. A fresh key-down
        // without its key-up (lost with the focus, say) is such a press too.
        if (!repeated) m_keysHeldFromBefore.reset(key);
        if (m_keysHeldFromBefore.test(key)) return;
    }
    if (processor.GetEditControl().IsEditing()) {
        if (key < m_keysTakenByEdit.size()) m_keysTakenByEdit.set(key);
        EditKey(key);
        return;
    }
    if (!repeated && key < m_keyDownAt.size()) m_keyDownAt[key] = m_keyRepeatAt[key] = GetTickCount();
    // A key held a little longer than a tap: a repeat (or a second key-down) this soon would move the
    // highlight a second row.
    if (repeated && !TakeRepeat(key)) return;
    if (project.AreDebugKeysEnabled()) DebugKey(key);
    if (const uint8_t code = KeyCode(key)) PostKey(code, 2, 1);
}

void CQUIMPlayerimpl::KeyUp(WPARAM key) {
    if (key < m_keysHeld.size()) {
        m_keysHeld.reset(key);
        if (m_keysHeldFromBefore.test(key)) {
            m_keysHeldFromBefore.reset(key);
            m_keysTakenByEdit.reset(key);
            return;
        }
    }
    // The release of a key that went to the edit control (Enter ending the edit, say) is swallowed with it.
    if (key < m_keysTakenByEdit.size() && m_keysTakenByEdit.test(key)) {
        m_keysTakenByEdit.reset(key);
        return;
    }
    if (processor.GetEditControl().IsEditing()) return;
    if (const uint8_t code = KeyCode(key)) PostKey(code, 1, 1);
    if (const uint8_t code = KeypadCode(key)) PostKey(code, 1, 2);
}

int CQUIMPlayerimpl::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!g_FrontEndInputEnable) return 0;
    const auto bits = static_cast<uint32_t>(lParam);
    NVQ::QueuedMessage mouseMessage;
    switch (message) {
    case WM_MOUSEMOVE:
        mouse = {static_cast<float>(bits & 0xFFFFu), static_cast<float>(bits >> 16), 0.0f};
        if (!mouseSeen) mouseSeen = mouseArrived = true;
        return 0;
    case WM_LBUTTONDOWN:
        mouseMessage.primary = {3, 1, 2};
        break;
    case WM_LBUTTONUP:
        mouseMessage.primary = {3, 1, 1};
        break;
    case WM_RBUTTONDOWN:
        mouseMessage.primary = {3, 2, 2};
        break;
    case WM_RBUTTONUP:
        mouseMessage.primary = {3, 2, 1};
        break;
    case WM_CHAR: {
        NVQ::CEditControl& edit = processor.GetEditControl();
        const auto character = static_cast<unsigned char>(wParam & 0xFF);
        if (!edit.IsEditing() || character <= 31 || (wParam & 0xFFFFFF00u) != 0) return 0;
        if (character == '[' || character == ']') return 0;
        edit.InsertText(std::string(1, static_cast<char>(character)));
        return 0;
    }
    case WM_KEYDOWN:
        KeyDown(wParam, (bits & (1u << 30)) != 0);
        return 0;
    case WM_KEYUP:
        KeyUp(wParam);
        return 0;
    default:
        return 0;
    }
    PostEvent(mouseMessage);
    return 0;
}
