/*
 * Checks that DirectDraw creates only one kind of surface: an offscreen system-memory surface of
 * 32-bit RGB, red in the top byte and no alpha, and only after a cooperative level is set. Any
 * other description is refused with its own error. The lock checks then cover a rectangle lock's
 * pointer and pitch, one lock at a time, and rectangles that leave the surface.
 */
#include "platform/media/DDraw.h"

#include <gtest/gtest.h>

namespace {

// The only description accepted: 32-bit pixels with red, green and blue masks from high byte to
// low, in system memory.
DDSURFACEDESC VideoSurface(DWORD width, DWORD height) {
    DDSURFACEDESC d{};
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    d.dwWidth = width;
    d.dwHeight = height;
    d.ddpfPixelFormat = {sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0};
    d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    return d;
}

} // namespace

TEST(DirectDraw, MakesOnlyTheVideoSurface) {
    IDirectDraw* dd = nullptr;
    ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
    IDirectDrawSurface* surface = nullptr;
    DDSURFACEDESC desc = VideoSurface(8, 4);
    // Before SetCooperativeLevel, even the accepted description is refused.
    EXPECT_EQ(dd->CreateSurface(&desc, &surface, nullptr), DDERR_NOCOOPERATIVELEVELSET);
    ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    struct Case {
        const char* what;
        void (*change)(DDSURFACEDESC&);
        HRESULT expected;
    };
    // Each case changes one field of the accepted description and expects the matching error.
    for (const Case& c : {
             Case{"as asked", [](DDSURFACEDESC&) {}, DD_OK},
             Case{"16 bits", [](DDSURFACEDESC& d) { d.ddpfPixelFormat.dwRGBBitCount = 16; },
                  DDERR_INVALIDPIXELFORMAT},
             Case{"BGR masks", [](DDSURFACEDESC& d) { d.ddpfPixelFormat.dwRBitMask = 0xFF; },
                  DDERR_INVALIDPIXELFORMAT},
             Case{"with alpha", [](DDSURFACEDESC& d) { d.ddpfPixelFormat.dwFlags |= DDPF_ALPHAPIXELS; },
                  DDERR_INVALIDPIXELFORMAT},
             Case{"video memory",
                  [](DDSURFACEDESC& d) { d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY; },
                  DDERR_INVALIDCAPS},
             Case{"primary", [](DDSURFACEDESC& d) { d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE; },
                  DDERR_INVALIDCAPS},
             Case{"no size", [](DDSURFACEDESC& d) { d.dwWidth = 0; }, DDERR_INVALIDPARAMS},
         }) {
        SCOPED_TRACE(c.what);
        DDSURFACEDESC d = VideoSurface(8, 4);
        c.change(d);
        IDirectDrawSurface* s = nullptr;
        EXPECT_EQ(dd->CreateSurface(&d, &s, nullptr), c.expected);
        if (s) s->Release();
    }
    ASSERT_EQ(dd->CreateSurface(&desc, &surface, nullptr), DD_OK);
    DDSURFACEDESC locked{};
    locked.dwSize = sizeof locked;
    RECT part{2, 1, 6, 3};
    ASSERT_EQ(surface->Lock(&part, &locked, DDLOCK_WAIT, nullptr), DD_OK);
    // The pitch is the whole row, 8 pixels of 4 bytes, while the width is the rectangle's, 6 - 2 =
    // 4.
    EXPECT_EQ(locked.lPitch, 32);
    EXPECT_EQ(locked.dwWidth, 4u);
    // This writes the rectangle's first pixel, at column 2 of row 1.
    static_cast<uint32_t*>(locked.lpSurface)[0] = 0x123456;
    DDSURFACEDESC again{};
    again.dwSize = sizeof again;
    // A second lock while the surface is locked is refused, and a second Unlock finds nothing
    // locked.
    EXPECT_EQ(surface->Lock(nullptr, &again, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(surface->Unlock(nullptr), DD_OK);
    EXPECT_EQ(surface->Unlock(nullptr), DDERR_NOTLOCKED);
    ASSERT_EQ(surface->Lock(nullptr, &again, DDLOCK_WAIT, nullptr), DD_OK);
    // With the whole surface locked, that pixel sits at index 1 * 8 + 2 = 10.
    EXPECT_EQ(static_cast<uint32_t*>(again.lpSurface)[1 * 8 + 2], 0x123456u);
    surface->Unlock(nullptr);
    RECT outside{4, 0, 9, 4};
    // The right edge of 9 passes the width of 8, so this rectangle is refused.
    EXPECT_EQ(surface->Lock(&outside, &again, DDLOCK_WAIT, nullptr), DDERR_INVALIDRECT);
    surface->Release();
    dd->Release();
}
