// The data set's binary file and its text dump.
//
// File layout (little-endian): "NDDS", "VAEn", u32 table count, "VAst", the standard address as three
// u32, "VAau", u8 autoupdate, then the table records in ascending id (CF_NDTabelle::Write), each followed by
// its column records (TableColumn::Write), each followed by its cell records (CellValue::Write).
#include "QUIMCommon/NVQ/CF_NDDataSet.h"

#include "QUIMCommon/NVQ/DataSetStream.h"
#include "platform/FileSystem.h"
#include "platform/PathResolve.h"

#include <fstream>
#include <sstream>
#include <utility>

namespace NVQ {

namespace {

// Smallest table record: tags, column count, id, flag and an empty label.
constexpr uint32_t kMinTableRecord = 33;

} // namespace

bool CF_NDDataSet::WriteToStream(std::ostream& out) {
    if (!out) return false;
    using namespace DataSetStream;
    WriteTag(out, "NDDS");
    WriteTag(out, "VAEn");
    WriteU32(out, static_cast<uint32_t>(m_tables.size()));
    WriteTag(out, "VAst");
    WriteU32(out, m_standardAddress.table);
    WriteU32(out, m_standardAddress.column);
    WriteU32(out, m_standardAddress.row);
    WriteTag(out, "VAau");
    WriteU8(out, m_autoupdate);
    for (const auto& [id, table] : m_tables)
        if (!table.Write(out)) return false;
    return static_cast<bool>(out);
}

bool CF_NDDataSet::ReadHeader(std::istream& in, uint32_t& tableCount) {
    using namespace DataSetStream;
    // Tags are read positionally and not checked.
    char tag[4];
    CellAddress standard;
    uint8_t autoupdate = 0;
    ReadTag(in, tag);
    ReadTag(in, tag);
    ReadU32(in, tableCount);
    ReadTag(in, tag);
    ReadU32(in, standard.table);
    ReadU32(in, standard.column);
    ReadU32(in, standard.row);
    ReadTag(in, tag);
    ReadU8(in, autoupdate);
    // A header cut short is no data set: nothing of it is stored.
    if (!in) return false;
    if (!HoldsRecords(in, tableCount, kMinTableRecord)) {
        in.setstate(std::ios::failbit);
        return false;
    }
    m_standardAddress = standard;
    m_autoupdate = autoupdate;
    return true;
}

bool CF_NDDataSet::ReadFromStream(std::istream& in) {
    if (!in) return false;
    uint32_t tableCount = 0;
    if (!ReadHeader(in, tableCount)) return false;
    for (uint32_t i = 0; i < tableCount; ++i) {
        CF_NDTabelle table;
        if (!table.Read(in)) return false;
        const uint32_t id = table.GetId();
        if (static_cast<int32_t>(id) < 0) continue;
        const auto stored = m_tables.find(id);
        if (stored == m_tables.end()) {
            SetTable(id, std::move(table));
            continue;
        }
        // Merging into a stored table replaces only the columns the file holds.
        for (auto column = table.FirstColumn(); column != table.EndColumn(); ++column)
            stored->second.SetColumn(column->first, std::move(column->second));
    }
    return true;
}

bool CF_NDDataSet::LoadFile(const std::string& path) {
    std::ifstream in(ResolveGamePath(path), std::ios::binary);
    if (!in) return false;
    uint32_t tableCount = 0;
    if (!ReadHeader(in, tableCount)) return false;
    for (uint32_t i = 0; i < tableCount; ++i) {
        CF_NDTabelle table;
        if (!table.Read(in)) return false;
        if (static_cast<int32_t>(table.GetId()) >= 0) SetTable(table.GetId(), std::move(table));
    }
    return true;
}

bool CF_NDDataSet::MergeFile(const std::string& path) {
    std::ifstream in(ResolveGamePath(path), std::ios::binary);
    return ReadFromStream(in);
}

bool CF_NDDataSet::ClearAndLoad(const std::string& path) {
    Reset();
    return MergeFile(path);
}

bool CF_NDDataSet::SaveFile(const std::string& path) {
    // Written to memory first: the file is replaced only by a whole data set.
    std::ostringstream out(std::ios::binary);
    if (!WriteToStream(out)) return false;
    return WriteAllBytes(path, out.str());
}

void CF_NDDataSet::SaveText(const std::string& path) {
    std::ofstream out(ResolveGamePath(path), std::ios::binary | std::ios::trunc);
    if (out) Print(out, 0);
}

} // namespace NVQ
