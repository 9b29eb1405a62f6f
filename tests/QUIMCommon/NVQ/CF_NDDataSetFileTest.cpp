/*
 * Tests the binary and text persistence of the data set. Sets are built in memory, written with
 * WriteToStream, read back with ReadFromStream, and compared by their Print dump and their bytes.
 * SaveFile, LoadFile, MergeFile, ClearAndLoad and SaveText run inside a temporary directory.
 * Damaged inputs show when reading refuses and what it keeps: prefixes, oversized counts and
 * lengths, negative table ids and unknown cell types. The last test checks the bound on expanding
 * text cells that refer to themselves.
 */
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "tests/QUIMCommon/NVQ/CellTestSupport.h"
#include "tests/support/TempDir.h"
#include "tools/formats/NddsText.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace NVQ;

using namespace cell_test;

namespace {

// Each column is stored under its own id.
CF_NDTabelle ColumnsTable(uint32_t id, const char* label, const std::vector<TableColumn>& columns) {
    CF_NDTabelle table;
    table.SetId(id);
    table.SetName(label);
    for (const TableColumn& column : columns)
        table.SetColumn(column.GetId(), column);
    return table;
}

std::string SavedBytes(CF_NDDataSet& set) {
    std::ostringstream out;
    // The expectation sits in the helper, so a failed write marks the test while whatever was
    // written is still returned.
    EXPECT_TRUE(set.WriteToStream(out));
    return out.str();
}

std::string Dump(CF_NDDataSet& set) {
    std::ostringstream out;
    set.Print(out, 0);
    return out.str();
}

// A data set with two tables, conditions, every cell type and a row 0 in each column.
CF_NDDataSet SampleDataSet() {
    CF_NDDataSet set;
    set.SetStandardAddress(CellAddress(7, 2, 0));
    set.SetAutoupdate(1);
    CF_NDTabelle drivers = ColumnsTable(7, "Fahrer",
                                        {Column(1, "Name", {Text("Name"), Text("Anna"), Text("")}),
                                         Column(2, "Zeit", {Text("Zeit"), Float(61.25f), Long(-3)})});
    // Given out of order; the set stores them as a, b.
    drivers.Conditions().entries = {"b", "a"};
    drivers.SetIsConstant(0);
    // Non-default source fields make these strings appear in the file; table 2 also gets an empty
    // label.
    TableColumn odd = Column(4, "odd", {Long(1)});
    odd.SetUserdefined(0);
    odd.SetSourceMdb("mdb");
    odd.SetSourceTable("tab");
    odd.SetSourceIndexColumn("idx");
    odd.SetSourceColumn("col");
    // Table 7 is set first, yet the file starts with table 2, which the byte offsets in the later
    // tests rely on.
    set.SetTable(7, drivers);
    set.SetTable(2, ColumnsTable(2, "", {odd}));
    return set;
}

} // namespace

TEST(CF_NDDataSetFile, EmptyDataSetIsTheBareHeader) {
    CF_NDDataSet set;
    // The bare header is 33 bytes. It holds "NDDS", then "VAEn" with a four-byte table count of 0
    // at offset 8. Then "VAst" with twelve 0xFF bytes that read back as the default address, and
    // "VAau" with a single byte.
    EXPECT_EQ(SavedBytes(set),
              std::string("NDDSVAEn\0\0\0\0VAst\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"
                          "VAau\0",
                          33));
    std::istringstream in(SavedBytes(set));
    CF_NDDataSet back;
    EXPECT_TRUE(back.ReadFromStream(in));
    EXPECT_EQ(back.GetStandardAddress(), CellAddress());
}

