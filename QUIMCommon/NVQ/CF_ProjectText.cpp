// Reading the project text: the top level, the project's keywords and settings, the child objects made by
// their class tokens, the two hierarchy blocks and the "MapEvent" clauses.
#include "QUIMCommon/NVQ/CF_Bitmap.h"
#include "QUIMCommon/NVQ/CF_Box.h"
#include "QUIMCommon/NVQ/CF_Dialog.h"
#include "QUIMCommon/NVQ/CF_Event.h"
#include "QUIMCommon/NVQ/CF_Folder.h"
#include "QUIMCommon/NVQ/CF_Font.h"
#include "QUIMCommon/NVQ/CF_Identifier.h"
#include "QUIMCommon/NVQ/CF_Image.h"
#include "QUIMCommon/NVQ/CF_Line.h"
#include "QUIMCommon/NVQ/CF_Project.h"
#include "QUIMCommon/NVQ/CF_Script.h"
#include "QUIMCommon/NVQ/CF_Slider.h"
#include "QUIMCommon/NVQ/CF_Sound.h"
#include "QUIMCommon/NVQ/CF_String.h"
#include "QUIMCommon/NVQ/CF_Text.h"
#include "QUIMCommon/NVQ/CF_UID.h"
#include "QUIMCommon/NVQ/CF_Vector.h"
#include "QUIMCommon/NVQ/CF_Video.h"
#include "QUIMCommon/NVQ/CF_bool.h"
#include "QUIMCommon/NVQ/ElementKeywords.h"
#include "QUIMCommon/NVQ/ObjectLog.h"
#include "QUIMCommon/NVQ/TextNumbers.h"
#include "QUIMCommon/NVQ/TokenRange.h"
#include "QUIMCommon/NVQ/TokenTable.h"

#include <array>

