#pragma once
// The base of the resources that play: "Play" and "Stop" run when they are read. Nothing plays here.
#include "QUIMCommon/NVQ/CF_Ressource.h"

namespace NVQ {

class CF_Playable : public CF_Ressource {
    NVQ_OBJECT_CLASS(CF_Playable)

public:
    CF_Playable() = default;
    CF_Playable(const CF_Playable&) = default;

    // "Play" and "Stop" (run at once, then their bracketed command block); else the resource's.
    TokenPtr Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context) override;
    void RegisterKeywords() override;

    bool Load() override { return false; }
    bool Unload() override { return false; }
    virtual bool Play() { return false; }
    virtual bool Stop() { return false; }

    static uint16_t ClassToken() { return s_classToken; }

private:
    static uint16_t s_classToken;
    static uint16_t s_play;
    static uint16_t s_stop;
};

} // namespace NVQ
