#pragma once
// Device identities: product and instance GUIDs that stay the same from one start to the next, and the
// text form of a GUID.
#include "platform/Guid.h"

#include <cstddef>
#include <string>

// A GUID from a 128-bit hash of the bytes.
GUID HashGuid(const void* bytes, size_t size);
// The instance GUID of a device: from its product GUID and serial number when there is one, else from the
// product GUID and the device's ordinal among the attached devices of the same product.
GUID DeviceInstanceGuid(const GUID& product, const std::string& serial, int32_t ordinal);
// Fixed ids of the system keyboard and mouse.
extern const GUID GUID_SysKeyboard;
extern const GUID GUID_SysMouse;
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
std::string GuidText(const GUID& guid);
// Reads that form (either case, braces optional); false for anything else.
bool ParseGuidText(const std::string& text, GUID* guid);
