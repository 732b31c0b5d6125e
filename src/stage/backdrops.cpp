// The backdrops of the character's super and of the bosses' declared phases:
// the world copied into screenFxA is pushed through colour filters and a
// drifting patterned field is laid over it, with each boss's own staging on
// top; the last moments of some fights are staged here too. Stage 4's row-4
// phase replaces the far background of its arena instead.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "bosses/boss.h"
#include "common/arith.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "platform/render.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/draw.h"
#include "stage/map.h"
#include "stage/renderer.h"
#include "stage/resources.h"
#include "stage/scenery.h"
#include "stage/stage_state.h"

namespace scenery::backdrops {

// Catalogue rows.
constexpr int kRowEf25 = 102;      // e_ef_25: gradient strip
constexpr int kRowEf32 = 109;      // e_ef_32: the slash
constexpr int kRowEf54 = 131;      // e_ef_54: stage 2's still
constexpr int kRowEf57 = 134;      // e_ef_57: the stage-2 boss's outline
constexpr int kRowEf58 = 135;      // e_ef_58: the stage-2 boss's glow
constexpr int kRowEf66 = 143;      // e_ef_66
constexpr int kRowEf94 = 171;      // e_ef_94: a spirit's body
constexpr int kRowEf95 = 172;      // e_ef_95: a spirit's face
// Pattern(k) reads row kRowPattern0 + k, so spbg_00 to spbg_07 sit at rows 198 to 205.
constexpr int kRowPattern0 = 198;  // spbg_00 .. spbg_07 follow
constexpr int kRowTEf02 = 215;     // t_ef_02: four frames of grain
constexpr int kRowTenkei06 = 326;  // tenkei06
constexpr int kRowPef74 = 74;      // p_ef_74: the flash band

// A super runs its backdrop until the phase break has run this far.
constexpr int kBreakHidesSuper = 54;

// The cell defaults to 0; the boss's frame and the grain frame are passed as cells where a row
// holds several pictures.
const ImageEntry& Img(int row, int cell = 0) { return CatalogueImage(row, cell); }
const ImageEntry& Pattern(int k) { return Img(kRowPattern0 + k); }

// Both filter screenFxA in place, so anything already drawn into it is filtered too; where a
// backdrop uses them, they come before any layer is drawn over the picture.
void Mono(int blue, int red) { FilterImage(screenFxA, FILTER_MONO, blue, red); }
void Level(int a, int b, int g, int c, int d) { FilterImage(screenFxA, FILTER_LEVEL, a, b, g, c, d); }

// The one-argument form draws with whatever blend mode is already set.
void FullScreen(ScreenColor c) { DrawRectangle(0, 0, 800, 450, c, 1); }
void FullScreen(int mode, int amount, ScreenColor c) {
  SetBlendMode(mode, amount);
  FullScreen(c);
}

// A 6 x 7 field of 180 x 104 cells drifting with (x, ym), covering the screen.
void TileField(const ImageEntry& image, int mode, int amount, int x, float ym) {
  // The x offset is wrapped to one cell. For example x = 500 gives dx = 140, so the columns start
  // at -140, 40, ... 760 and cover 0 to 800. The rows start between -260 and -156, and seven rows
  // of 104 still reach past the bottom edge at 450.
  SetBlendMode(mode, amount);
  const float s = static_cast<float>(shakeOffset);
  const int dx = Mod(x, 180);
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 7; ++j)
      DrawImageFloat(static_cast<float>(180 * i - dx), static_cast<float>(104 * j - 156) - ym + s, image.handle, 1);
}

// The bosses' drift: one pixel a tick up the screen, smooth in slow motion.
void BossDrift(const ImageEntry& image, int mode, int amount) {
  // Adding cameraY and using cameraX keeps the field tied to the world as the camera moves. G_TIME
  // moves it one row pixel per tick, and SlowQuarter() fills in between ticks.
  const int ym = Mod(static_cast<int>(cameraY) + G_TIME, 104);
  TileField(image, mode, amount, static_cast<int>(cameraX), static_cast<float>(ym) + SlowQuarter());
}
void Drift(const ImageEntry& image, int mode, int amount, int x, int y) {
  // The caller chooses both offsets; only y is wrapped, to one row height.
  TileField(image, mode, amount, x, static_cast<float>(Mod(y, 104)));
}

