// The clock, the scheduler's values, the controller ports, the music folder and the save games.
#include "QUIMCommon/NVQ/DeviceTables.h"
#include "QUIMCommon/NVQ/MusicDatabase.h"
#include "QUIMCommon/NVQ/ObjectLog.h"
#include "QUIMCommon/NVQ/TableCommands.h"
#include "QUIMCommon/NVQ/TokenTable.h"
#include "platform/Time.h"
#include "player/QUIMPlayer.h"

namespace NVQ::TableCommands {

namespace {

enum class Source { Constant, Processor };

// The last error of a music scan that could not store a song's new number.
constexpr int32_t kMusicNumbersNotSaved = 5;

// The target cell of a value command; null (with the line written) when it is missing.
CellValue* ValueTarget(TableCommandRun& run, const char* missingMessage) {
    // The address is read once and used both for the lookup and for the not-found line, so the
    // message names the cell the script gave.
    const CellAddress address = run.Address();
    CellValue& cell = run.set.GetCell(address);
    // A cell that reports itself empty counts as missing: the line is written through NotFound,
    // and null tells the caller to fail the command.
    if (cell.IsEmptyValue()) {
        run.NotFound(missingMessage, address);
        return nullptr;
    }
    return &cell;
}

// A long cell gets the value as a long, a float cell as a float; a text cell stays.
int32_t WriteNumber(CellValue& cell, int32_t asLong, float asFloat) {
    // Any other type is left untouched and the command still succeeds, so GetLanguageCode on a
    // text cell returns kOk with the text unchanged.
    if (cell.GetType() == CellValue::kLong)
        cell.SetLong(asLong);
    else if (cell.GetType() == CellValue::kFloat)
        cell.SetFloat(asFloat);
    return TableCommandRun::kOk;
}

// The table of a listing command, read with the silent reader; null with the failure written.
CF_NDTabelle* ListingTable(TableCommandRun& run, const char* missingMessage) {
    // Unlike ValueTarget, an address that does not parse fails here without a not-found line.
    CellAddress address;
    if (!run.ParseAddress(address)) return nullptr;
    CF_NDTabelle& table = run.set.GetTable(address);
    if (table.IsEmptyTable()) {
        run.NotFound(missingMessage, address);
        return nullptr;
    }
    return &table;
}

// The operands of the save-game commands: base "," name "," flag [ "," fourth ].
bool SaveGameOperands(TableCommandRun& run, std::string& base, std::string& name, bool& flag,
                      std::string* fourth) {
    // The operands are checked in order and the chain stops at the first failure, so a missing
    // comma after the name returns false before flag is read; callers start flag at false.
    if (!run.TextOperand(base, ": tk_loadgame_init/tk_savegame_init - Cell1 nicht gefunden uid=") ||
        !run.Skip(TT_COMMA) ||
        !run.TextOperand(name, ": tk_loadgame_init/tk_savegame_init - Cell2 nicht gefunden uid=") ||
        !run.Skip(TT_COMMA))
        return false;
    flag = run.Flag();
    // With fourth null (load and delete) the operands end after the flag; only SaveGame_Init asks
    // for a fourth text, which then needs its own comma.
    if (!fourth) return true;
    return run.Skip(TT_COMMA) &&
           run.TextOperand(*fourth, ": tk_loadgame_init/tk_savegame_init - Cell4 nicht gefunden uid=");
}

} // namespace

// Writes day, month, year, hour, minute and second as longs into consecutive rows of the target
// column, starting at the addressed row.
int32_t GetTime(TableCommandRun& run) {
    const CellAddress address = run.Address();
    TableColumn& column = run.set.GetColumnAt(address);
    if (column.IsEmptyColumn()) return run.NotFound(": GetTime: Target column not found uid=", address);
    // Only the first cell has to exist; rows past the column's row count are skipped.
    const int32_t first = static_cast<int32_t>(address.row);
    if (column.GetCell(first).IsEmptyValue())
        return run.NotFound(": GetTime: Target cell not found uid=", address);
    SYSTEMTIME now{};
    GetLocalTime(&now);
    const WORD values[6] = {now.wDay, now.wMonth, now.wYear, now.wHour, now.wMinute, now.wSecond};
    // For example, a target at row 8 of a column with a row count of 10 gets the day in row 8 and
    // the month in row 9, and nothing else.
    for (int32_t k = 0; k < 6 && first + k < column.GetRowCount(); ++k)
        column.GetCell(first + k).SetLong(values[k]);
    return TableCommandRun::kOk;
}

// Always writes 0 into a long or float cell, whatever the display settings hold.
int32_t GetWideScreenFlag(TableCommandRun& run) {
    CellValue* cell = ValueTarget(run, ": GetWideScreenFlag: Target cell not found uid=");
    return cell ? WriteNumber(*cell, 0, 0.0f) : TableCommandRun::kFailed;
}

// Always writes 3, the same in both number types.
int32_t GetLanguageCode(TableCommandRun& run) {
    CellValue* cell = ValueTarget(run, ": GetLanguageCode: Target cell not found uid=");
    return cell ? WriteNumber(*cell, 3, 3.0f) : TableCommandRun::kFailed;
}

int32_t GetInUsePort(TableCommandRun& run) {
    CellValue* cell = ValueTarget(run, ": GetInUsePort: Target cell not found uid=");
    if (!cell) return TableCommandRun::kFailed;
    // Without a processor the cell keeps its old value and the command still succeeds; the next
    // two commands do the same.
    if (!run.HasProcessor()) return TableCommandRun::kOk;
    const int32_t port = run.process->GetInUsePort();
    return WriteNumber(*cell, port, static_cast<float>(port));
}

int32_t GetLaunchInfo(TableCommandRun& run) {
    CellValue* cell = ValueTarget(run, ": GetLaunchInfo: Target cell not found uid=");
    if (!cell) return TableCommandRun::kFailed;
    if (!run.HasProcessor()) return TableCommandRun::kOk;
    const uint32_t info = run.process->GetLaunchInfo();
    // The unsigned info goes into a long cell through an int32_t cast, so 0x80000000 reads as
    // -2147483648 there, while a float cell gets the unsigned value.
    return WriteNumber(*cell, static_cast<int32_t>(info), static_cast<float>(info));
}

int32_t GetLastError(TableCommandRun& run) {
    CellValue* cell = ValueTarget(run, ": GetLastError: Target cell not found uid=");
    if (!cell) return TableCommandRun::kFailed;
    if (!run.HasProcessor()) return TableCommandRun::kOk;
    const int32_t code = run.process->GetLastError();
    return WriteNumber(*cell, code, static_cast<float>(code));
}

int32_t GetLastErrorString(TableCommandRun& run) {
    CellValue* cell = ValueTarget(run, ": GetLastErrorString: Target cell not found uid=");
    if (!cell) return TableCommandRun::kFailed;
    // An error text names outside things (files, devices): it is shown as it is, never expanded.
    if (run.HasProcessor()) cell->SetLiteralText(run.process->GetLastErrorText());
    return TableCommandRun::kOk;
}

// Two operands: the target cell, then the port, given either as a cell address or as an integer
// token.
int32_t GetDeviceType(TableCommandRun& run) {
    CellAddress targetAddress;
    if (!run.ParseAddress(targetAddress)) return TableCommandRun::kFailed;
    CellValue& target = run.set.GetCell(targetAddress);
    if (target.IsEmptyValue())
        return run.NotFound(": tk_getdevicetype - Cell1 nicht gefunden uid=", targetAddress);
    if (!run.Skip(TT_COMMA)) return TableCommandRun::kFailed;
    int32_t port = 0;
    CellAddress portAddress;
    if (run.ParseAddress(portAddress)) {
        const CellValue& cell = run.set.GetCell(portAddress);
        if (cell.IsEmptyValue())
            return run.NotFound(": tk_getdevicetype - Cell2 nicht gefunden uid=", portAddress);
        port = cell.GetLong();
    } else if (run.Type() == TT_INTEGER) {
        // The integer's value comes from the token table, and the position is moved past the token
        // by hand.
        port = TokenTable::Lookup(**run.pos).GetLong();
        ++*run.pos;
    } else {
        return TableCommandRun::kFailed;
    }
    // A port outside 1..4 is logged but does not fail the command: the target gets 0 and kOk is
    // returned.
    if (port < 1 || port > 4)
        g_ObjectLog
            << run.set.Describe()
            << ": tk_getdevicetype - Falsche Portnummer - Parameter 2 (Port) muss sein: 1,2,3 oder 4. \n";
    // The pad states are numbered from 0, so port 2 reads PadState::Get(1).
    target.SetLong(port >= 1 && port <= 4 ? static_cast<int32_t>(PadState::Get(port - 1)) : 0);
    return TableCommandRun::kOk;
}

int32_t GetControllerInfo(TableCommandRun& run) {
    CF_NDTabelle* table = ListingTable(run, ": tk_getcontrollerinfo: Target Table not found uid=");
    if (!table) return TableCommandRun::kFailed;
    DeviceTables::FillPads(*table);
    return TableCommandRun::kOk;
}

int32_t ListSoundtracks(TableCommandRun& run) {
    CF_NDTabelle* table = ListingTable(run, ": tk_listsoundtracks: Target Table not found uid=");
    if (!table) return TableCommandRun::kFailed;
    // The table is filled even when a song's new number could not be stored; the command then fails, and the
    // calling menu reads that from the last error (5; 0 after a scan that kept every number) and its text
    // (the file and why) to say so.
    std::string failure;
    const bool kept = MusicDatabase::ScanAlbums(*table, &failure);
    // Written on success as well, so a scan that keeps every number clears an earlier scan's error
    // back to 0 and an empty text.
    if (run.HasProcessor()) run.process->SetLastError(kept ? 0 : kMusicNumbersNotSaved, failure);
    return kept ? TableCommandRun::kOk : TableCommandRun::kFailed;
}

int32_t ListSaveGames(TableCommandRun& run) {
    CellAddress address;
    std::string requiredFile, folder;
    // All three operands are parsed before the table is looked up, so a bad operand fails without
    // a not-found line.
    if (!run.ParseAddress(address) || !run.Skip(TT_COMMA) ||
        !run.TextOperand(requiredFile, ": tk_listsavegames - Cell2 nicht gefunden uid=") ||
        !run.Skip(TT_COMMA) || !run.TextOperand(folder, ": tk_listsavegames - Cell3 nicht gefunden uid="))
        return TableCommandRun::kFailed;
    CF_NDTabelle& table = run.set.GetTable(address);
    if (table.IsEmptyTable()) return run.NotFound(": tk_listsavegames: Target Table not found uid=", address);
    DeviceTables::FillSaveGames(table, requiredFile, folder);
    return TableCommandRun::kOk;
}

int32_t GetMemoryDeviceInfo(TableCommandRun& run) {
    // Only checks that the table exists; nothing is written into it.
    return ListingTable(run, ": GetMemoryDeviceInfo: Target Table not found uid=") ? TableCommandRun::kOk
                                                                                   : TableCommandRun::kFailed;
}

int32_t LoadGame_Init(TableCommandRun& run) {
    std::string base, name;
    bool flag = false;
    if (!SaveGameOperands(run, base, name, flag, nullptr)) return TableCommandRun::kFailed;
    // The result of FindFiles is not looked at: the command succeeds once its operands parse, and
    // the flag is passed on as 1 or 0.
    g_FileUtil.FindFiles(base, name, flag ? 1 : 0);
    return TableCommandRun::kOk;
}

int32_t SaveGame_Init(TableCommandRun& run) {
    std::string base, name, fourth;
    bool flag = false;
    if (!SaveGameOperands(run, base, name, flag, &fourth)) return TableCommandRun::kFailed;
    g_FileUtil.CreateDirectoryTree(base, name, flag ? 1 : 0, fourth);
    return TableCommandRun::kOk;
}

int32_t DeleteSaveGame(TableCommandRun& run) {
    std::string base, name;
    bool flag = false;
    if (!SaveGameOperands(run, base, name, flag, nullptr)) return TableCommandRun::kFailed;
    // A result of 0 from DeleteDirectoryTree is reported as error 3 with the name; without a
    // processor it passes as kOk.
    if (g_FileUtil.DeleteDirectoryTree(base, name, flag ? 1 : 0) == 0 && run.HasProcessor())
        return run.ErrorProtocol(3, name);
    return TableCommandRun::kOk;
}

int32_t LaunchDashboard(TableCommandRun&) {
    // Ignores every operand and always succeeds after this call.
    g_FileUtil.Nop("", 0, 0, 0);
    return TableCommandRun::kOk;
}

} // namespace NVQ::TableCommands
