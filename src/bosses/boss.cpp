// Values of the boss fight.
#include "bosses/boss.h"

SpecialAttackRow bossPhaseRows[BOSS_PHASE_ROWS];

int32_t perfectPhaseCount;
int32_t phaseHitsTaken;
int32_t phaseResult;
int32_t phaseBonusShown;
uint8_t auraQuipShown;