// Alternates 0 and 1 every two frames: frameCounter 0 and 1 give 0, 2 and 3 give 1, 4 and 5 give 0
// again.
int Frames2() { return Mod(frameCounter / 2, 2); }

// ---- The super -----------------------------------------------------------------

void SuperBackdrop() {
  // The base every super shares: grey the world, stretch its levels, tint it deep blue, then add
  // pattern 0 drifting 16 pixels per unit of SmoothTime() on top of the camera.
  const int s = shakeOffset;
  const ScreenColor deepBlue = MakeColor(12, 64, 128);
  Mono(16, 16);
  Level(90, 195, 100, 0, 235);
  FullScreen(BLEND_MUL_ALPHA, 208, deepBlue);
  Drift(Pattern(0), BLEND_ADD, 28, static_cast<int>(cameraX + 16 * SmoothTime()), static_cast<int>(cameraY));

  const int t = player.time;
  // Each row adds one layer over the base; a row without a case gets only the base.
  switch (activeSpecials[0].rowIndex) {
    case 5:
      if (player.tmp1 == 1) FullScreen(BLEND_MUL_ALPHA, 208, deepBlue);
      break;
    case 6:
      if (t >= 30 && t <= 45) {
        // Full black for t 30 to 37, then fading: t = 42 gives (46 - 42) * 255 / 8 = 127, and t =
        // 45 gives 31.
        FullScreen(BLEND_MUL_ALPHA, t < 38 ? 255 : (46 - t) * 255 / 8, colorBlack);
        if (t < 42) {
          // A flash band at the character's height that widens and closes.
          SetBlendMode(BLEND_ADD, t < 36 ? 255 : (42 - t) * 255 / 6);
          // The band is full strength until t 35, then fades: t = 39 gives 127. Green and blue
          // drop as it closes, so the band goes from white at t 30 to red; t = 36 gives g = 127.
          const int g = (42 - t) * 255 / 12;
          SetColorScale(255, g, g);
          const int py = static_cast<int>(player.y - cameraY);
          // At t = 30 the band spans 0 to 800 across and py - 76 to py + 68 down. At t = 41 it
          // spans -176 to 976 and py - 10 to py + 2, so it grows wider while getting thinner.
          DrawSpriteStretched((30 - t) * 16, py + 6 * t - 256 + s, (t + 20) * 16, py - 6 * t + 248 + s, Img(kRowPef74),
                              1, 0);
          // The colour scale is drawing state and stays set, so it is put back for later draws.
          SetColorScale(255, 255, 255);
        }
      }
      break;
    case 7:
      if (player.tmp2 > 0) FullScreen(BLEND_MUL_ALPHA, 208, deepBlue);
      break;
    case 8:
      // Only on the single tick where player.time is 73.
      if (t == 73) FullScreen(BLEND_MUL_ALPHA, 255, MakeColor(12, 12, 48));
      break;
    default: break;
  }
}

// ---- The bosses' declared phases ----------------------------------------------------

const EnemySlot& Boss() { return enemySlots[0]; }
// The phase row comes from BossPhaseSlot(), not from the boss's enemy slot.
int BossRow() { return BossPhaseSlot().rowIndex; }

void DarkStrip() {  // the tall pattern stretched over the whole screen
  // Uses whatever blend mode the caller set. It reaches 30 pixels past the top and bottom edges
  // and follows the shake.
  DrawImageStretched(0, shakeOffset - 30, 800, shakeOffset + 480, Pattern(1).handle, 1);
}

