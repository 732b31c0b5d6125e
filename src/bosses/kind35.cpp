// The stage-5 boss (kind 35): a gliding, dashing fighter over four phases,
// and a story actor in the prologue, the stage-6 opening and the scene after
// its own fight. Its first phase glides to a spot and dashes or raises a
// pillar under the character; its second powers up, walks, hops and flies,
// then dashes from wall to wall and spreads a fan; its third bursts into a
// star of beams from three spots; its last floats over the centre firing
// spirals and turret beams. Between the phases a scripted break (stage event
// 85) makes it leap and speak. Its attack objects are their own file's
// business.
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
#include "stage/sound.h"
#include "stage/stage_state.h"

namespace {

// ---------------------------------------------------------------------------
// Motion tables
// ---------------------------------------------------------------------------
//
// Rows 0..5 are drawn through the sprite-frame rule; 6..17 are the actions
// (action n plays row n + 6). Rows 18..24 have no sheet: they lend their box
// and hit values to objects spawned from copies of the boss. Rows 5, 14..16
// and 20..24 are filled but never played by this kind. Every frame of a row
// shares its cell, pivot, object offset and box.

constexpr int KIND35_ROWS = 25;
// Capacity of each row's durations array: row 2 lists 17 frames, the most of any row, and shorter
// rows leave their trailing entries zero-initialised.
constexpr int KIND35_MAX_FRAMES = 17;

// One row of the table, read by BossRowFrame and BossHeaderRows. The initialisers below fill its
// fields in declaration order, so the column order must match this field order.
struct Kind35Row {
  uint8_t action;
  uint8_t folder;
  uint8_t frames;  // frameCount of the header, every frame written
  uint8_t columns, rows;
  uint16_t stunTime, hitStop, damage, impact, knockType;
  uint8_t hitKind, freeMoving, terrainHit;
  float launchSpeed;
  // Only entries 0..frames-1 are read (see Kind35Frames); entries past a row's initialiser list
  // are zero.
  uint16_t durations[KIND35_MAX_FRAMES];
  uint16_t cellWidth, cellHeight, pivotX, pivotY;
  uint16_t objOffsetX;
  int16_t objOffsetY;
  uint16_t objWidth, objHeight;
};

// K35_BODY supplies all nine fields from stunTime to launchSpeed (stun 24, hitStop 2, damage 4,
// impact 0, knockType 3, then zeros) for the rows that share one set of body values.
#define K35_1X6 1, 1, 1, 1, 1, 1
#define K35_4X6 4, 4, 4, 4, 4, 4
#define K35_108X7 108, 108, 108, 108, 108, 108, 108
#define K35_BODY 24, 2, 4, 0, 3, 0, 0, 0, 0

// Each entry's action field equals its index (0..24), and Kind35Frames tags every frame with that
// field.
constexpr Kind35Row kKind35Rows[] = {
    // action, folder, frames, columns x rows, stun, hitStop, damage, impact, knockType, hitKind,
    // freeMoving, terrainHit, launchSpeed; durations; cell, pivot; object offset and box
    {0, 1, 8, 4, 2, K35_BODY, {1, 1, K35_1X6}, 72, 112, 32, 76, 32, 32, 32, 32},
    {1, 1, 6, 6, 1, K35_BODY, {K35_1X6}, 64, 112, 26, 76, 32, 32, 32, 32},
    {2, 2, 17, 6, 3, K35_BODY, {K35_1X6, K35_1X6, 1, 1, 1, 1, 1}, 80, 112, 36, 76, 32, 32, 32, 32},
    {3, 1, 3, 3, 1, K35_BODY, {1, 1, 1}, 72, 102, 32, 66, 32, 32, 32, 32},
    {4, 2, 12, 6, 2, K35_BODY, {K35_1X6, K35_1X6}, 112, 112, 52, 76, 32, 32, 32, 32},
    {5, 2, 1, 1, 1, K35_BODY, {1}, 112, 112, 52, 76, 32, 32, 32, 32},
    {6, 2, 13, 5, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, {K35_4X6, K35_4X6, 4}, 72, 104, 32, 68, 32, 32, 32, 32},
    {7,   2,   11,  6,  2,  24,  20,  50, 20, 1, 0, 1, 0, 0, {6, 54, 4, 4, 4, 4, 4, 4, 24, 128, 6},
     152, 110, 108, 74, 64, -24, 160, 64},
    {8,  2,   12, 6,  2, 24, 20, 50, 20, 1, 0, 1, 0, 0, {5, 5, 54, 3, 3, 3, 72, 4, 4, 4, 6, 6},
     80, 110, 36, 74, 0, 0,  64, 160},
    {9,  2,   11, 6,  2, 24,  20,  100, 20, 0, 0, 1, 0, 0, {8, 8, 8, 16, 4, 4, 4, 4, 4, 56, 6},
     88, 110, 40, 74, 0, -12, 192, 192},
    // Kept: frames 1..7 last 0 ticks; the fan holds frame 0 and its rule picks the cells.
    {10, 0, 8, 4, 2, 24, 20, 200, 100, 0, 5, 1, 0, 0, {300}, 96, 96, 52, 64, 0, 0, 96, 96},
    {11, 1, 16, 4, 4, 24, 20, 0, 0, 1, 0, 1, 0, 0, {18, 96, K35_108X7, K35_108X7}, 80, 104, 36, 68, 0, -12, 192, 192},
    {12, 2, 9, 5, 2, 16, 16, 20, 10, 2, 0, 1, 0, 6, {6, 6, 56, 5, 3, 6, 6, 128, 6}, 72, 104, 32, 68, 0, -12, 96, 96},
    {13, 0, 2, 2, 1, 28, 20, 90, 40, 1, 0, 1, 0, 1, {180, 9999}, 96, 96, 48, 68, 0, -128, 42, 42},
    {14, 1, 6, 6, 1, 16, 4, 50, 30, 1, 0, 1, 1, 0, {12, 4, 240, 4, 4, 900}, 72, 102, 32, 66, 0, -28, 56, 56},
    {15,  2,   12, 6,  2, 28,  24, 300, 100, 1, 4, 1, 0, 12, {12, 4, 240, 4, 4, 4, 4, 4, 4, 4, 4, 900},
     160, 110, 48, 74, 0, -28, 56, 56},
    {16,  2,   12, 6,  2, 28,  12, 35, 20, 1, 0, 1, 0, 0, {12, 4, 240, 4, 4, 4, 4, 4, 4, 4, 4, 900},
     160, 110, 48, 74, 0, -28, 56, 56},
    {17, 2, 3, 3, 1, K35_BODY, {9999, 9999, 9999}, 96, 112, 48, 76, 32, 32, 32, 32},
    {18, 0, 1, 1, 1, 24, 12, 30, 15, 2, 0, 1, 0, 0, {130}, 0, 0, 0, 0, 0, 0, 28, 28},
    {19, 0, 1, 1, 1, 28, 24, 300, 100, 0, 5, 1, 0, 0, {9999}, 0, 0, 0, 0, 0, 0, 192, 192},
    {20, 0, 4, 4, 1, 28, 24, 200, 100, 2, 4, 0, 0, 0, {9999, 9999, 9999, 9999}, 0, 0, 0, 0, 0, 0, 36, 36},
    {21, 0, 1, 1, 1, 28, 20, 200, 100, 1, 5, 1, 0, 0, {9999}, 0, 0, 0, 0, 0, 0, 18, 18},
    {22, 0, 1, 1, 1, 28, 20, 90, 40, 1, 0, 1, 0, 6, {9999}, 0, 0, 0, 0, 0, 0, 24, 24},
    {23, 0, 1, 1, 1, 28, 20, 90, 40, 1, 0, 1, 0, 6, {9999}, 0, 0, 0, 0, 0, 0, 24, 24},
    {24, 0, 1, 1, 1, 28, 20, 90, 40, 1, 0, 1, 0, 6, {9999}, 0, 0, 0, 0, 0, 0, 24, 24},
};
// The table must keep exactly KIND35_ROWS entries, one per action number.
static_assert(std::size(kKind35Rows) == KIND35_ROWS);

#undef K35_1X6
#undef K35_4X6
#undef K35_108X7
#undef K35_BODY

// Sums the frame counts of all rows, which gives the size of the compile-time frame array:
// 8+6+17+3+12+1+13+11+12+11+8+16+9+2+6+12+12+3 for rows 0..17, plus 1+1+4+1+1+1+1 for rows 18..24,
// comes to 172.
constexpr std::size_t Kind35FrameCount() {
  std::size_t n = 0;
  for (const Kind35Row& r : kKind35Rows) n += r.frames;
  return n;
}

// Row 20's frame 2 would spawn an object of its own (no routine plays it).
constexpr MotionFrame Kind35Row20Frame2(MotionFrame f) {
  // Replaces the row's shared box with its own box and sets the spawn fields. Kind35Frames applies
  // it only to action 20, frame 2.
  f.objOffsetX = 136;
  f.objOffsetY = -80;
  f.objWidth = 256;
  f.objHeight = 140;
  f.spawnFlag = 1;
  f.spawnTime = 42;
  f.lifetime = 25;
  return f;
}

// Walks the rows in order and writes one run per frame, holding the row's action, the frame index
// k, a 1 and the built frame. n therefore ends equal to the array size, and the whole array is
// computed at compile time.
constexpr auto Kind35Frames() {
  std::array<MotionFrameRun, Kind35FrameCount()> runs{};
  std::size_t n = 0;
  for (const Kind35Row& r : kKind35Rows) {
    for (uint8_t k = 0; k < r.frames; ++k) {
      // The frame takes the row's shared values and this frame's own duration.
      MotionFrame f = BossRowFrame(r, r.durations[k]);
      if (r.action == 20 && k == 2) f = Kind35Row20Frame2(f);
      runs[n++] = {r.action, k, 1, f};
    }
  }
  return runs;
}

// Both tables are constexpr, so building them costs nothing at run time; the Fill functions at the
// end copy them into a slot.
constexpr auto kKind35Headers = BossHeaderRows(kKind35Rows);
constexpr auto kKind35Frames = Kind35Frames();
// This must move with any change to a row's frames field.
static_assert(kKind35Frames.size() == 172);

// ---------------------------------------------------------------------------
// Actions, movement patterns and other constants
// ---------------------------------------------------------------------------

enum Kind35Action : uint8_t {
  // These are actionArg values dispatched in ActKind35. Values 8..10 have no handler and do
  // nothing there.
  ACT35_OPENING = 0,
  ACT35_DASH = 1,
  ACT35_PILLAR = 2,
  ACT35_POWER_UP = 3,
  ACT35_FAN = 4,
  ACT35_WALL_DASH = 5,
  ACT35_STAR = 6,
  ACT35_LAST = 7,
  ACT35_POSE = 11,
};

// Movement patterns in state 4 (and phase 2's moves).
enum Kind35Pattern : uint16_t {
  // Patterns 30..34 are contiguous, because Kind35ChooseMove picks one by adding a random offset
  // to 30 or 33. Pattern 99 turns the aura on outside battle time.
  MOVE35_GLIDE_BACK = 1,
  MOVE35_GLIDE_FORWARD = 2,
  MOVE35_HOP_FALL = 9,
  MOVE35_CENTRE_LEAP = 10,
  MOVE35_BREAK_LEAP = 20,
  MOVE35_WALK = 30,
  MOVE35_HOP = 31,
  MOVE35_RISE = 32,
  MOVE35_LEVEL = 33,
  MOVE35_SINK = 34,
  MOVE35_AURA = 99,
};

// The row numbers passed to SpawnFromBossPlaying, so spawned copies take these rows' box and hit
// values.
constexpr int ROW35_SHARD = 18;
constexpr int ROW35_TURRET = 21;
constexpr int ROW35_ORB = 9;
// ActPose35 clamps a script's pose number to this frame.
constexpr int POSE35_LAST_FRAME = 2;  // row 17's last frame
// Written to E_AMOR on every tick of the last action, and handed to HoldLastBossPhase while that
// phase runs.
constexpr int16_t LAST35_ARMOR = 9500;
// The default height for glides, and the height the power-up settles toward.
constexpr float GLIDE35_Y = 512;
// On this stage number the hop-fall take-off is higher and faster.
constexpr int STAGE35_PROLOGUE = 9;

// ---------------------------------------------------------------------------
// Shared pieces
// ---------------------------------------------------------------------------

int Kind35D() { return HardDifficulty() ? 1 : 0; }

// A fall: gravity per frame (per quarter frame in slow motion) up to cap
// (cap below 0: none), only outside the boss's own hit-stop.
void Kind35Fall(EnemySlot& boss, float a, float b, float cap) {
  // Because the routine returns early, the vertical speed stays frozen during the boss's own
  // hit-stop.
  if (boss.hitStop != 0) return;
  boss.E_DY += BossPerFrame(a, b);
  // A negative cap skips the clamp; the centre leap passes -1 to fall without a limit.
  if (cap >= 0 && boss.E_DY > cap) boss.E_DY = cap;
}

// The glide toward (tx, ty): speeds below 0.01 in size are dropped.
void Kind35GlideTo(EnemySlot& boss, float tx, float ty) {
  // The step is recomputed on every tick from the remaining gap, so the glide slows as it nears
  // the target. For example, from x 600 to 90 the first step is -8.5 and later steps shrink.
  boss.E_DX = (tx - boss.E_X) / 60;
  boss.E_DY = (ty - boss.E_Y) / 40;
  // Without the cut-off, tiny leftover speeds would keep creeping the boss once it sits almost on
  // the target.
  if (std::fabs(boss.E_DX) < 0.01f) boss.E_DX = 0;
  if (std::fabs(boss.E_DY) < 0.01f) boss.E_DY = 0;
}

// The wind-up: a spark at the boss's chest.
void Kind35WindUp(const EnemySlot& boss) {
  const auto [param, angle] = RandomArgs({6, 719});
  SpawnEffect(105, 16, boss.E_X, boss.E_Y - 12, param, static_cast<uint16_t>(angle), 0);
}

// The boss's aura, on ticks: effect 148 on odd G_TIME, 149 every third.
void Kind35Aura(const EnemySlot& boss) {
  // Runs only on BossTick ticks. Effect 148 comes on odd G_TIME and 149 on multiples of 3, so at
  // G_TIME 3 both spawn and at 6 only 149 spawns.
  if (!BossTick()) return;
  const float x = boss.E_X;
  const float y = boss.E_Y - 12;
  if (Mod(G_TIME, 2) == 1) {
    const auto [param, angle] = RandomArgs({719, 719});
    SpawnEffect(148, 24, x, y, param, static_cast<uint16_t>(angle), 0);
  }
  if (Mod(G_TIME, 3) == 0) {
    const int angle = RandomInt(719);
    SpawnEffect(149, 16, x, y, ShimmeringLightningParam(10240, 90), static_cast<uint16_t>(angle), 0);
  }
}

// The common aura rule of the think and act routines.
void Kind35AuraIfShown(const EnemySlot& boss) {
  // The aura shows while the battle timer is nonzero or while pattern 99 is set, but never in
  // GAME_MODE_ENBU. ThinkKind35 and ActKind35 both call this.
  if ((BOSS_BATTLETIME != 0 || boss.pattern == MOVE35_AURA) && gameMode != GAME_MODE_ENBU) Kind35Aura(boss);
}

// The 45 ring is used on the hard difficulty, from phase 2's timer and from each wall hit of the
// wall dash. The 16 ring comes from the star's frame 7.
void Kind35Ring45() { SpawnFromBossPlaying(ROW35_SHARD, 100, 144); }
void Kind35Ring16() { SpawnFromBossPlaying(ROW35_SHARD, 20, 35); }

// An action entered from a phase routine keeps pattern and patternArg.
void Kind35Enter(EnemySlot& boss, int action) { EnterBossAction(boss, action, true); }

// ---------------------------------------------------------------------------
// Think: the phase routines
// ---------------------------------------------------------------------------

bool Kind35Begin(EnemySlot& boss) {
  // When BeginBossPhaseRoutine refuses, the phase routine does nothing this tick; otherwise step
  // is reset on every tick the routine runs.
  if (!BeginBossPhaseRoutine(boss, true)) return false;
  boss.step = 0;
  return true;
}

// BossLoopTime() returns an assignable counter, and each branch below keys off it: glide before
// 64, stand until 80, attack at 80, end at 240. patternArg chooses the variant and cycles through
// d + 3 values, so normally 0 is a plain dash, 1 a raised dash and 2 a pillar; on the hard
// difficulty there is an extra plain dash first.
void ThinkKind35Phase1(EnemySlot& boss) {
  if (!Kind35Begin(boss)) return;
  const int32_t t = BossLoopTime();
  const int d = Kind35D();
  if (OnTick(t, 1)) {
    boss.state = ENEMY_AIRBORNE;
    boss.pattern = MOVE35_GLIDE_BACK;
    boss.E_TIME = 0;
    FaceBossToCentre(boss);
  }
  if (t < 64) {
    // The pillar variant stops 180 from the edge and the others stop 90 from it. Facing 0 takes x
    // = edge, facing 1 takes ArenaWidth() - edge.
    const float edge = boss.patternArg == d + 2 ? 180.0f : 90.0f;
    const float tx = boss.facing == 0 ? edge : ArenaWidth() - edge;
    const float ty = boss.patternArg == d + 1 ? 400.0f : GLIDE35_Y;
    Kind35GlideTo(boss, tx, ty);
  } else if (t < 80) {
    // During ticks 64..79 the normal state's 0.95 damping brakes the glide before the attack.
    boss.state = ENEMY_NORMAL;
  }
  if (OnTick(t, 80)) Kind35Enter(boss, boss.patternArg == d + 2 ? ACT35_PILLAR : ACT35_DASH);
  if (t > 80 && t < 240) {
    boss.state = ENEMY_NORMAL;
    // The counter jumps to 300 once t passes 120. The end-of-loop block below tests the local t,
    // so it runs on a later tick, and the raised variant ends near t 121 instead of 240.
    if (boss.patternArg == d + 1 && t > 120) BossLoopTime() = 300;  // the raised variant is cut short
  }
  if (t >= 240) {
    // This tests patternArg before it is advanced, so on hard it is variant 1 that starts at 79,
    // reaches 80 almost at once and attacks without gliding.
    if (d == 1 && boss.patternArg == 0) {
      BossLoopTime() = 79;  // the next variant attacks at once
      FaceBossToCentre(boss);
    } else {
      BossLoopTime() = 0;
    }
    // The cycle is 0,1,2 normally and 0..3 on hard (Mod by d + 3).
    boss.patternArg = static_cast<uint16_t>(Mod(boss.patternArg + 1, d + 3));
  }
}

void Kind35EndMove(EnemySlot& boss) {
  // Setting the counter to 60 makes phase 2 reach tick 61 again and choose a fresh move.
  // patternArg counts the moves made; once it reaches 4, Kind35ChooseMove sets pattern 0 and phase
  // 2 switches to the dash cycle.
  BossLoopTime() = 60;
  boss.patternArg = static_cast<uint16_t>(boss.patternArg + 1);
}

void Kind35ChooseMove(EnemySlot& boss) {
  if (boss.patternArg < 4) {
    const uint16_t previous = boss.pattern;
    // After a ground move, a hop or a sink (pattern 31 or lower, or 34), the draw starts at walk.
    // After a rise or a level flight it starts at level.
    if (previous <= MOVE35_HOP || previous == MOVE35_SINK) {
      const int r = RandomInt(2);
      boss.pattern = static_cast<uint16_t>(MOVE35_WALK + r);
    } else {
      const int r = RandomInt(1);
      boss.pattern = static_cast<uint16_t>(MOVE35_LEVEL + r);
    }
  } else {
    boss.pattern = 0;
  }
  // Only the walk uses ENEMY_MOVING; the other patterns start in the airborne state.
  boss.state = boss.pattern == MOVE35_WALK ? ENEMY_MOVING : ENEMY_AIRBORNE;
  boss.E_TIME = 0;
  // The hop alone keeps airborne at 0, so it waits on the ground until Kind35Hop launches it at
  // E_TIME 16.
  if (boss.pattern != MOVE35_HOP) boss.airborne = 1;
  // The walk and the flights both accelerate from this zero.
  boss.speed = 0;
  FaceCharacter(boss);
}

void Kind35Walk(EnemySlot& boss, int32_t t) {
  // From t 300 the boss stands, and at 390 the move ends.
  if (t >= 300) {
    boss.state = ENEMY_NORMAL;
    if (t >= 390) Kind35EndMove(boss);
    return;
  }
  if (boss.state == ENEMY_MOVING) {
    // The speed grows by BossPerFrame(0.04, 0.01) per tick until it reaches 1.
    boss.speed = std::min(boss.speed + BossPerFrame(0.04f, 0.01f), 1.0f);
    boss.E_DY = 0;
    boss.E_DX = boss.speed * BossFacingSign(boss);
    // The boss turns round within 96 px of either map edge.
    if (boss.facing == 0 && boss.E_X > static_cast<float>(mapWidthPx - 96))
      boss.facing = 1;
    else if (boss.facing == 1 && boss.E_X < 96)
      boss.facing = 0;
    const bool behind = boss.facing == 1 ? player.x > boss.E_X : player.x < boss.E_X;
    // This switches to the airborne state without changing pattern, so the branch below makes a
    // back-step. At the same time Kind35InAir's walk case damps and then drops the evasion jump.
    if (player.state == PSTATE_RECOVER && behind) {  // the character boosts behind it: evade
      boss.state = ENEMY_AIRBORNE;
      boss.E_TIME = 0;
      boss.speed = 0;
      boss.airborne = 1;
      boss.onGround = 0;
    }
    return;
  }
  if (boss.E_TIME < 8) boss.E_DX = 0;
  // At E_TIME 8 the back-step kicks at 4 against the facing. It is damped after tick 24, and after
  // 48 the walk resumes.
  if (OnTick(boss.E_TIME, 8)) {
    boss.E_DX = -4 * BossFacingSign(boss);
    PlayBossSound(SE_BURST);
  }
  if (boss.E_TIME > 24) DampPerQuarterStepDouble(boss.E_DX, 0.95);
  if (BossTick() && boss.E_TIME > 48) {
    boss.state = ENEMY_MOVING;
    boss.E_TIME = 0;
  }
}

void Kind35Hop(EnemySlot& boss, int32_t t) {
  // E_TIME is reset at every launch, so while t is below 84 the boss hops again 16 ticks after
  // each launch.
  if (t < 84 && OnTick(boss.E_TIME, 16)) {
    boss.airborne = 1;
    boss.onGround = 0;
    boss.E_TIME = 0;
    boss.E_DY = -1.5f;
    boss.E_DX = 1.8f * BossFacingSign(boss);
  }
  if (boss.airborne != 0) {
    // The fall is capped at 1.5, the same size as the hop's upward speed.
    Kind35Fall(boss, 0.032f, 0.008f, 1.5f);
  } else if (t > 84 && t < 330) {
    boss.state = ENEMY_NORMAL;
  }
  if (t > 330) Kind35EndMove(boss);
}

void Kind35Flight(EnemySlot& boss, int32_t t) {
  // The flight accelerates to 2 along the facing. It drifts up 0.25 for a rise, down 0.25 for a
  // sink and not at all for level, then stands from 180 and ends at 270.
  if (t < 180) {
    boss.speed = std::min(boss.speed + BossPerFrame(0.08f, 0.02f), 2.0f);
    boss.E_DX = boss.speed * BossFacingSign(boss);
    boss.E_DY = boss.pattern == MOVE35_RISE ? -0.25f : boss.pattern == MOVE35_SINK ? 0.25f : 0.0f;
  } else if (t < 270) {
    boss.state = ENEMY_NORMAL;
  } else {
    Kind35EndMove(boss);
  }
}

void Kind35DashCycle(EnemySlot& boss, int32_t t) {
  if (t < 76) {
    // Holding the counter at 72 keeps t under 76 until the boss lands, so the wall dash at 92
    // never starts in mid-air.
    if (boss.airborne != 0) {  // held until it lands
      BossLoopTime() = 72;
      Kind35Fall(boss, 0.08f, 0.02f, 2);
    }
  } else if (t < 92) {
    boss.E_DX = 0;
    boss.E_DY = 0;
  }
  if (OnTick(t, 92)) Kind35Enter(boss, ACT35_WALL_DASH);
  // The fan follows the wall dash at 330. After 760 the counter returns to 60 and patternArg to 0,
  // so four more moves come next.
  if (OnTick(t, 330)) Kind35Enter(boss, ACT35_FAN);
  if (t > 760) {
    BossLoopTime() = 60;
    boss.patternArg = 0;
  }
}

void ThinkKind35Phase2(EnemySlot& boss) {
  if (!Kind35Begin(boss)) return;
  const int32_t t = BossLoopTime();
  // This action starts while the phase already runs, so ActPowerUp35's own row start is skipped.
  if (OnTick(t, 1)) Kind35Enter(boss, ACT35_POWER_UP);
  if (t <= 60) return;
  if (OnTick(t, 61)) Kind35ChooseMove(boss);
  if (t > 61 && boss.patternArg < 4) {
    switch (boss.pattern) {
      case MOVE35_WALK: Kind35Walk(boss, t); break;
      case MOVE35_HOP: Kind35Hop(boss, t); break;
      case MOVE35_RISE:
      case MOVE35_LEVEL:
      case MOVE35_SINK: Kind35Flight(boss, t); break;
      // An unexpected pattern restarts the choice at tick 61 with the move count cleared.
      default:
        BossLoopTime() = 60;
        boss.patternArg = 0;
        break;
    }
  } else if (t > 61) {
    Kind35DashCycle(boss, t);
  }
  // Only on the hard difficulty, on the ticks OnTickEvery(t, 120, 70) selects after 61.
  if (HardDifficulty() && t > 61 && OnTickEvery(t, 120, 70)) Kind35Ring45();
}

void ThinkKind35Phase3(EnemySlot& boss) {
  if (!Kind35Begin(boss)) return;
  const int32_t t = BossLoopTime();
  if (OnTick(t, 1)) {
    boss.state = ENEMY_AIRBORNE;
    boss.E_TIME = 0;
    boss.pattern = MOVE35_GLIDE_BACK;
    // With patternArg 1 the boss faces away from the middle, so facing 1 on the left half sends it
    // to ArenaWidth() - 90 on the far side. The other spots use the near edge, as in phase 1.
    if (boss.patternArg == 1) {
      boss.facing = boss.E_X <= ArenaMiddleX() ? 1 : 0;  // crosses to the far side
    } else {
      FaceBossToCentre(boss);
    }
  }
  if (t < 64) {
    // The spot heights are indexed by patternArg 0..2, so spot 2 at 280 is the highest. If SlotAt
    // returns nullptr, the glide falls back to GLIDE35_Y.
    constexpr float kSpotY[] = {450, 512, 280};
    const float* spot = SlotAt(kSpotY, boss.patternArg);
    const float tx = boss.facing == 0 ? 90.0f : ArenaWidth() - 90;
    Kind35GlideTo(boss, tx, spot != nullptr ? *spot : GLIDE35_Y);
  } else if (t < 80) {
    boss.state = ENEMY_NORMAL;
  }
  if (OnTick(t, 80)) {
    Kind35Enter(boss, ACT35_STAR);
  } else if (t > 80) {
    // The loop lasts 600 ticks normally and 480 on hard; after it the boss moves to the next spot.
    if (t >= (5 - Kind35D()) * 120) {
      BossLoopTime() = 0;
      boss.patternArg = static_cast<uint16_t>(Mod(boss.patternArg + 1, 3));
    } else {
      boss.state = ENEMY_NORMAL;
    }
  }
}

// The break between phases: stage event 85, once no other event runs.
void Kind35StartBreak() {
  // It is called on every tick while a finished phase waits, so the break starts on the first tick
  // no other event is running.
  if (stageEventId != 0) return;
  stageEventId = 85;
  EVENT_TIME = 0;
}

// phasesLeft counts down from 4 for the first phase to 1 for the last. A value of 0 or anything
// else belongs to the story scenes.
void Kind35Phases(EnemySlot& boss) {
  const bool running = BossPhaseActive();
  switch (boss.phasesLeft) {
    case 4:
      if (enemiesInvulnerable != 0) {
        // While enemies are invulnerable, the boss only sets guard -2 and thinks no further.
        boss.guard = -2;
      } else if (running) {
        ThinkKind35Phase1(boss);
      } else if (BOSS_BATTLETIME > 0 && boss.E_LIFE > 0) {
        FaceCharacter(boss);
        // With battle time running and life left but no phase running, the opening action starts;
        // ActOpening35 then starts row 0 (4 - 4).
        EnterEnemyAction(boss, ACT35_OPENING);
      }
      return;
    case 3:
    case 2:
      if (running) {
        if (boss.phasesLeft == 3)
          ThinkKind35Phase2(boss);
        else
          ThinkKind35Phase3(boss);
      } else if (boss.E_LIFE <= 0) {
        Kind35StartBreak();
      }
      return;
    case 1:
      if (running) {
        HoldLastBossPhase(boss, LAST35_ARMOR);
      } else if (boss.E_LIFE <= 0 && boss.state != ENEMY_AIRBORNE) {
        Kind35StartBreak();
      }
      return;
    default: return;  // story scenes: the scenario moves it
  }
}

// ---------------------------------------------------------------------------
// Think: movement in every state
// ---------------------------------------------------------------------------

void Kind35TakeOff(EnemySlot& boss) {
  // Called only from Kind35Movement, at E_TIME 16 while the boss is on the ground in the airborne
  // state.
  switch (boss.pattern) {
    case MOVE35_HOP_FALL:
      if (stageNumber == STAGE35_PROLOGUE) {
        boss.E_DY = -4;
        boss.E_DX = 2.8f * BossFacingSign(boss);
      } else {
        boss.E_DY = -2.5f;
        boss.E_DX = 1.8f * BossFacingSign(boss);
      }
      break;
    case MOVE35_CENTRE_LEAP:
      boss.E_DY = -3.5f;
      // This speed covers the gap to the middle in 120 ticks of motion; Kind35InAir snaps the boss
      // to the middle if it would overshoot.
      boss.E_DX = (ArenaMiddleX() - boss.E_X) / 120;
      break;
    case MOVE35_BREAK_LEAP:
      boss.facing = 1;
      boss.E_DY = -3;
      // The break leap always turns to facing 1 and heads for 220 past the middle over 168 ticks
      // of motion.
      boss.E_DX = (ArenaMiddleX() + 220 - boss.E_X) / 168;
      break;
    // Any other pattern leaves the boss grounded, with no dust and no sound.
    default: return;
  }
  boss.airborne = 1;
  boss.onGround = 0;
  boss.E_TIME = 0;
  SpawnBossTakeOffDust(boss);
  PlayBossSound(SE_JUMP);
}

void Kind35InAir(EnemySlot& boss) {
  switch (boss.pattern) {
    case MOVE35_HOP_FALL: Kind35Fall(boss, 0.14f, 0.035f, 2); break;
    case MOVE35_CENTRE_LEAP: {
      // After 42 ticks in the air the centre leap turns into the last action.
      if (boss.E_TIME >= 42) {
        FaceCharacter(boss);
        EnterEnemyAction(boss, ACT35_LAST);
        break;
      }
      Kind35Fall(boss, 0.12f, 0.03f, -1);
      const float half = ArenaMiddleX();
      // The crossing test predicts this tick's position over QuarterSteps() steps. For example,
      // with the middle at 320, x at 318, DX 1.2 and 4 steps, next is 322.8, so x snaps to 320 and
      // DX drops to 0.
      const float next = boss.E_X + boss.E_DX * static_cast<float>(QuarterSteps());
      if ((boss.E_X < half) != (next < half)) {
        boss.E_X = half;
        boss.E_DX = 0;
      }
      break;
    }
    case MOVE35_BREAK_LEAP: Kind35Fall(boss, 0.14f, 0.035f, 3); break;
    case MOVE35_WALK:
      // The walk case here is the evasion jump from Kind35Walk: it is slowed for 64 ticks, then
      // dropped straight down.
      boss.step = 1;
      if (boss.E_TIME < 64) {
        DampPerQuarterStepDouble(boss.E_DX, 0.987);
        DampPerQuarterStepDouble(boss.E_DY, 0.97);
      } else {
        boss.E_DX = 0;
        Kind35Fall(boss, 0.14f, 0.035f, 3);
      }
      break;
    default: break;
  }
}

// The glide of patterns 1 and 2 while no phase runs, landing after 48 ticks.
void Kind35FreeGlide(EnemySlot& boss) {
  // The glide runs only while no phase runs. Facing 0 with glide-back, or facing 1 with
  // glide-forward, heads to x 150; the other two pairings head to ArenaWidth() - 150.
  if (boss.pattern != MOVE35_GLIDE_BACK && boss.pattern != MOVE35_GLIDE_FORWARD) return;
  const bool right = boss.facing == 0;
  const bool back = boss.pattern == MOVE35_GLIDE_BACK;
  const float far = ArenaWidth() - 150;
  Kind35GlideTo(boss, right == back ? 150.0f : far, GLIDE35_Y);
  // After 48 ticks the boss stands and keeps half its speed, which the normal state then damps.
  if (BossTick() && boss.E_TIME > 48) {
    boss.state = ENEMY_NORMAL;
    boss.action = 0;
    boss.E_DX /= 2;
    boss.E_DY /= 2;
  }
}

void Kind35Movement(EnemySlot& boss) {
  switch (boss.state) {
    case ENEMY_APPEARING:
      // The action is reset once, on the first tick of appearing.
      if (boss.E_TIME == 1) boss.action = 0;
      break;
    case ENEMY_NORMAL: {
      // Outside a phase the speed halves each damping step, so scripted moves stop quickly; during
      // a phase 0.95 lets the boss slide.
      const double k = BossPhaseActive() ? 0.95 : 0.5;
      DampPerQuarterStepDouble(boss.E_DX, k);
      DampPerQuarterStepDouble(boss.E_DY, k);
      boss.action = 0;
      break;
    }
    case ENEMY_MOVING: boss.action = 1; break;
    case ENEMY_AIRBORNE:
      // Row 2 is the default airborne sheet; Airborne35Cell may switch to row 11 for patterns
      // without a leap timing.
      boss.action = 2;
      if (boss.airborne != 0) {
        Kind35InAir(boss);
        if (!BossPhaseActive()) Kind35FreeGlide(boss);
      } else {
        DampPerQuarterStepDouble(boss.E_DX, 0.95);
        // A grounded boss in the airborne state crouches and slides for 16 ticks, then
        // Kind35TakeOff launches it.
        if (OnTick(boss.E_TIME, 16)) Kind35TakeOff(boss);
      }
      break;
    default: break;
  }
  // The body moves after the state logic, so the speeds set above apply on this same tick.
  MoveBossBody(boss);
}

// ---------------------------------------------------------------------------
// Act
// ---------------------------------------------------------------------------

// A phase row starts; pattern and patternArg start afresh (a refused row
// changes nothing else).
void Kind35StartRow(EnemySlot& boss, int row) {
  StartBossPhase(boss, row);
  boss.pattern = 0;
  boss.patternArg = 0;
}

void Kind35WindUpCry(const EnemySlot& boss) {
  Kind35WindUp(boss);
  PlayBossSound(SE_ACT07);
}

void Kind35DampBoth(EnemySlot& boss, double kx, double ky) {
  DampPerQuarterStepDouble(boss.E_DX, kx, true);
  DampPerQuarterStepDouble(boss.E_DY, ky, true);
}

void ActOpening35(EnemySlot& boss) {
  // While guard is 2, FaceCharacter keeps turning the boss toward the character until frame 10.
  boss.guard = 2;
  Kind35DampBoth(boss, 0.95, 0.95);
  FaceCharacter(boss);
  if (AtBossFrameTick(boss, 10, 1)) {
    // EnterEnemyAction with this action is called only from the phasesLeft 4 case, so this is row
    // 0 there.
    Kind35StartRow(boss, 4 - boss.phasesLeft);
  }
}

void ActDash35(EnemySlot& boss) {
  Kind35DampBoth(boss, 0.98, 0.95);
  if (AtBossFrameTick(boss, 1, 1)) {
    Kind35WindUpCry(boss);
    // This runs at frame 1, tick 1.
    if (HardDifficulty()) boss.E_TIME = 24;  // kept: 23 ticks shorter on the hard difficulty
  }
  // During frames 3..8 the boss dashes horizontally at 4 per tick with no vertical speed. The
  // attack object spawns once, at frame 3, tick 1.
  if (boss.frame >= 3 && boss.frame <= 8) {
    if (AtBossFrameTick(boss, 3, 1)) SpawnEnemyAttackObject(boss, 0, 0);
    boss.E_DY = 0;
    boss.E_DX = 4 * BossFacingSign(boss);
  }
  // Row 7 lists frame 9 at 128 ticks; for patternArg 1 it is cut to just over 48.
  if (boss.patternArg == 1 && boss.frame == 9 && boss.E_TIME > 48) {
    boss.frame = 10;
    boss.E_TIME = 0;
  }
}

void ActPillar35(EnemySlot& boss) {
  Kind35DampBoth(boss, 0.98, 0.95);
  if (AtBossFrameTick(boss, 1, 1)) {
    Kind35WindUpCry(boss);
  }
  // Frame 2 of row 8 lasts 54 ticks, and the pillar appears 16 ticks into it.
  if (AtBossFrameTick(boss, 2, 16)) SpawnEnemyAttackObject(boss, 0, 0);  // placed under the character
}

void ActPowerUp35(EnemySlot& boss) {
  boss.guard = 2;
  DampPerQuarterStepDouble(boss.E_DX, 0.98, true);
  // Each tick moves the boss 1/60 of its remaining height gap toward GLIDE35_Y, like the glide.
  boss.E_DY = (GLIDE35_Y - boss.E_Y) / 60;
  FaceCharacter(boss);
  if (AtBossFrameTick(boss, 1, 1)) Kind35WindUp(boss);
  // Frame 4 is the burst: the orb, 24 ticks of shake and slow motion, a 12-tick white flash, two
  // sets of quarter effects and one effect 151.
  if (AtBossFrameTick(boss, 4, 1)) {
    SpawnEnemyAttackObject(boss, 0, 0);  // the orb
    shakeFrames = 24;
    slowMotionFrames = 24;
    whiteFlashFrames = 12;
    whiteFlashDuration = 12;
    const float x = boss.E_X;
    const float y = boss.E_Y - 12;
    SpawnBossQuarterEffects(149, 16, x, y, ShimmeringLightningParam(64040, 45));
    SpawnBossQuarterEffects(149, 16, x, y, ShimmeringLightningParam(64040, 45));
    const auto [param, angle] = RandomArgs({1, 719});
    SpawnEffect(151, 16, x, y, param, static_cast<uint16_t>(angle), 0);
  }
  // At frame 9, tick 20, a new row 1 starts only when no phase is running; entered from
  // ThinkKind35Phase2, this does nothing.
  if (AtBossFrameTick(boss, 9, 20) && !BossPhaseActive()) {
    Kind35StartRow(boss, 1);
  }
}

void ActFan35(EnemySlot& boss) {
  // The fan winds up at 24 and fires parts 0..5 together at 48. Row 10 holds frame 0 for 300
  // ticks, and Action35Cell shows the final cell after 293.
  if (OnTick(boss.E_TIME, 24)) Kind35WindUp(boss);
  if (OnTick(boss.E_TIME, 48)) {
    for (int p = 0; p < 6; ++p) SpawnEnemyAttackObject(boss, p, 0);
    RaiseShake(20);
  }
}

bool Kind35PastWall(const EnemySlot& boss) {
  // True once the boss is within 40 px of the map edge it faces.
  return boss.facing == 0 ? boss.E_X > static_cast<float>(mapWidthPx - 40) : boss.E_X < 40;
}

void ActWallDash35(EnemySlot& boss) {
  const float s = BossFacingSign(boss);
  // Frame 0 is the wind-up: the boss brakes, turns to the character and at tick 8 sets an effect
  // and slow motion. Row 11 lists 18 ticks for this frame and 96 for frame 1.
  if (boss.frame == 0) {
    Kind35DampBoth(boss, 0.98, 0.95);
    FaceCharacter(boss);
    if (OnTick(boss.E_TIME, 8)) {
      const auto [param, angle] = RandomArgs({6, 719});
      SpawnEffect(104, 4, boss.E_X, boss.E_Y - 12, param, static_cast<uint16_t>(angle), 0);
      slowMotionFrames = 24;
    }
    return;
  }
  if (boss.frame == 1) {
    // On frame 1's first tick the boss dashes at 6 and spawns the grab.
    if (OnTick(boss.E_TIME, 1)) {
      boss.E_DY = 0;
      boss.E_DX = 6 * s;
      SpawnEnemyAttackObject(boss, 0, 0);  // the grab
    }
    // On hitting the wall the boss bounces up and back, shakes the screen and takes at least 8
    // ticks of hit-stop. On hard it also fires the 45 ring.
    if (Kind35PastWall(boss)) {
      boss.frame = 2;
      boss.E_TIME = 0;
      boss.E_DY = -2;
      boss.airborne = 1;
      RaiseShake(24);
      boss.E_DX = -1.5f * s;
      boss.hitStop = std::max<uint16_t>(boss.hitStop, 8);
      RequestScreenEffect(SCREEN_FX_POINT, 12, 0, boss.E_X, boss.E_Y);
      if (HardDifficulty()) Kind35Ring45();
    }
    return;
  }
  if (boss.airborne != 0) {
    // Gravity here is added directly, not through Kind35Fall, so the boss keeps falling during the
    // hit-stop set at the wall.
    boss.E_DY += BossPerFrame(0.08f, 0.02f);
  } else {
    Kind35DampBoth(boss, 0.98, 0.98);
  }
  // The action ends 96 ticks after the wall hit.
  if (boss.E_TIME >= 96) {
    boss.state = ENEMY_NORMAL;
    boss.action = 0;
  }
}

void ActStar35(EnemySlot& boss) {
  // The wind-up comes at frame 2 and the star centre, part 99, at frame 4. Frame 7 (listed at 128
  // ticks) is the ring window.
  if (AtBossFrameTick(boss, 2, 1)) Kind35WindUp(boss);
  if (AtBossFrameTick(boss, 4, 1)) SpawnEnemyAttackObject(boss, 99, 0);  // the star centre
  if (boss.frame != 7) return;
  if (HardDifficulty()) {
    // On hard, rings come every 4 ticks during the first 42 ticks of frame 7; otherwise every 8
    // ticks during the first 32, and only from spot 2.
    if (boss.E_TIME < 42 && OnTickEvery(boss.E_TIME, 4, 1)) Kind35Ring16();
  } else if (boss.patternArg == 2 && boss.E_TIME < 32 && OnTickEvery(boss.E_TIME, 8, 1)) {
    Kind35Ring16();  // only from the high spot
  }
}

// d + 4 (or four) spiral shots of volley k from the boss itself.
void Kind35Spirals(const EnemySlot& boss, int k, int count) {
  // Volley k uses parts 10k up to 10k + count - 1, so volley 2 with four shots uses parts 20..23.
  for (int p = 10 * k; p < 10 * k + count; ++p) SpawnEnemyAttackObject(boss, p, 0);
}

// The volley index k (0..3) of ticks first, first + 16, ... or -1.
int Kind35Volley(int32_t t, int32_t first, int count) {
  // With first 32, t 80 gives k 3, and t 96 gives 4, which is not below count 4, so the result is
  // -1. Ticks between multiples of 16 also give -1.
  if (!BossTick() || t < first || Mod(t - first, 16) != 0) return -1;
  const int k = (t - first) / 16;
  return k < count ? k : -1;
}

void ActLast35(EnemySlot& boss) {
  // The boss floats and keeps its armor on every tick. Guard is -2 while the phase runs and 2
  // otherwise.
  boss.airborne = 1;
  boss.E_AMOR = LAST35_ARMOR;
  boss.guard = BossPhaseActive() ? -2 : 2;
  const int32_t t = boss.E_TIME;
  if (boss.frame == 0) {
    // Frame 0 eases toward the middle at height 360, taking 1/60 of each gap per tick. At 64 the
    // orb spawns from row 9, and at 150 row 3 starts.
    boss.E_DX = (ArenaMiddleX() - boss.E_X) / 60;
    boss.E_DY = (360 - boss.E_Y) / 60;
    if (OnTick(t, 64)) SpawnFromBossPlaying(ROW35_ORB, 0, 0);  // the great orb
    if (OnTick(t, 150)) {
      Kind35StartRow(boss, 3);
    }
    return;
  }
  if (boss.frame != 1) return;
  boss.E_DX = 0;
  // Mended: the bob's angle is reduced into the table.
  boss.E_DY = NegSinOf(BossPhaseSlot().loopTime2 * 12) * 0.05f;
  const int d = Kind35D();
  const bool hard = d == 1;
  if (OnTick(t, 8)) Kind35WindUp(boss);
  // The boss fights this way while its life is above half of lifeMax (a third on hard).
  if (boss.E_LIFE > boss.lifeMax / (d + 2)) {
    const int k = Kind35Volley(t, 32, 4);
    // This gives four spiral volleys at 32, 48, 64 and 80, with 4 shots each normally and 5 on
    // hard.
    if (k >= 0) Kind35Spirals(boss, k, d + 4);
    const int salvo = Kind35Volley(t, 230, 4);
    // Turret salvos at 230..278 use parts 10s..10s+3. The loop restarts at 600 ticks normally and
    // 480 on hard.
    if (hard && salvo >= 0) SpawnFromBossPlaying(ROW35_TURRET, 10 * salvo, 10 * salvo + 3);
    if (t >= (5 - d) * 120) boss.E_TIME = 0;
    return;
  }
  // At low life there are four-shot spirals, then a turret wave from 330: four volleys with parts
  // 10j..10j+2 normally, six volleys with parts 10j..10j+4 on hard.
  const int k = Kind35Volley(t, 32, 4);
  if (k >= 0) Kind35Spirals(boss, k, 4);
  const int j = Kind35Volley(t, 330, 2 * d + 4);
  if (j >= 0) SpawnFromBossPlaying(ROW35_TURRET, 10 * j, 10 * j + 2 * d + 2);
  const int salvo = Kind35Volley(t, 130, 4);
  // Hard only: extra salvos at 130..178. The loop lasts 600 ticks normally and 400 on hard.
  if (hard && salvo >= 0) SpawnFromBossPlaying(ROW35_TURRET, 10 * salvo, 10 * salvo + 4);
  if (t >= (3 - d) * 200) boss.E_TIME = 0;  // kept: the hard plan's sixth salvo never fires
}

void ActPose35(EnemySlot& boss) {
  // Mended: a script's pose number past the row holds its last frame.
  boss.frame = static_cast<uint8_t>(std::min(boss.pattern & 0xFF, POSE35_LAST_FRAME));
  // Capping E_TIME keeps every time-based rule for the pose within its first 64 ticks.
  if (boss.E_TIME > 64) boss.E_TIME = 64;
  // Pose 2 also shows the aura.
  if (boss.pattern == 2) Kind35Aura(boss);
}

}  // namespace

