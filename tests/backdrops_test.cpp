// The backdrops behind the actors during the character's super and the
// bosses' declared phases, and stage 4's row-4 arena, read from the draw-call
// trace.
#include <gtest/gtest.h>

#include <cstdio>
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

// Drives the backdrop passes with the draw trace on and checks the recorded calls: which backdrop
// a frame picks, how the pattern fields drift with camera, time and slow motion, and the stage 2,
// 3 and 4 arenas. SetUp gives each picture a distinct handle, so a number in a trace line tells
// which picture was drawn. It also fixes the camera, shake, time and player position that the
// expected coordinates are traced from. Each test sets the fight's flags, calls Run on one pass,
// then filters the trace with Calls or Tiles, and TearDown turns tracing off.
constexpr int kPatternRow = 198;   // spbg_00
constexpr Handle kPattern = 7000;  // spbg_k: 7000 + k
// Buffer handles the passes draw into and read from; they appear as plain numbers in the expected
// lines, such as 901 in the FilterImage and SetDrawTarget checks.
constexpr Handle kFxA = 901, kThumbA = 911, kThumbB = 912, kBlur = 920, kAlphaB = 930;
// Added to tile positions: in the super's field the first tile's y is -156 - 100 + 3 = -253.
constexpr int kShake = 3;
// The other pictures the backdrops draw: row r is 5000 + r.
constexpr int kRows[] = {74, 102, 109, 131, 134, 135, 143, 171, 172, 215, 326};

struct Backdrops : ::testing::Test {
  void SetUp() override {
    ResetGameState();
    BuildTrigTables();
    colorWhite = MakeColor(255, 255, 255);
    colorBlack = MakeColor(0, 0, 0);
    // Eight pattern pictures of 180 by 104 take column 0 of rows 198 to 205. The 180 and 104 are
    // the periods the drift arithmetic reduces by. Handles 7000 to 7007 let Tiles pick one field's
    // draws out of the trace.
    for (int k = 0; k < 8; ++k) catalogueImages[kPatternRow + k][0] = {kPattern + k, 180, 104};
    for (int k = 0; k < BG_LAYER_COUNT; ++k) bgLayerImages[k] = {1000 + k, 1024, 512};
    for (int r : kRows)
      for (int c = 0; c < 4; ++c) catalogueImages[r][c] = {5000 + r, 512, 512};
    screenFxA = kFxA;
    screenThumbA = kThumbA;
    screenThumbB = kThumbB;
    screenBlur = kBlur;
    screenAlphaB = kAlphaB;
    // Camera (100, 100) and G_TIME 10 are the inputs to every drift sum in PatternFieldsDrift.
    cameraX = 100;
    cameraY = 100;
    shakeOffset = kShake;
    G_TIME = 10;
    mapHalfWidthPx = 800;
    mapHeightPx = 640;
    player.x = 400;
    player.y = 448;
  }
  void TearDown() override { SetDrawTraceEnabled(false); }

  // Slot 2 of activeSpecials is the declared boss phase in these tests, while slot 0 is the super.
  static void Declare(int row, uint8_t kind = ROW_KIND_SPECIAL) {
    activeSpecials[2].active = 1;
    activeSpecials[2].rowIndex = static_cast<uint8_t>(row);
    bossPhaseRows[row].rowKind = kind;
  }
  static void Run(void (*pass)()) {
    SetDrawTraceEnabled(true);
    pass();
  }
  // Keeps the entries whose op is in ops, in trace order, formatted as op(args) so they compare
  // against literal strings.
  static std::vector<std::string> Calls(std::initializer_list<const char*> ops) {
    std::vector<std::string> out;
    for (const DrawTraceEntry& e : GetDrawTrace())
      for (const char* op : ops)
        if (std::string(e.op) == op) out.push_back(std::string(e.op) + "(" + e.args + ")");
    return out;
  }
  // The tiles of a pattern field drawn with spbg_k.
  static std::vector<std::string> Tiles(int k) {
    std::vector<std::string> out;
    char handle[16];
    // The leading comma and trailing ",1" match the handle argument only, not a coordinate that
    // contains the same digits.
    std::snprintf(handle, sizeof handle, ",%d,1", kPattern + k);
    for (const std::string& c : Calls({"DrawImageFloat"}))
      if (c.find(handle) != std::string::npos) out.push_back(c);
    return out;
  }
};

