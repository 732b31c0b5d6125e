// The last passes of the stage picture read from the draw-call trace: the
// radial screen effect, the screen filters (bloom, tint, event, boss and super
// filters, hit-zoom contrast, mosaic lens) and the overlays over the HUD.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bosses/boss.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "frame/save.h"
#include "frame/startup.h"
#include "frontend/frontend_state.h"
#include "platform/render.h"
#include "platform/trace.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/catalogue.h"
#include "stage/geometry.h"
#include "stage/renderer.h"
#include "stage/resources.h"
#include "stage/scenario.h"
#include "stage/stage_state.h"

namespace {

// SetUp fills every catalogue cell with this formula, so handles stay distinct only while a row
// has no more than 64 cells.
constexpr int kCatalogue = 300000;  // + row * 64 + cell
constexpr int kDigits = 290000;     // + numberGlyphs entry
constexpr int kLarge = 295000;      // + numberGlyphsLarge entry
constexpr Handle kMask = 296000;    // blendImages[0]
constexpr Handle kCapture = 297000;

// The handle SetUp gave a catalogue cell. If the named row is index 5, cell 2 is 300000 + 5 * 64 +
// 2 = 300322.
int H(const char* row, int cell = 0) { return kCatalogue + FindCatalogueRow(row) * 64 + cell; }

// One trace entry: its arguments as numbers, plus the draw target, blend mode and amount, colour
// scale and texture filter recorded with it.
struct Op {
  std::string op;
  std::vector<double> args;
  Handle target;
  int blend, amount;
  int r, g, b;
  int filter;
};

// Every recorded operation (draws, filters, state changes) with numeric arguments.
std::vector<Op> Recorded() {
  std::vector<Op> out;
  for (const DrawTraceEntry& e : GetDrawTrace()) {
    Op o{e.op, {}, e.target, e.blendMode, e.amount, e.scaleR, e.scaleG, e.scaleB, e.filter};
    // strtod also reads hexadecimal, so a colour such as 0xFF008000 arrives as a number that the
    // tint check can compare with MakeColor.
    for (const char* s = e.args; *s != '\0';) {
      char* end;
      const double v = std::strtod(s, &end);
      // Stops at the first argument that is not a number, so later values are dropped rather than
      // shifted into the wrong positions.
      if (end == s) break;
      o.args.push_back(v);
      // After any separator other than a comma, s stays on it, the next strtod reads nothing and
      // the loop ends.
      s = *end == ',' ? end + 1 : end;
    }
    out.push_back(o);
  }
  return out;
}

std::vector<Op> Named(const std::vector<Op>& ops, const std::string& name) {
  std::vector<Op> out;
  for (const Op& o : ops)
    if (o.op == name) out.push_back(o);
  return out;
}

// The FilterImage calls of one kind, their five parameters.
std::vector<std::vector<int>> Filters(const std::vector<Op>& ops, int kind) {
  std::vector<std::vector<int>> out;
  // FilterImage carries the image and the kind first, then five parameters at positions 2 to 6;
  // the indexing assumes every such call has at least seven arguments.
  for (const Op& o : Named(ops, "FilterImage"))
    if (static_cast<int>(o.args[1]) == kind)
      out.push_back({static_cast<int>(o.args[2]), static_cast<int>(o.args[3]), static_cast<int>(o.args[4]),
                     static_cast<int>(o.args[5]), static_cast<int>(o.args[6])});
  return out;
}

// The draws whose image argument (at `at`) is `image`.
std::vector<Op> DrawsOf(const std::vector<Op>& ops, const std::string& name, size_t at, int image) {
  std::vector<Op> out;
  for (const Op& o : Named(ops, name))
    if (at < o.args.size() && static_cast<int>(o.args[at]) == image) out.push_back(o);
  return out;
}

class ScreenEffects : public ::testing::Test {
 protected:
  // The draw targets the passes use, made once: main, copy, fxB, blur, smallA,
  // smallB, then alphaB and squareA with alpha, and squareB.
  static inline Handle targets[9];
  static void SetUpTestSuite() {
    targets[0] = CreateRenderTarget(800, 450);
    targets[1] = CreateRenderTarget(800, 450);
    targets[2] = CreateRenderTarget(800, 450);
    targets[3] = CreateRenderTarget(800, 450);
    targets[4] = CreateRenderTarget(100, 56);
    targets[5] = CreateRenderTarget(100, 56);
    // Only alphaB and squareA are made with alpha; the flag is cleared again before squareB.
    SetCreateWithAlphaFlag(1);
    targets[6] = CreateRenderTarget(800, 450);
    targets[7] = CreateRenderTarget(512, 512);
    SetCreateWithAlphaFlag(0);
    targets[8] = CreateRenderTarget(512, 512);
  }
  static void TearDownTestSuite() {
    for (Handle h : targets) DeleteImage(h);
  }
  void SetUp() override {
    ResetGameState();
    BuildTrigTables();
    // Assigned after ResetGameState, so each test sees the screen globals pointing at the same
    // nine targets, in the order of targets.
    Handle* const globals[9] = {&screenMain,   &screenCopy,   &screenFxB,     &screenBlur,   &screenSmallA,
                                &screenSmallB, &screenAlphaB, &screenSquareA, &screenSquareB};
    for (int i = 0; i < 9; ++i) *globals[i] = targets[i];
    // Every cell gets a distinct handle, so H can name any catalogue picture found in a trace.
    for (int r = 0; r < CATALOGUE_ROW_COUNT; ++r)
      for (int c = 0; c < CATALOGUE_CELLS_MAX; ++c) catalogueImages[r][c] = ImageEntry{kCatalogue + r * 64 + c, 64, 64};
    // A drawn digit's value is its handle minus kDigits or kLarge, which is how the timer test
    // reads it.
    for (int i = 0; i < kNumberGlyphCount; ++i) numberGlyphs[i] = ImageEntry{kDigits + i, 19, 26};
    for (int i = 0; i < kNumberGlyphLargeCount; ++i) numberGlyphsLarge[i] = ImageEntry{kLarge + i, 19, 26};
    blendImages[0] = kMask;
    captureImage = kCapture;
    colorWhite = MakeColor(255, 255, 255);
    colorBlack = MakeColor(0, 0, 0);
    colorRed = MakeColor(255, 0, 0);
    G_TIME = 100;
    // The trace records blend mode, colour scale and texture filter with each entry, so every test
    // starts from the same renderer state.
    SetBlendMode(BLEND_NONE, 255);
    SetColorScale(255, 255, 255);
    SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  }
  void TearDown() override { SetDrawTraceEnabled(false); }

