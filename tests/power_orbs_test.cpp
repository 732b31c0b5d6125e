// Power orbs on a cleared table with a counting random source: the spawn and
// its draws, the gauge limit, pickups, homing and removal, the histories,
// turning enemy shots into orbs, and the draw calls of one orb.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "effects/effects.h"
#include "frame/frame_state.h"
#include "frame/save.h"
#include "platform/render.h"
#include "platform/trace.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/resources.h"
#include "stage/sound.h"
#include "stage/stage_state.h"
#include "support/effect_fixture.h"
#include "wrap/spawn_calls.h"

namespace {

// Counts the active effect slots of one kind; the pickup cases use it to check that each pickup
// starts exactly one effect of kind 26.
int EffectsOfKind(int kind) {
  int n = 0;
  for (const EffectSlot& e : effects) n += e.active != 0 && e.kind == kind ? 1 : 0;
  return n;
}

struct OrbTest : EffectPoolTest {
  // Puts the character standing at (1000, 400) with a sub-gauge cap of 4, and clears the recorded
  // spawn calls so each test sees only the calls it made itself.
  void SetUp() override {
    EffectPoolTest::SetUp();
    player.x = 1000;
    player.y = 400;
    player.state = PSTATE_STAND;
    subGaugeCap = 4;
    configData.seLevel = 10;
    ClearSpawnCalls();
  }
  void TearDown() override {
    // Turns tracing off even when a test stops early, so a later test does not start with draw
    // calls recorded.
    SetDrawTraceEnabled(false);
    EffectPoolTest::TearDown();
  }
  // A homing orb of `kind` right on the character.
  static PowerOrb& HomingAtCharacter(int slot, int kind) {
    // Resets the slot before use, so no velocity or history is left over from an earlier orb. The
    // orb sits 3 units from the character, so the next UpdateOrbs collects it, as the pickup tests
    // rely on.
    PowerOrb& o = powerOrbs[slot];
    o = PowerOrb{};
    o.active = 1;
    o.kind = static_cast<uint16_t>(kind);
    o.homing = 1;
    o.age = 60;
    o.x = player.x + 3;
    o.y = player.y;
    return o;
  }
  static int ActiveOrbs() {
    int n = 0;
    for (const PowerOrb& o : powerOrbs) n += o.active != 0 ? 1 : 0;
    return n;
  }
};

// Each spawn takes three draws in order (speed, angle, jitter bit), so two spawns take six. The
// large orb (kind 1) uses outputs 0 to 2 with its angle in 120 plus up to 120. The small orb uses
// outputs 3 to 5 with its angle in 60 plus up to 240. Every one of the 64 history entries starts
// at the spawn point.
TEST_F(OrbTest, SpawnTakesItsDrawsInOrder) {
  SpawnOrb(1, 100.5f, 200);
  SpawnOrb(0, 300, 50);
  const PowerOrb& large = powerOrbs[0];
  EXPECT_EQ(draws, 6);
  EXPECT_FLOAT_EQ(large.speed, static_cast<float>(4.5 + 0.03 * DrawFrom(Output(0), 48)));
  EXPECT_EQ(large.angle, 120 + DrawFrom(Output(1), 120));
  EXPECT_EQ(large.jitterBit, DrawFrom(Output(2), 1));
  EXPECT_FLOAT_EQ(large.velX, large.speed * CosOf(large.angle));
  EXPECT_FLOAT_EQ(large.velY, large.speed * NegSinOf(large.angle));
  EXPECT_EQ(large.kind, 1);
  EXPECT_EQ(large.homing, 0);
  for (int k = 0; k < 64; ++k) {
    EXPECT_FLOAT_EQ(large.historyX[k], 100.5f);
    EXPECT_FLOAT_EQ(large.historyY[k], 200);
    EXPECT_EQ(large.historyAngle[k], large.angle);
  }
  const PowerOrb& small = powerOrbs[1];
  EXPECT_EQ(small.angle, 60 + DrawFrom(Output(4), 240));
  EXPECT_EQ(small.jitterBit, DrawFrom(Output(5), 1));
}

TEST_F(OrbTest, AFullGaugeOrTableBlocksTheSpawnAndAPickupStopsAtTheLimit) {
  // At 4500 power both SpawnOrb and the shot conversion create nothing and take no draws, but the
  // enemy shot is still freed.
  power = 4500;
  SpawnOrb(0, 100, 100);
  attackObjects[300] = AttackObject{.side = SIDE_ENEMY, .state = ATTACK_ACTIVE, .freeMoving = 1};
  TurnEnemyShotsIntoOrbs();
  EXPECT_EQ(ActiveOrbs(), 0);
  EXPECT_EQ(draws, 0);
  EXPECT_EQ(attackObjects[300].state, ATTACK_FREE);

  // One below the limit a spawn goes through, and a large pickup that would pass 4500 stops at
  // exactly 4500.
  power = 4499;
  SpawnOrb(0, 100, 100);
  EXPECT_EQ(ActiveOrbs(), 1);
  HomingAtCharacter(5, 1);
  UpdateOrbs();
  EXPECT_EQ(power, 4500);

  // With every slot taken, SpawnOrb returns before drawing anything, even though power is 0.
  for (PowerOrb& o : powerOrbs) o.active = 1;
  power = 0;
  const int drawn = draws;
  SpawnOrb(0, 100, 100);
  EXPECT_EQ(draws, drawn);  // a full table draws nothing
}

TEST_F(OrbTest, PickupsAddByKindModeAndBattle) {
  struct Case {
    const char* name;
    int kind;
    uint8_t mode;
    int32_t battle;
    uint16_t power;
    int32_t score;
  };
  // Worked amounts: a small orb in story mode gives 15 power and 15 score, and a large one 25 and
  // 25. In a boss battle the power grows (37 for large in story, 22 for small in boss rush) while
  // the score does not.
  const Case cases[] = {
      {"small, boss battle, boss rush", 0, GAME_MODE_BOSS_RUSH, 10, 22, 0},
      {"small, story", 0, GAME_MODE_STORY, 0, 15, 15},
      {"large, story", 1, GAME_MODE_STORY, 0, 25, 25},
      {"large, story boss battle", 1, GAME_MODE_STORY, 10, 37, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs again for each case, so power, score and the orb table start from zero.
    SetUp();
    gameMode = c.mode;
    BOSS_BATTLETIME = c.battle;
    // The sub-gauge gets +4 per pickup but is clamped at 100 × subGaugeCap = 400, so 398 ends at
    // 400, not 402.
    subGauge = 398;
    HomingAtCharacter(0, c.kind);
    UpdateOrbs();
    EXPECT_EQ(powerOrbs[0].active, 0);
    EXPECT_EQ(power, c.power);
    EXPECT_EQ(score, c.score);
    EXPECT_EQ(subGauge, 400);  // +4, at most 100 x subGaugeCap
    EXPECT_EQ(EffectsOfKind(26), 1);
  }
  // Several pickups in one frame play the sound once.
  SetUp();
  // Three small orbs collected in one frame: 3 × 15 = 45 power.
  for (int slot = 0; slot < 3; ++slot) HomingAtCharacter(slot, 0);
  UpdateOrbs();
  EXPECT_EQ(power, 45);
  int played = 0;
  for (const SpawnCall& call : SpawnCallsOf("PlaySoundEffect"))
    if (static_cast<int>(call.args[0]) == SE_ITEM) played += 1;
  EXPECT_EQ(played, 3);                      // asked for three times...
  EXPECT_EQ(sePlayedThisFrame[SE_ITEM], 1);  // ...and started once
}

TEST_F(OrbTest, HomingWaitsForAFreeCharacterAndEnds) {
  SpawnOrb(0, 1000, 100);
  PowerOrb& o = powerOrbs[0];
  // While the character attacks, the orb keeps drifting and ages to 60 without homing. Movement
  // (moveActive) also holds homing back.
  player.state = PSTATE_ATTACK;
  int frame = 0;
  for (; frame < 60; ++frame) UpdateOrbs();
  EXPECT_EQ(o.homing, 0);
  EXPECT_EQ(o.age, 60);
  player.state = PSTATE_STAND;
  player.moveActive = 1;
  UpdateOrbs();
  EXPECT_EQ(o.homing, 0);
  player.moveActive = 0;
  const float speed = o.speed;
  // On the first free frame homing starts, the age restarts at 1, and the speed drops to about a
  // quarter.
  UpdateOrbs();
  ASSERT_EQ(o.homing, 1);
  EXPECT_EQ(o.age, 1);
  EXPECT_NEAR(o.speed, speed * 0.25f, 0.1f);

  // Kept from the character, it vanishes once its age passes 128.
  player.x = 100000;
  int frames = 0;
  while (o.active != 0 && frames < 400) {
    UpdateOrbs();
    ++frames;
  }
  EXPECT_EQ(o.active, 0);
  EXPECT_EQ(frames, 129);  // frames begun at ages 1..128 keep it; at 129 it is gone

  // A knocked-out character makes a homing orb vanish at once, untaken.
  SetUp();
  PowerOrb& h = HomingAtCharacter(0, 0);
  // A bouncing character removes a homing orb in the same update, and no power is given.
  player.state = PSTATE_BOUNCE;
  UpdateOrbs();
  EXPECT_EQ(h.active, 0);
  EXPECT_EQ(power, 0);
}

TEST_F(OrbTest, DriftingOrbsBlinkOutAndEnd) {
  SpawnOrb(0, 1000, 100);
  PowerOrb& o = powerOrbs[0];
  player.state = PSTATE_ATTACK;
  // Drawing depends on whether age / 2 is odd. A drawn orb makes two DrawImageRotated calls.
  o.age = 3502;  // (age / 2) odd: on
  SetDrawTraceEnabled(true);
  DrawPowerOrbs();
  EXPECT_EQ(CountDrawTrace("DrawImageRotated"), 2);
  o.age = 3504;  // (age / 2) even: off
  SetDrawTraceEnabled(true);
  DrawPowerOrbs();
  EXPECT_EQ(CountDrawTrace("DrawImageRotated"), 0);
  SetDrawTraceEnabled(false);
  // From age 3598 the orb survives one update and is removed on the second.
  o.age = 3598;
  UpdateOrbs();
  EXPECT_EQ(o.active, 1);
  UpdateOrbs();
  EXPECT_EQ(o.active, 0);
}

TEST_F(OrbTest, HistoryAndHomingBlendInSlowMotion) {
  SpawnOrb(0, 1000, 100);
  PowerOrb& o = powerOrbs[0];
  player.state = PSTATE_ATTACK;
  o.x = 10;
  // At the normal rate one update writes four history entries. They hold the position from before
  // the move (10), and entry 4 still holds the spawn x of 1000.
  UpdateOrbs();  // normal rate: four entries of this frame
  for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(o.historyX[k], 10);
  EXPECT_FLOAT_EQ(o.historyX[4], 1000);
  const float before = o.x;
  // In slow motion only one entry is written. The older entries shift along by one, so 10 now
  // reaches entry 4 and 1000 reaches entry 5.
  SlowFrame(1);
  UpdateOrbs();  // one entry
  EXPECT_FLOAT_EQ(o.historyX[0], before);
  EXPECT_FLOAT_EQ(o.historyX[1], 10);
  EXPECT_FLOAT_EQ(o.historyX[4], 10);
  EXPECT_FLOAT_EQ(o.historyX[5], 1000);

  // The homing blend: m = 1 in slow motion, 4 at the normal rate.
  struct Case {
    bool slow;
    float m;
  };
  for (const Case& c : {Case{true, 1}, Case{false, 4}}) {
    SetUp();
    PowerOrb& h = powerOrbs[0];
    // Age 40 gives a weight w = 48 − 40 = 8 to the old velocity (1, 0).
    h = PowerOrb{.x = 1000, .y = 300, .velX = 1, .speed = 2, .age = 40, .active = 1, .homing = 1};
    if (c.slow) SlowFrame(0);
    UpdateOrbs();
    // The speed grows by 0.14 per normal update and by a quarter of that, 0.035, in slow motion.
    const float speed = 2 + (c.slow ? 0.035f : 0.14f);
    const float w = 8;  // 48 - age
    // The new velocity is a weighted mean of m steps toward the target and w + 1 parts of the old
    // velocity. Worked example for slow motion: (1 × 2.035 × CosOf(540) + 9) / 10.
    const float vx = (c.m * speed * CosOf(540) + (w + 1) * 1) / (w + 1 + c.m);
    const float vy = (c.m * speed * NegSinOf(540) + (w + 1) * 0) / (w + 1 + c.m);
    // The angle comes from atan2 of velocities truncated to thousandths. It is scaled by 360 / π,
    // so a full turn is 720, and it is stored as 720 minus that value, wrapped.
    const int angle = WrapAngle(720 - static_cast<int>(std::atan2(std::trunc(1000.0 * vy), std::trunc(1000.0 * vx)) *
                                                       360.0 / 3.14159265358979323846));
    EXPECT_EQ(h.angle, angle) << (c.slow ? "slow" : "normal");
  }
}

TEST_F(OrbTest, EnemyShotsInFlightBecomeOrbs) {
  struct Object {
    int slot;
    uint8_t side;
    uint8_t freeMoving;
    uint8_t noOrbDrop;
    bool removed;
    bool drops;
  };
  // Only enemy shots that move freely are freed, and a shot marked noOrbDrop is freed without
  // leaving an orb. Glued enemy shots and the character's own shots stay active.
  const Object objects[] = {
      {260, SIDE_ENEMY, 1, 0, true, true},    // a shot: an orb
      {261, SIDE_ENEMY, 1, 1, true, false},   // noOrbDrop: only removed
      {262, SIDE_ENEMY, 0, 0, false, false},  // glued: untouched
      {10, SIDE_PLAYER, 1, 0, false, false},  // the character's own
  };
  for (const Object& d : objects) {
    AttackObject& o = attackObjects[d.slot];
    o.state = ATTACK_ACTIVE;
    o.side = d.side;
    o.freeMoving = d.freeMoving;
    o.noOrbDrop = d.noOrbDrop;
    o.posX = static_cast<float>(d.slot);
    o.posY = 77;
  }
  TurnEnemyShotsIntoOrbs();
  for (const Object& d : objects) EXPECT_EQ(attackObjects[d.slot].state == ATTACK_FREE, d.removed) << d.slot;
  ASSERT_EQ(ActiveOrbs(), 1);
  // The orb starts at the shot's position and is always the small kind.
  EXPECT_FLOAT_EQ(powerOrbs[0].x, 260);
  EXPECT_EQ(powerOrbs[0].kind, 0);
}

TEST_F(OrbTest, OneOrbDrawsItsRibbonGlowAndPulsingCore) {
  constexpr Handle kBase = 100000;
  catalogueImages[24][0] = {kBase + 24 * 64, 64, 32};
  catalogueImages[11][0] = {kBase + 11 * 64, 32, 32};
  catalogueImages[11][1] = {kBase + 11 * 64 + 1, 32, 32};
  SpawnOrb(0, 300.7f, 200);
  PowerOrb& o = powerOrbs[0];
  o.age = 10;
  o.angle = 180;
  // The glow is expected at (300, 203): the x of 300.7 comes out as 300, and the y of 200 gets the
  // shake offset of 3 added.
  shakeOffset = 3;
  SetDrawTraceEnabled(true);
  DrawPowerOrbs();
  std::vector<const DrawTraceEntry*> draws;
  for (const DrawTraceEntry& t : GetDrawTrace())
    if (std::string(t.op).rfind("Draw", 0) == 0) draws.push_back(&t);
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_STREQ(draws[0]->op, "DrawTexturedTriangles2D");
  EXPECT_EQ(draws[0]->blendMode, BLEND_ADD);
  EXPECT_EQ(draws[0]->amount, 160);
  // Reads the comma-separated numbers from a trace entry's arguments. It stops at the first text
  // that is not a number.
  const auto args = [](const DrawTraceEntry* t) {
    std::vector<double> v;
    for (const char* s = t->args; *s != '\0';) {
      char* end;
      v.push_back(std::strtod(s, &end));
      if (end == s) break;
      s = *end == ',' ? end + 1 : end;
    }
    return v;
  };
  const std::vector<double> glow = args(draws[1]);
  EXPECT_EQ(draws[1]->amount, 224);
  EXPECT_DOUBLE_EQ(glow[0], 300);
  EXPECT_DOUBLE_EQ(glow[1], 203);
  EXPECT_DOUBLE_EQ(glow[2], 1.5);
  // The glow uses frame 1 of catalogue image 11 and the core uses frame 0; the handles are
  // compared to tell the two apart.
  EXPECT_EQ(glow[4], kBase + 11 * 64 + 1);
  const std::vector<double> core = args(draws[2]);
  EXPECT_EQ(draws[2]->amount, 128);
  EXPECT_NEAR(core[2], 2.2 + 0.2 * NegSinOf(160), 1e-5);  // e = 40, index 160
  EXPECT_EQ(core[4], kBase + 11 * 64);
}

}  // namespace
