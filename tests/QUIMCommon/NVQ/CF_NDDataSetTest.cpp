/*
 * Tests CF_NDDataSet's storage and settings. Lookups of missing tables, columns and cells return
 * empty objects that ignore writes. SetTable stores copies whose parent is the set. Copy
 * construction, assignment, AssignFrom and Reset each carry a different share of the settings. The
 * tests also check the Print text form and the lock that makes value-copying accessors on other
 * threads wait while the main thread holds it. ValueTable builds a one-column table whose row 0
 * holds the text "head" and whose row 1 holds a long.
 */
#include "QUIMCommon/NVQ/CF_NDDataSet.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

using namespace NVQ;

namespace {

// Column 1 is labelled "c". Row 1 holds the value the tests read back through (id, 1, 1).
CF_NDTabelle ValueTable(uint32_t id, const char* label, int32_t value) {
    TableColumn column;
    column.SetId(1);
    column.SetLabel("c");
    CellValue head, cell;
    head.SetText("head");
    cell.SetLong(value);
    column.InsertCell(-1, head);
    column.InsertCell(-1, cell);
    CF_NDTabelle table;
    table.SetId(id);
    table.SetName(label);
    table.SetColumn(1, column);
    return table;
}

} // namespace

TEST(CF_NDDataSet, MissingCellsReadAsTheSharedEmptyValueAndDropWrites) {
    CF_NDDataSet set;
    set.SetTable(3, ValueTable(3, "t", 42));
    EXPECT_EQ(set.GetCell(CellAddress(3, 1, 1)).GetLong(), 42);
    const CellAddress missing[] = {
        CellAddress(),        CellAddress(4, 1, 1),           CellAddress(3, 2, 1),
        CellAddress(3, 1, 2), CellAddress(3, 1, 0xFFFFFFFFu), CellAddress(3, 1, 0x80000000u),
    };
    for (const CellAddress& address : missing) {
        CellValue& cell = set.GetCell(address);
        EXPECT_TRUE(cell.IsEmptyValue());
        // Writes to the empty value are dropped: afterwards it still reads ">>LEER<<" and 0.
        cell.SetLong(7);
        cell.SetText("x");
        EXPECT_STREQ(cell.GetText(), ">>LEER<<");
        EXPECT_EQ(cell.GetLong(), 0);
    }
    EXPECT_TRUE(set.FindTable(4).IsEmptyTable());
    EXPECT_TRUE(set.GetColumn(3, 2).IsEmptyColumn());
    EXPECT_TRUE(set.GetColumnAt(CellAddress(9, 1, 0)).IsEmptyColumn());
    EXPECT_EQ(set.GetCellAt(3, 1, 1).GetLong(), 42);
    // GetTable uses only the table part of the address and returns the same object that FindTable
    // does.
    EXPECT_EQ(&set.GetTable(CellAddress(3, 0, 0)), &set.FindTable(3));
}

TEST(CF_NDDataSet, SetTableStoresCopiesWithTheDataSetAsParent) {
    CF_NDDataSet set;
    CF_NDTabelle table = ValueTable(3, "t", 1);
    set.SetTable(5, table);
    // The set holds its own copy, so changing the local table does not reach it.
    table.GetCell(1, 1).SetLong(99);
    EXPECT_EQ(set.GetCell(CellAddress(5, 1, 1)).GetLong(), 1);
    EXPECT_EQ(set.FindTable(5).GetParent(), &set);
    // Neither key 0xFFFFFFFF, key 0x80000000 nor the empty table is stored, so only key 5 remains.
    set.SetTable(0xFFFFFFFFu, table);
    set.SetTable(0x80000000u, table);
    set.SetTable(6, CF_NDTabelle::Empty());
    EXPECT_EQ(set.GetTables().size(), 1u);

    set.EraseTable(set.FirstTable());
    EXPECT_EQ(set.FirstTable(), set.EndTable());
}

TEST(CF_NDDataSet, CopyAssignResetAndAssignFrom) {
    CF_NDDataSet set;
    set.SetName("Daten");
    set.SetTable(3, ValueTable(3, "t", 42));
    set.SetStandardAddress(CellAddress(3, 1, 0));
    set.SetAutoupdate(1);
    set.SetDepthLimit(7);
    set.SetErrorMarkers(0);
    set.GetSortCriteria().push_back({1, 0});
    set.SetSortAddress(CellAddress(3, 0, 0));
    set.GetExportSelection()[3].insert(1);
    std::string text;
    set.GetCellText(text, CellAddress(3, 1, 1)); // sets the last resolved address

    // A copy takes the name, tables, error-marker setting and sort criteria, but not the depth
    // limit or the last resolved address.
    CF_NDDataSet copy(set);
    EXPECT_EQ(copy.GetName(), "Daten");
    EXPECT_EQ(copy.GetCell(CellAddress(3, 1, 1)).GetLong(), 42);
    EXPECT_EQ(copy.FindTable(3).GetParent(), &copy);
    EXPECT_EQ(copy.GetDepthLimit(), 50u);
    EXPECT_EQ(copy.GetLastResolvedAddress(), CellAddress());
    EXPECT_EQ(copy.GetErrorMarkers(), 0);
    EXPECT_EQ(copy.GetSortCriteria().size(), 1u);

    CF_NDDataSet parent;
    CF_NDDataSet assigned;
    assigned.SetParent(&parent);
    // Unlike copy construction, assignment keeps the target's own parent and takes the depth limit
    // 7. Its tables are re-parented to the target.
    assigned = set;
    EXPECT_EQ(assigned.GetParent(), &parent);
    EXPECT_EQ(assigned.GetName(), "Daten");
    EXPECT_EQ(assigned.GetDepthLimit(), 7u);
    EXPECT_EQ(assigned.GetLastResolvedAddress(), CellAddress());
    EXPECT_EQ(assigned.FindTable(3).GetParent(), &assigned);

    CF_NDDataSet target;
    target.SetTable(8, ValueTable(8, "own", 1));
    // AssignFrom takes the settings, such as the standard address, autoupdate and export
    // selection, but not the tables.
    target.AssignFrom(set);
    EXPECT_EQ(target.GetTables().size(), 1u); // the tables stay
    EXPECT_EQ(target.GetTables().begin()->first, 8u);
    EXPECT_EQ(target.GetStandardAddress(), CellAddress(3, 1, 0));
    EXPECT_EQ(target.GetAutoupdate(), 1);
    EXPECT_EQ(target.GetExportSelection().size(), 1u);

    // Reset returns every setting to its default but keeps the name and the last resolved address.
    set.Reset();
    EXPECT_TRUE(set.GetTables().empty());
    EXPECT_EQ(set.GetStandardAddress(), CellAddress());
    EXPECT_EQ(set.GetAutoupdate(), 0);
    EXPECT_EQ(set.GetDepthLimit(), 50u);
    EXPECT_EQ(set.GetErrorMarkers(), 1);
    EXPECT_TRUE(set.GetSortCriteria().empty());
    EXPECT_EQ(set.GetSortAddress(), CellAddress());
    EXPECT_TRUE(set.GetExportSelection().empty());
    EXPECT_EQ(set.GetName(), "Daten");
    EXPECT_EQ(set.GetLastResolvedAddress(), CellAddress(3, 1, 1));
    EXPECT_EQ(set.ReportError("x"), 0x40000000);
}

