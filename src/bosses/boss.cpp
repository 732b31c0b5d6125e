// Values of the boss fight.
#include "bosses/boss.h"

#include "frame/game_state.h"

SpecialAttackRow bossPhaseRows[BOSS_PHASE_ROWS];

int32_t perfectPhaseCount;
int32_t phaseHitsTaken;
int32_t phaseResult;
int32_t phaseBonusShown;
uint8_t auraQuipShown;

// Clears the phase rows and each per-fight counter, so a new fight starts with no hits, results,
// bonus or quip recorded.
void ResetBossState() {
  ResetGlobal(bossPhaseRows);
  perfectPhaseCount = 0;
  phaseHitsTaken = 0;
  phaseResult = 0;
  phaseBonusShown = 0;
  auraQuipShown = 0;
}
