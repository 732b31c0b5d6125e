// The effect pool's spawners and trail chains: slot choice, start values,
// the number and order of random draws, and the trail allocator's refusal.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "frame/game_state.h"
#include "support/effect_fixture.h"

namespace {

// The trail point buffer's layout, which the ribbon drawing walks.
static_assert(offsetof(TrailPoints, x) == 4 && offsetof(TrailPoints, y) == 260);
static_assert(offsetof(TrailPoints, angle) == 772);

using Spawn = EffectPoolTest;

constexpr int kSegment = -1;  // a trail segment in an expected layout

// The kinds placed in the slots that were free before, in slot order, with
// trail segments as kSegment.
std::vector<int> PlacedKinds(const std::vector<int>& takenBefore) {
  std::vector<int> kinds;
  for (int slot = 0; slot <= EFFECT_LOW_LAST; ++slot) {
    bool taken = false;
    for (int t : takenBefore) taken = taken || t == slot;
    if (taken || effects[slot].active == 0) continue;
    kinds.push_back(effects[slot].isTrailSegment != 0 ? kSegment : effects[slot].kind);
  }
  return kinds;
}

std::vector<int> BurstKinds(bool flash, int lastParticle) {
  std::vector<int> kinds;
  if (flash) kinds.push_back(2);
  for (int i = 1; i <= lastParticle; ++i) {
    if (i <= 8)
      kinds.push_back(8);
    else if (i <= 16)
      kinds.insert(kinds.end(), {1, kSegment});
    else
      kinds.push_back(3);
  }
  return kinds;
}

// ---- Generic spawners ---------------------------------------------------------

TEST_F(Spawn, MovingEffectStartsBackOrAheadAndArrivesWhenItsLifeEnds) {
  SpawnMovingEffect(0, 2, 100, 50, 2.0f, 10, 0, 7, 77);
  EffectSlot& low = effects[0];
  EXPECT_EQ(low.x, 20.0f);  // 4 * 10 quarter steps of 2 px back
  EXPECT_EQ(low.y, 50.0f);
  EXPECT_EQ(low.velX, 2.0f);
  EXPECT_EQ(low.speed, 2.0f);
  EXPECT_EQ(low.angle, 77);  // its own angle field, not the direction
  EXPECT_EQ(low.param, 7);
  SpawnMovingEffect(540, 2, 100, 50, 2.0f, 10, 1, 0, 0);
  EXPECT_EQ(effects[1].y, 52.0f);  // ahead: one step along 540 (down)
  SpawnMovingHighEffect(0, 2, 100, 50, 2.0f, 10, 0, 0, 0);
  EXPECT_EQ(effects[EFFECT_HIGH_FIRST].x, 102.0f);  // always one step ahead
  effects[1].active = 0;
  effects[EFFECT_HIGH_FIRST].active = 0;
  for (int frame = 0; frame < 10; ++frame) UpdateEffects();
  EXPECT_EQ(low.x, 100.0f);
  EXPECT_EQ(low.active, 0);
  EXPECT_EQ(draws, 0);
}

TEST_F(Spawn, SlotFiveHundredElevenBelongsToBothLayers) {
  Occupy(0, 510);
  SpawnEffect(2, 10, 0, 0, 0, 0, 0);
  EXPECT_EQ(effects[511].active, 1);
  effects[511].active = 0;
  SpawnHighEffect(2, 10, 0, 0, 0, 0, 0);
  EXPECT_EQ(effects[511].active, 1);
  SpawnEffect(2, 10, 0, 0, 0, 0, 0);  // the low layer is full now: nothing
  EXPECT_EQ(ActiveCount(), 512);
  SpawnHighEffect(2, 10, 0, 0, 0, 0, 0);
  EXPECT_EQ(effects[512].active, 1);
}

TEST_F(Spawn, SpawnersWriteOnlyTheirFieldsAndLeaveTheRestOfTheOccupant) {
  EffectSlot& e = effects[EFFECT_HIGH_FIRST];
  e.subtype = 5;
  e.param2 = 9;
  e.followsChain = 1;
  e.noHistory = 1;
  e.speed = 3;
  e.velX = 4;
  SpawnHighEffect(40, 30, 1.5f, 2.5f, 6, 700, 0);
  EXPECT_EQ(e.kind, 40);
  EXPECT_EQ(e.life, 30);
  EXPECT_EQ(e.x, 1.5f);
  EXPECT_EQ(e.param, 6);
  EXPECT_EQ(e.angle, 700);
  EXPECT_EQ(e.speed, 0.0f);
  EXPECT_EQ(e.velX, 0.0f);
  EXPECT_EQ(e.subtype, 5);
  EXPECT_EQ(e.param2, 9);
  EXPECT_EQ(e.followsChain, 1);
  EXPECT_EQ(e.noHistory, 1);

  SpawnEffect33(40, 0, 3, 4, 8);
  EXPECT_EQ(effects[0].kind, 33);
  EXPECT_EQ(effects[0].param2, 40);  // 0 means the life
  SpawnEffect33(40, 7, 3, 4, 8);
  EXPECT_EQ(effects[1].param2, 7);
  EXPECT_EQ(effects[1].angle, 0);
}

TEST_F(Spawn, EffectWithATrailStartsItsHistoryAndChain) {
  SpawnEffect(5, 12, 10, 20, 0, 90, 3);
  const EffectSlot& parent = effects[0];
  EXPECT_EQ(parent.trailLeft, 3);
  EXPECT_EQ(parent.followsChain, 1);
  EXPECT_EQ(parent.isTrailSegment, 0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(parent.historyX[k], 10.0f);
    EXPECT_EQ(parent.historyY[k], 20.0f);
    EXPECT_EQ(parent.historyAngle[k], 90);
  }
  EXPECT_EQ(parent.trailNext, 1);
  for (int slot = 1; slot <= 3; ++slot) {
    EXPECT_EQ(effects[slot].isTrailSegment, 1);
    EXPECT_EQ(effects[slot].trailLeft, 3 - slot);
    EXPECT_EQ(effects[slot].life, 12);
    EXPECT_EQ(effects[slot].trailNext, slot < 3 ? slot + 1 : 0);
  }
}

// ---- Recipes ------------------------------------------------------------------

// The point 24 px from A toward B: direction between the truncated points,
// the point from A's own coordinates, truncated toward zero.
TEST_F(Spawn, FlashBetweenTwoPointsSitsTwentyFourPixelsFromTheFirst) {
  struct Case {
    WorldPoint a, b, p;
  };
  const Case cases[] = {
      {{10.7f, 20.9f}, {110.2f, 20.1f}, {34, 20}},
      {{10.7f, 20.9f}, {10.2f, -80}, {10, -3}},  // -3.1 truncates to -3
      {{-5.5f, 0}, {-105, 0}, {-29, 0}},         // -29.5 truncates to -29
      {{0, 0}, {100, 100}, {16, 16}},            // 16.97 both ways
  };
  for (const Case& c : cases) {
    ResetGlobal(effects);
    EXPECT_EQ(SpawnFlashBetween(c.a, c.b), 0);
    EXPECT_EQ(effects[0].kind, 2);
    EXPECT_EQ(effects[0].x, c.p.x) << c.b.x << "," << c.b.y;
    EXPECT_EQ(effects[0].y, c.p.y) << c.b.x << "," << c.b.y;
    EXPECT_EQ(effects[0].life, 32);
  }
}

TEST_F(Spawn, EnemyRecipesStartFromTheBodyCentreMirroredByFacing) {
  const EnemyKindStats saved = enemyKindStats[5];
  enemyKindStats[5].centerX = 10;
  enemyKindStats[5].centerY = -20;
  EnemySlot enemy{};
  enemy.kind = 5;
  enemy.E_X = 200;
  enemy.E_Y = 300;
  enemy.facing = 1;
  EXPECT_EQ(SpawnFlashTowardEnemy(enemy, {500, 280}), 0);
  EXPECT_EQ(effects[0].x, 214.0f);  // centre (190, 280), 24 px to the right
  EXPECT_EQ(effects[0].y, 280.0f);
  SpawnAppearPuff(enemy);
  EXPECT_EQ(effects[1].kind, 16);
  EXPECT_EQ(effects[1].x, 190.0f);
  EXPECT_EQ(effects[1].angle, DrawFrom(Output(0), 719));
  enemy.facing = 0;
  EXPECT_EQ(SpawnSparkTowardEnemy(enemy, {500, 280}, 4, 700), 2);
  EXPECT_EQ(effects[2].x, 234.0f);
  EXPECT_EQ(effects[2].angle, 700);  // subtype 4: exactly the angle given
  EXPECT_EQ(effects[2].life, 16);
  EXPECT_EQ(effects[2].subtype, 3);
  enemyKindStats[5] = saved;
}

// Mended: "(a - 12 + R(24)) mod 720" and "(spriteAngle - 32 + R(64)) mod 720"
// wrap into 0..719 for small base angles.
TEST_F(Spawn, SparkAndPuffAnglesWrapBelowZero) {
  sequence = [](int) { return 0u; };  // every draw gives 0
  SpawnSparkAt({1, 2}, 1, 5);
  EXPECT_EQ(effects[0].angle, 713);
  EXPECT_EQ(effects[0].life, 8);
  EXPECT_EQ(SpawnSparkBetween({0, 0}, {10, 0}, 3, 0), 1);
  EXPECT_EQ(effects[1].angle, 708);
  EXPECT_EQ(effects[1].life, 16);
  SpawnSparkAt({1, 2}, 4, 300);  // subtype 4 is only exact toward an enemy
  EXPECT_EQ(effects[2].angle, 0);
  EXPECT_EQ(effects[2].life, 8);
  EXPECT_EQ(effects[2].subtype, 4);
  player.x = 50;
  player.y = 60;
  player.spriteAngle = 10;
  SpawnPlayerPuff(player);
  EXPECT_EQ(effects[3].kind, 9);
  EXPECT_EQ(effects[3].angle, 698);
  EXPECT_EQ(effects[3].y, 54.0f);
  EXPECT_EQ(effects[3].param, 630);
  EXPECT_EQ(effects[3].life, 24);
  EXPECT_EQ(draws, 4);
}

TEST_F(Spawn, AFullLayerPlacesNothingAndReturnsNoSlot) {
  Occupy(0, EFFECT_LOW_LAST);
  EXPECT_EQ(SpawnSparkBetween({0, 0}, {1, 0}, 1, 0), NO_SLOT);
  EXPECT_EQ(SpawnFlashBetween({0, 0}, {1, 0}), NO_SLOT);
  SpawnPlayerPuff(player);
  EXPECT_EQ(draws, 0);
  EXPECT_EQ(SpawnHitBurstBetween({0, 0}, {1, 0}, 0), NO_SLOT);
  EXPECT_EQ(draws, 2 * 512);  // every slot examined still costs its two draws
  EXPECT_EQ(ActiveCount(), 512);
}

// ---- Hit burst ----------------------------------------------------------------

enum class Burst { AT_ANGLE, FROM_ENEMY, FROM_ENEMY_STOP, BETWEEN };

TEST_F(Spawn, HitBurstLayoutAndDrawCount) {
  struct Case {
    const char* name;
    Burst burst;
    uint8_t flagBefore;
    std::vector<int> taken;
    std::vector<int> kinds;
    int draws;
    int result;
    uint8_t flagAfter;
  };
  // Draws: two per slot examined, three per spark (1..8), one per streak (9..16).
  const std::vector<int> full = BurstKinds(true, 17);
  const Case cases[] = {
      {"empty pool", Burst::AT_ANGLE, 0, {}, full, 26 * 2 + 24 + 8, -1, 1},
      {"flash already shown", Burst::AT_ANGLE, 1, {}, BurstKinds(false, 17), 25 * 2 + 24 + 8, -1, 1},
      {"meets taken slots", Burst::AT_ANGLE, 0, {0, 3, 10, 11}, full, 30 * 2 + 24 + 8, -1, 1},
      {"from enemy, all", Burst::FROM_ENEMY, 0, {}, full, 26 * 2 + 24 + 8, 0, 1},
      {"from enemy, stops after nine", Burst::FROM_ENEMY_STOP, 0, {}, BurstKinds(true, 8), 9 * 2 + 24, 0, 1},
      {"from enemy, stop, no flash", Burst::FROM_ENEMY_STOP, 1, {}, BurstKinds(false, 8), 8 * 2 + 24, NO_SLOT, 1},
      {"between ignores the flag", Burst::BETWEEN, 1, {2}, full, 27 * 2 + 24 + 8, 0, 1},
      {"between leaves the flag clear", Burst::BETWEEN, 0, {0}, full, 27 * 2 + 24 + 8, 1, 0},
  };
  EnemySlot enemy{};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetGlobal(effects);
    for (int slot : c.taken) Occupy(slot, slot);
    player.burstFlag = c.flagBefore;
    draws = 0;
    int result = -1;
    switch (c.burst) {
      case Burst::AT_ANGLE: SpawnHitBurstAtAngle({100, 100}, 90); break;
      case Burst::FROM_ENEMY: result = SpawnHitBurstFromEnemy(enemy, {50, 0}, 90, 0); break;
      case Burst::FROM_ENEMY_STOP: result = SpawnHitBurstFromEnemy(enemy, {50, 0}, 90, 1); break;
      case Burst::BETWEEN: result = SpawnHitBurstBetween({0, 0}, {50, 0}, 90); break;
    }
    EXPECT_EQ(PlacedKinds(c.taken), c.kinds);
    EXPECT_EQ(draws, c.draws);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(player.burstFlag, c.flagAfter);
  }
}

