/*
 * Fills a car record's CarType from one row each of the car-type, model, gearbox, engine and two
 * tyre tables in the front end's data set, then puts the record in its starting state. InitCar
 * runs the steps in order: reset the record, ReadCarType, LoadCarFiles, StartCarState,
 * ComputeCarPhysics, so the physics derive from the type just read and the objects just loaded.
 * RowReader reads every cell through the data set's copying accessors. Values later code indexes
 * by, such as driver, plate style, gear count and sound kind, are clamped as they are read.
 */
#include "race/car/CarType.h"
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "engine/SharedCells.h"
#include "race/FrontEnd.h"
#include "race/car/CarFiles.h"
#include "race/state/CarRecord.h"
#include "race/state/RaceState.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

using cells::kCarTypeTable;
using cells::kEngineTable;
using cells::kGearboxTable;
using cells::kModelTable;
using cells::kTyreTable;
// GearRatios holds reverse, neutral and these seven forward gears, nine slots in all.
constexpr int32_t kMaxGears = 7;
// PlateStyle is clamped to 0..11 with this count.
constexpr int32_t kPlateStyles = 12;

// Cells of one row, read through the data set's value-copying accessors (the viewer's loading thread reads
// the car type beside the main thread).
class RowReader {
public:
    // Construction reads nothing; each Cell, Long, Float or Text call copies one cell from the
    // data set.
    RowReader(uint32_t table, int32_t row) : m_ds(FrontEndDataSet()), m_table(table), m_row(row) {}
    CellValue Cell(uint32_t column) const {
        return m_ds.CopyCell(CellAddress(m_table, column, uint32_t(m_row)));
    }
    int32_t Long(uint32_t column) const { return Cell(column).GetLong(); }
    float Float(uint32_t column) const { return Cell(column).GetFloat(); }
    std::string Text(uint32_t column) const {
        return m_ds.CopyCellText(CellAddress(m_table, column, uint32_t(m_row)));
    }

private:
    NVQ::CF_NDDataSet& m_ds;
    uint32_t m_table;
    int32_t m_row;
};

// Copies a text into a fixed field, cut to fit.
template <size_t N> void CopyText(char (&field)[N], const std::string& text) {
    // One byte is kept for the terminator, e.g. a 40-character text in a char[32] keeps its first
    // 31 characters.
    const size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

// A lettering text: "ZEL" is the lettering font's logo glyph "[".
template <size_t N> void CopyLettering(char (&field)[N], const std::string& text) {
    // Only the exact text "ZEL" is replaced; anything else is copied as it stands.
    CopyText(field, text == "ZEL" ? std::string("[") : text);
}

// A float truncated toward zero and clamped; NaN gives the lower bound.
int16_t TruncatedClamped(float value, int32_t low, int32_t high) {
    // Written as a negated comparison so NaN also falls here; e.g. with bounds 1 and 8, 0.5 gives
    // 1, 5.9 gives 5 and 9.0 gives 8.
    if (!(value >= float(low))) return int16_t(low);
    if (value >= float(high)) return int16_t(high);
    return int16_t(std::trunc(value));
}

bool IsEmptyText(const std::string& text) {
    // The marker text ">>LEER<<" counts as empty, as does an empty cell.
    return text.empty() || text == ">>LEER<<";
}

} // namespace

