// The low effect layer: the hit-zoom overlay, the slot loop, and the recipes
// with their hard cases, read through the draw-call trace.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "effects/effect_recipe.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "platform/render.h"
#include "platform/trace.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/catalogue.h"
#include "stage/geometry.h"
#include "stage/resources.h"
#include "stage/stage_state.h"
#include "support/effect_draw_fixture.h"

namespace {

using namespace effect_draw;

constexpr int kBossMotionSlot = 3;

struct LowLayer : EffectLayerTest {
  // Runs one whole low-layer pass under Trace and returns only its drawing calls. CountCalls also
  // counts the texture-filter call, which is why a pass that draws nothing still reports one call.
  static std::vector<Drawn> Draw() { return Trace(DrawLowEffects); }
  // Narrows the last trace to one operation name, for passes that mix rectangles, images and
  // ribbons.
  static std::vector<Drawn> DrawOf(const std::string& op) { return DrawsOf(op); }
};

// ---- The pass ---------------------------------------------------------------------

TEST(EffectImages, RowsByName) {
  // Sixteen bytes hold the longest generated name plus its terminator; %02d pads numbers below 10
  // to two digits but lets 100..110 run to three.
  char name[16];
  // Player-effect names 0..76 must map to PEf(n) one by one, so a row that is missing or out of
  // order in the catalogue fails under its own name.
  for (int n = 0; n <= 76; ++n) {
    std::snprintf(name, sizeof name, "p_ef_%02d", n);
    EXPECT_EQ(FindCatalogueRow(name), PEf(n)) << name;
  }
  for (int n = 0; n <= 110; ++n) {
    std::snprintf(name, sizeof name, "e_ef_%02d", n);
    EXPECT_EQ(FindCatalogueRow(name), EEf(n)) << name;
  }
  const std::pair<const char*, int> named[] = {
      {"marue_ken", IMG_MARUE_KEN}, {"emo01", IMG_EMO01},       {"font_32", IMG_FONT_32},
      {"status09", IMG_STATUS09},   {"style00", IMG_STYLE00},   {"wheather_00", IMG_WHEATHER_00},
      {"tenkei01", IMG_TENKEI01},   {"tenkei02", IMG_TENKEI02}, {"tenkei03", IMG_TENKEI03},
      {"tenkei04", IMG_TENKEI04},   {"tenkei05", IMG_TENKEI05},
  };
  for (const auto& [text, row] : named) EXPECT_EQ(FindCatalogueRow(text), row) << text;
  // emo08 is expected seven rows after emo01, so the emo rows are taken to sit in one contiguous
  // run.
  EXPECT_EQ(FindCatalogueRow("emo08"), IMG_EMO01 + 7);
}

TEST_F(LowLayer, RecipesForExactlyTheLowLayerKinds) {
  // These are the kinds that must report a low recipe; every other kind from -1 to 199 must report
  // none.
  const int withRecipe[] = {
      0,   1,   2,   3,   4,   8,   9,   10,  11,  13,  14,  15,  16,  17,  18,  19,  20,  21,  24,  31,  32,  33,  34,
      36,  37,  43,  44,  46,  47,  51,  52,  53,  54,  56,  57,  58,  60,  61,  62,  63,  65,  66,  67,  73,  74,  75,
      76,  77,  79,  80,  81,  83,  85,  88,  90,  91,  96,  100, 102, 104, 105, 106, 116, 121, 122, 123, 125, 126, 129,
      133, 134, 135, 140, 141, 142, 145, 146, 148, 149, 150, 151, 152, 156, 158, 159, 160, 161, 164, 167, 168, 169};
  // Checks the table's length, so an entry added or dropped by mistake fails here instead of
  // quietly changing what the loop checks.
  ASSERT_EQ(sizeof withRecipe / sizeof withRecipe[0], 91u);
  std::vector<bool> expected(200, false);
  for (int kind : withRecipe) expected[kind] = true;
  // Starts at -1 so a negative kind is also checked; expected is only read when kind >= 0, which
  // keeps the index in range.
  for (int kind = -1; kind < 200; ++kind) EXPECT_EQ(HasLowRecipe(kind), kind >= 0 && expected[kind]) << kind;
}

// Of the six placed slots, only 2 and 7 are drawable: 3 has a kind with no recipe, 4 is not
// exactly active, 5 is past the last recipe kind, and 6 is a trail segment.
TEST_F(LowLayer, FilterFirstThenSlotsInOrderSkippingWhatHasNoRecipe) {
  Place(7, 3, 8).angle = 0;
  Place(2, 3, 8).angle = 0;
  Place(3, 5, 8);             // no recipe
  Place(4, 3, 8).active = 2;  // active must be exactly 1
  Place(5, 170, 8);           // above 169
  Place(6, 3, 8).isTrailSegment = 1;
  // Moving slot 2 to x 100 separates it from slot 7, which stays at 400, so the order of the draws
  // shows that slots are visited upward.
  effects[2].x = 100;
  const std::vector<Drawn> d = Draw();
  ASSERT_FALSE(GetDrawTrace().empty());
  // The filter is set once with argument 1, before any slot is drawn.
  EXPECT_STREQ(GetDrawTrace()[0].op, "SetTextureFilter");
  EXPECT_STREQ(GetDrawTrace()[0].args, "1");
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].args[0], 100);  // slot 2 first
  EXPECT_EQ(d[1].args[0], 400);
  // Recipes change the colour scale, so the pass must leave it white again.
  ExpectWhite();
}

