// The boss appearance: the frozen stage picture turns grey and blurs, a burst
// of light tears it open, it splits into a red half with the character's
// portrait and a blue half with the boss's, the names slide in under pulsing
// rings, and the picture fades to white before the fight.
#include <algorithm>
#include <cstdint>

#include "bosses/boss.h"
#include "effects/effect_recipe.h"
#include "frame/frame_state.h"
#include "frame/main_loop.h"
#include "frame/save.h"
#include "platform/render.h"
#include "stage/geometry.h"
#include "stage/numbers.h"
#include "stage/resources.h"
#include "stage/stage_state.h"

namespace {

// Catalogue rows.
constexpr int kRowTexture = 10;        // p_ef_10
constexpr int kRowWhiteOut = 124;      // e_ef_47
constexpr int kRowRings = 326;         // tenkei06: three ring cells
constexpr int kRowBurst = 334;         // bossev00
constexpr int kRowFlashA = 335;        // bossev01
constexpr int kRowFlashB = 336;        // bossev02
constexpr int kRowSplitBar = 337;      // bossev03: four cells
constexpr int kRowScanLines = 338;     // bossev04: eight cells
constexpr int kRowBanner = 339;        // bossev05
constexpr int kRowEmblems = 340;       // bossev06: upper and lower half
constexpr int kRowCentreEmblem = 341;  // bossev07
constexpr int kRowFaceHero = 345;      // bossface0a
constexpr int kRowFaceBoss = 346;      // bossface00 (the current stage's)
constexpr int kRowNameHero = 347;      // bossname0a
constexpr int kRowNameBoss = 348;      // bossname00
constexpr int kRowTitleHero = 349;     // bosshuta0a
constexpr int kRowTitleBoss = 350;     // bosshuta00

constexpr int kWhiteOutStage = 6;
constexpr int kCube24 = 13824;  // 24^3, the length of the split's ease

// The values of one frame.
struct IntroFrame {
  int o;
  bool lastStage;
  float s;     // half-distance of the split centres
  int k;       // portrait fade, 0..40
  float c, n;  // the slanted split line's half-vector
  float xL, xR;
  double z;  // scale of the shifted stage copies
  double barAngle;
};

IntroFrame IntroValues(int o) {
  IntroFrame f{};
  f.o = o;
  f.lastStage = stageNumber == kWhiteOutStage;
  const float end = f.lastStage ? 500.0f : 200.0f;
  const int left = 84 - o;
  f.s = o <= 84 ? end - static_cast<float>(left * left * left) * end / static_cast<float>(kCube24) : end;
  f.k = std::min(o - 60, 40);
  const int a = (o - 60) / 4 + 130;
  f.c = CosOf(a) * 300.0f;
  f.n = NegSinOf(a) * 300.0f;
  f.xL = 400.0f - f.s;
  f.xR = 400.0f + f.s;
  f.z = 1.0 + static_cast<double>(f.s) * 0.5 / 200.0;
  f.barAngle = TurnOfExact(a);
  return f;
}

Handle IntroImage(int row, int cell = 0) { return CatalogueImage(row, cell).handle; }

void DrawIntroCentred(int row, int cell, double scale, double angle = 0.0) {
  DrawImageRotated(400, 225, scale, angle, IntroImage(row, cell), 1, 0);
}

// The frozen stage picture lives in screenFxA: the main loop clears
// screenStage every frame and the stage layers do not run meanwhile, so on the
// first drawn frame the last finished frame (still in screenMain) is copied
// there, where nothing else draws until the next ordinary frame.
Handle HeldStagePicture(int o) {
  if (o == 2) {
    SetDrawTarget(screenFxA);
    SetBlendMode(BLEND_NONE, 255);
    DrawImageRotated(400, 225, 1.0, 0.0, screenMain, 0, 0);
  }
  return screenFxA;
}

// One half of the split on screenBlur, copied without its black into
// screenAlphaA. `right` picks the blue half with the boss's portrait.
void DrawSplitHalf(const IntroFrame& f, Handle stage, bool right) {
  const float x = right ? f.xR : f.xL;
  const int edge = right ? 0 : 800;
  SetDrawTarget(screenBlur);
  SetBlendMode(BLEND_NONE, 255);
  DrawImageRotated(static_cast<int>(x), 225, f.z, 0.0, stage, 1, 0);
  SetBlendMode(BLEND_ALPHA, 24);
  FillScreen(right ? colorBlue : colorRed);
  SetBlendMode(BLEND_ALPHA, f.k * 255 / 40);
  const float drift = static_cast<float>(f.o - 60) * 0.25f;
  if (right) {
    DrawImageRotatedFloat(550.0f, 175.0f + drift, 1.0, 0.0, IntroImage(kRowFaceBoss), 1, 0);
  } else {
    DrawImageRotatedFloat(250.0f, 275.0f - drift, 1.0, 0.0, IntroImage(kRowFaceHero), 1, 0);
  }
  SetBlendMode(BLEND_NONE, 255);
  DrawQuadrilateral(static_cast<int>(x + f.c), static_cast<int>(225.0f + f.n), edge, 0, edge, 450,
                    static_cast<int>(x - f.c), static_cast<int>(225.0f - f.n), colorBlack, 1);
  BlendImages(screenBlur, screenAlphaB, f.k * 48 / 40, IMAGE_BLEND_OVERLAY);
  FilterImageInto(screenBlur, screenAlphaA, FILTER_BRIGHT_CLIP, BRIGHT_CLIP_LESS, 1, 0, static_cast<int>(colorBlack),
                  255);
}

void DrawSplitLayer(const IntroFrame& f, Handle stage) {
  const int o = f.o;
  SetDrawTarget(screenAlphaA);
  ClearDrawTarget();
  SetDrawTarget(screenAlphaB);
  SetBlendMode(BLEND_NONE, 255);
  DrawImageStretched(0, 0, 800, 450, IntroImage(kRowScanLines, (o / 2) % 8), 0);
  DrawSplitHalf(f, stage, false);
  DrawSplitHalf(f, stage, true);

  SetDrawTarget(screenCopy);
  SetBlendMode(BLEND_NONE, 255);
  FillScreen(MakeColor(255, 234, 204));
  SetBlendMode(BLEND_ALPHA, 128);
  DrawIntroCentred(kRowTexture, 0, 2.0);
  const float growth = f.lastStage ? 0.00065f : 0.00025f;
  for (int i = 0; i < 10; ++i) {
    const int m = (o + 2 * i) % 20;
    const float r = static_cast<float>(m * m * m) * growth;
    SetBlendMode(BLEND_ADD, r < 0.2f ? 8 * static_cast<int>(r * 100.0f) : 160);
    DrawIntroCentred(kRowRings, i % 3, r, HalfDegreesExact((400 * i) % 720));
  }
  SetBlendMode(BLEND_NONE, 255);
  DrawImageRotated(400, 225, 1.0, 0.0, screenAlphaA, 1, 0);
}

void DrawSplitBars(const IntroFrame& f) {
  const int o = f.o;
  if (o <= 52) return;
  const Handle bar = IntroImage(kRowSplitBar, (o / 2) % 4);
  if (o <= 60) {
    for (int amount : {255, 128}) {
      SetBlendMode(BLEND_ADD, amount);
      DrawImageRotated(400, 225, 1.0, f.barAngle, bar, 1, 0);
    }
    return;
  }
  for (int amount : {255, 64}) {
    SetBlendMode(BLEND_ADD, amount);
    DrawImageRotatedFloat(f.xL, 225.0f, 1.0, f.barAngle, bar, 1, 0);
    DrawImageRotatedFloat(f.xR, 225.0f, 1.0, f.barAngle, bar, 1, 0);
  }
}

void DrawLightBurst(int o) {
  const int d = o - 48;
  if (o >= 49 && o <= 54) {
    const bool tear = o >= 53;  // the burst cuts itself out of a white flash
    if (!tear) {
      FilterImage(screenCopy, FILTER_LEVEL, 64, 224, 100, 0, 255);
    } else {
      SetBlendMode(BLEND_ADD, 192);
      FillScreen(colorWhite);
    }
    const int mode = tear ? BLEND_SUB : BLEND_ADD;
    SetBlendMode(mode, 255);
    DrawIntroCentred(kRowBurst, 0, 1.0 + d * 0.1);
    SetBlendMode(mode, 96);
    DrawIntroCentred(kRowBurst, 0, 2.0 + d * 0.2);
    if (tear) {
      FilterImage(screenCopy, FILTER_MONO, -128, 128);
      FilterImage(screenCopy, FILTER_LEVEL, 0, 128, 100, 0, 255);
    }
  } else if (o >= 55 && o <= 62) {
    SetBlendMode(BLEND_ADD, (62 - o) * 255 / 4);
    DrawIntroCentred(kRowFlashA, 0, 1.0 + d * 0.05);
    SetBlendMode(BLEND_ADD, 255);
    DrawIntroCentred(kRowFlashB, 0, 1.0 + d * 0.01);
    SetBlendMode(BLEND_ADD, 64);
    DrawIntroCentred(kRowFlashB, 0, 1.5 + d * 0.01);
  } else if (o >= 63 && o <= 70) {
    SetBlendMode(BLEND_ADD, (70 - o) * 255 / 8);
    DrawIntroCentred(kRowFlashB, 0, 1.0 + d * 0.01);
    SetBlendMode(BLEND_ADD, (70 - o) * 64 / 8);
    DrawIntroCentred(kRowFlashB, 0, 1.5 + d * 0.01);
  }
}

void DrawEmblems(int o) {
  double scale = 1.0;
  int upper = 50, lower = 400;
  if (o <= 60) {
    upper = 177, lower = 273;
    if (o <= 12) {
      SetBlendMode(BLEND_ALPHA, o * 255 / 12);
      scale = (12 - o) * 0.05 + 1.05;
    } else {
      SetBlendMode(BLEND_ALPHA, 255);
      scale = 1.05 - (o - 12) * 0.05 / 48.0;
    }
  } else if (o <= 84) {
    // Kept as the game has it: once open, the emblems take the blend left in
    // force by the bars or the burst.
    const int left = 84 - o;
    const float t = static_cast<float>(left * left * left) * 127.0f / static_cast<float>(kCube24);
    upper = static_cast<int>(t + 50.0f);
    lower = static_cast<int>(400.0f - t);
  }
  DrawImageRotated(400, upper, scale, 0.0, IntroImage(kRowEmblems, 0), 1, 0);
  DrawImageRotated(400, lower, scale, 0.0, IntroImage(kRowEmblems, 1), 1, 0);
}

void DrawBanner(int o) {
  if (o < 49 || o > 72) return;
  SetBlendMode(BLEND_ALPHA, (72 - o) * 255 / 16);
  const int j = (o * o * 137) % 8;
  DrawImageRotated(396 + j, 221 + j, 1.0 + (o - 48) * 0.008, 0.0, IntroImage(kRowBanner), 1, 0);
}

bool NamesShown(const IntroFrame& f) { return f.o > 72 && !f.lastStage; }

// The two names at their places of the frame.
void DrawNames(int o) {
  float hero = 360.0f, boss = 440.0f;
  if (o <= 88) {
    const float q = static_cast<float>((88 - o) * (88 - o)) * 0.5f;
    hero += q, boss -= q;
  } else {
    const float drift = 0.1f * static_cast<float>(o - 88);
    hero -= drift, boss += drift;
  }
  DrawImageRotatedFloat(hero, 160.0f, 1.0, 0.0, IntroImage(kRowNameHero), 1, 0);
  DrawImageRotatedFloat(boss, 290.0f, 1.0, 0.0, IntroImage(kRowNameBoss), 1, 0);
}

int NameAmount(int o) { return o <= 88 ? (o - 72) * 255 / 8 : 255; }

void DrawNamesAndTitles(const IntroFrame& f) {
  if (!NamesShown(f)) return;
  const int o = f.o, g = o - 88;
  SetBlendMode(BLEND_ADD, NameAmount(o));
  DrawNames(o);
  if (o <= 88) return;
  const int a = o <= 112 ? g * 255 / 24 : 255;
  for (int mode : {BLEND_ADD, BLEND_ALPHA}) {
    SetBlendMode(mode, a);
    DrawImageRotated(205, 116, 1.0, 0.0, IntroImage(kRowTitleHero), 1, 0);
    DrawImageRotated(595, 246, 1.0, 0.0, IntroImage(kRowTitleBoss), 1, 0);
  }
  const double scale = 1.1 - 0.001 * g;
  SetBlendMode(BLEND_ALPHA, o <= 108 ? g * 96 / 20 : 96);
  DrawIntroCentred(kRowCentreEmblem, 0, scale);
  SetBlendMode(BLEND_ADD, o <= 108 ? g * 255 / 20 : 255);
  DrawIntroCentred(kRowCentreEmblem, 0, scale);
}

void DrawNameLayer(const IntroFrame& f) {
  SetDrawTarget(screenAlphaA);
  ClearDrawTarget();
  if (!NamesShown(f)) return;
  SetBlendMode(BLEND_ALPHA, NameAmount(f.o));
  DrawNames(f.o);
  DrawNames(f.o);
}

void DrawEnding(const IntroFrame& f) {
  const int o = f.o;
  if (f.lastStage) {
    if (o < 280) return;
    SetBlendMode(BLEND_ADD, 255);
    if (o <= 291) DrawIntroCentred(kRowWhiteOut, 0, (o - 280) * 0.5);
    if (o >= 292) FillScreen(colorWhite);
    return;
  }
  if (o < 328) return;
  SetBlendMode(BLEND_ADD, (o - 327) * 255 / 32);
  FillScreen(colorWhite);
}

}  // namespace

