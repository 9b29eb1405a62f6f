/*
 * Answers Direct3D 8 adapter, mode, format and caps queries, and creates devices, from a private
 * copy of the headless configuration instead of from hardware. Each query checks the adapter index
 * against config_.adapters first. Queries about a device type go through DeviceType, which accepts
 * only an available HAL or REF entry; those two entries and the format lists are shared by every
 * adapter. CreateDevice checks the behavior flags against the chosen type's caps, then copies
 * caps, modes and format lists into a HeadlessDeviceSetup for HeadlessDevice::Create.
 * HeadlessDirect3DCreate8 builds the object from HeadlessConfiguration(), with the primary
 * adapter's vendor and device ids taken from GetDefaultAdapterIdentifier.
 */
#include "platform/d3d8/headless/HeadlessDirect3D.h"
#include "platform/AdapterInfo.h"
#include "platform/d3d8/headless/HeadlessDevice.h"
#include <algorithm>
#include <new>

// Linear search, so an empty list rejects every format.
bool HeadlessDirect3D::Has(const std::vector<D3DFORMAT>& list, D3DFORMAT format) {
    return std::find(list.begin(), list.end(), format) != list.end();
}

// Returns null for an out-of-range adapter, for any type other than HAL or REF, or for an entry
// not marked available; with one adapter, adapter 1 gives null for either type.
const HeadlessDeviceTypeConfig* HeadlessDirect3D::DeviceType(UINT adapter, D3DDEVTYPE type) const {
    // Callers index config_.adapters only after this succeeds, as CreateDevice does when it reads
    // the desktop mode and modes.
    if (adapter >= config_.adapters.size()) return nullptr;
    const HeadlessDeviceTypeConfig* found =
        type == D3DDEVTYPE_HAL ? &config_.hal : (type == D3DDEVTYPE_REF ? &config_.ref : nullptr);
    return found && found->available ? found : nullptr;
}

UINT HeadlessDirect3D::GetAdapterCount() {
    return UINT(config_.adapters.size());
}

// The flags argument is ignored; a bad pointer or adapter gives INVALIDCALL, while an unreadable
// identifier gives NOTAVAILABLE so callers can tell the two apart.
HRESULT HeadlessDirect3D::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER8* identifier) {
    if (!identifier || adapter >= config_.adapters.size()) return D3DERR_INVALIDCALL;
    if (!config_.adapters[adapter].identifierReadable) return D3DERR_NOTAVAILABLE;
    *identifier = config_.adapters[adapter].identifier;
    return D3D_OK;
}

UINT HeadlessDirect3D::GetAdapterModeCount(UINT adapter) {
    // An unknown adapter reports zero modes instead of an error, so an enumeration loop over it
    // runs no times.
    return adapter < config_.adapters.size() ? UINT(config_.adapters[adapter].modes.size()) : 0;
}

HRESULT HeadlessDirect3D::EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* displayMode) {
    // Short-circuit order matters: the mode index is checked against an adapter's list only after
    // the adapter index is known to be valid.
    if (!displayMode || adapter >= config_.adapters.size() || mode >= config_.adapters[adapter].modes.size())
        return D3DERR_INVALIDCALL;
    *displayMode = config_.adapters[adapter].modes[mode];
    return D3D_OK;
}

HRESULT HeadlessDirect3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode) {
    if (!displayMode || adapter >= config_.adapters.size()) return D3DERR_INVALIDCALL;
    if (!config_.adapters[adapter].desktopModeReadable) return D3DERR_NOTAVAILABLE;
    *displayMode = config_.adapters[adapter].desktopMode;
    return D3D_OK;
}

