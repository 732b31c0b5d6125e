// The effect pool's spawners and trail chains.
//
// Every spawner takes the first free record of its layer (low 0..511, high
// 511..767) and writes only the fields it names: the rest keep what the
// record's previous occupant left there, as the drawing and the kind steps
// expect of a reused record.
#include <cmath>
#include <cstring>
#include <iterator>

#include "common/arith.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "platform/random.h"
#include "player/player.h"
#include "stage/stage_state.h"

namespace {

constexpr int kHitBurstParticles = 18;
constexpr int kDefeatBurstParticles = 18;

int FirstFreeEffect(int first, int last) {
  for (int slot = first; slot <= last; ++slot)
    if (effects[slot].active == 0) return slot;
  return NO_SLOT;
}

int FirstFreeLow() { return FirstFreeEffect(0, EFFECT_LOW_LAST); }
int FirstFreeHigh() { return FirstFreeEffect(EFFECT_HIGH_FIRST, EFFECT_COUNT - 1); }

// Direction d as a unit step (cos d, -sin d) scaled by `length`.
WorldPoint Along(int direction, float length) { return {length * CosOf(direction), length * NegSinOf(direction)}; }

// The point 24 px from A toward B: the direction between the truncated points,
// the point itself from A's own coordinates, stored without a fraction.
WorldPoint PointToward(WorldPoint a, WorldPoint b) {
  const int d = DirectionBetween(static_cast<int32_t>(a.x), static_cast<int32_t>(a.y), static_cast<int32_t>(b.x),
                                 static_cast<int32_t>(b.y));
  const WorldPoint step = Along(d, 24);
  return {std::trunc(a.x + step.x), std::trunc(a.y + step.y)};
}

void PlaceAtRest(EffectSlot& e, int kind, int life, float x, float y) {
  e.active = 1;
  e.kind = static_cast<uint16_t>(kind);
  e.life = life;
  e.x = x;
  e.y = y;
  e.velX = 0;
  e.velY = 0;
}

// A burst particle thrown from c along dir at `speed` per quarter step,
// starting `distance` px out.
void Throw(EffectSlot& e, int kind, WorldPoint c, int dir, double speed, float distance) {
  e.active = 1;
  e.kind = static_cast<uint16_t>(kind);
  e.velX = static_cast<float>(speed * CosOf(dir));
  e.velY = static_cast<float>(speed * NegSinOf(dir));
  const WorldPoint offset = Along(dir, distance);
  e.x = c.x + offset.x;
  e.y = c.y + offset.y;
}

// The history of a record that starts a trail: all three entries at its
// spawn point and angle.
void FillHistory(EffectSlot& e, int angle) {
  for (int k = 0; k < 3; ++k) {
    e.historyX[k] = e.x;
    e.historyY[k] = e.y;
    e.historyAngle[k] = static_cast<int16_t>(angle);
  }
}

void StartTrail(EffectSlot& e, int n, int angle, uint8_t tag) {
  FillHistory(e, angle);
  e.trailLeft = static_cast<uint16_t>(n);
  e.trailNext = 0;
  e.isTrailSegment = 0;
  e.followsChain = 1;
  AllocateEffectTrail(e, n, tag);
}

void SpawnAtRest(int slot, int kind, int life, float x, float y, int param, uint16_t angle, int trail) {
  EffectSlot* e = EffectAt(slot);
  if (e == nullptr) return;
  PlaceAtRest(*e, kind, life, x, y);
  e->param = param;
  e->angle = static_cast<int16_t>(angle);
  if (trail >= 1) StartTrail(*e, trail, e->angle, 0);
}

EffectSlot* SpawnMoving(int slot, int direction, int kind, float x, float y, float speed, int life, int param,
                        int angle) {
  EffectSlot* e = EffectAt(slot);
  if (e == nullptr) return nullptr;
  e->active = 1;
  e->kind = static_cast<uint16_t>(kind);
  const WorldPoint velocity = Along(direction, speed);
  e->velX = velocity.x;
  e->velY = velocity.y;
  e->speed = speed;
  e->life = life;
  e->param = param;
  e->angle = static_cast<int16_t>(angle);
  e->x = x;
  e->y = y;
  return e;
}

// Subtypes 1 and 3 spread the angle over a - 12 .. a + 12 (lives 8 and 16);
// `exactSubtype4` makes subtype 4 keep a exactly (life 16, stored as 3); any
// other subtype takes a random angle (life 8).
int PlaceSpark(WorldPoint at, int subtype, int a, bool exactSubtype4) {
  EffectSlot* e = EffectAt(FirstFreeLow());
  if (e == nullptr) return NO_SLOT;
  PlaceAtRest(*e, 0, 8, at.x, at.y);
  e->subtype = static_cast<int16_t>(subtype);
  if (subtype == 1 || subtype == 3) {
    // Mended: the game leaves out the "+ 720" here, so a base angle below 12
    // could store a negative angle.
    e->angle = static_cast<int16_t>(WrapAngle(a - 12 + RandomInt(24)));
    if (subtype == 3) e->life = 16;
  } else if (subtype == 4 && exactSubtype4) {
    e->angle = static_cast<int16_t>(WrapAngle(a));
    e->life = 16;
    e->subtype = 3;
  } else {
    e->angle = static_cast<int16_t>(RandomInt(719));
  }
  return static_cast<int>(e - effects);
}

int PlaceFlash(WorldPoint at) {
  EffectSlot* e = EffectAt(FirstFreeLow());
  if (e == nullptr) return NO_SLOT;
  PlaceAtRest(*e, 2, 32, at.x, at.y);
  e->angle = 0;
  e->param = 0;
  e->param2 = 0;
  return static_cast<int>(e - effects);
}

enum class BurstFlash : uint8_t {
  USES_FLAG,  // skipped while burstFlag is set; placing it sets the flag
  ALWAYS,     // placed whatever the flag, which it leaves alone
};

// The hit burst around direction a, centred on c: the flash (0), eight sparks
// (1..8), eight streaks with one-segment trails (9..16) and a spark thrown
// straight along a (17), in the free low-layer records from slot 0 upward.
// Every record examined, free or taken, costs two draws first. Returns the
// flash's slot, or NO_SLOT when it placed none.
int PlaceHitBurst(WorldPoint c, int a, BurstFlash flash, int lastParticle) {
  int flashSlot = NO_SLOT;
  int i = flash == BurstFlash::USES_FLAG && player.burstFlag != 0 ? 1 : 0;
  for (int slot = 0; slot <= EFFECT_LOW_LAST && i <= lastParticle; ++slot) {
    const int r72 = RandomInt(72);
    const int r12 = RandomInt(12);
    const int s = i % 2 == 0 ? 1 : -1;
    EffectSlot& e = effects[slot];
    if (e.active != 0) continue;
    if (i == 0) {
      PlaceAtRest(e, 2, 32, c.x, c.y);
      e.angle = static_cast<int16_t>(WrapAngle(720 - a));
      e.param = 148 - r12;
      if (flash == BurstFlash::USES_FLAG) player.burstFlag = 1;
      flashSlot = slot;
    } else if (i <= 8) {
      Throw(e, 8, c, WrapAngle(a + s * r72), 3.0 - 0.02 * r12 * r12, 32);
      e.life = 16;
      const int spread = RandomInt(180);
      const int spin = RandomInt(56);
      e.param2 = static_cast<int16_t>(WrapAngle(720 + s * (spin + 1 + spread * (i / 4))));
      e.param = (i - 1) / 4;
      e.subtype = static_cast<int16_t>(RandomInt(5));
    } else if (i <= 16) {
      const int dir = WrapAngle(a + 2 * s * r72);
      Throw(e, 1, c, dir, 20.0 - 0.04 * r12 * r12, 32);
      e.life = 16 + RandomInt(8);
      e.param = 0;
      StartTrail(e, 1, dir, 8);
    } else {
      Throw(e, 3, c, WrapAngle(a), 12, 48);
      e.angle = static_cast<int16_t>(WrapAngle(a));
      e.life = 8;
    }
    ++i;
  }
  return flashSlot;
}

}  // namespace