TEST_F(Spawn, HitBurstStopsAtTheEndOfTheLowLayer) {
  Occupy(0, 499);
  SpawnHitBurstAtAngle({0, 0}, 0);
  // 500 flash, 501..508 sparks, 509 streak with its segment in 510; the next
  // streak in 511 finds no slot for its segment and is refused.
  EXPECT_EQ(effects[500].kind, 2);
  EXPECT_EQ(effects[509].kind, 1);
  EXPECT_EQ(effects[509].trailNext, 510);
  EXPECT_EQ(effects[510].isTrailSegment, 1);
  EXPECT_EQ(effects[511].kind, 1);
  EXPECT_EQ(effects[511].active, 0);
  EXPECT_EQ(effects[512].active, 0);
  EXPECT_EQ(draws, 512 * 2 + 24 + 2);  // the taken slots cost their draws too
}

// Each particle takes its draws in the written order: r72 and r12 for the
// slot, then R(180) before R(56) and R(5) for a spark, R(8) for a streak.
TEST_F(Spawn, HitBurstParticlesFollowTheirFormulas) {
  const WorldPoint c{100, 200};
  const int a = 30;
  SpawnHitBurstAtAngle(c, a);
  const auto D = [this](int k, int n) { return DrawFrom(Output(k), n); };

  const EffectSlot& flash = effects[0];
  EXPECT_EQ(flash.angle, 690);
  EXPECT_EQ(flash.param, 148 - D(1, 12));
  EXPECT_EQ(flash.x, 100.0f);

  // Particle i (1..8) sits in slot i; its draws start at 2 + 5 (i - 1).
  for (int i : {1, 4, 8}) {
    SCOPED_TRACE(i);
    const int k = 2 + 5 * (i - 1);
    const int s = i % 2 == 0 ? 1 : -1;
    const EffectSlot& e = effects[i];
    const int dir = WrapAngle(a + s * D(k, 72));
    const int r12 = D(k + 1, 12);
    EXPECT_EQ(e.velX, static_cast<float>((3.0 - 0.02 * r12 * r12) * cosTable[dir]));
    EXPECT_EQ(e.x, c.x + 32 * cosTable[dir]);
    EXPECT_EQ(e.y, c.y + 32 * negSinTable[dir]);
    EXPECT_EQ(e.param2, WrapAngle(720 + s * (D(k + 3, 56) + 1 + D(k + 2, 180) * (i / 4))));
    EXPECT_EQ(e.param, (i - 1) / 4);
    EXPECT_EQ(e.subtype, D(k + 4, 5));
    EXPECT_EQ(e.life, 16);
  }

  // Particle 9 (the first streak) in slot 9 after 42 draws.
  const EffectSlot& streak = effects[9];
  const int dir = WrapAngle(a - 2 * D(42, 72));
  const int r12 = D(43, 12);
  EXPECT_EQ(streak.velY, static_cast<float>((20.0 - 0.04 * r12 * r12) * negSinTable[dir]));
  EXPECT_EQ(streak.historyAngle[2], dir);
  EXPECT_EQ(streak.historyX[1], c.x + 32 * cosTable[dir]);
  EXPECT_EQ(streak.life, 16 + D(44, 8));
  EXPECT_EQ(streak.trailLeft, 1);
  EXPECT_EQ(streak.tailHeld, 1);
  EXPECT_EQ(streak.tailDelay, 8);
  EXPECT_EQ(effects[10].life, streak.life);
  EXPECT_EQ(effects[10].tailDelay, 0);
  EXPECT_EQ(effects[10].trailLeft, 0);

  const EffectSlot& last = effects[25];
  EXPECT_EQ(last.kind, 3);
  EXPECT_EQ(last.angle, a);
  EXPECT_EQ(last.velX, 12 * cosTable[a]);
  EXPECT_EQ(last.y, c.y + 48 * negSinTable[a]);
  EXPECT_EQ(last.life, 8);
}