TEST(CF_NDDataSetFile, WriteThenReadReproducesEveryTableColumnAndCell) {
    CF_NDDataSet set = SampleDataSet();
    const std::string bytes = SavedBytes(set);
    std::istringstream in(bytes);
    CF_NDDataSet back;
    ASSERT_TRUE(back.ReadFromStream(in));
    EXPECT_EQ(Dump(back), Dump(set));
    // Writing what was read gives the same bytes again.
    EXPECT_EQ(SavedBytes(back), bytes);
    EXPECT_EQ(back.GetStandardAddress(), CellAddress(7, 2, 0));
    EXPECT_EQ(back.GetAutoupdate(), 1);
    // Reading sets each table's parent to the set that owns it.
    EXPECT_EQ(back.FindTable(7).GetParent(), &back);
    EXPECT_EQ(back.GetCell(CellAddress(7, 2, 1)).GetFloat(), 61.25f);

    // The same through files, with LoadFile and ClearAndLoad.
    TempDir dir(true);
    // Writing a file into Daten creates that folder before SaveFile uses it.
    dir.write("Daten/other", "");
    ASSERT_TRUE(set.SaveFile("Daten\\set.ndds"));
    EXPECT_EQ(dir.read("Daten/set.ndds"), bytes);
    CF_NDDataSet loaded, cleared;
    // The load path differs in letter case from the saved one and still opens the same file.
    EXPECT_TRUE(loaded.LoadFile("daten\\SET.ndds"));
    EXPECT_EQ(Dump(loaded), Dump(set));
    cleared.SetTable(99, ColumnsTable(99, "old", {}));
    EXPECT_TRUE(cleared.ClearAndLoad("Daten\\set.ndds"));
    EXPECT_EQ(Dump(cleared), Dump(set));
}

TEST(CF_NDDataSetFile, UnknownCellTypesRoundTrip) {
    // A type byte of its own keeps its four bytes.
    CF_NDDataSet set;
    CF_NDTabelle table = ColumnsTable(1, "t", {Column(1, "c", {Long(0x01020304)})});
    set.SetTable(1, table);
    std::string record = SavedBytes(set);
    // The record ends with its only cell, a type byte followed by four value bytes, so the type
    // byte sits five from the end.
    const size_t cell = record.size() - 5;
    record[cell] = '\x03';
    std::istringstream in(record);
    CF_NDDataSet back;
    ASSERT_TRUE(back.ReadFromStream(in));
    EXPECT_EQ(back.GetCell(CellAddress(1, 1, 0)).GetType(), 3);
    EXPECT_EQ(SavedBytes(back), record);
}

TEST(CF_NDDataSetFile, TruncatedFilesAreRefused) {
    CF_NDDataSet sample = SampleDataSet();
    const std::string bytes = SavedBytes(sample);
    // Every proper prefix is refused. Below 33 bytes, the size of a bare header, the earlier
    // standard address must survive; past that the read may already have replaced it.
    for (size_t size = 0; size < bytes.size(); ++size) {
        std::istringstream in(bytes.substr(0, size));
        CF_NDDataSet back;
        back.SetStandardAddress(CellAddress(1, 1, 1));
        EXPECT_FALSE(back.ReadFromStream(in)) << size;
        if (size < 33) {
            EXPECT_EQ(back.GetStandardAddress(), CellAddress(1, 1, 1)) << size;
        }
    }
    // A file cut after the first table keeps that table.
    CF_NDDataSet one;
    one.SetTable(2, SampleDataSet().FindTable(2));
    // A set holding just table 2 saves to a header of the same size followed by table 2, so its
    // length marks where table 2 ends in the sample.
    const size_t firstTableEnd = SavedBytes(one).size();
    std::string cut = bytes.substr(0, firstTableEnd);
    std::istringstream in(cut);
    CF_NDDataSet back;
    EXPECT_FALSE(back.ReadFromStream(in));
    EXPECT_EQ(back.GetTables().size(), 1u);
    EXPECT_EQ(back.GetCell(CellAddress(2, 4, 0)).GetLong(), 1);
}