void Stage1Extras() {
  const EnemySlot& b = Boss();
  const float q = SlowQuarter();
  const int s = shakeOffset;
  if (b.phasesLeft == 2 && b.state < 7) {
    // Past loop time 256 the screen darkens by 3 alpha a tick, capped at 192 from 320 on. Past 460
    // a red gradient strip fades in over 60 ticks to 192; it moves at half the camera's vertical
    // speed.
    const int l = BossLoopTime();
    if (l > 256) FullScreen(BLEND_ALPHA, std::min((l - 256) * 3, 192), colorBlack);
    if (l > 460) {
      SetColorScale(255, 32, 0);
      SetBlendMode(BLEND_ADD, l < 520 ? (l - 460) * 192 / 60 : 192);
      DrawImageStretched(0, static_cast<int>(s - cameraY * 0.5f), 800, static_cast<int>(200 - cameraY * 0.5f),
                         Img(kRowEf25).handle, 1);
      SetColorScale(255, 255, 255);
    }
  }
  // The rest runs only while the boss acts in row 5.
  if (BossRow() != 5 || b.state != ENEMY_ACTION) return;
  FullScreen(BLEND_SUB, 144, colorWhite);
  const int p = b.pattern;
  if (p == 99) FullScreen(BLEND_SUB, 224, colorWhite);
  if (p < 1 || p > 60) return;
  // Patterns 1 to 60 add white in step with the pattern: p = 30 gives 127, and p = 60 gives 255.
  FullScreen(BLEND_ADD, static_cast<int>(p * 255 / 60.0), colorWhite);
  if (p != 54 && p != 55) return;
  // Pattern 54 gives an alpha of 64 and pattern 55 gives 128, each less SlowQuarter() times 64.
  SetBlendMode(BLEND_MUL_ALPHA, static_cast<int>((p - q - 53) * 64));
  const ImageEntry& slash = Img(kRowEf32);
  // On boss frame 12 the slash sits 240 pixels to the facing side of the boss; on other frames it
  // is centred on the screen.
  if (b.frame == 12) {
    DrawSpriteRotated(b.facing ? static_cast<int>(b.E_X - 240) : static_cast<int>(b.E_X + 240), s + 225, slash, 1,
                      b.facing, 1, 1.7, b.facing ? 0.34906588 : 5.93411822);
  } else {
    DrawImageRotated(400, s + 205, 1.7, 0, slash.handle, 1, b.facing);
  }
}

