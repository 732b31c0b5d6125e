// The effect pass: counting, hit-stop, histories and chains, motion, the life
// rule, the visual kinds' steps, the lightning chains and the ambient pass.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "frame/game_state.h"
#include "stage/map.h"
#include "support/effect_fixture.h"

namespace {

using Update = EffectPoolTest;

EffectSlot& Place(int slot, int kind, int life) {
  EffectSlot& e = effects[slot];
  e.active = 1;
  e.kind = static_cast<uint16_t>(kind);
  e.life = life;
  return e;
}

float Damped(float v, double k) { return static_cast<float>(v * std::pow(k, 4.0)); }

// ---- The frame pass -----------------------------------------------------------

TEST_F(Update, DampingIsPerQuarterStep) {
  Place(0, 11, 50).velX = 1.0f;
  UpdateEffects();
  EXPECT_EQ(effects[0].velX, static_cast<float>(std::pow(0.97, 4.0)));
  EXPECT_EQ(effects[0].x, 4 * effects[0].velX);
  effects[0].velX = 1.0f;
  effects[0].x = 0;
  SlowFrame(2);
  UpdateEffects();
  EXPECT_EQ(effects[0].velX, 0.97f);
  EXPECT_EQ(effects[0].x, 0.97f);
  EXPECT_EQ(effects[0].life, 49);  // no tick in slow motion's frame 2
}

TEST_F(Update, HitStopRunsOnlyKindTwentyOne) {
  EffectSlot& spin = Place(3, 21, 10);
  spin.velX = 1;
  EffectSlot& other = Place(1, 11, 10);
  other.velX = 1;
  EffectSlot& particle = ambientParticles[0];
  particle.active = 1;
  particle.life = 10;
  particle.velY = 1;
  EffectSlot otherBefore = other, particleBefore = particle;
  freezeFrames = 3;
  UpdateEffects();
  EXPECT_EQ(EFFECT, 1);
  EXPECT_EQ(spin.param, 1);
  EXPECT_EQ(spin.x, 4.0f);
  EXPECT_EQ(spin.life, 9);
  EXPECT_EQ(std::memcmp(&other, &otherBefore, sizeof other), 0);
  EXPECT_EQ(std::memcmp(&particle, &particleBefore, sizeof particle), 0);
  freezeFrames = 0;
  UpdateEffects();
  EXPECT_EQ(EFFECT, 2);
  EXPECT_EQ(particle.y, 4.0f);
  EXPECT_EQ(particle.life, 9);
}

TEST_F(Update, LifeFreesAtExactlyZeroOnTicks) {
  EffectSlot& ending = Place(0, 2, 1);
  ending.tailHeld = ending.followsChain = ending.noHistory = ending.isTrailSegment = 1;
  ending.tailDelay = 3;
  ending.subtype = 6;
  EffectSlot& zero = Place(1, 2, 0);
  EffectSlot& slowEnding = Place(2, 2, 1);
  SlowFrame(1);
  UpdateEffects();
  EXPECT_EQ(ending.life, 1);  // not a tick
  SlowFrame(0);
  UpdateEffects();
  EXPECT_EQ(ending.active, 0);
  EXPECT_EQ(ending.tailHeld + ending.tailDelay + ending.followsChain + ending.noHistory + ending.isTrailSegment, 0);
  EXPECT_EQ(ending.subtype, 6);  // the rest stays for the next occupant
  EXPECT_EQ(slowEnding.active, 0);
  EXPECT_EQ(zero.active, 1);  // a life at 0 never reaches 0 again
  EXPECT_EQ(zero.life, -1);
}

TEST_F(Update, NoHistoryStopsHistoryAndFollowing) {
  EffectSlot& follower = Place(4, 2, 50);
  follower.followsChain = 1;
  follower.trailNext = 7;
  follower.noHistory = 1;
  follower.x = 1;
  follower.historyX[0] = 99;
  Place(7, 2, 50).x = 300;
  UpdateEffects();
  EXPECT_EQ(follower.x, 1.0f);
  EXPECT_EQ(follower.historyX[0], 99.0f);
  follower.noHistory = 0;
  UpdateEffects();
  EXPECT_EQ(follower.x, 300.0f);
  EXPECT_EQ(follower.historyX[2], 1.0f);
  follower.tailHeld = 1;  // a held tail does not follow
  effects[7].x = 500;
  UpdateEffects();
  EXPECT_EQ(follower.x, 300.0f);
}

// The successor is read as it stands: already stepped when its slot is lower.
TEST_F(Update, FollowerLagBehindItsSuccessor) {
  struct Case {
    int successor, follower;
    bool slow;
    float lag;
  };
  const Case cases[] = {
      {1, 2, true, 3},  // three history steps of one pixel
      {2, 1, true, 4},  // plus the frame the successor has not moved yet
      {1, 2, false, 0},
      {2, 1, false, 4},  // one frame of four quarter steps
  };
  for (const Case& c : cases) {
    ResetGlobal(effects);
    EffectSlot& successor = Place(c.successor, 2, 500);
    successor.velX = 1;
    EffectSlot& follower = Place(c.follower, 2, 500);
    follower.followsChain = 1;
    follower.trailNext = c.successor;
    slowMotionFrames = subStep = 0;
    for (int frame = 0; frame < 8; ++frame) {
      if (c.slow) SlowFrame(frame % 4);
      UpdateEffects();
    }
    EXPECT_EQ(successor.x - follower.x, c.lag) << c.successor << " " << c.slow;
  }
}

TEST_F(Update, AmbientPassMovesAgesAndCallsNothingElse) {
  EffectSlot& particle = ambientParticles[127];
  particle.active = 1;
  particle.kind = 505;
  particle.life = 1;
  particle.velX = -0.5f;
  UpdateEffects();
  EXPECT_EQ(particle.x, -2.0f);
  EXPECT_EQ(particle.active, 0);
  EXPECT_EQ(EFFECT, 0);
}

// ---- The streak ---------------------------------------------------------------

// A hit burst's first streak (slot 9) with its segment, the head (slot 10).
TEST_F(Update, StreakParentWaitsOutItsTailDelayWhileTheHeadFliesAhead) {
  SpawnHitBurstAtAngle({400, 300}, 0);
  for (int slot = 0; slot < 26; ++slot)
    if (slot != 9 && slot != 10) effects[slot].active = 0;
  EffectSlot& parent = effects[9];
  EffectSlot& head = effects[10];
  const int life = parent.life;
  ASSERT_GE(life, 16);
  const float startX = parent.x;
  float parentX = parent.x, parentV = parent.velX;
  float headX = head.x, headV = head.velX;
  float gapAtFirstMove = 0;
  for (int frame = 1; frame <= life; ++frame) {
    UpdateEffects();
    headV = Damped(headV, 0.96);
    headX += headV * 4.0f;
    if (frame == 8) {
      parentX += parentV * 4.0f;  // first move: undamped
    } else if (frame > 8) {
      parentV = Damped(parentV, 0.96);
      parentX += parentV * 4.0f;
    }
    if (frame < life) {
      ASSERT_EQ(parent.x, parentX) << frame;
      ASSERT_EQ(head.x, headX) << frame;
    }
    if (frame == 7) {
      EXPECT_EQ(parent.x, startX);
    }
    if (frame == 8) gapAtFirstMove = head.x - parent.x;
    if (frame == life - 1) {
      EXPECT_LT(head.x - parent.x, gapAtFirstMove);  // closing in
    }
  }
  EXPECT_EQ(parent.active, 0);
  // The head's last frame turned it into a twinkle of 24 ticks.
  EXPECT_EQ(head.active, 1);
  EXPECT_EQ(head.param, 1);
  EXPECT_EQ(head.isTrailSegment, 0);
  EXPECT_EQ(head.velX, 0.0f);
  EXPECT_EQ(head.life, 23);
  for (int frame = 0; frame < 23; ++frame) UpdateEffects();
  EXPECT_EQ(head.active, 0);
}

// ---- Visual kinds -------------------------------------------------------------

TEST_F(Update, PerFrameChangesHaveTheirSlowMotionValues) {
  struct Case {
    const char* name;
    int kind, subtype, param, param2, angle;
    float velY;
    bool slow;
    float wantVelY;
    int wantParam, wantParam2, wantAngle;
  };
  const Case cases[] = {
      {"13 rising", 13, 0, 0, 0, 0, 0, false, -0.012f, 0, 0, 0},
      {"13 rising slow", 13, 0, 0, 0, 0, 0, true, -0.003f, 0, 0, 0},
      {"14 spin", 14, 2, 0, 715, 0, 0, false, 0, 0, 3, 0},
      {"14 spin slow", 14, -2, 0, 1, 0, 0, true, 0, 0, 719, 0},
      {"36 phase", 36, 0, 715, 0, 0, 0, false, 0, 7, 0, 0},
      {"36 phase slow", 36, 0, 715, 0, 0, 0, true, 0, 718, 0, 0},
      {"43 fall", 43, 0, 0, 0, 0, 0, false, 0.04f, 0, 0, 0},
      {"60 rise slow", 60, 0, 0, 0, 0, 0, true, -0.01f, 0, 0, 0},
      {"61 rise", 61, 0, 0, 0, 0, 0, false, -0.05f, 0, 0, 0},
      {"62 fall slow", 62, 0, 0, 0, 0, 0, true, 0.02f, 0, 0, 0},
      {"115 gravity", 115, 0, 0, 0, 0, 0, false, 0.12f, 0, 0, 0},
      {"31 spin", 31, 3, 0, 0, 710, 0, false, 0, 0, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetGlobal(effects);
    EffectSlot& e = Place(0, c.kind, 50);
    e.subtype = static_cast<int16_t>(c.subtype);
    e.param = c.param;
    e.param2 = static_cast<int16_t>(c.param2);
    e.angle = static_cast<int16_t>(c.angle);
    e.velY = c.velY;
    if (c.slow)
      SlowFrame(1);
    else
      slowMotionFrames = subStep = 0;
    UpdateEffects();
    EXPECT_EQ(e.velY, c.wantVelY);
    EXPECT_EQ(e.param, c.wantParam);
    EXPECT_EQ(e.param2, c.wantParam2);
    EXPECT_EQ(e.angle, c.wantAngle);
  }
}

TEST_F(Update, TickStepsAtTheirLives) {
  sequence = [](int) { return 0u; };
  EffectSlot& hopper = Place(0, 15, 32);
  EffectSlot& late = Place(1, 134, 32);
  EffectSlot& closing = Place(2, 92, 2);
  closing.x = 5;
  closing.angle = 30;
  EffectSlot& drift = Place(3, 130, 9);
  UpdateEffects();
  EXPECT_EQ(hopper.velY, static_cast<float>(-2.0 + 0.12));
  EXPECT_EQ(late.velY, 0.12f);    // kind 134 hops at 48
  EXPECT_EQ(effects[4].kind, 2);  // kind 92's closing flash
  EXPECT_EQ(effects[4].param, 164);
  EXPECT_EQ(effects[4].angle, 30);
  EXPECT_EQ(effects[4].x, 5.0f);
  EXPECT_EQ(drift.angle, 719);  // 0 - 1 + R(2), wrapped
  drift.life = -1;
  drift.angle = 5;
  UpdateEffects();
  EXPECT_EQ(drift.angle, 5);
}

TEST_F(Update, KindsThatEndOrLoopOnTheStage) {
  EffectSlot& riser = Place(0, 48, 300);
  EffectSlot& glide = Place(1, 156, 100);
  glide.x = 100;
  glide.y = 40;
  const int32_t halfWidth = mapHalfWidthPx;
  mapHalfWidthPx = 580;
  UpdateEffects();
  EXPECT_EQ(riser.speed, static_cast<float>(25 * 0.09 * 4 + 0.11));
  EXPECT_EQ(glide.velX, 2.0f);
  EXPECT_EQ(glide.life, 899);  // looped
  enemySlots[0].state = 7;
  BOSS_BATTLETIME = 1;
  UpdateEffects();
  EXPECT_EQ(riser.active, 0);
  EXPECT_EQ(glide.active, 0);
  mapHalfWidthPx = halfWidth;
}

// Kind 128 spawns one kind-130 smoke puff; its six draws are taken last
// argument first.
TEST_F(Update, SmokeSpawnsItsPuffWithArgumentsDrawnRightToLeft) {
  // Slot 600 spawns at L = 16 - (7 * 600) mod 12 = 16; the puff goes below
  // it, so this pass does not step the puff.
  Occupy(EFFECT_HIGH_FIRST, EFFECT_HIGH_FIRST);
  EffectSlot& smoke = Place(600, 128, 16);
  smoke.x = 300;
  smoke.y = 200;
  UpdateEffects();
  const auto D = [this](int k, int n) { return DrawFrom(Output(k), n); };
  const EffectSlot& puff = effects[EFFECT_HIGH_FIRST + 1];
  EXPECT_EQ(draws, 6);
  EXPECT_EQ(puff.kind, 130);
  EXPECT_EQ(puff.angle, WrapAngle(675 + D(0, 90)));
  EXPECT_EQ(puff.param, D(1, 19));
  EXPECT_EQ(puff.speed, static_cast<float>(0.2 + 0.05 * D(2, 16)));
  const int direction = D(5, 360);
  EXPECT_EQ(puff.velX, puff.speed * cosTable[direction]);
  EXPECT_EQ(puff.y, 200 - 24 + static_cast<float>(D(3, 48)) + puff.velY);
  EXPECT_EQ(puff.x, 300 - 24 + static_cast<float>(D(4, 48)) + puff.velX);
  EXPECT_EQ(puff.life, 32);
}

// ---- Lightning ----------------------------------------------------------------

TEST_F(Update, LightningWithoutEightFreeLinksVanishes) {
  Occupy(0, 504);
  SpawnHighEffect(75, 30, 10, 10, 16090, 0, 0);  // leaves 6 free low-layer records
  EffectSlot& bolt = effects[EFFECT_HIGH_FIRST];
  ASSERT_EQ(bolt.kind, 75);
  UpdateEffects();
  EXPECT_EQ(bolt.active, 0);
  EXPECT_EQ(ActiveCount(), 505);
}

// Mended: the scatter stops at the head instead of walking a ninth link into
// slot 0.
TEST_F(Update, LightningScattersItsEightLinksOnce) {
  struct Case {
    const char* name;
    bool high;
  };
  for (const Case& c : {Case{"low layer, slot 0 taken", false}, Case{"high layer, slot 0 free", true}}) {
    SCOPED_TRACE(c.name);
    ResetGlobal(effects);
    if (!c.high) {
      EffectSlot& other = Place(0, 2, 100);
      other.x = 5;
      other.y = 6;
      other.angle = 7;
      SpawnEffect(75, 30, 100, 100, 16090, 0, 0);
    } else {
      Occupy(EFFECT_HIGH_FIRST, EFFECT_HIGH_FIRST);
      SpawnHighEffect(75, 30, 100, 100, 16090, 0, 0);
    }
    EffectSlot& bolt = effects[c.high ? EFFECT_HIGH_FIRST + 1 : 1];
    ASSERT_EQ(bolt.kind, 75);
    UpdateEffects();
    ASSERT_EQ(bolt.active, 1);
    EXPECT_EQ(bolt.noHistory, 1);
    if (!c.high) {
      EXPECT_EQ(effects[0].x, 5.0f);
      EXPECT_EQ(effects[0].y, 6.0f);
      EXPECT_EQ(effects[0].angle, 7);
    } else {
      EXPECT_EQ(bolt.trailNext, 0);  // first link in slot 0
    }
    // Each link lies 16 to 16 x 1.8 px from the one before, within 45
    // degrees of its angle.
    const EffectSlot* link = &bolt;
    for (int k = 1; k <= 8; ++k) {
      const EffectSlot& next = effects[link->trailNext];
      const float d = std::hypot(next.x - link->x, next.y - link->y);
      EXPECT_GE(d, 15.99f) << k;
      EXPECT_LE(d, 16 * 1.81f) << k;
      EXPECT_LE(std::abs(WrapAngle(next.angle - link->angle + 360) - 360), 45) << k;
      EXPECT_EQ(next.trailLeft, 8 - k);
      link = &next;
    }
    // Later frames crackle (odd life) and never scatter again.
    const float headX = link->x;
    UpdateEffects();
    EXPECT_NE(bolt.followsChain, 0);
    EXPECT_LE(std::abs(link->x - headX), 3.0f);
  }
}

TEST_F(Update, StraightLightningLinesUpThenFlickersWithWrappedAngles) {
  sequence = [](int) { return 0u; };
  SpawnEffect(94, 20, 100, 50, 10120, 0, 0);  // a = 10, b = 120
  EffectSlot& bolt = effects[0];
  UpdateEffects();
  for (int slot = 1; slot <= 8; ++slot) {
    EXPECT_EQ(effects[slot].x, 100.0f + 10 * slot);
    EXPECT_EQ(effects[slot].y, 50.0f);
  }
  EXPECT_EQ(draws, 0);
  bolt.life = 17;  // a tick below 18 with an odd life
  UpdateEffects();
  // Mended: angle 0 - 120 div 12 wraps to 710 instead of -10.
  EXPECT_EQ(bolt.angle, 710);
  EXPECT_EQ(bolt.x, 40.0f);
  EXPECT_EQ(bolt.y, -10.0f);
}

}  // namespace
