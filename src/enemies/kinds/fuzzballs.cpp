// The fuzzballs: the six small floating kinds of stages 0 to 4. The white,
// red and black ones wander about their spawn point until they notice the
// character, then follow it and strike; the green one patrols up and down in
// its aura, the blue one bobs and sprays, the yellow one waits over its point
// and drops on the character. Then their attack objects (contact boxes, the
// red cross of shots, the green blast and clouds, the blue shots and spray,
// the yellow shockwaves and aura). The white fuzzball's objects and the stage
// hazards that borrow its table are in hazards.cpp.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "common/arith.h"
#include "effects/effect_recipe.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "enemies/kinds/kinds.h"
#include "enemies/motion_tables.h"
#include "frame/frame_state.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/sound.h"
#include "player/object_common.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/draw.h"
#include "stage/geometry.h"
#include "stage/map.h"
#include "stage/sound.h"
#include "stage/stage_state.h"

// ---------------------------------------------------------------------------
// Motion tables
// ---------------------------------------------------------------------------
//
// Rows 0..5 are the shared body rows. Row 6 is the attack: ten 80 x 80 cells
// (5 x 2 sheet, pivot (40, 40)) and an eleventh frame of 36 ticks that the
// frame count leaves unplayed. Row 7 is the kind's secondary object, its
// frames laid out as row 6's without spawns (the white and black fuzzballs'
// row 7 is spawned by nothing). Rows 8..13 of the white fuzzball are the
// stage hazards (one frame of 4 ticks, no sheet).

namespace {

constexpr uint8_t FUZZ_ATTACK_ROW = 6;
constexpr uint8_t FUZZ_OBJECT_ROW = 7;
constexpr int FUZZ_ATTACK_FRAMES = 10;
constexpr uint16_t FUZZ_UNPLAYED_TICKS = 36;
constexpr uint16_t FUZZ_CELL = 80;

// The values of one object row: header and the box on its frames.
struct FuzzObjectRow {
  uint8_t kind;
  uint8_t action;
  uint8_t freeMoving;
  uint16_t width, height;
  int16_t offsetY;
  uint16_t damage, impact, knockType;
  uint8_t hitKind;
  uint16_t hitStop, stunTime;
  float launchSpeed;
  uint8_t terrainHit;
};

constexpr FuzzObjectRow kFuzzObjectRows[] = {
    // kind, row, free, box w x h, offset y, damage, impact, knockType, hitKind, hitStop, stun, speed, terrain
    {KIND_FUZZBALL_WHITE, 6, 0, 40, 40, 0, 120, 60, 0, 0, 16, 24, 0, 0},     // contact
    {KIND_FUZZBALL_WHITE, 7, 0, 40, 40, 0, 120, 60, 0, 0, 16, 24, 0, 0},     // (nothing spawns it)
    {KIND_FUZZBALL_WHITE, 8, 1, 40, 40, 0, 120, 60, 0, 5, 16, 24, 0, 0},     // bear trap's bite
    {KIND_FUZZBALL_WHITE, 9, 1, 40, 40, 0, 120, 60, 2, 0, 16, 24, 0, 0},     // (no gimmick)
    {KIND_FUZZBALL_WHITE, 10, 1, 32, 60, -8, 120, 60, 0, 5, 16, 24, 0, 0},   // bamboo spears
    {KIND_FUZZBALL_WHITE, 11, 1, 128, 128, 0, 250, 60, 0, 4, 20, 24, 0, 1},  // rolling rock
    {KIND_FUZZBALL_WHITE, 12, 1, 36, 36, -20, 40, 10, 1, 0, 8, 24, 0, 0},    // wildfire ember
    {KIND_FUZZBALL_WHITE, 13, 1, 800, 62, -16, 100, 1, 2, 0, 8, 24, 0, 0},   // magma surge
    {KIND_FUZZBALL_RED, 6, 0, 40, 40, 0, 120, 60, 0, 0, 16, 24, 0, 0},       // contact
    {KIND_FUZZBALL_RED, 7, 1, 16, 16, 0, 8, 8, 1, 0, 4, 12, 0, 0},           // shot
    {KIND_FUZZBALL_GREEN, 6, 1, 240, 240, 0, 160, 100, 1, 5, 16, 24, 0, 0},  // blast
    {KIND_FUZZBALL_GREEN, 7, 1, 96, 32, 0, 80, 40, 1, 0, 8, 12, 0, 0},       // cloud or aura
    {KIND_FUZZBALL_BLUE, 6, 1, 40, 40, 0, 120, 60, 0, 0, 16, 24, 4, 1},      // aimed shot
    {KIND_FUZZBALL_BLUE, 7, 1, 16, 16, -24, 8, 8, 1, 0, 4, 12, 2, 1},        // spray particle
    {KIND_FUZZBALL_YELLOW, 6, 1, 40, 40, 0, 150, 100, 0, 2, 20, 24, 4, 0},   // shockwave
    {KIND_FUZZBALL_YELLOW, 7, 1, 80, 80, 0, 150, 100, 0, 2, 20, 24, 0, 0},   // aura
    {KIND_FUZZBALL_BLACK, 6, 0, 40, 40, 0, 120, 45, 1, 0, 16, 24, 0, 0},     // contact
    {KIND_FUZZBALL_BLACK, 7, 0, 40, 40, 0, 120, 45, 1, 0, 16, 24, 0, 0},     // (nothing spawns it)
};
static_assert(std::size(kFuzzObjectRows) == 18);

// Row 6 of each kind: the durations of its ten frames and the spawns its
// frame table orders (spawnFrame 10: none).
struct FuzzAttackRow {
  uint8_t kind;
  uint16_t durations[FUZZ_ATTACK_FRAMES];
  uint8_t spawnFrame;
  uint16_t spawnTick, lifetime;
  uint8_t warningTick;  // frame 0's harmless second spawn (0 none)
};

constexpr FuzzAttackRow kFuzzAttackRows[] = {
    {KIND_FUZZBALL_WHITE, {6, 4, 4, 42, 2, 2, 48, 4, 6, 6}, 6, 1, 42, 4},
    {KIND_FUZZBALL_RED, {6, 4, 4, 42, 2, 2, 160, 4, 6, 6}, 6, 1, 156, 0},
    {KIND_FUZZBALL_GREEN, {4, 4, 4, 32, 2, 2, 160, 4, 6, 6}, 10, 0, 0, 0},
    {KIND_FUZZBALL_BLUE, {6, 4, 4, 42, 2, 2, 180, 4, 6, 6}, 10, 0, 0, 0},
    {KIND_FUZZBALL_YELLOW, {6, 4, 4, 64, 2, 2, 180, 4, 6, 6}, 10, 0, 0, 0},
    {KIND_FUZZBALL_BLACK, {4, 4, 4, 16, 2, 2, 128, 4, 6, 6}, 6, 1, 32, 0},
};
static_assert(std::size(kFuzzAttackRows) == 6);

constexpr MotionHeader FuzzObjectHeader(const FuzzObjectRow& o) {
  MotionHeader h{};
  if (o.action < 8) {  // the hazard rows have no sheet
    h.frameCount = FUZZ_ATTACK_FRAMES;
    h.sheetColumns = 5;
    h.sheetRows = 2;
  } else {
    h.frameCount = 1;
  }
  h.stunTime = o.stunTime;
  h.hitStop = o.hitStop;
  h.damage = o.damage;
  h.impact = o.impact;
  h.knockType = o.knockType;
  h.hitKind = o.hitKind;
  h.freeMoving = o.freeMoving;
  h.terrainHit = o.terrainHit;
  h.launchSpeed = o.launchSpeed;
  return h;
}

constexpr MotionFrame FuzzObjectFrame(const FuzzObjectRow& o, uint16_t duration) {
  MotionFrame f{};
  f.duration = duration;
  if (o.action < 8) {
    f.cellWidth = FUZZ_CELL;
    f.cellHeight = FUZZ_CELL;
    f.pivotX = FUZZ_CELL / 2;
    f.pivotY = FUZZ_CELL / 2;
  }
  f.objWidth = o.width;
  f.objHeight = o.height;
  f.objOffsetY = o.offsetY;
  return f;
}

const FuzzAttackRow& FuzzAttackRowOf(int kind) {
  for (const FuzzAttackRow& row : kFuzzAttackRows)
    if (row.kind == kind) return row;
  return kFuzzAttackRows[0];
}

void FillFuzzballHeaders(int kind, int slot) {
  MotionHeaderRow rows[std::size(kBodyRowHeaders) + 8];
  std::size_t n = 0;
  for (const MotionHeaderRow& body : kBodyRowHeaders) rows[n++] = body;
  for (const FuzzObjectRow& o : kFuzzObjectRows)
    if (o.kind == kind) rows[n++] = MotionHeaderRow{o.action, FuzzObjectHeader(o)};
  WriteMotionHeaders(slot, rows, n);
}

void FillFuzzballFrames(int kind, int slot) {
  const FuzzAttackRow& attack = FuzzAttackRowOf(kind);
  MotionFrameRun runs[std::size(kBodyRowFrames) + 2 * (FUZZ_ATTACK_FRAMES + 1) + 6];
  std::size_t n = 0;
  for (const MotionFrameRun& body : kBodyRowFrames) runs[n++] = body;
  for (const FuzzObjectRow& o : kFuzzObjectRows) {
    if (o.kind != kind) continue;
    if (o.action >= 8) {
      runs[n++] = MotionFrameRun{o.action, 0, 1, FuzzObjectFrame(o, 4)};
      continue;
    }
    for (uint8_t k = 0; k <= FUZZ_ATTACK_FRAMES; ++k) {
      const uint16_t ticks = k < FUZZ_ATTACK_FRAMES ? attack.durations[k] : FUZZ_UNPLAYED_TICKS;
      MotionFrame f = FuzzObjectFrame(o, ticks);
      if (o.action == FUZZ_ATTACK_ROW && k == attack.spawnFrame) {
        f.spawnFlag = 1;
        f.spawnTime = attack.spawnTick;
        f.lifetime = attack.lifetime;
      }
      if (o.action == FUZZ_ATTACK_ROW && k == 0) f.spawnTime2 = attack.warningTick;
      runs[n++] = MotionFrameRun{o.action, k, 1, f};
    }
  }
  WriteMotionFrames(slot, runs, n);
}

}  // namespace

