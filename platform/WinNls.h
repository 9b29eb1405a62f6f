#pragma once
// Conversion between the system code page (Windows-1252 here) and wide text (UTF-16), as the kernel's
// MultiByteToWideChar and WideCharToMultiByte do for the game's paths.
#include "platform/WinTypes.h"

using WCHAR = char16_t;
using LPCWSTR = const WCHAR*;
using LPWSTR = WCHAR*;

constexpr UINT CP_ACP = 0; // the system code page: Windows-1252
constexpr UINT CP_1252 = 1252;


// Converts byteCount bytes (-1: up to and including the terminating zero) into at most wideCount wide
// characters. With wideCount 0 only the needed count is returned. A text that does not fit returns 0 with
// ERROR_INSUFFICIENT_BUFFER and leaves the buffer untouched; an unknown code page or flags give 0 with
// ERROR_INVALID_PARAMETER.
int32_t MultiByteToWideChar(UINT codePage, DWORD flags, const char* text, int32_t byteCount, WCHAR* wide,
                            int32_t wideCount);
// The way back: characters without a Windows-1252 form become defaultChar (or '?'), and *usedDefault tells.
int32_t WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* wide, int32_t wideCount, char* text,
                            int32_t byteCount, const char* defaultChar, BOOL* usedDefault);
