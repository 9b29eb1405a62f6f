#pragma once
// The computer-driver part of `dravo-tool car drive`: its script words ("ai" cars, "option aid",
// "option record", and perf/place/finish/release on "at" lines), the calls it makes in the race frame's
// order, and the lines it prints for the cars the computer drives or aids.
#include "race/ai/AiDriver.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CarDriveAiOptions {
    int32_t aid = 0;    // the driving-aid level (pedal option) 0..2
    uint8_t record = 0; // the track's record-row flag
};

// What an "at" line sets for the computer driver.
struct CarDriveAiEvent {
    std::optional<float> perf;
    std::optional<int32_t> place;
    bool finish = false;
    bool release = false;
};

// "option aid <0|1|2>" and "option record <0|1>": true when w is one of them; *ok tells whether it is valid.
bool ParseAiOption(const std::vector<std::string>& w, CarDriveAiOptions* options, bool* ok);
// The key at w[*i] of an "at" line when it is the computer driver's: true, with *i on its last word and *ok
// telling whether it is valid.
bool ParseAiAtWord(const std::vector<std::string>& w, size_t* i, CarDriveAiEvent* event, bool* ok);
// Applies an event's values to the car.
void ApplyAiEvent(CarRecord& car, const CarDriveAiEvent& event);

// The computer drivers of one run: cars marked ai are driven by AiDriveCar, human cars get the driving aid.
class CarDriveAiRun {
public:
    // Sets the options and frame time, gives every car its defaults (performance 1, race position its
    // number + 1) and finds each car's track block one frame ahead.
    void Start(const CarDriveAiOptions& options, float frame, const std::vector<uint8_t>& ai,
               const std::vector<uint8_t>& human);
    // Before the controls: every car's extents.
    void BeforeControls();
    // The controls of an ai car (AiDriveCar), or the aid on a human car after its player controls.
    void DriveAi(int32_t car);
    void Aid(int32_t car);
    // After the sub-steps: every car's track block one frame ahead.
    void AfterSteps();
    // Lap and situation lines as they happen, and the state lines when print is set.
    void Report(int32_t frame, float time, bool print);

private:
    bool Aided(int32_t car) const;
    void Predict(int32_t car);

    CarDriveAiOptions options_;
    float frame_ = 0.0f;
    std::vector<uint8_t> ai_, human_;
    std::vector<AiSituation> situation_, printed_;
    std::vector<uint8_t> situationShown_;
    std::vector<float> ratio_, lastRoad_, lapStart_;
    std::vector<int32_t> laps_;
};