void FillMotionHeadersKind01(int slot) { FillFuzzballHeaders(KIND_FUZZBALL_WHITE, slot); }
void FillMotionFramesKind01(int slot) { FillFuzzballFrames(KIND_FUZZBALL_WHITE, slot); }
void FillMotionHeadersKind02(int slot) { FillFuzzballHeaders(KIND_FUZZBALL_RED, slot); }
void FillMotionFramesKind02(int slot) { FillFuzzballFrames(KIND_FUZZBALL_RED, slot); }
void FillMotionHeadersKind03(int slot) { FillFuzzballHeaders(KIND_FUZZBALL_GREEN, slot); }
void FillMotionFramesKind03(int slot) { FillFuzzballFrames(KIND_FUZZBALL_GREEN, slot); }
void FillMotionHeadersKind04(int slot) { FillFuzzballHeaders(KIND_FUZZBALL_BLUE, slot); }
void FillMotionFramesKind04(int slot) { FillFuzzballFrames(KIND_FUZZBALL_BLUE, slot); }
void FillMotionHeadersKind05(int slot) { FillFuzzballHeaders(KIND_FUZZBALL_YELLOW, slot); }
void FillMotionFramesKind05(int slot) { FillFuzzballFrames(KIND_FUZZBALL_YELLOW, slot); }
void FillMotionHeadersKind06(int slot) { FillFuzzballHeaders(KIND_FUZZBALL_BLACK, slot); }
void FillMotionFramesKind06(int slot) { FillFuzzballFrames(KIND_FUZZBALL_BLACK, slot); }

// ---------------------------------------------------------------------------
// What every fuzzball routine shares
// ---------------------------------------------------------------------------

