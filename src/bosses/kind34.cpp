// The stage-4 boss (kind 34): a rider of chain segments over four phases.
// Its first phase slams into the floor and rides a serpent of sixteen
// segments through four paths; its second hops, fires bouncing orbs and
// strikes near or far; its third leaps to the centre and becomes the head of
// a giant body of twenty-two segments whose arms slam the floor; its last
// sends an orb with satellites and dives through the floor, or, after two
// clean phases, floats at the centre and commands four attendants. Its
// attack objects are their own file's business.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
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
// Rows 0..5 are drawn through the sprite-frame rule; 6..17 are the actions
// (action n plays row n + 6). Rows 18..23 have no sheet (row 18's cell width
// 0 ends the loader): they lend their box and hit values to objects spawned
// from copies of the boss. Every frame of a row shares its cell, pivot,
// object offset and box, except the far strike's pivots.

constexpr int KIND34_ROWS = 24;
constexpr int KIND34_MAX_FRAMES = 18;
constexpr uint8_t NO_SPAWN34 = 255;

struct Kind34Row {
  uint8_t action;
  uint8_t folder;
  uint8_t frames;  // frameCount of the header
  uint8_t columns, rows;
  uint16_t stunTime, hitStop, damage, impact, knockType;
  uint8_t hitKind, freeMoving, terrainHit;
  uint16_t launchAngle;
  float launchSpeed;
  uint8_t written;  // frames written (row 12 writes one past its count)
  uint16_t durations[KIND34_MAX_FRAMES];
  uint16_t cellWidth, cellHeight, pivotX, pivotY;
  uint16_t objOffsetX;
  int16_t objOffsetY;
  uint16_t objWidth, objHeight;
  uint8_t spawnFrame;  // frame with the table spawn (NO_SPAWN34: none)
  uint8_t spawnTime;
  uint8_t lifetime;
  uint16_t pivotsX[KIND34_MAX_FRAMES];  // all 0: pivotX in every frame
};

#define K34_1X6 1, 1, 1, 1, 1, 1
#define K34_BODY 24, 2, 4, 0, 3, 0, 0, 0, 0, 0
#define K34_CELL 96, 96, 48, 59
#define K34_NONE \
  NO_SPAWN34, 0, 0, {}

constexpr Kind34Row kKind34Rows[] = {
    // action, folder, frames, columns x rows, stun, hitStop, damage, impact, knockType, hitKind,
    // freeMoving, terrainHit, launchAngle, launchSpeed; frames written, durations; cell, pivot;
    // object offset and box; spawn frame, time and lifetime; pivots x by frame
    {0, 1, 6, 6, 1, K34_BODY, 6, {K34_1X6}, K34_CELL, 32, 32, 32, 32, K34_NONE},
    {1, 0, 8, 8, 1, K34_BODY, 8, {K34_1X6, 1, 1}, 112, 112, 64, 74, 32, 32, 32, 32, K34_NONE},
    {2, 0, 18, 10, 2, K34_BODY, 18, {K34_1X6, K34_1X6, K34_1X6}, K34_CELL, 32, 32, 32, 32, K34_NONE},
    {3, 0, 3, 3, 1, K34_BODY, 3, {1, 1, 1}, 96, 96, 48, 58, 32, 32, 32, 32, K34_NONE},
    {4, 0, 7, 7, 1, K34_BODY, 7, {K34_1X6, 1}, 96, 96, 48, 58, 32, 32, 32, 32, K34_NONE},
    {5, 0, 1, 1, 1, K34_BODY, 1, {1}, 96, 96, 48, 58, 32, 32, 32, 32, K34_NONE},
    {6, 0, 2, 2, 1, 18, 12, 75, 30, 1, 0, 1, 1, 0, 5.0f, 2, {9999, 9999}, K34_CELL, 32, -16, 24, 24, K34_NONE},
    {7, 0, 4, 4, 1, 26, 20, 250, 100, 2, 4, 1, 0, 0, 12.0f, 4, {4, 4, 4, 16}, K34_CELL, 24, -24, 192, 192, K34_NONE},
    {8,   1,   5,   5,  1,  20,  12, 30, 10,      1, 0, 1, 0, 0, 2.0f, 5, {6, 48, 4, 4, 36},
     256, 128, 144, 90, 96, -30, 84, 84, K34_NONE},
    {9,  0,  9,  9,  1,   24, 20,  200, 100, 1, 5, 1, 0, 0, 0.0f, 9, {8, 8, 8, 8, 8, 8, 8, 8, 42},
     96, 96, 64, 59, 100, 80, 128, 160, 8,   0, 4, {}},
    {10,
     0,
     9,
     9,
     1,
     36,
     12,
     1,
     10,
     0,
     0,
     1,
     0,
     0,
     0.0f,
     9,
     {6, 6, 6, 6, 6, 4, 4, 4, 128},
     96,
     96,
     64,
     59,
     32,
     -20,
     48,
     48,
     5,
     0,
     4,
     {64, 64, 60, 56, 52, 48, 48, 48, 48}},
    {11,       0,  8,   8,    1,  28,      24, 260, 100, 0, 4, 1, 0, 0, 0.0f, 8, {300, 9999, 6, 6, 6, 6, 6, 6},
     K34_CELL, 32, -16, 1600, 64, K34_NONE},
    // Kept: a ninth frame of 160 ticks is written but never played (frameCount 8).
    {12,       0, 8, 8,  1,  28,      12, 18, 8, 2, 0, 1, 0, 0, 2.0f, 9, {204, 6, 192, 6, 6, 6, 6, 6, 160},
     K34_CELL, 0, 0, 28, 28, K34_NONE},
    {13,       0, 9, 9,  1,  24,      14, 28, 10, 1, 0, 1, 1, 0, 4.0f, 9, {76, 4, 4, 4, 4, 4, 4, 4, 300},
     K34_CELL, 0, 0, 36, 36, K34_NONE},
    {14,  0,   9,  5,  2, 28, 24, 250, 100, 0,  4,  0, 0, 0, 0.0f, 9, {9999, 4, 4, 16, 4, 4, 4, 4, 24},
     112, 112, 64, 74, 0, 0,  48, 56,  0,   48, 16, {}},
    {15, 0, 4, 4, 1, 18, 12, 25, 10, 2, 0, 1, 0, 0, 0.0f, 4, {300, 9999, 180, 4}, K34_CELL, 0, 0, 192, 192, K34_NONE},
    {16, 0, 7, 7, 1, 16, 12, 70, 40, 1, 0, 1, 0, 0, 0.0f, 7, {K34_1X6, 1}, 96, 96, 48, 66, 0, 0, 32, 32, K34_NONE},
    {17, 0, 4, 4, 1, K34_BODY, 4, {9999, 9999, 9999, 9999}, K34_CELL, 32, 32, 32, 32, K34_NONE},
    {18, 0, 12, 6, 2, 18, 12, 25, 10, 2, 1, 1, 1, 0, 2.0f, 1, {32}, 0, 0, 64, 74, 0, 0, 48, 48, K34_NONE},
    {19, 0, 8, 5, 2, 24, 16, 15, 5, 1, 0, 1, 0, 180, 8.0f, 1, {32}, 0, 0, 64, 74, 0, 0, 48, 48, K34_NONE},
    {20, 0, 8, 5, 2, 24, 24, 220, 100, 0, 5, 1, 0, 0, 0.0f, 1, {32}, 0, 0, 64, 74, 0, 0, 124, 124, K34_NONE},
    {21, 0, 8, 5, 2, 24, 20, 180, 100, 0, 5, 1, 0, 0, 0.0f, 1, {32}, 0, 0, 64, 74, 0, 0, 108, 128, K34_NONE},
    {22, 0, 8, 5, 2, 24, 16, 0, 1, 1, 0, 1, 0, 0, 0.0f, 1, {32}, 0, 0, 64, 74, 0, 0, 64, 160, K34_NONE},
    {23, 0, 8, 5, 2, 24, 24, 300, 100, 0, 4, 1, 0, 0, 0.0f, 1, {32}, 0, 0, 64, 74, 0, 0, 96, 500, K34_NONE},
};
static_assert(std::size(kKind34Rows) == KIND34_ROWS);

#undef K34_1X6
#undef K34_BODY
#undef K34_CELL
#undef K34_NONE

