// A headless boss arena for the boss tests, on top of the stage harness
// (support/stage_harness.h): enters a stage's boss area in a chosen mode and
// difficulty, runs the appearance to the battle start, hits the boss through
// the character's own attack-object update, steps frames and reads the boss
// (enemy slot 0), its phase (slot 2 of activeSpecials) and the enemies'
// attack objects.
//
// What the bosses spawn, say and play is recorded by tests/wrap/ in the
// programs named boss_*_test (spawn_calls.h: SpawnCalls, SpawnCallsOf, with
// "SpawnEnemy" besides the spawners of the other programs).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "enemies/enemy.h"
#include "player/player.h"
#include "stage/stage_state.h"

// Starts the game headless (false when that fails) and enters the boss area of
// `stage` (0..6; 9 the prologue's area 0) in `mode` at `difficulty`, then runs
// frames up to the area's start: the boss is placed and, in a boss area, the
// battle clock already runs (as after a retry). retry != 0 enters as a retry
// does.
bool EnterBossArea(int stage, int mode = GAME_MODE_STORY, int difficulty = DIFFICULTY_NORMAL, int retry = 0);

// EnterBossArea with the log collected into `lines` (the log's sink is put
// back after); returns what EnterBossArea gave.
bool EnterBossAreaLogging(int stage, std::vector<std::string>* lines, int mode = GAME_MODE_STORY);
// Fails on each line of `lines` that holds `error` (and `topic`, when given).
void ExpectNoLogLines(const std::vector<std::string>& lines, const std::string& error, const std::string& topic = "");
// The boss's sheets cut into motion slot `slot` at the stage load: rows 0 to
// cut - 1 have their first and last cells (by the slot's frame counts), rows
// cut to end - 1 have none.
void ExpectBossSheetsCut(int slot, int cut, int end);

// The story's way in: the battle clock stopped, no phase running, the boss
// placed afresh (as the boss-entry events place it) and the appearance
// sequence started, so that it runs through the stage frame (376 frames).
void StartBossAppearance();
// Runs the appearance sequence from wherever it is to the battle start.
void SkipToBattle();

// Runs n whole main-loop iterations with nothing held.
void StepBossFrames(int n);
// Runs frames (at most `limit`) until `done` holds; false when it never did.
bool StepBossFramesUntil(bool (*done)(), int limit);

// The same with the character kept alive: its life and invincibility are
// refilled before every frame.
void StepBossFramesSafely(int n);
bool StepBossFramesSafelyUntil(bool (*done)(), int limit);
// The boss phase runs and the game goes on: its cut-in and the freeze are over.
bool BossPhaseRunsFreely();

// The boss, its phase slot and the phase row in use.
EnemySlot& Boss();
ActiveSpecial& BossPhase();

// One hit on the boss by an attack object of the character placed on the
// boss's body centre: action `action`'s header carries `damage` and `hitKind`
// for this hit (restored afterwards), and the object goes through the
// character's attack-object update once, then is removed. Returns whether the
// boss's life, armor or state changed.
bool HitBoss(int damage, int hitKind = 0, int action = 8);

// Hits (one a frame) until the armor of the running phase is gone; false when
// it still stands after `limit` frames.
bool BreakBossArmor(int limit = 600);
// Hits (one a frame) until the running phase is broken (phasesLeft lowered);
// false when it was not within `limit` frames.
bool BreakBossPhase(int limit = 1200);

// The live attack objects of the enemies' side (slots 256..767), in slot
// order; ownerKind < 0: of every owner.
std::vector<AttackObject*> EnemyAttackObjects(int ownerKind = -1);
