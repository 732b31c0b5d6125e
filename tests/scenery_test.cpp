// The scenery passes of the stage frame, read from the draw-call trace: the
// far background of each stage and area, the water surfaces, the marked-event
// tint, the middle layers and the foreground. The background helpers and the
// tile-map pass show in the trace as MSB, CIB, TB, W3 and DrawTileMap
// (tests/wrap/background_calls.cpp).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "bosses/boss.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "platform/render.h"
#include "platform/trace.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/geometry.h"
#include "stage/map.h"
#include "stage/renderer.h"
#include "stage/resources.h"
#include "stage/stage_state.h"

namespace {

// Layers each stage owns, indexed by stageNumber 0 to 9. Enter gives real handles only to the
// slots below this count, so stages 7 and 8 get none and stage 9 gets only slot 0.
constexpr int kLayerCount[10] = {11, 8, 14, 14, 12, 7, 7, 0, 0, 1};
constexpr Handle kLayer = 1000;     // layer k of the stage: 1000 + k
// The sweep test catches any of these handles by searching every traced argument for the digits
// 777, so no real handle used here may contain them.
constexpr Handle kMissing = 77700;  // a layer past the stage's count: 77700 + k
constexpr Handle kGradient = 5025;  // e_ef_25
constexpr Handle kWeather = 5316;   // wheather_01
// Stored as shakeOffset. It shows up as the 3 in many background calls and lowers the tile map to
// y 100 - 3 = 97.
constexpr int kShake = 3;

// Each test starts from a reset game state at stage 0 area 0 with the camera at (100, 100). The
// trace is recorded only after Run or an explicit SetDrawTraceEnabled(true), and TearDown switches
// it off again.
struct Scenery : ::testing::Test {
  // RunRecipes and the sweep call SetUp by hand before every case, so it has to rebuild the whole
  // scene from ResetGameState rather than patch the previous one.
  void SetUp() override {
    ResetGameState();
    BuildTrigTables();
    colorWhite = MakeColor(255, 255, 255);
    colorBlack = MakeColor(0, 0, 0);
    // Catalogue rows 77 + 25 = 102 and 316 get the gradient and weather handles, which is why 5025
    // and 5316 appear in the expected calls.
    catalogueImages[77 + 25][0] = {kGradient, 4, 32};
    catalogueImages[316][0] = {kWeather, 400, 100};
    for (AreaMap& m : areaMaps) {
      m.widthTiles = 100;
      m.heightTiles = 30;
    }
    mapHeightPx = 960;
    cameraX = 100;
    cameraY = 100;
    shakeOffset = kShake;
    foregroundLayersOn = 1;
    skyDomeModel = 6000;
    // Entered last, so the layer table matches stage 0 unless a test enters another stage itself.
    Enter(0, 0);
  }
  void TearDown() override { SetDrawTraceEnabled(false); }

  // Sets stage and area and refills every background slot at 1024 by 512. Slot k gets 1000 + k
  // below the stage's layer count and 77700 + k from that count on; for stage 5, with 7 layers,
  // slot 2 is 1002 and slot 8 is 77708.
  static void Enter(int stage, int area) {
    stageNumber = stage;
    areaNumber = area;
    for (int k = 0; k < BG_LAYER_COUNT; ++k)
      bgLayerImages[k] = {k < kLayerCount[stage] ? kLayer + k : kMissing + k, 1024, 512};
  }

