// Fonts and bitmaps resolved by name at draw time: built on first use, rebuilt on a reload request, tried
// once otherwise, and a placeholder when they cannot be had.
#include "player/CF_3DObjectViewer.h"

#include "QUIMCommon/NVQ/CF_Bitmap.h"
#include "QUIMCommon/NVQ/CF_Font.h"
#include "QUIMCommon/NVQ/CF_Image.h"
#include "QUIMCommon/NVQ/CF_Text.h"
#include "engine/UserMessage.h"
#include "platform/ShellPath.h"
#include "player/DX8Font.h"

#include <cstring>

namespace NVQ {

namespace {

// The directory with a trailing backslash (unchanged when that would not fit a path buffer).
std::string WithBackslash(const std::string& directory) {
    char buffer[MAX_PATH] = {};
    if (directory.size() >= MAX_PATH) return directory;
    std::memcpy(buffer, directory.data(), directory.size());
    PathAddBackslashA(buffer);
    return buffer;
}

// The resource's path joined to the directory when relative, canonicalised ("" when it does not fit).
std::string FullPath(const std::string& directory, const std::string& path) {
    const std::string joined = PathIsRelativeA(path.c_str()) ? directory + path : path;
    char buffer[MAX_PATH] = {};
    if (!PathCanonicalizeA(buffer, joined.c_str())) return std::string();
    return buffer;
}

// The resource of that name in the map when it has the wanted class.
template <class Resource>
Resource* FindResource(const CF_3DObjectViewer::ObjectMap* map, const std::string& name) {
    if (!map) return nullptr;
    const auto it = map->find(name);
    return it == map->end() ? nullptr : dynamic_cast<Resource*>(it->second);
}

// A reload request drops what was loaded; a resource not yet tried gets its one attempt.
template <class Resource, class Release, class Build>
void Refresh(Resource* resource, Release release, Build build) {
    if (resource->IsResetPending()) {
        release();
        resource->SetLoadAttempts(0);
        resource->SetResetPending(false);
        resource->SetLoaded(false);
    }
    if (!resource->IsLoaded() && resource->GetLoadAttempts() < 1) {
        resource->SetLoadAttempts(resource->GetLoadAttempts() + 1);
        if (build()) resource->SetLoaded(true);
    }
}

} // namespace

CDX8Font* CF_3DObjectViewer::ResolveFont(CF_Text* text, CF_Font** resource) {
    CF_Font* font = FindResource<CF_Font>(m_ResourceMap, text->GetFont());
    *resource = font;
    if (!font) return nullptr;
    Refresh(
        font,
        [&] {
            if (font->GetFont()) RemoveFont(font->GetFont());
            font->SetFont(nullptr);
        },
        [&] {
            // Only a copy of the base directory takes the backslash.
            const std::string path = FullPath(WithBackslash(m_BaseDirectory), font->GetPfad());
            CDX8Font* built =
                path.empty() ? nullptr : CDX8Font::LoadFont(this, path.c_str(), 1, 0xFF000000u, nullptr);
            // Texts in a font that cannot be had are not drawn: the player is told which file, once.
            if (!built && !path.empty() && Device() && IsInitialised())
                ReportFileFaultOnce(path, FileFaultReason(path, "is damaged") +
                                              ": menu texts in this font are not drawn");
            font->SetFont(built);
            return built != nullptr;
        });
    return font->IsLoaded() ? font->GetFont() : nullptr;
}

TextureRecord* CF_3DObjectViewer::ResolveBitmap(CF_Image* image, CF_Bitmap** resource) {
    CF_Bitmap* bitmap = FindResource<CF_Bitmap>(m_ResourceMap, image->GetBitmap());
    *resource = bitmap;
    if (!bitmap) return nullptr;
    Refresh(
        bitmap,
        [&] {
            if (bitmap->GetTexture()) ReleaseTexture(bitmap->GetTexture());
            bitmap->SetTexture(nullptr);
        },
        [&] {
            m_BaseDirectory = WithBackslash(m_BaseDirectory);
            const std::string path = FullPath(m_BaseDirectory, bitmap->GetPfad());
            TextureRecord* texture =
                path.empty() ? nullptr
                             : GetTexture(path.c_str(), bitmap->GetLoadFlags(), bitmap->GetColourKey());
            if (!texture && !path.empty() && Device() && IsInitialised())
                NoteFileGoneWithout(path, "the menus draw without it");
            bitmap->SetTexture(texture);
            return texture != nullptr;
        });
    return bitmap->IsLoaded() ? bitmap->GetTexture() : nullptr;
}

void CF_3DObjectViewer::DrawTextElement(CF_Text* text) {
    PushDataSetValues(text);
    CF_Font* font = nullptr;
    CDX8Font* fontObject = ResolveFont(text, &font);
    if (!fontObject) {
        DrawMissingFont(text);
        return;
    }
    SetTextRenderStates();
    if (text->GetShadow()) LayoutAndDrawText(text, font, fontObject, true);
    LayoutAndDrawText(text, font, fontObject, false);
    if (!m_Device) return;
    m_Device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
    m_Device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP);
}

void CF_3DObjectViewer::DrawMissing(CF_AbstractRectangular* element, D3DCOLOR crossColour,
                                    const std::string& message, bool nameInDebug) {
    if (!g_MissingResourceSwitch || !m_Device) return;
    const tCTriple<float> p = element->GetPosition(), s = element->GetSize();
    const float ex = p.x + s.x, ey = p.y + s.y;
    FillRect(p.x, p.y, p.z, s.x, s.y, ElementColour(*element));
    DrawLine(p.x, p.y, p.z, ex, ey, p.z, crossColour);
    DrawLine(p.x, ey, p.z, ex, p.y, p.z, crossColour);
    if (nameInDebug && GetDebugDrawFlag())
        DrawShadowedText(p.x, p.y, element->GetName().c_str(), 0xFFFFFFFFu);
    DrawShadowedText(p.x, p.y + 20, message.c_str(), 0xFFFFFFFFu);
}

void CF_3DObjectViewer::DrawMissingFont(CF_Text* text) {
    const uint32_t alpha = static_cast<uint32_t>(text->GetAlpha()) << 24;
    DrawMissing(text, alpha | 0xFFFFFFu, "Font '" + text->GetFont() + "' nicht gefunden.", true);
}

void CF_3DObjectViewer::DrawMissingBitmap(CF_Image* image) {
    const uint32_t alpha = static_cast<uint32_t>(image->GetAlpha()) << 24;
    DrawMissing(image, alpha | 0xFF0000u, "Bitmap '" + image->GetBitmap() + "' nicht gefunden.", false);
}

} // namespace NVQ
