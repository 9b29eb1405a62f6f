#pragma once
// CD3DViewer: the root of the front end's renderer chain. It does not create the device: it takes the
// engine's (g_Direct3D, g_Device) and builds the front end's device-side state around it: the list of
// adapters, device types and display modes, the texture cache, the texture fonts, a text font for plain
// text, small drawing operations, and the end of a frame with present and screenshot.
#include "platform/WinGdi.h"
#include "platform/d3d8/D3DX8.h"
#include "player/TextureRecord.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

class CDX8Font;
class CDX8ImageLoader;

struct ModeRecord {
    uint32_t m_Width = 0;
    uint32_t m_Height = 0;
    uint32_t m_Behavior = 0; // vertex processing: 0x20 software, 0x40 hardware, 0x50 pure, 0x80 mixed
    uint32_t m_Format = 0;
    uint32_t m_DepthStencilFormat = 0;
};

struct DeviceRecord {
    D3DDEVTYPE m_Type = D3DDEVTYPE_HAL;
    D3DCAPS8 m_Caps{};
    std::string m_Description;
    std::vector<ModeRecord> m_Modes;
    uint32_t m_SelectedMode = 0;
    bool m_Windowed = false;
    D3DMULTISAMPLE_TYPE m_MultiSample = D3DMULTISAMPLE_NONE;
};

struct AdapterRecord {
    static constexpr uint32_t kMaxDevices = 5;

    D3DADAPTER_IDENTIFIER8 m_Identifier{};
    D3DDISPLAYMODE m_DesktopMode{};
    DeviceRecord m_Devices[kMaxDevices];
    uint32_t m_DeviceCount = 0;
    uint32_t m_CurrentDevice = 0;
};

// A device companion object, released and deleted with the text font.
class DeviceCompanion {
public:
    virtual ~DeviceCompanion() = default;
    virtual void Release() = 0;
};

class CD3DViewer {
public:
    static constexpr uint32_t kMaxAdapters = 10;

    CD3DViewer();
    CD3DViewer(const CD3DViewer&) = delete;
    CD3DViewer& operator=(const CD3DViewer&) = delete;

    // ---- The chain's first fifteen virtual operations ----
    virtual HRESULT OnBeforeModeChange() { return S_OK; }
    virtual HRESULT AcceptDevice(const D3DCAPS8& caps, DWORD behavior, D3DFORMAT format);
    virtual HRESULT OnCreate() { return S_OK; }
    virtual HRESULT OnDestroy() { return S_OK; }
    virtual HRESULT CreateDeviceResources() { return RestoreDeviceState(); }
    virtual HRESULT RestoreDeviceState();
    virtual HRESULT InvalidateDeviceResources() { return S_OK; }
    virtual HRESULT DeleteDeviceResources() { return S_OK; }
    virtual void SelectDefaultMode(DeviceRecord* device);
    virtual HRESULT ApplySelectedMode();
    // Each letter advances x by its width plus 2 pixels; returns the whole advance.
    virtual float DrawFontString(CDX8Font* font, float x, float y, const char* text);
    // Each letter advances x by DrawLetterScaled's result.
    virtual float DrawFontStringScaled(CDX8Font* font, float x, float y, const char* text, float scaleX,
                                       float scaleY, D3DCOLOR topLeft, D3DCOLOR topRight, D3DCOLOR bottomLeft,
                                       D3DCOLOR bottomRight);
    // Plain text with the text font.
    virtual void DrawText(int32_t x, int32_t y, const char* text, D3DCOLOR colour);
    // One white letter of one font cell; returns the letter's width (0 when the font has no such letter).
    virtual float DrawLetter(CDX8Font* font, float x, float y, unsigned char character);
    // One letter scaled, with a colour at each corner; returns the letter's width times scaleX.
    virtual float DrawLetterScaled(CDX8Font* font, float x, float y, unsigned char character, float scaleX,
                                   float scaleY, D3DCOLOR topLeft, D3DCOLOR topRight, D3DCOLOR bottomLeft,
                                   D3DCOLOR bottomRight);
    virtual ~CD3DViewer();

    // ---- Device side ----
    // Builds the device list and the device side on the engine's device: 1 on success, 0 on failure.
    uint32_t Init();
    HRESULT InitDeviceSide();
    void Shutdown();
    bool IsInitialised() const { return m_Initialised; }
    bool IsReady() const { return m_Ready; }