TEST(CF_NDDataSetFile, OversizedCountsAndLengthsAreRefused) {
    CF_NDDataSet sample = SampleDataSet();
    const std::string bytes = SavedBytes(sample);
    // Offsets of the counts and lengths in the sample: the header's table count, then in the first table
    // (id 2, empty label, no conditions, at 33) its column count, and in its column (at 66) the cell count
    // and the label length.
    struct Case {
        size_t offset;
        const char* value;
    };
    // Offset 8 is the header's table count, and 33 + 8 is the column count of table 2. 66 + 8 and
    // 66 + 24 are the cell count and the label length of its column. The values are little-endian.
    // Besides 0xFFFFFFFF they give 3 tables where 2 follow, 65536 columns, 256 cells and a label
    // length of 0x80000000.
    const Case cases[] = {
        {8, "\xFF\xFF\xFF\xFF"},       {8, "\x03\0\0\0"},
        {33 + 8, "\xFF\xFF\xFF\xFF"},  {33 + 8, "\x00\x00\x01\x00"},
        {66 + 8, "\xFF\xFF\xFF\xFF"},  {66 + 8, "\0\x01\0\0"},
        {66 + 24, "\xFF\xFF\xFF\xFF"}, {66 + 24, "\x00\x00\x00\x80"},
    };
    // These checks keep the loop from running on shifted offsets if the layout changes.
    ASSERT_EQ(bytes.substr(33, 4), "NDTB");
    ASSERT_EQ(bytes.substr(66, 4), "NDCO");
    for (const Case& c : cases) {
        std::string damaged = bytes;
        damaged.replace(c.offset, 4, c.value, 4);
        std::istringstream in(damaged);
        CF_NDDataSet back;
        EXPECT_FALSE(back.ReadFromStream(in)) << c.offset;
    }
}

TEST(CF_NDDataSetFile, TablesWithNegativeIdsAreSkipped) {
    CF_NDDataSet sample = SampleDataSet();
    std::string bytes = SavedBytes(sample);
    // Offset 33 + 16 is the id of table 2, and these bytes read as -2. Both MergeFile and LoadFile
    // skip that table and still return true.
    bytes.replace(33 + 16, 4, "\xFE\xFF\xFF\xFF", 4); // table 2 becomes -2
    for (int way = 0; way < 2; ++way) {
        TempDir dir(true);
        dir.write("f.ndds", bytes);
        CF_NDDataSet back;
        EXPECT_TRUE(way == 0 ? back.MergeFile("f.ndds") : back.LoadFile("f.ndds"));
        EXPECT_EQ(back.GetTables().size(), 1u);
        EXPECT_EQ(back.GetTables().begin()->first, 7u);
    }
}

TEST(CF_NDDataSetFile, MergeReplacesColumnsWhileLoadReplacesTables) {
    TempDir dir(true);
    CF_NDDataSet file;
    file.SetStandardAddress(CellAddress(7, 2, 5));
    file.SetTable(7, ColumnsTable(7, "neu", {Column(2, "zwei", {Long(22)})}));
    ASSERT_TRUE(file.SaveFile("f.ndds"));

    const auto stored = [] {
        CF_NDDataSet set;
        CF_NDTabelle table =
            ColumnsTable(7, "alt", {Column(1, "eins", {Long(1)}), Column(2, "zwei", {Long(2)})});
        table.Conditions().entries = {"c"};
        set.SetTable(7, table);
        set.SetTable(8, ColumnsTable(8, "andere", {Column(1, "x", {Long(8)})}));
        return set;
    };
    // MergeFile takes the file's standard address and replaces only column 2 of table 7, keeping
    // its label, condition and column 1. LoadFile replaces table 7 whole. Both keep table 8, while
    // ClearAndLoad leaves only the file's table.
    CF_NDDataSet merged = stored();
    ASSERT_TRUE(merged.MergeFile("f.ndds"));
    EXPECT_EQ(merged.GetStandardAddress(), CellAddress(7, 2, 5));
    EXPECT_EQ(merged.GetCell(CellAddress(7, 1, 0)).GetLong(), 1);
    EXPECT_EQ(merged.GetCell(CellAddress(7, 2, 0)).GetLong(), 22);
    EXPECT_EQ(merged.FindTable(7).GetName(), "alt");
    EXPECT_EQ(merged.FindTable(7).Conditions().entries.size(), 1u);
    EXPECT_EQ(merged.GetCell(CellAddress(8, 1, 0)).GetLong(), 8);

    CF_NDDataSet loaded = stored();
    ASSERT_TRUE(loaded.LoadFile("f.ndds"));
    EXPECT_TRUE(loaded.GetColumn(7, 1).IsEmptyColumn());
    EXPECT_EQ(loaded.GetCell(CellAddress(7, 2, 0)).GetLong(), 22);
    EXPECT_EQ(loaded.FindTable(7).GetName(), "neu");
    EXPECT_EQ(loaded.GetCell(CellAddress(8, 1, 0)).GetLong(), 8);

    CF_NDDataSet cleared = stored();
    ASSERT_TRUE(cleared.ClearAndLoad("f.ndds"));
    EXPECT_EQ(cleared.GetTables().size(), 1u);
}

