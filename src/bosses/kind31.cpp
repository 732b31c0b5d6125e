// The stage-1 boss (kind 31): a jumping ground fighter over five phases. Its
// normal phases hop toward a far character or back to the middle and burst
// rings of shots (or, in the third, an aimed stream); its first declaration
// leaps to a wall, lands in a bob and dashes three times from wall to wall;
// its second leaps to the centre and raises pillars with falling rocks; in
// its last phase it hovers over the centre with turret spawners or, after two
// clean declarations, with the orb and the cutting dashes. Its attack objects
// are their own file's business.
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
// Rows 0..5 are drawn through the sprite-frame rule only; 6..17 are the
// actions (action n plays row n + 6; 12 is never entered). Rows 18 and 19 have
// no sheet and only frame 0: they lend their box to objects spawned from
// copies of the boss. Every written frame of a row shares its cell, pivot,
// object offset and box; no frame spawns by itself.

constexpr int KIND31_ROWS = 20;
constexpr int KIND31_MAX_FRAMES = 16;

struct Kind31Row {
  uint8_t action;
  uint8_t frames;   // frameCount of the header
  uint8_t written;  // frames with a record (the rest stay zero)
  uint8_t columns, rows;
  uint16_t stunTime, hitStop, damage, impact, knockType;
  uint8_t hitKind, freeMoving, terrainHit;
  float launchSpeed;
  uint16_t durations[KIND31_MAX_FRAMES];
  uint16_t cellWidth, cellHeight, pivotX, pivotY;
  uint16_t objOffsetX;
  int16_t objOffsetY;
  uint16_t objWidth, objHeight;
};

// Shorthands for runs of equal durations.
#define K31_1X5 1, 1, 1, 1, 1
#define K31_1X7 1, 1, 1, 1, 1, 1, 1
#define K31_4X5 4, 4, 4, 4, 4

constexpr Kind31Row kKind31Rows[] = {
    // action, frames, written, columns x rows, stun, hitStop, damage, impact, knockType, hitKind,
    // freeMoving, terrainHit, launchSpeed; durations; cell, pivot; object offset and box
    {0, 9, 9, 3, 3, 24, 2, 4, 0, 3, 0, 0, 0, 0, {K31_1X5, 1, 1, 1, 1}, 96, 96, 52, 64, 32, 32, 32, 32},
    {1, 9, 9, 3, 3, 24, 2, 4, 0, 3, 0, 0, 0, 0, {K31_1X5, 1, 1, 1, 1}, 96, 96, 52, 64, 32, 32, 32, 32},
    {2, 16, 16, 4, 4, 24, 2, 4, 0, 3, 0, 0, 0, 0, {K31_1X5, K31_1X5, K31_1X5, 1}, 96, 96, 52, 64, 32, 32, 32, 32},
    {3, 6, 6, 3, 2, 24, 2, 4, 0, 3, 0, 0, 0, 0, {K31_1X5, 1}, 96, 96, 52, 64, 32, 32, 32, 32},
    {4, 15, 15, 4, 4, 24, 2, 4, 0, 3, 0, 0, 0, 0, {K31_1X5, K31_1X5, K31_1X5}, 96, 96, 52, 64, 32, 32, 32, 32},
    {5, 1, 1, 1, 1, 24, 2, 4, 0, 3, 0, 0, 0, 0, {1}, 96, 96, 52, 64, 32, 32, 32, 32},
    {6, 3, 3, 3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, {44, 4, 48}, 96, 96, 52, 64, 32, 32, 32, 32},
    {7, 8, 8, 4, 2, 16, 4, 10, 5, 2, 0, 1, 0, 6, {6, 42, 4, 4, 4, 56, 6, 6}, 96, 96, 52, 64, 0, -16, 20, 20},
    {8, 1, 1, 1, 1, 28, 20, 180, 100, 0, 5, 1, 0, 3, {9999}, 96, 96, 48, 64, 32, -30, 128, 36},
    {9, 4, 4, 4, 1, 20, 16, 100, 40, 1, 0, 1, 1, 4, {56, 12, 12, 500}, 96, 96, 52, 64, 96, 56, 28, 28},
    {10, 8, 8, 4, 2, 16, 4, 10, 5, 2, 0, 1, 0, 2, {6, 42, 4, 4, 4, 80, 6, 6}, 96, 96, 52, 64, 22, -24, 20, 20},
    {11,  12,  12, 6,  2, 16, 8,  24, 16, 2, 1, 1, 1, 2, {4, 4, 4, 24, 4, 4, 6, 6, 6, 6, 6, 8},
     112, 112, 64, 74, 0, 0,  20, 20},
    {12,  12,  12, 6,  2,  28, 20,  160, 100, 0, 1, 1, 1, 2, {29, 12, 20, 2, 2, 2, 2, 3, 3, 3, 6, 42},
     112, 112, 64, 74, 32, 0,  128, 128},
    {13, 16, 16, 4, 4, 24, 4, 24, 10, 1, 0, 1, 0, 0, {76, K31_1X7, 6, 6, K31_4X5, 9999}, 96, 96, 48, 68, 0, 0, 36, 36},
    {14, 16, 16, 4,  4, 28,  12, 35, 20, 1, 0, 1, 0, 0, {12, 300, 9999, K31_4X5, K31_4X5, 4, 4, 128},
     96, 96, 48, 66, 0, -28, 56, 56},
    {15, 16, 16, 4,  4, 28, 20,  200, 100, 0, 1, 1, 0, 0, {162, K31_1X7, 6, 6, K31_4X5, 192},
     96, 96, 48, 66, 0, 0,  192, 192},
    {16, 8, 8, 4, 2, 28, 28, 510, 100, 0, 4, 1, 0, 0, {6, 76, K31_4X5, 300}, 96, 96, 52, 64, 0, 0, 72, 72},
    {17, 12, 12, 3,  4,
     24, 2,  4,  0,  3,
     0,  0,  0,  0,  {9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999},
     96, 96, 52, 64, 32,
     32, 32, 32},
    {18, 13, 1, 5, 3, 28, 20, 200, 100, 0, 5, 1, 0, 0, {6}, 0, 0, 0, 0, 0, 0, 40, 40},
    {19, 13, 1, 5, 3, 16, 1, 6, 0, 2, 0, 1, 0, 0, {6}, 0, 0, 0, 0, 0, 0, 36, 36},
};
static_assert(std::size(kKind31Rows) == KIND31_ROWS);

