/*
 * Checks that SendToDebugHost delivers a message only when both title and class match the
 * registered sink, passing the exact bytes, wParam and a zero dwData, and that nothing arrives
 * once the sink is cleared. WrapForDebugHost puts the style number and the text into a log_style
 * call.
 */
#include "QUIMCommon/NVQ/SendToDebugHost.h"
#include "platform/DebugHostSink.h"

#include <gtest/gtest.h>

#include <vector>

using namespace NVQ;

TEST(SendToDebugHost, FindsOnlyAWindowOfThatClassAndTitle) {
    EXPECT_FALSE(SendToDebugHost("text", 0, "DebugHost", "#32770")); // no log window by default

    std::vector<DebugHostMessage> received;
    SetDebugHostSink("#32770", "DebugHost", [&](const DebugHostMessage& m) { received.push_back(m); });
    EXPECT_FALSE(SendToDebugHost("text", 0, nullptr, "#32770"));
    EXPECT_FALSE(SendToDebugHost("text", 0, "DebugHost", nullptr));
    EXPECT_FALSE(SendToDebugHost("text", 0, "Other", "#32770"));
    EXPECT_FALSE(SendToDebugHost("text", 0, "DebugHost", "Button"));
    EXPECT_TRUE(received.empty());

    // The embedded zero byte and the empty text both arrive, so the text's length, not a
    // terminator, decides what is sent.
    EXPECT_TRUE(SendToDebugHost(std::string("a\0b", 3), 7, "DebugHost", "#32770"));
    EXPECT_TRUE(SendToDebugHost("", 0, "DebugHost", "#32770"));
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].data, std::string("a\0b", 3)); // cbData is the text's length, no NUL added
    EXPECT_EQ(received[0].wParam, 7u);
    EXPECT_EQ(received[0].dwData, 0u);
    EXPECT_EQ(received[0].windowClass, "#32770");
    EXPECT_EQ(received[0].title, "DebugHost");
    EXPECT_EQ(received[1].data.size(), 0u);

    // A window closed while the program runs is dropped at the next message.
    ClearDebugHostSink();
    EXPECT_FALSE(SendToDebugHost("text", 0, "DebugHost", "#32770"));
    EXPECT_EQ(received.size(), 2u);
}

TEST(SendToDebugHost, WrapsWithTheStyle) {
    EXPECT_EQ(WrapForDebugHost(2, "x\ny"), "--luadh:log_style(2,[[x\ny]])");
}
