/*
 * Writes NDDS data set texts, builds binary files from them with ndds build and reads them back
 * with ndds dump. A full dump must come back unchanged, showing the dump format is also valid
 * build input. Hand-written texts get defaults for left-out properties. Build errors name the file
 * and line; bad files give status 1 and usage errors give 2.
 */
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A dump as the tool prints it; building it and dumping the result gives the same text.
const char kDump[] = "NDDataSet \n"
                     "{\n"
                     "  StandardUID( 7, 2, -1 );\n"
                     "  Autoupdate( true );\n"
                     "  NDTabelle Fahrer\n"
                     "  {\n"
                     "    conditions( alpha, beta );\n"
                     "    ID( 7 );\n"
                     "    IsConstant( false );\n"
                     "    Groesse( 2 );\n"
                     "    Spalte Name\n"
                     "    {\n"
                     "    ID( 0 );\n"
                     "    Userdefined( 0 );\n"
                     "    Source_MDB( \"m\\\\db\" );\n"
                     "    Source_Table( \"t\" );\n"
                     "    Source_Column( \"c\" );\n"
                     "    Source_IndexColumn( \"i\" );\n"
                     "    Groesse( 3 );\n"
                     "    Data\n"
                     "    {\n"
                     "      0, \"Name\",\n"
                     "      1, \"A\\\"n\\tn\\\\a\\r\\n\xF6\",\n"
                     "      2, \"\"\n"
                     "    }\n"
                     "    }\n"
                     "\n"
                     "    Spalte Zeit in s\n"
                     "    {\n"
                     "    ID( 3 );\n"
                     "    Userdefined( 1 );\n"
                     "    Source_MDB( \"\" );\n"
                     "    Source_Table( \"\" );\n"
                     "    Source_Column( \"\" );\n"
                     "    Source_IndexColumn( \"\" );\n"
                     "    Groesse( 5 );\n"
                     "    Data\n"
                     "    {\n"
                     "      0, \"Zeit\", // \"Name\"\n"
                     "      1, 61.25, // \"A\\\"n\\tn\\\\a\\r\\n\xF6\"\n"
                     "      2, -3, // \"\"\n"
                     "      3, 1.23457e+06.0,\n"
                     "      4, 2.0\n"
                     "    }\n"
                     "    }\n"
                     "\n"
                     "  }\n"
                     "\n"
                     "  NDTabelle \n"
                     "  {\n"
                     "    ID( 9 );\n"
                     "    IsConstant( true );\n"
                     "    Groesse( 0 );\n"
                     "  }\n"
                     "\n"
                     "}\n"
                     "\n";

} // namespace

// kDump covers escapes in quoted text, a column name with spaces, a nameless table with no
// columns, floats printed with a trailing .0 even in exponent form, and comments that echo the
// first column's value on later columns' rows.
TEST(NddsCommand, BuildThenDumpGivesTheTextBack) {
    TempDir dir(true);
    dir.write("set.txt", kDump);
    std::string out;
    // A successful build prints nothing on stdout.
    ASSERT_EQ(RunTool("ndds build set.txt set.ndds", &out), 0);
    EXPECT_EQ(out, "");
    ASSERT_EQ(RunTool("ndds dump set.ndds", &out), 0);
    EXPECT_EQ(out, kDump);

    // Hand-written text: any indentation, CR LF line ends, no trailing commas, no optional properties.
    dir.write("hand.txt", "NDDataSet x\r\n{\r\nNDTabelle T\r\n{\r\nID( 1 );\r\nSpalte S\r\n{\r\nID( 2 );\r\n"
                          "Data\r\n{\r\n0, \"h\"\r\n1, 5 // five\r\n}\r\n}\r\n}\r\n}\r\n");
    // The hand text leaves out StandardUID and Autoupdate; the dump must show them as -1, -1, -1
    // and false.
    ASSERT_EQ(RunTool("ndds build hand.txt hand.ndds", &out), 0);
    ASSERT_EQ(RunTool("ndds dump hand.ndds", &out), 0);
    EXPECT_NE(out.find("  StandardUID( -1, -1, -1 );\n  Autoupdate( false );\n  NDTabelle T\n"),
              std::string::npos);
    // The dump puts a comma after every row but the last and drops the // five comment.
    EXPECT_NE(out.find("      0, \"h\",\n      1, 5\n"), std::string::npos);
}

