/*
 * Parses, prints and copies an image element's bitmap name and scaling flag on top of the
 * bitmapped element, and ties the element to a menu car viewer. ExecEngine statements are parsed
 * as strings and passed straight to ViewerCommand, and nothing of them is stored. The viewer is
 * unloaded on reset and on destruction. Copying and assignment carry the bitmap name and scaling
 * but not the viewer.
 */
#include "QUIMCommon/NVQ/CF_Image.h"

#include "QUIMCommon/NVQ/CF_Bitmap.h"
#include "QUIMCommon/NVQ/CF_Identifier.h"
#include "QUIMCommon/NVQ/CF_String.h"
#include "QUIMCommon/NVQ/CF_bool.h"
#include "QUIMCommon/NVQ/ElementKeywords.h"
#include "QUIMCommon/NVQ/TokenTable.h"
#include "engine/scenery/MenuCarViewer.h"

namespace NVQ {

uint16_t CF_Image::s_classToken = 0;
uint16_t CF_Image::s_bitmapSkalieren = 0;
uint16_t CF_Image::s_execEngine = 0;

CF_Image::CF_Image(const CF_Image& other)
    : CF_AbstractBitmapped(other), m_bitmap(other.m_bitmap), m_bitmapScaling(other.m_bitmapScaling) {}

CF_Image::~CF_Image() {
    // The image owns its viewer, so the viewer is released here.
    UnloadCarViewer();
}

void CF_Image::RegisterKeywords() {
    if (s_classToken != 0) return;
    s_classToken = GetClassToken();
    RegisterKeyword(s_bitmapSkalieren, "BitmapSkalieren", 0, 0, 255);
    RegisterKeyword(s_execEngine, "ExecEngine", 0, 0, 255);
}

void CF_Image::UnloadCarViewer() {
    UnloadViewer(this);
}

void CF_Image::Reset() {
    m_bitmap.clear();
    // Scaling on is the default, the same as for a new image.
    m_bitmapScaling = 1;
    UnloadCarViewer();
    CF_AbstractBitmapped::Reset();
}

std::ostream& CF_Image::WriteProperties(std::ostream& os, int indent) {
    CF_AbstractBitmapped::WriteProperties(os, indent);
    if (!GetBitmap().empty()) CF_Identifier("Bitmap", GetBitmap()).Print(os, indent + 1);
    // BitmapSkalieren is printed unconditionally, so both on and off survive a write and a read.
    CF_bool("BitmapSkalieren", GetBitmapScaling()).Print(os, indent + 1);
    return os;
}

TokenPtr CF_Image::Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context) {
    if (*pos < *end) {
        const uint16_t type = TokenTable::TypeOf(**pos);
        // The bitmap statement is matched by the bitmap resource's class token rather than by a
        // keyword of its own.
        if (IsKeyword(type, CF_Bitmap::ClassToken())) {
            CF_Identifier value;
            const TokenPtr next = value.ExtractStatement(tokens, pos, end, context);
            SetBitmap(value.value);
            return next;
        }
        if (IsKeyword(type, s_bitmapSkalieren)) {
            CF_bool value;
            const TokenPtr next = value.ExtractStatement(tokens, pos, end, context);
            SetBitmapScaling(value.value);
            return next;
        }
        if (IsKeyword(type, s_execEngine)) {
            CF_String value;
            const TokenPtr next = value.ExtractStatement(tokens, pos, end, context);
            // The command runs during parsing, so its effect depends on the viewer's state at that
            // point in the text.
            ViewerCommand(this, value.value.c_str());
            return next;
        }
    }
    return CF_AbstractBitmapped::Extract(tokens, pos, end, context);
}

CF_NamedObject& CF_Image::AssignFrom(const CF_NamedObject& other) {
    CF_AbstractBitmapped::AssignFrom(other);
    if (auto* image = dynamic_cast<const CF_Image*>(&other); image && image != this) {
        m_bitmap = image->m_bitmap;
        m_bitmapScaling = image->m_bitmapScaling;
    }
    return *this;
}

bool CF_Image::RenameReferences(const std::string& oldName, const std::string& newName) {
    bool changed = false;
    // Only an exact, case-sensitive match on the whole name is renamed.
    if (GetBitmap() == oldName) {
        SetBitmap(newName);
        changed = true;
    }
    return CF_AbstractBitmapped::RenameReferences(oldName, newName) || changed;
}

} // namespace NVQ
