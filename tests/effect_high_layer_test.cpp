// The high effect layer: the slot loop over 511..767, and the recipes with
// their hard cases (the marked-enemy event, the laser, screen-space and
// slot-referencing kinds), read through the draw-call trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "effects/effect_recipe.h"
#include "effects/effects.h"
#include "frame/game_state.h"
#include "support/effect_draw_fixture.h"

namespace {

using namespace effect_draw;

struct HighLayer : EffectLayerTest {
  // Draw returns the draws that Trace records while DrawHighEffects runs, so each test reads its
  // results as a list of Drawn entries and can also inspect the raw trace.
  static std::vector<Drawn> Draw() { return Trace(DrawHighEffects); }

  // Whether the traced pass asked for the orthographic camera.
  static bool UsedOrthographicCamera() {
    // Compares each op name as a string, so one SetOrthographicCamera entry anywhere in the pass
    // is enough to return true.
    for (const DrawTraceEntry& t : GetDrawTrace())
      if (std::string(t.op) == "SetOrthographicCamera") return true;
    return false;
  }
};

// ---- The pass ---------------------------------------------------------------------

TEST_F(HighLayer, RecipesForExactlyTheHighLayerKinds) {
  // This is the full set of kinds expected to have a high-layer recipe, and any kind missing from
  // it must report none.
  const int withRecipe[] = {12,  15,  19,  20,  22,  23,  25,  26,  27,  28,  29,  35,  38,  39,  40,  41,  42,
                            43,  45,  48,  49,  50,  55,  59,  64,  68,  69,  70,  71,  72,  75,  76,  77,  84,
                            86,  87,  89,  93,  94,  95,  96,  97,  98,  99,  100, 101, 103, 107, 108, 110, 111,
                            112, 113, 115, 117, 118, 119, 120, 124, 127, 128, 130, 131, 132, 136, 137, 138, 139,
                            143, 144, 147, 153, 157, 162, 163, 165, 166, 170, 171, 172, 173};
  // The count of 81 catches an entry that was added to or dropped from the literal, which the
  // per-kind loop below would not notice on its own.
  ASSERT_EQ(sizeof withRecipe / sizeof withRecipe[0], 81u);
  std::vector<bool> expected(200, false);
  for (int kind : withRecipe) expected[kind] = true;
  // The loop runs from -1 to 199, so the negative kind and every kind from 174 to 199 must report
  // no recipe. The kind >= 0 test also keeps -1 from indexing the vector.
  for (int kind = -1; kind < 200; ++kind) EXPECT_EQ(HasHighRecipe(kind), kind >= 0 && expected[kind]) << kind;
}

TEST_F(HighLayer, FilterFirstThenSlotsInOrderSkippingWhatHasNoRecipe) {
  // Slot 700 is placed before slot 600, with x values of 300 and 200. The order of the two draws
  // therefore shows that the pass walks slots upward rather than in the order they were placed.
  Place(700, 35, 8, 300);
  Place(600, 35, 8, 200);
  // Each of the following slots breaks exactly one condition, so getting only two draws shows that
  // each condition alone is enough to exclude a slot.
  Place(601, 0, 8);              // the spark: low layer only
  Place(602, 35, 8).active = 2;  // active must be exactly 1
  Place(603, 174, 8);            // above 173
  Place(604, 35, 8).isTrailSegment = 1;
  Place(510, 35, 8);  // below the layer
  const std::vector<Drawn> d = Draw();
  // The first traced op must be SetTextureFilter with argument "1", issued before any slot is
  // drawn.
  ASSERT_FALSE(GetDrawTrace().empty());
  EXPECT_STREQ(GetDrawTrace()[0].op, "SetTextureFilter");
  EXPECT_STREQ(GetDrawTrace()[0].args, "1");
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].args[0], 200);  // slot 600 first
  EXPECT_EQ(d[1].args[0], 300);
  // Kind 35 draws unblended with green at 0, yet ExpectWhite still requires the colour scale to be
  // back to white once the pass ends.
  EXPECT_EQ(d[0].blend, BLEND_NONE);
  EXPECT_EQ(d[0].g, 0);
  ExpectWhite();
}

