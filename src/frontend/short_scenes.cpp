// Three short scenes of the main loop: the maker logo the program opens on,
// the retire banner after the character gave up, and the run statistics after
// the staff roll. Each counts on G_TIME (1 on its first frame).
#include <algorithm>
#include <iterator>

#include "common/arith.h"
#include "frame/frame_state.h"
#include "frame/save.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "frontend/menu_parts.h"
#include "frontend/results.h"
#include "platform/render.h"
#include "stage/draw.h"
#include "stage/resources.h"
#include "stage/sound.h"
#include "stage/stage_state.h"

namespace {

constexpr int kLogoSkipFrom = 21;
constexpr int kLogoWhiteFrom = 350;
constexpr int kLogoEnd = 450;

constexpr int kRetireEnd = 220;

constexpr int kStatisticsHold = 300;
constexpr int kStatisticsEnd = 600;

// The three rows of the statistics: where each settles and when.
struct StatisticsRow {
  int labelY;
  int settle;  // the frame from which the row stands in place
};
constexpr StatisticsRow kStatisticsRows[] = {{160, 106}, {220, 136}, {280, 166}};
static_assert(std::size(kStatisticsRows) == 3);

// A row's slide 0..100 (per cent of its way still to go): (t - c)^2 x 100 /
// 256 until it settles at c.
int StatisticsSlide(int t, int settle) {
  if (t >= settle) return 0;
  const int d = t - settle;
  return d * d * 100 / 256;
}

void DrawStatisticsRow(int t, int index) {
  const StatisticsRow& row = kStatisticsRows[index];
  if (t < row.settle - 15) return;
  const int slide = StatisticsSlide(t, row.settle);
  const int shift = slide * 96 / 100;
  const int alpha = 255 * (100 - slide) / 100;
  const int glint = Mod(frameCounter / 2, 4) * 48 / 3 * (100 - slide) / 100;
  DrawCentred(ROW_FONT_27, index, 304 - shift, row.labelY, alpha);
  switch (index) {
    case 0: DrawLargeTime(590 - shift, row.labelY, ALL_TIME, alpha, glint); break;
    case 1: DrawLargeFigure(590 - shift, row.labelY, ALL_CREDIT, alpha, glint); break;
    default: {
      // The score counts up over its first 64 frames.
      const uint64_t total = uint64_t{ALL_SCORE} * 10;
      const uint64_t shown = t >= 214 ? total : total * static_cast<uint64_t>(t - 150) / 64;
      DrawLargeFigure(590 - shift, row.labelY, shown, alpha, glint);
      break;
    }
  }
}

void DrawStatistics(int t) {
  DrawScreenRect(255, 255, 255, 255);
  const int in = std::min(t, 30);
  SetBlendMode(BLEND_MUL_ALPHA, in * 255 / 30);
  DrawImageRotated(400, 225, 1.0, 0.0, CatalogueImage(ROW_R_WINDOW00, 0).handle, 1, 0);
  DrawMenuOrnament(64, 48, 2 * t, 255);
  DrawCentred(ROW_FONT_03, 0, 118, 48, 255);
  DrawCentred(ROW_FONT_05, 6, 400, 54, 255);
  DrawRuledLine(0, 800, 74, in * 80 / 30);
  DrawRuledLine(0, 800, 379, in * 80 / 30);
  for (int i = 0; i < 3; ++i) DrawStatisticsRow(t, i);
  if (t > kStatisticsHold) DrawScreenRect(255, 255, 255, std::min((t - 300) * 255 / 120, 255));
}

// The retire banner's alpha and size on frame t: it narrows into place over
// 55..61, stands at 386 x 82 to 125 and widens away by 133.
struct RetireBanner {
  int alpha;
  int width;
  int height;
};

RetireBanner RetireBannerAt(int t) {
  if (t >= 55 && t <= 61) return {(t - 54) * 255 / 8, 8136 - 125 * t, (t - 54) * 82 / 8};
  if (t >= 62 && t <= 125) return {255, 386, 82};
  if (t >= 126 && t <= 133) return {(134 - t) * 255 / 8, 125 * t - 15364, (134 - t) * 82 / 8};
  return {0, 0, 0};
}

}  // namespace

void RunLogoScene() {
  if (G_TIME == 1) PlayBgm(MUSIC_MENUS, 1);
  if (G_TIME == kLogoEnd) {
    gameState = STATE_TITLE;
    G_TIME = 0;
    DrawScreenRect(255, 255, 255, 255);
    return;
  }
  if (G_TIME >= kLogoSkipFrom && G_TIME < kLogoWhiteFrom && holdButton1 == 1) G_TIME = kLogoWhiteFrom;
  const int t = G_TIME;
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  DrawScreenRect(0, 0, 0, 255);
  const int alpha = t < kLogoWhiteFrom ? std::clamp(4 * t - 20, 0, 255) : 255;
  DrawCentred(ROW_C_LOGO2, 0, 400, 250, alpha);
  DrawCentred(ROW_C_LOGO, 0, 400, 215, alpha);
  if (t >= kLogoWhiteFrom) DrawScreenRect(255, 255, 255, std::min(4 * t - 1400, 255));
}

void RunRetireScene() {
  const int t = G_TIME;
  SetBlendMode(BLEND_NONE, 255);
  DrawImage(0, 0, CatalogueImage(ROW_FADE00, 0).handle, 0);
  const RetireBanner banner = RetireBannerAt(t);
  if (banner.alpha > 0) {
    SetTextureFilter(TEXTURE_FILTER_BILINEAR);
    SetBlendMode(BLEND_ALPHA, banner.alpha);
    DrawSpriteRotatedRect(0, CatalogueImage(ROW_FONT_07, 0), 400.0f, 225.0f, static_cast<float>(banner.width),
                          static_cast<float>(banner.height), 0, 0);
  }
  if (t != kRetireEnd) return;
  // The scene saves once, here, and reads no input before it.
  G_TIME = 0;
  freshRunFlag = 1;
  if (gameMode != GAME_MODE_STORY) {
    gameState = STATE_MODE_MENU;
    WriteSaveFile("Data\\playdata2.sav", SAVE_EXTRA_DATA);
  } else {
    gameState = STATE_TITLE;
    WriteSaveFile("Data\\playdata.sav", SAVE_PLAY_DATA);
    WriteSaveFile("Data\\playdata3.sav", SAVE_UNLOCK_HISTORY);
  }
  LoadResources(RESOURCE_MODE_MENUS);
  PlayBgm(MUSIC_MENUS, 1);
}

void RunClearStatistics() {
  // The page waits on its last full frame until decide is pressed.
  if (G_TIME == kStatisticsHold && holdButton1 != 1) G_TIME = kStatisticsHold - 1;
  if (G_TIME > kStatisticsEnd) {
    gameState = STATE_TITLE;
    G_TIME = 0;
    endingTimer = 0;
    LoadResources(RESOURCE_MODE_MENUS);
    PlayBgm(MUSIC_MENUS, 1);
    return;
  }
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  DrawStatistics(G_TIME);
}
