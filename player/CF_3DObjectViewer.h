#pragma once
// NVQ::CF_3DObjectViewer: draws one front-end element as Direct3D draw calls: lines, boxes (with gradients
// and shadows), bitmaps in tiles, menu car viewer pictures and texts laid out in texture fonts. Fonts and
// bitmaps are found by name in the bound project and built on first use; missing ones show a placeholder.
#include "QUIMCommon/NVQ/CF_Project.h"
#include "player/CF_3DViewer.h"

#include <cstdint>
#include <string>
#include <vector>

struct ViewerRecord;
class CDX8Font;

namespace NVQ {

class CF_AbstractRectangular;
class CF_Bitmap;
class CF_Box;
class CF_Element;
class CF_Font;
class CF_Image;
class CF_Line;
class CF_NamedObject;
class CF_Text;

// Whether unresolved fonts and bitmaps show a placeholder (on at start; the player sets it to the
// project's EnableLogging).
extern uint8_t g_MissingResourceSwitch;

class CF_3DObjectViewer : public CF_3DViewer {
public:
    using ObjectMap = CF_Project::ObjectMap;

    // A laid-out line of a text: its characters [begin, end) in the string, its width in element units and
    // whether it ended at a line feed.
    struct TextLine {
        size_t begin = 0;
        size_t end = 0;
        float width = 0.0f;
        uint8_t hardBreak = 0;
    };

    // Texts embedded in texts are drawn at most this many levels deep.
    static constexpr size_t kMaxTextNesting = 4;

    CF_3DObjectViewer() = default;
    ~CF_3DObjectViewer() override = default;

    // Draws the object when it is a visible element, then its name when the debug-draw switch is on.
    virtual void DrawElement(CF_NamedObject* object);
    virtual void DrawLineElement(CF_Line* line);
    virtual void DrawBoxElement(CF_Box* box);
    virtual void DrawImageElement(CF_Image* image);
    virtual void DrawTextElement(CF_Text* text);
    // Called before an image or text is drawn; nothing here: true.
    virtual bool PushDataSetValues(CF_Element* element);

    static void SetDebugDrawFlag(bool on);
    static bool GetDebugDrawFlag();

    void SetResourceMap(const ObjectMap* map) { m_ResourceMap = map; }
    void SetElementMap(const ObjectMap* map) { m_ElementMap = map; }
    void SetBaseDirectory(const std::string& directory) { m_BaseDirectory = directory; }
    const ObjectMap* GetResourceMap() const { return m_ResourceMap; }
    const ObjectMap* GetElementMap() const { return m_ElementMap; }
    const std::string& GetBaseDirectory() const { return m_BaseDirectory; }

    // The colour word of an element: alpha << 24, the colour's components truncated to 8 bits each.
    static D3DCOLOR ElementColour(const CF_Element& element);
    // The corner colours Q0 (position), Q1 (+ width), Q2 (+ height), Q3 (+ both): the shadow colour in the
    // shadow pass, else the gradient when it is on, else the element's colour word.
    static void CornerColours(const CF_Element& element, bool shadow, D3DCOLOR out[4]);

    // One pass of each element kind.
    void DrawLinePass(CF_Line* line, bool shadow);
    void DrawBoxPass(CF_Box* box, bool shadow);
    void DrawBitmapTiles(CF_Image* image, CF_Bitmap* bitmap, TextureRecord* texture, bool shadow);
    void DrawCarViewerImage(CF_Image* image, ViewerRecord* viewer, bool shadow);

    // Font and bitmap of an element, built on first use (one attempt until a reload request); null when
    // they cannot be had. *resource is the resource found (or null).
    CDX8Font* ResolveFont(CF_Text* text, CF_Font** resource);
    TextureRecord* ResolveBitmap(CF_Image* image, CF_Bitmap** resource);
    // The rectangle, the X and "<kind> '<name>' nicht gefunden." (only while the missing-resource switch
    // is on).
    void DrawMissingFont(CF_Text* text);
    void DrawMissingBitmap(CF_Image* image);

    // The states every glyph quad is drawn with.
    void SetTextRenderStates();
    // Breaks the text into lines, aligns them in the element's box and draws one quad per character.
    void LayoutAndDrawText(CF_Text* text, CF_Font* font, CDX8Font* fontObject, bool shadow);
    // The lines of a text as LayoutAndDrawText breaks them (before trimming).
    std::vector<TextLine> BreakLines(CF_Text* text, CDX8Font* fontObject, float spacing, float spaceAdvance);
    // Soft lines lose their leading and trailing spaces (and their width for each); empty ones go.
    static void TrimSoftLines(const std::string& text, std::vector<TextLine>& lines, float spaceAdvance);

protected:
    // The element a "{{Name}}" reference names, or null when it counts as no reference.
    CF_Element* EmbeddedElement(const CF_Text* text, const std::string& name) const;
    void DrawMissing(CF_AbstractRectangular* element, D3DCOLOR crossColour, const std::string& message,
                     bool nameInDebug);

    const ObjectMap* m_ResourceMap = nullptr; // the project's; not owned
    const ObjectMap* m_ElementMap = nullptr;  // the project's; not owned
    std::string m_BaseDirectory;
    std::vector<const CF_Text*> m_TextChain; // texts being drawn, outermost first
};

} // namespace NVQ