TEST_F(HighLayer, DustInSlotFiveElevenIsDrawnOnceByEachLayer) {
  // Slot 511 is shared with the low layer. The low pass draws only one draw for the two slots,
  // while the high pass draws both, so 511 is drawn by each layer and 767 only by this one.
  Place(511, 20, 12).param = 1;
  Place(767, 20, 12).param = 1;
  EXPECT_EQ(Trace(DrawLowEffects).size(), 1u);
  const std::vector<Drawn> high = Draw();
  ASSERT_EQ(high.size(), 2u);
  EXPECT_EQ(high[0].image, "p_ef_30#6");
  // With param 1 the amount is 24 × 1 + 8 = 32, well under the cap of 192.
  EXPECT_EQ(high[0].amount, 32);  // min(24 param + 8, 192)
}

TEST_F(HighLayer, CulledKindsOffScreenIssueNoCall) {
  for (int kind : {12, 19, 20, 43, 45, 50, 55}) {
    // Clearing the table between kinds means no field set for the previous kind carries over into
    // the next one.
    ResetGlobal(effects);
    Place(600, kind, 6, 2000, 225);
    Draw();
    // At x 2000 the slot is culled and the trace holds only the filter call. Moving the same slot
    // to x 400 must then produce a draw, which shows that the cull, and not a missing recipe, hid
    // it.
    EXPECT_EQ(CountCalls(), 1) << kind;  // only the filter
    effects[600].x = 400;
    EXPECT_GE(Draw().size(), 1u) << kind;
  }
  // Kind 43 reaches 120 pixels out here (64 in the low layer).
  Place(600, 43, 30, 900, 225);
  // At x 900 kind 43 must still draw once, relying on the wider 120-pixel reach stated above.
  EXPECT_EQ(Draw().size(), 1u);
}

// ---- The marked-enemy event ---------------------------------------------------------------

TEST_F(HighLayer, EventKindsDrawWhileAnEventRunsAndFadeOverItsLastTicks) {
  // An amount of -1 means only the filter call is expected.
  struct Case {
    const char* name;
    int kind, stage;
    bool event;
    int left;     // duration - time
    int subStep;  // in slow motion when not 0
    int amount;   // -1: nothing drawn
  };
  // With ticks left below 32, kind 22 scales 96 by left / 32: 16 left gives 48 and 8 left gives
  // 24. In slow motion the expected value adds half a tick, so 96 × 16.5 / 32 = 49.5, which is cut
  // to 49. Kind 38 keeps a floor of 48 from stage 6 up, with or without an event. For kind 39 with
  // 8 left the expected amount is 20 / 24 × 96 × 0.25 = 20.
  const Case cases[] = {
      {"22 without an event", 22, 6, false, 0, 0, -1},
      {"22 mid-event", 22, 3, true, 200, 0, 96},
      {"22 with 16 ticks left", 22, 3, true, 16, 0, 48},
      {"22 on stage 9 fades too", 22, 9, true, 8, 0, 24},
      {"22 in slow motion", 22, 3, true, 16, 2, static_cast<int>(96 * 16.5 / 32)},
      {"38 without an event on stage 0", 38, 0, false, 0, 0, -1},
      {"38 without an event on stage 6", 38, 6, false, 0, 0, 48},
      {"38 without an event on stage 9", 38, 9, false, 0, 0, 48},
      {"38 with 16 left on stage 5", 38, 5, true, 16, 0, 24},
      {"38 with 16 left on stage 6", 38, 6, true, 16, 0, 48},
      {"39 without an event", 39, 6, false, 0, 0, -1},
      {"39 with 8 left", 39, 2, true, 8, 0, static_cast<int>(20.0 / 24 * 96 * 0.25)},
  };
  for (const Case& c : cases) {
    ResetGlobal(effects);
    stageNumber = c.stage;
    markedEnemyEvent.active = c.event ? 1 : 0;
    markedEnemyEvent.duration = 600;
    // Time is set to duration minus the ticks left, so 200 left gives a time of 400 out of 600.
    markedEnemyEvent.time = static_cast<uint16_t>(600 - c.left);
    // slowMotionFrames is raised only for the case that has a sub-step, so only that case takes
    // the slow-motion path.
    slowMotionFrames = c.subStep != 0 ? 8 : 0;
    subStep = c.subStep;
    EffectSlot& e = Place(600, c.kind, 20);
    e.param = 3;
    e.angle = 100;
    const std::vector<Drawn> d = Draw();
    if (c.amount < 0) {
      EXPECT_EQ(CountCalls(), 1) << c.name;
      continue;
    }
    ASSERT_EQ(d.size(), 1u) << c.name;
    EXPECT_EQ(d[0].amount, c.amount) << c.name;
    EXPECT_EQ(d[0].blend, BLEND_ADD) << c.name;
    // Kind 39 uses its own image and placement, so only its amount and blend are checked.
    if (c.kind != 39) {
      EXPECT_EQ(d[0].image, "wheather_00#1") << c.name;
      // The expected angle is (100 + 360) % 720 = 460, then 720 − 460 = 260 units, times
      // kPiOver360, which is about 2.27 radians.
      EXPECT_NEAR(d[0].args[3], (720 - (100 + 360) % 720) * kPiOver360, 1e-5) << c.name;
      EXPECT_DOUBLE_EQ(d[0].args[2], 2.0) << c.name;
    }
  }
}

