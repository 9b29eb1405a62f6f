#pragma once
// What the headless backend reports about the machine: adapters, modes, device types with their caps,
// the formats each use accepts, video memory, and failures to inject. Tests change the global
// configuration before Direct3DCreate8; each Direct3D object works from the copy taken at its creation.
#include "platform/d3d8/D3D8.h"
#include <vector>

class D3D8FrameSink;

struct HeadlessAdapterConfig {
    // Adapter 0's vendor and device ids are the platform's default adapter identifier
    // (platform/AdapterInfo.h), filled in when a Direct3D object is created; it cannot be read when that
    // identifier is unavailable.
    D3DADAPTER_IDENTIFIER8 identifier{};
    bool identifierReadable = true;
    D3DDISPLAYMODE desktopMode{};
    bool desktopModeReadable = true;
    std::vector<D3DDISPLAYMODE> modes;
};

struct HeadlessDeviceTypeConfig {
    bool available = true;
    D3DCAPS8 caps{};
};

struct HeadlessD3D8Config {
    std::vector<HeadlessAdapterConfig> adapters;
    HeadlessDeviceTypeConfig hal;
    HeadlessDeviceTypeConfig ref;
    std::vector<D3DFORMAT> displayFormats;      // display and back-buffer formats
    std::vector<D3DFORMAT> textureFormats;      // plain and cube textures
    std::vector<D3DFORMAT> renderTargetFormats; // textures with D3DUSAGE_RENDERTARGET
    std::vector<D3DFORMAT> depthFormats;        // depth-stencil surfaces; each matches every target format
    bool videoMemoryKnown = true;
    DWORD videoMemoryTotal = 64u << 20;
    DWORD videoMemoryFree = 60u << 20;
    bool failCreate = false;       // Direct3DCreate8 gives null
    bool failCreateDevice = false; // CreateDevice fails
    D3D8FrameSink* sink = nullptr; // receives every device's frame records (not owned)
};

// The configuration a new Direct3D object starts from; tests change it freely.
HeadlessD3D8Config& HeadlessConfiguration();
// Puts back the defaults: one adapter with the usual modes, HAL and REF devices, the game's formats.
void ResetHeadlessConfiguration();
HeadlessD3D8Config DefaultHeadlessConfiguration();
