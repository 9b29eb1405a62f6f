#pragma once
// The demo race: the oval scenario, the car of car type 1 with its tables, its engine sounds, every race
// sound, and a keyboard CtrlMappings.ini. "fe demo" and "demo build" write the same content.
#include "QUIMCommon/NVQ/CF_NDDataSet.h"

#include <string>

// The scenario folder and the car's model and engine sound names.
constexpr const char* kDemoTrackName = "Oval";
constexpr const char* kDemoCarModel = "Demo";
constexpr const char* kDemoEngineSound = "motor1";

// The race tables in the sparse text form: entries 7, track records 13, race choices 20, car types 23 with
// their models 30, engines 39, gearboxes 40 and tyres 41, missions 50.
std::string DemoRaceTablesText();
// The demo's data set: the menu's tables with the race tables. False with a message in *error.
bool BuildDemoDataSet(NVQ::CF_NDDataSet& dataSet, std::string* error);

// Writes the race's files into the game folder root (made when missing): "Scenarios\Oval\V1".."V3", the car
// folder, "Motoren", "Sounds" and "CtrlMappings.ini". False with the failing path in *failed.
bool WriteDemoRaceContent(const std::string& root, std::string* failed);
