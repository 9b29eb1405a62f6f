// Painting: device contexts of a window's client area, solid brushes and logical fonts.
#include "platform/WinGdi.h"
#include "platform/WindowBackend.h"
#include "platform/WindowRegistry.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

// Keeps only the face, height and weight; CreateFontA accepts its other arguments and ignores
// them.
struct LogicalFont {
    std::string face;
    int height;
    int weight;
};

// The tables live until the process ends: objects destroyed during static destruction (the player and
// its renderer) still release their fonts and brushes here.
struct GdiTables {
    std::mutex mutex;                       // guards the tables
    std::map<uintptr_t, HWND> dcs;          // device context -> its window
    std::map<uintptr_t, COLORREF> brushes;  // brushes made by CreateSolidBrush
    std::map<uintptr_t, LogicalFont> fonts; // fonts made by CreateFontA
};
GdiTables& Tables() {
    static GdiTables* const tables = new GdiTables;
    return *tables;
}
std::mutex& g_gdiMutex = Tables().mutex;
std::map<uintptr_t, HWND>& g_dcs = Tables().dcs;
std::map<uintptr_t, COLORREF>& g_brushes = Tables().brushes;
std::map<uintptr_t, LogicalFont>& g_fonts = Tables().fonts;
// Device contexts, brushes and fonts all take their ids from this counter, stepping by 2, so the
// tables never share a live id and DeleteObject can try both. It is changed only under g_gdiMutex.
uintptr_t g_nextGdiId = 0x20010;

// Succeeds only for a brush made by CreateSolidBrush and not yet deleted.
bool BrushColour(HBRUSH brush, COLORREF* colour) {
    uintptr_t id = IdFromHandle(brush);
    std::lock_guard<std::mutex> lock(g_gdiMutex);
    auto it = g_brushes.find(id);
    if (it == g_brushes.end()) return false;
    *colour = it->second;
    return true;
}

} // namespace

// Clears the window's needs-paint flag and ties a fresh device context to the window. It reports
// the whole client rectangle with fErase set, and returns nullptr when paint is null or the client
// rectangle cannot be read.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
    RECT client;
    if (!paint || !GetClientRect(window, &client)) return nullptr;
    WindowRegistry::SetNeedsPaint(window, false);
    std::memset(paint, 0, sizeof *paint);
    std::lock_guard<std::mutex> lock(g_gdiMutex);
    HDC dc = HandleFromId<HDC>(g_nextGdiId);
    g_nextGdiId += 2;
    g_dcs[IdFromHandle(dc)] = window;
    paint->hdc = dc;
    paint->fErase = TRUE;
    paint->rcPaint = client;
    return dc;
}

// Only forgets the device context; after this, FillRect with it returns 0.
BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
    if (!paint) return FALSE;
    std::lock_guard<std::mutex> lock(g_gdiMutex);
    g_dcs.erase(IdFromHandle(paint->hdc));
    return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    COLORREF colour;
    if (!rect || !BrushColour(brush, &colour)) return 0;
    HWND window;
    {
        // The lock is released before the backend call, so FillClient runs without holding
        // g_gdiMutex.
        std::lock_guard<std::mutex> lock(g_gdiMutex);
        auto it = g_dcs.find(IdFromHandle(dc));
        if (it == g_dcs.end()) return 0;
        window = it->second;
    }
    GetWindowBackend().FillClient(window, *rect, colour);
    return 1;
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    std::lock_guard<std::mutex> lock(g_gdiMutex);
    uintptr_t id = g_nextGdiId;
    g_nextGdiId += 2;
    // The top byte is dropped; for example 0x01FF0000 is stored as 0x00FF0000.
    g_brushes[id] = colour & 0x00FFFFFFu;
    return HandleFromId<HBRUSH>(id);
}

BOOL DeleteObject(HGDIOBJ object) {
    uintptr_t id = IdFromHandle(object);
    std::lock_guard<std::mutex> lock(g_gdiMutex);
    // The font table is searched only when no brush matched. A device context or an unknown handle
    // gives FALSE.
    return g_brushes.erase(id) || g_fonts.erase(id) ? TRUE : FALSE;
}

HFONT CreateFontA(int height, int, int, int, int weight, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD,
                  DWORD, const char* faceName) {
    const std::string face = faceName ? faceName : "";
    // A null face is treated as empty; faces over 31 characters and negative weights give nullptr.
    if (weight < 0 || face.size() > 31) return nullptr;
    std::lock_guard<std::mutex> lock(g_gdiMutex);
    uintptr_t id = g_nextGdiId;
    g_nextGdiId += 2;
    g_fonts[id] = LogicalFont{face, height, weight};
    return HandleFromId<HFONT>(id);
}

int32_t LiveBrushCount() {
    std::lock_guard<std::mutex> lock(g_gdiMutex);
    return static_cast<int32_t>(g_brushes.size());
}

int32_t LiveFontCount() {
    std::lock_guard<std::mutex> lock(g_gdiMutex);
    return static_cast<int32_t>(g_fonts.size());
}
