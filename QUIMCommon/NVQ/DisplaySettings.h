#pragma once
// The project's display sizes and flags. The project stores them for the renderer and the write-back and
// gives them no meaning itself.
#include "QUIMCommon/NVQ/CF_Vector.h"

namespace NVQ {

struct DisplaySettings {
    using Float3 = CF_Vector::Value;

    DisplaySettings() { SetDefaults(); }
    DisplaySettings(const DisplaySettings&) = default;
    DisplaySettings& operator=(const DisplaySettings&) = default;

    void SetDefaults() {
        Resolution = {848.0f, 480.0f, 0.0f};
        PCResolution = {640.0f, 480.0f, 0.0f};
        MultiDisplayFlag = true;
        WideScreenFlag = false;
        DisplaySize4x3 = {640.0f, 480.0f, 0.0f};
        DisplayOffset4x3 = {104.0f, 0.0f, 0.0f};
        DisplaySize16x9 = {848.0f, 480.0f, 0.0f};
        DisplayOffset16x9 = {0.0f, 0.0f, 0.0f};
    }

    Float3 Resolution;
    Float3 PCResolution;
    bool MultiDisplayFlag = true;
    bool WideScreenFlag = false;
    Float3 DisplaySize4x3;
    Float3 DisplayOffset4x3;
    Float3 DisplaySize16x9;
    Float3 DisplayOffset16x9;
};

} // namespace NVQ
