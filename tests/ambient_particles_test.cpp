// Ambient particles: their start values and the order of their draws, the
// stages' generators, and the steps of the markers that bosses and gimmicks
// hang on themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "bosses/boss.h"
#include "frame/game_state.h"
#include "platform/render.h"
#include "platform/trace.h"
#include "stage/resources.h"

#include "stage/camera.h"
#include "stage/map.h"
#include "support/effect_fixture.h"

namespace {

// Fixture for the ambient-particle tests. SetUp copies the default enemy-kind stats back over the
// live table, because the swirl test below shows that UpdateEffects writes the stage-2 boss's
// halfWidth into enemyKindStats, and that change would otherwise carry into later tests.
struct Ambient : EffectPoolTest {
  void SetUp() override {
    EffectPoolTest::SetUp();
    std::memcpy(enemyKindStats, enemyKindStatsDefaults, sizeof enemyKindStats);
  }
  // Counts the occupied slots of the whole ambient table. The generator tests read the number of
  // particles placed from this count.
  static int Live() {
    int n = 0;
    for (const EffectSlot& a : ambientParticles) n += a.active != 0;
    return n;
  }
  static int LiveOfKind(int kind) {
    int n = 0;
    for (const EffectSlot& a : ambientParticles) n += a.active != 0 && a.kind == kind;
    return n;
  }
  // The generator on one frame.
  static void GenerateOn(int gTime, int step = 0) {
    G_TIME = gTime;
    subStep = step;
    // A nonzero step pretends the frame is a sub-step of slow motion. The four frames are enough
    // for the generator to see slow motion as active.
    slowMotionFrames = step != 0 ? 4 : 0;
    GenerateAmbientParticles();
    // Both values are reset after the call, so the next call and the next test start at normal
    // speed with no sub-step.
    subStep = 0;
    slowMotionFrames = 0;
  }
};

TEST_F(Ambient, StartValuesAreDrawnInTheirListedOrder) {
  // Slot 0 is taken, so the spawn has to land in slot 1. This shows that a spawn picks the first
  // free slot.
  ambientParticles[0].active = 1;
  SpawnAmbientParticle(0, 2);
  const EffectSlot& a = ambientParticles[1];
  ASSERT_EQ(a.active, 1);
  EXPECT_EQ(a.kind, 500);
  // draws counts the random draws, and Output(i) is the value of the i-th draw. Five draws, with
  // each field checked against its own Output index, pin the order of the draws: speed, angle, x,
  // y, subtype.
  EXPECT_EQ(draws, 5);
  EXPECT_FLOAT_EQ(a.speed, (0.5f + 0.02f * DrawFrom(Output(0), 8)) * 0.125f);
  EXPECT_EQ(a.angle, 156 + DrawFrom(Output(1), 48));
  EXPECT_EQ(a.x, DrawFrom(Output(2), 799) + 1600);
  EXPECT_EQ(a.y, 720 - DrawFrom(Output(3), 300));
  EXPECT_EQ(a.subtype, DrawFrom(Output(4), 16));
  // life is a constant here and uses no draw.
  EXPECT_EQ(a.life, 384);
  EXPECT_FLOAT_EQ(a.velX, a.speed * CosOf(a.angle));
  EXPECT_FLOAT_EQ(a.velY, a.speed * NegSinOf(a.angle));

  // The stage-2 clouds: 250 px lower in the boss's last phase.
  enemySlots[0].phasesLeft = 1;
  // The cloud's x range comes from this value: x = draw(1000) + 1000.
  mapHalfWidthPx = 1000;
  // Resetting the counter makes Output(0) the first draw of the next spawn.
  draws = 0;
  SpawnAmbientParticle(5, 1);
  const EffectSlot& c = ambientParticles[2];
  // Draw 2 is used up but no field below checks it. Only the life, param, x and y draws are
  // matched.
  EXPECT_EQ(draws, 5);
  EXPECT_EQ(c.life, 300 + DrawFrom(Output(0), 64));
  EXPECT_EQ(c.param, DrawFrom(Output(1), 1));
  EXPECT_EQ(c.x, DrawFrom(Output(3), 1000) + 1000);
  EXPECT_EQ(c.y, 100 + DrawFrom(Output(4), 100) + 100 + 250);

  // A full table places nothing and draws nothing.
  for (EffectSlot& p : ambientParticles) p.active = 1;
  draws = 0;
  SpawnAmbientParticle(0, 0);
  EXPECT_EQ(draws, 0);
}

TEST_F(Ambient, StageZeroPlacesFourEverySixteenTicksAndLosesThemWhenFull) {
  // Tick 17 places a batch of four. Tick 18 places nothing, and tick 33 places nothing because it
  // is a slow-motion sub-step, so the count stays at 4.
  GenerateOn(17);
  EXPECT_EQ(Live(), 4);
  GenerateOn(18);
  GenerateOn(33, 2);  // slow motion between ticks
  EXPECT_EQ(Live(), 4);
  // On G_TIME 2 the chapter clock decides.
  CHAPTER_TIME = 33;
  // On tick 2, CHAPTER_TIME 33 allows a batch and 34 does not, which takes the count from 4 to 8
  // and then leaves it there.
  GenerateOn(2);
  EXPECT_EQ(Live(), 8);
  CHAPTER_TIME = 34;
  GenerateOn(2);
  EXPECT_EQ(Live(), 8);
  // Only 2 slots are free. The batch of four at tick 49 fills those two and drops the other two,
  // leaving 128 live and no error.
  for (int i = 0; i < 126; ++i) ambientParticles[i].active = 1;
  for (int i = 126; i < 128; ++i) ambientParticles[i].active = 0;
  GenerateOn(49);
  EXPECT_EQ(Live(), 128);
}

TEST_F(Ambient, StageTwoCloudsOnlyInTheFightAndTwiceAsOftenInTheLastPhase) {
  stageNumber = 2;
  // Clears the table, sets the boss's phase, runs 256 ticks and returns how many clouds are still
  // live.
  auto countOver = [&](int phasesLeft) {
    ResetGlobal(ambientParticles);
    enemySlots[0].phasesLeft = static_cast<uint8_t>(phasesLeft);
    for (int t = 0; t < 256; ++t) GenerateOn(t);
    return Live();
  };
  // With no battle time there are no clouds. Once the fight runs, 256 ticks give 4 clouds, and 8
  // when one phase is left.
  BOSS_BATTLETIME = 0;
  EXPECT_EQ(countOver(3), 0);
  BOSS_BATTLETIME = 5;
  EXPECT_EQ(countOver(3), 4);
  EXPECT_EQ(countOver(1), 8);
}

TEST_F(Ambient, StageTwoSwirlSwingsTheBossHitBox) {
  EnemySlot& boss = enemySlots[0];
  boss.kind = KIND_BOSS_STAGE2;
  boss.state = ENEMY_NORMAL;
  boss.E_LIFE = 500;
  SpawnAmbientParticle(6, 0);
  EffectSlot& swirl = ambientParticles[0];
  int low = 1000, high = -1000;
  // Over 720 updates the swirl keeps the hit box's halfHeight at 108. It swings halfWidth between
  // 12 and 48, and the loop records the smallest and largest values.
  for (int f = 0; f < 720; ++f) {
    UpdateEffects();
    ASSERT_EQ(swirl.active, 1);
    const EnemyKindStats& stats = enemyKindStats[KIND_BOSS_STAGE2];
    EXPECT_EQ(stats.halfHeight, 108);
    low = std::min(low, stats.halfWidth);
    high = std::max(high, stats.halfWidth);
  }
  EXPECT_EQ(low, 12);
  EXPECT_EQ(high, 48);
  // A hit marks it for 24 ticks; the boss's hit pause holds its life.
  boss.E_LIFE = 400;
  UpdateEffects();
  EXPECT_EQ(swirl.param2, 24);
  EXPECT_EQ(swirl.param, 400);
  const int life = swirl.life;
  // While hitStop is set the swirl's own life does not count down.
  boss.hitStop = 5;
  UpdateEffects();
  EXPECT_EQ(swirl.life, life);
  // Knockback removes the swirl on the next update.
  boss.state = ENEMY_KNOCKBACK;
  UpdateEffects();
  EXPECT_EQ(swirl.active, 0);
}

TEST_F(Ambient, GimmickFlareRisesToItsHeightAndBursts) {
  player.x = 500;
  player.y = 600;
  shakeFrames = 3;
  // The second argument is the target height. With the player at y 600, the flare starts at y 340.
  SpawnAmbientParticle(8, 200);
  EffectSlot& flare = ambientParticles[0];
  EXPECT_EQ(flare.y, 340);
  while (flare.life > 8) UpdateEffects();
  UpdateEffects();  // the tick at life 8
  // At life 8 the flare aims at the target. It covers the 140 px from 340 to 200 over 32 ticks,
  // giving a velY of -4.375.
  EXPECT_FLOAT_EQ(flare.velY, (200 - 340) / 32.0f);
  int spawned = 0;
  while (flare.active != 0) UpdateEffects();
  // The burst leaves 32 effects of kind 15 in the general effect table, and shakeFrames goes from
  // 3 to 18.
  for (const EffectSlot& e : effects) spawned += e.active != 0 && e.kind == 15;
  EXPECT_EQ(spawned, 32);
  EXPECT_EQ(shakeFrames, 18);
}

}  // namespace