constexpr MotionFrame Kind34Frame(const Kind34Row& r, uint8_t k) {
  MotionFrame f = BossRowFrame(r, r.durations[k]);
  if (r.pivotsX[k] != 0) f.pivotX = r.pivotsX[k];
  if (k == r.spawnFrame) {
    f.spawnFlag = 1;
    f.spawnTime = r.spawnTime;
    f.lifetime = r.lifetime;
  }
  return f;
}

constexpr std::size_t Kind34FrameCount() {
  std::size_t n = 0;
  for (const Kind34Row& r : kKind34Rows) n += r.written;
  return n;
}

constexpr auto Kind34Frames() {
  std::array<MotionFrameRun, Kind34FrameCount()> runs{};
  std::size_t n = 0;
  for (const Kind34Row& r : kKind34Rows)
    for (uint8_t k = 0; k < r.written; ++k) runs[n++] = {r.action, k, 1, Kind34Frame(r, k)};
  return runs;
}

constexpr auto kKind34Headers = BossHeaderRows(kKind34Rows);
constexpr auto kKind34Frames = Kind34Frames();
static_assert(kKind34Frames.size() == 128);

// ---------------------------------------------------------------------------
// Jumps, actions and other constants
// ---------------------------------------------------------------------------

// The jumps (pattern in state 4).
enum Kind34Jump : uint16_t {
  JUMP34_HOP_FORWARD = 1,
  JUMP34_HOP_BACK = 2,
  JUMP34_SLAM = 3,
  JUMP34_TO_CENTRE = 4,
  JUMP34_DIVE = 5,
  JUMP34_HOVER = 6,
};

// The jumps' take-off ticks, speeds, gravity per frame (a quarter of it in
// slow motion) and caps. The slam, the leap to the centre and the dive aim
// their dx by the arena (and the leap its dy by the phase); the slam and the
// dive fall by rules of their own, the hover not at all. Any other pattern
// (a scenario's jump) falls as row 0.
constexpr BossJump kKind34Jumps[] = {
    {0, 0, 0, 0.14f, 2},        // any other
    {16, -3, 1.8f, 0.1f, 3},    // 1: hop forward
    {12, -2, -2, 0.12f, 3},     // 2: hop back
    {12, -2.75f, 0, 0.1f, -1},  // 3: slam
    {24, -5, 0, 0.14f, 3.5f},   // 4: to the centre
    {24, -4, 0, 0.14f, 3.5f},   // 5: dive
    {0, 0, 0, 0, -1},           // 6: hover
};
static_assert(std::size(kKind34Jumps) == 7);

enum Kind34Action : uint8_t {
  ACT34_RIDE = 0,
  ACT34_HOP_VOLLEY = 2,
  ACT34_CLOSE_STRIKE = 3,
  ACT34_FAR_STRIKE = 4,
  ACT34_BODY = 5,
  ACT34_FOURTH_ROW = 6,
  ACT34_ORB_COMMAND = 7,
  ACT34_BURST = 8,
  ACT34_DECLARATION = 9,
  ACT34_POSE = 11,
};

// Rows that lend their box to objects spawned from copies.
constexpr int ROW34_SHOT = 6;
constexpr int ROW34_FANG = 7;
constexpr int ROW34_COLUMN = 19;
constexpr int ROW34_GUARD = 20;
constexpr int ROW34_ARM = 21;
constexpr int ROW34_SIDE_BLOW = 22;
constexpr int ROW34_CENTRE_BLOW = 23;

constexpr int POSE34_LAST_FRAME = 3;  // row 17 has four frames
constexpr int16_t PHASE4_ARMOR = 9500;
constexpr int SERPENT_SEGMENTS = 16;
constexpr int BODY_SEGMENTS = 22;
constexpr int ATTENDANTS = 4;
constexpr int HEAD_SLOT = 16;
constexpr int TAIL_SLOT = 1;
constexpr uint16_t FIRST_RIDE = 9;  // pattern before the first ride of a phase
constexpr uint16_t ATTENDANT_BREAKING = 9;
constexpr float SLAM_FLOOR_Y = 544;
constexpr float MARK_FLOOR_Y = 524;

// The attendants' places around the centre (x from mapHalfWidthPx).
struct Kind34Place {
  float dx, y;
};
constexpr Kind34Place kAttendantPlaces[ATTENDANTS] = {{390, 234}, {150, 208}, {-390, 242}, {-150, 216}};

// ---------------------------------------------------------------------------
// Shared pieces
// ---------------------------------------------------------------------------

float Kind34Bottom() { return static_cast<float>(mapHeightPx); }
EnemySlot& Kind34Slot(int s) { return enemySlots[s]; }

// Damp: both speeds x 0.95 per quarter step, a speed below 0.5 in size 0.
void Kind34Damp(EnemySlot& boss) {
  DampPerQuarterStep(boss.E_DX, 0.95f, true);
  DampPerQuarterStep(boss.E_DY, 0.95f, true);
}

// Gravity of the jump's row outside the boss's own hit pause; the cap
// (below 0: none) holds always.
void Kind34Fall(EnemySlot& boss, const BossJump& jump) {
  if (boss.hitStop == 0) boss.E_DY += QuarteredInSlowMotion(jump.gravity);
  if (jump.cap >= 0 && boss.E_DY > jump.cap) boss.E_DY = jump.cap;
}
void Kind34Fall(EnemySlot& boss) { Kind34Fall(boss, BossJumpRow(kKind34Jumps, boss.pattern)); }

// A jump: the boss crouches until its take-off (airborne is left alone);
// the jumps of a broken boss leave `step` as it is.
void StartKind34Jump(EnemySlot& boss, uint16_t jump, bool step) {
  const uint8_t kept = boss.step;
  PrepareBossJump(boss, jump);
  if (!step) boss.step = kept;
}

// The hop toward the centre: forward or backward as the boss faces.
void Kind34HopToCentre(EnemySlot& boss) {
  const int facing = boss.facing;
  StartKind34Jump(boss, static_cast<uint16_t>(boss.E_X < ArenaMiddleX() ? facing + 1 : 2 - facing), true);
}

// Action a entered from a phase routine, pattern and patternArg kept.
void Kind34Enter(EnemySlot& boss, int action) { EnterBossAction(boss, action, true); }

// A row start made by the think routine or an action: 4 - phasesLeft, only
// while no phase runs. A refused start is not retried.
bool Kind34StartRow(EnemySlot& boss) {
  if (BossPhaseActive()) return false;
  StartBossPhase(boss, 4 - boss.phasesLeft);
  return true;
}

// An object from a copy of slot 0 playing another row, placed at (x, y).
void Kind34CopySpawnAt(int action, int pattern, float x, float y) {
  SpawnEnemyAttackObject(BossCopyPlayingAt(enemySlots[0], action, x, y), pattern, 0);
}
void Kind34Spawn(const EnemySlot& boss, int pattern) { SpawnEnemyAttackObject(boss, pattern, 0); }

// Two warning marks on either side of x.
void Kind34Marks(float x, float y) {
  SpawnEffect33(48, 48, x - 36, y, 0);
  SpawnEffect33(48, 48, x + 36, y, 0);
}

// Sixteen rocks thrown up from (x, y), speed base + step x RandomInt(range).
void Kind34Rocks(float x, float y, int range, float step) {
  for (int i = 0; i < 16; ++i) {
    const auto [turn, dx, s, angle] = RandomArgs({179, 20, range, 719});
    SpawnMovingEffect(Mod(turn + 180 * i, 360), 15, x - 10 + static_cast<float>(dx), y,
                      0.5f + static_cast<float>(s) * step, 32, 1, i / 8, angle);
  }
}

void Kind34WindUp(const EnemySlot& boss) {
  const auto [param, angle] = RandomArgs({6, 719});
  SpawnEffect(105, 16, boss.E_X, boss.E_Y - 12, param, static_cast<uint16_t>(angle), 0);
}

// A step of a phase's pattern is over: the loop clock restarts for step next.
void Kind34NextStep(EnemySlot& boss, int next) {
  BossLoopTime() = 0;
  boss.patternArg = static_cast<uint16_t>(next);
}

// Any of slots 1..last in hit pause.
bool Kind34SegmentPaused(int last) {
  for (int s = 1; s <= last; ++s)
    if (enemySlots[s].hitStop > 0) return true;
  return false;
}

// The clock stands while a segment is in hit pause: the 1 comes off on ticks
// only, and the rest of the action waits on every such frame.
// Mended: taken on every frame, slow motion ran the clock back into a new ride.
bool Kind34ClockStands(EnemySlot& boss, int last) {
  if (!Kind34SegmentPaused(last)) return false;
  if (BossTick()) boss.E_TIME -= 1;
  return true;
}

