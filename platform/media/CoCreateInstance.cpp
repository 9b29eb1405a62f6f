/*
 * Makes the media classes in-process. It first checks that COM is initialized, that no aggregation
 * is asked for and that the context is in-process. The new object is then queried for the
 * requested interface, and the creator's own reference is released, so the caller keeps just the
 * queried one.
 */
#include "platform/Com.h"
#include "platform/media/DShow.h"
#include "platform/media/MMStream.h"
#include "platform/media/MediaClasses.h"

HRESULT CoCreateInstance(REFCLSID classId, IUnknown* outer, DWORD context, REFIID riid, void** object) {
    if (!object) return E_INVALIDARG;
    *object = nullptr;
    if (CoInitializeDepth() == 0) return CO_E_NOTINITIALIZED;
    if (outer) return CLASS_E_NOAGGREGATION;
    if (!(context & CLSCTX_INPROC)) return REGDB_E_CLASSNOTREG;
    HRESULT (*create)(IUnknown**) = nullptr;
    if (IsEqualGUID(classId, CLSID_AMMultiMediaStream))
        create = CreateMultiMediaStream;
    else if (IsEqualGUID(classId, CLSID_AMAudioData))
        create = CreateAudioDataObject;
    else if (IsEqualGUID(classId, CLSID_FilterGraph))
        create = CreateFilterGraph;
    else
        return REGDB_E_CLASSNOTREG;
    IUnknown* made = nullptr;
    const HRESULT hr = create(&made);
    if (FAILED(hr)) return hr;
    const HRESULT asked = made->QueryInterface(riid, object);
    made->Release();
    return asked;
}
