#pragma once
// Kernel object handles. Every object a HANDLE names (open files, directory searches, and whatever else
// the platform layer hands out) derives from KernelObject and is registered while it lives, so a stale or
// made-up handle is refused with ERROR_INVALID_HANDLE instead of being dereferenced.
#include "platform/LastError.h"
#include "platform/WinTypes.h"

struct KernelObject {
    virtual ~KernelObject() = default;
    // Releases what the object holds, just before CloseHandle destroys it: ERROR_SUCCESS, or the error
    // that CloseHandle then reports (a file whose last data could not be written).
    virtual DWORD Close() { return ERROR_SUCCESS; }
};

// Registers a new object and returns its handle (the object is owned by the registry from here on).
HANDLE RegisterHandle(KernelObject* object);

// The live object behind a handle, or null for INVALID_HANDLE_VALUE, null and handles never registered or
// already closed. The caller must not close the handle on another thread while using the object.
KernelObject* LookupHandle(HANDLE handle);

template <class T> T* LookupHandleAs(HANDLE handle) {
    return dynamic_cast<T*>(LookupHandle(handle));
}

// Unregisters and destroys the object; FALSE (ERROR_INVALID_HANDLE) for an unknown handle, and FALSE with
// the object's error when closing it failed (the handle is gone all the same).
BOOL CloseHandle(HANDLE handle);
