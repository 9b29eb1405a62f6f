// The viewer's list of adapters, device types and display modes, and the choice of a mode.
#include "player/D3DViewer.h"

#include <algorithm>

namespace {

// Formats descending, then widths and heights ascending.
bool CompareModes(const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b) {
    // Example: for the same format, 640x480 sorts before 800x600, and 800x480 sorts before
    // 800x600.
    if (a.Format != b.Format) return a.Format > b.Format;
    if (a.Width != b.Width) return a.Width < b.Width;
    return a.Height < b.Height;
}

bool IsSixteenBit(uint32_t format) {
    return format == D3DFMT_R5G6B5 || format == D3DFMT_X1R5G5B5 || format == D3DFMT_A1R5G5B5;
}

} // namespace

HRESULT CD3DViewer::AcceptDevice(const D3DCAPS8&, DWORD, D3DFORMAT) {
    // The base class accepts every combination; subclasses narrow it, for example by refusing the
    // pure device.
    return S_OK;
}

bool CD3DViewer::FindDepthStencilFormat(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT format,
                                        D3DFORMAT* depth) {
    auto accepts = [&](D3DFORMAT candidate) {
        // A candidate must work as a depth-stencil surface for the format and must match that
        // format as a render target.
        return SUCCEEDED(m_Direct3D->CheckDeviceFormat(adapter, type, format, D3DUSAGE_DEPTHSTENCIL,
                                                       D3DRTYPE_SURFACE, candidate)) &&
               SUCCEEDED(m_Direct3D->CheckDepthStencilMatch(adapter, type, format, format, candidate));
    };
    // D16 is tried only when at most 16 depth bits and no stencil are required; with the defaults
    // (16, 0), D16 wins if the device supports it, otherwise D24S8. Asking for more than 24 depth
    // bits or 8 stencil bits finds nothing.
    if (m_MinDepthBits <= 16 && m_MinStencilBits == 0 && accepts(D3DFMT_D16)) {
        *depth = D3DFMT_D16;
        return true;
    }
    if (m_MinDepthBits <= 24 && m_MinStencilBits <= 8 && accepts(D3DFMT_D24S8)) {
        *depth = D3DFMT_D24S8;
        return true;
    }
    return false;
}

bool CD3DViewer::ChooseBehavior(const D3DCAPS8& caps, D3DFORMAT format, DWORD* behavior) {
    std::vector<DWORD> choices;
    // The order of preference is pure, then hardware, then mixed; software is offered only when
    // the caps lack hardware transform and lighting.
    if (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) {
        if (caps.DevCaps & D3DDEVCAPS_PUREDEVICE)
            choices.push_back(D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE);
        choices.push_back(D3DCREATE_HARDWARE_VERTEXPROCESSING);
        choices.push_back(D3DCREATE_MIXED_VERTEXPROCESSING);
    } else {
        choices.push_back(D3DCREATE_SOFTWARE_VERTEXPROCESSING);
    }
    // The first choice AcceptDevice approves wins; if all are refused, the format is unusable.
    for (DWORD choice : choices)
        if (SUCCEEDED(AcceptDevice(caps, choice, format))) {
            *behavior = choice;
            return true;
        }
    return false;
}