  // One pass drawn onto `target` with the trace on: what it recorded.
  static std::vector<Op> Traced(Handle target, void (*pass)()) {
    // The target is set before the trace is turned on, and the trace is switched off once parsed,
    // so later calls in the test are not recorded.
    SetDrawTarget(target);
    SetDrawTraceEnabled(true);
    pass();
    std::vector<Op> ops = Recorded();
    SetDrawTraceEnabled(false);
    return ops;
  }
  static std::vector<Op> Radial() { return Traced(screenFxB, DrawRadialScreenEffects); }
  static std::vector<Op> Filtered() { return Traced(screenMain, DrawScreenFilters); }
  static std::vector<Op> Overlays() { return Traced(screenMain, DrawStageOverlays); }
  // Makes activeSpecials[2] name the given boss row and gives that row a kind, normal by default.
  void RunBossRow(int row, int kind = ROW_KIND_NORMAL) {
    activeSpecials[2].active = 1;
    activeSpecials[2].rowIndex = static_cast<uint8_t>(row);
    bossPhaseRows[row].rowKind = static_cast<uint8_t>(kind);
  }
  void RunEvent(int kind, int time, int duration) {
    markedEnemyEvent.active = 1;
    markedEnemyEvent.kind = static_cast<uint8_t>(kind);
    markedEnemyEvent.time = static_cast<uint16_t>(time);
    markedEnemyEvent.duration = static_cast<uint16_t>(duration);
  }
};

// ---- Radial effect ---------------------------------------------------------------------------

TEST_F(ScreenEffects, PointEffectHoldsItsStrengthThenFadesOverTwelveFrames) {
  screenEffectKind = SCREEN_FX_POINT;
  screenEffectX = 120, screenEffectY = 300;
  struct Case {
    int frames;
    int firstAmount;
    double lastScale;
  };
  // A 30-frame request: frames 30..13 draw like 12, then the copies fade.
  const Case cases[] = {{30, 64, 1 + 8 * 0.035 * 4 / 12},
                        {13, 64, 1 + 8 * 0.035 * 4 / 12},
                        {12, 64, 1 + 8 * 0.035 * 4 / 12},
                        {6, 32, 1 + 8 * 0.035 * 10 / 12},
                        {1, 5, 1 + 8 * 0.035 * 15 / 12}};
  for (const Case& c : cases) {
    screenEffectFrames = c.frames;
    // The pass traces on screenFxB, so every copy must target it.
    const std::vector<Op> copies = Named(Radial(), "DrawImageRotatedAboutFloat");
    ASSERT_EQ(copies.size(), 8u) << c.frames;
    for (const Op& o : copies) {
      EXPECT_EQ(o.target, screenFxB);
      EXPECT_EQ(o.blend, BLEND_ALPHA);
      // Both the position and the pivot are the effect point.
      EXPECT_EQ(std::vector<double>(o.args.begin(), o.args.begin() + 4), (std::vector<double>{120, 300, 120, 300}));
      EXPECT_EQ(o.args[6], screenCopy);
      EXPECT_EQ(o.args[7], 0);  // not transparent
    }
    EXPECT_EQ(copies[0].amount, c.firstAmount) << c.frames;
    EXPECT_NEAR(copies[7].args[4], c.lastScale, 1e-5) << c.frames;
    // The last copy's amount is 8 * c / 12, e.g. 4 at 6 frames.
    EXPECT_EQ(copies[7].amount, 8 * std::min(c.frames, 12) / 12) << c.frames;
  }
}

TEST_F(ScreenEffects, RadialKindsByCentreAndParameter) {
  focusScreenX = 250.5, focusScreenY = 100;
  screenEffectX = 10, screenEffectY = 20;
  struct Case {
    int kind, frames, param;
    size_t copies;
    const char* op;
    int firstAmount;
    double firstScale;
  };
  const Case cases[] = {
      {SCREEN_FX_CENTER_BURST, 16, 0, 8, "DrawImageRotated", 16 * 8 * 8 / 12, 1.0},
      {SCREEN_FX_CENTER_BURST, 4, 0, 8, "DrawImageRotated", 4 * 8 * 8 / 12, 1 + 0.035 * 12 / 12},
      {SCREEN_FX_FOCUS, 48, 24, 8, "DrawImageRotatedAboutFloat", 64, 1.035},
      {SCREEN_FX_FOCUS_TARGET, 10, 96, 8, "DrawImageRotatedAboutFloat", 8 * 10 * 8 / 96, 1.035},
      {SCREEN_FX_POINT_BRIGHT, 96, 16, 8, "DrawImageRotatedAboutFloat", 64, 1.035},
      {SCREEN_FX_NONE_3, 30, 24, 0, "", 0, 0},
      // A parameter of 0 or less would divide by it: no copies.
      {SCREEN_FX_FOCUS, 30, 0, 0, "", 0, 0},
      {SCREEN_FX_FOCUS_TARGET, 30, -4, 0, "", 0, 0},
      {SCREEN_FX_POINT_BRIGHT, 30, 0, 0, "", 0, 0},
      {SCREEN_FX_POINT, 0, 0, 0, "", 0, 0},
  };
  for (const Case& c : cases) {
    screenEffectKind = c.kind, screenEffectFrames = c.frames, screenEffectParam = c.param;
    const std::vector<Op> ops = Radial();
    size_t draws = 0;
    // Every traced operation whose name starts with Draw is counted, so a kind expected to draw
    // nothing fails on any draw at all.
    for (const Op& o : ops) draws += o.op.rfind("Draw", 0) == 0 ? 1 : 0;
    ASSERT_EQ(draws, c.copies) << c.kind << " " << c.param;
    if (c.copies == 0) continue;
    const std::vector<Op> copies = Named(ops, c.op);
    ASSERT_EQ(copies.size(), 8u);
    EXPECT_EQ(copies[0].amount, c.firstAmount) << c.kind;
    // The centre burst's scale is its third argument; for the other kinds it is the fifth.
    const size_t scaleAt = c.kind == SCREEN_FX_CENTER_BURST ? 2 : 4;
    EXPECT_NEAR(copies[0].args[scaleAt], c.firstScale, 1e-5) << c.kind;
    if (c.kind == SCREEN_FX_FOCUS || c.kind == SCREEN_FX_FOCUS_TARGET) EXPECT_EQ(copies[0].args[0], 250.5);
    if (c.kind == SCREEN_FX_POINT_BRIGHT) EXPECT_EQ(copies[0].args[1], 20);
    // The burst is centred at x 400, half the 800-wide screen.
    if (c.kind == SCREEN_FX_CENTER_BURST) EXPECT_EQ(copies[0].args[0], 400);
  }
}

// ---- Bloom and tint --------------------------------------------------------------------------

TEST_F(ScreenEffects, BloomAndTintOfAStage) {
  const std::vector<Op> ops = Filtered();
  const std::vector<Op> into = Named(ops, "FilterImageInto");
  ASSERT_EQ(into.size(), 3u);
  // A bright clip of screenMain into screenBlur, a downscale by 8 into smallA (800 / 8 = 100 and
  // 450 / 8 = 56, the small targets' size), then a Gaussian into smallB.
  EXPECT_EQ(into[0].args,
            (std::vector<double>{double(screenMain), double(screenBlur), FILTER_BRIGHT_CLIP, 2, 235, 1, 0, 255}));
  EXPECT_EQ(std::vector<double>(into[1].args.begin(), into[1].args.begin() + 4),
            (std::vector<double>{double(screenBlur), double(screenSmallA), FILTER_DOWN_SCALE, 8}));
  EXPECT_EQ(std::vector<double>(into[2].args.begin(), into[2].args.begin() + 5),
            (std::vector<double>{double(screenSmallA), double(screenSmallB), FILTER_GAUSS, 16, 200}));
  // smallB is added back stretched, once, at 192 under the colour scale 192, 255, 245.
  const std::vector<Op> bloom = DrawsOf(ops, "DrawImageStretched", 4, screenSmallB);
  ASSERT_EQ(bloom.size(), 1u);
  EXPECT_EQ(bloom[0].blend, BLEND_ADD);
  EXPECT_EQ(bloom[0].amount, 192);
  EXPECT_EQ(std::vector<int>({bloom[0].r, bloom[0].g, bloom[0].b}), std::vector<int>({192, 255, 245}));
  const std::vector<Op> tint = Named(ops, "DrawRectangle");
  ASSERT_EQ(tint.size(), 1u);
  EXPECT_EQ(tint[0].blend, BLEND_ALPHA);
  EXPECT_EQ(tint[0].amount, 16);
  EXPECT_EQ(static_cast<uint32_t>(tint[0].args[4]), MakeColor(0, 128, 0));
  EXPECT_EQ(tint[0].r + tint[0].g + tint[0].b, 3 * 255);  // the colour is white again for the tint

  stageNumber = 2;
  // Stage 2 adds one level filter with these parameters.
  EXPECT_EQ(Filters(Filtered(), FILTER_LEVEL), (std::vector<std::vector<int>>{{16, 255, 100, 0, 248}}));
}

TEST_F(ScreenEffects, PrologueAndSilhouetteDrawNoBloom) {
  // Stage 9 traces no bloom and no tint.
  stageNumber = 9;
  std::vector<Op> ops = Filtered();
  EXPECT_TRUE(Named(ops, "FilterImageInto").empty());
  EXPECT_TRUE(Named(ops, "DrawRectangle").empty());
  EXPECT_TRUE(Named(ops, "DrawImageStretched").empty());

  stageNumber = 3;
  silhouetteMode = 1;
  ops = Filtered();
  EXPECT_TRUE(Named(ops, "FilterImageInto").empty());
  EXPECT_TRUE(DrawsOf(ops, "DrawImageStretched", 4, screenSmallB).empty());
  // In silhouette the first colour scale set is 255, 160, 16 and the second restores white.
  std::vector<std::vector<double>> scales;
  for (const Op& o : Named(ops, "SetColorScale")) scales.push_back(o.args);
  ASSERT_GE(scales.size(), 2u);
  EXPECT_EQ(scales[0], (std::vector<double>{255, 160, 16}));
  EXPECT_EQ(scales[1], (std::vector<double>{255, 255, 255}));
}

TEST_F(ScreenEffects, TintWaitsForSupersAndDeclaredPhases) {
  struct Case {
    bool super;
    int rowKind;  // -1: no boss phase
    bool tinted;
  };
  const Case cases[] = {{false, -1, true},
                        {false, ROW_KIND_NORMAL, true},
                        {false, ROW_KIND_SPECIAL, false},
                        {false, ROW_KIND_LAST, false},
                        {true, -1, false}};
  for (const Case& c : cases) {
    // Cleared each case so the previous case's super or boss row does not stay active;
    // bossPhaseRows is rewritten whenever a row is used.
    ResetGlobal(activeSpecials);
    activeSpecials[0].active = c.super ? 1 : 0;
    if (c.rowKind >= 0) RunBossRow(3, c.rowKind);
    EXPECT_EQ(Named(Filtered(), "DrawRectangle").size(), c.tinted ? 1u : 0u) << c.super << " " << c.rowKind;
  }
}

TEST_F(ScreenEffects, MarkedEventBoostsTheBloomUpTo255) {
  stageNumber = 3;        // A = 200
  RunEvent(1, 100, 600);  // b = 60
  std::vector<Op> bloom = DrawsOf(Filtered(), "DrawImageStretched", 4, screenSmallB);
  ASSERT_EQ(bloom.size(), 2u);
  EXPECT_EQ(bloom[0].amount, 255);
  // 255 * 60 / 70 = 218.
  EXPECT_EQ(bloom[1].amount, 255 * 60 / 70);

  RunEvent(1, 8, 600);  // b = 15 on the way in
  bloom = DrawsOf(Filtered(), "DrawImageStretched", 4, screenSmallB);
  ASSERT_EQ(bloom.size(), 2u);
  EXPECT_EQ(bloom[0].amount, 215);
  // 215 * 15 / 70 = 46.
  EXPECT_EQ(bloom[1].amount, 215 * 15 / 70);

  RunEvent(2, 100, 600);  // kind 2 adds the gradient glow
  const std::vector<Op> ops = Filtered();
  const std::vector<Op> glow = DrawsOf(ops, "DrawImageStretched", 4, H("e_ef_25"));
  ASSERT_EQ(glow.size(), 2u);  // the bloom's and the event filter's
  // 60 * 24 / 70 = 20.
  EXPECT_EQ(glow[0].amount, 60 * 24 / 70);

  RunEvent(5, 100, 600);  // no boost, no extra pass
  // Kind 5 leaves a single bloom draw, as with no event.
  EXPECT_EQ(DrawsOf(Filtered(), "DrawImageStretched", 4, screenSmallB).size(), 1u);
}

TEST_F(ScreenEffects, ThunderFlashesOnItsFlashTicksOnly) {
  struct Case {
    int kind, duration;
    std::vector<int> flashes;
  };
  // Kind 12 flashes only on ticks 58 and 59; kind 13 repeats the pair every 12 ticks, four times.
  const Case cases[] = {{12, 120, {58, 59}}, {13, 150, {58, 59, 70, 71, 82, 83, 94, 95}}};
  for (const Case& c : cases) {
    std::vector<int> seen;
    for (int t = 0; t < c.duration; ++t) {
      RunEvent(c.kind, t, c.duration);
      const std::vector<Op> ops = Filtered();
      // A tick counts as a flash only when exactly one mono filter with these parameters is
      // traced.
      const bool flash = Filters(ops, FILTER_MONO) == std::vector<std::vector<int>>{{-192, 128, 0, 0, 255}};
      if (flash) {
        seen.push_back(t);
        // Every flash tick also carries this exact level filter.
        EXPECT_EQ(Filters(ops, FILTER_LEVEL), (std::vector<std::vector<int>>{{64, 64, 100, 64, 255}}));
      }
    }
    EXPECT_EQ(seen, c.flashes) << c.kind;
  }
  // A gap between two strikes and the fade-out, exact.
  RunEvent(12, 74, 120);  // w = 0.5
  EXPECT_EQ(Filters(Filtered(), FILTER_LEVEL), (std::vector<std::vector<int>>{{44, 199, 100, 16, 231}}));
  RunEvent(12, 104, 120);  // w = 0.5 on the way out
  EXPECT_EQ(Filters(Filtered(), FILTER_LEVEL), (std::vector<std::vector<int>>{{12, 255, 100, 0, 231}}));
}

// ---- Exact filter arguments ------------------------------------------------------------------

TEST_F(ScreenEffects, HitZoomContrast) {
  stageNumber = 9;  // nothing else filters
  struct Case {
    int16_t timer;
    std::vector<std::vector<int>> levels;
  };
  // Only timers 1 to 31 trace a level filter; 0, 32 and negative values trace none.
  const Case cases[] = {{1, {{34, 209, 100, 0, 255}}},
                        {16, {{18, 231, 100, 0, 255}}},
                        {31, {{1, 254, 100, 0, 255}}},
                        {0, {}},
                        {32, {}},
                        {-1, {}}};
  for (const Case& c : cases) {
    player.zoomTimer = c.timer;
    EXPECT_EQ(Filters(Filtered(), FILTER_LEVEL), c.levels) << c.timer;
  }
}

TEST_F(ScreenEffects, Stage1BossInvertsOncePerTickAtPattern55) {
  stageNumber = 1;
  RunBossRow(5);
  enemySlots[0].state = ENEMY_ACTION;
  // With slowMotionFrames set, only subStep 0 of pattern 55 traces the inversion; other substeps
  // and patterns trace none.
  slowMotionFrames = 10;
  struct Case {
    int pattern, subStep;
    size_t inversions;
  };
  const Case cases[] = {{55, 0, 1}, {55, 1, 0}, {55, 3, 0}, {54, 0, 0}, {56, 0, 0}};
  for (const Case& c : cases) {
    enemySlots[0].pattern = static_cast<uint16_t>(c.pattern);
    subStep = c.subStep;
    const std::vector<Op> ops = Filtered();
    EXPECT_EQ(Filters(ops, FILTER_INVERT).size(), c.inversions) << c.pattern << " " << c.subStep;
    const int p = c.pattern;
    // The level filter is traced at every pattern. At 55 it is 25 * 64 / 30 = 53, and (30 - 55) *
    // 8 / 30 truncates toward zero to -6, giving 249.
    EXPECT_EQ(Filters(ops, FILTER_LEVEL),
              (std::vector<std::vector<int>>{{(p - 30) * 64 / 30, (30 - p) * 8 / 30 + 255, 100, 0, 255}}));
  }
}

TEST_F(ScreenEffects, MosaicLensCellsAndTargets) {
  stageNumber = 9;
  enemySlots[0].E_X = 700.7f, enemySlots[0].E_Y = 500.2f;
  cameraX = 100, cameraY = 50;
  // The 512-pixel square sits at the first enemy slot's screen position minus 256: 700 - 100 - 256
  // = 344 and 500 - 50 - 256 = 194. The .7 and .2 do not change these truncated values.
  const int ox = static_cast<int>(700 - 100.0f - 256), oy = static_cast<int>(500 - 50.0f - 256);
  struct Case {
    uint8_t lens;
    int frames;
    int cell;
  };
  // Switching on at 36 ticks left starts with cells of 1; a count past 36
  // would give cells of 0 or less (kept at 1); switching off ends at 20.
  const Case cases[] = {{1, 36, 1}, {1, 18, 11}, {1, 0, 20}, {1, 100, 1}, {0, 36, 20}, {0, 18, 10}, {0, 1, 1}};
  for (const Case& c : cases) {
    mosaicLens = c.lens, bossEffectFrames = c.frames;
    const std::vector<Op> ops = Filtered();
    const std::vector<Op> shrink = DrawsOf(ops, "DrawImageStretched", 4, screenMain);
    ASSERT_EQ(shrink.size(), 1u) << c.frames;
    EXPECT_EQ(shrink[0].target, screenCopy);
    // screenMain is shrunk into screenCopy by the cell size, e.g. cell 11 gives 800 / 11 = 72 by
    // 450 / 11 = 40.
    EXPECT_EQ(shrink[0].args[2], 800 / c.cell) << int(c.lens) << " " << c.frames;
    EXPECT_EQ(shrink[0].args[3], 450 / c.cell);
    // The e_ef_35 mask is stretched into squareB.
    const std::vector<Op> mask = DrawsOf(ops, "DrawImageStretched", 4, H("e_ef_35"));
    ASSERT_EQ(mask.size(), 1u);
    EXPECT_EQ(mask[0].target, screenSquareB);
    const std::vector<Op> cells = Named(ops, "DrawImagePartStretched");
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].target, screenSquareA);
    EXPECT_EQ(cells[0].filter, TEXTURE_FILTER_NEAREST);
    // The shrunken picture is drawn back at full screen size into squareA with nearest filtering.
    // It is shifted by (-ox, -oy) so that squareA's origin lands on (ox, oy) of the screen.
    EXPECT_EQ(cells[0].args, (std::vector<double>{double(-ox), double(-oy), double(800 - ox), double(450 - oy), 0, 0,
                                                  double(800 / c.cell), double(450 / c.cell), double(screenCopy), 0}));
    const std::vector<Op> select = Named(ops, "BlendImages");
    ASSERT_EQ(select.size(), 1u);
    // squareA is combined with squareB at 255 in IMAGE_BLEND_SELECT mode, then squareA is drawn
    // onto screenMain at (ox, oy).
    EXPECT_EQ(select[0].args,
              (std::vector<double>{double(screenSquareA), double(screenSquareB), 255, IMAGE_BLEND_SELECT, 0, 1, 2, 4}));
    const std::vector<Op> square = DrawsOf(ops, "DrawImage", 2, screenSquareA);
    ASSERT_EQ(square.size(), 1u);
    EXPECT_EQ(square[0].target, screenMain);
    EXPECT_EQ(square[0].args, (std::vector<double>{double(ox), double(oy), double(screenSquareA), 1}));
    // In that order.
    std::vector<std::string> order;
    for (const Op& o : ops)
      if (o.op == "DrawImageStretched" || o.op == "DrawImagePartStretched" || o.op == "BlendImages" ||
          o.op == "DrawImage")
        order.push_back(o.op);
    EXPECT_EQ(order, (std::vector<std::string>{"DrawImageStretched", "DrawImageStretched", "DrawImagePartStretched",
                                               "BlendImages", "DrawImage"}));
  }
  // Lens off with no frames left: no lens pass at all.
  mosaicLens = 0, bossEffectFrames = 0;
  EXPECT_TRUE(Named(Filtered(), "BlendImages").empty());
}

