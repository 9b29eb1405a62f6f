#pragma once
// A box that shows and edits one integer data-set cell. Two other elements serve as its arrows (a step
// towards MinValue, a step towards MaxValue) and one as its button, moved along the track or, in bar mode
// ("Balken"), stretched. A slider whose MinValue is above its MaxValue runs backwards. The value lives only
// in the cell.
#include "QUIMCommon/NVQ/CF_Box.h"
#include "QUIMCommon/NVQ/CellAddress.h"

#include <string>

namespace NVQ {

class CF_NDDataSet;

class CF_Slider : public CF_Box {
    NVQ_OBJECT_CLASS(CF_Slider)

public:
    CF_Slider() = default;
    CF_Slider(const CF_Slider&) = default;
    CF_Slider& operator=(const CF_Slider&) = default;

    // The slider's defaults, then the box's reset.
    void Reset() override;
    // The box's properties, then every slider field that differs from its default.
    std::ostream& WriteProperties(std::ostream& os, int indent) override;
    TokenPtr Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context) override;
    void RegisterKeywords() override;
    // The box's members, and every slider field of another slider.
    CF_NamedObject& AssignFrom(const CF_NamedObject& other) override;
    // The button and arrow names follow a renamed element; then the script owner's renaming.
    bool RenameReferences(const std::string& oldName, const std::string& newName) override;

    // One step towards MinValue / MaxValue, stopping there.
    virtual void StepDown();
    virtual void StepUp();
    // The value under a point (front-end coordinates) along the track, clamped into the range.
    virtual void SetValueFromPoint(const tCTriple<float>& point);
    // Takes MinValue and MaxValue from their cells (when named), clamps the value (written back when
    // writeBack is set) and places the button, or stretches it in bar mode.
    virtual void UpdateLayout(bool writeBack);

    CellAddress GetValueCell() const { return m_valueCell; }
    CellAddress GetMinCell() const { return m_minCell; }
    CellAddress GetMaxCell() const { return m_maxCell; }
    int32_t GetMinValue() const { return m_minValue; }
    int32_t GetMaxValue() const { return m_maxValue; }
    int32_t GetStepValue() const { return m_stepValue; }
    std::string GetButtonId() const { return m_buttonId; }
    std::string GetMinArrowId() const { return m_minArrowId; }
    std::string GetMaxArrowId() const { return m_maxArrowId; }
    bool IsVertical() const { return m_vertical != 0; }
    bool IsBar() const { return m_balken != 0; }
    bool IsSliderActive() const { return m_sliderActive != 0; }

    static uint16_t ClassToken() { return s_classToken; }

private:
    // +1 when MinValue < MaxValue, else -1.
    int64_t Direction() const { return m_minValue < m_maxValue ? 1 : -1; }
    // v pulled into the range from MinValue to MaxValue (in the slider's direction).
    int32_t Clamp(int64_t v) const;
    // The project's data set, or null after the error line (when report is set).
    CF_NDDataSet* FindDataSet(bool report);
    // The project object named ButtonID as an element, or null after the error line.
    CF_Element* FindButton();
    void ReportError(int line, const char* message) const;
    void Step(bool up);

    CellAddress m_valueCell;
    CellAddress m_minCell;
    CellAddress m_maxCell;
    int32_t m_minValue = 1;
    int32_t m_maxValue = 100;
    int32_t m_stepValue = 10;
    std::string m_buttonId;
    std::string m_minArrowId;
    std::string m_maxArrowId;
    uint8_t m_vertical = 0;
    uint8_t m_balken = 0;
    uint8_t m_sliderActive = 1;

    static uint16_t s_classToken;
};

} // namespace NVQ
