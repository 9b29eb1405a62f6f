#pragma once
// A dialog: the element that holds one menu screen. The project opens and closes dialogs by name; opening
// one sets its modal flag (OpenModal: set, OpenDialog: clear), which the focus search stops at.
#include "QUIMCommon/NVQ/CF_ScriptOwner.h"

namespace NVQ {

class CF_Dialog : public CF_ScriptOwner {
    NVQ_OBJECT_CLASS(CF_Dialog)

public:
    CF_Dialog() = default;
    CF_Dialog(const CF_Dialog&) = default;
    CF_Dialog& operator=(const CF_Dialog&) = default;

    // Clears the modal flag, then the script owner.
    void Reset() override;
    // The class token "Dialog", once.
    void RegisterKeywords() override;
    bool IsDialog() const override { return true; }
    // From another dialog: the script-owner content and the modal flag (name and parent stay).
    CF_NamedObject& AssignFrom(const CF_NamedObject& other) override;

    virtual void SetModal(uint8_t modal) { m_modal = modal; }
    virtual uint8_t IsModal() const { return m_modal; }

    static uint16_t ClassToken() { return s_classToken; }

private:
    uint8_t m_modal = 0;

    static uint16_t s_classToken;
};

} // namespace NVQ