#undef K31_1X5
#undef K31_1X7
#undef K31_4X5

constexpr std::size_t Kind31FrameCount() {
  std::size_t n = 0;
  for (const Kind31Row& r : kKind31Rows) n += r.written;
  return n;
}

constexpr auto Kind31Frames() {
  std::array<MotionFrameRun, Kind31FrameCount()> runs{};
  std::size_t n = 0;
  for (const Kind31Row& r : kKind31Rows)
    for (uint8_t k = 0; k < r.written; ++k) runs[n++] = {r.action, k, 1, BossRowFrame(r, r.durations[k])};
  return runs;
}

constexpr auto kKind31Headers = BossHeaderRows(kKind31Rows);
constexpr auto kKind31Frames = Kind31Frames();
static_assert(kKind31Frames.size() == 174);

// ---------------------------------------------------------------------------
// Jumps
// ---------------------------------------------------------------------------

// A jump kind (pattern in state 4): the tick the boss leaves the ground and
// its speeds then (x forward; a negative dx jumps backward), its gravity per
// frame and the cap of its fall. Kinds 4 to 6 aim at a point instead (speeds
// computed at the take-off) and fly by their own rules; kinds 7, 8 and any
// other fall as kind 0.
constexpr BossJump kKind31Jumps[] = {
    {0, 0, 0, 0.08f, 2.0f},           // 0: falling
    {16, -2.5f, 1.85f, 0.06f, 3},     // 1: hop toward the character
    {12, -2.0f, -2.0f, 0.08f, 3.5f},  // 2: backward hop
    {12, -2.6f, 0.2f, 0.06f, 3.5f},   // 3: small hop into the aerial burst
    {24, 0, 0, 0, 3},                 // 4: wall leap
    {24, 0, 0, 0.06f, 3},             // 5: centre leap, landing by the terrain
    {24, 0, 0, 0, 3},                 // 6: centre leap into the last phase
    {0, 0, 0, 0.08f, 2.0f},           // 7
    {0, 0, 0, 0.08f, 2.0f},           // 8
    {2, -1.5f, 1.25f, 0.06f, 3},      // 9: quiet hop
};
static_assert(std::size(kKind31Jumps) == 10);

constexpr int JUMP31_TOWARD = 1;
constexpr int JUMP31_BACK = 2;
constexpr int JUMP31_BURST = 3;
constexpr int JUMP31_WALL = 4;
constexpr int JUMP31_CENTRE = 5;
constexpr int JUMP31_LAST = 6;
constexpr int JUMP31_QUIET = 9;

constexpr int32_t LEAP_GLIDE = 42;      // ticks of the aimed part of a leap
constexpr int32_t WALL_LEAP_END = 107;  // last tick the wall leap lands by height
constexpr float LEAP_APEX = 160;
constexpr float WALL_LANDING_Y = 370;
constexpr float CENTRE_STOP_Y = 270;
constexpr float WALL_TARGET = 144;  // from either end of the arena

// ---------------------------------------------------------------------------
// Actions and other constants
// ---------------------------------------------------------------------------

enum Kind31Action : uint8_t {
  ACT31_DECLARE = 0,
  ACT31_RINGS = 1,
  ACT31_BOB = 2,
  ACT31_DASH = 3,
  ACT31_STREAM = 4,
  ACT31_PILLARS = 7,
  ACT31_TURRETS = 8,
  ACT31_ORB = 9,
  ACT31_CUTS = 10,
  ACT31_POSE = 11,
};

constexpr int ROW31_TURRETS = 4;
constexpr int ROW31_ORB = 5;
constexpr int POSE31_LAST_FRAME = 11;  // row 17's last frame
constexpr int16_t LAST_PHASE_ARMOR = 9500;
constexpr float NEAR_WALL = 135;
constexpr float HOP_DISTANCE = 355;
constexpr int PASS_APPROACH = 3;

// Quip lines.
constexpr int QUIP31_TURRETS = 38;
constexpr int QUIP31_ORB = 39;
constexpr int QUIP31_PILLARS = 59;

// The spawner volleys of the fifth row, by pattern.
struct SpawnerVolley {
  int first, count;
};
constexpr SpawnerVolley kTurretVolleys[] = {{100, 2}, {102, 3}, {105, 2}, {107, 3}};
static_assert(std::size(kTurretVolleys) == 4);

// ---------------------------------------------------------------------------
// Shared pieces
// ---------------------------------------------------------------------------

float Kind31X(const EnemySlot& boss) { return std::trunc(boss.E_X); }
float Kind31Y(const EnemySlot& boss) { return std::trunc(boss.E_Y); }

// Both speeds x 0.95 per quarter step, then 0 below 0.5.
void Kind31Damp(EnemySlot& boss) {
  DampPerQuarterStep(boss.E_DX, 0.95f, true);
  DampPerQuarterStep(boss.E_DY, 0.95f, true);
}

