#pragma once
// What the race and the game's main routine use of the front-end player, declared here so that race/
// includes no header of player/: player/ defines each of them. The data set is the global player's
// (CQUIMPlayer::GetDataSet), the one store the scripts and the engine share; a caller that has it already
// passes it on instead of fetching it again.
#include <cstdint>

namespace NVQ {
class CF_NDDataSet;
struct QueuedMessage;
} // namespace NVQ
struct PadState;

// The loaded project's data set (the player's empty one before a project loads). Threads other than the
// main thread reach its cells only through the copying accessors or under its lock.
NVQ::CF_NDDataSet& FrontEndDataSet();
// Appends a message to the scheduler's incoming list (CQUIMPlayer::PostEvent).
void PostFrontEndEvent(const NVQ::QueuedMessage& message);
// Posts the engine event {1, 32, 0} on port 0 (CQUIMPlayer::PostEngineEvent); the scripts then read the
// event cells of table 3.
void PostFrontEndEngineEvent();
// The player's renderer shut down, its sound table released, project and scheduler emptied; safe to
// repeat (CQUIMPlayer::Unload).
void UnloadFrontEnd();

// The front end's whole run: loads the project named by the command line ("FrontEnd\runtime.qvx" when it
// is empty), runs the frame loop until the program quits, and unloads. False when the project could not be
// loaded (the reason is on standard error); what the load made is unloaded then too. The game main calls it
// once.
bool RunFrontEnd();

namespace PadInput {
// Takes the four active words (non-zero: a controller on that port; pointer-wide, as the poll may pass its
// device pointers) and records; the current ones become the previous ones. A port that was active and is
// no longer sets the pad-lost flag.
void SetPadStates(const uintptr_t active[4], const PadState states[4]);
} // namespace PadInput
