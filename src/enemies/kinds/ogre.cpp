// The ogre (kind 23): the armored ground walker of stages 3 and 4. It stands
// where it was placed until it notices the character, then walks up and
// fights with a shoulder lunge, a launching uppercut, a back hop and a
// leaping dive; it jumps gaps, out of water and up to a character standing
// higher. Its strikes stay glued to its frames and are not drawn. The
// skeleton of its think (sight, crouch-jump, take-off, fall and move) is
// shared with the rabbit.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "bosses/boss_common.h"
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
#include "stage/geometry.h"
#include "stage/sound.h"
#include "stage/stage_state.h"
#include "stage/terrain.h"

// ---------------------------------------------------------------------------
// Motion tables
// ---------------------------------------------------------------------------
//
// Rows 0..5 are the body (96 x 96 cells, the defeat's last cell sits lower);
// 6 the lunge, 7 the back hop, 8 a row no ogre rule starts (its 64 x 80
// cells' pivot is ours), 9 the uppercut, 10 the dive. Each strike's box and
// offset sit on the frame that spawns it; its other frames carry none.

namespace ogre_rows {

using namespace kind_tables;

constexpr CellShape OGRE_CELL = {96, 96, 48, 64};
constexpr CellShape OGRE_FALLEN = {96, 96, 48, 56};
constexpr CellShape OGRE_SMALL = {64, 80, 32, 48};

constexpr HitValues kHopValues = {0, 0, 16, 12, 1, 6, 0, 0.0f};

constexpr MotionHeaderRow kHeaders[] = {
    {0, Body(8, 8, 1)},                                            // stand
    {1, Body(8, 8, 1)},                                            // walk
    {2, Body(14, 9, 2)},                                           // jump, air and landing
    {3, Body(3, 3, 1)},                                            // knock-back
    {4, Body(8, 8, 1)},                                            // defeat
    {5, Body(1, 1, 1)},                                            // pose
    {6, GluedAttack(8, 8, 1, {150, 20, 52, 20, 1, 0, 0, 0.0f})},   // lunge
    {7, GluedAttack(8, 8, 1, kHopValues)},                         // back hop
    {8, GluedAttack(8, 8, 1, kHopValues)},                         // not started by the ogre
    {9, GluedAttack(7, 7, 1, {200, 100, 26, 28, 1, 5, 0, 0.0f})},  // uppercut
    {10, GluedAttack(5, 5, 1, {180, 20, 36, 20, 1, 0, 0, 0.0f})},  // dive
};
static_assert(std::size(kHeaders) == 11);

constexpr MotionFrameRun kBodyFrames[] = {
    {0, 0, 8, Cell(1, OGRE_CELL)}, {1, 0, 8, Cell(1, OGRE_CELL)}, {2, 0, 14, Cell(1, OGRE_CELL)},
    {3, 0, 3, Cell(1, OGRE_CELL)}, {4, 0, 7, Cell(1, OGRE_CELL)}, {4, 7, 1, Cell(1, OGRE_FALLEN)},
    {5, 0, 1, Cell(1, OGRE_CELL)},
};
static_assert(std::size(kBodyFrames) == 7);

constexpr FramesRow kActionFrames[] = {
    {6, 8, {5, 6, 8, 6, 6, 2, 2, 40}, OGRE_CELL, 5, {78, 56, 32, -4}, 6},
    {7, 8, {4, 4, 4, 64, 4, 4, 4, 4}, OGRE_CELL, NO_SPAWN_FRAME, {}, 0},
    {8, 8, {4, 4, 4, 4, 4, 4, 4, 4}, OGRE_SMALL, NO_SPAWN_FRAME, {}, 0},
    {9, 7, {36, 3, 2, 2, 5, 6, 56}, OGRE_CELL, 2, {56, 88, 44, -32}, 4},
    {10, 5, {6, 18, 3, 64, 24}, OGRE_CELL, 2, {64, 64, 36, -4}, 6},
};
static_assert(std::size(kActionFrames) == 5);

constexpr auto kFrames = JoinFrames(kBodyFrames, FrameRuns(kActionFrames));

}  // namespace ogre_rows

void FillMotionHeadersKind23(int slot) { WriteMotionHeaders(slot, ogre_rows::kHeaders); }
void FillMotionFramesKind23(int slot) { WriteMotionFrames(slot, ogre_rows::kFrames.data(), ogre_rows::kFrames.size()); }

