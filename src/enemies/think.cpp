// The think dispatcher and what every kind's routines share: the history
// shift of the state handlers, the character's situation relative to an
// enemy and the start of an action.
#include <cstddef>
#include <cstdint>

#include "bosses/boss.h"
#include "common/arith.h"
#include "enemies/enemy.h"
#include "enemies/kinds/kinds.h"
#include "frame/frame_state.h"
#include "player/player.h"
#include "stage/geometry.h"
#include "stage/stage_state.h"

// ---------------------------------------------------------------------------
// Histories
// ---------------------------------------------------------------------------

namespace {

// Shifts a history by `by` entries (one per quarter step taken) and puts
// the current value in front.
template <typename T, std::size_t N>
void Shift(T (&history)[N], T current, int by) {
  // Copies from the back towards the front, so each entry is read before it is overwritten. For
  // example, with N = 8 and by = 4, entries 4..7 take the old 0..3, then entries 0..3 all become
  // the current value.
  for (std::size_t k = N; k-- > static_cast<std::size_t>(by);) history[k] = history[k - by];
  for (int k = 0; k < by; ++k) history[k] = current;
}

}  // namespace

// Advances only the two position histories and leaves the sprite, angle and action histories where
// they are.
void ShiftEnemyPositionHistory(EnemySlot& enemy) {
  const int by = QuarterSteps();
  Shift(enemy.trailX, enemy.E_X, by);
  Shift(enemy.trailY, enemy.E_Y, by);
}

// Advances all five histories by the same count: four entries a frame, or one in slow motion.
void ShiftEnemyHistories(EnemySlot& enemy) {
  const int by = QuarterSteps();
  Shift(enemy.trailX, enemy.E_X, by);
  Shift(enemy.trailY, enemy.E_Y, by);
  Shift(enemy.trailSprite, enemy.spriteFrame, by);
  Shift(enemy.trailAngle, enemy.angle, by);
  Shift(enemy.trailAction, enemy.drawnAction, by);
}

// ---------------------------------------------------------------------------
// Think dispatcher
// ---------------------------------------------------------------------------

void ThinkEnemy(EnemySlot& enemy) {
  // The histories shift and blockFlag clears before the hit-stop and practice-mode check. So an
  // enemy frozen in hit-stop, or one in practice mode, still records its current values and loses
  // its block flag.
  ShiftEnemyHistories(enemy);
  enemy.blockFlag = 0;
  if (enemy.hitStop != 0 || gameMode == GAME_MODE_PRACTICE) return;
  // A value outside the named kinds matches no case and does nothing.
  switch (static_cast<EnemyKind>(enemy.kind)) {
    case KIND_FUZZBALL_WHITE: ThinkKind01(enemy); return;
    case KIND_FUZZBALL_RED: ThinkKind02(enemy); return;
    case KIND_FUZZBALL_GREEN: ThinkKind03(enemy); return;
    case KIND_FUZZBALL_BLUE: ThinkKind04(enemy); return;
    case KIND_FUZZBALL_YELLOW: ThinkKind05(enemy); return;
    case KIND_FUZZBALL_BLACK: ThinkKind06(enemy); return;
    case KIND_RABBIT: ThinkKind07(enemy); return;
    case KIND_FAIRY: ThinkKind08(enemy); return;
    case KIND_FAIRY_GREEN: ThinkKind09(enemy); return;
    case KIND_FAIRY_BLUE: ThinkKind10(enemy); return;
    case KIND_FAIRY_WHITE: ThinkKind11(enemy); return;
    case KIND_FAIRY_VETERAN_1: ThinkKind13(enemy); return;
    case KIND_FAIRY_VETERAN_2: ThinkKind14(enemy); return;
    case KIND_GHOST_WHITE: ThinkKind15(enemy); return;
    case KIND_GHOST_RED: ThinkKind16(enemy); return;
    case KIND_EARTH_SPIRIT_1: ThinkKind17(enemy); return;
    case KIND_UFO: ThinkKind19(enemy); return;
    case KIND_OGRE: ThinkKind23(enemy); return;
    case KIND_BREAKABLE_ROCK: ThinkKind26(enemy); return;
    case KIND_SHOT_RIDER: ThinkKind27(enemy); return;
    case KIND_CHAIN_SEGMENT: ThinkKind28(enemy); return;
    case KIND_BOSS_STAGE0: ThinkKind30(enemy); return;
    case KIND_BOSS_STAGE1: ThinkKind31(enemy); return;
    case KIND_BOSS_STAGE2: ThinkKind32(enemy); return;
    case KIND_BOSS_STAGE3: ThinkKind33(enemy); return;
    case KIND_BOSS_STAGE4: ThinkKind34(enemy); return;
    case KIND_BOSS_STAGE5: ThinkKind35(enemy); return;
    case KIND_BOSS_STAGE6: ThinkKind36(enemy); return;
    case KIND_STORY_MOX: ThinkKind37(enemy); return;
    case KIND_STORY_DIB: ThinkKind38(enemy); return;
    case KIND_STORY_N_WOD: ThinkKind39(enemy); return;
    case KIND_STORY_N_LEP: ThinkKind40(enemy); return;
    case KIND_NONE:
    case KIND_FAIRY_BLACK:
    case KIND_EARTH_SPIRIT_2:
    case KIND_YINYANG_ORB:
    case KIND_HELL_RAVEN_1:
    case KIND_HELL_RAVEN_2:
    case KIND_TENGU:
    case KIND_KAPPA:
    case KIND_STORY_ZUR: return;  // no routines: the body only stands
  }
}

