#pragma once
// A fresh temporary folder per test, removed afterwards. With enter=true the test runs inside it (the game
// resolves its paths against the working directory) and the previous directory is restored at the end.
#include <filesystem>
#include <string>

class TempDir {
public:
    explicit TempDir(bool enter = false);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Host path of a file inside the folder (forward slashes).
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    // Writes bytes to a file inside the folder, creating subfolders.
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
    bool entered_ = false;
};

// Runs dravo-tool with the given argument text (a shell command's rest) in the current directory, within
// the time limit of TimeLimited.h; stdout goes to *out.
int RunTool(const std::string& args, std::string* out = nullptr);
