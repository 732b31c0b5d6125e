// The rabbit (kind 7): the agile ground walker of stage 0. Unaware, it
// wanders about its spawn point; once it has noticed the character it chases
// it and strikes with a leaping overhead swing, from the ground or at the top
// of a jump, and taunts a character the ground swing left down. It is armored
// only in the wind-up of its ground swing. It walks on the ogre's skeleton
// (ogre.cpp); its strike stays glued to its frames and is not drawn.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "common/arith.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "enemies/kinds/kind_tables.h"
#include "enemies/kinds/kinds.h"
#include "enemies/motion_tables.h"
#include "frame/frame_state.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/map.h"
#include "stage/sound.h"
#include "stage/terrain.h"

// ---------------------------------------------------------------------------
// Motion tables
// ---------------------------------------------------------------------------
//
// Rows 0..5 are the body; 6 the swing (the ground swing plays frames 0..14,
// the air swing jumps from frame 6 to 15..18), 7 a row nothing starts, 8 the
// spin of a body beaten by hit kind 7 (drawn only), 9 the taunt.

namespace rabbit_rows {

using namespace kind_tables;

constexpr CellShape RABBIT_STAND = {80, 80, 40, 48};
constexpr CellShape RABBIT_WALK = {80, 96, 40, 64};
constexpr CellShape RABBIT_TAKE_OFF = {64, 112, 32, 80};  // jump frames 0 and 1
constexpr CellShape RABBIT_JUMP = {64, 112, 32, 72};
constexpr CellShape RABBIT_LARGE = {96, 96, 48, 64};
constexpr CellShape RABBIT_FALLEN = {96, 96, 48, 56};  // defeat frames 7..11
constexpr CellShape RABBIT_SWING = {160, 160, 80, 113};
constexpr CellShape RABBIT_UNUSED = {80, 80, 40, 80};
constexpr CellShape RABBIT_SPIN = {64, 80, 32, 48};
constexpr CellShape RABBIT_TAUNT = {96, 96, 48, 58};

constexpr HitValues kMinorValues = {72, 30, 16, 12, 2, 6, 0, 0.0f};

constexpr MotionHeaderRow kHeaders[] = {
    {0, Body(10, 10, 1)},                                           // stand
    {1, Body(8, 8, 1)},                                             // walk
    {2, Body(11, 11, 1)},                                           // jump
    {3, Body(3, 3, 1)},                                             // knock-back
    {4, Body(17, 6, 3)},                                            // defeat
    {5, Body(1, 1, 1)},                                             // pose
    {6, GluedAttack(19, 7, 3, {150, 100, 26, 20, 1, 6, 0, 0.0f})},  // swing
    {7, GluedAttack(6, 6, 1, kMinorValues)},                        // not used
    {8, GluedAttack(8, 8, 1, kMinorValues)},                        // spin
    {9, GluedAttack(5, 5, 1, kMinorValues)},                        // taunt
};
static_assert(std::size(kHeaders) == 10);

constexpr MotionFrameRun kBodyFrames[] = {
    {0, 0, 10, Cell(1, RABBIT_STAND)}, {1, 0, 8, Cell(1, RABBIT_WALK)},   {2, 0, 2, Cell(1, RABBIT_TAKE_OFF)},
    {2, 2, 9, Cell(1, RABBIT_JUMP)},   {3, 0, 3, Cell(1, RABBIT_STAND)},  {4, 0, 7, Cell(1, RABBIT_LARGE)},
    {4, 7, 5, Cell(1, RABBIT_FALLEN)}, {4, 12, 5, Cell(1, RABBIT_LARGE)}, {5, 0, 1, Cell(1, RABBIT_LARGE)},
};
static_assert(std::size(kBodyFrames) == 9);

// Where the swing's object sits in each of its 19 frames.
constexpr ObjectPlace kSwingPlaces[] = {
    {48, -4}, {48, -4}, {48, -4}, {48, -4}, {48, -4}, {8, -56},  {36, -8}, {36, -8}, {36, -4}, {48, -4},
    {48, -4}, {48, -4}, {48, -4}, {48, -4}, {48, -4}, {36, -40}, {12, 0},  {0, 40},  {48, -4},
};
static_assert(std::size(kSwingPlaces) == 19);

constexpr FramesRow kActionFrames[] = {
    {6,
     19,
     {4, 4, 4, 16, 3, 2, 2, 2, 32, 4, 4, 4, 4, 4, 6, 3, 3, 4, 200},
     RABBIT_SWING,
     5,
     {88, 88, 8, -56},
     6,
     kSwingPlaces},
    {7, 6, {4, 4, 4, 4, 4, 4}, RABBIT_UNUSED, NO_SPAWN_FRAME, {}, 0},
    {8, 8, {4, 4, 4, 4, 4, 4, 4, 4}, RABBIT_SPIN, NO_SPAWN_FRAME, {}, 0},
    {9, 5, {12, 6, 6, 6, 56}, RABBIT_TAUNT, NO_SPAWN_FRAME, {}, 0},
};
static_assert(std::size(kActionFrames) == 4);

constexpr auto kFrames = JoinFrames(kBodyFrames, FrameRuns(kActionFrames));

}  // namespace rabbit_rows