TEST_F(ScreenEffects, SuperFiltersWaitForTheDefeatedBoss) {
  stageNumber = 9;
  activeSpecials[0].active = 1;
  // A super on row 8 with player.time 73 traces a single mono filter.
  activeSpecials[0].rowIndex = 8;
  player.time = 73;
  EXPECT_EQ(Filters(Filtered(), FILTER_MONO), (std::vector<std::vector<int>>{{-48, 118, 0, 0, 255}}));
  // A defeated boss with phase-break and freeze frames running suppresses that filter.
  BOSS_BATTLETIME = 10, enemySlots[0].state = ENEMY_DEFEATED, phaseBreakFrames = 5, freezeFrames = 5;
  EXPECT_TRUE(Filters(Filtered(), FILTER_MONO).empty());
  freezeFrames = 0;
  activeSpecials[0].rowIndex = 7;
  struct Case {
    int tmp2;
    size_t levels, darkRects, inversions;
  };
  // On row 7, player.tmp2 picks the filters: 90 gives a level filter, 93 a dark rectangle, 100 a
  // level filter and an inversion, and 192 and 0 nothing.
  const Case cases[] = {{90, 1, 0, 0}, {93, 0, 1, 0}, {100, 1, 0, 1}, {192, 0, 0, 0}, {0, 0, 0, 0}};
  for (const Case& c : cases) {
    player.tmp2 = c.tmp2;
    const std::vector<Op> ops = Filtered();
    EXPECT_EQ(Filters(ops, FILTER_LEVEL).size(), c.levels) << c.tmp2;
    EXPECT_EQ(Named(ops, "DrawRectangle").size(), c.darkRects) << c.tmp2;
    EXPECT_EQ(Filters(ops, FILTER_INVERT).size(), c.inversions) << c.tmp2;
  }
}

