/*
 * Holds the data set's copying, reset, text output, table and cell lookups, and the locked copy
 * accessors. A cell lookup runs GetCell, GetCellAt, GetColumn and FindTable in turn. FindTable
 * gives the shared empty table for an id that is not stored, so each step always has an object to
 * forward to. Copy construction and assignment both end in AdoptTables. The Copy and Store
 * accessors wrap one lookup in a DataSetLock guard that is held until they return.
 */
#include "QUIMCommon/NVQ/CF_NDDataSet.h"

#include "QUIMCommon/NVQ/CF_Vector.h"
#include "QUIMCommon/NVQ/CF_bool.h"

#include <ostream>
#include <utility>

namespace NVQ {

uint16_t CF_NDDataSet::s_classToken = 0;

CF_NDDataSet::CF_NDDataSet(const CF_NDDataSet& other)
    : CF_NamedObject(other), m_tables(other.m_tables), m_standardAddress(other.m_standardAddress),
      m_autoupdate(other.m_autoupdate), m_errorMarkers(other.m_errorMarkers),
      m_sortCriteria(other.m_sortCriteria), m_sortAddress(other.m_sortAddress),
      m_exportSelection(other.m_exportSelection) {
    // Re-parents the copied tables, so each points at this data set rather than at whatever parent
    // the copies carry.
    AdoptTables();
}

CF_NDDataSet& CF_NDDataSet::operator=(const CF_NDDataSet& other) {
    if (this == &other) return *this;
    // The base assignment may carry over other's parent; saving and restoring it keeps this data
    // set where it stands.
    CF_NamedObject* const parent = GetParent();
    CF_NamedObject::operator=(other);
    SetParent(parent);
    m_tables = other.m_tables;
    m_standardAddress = other.m_standardAddress;
    m_autoupdate = other.m_autoupdate;
    m_depthLimit = other.m_depthLimit;
    m_errorMarkers = other.m_errorMarkers;
    m_sortCriteria = other.m_sortCriteria;
    m_sortAddress = other.m_sortAddress;
    // m_lastResolved and m_lock are not assigned and stay this data set's own.
    m_exportSelection = other.m_exportSelection;
    AdoptTables();
    return *this;
}

void CF_NDDataSet::AdoptTables() {
    for (auto& [id, table] : m_tables)
        table.SetParent(this);
}

void CF_NDDataSet::Reset() {
    m_tables.clear();
    m_standardAddress = CellAddress();
    m_autoupdate = 0;
    m_depthLimit = kDefaultDepthLimit;
    m_errorMarkers = 1;
    m_sortCriteria.clear();
    m_sortAddress = CellAddress();
    m_exportSelection.clear();
}

std::ostream& CF_NDDataSet::WriteProperties(std::ostream& os, int level) {
    CF_NamedObject::WriteProperties(os, level);
    // The address words print as signed numbers: (-1, -1, -1) is written as -1, -1, -1.
    CF_Vector::Value standard;
    // The int32 step matters: 0xFFFFFFFF becomes -1 and then -1.0f, whereas a direct
    // uint32-to-float conversion would give 4294967296.
    standard.x = static_cast<float>(static_cast<int32_t>(m_standardAddress.table));
    standard.y = static_cast<float>(static_cast<int32_t>(m_standardAddress.column));
    standard.z = static_cast<float>(static_cast<int32_t>(m_standardAddress.row));
    CF_Vector("StandardUID", standard).Print(os, level + 1);
    CF_bool("Autoupdate", m_autoupdate != 0).Print(os, level + 1);
    for (auto& [id, table] : m_tables)
        table.Print(os, level + 1);
    return os;
}

TokenPtr CF_NDDataSet::Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context) {
    if (*pos == *end) return *pos;
    return CF_NamedObject::Extract(tokens, pos, end, context);
}

CF_NamedObject& CF_NDDataSet::AssignFrom(const CF_NamedObject& other) {
    CF_NamedObject::AssignFrom(other);
    // Only another data set adds its settings; any other object copies just the base part. The
    // tables and m_lastResolved are never taken over.
    if (auto* set = dynamic_cast<const CF_NDDataSet*>(&other); set && set != this) {
        m_autoupdate = set->m_autoupdate;
        m_standardAddress = set->m_standardAddress;
        m_depthLimit = set->m_depthLimit;
        m_errorMarkers = set->m_errorMarkers;
        m_sortCriteria = set->m_sortCriteria;
        m_sortAddress = set->m_sortAddress;
        m_exportSelection = set->m_exportSelection;
    }
    return *this;
}

CF_NDTabelle& CF_NDDataSet::FindTable(uint32_t table) {
    const auto it = m_tables.find(table);
    // The reference points into the map, so it stays valid across later inserts until that table
    // is erased or the map is cleared.
    return it != m_tables.end() ? it->second : CF_NDTabelle::Empty();
}

TableColumn& CF_NDDataSet::GetColumn(uint32_t table, uint32_t column) {
    return FindTable(table).GetColumn(column);
}

CellValue& CF_NDDataSet::GetCellAt(uint32_t table, uint32_t column, int32_t row) {
    return GetColumn(table, column).GetCell(row);
}

CellValue& CF_NDDataSet::GetCell(const CellAddress& address) {
    return GetCellAt(address.table, address.column, static_cast<int32_t>(address.row));
}

void CF_NDDataSet::SetTable(uint32_t id, const CF_NDTabelle& table) {
    // Ids from 0x80000000 up read as negative and are ignored (0xFFFFFFFF is -1). Refusing the
    // empty table keeps the shared one out of the map.
    if (static_cast<int32_t>(id) < 0 || table.IsEmptyTable()) return;
    // operator[] inserts a default table for a new id. SetParent follows the assignment because
    // the assignment may replace the parent.
    CF_NDTabelle& stored = m_tables[id];
    stored = table;
    stored.SetParent(this);
}

void CF_NDDataSet::SetTable(uint32_t id, CF_NDTabelle&& table) {
    if (static_cast<int32_t>(id) < 0 || table.IsEmptyTable()) return;
    CF_NDTabelle& stored = m_tables[id];
    stored = std::move(table);
    stored.SetParent(this);
}

CF_NDDataSet::TableMap::iterator CF_NDDataSet::EraseTable(TableMap::iterator position) {
    return m_tables.erase(position);
}

int32_t CF_NDDataSet::ReportError(const std::string&) {
    return kCommandFailed;
}

CellValue CF_NDDataSet::CopyCell(const CellAddress& address, bool* found) {
    DataSetLock::Guard guard(m_lock);
    const CellValue& cell = GetCell(address);
    if (found) *found = !cell.IsEmptyValue();
    // The copy is made before the guard is destroyed, so it is taken while the lock is still held.
    return cell;
}

std::string CF_NDDataSet::CopyCellText(const CellAddress& address) {
    DataSetLock::Guard guard(m_lock);
    return GetCellText(address);
}

TableColumn CF_NDDataSet::CopyColumn(uint32_t table, uint32_t column) {
    DataSetLock::Guard guard(m_lock);
    return GetColumn(table, column);
}

int32_t CF_NDDataSet::CopyRowCount(uint32_t table, uint32_t column) {
    DataSetLock::Guard guard(m_lock);
    const TableColumn& c = GetColumn(table, column);
    return c.IsEmptyColumn() ? 0 : c.GetRowCount();
}

void CF_NDDataSet::StoreCell(const CellAddress& address, const CellValue& value) {
    DataSetLock::Guard guard(m_lock);
    // The lookup and the assignment share one hold of the lock.
    GetCell(address) = value;
}

} // namespace NVQ
