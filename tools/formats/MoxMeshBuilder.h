#pragma once
// Builds MOX models part by part for the writers of car folders: each part has one material and its own
// vertices. Triangles are wound so that (b - a) x (c - a) points out of the surface.
#include "tools/formats/MoxWriter.h"
#include "tools/formats/MtlWriter.h"

#include <array>
#include <cstdint>
#include <vector>

using MeshVec3 = std::array<float, 3>;

MeshVec3 MeshSub(const MeshVec3& a, const MeshVec3& b);
MeshVec3 MeshCross(const MeshVec3& a, const MeshVec3& b);
float MeshDot(const MeshVec3& a, const MeshVec3& b);
// The unit vector along v; straight up for a zero vector.
MeshVec3 MeshNormalised(const MeshVec3& v);

class MoxMeshBuilder {
public:
    // Starts a part with a material (0-based index).
    void Part(uint16_t material);
    // A quad p0..p3 in turn around it, facing `outward`, with corner normals and texture coordinates.
    void Quad(const std::array<MeshVec3, 4>& p, const std::array<MeshVec3, 4>& n,
              const std::array<float, 8>& uv, const MeshVec3& outward);
    // A flat quad with one normal.
    void Flat(const std::array<MeshVec3, 4>& p, const MeshVec3& normal);
    // A convex polygon facing `normal`, as a fan from its first corner; uv from its extent across its two
    // widest axes.
    void Polygon(const std::vector<MeshVec3>& p, const MeshVec3& normal);
    // A six-sided block from its corners (bit 0 max x, bit 1 max y, bit 2 max z), flat faces.
    void Block(const std::array<MeshVec3, 8>& c);
    // An axis-aligned box.
    void Box(float x0, float x1, float y0, float y1, float z0, float z1);
    // A convex side profile (z, y) extruded from x0 to x1.
    void Prism(const std::vector<std::array<float, 2>>& profile, float x0, float x1);
    MoxFileModel Finish(std::vector<uint32_t> materialIds);

private:
    void Close();
    MoxFileModel m_model;
    bool m_open = false;
    uint16_t m_material = 0;
    size_t m_firstTriangle = 0, m_firstVertex = 0;
};

// An untextured material with its diffuse colours (one per colour variant), ambient the same.
MtlMaterialText MtlPlain(uint32_t id, std::vector<uint32_t> diffuse);
