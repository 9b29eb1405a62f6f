/*
 * Turns a filled box into a dialog, 640 by 480 and black by default. It reads the port, focus,
 * use-focus, focus-active and modal statements, but writes only Port and UseFocus. So Focus,
 * FocusActive and Modal are not kept when the dialog is written out and read back. Every dialog
 * field is copied from another dialog.
 */
#include "QUIMCommon/NVQ/CF_Dialog.h"

#include "QUIMCommon/NVQ/CF_Identifier.h"
#include "QUIMCommon/NVQ/CF_Int.h"
#include "QUIMCommon/NVQ/CF_bool.h"
#include "QUIMCommon/NVQ/ElementKeywords.h"
#include "QUIMCommon/NVQ/TokenTable.h"

namespace NVQ {

uint16_t CF_Dialog::s_classToken = 0;
uint16_t CF_Dialog::s_port = 0;
uint16_t CF_Dialog::s_focus = 0;
uint16_t CF_Dialog::s_useFocus = 0;
uint16_t CF_Dialog::s_focusActive = 0;
uint16_t CF_Dialog::s_modal = 0;

// These defaults replace the box's unfilled, 20-by-20 ones.
CF_Dialog::CF_Dialog() {
    SetDialogDefaults();
}

void CF_Dialog::SetDialogDefaults() {
    SetColour({0.0f, 0.0f, 0.0f});
    SetFilled(true);
    SetSize({640.0f, 480.0f, 0.0f});
}

void CF_Dialog::RegisterKeywords() {
    if (s_classToken != 0) return;
    s_classToken = GetClassToken();
    RegisterKeyword(s_port, "Port", 0, 0, 255);
    RegisterKeyword(s_focus, "Focus", 0, 0, 255);
    RegisterKeyword(s_useFocus, "UseFocus", 0, 0, 255);
    RegisterKeyword(s_focusActive, "FocusActive", 0, 0, 255);
    RegisterKeyword(s_modal, "Modal", 0, 0, 255);
}

void CF_Dialog::Reset() {
    // The box's reset runs first; the defaults then override its colour, filled flag and size.
    CF_Box::Reset();
    m_modal = 0;
    m_port = 0;
    m_useFocus = 0;
    m_focus.clear();
    m_focusActive = 0;
    SetDialogDefaults();
}

std::ostream& CF_Dialog::WriteProperties(std::ostream& os, int indent) {
    CF_Box::WriteProperties(os, indent);
    if (m_port != 0) CF_Int("Port", m_port).Print(os, indent + 1);
    if (m_useFocus) CF_bool("UseFocus", true).Print(os, indent + 1);
    return os;
}

TokenPtr CF_Dialog::Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context) {
    if (*pos < *end) {
        const uint16_t type = TokenTable::TypeOf(**pos);
        if (IsKeyword(type, s_port))
            return CF_Property::ExtractInto<CF_Int>(m_port, tokens, pos, end, context);
        if (IsKeyword(type, s_focus))
            return CF_Property::ExtractInto<CF_Identifier>(m_focus, tokens, pos, end, context);
        if (IsKeyword(type, s_useFocus))
            return CF_Property::ExtractInto<CF_bool>(m_useFocus, tokens, pos, end, context);
        if (IsKeyword(type, s_focusActive))
            return CF_Property::ExtractInto<CF_bool>(m_focusActive, tokens, pos, end, context);
        if (IsKeyword(type, s_modal)) {
            uint8_t modal = 0;
            const TokenPtr next = CF_Property::ExtractInto<CF_bool>(modal, tokens, pos, end, context);
            // Modal alone goes through the virtual SetModal, so an override sees the parsed value.
            SetModal(modal);
            return next;
        }
    }
    return CF_Box::Extract(tokens, pos, end, context);
}

CF_NamedObject& CF_Dialog::AssignFrom(const CF_NamedObject& other) {
    CF_Box::AssignFrom(other);
    auto* dialog = dynamic_cast<const CF_Dialog*>(&other);
    // A non-dialog source or self-assignment copies only the box's members.
    if (!dialog || dialog == this) return *this;
    m_modal = dialog->m_modal;
    m_port = dialog->m_port;
    m_useFocus = dialog->m_useFocus;
    m_focus = dialog->m_focus;
    m_focusActive = dialog->m_focusActive;
    return *this;
}

} // namespace NVQ
