#include "platform/media/MediaClasses.h"
HRESULT CreateFilterGraph(IUnknown**) {
    return E_NOTIMPL;
}