TEST(CF_NDDataSetFile, FilesThatCannotBeOpened) {
    TempDir dir(true);
    CF_NDDataSet set = SampleDataSet();
    EXPECT_FALSE(set.MergeFile("missing.ndds"));
    EXPECT_FALSE(set.LoadFile("missing.ndds"));
    EXPECT_EQ(set.GetTables().size(), 2u);
    // ClearAndLoad empties the set even though the file cannot be opened, unlike the two calls
    // above.
    EXPECT_FALSE(set.ClearAndLoad("missing.ndds"));
    EXPECT_TRUE(set.GetTables().empty());
    EXPECT_FALSE(set.SaveFile("no\\such\\folder\\x.ndds"));
    // SaveText returns nothing, so this only has to return on a missing folder.
    set.SaveText("no\\such\\folder\\x.txt");

    std::ostringstream failed;
    // A stream already in a failed state makes both WriteToStream and ReadFromStream report false.
    failed.setstate(std::ios::failbit);
    EXPECT_FALSE(set.WriteToStream(failed));
    std::istringstream failedIn("NDDS");
    failedIn.setstate(std::ios::failbit);
    EXPECT_FALSE(set.ReadFromStream(failedIn));
}

TEST(CF_NDDataSetFile, SaveTextWritesTheTextForm) {
    TempDir dir(true);
    CF_NDDataSet set = SampleDataSet();
    set.SaveText("dump.txt");
    EXPECT_EQ(dir.read("dump.txt"), Dump(set));
}

// A small file whose one text cell holds 20000 letters and two references to itself: the expansion would
// double per nesting level; it stops at the byte bound and ends with the marker (nothing with markers off).
TEST(CF_NDDataSetFile, SelfReferencingTextCellExpandsWithinTheBound) {
    TempDir dir(true);
    const std::string cellText = std::string(20000, 'x') + "[1:1:1][1:1:1]";
    const std::string text =
        "NDDataSet n\n{\n StandardUID( 1, 1, 1 );\n Autoupdate( false );\n"
        " NDTabelle t\n {\n  ID( 1 );\n  IsConstant( false );\n  Groesse( 1 );\n"
        "  Spalte c\n  {\n   ID( 1 );\n   Userdefined( 1 );\n   Source_MDB( \"\" );\n"
        "   Source_Table( \"\" );\n   Source_Column( \"\" );\n   Source_IndexColumn( \"\" );\n"
        "   Groesse( 2 );\n   Data\n   {\n    0, \"head\",\n    1, \"" +
        cellText + "\"\n   }\n  }\n }\n}\n";
    CF_NDDataSet written;
    int line = 0;
    std::string message;
    // ReadNddsText parses the text form and reports the failing line and message through its
    // out-parameters.
    ASSERT_TRUE(ReadNddsText(text, written, &line, &message)) << line << ": " << message;
    ASSERT_TRUE(written.SaveFile("self.ndds"));
    // The file keeps the references unexpanded, so it stays under 21000 bytes.
    EXPECT_LT(dir.read("self.ndds").size(), 21000u);

    CF_NDDataSet set;
    ASSERT_TRUE(set.ClearAndLoad("self.ndds"));
    const std::string marker = "<<Stack voll>>";
    const std::string expanded = set.GetCellText(CellAddress(1, 1, 1));
    // The expansion is cut at exactly kMaxExpandedText bytes before the marker is appended, and it
    // begins with the cell's own 20000 letters.
    ASSERT_EQ(expanded.size(), CF_NDDataSet::kMaxExpandedText + marker.size());
    EXPECT_EQ(expanded.compare(0, 20000, std::string(20000, 'x')), 0);
    EXPECT_EQ(expanded.substr(expanded.size() - marker.size()), marker);

    set.SetErrorMarkers(0);
    // With markers off the same bound leaves only letters, exactly kMaxExpandedText of them.
    EXPECT_EQ(set.GetCellText(CellAddress(1, 1, 1)), std::string(CF_NDDataSet::kMaxExpandedText, 'x'));
}