// Segments of kind 28 into the free slots among 1..count, variant by slot.
template <typename Place>
void Kind34FillSegments(int count, int (*variant)(int), Place place) {
  for (int s = 1; s <= count; ++s) {
    if (enemySlots[s].state != ENEMY_FREE) continue;
    const auto [x, y] = place(s);
    SpawnEnemy(KIND_CHAIN_SEGMENT, 1, x, y, 0, variant(s), 0, 0);
  }
}

// ---------------------------------------------------------------------------
// Think: the phase routines
// ---------------------------------------------------------------------------

void ThinkKind34Phase2Step(EnemySlot& boss, int32_t t) {
  switch (boss.patternArg) {
    case 0:
      if (t < 32) return;
      if (t <= 192) {
        BossLoopTime() = 64;
        EnterEnemyAction(boss, ACT34_HOP_VOLLEY);
      } else {
        Kind34NextStep(boss, 1);
      }
      return;
    case 1:
      if (t < 24) return;
      if (t <= 48) {
        FaceBossToPlayer(boss);
        Kind34HopToCentre(boss);
      } else {
        Kind34NextStep(boss, 2);
      }
      return;
    case 2:
      if (t < 24) return;
      if (t <= 128) {
        FaceBossToPlayer(boss);
        const bool far = std::fabs(player.x - boss.E_X) >= 128;
        Kind34Enter(boss, far ? ACT34_FAR_STRIKE : ACT34_CLOSE_STRIKE);
        boss.pattern = far ? 1 : 0;
      } else {
        Kind34NextStep(boss, boss.pattern == 1 ? 3 : 0);
      }
      return;
    case 3:
      if (t < 4) return;
      if (t < 256) {
        Kind34HopToCentre(boss);
        BossLoopTime() = 250;
      } else {
        Kind34NextStep(boss, 0);
      }
      return;
    default: return;
  }
}

void ThinkKind34Phase2(EnemySlot& boss) {
  if (!BeginBossPhaseRoutine(boss, true)) return;
  if (OnTick(BossLoopTime(), 1)) {
    if (boss.landTimer != 0) {
      BossLoopTime() = 0;  // the pattern waits until the boss has settled
      return;
    }
    if (boss.patternArg > 3) boss.patternArg = 0;
    FaceBossToPlayer(boss);
  }
  if (boss.state == ENEMY_AIRBORNE) return;
  boss.step = 0;
  ThinkKind34Phase2Step(boss, BossLoopTime());
}

void ThinkKind34Phase4(EnemySlot& boss) {
  if (BossPhaseSlot().cutInTimer > 0) {
    boss.guard = 2;
    return;
  }
  // Kept: refilled every frame, so the armor never breaks outside an action.
  boss.E_AMOR = PHASE4_ARMOR;
  boss.guard = -2;
  boss.step = 0;
  if (boss.state == ENEMY_AIRBORNE) return;
  const int32_t t = BossLoopTime();
  switch (boss.patternArg) {
    case 0:
      if (t < 24) return;
      if (t <= 48) {
        FaceBossToPlayer(boss);
        Kind34HopToCentre(boss);
      } else {
        BossLoopTime() = 0;
        const int r = RandomInt(1);
        const bool near = std::fabs(player.x - boss.E_X) <= 400;
        boss.patternArg = static_cast<uint16_t>(near ? r + 3 : r + 1);
      }
      return;
    case 1:
    case 2:
    case 3:
    case 11:
    case 12:
    case 13:
      if (t < 90) return;
      if (t <= 100) {
        FaceBossToPlayer(boss);
        Kind34Enter(boss, ACT34_ORB_COMMAND);
        boss.pattern = 0;
      } else {
        BossLoopTime() = 0;
        constexpr uint16_t kNext[4] = {0, 12, 11, 14};
        boss.patternArg = boss.patternArg <= 3 ? kNext[boss.patternArg] : 0;
      }
      return;
    case 4:
    case 14:
      if (t < 90) return;
      if (t <= 100) {
        FaceBossToPlayer(boss);
        StartKind34Jump(boss, JUMP34_DIVE, true);
      } else {
        Kind34NextStep(boss, boss.patternArg == 4 ? 13 : 0);
      }
      return;
    case 9:
      if (t >= 240) {
        Kind34NextStep(boss, 0);
      }
      return;
    default: return;
  }
}

// The lead-in of the declaration: the character stops and faces the boss,
// sparks rise from 490, the declaration starts at 850.
void Kind34LeadIn(EnemySlot& boss) {
  if (boss.state != ENEMY_NORMAL) return;
  if (OnTick(boss.E_TIME, 1)) {
    player.k_landf = 0;
    inputMode = INPUT_NONE;
    player.facing = player.x >= boss.E_X ? 1 : 0;
  }
  if (gameMode != GAME_MODE_STORY) boss.E_TIME = std::max(boss.E_TIME, 480);
  const int32_t t = boss.E_TIME;
  if (BossTick() && t >= 490) {
    bool spark = true;
    if (t < 550) {
      spark = Mod(t, 8) == 1;
    } else if (t < 600) {
      spark = Mod(t, 5) == 1;
    } else if (t < 650) {
      spark = Mod(t, 2) == 1;
    }
    if (spark) {
      const auto [dx, dy, s, param, angle] = RandomArgs({64, 48, 16, 12, 719});
      SpawnMovingHighEffect(180, 128, boss.E_X - 32 + static_cast<float>(dx), boss.E_Y + 48 + static_cast<float>(dy),
                            3 + static_cast<float>(s) * 0.1f, 24, 0, 200 + param, angle);
    }
  }
  if (OnTick(t, 490)) {
    SpawnStageEffect(15, 420, 0, 0);
    SpawnHighEffect(29, 64, 0, 0, 0, 0, 0);
  }
  if (OnTick(t, 850)) EnterEnemyAction(boss, ACT34_DECLARATION);
}

void Kind34Phases(EnemySlot& boss) {
  const bool running = BossPhaseActive();
  switch (boss.phasesLeft) {
    case 4:
      if (running) {
        if (!BeginBossPhaseRoutine(boss, true)) return;
        if (OnTick(BossLoopTime(), 1)) {
          FaceBossToCentre(boss);
          StartKind34Jump(boss, JUMP34_SLAM, true);
        }
      } else if (BOSS_BATTLETIME > 0 && boss.E_LIFE > 0 && boss.state == ENEMY_NORMAL && boss.E_TIME >= 32) {
        FaceBossToCentre(boss);
        StartKind34Jump(boss, JUMP34_SLAM, true);
      }
      return;
    case 3:
      if (running) {
        ThinkKind34Phase2(boss);
      } else if (boss.E_LIFE <= 0) {
        StartBossPhase(boss, 1);
        boss.patternArg = 0;
      }
      return;
    case 2:
      if (running) {
        if (!BeginBossPhaseRoutine(boss, true)) return;
        if (!OnTick(BossLoopTime(), 1)) return;
        StartKind34Jump(boss, JUMP34_TO_CENTRE, true);
        if (boss.airborne != 0) {
          boss.E_DY = -4;
          const bool rightHalf = boss.E_X >= ArenaMiddleX();
          boss.facing = rightHalf ? 1 : 0;
          boss.E_DX = rightHalf ? -6.0f : 6.0f;
        }
      } else if (boss.E_LIFE <= 0 && boss.state == ENEMY_NORMAL && OnTick(boss.E_TIME, 1)) {
        FaceBossToCentre(boss);
        StartKind34Jump(boss, JUMP34_TO_CENTRE, false);
      }
      return;
    case 1: {
      if (running) {
        const SpecialAttackRow* row = SlotAt(bossPhaseRows, BossPhaseSlot().rowIndex);
        if (row != nullptr && row->rowKind == ROW_KIND_LAST) {
          if (BossPhaseSlot().cutInTimer > 0) {
            boss.guard = 2;
          } else {
            boss.airborne = 1;
            boss.E_AMOR = PHASE4_ARMOR;
            boss.guard = -2;
          }
        } else {
          ThinkKind34Phase4(boss);
        }
        return;
      }
      if (boss.E_LIFE > 0) return;
      FaceBossToPlayer(boss);
      if (perfectPhaseCount >= 2) {
        Kind34LeadIn(boss);
        return;
      }
      if (boss.state != ENEMY_NORMAL) return;
      if (gameMode != GAME_MODE_STORY) boss.E_TIME = std::max(boss.E_TIME, 560);
      if (OnTick(boss.E_TIME, 600)) {
        FaceBossToCentre(boss);
        StartKind34Jump(boss, JUMP34_TO_CENTRE, false);
      }
      return;
    }
    default: return;
  }
}