// The vertical sway: a period of 90 counts.
void Kind31Bob(EnemySlot& boss, int c) { boss.E_DY = 0.07f * NegSinOf(8 * c + 540); }

// The hop that carries the boss toward the centre, forward or backward.
void Kind31CentreHop(EnemySlot& boss) {
  const bool leftOfCentre = boss.E_X < ArenaMiddleX();
  const bool facesLeft = boss.facing == 1;
  PrepareBossJump(boss, leftOfCentre == facesLeft ? JUMP31_BACK : JUMP31_TOWARD);
}

// The ring burst on the ground, its counter starting at 3.
void GroundBurst(EnemySlot& boss) {
  EnterEnemyAction(boss, ACT31_RINGS);
  boss.patternArg = 3;
}

void ResetKind31Loop() { BossLoopTime() = 0; }

// The flash over the boss.
void Kind31Flash(const EnemySlot& boss) { SpawnEffect(44, 64, Kind31X(boss), Kind31Y(boss) - 28, 0, 0, 0); }

// Objects spawned from a copy of slot 0 that plays another row.
void CopySpawn(int action, int first, int count) {
  SpawnBossPatterns(BossCopyPlaying(enemySlots[0], action), first, count);
}

// A smoke puff rising from (x, y) at speed base + 0.02 r; one call, so its
// draws go last argument first.
void Kind31Puff(float x, float y, float base) {
  const auto [direction, speed, param, angle] = RandomArgs({20, 16, 16, 719});
  SpawnMovingEffect(direction + 170, 43, x, y, base + 0.02f * static_cast<float>(speed), 40, 1, param, angle);
}

void SixPuffs(const EnemySlot& boss) {
  const float d = BossFacingSign(boss);
  const float x = Kind31X(boss);
  const float y = Kind31Y(boss) + 72;
  for (const float dx : {90.0f, 50.0f, 10.0f, -30.0f, -70.0f, -110.0f}) Kind31Puff(x + d * dx, y, 0.7f);
}

// The marker of a leap's target, 12 ticks into the glide.
void LeapMarker(float x, float y) { SpawnEffect(44, 64, x, y, 0, 0, 0); }

// The ambient record of a leap (kinds 503 and 504), written straight into the
// first free one (none: nothing).
void PlaceLeapAmbient(int kind, float y, uint8_t facing) {
  for (EffectSlot& a : ambientParticles) {
    if (a.active != 0) continue;
    a = EffectSlot{};
    a.kind = static_cast<uint16_t>(kind);
    a.active = 1;
    a.x = enemySlots[0].E_X;
    a.y = y;
    a.life = 9000;
    a.param = facing;
    return;
  }
}

// ---------------------------------------------------------------------------
// Think: the phase routines
// ---------------------------------------------------------------------------

void Kind31NormalPhase(EnemySlot& boss, bool third) {
  if (!BeginBossPhaseRoutine(boss, true)) return;
  if (!PlanBossMove(boss)) return;
  const int32_t loop = BossLoopTime();
  switch (boss.patternArg) {
    case 0:  // far
      if (loop < 24) return;
      if (loop <= 128 && std::fabs(player.x - boss.E_X) >= HOP_DISTANCE) {
        PrepareBossJump(boss, JUMP31_TOWARD);
      } else if (boss.landTimer == 0) {
        GroundBurst(boss);
      }
      return;
    case 1:  // middle distance
      if (loop < 24) return;
      if (loop > 48) {
        ResetKind31Loop();
        return;
      }
      if (third) {
        FaceCharacter(boss);
        EnterEnemyAction(boss, ACT31_STREAM);
        boss.patternArg = 3;
        return;
      }
      if (boss.situation == 7) {
        const int roll = RandomInt(8);
        if (roll < 6) {
          FaceCharacter(boss);
          PrepareBossJump(boss, JUMP31_BURST);
          return;
        }
      }
      GroundBurst(boss);
      return;
    case 2:  // near
      if (loop < 24) return;
      if (loop > 48) {
        ResetKind31Loop();
        return;
      }
      FaceCharacter(boss);
      Kind31CentreHop(boss);
      return;
    default:  // after a move
      if (loop < 4) return;
      if (loop > 255) {
        ResetKind31Loop();
        return;
      }
      if (!third && HardDifficulty()) {
        FaceCharacter(boss);
        PrepareBossJump(boss, JUMP31_BURST);
      } else {
        Kind31CentreHop(boss);
      }
      BossLoopTime() = 250;
      return;
  }
}

void ThinkKind31Phase1(EnemySlot& boss) { Kind31NormalPhase(boss, false); }
void ThinkKind31Phase3(EnemySlot& boss) { Kind31NormalPhase(boss, true); }

// The first declaration: the wall leap, whose landing goes on into the bob,
// the dashes and the aerial burst.
void Kind31WallSchedule(EnemySlot& boss) {
  if (!BeginBossPhaseRoutine(boss)) return;
  boss.step = 0;
  const int32_t loop = BossLoopTime();
  if (loop == 48) {
    FaceBossToCentre(boss);
    PrepareBossJump(boss, JUMP31_WALL);
  } else if ((loop >= 56 && loop < 1000) || loop >= 1100) {
    ResetKind31Loop();  // 1000..1099: the boss stands until 1100
  }
}

// The second declaration: the centre leap, then the pillars for good.
void Kind31PillarSchedule(EnemySlot& boss) {
  if (!BeginBossPhaseRoutine(boss)) return;
  boss.step = 0;
  const int32_t loop = BossLoopTime();
  if (loop < 96) {
    BossLoopTime() = 96;
  } else if (loop == 108) {
    FaceBossToCentre(boss);
    PrepareBossJump(boss, JUMP31_CENTRE);
  } else if (loop == 240) {
    EnterBossAction(boss, ACT31_PILLARS, true);  // pattern picks the layouts and carries over
  } else if (loop >= 520) {
    ResetKind31Loop();
  }
}