// ---- The laser --------------------------------------------------------------------------------

TEST_F(HighLayer, LaserSectionsBlendsAndScroll) {
  struct Case {
    int life, difficulty, param;
    std::vector<int> amounts, halfHeights;  // per call, in order
  };
  const Case cases[] = {
      {6, 0, 0, {224, 224, 224}, {12, 12, 12}},  // 24 p / 12
      {3, 1, 0, {224, 224, 224}, {13, 13, 13}},  // 52 p / 12
      {14, 0, 0, {224, 120, 224, 120, 224, 120}, {24, 32, 24, 32, 24, 32}},
      {13, 1, 1, {224, 72, 224, 72, 224, 72}, {52, 70, 52, 70, 52, 70}},
  };
  // With cameraX at 100, the world x of 300 becomes the screen x of 200 checked at args[0].
  cameraX = 100;
  for (const Case& c : cases) {
    difficulty = static_cast<uint8_t>(c.difficulty);
    EffectSlot& e = Place(700, 23, c.life, 300, 225);
    e.param = c.param;
    const std::vector<Drawn> d = Draw();
    ASSERT_EQ(d.size(), c.amounts.size()) << c.life;
    for (size_t k = 0; k < d.size(); ++k) {
      SCOPED_TRACE(testing::Message() << "life " << c.life << " call " << k);
      EXPECT_EQ(d[k].op, "DrawImagePartStretched");
      EXPECT_EQ(d[k].image, "e_ef_10#0");
      EXPECT_EQ(d[k].amount, c.amounts[k]);
      // At life 11 or less every call is alpha-blended and each call is one section. Above 11 the
      // calls come in pairs per section, and the second call of each pair is additive.
      EXPECT_EQ(d[k].blend, k % 2 == 0 || c.life <= 11 ? BLEND_ALPHA : BLEND_ADD);
      const int section = c.life <= 11 ? static_cast<int>(k) : static_cast<int>(k) / 2;
      const int dir = c.param == 0 ? 1 : -1;
      // Sections are 512 wide and run right for param 0 and left otherwise. For life 13 with param
      // 1, call 2 is section 1, which spans from 200 − 512 = −312 to 200 − 1024 = −824.
      EXPECT_EQ(d[k].args[0], 200 + dir * 512 * section);
      EXPECT_EQ(d[k].args[2], 200 + dir * 512 * (section + 1));
      EXPECT_EQ(d[k].args[1], 225 - c.halfHeights[k]);
      EXPECT_EQ(d[k].args[3], 225 + c.halfHeights[k]);
      // The source x scrolls by 48 per life and wraps at 512, so life 14 gives 672 % 512 = 160.
      EXPECT_EQ(d[k].args[4], (48 * c.life) % 512);
      EXPECT_EQ(d[k].args[6], 512);
      EXPECT_EQ(d[k].args[7], 48);
    }
  }
}