// ---------------------------------------------------------------------------
// Think: jumps and movement in every state
// ---------------------------------------------------------------------------

void Kind34TakeOff(EnemySlot& boss, const BossJump& jump) {
  const float half = ArenaMiddleX();
  boss.E_DY = jump.dy;
  switch (boss.pattern) {
    case JUMP34_SLAM:
      boss.E_DX = boss.E_X < half ? (250 - boss.E_X) / 112 : (ArenaWidth() - 250 - boss.E_X) / 112;
      break;
    case JUMP34_TO_CENTRE:
      boss.E_DX = (half - boss.E_X) / 120;
      if (boss.phasesLeft == 1) boss.E_DY = -4;
      break;
    case JUMP34_DIVE: boss.E_DX = (half - boss.E_X) / 180; break;
    default: boss.E_DX = jump.dx * BossFacingSign(boss); break;
  }
  boss.airborne = 1;
  boss.onGround = 0;
  boss.E_TIME = 0;
  SpawnBossTakeOffDust(boss);
  PlayBossSound(SE_JUMP);
}

void Kind34Slam(EnemySlot& boss) {
  const int32_t t = boss.E_TIME;
  if (t < 36) {
    Kind34Fall(boss);
    if (OnTick(t, 28)) boss.E_DX = 0;
  } else if (t <= 43) {
    boss.E_DY = 0;  // it hangs
  } else {
    if (OnTick(t, 44)) boss.E_DY = 6;
    boss.aiTimer = 4;  // through the floor
  }
  if (OnTick(t, 52)) {
    RaiseShake(20);
    Kind34Rocks(boss.E_X, SLAM_FLOOR_Y, 36, 0.05f);
    PlayBossSound(SE_SHOT04);
  }
  if (BossTick() && t >= 150) EnterEnemyAction(boss, ACT34_RIDE);
}

void Kind34Dive(EnemySlot& boss) {
  const int32_t t = boss.E_TIME;
  if (t < 32) {
    Kind34Fall(boss);
  } else if (t <= 43) {
    boss.E_DX = 0;
    boss.E_DY = 0;
  } else {
    boss.aiTimer = 2;
    boss.E_DY = boss.E_Y <= 1200 ? 5.0f : 0.0f;  // it sinks below the floor and waits
  }
  if (BossTick() && t >= 330) Kind34Enter(boss, ACT34_BURST);
}

void Kind34ToCentre(EnemySlot& boss) {
  Kind34Fall(boss);
  const float half = ArenaMiddleX();
  if ((boss.E_DX > 0 && boss.E_X + boss.E_DX > half) || (boss.E_DX < 0 && boss.E_X + boss.E_DX < half)) {
    boss.E_X = half;
    boss.E_DX = 0;
  }
  if (BossTick() && boss.E_TIME >= 32) {
    boss.E_DY /= 2;
    EnterEnemyAction(boss, boss.phasesLeft == 1 ? ACT34_FOURTH_ROW : ACT34_BODY);
  }
}

void Kind34InAir(EnemySlot& boss) {
  switch (boss.pattern) {
    case JUMP34_SLAM: Kind34Slam(boss); return;
    case JUMP34_TO_CENTRE: Kind34ToCentre(boss); return;
    case JUMP34_DIVE: Kind34Dive(boss); return;
    case JUMP34_HOVER: return;  // the speeds are left as they are
    default: Kind34Fall(boss); return;
  }
}

void Kind34Movement(EnemySlot& boss) { MoveJumpingBoss(boss, kKind34Jumps, Kind34TakeOff, Kind34InAir); }

// ---------------------------------------------------------------------------
// Act: the serpent ride
// ---------------------------------------------------------------------------

int Kind34RideVariant(int s) { return SERPENT_SEGMENTS - s; }

struct Kind34Point {
  float x, y;
};

// Head (and tail) of the next ride.
void Kind34PlaceHead(float x, float y) {
  Kind34Slot(HEAD_SLOT).E_X = x;
  Kind34Slot(HEAD_SLOT).E_Y = y;
}
void Kind34PlaceTail(float x, float y) {
  Kind34Slot(TAIL_SLOT).E_X = x;
  Kind34Slot(TAIL_SLOT).E_Y = y;
}

void Kind34RideFromSide(EnemySlot& boss, bool right) {
  boss.pattern = 0;
  boss.facing = right ? 0 : 1;
  Kind34PlaceHead(right ? 250.0f : ArenaWidth() - 250, Kind34Bottom());
}

void Kind34RideAcross(EnemySlot& boss, float edge) {
  boss.pattern = 3;
  const bool left = player.x < ArenaMiddleX();
  boss.facing = left ? 0 : 1;
  const float y = Kind34Bottom() + 100;
  Kind34PlaceTail(left ? ArenaWidth() - 50 : edge, y);
  Kind34PlaceHead(left ? edge : ArenaWidth() - 50, y);
}

void Kind34RideFromBelow(EnemySlot& boss) {
  boss.pattern = 2;
  Kind34PlaceHead(player.x, Kind34Bottom());
}

// The next ride, chosen from the last one.
void Kind34ChooseRide(EnemySlot& boss) {
  const bool playerRight = player.x > ArenaMiddleX();
  switch (boss.pattern) {
    case FIRST_RIDE: Kind34RideFromSide(boss, boss.E_X < ArenaMiddleX()); break;
    case 0:
      boss.pattern = 1;
      boss.facing = playerRight ? 0 : 1;
      Kind34PlaceHead(playerRight ? -100.0f : ArenaWidth() + 100, 200);
      break;
    case 1:
      if (RandomInt(1) == 0) {
        Kind34RideFromBelow(boss);
      } else {
        Kind34RideAcross(boss, 30);
      }
      break;
    case 2:
      if (RandomInt(1) == 0) {
        Kind34RideAcross(boss, 50);
      } else {
        Kind34RideFromSide(boss, playerRight);
      }
      break;
    case 3:
      if (RandomInt(1) == 0) {
        Kind34RideFromSide(boss, playerRight);
      } else {
        Kind34RideFromBelow(boss);
      }
      break;
    default: break;  // unchanged, nothing placed
  }
}

// Moving: the body follows its path; holding: it waits.
void Kind34Moving(EnemySlot& boss, bool moving) {
  boss.speed = moving ? 1.0f : 0.0f;
  if (moving && BossTick()) boss.patternArg = static_cast<uint16_t>(boss.patternArg + 1);
}

const EnemySlot& Kind34Tail() { return enemySlots[TAIL_SLOT]; }
bool Kind34TailBetween(float lo, float hi) { return Kind34Tail().E_Y > lo && Kind34Tail().E_Y < hi; }

void Kind34RideRise(EnemySlot& boss, int32_t t) {
  const bool hard = HardDifficulty();
  Kind34Moving(boss, t < 122 || t >= 302);
  if (OnTick(t, 152)) SpawnFromBossPlaying(ROW34_FANG, 1, 1);
  if (!hard && OnTick(t, 200)) {
    SpawnFromBossPlaying(ROW34_FANG, 0, 0);
    RaiseShake(12);
  }
  if (hard && BossTick() && t >= 200 && t <= 248 && Mod(t - 200, 12) == 0) {
    const int k = (t - 200) / 12;
    SpawnFromBossPlaying(ROW34_FANG, 100 + k, 100 + k);
    RaiseShake(12);
  }
  if (hard && t >= 302 && OnTickEvery(t, 2, 1) && Kind34TailBetween(0, 480)) Kind34Spawn(boss, 100);
}

void Kind34RideSweep(EnemySlot& boss, int32_t t) {
  const bool hard = HardDifficulty();
  Kind34Moving(boss, t < 370);
  if (t >= 370) return;
  if (t >= 71 && OnTickEvery(t, 2, 1) && boss.E_Y < 480) Kind34Spawn(boss, 0);
  if (!hard && OnTick(t, 170)) {
    for (int p = 2; p <= 29; ++p) Kind34Spawn(boss, p);
  }
  if (hard && t >= 71) {
    if (OnTickEvery(t, 2, 1) && Kind34Tail().E_Y < 640) Kind34Spawn(boss, 100);
    if (OnTickEvery(t, 4, 1)) {
      for (int p = 2; p <= 29; ++p) Kind34Spawn(boss, p);
    }
  }
  if (OnTick(t, 210) && player.state < 8) SayBossQuipOnce(0, 31);
}

