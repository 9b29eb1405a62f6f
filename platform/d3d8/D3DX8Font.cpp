// The D3DX debug-text font: every character is one fixed cell. Drawing hands the text to the device when it
// records text (the headless device does); measuring needs no device at all.
#include "platform/ComObject.h"
#include "platform/d3d8/D3D8FrameSink.h"
#include "platform/d3d8/D3DX8.h"
#include <cstring>
#include <new>

namespace {

class D3DXFixedCellFont final : public ComObject<ID3DXFont> {
public:
    explicit D3DXFixedCellFont(IDirect3DDevice8* device) : device_(device) { device_->AddRef(); }

    INT DrawText(const char* text, INT count, RECT* rect, DWORD format, D3DCOLOR color) override {
        if (!text || !rect) return 0;
        size_t length = count < 0 ? std::strlen(text) : strnlen(text, size_t(count));
        // Lines end at line feeds; carriage returns take no room.
        INT lines = length > 0 ? 1 : 0, widest = 0, current = 0;
        for (size_t i = 0; i < length; ++i) {
            if (text[i] == '\n') {
                ++lines;
                current = 0;
            } else if (text[i] != '\r') {
                ++current;
                if (current > widest) widest = current;
            }
        }
        INT height = lines * D3DX_FONT_CELL_HEIGHT;
        if (format & DT_CALCRECT) {
            rect->right = rect->left + widest * D3DX_FONT_CELL_WIDTH;
            rect->bottom = rect->top + height;
            return height;
        }
        if (auto* output = dynamic_cast<D3D8TextOutput*>(device_)) {
            D3D8TextRecord record;
            record.text.assign(text, length);
            record.rect = *rect;
            record.format = format;
            record.color = color;
            output->RecordText(record);
        }
        return height;
    }

private:
    ~D3DXFixedCellFont() override { device_->Release(); }

    IDirect3DDevice8* device_;
};

} // namespace

HRESULT D3DXCreateFont(IDirect3DDevice8* device, D3DXGDIFONTHANDLE font, ID3DXFont** result) {
    if (!result) return D3DERR_INVALIDCALL;
    *result = nullptr;
    if (!device || !font) return D3DERR_INVALIDCALL;
    try {
        *result = new D3DXFixedCellFont(device);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return D3D_OK;
}
