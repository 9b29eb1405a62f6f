#pragma once
// COM initialisation of a thread. Nothing here needs COM's machinery; the calls keep their pairing rules so
// that objects created later can insist on an initialised thread.
#include "platform/WinTypes.h"

// S_OK for the first call on a thread, S_FALSE for each further one.
HRESULT CoInitialize(void* reserved);
void CoUninitialize();
// Initialisations of the calling thread not yet matched by CoUninitialize.
int32_t CoInitializeDepth();

// ---- Object creation ----
#include "platform/Guid.h"
#include "platform/Unknown.h"

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;

constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);

// Creates an object of one of the platform's in-process classes (the media classes of platform/media) and
// returns the interface asked for. CO_E_NOTINITIALIZED on a thread without CoInitialize,
// REGDB_E_CLASSNOTREG for an unknown class or a context other than in-process, E_NOINTERFACE when the class
// lacks the interface.
HRESULT CoCreateInstance(REFCLSID classId, IUnknown* outer, DWORD context, REFIID riid, void** object);