  // The recorded calls as "Op(args)", only those of the given operations.
  static std::vector<std::string> Calls(std::initializer_list<const char*> ops) {
    std::vector<std::string> out;
    // Keeps trace order, so the lists the tests compare fix the order of the draws as well as
    // which draws occur.
    for (const DrawTraceEntry& e : GetDrawTrace())
      for (const char* op : ops)
        if (std::string(e.op) == op) out.push_back(std::string(e.op) + "(" + e.args + ")");
    return out;
  }
  static std::vector<std::string> Layers() {
    // Every draw operation a scenery pass is expected to emit, so a recipe compares the pass's
    // complete draw list and fails on any extra, absent or reordered layer. Blend-mode changes are
    // left out here and checked separately.
    return Calls({"MSB", "CIB", "TB", "W3", "DrawTileMap", "DrawRectangle", "DrawImageStretched", "DrawModel"});
  }
  // The loops that call Run several times expect only the latest pass in the trace, so turning the
  // trace on is relied on to start it empty.
  static void Run(void (*pass)()) {
    SetDrawTraceEnabled(true);
    pass();
  }
  // One recipe: the layers a pass draws for a stage and area once `setUp`
  // has set the scene, and the blend mode it ends under.
  struct Recipe {
    // Printed with each failure, since all recipes share one test.
    const char* name;
    int stage, area;
    // Runs after Enter, so it can override the camera, the clock, boss rows and events that SetUp
    // and Enter have just set.
    std::function<void()> setUp;
    std::vector<std::string> layers;
  };
  // For each recipe: full reset, enter the stage and area, apply the recipe's scene, leave a stale
  // BLEND_ADD 7 behind, run the pass and compare its draws.
  void RunRecipes(void (*pass)(), const std::vector<Recipe>& recipes) {
    for (const Recipe& r : recipes) {
      SetUp();
      Enter(r.stage, r.area);
      r.setUp();
      SetBlendMode(BLEND_ADD, 7);  // left over from before
      Run(pass);
      EXPECT_EQ(Layers(), r.layers) << r.name;
      // The middle layers are compared by their draws only; no blend state is required at either
      // end.
      if (pass == DrawMiddleLayers) continue;
      // The far background starts and the foreground ends under BLEND_NONE 255.
      ASSERT_FALSE(GetDrawTrace().empty()) << r.name;
      // The far background must set BLEND_NONE 255 as its first traced call and the foreground as
      // its last. This keeps the stale BLEND_ADD 7 out of the scenery and stops the foreground's
      // own modes from leaking past it.
      const DrawTraceEntry& edge = pass == DrawForegroundLayers ? GetDrawTrace().back() : GetDrawTrace().front();
      EXPECT_STREQ(edge.op, "SetBlendMode") << r.name;
      EXPECT_STREQ(edge.args, "0,255") << r.name;
    }
  }
  // The amounts of the blend modes set to `mode`, in order.
  static std::vector<int> AmountsOf(int mode) {
    std::vector<int> out;
    for (const DrawTraceEntry& e : GetDrawTrace()) {
      int m, a;
      // Entries of other operations, or whose arguments do not parse as two integers, are skipped.
      if (std::string(e.op) == "SetBlendMode" && std::sscanf(e.args, "%d,%d", &m, &a) == 2 && m == mode)
        out.push_back(a);
    }
    return out;
  }
};

// ---- Far backgrounds ----------------------------------------------------------------

TEST_F(Scenery, FarBackgroundRecipes) {
  // Each recipe lists the exact background draws of one stage and area. Recipes with an empty list
  // assert that the pass draws nothing there but still resets the blend mode.
  RunRecipes(DrawFarBackground,
             {
                 {"stage 0 area 0",
                  0,
                  0,
                  [] {},
                  {"MSB(0,0,3,1000)", "TB(0,3,0.65,0.2,1003,1,0)", "TB(800,3,0.65,0.2,1001,6,0)",
                   "TB(400,3,0.5,0.2,1004,5,0)", "TB(550,3,0.4,0.2,1005,6,0)", "TB(-189,3,0.4,0.2,1009,1,0)"}},
                 {"stage 0 area 4 wraps with the endless chase",
                  0,
                  4,
                  [] {
                    // With the endless chase the area switches to a plain fill and three TB calls
                    // whose last argument is 1, the only far-background recipe with that flag.
                    endlessScroll = 1;
                    frameCounter = 3;
                  },
                  {"DrawRectangle(0,0,800,450,0xFFF0F0F0,1)", "TB(0,-187,0.8,0.2,1001,4,1)",
                   "TB(0,-187,0.7,0.2,1004,3,1)", "TB(0,-187,0.4,0.2,1005,3,1)"}},
                 // trunc(500 - 100 / 1.35) = 425; the band of layer 4 multiplied over the bottom.
                 {"stage 1 area 0",
                  1,
                  0,
                  [] {},
                  {"MSB(0,425,3,1000)", "TB(300,443,0.75,0.87,1003,1,0)", "TB(1100,443,0.75,0.87,1003,1,0)",
                   "TB(-100,423,0.6,0.86,1001,1,0)", "TB(1100,423,0.6,0.86,1001,2,0)",
                   "DrawImageStretched(0,363,800,483,1004,1)"}},
                 // trunc(200 - 105 / 1.1) = 104.
                 {"stage 1 area 5",
                  1,
                  5,
                  [] { cameraX = 105; },
                  {"MSB(104,210,3,1000)", "TB(50,283,0.65,0.4,1003,1,0)", "TB(-400,263,0.5,0.3,1001,1,0)",
                   "TB(500,263,0.5,0.3,1001,1,0)", "DrawImageStretched(0,353,800,453,1004,1)"}},
                 {"stage 2 area 6, declared phase: the base inverted, no glow",
                  2,
                  6,
                  [] {
                    // A declared phase needs three things: the boss row in activeSpecials[2], that
                    // row marked ROW_KIND_SPECIAL, and the first enemy slot with more than one
                    // phase left. Compare the next recipe, where row 4 with one phase left draws
                    // nothing.
                    activeSpecials[2] = {.active = 1, .rowIndex = 3};
                    bossPhaseRows[3].rowKind = ROW_KIND_SPECIAL;
                    enemySlots[0].phasesLeft = 2;
                    cameraX = 140;
                  },
                  {"MSB(-103,-74,3,1000)", "TB(0,-117,0.4,0.5,1001,3,0)"}},
                 {"stage 2 area 5, last phase: nothing at all",
                  2,
                  5,
                  [] {
                    activeSpecials[2] = {.active = 1, .rowIndex = 4};
                    enemySlots[0].phasesLeft = 1;
                  },
                  {}},
                 // The lift event lowers the picture by EVENT_TIME - 60; trunc(-300 / 1.5) = -200.
                 {"stage 3 area 2 during the lift",
                  3,
                  2,
                  [] {
                    stageEventId = 59;
                    // EVENT_TIME 70 - 60 = 10, the y of both calls.
                    EVENT_TIME = 70;
                    cameraX = 300;
                  },
                  {"MSB(-200,10,3,1001)", "CIB(-200,10,3,1002,4)"}},
                 {"stage 3 area 4", 3, 4, [] { cameraY = 150; }, {"MSB(0,250,3,1000)", "CIB(0,250,3,1002,4)"}},
                 {"stage 4 area 6", 4, 6, [] {}, {"TB(-100,-197,0.85,0.7,1000,1,0)", "TB(-100,63,0.65,0.4,1001,1,0)"}},
                 {"stage 4 area 6 during boss row 4: the backdrop instead",
                  4,
                  6,
                  [] { activeSpecials[2] = {.active = 1, .rowIndex = 4}; },
                  {"DrawRectangle(0,0,800,450,0xFF000000,1)", "DrawImageStretched(-20,-77,820,463,0,1)",
                   "DrawImageStretched(0,863,800,662,5025,1)"}},
                 {"stage 5 area 0", 5, 0, [] {}, {"MSB(0,0,3,1002)"}},
                 {"stage 6 area 6 before the boss",
                  6,
                  6,
                  [] {},
                  {"TB(-100,-317,0.85,0.7,1000,1,0)", "TB(-100,63,0.75,0.4,1001,1,0)"}},
                 {"stage 6 area 6 during the boss intro: the sky dome",
                  6,
                  6,
                  [] { bossIntroFrames = 1; },
                  {"DrawModel(6000)"}},
                 {"stage 0 area 3 draws none", 0, 3, [] {}, {}},
                 {"stage 1 area 6 draws none", 1, 6, [] {}, {}},
                 {"stage 1 area 7 draws none", 1, 7, [] {}, {}},
             });

  // Stage 9: one picture fixed in the world at (300, 32).
  Enter(9, 0);
  // Stage 9 is checked outside the table because its picture is a DrawImage, which Layers does not
  // collect.
  Run(DrawFarBackground);
  // 300 - cameraX 100 = 200, and 32 - cameraY 100 + shake 3 = -65.
  EXPECT_EQ(Calls({"DrawImage"}), std::vector<std::string>{"DrawImage(200,-65,1000,1)"});
}

// Twenty-four frames cover three cycles of eight; the white fill is expected on frames 0, 1, 8, 9,
// 16 and 17 only.
TEST_F(Scenery, StageZeroSkyFlickersWhiteTwoFramesInEight) {
  Enter(0, 2);
  for (int f = 0; f < 24; ++f) {
    frameCounter = f;
    Run(DrawFarBackground);
    const auto sky = Calls({"DrawRectangle"});
    // Exactly one fill per frame: the flicker changes the rectangle's colour rather than adding a
    // second rectangle.
    ASSERT_EQ(sky.size(), 1u);
    EXPECT_EQ(sky[0], f % 8 < 2 ? "DrawRectangle(0,0,800,450,0xFFFFFFFF,1)" : "DrawRectangle(0,0,800,450,0xFFF0F0F0,1)")
        << f;
  }
}

TEST_F(Scenery, StageTwoGlowPulsesBetweenSixAndTwentyTwo) {
  Enter(2, 0);
  int low = 255, high = 0;
  // The loop counter is the global clock itself, so each pass reads the next tick. The lowest and
  // highest single BLEND_ADD amount over these 720 ticks must be exactly 6 and 22.
  for (G_TIME = 0; G_TIME < 720; ++G_TIME) {
    Run(DrawFarBackground);
    const std::vector<int> glow = AmountsOf(BLEND_ADD);
    ASSERT_EQ(glow.size(), 1u);
    low = std::min(low, glow[0]);
    high = std::max(high, glow[0]);
    // The base layer is drawn twice, the second time under the glow.
    EXPECT_EQ(Calls({"MSB"}).size(), 2u);
  }
  EXPECT_EQ(low, 6);
  EXPECT_EQ(high, 22);
}

TEST_F(Scenery, SkyDomeTurnsHalfATurnAt800Ticks) {
  Enter(6, 6);
  // A running boss fight at G_TIME 800 puts the dome at the half turn checked on y.
  BOSS_BATTLETIME = 1;
  G_TIME = 800;
  Run(DrawFarBackground);
  const auto rotation = Calls({"SetModelRotation"});
  ASSERT_EQ(rotation.size(), 1u);
  float x, y, z;
  ASSERT_EQ(std::sscanf(rotation[0].c_str(), "SetModelRotation(6000,%g,%g,%g)", &x, &y, &z), 3);
  EXPECT_NEAR(x, -0.10471976f, 1e-6);
  EXPECT_NEAR(y, std::numbers::pi, 1e-5);
  // w = 400 half-degrees: the roll is -sin(200 degrees) * 15 degrees.
  EXPECT_NEAR(z, -std::sin(200 * std::numbers::pi / 180) * 15 * std::numbers::pi / 180, 1e-5);
  // Scale 12 on every axis, and the dome replaces the TB layers entirely.
  EXPECT_EQ(Calls({"SetModelScale"}), std::vector<std::string>{"SetModelScale(6000,12,12,12)"});
  EXPECT_EQ(Calls({"TB"}).size(), 0u);
}

// ---- Water surfaces ---------------------------------------------------------------------

TEST_F(Scenery, FarWaterSurfaceOnlyAboveTheSplitLineAndNeverInTheFlood) {
  // layer is the slot whose handle the surface uses, level is waterLevel, event is the
  // marked-event kind with 0 meaning no event, and drawn is the expected outcome.
  struct Case {
    int stage, area, layer;
    int level;
    uint8_t event;
    bool drawn;
  };
  // The split line is 400: a level of 400 is not drawn and 401 is. Event 10 hides the surface in
  // both stages, while event 11 does not in stage 2.
  const Case cases[] = {
      {2, 4, 11, 400, 0, false}, {2, 4, 11, 401, 0, true}, {2, 4, 11, 401, 10, false}, {2, 4, 11, 401, 11, true},
      {4, 4, 8, 400, 0, false},  {4, 4, 8, 401, 0, true},  {4, 4, 8, 900, 10, false},
  };
  for (const Case& c : cases) {
    Enter(c.stage, c.area);
    waterSplitY = 400;
    waterLevel = c.level;
    // The loop does not call SetUp, so the event is cleared here to keep no field from the
    // previous case.
    markedEnemyEvent = {};
    markedEnemyEvent.active = c.event != 0;
    markedEnemyEvent.kind = c.event;
    markedEnemyEvent.duration = 200;
    markedEnemyEvent.time = 100;
    G_TIME = 1234;
    slowMotionFrames = 5;
    subStep = 2;  // the second copy drifts with the smooth clock: 2 * 1234.5
    Run(DrawFarBackground);
    // The surface is drawn 16 above the level, e.g. 401 - 16 = 385.
    const std::string y = std::to_string(c.level - 16), k = std::to_string(kLayer + c.layer);
    const std::vector<std::string> surface = c.drawn ? std::vector<std::string>{"W3(512," + y + ",0,3,0," + k + ",234)",
                                                                                "W3(512," + y + ",0,3,0," + k + ",469)"}
                                                     : std::vector<std::string>{};
    EXPECT_EQ(Calls({"W3"}), surface) << c.stage << " level " << c.level << " event " << int{c.event};
    // Two copies under BLEND_ALPHA, the first at 72 and the second at 64.
    if (c.drawn) EXPECT_EQ(AmountsOf(BLEND_ALPHA), (std::vector<int>{72, 64}));
  }
}

// ---- Marked-event tint ---------------------------------------------------------------------

TEST_F(Scenery, TintFadesOverTheEventsFirstAndLast32Ticks) {
  markedEnemyEvent.active = 1;
  markedEnemyEvent.kind = 0;  // alpha 96 at full strength
  // A 40-tick event is shorter than two 32-tick fades, so the fade-in and fade-out ranges overlap
  // and the cases show which rule wins.
  markedEnemyEvent.duration = 40;
  struct Case {
    int time, slow, subStep, amount;
  };
  // Worked from 96 at full strength: time 8 gives 96 * 8 / 32 = 24 and time 31 gives 93. Time 32
  // has 8 ticks left and gives 96 * 8 / 32 = 24; time 36 has 4 left and gives 12.
  const Case cases[] = {
      {0, 0, 0, 0},   {8, 0, 0, 24},  {10, 0, 0, 30},                  // fading in, though the end is near
      {31, 0, 0, 93}, {32, 0, 0, 24},                                  // the fade-out rule from time 32 on
      {36, 0, 0, 12}, {36, 5, 1, 12}, {36, 5, 2, 13}, {36, 5, 3, 14},  // a quarter step within a tick
      {20, 5, 2, 61},
  };
  for (const Case& c : cases) {
    markedEnemyEvent.time = static_cast<uint16_t>(c.time);
    slowMotionFrames = c.slow;
    subStep = c.subStep;
    Run(DrawMarkedEventTint);
    EXPECT_EQ(AmountsOf(BLEND_ALPHA), std::vector<int>{c.amount}) << c.time << " / " << c.subStep;
    // The fill colour and rectangle never change; only the BLEND_ALPHA amount follows the fade.
    EXPECT_EQ(Calls({"DrawRectangle"}), std::vector<std::string>{"DrawRectangle(0,0,800,450,0xFF000010,1)"});
  }
  markedEnemyEvent.active = 0;
  // An inactive event traces nothing at all, not even a blend call.
  Run(DrawMarkedEventTint);
  EXPECT_TRUE(GetDrawTrace().empty());
}

TEST_F(Scenery, TintByEventKind) {
  struct Case {
    uint8_t kind;
    std::vector<std::string> calls;
    int blend, amount;  // of the full-screen fill
  };
  const std::vector<Case> cases = {
      {13, {"DrawRectangle(0,0,800,450,0xFF000000,1)"}, BLEND_MUL_ALPHA, 96},
      {17, {"DrawRectangle(0,0,800,450,0xFF200000,1)"}, BLEND_ALPHA, 140},
      // The weather picture twice, the second turned.
      {15,
       {"DrawRectangle(0,0,800,450,0xFF200020,1)", "DrawImageRotated(400,73,2,0,5316,1,0)",
        "DrawImageRotated(400,73,2,0,5316,1,1)"},
       BLEND_ALPHA,
       64},
      // Two gradients taken away, the second upside down.
      {18,
       {"DrawRectangle(0,0,800,450,0xFF000000,1)", "DrawImageStretched(0,-47,800,250,5025,1)",
        "DrawImageStretched(0,553,800,350,5025,1)"},
       BLEND_ALPHA,
       64},
      {2, {}, 0, 0},
      {12, {}, 0, 0},
  };
  for (const Case& c : cases) {
    // Time 50 of 200 lies outside the first and last 32 ticks covered by the fade test.
    markedEnemyEvent = {.active = 1, .kind = c.kind, .time = 50, .duration = 200};
    G_TIME = 45;  // 4 * 45 = 180 half-degrees: the first weather glow adds 0, the turned one 60
    Run(DrawMarkedEventTint);
    EXPECT_EQ(Calls({"DrawRectangle", "DrawImageRotated", "DrawImageStretched"}), c.calls) << int{c.kind};
    // Kinds 2 and 12 trace no fill, picture or gradient in this pass.
    if (c.calls.empty()) continue;
    // The last DrawRectangle in the trace is taken as the fill, and the blend mode and amount
    // recorded with it are compared.
    const DrawTraceEntry* fill = nullptr;
    for (const DrawTraceEntry& e : GetDrawTrace())
      if (std::string(e.op) == "DrawRectangle") fill = &e;
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->blendMode, c.blend) << int{c.kind};
    EXPECT_EQ(fill->amount, c.amount) << int{c.kind};
    if (c.kind == 15) EXPECT_EQ(AmountsOf(BLEND_ADD), (std::vector<int>{0, 60}));
    // Kind 18's gradients are drawn under a single BLEND_SUB of 160.
    if (c.kind == 18) EXPECT_EQ(AmountsOf(BLEND_SUB), std::vector<int>{160});
  }
}