// A broken phase, the boss on its feet again: the backward hop toward the
// centre, then the declaration that starts the next row.
void Kind31BreakHop(EnemySlot& boss) {
  if (boss.state != ENEMY_NORMAL || boss.E_LIFE > 0) return;
  if (OnTick(boss.E_TIME, 1)) {
    boss.facing = boss.E_X <= ArenaMiddleX() ? 1 : 0;
    PrepareBossJump(boss, JUMP31_BACK);
  } else if (BossTick() && boss.E_TIME > 64) {
    FaceCharacter(boss);
    EnterEnemyAction(boss, ACT31_DECLARE);
  }
}

void Kind31Phases(EnemySlot& boss) {
  const bool running = BossPhaseSlot().active != 0;
  switch (boss.phasesLeft) {
    case 5:
      if (running) {
        ThinkKind31Phase1(boss);
      } else {
        StartFirstBossRow();
      }
      return;
    case 4:
      if (running) {
        Kind31WallSchedule(boss);
      } else {
        Kind31BreakHop(boss);
      }
      return;
    case 3:
      if (running) {
        ThinkKind31Phase3(boss);
      } else if (boss.E_LIFE <= 0) {
        StartBossPhase(boss, 2);
      }
      return;
    case 2:
      if (running) {
        Kind31PillarSchedule(boss);
      } else {
        Kind31BreakHop(boss);
      }
      return;
    case 1:
      if (running) {
        HoldLastBossPhase(boss, LAST_PHASE_ARMOR);
      } else if (boss.state == ENEMY_NORMAL && boss.E_LIFE <= 0 && OnTick(boss.E_TIME, 1)) {
        FaceBossToCentre(boss);
        PrepareBossJump(boss, JUMP31_LAST);
      }
      return;
    default: return;
  }
}

// ---------------------------------------------------------------------------
// Think: jumps and movement in every state
// ---------------------------------------------------------------------------

void TakeOff31(EnemySlot& boss, const BossJump& jump) {
  boss.airborne = 1;
  boss.onGround = 0;
  boss.E_TIME = 0;
  if (boss.pattern >= JUMP31_WALL && boss.pattern <= JUMP31_LAST) {
    const float target = boss.pattern != JUMP31_WALL ? ArenaMiddleX()
                         : boss.facing == 1          ? ArenaWidth() - WALL_TARGET
                                                     : WALL_TARGET;
    boss.E_DY = (LEAP_APEX - boss.E_Y) / 100;
    boss.E_DX = (target - boss.E_X) / LEAP_GLIDE * 0.25f;
  } else {
    boss.E_DY = jump.dy;
    boss.E_DX = jump.dx * BossFacingSign(boss);
  }
  SpawnBossTakeOffDust(boss);
  if (boss.pattern != JUMP31_QUIET) PlayBossSound(SE_JUMP);
}

void Kind31Fall(EnemySlot& boss, float gravity) { boss.E_DY += QuarteredInSlowMotion(gravity); }

// The wall leap in the air: the glide up and across, then the fall that lands
// at y 370 into the bob (by the height alone, not the terrain).
void WallLeap(EnemySlot& boss) {
  const int32_t t = boss.E_TIME;
  if (t < LEAP_GLIDE) {
    boss.E_DY = (LEAP_APEX - boss.E_Y) / 100;
    if (OnTick(t, 12)) {
      const float target = boss.facing == 1 ? ArenaWidth() - WALL_TARGET : WALL_TARGET;
      LeapMarker(target, 400);
    }
  } else if (t <= WALL_LEAP_END) {
    if (boss.E_Y >= WALL_LANDING_Y) {
      boss.E_Y = WALL_LANDING_Y;
      boss.E_DY = 0;
      EnterEnemyAction(boss, ACT31_BOB);
      PlayBossSound(SE_ACT06);
      if (HardDifficulty()) {
        CopySpawn(9, 200, 16);
        RaiseShake(20);
      }
    } else {
      boss.E_DX = 0;
      Kind31Fall(boss, 0.06f);
    }
  }
  if (OnTick(t, LEAP_GLIDE)) PlaceLeapAmbient(503, 400, boss.facing);
}

// The centre leap of the last phase: the glide, then a stop in mid-air at
// y 270 into the last phase's first action; the boss stays airborne there.
void LastLeap(EnemySlot& boss) {
  const int32_t t = boss.E_TIME;
  if (t < LEAP_GLIDE) {
    boss.E_DY = (LEAP_APEX - boss.E_Y) / 100;
    if (OnTick(t, 12)) LeapMarker(ArenaMiddleX(), 300);
  } else if (boss.E_Y >= CENTRE_STOP_Y) {
    boss.E_Y = CENTRE_STOP_Y;
    boss.E_DY = 0;
    if (perfectPhaseCount >= 2) {
      EnterEnemyAction(boss, ACT31_ORB);
      boss.patternArg = 1;
    } else {
      EnterEnemyAction(boss, ACT31_TURRETS);
    }
    PlayBossSound(SE_ACT06);
  } else {
    boss.E_DX = 0;
    Kind31Fall(boss, 0.06f);
  }
  if (OnTick(t, LEAP_GLIDE)) PlaceLeapAmbient(504, 300, boss.facing);
}

