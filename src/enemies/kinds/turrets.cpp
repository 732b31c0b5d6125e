// The floating turrets: the white ghost (kind 15), the red ghost (kind 16)
// and the earth spirit (kind 17). None has a sheet: each body is a stream of
// particles. A turret hangs where it was placed, bobbing (or, in some modes,
// rising slowly out of the area), wakes when the character comes near and
// fires its pattern on a fixed cycle of its counter until the character is
// far away again: the white ghost volleys of three or rings of 36, the red
// ghost a turning stream of two arms, the earth spirit fans of sixteen.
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
#include "stage/geometry.h"
#include "stage/sound.h"

// ---------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------

namespace {

constexpr uint8_t TURRET_SHOT_ROW = 6;
constexpr uint8_t TURRET_SPARE_ROW = 7;  // filled, spawned by nothing
constexpr uint8_t TURRET_SPARE_FRAMES = 10;

// The shot row of each kind.
struct TurretShotRow {
  uint8_t kind;
  uint16_t box;
  uint16_t damage;
  uint16_t knockType;
  uint8_t terrainHit;
  float launchSpeed;
  uint16_t duration;
};

constexpr TurretShotRow kTurretShotRows[] = {
    {KIND_GHOST_WHITE, 28, 16, 2, 0, 0.0f, 6},
    {KIND_GHOST_RED, 28, 16, 1, 1, 3.0f, 9999},
    {KIND_EARTH_SPIRIT_1, 20, 14, 2, 1, 0.0f, 6},
};
static_assert(std::size(kTurretShotRows) == 3);

constexpr uint16_t TURRET_SHOT_STUN = 6;
constexpr uint16_t TURRET_SHOT_HIT_STOP = 4;
constexpr uint16_t TURRET_SHOT_IMPACT = 10;
constexpr uint16_t TURRET_SPARE_BOX = 16;

// How each kind wakes, sleeps, wraps its counter, leaves and glows.
struct TurretRow {
  uint8_t kind;
  float wakeX, wakeY;        // wakes when |dx| < wakeX and |dy| < wakeY
  float sleepX, sleepY;      // sleeps when |dx| > sleepX and |dy| (below or beyond, by sleepBelowY) sleepY
  bool sleepBelowY;          // the white ghost sleeps only with the character level enough
  bool rises;                // mode 2 or more rises and leaves at the top; the counter wraps at 720
  int particleA, particleB;  // body particles every 4 ticks and on odd ticks
};

constexpr TurretRow kTurretRows[] = {
    {KIND_GHOST_WHITE, 500, 300, 550, 350, true, false, 60, 61},
    {KIND_GHOST_RED, 600, 350, 650, 400, false, true, 121, 122},
    {KIND_EARTH_SPIRIT_1, 600, 350, 650, 400, false, true, 60, 61},
};
static_assert(std::size(kTurretRows) == 3);

constexpr int16_t TURRET_ARMOUR = -2;
constexpr int32_t TURRET_APPEAR_TICKS = 42;
constexpr int32_t TURRET_COUNTER_AFTER_APPEARING = 24;
constexpr float TURRET_DAMPING = 0.95f;
constexpr float TURRET_BOB = 0.07f;
constexpr float TURRET_RISE = -0.25f;
constexpr float TURRET_LEAVE_Y = -96;
constexpr int32_t TURRET_COUNTER_WRAP = 720;

constexpr int TURRET_GLOW_EFFECT = 116;
constexpr int TURRET_GLOW_LIFE = 16;
constexpr float TURRET_PARTICLE_SPEED = 0.1f;
constexpr int TURRET_PARTICLE_LIFE = 24;

// White ghost: volleys in a 360-tick cycle, rings in a 300-tick one.
constexpr int32_t VOLLEY_CYCLE = 360;
constexpr int32_t VOLLEY_GLOW = 104;
constexpr int32_t VOLLEY_FIRST = 130;
constexpr int32_t VOLLEY_LAST = 169;
constexpr int32_t RING_CYCLE = 300;
constexpr int32_t RING_GLOW = 122;
constexpr int32_t RING_FIRE = 148;
constexpr int RING_SHOTS = 36;
constexpr uint16_t RING_PATTERN = 100;  // shot patterns from here on are ring shots
// Red ghost: the stream in a 240-tick cycle, large shots from 180.
constexpr int32_t STREAM_CYCLE = 240;
constexpr int32_t STREAM_LARGE_FROM = 180;
constexpr int32_t STREAM_GLOW = 160;
// Earth spirit: the fan in a 300-tick cycle.
constexpr int32_t FAN_CYCLE = 300;
constexpr int32_t FAN_GLOW = 60;
constexpr int32_t FAN_FIRE = 84;
constexpr int FAN_SHOTS = 16;
constexpr float FAN_AIM_ABOVE = 12;

// The shots' picture and its passes.
constexpr int TURRET_SHOT_IMAGE = EEf(36);
constexpr int kTurretAfterimageAlpha[] = {64, 48, 32, 16};
constexpr int TURRET_SHOT_ALPHA = 224;
constexpr int TURRET_SHOT_ADD = 128;
constexpr int TURRET_VIEW_MARGIN = 32;
constexpr int SPIRIT_VIEW_MARGIN = 24;

const TurretRow& TurretRowOf(const EnemySlot& e) {
  for (const TurretRow& row : kTurretRows)
    if (row.kind == e.kind) return row;
  return kTurretRows[0];
}

const TurretShotRow& TurretShotRowOf(int kind) {
  for (const TurretShotRow& row : kTurretShotRows)
    if (row.kind == kind) return row;
  return kTurretShotRows[0];
}

MotionHeader TurretShotHeader(const TurretShotRow& row, uint8_t frames) {
  MotionHeader h{};
  h.frameCount = frames;
  h.sheetColumns = 1;
  h.sheetRows = 1;
  h.stunTime = TURRET_SHOT_STUN;
  h.hitStop = TURRET_SHOT_HIT_STOP;
  h.damage = row.damage;
  h.impact = TURRET_SHOT_IMPACT;
  h.knockType = row.knockType;
  h.freeMoving = 1;
  h.terrainHit = row.terrainHit;
  h.launchSpeed = row.launchSpeed;
  return h;
}

MotionFrame TurretShotFrame(uint16_t box, uint16_t duration) {
  MotionFrame f{};
  f.duration = duration;
  f.objWidth = box;
  f.objHeight = box;
  return f;
}

void FillTurretHeaders(int kind, int slot) {
  const TurretShotRow& shot = TurretShotRowOf(kind);
  MotionHeaderRow rows[std::size(kBodyRowHeaders) + 2];
  std::size_t n = 0;
  for (const MotionHeaderRow& body : kBodyRowHeaders) rows[n++] = body;
  rows[n++] = MotionHeaderRow{TURRET_SHOT_ROW, TurretShotHeader(shot, 1)};
  rows[n++] = MotionHeaderRow{TURRET_SPARE_ROW, TurretShotHeader(shot, TURRET_SPARE_FRAMES)};
  WriteMotionHeaders(slot, rows, n);
}

void FillTurretFrames(int kind, int slot) {
  const TurretShotRow& shot = TurretShotRowOf(kind);
  MotionFrameRun runs[std::size(kBodyRowFrames) + 2];
  std::size_t n = 0;
  for (const MotionFrameRun& body : kBodyRowFrames) runs[n++] = body;
  runs[n++] = MotionFrameRun{TURRET_SHOT_ROW, 0, 1, TurretShotFrame(shot.box, shot.duration)};
  runs[n++] = MotionFrameRun{TURRET_SPARE_ROW, 0, TURRET_SPARE_FRAMES, TurretShotFrame(TURRET_SPARE_BOX, 6)};
  WriteMotionFrames(slot, runs, n);
}

// ---------------------------------------------------------------------------
// The think every turret shares
// ---------------------------------------------------------------------------

bool TurretAtTick(const EnemySlot& e, int32_t cycle, int32_t at) { return OnTick() && Mod(e.E_TIME, cycle) == at; }

void TurretGlow(const EnemySlot& e) { SpawnEffect(TURRET_GLOW_EFFECT, TURRET_GLOW_LIFE, e.E_X, e.E_Y, e.slot, 0, 0); }

// Spawns shots of patterns first..last with the shot row as the action.
void TurretFire(EnemySlot& e, int first, int last) {
  e.action = TURRET_SHOT_ROW;
  for (int p = first; p <= last; ++p) SpawnEnemyAttackObject(e, p, 0);
}

void TurretParticle(const EnemySlot& e, int kind) {
  const auto [direction, x, y, param] = RandomArgs({719, 16, 16, 255});
  SpawnMovingEffect(direction, kind, e.E_X - 8 + static_cast<float>(x), e.E_Y - 8 + static_cast<float>(y),
                    TURRET_PARTICLE_SPEED, TURRET_PARTICLE_LIFE, 1, param, 0);
}

void FireWhiteGhost(EnemySlot& e) {
  if (e.patternArg == 0) {
    if (TurretAtTick(e, VOLLEY_CYCLE, VOLLEY_GLOW)) TurretGlow(e);
    const int32_t t = Mod(e.E_TIME, VOLLEY_CYCLE);
    if (OnTick() && t >= VOLLEY_FIRST && t <= VOLLEY_LAST && Mod(e.E_TIME, 3) == 1) TurretFire(e, 0, 2);
  } else if (e.patternArg == 1) {
    if (TurretAtTick(e, RING_CYCLE, RING_GLOW)) TurretGlow(e);
    if (TurretAtTick(e, RING_CYCLE, RING_FIRE)) TurretFire(e, RING_PATTERN, RING_PATTERN + RING_SHOTS - 1);
  }
  // Kept: any other mode wakes and sleeps but never fires.
}

void FireRedGhost(EnemySlot& e) {
  if (TurretAtTick(e, STREAM_CYCLE, STREAM_GLOW)) TurretGlow(e);
  if (!OnTick() || Mod(e.E_TIME, 4) != 1) return;
  if (Mod(e.E_TIME, STREAM_CYCLE) < STREAM_LARGE_FROM)
    TurretFire(e, 0, 1);
  else
    TurretFire(e, 100, 101);
}

void FireEarthSpirit(EnemySlot& e) {
  if (TurretAtTick(e, FAN_CYCLE, FAN_GLOW)) TurretGlow(e);
  if (!TurretAtTick(e, FAN_CYCLE, FAN_FIRE)) return;
  e.angle = static_cast<uint16_t>(DirectionBetween(TruncToInt32(e.E_X), TruncToInt32(e.E_Y), TruncToInt32(player.x),
                                                   TruncToInt32(player.y - FAN_AIM_ABOVE)));
  TurretFire(e, 0, FAN_SHOTS - 1);
}

void ThinkTurret(EnemySlot& e) {
  const TurretRow& row = TurretRowOf(e);
  e.guard = TURRET_ARMOUR;
  e.airborne = 1;
  if (e.state == ENEMY_APPEARING && OnTick() && e.E_TIME >= TURRET_APPEAR_TICKS) {
    e.patternArg = e.pattern;
    e.action = 0;
    e.state = ENEMY_NORMAL;
    e.E_TIME = TURRET_COUNTER_AFTER_APPEARING;
    e.pattern = 0;
  }
  if (e.state >= ENEMY_NORMAL && e.state <= ENEMY_AIRBORNE) {
    if (row.rises && OnTick() && e.E_TIME == TURRET_COUNTER_WRAP) e.E_TIME = 0;
    DampPerQuarterStep(e.E_DX, TURRET_DAMPING);
    if (row.rises && e.patternArg >= 2)
      e.E_DY = TURRET_RISE;
    else
      e.E_DY = NegSinOf(static_cast<int>(Mod<int64_t>(int64_t{8} * e.E_TIME + 540, 720))) * TURRET_BOB;
    const float adx = std::fabs(player.x - e.E_X);
    const float ady = std::fabs(player.y - e.E_Y);
    if (e.pattern == 0 && adx < row.wakeX && ady < row.wakeY) e.pattern = 1;
    if (e.pattern == 1) {
      const bool far = adx > row.sleepX && (row.sleepBelowY ? ady < row.sleepY : ady > row.sleepY);
      if (far) {
        e.pattern = 0;
      } else {
        if (e.kind == KIND_GHOST_RED)
          FireRedGhost(e);
        else if (e.kind == KIND_EARTH_SPIRIT_1)
          FireEarthSpirit(e);
        else
          FireWhiteGhost(e);
      }
    }
  }
  MoveEnemyBySpeeds(e, false);  // no terrain step and no slowdown by the marked enemy
  if (row.rises && e.E_Y < TURRET_LEAVE_Y) {
    e.state = ENEMY_FREE;  // gone at the top: no defeat, no score
    e.action = 0;
    return;
  }
  if (OnTick()) {
    if (Mod(e.E_TIME, 4) == 1) TurretParticle(e, row.particleA);
    if (Mod(e.E_TIME, 2) == 1) TurretParticle(e, row.particleB);
  }
  e.action = 0;
}

// ---------------------------------------------------------------------------
// Shots
// ---------------------------------------------------------------------------

// The counter of the turret that fired the object (0 without an owner).
int32_t TurretCounterOf(const AttackObject& o) {
  const EnemySlot* owner = EnemyAt(o.ownerSlot);
  return owner != nullptr ? owner->E_TIME : 0;
}

void TurretScale(AttackObject& o, float k) {
  DampPerQuarterStep(o.velX, k);
  DampPerQuarterStep(o.velY, k);
}

// The flying shot: four afterimages, then the shot twice.
void DrawTurretShot(const AttackObject& o, const ImageEntry& image, double scale, int shake) {
  Afterimages(o, [&](int k, int e) {
    BlendAlpha(kTurretAfterimageAlpha[k]);
    DrawAtScale(ScreenPointOf(o.trailX[e], o.trailY[e], shake), image, scale, TurnOf(o.trailAngle[e]));
  });
  const ScreenPoint at = ScreenPointOf(o.posX, o.posY, shake);
  BlendAlpha(TURRET_SHOT_ALPHA);
  DrawAtScale(at, image, scale, TurnOf(o.angle));
  BlendAdd(TURRET_SHOT_ADD);
  DrawAtScale(at, image, scale, TurnOf(o.angle));
}

bool TurretShotInView(const AttackObject& o, int margin) {
  return IsOnScreen(Trunc(o.posX), Trunc(o.posY), margin) != 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Think
// ---------------------------------------------------------------------------

void ThinkKind15(EnemySlot& enemy) { ThinkTurret(enemy); }
void ThinkKind16(EnemySlot& enemy) { ThinkTurret(enemy); }
void ThinkKind17(EnemySlot& enemy) { ThinkTurret(enemy); }

// ---------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------

void SetUpAttackObjectKind15(AttackObject& object, uint16_t pattern) {
  object.speed = 3;
  const int aim = DirectionBetween(TruncToInt32(object.posX), TruncToInt32(object.posY), TruncToInt32(player.x),
                                   TruncToInt32(player.y));
  if (pattern < RING_PATTERN) {
    object.pattern = 0;
    const int t = Mod(TurretCounterOf(object), VOLLEY_CYCLE);
    const int w = (t - VOLLEY_FIRST) / 3;
    // The sway's product is taken in single precision.
    const float sway = static_cast<float>(w) * NegSinOf(Mod(48 * t, 720));
    object.angle = static_cast<uint16_t>(Mod(aim + static_cast<int>(sway) + 60 * (pattern + 11), 720));
  } else {
    object.pattern = 1;
    object.angle = static_cast<uint16_t>(Mod(aim + 20 * pattern, 720));
  }
  VelocityAlongAngle(object);
  PlaySoundEffect(SE_ACT01, PLAY_BACKGROUND);
}

void SetUpAttackObjectKind16(AttackObject& object, uint16_t pattern) {
  const int q = pattern / 100;
  const int r = pattern % 100;
  object.pattern = static_cast<uint16_t>(q);
  int a = static_cast<int>(Mod<int64_t>(int64_t{360} * r + int64_t{2} * TurretCounterOf(object), 720));
  const EnemySlot* owner = EnemyAt(object.ownerSlot);
  if (owner != nullptr && owner->patternArg % 2 == 1) a = Mod(720 - a, 720);
  object.angle = static_cast<uint16_t>(a);
  VelocityAlongAngle(object);      // at the header's speed
  object.posX += object.velX * 4;  // advanced one frame at once
  object.posY += object.velY * 4;
  if (q == 0)
    object.drawVariant = 1;  // the small shots: silent, no evasion mark
  else
    PlaySoundEffect(SE_ACT03, PLAY_BACKGROUND);
}

void SetUpAttackObjectKind17(AttackObject& object, uint16_t pattern) {
  object.speed = 0.4f + 0.2f * static_cast<float>(pattern / 2);
  const EnemySlot* owner = EnemyAt(object.ownerSlot);
  const int aim = owner != nullptr ? owner->angle : 0;
  object.angle = static_cast<uint16_t>(Mod(aim + 60 - 120 * (pattern % 2) + 720, 720));
  VelocityAlongAngle(object);
  PlaySoundEffect(SE_ACT01, PLAY_BACKGROUND);
}

// ---------------------------------------------------------------------------
// Motion
// ---------------------------------------------------------------------------

void MoveAttackObjectKind15(AttackObject& object) {
  if (object.action != TURRET_SHOT_ROW) return;
  if (object.pattern == 0) {  // volley
    if (object.age >= 64) {
      object.state = ATTACK_FREE;
      return;
    }
    TurretScale(object, object.age < 24 ? 0.98f : 1.01f);
  } else {  // ring
    if (object.age >= 96) {
      object.state = ATTACK_FREE;
      return;
    }
    if (object.age >= 9 && object.age <= 35)
      TurretScale(object, 0.97f);
    else if (object.age >= 65 && object.age <= 95)
      TurretScale(object, 1.01f);
  }
  FlyEnemyShot(object);
}

void MoveAttackObjectKind16(AttackObject& object) {
  if (object.action != TURRET_SHOT_ROW) return;
  if (object.state == ATTACK_BLOCKED || object.age >= 24) {
    object.state = ATTACK_FREE;
    return;
  }
  FlyEnemyShot(object);
}

void MoveAttackObjectKind17(AttackObject& object) {
  if (object.action != TURRET_SHOT_ROW) return;
  if (object.state == ATTACK_BLOCKED) {
    object.state = ATTACK_VANISHING;
    object.age = 0;
  } else if (object.state == ATTACK_ACTIVE) {
    FlyEnemyShot(object);
    if (object.age >= 64) {
      object.state = ATTACK_VANISHING;
      object.age = 0;
    }
  } else if (object.state == ATTACK_VANISHING && object.age >= 8) {
    object.state = ATTACK_FREE;
  }
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void DrawAttackObjectKind15(AttackObject& object) {
  if (object.state != ATTACK_ACTIVE || !TurretShotInView(object, TURRET_VIEW_MARGIN)) return;
  DrawTurretShot(object, CellOf(TURRET_SHOT_IMAGE, 0), 0.8, GetShakeOffset());
}

void DrawAttackObjectKind16(AttackObject& object) {
  if (object.state != ATTACK_ACTIVE || !TurretShotInView(object, TURRET_VIEW_MARGIN)) return;
  const int shake = GetShakeOffset();
  if (object.pattern == 0) {  // small: reddened for all its passes
    SetColorScale(255, 128, 128);
    DrawTurretShot(object, CellOf(TURRET_SHOT_IMAGE, 1), 1.0, shake);
    ColourWhite();
  } else {
    DrawTurretShot(object, CellOf(TURRET_SHOT_IMAGE, 0), 1.5, shake);
  }
}

void DrawAttackObjectKind17(AttackObject& object) {
  if (!TurretShotInView(object, SPIRIT_VIEW_MARGIN)) return;
  const ImageEntry& image = CellOf(TURRET_SHOT_IMAGE, 0);
  const int shake = GetShakeOffset();
  if (object.state == ATTACK_ACTIVE) {
    DrawTurretShot(object, image, 0.9, shake);
  } else if (object.state == ATTACK_VANISHING) {
    BlendAdd((8 - SmoothShotAge(object)) * 16);
    DrawAtScale(ScreenPointOf(object.posX, object.posY, shake), image, 0.9, TurnOf(object.angle));
  }
}

// ---------------------------------------------------------------------------
// Motion tables
// ---------------------------------------------------------------------------

void FillMotionHeadersKind15(int slot) { FillTurretHeaders(KIND_GHOST_WHITE, slot); }
void FillMotionFramesKind15(int slot) { FillTurretFrames(KIND_GHOST_WHITE, slot); }
void FillMotionHeadersKind16(int slot) { FillTurretHeaders(KIND_GHOST_RED, slot); }
void FillMotionFramesKind16(int slot) { FillTurretFrames(KIND_GHOST_RED, slot); }
void FillMotionHeadersKind17(int slot) { FillTurretHeaders(KIND_EARTH_SPIRIT_1, slot); }
void FillMotionFramesKind17(int slot) { FillTurretFrames(KIND_EARTH_SPIRIT_1, slot); }
