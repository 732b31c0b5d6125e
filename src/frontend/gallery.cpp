// The gallery: the forty awards as a grid with their names and descriptions,
// and the eight bonus pages that every fifth award opens, shown full screen.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "common/arith.h"
#include "frame/frame_state.h"
#include "frame/save.h"
#include "frontend/awards.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "frontend/menu_parts.h"
#include "frontend/results.h"
#include "platform/render.h"
#include "stage/geometry.h"
#include "stage/numbers.h"
#include "stage/resources.h"
#include "stage/sound.h"
#include "stage/stage_state.h"

namespace {

constexpr int kGalleryCells = kAwardCount + kBonusPageCount;
constexpr int kGalleryColumns = 8;
constexpr int kFirstBonusCell = kAwardCount;
constexpr int kLastAward = kAwardCount;

// The viewer's fade: in from 24 to 0 through a white screen at 12, out from
// -24 to 0 the same way.
constexpr int kViewerWhite = 12;

bool AwardEarned(int cell) { return extraData.awards[Mod(cell, kAwardCount)] != 0; }
bool BonusUnlocked(int cell) { return extraData.bonusPages[cell - kFirstBonusCell] != 0; }

int CellX(int cell) { return 160 + 68 * (cell % kGalleryColumns); }
int CellY(int cell) { return cell < kFirstBonusCell ? 120 + 40 * (cell / kGalleryColumns) : 350; }

void MoveGalleryCursor(int to) {
  galleryCursor = static_cast<uint8_t>(Mod(to, kGalleryCells));
  recordsSlide = 24;
}

void ReadGridInput() {
  const int c = galleryCursor;
  const int rowStart = c - c % kGalleryColumns;
  if (holdRight == 1) {
    MoveGalleryCursor(rowStart + (c % kGalleryColumns + 1) % kGalleryColumns);
  } else if (holdLeft == 1) {
    MoveGalleryCursor(rowStart + Mod(c % kGalleryColumns - 1, kGalleryColumns));
  } else if (holdDown == 1) {
    MoveGalleryCursor(c + kGalleryColumns);
  } else if (holdUp == 1) {
    MoveGalleryCursor(c - kGalleryColumns);
  } else if (holdButton1 == 1) {
    if (c < kFirstBonusCell || !BonusUnlocked(c)) return;
    galleryViewer = 1;
    recordsSlide = 24;
    PlaySoundEffect(SE_ENTER, 1);
    LoadBonusPicture(c - kFirstBonusCell);
  } else if (holdButton2 == 1) {
    gameState = STATE_MODE_MENU;  // G_TIME runs on: the menu keeps its cursor on the gallery
    recordsSlide = 0;
    recordsFrames = 0;
    PlaySoundEffect(SE_CANCEL, 1);
  }
}

void ReadViewerInput() {
  int& r = recordsSlide;
  // Held on the white screen until the page has loaded (a failed load is not loading).
  if (r == kViewerWhite && IsHandleLoading(topicPicture) != 0) r = kViewerWhite + 1;
  if (r == 0 && (holdButton1 == 1 || holdButton2 == 1)) {
    r = -24;
    PlaySoundEffect(SE_CANCEL, 1);
  }
  if (r == -1) galleryViewer = 0;
}

// ---- Drawing --------------------------------------------------------------------

// Bright for two frames in every 32.
int CellPulse() { return Mod(G_TIME / 2, 16) / 15 * 24; }

int CursorPulse() { return 192 + static_cast<int>(63.0f * CosOf(12 * G_TIME)); }

// A cell picture, drawn once more added at `glint` (under the cursor).
void DrawCellImage(int picture, int x, int y, int glint) {
  DrawCentred(ROW_T_EF_18, picture, x, y, 255);
  if (glint <= 0) return;
  SetBlendMode(BLEND_ADD, glint);
  DrawImageRotated(x, y, 1.0, 0.0, CatalogueImage(ROW_T_EF_18, picture).handle, 1, 0);
}

void DrawCellNumber(int x, int y, int number) {
  SetBlendMode(BLEND_ADD, 255);
  DrawNumber(x + 6, y - 1, static_cast<uint64_t>(number), 0, 4, 3);
}

// A framed dark box: black top and left edges, white bottom and right edges.
void DrawFramedBox(int x1, int y1, int x2, int y2) {
  SetBlendMode(BLEND_ALPHA, 24);
  DrawRectangle(x1, y1, x2, y2, colorBlack, 1);
  SetBlendMode(BLEND_ALPHA, 255);
  DrawLine(x1, y1, x2, y1, colorBlack);
  DrawLine(x1, y1, x1, y2, colorBlack);
  DrawLine(x1, y2, x2, y2, colorWhite);
  DrawLine(x2, y1, x2, y2, colorWhite);
}

// Award group of an earned award's cell picture: 1 (1-8), 2 (9-24), 3 (25-39), 4 (40).
int AwardPicture(int cell) {
  if (cell < 8) return 1;
  if (cell < 24) return 2;
  if (cell < kLastAward - 1) return 3;
  return 4;
}

void DrawAwardCells() {
  for (int cell = 0; cell < kAwardCount; ++cell) {
    const int x = CellX(cell), y = CellY(cell);
    if (!AwardEarned(cell)) {
      DrawCentred(ROW_T_EF_18, 0, x, y, 255);
      continue;
    }
    DrawCellImage(AwardPicture(cell), x, y, cell == galleryCursor ? CellPulse() : 0);
    DrawCellNumber(x, y, cell + 1);
  }
  if (AwardEarned(kLastAward - 1)) {
    DrawCentred(ROW_FONT_41, 0, 400, 78, 255);
    SetBlendMode(BLEND_ADD, CellPulse());
    DrawImageRotated(400, 78, 1.0, 0.0, CatalogueImage(ROW_FONT_41, 0).handle, 1, 0);
  }
}

void DrawBonusCells() {
  for (int k = 0; k < kBonusPageCount; ++k) {
    const int cell = kFirstBonusCell + k;
    const int x = CellX(cell), y = CellY(cell);
    if (!BonusUnlocked(cell)) {
      DrawCentred(ROW_T_EF_18, 0, x, y, 255);
      continue;
    }
    DrawCellImage(5, x, y, cell == galleryCursor ? CellPulse() : 0);
    DrawCellNumber(x, y, k + 1);
  }
}

// An award is described once earned, or once an award next to it in the ring
// of forty is.
bool AwardDescribed(int cell) { return AwardEarned(cell) || AwardEarned(cell - 1) || AwardEarned(cell + 1); }

void DrawDescription() {
  const int c = galleryCursor;
  const int x = CellX(c), y = CellY(c);
  const int alpha = (100 - std::abs(recordsSlide) * 100 / 24) * 255 / 100;
  if (c < kFirstBonusCell) {
    DrawCentred(ROW_T_EF_17, 0, x, y, CursorPulse());
    DrawCentred(ROW_T_EF_16, AwardEarned(c) ? c + 1 : 0, 190, 388, 255);
    if (AwardDescribed(c)) DrawCentred(ROW_FONT_33, c, 400, 415, alpha);
    return;
  }
  DrawCentred(ROW_T_EF_17, 0, x, y, 255);
  if (!BonusUnlocked(c)) return;
  DrawCentred(ROW_FONT_33, c, 400, 388, alpha);
  DrawCentred(ROW_FONT_40, 0, x, y, CursorPulse());
}

void DrawGrid() {
  DrawRecordsBackdrop();
  DrawCentred(ROW_T_EF_05, 11, 180, 48, 255);
  DrawRuledLine(0, 800, 74, 255);
  DrawCentred(ROW_T_EF_12, 0, 233, 318, 255);
  DrawFramedBox(124, 98, 672, 302);
  DrawFramedBox(124, 328, 672, 372);
  DrawAwardCells();
  DrawBonusCells();
  DrawDescription();
}

void DrawPage() {
  SetBlendMode(BLEND_NONE, 255);
  DrawImage(0, 0, topicPicture, 0);
}

void DrawGallery() {
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  const int r = recordsSlide;
  if (galleryViewer == 0) {
    DrawGrid();
  } else if (r >= 13) {
    DrawGrid();
    DrawScreenRect(255, 255, 255, (24 - r) * 255 / 12);
  } else if (r == kViewerWhite) {
    DrawScreenRect(255, 255, 255, 255);
  } else if (r >= 0) {
    DrawPage();
    DrawScreenRect(255, 255, 255, 255 * r / 12);
  } else if (r <= -13) {
    DrawPage();
    DrawScreenRect(255, 255, 255, (255 * r + 6120) / 12);
  } else {
    DrawGrid();
    DrawScreenRect(255, 255, 255, -255 * r / 12);
  }
  SetBlendMode(BLEND_NONE, 255);
}

}  // namespace

void RunGallery() {
  if (galleryViewer == 0)
    ReadGridInput();
  else
    ReadViewerInput();
  if (gameState == STATE_GALLERY) {
    if (recordsFrames == 0) {
      galleryCursor = 0;
      recordsSlide = 24;
    }
    recordsFrames += 1;
    StepRecordsSlide();
  }
  DrawGallery();
}