TEST_F(LowLayer, SlotFiveElevenIsVisitedAndNothingPastIt) {
  // Kind 20 is placed in the last low slot and in 512, and kind 0 in 600; one draw in total shows
  // that the loop stops at 511.
  Place(511, 20, 12).param = 1;
  Place(512, 20, 12);
  Place(600, 0, 8);
  EXPECT_EQ(Draw().size(), 1u);
  ResetGlobal(effects);
  // A spark in the last slot must give its two layers exactly once, so that slot is not visited
  // twice.
  Place(511, 0, 8);
  EXPECT_EQ(Draw().size(), 2u);  // the spark's two layers, once
}

TEST_F(LowLayer, CulledKindsOffScreenIssueNoCall) {
  // Each kind is placed at x 2000, beyond the 800-pixel-wide screen, and must issue nothing after
  // the filter. Moved back to 400, it must draw, which shows the cull is what stopped it rather
  // than a recipe that never draws.
  const int culled[] = {11, 18, 19, 20, 43, 56, 60, 61, 65, 121, 122, 123, 160};
  for (int kind : culled) {
    ResetGlobal(effects);
    Place(0, kind, 6, 2000, 225);
    Draw();
    EXPECT_EQ(CountCalls(), 1) << kind;  // only the filter
    effects[0].x = 400;
    EXPECT_GE(Draw().size(), 1u) << kind;
  }
  ResetGlobal(effects);
  // Kind 13 with subtype 0 must also be culled when it lies far to the left.
  Place(0, 13, 30, -3000, 225).subtype = 0;
  Draw();
  EXPECT_EQ(CountCalls(), 1);
}

TEST_F(LowLayer, ScreenPointTruncatesAndShakesOnlyY) {
  // Positions and camera are truncated apart before subtracting: x = 420 - 10 = 410, and y = 230 +
  // 3 - 5 = 228, with the shake added to y alone.
  cameraX = 10.7f;
  cameraY = 5.2f;
  shakeFrames = 6;  // offset +3
  Place(0, 3, 8, 420.9f, 230.5f);
  const std::vector<Drawn> d = Draw();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].args[0], 420 - 10);
  EXPECT_EQ(d[0].args[1], 230 + 3 - 5);
}

// ---- The hit-zoom overlay ------------------------------------------------------------------

TEST_F(LowLayer, HitZoomOverlayByCounter) {
  struct Case {
    const char* name;
    int z;
    bool super;
    // Rectangles carry no image, so their expected strings have two spaces after the op.
    std::vector<std::string> draws;  // op image blend amount
  };
  // Negative counters give only a dark rectangle whose amount grows with the magnitude (8 at -1,
  // 192 at -24), and 0 draws nothing. With a super, the rectangle and the tenkei05 copies are left
  // out: 7 keeps only the red box and tag, and 17 draws nothing at all.
  const Case cases[] = {
      {"-24", -24, false, {"DrawRectangle  1 192"}},
      {"-1", -1, false, {"DrawRectangle  1 8"}},
      {"0", 0, false, {}},
      {"7 without a super",
       7,
       false,
       {"DrawRectangle  1 192", "DrawImageRotated tenkei05#0 2 255", "DrawImageRotated tenkei05#0 2 32",
        "DrawImageRotated tenkei05#0 2 32", "DrawImageRotated tenkei05#0 2 32", "DrawImageRotated tenkei05#0 2 32",
        "DrawImageRotated tenkei05#0 2 32", "DrawRectangle  2 128", "DrawImageRotated tenkei02#0 2 128"}},
      {"7 with a super", 7, true, {"DrawRectangle  2 128", "DrawImageRotated tenkei02#0 2 128"}},
      {"22 without a super",
       22,
       false,
       {"DrawRectangle  1 192", "DrawImageRotated tenkei05#0 2 15", "DrawImageRotated tenkei05#0 2 2",
        "DrawImageRotated tenkei05#0 2 2", "DrawImageRotated tenkei05#0 2 2", "DrawImageRotated tenkei05#0 2 2",
        "DrawImageRotated tenkei05#0 2 2", "DrawImageRotated tenkei04#0 2 32"}},
      {"9",
       9,
       true,
       {"DrawImageRotated tenkei03#0 2 255", "DrawImageRotated tenkei01#0 2 32", "DrawImageRotated tenkei02#0 2 48"}},
      {"17", 17, true, {}},
      {"23", 23, false, {"DrawRectangle  1 192"}},
  };
  for (const Case& c : cases) {
    // zoomTimer is int16_t, so the cast keeps negative counters.
    player.zoomTimer = static_cast<int16_t>(c.z);
    activeSpecials[0].active = c.super ? 1 : 0;
    std::vector<std::string> got;
    // Joins the four fields into one string per draw, so a whole overlay is compared in one
    // expectation and a failure names its case.
    for (const Drawn& d : Draw())
      got.push_back(d.op + " " + d.image + " " + std::to_string(d.blend) + " " + std::to_string(d.amount));
    EXPECT_EQ(got, c.draws) << c.name;
  }
}

