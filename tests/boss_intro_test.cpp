// The boss appearance read from the draw-call trace on telling frames: the
// held stage picture and its filters, the burst, the split halves, the names
// and titles, the endings and the frame-rate counter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "bosses/boss.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "frame/save.h"
#include "frame/startup.h"
#include "platform/render.h"
#include "platform/trace.h"
#include "stage/catalogue.h"
#include "stage/numbers.h"
#include "stage/resources.h"
#include "stage/stage_state.h"

namespace {

// Catalogue cells get made-up handles from this base up, so any handle read back from a trace maps
// to one row and cell; SetUp stores exactly these values in catalogueImages.
constexpr int kCatalogue = 100000;  // + row * 64 + cell
// Number glyphs get handles kDigits to kDigits + kNumberGlyphCount - 1, and the frame-rate test
// tells a digit draw apart by that range alone.
constexpr int kDigits = 90000;

// Gives the made-up handle SetUp gave a named catalogue row's cell, found by row name. For
// example, a row found at index 3 with cell 2 gives 100000 + 192 + 2 = 100194, which Of then
// matches against each draw's image argument.
int H(const char* row, int cell = 0) { return kCatalogue + FindCatalogueRow(row) * 64 + cell; }

// One traced operation: its name, its argument string parsed into numbers, the target it drew
// onto, and the blend mode and amount in force.
struct Call {
  std::string op;
  std::vector<double> args;
  Handle target;
  int blend, amount;
};

// Where a draw has its image; -1 for none.
int ImageArgument(const std::string& op) {
  // The rotated and stretched draws carry their image as the fifth number and DrawImage as the
  // third. Every other op, FilterImage included, gets -1, so Of never picks it even when its first
  // argument is the same handle.
  if (op == "DrawImageRotated" || op == "DrawImageRotatedFloat" || op == "DrawImageStretched") return 4;
  if (op == "DrawImage") return 2;
  return -1;
}

// Runs DrawBossIntro alone with a chosen frame number and checks what it drew, and onto which
// target, from the draw trace rather than from pixels.
class BossIntro : public ::testing::Test {
 protected:
  // The draw targets the sequence uses, made once: main, copy, stage, fxA,
  // blur, then alphaA and alphaB with alpha, and the capture image.
  static inline Handle targets[8];
  // The targets are made once for the whole suite. The alpha flag is set only around the two alpha
  // targets and cleared again, so the capture image and any later creation come out without alpha.
  static void SetUpTestSuite() {
    for (int i = 0; i < 5; ++i) targets[i] = CreateRenderTarget(800, 450);
    SetCreateWithAlphaFlag(1);
    targets[5] = CreateRenderTarget(800, 450);
    targets[6] = CreateRenderTarget(800, 450);
    SetCreateWithAlphaFlag(0);
    targets[7] = CreateImage(800, 450, 0);
  }
  // Each test starts from ResetGameState and then points the eight screen globals back at the
  // suite's targets, in the same order as the targets array. This way the handles seen in a trace
  // are the same in every test.
  void SetUp() override {
    ResetGameState();
    Handle* const globals[8] = {&screenMain, &screenCopy,   &screenStage,  &screenFxA,
                                &screenBlur, &screenAlphaA, &screenAlphaB, &captureImage};
    for (int i = 0; i < 8; ++i) *globals[i] = targets[i];
    // Fixed colours: the bright-clip test compares a traced argument with colorBlack as an int.
    colorWhite = MakeColor(255, 255, 255), colorBlack = MakeColor(0, 0, 0);
    colorRed = MakeColor(255, 0, 0), colorBlue = MakeColor(0, 0, 255);
    // Every catalogue cell, used or not, gets its handle and a 64 by 64 size before any frame is
    // drawn.
    for (int r = 0; r < CATALOGUE_ROW_COUNT; ++r)
      for (int c = 0; c < CATALOGUE_CELLS_MAX; ++c) catalogueImages[r][c] = ImageEntry{kCatalogue + r * 64 + c, 64, 64};
    // Glyphs are 19 by 26 with handles from kDigits up.
    for (int i = 0; i < kNumberGlyphCount; ++i) numberGlyphs[i] = ImageEntry{kDigits + i, 19, 26};
  }
  // Turns tracing off even when an assertion inside a test returned early, so no trace leaks into
  // the next test.
  void TearDown() override { SetDrawTraceEnabled(false); }

