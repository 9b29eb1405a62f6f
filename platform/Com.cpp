/*
 * Counts, per thread, the CoInitialize calls that CoUninitialize has not yet matched.
 */
#include "platform/Com.h"

namespace {
thread_local int32_t t_comDepth = 0;
}

HRESULT CoInitialize(void*) {
    return t_comDepth++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
    if (t_comDepth > 0) --t_comDepth;
}

int32_t CoInitializeDepth() {
    return t_comDepth;
}