// ---------------------------------------------------------------------------
// The ground walkers' skeleton
// ---------------------------------------------------------------------------

namespace {

constexpr int WALKER_ALERT_MARK = 42;
constexpr int WALKER_ALERT_LIFE = 64;
constexpr int WALKER_GLOW = 116;
constexpr int WALKER_GLOW_LIFE = 16;
constexpr uint16_t WALKER_GLOW_ANGLE = 16;
constexpr int32_t WALKER_CROUCH_TICKS = 16;

// A jump's fall by pattern: gravity per frame (slowed in slow motion) up to
// its cap, and the tick of its charge glow (0: none).
struct WalkerJumpRow {
  uint16_t pattern;
  float gravity, slowGravity, cap;
  int32_t glowTick;
};
constexpr WalkerJumpRow kWalkerJumpRows[] = {
    {1, 0.1f, 0.025f, 2.75f, 5},   // the high jump
    {2, 0.072f, 0.018f, 2.0f, 1},  // the short jump
    {0, 0.14f, 0.035f, 2.0f, 0},   // any other: the leap-in
};
static_assert(std::size(kWalkerJumpRows) == 3);

const WalkerJumpRow& WalkerJumpRowOf(uint16_t pattern) {
  for (const WalkerJumpRow& row : kWalkerJumpRows)
    if (row.pattern == pattern) return row;
  return kWalkerJumpRows[2];
}

bool WalkerInWater(const EnemySlot& e) { return waterLevel > 0 && e.E_Y >= static_cast<float>(waterLevel); }

void WalkerTakeOff(EnemySlot& e, bool waterRule) {
  const WalkerSight s = SightOf(e);
  e.onGround = 0;
  e.E_TIME = 0;
  e.airborne = 1;
  if (waterRule && WalkerInWater(e)) {
    e.E_DY = -3.5f;
    e.E_DX = s.dx / 224;
  } else if (e.E_Y - player.y > 100 || s.adx > 220) {
    e.E_DY = -2.75f;
    e.E_DX = s.dx / 184;
  } else {
    e.E_DY = -2.0f;
    e.pattern = 2;
    e.E_DX = s.dx / 168;
  }
  if (std::fabs(e.E_DX) > 1.5f) e.E_DX = ForwardSpeed(e, 1.5f);
  SpawnBossTakeOffDust(e);  // the same three puffs as a boss's take-off
  PlaySoundEffect(SE_JUMP, PLAY_BACKGROUND);
}

}  // namespace

WalkerSight SightOf(const EnemySlot& enemy) {
  const float dx = player.x - enemy.E_X;
  const float dy = player.y - enemy.E_Y;
  return {dx, dy, std::fabs(dx), std::fabs(dy)};
}

bool SeesAhead(const EnemySlot& enemy, const WalkerSight& sight) {
  return enemy.facing == 1 ? sight.dx < 0 : sight.dx >= 0;
}

bool BackTurnedTo(const EnemySlot& enemy) { return player.facing == enemy.facing; }

bool AtTick(const EnemySlot& enemy, int32_t t) { return enemy.E_TIME == t && OnTick(); }

void DampBoth(EnemySlot& enemy, float k) {
  DampPerQuarterStep(enemy.E_DX, k);
  DampPerQuarterStep(enemy.E_DY, k);
}

void SpawnAlertMark(const EnemySlot& enemy, int value) {
  SpawnHighEffect(WALKER_ALERT_MARK, WALKER_ALERT_LIFE, 0, 0, value, enemy.slot, 0);
}

void SpawnStrikeGlow(const EnemySlot& enemy) {
  SpawnEffect(WALKER_GLOW, WALKER_GLOW_LIFE, enemy.E_X, enemy.E_Y, enemy.slot, WALKER_GLOW_ANGLE, 0);
}

void FlashAtEffect(int effectSlot) {
  if (const EffectSlot* at = EffectAt(effectSlot)) RequestScreenEffect(SCREEN_FX_POINT, 12, 0, at->x, at->y);
}