  // Every traced operation of one frame o, with its arguments as numbers.
  static std::vector<Call> Frame(int o) {
    // The frame to draw is chosen only through bossIntroFrames; DrawBossIntro is called once, with
    // nothing stepped before it.
    bossIntroFrames = o;
    SetDrawTraceEnabled(true);
    DrawBossIntro();
    std::vector<Call> out;
    for (const DrawTraceEntry& e : GetDrawTrace()) {
      Call c{e.op, {}, e.target, e.blendMode, e.amount};
      // Args is a comma-separated list of numbers. strtod reads one number at a time, and the loop
      // stops at the end of the string or at the first piece that is not a number (end == s).
      for (const char* s = e.args; *s != '\0';) {
        char* end;
        c.args.push_back(std::strtod(s, &end));
        if (end == s) break;
        // Steps over a single comma. If anything else follows a number, the next strtod call reads
        // nothing and the loop ends.
        s = *end == ',' ? end + 1 : end;
      }
      out.push_back(c);
    }
    SetDrawTraceEnabled(false);
    return out;
  }
  // Keeps the draws whose image argument, turned back into a Handle, equals image; draws with too
  // few arguments are skipped instead of read out of range.
  static std::vector<Call> Of(const std::vector<Call>& calls, Handle image) {
    std::vector<Call> out;
    for (const Call& c : calls) {
      const int k = ImageArgument(c.op);
      if (k >= 0 && k < static_cast<int>(c.args.size()) && static_cast<Handle>(c.args[k]) == image) out.push_back(c);
    }
    return out;
  }
  // Keeps the calls with exactly this operation name, in trace order.
  static std::vector<Call> Ops(const std::vector<Call>& calls, const char* op) {
    std::vector<Call> out;
    for (const Call& c : calls)
      if (c.op == op) out.push_back(c);
    return out;
  }
  // The position in the frame of the first call matching op and first argument.
  static int IndexOf(const std::vector<Call>& calls, const char* op, double first, int from = 0) {
    // A linear scan from from, comparing the first argument exactly as a double; it gives -1 when
    // nothing matches, so callers must check for that before indexing.
    for (int i = from; i < static_cast<int>(calls.size()); ++i)
      if (calls[i].op == op && !calls[i].args.empty() && calls[i].args[0] == first) return i;
    return -1;
  }
};

// Covers the held picture over frames 2 to 25: it is taken from screenMain only on frame 2 and
// then filtered again on each frame. The captured frame is laid over it, fading, until it is gone
// on frame 25.
TEST_F(BossIntro, HeldPictureGreysAndBlursAndTheCapturedFrameFadesOut) {
  struct Case {
    int o, gauss, captureAlpha;  // -1: captureImage not drawn
    bool takesPicture;
  };
  // The blur radius follows min((o * 200 - 200) / 24, 200), as the picture test applies it. Frame
  // 3 gives 400 / 24 = 16, frame 24 gives 4600 / 24 = 191, and frame 25 reaches the cap of 200.
  const Case cases[] = {{2, 8, 244, true}, {3, 16, 233, false}, {24, 191, 10, false}, {25, 200, -1, false}};
  for (const Case& c : cases) {
    const std::vector<Call> calls = Frame(c.o);
    // Exactly one draw of screenMain as an image, onto screenFxA, on frame 2 only; later frames
    // work on what was kept then.
    const std::vector<Call> taken = Of(calls, screenMain);
    ASSERT_EQ(taken.size(), c.takesPicture ? 1u : 0u) << c.o;
    if (c.takesPicture) EXPECT_EQ(taken[0].target, screenFxA);
    const std::vector<Call> filters = Ops(calls, "FilterImage");
    // The mono filter and then the gauss filter run on screenFxA before anything else filters. The
    // last three numbers, 0, 0, 255, are the same in every filter call checked here.
    ASSERT_GE(filters.size(), 2u);
    EXPECT_EQ(filters[0].args, (std::vector<double>{double(screenFxA), FILTER_MONO, -24, 26, 0, 0, 255}));
    EXPECT_EQ(filters[1].args, (std::vector<double>{double(screenFxA), FILTER_GAUSS, 8, double(c.gauss), 0, 0, 255}));
    // The held picture is the base of the composed picture.
    const std::vector<Call> base = Of(calls, screenFxA);
    ASSERT_EQ(base.size(), 1u);
    EXPECT_EQ(base[0].target, screenCopy);
    EXPECT_EQ(base[0].blend, BLEND_NONE);
    // The captured image is drawn alpha-blended onto screenCopy, at 244 on frame 2 down to 10 on
    // frame 24, and not at all on frame 25.
    const std::vector<Call> capture = Of(calls, captureImage);
    ASSERT_EQ(capture.size(), c.captureAlpha < 0 ? 0u : 1u) << c.o;
    if (c.captureAlpha >= 0) {
      EXPECT_EQ(capture[0].target, screenCopy);
      EXPECT_EQ(capture[0].blend, BLEND_ALPHA);
      EXPECT_EQ(capture[0].amount, c.captureAlpha);
    }
    // screenCopy, then the name layer, onto screenMain.
    const std::vector<Call> composed = Of(calls, screenCopy);
    // The composed screenCopy reaches screenMain in a single draw.
    ASSERT_EQ(composed.size(), 1u);
    EXPECT_EQ(composed[0].target, screenMain);
    EXPECT_EQ(composed[0].args[5], 0);  // opaque
  }
}

// Frame 50 levels screenCopy and adds the light burst twice, the second draw at twice the scale
// and a lower amount. Frame 53 turns the burst subtractive, adds a white rectangle, and filters
// screenCopy with mono and then level.
TEST_F(BossIntro, LightBurstLevelsThenTearsOpen) {
  std::vector<Call> calls = Frame(50);
  // Found by the first FilterImage whose first argument is screenCopy's handle; the filters on
  // screenFxA come earlier but fail that match.
  int level = IndexOf(calls, "FilterImage", screenCopy);
  ASSERT_GE(level, 0);
  EXPECT_EQ(calls[level].args, (std::vector<double>{double(screenCopy), FILTER_LEVEL, 64, 224, 100, 0, 255}));
  std::vector<Call> burst = Of(calls, H("bossev00"));
  ASSERT_EQ(burst.size(), 2u);
  EXPECT_NEAR(burst[0].args[2], 1.2, 1e-9);
  EXPECT_NEAR(burst[1].args[2], 2.4, 1e-9);
  EXPECT_EQ(burst[0].blend, BLEND_ADD);
  EXPECT_EQ(burst[0].amount, 255);
  EXPECT_EQ(burst[1].amount, 96);

  calls = Frame(53);
  const std::vector<Call> rects = Ops(calls, "DrawRectangle");
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].blend, BLEND_ADD);
  EXPECT_EQ(rects[0].amount, 192);
  burst = Of(calls, H("bossev00"));
  ASSERT_EQ(burst.size(), 2u);
  EXPECT_EQ(burst[0].blend, BLEND_SUB);
  EXPECT_EQ(burst[1].blend, BLEND_SUB);
  level = IndexOf(calls, "FilterImage", screenCopy);
  ASSERT_GE(level, 0);
  EXPECT_EQ(calls[level].args, (std::vector<double>{double(screenCopy), FILTER_MONO, -128, 128, 0, 0, 255}));
  // The level filter must come directly after the mono one, since it is read at level + 1.
  EXPECT_EQ(calls[level + 1].args, (std::vector<double>{double(screenCopy), FILTER_LEVEL, 0, 128, 100, 0, 255}));
  // The split bars begin here; none before.
  EXPECT_EQ(Of(calls, H("bossev03", 2)).size(), 2u);
  // The bars of bossev03 cell 2 are drawn in pairs from frame 53; frame 52 has none.
  EXPECT_TRUE(Of(Frame(52), H("bossev03", 2)).empty());
}

