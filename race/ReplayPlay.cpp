// The replay's frame: the play head moving at the chosen speed and the end of playback.
#include "race/RaceServices.h"
#include "race/ReplayPlayback.h"

void PlayReplayStep() {
    ReplayPlaybackState& p = ReplayPlayback;
    if (ReplayStreams[kReplayMain].File == INVALID_HANDLE_VALUE) {
        QuitReplay();
        return;
    }
    if (Paused) return;
    p.PlayHead += p.Speed * FrameTime;
    if (p.PlayHead < 0.0f) p.PlayHead = 0.0f;
    if (p.PlayHead >= p.Duration) {
        p.PlayHead = p.Duration;
        QuitReplay();
    }
}