void ReadCarType(CarRecord& record, const RaceCarEntry& entry) {
    record.ColorIndex = entry.ColorIndex;
    record.VariantFlag = entry.VariantFlag;
    record.DriverIndex = std::clamp(entry.DriverIndex, 0, kDriverFigures - 1);
    // The entry's style is 1-based; widening before subtracting 1 cannot overflow, and e.g. 0
    // gives -1, clamped to 0, while 13 gives 12, clamped to 11.
    record.PlateStyle = int32_t(std::clamp<int64_t>(int64_t(entry.PlateStyle) - 1, 0, kPlateStyles - 1));
    // The entry's plate text may lack a terminator, so it is copied into a zeroed buffer one byte
    // longer.
    char plate[sizeof entry.PlateText + 1] = {};
    std::memcpy(plate, entry.PlateText, sizeof entry.PlateText);
    CopyText(record.PlateText, std::string(plate));

    // Type points at the record's own TypeData.
    record.Type = &record.TypeData;
    CarType& t = record.TypeData;
    // Cleared first so fields not read below are zero rather than left over.
    t = CarType{};
    // Rows below 1, including the default entry InitCar passes for a null entry, read row 1.
    t.TypeId = std::max(entry.CarTypeRow, 1);

    const RowReader car(kCarTypeTable, t.TypeId);
    CopyText(t.TypeName, car.Text(3));
    CopyLettering(t.Lettering1, car.Text(15));
    CopyLettering(t.Lettering2, car.Text(46));
    t.ModelRow = int16_t(car.Long(cells::kCarTypeModelColumn));
    t.GearboxRow = int16_t(car.Long(12));
    t.EngineRow = int16_t(car.Long(11));
    t.FrontTyreRow = int16_t(car.Long(13));
    t.RearTyreRow = int16_t(car.Long(14));
    t.FederMin = -car.Float(18);
    t.FederMax = car.Float(19);
    t.Daempfer = float(car.Long(16));
    t.FederCof = float(car.Long(17));
    t.Stabi = car.Float(26);
    t.Masse = float(car.Long(32));
    t.DrehImp = float(car.Long(22));
    t.LuftWider = car.Float(38);
    t.GewichtV = int16_t(car.Long(27));
    t.Grip = car.Float(20);
    t.GripHX = car.Float(21);
    // Kept as int64 and range-checked only when stored at the end: 1..3 become 0..2, anything else
    // 0.
    const int64_t antrieb = int64_t(car.Long(36)) - 1;
    t.SperrDiff = int16_t(car.Long(41));
    t.HintAchs = car.Float(37);
    t.SchlupfV = car.Float(23);
    t.SchlupfH = car.Float(24);
    t.SchRedV = int16_t(car.Long(39));
    t.SchRedH = int16_t(car.Long(40));
    t.SchwpHoch = car.Float(28);
    t.RuekStell = car.Float(25);
    t.NMFaktor = int16_t(car.Long(29));
    t.TachoDialKmh = TruncatedClamped(car.Float(47), 1, 8);
    t.TachoDialMph = TruncatedClamped(car.Float(48), 1, 6);
    t.ReifYpos = car.Float(43);

    // The model: the variant's name when the variant has one, else the standard name.
    const RowReader model(kModelTable, t.ModelRow);
    std::string modelName;
    // When the variant's name is empty the flag is cleared on the record, so the standard name and
    // the standard columns below are used instead.
    if (record.VariantFlag) {
        modelName = model.Text(cells::kVariantModelNameColumn);
        if (IsEmptyText(modelName)) record.VariantFlag = 0;
    }
    if (!record.VariantFlag) modelName = model.Text(cells::kModelNameColumn);
    CopyText(t.ModelName, modelName);
    t.ReifXposV = model.Float(5);
    t.ReifXposH = model.Float(6);
    t.ReifZposV = model.Float(7);
    t.ReifZposH = model.Float(8);
    // Three consecutive columns from 28 for a variant, from 9 otherwise.
    const uint32_t brakeLightColumn = record.VariantFlag ? 28 : 9;
    for (uint32_t i = 0; i < 3; ++i)
        t.ModelShortSet[i] = int16_t(model.Long(brakeLightColumn + i));
    constexpr uint32_t kModelSetColumns[9] = {16, 15, 26, 19, 20, 17, 18, 75, 74};
    for (int i = 0; i < 9; ++i)
        t.ModelSet[i] = model.Float(kModelSetColumns[i]);
    // DriverIndex was clamped above, so this DriverTable lookup stays in range.
    const uint32_t seatColumn = DriverTable[record.DriverIndex] ? 50 : 43;
    for (uint32_t i = 0; i < 3; ++i)
        t.SeatPoint[i] = model.Float(seatColumn + i);
    for (uint32_t i = 0; i < 3; ++i)
        t.CockpitSet.ArmsPosition[i] = model.Float(46 + i);
    t.CockpitSet.ArmsTilt = model.Float(49);
    t.CockpitSet.DialKind[0] = model.Long(53);
    t.CockpitSet.DialKind[1] = model.Long(63);
    for (uint32_t k = 0; k < 9; ++k) {
        t.CockpitSet.Dial[k][0] = model.Float(54 + k);
        t.CockpitSet.Dial[k][1] = model.Float(64 + k);
    }

    // Gearbox: reverse, neutral, gears 1..7. Only gears 1..7 have ratios, so the count is kept to them.
    const RowReader gearbox(kGearboxTable, t.GearboxRow);
    // Clamped to 1..7 although ratios for all seven forward gears are read below.
    t.GearCount = std::clamp(gearbox.Long(2), 1, kMaxGears);
    t.GearRatios[0] = gearbox.Float(10);
    // Slot 0 holds reverse from column 10, slot 1 is neutral with no ratio, and slots 2..8 hold
    // gears 1..7.
    t.GearRatios[1] = 0.0f;
    for (uint32_t i = 0; i < 7; ++i)
        t.GearRatios[2 + i] = gearbox.Float(3 + i);

    const RowReader engine(kEngineTable, t.EngineRow);
    t.RevLimit = engine.Float(2);
    t.NMStep = engine.Float(24);
    t.Sound0 = engine.Float(27);
    CopyText(t.EngineSoundName, engine.Text(28));
    t.ZeroWord = 0;
    for (uint32_t i = 0; i < 21; ++i)
        t.TorqueCurve[i] = engine.Float(3 + i);
    // Sound kind is kept to 0..2 and volume to 50..140 percent.
    t.EngineSoundKind = std::clamp(engine.Long(35), 0, 2);
    t.SndVolume = std::clamp(engine.Long(36), 50, 140);

    const RowReader front(kTyreTable, t.FrontTyreRow);
    const RowReader rear(kTyreTable, t.RearTyreRow);
    t.ReifRadV = front.Float(2);
    t.RfBreitV = front.Float(3);
    t.FelgeV = front.Float(4);
    t.ReifRadH = rear.Float(2);
    t.RfBreitH = rear.Float(3);
    t.FelgeH = rear.Float(4);

    t.Antrieb = int16_t(antrieb < 0 || antrieb > 2 ? 0 : antrieb);
}