// A thin box dropped onto the ground line (swept downward, as floors stop
// only a falling box; the character's ledge probe does the same).
int ProbeFloorAhead(const EnemySlot& enemy) {
  const float x = static_cast<float>(TruncToInt32(enemy.E_X) + 24 - 48 * enemy.facing);
  TerrainContact contact{};
  return SweepBoxAgainstTerrain(4, 64, x, enemy.E_Y + 16, x, enemy.E_Y - 16, &contact, SWEEP_ALL_LINES, 0);
}

void StartCrouchJump(EnemySlot& enemy) {
  enemy.state = ENEMY_AIRBORNE;
  enemy.E_TIME = 0;
  enemy.E_DX = 0;
  enemy.pattern = 1;
}

void StartWalkerAction(EnemySlot& enemy, int action, uint16_t pattern) {
  EnterEnemyAction(enemy, action);
  enemy.pattern = pattern;
  enemy.patternArg = 1;
}

void WalkerJump(EnemySlot& enemy, bool waterRule) {
  enemy.action = 2;
  if (enemy.airborne != 0) {
    SpawnBossRisingDust(enemy);
    return;
  }
  DampPerQuarterStep(enemy.E_DX, 0.92f);
  if (enemy.pattern == 1 && AtTick(enemy, WALKER_CROUCH_TICKS)) WalkerTakeOff(enemy, waterRule);
}

void WalkerFall(EnemySlot& enemy) {
  if (enemy.airborne == 0) return;
  const WalkerJumpRow& row = WalkerJumpRowOf(enemy.pattern);
  enemy.E_DY = std::min(enemy.E_DY + (InSlowMotion() ? row.slowGravity : row.gravity), row.cap);
  if (row.glowTick != 0 && AtTick(enemy, row.glowTick)) SpawnStrikeGlow(enemy);
}

void MoveWalker(EnemySlot& enemy) {
  MoveEnemyBySpeeds(enemy, true);
  CollideEnemyWithTerrain(enemy);
}

// ---------------------------------------------------------------------------
// Think
// ---------------------------------------------------------------------------