TEST_F(LowLayer, HitZoomOverlayPlacesAndColours) {
  // Counter 7 gives a spread of k = 0, so all six tenkei05 copies draw at scale 1.
  player.zoomTimer = 7;
  player.x = 300.8f;
  player.y = 250.6f;
  player.facing = 1;
  cameraX = 100.5f;
  shakeFrames = 8;  // the overlay takes no shake
  const std::vector<Drawn> d = Draw();
  ASSERT_EQ(d.size(), 9u);
  // The first call is the dark rectangle; args[4] holds its colour, which must be plain black.
  EXPECT_EQ(d[0].args[4], static_cast<double>(colorBlack));
  EXPECT_EQ(d[1].args[0], 200);  // trunc(300.8 - 100.5)
  // The image's top edge sits 128 pixels above the truncated player y of 250.
  EXPECT_EQ(d[1].args[1], 250 - 128);
  EXPECT_DOUBLE_EQ(d[1].args[2], 1.0);
  EXPECT_DOUBLE_EQ(d[6].args[2], 1.0);  // k = 0 at z 7
  // The rectangle before the tag takes colour (255, 224, 32).
  EXPECT_EQ(d[7].args[4], static_cast<double>(MakeColor(255, 224, 32)));
  EXPECT_EQ(d[8].args[0], 200 + 64 - 128);  // the tag on the facing side, mirrored
  EXPECT_EQ(d[8].args[1], 250 - 40);
  // args[6] is the mirror flag; facing 1 sets it.
  EXPECT_EQ(d[8].args[6], 1);
  player.zoomTimer = 12;  // k = 5: the copies grow apart
  const std::vector<Drawn> e = Draw();
  // At counter 12 the first copy scales to 1.01, the second to 1.1 and the sixth to 1.5, and the
  // first copy's amount is 11 * 255 / 16 = 175.
  EXPECT_DOUBLE_EQ(e[1].args[2], 1.01);
  EXPECT_DOUBLE_EQ(e[2].args[2], 1.1);
  EXPECT_DOUBLE_EQ(e[6].args[2], 1.5);
  EXPECT_EQ(e[1].amount, 11 * 255 / 16);
}

// ---- Kind 0, the spark ------------------------------------------------------------------

TEST_F(LowLayer, SparkLayersByLife) {
  // At full life 8 the spark draws two layers, and its green is 160 + trunc(11.875 * 8) = 255.
  EffectSlot& e = Place(0, 0, 8);
  e.subtype = 0;
  e.angle = 180;
  std::vector<Drawn> d = Draw();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].image, "p_ef_01#0");
  EXPECT_EQ(d[0].blend, BLEND_ALPHA);
  EXPECT_EQ(d[0].amount, 192);
  EXPECT_DOUBLE_EQ(d[0].args[2], 1.0);
  // args[3] is the rotation in radians; each half-degree is 0.0087266 of a radian.
  EXPECT_NEAR(d[0].args[3], 540 * 0.008726644444444445, 1e-5);  // printed to six digits
  EXPECT_EQ(d[1].image, "p_ef_00#0");
  EXPECT_EQ(d[1].blend, BLEND_ADD);
  EXPECT_EQ(d[1].amount, 255);
  EXPECT_DOUBLE_EQ(d[1].args[2], 0.8);
  EXPECT_EQ(d[0].g, 160 + 95);  // 160 + trunc(11.875 p)
  EXPECT_EQ(d[0].b, 255);
  ExpectWhite();

  // At life 3 two p_ef_00#1 layers are added, with amounts 85 * 3 = 255 and 8 * 3 = 24. Green
  // drops to 160 + trunc(35.625) = 195.
  e.life = 3;
  d = Draw();
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(d[0].amount, 144);          // ALPHA 48p
  EXPECT_DOUBLE_EQ(d[1].args[2], 0.6);  // p e
  EXPECT_EQ(d[2].image, "p_ef_00#1");
  EXPECT_EQ(d[2].amount, 255);  // 85p
  EXPECT_DOUBLE_EQ(d[2].args[2], 1.3);
  EXPECT_EQ(d[3].image, "p_ef_00#1");
  EXPECT_EQ(d[3].amount, 24);  // 8p
  EXPECT_DOUBLE_EQ(d[3].args[2], 1.25);
  EXPECT_EQ(d[0].g, 160 + 35);
  ExpectWhite();
}

