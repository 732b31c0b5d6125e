// The fairies: the plain, green, blue and white fairy (kinds 8 to 11) and the
// skeleton every fairy shares (the veteran fairies 13 and 14 too): hovering
// with a bob where they appeared, an attack window while they hover, patrols
// about their spawn point, the look-around, the drift after a blow and one
// sprite-cell rule. Then each kind's attacks and their shots.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <numbers>

#include "common/arith.h"
#include "effects/effect_recipe.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "enemies/kinds/kind_tables.h"
#include "enemies/kinds/kinds.h"
#include "enemies/motion_tables.h"
#include "frame/frame_state.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/sound.h"
#include "player/object_common.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/geometry.h"
#include "stage/map.h"
#include "stage/scenario.h"
#include "stage/sound.h"
#include "stage/stage_state.h"

namespace {

// ---------------------------------------------------------------------------
// How each fairy kind fills in the skeleton
// ---------------------------------------------------------------------------

// The actions a fairy enters (EnterEnemyAction's argument).
constexpr int ATTACK_A = 0;
// These three values are the actionArg that EnterEnemyAction receives and that the ActKind
// handlers and FairySpriteCell switch on. In this file only ActKind10 and ActKind11 run anything
// for ATTACK_B.
constexpr int LOOK_AROUND = 1;
constexpr int ATTACK_B = 2;

// What a fairy does when the hover roll comes up with the character in front.
enum class FrontChoice : uint8_t {
  PATROL,
  ATTACK_B,
  // With lifeMax 100, a fairy at 51 life takes attack A. At 50 life it takes attack B if the
  // character is under 800 px away in x, and otherwise it looks around.
  BY_LIFE,  // attack A while more than half its life is left, else attack B
            // within 800 px, else the look-around
};

// The patrol's vertical rule.
enum class PatrolHeight : uint8_t {
  SPAWN_HEIGHT,            // steered back beyond 32 px from the spawn height
  // Only the green fairy's row uses this rule.
  SPAWN_HEIGHT_OR_BOTTOM,  // also lifted off the area's bottom, else damped
};

// The drift after a knock-back (state 4).
enum class FairyDrift : uint8_t {
  // Used by every row except the white fairy's.
  DAMPED,          // slowed by 0.98 per quarter step
  UNDAMPED_TWICE,  // not slowed, covered twice a frame
};

// One row per fairy kind. RowOf finds it on each think and look-around call, so the shared
// skeleton differs between kinds only through these thresholds.
struct FairyRow {
  uint8_t kind;
  // The window is open while E_TIME runs from 2 up to this value. A window of 24 gives 23 ticks.
  // The blue row's 0 is never read, because BlueHoverState has no window.
  int32_t window;        // W: the attack window's last tick of hovering
  float windowDy;        // V: |dy| below it
  float windowDx;        // H: |dx| below it
  uint8_t windowAttack;  // the action the window enters
  int roll;              // R: RandomInt(R) = 1 per tick from 24 ticks of hovering
  FrontChoice front;
  // Checked only after 24 ticks of patrol, and only on a draw of 1 from RandomInt(8).
  float stopDy;  // S: a patrol stops with the character in front, |dy| below it
  // A patrol turns around once its x is more than P past the spawn point's x. With P 200 and a
  // spawn x of 1000, it turns at beyond 1200 or below 800.
  float bound;   // P: patrol bounds about the spawn point's x
  PatrolHeight height;
  FairyDrift drift;
  uint8_t lookAttack;  // the attack the look-around turns into
  bool slowdown;       // moves halved by the marked enemy's slowdown
  // Only the two veteran rows set this, which keeps their guard at -2 in every state.
  bool armored;        // guard -2 on every think call
};

// The blue fairy has a think of its own (no window, no patrol); only its roll,
// its drift and its slowdown rule come from its row.
constexpr FairyRow kFairyRows[] = {
    {KIND_FAIRY, 24, 96, 300, ATTACK_A, 32, FrontChoice::PATROL, 80, 200, PatrolHeight::SPAWN_HEIGHT,
     FairyDrift::DAMPED, ATTACK_A, true, false},
    {KIND_FAIRY_GREEN, 32, 250, 300, ATTACK_A, 32, FrontChoice::PATROL, 80, 100, PatrolHeight::SPAWN_HEIGHT_OR_BOTTOM,
     FairyDrift::DAMPED, ATTACK_A, true, false},
    {KIND_FAIRY_BLUE, 0, 0, 0, ATTACK_A, 64, FrontChoice::PATROL, 0, 0, PatrolHeight::SPAWN_HEIGHT, FairyDrift::DAMPED,
     ATTACK_A, false, false},
    {KIND_FAIRY_WHITE, 32, 250, 300, ATTACK_B, 32, FrontChoice::PATROL, 80, 100, PatrolHeight::SPAWN_HEIGHT,
     FairyDrift::UNDAMPED_TWICE, ATTACK_B, true, false},
    {KIND_FAIRY_VETERAN_1, 32, 100, 160, ATTACK_A, 24, FrontChoice::ATTACK_B, 90, 100, PatrolHeight::SPAWN_HEIGHT,
     FairyDrift::DAMPED, ATTACK_A, true, true},
    {KIND_FAIRY_VETERAN_2, 32, 100, 160, ATTACK_A, 24, FrontChoice::BY_LIFE, 90, 350, PatrolHeight::SPAWN_HEIGHT,
     FairyDrift::DAMPED, ATTACK_A, true, true},
};
// RowOf scans these rows in order and falls back to row 0, the plain fairy, for a kind not listed.
// A new kind needs its own row here and this count raised.
static_assert(std::size(kFairyRows) == 6);

// ---------------------------------------------------------------------------
// Motion tables (the row builders are kind_tables.h)
// ---------------------------------------------------------------------------

}  // namespace

