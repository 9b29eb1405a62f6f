#pragma once
// The display adapter's PCI identity, which the configuration file names to unlock its settings. Until the
// graphics layer reports the real adapter, a configurable identifier stands in: a fixed one by default,
// $DRAVO_ADAPTER_ID ("0xVVVVDDDD", or "unavailable") when set, or what a test sets.
#include <cstdint>

// Vendor and device id of the default adapter; false when the identifier cannot be had.
bool GetDefaultAdapterIdentifier(uint32_t* vendor, uint32_t* device);

void SetDefaultAdapterIdentifier(uint32_t vendor, uint32_t device);
void SetDefaultAdapterUnavailable();
// Back to the default behaviour (environment, else the fixed identifier).
void ResetDefaultAdapterIdentifier();

// The identifier reported when nothing else is configured: the headless backends' one, or the OpenGL
// backend's when the desktop backends run (Config.ini's DeviceID "0x44520001").
constexpr uint32_t kHeadlessAdapterVendor = 0x0000;
constexpr uint32_t kHeadlessAdapterDevice = 0x0000;
constexpr uint32_t kOpenGlAdapterVendor = 0x4452;
constexpr uint32_t kOpenGlAdapterDevice = 0x0001;
