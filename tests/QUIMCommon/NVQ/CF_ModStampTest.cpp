/*
 * Tests the modification stamp, a pair of quoted time and user strings. It covers parsing and
 * writing with escaped quotes and backslashes, and StampNow and StampUser against an injected
 * local time and user name. It also covers equality that ignores the object name, Create, and
 * StoreBackup with RecallBackup. The injected time and user are global test hooks, so the test
 * that sets them clears them again before it ends.
 */
#include "QUIMCommon/NVQ/CF_ModStamp.h"

#include "platform/SystemInfo.h"
#include "platform/Time.h"
#include "tests/QUIMCommon/NVQ/PropertyTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace NVQ;
using namespace NVQ::test;

namespace {

TEST(CF_ModStamp, ParseAndWrite) {
    // A single string writes an empty user and reports the missing comma, and a number first
    // leaves both strings empty. Input ending after the comma keeps the time with no error.
    const PropertyCase cases[] = {
        {"( \"01.01.2025 12:00:00\" , \"player1\" ) ;", "\"01.01.2025 12:00:00\", \"player1\"", "", -1},
        {"( \"\" , \"\" ) ;", "\"\", \"\"", "", -1},
        {"( \"a\\\"b\" , \"c\\\\d\" ) ;", "\"a\\\"b\", \"c\\\\d\"", "", -1},
        {"( \"t\" ) ;", "\"t\", \"\"", "CF_ModStamp::ExtractValue|,", -1},
        {"( 5 , \"u\" ) ;", "\"\", \"\"", "CF_ModStamp::ExtractValue|string", -1},
        {"( \"t\" , u ) ;", "\"t\", \"\"", "CF_ModStamp::ExtractValue|string", -1},
        {"( \"t\" ,", "\"t\", \"\"", "", -1},
    };
    CheckPropertyTable<CF_ModStamp>(cases, std::size(cases));
}

TEST(CF_ModStamp, StampsTheInjectedTimeAndUser) {
    struct Case {
        SYSTEMTIME time;
        const char* text;
    };
    // SYSTEMTIME holds year, month, weekday, day, hour, minute, second and millisecond. So {2026,
    // 3, 4, 5, 9, 4, 7, 0} is the fifth of March and formats as "05.03.2026 09:04:07";
    // milliseconds are not written.
    const Case cases[] = {
        {{2026, 3, 4, 5, 9, 4, 7, 0}, "05.03.2026 09:04:07"},
        {{1999, 12, 5, 31, 23, 59, 58, 999}, "31.12.1999 23:59:58"},
        {{2030, 1, 2, 1, 0, 0, 0, 0}, "01.01.2030 00:00:00"},
    };
    SetTestUserName(std::string("player1"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetManualLocalTime(&c.time);
        CF_ModStamp stamp;
        stamp.StampNow();
        EXPECT_EQ(stamp.time, c.text);
        EXPECT_EQ(stamp.user, "player1");
    }
    SetManualLocalTime(nullptr);

    // A user name that cannot be read leaves the user empty.
    SetTestUserName(std::nullopt);
    CF_ModStamp stamp;
    stamp.user = "old";
    stamp.StampUser();
    EXPECT_EQ(stamp.user, "");
    ClearTestIdentity();
}

TEST(CF_ModStamp, EqualityIgnoresNames) {
    CF_ModStamp a, b;
    a.SetName("created");
    b.SetName("modified");
    // Two default stamps with different names compare equal; a differing user alone makes them
    // unequal.
    EXPECT_TRUE(a == b);
    a.time = "t";
    b.time = "t";
    a.user = "u";
    EXPECT_TRUE(a != b);
    b.user = "u";
    EXPECT_TRUE(a == b);
    a.Reset();
    EXPECT_TRUE(a == CF_ModStamp());
    EXPECT_EQ(a.GetName(), "");
}

TEST(CF_ModStamp, CreateAndBackupKeepTheClass) {
    CF_ModStamp stamp;
    stamp.time = "t1";
    stamp.user = "u1";
    // Create returns a new object of the stamp's own class through the CF_Object base.
    std::unique_ptr<CF_Object> created(stamp.Create());
    EXPECT_NE(dynamic_cast<CF_ModStamp*>(created.get()), nullptr);
    stamp.StoreBackup();
    stamp.time = "t2";
    stamp.user = "u2";
    stamp.RecallBackup();
    EXPECT_EQ(stamp.time, "t1");
    EXPECT_EQ(stamp.user, "u1");
}

} // namespace