// ---------------------------------------------------------------------------
// Think
// ---------------------------------------------------------------------------

void ThinkKind35(EnemySlot& boss) {
  // The phase logic is skipped while the boss appears; movement and the aura run on every tick.
  if (boss.state != ENEMY_APPEARING) Kind35Phases(boss);
  Kind35Movement(boss);
  Kind35AuraIfShown(boss);
}

// ---------------------------------------------------------------------------
// Act
// ---------------------------------------------------------------------------

void ActKind35(EnemySlot& boss) {
  // The armor rule runs before the dispatch on every tick, whatever the action.
  HoldBossArmorInAction(boss, 1);
  switch (boss.actionArg) {
    case ACT35_OPENING: ActOpening35(boss); break;
    case ACT35_DASH: ActDash35(boss); break;
    case ACT35_PILLAR: ActPillar35(boss); break;
    case ACT35_POWER_UP: ActPowerUp35(boss); break;
    case ACT35_FAN: ActFan35(boss); break;
    case ACT35_WALL_DASH: ActWallDash35(boss); break;
    case ACT35_STAR: ActStar35(boss); break;
    case ACT35_LAST: ActLast35(boss); break;
    case ACT35_POSE: ActPose35(boss); break;
    default: break;
  }
  Kind35AuraIfShown(boss);
}

