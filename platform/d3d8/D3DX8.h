#pragma once
// The D3DX 8 helpers the game uses: matrix and vector maths (left-handed, row vectors), a debug-text font
// and saving a surface as an image file.
#include "platform/d3d8/D3D8.h"

struct D3DXVECTOR3 : D3DVECTOR {
    D3DXVECTOR3() : D3DVECTOR{0, 0, 0} {}
    D3DXVECTOR3(float x_, float y_, float z_) : D3DVECTOR{x_, y_, z_} {}
};

struct D3DXMATRIX : D3DMATRIX {
    D3DXMATRIX() : D3DMATRIX{} {}
    D3DXMATRIX(const D3DMATRIX& m) : D3DMATRIX(m) {}
    D3DXMATRIX(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24,
               float m31, float m32, float m33, float m34, float m41, float m42, float m43, float m44);
    float& operator()(UINT row, UINT col) { return m[row][col]; }
    float operator()(UINT row, UINT col) const { return m[row][col]; }
    D3DXMATRIX operator*(const D3DXMATRIX& rhs) const;
};

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out);
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b);
// Inverse of m; null (and *out unchanged) when m is singular. determinant may be null.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m);
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up);
D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float left, float right, float bottom, float top,
                                       float zNear, float zFar);
D3DXMATRIX* D3DXMatrixPerspectiveLH(D3DXMATRIX* out, float width, float height, float zNear, float zFar);
// Transforms v by world, view and projection, divides by w and maps into the viewport (pixels, depth
// between MinZ and MaxZ). Null matrices count as identity.
D3DXVECTOR3* D3DXVec3Project(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DVIEWPORT8* viewport,
                             const D3DXMATRIX* projection, const D3DXMATRIX* view, const D3DXMATRIX* world);

// ---- Text font ----
#ifndef DT_TOP
#define DT_TOP 0x0
#define DT_LEFT 0x0
#define DT_NOCLIP 0x100
#define DT_CALCRECT 0x400
#endif

// Font handle of the platform's GDI layer, held opaquely.
using D3DXGDIFONTHANDLE = const void*;

class ID3DXFont : public IUnknown {
public:
    // Draws `count` characters of text (-1: up to the NUL) into rect; returns the text's height in pixels.
    // With DT_CALCRECT nothing is drawn: rect's right and bottom are set to the text's extent.
    virtual INT DrawText(const char* text, INT count, RECT* rect, DWORD format, D3DCOLOR color) = 0;
};

// The font measures every character as one fixed cell.
constexpr INT D3DX_FONT_CELL_WIDTH = 8;
constexpr INT D3DX_FONT_CELL_HEIGHT = 16;

HRESULT D3DXCreateFont(IDirect3DDevice8* device, D3DXGDIFONTHANDLE font, ID3DXFont** result);

// ---- Saving surfaces ----
enum D3DXIMAGE_FILEFORMAT : DWORD { D3DXIFF_BMP = 0 };

// Writes the surface (or srcRect of it) as an uncompressed 24-bit Windows bitmap at a game path. The
// palette must be null. E_FAIL when the file cannot be written whole; no part of the picture stays then.
HRESULT D3DXSaveSurfaceToFile(const char* destFile, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface8* surface,
                              const void* palette, const RECT* srcRect);