TEST(NddsCommand, DumpOfTheEmptyDataSetAndOfBadFiles) {
    TempDir dir(true);
    dir.write("empty.txt", "NDDataSet\n{\n}\n");
    std::string out;
    ASSERT_EQ(RunTool("ndds build empty.txt empty.ndds", &out), 0);
    // A data set with no tables gives a 33-byte file, which is compared byte for byte.
    EXPECT_EQ(dir.read("empty.ndds"),
              std::string("NDDSVAEn\0\0\0\0VAst\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFFVAau\0", 33));
    ASSERT_EQ(RunTool("ndds dump empty.ndds", &out), 0);
    EXPECT_EQ(out, "NDDataSet \n{\n  StandardUID( -1, -1, -1 );\n  Autoupdate( false );\n}\n\n");

    // Dropping the last byte of a valid file must make the dump fail with status 1 and print
    // nothing.
    dir.write("short.ndds", dir.read("empty.ndds").substr(0, 32));
    EXPECT_EQ(RunTool("ndds dump short.ndds 2>/dev/null", &out), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(RunTool("ndds dump missing.ndds 2>/dev/null", &out), 1);
    EXPECT_EQ(out, "");

    // A missing subcommand, too few or too many file names and an unknown subcommand are usage
    // errors with status 2.
    EXPECT_EQ(RunTool("ndds 2>/dev/null", &out), 2);
    EXPECT_EQ(RunTool("ndds dump 2>/dev/null", &out), 2);
    EXPECT_EQ(RunTool("ndds dump a b 2>/dev/null", &out), 2);
    EXPECT_EQ(RunTool("ndds build a 2>/dev/null", &out), 2);
    EXPECT_EQ(RunTool("ndds load a b 2>/dev/null", &out), 2);
}

TEST(NddsCommand, BuildReportsTheLineOfAnError) {
    TempDir dir(true);
    const std::string head = "NDDataSet\n{\nNDTabelle T\n{\nID( 1 );\nSpalte S\n{\nID( 2 );\nData\n{\n";
    const std::string tail = "}\n}\n}\n}\n";
    struct Case {
        std::string text;
        std::string message;
    };
    // 500 characters is one more than the 499 a text may hold.
    const std::string longText(500, 'x');
    const Case cases[] = {
        {"", "bad.txt:1: expected \"NDDataSet\""},
        {"NDDataSet\n(\n", "bad.txt:2: expected \"{\""},
        {head + "0, 1\n2, 2\n" + tail, "bad.txt:12: expected row 1, found row 2"},
        {head + "0, abc\n" + tail,
         "bad.txt:11: expected an integer, a float or a text in double quotes, found \"abc\""},
        {head + "0, \"a\\qb\"\n" + tail, "bad.txt:11: unknown escape \\q"},
        {head + "0, \"ab\n" + tail, "bad.txt:11: text without its closing double quote"},
        {head + "0, ,\n" + tail, "bad.txt:11: a value without a type cannot be built"},
        {head + "0, 4294967296\n" + tail, "bad.txt:11: integer \"4294967296\" outside the 32-bit range"},
        {head + "0, 1 x\n" + tail, "bad.txt:11: text behind the value"},
        {head + "0, 1\n}\nGroesse( 2 );\n}\n}\n}\n", "bad.txt:6: column \"S\": Groesse( 2 ) but 1 rows"},
        {head + "}\n}\nGroesse( 3 );\n}\n}\n", "bad.txt:3: table \"T\": Groesse( 3 ) but 1 columns"},
        {"NDDataSet\n{\nNDTabelle T\n{\n}\n}\n", "bad.txt:3: table \"T\" has no ID"},
        {"NDDataSet\n{\nNDTabelle T\n{\nID( -1 );\n}\n}\n", "bad.txt:5: a table id must be 0 or more"},
        {"NDDataSet\n{\nNDTabelle\n{\nID( 1 );\n}\nNDTabelle\n{\nID( 1 );\n}\n}\n",
         "bad.txt:7: table 1 appears twice"},
        {"NDDataSet\n{\nNDTabelle " + longText + "\n{\nID( 1 );\n}\n}\n",
         "bad.txt:3: text longer than 499 characters"},
        {head + "}\nSource_MDB( \"" + longText + "\" );\n}\n}\n}\n",
         "bad.txt:12: text longer than 499 characters"},
        {"NDDataSet\n{\nNDTabelle\n{\nconditions( a, " + longText + " );\nID( 1 );\n}\n}\n",
         "bad.txt:5: text longer than 499 characters"},
        {"NDDataSet\n{\nFarbe( 1 );\n}\n", "bad.txt:3: unknown statement \"Farbe\" in the data set"},
        {"NDDataSet\n{\nStandardUID( 1, 2 );\n}\n", "bad.txt:3: expected three numbers"},
        {"NDDataSet\n{\nAutoupdate( vielleicht );\n}\n",
         "bad.txt:3: expected true or false, found \"vielleicht\""},
        {"NDDataSet\n{\n}\nx\n", "bad.txt:4: text behind the end of the data set"},
        {"NDDataSet\n{\nNDTabelle T\n{\nID( 1 );\n", "bad.txt:6: missing \"}\" of table \"T\""},
    };
    // stderr is merged into out with 2>&1, so each case expects its message and a newline as the
    // whole output.
    for (const Case& c : cases) {
        dir.write("bad.txt", c.text);
        std::string out;
        EXPECT_EQ(RunTool("ndds build bad.txt bad.ndds 2>&1", &out), 1) << c.message;
        EXPECT_EQ(out, c.message + "\n");
    }
    std::string out;
    EXPECT_EQ(RunTool("ndds build missing.txt bad.ndds 2>&1", &out), 1);
    EXPECT_EQ(out, "missing.txt:0: cannot read the file: there is no such file\n");
}