// At frame 80 the held picture is split into two shifted halves on screenBlur. The portraits,
// emblem and bars are drawn, and the names slide in.
TEST_F(BossIntro, SplitHalvesPortraitsEmblemsAndNamesAtFrame80) {
  const std::vector<Call> calls = Frame(80);
  // The two shifted copies of the held picture, each on screenBlur.
  const std::vector<Call> halves = Of(calls, screenFxA);
  ASSERT_EQ(halves.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(halves[i].target, screenBlur);
    // The left half is placed at x 200 and the right one at x 599, one pixel short of symmetric
    // about x 400.
    EXPECT_EQ(halves[i].args[0], i == 0 ? 200 : 599);
    EXPECT_NEAR(halves[i].args[2], 1.4977, 1e-4);
  }
  const std::vector<Call> hero = Of(calls, H("bossface0a")), boss = Of(calls, H("bossface00"));
  ASSERT_EQ(hero.size(), 1u);
  ASSERT_EQ(boss.size(), 1u);
  EXPECT_EQ(hero[0].amount, 127);
  EXPECT_EQ(boss[0].amount, 127);
  EXPECT_EQ(hero[0].args[0], 250);
  EXPECT_EQ(hero[0].args[1], 270);
  EXPECT_EQ(boss[0].args[1], 180);
  // Each half is overlaid with the scan lines and copied without its black.
  const std::vector<Call> into = Ops(calls, "FilterImageInto");
  ASSERT_EQ(into.size(), 2u);
  EXPECT_EQ(into[0].args, (std::vector<double>{double(screenBlur), double(screenAlphaA), FILTER_BRIGHT_CLIP, 2, 1, 0,
                                               double(static_cast<int>(colorBlack)), 255}));
  // Two overlay blends at strength 24, the scan lines of the existing comment.
  const std::vector<Call> overlays = Ops(calls, "BlendImages");
  ASSERT_EQ(overlays.size(), 2u);
  EXPECT_EQ(overlays[0].args[2], 24);
  EXPECT_EQ(overlays[0].args[3], IMAGE_BLEND_OVERLAY);
  EXPECT_EQ(Of(calls, H("bossev04", 0)).size(), 1u);

  // Cell 0 of bossev06 is drawn at y 50 and cell 1 at y 399.
  const std::vector<Call> upper = Of(calls, H("bossev06", 0)), lower = Of(calls, H("bossev06", 1));
  ASSERT_EQ(upper.size(), 1u);
  ASSERT_EQ(lower.size(), 1u);
  EXPECT_EQ(upper[0].args[1], 50);
  EXPECT_EQ(lower[0].args[1], 399);

  // Names: slid in on screenCopy, then twice each on the name layer.
  const std::vector<Call> names = Of(calls, H("bossname0a")), bossNames = Of(calls, H("bossname00"));
  ASSERT_EQ(names.size(), 3u);
  ASSERT_EQ(bossNames.size(), 3u);
  EXPECT_EQ(names[0].target, screenCopy);
  EXPECT_EQ(names[0].blend, BLEND_ADD);
  EXPECT_EQ(names[0].amount, 255);
  EXPECT_EQ(names[0].args[0], 392);
  EXPECT_EQ(names[0].args[1], 160);
  EXPECT_EQ(bossNames[0].args[0], 408);
  EXPECT_EQ(bossNames[0].args[1], 290);
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(names[i].target, screenAlphaA);
    EXPECT_EQ(names[i].blend, BLEND_ALPHA);
  }
  // The titles have not started by frame 80.
  EXPECT_TRUE(Of(calls, H("bosshuta0a")).empty());
}

