/*
 * Keeps one last-error code per thread, starting at ERROR_SUCCESS, and turns the common file
 * errors into short reasons for messages.
 */
#include "platform/LastError.h"

namespace {
// thread_local, so one thread's failure never overwrites another thread's code.
thread_local DWORD t_lastError = ERROR_SUCCESS;
}

DWORD GetLastError() {
    return t_lastError;
}
void SetLastError(DWORD code) {
    t_lastError = code;
}

std::string LastErrorReason(DWORD code) {
    switch (code) {
    case ERROR_DISK_FULL:
        return "the disk is full";
    case ERROR_ACCESS_DENIED:
        return "access denied (a read-only file or folder, or one that is not the user's)";
    case ERROR_FILE_NOT_FOUND:
        return "there is no such file";
    case ERROR_PATH_NOT_FOUND:
        return "its folder does not exist";
    case ERROR_FILENAME_EXCED_RANGE:
        return "the name is too long";
    case ERROR_NOT_ENOUGH_MEMORY:
        return "out of memory";
    case ERROR_SHARING_VIOLATION:
        return "the file is in use";
    default:
        // Any other code is shown by number; for example, 87 gives "error 87".
        return "error " + std::to_string(code);
    }
}
