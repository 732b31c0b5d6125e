// Writes one picture per drawing helper into the build folder
// (draw_examples/*.png), for a person to look at; each must read back as the
// whole screen the helpers drew on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "effects/effects.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "platform/render.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/draw.h"
#include "stage/geometry.h"

namespace fs = std::filesystem;

namespace {

// Helpers draw on the 800 by 450 screen. copy holds the checkerboard that the distortion grids
// sample.
struct Examples : ::testing::Test {
  Handle screen = -1, copy = -1, stripe = -1, checker = -1;
  fs::path out;
  void SetUp() override {
    ResetGameState();
    BuildTrigTables();
    frameCounter = 17;
    G_TIME = 11;  // the waves move with the clock
    const char* build = std::getenv("GAME_BUILD_DIR");
    // Pictures go to GAME_BUILD_DIR/draw_examples, or ./draw_examples when the variable is unset.
    out = fs::path(build ? build : ".") / "draw_examples";
    fs::create_directories(out);
    screen = CreateRenderTarget(800, 450);
    copy = CreateRenderTarget(800, 450);
    // A stripe texture: red to yellow along u, dark to light along v.
    static uint32_t px[64 * 32];
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 64; ++x)
        px[y * 64 + x] = 0xFF000000u | (uint32_t(255 - y * 4) << 16) | (uint32_t(x * 4) << 8) | uint32_t(y * 6);
    stripe = CreateImageFromPixels(px, 64, 32, 64);
    // A checkerboard picture of the whole screen, the source of the grids.
    static uint32_t big[800 * 450];
    for (int y = 0; y < 450; ++y)
      for (int x = 0; x < 800; ++x) big[y * 800 + x] = ((x / 25 + y / 25) % 2) ? 0xFF203060u : 0xFFE0E0C0u;
    checker = CreateImageFromPixels(big, 800, 450, 800);
    SetDrawTarget(copy);
    // BLEND_NONE copies the checkerboard into copy unchanged.
    SetBlendMode(BLEND_NONE, 255);
    DrawImage(0, 0, checker, 0);
    // The eye sits 400 in front of the screen centre, looking along +z with +y up. The field of
    // view is 1.0472 radians, about 60 degrees.
    SetCameraLookAt({400, 225, -400}, {400, 225, 1}, {0, 1, 0});
    SetCameraClipRange(5, 10000);
    SetPerspectiveCamera(1.0472f);
  }
  void TearDown() override {
    DeleteImage(screen);
    DeleteImage(copy);
    DeleteImage(stripe);
    DeleteImage(checker);
  }
  // The screen's pixels before the helpers draw: cleared, or a backdrop.
  std::vector<uint32_t> before;
  // The snapshot is taken after clearing. Tests that paint a backdrop take it again with Backdrop,
  // so only the helpers' own drawing counts as changed.
  void Begin() {
    SetDrawTarget(screen);
    ClearDrawTarget();
    SetBlendMode(BLEND_ALPHA, 255);
    SetTextureFilter(TEXTURE_FILTER_BILINEAR);
    Backdrop();
  }
  void Backdrop() { before = Pixels(screen); }
  // Rows are read through the pitch and alpha is masked off, so comparisons see colour only. A
  // failed lock gives an empty vector.
  static std::vector<uint32_t> Pixels(Handle image) {
    int w = 0, h = 0, pitch = 0;
    const uint32_t* px = LockImagePixels(image, &w, &h, &pitch);
    std::vector<uint32_t> rgb;
    for (int y = 0; px != nullptr && y < h; ++y)
      for (int x = 0; x < w; ++x) rgb.push_back(px[y * pitch + x] & 0xFFFFFFu);
    return rgb;
  }
  // Writes the picture and reads it back: the whole screen, what was drawn
  // pixel for pixel, and the helpers drew on at least 1% of it.
  void Save(const char* name) {
    SCOPED_TRACE(name);
    SetDrawTarget(screen);
    const std::string path = (out / name).string();
    // A zero return is taken as a successful write of the full 800 by 450 region.
    ASSERT_EQ(SaveDrawTargetAsPng(path.c_str(), 0, 0, 800, 450), 0);
    const Handle saved = LoadImageFile(path.c_str());
    ASSERT_GE(saved, 0);
    int w = 0, h = 0;
    GetImageSize(saved, &w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 450);
    const std::vector<uint32_t> drawn = Pixels(screen);
    const std::vector<uint32_t> read = Pixels(saved);
    DeleteImage(saved);
    int wrong = 0, changed = 0;
    // The loop runs over the drawn pixels. A shorter read-back counts its missing pixels as wrong,
    // and a shorter snapshot counts them as changed.
    for (size_t i = 0; i < drawn.size(); ++i) {
      wrong += i >= read.size() || read[i] != drawn[i];
      changed += i >= before.size() || drawn[i] != before[i];
    }
    EXPECT_EQ(wrong, 0);
    // 1% of the screen is 3,600 pixels.
    EXPECT_GE(changed, 800 * 450 / 100);
  }
};

