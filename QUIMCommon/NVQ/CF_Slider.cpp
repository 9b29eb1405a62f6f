/*
 * Implements the slider's keyword table, its text reading and writing, and its behaviour on the
 * project's data set. RegisterKeywords fills a file-local table of token ids once, Extract matches
 * incoming tokens against it, and WriteProperties writes back only fields that differ from the
 * defaults Reset sets. StepUp, StepDown and SetValueFromPoint write the value cell through the
 * project's data set. UpdateLayout reads that cell back to place or stretch the button. Direction
 * turns every comparison around when MinValue is above MaxValue, so reversed sliders share the
 * same code paths.
 */
#include "QUIMCommon/NVQ/CF_Slider.h"

#include "QUIMCommon/NVQ/CF_Identifier.h"
#include "QUIMCommon/NVQ/CF_Int.h"
#include "QUIMCommon/NVQ/CF_Project.h"
#include "QUIMCommon/NVQ/CF_UID.h"
#include "QUIMCommon/NVQ/CF_bool.h"
#include "QUIMCommon/NVQ/ElementKeywords.h"
#include "QUIMCommon/NVQ/ObjectLog.h"
#include "QUIMCommon/NVQ/TextNumbers.h"
#include "QUIMCommon/NVQ/TokenTable.h"

#include <algorithm>
#include <cmath>

