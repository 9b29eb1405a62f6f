#pragma once
// Replay recording of the race being driven and playback of a loaded replay. Nothing is recorded or
// played until replay files are built.
void OpenReplayRecording();
void CloseReplayRecording();
void RecordReplayStep();
void PlayReplayStep();
