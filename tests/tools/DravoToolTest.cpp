#include "tools/commands/DravoTool.h"

#include "tests/support/TempDir.h"
#include "tests/support/TimeLimited.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>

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

// One run of the tool binary in the current directory: exit status, standard output and error.
struct ToolRun {
    int status = -1;
    std::string out, err;
};

// Runs the tool once for each argument text, several at a time (each start loads the graphics
// libraries); the results in the order of the texts. Standard error goes to files in `outside`.
std::vector<ToolRun> RunBinaries(const std::vector<std::string>& args, const TempDir& outside) {
    constexpr size_t kAtOnce = 8;
    std::vector<ToolRun> runs(args.size());
    for (size_t first = 0; first < args.size(); first += kAtOnce) {
        const size_t end = std::min(args.size(), first + kAtOnce);
        std::vector<FILE*> pipes;
        for (size_t i = first; i < end; ++i) {
            const std::string command = std::string(DRAVO_TOOL_PATH) + " " + args[i] + " 2>'" +
                                        outside.file("err" + std::to_string(i) + ".txt") + "'";
            pipes.push_back(::popen(TimeLimited(command).c_str(), "r"));
        }
        for (size_t i = first; i < end; ++i) {
            FILE* pipe = pipes[i - first];
            if (!pipe) continue;
            char buffer[4096];
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
                runs[i].out.append(buffer, n);
            const int status = ::pclose(pipe);
            runs[i].status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            runs[i].err = outside.read("err" + std::to_string(i) + ".txt");
        }
    }
    return runs;
}

// The words after "dravo-tool" up to the first argument of each synopsis line of a usage text ("usage:
// dravo-tool <words> <arguments>", then lines "       dravo-tool ..."); detail lines are left out.
std::vector<std::string> SynopsisWords(const std::string& usage) {
    std::vector<std::string> all;
    std::istringstream lines(usage);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "usage:") words >> word;
        if (word != "dravo-tool") continue;
        std::string path;
        while (words >> word && (std::isalnum(static_cast<unsigned char>(word[0])) != 0))
            path += (path.empty() ? "" : " ") + word;
        all.push_back(path);
    }
    return all;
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

// The clashing registrations stay for the life of the process, so they are made in a child process of
// their own: the tool's other tests in this process keep a sound registry.
int RegisterClashesAndRun() {
    static ToolCommandRegistration first("test-twice", "a test command", "", Succeed);
    static ToolCommandRegistration second("test-twice", "again", "", Other);
    // A clash with a word of the tool's own commands counts as well, and one of subcommands.
    static ToolCommandRegistration vdr("vdr", "again", "", Other);
    static ToolCommandRegistration group("test-group", "a test group");
    static ToolSubcommandRegistration sub("test-group", "sub", "", Succeed);
    static ToolSubcommandRegistration subAgain("test-group", "sub", "", Other);
    // A subcommand needs its group.
    static ToolSubcommandRegistration orphan("test-nogroup", "sub", "", Other);
    int faults = 0;
    for (const char* word : {"test-twice", "vdr", "cat"}) {
        std::string err;
        if (RunWords({"dravo-tool", word}, &err) != kToolRegistryBroken) {
            std::fprintf(stderr, "%s ran\n", word);
            ++faults;
        }
        for (const char* fault : {"command word \"test-twice\" is registered more than once",
                                  "command word \"vdr\" is registered more than once",
                                  "command word \"test-group sub\" is registered more than once",
                                  "subcommands of \"test-nogroup\" but no such command"})
            if (err.find(fault) == std::string::npos) {
                std::fprintf(stderr, "missing: %s\n%s\n", fault, err.c_str());
                ++faults;
            }
    }
    return faults == 0 ? 0 : 1;
}

TEST(DravoToolDeathTest, AWordRegisteredTwiceStopsEveryRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(RegisterClashesAndRun()), ::testing::ExitedWithCode(0), "");
}

// The one convention of every command and subcommand the tool lists: --help prints its usage on standard
// output and exits 0; an unknown option prints the usage on standard error, exits 2 and leaves the folder
// as it was.
TEST(DravoTool, EveryCommandAnswersHelpAndRefusesUnknownOptions) {
    TempDir outside;
    TempDir dir(true);
    const ToolRun top = RunBinaries({"--help"}, outside)[0];
    ASSERT_EQ(top.status, 0) << top.err;
    EXPECT_EQ(top.err, "");
    EXPECT_EQ(top.out.rfind("usage: dravo-tool <command>", 0), 0u) << top.out;

    // The listed commands, each with its one-line summary.
    std::vector<std::string> commands;
    std::istringstream listing(top.out.substr(top.out.find("commands:\n") + 10));
    for (std::string line; std::getline(listing, line) && line.rfind("  ", 0) == 0;) {
        std::istringstream words(line);
        std::string word, summary;
        words >> word >> summary;
        EXPECT_FALSE(summary.empty()) << line;
        commands.push_back(word);
    }
    ASSERT_GE(commands.size(), 20u);

    // Each command's usage, and a group's subcommands from it; then every subcommand's.
    std::vector<std::string> subcommands, args;
    for (const std::string& command : commands)
        args.push_back(command + " --help");
    std::vector<ToolRun> help = RunBinaries(args, outside);
    for (size_t i = 0; i < commands.size(); ++i)
        for (const std::string& path : SynopsisWords(help[i].out)) {
            EXPECT_EQ(path.rfind(commands[i] + " ", 0), path == commands[i] ? std::string::npos : 0u) << path;
            if (path != commands[i]) subcommands.push_back(path);
        }
    EXPECT_GE(subcommands.size(), 40u);
    args.clear();
    for (const std::string& path : subcommands)
        args.push_back(path + " --help");
    const std::vector<ToolRun> subHelp = RunBinaries(args, outside);
    help.insert(help.end(), subHelp.begin(), subHelp.end());

    std::vector<std::string> paths = commands;
    paths.insert(paths.end(), subcommands.begin(), subcommands.end());
    args.clear();
    for (const std::string& path : paths)
        args.push_back(path + " --bogus");
    const std::vector<ToolRun> bogus = RunBinaries(args, outside);
    for (size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        SCOPED_TRACE(path);
        EXPECT_EQ(help[i].status, 0);
        EXPECT_EQ(help[i].out.rfind("usage: dravo-tool " + path, 0), 0u) << help[i].out;
        EXPECT_EQ(help[i].err, "");

        EXPECT_EQ(bogus[i].status, 2);
        EXPECT_EQ(bogus[i].out, "");
        EXPECT_EQ(bogus[i].err.rfind(
                      "dravo-tool " + path + ": unknown option --bogus\nusage: dravo-tool " + path, 0),
                  0u)
            << bogus[i].err;
    }
    // Nothing was written where the tool ran.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}
