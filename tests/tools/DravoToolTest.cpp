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
    static ToolCommandRegistration once("test-once", "test-once", Succeed);
    std::string err;
    EXPECT_EQ(RunWords({"dravo-tool", "test-once"}, &err), 0);
    EXPECT_EQ(RunWords({"dravo-tool", "no-such-word"}, &err), 2);
    EXPECT_NE(err.find("usage: dravo-tool"), std::string::npos);
    EXPECT_EQ(RunWords({"dravo-tool"}, &err), 2);
}

TEST(DravoTool, AWordRegisteredTwiceStopsEveryRun) {
    static ToolCommandRegistration first("test-twice", "test-twice", Succeed);
    static ToolCommandRegistration second("test-twice", "test-twice again", Other);
    // A clash with a word of the tool's own commands counts as well.
    static ToolCommandRegistration vdr("vdr", "vdr again", Other);
    for (const char* word : {"test-twice", "vdr", "cat"}) {
        std::string err;
        EXPECT_EQ(RunWords({"dravo-tool", word}, &err), kToolRegistryBroken) << word;
        EXPECT_NE(err.find("command word \"test-twice\" is registered more than once"), std::string::npos)
            << err;
        EXPECT_NE(err.find("command word \"vdr\" is registered more than once"), std::string::npos) << err;
    }
}