// ---- Squares ----------------------------------------------------------------------------------

TEST_F(HighLayer, OrthographicAndFacingSquares) {
  struct Case {
    int kind, life, squares;
    bool orthographic;
  };
  const Case cases[] = {{25, 20, 4, true},  {162, 20, 4, true},  {27, 20, 2, true},  {86, 6, 1, true},
                        {124, 6, 1, true},  {87, 20, 2, true},   {26, 20, 2, false}, {39, 20, 1, false},
                        {84, 20, 3, false}, {101, 20, 2, false}, {171, 10, 1, false}};
  // The event is set up once for all cases, since the loop resets only the effects table.
  markedEnemyEvent.active = 1;
  markedEnemyEvent.duration = 600;
  for (const Case& c : cases) {
    ResetGlobal(effects);
    EffectSlot& e = Place(600, c.kind, c.life);
    e.param = 90;
    e.angle = 1;  // 86 and 124 draw their square only with an angle
    Draw();
    // Squares are counted as DrawIndexedTriangles3D calls.
    EXPECT_EQ(DrawsOf("DrawIndexedTriangles3D").size(), static_cast<size_t>(c.squares)) << c.kind;
    EXPECT_EQ(UsedOrthographicCamera(), c.orthographic) << c.kind;
    ExpectWhite();
  }
}

// ---- Slot references and bounded lookups ------------------------------------------------------

TEST_F(HighLayer, IconsAboveTheCharacterOrAnEnemy) {
  // Enemy slot 5 supplies the x of 250 for the kind-42 case whose angle names slot 5. Its y does
  // not reach the icon, which stays at 232.
  enemySlots[5].E_X = 250;
  enemySlots[5].E_Y = 300;
  struct Case {
    int kind, param, angle, life;
    const char* image;  // "" nothing drawn
    int x, y, blend;
  };
  const Case cases[] = {
      {29, 0, 0, 60, "emo01#1", 400, 232, BLEND_NONE},
      {29, 0, 0, 20, "emo01#5", 400, 232, BLEND_NONE},  // (64 - 20) / 4 = 11, capped at 5
      {29, 4, 0, 20, "emo05#3", 400, 232, BLEND_NONE},  // capped at 3
      {29, 1, 0, 20, "emo02#3", 400, 232, BLEND_NONE},  // (20 / 4) mod 5 + 3
      {29, 1, 0, 56, "emo02#2", 400, 232, BLEND_NONE},  // not past 2 yet
      {29, 2, 0, 6, "emo03#5", 400, 232, BLEND_ALPHA},
      {42, 7, 5, 40, "emo08#5", 250, 232, BLEND_NONE},
      {29, 0, 0, 70, "", 0, 0, 0},  // cell -1
      {29, 8, 0, 40, "", 0, 0, 0},  // no emo09
      {29, -1, 0, 40, "", 0, 0, 0},
      {42, 0, 64, 40, "", 0, 0, 0},  // enemy slot outside the table
      {42, 0, 999, 40, "", 0, 0, 0},
  };
  // An empty image string marks a case that must issue only the filter call. Angles 64 and 999
  // fall outside enemySlots, and params -1 and 8 name no icon set.
  for (const Case& c : cases) {
    ResetGlobal(effects);
    EffectSlot& e = Place(600, c.kind, c.life);
    e.param = c.param;
    e.angle = static_cast<int16_t>(c.angle);
    const std::vector<Drawn> d = Draw();
    if (c.image[0] == '\0') {
      EXPECT_EQ(CountCalls(), 1) << c.kind << " " << c.param << " " << c.life;
      continue;
    }
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].image, c.image) << c.kind << " " << c.param << " " << c.life;
    EXPECT_EQ(d[0].args[0], c.x);
    EXPECT_EQ(d[0].args[1], c.y);
    // Every icon is drawn at a scale of 0.75.
    EXPECT_DOUBLE_EQ(d[0].args[2], 0.75);
    EXPECT_EQ(d[0].blend, c.blend);
  }
}

