#pragma once
// A car type in the player's data set: row 1 of table 23 with its model, engine, gearbox and tyre rows, and
// the values the physics derive from it at realism 50, computed by hand.
#include "race/state/RaceState.h"
#include "tests/race/DataSetCells.h"

#include <string>

namespace car_fixture {

inline void SetFloat(uint32_t table, uint32_t column, int32_t row, float value) {
    MakeCell(table, column, row).SetFloat(value);
}

// Columns of table 30 that fill ModelSet, in its order.
constexpr uint32_t kModelSetColumns[9] = {16, 15, 26, 19, 20, 17, 18, 75, 74};

// Writes the fixture type into row `row` of table 23 (model, engine, gearbox row 1; tyres rows 1 and 2).
inline void WriteCarType(int32_t row = 1, const std::string& model = "Demo") {
    SetCell(23, 2, row, 1);
    SetCellText(23, 3, row, "Testwagen");
    SetCell(23, 11, row, 1);
    SetCell(23, 12, row, 1);
    SetCell(23, 13, row, 1);
    SetCell(23, 14, row, 2);
    SetCellText(23, 15, row, "ZEL");
    SetCellText(23, 46, row, "ZELT");
    SetCell(23, 16, row, 300);
    SetCell(23, 17, row, 9000);
    SetFloat(23, 18, row, 1.5f);
    SetFloat(23, 19, row, 2.0f);
    SetFloat(23, 20, row, 1.2f);
    SetFloat(23, 21, row, 1.1f);
    SetCell(23, 22, row, 1500);
    SetFloat(23, 23, row, 0.8f);
    SetFloat(23, 24, row, 0.9f);
    SetFloat(23, 25, row, 0.5f);
    SetFloat(23, 26, row, 0.3f);
    SetCell(23, 27, row, 55);
    SetFloat(23, 28, row, 4.0f);
    SetCell(23, 29, row, 120);
    SetCell(23, 32, row, 1000);
    SetCell(23, 36, row, 2);
    SetFloat(23, 37, row, 3.5f);
    SetFloat(23, 38, row, 0.35f);
    SetCell(23, 39, row, 3);
    SetCell(23, 40, row, 4);
    SetCell(23, 41, row, 25);
    SetFloat(23, 43, row, 3.0f);
    SetFloat(23, 47, row, 3.7f);
    SetFloat(23, 48, row, 9.0f);

    SetCellText(30, 2, 1, model);
    SetFloat(30, 5, 1, 7.0f);
    SetFloat(30, 6, 1, 7.2f);
    SetFloat(30, 7, 1, 14.0f);
    SetFloat(30, 8, 1, -13.0f);
    for (int32_t i = 0; i < 3; ++i) {
        SetCell(30, uint32_t(9 + i), 1, i == 2 ? 0 : 3 + i);
        SetCell(30, uint32_t(28 + i), 1, 5 + i);
        SetFloat(30, uint32_t(43 + i), 1, i == 0 ? -3.0f : (i == 1 ? 8.0f : -3.5f));
        SetFloat(30, uint32_t(50 + i), 1, i == 0 ? 3.0f : (i == 1 ? 8.5f : -3.5f));
    }
    for (uint32_t column : kModelSetColumns)
        SetFloat(30, column, 1, float(column) * 0.5f);
    for (uint32_t i = 0; i < 4; ++i)
        SetFloat(30, 46 + i, 1, float(i) + 0.25f);
    SetCell(30, 53, 1, 2);
    SetCell(30, 63, 1, 1);
    for (uint32_t k = 0; k < 9; ++k) {
        SetFloat(30, 54 + k, 1, float(k) * 10.0f);
        SetFloat(30, 64 + k, 1, float(k) * -10.0f);
    }

    SetCell(40, 2, 1, 5);
    const float ratios[7] = {3.2f, 2.1f, 1.5f, 1.2f, 1.0f, 0.9f, 0.8f};
    for (uint32_t i = 0; i < 7; ++i)
        SetFloat(40, 3 + i, 1, ratios[i]);
    SetFloat(40, 10, 1, -3.0f);

    SetFloat(39, 2, 1, 7000.0f);
    for (uint32_t i = 0; i < 21; ++i)
        SetFloat(39, 3 + i, 1, 100.0f + 10.0f * float(i));
    SetFloat(39, 24, 1, 350.0f);
    SetFloat(39, 27, 1, 1.1f);
    SetCellText(39, 28, 1, "motor1");
    SetCell(39, 35, 1, 1);
    SetCell(39, 36, 1, 90);

    SetFloat(41, 2, 1, 3.2f);
    SetFloat(41, 3, 1, 2.2f);
    SetFloat(41, 4, 1, 2.0f);
    SetFloat(41, 2, 2, 3.4f);
    SetFloat(41, 3, 2, 2.6f);
    SetFloat(41, 4, 2, 2.1f);
}

// The race set-up and car globals back to their start values.
inline void ResetRaceGlobals() {
    RaceSetup = RaceSetupRecord{};
    RaceSetup.Realism = 50;
    TestCentre = 0;
    PlayerCar = 0;
    CameraCar = 0;
}

} // namespace car_fixture