// ---- Middle layers ----------------------------------------------------------------------------

TEST_F(Scenery, MiddleLayersOfTheWaterMagmaAndArenaAreas) {
  // Tile map from (100, 100 - 3); the map is 960 high.
  RunRecipes(
      DrawMiddleLayers,
      {
          {"stage 2 area 4, the water on the split line",
           2,
           4,
           [] { waterLevel = waterSplitY = 500; },
           {"W3(512,484,0,3,0,1011,0)", "W3(512,484,0,3,0,1011,0)", "DrawTileMap(100,97,0,1)"}},
          {"stage 2 area 4, the water above it: drawn far",
           2,
           4,
           [] {
             // Level 501 is above split 500, so the surface belongs to the far pass (see the
             // water-surface test) and this pass draws nothing. In the previous recipe the level
             // sits on the split line, so this pass draws the surface twice at 500 - 16 = 484.
             waterSplitY = 500;
             waterLevel = 501;
           },
           {}},
          {"stage 4 area 4 in the flood",
           4,
           4,
           [] {
             waterSplitY = 500;
             waterLevel = 700;  // above the split: the flood is drawn whatever the level
             // Kind 10 is what puts this recipe in the flood. The expected list shows one surface
             // of slot 8 at 684, then eight of slot 9 every 16 pixels from 708 to 820.
             markedEnemyEvent = {.active = 1, .kind = 10, .time = 50, .duration = 200};
           },
           {"DrawImageStretched(0,863,800,662,5025,1)", "W3(512,684,0,3,0,1008,0)", "W3(512,708,0,3,0,1009,0)",
            "W3(512,724,0,3,0,1009,0)", "W3(512,740,0,3,0,1009,0)", "W3(512,756,0,3,0,1009,0)",
            "W3(512,772,0,3,0,1009,0)", "W3(512,788,0,3,0,1009,0)", "W3(512,804,0,3,0,1009,0)",
            "W3(512,820,0,3,0,1009,0)", "DrawTileMap(100,97,0,0)", "DrawRectangle(0,567,800,599,0xFFFFFFFF,1)",
            "DrawTileMap(100,97,0,1)"}},
          {"stage 3 area 3, the magma",
           3,
           3,
           [] { G_TIME = 1500; },
           {"DrawImageStretched(0,662,800,860,1004,1)", "W3(512,840,0,3,0,1005,500)", "W3(512,840,0,3,0,1006,250)",
            "DrawTileMap(100,97,0,0)"}},
          {"stage 3 area 6 in silhouette: nothing", 3, 6, [] { silhouetteMode = 1; }, {}},
          {"stage 3 area 2: nothing", 3, 2, [] {}, {}},
          {"stage 4 area 6 during row 4: nothing", 4, 6, [] { activeSpecials[2] = {.active = 1, .rowIndex = 4}; }, {}},
      });

  // The stage-4 arena: twelve copies of layer 4 along the bottom, grey 176,
  // or 96 while a super runs.
  for (const uint8_t super : {0, 1}) {
    // Reset and re-enter for each value, since RunRecipes left the last recipe's scene behind.
    SetUp();
    Enter(4, 6);
    // Only the super's active flag changes between the two runs.
    activeSpecials[0].active = super;
    Run(DrawMiddleLayers);
    // The arena copies are DrawImage calls, which Layers does not collect, so they are checked
    // here.
    const auto copies = Calls({"DrawImage"});
    ASSERT_EQ(copies.size(), 12u);
    EXPECT_EQ(copies[0], "DrawImage(-100,671,1004,1)");
    // Twelve copies 80 apart: (780 - (-100)) / 11 = 80.
    EXPECT_EQ(copies[11], "DrawImage(780,671,1004,1)");
    for (const DrawTraceEntry& e : GetDrawTrace())
      if (std::string(e.op) == "DrawImage") EXPECT_EQ(e.scaleR, super ? 96 : 176);
    // The arena traces a single tile-map pass, with last argument 0.
    EXPECT_EQ(Calls({"DrawTileMap"}), std::vector<std::string>{"DrawTileMap(100,97,0,0)"});
  }
}

