// The stage-2 boss (kind 32): a flier over five phases. In its normal phases
// it hovers between four stations, sends out riders on homing carriers, dives,
// dashes back at a close attacker, bursts rings of shots and calls sweeping
// beams; its first declaration charges hidden across the arena under volleys
// of beams; its second gathers orb shots and, hidden, flies a figure until it
// has swallowed two orb shots, then slams down; its last phase summons UFOs
// around its turning body or, after two clean declarations, rises as the giant
// last form. Its attack objects are their own file's business.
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

// The move phase routine 1 is carrying out. It stays set across ticks, so Kind32StationPhase keeps
// running the same case until it restarts the loop clock and, on that clock's first tick, picks
// again.
int32_t kind32Phase1Choice;
int32_t kind32Phase3Choice;

// Zeroes both choice globals, which leaves each phase routine on CHOICE32_SUMMON until its first
// pick.
void ResetKind32State() {
  kind32Phase1Choice = 0;
  kind32Phase3Choice = 0;
}

namespace {

// ---------------------------------------------------------------------------
// Motion tables
// ---------------------------------------------------------------------------
//
// Rows 0..5 are drawn through the sprite-frame rule only; 6..19 are the
// actions (action n plays row n + 6). Rows 17 to 21 have no sheet; 20 and 21
// only lend their box to objects spawned from copies of the boss. Row 16's
// sheet lies in data folder 3. Every frame of a row shares its cell, pivot,
// object offset and box except where the patches below say otherwise.

constexpr int KIND32_ROWS = 22;
// Bounds each row's durations array; row 6 has 30 frames, the most of any row (12 fours, six
// listed values, then 12 more fours).
constexpr int KIND32_MAX_FRAMES = 30;

// One row per action, in the column order listed in the table below. BossHeaderRows reads the
// table to build the headers, and BossRowFrame reads each row once per frame.
struct Kind32Row {
  uint8_t action;
  uint8_t frames;
  uint8_t columns, rows;
  uint16_t stunTime, hitStop, damage, impact, knockType;
  uint8_t hitKind, freeMoving, terrainHit;
  float launchSpeed;
  uint16_t durations[KIND32_MAX_FRAMES];  // all 0: one tick each
  uint16_t cellWidth, cellHeight, pivotX, pivotY;
  uint16_t objOffsetX;
  int16_t objOffsetY;
  uint16_t objWidth, objHeight;
};

// Shorthands for runs of equal durations: four 4s, twelve 4s and four 9999s. They are undefined
// right after the table.
#define K32_4X4 4, 4, 4, 4
#define K32_4X12 K32_4X4, K32_4X4, K32_4X4
#define K32_9999X4 9999, 9999, 9999, 9999

constexpr Kind32Row kKind32Rows[] = {
    // action, frames, columns x rows, stun, hitStop, damage, impact, knockType, hitKind, freeMoving,
    // terrainHit, launchSpeed; durations; cell, pivot; object offset and box
    {0, 8, 4, 2, 24, 2, 4, 0, 3, 0, 0, 0, 0, {}, 128, 128, 76, 85, 32, 32, 32, 32},
    {1, 10, 5, 2, 24, 2, 4, 0, 3, 0, 0, 0, 0, {}, 88, 104, 50, 56, 32, 32, 32, 32},
    {2, 10, 5, 2, 24, 2, 4, 0, 3, 0, 0, 0, 0, {}, 112, 104, 74, 70, 32, 32, 32, 32},
    {3, 3, 3, 1, 24, 2, 4, 0, 3, 0, 0, 0, 0, {}, 112, 120, 64, 82, 32, 32, 32, 32},
    {4, 11, 4, 3, 24, 2, 4, 0, 3, 0, 0, 0, 0, {}, 112, 96, 64, 62, 32, 32, 32, 32},
    {5, 1, 1, 1, 24, 2, 4, 0, 3, 0, 0, 0, 0, {}, 112, 96, 64, 62, 32, 32, 32, 32},
    {6, 30, 6, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, {K32_4X12, 16, 4, 4, 3, 4, 8, K32_4X12}, 112, 104, 70, 70, 32, 32, 32, 32},
    {7,   15,  5,  3,  16, 4,   20, 10, 2, 0, 1, 1, 1.0f, {4, 4, 4, 4, 4, 24, 4, 4, 4, 3, 4, 6, 48, 4, 3},
     120, 128, 78, 94, 0,  -16, 20, 20},
    {8,   16,  8,  2,   24, 20,  180, 100, 0, 5, 0, 0, 0, {3, 3, 3, 56, 2, 3, 5, 42, K32_4X4, K32_4X4},
     112, 168, 62, 109, 28, -16, 32,  160},
    {9,   16,  4,  4,  24, 20,  200, 100, 0, 6, 0, 0, 0, {3, 3, 3, 5, 26, 4, 2, 2, 2, 2, 6, 6, 48, 6, 4, 4},
     160, 144, 82, 88, 32, -24, 96,  88},
    {10,  15,  5,  3,  16, 4,   18, 10, 1, 0, 1, 0, 6.0f, {4, 4, 4, 4, 4, 48, 4, 4, 4, 3, 4, 4, 48, 4, 3},
     120, 128, 78, 94, 0,  -16, 20, 20},
    {11, 1, 1, 1, 28, 20, 90, 40, 1, 0, 1, 0, 12.0f, {9999}, 96, 96, 48, 64, 0, 0, 40, 40},
    {12, 1, 1, 1, 16, 8, 40, 20, 1, 0, 1, 0, 3.0f, {24}, 96, 96, 52, 64, 0, -4, 20, 20},
    {13,  12,  6,  2,  16, 4, 50, 30, 1, 0, 1, 1, 0, {6, 6, 6, 6, 40, 3, 3, 4, 4, 4, 112, 3},
     112, 112, 60, 76, 0,  0, 72, 72},
    {14,  17, 5,  4,  28, 24, 300, 100, 1, 4, 1, 0, 12.0f, {600, 1, 1, 1, 1, 2, 2, 2, 6, 6, K32_4X4, 4, 4, 96},
     128, 96, 68, 62, 0,  0,  42,  42},
    {15,  11,  6,  2,  28, 12,  35, 20, 1, 0, 1, 0, 0, {12, 4, 240, K32_4X4, 4, 4, 4, 900},
     136, 128, 72, 94, 0,  -28, 56, 56},
    {16, 7, 4, 2, 24, 2, 4, 0, 3, 0, 0, 0, 0, {K32_9999X4, 9999, 9999, 9999}, 128, 128, 76, 85, 32, 32, 32, 32},
    {17, 1, 1, 1, 28, 20, 200, 100, 0, 5, 1, 0, 0, {130}, 0, 0, 0, 0, 0, 0, 40, 40},
    {18, 1, 1, 1, 24, 16, 150, 100, 2, 5, 1, 0, 0, {9999}, 0, 0, 0, 0, 0, 0, 192, 192},
    {19, 4, 4, 1, 28, 24, 200, 100, 2, 4, 0, 0, 0, {K32_9999X4}, 0, 0, 0, 0, 0, 0, 36, 36},
    {20, 1, 1, 1, 28, 20, 499, 100, 1, 0, 1, 0, 0, {9999}, 0, 0, 0, 0, 124, -150, 278, 278},
    {21, 1, 1, 1, 28, 20, 90, 40, 1, 0, 1, 0, 6.0f, {9999}, 0, 0, 0, 0, 0, 0, 24, 24},
};
// Any row added or dropped must also change KIND32_ROWS and the 192-frame assertion below.
static_assert(std::size(kKind32Rows) == KIND32_ROWS);

#undef K32_4X4
#undef K32_4X12
#undef K32_9999X4

// Kind32Headers gives this row's header folder 3; every other row keeps the folder BossHeaderRows
// produced.
constexpr int KIND32_SCENE_ROW = 16;
constexpr uint8_t KIND32_SCENE_FOLDER = 3;

// The dive's pivot sinks and rises with its landing, frames 4 to 15.
constexpr uint16_t kKind32DivePivotY[12] = {89, 79, 79, 79, 79, 84, 89, 94, 99, 104, 109, 109};

// Frames that spawn by the table: the dive's pillar, the counter's strike and
// the last form's stamp.
struct Kind32Spawn {
  // The action's row and the frame within it that get the spawn flag.
  uint8_t action, frame;
  uint16_t spawnTime, lifetime;
};
// Row 8 spawns on frame 5 and row 9 on frame 6, both with spawn time 0 and lifetime 4. Row 19
// spawns on frame 2 with spawn time 42 and lifetime 25.
constexpr Kind32Spawn kKind32Spawns[] = {{8, 5, 0, 4}, {9, 6, 0, 4}, {19, 2, 42, 25}};
static_assert(std::size(kKind32Spawns) == 3);

// Built at compile time: BossHeaderRows turns every table row into a header, then only the scene
// row's folder is changed.
constexpr auto Kind32Headers() {
  auto rows = BossHeaderRows(kKind32Rows);
  rows[KIND32_SCENE_ROW].header.folder = KIND32_SCENE_FOLDER;
  return rows;
}

// Sums the frame counts of all 22 rows. The sum is 192, which sizes the frame array and matches
// the assertion below.
constexpr std::size_t Kind32FrameCount() {
  std::size_t n = 0;
  for (const Kind32Row& r : kKind32Rows) n += r.frames;
  return n;
}

// Expands the table into one run per frame, in table order, starting from BossRowFrame's copy of
// the row. Then three kinds of patch apply: the dive's pivot by frame, the last form's stamp box
// on row 19 frame 2, and the spawn fields from kKind32Spawns. Runs are filled in the same order
// the count was summed, so n ends at exactly 192.
constexpr auto Kind32Frames() {
  std::array<MotionFrameRun, Kind32FrameCount()> runs{};
  std::size_t n = 0;
  for (const Kind32Row& r : kKind32Rows) {
    for (uint8_t k = 0; k < r.frames; ++k) {
      // A duration of 0 becomes 1, so the rows written with {} or a short list play one tick per
      // unlisted frame.
      MotionFrame f = BossRowFrame(r, r.durations[k] != 0 ? r.durations[k] : 1);
      // Row 8 has 16 frames, so k runs 4 to 15 and indexes 0 to 11 of the 12-entry pivot table.
      // For example, frame 9 takes index 5, which is 84.
      if (r.action == 8 && k >= 4) f.pivotY = kKind32DivePivotY[k - 4];
      if (r.action == 19 && k == 2) {  // the stamp's box ahead of the form
        f.objOffsetX = 136;
        f.objOffsetY = -80;
        f.objWidth = 256;
        f.objHeight = 140;
      }
      for (const Kind32Spawn& s : kKind32Spawns) {
        if (s.action != r.action || s.frame != k) continue;
        f.spawnFlag = 1;
        f.spawnTime = s.spawnTime;
        f.lifetime = s.lifetime;
      }
      // Each run names its action and frame; n can't pass the array's size because the loop visits
      // exactly the frames that were counted.
      runs[n++] = {r.action, k, 1, f};
    }
  }
  return runs;
}

constexpr auto kKind32Headers = Kind32Headers();
constexpr auto kKind32Frames = Kind32Frames();
// Fails the build if the table's frame counts no longer add up to 192.
static_assert(kKind32Frames.size() == 192);

// ---------------------------------------------------------------------------
// Flights, moves and actions
// ---------------------------------------------------------------------------

// The flights (pattern in state 4 while no phase routine moves the boss).
enum Kind32Flight : uint16_t {
  // Flight values are kept in boss.pattern while the boss is in state 4. Kind32Flights steers only
  // for these three.
  FLIGHT32_CROSS = 9,
  FLIGHT32_CENTRE = 10,
  FLIGHT32_NEAR_END = 11,
};

// The moves of the normal phases (kind32Phase1Choice, kind32Phase3Choice).
enum Kind32Choice : int32_t {
  // Stored in the two choice globals. AFTER_COUNTER is never returned by Kind32Choose; the counter
  // and beam cases set it so that the next cycle becomes a swap.
  CHOICE32_SUMMON = 0,
  CHOICE32_APPROACH = 1,
  CHOICE32_SWAP_EMPTY = 2,
  CHOICE32_SWAP = 3,
  CHOICE32_DIVE = 4,
  CHOICE32_COUNTER = 5,
  CHOICE32_BEAM = 6,
  CHOICE32_AFTER_COUNTER = 9,
};

// The values match the actionArg cases dispatched in ActKind32.
enum Kind32Action : uint8_t {
  ACT32_PHASE_START = 0,
  ACT32_SUMMON_RIDERS = 1,
  ACT32_DIVE = 2,
  ACT32_COUNTER_DASH = 3,
  ACT32_RING_BURST = 4,
  ACT32_HIDDEN_CHARGE = 5,
  ACT32_REAPPEAR = 6,
  ACT32_BEAM_SUMMON = 7,
  ACT32_GATHER = 8,
  ACT32_FINAL_START = 9,
  ACT32_SCENE_POSE = 10,
  ACT32_STAND = 11,
  ACT32_UFO_COMMAND = 12,
  ACT32_LAST_FORM = 13,
};

// Variants of the hidden charge (patternArg).
constexpr int CHARGE32_COUNTER = 3;
// Variants 0 to 2 are phase two's cross charges. Phase two passes its station index 0 to 2
// straight through as the variant.
constexpr int CHARGE32_FIGURE = 4;
constexpr int CHARGE32_SLAM = 5;
constexpr int CHARGE32_ENTRANCE = 6;

// Attacks of the last form (pattern).
constexpr int FORM32_CHOOSE = 0;
// These values live in boss.pattern during ACT32_LAST_FORM and choose the case in ActLastForm32.
constexpr int FORM32_LEAP = 1;
constexpr int FORM32_BREATH = 2;
constexpr int FORM32_EYE = 3;
constexpr int FORM32_ENTRANCE = 9;

// Row 16 has 7 frames, 0 to 6, and the scene pose clamps its frame to this.
constexpr int POSE32_LAST_FRAME = 6;  // row 16's last frame
// Rewritten into E_AMOR every tick of the UFO command and the last form, and passed to
// HoldLastBossPhase.
constexpr int16_t KIND32_ARMOR = 9500;
// The pattern of the attack object spawned with the boss whenever it is hidden for a charge or the
// figure flight.
constexpr int KIND32_BODY_PATTERN = 100;  // the charging body
// The dive stops its fall at this y; the ground below is used by the centre and near-end flights,
// the slam and the last form's leap.
constexpr float KIND32_DIVE_FLOOR = 390;
constexpr float KIND32_GROUND = 446;

// Quip lines and their once-only entries of quipOnceFlags.
constexpr int QUIP32_CHARGE = 32, FLAG32_CHARGE = 2;
// Lines with a flag go through SayBossQuipOnce. The other three go through TriggerQuip each time
// their clock reaches the tick.
constexpr int QUIP32_BEAMS = 33, FLAG32_BEAMS = 3;
constexpr int QUIP32_FIGURE_LATE = 34, FLAG32_FIGURE_LATE = 4;
constexpr int QUIP32_FIGURE = 43, FLAG32_FIGURE = 5;
constexpr int QUIP32_UFOS = 38;
constexpr int QUIP32_FORM = 39;
constexpr int QUIP32_FORM_LATE = 40;

// The ends and heights of phase two's cycle, by station.
struct Kind32CycleEnd {
  // fromEnd is measured from the left wall, or from the right wall when the boss faces 1.
  float fromEnd, y;
};
// Indexed by phase two's station, 0 to 2. For example, station 1 at the right end aims at
// ArenaWidth - 120 and y 390.
constexpr Kind32CycleEnd kKind32CycleEnds[] = {{200, 200}, {120, 390}, {120, 380}};
static_assert(std::size(kKind32CycleEnds) == 3);

// The last form's body box by frame: centre x, centre y, half width, half height.
constexpr std::array<int32_t, 4> kKind32FormBoxes[] = {
    {10, -96, 112, 48}, {0, -48, 128, 44}, {60, -88, 128, 52}, {32, -108, 112, 56}};
// Frames 0 to 3 of the last form. ActLastForm32 copies the entry for the current frame into the
// kind's stats.
static_assert(std::size(kKind32FormBoxes) == 4);

// ---------------------------------------------------------------------------
// Shared pieces
// ---------------------------------------------------------------------------

int32_t Kind32CentreY() { return enemyKindStats[KIND_BOSS_STAGE2].centerY; }

// Damps both speeds alike; snap is passed through unchanged to DampPerQuarterStep.
void Kind32Damp(EnemySlot& boss, float k, bool snap) {
  DampPerQuarterStep(boss.E_DX, k, snap);
  DampPerQuarterStep(boss.E_DY, k, snap);
}

// The speeds along the heading `angle` at `speed`.
void Kind32AlongHeading(EnemySlot& boss) {
  // angle and speed must both be set before the call. The charges change only these two and
  // rederive E_DX and E_DY here.
  boss.E_DX = boss.speed * CosOf(boss.angle);
  boss.E_DY = boss.speed * NegSinOf(boss.angle);
}

// The flash over the boss at an action's start.
void Kind32StartFlash(const EnemySlot& boss) {
  // Placed 28 px above the truncated position; the summon, the ring burst and the beam summon all
  // open with it on frame 0.
  SpawnEffect(44, 64, std::trunc(boss.E_X), std::trunc(boss.E_Y) - 28, 0, 0, 0);
  PlayBossSound(SE_ACT07);
}

// Objects spawned from a copy of slot 0 playing row `action` from its start.
void Kind32CopySpawn(int action, int pattern, int facing = -1) {
  // The copy comes from enemySlots[0], not from the slot being acted on. A facing of -1 leaves the
  // copy's facing as BossCopyPlaying set it.
  EnemySlot copy = BossCopyPlaying(enemySlots[0], action);
  if (facing >= 0) copy.facing = static_cast<uint8_t>(facing);
  SpawnEnemyAttackObject(copy, pattern, 0);
}

// Starts action a from a phase routine or an action, keeping pattern and
// patternArg.
void Kind32Keep(EnemySlot& boss, int action) { EnterBossAction(boss, action, true); }

// Moves on to action a with pattern and patternArg put back, turning to the
// character.
void Kind32MoveOn(EnemySlot& boss, int action) {
  // pattern and patternArg are saved before EnterEnemyAction and written back after it. This keeps
  // them as they were whatever the call did with them; the charges rely on that for the rider
  // count and the station.
  const uint16_t pattern = boss.pattern;
  const uint16_t patternArg = boss.patternArg;
  EnterEnemyAction(boss, action);
  boss.pattern = pattern;
  boss.patternArg = patternArg;
  FaceCharacter(boss);
}

// Station i of the normal phases.
float Kind32StationX(int i) { return ArenaMiddleX() - 300 + 200 * static_cast<float>(i); }
// The two inner stations hover lower, at y 300; the outer two hover at 230.
float Kind32StationY(int i) { return i == 1 || i == 2 ? 300.0f : 230.0f; }

// State 2, with E_TIME 0 when the boss was flying.
void Kind32Settle(EnemySlot& boss) {
  // E_TIME is cleared only when leaving flight, so a boss already in state 2 keeps its bob clock
  // running.
  if (boss.state == ENEMY_AIRBORNE) boss.E_TIME = 0;
  boss.state = ENEMY_NORMAL;
}

// Into a flight: state 4, E_TIME 0.
void Kind32Fly(EnemySlot& boss, uint8_t facing, uint16_t flight) {
  // Writing the flight into pattern replaces whatever count pattern held before.
  boss.state = ENEMY_AIRBORNE;
  boss.E_TIME = 0;
  boss.facing = facing;
  boss.pattern = flight;
}

// Facing 1 when at or left of the middle. Kind32Flights then aims at ArenaWidth - 200, so the boss
// crosses to the opposite end.
uint8_t Kind32FacingFar(const EnemySlot& boss) { return boss.E_X <= ArenaMiddleX() ? 1 : 0; }

// The first tick after getting up from a phase break.
bool Kind32GotUp(const EnemySlot& boss) {
  // Only after a break, when life is used up, state is back to 2, and E_TIME is on its first tick.
  return boss.E_LIFE <= 0 && boss.state == ENEMY_NORMAL && OnTick(boss.E_TIME, 1);
}

// ---------------------------------------------------------------------------
// Think: the normal phases
// ---------------------------------------------------------------------------

int32_t Kind32Choose(EnemySlot& boss) {
  // pattern holds the rider count here. Codes 1 to 7 summon riders, or approach if riders are out.
  // Without riders, any other code swaps stations. With riders: code 10, or the player more than
  // 100 px below, gives a dive; codes 11 and 13 give the counter; anything else gives a swap. For
  // example, code 12 with the player 120 px lower gives DIVE.
  ClassifyPlayerSituation(boss, 1);
  const int code = boss.situation;
  const bool riders = boss.pattern != 0;
  if (code >= 1 && code <= 7) return riders ? CHOICE32_APPROACH : CHOICE32_SUMMON;
  if (!riders) return CHOICE32_SWAP_EMPTY;
  if (code == 10 || player.y - boss.E_Y > 100) return CHOICE32_DIVE;
  if (code == 11 || code == 13) return CHOICE32_COUNTER;
  return CHOICE32_SWAP;
}

// Sets the loop clock to 144, past the 97 to 143 window where Kind32Approach looks for a dive.
// ActDive32's hard repeat also reads this clock, against 300. The dive begins by rising at E_DY
// -0.75.
void Kind32StartDive(EnemySlot& boss, uint8_t step) {
  Kind32Keep(boss, ACT32_DIVE);
  BossLoopTime() = 144;
  boss.E_DY = -0.75f;
  boss.step = step;
}

// At tick 1 the boss moves one station toward the player's side. It turns back at the ends: from 0
// going left it goes to 1, and from 3 going right it goes to 2. The speed is the gap / 96 × 0.25,
// so a 200 px gap gives E_DX of about 0.52.
void Kind32Approach(EnemySlot& boss, bool third) {
  const int32_t t = BossLoopTime();
  if (OnTick(t, 1)) {
    boss.state = ENEMY_AIRBORNE;
    boss.E_TIME = 0;
    const int i = boss.patternArg;
    const int next = player.x < boss.E_X ? (i == 0 ? 1 : i - 1) : (i == 3 ? 2 : i + 1);
    boss.patternArg = static_cast<uint16_t>(next);
    boss.E_DX = (Kind32StationX(next) - boss.E_X) / 96 * 0.25f;
    boss.E_DY = (Kind32StationY(next) - boss.E_Y) / 96 * 0.25f;
  }
  // In phase three the flight ends at tick 96 and returns early, so that phase's dive window opens
  // one tick later, at 97.
  if (third && OnTick(t, 96)) {
    boss.state = ENEMY_NORMAL;
    boss.E_TIME = 0;
    return;
  }
  if (t >= (third ? 97 : 96) && t <= 143) {
    Kind32Settle(boss);
    // A dive needs the player within 64 px horizontally and more than 96 px below. Phase three
    // starts it with step 0 and phase one with step 1.
    if (std::fabs(player.x - boss.E_X) < 64 && player.y - boss.E_Y > 96) {
      Kind32StartDive(boss, third ? 0 : 1);
      FaceCharacter(boss);
      return;
    }
  }
  // Tick 144 fires the ring burst; any later tick restarts the loop, and that restart leads to a
  // new pick on tick 1.
  if (OnTick(t, 144)) {
    Kind32Keep(boss, ACT32_RING_BURST);
    FaceCharacter(boss);
  } else if (t > 144) {
    BossLoopTime() = 0;
  }
}

// Flies to the mirrored station, two places over (0↔2, 1↔3), starting at a sixty-fourth of the gap
// and damping each quarter step. At tick 64 it settles. At tick 90 it summons riders if none are
// out, or bursts a ring if there are riders.
void Kind32Swap(EnemySlot& boss) {
  const int32_t t = BossLoopTime();
  if (OnTick(t, 1)) {
    boss.E_TIME = 0;
    boss.state = ENEMY_AIRBORNE;
    const int i = boss.patternArg;
    const int mirrored = i == 2 || i == 3 ? i - 2 : i + 2;
    boss.patternArg = static_cast<uint16_t>(mirrored);
    boss.E_DX = (Kind32StationX(mirrored) - boss.E_X) / 64;
    boss.E_DY = (Kind32StationY(mirrored) - boss.E_Y) / 64;
  }
  if (t < 64) {
    DampPerQuarterStep(boss.E_DX, 0.985f);
    DampPerQuarterStep(boss.E_DY, 0.9875f);
    boss.step = 1;
  }
  if (OnTick(t, 64)) {
    boss.state = ENEMY_NORMAL;
    boss.E_TIME = 0;
  }
  if (OnTick(t, 90)) {
    Kind32Keep(boss, boss.pattern == 0 ? ACT32_SUMMON_RIDERS : ACT32_RING_BURST);
    FaceCharacter(boss);
  } else if (t > 90) {
    BossLoopTime() = 0;
  }
}

// Phase routines 1 and 3: the station cycle with its own choice global.
void Kind32StationPhase(EnemySlot& boss, int32_t& choice, bool third) {
  // When BeginBossPhaseRoutine returns false, nothing in this routine runs that tick.
  if (!BeginBossPhaseRoutine(boss, true)) return;
  boss.step = 0;
  // AFTER_COUNTER turns into SWAP with no pick. In phase one, counter → AFTER_COUNTER → swap. In
  // phase three, counter → BEAM → AFTER_COUNTER → swap. A pending BEAM skips the tick-1 pick only
  // while riders are out; otherwise the pick replaces it.
  if (choice == CHOICE32_AFTER_COUNTER) {
    choice = CHOICE32_SWAP;
  } else if (!(third && choice == CHOICE32_BEAM && boss.pattern != 0) && OnTick(BossLoopTime(), 1)) {
    choice = Kind32Choose(boss);
    FaceCharacter(boss);
  }
  const int32_t t = BossLoopTime();
  switch (choice) {
    case CHOICE32_SUMMON:
      if (OnTick(t, 1)) Kind32Settle(boss);
      // Either tick 24 or tick 25 starts the summon; the loop restarts after tick 25.
      if (t == 24 || t == 25) {
        Kind32Keep(boss, ACT32_SUMMON_RIDERS);
      } else if (t > 25) {
        BossLoopTime() = 0;
      }
      return;
    case CHOICE32_APPROACH: Kind32Approach(boss, third); return;
    case CHOICE32_SWAP_EMPTY:
    case CHOICE32_SWAP: Kind32Swap(boss); return;
    case CHOICE32_DIVE:
      // Any tick up to 13 starts the dive; later ticks restart the loop.
      if (t <= 13) {
        Kind32StartDive(boss, 1);
      } else {
        BossLoopTime() = 0;
      }
      return;
    case CHOICE32_COUNTER:
      if (t > 13) {
        choice = third ? CHOICE32_BEAM : CHOICE32_AFTER_COUNTER;
        BossLoopTime() = 0;
      } else if (third) {
        Kind32Keep(boss, ACT32_HIDDEN_CHARGE);
        boss.patternArg = CHARGE32_COUNTER;
      } else {
        Kind32Keep(boss, ACT32_COUNTER_DASH);
        boss.step = 1;
      }
      return;
    case CHOICE32_BEAM:
      // Phase one never sets BEAM, so in phase one this case only returns.
      if (!third) return;
      if (t > 13) {
        choice = CHOICE32_AFTER_COUNTER;
        BossLoopTime() = 0;
      } else {
        Kind32Keep(boss, ACT32_BEAM_SUMMON);
      }
      return;
    default: return;
  }
}

}  // namespace

