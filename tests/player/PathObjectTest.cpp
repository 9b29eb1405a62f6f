/*
 * Checks how PathObject splits a backslash path into components and how it caches the rejoined
 * text. SetPath leaves joinedValid at 0. The first GetPath joins the components with the separator
 * and sets joinedValid to 1. After that, edits to components stay hidden until Join is called.
 */
#include "player/PathObject.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(PathObjectTest, SplitsAtBackslashesAndJoinsAgain) {
    struct Case {
        std::string path;
        std::vector<std::string> components;
        std::string joined;
    } cases[] = {
        {"a\\b\\c", {"a", "b", "c"}, "a\\b\\c"},
        {"a\\b\\", {"a", "b"}, "a\\b"}, // the trailing backslash is dropped
        {"\\a\\\\b", {"", "a", "", "b"}, "\\a\\\\b"},
        {"", {""}, ""},
        {"Videos\\intro.mpg", {"Videos", "intro.mpg"}, "Videos\\intro.mpg"},
    };
    // Each empty stretch becomes an empty component, so a leading or doubled backslash survives
    // the round trip. The empty path gives one empty component, and only a single trailing
    // backslash is lost.
    for (const Case& c : cases) {
        PathObject p;
        p.SetPath(c.path);
        EXPECT_EQ(p.joinedValid, 0) << c.path;
        EXPECT_EQ(std::vector<std::string>(p.components.begin(), p.components.end()), c.components) << c.path;
        EXPECT_EQ(p.GetPath(), c.joined) << c.path;
        EXPECT_EQ(p.joinedValid, 1) << c.path;
    }
}

TEST(PathObjectTest, ChangedComponentsAreJoinedOnRequest) {
    PathObject p;
    EXPECT_EQ(p.separator, "\\");
    EXPECT_EQ(p.GetPath(), "");
    p.SetPath("FrontEnd\\runtime.qvx");
    p.GetPath();
    p.components.back() = "other.qvx";
    EXPECT_EQ(p.GetPath(), "FrontEnd\\runtime.qvx"); // still marked joined
    p.Join();
    EXPECT_EQ(p.GetPath(), "FrontEnd\\other.qvx");
    p.SetPath("x");
    EXPECT_EQ(p.GetPath(), "x");
}

} // namespace