// ---- Foreground ----------------------------------------------------------------------------------

TEST_F(Scenery, ForegroundRecipes) {
  // The same recipe check, with the foreground's last traced call required to be
  // SetBlendMode(0,255). The switched-off recipe therefore traces that reset and nothing else.
  RunRecipes(
      DrawForegroundLayers,
      {
          {"switched off: only the blend reset", 2, 0, [] { foregroundLayersOn = 0; }, {}},
          {"stage 3 area 3 in silhouette: the gradients, no magma",
           3,
           3,
           [] { silhouetteMode = 1; },
           {"DrawImageStretched(0,153,800,-37,5025,1)"}},
          {"stage 3 area 4 during the boss's row 4, magma flooding in silhouette",
           3,
           4,
           [] {
             // Silhouette, boss row 4 and event kind 11 together add a second gradient at y 463 to
             // the silhouette's single gradient.
             silhouetteMode = 1;
             activeSpecials[2] = {.active = 1, .rowIndex = 4};
             markedEnemyEvent = {.active = 1, .kind = 11, .time = 50, .duration = 200};
           },
           {"DrawImageStretched(0,153,800,-37,5025,1)", "DrawImageStretched(0,463,800,203,5025,1)"}},
          {"stage 3 area 1",
           3,
           1,
           [] {},
           {"DrawImageStretched(0,353,800,483,5025,1)", "DrawImageStretched(0,203,800,-37,5025,1)"}},
          {"stage 3 area 3, the magma",
           3,
           3,
           [] { G_TIME = 1500; },
           {"DrawImageStretched(0,153,800,-37,5025,1)", "W3(512,872,0,3,0,1007,500)", "W3(512,872,0,3,0,1008,250)",
            "DrawRectangle(0,810,800,860,0xFFFFFFFF,1)", "DrawImageStretched(0,810,800,724,5025,1)"}},
          {"stage 4 area 6 during row 4: neither the tile row nor its gradient",
           4,
           6,
           [] { activeSpecials[2] = {.active = 1, .rowIndex = 4}; },
           {}},
          {"stage 4 area 4, the water",
           4,
           4,
           [] { waterLevel = 600; },
           {"W3(512,608,0,3,0,1009,0)", "W3(512,608,0,3,0,1009,0)", "DrawRectangle(0,519,800,863,0xFFFFFFFF,1)"}},
          {"stage 5 area 0",
           5,
           0,
           [] {},
           {"DrawImageStretched(0,303,800,0,5025,1)", "DrawImageStretched(0,383,800,450,5025,1)"}},
          {"stage 6 area 6 in the boss fight: nothing", 6, 6, [] { BOSS_BATTLETIME = 5; }, {}},
      });
}

