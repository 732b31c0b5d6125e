// Pieces that several menu screens share.
#include "frontend/menu_parts.h"

#include <algorithm>
#include <cstring>
#include <numbers>

#include "common/arith.h"
#include "common/slots.h"
#include "frame/frame_state.h"
#include "frame/main_loop.h"
#include "frame/save.h"
#include "frame/startup.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "platform/render.h"
#include "platform/sound.h"
#include "player/player.h"
#include "stage/draw.h"
#include "stage/numbers.h"
#include "stage/resources.h"
#include "stage/sound.h"
#include "stage/stage_state.h"

namespace {

// Growth factors of the eight copies of the zoom-burst.
constexpr double kZoomBurstGrowth[8] = {0.00012, 0.00015, 0.00018, 0.00021, 0.00024, 0.00027, 0.0003, 0.00033};

// Where the ornament pair sits.
constexpr int kOrnamentX[2] = {64, 736};
// The first ornament sits top-left and the second bottom-right, paired by index with kOrnamentX.
constexpr int kOrnamentY[2] = {48, 402};

}  // namespace

void DrawCentred(int row, int cell, int x, int y, int alpha) {
  // Returning early also leaves the blend mode as the previous draw set it.
  if (alpha <= 0) return;
  SetBlendMode(BLEND_ALPHA, alpha);
  DrawImageRotated(x, y, 1.0, 0.0, CatalogueImage(row, cell).handle, 1, 0);
}

void DrawScreenRect(int r, int g, int b, int alpha) {
  if (alpha <= 0) return;
  SetBlendMode(BLEND_ALPHA, alpha);
  DrawRectangle(0, 0, 800, 450, MakeColor(r, g, b), 1);
}

void DrawTitleBackground() {
  // Nothing is drawn from 1 to 119 frames of the start fade; at 0 or from 120 up the picture is
  // drawn as usual.
  if (titleFadeFrames > 0 && titleFadeFrames < 120) return;
  const int g = G_TIME;
  SetBlendMode(BLEND_NONE, 255);
  const Handle back = CatalogueImage(ROW_T_EF_00, 0).handle;
  // The far layer scrolls half a pixel a frame and wraps every 1600 frames; at g 1000 it sits at x
  // -500 and the second copy at 300 fills the rest.
  const float backX = -static_cast<float>(Mod(g, 1600)) / 2.0f;
  DrawImageFloat(backX, 0, back, 1);
  DrawImageFloat(backX + 800, 0, back, 1);
  const Handle front = CatalogueImage(ROW_T_EF_01, 0).handle;
  // The near layer moves two thirds of a pixel a frame, so 1200 frames cover exactly 800 pixels;
  // at g 600 it sits at x -400.
  const float frontX = -static_cast<float>(Mod(g, 1200)) / 1.5f;
  DrawImageFloat(frontX, 250, front, 1);
  DrawImageFloat(frontX + 800, 250, front, 1);

  if (g <= 60) {
    DrawCentred(ROW_TIT00, 0, 400, 200, std::max(g, 0) * 255 / 60);
    // The additive glow stays at 255 until g 30, then falls to 0 at g 60; at g 45 it is 127.
    const int glow = std::min((60 - g) * 255 / 30, 255);
    if (glow > 0) {
      SetBlendMode(BLEND_ADD, glow);
      DrawImageRotated(400, 200, 1.0, 0.0, CatalogueImage(ROW_TIT00, 0).handle, 1, 0);
    }
  } else {
    DrawCentred(ROW_TIT00, 0, 400, 200, 255);
  }
  DrawCentred(ROW_T_EF_03, 0, 401, 440, 255);
}

