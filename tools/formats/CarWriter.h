#pragma once
// Writer of a car folder "Autos\<model>\" with every file the car loader reads: the body (paint with 15
// colour variants, glass, two brake lights, the two lettering and the number-plate placeholders), four
// wheels whose tyres use "reifen_seite1.tga" and "profiel01.tga" (so the loader fits them to the tyre
// table's size), the low-detail body and wheels, the shadow, the ".cob" collision hull, driver figures
// 0..11 (figure 0 one file, the others with two further poses) with their heads, the cockpit and the arms
// of every figure, each with its MTL text and PTX textures. Lengths are world units (0.1 m); the car faces
// +z with its left side at -x.
#include <array>
#include <string>
#include <vector>

struct CarFolderSpec {
    std::string model;
    float tyreRadius = 3.2f;
    float rimRadius = 2.0f;
    float tyreWidth = 2.2f;
    std::array<float, 6> box = {-8.75f, 8.75f, 0.0f, 10.25f, -22.875f, 22.75f}; // min x, max x, min y ...
};

// The 1-based body materials of the brake lights (the model table's brake-light columns).
constexpr int kCarBrakeLightMaterials[2] = {3, 4};
// Paint colour of each colour variant 0..14 (0xRRGGBB).
extern const std::array<uint32_t, 15> kCarPaintColours;

// The driver's seat point (the head's place) the figures and arms are made around.
std::array<float, 3> CarSeatPoint(const CarFolderSpec& spec);

// Game paths (backslashes) of every file the writer makes, relative to the folder it writes into.
std::vector<std::string> CarFolderFiles(const CarFolderSpec& spec);

// Writes the car folder under root (made when missing). False with the failing file's path when a file
// cannot be written.
bool WriteCarFolder(const std::string& root, const CarFolderSpec& spec, std::string* failedFile);
