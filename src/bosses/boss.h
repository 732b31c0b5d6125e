// The boss fight: the phase rows of the current stage's boss and the values
// kept over one fight. The boss lives in enemy slot 0; its running phase is
// slot 2 of activeSpecials, whose loopTime is the boss's pattern clock.
#pragma once

#include <cstdint>

#include "player/player.h"

constexpr int BOSS_SPECIAL_SLOT = 2;    // the boss phase in activeSpecials
constexpr int BOSS_PHASE_ROWS = 12;

// Phase rows of the current stage, built when the boss is placed; the row
// after the last has 255 in bannerIndex.
extern SpecialAttackRow bossPhaseRows[BOSS_PHASE_ROWS];

extern int32_t perfectPhaseCount;       // special phases beaten without a hit
extern int32_t phaseHitsTaken;          // hits taken in the running phase
extern int32_t phaseResult;             // last broken phase: 0 failed, 1 after a hit, 2 clean
extern int32_t phaseBonusShown;         // amount of the bonus banner
extern uint8_t auraQuipShown;           // the stage-4 boss's aura remark was made

// Clears the slot and places the current stage's boss there (9: the stage-6
// second boss into slot 0).
void PlaceStageBoss(int slot);
// Draws the whole frame of the boss appearance.
void DrawBossIntro();
