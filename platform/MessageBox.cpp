/*
 * Forwards MessageBox to whichever window backend is in use and returns the button it reports.
 */
#include "platform/WindowBackend.h"

int MessageBox(HWND window, const char* text, const char* caption, UINT type) {
    return GetWindowBackend().ShowMessageBox(window, text, caption, type);
}
