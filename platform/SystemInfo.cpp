/*
 * Supplies Windows-style user name, computer name and memory figures on a POSIX system. Each name
 * call goes through Lookup, which returns an active test override (set by SetTestUserName or
 * SetTestComputerName) or else runs the real lookup; CopyName then applies the Windows buffer
 * rules. The override state is shared under g_testMutex, while the real lookups run outside it.
 * Memory figures come from sysinfo, scaled by mem_unit and capped to 32 bits.
 */
#include "platform/SystemInfo.h"
#include "platform/CodePage1252.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <pwd.h>
#include <sys/sysinfo.h>
#include <unistd.h>
#include <vector>

namespace {

// An override only counts while active is set; an active override with no name makes the call
// fail.
struct TestName {
    bool active = false;
    std::optional<std::string> name;
};

std::mutex g_testMutex;
TestName g_testUser;
TestName g_testComputer;

std::optional<std::string> RealUserName() {
    long len = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when the system has no fixed limit, in which case a 16384-byte buffer is
    // used.
    std::vector<char> buf(len > 0 ? static_cast<size_t>(len) : 16384);
    passwd pw{};
    passwd* found = nullptr;
    // Looks up the effective user id; an entry whose name is empty counts as no entry.
    if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_name &&
        *found->pw_name)
        return std::string(found->pw_name);
    // No account entry (a container with a bare user id): the login name of the environment.
    for (const char* var : {"USER", "LOGNAME"})
        if (const char* name = std::getenv(var); name && *name) return std::string(name);
    return std::nullopt;
}

std::optional<std::string> RealComputerName() {
    char host[256] = {};
    // One byte less than the buffer is passed, so the zero-filled last byte still ends the text
    // when the name is cut short.
    if (::gethostname(host, sizeof host - 1) != 0 || !*host) return std::nullopt;
    std::string name = host;
    // The domain part is dropped, the rest is cut to 15 characters and ASCII letters are
    // uppercased: "build-server-eu-west.example" becomes "BUILD-SERVER-EU".
    size_t dot = name.find('.');
    if (dot != std::string::npos) name.resize(dot);
    if (name.size() > MAX_COMPUTERNAME_LENGTH) name.resize(MAX_COMPUTERNAME_LENGTH);
    for (char& c : name)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return name;
}

std::optional<std::string> Lookup(const TestName& test, std::optional<std::string> (*real)()) {
    {
        // The mutex guards only the override read; the real lookup runs unlocked.
        std::lock_guard<std::mutex> lock(g_testMutex);
        if (test.active) return test.name;
    }
    return real();
}

DWORD Cap(unsigned long long v) {
    return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(v);
}

// Copies a name with the Windows buffer rules: too small a buffer reports the size needed (with the NUL).
// On success the user name reports its length with the NUL, the computer name without it.
BOOL CopyName(const std::optional<std::string>& name, char* buffer, DWORD* size, bool sizeCountsNul) {
    // No name gives FALSE and leaves *size as it was.
    if (!name) return FALSE;
    DWORD need = static_cast<DWORD>(name->size() + 1);
    // A null buffer works as a size query: a 4-character name sets *size to 5 and returns FALSE.
    if (!buffer || *size < need) {
        *size = need;
        return FALSE;
    }
    std::memcpy(buffer, name->c_str(), need);
    *size = sizeCountsNul ? need : need - 1;
    return TRUE;
}

} // namespace

BOOL GetUserName(char* buffer, DWORD* size) {
    if (!size) return FALSE;
    std::optional<std::string> name = Lookup(g_testUser, RealUserName);
    // Converted before copying, so the sizes count Windows-1252 bytes, not UTF-8 bytes.
    if (name) name = Utf8ToWindows1252Shown(*name);
    return CopyName(name, buffer, size, true);
}

BOOL GetComputerName(char* buffer, DWORD* size) {
    if (!size) return FALSE;
    return CopyName(Lookup(g_testComputer, RealComputerName), buffer, size, false);
}

void GlobalMemoryStatus(MEMORYSTATUS* status) {
    if (!status) return;
    // Zeroing first leaves the virtual figures at 0, and leaves everything but dwLength at 0 when
    // sysinfo fails.
    std::memset(status, 0, sizeof *status);
    status->dwLength = sizeof *status;
    struct sysinfo info {};
    if (::sysinfo(&info) != 0) return;
    unsigned long long unit = info.mem_unit ? info.mem_unit : 1;
    // Buffer memory counts as available; the sum is clamped to the total.
    unsigned long long total = info.totalram * unit, avail = info.freeram * unit + info.bufferram * unit;
    if (avail > total) avail = total;
    status->dwTotalPhys = Cap(total);
    status->dwAvailPhys = Cap(avail);
    // The load uses the uncapped 64-bit values: 8 GiB total with 2 GiB available gives 75.
    status->dwMemoryLoad = total ? static_cast<DWORD>((total - avail) * 100 / total) : 0;
    status->dwTotalPageFile = Cap(total + info.totalswap * unit);
    status->dwAvailPageFile = Cap(avail + info.freeswap * unit);
    // The virtual address space has no meaningful 32-bit figure here: reported as 0.
}

void SetTestUserName(std::optional<std::string> name) {
    std::lock_guard<std::mutex> lock(g_testMutex);
    g_testUser = TestName{true, std::move(name)};
}

void SetTestComputerName(std::optional<std::string> name) {
    std::lock_guard<std::mutex> lock(g_testMutex);
    g_testComputer = TestName{true, std::move(name)};
}

void ClearTestIdentity() {
    std::lock_guard<std::mutex> lock(g_testMutex);
    g_testUser = TestName{};
    g_testComputer = TestName{};
}