// ---- Overlays --------------------------------------------------------------------------------

TEST_F(ScreenEffects, OverlayTimelines) {
  G_TIME = 200;  // no opening picture
  // The frame-rate number only for showFps 1.
  for (int show : {0, 1, 2}) {
    launchConfig.showFps = show;
    size_t at = 0;
    // The frame-rate number is identified by its position, (790, 440).
    for (const Op& o : Named(Overlays(), "DrawImageRotated")) at += o.args[0] == 790 && o.args[1] == 440 ? 1 : 0;
    EXPECT_EQ(at, show == 1 ? 1u : 0u) << show;
  }
  launchConfig.showFps = 0;

  // A flash of 2 covers the next two frames.
  flashFrames = 2;
  std::vector<size_t> shown;
  // The capture image is drawn on two passes and not on the third, and the counter is consumed
  // down to 0.
  for (int i = 0; i < 3; ++i) shown.push_back(DrawsOf(Overlays(), "DrawImageRotated", 4, kCapture).size());
  EXPECT_EQ(shown, (std::vector<size_t>{1, 1, 0}));
  EXPECT_EQ(flashFrames, 0);

  // The phase-bonus banner: nothing for the first 76 frames after 180.
  phaseBonusShown = 400000000;  // times 10 needs 64 bits
  std::vector<int> drawn;       // the label is drawn (at 104 with amount 0)
  for (int p = 180; p >= 0; --p) {
    phaseBonusBannerFrames = p;
    // The label is the font_06 picture; the banner counter runs down from 180.
    const std::vector<Op> label = DrawsOf(Overlays(), "DrawImageRotated", 4, H("font_06"));
    if (!label.empty()) drawn.push_back(p);
    if (p == 100) {
      ASSERT_EQ(label.size(), 1u);
      EXPECT_EQ(label[0].amount, 4 * 255 / 8);
      // At 100, four frames after the label first appears, its amount is 4 * 255 / 8 = 127 and its
      // scale 1.32.
      EXPECT_NEAR(label[0].args[2], 1.32, 1e-6);
    }
  }
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.front(), 104);
  EXPECT_EQ(drawn.back(), 1);
  // Frames 104 down to 1, each exactly once.
  EXPECT_EQ(drawn.size(), 104u);
  phaseBonusBannerFrames = 50;
  // The number's first digit drawn is the ones of 4,000,000,000: the 0 of digit set 0.
  const std::vector<Op> digits = DrawsOf(Overlays(), "DrawImageRotated", 4, kDigits + 0);
  ASSERT_FALSE(digits.empty());
  EXPECT_EQ(digits[0].args[0], 455);
  // The leading 4 of 4,000,000,000 is drawn from digit set 0 as well.
  EXPECT_FALSE(DrawsOf(Overlays(), "DrawImageRotated", 4, kDigits + 4).empty());
}

