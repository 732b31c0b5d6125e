// Stage effects: the spawner, the per-type rules of the update, and what the
// two draw layers draw, read from the draw-call trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/trace.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/catalogue.h"
#include "stage/geometry.h"
#include "stage/resources.h"
#include "stage/stage_state.h"

namespace {

// Every test starts from a reset game with trig tables built and the stage-0 boss in enemy slot 0
// in its normal state. The three named colours are set, a counting random source is installed, and
// drawing goes to a fresh 800 by 450 target.
struct StageEffects : ::testing::Test {
  int draws = 0;
  Handle current = -1;
  // The stage's draw targets, made once and handed to the game after each reset.
  static inline Handle stageTarget = -1, fxTarget = -1;

  // Returns the draw count times a fixed constant, wrapping in 32 bits, so the n-th draw is
  // predictable from n alone; `draws` tells tests how many draws an effect made.
  static uint32_t Next(void* user) {
    auto* self = static_cast<StageEffects*>(user);
    return static_cast<uint32_t>(++self->draws) * 0x9E3779B9u;
  }

  void SetUp() override {
    ResetGameState();
    BuildTrigTables();
    enemySlots[0].kind = KIND_BOSS_STAGE0;
    enemySlots[0].state = ENEMY_NORMAL;
    colorWhite = MakeColor(255, 255, 255);
    colorBlack = MakeColor(0, 0, 0);
    colorRed = MakeColor(255, 0, 0);
    SetRandomSource(&Next, this);
    // These are created only while not yet positive, so every later test reuses the same two
    // targets; TearDown does not delete them.
    if (stageTarget <= 0) stageTarget = CreateRenderTarget(800, 450);
    if (fxTarget <= 0) fxTarget = CreateRenderTarget(800, 450);
    screenStage = stageTarget;
    screenFxA = fxTarget;
    // Each test gets a new target, deleted in TearDown; the screen-point test checks that layer 1
    // draws land here.
    current = CreateRenderTarget(800, 450);
    SetDrawTarget(current);
  }
  void TearDown() override {
    // The random source holds a pointer to this fixture, so it must be removed before the fixture
    // goes away.
    SetRandomSource(nullptr, nullptr);
    SetDrawTraceEnabled(false);
    DeleteImage(current);
  }

