// The controller menu's engine commands: table 101 mirrors one port's bindings and settings, the menu
// edits the port's editing copy, and "SavePortInfos" makes it the active one and stores it.
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "engine/EngineDebugPrint.h"
#include "engine/SharedCells.h"
#include "race/commands/EngineCommands.h"
#include "race/input/Input.h"

int32_t CellLong(NVQ::CF_NDDataSet& ds, uint32_t table, uint32_t column, int32_t row) {
    return ds.GetCellAt(table, column, row).GetLong();
}

namespace {

using cells::kPortInfoTable;
using cells::kPortInfoTextColumn;
using cells::kPortInfoValueColumn;
using NVQ::CF_NDDataSet;

// The rows of the port infos: the device, the actions, the settings.
constexpr int32_t kDeviceRow = 1;
constexpr int32_t kFirstActionRow = 2;
constexpr int32_t kDeadZoneRow = 15;
constexpr int32_t kAutoRueckRow = 16;
constexpr int32_t kUseFFRow = 17;

// The device of port 0..3, or null when the port is outside 0..3 or has none.
InputDevice* PortDevice(int32_t port) {
    if (port < 0 || port >= kInputPortCount) return nullptr;
    InputDevice* slot = InputPortDevice[port];
    return slot && slot->device ? slot : nullptr;
}

// The selected port made 0-based, wrapping instead of overflowing.
int32_t SelectedPort(CF_NDDataSet& ds) {
    return int32_t(uint32_t(ds.GetCell(cells::kSelectedPort).GetLong()) - 1u);
}

// Column 1 the binding's text, column 2 its type + 1 (0 unbound, 1 key or button, 2 axis, 3 hat). The
// texts are the devices' own names ("[" for that key): literal, so that they show as they are.
void WriteBinding(CF_NDDataSet& ds, int32_t row, const ActionBinding& binding) {
    ds.GetCellAt(kPortInfoTable, kPortInfoTextColumn, row).SetLiteralText(binding.name);
    ds.GetCellAt(kPortInfoTable, kPortInfoValueColumn, row).SetLong(binding.type + 1);
}

// Rows 2..14 the 13 stored actions, rows 15..17 the settings (the last two shown 1-based).
void WriteBindingSet(CF_NDDataSet& ds, const BindingSet& set) {
    for (int32_t a = 0; a < kStoredActionCount; ++a)
        WriteBinding(ds, kFirstActionRow + a, set.action[a]);
    ds.GetCellAt(kPortInfoTable, kPortInfoValueColumn, kDeadZoneRow).SetLong(set.DeadZone);
    ds.GetCellAt(kPortInfoTable, kPortInfoValueColumn, kAutoRueckRow).SetLong(int32_t(set.AutoRueck + 1u));
    ds.GetCellAt(kPortInfoTable, kPortInfoValueColumn, kUseFFRow).SetLong(int32_t(set.UseFF + 1u));
}

// The mode and settings the menu shows, into one binding set.
void ReadSettings(CF_NDDataSet& ds, BindingSet& set) {
    set.mode = ds.GetCell(cells::kPortDeviceMode).GetLong();
    set.DeadZone = CellLong(ds, kPortInfoTable, kPortInfoValueColumn, kDeadZoneRow);
    set.AutoRueck = uint32_t(CellLong(ds, kPortInfoTable, kPortInfoValueColumn, kAutoRueckRow)) - 1u;
    set.UseFF = uint32_t(CellLong(ds, kPortInfoTable, kPortInfoValueColumn, kUseFFRow)) - 1u;
}

} // namespace

void SavePortInfos(CF_NDDataSet& ds) {
    EngineDebugPrint("ExecEngine: \"SavePortInfos\"\n");
    const int32_t port = SelectedPort(ds);
    InputDevice* device = PortDevice(port);
    if (!device) return;
    for (int32_t a = 0; a < kActionCount; ++a)
        device->active.action[a] = device->editing.action[a];
    ReadSettings(ds, device->active);
    ReadSettings(ds, device->editing);
    // The menu's failure flag, as for a binding that failed: the file could not be written; and why, for the
    // main menu's footer.
    std::string why;
    if (!SaveControllerMappings(port, &why)) {
        ds.GetCell(cells::kBindFailed).SetLong(1);
        ds.GetCell(cells::kBindFailedReason).SetText(why);
    }
}

void DefaultPortInfos(CF_NDDataSet& ds) {
    EngineDebugPrint("ExecEngine: \"DefaultPortInfos\"\n");
    InputDevice* device = PortDevice(SelectedPort(ds));
    if (!device) return;
    CreateDefaultMapping(*device, true);
    WriteBindingSet(ds, device->editing);
    ds.GetCell(cells::kPortDeviceMode).SetLong(device->editing.mode);
}

void ConfigPort(CF_NDDataSet& ds) {
    EngineDebugPrint("ExecEngine: \"ConfigPort\"\n");
    const int32_t port = SelectedPort(ds);
    const int32_t row = ds.GetCell(cells::kBindRow).GetLong();
    const int32_t action = int32_t(uint32_t(row) - 2u);
    InputDevice* device = PortDevice(port);
    if (!device || action < 0 || action >= kStoredActionCount) return;
    bool bound;
    {
        // The binding waits for the user: other threads may use the data set meanwhile.
        DataSetLock::Released wait(ds.GetLock());
        bound = ConfigPortBinding(port, action);
    }
    if (!bound) ds.GetCell(cells::kBindFailed).SetLong(1);
    WriteBinding(ds, row, device->editing.action[action]);
}

void GetPortInfos(CF_NDDataSet& ds) {
    const int32_t port = SelectedPort(ds);
    EngineDebugPrint("ExecEngine: \"GetPortInfos(%i)\"\n", port);
    InputDevice* device = PortDevice(port);
    if (!device) return;
    ds.GetCellAt(kPortInfoTable, kPortInfoTextColumn, kDeviceRow)
        .SetLiteralText(device->instance.tszInstanceName);
    ds.GetCellAt(kPortInfoTable, kPortInfoValueColumn, kDeviceRow).SetLong(device->isJoystick ? 1 : 0);
    WriteBindingSet(ds, device->active);
    device->editing = device->active;
}