void Kind34RideFromBelowSchedule(EnemySlot& boss, int32_t t) {
  const bool hard = HardDifficulty();
  Kind34Moving(boss, (t >= 109 && t <= 257) || t >= 318);
  if (t < 108) {
    if (OnTick(t, 60)) {
      Kind34Slot(HEAD_SLOT).E_X = player.x;
      Kind34Marks(player.x, MARK_FLOOR_Y);
    }
    if (OnTickEvery(G_TIME, 8, 1)) RaiseShake(6);
  }
  if (OnTick(t, 108)) SpawnFromBossPlaying(ROW34_GUARD, 2, 16);
  if (hard && t >= 109 && t <= 257 && OnTickEvery(t, 2, 1) && Kind34TailBetween(-120, 550)) Kind34Spawn(boss, 100);
  if (OnTick(t, 288)) {
    Kind34PlaceHead(player.x, -200);
    Kind34Marks(player.x, 160);
  }
  if (hard && t >= 318 && OnTickEvery(t, 2, 1) && Kind34TailBetween(0, 640)) Kind34Spawn(boss, 100);
}

void Kind34RideWave(EnemySlot& boss, int32_t t) {
  Kind34Moving(boss, t < 90 || t >= 360);
  if (HardDifficulty()) {
    if (OnTick(t, 140)) {
      const int angle = RandomInt(719);
      SpawnHighEffect(131, 16, Kind34Tail().E_X, Kind34Tail().E_Y - 80, 0, static_cast<uint16_t>(angle), 0);
    }
    if (OnTick(t, 164)) {
      SpawnFromBossPlaying(ROW34_FANG, 300, 300);  // the copy faces as the boss does
      RaiseShake(12);
    }
  }
  if (t >= 121 && t <= 329 && OnTickEvery(t, 2, 1)) Kind34Spawn(boss, 0);
}

// The seat on the head: above its neck on the rise, else 64 px along the
// head's angle.
void Kind34SitOnHead(EnemySlot& boss) {
  const EnemySlot& head = Kind34Slot(HEAD_SLOT);
  if (boss.pattern == 0) {
    boss.E_X = head.E_X + 32 - 64 * static_cast<float>(boss.facing);
    boss.E_Y = head.E_Y - 52;
  } else {
    const int a = head.angle + 900 - 360 * boss.facing;  // mended: reduced into the table
    boss.E_X = head.E_X + 64 * CosOf(a);
    boss.E_Y = head.E_Y + 64 * NegSinOf(a);
  }
  boss.hidden = 0;
}

void ActRide34(EnemySlot& boss) {
  const bool running = BossPhaseActive();
  boss.guard = boss.E_Y > 500 || !running ? 2 : -2;
  Kind34Damp(boss);
  boss.frame = 0;
  boss.aiTimer = 4;
  // Kept: checked on every frame, so in slow motion the frames of E_TIME 1
  // that are not ticks run it again, redrawing the ride.
  if (boss.E_TIME == 1) {
    if (!running) {
      StartBossPhase(boss, 4 - boss.phasesLeft);
      boss.pattern = FIRST_RIDE;
    } else {
      const int r = RandomInt(1);
      boss.pattern = static_cast<uint16_t>(2 + r);
    }
    boss.patternArg = 0;
    Kind34FillSegments(SERPENT_SEGMENTS, Kind34RideVariant, [](int) {
      const auto [x, y] = RandomArgs({399, 50});
      return Kind34Point{300 + static_cast<float>(x), 900 + static_cast<float>(y)};
    });
  }
  if (boss.E_TIME > 1 && Kind34ClockStands(boss, SERPENT_SEGMENTS)) return;
  const int32_t t = boss.E_TIME;
  if (OnTick(t, 2)) {
    boss.E_DX = 0;
    boss.E_DY = 0;
    boss.patternArg = 0;
    boss.hidden = 1;
    Kind34ChooseRide(boss);
    SpawnFromBossPlaying(ROW34_GUARD, 1, 1);
  }
  if (boss.pattern != 1 && t >= 21 && t <= 59 && OnTickEvery(G_TIME, 8, 1)) RaiseShake(6);
  if (t < 60) return;  // hidden while the body surfaces
  Kind34SitOnHead(boss);
  int32_t end = 0;
  switch (boss.pattern) {
    case 0:
      Kind34RideRise(boss, t);
      end = 540;
      break;
    case 1:
      Kind34RideSweep(boss, t);
      end = 400;
      break;
    case 2:
      Kind34RideFromBelowSchedule(boss, t);
      end = 588;
      break;
    case 3:
      Kind34RideWave(boss, t);
      end = 450;
      break;
    default: break;
  }
  // Kept: tested on every frame; in slow motion the frames after the end
  // run the ride's start again.
  if (end != 0 && t >= end) boss.E_TIME = 1;
}

// ---------------------------------------------------------------------------
// Act: the ground actions
// ---------------------------------------------------------------------------

// The volley of the hop: 3, 4 or 5 orbs by the life left.
void Kind34HopVolley(EnemySlot& boss) {
  const double life = boss.E_LIFE;
  const double most = boss.lifeMax;
  if (life > 0.75 * most) {
    for (int p = 0; p <= 2; ++p) Kind34Spawn(boss, p);
  } else if (life > 0.5 * most) {
    for (int p = 10; p <= 13; ++p) Kind34Spawn(boss, p);
  } else {
    for (int p = 20; p <= 24; ++p) Kind34Spawn(boss, p);
  }
  boss.E_DX = BossFacingSign(boss);
  boss.E_DY = -3;
  boss.airborne = 1;
  boss.onGround = 0;
}

void ActHopVolley34(EnemySlot& boss) {
  if (boss.airborne != 0) {
    DampPerQuarterStep(boss.E_DX, 0.99f);
    boss.E_DY += BossPerFrame(0.08f, 0.02f);
  } else {
    Kind34Damp(boss);
  }
  if (AtBossFrameTick(boss, 1, 1)) PlayBossSound(SE_ACT07);
  if (AtBossFrameTick(boss, 3, 3)) Kind34HopVolley(boss);
  if (HardDifficulty() && (AtBossFrameTick(boss, 4, 3) || AtBossFrameTick(boss, 4, 7))) Kind34HopVolley(boss);
}

void ActCloseStrike34(EnemySlot& boss) {
  boss.step = 1;
  if (boss.airborne != 0) {
    DampPerQuarterStep(boss.E_DX, 0.985f);
    if (boss.frame <= 7) {
      DampPerQuarterStep(boss.E_DY, 0.97f);
    } else {
      boss.E_DY += BossPerFrame(0.04f, 0.01f);
    }
  } else {
    Kind34Damp(boss);
  }
  if (AtBossFrameTick(boss, 0, 1)) {
    PlayBossSound(SE_JUMP);
    PlayBossSound(SE_ACT07);
    boss.E_DX = -2.5f * BossFacingSign(boss);
    boss.E_DY = -1.75f;
    boss.airborne = 1;
    boss.onGround = 0;
  }
  if (HardDifficulty() && boss.frame <= 7 && boss.E_TIME >= 4) {  // the wind-up twice as fast
    boss.frame += 1;
    boss.E_TIME = 0;
  }
}

void ActFarStrike34(EnemySlot& boss) {
  Kind34Damp(boss);
  if (AtBossFrameTick(boss, 5, 1)) {
    PlayBossSound(SE_ACT07);
    if (HardDifficulty()) {
      Kind34Spawn(boss, 1);
      Kind34Spawn(boss, 2);
    }
  }
}

void ActFourthRow34(EnemySlot& boss) {
  boss.guard = BossPhaseActive() ? -2 : 2;
  DampPerQuarterStep(boss.E_DX, 0.95f, true);
  boss.E_DY = NegSinOf(24 * G_TIME) * 0.05f;  // mended: the bob's angle is reduced into the table
  if (AtBossFrameTick(boss, 0, 96)) Kind34WindUp(boss);
  if (AtBossFrameTick(boss, 0, 144)) {
    SpawnEffect(140, 220, boss.E_X, boss.E_Y - 12, 0, 0, 0);
    PlayBossSound(SE_ACT07);
  }
  if (AtBossFrameTick(boss, 1, 1)) {
    if (Kind34StartRow(boss)) boss.pattern = 9;
    boss.patternArg = 0;
    Kind34Spawn(boss, 100);  // the orb of the fourth row
  }
  if (AtBossFrameTick(boss, 2, 1)) PlayBossSound(SE_SHOT18);
  if (AtBossFrameTick(boss, 7, 1)) SayBossQuipOnce(3, 35);
}