TEST_F(LowLayer, SlowMotionMovesThePhaseEveryFrameAndThresholdsPerTick) {
  // With slow motion on, p is the life minus subStep / 4, so life 4 gives 4, 3.75, 3.5 and 3.25
  // over the four sub-steps.
  EffectSlot& e = Place(0, 0, 4);
  e.subtype = 1;
  slowMotionFrames = 10;
  for (int step = 0; step < 4; ++step) {
    subStep = step;
    const double p = 4 - step / 4.0;
    const std::vector<Drawn> d = Draw();
    ASSERT_EQ(d.size(), 2u) << step;  // life 4 stays above 3 all tick long
    // The first layer's scale follows (8 - p) * 0.01 + 0.75; for example p = 3.5 gives 0.795.
    EXPECT_DOUBLE_EQ(d[0].args[2], (8 - p) * 0.01 + 0.75) << step;
    EXPECT_EQ(d[0].g, 160 + static_cast<int>(11.875 * p)) << step;
  }
  e.life = 3;
  // Life 3 with subStep 2 makes p 2.5, so the alpha layer is trunc(120) and the added layer is
  // trunc(159.375) = 159.
  subStep = 2;
  const std::vector<Drawn> d = Draw();
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(d[0].amount, static_cast<int>(48 * 2.5));
  EXPECT_EQ(d[2].amount, static_cast<int>(63.75 * 2.5));
}

TEST_F(LowLayer, SlashBarsAndFlare) {
  // Slot 9 and angle 90 feed the flare's turn: 90 * 9 + trunc(16^2) * 960 / 256 = 810 + 960 =
  // 1770, and 1770 mod 720 = 330 half-degrees.
  EffectSlot& e = Place(9, 0, 16);
  e.subtype = 3;
  e.angle = 90;
  const std::vector<Drawn> d = Draw();
  const std::vector<std::string> images = {"p_ef_29#0", "p_ef_01#0", "p_ef_00#0", "p_ef_27#0", "p_ef_28#0"};
  ASSERT_EQ(d.size(), images.size());
  for (size_t k = 0; k < images.size(); ++k) EXPECT_EQ(d[k].image, images[k]) << k;
  // The first bar is a multiply-alpha shadow at amount 160, drawn under the spark layers.
  EXPECT_EQ(d[0].blend, BLEND_MUL_ALPHA);
  EXPECT_EQ(d[0].amount, 160);
  EXPECT_EQ(d[3].r + d[3].g + d[3].b, 3 * 255);  // the second bar in white
  // The flare turns by (angle i + trunc(p^2) 960 / 256) mod 720 half-degrees.
  EXPECT_NEAR(d[4].args[3], ((90 * 9 + 256 * 960 / 256) % 720) * 0.008726644444444445, 1e-5);
  ExpectWhite();
}

// ---- Trail ribbons ---------------------------------------------------------------------------

TEST_F(LowLayer, StreakRibbonAndHeadOrNothingWhenTheChainIsBroken) {
  // The streak in slot 20 points through trailNext to its head segment in 21. The ribbon between
  // them is drawn as two triangles, and the head image at the segment's point.
  EffectSlot& streak = Place(20, 1, 10, 400, 225);
  streak.trailNext = 21;
  EffectSlot& head = Place(21, 1, 10, 440, 225);
  head.isTrailSegment = 1;
  head.angle = 360;
  std::vector<Drawn> d = Draw();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].op, "DrawTexturedTriangles2D");
  EXPECT_EQ(d[0].args[0], 2);
  EXPECT_EQ(d[0].image, "p_ef_03#0");
  EXPECT_EQ(d[0].amount, 64);
  EXPECT_EQ(d[1].image, "p_ef_05#0");
  EXPECT_EQ(d[1].args[0], 440);  // at the head point
  // The head's scale follows the life, here 10 / 32.
  EXPECT_DOUBLE_EQ(d[1].args[2], 10.0 / 32);
  EXPECT_NEAR(d[1].args[3], 360 * 0.008726644444444445, 1e-5);

  head.active = 0;  // freed: the chain is broken
  Draw();
  // Once the head is freed, the streak draws nothing at all, not even its ribbon.
  EXPECT_EQ(CountCalls(), 1);
  head.active = 1;
  streak.active = 0;  // a segment alone is never drawn
  Draw();
  EXPECT_EQ(CountCalls(), 1);
}

