/*
 * Runs one text-entry session on a bound cell. Init copies the cell's text, appends the caret
 * character and stores it back. Each later step looks the cell up again by address, changes m_text
 * and m_cursor, and stores the text with the caret. Okay and Cancel write the final or backup text
 * by the cell's type, then go idle. The element and the caret index are kept in process-wide
 * atomics, which the text drawing reads through the static getters. While active, m_cursor is the
 * index of the caret character in m_text.
 */
#include "QUIMCommon/NVQ/CEditControl.h"

#include "QUIMCommon/NVQ/CF_Project.h"
#include "QUIMCommon/NVQ/CF_Text.h"

#include <atomic>
#include <cstdlib>
#include <limits>

namespace NVQ {

namespace {
std::atomic<CF_Text*> g_publishedElement{nullptr};
std::atomic<size_t> g_publishedCaret{0};

// The element and the caret are two separate relaxed stores.
void Publish(CF_Text* element, size_t caret) {
    g_publishedElement.store(element, std::memory_order_relaxed);
    g_publishedCaret.store(caret, std::memory_order_relaxed);
}
} // namespace

// Leading blanks are not skipped. So " 5" gives 0, "12ab" gives 12, "+" gives 0, and "99999999999"
// gives 2147483647.
int32_t LeadingInteger(const std::string& text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t value = 0;
    // For a minus sign the limit is 2147483648, worked out in 64 bits. This lets "-2147483648"
    // reach INT32_MIN exactly.
    const int64_t limit = negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min())
                                   : std::numeric_limits<int32_t>::max();
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Clamping at every digit keeps the value from growing past the limit, however many digits
        // follow.
        if (value > limit) value = limit;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

CEditControl::CEditControl() : m_address() {}

CF_Text* CEditControl::PublishedElement() {
    return g_publishedElement.load(std::memory_order_relaxed);
}

size_t CEditControl::PublishedCaret() {
    return g_publishedCaret.load(std::memory_order_relaxed);
}

// m_text and m_cursor are left as they are. Publishing null stops the drawing from showing the
// caret.
void CEditControl::GoIdle() {
    m_active = 0;
    m_element = nullptr;
    m_address = CellAddress();
    Publish(nullptr, 0);
}

// An empty cell at the address means the bound cell is gone. The edit then ends here as a side
// effect, so IsActive and every edit step can end the session.
CellValue* CEditControl::Resolve() {
    if (!m_active || !m_element || !m_project) return nullptr;
    CellValue& cell = m_project->GetDataSet().GetCell(m_address);
    if (cell.IsEmptyValue()) {
        GoIdle();
        return nullptr;
    }
    return &cell;
}

// Never returns null.
CellValue* CEditControl::GetBoundVariable() {
    CellValue* cell = Resolve();
    return cell ? cell : &CellValue::Empty();
}

bool CEditControl::IsActive() {
    return Resolve() != nullptr;
}

bool CEditControl::IsEditing() {
    return IsActive();
}

// The stored text includes the caret character.
void CEditControl::Store(CellValue& cell) {
    cell.SetText(m_text);
    Publish(m_element, m_cursor);
}

// Long cells take LeadingInteger, so "12.5" gives 12 and "" gives 0. Float cells take strtof,
// which gives 0 for unparsable text.
void CEditControl::StoreTyped(CellValue& cell, const std::string& text) const {
    if (m_type == CellValue::kLong)
        cell.SetLong(LeadingInteger(text));
    else if (m_type == CellValue::kFloat)
        cell.SetFloat(std::strtof(text.c_str(), nullptr));
    else
        cell.SetText(text);
}

bool CEditControl::Init(CF_NamedObject* element, int32_t maxLength, const std::string& filter) {
    // The filter is set before the checks below, so even a refused Init replaces the filter.
    m_filter = filter;
    if (IsActive() || !element) return false;
    // The published element is cleared even when a later check fails.
    Publish(nullptr, 0);
    auto* text = dynamic_cast<CF_Text*>(element);
    if (!text) return false;
    // The first element's project is kept for every later session.
    if (!m_project) m_project = text->GetProject();
    if (!m_project) return false;
    CellValue& cell = m_project->GetDataSet().GetCell(text->GetBinding());
    if (cell.IsEmptyValue()) return false;
    m_type = cell.GetType();
    m_maxLength = maxLength < 1 ? 16u : static_cast<uint32_t>(maxLength);
    m_element = text;
    m_address = text->GetBinding();
    m_backup = cell;
    const char* value = cell.GetText();
    m_text = value ? value : "";
    if (m_text.size() > m_maxLength) m_text.resize(m_maxLength);
    // For the cell text "abc" the edit text becomes "abc|" and the cursor is 3.
    m_text += m_caret;
    m_cursor = m_text.size() - 1;
    m_active = 1;
    // Storing at once makes the element show the caret.
    Store(cell);
    return true;
}

bool CEditControl::Okay() {
    CellValue* cell = Resolve();
    if (!cell) return false;
    std::string text = m_text;
    text.erase(m_cursor, 1);
    // Text made only of blanks and tabs trims to an empty string. For example, "  ab |" loses its
    // caret, then is trimmed to "ab".
    const size_t first = text.find_first_not_of(" \t");
    text = first == std::string::npos ? std::string()
                                      : text.substr(first, text.find_last_not_of(" \t") - first + 1);
    StoreTyped(*cell, text);
    GoIdle();
    return true;
}

bool CEditControl::Cancel() {
    CellValue* cell = Resolve();
    if (!cell) return false;
    // The backup's text is parsed again by the type taken at Init.
    const char* old = m_backup.GetText();
    StoreTyped(*cell, old ? old : "");
    GoIdle();
    return true;
}

bool CEditControl::InsertText(const std::string& text) {
    CellValue* cell = Resolve();
    if (!cell || text.empty()) return false;
    // The full unfiltered length is checked, so a paste that is too long is dropped whole and
    // still returns true. The same holds when the filter lets nothing through.
    if (LengthWithoutCaret() + text.size() > m_maxLength) return true;
    std::string inserted;
    for (char c : text)
        if (m_filter.empty() || m_filter.find(c) != std::string::npos) inserted += c;
    m_text.insert(m_cursor, inserted);
    m_cursor += inserted.size();
    Store(*cell);
    return true;
}

bool CEditControl::HandleKey(int32_t key, int32_t character) {
    // Key 190 is treated as key 46, so both run Delete.
    if (key == 190) key = 46;
    if (character == 9 || character == '[' || character == ']' || character == '|') return false;
    // A printable character is tested against the cell type. Long cells take digits, float cells
    // take digits and '.', text cells take any character, and other types take none. The key
    // counts as handled even when the character is refused or the length is full.
    if (character > 31) {
        CellValue* cell = Resolve();
        if (!cell) return false;
        const bool digit = character >= '0' && character <= '9';
        const bool allowed = (m_type == CellValue::kLong && digit) ||
                             (m_type == CellValue::kFloat && (digit || character == '.')) ||
                             m_type == CellValue::kText;
        if (allowed && LengthWithoutCaret() < m_maxLength && character < 256) {
            m_text.insert(m_cursor, 1, static_cast<char>(character));
            ++m_cursor;
            Store(*cell);
        }
        return true;
    }
    switch (key) {
    case 8:
        return Backspace();
    case 13:
        return Okay();
    case 27:
        return Cancel();
    case 37:
        return Previous();
    case 38:
        return Pos1();
    case 39:
        return Next();
    case 40:
        return End();
    case 46:
        return Delete();
    // Key -1 is left unhandled. Any unlisted key is swallowed with true.
    case -1:
        return false;
    default:
        return true;
    }
}

// The caret is removed first, so `to` indexes the text without it. Take "ab|c" with cursor 2: Next
// erases to "abc" and inserts at 3, giving "abc|".
void CEditControl::MoveCaret(size_t to) {
    m_text.erase(m_cursor, 1);
    m_cursor = to;
    m_text.insert(m_cursor, 1, m_caret);
}

template <class Change> bool CEditControl::Edit(Change change) {
    CellValue* cell = Resolve();
    if (!cell) return false;
    change();
    Store(*cell);
    return true;
}

// At cursor 0 nothing is removed, but the text is still stored and true is returned.
bool CEditControl::Backspace() {
    return Edit([this] {
        if (m_cursor == 0) return;
        m_text.erase(m_cursor - 1, 1);
        --m_cursor;
    });
}

bool CEditControl::Delete() {
    return Edit([this] {
        // Removes the character after the caret.
        if (m_cursor + 1 < m_text.size()) m_text.erase(m_cursor + 1, 1);
    });
}

bool CEditControl::Next() {
    return Edit([this] {
        if (m_cursor + 1 < m_text.size()) MoveCaret(m_cursor + 1);
    });
}

bool CEditControl::Previous() {
    return Edit([this] {
        if (m_cursor > 0) MoveCaret(m_cursor - 1);
    });
}

bool CEditControl::Pos1() {
    return Edit([this] { MoveCaret(0); });
}

bool CEditControl::End() {
    // The argument is computed before MoveCaret erases the caret, so it is the length without the
    // caret, which is the end position.
    return Edit([this] { MoveCaret(m_text.size() - 1); });
}

bool CEditControl::Clear() {
    return Edit([this] {
        m_text.assign(1, m_caret);
        m_cursor = 0;
    });
}

} // namespace NVQ
