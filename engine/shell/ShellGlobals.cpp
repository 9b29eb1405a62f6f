/*
 * The shell globals start with no instance, window or icon, an empty command line and all flags
 * clear.
 */
#include "engine/shell/ShellGlobals.h"

HINSTANCE g_AppInstance = nullptr;
const char* g_CommandLine = "";
HWND g_MainWindow = nullptr;
HICON g_AppIcon = nullptr;
uint8_t g_QuitRequested = 0;
uint8_t g_BlockFrontEndInput = 0;
int32_t g_LastKeyCode = 0;
uint8_t g_LastCharCode = 0;
uint8_t g_KeyPressed = 0;
uint8_t g_KeyReleased = 0;