// ---- Gating by life, fields and difficulty ---------------------------------------------

TEST_F(HighLayer, DrawCountsByLifeAndFields) {
  struct Case {
    const char* name;
    int kind, life, param, draws;
  };
  const Case cases[] = {
      {"93 glow only", 93, 8, 1, 1},
      {"93 flash and glow", 93, 6, 1, 2},
      {"97 late", 97, 16, 0, 2},
      {"97 pause", 97, 20, 0, 0},
      {"97 early", 97, 30, 0, 1},
      {"98 low box", 98, 120, 0, 1},
      {"98 two boxes", 98, 110, 0, 2},
      {"98 standing", 98, 50, 0, 2},
      {"136 ghosts", 136, 30, 0, 5},
      {"136 late, plain", 136, 20, 0, 1},
      {"136 late, param 1", 136, 20, 1, 5},
      {"147 shown", 147, 10, 0, 1},
      {"147 hidden", 147, 9, 0, 0},
      {"165 first cell", 165, 35, 0, 1},
      {"165 two cells", 165, 29, 0, 2},
      {"165 three cells", 165, 26, 0, 3},
      {"165 last three", 165, 24, 0, 3},
      {"165 last two", 165, 18, 0, 2},
      {"165 last cell", 165, 10, 0, 1},
      {"173 early", 173, 17, 0, 0},
      {"173 late", 173, 16, 0, 1},
      {"171 always", 171, 40, 0, 1},
      {"69 glow and flares", 69, 60, 100, 4},
      {"69 flares", 69, 40, 200, 2},
      {"41 blinking", 41, 60, 0, 2},
      {"41 popping in", 41, 110, 0, 3},
      {"41 shrinking", 41, 10, 0, 1},
      {"170 too early", 170, 97, 0, 0},
      {"170 on its target", 170, 96, 0, 1},
      {"132 four rectangles", 132, 5, 0, 4},
      {"117 four squares", 117, 100, 5, 4},
      {"163 too early", 163, 360, 0, 0},
  };
  // The target is set once for all cases. Kind 170 must then draw at life 96 but not at life 97.
  lastEnemyTarget = 5;
  for (const Case& c : cases) {
    ResetGlobal(effects);
    Place(600, c.kind, c.life).param = c.param;
    EXPECT_EQ(Draw().size(), static_cast<size_t>(c.draws)) << c.name;
    ExpectWhite();
  }
}

TEST_F(HighLayer, BarOfKind107OnlyOnNormalAndHard) {
  struct Case {
    int difficulty;
    double length;  // 0: nothing drawn
  };
  // At life 12 the bar runs from 24 (48) behind the point to 32 (64) ahead.
  const Case cases[] = {{0, 432 - 376}, {1, 464 - 352}, {2, 0}};
  for (const Case& c : cases) {
    difficulty = static_cast<uint8_t>(c.difficulty);
    Place(600, 107, 12, 400.5f, 225);
    const std::vector<Drawn> d = Draw();
    if (c.length == 0) {
      EXPECT_EQ(CountCalls(), 1);
      continue;
    }
    ASSERT_EQ(d.size(), 1u) << c.difficulty;
    // The quad's corners lie half the length to each side of the centre.
    const double left = std::min(d[0].args[0], d[0].args[2]), right = std::max(d[0].args[0], d[0].args[2]);
    EXPECT_NEAR(right - left, c.length, 1e-3) << c.difficulty;
    EXPECT_NEAR((left + right) / 2, c.difficulty == 0 ? 404 : 408, 1e-3) << c.difficulty;
  }
}

