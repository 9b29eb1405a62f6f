#pragma once
// The one text-entry control of the front end. Scripts bind it to a text element; while it edits, the typed
// text with a caret character at the cursor is stored in the data-set cell that the element shows, so the
// element's ordinary drawing shows the typing.
//
// The control keeps the bound cell's address, not the cell: table commands and the engine may free or move
// cells between frames. Every operation resolves the address again; when it resolves to the shared empty
// cell the edit ends (idle, nothing written).
#include "QUIMCommon/NVQ/CellAddress.h"
#include "QUIMCommon/NVQ/CellValue.h"

#include <cstdint>
#include <string>

namespace NVQ {

class CF_NamedObject;
class CF_Project;
class CF_Text;

class CEditControl {
public:
    static constexpr char kCaret = '|';

    CEditControl();
    CEditControl(const CEditControl&) = default;
    CEditControl& operator=(const CEditControl&) = default;
    virtual ~CEditControl() = default;

    // Commits: caret removed, blanks and tabs trimmed at both ends, the text stored by the cell's type.
    virtual bool Okay();
    // Stores the backup taken at Init, by the cell's type.
    virtual bool Cancel();
    // Starts editing a text element with a length limit (below 1: 16) and a filter of allowed characters
    // (empty: all). False when already editing, for a non-text element, without a project or bound cell.
    virtual bool Init(CF_NamedObject* element, int32_t maxLength, const std::string& filter = std::string());
    virtual bool IsEditing();
    virtual bool IsActive();
    // Key and character entry in one: see the .cpp.
    virtual bool HandleKey(int32_t key, int32_t character);
    virtual bool Backspace();
    virtual bool Delete();
    virtual bool Next();
    virtual bool Previous();
    virtual bool Pos1();
    virtual bool Clear();
    virtual bool InsertText(const std::string& text);
    virtual bool End();

    // The bound cell (resolved now), the shared empty cell when idle.
    CellValue* GetBoundVariable();
    const CellAddress& GetBoundAddress() const { return m_address; }
    const std::string& GetText() const { return m_text; }
    size_t GetCursor() const { return m_cursor; }
    uint32_t GetMaxLength() const { return m_maxLength; }

    // What the text drawing reads: the element being edited (null when none) and the caret's index.
    static CF_Text* PublishedElement();
    static size_t PublishedCaret();

private:
    // The bound cell, or null (after ending the edit) when the control is not active or the cell is gone.
    CellValue* Resolve();
    void GoIdle();
    // Writes the text into the cell and publishes the caret index.
    void Store(CellValue& cell);
    // Stores a text into a cell by the variable type (integer, float or text).
    void StoreTyped(CellValue& cell, const std::string& text) const;
    void MoveCaret(size_t to);
    // Runs a change on the text of an active edit and stores the text; false when not active.
    template <class Change> bool Edit(Change change);
    size_t LengthWithoutCaret() const { return m_text.size() - 1; }

    CF_Text* m_element = nullptr;
    uint8_t m_active = 0;
    uint32_t m_maxLength = 8;
    char m_caret = kCaret;
    CellAddress m_address;
    CellValue m_backup;
    std::string m_text;
    size_t m_cursor = 0;
    uint8_t m_type = 0;
    CF_Project* m_project = nullptr;
    std::string m_filter;
};

// Reads leading decimal digits (an optional sign first) into 32 bits, saturating; 0 when there are none.
int32_t LeadingInteger(const std::string& text);

} // namespace NVQ
