/*
 * Fills the table with the engine's overlay functions once; HudOverlay starts as a copy whose
 * entries callers may replace.
 */
#include "race/hud/HudOverlay.h"

#include "engine/Overlay.h"

const HudOverlayOps& DefaultHudOverlay() {
    static const HudOverlayOps ops{DrawSprite,         DrawTextShadowed, DrawTextShadowedColor,
                                   DrawDigitsShadowed, BigFontTextWidth, DrawTrackRadar,
                                   DrawArcGauge,       DrawGaugeNeedle};
    return ops;
}

HudOverlayOps HudOverlay = DefaultHudOverlay();