TEST_F(HighLayer, RadiansTakenAsStoredAndAnglesReducedBeforeTheTable) {
  EffectSlot& flash = Place(600, 93, 3);
  flash.param = 3;
  player.x = 300;
  player.y = 200;
  player.facing = 1;
  std::vector<Drawn> d = Draw();
  ASSERT_EQ(d.size(), 2u);
  // Both draws rotate by exactly 3.0, which is the param read directly as radians.
  EXPECT_DOUBLE_EQ(d[0].args[3], 3.0);
  EXPECT_DOUBLE_EQ(d[1].args[3], 3.0);
  // The x comes from player x 300, plus 12, minus 24 with facing 1. The y of 192 is player y 200
  // minus 8.
  EXPECT_EQ(d[0].args[0], 300 + 12 - 24);
  EXPECT_EQ(d[0].args[1], 192);

  struct Case {
    int kind, angle, param;
    double h;
  };
  // The expected heights evaluate NegSinOf at angles brought into 0..719. An angle of −90 becomes
  // 630, 900 becomes 180, param 100000 is taken mod 720, and −1 becomes 719.
  const Case cases[] = {
      {99, -90, 0, 1.1 + 0.5 * NegSinOf(630)},
      {138, 900, 0, 1.1 + 0.5 * NegSinOf(180)},
      {157, 0, 100000, 1.25 + 0.35 * NegSinOf(100000 % 720)},
      {157, 0, -1, 1.25 + 0.35 * NegSinOf(719)},
  };
  for (const Case& c : cases) {
    ResetGlobal(effects);
    EffectSlot& e = Place(600, c.kind, 24);
    e.angle = static_cast<int16_t>(c.angle);
    e.param = c.param;
    d = Draw();
    ASSERT_EQ(d.size(), 1u) << c.kind;
    EXPECT_NEAR(d[0].args[2], c.h, 1e-5) << c.kind << " " << c.angle << " " << c.param;
    EXPECT_EQ(d[0].image, "p_ef_05#2");
  }
}

TEST_F(HighLayer, FireworkSymbolStaysOnTheScreenPoint) {
  // The camera offset and shake are set, yet the symbol must stay at the truncated placement point
  // of 120, 80, so neither one moves it.
  cameraX = 500;
  cameraY = 300;
  shakeFrames = 8;
  struct Case {
    int stage, life;
    const char* image;
  };
  // Stage 5 picks cell 1 and stage 0 picks cell 0. Life 200 checks the wrap, since (4 × 200) % 720
  // = 80.
  const Case cases[] = {{0, 20, "font_32#0"}, {5, 20, "font_32#1"}, {0, 200, "font_32#0"}};
  for (const Case& c : cases) {
    stageNumber = c.stage;
    Place(700, 172, c.life, 120.7f, 80.2f);
    const std::vector<Drawn> d = Draw();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].image, c.image);
    EXPECT_EQ(d[0].args[0], 120);
    EXPECT_EQ(d[0].args[1], 80);
    EXPECT_NEAR(d[0].args[2], -NegSinOf((4 * c.life) % 720), 1e-5) << c.life;
    EXPECT_NEAR(d[0].args[3], 160 * kPiOver360, 1e-5);
  }
}

TEST_F(HighLayer, ReferencedSlotsOutsideTheirTablesDrawNothing) {
  enemySlots[5].E_X = 250;
  enemySlots[5].E_Y = 300;
  // Attack object 300 is active, so for kind 137 only the out-of-range index can stop the draw.
  attackObjects[300].state = ATTACK_ACTIVE;
  struct Case {
    const char* name;
    int kind;
    long long reference;  // param, or lastEnemyTarget for 170
  };
  const Case cases[] = {{"170 none", 170, NO_SLOT},        {"170 past the enemies", 170, 64},
                        {"117 past the enemies", 117, 64}, {"118 none", 118, NO_SLOT},
                        {"117 negative", 117, -1},         {"137 past the objects", 137, 768},
                        {"137 negative", 137, -1}};
  for (const Case& c : cases) {
    ResetGlobal(effects);
    EffectSlot& e = Place(600, c.kind, 20);
    if (c.kind == 170)
      lastEnemyTarget = static_cast<uint16_t>(c.reference);
    else
      e.param = static_cast<int32_t>(c.reference);
    Draw();
    EXPECT_EQ(CountCalls(), 1) << c.name;
  }
  // Once the target is back inside the table, kind 170 draws at enemy 5's x of 250 and at y 300 −
  // 12 = 288, with green at 0.
  lastEnemyTarget = 5;
  Place(600, 170, 20);
  const std::vector<Drawn> d = Draw();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].args[0], 250);
  EXPECT_EQ(d[0].args[1], 288);
  EXPECT_EQ(d[0].g, 0);
}

