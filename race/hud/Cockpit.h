#pragma once
// The cockpit view of a car: the cockpit model, the steering wheel with the driver's arms turning with the
// steering, and the two instruments (dial 0 the speed, dial 1 the engine speed), each an analogue needle
// (kinds 1..8), a three-digit display (kind 9, always the speed) or an arc band (kind 10 and above). All
// placement comes from the record's CockpitValues.
#include "race/state/CarRecord.h"

#include <cstdint>

// The model whose front wheels can be seen from its cockpit (compared ignoring case).
inline constexpr const char* kCockpitWheelsModel = "Buggy";

// Draws nothing while the car has no CockpitObject.
void DrawCockpit(const CarRecord& record);
// Dial 0 or 1 (other values do nothing); dispatches by the dial's kind.
void DrawInstrument(const CarRecord& record, int32_t dial);
void DrawNeedleGauge(const CarRecord& record, int32_t dial);
void DrawDigitalGauge(const CarRecord& record, int32_t dial);
void DrawArcGauge(const CarRecord& record, int32_t dial);

// The digital display's value: |Speed| in km/h, or in mph with the speed-unit option, saturated, NaN as 0,
// modulo 1000.
int32_t CockpitDigitalValue(float speed, bool mph);