namespace NVQ {

// Stays 0 until RegisterKeywords runs; that call uses it as its run-once guard.
uint16_t CF_Slider::s_classToken = 0;

namespace {

struct SliderKeywords {
    uint16_t uidMin, uidMax, minValue, maxValue, stepValue, buttonId, minArrowId, maxArrowId, vertical,
        balken, sliderActive;
};
// Token ids for the slider keywords, shared by every slider; all are 0 until RegisterKeywords
// fills them, so Extract matches none of them before that.
SliderKeywords k{};

// Messages handed to ReportError, which prefixes them with the slider's description and a source
// line.
const char kNoProject[] = "Habe kein Project!";
const char kNoButton[] = "Habe button nicht gefunden!";

// A float truncated toward zero into 64 bits, saturating far outside the 32-bit range; NaN gives 0.
int64_t Truncate(float value) {
    // Keeps the float-to-int64 cast in range: for example 2.9f gives 2, -2.9f gives -2, and
    // anything beyond ±4e18 gives ±4e18.
    if (std::isnan(value)) return 0;
    if (value > 4.0e18f) return INT64_C(4000000000000000000);
    if (value < -4.0e18f) return -INT64_C(4000000000000000000);
    return static_cast<int64_t>(value);
}

} // namespace

void CF_Slider::RegisterKeywords() {
    // Only the first call fills the table, so every later slider reuses the same ids.
    if (s_classToken != 0) return;
    s_classToken = GetClassToken();
    // Each pair binds one field of the keyword table to the keyword text it is registered under.
    for (auto [id, text] : {std::pair{&k.uidMin, "UIDMin"},
                            {&k.uidMax, "UIDMax"},
                            {&k.minValue, "MinValue"},
                            {&k.maxValue, "MaxValue"},
                            {&k.stepValue, "StepValue"},
                            {&k.buttonId, "ButtonID"},
                            {&k.minArrowId, "MinArrowID"},
                            {&k.maxArrowId, "MaxArrowID"},
                            {&k.vertical, "Vertical"},
                            {&k.balken, "Balken"},
                            {&k.sliderActive, "SliderActive"}})
        RegisterKeyword(*id, text, 0, 0, 255);
}

void CF_Slider::Reset() {
    // These values equal the defaults WriteProperties skips, so a freshly reset slider writes no
    // slider properties of its own.
    m_valueCell = m_minCell = m_maxCell = CellAddress();
    m_minValue = 1;
    m_maxValue = 100;
    m_stepValue = 10;
    m_buttonId.clear();
    m_minArrowId.clear();
    m_maxArrowId.clear();
    m_vertical = 0;
    m_balken = 0;
    m_sliderActive = 1;
    CF_Box::Reset();
}

std::ostream& CF_Slider::WriteProperties(std::ostream& os, int indent) {
    CF_Box::WriteProperties(os, indent);
    const int level = indent + 1;
    const CellAddress none;
    // The value cell is written under the generic "UID" keyword; Extract maps that keyword,
    // CF_UID's class token, back to the value cell.
    if (m_valueCell != none) CF_UID("UID", m_valueCell).Print(os, level);
    if (m_minCell != none) CF_UID("UIDMin", m_minCell).Print(os, level);
    if (m_maxCell != none) CF_UID("UIDMax", m_maxCell).Print(os, level);
    if (m_minValue != 1) CF_Int("MinValue", m_minValue).Print(os, level);
    if (m_maxValue != 100) CF_Int("MaxValue", m_maxValue).Print(os, level);
    if (m_stepValue != 10) CF_Int("StepValue", m_stepValue).Print(os, level);
    if (!m_buttonId.empty()) CF_Identifier("ButtonID", m_buttonId).Print(os, level);
    if (!m_minArrowId.empty()) CF_Identifier("MinArrowID", m_minArrowId).Print(os, level);
    if (!m_maxArrowId.empty()) CF_Identifier("MaxArrowID", m_maxArrowId).Print(os, level);
    if (m_vertical) CF_bool("Vertical", true).Print(os, level);
    if (m_balken) CF_bool("Balken", true).Print(os, level);
    // The flags are written only when they differ from their defaults: Vertical and Balken when
    // set, SliderActive only when cleared.
    if (!m_sliderActive) CF_bool("SliderActive", false).Print(os, level);
    return os;
}

TokenPtr CF_Slider::Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context) {
    // At the end of the tokens there is nothing to match, so the box handles it.
    if (*pos >= *end) return CF_Box::Extract(tokens, pos, end, context);
    const uint16_t type = TokenTable::TypeOf(**pos);
    // Keywords are matched in groups by field type; each group stores into one field through the
    // property class that parses that type.
    CellAddress* cell = IsKeyword(type, CF_UID::ClassToken()) ? &m_valueCell
                        : IsKeyword(type, k.uidMin)           ? &m_minCell
                        : IsKeyword(type, k.uidMax)           ? &m_maxCell
                                                              : nullptr;
    if (cell) return CF_Property::ExtractInto<CF_UID>(*cell, tokens, pos, end, context);
    int32_t* number = IsKeyword(type, k.minValue)    ? &m_minValue
                      : IsKeyword(type, k.maxValue)  ? &m_maxValue
                      : IsKeyword(type, k.stepValue) ? &m_stepValue
                                                     : nullptr;
    if (number) return CF_Property::ExtractInto<CF_Int>(*number, tokens, pos, end, context);
    std::string* name = IsKeyword(type, k.buttonId)     ? &m_buttonId
                        : IsKeyword(type, k.minArrowId) ? &m_minArrowId
                        : IsKeyword(type, k.maxArrowId) ? &m_maxArrowId
                                                        : nullptr;
    if (name) return CF_Property::ExtractInto<CF_Identifier>(*name, tokens, pos, end, context);
    uint8_t* flag = IsKeyword(type, k.vertical)       ? &m_vertical
                    : IsKeyword(type, k.balken)       ? &m_balken
                    : IsKeyword(type, k.sliderActive) ? &m_sliderActive
                                                      : nullptr;
    if (flag) return CF_Property::ExtractInto<CF_bool>(*flag, tokens, pos, end, context);
    // Anything unmatched goes to the box, which passes it further up its own chain.
    return CF_Box::Extract(tokens, pos, end, context);
}

