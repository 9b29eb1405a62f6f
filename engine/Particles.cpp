/*
 * Keeps a fixed pool of particles and a ring of committed tyre-mark segments, and writes both as
 * triangle lists into the shared world vertex buffer. EmitParticle fills a free slot,
 * UpdateParticles ages and moves each live particle once per frame, and DrawParticles, called per
 * view, culls, sorts far to near and appends one textured quad per particle before drawing them.
 * AddSkidSegment copies a wheel's finished segment into the ring. DrawSkidMarks writes the ring
 * and the wheels' open segments only for the first view, and later views redraw that same vertex
 * range through g_SkidBatch. ClearParticlesAndSkids resets the pool, the ring, every count and
 * that batch.
 */
#include "engine/Particles.h"

#include "engine/Direct3DDevice.h"
#include "engine/DynamicBuffers.h"
#include "engine/Vec3.h"
#include "engine/PairSort.h"
#include "engine/Random.h"
#include "engine/RenderView.h"
#include "race/RaceServices.h"

#include <algorithm>
#include <cmath>
#include <cstring>

ParticleSlot g_Particles[kParticleSlots];
// Number of slots with Active set: EmitParticle raises it, UpdateParticles lowers it on expiry and
// also uses it to stop scanning early.
int32_t g_LiveParticles = 0;
int32_t g_ParticlesEmitted = 0;
int32_t g_ParticlesDrawn = 0;

// The first g_SkidCount slots fill in order; once all are used, g_SkidWrap cycles through them and
// overwrites the oldest.
SkidSegment g_SkidRing[kSkidRingSize];
int32_t g_SkidCount = 0;
int32_t g_SkidWrap = 0;
int32_t g_SkidsCommitted = 0;

namespace {

// Cap on particles accepted for drawing per frame across all views; it is also the size of
// g_SortPairs, so the sort buffer cannot overrun.
constexpr int32_t kMaxDrawnPerFrame = 2048;

struct WorldVertex {
    float X, Y, Z;
    uint32_t Colour;
    float U, V;
    float N[3];
};
// The layout must match the stride given to SetStreamSource and the vertex shader's inputs: three
// floats, a colour, two texture coordinates and a normal, 36 bytes with no padding.
static_assert(sizeof(WorldVertex) == kWorldVertexSize);

// The batch the first view of the frame wrote, drawn again by the later views.
struct SkidBatch {
    bool Valid = false;
    uint32_t Start = 0;
    uint32_t Vertices = 0;
} g_SkidBatch;

SortPair g_SortPairs[kMaxDrawnPerFrame];

WorldVertex* WorldWritePointer() {
    // Appended counts whole vertices, so this points at the next unused vertex after everything
    // already written in the current lock.
    return reinterpret_cast<WorldVertex*>(g_WorldAppend.Write) + g_WorldAppend.Appended;
}

// int(v) saturated at the 32-bit limits; v is finite.
int32_t SaturatedInt(float v) {
    // The limits are compared as floats because 2147483648 is exact in float while INT32_MAX is
    // not, and casting a float outside the int range is undefined.
    if (v <= -2147483648.0f) return INT32_MIN;
    if (v >= 2147483648.0f) return INT32_MAX;
    return static_cast<int32_t>(v);
}

// At most 15; a value that is not a number counts as 15, so that a particle always expires.
float AtMost15(float v) {
    return v <= 15.0f ? v : 15.0f;
}

} // namespace

void ClearParticlesAndSkids() {
    for (ParticleSlot& slot : g_Particles)
        slot = ParticleSlot{};
    g_LiveParticles = 0;
    g_ParticlesEmitted = 0;
    g_ParticlesDrawn = 0;
    std::memset(g_SkidRing, 0, sizeof g_SkidRing);
    g_SkidCount = 0;
    g_SkidWrap = 0;
    g_SkidsCommitted = 0;
    // Dropping the batch keeps a later reuse call of DrawSkidMarks from drawing vertices written
    // before the clear.
    g_SkidBatch = SkidBatch{};
}

