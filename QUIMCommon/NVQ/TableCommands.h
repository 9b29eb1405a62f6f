/*
 * Declares every table command as a free function with the handler signature: it takes the run and
 * returns kOk or kFailed. Each one reads its operands through the run's readers, which move the
 * shared position. Each is reached only through its keyword entry in kTableCommands, whose array
 * size is kTableCommandCount.
 */
#pragma once
// The 75 table commands, one function each, grouped in files by what they act on:
// CellCommands (cell arithmetic), IndexCommands (index stepping and checks), RowCommands (rows, columns and
// tables), FileCommands (files), DeviceCommands (time, values, devices and save games), SortCommands (sort,
// filter and export). TableCommandTable lists them with their keywords in registration order.
#include "QUIMCommon/NVQ/TableCommandRun.h"

namespace NVQ::TableCommands {

// Each declaration has exactly TableCommandHandler's type, int32_t(TableCommandRun&), so its name
// converts to a handler pointer without a cast. Changing one signature breaks its kTableCommands
// entry.
int32_t Inkrementiere(TableCommandRun& run);
int32_t Dekrementiere(TableCommandRun& run);
int32_t Gleich(TableCommandRun& run);
int32_t PlusGleich(TableCommandRun& run);
int32_t MinusGleich(TableCommandRun& run);
int32_t DurchGleich(TableCommandRun& run);
int32_t MalGleich(TableCommandRun& run);
int32_t InkrementiereMax(TableCommandRun& run);
int32_t DekrementiereMin(TableCommandRun& run);
int32_t Save(TableCommandRun& run);
int32_t Load(TableCommandRun& run);
int32_t Merge(TableCommandRun& run);
int32_t MergeTables(TableCommandRun& run);
int32_t Dump(TableCommandRun& run);
int32_t DumpTabelle(TableCommandRun& run);
int32_t DumpSpalte(TableCommandRun& run);
int32_t stdUID(TableCommandRun& run);
int32_t Sort_Init(TableCommandRun& run);
int32_t Sort_AddKrit(TableCommandRun& run);
int32_t Sort_Start(TableCommandRun& run);
int32_t Row_Add(TableCommandRun& run);
int32_t Row_Insert(TableCommandRun& run);
int32_t Row_Erase(TableCommandRun& run);
int32_t Export_Init(TableCommandRun& run);
int32_t Export_AddTable(TableCommandRun& run);
int32_t Export_AddColumn(TableCommandRun& run);
int32_t Export_Start(TableCommandRun& run);
int32_t Filter(TableCommandRun& run);
int32_t Kopiere(TableCommandRun& run);
int32_t KopiereInhalte(TableCommandRun& run);
int32_t GetTime(TableCommandRun& run);
int32_t InkrementiereIndex(TableCommandRun& run);
int32_t DekrementiereIndex(TableCommandRun& run);
int32_t VarGleichVarInd(TableCommandRun& run);
int32_t VarIndGleichVar(TableCommandRun& run);
int32_t VarIndGleichVarInd(TableCommandRun& run);
// These functions live in namespace TableCommands, so a name such as GetLaunchInfo or GetLastError
// does not collide with TableCommandProcess's member of the same name.
int32_t AnzahlZeilen(TableCommandRun& run);
int32_t VarIndPlusGleich(TableCommandRun& run);
int32_t VarIndMinusGleich(TableCommandRun& run);
int32_t VarIndDurchGleich(TableCommandRun& run);
int32_t VarIndMalGleich(TableCommandRun& run);
int32_t SpalteGleichSpalte(TableCommandRun& run);
int32_t SpalteGleichSpalteInd(TableCommandRun& run);
int32_t SpalteIndGleichSpalte(TableCommandRun& run);
int32_t SpalteIndGleichSpalteInd(TableCommandRun& run);
int32_t InkrementiereIndexMax(TableCommandRun& run);
int32_t DekrementiereIndexMin(TableCommandRun& run);
int32_t IndexCheckGleich(TableCommandRun& run);
int32_t IndexCheckDekrement(TableCommandRun& run);
int32_t IndexCheckInkrement(TableCommandRun& run);
int32_t GetWideScreenFlag(TableCommandRun& run);
int32_t GetLanguageCode(TableCommandRun& run);
int32_t SetTableSize(TableCommandRun& run);
int32_t FilterRegister(TableCommandRun& run);
int32_t ClearTabelle(TableCommandRun& run);
int32_t ClearSpalte(TableCommandRun& run);
int32_t SummeSpalte(TableCommandRun& run);
int32_t GetIndex(TableCommandRun& run);
int32_t Row_Copy(TableCommandRun& run);
int32_t GetMemoryDeviceInfo(TableCommandRun& run);
int32_t ListSaveGames(TableCommandRun& run);
int32_t LoadGame_Init(TableCommandRun& run);
int32_t SaveGame_Init(TableCommandRun& run);
int32_t LaunchDashboard(TableCommandRun& run);
int32_t GetLaunchInfo(TableCommandRun& run);
int32_t GetInUsePort(TableCommandRun& run);
int32_t DeleteSaveGame(TableCommandRun& run);
int32_t Ersetze(TableCommandRun& run);
int32_t GetDeviceType(TableCommandRun& run);
int32_t GetLastError(TableCommandRun& run);
int32_t GetLastErrorString(TableCommandRun& run);
int32_t ListSoundtracks(TableCommandRun& run);
int32_t GetControllerInfo(TableCommandRun& run);
int32_t CutStringsSpalte(TableCommandRun& run);
// This is the 75th declaration, matching kTableCommandCount. A new command needs an entry in
// kTableCommands and a raised count, because the array has that fixed size.
int32_t AddStringsSpalte(TableCommandRun& run);

} // namespace NVQ::TableCommands
