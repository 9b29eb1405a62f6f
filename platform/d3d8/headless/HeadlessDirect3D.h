/*
 * Declares the IDirect3D8 implementation that keeps its own HeadlessD3D8Config, plus the factory
 * and the video-memory query, which both read the shared configuration. The destructor is private,
 * so the object can be destroyed only through its ComObject reference count, not by an outside
 * delete.
 */
#pragma once
// The headless Direct3D object: answers adapters, modes, formats and caps from its configuration copy and
// makes headless devices.
#include "platform/ComObject.h"
#include "platform/d3d8/headless/HeadlessConfig.h"

class HeadlessDirect3D final : public ComObject<IDirect3D8> {
public:
    // Copies the configuration, so later changes to the shared configuration do not reach an
    // existing object.
    explicit HeadlessDirect3D(const HeadlessD3D8Config& config) : config_(config) {}

    UINT GetAdapterCount() override;
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER8* identifier) override;
    UINT GetAdapterModeCount(UINT adapter) override;
    HRESULT EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* displayMode) override;
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode) override;
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat,
                            D3DFORMAT backBufferFormat, BOOL windowed) override;
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override;
    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                   D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) override;
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* presentationParameters,
                         IDirect3DDevice8** returnedDevice) override;

    // Read-only access to this object's copy, including any primary-adapter override applied by
    // the factory.
    const HeadlessD3D8Config& Config() const { return config_; }

private:
    ~HeadlessDirect3D() override = default;
    // Null unless the adapter is in range and the type is an available HAL or REF entry.
    const HeadlessDeviceTypeConfig* DeviceType(UINT adapter, D3DDEVTYPE type) const;
    static bool Has(const std::vector<D3DFORMAT>& list, D3DFORMAT format);

    HeadlessD3D8Config config_;
};

// Creates the headless Direct3D object from the current configuration (the headless backend's factory).
IDirect3D8* HeadlessDirect3DCreate8(UINT sdkVersion);
// Returns E_FAIL when video memory is unknown; a null out pointer is skipped.
HRESULT HeadlessQueryLocalVideoMemory(DWORD* total, DWORD* free);