// The rows of the four ordinary fairies (a named namespace keeps the
// builders' names out of the other kinds' files).
namespace fairy_rows {

using namespace kind_tables;

// The larger cell shape used by both look-around frame runs. Every other body run uses Cell's
// default shape.
constexpr CellShape LOOK_CELL = {96, 96, 48, 72};

// Body motions 0 to 5 and 7 are shared by all four kinds. Motion slots 6 and 8 are left for each
// kind's attack rows below, which are appended to these.
constexpr MotionHeaderRow kBodyHeaders[] = {
    {0, Body(12, 6, 2)},  // hover
    {1, Body(12, 3, 4)},  // patrol
    {2, Body(12, 6, 2)},  // drift
    {3, Body(6, 3, 2)},   // knock-back
    {4, Body(28, 4, 7)},  // defeat
    {5, Body(1, 1, 1)},   // single cell
    {7, LookAround()},
};
static_assert(std::size(kBodyHeaders) == 7);

// Each body run's third value equals the first Body argument of its motion's header (12, 12, 12,
// 6, 28, 1). The look-around alone has two frames, 0 and 1, and LookAround gives up only on frame
// 0.
constexpr MotionFrameRun kBodyFrames[] = {
    {0, 0, 12, Cell(1)},
    {1, 0, 12, Cell(1)},
    {2, 0, 12, Cell(1)},
    {3, 0, 6, Cell(1)},
    {4, 0, 28, Cell(1)},
    {5, 0, 1, Cell(1)},
    {7, 0, 1, Cell(122, LOOK_CELL)},
    {7, 1, 4, Cell(6, LOOK_CELL)},
};
static_assert(std::size(kBodyFrames) == 8);

// Plain fairy: attack A, the shot.
constexpr MotionHeaderRow kAttackHeaders08[] = {
    {6, Attack(8, {72, 30, 16, 12, 1, 0, 0, 1.5f})},
};
constexpr AttackFrames kAttackFrames08[] = {
    {6, {8, 8, 32, 6, 6, 6, 6, 38}, {32, 32, 16, -8}, 3, 1, 60, FAIRY_CELL},
};
// Green fairy: attack A, the beam.
constexpr MotionHeaderRow kAttackHeaders09[] = {
    {6, Attack(8, {160, 80, 42, 18, 1, 0, 0, 6.0f})},
};
constexpr AttackFrames kAttackFrames09[] = {
    {6, {8, 8, 64, 6, 6, 6, 6, 38}, {64, 64, 16, -8}, 3, 1, 60, FAIRY_CELL},
};
// Blue fairy: attack A, the bomb; attack B, the fan.
constexpr MotionHeaderRow kAttackHeaders10[] = {
    {6, Attack(8, {180, 100, 24, 20, 1, 5, 1, 0.0f})},
    {8, Attack(8, {70, 40, 24, 12, 1, 0, 0, 4.0f})},
};
// Action 6 here is the bomb and action 8 is the fan; BOMB_ACTION and FAN_ACTION below rely on
// those numbers.
constexpr AttackFrames kAttackFrames10[] = {
    {6, {8, 8, 64, 3, 3, 38, 6, 6}, {96, 96, 2, -96}, 2, 8, 60, FAIRY_CELL},
    {8, {8, 8, 32, 6, 6, 6, 6, 38}, {48, 48, 16, -8}, BY_ACT, 0, 0, FAIRY_CELL},
};
// White fairy: attack A, the wave; attack B, the spiral.
constexpr MotionHeaderRow kAttackHeaders11[] = {
    {6, Attack(8, {18, 8, 24, 18, 1, 0, 0, 6.0f})},
    {8, Attack(8, {20, 10, 16, 12, 1, 0, 1, 4.0f})},
};
constexpr AttackFrames kAttackFrames11[] = {
    {6, {5, 5, 24, 6, 6, 6, 6, 38}, {64, 160, 16, -8}, 3, 1, 60, FAIRY_CELL},
    {8, {8, 8, 48, 3, 3, 90, 5, 5}, {20, 20, 16, -16}, BY_ACT, 0, 0, FAIRY_CELL},
};

// Each kind's tables are the shared body rows joined with that kind's attack runs, built as
// constants. FillMotionHeadersKindNN and FillMotionFramesKindNN copy them into a motion slot.
constexpr auto kHeaders08 = JoinHeaders(kBodyHeaders, kAttackHeaders08);
constexpr auto kFrames08 = JoinFrames(kBodyFrames, AttackRuns(kAttackFrames08));
constexpr auto kHeaders09 = JoinHeaders(kBodyHeaders, kAttackHeaders09);
constexpr auto kFrames09 = JoinFrames(kBodyFrames, AttackRuns(kAttackFrames09));
constexpr auto kHeaders10 = JoinHeaders(kBodyHeaders, kAttackHeaders10);
constexpr auto kFrames10 = JoinFrames(kBodyFrames, AttackRuns(kAttackFrames10));
constexpr auto kHeaders11 = JoinHeaders(kBodyHeaders, kAttackHeaders11);
constexpr auto kFrames11 = JoinFrames(kBodyFrames, AttackRuns(kAttackFrames11));

}  // namespace fairy_rows