// The display format must be listed and the back buffer must match it exactly, so display X8R8G8B8
// with back buffer A8R8G8B8 fails; windowed use also needs D3DCAPS2_CANRENDERWINDOWED. An unknown
// adapter or type gives NOTAVAILABLE here, unlike the other checks.
HRESULT HeadlessDirect3D::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat,
                                          D3DFORMAT backBufferFormat, BOOL windowed) {
    const HeadlessDeviceTypeConfig* device = DeviceType(adapter, type);
    if (!device) return D3DERR_NOTAVAILABLE;
    if (!Has(config_.displayFormats, displayFormat) || backBufferFormat != displayFormat)
        return D3DERR_NOTAVAILABLE;
    if (windowed && !(device->caps.Caps2 & D3DCAPS2_CANRENDERWINDOWED)) return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT HeadlessDirect3D::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                            DWORD usage, D3DRESOURCETYPE resourceType,
                                            D3DFORMAT checkFormat) {
    // A bad adapter or type gives INVALIDCALL here, not NOTAVAILABLE.
    if (!DeviceType(adapter, type)) return D3DERR_INVALIDCALL;
    if (!Has(config_.displayFormats, adapterFormat)) return D3DERR_NOTAVAILABLE;
    bool ok = true;
    // Depth-stencil usage takes precedence over render-target usage and needs a surface, so
    // RENDERTARGET|DEPTHSTENCIL on a texture fails. Without either usage, textures, cube textures
    // and surfaces are checked against textureFormats; every other resource type is refused.
    if (usage & D3DUSAGE_DEPTHSTENCIL)
        ok = resourceType == D3DRTYPE_SURFACE && Has(config_.depthFormats, checkFormat);
    else if (usage & D3DUSAGE_RENDERTARGET)
        ok = Has(config_.renderTargetFormats, checkFormat);
    else if (resourceType == D3DRTYPE_TEXTURE || resourceType == D3DRTYPE_CUBETEXTURE ||
             resourceType == D3DRTYPE_SURFACE)
        ok = Has(config_.textureFormats, checkFormat);
    else
        ok = false;
    // Dynamic usage also needs D3DCAPS2_DYNAMICTEXTURES; DeviceType cannot be null here because it
    // was checked on entry.
    if (ok && (usage & D3DUSAGE_DYNAMIC))
        ok = (DeviceType(adapter, type)->caps.Caps2 & D3DCAPS2_DYNAMICTEXTURES) != 0;
    return ok ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT HeadlessDirect3D::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                                 D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) {
    if (!DeviceType(adapter, type)) return D3DERR_INVALIDCALL;
    if (!Has(config_.displayFormats, adapterFormat)) return D3DERR_NOTAVAILABLE;
    // The target may be any display format or render-target format. Formats are not paired, so any
    // listed depth format matches any accepted target.
    bool target = Has(config_.displayFormats, renderTargetFormat) ||
                  Has(config_.renderTargetFormats, renderTargetFormat);
    return target && Has(config_.depthFormats, depthStencilFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT HeadlessDirect3D::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) {
    if (!caps) return D3DERR_INVALIDCALL;
    const HeadlessDeviceTypeConfig* device = DeviceType(adapter, type);
    if (!device) return D3DERR_NOTAVAILABLE;
    *caps = device->caps;
    // The HAL and REF caps are shared by all adapters, so the type and ordinal are stamped in per
    // call.
    caps->DeviceType = type;
    caps->AdapterOrdinal = adapter;
    return D3D_OK;
}

HRESULT HeadlessDirect3D::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                                       D3DPRESENT_PARAMETERS* presentationParameters,
                                       IDirect3DDevice8** returnedDevice) {
    if (!returnedDevice) return D3DERR_INVALIDCALL;
    *returnedDevice = nullptr;
    const HeadlessDeviceTypeConfig* device = DeviceType(adapter, type);
    if (!device || !presentationParameters) return D3DERR_INVALIDCALL;
    // The forced failure comes after argument checks, so bad arguments still report INVALIDCALL.
    if (config_.failCreateDevice) return D3DERR_NOTAVAILABLE;
    // Exactly one kind of vertex processing; hardware kinds need transform and lighting, pure needs hardware.
    DWORD processing =
        behaviorFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                         D3DCREATE_MIXED_VERTEXPROCESSING);
    // Exactly one processing bit must be set: zero bits, or SOFTWARE|HARDWARE, equals none of the
    // three constants and is refused.
    if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING &&
        processing != D3DCREATE_HARDWARE_VERTEXPROCESSING && processing != D3DCREATE_MIXED_VERTEXPROCESSING)
        return D3DERR_INVALIDCALL;
    // Hardware and mixed processing both need D3DDEVCAPS_HWTRANSFORMANDLIGHT.
    if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING &&
        !(device->caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT))
        return D3DERR_INVALIDCALL;
    // A pure device is allowed only with hardware processing (mixed is refused) and the
    // D3DDEVCAPS_PUREDEVICE cap.
    if ((behaviorFlags & D3DCREATE_PUREDEVICE) && (processing != D3DCREATE_HARDWARE_VERTEXPROCESSING ||
                                                   !(device->caps.DevCaps & D3DDEVCAPS_PUREDEVICE)))
        return D3DERR_INVALIDCALL;

    // Everything the device needs is copied into the setup by value, with caps stamped as
    // GetDeviceCaps stamps them; the adapter index is in range because DeviceType succeeded.
    HeadlessDeviceSetup setup;
    setup.direct3D = this;
    setup.caps = device->caps;
    setup.caps.DeviceType = type;
    setup.caps.AdapterOrdinal = adapter;
    setup.desktopMode = config_.adapters[adapter].desktopMode;
    setup.modes = config_.adapters[adapter].modes;
    setup.displayFormats = config_.displayFormats;
    setup.textureFormats = config_.textureFormats;
    setup.renderTargetFormats = config_.renderTargetFormats;
    setup.depthFormats = config_.depthFormats;
    setup.behaviorFlags = behaviorFlags;
    setup.focusWindow = focusWindow;
    setup.sink = config_.sink;
    return HeadlessDevice::Create(setup, presentationParameters, returnedDevice);
}

// Returns null on an SDK version mismatch or when the configuration asks for failure.
IDirect3D8* HeadlessDirect3DCreate8(UINT sdkVersion) {
    const HeadlessD3D8Config& config = HeadlessConfiguration();
    if (sdkVersion != D3D_SDK_VERSION || config.failCreate) return nullptr;
    try {
        // The override is applied to a copy, so the shared configuration keeps its own identifier
        // values.
        HeadlessD3D8Config copy = config;
        if (!copy.adapters.empty()) {
            // One source of truth for the primary adapter's identity: the configuration reader uses it too.
            HeadlessAdapterConfig& primary = copy.adapters[0];
            // The ids start at zero and are written whatever the call returns, while
            // identifierReadable follows its result.
            uint32_t vendor = 0, device = 0;
            primary.identifierReadable = GetDefaultAdapterIdentifier(&vendor, &device);
            primary.identifier.VendorId = vendor;
            primary.identifier.DeviceId = device;
        }
        return new HeadlessDirect3D(copy);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Reads the current shared configuration, not any object's copy; either out pointer may be null,
// and nothing is written when the memory size is unknown.
HRESULT HeadlessQueryLocalVideoMemory(DWORD* total, DWORD* free) {
    const HeadlessD3D8Config& config = HeadlessConfiguration();
    if (!config.videoMemoryKnown) return E_FAIL;
    if (total) *total = config.videoMemoryTotal;
    if (free) *free = config.videoMemoryFree;
    return S_OK;
}
