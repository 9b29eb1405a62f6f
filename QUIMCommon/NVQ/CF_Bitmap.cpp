/*
 * Loads a bitmap's texture from the player's cache, optionally with a hole colour keyed out. The
 * hole flag and colour come from "Löcher" and "Lochfarbe" statements. Load makes one attempt per
 * reset. Unload or a changed colour key sets reset-pending, so the next Load releases any texture
 * and tries again. Copies and assignments never take the other bitmap's texture.
 */
#include "QUIMCommon/NVQ/CF_Bitmap.h"

#include "QUIMCommon/NVQ/CF_Vector.h"
#include "QUIMCommon/NVQ/CF_bool.h"
#include "QUIMCommon/NVQ/ElementKeywords.h"
#include "QUIMCommon/NVQ/TextNumbers.h"
#include "QUIMCommon/NVQ/TokenTable.h"
#include "player/QUIMPlayer.h"

namespace NVQ {

uint16_t CF_Bitmap::s_classToken = 0;
uint16_t CF_Bitmap::s_loecher = 0;
uint16_t CF_Bitmap::s_lochfarbe = 0;

namespace {
// The value goes through FloatToLong and keeps its low 8 bits, so 300 gives 44.
uint32_t Channel(float value) {
    return static_cast<uint32_t>(FloatToLong(value)) & 0xFFu;
}
} // namespace

// The texture pointer stays at its default null.
CF_Bitmap::CF_Bitmap(const CF_Bitmap& other)
    : CF_Ressource(other), m_loecher(other.m_loecher), m_lochfarbe(other.m_lochfarbe) {}

void CF_Bitmap::RegisterKeywords() {
    if (s_classToken != 0) return;
    s_classToken = GetClassToken();
    // The literal is split so that the \xF6 escape ends before "cher", because 'c' is a hex digit.
    RegisterKeyword(s_loecher,
                    "L\xF6"
                    "cher",
                    0, 0, 255);
    RegisterKeyword(s_lochfarbe, "Lochfarbe", 0, 0, 255);
}

void CF_Bitmap::Reset() {
    m_texture = nullptr;
    m_loecher = 0;
    m_lochfarbe = {0.0f, 0.0f, 0.0f};
    CF_Ressource::Reset();
}

std::ostream& CF_Bitmap::WriteProperties(std::ostream& os, int indent) {
    CF_Ressource::WriteProperties(os, indent);
    if (m_loecher)
        CF_bool("L\xF6"
                "cher",
                true)
            .Print(os, indent + 1);
    // A hole colour of 0, 0, 0 is left out.
    if (!(m_lochfarbe == tCTriple<float>{})) CF_Vector("Lochfarbe", m_lochfarbe).Print(os, indent + 1);
    return os;
}

TokenPtr CF_Bitmap::Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context) {
    if (*pos < *end) {
        const uint16_t type = TokenTable::TypeOf(**pos);
        if (IsKeyword(type, s_loecher))
            return CF_Property::ExtractInto<CF_bool>(m_loecher, tokens, pos, end, context);
        if (IsKeyword(type, s_lochfarbe)) {
            CF_Vector value;
            const TokenPtr next = value.ExtractStatement(tokens, pos, end, context);
            SetLochfarbe(value.value);
            return next;
        }
    }
    return CF_Ressource::Extract(tokens, pos, end, context);
}

CF_NamedObject& CF_Bitmap::AssignFrom(const CF_NamedObject& other) {
    CF_Ressource::AssignFrom(other);
    auto* bitmap = dynamic_cast<const CF_Bitmap*>(&other);
    if (!bitmap || bitmap == this) return *this;
    // The hole colour is taken, the holes are not: a bitmap assigned from another (a recalled backup
    // included) has none. A changed colour key reloads the texture.
    if (m_loecher || !(m_lochfarbe == bitmap->m_lochfarbe)) {
        m_loecher = 0;
        m_lochfarbe = bitmap->m_lochfarbe;
        SetResetPending(true);
    }
    return *this;
}

void CF_Bitmap::SetLochfarbe(const tCTriple<float>& colour) {
    // Guards against assigning the colour to itself.
    if (&colour != &m_lochfarbe) m_lochfarbe = colour;
}

uint32_t CF_Bitmap::GetColourKey() const {
    if (!m_loecher) return 0xFF000000u;
    // For the colour (255, 128, 0) with holes, the key is 0xFFFF8000.
    return 0xFF000000u | Channel(m_lochfarbe.x) << 16 | Channel(m_lochfarbe.y) << 8 | Channel(m_lochfarbe.z);
}

bool CF_Bitmap::Load() {
    // A pending reset releases the old texture and clears the load state, which allows a new
    // attempt.
    if (IsResetPending()) {
        if (m_texture) g_Player.ReleaseTexture(m_texture);
        m_texture = nullptr;
        ClearLoadState();
    }
    // Returns true at once when loaded or when already tried, so callers see true either way.
    if (IsLoaded() || GetLoadAttempts() >= 1) return true;
    SetLoadAttempts(GetLoadAttempts() + 1);
    // One attempt per reset: a file that cannot be loaded leaves the texture empty and is not tried again
    // every frame.
    m_texture = g_Player.GetTexture(ResolvePath().c_str(), GetLoadFlags(), GetColourKey());
    if (m_texture) SetLoaded(true);
    return true;
}

bool CF_Bitmap::Unload() {
    if (!m_texture) return false;
    g_Player.ReleaseTexture(m_texture);
    m_texture = nullptr;
    SetLoaded(false);
    // Reset-pending and zero attempts make the next Load try again.
    SetResetPending(true);
    SetLoadAttempts(0);
    return true;
}

} // namespace NVQ