void Kind31InAir(EnemySlot& boss) {
  const BossJump& jump = BossJumpRow(kKind31Jumps, boss.pattern);
  switch (boss.pattern) {
    case JUMP31_WALL: WallLeap(boss); break;
    case JUMP31_LAST: LastLeap(boss); break;
    case JUMP31_CENTRE:
      if (boss.E_TIME < LEAP_GLIDE) {
        boss.E_DY = (LEAP_APEX - boss.E_Y) / 100;
      } else {
        boss.E_DX = 0;
        Kind31Fall(boss, jump.gravity);
      }
      break;
    case JUMP31_BURST:
      Kind31Fall(boss, jump.gravity);
      if (OnTick(boss.E_TIME, 42)) EnterEnemyAction(boss, ACT31_RINGS);
      break;
    default: Kind31Fall(boss, jump.gravity); break;
  }
  if (boss.E_DY > jump.cap) boss.E_DY = jump.cap;
}

void Kind31Movement(EnemySlot& boss) { MoveJumpingBoss(boss, kKind31Jumps, TakeOff31, Kind31InAir); }

// ---------------------------------------------------------------------------
// Act
// ---------------------------------------------------------------------------

void ActDeclare31(EnemySlot& boss) {
  boss.guard = 2;
  Kind31Damp(boss);
  if (AtBossFrameTick(boss, 0, 1)) {
    Kind31Flash(boss);
    PlayBossSound(SE_ACT07);
  }
  if (AtBossFrameTick(boss, 2, 1)) {
    StartBossPhase(boss, 5 - boss.phasesLeft);
    boss.pattern = 0;
    boss.patternArg = 0;
  }
}

void ActRings(EnemySlot& boss) {
  if (BossTick()) boss.patternArg = static_cast<uint16_t>(boss.patternArg + 1);
  Kind31Damp(boss);
  if (AtBossFrameTick(boss, 0, 1)) {
    Kind31Flash(boss);
    PlayBossSound(SE_ACT07);
  }
  if (boss.frame >= 3 && boss.frame <= 5 && OnTickEvery(boss.E_TIME, 4, 1) &&
      boss.E_TIME < (HardDifficulty() ? 36 : 16))
    SpawnBossPatterns(boss, boss.airborne != 0 ? 100 : 0, 30);
}

void ActBob(EnemySlot& boss) {
  DampPerQuarterStep(boss.E_DX, 0.95f);
  Kind31Bob(boss, boss.E_TIME);
  if (AtBossFrameTick(boss, 0, 1)) SpawnEnemyAttackObject(boss, 0, 0);  // the dash's contact box
  if (OnTick(boss.E_TIME, 120)) {
    EnterEnemyAction(boss, ACT31_DASH);
    return;
  }
  if (OnTickEvery(boss.E_TIME, 90, 1)) SixPuffs(boss);
}

// The smoke behind a dash: two puffs on ticks with the pattern clock mod 3 = 1.
void DashSmoke(const EnemySlot& boss, float dy, float base) {
  if (!BossTick() || Mod<int32_t>(BossLoopTime(), 3) != 1) return;
  const float s = BossFacingSign(boss);
  const float x = Kind31X(boss);
  const float y = Kind31Y(boss) + dy;
  Kind31Puff(x + 120 * s, y, base);
  Kind31Puff(x + 24 * s, y, base);
}

// The end of a pass: the boss stops and turns for the next one.
void TurnForNextPass(EnemySlot& boss, int pass) {
  boss.patternArg = static_cast<uint16_t>(pass);
  boss.E_TIME = 0;
  boss.frame = 0;
  boss.E_DX = 0;
  boss.facing = boss.facing != 0 ? 0 : 1;
}

// The last-phase approach: a glide to the side away from the character, at
// height 350, then the cutting dashes.
void Approach(EnemySlot& boss) {
  boss.E_AMOR = LAST_PHASE_ARMOR;
  boss.guard = -2;
  boss.step = 1;
  if (AtBossFrameTick(boss, 0, 1)) {
    boss.facing = player.x < ArenaMiddleX() ? 1 : 0;
  } else if (boss.E_TIME < 64) {
    const float k = InSlowMotion() ? 24.0f : 96.0f;
    const int32_t tenth = mapWidthPx / 10;
    const float target = static_cast<float>(boss.facing == 1 ? tenth * 7 : tenth * 3);
    boss.E_DX = (target - boss.E_X) / k;
    boss.E_DY = (350 - boss.E_Y) / k;
  }
  if (OnTick(boss.E_TIME, 64)) {
    EnterEnemyAction(boss, ACT31_CUTS);
    boss.patternArg = 0;
    PlayBossSound(SE_ACT07);
    boss.step = 1;
  }
}