EffectSlot* FirstFreeLowEffect() { return EffectAt(FirstFreeLow()); }

// ---------------------------------------------------------------------------
// Generic spawners
// ---------------------------------------------------------------------------

void SpawnEffect(int kind, int life, float x, float y, int param, uint16_t angle, int trail) {
  SpawnAtRest(FirstFreeLow(), kind, life, x, y, param, angle, trail);
}

void SpawnHighEffect(int kind, int life, float x, float y, int param, uint16_t angle, int trail) {
  const int slot = FirstFreeHigh();
  if (EffectSlot* e = EffectAt(slot)) e->speed = 0;
  SpawnAtRest(slot, kind, life, x, y, param, angle, trail);
}

void SpawnMovingEffect(int direction, int kind, float x, float y, float speed, int life, uint8_t ahead, int param,
                       int angle) {
  EffectSlot* e = SpawnMoving(FirstFreeLow(), direction, kind, x, y, speed, life, param, angle);
  if (e == nullptr) return;
  if (ahead != 0) {
    e->x = x + e->velX;
    e->y = y + e->velY;
  } else {
    const float back = static_cast<float>(4 * life);
    e->x = x - back * e->velX;
    e->y = y - back * e->velY;
  }
}

void SpawnMovingHighEffect(int direction, int kind, float x, float y, float speed, int life, uint8_t, int param,
                           int angle) {
  EffectSlot* e = SpawnMoving(FirstFreeHigh(), direction, kind, x, y, speed, life, param, angle);
  if (e == nullptr) return;
  e->x = x + e->velX;
  e->y = y + e->velY;
}