// By frame 100 the titles, the centred emblem and the rings are all drawn, each title once
// additive and once alpha at 127.
TEST_F(BossIntro, TitlesCentreEmblemAndRingsAtFrame100) {
  const std::vector<Call> calls = Frame(100);
  for (const char* title : {"bosshuta0a", "bosshuta00"}) {
    const std::vector<Call> t = Of(calls, H(title));
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].blend, BLEND_ADD);
    EXPECT_EQ(t[1].blend, BLEND_ALPHA);
    EXPECT_EQ(t[0].amount, 127);
    EXPECT_EQ(t[1].amount, 127);
  }
  const std::vector<Call> emblem = Of(calls, H("bossev07"));
  ASSERT_EQ(emblem.size(), 2u);
  EXPECT_EQ(emblem[0].blend, BLEND_ALPHA);
  EXPECT_EQ(emblem[0].amount, 57);
  EXPECT_EQ(emblem[1].blend, BLEND_ADD);
  EXPECT_EQ(emblem[1].amount, 153);
  // The additive emblem draw is scaled 1.088.
  EXPECT_NEAR(emblem[1].args[2], 1.088, 1e-9);

  // Ring i: m = (100 + 2i) mod 20, scale m^3 / 4000, additive 8 trunc(100 r) below 0.2.
  struct Ring {
    int i, cell, amount;
    double scale;
  };
  // Ring 4 has m = 108 mod 20 = 8 and scale 512 / 4000 = 0.128. Since 0.128 is below 0.2, its
  // amount is 8 * 12 = 96 and its angle is (1600 mod 720) * pi / 360 = 160 * pi / 360. Ring 9 has
  // m = 18 and scale 5832 / 4000 = 1.458, with the full 160.
  for (const Ring& r : {Ring{0, 0, 0, 0.0}, Ring{4, 1, 96, 0.128}, Ring{5, 2, 160, 0.25}, Ring{9, 0, 160, 1.458}}) {
    const std::vector<Call> rings = Of(calls, H("tenkei06", r.cell));
    const Call* hit = nullptr;
    for (const Call& c : rings)
      if (std::fabs(c.args[2] - r.scale) < 1e-5) hit = &c;
    ASSERT_NE(hit, nullptr) << r.i;
    EXPECT_EQ(hit->amount, r.amount) << r.i;
    EXPECT_NEAR(hit->args[3], ((400 * r.i) % 720) * M_PI / 360.0, 1e-5) << r.i;
  }
  // Stage 6 draws neither names nor titles at frame 100.
  stageNumber = 6;
  const std::vector<Call> late = Frame(100);
  EXPECT_TRUE(Of(late, H("bossname0a")).empty());
  EXPECT_TRUE(Of(late, H("bosshuta00")).empty());
  // The last stage's rings grow 2.6 times faster and its halves stand at +-500.
  bool fast = false;
  // Ring 4 at 2.6 times the growth gives 0.128 * 2.6 = 0.3328.
  for (const Call& c : Of(late, H("tenkei06", 1))) fast = fast || std::fabs(c.args[2] - 0.3328) < 1e-5;
  EXPECT_TRUE(fast);
  const std::vector<Call> halves = Of(late, screenFxA);
  ASSERT_EQ(halves.size(), 2u);
  EXPECT_EQ(halves[0].args[0], -100);
  EXPECT_EQ(halves[1].args[0], 900);
}

