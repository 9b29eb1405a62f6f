#pragma once
// The demo car "DemoCar" (group "car"): its shape from demo/car/democar.txt and the models, collision hull
// and textures of its folder "Autos\DemoCar\". Car units (0.1 m): x right, y up, z forward, the origin on
// the ground between the axles.
#include "tools/formats/CobWriter.h"
#include "tools/formats/MoxMeshBuilder.h"
#include "tools/formats/MoxWriter.h"
#include "tools/formats/MtlWriter.h"
#include "tools/formats/RgbaImage.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

// The description texts compiled into the tool: the demo car and the second model, a hatchback.
extern const char kDemoCarText[];
extern const char kDemoHatchText[];
constexpr const char* kDemoCarName = "DemoCar";
constexpr const char* kDemoHatchName = "DemoHatch";

using DemoVec3 = MeshVec3;

struct DemoCarShape {
    float axleZ = 0, wheelX = 0, tyreRadius = 0, rimRadius = 0, tyreWidth = 0;
    float tubHalfWidth = 0, tubBottom = 0, tubTop = 0, tubHalfLength = 0;
    float endsFrom = 0, bodyHalfWidth = 0, chamferZ = 0, chamferY = 0;
    float deckBottom = 0, cabinBottom = 0, cabinTop = 0;
    float cabinZ[4] = {}; // the cabin's rear and front at the waist, then at the roof
    DemoVec3 seat{}, hands{};
    float wheelTilt = 0;
    // The instrument cluster's centre on the dashboard's face and the face's unit normal (towards the seat).
    DemoVec3 cluster{}, clusterFacing{};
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
// Every file of a car folder "Autos\<name>\" built from a description: the models are named after the car.
// False with a message when the description or the hull's check fails.
bool BuildDemoCarFolder(const std::string& name, const char* text,
                        std::vector<std::pair<std::string, std::string>>* files, std::string* error);