void SpawnEffect33(int life, int param2, float x, float y, int param) {
  EffectSlot* e = EffectAt(FirstFreeLow());
  if (e == nullptr) return;
  PlaceAtRest(*e, 33, life, x, y);
  e->angle = 0;
  e->param = param;
  e->param2 = static_cast<int16_t>(param2 != 0 ? param2 : life);
}

int ShimmeringLightningParam(int base, int spreadCycle) {
  return base + 1000 * (Mod(G_TIME, 60) / 10) + Mod(G_TIME, spreadCycle);
}

// ---------------------------------------------------------------------------
// Recipes
// ---------------------------------------------------------------------------

void SpawnSparkAt(WorldPoint at, int subtype, int angle) { PlaceSpark(at, subtype, angle, false); }

int SpawnSparkTowardEnemy(const EnemySlot& enemy, WorldPoint object, int subtype, int angle) {
  return PlaceSpark(PointToward(BodyCentreOf(enemy), object), subtype, angle, true);
}

int SpawnSparkBetween(WorldPoint a, WorldPoint b, int subtype, int angle) {
  return PlaceSpark(PointToward(a, b), subtype, angle, false);
}

int SpawnFlashBetween(WorldPoint a, WorldPoint b) { return PlaceFlash(PointToward(a, b)); }

int SpawnFlashTowardEnemy(const EnemySlot& enemy, WorldPoint object) {
  return PlaceFlash(PointToward(BodyCentreOf(enemy), object));
}

void SpawnHitBurstAtAngle(WorldPoint at, int direction) {
  PlaceHitBurst(at, direction, BurstFlash::USES_FLAG, kHitBurstParticles - 1);
}

int SpawnHitBurstFromEnemy(const EnemySlot& enemy, WorldPoint target, int direction, uint8_t stopAfterNine) {
  return PlaceHitBurst(PointToward(BodyCentreOf(enemy), target), direction, BurstFlash::USES_FLAG,
                       stopAfterNine != 0 ? 8 : kHitBurstParticles - 1);
}

int SpawnHitBurstBetween(WorldPoint a, WorldPoint b, int direction) {
  return PlaceHitBurst(PointToward(a, b), direction, BurstFlash::ALWAYS, kHitBurstParticles - 1);
}

namespace {

// A water splash: three rising high-layer drops across x.
struct SplashDrop {
  int angle;
  float speed;
  int paramBase;
  int side;  // -1 left of x, 0 at x, 1 right of x
};
constexpr SplashDrop kSplashDrops[] = {{110, 0.7f, 4, -1}, {170, 0.5f, 0, 0}, {230, 0.7f, 4, 1}};
static_assert(std::size(kSplashDrops) == 3);

}  // namespace

void SpawnWaterSplash(float x) {
  const int kind = stageNumber == 3 ? 103 : 111;
  const float y = static_cast<float>(stageNumber == 3 ? waterLevel : waterLevel + 16);
  for (const SplashDrop& d : kSplashDrops) {
    int angle, spread = 0, speed, param, fourth;
    if (d.side == 0) {
      const auto [a, s, p, f] = RandomArgs({20, 16, 16, 719});
      angle = a, speed = s, param = p, fourth = f;
    } else {
      const auto [a, dx, s, p, f] = RandomArgs({20, 8, 16, 16, 719});
      angle = a, spread = dx, speed = s, param = p, fourth = f;
    }
    const float at = x + static_cast<float>(d.side * (8 + spread));
    SpawnMovingHighEffect(d.angle + angle, kind, at, y, d.speed + 0.02f * static_cast<float>(speed), 40, 0,
                          d.paramBase + param, fourth);
  }
}

