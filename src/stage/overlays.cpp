// The overlays drawn over the HUD onto screenMain, in order: the frame-rate
// number, the defeat overlay, the chapter banner, the stage-clear banner, the
// exhibition countdown or the area's opening picture, the fade to the
// results, the white-out after the last boss, the message window, the
// phase-bonus banner, the cut-in and the flash of a captured frame.
#include <algorithm>
#include <cstdint>

#include "bosses/boss.h"
#include "common/arith.h"
#include "effects/effect_recipe.h"
#include "frame/frame_state.h"
#include "frame/main_loop.h"
#include "frame/save.h"
#include "frame/startup.h"
#include "frontend/frontend_state.h"
#include "platform/render.h"
#include "player/player.h"
#include "stage/draw.h"
#include "stage/message.h"
#include "stage/numbers.h"
#include "stage/renderer.h"
#include "stage/resources.h"
#include "stage/scenario.h"
#include "stage/stage_state.h"

namespace stage_overlays {

// Catalogue rows.
constexpr int kRowLetters = 237;           // font_04, cells 0..9
constexpr int kRowStageTitles = 238;       // font_05, one cell per stage
constexpr int kRowBonusLabel = 239;        // font_06
constexpr int kRowClearWords = 241;        // font_08, cells 0 and 1
constexpr int kRowEnbuStart = 267;         // font_34
constexpr int kRowEnbuTitles = 268;        // font_35, cells 0 and 1
constexpr int kRowEnbuEnd = 269;           // font_36
constexpr int kRowEnbuClock = 270;         // font_37
constexpr int kRowGlowStrip = 271;         // font_38
// OpeningPicture chooses among the retry, story, new-run and two boss-rush fade rows, while
// DrawResultsFade alone draws kRowFadeResults.
constexpr int kRowFadeRetry = 308;         // fade00
constexpr int kRowFadeStory = 309;         // fade01
constexpr int kRowFadeResults = 310;       // fade02
constexpr int kRowFadeNewRun = 311;        // fade03
constexpr int kRowFadeBossRush = 313;      // fade05
constexpr int kRowFadeBossRushHard = 314;  // fade06
constexpr int kRowDefeatWaves = 338;       // bossev04, cells 0..7
constexpr int kRowClearWindow = 352;       // r_window01
constexpr int kRowLetterFrame = 353;       // r_window02

// Forwards to CatalogueImage, which gives NO_IMAGE_ENTRY for a row outside the catalogue and
// otherwise the row's cell through ImageAt.
const ImageEntry& Row(int row, int cell = 0) { return CatalogueImage(row, cell); }

// A centred draw in screen coordinates, transparent, not turned; the angle in
// half-degrees.
void Centred(int x, int y, const ImageEntry& image, double scale, int angle = 0) {
  // HalfDegreesExact turns the half-degree count into the angle the sprite call takes, so angle
  // 256 turns the image by 128 degrees.
  DrawSpriteRotated(x, y, image, 1, 0, 0, scale, HalfDegreesExact(angle));
}
// Float coordinates let the banner and title slides move by fractions of a pixel; this form has no
// angle.
void CentredF(float x, float y, const ImageEntry& image, double scale) {
  DrawSpriteRotatedF(image, x, y, 0, 0, scale, 0.0);
}

// ---- Frame rate and defeat ----------------------------------------------------------

void DrawFrameRate() {
  SetBlendMode(BLEND_NONE, 255);
  // CountFps is clamped at 0 before the cast because a negative int cast to uint64_t would wrap to
  // a huge value, which DrawNumber would show as 9999999999. Style 0 draws at 0.75 scale with 10
  // px between digits, unpadded.
  if (launchConfig.showFps == 1) DrawNumber(790, 440, static_cast<uint64_t>(std::max(0, CountFps())), 0, 4, 0);
  // The overlays after this one start from bilinear filtering, whatever the number drawing left.
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
}

void DrawDefeat() {
  const int d = defeatFrames;
  if (d <= 0) return;
  // Each strength scales linearly with d out of 120; at d = 120 the level filter gets 48 and 127,
  // the red multiply gets alpha 255 and the overlay blend gets 48.
  FilterImage(screenMain, FILTER_LEVEL, d * 48 / 120, 255 - d * 128 / 120, 100, 0, 255);
  SetBlendMode(BLEND_MUL_ALPHA, d * 255 / 120);
  FillScreen(colorRed);
  // The waves go to screenAlphaB first so they can be overlay-blended into screenMain as one
  // image, not drawn straight onto it.
  SetDrawTarget(screenAlphaB);
  SetBlendMode(BLEND_NONE, 255);
  // The waves step through the 8 cells of their row, one cell every second frame, stretched over
  // the whole 800x450 screen.
  DrawSpriteStretched(0, 0, 800, 450, Row(kRowDefeatWaves, Mod(frameCounter / 2, 8)), 0, 0);
  // screenMain must be the target again before the blend and before the later overlays, which all
  // draw onto it.
  SetDrawTarget(screenMain);
  BlendImages(screenMain, screenAlphaB, d * 48 / 120, IMAGE_BLEND_OVERLAY);
  if (gameMode > 0 && d >= 96) {
    // From d = 96 in any mode above 0 the screen fades to black: alpha 10 at d = 96 and 255 at d =
    // 119.
    SetBlendMode(BLEND_ALPHA, (d - 95) * 255 / 24);
    FillScreen(colorBlack);
  }
}

// ---- Banners ------------------------------------------------------------------------

// The banner's three letters: 0, the stage's number, 9 (stage 5: 7, 8, 9).
int BannerLetterCell(int i) {
  // Stage 5 shows cells 7, 8 and 9; any other stage shows cell 0, its own number plus one and cell
  // 9, so stage 2 gives 0, 3, 9.
  if (stageNumber == 5) return 7 + i;
  return i == 0 ? 0 : i == 1 ? stageNumber + 1 : 9;
}
// The three letters sit at x 281, 401 and 521, 120 px apart.
int BannerLetterX(int i) { return 281 + 120 * i; }

void DrawChapterLetter(int i, int c) {
  // Each later letter runs 12 frames behind: letter 0 has s = 60, e = 210, letter 2 has s = 36, e
  // = 186.
  const int s = 60 - 12 * i, e = 210 - 12 * i;
  const int x = BannerLetterX(i);
  const ImageEntry& frame = Row(kRowLetterFrame);
  // For letter 0 the frame behind the letter shows for c from 240 down to 31: from 240 to 211 it
  // reaches alpha 128 and scale 1.0 from 0.8, holds to 61, then from 60 to 31 fades from 128 while
  // growing toward 1.5.
  if (c <= s + 180) {
    if (c > e) {
      SetBlendMode(BLEND_ALPHA, (s + 180 - c) * 128 / 30);
      Centred(x - 1, 200, frame, 0.8 + 0.2 * (s + 180 - c) / 30);
    } else if (c > s) {
      SetBlendMode(BLEND_ALPHA, 128);
      Centred(x - 1, 200, frame, 1.0);
    } else if (c > e - 180) {
      SetBlendMode(BLEND_ALPHA, (c - (e - 180)) * 128 / 30);
      Centred(x - 1, 200, frame, 1 + 0.5 * (s - c) / 30);
    }
  }
  // The letter itself is hidden while c is above e, so it appears after its frame has settled.
  if (c > e) return;
  const ImageEntry& letter = Row(kRowLetters, BannerLetterCell(i));
  // In the 16 frames below e the letter fades in and grows from 0.2, spinning by (c - (e - 16))
  // squared half-degrees: 256 half-degrees at c = e, down to 1 at c = e - 15.
  if (c > e - 16) {
    SetBlendMode(BLEND_ALPHA, (e - c) * 255 / 16);
    Centred(x, 200, letter, 0.2 + 0.8 * (e - c) / 16, (c - (e - 16)) * (c - (e - 16)));
  } else if (c > s) {
    SetBlendMode(BLEND_ALPHA, 255);
    Centred(x, 200, letter, 1.0);
  } else if (c > e - 180) {
    SetBlendMode(BLEND_ALPHA, (c - (e - 180)) * 255 / 30);
    Centred(x, 200, letter, 1 + 0.5 * (s - c) / 30, (s - c) * (s - c));
  }
}

void DrawChapterBanner() {
  const int c = CHAPTER_TIME;
  // Only stages 0 to 5 have a chapter banner; c at 0 or below means none is running.
  if (c <= 0 || stageNumber >= 6) return;
  for (int i = 0; i < 3; ++i) DrawChapterLetter(i, c);
  if (c > 180) return;
  // The title fades in for c 180 down to 151, holds at 255 from 150 to 31 and fades out over the
  // last 30 frames (c = 15 gives 127).
  SetBlendMode(BLEND_ALPHA, c > 150 ? (180 - c) * 255 / 30 : c >= 31 ? 255 : c * 255 / 30);
  // The title slides right by 40 px over the 180 frames: x = 380 at c = 180, 400 at c = 90, 420 at
  // c = 0.
  CentredF(static_cast<float>(380 + (180 - c) * 40 / 180), 260, Row(kRowStageTitles, stageNumber), 1.0);
}

void DrawClearLetter(int i, int g) {
  // Letter i starts 12 frames after the one before: a = 30, 42 and 54.
  const int a = 30 + 12 * i;
  // Kept: the cut-off at a + 1220 is never reached by the stage-clear sequence.
  if (g >= a + 1220) return;
  const int x = BannerLetterX(i);
  // Before a the frame alone fades in toward alpha 128 and grows toward scale 1.0: at g = 15
  // letter 0 gets alpha 64 and scale 0.9.
  if (g < a) {
    SetBlendMode(BLEND_ALPHA, (g - 12 * i) * 128 / 30);
    Centred(x - 1, 200, Row(kRowLetterFrame), 0.8 + 0.2 * (g - 12 * i) / 30);
    return;
  }
  SetBlendMode(BLEND_ALPHA, 128);
  Centred(x - 1, 200, Row(kRowLetterFrame), 1.0);
  const ImageEntry& letter = Row(kRowLetters, BannerLetterCell(i));
  // In the 16 frames after a the letter fades in, grows from 0.2 and unwinds from 256 half-degrees
  // ((a + 16 - g) squared) to 1.
  if (g < a + 16) {
    SetBlendMode(BLEND_ALPHA, (g - a) * 255 / 16);
    Centred(x, 200, letter, 0.2 + 0.8 * (g - a) / 16, (a + 16 - g) * (a + 16 - g));
  } else {
    SetBlendMode(BLEND_ALPHA, 255);
    Centred(x, 200, letter, 1.0);
  }
}

void DrawStageClearBanner() {
  const int f = stageClearFrames;
  if (f <= 60) return;
  // g counts from 1 once stageClearFrames passes 60; every timing below is measured from there.
  const int g = f - 60;
  // The brightness term darkens the screen from 0 to -64 over 30 frames (g = 15 gives -32) and
  // holds at -64.
  FilterImage(screenMain, FILTER_HSB, 0, 0, g < 30 ? -(g * 64) / 30 : -64, 0);
  SetBlendMode(BLEND_ADD, g < 30 ? g * 255 / 30 : 255);
  Centred(400, 225, Row(kRowClearWindow), 2.0);
  for (int i = 0; i < 3; ++i) DrawClearLetter(i, g);
  if (g < 100) return;
  // For g 100 to 139 cell 0 fades in at alpha (g - 100) * 255 / 40 while cell 1 fades out
  // additively over it; both shrink from scale 1.1 toward 1.0.
  if (g < 140) {
    const double scale = 1 + 0.1 * (140 - g) / 40;
    SetBlendMode(BLEND_ALPHA, (g - 100) * 255 / 40);
    Centred(400, 270, Row(kRowClearWords, 0), scale);
    SetBlendMode(BLEND_ADD, (140 - g) * 255 / 40);
    Centred(400, 270, Row(kRowClearWords, 1), scale);
  } else if (g <= 1279) {
    SetBlendMode(BLEND_NONE, 255);
    Centred(400, 270, Row(kRowClearWords, 0), 1.0);
  }
}

// ---- Exhibition countdown --------------------------------------------------------------

void GlowStrip(int angle, int h) {
  // A strip of the glow image 800 wide at (400, 230), h pixels high, turned by angle; the band
  // below uses angle 0 and 188.
  DrawSpriteRotatedRect(angle, Row(kRowGlowStrip), 400, 230, 800, static_cast<float>(h), 0, 0);
}

void DrawEnbuBand(int e) {
  // From e = 880 up the whole screen is white.
  if (e > 880) {
    SetBlendMode(BLEND_ALPHA, 255);
    FillScreen(colorWhite);
  } else if (e > 850) {
    // In (850, 880] the strip at angle 188 swells cubically, 96 + (e - 850)^3 * 600 / 27000,
    // reaching 696 at e = 880, while from e = 865 a white fill grows additively to 255 at e = 880.
    if (e >= 865) {
      SetBlendMode(BLEND_ADD, (e - 864) * 255 / 16);
      FillScreen(colorWhite);
    }
    SetBlendMode(BLEND_ALPHA, 255);
    GlowStrip(188, 96 + (e - 850) * (e - 850) * (e - 850) * 600 / 27000);
  } else if (e > 720) {
    GlowStrip(188, 96);
  } else if (e > 708) {
    GlowStrip(188, 96 * (e - 708) * (e - 708) / 144);
  } else if (e > 696) {
    GlowStrip(0, 96 * (708 - e) * (708 - e) / 144);
  } else if (e > 612) {
    GlowStrip(0, 96);
  } else if (e > 600) {
    GlowStrip(0, 96 * (e - 600) * (e - 600) / 144);
  } else if (e > 570) {
    SetBlendMode(BLEND_ALPHA, 255);
    const int r = 332 - (e - 570) * (e - 570) * (e - 570) * 300 / 27000;
    DrawRing(0, 400, 230, static_cast<float>(r), static_cast<float>(r + 96 * (e - 570) / 30), 0.9f, Row(kRowGlowStrip),
             0, 0);
  }
}

void DrawEnbuTitlePair(float spread) {
  CentredF(390 - spread, 145, Row(kRowEnbuTitles, 0), 1.0);
  CentredF(410 + spread, 310, Row(kRowEnbuTitles, 1), 1.0);
}

void DrawEnbuTitles(int e) {
  // At e above 880 the two titles fade out: alpha (900 - e) * 255 / 20, 127 at e = 890.
  if (e > 880) {
    SetBlendMode(BLEND_ALPHA, (900 - e) * 255 / 20);
    const double scale = 1 + (e - 880) * (e - 880) / 400;
    Centred(390, 145, Row(kRowEnbuTitles, 0), scale);
    Centred(410, 310, Row(kRowEnbuTitles, 1), scale);
  } else if (e > 720) {
    SetBlendMode(BLEND_ALPHA, 255);
    // Over (720, 880] the titles spread apart by 0.1 px per frame of (880 - e): the top one moves
    // left and the bottom one right, 15.9 px at e = 721.
    DrawEnbuTitlePair(0.1f * static_cast<float>(880 - e));
  } else if (e > 704) {
    SetBlendMode(BLEND_ADD, (e - 704) * 255 / 16);
    DrawEnbuTitlePair(0.1f * static_cast<float>(880 - e));
  } else if (e > 688) {
    // The start image slides in from the left over (688, 704]: x = 390 - (e - 688)^2 * 100 / 256,
    // so 290 at e = 704 and 390 at e = 689.
    SetBlendMode(BLEND_ALPHA, 255);
    CentredF(static_cast<float>(390 - (e - 688) * (e - 688) * 100 / 256), 230, Row(kRowEnbuStart), 1.0);
  } else if (e > 618) {
    // Over (618, 688] it drifts from 390 to 410, then over (602, 618] leaves to the right,
    // reaching x 497 at e = 603.
    CentredF(390 + static_cast<float>(688 - e) * 20 / 70.0f, 230, Row(kRowEnbuStart), 1.0);
  } else if (e > 602) {
    CentredF(static_cast<float>(410 + (618 - e) * (618 - e) * 100 / 256), 230, Row(kRowEnbuStart), 1.0);
  } else if (e > 0) {
    return;
  } else if (e > -12) {
    // The end image fades in over e 0 to -11: alpha 0 at e = 0 and 233 at e = -11.
    SetBlendMode(BLEND_ALPHA, -255 * e / 12);
    Centred(400, 230, Row(kRowEnbuEnd), 1 + (e + 12) * (e + 12) / 144);
  } else {
    // Below -12 the end image holds at alpha 255 and shrinks by 0.0005 a frame (0.9 at e = -212),
    // with an additive flash over it fading from 247 at e = -13 to 7 at e = -47.
    const double scale = 1 - 0.0005 * (-12 - e);
    SetBlendMode(BLEND_ALPHA, 255);
    Centred(400, 230, Row(kRowEnbuEnd), scale);
    if (e > -48) {
      SetBlendMode(BLEND_ADD, (e + 48) * 255 / 36);
      Centred(400, 230, Row(kRowEnbuEnd), scale);
    }
  }
}

void DrawEnbuTimer(int e) {
  if (e > 690) return;
  // The clock is clamped to 0..600, so it holds 600 for e 601 to 690 and 0 once e falls below 0.
  const int t = std::clamp(e, 0, 600);
  double scale = 1.0;
  // For e 671 to 690 the clock label fades in (alpha 242 at e = 671) and is scaled up to 1.6 at e
  // = 690; the digits keep scale 1.
  if (e >= 671) {
    SetBlendMode(BLEND_ALPHA, (690 - e) * 255 / 20);
    scale = 1 + 0.03 * (e - 670);
  } else {
    SetBlendMode(BLEND_ALPHA, 255);
  }
  CentredF(400, 133, Row(kRowEnbuClock), scale);
  // Style 5 draws seconds and frames in large digits: seconds at x 364 and 382, frames at 418 and
  // 436, so t = 600 shows 10 and 00.
  DrawTime(436, 156, static_cast<uint64_t>(t), 0, 5);
  // DrawTime draws no separators, so large glyph 14 is placed at x 398, in the gap between the
  // seconds and the frames.
  Centred(398, 156, ImageAt(numberGlyphsLarge, 14), 1.0);
}

void DrawEnbuCountdown() {
  const int e = ENBU;
  // Band first, titles over it, timer on top; each piece picks its own stage of the countdown from
  // e.
  DrawEnbuBand(e);
  DrawEnbuTitles(e);
  DrawEnbuTimer(e);
}

// ---- The area's opening picture and the fades ---------------------------------------------

// The picture an area opens on, by mode.
Handle OpeningPicture() {
  switch (gameMode) {
    case GAME_MODE_STORY:
      // In story mode a retried area opens on the retry picture; otherwise titleStartFade chooses
      // between the new-run and story pictures.
      if (stageRetries > 0) return Row(kRowFadeRetry).handle;
      return Row(titleStartFade != 0 ? kRowFadeNewRun : kRowFadeStory).handle;
    case GAME_MODE_PRACTICE: return Row(kRowFadeNewRun).handle;
    case GAME_MODE_BOSS_RUSH:
    case GAME_MODE_BOSS_RUSH_HARD:
      // The last frame of the previous fight.
      if (stageNumber > 0) return captureImage;
      return Row(gameMode == GAME_MODE_BOSS_RUSH ? kRowFadeBossRush : kRowFadeBossRushHard).handle;
    // Modes not listed give NO_IMAGE.
    default: return NO_IMAGE;
  }
}

void DrawOpeningPicture() {
  if (G_TIME >= 72) return;
  const Handle picture = OpeningPicture();
  SetBlendMode(BLEND_NONE, 255);
  // G_TIME 0 to 12 shows the picture whole; from 13 to 71 blendImages[0] wipes it away with the
  // transition value (G_TIME - 12) * 255 / 60, 4 at 13 and 250 at 71.
  if (G_TIME <= 12) {
    DrawImageRotated(400, 225, 1.0, 0.0, picture, 1, 0);
  } else {
    DrawImageWithTransitionMask(0, 0, picture, 1, blendImages[0], (G_TIME - 12) * 255 / 60, 128);
  }
}

void DrawResultsFade() {
  const int f = stageClearFrames;
  if (f < 528) return;
  // From f = 528 the results picture fades in over 60 frames (alpha 250 at f = 587) and from 588
  // is drawn opaque without blending.
  SetBlendMode(f <= 587 ? BLEND_ALPHA : BLEND_NONE, f <= 587 ? (f - 528) * 255 / 60 : 255);
  Centred(400, 225, Row(kRowFadeResults), 1.0);
}

void DrawWhiteOut() {
  const int b = bossDownFrames;
  if (stageNumber != 6 || b <= 120) return;
  // Stage 6 only: the white ramps from alpha 2 at b = 121 to 252 at b = 229 and is full from 230.
  SetBlendMode(BLEND_ALPHA, b >= 230 ? 255 : (b - 120) * 255 / 110);
  FillScreen(colorWhite);
}

// ---- Phase bonus and the captured frame --------------------------------------------------

void DrawPhaseBonusBanner() {
  const int p = phaseBonusBannerFrames;
  if (p < 1 || p > 104) return;
  // Formed in 64 bits: a large bonus times 10 would overflow 32.
  const uint64_t shown = static_cast<uint64_t>(std::max<int64_t>(0, int64_t{phaseBonusShown} * 10));
  // Drawn padded to 7 digits with style 2 (16 px apart): a bonus of 1234 shows as 0012340.
  const auto number = [shown] { DrawNumber(455, 160, shown, 6, 0, 2); };
  const ImageEntry& label = Row(kRowBonusLabel);
  // Over p 97 to 104 label and number fade out (alpha 0 at 104) while the label grows to scale
  // 1.64.
  if (p >= 97) {
    SetBlendMode(BLEND_ALPHA, (104 - p) * 255 / 8);
    Centred(400, 134, label, 1 + 0.08 * (p - 96));
    number();
  } else if (p >= 9) {
    SetBlendMode(BLEND_NONE, 255);
    Centred(400, 134, label, 1.0);
    number();
    // Over p 9 to 96 an additive copy at strength 48 flickers on the number, on for two frames and
    // off for two: p = 10 and 11 lit, 12 and 13 not.
    SetBlendMode(BLEND_ADD, 48);
    if ((p / 2) % 2 == 1) number();
  } else {
    // Over p 1 to 8 both fade in, reaching alpha 255 at p = 8.
    SetBlendMode(BLEND_ALPHA, p * 255 / 8);
    Centred(400, 134, label, 1.0);
    number();
  }
}

void DrawCapturedFlash() {
  if (flashFrames <= 0) return;
  SetBlendMode(BLEND_NONE, 255);
  DrawImageRotated(400, 225, 1.0, 0.0, captureImage, 1, 0);
  // The count is used up here, one per call, so a flashFrames of n shows the captured frame on n
  // calls.
  flashFrames -= 1;
}

void DrawAll() {
  // Each piece draws over the ones before it, so this order is the stacking order; the countdown
  // and the opening picture never both draw in one frame.
  DrawFrameRate();
  DrawDefeat();
  DrawChapterBanner();
  DrawStageClearBanner();
  if (gameMode == GAME_MODE_ENBU) {
    DrawEnbuCountdown();
  } else {
    DrawOpeningPicture();
  }
  DrawResultsFade();
  DrawWhiteOut();
  DrawMessageWindow(speaker, scenarioPart == SCENARIO_QUIP && inputMode != INPUT_MENU ? 18 : 22);
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  DrawPhaseBonusBanner();
  DrawCutIn();
  DrawCapturedFlash();
}

}  // namespace stage_overlays

// The public entry; DrawStage calls it last, after the HUD.
void DrawStageOverlays() { stage_overlays::DrawAll(); }
