/*
 * TempDir creates a unique folder under the system temp directory and, when asked, makes it the
 * working directory until it is destroyed. The destructor returns to the earlier directory and
 * deletes the folder and its contents. write and read move whole files as raw bytes. RunTool runs
 * the tool binary through a shell under the TimeLimited wrapper, collects its stdout and turns the
 * wait status into an exit code.
 */
#include "tests/support/TempDir.h"
#include "tests/support/TimeLimited.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

TempDir::TempDir(bool enter) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "dravo-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place inside tmpl's buffer, so made points into tmpl.
    char* made = ::mkdtemp(tmpl.data());
    path_ = made ? std::filesystem::path(made) : std::filesystem::temp_directory_path();
    if (enter) {
        // The old directory is saved before the change so the destructor can go back to it.
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
        entered_ = true;
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overloads keep the destructor from throwing, and the process leaves the
    // folder before the folder is removed.
    if (entered_) std::filesystem::current_path(previous_, ec);
    std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
    std::filesystem::path p = path_ / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempDir::read(const std::string& name) const {
    std::ifstream f(path_ / name, std::ios::binary);
    std::ostringstream s;
    // The whole file is copied through its buffer; if the file cannot be opened nothing is copied
    // and the result is an empty string.
    s << f.rdbuf();
    return s.str();
}

int RunTool(const std::string& args, std::string* out) {
    std::string cmd = std::string(DRAVO_TOOL_PATH) + " " + args;
    FILE* p = ::popen(TimeLimited(cmd).c_str(), "r");
    if (!p) return -1;
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    int status = ::pclose(p);
    if (out) *out = text;
    // A child ended by a signal gives -1, the same value as a failed popen; a timeout shows up as
    // timeout's own exit status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