TEST_F(ScreenEffects, ChapterBannerLettersByStage) {
  G_TIME = 200;
  CHAPTER_TIME = 150;  // every letter stands
  struct Case {
    int stage;
    std::vector<int> cells;
  };
  // Stages 6 and 9 have no banner; each letter has its own r_window02 frame.
  const Case cases[] = {{0, {0, 1, 9}}, {2, {0, 3, 9}}, {5, {7, 8, 9}}, {6, {}}, {9, {}}};
  for (const Case& c : cases) {
    stageNumber = c.stage;
    const std::vector<Op> ops = Overlays();
    std::vector<int> cells;
    for (const Op& o : Named(ops, "DrawImageRotated")) {
      // The offset from font_04's first cell identifies the letter; only cells 0 to 9 count.
      const int h = static_cast<int>(o.args[4]) - H("font_04");
      if (h >= 0 && h < 10) {
        cells.push_back(h);
        EXPECT_EQ(o.args[1], 200);
        EXPECT_EQ(o.amount, 255);
      }
    }
    EXPECT_EQ(cells, c.cells) << c.stage;
    EXPECT_EQ(DrawsOf(ops, "DrawImageRotated", 4, H("r_window02")).size(), c.cells.size());
  }
  // A letter spinning in: 4 frames after its start, a quarter of the way.
  stageNumber = 0;
  CHAPTER_TIME = 206;  // letter 0 ends its spin at 194
  // Cell 0 of font_04 is the first letter of stage 0's banner.
  const std::vector<Op> first = DrawsOf(Overlays(), "DrawImageRotated", 4, H("font_04", 0));
  ASSERT_EQ(first.size(), 1u);
  // 4 * 255 / 16 = 63, with the scale at 0.4 and the angle at 144 half-degrees.
  EXPECT_EQ(first[0].amount, 4 * 255 / 16);
  EXPECT_NEAR(first[0].args[2], 0.4, 1e-6);
  EXPECT_NEAR(first[0].args[3], 144 * 0.008726646259971648, 1e-5);
}

