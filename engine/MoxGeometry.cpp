/*
 * Reshapes a MOX model's load-time vertices in place. FitWheel first measures the tyre and rim
 * parts, telling them apart by their materials, and then rescales every part.
 * BakeTextureTransforms folds each part's material texture transform into u and v. Both walk each
 * part's inclusive firstVertex..lastVertex range, so those indices must already lie inside the
 * vertex vector.
 */
#include "engine/MoxGeometry.h"

#include "engine/EngineMath.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace {

bool Textured(const MoxMaterial& m) {
    return m.textureName[0] != '\0' && m.textureMode != 0;
}

float RadialSquared(const MoxLoadVertex& v) {
    return v.position[1] * v.position[1] + v.position[2] * v.position[2];
}

} // namespace

bool IsTyreMaterial(const MoxMaterial& material) {
    return Textured(material) && (strcasecmp(material.textureName, "reifen_seite1.tga") == 0 ||
                                  strcasecmp(material.textureName, "profiel01.tga") == 0);
}

void FitWheel(std::vector<MoxLoadVertex>& vertices, const std::vector<MoxPart>& parts,
              const std::vector<MoxMaterial>& materials, const WheelSize& wheel) {
    // Measure: blended textured parts (glass, decals) are left out.
    float tyreSq = 0.0f, rimSq = 0.0f, minX = 0.0f, maxX = 0.0f;
    // The extents start at zero, so the measured width always spans x = 0. Radii stay squared
    // until the square roots below.
    for (const MoxPart& part : parts) {
        const MoxMaterial& m = materials[size_t(part.material)];
        if (Textured(m) && m.blendMode != 0) continue;
        const bool tyre = IsTyreMaterial(m);
        for (int32_t i = part.firstVertex; i <= part.lastVertex; ++i) {
            const MoxLoadVertex& v = vertices[size_t(i)];
            if (tyre) {
                tyreSq = std::max(tyreSq, RadialSquared(v));
                minX = std::min(minX, v.position[0]);
                maxX = std::max(maxX, v.position[0]);
            } else {
                rimSq = std::max(rimSq, RadialSquared(v));
            }
        }
    }
    const float w = maxX - minX, q = std::sqrt(tyreSq), p = std::sqrt(rimSq);
    // A model with no tyre vertex, no rim vertex or zero width would divide by zero below, so it
    // is left unscaled.
    if (!(w > 0.0f && q > 0.0f && p > 0.0f)) return;
    const float kx = wheel.width / w, kr = wheel.rimRadius / p, kt = wheel.tyreRadius / q;
    for (const MoxPart& part : parts) {
        const bool tyre = IsTyreMaterial(materials[size_t(part.material)]);
        for (int32_t i = part.firstVertex; i <= part.lastVertex; ++i) {
            MoxLoadVertex& v = vertices[size_t(i)];
            float k = kr;
            if (tyre) {
                // Blend from the rim scale at the rim to the tyre scale at the tread. A tyre as deep as the
                // rim has no blend range: it takes the tyre scale.
                const float t = q != p ? (std::sqrt(RadialSquared(v)) - p) / (q - p) : 1.0f;
                // t is not clamped. With rim radius p = 0.3 and tread radius q = 0.5, a tyre
                // vertex at 0.4 gets t = 0.5 and the mean of both scales. One at 0.2 gets t = -0.5
                // and an extrapolated scale.
                k = t * kt + (1.0f - t) * kr;
            }
            v.position[0] *= kx;
            v.position[1] *= k;
            v.position[2] *= k;
        }
    }
}

void BakeTextureTransforms(std::vector<MoxLoadVertex>& vertices, const std::vector<MoxPart>& parts,
                           std::vector<MoxMaterial>& materials) {
    for (const MoxPart& part : parts) {
        MoxMaterial& m = materials[size_t(part.material)];
        // Parts share materials, so later parts using this material already find 1.0.
        if (m.texScaleU == 0.0f) m.texScaleU = 1.0f;
        if (m.texScaleV == 0.0f) m.texScaleV = 1.0f;
        float t[16];
        BuildTextureTransform(t, m.texOffsetU, m.texOffsetV, m.texScaleU, m.texScaleV, m.texAngle);
        for (int32_t i = part.firstVertex; i <= part.lastVertex; ++i) {
            MoxLoadVertex& v = vertices[size_t(i)];
            // u is saved because the new v still needs the old u. Only entries 0, 1, 4, 5, 8 and 9
            // of the 16-float transform are used, with 8 and 9 as the constant terms.
            const float u = v.u;
            v.u = t[0] * u + t[4] * v.v + t[8];
            v.v = t[1] * u + t[5] * v.v + t[9];
        }
    }
}