TEST_F(LowLayer, LightningFlickersAndPicksItsRibbonBySlotParity) {
  // A chain of eight links behind slot 3.
  EffectSlot& bolt = Place(3, 75, 15);
  // The bolt in slot 3 leads a chain through slots 10..17; the last link ends it with trailNext 0.
  bolt.trailNext = 10;
  for (int k = 0; k < 8; ++k) {
    EffectSlot& link = Place(10 + k, 75, 15, 400 + 20 * k, 225);
    link.isTrailSegment = 1;
    link.trailNext = k < 7 ? 11 + k : 0;
  }
  struct Case {
    int kind, life;
    const char* image;  // "" nothing drawn
  };
  // Kind 75 flickers with life: it draws at 15, 14 and 10 and skips 16, 13, 12 and 7. With the
  // bolt in odd slot 3, kinds 75 and 96 use p_ef_57 and kind 149 uses e_ef_99.
  const Case cases[] = {
      {75, 16, ""},          {75, 15, "p_ef_57#0"}, {75, 14, "p_ef_57#0"}, {75, 13, ""},           {75, 12, ""},
      {75, 10, "p_ef_57#0"}, {75, 7, ""},           {96, 14, "p_ef_57#0"}, {149, 14, "e_ef_99#0"},
  };
  for (const Case& c : cases) {
    bolt.kind = static_cast<uint16_t>(c.kind);
    bolt.life = c.life;
    const std::vector<Drawn> d = Draw();
    if (c.image[0] == '\0') {
      EXPECT_TRUE(d.empty()) << c.kind << " " << c.life;
      continue;
    }
    ASSERT_EQ(d.size(), 1u) << c.kind << " " << c.life;
    EXPECT_EQ(d[0].image, c.image);
    EXPECT_EQ(d[0].args[0], 16);  // 2n triangles
    // The amount fades with life, for example 15 * 255 / 16 = 239.
    EXPECT_EQ(d[0].amount, c.life * 255 / 16);
  }
  // Freeing link 14 in the middle of the chain must suppress the whole ribbon, not just the part
  // after the link.
  effects[14].active = 0;
  bolt.life = 14;
  Draw();
  EXPECT_EQ(CountCalls(), 1);
}

// A 1,280-pixel beam toward the attack object's direction: lit 1,279 pixels
// along, dark two pixels further on.
TEST_F(LowLayer, BeamOfKind142RunsTwelveHundredEightyPixels) {
  // This test draws real pixels. A white 64 x 32 image is registered as row 0 of e_ef_96, so every
  // pixel the beam covers comes out non-black.
  SetCreateWithAlphaFlag(0);
  const Handle target = CreateRenderTarget(800, 450);
  std::vector<uint32_t> white(64 * 32, 0xFFFFFFFFu);
  const Handle strip = CreateImageFromPixels(white.data(), 64, 32, 64);
  catalogueImages[EEf(96)][0] = {strip, 64, 32};
  SetDrawTarget(target);
  SetClipRect(0, 0, 800, 450);
  ClearDrawTarget();
  attackObjects[300].state = ATTACK_ACTIVE;
  attackObjects[300].angle = 0;
  // The beam starts at x -500 and follows attack object 300's angle 0, so its far end falls
  // between screen columns 778 and 782.
  Place(0, 142, 50, -500, 225).param = 300;
  DrawLowEffects();
  int w, h, pitch;
  // Pixels are indexed through the returned pitch, and the 0xFFFFFF mask ignores alpha.
  const uint32_t* px = LockImagePixels(target, &w, &h, &pitch);
  ASSERT_NE(px, nullptr);
  EXPECT_NE(px[225 * pitch + 770] & 0xFFFFFFu, 0u);
  EXPECT_NE(px[225 * pitch + 778] & 0xFFFFFFu, 0u);
  EXPECT_EQ(px[225 * pitch + 782] & 0xFFFFFFu, 0u);
  EXPECT_NE(px[190 * pitch + 500] & 0xFFFFFFu, 0u);  // 40 pixels to each side (the faint strip 76)
  EXPECT_EQ(px[310 * pitch + 500] & 0xFFFFFFu, 0u);
  // A second, traced pass checks the beam's structure: three ribbon calls of two triangles each,
  // the first multiply-alpha and the second additive.
  SetDrawTraceEnabled(true);
  DrawLowEffects();
  const std::vector<Drawn> d = DrawOf("DrawTexturedTriangles2D");
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0].blend, BLEND_MUL_ALPHA);
  EXPECT_EQ(d[1].blend, BLEND_ADD);
  for (const Drawn& s : d) EXPECT_EQ(s.args[0], 2);
  DeleteImage(target);
  DeleteImage(strip);
}

// ---- Kinds 24 and 62: the stage-0 boss's frames ------------------------------------------------

