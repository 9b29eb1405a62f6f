#include "tools/DravoTool.h"

#include <gtest/gtest.h>
#include <string>

namespace {
int Succeed(const std::vector<std::string>&) {
    return 0;
}
int Other(const std::vector<std::string>&) {
    return 5;
}

int RunWords(std::vector<std::string> words, std::string* err) {
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    testing::internal::CaptureStderr();
    const int status = RunDravoTool(static_cast<int>(argv.size()), argv.data());
    *err = testing::internal::GetCapturedStderr();
    return status;
}
} // namespace

TEST(DravoTool, RunsTheRegisteredCommandAndRefusesUnknownWords) {
    static ToolCommandRegistration once("test-once", "a test command", "", Succeed);
    std::string err;
    EXPECT_EQ(RunWords({"dravo-tool", "test-once"}, &err), 0);
    EXPECT_EQ(RunWords({"dravo-tool", "no-such-word"}, &err), 2);
    EXPECT_NE(err.find("usage: dravo-tool"), std::string::npos);
    EXPECT_EQ(RunWords({"dravo-tool"}, &err), 2);
}

TEST(DravoTool, AWordRegisteredTwiceStopsEveryRun) {
    static ToolCommandRegistration first("test-twice", "a test command", "", Succeed);
    static ToolCommandRegistration second("test-twice", "again", "", Other);
    // A clash with a word of the tool's own commands counts as well, and one of subcommands.
    static ToolCommandRegistration vdr("vdr", "again", "", Other);
    static ToolCommandRegistration group("test-group", "a test group");
    static ToolSubcommandRegistration sub("test-group", "sub", "", Succeed);
    static ToolSubcommandRegistration subAgain("test-group", "sub", "", Other);
    // A subcommand needs its group.
    static ToolSubcommandRegistration orphan("test-nogroup", "sub", "", Other);
    for (const char* word : {"test-twice", "vdr", "cat"}) {
        std::string err;
        EXPECT_EQ(RunWords({"dravo-tool", word}, &err), kToolRegistryBroken) << word;
        for (const char* fault : {"command word \"test-twice\" is registered more than once",
                                  "command word \"vdr\" is registered more than once",
                                  "command word \"test-group sub\" is registered more than once",
                                  "subcommands of \"test-nogroup\" but no such command"})
            EXPECT_NE(err.find(fault), std::string::npos) << fault << "\n" << err;
    }
}