namespace NVQ {

namespace {

// The token types of the project's own keywords. Each field stays 0 until RegisterKeywords has
// run; after that each holds the type that its spelling was registered under.
struct ProjectKeywords {
    uint16_t ressourcenPfad, ressourceHierarchie, startDialog, aufloesung, datensetPfad, mausObjekt, stdTable,
        hierarchie, fullscreen, enableLogging, enableDebugKeys, enableMouse, mapEvent, resolution,
        pcResolution, multiDisplayFlag, wideScreenFlag, displaySize4x3, displayOffset4x3, displaySize16x9,
        displayOffset16x9;
};
// One table for the whole program, shared by every project. It is filled once, by the first
// RegisterKeywords call.
ProjectKeywords k{};

// The hierarchy blocks hold a stack of 50 names, the project's at the bottom: 49 levels below it.
constexpr int kHierarchyLevels = 50;

// The classes a project holds directly, by class token.
struct ChildClass {
    // A function rather than a stored number: the class token is read at each lookup, after
    // registration. A value copied when this array was built could still be 0.
    uint16_t (*classToken)();
    CF_NamedObject* (*make)();
};
// The nothrow form turns a failed allocation into null. ExtractChildObject checks for that and
// logs it instead of throwing.
template <class T> CF_NamedObject* Make() {
    return new (std::nothrow) T();
}
// The eleven classes whose class token may open a statement of the project body.
const std::array<ChildClass, 11> kChildClasses = {{
    {&CF_Dialog::ClassToken, &Make<CF_Dialog>},
    {&CF_Box::ClassToken, &Make<CF_Box>},
    {&CF_Line::ClassToken, &Make<CF_Line>},
    {&CF_Image::ClassToken, &Make<CF_Image>},
    {&CF_Text::ClassToken, &Make<CF_Text>},
    {&CF_Slider::ClassToken, &Make<CF_Slider>},
    {&CF_Folder::ClassToken, &Make<CF_Folder>},
    {&CF_Bitmap::ClassToken, &Make<CF_Bitmap>},
    {&CF_Font::ClassToken, &Make<CF_Font>},
    {&CF_Video::ClassToken, &Make<CF_Video>},
    {&CF_Sound::ClassToken, &Make<CF_Sound>},
}};

// The first entry whose class token matches the type, or null. Extract first uses this as a test.
// ExtractChildObject then calls it again and relies on the result not being null.
const ChildClass* FindChildClass(uint16_t type) {
    for (const ChildClass& child : kChildClasses)
        if (IsKeyword(type, child.classToken())) return &child;
    return nullptr;
}

// The text and type of the token at p, or of the shared default entry at the end.
const TokenEntry& TokenAt(TokenPtr p, TokenPtr end) {
    // A static default entry, so a log message about a missing token still has a text and a type
    // to print.
    static const TokenEntry kNone;
    return p < end ? TokenTable::Lookup(*p) : kNone;
}

} // namespace

// 0 until the first RegisterKeywords call.
uint16_t CF_Project::MausObjektToken() {
    return k.mausObjekt;
}

// Guarded by the class token. The first call stores it and registers all 21 keywords; any later
// call returns at once and registers nothing twice.
void CF_Project::RegisterKeywords() {
    if (s_classToken != 0) return;
    s_classToken = GetClassToken();
    // Each field of k is handed to RegisterKeyword together with its spelling. "Auflösung" and
    // "Resolution" are two spellings that ExtractSetting later treats as one.
    for (auto [id, text] : {std::pair{&k.ressourcenPfad, "RessourcenPfad"},
                            {&k.ressourceHierarchie, "RessourceHierarchie"},
                            {&k.startDialog, "StartDialog"},
                            {&k.aufloesung, "Aufl\xF6sung"},
                            {&k.datensetPfad, "DatensetPfad"},
                            {&k.mausObjekt, "MausObjekt"},
                            {&k.stdTable, "stdTable"},
                            {&k.hierarchie, "Hierarchie"},
                            {&k.fullscreen, "Fullscreen"},
                            {&k.enableLogging, "EnableLogging"},
                            {&k.enableDebugKeys, "EnableDebugKeys"},
                            {&k.enableMouse, "EnableMouse"},
                            {&k.mapEvent, "MapEvent"},
                            {&k.resolution, "Resolution"},
                            {&k.pcResolution, "PCResolution"},
                            {&k.multiDisplayFlag, "MultiDisplayFlag"},
                            {&k.wideScreenFlag, "WideScreenFlag"},
                            {&k.displaySize4x3, "DisplaySize4x3"},
                            {&k.displayOffset4x3, "DisplayOffset4x3"},
                            {&k.displaySize16x9, "DisplaySize16x9"},
                            {&k.displayOffset16x9, "DisplayOffset16x9"}})
        RegisterKeyword(*id, text, 0, 0, 255);
}

// Example: in "x y Project Demo { ... } z", the tokens x and y are skipped. Demo becomes the name,
// the braces' block is read, and z is never looked at.
bool CF_Project::ExtractTopLevel(const TokenSequence& tokens) {
    const TokenPtr end = tokens.data() + tokens.size();
    TokenPtr p = tokens.data();
    while (p < end && !IsKeyword(TokenTable::TypeOf(*p), s_classToken))
        ++p;
    if (p == end) return false;
    // Steps over the class token, so p now stands where the name should be.
    ++p;
    if (p < end && TokenTable::TypeOf(*p) == TT_IDENTIFIER) {
        SetName(TokenTable::TextOf(*p));
        ++p;
    } else {
        const TokenEntry& token = TokenAt(p, end);
        g_ObjectLog << GetTypeName() << ": identifier expected instead of '" << token.GetText() << "', type "
                    << token.GetType() << "\n";
        SetName("");
    }
    // The body is read with no context. Each statement in it comes back to Extract through
    // ExtractAll.
    TokenRange body = TokenRange::FindStatement(p, end);
    ExtractAll(tokens, &body.begin, &body.end, nullptr);
    return true;
}

// Dispatch order: script and event class tokens first, then settings, child classes, the two
// hierarchy keywords and MapEvent. Anything else goes to the script owner.
TokenPtr CF_Project::Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context) {
    // At the end of the range, the script owner decides what to return.
    if (*pos >= *end) return CF_ScriptOwner::Extract(tokens, pos, end, context);
    const uint16_t type = TokenTable::TypeOf(**pos);
    // Scripts and events, the bulk of a project, are known by their class tokens before the settings.
    if (IsKeyword(type, CF_Script::ClassToken()) || IsKeyword(type, CF_Event::ClassToken()))
        return CF_ScriptOwner::Extract(tokens, pos, end, context);
    // Stays the range end unless a setting's ExtractStatement sets it.
    TokenPtr next = *end;
    if (ExtractSetting(type, tokens, pos, end, context, &next)) return next;
    if (FindChildClass(type)) return ExtractChildObject(tokens, pos, end, context);
    if (IsKeyword(type, k.hierarchie)) return ExtractHierarchy(m_elementHierarchy, pos, end);
    if (IsKeyword(type, k.ressourceHierarchie)) return ExtractHierarchy(m_resourceHierarchy, pos, end);
    if (IsKeyword(type, k.mapEvent)) return ExtractMapEvent(tokens, pos, end);
    return CF_ScriptOwner::Extract(tokens, pos, end, context);
}

