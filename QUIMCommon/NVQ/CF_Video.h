#pragma once
// A video resource, played full-window by the player.
#include "QUIMCommon/NVQ/CF_Playable.h"

namespace NVQ {

class CF_Video : public CF_Playable {
    NVQ_OBJECT_CLASS(CF_Video)

public:
    CF_Video() = default;
    CF_Video(const CF_Video&) = default;

    // The class token only.
    void RegisterKeywords() override;
    // No video player is bound to the front end's objects here: nothing plays, false.
    bool Play() override { return false; }
    bool Stop() override { return false; }

    static uint16_t ClassToken() { return s_classToken; }

private:
    static uint16_t s_classToken;
};

} // namespace NVQ