void DrawTitleBackdrop(int blur, int tint) {
  const int g = G_TIME;
  // The light pattern and the picture, mixed by soft light.
  SetDrawTarget(screenAlphaB);
  SetBlendMode(BLEND_NONE, 255);
  // The light pattern steps to its next cell every 2 frames and cycles through 4 cells.
  DrawImageStretched(0, 0, 800, 450, CatalogueImage(ROW_T_EF_02, Mod(g / 2, 4)).handle, 0);
  SetDrawTarget(screenStage);
  DrawTitleBackground();
  // The soft-light strength starts at 51 and falls to 36 at g 60; at g 20 it is 46.
  BlendImages(screenStage, screenAlphaB, g <= 60 ? (60 - g) / 4 + 36 : 36, IMAGE_BLEND_SOFT_LIGHT);
  if (blur > 0) FilterImage(screenStage, FILTER_GAUSS, 16, blur);
  // The tint still goes into screenStage, so it is zoomed together with the picture.
  DrawScreenRect(255, 192, 208, tint);

  SetDrawTarget(screenMain);
  SetBlendMode(BLEND_NONE, 255);
  // A blur of 200 gives a scale of 1.1; a blur of 0 draws at 1.0.
  DrawImageRotated(400, 225, 1.0 + 0.1 * blur / 200.0, 0.0, screenStage, 0, 0);
}

void DrawMenuBand(double half) {
  const int left = static_cast<int>(400.0 - half);
  const int right = static_cast<int>(400.0 + half);
  SetBlendMode(BLEND_ALPHA, 160);
  DrawRectangle(left, 0, right, 450, colorWhite, 1);
  SetBlendMode(BLEND_ALPHA, 48);
  DrawLine(left, 0, left, 450, colorRed);
  DrawLine(right - 1, 0, right - 1, 450, colorRed);
  // The line at x 332 grows from the middle with the band.
  const int reach = static_cast<int>(225.0 * half / 300.0);
  SetBlendMode(BLEND_ALPHA, 32);
  DrawLine(332, 225 - reach, 332, 225 + reach, colorBlack);
}

void DrawFrameRate() {
  if (launchConfig.showFps == 1) DrawNumber(790, 440, static_cast<uint64_t>(CountFps()), 0, 4, 0);
}

void DrawLargeFigure(int x, int y, uint64_t value, int alpha, int glint) {
  SetBlendMode(BLEND_ALPHA, alpha);
  DrawNumber(x, y, value, 0, 0, 4);
  // Without a glint, the blend mode stays at the alpha pass.
  if (glint <= 0) return;
  SetBlendMode(BLEND_ADD, glint);
  DrawNumber(x, y, value, 0, 0, 4);
}

void DrawLargeTime(int x, int y, uint64_t frames, int alpha, int glint) {
  for (int pass = 0; pass < 2; ++pass) {
    // The second pass redraws the digits and both separators additively; the break skips it when
    // the glint is 0 or below.
    if (pass == 0)
      SetBlendMode(BLEND_ALPHA, alpha);
    else if (glint > 0)
      SetBlendMode(BLEND_ADD, glint);
    else
      break;
    DrawTime(x, y, frames, 0, 2);
    for (int sx : {x - 36, x - 90})
      DrawSpriteRotated(sx, y, ImageAt(numberGlyphsLarge, kLargeTimeSeparator), 1, 0, 0, 1.0, 0.0);
  }
}

void DrawMenuOrnament(int x, int y, int angle, int alpha) {
  if (alpha <= 0) return;
  SetColorScale(255, 208, 208);
  SetBlendMode(BLEND_ALPHA, alpha);
  // Half-degrees become radians through pi/360, so 720 is a full turn.
  DrawImageRotated(x, y, 1.0, angle * std::numbers::pi / 360.0, CatalogueImage(ROW_R_WINDOW06, 0).handle, 1, 0);
  // Resetting the colour scale keeps later draws from being tinted.
  SetColorScale(255, 255, 255);
}

void DrawMenuOrnamentPair(int clock) {
  // Alpha is reached through a percentage: at clock 12, b is 50 and alpha 127.
  const int b = std::clamp(clock, 0, 24) * 100 / 24;
  const int alpha = b * 255 / 100;
  // One full turn takes 360 frames; the second ornament takes 720 minus turn, so it turns the
  // other way.
  const int turn = Mod(2 * clock, 720);
  DrawMenuOrnament(kOrnamentX[0], kOrnamentY[0], turn, alpha);
  DrawMenuOrnament(kOrnamentX[1], kOrnamentY[1], 720 - turn, alpha);
}