// Stores one setting and writes the position after its statement to next. False, with nothing
// changed, when the type is not a setting keyword.
bool CF_Project::ExtractSetting(uint16_t type, const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end,
                                IContext* context, TokenPtr* next) {
    // One identifier statement serves both. The keyword only chooses which member receives the
    // value.
    if (IsKeyword(type, k.startDialog) || IsKeyword(type, k.mausObjekt)) {
        CF_Identifier value;
        *next = value.ExtractStatement(tokens, pos, end, context);
        (IsKeyword(type, k.startDialog) ? m_startDialog : m_mausObjekt) = value.value;
        return true;
    }
    if (IsKeyword(type, k.ressourcenPfad) || IsKeyword(type, k.datensetPfad)) {
        CF_String value;
        *next = value.ExtractStatement(tokens, pos, end, context);
        if (IsKeyword(type, k.ressourcenPfad))
            SetRessourcenPfad(value.value);
        else
            SetDatensetPfad(value.value);
        return true;
    }
    if (IsKeyword(type, k.stdTable)) {
        CF_UID value;
        *next = value.ExtractStatement(tokens, pos, end, context);
        SetStdTable(value.value);
        return true;
    }
    // Both "Auflösung" and "Resolution" write Resolution. A later statement overwrites an earlier
    // one.
    DisplaySettings::Float3* vector = IsKeyword(type, k.aufloesung) || IsKeyword(type, k.resolution)
                                          ? &m_display.Resolution
                                      : IsKeyword(type, k.pcResolution)      ? &m_display.PCResolution
                                      : IsKeyword(type, k.displaySize4x3)    ? &m_display.DisplaySize4x3
                                      : IsKeyword(type, k.displayOffset4x3)  ? &m_display.DisplayOffset4x3
                                      : IsKeyword(type, k.displaySize16x9)   ? &m_display.DisplaySize16x9
                                      : IsKeyword(type, k.displayOffset16x9) ? &m_display.DisplayOffset16x9
                                                                             : nullptr;
    if (vector) {
        CF_Vector value;
        *next = value.ExtractStatement(tokens, pos, end, context);
        *vector = value.value;
        return true;
    }
    // The two display flags live in the display settings. The other four switches are the
    // project's own members.
    bool* flag = IsKeyword(type, k.multiDisplayFlag) ? &m_display.MultiDisplayFlag
                 : IsKeyword(type, k.wideScreenFlag) ? &m_display.WideScreenFlag
                                                     : nullptr;
    if (flag || IsKeyword(type, k.fullscreen) || IsKeyword(type, k.enableLogging) ||
        IsKeyword(type, k.enableDebugKeys) || IsKeyword(type, k.enableMouse)) {
        CF_bool value;
        *next = value.ExtractStatement(tokens, pos, end, context);
        if (flag)
            *flag = value.value;
        else if (IsKeyword(type, k.fullscreen))
            SetFullscreen(value.value);
        else if (IsKeyword(type, k.enableLogging))
            SetLoggingEnabled(value.value);
        else if (IsKeyword(type, k.enableDebugKeys))
            SetDebugKeysEnabled(value.value);
        else
            SetMouseEnabled(value.value);
        return true;
    }
    return false;
}

// Precondition: the current token is a child class token, which Extract checked through
// FindChildClass.
TokenPtr CF_Project::ExtractChildObject(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end,
                                        IContext* context) {
    const TokenEntry& classToken = TokenTable::Lookup(**pos);
    CF_NamedObject* object = FindChildClass(classToken.GetType())->make();
    if (!object) {
        g_ObjectLog << Describe() << ": fataler Tokenfehler! '" << classToken.GetText() << "', type "
                    << classToken.GetType() << "\n";
        // After an allocation failure, the rest of the range is given up.
        return *end;
    }
    TokenPtr p = *pos + 1;
    std::string name;
    if (p < *end && TokenTable::TypeOf(*p) == TT_IDENTIFIER) {
        name = TokenTable::TextOf(*p);
        ++p;
    } else {
        const TokenEntry& token = TokenAt(p, *end);
        g_ObjectLog << Describe() << ": idT expected instead of '" << token.GetText() << "', type "
                    << token.GetType() << "\n";
    }
    object->SetName(name);
    object->SetParent(this);
    // The object reads its own block with the caller's context, and its parent is already set
    // while it does.
    TokenRange body = TokenRange::FindStatement(p, *end);
    object->ExtractAll(tokens, &body.begin, &body.end, context);
    // A later definition of a name replaces the earlier object.
    CF_NamedObject*& slot = m_objects[name];
    delete slot;
    slot = object;
    // The position one past the block's end, or the range end when the block reached it.
    return body.end < *end ? body.end + 1 : *end;
}

