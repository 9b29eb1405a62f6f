#pragma once
// The application shell's globals: what the entry point received, the game window, and the flags the
// window procedure sets for the rest of the program.
#include "platform/WinUser.h"

#include <cstdint>

// The window's class name and title; together they also name the single-instance lock.
inline constexpr const char* kMainWindowClass = "QOVVdrWndClass_DS1";
inline constexpr const char* kMainWindowTitle = "Veldrin - Dravosprint";

extern HINSTANCE g_AppInstance;
// The command line as the entry point received it; the front end takes it as its project path (empty:
// the default project).
extern const char* g_CommandLine;
extern HWND g_MainWindow;
extern HICON g_AppIcon; // icon resource 101, destroyed at the end

// Set by WM_CLOSE (and by the device and video code): the frame loop ends.
extern uint8_t g_QuitRequested;
// While set, the window procedure keeps window messages from the front-end player.
extern uint8_t g_BlockFrontEndInput;

// Key state for the race's input code, which reads and clears them.
extern int32_t g_LastKeyCode;  // virtual-key code of the last WM_KEYDOWN, low byte sign-extended
extern uint8_t g_LastCharCode; // low byte of the last WM_CHAR
extern uint8_t g_KeyPressed;   // set by WM_KEYDOWN and WM_CHAR
extern uint8_t g_KeyReleased;  // set by WM_KEYUP
