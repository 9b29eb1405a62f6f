/*
 * Reads physical memory figures with GlobalMemoryStatus and prints them in Mb. LogMemoryUsage
 * keeps the last used figure in an atomic, so each call from any thread prints the change since
 * the previous call.
 */
#include "engine/MemoryLog.h"
#include "engine/EngineDebugPrint.h"
#include "platform/SystemInfo.h"

#include <atomic>

namespace {

constexpr double kBytesToMb = 9.536743e-07;
// The loading threads log too.
std::atomic<double> g_LastUsedMb{0.0};

MEMORYSTATUS ReadMemoryStatus() {
    MEMORYSTATUS status{};
    status.dwLength = sizeof(status);
    GlobalMemoryStatus(&status);
    return status;
}

} // namespace

void LogMemoryTotals() {
    const MEMORYSTATUS status = ReadMemoryStatus();
    EngineDebugPrint("Total memory: %.2f Mb\nFree memory: %.2f Mb\n", status.dwTotalPhys * kBytesToMb,
                     status.dwAvailPhys * kBytesToMb);
}

void LogMemoryUsage() {
    const MEMORYSTATUS status = ReadMemoryStatus();
    const double used = (double(status.dwTotalPhys) - double(status.dwAvailPhys)) * kBytesToMb;
    EngineDebugPrint("Used memory: %.2f Mb\n", used);
    // The first call compares with 0.0, so the change it prints is the whole used amount.
    const double last = g_LastUsedMb.exchange(used);
    EngineDebugPrint("--- Memory: Used %.2f Mb Free %.2f Mb Last %.2f Mb\n", used,
                     status.dwAvailPhys * kBytesToMb, used - last);
}
