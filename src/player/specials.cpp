// The running specials: the character's super in slot 0 and the boss's
// phase in slot 2 of activeSpecials, their start and their per-frame clocks.
#include <algorithm>
#include <cmath>

#include "bosses/boss.h"
#include "frame/frame_state.h"
#include "frontend/frontend_state.h"
#include "platform/sound.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/geometry.h"
#include "stage/sound.h"
#include "stage/stage_state.h"

namespace {

constexpr int SUPER_SLOT = 0;
constexpr uint16_t SUPER_CUT_IN = 92;
constexpr uint16_t DECLARATION_CUT_IN = 142;
constexpr int32_t BONUS_LIMIT = 9999999;
constexpr int32_t GUARD_AFTER_SUPER = 48;

bool BossRush() { return gameMode == GAME_MODE_BOSS_RUSH || gameMode == GAME_MODE_BOSS_RUSH_HARD; }
bool Declaration(uint8_t rowKind) { return rowKind == ROW_KIND_SPECIAL || rowKind == ROW_KIND_LAST; }

// The phase's bonus: ten times (twenty on hard) in the boss rush, at most the limit.
int32_t PhaseBonus(const SpecialAttackRow& row) {
  // Outside the boss rush, the row's bonus is only capped.
  if (!BossRush()) return std::min(row.bonus, BONUS_LIMIT);
  const float scale = difficulty == DIFFICULTY_HARD ? 20.0f : 10.0f;
  // Example: a bonus of 500000 on hard gives 10000000, which the cap cuts to 9999999.
  return std::min(TruncToInt32(static_cast<float>(row.bonus) * scale), BONUS_LIMIT);
}

// One slot's cut-in countdown or clocks, on ticks.
void RunClocks(ActiveSpecial& slot) {
  // Clocks advance only on subStep 0, so extra sub-steps in a frame don't count twice.
  if (subStep != 0) return;
  if (slot.cutInTimer > 0) {
    slot.cutInTimer -= 1;
    if (slot.cutInTimer == 0) {
      // When the cut-in ends, the loop clocks restart at 0, so the special's timing counts from
      // its end. The camera is handed back only if it is still on the enemy.
      slot.loopTime = slot.loopTime2 = 0;
      if (cameraMode == CAMERA_ENEMY0) cameraMode = CAMERA_FOLLOW_PLAYER;
    }
    return;
  }
  slot.loopTime += 1;
  slot.loopTime2 += 1;
}

void RunSuper(ActiveSpecial& slot) {
  // Keeps the player invincible on every frame the super runs. The slot closes on the first frame
  // outside an attack state.
  player.muteki = 2;
  if (player.state == PSTATE_ATTACK || player.state == PSTATE_AIR_ATTACK) return;
  slot.active = 0;
  StartWhiteFlash(10, 12);
  // Grants at least 48 guard frames and never shortens a longer guard.
  recoverGuardFrames = std::max(recoverGuardFrames, GUARD_AFTER_SUPER);
}

void RunDeclaration(ActiveSpecial& slot) {
  const SpecialAttackRow* row = SlotAt(bossPhaseRows, slot.rowIndex);
  if (row == nullptr || !Declaration(row->rowKind)) return;
  // The countdown pauses under phaseClockHold and on sub-steps, and it stops at 0.
  if (phaseClockHold == 0 && subStep == 0 && slot.timeLeft > 0) slot.timeLeft -= 1;
  // Mended: a declaration with no time goes on with no bonus.
  if (slot.timeTotal == 0) {
    slot.currentBonus = 0;
    return;
  }
  const float share = static_cast<float>(slot.fullBonus) / static_cast<float>(slot.timeTotal);
  // The bonus falls linearly with the time left: a full bonus of 100000, a total of 3600 and 1800
  // left give 50000.
  slot.currentBonus = TruncToInt32(share * static_cast<float>(slot.timeLeft));
}

}  // namespace