// The stage-2 boss's reflection: last frame's quarter-size picture, moved up
// and smeared, its glow added, blown up behind the boss and cut out by the
// jittered water layer.
void Stage2Reflection() {
  const EnemySlot& b = Boss();
  SetBlendMode(BLEND_NONE, 255);
  // Outside action argument 13 the backdrop is plain black, drawn with the opaque mode set just
  // above.
  if (b.actionArg != 13) {
    FullScreen(colorBlack);
    return;
  }
  DrawSpriteAtF(Layer(4), 0, 0, 1);
  // The pattern's strength swings between 48 and 80.
  BossDrift(Pattern(3), BLEND_ADD, 64 - static_cast<int>(16 * SinOf(Mod(3 * G_TIME, 720))));

  const bool slow = InSlowMotion();
  // screenThumbA still holds last frame's thumbnail. It is copied into screenThumbB raised by 1
  // pixel in slow motion or 4 otherwise, plus a wobble of up to 3.25 pixels.
  SetDrawTarget(screenThumbB);
  ClearDrawTarget();
  SetBlendMode(BLEND_NONE, 255);
  DrawImageFloat(0, -3.25f * SinOf(Mod(8 * G_TIME, 720)) - (slow ? 1 : 4), screenThumbA, 0);

  SetDrawTarget(screenThumbA);
  FilterImage(screenThumbB, FILTER_GAUSS, 16, 200);
  DrawImage(0, 0, screenThumbB, 0);
  // A thin black veil, 4 or 16 alpha, dims older frames each pass so the trail fades out.
  SetBlendMode(BLEND_ALPHA, slow ? 4 : 16);
  DrawRectangle(0, 0, 272, 168, colorBlack, 1);

  const ImageEntry& glow = Img(kRowEf58, b.frame);
  const int turn = 1 - b.facing;
  SetBlendMode(BLEND_ADD, 96);
  // Drawn at a quarter of the boss's position and scale to match the thumbnail. The 32 is the
  // quarter of the 128 used at full size below.
  DrawSpriteRotatedF(glow, 0.25f * b.E_X, 0.25f * b.E_Y - 32, turn, 0, 0.25, 0);

  SetDrawTarget(screenBlur);
  ClearDrawTarget();
  SetBlendMode(BLEND_ADD, 255);
  // The thumbnail is blown back up 4x, centred on the map's middle column at world height 336.
  DrawImageRotated(static_cast<int>(mapHalfWidthPx - cameraX), static_cast<int>(336 - cameraY), 4.0, 0, screenThumbA, 1,
                   0);
  DrawSpriteRotated(static_cast<int>(b.E_X), static_cast<int>(b.E_Y - 128), glow, 1, turn, 1, 1.0, 0);

  SetDrawTarget(screenAlphaB);
  SetBlendMode(BLEND_NONE, 255);
  // Per-tick jitter of a few pixels each way for the water layer, taken from a remainder on 10
  // less 5.
  const int jx = Mod(static_cast<int>(G_TIME + player.x + b.E_Y) * 113 + 133 * G_TIME, 10) - 5;
  const int jy = Mod(static_cast<int>(b.E_X + G_TIME + player.y) * 117 + 157 * G_TIME, 10) - 5;
  DrawSpriteAt(jx, jy, Layer(5), 0);
  SetBlendMode(BLEND_ADD, 24);
  // Two copies turn opposite ways, one turn per 960 ticks forward and one per 1200 ticks back.
  DrawSpriteRotated(400, 225, Layer(9), 1, 0, 0, 2.0, Mod(G_TIME, 960) * std::numbers::pi / 480);
  DrawSpriteRotated(400, 225, Layer(9), 1, 0, 0, 2.0, (1200 - Mod(G_TIME, 1200)) * std::numbers::pi / 600);

  // screenAlphaB keeps its colour and takes its alpha from screenBlur's red.
  BlendImages(screenAlphaB, screenBlur, 255, IMAGE_BLEND_SELECT, 0, 1, 2, 4);

  // Back on screenFxA, the target the rest of the backdrop draws into.
  SetDrawTarget(screenFxA);
  SetBlendMode(BLEND_ADD, 160);
  DrawImage(0, 0, screenBlur, 1);
  SetBlendMode(BLEND_ALPHA, 192);
  DrawImage(0, 0, screenAlphaB, 1);

  // The outline's strength swings between 82 and 166, and its position jitters by up to 2 pixels.
  SetBlendMode(BLEND_ADD, static_cast<int>(124 - 42 * SinOf(Mod(8 * G_TIME, 720))));
  const int ax = Mod(static_cast<int>(G_TIME + player.x + b.E_Y) * 313 + 197 * G_TIME, 5);
  const int ay = Mod(static_cast<int>(G_TIME + player.y + b.E_X) * 113 + 323 * G_TIME, 5);
  DrawSpriteRotated(static_cast<int>(b.E_X - 2 + ax), static_cast<int>(b.E_Y - 2 + ay - 128), Img(kRowEf57, b.frame), 1,
                    turn, 1, 1.0, 0);
}

void Stage2Row3Flashes() {
  const EnemySlot& b = Boss();
  if (BossRow() != 3 || b.state != ENEMY_ACTION) return;
  const float q = SlowQuarter();
  const int p = b.pattern;
  // The action 14 flash rises over 24 patterns (p = 12 gives 112) and holds 224 after.
  if (b.action == 14 && p != 0) FullScreen(BLEND_ADD, p > 24 ? 224 : static_cast<int>((p - q) * 224 / 24), colorWhite);
  const int t = b.E_TIME;
  // Holds 160 from tick 180 to 199, then fades: t = 212 gives (224 - 212) * 160 / 24 = 80, and t =
  // 223 gives about 6.
  if (b.action == 11 && b.patternArg == 5 && t >= 180 && t <= 223)
    FullScreen(BLEND_ADD, t < 200 ? 160 : static_cast<int>((224 - t + q) * 160 / 24), colorWhite);
}