TEST_F(Scenery, StageOneFrontFadesOutWithTheBossesLastSlash) {
  Enter(1, 0);
  // Boss row 5, with the first enemy slot in state 6, makes that slot's pattern drive the alpha of
  // the front tile map.
  activeSpecials[2] = {.active = 1, .rowIndex = 5};
  enemySlots[0].state = 6;
  struct Case {
    int pattern, amount;
  };
  // From pattern 30 to 60 the amounts fit 224 * (60 - pattern) / 30 truncated, e.g. 31 gives 216
  // and 45 gives 112. At 61 the amount returns to 224.
  for (const Case c : {Case{0, 224}, Case{30, 224}, Case{31, 216}, Case{45, 112}, Case{60, 0}, Case{61, 224}}) {
    enemySlots[0].pattern = static_cast<uint16_t>(c.pattern);
    Run(DrawForegroundLayers);
    const DrawTraceEntry* front = nullptr;
    for (const DrawTraceEntry& e : GetDrawTrace())
      if (std::string(e.op) == "DrawTileMap") front = &e;
    ASSERT_NE(front, nullptr);
    // Only the amount varies; the front tile map keeps the same arguments.
    EXPECT_STREQ(front->args, "100,97,0,1");
    EXPECT_EQ(front->blendMode, BLEND_ALPHA);
    EXPECT_EQ(front->amount, c.amount) << c.pattern;
  }
}