// Each phase keeps its own choice global, so a move left pending in one phase does not carry into
// the other.
void ThinkKind32Phase1(EnemySlot& boss) { Kind32StationPhase(boss, kind32Phase1Choice, false); }
void ThinkKind32Phase3(EnemySlot& boss) { Kind32StationPhase(boss, kind32Phase3Choice, true); }

// Phase two: a cycle of 480 ticks per station, settling at an end of the
// arena, then the hidden charge across it.
void ThinkKind32Phase2(EnemySlot& boss) {
  // Tick 1 takes off facing 1 when at or right of the middle, which aims at the nearer end. Up to
  // tick 63 each tick sets the speeds to a fiftieth of the x gap and a sixtieth of the y gap. Tick
  // 64 starts the hidden charge, with the station as its variant. Until tick 480 the boss stays in
  // state 2, and then the station advances 0→1→2→0.
  if (!BeginBossPhaseRoutine(boss, true)) return;
  boss.step = 0;
  const int32_t t = BossLoopTime();
  if (OnTick(t, 1)) {
    boss.state = ENEMY_AIRBORNE;
    boss.E_TIME = 0;
    boss.facing = boss.E_X >= ArenaMiddleX() ? 1 : 0;
  }
  if (t < 64) {
    // A patternArg outside 0 to 2 gives null, and the routine stops for that tick.
    const Kind32CycleEnd* end = SlotAt(kKind32CycleEnds, boss.patternArg);
    if (end == nullptr) return;
    const float e = boss.facing == 1 ? ArenaWidth() - end->fromEnd : end->fromEnd;
    boss.E_DX = (e - boss.E_X) / 50;
    boss.E_DY = (end->y - boss.E_Y) / 60;
    boss.step = 1;
  } else if (OnTick(t, 64)) {
    Kind32Keep(boss, ACT32_HIDDEN_CHARGE);
  } else if (t < 480) {
    boss.state = ENEMY_NORMAL;
  } else {
    BossLoopTime() = 0;
    boss.patternArg = static_cast<uint16_t>(Mod<int>(boss.patternArg + 1, 3));
  }
}

