#pragma once
// Opening a replay for the game, and checking one without a window.

#include <memory>
#include <string>

class ReplayPlayback;

// The replay at `path`, refused (null, with its one console line) when it is
// damaged, foreign or recorded under other rules than the content read. A
// file that names another build than this one gets a line naming both, and
// opens all the same.
std::unique_ptr<ReplayPlayback> openReplay(const std::string& path);

// Plays every frame of the replay the play state watches, unseen: no frame
// is drawn, and particle effects fade by the frames' steps at full speed.
void playReplayUnseen();

// Plays the replay at `path` unseen and unheard, as fast as it goes, and
// compares every recorded world digest. Prints the final digest and "replay
// verified" and returns 0, or prints the first step that differs (or why the
// file cannot be used) and returns 1. Reads the game's settings and content
// as start-up does, but opens no window and no sound device.
int verifyReplay(const std::string& path);