namespace {

// EnterEnemyAction's arguments (row = argument + 6).
constexpr int OGRE_LUNGE = 0;
constexpr int OGRE_BACK_HOP = 1;
constexpr int OGRE_UPPERCUT = 3;
constexpr int OGRE_DIVE = 4;

constexpr float OGRE_WALK = 0.3f;
constexpr float OGRE_CLOSE = 60;
constexpr int OGRE_ALERT_VALUE = 4;

// The character stands calm: neither attacking nor in a special move.
bool OgreFacesCalm() { return player.state < PSTATE_ATTACK && player.moveActive == 0; }

void OgreBackHop(EnemySlot& e) { StartWalkerAction(e, OGRE_BACK_HOP); }
void OgreLunge(EnemySlot& e) { StartWalkerAction(e, OGRE_LUNGE); }
// Turns away from the character (so that the backward hop carries it closer).
void OgreTurnAway(EnemySlot& e, const WalkerSight& s) { e.facing = s.dx >= 0 ? 1 : 0; }

void OgreStand(EnemySlot& e, const WalkerSight& s) {
  DampBoth(e, 0.95f);
  e.action = 0;
  if (e.landTimer != 0) {  // the landing thud: nothing else meanwhile
    if (e.landTimer == 11 && OnTick()) {
      shakeFrames = std::max(shakeFrames, 18);
      PlaySoundEffect(SE_DOWN, PLAY_BACKGROUND);
    }
    DampBoth(e, 0.5f);
    return;
  }
  if (e.patternArg == 0) {
    if (SeesAhead(e, s) && s.adx < 280 && s.ady < 160) {
      e.patternArg = 1;
      e.E_TIME = 0;
      SpawnAlertMark(e, OGRE_ALERT_VALUE);
    } else if ((e.hitTimer > 40 && s.adx < 500 && s.ady < 300) || (s.adx < 80 && s.ady < 16)) {
      e.patternArg = 1;
      e.E_TIME = 1;
      FaceCharacter(e);
      SpawnAlertMark(e, OGRE_ALERT_VALUE);
    }
    return;
  }
  FaceCharacter(e);
  if (AtTick(e, 1) && (s.adx >= 800 || s.ady >= 450) && e.placementIndex != NO_SLOT) e.patternArg = 0;
  if (e.E_TIME < 24) return;
  const int roll = RandomInt(8);
  if (roll != 1) return;
  if (s.adx >= OGRE_CLOSE) {
    e.state = ENEMY_MOVING;
    e.E_TIME = 0;
    e.E_DX = ForwardSpeed(e, OGRE_WALK);
  } else if (BackTurnedTo(e)) {
    OgreLunge(e);
  } else {
    if (OgreFacesCalm()) {
      const int patience = RandomInt(14);
      if (patience != 1) return;
    }
    const int pick = RandomInt(1);
    if (pick == 0)
      OgreBackHop(e);
    else
      OgreLunge(e);
  }
}

// Close to the character on the walk's roll.
void OgreCloseIn(EnemySlot& e, const WalkerSight& s) {
  if (s.dy < -OGRE_CLOSE) {
    OgreBackHop(e);
  } else if (player.state == PSTATE_RECOVER) {  // hop along the boosting character's way
    OgreBackHop(e);
    e.facing = (s.dx < 0 && player.dx <= 0) || (s.dx >= 0 && player.dx > 0) ? 1 : 0;
  } else if (BackTurnedTo(e)) {
    OgreLunge(e);
  } else if (OgreFacesCalm()) {
    const int coin = RandomInt(2);
    if (coin == 1) {
      // Kept: below 100 life the draw is RandomInt(0), always 0, so it hops away.
      const int r = RandomInt(e.E_LIFE / 100);
      if (r >= 12) OgreTurnAway(e, s);
      OgreBackHop(e);
    } else {
      e.state = ENEMY_NORMAL;
      e.E_TIME = 0;
    }
  } else {
    const int high = RandomInt(e.E_LIFE / 100);
    if (high > 18) {
      OgreBackHop(e);
      return;
    }
    const int r = RandomInt(e.E_LIFE / 100);
    if (r > 10) {
      OgreTurnAway(e, s);
      OgreBackHop(e);
    } else {
      OgreLunge(e);
    }
  }
}

void OgreWalk(EnemySlot& e, const WalkerSight& s) {
  e.action = 1;
  if (s.dx < 0)
    e.facing = 1;
  else if (s.dx > 0)
    e.facing = 0;
  e.E_DX = ForwardSpeed(e, OGRE_WALK);
  const int roll = RandomInt(4);
  if (roll == 1 && s.adx < OGRE_CLOSE) {
    OgreCloseIn(e, s);
    return;
  }
  if (roll == 1 && s.adx > 200 && s.ady < 90) {
    const bool pressed = e.E_LIFE < e.lifeMax / 2 && player.moveActive != 0;
    if (pressed || RandomInt(80 - 64 * player.moveActive) == 1) StartCrouchJump(e);
    return;
  }
  const int timeout = RandomInt(120);
  if (e.E_TIME >= timeout + 180) {
    e.E_DX *= 0.4f;
    e.state = ENEMY_NORMAL;
    e.E_TIME = 0;
  } else if ((e.onGround == 0 && ProbeFloorAhead(e) == TERRAIN_HIT_NONE) || WalkerInWater(e)) {
    StartCrouchJump(e);
  }
}

// The jump's strike: the dive, while the high jump is near the top of its arc
// and the character close, or at once on tick 12 of the short jump.
void OgreMayDive(EnemySlot& e) {
  if (e.airborne == 0) return;
  const bool dives = e.pattern == 1   ? e.E_TIME >= 16 && e.E_TIME <= 48 && SightOf(e).adx < 200
                     : e.pattern == 2 ? e.E_TIME == 12
                                      : false;
  if (dives) StartWalkerAction(e, OGRE_DIVE, 1);
}

}  // namespace

void ThinkKind23(EnemySlot& enemy) {
  enemy.guard = -2;
  const WalkerSight s = SightOf(enemy);
  switch (enemy.state) {
    case ENEMY_APPEARING:
      enemy.action = 0;
      if (enemy.pattern == 1) {  // the leap-in
        enemy.pattern = 9;
        enemy.state = ENEMY_AIRBORNE;
        enemy.E_TIME = 0;
        enemy.E_DY = -0.75f;
        enemy.E_DX = ForwardSpeed(enemy, 1.75f);
        if (enemy.placementIndex == NO_SLOT) enemy.patternArg = 1;
      } else if (enemy.E_TIME >= 12) {
        enemy.state = ENEMY_NORMAL;
        enemy.E_TIME = 0;
      }
      break;
    case ENEMY_NORMAL: OgreStand(enemy, s); break;
    case ENEMY_MOVING: OgreWalk(enemy, s); break;
    case ENEMY_AIRBORNE: WalkerJump(enemy, true); break;
    default: break;
  }
  WalkerFall(enemy);
  OgreMayDive(enemy);
  MoveWalker(enemy);
}