void ActDash31(EnemySlot& boss) {
  // Kept: the terrain step stays off for the whole action, so only the
  // passes' own turns keep the boss inside the arena.
  boss.aiTimer = 2;
  if (boss.E_X - 12 < NEAR_WALL || boss.E_X + 12 >= ArenaWidth() - NEAR_WALL) boss.guard = 2;
  const int pass = boss.patternArg;
  if (pass >= PASS_APPROACH) {
    Approach(boss);
    return;
  }
  const float s = BossFacingSign(boss);
  const int32_t loop = BossLoopTime();
  const bool hard = HardDifficulty();
  if (boss.frame == 0) {
    DampPerQuarterStep(boss.E_DX, 0.95f);
    boss.E_DY = 0;
    if (OnTick(boss.E_TIME, 1)) {
      boss.E_DX = -s;  // a step back
      if (pass == 0) PlayBossSound(SE_ACT07);
    }
    return;
  }
  const bool tick = BossTick();
  const int32_t t = boss.E_TIME;
  switch (pass) {
    case 0:
      if (AtBossFrameTick(boss, 1, 1)) {
        boss.step = 1;
        boss.E_DX = 2.5f * s;
      }
      if (AtBossFrameTick(boss, 3, 118)) {
        TurnForNextPass(boss, 1);
        return;
      }
      if (tick && t < 64) {
        if (Mod(loop, 4) == 1) SpawnEnemyAttackObject(boss, (loop / 4) % 2, 0);
        if (hard && Mod(loop, 3) == 2) SpawnEnemyAttackObject(boss, 2 + (loop / 3) % 2, 0);
      }
      DashSmoke(boss, 72, 0.7f);
      return;
    case 1:
      if (AtBossFrameTick(boss, 1, 1)) {
        boss.E_DY = -2;
        boss.E_DX = 2.5f * s;
      }
      boss.E_DY += QuarteredInSlowMotion(0.0256f);
      // Kept: this pass lands at y 370 by the height alone.
      if (boss.E_DY > 0 && boss.E_Y >= WALL_LANDING_Y) {
        boss.E_Y = WALL_LANDING_Y;
        boss.E_DY = 0;
      }
      if (AtBossFrameTick(boss, 3, 160)) {
        TurnForNextPass(boss, 2);
        return;
      }
      if (!hard && tick && t < 64 && Mod(loop, 8) == 1) SpawnEnemyAttackObject(boss, 100 + (loop / 8) % 2, 0);
      if (hard && tick && t < 128 && Mod(loop, 3) == 1) {
        SpawnEnemyAttackObject(boss, 100 + (loop / 3) % 2, 0);
        SpawnEnemyAttackObject(boss, 102 + (loop / 3) % 2, 0);
      }
      DashSmoke(boss, 56, 1.0f);
      return;
    default:
      if (AtBossFrameTick(boss, 1, 1)) boss.E_DX = 2 * s;
      if (hard && tick && t < 72 && Mod(loop, 3) == 2) SpawnEnemyAttackObject(boss, 2 + (loop / 3) % 2, 0);
      if (boss.frame < 3 || t < 72) DashSmoke(boss, 72, 0.7f);
      if (AtBossFrameTick(boss, 3, 72)) {
        // Out of the action as the small hop: its aerial burst follows.
        boss.pattern = JUMP31_BURST;
        boss.E_DX = 0;
        boss.E_DY = -2.5f;
        boss.airborne = 1;
        boss.state = ENEMY_AIRBORNE;
        boss.E_TIME = 0;
        PlayBossSound(SE_JUMP);
      }
      return;
  }
}

void ActStream(EnemySlot& boss) {
  Kind31Damp(boss);
  if (AtBossFrameTick(boss, 0, 1)) {
    Kind31Flash(boss);
    PlayBossSound(SE_ACT07);
  }
  if (boss.frame < 3 || boss.frame > 5 || !OnTickEvery(boss.E_TIME, 2, 1) || boss.E_TIME >= 42) return;
  const bool hard = HardDifficulty();
  SpawnBossPatterns(boss, 0, 4);
  if (hard) SpawnBossPatterns(boss, 10, 4);
  if (Mod(boss.E_TIME, 16) != 1) return;
  const float x = Kind31X(boss);
  const float y = Kind31Y(boss) - 24;
  const float side = static_cast<float>(20 - 40 * boss.facing);
  const int angle = RandomInt(719);
  SpawnHighEffect(58, 24, x + side, y, boss.facing * 360, static_cast<uint16_t>(angle), 0);
  if (hard) {
    const int second = RandomInt(719);
    SpawnHighEffect(58, 24, x - side, y, boss.facing * 360, static_cast<uint16_t>(second), 0);
  }
}

void ActPillars(EnemySlot& boss) {
  Kind31Damp(boss);
  const bool hard = HardDifficulty();
  if (boss.frame == 0) {
    if (hard && boss.E_TIME >= 30) boss.E_TIME = 75;
    if (OnTick(boss.E_TIME, 12)) {
      Kind31Flash(boss);
      PlayBossSound(SE_ACT07);
    }
    if (boss.E_TIME >= 75) {  // frames 1 to 7 are skipped
      boss.frame = 8;
      boss.E_TIME = 0;
    }
  }
  if (boss.frame == 10) shakeFrames = 36;
  if (boss.frame == 15) {
    if (OnTick(boss.E_TIME, 1)) {
      SpawnBossPatterns(boss, (Mod<int>(boss.pattern, 3) + 1) * 100, 6);
      PlayBossSound(SE_ACT07);
    }
    if (boss.E_TIME >= (hard ? 129 : 193) && OnTickEvery(boss.E_TIME, 4, 1))
      CopySpawn(11, Mod<int>(boss.pattern, 6) * 100, 4);
    if (boss.E_TIME > (hard ? 320 : 500)) {
      boss.pattern = static_cast<uint16_t>(boss.pattern + 1);
      boss.E_TIME = 0;
    }
  }
  if (OnTick(BossPhaseSlot().loopTime2, 600)) TriggerQuip(0, QUIP31_PILLARS);
}