// The beam's two ribbons take turns by the frame counter; their heads turn
// with the attack object.
TEST_F(HighLayer, BeamRibbonsAlternateByFrame) {
  attackObjects[300].state = ATTACK_ACTIVE;
  attackObjects[300].angle = 180;
  // The head in slot 601 follows attack object 300 and links to slot 10. Slots 10 through 25 form
  // a chain of 16 trail segments, and a trailNext of 0 ends it.
  EffectSlot& beam = Place(601, 137, 100);
  beam.param = 300;
  beam.trailNext = 10;
  for (int k = 0; k < 16; ++k) {
    EffectSlot& link = Place(10 + k, 137, 100, 400 + 10 * k, 225);
    link.isTrailSegment = 1;
    link.trailNext = k < 15 ? 11 + k : 0;
  }
  struct Case {
    int frame;
    std::vector<std::string> images;
  };
  // Frames 0 and 4 draw the 88/86 pair and frames 2 and 6 draw the 87/85 pair. Frame 4 draws both
  // pairs, first pair first.
  const Case cases[] = {
      {0, {"e_ef_88#0", "e_ef_86#0"}},
      {2, {"e_ef_87#0", "e_ef_85#0"}},
      {4, {"e_ef_88#0", "e_ef_86#0", "e_ef_87#0", "e_ef_85#0"}},
      {6, {"e_ef_87#0", "e_ef_85#0"}},
  };
  for (const Case& c : cases) {
    frameCounter = c.frame;
    const std::vector<Drawn> d = Draw();
    std::vector<std::string> images;
    for (const Drawn& x : d) images.push_back(x.image);
    EXPECT_EQ(images, c.images) << c.frame;
    // The second draw turns with the attack object's angle of 180, giving (720 − 180) ×
    // kPiOver360.
    EXPECT_NEAR(d[1].args[3], (720 - 180) * kPiOver360, 1e-5);
    ExpectWhite();
  }
  // Deactivating slot 14 in the middle of the chain removes every beam draw, leaving only the
  // filter call.
  effects[14].active = 0;
  Draw();
  EXPECT_EQ(CountCalls(), 1);
}

// Every recipe at a spread of lives and field values: no crash, the colour
// scale white afterwards.
TEST_F(HighLayer, EveryRecipeLeavesTheColourWhite) {
  // An active enemy and attack object, a target, and an event in its last 10 ticks let the
  // referencing and event kinds reach their drawing paths.
  enemySlots[3].state = 2;
  attackObjects[4].state = ATTACK_ACTIVE;
  lastEnemyTarget = 3;
  markedEnemyEvent.active = 1;
  markedEnemyEvent.duration = 600;
  markedEnemyEvent.time = 590;
  // The lives include negatives, zero and very large values. Each param is cut to int16 for
  // param2, reduced mod 720 for angle and reduced mod 500 for speed, so the values 1 << 30 and −7
  // also exercise the truncation and negative remainders.
  const int lives[] = {-3, 0, 1, 2, 3, 5, 8, 12, 16, 20, 24, 30, 48, 60, 100, 115, 150, 200, 360, 960, 10000};
  const int params[] = {0, 1, 3, 4, 100, 999, -7, 1 << 30};
  // The sweep also covers 174 and 175 and every other kind without a recipe, all of which must
  // leave the colour untouched.
  for (int kind = 0; kind <= 175; ++kind) {
    for (int life : lives) {
      for (int param : params) {
        ResetGlobal(effects);
        EffectSlot& e = Place(700, kind, life);
        e.param = param;
        e.param2 = static_cast<int16_t>(param);
        e.angle = static_cast<int16_t>(param % 720);
        e.speed = static_cast<float>(param % 500);
        Draw();
        int r, g, b;
        GetColorScale(&r, &g, &b);
        // A sum of 3 × 255 = 765 is taken as white.
        ASSERT_EQ(r + g + b, 3 * 255) << kind << " " << life << " " << param;
      }
    }
  }
}

}  // namespace