void DrawCaptureZoomBurst() {
  const int z = captureZoomFrames;
  if (z <= 0) return;
  SetBlendMode(BLEND_ALPHA, z * 64 / 30);
  // At z 60 every copy is at scale 1; at z 30 they range from 1.108 to 1.297.
  for (double c : kZoomBurstGrowth) DrawImageRotated(400, 225, 1.0 + c * (60 - z) * (60 - z), 0.0, captureImage, 1, 0);
  // Each call uses up one frame, so the burst lasts as many draws as captureZoomFrames started
  // with.
  captureZoomFrames -= 1;
}

bool StepRunStartFade(int32_t& fade) {
  if (fade <= 0) return false;
  const int before = fade;
  fade = before - 1;
  if (fade > 90) {
    const int level = configData.bgmLevel;
    // Level 1 plays at volume 1, which no step of the fade could lower: it
    // falls silent at once instead.
    const int volume = level == 1 ? 0 : (before - 91) * (level * level * 255 / 400) / 60;
    SetSoundVolume(volume, bgmHandle);
  } else if (before == 91) {
    // The step from 91 to 90 forces silence after the last scaled volume.
    SetSoundVolume(0, bgmHandle);
  }
  // This happens once, on the step from 121 to 120.
  if (fade == 120) captureZoomRequest = 1;
  // At 0 the count is left alone and false is returned, so the run starts only on the step from 1.
  return fade == 0;
}

void DrawMenuCursor(int x, int y, int fade) {
  const int g = G_TIME;
  const Handle cell = CatalogueImage(ROW_T_EF_04, Mod(g / 4, 3)).handle;
  // The pulse falls from 64 to 2 over each 32 frames.
  const int pulse = 64 * (32 - Mod(g, 32)) / 32;
  int alpha = 160;
  int glow = pulse;
  double scale = 1.0;
  // From 150 down to 121 the cursor fades and grows: at 135, alpha is 80 and the scale 1.15.
  if (fade > 120) {
    alpha = (fade - 120) * 160 / 30;
    glow = (fade - 120) * pulse / 30;
    scale = 1.0 + (150 - fade) / 100.0;
  }
  if (alpha > 0) {
    SetBlendMode(BLEND_ALPHA, alpha);
    DrawImageRotated(x, y, scale, 0.0, cell, 1, 0);
  }
  if (glow > 0) {
    SetBlendMode(BLEND_ADD, glow);
    DrawImageRotated(x, y, scale, 0.0, cell, 1, 0);
  }
}

int MenuSlideOffset(int slide, int previous, int current, int spacing) {
  if (slide <= 0) return 0;
  // With s 12 the full distance is applied and with s 6 one eighth; going from row 0 to 1 with
  // spacing 70 at s 12 gives -70, so the cursor eases out from the old row.
  return slide * slide * slide * (previous - current) * spacing / 1728;
}

void PrepareRunEquipment() {
  player.style = 0;
  lastEnemyTarget = NO_SLOT;
  for (uint8_t& move : playData.equippedMoves)
    if (move == 0) move = 51;
  std::memcpy(equippedMoves, playData.equippedMoves, sizeof equippedMoves);
  std::memcpy(equippedSupers, playData.equippedSupers, sizeof equippedSupers);
}

void DrawRunStartFade(int fade, int pictureRow) {
  if (fade >= 61 && fade <= 90) {
    // At fade 75 the black is at 127.
    DrawScreenRect(0, 0, 0, (90 - fade) * 255 / 30);
  } else if (fade >= 31 && fade <= 60) {
    DrawScreenRect(0, 0, 0, 255);
    // At fade 45 the picture is at 127 over full black.
    DrawCentred(pictureRow, 0, 400, 225, (60 - fade) * 255 / 30);
  } else if ((fade >= 1 && fade <= 30) || gameState == STATE_STAGE) {
    DrawCentred(pictureRow, 0, 400, 225, 255);
  }
}
