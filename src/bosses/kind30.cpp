// The stage-0 boss (kind 30): a fighter on foot over five phases. Its normal
// phases pick walks, hops, shots and a dash from where the character stands;
// its first two declarations run fixed schedules of jumps and attacks; for the
// last one it turns the arena into an endless run, where it either flies ahead
// of the character (the chase) or, after two clean declarations, circles over
// it (the orbit). Its attack objects are its own file's business.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>

#include "bosses/boss.h"
#include "bosses/boss_common.h"
#include "common/arith.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "enemies/motion_tables.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/geometry.h"
#include "stage/map.h"
#include "stage/scenario.h"
#include "stage/sound.h"
#include "stage/stage_state.h"

int32_t chaseCycle;
int32_t lastPhaseCycle;

void ResetKind30State() {
  chaseCycle = 0;
  lastPhaseCycle = 0;
}

namespace {

// ---------------------------------------------------------------------------
// Motion tables
// ---------------------------------------------------------------------------
//
// Rows 0..5 and 18 are drawn through the sprite-frame rule only; 6..21 are the
// actions (action n plays row n + 6; 16 and 18 are never entered: 16 is the
// spawning row of the bolts the boss's marks release, 18 a second jump sheet).
// Every frame of a row shares its cell, pivot, object offset and box.

constexpr int KIND30_ROWS = 22;
constexpr int KIND30_MAX_FRAMES = 23;
constexpr uint8_t NO_SPAWN = 255;

struct Kind30Row {
  uint8_t action;
  uint8_t frames;
  uint8_t columns, rows;
  uint16_t stunTime, hitStop, damage, impact, knockType;
  uint8_t hitKind, freeMoving, terrainHit;
  uint16_t launchAngle;
  float launchSpeed;
  uint16_t durations[KIND30_MAX_FRAMES];  // all 0: one tick each
  uint16_t cellWidth, cellHeight, pivotX, pivotY;
  uint16_t objOffsetX;
  int16_t objOffsetY;
  uint16_t objWidth, objHeight;
  uint8_t spawnFrame;  // frame that spawns on tick 1 an object living 4 ticks
  uint8_t spawnTime2;  // frame 0's second spawn time
};

constexpr Kind30Row kKind30Rows[] = {
    // action, frames, columns x rows, stun, hitStop, damage, impact, knockType, hitKind, freeMoving,
    // terrainHit, launchAngle, launchSpeed; durations; cell, pivot; object offset and box; spawns
    {0, 13, 7, 2, 24, 2, 4, 0, 3, 0, 0, 0, 0, 0, {}, 112, 112, 64, 74, 32, 32, 32, 32, NO_SPAWN, 0},
    {1, 8, 8, 1, 24, 2, 4, 0, 3, 0, 0, 0, 0, 0, {}, 112, 112, 64, 74, 32, 32, 32, 32, NO_SPAWN, 0},
    {2, 23, 5, 5, 24, 2, 4, 0, 3, 0, 0, 0, 0, 0, {}, 112, 112, 64, 74, 32, 32, 32, 32, NO_SPAWN, 0},
    {3, 8, 4, 2, 24, 2, 4, 0, 3, 0, 0, 0, 0, 0, {}, 112, 112, 64, 74, 32, 32, 32, 32, NO_SPAWN, 0},
    {4, 8, 5, 2, 24, 2, 4, 0, 3, 0, 0, 0, 0, 0, {}, 112, 112, 64, 74, 32, 32, 32, 32, NO_SPAWN, 0},
    {5, 1, 1, 1, 24, 2, 4, 0, 3, 0, 0, 0, 0, 0, {}, 112, 112, 64, 74, 32, 32, 32, 32, NO_SPAWN, 0},
    {6,   12,  5,  3,  0,  0,  0,  0,  0,        0, 0, 0, 0, 0, {4, 4, 4, 16, 3, 3, 3, 4, 24, 5, 5, 5},
     112, 112, 64, 74, 32, 32, 32, 32, NO_SPAWN, 0},
    {7,   9,   5,  2,  16, 6,   50, 20, 2,        0, 1, 1, 0, 4, {4, 4, 4, 16, 21, 4, 24, 6, 6},
     112, 112, 64, 74, 32, -16, 24, 24, NO_SPAWN, 0},
    {8,   9,   5,  2,  16, 6,   50, 20, 2,        0, 1, 1, 0, 4, {4, 4, 4, 16, 21, 4, 24, 6, 6},
     112, 112, 64, 74, 24, -24, 24, 24, NO_SPAWN, 0},
    {9,   14,  5,  3,  24, 20,  180, 100, 0, 4, 0, 0, 0, 0, {4, 4, 4, 36, 3, 3, 3, 3, 5, 5, 5, 32, 5, 5},
     112, 112, 64, 74, 24, -26, 64,  68,  5, 0},
    {10,  15,  5,  3,  16, 8,   20, 10, 1,        1, 1, 0, 0, 4, {6, 6, 48, 4, 4, 4, 4, 4, 4, 4, 8, 5, 5, 5, 5},
     112, 112, 64, 74, 32, -30, 32, 32, NO_SPAWN, 0},
    {11,  13,  5,  3,  16, 8,   20, 10, 1,        1, 1, 0, 645, 4, {29, 12, 48, 2, 2, 2, 2, 2, 3, 3, 3, 6, 42},
     112, 112, 64, 74, 32, -30, 32, 32, NO_SPAWN, 0},
    {12,  12,  6,  2,  28, 20,  160, 100, 0,        1, 1, 1, 0, 2, {4, 4, 4, 24, 4, 4, 6, 6, 6, 6, 6, 8},
     112, 112, 64, 74, 32, -16, 128, 128, NO_SPAWN, 0},
    {13,  12,  6,  2,  28, 20,  160, 100, 0,        1, 1, 1, 0, 2, {4, 4, 4, 24, 4, 4, 6, 6, 6, 6, 6, 8},
     112, 112, 64, 74, 24, -24, 128, 128, NO_SPAWN, 0},
    {14,  12,  6,  2,  28, 20, 160, 100, 0,        1, 1, 1, 0, 2, {29, 12, 20, 2, 2, 2, 2, 3, 3, 3, 6, 42},
     112, 112, 64, 74, 32, 0,  128, 128, NO_SPAWN, 0},
    {15,  15,  5,  3,  28,  20,  200,  100, 0,        5, 1, 0, 0, 0, {6, 6, 108, 6, 6, 6, 6, 6, 6, 6, 48, 5, 5, 5, 5},
     112, 112, 64, 74, 832, -28, 1600, 28,  NO_SPAWN, 0},
    {16, 9,   5,  2,  16, 6, 10, 5,  5,        0, 1, 1, 0, 4, {4, 4, 4, 16, 4, 4, 4, 4, 24},
     96, 128, 56, 82, 32, 0, 24, 24, NO_SPAWN, 0},
    {17,  13,  5,  3,  28, 20, 200, 100, 0,        1, 1, 0, 0, 0, {6, 6, 180, 4, 4, 4, 4, 4, 4, 4, 4, 4, 128},
     112, 112, 64, 74, 0,  0,  192, 192, NO_SPAWN, 0},
    {18, 23, 5, 5, 16, 6, 10, 5, 5, 0, 0, 0, 0, 0, {}, 112, 112, 64, 74, 32, 32, 32, 32, NO_SPAWN, 0},
    {19,  12,  6,  2,  28, 20,  200, 100, 0,        1, 1, 0, 0, 2, {4, 4, 4, 24, 4, 4, 6, 6, 7, 7, 8, 130},
     112, 112, 64, 74, 32, -16, 192, 192, NO_SPAWN, 0},
    {20,  8,   5,  2,  24, 20, 180, 100, 0, 6, 0, 0, 0, 0, {30, 32, 12, 2, 2, 2, 2, 32},
     112, 112, 64, 74, 26, -3, 76,  98,  5, 24},
    {21,  4,   4,  1,  24, 2,  4,  0,  3,        0, 0, 0, 0, 0, {9999, 9999, 9999, 9999},
     112, 112, 64, 74, 32, 32, 32, 32, NO_SPAWN, 0},
};
static_assert(std::size(kKind30Rows) == KIND30_ROWS);

constexpr MotionFrame Kind30Frame(const Kind30Row& r, uint8_t k) {
  MotionFrame f = BossRowFrame(r, r.durations[0] == 0 ? 1 : r.durations[k]);
  if (k == r.spawnFrame) {
    f.spawnFlag = 1;
    f.spawnTime = 1;
    f.lifetime = 4;
  }
  if (k == 0) f.spawnTime2 = r.spawnTime2;
  return f;
}

constexpr std::size_t Kind30FrameCount() {
  std::size_t n = 0;
  for (const Kind30Row& r : kKind30Rows) n += r.frames;
  return n;
}

constexpr auto Kind30Frames() {
  std::array<MotionFrameRun, Kind30FrameCount()> runs{};
  std::size_t n = 0;
  for (const Kind30Row& r : kKind30Rows)
    for (uint8_t k = 0; k < r.frames; ++k) runs[n++] = {r.action, k, 1, Kind30Frame(r, k)};
  return runs;
}

constexpr auto kKind30Headers = BossHeaderRows(kKind30Rows);
constexpr auto kKind30Frames = Kind30Frames();
static_assert(kKind30Frames.size() == 253);

// ---------------------------------------------------------------------------
// Jumps
// ---------------------------------------------------------------------------

// A jump kind (pattern while a jump is prepared or flown): the tick the boss
// leaves the ground and its speeds then (x for facing right), its gravity per
// frame (slowed) and the cap of its fall. Kind 6 (the endless run) has none.
struct Kind30Jump {
  int32_t takeOff;  // 0: no take-off
  float dy, dx;
  float gravity, slowGravity, cap;  // gravity 0: none
};

constexpr Kind30Jump kKind30Jumps[] = {
    {0, 0, 0, 0, 0, 0},                           // 0: none
    {16, -3.0f, 1.8f, 0.1f, 0.025f, 3.0f},        // 1: forward
    {12, -2.0f, -2.25f, 0.154f, 0.0385f, 3.5f},   // 2: backward hop
    {12, -2.75f, 2.25f, 0.14f, 0.035f, 2.0f},     // 3: long hop
    {24, -3.0f, 2.25f, 0.1f, 0.025f, 3.0f},       // 4: with the marks
    {12, -2.0f, -3.375f, 0.154f, 0.0385f, 3.5f},  // 5: long backward hop
    {0, 0, 0, 0, 0, 0},                           // 6: the endless run
};
static_assert(std::size(kKind30Jumps) == 7);

constexpr int JUMP_FORWARD = 1;
constexpr int JUMP_BACK = 2;
constexpr int JUMP_HOP = 3;
constexpr int JUMP_MARKS = 4;
constexpr int JUMP_FAR_BACK = 5;
constexpr int JUMP_ENDLESS = 6;

// ---------------------------------------------------------------------------
// Actions and other constants
// ---------------------------------------------------------------------------

enum Kind30Action : uint8_t {
  ACT30_BREAK = 0,
  ACT30_FAN = 1,
  ACT30_FAN_HIGH = 2,
  ACT30_DASH = 3,
  ACT30_TRIPLE = 4,
  ACT30_JUMP_TRIPLE = 5,
  ACT30_SHOT = 6,
  ACT30_SHOT_HIGH = 7,
  ACT30_JUMP_SHOT = 8,
  ACT30_BEAM = 9,
  ACT30_FINAL_BREAK = 11,
  ACT30_CHASE_SHOT = 13,
  ACT30_VANISH = 14,
  ACT30_POSE = 15,
};

constexpr int ROW_CHASE = 4;
constexpr int ROW_ORBIT = 5;
constexpr int POSE_LAST_FRAME = 3;  // row 21's last frame
constexpr float WALK_SPEED = 1.25f;
constexpr float APPROACH_STOP = 355;
constexpr int16_t CHASE_ARMOR = 9500;

// Quip lines of the endless run.
constexpr int QUIP_CHASE_START = 37;
constexpr int QUIP_CHASE_FIFTH = 38;
constexpr int QUIP_ORBIT_START = 39;  // or the next line
constexpr int QUIP_ORBIT_CONTROL = 41;
constexpr int QUIP_ORBIT_THIRD = 42;

// ---------------------------------------------------------------------------
// Shared pieces
// ---------------------------------------------------------------------------

float Ahead30(const EnemySlot& boss, float speed) { return boss.facing != 0 ? -speed : speed; }
float DxToPlayer(const EnemySlot& boss) { return player.x - boss.E_X; }
float Kind30Distance(const EnemySlot& boss) { return std::fabs(DxToPlayer(boss)); }
// The boss moves against its facing.
bool MovesBackward(const EnemySlot& boss) { return static_cast<float>(1 - 2 * boss.facing) * boss.E_DX < 0; }

// Both speeds multiplied by k per quarter step (settle: below 0.5 becomes 0).
void Kind30Brake(EnemySlot& boss, float k, bool settle = false) {
  DampPerQuarterStep(boss.E_DX, k, settle);
  DampPerQuarterStep(boss.E_DY, k, settle);
}

// A line of the stage's quip file, said at once in the story and practice modes.
void Kind30Quip(int line) {
  if (gameMode != GAME_MODE_STORY && gameMode != GAME_MODE_PRACTICE) return;
  SayBossQuip(line);
}

// An action started by the phase routines: pattern and patternArg kept.
void StartKind30Action(EnemySlot& boss, int action) { EnterBossAction(boss, action, true); }

// The pattern clock starts the cycle again.
void ResetLoop() { BossLoopTime() = 0; }

// n effects 24 (the marks that release bolts) at the boss, angles 0..n-1.
void SpawnMarks(const EnemySlot& boss, int n, int param) {
  for (int i = 0; i < n; ++i) SpawnEffect(24, 500, boss.E_X, boss.E_Y, param, static_cast<uint16_t>(i), 0);
}

// The charge sparkle on ticks with G_TIME mod 3 = 1, around (x + dx, y - 28);
// one call, so its angle is drawn before its param.
void ChargeSparkle(const EnemySlot& boss, float dx) {
  if (!BossTick() || Mod(G_TIME, 3) != 1) return;
  const auto [param, angle] = RandomArgs({80, 719});
  SpawnEffect(37, 24, boss.E_X + dx, boss.E_Y - 28, param + 30, static_cast<uint16_t>(angle), 0);
}
void ChargeSparkle(const EnemySlot& boss) { ChargeSparkle(boss, static_cast<float>(32 - 64 * boss.facing)); }

void SpawnPatterns(const EnemySlot& boss, std::initializer_list<int> patterns) {
  for (int p : patterns) SpawnEnemyAttackObject(boss, p, 0);
}

// The take-off dust at the boss's feet and the jump sound.
void TakeOffDust(const EnemySlot& boss) {
  SpawnBossTakeOffDust(boss);
  PlayBossSound(SE_JUMP);
}

// The row the boss phase runs, nullptr when its index lies outside the table.
const SpecialAttackRow* RunningRow() { return SlotAt(bossPhaseRows, BossPhaseSlot().rowIndex); }

// ---------------------------------------------------------------------------
// Think: the phase routines
// ---------------------------------------------------------------------------

// A hop back toward the middle of the arena.
void HopToCentre(EnemySlot& boss) {
  const bool leftOfCentre = boss.E_X < ArenaMiddleX();
  const bool facesLeft = boss.facing == 1;
  PrepareBossJump(boss, leftOfCentre == facesLeft ? JUMP_BACK : JUMP_FORWARD);
  BossLoopTime() = 250;
}

// Phases 1 and 3 share their cycle: approach, middle range, near, reposition.
void Kind30NormalPhase(EnemySlot& boss, bool third) {
  if (!BeginBossPhaseRoutine(boss, true)) return;
  if (!PlanBossMove(boss)) return;
  const int32_t loop = BossLoopTime();
  switch (boss.patternArg) {
    case 0:  // approach
      if (loop < 24) return;
      if (loop > 128 || Kind30Distance(boss) < APPROACH_STOP) {
        ResetLoop();
        return;
      }
      if (boss.state == ENEMY_NORMAL) boss.state = ENEMY_MOVING;
      boss.E_DX = Ahead30(boss, WALK_SPEED);
      return;
    case 1: {  // middle range
      if (loop < 24) return;
      if (loop > 48) {
        ResetLoop();
        return;
      }
      bool jumped = false;
      if (boss.situation == 7) {
        const int roll = RandomInt(8);
        if (roll < 2) {
          PrepareBossJump(boss, JUMP_FORWARD);
          jumped = true;
        }
      }
      if (!jumped) {
        const bool high = boss.E_Y - player.y > 100;
        if (!third) {
          StartKind30Action(boss, high ? ACT30_FAN_HIGH : ACT30_FAN);
        } else if (Kind30Distance(boss) > 270) {
          StartKind30Action(boss, ACT30_JUMP_SHOT);
        } else {
          StartKind30Action(boss, high ? ACT30_SHOT_HIGH : ACT30_SHOT);
        }
      }
      boss.patternArg = 3;
      return;
    }
    case 2:  // near
      if (loop < 24) return;
      if (loop > 48) {
        ResetLoop();
        return;
      }
      if (!third) {
        FaceCharacter(boss);
        StartKind30Action(boss, ACT30_DASH);
        boss.step = 1;
        boss.patternArg = 3;
      } else if (boss.situation < 11) {
        StartKind30Action(boss, ACT30_DASH);  // unturned; no reposition follows
      } else {
        FaceCharacter(boss);
        if (Kind30Distance(boss) < 64) {
          StartKind30Action(boss, ACT30_VANISH);
        } else {
          PrepareBossJump(boss, JUMP_BACK);
        }
      }
      return;
    case 3:  // reposition
      if (loop < 4) return;
      if (loop > 255) {
        ResetLoop();
        return;
      }
      if (third && Kind30Distance(boss) < 32 && player.state >= 4) {
        StartKind30Action(boss, ACT30_VANISH);
        return;
      }
      HopToCentre(boss);
      return;
    default: return;
  }
}

void ThinkKind30Phase1(EnemySlot& boss) { Kind30NormalPhase(boss, false); }
void ThinkKind30Phase3(EnemySlot& boss) { Kind30NormalPhase(boss, true); }

// The first declaration: back and forth between the arena's thirds.
void ThinkKind30Phase2(EnemySlot& boss) {
  if (!BeginBossPhaseRoutine(boss, true)) return;
  const int32_t third = mapWidthPx / 3;
  if (OnTick(BossLoopTime(), 1)) {
    switch (TruncToInt32(player.x / static_cast<float>(third + 1))) {
      case 0: boss.patternArg = boss.patternArg == 1 ? 2 : 1; break;
      case 1: boss.patternArg = player.x > ArenaMiddleX() ? 2 : 0; break;
      case 2: boss.patternArg = boss.patternArg == 1 ? 0 : 1; break;
      default: break;  // outside the arena: the target stays
    }
  }
  const float target = static_cast<float>(third * boss.patternArg + mapWidthPx / 6);
  if (boss.state == ENEMY_AIRBORNE) return;
  boss.step = 0;
  const bool hard = HardDifficulty();
  switch (BossLoopTime()) {
    case 48:
      boss.facing = target <= boss.E_X ? 1 : 0;
      PrepareBossJump(boss, JUMP_HOP);
      return;
    case 112:
      FaceCharacter(boss);
      StartKind30Action(boss, ACT30_TRIPLE);
      return;
    case 284:
      boss.facing = target <= boss.E_X ? 1 : 0;
      PrepareBossJump(boss, boss.pattern);
      return;
    case 340:
      if (hard) {
        FaceCharacter(boss);
        StartKind30Action(boss, ACT30_FAN);
      }
      return;
    case 348:
      if (!hard) {
        FaceCharacter(boss);
        StartKind30Action(boss, ACT30_JUMP_TRIPLE);
      }
      return;
    case 430:
      if (hard) {
        FaceCharacter(boss);
        StartKind30Action(boss, ACT30_JUMP_TRIPLE);
      }
      return;
    default:
      if (BossLoopTime() > (hard ? 430 : 348)) ResetLoop();
      return;
  }
}

// The second declaration: hops by the centre and the beam.
void ThinkKind30Phase4(EnemySlot& boss) {
  if (!BeginBossPhaseRoutine(boss, true)) return;
  if (boss.state == ENEMY_AIRBORNE) return;
  boss.step = 0;
  const int32_t loop = BossLoopTime();
  const uint8_t byCentre = boss.E_X >= ArenaMiddleX() ? 1 : 0;
  if (loop == 48) {
    boss.facing = byCentre;
    PrepareBossJump(boss, JUMP_BACK);
  } else if (loop == 92) {
    boss.facing = byCentre;
    PrepareBossJump(boss, JUMP_MARKS);
  } else if (loop == 270) {
    FaceCharacter(boss);
    PrepareBossJump(boss, JUMP_FAR_BACK);
  } else if (loop == 320) {
    StartKind30Action(boss, ACT30_BEAM);
    boss.step = 1;
  } else if (loop >= 460) {
    ResetLoop();
  }
}

// The chase: the boss flies ahead of the character through the endless run.
void ThinkKind30Phase5(EnemySlot& boss) {
  if (!BeginBossPhaseRoutine(boss, true)) return;
  boss.airborne = 1;
  boss.E_AMOR = CHASE_ARMOR;
  boss.step = 1;
  boss.guard = -2;
  const int32_t loop = BossLoopTime();
  if (loop < 190) chaseCycle = 0;
  if (OnTick(loop, 190)) SpawnEffect(30, 10000, 0, 360, 0, 0, 0);
  if (OnTick(loop, 240)) {
    player.facing = 1;
    SpawnHighEffect(29, 64, 0, 0, 0, 0, 0);
  }
  if (OnTick(loop, 250))
    for (const float y : {435.0f, 339.0f, 243.0f, 147.0f}) SpawnEffect33(64, 0, player.x - 300, y, 0);
  if (OnTick(loop, 300) && inputMode == INPUT_SKIP_ONLY) inputMode = INPUT_GAME;
  if (loop >= 320) {
    if (Mod(chaseCycle, 3) != 2) {
      if (OnTick(loop, 320)) {
        const int height = RandomInt(50);
        boss.patternArg = static_cast<uint16_t>(height + 280 + 100 * Mod(chaseCycle, 2));
        if (chaseCycle == 4) Kind30Quip(QUIP_CHASE_FIFTH);
        if (HardDifficulty()) SpawnMarks(boss, 6, 0);
      }
      if (loop < 400) {
        boss.E_DY = (static_cast<float>(boss.patternArg) - boss.E_Y) / 40;
      } else if (loop < 460) {
        Kind30Brake(boss, 0.98f);
      } else if (loop == 460) {
        BossLoopTime() = 319;
        chaseCycle += 1;
      }
    } else if (loop == 320) {
      StartKind30Action(boss, ACT30_CHASE_SHOT);
    } else if (loop >= 560) {
      BossLoopTime() = 319;
      chaseCycle += 1;
    }
  }
  if (loop > 48) {
    const float target =
        static_cast<float>(TruncToInt32(player.x + 420 + static_cast<float>(42 * Mod((chaseCycle + 1) / 2, 2))));
    // Never backward: a character ahead of the boss only sees it slow down.
    if (target > boss.E_X) boss.E_DX = (target - boss.E_X) / (markedEnemyEvent.active != 0 ? 160.0f : 60.0f);
  }
}

// The orbit: the boss sweeps over the character in half circles.
void ThinkKind30LastPhase(EnemySlot& boss) {
  if (!BeginBossPhaseRoutine(boss, true)) return;
  boss.E_AMOR = CHASE_ARMOR;
  boss.airborne = 1;
  boss.guard = -2;
  const int32_t loop = BossLoopTime();
  if (loop < 190) lastPhaseCycle = 0;
  if (OnTick(loop, 190)) SpawnEffect(32, 10000, player.x, 240, 0, 0, 0);
  if (OnTick(loop, 220)) {
    player.facing = 1;  // then flipped at once (kept)
    SpawnHighEffect(29, 64, 0, 0, 0, 0, 0);
  }
  if (OnTick(loop, 220) || OnTick(loop, 260) || OnTick(loop, 280)) player.facing = player.facing != 0 ? 0 : 1;
  if (OnTick(loop, 310)) {
    if (inputMode == INPUT_SKIP_ONLY) inputMode = INPUT_GAME;
    Kind30Quip(QUIP_ORBIT_CONTROL);
  }
  if (loop >= 320 && loop < 500) {
    const float l = static_cast<float>(loop) + (InSlowMotion() ? 0.25f * static_cast<float>(subStep) : 0.0f);
    const int angle = TruncToInt32(Mod(lastPhaseCycle, 2) == 0 ? 2 * (l - 320) : 2 * (500 - l));
    const int radius = l >= 441 ? TruncToInt32(480 - (l - 440) * 1.5f) : 480;
    const float tx = player.x + static_cast<float>(radius) * CosOf(angle);
    const float ty = 448 + 280 * NegSinOf(angle);
    boss.E_DX = (tx - boss.E_X) / 40;
    boss.E_DY = (ty - boss.E_Y) / 40;
  } else if (loop >= 500) {
    DampPerQuarterStep(boss.E_DX, 0.98f);
    boss.E_DY = (448 - boss.E_Y) / 40;
  }
  if (OnTick(loop, 650)) {
    ClassifyPlayerSituation(boss, 1);
    if (boss.situation == 11 || boss.situation == 13) {
      FaceCharacter(boss);
      StartKind30Action(boss, ACT30_BEAM);
    }
    if (lastPhaseCycle == 2) Kind30Quip(QUIP_ORBIT_THIRD);
  }
  if (loop > 680) {
    lastPhaseCycle += 1;
    BossLoopTime() = 319;
  }
}

// A broken phase, the boss on its feet again: a hop to the centre, then the
// break action that starts the next row.
void Kind30BreakPath(EnemySlot& boss, int action) {
  if (boss.state != ENEMY_NORMAL || boss.E_LIFE > 0) return;
  if (OnTick(boss.E_TIME, 1)) {
    PrepareBossJump(boss, JUMP_HOP);
    FaceBossToCentre(boss);
  } else if (BossTick() && boss.E_TIME > 64) {
    FaceCharacter(boss);
    EnterBossAction(boss, action, false);
  }
}

void Kind30Phases(EnemySlot& boss) {
  const bool running = BossPhaseSlot().active != 0;
  switch (boss.phasesLeft) {
    case 5:
      if (running) {
        ThinkKind30Phase1(boss);
      } else {
        StartFirstBossRow();
      }
      return;
    case 4:
      if (running) {
        ThinkKind30Phase2(boss);
      } else {
        Kind30BreakPath(boss, ACT30_BREAK);
      }
      return;
    case 3:
      if (running) {
        ThinkKind30Phase3(boss);
      } else if (boss.E_LIFE <= 0) {
        StartBossPhase(boss, 2);
      }
      return;
    case 2:
      if (running) {
        ThinkKind30Phase4(boss);
      } else {
        Kind30BreakPath(boss, ACT30_BREAK);
      }
      return;
    case 1:
      if (!running) {
        Kind30BreakPath(boss, ACT30_FINAL_BREAK);
      } else if (const SpecialAttackRow* row = RunningRow(); row != nullptr && row->rowKind == ROW_KIND_LAST) {
        ThinkKind30LastPhase(boss);
      } else {
        ThinkKind30Phase5(boss);
      }
      return;
    default: return;
  }
}

// ---------------------------------------------------------------------------
// Think: movement in every state
// ---------------------------------------------------------------------------

void TakeOff30(EnemySlot& boss, const Kind30Jump& jump) {
  boss.airborne = 1;
  boss.E_TIME = 0;
  boss.E_DY = jump.dy;
  boss.E_DX = boss.facing != 0 ? -jump.dx : jump.dx;
  if (boss.pattern == JUMP_MARKS) {
    if (boss.patternArg == 0) {
      SpawnMarks(boss, 6, 0);
      boss.patternArg = 1;
    } else {
      SpawnMarks(boss, 4, 1);
      boss.patternArg = 0;
    }
  }
  TakeOffDust(boss);
}

// The gravity of the boss's jump. Mended: in a battle, a boss in the air
// without a jump of its own (placed high, or its pattern used otherwise) falls
// as after a forward jump instead of hovering for ever.
const Kind30Jump* Kind30Gravity(const EnemySlot& boss) {
  if (BOSS_BATTLETIME > 0 && (boss.pattern == 0 || boss.pattern >= 7)) return &kKind30Jumps[JUMP_FORWARD];
  const Kind30Jump* jump = SlotAt(kKind30Jumps, boss.pattern);
  return jump != nullptr && jump->gravity != 0 ? jump : nullptr;
}

void Kind30Movement(EnemySlot& boss) {
  switch (boss.state) {
    case ENEMY_APPEARING:
      if (boss.E_TIME == 1) boss.action = 0;
      break;
    case ENEMY_NORMAL:
      Kind30Brake(boss, 0.95f);
      boss.action = 0;
      break;
    case ENEMY_MOVING: boss.action = 1; break;
    case ENEMY_AIRBORNE:
      boss.action = 2;
      if (boss.airborne != 0) {
        SpawnBossRisingDust(boss);
      } else {
        if (const Kind30Jump* jump = BossJumpTakingOff(boss, kKind30Jumps)) TakeOff30(boss, *jump);
      }
      break;
    default: break;
  }
  if (boss.airborne != 0) {
    if (const Kind30Jump* g = Kind30Gravity(boss); g != nullptr) {
      if (boss.hitStop == 0) boss.E_DY += BossPerFrame(g->gravity, g->slowGravity);
      if (boss.E_DY > g->cap) boss.E_DY = g->cap;
    }
  }
  MoveBossBody(boss);
}

// ---------------------------------------------------------------------------
// Act
// ---------------------------------------------------------------------------

// Gravity of an action's own flight, unless the hit pause runs.
void ActionFall(EnemySlot& boss, float normal, float slowed) {
  if (boss.hitStop == 0) boss.E_DY += BossPerFrame(normal, slowed);
}

// Frame 0 of the jumping actions: the crouch, the take-off at tick 12 and the
// rise until `rise`, then frame 1.
void ActionLeap(EnemySlot& boss, float dx, float gravity, float slowGravity, int32_t rise) {
  if (boss.frame != 0) return;
  if (boss.E_TIME < 12) Kind30Brake(boss, 0.95f);
  if (OnTick(boss.E_TIME, 12)) {
    boss.airborne = 1;
    boss.E_DY = -3.25f;
    boss.E_DX = Ahead30(boss, dx);
  }
  if (boss.E_TIME >= 13 && boss.E_TIME < rise) ActionFall(boss, gravity, slowGravity);
  if (boss.E_TIME >= rise) {
    boss.frame = 1;
    boss.E_TIME = 0;
  }
}

// Frame 4 at its first tick of the jumping actions: the shots and the recoil.
void LeapShot(EnemySlot& boss, std::initializer_list<int> patterns) {
  if (!AtBossFrameTick(boss, 4, 1)) return;
  SpawnPatterns(boss, patterns);
  boss.E_DX = Ahead30(boss, -1.25f);
  boss.E_DY = -1.5f;
}

void ActFans(EnemySlot& boss) {
  Kind30Brake(boss, 0.95f, true);
  if (boss.frame == 4 && BossTick()) {
    const int32_t t = boss.E_TIME;
    if (HardDifficulty()) {
      if (t > 1 && Mod(t, 2) == 1) SpawnEnemyAttackObject(boss, Mod(t / 2 - 1, 5), 0);
    } else if (Mod(t, 9) == 1) {
      SpawnEnemyAttackObject(boss, t / 9, 0);
    }
  }
  if (AtBossFrameTick(boss, 8, 4) && Kind30Distance(boss) < 64) {
    boss.E_DX = DxToPlayer(boss) <= 0 ? 3.0f : -3.0f;
    FaceCharacter(boss);
    StartKind30Action(boss, ACT30_DASH);
    boss.step = 1;
  }
}

void ActDash(EnemySlot& boss) {
  Kind30Brake(boss, 0.95f, true);
  if (HardDifficulty()) {
    if (AtBossFrameTick(boss, 0, 1)) {
      boss.facing = boss.facing != 0 ? 0 : 1;
      boss.E_DX = boss.facing == 0 ? -8.0f : 8.0f;
    }
    if (AtBossFrameTick(boss, 3, 20)) {
      boss.frame = 4;
      boss.E_TIME = 0;
    }
  }
  if (AtBossFrameTick(boss, 4, 1)) {
    boss.E_DX = Ahead30(boss, 4);
    const int angle = RandomInt(719);
    SpawnHighEffect(40, 16, boss.E_X, boss.E_Y, 360 * boss.facing, static_cast<uint16_t>(angle), 0);
  }
}

void ActTriple(EnemySlot& boss) {
  Kind30Brake(boss, 0.95f, true);
  if (AtBossFrameTick(boss, 1, 1)) PlayBossSound(SE_ACT07);
  if (boss.frame < 3 && boss.E_TIME < 28) ChargeSparkle(boss);
  if (AtBossFrameTick(boss, 4, 1)) {
    SpawnPatterns(boss, {0, 1, 2});
    boss.E_DX = Ahead30(boss, -2);
  }
}

void ActJumpTriple(EnemySlot& boss) {
  ActionLeap(boss, 1.0f, 0.14f, 0.035f, 28);
  if (boss.frame >= 1 && boss.frame <= 3) {
    DampPerQuarterStep(boss.E_DX, 0.97f);
    DampPerQuarterStep(boss.E_DY, 0.94f);
    if (boss.frame < 3 && boss.E_TIME < 28) ChargeSparkle(boss);
  }
  if (AtBossFrameTick(boss, 1, 1)) PlayBossSound(SE_ACT07);
  LeapShot(boss, {0, 1, 2});
  if (boss.frame >= 4) {
    if (boss.airborne == 0) {
      Kind30Brake(boss, 0.8f);
    } else {
      ActionFall(boss, 0.14f, 0.035f);
    }
  }
}

void ActSingleShot(EnemySlot& boss) {
  Kind30Brake(boss, 0.95f, true);
  if (AtBossFrameTick(boss, 4, 1)) {
    SpawnEnemyAttackObject(boss, 0, 0);
    boss.E_DX = Ahead30(boss, -2);
  }
}

void ActJumpShot(EnemySlot& boss) {
  ActionLeap(boss, 0.75f, 0.12f, 0.03f, 24);
  LeapShot(boss, {0});
  if (boss.frame >= 1) {
    if (boss.airborne == 0) {
      Kind30Brake(boss, 0.8f);
    } else if (boss.frame < 4) {
      ActionFall(boss, 0.1f, 0.025f);
    } else {
      ActionFall(boss, 0.14f, 0.035f);
    }
  }
}

void ActBeam(EnemySlot& boss) {
  Kind30Brake(boss, 0.95f, true);
  if (AtBossFrameTick(boss, 0, 1)) PlayBossSound(SE_ACT07);
  if (AtBossFrameTick(boss, 2, 1)) {
    for (int i = 0; i < 12; ++i)
      SpawnEffect33(110, 110 - 8 * i, boss.E_X + Ahead30(boss, static_cast<float>(100 + 128 * i)), boss.E_Y - 28, 0);
  }
  if (boss.frame < 3 && boss.E_TIME < 90) ChargeSparkle(boss);
  if (AtBossFrameTick(boss, 4, 1)) {
    SpawnEnemyAttackObject(boss, 0, 0);
    SpawnHighEffect(23, 48, boss.E_X + static_cast<float>(32 - 64 * boss.facing), boss.E_Y - 28, boss.facing, 0, 0);
    StartWhiteFlash(4, 4);
  }
}

// The scene change of the final break: the arena becomes the endless run.
void StartEndlessRun(EnemySlot& boss) {
  player.dx = 0;
  player.dy = 0;
  player.facing = 0;
  player.k_landf = 0;
  player.crouching = 0;
  player.y = 448;
  endlessScroll = 1;
  inputMode = INPUT_SKIP_ONLY;
  // Kept: the area is made as wide as the game makes it; the tile map and
  // the tables read through it are bounded where they are read.
  if (AreaMap* area = SlotAt(areaMaps, areaNumber); area != nullptr) {
    area->widthTiles = 9999999;
    area->lines[0].x2 = 319999968;
  }
  mapWidthPx = 9999999;
  mapHalfWidthPx = 4999999;

  boss.state = ENEMY_AIRBORNE;
  boss.E_TIME = 0;
  boss.facing = 1;
  for (AttackObject& o : attackObjects) o.state = ATTACK_FREE;
  slowMotionFrames = 120;
  cameraY = 0;

  if (BossPhaseSlot().rowIndex == ROW_ORBIT) {
    player.x = 1000000;
    player.bossActionFlag = 1;
    boss.hidden = 1;
    boss.pattern = JUMP_ENDLESS;
    boss.E_X = player.x + 480;
    boss.E_Y = 436;
    SpawnStageEffect(3, 100, 0, 0);
    SpawnStageEffect(4, 100, 0, 0);
    SpawnStageEffect(6, 30, 0, 0);
    if (gameMode == GAME_MODE_STORY || gameMode == GAME_MODE_PRACTICE) {
      const int other = RandomInt(1);
      Kind30Quip(QUIP_ORBIT_START + other);
    }
  } else {
    player.x = 800;
    cameraX = static_cast<float>(32 - 64 * player.facing + 800 - 300);
    boss.E_X = player.x + 420;
    boss.E_Y = 280;
    boss.pattern = JUMP_ENDLESS;
    SpawnStageEffect(2, 100, 0, 0);
    SpawnStageEffect(6, 30, 0, 0);
    Kind30Quip(QUIP_CHASE_START);
  }
}

void ActFinalBreak(EnemySlot& boss) {
  boss.guard = 2;
  Kind30Brake(boss, 0.95f, true);
  if (AtBossFrameTick(boss, 1, 1)) PlayBossSound(SE_ACT07);
  if (boss.frame < 3 && boss.E_TIME < 168) ChargeSparkle(boss, 0);
  if (boss.frame < 6) FaceCharacter(boss);
  if (AtBossFrameTick(boss, 6, 1)) {
    StartBossPhase(boss, perfectPhaseCount >= 2 ? ROW_ORBIT : ROW_CHASE);
    boss.pattern = 0;
    boss.patternArg = 0;
  }
  if (boss.frame != 12) return;
  if (OnTick(boss.E_TIME, 1)) {
    PlayBossSound(SE_ACT04);
    SpawnStageEffect(5, 160, 0, 0);
    StartWhiteFlash(4, 4);
  }
  if (OnTickEvery(boss.E_TIME, 4, 1)) {
    const EnemyKindStats* stats = SlotAt(enemyKindStats, boss.kind);
    const float centreY = static_cast<float>(stats != nullptr ? stats->centerY : 0);
    const int param = RandomInt(719);
    SpawnHighEffect(35, 16, boss.E_X, boss.E_Y + centreY, param, 0, 0);
  }
  if (OnTick(boss.E_TIME, 127)) StartEndlessRun(boss);
}

void ActChaseShot(EnemySlot& boss) {
  boss.step = 1;
  const float target = static_cast<float>(TruncToInt32(player.x + 462));
  if (boss.frame < 4 && target > boss.E_X)
    boss.E_DX = (target - boss.E_X) / (markedEnemyEvent.active != 0 ? 160.0f : 60.0f);
  if (AtBossFrameTick(boss, 4, 1)) {
    SpawnEnemyAttackObject(boss, 0, 0);
    boss.E_DX = 5;
  }
  if (boss.frame >= 4) DampPerQuarterStep(boss.E_DX, 0.98f);
}

void ActVanish(EnemySlot& boss) {
  const bool hard = HardDifficulty();
  if (boss.frame == 0) {
    if (boss.E_TIME < 16) Kind30Brake(boss, 0.95f);
    if (OnTick(boss.E_TIME, 16)) {
      boss.facing = boss.facing != 0 ? 0 : 1;
      SpawnMovingEffect(110 + 140 * boss.facing, 62, boss.E_X, boss.E_Y, 2, 32, 1, boss.facing, 0);
      boss.airborne = 1;
      boss.hidden = 1;
      boss.E_X = player.x - 38 + static_cast<float>(76 * boss.facing);
      boss.E_Y = hard ? 380.0f : 340.0f;
      boss.E_DX = 0;
      boss.E_DY = 0;
    }
    if (boss.E_TIME >= 16 && boss.E_TIME <= 23) boss.guard = 32;
    if (boss.E_TIME >= 24) {
      boss.frame = 1;
      boss.E_TIME = 0;
    }
  }
  if (AtBossFrameTick(boss, 1, 1)) {
    boss.guard = -2;
    boss.hidden = 0;
  }
  if (hard && AtBossFrameTick(boss, 1, 8)) {
    boss.frame = 2;
    boss.E_TIME = 0;
  }
  if (AtBossFrameTick(boss, 4, 1)) PlayBossSound(SE_SHOT06);
  if (boss.airborne == 0) {
    Kind30Brake(boss, 0.8f);
  } else if (boss.frame <= 4) {
    ActionFall(boss, 0.006f, 0.0015f);
  } else {
    ActionFall(boss, 0.14f, 0.035f);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Think
// ---------------------------------------------------------------------------

void ThinkKind30(EnemySlot& boss) {
  if (boss.state != ENEMY_APPEARING) Kind30Phases(boss);
  Kind30Movement(boss);
}

// ---------------------------------------------------------------------------
// Act
// ---------------------------------------------------------------------------

void ActKind30(EnemySlot& boss) {
  HoldBossArmorInAction(boss);
  switch (boss.actionArg) {
    case ACT30_BREAK:
      boss.guard = 2;
      Kind30Brake(boss, 0.95f, true);
      if (AtBossFrameTick(boss, 7, 1)) {
        StartBossPhase(boss, 5 - boss.phasesLeft);
        boss.pattern = 0;
        boss.patternArg = 0;
      }
      return;
    case ACT30_FAN:
    case ACT30_FAN_HIGH: ActFans(boss); return;
    case ACT30_DASH: ActDash(boss); return;
    case ACT30_TRIPLE: ActTriple(boss); return;
    case ACT30_JUMP_TRIPLE: ActJumpTriple(boss); return;
    case ACT30_SHOT:
    case ACT30_SHOT_HIGH: ActSingleShot(boss); return;
    case ACT30_JUMP_SHOT: ActJumpShot(boss); return;
    case ACT30_BEAM: ActBeam(boss); return;
    case ACT30_FINAL_BREAK: ActFinalBreak(boss); return;
    case ACT30_CHASE_SHOT: ActChaseShot(boss); return;
    case ACT30_VANISH: ActVanish(boss); return;
    case ACT30_POSE:
      // Mended: a script's pose number past the row holds its last frame.
      boss.frame = static_cast<uint8_t>(std::min(boss.pattern & 0xFF, POSE_LAST_FRAME));
      boss.E_TIME = 1;
      return;
    default: return;  // actions 10 and 12 do nothing
  }
}

// ---------------------------------------------------------------------------
// Sprite frame
// ---------------------------------------------------------------------------

namespace {

int Clamp30(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// The stand: cell 12 held in battle, else the idle loop (written to frame).
uint8_t StandCell30(EnemySlot& boss) {
  if (BOSS_BATTLETIME != 0) return 12;
  boss.frame = static_cast<uint8_t>(Mod(boss.E_TIME / 4, 12));
  return boss.frame;
}

int AirborneCell(EnemySlot& boss) {
  const int32_t t = boss.E_TIME;
  if (boss.pattern == JUMP_ENDLESS) {
    boss.action = 18;
    return Mod(t / 3, 3) + 4;
  }
  if (MovesBackward(boss)) boss.action = 18;
  if (boss.airborne == 0) return std::min(t / 3, 2);
  const int32_t c = boss.pattern == 1 ? 21 : boss.pattern == 2 ? 6 : boss.pattern == 3 ? 9 : 0;
  if (t < c) return t < 3 ? 3 : Mod(t / 3, 3) + 4;
  const int32_t falling = (t - c) / 3 + 7;
  return falling <= 15 ? falling : Mod(t / 3, 3) + 16;
}

int ActionCell(EnemySlot& boss) {
  const int32_t t = boss.E_TIME;
  switch (boss.actionArg) {
    case ACT30_FAN:
    case ACT30_FAN_HIGH: return boss.frame == 4 ? Mod(t / 3 + 1, 3) : boss.frame;
    case ACT30_JUMP_TRIPLE:
    case ACT30_JUMP_SHOT:
      if (boss.frame == 0) {
        boss.action = 2;
        if (t < 12) return std::min(t / 3, 2);
        const int32_t rising = (t - 12) / 3 + 3;
        return rising <= 4 ? rising : Mod(t / 3, 3) + 4;
      }
      if (boss.frame == 1) return std::min(t / 6, 1);
      if (boss.airborne != 0) return boss.frame;
      boss.action = 2;
      return Clamp30(t / 5 + 15, 19, 22);
    case ACT30_FINAL_BREAK: return std::min<int>(boss.frame, 9);
    case ACT30_VANISH:
      if (boss.frame == 0) {
        boss.action = 18;
        return std::min(t / 3, 2);
      }
      if (boss.frame == 1) {
        if (t >= 32) return boss.frame;
        boss.action = 2;
        return Mod(t / 4 + 3, 4) + 10;
      }
      if (boss.frame == 7) {
        if (boss.airborne != 0 && t < 2) return 7;
        boss.action = 2;
        return boss.airborne != 0 ? Mod(t / 3, 3) + 16 : Clamp30(t / 4 + 16, 19, 22);
      }
      return boss.frame;
    default: return boss.frame;
  }
}

}  // namespace

uint8_t SelectSpriteFrameKind30(EnemySlot& boss) {
  const int32_t t = boss.E_TIME;
  switch (boss.state) {
    case ENEMY_APPEARING: return StandCell30(boss);
    case ENEMY_NORMAL: {
      const int l = boss.landTimer;
      if (l == 0) return StandCell30(boss);
      if (MovesBackward(boss)) {
        boss.action = 18;
        boss.frame = static_cast<uint8_t>(Clamp30(17 + (12 - l) / 2, 18, 22));
      } else {
        boss.action = 2;
        boss.frame = static_cast<uint8_t>(std::min(19 + (12 - l) / 3, 22));
      }
      return boss.frame;
    }
    case ENEMY_MOVING: boss.frame = static_cast<uint8_t>(Mod(t / 4, 8)); return boss.frame;
    case ENEMY_AIRBORNE: return static_cast<uint8_t>(AirborneCell(boss));
    case ENEMY_STATE_5: return 0;
    case ENEMY_ACTION: return static_cast<uint8_t>(ActionCell(boss));
    case ENEMY_KNOCKBACK:
      // A jump kind still in pattern asks past the two knock-back rows:
      // the drawing shows the row's last cell.
      return LastCellIfPast(boss, 4 * boss.pattern + Clamp30(t / 4 - 4, 0, 3));
    case ENEMY_DEFEATED:
      if (boss.airborne != 0) {
        const int32_t late = boss.hitKind == 4 || boss.hitKind == 14 ? t / 5 - 5 : t / 5 - 2;
        return static_cast<uint8_t>(Clamp30(late, 0, 3));
      }
      return static_cast<uint8_t>(t < 500 ? 4 : std::min((t - 500) / 4 + 4, 7));
    default: return 0;
  }
}

// ---------------------------------------------------------------------------
// Motion tables
// ---------------------------------------------------------------------------

void FillMotionHeadersKind30(int slot) { WriteMotionHeaders(slot, kKind30Headers.data(), kKind30Headers.size()); }
void FillMotionFramesKind30(int slot) { WriteMotionFrames(slot, kKind30Frames.data(), kKind30Frames.size()); }
