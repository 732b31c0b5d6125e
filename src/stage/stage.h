// The stage controller, the stage entry and the area start.
#pragma once

#include <cstdint>

// Runs and draws one frame of the stage (game states 4 and 5).
void RunStage();

// Puts the stage stageNumber into a known state and switches the main loop to
// stage play; the area starts on the next frame. retry 0: a fresh entry (new
// run, next stage, next boss); non-zero: the re-entry after a retry.
void EnterStage(uint8_t retry);

// The first tick of every area: clears the object tables, resets the
// character, the timers and the sequences, reads the map files again, spawns
// the gimmicks and sets up the story beginning of the area.
void RestartArea();

// The second fight of the final arena, as the first fight's end and a retry
// both begin it: the character flies, the arena's floor line stops holding
// anything and the marked-enemy event of the boss in enemy slot 0 starts.
void StartFinalArenaFlight();

// Where the character starts in an area of a stage, before the story set-up.
void AreaStartPosition(int stage, int area, float* x, float* y);

// After a boss is beaten the sequence waits at its frame 61 until the
// character stands or has fallen out of the map; it waits at most this many
// frames, then goes on.
constexpr int BOSS_DOWN_LANDING_WAIT_MAX = 600;
extern int32_t bossDownLandingWait;  // frames waited so far
