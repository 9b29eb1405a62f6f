#pragma once
// The demo car "DemoCar" (group "car"): its shape from demo/car/democar.txt and the models, collision hull
// and textures of its folder "Autos\DemoCar\". Car units (0.1 m): x right, y up, z forward, the origin on
// the ground between the axles.
#include "tools/CobWriter.h"
#include "tools/MoxWriter.h"
#include "tools/MtlWriter.h"
#include "tools/RgbaImage.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

// The description text compiled into the tool.
extern const char kDemoCarText[];
constexpr const char* kDemoCarName = "DemoCar";

using DemoVec3 = std::array<float, 3>;

struct DemoCarShape {
    float axleZ = 0, wheelX = 0, tyreRadius = 0, rimRadius = 0, tyreWidth = 0;
    float tubHalfWidth = 0, tubBottom = 0, tubTop = 0, tubHalfLength = 0;
    float endsFrom = 0, bodyHalfWidth = 0, chamferZ = 0, chamferY = 0;
    float deckBottom = 0, cabinBottom = 0, cabinTop = 0;
    DemoVec3 seat{}, hands{};
    float wheelTilt = 0;
    std::vector<std::array<float, 2>> profile; // the hull's side profile, (z, y) around
    float hullHalfWidth = 0, clearance = 0;
};

// Reads the description; false with "line <n>: <message>".
bool ParseDemoCar(const std::string& text, DemoCarShape* shape, std::string* error);

// A model of the folder: its path inside the car folder without the ending, the ending, and the MTL text
// written beside it ("<stem>.MTL") unless it has no materials of its own (driver poses).
struct DemoCarModel {
    std::string stem;
    std::string ending;
    MoxFileModel model;
    std::vector<MtlMaterialText> materials;
};

// Builds a MOX model part by part: each part has one material and its own vertices. Triangles are wound so
// that (b - a) x (c - a) points out of the surface.
class DemoMesh {
public:
    void Part(uint16_t material);
    // A quad p0..p3 in turn around it, facing `outward`, with corner normals and texture coordinates.
    void Quad(const std::array<DemoVec3, 4>& p, const std::array<DemoVec3, 4>& n,
              const std::array<float, 8>& uv, const DemoVec3& outward);
    void Flat(const std::array<DemoVec3, 4>& p, const DemoVec3& normal);
    // A convex polygon facing `normal`, as a fan from its first corner; uv from x/y of the given frame.
    void Polygon(const std::vector<DemoVec3>& p, const DemoVec3& normal);
    // A six-sided block from its corners (bit 0 max x, bit 1 max y, bit 2 max z), flat faces.
    void Block(const std::array<DemoVec3, 8>& c);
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

DemoVec3 DemoSub(const DemoVec3& a, const DemoVec3& b);
DemoVec3 DemoCross(const DemoVec3& a, const DemoVec3& b);
float DemoDot(const DemoVec3& a, const DemoVec3& b);
DemoVec3 DemoNormalised(const DemoVec3& v);

MtlMaterialText DemoCarPlain(uint32_t id, std::vector<uint32_t> diffuse);
MtlMaterialText DemoCarTextured(uint32_t id, const std::string& texture, bool blended = false);

// The 15 paint colours of the colour variants (0xRRGGBB).
extern const std::array<uint32_t, 15> kDemoCarPaint;

// The body and its low-detail model.
std::vector<DemoCarModel> DemoCarBodyModels(const DemoCarShape& shape);
// The collision hull: the profile extruded, every triangle wound outward.
CobFileHull DemoCarHull(const DemoCarShape& shape);
// False with a message unless the hull is convex with every triangle facing out and its lowest point
// clears the contact plane at +-clearance radians of pitch and roll.
bool CheckDemoCarHull(const CobFileHull& hull, float clearance, std::string* error);
// Wheels and their low-detail forms, the shadow, the drivers and heads, the cockpit and the arms.
std::vector<DemoCarModel> DemoCarPartModels(const DemoCarShape& shape);
// The textures: paths inside the car folder ("Textures/<name>.PTX") and images.
std::vector<std::pair<std::string, RgbaImage>> DemoCarTextures();