void StartCarState(CarRecord& record) {
    for (int i = 0; i < 9; ++i)
        record.Orientation[i] = (i % 4 == 0) ? 1.0f : 0.0f;
    // Clamped again because the record's own gear count is what ComputeCarPhysics reads.
    record.GearCount = int16_t(std::clamp(record.TypeData.GearCount, 1, kMaxGears));
    record.RevLimit = record.TypeData.RevLimit;
    record.Gear = 1;
    record.EngineRpm = 1000.0f;
    record.EngineRpmStart = 1000.0f;
    record.ResetTimer = 0.0f;
}

int32_t InitCar(CarRecord& record, int32_t index, const RaceCarEntry* entry) {
    record = CarRecord{};
    const RaceCarEntry none{};
    // A null entry is read as a value-initialised entry, so the car-type row becomes 1.
    ReadCarType(record, entry ? *entry : none);
    const bool shownOutsideRace = index < 0;
    // A negative index marks a car shown outside a race; it takes slot index 0, and LoadCarFiles
    // is told so.
    record.Index = shownOutsideRace ? 0 : index;
    // On failure the record keeps its read type but is neither started nor given physics.
    if (!LoadCarFiles(record, shownOutsideRace)) return 0;

    StartCarState(record);
    ComputeCarPhysics(record);
    return 1;
}
