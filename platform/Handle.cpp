/*
 * Keeps every registered kernel object in one set under one mutex; a HANDLE is the object's own
 * pointer and is valid only while that pointer is in the set. CloseHandle removes the object under
 * the lock, then closes and deletes it after releasing the lock.
 */
#include "platform/Handle.h"

#include "platform/LastError.h"

#include <mutex>
#include <unordered_set>

namespace {
std::mutex g_handleMutex;
std::unordered_set<KernelObject*>& LiveObjects() {
    // A function-local static, built on first use.
    static std::unordered_set<KernelObject*> live;
    return live;
}
} // namespace

HANDLE RegisterHandle(KernelObject* object) {
    if (!object) return INVALID_HANDLE_VALUE;
    std::lock_guard<std::mutex> lock(g_handleMutex);
    LiveObjects().insert(object);
    return static_cast<HANDLE>(object);
}

KernelObject* LookupHandle(HANDLE handle) {
    if (!handle || handle == INVALID_HANDLE_VALUE) return nullptr;
    auto* object = static_cast<KernelObject*>(handle);
    std::lock_guard<std::mutex> lock(g_handleMutex);
    return LiveObjects().count(object) ? object : nullptr;
}

BOOL CloseHandle(HANDLE handle) {
    KernelObject* object = nullptr;
    if (handle && handle != INVALID_HANDLE_VALUE) {
        std::lock_guard<std::mutex> lock(g_handleMutex);
        auto it = LiveObjects().find(static_cast<KernelObject*>(handle));
        if (it != LiveObjects().end()) {
            object = *it;
            LiveObjects().erase(it);
        }
    }
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The object is already out of the set, so a second CloseHandle of this handle fails with
    // ERROR_INVALID_HANDLE even when Close reports an error.
    const DWORD error = object->Close();
    delete object;
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}
