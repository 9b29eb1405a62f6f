// The scoring's message texts: rows of the data set's standard table shown on a car's display.
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "race/FrontEnd.h"
#include "race/rules/Scoring.h"

#include <cctype>
#include <cstdio>
#include <cstring>

bool ReadStandardText(int32_t row, char* out, size_t size) {
    if (!out || size == 0) return false;
    out[0] = 0;
    NVQ::CF_NDDataSet& ds = FrontEndDataSet();
    CellAddress address;
    {
        DataSetLock::Guard hold(ds.GetLock());
        address = ds.GetStandardAddress();
    }
    address.row = uint32_t(row);
    bool found = false;
    const CellValue value = ds.CopyCell(address, &found);
    // A missing row would read as the empty cell's placeholder text: no message then.
    if (!found || value.IsEmptyValue()) return false;
    const char* text = value.GetText();
    std::snprintf(out, size, "%s", text ? text : "");
    return true;
}

void ShowHudMessage(CarRecord& car, const char* text) {
    // Longer messages are cut to the display line.
    std::snprintf(car.HudMessage, sizeof car.HudMessage, "%.*s", int(sizeof car.HudMessage - 1),
                  text ? text : "");
    for (char* c = car.HudMessage; *c; ++c)
        *c = char(std::toupper(static_cast<unsigned char>(*c)));
    car.HudMessageTimer = 4.5f;
}
