#pragma once
// The media layer's creatable classes, for CoCreateInstance. Each returns its object with one reference.
#include "platform/Unknown.h"

HRESULT CreateMultiMediaStream(IUnknown** object);
HRESULT CreateAudioDataObject(IUnknown** object);
HRESULT CreateFilterGraph(IUnknown** object);