void ActTurrets(EnemySlot& boss) {
  boss.E_AMOR = LAST_PHASE_ARMOR;
  if (BossTick()) {
    boss.patternArg = static_cast<uint16_t>(boss.patternArg + 1);
    if (boss.patternArg == 360) boss.patternArg = 0;
  }
  boss.guard = boss.frame <= 1 ? 2 : -2;
  DampPerQuarterStep(boss.E_DX, 0.95f);
  Kind31Bob(boss, boss.patternArg);
  const float x = Kind31X(boss);
  const float y = Kind31Y(boss);
  if (boss.frame == 1) {
    if (OnTick(boss.E_TIME, 1)) {
      SpawnEffect(44, 64, x, y - 28, 0, 0, 0);
      SpawnEffect(46, 300, x, y - 28, 0, 0, 0);
      SpawnEffect(47, 9008, x, y - 28, 0, 0, 0);
    }
    if (boss.E_TIME >= 241 && OnTickEvery(boss.E_TIME, 4, 1)) shakeFrames = (boss.E_TIME - 240) / 2 + 1;
    if (OnTick(boss.E_TIME, 299)) {
      SpawnHighEffect(59, 9999, x, y - 8, 0, 0, 0);
      StartBossPhase(boss, ROW31_TURRETS);
      boss.pattern = 0;
    }
  } else if (boss.frame >= 2) {
    if (OnTick(BossLoopTime(), 64)) TriggerQuip(0, QUIP31_TURRETS);
    if (OnTick(boss.E_TIME, 1)) {
      const SpawnerVolley& v = kTurretVolleys[Mod<int>(boss.pattern, 4)];
      SpawnBossPatterns(boss, v.first, v.count);
    }
    if (OnTick(boss.E_TIME, 600)) {
      Kind31Flash(boss);
      PlayBossSound(SE_ACT07);
    }
    if (boss.E_TIME > 660) {
      boss.pattern = static_cast<uint16_t>(boss.pattern >= 3 ? 0 : boss.pattern + 1);
      boss.E_TIME = 0;
    }
  }
  if (BossTick() && Mod<int>(boss.patternArg, 90) == 1) SixPuffs(boss);
}

void ActOrb(EnemySlot& boss) {
  boss.guard = 2;
  if (boss.patternArg != 0 && BossTick()) boss.patternArg = static_cast<uint16_t>(boss.patternArg + 1);
  DampPerQuarterStep(boss.E_DX, 0.95f);
  Kind31Bob(boss, boss.patternArg);
  if (boss.frame == 0) {
    if (OnTick(boss.E_TIME, 1)) {
      const float x = Kind31X(boss);
      const float y = Kind31Y(boss);
      SpawnEffect(52, 300, x, y - 90, 0, 0, 0);
      SpawnEffect(44, 64, x, y - 28, 0, 0, 0);
      SpawnEffect(47, 9008, x, y - 28, 0, 0, 0);
      PlayBossSound(SE_ACT05);
      PlayBossSound(SE_ACT07);
    }
    if (boss.E_TIME >= 161) {
      boss.frame = 8;
      boss.E_TIME = 0;
    }
  }
  if (boss.frame == 8) {
    if (OnTick(boss.E_TIME, 1)) SpawnEnemyAttackObject(boss, 0, 0);  // the hovering orb
    PlayBossSound(SE_ACT08);                                         // kept: asked again every frame, so it restarts
  }
  if (boss.frame == 15) {
    if (OnTick(boss.E_TIME, 110)) {
      StartBossPhase(boss, ROW31_ORB);
      boss.pattern = 0;
    }
    if (OnTick(boss.E_TIME, 170)) {
      TriggerQuip(0, QUIP31_ORB);
      EnterEnemyAction(boss, ACT31_DASH);
      boss.patternArg = PASS_APPROACH;
    }
  }
}