// Each identifier takes as its parent the name one colon level higher. In "Hierarchie { A : B : :
// C }", A hangs below the project, B below A and C below B, because every name sets the level back
// to 1.
TokenPtr CF_Project::ExtractHierarchy(Hierarchy& hierarchy, TokenPtr* pos, TokenPtr* end) {
    // The project's own entry always exists as the root, even for an empty block.
    hierarchy.try_emplace(GetName());
    std::array<std::string, kHierarchyLevels> stack;
    stack[0] = GetName();
    int level = 1;
    const TokenRange block = TokenRange::FindStatement(*pos, *end);
    for (TokenPtr p = block.begin; p < block.end; ++p) {
        const uint16_t type = TokenTable::TypeOf(*p);
        if (type == TT_COLON) {
            // Deeper lines than the stack holds are clipped to its last level.
            if (level < kHierarchyLevels - 1) ++level;
            continue;
        }
        if (type != TT_IDENTIFIER) continue;
        const std::string name = TokenTable::TextOf(*p);
        // Names are looked up among the objects read so far. A hierarchy block therefore only
        // links objects defined before it in the text.
        if (!m_objects.count(name)) return p + 1; // the rest reads as project statements
        // A name that would become its own ancestor is passed over.
        if (LinkHierarchyChild(hierarchy, stack[level - 1], name)) stack[level] = name;
        level = 1;
    }
    return block.end < *end ? block.end + 1 : *end;
}

// Reads "MapEvent ( ( device, code, state ) , ( device, code, state ) ) ;" into one entry of the
// event table, from the first triple to the second.
TokenPtr CF_Project::ExtractMapEvent(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end) {
    TokenPtr p = *pos;
    if (!NextToken(tokens, &p, end)) return *end;
    if (!StepOverToken(TT_LPAREN, "(", tokens, &p, end) || !StepOverToken(TT_LPAREN, "(", tokens, &p, end))
        return *end;
    // Three numbers separated by "," and closed by ")"; a token that is not an integer counts as 0.
    const auto readTriple = [&](EventId& id) {
        // Keeps only the low 8 bits: 300 becomes 44, and -1 becomes 255.
        uint8_t* bytes[3] = {&id.device, &id.code, &id.state};
        for (int i = 0; i < 3; ++i) {
            if (p < *end && TokenTable::TypeOf(*p) == TT_INTEGER)
                *bytes[i] =
                    static_cast<uint8_t>(static_cast<uint32_t>(TextToLong(TokenTable::TextOf(*p))) & 0xFFu);
            // Any step that fails ends the triple with false. The caller then stores nothing and
            // returns the range end.
            if (!NextToken(tokens, &p, end)) return false;
            if (!StepOverToken(i < 2 ? TT_COMMA : TT_RPAREN, i < 2 ? "," : ")", tokens, &p, end))
                return false;
        }
        return true;
    };
    // Both ids are default constructed, so a field whose token is not an integer keeps its
    // default.
    EventId key, value;
    if (!readTriple(key)) return *end;
    if (!StepOverToken(TT_COMMA, ",", tokens, &p, end) || !StepOverToken(TT_LPAREN, "(", tokens, &p, end))
        return *end;
    if (!readTriple(value) || !StepOverToken(TT_RPAREN, ")", tokens, &p, end)) return *end;
    TokenPtr next = p + 1;
    // A missing semicolon is reported and ends the range, but the mapping read so far is still
    // stored.
    if (p >= *end || TokenTable::TypeOf(*p) != TT_SEMICOLON) {
        ReportScriptError(";", tokens, &p, end, "CF_Project::Extract/MapEvent");
        next = *end;
    }
    // A later MapEvent with the same key replaces the earlier target.
    m_eventTable[key] = value;
    return next < *end ? next : *end;
}

} // namespace NVQ