  // The calls one layer draws, as "Op(args)", only those of the given operations.
  static std::vector<std::string> Drawn(int layer, std::initializer_list<const char*> ops) {
    SetDrawTraceEnabled(true);
    DrawStageEffects(layer);
    std::vector<std::string> out;
    for (const DrawTraceEntry& e : GetDrawTrace())
      for (const char* op : ops)
        if (std::string(e.op) == op) out.push_back(std::string(e.op) + "(" + e.args + ")");
    SetDrawTraceEnabled(false);
    return out;
  }
  static std::vector<DrawTraceEntry> Trace(int layer) {
    SetDrawTraceEnabled(true);
    DrawStageEffects(layer);
    std::vector<DrawTraceEntry> out = GetDrawTrace();
    SetDrawTraceEnabled(false);
    return out;
  }
  static int ActiveCount() {
    int n = 0;
    for (const StageEffect& fx : stageEffects) n += fx.active != 0;
    return n;
  }
};

// ---- Spawner and update ------------------------------------------------------------

TEST_F(StageEffects, SpawnTakesTheFirstFreeRecordAndAFullTableRefuses) {
  // Record 0 is busy, so the spawn must land in record 1.
  stageEffects[0].active = 1;
  stageEffects[1].paramA = 300;  // left by a former occupant
  stageEffects[1].paramB = 500;
  SpawnStageEffect(STAGE_FX_SHOT_BURST_LARGE, 25, 12.5f, -4);
  const StageEffect& fx = stageEffects[1];
  EXPECT_EQ(fx.active, 1);
  EXPECT_EQ(fx.type, STAGE_FX_SHOT_BURST_LARGE);
  EXPECT_EQ(fx.timer, 25);
  EXPECT_EQ(fx.x, 12.5f);
  EXPECT_EQ(fx.y, -4.0f);
  // The parameters left by the former occupant survive the spawn, so spawning does not clear them.
  EXPECT_EQ(fx.paramA, 300.0f);
  EXPECT_EQ(fx.paramB, 500.0f);

  // Twenty more spawns exceed the free records, so the extras are refused and the table ends
  // exactly full.
  for (int i = 0; i < 20; ++i) SpawnStageEffect(STAGE_FX_QUAKE_SHORT, 30, 0, 0);
  EXPECT_EQ(ActiveCount(), STAGE_EFFECT_COUNT);
  // A byte-for-byte snapshot shows that a spawn into a full table writes nothing at all.
  StageEffect before[STAGE_EFFECT_COUNT];
  std::memcpy(before, stageEffects, sizeof before);
  SpawnStageEffect(STAGE_FX_BLACKOUT, 420, 1, 1);
  EXPECT_EQ(std::memcmp(before, stageEffects, sizeof before), 0);
}

TEST_F(StageEffects, EndAndHoldRulesPerType) {
  struct Case {
    const char* name;
    uint8_t type;
    bool bossPhase;
    uint8_t bossState;
    int water;
    int battle;
    int timerAfter;  // 0: freed in this update
  };
  // Each case spawns with timer 50 and runs one update. A result of 49 is the plain count-down,
  // while 99 and 7999 show the type rewrote its timer rather than counting down from 50.
  const Case cases[] = {
      {"red sphere, no phase", STAGE_FX_RED_SPHERE, false, ENEMY_NORMAL, 0, 0, 0},
      {"red sphere, phase", STAGE_FX_RED_SPHERE, true, ENEMY_NORMAL, 0, 0, 49},
      {"large sphere, no phase", STAGE_FX_RED_SPHERE_LARGE, false, ENEMY_NORMAL, 0, 0, 0},
      {"wave, no phase", STAGE_FX_SCREEN_WAVE, false, ENEMY_NORMAL, 0, 0, 0},
      {"wave, phase", STAGE_FX_SCREEN_WAVE, true, ENEMY_NORMAL, 0, 0, 99},
      {"stretch, phase", STAGE_FX_SCREEN_STRETCH, true, ENEMY_NORMAL, 0, 0, 99},
      {"shimmer, no phase", STAGE_FX_BOSS_SHIMMER, false, ENEMY_NORMAL, 0, 0, 0},
      {"build-up, boss acting", STAGE_FX_RED_BUILDUP, false, ENEMY_ACTION, 0, 0, 49},
      {"build-up, boss normal", STAGE_FX_RED_BUILDUP, false, ENEMY_STATE_5, 0, 0, 0},
      {"aura, no phase", STAGE_FX_BOSS_AURA, false, ENEMY_NORMAL, 0, 0, 0},
      {"water", STAGE_FX_WATER_SURFACE, false, ENEMY_NORMAL, 300, 0, 99},
      {"no water", STAGE_FX_WATER_SURFACE, false, ENEMY_NORMAL, 0, 0, 0},
      {"band, boss knocked back", STAGE_FX_BAND_JITTER, false, ENEMY_KNOCKBACK, 0, 0, 0},
      {"band, boss defeated", STAGE_FX_BAND_JITTER, false, ENEMY_DEFEATED, 0, 0, 0},
      {"band, boss acting", STAGE_FX_BAND_JITTER, false, ENEMY_ACTION, 0, 0, 7999},
      {"shade, battle begun", STAGE_FX_SIDE_SHADE, false, ENEMY_NORMAL, 0, 1, 0},
      {"shade, before the battle", STAGE_FX_SIDE_SHADE, false, ENEMY_NORMAL, 0, 0, 7999},
      {"quake runs out", STAGE_FX_QUAKE_FADE, false, ENEMY_NORMAL, 0, 0, 49},
      {"blackout runs out", STAGE_FX_BLACKOUT, false, ENEMY_NORMAL, 0, 0, 49},
  };
  for (const Case& c : cases) {
    // The table is cleared per case so the spawn always lands in record 0.
    ResetGlobal(stageEffects);
    activeSpecials[2].active = c.bossPhase ? 1 : 0;
    enemySlots[0].state = c.bossState;
    waterLevel = c.water;
    // A nonzero BOSS_BATTLETIME is what the cases call the battle having begun, which frees the
    // side shade.
    BOSS_BATTLETIME = c.battle;
    SpawnStageEffect(c.type, 50, 0, 0);
    UpdateStageEffects();
    if (c.timerAfter == 0) {
      EXPECT_EQ(stageEffects[0].active, 0) << c.name;
    } else {
      EXPECT_EQ(stageEffects[0].active, 1) << c.name;
      EXPECT_EQ(stageEffects[0].timer, c.timerAfter) << c.name;
    }
  }
}

TEST_F(StageEffects, AnEndedRecordWaitsForTheNextTickInSlowMotion) {
  // Without a boss phase, a wave frees itself on its first update, as the case table shows. In
  // slow motion with a nonzero sub-step it is held with timer 1 instead.
  SpawnStageEffect(STAGE_FX_SCREEN_WAVE, 100, 0, 0);
  slowMotionFrames = 8;
  subStep = 1;
  UpdateStageEffects();
  EXPECT_EQ(stageEffects[0].active, 1);
  EXPECT_EQ(stageEffects[0].timer, 1);
  // Only the update on sub-step 0 lets the held record go.
  subStep = 0;
  UpdateStageEffects();
  EXPECT_EQ(stageEffects[0].active, 0);
}

TEST_F(StageEffects, BandAndShadeCycleUntilTheirEnd) {
  enemySlots[0].state = ENEMY_ACTION;
  // With the boss acting and no battle begun, both records must stay active for 20000 updates,
  // longer than either starting timer.
  SpawnStageEffect(STAGE_FX_BAND_JITTER, 9999, 0, 0);
  SpawnStageEffect(STAGE_FX_SIDE_SHADE, 9000, 0, 0);
  int low = 1 << 30, high = 0;
  for (int frame = 0; frame < 20000; ++frame) {
    UpdateStageEffects();
    for (int i = 0; i < 2; ++i) {
      ASSERT_EQ(stageEffects[i].active, 1) << frame;
      low = std::min(low, stageEffects[i].timer);
      high = std::max(high, stageEffects[i].timer);
    }
  }
  // The timers cycle within 4999 to 9998 instead of running out.
  EXPECT_EQ(low, 4999);
  EXPECT_EQ(high, 9998);
  // A knocked-back boss ends the band and a begun battle ends the shade, both within one update.
  enemySlots[0].state = ENEMY_KNOCKBACK;
  BOSS_BATTLETIME = 1;
  UpdateStageEffects();
  EXPECT_EQ(ActiveCount(), 0);
}

TEST_F(StageEffects, ShimmerFollowsTheBossCentreUnmirrored) {
  activeSpecials[2].active = 1;
  EnemySlot& boss = enemySlots[0];
  // The expected position is the boss position plus the kind's centre offsets: 500 + 7 = 507 and
  // 300 - 40 = 260.
  boss.E_X = 500;
  boss.E_Y = 300;
  boss.facing = 1;  // the offsets are not mirrored: kept as the game has it
  enemyKindStats[KIND_BOSS_STAGE0].centerX = 7;
  enemyKindStats[KIND_BOSS_STAGE0].centerY = -40;
  SpawnStageEffect(STAGE_FX_BOSS_SHIMMER, 100, 0, 0);
  UpdateStageEffects();
  EXPECT_EQ(stageEffects[0].x, 507.0f);
  EXPECT_EQ(stageEffects[0].y, 260.0f);
  EXPECT_EQ(stageEffects[0].timer, 99);
}

TEST_F(StageEffects, AuraFollowsTheBossUntilItsTriggerFrameThenRunsSixteenTicks) {
  activeSpecials[2].active = 1;
  EnemySlot& boss = enemySlots[0];
  boss.E_X = 640;
  boss.E_Y = 200;
  SpawnStageEffect(STAGE_FX_BOSS_AURA, 100, 0, 0);
  // Before the trigger, the aura holds at timer 99 however many updates pass, and sits at y 200 +
  // 12 = 212.
  for (int i = 0; i < 300; ++i) UpdateStageEffects();
  EXPECT_EQ(stageEffects[0].x, 640.0f);
  EXPECT_EQ(stageEffects[0].y, 212.0f);
  EXPECT_EQ(stageEffects[0].timer, 99);
  // These boss values make the trigger frame: the timer drops to 15 in this update, while x stays
  // at 640 even though the boss moved to 700.
  boss.actionArg = 12;
  boss.frame = 4;
  boss.E_TIME = 1;
  boss.E_X = 700;
  UpdateStageEffects();
  EXPECT_EQ(stageEffects[0].timer, 15);
  EXPECT_EQ(stageEffects[0].x, 640.0f);  // stays where the trigger found it
  boss.E_TIME = 2;
  // From 15, fourteen more updates bring the timer to 1 with the record still active, and the next
  // one frees it: sixteen ticks in all, counting the trigger.
  for (int i = 0; i < 14; ++i) UpdateStageEffects();
  EXPECT_EQ(stageEffects[0].active, 1);
  EXPECT_EQ(stageEffects[0].x, 700.0f);  // follows again, but no longer held
  UpdateStageEffects();
  EXPECT_EQ(stageEffects[0].active, 0);
}

// ---- Drawing -------------------------------------------------------------------------

// The shot burst through the trace: nothing in its first frame, the lens from
// timer 23 to 13 with the shift falling by 6 a tick, angles drawn once.
TEST_F(StageEffects, ShotBurstLensAndFlaresByTick) {
  SpawnStageEffect(STAGE_FX_SHOT_BURST, 25, 200, 100);
  // The spawn's first update counts 25 down to 24 and draws nothing; the two random draws come on
  // the next update.
  UpdateStageEffects();
  ASSERT_EQ(stageEffects[0].timer, 24);
  EXPECT_EQ(draws, 0);
  EXPECT_TRUE(Trace(0).empty());
  EXPECT_TRUE(Trace(1).empty());
  for (int timer = 23; timer >= 1; --timer) {
    UpdateStageEffects();
    ASSERT_EQ(stageEffects[0].timer, timer);
    // draws stays at 2 from here on, so the angles are drawn once and reused for the rest of the
    // burst.
    EXPECT_EQ(draws, 2);  // on the tick at timer 24, and only then
    const auto lens = Drawn(0, {"DrawDistortionGrid"});
    if (timer > 12) {
      ASSERT_EQ(lens.size(), 1u) << timer;
      // The lens shift falls by 6 per tick: 66 at timer 23, 6 at timer 13, and no lens from 12
      // down.
      const int shift = 6 * (timer - 12);
      EXPECT_EQ(lens[0], "DrawDistortionGrid(200,100,118,160," + std::to_string(shift) + "," +
                             std::to_string(screenStage) + ",0)");
    } else {
      EXPECT_TRUE(lens.empty()) << timer;
    }
    const auto flares = Drawn(1, {"DrawImageRotated"});
    EXPECT_EQ(flares.size(), timer > 12 ? 4u : 3u) << timer;
  }
  const float a = stageEffects[0].paramA, b = stageEffects[0].paramB;
  // Each angle scales its 32-bit draw into 0..719 by multiplying by 720 and keeping the high 32
  // bits. The draw is formed in 32 bits first, matching Next's wraparound for the second draw.
  EXPECT_EQ(a, static_cast<float>(static_cast<int>((uint64_t{1 * 0x9E3779B9u} * 720) >> 32)));
  EXPECT_EQ(b, static_cast<float>(static_cast<int>((uint64_t{2 * 0x9E3779B9u} * 720) >> 32)));
  UpdateStageEffects();
  EXPECT_EQ(stageEffects[0].active, 0);
  EXPECT_EQ(stageEffects[0].paramA, a);  // kept for the next occupant
}

TEST_F(StageEffects, LargeShotBurstUsesTheAnglesItsRecordHolds) {
  // Angles are preset in record 0 before the spawn; the large burst keeps and uses them and makes
  // no random draws.
  stageEffects[0].paramA = 90;
  stageEffects[0].paramB = 180;
  SpawnStageEffect(STAGE_FX_SHOT_BURST_LARGE, 25, 200, 100);
  UpdateStageEffects();
  UpdateStageEffects();
  EXPECT_EQ(draws, 0);
  EXPECT_EQ(stageEffects[0].paramA, 90.0f);
  // At timer 23 the shift is 6 * (23 - 12) = 66, as for the small burst, but the fourth argument
  // is 190 where the small burst has 160.
  EXPECT_EQ(Drawn(0, {"DrawDistortionGrid"}),
            std::vector<std::string>{"DrawDistortionGrid(200,100,118,190,66," + std::to_string(screenStage) + ",0)"});
  // k = (23/24)^3; the first flare turns by trunc(640k + 90), the ring by paramB.
  const auto flares = Drawn(1, {"DrawImageRotated"});
  ASSERT_EQ(flares.size(), 4u);
  const double k = (23.0 / 24) * (23.0 / 24) * (23.0 / 24);
  const int first = static_cast<int>(640 * k + 90) % 720;
  char expected[120];
  std::snprintf(expected, sizeof expected, "DrawImageRotated(200,100,%g,%g,0,1,0)", 1.4 - 0.5 * k,
                first * 0.008726646259971648);
  EXPECT_EQ(flares[0], expected);
  // The third flare has scale 1 * 0.3 + 0.6 = 0.9 and is turned by paramB's 180 units.
  std::snprintf(expected, sizeof expected, "DrawImageRotated(200,100,%g,%g,0,1,0)", 1 * 0.3 + 0.6,
                180 * 0.008726646259971648);
  EXPECT_EQ(flares[2], expected);
}

TEST_F(StageEffects, ScreenPointFormsAndSourcesPerLayer) {
  cameraX = 10.7f;
  cameraY = 5.6f;
  shakeFrames = 6;  // GetShakeOffset() = +3
  ASSERT_EQ(GetShakeOffset(), 3);
  SpawnStageEffect(STAGE_FX_RED_SPHERE, 70, 100.4f, 50.2f);
  const std::string stage = std::to_string(screenStage), fxA = std::to_string(screenFxA);
  // Grids: trunc(x - cameraX) = 89, trunc(y - cameraY + s) = 47; shapes and
  // images: trunc(x) - trunc(cameraX) = 90, trunc(y + s) - trunc(cameraY) = 48.
  const auto layer0 = Drawn(0, {"DrawDistortionGrid", "DrawCircleShape"});
  ASSERT_EQ(layer0.size(), 2u);
  // Timer 70: wobble (70 / 2) mod 2 = 1.
  EXPECT_EQ(layer0[0], "DrawDistortionGrid(89,47,74,160,26.25," + stage + ",0)");
  EXPECT_EQ(layer0[1].substr(0, 26), "DrawCircleShape(90,48,66,0");
  const auto layer1 = Drawn(1, {"DrawDistortionGrid", "DrawImageRotated"});
  ASSERT_GE(layer1.size(), 2u);
  // Layer 1 draws the same grid position into screenFxA with last argument 8, where layer 0 uses
  // screenStage and 0.
  EXPECT_EQ(layer1[0], "DrawDistortionGrid(89,47,74,0,0," + fxA + ",8)");
  EXPECT_EQ(layer1[1].substr(0, 23), "DrawImageRotated(90,48,");
  // Every layer-1 call, of any operation, must go to the test's own target, not to the two stage
  // targets.
  for (const DrawTraceEntry& e : Trace(1)) EXPECT_EQ(e.target, current) << e.op;
  // With the boss in its last phase the whole layer-0 row is left out.
  enemySlots[0].phasesLeft = 1;
  EXPECT_TRUE(Drawn(0, {"DrawDistortionGrid", "DrawCircleShape"}).empty());
}

TEST_F(StageEffects, RedSphereFadesInItsLastTwelveTicks) {
  SpawnStageEffect(STAGE_FX_RED_SPHERE_LARGE, 6, 0, 0);
  // Timer 6 is inside the last twelve ticks, so the grid's alpha is scaled to half.
  const auto trace = Trace(1);
  std::vector<std::string> grids;
  for (const DrawTraceEntry& e : trace) {
    if (std::string(e.op) == "DrawDistortionGrid") {
      grids.push_back(e.args);
      EXPECT_EQ(e.blendMode, BLEND_ALPHA);
      EXPECT_EQ(e.amount, 127);  // trunc(6 / 12 * 255)
    }
    if (std::string(e.op) == "DrawCircleShape") EXPECT_EQ(e.blendMode, BLEND_MUL_ALPHA);
  }
  // The large sphere's core: trunc(6 * 108 / 12) = 54, jitter trunc(6 / 12 * 7) + 1 = 4.
  ASSERT_EQ(grids.size(), 1u);
  EXPECT_EQ(grids[0], "0,0,54,0,0," + std::to_string(screenFxA) + ",4");
  // The colour scale must read full again after the layer is drawn, so later draws are not tinted.
  int r, g, b;
  GetColorScale(&r, &g, &b);
  EXPECT_EQ(r + g + b, 3 * 255);
}

TEST_F(StageEffects, BlackoutByTimer) {
  SpawnStageEffect(STAGE_FX_BLACKOUT, 420, 0, 0);
  enemySlots[0].E_X = 300;
  enemySlots[0].E_Y = 212;
  struct Seen {
    int grids = 0, black = 0, white = 0, flash = 0;
    int amount = -2;  // of the last rectangle
    int mode = -1;
  };
  // The flash image is catalogue row 124, the row the name test gives e_ef_47.
  const std::string flash = std::to_string(CatalogueImage(77 + 47, 0).handle);
  auto look = [&](int timer) {
    // The timer is written into the record directly, so each point of the sequence is drawn
    // without running updates.
    stageEffects[0].timer = timer;
    Seen s;
    for (const DrawTraceEntry& e : Trace(1)) {
      const std::string op = e.op;
      if (op == "DrawDistortionGridFine") ++s.grids;
      if (op == "DrawRectangle") {
        const std::string args = e.args;
        if (args.find("0xFF000000") != std::string::npos) ++s.black;
        if (args.find("0xFFFFFFFF") != std::string::npos) ++s.white;
        s.amount = e.amount;
        s.mode = e.blendMode;
      }
      if (op == "DrawImageRotated") {
        ++s.flash;
        EXPECT_EQ(std::string(e.args), "300,200," + std::to_string(44 - timer) + ",0," + flash + ",1,0") << timer;
        EXPECT_EQ(e.blendMode, BLEND_ADD);
      }
    }
    return s;
  };
  // At 300 the blackout shows only the fine grid, with no black fill yet.
  Seen s = look(300);
  EXPECT_EQ(s.grids, 1);
  EXPECT_EQ(s.black, 0);
  s = look(269);
  EXPECT_EQ(s.grids, 1);
  EXPECT_EQ(s.black, 1);
  EXPECT_EQ(s.mode, BLEND_MUL_ALPHA);
  EXPECT_EQ(s.amount, 2);  // trunc(1 * 255 / 90)
  // From 180 down to 45 the screen is fully black, and the grid and flash are gone.
  for (int timer : {180, 100, 45}) {
    s = look(timer);
    EXPECT_EQ(s.grids, 0) << timer;
    EXPECT_EQ(s.black, 1) << timer;
    EXPECT_EQ(s.amount, 255) << timer;
    EXPECT_EQ(s.flash, 0) << timer;
  }
  // From 44 to 37 the flash sits over the black at (300,200), the boss's 212 less 12; its third
  // argument is 44 - timer, so 0 at 44 and 7 at 37.
  for (int timer : {44, 37}) {
    s = look(timer);
    EXPECT_EQ(s.black, 1) << timer;
    EXPECT_EQ(s.flash, 1) << timer;
  }
  // From 36 to 32 a full additive white rectangle replaces the black one.
  for (int timer : {36, 33, 32}) {
    s = look(timer);
    EXPECT_EQ(s.white, 1) << timer;
    EXPECT_EQ(s.black, 0) << timer;
    EXPECT_EQ(s.mode, BLEND_ADD) << timer;
    EXPECT_EQ(s.amount, 255) << timer;
  }
  s = look(16);
  EXPECT_EQ(s.amount, 127);
}

TEST_F(StageEffects, AuraInSlowMotionLensSmoothRingsOnTheFrameClock) {
  // G_TIME stays 0 and only subStep moves, so anything driven by the frame clock must look the
  // same at all four sub-steps.
  SpawnStageEffect(STAGE_FX_BOSS_AURA, 16, 400, 200);
  G_TIME = 0;
  slowMotionFrames = 8;
  std::vector<std::string> lens, rings, pulses;
  for (int step = 0; step < 4; ++step) {
    subStep = step;
    const auto l0 = Drawn(0, {"DrawDistortionGrid"});
    ASSERT_EQ(l0.size(), 1u);
    lens.push_back(l0[0]);
    std::string ringsNow;
    for (const std::string& c : Drawn(1, {"DrawRing"})) ringsNow += c;
    rings.push_back(ringsNow);
    // Pulses are the rotated images whose argument text holds a 1.1 field; their amounts are
    // collected per step.
    for (const DrawTraceEntry& e : Trace(1))
      if (std::string(e.op) == "DrawImageRotated" && std::string(e.args).find(",1.1,") != std::string::npos)
        pulses.push_back(std::to_string(e.amount));
  }
  // Jitter trunc((18.5 + 3.5 S(3 step)) * (16 - step / 4) / 16) + 1.
  const std::string stage = std::to_string(screenStage);
  // The lens jitter follows the sub-step, giving 19 twice then 18 twice, while rings and pulses
  // stay fixed.
  EXPECT_EQ(lens, (std::vector<std::string>{"DrawDistortionGrid(400,200,128,0,0," + stage + ",19)",
                                            "DrawDistortionGrid(400,200,128,0,0," + stage + ",19)",
                                            "DrawDistortionGrid(400,200,128,0,0," + stage + ",18)",
                                            "DrawDistortionGrid(400,200,128,0,0," + stage + ",18)"}));
  for (int step = 1; step < 4; ++step) EXPECT_EQ(rings[step], rings[0]);
  EXPECT_EQ(pulses, (std::vector<std::string>{"96", "96", "96", "96"}));
  EXPECT_NE(rings[0].find("DrawRing(0,400,200,120,144,1,"), std::string::npos) << rings[0];
}

TEST_F(StageEffects, WaterSurfaceClipsBelowTheLine) {
  // With the water line at 300 and the camera 20 down, the strip's top is 300 - 20 + 2 = 282, as
  // the stage test gets 302 at camera 0.
  waterLevel = 300;
  cameraY = 20;
  SpawnStageEffect(STAGE_FX_WATER_SURFACE, 100, 0, 0);
  std::vector<std::string> grid, strip;
  for (const DrawTraceEntry& e : Trace(1)) {
    const std::string op = e.op;
    if (op == "DrawDistortionGridFine") {
      EXPECT_EQ(e.clipY1, 296);  // trunc(300 + 16 - 20)
      EXPECT_EQ(e.clipY2, 450);
      EXPECT_EQ(e.amount, 192);
      grid.push_back(e.args);
    }
    if (op == "DrawImageStretched") {
      EXPECT_EQ(e.clipY1, 0);
      EXPECT_EQ(e.amount, 128);
      strip.push_back(e.args);
    }
  }
  ASSERT_EQ(grid.size(), 1u);
  EXPECT_EQ(grid[0], "400,370,800,160,5,2," + std::to_string(screenFxA));
  ASSERT_EQ(strip.size(), 1u);
  EXPECT_EQ(strip[0].substr(0, 14), "0,282,800,310,");
  // The line below the screen: no grid, the strip only.
  cameraY = -200;
  EXPECT_TRUE(Drawn(1, {"DrawDistortionGridFine"}).empty());
  EXPECT_EQ(Drawn(1, {"DrawImageStretched"}).size(), 1u);
  // The water event of kind 10 hides it all.
  markedEnemyEvent.active = 1;
  markedEnemyEvent.kind = 10;
  EXPECT_TRUE(Trace(1).empty());
}

TEST_F(StageEffects, EffectImagesAreTheirCatalogueRows) {
  const struct {
    const char* name;
    int row;
  } rows[] = {{"p_ef_18", 18}, {"p_ef_28", 28}, {"p_ef_33", 33},  {"p_ef_47", 47},  {"e_ef_06", 83},
              {"e_ef_07", 84}, {"e_ef_08", 85}, {"e_ef_25", 102}, {"e_ef_47", 124}, {"fill", 358}};
  // Each name must resolve to the row the tests above load by number, such as 358 for the fill and
  // 124 for the flash.
  for (const auto& r : rows) EXPECT_EQ(FindCatalogueRow(r.name), r.row) << r.name;
}

}  // namespace
