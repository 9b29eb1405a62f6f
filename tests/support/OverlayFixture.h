#pragma once
// A headless device with the written standard textures, recording every draw: for the overlay, particle
// and skid-mark tests.
#include "engine/DynamicBuffers.h"
#include "platform/d3d8/D3D8FrameSink.h"
#include "tests/support/TempDir.h"
#include "tools/harness/OverlayDevice.h"
#include "tools/formats/StdStuffWriter.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

struct DrawLog final : D3D8FrameSink {
    std::vector<D3D8DrawRecord> draws;
    void OnDraw(const D3D8DrawRecord& draw) override { draws.push_back(draw); }
};

// The fields of a vertex at a byte offset: floats or a colour.
inline float VertexFloat(const D3D8DrawRecord& draw, UINT vertex, size_t offset) {
    float f;
    std::memcpy(&f, draw.Vertex(vertex) + offset, sizeof f);
    return f;
}
inline uint32_t VertexColour(const D3D8DrawRecord& draw, UINT vertex, size_t offset) {
    uint32_t c;
    std::memcpy(&c, draw.Vertex(vertex) + offset, sizeof c);
    return c;
}

class OverlayFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteStdStuff("stdstuff"));
        ASSERT_TRUE(OpenOverlayDevice(&log));
    }
    void TearDown() override { CloseOverlayDevice(); }

    // Leaves room for n vertices in the overlay buffer.
    static void LeaveOverlayRoom(uint32_t n) { g_OverlayAppend = {kOverlayVertexCapacity - n, 0, nullptr}; }
    static void LeaveWorldRoom(uint32_t n) { g_WorldAppend = {kWorldVertexCapacity - n, 0, nullptr}; }

    TempDir dir{true};
    DrawLog log;
};