void EmitParticle(float x, float y, float z, float vx, float vy, float vz, float baseSize, float growth,
                  float lifetime, uint32_t colour) {
    // Split-screen races share the pool; no views counts as one.
    const int32_t capacity = kParticleSlots / std::max(ViewCount, 1);
    // With two views the capacity is 1024, and emission stops once that many particles are live in
    // total; only the first capacity slots are searched for a free one.
    if (g_LiveParticles >= capacity) return;
    ParticleSlot* slot = nullptr;
    for (int32_t i = 0; i < capacity; ++i)
        if (g_Particles[i].Active == 0) {
            slot = &g_Particles[i];
            break;
        }
    // With no free slot among them, the particle is dropped and no count changes.
    if (!slot) return;
    ++g_ParticlesEmitted;
    ++g_LiveParticles;
    const float length = std::sqrt(vx * vx + vy * vy + vz * vz);
    *slot = ParticleSlot{};
    slot->Position[0] = slot->Start[0] = x;
    slot->Position[1] = slot->Start[1] = y;
    slot->Position[2] = slot->Start[2] = z;
    // Speed keeps ten times the velocity's length and Direction only its direction; e.g. v = (0,
    // 3, 4) gives Speed 50 and Direction (0, 0.6, 0.8).
    slot->Speed = length * 10.0f;
    // A zero velocity is not divided: Direction stays (0, 0, 0), so the particle never leaves
    // Start.
    const float scale = length > 0 ? 1.0f / length : 1.0f;
    slot->Direction[0] = vx * scale;
    slot->Direction[1] = vy * scale;
    slot->Direction[2] = vz * scale;
    slot->BaseSize = AtMost15(baseSize);
    slot->Growth = AtMost15(growth);
    slot->Lifetime = AtMost15(lifetime);
    slot->Active = 1;
    slot->Colour = colour;
    slot->Angle = static_cast<float>(GetRandom() % 2000 - 1000) * 0.006283186f;
    slot->Spin = static_cast<float>(GetRandom() % 2000 - 1000) * 0.0006283185f;
    slot->Stamp = ReplayRecordClock;
    // The record is written only after every field is set, so it carries the final values, Stamp
    // included.
    WriteCloudRecord(*slot);
}

void UpdateParticles() {
    // Every particle live at the start ages once, also when others expire on the way.
    int32_t toSee = g_LiveParticles;
    for (ParticleSlot& p : g_Particles) {
        // toSee reaches 0 after the last live particle, so the rest of the pool is not walked.
        if (toSee <= 0) break;
        if (p.Active == 0) continue;
        --toSee;
        p.Age += FrameTime;
        // Lifetime is at most 15 seconds, so with a positive FrameTime every particle reaches this
        // test and frees its slot.
        if (p.Age >= p.Lifetime) {
            p.Active = 0;
            --g_LiveParticles;
            continue;
        }
        // Position moves along a straight line from Start, linear in Age; e.g. Speed 10 gives f of
        // about 1.39 at Age 0 and 8.32 at Age 1, so the particle is already off Start on its first
        // update.
        const float f = (p.Age * 5.0f + 1.0f) * 0.6931472f * p.Speed * 0.2f;
        for (int i = 0; i < 3; ++i)
            p.Position[i] = p.Start[i] + p.Direction[i] * f;
        float angle = std::fmod(p.Age * p.Spin + p.BaseAngle, kTwoPi);
        // fmod keeps the sign of its first operand, so a negative spin gives a negative remainder,
        // which is moved into 0..kTwoPi here.
        if (angle < 0) angle += kTwoPi;
        p.Angle = angle;
    }
}