// ---- Drawing -------------------------------------------------------------------

namespace {

// Gives every background layer and the two catalogue images a known id and size, and sets a known
// camera position and shake. Drawn arguments can then be compared as strings.
struct AmbientDrawing : Ambient {
  void SetUp() override {
    Ambient::SetUp();
    for (int k = 0; k < BG_LAYER_COUNT; ++k) bgLayerImages[k] = {1000 + k, 64, 64};
    catalogueImages[202][0] = {7202, 64, 64};
    catalogueImages[186][0] = {7186, 64, 64};
    cameraX = 100;
    cameraY = 50;
    shakeOffset = 3;
  }
  void TearDown() override {
    // Tracing is switched off here as well, so an assertion that fails inside Pass does not leave
    // it on for the next test.
    SetDrawTraceEnabled(false);
    Ambient::TearDown();
  }
  // Marks one slot live with a kind and a life. Every other field keeps the value the fixture
  // left.
  static EffectSlot& Particle(int slot, int kind, int life) {
    EffectSlot& e = ambientParticles[slot];
    e.active = 1;
    e.kind = static_cast<uint16_t>(kind);
    e.life = life;
    return e;
  }
  // The ops and arguments of one pass.
  static std::vector<std::string> Pass(int pass, std::initializer_list<const char*> ops) {
    SetDrawTraceEnabled(true);
    DrawAmbientParticles(pass);
    std::vector<std::string> out;
    for (const DrawTraceEntry& e : GetDrawTrace())
      for (const char* op : ops)
        if (std::string(e.op) == op) out.push_back(std::string(e.op) + "(" + e.args + ")");
    SetDrawTraceEnabled(false);
    return out;
  }
};

TEST_F(AmbientDrawing, MotesAreUnseenThenBrightenFlickerAndFade) {
  EffectSlot& mote = Particle(0, 500, 0);
  mote.y = 0;
  struct Case {
    int life;
    const char* blend;
  };
  // (180 - L) * 64 / 30 above 150 (negative above 180); 61 + (L + y) mod 7 to 60; L * 64 / 60 below.
  for (const Case& c : {Case{200, "SetBlendMode(2,-42)"}, Case{165, "SetBlendMode(2,32)"},
                        Case{100, "SetBlendMode(2,63)"}, Case{30, "SetBlendMode(2,32)"}}) {
    mote.life = c.life;
    const auto calls = Pass(1, {"SetBlendMode"});
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0], c.blend) << c.life;
  }
  // Pass 2 does not draw it.
  EXPECT_TRUE(Pass(2, {"DrawImageRotatedFloat"}).empty());
}