TEST_F(Backdrops, SelectionSuperThenDeclaredPhaseThenFinalMoments) {
  struct Case {
    const char* name;
    bool super;
    int breakFrames;
    uint8_t rowKind;
    int battleTime;
    const char* firstFilter;  // "" when nothing is filtered
  };
  const Case cases[] = {
      {"super", true, 53, ROW_KIND_SPECIAL, 1, "FilterImage(901,0,16,16,0,0,255)"},
      {"a phase break hides the super", true, 54, ROW_KIND_SPECIAL, 1, "FilterImage(901,0,-12,48,0,0,255)"},
      {"declared phase", false, 0, ROW_KIND_LAST, 1, "FilterImage(901,0,-12,48,0,0,255)"},
      {"an ordinary row has none", false, 0, ROW_KIND_NORMAL, 0, ""},
      {"an ordinary row in the fight", false, 0, ROW_KIND_NORMAL, 1, ""},
  };
  // SetUp runs again for each case because the fixture only resets once per test.
  for (const Case& c : cases) {
    SetUp();
    activeSpecials[0].active = c.super;
    // A break of 53 frames still gives the super's filter, and 54 gives the declared phase's.
    phaseBreakFrames = c.breakFrames;
    Declare(2, c.rowKind);
    BOSS_BATTLETIME = c.battleTime;
    Run(DrawSpecialBackdrops);
    const auto filters = Calls({"FilterImage"});
    // An empty expected filter means the pass must record no call at all.
    if (*c.firstFilter == 0) {
      EXPECT_TRUE(filters.empty()) << c.name;
      EXPECT_TRUE(GetDrawTrace().empty()) << c.name;
    } else {
      ASSERT_FALSE(filters.empty()) << c.name;
      EXPECT_EQ(filters[0], c.firstFilter) << c.name;
    }
  }
}

TEST_F(Backdrops, PatternFieldsDrift) {
  // The boss drift: x by the camera, one pixel a tick upward, a quarter of a
  // pixel per slow-motion step. (100 + 10) mod 104 = 6.
  Declare(2);
  Run(DrawSpecialBackdrops);
  auto tiles = Tiles(0);
  ASSERT_EQ(tiles.size(), 42u);
  // 42 tiles; the first sits at x -100 and y -156 - 6 + 3 = -159.
  EXPECT_EQ(tiles[0], "DrawImageFloat(-100,-159,7000,1)");
  EXPECT_EQ(tiles[41], "DrawImageFloat(800,465,7000,1)");
  // With subStep 2 under slow motion the time is 10.5, so the upward offset is 6.5 and the first y
  // becomes -159.5.
  slowMotionFrames = 5;
  subStep = 2;
  Run(DrawSpecialBackdrops);
  EXPECT_EQ(Tiles(0)[0], "DrawImageFloat(-100,-159.5,7000,1)");

  // The super's field streams sideways at 16 pixels a tick: trunc(100 + 16 * 10.5) mod 180 = 88.
  SetUp();
  activeSpecials[0].active = 1;
  slowMotionFrames = 5;
  subStep = 2;
  Run(DrawSpecialBackdrops);
  tiles = Tiles(0);
  ASSERT_EQ(tiles.size(), 42u);
  EXPECT_EQ(tiles[0], "DrawImageFloat(-88,-253,7000,1)");  // 100 mod 104 = 100: -156 - 100 + 3

  // Stage 5's field climbs four pixels a tick: trunc(4 * 10 + 100) mod 104 = 36.
  SetUp();
  stageNumber = 5;
  Declare(2);
  Run(DrawSpecialBackdrops);
  // -156 - 36 + 3 = -189.
  EXPECT_EQ(Tiles(0)[0], "DrawImageFloat(-100,-189,7000,1)");
}