void ActBurst34(EnemySlot& boss) {
  boss.airborne = 1;
  boss.onGround = 0;
  boss.step = 1;
  boss.aiTimer = 2;
  boss.E_DY += BossPerFrame(0.14f, 0.035f);
  boss.guard = boss.E_Y >= 480 ? 2 : -2;
  const int32_t t = boss.E_TIME;
  if (OnTick(t, 1)) {
    boss.E_X = player.x;
    Kind34Marks(player.x, MARK_FLOOR_Y);
  }
  if (OnTick(t, 48)) {
    boss.E_Y = Kind34Bottom();
    boss.E_DY = -5;
    RaiseShake(20);
    Kind34Rocks(boss.E_X, SLAM_FLOOR_Y, 72, 0.05f);
    if (HardDifficulty()) {
      const float x = enemySlots[0].E_X;
      Kind34CopySpawnAt(ROW34_COLUMN, 100, x - 64, Kind34Bottom() + 64);
      Kind34CopySpawnAt(ROW34_COLUMN, 100, x + 64, Kind34Bottom() + 64);
    }
  }
  if (t > 108) {
    boss.state = ENEMY_AIRBORNE;
    boss.E_TIME = 0;
    boss.pattern = 0;
  }
}

void ActPose34(EnemySlot& boss) {
  // Mended: a script's pose number past the row holds its last frame.
  boss.frame = static_cast<uint8_t>(std::min<int>(boss.pattern, POSE34_LAST_FRAME));
  if (boss.E_TIME > 64) boss.E_TIME = 64;
}

// ---------------------------------------------------------------------------
// Act: the body form
// ---------------------------------------------------------------------------

int Kind34BodyVariant(int s) { return s - 1; }

float Kind34GapTo(int slot) { return std::fabs(player.x - enemySlots[slot].E_X); }

// A hand's strike: 1 short, 200 long, started only when it is idle unless
// forced; each started strike cries out.
void Kind34Strike(int slot, uint16_t kind, bool force = false) {
  EnemySlot& hand = enemySlots[slot];
  if (!force && hand.patternArg != 0) return;
  hand.patternArg = kind;
  PlayBossSound(SE_ACT07);
}

// The short strike of the first idle hand near the character.
void Kind34ShortStrike() {
  if (Kind34GapTo(16) < 128 && enemySlots[16].patternArg == 0) {
    Kind34Strike(16, 1);
  } else if (Kind34GapTo(22) < 128 && enemySlots[22].patternArg == 0) {
    Kind34Strike(22, 1);
  }
}

void Kind34Pose(EnemySlot& boss, uint16_t pose) {
  boss.pattern = pose;
  boss.E_TIME = 0;
}

bool Kind34PlayerHighNearCentre(float within) {
  return std::fabs(player.x - ArenaMiddleX()) < within && player.y < 224;
}

// The stance's turn at 254: the first rule that takes it.
void Kind34StanceTurn(EnemySlot& boss) {
  boss.E_TIME = 14;
  if (Kind34PlayerHighNearCentre(400)) {
    Kind34Pose(boss, 5);
  } else if (Kind34GapTo(5) < 128) {
    Kind34Pose(boss, 3);
    Kind34Strike(22, 200);
  } else if (Kind34GapTo(10) < 128) {
    Kind34Pose(boss, 4);
    Kind34Strike(16, 200);
  }
  if (boss.pattern == 5 || enemySlots[16].patternArg != 0 || enemySlots[22].patternArg != 0) return;
  Kind34ShortStrike();
  if (player.x < 300 && enemySlots[22].patternArg == 0) {
    Kind34Strike(22, 200);
  } else if (player.x > ArenaWidth() - 300 && enemySlots[16].patternArg == 0) {
    Kind34Strike(16, 200);
  } else if (std::fabs(player.x - ArenaMiddleX()) < 128) {
    if (std::fabs(player.y - boss.E_Y) < 96) {
      Kind34Pose(boss, 5);
    } else if (boss.E_LIFE < boss.lifeMax / 2) {
      Kind34Pose(boss, 7);
    } else {
      Kind34Strike(player.x > ArenaMiddleX() ? 16 : 22, 200, true);
    }
  }
}

void Kind34Stance(EnemySlot& boss) {
  boss.patternArg = 100;
  enemySlots[1].patternArg = 100;
  if (HardDifficulty() && OnTick(boss.E_TIME, 160)) {
    const int64_t dx = static_cast<int64_t>(boss.E_X) - static_cast<int64_t>(player.x);
    const int64_t dy = static_cast<int64_t>(boss.E_Y) - static_cast<int64_t>(player.y);
    if (dx * dx + dy * dy < 50176) {
      Kind34WindUp(boss);
      SpawnHighEffect(173, 40, boss.E_X, boss.E_Y - 12, 0, 0, 0);
    }
  }
  if (BossTick() && (boss.E_TIME == 1 || Mod(boss.E_TIME, 120) == 14)) {
    boss.pattern = boss.pattern == 1 ? 2 : 1;
    if (boss.E_TIME == 134) {
      if (Kind34PlayerHighNearCentre(500)) {
        Kind34Pose(boss, 5);
      } else {
        Kind34ShortStrike();
      }
    } else if (boss.E_TIME == 254) {
      Kind34StanceTurn(boss);
    }
  }
  boss.E_DY = CosOf(3 * boss.E_TIME + 180) * -0.1f;
}

void Kind34ArmSlam(EnemySlot& boss) {
  const bool first = boss.pattern == 3;
  const int arm = first ? 5 : 10;
  const int32_t t = boss.E_TIME;
  if (OnTick(t, 1)) {
    boss.E_DY = 0;
    const float d = player.x - enemySlots[arm].E_X;
    if (std::fabs(d) >= 40) {
      if (first) {
        boss.patternArg = d < 0 ? 125 : 75;
      } else {
        enemySlots[1].patternArg = d < 0 ? 75 : 125;
      }
    }
  }
  if (OnTick(t, 60)) {
    SpawnFromBossPlaying(ROW34_ARM, boss.pattern, boss.pattern);
    boss.E_DY = 0.9f;
  }
  if (OnTick(t, 68)) {
    boss.E_Y = 252;
    boss.E_DY = 0;
    RaiseShake(24);
    Kind34Rocks(enemySlots[arm].E_X, enemySlots[arm].E_Y + 80, 72, 0.025f);
    PlayBossSound(SE_ACT10);
  }
  if (OnTick(t, 128)) {
    boss.pattern = 1;
    boss.E_TIME = 134;  // the stance resumes past its 134 rule
  }
}

void Kind34BodySlam(EnemySlot& boss) {
  const int32_t t = boss.E_TIME;
  if (boss.pattern == 5) {
    boss.E_DY = (252 - boss.E_Y) / 120;
    if (OnTick(t, 80)) {
      for (const float y : {128.0f, 256.0f, 384.0f, 512.0f}) SpawnEffect33(48, 48, ArenaMiddleX(), y, 0);
    }
    if (OnTick(t, 120)) Kind34Pose(boss, 6);
    return;
  }
  boss.E_Y = 252;
  boss.E_DY = 0;
  if (OnTick(t, 1)) {
    SpawnFromBossPlaying(ROW34_SIDE_BLOW, 15, 15);
    SpawnFromBossPlaying(ROW34_SIDE_BLOW, 21, 21);
  }
  if (OnTick(t, 9)) {
    SpawnFromBossPlaying(ROW34_CENTRE_BLOW, 0, 0);
    SpawnEffect(133, 12, boss.E_X, boss.E_Y - 28, 0, 0, 0);
    RaiseShake(24);
    slowMotionFrames = std::max(slowMotionFrames, 24);
    if (HardDifficulty()) {
      SpawnFromBossPlaying(ROW34_SHOT, 200, 327);
      SpawnHighEffect(173, 15, boss.E_X, boss.E_Y - 12, 0, 0, 0);
    }
  }
  if (OnTick(t, 128)) {
    boss.pattern = 1;
    boss.E_TIME = 134;
  }
}