void Stage3Extras() {
  const EnemySlot& b = Boss();
  if (BossRow() != 5 || b.state != ENEMY_ACTION || b.actionArg != 12) return;
  const int s = shakeOffset;
  const int p = b.pattern;
  const int odd = Mod(frameCounter, 2);
  if (p < 300) {
    // Below pattern 300 the levels' low end climbs by p / 3 to 30 at p = 90, and flickers by 12 on
    // odd frames. The four-frame grain fades in at the same rate to 96 and changes frame every two
    // ticks.
    Level(p > 90 ? 30 + 12 * odd : p / 3 + 12 * odd, 255, 100, 0, 255);
    SetBlendMode(BLEND_MUL_ALPHA, p > 90 ? 96 : 96 * p / 90);
    DrawImageStretched(0, s - 30, 800, s + 480, Img(kRowTEf02, Mod(frameCounter / 2, 4)).handle, 1);
    return;
  }
  // From pattern 300 the flash and slashes show only in silhouette mode.
  if (!silhouetteMode) return;
  FullScreen(BLEND_ADD, 255, colorWhite);
  const int h = player.hitStop;
  const bool f = b.facing != 0;
  if (h < 120) {
    SetBlendMode(BLEND_MUL_ALPHA, 128);
    // The slashes grow as hitStop runs down from 180. At h = 0 the centre slash's scale is 1.7 +
    // 0.108. The e_ef_66 piece shows only below 120.
    DrawSpriteRotated(f ? 500 : 300, s + 160, Img(kRowEf66), 1, b.facing, 0, 1.7 + 0.0002 * (180 - h), 0);
  }
  SetBlendMode(BLEND_MUL_ALPHA, 144);
  DrawSpriteRotated(400, s + 325, Img(kRowEf32), 1, b.facing, 0, 1.7 + 0.0006 * (180 - h), f ? 0.95993089 : 5.32325311);
  SetBlendMode(BLEND_MUL_ALPHA, 48);
  DrawSpriteRotated(f ? 500 : 300, s + 200, Img(kRowEf32), 1, b.facing, 0, (f ? 2.0 : 1.7) + 0.0003 * (180 - h), 0);
}

// One case per stage: filter the world, then drift a pattern over it. Stage 2 row 4 instead draws
// its still opaque over the picture with no filter.
void BossPhaseBackdrop() {
  const int s = shakeOffset;
  switch (stageNumber) {
    case 0:
      Mono(-12, 48);
      Level(50, 225, 100, 0, 225);
      BossDrift(Pattern(0), BLEND_ALPHA, 32);
      SetBlendMode(BLEND_MUL_ALPHA, 128);
      DarkStrip();
      break;
    case 1:
      Mono(32, -32);
      Level(100, 215, 100, 0, 205);
      BossDrift(Pattern(2), BLEND_ALPHA, 32);
      Stage1Extras();
      break;
    case 2:
      if (BossRow() == 4) {
        SetBlendMode(BLEND_NONE, 255);
        DrawImageStretched(0, 0, 800, 450, Img(kRowEf54).handle, 1);
        BossDrift(Pattern(3), BLEND_ALPHA, 12);
      } else if (BossRow() == 5) {
        Stage2Reflection();
      } else {
        Mono(64, 42);
        Level(50, 205, 100, 0, 128);
        BossDrift(Pattern(3), BLEND_ALPHA, 48);
        Stage2Row3Flashes();
      }
      break;
    case 3:
      // With one phase left, stage 3 takes a warmer filter.
      if (Boss().phasesLeft == 1) {
        Mono(16, 72);
        Level(50, 235, 100, 0, 190);
      } else {
        Mono(-110, 32);
        Level(24, 225, 100, 0, 245);
      }
      BossDrift(Pattern(5), BLEND_ALPHA, 32);
      SetBlendMode(BLEND_ADD, 18);
      DrawImageStretched(0, s - 30, 800, s + 480, Pattern(6).handle, 1);
      Stage3Extras();
      break;
    case 4:
      if (BossRow() == 4) break;  // the far background carries it
      Mono(36, -32);
      Level(50, 205, 100, 0, 255);
      SetBlendMode(BLEND_ALPHA, 72);
      DrawImageStretched(-20, s - 80, 820, s + 460, Pattern(7).handle, 1);
      BossDrift(Pattern(2), BLEND_ALPHA, 32);
      break;
    case 5:
      Mono(32, 24);
      Level(50, 225, 100, 0, 225);
      // Drifts by SmoothTime() rather than by the boss tick.
      Drift(Pattern(0), BLEND_ALPHA, 32, static_cast<int>(cameraX), static_cast<int>(4 * SmoothTime() + cameraY));
      SetBlendMode(BLEND_MUL_ALPHA, 128);
      DarkStrip();
      break;
    default:  // the last stage and the prologue have none
      break;
  }
}