void DrawBossIntro() {
  const IntroFrame f = IntroValues(bossIntroFrames);
  const int o = f.o;
  const Handle stage = HeldStagePicture(o);

  FilterImage(stage, FILTER_MONO, -24, 26);
  FilterImage(stage, FILTER_GAUSS, 8, std::min((o * 200 - 200) / 24, 200));

  if (o <= 60) {
    SetDrawTarget(screenCopy);
    SetBlendMode(BLEND_NONE, 255);
    DrawImageRotated(400, 225, 1.0, 0.0, stage, 1, 0);
    if (o <= 24) {
      SetBlendMode(BLEND_ALPHA, (25 - o) * 255 / 24);
      DrawImageRotated(400, 225, 1.0, 0.0, captureImage, 1, 0);
    }
  } else {
    DrawSplitLayer(f, stage);
  }

  DrawSplitBars(f);
  DrawLightBurst(o);
  DrawEmblems(o);
  DrawBanner(o);
  DrawNamesAndTitles(f);
  DrawNameLayer(f);

  SetDrawTarget(screenMain);
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  SetBlendMode(BLEND_NONE, 255);
  DrawImageRotated(400, 225, 1.0, 0.0, screenCopy, 0, 0);
  DrawImageRotated(400, 225, 1.0, 0.0, screenAlphaA, 1, 0);

  DrawEnding(f);

  if (launchConfig.showFps == 1) DrawNumber(790, 440, static_cast<uint64_t>(CountFps()), 0, 4, 0);
  SetBlendMode(BLEND_NONE, 255);
}