TEST(CF_NDDataSet, TextForm) {
    CF_NDDataSet set;
    set.SetName("Set");
    std::ostringstream empty;
    set.Print(empty, 0);
    // The default standard address prints as three -1 values.
    EXPECT_EQ(empty.str(), "NDDataSet Set\n{\n  StandardUID( -1, -1, -1 );\n  Autoupdate( false );\n}\n\n");

    set.SetStandardAddress(CellAddress(5, 2, 0));
    set.SetTable(3, ValueTable(3, "t", 42));
    std::ostringstream out;
    set.Print(out, 0);
    // A table block nests inside the set block, and each column block inside the table block. Each
    // data row prints as its index and value, with a comma after every row but the last.
    EXPECT_EQ(out.str(), "NDDataSet Set\n"
                         "{\n"
                         "  StandardUID( 5, 2, 0 );\n"
                         "  Autoupdate( false );\n"
                         "  NDTabelle t\n"
                         "  {\n"
                         "    ID( 3 );\n"
                         "    IsConstant( true );\n"
                         "    Groesse( 1 );\n"
                         "    Spalte c\n"
                         "    {\n"
                         "    ID( 1 );\n"
                         "    Userdefined( 1 );\n"
                         "    Source_MDB( \"\" );\n"
                         "    Source_Table( \"\" );\n"
                         "    Source_Column( \"\" );\n"
                         "    Source_IndexColumn( \"\" );\n"
                         "    Groesse( 2 );\n"
                         "    Data\n"
                         "    {\n"
                         "      0, \"head\",\n"
                         "      1, 42\n"
                         "    }\n"
                         "    }\n"
                         "\n"
                         "  }\n"
                         "\n"
                         "}\n"
                         "\n");
}

TEST(CF_NDDataSetThreadTest, ValueCopyingAccessorsWaitForTheMainThreadsHold) {
    CF_NDDataSet set;
    set.SetTable(3, ValueTable(3, "t", 42));
    std::atomic<bool> started{false}, done{false};
    CellValue seen;
    {
        // The main thread holds the lock (as while scripts run) and may use the accessors itself.
        DataSetLock::Guard hold(set.GetLock());
        // The thread holding the lock can use the copying accessors without blocking itself.
        EXPECT_EQ(set.CopyCell(CellAddress(3, 1, 1)).GetLong(), 42);
        std::thread reader([&] {
            started.store(true, std::memory_order_release);
            // This call blocks until the main thread's hold is released.
            seen = set.CopyCell(CellAddress(3, 1, 1));
            set.StoreCell(CellAddress(3, 1, 1), seen);
            done.store(true, std::memory_order_release);
        });
        while (!started.load(std::memory_order_acquire))
            std::this_thread::yield();
        // The sleep gives the reader time to reach its wait, so the check that it is not done yet
        // means something.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(done.load(std::memory_order_acquire));
        // This write happens while the reader waits, so the reader must later see 43, not 42.
        set.GetCell(CellAddress(3, 1, 1)).SetLong(43); // a script changes the cell meanwhile
        {
            // A wait for another thread releases the hold, so the reader gets through.
            DataSetLock::Released wait(set.GetLock());
            reader.join();
        }
        // When Released goes out of scope, the hold is back with this thread.
        EXPECT_TRUE(set.GetLock().HeldByThisThread());
    }
    EXPECT_TRUE(done.load());
    EXPECT_EQ(seen.GetLong(), 43);

    bool found = true;
    // A missing column gives the empty-value text and sets the flag to false.
    EXPECT_STREQ(set.CopyCell(CellAddress(3, 9, 1), &found).GetText(), ">>LEER<<");
    EXPECT_FALSE(found);
    EXPECT_EQ(set.CopyCellText(CellAddress(3, 1, 0)), "head");
    EXPECT_EQ(set.CopyColumn(3, 1).GetRowCount(), 2);
    // Storing to a missing column creates no column.
    set.StoreCell(CellAddress(3, 9, 1), seen); // dropped
    EXPECT_TRUE(set.GetColumn(3, 9).IsEmptyColumn());
}