void StartPlayerSuper(PlayerRecord& record, int id) {
  PlayerRecord& r = record;
  const SpecialAttackRow* row = SlotAt(playerSuperRows, id);
  // Refused when the row is missing, when the player is hurt or in a later state, or when power is
  // below 500.
  if (row == nullptr || r.state >= PSTATE_HURT || power < 500) return;
  ActiveSpecial& slot = activeSpecials[SUPER_SLOT];
  slot.active = 1;
  slot.rowIndex = static_cast<uint8_t>(id);
  slot.timeLeft = slot.timeTotal = static_cast<uint16_t>(row->life);  // a super row's life is its duration
  slot.loopTime = slot.loopTime2 = 0;
  slot.cutInTimer = SUPER_CUT_IN;
  // Costs 500 power per gauge level, floored at 0: 1200 power at level 2 leaves 200.
  power = static_cast<uint16_t>(std::max(0, power - row->bannerIndex * 500));  // bannerIndex: the gauge level
  // Counts a switch only when the id differs from the last super used.
  if (gameMode == GAME_MODE_ENBU && id != lastSuperId) {
    IncrementCapped(superSwitchCount);
    lastSuperId = static_cast<uint8_t>(id);
  }
  if (BossRush()) IncrementCapped(rushSupers);
  // The freeze lasts exactly as long as the cut-in countdown.
  freezeFrames = SUPER_CUT_IN;
  StartWhiteFlash(4, 6);
  r.zoomTimer = 1;
  PlaySoundEffect(SE_SPEL00, PLAY_BACKGROUND);
  zoomPulseFrames = 112;
  focusMode = 0;
  RequestScreenEffect(SCREEN_FX_FOCUS, 48, 24, r.x, r.y);
}

void StartBossPhase(EnemySlot& boss, int n) {
  const SpecialAttackRow* row = SlotAt(bossPhaseRows, n);
  // No phase starts for a missing row, a boss in knockback or a later state, a boss with no phases
  // left, or a player with no life left.
  if (row == nullptr || boss.state >= ENEMY_KNOCKBACK || boss.phasesLeft == 0 || player.LIFE <= 0) return;
  boss.E_LIFE = boss.lifeMax = row->life;
  int armor = row->armor;
  // Hard adds (10 - stage) x 100 armor: stage 3 gets 700 more, and stages above 10 get less.
  if (difficulty == DIFFICULTY_HARD) armor += (10 - stageNumber) * 100;
  boss.E_AMOR = boss.armorMax = static_cast<int16_t>(armor);

  ActiveSpecial& slot = activeSpecials[BOSS_SPECIAL_SLOT];
  slot.loopTime = slot.loopTime2 = 0;
  slot.timeLeft = slot.timeTotal = row->timeLimit;
  slot.rowIndex = static_cast<uint8_t>(n);
  slot.active = 1;
  // Pays the row's pool cost, floored at 0, and resets the maximum to 8.
  slot.pool = static_cast<uint8_t>(std::max(0, slot.pool - row->poolCost));
  slot.poolMax = 8;
  slot.currentBonus = slot.fullBonus = PhaseBonus(*row);
  player.bossActionFlag = 0;

  if (gameMode == GAME_MODE_ENBU) {
    // The exhibition only starts its countdown.
    ENBU = 900;
    inputMode = INPUT_NONE;
    // Closed at once, so the slot runs no clocks in the exhibition.
    slot.active = 0;
    return;
  }
  if (BossRush()) {
    // Records the phase under the current difficulty, but only when that index has a slot.
    if (uint8_t* phase = SlotAt(bossRushPhase, difficulty)) *phase = static_cast<uint8_t>(n);
    if (row->rowKind == ROW_KIND_LAST) IncrementCapped(rushLastPhases);
  }
  if (Declaration(row->rowKind)) {
    slot.cutInTimer = DECLARATION_CUT_IN;
    screenEffectFrames = DECLARATION_CUT_IN;
    StartWhiteFlash(12, 16);
    freezeFrames = 130;
    zoomPulseFrames = 162;
    focusMode = 1;
    // Falls back to enemy slot 0 when the remembered target is gone.
    focusEnemySlot = EnemyAt(lastEnemyTarget) != nullptr ? lastEnemyTarget : 0;
    screenEffectKind = SCREEN_FX_FOCUS_TARGET;
    screenEffectParam = 24;
    cameraMode = CAMERA_ENEMY0;
    PlaySoundEffect(SE_SPEL00, PLAY_BACKGROUND);
  }
  phaseResult = 0;
  phaseHitsTaken = 0;
}

void UpdateSpecialTimers() {
  for (int i = 0; i < ACTIVE_SPECIAL_COUNT; ++i) {
    ActiveSpecial& slot = activeSpecials[i];
    // The boss slot holds still during a freeze that no cut-in of its own is running, and during
    // the boss's hit stop. The other slots are not held.
    if (i == BOSS_SPECIAL_SLOT && ((slot.cutInTimer == 0 && freezeFrames > 0) || enemySlots[0].hitStop > 0)) continue;
    if (slot.active == 0) continue;
    RunClocks(slot);
    // The boss slot runs the declaration countdown; every other slot gets the super handling.
    if (i == BOSS_SPECIAL_SLOT)
      RunDeclaration(slot);
    else
      RunSuper(slot);
  }
}
