#pragma once
// COM initialisation of a thread. Nothing here needs COM's machinery; the calls keep their pairing rules so
// that objects created later can insist on an initialised thread.
#include "platform/WinTypes.h"

// S_OK for the first call on a thread, S_FALSE for each further one.
HRESULT CoInitialize(void* reserved);
void CoUninitialize();
// Initialisations of the calling thread not yet matched by CoUninitialize.
int32_t CoInitializeDepth();
