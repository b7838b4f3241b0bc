#pragma once
// Enemy waves: enemies enter one at a time near the black hole, on a timer
// whose interval shrinks every 20 seconds of play, from 4 s down to 0.5 s.
// After one hundred enemies the timer shows the win picture instead, and the
// world goes on under it.
//
// The counters are process-wide and zero at program start. Entering the play
// state resets the count and the interval (resetWaves); the two timers carry
// over. Every duration is game time: the slow-motion-scaled fixed steps, and
// nothing advances while the menu is shown.

// What the waves carry from step to step. Zero at program start.
struct WaveState {
    float spawnTimer = 0.0f;      // seconds of play since the last spawn
    int spawnCount = 0;           // enemies the timer has spawned
    float difficultyTimer = 0.0f; // seconds of play since the interval last shrank
    float spawnInterval = 0.0f;   // seconds between spawns
};

// The one state the functions below work on.
WaveState& waveState();

// One fixed step of play, after the entities have been updated.
void advanceWaves(float dt);

// The count back to 0 and the interval back to 4 s; the timers are kept.
void resetWaves();

// Both timers back to 0, as at program start: a fresh game within one
// process (the tests start every game this way).
void resetWaveTimers();

// One enemy of a random kind near the black hole, with a random heading and
// motion, queued in the registry. Draws, in order: kind, angle, y, x, spin,
// velocity y, velocity x.
void spawnEnemy();

// Gives the win picture its texture and covers the overlay with it.
void showWinPicture();

// The waves are over: all hundred spawned and the interval run out once
// more, so the win picture is up (from the step that showed it on).
bool wavesOver();

int spawnCount();        // enemies the timer has spawned
float spawnInterval();   // seconds between spawns
float spawnTimer();      // seconds of play since the last spawn
float difficultyTimer(); // seconds of play since the interval last shrank
