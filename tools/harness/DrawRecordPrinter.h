#pragma once
// Writes a headless device's frame as text records, one per call in order: projections, clears, draws with
// their state and vertices, debug texts and presents. Textures are named by their size and their number in
// creation order (from 1), so the sink counts every texture made while it is installed.
#include "platform/d3d8/D3D8FrameSink.h"

#include <cstdint>
#include <map>
#include <string>

class DrawRecordPrinter final : public D3D8FrameSink {
public:
    // Records are kept only while printing is on (textures are counted always).
    void SetPrinting(bool on) { printing_ = on; }
    const std::string& Text() const { return text_; }
    void Clear() { text_.clear(); }

    void OnClear(const D3D8ClearRecord& clear) override;
    void OnDraw(const D3D8DrawRecord& draw) override;
    void OnText(const D3D8TextRecord& text) override;
    void OnPresent() override;
    void OnProjection(const D3DMATRIX& matrix) override;
    void OnTextureCreated(IDirect3DTexture8* texture, UINT width, UINT height) override;

private:
    struct TextureName {
        UINT width = 0, height = 0;
        uint32_t number = 0;
    };
    void Append(const char* format, ...) __attribute__((format(printf, 2, 3)));

    bool printing_ = false;
    std::string text_;
    uint32_t textureCount_ = 0;
    std::map<const void*, TextureName> textures_;
};

// Bytes as they are, with "\" doubled, '"' as \", and LF, CR and TAB as \n, \r and \t.
std::string EscapedRecordText(const std::string& text);
