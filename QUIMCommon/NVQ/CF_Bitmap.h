#pragma once
// A bitmap resource: an image file loaded into the renderer's texture cache, optionally with one colour
// made transparent ("Löcher", "Lochfarbe").
#include "QUIMCommon/NVQ/CF_Ressource.h"
#include "QUIMCommon/NVQ/tCTriple.h"

struct TextureRecord;

namespace NVQ {

class CF_Bitmap : public CF_Ressource {
    NVQ_OBJECT_CLASS(CF_Bitmap)

public:
    CF_Bitmap() = default;
    // The resource's copy, the holes flag and colour; no texture.
    CF_Bitmap(const CF_Bitmap& other);

    // Forgets the texture, no holes, hole colour 0, 0, 0, then the resource's reset.
    void Reset() override;
    // The resource's properties, then "Löcher" when set and "Lochfarbe" when not 0, 0, 0.
    std::ostream& WriteProperties(std::ostream& os, int indent) override;
    TokenPtr Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context) override;
    void RegisterKeywords() override;
    // The resource's assignment, and from another bitmap the holes flag and colour; a changed one sets
    // reset-pending. The texture stays this bitmap's.
    CF_NamedObject& AssignFrom(const CF_NamedObject& other) override;

    // Tried once until Unload or a reset: a pending reset drops the texture first; loaded or already tried
    // gives true at once; otherwise the attempt is counted and the texture asked of the renderer's cache
    // (with GetLoadFlags and GetColourKey). True.
    bool Load() override;
    // No texture: false. Otherwise drops it, clears loaded and the attempts and sets reset-pending: true.
    bool Unload() override;

    virtual void SetLochfarbe(const tCTriple<float>& colour);
    virtual tCTriple<float> GetLochfarbe() const { return m_lochfarbe; }

    // The texture cache's load flags: 3 with holes, else 1.
    uint32_t GetLoadFlags() const { return m_loecher ? 3u : 1u; }
    // 0xFF000000, with holes the hole colour's components truncated to 8 bits each as R, G, B below it.
    uint32_t GetColourKey() const;
    bool HasHoles() const { return m_loecher != 0; }
    void SetHoles(bool holes) { m_loecher = holes; }
    TextureRecord* GetTexture() const { return m_texture; }
    void SetTexture(TextureRecord* texture) { m_texture = texture; }

    static uint16_t ClassToken() { return s_classToken; }

private:
    uint8_t m_loecher = 0;
    tCTriple<float> m_lochfarbe{0.0f, 0.0f, 0.0f};
    TextureRecord* m_texture = nullptr; // owned by the texture cache

    static uint16_t s_classToken;
    static uint16_t s_loecher;
    static uint16_t s_lochfarbe;
};

} // namespace NVQ