CF_NamedObject& CF_Slider::AssignFrom(const CF_NamedObject& other) {
    // The box takes its part even when the other object is not a slider; only the slider fields
    // need a slider.
    CF_Box::AssignFrom(other);
    auto* slider = dynamic_cast<const CF_Slider*>(&other);
    if (!slider || slider == this) return *this;
    m_valueCell = slider->m_valueCell;
    m_minCell = slider->m_minCell;
    m_maxCell = slider->m_maxCell;
    m_minValue = slider->m_minValue;
    m_maxValue = slider->m_maxValue;
    m_stepValue = slider->m_stepValue;
    m_buttonId = slider->m_buttonId;
    m_minArrowId = slider->m_minArrowId;
    m_maxArrowId = slider->m_maxArrowId;
    m_vertical = slider->m_vertical;
    m_balken = slider->m_balken;
    m_sliderActive = slider->m_sliderActive;
    return *this;
}

bool CF_Slider::RenameReferences(const std::string& oldName, const std::string& newName) {
    bool changed = false;
    // The three names are checked independently, so one element used as both button and arrow is
    // renamed in every place.
    for (std::string* name : {&m_buttonId, &m_minArrowId, &m_maxArrowId}) {
        if (*name == oldName) {
            *name = newName;
            changed = true;
        }
    }
    // The box's renaming is the left operand, so it always runs, whatever the slider fields did.
    return CF_Box::RenameReferences(oldName, newName) || changed;
}

void CF_Slider::ReportError(int line, const char* message) const {
    g_ObjectLog << Describe() << " QUIMCommon\\NVQ\\NVQ_Slider(" << line << "): " << message << "\n";
}

CF_NDDataSet* CF_Slider::FindDataSet(bool report) {
    CF_Project* project = GetProject();
    if (!project) {
        // SetValueFromPoint passes false, so a missing project is silent there; Step and
        // UpdateLayout log it.
        if (report) ReportError(__LINE__, kNoProject);
        return nullptr;
    }
    return &project->GetDataSet();
}

CF_Element* CF_Slider::FindButton() {
    CF_Project* project = GetProject();
    // No project, no object of that name, or an object that is not an element all give null, and
    // each logs the missing-button message.
    auto* button = project ? dynamic_cast<CF_Element*>(project->FindObject(m_buttonId)) : nullptr;
    if (!button) ReportError(__LINE__, kNoButton);
    return button;
}

// Multiplying by Direction flips both comparisons for reversed sliders. Example: MinValue 100,
// MaxValue 0, so dir is -1; v = 120 gives -120 < -100 and returns 100, while v = -5 gives 5 > 0
// and returns 0.
int32_t CF_Slider::Clamp(int64_t v) const {
    const int64_t dir = Direction();
    // The products are 64-bit, so negating an int32 extreme cannot overflow.
    if (v * dir > static_cast<int64_t>(m_maxValue) * dir) return m_maxValue;
    if (v * dir < static_cast<int64_t>(m_minValue) * dir) return m_minValue;
    return static_cast<int32_t>(v);
}

void CF_Slider::Step(bool up) {
    CF_NDDataSet* dataSet = FindDataSet(true);
    if (!dataSet) return;
    CellValue& cell = dataSet->GetCell(m_valueCell);
    const int64_t dir = Direction();
    // The step takes Direction's sign, so "up" always moves towards MaxValue. Example: MinValue 1,
    // MaxValue 100, step 10, value 95: up gives 105, which becomes 100.
    const int64_t step = static_cast<int64_t>(m_stepValue) * dir;
    int64_t v = static_cast<int64_t>(cell.GetLong()) + (up ? step : -step);
    // Only the end being approached is checked, so a value already beyond the other end just moves
    // by one step. Example: value 0 with MinValue 1 stepped up becomes 10.
    if (up && v * dir > static_cast<int64_t>(m_maxValue) * dir) v = m_maxValue;
    if (!up && v * dir < static_cast<int64_t>(m_minValue) * dir) v = m_minValue;
    // A negative step can move past the other end: keep the result a 32-bit number.
    cell.SetLong(static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)));
}

void CF_Slider::StepDown() {
    Step(false);
}

void CF_Slider::StepUp() {
    Step(true);
}