// ---------------------------------------------------------------------------
// Sprite frame
// ---------------------------------------------------------------------------

namespace {

int Airborne35Cell(EnemySlot& boss) {
  const int32_t t = boss.E_TIME;
  // On the ground the boss shows crouch cells 0..2, four ticks each.
  if (boss.airborne == 0) return std::min(t / 4, 2);
  int32_t a = -1;
  switch (boss.pattern) {
    case 9: a = 32; break;
    case 10: a = 12; break;
    case 20: a = 20; break;
    case 30: a = 20; break;
    case 31: a = 36; break;
    default: break;
  }
  if (a >= 0) {
    // For leaps with a rise time a, the rise shows cells 3..5 then cycles 6..9, and after a it
    // shows 10..11 then cycles 12..15. For example, with a 32: t 10 gives 4, t 20 gives 7, t 40
    // gives 11 and t 60 gives 15.
    if (t < a) return t / 6 + 3 <= 5 ? t / 6 + 3 : Mod(t / 4, 4) + 6;
    return (t - a) / 8 + 10 <= 11 ? (t - a) / 8 + 10 : Mod(t / 4, 4) + 12;
  }
  // Every other pattern (glides, flights, pattern 0) draws from row 11. Moving along the facing
  // shows 0,1 then cycles 2..5; moving against it shows 8,9 then cycles 10..13.
  boss.action = 11;  // the wall-dash sheet
  const int32_t d4 = t / 4;
  if (boss.E_DX * BossFacingSign(boss) > 0) return d4 <= 1 ? d4 : Mod(d4, 4) + 2;
  return d4 + 8 <= 9 ? d4 + 8 : Mod(d4, 4) + 10;
}

int Action35Cell(EnemySlot& boss) {
  const int32_t t = boss.E_TIME;
  const int f = boss.frame;
  switch (boss.actionArg) {
    case ACT35_DASH:
      // Dash frames 4..8 cycle cells 4..7 every 2 ticks. Frame 9 shows 8, then 9 after 8 ticks.
      if (f >= 4 && f <= 8) return Mod(t / 2, 4) + 4;
      if (f == 9) return std::min(t / 8 + 8, 9);
      return f;
    // The pillar's frame 6 cycles cells 6..9, and the power-up's frame 9 cycles 4..9.
    case ACT35_PILLAR: return f == 6 ? Mod(t / 3, 4) + 6 : f;
    case ACT35_POWER_UP: return f == 9 ? Mod(t / 4, 6) + 4 : f;
    case ACT35_FAN:
      boss.action = 9;  // the power-up sheet
      // The fan shows cells 0..3 during the wind-up, cycles 4..9 until tick 293, then holds 10.
      if (t < 24) return t / 6;
      return t <= 293 ? Mod(t / 4, 6) + 4 : 10;
    case ACT35_WALL_DASH:
      boss.action = 11;
      if (f == 0) return 0;
      // Frame 1 cycles dash cells 1..6. After the wall the boss shows 9..14 in the air and row 0's
      // stand cycle once landed.
      if (f == 1) return Mod(t / 3, 6) + 1;
      if (boss.airborne != 0) return Mod(t / 3, 6) + 9;
      boss.action = 0;  // the stand sheet
      return Mod(t / 6, 8);
    // The float's frame 0 shows cells 0..3 once, then every frame cycles 4..9 on row 9.
    case ACT35_LAST: boss.action = 9; return f == 0 && t / 6 <= 3 ? t / 6 : Mod(t / 4, 6) + 4;
    case ACT35_POSE: return LastCellIfPast(boss, boss.pattern);  // mended: the sheet holds its last cell
    default: return f;
  }
}

int Defeated35Cell(const EnemySlot& boss) {
  const int32_t t = boss.E_TIME;
  int cell;
  if (boss.airborne != 0) {
    // Hit kinds 4 and 14 hold cell 0 longer: b -5 reaches cell 4 at t 45, while b -2 reaches it at
    // t 30.
    const int b = boss.hitKind == 4 || boss.hitKind == 14 ? -5 : -2;
    cell = std::clamp(b + t / 5, 0, 4);
  } else {
    // On the ground the boss lies on cell 5 until t 500, then steps through 6..9 every 4 ticks.
    cell = t < 500 ? 5 : std::min((t - 500) / 4 + 5, 9);
  }
  // Outside ENBU mode and with no phase running, the boss gets up after 544: cell 10 for six
  // ticks, then 11.
  if (gameMode != GAME_MODE_ENBU && !BossPhaseActive() && t > 544) {  // getting up
    const int up = (t - 544) / 6 + 10;
    cell = up < 12 ? up : 11;
  }
  return cell;
}

}  // namespace