TEST_F(AmbientDrawing, CloudsDrawInBothPassesAtTwoParallaxes) {
  EffectSlot& cloud = Particle(0, 505, 100);
  cloud.x = 500;
  cloud.y = 200;
  // Clouds are drawn only while active special 2 points at a row of the special kind.
  activeSpecials[2].active = 1;
  activeSpecials[2].rowIndex = 5;
  bossPhaseRows[5].rowKind = ROW_KIND_SPECIAL;
  const auto first = Pass(1, {"DrawImageRotatedFloat"});
  const auto second = Pass(2, {"DrawImageRotatedFloat"});
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  // The two passes draw the same cloud at different positions, so their argument strings differ.
  EXPECT_NE(first[0], second[0]);
  // Colour-inverted during a marked-enemy event, cross-fading back over its last 32 ticks.
  markedEnemyEvent.active = 1;
  markedEnemyEvent.duration = 600;
  markedEnemyEvent.time = 100;
  // At tick 100 of 600 the cloud uses only blend 10 at 160.
  EXPECT_EQ(Pass(2, {"SetBlendMode"}), std::vector<std::string>{"SetBlendMode(10,160)"});
  markedEnemyEvent.time = 584;
  // At 584, 16 of the last 32 ticks remain. Blend 10 drops to 80, and a second draw with blend 1
  // at 80 makes up the other half.
  EXPECT_EQ(Pass(2, {"SetBlendMode"}), (std::vector<std::string>{"SetBlendMode(10,80)", "SetBlendMode(1,80)"}));
  // An ordinary row: neither pass.
  bossPhaseRows[5].rowKind = ROW_KIND_NORMAL;
  activeSpecials[2].rowIndex = 4;
  EXPECT_TRUE(Pass(1, {"DrawImageRotatedFloat"}).empty());
  EXPECT_TRUE(Pass(2, {"DrawImageRotatedFloat"}).empty());
}

TEST_F(AmbientDrawing, StoryColumnsIgnoreTheShake) {
  EffectSlot& column = Particle(0, 514, 50);
  column.x = 400;
  column.y = 300;
  // The trace taken with shake 3 must match the trace taken with shake 9 exactly. The column is
  // drawn with two calls.
  const auto withShake = Pass(2, {"DrawImageQuadFloat", "DrawImageRotatedFloat", "DrawImageRotated"});
  shakeOffset = 9;
  EXPECT_EQ(Pass(2, {"DrawImageQuadFloat", "DrawImageRotatedFloat", "DrawImageRotated"}), withShake);
  ASSERT_EQ(withShake.size(), 2u);
}

}  // namespace