void CF_Slider::SetValueFromPoint(const tCTriple<float>& point) {
    CF_NDDataSet* dataSet = FindDataSet(false);
    // A missing data set or an empty button name ends this quietly, without a log line.
    if (!dataSet || m_buttonId.empty()) return;
    CF_Element* button = FindButton();
    if (!button) return;
    const tCTriple<float> size = GetBounds().extent;
    const tCTriple<float> buttonSize = button->GetBounds().extent;
    const float s = m_vertical ? size.y : size.x;
    const float b = m_vertical ? buttonSize.y : buttonSize.x;
    // The point's offset from the slider's own position along the chosen axis.
    const float p = m_vertical ? point.y - GetPosition().y : point.x - GetPosition().x;
    // Both cases would make the division below by zero.
    if (s == 0.0f || s == b) return;
    // Computed in 64 bits so MaxValue minus MinValue cannot overflow; it is negative for reversed
    // sliders, so f still runs from MinValue towards MaxValue.
    const float range = static_cast<float>(static_cast<int64_t>(m_maxValue) - m_minValue);
    // Maps the button centre from half a button in to half a button before the far end. Example: s
    // 110, b 10, range 99, p 60: 55 * 99 / 100 = 54.45, truncated to 54, giving the value 55.
    const float f = ((p - b * 0.5f) * range) / (s - b);
    dataSet->GetCell(m_valueCell).SetLong(Clamp(static_cast<int64_t>(m_minValue) + Truncate(f)));
}

void CF_Slider::UpdateLayout(bool writeBack) {
    // An inactive slider leaves the cells and the button untouched.
    if (!m_sliderActive) return;
    CF_NDDataSet* dataSet = FindDataSet(true);
    if (!dataSet || m_buttonId.empty()) return;
    CF_Element* button = FindButton();
    if (!button) return;
    const tCTriple<float> size = GetBounds().extent;
    if (size.y == 0.0f) return;
    const CellAddress none;
    // Cell-driven bounds overwrite the stored fields, so a later WriteProperties writes these
    // values instead of the parsed ones.
    if (m_minCell != none) m_minValue = dataSet->GetCell(m_minCell).GetLong();
    if (m_maxCell != none) m_maxValue = dataSet->GetCell(m_maxCell).GetLong();
    // Equal ends would make the denominator of t zero.
    if (m_minValue == m_maxValue) return;

    CellValue& cell = dataSet->GetCell(m_valueCell);
    // The button is placed from the clamped value even when writeBack is false and the cell keeps
    // its original value.
    const int32_t v = Clamp(cell.GetLong());
    if (writeBack) cell.SetLong(v);
    const int64_t dir = Direction();
    // Position from 0 at MinValue to 1 at MaxValue; dir multiplies both parts and cancels out.
    // Example: MinValue 1, MaxValue 100, value 50 gives 49 / 99, about 0.49.
    const float t = static_cast<float>((static_cast<int64_t>(v) - m_minValue) * dir) /
                    static_cast<float>((static_cast<int64_t>(m_maxValue) - m_minValue) * dir);

    const tCTriple<float> buttonSize = button->GetBounds().extent;
    if (!m_balken) {
        // The button moves along one axis by the free track length times t; its other coordinate
        // is kept and z is set to 0.
        tCTriple<float> place = button->GetPosition();
        if (m_vertical)
            place.y = GetPosition().y + (size.y - buttonSize.y) * t;
        else
            place.x = GetPosition().x + (size.x - buttonSize.x) * t;
        place.z = 0.0f;
        button->SetPosition(place);
        return;
    }
    // In bar mode only rectangular buttons are stretched, to the full track length times t; any
    // other button is left as it is.
    if (auto* bar = dynamic_cast<CF_AbstractRectangular*>(button)) {
        tCTriple<float> stretched = bar->GetSize();
        if (m_vertical)
            stretched.y = size.y * t;
        else
            stretched.x = size.x * t;
        stretched.z = 0.0f;
        bar->SetSize(stretched);
    }
}

} // namespace NVQ
