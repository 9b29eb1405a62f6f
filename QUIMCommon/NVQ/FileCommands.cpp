// Data-set files: save, load, merge and dump; and the standard address. File names from scripts and cells
// must be relative paths without ".."; a refused name acts as a file that cannot be opened.
#include "QUIMCommon/NVQ/TableCommands.h"
#include "platform/PathResolve.h"
#include "player/QUIMPlayer.h"

#include <fstream>
#include <set>
#include <sstream>

namespace NVQ::TableCommands {

namespace {

// The file commands' path prefix: names stay relative to the working directory.
const char kPathPrefix[] = "";

std::string FileName(TableCommandRun& run) {
    return kPathPrefix + run.FileText();
}

// The text form of a table or column into a text file (created or truncated).
template <class Write> void DumpTo(const std::string& name, Write write) {
    if (!FileUtil::IsSafeRelativePath(name)) return;
    std::ofstream out(ResolveGamePath(name), std::ios::binary | std::ios::trunc);
    if (out) write(out);
}

int32_t DumpPart(TableCommandRun& run, bool wholeTable) {
    if (run.Type() != TT_STRING) run.set.ReportError("Pfad erwartet");
    const std::string name = kPathPrefix + std::string(run.Text());
    if (!run.AtEnd()) ++*run.pos;
    if (!run.Comma()) return TableCommandRun::kFailed;
    const CellAddress address = run.Address();
    if (wholeTable) {
        CF_NDTabelle& table = run.set.GetTable(address);
        if (!table.IsEmptyTable()) DumpTo(name, [&](std::ostream& out) { table.Print(out, 0); });
    } else {
        TableColumn& column = run.set.GetColumnAt(address);
        if (!column.IsEmptyColumn()) DumpTo(name, [&](std::ostream& out) { column.Print(out, 0); });
    }
    return TableCommandRun::kOk;
}

} // namespace

// A save that fails (a refused name, a full disk) fails the command; the old file stays as it was.
int32_t Save(TableCommandRun& run) {
    const std::string name = FileName(run);
    const bool saved = FileUtil::IsSafeRelativePath(name) && run.set.SaveFile(name);
    return saved ? TableCommandRun::kOk : TableCommandRun::kFailed;
}

int32_t Load(TableCommandRun& run) {
    const std::string name = FileName(run);
    if (FileUtil::IsSafeRelativePath(name)) run.set.ClearAndLoad(name);
    return TableCommandRun::kOk;
}

// "1, 2, 3" for the table ids.
std::string IdList(const std::set<uint32_t>& ids) {
    std::string text;
    for (uint32_t id : ids)
        text.append(text.empty() ? "" : ", ").append(std::to_string(id));
    return text;
}

// Every table of the file replaces the stored table of its id. With table addresses after the file name
// ("MergeTables(file, 64:0:0, 241:0:0)") only those tables are taken: a file that may hold only some tables
// (the player's own settings) cannot replace the others; one that holds others is named once, and the
// tables it may hold are taken all the same. A file that does not read whole changes nothing: half of it
// loaded would mix its tables with the ones it was to replace (the player's kept settings with the shipped
// defaults). Such a file is named (FileUtil::NoteTablesNotLoaded).
int32_t MergeTables(TableCommandRun& run) {
    const std::string name = FileName(run);
    std::set<uint32_t> only;
    while (run.OperandFollows()) {
        if (!run.Comma()) return TableCommandRun::kFailed;
        only.insert(run.Address().table);
    }
    if (!FileUtil::IsSafeRelativePath(name)) return TableCommandRun::kOk;
    CF_NDDataSet whole;
    if (!whole.LoadFile(name)) {
        FileUtil::NoteTablesNotLoaded(name);
        return TableCommandRun::kOk;
    }
    std::set<uint32_t> others;
    for (const auto& [id, table] : whole.GetTables()) {
        if (only.empty() || only.count(id))
            run.set.SetTable(id, table);
        else
            others.insert(id);
    }
    if (!others.empty())
        FileUtil::NoteTablesLeftOut(name, "holds tables that are not read from it (" + IdList(others) +
                                              "): they are left out, its tables " + IdList(only) +
                                              " are read");
    return TableCommandRun::kOk;
}

int32_t Merge(TableCommandRun& run) {
    if (run.HasProcessor()) run.process->SetLastError(0, "");
    const std::string name = FileName(run);
    std::vector<uint8_t> bytes;
    const uint32_t result = g_FileUtil.ReadWholeFile(name, bytes, 1);
    if (result != 0) {
        if (!run.HasProcessor()) return TableCommandRun::kOk;
        return run.ErrorProtocol(result == 2 ? 4 : 2, name);
    }
    const CellAddress standard = run.set.GetStandardAddress();
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    const bool merged = run.set.ReadFromStream(in);
    run.set.SetStandardAddress(standard);
    if (!merged && run.HasProcessor()) return run.ErrorProtocol(2, name);
    return TableCommandRun::kOk;
}

int32_t Dump(TableCommandRun& run) {
    const std::string name = FileName(run);
    if (FileUtil::IsSafeRelativePath(name)) run.set.SaveText(name);
    return TableCommandRun::kOk;
}

int32_t DumpTabelle(TableCommandRun& run) {
    return DumpPart(run, true);
}

int32_t DumpSpalte(TableCommandRun& run) {
    return DumpPart(run, false);
}

int32_t stdUID(TableCommandRun& run) {
    run.set.SetStandardAddress(run.Address());
    return TableCommandRun::kOk;
}

} // namespace NVQ::TableCommands