// ---- Defeat burst -------------------------------------------------------------

TEST_F(Spawn, DefeatBurstLayoutDrawsAndRings) {
  Occupy(3, 3);
  EnemySlot enemy{};
  enemy.E_X = 400;
  enemy.E_Y = 300;
  const WorldPoint c = BodyCentreOf(enemy);
  SpawnDefeatBurst(enemy);
  // base, then R(7) and r16 for 19 slots examined, three more for each of
  // the two flashes and R(90) for each of the sixteen ring particles.
  EXPECT_EQ(draws, 1 + 19 * 2 + 2 * 3 + 16);
  std::vector<int> kinds = {14, 14};
  kinds.insert(kinds.end(), 16, 13);
  EXPECT_EQ(PlacedKinds({3}), kinds);
  const auto D = [this](int k, int n) { return DrawFrom(Output(k), n); };
  const int base = D(0, 719);

  const EffectSlot& second = effects[1];  // k = 1: draws 6..10
  EXPECT_EQ(second.angle, WrapAngle(D(8, 32) + 180 + base));
  EXPECT_EQ(second.param2, D(9, 179) + 180);
  EXPECT_EQ(second.subtype, 1 + D(10, 2));
  EXPECT_EQ(second.life, 24);

  // k = 8 sits in slot 9 (slot 3 was taken): its draws are 31..33.
  const EffectSlot& ring = effects[9];
  EXPECT_EQ(ring.subtype, 1);
  const int dir = WrapAngle(D(33, 90) + 180 * 8 - 360);
  EXPECT_EQ(ring.angle, dir);
  const double f = 0.125 + 0.375 * 1 + 0.025 * D(32, 16);
  const float vx = static_cast<float>(f * cosTable[dir]);
  EXPECT_EQ(ring.velX, vx);
  EXPECT_EQ(ring.x, c.x + 24 * cosTable[dir] + 16 * vx);  // pushed out: subtype 1
  EXPECT_EQ(ring.life, 48);
  const EffectSlot& first = effects[2];  // k = 2: subtype 0, not pushed
  EXPECT_EQ(first.subtype, 0);
  EXPECT_EQ(first.x, c.x + 24 * cosTable[first.angle]);
}