void SpawnAppearPuff(const EnemySlot& enemy) {
  EffectSlot* e = EffectAt(FirstFreeLow());
  if (e == nullptr) return;
  const WorldPoint c = BodyCentreOf(enemy);
  PlaceAtRest(*e, 16, 32, c.x, c.y);
  e->angle = static_cast<int16_t>(RandomInt(719));
  e->subtype = 0;
}

// Two spinning flashes at the centre, then sixteen particles on four rings
// thrown toward the quarter turns, each ring spread over 45 degrees.
void SpawnDefeatBurst(const EnemySlot& enemy) {
  const WorldPoint c = BodyCentreOf(enemy);
  const int base = RandomInt(719);
  int k = 0;
  for (int slot = 0; slot <= EFFECT_LOW_LAST && k < kDefeatBurstParticles; ++slot) {
    RandomInt(7);  // drawn and not used, as the game does
    const int r16 = RandomInt(16);
    EffectSlot& e = effects[slot];
    if (e.active != 0) continue;
    if (k < 2) {
      PlaceAtRest(e, 14, 24, c.x, c.y);
      const int turn = RandomInt(32);
      e.angle = static_cast<int16_t>(WrapAngle(turn + 180 * k + base));
      const int spin = RandomInt(179);
      e.param2 = static_cast<int16_t>(spin + 180 * k);
      e.subtype = static_cast<int16_t>(1 + RandomInt(2));
    } else {
      e.subtype = static_cast<int16_t>(((k - 2) / 6) % 2);
      const int dir = WrapAngle(RandomInt(90) + 180 * k - 360);
      e.angle = static_cast<int16_t>(dir);
      Throw(e, 13, c, dir, 0.125 + 0.375 * ((k - 2) / 4) + 0.025 * r16, 24);
      if (e.subtype == 1) {
        e.x += 16 * e.velX;
        e.y += 16 * e.velY;
      }
      e.life = 48;
    }
    ++k;
  }
}

void SpawnPlayerPuff(const PlayerRecord& record) {
  EffectSlot* e = EffectAt(FirstFreeLow());
  if (e == nullptr) return;
  PlaceAtRest(*e, 9, 24, record.x, record.y - 6);
  // Mended: the game leaves out the "+ 720" here, so a sprite angle below 32
  // could store a negative angle.
  e->angle = static_cast<int16_t>(WrapAngle(record.spriteAngle - 32 + RandomInt(64)));
  e->param = 630;
}

// ---------------------------------------------------------------------------
// Trail chains
// ---------------------------------------------------------------------------

void AllocateEffectTrail(EffectSlot& parent, int n, uint8_t tag) {
  if (n <= 0 || parent.active == 0) return;
  int free = 0;
  for (int slot = 0; slot <= EFFECT_LOW_LAST && free < n; ++slot)
    if (effects[slot].active == 0) ++free;
  if (free < n) {
    parent.active = 0;  // refused: the other fields stay as they are
    return;
  }
  EffectSlot* previous = &parent;
  int left = n;
  for (int slot = 0; slot <= EFFECT_LOW_LAST && left > 0; ++slot) {
    EffectSlot& segment = effects[slot];
    if (segment.active != 0) continue;
    std::memcpy(&segment, previous, sizeof segment);
    --left;
    segment.trailLeft = static_cast<uint16_t>(left);
    segment.trailNext = 0;
    segment.isTrailSegment = 1;
    previous->trailNext = slot;
    previous = &segment;
  }
  if (tag != 0) {
    parent.tailHeld = 1;
    parent.tailDelay = tag;
  }
}

const TrailPoints& CollectTrailPoints(const EffectSlot& record, int n, TrailPoints& points) {
  std::memset(&points, 0, sizeof points);
  if (n < 0 || n >= 64) {
    points.broken = 1;
    return points;
  }
  // Follows trailNext for exactly n steps; a link of 0 is slot 0 here, where a
  // chain's first segment may sit.
  const EffectSlot* link = &record;
  for (int i = n; i >= 0; --i) {
    if (link == nullptr || link->active == 0) {
      points.broken = 1;
      break;
    }
    points.x[i] = link->x;
    points.y[i] = link->y;
    points.angle[i] = static_cast<uint16_t>(link->angle);
    if (i > 0) link = EffectAt(link->trailNext);
  }
  return points;
}