TEST_F(Backdrops, StageFourRowFourArenaRampsItsGlowAndHidesTheTileMap) {
  stageNumber = 4;
  Declare(4);
  // In the boss-phase pass stage 4's row 4 draws nothing: the far background carries it.
  Run(DrawSpecialBackdrops);
  EXPECT_TRUE(GetDrawTrace().empty());

  G_TIME = 0;  // sin 0: the glow is 220 + 4 * f2
  frameCounter = 2;
  for (int since : {0, 30, 60, 200}) {
    activeSpecials[2].loopTime2 = static_cast<uint16_t>(since);
    // skipTileMap is cleared before each run so the check proves this run set it.
    skipTileMap = false;
    Run(DrawStage4Row4Backdrop);
    EXPECT_TRUE(skipTileMap);
    std::vector<std::string> glow;
    for (const std::string& c : Calls({"SetBlendMode"}))
      if (c.rfind("SetBlendMode(2,", 0) == 0) glow.push_back(c);
    ASSERT_FALSE(glow.empty());
    const int full = 224;
    char expected[40];
    // The glow rises linearly over 60 frames of loopTime2 and then holds at 224; for example,
    // since 30 gives 30 * 224 / 60 = 112.
    std::snprintf(expected, sizeof expected, "SetBlendMode(2,%d)", since < 60 ? since * full / 60 : full);
    EXPECT_EQ(glow[0], expected) << since;
  }

  // Spirits: only slots in use are drawn, three sprites each.
  enemySlots[1].state = ENEMY_NORMAL;
  enemySlots[3].state = ENEMY_ACTION;
  enemySlots[1].pattern = 1;
  enemySlots[3].pattern = 1;
  Run(DrawStage4Row4Backdrop);
  EXPECT_EQ(Calls({"DrawImageRotatedAbout"}).size(), 6u);
}

TEST_F(Backdrops, StageTwoReflectionSmearsUpwardAndFades) {
  stageNumber = 2;
  Declare(5);
  EnemySlot& b = enemySlots[0];
  b.state = ENEMY_ACTION;
  b.actionArg = 12;
  Run(DrawSpecialBackdrops);
  // Any other action: only black.
  EXPECT_EQ(Calls({"DrawRectangle", "DrawImageFloat"}),
            std::vector<std::string>{"DrawRectangle(0,0,800,450,0xFF000000,1)"});

  b.actionArg = 13;
  G_TIME = 0;  // no wobble
  for (bool slow : {false, true}) {
    slowMotionFrames = slow ? 3 : 0;
    Run(DrawSpecialBackdrops);
    const auto smear = Calls({"DrawImageFloat"});
    std::vector<std::string> thumb;
    for (const std::string& c : smear)
      if (c.find(",911,0)") != std::string::npos) thumb.push_back(c);
    ASSERT_EQ(thumb.size(), 1u);
    // Slow motion cuts the upward smear from 4 pixels to 1 and the fade from 16 to 4.
    EXPECT_EQ(thumb[0], slow ? "DrawImageFloat(0,-1,911,0)" : "DrawImageFloat(0,-4,911,0)");
    const auto fade = Calls({"SetBlendMode"});
    bool faded = false;
    // Only entries followed by another SetBlendMode count, so the fade must not be the last blend
    // mode set.
    for (size_t i = 0; i + 1 < fade.size(); ++i)
      faded |= fade[i] == (slow ? "SetBlendMode(1,4)" : "SetBlendMode(1,16)");
    EXPECT_TRUE(faded) << slow;
    EXPECT_EQ(Calls({"BlendImages"}), std::vector<std::string>{"BlendImages(930,920,255,0,0,1,2,4)"});
    // It ends drawing onto screenFxA again.
    const auto targets = Calls({"SetDrawTarget"});
    ASSERT_FALSE(targets.empty());
    EXPECT_EQ(targets.back(), "SetDrawTarget(901)");
  }
}

TEST_F(Backdrops, StageThreeSilhouetteStagingOnlyInSilhouetteModeFromPattern300) {
  stageNumber = 3;
  Declare(5);
  EnemySlot& b = enemySlots[0];
  b.state = ENEMY_ACTION;
  b.actionArg = 12;
  player.hitStop = 100;
  struct Case {
    int pattern;
    bool silhouette;
    size_t sprites;
  };
  // The sprites appear only when pattern 300 and silhouette mode come together; 299 or silhouette
  // off draws none.
  for (const Case& c : {Case{299, true, 0}, Case{300, false, 0}, Case{300, true, 3}}) {
    b.pattern = static_cast<uint16_t>(c.pattern);
    silhouetteMode = c.silhouette;
    Run(DrawSpecialBackdrops);
    EXPECT_EQ(Calls({"DrawImageRotated"}).size(), c.sprites) << c.pattern << " " << c.silhouette;
  }
  player.hitStop = 120;  // the first sprite only while the hit pause is below 120
  Run(DrawSpecialBackdrops);
  EXPECT_EQ(Calls({"DrawImageRotated"}).size(), 2u);
}

}  // namespace