// ---------------------------------------------------------------------------
// Act
// ---------------------------------------------------------------------------

namespace {

constexpr float OGRE_DASH = 3.0f;
constexpr float OGRE_DIVE_SPEED = 4.0f;

void OgreShake(int frames) { shakeFrames = std::max(shakeFrames, frames); }

void OgreLungeAct(EnemySlot& e) {
  DampBoth(e, 0.95f);
  if (e.frame == 4 && AtTick(e, 1)) {
    e.E_DX = ForwardSpeed(e, OGRE_DASH);
    OgreShake(16);
  }
  if (e.frame == 7 && e.E_TIME >= 16 && SightOf(e).adx < 128) StartWalkerAction(e, OGRE_UPPERCUT);
}

void OgreBackHopAct(EnemySlot& e) {
  if (e.airborne != 0) {
    e.E_DY += InSlowMotion() ? 0.03f : 0.12f;
    // The probe behind it: with no floor there the hop stops and it drops.
    const float x = static_cast<float>(TruncToInt32(e.E_X) - 24 + 48 * e.facing);
    TerrainContact contact{};
    if (SweepBoxAgainstTerrain(4, 64, x, e.E_Y + 32, x, e.E_Y - 16, &contact, SWEEP_ALL_LINES, 0) == TERRAIN_HIT_NONE)
      e.E_DX = 0;
    return;
  }
  const WalkerSight s = SightOf(e);
  if (e.frame == 1 && AtTick(e, 1)) {
    e.onGround = 0;
    e.airborne = 1;
    e.E_DY = -1.0f;
    e.E_DX = ForwardSpeed(e, -2.75f);
    PlaySoundEffect(SE_JUMP, PLAY_BACKGROUND);
    return;  // in the air from here
  }
  if (e.frame == 2 || e.frame == 3) {  // landed: the hang is cut short
    e.frame = 4;
    e.E_TIME = 0;
  }
  if (e.frame == 6 && AtTick(e, 1)) {
    const bool turnedInFront = (e.E_X > player.x && e.facing == 1 && player.facing == 1) ||
                               (player.x > e.E_X && e.facing == 0 && player.facing == 0);
    if (s.adx < 108 && turnedInFront) {
      OgreLunge(e);
    } else if (s.adx >= 108 && e.E_Y - player.y > 60) {
      StartCrouchJump(e);
    }
  }
  DampPerQuarterStep(e.E_DX, 0.8f);
}

void OgreUppercutAct(EnemySlot& e) {
  DampBoth(e, 0.95f);
  if (e.frame == 0 && AtTick(e, 1)) SpawnStrikeGlow(e);
  if (e.frame == 0 && AtTick(e, 8)) e.facing = SightOf(e).dx > 0 ? 0 : 1;
  if (e.frame == 2 && AtTick(e, 1)) {
    e.E_DX = ForwardSpeed(e, OGRE_DASH);
    OgreShake(16);
  }
  if (e.frame == 6 && e.E_TIME >= 16 && SightOf(e).adx < 64) {
    OgreBackHop(e);
    FaceCharacter(e);
  }
}

void OgreDiveAct(EnemySlot& e) {
  if (e.airborne != 0) {  // no gravity: it hangs, then drops along its facing
    if (e.frame <= 1) DampBoth(e, 0.2f);
    if (e.frame == 2 && AtTick(e, 1)) {
      e.E_DY = OGRE_DIVE_SPEED;
      e.E_DX = ForwardSpeed(e, OGRE_DIVE_SPEED);
    }
    return;
  }
  if (e.frame < 4) {
    e.E_DX *= 0.3f;
    e.frame = 4;
    e.E_TIME = 0;
    OgreShake(18);
  }
  if (e.frame == 4 && e.E_TIME >= 12 && SightOf(e).adx < 128) {
    OgreLunge(e);
    FaceCharacter(e);
  }
  DampBoth(e, 0.95f);
}

}  // namespace

