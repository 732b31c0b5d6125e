// Small pieces every boss kind's think and act routines share: the tick,
// facing the character, damping per quarter step, the start of a phase
// routine and of an act routine, and the ways a phase row or an action is
// started. Only the boss kinds' own files use them.
#pragma once

#include <cstdint>

#include "bosses/boss.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "player/player.h"

// An update in which the clocks advance: subStep 0 (every frame at normal
// speed, every fourth in slow motion).
inline bool BossTick() { return subStep == 0; }
// "On tick t": the clock reads t in an update that is a tick.
inline bool OnTick(int32_t clock, int32_t t) { return clock == t && BossTick(); }


// Turns the boss toward the character: facing left (1) when the character
// stands at or left of it.
inline void FaceBossToPlayer(EnemySlot& boss) { FaceCharacter(boss); }


// The start of every phase routine. The cut-in runs: guard 2 (untouchable) and
// false. Otherwise armor left keeps the boss armored (guard -2); an airborne
// boss (state 4) then gets false unless the kind lets it start patterns in the
// air. true: the routine goes on with its schedule.
bool BeginBossPhaseRoutine(EnemySlot& boss, bool airborneAllowed = false);

// The start of an act routine: armor left holds through the action while the
// guard is at or below the limit (0; kinds 32 and 35 use 1).
void HoldBossArmorInAction(EnemySlot& boss, int guardLimit = 0);

// The phasesLeft the boss had when the current stage placed it (0 for a kind
// the stage does not place).
int BossPlacementPhases(const EnemySlot& boss);

// The first phase: row 0 for slot 0 once the battle runs and the boss has life
// (a refused start is simply tried again on the next frame).
void StartFirstBossRow();
// The next phase, started directly: row = placement phasesLeft - phasesLeft.
void StartNextBossRow();

// Puts the boss into action a directly: state 6, actionArg a, action a + 6,
// E_TIME, frame and step 0; pattern and patternArg are cleared too unless
// keepPattern is set.
void EnterBossAction(EnemySlot& boss, int action, bool keepPattern);