// ---- Trail chains -------------------------------------------------------------

TEST_F(Spawn, TrailThatDoesNotFitRemovesOnlyTheParentsActiveFlag) {
  Occupy(0, 504);  // 7 free low-layer records
  EffectSlot& parent = effects[600];
  parent.active = 1;
  parent.kind = 76;
  parent.followsChain = 1;
  parent.trailNext = 42;
  parent.life = 50;
  EffectSlot before;
  std::memcpy(&before, &parent, sizeof before);
  AllocateEffectTrail(parent, 8, 4);
  EXPECT_EQ(parent.active, 0);
  parent.active = 1;
  EXPECT_EQ(std::memcmp(&before, &parent, sizeof before), 0);
  EXPECT_EQ(ActiveCount(), 505 + 1);
}

TEST_F(Spawn, TrailSegmentsGoToTheLowLayerAsCopiesOfTheLinkBefore) {
  EffectSlot& parent = effects[600];
  parent.active = 1;
  parent.kind = 76;
  parent.life = 50;
  parent.param = 17;
  AllocateEffectTrail(parent, 3, 5);
  EXPECT_EQ(parent.trailNext, 0);  // the first segment sits in slot 0
  EXPECT_EQ(parent.tailHeld, 1);
  EXPECT_EQ(parent.tailDelay, 5);
  for (int slot = 0; slot < 3; ++slot) {
    const EffectSlot& s = effects[slot];
    EXPECT_EQ(s.kind, 76);
    EXPECT_EQ(s.param, 17);
    EXPECT_EQ(s.isTrailSegment, 1);
    EXPECT_EQ(s.trailLeft, 2 - slot);
    EXPECT_EQ(s.trailNext, slot < 2 ? slot + 1 : 0);
    EXPECT_EQ(s.tailHeld, 0);
  }
  AllocateEffectTrail(parent, 0, 5);  // nothing for no segments
  parent.active = 0;
  AllocateEffectTrail(parent, 2, 0);  // nor for an inactive parent
  EXPECT_EQ(ActiveCount(), 3);
}

