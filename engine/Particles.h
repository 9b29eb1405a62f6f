#pragma once
// Particles (smoke, dust and spray drawn as camera-facing quads) and tyre marks (skid segments in a ring),
// both appended into the world vertex buffer every frame.
#include <cstdint>

struct ParticleSlot {
    uint16_t Active = 0; // 1 in use
    float Position[3] = {};
    float Start[3] = {};
    float Direction[3] = {}; // unit direction, or the velocity itself when its length is 0
    float Speed = 0;         // |emission velocity| x 10
    float BaseSize = 0;
    float Lifetime = 0; // seconds
    float Age = 0;
    float Growth = 0; // the size grows by this factor over the life
    float BaseAngle = 0;
    float Angle = 0;     // rotation of the quad, radians
    float Spin = 0;      // radians per second
    float Stamp = 0;     // the replay recording clock at emission, seconds
    float Distance = 0;  // to the camera, written while drawing
    uint32_t Colour = 0; // 0xRRGGBB
};

struct SkidCorner {
    float X, Y, Z;
    uint32_t Colour; // 0xAARRGGBB
};
// Four corners in the order of the quad's outline.
struct SkidSegment {
    SkidCorner Corners[4];
};
static_assert(sizeof(SkidSegment) == 64);

struct WheelSkidRecord;

constexpr int32_t kParticleSlots = 2048;
constexpr int32_t kSkidRingSize = 4096;

extern ParticleSlot g_Particles[kParticleSlots];
extern int32_t g_LiveParticles;
extern int32_t g_ParticlesEmitted;
// Particles written this frame over all views; reset by EndFrameAndPresent.
extern int32_t g_ParticlesDrawn;

extern SkidSegment g_SkidRing[kSkidRingSize];
extern int32_t g_SkidCount;      // 0..4096
extern int32_t g_SkidWrap;       // next slot to overwrite once the ring is full
extern int32_t g_SkidsCommitted; // every commit

void ClearParticlesAndSkids();
// Starts a particle at (x, y, z) moving along v; dropped when this view's share of the pool is used up.
void EmitParticle(float x, float y, float z, float vx, float vy, float vz, float baseSize, float growth,
                  float lifetime, uint32_t colour);
// Ages and moves the live particles by the frame time.
void UpdateParticles();
// Draws the live particles for the current view, far to near.
void DrawParticles();
// Commits a wheel's open segment into the ring when a mark is being laid; the wheel's state becomes 0.
void AddSkidSegment(WheelSkidRecord& wheel);
// Appends one segment's two triangles to the world buffer; false when there is no room.
bool WriteSkidQuad(const SkidSegment& segment);
// reuse 0 (the first view of a frame) writes the ring and the open segments; later views draw that batch.
void DrawSkidMarks(uint8_t reuse);