// The drop's dust line along the floor and the pebbles thrown up.
void Kind34DropDust() {
  const float half = ArenaMiddleX();
  auto puff = [](float x) {
    const auto [turn, s, param, angle] = RandomArgs({10, 8, 24, 719});
    SpawnMovingEffect(175 + turn, 20, x, MARK_FLOOR_Y, 0.5f + static_cast<float>(s) * 0.025f, 24, 1, 48 + param, angle);
  };
  puff(half);
  for (int d = 32; d <= 448; d += 32) {
    puff(half - static_cast<float>(d));
    puff(half + static_cast<float>(d));
  }
  for (int j = 0; j < 20; ++j) {
    const auto [turn, dx, s, param, angle] = RandomArgs({120, 50, 48, 3, 719});
    SpawnMovingEffect(Mod(120 + turn, 360), 134, static_cast<float>(60 * j + dx), 532,
                      0.25f + static_cast<float>(s) * 0.025f, 48, 1, param, angle);
  }
}

void Kind34RiseAndDrop(EnemySlot& boss) {
  const int32_t t = boss.E_TIME;
  if (boss.pattern == 7) {
    boss.E_DY = (64 - boss.E_Y) / 120;
    if (OnTick(t, 1)) {
      RaiseShake(16);
      PlayBossSound(SE_ACT10);
    }
    if (OnTick(t, 80)) {
      for (int k = 0; k < 10; ++k) SpawnEffect33(48, 48, static_cast<float>(128 * k), 512, 0);
    }
    if (OnTick(t, 120)) Kind34Pose(boss, 8);
    return;
  }
  if (OnTick(t, 1)) boss.E_DY = 3;
  if (OnTick(t, 9)) {
    boss.E_DY = 0;
    boss.E_Y = 160;
    Kind34Spawn(boss, 0);  // the floor-wide strike
    Kind34DropDust();
    RaiseShake(28);
    slowMotionFrames = std::max(slowMotionFrames, 48);
    if (HardDifficulty()) {
      SpawnFromBossPlaying(ROW34_SHOT, 400, 527);
      SpawnHighEffect(173, 15, boss.E_X, 580, 0, 0, 0);
    }
  }
  if (OnTick(t, 104)) boss.E_DY = (222 - boss.E_Y) / 96;
  if (OnTick(t, 128)) {
    boss.pattern = 2;
    boss.E_Y = 222;
    boss.E_DY = 0;
    RaiseShake(16);
    boss.E_TIME = 14;
    PlayBossSound(SE_ACT10);
  }
}

void Kind34Approach(EnemySlot& boss) {
  const int32_t t = boss.E_TIME;
  if (t < 240) {
    boss.E_DY = (96 - boss.E_Y) / 80;  // it rises toward y 96
    if (t >= 61 && t <= 149) {
      if (Mod(t, 8) == 1) RaiseShake(12);
      if (OnTickEvery(t, 16, 1)) PlayBossSound(SE_ACT25);
    }
  } else if (boss.E_Y < 222) {
    boss.E_DY += BossPerFrame(0.12f, 0.03f);
  } else if (boss.E_DY > 0) {
    boss.E_DY = 0;
    boss.E_Y = 222;
    shakeFrames = 20;
    slowMotionFrames = 36;
    boss.patternArg = 100;
    enemySlots[1].patternArg = 100;
    PlayBossSound(SE_ACT10);
  }
  if (OnTick(t, 24)) {
    SpawnAmbientParticle(9, 0);
    PlayBossSound(SE_ACT07);
  }
  if (OnTick(t, 48)) {
    Kind34StartRow(boss);
    boss.pattern = 0;
    boss.patternArg = 0;
    Kind34FillSegments(BODY_SEGMENTS, Kind34BodyVariant, [](int) {
      const auto [x, y] = RandomArgs({999, 50});
      return Kind34Point{ArenaMiddleX() - 500 + static_cast<float>(x), 900 + static_cast<float>(y)};
    });
  }
}