TEST_F(Spawn, CollectTrailPointsWalksFromTheHeadToTheRecord) {
  SpawnEffect(5, 12, 0, 0, 0, 0, 3);
  for (int slot = 0; slot <= 3; ++slot) {
    effects[slot].x = 10.0f * slot;
    effects[slot].y = -1.0f * slot;
    effects[slot].angle = static_cast<int16_t>(100 + slot);
  }
  TrailPoints points;
  CollectTrailPoints(effects[0], 3, points);
  EXPECT_EQ(points.broken, 0);
  for (int i = 0; i <= 3; ++i) {
    EXPECT_EQ(points.x[i], 10.0f * (3 - i));
    EXPECT_EQ(points.angle[i], 100 + 3 - i);
  }
  EXPECT_EQ(points.x[4], 0.0f);

  effects[2].active = 0;  // a freed link breaks the chain there
  CollectTrailPoints(effects[0], 3, points);
  EXPECT_EQ(points.broken, 1);
  EXPECT_EQ(points.x[2], 10.0f);
  EXPECT_EQ(points.x[1], 0.0f);

  TrailPoints zeros;
  std::memset(&zeros, 0, sizeof zeros);
  zeros.broken = 1;
  effects[0].active = 0;
  CollectTrailPoints(effects[0], 3, points);
  EXPECT_EQ(std::memcmp(&points, &zeros, sizeof zeros), 0);
  CollectTrailPoints(effects[1], 64, points);  // past the buffer: nothing
  EXPECT_EQ(std::memcmp(&points, &zeros, sizeof zeros), 0);
}

}  // namespace