void DrawParticles() {
    // Once the frame-wide cap is reached nothing more is drawn, so later views of a busy frame can
    // show fewer particles.
    if (g_LiveParticles <= 0 || g_ParticlesDrawn >= kMaxDrawnPerFrame || !g_CurrentView) return;
    if (!LockWorldVertices()) return;
    const RenderView& view = *g_CurrentView;
    const float* cam = view.Camera.Position;
    const float* f = view.Camera.Frame;
    const float mirror = view.Mirror ? -1.0f : 1.0f;
    // Right is column 0 of the camera frame, the same layout Column3 reads for columns 1 and 2,
    // and is negated in a mirrored view so the quads keep their orientation in the mirrored
    // picture.
    const float right[3] = {f[0] * mirror, f[3] * mirror, f[6] * mirror};
    float up[3], forward[3];
    Column3(f, 1, up);
    Column3(f, 2, forward);

    int32_t count = 0;
    for (int32_t i = 0; i < kParticleSlots && g_ParticlesDrawn < kMaxDrawnPerFrame; ++i) {
        ParticleSlot& p = g_Particles[i];
        if (p.Active == 0) continue;
        const float d[3] = {p.Position[0] - cam[0], p.Position[1] - cam[1], p.Position[2] - cam[2]};
        const float ahead = Dot3(d, forward);
        const float squared = Dot3(d, d);
        // Skips particles behind the camera, within 20 units (400 squared) and at non-finite
        // distances; the negated tests also reject NaN.
        if (!(ahead > 0) || !(squared > 400.0f) || !std::isfinite(squared)) continue;
        p.Distance = std::sqrt(squared);
        // Negating the key makes the ascending sort put the farthest first: 100 units gives
        // -25600, ahead of 30 units at -7680.
        g_SortPairs[count++] = {SaturatedInt(p.Distance * -256.0f), i};
        // Counted on acceptance, even if the buffer has no room to write this particle below.
        ++g_ParticlesDrawn;
    }
    QuickSortPairs(g_SortPairs, count);

    // Six vertices per particle. Those past the room left are sorted but not written, and since
    // they come last they are the nearest ones.
    const int32_t room = static_cast<int32_t>(WorldVerticesLeft() / 6);
    const int32_t written = std::min(count, room);
    WorldVertex* out = WorldWritePointer();
    for (int32_t n = 0; n < written; ++n) {
        const ParticleSlot& p = g_Particles[g_SortPairs[n].Value];
        // t is the used fraction of the life, clamped to 1; a zero lifetime counts as fully aged.
        const float t = p.Lifetime > 0 ? std::min(p.Age / p.Lifetime, 1.0f) : 1.0f;
        // Size grows with the square root of age, e.g. BaseSize 2 and Growth 3 give 2 at birth, 5
        // at t = 0.25 and 8 at the end.
        const float size = (std::sqrt(t) * p.Growth + 1.0f) * p.BaseSize;
        // Fades in with distance: 20 units gives 0, 25 gives 0.5, 30 and beyond 1.
        const float near = std::clamp((p.Distance - 20.0f) * 0.1f, 0.0f, 1.0f);
        // Alpha falls with the square of age; e.g. t = 0.5 and near 1 give 0.75 × 0.66 × 255,
        // about 126.
        const int32_t alpha = static_cast<int32_t>((1.0f - t * t) * 0.66f * near * 255.0f);
        const uint32_t colour =
            static_cast<uint32_t>(std::clamp(alpha, 0, 255)) << 24 | (p.Colour & 0xFFFFFF);
        // The centre is lifted by two thirds of the size along world Y, not along the camera's up.
        const float centre[3] = {p.Position[0], p.Position[1] + size * 0.666f, p.Position[2]};
        const float s = std::sin(p.Angle) * size, c = std::cos(p.Angle) * size;
        // Corners of a square of side 2 × size, rotated by Angle. At angle 0 they are (-size,
        // size), (size, size), (size, -size) and (-size, -size), matching the UVs below in order.
        const float offsets[4][2] = {{s - c, c + s}, {c + s, c - s}, {c - s, -c - s}, {-c - s, s - c}};
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        WorldVertex corners[4];
        for (int k = 0; k < 4; ++k) {
            WorldVertex& v = corners[k];
            const float a = offsets[k][0], b = offsets[k][1];
            v.X = centre[0] + right[0] * a + up[0] * b;
            v.Y = centre[1] + right[1] * a + up[1] * b;
            v.Z = centre[2] + right[2] * a + up[2] * b;
            v.Colour = colour;
            v.U = uv[k][0];
            v.V = uv[k][1];
            // Normal for the sky lighting: the corner's direction leaning towards the camera.
            const float inv = size != 0 ? 1.0f / size : 0.0f;
            float n[3];
            for (int i = 0; i < 3; ++i)
                n[i] = (right[i] * a + up[i] * b) * inv - 0.75f * forward[i];
            const float len = Length3(n);
            for (int i = 0; i < 3; ++i)
                v.N[i] = len > 0 ? n[i] / len : 0.0f;
        }
        // Two triangles, 0-1-2 and 0-2-3, that share the diagonal from corner 0 to corner 2.
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int k : order)
            *out++ = corners[k];
    }
    g_WorldAppend.Appended += static_cast<uint32_t>(written) * 6;
    // Unlocked even when nothing was written, to pair with the successful LockWorldVertices above.
    g_WorldVB->Unlock();
    if (written == 0) return;

    g_Device->SetStreamSource(0, g_WorldVB, kWorldVertexSize);
    g_Device->SetVertexShader(g_WorldVertexShader);
    g_Device->SetTexture(0, g_TexParticle);
    // Stage 0 multiplies the particle texture by the vertex colour for both colour and alpha.
    // Stage 1 multiplies that colour by the sky cube map at double strength and passes alpha
    // through.
    g_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    g_Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    g_Device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    g_Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    g_Device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    g_Device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    g_Device->SetTexture(1, g_CubeSky);
    g_Device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE2X);
    g_Device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    g_Device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    g_Device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    g_Device->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
    g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    g_Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    g_Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Two triangles per written particle, starting at the batch start of the current append.
    g_Device->DrawPrimitive(D3DPT_TRIANGLELIST, g_WorldAppend.BatchStart, static_cast<UINT>(written) * 2);
}

