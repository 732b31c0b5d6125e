// The pieces the boss kinds' routines share.
#include "bosses/boss_common.h"

#include <cmath>

#include "player/player.h"
#include "stage/stage_state.h"

bool BeginBossPhaseRoutine(EnemySlot& boss, bool airborneAllowed) {
    if (BossPhaseSlot().cutInTimer > 0) {
        boss.guard = 2;
        return false;
    }
    if (boss.E_AMOR > 0) boss.guard = -2;
    return airborneAllowed || boss.state != ENEMY_AIRBORNE;
}

void HoldBossArmorInAction(EnemySlot& boss, int guardLimit) {
    if (boss.E_AMOR > 0 && boss.guard <= guardLimit) boss.guard = -2;
}

void StartFirstBossRow() {
    EnemySlot& boss = enemySlots[0];
    if (BOSS_BATTLETIME > 0 && boss.E_LIFE > 0) StartBossPhase(boss, 0);
}

void StartNextBossRow() {
    EnemySlot& boss = enemySlots[0];
    StartBossPhase(boss, BossPlacementPhases(boss) - boss.phasesLeft);
}

void EnterBossAction(EnemySlot& boss, int action, bool keepPattern) {
    if (!keepPattern) {
        EnterEnemyAction(boss, action);
        return;
    }
    boss.state = ENEMY_ACTION;
    boss.actionArg = static_cast<uint8_t>(action);
    boss.action = static_cast<uint8_t>(action + 6);
    boss.E_TIME = 0;
    boss.frame = 0;
    boss.step = 0;
}