// The ground layers pass the camera 1.2 times as fast as the ground; the far
// layers slower than it.
TEST_F(Scenery, ForegroundPassesFasterThanTheGroundAndFarLayersSlower) {
  Enter(0, 0);
  // Holds the x of the first rotated sprite at camera x 2000 and at 2100.
  float first[2] = {};
  for (int i = 0; i < 2; ++i) {
    cameraX = 2000.0f + 100.0f * static_cast<float>(i);
    Run(DrawForegroundLayers);
    const auto sprites = Calls({"DrawImageRotatedFloat"});
    // Stage 0 area 0 traces exactly two rotated sprites in this pass.
    ASSERT_EQ(sprites.size(), 2u);
    ASSERT_EQ(std::sscanf(sprites[0].c_str(), "DrawImageRotatedFloat(%g", &first[i]), 1);
  }
  // A 100-pixel camera step moves the sprite 120 pixels, the factor of 1.2.
  EXPECT_NEAR(first[0] - first[1], 120.0f, 0.01f);
}

// Every stage and area, plain, in the flood and magma events and during a
// declared phase with a super: no layer past the stage's own is drawn, and
// the foreground ends under BLEND_NONE 255.
TEST_F(Scenery, SweepDrawsOnlyTheStagesOwnLayers) {
  // In order: plain, the flood (kind 10), the magma (kind 11), and a declared phase with a super
  // running during a boss fight.
  const std::function<void()> variants[] = {
      [] {},
      [] { markedEnemyEvent = {.active = 1, .kind = 10, .time = 10, .duration = 100}; },
      [] { markedEnemyEvent = {.active = 1, .kind = 11, .time = 10, .duration = 100}; },
      [] {
        activeSpecials[0].active = 1;
        activeSpecials[2] = {.active = 1, .rowIndex = 5};
        bossPhaseRows[5].rowKind = ROW_KIND_SPECIAL;
        enemySlots[0].phasesLeft = 2;
        BOSS_BATTLETIME = 10;
      },
  };
  // Stages 7 and 8 are left out; every one of areas 0 to 7 is tried with every variant.
  for (const int stage : {0, 1, 2, 3, 4, 5, 6, 9}) {
    for (int area = 0; area < 8; ++area) {
      for (const auto& variant : variants) {
        SetUp();
        Enter(stage, area);
        // A level past the split line, so the far pass's water surface is on the path wherever a
        // stage uses one.
        waterLevel = 600;
        waterSplitY = 500;
        variant();
        // Enabled once, so all four passes, run in frame order, accumulate into a single trace.
        SetDrawTraceEnabled(true);
        DrawFarBackground();
        DrawMarkedEventTint();
        DrawMiddleLayers();
        DrawForegroundLayers();
        // Any 77700 + k handle in any argument contains 777 and fails the case.
        for (const DrawTraceEntry& e : GetDrawTrace())
          EXPECT_EQ(std::string(e.args).find("777"), std::string::npos)
              << "stage " << stage << " area " << area << ": " << e.op << "(" << e.args << ")";
        int mode, amount;
        // Read back from the renderer rather than the trace, so it is the state the whole frame
        // leaves behind.
        GetBlendMode(&mode, &amount);
        EXPECT_EQ(mode, BLEND_NONE);
        EXPECT_EQ(amount, 255);
      }
    }
  }
}

}  // namespace