void ActBody34(EnemySlot& boss) {
  if (BossPhaseActive()) {
    boss.guard = -2;
    if (Kind34ClockStands(boss, BODY_SEGMENTS)) return;
  } else {
    boss.guard = 2;
  }
  DampPerQuarterStep(boss.E_DX, 0.95f, true);
  if (boss.frame == 0) {
    Kind34Approach(boss);
    return;
  }
  boss.frame = 1;  // the action never ends by itself
  switch (boss.pattern) {
    case 0:
    case 1:
    case 2: Kind34Stance(boss); break;
    case 3:
    case 4: Kind34ArmSlam(boss); break;
    case 5:
    case 6: Kind34BodySlam(boss); break;
    case 7:
    case 8: Kind34RiseAndDrop(boss); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Act: the perfect final declaration
// ---------------------------------------------------------------------------

int Kind34AttendantVariant(int s) { return s; }

// A command: the attendant's attack and its clock from 0.
void Kind34Command(EnemySlot* attendant, int attack) {
  if (attendant == nullptr) return;
  attendant->pattern = static_cast<uint16_t>(attack);
  attendant->E_TIME = 0;
}

// Four spark groups of the fall round the boss.
void Kind34FallSparks(const EnemySlot& boss, int groups) {
  for (int g = 0; g < groups; ++g) {
    for (int k = 0; k < 4; ++k) {
      const auto [turn, dx, dy, s, angle] = RandomArgs({719, 48, 48, 20, 719});
      SpawnMovingHighEffect(turn, 130, boss.E_X - 24 + static_cast<float>(dx), boss.E_Y - 24 + static_cast<float>(dy),
                            1 + static_cast<float>(s) * 0.1f, 24, 0, 0, angle);
    }
  }
}

void Kind34DeclarationSetUp(EnemySlot& boss) {
  const int32_t t = boss.E_TIME;
  cameraMode = CAMERA_HOLD;
  cameraTargetX = ArenaMiddleX() - 400;
  if (t < 180) {
    cameraTargetY = 32;
  } else {
    cameraTargetY = static_cast<float>(t - 180) * (player.y - 330) / 120 + static_cast<float>((300 - t) * 32 / 120);
  }
  if (OnTick(t, 1)) {
    boss.E_Y = 180;
    boss.airborne = 1;
    boss.onGround = 0;
    boss.E_X = ArenaMiddleX();
    player.x = 408;  // kept: an absolute place, so the arena must be 1,600 px wide
    player.facing = 0;
    StartBossPhase(boss, 4);
    boss.pattern = ATTENDANTS;
    boss.patternArg = static_cast<uint16_t>(RandomInt(1));
  }
  if (OnTick(t, 32)) {
    SayBossQuipOnce(2, 36);
    slowMotionFrames = 128;
    RequestScreenEffect(SCREEN_FX_FOCUS_TARGET, 224, 96, 0, 0);
    Kind34FillSegments(ATTENDANTS, Kind34AttendantVariant, [](int s) {
      const Kind34Place& p = kAttendantPlaces[s - 1];
      return Kind34Point{ArenaMiddleX() + p.dx, p.y};
    });
    PlayBossSound(SE_ACT19);
  }
}

void Kind34DeclarationCommands(EnemySlot& boss) {
  if (OnTick(boss.E_TIME, 1)) {
    PlayBossSound(SE_ACT07);
    cameraMode = 0;
    inputMode = INPUT_GAME;
  }
  EnemySlot* live[ATTENDANTS] = {};
  int count = 0;
  for (int s = 1; s <= ATTENDANTS; ++s) {
    EnemySlot& a = enemySlots[s];
    if (a.state == ENEMY_FREE) continue;
    if (a.pattern == ATTENDANT_BREAKING) return;  // the schedule waits while one breaks
    live[count++] = &a;
  }
  const int h = HardDifficulty() ? 1 : 0;
  const int unit = HardDifficulty() ? 50 : 100;
  // The time of n tenths of the unit.
  auto at = [&](int tenths) { return OnTick(boss.E_TIME, unit * tenths / 10); };
  auto slot = [](int s) { return enemySlots[s].state != ENEMY_FREE ? &enemySlots[s] : nullptr; };
  const bool second = boss.patternArg == 1;
  switch (boss.pattern) {
    case 4:
      if (at(12)) Kind34Command(slot(second ? 3 : 1), 2);
      if (at(36)) Kind34Command(slot(second ? 2 : 4), 2 + h);
      if (at(60)) Kind34Command(slot(second ? 4 : 2), 2);
      if (at(84)) Kind34Command(slot(second ? 1 : 3), 2 + h);
      if (at(96)) boss.E_TIME = 0;
      return;
    case 3:
      if (at(12)) Kind34Command(live[second ? 1 : 0], 2 + h);
      if (at(36)) Kind34Command(live[2], 3 + h);
      if (at(60)) Kind34Command(live[second ? 0 : 1], 2);
      if (at(72)) boss.E_TIME = 0;
      return;
    case 2:
      if (at(12)) Kind34Command(live[second ? 1 : 0], 4);
      if (at(36)) Kind34Command(live[second ? 0 : 1], 3 + h);
      if (at(48)) boss.E_TIME = 0;
      return;
    case 1:
      if (at(12)) Kind34Command(live[0], 5);
      if (at(24)) boss.E_TIME = unit * 13 / 10;
      return;
    case 0:
      if (OnTick(boss.E_TIME, 1)) {
        boss.frame = 2;
        boss.E_TIME = 0;
      }
      return;
    default: return;  // kept: more than four attendants run no schedule
  }
}

void Kind34DeclarationFall(EnemySlot& boss) {
  if (boss.airborne != 0) {
    slowMotionFrames = 2;
    boss.E_DY = std::min(boss.E_DY + 0.02f, 2.5f);
    if (OnTickEvery(boss.E_TIME, 2, 1)) Kind34FallSparks(boss, 1);
  }
  if (OnTick(boss.E_TIME, 1)) {
    cameraTargetY = 2;
    whiteFlashFrames = 32;
    whiteFlashDuration = 32;
    inputMode = INPUT_NONE;
    player.k_landf = 0;
    player.crouching = 0;
  }
  if (inputMode == INPUT_NONE) {
    if (boss.E_TIME >= 8) {
      if (player.state == 0) {
        player.facing = player.x >= boss.E_X ? 1 : 0;
      } else {
        boss.E_TIME = 7;
      }
    }
    if (boss.airborne == 0) {
      cameraTargetY = 0;
      inputMode = INPUT_GAME;
      shakeFrames = 16;
      slowMotionFrames = 24;
      boss.E_TIME = 60;
      PlayBossSound(SE_DOWN);
      Kind34FallSparks(boss, 16);
    }
  }
  // Kept: the last step may take the life below 0.
  if (boss.E_LIFE > 1) boss.E_LIFE = static_cast<int16_t>(boss.E_LIFE - 80);
  if (boss.E_TIME >= 120) {
    boss.E_TIME = 120;
    boss.guard = 0;  // the next hit breaks the last phase
  }
}

void ActDeclaration34(EnemySlot& boss) {
  boss.guard = 2;
  if (boss.frame <= 1) {
    boss.E_DX = 0;
    boss.E_DY = NegSinOf(4 * G_TIME) * 0.05f;
  }
  switch (boss.frame) {
    case 0: Kind34DeclarationSetUp(boss); return;
    case 1: Kind34DeclarationCommands(boss); return;
    case 2: Kind34DeclarationFall(boss); return;
    default: return;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Think
// ---------------------------------------------------------------------------

void ThinkKind34(EnemySlot& boss) {
  if (boss.state != ENEMY_APPEARING) Kind34Phases(boss);
  Kind34Movement(boss);
}

// ---------------------------------------------------------------------------
// Act
// ---------------------------------------------------------------------------

void ActKind34(EnemySlot& boss) {
  HoldBossArmorInAction(boss);
  switch (boss.actionArg) {
    case ACT34_RIDE: ActRide34(boss); return;
    case ACT34_HOP_VOLLEY: ActHopVolley34(boss); return;
    case ACT34_CLOSE_STRIKE: ActCloseStrike34(boss); return;
    case ACT34_FAR_STRIKE: ActFarStrike34(boss); return;
    case ACT34_BODY: ActBody34(boss); return;
    case ACT34_FOURTH_ROW: ActFourthRow34(boss); return;
    case ACT34_BURST: ActBurst34(boss); return;
    case ACT34_DECLARATION: ActDeclaration34(boss); return;
    case ACT34_POSE: ActPose34(boss); return;
    default: return;  // the orb command (7) has no code of its own
  }
}

// ---------------------------------------------------------------------------
// Sprite frame
// ---------------------------------------------------------------------------

namespace {

int Kind34AirCell(EnemySlot& boss) {
  const int32_t t = boss.E_TIME;
  if (boss.pattern == JUMP34_HOVER) {
    boss.action = 16;
    return Mod(t / 3, 3) + 4;
  }
  if (boss.airborne == 0) return std::min(t / 3, 3);
  int32_t t0 = 0;
  if (boss.pattern == JUMP34_HOP_FORWARD || boss.pattern == JUMP34_HOP_BACK) t0 = 48;
  if (boss.pattern == JUMP34_SLAM) t0 = 96;
  if (t < t0) {
    const int cell = std::max(t / 6 + 3, 4);
    return cell > 6 ? Mod(t / 4, 4) + 7 : cell;
  }
  return std::min((t - t0) / 6 + 11, 13);
}

int Kind34ActionCell(EnemySlot& boss) {
  const int32_t t = boss.E_TIME;
  const int f = boss.frame;
  switch (boss.actionArg) {
    case ACT34_RIDE: return 1;
    case ACT34_CLOSE_STRIKE:
      if (boss.airborne != 0) return f;
      boss.action = 2;  // the landing cells of the jump sheet
      return std::clamp(t / 6 + 10, 14, 17);
    case ACT34_FAR_STRIKE:
    case ACT34_ORB_COMMAND: return f == 8 ? Mod(t / 4, 4) + 5 : f;
    case ACT34_BODY:
    case ACT34_FOURTH_ROW: {
      const int loop = Mod(t / 4, 4) + 4;
      if (f != 0) return loop;
      const int cell = std::max(t / 5 - 2, 0);
      return cell > 3 ? loop : cell;
    }
    case ACT34_BURST: boss.action = 2; return Mod(t / 4, 4) + 7;
    case ACT34_DECLARATION:
      if (f != 2) return Mod(t / 4, 4);
      if (boss.airborne != 0) {
        boss.action = 3;
        return 0;
      }
      boss.action = 16;
      return std::clamp((t - 60) / 8 - 1, 0, 6);
    case ACT34_POSE: return LastCellIfPast(boss, boss.pattern);  // mended: the sheet holds its last cell
    default: return f;
  }
}

int Kind34DefeatedCell(const EnemySlot& boss) {
  const int32_t t = boss.E_TIME;
  const bool heavy = boss.hitKind == 4 || boss.hitKind == 14;
  if (boss.airborne == 0) {
    if (t < 500) return 5;
    return std::clamp((t - 500) / (heavy ? 5 : 4) + 4, 5, 6);
  }
  return heavy ? std::clamp(t / 5 - 3, 0, 4) : std::min(t / 5, 4);
}

}  // namespace

uint8_t SelectSpriteFrameKind34(EnemySlot& boss) {
  const int32_t t = boss.E_TIME;
  switch (boss.state) {
    case ENEMY_NORMAL:
      if (boss.landTimer == 0) {
        boss.frame = static_cast<uint8_t>(Mod(t / 8, 6));
      } else {
        boss.action = 2;  // the landing cells of the jump sheet
        boss.frame = static_cast<uint8_t>(std::clamp(14 + (12 - boss.landTimer) / 3, 14, 17));
      }
      return boss.frame;
    case ENEMY_MOVING: boss.frame = static_cast<uint8_t>(Mod(t / 4, 8)); return boss.frame;
    case ENEMY_AIRBORNE: return static_cast<uint8_t>(Kind34AirCell(boss));
    case ENEMY_ACTION: return static_cast<uint8_t>(Kind34ActionCell(boss));
    case ENEMY_KNOCKBACK: return static_cast<uint8_t>(std::clamp(t / 4 - 4, 0, 2));
    case ENEMY_DEFEATED: return static_cast<uint8_t>(Kind34DefeatedCell(boss));
    default: return 0;  // appearing, state 5 and the others
  }
}

// ---------------------------------------------------------------------------
// Motion tables
// ---------------------------------------------------------------------------

void FillMotionHeadersKind34(int slot) { WriteMotionHeaders(slot, kKind34Headers.data(), kKind34Headers.size()); }
void FillMotionFramesKind34(int slot) { WriteMotionFrames(slot, kKind34Frames.data(), kKind34Frames.size()); }
