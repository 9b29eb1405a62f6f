#pragma once
// A named node of the project tree that holds scripts, events and lists like any script owner, and nothing
// else. Written in the project text as "Folder name { ... }".
#include "QUIMCommon/NVQ/CF_ScriptOwner.h"

namespace NVQ {

class CF_Folder : public CF_ScriptOwner {
    NVQ_OBJECT_CLASS(CF_Folder)

public:
    CF_Folder() = default;
    CF_Folder(const CF_Folder&) = default;
    CF_Folder& operator=(const CF_Folder&) = default;

    // The script owner's maps, then the name part.
    void Reset() override;
    // The class token "Folder", once.
    void RegisterKeywords() override;
    // The script-owner content of another script owner, unless it is this folder.
    CF_NamedObject& AssignFrom(const CF_NamedObject& other) override;

    static uint16_t ClassToken() { return s_classToken; }

private:
    static uint16_t s_classToken;
};

} // namespace NVQ