    // ---- Frame end ----
    void EndFrame();
    void PresentPending();
    // The next EndFrame saves the back buffer under this name (the last request of a frame wins).
    void RequestScreenshot(const char* fileName);
    void ToggleWireframe();
    bool WantsCursor() const { return m_CursorFlag == 0; }

    // ---- Drawing ----
    void DrawLine(float x1, float y1, float z1, float x2, float y2, float z2, D3DCOLOR colour);
    void FillRect(float x, float y, float z, float width, float height, D3DCOLOR colour);
    void SetFlipVertical(bool flip) { m_FlipVertical = flip; }

    // ---- Text font ----
    void CreateGdiFont();
    void ReleaseGdiFont();

    // Whether the device can make textures of this format (never 20, 21, 22 with little video memory).
    bool CheckTextureFormat(uint32_t format);

    // ---- Texture cache ----
    // The cache entry of (file, flags, colour key), loaded on first use; null when loading fails or the
    // device side is not up.
    TextureRecord* GetTexture(const char* fileName, uint32_t flags, uint32_t colourKey);
    void ReleaseTexture(TextureRecord* record);
    bool LoadImageFile(TextureRecord* record, uint32_t flags, uint32_t colourKey);
    bool CreateTextureFromImage(TextureRecord* record, const CDX8ImageLoader& loader, uint32_t flags,
                                uint32_t colourKey);
    void ReleaseAllTextures();
    bool ReloadAllTextures();
    void DestroyTextureCache();
    size_t TextureRecordCount() const { return m_Textures.size(); }

    // ---- Texture fonts ----
    void AddFont(CDX8Font* font);
    void RemoveFont(CDX8Font* font);
    void DeleteAllFonts();
    void ReleaseFontTextures();
    uint32_t RebuildAllFonts();
    const std::vector<CDX8Font*>& Fonts() const { return m_Fonts; }

    // What the device side runs on.
    IDirect3DDevice8* Device() const { return m_Device; }
    // The display format of the current mode (the fonts' format when no other applies).
    D3DFORMAT DisplayFormat() const { return m_PresentParams.BackBufferFormat; }
    bool Wireframe() const { return m_Wireframe; }

protected:
    using TextureKey = std::tuple<std::string, uint32_t, uint32_t>;

    HRESULT BuildDeviceList();
    bool FindDepthStencilFormat(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT format, D3DFORMAT* depth);
    // The vertex processing for a format, through AcceptDevice; false when no kind is accepted.
    bool ChooseBehavior(const D3DCAPS8& caps, D3DFORMAT format, DWORD* behavior);
    // Presentation parameters from the current adapter, device record and selected mode.
    void CopySelectedMode();
    void DrawQuad(float x0, float y0, float x1, float y1, const TextureTile* tile, const D3DCOLOR colours[4]);
    void SaveScreenshot();

    AdapterRecord m_Adapters[kMaxAdapters];
    uint32_t m_AdapterCount = 0;
    uint32_t m_CurrentAdapter = 0;
    bool m_FlipVertical = false;
    bool m_Ready = false;
    bool m_PresentPending = false;
    bool m_ScreenshotPending = false;
    std::string m_ScreenshotName;
    uint32_t m_CursorFlag = 0;
    D3DPRESENT_PARAMETERS m_PresentParams{};
    HFONT m_GdiFont = nullptr;
    ID3DXFont* m_TextFont = nullptr;
    uint32_t m_MinDepthBits = 16;
    uint32_t m_MinStencilBits = 0;
    uint32_t m_WindowWidth = 400;
    uint32_t m_WindowHeight = 300;
    IDirect3D8* m_Direct3D = nullptr;     // the engine's; not owned
    IDirect3DDevice8* m_Device = nullptr; // the engine's; not owned
    D3DCAPS8 m_Caps{};
    D3DSURFACE_DESC m_BackBufferDesc{};
    bool m_Wireframe = false;
    bool m_Initialised = false;
    std::map<TextureKey, std::unique_ptr<TextureRecord>> m_Textures;
    std::vector<CDX8Font*> m_Fonts;                    // owned
    std::map<uint32_t, DeviceCompanion*> m_Companions; // owned; nothing makes one
    D3DXMATRIX m_World, m_View, m_Projection;
};
