#pragma once
// INI profile files ("[Section]" lines and "Key=Value" entries) read and written as Windows does it.
// Section and key names compare case-insensitively; values are trimmed of blanks and of one pair of
// enclosing quotes. File names are game paths, resolved against the disk like every game path.
// A file is read once and its keys looked up in what was read, until it changes on disk (its size, time
// stamps or inode) or is written through WritePrivateProfileString; the reads are safe from any thread.
#include "platform/WinTypes.h"

#include <string>
#include <vector>

// A file changed this recently is read again at each read: a change within the same tick of the file
// system's clock may leave its time stamps as they were.
inline constexpr int kProfileSettledMs = 2500;

// The integer of the entry: an optional minus sign and the decimal digits up to the first other character
// ("-1" gives -1 as an unsigned word, "12abc" gives 12, "abc" gives 0). A missing file, section or key, or
// an empty value, gives defaultValue.
UINT GetPrivateProfileInt(const char* section, const char* key, INT defaultValue, const char* fileName);

// Copies the entry's text into buffer (size bytes with the terminating zero) and returns the characters
// copied; a longer text is cut to size - 1. A missing entry gives defaultValue (trailing blanks removed;
// null means empty). A null key lists the section's keys, a null section lists the section names: each name
// zero-terminated, the list ended by a second zero; a list that does not fit is cut and returns size - 2.
DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                              DWORD size, const char* fileName);

// Sets Key=Value in the section, keeping every other line; creates the file and the section as needed.
// A null value removes the key, a null key removes the whole section. FALSE when the file cannot be
// written (or section is null).
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const char* fileName);

// Sets every Key=Value of the list in the section, one after another as WritePrivateProfileString would,
// and replaces the file once: it holds all of them or, on failure (FALSE), none.
struct ProfileEntry {
    std::string key, value;
};
BOOL WritePrivateProfileEntries(const char* section, const std::vector<ProfileEntry>& entries,
                                const char* fileName);

inline UINT GetPrivateProfileIntA(const char* section, const char* key, INT defaultValue,
                                  const char* fileName) {
    return GetPrivateProfileInt(section, key, defaultValue, fileName);
}
inline DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue,
                                      char* buffer, DWORD size, const char* fileName) {
    return GetPrivateProfileString(section, key, defaultValue, buffer, size, fileName);
}