HRESULT CD3DViewer::BuildDeviceList() {
    m_AdapterCount = 0;
    if (!m_Direct3D) return E_FAIL;
    bool anyCounts = false;
    // At most kMaxAdapters adapters are listed, and any further ones are ignored.
    const uint32_t adapters = std::min<uint32_t>(m_Direct3D->GetAdapterCount(), kMaxAdapters);
    for (uint32_t a = 0; a < adapters; ++a) {
        AdapterRecord& adapter = m_Adapters[a];
        // The record is reset because the list may be built again.
        adapter = AdapterRecord{};
        m_Direct3D->GetAdapterIdentifier(a, 0, &adapter.m_Identifier);
        m_Direct3D->GetAdapterDisplayMode(a, &adapter.m_DesktopMode);

        std::vector<D3DDISPLAYMODE> modes;
        std::vector<D3DFORMAT> formats; // in the order they were first met
        for (UINT i = 0, n = m_Direct3D->GetAdapterModeCount(a); i < n; ++i) {
            D3DDISPLAYMODE mode{};
            if (FAILED(m_Direct3D->EnumAdapterModes(a, i, &mode))) continue;
            // Modes smaller than 640x400 are never listed.
            if (mode.Width < 640 || mode.Height < 400) continue;
            // The same width, height and format reported more than once is kept only once.
            const bool known = std::any_of(modes.begin(), modes.end(), [&](const D3DDISPLAYMODE& m) {
                return m.Width == mode.Width && m.Height == mode.Height && m.Format == mode.Format;
            });
            if (known) continue;
            modes.push_back(mode);
            if (std::find(formats.begin(), formats.end(), mode.Format) == formats.end())
                formats.push_back(mode.Format);
        }
        std::sort(modes.begin(), modes.end(), CompareModes);

        bool counts = false;
        for (D3DDEVTYPE type : {D3DDEVTYPE_HAL, D3DDEVTYPE_REF}) {
            // This keeps the device index inside m_Devices.
            if (adapter.m_DeviceCount >= AdapterRecord::kMaxDevices) break;
            D3DCAPS8 caps{};
            if (FAILED(m_Direct3D->GetDeviceCaps(a, type, &caps))) continue;
            // The slot is counted even if the device ends up with no modes.
            DeviceRecord& device = adapter.m_Devices[adapter.m_DeviceCount++];
            device = DeviceRecord{};
            device.m_Type = type;
            device.m_Caps = caps;
            device.m_Description = type == D3DDEVTYPE_HAL ? "HAL" : "REF";
            // Per format: its vertex processing and depth format, or unusable.
            struct Usable {
                D3DFORMAT format;
                DWORD behavior;
                D3DFORMAT depth;
            };
            std::vector<Usable> usable;
            for (D3DFORMAT format : formats) {
                if (FAILED(m_Direct3D->CheckDeviceType(a, type, format, format, FALSE))) continue;
                DWORD behavior = 0;
                if (!ChooseBehavior(caps, format, &behavior)) continue;
                D3DFORMAT depth = D3DFMT_UNKNOWN;
                // Without a required depth, the mode records D3DFMT_UNKNOWN as its depth format.
                if (m_MinDepthBits > 0 && !FindDepthStencilFormat(a, type, format, &depth)) continue;
                usable.push_back({format, behavior, depth});
            }
            // Modes keep the sorted order and take the vertex processing and depth chosen for
            // their format.
            for (const D3DDISPLAYMODE& mode : modes) {
                auto it = std::find_if(usable.begin(), usable.end(),
                                       [&](const Usable& u) { return u.format == mode.Format; });
                if (it != usable.end())
                    device.m_Modes.push_back({mode.Width, mode.Height, it->behavior, mode.Format, it->depth});
            }
            SelectDefaultMode(&device);
            // Windowed is set only when the first format met in enumeration is usable and the caps
            // allow windowed rendering.
            if (!formats.empty() && !usable.empty() && usable.front().format == formats.front() &&
                (caps.Caps2 & D3DCAPS2_CANRENDERWINDOWED))
                device.m_Windowed = true;
            if (!device.m_Modes.empty()) {
                // The first device on the adapter with at least one mode becomes its current
                // device.
                if (!counts) adapter.m_CurrentDevice = adapter.m_DeviceCount - 1;
                counts = true;
            }
        }
        // The count includes adapters without a usable device.
        m_AdapterCount = a + 1;
        // The first adapter with a usable device becomes current.
        if (counts && !anyCounts) m_CurrentAdapter = a;
        anyCounts = anyCounts || counts;
    }
    // This fails when no adapter has any usable mode.
    return anyCounts ? S_OK : E_FAIL;
}

void CD3DViewer::SelectDefaultMode(DeviceRecord* device) {
    if (!device) return;
    for (uint32_t i = 0; i < device->m_Modes.size(); ++i) {
        const ModeRecord& mode = device->m_Modes[i];
        // Only 640x480 modes are candidates; when none exists, m_SelectedMode keeps its earlier
        // value, which is 0 for a fresh record.
        if (mode.m_Width != 640 || mode.m_Height != 480) continue;
        device->m_SelectedMode = i;
        // The scan stops at the first 16-bit match; otherwise the last 640x480 match stays
        // selected. With a 32-bit and a 16-bit 640x480 mode, the 16-bit one wins in either order.
        if (IsSixteenBit(mode.m_Format)) break;
    }
}

void CD3DViewer::CopySelectedMode() {
    // Out-of-range indices leave the present parameters untouched.
    if (m_CurrentAdapter >= m_AdapterCount) return;
    const AdapterRecord& adapter = m_Adapters[m_CurrentAdapter];
    if (adapter.m_CurrentDevice >= adapter.m_DeviceCount) return;
    const DeviceRecord& device = adapter.m_Devices[adapter.m_CurrentDevice];
    m_PresentParams.Windowed = device.m_Windowed ? TRUE : FALSE;
    m_PresentParams.MultiSampleType = device.m_MultiSample;
    // Windowed and multisample settings are already copied even when the mode index is invalid.
    if (device.m_SelectedMode >= device.m_Modes.size()) return;
    const ModeRecord& mode = device.m_Modes[device.m_SelectedMode];
    m_PresentParams.AutoDepthStencilFormat = D3DFORMAT(mode.m_DepthStencilFormat);
    m_PresentParams.BackBufferWidth = mode.m_Width;
    m_PresentParams.BackBufferHeight = mode.m_Height;
    m_PresentParams.BackBufferFormat = D3DFORMAT(mode.m_Format);
}

HRESULT CD3DViewer::ApplySelectedMode() {
    // m_Initialised is false during the change and becomes true again only when a device exists;
    // the device itself is not reset here.
    m_Initialised = false;
    OnBeforeModeChange();
    CopySelectedMode();
    if (!m_Device) return E_FAIL;
    m_Initialised = true;
    return S_OK;
}