void AddSkidSegment(WheelSkidRecord& wheel) {
    const SkidSegment& segment = wheel.Segment;
    // Only a segment in state 2 that has colour on corner 0 or corner 2 is committed; a zero
    // colour on both counts as no mark.
    if (wheel.State == 2 && (segment.Corners[0].Colour != 0 || segment.Corners[2].Colour != 0)) {
        ++g_SkidsCommitted;
        int32_t slot;
        // e.g. once slots 0 to 4095 are filled, the 4097th segment goes to slot 0 and the next one
        // to slot 1.
        if (g_SkidCount < kSkidRingSize) {
            slot = g_SkidCount++;
        } else {
            slot = g_SkidWrap;
            g_SkidWrap = (g_SkidWrap + 1) % kSkidRingSize;
        }
        g_SkidRing[slot] = segment;
        WriteSkidRecord(g_SkidRing[slot], wheel.StartTime);
    }
    // The state is cleared whether or not a commit happened, so DrawSkidMarks no longer writes
    // this segment as an open one.
    wheel.State = 0;
}

bool WriteSkidQuad(const SkidSegment& segment) {
    // Fails without a locked write pointer or when fewer than six vertices remain, and writes
    // nothing then.
    if (!g_WorldAppend.Write || WorldVerticesLeft() < 6) return false;
    WorldVertex* out = WorldWritePointer();
    static const int kOrder[6] = {0, 1, 2, 0, 2, 3};
    // U is 1 at corners 0 and 3 and 0 at 1 and 2, V is always 0, and the normal is zero because
    // the skid draw has lighting off.
    for (int k : kOrder) {
        const SkidCorner& c = segment.Corners[k];
        *out++ = {c.X, c.Y, c.Z, c.Colour, (k == 0 || k == 3) ? 1.0f : 0.0f, 0.0f, {0, 0, 0}};
    }
    g_WorldAppend.Appended += 6;
    return true;
}

void DrawSkidMarks(uint8_t reuse) {
    if (g_SkidCount <= 0) return;
    // Only the first view writes. The batch is reset first, so a failed lock leaves it invalid and
    // the later views of the frame draw nothing.
    if (!reuse) {
        g_SkidBatch = SkidBatch{};
        if (!LockWorldVertices()) return;
        // Ring slots are written in index order, and the loop stops at the first quad that does
        // not fit.
        for (int32_t i = 0; i < g_SkidCount && WriteSkidQuad(g_SkidRing[i]); ++i) {
        }
        // Open segments of wheels still laying a mark are appended too, so a mark shows before it
        // is committed; CarCount is clamped to the Cars array.
        const int32_t cars = std::clamp(CarCount, 0, kMaxCars);
        for (int32_t car = 0; car < cars; ++car)
            for (const WheelSkidRecord& wheel : Cars[car].Wheels)
                if (wheel.State == 2) WriteSkidQuad(wheel.Segment);
        g_WorldVB->Unlock();
        // Records where this frame's skid vertices start and how many were appended, for the later
        // views to reuse.
        g_SkidBatch = {true, g_WorldAppend.BatchStart, g_WorldAppend.Appended};
    }
    // Vertex counts here are multiples of six, so this only skips an empty batch.
    if (!g_SkidBatch.Valid || g_SkidBatch.Vertices <= 3) return;

    g_Device->SetStreamSource(0, g_WorldVB, kWorldVertexSize);
    g_Device->SetVertexShader(g_WorldVertexShader);
    g_Device->SetPixelShader(0);
    g_Device->SetTexture(0, g_TexSkid);
    // Colour comes from the vertex alone; the skid texture only shapes alpha, multiplied by the
    // vertex alpha.
    g_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    g_Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    g_Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    g_Device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    g_Device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    g_Device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    g_Device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
    g_Device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP);
    g_Device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    g_Device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_ANISOTROPIC);
    g_Device->SetTextureStageState(0, D3DTSS_MAXANISOTROPY, 2);
    g_Device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
    g_Device->SetRenderState(D3DRS_LIGHTING, FALSE);
    g_Device->SetRenderState(D3DRS_COLORVERTEX, TRUE);
    g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    g_Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    g_Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Without depth writes, overlapping blended marks do not hide one another.
    g_Device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    g_Device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    // Vertices / 3 triangles from the recorded start: the same range for every view of the frame.
    g_Device->DrawPrimitive(D3DPT_TRIANGLELIST, g_SkidBatch.Start, g_SkidBatch.Vertices / 3);
}
