/*
 * Sets up the front end's viewer on a headless tool device that offers a chosen list of texture
 * formats, and parses such lists from text.
 */
#include "tools/harness/ToolViewer.h"
#include "engine/Direct3DDevice.h"
#include "platform/d3d8/D3D8Backend.h"
#include "platform/d3d8/headless/HeadlessConfig.h"
#include "tools/harness/ToolDevice.h"

#include <cstdlib>

std::vector<D3DFORMAT> DefaultToolTextureFormats() {
    return {D3DFMT_A8R8G8B8, D3DFMT_R5G6B5, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_A8};
}

bool ParseFormatList(const std::string& text, std::vector<D3DFORMAT>* formats) {
    formats->clear();
    size_t start = 0;
    while (start <= text.size()) {
        // A missing comma ends the item at the text's end, and start then passes size, which ends
        // the loop. For "21,23": "21" is read and start becomes 3, then "23" is read and start
        // becomes 6, past 5.
        const size_t end = std::min(text.find(',', start), text.size());
        const std::string item = text.substr(start, end - start);
        // A list that is empty, has an empty item (such as a trailing comma) or has a non-digit
        // fails. At most 9 digits keeps the value below 2^32.
        if (item.empty() || item.size() > 9 || item.find_first_not_of("0123456789") != std::string::npos)
            return false;
        formats->push_back(D3DFORMAT(std::strtoul(item.c_str(), nullptr, 10)));
        start = end + 1;
    }
    return !formats->empty();
}

bool ToolViewer::Open(const std::vector<D3DFORMAT>& textureFormats) {
    // Open calls Close first, so a second Open replaces the earlier device.
    Close();
    SetD3D8Backend(nullptr);
    // The formats are set before the device is created, so the device offers exactly these.
    HeadlessConfiguration().textureFormats = textureFormats;
    if (!OpenToolDevice()) return false;
    g_LowVideoMemory = 0;
    // open_ is set before Init so that Close, when Init fails, shuts down the viewer and the
    // device.
    open_ = true;
    if (!viewer_.Init()) {
        Close();
        return false;
    }
    return true;
}

void ToolViewer::Close() {
    if (!open_) return;
    viewer_.Shutdown();
    CloseToolDevice();
    open_ = false;
}