void FillMotionHeadersKind07(int slot) { WriteMotionHeaders(slot, rabbit_rows::kHeaders); }
void FillMotionFramesKind07(int slot) {
  WriteMotionFrames(slot, rabbit_rows::kFrames.data(), rabbit_rows::kFrames.size());
}

// ---------------------------------------------------------------------------
// Think
// ---------------------------------------------------------------------------

namespace {

// EnterEnemyAction's arguments (row = argument + 6).
constexpr int RABBIT_SWING_ACTION = 0;
constexpr int RABBIT_TAUNT_ACTION = 3;
constexpr uint16_t RABBIT_GROUND_SWING = 0;
constexpr uint16_t RABBIT_AIR_SWING = 1;

constexpr float RABBIT_WANDER = 0.75f;
constexpr float RABBIT_CHASE = 1.25f;
constexpr float RABBIT_LEASH = 1200;
constexpr int RABBIT_ALERT_VALUE = 0;

// Back to standing with its speed cut.
void RabbitSettle(EnemySlot& e) {
  e.E_DX *= 0.4f;
  e.state = ENEMY_NORMAL;
  e.E_TIME = 0;
}

void RabbitTurn(EnemySlot& e) {
  e.facing ^= 1;
  e.E_DX = -e.E_DX;
}

void RabbitStand(EnemySlot& e, const WalkerSight& s) {
  e.action = 0;
  DampBoth(e, 0.95f);
  if (e.patternArg == 0) {
    if (SeesAhead(e, s) && s.adx < 300 && s.ady < 120) {
      e.E_TIME = 0;
      e.patternArg = 1;
      SpawnAlertMark(e, RABBIT_ALERT_VALUE);
    } else if (e.hitTimer > 40 && s.adx < 500 && s.ady < 300) {
      e.patternArg = 1;
      e.E_TIME = 1;
      FaceCharacter(e);
      SpawnAlertMark(e, RABBIT_ALERT_VALUE);
    } else if (e.E_TIME >= 64) {
      const int roll = RandomInt(16);
      if (roll == 1) {
        e.state = ENEMY_MOVING;
        e.E_TIME = 0;
        e.E_DX = ForwardSpeed(e, RABBIT_WANDER);
      }
    }
    return;
  }
  // Kept: a directly spawned rabbit forgets the character too.
  if (AtTick(e, 1) && !(SeesAhead(e, s) && s.adx < 360 && s.ady < 160)) e.patternArg = 0;
  if (e.E_TIME >= 2 && e.E_TIME <= 12 && SeesAhead(e, s) && s.ady < 90 && s.adx < 120) {
    StartWalkerAction(e, RABBIT_SWING_ACTION, RABBIT_GROUND_SWING);
    return;
  }
  if (e.E_TIME < 24) return;
  const int roll = RandomInt(8);
  if (roll != 1) return;
  e.state = ENEMY_MOVING;
  e.E_TIME = 0;
  e.E_DX = ForwardSpeed(e, RABBIT_CHASE);  // along the old facing until its first re-facing
  FaceCharacter(e);
}

void RabbitWander(EnemySlot& e, const WalkerSight& s) {
  if (e.E_TIME > 24) {
    const int look = RandomInt(8);
    if (look == 1 && SeesAhead(e, s) && s.adx < 300 && s.ady < 80) {
      RabbitSettle(e);
      e.patternArg = 1;
      SpawnAlertMark(e, RABBIT_ALERT_VALUE);
      return;
    }
  }
  const int timeout = RandomInt(120);
  if (e.E_TIME >= timeout + 60) {
    RabbitSettle(e);
    return;
  }
  if (e.E_X == e.trailX[4] && e.E_TIME > 8) {  // stopped by a wall for a tick
    e.E_DX = -0.4f * e.E_DX;
    e.state = ENEMY_NORMAL;
    e.E_TIME = 0;
    e.facing ^= 1;
  } else if (e.onGround == 0 && ProbeFloorAhead(e) == TERRAIN_HIT_NONE) {
    RabbitTurn(e);
  }
  if (const EnemyPlacement* point = SpawnPointOf(e)) {
    const float d = e.E_X - static_cast<float>(point->x);
    if ((d > RABBIT_LEASH && e.facing == 0) || (d < -RABBIT_LEASH && e.facing == 1)) RabbitTurn(e);
  }
}

void RabbitChase(EnemySlot& e, const WalkerSight& s) {
  if (e.E_TIME > 24 && SeesAhead(e, s)) {
    if (s.ady < 90 && s.adx < 120) {
      StartWalkerAction(e, RABBIT_SWING_ACTION, RABBIT_GROUND_SWING);
      return;
    }
    if (s.adx < 200 && s.ady < 200) {
      StartCrouchJump(e);
      return;
    }
  }
  if (OnTick() && Mod(e.E_TIME, int32_t{30}) == 1) {
    if (s.dx > 0)
      e.facing = 0;
    else if (s.dx < 0)
      e.facing = 1;
    e.E_DX = ForwardSpeed(e, RABBIT_CHASE);
  }
  const int timeout = RandomInt(120);
  if (e.E_TIME >= timeout + 100)
    RabbitSettle(e);
  else if (e.onGround == 0 && ProbeFloorAhead(e) == TERRAIN_HIT_NONE)
    StartCrouchJump(e);
}

// The air swing: 16 ticks into the high jump, 12 into the short one, however
// far the character is.
void RabbitMaySwing(EnemySlot& e) {
  if (e.airborne == 0) return;
  if ((e.pattern == 1 && e.E_TIME == 16) || (e.pattern == 2 && e.E_TIME == 12))
    StartWalkerAction(e, RABBIT_SWING_ACTION, RABBIT_AIR_SWING);
}

}  // namespace

