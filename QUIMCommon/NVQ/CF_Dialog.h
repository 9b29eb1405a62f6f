#pragma once
// A dialog: the box that holds one menu screen. The project opens and closes dialogs by name; opening one
// sets its modal flag (OpenModal: set, OpenDialog: clear), which the focus search stops at. Port names the
// controller port the dialog belongs to (0: every port).
#include "QUIMCommon/NVQ/CF_Box.h"

#include <string>

namespace NVQ {

class CF_Dialog : public CF_Box {
    NVQ_OBJECT_CLASS(CF_Dialog)

public:
    // Colour 0, 0, 0, filled, size 640, 480, 0.
    CF_Dialog();
    CF_Dialog(const CF_Dialog&) = default;
    CF_Dialog& operator=(const CF_Dialog&) = default;

    // The box's reset, then the dialog's fields and its colour, filled flag and size.
    void Reset() override;
    // The box's properties, then "Port" when not 0 and "UseFocus" when set.
    std::ostream& WriteProperties(std::ostream& os, int indent) override;
    TokenPtr Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context) override;
    // The class token and "Port", "Focus", "UseFocus", "FocusActive", "Modal", once.
    void RegisterKeywords() override;
    bool IsDialog() const override { return true; }
    bool IsElement() const override { return false; }
    // The box's members, and from another dialog every dialog field.
    CF_NamedObject& AssignFrom(const CF_NamedObject& other) override;

    virtual void SetModal(uint8_t modal) { m_modal = modal; }
    virtual uint8_t IsModal() const { return m_modal; }

    std::string GetFocus() const { return m_focus; }
    void SetFocus(const std::string& name) { m_focus = name; }
    int32_t GetPort() const { return m_port; }
    void SetPort(int32_t port) { m_port = port; }
    bool GetUseFocus() const { return m_useFocus != 0; }
    void SetUseFocus(bool on) { m_useFocus = on; }
    bool GetFocusActive() const { return m_focusActive != 0; }
    void SetFocusActive(bool on) { m_focusActive = on; }

    static uint16_t ClassToken() { return s_classToken; }

protected:
    // A new dialog is filled: an unfilled one writes "Filled( false )".
    bool AlwaysWritesFilled() const override { return true; }

private:
    void SetDialogDefaults();

    uint8_t m_modal = 0;
    int32_t m_port = 0;
    uint8_t m_useFocus = 0;
    std::string m_focus;
    uint8_t m_focusActive = 0;

    static uint16_t s_classToken;
    static uint16_t s_port;
    static uint16_t s_focus;
    static uint16_t s_useFocus;
    static uint16_t s_focusActive;
    static uint16_t s_modal;
};

} // namespace NVQ
