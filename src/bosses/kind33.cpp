// The stage-3 boss (kind 33): a sword fighter over five phases on a wide
// arena with three fixed spots and the water below. Its normal phases walk,
// leap, dash, back-step and slash by the character's place; its first
// declaration throws rings, its second leaps back and strikes the three spots
// with pillars, then dashes to one of them; the third break is the stage
// event that sinks the island; the last phase streams shots from the arena's
// edges or, after two clean declarations, opens with the untouchable barrage
// and slashes on into the final strike. Its attack objects are their own
// file's business.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "bosses/boss.h"
#include "bosses/boss_common.h"
#include "common/arith.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "enemies/motion_tables.h"
#include "frame/frame_state.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/geometry.h"
#include "stage/map.h"
#include "stage/scenario.h"
#include "stage/sound.h"
#include "stage/stage_state.h"

namespace {

// ---------------------------------------------------------------------------
// Motion tables
// ---------------------------------------------------------------------------
//
// Rows 0..5 are drawn through the sprite-frame rule (5 is never entered);
// 6..19 and 22 are the actions (action n plays row n + 6; 9 is never
// entered). Rows 20..23 have no sheet (row 20's cell width 0 ends the
// loader): they lend their box and hit values to objects spawned from copies
// of the boss, and row 22 is also the edge-stream action, drawn from row 15's
// sheet. Every frame of a row shares its cell, object offset and box, and its
// pivot unless the row lists one per frame.

constexpr int KIND33_ROWS = 24;
constexpr int KIND33_MAX_FRAMES = 13;
constexpr uint8_t NO_SPAWN33 = 255;

struct Kind33Row {
  uint8_t action;
  uint8_t folder;
  uint8_t frames;
  uint8_t columns, rows;
  uint16_t stunTime, hitStop, damage, impact, knockType;
  uint8_t hitKind, freeMoving, terrainHit;
  float launchSpeed;
  uint16_t durations[KIND33_MAX_FRAMES];
  uint16_t cellWidth, cellHeight, pivotX, pivotY;
  uint16_t objOffsetX;
  int16_t objOffsetY;
  uint16_t objWidth, objHeight;
  uint8_t spawnFrame;  // frame with the table spawn (NO_SPAWN33: none), living 4 ticks
  uint8_t spawnTime;
  uint16_t pivotsX[KIND33_MAX_FRAMES];  // all 0: pivotX in every frame
};

#define K33_1X8 1, 1, 1, 1, 1, 1, 1, 1
#define K33_HIT0 24, 2, 4, 0, 3, 0, 0, 0, 0
#define K33_BODY 96, 96, 48, 60
#define K33_SLASH_PIVOTS 110, 68, 64, 64, 64, 64, 64, 64, 80, 96

constexpr Kind33Row kKind33Rows[] = {
    // action, folder, frames, columns x rows, stun, hitStop, damage, impact, knockType, hitKind,
    // freeMoving, terrainHit, launchSpeed; durations; cell, pivot; object offset and box;
    // spawn frame and time; pivots x by frame
    {0, 0, 1, 1, 1, K33_HIT0, {1}, K33_BODY, 32, 32, 32, 32, NO_SPAWN33, 0, {}},
    {1, 3, 10, 5, 2, K33_HIT0, {K33_1X8, 1, 1}, K33_BODY, 32, 32, 32, 32, NO_SPAWN33, 0, {}},
    {2, 3, 13, 5, 3, K33_HIT0, {K33_1X8, 1, 1, 1, 1, 1}, K33_BODY, 32, 32, 32, 32, NO_SPAWN33, 0, {}},
    {3, 0, 3, 3, 1, K33_HIT0, {1, 1, 1}, K33_BODY, 32, 32, 32, 32, NO_SPAWN33, 0, {}},
    {4, 0, 8, 4, 2, K33_HIT0, {K33_1X8}, 112, 112, 64, 74, 32, 32, 32, 32, NO_SPAWN33, 0, {}},
    {5, 1, 1, 1, 1, K33_HIT0, {1}, K33_BODY, 32, 32, 32, 32, NO_SPAWN33, 0, {}},
    {6,        3,  9,  5,  2,  0,          0, 0, 0, 0, 0, 0, 0, 0, {6, 6, 6, 32, 3, 6, 24, 6, 6},
     K33_BODY, 32, 32, 32, 32, NO_SPAWN33, 0, {}},
    {7,
     3,
     10,
     5,
     2,
     80,
     22,
     50,
     2,
     1,
     0,
     0,
     0,
     0,
     {6, 6, 48, 6, 3, 3, 3, 64, 6, 6},
     128,
     96,
     64,
     60,
     40,
     -8,
     96,
     56,
     5,
     1,
     {K33_SLASH_PIVOTS}},
    {8,
     3,
     10,
     5,
     2,
     24,
     28,
     370,
     100,
     1,
     0,
     0,
     0,
     0,
     {4, 4, 38, 3, 3, 3, 3, 6, 7, 24},
     128,
     96,
     96,
     60,
     42,
     -24,
     128,
     52,
     5,
     0,
     {96, 96, 96, 96, 96, 96, 96, 96, 80, 64}},
    {9,
     3,
     10,
     5,
     2,
     24,
     24,
     400,
     100,
     1,
     4,
     0,
     0,
     0,
     {6, 6, 12, 6, 3, 3, 3, 48, 6, 6},
     128,
     96,
     64,
     60,
     48,
     -8,
     96,
     56,
     NO_SPAWN33,
     0,
     {K33_SLASH_PIVOTS}},
    {10,
     3,
     10,
     5,
     2,
     16,
     16,
     80,
     30,
     1,
     0,
     1,
     0,
     0,
     {6, 8, 12, 6, 3, 3, 3, 42, 6, 6},
     128,
     96,
     64,
     60,
     0,
     0,
     48,
     108,
     4,
     1,
     {K33_SLASH_PIVOTS}},
    {11, 3, 6, 6, 1, 80, 22, 2, 2, 1, 0, 0, 0, 0, {4, 4, 4, 6, 20, 6}, K33_BODY, 32, -32, 96, 64, NO_SPAWN33, 0, {}},
    {12, 2, 3, 3, 1, 80, 22, 2, 2, 1, 0, 0, 0, 0, {16, 12, 28}, K33_BODY, 32, 32, 32, 32, NO_SPAWN33, 0, {}},
    {13,       3, 8,   5,  2,  16,         8, 18, 6, 1, 1, 1, 0, 0, {8, 52, 4, 4, 4, 96, 5, 5},
     K33_BODY, 0, -12, 32, 32, NO_SPAWN33, 0, {}},
    {14, 3, 6, 6, 1, 48, 20, 120, 2, 1, 0, 1, 1, 0, {8, 64, 4, 64, 8, 8}, K33_BODY, 32, -16, 64, 64, NO_SPAWN33, 0, {}},
    {15,       2,  8,   4,  2,  28,         20, 200, 100, 0, 5, 1, 0, 0, {6, 6, 64, 3, 4, 6, 64, 5},
     K33_BODY, 32, -28, 64, 64, NO_SPAWN33, 0,  {}},
    {16,       3, 8,  5,   2,   300,        0, 0, 0, 1, 0, 1, 0, 0, {6, 360, 4, 4, 4, 210, 8, 8},
     K33_BODY, 0, 12, 232, 232, NO_SPAWN33, 0, {}},
    {17,  3,  10, 5,  2, 300, 20,  2,   2, 1, 0, 0, 0, 0, {8, 8, 8, 82, 3, 3, 3, 128, 6, 6},
     128, 96, 48, 60, 0, 0,   192, 128, 4, 1, {}},
    {18,
     3,
     9,
     5,
     2,
     28,
     32,
     999,
     100,
     1,
     16,
     0,
     0,
     0,
     {12, 146, 4, 4, 4, 4, 240, 8, 8},
     160,
     96,
     116,
     60,
     24,
     -16,
     108,
     192,
     4,
     1,
     {116, 116, 116, 116, 116, 116, 116, 100, 84}},
    {19, 1, 4, 4, 1, K33_HIT0, {9999, 9999, 9999, 9999}, K33_BODY, 32, 32, 32, 32, NO_SPAWN33, 0, {}},
    {20, 0, 1, 1, 1, 28, 22, 100, 10, 1, 0, 1, 0, 0, {32}, 0, 0, 64, 74, 0, -12, 224, 224, NO_SPAWN33, 0, {}},
    {21, 0, 1, 1, 1, 20, 18, 90, 20, 1, 0, 1, 0, 0, {32}, 0, 0, 64, 74, 0, 0, 48, 48, NO_SPAWN33, 0, {}},
    {22, 0, 1, 1, 1, 48, 16, 90, 30, 1, 0, 1, 0, 0, {180}, 0, 0, 64, 74, 26, -3, 96, 96, NO_SPAWN33, 0, {}},
    {23, 0, 1, 1, 1, 64, 20, 5, 0, 1, 0, 1, 0, 0, {32}, 0, 0, 64, 74, 0, 0, 64, 64, NO_SPAWN33, 0, {}},
};
static_assert(std::size(kKind33Rows) == KIND33_ROWS);

#undef K33_1X8
#undef K33_HIT0
#undef K33_BODY
#undef K33_SLASH_PIVOTS

constexpr MotionFrame Kind33Frame(const Kind33Row& r, uint8_t k) {
  MotionFrame f = BossRowFrame(r, r.durations[k]);
  if (r.pivotsX[k] != 0) f.pivotX = r.pivotsX[k];
  if (k == r.spawnFrame) {
    f.spawnFlag = 1;
    f.spawnTime = r.spawnTime;
    f.lifetime = 4;
  }
  return f;
}

constexpr std::size_t Kind33FrameCount() {
  std::size_t n = 0;
  for (const Kind33Row& r : kKind33Rows) n += r.frames;
  return n;
}

constexpr auto Kind33Frames() {
  std::array<MotionFrameRun, Kind33FrameCount()> runs{};
  std::size_t n = 0;
  for (const Kind33Row& r : kKind33Rows)
    for (uint8_t k = 0; k < r.frames; ++k) runs[n++] = {r.action, k, 1, Kind33Frame(r, k)};
  return runs;
}

constexpr auto kKind33Headers = BossHeaderRows(kKind33Rows);
constexpr auto kKind33Frames = Kind33Frames();
static_assert(kKind33Frames.size() == 151);

// ---------------------------------------------------------------------------
// Jumps
// ---------------------------------------------------------------------------

// A jump kind (pattern in state 4): the tick the boss leaves the ground, its
// speeds then (dx forward; negative: backward), its gravity per frame and the
// cap of its fall. Kinds 4 and 5 aim their dx at the centre instead; kind 0
// and any kind past the table fall as the last row's airborne boss does.
constexpr BossJump kKind33Jumps[] = {
    {0, 0, 0, 0.14f, 2},                // any other: the airborne boss of the last row
    {16, -2.5f, 1.8f, 0.1f, 3},         // 1: long leap toward the character
    {12, -2.0f, -2.25f, 0.154f, 3.5f},  // 2: hop back (a boss getting up in the air)
    {12, -2.75f, 2.0f, 0.14f, 2},       // 3: break leap, x 1.8 near an edge
    {12, -3.0f, 0, 0.14f, 3},           // 4: stage event 29's leap
    {12, -3.5f, 0, 0.12f, 3},           // 5: leap to the centre before the last phase
    {12, -2.0f, -4.5f, 0.154f, 3.5f},   // 6: leap back to the wall
};
static_assert(std::size(kKind33Jumps) == 7);

constexpr int JUMP33_LEAP = 1;
constexpr int JUMP33_BREAK = 3;
constexpr int JUMP33_EVENT = 4;
constexpr int JUMP33_CENTRE = 5;
constexpr int JUMP33_BACK = 6;

constexpr float EDGE_BOOST_ZONE = 300;
constexpr float EDGE_BOOST = 1.8f;
constexpr float JUMP_WALL_MARGIN = 70;

// ---------------------------------------------------------------------------
// Actions and other constants
// ---------------------------------------------------------------------------

enum Kind33Action : uint8_t {
  ACT33_OPENING = 0,   // 6
  ACT33_SLASH = 1,     // 7
  ACT33_FOLLOW = 2,    // 8
  ACT33_RISING = 4,    // 10
  ACT33_BACKSTEP = 5,  // 11
  ACT33_DASH = 6,      // 12
  ACT33_RING = 7,      // 13
  ACT33_STONES = 8,    // 14
  ACT33_SPOTS = 9,     // 15
  ACT33_BARRAGE = 10,  // 16
  ACT33_SLASH2 = 11,   // 17
  ACT33_FINAL = 12,    // 18
  ACT33_POSE = 13,     // 19
  ACT33_STREAMS = 16,  // 22
};

// Rows that lend their box to objects spawned from copies.
constexpr int ROW33_STONES = 14;
constexpr int ROW33_SHOCKWAVE = 20;
constexpr int ROW33_BULLETS = 23;

constexpr int PHASE_ROW_EDGE = 4;
constexpr int PHASE_ROW_LAST = 5;
constexpr int POSE33_LAST_FRAME = 3;  // row 19 has four frames
constexpr int16_t LAST_ROW_ARMOR = 9500;
constexpr float SPOT_SPACING = 300;
constexpr float WALL_STOP = 100;
constexpr int QUIP33_RING = 32;

// Plans of the normal phases (patternArg).
constexpr int PLAN_APPROACH = 0;
constexpr int PLAN_DASH = 1;
constexpr int PLAN_CLOSE = 2;
constexpr int PLAN_BEHIND = 3;
constexpr int PLAN_AFTER_SLASH = 9;

// ---------------------------------------------------------------------------
// Shared pieces
// ---------------------------------------------------------------------------

float Kind33Dx(const EnemySlot& boss) { return player.x - boss.E_X; }
float Kind33Gap(const EnemySlot& boss) { return std::fabs(Kind33Dx(boss)); }
// The x of arena spot 0, 1 or 2.
float Kind33Spot(int spot) { return ArenaMiddleX() + SPOT_SPACING * static_cast<float>(spot - 1); }

// Braking (k, m): both speeds x k per quarter step, then a speed below m in
// size becomes 0.
void Kind33Brake(EnemySlot& boss, float k, float m) {
  DampPerQuarterStep(boss.E_DX, k);
  DampPerQuarterStep(boss.E_DY, k);
  if (std::fabs(boss.E_DX) < m) boss.E_DX = 0;
  if (std::fabs(boss.E_DY) < m) boss.E_DY = 0;
}

// A speed that would carry the boss past 100 px of either wall is dropped.
void Kind33WallStop(EnemySlot& boss) {
  if ((boss.E_DX < 0 && boss.E_X + boss.E_DX < WALL_STOP) ||
      (boss.E_DX > 0 && boss.E_X + boss.E_DX > ArenaWidth() - WALL_STOP))
    boss.E_DX = 0;
}

// The step after this update would carry the boss across x; it stops there.
void Kind33StopAt(EnemySlot& boss, float x) {
  const float next = boss.E_X + boss.E_DX * static_cast<float>(QuarterSteps());
  if ((boss.E_X <= x && next > x) || (boss.E_X >= x && next < x)) {
    boss.E_X = x;
    boss.E_DX = 0;
  }
}

// Walking toward the character at 0.5.
void Kind33Walk(EnemySlot& boss) {
  if (boss.state == ENEMY_NORMAL) boss.state = ENEMY_MOVING;
  FaceCharacter(boss);
  boss.E_DX = Kind33Dx(boss) < 0 ? -0.5f : 0.5f;
}

// Action a with pattern and patternArg 0 and step 1 (EnterEnemyAction clears
// both; step 1 marks a move).
void Kind33Move(EnemySlot& boss, int action) {
  EnterEnemyAction(boss, action);
  boss.step = 1;
}

// The dash toward the centre that the hard difficulty answers with from the
// depths of the arena.
void Kind33DashToCentre(EnemySlot& boss, uint8_t step) {
  FaceBossToCentre(boss);
  EnterEnemyAction(boss, ACT33_DASH);
  boss.step = step;
}

// The back-step: facing away from a near wall, since it moves backward.
void Kind33WallRule(EnemySlot& boss, float margin) {
  if (boss.E_X > ArenaWidth() - margin) {
    boss.facing = 0;
  } else if (boss.E_X < margin) {
    boss.facing = 1;
  }
}

void Kind33BackStep(EnemySlot& boss, float margin, uint8_t step) {
  EnterEnemyAction(boss, ACT33_BACKSTEP);
  boss.step = step;
  Kind33WallRule(boss, margin);
  BossLoopTime() = 250;
}

void ResetKind33Loop() { BossLoopTime() = 0; }

// A plan past its last tick restarts the loop: true then.
bool Kind33PlanOver(int32_t t, int32_t last) {
  if (t <= last) return false;
  ResetKind33Loop();
  return true;
}

// The row the boss phase runs, nullptr when none runs or its index lies
// outside the table.
const SpecialAttackRow* RunningKind33Row() {
  if (BossPhaseSlot().active == 0) return nullptr;
  return SlotAt(bossPhaseRows, BossPhaseSlot().rowIndex);
}
bool Kind33RowRuns(int row) { return BossPhaseSlot().active != 0 && BossPhaseSlot().rowIndex == row; }

// The spark flash over the boss.
void Kind33Spark(const EnemySlot& boss) {
  const auto [param, angle] = RandomArgs({6, 719});
  SpawnEffect(105, 16, boss.E_X, boss.E_Y - 12, param, static_cast<uint16_t>(angle), 0);
}

// Three dust puffs at the feet sharing one angle.
void Kind33DustTrio(const EnemySlot& boss) {
  const int angle = RandomInt(255);
  for (int i = 0; i < 3; ++i) SpawnEffect(20, 24, boss.E_X, boss.E_Y + 16, 16, static_cast<uint16_t>(angle), 0);
}

// Objects spawned from a copy of the boss playing another row.
void Kind33CopySpawn(const EnemySlot& boss, int action, int first, int count) {
  SpawnBossPatterns(BossCopyPlaying(boss, action), first, count);
}

// The hard difficulty's eight falling stones.
void Kind33StoneDrop(const EnemySlot& boss) {
  if (HardDifficulty()) Kind33CopySpawn(boss, ROW33_STONES, 0, 8);
}

// An ember of the barrage over the boss.
void Kind33Ember(const EnemySlot& boss) {
  const auto [param, angle] = RandomArgs({2, 719});
  SpawnEffect(146, 12, boss.E_X, boss.E_Y - 12, param, static_cast<uint16_t>(angle), 0);
}

// A rising glow of kind 108: param base + RandomInt(40), the angle as given.
void Kind33Glow(const EnemySlot& boss, int base, bool fromRight) {
  const auto [param, spread] = RandomArgs({40, 90});
  const int angle = fromRight ? 330 - spread : spread + 30;
  SpawnHighEffect(108, 64, boss.E_X, boss.E_Y - 12, param + base, static_cast<uint16_t>(angle), 0);
}

// ---------------------------------------------------------------------------
// Think: the phase routines
// ---------------------------------------------------------------------------

// The plan from the character's situation.
int Kind33PlanFor(int situation) {
  if (situation >= 1 && situation <= 6) return PLAN_APPROACH;
  if (situation == 7) return PLAN_DASH;
  if (situation == 12 || situation == 13) return PLAN_BEHIND;
  return PLAN_CLOSE;
}

// The approach from 24 on: false after a wait or a reset, true after a
// walking step (whatever it started).
bool Kind33Approach(EnemySlot& boss, int32_t t, int dashRoll) {
  if (t < 24) return false;
  if (t > 240 || Kind33Gap(boss) < 120) {
    ResetKind33Loop();
    return false;
  }
  Kind33Walk(boss);
  if (Kind33Gap(boss) > 390 && RandomInt(32) == 1 && (player.state >= 4 || player.moveActive != 0)) {
    boss.E_TIME = 0;
    if (RandomInt(6) == dashRoll) {
      Kind33Move(boss, ACT33_DASH);
    } else {
      PrepareBossJump(boss, JUMP33_LEAP);
    }
  }
  return true;
}

// The slash that leaves plan 9 for after it.
void Kind33PlannedSlash(EnemySlot& boss) {
  FaceCharacter(boss);
  Kind33Move(boss, ACT33_SLASH);
  boss.patternArg = PLAN_AFTER_SLASH;
}

void Kind33Phase1Plan(EnemySlot& boss, int32_t t) {
  switch (boss.patternArg) {
    case PLAN_APPROACH: Kind33Approach(boss, t, 1); return;
    case PLAN_DASH:
      if (Kind33PlanOver(t, 12)) return;
      FaceCharacter(boss);
      Kind33Move(boss, ACT33_DASH);
      return;
    case PLAN_CLOSE: {
      if (t < 8) return;
      if (Kind33PlanOver(t, 16)) return;
      const bool wounded = boss.E_LIFE < 2 * (boss.lifeMax / 3);
      if ((wounded && RandomInt(8) < 3) || boss.situation == 9) {
        Kind33BackStep(boss, 200, 0);
      } else {
        Kind33PlannedSlash(boss);
      }
      return;
    }
    case PLAN_BEHIND:
      if (Kind33PlanOver(t, 16)) return;
      if (Kind33Gap(boss) < 16 || boss.situation == 9) {
        Kind33BackStep(boss, 200, 0);
      } else {
        FaceCharacter(boss);
        Kind33Move(boss, ACT33_RISING);
      }
      return;
    case PLAN_AFTER_SLASH:
      if (t < 32) return;
      if (Kind33PlanOver(t, 255)) return;
      ClassifyPlayerSituation(boss, 1);
      if (boss.situation == 12 || boss.situation == 13) {
        boss.patternArg = PLAN_BEHIND;
        return;
      }
      boss.patternArg = PLAN_APPROACH;
      if (boss.situation >= 8 && boss.situation <= 11) Kind33BackStep(boss, 200, 1);
      return;
    default: return;
  }
}

void Kind33Phase4Plan(EnemySlot& boss, int32_t t) {
  const bool hard = HardDifficulty();
  switch (boss.patternArg) {
    case PLAN_APPROACH:
      if (t < 24) {
        const bool offCentre = std::fabs(boss.E_X - ArenaMiddleX()) > 100;
        if (OnTick(t, 16) && boss.situation >= 1 && boss.situation <= 3 && offCentre) {
          FaceCharacter(boss);
          EnterEnemyAction(boss, ACT33_STONES);
        }
        return;
      }
      if (Kind33Approach(boss, t, 3) && hard && boss.E_Y >= 1190) Kind33DashToCentre(boss, 1);
      return;
    case PLAN_DASH: {
      if (Kind33PlanOver(t, 12)) return;
      const int r = RandomInt(8);
      FaceCharacter(boss);
      if (r < 4) {
        Kind33Move(boss, ACT33_DASH);
      } else {
        Kind33Move(boss, ACT33_BACKSTEP);
        boss.patternArg = PLAN_AFTER_SLASH;
        BossLoopTime() = 250;
      }
      if (hard && boss.E_Y >= 1190) Kind33DashToCentre(boss, 0);
      return;
    }
    case PLAN_CLOSE: {
      if (t < 8) return;
      if (Kind33PlanOver(t, 16)) return;
      const bool wounded = boss.E_LIFE < boss.lifeMax / 2;
      if ((wounded && RandomInt(8) < 3) || boss.situation == 9) {
        Kind33BackStep(boss, hard ? 250 : 200, 0);
        boss.patternArg = PLAN_AFTER_SLASH;
      } else {
        Kind33PlannedSlash(boss);
      }
      return;
    }
    case PLAN_BEHIND:
      if (Kind33PlanOver(t, 16)) return;
      FaceCharacter(boss);
      Kind33Move(boss, ACT33_RISING);
      return;
    case PLAN_AFTER_SLASH: {
      if (t < 32) return;
      if (Kind33PlanOver(t, 245)) {
        const float off = std::fabs(boss.E_X - ArenaMiddleX());
        if (Kind33Gap(boss) > 350 && off > (hard ? 90.0f : 100.0f)) {
          FaceCharacter(boss);
          EnterEnemyAction(boss, ACT33_STONES);
        }
        return;
      }
      ClassifyPlayerSituation(boss, 1);
      if (boss.situation == 12 || boss.situation == 13) {
        boss.patternArg = PLAN_BEHIND;
        return;
      }
      boss.patternArg = PLAN_APPROACH;
      const bool deep = hard && boss.E_Y >= 1204;
      if (boss.situation <= 7) {
        if (deep) {
          Kind33DashToCentre(boss, 1);
          BossLoopTime() = 250;
        } else {
          BossLoopTime() = 15;
        }
      } else if (boss.situation <= 11) {
        if (deep) {
          Kind33DashToCentre(boss, 1);
          BossLoopTime() = 250;
        } else {
          Kind33BackStep(boss, hard ? 250 : 200, 1);
        }
      }
      return;
    }
    default: return;
  }
}

// The plan machine of the normal phases (rows 0 and 3).
void Kind33PlanMachine(EnemySlot& boss, bool fourth) {
  if (!BeginBossPhaseRoutine(boss, true)) return;
  if (OnTick(BossLoopTime(), 1) || boss.patternArg == 0) {
    if (boss.landTimer > 0) {
      ResetKind33Loop();
      return;
    }
    ClassifyPlayerSituation(boss, 1);
    boss.patternArg = static_cast<uint16_t>(Kind33PlanFor(boss.situation));
    FaceCharacter(boss);
  }
  if (boss.state == ENEMY_AIRBORNE) return;
  boss.step = 0;
  const int32_t t = BossLoopTime();
  if (fourth) {
    Kind33Phase4Plan(boss, t);
  } else {
    Kind33Phase1Plan(boss, t);
  }
}

// The start of the scheduled phase routines: false while the cut-in runs or
// the boss is in the air.
bool BeginKind33Schedule(EnemySlot& boss) {
  if (!BeginBossPhaseRoutine(boss)) return false;
  boss.step = 0;
  return true;
}

void ThinkKind33Phase1(EnemySlot& boss) { Kind33PlanMachine(boss, false); }

// Rings, a leap to the centre and a dash every third loop.
void ThinkKind33Phase2(EnemySlot& boss) {
  if (!BeginKind33Schedule(boss)) return;
  const int32_t d = HardDifficulty() ? -60 : 0;
  const int32_t t = BossLoopTime();
  if (t < 12) return;
  if (t < 48) {
    if (boss.airborne == 0) {
      FaceCharacter(boss);
      EnterBossAction(boss, ACT33_RING, true);
    }
    return;
  }
  if (t < 240 + d) return;
  if (t == 240 + d) {
    FaceBossToCentre(boss);
    PrepareBossJump(boss, JUMP33_BREAK);
    SayBossQuipOnce(0, QUIP33_RING);
    return;
  }
  if (t < 320 + d) return;
  if (t == 320 + d && Mod<int>(boss.patternArg, 3) == 1) {
    FaceCharacter(boss);
    EnterBossAction(boss, ACT33_DASH, true);
    boss.step = 1;
    return;
  }
  boss.patternArg = static_cast<uint16_t>(Mod<int>(boss.patternArg + 1, 3));
  ResetKind33Loop();
}

// The leap back, the three-spot strike, the spot dash and the stalking slash.
void ThinkKind33Phase3(EnemySlot& boss) {
  if (!BeginKind33Schedule(boss)) return;
  const int32_t d = HardDifficulty() ? 120 : 0;
  const int32_t t = BossLoopTime();
  if (t == 48) {
    FaceBossToCentre(boss);
    PrepareBossJump(boss, JUMP33_BACK);
  } else if (t == 92) {
    EnterBossAction(boss, ACT33_SPOTS, true);
    boss.step = 1;
  } else if (t == 320) {
    Kind33Move(boss, ACT33_DASH);
  } else if (t >= 560 && t <= 599 + d) {
    FaceCharacter(boss);
  } else if (t >= 600 + d && t <= 779 + d) {
    if (t == 600 + d && Kind33Gap(boss) > 400) PrepareBossJump(boss, JUMP33_BREAK);
    Kind33Walk(boss);
    if (Kind33Gap(boss) < 160) {
      FaceCharacter(boss);
      Kind33Move(boss, ACT33_SLASH);
    }
  } else if (t >= 780 + d) {
    ResetKind33Loop();
  }
}

void ThinkKind33Phase4(EnemySlot& boss) { Kind33PlanMachine(boss, true); }

// The edge streams, walking slashes with leaps or dashes, and stones.
void ThinkKind33Phase5(EnemySlot& boss) {
  if (!BeginKind33Schedule(boss)) return;
  const int32_t t = BossLoopTime();
  if (t == 48) {
    Kind33Move(boss, ACT33_BACKSTEP);
    boss.patternArg = PLAN_AFTER_SLASH;
  } else if (t >= 240 && t <= 519) {
    Kind33Walk(boss);
    if (Kind33Gap(boss) < 120) {
      Kind33Move(boss, ACT33_SLASH);
      BossLoopTime() = 520;
    } else if (Kind33Gap(boss) > 300 && RandomInt(12) == 1 && (player.state >= 4 || player.moveActive != 0)) {
      boss.E_TIME = 0;
      if (RandomInt(6) < 3) {
        Kind33Move(boss, ACT33_DASH);
      } else {
        PrepareBossJump(boss, JUMP33_LEAP);
      }
    }
  } else if (t >= 520 && t <= 699) {
    FaceCharacter(boss);
    if (HardDifficulty()) Kind33DashToCentre(boss, 1);
  } else if (t >= 700 && t <= 779) {
    if (t == 700 && Kind33Gap(boss) > 400) PrepareBossJump(boss, JUMP33_BREAK);
    Kind33Walk(boss);
    if (Kind33Gap(boss) < 160) Kind33Move(boss, ACT33_SLASH);
  } else if (t >= 780) {
    if (Kind33Gap(boss) > (HardDifficulty() ? 250.0f : 400.0f)) {
      FaceCharacter(boss);
      EnterEnemyAction(boss, ACT33_STONES);
    }
    BossLoopTime() = 180;
  }
}

// The last row: armor refilled between actions, a slash at 320 and the
// back-step at 1120 into the barrage.
void Kind33LastRow(EnemySlot& boss) {
  if (BossPhaseSlot().cutInTimer > 0) {
    boss.guard = 2;
    return;
  }
  boss.airborne = 1;
  // Kept: refilled every frame, so the armor breaks only within one action.
  boss.E_AMOR = LAST_ROW_ARMOR;
  boss.guard = -2;
  const int32_t t = BossLoopTime();
  if (t < 48) return;
  if (t <= 239) {
    FaceCharacter(boss);
  } else if (t == 320) {
    FaceCharacter(boss);
    EnterEnemyAction(boss, ACT33_SLASH);
  } else if (t == 1120) {
    boss.facing = boss.E_X <= ArenaMiddleX() ? 1 : 0;
    EnterEnemyAction(boss, ACT33_BACKSTEP);
    boss.patternArg = PLAN_AFTER_SLASH;
  } else if (t > 1120) {
    EnterEnemyAction(boss, ACT33_BARRAGE);
    ResetKind33Loop();
  }
}

// A broken phase, the boss on its feet again: the break leap, then the
// action that starts the next row.
void Kind33Break(EnemySlot& boss, int jump) {
  if (boss.state != ENEMY_NORMAL || boss.E_LIFE > 0) return;
  if (OnTick(boss.E_TIME, 1)) {
    boss.state = ENEMY_AIRBORNE;
    boss.E_TIME = 0;
    FaceBossToCentre(boss);
    boss.pattern = static_cast<uint16_t>(jump);
  } else if (BossTick() && boss.E_TIME > 64) {
    FaceCharacter(boss);
    const bool barrage = boss.phasesLeft == 1 && perfectPhaseCount >= 2;
    EnterEnemyAction(boss, barrage ? ACT33_BARRAGE : ACT33_OPENING);
  }
}

void Kind33Phases(EnemySlot& boss) {
  const bool running = BossPhaseSlot().active != 0;
  switch (boss.phasesLeft) {
    case 5:
      if (running) {
        ThinkKind33Phase1(boss);
      } else {
        StartFirstBossRow();
      }
      return;
    case 4:
      if (running) {
        ThinkKind33Phase2(boss);
      } else {
        Kind33Break(boss, JUMP33_BREAK);
      }
      return;
    case 3:
      if (running) {
        ThinkKind33Phase3(boss);
      } else {
        Kind33Break(boss, JUMP33_BREAK);
      }
      return;
    case 2:
      if (running) {
        ThinkKind33Phase4(boss);
      } else if (boss.E_LIFE <= 0 && stageEventId == 0) {
        stageEventId = 29;
        EVENT_TIME = 0;
      }
      return;
    case 1:
      if (running) {
        const SpecialAttackRow* row = RunningKind33Row();
        if (row != nullptr && row->rowKind == ROW_KIND_LAST) {
          Kind33LastRow(boss);
        } else {
          ThinkKind33Phase5(boss);
        }
      } else {
        Kind33Break(boss, JUMP33_CENTRE);
      }
      return;
    default: return;
  }
}

// ---------------------------------------------------------------------------
// Think: jumps and movement in every state
// ---------------------------------------------------------------------------

void TakeOff33(EnemySlot& boss, const BossJump& jump) {
  boss.airborne = 1;
  boss.onGround = 0;
  boss.E_TIME = 0;
  boss.E_DY = jump.dy;
  switch (boss.pattern) {
    case JUMP33_EVENT:
      boss.facing = 1;
      boss.E_DX = (ArenaMiddleX() + 240 - boss.E_X) / 168;
      break;
    case JUMP33_CENTRE:
      boss.facing = 1;
      boss.E_DX = (ArenaMiddleX() - boss.E_X) / 128;
      boss.aiTimer = 16;
      break;
    case JUMP33_BREAK: {
      const bool nearEdge = boss.E_X < EDGE_BOOST_ZONE || boss.E_X > ArenaWidth() - EDGE_BOOST_ZONE;
      boss.E_DX = jump.dx * BossFacingSign(boss) * (nearEdge ? EDGE_BOOST : 1.0f);
      break;
    }
    default: boss.E_DX = jump.dx * BossFacingSign(boss); break;
  }
  SpawnBossTakeOffDust(boss);
  PlayBossSound(SE_JUMP);
}

void Kind33InAir(EnemySlot& boss) {
  const BossJump& jump = BossJumpRow(kKind33Jumps, boss.pattern);
  if (boss.hitStop == 0) boss.E_DY += QuarteredInSlowMotion(jump.gravity);
  if (boss.E_DY > jump.cap) boss.E_DY = jump.cap;
  if (boss.pattern == JUMP33_CENTRE) Kind33StopAt(boss, ArenaMiddleX());
  if (boss.pattern == JUMP33_BACK) {
    const float next = boss.E_X + boss.E_DX * static_cast<float>(QuarterSteps());
    if (next < JUMP_WALL_MARGIN) {
      boss.E_X = JUMP_WALL_MARGIN;
      boss.E_DX = 0;
    } else if (next > ArenaWidth() - JUMP_WALL_MARGIN) {
      boss.E_X = ArenaWidth() - JUMP_WALL_MARGIN;
      boss.E_DX = 0;
    }
  }
  Kind33WallStop(boss);
}

void Kind33Movement(EnemySlot& boss) {
  switch (boss.state) {
    case ENEMY_APPEARING:
      if (boss.E_TIME == 1) boss.action = 0;
      break;
    case ENEMY_NORMAL:
      DampPerQuarterStep(boss.E_DX, 0.8f);
      DampPerQuarterStep(boss.E_DY, 0.8f);
      boss.action = 0;
      if (OnTick(boss.landTimer, 11)) {
        RaiseShake(12);
        PlayBossSound(SE_DOWN);
        SpawnBossTakeOffDust(boss);
      }
      break;
    case ENEMY_MOVING: boss.action = 1; break;
    case ENEMY_AIRBORNE:
      boss.action = 2;
      if (boss.airborne == 0) {
        if (const BossJump* jump = BossJumpTakingOff(boss, kKind33Jumps)) TakeOff33(boss, *jump);
      } else {
        SpawnBossRisingDust(boss);
      }
      break;
    default: break;
  }
  if (boss.airborne != 0) Kind33InAir(boss);
  MoveBossBody(boss);
}

// ---------------------------------------------------------------------------
// Act
// ---------------------------------------------------------------------------

void Kind33StepIn(EnemySlot& boss) {
  if (AtBossFrameTick(boss, 0, 6)) boss.E_X += 28 * BossFacingSign(boss);
  if (AtBossFrameTick(boss, 1, 6)) boss.E_X += 4 * BossFacingSign(boss);
}

// The forward lunge of a slash: `speed` forward, x 1.75 when the character is
// farther than `reach` (and, where asked, stunned by the barrage: tmp2 4).
void Kind33Lunge(EnemySlot& boss, float speed, float reach, bool needsStun) {
  const bool boost = (!needsStun || player.tmp2 == 4) && Kind33Gap(boss) > reach;
  boss.E_DX = speed * BossFacingSign(boss) * (boost ? 1.75f : 1.0f);
}

// The hard difficulty's quick start: the first frame cut to 3 ticks and, with
// the character close, a jump back.
void Kind33QuickStart(EnemySlot& boss) {
  if (!HardDifficulty() || !AtBossFrameTick(boss, 0, 1)) return;
  boss.E_TIME = 3;
  if (Kind33Gap(boss) < 80) boss.E_DX = -8 * BossFacingSign(boss);
}

void ActOpening33(EnemySlot& boss) {
  boss.guard = 2;
  Kind33Brake(boss, 0.95f, 0.5f);
  if (AtBossFrameTick(boss, 4, 1)) RaiseShake(12);
  if (AtBossFrameTick(boss, 5, 1)) {
    StartBossPhase(boss, 5 - boss.phasesLeft);
    boss.pattern = 0;
    boss.patternArg = 0;
  }
}

void ActSlash33(EnemySlot& boss) {
  if (Kind33Gap(boss) < 48) DampPerQuarterStep(boss.E_DX, 0.8f);
  Kind33StepIn(boss);
  if (Kind33RowRuns(PHASE_ROW_LAST)) {
    if (AtBossFrameTick(boss, 2, 16)) Kind33Spark(boss);
    if (AtBossFrameTick(boss, 3, 1)) Kind33Lunge(boss, 2, 128, true);
    if (AtBossFrameTick(boss, 4, 1)) Kind33StoneDrop(boss);
    if (AtBossFrameTick(boss, 7, 56)) {
      FaceCharacter(boss);
      EnterEnemyAction(boss, ACT33_SLASH2);
      boss.step = 1;
    }
  } else {
    if (HardDifficulty()) {
      Kind33QuickStart(boss);
      if (AtBossFrameTick(boss, 1, 1)) boss.E_TIME = 3;
      if (AtBossFrameTick(boss, 2, 1)) boss.E_TIME = 42;
      if (AtBossFrameTick(boss, 7, 1)) boss.E_TIME = 16;
    }
    if (AtBossFrameTick(boss, 2, 16)) {
      boss.frame = 3;
      boss.E_TIME = 0;
    }
    if (AtBossFrameTick(boss, 3, 1)) Kind33Lunge(boss, 4, 128, false);
    if (AtBossFrameTick(boss, 7, 22) && player.state >= 8) {
      FaceCharacter(boss);
      EnterEnemyAction(boss, ACT33_FOLLOW);
      boss.patternArg = 1;
      boss.step = 1;
    }
  }
  if (boss.phasesLeft != 3 && boss.phasesLeft != 1) BossLoopTime() = 1;
  Kind33Brake(boss, 0.95f, 0.5f);
  Kind33WallStop(boss);
}

void ActFollow33(EnemySlot& boss) {
  if (AtBossFrameTick(boss, 0, 4)) boss.E_X += 14 * BossFacingSign(boss);
  if (HardDifficulty()) {
    if (AtBossFrameTick(boss, 2, 1)) boss.E_TIME = 12;
    if (BossLoopTime() < 720 && boss.phasesLeft == 3 && boss.pattern < 2 && AtBossFrameTick(boss, 9, 16)) {
      const uint16_t pattern = boss.pattern;
      const uint16_t spot = boss.patternArg;
      EnterEnemyAction(boss, ACT33_DASH);
      boss.patternArg = spot;
      boss.pattern = static_cast<uint16_t>(pattern + 1);
      boss.step = 1;
    }
  }
  if (boss.frame < 3 && boss.patternArg == 1 && boss.phasesLeft != 3) {
    const float target = boss.facing == 0 ? player.x - 96 : player.x + 96;
    boss.E_DX = (target - boss.E_X) / 30;
    if (AtBossFrameTick(boss, 2, 8)) {
      const auto [param, angle] = RandomArgs({6, 719});
      SpawnEffect(104, 4, boss.E_X, boss.E_Y - 12, param, static_cast<uint16_t>(angle), 0);
      slowMotionFrames = 24;
    }
  }
  if (AtBossFrameTick(boss, 3, 1)) boss.E_DX = 2 * BossFacingSign(boss);
  Kind33Brake(boss, 0.98f, 0.2f);
}

void ActRising33(EnemySlot& boss) {
  Kind33QuickStart(boss);
  Kind33StepIn(boss);
  Kind33Brake(boss, 0.95f, 0.5f);
}

void ActBackStep33(EnemySlot& boss) {
  if (AtBossFrameTick(boss, 1, 1)) {
    boss.E_DX = -(HardDifficulty() ? 6.0f : 4.0f) * BossFacingSign(boss);
    PlayBossSound(SE_JUMP);
  }
  if ((boss.frame == 1 || boss.frame == 2) && BossTick()) Kind33DustTrio(boss);
  if (boss.frame >= 3) Kind33Brake(boss, 0.95f, 0.5f);
  if (AtBossFrameTick(boss, 4, 17) && boss.patternArg == PLAN_AFTER_SLASH) {
    const bool slash = boss.phasesLeft == 5 || (boss.phasesLeft == 2 && Kind33Gap(boss) < 300);
    if (slash) {
      EnterEnemyAction(boss, ACT33_SLASH);
      boss.patternArg = PLAN_AFTER_SLASH;
    } else if (boss.phasesLeft == 1 && Kind33RowRuns(PHASE_ROW_EDGE)) {
      EnterEnemyAction(boss, ACT33_STREAMS);
    }
  }
  Kind33WallStop(boss);
  if (Kind33RowRuns(PHASE_ROW_LAST)) Kind33StopAt(boss, ArenaMiddleX());
}

void ActDash33(EnemySlot& boss) {
  const bool hard = HardDifficulty();
  const bool spots = boss.phasesLeft == 3;
  const float cruise = hard ? 8.0f : 6.0f;
  if (AtBossFrameTick(boss, 1, 1)) {
    if (spots) {
      if (!hard || boss.pattern == 0) {
        const float x = player.x;
        boss.patternArg = x < ArenaMiddleX() - 150 ? 0 : x < ArenaMiddleX() + 150 ? 1 : 2;
      } else {
        const int old = boss.patternArg;
        const int next = Mod(old + 1, 3);
        boss.patternArg = static_cast<uint16_t>(next);
        boss.facing = next <= old ? 1 : 0;
      }
      boss.E_DX = 18 * BossFacingSign(boss);
    } else {
      boss.E_DX = cruise * BossFacingSign(boss);
    }
    PlayBossSound(SE_JUMP);
  }
  if (boss.frame == 1) {
    if (spots) {
      const float target = Kind33Spot(boss.patternArg) + (boss.facing == 0 ? -64.0f : 64.0f);
      if (std::fabs(target - boss.E_X) < 120) {
        boss.frame = 2;
        boss.E_TIME = 0;
        boss.E_DX = cruise * BossFacingSign(boss);
        SpawnBossTakeOffDust(boss);
      }
    } else if (Kind33Gap(boss) < 128 || boss.E_TIME >= 8) {
      boss.frame = 2;
      boss.E_TIME = 0;
    }
  }
  if ((boss.frame == 1 || (boss.frame == 2 && boss.E_TIME < 12)) && BossTick()) Kind33DustTrio(boss);
  if (boss.frame == 2) {
    if (OnTick(boss.E_TIME, 1)) boss.E_DX *= 0.3f;
    Kind33Brake(boss, 0.97f, 0.5f);
    if (OnTick(boss.E_TIME, 17)) {
      if (spots) {
        EnterBossAction(boss, ACT33_FOLLOW, true);
      } else if (Kind33Gap(boss) < 144 && boss.phasesLeft != 4) {
        if (boss.phasesLeft == 1) {
          EnterEnemyAction(boss, ACT33_SLASH);
        } else {
          EnterEnemyAction(boss, Kind33Gap(boss) < 24 ? ACT33_BACKSTEP : ACT33_SLASH);
          boss.patternArg = PLAN_AFTER_SLASH;
        }
      }
    }
  }
  Kind33WallStop(boss);
}

void ActRing33(EnemySlot& boss) {
  Kind33Brake(boss, 0.95f, 0.5f);
  if (AtBossFrameTick(boss, 0, 1)) PlayBossSound(SE_ACT07);
  if (HardDifficulty() && (AtBossFrameTick(boss, 1, 1) || AtBossFrameTick(boss, 5, 1))) boss.E_TIME = 24;
  if (AtBossFrameTick(boss, 1, 24)) Kind33Spark(boss);
  if (AtBossFrameTick(boss, 2, 1)) {
    SpawnEnemyAttackObject(boss, 100 + Mod<int>(boss.patternArg, 3), 0);
    Kind33CopySpawn(boss, ROW33_SHOCKWAVE, 0, 1);
    RaiseShake(28);
  }
}

void ActStones33(EnemySlot& boss) {
  Kind33Brake(boss, 0.95f, 0.5f);
  if (AtBossFrameTick(boss, 1, 24)) Kind33Spark(boss);
  if (AtBossFrameTick(boss, 2, 1)) {
    if (BossPhaseSlot().active != 0) {
      const int count = HardDifficulty() ? 8 : 3;
      for (int p = 0; p < count; ++p) SpawnEnemyAttackObject(boss, p, 0);
    }
    RaiseShake(32);
    PlayBossSound(SE_SHOT04);
  }
}

void ActSpots33(EnemySlot& boss) {
  Kind33Brake(boss, 0.95f, 0.5f);
  if (AtBossFrameTick(boss, 0, 1)) PlayBossSound(SE_ACT07);
  const bool right = boss.facing == 0;
  if (AtBossFrameTick(boss, 2, 1)) {
    constexpr int kMarkValues[3] = {72, 56, 40};
    for (int i = 0; i < 3; ++i) {
      const int spot = right ? i : 2 - i;
      SpawnEffect33(72, kMarkValues[i], Kind33Spot(spot), boss.E_Y - 28, 0);
    }
  }
  if (boss.frame >= 4 && boss.frame <= 6 && OnTick(boss.E_TIME, 1))
    SpawnEnemyAttackObject(boss, right ? boss.frame - 4 : 6 - boss.frame, 0);
}

void ActBarrage33(EnemySlot& boss) {
  const bool running = BossPhaseSlot().active != 0;
  const int32_t t = boss.E_TIME;
  if (!running) {
    boss.guard = 2;
    if (boss.frame == 1 && BossTick()) {
      if (t == 180 || t == 240) Kind33Glow(boss, 80, false);
      if (t == 210) Kind33Glow(boss, 80, true);
      if (t == 270) {
        Kind33Glow(boss, 100, true);
        Kind33Glow(boss, 100, false);
      }
      if (Mod(t, 4) == 1) {
        const int32_t s = t / 16 + 1;
        if (shakeFrames < s) shakeFrames = std::min(s, 16);
      }
    }
  } else if (AtBossFrameTick(boss, 1, 24)) {
    Kind33Spark(boss);
  }
  Kind33Brake(boss, 0.95f, 0.5f);
  if (AtBossFrameTick(boss, 0, 1)) PlayBossSound(SE_ACT07);
  if (boss.frame <= 1 && t < 288 && OnTickEvery(G_TIME, 3, 1)) {
    const auto [param, angle] = RandomArgs({80, 719});
    SpawnEffect(37, 24, boss.E_X, boss.E_Y - 28, param + 30, static_cast<uint16_t>(angle), 0);
  }
  if (boss.frame == 1) {
    if (running && OnTick(t, 48)) {
      boss.frame = 2;
      boss.E_TIME = 0;
    } else if (!running && OnTick(t, 360)) {
      StartBossPhase(boss, PHASE_ROW_LAST);
    }
  }
  if (AtBossFrameTick(boss, 2, 1)) {
    for (int a = 0; a <= 360; a += 90)
      SpawnEffect33(180, 180, boss.E_X + CosOf(a) * 112, boss.E_Y + 12 + NegSinOf(a) * 112, 0);
  }
  if (boss.frame <= 1) {
    boss.pattern = 0;
  } else if (BossTick()) {
    boss.pattern = static_cast<uint16_t>(boss.pattern + 1);
  }
  const int pattern = boss.pattern;
  if (boss.frame >= 2 && boss.frame <= 5 && boss.E_TIME <= 150 && BossTick()) {
    if (Mod(pattern, 4) == 1) {
      const int per = HardDifficulty() ? 12 : 8;
      Kind33CopySpawn(boss, ROW33_BULLETS, per * (pattern / 4), per);
      RequestScreenEffect(4, 12, 0, boss.E_X, boss.E_Y + 12);
      RaiseShake(12);
      if (Mod(pattern, 16) == 1) PlayBossSound(SE_ACT17);
    }
    if (Mod(pattern, 3) == 1) Kind33Ember(boss);
  }
  if (AtBossFrameTick(boss, 5, 150)) {
    SpawnEnemyAttackObject(boss, 0, 0);  // the aura
    StartWhiteFlash(8, 8);
    slowMotionFrames = 32;
    RaiseShake(20);
    PlayBossSound(SE_ACT18);
    for (int i = 0; i < 8; ++i) Kind33Ember(boss);
  }
}

// The braking of the second slash and the final strike: x 0.95 per quarter
// step, x 0.4 within 32 px of the character, then below 0.5 stops.
void Kind33StrikeBrake(EnemySlot& boss) {
  DampPerQuarterStep(boss.E_DX, 0.95f);
  DampPerQuarterStep(boss.E_DY, 0.95f);
  if (Kind33Gap(boss) < 32) boss.E_DX *= 0.4f;
  if (std::fabs(boss.E_DX) < 0.5f) boss.E_DX = 0;
  if (std::fabs(boss.E_DY) < 0.5f) boss.E_DY = 0;
}

void ActSlash2_33(EnemySlot& boss) {
  Kind33StrikeBrake(boss);
  if (AtBossFrameTick(boss, 3, 24)) PlayBossSound(SE_ACT07);
  if (AtBossFrameTick(boss, 3, 58)) Kind33Spark(boss);
  if (AtBossFrameTick(boss, 4, 1)) {
    Kind33Lunge(boss, 2, 96, true);
    Kind33StoneDrop(boss);
  }
  if (AtBossFrameTick(boss, 7, 4)) {
    FaceCharacter(boss);
    EnterEnemyAction(boss, ACT33_FINAL);
    boss.step = 1;
  }
}

void ActFinal33(EnemySlot& boss) {
  Kind33StrikeBrake(boss);
  if (boss.frame == 1) {
    FaceCharacter(boss);
    if (OnTick(boss.E_TIME, 16) && player.tmp2 == 4) cameraMode = CAMERA_ENEMY0_SIDE;
    if (OnTick(boss.E_TIME, 32)) PlayBossSound(SE_ACT07);
    if (OnTick(boss.E_TIME, 60)) {
      Kind33Glow(boss, 100, false);
      Kind33Glow(boss, 100, true);
    }
    if (OnTick(boss.E_TIME, 118)) Kind33Spark(boss);
  }
  if (AtBossFrameTick(boss, 2, 1)) Kind33Lunge(boss, 2, 96, true);
  if (AtBossFrameTick(boss, 5, 1)) Kind33StoneDrop(boss);
}

void ActStreams33(EnemySlot& boss) {
  if (!AtBossFrameTick(boss, 0, 48)) return;
  for (int p = 100; p <= 102; ++p) SpawnEnemyAttackObject(boss, p, 0);
  SpawnEffect(106, 1000, ArenaMiddleX() + 80 - 160 * static_cast<float>(boss.facing), 800, boss.facing, 0, 0);
  RaiseShake(32);
  boss.patternArg = 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Think
// ---------------------------------------------------------------------------

void ThinkKind33(EnemySlot& boss) {
  if (boss.state != ENEMY_APPEARING) Kind33Phases(boss);
  Kind33Movement(boss);
}

// ---------------------------------------------------------------------------
// Act
// ---------------------------------------------------------------------------

void ActKind33(EnemySlot& boss) {
  HoldBossArmorInAction(boss);
  switch (boss.actionArg) {
    case ACT33_OPENING: ActOpening33(boss); return;
    case ACT33_SLASH: ActSlash33(boss); return;
    case ACT33_FOLLOW: ActFollow33(boss); return;
    case ACT33_RISING: ActRising33(boss); return;
    case ACT33_BACKSTEP: ActBackStep33(boss); return;
    case ACT33_DASH: ActDash33(boss); return;
    case ACT33_RING: ActRing33(boss); return;
    case ACT33_STONES: ActStones33(boss); return;
    case ACT33_SPOTS: ActSpots33(boss); return;
    case ACT33_BARRAGE: ActBarrage33(boss); return;
    case ACT33_SLASH2: ActSlash2_33(boss); return;
    case ACT33_FINAL: ActFinal33(boss); return;
    case ACT33_POSE:
      // Mended: a script's pose number past the row holds its last frame.
      boss.frame = static_cast<uint8_t>(std::min(boss.pattern & 0xFF, POSE33_LAST_FRAME));
      if (boss.E_TIME > 64) boss.E_TIME = 64;
      return;
    case ACT33_STREAMS: ActStreams33(boss); return;
    default: return;  // actions 9, 20 and 21 do nothing
  }
}

// ---------------------------------------------------------------------------
// Sprite frame
// ---------------------------------------------------------------------------

namespace {

int Airborne33Cell(const EnemySlot& boss) {
  const int32_t t = boss.E_TIME;
  if (boss.airborne == 0) return std::min(2, t / 3);
  if (std::fabs(boss.E_DY) < 0.5f) return 6;
  if (boss.E_DY < 0) return 3 + Mod(t / 4, 3);
  return 7 + Mod(t / 4, 3);
}

int Action33Cell(EnemySlot& boss) {
  const int32_t t = boss.E_TIME;
  const int f = boss.frame;
  switch (boss.actionArg) {
    case ACT33_BACKSTEP:
      if (f == 0) return 5;
      if (f <= 3) return Mod(t / 3, 3);
      if (f == 4) return std::min(4, 3 + t / 6);
      return 5;
    case ACT33_DASH:
      if (f == 0) {
        boss.action = 2;
        return std::min(11, 10 + t / 6);
      }
      if (f == 1) return Mod(t / 3, 3);
      if (t < 3) return 0;
      boss.action = 2;
      return std::min(12, 11 + (t - 3) / 8);
    case ACT33_RING:
    case ACT33_BARRAGE: return f == 5 ? 3 + Mod(t / 4, 3) : f;
    case ACT33_POSE:
      // The pose a script asked for; past the row its last cell.
      return LastCellIfPast(boss, boss.pattern);
    case ACT33_STREAMS:
      boss.action = 15;
      if (t < 48) return std::min(2, t / 6);
      if (t < 172) return std::min(6, 3 + (t - 48) / 4);
      return 7;
    default: return f;
  }
}

// The knock-back and the defeated body: row 3, cells 0..2.
int Down33Cell(const EnemySlot& boss) { return std::clamp(boss.E_TIME / 5 - 4, 0, 2); }

}  // namespace

uint8_t SelectSpriteFrameKind33(EnemySlot& boss) {
  const int32_t t = boss.E_TIME;
  switch (boss.state) {
    case ENEMY_NORMAL:
      if (boss.landTimer > 0) {
        boss.action = 2;
        boss.frame = static_cast<uint8_t>(std::min(12, 10 + (12 - boss.landTimer) / 3));
      } else {
        boss.frame = 0;
      }
      return boss.frame;
    case ENEMY_MOVING: boss.frame = static_cast<uint8_t>(Mod(t / 8, 10)); return boss.frame;
    case ENEMY_AIRBORNE: return static_cast<uint8_t>(Airborne33Cell(boss));
    case ENEMY_ACTION: return static_cast<uint8_t>(Action33Cell(boss));
    case ENEMY_KNOCKBACK: return static_cast<uint8_t>(Down33Cell(boss));
    case ENEMY_DEFEATED: boss.action = 3; return static_cast<uint8_t>(Down33Cell(boss));
    default: return 0;
  }
}

// ---------------------------------------------------------------------------
// Motion tables
// ---------------------------------------------------------------------------

void FillMotionHeadersKind33(int slot) { WriteMotionHeaders(slot, kKind33Headers.data(), kKind33Headers.size()); }
void FillMotionFramesKind33(int slot) { WriteMotionFrames(slot, kKind33Frames.data(), kKind33Frames.size()); }