void ThinkKind07(EnemySlot& enemy) {
  const WalkerSight s = SightOf(enemy);
  switch (enemy.state) {
    case ENEMY_APPEARING:
      enemy.action = 0;
      if (enemy.pattern == 1) {  // the leap-in: it falls as pattern 0 and never swings
        enemy.pattern = 0;
        enemy.state = ENEMY_AIRBORNE;
        enemy.E_TIME = 0;
        enemy.E_DY = -0.75f;
        enemy.E_DX = ForwardSpeed(enemy, 1.25f);
      } else if (enemy.E_TIME >= 12) {
        enemy.state = ENEMY_NORMAL;
        enemy.E_TIME = 0;
      }
      break;
    case ENEMY_NORMAL: RabbitStand(enemy, s); break;
    case ENEMY_MOVING:
      enemy.action = 1;
      if (enemy.patternArg == 0)
        RabbitWander(enemy, s);
      else
        RabbitChase(enemy, s);
      break;
    case ENEMY_AIRBORNE: WalkerJump(enemy, false); break;
    default: break;
  }
  WalkerFall(enemy);
  RabbitMaySwing(enemy);
  MoveWalker(enemy);
}

// ---------------------------------------------------------------------------
// Act
// ---------------------------------------------------------------------------

namespace {

void RabbitGroundSwing(EnemySlot& e) {
  DampBoth(e, 0.95f);
  if (e.frame == 0 && AtTick(e, 1)) SpawnStrikeGlow(e);
  if (e.frame == 4 && AtTick(e, 1)) e.E_DX = ForwardSpeed(e, 2.0f);
  if (e.frame <= 7) e.guard = -2;
  if (e.frame != 14 || e.E_TIME < 4) return;
  e.E_TIME = 0;
  if (player.state >= PSTATE_DOWN) {
    StartWalkerAction(e, RABBIT_TAUNT_ACTION);
  } else {
    e.state = ENEMY_NORMAL;
    e.action = 0;
    e.E_DX = 0;
    e.E_DY = 0;
  }
}

void RabbitAirSwing(EnemySlot& e) {
  if (e.airborne == 0) {  // landed: the pose of frame 18 holds at most 30 more ticks
    e.frame = 18;
    e.E_TIME = std::max(e.E_TIME, int32_t{170});
    DampBoth(e, 0.95f);
    return;
  }
  e.E_DY = std::min(e.E_DY + (InSlowMotion() ? 0.025f : 0.1f), 3.0f);
  if (e.frame == 3 && e.E_TIME > 4) {  // the hang is cut short
    e.frame = 4;
    e.E_TIME = 0;
  }
  if (e.frame == 6) {  // the blow follows through downward in frames 15..17
    e.frame = 15;
    e.E_TIME = 0;
  }
}

}  // namespace