namespace {

// ---------------------------------------------------------------------------
// Think: the phase plan, the flights and movement in every state
// ---------------------------------------------------------------------------

void Kind32Phases(EnemySlot& boss) {
  // phasesLeft counts down from 5 to 1. When a phase is not running, each case decides how the
  // boss gets up. Case 4 crosses the arena, case 2 flies to the centre, and case 1 flies to an
  // end. Case 3 starts its next phase at once when life is gone, with no flight.
  const bool running = BossPhaseActive();
  switch (boss.phasesLeft) {
    case 5:
      if (running) {
        ThinkKind32Phase1(boss);
      } else {
        StartFirstBossRow();
      }
      return;
    case 4:
      if (running) {
        ThinkKind32Phase2(boss);
      } else if (Kind32GotUp(boss)) {
        Kind32Fly(boss, Kind32FacingFar(boss), FLIGHT32_CROSS);
      }
      return;
    case 3:
      if (running) {
        ThinkKind32Phase3(boss);
      } else if (boss.E_LIFE <= 0) {
        StartBossPhase(boss, 2);
      }
      return;
    case 2:
      if (running) {
        // During the cut-in the boss keeps guard 2 and makes no flight. After the cut-in it keeps
        // steering to the centre; the loop clock restarts whenever it has to re-enter that flight.
        if (BossPhaseSlot().cutInTimer > 0) {
          boss.guard = 2;
          return;
        }
        if (boss.E_AMOR > 0) boss.guard = -2;
        if (boss.state != ENEMY_AIRBORNE || boss.pattern != FLIGHT32_CENTRE) {
          Kind32Fly(boss, Kind32FacingFar(boss), FLIGHT32_CENTRE);
          BossLoopTime() = 0;
        }
      } else if (Kind32GotUp(boss)) {
        Kind32Fly(boss, Kind32FacingFar(boss), FLIGHT32_CENTRE);
      }
      return;
    case 1:
      if (running) {
        // Row 5's armor is held at KIND32_ARMOR by HoldLastBossPhase.
        HoldLastBossPhase(boss, KIND32_ARMOR);  // the fifth row's armor never breaks
      } else if (Kind32GotUp(boss)) {
        Kind32Fly(boss, boss.E_X >= ArenaMiddleX() ? 1 : 0, FLIGHT32_NEAR_END);
      }
      return;
    default: return;
  }
}

// The end of a flight on a tick: turn to the character, then the action.
void Kind32EndFlight(EnemySlot& boss, int action) {
  // The boss turns first, so the action starts facing the character.
  FaceCharacter(boss);
  EnterEnemyAction(boss, action);
}

// The centre flight is always steered. Cross and near-end flights are steered only between phases,
// and every other pattern value returns at once. Each tick the speeds are set to a fraction of the
// remaining gap, so the approach slows as the gap shrinks. E_TIME then ends the flight: cross
// after 128 ticks, centre after 160 in a phase or after 300 (story) or 90 between phases, and near
// end after 128.
void Kind32Flights(EnemySlot& boss) {
  const bool running = BossPhaseActive();
  const uint16_t flight = boss.pattern;
  if (flight != FLIGHT32_CENTRE && (running || (flight != FLIGHT32_CROSS && flight != FLIGHT32_NEAR_END))) return;
  // Facing 1 aims 200 px from the right wall; facing 0 aims 200 px from the left.
  const float end = boss.facing == 1 ? ArenaWidth() - 200 : 200.0f;
  switch (flight) {
    case FLIGHT32_CROSS:
      boss.E_DX = (end - boss.E_X) / 60;
      boss.E_DY = (250 - boss.E_Y) / 40;
      break;
    case FLIGHT32_CENTRE:
      boss.E_DX = (ArenaMiddleX() - boss.E_X) / 40;
      boss.E_DY = (KIND32_GROUND - boss.E_Y) / 30;
      break;
    default:
      boss.E_DX = (end - boss.E_X) / 60;
      boss.E_DY = (KIND32_GROUND - boss.E_Y) / 40;
      break;
  }
  // Speeds under 0.01 are cut to zero, so the hover count and the centre turn below can see a
  // stop.
  if (std::fabs(boss.E_DX) < 0.01f) boss.E_DX = 0;
  if (std::fabs(boss.E_DY) < 0.01f) boss.E_DY = 0;
  // patternArg counts boss ticks in a row with |E_DX| under 0.2 and drops to 0 on any faster tick.
  // Kind32FlightCell turns counts 1 to 7 into hover cells and counts of 8 or more into standing.
  if (BossTick()) boss.patternArg = std::fabs(boss.E_DX) < 0.2f ? static_cast<uint16_t>(boss.patternArg + 1) : 0;
  if (flight == FLIGHT32_CENTRE && boss.E_DX == 0) FaceCharacter(boss);
  if (!BossTick()) return;
  const int32_t t = boss.E_TIME;
  switch (flight) {
    case FLIGHT32_CROSS:
      if (t > 128) Kind32EndFlight(boss, ACT32_PHASE_START);
      return;
    case FLIGHT32_CENTRE:
      if (running) {
        if (t > 160) Kind32EndFlight(boss, ACT32_GATHER);
      } else if (t > (gameMode == GAME_MODE_STORY ? 300 : 90)) {
        Kind32EndFlight(boss, ACT32_PHASE_START);
      }
      return;
    default:
      if (t > 128) Kind32EndFlight(boss, ACT32_FINAL_START);
      return;
  }
}

// Chooses the row for each state, then always calls MoveBossBody. State 2 damps both speeds and,
// outside message input, adds a small bob once |E_DY| falls to 0.05. In flight, the first tick
// marks the boss airborne, raises dust and plays the jump sound (not for the cross flight). Later
// ticks leave a trail every second tick while |E_DX| exceeds 2, then steer.
void Kind32Movement(EnemySlot& boss) {
  switch (boss.state) {
    case ENEMY_APPEARING:
      if (OnTick(boss.E_TIME, 1)) boss.action = 0;
      break;
    case ENEMY_NORMAL:
      Kind32Damp(boss, 0.95f, false);
      if (inputMode != INPUT_MESSAGE && std::fabs(boss.E_DY) <= 0.05f)
        boss.E_DY = NegSinOf(boss.E_TIME * 12) * 0.05f;  // a bob of 60 ticks
      boss.action = 0;
      break;
    case ENEMY_MOVING: boss.action = 1; break;
    case ENEMY_AIRBORNE:
      boss.action = 2;
      if (boss.airborne == 0) {
        boss.airborne = 1;
        SpawnBossTakeOffDust(boss);
        if (boss.pattern != FLIGHT32_CROSS) PlayBossSound(SE_JUMP);
      } else {
        if (OnTickEvery(boss.E_TIME, 2, 0) && std::fabs(boss.E_DX) > 2) {
          const int angle = RandomInt(255);
          SpawnEffect(20, 24, boss.E_X, boss.E_Y, 8, static_cast<uint16_t>(angle), 0);
        }
        Kind32Flights(boss);
      }
      break;
    default: break;
  }
  MoveBossBody(boss);
}

// ---------------------------------------------------------------------------
// Act: the first phases and the scenes
// ---------------------------------------------------------------------------

void ActPhaseStart32(EnemySlot& boss) {
  // At frame 17, tick 5, the phase 5 - phasesLeft starts, so phasesLeft 4 starts phase 1. Clearing
  // pattern and patternArg resets the rider count and the station before the phase routine reads
  // them.
  boss.guard = 2;
  Kind32Damp(boss, 0.95f, true);
  if (AtBossFrameTick(boss, 17, 5)) {
    StartBossPhase(boss, 5 - boss.phasesLeft);
    boss.pattern = 0;
    boss.patternArg = 0;
  }
  // With two phases left, the boss moves on to the gather once the action reaches frame 29. This
  // covers the get-up centre flight, which ends in this action.
  if (boss.phasesLeft == 2 && boss.frame >= 29 && boss.E_TIME >= 2) EnterEnemyAction(boss, ACT32_GATHER);
}

// Two rider carriers; the count grows by 2 whether or not a rider found a slot.
void Kind32CarrierPair(EnemySlot& boss, int first) {
  // Patterns first and first + 1; bossEffectFrames is set to 24 for each pair.
  SpawnBossPatterns(boss, first, 2);
  boss.pattern = static_cast<uint16_t>(boss.pattern + 2);
  bossEffectFrames = 24;
}

// Two carrier pairs come out, on frames 9 and 12, with patterns 0 to 3. On hard, frame 5 is cut
// short at tick 12. In phase three or on hard, frame 12 also fires copies of row 10 on E_TIME 1,
// 5, 9 and 13: patterns 100 to 119, or 100 to 139 on hard. That is 20 or 40 objects per burst,
// four bursts.
void ActSummonRiders(EnemySlot& boss) {
  Kind32Damp(boss, 0.95f, true);
  const bool hard = HardDifficulty();
  if (AtBossFrameTick(boss, 0, 1)) Kind32StartFlash(boss);
  if (hard && AtBossFrameTick(boss, 5, 12)) {
    boss.frame = 6;
    boss.E_TIME = 0;
  }
  if (AtBossFrameTick(boss, 9, 1)) Kind32CarrierPair(boss, 0);
  if (AtBossFrameTick(boss, 12, 1)) Kind32CarrierPair(boss, 2);
  if ((boss.phasesLeft == 3 || hard) && boss.frame == 12 && BossTick() && boss.E_TIME <= 13 &&
      Mod(boss.E_TIME, 4) == 1) {
    for (int p = 100; p < (hard ? 140 : 120); ++p) Kind32CopySpawn(10, p);
  }
}

// Through frame 3 the boss homes on the player's x. The divisor grows with the frame: 20 on frame
// 0 and 60 on frame 1, so a 240 px gap on frame 1 gives E_DX 4. Gravity adds 0.08 per step.
// Reaching y 390 snaps the boss there, stops it and jumps to frame 4 with shake. On hard, frame 7
// tick 24 rises and dives again while the loop clock is below 300.
void ActDive32(EnemySlot& boss) {
  if (boss.frame <= 2) FaceCharacter(boss);
  if (boss.frame <= 3) {
    boss.E_DX = (player.x - boss.E_X) / static_cast<float>(40 * boss.frame + 20);
    boss.E_DY += QuarteredInSlowMotion(0.08f);
    if (boss.E_DY > 0 && boss.E_Y + boss.E_DY >= KIND32_DIVE_FLOOR) {
      boss.E_Y = KIND32_DIVE_FLOOR;
      boss.E_DX = 0;
      boss.E_DY = 0;
      boss.frame = 4;
      boss.E_TIME = 0;
      RaiseShake(16);
    }
  } else {
    boss.E_DX = 0;
    boss.E_DY = 0;
  }
  if (HardDifficulty() && AtBossFrameTick(boss, 7, 24) && BossLoopTime() < 300) {
    boss.E_Y -= 1.2f;
    boss.frame = 0;
    boss.E_TIME = 0;
    boss.E_DY = -1.2f;
  }
}

// Frame 0 raises guard 12 and leaps back at 4 px per tick against the facing. Frame 5 dashes
// forward at 5.5 and closes the vertical gap over 20 ticks on hard or 60 otherwise.
void ActCounterDash32(EnemySlot& boss) {
  Kind32Damp(boss, 0.97f, false);
  const float s = BossFacingSign(boss);
  if (AtBossFrameTick(boss, 0, 1)) {
    boss.guard = 12;
    boss.E_DX = -4 * s;  // a leap backward
  }
  if (AtBossFrameTick(boss, 5, 1)) {
    boss.E_DX = 5.5f * s;
    boss.E_DY = (player.y - boss.E_Y) / (HardDifficulty() ? 20.0f : 60.0f);
  }
}

// On hard, frame 5 skips ahead to E_TIME 36. Frames 10 to 12 each fire on E_TIME 1, 5, 9 and 13,
// with 20 patterns per volley, or 40 on hard.
void ActRingBurst32(EnemySlot& boss) {
  Kind32Damp(boss, 0.95f, true);
  const bool hard = HardDifficulty();
  if (AtBossFrameTick(boss, 0, 1)) Kind32StartFlash(boss);
  if (hard && AtBossFrameTick(boss, 5, 1)) boss.E_TIME = 36;
  if (boss.frame >= 10 && boss.frame <= 12 && boss.E_TIME < 16 && OnTickEvery(boss.E_TIME, 4, 1))
    SpawnBossPatterns(boss, 0, hard ? 40 : 20);
}

// The sparkle around the charging boss; its five draws in this order.
void Kind32ChargeSparkle(const EnemySlot& boss) {
  // Placed within 16 px of a point 8 px left of the boss, near its centre height. Kind32CentreY
  // reads the kind's stats, so it follows any box the last form writes.
  const int dy = RandomInt(16);
  const int dx = RandomInt(16);
  const int param = RandomInt(255);
  static_cast<void>(RandomInt(6));  // drawn for the ahead flag, which is 1 whatever it gives
  const int direction = RandomInt(719);
  const float y = boss.E_Y + static_cast<float>(Kind32CentreY()) - 8 + static_cast<float>(dy);
  SpawnMovingEffect(direction, 60, boss.E_X - 8 + static_cast<float>(dx), y, 0.1f, 24, 1, param, 0);
}

// The heading the hidden charge starts with, by variant.
uint16_t Kind32ChargeHeading(const EnemySlot& boss, int variant) {
  // Phase two's three variants each have a heading per facing. The counter variant, and any other,
  // picks its heading by which side of the middle the boss is on.
  const bool right = boss.facing == 0;
  switch (variant) {
    case 0: return right ? 260 : 100;
    case 1: return right ? 450 : 630;
    case 2: return right ? 320 : 40;
    default: return boss.E_X > ArenaMiddleX() ? 405 : 675;
  }
}

// Steers the speeds toward direction d with weight n against s quarter steps.
void Kind32Steer(EnemySlot& boss, int d, float n) {
  // A weighted blend of the old speed and the speed along d: new = (n × old + s × target) / (n +
  // s). A large n turns slowly, and n = 1 nearly snaps to the target.
  const float s = static_cast<float>(QuarterSteps());
  boss.E_DX = (n * boss.E_DX + s * boss.speed * CosOf(d)) / (n + s);
  boss.E_DY = (n * boss.E_DY + s * boss.speed * NegSinOf(d)) / (n + s);
}

// Phase two's charge across the arena (variants 0 to 2).
void Kind32CrossCharge(EnemySlot& boss, int variant) {
  // Over ticks 43 to 79 the boss slows and turns 4 units a tick, or 1 in slow motion. The turn's
  // sign depends on variant and facing. Ticks 80 to 159 steer toward the far end at y 380 (250 for
  // variant 2) while speeding up. Ticks 160 to 191 let the speed decay, and later ticks damp.
  const int32_t t = boss.E_TIME;
  const bool hard = HardDifficulty();
  if (t >= 43 && t <= 79) {
    DampPerQuarterStep(boss.speed, 0.985f);
    const bool up = variant == 1 ? boss.facing == 0 : boss.facing == 1;
    const int turn = InSlowMotion() ? 1 : 4;
    boss.angle = static_cast<uint16_t>(WrapAngle(boss.angle + (up ? turn : -turn)));
    Kind32AlongHeading(boss);
  }
  if (t >= 80 && t <= 191) {
    if (t < 160) {
      const float tx = boss.facing == 0 ? ArenaWidth() - 120 : 120.0f;
      const float ty = variant == 2 ? 250.0f : 380.0f;
      const int d =
          DirectionBetween(TruncToInt32(boss.E_X), TruncToInt32(boss.E_Y), TruncToInt32(tx), TruncToInt32(ty));
      boss.speed += QuarteredInSlowMotion(0.04f);
      // The weight falls as t grows: 161 at t 80 and 3 at t 159, so the turn toward the target
      // tightens as the charge goes on.
      Kind32Steer(boss, d, static_cast<float>(2 * (160 - t) + 1));
      // Speeds are scaled by 1e7 before truncation, so a speed of 0.3 still gives a direction
      // instead of 0.
      boss.angle = static_cast<uint16_t>(
          DirectionBetween(0, 0, TruncToInt32(boss.E_DX * 10000000.0f), TruncToInt32(boss.E_DY * 10000000.0f)));
    } else {
      DampPerQuarterStep(boss.speed, 0.99f);
    }
    Kind32AlongHeading(boss);
  }
  if (t >= 192) Kind32Damp(boss, 0.97f, false);
  if (OnTick(t, 240)) SayBossQuipOnce(FLAG32_CHARGE, QUIP32_CHARGE);
  if (BossTick()) {
    // Normal shots fall on t 121, 127, … 163, eight shots with patterns 6 to 13. Hard fires three
    // copies on each odd t from 91 to 179, with patterns (t - 80) / 6, from 1 to 16.
    if (!hard && t >= 121 && t <= 167 && Mod(t, 6) == 1) Kind32CopySpawn(12, (t - 80) / 6);
    if (hard && t >= 91 && t <= 179 && Mod(t, 2) == 1)
      for (int k = 0; k < 3; ++k) Kind32CopySpawn(12, (t - 80) / 6);
  }
  if (OnTick(t, 280)) Kind32MoveOn(boss, ACT32_REAPPEAR);
}

// Phase three's counter: the hidden boss flies to the point above the centre.
void Kind32CounterCharge(EnemySlot& boss) {
  // Ticks 42 to 59 slow the opening heading. From tick 60 the boss steers to (mapHalfWidthPx,
  // 200); its weight is 121 at t 60 and falls to 1 from t 124 on. Within 16 px (squared 256) it
  // brakes hard and reappears. Normal shots at t 81, 89 and 97 take patterns 2 to 4; hard odd
  // ticks from 73 to 143 take patterns 2 to 10.
  const int32_t t = boss.E_TIME;
  const bool hard = HardDifficulty();
  if (t >= 42 && t <= 59) {
    DampPerQuarterStep(boss.speed, 0.995f);
    Kind32AlongHeading(boss);
  }
  if (BossTick()) {
    if (!hard && (t == 81 || t == 89 || t == 97)) Kind32CopySpawn(12, (t - 80) / 8 + 2);
    if (hard && t >= 73 && t <= 143 && Mod(t, 2) == 1)
      for (int k = 0; k < 3; ++k) Kind32CopySpawn(12, (t - 72) / 8 + 2);
  }
  if (t < 60) return;
  const int32_t px = mapHalfWidthPx;
  const int32_t bx = TruncToInt32(boss.E_X);
  const int32_t by = TruncToInt32(boss.E_Y);
  if (SquaredDistanceWide(bx, by, px, 200) > 256) {
    const int d = DirectionBetween(bx, by, px, 200);
    boss.speed += QuarteredInSlowMotion(0.04f);
    Kind32Steer(boss, d, static_cast<float>((120 * std::max(0, 124 - t)) / 64 + 1));
  } else {
    Kind32Damp(boss, 0.2f, false);
    Kind32MoveOn(boss, ACT32_REAPPEAR);
  }
}

// The entrance swoop of the scene before the battle.
void Kind32EntranceSwoop(EnemySlot& boss) {
  // Tick 43 puts the boss at y 150, moving left at 5 and sinking at 0.7. Ticks 57 to 127 push it
  // back right, capped at 4.5. It damps from 128 and reappears at 160. aiTimer stays 2 while it is
  // above y 300.
  const int32_t t = boss.E_TIME;
  if (boss.E_Y < 300) boss.aiTimer = 2;
  if (OnTick(t, 43)) {
    boss.E_DX = -5;
    boss.E_DY = 0.7f;
    boss.E_Y = 150;
  }
  if (t >= 57 && t <= 127) boss.E_DX = std::min(boss.E_DX + QuarteredInSlowMotion(0.12f), 4.5f);
  if (t >= 128) Kind32Damp(boss, 0.98f, false);
  if (t >= 160) Kind32MoveOn(boss, ACT32_REAPPEAR);
}

// Declared here because ActHiddenCharge32 dispatches to these two before they are defined below.
void Kind32FigureFlight(EnemySlot& boss);
void Kind32Slam(EnemySlot& boss);

// Tick 1 shows the opening effect for every variant but the counter, with sound for variants 0 to
// 2. Tick 42 hides the boss, spawns its body object, and sets the heading and speed (4 for the
// counter, 2 otherwise). The gather enters this action at E_TIME 43, so the figure variant skips
// both steps and sets them up itself.
void ActHiddenCharge32(EnemySlot& boss) {
  boss.guard = 2;
  if (OnTickEvery(boss.E_TIME, 4, 1)) Kind32ChargeSparkle(boss);
  const int variant = boss.patternArg;
  if (OnTick(boss.E_TIME, 1) && variant != CHARGE32_COUNTER) {
    SpawnHighEffect(78, 90, boss.E_X, boss.E_Y + static_cast<float>(Kind32CentreY()), 0, 0, 0);
    if (variant <= 2) PlayBossSound(SE_ACT14);
  }
  if (OnTick(boss.E_TIME, 42)) {
    boss.hidden = 1;
    boss.aiTimer = 300;
    SpawnEnemyAttackObject(boss, KIND32_BODY_PATTERN, 0);
    boss.angle = Kind32ChargeHeading(boss, variant);
    boss.speed = variant == CHARGE32_COUNTER ? 4.0f : 2.0f;
    Kind32AlongHeading(boss);
  }
  switch (variant) {
    case 0:
    case 1:
    case 2: Kind32CrossCharge(boss, variant); return;
    case CHARGE32_COUNTER: Kind32CounterCharge(boss); return;
    case CHARGE32_FIGURE: Kind32FigureFlight(boss); return;
    case CHARGE32_SLAM: Kind32Slam(boss); return;
    case CHARGE32_ENTRANCE: Kind32EntranceSwoop(boss); return;
    default: return;
  }
}

// Undoes the hiding: the boss is shown, aiTimer is cleared and guard becomes -2.
void ActReappear32(EnemySlot& boss) {
  boss.guard = -2;
  Kind32Damp(boss, 0.95f, false);
  boss.hidden = 0;
  boss.aiTimer = 0;
}

// Two sweeping beams from above the boss, one each way.
void Kind32BeamPair(const EnemySlot& boss, float dy, int angle) {
  // Both start at the same point dy above the boss; directions 0 and 360 carry the two sweeps, and
  // angle is passed through.
  SpawnMovingEffect(0, 82, boss.E_X, boss.E_Y - dy, 4, 108, 1, 0, angle);
  SpawnMovingEffect(360, 82, boss.E_X, boss.E_Y - dy, 4, 108, 1, 1, angle);
}

// Frame 0 opens with the flash and a pair 80 px up, with angle 1. Frame 5 adds a pair 108 px up,
// with angle 0.
void ActBeamSummon32(EnemySlot& boss) {
  Kind32Damp(boss, 0.95f, true);
  if (AtBossFrameTick(boss, 0, 1)) {
    Kind32StartFlash(boss);
    Kind32BeamPair(boss, 80, 1);
  }
  if (AtBossFrameTick(boss, 5, 1)) Kind32BeamPair(boss, 108, 0);
  if (AtBossFrameTick(boss, 10, 60)) SayBossQuipOnce(FLAG32_BEAMS, QUIP32_BEAMS);
}

// pattern is set from outside as the pose number. Poses 0 and 2 or more pin E_TIME at 1 so the
// frame clock holds. Pose 1 sinks under gravity until E_TIME 48, then stops. Kind32ActionCell maps
// the pose to its cell.
void ActScenePose32(EnemySlot& boss) {
  switch (boss.pattern) {
    case 0: boss.E_TIME = 1; return;
    case 1:
      boss.aiTimer = 2;  // passes through the floor while it sinks
      if (boss.E_TIME > 48) {
        boss.E_DY = 0;
      } else {
        boss.E_DY += QuarteredInSlowMotion(0.12f);
      }
      return;
    default:
      Kind32Damp(boss, 0.97f, false);
      boss.E_TIME = 1;
      return;
  }
}

// Stops the boss and shows it again; the slam moves on to this when it ends.
void ActStand32(EnemySlot& boss) {
  boss.guard = -2;
  boss.E_DX = 0;
  boss.E_DY = 0;
  boss.hidden = 0;
  boss.aiTimer = 0;
}

// ---------------------------------------------------------------------------
// Act: the last phases
// ---------------------------------------------------------------------------

void Kind32GatherSparks(const EnemySlot& boss) {
  // The point lies on an ellipse around a spot 80 px above the boss. Its radii are RandomInt(128)
  // + 128, one drawn for each axis. The effect's direction is a + 540 + turn, wrapped.
  const int a = RandomInt(719);
  const int r1 = RandomInt(128) + 128;
  const int r2 = RandomInt(128) + 128;
  const int turn = RandomInt(360);
  const int param = RandomInt(8);
  SpawnEffect(83, 72, boss.E_X + CosOf(a) * static_cast<float>(r2),
              boss.E_Y - 80 + NegSinOf(a) * static_cast<float>(r1), param,
              static_cast<uint16_t>(WrapAngle(a + 540 + turn)), 16);
}

// The radius s is 0.025 × (k + 2), so sparkles start almost on the centre point. Their last
// parameter grows with E_TIME.
void Kind32GatherSparkle(const EnemySlot& boss) {
  const int k = RandomInt(8);
  const float s = static_cast<float>(k + 2) * 0.025f;
  const int a = RandomInt(719);
  const int angle = RandomInt(255);
  const int extra = RandomInt(8);
  SpawnMovingHighEffect(a, 77, boss.E_X + CosOf(a) * s, boss.E_Y - 80 + NegSinOf(a) * s, s, 24, 1,
                        boss.E_TIME / 8 + 50 + extra, angle);
}

// A fixed timeline. Tick 1 flashes and tick 6 shows a second effect. Sparks come every 6 ticks
// before 80 and every 3 from 80 to 159. Sparkles come every 4 ticks from 49 to 219. Tick 230 fires
// the two orbs, and tick 320 lowers the mosaic and sets guard 999. Tick 356 hides the boss at the
// top middle and starts the figure flight.
void ActGather32(EnemySlot& boss) {
  boss.guard = 2;
  Kind32Damp(boss, 0.95f, true);
  const int32_t t = boss.E_TIME;
  const bool tick = BossTick();
  if (OnTick(t, 1)) {
    SpawnEffect(44, 64, std::trunc(boss.E_X), std::trunc(boss.E_Y - 28), 0, 0, 0);
    PlayBossSound(SE_SHOT16);
  }
  if (OnTick(t, 6)) {
    SpawnHighEffect(136, 244, std::trunc(boss.E_X), std::trunc(boss.E_Y) - 12, 0, 0, 0);
    PlayBossSound(SE_ACT01);
  }
  if (tick && ((t < 80 && Mod(t, 6) == 5) || (t >= 80 && t <= 159 && Mod(t, 3) == 2))) Kind32GatherSparks(boss);
  if (tick && t >= 49 && t <= 219 && Mod(t, 4) == 1) {
    Kind32GatherSparkle(boss);
    // Assigned, not raised: 3 at t 49, climbing to 24 at t 217.
    shakeFrames = (t - 32) / 8 + 1;
  }
  if (OnTick(t, 230)) {
    SpawnBossPatterns(boss, 0, 2);  // the two orb shots
    const int param = RandomInt(719);
    SpawnHighEffect(84, 24, boss.E_X, boss.E_Y - 96, param, 180, 0);
    RaiseShake(32);
    // A countdown for 40 ticks after the orbs, one per boss tick. It reaches 0 at 270, well before
    // the figure starts at 356.
    boss.pattern = 40;
    RequestScreenEffect(4, 12, 0, enemySlots[0].E_X, enemySlots[0].E_Y - 96);
  }
  if (tick && boss.pattern > 0) boss.pattern -= 1;
  if (OnTick(t, 320)) {
    bossEffectFrames = 36;
    mosaicLens = 1;
    boss.guard = 999;
  }
  if (OnTick(t, 356)) {
    boss.hidden = 1;
    player.bossActionFlag = 1;
    bossEffectFrames = 36;
    mosaicLens = 0;
    boss.E_Y = -100;
    boss.E_X = ArenaMiddleX();
    EnterEnemyAction(boss, ACT32_HIDDEN_CHARGE);
    boss.patternArg = CHARGE32_FIGURE;
    boss.aiTimer = 300;
    SpawnEnemyAttackObject(boss, KIND32_BODY_PATTERN, 0);
    // Starting at 43 skips the hidden charge's own tick-1 and tick-42 steps; this routine has
    // already hidden the boss and spawned its body.
    boss.E_TIME = 43;
    SpawnStageEffect(7, 40, 0, 0);
  }
}

// The figure's shots; the character is at a wall within 88 px of either end.
void Kind32FigureShots(const EnemySlot& boss, int32_t t, int32_t u) {
  // At a wall: pattern 106 every fourth tick, or every odd tick on hard. Otherwise shots fire only
  // while pattern is 1: pattern 6 once every 90 ticks, or patterns 30 and 31 on every odd u on
  // hard. Hard also fires pattern 50 at u mod 60 of 1, 4 and 7.
  if (!BossTick()) return;
  const bool atWall = player.x < 88 || player.x > ArenaWidth() - 88;
  if (!HardDifficulty()) {
    if (atWall) {
      if (Mod(t, 4) == 1) Kind32CopySpawn(12, 106);
    } else if (boss.pattern == 1 && Mod(u, 90) == 45) {
      Kind32CopySpawn(12, 6);
    }
    return;
  }
  if (atWall) {
    if (Mod(t, 2) == 1) Kind32CopySpawn(12, 106);
  } else if (boss.pattern == 1 && Mod(u, 2) == 1) {
    Kind32CopySpawn(12, 30);
    Kind32CopySpawn(12, 31);
  }
  if (Mod(u, 60) < 10 && Mod(u, 3) == 1) Kind32CopySpawn(12, 50);
}

// The boss holds still to tick 239, sinks 1 px a tick to 299, brakes to 329 and stops at 330. From
// 331 to 1049 it traces a figure, closing a sixtieth of the gap to its point each tick. At 1050 it
// restarts at 330. The mounts come at tick 60 + 180 × difficulty, and that tick skips movement.
void Kind32FigureFlight(EnemySlot& boss) {
  boss.aiTimer = 2;
  const int32_t t = boss.E_TIME;
  if (OnTick(t, 60 + 180 * difficulty)) {  // the orb-cannon mounts
    SpawnHighEffect(78, 9999, ArenaMiddleX() - 352, -100, 100, 0, 0);
    SpawnHighEffect(78, 9999, ArenaMiddleX() + 352, -100, 101, 0, 0);
    PlayBossSound(SE_ACT15);
    return;
  }
  if (t < 240) {
    boss.E_DX = 0;
    boss.E_DY = 0;
  } else if (t < 300) {
    boss.E_DY = 1;
  } else if (t < 330) {
    DampPerQuarterStep(boss.E_DY, 0.95f);
  } else if (OnTick(t, 330)) {
    boss.E_DY = 0;
  } else if (t < 1050) {
    const int32_t u = t - 330;
    float x, y;
    // With pattern 0 and not hard, the figure is narrow: ±200 px around the middle and ±50 px
    // around y 130. Otherwise it is ±500 and ±80, with both terms turning twice as fast.
    if (boss.pattern == 0 && !HardDifficulty()) {
      x = ArenaMiddleX() + 200 * CosOf(t - 160);
      y = 130 + 50 * NegSinOf(2 * u);
    } else {
      x = ArenaMiddleX() + 500 * CosOf(2 * t - 480);
      y = 130 + 80 * NegSinOf(4 * u);
    }
    boss.E_DX = (x - boss.E_X) / 60;
    boss.E_DY = (y - boss.E_Y) / 60;
    Kind32FigureShots(boss, t, u);
  }
  if (OnTick(t, 1050)) boss.E_TIME = 330;  // the figure repeats
  // The quips follow the phase's second loop clock, not E_TIME, so they still fire after the
  // figure has looped.
  const uint16_t clock = BossPhaseSlot().loopTime2;
  if (boss.pattern == 0 && OnTick(clock, 800)) SayBossQuipOnce(FLAG32_FIGURE, QUIP32_FIGURE);
  if (OnTick(clock, 1800)) SayBossQuipOnce(FLAG32_FIGURE_LATE, QUIP32_FIGURE_LATE);
}

// In the air, the boss holds until E_TIME 60, then hops up at -1 and falls at 0.08 per step. On
// the way down it homes on the player's x with divisor t + 20, which is 80 at t 60. On reaching
// the ground before 180 it lands once, and E_TIME then jumps to 180; standing follows at 200.
void Kind32Slam(EnemySlot& boss) {
  if (boss.E_Y < 300) boss.aiTimer = 2;
  if (boss.E_Y < KIND32_GROUND) {
    const int32_t t = boss.E_TIME;
    if (OnTick(t, 60)) boss.E_DY = -1;
    if (t >= 60) {
      boss.E_DX = (player.x - boss.E_X) / static_cast<float>(t + 20);
      boss.E_DY += QuarteredInSlowMotion(0.08f);
    } else {
      boss.E_DX = 0;
      boss.E_DY = 0;
    }
  } else {
    if (boss.E_TIME < 180) {  // the landing
      boss.E_Y = KIND32_GROUND;
      boss.E_DY = 0;
      // Shockwaves: copies of row 13 with patterns 100 to 135 (36 objects), or 100 to 159 (60) on
      // hard. One row 18 object with pattern 1 follows.
      for (int p = 100; p < (HardDifficulty() ? 160 : 136); ++p) Kind32CopySpawn(13, p);
      Kind32CopySpawn(18, 1);
      shakeFrames = 24;
      focusMode = 1;
      // The focus goes to the last target only while EnemyAt finds it; otherwise it goes to slot
      // 0.
      focusEnemySlot = EnemyAt(lastEnemyTarget) != nullptr ? lastEnemyTarget : 0;
      screenEffectKind = 2;
      screenEffectFrames = 32;
      screenEffectParam = 24;
      boss.E_TIME = 180;
    }
    boss.E_DX = 0;
  }
  if (boss.E_TIME >= 200) Kind32MoveOn(boss, ACT32_STAND);
}

// pattern serves as this action's own counter and advances only on boss ticks. Cues come at 3, 98,
// 150 and 210. After two or more perfect phases, flashes fire at 260, 420 and 450, and the shake
// grows after 360. Phase 5 starts at 540, and at 570 the hidden last form opens with its entrance.
// Otherwise phase 4 starts at 360 and the UFO command follows at 420.
void ActFinalStart32(EnemySlot& boss) {
  boss.guard = 2;
  Kind32Damp(boss, 0.95f, false);
  if (!BossTick()) return;
  boss.pattern = static_cast<uint16_t>(boss.pattern + 1);
  const int p = boss.pattern;
  if (p == 3) {
    SpawnHighEffect(136, 95, std::trunc(boss.E_X), std::trunc(boss.E_Y) - 12, 1, 0, 0);
    PlayBossSound(SE_ACT01);
  }
  if (p == 98) PlayBossSound(SE_ACT14);
  if (p == 150) {
    // Hides the boss 60 ticks later for the rest of the fight.
    SpawnHighEffect(78, 180, boss.E_X, boss.E_Y + static_cast<float>(Kind32CentreY()), 900, 0, 0);
    PlayBossSound(SE_ACT14);
  }
  if (p == 210) SpawnStageEffect(8, 60, 0, 0);
  if (perfectPhaseCount >= 2) {
    if (p == 260 || p == 420) StartWhiteFlash(24, 30);
    if (p == 450) {
      StartWhiteFlash(24, 60);
      PlayBossSound(SE_ACT15);
    }
    // The shake is raised every 8 counts, by 1 at p 361 up to 9 at p 537.
    if (p > 360 && Mod(p, 8) == 1) RaiseShake((p - 360) / 20 + 1);
    if (p == 540) StartBossPhase(boss, 5);
    if (p == 570) {
      EnterEnemyAction(boss, ACT32_LAST_FORM);
      boss.pattern = FORM32_ENTRANCE;
      boss.patternArg = 0;
      boss.hidden = 1;
    }
  } else {
    if (p == 360) StartBossPhase(boss, 4);
    if (p == 420) EnterEnemyAction(boss, ACT32_UFO_COMMAND);
  }
}

// Every UFO is spawned as kind KIND_UFO; variant picks its behaviour.
void Kind32Ufo(float x, float y, int variant) { SpawnEnemy(KIND_UFO, 1, x, y, 0, variant, 0, 0); }
// 100 plus RandomInt(50), so UFOs come in high across the arena.
float Kind32UfoHeight() { return static_cast<float>(100 + RandomInt(50)); }

// Wave w of UFOs; returns the E_TIME - 10 at which it ends.
int32_t Kind32UfoWave(const EnemySlot& boss, int w, float f) {
  // The limit scales with f. Wave 0 ends at 600 at full life and at 300 once life is at or below
  // 30%. ActUfoCommand32 compares it with E_TIME - 10, because each wave begins at E_TIME 10.
  const int32_t t = boss.E_TIME;
  switch (w) {
    case 0:
      if (OnTick(t, 60)) Kind32Ufo(0, Kind32UfoHeight(), 0);
      if (OnTick(t, 160)) Kind32Ufo(ArenaWidth(), Kind32UfoHeight(), 0);
      return static_cast<int32_t>(600 * f);
    case 1:
      if (OnTick(t, 60)) Kind32Ufo(ArenaMiddleX(), static_cast<float>(RandomInt(20) - 100), 1);
      return static_cast<int32_t>(450 * f);
    case 2:
      if (OnTick(t, 130)) {
        Kind32Ufo(0, Kind32UfoHeight(), 2);
        Kind32Ufo(ArenaWidth(), Kind32UfoHeight(), 2);
      }
      return static_cast<int32_t>(540 * f);
    default: return INT32_MAX;
  }
}

// The teleport between the waves: to a side or to the centre, never leaving
// the boss on the character's side between it and the nearer wall.
float Kind32TeleportX(float x, float playerX) {
  // From the middle, the boss goes 400 px to the side away from the player. From a side, it goes
  // to the middle when the player is level with it or further out, and otherwise to the opposite
  // side. For example, with the middle at 640, the boss at 1040 and the player at 1100, it goes to
  // 640.
  const float half = ArenaMiddleX();
  if (x == half) return playerX >= half ? half - 400 : half + 400;
  if (x > half) return playerX >= x ? half : half - 400;
  return x >= playerX ? half : half + 400;
}

// Advances the wave 0→1→2→0 and restarts E_TIME at 10. Below half life, while the count in pattern
// is at most 3, row-7 copies come out: two toward the player, plus one facing the other way below
// a quarter. At 40% life the count goes 0→2→4, then stops. At 20% it goes 0→3→6. The boss
// teleports last.
void Kind32NextWave(EnemySlot& boss) {
  boss.patternArg = static_cast<uint16_t>(Mod<int>(boss.patternArg + 1, 3));
  boss.E_TIME = 10;
  SpawnBossPatterns(boss, 0, 3);  // three shockwaves
  const float life = static_cast<float>(boss.E_LIFE);
  if (boss.E_LIFE < boss.lifeMax / 2 && boss.pattern <= 3) {
    const bool third = life < 0.25f * static_cast<float>(boss.lifeMax);
    const int toward = boss.E_X > player.x ? 1 : 0;
    Kind32CopySpawn(7, 0, toward);
    Kind32CopySpawn(7, 1, toward);
    if (third) Kind32CopySpawn(7, 2, boss.E_X < player.x ? 1 : 0);
    boss.pattern = static_cast<uint16_t>(boss.pattern + (third ? 3 : 2));
    bossEffectFrames = 24;
  }
  const int param = RandomInt(719);
  SpawnHighEffect(87, 24, boss.E_X, boss.E_Y - 20, param, 180, 0);
  RequestScreenEffect(4, 12, 0, boss.E_X, boss.E_Y - 20);
  StartWhiteFlash(4, 6);
  boss.E_X = Kind32TeleportX(boss.E_X, player.x);
}

// Armor is rewritten every tick. Tick 1 centres the boss at y 250. Waves run below E_TIME 900, and
// a finished wave jumps to 899, so the next wave comes 121 ticks later at 1020. A wave that never
// finishes still reaches 1020 through the normal count.
void ActUfoCommand32(EnemySlot& boss) {
  boss.guard = -2;
  boss.E_AMOR = KIND32_ARMOR;
  if (OnTick(boss.E_TIME, 1)) {
    boss.E_Y = 250;
    boss.E_X = ArenaMiddleX();
    SpawnAmbientParticle(6, 0);  // the fifth-phase body
  }
  if (OnTick(BossLoopTime(), 128)) TriggerQuip(0, QUIP32_UFOS);
  if (boss.E_TIME < 900) {
    const float life = static_cast<float>(boss.E_LIFE);
    const float lifeMax = static_cast<float>(boss.lifeMax);
    // Above 60% life f is 1, above 30% it is 0.75, and otherwise it is 0.5, which shortens each
    // wave's limit.
    const float f = life > 0.6f * lifeMax ? 1.0f : life > 0.3f * lifeMax ? 0.75f : 0.5f;
    const int32_t end = Kind32UfoWave(boss, boss.patternArg, f);
    if (BossTick() && boss.E_TIME - 10 >= end) boss.E_TIME = 899;
  }
  if (OnTick(boss.E_TIME, 1020)) Kind32NextWave(boss);
}

// The last form's mouth and eye.
WorldPoint Kind32Mouth(const EnemySlot& boss) {
  // 124 px to the right for facing 0 and to the left for facing 1, 150 px up.
  return {std::trunc(boss.E_X) + 124 - 248 * static_cast<float>(boss.facing), std::trunc(boss.E_Y) - 150};
}
// The eye sits on the side opposite the mouth: 72 px left for facing 0 and right for facing 1, 246
// px up.
WorldPoint Kind32Eye(const EnemySlot& boss) {
  return {boss.E_X - 72 + 144 * static_cast<float>(boss.facing), boss.E_Y - 246};
}

// The kind-88 effect over the last form, showing the frame it leaves.
void Kind32FormMark(const EnemySlot& boss, int life, float y) { SpawnEffect(88, life, boss.E_X, y, boss.frame, 0, 0); }
// A change of pose: the mark, then the new frame.
void Kind32Pose(EnemySlot& boss, int frame) {
  // The mark shows the old frame and lasts 16 ticks, so the pose change shows the old pose fading.
  Kind32FormMark(boss, 16, boss.E_Y);
  boss.frame = static_cast<uint8_t>(frame);
}

// Two sparks per call, each placed within a 24 px square centred on the mouth.
void Kind32MouthSparks(const EnemySlot& boss) {
  const WorldPoint m = Kind32Mouth(boss);
  for (int k = 0; k < 2; ++k) {
    const int angle = RandomInt(719);
    const int param = RandomInt(719);
    const int dy = RandomInt(24);
    const int dx = RandomInt(24);
    SpawnEffect(74, 24, m.x - 12 + static_cast<float>(dx), m.y - 12 + static_cast<float>(dy), param,
                static_cast<uint16_t>(angle), 0);
  }
}

// The breath's pulse at the mouth on every fourth tick.
void Kind32MouthPulse(const EnemySlot& boss) {
  // Called on every fourth tick of the breath and the entrance, with shake 8 each time.
  const WorldPoint m = Kind32Mouth(boss);
  RequestScreenEffect(4, 12, 0, m.x, m.y);
  RaiseShake(8);
  const int angle = RandomInt(719);
  SpawnEffect(90, 8, m.x, m.y, 0, static_cast<uint16_t>(angle), 0);
}

// Clearing patternArg restarts the attack sequence, so the next pick is a leap.
void Kind32FormReset(EnemySlot& boss) {
  boss.pattern = FORM32_CHOOSE;
  boss.patternArg = 0;
  boss.E_TIME = 0;
}

// patternArg counts through the sequence. At 0 the choice is a leap. At 1 the eye is chosen when
// the player is far away (over 600 px, or 500 on hard) or above y 220, the breath on a
// RandomInt(8) over 2 when within 128 px, and otherwise a leap. At 9 the choice is the breath
// within 400 px (350 on hard), otherwise the eye. Any other value gives the eye.
int Kind32FormChoice(const EnemySlot& boss) {
  const bool hard = HardDifficulty();
  const float dx = std::fabs(boss.E_X - player.x);
  switch (boss.patternArg) {
    case 0: return FORM32_LEAP;
    case 1:
      if (dx > (hard ? 500.0f : 600.0f) || player.y < 220) return FORM32_EYE;
      if (dx < 128 && RandomInt(8) > 2) return FORM32_BREATH;
      return FORM32_LEAP;
    case 9: return dx < (hard ? 350.0f : 400.0f) ? FORM32_BREATH : FORM32_EYE;
    default: return FORM32_EYE;
  }
}

// Tick 1 crouches, and hard skips ahead to 22. Tick 42 jumps at -1.5, with 5.5 in the facing's
// direction. The first ground contact after 42 lands with shake and moves to E_TIME 100. The slide
// is damped to 129, and tick 130 picks again. The sequence moves 0→1 and 1→9.
void Kind32FormLeap(EnemySlot& boss) {
  const int32_t t = boss.E_TIME;
  if (OnTick(t, 1)) {
    Kind32Pose(boss, 1);
    if (HardDifficulty()) boss.E_TIME = 22;
  }
  if (OnTick(t, 42)) {
    Kind32Pose(boss, 2);
    boss.E_DY = -1.5f;
    // ActLastForm32 sets facing by side of the middle at each attack's tick 1. So a form on the
    // right faces 1 and leaps left, toward the middle.
    boss.E_DX = boss.facing == 0 ? 5.5f : -5.5f;
  }
  if (boss.E_TIME < 100) {
    boss.E_DY += QuarteredInSlowMotion(0.12f);
    if (boss.E_TIME > 42 && boss.E_DY > 0 && boss.E_Y + boss.E_DY >= KIND32_GROUND) {
      boss.E_Y = KIND32_GROUND;
      boss.E_DY = 0;
      Kind32FormMark(boss, 16, KIND32_GROUND);
      boss.frame = 1;
      boss.E_TIME = 100;
      RaiseShake(12);
      PlayBossSound(SE_DOWN);
    }
  }
  if (boss.E_TIME >= 100 && boss.E_TIME <= 129) DampPerQuarterStep(boss.E_DX, 0.95f);
  if (OnTick(boss.E_TIME, 130)) {
    boss.E_TIME = 0;
    boss.pattern = FORM32_CHOOSE;
    boss.patternArg = static_cast<uint16_t>(boss.patternArg == 1 ? 9 : boss.patternArg + 1);
  }
}

// The mouth opens at tick 48 on hard or 72 otherwise. From the next tick to 127 it sparks every
// tick, releases the row-20 breath once, pulses every 4 ticks and leaves a mark every 6. Hard adds
// beam pairs from both walls at 72 and 120. The attack ends at 136 on hard or 160.
void Kind32FormBreath(EnemySlot& boss) {
  const int32_t t = boss.E_TIME;
  const bool hard = HardDifficulty();
  const int32_t open = hard ? 48 : 72;
  if (OnTick(t, 1)) Kind32Pose(boss, 1);
  if (OnTick(t, open)) {
    Kind32Pose(boss, 3);
    RaiseShake(16);
  }
  if (BossTick() && t > open && t <= 127) {
    Kind32MouthSparks(boss);
    if (t == open + 1) Kind32CopySpawn(20, 0);  // the breath
    if (Mod(t, 4) == 1) Kind32MouthPulse(boss);
    if (Mod(t, 6) == 1) Kind32FormMark(boss, 12, boss.E_Y);
  }
  if (hard && OnTick(t, 72)) {
    SpawnMovingEffect(0, 82, 0, 100, 4, 108, 1, 0, 1);
    SpawnMovingEffect(360, 82, ArenaWidth(), 100, 4, 108, 1, 1, 1);
  }
  if (hard && OnTick(t, 120)) {
    SpawnMovingEffect(0, 82, 0, 80, 4, 108, 1, 0, 0);
    SpawnMovingEffect(360, 82, ArenaWidth(), 80, 4, 108, 1, 1, 0);
  }
  if (OnTick(t, hard ? 136 : 160)) Kind32FormReset(boss);
}

// Poses 3, 0 and 1 come at ticks 1, 4 and 7. From 42 a row-21 shot fires every fourth tick to 199,
// or 319 on hard, cycling patterns by Mod(t / 4, 4): t 45 gives 3 and t 49 gives 0. Hard also
// fires sixteen effects every 8 ticks from 96 to 216.
void Kind32FormEye(EnemySlot& boss) {
  const int32_t t = boss.E_TIME;
  const bool hard = HardDifficulty();
  const WorldPoint e = Kind32Eye(boss);
  if (OnTick(t, 1)) Kind32Pose(boss, 3);
  if (OnTick(t, 4)) Kind32Pose(boss, 0);
  if (OnTick(t, 7)) Kind32Pose(boss, 1);
  if (OnTick(t, 42)) SpawnHighEffect(89, 160, std::trunc(e.x), std::trunc(e.y), 0, 0, 0);
  if (BossTick() && t >= 42 && t <= (hard ? 319 : 199) && Mod(t, 4) == 1) {
    Kind32CopySpawn(21, Mod(t / 4, 4));
    if (Mod(t, 8) == 1) bossEffectFrames = 24;
  }
  if (hard && BossTick() && t >= 96 && t <= 216 && Mod(t - 96, 8) == 0) {
    const int k = (t - 96) / 8;
    const int dy = RandomInt(20);
    const int dx = RandomInt(20);
    // The sign follows the facing. For facing 1 and k 0 this is (4 + 30) × 30 = 1020 before
    // WrapAngle.
    const int angle = WrapAngle(((Mod(k, 8) + 4) * (2 * boss.facing - 1) + 30) * 30);
    SpawnEffect(80, 64, e.x - 10 + static_cast<float>(dx), boss.E_Y - 280 + static_cast<float>(dy), 1,
                static_cast<uint16_t>(angle), 0);
    PlayBossSound(SE_ACT05);
  }
  if (OnTick(t, hard ? 340 : 240)) Kind32FormReset(boss);
}

// Tick 1 shows frame 3 and starts 96 frames of slow motion. Ticks 1 to 59 spark the mouth. Between
// pulses, the screen effect alone repeats while slow motion lasts. Tick 120 hands over to the
// first pick, with patternArg still 0 from ActFinalStart32, so the first attack is a leap.
void Kind32FormEntrance(EnemySlot& boss) {
  const int32_t t = boss.E_TIME;
  if (OnTick(t, 1)) {
    boss.frame = 3;
    StartWhiteFlash(30, 30);
    RaiseShake(16);
    slowMotionFrames = 96;
    PlayBossSound(SE_ACT16);
  }
  if (BossTick() && t >= 1 && t <= 59) {
    Kind32MouthSparks(boss);
    if (Mod(t, 4) == 1) {
      Kind32MouthPulse(boss);
    } else if (slowMotionFrames > 0) {
      const WorldPoint m = Kind32Mouth(boss);
      RequestScreenEffect(4, 12, 0, m.x, m.y);
    }
    if (Mod(t, 6) == 1) Kind32FormMark(boss, 12, boss.E_Y);
  }
  if (OnTick(t, 120)) Kind32FormReset(boss);
}

// Armor and guard are reset every tick. The quips follow the loop clock at 180 and 2100. In the
// choosing state the form stands still in pose 0 and picks at tick 32.
void ActLastForm32(EnemySlot& boss) {
  boss.E_AMOR = KIND32_ARMOR;
  boss.guard = -2;
  if (OnTick(boss.E_TIME, 1)) boss.facing = boss.E_X >= ArenaMiddleX() ? 1 : 0;
  if (OnTick(BossLoopTime(), 180)) TriggerQuip(0, QUIP32_FORM);
  if (OnTick(BossLoopTime(), 2100)) TriggerQuip(0, QUIP32_FORM_LATE);
  // Kept: the box stays in the kind's row until a phase break and the next
  // stage load restore it.
  if (const std::array<int32_t, 4>* box = SlotAt(kKind32FormBoxes, boss.frame)) {
    // Written into the kind's shared stats, which Kind32CentreY also reads. Frames outside 0 to 3
    // leave the last box in place.
    EnemyKindStats& stats = enemyKindStats[KIND_BOSS_STAGE2];
    stats.centerX = (*box)[0];
    stats.centerY = (*box)[1];
    stats.halfWidth = (*box)[2];
    stats.halfHeight = (*box)[3];
  }
  switch (boss.pattern) {
    case FORM32_CHOOSE:
      boss.E_DX = 0;
      boss.E_DY = 0;
      if (OnTick(boss.E_TIME, 1)) Kind32Pose(boss, 0);
      if (OnTick(boss.E_TIME, 32)) {
        boss.pattern = static_cast<uint16_t>(Kind32FormChoice(boss));
        boss.E_TIME = 0;
      }
      return;
    case FORM32_LEAP: Kind32FormLeap(boss); return;
    case FORM32_BREATH: Kind32FormBreath(boss); return;
    case FORM32_EYE: Kind32FormEye(boss); return;
    case FORM32_ENTRANCE: Kind32FormEntrance(boss); return;
    default: return;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Think
// ---------------------------------------------------------------------------

void ThinkKind32(EnemySlot& boss) {
  // The phase plan waits until the boss has appeared; movement and MoveBossBody run in every
  // state.
  if (boss.state != ENEMY_APPEARING) Kind32Phases(boss);
  Kind32Movement(boss);
}

// ---------------------------------------------------------------------------
// Act
// ---------------------------------------------------------------------------

void ActKind32(EnemySlot& boss) {
  // HoldBossArmorInAction runs before any action's routine, and actionArg then picks the routine.
  HoldBossArmorInAction(boss, 1);
  switch (boss.actionArg) {
    case ACT32_PHASE_START: ActPhaseStart32(boss); return;
    case ACT32_SUMMON_RIDERS: ActSummonRiders(boss); return;
    case ACT32_DIVE: ActDive32(boss); return;
    case ACT32_COUNTER_DASH: ActCounterDash32(boss); return;
    case ACT32_RING_BURST: ActRingBurst32(boss); return;
    case ACT32_HIDDEN_CHARGE: ActHiddenCharge32(boss); return;
    case ACT32_REAPPEAR: ActReappear32(boss); return;
    case ACT32_BEAM_SUMMON: ActBeamSummon32(boss); return;
    case ACT32_GATHER: ActGather32(boss); return;
    case ACT32_FINAL_START: ActFinalStart32(boss); return;
    case ACT32_SCENE_POSE: ActScenePose32(boss); return;
    case ACT32_STAND: ActStand32(boss); return;
    case ACT32_UFO_COMMAND: ActUfoCommand32(boss); return;
    case ACT32_LAST_FORM: ActLastForm32(boss); return;
    default: return;
  }
}

// ---------------------------------------------------------------------------
// Sprite frame
// ---------------------------------------------------------------------------

namespace {

// The flying cells: the first eight once, then 2 to 7 round.
int Kind32FlyCell(int32_t t) { return t / 4 < 8 ? t / 4 : Mod((t - 8) / 4, 6) + 2; }

// Moving forward: E_DX of the facing's sign.
bool Kind32Forward(const EnemySlot& boss) { return boss.facing == 0 ? boss.E_DX > 0 : boss.E_DX < 0; }

// Between phases, hover counts 1 to 3 give cell 8 and 4 to 7 give cell 9, with row 1 when still or
// moving forward and row 2 otherwise. A count of 8 or more, or a stop, gives row 0's eight cells,
// 6 ticks each. Otherwise the flying cells play, and Kind32FlyCell's first eight cells run 4 ticks
// each before 2 to 7 repeat. For example, t 40 gives cell 4.
int Kind32FlightCell(EnemySlot& boss) {
  const int32_t t = boss.E_TIME;
  const bool noPhase = !BossPhaseActive();
  const int hover = boss.patternArg;
  if (noPhase && hover >= 1 && hover <= 7) {
    boss.action = boss.E_DX == 0 || Kind32Forward(boss) ? 1 : 2;
    return hover / 4 + 8;
  }
  if ((noPhase && hover >= 8) || boss.E_DX == 0) {
    boss.action = 0;
    return Mod(t / 6, 8);
  }
  if (Kind32Forward(boss)) boss.action = 1;  // backward: row 2 as the think routine left it
  return Kind32FlyCell(t);
}

// Only these five actions override the table's frame. Hidden charge: row 13, cells up to 10 at 3
// ticks each. Reappear: row 8, cells 9 to 15. Gather: cells 0 to 6 at 6 ticks each, then 7 to 9 in
// a loop; t 60 gives 7. From 230 it plays cells 10 to 15.
int Kind32ActionCell(EnemySlot& boss) {
  const int32_t t = boss.E_TIME;
  switch (boss.actionArg) {
    case ACT32_HIDDEN_CHARGE: boss.action = 13; return std::min(t / 3, 10);
    case ACT32_REAPPEAR: boss.action = 8; return std::min(t / 4 + 9, 15);
    case ACT32_GATHER: {
      if (t >= 230) return std::min((t - 230) / 4 + 10, 15);
      const int f = t / 6;
      return f <= 6 ? f : Mod(f - 7, 3) + 7;
    }
    // Driven by the pattern counter, not E_TIME. Counts under 90 give cells 0 to 2. After that
    // come cells 3 and 4, then 5 to 10 in a loop. For example, p 130 gives b 13, which is cell 7.
    case ACT32_FINAL_START: {
      const int p = boss.pattern;
      if (p < 90) return std::min(p / 4, 2);
      const int b = (p - 90) / 4 + 3;
      return b <= 4 ? b : Mod(b - 5, 6) + 5;
    }
    case ACT32_SCENE_POSE:
      if (boss.pattern <= 1) {
        boss.action = 4;
        return 7;
      }
      // Mended: a script's pose number past the row shows its last frame.
      boss.action = KIND32_SCENE_ROW;
      // Pose numbers from 2 up map to row 16's cells 0 to 6. For example, pose 5 shows cell 3.
      return std::min(boss.pattern - 2, POSE32_LAST_FRAME);
    // Cells 5 to 10 at 4 ticks each, then cell 11 from t 127.
    case ACT32_STAND: boss.action = 13; return t >= 127 ? 11 : std::min(t / 4 + 5, 10);
    default: return boss.frame;
  }
}

// In the air, cells 0 to 3 come from b + t / 5. Hit kinds 4 and 14 start at b -5, so they hold
// cell 0 longer: t 30 gives cell 1. On the ground the boss lies on cell 4 to t 500, then plays 4
// to 7. After t 544, between phases, it gets up through cells 8 to 10: t 548 gives 9.
int Kind32DefeatedCell(const EnemySlot& boss) {
  const int32_t t = boss.E_TIME;
  const int b = boss.hitKind == 4 || boss.hitKind == 14 ? -5 : -2;
  int cell = boss.airborne != 0 ? std::clamp(b + t / 5, 0, 3) : t < 500 ? 4 : std::clamp((t - 500) / 4 + 4, 4, 7);
  if (t > 544 && !BossPhaseActive()) cell = std::min((t - 544) / 4 + 8, 10);  // getting up
  return cell;
}

}  // namespace

// Some states also write boss.frame or boss.action, and the returned cell is only valid with those
// set. In state 2, the first 8 ticks while moving use cells 8 and 9 of row 1 or 2; otherwise the
// state cycles cells 0 to 7. Knockback gives cell 0 below t 8, 1 to t 11, then 2.
uint8_t SelectSpriteFrameKind32(EnemySlot& boss) {
  const int32_t t = boss.E_TIME;
  switch (boss.state) {
    case ENEMY_APPEARING: return static_cast<uint8_t>(Mod(t / 6, 8));
    case ENEMY_NORMAL:
      if (t < 8 && boss.E_DX != 0) {
        boss.action = Kind32Forward(boss) ? 1 : 2;
        boss.frame = static_cast<uint8_t>(t / 4 + 8);
      } else {
        boss.frame = static_cast<uint8_t>(Mod(t / 6, 8));
      }
      return boss.frame;
    case ENEMY_MOVING: boss.frame = static_cast<uint8_t>(Kind32FlyCell(t)); return boss.frame;
    case ENEMY_AIRBORNE: return static_cast<uint8_t>(Kind32FlightCell(boss));
    case ENEMY_STATE_5: return 0;
    case ENEMY_ACTION: return static_cast<uint8_t>(Kind32ActionCell(boss));
    case ENEMY_KNOCKBACK: return static_cast<uint8_t>(std::clamp(t / 4 - 1, 0, 2));
    case ENEMY_DEFEATED: return static_cast<uint8_t>(Kind32DefeatedCell(boss));
    default: return 0;
  }
}

// ---------------------------------------------------------------------------
// Motion tables
// ---------------------------------------------------------------------------

void FillMotionHeadersKind32(int slot) { WriteMotionHeaders(slot, kKind32Headers.data(), kKind32Headers.size()); }
// Writes all 192 runs built at compile time into the given motion slot.
void FillMotionFramesKind32(int slot) { WriteMotionFrames(slot, kKind32Frames.data(), kKind32Frames.size()); }
