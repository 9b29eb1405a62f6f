#pragma once
// What the engine and the front end may use of the race: its state, frame time and the few race
// operations they call. Lower folders include the race only through this header.
#include "race/audio/Mixer.h" // samples and voices: the scenery's path objects play their sounds
#include "race/frame/RaceState.h"

#include <cstdint>
#include <string>

class IDirect3DTexture8;

// The in-race display's tacho textures: the dial of the player's car and the cockpit rev panel.
extern IDirect3DTexture8* TachoDialTexture;
extern IDirect3DTexture8* TachoPanelTexture;

// Polls the input devices (race/input/Input.h); with pollOnly set, as the engine's full-window video does,
// the window messages are withheld from the front end and the ports are not evaluated.
void UpdateInput(bool pollOnly);

// Replay recording of an emitted particle and of a committed skid segment with its start time on the
// recording clock. They write only while a recording is open and not full.
void WriteCloudRecord(const ParticleSlot& slot);
void WriteSkidRecord(const SkidSegment& segment, float startTime);

// The engine command entry point: runs one command text. Every call first hands the text to the command
// observer (when one is set), so tools and tests see every command. The result is not used by the scripts.
int32_t ExecEngine(const char* command);
using EngineCommandObserver = void (*)(const char* command, void* user);
void SetEngineCommandObserver(EngineCommandObserver observer, void* user);

// Cars outside the race loop (the menu car viewer) and their drawing.
// Loads a car into the record from a race entry: index -1 is a car shown outside a race. 1 loaded, 0 not.
int32_t InitCar(CarRecord& record, int32_t index, const RaceCarEntry* entry);
// The path of the car's body file ("Autos\\<folder>\\<model>.mox"), empty when its type names no folder.
std::string CarBodyPath(const CarRecord& record);
// Frees every object slot of the record (each set to -1) and its collision hull.
void FreeCarObjects(CarRecord& record);
// The car's lettering and number-plate textures in place of its body's placeholders. Without a record for
// every car of the race (Cars[0..CarCount)), each logging its debug line; with a record for that car only,
// as the menu viewer shows it: its lettering is switched off, its plate drawn.
void CreateCarLabelTexture();
void CreateCarLabelTexture(CarRecord& record);
void CreatePlateTexture();
void CreatePlateTexture(CarRecord& record);
// Queues the car into the object render queue for the current view (race/car/CarDraw.cpp); draws its ground
// shadow with the given strength (race/car/CarShadows.cpp).
void DrawCar(CarRecord& record);
void DrawCarShadow(CarRecord& record, float strength);

// The front end's data set as the engine reads it: cells copied under the data set's lock (any thread),
// and a scope in which the calling thread gives up the lock levels it holds, for a wait on a thread that
// reads cells.
// The integer of a cell (0 when it is missing).
int32_t CopyFrontEndCellLong(uint32_t table, uint32_t column, uint32_t row);
// The text of a cell; false and an empty text when it is missing.
bool CopyFrontEndCellText(uint32_t table, uint32_t column, uint32_t row, std::string* text);
class FrontEndLockReleased {
public:
    FrontEndLockReleased();
    ~FrontEndLockReleased();
    FrontEndLockReleased(const FrontEndLockReleased&) = delete;
    FrontEndLockReleased& operator=(const FrontEndLockReleased&) = delete;

private:
    uint32_t m_Levels;
};