void ActCuts(EnemySlot& boss) {
  boss.E_AMOR = LAST_PHASE_ARMOR;
  boss.guard = -2;
  DampPerQuarterStep(boss.E_DX, 0.98f);
  DampPerQuarterStep(boss.E_DY, 0.98f);
  const bool hard = HardDifficulty();
  if (boss.frame == 4) {
    if (OnTick(boss.E_TIME, 1)) {
      boss.E_DX = (hard ? 6.0f : 3.0f) * BossFacingSign(boss);
      boss.pattern = 99;
    }
    if (OnTick(boss.E_TIME, 2)) boss.pattern = 60;
  }
  if (boss.frame == 7 && BossTick()) {
    switch (boss.E_TIME) {
      case 16:
        FaceCharacter(boss);
        if (hard) boss.E_TIME = 52;
        break;
      case 56:
        if (hard) FaceCharacter(boss);
        PlayBossSound(SE_ACT07);
        if (hard) boss.E_TIME = 80;
        break;
      case 112: {
        const float speed = !hard ? 3.5f : std::fabs(player.x - enemySlots[0].E_X) < 128 ? 3.0f : 5.0f;
        boss.E_DX = speed * BossFacingSign(boss);
        break;
      }
      case 136: boss.pattern = 99; break;
      case 138: boss.pattern = 60; break;
      case 275:
        EnterEnemyAction(boss, ACT31_DASH);
        boss.patternArg = PASS_APPROACH;
        return;
      default: break;
    }
  }
  // 99 marks the start of a dash, 60 down to 0 its course.
  if (BossTick() && boss.pattern >= 1 && boss.pattern <= 60) boss.pattern -= 1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Think
// ---------------------------------------------------------------------------

void ThinkKind31(EnemySlot& boss) {
  if (boss.state != ENEMY_APPEARING) Kind31Phases(boss);
  Kind31Movement(boss);
}

// ---------------------------------------------------------------------------
// Act
// ---------------------------------------------------------------------------

void ActKind31(EnemySlot& boss) {
  HoldBossArmorInAction(boss);
  switch (boss.actionArg) {
    case ACT31_DECLARE: ActDeclare31(boss); return;
    case ACT31_RINGS: ActRings(boss); return;
    case ACT31_BOB: ActBob(boss); return;
    case ACT31_DASH: ActDash31(boss); return;
    case ACT31_STREAM: ActStream(boss); return;
    case ACT31_PILLARS: ActPillars(boss); return;
    case ACT31_TURRETS: ActTurrets(boss); return;
    case ACT31_ORB: ActOrb(boss); return;
    case ACT31_CUTS: ActCuts(boss); return;
    case ACT31_POSE:
      // Mended: a script's pose number past the row holds its last frame.
      boss.frame = static_cast<uint8_t>(std::min(boss.pattern & 0xFF, POSE31_LAST_FRAME));
      if (boss.E_TIME > 64) boss.E_TIME = 64;
      return;
    default: return;  // actions 5, 6 and others do nothing
  }
}

// ---------------------------------------------------------------------------
// Sprite frame
// ---------------------------------------------------------------------------

namespace {

int Clamp31(int v, int lo, int hi) { return std::clamp(v, lo, hi); }

// The landing cells of the jump sheet, from 12 on.
int LandingCell31(int32_t t) { return std::min(t / 4 + 12, 15); }

int Airborne31Cell(const EnemySlot& boss) {
  const int32_t t = boss.E_TIME;
  if (boss.airborne == 0) return std::min(t / 3, 2);
  const int32_t w = boss.pattern == 1 ? 28 : boss.pattern == 2 ? 12 : boss.pattern == 3 ? 20 : 0;
  if (t < w) return std::min(t / 6 + 3, 4);
  const int32_t f = (t - w) / 4 + 5;
  return f > 8 ? Mod(t / 4, 3) + 9 : f;
}

int Action31Cell(EnemySlot& boss) {
  const int32_t t = boss.E_TIME;
  const int f = boss.frame;
  switch (boss.actionArg) {
    case ACT31_DASH:
      if (boss.patternArg == PASS_APPROACH) {
        boss.action = 8;
        return 0;
      }
      return f == 0 ? std::min(t / 8 + 1, 3) : 3;
    case ACT31_PILLARS:
      if (f == 0) return Mod(t / 3, 8);
      if (f == 15) return Mod(t / 4, 6) + 10;
      return f;
    case ACT31_TURRETS:
      if (f == 0) {
        boss.action = 2;
        return LandingCell31(t);
      }
      if (f == 1) {
        if (t < 240) return Mod(t / 4, 8);
        if (t < 252) return (t - 240) / 6 + 8;
        return Mod((t - 252) / 4, 6) + 10;
      }
      return Mod(t / 4, 6) + 10;
    case ACT31_ORB:
      if (f == 0) {
        if (t >= 12) return Mod(t / 3, 8);
        boss.action = 2;
        return LandingCell31(t);
      }
      if (f == 15) return Mod(t / 4, 6) + 10;
      return f;
    case ACT31_CUTS:
      if (f != 7) return f;
      return t < 130 ? std::min(t / 8, 1) : std::min((t - 130) / 4 + 2, 7);
    case ACT31_POSE:
      switch (boss.pattern) {
        case 0: return std::min(t / 6, 2);
        case 1: return std::min(t / 6 + 3, 5);
        case 2: return std::min(t / 6 + 6, 8);
        case 3: return std::min(t / 6 + 9, 11);
        default: return 0;
      }
    default: return f;
  }
}

int Defeated31Cell(const EnemySlot& boss) {
  const int32_t t = boss.E_TIME;
  int cell;
  if (boss.airborne != 0) {
    if (boss.hitKind == 7) {
      cell = t < 2 ? 0 : t < 32 ? Mod(t / 2, 4) : std::min((t - 32) / 5 + 4, 7);
    } else {
      cell = Clamp31(boss.hitKind == 4 || boss.hitKind == 14 ? t / 5 - 1 : t / 5 + 2, 4, 7);
    }
  } else {
    cell = t < 500 ? 8 : Clamp31((t - 500) / 4 + 8, 8, 11);
  }
  if (t > 544 && BossPhaseSlot().active == 0) cell = std::min((t - 544) / 4 + 12, 14);  // getting up
  return cell;
}

}  // namespace

uint8_t SelectSpriteFrameKind31(EnemySlot& boss) {
  const int32_t t = boss.E_TIME;
  switch (boss.state) {
    case ENEMY_APPEARING: return static_cast<uint8_t>(Mod(t / 5, 9));
    case ENEMY_NORMAL:
      if (boss.landTimer > 0) {
        boss.action = 2;
        boss.frame = static_cast<uint8_t>(std::min((12 - boss.landTimer) / 4 + 12, 15));
      } else {
        boss.frame = static_cast<uint8_t>(Mod(t / 5, 9));
      }
      return boss.frame;
    case ENEMY_MOVING: boss.frame = static_cast<uint8_t>(Mod(t / 5, 9)); return boss.frame;
    case ENEMY_AIRBORNE: return static_cast<uint8_t>(Airborne31Cell(boss));
    case ENEMY_STATE_5: return 0;
    case ENEMY_ACTION: return static_cast<uint8_t>(Action31Cell(boss));
    case ENEMY_KNOCKBACK:
      // Kept: a pattern past the knock-back row asks past the sheet;
      // the drawing shows the row's last cell.
      return LastCellIfPast(boss, Clamp31(t / 4 - 1, 0, 2) + 3 * boss.pattern);
    case ENEMY_DEFEATED: return static_cast<uint8_t>(Defeated31Cell(boss));
    default: return 0;
  }
}

// ---------------------------------------------------------------------------
// Motion tables
// ---------------------------------------------------------------------------

void FillMotionHeadersKind31(int slot) { WriteMotionHeaders(slot, kKind31Headers.data(), kKind31Headers.size()); }
void FillMotionFramesKind31(int slot) { WriteMotionFrames(slot, kKind31Frames.data(), kKind31Frames.size()); }