void ActKind07(EnemySlot& enemy) {
  if (enemy.actionArg != RABBIT_SWING_ACTION) return;  // the taunt only plays out
  if (enemy.pattern == RABBIT_GROUND_SWING)
    RabbitGroundSwing(enemy);
  else
    RabbitAirSwing(enemy);
}

// ---------------------------------------------------------------------------
// Sprite frame
// ---------------------------------------------------------------------------

namespace {

// A beaten rabbit in the air: its tumble by v, counted from the throw.
int RabbitTumbleCell(int32_t t, int32_t v) {
  if (v < 0) return t / 5 % 3;
  if (v < 4) return v;
  return 4 + t / 5 % 3;
}

int RabbitDefeatCell(EnemySlot& e) {
  const int32_t t = e.E_TIME;
  int cell;
  if (e.airborne == 0) {
    cell = t < 500 ? 7 : std::clamp((t - 500) / 4 + 6, 7, 9);
  } else if (e.hitKind == 7) {
    if (t < 2) {
      cell = 0;
    } else if (t < 32) {
      e.action = 8;  // the spin, from its own row
      cell = t / 2 % 8;
    } else {
      cell = RabbitTumbleCell(t, (t - 32) / 5 + 2);
    }
  } else {
    const int32_t v = e.hitKind == 4 || e.hitKind == 14 ? t / 5 - 5 : t / 5 - 2;
    cell = RabbitTumbleCell(t, v);
  }
  if (t > 535) cell = std::min((t - 536) / 3 + 10, 16);  // getting up
  return cell;
}

}  // namespace

uint8_t SelectSpriteFrameKind07(EnemySlot& enemy) {
  const int32_t t = enemy.E_TIME;
  const bool air = enemy.airborne != 0;
  switch (enemy.state) {
    case ENEMY_APPEARING:
    case ENEMY_NORMAL: return static_cast<uint8_t>(t / 6 % 10);
    case ENEMY_MOVING: return static_cast<uint8_t>(t / 5 % 8);
    case ENEMY_AIRBORNE: return static_cast<uint8_t>(air ? std::min(t / 6 + 2, 10) : std::min(t / 4, 1));
    case ENEMY_ACTION:
      if (enemy.pattern == RABBIT_GROUND_SWING) return enemy.frame;
      if (!air) return static_cast<uint8_t>(std::clamp((t - 167) / 8 + 11, 11, 14));
      if (enemy.frame == 18 && t > 4) {
        enemy.action = 2;  // falling after the swing: the jump row's falling cells
        return static_cast<uint8_t>(8 + t / 3 % 3);
      }
      return enemy.frame;
    case ENEMY_KNOCKBACK: return static_cast<uint8_t>(std::min(t / 3, 2));
    case ENEMY_DEFEATED: return static_cast<uint8_t>(RabbitDefeatCell(enemy));
    default: return 0;
  }
}

// ---------------------------------------------------------------------------
// Attack object
// ---------------------------------------------------------------------------

void SetUpAttackObjectKind07(AttackObject& object, uint16_t) {
  object.roundHitbox = 1;
  PlaySoundEffect(SE_ACT00, PLAY_BACKGROUND);
}

void HitPlayerKind07(AttackObject& object, PlayerRecord& record) {
  if (record.state >= PSTATE_HURT) record.dx = object.facing == 1 ? -2.0f : 2.0f;
  SpawnSparkBetween(PointOf(record), PointOf(object), 0, 0);
  // A burst thrown forward and down, and a point flash where it shows.
  FlashAtEffect(SpawnHitBurstBetween(PointOf(record), PointOf(object), object.facing == 0 ? 600 : 480));
  PlaySoundEffect(SE_HIT01, PLAY_BACKGROUND);
}
