#pragma once
// The few GDI calls the game makes: painting a window's client area with a solid brush, and logical
// fonts that the D3DX text font draws with.
#include "platform/WinUser.h"

struct HDC__;
using HDC = HDC__*;
using HGDIOBJ = void*;
using COLORREF = DWORD;
struct HFONT__;
using HFONT = HFONT__*;

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};

// BeginPaint validates the window (no further WM_PAINT until it is invalidated again).
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
HBRUSH CreateSolidBrush(COLORREF colour);
// Deletes a brush made by CreateSolidBrush or a font made by CreateFontA.
BOOL DeleteObject(HGDIOBJ object);

constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

// A logical font: the face name, height and weight are kept; the other parameters are accepted and not
// used. Null for a negative weight or a face name longer than 31 characters.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, const char* faceName);

// Brushes and fonts made and not yet deleted (leak checks).
int32_t LiveBrushCount();
int32_t LiveFontCount();