struct BossSheet : LowLayer {
  // Fills actions 2, 4, 14, 16 and 18 with sixteen frames each, at cell width 100 and pivot (30,
  // 80). A frame's top-left is then the point minus (30, 80), or minus (70, 80) when mirrored,
  // since 100 - 30 = 70.
  void SetUp() override {
    LowLayer::SetUp();
    kindMotionSlot[KIND_BOSS_STAGE0] = kBossMotionSlot;
    for (int action : {2, 4, 14, 16, 18}) {
      enemyMotionHeaders[kBossMotionSlot][action].frameCount = 16;
      for (int frame = 0; frame < 16; ++frame) {
        enemyMotionFrames[kBossMotionSlot][action][frame] = MotionFrame{};
        enemyMotionFrames[kBossMotionSlot][action][frame].cellWidth = 100;
        enemyMotionFrames[kBossMotionSlot][action][frame].pivotX = 30;
        enemyMotionFrames[kBossMotionSlot][action][frame].pivotY = 80;
        // Each sheet handle is kSheetBase + 32 * action + frame, which the expected images read
        // back as "sheet action/frame".
        enemySheetImages[kBossMotionSlot][action][frame] = {kSheetBase + 32 * action + frame, 100, 120};
      }
    }
  }
};

TEST_F(BossSheet, LauncherFramesMirroringAndTopLeft) {
  struct Case {
    int life, param, mirrored;
    const char* op;
    const char* image;
    int dx, dy, amount;  // top-left from the point; -1: nothing shows
  };
  // With param 0, action 2 plays early in life and action 16 later; param 1 uses action 14.
  // Mirrored 0 switches to DrawImageMirrored and the -70 offset, and late lives lower the amount.
  const Case cases[] = {
      {490, 0, 1, "DrawImage", "sheet 2/5", -30, -80, 255},  // (490 / 3) mod 3 + 4
      {470, 0, 1, "DrawImage", "sheet 2/9", -30, -80, 255},  // (500 - 470) / 3 - 1
      {470, 0, 0, "DrawImageMirrored", "sheet 2/9", -70, -80, 255},
      {430, 0, 0, "DrawImageMirrored", "sheet 16/3", -70, -80, 255},
      {404, 0, 1, "DrawImage", "sheet 16/3", -30, -80, 255},  // t = -1: remainder -1
      {400, 0, 1, "DrawImage", "sheet 16/4", -30, -80, 255},
      {300, 0, 1, "DrawImage", "sheet 16/5", -30, -80, 255},
      {292, 0, 1, "DrawImage", "sheet 16/3", -30, -80, 255},  // r + 4 = 7 shows frame 3
      {236, 0, 1, "DrawImage", "sheet 16/7", -30, -80, 170},
      {400, 1, 1, "DrawImage", "sheet 14/3", -30, -80, 255},
      {300, 1, 0, "DrawImageMirrored", "sheet 14/8", -70, -80, 255},
      {248, 1, 1, "DrawImage", "sheet 14/8", -30, -80, 0},
      {20, 1, 1, "DrawImage", "sheet 14/8", -30 + 1, -80, -1},  // jitter, and nothing shows
  };
  for (const Case& c : cases) {
    EffectSlot& e = Place(0, 24, c.life);
    e.param = c.param;
    e.mirrored = static_cast<uint8_t>(c.mirrored);
    const std::vector<Drawn> d = Draw();
    ASSERT_EQ(d.size(), 1u) << c.life;
    EXPECT_EQ(d[0].op, c.op) << c.life;
    EXPECT_EQ(d[0].image, c.image) << c.life;
    EXPECT_EQ(d[0].args[0], 400 + c.dx) << c.life;
    EXPECT_EQ(d[0].args[1], 225 + c.dy) << c.life;
    EXPECT_EQ(d[0].amount, c.amount) << c.life;
  }
  // While markedEnemyEvent is active, the same life-300 frame drops to amount 96.
  markedEnemyEvent.active = 1;
  Place(0, 24, 300).param = 0;
  EXPECT_EQ(Draw()[0].amount, 96);
}

TEST_F(BossSheet, LauncherEndsAsAStretchingBar) {
  // Near the end of its life the launcher becomes a quad of sheet 4/1. At life 12 it is a 112 x
  // 112 bar centred at (401, 209).
  EffectSlot& e = Place(0, 24, 12);
  e.mirrored = 0;
  std::vector<Drawn> d = Draw();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].op, "DrawImageQuadFloat");
  EXPECT_EQ(d[0].image, "sheet 4/1");
  EXPECT_EQ(d[0].amount, 255);
  // Mirrored: corners 2, 1, 4, 3 of the 112 x 112 bar centred at (x + 1, y - 16).
  EXPECT_EQ(d[0].args[0], 401 + 56);
  EXPECT_EQ(d[0].args[1], 209 - 56);
  EXPECT_EQ(d[0].args[2], 401 - 56);
  // At life 6 the bar is (12 - 6) * 64 + 112 = 496 wide, so each side reaches 248 from x 399. The
  // amount drops to 127.
  e.life = 6;
  e.mirrored = 1;
  d = Draw();
  EXPECT_EQ(d[0].amount, 127);
  EXPECT_EQ(d[0].args[0], 399 - 248);  // (12 - 6) 64 + 112 wide, jitter -1
  EXPECT_EQ(d[0].args[2], 399 + 248);
}

