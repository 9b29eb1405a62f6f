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
    // Plays the resolved path full-window through the player; its result.
    bool Play() override;
    // Stops the player's video; its result.
    bool Stop() override;

    static uint16_t ClassToken() { return s_classToken; }

private:
    static uint16_t s_classToken;
};

} // namespace NVQ