void ActKind23(EnemySlot& enemy) {
  enemy.guard = -2;
  switch (enemy.actionArg) {
    case OGRE_LUNGE: OgreLungeAct(enemy); break;
    case OGRE_BACK_HOP: OgreBackHopAct(enemy); break;
    case OGRE_UPPERCUT: OgreUppercutAct(enemy); break;
    case OGRE_DIVE: OgreDiveAct(enemy); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Sprite frame
// ---------------------------------------------------------------------------

uint8_t SelectSpriteFrameKind23(EnemySlot& enemy) {
  const int32_t t = enemy.E_TIME;
  const bool air = enemy.airborne != 0;
  switch (enemy.state) {
    case ENEMY_APPEARING:
    case ENEMY_NORMAL:
      if (enemy.landTimer != 0) {
        enemy.action = 2;  // the landing cells of the jump row
        return static_cast<uint8_t>(std::min(12 + (12 - enemy.landTimer) / 4, 13));
      }
      [[fallthrough]];
    case ENEMY_MOVING: return static_cast<uint8_t>(t / 8 % 8);
    case ENEMY_AIRBORNE: return static_cast<uint8_t>(air ? std::clamp(t / 4 + 2, 3, 11) : std::min(t / 4 + 1, 2));
    case ENEMY_ACTION:
      if (enemy.pattern == 0) return enemy.frame;
      if (!air) {
        enemy.action = 2;  // the dive's landing, from the jump row
        return static_cast<uint8_t>(std::min(12 + t / 4, 13));
      }
      return static_cast<uint8_t>(enemy.frame == 3 ? 2 + t / 3 % 3 : enemy.frame);
    case ENEMY_KNOCKBACK: return static_cast<uint8_t>(std::min(t / 3, 2));
    case ENEMY_DEFEATED: {
      const bool thrownFar = enemy.hitKind == 4 || enemy.hitKind == 14;
      if (air) return static_cast<uint8_t>(std::clamp(t / 5 - (thrownFar ? 4 : 1), 1, 4));
      if (t < 500) return 5;
      return static_cast<uint8_t>(std::clamp((t - 500) / (thrownFar ? 5 : 4) + 5, 5, 7));
    }
    default: return 0;
  }
}

// ---------------------------------------------------------------------------
// Attack objects
// ---------------------------------------------------------------------------

namespace {

constexpr uint8_t OGRE_LUNGE_ROW = 6;
constexpr uint8_t OGRE_DIVE_ROW = 10;

// The spark of a strike on the character and a point flash where it shows.
void OgreStrikeSpark(const AttackObject& o, const PlayerRecord& record) {
  FlashAtEffect(SpawnSparkBetween(PointOf(record), PointOf(o), 0, 0));
}

}  // namespace

void SetUpAttackObjectKind23(AttackObject& object, uint16_t) {
  if (object.action == OGRE_LUNGE_ROW) {
    object.drawVariant = 1;  // a boost past the lunge marks nothing
    PlaySoundEffect(SE_ACT00, PLAY_BACKGROUND);
  } else if (object.action == OGRE_DIVE_ROW) {
    PlaySoundEffect(SE_ACT00, PLAY_BACKGROUND);
  } else {
    PlaySoundEffect(SE_ACT01, PLAY_BACKGROUND);
  }
}

void HitPlayerKind23(AttackObject& object, PlayerRecord& record) {
  if (object.action == OGRE_LUNGE_ROW || object.action == OGRE_DIVE_ROW) {
    if (record.state >= PSTATE_HURT) record.dx = object.facing == 1 ? -3.0f : 3.0f;
    OgreStrikeSpark(object, record);
    PlaySoundEffect(SE_DMG, PLAY_BACKGROUND);
    return;
  }
  // The uppercut turns a hurt character toward the ogre and launches it.
  if (record.state >= PSTATE_HURT) {
    record.facing = object.facing == 1 ? 0 : 1;
    record.dx = object.facing == 1 ? -1.0f : 1.0f;
    SpawnHitBurstBetween(PointOf(record), PointOf(object), object.facing == 0 ? 140 : 220);
    record.dy = -3.0f;
    record.launched = 1;
  }
  OgreStrikeSpark(object, record);
  PlaySoundEffect(SE_HIT01, PLAY_BACKGROUND);
}