TEST_F(ScreenEffects, OpeningPictureByMode) {
  struct Case {
    uint8_t mode;
    int stage, retries;
    uint8_t newRun;
    int picture;
  };
  // Mode, stage, retries and the new-run flag choose the picture; boss rush at stage 3 shows the
  // capture image instead.
  const Case cases[] = {
      {GAME_MODE_STORY, 1, 0, 0, H("fade01")},     {GAME_MODE_STORY, 1, 1, 1, H("fade00")},
      {GAME_MODE_STORY, 0, 0, 1, H("fade03")},     {GAME_MODE_PRACTICE, 2, 0, 0, H("fade03")},
      {GAME_MODE_BOSS_RUSH, 0, 0, 0, H("fade05")}, {GAME_MODE_BOSS_RUSH_HARD, 0, 0, 0, H("fade06")},
      {GAME_MODE_BOSS_RUSH, 3, 0, 0, kCapture},
  };
  for (const Case& c : cases) {
    gameMode = c.mode, stageNumber = c.stage, stageRetries = static_cast<uint8_t>(c.retries);
    titleStartFade = c.newRun;
    // The picture shows plainly at tick 12, dissolves at 42 and is gone by 72.
    G_TIME = 12;
    std::vector<Op> ops = Overlays();
    EXPECT_EQ(DrawsOf(ops, "DrawImageRotated", 4, c.picture).size(), 1u) << int(c.mode) << " " << c.stage;
    G_TIME = 42;
    ops = Overlays();
    const std::vector<Op> dissolve = DrawsOf(ops, "DrawImageWithTransitionMask", 2, c.picture);
    ASSERT_EQ(dissolve.size(), 1u) << int(c.mode);
    // At 42, thirty ticks past 12, the dissolve amount is 30 * 255 / 60 = 127, drawn through the
    // kMask transition mask.
    EXPECT_EQ(dissolve[0].args, (std::vector<double>{0, 0, double(c.picture), 1, double(kMask), 30 * 255 / 60, 128}));
    G_TIME = 72;
    EXPECT_TRUE(Named(Overlays(), "DrawImageWithTransitionMask").empty());
  }
  // The exhibition mode never opens on a picture.
  gameMode = GAME_MODE_ENBU;
  ENBU = 500;
  // Ticks 0, 12 and 40 surround the ticks at which the other modes show or dissolve their picture.
  for (int t : {0, 12, 40}) {
    G_TIME = t;
    const std::vector<Op> ops = Overlays();
    EXPECT_TRUE(Named(ops, "DrawImageWithTransitionMask").empty());
    for (const char* fade : {"fade00", "fade01", "fade03", "fade05", "fade06"})
      EXPECT_TRUE(DrawsOf(ops, "DrawImageRotated", 4, H(fade)).empty());
  }
}