// The endings: an additive white rectangle on screenMain fades in from frame 328 and is full by
// 359. Stage 6 instead shows the e_ef_47 flash and then whites out from 292.
TEST_F(BossIntro, EndingsWhiteOutAndTheLastStageFlashes) {
  struct Case {
    int stage, o;
    int whiteAmount;    // -1: no white rectangle
    double flashScale;  // < 0: no e_ef_47
  };
  // The flash scale rises by 0.5 a frame, from 2.5 at frame 285 to 2.5 + 6 * 0.5 = 5.5 at frame
  // 291. The white is already full at stage 6 frame 292.
  const Case cases[] = {
      {0, 327, -1, -1},  {0, 328, 7, -1},   {0, 359, 255, -1}, {3, 375, 255, -1}, {6, 279, -1, -1},
      {6, 285, -1, 2.5}, {6, 291, -1, 5.5}, {6, 292, 255, -1}, {6, 375, 255, -1},
  };
  for (const Case& c : cases) {
    stageNumber = c.stage;
    const std::vector<Call> calls = Frame(c.o);
    std::vector<Call> white;
    // Only rectangles drawn onto screenMain count as the white-out, so the frame-53 burst
    // rectangle drawn elsewhere does not count here.
    for (const Call& r : Ops(calls, "DrawRectangle"))
      if (r.target == screenMain) white.push_back(r);
    ASSERT_EQ(white.size(), c.whiteAmount < 0 ? 0u : 1u) << c.stage << " " << c.o;
    if (c.whiteAmount >= 0) {
      EXPECT_EQ(white[0].blend, BLEND_ADD);
      EXPECT_EQ(white[0].amount, c.whiteAmount);
    }
    const std::vector<Call> flash = Of(calls, H("e_ef_47"));
    ASSERT_EQ(flash.size(), c.flashScale < 0 ? 0u : 1u) << c.o;
    if (c.flashScale >= 0) EXPECT_EQ(flash[0].args[2], c.flashScale);
    if (c.stage == 6) EXPECT_TRUE(Of(calls, H("bossname00")).empty());
  }
}

// With showFps on, every sampled frame ends with a digit glyph drawn onto screenMain. With it off,
// no draw in the frame uses a glyph handle.
TEST_F(BossIntro, FrameRateCounterShowsOnEveryFrame) {
  launchConfig.showFps = 1;
  for (int o : {2, 60, 100, 375}) {
    const int before = fpsCalls;
    const std::vector<Call> calls = Frame(o);
    // The count either rises by exactly one for the frame or reads 0.
    EXPECT_TRUE(fpsCalls == before + 1 || fpsCalls == 0) << o;
    // DrawNumber puts the rightmost digit on (790, 440), last of the frame.
    const Call* last = nullptr;
    for (const Call& c : calls)
      if (c.op.rfind("Draw", 0) == 0) last = &c;
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->target, screenMain);
    // For a draw without an image argument, the first number is read instead, so a non-image draw
    // last in the frame would fail the range check.
    const int image = static_cast<int>(last->args[ImageArgument(last->op) >= 0 ? ImageArgument(last->op) : 0]);
    EXPECT_GE(image, kDigits) << last->op;
    EXPECT_LT(image, kDigits + kNumberGlyphCount);
  }
  launchConfig.showFps = 0;
  const int before = fpsCalls;
  const std::vector<Call> calls = Frame(100);
  EXPECT_EQ(fpsCalls, before);
  for (const Call& c : calls) {
    const int k = ImageArgument(c.op);
    if (k >= 0) EXPECT_FALSE(c.args[k] >= kDigits && c.args[k] < kDigits + kNumberGlyphCount) << c.op;
  }
}

}  // namespace
