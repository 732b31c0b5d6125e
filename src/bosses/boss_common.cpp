// The pieces the boss kinds' routines share.
#include "bosses/boss_common.h"

#include <cmath>

#include "common/arith.h"
#include "common/slots.h"
#include "effects/effects.h"
#include "platform/random.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/map.h"
#include "stage/scenario.h"
#include "stage/stage_state.h"

// The cut-in check comes first, so an untouchable boss is never given the armored guard. The
// armored guard is set before the airborne test, even when that test then returns false.
bool BeginBossPhaseRoutine(EnemySlot& boss, bool airborneAllowed) {
  if (BossPhaseSlot().cutInTimer > 0) {
    boss.guard = 2;
    return false;
  }
  if (boss.E_AMOR > 0) boss.guard = -2;
  return airborneAllowed || boss.state != ENEMY_AIRBORNE;
}

// A guard above the limit stays as the action set it.
void HoldBossArmorInAction(EnemySlot& boss, int guardLimit) {
  if (boss.E_AMOR > 0 && boss.guard <= guardLimit) boss.guard = -2;
}

void FaceBossToCentre(EnemySlot& boss) { boss.facing = boss.E_X >= ArenaMiddleX() ? 1 : 0; }

void HoldLastBossPhase(EnemySlot& boss, int16_t armor) {
  if (BossPhaseSlot().cutInTimer > 0) {
    boss.guard = 2;
    return;
  }
  const SpecialAttackRow* row = SlotAt(bossPhaseRows, BossPhaseSlot().rowIndex);
  // SlotAt gives null for a row index outside the table; such an index is treated like a non-last
  // row and gets the armor refill.
  if (row != nullptr && row->rowKind == ROW_KIND_LAST) {
    if (boss.E_AMOR > 0) boss.guard = -2;
  } else {
    // Kept: set every frame, so only that much armor damage in one frame breaks it.
    boss.E_AMOR = armor;
    boss.guard = -2;
  }
  boss.airborne = 1;
}

void StartFirstBossRow() {
  EnemySlot& boss = enemySlots[0];
  if (BOSS_BATTLETIME > 0 && boss.E_LIFE > 0) StartBossPhase(boss, 0);
}

void StartNextBossRow() {
  EnemySlot& boss = enemySlots[0];
  // Rows run in order: a boss placed with 3 phases and 1 left starts row 3 - 1 = 2.
  StartBossPhase(boss, BossPlacementPhases(boss) - boss.phasesLeft);
}

void EnterBossAction(EnemySlot& boss, int action, bool keepPattern) {
  if (!keepPattern) {
    EnterEnemyAction(boss, action);
    return;
  }
  // This path writes the action fields itself instead of calling EnterEnemyAction, so pattern and
  // patternArg keep their values.
  boss.state = ENEMY_ACTION;
  boss.actionArg = static_cast<uint8_t>(action);
  boss.action = static_cast<uint8_t>(action + 6);
  boss.E_TIME = 0;
  boss.frame = 0;
  boss.step = 0;
}

bool PlanBossMove(EnemySlot& boss) {
  if (OnTick(BossLoopTime(), 1)) {
    if (boss.landTimer > 0) {
      BossLoopTime() = 0;  // the landing settles first
      return false;
    }
    ClassifyPlayerSituation(boss, 1);
    // Situations 0..3 give 0, 4..7 give 1 and anything above 7 gives 2; for example, situation 5
    // gives patternArg 1.
    boss.patternArg = boss.situation <= 3 ? 0 : boss.situation <= 7 ? 1 : 2;
    FaceCharacter(boss);
  }
  if (boss.state == ENEMY_AIRBORNE) return false;
  boss.step = 0;
  return true;
}

void SpawnBossTakeOffDust(const EnemySlot& boss) {
  const float x = boss.E_X;
  const float y = boss.E_Y + 30;
  const auto [p1, a1] = RandomArgs({4, 255});
  SpawnMovingEffect(0, 20, x + 8, y, 0.1f, 24, 1, p1 + 8, a1);
  const auto [p2, a2] = RandomArgs({4, 255});
  SpawnMovingEffect(360, 20, x - 8, y, 0.1f, 24, 1, p2 + 8, a2);
  const auto [p3, a3] = RandomArgs({4, 255});
  SpawnEffect(20, 24, x, y, p3 + 8, static_cast<uint16_t>(a3), 0);
}

void MoveBossBody(EnemySlot& boss) {
  MoveEnemyBySpeeds(boss, false);
  CollideEnemyWithTerrain(boss);
}

void SpawnBossRisingDust(const EnemySlot& boss) {
  // Dust appears only while rising (negative E_DY), on even ticks below 16. The param shrinks from
  // 8 at tick 0 to 1 at tick 14.
  if (boss.E_DY >= 0 || boss.E_TIME >= 16 || !BossTick() || Mod(boss.E_TIME, 2) != 0) return;
  const int angle = RandomInt(255);
  SpawnEffect(20, 24, boss.E_X, boss.E_Y + 30, 8 - boss.E_TIME / 2, static_cast<uint16_t>(angle), 0);
}

void PrepareBossJump(EnemySlot& boss, int kind) {
  boss.state = ENEMY_AIRBORNE;
  boss.pattern = static_cast<uint16_t>(kind);
  boss.E_TIME = 0;
  boss.step = 1;
}

void SpawnBossQuarterEffects(int kind, int life, float x, float y, int param) {
  // The quarter offsets step by 180, so RandomInt(179) keeps each angle inside its own quarter,
  // for example 540 + 0..179.
  for (const int quarter : {0, 180, 360, 540}) {
    const int angle = RandomInt(179);
    SpawnEffect(kind, life, x, y, param, static_cast<uint16_t>(angle + quarter), 0);
  }
}

void ZoomAtBossEffect(int slot) {
  if (const EffectSlot* e = EffectAt(slot)) RequestScreenEffect(SCREEN_FX_POINT, 12, 0, e->x, e->y);
}

void SayBossQuip(int line) {
  scenarioPart = SCENARIO_QUIP;
  StartMessage(SCENARIO_QUIP, line);
  ParseNextMessage(SCENARIO_QUIP);
}

void SayBossQuipOnce(int flag, int line) {
  // The flag is set after TriggerQuip in any mode, so a mode that says nothing still uses up the
  // once.
  if (quipOnceFlags[flag] != 0) return;
  TriggerQuip(0, line);  // said in the story and practice modes only
  quipOnceFlags[flag] = 1;
}
