// Tutorial notices: channel 0 is the notice on screen, channel 1 the tutorial
// page the pause menu offers for it.
#include <cstdint>

#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "frontend/menu_parts.h"
#include "frontend/pause_pages.h"
#include "platform/render.h"
#include "stage/resources.h"

namespace {

// Size of popupTutorialPages; bounds each id taken here and each stored number read back when
// drawing.
constexpr int kPopupNumbers = 32;

}  // namespace

// Resetting the channel's frame count restarts its animation.
void OpenTutorialPopup(int channel, int id) {
  // Script files can pass any number: one outside the table opens nothing.
  if (id < 0 || id >= kPopupNumbers) return;
  if (channel == 0) {
    if (tutorialPopupsOn == 0) return;
    popupActive[0] = 1;
    popupNumber[0] = static_cast<uint8_t>(id);
    popupFrames[0] = 0;
  } else if (channel == 1) {
    // Row id gives, in byte 0, whether a page exists and, in byte 1, which page to store.
    if (popupTutorialPages[id][0] == 0) return;
    popupActive[1] = 1;
    popupNumber[1] = popupTutorialPages[id][1];
    popupFrames[1] = 0;
  }
}

void DrawTutorialPopup() {
  if (popupActive[0] == 0 || tutorialPopupsOn == 0) return;
  const int t = popupFrames[0];
  const int number = popupNumber[0];
  int frameAlpha = 192;
  int textAlpha = 255;
  int turn = 688;
  // Fade-in: at t 15 text alpha is 15, at t 29 it is 239, and the turn eases from 748 to 690, then
  // rests at 688; the last 30 frames fade both alphas to 0 at 600.
  if (t < 30) {
    frameAlpha = 192 * t / 30;
    textAlpha = t >= 15 ? (t - 14) * 255 / 16 : 0;
    turn = 748 - 2 * t;
  } else if (t >= 570) {
    frameAlpha = 192 * (600 - t) / 30;
    textAlpha = 255 * (600 - t) / 30;
  }
  DrawPauseCentred(ROW_TUTO_00, 0, 400, 135, 1.0, frameAlpha);
  if (textAlpha > 0) {
    SetBlendMode(BLEND_ALPHA, textAlpha);
    // turn is in half-degrees: 688 gives 344 degrees.
    DrawImageRotated(66, 124, 1.0, turn * 3.14159265358979323846 / 360.0, CatalogueImage(ROW_TUTO_02, 0).handle, 1, 0);
  }
  // Cell number+1 holds the text; cell 0 is the page marker.
  DrawPauseCentred(ROW_TUTO_03, number + 1, 400, 134, 1.0, textAlpha);
  // The stored number is rechecked before it indexes the table.
  if (number < kPopupNumbers && popupTutorialPages[number][0] != 0)
    DrawPauseCentred(ROW_TUTO_03, 0, 724, 140, 1.0, textAlpha);
  // Restores full alpha for later draws.
  SetBlendMode(BLEND_ALPHA, 255);
}
