/*
 * Plays the quit screen by its frame count. While captureZoomFrames runs, eight copies of the
 * captured frame are drawn at growing scales with falling alpha (64 at 60 frames left, 32 at 30).
 * Frame 118 releases every image and sound, and frame 120 sets quitRequested.
 */
#include "frame/quit.h"

#include <cstddef>

#include "frame/frame_state.h"
#include "platform/render.h"
#include "platform/sound.h"

void RunQuitSequence() {
  if (quitSequenceFrames == 118) {
    DeleteAllImages(0);
    DeleteAllSounds(0);
  }
  if (quitSequenceFrames == 120) quitRequested = 1;

  if (captureZoomFrames > 0) {
    const int z = captureZoomFrames;
    SetTextureFilter(TEXTURE_FILTER_BILINEAR);
    SetBlendMode(BLEND_ALPHA, z * 64 / 60);
    const double grow = 0.0002 * (60 - z) * (60 - z);
    for (int k = 1; k <= 8; ++k) DrawImageRotated(400, 225, 1.0 + k * grow, 0.0, captureImage, 1, 0);
    captureZoomFrames -= 1;
    SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  }

  quitSequenceFrames += 1;
}
