#pragma once
// Texture-stage set-ups of the scenery chunk drawer, one per chunk class.

// Stage 0 the texture, stage 1 blended over it by the diffuse alpha, stage 2 lit by the diffuse colour.
void SetTerrainCombiner();
// The texture lit by the diffuse colour.
void SetSingleTextureCombiner();
// The lit texture with an environment map blended over it by the texture alpha.
void SetEnvMapCombiner();
// Water: texture alpha as colour, tinted by the day or night water colour.
void SetWaterCombiner();