TEST_F(ScreenEffects, ExhibitionTimerShowsTenSecondsThenCountsToZero) {
  gameMode = GAME_MODE_ENBU;
  struct Case {
    int enbu;
    int tens, ones;  // the seconds' digits, drawn at x 364 and 382
  };
  // 600 to 690 show 10, 300 shows 05 (300 / 60 = 5), and zero or negative values show 00.
  const Case cases[] = {{690, 1, 0}, {650, 1, 0}, {600, 1, 0}, {300, 0, 5}, {0, 0, 0}, {-5, 0, 0}, {-200, 0, 0}};
  for (const Case& c : cases) {
    ENBU = c.enbu;
    const std::vector<Op> ops = Overlays();
    int tens = -1, ones = -1;
    for (const Op& o : Named(ops, "DrawImageRotated")) {
      const int d = static_cast<int>(o.args[4]) - kLarge;
      // Large digits at y 156 only, with the tens at x 364 and the ones at 382.
      if (d < 0 || d > 9 || o.args[1] != 156) continue;
      if (o.args[0] == 364) tens = d;
      if (o.args[0] == 382) ones = d;
    }
    EXPECT_EQ(tens, c.tens) << c.enbu;
    EXPECT_EQ(ones, c.ones) << c.enbu;
    // Large glyph 14 appears once in every case, beside the digits.
    EXPECT_EQ(DrawsOf(ops, "DrawImageRotated", 4, kLarge + 14).size(), 1u);
  }
  ENBU = 691;
  // Above 690, glyph 14 is no longer drawn.
  EXPECT_TRUE(DrawsOf(Overlays(), "DrawImageRotated", 4, kLarge + 14).empty());
}

}  // namespace