TEST_F(BossSheet, Kind62DrawsActionEighteen) {
  // Kind 62 uses action 18 at frame (32 - life) / 3 + 3, with amount life * 255 / 32 = 159 at life
  // 20. Param 1 mirrors it and shifts x to 400 - 70.
  EffectSlot& e = Place(0, 62, 20);
  e.param = 0;
  std::vector<Drawn> d = Draw();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].op, "DrawImage");
  EXPECT_EQ(d[0].image, "sheet 18/7");  // (32 - 20) / 3 + 3
  EXPECT_EQ(d[0].amount, 20 * 255 / 32);
  e.param = 1;
  d = Draw();
  EXPECT_EQ(d[0].op, "DrawImageMirrored");
  EXPECT_EQ(d[0].args[0], 400 - 70);
}

TEST_F(BossSheet, NoMotionSlotDrawsNoFrame) {
  // A motion slot whose tables were never filled must draw nothing for either boss kind.
  kindMotionSlot[KIND_BOSS_STAGE0] = 99;
  Place(0, 24, 300);
  Place(1, 62, 20);
  const std::vector<Drawn> d = Draw();
  EXPECT_TRUE(d.empty());
}

// ---- Markers ----------------------------------------------------------------------------

TEST_F(LowLayer, MarkersShowAtLifeTwoAndOneAndInSlowMotionDuringThree) {
  // Kind 102 places its e_ef_61 marker at the effect's own x of 400, and kind 104 at enemy 0's x
  // of 500; both sit at y 288.
  enemySlots[0].E_X = 500;
  enemySlots[0].E_Y = 300;
  for (int kind : {102, 104}) {
    for (int life = 4; life >= 1; --life) {
      ResetGlobal(effects);
      Place(0, kind, life);
      const std::vector<Drawn> d = Draw();
      // Two calls are issued at every life; only the amount, above zero at lives 2 and 1, decides
      // whether the marker shows.
      ASSERT_EQ(d.size(), 2u);
      EXPECT_EQ(d[0].image, "e_ef_61#0");
      EXPECT_EQ(d[0].amount > 0, life <= 2) << kind << " " << life;
      EXPECT_EQ(d[0].args[0], kind == 102 ? 400 : 500);
      EXPECT_EQ(d[0].args[1], kind == 102 ? 288 : 288);
      ExpectWhite();
    }
  }
  Place(0, 102, 3);
  slowMotionFrames = 5;
  subStep = 1;
  // With slow motion on and subStep 1, the life counts as 2.75, giving trunc(0.25 * 255) = 63.
  EXPECT_EQ(Draw()[0].amount, static_cast<int>((3 - 2.75) * 255));
}

TEST_F(LowLayer, TargetsOutsideTheirTablesDrawNothing) {
  struct Case {
    int kind;
    long long param;  // for 169: lastEnemyTarget
  };
  // Each target index lies outside its table, whether negative, too large or NO_SLOT, so the pass
  // must issue nothing after the filter.
  const Case cases[] = {{169, NO_SLOT}, {169, 64}, {125, 999}, {125, -1}, {116, 64},   {116, 999},
                        {34, 768},      {34, -1},  {51, 999},  {76, 768}, {142, 9999}, {142, -2}};
  for (const Case& c : cases) {
    ResetGlobal(effects);
    EffectSlot& e = Place(0, c.kind, 20);
    if (c.kind == 169)
      lastEnemyTarget = static_cast<uint16_t>(c.param);
    else
      e.param = static_cast<int32_t>(c.param);
    Draw();
    EXPECT_EQ(CountCalls(), 1) << c.kind << " " << c.param;
  }
  // A valid target of 5 brings back the two marker draws, so the empty passes above come from the
  // range checks.
  lastEnemyTarget = 5;
  Place(0, 169, 2);
  EXPECT_EQ(Draw().size(), 2u);
}

// ---- Mended and kept rules -----------------------------------------------------------------