namespace {

constexpr int FUZZ_ATTACK = 0;  // EnterEnemyAction's argument: row 6
constexpr int FUZZ_GLOW_EFFECT = 116;
constexpr int FUZZ_GLOW_LIFE = 16;

// The white, red and black fuzzballs' wander (one routine, these constants).
struct FuzzWandererRow {
  uint8_t kind;
  float alertDx, alertDy;    // becoming alerted: in front, |dx| and |dy| below
  float attackDx, attackDy;  // attacking
  float loseDx, loseDy;      // losing interest: |dx| or |dy| beyond
  float speed;               // wander speed per quarter step
  bool steersBetweenTicks;   // slow motion between ticks: full speed, else rest
  uint16_t attackPattern;
};

constexpr FuzzWandererRow kFuzzWandererRows[] = {
    {KIND_FUZZBALL_WHITE, 280, 240, 180, 160, 360, 300, 0.3f, true, 0},
    {KIND_FUZZBALL_RED, 280, 240, 180, 160, 360, 300, 0.5f, false, 0},
    {KIND_FUZZBALL_BLACK, 160, 200, 180, 200, 500, 400, 0.25f, false, 1},
};
static_assert(std::size(kFuzzWandererRows) == 3);

// An unaware wanderer in a wander stops for a character in front within this.
constexpr float FUZZ_NOTICE_DX = 280;
constexpr float FUZZ_NOTICE_DY = 240;
constexpr int64_t FUZZ_HOME_RANGE_SQ = 96 * 96;

float FuzzDx(const EnemySlot& e) { return player.x - e.E_X; }
float FuzzDy(const EnemySlot& e) { return player.y - e.E_Y; }
bool FuzzSeesAhead(const EnemySlot& e) { return e.facing == 0 ? FuzzDx(e) >= 0 : FuzzDx(e) < 0; }
bool FuzzOnTickAt(const EnemySlot& e, int frame, int32_t time) {
  return OnTick() && e.frame == frame && e.E_TIME == time;
}

// Squared distance between the body's whole-pixel position and a point.
uint64_t FuzzSquaredDistance(const EnemySlot& e, int32_t x, int32_t y) {
  return SquaredDistanceWide(TruncToInt32(e.E_X), TruncToInt32(e.E_Y), x, y);
}
uint64_t FuzzSquaredDistanceToPlayer(const EnemySlot& e) {
  return FuzzSquaredDistance(e, TruncToInt32(player.x), TruncToInt32(player.y));
}
int FuzzDirectionTo(const EnemySlot& e, int32_t x, int32_t y) {
  return DirectionBetween(TruncToInt32(e.E_X), TruncToInt32(e.E_Y), x, y);
}
// The heading toward a point `lift` px above the character, over the whole
// pixels of the differences.
int FuzzAimAbovePlayer(const EnemySlot& e, float lift) {
  return DirectionBetween(0, 0, TruncToInt32(player.x - e.E_X), TruncToInt32(player.y - lift - e.E_Y));
}

void FuzzApproach(EnemySlot& e, float tx, float ty, int weight) {
  e.E_DX = ApproachValue(weight, e.E_DX, tx);
  e.E_DY = ApproachValue(weight, e.E_DY, ty);
}

void FuzzDamp(EnemySlot& e, float f) {
  DampPerQuarterStep(e.E_DX, f);
  DampPerQuarterStep(e.E_DY, f);
}

void FuzzVelocityAlong(EnemySlot& e, int heading, float speed) {
  e.E_DX = CosOf(heading) * speed;
  e.E_DY = NegSinOf(heading) * speed;
}

// The bob of the blue and yellow fuzzballs: a sine of 60 ticks while still.
void FuzzBob(EnemySlot& e) {
  if (std::fabs(e.E_DY) <= 0.05f)
    e.E_DY = NegSinOf(static_cast<int>(Mod<int64_t>(int64_t{12} * e.E_TIME, 720))) * 0.05f;
}

void FuzzGlow(const EnemySlot& e) { SpawnEffect(FUZZ_GLOW_EFFECT, FUZZ_GLOW_LIFE, e.E_X, e.E_Y, e.slot, 0, 0); }

// Appearing ends 8 ticks in, at E_TIME 24 of the idle state.
void FuzzAppear(EnemySlot& e) {
  if (!OnTick() || e.E_TIME <= 7) return;
  e.action = 0;
  e.state = ENEMY_NORMAL;
  e.E_TIME = 24;
  e.pattern = 0;
}

// The attack, keeping the fuzzball's pattern and patternArg.
void FuzzAttackKeeping(EnemySlot& e) {
  const uint16_t pattern = e.pattern;
  const uint16_t patternArg = e.patternArg;
  EnterEnemyAction(e, FUZZ_ATTACK);
  e.pattern = pattern;
  e.patternArg = patternArg;
}

// A secondary object: row 7 from a copy of the slot at frame 0, timer 0.
void FuzzSpawnSecondary(const EnemySlot& e, int pattern) {
  EnemySlot copy = e;
  copy.action = FUZZ_OBJECT_ROW;
  copy.frame = 0;
  copy.E_TIME = 0;
  SpawnEnemyAttackObject(copy, pattern, 0);
}

// ---------------------------------------------------------------------------
// The wander of the white, red and black fuzzballs
// ---------------------------------------------------------------------------

const FuzzWandererRow& FuzzWandererRowOf(const EnemySlot& e) {
  for (const FuzzWandererRow& row : kFuzzWandererRows)
    if (row.kind == e.kind) return row;
  return kFuzzWandererRows[0];
}

void FuzzWandererIdle(EnemySlot& e, const FuzzWandererRow& row) {
  e.action = 0;
  if (!OnTick()) return;
  const float dx = std::fabs(FuzzDx(e));
  const float dy = std::fabs(FuzzDy(e));
  if (e.E_TIME >= 4 && e.E_TIME <= 24) {
    if (e.pattern == 0 && FuzzSeesAhead(e) && dx < row.alertDx && dy < row.alertDy) {
      e.pattern = 1;
      e.E_TIME = 24;
    }
    if (e.pattern != 0) {
      if (FuzzSeesAhead(e) && dx < row.attackDx && dy < row.attackDy) {
        EnterEnemyAction(e, FUZZ_ATTACK);
        e.pattern = row.attackPattern;
        return;
      }
      if (dx > row.loseDx || dy > row.loseDy) {
        e.pattern = 0;
        e.E_TIME = 24;
      }
    }
  }
  if (e.E_TIME > 24) {
    const int roll = RandomInt(16);
    if (roll == 1) {
      e.state = ENEMY_MOVING;
      e.speed = row.speed;
      e.E_TIME = 0;
      e.angle = static_cast<uint16_t>(e.facing * 360);
    }
  }
}

// The steering of a wander; gives the target velocity.
void FuzzWandererSteer(EnemySlot& e, const FuzzWandererRow& row, float& tx, float& ty) {
  float target;
  if (OnTick()) {
    const int32_t x = TruncToInt32(e.E_X);
    const int32_t y = TruncToInt32(e.E_Y);
    if (e.pattern == 0) {
      // A directly spawned one is alerted every frame; no point: home is where it is.
      const EnemyPlacement* point = SpawnPointOf(e);
      const int32_t hx = point != nullptr ? point->x : x;
      const int32_t hy = point != nullptr ? point->y : y;
      if (FuzzSquaredDistance(e, hx, hy) <= FUZZ_HOME_RANGE_SQ) {
        const int drift = RandomInt(32);
        e.angle = static_cast<uint16_t>(WrapAngle(e.angle + 704 + drift));
      } else {
        const int toward = FuzzDirectionTo(e, hx, hy);
        const int turn = RandomInt(20);
        e.angle = static_cast<uint16_t>(WrapAngle(toward + 710 + turn));
      }
      target = e.speed * 0.75f;
    } else {
      const int toward = FuzzDirectionTo(e, TruncToInt32(player.x), TruncToInt32(player.y));
      const int turn = RandomInt(20);
      e.angle = static_cast<uint16_t>(WrapAngle(toward + 710 + turn));
      target = e.speed;
    }
  } else {
    target = row.steersBetweenTicks ? e.speed : 0.0f;
  }
  e.action = 2;
  tx = CosOf(e.angle) * target;
  ty = NegSinOf(e.angle) * target;
}

// The end of a wander, looked at only on ticks from E_TIME 25: a sight check
// one time in thirteen, else the timeout, drawn afresh on each such tick.
void FuzzWandererMaybeStop(EnemySlot& e, const FuzzWandererRow& row) {
  if (!OnTick() || e.E_TIME < 25) return;
  const float dx = std::fabs(FuzzDx(e));
  const float dy = std::fabs(FuzzDy(e));
  bool ends = false;
  const int look = RandomInt(12);
  if (look == 1) {
    if (e.pattern == 0)
      ends = FuzzSeesAhead(e) && dx < FUZZ_NOTICE_DX && dy < FUZZ_NOTICE_DY;
    else
      ends = (FuzzSeesAhead(e) && dx < row.attackDx && dy < row.attackDy) || dx > row.loseDx || dy > row.loseDy;
  }
  if (!ends) {
    const int timeout = RandomInt(180) + 120;
    ends = e.E_TIME >= timeout;
  }
  if (ends) {
    e.E_TIME = 0;
    e.state = ENEMY_NORMAL;
  }
}

void ThinkFuzzWanderer(EnemySlot& e) {
  const FuzzWandererRow& row = FuzzWandererRowOf(e);
  e.guard = -2;
  e.airborne = 1;
  float tx = 0;
  float ty = 0;
  switch (e.state) {
    case ENEMY_APPEARING: FuzzAppear(e); break;
    case ENEMY_NORMAL: FuzzWandererIdle(e, row); break;
    case ENEMY_MOVING:
    case ENEMY_AIRBORNE:
      FuzzWandererSteer(e, row, tx, ty);
      FuzzWandererMaybeStop(e, row);
      break;
    default: break;
  }
  FuzzApproach(e, tx, ty, e.state == ENEMY_NORMAL ? 48 : 24);
  MoveEnemyBySpeeds(e, true);
  CollideEnemyWithTerrain(e);
  if (e.E_DX != 0) e.facing = e.E_DX < 0 ? 1 : 0;
  if (e.placementIndex == NO_SLOT) e.pattern = 1;
}

// ---------------------------------------------------------------------------
// The green fuzzball's patrol
// ---------------------------------------------------------------------------

constexpr uint16_t GREEN_AURA = 100;
constexpr float GREEN_PATROL_SPEED = 1.5f;
constexpr uint64_t GREEN_BLAST_RANGE_SQ = 120 * 120;

void GreenPatrol(EnemySlot& e, float& ty) {
  // Mended: one spawned directly has no spawn point (its index would lie
  // outside the table); it keeps its direction instead of reading one.
  if (const EnemyPlacement* point = SpawnPointOf(e)) {
    const float d = e.E_Y - static_cast<float>(point->y);
    if (d > static_cast<float>(e.pattern)) e.patternArg = 1;
    if (d < -static_cast<float>(e.pattern)) e.patternArg = 0;
  }
  ty = e.patternArg == 1 ? -GREEN_PATROL_SPEED : GREEN_PATROL_SPEED;
  e.action = 2;
  if (OnTick() && Mod(e.E_TIME, 4) == 1) FuzzSpawnSecondary(e, Mod(e.E_TIME / 4, 2));
  if (e.E_TIME > 60 && FuzzSquaredDistanceToPlayer(e) < GREEN_BLAST_RANGE_SQ) FuzzAttackKeeping(e);
}

// ---------------------------------------------------------------------------
// The blue fuzzball's hover
// ---------------------------------------------------------------------------

constexpr uint64_t BLUE_ATTACK_RANGE_SQ = 400 * 400;
constexpr float BLUE_BEHIND = 60;

// The view widened by 60 px: the only place the blue fuzzball acts.
bool BlueInWidenedView(const EnemySlot& e) {
  return e.E_X >= cameraX - 60 && e.E_X <= cameraX + 860 && e.E_Y >= cameraY - 60 && e.E_Y <= cameraY + 510;
}

void BlueHover(EnemySlot& e) {
  e.action = 2;
  if (!BlueInWidenedView(e)) return;
  const bool behind = e.facing == 0 ? player.x < e.E_X - BLUE_BEHIND : player.x > e.E_X + BLUE_BEHIND;
  if (FuzzSquaredDistanceToPlayer(e) < BLUE_ATTACK_RANGE_SQ && behind) {
    FuzzAttackKeeping(e);
    return;
  }
  if (OnTick() && Mod(e.E_TIME, 300) < 180 && Mod(e.E_TIME, 3) == 1) FuzzSpawnSecondary(e, 0);
}

// ---------------------------------------------------------------------------
// The yellow fuzzball's wait
// ---------------------------------------------------------------------------

constexpr uint64_t YELLOW_HOME_RANGE_SQ = 12 * 12;

void YellowWait(EnemySlot& e, float& tx, float& ty) {
  e.action = 2;
  // Mended: one spawned directly has no spawn point to read; it counts as at home.
  const EnemyPlacement* point = SpawnPointOf(e);
  const int32_t hx = point != nullptr ? point->x + 16 : 0;
  const int32_t hy = point != nullptr ? point->y + 16 : 0;
  if (point == nullptr || FuzzSquaredDistance(e, hx, hy) <= YELLOW_HOME_RANGE_SQ) {
    const float dx = FuzzDx(e);
    const float dy = FuzzDy(e);
    if (std::fabs(dx) < 96 && dy > -64 && dy < 232) EnterEnemyAction(e, FUZZ_ATTACK);
    return;
  }
  const int toward = FuzzDirectionTo(e, hx, hy);
  tx = CosOf(toward);
  ty = NegSinOf(toward);
}

// The idle state of the kinds that patrol once: a roll (none for the yellow
// one) starts the patrol.
void FuzzIdleUntilPatrol(EnemySlot& e, bool rolls) {
  e.action = 0;
  if (!OnTick() || e.E_TIME <= 24) return;
  if (rolls) {
    const int roll = RandomInt(16);
    if (roll != 1) return;
  }
  e.state = ENEMY_MOVING;
  e.E_TIME = 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Think
// ---------------------------------------------------------------------------

void ThinkKind01(EnemySlot& enemy) { ThinkFuzzWanderer(enemy); }
void ThinkKind02(EnemySlot& enemy) { ThinkFuzzWanderer(enemy); }

void ThinkKind03(EnemySlot& enemy) {
  enemy.guard = -2;
  enemy.airborne = 1;
  float ty = 0;
  switch (enemy.state) {
    case ENEMY_APPEARING:
      if (OnTick() && enemy.E_TIME > 7) {
        enemy.action = 0;
        enemy.state = ENEMY_NORMAL;
        enemy.E_TIME = 24;
        FuzzSpawnSecondary(enemy, GREEN_AURA);
      }
      break;
    case ENEMY_NORMAL: FuzzIdleUntilPatrol(enemy, true); break;
    case ENEMY_MOVING:
    case ENEMY_AIRBORNE: GreenPatrol(enemy, ty); break;
    default: break;
  }
  FuzzApproach(enemy, 0, ty, 96);
  MoveEnemyBySpeeds(enemy, true);
  CollideEnemyWithTerrain(enemy);
}

void ThinkKind04(EnemySlot& enemy) {
  enemy.guard = -2;
  enemy.airborne = 1;
  switch (enemy.state) {
    case ENEMY_APPEARING: FuzzAppear(enemy); break;
    case ENEMY_NORMAL: FuzzIdleUntilPatrol(enemy, true); break;
    case ENEMY_MOVING:
    case ENEMY_AIRBORNE: BlueHover(enemy); break;
    default: break;
  }
  FuzzApproach(enemy, 0, 0, 48);
  FuzzBob(enemy);
  MoveEnemyBySpeeds(enemy, false);
  CollideEnemyWithTerrain(enemy);
}

void ThinkKind05(EnemySlot& enemy) {
  enemy.guard = -2;
  enemy.airborne = 1;
  enemy.onGround = 0;
  float tx = 0;
  float ty = 0;
  switch (enemy.state) {
    case ENEMY_APPEARING: FuzzAppear(enemy); break;
    case ENEMY_NORMAL:
      FuzzIdleUntilPatrol(enemy, false);
      if (enemy.state == ENEMY_MOVING) FuzzSpawnSecondary(enemy, 0);  // its aura
      break;
    case ENEMY_MOVING:
    case ENEMY_AIRBORNE: YellowWait(enemy, tx, ty); break;
    default: break;
  }
  FuzzApproach(enemy, tx, ty, 48);
  FuzzBob(enemy);
  MoveEnemyBySpeeds(enemy, false);
  CollideEnemyWithTerrain(enemy);
}

void ThinkKind06(EnemySlot& enemy) { ThinkFuzzWanderer(enemy); }

// ---------------------------------------------------------------------------
// Act: row 6, the one attack (actionArg 0)
// ---------------------------------------------------------------------------

namespace {

constexpr uint64_t FUZZ_CLOSE_SQ = 32 * 32;

}  // namespace

void ActKind01(EnemySlot& enemy) {
  if (enemy.actionArg != 0) return;
  if (enemy.frame >= 2) FuzzDamp(enemy, 0.985f);
  if (FuzzSquaredDistanceToPlayer(enemy) < FUZZ_CLOSE_SQ) FuzzDamp(enemy, 0.95f);
  if (FuzzOnTickAt(enemy, 3, 16)) FuzzGlow(enemy);
  if (FuzzOnTickAt(enemy, 2, 1)) {  // the lunge, toward 12 px above the character
    FuzzVelocityAlong(enemy, FuzzAimAbovePlayer(enemy, 12), 1.5f);
    enemy.airborne = 1;
    enemy.pattern = 1;
  }
}

void ActKind02(EnemySlot& enemy) {
  if (enemy.actionArg != 0) return;
  if (enemy.frame >= 2) enemy.angle = static_cast<uint16_t>(FuzzAimAbovePlayer(enemy, 12));
  if (enemy.frame >= 4 && enemy.frame <= 6)
    FuzzApproach(enemy, CosOf(enemy.angle) * 0.75f, NegSinOf(enemy.angle) * 0.75f, 32);
  else if (enemy.frame >= 2)
    FuzzDamp(enemy, 0.985f);
  if (FuzzOnTickAt(enemy, 3, 16)) FuzzGlow(enemy);
  if (enemy.frame <= 3 && FuzzSquaredDistanceToPlayer(enemy) < FUZZ_CLOSE_SQ) FuzzDamp(enemy, 0.95f);
  if (FuzzOnTickAt(enemy, 2, 1)) {  // hard only toward a character not on its left
    FuzzVelocityAlong(enemy, enemy.angle, enemy.E_X - player.x <= 0 ? 2.0f : 0.25f);
    enemy.airborne = 1;
    enemy.pattern = 1;
  }
  if (enemy.frame == 6 && OnTick() && Mod(enemy.E_TIME, 4) == 1)
    for (int p = 0; p < 4; ++p) FuzzSpawnSecondary(enemy, p);
}

void ActKind03(EnemySlot& enemy) {
  enemy.guard = -2;
  if (enemy.actionArg != 0) return;
  FuzzDamp(enemy, 0.95f);
  if (FuzzOnTickAt(enemy, 3, 6)) FuzzGlow(enemy);
  if (FuzzOnTickAt(enemy, 6, 1)) SpawnEnemyAttackObject(enemy, 0, 0);  // the blast
}

void ActKind04(EnemySlot& enemy) {
  enemy.guard = -2;
  if (enemy.actionArg != 0) return;
  FuzzDamp(enemy, 0.95f);
  if (FuzzOnTickAt(enemy, 0, 1)) SpawnEffect(91, 48, enemy.E_X, enemy.E_Y, 0, 0, 0);
  if (FuzzOnTickAt(enemy, 6, 1)) SpawnEnemyAttackObject(enemy, 0, 0);  // the aimed shot
}

void ActKind05(EnemySlot& enemy) {
  enemy.guard = -2;
  if (enemy.actionArg != 0) return;
  if (FuzzOnTickAt(enemy, 0, 1)) {  // a hop away from the character
    enemy.E_DY = -1.25f;
    enemy.E_DX = (player.x - enemy.E_X) / -480.0f;
    FuzzGlow(enemy);
  }
  if (enemy.airborne != 0) enemy.E_DY += InSlowMotion() ? 0.025f : 0.1f;
  if (enemy.E_DY > 4.0f) enemy.E_DY = 4.0f;
  if (enemy.frame < 6 && enemy.airborne == 0) {  // it landed: six shockwaves
    enemy.frame = 6;
    enemy.E_TIME = 0;
    enemy.E_DX = 0;
    enemy.E_DY = 0;
    for (int p = 0; p < 6; ++p) SpawnEnemyAttackObject(enemy, p, 0);
  }
}

void ActKind06(EnemySlot& enemy) {
  if (enemy.actionArg != 0) return;
  enemy.guard = -2;
  enemy.airborne = 1;
  enemy.onGround = 0;
  FuzzDamp(enemy, 0.97f);
  if (FuzzOnTickAt(enemy, 0, 1)) FuzzDamp(enemy, 0.4f);
  if (FuzzOnTickAt(enemy, 3, 1)) {
    enemy.angle = static_cast<uint16_t>(FuzzAimAbovePlayer(enemy, 40));
    FuzzGlow(enemy);
  }
  if (enemy.frame == 6) {
    const bool dashing = enemy.E_TIME < 4 || (enemy.E_TIME >= 38 && enemy.E_TIME <= 41);
    if (dashing && !(OnTick() && enemy.E_TIME == 38)) {
      FuzzVelocityAlong(enemy, enemy.angle, 4.0f);
      enemy.pattern = 1;
      enemy.airborne = 1;
    }
  }
  if (FuzzOnTickAt(enemy, 6, 30))
    enemy.angle = static_cast<uint16_t>(FuzzDirectionTo(enemy, TruncToInt32(player.x), TruncToInt32(player.y)));
  if (FuzzOnTickAt(enemy, 6, 38)) SpawnEnemyAttackObject(enemy, 0, 0);  // the second contact box
}

// ---------------------------------------------------------------------------
// Attack objects of the red, green, blue, yellow and black fuzzballs
// ---------------------------------------------------------------------------

namespace {

constexpr uint16_t RED_BURST_FIRST = 100;

// Two quarter steps ahead of where it was placed.
void FuzzStartAhead(AttackObject& o) {
  o.posX += 2 * o.velX;
  o.posY += 2 * o.velY;
}

void FuzzSitOnOwner(AttackObject& o, const EnemySlot& owner) {
  o.posX = owner.E_X;
  o.posY = owner.E_Y;
}

// Pushed away: the character turns toward the object and moves off it at v.
void FuzzPushAway(PlayerRecord& p, const AttackObject& o, float v) {
  const bool objectOnLeft = o.posX < p.x;
  p.facing = objectOnLeft ? 1 : 0;
  p.dx = objectOnLeft ? v : -v;
}

// The splash of the blue fuzzball's shots.
void BlueSplash(const AttackObject& o) {
  const auto [spread, speedSteps, param, angle] = RandomArgs({20, 16, 8, 719});
  SpawnMovingHighEffect(170 + spread, 43, o.posX, o.posY + 16, 0.5f + 0.02f * static_cast<float>(speedSteps), 40, 1,
                        12 + param, angle);
}

// The hit flash: screen effect 4 for 12 frames at an effect that was placed.
void FuzzFlashAt(int effectSlot) {
  if (const EffectSlot* at = EffectAt(effectSlot)) RequestScreenEffect(4, 12, 0, at->x, at->y);
}

// Kind 75 sparkles (value, heading a) `distance` px from (x, y) on the side
// opposite to a.
void FuzzSparkle(bool high, float x, float y, int a, int distance, int value) {
  const float ex = x - CosOf(a) * static_cast<float>(distance);
  const float ey = y - NegSinOf(a) * static_cast<float>(distance);
  if (high)
    SpawnHighEffect(75, 16, ex, ey, value, static_cast<uint16_t>(a), 0);
  else
    SpawnEffect(75, 16, ex, ey, value, static_cast<uint16_t>(a), 0);
}

// The green blast's start angle, radii and fades, and the blast and cloud
// pictures' rows.
constexpr int IMG_BLAST_RING = EEf(60);
constexpr int IMG_BLAST_CORE = PEf(33);
constexpr int IMG_CLOUD = EEf(59);
constexpr int IMG_RED_SHOT = EEf(19);
constexpr int IMG_BLUE_SHOT = EEf(17);
constexpr int IMG_SHOCKWAVE = EEf(73);

void DrawGreenBlast(const AttackObject& o, int shake) {
  const double t = SmoothShotAge(o);
  Colour(0, 224, 128);
  BlendAdd(o.age < 8 ? 224 : (24 - t) * 224 / 16);
  const double inner = o.age < 4 ? 0.0 : 128 - 128 * (24 - t) * (24 - t) / 400;
  const double outer = 128 - 32 * Cube(24 - t) / 13824;
  // Chosen: no jitter, vertical scale 1, the ring about the blast's world point.
  DrawRing(Mod720(Trunc(16 * t)), o.posX, o.posY + static_cast<float>(shake), static_cast<float>(inner),
           static_cast<float>(outer), 1.0f, ImageOf(IMG_BLAST_RING), 1, 0);
  const ScreenPoint at = ScreenPointOf(o.posX, o.posY, shake);
  DrawAtScale(at, ImageOf(IMG_BLAST_CORE), 0.5 + 0.05 * t);
  if (o.age < 12) {
    BlendAdd((12 - t) * 192 / 12);
    DrawAtScale(at, ImageOf(IMG_BLAST_CORE), 0.2 + 0.2 * t);
  }
  ColourWhite();
}

void DrawGreenCloud(const AttackObject& o, int shake) {
  if (IsOnScreen(Trunc(o.posX), Trunc(o.posY), 80) == 0) return;
  const double t = SmoothShotAge(o);
  const ImageEntry& cell = CellOf(IMG_CLOUD, Mod<int64_t>(int64_t{o.slot} * 7 + o.age, 16));
  const ScreenPoint at = ScreenPointOf(o.posX, o.posY, shake);
  const double turn = TurnOf(o.angle);  // chosen: the random angle of its set-up turns it
  if (o.patternArg == 1) {              // the aura
    const double scale = 0.5 + 0.02 * o.pattern;
    BlendAdd(48);
    DrawAtScale(at, cell, scale, turn);
    BlendAdd(108);
    DrawAtScale(at, cell, scale, turn);
    return;
  }
  const double scale = 0.5 + 0.02 * o.pattern + 0.01 * t;
  BlendAlpha(o.age < 16 ? 48 : (25 - t) * 64 / 9);
  DrawAtScale(at, cell, scale, turn);
  BlendAdd(o.age < 16 ? 80 : (25 - t) * 96 / 9);
  DrawAtScale(at, cell, scale, turn);
}

// The blue shot's core: cell 2 and cell 0 at `scale`, turned by its pattern.
void DrawBlueCore(const AttackObject& o, int shake, double scale) {
  if (IsOnScreen(Trunc(o.posX), Trunc(o.posY), 64) == 0) return;
  const double t = SmoothShotAge(o);
  // Kept: the remainder keeps its sign, as the turn only reaches the platform in radians.
  const double turn = HalfDegrees(720 - Trunc((o.pattern - 12) * t) % 720);
  const ScreenPoint at = ScreenPointOf(o.posX, o.posY, shake);
  BlendAlpha(128);
  DrawAtScale(at, CellOf(IMG_BLUE_SHOT, 2), scale, turn);
  BlendAdd(192);
  DrawAtScale(at, CellOf(IMG_BLUE_SHOT, 0), scale, turn);
}

void DrawBlueAimedShot(const AttackObject& o, int shake) {
  constexpr int kAmounts[] = {96, 72, 48, 24};
  constexpr double kScales[] = {0.85, 0.95, 1.05, 1.15};
  const double t = SmoothShotAge(o);
  Afterimages(o, [&](int k, int entry) {
    BlendAlpha(kAmounts[k]);
    DrawAtScale(ScreenPointOf(o.trailX[entry], o.trailY[entry], shake), CellOf(IMG_BLUE_SHOT, 1), kScales[k],
                HalfDegrees(720 - Trunc((t - k) * 28) % 720));
  });
  DrawBlueCore(o, shake, 0.75);
}

// The yellow shockwave (row 6) and aura (row 7): a flickering glow.
void DrawYellowGlowObject(const AttackObject& o, int shake, int base, int step, int64_t spin, double scale) {
  const int flicker = (o.age / 2) % 2;
  BlendAdd(base + step * flicker);
  DrawAtScale(ScreenPointOf(o.posX, o.posY, shake), ImageOf(IMG_SHOCKWAVE), scale,
              HalfDegrees(static_cast<double>(720 - spin % 720)), flicker);
}

}  // namespace

// ---- Set-up ---------------------------------------------------------------

void SetUpAttackObjectKind02(AttackObject& object, uint16_t pattern) {
  if (object.action == FUZZ_ATTACK_ROW) {
    if (object.harmless == 0) {
      PlaySoundEffect(SE_ACT12, PLAY_BACKGROUND);
      PlaySoundEffect(SE_SHOT09, PLAY_BACKGROUND);
    }
    return;
  }
  if (object.action != FUZZ_OBJECT_ROW) return;
  if (pattern < RED_BURST_FIRST) {
    // A cross of four every volley, turned 16 half-degrees each 4 ticks.
    const EnemySlot* owner = EnemyAt(object.ownerSlot);
    const int64_t time = owner != nullptr ? owner->E_TIME : 0;
    object.speed = 1;
    object.angle = static_cast<uint16_t>(Mod<int64_t>((time + int64_t{45} * pattern) * 4 + 90, 720));
  } else {  // the parting burst of a beaten red fuzzball
    const int speedSteps = RandomInt(16);
    object.speed = 0.75f + 0.02f * static_cast<float>(speedSteps);
    const int spread = RandomInt(24);
    object.angle = static_cast<uint16_t>(WrapAngle(45 * pattern - 4500 + spread));
  }
  VelocityAlongAngle(object);
  object.pattern = static_cast<uint16_t>(RandomInt(1));
  object.patternArg = static_cast<uint16_t>(RandomInt(8));
  FuzzStartAhead(object);
}

void SetUpAttackObjectKind03(AttackObject& object, uint16_t pattern) {
  object.velX = 0;
  object.velY = 0;
  object.roundHitbox = 1;
  if (object.action == FUZZ_ATTACK_ROW) {  // the blast
    object.kindFlag = 1;
    PlaySoundEffect(SE_ACT12, PLAY_BACKGROUND);
    PlaySoundEffect(SE_SHOT07, PLAY_BACKGROUND);
    RaiseShake(16);
    RequestScreenEffect(4, 12, 0, object.posX, object.posY);
    return;
  }
  object.drawVariant = 1;
  object.angle = static_cast<uint16_t>(RandomInt(719));
  if (pattern == GREEN_AURA) {
    object.kindFlag = 1;
    object.pattern = 8;
    object.patternArg = 1;
  } else {  // a cloud
    const int size = RandomInt(8);
    object.pattern = static_cast<uint16_t>(8 * pattern + size);
    object.patternArg = 0;
  }
}

void SetUpAttackObjectKind04(AttackObject& object, uint16_t pattern) {
  if (object.action == FUZZ_ATTACK_ROW) {  // aimed at the character
    object.angle = static_cast<uint16_t>(
        DirectionBetween(0, 0, TruncToInt32(player.x - object.posX), TruncToInt32(player.y - object.posY)));
    VelocityAlongAngle(object);
    PlaySoundEffect(SE_ACT12, PLAY_BACKGROUND);
    PlaySoundEffect(SE_SHOT07, PLAY_BACKGROUND);
    return;
  }
  object.drawVariant = 1;
  const int speedSteps = RandomInt(8);
  object.speed = 2.0f + 0.1f * static_cast<float>(speedSteps);
  const int spread = RandomInt(60);
  object.angle = static_cast<uint16_t>(WrapAngle((pattern + 2) * 60 + spread));
  VelocityAlongAngle(object);
  object.pattern = static_cast<uint16_t>(RandomInt(24));
  FuzzStartAhead(object);
  PlaySoundEffect(SE_ACT01, PLAY_BACKGROUND);
}

void SetUpAttackObjectKind05(AttackObject& object, uint16_t pattern) {
  object.roundHitbox = 1;
  if (object.action == FUZZ_ATTACK_ROW) {  // a fan of six over the upper half
    object.kindFlag = 1;
    object.angle = static_cast<uint16_t>(WrapAngle(60 * pattern + 30));
    VelocityAlongAngle(object);
    PlaySoundEffect(SE_ACT12, PLAY_BACKGROUND);
    PlaySoundEffect(SE_SHOT10, PLAY_BACKGROUND);
    return;
  }
  object.velX = 0;
  object.velY = 0;
  object.drawVariant = 1;
  object.angle = static_cast<uint16_t>(RandomInt(719));
  PlaySoundEffect(SE_ACT01, PLAY_BACKGROUND);
}

void SetUpAttackObjectKind06(AttackObject&, uint16_t) { PlaySoundEffect(SE_ACT12, PLAY_BACKGROUND); }

// ---- Motion ---------------------------------------------------------------

void MoveAttackObjectKind02(AttackObject& object) {
  if (object.action != FUZZ_OBJECT_ROW) return;
  FlyEnemyShot(object);
  if (OnTick() && object.age == 6) {
    const auto [param, angle] = RandomArgs({4, 255});
    SpawnMovingEffect(object.angle, 56, object.posX, object.posY, 0.75f, 24, 1, 8 + param, angle);
  }
  if (object.age >= 25) object.state = ATTACK_FREE;
}

void MoveAttackObjectKind03(AttackObject& object) {
  if (object.action == FUZZ_ATTACK_ROW) {  // the blast
    FlyEnemyShot(object);
    if (OnTick() && object.age == 8) object.state = ATTACK_VANISHING;
    if (object.age >= 24) object.state = ATTACK_FREE;
    return;
  }
  if (object.patternArg == 1) {  // the aura stays on its owner until it is hit
    const EnemySlot* owner = EnemyAt(object.ownerSlot);
    if (owner == nullptr || owner->state == ENEMY_FREE || owner->state >= ENEMY_KNOCKBACK) {
      object.state = ATTACK_FREE;
      return;
    }
    FuzzSitOnOwner(object, *owner);
    return;
  }
  if (OnTick() && object.age == 16) object.state = ATTACK_VANISHING;
  if (object.age >= 25) object.state = ATTACK_FREE;
}

void MoveAttackObjectKind04(AttackObject& object) {
  if (object.state == ATTACK_BLOCKED) {  // it met the terrain
    BlueSplash(object);
    object.state = ATTACK_FREE;
    return;
  }
  if (object.action == FUZZ_ATTACK_ROW) {
    FlyEnemyShot(object);
    if (OnTick() && object.age % 2 == 1) BlueSplash(object);
    if (object.age >= 48) object.state = ATTACK_FREE;
    return;
  }
  DampPerQuarterStep(object.velX, 0.995f);
  object.velY += InSlowMotion() ? 0.03f : 0.12f;
  FlyEnemyShot(object);
  if (object.age >= 96) object.state = ATTACK_FREE;
}

void MoveAttackObjectKind05(AttackObject& object) {
  if (object.action == FUZZ_ATTACK_ROW) {  // a shockwave brakes hard at age 4
    if (OnTick() && object.age == 4) {
      object.velX *= 0.03f;
      object.velY *= 0.03f;
    }
    FlyEnemyShot(object);
    if (object.age >= 48) object.state = ATTACK_FREE;
    return;
  }
  const EnemySlot* owner = EnemyAt(object.ownerSlot);
  if (owner == nullptr || owner->airborne == 0 || owner->state == ENEMY_FREE || owner->state > ENEMY_ACTION) {
    object.state = ATTACK_FREE;  // the aura ends when its owner lands or is hit
    return;
  }
  FuzzSitOnOwner(object, *owner);
  if (OnTick() && object.age % 2 == 1 && IsOnScreen(Trunc(object.posX), Trunc(object.posY), 8) != 0) {
    const int a = RandomInt(719);
    const auto [distance, steps, fine] = RandomArgs({16, 4, 32});
    FuzzSparkle(false, object.posX, object.posY, a, 24 + distance, 6120 + 1000 * steps + fine);
  }
}

// ---- Contact ----------------------------------------------------------------

void HitPlayerKind02(AttackObject& object, PlayerRecord& record) {
  if (object.action == FUZZ_OBJECT_ROW) {
    const int r = RandomInt(20);
    const int param = RandomInt(4);
    SpawnMovingHighEffect(170 + r, 45, (object.posX + record.x) / 2, (object.posY + record.y) / 2 - 16, 0.2f, 25, 1,
                          16 + param, r - 10);
    PlaySoundEffect(SE_DMG, PLAY_BACKGROUND);
    return;
  }
  HitPlayerGhostShot(object, record);
}

void HitPlayerKind03(AttackObject& object, PlayerRecord& record) {
  if (object.action == FUZZ_ATTACK_ROW) {  // the blast throws a downed character
    const int heading = DirectionBetween(TruncToInt32(object.posX), TruncToInt32(object.posY), TruncToInt32(record.x),
                                         TruncToInt32(record.y));
    const int burst = SpawnHitBurstBetween(PointOf(record), PointOf(object), heading);
    if (record.state >= PSTATE_DOWN) {
      record.dx = CosOf(heading) * 2;
      record.dy = NegSinOf(heading) * 2;
      record.launched = 1;
      record.facing = object.posX < record.x ? 1 : 0;
    }
    PlaySoundEffect(SE_HIT01, PLAY_BACKGROUND);
    FuzzFlashAt(burst);
    return;
  }
  HitPlayerGhostShot(object, record);
  if (record.state == PSTATE_HURT) {
    record.muteki = 24;
    FuzzPushAway(record, object, 3.0f);
  } else if (record.state >= PSTATE_DOWN) {
    FuzzPushAway(record, object, 1.5f);
  }
}

void HitPlayerKind04(AttackObject& object, PlayerRecord& record) {
  SpawnSparkBetween(PointOf(record), PointOf(object), 0, 0);
  BlueSplash(object);
  PlaySoundEffect(SE_DMG, PLAY_BACKGROUND);
}

void HitPlayerKind05(AttackObject& object, PlayerRecord& record) {
  const int spark = SpawnSparkBetween(PointOf(record), PointOf(object), 0, 0);
  if (record.state >= PSTATE_DOWN) {
    record.dy = -2.5f;
    record.hitStop = 24;
    FuzzPushAway(record, object, 1.0f);
  }
  for (int q = 0; q < 4; ++q) {
    const int spread = RandomInt(179);
    const int a = q * 180 + spread;
    const bool even = q % 2 == 0;
    const auto [distance, steps, fine] = RandomArgs({16, even ? 12 : 8, 32});
    FuzzSparkle(true, object.posX, object.posY, a, 24 + distance, (even ? 32000 : 24120) + 1000 * steps + fine);
  }
  PlaySoundEffect(SE_HIT01, PLAY_BACKGROUND);
  FuzzFlashAt(spark);
}

// ---- Drawing ----------------------------------------------------------------

void DrawAttackObjectKind02(AttackObject& object) {
  if (object.action != FUZZ_OBJECT_ROW || object.state != ATTACK_ACTIVE) return;
  if (IsOnScreen(Trunc(object.posX), Trunc(object.posY), 80) == 0) return;
  const double t = SmoothShotAge(object);
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  BlendAdd(object.age < 16 ? 224 : (25 - t) * 224 / 9);
  DrawAtScale(ScreenPointOf(object.posX, object.posY, GetShakeOffset()), CellOf(IMG_RED_SHOT, object.age % 25),
              0.75 + 0.02 * object.patternArg + 0.01 * t, HalfDegrees(720 - (object.angle + 540) % 720),
              object.pattern == 1 ? 1 : 0);
}

void DrawAttackObjectKind03(AttackObject& object) {
  const int shake = GetShakeOffset();
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  if (object.action == FUZZ_ATTACK_ROW)
    DrawGreenBlast(object, shake);
  else if (object.action == FUZZ_OBJECT_ROW)
    DrawGreenCloud(object, shake);
}

void DrawAttackObjectKind04(AttackObject& object) {
  const int shake = GetShakeOffset();
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  if (object.action == FUZZ_ATTACK_ROW)
    DrawBlueAimedShot(object, shake);
  else if (object.action == FUZZ_OBJECT_ROW)
    DrawBlueCore(object, shake, 0.3);
}

void DrawAttackObjectKind05(AttackObject& object) {
  const int shake = GetShakeOffset();
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  if (object.action == FUZZ_ATTACK_ROW)
    DrawYellowGlowObject(object, shake, 64, 48, int64_t{object.slot} * object.age * 531, 0.75);
  else if (object.action == FUZZ_OBJECT_ROW)
    DrawYellowGlowObject(object, shake, 16, 64, int64_t{object.age} * 531, 1.25);
}
