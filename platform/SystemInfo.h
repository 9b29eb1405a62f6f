#pragma once
// Who runs the game, on which machine, and how much memory it has.
#include "platform/WinTypes.h"

#include <optional>
#include <string>

constexpr DWORD MAX_COMPUTERNAME_LENGTH = 15;
constexpr DWORD UNLEN = 256;

// The login name of the user in Windows-1252 (a character the code page lacks, or a byte that is not
// UTF-8, shown as kStandIn1252). *size holds the buffer size on entry; on success it holds the characters
// copied including the terminating zero. FALSE when there is no name or it does not fit (*size then holds
// the size needed).
BOOL GetUserName(char* buffer, DWORD* size);
// The machine's name, at most MAX_COMPUTERNAME_LENGTH characters. On success *size holds the characters
// copied without the terminating zero; FALSE as for GetUserName.
BOOL GetComputerName(char* buffer, DWORD* size);

inline BOOL GetUserNameA(char* buffer, DWORD* size) {
    return GetUserName(buffer, size);
}
inline BOOL GetComputerNameA(char* buffer, DWORD* size) {
    return GetComputerName(buffer, size);
}

// Memory figures in bytes, each capped at 0xFFFFFFFF; a figure the system does not report is 0.
struct MEMORYSTATUS {
    DWORD dwLength;
    DWORD dwMemoryLoad; // percent in use
    DWORD dwTotalPhys;
    DWORD dwAvailPhys;
    DWORD dwTotalPageFile;
    DWORD dwAvailPageFile;
    DWORD dwTotalVirtual;
    DWORD dwAvailVirtual;
};
void GlobalMemoryStatus(MEMORYSTATUS* status);

// Test identities: a set optional replaces the system's name (UTF-8), std::nullopt makes the call fail.
void SetTestUserName(std::optional<std::string> name);
void SetTestComputerName(std::optional<std::string> name);
// Returns both calls to the real system.
void ClearTestIdentity();