TEST_F(LowLayer, Kind79WithPatternAboveEightIsNeverRed) {
  // Across four frames, enemy 0's pattern 9 keeps green at 255 and draws cell 2 of e_ef_46.
  enemySlots[0].pattern = 9;
  activeSpecials[2].rowIndex = 3;
  Place(0, 79, 8).param = 102;
  for (int frame = 0; frame < 4; ++frame) {
    frameCounter = frame;
    const std::vector<Drawn> d = Draw();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].g, 255) << frame;
    EXPECT_EQ(d[0].image, "e_ef_46#2");
  }
  enemySlots[0].pattern = 4;  // 8 / 4: red on odd frames
  frameCounter = 3;
  EXPECT_EQ(Draw()[0].g, 0);
  // The red frame must still leave the colour scale white after the pass.
  ExpectWhite();
  frameCounter = 4;
  EXPECT_EQ(Draw()[0].g, 255);
}

TEST_F(LowLayer, CellsOutsideTheirRowDrawNothing) {
  struct Case {
    int kind;
    int param;
    int subtype;
    int life;
  };
  // Each case pushes a cell index outside its image row through param, subtype or life. Any number
  // of draws is accepted, as long as every one uses image "none".
  const Case cases[] = {
      {15, 2, 0, 10}, {15, -1, 0, 10}, {57, 10, 0, 10},  {8, 1, 6, 10},   {8, 1, -1, 10},
      {10, 0, 4, 10}, {79, -5, 0, 10}, {134, -1, 0, 10}, {146, 3, 0, 10}, {19, 0, 0, 2},
      {19, 0, 0, 1},  {56, 0, 0, 27},  {43, 0, 0, 43},
  };
  for (const Case& c : cases) {
    ResetGlobal(effects);
    EffectSlot& e = Place(0, c.kind, c.life);
    e.param = c.param;
    e.subtype = static_cast<int16_t>(c.subtype);
    if (c.kind == 10) e.param2 = 3;  // cell subtype + 4 param2 = 16
    for (const Drawn& d : Draw()) EXPECT_EQ(d.image, "none") << c.kind << " " << c.param << " " << c.subtype;
  }
  // Life 3 for kind 19 lands inside the row at cell 10, which shows the "none" results come from
  // the range and not from the kind.
  Place(0, 19, 3);
  EXPECT_EQ(Draw()[0].image, "p_ef_30#10");
}

TEST_F(LowLayer, Kind88KeepsTheSignOfItsJitter) {
  enemySlots[0].E_X = 600;
  enemySlots[0].E_Y = 400;
  enemySlots[0].facing = 1;
  G_TIME = 2;
  player.x = -5001;  // the dividends go negative: remainders -4..0
  player.y = -5001;
  Place(0, 88, 10).param = 1;
  const std::vector<Drawn> d = Draw();
  ASSERT_EQ(d.size(), 1u);
  // Here the dividend is 394 + 313 * -4599 = -1439093, so jx = -3 and x = 600 - 2 - 3 = 595.
  const long long jx = (197LL * 2 + 313LL * static_cast<long long>(2 - 5001.0f + 400)) % 5;
  EXPECT_LT(jx, 0);
  EXPECT_EQ(d[0].args[0], 600 - 2 + jx);
  EXPECT_EQ(d[0].args[6], 0);  // facing left: not mirrored
  EXPECT_EQ(d[0].image, "e_ef_57#1");
}

// Every recipe at a spread of lives and field values: no crash, the colour
// scale white afterwards, and only blends the kit knows.
TEST_F(LowLayer, EveryRecipeLeavesTheColourWhite) {
  // Sets an active enemy, an attack object, a last target and player.tmp2, so recipes that read
  // them reach their drawing branches.
  enemySlots[3].state = 2;
  attackObjects[4].state = ATTACK_ACTIVE;
  attackObjects[4].age = 30;
  lastEnemyTarget = 3;
  player.tmp2 = 140;
  // Lives span negatives, zero, small frame edges and very large counts; params include
  // out-of-range values and 1 << 30.
  const int lives[] = {-3,  0,   1,   2,   3,   5,   8,   12,  16,   20,   24,   30,   48,   60,
                       100, 150, 200, 260, 290, 430, 470, 960, 2995, 9000, 9600, 9620, 9990, 10000};
  const int params[] = {0, 1, 3, 4, 999, -7, 1 << 30};
  for (int kind = 0; kind <= 170; ++kind) {
    for (int life : lives) {
      for (int param : params) {
        ResetGlobal(effects);
        EffectSlot& e = Place(0, kind, life);
        e.param = param;
        e.param2 = static_cast<int16_t>(param);
        // Subtype and angle are taken from param, so negative params also give negative subtypes
        // and angles.
        e.subtype = static_cast<int16_t>(param % 5);
        e.angle = static_cast<int16_t>(param % 720);
        Draw();
        int r, g, b;
        GetColorScale(&r, &g, &b);
        // ASSERT stops at the first kind, life and param that leave colour behind, so one broken
        // recipe does not flood the output.
        ASSERT_EQ(r + g + b, 3 * 255) << kind << " " << life << " " << param;
      }
    }
  }
}

}  // namespace