uint8_t SelectSpriteFrameKind35(EnemySlot& boss) {
  const int32_t t = boss.E_TIME;
  switch (boss.state) {
    case ENEMY_APPEARING: return static_cast<uint8_t>(Mod(t / 6, 8));
    // The normal and moving states also store the cell in boss.frame; the other states only return
    // it.
    case ENEMY_NORMAL: boss.frame = static_cast<uint8_t>(Mod(t / 6, 8)); return boss.frame;
    case ENEMY_MOVING: boss.frame = static_cast<uint8_t>(Mod(t / 4, 6)); return boss.frame;
    case ENEMY_AIRBORNE: return static_cast<uint8_t>(Airborne35Cell(boss));
    case ENEMY_ACTION: return static_cast<uint8_t>(Action35Cell(boss));
    // Knockback shows cell 0 for ticks 0..7, 1 for 8..11 and 2 from 12.
    case ENEMY_KNOCKBACK: return static_cast<uint8_t>(std::min(std::max(t / 4 - 1, 0), 2));
    case ENEMY_DEFEATED: return static_cast<uint8_t>(Defeated35Cell(boss));
    default: return 0;
  }
}

// ---------------------------------------------------------------------------
// Motion tables
// ---------------------------------------------------------------------------

void FillMotionHeadersKind35(int slot) { WriteMotionHeaders(slot, kKind35Headers.data(), kKind35Headers.size()); }
// Both calls copy the compile-time tables into the given slot, using the arrays' own sizes.
void FillMotionFramesKind35(int slot) { WriteMotionFrames(slot, kKind35Frames.data(), kKind35Frames.size()); }