// ---- The last moments of a fight ----------------------------------------------------

void FinalMoments() {
  const EnemySlot& b = Boss();
  // Once the boss is defeated and the break passes the super's limit, the screen goes black. From
  // break frame 81 to 91 tenkei06 shrinks from scale 2.4 to 0.4.
  if (b.state == ENEMY_DEFEATED && phaseBreakFrames >= kBreakHidesSuper) {
    FullScreen(BLEND_NONE, 255, colorBlack);
    if (phaseBreakFrames >= 81 && phaseBreakFrames <= 91) {
      SetBlendMode(BLEND_ADD, 128);
      DrawImageRotated(400, 225, 0.2 * (92 - phaseBreakFrames) + 0.2, 0, Img(kRowTenkei06).handle, 1, 0);
    }
    return;
  }
  // The rest stages only the blow under action argument 9 in the last phase.
  const bool lastBlow = b.phasesLeft == 1 && b.state == ENEMY_ACTION && b.actionArg == 9;
  if (!lastBlow) return;
  if (stageNumber == 1) {
    const int p = b.patternArg;
    if (p != 0) {
      // Darkens in step with the pattern argument to 224 at 64; for example 32 gives 112.
      FullScreen(BLEND_ALPHA, std::min(p * 224 / 64, 224), colorBlack);
    } else if (b.frame > 0) {
      FullScreen(BLEND_ALPHA, 255, colorWhite);
    }
  } else if (stageNumber == 2) {
    const int p = b.pattern;
    if (p < 210) return;
    if (p < 270) {
      // From pattern 210 the cover fades in over 60 ticks (240 gives 127), then turns opaque.
      SetBlendMode(BLEND_ALPHA, (p - 210) * 255 / 60);
    } else {
      SetBlendMode(BLEND_NONE, 255);
    }
    if (perfectPhaseCount >= 2) {
      FullScreen(colorBlack);
      if (p == 210) {  // the reflection's feedback picture starts afresh
        // The draw target is set back to screenFxA, the same target Stage2Reflection leaves set.
        SetDrawTarget(screenThumbA);
        ClearDrawTarget();
        SetDrawTarget(screenFxA);
      }
    } else {
      DrawImageStretched(0, 0, 800, 450, Img(kRowEf54).handle, 1);
    }
  }
}

// ---- Stage 4's row-4 arena -----------------------------------------------------------

// A spirit's two fades: its body comes in over 90 ticks after 90 of waiting,
// its face over 10 after 40 (pattern 0); both go over 90 ticks once the
// leaving (pattern 9) has run 30.
float Leaving(const EnemySlot& e) { return static_cast<float>(120 - e.E_TIME) / 90.0f; }
// The body comes in at 0.5 when E_TIME is 135. Leaving gives 1.0 at E_TIME 30, 0.5 at 75 and 0 at
// 120.
float BodyFade(const EnemySlot& e) {
  if (e.pattern == 0) return e.E_TIME < 90 ? 0.0f : static_cast<float>(e.E_TIME - 90) / 90.0f;
  if (e.pattern == 9 && e.E_TIME > 30) return Leaving(e);
  return 1.0f;
}
// The face is at 0.5 when E_TIME is 45.
float FaceFade(const EnemySlot& e) {
  if (e.pattern == 0) {
    if (e.E_TIME < 40) return 0.0f;
    if (e.E_TIME < 50) return static_cast<float>(e.E_TIME - 40) / 10.0f;
    return 1.0f;
  }
  if (e.pattern == 9 && e.E_TIME > 30) return Leaving(e);
  return 1.0f;
}