namespace {

// ---------------------------------------------------------------------------
// Other constants
// ---------------------------------------------------------------------------

constexpr int32_t APPEAR_TICKS = 24;
// Both hover states roll, and the blue fairy's distance check opens, only from this tick.
// PatrolState uses its own literal 24 for its stop roll.
constexpr int32_t ROLL_FROM = 24;
// Bob writes a new vertical speed only while |E_DY| is at most this. Its own amplitude is the same
// 0.05, so once bobbing the fairy keeps bobbing until something sets a faster speed.
constexpr float BOB_BELOW = 0.05f;
constexpr float BOB_HEIGHT = 0.05f;
constexpr float PATROL_SPEED = 0.4f;
// Within 32 px of the spawn height the patrol leaves its vertical speed alone, or, for the green
// fairy, applies the bottom or damping rule.
constexpr float SPAWN_HEIGHT_BAND = 32;
constexpr float CLIMB_SPEED = 0.2f;
constexpr float BOTTOM_CLIMB_SPEED = 0.6f;
// The green fairy counts as near the bottom once E_Y is more than mapHeightPx - 160.
constexpr int BOTTOM_BAND = 160;
constexpr float DRIFT_DAMPING = 0.98f;
// In the drift, a vertical speed under 0.2 either way is snapped to 0.
constexpr float DRIFT_STOP = 0.2f;
// The look-around gives up at 120 ticks or later, and only while on its frame 0.
constexpr int32_t LOOK_GIVE_UP = 120;

constexpr int GLOW_EFFECT = 116;
constexpr int GLOW_LIFE = 16;
constexpr uint16_t GLOW_ANGLE = 12;

// The shots' pictures (catalogue rows).
constexpr int IMG_SHOT_GLOW = EEf(2);
constexpr int IMG_SHOT_CORE = EEf(3);

// ---------------------------------------------------------------------------
// Shared arithmetic
// ---------------------------------------------------------------------------

float Dx(const EnemySlot& e) { return player.x - e.E_X; }
float Dy(const EnemySlot& e) { return player.y - e.E_Y; }

// Facing 0 looks toward greater x. A dx of exactly 0 counts as in front for facing 0 but as behind
// for facing 1.
bool InFront(const EnemySlot& e) { return e.facing == 0 ? Dx(e) >= 0 : Dx(e) < 0; }

// Returns 0 for 0, so a multiplication by Sign(0) zeroes a speed.
float Sign(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

const FairyRow& RowOf(const EnemySlot& e) {
  for (const FairyRow& row : kFairyRows)
    if (row.kind == e.kind) return row;
  return kFairyRows[0];
}

// Stops the fairy and restarts E_TIME in ENEMY_NORMAL, so the attack window (ticks 2 to W) and the
// 24-tick roll delay both begin again.
void Hover(EnemySlot& e) {
  e.E_DX = 0;
  e.E_DY = 0;
  e.E_TIME = 0;
  e.state = ENEMY_NORMAL;
}

// The bob: a slow sine of 60 ticks while the vertical speed is small.
void Bob(EnemySlot& e) {
  // Angles here are in half degrees, 720 to a turn. 12 * E_TIME mod 720 goes round once every 60
  // ticks; at tick 15 the argument is 180, a quarter turn. The product is taken in 64 bits before
  // the Mod.
  if (std::fabs(e.E_DY) <= BOB_BELOW)
    e.E_DY = NegSinOf(static_cast<int>(Mod<int64_t>(int64_t{12} * e.E_TIME, 720))) * BOB_HEIGHT;
}

// The owner of an object is knocked back or defeated.
bool OwnerBeaten(const AttackObject& o) {
  // A null owner counts as not beaten, so the shot keeps flying. ENEMY_KNOCKBACK and every state
  // numbered after it count as beaten.
  const EnemySlot* owner = EnemyAt(o.ownerSlot);
  return owner != nullptr && owner->state >= ENEMY_KNOCKBACK;
}

// ---------------------------------------------------------------------------
// The skeleton's states
// ---------------------------------------------------------------------------

void Appear(EnemySlot& e) {
  // ThinkFairy returns straight after this call, so an appearing fairy neither moves nor meets
  // terrain for its first 24 ticks.
  if (e.E_TIME < APPEAR_TICKS) return;
  e.action = 0;
  e.E_TIME = 0;
  e.state = ENEMY_NORMAL;
}

// Reached only from HoverState's roll when the character is in front. The blue fairy never gets
// here.
void ChooseInFront(EnemySlot& e, const FairyRow& row) {
  switch (row.front) {
    case FrontChoice::PATROL: StartFairyPatrol(e); return;
    case FrontChoice::ATTACK_B: EnterEnemyAction(e, ATTACK_B); return;
    case FrontChoice::BY_LIFE:
      if (e.E_LIFE > e.lifeMax / 2)
        EnterEnemyAction(e, ATTACK_A);
      else if (std::fabs(Dx(e)) < 800)
        EnterEnemyAction(e, ATTACK_B);
      else
        EnterEnemyAction(e, LOOK_AROUND);
      return;
  }
}

// The order matters: the speeds are set and the fairy moves first, then the window is checked,
// then the roll, and terrain collision comes last. So even a call that enters an attack still
// collides with terrain.
void HoverState(EnemySlot& e, const FairyRow& row) {
  e.E_DX = 0;
  Bob(e);
  e.action = 0;
  MoveEnemyBySpeeds(e, row.slowdown);
  // For the plain fairy the window is ticks 2 to 24, with the character in front, under 96 px away
  // in y and under 300 px in x.
  if (e.E_TIME >= 2 && e.E_TIME <= row.window && InFront(e) && std::fabs(Dy(e)) < row.windowDy &&
      std::fabs(Dx(e)) < row.windowDx)
    EnterEnemyAction(e, row.windowAttack);
  // Entering the window's attack restarted E_TIME: no roll then.
  if (OnTick() && e.E_TIME >= ROLL_FROM) {
    const int roll = RandomInt(row.roll);
    // Behind the fairy, the roll always turns into the look-around. In front, the row's
    // FrontChoice decides.
    if (roll == 1) {
      if (!InFront(e))
        EnterEnemyAction(e, LOOK_AROUND);
      else
        ChooseInFront(e, row);
    }
  }
  CollideEnemyWithTerrain(e);
}

// Steers E_DY toward the spawn height from either side. A spawn y of 400 and a fairy at 440 give
// an offset of 40, which is past 32, so E_DY becomes -0.2 and E_Y falls back toward 400.
void PatrolHeightRule(EnemySlot& e, const FairyRow& row) {
  // Mended: a fairy spawned directly has no spawn point and reads none; the
  // green fairy's bottom rule then falls through to its damping.
  const EnemyPlacement* point = SpawnPointOf(e);
  const float off = point != nullptr ? e.E_Y - static_cast<float>(point->y) : 0;
  if (point != nullptr && std::fabs(off) > SPAWN_HEIGHT_BAND) {
    e.E_DY = -CLIMB_SPEED * Sign(off);
    return;
  }
  if (row.height != PatrolHeight::SPAWN_HEIGHT_OR_BOTTOM) return;
  // Within the band near the bottom, the green fairy gets 0.6 with the sign of its offset from the
  // spawn height. An offset of exactly 0 gives a speed of 0.
  if (point != nullptr && e.E_Y > static_cast<float>(mapHeightPx - BOTTOM_BAND))
    e.E_DY = -BOTTOM_CLIMB_SPEED * Sign(off);
  else
    DampPerQuarterStep(e.E_DY, DRIFT_DAMPING);
}

// The height rule and the move come before any stop check, so a stopping patrol still covers this
// tick's step.
void PatrolState(EnemySlot& e, const FairyRow& row) {
  PatrolHeightRule(e, row);
  MoveEnemyBySpeeds(e, row.slowdown);
  e.action = 1;
  if (e.E_TIME > 24) {
    const int roll = RandomInt(8);
    if (roll == 1 && InFront(e) && std::fabs(Dy(e)) < row.stopDy) {
      Hover(e);  // it stops; the attack window opens again
      return;
    }
  }
  // The timeout is drawn again on every call rather than fixed when the patrol starts. The patrol
  // ends on the first call whose draw is at or below E_TIME.
  const int timeout = RandomInt(120) + 100;
  if (e.E_TIME >= timeout) {
    Hover(e);
    // A fairy with no spawn point turns to face the character when its patrol ends. A dx of
    // exactly 0 leaves its facing as it was.
    if (SpawnPointOf(e) == nullptr) {
      const float dx = Dx(e);
      if (dx > 0)
        e.facing = 0;
      else if (dx < 0)
        e.facing = 1;
    }
    return;
  }
  CollideEnemyWithTerrain(e);
  if (const EnemyPlacement* point = SpawnPointOf(e)) {
    const float off = e.E_X - static_cast<float>(point->x);
    // The facing test stops the fairy from flipping back on the next tick while it is still beyond
    // the bound. The speed is negated rather than recomputed, so its size is kept.
    if (off > row.bound && e.facing == 0) {
      e.facing = 1;
      e.E_DX = -e.E_DX;
    }
    if (off < -row.bound && e.facing == 1) {
      e.facing = 0;
      e.E_DX = -e.E_DX;
    }
  }
  // The E_TIME guard keeps this test from firing in the patrol's first 8 ticks.
  if (e.E_X == e.trailX[0] && e.E_TIME > 8) {  // a wall stopped it
    e.facing = static_cast<uint8_t>(1 - e.facing);
    Hover(e);
  }
}

// The drift is the airborne state after a knock-back. Both branches snap a small vertical speed to
// 0, but only the damped branch slows the speeds.
void DriftState(EnemySlot& e, const FairyRow& row) {
  e.action = 2;
  if (row.drift == FairyDrift::DAMPED) {
    DampPerQuarterStep(e.E_DX, DRIFT_DAMPING);
    DampPerQuarterStep(e.E_DY, DRIFT_DAMPING);
    if (std::fabs(e.E_DY) < DRIFT_STOP) e.E_DY = 0;
    MoveEnemyBySpeeds(e, row.slowdown);
  } else {
    MoveEnemyBySpeeds(e, row.slowdown);
    if (std::fabs(e.E_DY) < DRIFT_STOP) e.E_DY = 0;
    // In the undamped drift the first move honours the slowdown and this second one does not, so
    // under slowdown the fairy covers one and a half steps instead of two.
    MoveEnemyBySpeeds(e, false);  // the second move always covers the full speeds
  }
  CollideEnemyWithTerrain(e);
  // The end tick is 64 minus a fresh draw on every call. A draw of 10 ends the drift at tick 54 or
  // later.
  const int roll = RandomInt(32);
  if (e.E_TIME >= 64 - roll) {
    e.E_TIME = 0;
    e.state = ENEMY_NORMAL;
  }
}

// ---------------------------------------------------------------------------
// The blue fairy's hover: idle off screen, attacks by distance, no patrol
// ---------------------------------------------------------------------------

bool NearView(const EnemySlot& e) {
  // The box runs from 60 px left of cameraX to 860 px right of it, and from 60 px above cameraY to
  // 510 px below it. With cameraX 0, x must lie in -60..860.
  return e.E_X >= cameraX - 60 && e.E_X <= cameraX + 860 && e.E_Y >= cameraY - 60 && e.E_Y <= cameraY + 510;
}

void BlueHoverState(EnemySlot& e, const FairyRow& row) {
  e.E_DX = 0;
  // Off screen, E_DY is kept but the fairy neither moves nor collides with terrain, and E_TIME is
  // not touched here.
  if (!NearView(e)) return;  // it waits off screen
  Bob(e);
  e.action = 0;
  MoveEnemyBySpeeds(e, row.slowdown);
  const float dx = Dx(e);
  const float dy = Dy(e);
  // From tick 24 on, a character in front, under 350 px away in x and with dy between -150 and 300
  // draws an attack. Within 64 px on both axes it is the fan, otherwise the bomb.
  if (e.E_TIME >= ROLL_FROM && InFront(e) && std::fabs(dx) < 350 && dy > -150 && dy < 300) {
    const bool close = std::fabs(dx) < 64 && std::fabs(dy) < 64;
    EnterEnemyAction(e, close ? ATTACK_B : ATTACK_A);
  }
  if (OnTick() && e.E_TIME >= ROLL_FROM) {
    const int roll = RandomInt(row.roll);
    // dx and dy were taken after this call's move. Entering an attack above has restarted E_TIME,
    // so no roll follows it in the same call.
    if (roll == 1 && (!InFront(e) || std::fabs(dx) > 400 || std::fabs(dy) > 300)) EnterEnemyAction(e, LOOK_AROUND);
  }
  CollideEnemyWithTerrain(e);
}

// ---------------------------------------------------------------------------
// The look-around
// ---------------------------------------------------------------------------

void LookAround(EnemySlot& e, const FairyRow& row) {
  // Both checks run in the same call, so a character in front on the give-up tick still starts the
  // attack after the patrol has been started.
  if (e.frame == 0 && e.E_TIME >= LOOK_GIVE_UP) StartFairyPatrol(e);  // it gives up looking
  if (InFront(e)) EnterEnemyAction(e, row.lookAttack);
  DampPerQuarterStep(e.E_DX, DRIFT_DAMPING);
  DampPerQuarterStep(e.E_DY, DRIFT_DAMPING);
}

// Unlike the others, the blue fairy gives up by hovering, not patrolling, and turns toward the
// character when it is within 224 px in x. A dx of 0 gives facing 1.
void BlueLookAround(EnemySlot& e) {
  if (e.frame == 0 && e.E_TIME >= LOOK_GIVE_UP) {
    Hover(e);
    const float dx = Dx(e);
    if (std::fabs(dx) < 224) e.facing = dx <= 0 ? 1 : 0;
  }
  // Uses the same distances as BlueHoverState's attack choice: the fan within 64 px on both axes,
  // the bomb under 300 px in x. Farther away it keeps looking.
  if (InFront(e)) {
    const float dx = std::fabs(Dx(e));
    if (dx < 64 && std::fabs(Dy(e)) < 64)
      EnterEnemyAction(e, ATTACK_B);
    else if (dx < 300)
      EnterEnemyAction(e, ATTACK_A);
  }
  DampPerQuarterStep(e.E_DX, DRIFT_DAMPING);
  // Its vertical speed is damped far harder than its horizontal one.
  DampPerQuarterStep(e.E_DY, 0.1f);
}

// ---------------------------------------------------------------------------
// Attacks
// ---------------------------------------------------------------------------

void PlainAttack(EnemySlot& e) {
  // The fairy holds guard -2 through frames 0 to 2. It hops back at 1.75 on frame 0, eases to 0.5
  // on frame 1, and shows the wind-up glow at tick 6 of frame 2.
  if (e.frame <= 2) e.guard = -2;
  if (e.frame == 0 && e.E_TIME <= 1) {  // a hop backward
    e.E_DY = 0;
    e.E_DX = ForwardSpeed(e, -1.75f);
  }
  if (e.frame == 1 && OnTick() && e.E_TIME == 1) {
    e.E_DX = ForwardSpeed(e, -0.5f);
    e.E_DY = 0;
  }
  if (e.frame == 2 && OnTick() && e.E_TIME == 6) SpawnFairyGlow(e);
  DampPerQuarterStep(e.E_DX, 0.98f);
  DampPerQuarterStep(e.E_DY, 0.995f);
}

}  // namespace

// ---------------------------------------------------------------------------
// The skeleton, for every fairy kind
// ---------------------------------------------------------------------------

float ForwardSpeed(const EnemySlot& e, float speed) { return e.facing == 0 ? speed : -speed; }

// Starts a patrol in the facing direction at 0.4 with no vertical speed. ChooseInFront and
// LookAround call it.
void StartFairyPatrol(EnemySlot& e) {
  e.state = ENEMY_MOVING;
  e.E_DY = 0;
  e.E_DX = ForwardSpeed(e, PATROL_SPEED);
  e.E_TIME = 0;
}

// The wind-up glow of an attack.
void SpawnFairyGlow(const EnemySlot& e) { SpawnEffect(GLOW_EFFECT, GLOW_LIFE, e.E_X, e.E_Y, e.slot, GLOW_ANGLE, 0); }

// airborne and flying are set on every call, before the state switch. States other than appearing,
// normal, moving and airborne do nothing here.
void ThinkFairy(EnemySlot& enemy) {
  const FairyRow& row = RowOf(enemy);
  enemy.airborne = 1;
  enemy.flying = 1;
  if (row.armored) enemy.guard = -2;
  switch (enemy.state) {
    case ENEMY_APPEARING: Appear(enemy); return;  // not even the terrain step
    case ENEMY_NORMAL:
      if (enemy.kind == KIND_FAIRY_BLUE)
        BlueHoverState(enemy, row);
      else
        HoverState(enemy, row);
      return;
    case ENEMY_MOVING:
      // None of the blue fairy's own states start a patrol. If its state is ENEMY_MOVING, this
      // call leaves it unchanged.
      if (enemy.kind != KIND_FAIRY_BLUE) PatrolState(enemy, row);
      return;
    case ENEMY_AIRBORNE: DriftState(enemy, row); return;
    default: return;
  }
}

// The look-around entry shared by ActKind08 to ActKind11. Other kinds get their row through RowOf.
void LookAroundFairy(EnemySlot& enemy) {
  if (enemy.kind == KIND_FAIRY_BLUE)
    BlueLookAround(enemy);
  else
    LookAround(enemy, RowOf(enemy));
}

// Hover, appearing and drift step one cell every 6 ticks through hoverCells. The patrol steps
// through 4 cells every 5 ticks.
uint8_t FairySpriteCell(const EnemySlot& enemy, int hoverCells, bool attackBShowsFrame) {
  const int t = enemy.E_TIME;
  switch (enemy.state) {
    case ENEMY_APPEARING:
    case ENEMY_NORMAL:
    case ENEMY_AIRBORNE: return static_cast<uint8_t>(Mod(t / 6, hoverCells));
    case ENEMY_MOVING: return static_cast<uint8_t>(Mod(t / 5, 4));
    case ENEMY_ACTION:
      switch (enemy.actionArg) {
        case ATTACK_A: return enemy.frame;
        case LOOK_AROUND:
          // Cells rise 0, 1, 2 until tick 30. Tick 30 shows 3 and tick 35 shows 4, held until 90.
          // Then they fall to 3 and 2 until 110, and after that to 1 and 0. At t 95 the cell is
          // max(3 - 1, 2) = 2.
          if (t < 30) return static_cast<uint8_t>(std::min(t / 5, 2));
          if (t < 90) return static_cast<uint8_t>(std::min((t - 30) / 5 + 3, 4));
          if (t < 110) return static_cast<uint8_t>(std::max(3 - (t - 90) / 5, 2));
          return static_cast<uint8_t>(std::max(1 - (t - 110) / 5, 0));
        case ATTACK_B: return attackBShowsFrame ? enemy.frame : 0;
        default: return 0;
      }
    // The cell is min(t / 3, 2) + 3 * pattern. With pattern 1 at t 4 that is 1 + 3 = 4, so pattern
    // 0 uses cells 0 to 2 and pattern 1 cells 3 to 5.
    case ENEMY_KNOCKBACK: {
      // Mended: a spawn trait above 1 asks for cells past the six of the
      // knock-back row; the row's last cell is drawn.
      return LastCellIfPast(enemy, std::min(t / 3, 2) + 3 * enemy.pattern);
    }
    case ENEMY_DEFEATED: {
      int cell = 0;
      // On the ground, cell 13 is held until tick 500, then steps every 6 ticks up to 17. For
      // hitKind 4 or 14 the cell stays at 18 until tick 25, then rises to 22.
      if (enemy.airborne == 0) {
        cell = t < 500 ? 13 : std::min((t - 500) / 6 + 13, 17);
      } else if (enemy.hitKind == 4 || enemy.hitKind == 14) {
        cell = std::max(18, std::min(t / 5 + 13, 22));
      } else if (enemy.hitKind == 7) {
        cell = t / 2;  // two turns through cells 0 to 3, then rising to 12
        // At t 10, 5 - 8 is -3, and +4 gives 1. From t 16 on, t / 2 - 8 is already 0 or more and
        // climbs, reaching the cap 12 at t 40.
        if (cell >= 4) cell -= 8;
        if (cell < 0) cell += 4;
        cell = std::min(cell, 12);
      } else {
        cell = std::min(t / 5 + 18, 22);
      }
      // Overrides every branch above: t 542 gives 23, and the cell rises one every 3 ticks.
      if (t > 541) cell = (t - 542) / 3 + 23;  // getting up
      return static_cast<uint8_t>(cell);
    }
    default: return 0;
  }
}

// ---------------------------------------------------------------------------
// Plain fairy (kind 8)
// ---------------------------------------------------------------------------

void ThinkKind08(EnemySlot& enemy) { ThinkFairy(enemy); }

// Only attack A and the look-around do anything for the plain fairy; any other actionArg is
// ignored.
void ActKind08(EnemySlot& enemy) {
  if (enemy.actionArg == ATTACK_A)
    PlainAttack(enemy);
  else if (enemy.actionArg == LOOK_AROUND)
    LookAroundFairy(enemy);
}

// Twelve hover cells, and attack B always shows cell 0.
uint8_t SelectSpriteFrameKind08(EnemySlot& enemy) { return FairySpriteCell(enemy, 12, false); }

// The velocity is left as the object arrived; only the sound is played.
void SetUpAttackObjectKind08(AttackObject&, uint16_t) {
  PlaySoundEffect(SE_SHOT00, PLAY_BACKGROUND);  // it flies as launched, straight ahead
}

// An active shot halves its velocity and starts fading once it is older than 42 or its owner is
// beaten. The age restarts, so the fade lasts 8 updates before the object is freed.
void MoveAttackObjectKind08(AttackObject& object) {
  FlyEnemyShot(object);
  if (object.state == ATTACK_ACTIVE) {
    if (object.age > 42 || OwnerBeaten(object)) {
      object.velX *= 0.5f;
      object.velY *= 0.5f;
      object.state = ATTACK_VANISHING;  // fading: it touches nothing any more
      object.age = 0;
    }
  } else if (object.age >= 8) {
    object.state = ATTACK_FREE;
  }
}

void DrawAttackObjectKind08(AttackObject& object) {
  // Fading starts at half brightness: age 0 gives (8 - 0) * 0.0625 = 0.5, and age 8 gives 0.
  const double f = object.state == ATTACK_VANISHING ? (8 - object.age) * 0.0625 : 1.0;
  const int shake = GetShakeOffset();
  // age * 4 over 256 steps makes one full turn every 64 ticks of age.
  const double turn = Mod(object.age * 4, 256) * 2 * std::numbers::pi / 256;
  const ImageEntry& glow = ImageOf(IMG_SHOT_GLOW);
  const ImageEntry& core = ImageOf(IMG_SHOT_CORE);
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  // Trail samples 0, 4, 8 and 12 are drawn once the age reaches 1, 2, 3 and 4 in turn. Their
  // brightness is 42 * n / 16, so 42, 31.5, 21 and 10.5 times f, and they grow slightly larger
  // further back.
  for (int e = 0, n = 16; e <= 12; e += 4, n -= 4) {
    if (object.age < e / 4 + 1) continue;
    BlendAdd(f * 42 * n * 0.0625);
    DrawAtScale(ScreenPointOf(object.trailX[e], object.trailY[e], shake), glow, 0.25 + e * 0.01, turn, 1);
  }
  const ScreenPoint at = ScreenPointOf(object.posX, object.posY, shake);
  BlendMul(f * 128);
  DrawAtScale(at, core, 0.5, turn, 1);
  BlendAlpha(f * 224);
  DrawAtScale(at, core, 0.45, turn, 1);
  BlendAdd(f * 72);
  // The outer glow turns at age * 16 out of 256, one turn every 16 ticks, four times the core's
  // rate.
  DrawAtScale(at, glow, 0.23, Mod(object.age * 16, 256) * 2 * std::numbers::pi / 256, 1);
}

void FillMotionHeadersKind08(int slot) {
  WriteMotionHeaders(slot, fairy_rows::kHeaders08.data(), fairy_rows::kHeaders08.size());
}
void FillMotionFramesKind08(int slot) {
  WriteMotionFrames(slot, fairy_rows::kFrames08.data(), fairy_rows::kFrames08.size());
}

// ---------------------------------------------------------------------------
// Green fairy (kind 9)
// ---------------------------------------------------------------------------

namespace {

// The aim markers along the beam's line: distance and their second value.
struct AimMarker {
  float distance;
  int param2;
};
// The markers sit 128 px apart from 64 to 448 along the aim, and their second value falls by 12
// from 86 to 50.
constexpr AimMarker kAimMarkers[] = {{64, 86}, {192, 74}, {320, 62}, {448, 50}};
static_assert(std::size(kAimMarkers) == 4);
constexpr int AIM_MARKER_LIFE = 86;

// The aim at 12 px above the character, held within 45 degrees of the facing.
uint16_t AimAtCharacter(const EnemySlot& e) {
  // Angles are in half degrees. Facing 1 is held to 270..450, around 360. Facing 0 keeps 0..90 and
  // 630 upward: 91 to 360 snaps to 90, and 361 to 629 snaps to 630.
  int a =
      DirectionBetween(TruncToInt32(e.E_X), TruncToInt32(e.E_Y), TruncToInt32(player.x), TruncToInt32(player.y - 12));
  if (e.facing == 1) {
    if (a < 270) a = 270;
    if (a > 450) a = 450;
  } else {
    if (a > 90 && a <= 360) a = 90;
    if (a >= 361 && a <= 629) a = 630;
  }
  return static_cast<uint16_t>(a);
}

// On tick 1 of frame 1 the aim is stored in e.angle. SetUpAttackObjectKind09 later copies it from
// the owner, so the beam follows the line that the markers lay out, each marker 12 px above that
// line.
void GreenAttack(EnemySlot& e) {
  if (e.frame <= 2) e.guard = -2;
  if (e.frame == 0 && e.E_TIME <= 1) e.E_DX = ForwardSpeed(e, -1.75f);  // a hop backward
  if (e.frame == 1 && OnTick() && e.E_TIME == 1) {
    e.angle = AimAtCharacter(e);
    for (const AimMarker& marker : kAimMarkers)
      SpawnEffect33(AIM_MARKER_LIFE, marker.param2, e.E_X + CosOf(e.angle) * marker.distance,
                    e.E_Y + NegSinOf(e.angle) * marker.distance - 12, e.slot);
    e.E_DX = ForwardSpeed(e, -0.5f);
    e.E_DY = 0;
  }
  // The green fairy's glow comes at tick 38 of frame 2, where the plain fairy's comes at tick 6.
  if (e.frame == 2 && OnTick() && e.E_TIME == 38) SpawnFairyGlow(e);
  DampPerQuarterStep(e.E_DX, 0.98f);
  DampPerQuarterStep(e.E_DY, 0.995f);
}

}  // namespace

void ThinkKind09(EnemySlot& enemy) { ThinkFairy(enemy); }

void ActKind09(EnemySlot& enemy) {
  if (enemy.actionArg == ATTACK_A)
    GreenAttack(enemy);
  else if (enemy.actionArg == LOOK_AROUND)
    LookAroundFairy(enemy);
}

void SetUpAttackObjectKind09(AttackObject& object, uint16_t) {
  // With no owner left, the object keeps the angle it already had before its velocity is set.
  if (const EnemySlot* owner = EnemyAt(object.ownerSlot)) object.angle = owner->angle;
  VelocityAlongAngle(object);
  PlaySoundEffect(SE_SHOT00, PLAY_BACKGROUND);
}

void MoveAttackObjectKind09(AttackObject& object) {
  FlyEnemyShot(object);
  // The beam has no fade: it is freed outright after 24 ticks or when its owner is beaten.
  if (object.age > 24 || OwnerBeaten(object)) object.state = ATTACK_FREE;
}

void HitPlayerKind09(AttackObject& object, PlayerRecord& record) {
  // +1 when the character faces 1 and -1 otherwise, so the push is against the character's facing.
  const float away = record.facing == 1 ? 1.0f : -1.0f;
  // A character already down is hit with hitKind 4 and lifted with dy -2. A hurt one is pushed at
  // 6, or at 4.5 while jumpf is set. Both are set before HitPlayerGhostShot runs.
  if (record.state >= PSTATE_DOWN) {
    record.hitKind = 4;
    record.dx = 1.5f * away;
    record.dy = -2;
  } else if (record.state == PSTATE_HURT) {
    record.dx = 6 * away;
    if (record.jumpf != 0) record.dx *= 0.75f;
  }
  HitPlayerGhostShot(object, record);
}

void DrawAttackObjectKind09(AttackObject& object) {
  constexpr int kAmounts[] = {64, 48, 32, 16};
  const int shake = GetShakeOffset();
  const ImageEntry& beam = ImageOf(EEf(37));
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  // Four trail images at add amounts 64 down to 16, each turned by its own recorded trail angle,
  // then the head drawn opaque at its current angle.
  Afterimages(object, [&](int k, int e) {
    BlendAdd(kAmounts[k]);
    DrawAtScale(ScreenPointOf(object.trailX[e], object.trailY[e], shake), beam, 1.2, TurnOf(object.trailAngle[e]));
  });
  BlendAlpha(255);
  DrawAtScale(ScreenPointOf(object.posX, object.posY, shake), beam, 1.2, TurnOf(object.angle));
}

void FillMotionHeadersKind09(int slot) {
  WriteMotionHeaders(slot, fairy_rows::kHeaders09.data(), fairy_rows::kHeaders09.size());
}
void FillMotionFramesKind09(int slot) {
  WriteMotionFrames(slot, fairy_rows::kFrames09.data(), fairy_rows::kFrames09.size());
}

// ---------------------------------------------------------------------------
// Blue fairy (kind 10)
// ---------------------------------------------------------------------------

namespace {

// These match the motion slots 6 and 8 of the blue fairy's attack rows; an attack object's action
// tells a bomb from a fan by them.
constexpr uint8_t BOMB_ACTION = 6;
constexpr uint8_t FAN_ACTION = 8;
constexpr int SPARK_EFFECT = 112;
constexpr int BURST_EFFECT = 115;
// A bomb charges for 60 ticks before it can hurt, then flies at most 72 ticks.
constexpr int32_t BOMB_CHARGE = 60;
constexpr int32_t BOMB_FLIGHT = 72;
constexpr int BOMB_SHAKE = 24;
constexpr float BOMB_FALL_LIMIT = 6;
// The blue fairy's bomb: thrown at the character once charged.
constexpr FairyBombRules kThrownBomb = {true, 0.2f, 0.05f, SE_SHOT04};

// The one line the blue fairy says, on stage 2, area 0, at its first bomb.
constexpr int LINE_STAGE = 2;
constexpr int LINE_AREA = 0;
constexpr int LINE_FLAG = 5;
constexpr int LINE_SOURCE = 5;
constexpr int LINE_INDEX = 17;

// Runs only on stage 2, area 0. The flag is set even when the message is not shown, for example in
// a game mode at or past GAME_MODE_ENBU, so the line comes at most once per flag.
void BombLine() {
  if (stageNumber != LINE_STAGE || areaNumber != LINE_AREA) return;
  if (quipOnceFlags[LINE_FLAG] == 0 && gameMode < GAME_MODE_ENBU) {
    scenarioPart = SCENARIO_QUIP;
    StartMessage(LINE_SOURCE, LINE_INDEX);
    ParseNextMessage(LINE_SOURCE);
  }
  quipOnceFlags[LINE_FLAG] = 1;
}

// Through frames 0 to 2 the fairy keeps guard -2 and turns to the character. The glow and the line
// come together at tick 38 of frame 2.
void BombAttack(EnemySlot& e) {
  if (e.frame <= 2) {
    e.guard = -2;
    FaceCharacter(e);
  }
  if (e.frame == 2 && OnTick() && e.E_TIME == 38) {
    SpawnFairyGlow(e);
    BombLine();
  }
  DampPerQuarterStep(e.E_DX, 0.98f);
  DampPerQuarterStep(e.E_DY, 0.1f);
}

// On tick 1 of frame 3, four objects with patterns 0 to 3 are spawned; SetUpAttackObjectKind10
// turns each pattern into its own angle.
void FanAttack(EnemySlot& e) {
  if (e.frame == 0 && e.E_TIME <= 1) {  // a hop backward
    e.E_DY = 0;
    e.E_DX = ForwardSpeed(e, -2.25f);
  }
  if (e.frame <= 2) e.guard = -2;
  if (e.frame == 2 && OnTick() && e.E_TIME == 6) SpawnFairyGlow(e);
  if (e.frame == 3 && OnTick() && e.E_TIME == 1)
    for (int p = 0; p < 4; ++p) SpawnEnemyAttackObject(e, p, 0);
  DampPerQuarterStep(e.E_DX, 0.98f);
  DampPerQuarterStep(e.E_DY, 0.1f);
}

// Four sparks a quarter turn apart fly off a charging bomb.
void ChargeSparks(const AttackObject& o) {
  // The bases 0, 180, 360 and 540 are quarter turns in half degrees, each with a random spread
  // added. Speed grows with age: at age 5 with no speed steps it is 0.25 + 0.75 = 1.0.
  for (int a = 0; a < 720; a += 180) {
    const auto [spread, speedSteps, param, angle] = RandomArgs({179, 16, 4, 255});
    const float speed = static_cast<float>(o.age * 0.05 + 0.75 + speedSteps * 0.1);
    // Called on ages 1, 5, …, 33; the high variant is used on ages 1, 9, 17, 25 and 33.
    if (Mod(o.age, 8) == 1)
      SpawnMovingHighEffect(a + spread, SPARK_EFFECT, o.posX, o.posY, speed, 24, 1, 48 + param, angle);
    else
      SpawnMovingEffect(a + spread, SPARK_EFFECT, o.posX, o.posY, speed, 24, 1, 48 + param, angle);
  }
}

void Burst(AttackObject& o, int sound) {
  // 180 * k cycles through four quarter turns, so the 32 pieces fall eight around each quarter,
  // each with its own random spread.
  for (int k = 0; k < 32; ++k) {
    const auto [spread, speedSteps] = RandomArgs({179, 48});
    SpawnMovingHighEffect(WrapAngle(spread + 180 * k), BURST_EFFECT, o.posX, o.posY,
                          static_cast<float>(speedSteps * 0.02 + 0.7), 32, 1, k % 10, 0);
  }
  RaiseShake(BOMB_SHAKE);
  PlaySoundEffect(sound, PLAY_BACKGROUND);
  o.state = ATTACK_FREE;
}

}  // namespace

// A bomb has three states: VANISHING means charging and harmless, ACTIVE means flying, and BLOCKED
// means it bursts on this update. HitPlayerFairyBomb and a beaten or missing owner set BLOCKED.
void MoveFairyBomb(AttackObject& o, const FairyBombRules& rules) {
  if (o.state == ATTACK_VANISHING) {  // charging: it cannot hurt yet
    if (OnTick() && o.age < 36 && Mod(o.age, 4) == 1) ChargeSparks(o);
    if (o.age >= BOMB_CHARGE) {
      o.state = ATTACK_ACTIVE;
      o.age = 0;
      if (rules.thrown) {
        const float dx = player.x - o.posX;
        // A character 240 px to the right gives a velX of 2, and 240 px to the left gives -1.5.
        // Both throws start upward at velY -3.
        o.velX = dx > 0 ? dx / 120 : dx / 160;
        o.velY = -3;
        PlaySoundEffect(SE_ACT01, PLAY_BACKGROUND);
      } else {
        o.velX = 0;  // it drops from rest
        o.velY = 0;
      }
    }
  } else if (o.state == ATTACK_BLOCKED) {  // exploding
    Burst(o, rules.burstSound);
  } else {
    const EnemySlot* owner = EnemyAt(o.ownerSlot);
    // A freed, knocked-back or defeated owner makes the bomb burst rather than keep flying.
    if (owner == nullptr || owner->state == ENEMY_FREE || owner->state >= ENEMY_KNOCKBACK) {
      o.state = ATTACK_BLOCKED;  // it bursts on its next update
    } else {
      // Gravity is 0.2 per update, or 0.05 in slow motion, and the fall speed is capped at 6.
      o.velY = std::min(o.velY + (InSlowMotion() ? rules.slowGravity : rules.gravity), BOMB_FALL_LIMIT);
      FlyEnemyShot(o);
      // Kept: a bomb that runs out of flight vanishes without bursting.
      if (o.age >= BOMB_FLIGHT) o.state = ATTACK_FREE;
    }
  }
  if (OnTick() && Mod(o.age, 8) == 1) {  // a glitter, the burst's frame included
    const auto [x, y, param, angle] = RandomArgs({96, 96, 4, 255});
    SpawnHighEffect(SPARK_EFFECT, 24, o.posX - 48 + static_cast<float>(x), o.posY - 48 + static_cast<float>(y),
                    32 + param, static_cast<uint16_t>(angle), 0);
  }
}

// Marks the bomb BLOCKED so that the next MoveFairyBomb bursts it, and pushes a downed character
// with dy 4.
void HitPlayerFairyBomb(AttackObject& o, PlayerRecord& record, int burstSound) {
  o.state = ATTACK_BLOCKED;  // it bursts on its next update
  if (record.state >= PSTATE_DOWN) record.dy = 4;
  const int spark = SpawnSparkBetween(PointOf(record), PointOf(o), 0, 0);
  PlaySoundEffect(SE_DMG, PLAY_BACKGROUND);
  PlaySoundEffect(burstSound, PLAY_BACKGROUND);
  // The screen effect is requested only if the spark's slot is live, at the spark's position.
  if (const EffectSlot* at = EffectAt(spark)) RequestScreenEffect(4, 12, 0, at->x, at->y);
}

void DrawFairyBomb(const AttackObject& o, int shake) {
  const ScreenPoint at = ScreenPointOf(o.posX, o.posY, shake);
  // The pulse runs from 32 at age 0 down to 9 at age 15 of each 16-tick cycle: (16 - 15) * 24 / 16
  // + 8 = 9.
  const int pulse = (16 - Mod(o.age, 16)) * 24 / 16 + 8;
  if (o.state == ATTACK_VANISHING) {  // charging
    // While charging, the cell grows 0, 1, 2 every 12 ticks and then holds at 2, the cell the
    // flying bomb always uses.
    const ImageEntry& cell = CellOf(EEf(72), std::min(o.age / 12, 2));
    BlendAlpha(192);
    DrawAtScale(at, cell, 1);
    BlendAdd(pulse);
    DrawAtScale(at, cell, 1);
    return;
  }
  constexpr int kAmounts[] = {64, 48, 32, 16};
  const ImageEntry& cell = CellOf(EEf(72), 2);
  Afterimages(o, [&](int k, int e) {
    BlendAdd(kAmounts[k]);
    DrawAtScale(ScreenPointOf(o.trailX[e], o.trailY[e], shake), cell, 1);
  });
  BlendAlpha(192);
  DrawAtScale(at, cell, 1);
  BlendAdd(pulse);
  DrawAtScale(at, cell, 1);
}

namespace {

// Ages 8 to 15 brake the shot. At age 48 it starts fading with its age reset, and it is freed 8
// updates later.
void MoveFanShot(AttackObject& o) {
  if (o.state == ATTACK_VANISHING) {
    if (o.age >= 8) o.state = ATTACK_FREE;
    return;
  }
  if (o.age >= 8 && o.age <= 15) {  // a brief brake
    DampPerQuarterStep(o.velX, 0.9f);
    DampPerQuarterStep(o.velY, 0.9f);
  }
  FlyEnemyShot(o);
  if (o.age >= 48) {
    o.state = ATTACK_VANISHING;
    o.age = 0;
  }
}

void DrawFanShot(const AttackObject& o, int shake) {
  constexpr int kAmounts[] = {96, 72, 48, 24};
  const double t = SmoothShotAge(o);
  // Counts 0 to 8 through the fade: v 4 halves the trail's alpha, and the head's scale falls from
  // 0.75 to 0 at v 8.
  const int v = o.state == ATTACK_VANISHING ? o.age : 0;
  Afterimages(o, [&](int k, int e) {
    BlendAlpha(kAmounts[k] * (8 - v) / 8);
    // 720 minus the angle turns the trail the opposite way to a plain Mod720 spin, and each older
    // image lags one step of t behind.
    const int turn = 720 - Mod720(Trunc((t - k) * 32));
    DrawAtScale(ScreenPointOf(o.trailX[e], o.trailY[e], shake), CellOf(EEf(17), 1), (k + 1) * 0.1 + 0.75,
                HalfDegrees(turn));
  });
  // The trail is drawn even when the head is more than 64 px off screen; only the head is skipped.
  if (IsOnScreen(Trunc(o.posX), Trunc(o.posY), 64) == 0) return;
  const ScreenPoint at = ScreenPointOf(o.posX, o.posY, shake);
  const double scale = (8 - v) * 0.09375;
  const double turn = HalfDegrees(720 - Mod720(Trunc(t * 42)));
  BlendAlpha(160);
  DrawAtScale(at, CellOf(EEf(17), 2), scale, turn);
  BlendAdd(128);
  DrawAtScale(at, CellOf(EEf(17), 0), scale, turn);
}

}  // namespace

void ThinkKind10(EnemySlot& enemy) { ThinkFairy(enemy); }

void ActKind10(EnemySlot& enemy) {
  if (enemy.actionArg == ATTACK_A)
    BombAttack(enemy);
  else if (enemy.actionArg == LOOK_AROUND)
    LookAroundFairy(enemy);
  else if (enemy.actionArg == ATTACK_B)
    FanAttack(enemy);
}

// Twelve hover cells; attack B shows the motion frame, unlike the plain fairy.
uint8_t SelectSpriteFrameKind10(EnemySlot& enemy) { return FairySpriteCell(enemy, 12, true); }

void SetUpAttackObjectKind10(AttackObject& object, uint16_t pattern) {
  // A bomb starts charging, in the VANISHING state that MoveFairyBomb and DrawFairyBomb read as
  // charging, with a round hitbox.
  if (object.action == BOMB_ACTION) {
    object.state = ATTACK_VANISHING;  // charging
    object.roundHitbox = 1;
    object.kindFlag = 1;
  } else if (object.action == FAN_ACTION) {
    // 15 and 35 degrees above and below the facing direction.
    object.pattern = pattern;
    const int s = pattern % 2 == 0 ? 1 : -1;
    // Facing 0 gives a base of 720, and facing 1 gives 1080. Pattern 3 with facing 1 is 1080 - 70
    // = 1010 before WrapAngle. Even patterns add and odd ones subtract.
    object.angle = static_cast<uint16_t>(WrapAngle((object.facing + 2) * 360 + s * (30 + 40 * (pattern / 2))));
    VelocityAlongAngle(object);
  }
  // Both actions play the shot sound at set-up, the bomb included.
  PlaySoundEffect(SE_SHOT00, PLAY_BACKGROUND);
}

void MoveAttackObjectKind10(AttackObject& object) {
  if (object.action == BOMB_ACTION)
    MoveFairyBomb(object, kThrownBomb);
  else if (object.action == FAN_ACTION)
    MoveFanShot(object);
}

// Fan shots use the common shot hit. Bombs burst with the same sound kThrownBomb uses.
void HitPlayerKind10(AttackObject& object, PlayerRecord& record) {
  if (object.action != BOMB_ACTION) {
    HitPlayerGhostShot(object, record);
    return;
  }
  HitPlayerFairyBomb(object, record, SE_SHOT04);
}

void DrawAttackObjectKind10(AttackObject& object) {
  const int shake = GetShakeOffset();
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  if (object.action == BOMB_ACTION)
    DrawFairyBomb(object, shake);
  else if (object.action == FAN_ACTION)
    DrawFanShot(object, shake);
}

void FillMotionHeadersKind10(int slot) {
  WriteMotionHeaders(slot, fairy_rows::kHeaders10.data(), fairy_rows::kHeaders10.size());
}
void FillMotionFramesKind10(int slot) {
  WriteMotionFrames(slot, fairy_rows::kFrames10.data(), fairy_rows::kFrames10.size());
}

// ---------------------------------------------------------------------------
// White fairy (kind 11)
// ---------------------------------------------------------------------------

namespace {

// These match motion slots 6 and 8 in the white fairy's attack rows, and SetUp, Move and Draw
// dispatch on them.
constexpr uint8_t WAVE_ACTION = 6;
constexpr uint8_t SPIRAL_ACTION = 8;
constexpr int SPIRAL_RING = 16;
constexpr int32_t WAVE_LIFE = 25;
constexpr int32_t SPIRAL_LIFE = 224;

// The fairy hops back at 1.75 and up at 0.15 on its first tick, keeping guard -2 through frames 0
// to 2.
void WaveAttack(EnemySlot& e) {
  if (e.frame <= 2) e.guard = -2;
  if (e.frame == 0 && e.E_TIME <= 1) {  // a hop backward and up
    e.E_DY = -0.15f;
    e.E_DX = ForwardSpeed(e, -1.75f);
  }
  DampPerQuarterStep(e.E_DX, 0.98f);
  DampPerQuarterStep(e.E_DY, 0.995f);
}

void SpiralAttack(EnemySlot& e) {
  // The guard stays at -2 before the firing frame 5 as well.
  if (e.frame < 5) e.guard = -2;
  // Six rings of sixteen, six ticks apart.
  if (e.frame == 5 && OnTick() && e.E_TIME < 36 && Mod(e.E_TIME, 6) == 1)
    for (int p = 0; p < SPIRAL_RING; ++p) SpawnEnemyAttackObject(e, p, 0);
  DampPerQuarterStep(e.E_DX, 0.98f);
  DampPerQuarterStep(e.E_DY, 0.98f);
}

void MoveSpiralShot(AttackObject& o) {
  if (o.state == ATTACK_BLOCKED) {  // it touched terrain
    o.state = ATTACK_FREE;
    return;
  }
  // For the first 24 ages the speed slows; after that the shot turns 4 half degrees a call, or 1
  // in slow motion, clockwise or not by pattern. It speeds up until age 128.
  if (o.age <= 23) {
    DampPerQuarterStep(o.speed, 0.975f);
  } else {
    const int turn = InSlowMotion() ? 1 : 4;
    o.angle = static_cast<uint16_t>(WrapAngle(o.angle + (o.pattern == 1 ? turn : -turn)));
    if (o.age < 128) DampPerQuarterStep(o.speed, 1.005f);
  }
  // The velocity is rebuilt from angle and speed on every call, so the turns and speed changes
  // above take effect at once.
  VelocityAlongAngle(o);
  FlyEnemyShot(o);
  if (o.age >= SPIRAL_LIFE) o.state = ATTACK_FREE;
}

void DrawSpiralShot(const AttackObject& o, int shake) {
  constexpr int kAmounts[] = {96, 72, 48, 24};
  const double t = SmoothShotAge(o);
  // Four trail images with alpha 96 down to 24, each a little larger the older it is, turning with
  // t.
  Afterimages(o, [&](int k, int e) {
    BlendAlpha(kAmounts[k]);
    DrawAtScale(ScreenPointOf(o.trailX[e], o.trailY[e], shake), CellOf(EEf(97), 1), (k + 1) * 0.1 + 0.5,
                HalfDegrees(Mod720(Trunc((t - k) * 28))));
  });
  // As with the fan shot, the trail is drawn even when the head is skipped off screen.
  if (IsOnScreen(Trunc(o.posX), Trunc(o.posY), 64) == 0) return;
  const ScreenPoint at = ScreenPointOf(o.posX, o.posY, shake);
  const double turn = HalfDegrees(Mod720(Trunc(t * 28)));
  BlendAlpha(160);
  DrawAtScale(at, CellOf(EEf(97), 2), 0.5, turn);
  BlendAdd(72);
  DrawAtScale(at, CellOf(EEf(97), 0), 0.5, turn);
}

}  // namespace

void ThinkKind11(EnemySlot& enemy) { ThinkFairy(enemy); }

void ActKind11(EnemySlot& enemy) {
  if (enemy.actionArg == ATTACK_A)
    WaveAttack(enemy);
  else if (enemy.actionArg == LOOK_AROUND)
    LookAroundFairy(enemy);
  else if (enemy.actionArg == ATTACK_B)
    SpiralAttack(enemy);
}

void SetUpAttackObjectKind11(AttackObject& object, uint16_t pattern) {
  if (object.action == WAVE_ACTION) {
    object.kindFlag = 1;  // it survives touching the character
    // Kept: the wave follows the fairy's heading, not its facing.
    if (const EnemySlot* owner = EnemyAt(object.ownerSlot)) object.angle = owner->angle;
    VelocityAlongAngle(object);
  } else if (object.action == SPIRAL_ACTION) {
    // Sixteen patterns at 45 half degrees apart cover a full turn. Even ones keep the angle and
    // odd ones are mirrored, turning the other way in MoveSpiralShot and dropping no orbs.
    object.pattern = pattern % 2;
    if (object.pattern == 1) object.noOrbDrop = 1;
    // With pattern 3 and G_TIME 100, 135 + 200 = 335. Mirrored for pattern 1, that gives 720 - 335
    // = 385 before WrapAngle. G_TIME shifts each ring's start.
    const int a = static_cast<int>(Mod<int64_t>(int64_t{45} * pattern + int64_t{2} * G_TIME, 720));
    object.angle = static_cast<uint16_t>(object.pattern == 0 ? a : WrapAngle(720 - a));
    VelocityAlongAngle(object);
  }
  PlaySoundEffect(SE_SHOT00, PLAY_BACKGROUND);
}

void MoveAttackObjectKind11(AttackObject& object) {
  if (object.action == WAVE_ACTION) {
    FlyEnemyShot(object);
    // The wave is freed at age 25 and has no fade or terrain check here.
    if (object.age >= WAVE_LIFE) object.state = ATTACK_FREE;
  } else if (object.action == SPIRAL_ACTION) {
    MoveSpiralShot(object);
  }
}

void DrawAttackObjectKind11(AttackObject& object) {
  const int shake = GetShakeOffset();
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  // The wave is drawn as a single opaque image along its angle, without trail images.
  if (object.action == WAVE_ACTION) {
    BlendAlpha(255);
    DrawAtScale(ScreenPointOf(object.posX, object.posY, shake), ImageOf(EEf(37)), 1.2, TurnOf(object.angle));
  } else if (object.action == SPIRAL_ACTION) {
    DrawSpiralShot(object, shake);
  }
}

// The headers and frames are copied separately and are meant to fill the same motion slot.
void FillMotionHeadersKind11(int slot) {
  WriteMotionHeaders(slot, fairy_rows::kHeaders11.data(), fairy_rows::kHeaders11.size());
}
void FillMotionFramesKind11(int slot) {
  WriteMotionFrames(slot, fairy_rows::kFrames11.data(), fairy_rows::kFrames11.size());
}