TEST_F(Examples, WritesAPicturePerHelper) {
  const ImageEntry img{stripe, 64, 32};

  Begin();
  // The eight rectangles turn through angles 0 to 630 in steps of 90 at x 100 to 695; the second
  // row repeats them mirrored.
  for (int i = 0; i < 8; ++i) DrawSpriteRotatedRect(i * 90, img, 100 + 85 * i, 80, 64, 32, 0, 0);
  for (int i = 0; i < 8; ++i) DrawSpriteRotatedRect(i * 90, img, 100 + 85 * i, 160, 64, 32, 1, 0);
  DrawBeam(60, img, 100, 300, 300, 230, 20, 0);
  DrawSpriteRotated(500, 300, img, 1, 0, 0, 2.0, 0.5);
  DrawSpriteRotatedAbout(650, 300, 0, 0, img, 1, 1.5, -0.3);
  Save("sprites_rects_beam.png");

  Begin();
  AttackObject obj{};
  for (int i = 0; i < 16; ++i) {
    // Trail entries are placed on a radius-120 circle about (200, 200), 30 table steps apart. Each
    // entry's angle is its position less 180, wrapped.
    const int a = (30 * (i + 1)) % 720;
    obj.trailX[i] = static_cast<int16_t>(200 + 120 * CosOf(a));
    obj.trailY[i] = static_cast<int16_t>(200 + 120 * NegSinOf(a));
    obj.trailAngle[i] = static_cast<uint16_t>(WrapAngle(a - 180));
  }
  obj.posX = 320;
  obj.posY = 200;
  obj.angle = 540;
  DrawRibbonFromHistory(obj, 0, 14, img);
  PowerOrb orb{};
  for (int i = 0; i < 64; ++i) {
    // The 64 history points step 2.5 pixels right from x 500 along a wave of height 60.
    orb.historyX[i] = 500 + 2.5f * i;
    orb.historyY[i] = 300 - 60 * NegSinOf(i * 20);
    orb.historyAngle[i] = 360;
  }
  orb.x = 497;
  orb.y = 300;
  orb.angle = 360;
  DrawOrbTrail(orb, 0, img);
  TrailPoints pts{};
  // Seventeen points, indices 0 to 16, run from x 450 to 770 in steps of 20.
  for (int i = 0; i <= 16; ++i) {
    pts.x[i] = 450 + 20.0f * i;
    pts.y[i] = 100 + 30 * NegSinOf(i * 60);
    pts.angle[i] = 360;
  }
  DrawTrailRibbon(pts, 0, 10, 32, img, 500);
  Save("ribbons.png");

  Begin();
  DrawRing(0, 150, 225, 60, 110, 1.0f, img, 0, 0);
  DrawRing(90, 400, 225, 40, 110, 0.4f, img, 0, 0);
  DrawRing(0, 650, 225, 70, 100, 1.0f, img, 0, 12);
  Save("rings.png");

  Begin();
  DrawSquare3D(0, 60, 150, 225, 0, 0, 45, img, 0, 1);
  DrawSquare3D(0, 60, 350, 225, 0, 120, 0, img, 0, 0);
  DrawSquare3D(0, 60, 550, 225, 0, 120, 0, img, 1, 0);
  DrawRect3D(0, 80, 700, 225, 30, 90, 0, img, 1, 0, 1, 700);
  Save("quads3d.png");

  Begin();
  // The checkerboard is laid down first and then snapshotted, so the 1% check counts only pixels
  // that the grids move.
  SetBlendMode(BLEND_NONE, 255);
  DrawImage(0, 0, copy, 0);
  Backdrop();
  DrawDistortionGrid(250, 225, 90, 160, 30, copy, 0);
  DrawDistortionGrid(600, 225, 80, 120, 20, copy, 10);
  Save("distortion_grid.png");

  const int patterns[] = {1, 4, 5, 6, 7};
  for (int pattern : patterns) {
    Begin();
    SetBlendMode(BLEND_NONE, 255);
    DrawImage(0, 0, copy, 0);
    Backdrop();
    // The amount is 12 for patterns up to 3, 1 for patterns 6 and up, and 20 otherwise, so 4 and 5
    // get 20 while 6 and 7 get 1.
    DrawDistortionGridFine(400, 225, 600, 360, pattern, pattern <= 3 ? 12 : (pattern >= 6 ? 1 : 20), copy);
    char name[64];
    std::snprintf(name, sizeof name, "distortion_fine_%d.png", pattern);
    Save(name);
  }
}

}  // namespace
