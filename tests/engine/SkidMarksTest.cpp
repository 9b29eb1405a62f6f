/*
 * Checks the skid-mark store and how it is drawn. Committed wheel segments go into a fixed ring
 * that overwrites its oldest entries. DrawSkidMarks writes the ring, plus any wheel still laying a
 * mark, into the world vertex buffer as one batch on view 0, and later views redraw that batch.
 * Each segment carries its marker in every corner's X, so a ring slot or vertex read back tells
 * which segment it holds.
 */
#include "engine/Direct3DDevice.h"
#include "engine/Particles.h"
#include "race/state/CarRecord.h"
#include "tests/support/OverlayFixture.h"

namespace {

// Corner k gets Y = k so a vertex read back names its corner; only corners 0 and 2 take the given
// colours, and those two colours decide whether the segment is committed.
SkidSegment Segment(float marker, uint32_t colour0 = 0x80FFFFFFu, uint32_t colour2 = 0x80FFFFFFu) {
    SkidSegment s{};
    for (int k = 0; k < 4; ++k)
        s.Corners[k] = {marker, static_cast<float>(k), 0.0f, 0x40000000u};
    s.Corners[0].Colour = colour0;
    s.Corners[2].Colour = colour2;
    return s;
}

// AddSkidSegment is expected to reset the wheel's State to 0 whether or not it commits the
// segment.
void Commit(const SkidSegment& segment, uint16_t state = 2) {
    WheelSkidRecord wheel;
    wheel.State = state;
    wheel.Segment = segment;
    AddSkidSegment(wheel);
    EXPECT_EQ(wheel.State, 0);
}

class SkidMarksTest : public OverlayFixture {
protected:
    void SetUp() override {
        OverlayFixture::SetUp();
        ClearParticlesAndSkids();
        CarCount = 0;
    }
    void TearDown() override {
        ClearParticlesAndSkids();
        for (CarRecord& car : Cars)
            car = CarRecord{};
        CarCount = 0; // cars left behind would read as a race under way
        OverlayFixture::TearDown();
    }
};

TEST_F(SkidMarksTest, RingWrapsOverTheOldestMarks) {
    for (int i = 0; i < kSkidRingSize + 2; ++i)
        Commit(Segment(static_cast<float>(i)));
    // The count stops at the ring size while g_SkidsCommitted keeps the full total; the two newest
    // overwrite slots 0 and 1, so marker 4096 in slot 0 means kSkidRingSize is 4096, and slot 2
    // keeps marker 2, now the oldest.
    EXPECT_EQ(g_SkidCount, kSkidRingSize);
    EXPECT_EQ(g_SkidsCommitted, kSkidRingSize + 2);
    EXPECT_EQ(g_SkidWrap, 2);
    EXPECT_EQ(g_SkidRing[0].Corners[0].X, 4096.0f);
    EXPECT_EQ(g_SkidRing[1].Corners[0].X, 4097.0f);
    EXPECT_EQ(g_SkidRing[2].Corners[0].X, 2.0f);
    ClearParticlesAndSkids();
    EXPECT_EQ(g_SkidCount, 0);
    EXPECT_EQ(g_SkidWrap, 0);
    EXPECT_EQ(g_SkidsCommitted, 0);
}

TEST_F(SkidMarksTest, OnlyLaidMarksWithColourAreCommitted) {
    struct Case {
        uint16_t state;
        uint32_t colour0, colour2;
        bool committed;
    };
    // Only state 2 with a non-zero colour on corner 0 or corner 2 commits; an alpha-only
    // 0x01000000 still counts, and state 3 is refused just like 0 and 1.
    const Case cases[] = {
        {2, 0x80FFFFFFu, 0, true},
        {2, 0, 0x01000000u, true},
        {2, 0, 0, false},
        {1, 0x80FFFFFFu, 0x80FFFFFFu, false},
        {0, 0x80FFFFFFu, 0x80FFFFFFu, false},
        {3, 1, 1, false},
    };
    for (const Case& c : cases) {
        ClearParticlesAndSkids();
        Commit(Segment(1, c.colour0, c.colour2), c.state);
        EXPECT_EQ(g_SkidCount, c.committed ? 1 : 0) << c.state << " " << c.colour0 << " " << c.colour2;
        EXPECT_EQ(g_SkidsCommitted, c.committed ? 1 : 0);
    }
}

TEST_F(SkidMarksTest, LaterViewsRedrawTheFirstViewsBatch) {
    Commit(Segment(1));
    Commit(Segment(2));
    CarCount = 2;
    Cars[0].Wheels[1].State = 2;
    Cars[0].Wheels[1].Segment = Segment(3);
    Cars[1].Wheels[3].State = 1; // not laying a mark
    Cars[1].Wheels[3].Segment = Segment(4);
    DrawSkidMarks(0);
    DrawSkidMarks(1);
    DrawSkidMarks(1);
    // Three quads: the two committed segments, then car 0's wheel, drawn live while in state 2;
    // car 1's wheel in state 1 is skipped. Both calls for view 1 reuse view 0's vertices instead
    // of writing their own.
    ASSERT_EQ(log.draws.size(), 3u);
    const D3D8DrawRecord& d = log.draws[0];
    EXPECT_EQ(d.type, D3DPT_TRIANGLELIST);
    ASSERT_EQ(d.primitiveCount, 6u);
    for (size_t i = 1; i < 3; ++i)
        EXPECT_EQ(log.draws[i].vertices, d.vertices);
    // Triangles (0, 1, 2) and (0, 2, 3); u 1 on corners 0 and 3, 0 on corners 1 and 2; v 0.
    const int order[6] = {0, 1, 2, 0, 2, 3};
    // Vertex i belongs to quad i / 6, so X runs 1, 2, 3 in commit order; offsets 0, 4, 12, 16 and
    // 20 hold X, Y, colour, u and v.
    for (UINT i = 0; i < 18; ++i) {
        const int k = order[i % 6];
        EXPECT_EQ(VertexFloat(d, i, 0), static_cast<float>(1 + i / 6)) << i;
        EXPECT_EQ(VertexFloat(d, i, 4), static_cast<float>(k)) << i;
        EXPECT_EQ(VertexColour(d, i, 12), k == 0 || k == 2 ? 0x80FFFFFFu : 0x40000000u) << i;
        EXPECT_EQ(VertexFloat(d, i, 16), k == 0 || k == 3 ? 1.0f : 0.0f) << i;
        EXPECT_EQ(VertexFloat(d, i, 20), 0.0f) << i;
    }
    const D3D8StateSnapshot& s = d.state;
    EXPECT_EQ(s.textures[0], g_TexSkid);
    EXPECT_EQ(s.StageState(0, D3DTSS_ALPHAOP), DWORD(D3DTOP_MODULATE));
    EXPECT_EQ(s.StageState(0, D3DTSS_MINFILTER), DWORD(D3DTEXF_ANISOTROPIC));
    EXPECT_EQ(s.StageState(0, D3DTSS_MAXANISOTROPY), 2u);
    EXPECT_EQ(s.StageState(1, D3DTSS_COLOROP), DWORD(D3DTOP_DISABLE));
    EXPECT_EQ(s.RenderState(D3DRS_ZWRITEENABLE), FALSE);
    EXPECT_EQ(s.RenderState(D3DRS_ALPHABLENDENABLE), TRUE);
    EXPECT_EQ(s.vertexShader, g_WorldVertexShader);
}

TEST_F(SkidMarksTest, NothingWhenEmptyOrWhenTheFirstViewFailed) {
    DrawSkidMarks(0);
    DrawSkidMarks(1);
    EXPECT_TRUE(log.draws.empty());
    Commit(Segment(1));
    DrawSkidMarks(0);
    ASSERT_EQ(log.draws.size(), 1u);
    // The next frame's first view cannot lock: neither it nor the later views draw the old range.
    LeaveWorldRoom(0);
    DrawSkidMarks(0);
    DrawSkidMarks(1);
    EXPECT_EQ(log.draws.size(), 1u);
}

TEST_F(SkidMarksTest, FullWorldBufferDropsSegments) {
    for (int i = 0; i < 5; ++i)
        Commit(Segment(static_cast<float>(i)));
    // Room for 17 vertices: two quads take 12 and leave 5, short of the 6 a quad needs, so three
    // segments are dropped, the draw holds 4 triangles and 5 vertices stay free.
    LeaveWorldRoom(6 * 2 + 5);
    DrawSkidMarks(0);
    ASSERT_EQ(log.draws.size(), 1u);
    EXPECT_EQ(log.draws[0].primitiveCount, 4u);
    EXPECT_EQ(g_WorldAppend.BatchStart + g_WorldAppend.Appended, kWorldVertexCapacity - 5);
    // Without a lock nothing is written.
    g_WorldAppend.Write = nullptr;
    EXPECT_FALSE(WriteSkidQuad(Segment(9)));
}

} // namespace