void DrawSpirit(const EnemySlot& e, int f2) {
  const int x = static_cast<int>(e.E_X);
  const int y = static_cast<int>(e.E_Y) + shakeOffset;
  // The pivot moves 20 pixels with facing, to 111 or 91.
  const int pivotX = 111 - 20 * e.facing;
  // A spirit with a pattern argument is tinted on every other two-frame step.
  if (e.patternArg > 0 && f2 == 1) SetColorScale(255, 192, 160);
  const float a = BodyFade(e);
  const float b = FaceFade(e);
  // Each spirit breathes by 3% around full size; its slot shifts the phase, so the spirits do not
  // move in step.
  const double scale = 1 - 0.03 * SinOf(Mod(2 * (45 * e.slot + G_TIME), 720));
  // The body's alpha swings between 148 and 212 before its fade is applied.
  SetBlendMode(BLEND_ALPHA, static_cast<int>((180 - 32 * SinOf(Mod(90 * e.slot + 4 * G_TIME, 720))) * a));
  DrawSpriteRotatedAbout(x, y, pivotX, 117, Img(kRowEf94), e.facing, scale, 0);
  SetBlendMode(BLEND_ALPHA, static_cast<int>(b * 224));
  DrawSpriteRotatedAbout(x, y, pivotX, 117, Img(kRowEf95), e.facing, scale, 0);
  // The extra glow on the face shows only on f2 = 1 steps, at up to 12.
  SetBlendMode(BLEND_ADD, static_cast<int>(static_cast<float>(f2) * b * 12));
  DrawSpriteRotatedAbout(x, y, pivotX, 117, Img(kRowEf95), e.facing,
                         1 - 0.01 * SinOf(Mod(2 * (45 * e.slot + G_TIME), 720)), 0);
  SetColorScale(255, 255, 255);
}

}  // namespace scenery::backdrops

// At most one backdrop runs per call. The super comes first while its backdrop still outruns the
// phase break, then a declared phase, then a fight's last moments while the battle clock runs.
void DrawSpecialBackdrops() {
  using namespace scenery;
  using namespace scenery::backdrops;
  if (activeSpecials[0].active && phaseBreakFrames < kBreakHidesSuper) {
    SuperBackdrop();
  } else if (DeclaredPhaseRuns()) {
    BossPhaseBackdrop();
  } else if (BOSS_BATTLETIME > 0) {
    FinalMoments();
  }
}

void DrawStage4Row4Backdrop() {
  using namespace scenery;
  using namespace scenery::backdrops;
  const int s = shakeOffset;
  const int f2 = Frames2();
  // The arena draws its own far background, so the tile map is skipped.
  skipTileMap = true;
  FullScreen(BLEND_NONE, 255, colorBlack);
  SetBlendMode(BLEND_ALPHA, 8);
  DrawImageStretched(-20, s - 80, 820, s + 460, Pattern(7).handle, 1);

  // The main glow comes in over the first 60 ticks of the phase.
  int glow = 220 + 4 * f2 - static_cast<int>(28 * SinOf(Mod(3 * G_TIME, 720)));
  const int since = BossPhaseSlot().loopTime2;
  if (since < 60) glow = since * glow / 60;
  SetBlendMode(BLEND_ADD, glow);
  DrawSpriteRotated(mapHalfWidthPx, s + 280, Layer(3), 1, 0, 1, 2.5, 0);

  BossDrift(Pattern(2), BLEND_ALPHA, 4);

  // Only slots 1 to 4 are drawn, and only while not free.
  for (int i = 1; i <= 4; ++i)
    if (enemySlots[i].state != ENEMY_FREE) DrawSpirit(enemySlots[i], f2);

  SetColorScale(128, 0, 160);
  SetBlendMode(BLEND_ADD, 96);
  // A purple band over the area's bottom 198 pixels, placed by the camera.
  DrawSpriteStretched(0, static_cast<int>(mapHeightPx - cameraY + s), 800,
                      static_cast<int>(mapHeightPx - 198 - cameraY), Img(kRowEf25), 1, 0);
  SetColorScale(255, 255, 255);
}