// ---------------------------------------------------------------------------
// Situation and actions
// ---------------------------------------------------------------------------

namespace {

// Codes of ClassifyPlayerSituation.
enum : uint8_t {
  SITUATION_FAR = 1,
  SITUATION_FAR_ABOVE = 2,
  SITUATION_FAR_BELOW = 3,
  SITUATION_MIDDLE = 4,
  SITUATION_MIDDLE_ABOVE = 5,
  SITUATION_MIDDLE_BELOW = 6,
  SITUATION_MIDDLE_MOVE_TOWARD = 7,
  SITUATION_NEAR_FACED = 8,
  SITUATION_NEAR_ABOVE = 9,
  SITUATION_NEAR_BELOW = 10,
  SITUATION_NEAR_ATTACKED = 11,
  SITUATION_NEAR_BEHIND = 12,
  SITUATION_NEAR_BEHIND_ATTACKED = 13,
};

uint8_t Situation(const EnemySlot& enemy) {
  // Positions are truncated to whole pixels and subtracted in 64 bits. dx > 0 means the character
  // is right of the enemy, and dy > 0 means below it.
  const int64_t dx = int64_t{TruncToInt32(player.x)} - TruncToInt32(enemy.E_X);
  const int64_t dy = int64_t{TruncToInt32(player.y)} - TruncToInt32(enemy.E_Y);
  const int64_t adx = dx < 0 ? -dx : dx;
  // The horizontal bands are: over 390 is far, over 140 is middle, and the rest is near. Each band
  // has its own vertical limit: 160, 120 and 100.
  if (adx > 390) {
    if (dy > 160) return SITUATION_FAR_BELOW;
    if (dy < -160) return SITUATION_FAR_ABOVE;
    return SITUATION_FAR;
  }
  if (adx > 140) {
    if (dy > 120) return SITUATION_MIDDLE_BELOW;
    if (dy < -120) return SITUATION_MIDDLE_ABOVE;
    // A facing of 1 looks toward smaller x, for the character here and for the enemy below.
    const bool playerFacesEnemy = (dx >= 0 && player.facing == 1) || (dx < 0 && player.facing == 0);
    return player.moveActive != 0 && playerFacesEnemy ? SITUATION_MIDDLE_MOVE_TOWARD : SITUATION_MIDDLE;
  }
  const bool attacks = player.state == PSTATE_ATTACK || player.state == PSTATE_AIR_ATTACK || player.moveActive != 0;
  // Near and more than 100 pixels apart vertically: an attack outranks above or below. For
  // example, dx = 50 and dy = -150 give NEAR_ABOVE, or NEAR_ATTACKED if the character is
  // attacking.
  if (dy > 100 || dy < -100) {
    if (attacks) return SITUATION_NEAR_ATTACKED;
    return dy > 100 ? SITUATION_NEAR_BELOW : SITUATION_NEAR_ABOVE;
  }
  const bool enemyFacesPlayer = (dx >= 0 && enemy.facing == 0) || (dx < 0 && enemy.facing == 1);
  if (enemyFacesPlayer) return attacks ? SITUATION_NEAR_ATTACKED : SITUATION_NEAR_FACED;
  return attacks ? SITUATION_NEAR_BEHIND_ATTACKED : SITUATION_NEAR_BEHIND;
}

}  // namespace

void ClassifyPlayerSituation(EnemySlot& enemy, int period) {
  // A period of 0 has no frames of its own: the code is never refreshed.
  const bool due = period == 1 || (subStep == 0 && ModOr(G_TIME, period, 0) == 1);
  if (due) enemy.situation = Situation(enemy);
}

// The caller's action number is kept in actionArg and stored in action offset by 6, so action 2
// becomes 8. The clock, frame, pattern and step all restart at 0 so the action plays from its
// start.
void EnterEnemyAction(EnemySlot& enemy, int action) {
  enemy.actionArg = static_cast<uint8_t>(action);
  enemy.state = ENEMY_ACTION;
  enemy.action = static_cast<uint8_t>(action + 6);
  enemy.E_TIME = 0;
  enemy.frame = 0;
  enemy.pattern = 0;
  enemy.patternArg = 0;
  enemy.step = 0;
}
