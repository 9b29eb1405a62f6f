/*
 * Checks that the global logs keep the names they report but create no files. A capture string on
 * the object log collects its formatted output across chained writes, muting, a null write and
 * detaching.
 */
#include "QUIMCommon/NVQ/ObjectLog.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace NVQ;

TEST(ObjectLog, DiscardsTextsAndWritesNoFile) {
    TempDir dir(true);
    EXPECT_STREQ(g_ObjectLog.GetFileName(), "cf_object_log.txt");
    EXPECT_STREQ(g_TokenLog.GetFileName(), ".\\log.txt");

    std::string captured;
    g_ObjectLog.SetCapture(&captured);
    g_ObjectLog.Write("a").Write(std::string("b"))
        << ": n=" << 42 << " u=" << 7u << " c=" << 'x' << " " << static_cast<uint16_t>(28) << true << "\n";
    g_ObjectLog.SetMuted(true);
    g_ObjectLog << "muted";
    g_ObjectLog.SetMuted(false);
    g_ObjectLog.Write(static_cast<const char*>(nullptr));
    g_ObjectLog.SetCapture(nullptr);
    g_ObjectLog << "not captured";
    g_TokenLog << "token log";

    // Muted text is still captured. The null write and the text after detaching add nothing. The
    // uint16_t 28 followed by true prints as "281".
    EXPECT_EQ(captured, "ab: n=42 u=7 c=x 281\nmuted");
    EXPECT_FALSE(std::filesystem::exists("cf_object_log.txt"));
    EXPECT_FALSE(std::filesystem::exists("log.txt"));
    EXPECT_FALSE(std::filesystem::exists(".\\log.txt"));
}
