// Pixel tests of the software renderer on small targets with worked-out
// expectations.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/model.h"
#include "platform/render.h"
#include "platform/render_3d.h"
#include "platform/render_internal.h"
#include "platform/render_pixel.h"
#include "platform/render_triangles.h"
#include "platform/trace.h"
#include "writers/model_writer.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu,
                   kBlack = 0xFF000000u;

uint32_t Rgb(int r, int g, int b, int a = 255) {
  return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
         static_cast<uint32_t>(b);
}

class Render : public ::testing::Test {
 protected:
  void SetUp() override {
    DeleteAllImages(0);
    SetBlendMode(BLEND_NONE, 255);
    SetColorScale(255, 255, 255);
    SetTextureFilter(TEXTURE_FILTER_NEAREST);
    SetTextureWrap(3, 3, -1);
    SetClipRect(0, 0, 4096, 4096);
    SetCreateWithAlphaFlag(0);
  }
  void TearDown() override {
    SetDrawTraceEnabled(false);
    DeleteAllImages(0);
    DeleteAllMasks();
  }

  // A new opaque (or alpha) target, made current and filled with `fill`.
  Handle Target(int w, int h, uint32_t fill = kBlack, bool alpha = false) {
    SetCreateWithAlphaFlag(alpha ? 1 : 0);
    const Handle t = CreateRenderTarget(w, h);
    SetCreateWithAlphaFlag(0);
    EXPECT_GT(t, 0);
    SetDrawTarget(t);
    int pw, ph, pitch;
    uint32_t* p = LockImagePixels(t, &pw, &ph, &pitch);
    for (int y = 0; y < ph; ++y)
      for (int x = 0; x < pw; ++x) p[y * pitch + x] = fill;
    return t;
  }
  Handle Image(int w, int h, std::vector<uint32_t> px) { return CreateImageFromPixels(px.data(), w, h, w); }
  uint32_t Pixel(Handle img, int x, int y) {
    int w, h, pitch;
    const uint32_t* p = LockImagePixels(img, &w, &h, &pitch);
    return p[y * pitch + x];
  }
  int CountNot(Handle img, uint32_t value) {
    int w, h, pitch, n = 0;
    const uint32_t* p = LockImagePixels(img, &w, &h, &pitch);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) n += p[y * pitch + x] != value;
    return n;
  }
};

// ---- Blend modes --------------------------------------------------------------

struct BlendCase {
  int mode, amount;
  uint32_t expected;
};

// Source (200, 100, 50) opaque over destination (40, 80, 160).
const BlendCase kBlendCases[] = {
    {BLEND_NONE, 255, Rgb(200, 100, 50)},    {BLEND_NONE, 128, Rgb(200, 100, 50)},
    {BLEND_NONE, -1, Rgb(40, 80, 160)},      {BLEND_ALPHA, 255, Rgb(200, 100, 50)},
    {BLEND_ALPHA, 128, Rgb(120, 90, 105)},   {BLEND_ALPHA, 0, Rgb(40, 80, 160)},
    {BLEND_ALPHA, -1, Rgb(40, 80, 160)},     {BLEND_ALPHA, 999, Rgb(200, 100, 50)},
    {BLEND_ADD, 255, Rgb(240, 180, 210)},    {BLEND_ADD, 128, Rgb(140, 130, 185)},
    {BLEND_ADD, 0, Rgb(40, 80, 160)},        {BLEND_ADD, -1, Rgb(40, 80, 160)},
    {BLEND_SUB, 255, Rgb(0, 0, 110)},        {BLEND_SUB, 128, Rgb(0, 30, 135)},
    {BLEND_SUB, 0, Rgb(40, 80, 160)},        {BLEND_SUB, -1, Rgb(40, 80, 160)},
    {BLEND_MUL_ALPHA, 255, Rgb(31, 31, 31)}, {BLEND_MUL_ALPHA, 128, Rgb(36, 56, 95)},
    {BLEND_MUL_ALPHA, 0, Rgb(40, 80, 160)},  {BLEND_MUL_ALPHA, -1, Rgb(40, 80, 160)},
    {BLEND_MUL, 255, Rgb(31, 31, 31)},       {BLEND_INV_DEST, 255, Rgb(169, 69, 19)},
    {BLEND_INV_DEST, 128, Rgb(105, 74, 89)}, {BLEND_INV_DEST, 0, Rgb(40, 80, 160)},
    {BLEND_INV_DEST, -1, Rgb(40, 80, 160)},  {BLEND_INV_SRC, 255, Rgb(55, 155, 205)},
    {BLEND_INV_SRC, 128, Rgb(48, 118, 183)}, {BLEND_INV_SRC, 0, Rgb(40, 80, 160)},
    {BLEND_INV_SRC, -1, Rgb(40, 80, 160)},
};

TEST_F(Render, EachBlendModeAtEachAmountGivesTheWorkedOutColour) {
  const Handle src = Image(1, 1, {Rgb(200, 100, 50)});
  for (const BlendCase& c : kBlendCases) {
    // Images (all 6 pixels of a span, so the vector path and the tail both run)
    // and rectangles must agree.
    const Handle t = Target(6, 2, Rgb(40, 80, 160));
    SetBlendMode(c.mode, c.amount);
    DrawImageStretched(0, 0, 6, 1, src, 1);
    DrawRectangle(0, 1, 6, 2, Rgb(200, 100, 50), 1);
    for (int x = 0; x < 6; ++x) {
      EXPECT_EQ(Pixel(t, x, 0), c.expected) << "image, mode " << c.mode << " amount " << c.amount << " x " << x;
      EXPECT_EQ(Pixel(t, x, 1), c.expected) << "rect, mode " << c.mode << " amount " << c.amount << " x " << x;
    }
    DeleteImage(t);
  }
}

// A draw blends by the state in force and its own terms, whatever the draw
// before it had in common with it: each case differs from `base` in one term.
TEST_F(Render, EachDrawBlendsByItsOwnTermsWhateverTheDrawBefore) {
  struct Terms {
    int mode, amount, r, g, b, transp;
    bool alphaTarget;
  };
  const Terms base{BLEND_ALPHA, 200, 255, 255, 255, 1, false};
  const Terms other{BLEND_INV_DEST, 7, 1, 2, 3, 0, true};  // differs from base in every term
  const Terms cases[] = {
      {BLEND_ADD, 200, 255, 255, 255, 1, false},   {BLEND_ALPHA, 100, 255, 255, 255, 1, false},
      {BLEND_ALPHA, 200, 128, 255, 255, 1, false}, {BLEND_ALPHA, 200, 255, 128, 255, 1, false},
      {BLEND_ALPHA, 200, 255, 255, 128, 1, false}, {BLEND_ALPHA, 200, 255, 255, 255, 0, false},
      {BLEND_ALPHA, 200, 255, 255, 255, 1, true},
  };
  const Handle src = Image(1, 1, {Rgb(200, 100, 50, 128)});
  auto draw = [&](const Terms& c) {
    const Handle t = Target(1, 1, Rgb(40, 80, 160, c.alphaTarget ? 90 : 255), c.alphaTarget);
    SetBlendMode(c.mode, c.amount);
    SetColorScale(c.r, c.g, c.b);
    DrawImage(0, 0, src, c.transp);
    const uint32_t p = Pixel(t, 0, 0);
    DeleteImage(t);
    return p;
  };
  for (const Terms& c : cases) {
    draw(other);
    const uint32_t alone = draw(c);
    draw(other);
    draw(base);
    EXPECT_EQ(draw(c), alone) << "mode " << c.mode << " amount " << c.amount << " scale " << c.r << "," << c.g << ","
                              << c.b << " transp " << c.transp << " alpha target " << c.alphaTarget;
  }
}

TEST_F(Render, InvertDestinationWithWhiteInvertsTheScreen) {
  const Handle t = Target(2, 1, Rgb(10, 128, 250));
  SetBlendMode(BLEND_INV_DEST, 255);
  DrawRectangle(0, 0, 2, 1, kWhite, 1);
  EXPECT_EQ(Pixel(t, 0, 0), Rgb(245, 127, 5));
}

TEST_F(Render, SourceAlphaAndTransparentFlag) {
  const Handle src = Image(2, 1, {Rgb(255, 255, 255, 0), Rgb(255, 255, 255, 128)});
  const Handle t = Target(2, 2, kBlack);
  SetBlendMode(BLEND_ALPHA, 255);
  DrawImage(0, 0, src, 1);  // honours alpha
  DrawImage(0, 1, src, 0);  // drawn as if opaque
  EXPECT_EQ(Pixel(t, 0, 0), kBlack);
  EXPECT_EQ(Pixel(t, 1, 0), Rgb(128, 128, 128));
  EXPECT_EQ(Pixel(t, 0, 1), kWhite);
  EXPECT_EQ(Pixel(t, 1, 1), kWhite);
  // BLEND_NONE still honours transparency with the flag set.
  SetBlendMode(BLEND_NONE, 255);
  const Handle t2 = Target(2, 1, kBlack);
  DrawImage(0, 0, src, 1);
  EXPECT_EQ(Pixel(t2, 0, 0), kBlack);
  // Without the flag the copy lands opaque, on targets with and without alpha.
  const Handle mixed = Image(4, 1, {0x00000000u, 0x80FF0000u, 0xFF00FF00u, 0x00123456u});
  for (bool alpha : {false, true}) {
    const Handle t3 = Target(4, 1, kBlack, alpha);
    DrawImage(0, 0, mixed, 0);
    EXPECT_EQ(Pixel(t3, 0, 0), 0xFF000000u) << alpha;
    EXPECT_EQ(Pixel(t3, 1, 0), 0xFFFF0000u) << alpha;
    EXPECT_EQ(Pixel(t3, 2, 0), 0xFF00FF00u) << alpha;
    EXPECT_EQ(Pixel(t3, 3, 0), 0xFF123456u) << alpha;
  }
}

TEST_F(Render, AlphaTargetsCollectCoverageAndClearToTransparent) {
  const Handle t = Target(2, 1, kWhite, /*alpha=*/true);
  ClearDrawTarget();
  EXPECT_EQ(Pixel(t, 0, 0), 0u);
  const Handle src = Image(1, 1, {Rgb(255, 0, 0, 128)});
  SetBlendMode(BLEND_ALPHA, 255);
  DrawImage(0, 0, src, 1);
  EXPECT_EQ(Pixel(t, 0, 0) >> 24, 128u);
  // An opaque target clears to black and stays opaque.
  const Handle o = Target(1, 1, kWhite);
  ClearDrawTarget();
  EXPECT_EQ(Pixel(o, 0, 0), kBlack);
  DrawImage(0, 0, src, 1);
  EXPECT_EQ(Pixel(o, 0, 0) >> 24, 255u);
}

TEST_F(Render, ColorScaleAppliesToImagesAndRectangles) {
  const Handle t = Target(2, 1, kBlack);
  SetColorScale(128, 64, 300);  // out of range clamps to 255
  DrawRectangle(0, 0, 1, 1, kWhite, 1);
  DrawImage(1, 0, Image(1, 1, {Rgb(255, 255, 128)}), 1);
  EXPECT_EQ(Pixel(t, 0, 0), Rgb(128, 64, 255));
  EXPECT_EQ(Pixel(t, 1, 0), Rgb(128, 64, 128));
}

// ---- Sampling and placement ---------------------------------------------------

TEST_F(Render, NearestAndBilinearAgreeOnTexelCentresAndDifferBetween) {
  const Handle tex = Image(2, 2, {kWhite, kBlack, kBlack, kWhite});
  // Scaled by 2, nearest: every texel becomes a 2x2 block.
  const Handle t = Target(4, 4);
  DrawImageStretched(0, 0, 4, 4, tex, 0);
  EXPECT_EQ(Pixel(t, 1, 1), kWhite);
  EXPECT_EQ(Pixel(t, 2, 1), kBlack);
  EXPECT_EQ(Pixel(t, 2, 2), kWhite);
  // Half a pixel to the right: nearest picks a texel, bilinear the mean.
  for (int filter : {TEXTURE_FILTER_NEAREST, TEXTURE_FILTER_BILINEAR}) {
    SetTextureFilter(filter);
    const Handle u = Target(3, 2, Rgb(0, 0, 255));
    DrawImageFloat(0.5f, 0.0f, tex, 0);
    EXPECT_EQ(Pixel(u, 0, 0), kWhite);  // its centre lies on the image's left edge
    const uint32_t mid = Pixel(u, 1, 0);
    if (filter == TEXTURE_FILTER_NEAREST) {
      EXPECT_EQ(mid, kBlack);
    } else {
      EXPECT_NEAR(static_cast<int>(mid & 0xFF), 127, 1);
      EXPECT_EQ(mid >> 24, 255u);
    }
  }
  // Doubled under bilinear (the window's present): texel centres fall between
  // output pixels, so the ramp is 0, 1/4, 3/4, 1 with the edges clamped.
  const Handle ramp = Image(2, 1, {kBlack, kWhite});
  const Handle r = Target(4, 1);
  DrawImageStretched(0, 0, 4, 1, ramp, 0);
  const int expect[4] = {0, 63, 191, 255};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(static_cast<int>(Pixel(r, x, 0) & 0xFF), expect[x]) << x;
  // Halved: each pixel is the mean of two texels.
  const Handle four = Image(4, 1, {Rgb(0, 0, 0), Rgb(100, 100, 100), Rgb(200, 200, 200), Rgb(250, 250, 250)});
  const Handle h = Target(2, 1);
  DrawImageStretched(0, 0, 2, 1, four, 0);
  EXPECT_EQ(Pixel(h, 0, 0), Rgb(50, 50, 50));
  EXPECT_EQ(Pixel(h, 1, 0), Rgb(225, 225, 225));
  // Whole-pixel placement under bilinear copies texels exactly.
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  const Handle v = Target(3, 3);
  DrawImage(1, 1, tex, 0);
  EXPECT_EQ(Pixel(v, 1, 1), kWhite);
  EXPECT_EQ(Pixel(v, 2, 1), kBlack);
  EXPECT_EQ(Pixel(v, 0, 0), kBlack);
}

struct PlacementCase {
  const char* name;
  int kind;
  uint32_t expect[4];  // pixels (1,1), (2,1), (1,2), (2,2) of a 4x4 target
};

TEST_F(Render, MirroredRotatedAndStretchedDrawsLandOnTheExpectedPixels) {
  // R G
  // B W
  const Handle img = Image(2, 2, {kRed, kGreen, kBlue, kWhite});
  const PlacementCase cases[] = {
      {"plain", 0, {kRed, kGreen, kBlue, kWhite}},
      {"mirrored", 1, {kGreen, kRed, kWhite, kBlue}},
      {"rotated a quarter turn clockwise", 2, {kBlue, kRed, kWhite, kGreen}},
      {"mirrored, then rotated", 3, {kWhite, kGreen, kBlue, kRed}},
      {"stretched with reversed x", 4, {kGreen, kRed, kWhite, kBlue}},
      {"stretched with reversed y", 5, {kBlue, kWhite, kRed, kGreen}},
      {"rotated about the mirrored pivot", 6, {kGreen, kRed, kWhite, kBlue}},
      {"quad corners 2, 1, 4, 3", 7, {kGreen, kRed, kWhite, kBlue}},
      {"half a turn", 8, {kWhite, kBlue, kGreen, kRed}},
  };
  for (const PlacementCase& c : cases) {
    for (int filter : {TEXTURE_FILTER_NEAREST, TEXTURE_FILTER_BILINEAR}) {
      SetTextureFilter(filter);
      const Handle t = Target(4, 4);
      switch (c.kind) {
        case 0: DrawImage(1, 1, img, 0); break;
        case 1: DrawImageMirrored(1, 1, img, 0); break;
        case 2: DrawImageRotated(2, 2, 1.0, M_PI / 2, img, 0, 0); break;
        case 3: DrawImageRotated(2, 2, 1.0, M_PI / 2, img, 0, 1); break;
        case 4: DrawImageStretched(3, 1, 1, 3, img, 0); break;
        case 5: DrawImageStretched(1, 3, 3, 1, img, 0); break;
        case 6: DrawImageRotatedAbout(1, 1, 0, 0, 1.0, 0.0, img, 0, 1); break;
        case 7: DrawImageQuad(3, 1, 1, 1, 1, 3, 3, 3, img, 0); break;
        case 8: DrawImageRotatedFloat(2.0f, 2.0f, 1.0, M_PI, img, 0, 0); break;
      }
      const uint32_t got[4] = {Pixel(t, 1, 1), Pixel(t, 2, 1), Pixel(t, 1, 2), Pixel(t, 2, 2)};
      for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], c.expect[i]) << c.name << " filter " << filter << " #" << i;
      EXPECT_EQ(CountNot(t, kBlack), 4) << c.name;
      DeleteImage(t);
    }
  }
}

TEST_F(Render, ScaledRotationCoversTheScaledArea) {
  const Handle img = Image(2, 2, {kWhite, kWhite, kWhite, kWhite});
  const Handle t = Target(16, 16);
  DrawImageRotated(8, 8, 3.0, 0.0, img, 0, 0);  // 6x6 centred on (8, 8)
  EXPECT_EQ(CountNot(t, kBlack), 36);
  EXPECT_EQ(Pixel(t, 5, 5), kWhite);
  EXPECT_EQ(Pixel(t, 10, 10), kWhite);
  EXPECT_EQ(Pixel(t, 4, 5), kBlack);
  DrawImageRotated(8, 8, 0.0, 1.0, img, 0, 0);   // scale 0 draws nothing and does not fail
  DrawImageRotated(2, 2, 1e-6, 1.0, img, 0, 0);  // shrunk below a pixel: nothing
  EXPECT_EQ(CountNot(t, kBlack), 36);
  DrawImageRotated(8, 8, 1e6, 0.3, img, 0, 0);  // vastly enlarged: covers everything
  EXPECT_EQ(CountNot(t, kBlack), 256);
}

TEST_F(Render, SourceRectanglePartlyOutsideTheImageIsClipped) {
  std::vector<uint32_t> px(4 * 4, kWhite);
  const Handle img = Image(4, 4, px);
  const Handle t = Target(8, 12);
  // A source y of -4 with height 8: only the image's 4 rows are drawn, where
  // they would have landed.
  DrawImagePart(2, 2, 0, -4, 4, 8, img, 0, 0);
  EXPECT_EQ(CountNot(t, kBlack), 16);
  EXPECT_EQ(Pixel(t, 2, 6), kWhite);
  EXPECT_EQ(Pixel(t, 2, 5), kBlack);
  // Wholly outside: nothing.
  DrawImagePart(0, 0, 10, 10, 4, 4, img, 0, 0);
  DrawImagePartStretched(0, 0, 8, 8, -8, 0, 4, 4, img, 0);
  EXPECT_EQ(CountNot(t, kBlack), 16);
}

TEST_F(Render, PartStretchedAndMirroredPart) {
  const Handle img = Image(4, 1, {kRed, kGreen, kBlue, kWhite});
  const Handle t = Target(4, 2);
  DrawImagePart(0, 0, 1, 0, 2, 1, img, 0, 1);  // green, blue mirrored
  EXPECT_EQ(Pixel(t, 0, 0), kBlue);
  EXPECT_EQ(Pixel(t, 1, 0), kGreen);
  DrawImagePartStretched(0, 1, 4, 2, 2, 0, 2, 1, img, 0);  // blue, white doubled
  EXPECT_EQ(Pixel(t, 1, 1), kBlue);
  EXPECT_EQ(Pixel(t, 2, 1), kWhite);
}

// ---- Clip and handles ---------------------------------------------------------

TEST_F(Render, ClipRectangleLimitsEveryDrawAndAnEmptyOneDrawsNothing) {
  const Handle img = Image(1, 1, {kWhite});
  const Handle t = Target(8, 8);
  SetClipRect(2, 2, 4, 4);
  DrawRectangle(0, 0, 8, 8, kWhite, 1);
  DrawImageStretched(0, 0, 8, 8, img, 0);
  DrawCircleShape(4, 4, 4, kWhite, 1);
  EXPECT_EQ(CountNot(t, kBlack), 4);
  ClearDrawTarget();  // the clip does not limit a clear
  EXPECT_EQ(CountNot(t, kBlack), 0);
  for (int y2 : {2, 0, -30}) {
    SetClipRect(0, 2, 8, y2);
    DrawRectangle(0, 0, 8, 8, kWhite, 1);
    DrawImageRotated(4, 4, 4.0, 0.5, img, 0, 0);
    DrawLine(0, 0, 7, 7, kWhite);
    EXPECT_EQ(CountNot(t, kBlack), 0) << y2;
  }
}

TEST_F(Render, ZeroMissingAndDeletedHandlesDrawNothing) {
  const Handle img = Image(1, 1, {kWhite});
  const Handle t = Target(4, 4);
  DeleteImage(img);
  for (Handle h : {Handle{0}, Handle{-1}, img}) {
    EXPECT_EQ(DrawImage(0, 0, h, 0), -1);
    EXPECT_EQ(DrawImageRotated(2, 2, 1.0, 0.0, h, 0, 0), -1);
    EXPECT_EQ(FilterImage(h, FILTER_INVERT), -1);
    EXPECT_EQ(DeleteImage(h), -1);
    int w = 7, hh = 7;
    EXPECT_EQ(GetImageSize(h, &w, &hh), -1);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(hh, 0);
  }
  EXPECT_EQ(CountNot(t, kBlack), 0);
  const Handle again = Image(1, 1, {kWhite});
  EXPECT_NE(again, img);
  // Selecting a dead target draws nowhere, not onto the target selected before.
  const Handle live = Target(2, 2);
  const Handle dead = Target(2, 2);
  SetDrawTarget(live);
  DeleteImage(dead);
  EXPECT_EQ(SetDrawTarget(dead), -1);
  DrawRectangle(0, 0, 2, 2, kWhite, 1);
  EXPECT_EQ(CountNot(live, kBlack), 0);
  // Deleting the selected target leaves it selected: what follows draws
  // nowhere, not onto an image made after it (which may take its memory).
  const Handle gone = Target(2, 2);
  DrawRectangle(0, 0, 2, 2, kWhite, 1);
  DeleteImage(gone);
  const Handle made = CreateImageFromPixels(&kBlack, 1, 1, 1);
  DrawRectangle(0, 0, 2, 2, kWhite, 1);
  EXPECT_EQ(Pixel(made, 0, 0), kBlack);
  // After everything is deleted the frame still runs on dead targets.
  DeleteAllImages(0);
  EXPECT_EQ(SetDrawTarget(t), -1);
  ClearDrawTarget();
  DrawRectangle(0, 0, 4, 4, kWhite, 1);
  SetDrawTarget(BACK_BUFFER);
  EXPECT_EQ(PresentBackBuffer(), 0);
}

TEST_F(Render, SubImagesAndTargetsAsTextures) {
  const Handle img = Image(3, 1, {kRed, kGreen, kBlue});
  const Handle sub = CreateSubImage(img, 1, 0, 5, 1);  // clipped to the image: 2 wide
  int w, h;
  ASSERT_EQ(GetImageSize(sub, &w, &h), 0);
  EXPECT_EQ(w, 2);
  DeleteImage(img);  // the sub-image keeps its pixels
  const Handle a = Target(2, 1);
  DrawImage(0, 0, sub, 0);
  EXPECT_EQ(Pixel(a, 0, 0), kGreen);
  // One target drawn into another.
  const Handle b = Target(2, 1);
  DrawImageMirrored(0, 0, a, 0);
  EXPECT_EQ(Pixel(b, 0, 0), kBlue);
  // Copying the current target into an image.
  const Handle cap = CreateImage(2, 1, 0);
  CopyDrawTargetToImage(0, 0, 2, 1, cap);
  EXPECT_EQ(Pixel(cap, 1, 0), kGreen);
}

// ---- Shapes ---------------------------------------------------------------------

TEST_F(Render, RectanglesLinesCirclesTrianglesAndQuads) {
  const Handle t = Target(16, 16);
  DrawRectangle(2, 2, 6, 5, kWhite, 0);  // outline 4x3 -> 10 pixels
  EXPECT_EQ(CountNot(t, kBlack), 10);
  EXPECT_EQ(Pixel(t, 3, 3), kBlack);
  ClearDrawTarget();
  DrawRectangle(6, 5, 2, 2, kWhite, 1);  // reversed corners are normalised
  EXPECT_EQ(CountNot(t, kBlack), 12);
  ClearDrawTarget();
  DrawLine(1, 3, 10, 3, kWhite);  // both ends included
  EXPECT_EQ(CountNot(t, kBlack), 10);
  ClearDrawTarget();
  DrawLine(0, 0, 15, 15, kWhite);
  EXPECT_EQ(Pixel(t, 7, 7), kWhite);
  EXPECT_EQ(Pixel(t, 8, 7), kBlack);
  ClearDrawTarget();
  DrawCircleShape(8, 8, 3, kWhite, 1);
  EXPECT_EQ(CountNot(t, kBlack), 29);  // offsets with dx^2 + dy^2 <= 9
  ClearDrawTarget();
  DrawCircleShape(8, 8, 3, kWhite, 0, 1);
  EXPECT_EQ(CountNot(t, kBlack), 29 - 13);  // minus the disc of radius 2
  ClearDrawTarget();
  DrawQuadrilateral(0, 0, 8, 0, 8, 8, 0, 8, kWhite, 1);
  EXPECT_EQ(CountNot(t, kBlack), 64);
  ClearDrawTarget();
  // Two triangles sharing an edge never touch a pixel twice.
  SetBlendMode(BLEND_ADD, 255);
  DrawTriangleShape(0, 0, 10, 0, 0, 10, Rgb(100, 0, 0), 1);
  DrawTriangleShape(10, 0, 10, 10, 0, 10, Rgb(100, 0, 0), 1);
  EXPECT_EQ(CountNot(t, Rgb(100, 0, 0)), 256 - 100);
}

TEST_F(Render, TexturedTrianglesWrapAndShareEdges) {
  const Handle img = Image(2, 1, {kRed, kGreen});
  const Handle t = Target(8, 2);
  SetTextureWrap(1, 3, -1);
  // u runs 0..2 over 8 pixels: red, green, red, green in blocks of 2. A
  // texture scrolled by many whole copies (a beam late in a stage) looks the same.
  for (const float scroll : {0.0f, 10000.0f}) {
    ClearDrawTarget();
    const PolyVertex2D v[6] = {{0, 0, scroll, 0, kWhite}, {8, 0, scroll + 2, 0, kWhite},
                               {0, 2, scroll, 1, kWhite}, {8, 2, scroll + 2, 1, kWhite},
                               {0, 2, scroll, 1, kWhite}, {8, 0, scroll + 2, 0, kWhite}};
    DrawTexturedTriangles2D(v, 2, img, 1, 0);
    const uint32_t row[8] = {kRed, kRed, kGreen, kGreen, kRed, kRed, kGreen, kGreen};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(Pixel(t, x, 1), row[x]) << "scroll " << scroll << ", x " << x;
  }
  // Indexed meshes with an index past the vertex count skip that triangle.
  const Vertex2D mv[3] = {{0, 0, 0, 1, kWhite, 0, 0}, {8, 0, 0, 1, kWhite, 1, 0}, {0, 8, 0, 1, kWhite, 0, 1}};
  const uint16_t idx[6] = {0, 1, 2, 0, 1, 9};
  EXPECT_EQ(DrawIndexedPrimitive2D(mv, 3, idx, 6, TRIANGLE_LIST, img, 0), 0);
}

TEST_F(Render, PieGaugeSweepsClockwiseFromTwelve) {
  std::vector<uint32_t> px(10 * 10, kWhite);
  const Handle img = Image(10, 10, px);
  const Handle t = Target(20, 20);
  SetBlendMode(BLEND_ALPHA, 255);
  DrawImagePieGauge(10, 10, 25, img);  // the top-right quarter
  EXPECT_EQ(CountNot(t, kBlack), 25);
  EXPECT_EQ(Pixel(t, 12, 7), kWhite);
  EXPECT_EQ(Pixel(t, 7, 7), kBlack);
  ClearDrawTarget();
  DrawImagePieGauge(10, 10, 100, img);
  EXPECT_EQ(CountNot(t, kBlack), 100);
  ClearDrawTarget();
  DrawImagePieGauge(10, 10, 0, img);
  EXPECT_EQ(CountNot(t, kBlack), 0);
}

// ---- Filters and image blending -------------------------------------------------

TEST_F(Render, FiltersOnSmallKnownImages) {
  const std::vector<uint32_t> mixed = {kRed, Rgb(10, 20, 30), Rgb(200, 100, 0), kWhite};
  Handle a = Image(2, 2, mixed);
  FilterImage(a, FILTER_INVERT);
  EXPECT_EQ(Pixel(a, 1, 0), Rgb(245, 235, 225));
  FilterImage(a, FILTER_INVERT);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Pixel(a, i % 2, i / 2), mixed[static_cast<size_t>(i)]);

  Handle red = Image(1, 1, {kRed});
  FilterImage(red, FILTER_MONO, 0, 0);
  EXPECT_EQ(Pixel(red, 0, 0), Rgb(76, 76, 76));

  std::vector<uint32_t> flat(16 * 16, Rgb(90, 140, 30));
  Handle f = Image(16, 16, flat);
  FilterImage(f, FILTER_GAUSS, 16, 400);
  EXPECT_EQ(CountNot(f, Rgb(90, 140, 30)), 0);

  // A single white dot spreads and keeps its total roughly.
  std::vector<uint32_t> dot(15 * 15, kBlack);
  dot[7 * 15 + 7] = kWhite;
  Handle d = Image(15, 15, dot);
  FilterImage(d, FILTER_GAUSS, 8, 100);
  EXPECT_LT(Pixel(d, 7, 7) & 0xFF, 255u);
  EXPECT_GT(Pixel(d, 8, 7) & 0xFF, 0u);
  FilterImage(d, FILTER_GAUSS, 8, 0);  // strength 0 changes nothing

  // Down-scale into a smaller image: block averages, the cut row dropped.
  std::vector<uint32_t> big(4 * 3, kWhite);
  big[0] = kBlack;
  Handle b = Image(4, 3, big);
  Handle small = CreateImage(2, 1, 0);
  FilterImageInto(b, small, FILTER_DOWN_SCALE, 2);
  EXPECT_EQ(Pixel(small, 0, 0), Rgb(191, 191, 191));
  EXPECT_EQ(Pixel(small, 1, 0), kWhite);

  // Bright clip, "less than" threshold 1: only pure black is clipped; fill flag
  // 0 leaves the destination's pixel as it was, fill flag 1 writes the fill.
  Handle src = Image(3, 1, {kBlack, Rgb(0, 0, 1), kWhite});
  Handle dst = Image(3, 1, {kRed, kRed, kRed});
  FilterImageInto(src, dst, FILTER_BRIGHT_CLIP, BRIGHT_CLIP_LESS, 1, 0, 0);
  EXPECT_EQ(Pixel(dst, 0, 0), kRed);
  EXPECT_EQ(Pixel(dst, 1, 0), Rgb(0, 0, 1));
  EXPECT_EQ(Pixel(dst, 2, 0), kWhite);
  FilterImageInto(src, dst, FILTER_BRIGHT_CLIP, BRIGHT_CLIP_LESS, 200, 1, static_cast<int>(kBlue));
  EXPECT_EQ(Pixel(dst, 0, 0), kBlue);
  EXPECT_EQ(Pixel(dst, 1, 0), kBlue);
  EXPECT_EQ(Pixel(dst, 2, 0), kWhite);

  // Levels with an empty input range are a step at inMin.
  Handle l = Image(2, 1, {Rgb(63, 64, 200), Rgb(0, 0, 0)});
  FilterImage(l, FILTER_LEVEL, 64, 64, 100, 64, 255);
  EXPECT_EQ(Pixel(l, 0, 0), Rgb(64, 255, 255));
  Handle g = Image(1, 1, {Rgb(0, 128, 255)});
  FilterImage(g, FILTER_LEVEL, 0, 255, 100, 0, 255);  // identity
  EXPECT_EQ(Pixel(g, 0, 0), Rgb(0, 128, 255));

  // Hue turned by 120 degrees: red becomes green; hue set to 240: blue.
  Handle h = Image(1, 1, {kRed});
  FilterImage(h, FILTER_HSB, 0, 120, 0, 0);
  EXPECT_EQ(Pixel(h, 0, 0), kGreen);
  FilterImage(h, FILTER_HSB, 1, 240, 0, 0);
  EXPECT_EQ(Pixel(h, 0, 0), kBlue);
  FilterImage(h, FILTER_HSB, 0, 0, -255, 0);  // no saturation: grey of the brightness
  EXPECT_EQ(Pixel(h, 0, 0), kWhite);
}

// A source without rows (a record over a store, not one an image is made as)
// down-scaled by any factor leaves the destination as it was.
TEST_F(Render, DownScaleOfASourceWithoutRowsLeavesTheDestination) {
  render::ImageRec* empty = render::NewImageRecord(24, 1, true, 0xFFFFFFFFu);
  ASSERT_NE(empty, nullptr);
  empty->height = 0;
  const Handle src = render::RegisterImage(empty, HandleKind::Image);
  const Handle dst = Image(4, 2, std::vector<uint32_t>(8, kRed));
  for (const int factor : {1, 2, 8, 300}) {
    EXPECT_EQ(FilterImageInto(src, dst, FILTER_DOWN_SCALE, factor), 0) << factor;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(Pixel(dst, x, y), kRed) << factor << " at " << x << "," << y;
  }
}

// Bright clips and down-scales of random pictures (alpha images and opaque
// targets, widths that leave every tail of a group of pixels, of four and of
// sixteen, blocks cut by the edges) against their rules written per pixel.
TEST_F(Render, ClipsAndDownScalesOfRandomPicturesFollowTheirRules) {
  uint32_t seed = 777;
  const auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  const auto picture = [&](int w, int h, bool alpha) {
    const Handle img = alpha ? CreateImage(w, h, 0) : Target(w, h);
    int pw, ph, pitch;
    uint32_t* p = LockImagePixels(img, &pw, &ph, &pitch);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) p[y * pitch + x] = (next() ^ (next() >> 16)) | (alpha ? 0u : 0xFF000000u);
    return img;
  };
  const auto pixels = [](Handle img) {
    int w, h, pitch;
    const uint32_t* p = LockImagePixels(img, &w, &h, &pitch);
    std::vector<uint32_t> out;
    for (int y = 0; y < h; ++y) out.insert(out.end(), p + y * pitch, p + y * pitch + w);
    return out;
  };
  struct Size {
    int w, h;
  };
  for (const Size size : {Size{1, 1}, Size{3, 5}, Size{17, 4}, Size{37, 19}, Size{45, 17}, Size{80, 9}}) {
    for (const bool srcAlpha : {true, false}) {
      for (const bool dstAlpha : {true, false}) {
        const Handle src = picture(size.w, size.h, srcAlpha);
        const std::vector<uint32_t> in = pixels(src);
        const uint32_t srcOr = srcAlpha ? 0u : 0xFF000000u, dstOr = dstAlpha ? 0u : 0xFF000000u;
        struct Clip {
          int comparison, threshold, fillFlag;
        };
        for (const Clip c : {Clip{BRIGHT_CLIP_LESS, 128, 1}, Clip{BRIGHT_CLIP_LESS, 300, 0}, Clip{1, 77, 1},
                             Clip{1, -1, 0}, Clip{1, 255, 1}, Clip{BRIGHT_CLIP_LESS, 0, 0}}) {
          const Handle dst = picture(size.w, size.h, dstAlpha);
          std::vector<uint32_t> want = pixels(dst);
          for (size_t i = 0; i < in.size(); ++i) {
            const uint32_t p = in[i] | srcOr;
            const int bright = std::max({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF});
            const bool clipped = c.comparison == BRIGHT_CLIP_LESS ? bright < c.threshold : bright > c.threshold;
            if (!clipped)
              want[i] = p | dstOr;
            else if (c.fillFlag)
              want[i] = 0x40123456u | dstOr;
          }
          FilterImageInto(src, dst, FILTER_BRIGHT_CLIP, c.comparison, c.threshold, c.fillFlag, 0x00123456, 0x40);
          EXPECT_EQ(pixels(dst), want) << size.w << "x" << size.h << " comparison " << c.comparison << " threshold "
                                       << c.threshold << " fill " << c.fillFlag << " alpha " << srcAlpha << dstAlpha;
          DeleteImage(dst);
        }
        for (const int factor : {1, 2, 3, 5, 8, 16, 17}) {
          const Handle dst = picture((size.w + factor - 1) / factor, (size.h + factor - 1) / factor, dstAlpha);
          std::vector<uint32_t> want = pixels(dst);
          const int dw = (size.w + factor - 1) / factor;
          for (int y = 0; y * factor < size.h; ++y)
            for (int x = 0; x < dw; ++x) {
              uint32_t sum[4] = {}, n = 0;
              for (int yy = y * factor; yy < std::min(size.h, (y + 1) * factor); ++yy)
                for (int xx = x * factor; xx < std::min(size.w, (x + 1) * factor); ++xx, ++n)
                  for (int c = 0; c < 4; ++c)
                    sum[c] += ((in[static_cast<size_t>(yy * size.w + xx)] | srcOr) >> (8 * c)) & 0xFF;
              uint32_t out = dstOr;
              for (int c = 0; c < 4; ++c) out |= (sum[c] + n / 2) / n << (8 * c);
              want[static_cast<size_t>(y * dw + x)] = out;
            }
          FilterImageInto(src, dst, FILTER_DOWN_SCALE, factor);
          EXPECT_EQ(pixels(dst), want) << size.w << "x" << size.h << " factor " << factor << " alpha " << srcAlpha
                                       << dstAlpha;
          DeleteImage(dst);
        }
        DeleteImage(src);
      }
    }
  }
}

// HSB on every colour of a coarse cube: turning by 0 with no offsets (the
// faded-out end of a tint) changes nothing, and turns of a third (which only
// exchange channels) adding up to a full turn give the picture back.
TEST_F(Render, NeutralAndFullTurnHsbGiveThePictureBack) {
  std::vector<uint32_t> px;
  for (int r = 0; r < 256; r += 17)
    for (int g = 0; g < 256; g += 17)
      for (int b = 0; b < 256; b += 17) px.push_back(Rgb(r, g, b));
  const int w = 16, h = static_cast<int>(px.size()) / w;
  const Handle img = Image(w, h, px);
  struct Turn {
    int first, second;
  };
  for (const Turn& t : {Turn{0, 0}, Turn{120, 240}, Turn{-120, 120}}) {
    FilterImage(img, FILTER_HSB, 0, t.first, 0, 0);
    FilterImage(img, FILTER_HSB, 0, t.second, 0, 0);
    int wrong = 0;
    for (int i = 0; i < w * h; ++i) wrong += Pixel(img, i % w, i / w) != px[static_cast<size_t>(i)];
    EXPECT_EQ(wrong, 0) << "turns " << t.first << ", " << t.second;
  }
}

TEST_F(Render, BlendImagesWritesIntoItsFirstArgument) {
  Handle base = Image(2, 1, {Rgb(10, 20, 30, 255), Rgb(100, 100, 100, 255)});
  Handle blend = Image(2, 1, {Rgb(77, 0, 0, 255), Rgb(200, 0, 0, 255)});
  BlendImages(base, blend, 255, IMAGE_BLEND_SELECT, 0, 1, 2, 4);  // alpha := blend red
  EXPECT_EQ(Pixel(base, 0, 0), Rgb(10, 20, 30, 77));
  EXPECT_EQ(Pixel(base, 1, 0), Rgb(100, 100, 100, 200));
  EXPECT_EQ(Pixel(blend, 0, 0), Rgb(77, 0, 0, 255));

  Handle o = Image(2, 1, {Rgb(64, 200, 128), Rgb(64, 200, 128)});
  Handle layer = Image(2, 1, {Rgb(128, 128, 255), Rgb(128, 128, 255)});
  BlendImages(o, layer, 0, IMAGE_BLEND_OVERLAY);
  EXPECT_EQ(Pixel(o, 0, 0), Rgb(64, 200, 128));  // ratio 0: unchanged
  BlendImages(o, layer, 255, IMAGE_BLEND_OVERLAY);
  // b < 128: 2bl/255; else 255 - 2(255-b)(255-l)/255.
  EXPECT_EQ(Pixel(o, 0, 0), Rgb(64, 200, 255));
  Handle s = Image(1, 1, {Rgb(128, 0, 255)});
  BlendImages(s, Image(1, 1, {Rgb(128, 255, 0)}), 255, IMAGE_BLEND_SOFT_LIGHT);
  EXPECT_EQ(Pixel(s, 0, 0), Rgb(128, 0, 255));
}

// ---- Transition mask --------------------------------------------------------------

TEST_F(Render, TransitionMaskDissolvesDarkMaskPixelsFirst) {
  // The mask is loaded from a file: write one (dark left, bright right).
  const Handle m = Target(2, 1);
  const Handle grey = Image(2, 1, {Rgb(0, 0, 0), Rgb(255, 255, 255)});
  DrawImage(0, 0, grey, 0);
  const std::string path = std::string(::testing::TempDir()) + "render_mask.png";
  ASSERT_EQ(SaveDrawTargetAsPng(path.c_str(), 0, 0, 2, 1), 0);
  const Handle mask = LoadTransitionMask(path.c_str());
  ASSERT_GT(mask, 0);
  const Handle img = Image(2, 1, {kWhite, kWhite});
  SetBlendMode(BLEND_ALPHA, 255);
  struct {
    int border;
    bool left, right;
  } cases[] = {{0, true, true}, {128, false, true}, {255, false, false}};
  for (auto c : cases) {
    const Handle t = Target(2, 1);
    DrawImageWithTransitionMask(0, 0, img, 1, mask, c.border, 128);
    EXPECT_EQ(Pixel(t, 0, 0) == kWhite, c.left) << c.border;
    EXPECT_EQ(Pixel(t, 1, 0) == kWhite, c.right) << c.border;
  }
  DeleteImage(m);
  std::remove(path.c_str());
}

// A mask smaller than the image repeats across and down it, from the image's
// own corner, wherever the clip starts the drawn part.
TEST_F(Render, TransitionMaskRepeatsAcrossAndDownTheImage) {
  static const int kGreys[2][3] = {{0, 100, 200}, {255, 50, 150}};
  const Handle m = Target(3, 2);
  const Handle grey = Image(
      3, 2,
      {Rgb(0, 0, 0), Rgb(100, 100, 100), Rgb(200, 200, 200), Rgb(255, 255, 255), Rgb(50, 50, 50), Rgb(150, 150, 150)});
  DrawImage(0, 0, grey, 0);
  const std::string path = std::string(::testing::TempDir()) + "render_mask_tiles.png";
  ASSERT_EQ(SaveDrawTargetAsPng(path.c_str(), 0, 0, 3, 2), 0);
  const Handle mask = LoadTransitionMask(path.c_str());
  ASSERT_GT(mask, 0);
  const Handle img = Image(8, 5, std::vector<uint32_t>(40, kWhite));
  struct {
    int clipLeft, drawX;
  } cases[] = {{0, 1}, {3, 1}, {5, -2}};
  for (auto c : cases) {
    const Handle t = Target(10, 6);
    SetClipRect(c.clipLeft, 0, 10, 6);
    SetBlendMode(BLEND_ALPHA, 255);
    // Range 1 at border 120: greys of 120 and more show the image whole, the rest not at all.
    DrawImageWithTransitionMask(c.drawX, 0, img, 1, mask, 120, 1);
    SetClipRect(0, 0, 4096, 4096);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 10; ++x) {
        const int ix = x - c.drawX;
        const bool shown = x >= c.clipLeft && ix >= 0 && ix < 8 && y < 5 && kGreys[y % 2][ix % 3] >= 120;
        EXPECT_EQ(Pixel(t, x, y), shown ? kWhite : kBlack) << x << "," << y << " clip " << c.clipLeft;
      }
  }
  DeleteImage(m);
  std::remove(path.c_str());
}

// ---- Loading ----------------------------------------------------------------------

TEST_F(Render, GridCellsShareTheSheetAndTheColourKeyIsTransparent) {
  // A 4x2 sheet: green (the key) in cell 0, other colours elsewhere.
  const Handle sheetTarget = Target(4, 2);
  const Handle src = Image(4, 2, {kGreen, kRed, kBlue, kWhite, kGreen, kRed, kBlue, kWhite});
  DrawImage(0, 0, src, 0);
  const std::string path = std::string(::testing::TempDir()) + "render_sheet.png";
  ASSERT_EQ(SaveDrawTargetAsPng(path.c_str(), 0, 0, 4, 2), 0);
  SetTransparentColor(0, 255, 0);
  Handle cells[4] = {0, 0, 0, 0};
  ASSERT_EQ(LoadImageGrid(path.c_str(), 3, 2, 2, 2, 1, cells), 0);
  EXPECT_EQ(cells[3], 0);  // only the first totalCells are filled
  int w, h;
  GetImageSize(cells[1], &w, &h);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 1);
  int p0, p1;
  uint32_t* a = LockImagePixels(cells[0], nullptr, nullptr, &p0);
  uint32_t* b = LockImagePixels(cells[1], nullptr, nullptr, &p1);
  EXPECT_EQ(b, a + 2);        // cell 1 starts two pixels into the same sheet
  EXPECT_EQ(a[0] >> 24, 0u);  // the key colour is transparent
  DeleteImage(cells[0]);
  const Handle t = Target(2, 1);
  DrawImage(0, 0, cells[1], 1);
  EXPECT_EQ(Pixel(t, 0, 0), kBlue);
  // A grid larger than the sheet fails; a missing file fails with size 0x0.
  EXPECT_EQ(LoadImageGrid(path.c_str(), 4, 4, 1, 2, 1, cells), -1);
  const Handle missing = LoadImageFile("no\\such\\file.png", 0);
  EXPECT_EQ(missing, -1);
  GetImageSize(missing, &w, &h);
  EXPECT_EQ(w, 0);
  DeleteImage(sheetTarget);
  std::remove(path.c_str());
}

TEST_F(Render, PngWhoseChunkClaimsMoreBytesThanTheFileHasFailsAtOnce) {
  // A 1x1 header, then a data chunk that claims 2 GB but has 4 bytes.
  const uint8_t png[] = {0x89, 'P', 'N', 'G',  '\r', '\n', 0x1A, '\n', 0,   0,   0,   13, 'I', 'H', 'D',
                         'R',  0,   0,   0,    1,    0,    0,    0,    1,   8,   6,   0,  0,   0,   0,
                         0,    0,   0,   0x7F, 0xFF, 0xFF, 0xFF, 'I',  'D', 'A', 'T', 1,  2,   3,   4};
  const std::string path = std::string(::testing::TempDir()) + "render_bad.png";
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(png, 1, sizeof png, f);
  std::fclose(f);
  EXPECT_EQ(LoadImageFile(path.c_str(), 0), -1);
  std::remove(path.c_str());
}

// ---- 3-D ------------------------------------------------------------------------------

class Render3D : public Render {
 protected:
  void SetUp() override {
    Render::SetUp();
    SetCameraLookAt({400, 225, -400}, {400, 225, 1}, {0, 1, 0});
    SetCameraClipRange(5, 10000);
    SetPerspectiveCamera(1.0472f);
  }
  void TearDown() override {
    SetPerspectiveCamera(1.0472f);
    Render::TearDown();
  }
};

TEST_F(Render3D, OrthographicQuadCoversExactlyTheScreenSquare) {
  std::vector<uint32_t> px(4 * 4, kWhite);
  const Handle img = Image(4, 4, px);
  const Handle t = Target(800, 450);
  SetOrthographicCamera(450.0f);
  // The square of half size 10 at (100, 100), world y written as 450 - y.
  Vertex3D v[4] = {};
  const float xs[4] = {90, 110, 90, 110}, ys[4] = {90, 90, 110, 110};
  for (int k = 0; k < 4; ++k) {
    v[k].position = {xs[k], 450 - ys[k], 0};
    v[k].diffuse = kWhite;
    v[k].u = static_cast<float>(k % 2);
    v[k].v = static_cast<float>(k / 2);
  }
  const uint16_t idx[6] = {0, 1, 2, 3, 2, 1};
  EXPECT_EQ(DrawIndexedTriangles3D(v, 4, idx, 2, img, 1), 0);
  EXPECT_EQ(CountNot(t, kBlack), 400);
  EXPECT_EQ(Pixel(t, 90, 90), kWhite);
  EXPECT_EQ(Pixel(t, 109, 109), kWhite);
  EXPECT_EQ(Pixel(t, 89, 95), kBlack);
  EXPECT_EQ(Pixel(t, 110, 95), kBlack);
  // A diffuse alpha of 0 fades the quad away entirely (under alpha blending).
  ClearDrawTarget();
  SetBlendMode(BLEND_ALPHA, 255);
  for (auto& e : v) e.diffuse = 0x00FFFFFFu;
  DrawIndexedTriangles3D(v, 4, idx, 2, img, 1);
  EXPECT_EQ(CountNot(t, kBlack), 0);
  // Each quad is coloured by its own diffuse colour, whatever the one before.
  for (auto& e : v) e.diffuse = kWhite;
  DrawIndexedTriangles3D(v, 4, idx, 2, img, 1);
  for (auto& e : v) e.diffuse = 0xFF408020u;
  DrawIndexedTriangles3D(v, 4, idx, 2, img, 1);
  EXPECT_EQ(Pixel(t, 100, 100), 0xFF408020u);
}

// A quad turned away fades at its far corners only: the corners' alphas are
// blended across it, the same on every row, with no seam along the diagonal
// that splits it into two triangles. Orthographic and perspective alike.
TEST_F(Render3D, CornerFadesBlendAcrossTheQuadWithoutASeam) {
  std::vector<uint32_t> px(4 * 4, kWhite);
  const Handle img = Image(4, 4, px);
  const Handle t = Target(800, 450);
  for (int ortho = 0; ortho < 2; ++ortho) {
    SCOPED_TRACE(ortho ? "orthographic" : "perspective");
    if (ortho)
      SetOrthographicCamera(450.0f);
    else
      SetPerspectiveCamera(1.0472f);
    ClearDrawTarget();
    SetBlendMode(BLEND_ALPHA, 255);
    // Screen square (200, 100)-(400, 300) at depth 0: left corners opaque,
    // right corners faded out.
    Vertex3D v[4] = {};
    const float xs[4] = {200, 400, 200, 400}, ys[4] = {100, 100, 300, 300};
    for (int k = 0; k < 4; ++k) {
      v[k].position = {xs[k], 450 - ys[k], 0};
      v[k].diffuse = k % 2 == 0 ? kWhite : 0x00FFFFFFu;
      v[k].u = static_cast<float>(k % 2);
      v[k].v = static_cast<float>(k / 2);
    }
    const uint16_t idx[6] = {0, 1, 2, 3, 2, 1};
    ASSERT_EQ(DrawIndexedTriangles3D(v, 4, idx, 2, img, 1), 0);
    // Where a column lands depends on the camera; its grey must not depend on the row.
    int rowMin = 450, rowMax = -1;
    for (int y = 0; y < 450; ++y)
      if (Pixel(t, 300, y) != kBlack) rowMin = std::min(rowMin, y), rowMax = std::max(rowMax, y);
    ASSERT_LT(rowMin, rowMax);
    int left = 800, right = -1;
    for (int x = 0; x < 800; ++x)
      if (Pixel(t, x, (rowMin + rowMax) / 2) != kBlack) left = std::min(left, x), right = std::max(right, x);
    ASSERT_LT(left + 20, right);
    for (int x = left + 2; x < right - 1; x += 7) {
      const int top = Pixel(t, x, rowMin + 2) & 0xFF, bottom = Pixel(t, x, rowMax - 2) & 0xFF;
      EXPECT_NEAR(top, bottom, 8) << "x " << x;
      const int expected = 255 * (right - x) / (right - left);
      EXPECT_NEAR(top, expected, 20) << "x " << x;
    }
  }
}

TEST_F(Render3D, PerspectiveTexturingIsCorrectAndTheNearPlaneClips) {
  const Handle img = Image(2, 1, {kRed, kBlue});
  const Handle t = Target(800, 450);
  // A quad receding to the right: x 200..600 with z 0..400, y 175..275.
  Vertex3D v[4] = {};
  const float xs[4] = {200, 600, 200, 600}, zs[4] = {0, 400, 0, 400}, ys[4] = {275, 275, 175, 175};
  for (int k = 0; k < 4; ++k) {
    v[k].position = {xs[k], ys[k], zs[k]};
    v[k].diffuse = kWhite;
    v[k].u = static_cast<float>(k % 2);
    v[k].v = static_cast<float>(k / 2);
  }
  const uint16_t idx[6] = {0, 1, 2, 3, 2, 1};
  DrawIndexedTriangles3D(v, 4, idx, 2, img, 1);
  // The texture's middle (u = 0.5) is at x 400, z 200, straight ahead: screen
  // x 400. An affine mapping would put it near x 351.
  EXPECT_EQ(Pixel(t, 390, 225), kRed);
  EXPECT_EQ(Pixel(t, 410, 225), kBlue);
  EXPECT_EQ(Pixel(t, 340, 225), kRed);
  // A triangle reaching behind the eye is cut at the near plane, not mirrored.
  ClearDrawTarget();
  Vertex3D w[3] = {};
  w[0].position = {300, 225, 100};
  w[1].position = {500, 225, 100};
  w[2].position = {400, 225, -1000};
  for (auto& e : w) e.diffuse = kWhite;
  const uint16_t tri[3] = {0, 1, 2};
  EXPECT_EQ(DrawIndexedTriangles3D(w, 3, tri, 1, img, 1), 0);
}

// The pieces of a row drawn together (sampled one after another, blended in
// runs of one colour, texels that can only come out clear skipped) give
// exactly the pixels of every piece sampled and blended on its own:
// perspective and orthographic squares, shaded (corners of different colour
// and fade) or of one colour, turned far, cut by the near plane, repeated and
// scrolled, over a texture with clear, half-clear and opaque parts, under
// every blend mode, both wraps and filters, onto targets with and without
// alpha, through a clip.
struct PieceCase {
  const char* name;
  int blend, amount, filter, wrapU, wrapV;
  bool ortho, shaded, alphaTarget;
  int transp;
  int scale;  // colour scale of red, green and blue
};

TEST_F(Render3D, PiecesDrawnTogetherMatchPiecesDrawnOneByOne) {
  constexpr int kLinear = TEXTURE_FILTER_BILINEAR, kNearest = TEXTURE_FILTER_NEAREST;
  constexpr int kRepeat = TEXTURE_WRAP_REPEAT, kClamp = TEXTURE_WRAP_CLAMP;
  const PieceCase cases[] = {
      {"add, shaded", BLEND_ADD, 192, kLinear, kRepeat, kClamp, false, true, false, 1, 255},
      {"add, shaded, odd amount and scale", BLEND_ADD, 193, kLinear, kRepeat, kClamp, false, true, false, 1, 101},
      {"add, one colour", BLEND_ADD, 48, kLinear, kRepeat, kClamp, false, false, false, 1, 255},
      {"add, orthographic, shaded", BLEND_ADD, 224, kLinear, kRepeat, kClamp, true, true, false, 1, 255},
      {"alpha, shaded, alpha target", BLEND_ALPHA, 255, kLinear, kClamp, kClamp, false, true, true, 1, 255},
      {"alpha, half amount, scaled", BLEND_ALPHA, 128, kLinear, kRepeat, kRepeat, false, false, true, 1, 160},
      {"none, opaque source", BLEND_NONE, 255, kLinear, kRepeat, kClamp, false, false, false, 0, 255},
      {"none, alpha source, nearest", BLEND_NONE, 255, kNearest, kRepeat, kRepeat, false, false, true, 1, 255},
      {"sub, shaded, nearest", BLEND_SUB, 200, kNearest, kClamp, kRepeat, false, true, false, 1, 255},
      {"mul, shaded", BLEND_MUL, 255, kLinear, kRepeat, kClamp, false, true, true, 1, 200},
      {"mul alpha", BLEND_MUL_ALPHA, 170, kLinear, kClamp, kClamp, false, false, false, 1, 255},
      {"inverse destination, shaded", BLEND_INV_DEST, 255, kLinear, kRepeat, kClamp, false, true, true, 1, 255},
      {"inverse source, orthographic", BLEND_INV_SRC, 140, kLinear, kRepeat, kRepeat, true, false, false, 1, 255},
  };
  // 64x48: clear left quarter and border, a half-clear ring, opaque middle;
  // the same clear left quarter and top row with every other texel
  // showing, up to the right and bottom edges (which wrapping and holding
  // reach); and lone texels showing among clear ones (a piece that reads
  // one texel too few or too many finds its texels clear or not).
  std::vector<uint32_t> px(64 * 48), edgePx(64 * 48), dotPx(64 * 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      const int dx = x - 38, dy = y - 24, r2 = dx * dx + dy * dy;
      const int a = x < 16 || y == 0 || y == 47 || r2 > 20 * 20 ? 0 : r2 > 12 * 12 ? 96 + (x * 7) % 64 : 255;
      px[y * 64 + x] = Rgb((x * 4) & 0xFF, (y * 5) & 0xFF, (x * y) & 0xFF, a);
      const int edgeA = x < 16 || y == 0 ? 0 : 64 + (x * 11 + y * 7) % 192;
      edgePx[y * 64 + x] = Rgb((x * 9) & 0xFF, (y * 13) & 0xFF, (x + 3 * y) & 0xFF, edgeA);
      dotPx[y * 64 + x] = x % 9 == 4 && y % 7 == 3 ? Rgb(250, (x * 4) & 0xFF, (y * 5) & 0xFF, 255) : 0u;
    }
  const Handle images[3] = {Image(64, 48, px), Image(64, 48, edgePx), Image(64, 48, dotPx)};
  const char* const imageNames[3] = {", ring texture", ", edge texture", ", dot texture"};
  // Every case over each texture in turn.
  for (size_t run = 0; run < 3 * std::size(cases); ++run) {
    const PieceCase& c = cases[run / 3];
    const Handle img = images[run % 3];
    SCOPED_TRACE(std::string(c.name) + imageNames[run % 3]);
    const Handle t = Target(400, 300, kBlack, c.alphaTarget);
    uint64_t hashes[2] = {};
    for (int plain = 0; plain < 2; ++plain) {
      int w, h, pitch;
      uint32_t* p = LockImagePixels(t, &w, &h, &pitch);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          p[y * pitch + x] =
              Rgb((x * 3) & 0xFF, (y * 2) & 0xFF, (x + y) & 0xFF, c.alphaTarget ? (x * 5 + y) & 0xFF : 255);
      if (c.ortho)
        SetOrthographicCamera(300.0f);
      else
        SetPerspectiveCamera(1.0472f);
      SetBlendMode(c.blend, c.amount);
      SetColorScale(c.scale, 255, c.scale);
      SetTextureFilter(c.filter);
      SetTextureWrap(c.wrapU, c.wrapV, -1);
      SetClipRect(13, 7, 390, 291);
      render::SetWorldPiecesOneByOne(plain == 1);
      // Squares about (400, 225): turned far about y (depths -250..250), one
      // reaching behind the eye, one whose texture repeats three times from
      // a scrolled start, one small and far, one seen nearly edge-on whose
      // texture repeats 250 times (steps of thousands of texels a pixel, held),
      // and a narrow, tall one with its texture on its side (a piece's texels
      // span three or more rows of tiles).
      struct Square {
        float x, y, half, turn, u0, u1;
        bool onItsSide = false;  // v runs across the screen, u down
        float v0 = -0.25f, v1 = 1.1f;
        float tallness = 1;
      };
      const Square squares[] = {
          {400, 225, 300, 1.3f, 0, 1},           {330, 200, 520, 1.45f, 0, 1},
          {470, 260, 120, 0.4f, 10.25f, 13.25f}, {420, 180, 40, -0.9f, -0.5f, 1.5f},
          {380, 240, 300, 1.5675f, 0, 250},      {300, 220, 10, 0.3f, 0.1f, 0.9f, true, 0.02f, 0.98f, 8}};
      for (const Square& q : squares) {
        Vertex3D v[4] = {};
        for (int k = 0; k < 4; ++k) {
          const float sx = k % 2 == 0 ? -q.half : q.half, sy = k / 2 == 0 ? -q.half : q.half;
          v[k].position = {q.x + sx * std::cos(q.turn), q.y + sy * 0.8f * q.tallness + sx * 0.1f,
                           sx * std::sin(q.turn)};
          const uint32_t fade = c.shaded ? static_cast<uint32_t>(255 - 70 * k) : 230u;
          v[k].diffuse = fade << 24 | (c.shaded ? static_cast<uint32_t>(0xFFC0A0 - 0x102030 * k) : 0xE0F0FFu);
          const int across = q.onItsSide ? k / 2 : k % 2, down = q.onItsSide ? k % 2 : k / 2;
          v[k].u = across == 0 ? q.u0 : q.u1;
          v[k].v = down == 0 ? q.v0 : q.v1;
        }
        const uint16_t idx[6] = {0, 1, 2, 3, 2, 1};
        ASSERT_EQ(DrawIndexedTriangles3D(v, 4, idx, 2, img, c.transp), 0);
      }
      render::SetWorldPiecesOneByOne(false);
      p = LockImagePixels(t, &w, &h, &pitch);
      uint64_t hash = 14695981039346656037ull;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) hash = (hash ^ p[y * pitch + x]) * 1099511628211ull;
      hashes[plain] = hash;
      EXPECT_GT(CountNot(t, 0), 0);
    }
    EXPECT_EQ(hashes[0], hashes[1]);
    DeleteImage(t);
  }
}

// Additive pieces that land only on white pixels (all 32 bits set) leave
// them as they are and may be left out; every other pixel comes out as
// pieces drawn one by one give it. The target is white but for lone pixels
// one step short of white in a colour (or, on a target with alpha, in alpha)
// at every place within a piece, row after row, and a band of rows of other
// colours; the texture is clear on its left and opaque elsewhere, with every
// channel high enough that a piece not left alone changes each pixel it
// covers. With white runs the lone pixels are dark (so each shows the
// texels its piece samples) and lie only in bands of 64 columns from the
// clip's left edge on, 128 apart for shaded squares (pieces of 8), 256 for
// squares of one colour (pieces of 16): whole runs of pieces land on white
// between pieces that do not, within a row and at the end of the first
// stretch of a row that starts at the clip.
struct SettledCase {
  const char* name;
  bool shaded, ortho, alphaTarget;
  int filter, amount, scale;
  bool whiteRuns = false;
};

TEST_F(Render3D, AdditivePiecesOnWhiteMatchPiecesDrawnOneByOne) {
  constexpr int kLinear = TEXTURE_FILTER_BILINEAR, kNearest = TEXTURE_FILTER_NEAREST;
  const SettledCase cases[] = {
      {"shaded", true, false, false, kLinear, 255, 255},
      {"shaded, alpha target, odd amount and scale", true, false, true, kLinear, 201, 181},
      {"shaded, orthographic", true, true, false, kLinear, 255, 255},
      {"one colour", false, false, false, kLinear, 255, 255},
      {"one colour, orthographic, alpha target", false, true, true, kLinear, 255, 255},
      {"one colour, nearest", false, false, true, kNearest, 230, 255},
      {"shaded, white runs", true, false, false, kLinear, 255, 255, true},
      {"shaded, orthographic, alpha target, white runs", true, true, true, kLinear, 201, 181, true},
      {"one colour, white runs", false, false, false, kLinear, 255, 255, true},
  };
  std::vector<uint32_t> px(64 * 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x)
      px[y * 64 + x] = x < 16 ? 0u : Rgb(128 + (x * 4) % 128, 128 + (y * 5) % 128, 128 + (x * y) % 128, 255);
  const Handle img = Image(64, 48, px);
  const uint32_t nearWhite[5] = {0xFFFFFFFEu, 0xFFFFFEFFu, 0xFFFEFFFFu, 0xFEFFFFFFu, 0x00FFFFFFu};
  const auto isLone = [](const SettledCase& c, int x, int y) {
    return c.whiteRuns ? (x + 5 * y) % 7 == 0 && (x + 243) % (c.shaded ? 128 : 256) < 64 : (x + 5 * y) % 37 == 0;
  };
  const auto startPixel = [&](const SettledCase& c, int x, int y) {
    if (y >= 120 && y < 136) return Rgb((x * 3) & 0xFF, (y * 2) & 0xFF, (x + y) & 0xFF);
    if (!isLone(c, x, y)) return kWhite;
    return c.whiteRuns ? Rgb((x * 3) & 0x7F, (y * 2) & 0x7F, (x + y) & 0x7F)
                       : nearWhite[(x + y) % (c.alphaTarget ? 5 : 3)];
  };
  for (const SettledCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Handle t = Target(400, 300, kWhite, c.alphaTarget);
    uint64_t hashes[2] = {};
    int changed[2] = {};
    for (int plain = 0; plain < 2; ++plain) {
      int w, h, pitch;
      uint32_t* p = LockImagePixels(t, &w, &h, &pitch);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[y * pitch + x] = startPixel(c, x, y);
      if (c.ortho)
        SetOrthographicCamera(300.0f);
      else
        SetPerspectiveCamera(1.0472f);
      SetBlendMode(BLEND_ADD, c.amount);
      SetColorScale(c.scale, 255, c.scale);
      SetTextureFilter(c.filter);
      SetTextureWrap(TEXTURE_WRAP_REPEAT, TEXTURE_WRAP_CLAMP, -1);
      SetClipRect(13, 7, 390, 291);
      render::SetWorldPiecesOneByOne(plain == 1);
      // A square seen nearly face on over the whole clip (rows longer than a
      // stretch), a large one turned about y, a small one, and one whose
      // texture repeats across it.
      struct Square {
        float x, y, half, turn, u1;
      };
      const Square squares[] = {
          {400, 225, 600, 0.05f, 1.5f}, {400, 225, 300, 1.2f, 1}, {330, 190, 60, 0.5f, 1}, {450, 250, 200, -0.7f, 3}};
      for (const Square& q : squares) {
        Vertex3D v[4] = {};
        for (int k = 0; k < 4; ++k) {
          const float sx = k % 2 == 0 ? -q.half : q.half, sy = k / 2 == 0 ? -q.half : q.half;
          v[k].position = {q.x + sx * std::cos(q.turn), q.y + sy * 0.8f + sx * 0.1f, sx * std::sin(q.turn)};
          v[k].diffuse =
              c.shaded ? static_cast<uint32_t>(255 - 30 * k) << 24 | (0xF0E0D0u - 0x101010u * k) : 0xF0E0F0D0u;
          v[k].u = k % 2 == 0 ? 0 : q.u1;
          v[k].v = k / 2 == 0 ? 0 : 1;
        }
        const uint16_t idx[6] = {0, 1, 2, 3, 2, 1};
        ASSERT_EQ(DrawIndexedTriangles3D(v, 4, idx, 2, img, 1), 0);
      }
      render::SetWorldPiecesOneByOne(false);
      p = LockImagePixels(t, &w, &h, &pitch);
      uint64_t hash = 14695981039346656037ull;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          hash = (hash ^ p[y * pitch + x]) * 1099511628211ull;
          changed[plain] += p[y * pitch + x] != startPixel(c, x, y) && (y < 120 || y >= 136) && isLone(c, x, y);
        }
      hashes[plain] = hash;
    }
    EXPECT_EQ(hashes[0], hashes[1]);
    EXPECT_GT(changed[1], 500);  // lone pixels that the squares changed (near-white ones to white)
    DeleteImage(t);
  }
}

// 3-D draws keep a table of where an image's texels are clear from draw to
// draw: it must be made again once the image's pixels change.
TEST_F(Render3D, ClearTexelsAreFoundAgainWhenAnImageChanges) {
  const std::vector<uint32_t> clear(64 * 48, 0u), solid(64 * 48, Rgb(200, 120, 40, 255));
  const Handle img = Image(64, 48, clear);
  // A large square turned a little (its texture's alpha is worth reading),
  // drawn additively onto a new black target; the target's pixels in one hash.
  const auto draw = [&](bool plain) {
    const Handle t = Target(400, 300);
    SetBlendMode(BLEND_ADD, 255);
    SetTextureFilter(TEXTURE_FILTER_BILINEAR);
    SetTextureWrap(TEXTURE_WRAP_REPEAT, TEXTURE_WRAP_CLAMP, -1);
    render::SetWorldPiecesOneByOne(plain);
    Vertex3D v[4] = {};
    for (int k = 0; k < 4; ++k) {
      const float sx = k % 2 == 0 ? -150.0f : 150.0f, sy = k / 2 == 0 ? -100.0f : 100.0f;
      v[k].position = {400 + sx * 0.9f, 225 + sy, sx * 0.4f};
      v[k].diffuse = kWhite;
      v[k].u = static_cast<float>(k % 2);
      v[k].v = static_cast<float>(k / 2);
    }
    const uint16_t idx[6] = {0, 1, 2, 3, 2, 1};
    EXPECT_EQ(DrawIndexedTriangles3D(v, 4, idx, 2, img, 1), 0);
    render::SetWorldPiecesOneByOne(false);
    int w, h, pitch;
    const uint32_t* p = LockImagePixels(t, &w, &h, &pitch);
    uint64_t hash = 14695981039346656037ull;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) hash = (hash ^ p[y * pitch + x]) * 1099511628211ull;
    const int drawn = CountNot(t, kBlack);
    DeleteImage(t);
    return std::pair{hash, drawn};
  };
  EXPECT_EQ(draw(false).second, 0);  // every texel clear: nothing drawn
  int w, h, pitch;
  uint32_t* p = LockImagePixels(img, &w, &h, &pitch);
  for (int y = 0; y < h; ++y) std::copy_n(solid.data() + y * w, w, p + y * pitch);
  const auto drawn = draw(false);
  EXPECT_GT(drawn.second, 0);
  EXPECT_EQ(drawn.first, draw(true).first);
}

// A texture clear but for its four corner texels, of sides just past a whole
// number of tiles (64 tiles of 4, then of 8 texels across or down), drawn
// texel for pixel, shaded (so in pieces that skip clear texels): the corners,
// the last column and row among them, show.
TEST_F(Render3D, TheLastTexelsOfATextureJustPastWholeTilesShow) {
  const Handle t = Target(800, 450);
  SetOrthographicCamera(450.0f);
  SetBlendMode(BLEND_ALPHA, 255);
  SetTextureFilter(TEXTURE_FILTER_NEAREST);
  const int sizes[][2] = {{257, 257}, {259, 40}, {519, 60}, {256, 256}};
  for (const auto& size : sizes) {
    const int w = size[0], h = size[1];
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    std::vector<uint32_t> px(static_cast<size_t>(w) * h, 0u);
    px[0] = px[w - 1] = px[static_cast<size_t>(h - 1) * w] = px[static_cast<size_t>(h) * w - 1] = kWhite;
    const Handle img = Image(w, h, px);
    ClearDrawTarget();
    Vertex3D v[4] = {};
    for (int k = 0; k < 4; ++k) {
      v[k].position = {static_cast<float>(10 + (k % 2) * w), static_cast<float>(440 - (k / 2) * h), 0};
      v[k].diffuse = k == 3 ? 0xFFF0F0F0u : kWhite;
      v[k].u = static_cast<float>(k % 2);
      v[k].v = static_cast<float>(k / 2);
    }
    const uint16_t idx[6] = {0, 1, 2, 3, 2, 1};
    ASSERT_EQ(DrawIndexedTriangles3D(v, 4, idx, 2, img, 1), 0);
    EXPECT_EQ(CountNot(t, kBlack), 4);
    for (const auto& [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}})
      EXPECT_NE(Pixel(t, 10 + x, 10 + y), kBlack) << x << "," << y;
    DeleteImage(img);
  }
}

TEST_F(Render3D, SkyDomeModelLoadsAndDraws) {
  const std::string text = MakeDomeModelText("sky.png", 100, 12, 4);
  ModelMesh mesh;
  ASSERT_TRUE(ParseModelText(text.data(), text.size(), &mesh));
  EXPECT_EQ(mesh.positions.size(), static_cast<size_t>(3 * (12 + 2 * 12 * 3)));
  EXPECT_EQ(mesh.texture, "sky.png");
  const char* bad = "Object \"x\" { vertex 1 { 0 0 0 } face 1 { 3 V(0 1 2) } }";
  EXPECT_FALSE(ParseModelText(bad, std::strlen(bad), &mesh));

  const std::string dir = ::testing::TempDir();
  const Handle texTarget = Target(4, 4, kBlue);
  ASSERT_EQ(SaveDrawTargetAsPng((dir + "sky.png").c_str(), 0, 0, 4, 4), 0);
  FILE* f = std::fopen((dir + "dome.mqo").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  const Handle model = LoadModelFile((dir + "dome.mqo").c_str());
  ASSERT_GT(model, 0);
  SetModelDepthTest(model, 0);
  const Handle t = Target(800, 450);
  SetModelPosition(model, {400, -500, -200});
  SetModelRotation(model, {-0.10471976f, 1.0f, 0.2f});
  SetModelScale(model, {12, 12, 12});
  EXPECT_EQ(DrawModel(model), 0);
  EXPECT_GT(CountNot(t, kBlack), 1000);
  EXPECT_EQ(DeleteModel(model), 0);
  EXPECT_EQ(DrawModel(model), -1);
  DeleteImage(texTarget);
  std::remove((dir + "sky.png").c_str());
  std::remove((dir + "dome.mqo").c_str());
}

// ---- Presentation and trace ---------------------------------------------------------

int g_presented = 0;
uint32_t g_presentedPixel = 0;
int g_presentedW = 0;

TEST_F(Render, PresentHandsTheBackBufferToTheHook) {
  g_presented = 0;  // the count starts afresh when the test is repeated in one process
  SetBackBufferSize(16, 9);
  SetPresentHook([](const uint32_t* px, int w, int, int, int) {
    ++g_presented;
    g_presentedW = w;
    g_presentedPixel = px[0];
  });
  SetDrawTarget(BACK_BUFFER);
  DrawRectangle(0, 0, 1, 1, kRed, 1);
  PresentBackBuffer();
  EXPECT_EQ(g_presented, 1);
  EXPECT_EQ(g_presentedW, 16);
  EXPECT_EQ(g_presentedPixel, kRed);
  // The back buffer stays selected across a new size: draws go to the new one.
  SetBackBufferSize(1600, 900);
  DrawRectangle(0, 0, 1, 1, kGreen, 1);
  EXPECT_EQ(Pixel(BACK_BUFFER, 0, 0), kGreen);
  // The picture's clip (set for 800x450 targets) does not cut the stretched
  // present on a larger back buffer.
  SetClipRect(0, 0, 800, 450);
  const Handle pic = Target(800, 450, kBlue);
  SetDrawTarget(BACK_BUFFER);
  DrawImageStretched(0, 0, 1600, 900, pic, 0);
  EXPECT_EQ(Pixel(BACK_BUFFER, 1599, 899), kBlue);
  SetPresentHook(nullptr);
  SetBackBufferSize(800, 450);
}

TEST_F(Render, TraceRecordsCallsWithTheStateInForceOnlyWhenOn) {
  const Handle t = Target(4, 4);
  DrawRectangle(0, 0, 1, 1, kWhite, 1);
  EXPECT_TRUE(GetDrawTrace().empty());
  SetDrawTraceEnabled(true);
  SetBlendMode(BLEND_ADD, 300);
  SetColorScale(1, 2, 3);
  DrawImage(1, 2, 0, 1);
  ASSERT_EQ(CountDrawTrace("DrawImage"), 1);
  const DrawTraceEntry& e = GetDrawTrace().back();
  EXPECT_STREQ(e.args, "1,2,0,1");
  EXPECT_EQ(e.target, t);
  EXPECT_EQ(e.blendMode, BLEND_ADD);
  EXPECT_EQ(e.amount, 255);
  EXPECT_EQ(e.scaleG, 2);
  SetDrawTraceEnabled(false);
  DrawImage(1, 2, 0, 1);
  EXPECT_TRUE(GetDrawTrace().empty());
}

// The pixels of a target, row after row, added to out.
void AppendPixels(Handle target, std::vector<uint32_t>& out) {
  int w, h, pitch;
  const uint32_t* t = LockImagePixels(target, &w, &h, &pitch);
  for (int y = 0; y < h; ++y) out.insert(out.end(), t + y * pitch, t + y * pitch + w);
}

// A picture of many draws: every blend mode at full, half and faint amounts,
// plain and with a colour scale, copied straight, stretched, turned, as a
// repeating quad and as a wide band at a fraction with both filters, onto an opaque and an alpha target. Odd
// sizes leave span tails of every length. Its pixels, both targets in a row.
std::vector<uint32_t> DrawLoopScene() {
  DeleteAllImages(0);
  SetClipRect(0, 0, 4096, 4096);
  SetTextureWrap(3, 3, -1);
  uint32_t seed = 12345;
  const auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  std::vector<uint32_t> px(37 * 23);
  for (uint32_t& p : px) p = next() ^ (next() >> 16);  // alpha varies too
  const Handle sprite = CreateImageFromPixels(px.data(), 37, 23, 37);
  std::vector<uint32_t> wide(150 * 7);
  for (uint32_t& p : wide) p = next() ^ (next() >> 16);
  const Handle band = CreateImageFromPixels(wide.data(), 150, 7, 150);
  std::vector<uint32_t> out;
  for (int alphaTarget : {0, 1}) {
    SetCreateWithAlphaFlag(alphaTarget);
    const Handle target = CreateRenderTarget(203, 131);
    SetCreateWithAlphaFlag(0);
    int w, h, pitch;
    uint32_t* t = LockImagePixels(target, &w, &h, &pitch);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) t[y * pitch + x] = Rgb(x, y * 2, (x + y) & 255, alphaTarget ? x + 40 : 255);
    SetDrawTarget(target);
    int step = 0;
    for (int mode :
         {BLEND_NONE, BLEND_ALPHA, BLEND_ADD, BLEND_SUB, BLEND_MUL, BLEND_INV_DEST, BLEND_INV_SRC, BLEND_MUL_ALPHA}) {
      for (int amount : {255, 128, 9}) {
        for (int scaled : {0, 1}) {
          for (int filter : {TEXTURE_FILTER_NEAREST, TEXTURE_FILTER_BILINEAR}) {
            SetBlendMode(mode, amount);
            SetColorScale(255, scaled ? 180 : 255, scaled ? 70 : 255);
            SetTextureFilter(filter);
            const int x = (step * 29) % 170 - 10, y = (step * 17) % 110 - 8;
            DrawImage(x, y, sprite, step & 1);
            DrawImageStretched(x + 3, y + 5, x + 3 + 29 + step % 13, y + 5 + 31, sprite, 1);
            DrawImageRotatedFloat(static_cast<float>(x) + 20.5f, static_cast<float>(y) + 12.25f, 1.3 + 0.01 * step,
                                  0.3 + 0.05 * step, sprite, 1, step & 2 ? 1 : 0);
            SetTextureWrap(TEXTURE_WRAP_REPEAT, TEXTURE_WRAP_REPEAT, -1);
            DrawImageQuadFloat(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x) + 60.0f,
                               static_cast<float>(y) + 4.0f, static_cast<float>(x) + 66.0f,
                               static_cast<float>(y) + 40.0f, static_cast<float>(x) - 3.0f,
                               static_cast<float>(y) + 35.0f, sprite, 1);
            SetTextureWrap(TEXTURE_WRAP_CLAMP, TEXTURE_WRAP_CLAMP, -1);
            DrawImageFloat(static_cast<float>(x) - 20.37f, static_cast<float>(y) + 9.61f, band, 1);
            ++step;
          }
        }
      }
    }
    AppendPixels(target, out);
  }
  SetBlendMode(BLEND_NONE, 255);
  SetColorScale(255, 255, 255);
  SetTextureFilter(TEXTURE_FILTER_NEAREST);
  DeleteAllImages(0);
  return out;
}

// The random scenes' numbers: a seeded linear congruential generator, its
// top 24 bits, and a number in [lo, hi].
struct SceneRandom {
  uint32_t seed;
  uint32_t Next() {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  }
  int In(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint32_t>(hi - lo + 1)); }
};

// A render target of random pixels (opaque ones without alpha), drawn on
// from now on.
Handle NoisyTarget(int width, int height, int alphaTarget, SceneRandom& random) {
  SetCreateWithAlphaFlag(alphaTarget);
  const Handle target = CreateRenderTarget(width, height);
  SetCreateWithAlphaFlag(0);
  int w, h, pitch;
  uint32_t* t = LockImagePixels(target, &w, &h, &pitch);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t[y * pitch + x] = random.Next() | (alphaTarget ? 0u : 0xFF000000u);
  SetDrawTarget(target);
  return target;
}

// The blend modes the random scenes pick from.
constexpr int kSceneModes[] = {BLEND_NONE, BLEND_ALPHA,    BLEND_ADD,     BLEND_SUB,
                               BLEND_MUL,  BLEND_INV_DEST, BLEND_INV_SRC, BLEND_MUL_ALPHA};

// A w x h image of random clear, opaque and translucent texels.
Handle RandomTexelImage(int w, int h, SceneRandom& random) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  for (uint32_t& p : px) {
    const int kind = random.In(0, 3);
    const uint32_t a = kind == 0 ? 0u : (kind == 1 ? 255u : static_cast<uint32_t>(random.In(1, 254)));
    p = (a << 24) | (random.Next() & 0xFFFFFFu);
  }
  return CreateImageFromPixels(px.data(), w, h, w);
}

// The blend mode and amount, colour scale and filter a random scene's next
// draw takes.
void RandomBlendState(SceneRandom& random) {
  const auto in = [&random](int lo, int hi) { return random.In(lo, hi); };
  const int amounts[] = {255, 255, 128, 9, in(1, 254)};
  SetBlendMode(kSceneModes[in(0, 7)], amounts[in(0, 4)]);
  const bool scaled = in(0, 2) == 0;
  SetColorScale(scaled ? in(0, 255) : 255, scaled ? in(0, 255) : 255, scaled ? in(0, 255) : 255);
  SetTextureFilter(in(0, 1) ? TEXTURE_FILTER_BILINEAR : TEXTURE_FILTER_NEAREST);
}

// The drawing state as the scenes found it, and no images.
void EndScene() {
  SetClipRect(0, 0, 800, 450);
  SetBlendMode(BLEND_NONE, 255);
  SetColorScale(255, 255, 255);
  SetTextureFilter(TEXTURE_FILTER_NEAREST);
  SetTextureWrap(TEXTURE_WRAP_CLAMP, TEXTURE_WRAP_CLAMP, -1);
  DeleteAllImages(0);
}

// Many random sprites: sizes from 1x1 up, any angle and scale, mirrored,
// every blend mode, amounts, colour scales, both filters, clip rectangles,
// stretched, part and quad draws, a piece of the target itself, onto an
// opaque and an alpha target (the pixels of both in a row).
std::vector<uint32_t> RandomSpriteScene() {
  DeleteAllImages(0);
  SceneRandom random{777u};
  const auto in = [&random](int lo, int hi) { return random.In(lo, hi); };
  Handle sprites[12];
  for (int i = 0; i < 12; ++i) {
    const int w = i < 2 ? 1 + i : in(1, 40), h = i < 2 ? 2 - i : in(1, 40);
    sprites[i] = RandomTexelImage(w, h, random);
  }
  std::vector<uint32_t> out;
  for (int alphaTarget : {0, 1}) {
    const Handle target = NoisyTarget(160, 120, alphaTarget, random);
    const Handle piece = CreateSubImage(target, 20, 10, 70, 50);
    for (int i = 0; i < 1500; ++i) {
      if (i % 50 == 0) {
        const int x1 = in(-10, 60), y1 = in(-10, 40);
        SetClipRect(x1, y1, x1 + in(0, 150), y1 + in(0, 110));
      }
      RandomBlendState(random);
      const int pick = in(0, 12);
      const Handle sprite = pick < 12 ? sprites[pick] : piece;
      const float x = static_cast<float>(in(-400, 6800)) / 40.0f, y = static_cast<float>(in(-400, 5200)) / 40.0f;
      const int transp = in(0, 4) != 0 ? 1 : 0;
      switch (in(0, 5)) {
        case 0:
        case 1:
        case 2: DrawImageRotatedFloat(x, y, in(1, 400) / 100.0, in(0, 6283) / 1000.0, sprite, transp, in(0, 1)); break;
        case 3:
          DrawImageStretchedFloat(x, y, x + static_cast<float>(in(-60, 60)), y + static_cast<float>(in(-60, 60)),
                                  sprite, transp);
          break;
        case 4: DrawImagePartFloat(x, y, in(-4, 20), in(-4, 20), in(1, 30), in(1, 30), sprite, transp, in(0, 1)); break;
        default:
          DrawImageQuadFloat(x, y, x + static_cast<float>(in(5, 50)), y + static_cast<float>(in(-10, 10)),
                             x + static_cast<float>(in(5, 60)), y + static_cast<float>(in(5, 50)),
                             x + static_cast<float>(in(-10, 10)), y + static_cast<float>(in(5, 40)), sprite, transp);
          break;
      }
    }
    AppendPixels(target, out);
  }
  EndScene();
  return out;
}

// Many random textured triangles over repeating textures (across, down,
// both, neither): textures from 1x3 up, texel positions running over
// several copies and scrolled far along, quads lying along the texture's
// rows (scaled, mirrored and at fractions), every blend mode, amounts, colour scales and vertex tints, both
// filters, clip rectangles, onto an opaque and an alpha target (the pixels
// of both in a row).
std::vector<uint32_t> RepeatingTextureScene() {
  DeleteAllImages(0);
  SceneRandom random{4242u};
  const auto next = [&random] { return random.Next(); };
  const auto in = [&random](int lo, int hi) { return random.In(lo, hi); };
  Handle textures[8];
  for (int i = 0; i < 8; ++i) {
    const int w = i == 0 ? 1 : (i == 1 ? 3 : in(2, 40)), h = i == 0 ? 3 : (i == 1 ? 1 : in(2, 40));
    textures[i] = RandomTexelImage(w, h, random);
  }
  const auto coordinate = [&in] { return static_cast<float>(in(-3000, 4000)) / 1000.0f; };
  std::vector<uint32_t> out;
  for (int alphaTarget : {0, 1}) {
    const Handle target = NoisyTarget(160, 120, alphaTarget, random);
    for (int i = 0; i < 1200; ++i) {
      if (i % 40 == 0) {
        const int x1 = in(-10, 60), y1 = in(-10, 40);
        SetClipRect(x1, y1, x1 + in(0, 150), y1 + in(0, 110));
      }
      RandomBlendState(random);
      const int wrap = in(0, 3);
      SetTextureWrap(wrap & 1 ? TEXTURE_WRAP_REPEAT : TEXTURE_WRAP_CLAMP,
                     wrap & 2 ? TEXTURE_WRAP_REPEAT : TEXTURE_WRAP_CLAMP, -1);
      const uint32_t tint = in(0, 3) == 0 ? (next() << 8) | 0xFFu : kWhite;
      const float scroll = in(0, 4) == 0 ? static_cast<float>(in(-3000, 3000)) : 0.0f;
      const float x = static_cast<float>(in(-400, 6800)) / 40.0f, y = static_cast<float>(in(-400, 5200)) / 40.0f;
      PolyVertex2D v[6];
      if (in(0, 2) == 0) {
        // A quad along the texture's rows: u runs across (sometimes over
        // hundreds of copies), v down.
        const float qw = static_cast<float>(in(1, 120)), qh = static_cast<float>(in(1, 40));
        const float across = in(0, 5) == 0 ? 60.0f : 1.0f;
        const float u0 = coordinate() * across + scroll, u1 = coordinate() * across + scroll;
        const float v0 = coordinate(), v1 = coordinate();
        v[0] = {x, y, u0, v0, tint};
        v[1] = {x + qw, y, u1, v0, tint};
        v[2] = {x, y + qh, u0, v1, tint};
        v[3] = {x + qw, y + qh, u1, v1, tint};
        v[4] = v[2];
        v[5] = v[1];
      } else {
        for (PolyVertex2D& c : v) {
          c = {x + static_cast<float>(in(-60, 60)), y + static_cast<float>(in(-60, 60)), coordinate() + scroll,
               coordinate(), tint};
        }
      }
      DrawTexturedTriangles2D(v, 2, textures[in(0, 7)], in(0, 4) != 0 ? 1 : 0, 0);
    }
    AppendPixels(target, out);
  }
  EndScene();
  return out;
}

// Strips of small triangles, as ribbons and trails draw them (a list of
// quads along a path, a few pixels each), over clamped textures mostly (one
// in four repeats), texel positions inside and around the texture, and one
// strip in six with texel positions near the far limit squeezed into a few
// pixels (their spans' steps held back for the 16.16 coordinates); every
// blend mode, amounts, colour scales and vertex tints, both filters, clip
// rectangles, onto an opaque and an alpha target (the pixels of both in a row).
std::vector<uint32_t> TriangleStripScene() {
  DeleteAllImages(0);
  SceneRandom random{9091u};
  const auto in = [&random](int lo, int hi) { return random.In(lo, hi); };
  const Handle textures[3] = {RandomTexelImage(64, 32, random), RandomTexelImage(5, 3, random),
                              RandomTexelImage(1, 7, random)};
  std::vector<uint32_t> out;
  for (int alphaTarget : {0, 1}) {
    const Handle target = NoisyTarget(160, 120, alphaTarget, random);
    for (int i = 0; i < 300; ++i) {
      if (i % 30 == 0) {
        const int x1 = in(-10, 60), y1 = in(-10, 40);
        SetClipRect(x1, y1, x1 + in(0, 150), y1 + in(0, 110));
      }
      RandomBlendState(random);
      const bool repeat = in(0, 3) == 0;
      SetTextureWrap(repeat ? TEXTURE_WRAP_REPEAT : TEXTURE_WRAP_CLAMP, TEXTURE_WRAP_CLAMP, -1);
      const Handle texture = textures[in(0, 2)];
      const bool far = in(0, 5) == 0;
      const uint32_t tint = in(0, 3) == 0 ? (random.Next() << 8) | 0xFFu : kWhite;
      PolyVertex2D v[6 * 8];
      float x = static_cast<float>(in(-200, 6600)) / 40.0f, y = static_cast<float>(in(-200, 5000)) / 40.0f;
      const float halfWidth = static_cast<float>(in(10, 120)) / 20.0f;
      for (int q = 0; q < 8; ++q) {
        const float dx = static_cast<float>(in(-160, 160)) / 40.0f, dy = static_cast<float>(in(-160, 160)) / 40.0f;
        const float len = std::max(std::sqrt(dx * dx + dy * dy), 0.01f);
        const float nx = -dy / len * halfWidth, ny = dx / len * halfWidth;
        float u0 = static_cast<float>(q) / 8 - 0.2f, u1 = static_cast<float>(q + 1) / 8 + 0.1f;
        float v0 = -0.1f, v1 = 1.1f;
        if (far) {
          const float limit = 16000.0f / 64.0f;  // texel positions up to about 16000 on the widest
          u0 = static_cast<float>(in(-1000, 1000)) / 1000.0f * limit;
          u1 = -u0;
          v0 = static_cast<float>(in(-1000, 1000)) / 1000.0f * limit;
        }
        v[6 * q] = {x + nx, y + ny, u0, v0, tint};
        v[6 * q + 1] = {x + dx + nx, y + dy + ny, u1, v0, tint};
        v[6 * q + 2] = {x - nx, y - ny, u0, v1, tint};
        v[6 * q + 3] = {x + dx - nx, y + dy - ny, u1, v1, tint};
        v[6 * q + 4] = v[6 * q + 2];
        v[6 * q + 5] = v[6 * q + 1];
        x += dx;
        y += dy;
      }
      DrawTexturedTriangles2D(v, 16, texture, in(0, 4) != 0 ? 1 : 0, 0);
    }
    AppendPixels(target, out);
  }
  EndScene();
  return out;
}

// Quads of two triangles squeezed so hard that their spans' steps are held
// back for the 16.16 coordinates: the widest and the tallest image (8192
// texels) squeezed across their length into a pixel or so, upright and a
// little turned, mirrored, so that the spans read texels all along the
// image; every blend mode, amounts, colour scales and vertex tints, both
// filters, onto an opaque and an alpha target (the pixels of both in a row).
std::vector<uint32_t> SqueezedTriangleScene() {
  DeleteAllImages(0);
  SceneRandom random{6007u};
  const Handle images[2] = {RandomTexelImage(8192, 4, random), RandomTexelImage(4, 8192, random)};
  std::vector<uint32_t> out;
  for (int alphaTarget : {0, 1}) {
    const Handle target = NoisyTarget(200, 140, alphaTarget, random);
    SetClipRect(0, 0, 200, 140);
    for (int i = 0; i < 300; ++i) {
      RandomBlendState(random);
      const int which = random.In(0, 1);
      // Corners p, p + a, p + a + b, p + b: the image's length along a,
      // 1.05 to 1.6 pixels, leaning by up to a pixel over 10 to 100 pixels
      // of breadth along b.
      const double px = random.In(-200, 2200) / 10.0, py = random.In(-200, 1600) / 10.0;
      double ax = random.In(105, 160) / 100.0 * (random.In(0, 1) ? 1.0 : -1.0);
      double ay = random.In(0, 2) == 0 ? 0.0 : random.In(-30, 30) / 100.0;
      double bx = random.In(-100, 100) / 100.0, by = random.In(10, 100);
      float u1 = 1.0f, v1 = 1.0f;
      if (which == 1) {  // the tall image: its length runs down
        std::swap(ax, ay);
        std::swap(bx, by);
        std::swap(ax, bx);
        std::swap(ay, by);
      }
      const uint32_t tint = random.In(0, 3) == 0 ? (random.Next() << 8) | 0xFFu : kWhite;
      const auto at = [&](double x, double y, float u, float v) {
        return PolyVertex2D{static_cast<float>(x), static_cast<float>(y), u, v, tint};
      };
      // Texel positions: the image's length along a (u for the wide one, v
      // for the tall one), its breadth along b.
      const PolyVertex2D p0 = at(px, py, 0, 0);
      const PolyVertex2D pa = which == 0 ? at(px + ax, py + ay, u1, 0) : at(px + ax, py + ay, 0, v1);
      const PolyVertex2D pb = which == 0 ? at(px + bx, py + by, 0, v1) : at(px + bx, py + by, u1, 0);
      const PolyVertex2D pab = at(px + ax + bx, py + ay + by, u1, v1);
      const PolyVertex2D v[6] = {p0, pa, pb, pab, pb, pa};
      DrawTexturedTriangles2D(v, 2, images[which], random.In(0, 3) != 0 ? 1 : 0, 0);
    }
    AppendPixels(target, out);
  }
  EndScene();
  return out;
}

// The AVX2 sampler's loop for spans along a texture row (v fixed, the texture
// clamped across) gives SampleBilinear's pixels: starts left of, inside and
// right of the texture and at fractions, steps up and down in scale, exact
// halves and whole texels, mirrored, tiny and huge, every length from one
// pixel past a few groups of eight, rows above, inside and below, repeating
// down and clamped, and a span too wide for the mixed line.
TEST(RenderLoops, RowSamplerMatchesTheScalarRowLoop) {
  if (!render::UseAvx2()) GTEST_SKIP() << "no AVX2 here";
  const int sizes[][2] = {{37, 5}, {300, 3}, {1, 1}, {8, 2}};
  const int32_t starts[] = {-5 * 65536 - 1234, -1, 0, 32768, 3 * 65536 + 40000, 35 * 65536 + 999, 290 * 65536 + 7};
  const int32_t steps[] = {24247, 32768, 65536, 65537, 98304, 131072, 242483, -85197, 3, 1310720};
  const int32_t rows[] = {-2 * 65536 - 5, 0, 65536 + 128, 65536 + 0xFFFF, 4 * 65536 + 77, 9 * 65536};
  const int lengths[] = {1, 8, 9, 15, 16, 17, 20, 23, 24, 31, 64, 255, 256};
  uint32_t state = 12345u;
  for (const auto& size : sizes) {
    const int w = size[0], h = size[1], pitch = w + 3;
    std::vector<uint32_t> px(static_cast<size_t>(pitch) * h + 8);
    for (uint32_t& p : px) p = state = state * 1664525u + 1013904223u;
    const render::Texture tex{px.data(), pitch, w, h};
    for (int wrapV = 0; wrapV < 2; ++wrapV) {
      const render::SampleFn avx2 =
          render::avx2::PickBilinearAvx2(TEXTURE_WRAP_CLAMP, wrapV ? TEXTURE_WRAP_REPEAT : TEXTURE_WRAP_CLAMP);
      const render::SampleFn scalar = wrapV ? render::SampleBilinear<render::kClamp, render::kRepeat>
                                            : render::SampleBilinear<render::kClamp, render::kClamp>;
      for (int32_t u : starts)
        for (int32_t du : steps)
          for (int32_t v : rows)
            for (int n : lengths) {
              uint32_t got[257], want[257];
              got[n] = want[n] = 0xABCDEF01u;  // nothing written past the span
              avx2(tex, u, v, du, 0, n, got);
              scalar(tex, u, v, du, 0, n, want);
              ASSERT_TRUE(std::equal(got, got + n + 1, want))
                  << w << "x" << h << " wrapV " << wrapV << " u " << u << " du " << du << " v " << v << " n " << n;
            }
    }
  }
}

// A kept run's rows and work found from plain vertices sixteen triangles at a
// time are the very floats found triangle after triangle (AddRunBounds):
// corners at and past the clip, on equal rows of opposite zero signs, flat
// and turned triangles, corners that are not finite (across and down), any
// count from one triangle past two sixteens.
TEST(RenderLoops, PlainRunBoundsAreThoseOfTheTrianglesInTurn) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const float special[] = {0.0f,    -0.0f, 0.5f,  -0.5f, 1e-30f, 99.5f, 100.0f,   449.5f, 450.0f,
                           800.25f, -1e6f, 1e30f, inf,   -inf,   nan,   123.456f, 7.0f};
  const struct { float x1, y1, x2, y2; } clips[] = {{0, 0, 800, 450}, {100, 40, 612, 300}, {0, 0, 1, 1}};
  SceneRandom random{2024u};
  const auto coordinate = [&](int specialShare) {
    if (random.In(0, 99) < specialShare) return special[random.In(0, static_cast<int>(std::size(special)) - 1)];
    return static_cast<float>(random.In(-200000, 1000000)) / 997.0f;
  };
  const auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
  for (int trial = 0; trial < 3000; ++trial) {
    const int count = 1 + trial % 40, specialShare = trial % 3 == 0 ? 0 : (trial % 3 == 1 ? 10 : 60);
    std::vector<PolyVertex2D> v(static_cast<size_t>(3 * count));
    for (PolyVertex2D& p : v) p = {coordinate(specialShare), coordinate(specialShare), 0.25f, 0.75f, 0xFFFFFFFFu};
    if (trial % 4 == 1) {  // the least and greatest rows met by several triangles, as +0 and -0
      const float rows[] = {0.0f, -0.0f, trial % 8 == 1 ? 3.5f : -2.0f, nan};
      for (PolyVertex2D& p : v) p.y = rows[random.In(0, static_cast<int>(std::size(rows)) - 1)];
    }
    const auto& c = clips[trial % std::size(clips)];
    render::RunBounds want;
    for (int i = 0; i < count; ++i) {
      render::RunCorner corners[3];
      for (int k = 0; k < 3; ++k) {
        const PolyVertex2D& p = v[static_cast<size_t>(3 * i + k)];
        corners[k] = {p.x, p.y, p.u, p.v};
      }
      render::AddRunBounds(corners, c.x1, c.y1, c.x2, c.y2, &want);
    }
    const render::RunBounds got = render::PlainRunBounds(v.data(), count, c.x1, c.y1, c.x2, c.y2);
    ASSERT_EQ(bits(got.yMin), bits(want.yMin)) << trial;
    ASSERT_EQ(bits(got.yMax), bits(want.yMax)) << trial;
    ASSERT_EQ(bits(got.work), bits(want.work)) << trial;
  }
}

// DrawImage at whole pixels copies or blends the image's rows as they stand;
// it must give what the same draw through the mapped path gives
// (DrawImageFloat at the same place): every blend mode, amount, colour
// scale, filter and transparency flag, partly clipped and partly off the
// target, onto an opaque and an alpha target.
TEST(RenderLoops, UprightImagesAtWholePixelsDrawAsTheMappedDraw) {
  DeleteAllImages(0);
  SceneRandom random{99u};
  const auto next = [&random] { return random.Next(); };
  const auto in = [&random](int lo, int hi) { return random.In(lo, hi); };
  Handle images[4];
  for (int i = 0; i < 4; ++i) {
    const int w = i == 0 ? 1 : in(2, 40), h = i == 0 ? 1 : in(2, 40);
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (uint32_t& p : px) p = (in(0, 2) == 0 ? 0u : (in(0, 1) ? 0xFF000000u : next() << 24)) | (next() & 0xFFFFFFu);
    images[i] = CreateImageFromPixels(px.data(), w, h, w);
  }
  for (int alphaTarget : {0, 1}) {
    SetCreateWithAlphaFlag(alphaTarget);
    const Handle upright = CreateRenderTarget(97, 61), mapped = CreateRenderTarget(97, 61);
    SetCreateWithAlphaFlag(0);
    for (Handle target : {upright, mapped}) {
      int w, h, pitch;
      uint32_t* t = LockImagePixels(target, &w, &h, &pitch);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t[y * pitch + x] = Rgb(x * 2, y * 3, x + y, alphaTarget ? 30 + x : 255);
    }
    for (int i = 0; i < 400; ++i) {
      const int clipX = in(-5, 40), clipY = in(-5, 30);
      const int cx2 = clipX + in(0, 80), cy2 = clipY + in(0, 50);
      const int mode = kSceneModes[in(0, 7)], amount = in(0, 3) == 0 ? in(0, 254) : 255;
      const bool scaled = in(0, 2) == 0;
      const int sr = scaled ? in(0, 255) : 255, sg = scaled ? in(0, 255) : 255, sb = scaled ? in(0, 255) : 255;
      const int filter = in(0, 1) ? TEXTURE_FILTER_BILINEAR : TEXTURE_FILTER_NEAREST;
      const Handle image = images[in(0, 3)];
      const int x = in(-45, 100), y = in(-45, 65), transp = in(0, 3) != 0 ? 1 : 0;
      for (Handle target : {upright, mapped}) {
        SetDrawTarget(target);
        SetClipRect(clipX, clipY, cx2, cy2);
        SetBlendMode(mode, amount);
        SetColorScale(sr, sg, sb);
        SetTextureFilter(filter);
        if (target == upright)
          DrawImage(x, y, image, transp);
        else
          DrawImageFloat(static_cast<float>(x), static_cast<float>(y), image, transp);
      }
    }
    int w, h, pu, pm;
    const uint32_t* a = LockImagePixels(upright, &w, &h, &pu);
    const uint32_t* b = LockImagePixels(mapped, &w, &h, &pm);
    int differing = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) differing += a[y * pu + x] != b[y * pm + x] ? 1 : 0;
    EXPECT_EQ(differing, 0) << "alpha target " << alphaTarget;
  }
  SetClipRect(0, 0, 800, 450);
  SetBlendMode(BLEND_NONE, 255);
  SetColorScale(255, 255, 255);
  SetTextureFilter(TEXTURE_FILTER_NEAREST);
  DeleteAllImages(0);
}

// The scene the test `name` draws, drawn again by this program in a child
// with the environment setting `env` (which picks other drawing loops). The
// child only writes its pixels (GAME_RENDER_SCENE_OUT).
std::vector<uint32_t> SceneInChild(const char* env, const char* name, size_t pixels) {
  std::vector<uint32_t> got(pixels);
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  self[n] = '\0';
  char path[] = "/tmp/render_loops_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return {};
  close(fd);
  const std::string command = std::string(env) + " GAME_RENDER_SCENE_OUT='" + path + "' '" + self +
                              "' --gtest_filter=" + name + " > /dev/null 2>&1";
  const int status = std::system(command.c_str());
  FILE* f = std::fopen(path, "rb");
  const size_t read = f ? std::fread(got.data(), sizeof got[0], got.size(), f) : 0;
  if (f) std::fclose(f);
  std::remove(path);
  if (status != 0 || read != pixels) return {};
  return got;
}

// In the child: writes the scene's pixels and says so.
bool WroteSceneForParent(const std::vector<uint32_t>& here) {
  const char* out = std::getenv("GAME_RENDER_SCENE_OUT");
  if (!out) return false;
  FILE* f = std::fopen(out, "wb");
  if (f) {
    std::fwrite(here.data(), sizeof here[0], here.size(), f);
    std::fclose(f);
  }
  return true;
}

void ExpectSamePixels(const std::vector<uint32_t>& here, const std::vector<uint32_t>& other, const char* what) {
  ASSERT_EQ(other.size(), here.size()) << what << ": the child drew nothing";
  size_t differing = 0, first = 0;
  for (size_t i = 0; i < here.size(); ++i)
    if (here[i] != other[i] && differing++ == 0) first = i;
  EXPECT_EQ(differing, 0u) << what << ": first at pixel " << first << ": " << std::hex << here[first] << " against "
                           << other[first];
}

// Drawing loops a child is sent to, by the settings that pick them, and what
// a difference on them is called.
struct Loops {
  const char* env;
  const char* what;
};
constexpr Loops kAvx2 = {"GAME_RENDER_NO_AVX512=1", "AVX2"};
constexpr Loops kAvx2SampleThenBlend = {"GAME_RENDER_NO_AVX512=1 GAME_RENDER_NO_ONE_PASS=1", "AVX2 sample then blend"};
constexpr Loops kSampleThenBlend = {"GAME_RENDER_NO_ONE_PASS=1", "sample then blend"};
constexpr Loops kSse2 = {"GAME_RENDER_NO_AVX2=1", "SSE2"};
constexpr Loops kSse2SampleThenBlend = {"GAME_RENDER_NO_AVX2=1 GAME_RENDER_NO_ONE_PASS=1", "SSE2 sample then blend"};

using Scene = std::vector<uint32_t> (*)();

// The body of a loop test: the scenes drawn here, one after the other, and
// the same drawn again by this test in a child on each of `loops`, pixel for
// pixel. In the child it only writes the pixels for the parent, and returns
// false.
bool ExpectSameOnLoops(std::initializer_list<Scene> scenes, std::initializer_list<Loops> loops) {
  std::vector<uint32_t> here;
  for (Scene scene : scenes) {
    const std::vector<uint32_t> pixels = scene();
    here.insert(here.end(), pixels.begin(), pixels.end());
  }
  if (WroteSceneForParent(here)) return false;
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = std::string(test->test_suite_name()) + "." + test->name();
  for (const Loops& l : loops) ExpectSamePixels(here, SceneInChild(l.env, name.c_str(), here.size()), l.what);
  return true;
}

// The AVX2 and the SSE2 loops draw the same pixels: the scene drawn here is
// compared with the same scene drawn by this program again, in a child forced
// onto the SSE2 loops (GAME_RENDER_NO_AVX2).
TEST(RenderLoops, Sse2DrawsTheSamePixelsAsAvx2) { ExpectSameOnLoops({DrawLoopScene}, {kSse2}); }

// Levels of a random picture (an alpha image and an opaque target, widths
// that leave every tail of a group of pixels), for steps, gammas and falling
// output ranges: their pixels, one picture after another.
std::vector<uint32_t> LevelScene() {
  DeleteAllImages(0);
  uint32_t seed = 4242;
  const auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  std::vector<uint32_t> out;
  struct Levels {
    int inMin, inMax, gamma, outMin, outMax;
  };
  for (const int w : {1, 15, 16, 17, 53}) {
    for (const int alpha : {0, 1}) {
      for (const Levels l : {Levels{0, 255, 100, 0, 255}, Levels{64, 64, 100, 64, 255}, Levels{16, 200, 50, 0, 255},
                             Levels{72, 192, 250, 30, 220}, Levels{0, 255, 100, 255, 0}, Levels{200, 40, 0, 10, 90}}) {
        SetCreateWithAlphaFlag(alpha);
        const Handle img = CreateRenderTarget(w, 7);
        SetCreateWithAlphaFlag(0);
        int pw, ph, pitch;
        uint32_t* p = LockImagePixels(img, &pw, &ph, &pitch);
        for (int y = 0; y < ph; ++y)
          for (int x = 0; x < pw; ++x) p[y * pitch + x] = (next() ^ (next() >> 16)) | (alpha ? 0u : 0xFF000000u);
        FilterImage(img, FILTER_LEVEL, l.inMin, l.inMax, l.gamma, l.outMin, l.outMax);
        p = LockImagePixels(img, &pw, &ph, &pitch);
        for (int y = 0; y < ph; ++y) out.insert(out.end(), p + y * pitch, p + y * pitch + pw);
        DeleteImage(img);
      }
    }
  }
  return out;
}

// Blurs of random pictures (alpha images and opaque targets, odd and even
// sizes, one pixel across or down, more rows than a band of turned rows,
// wider than 64 columns), in place and into another image: their pixels, one
// picture after another.
std::vector<uint32_t> BlurScene() {
  DeleteAllImages(0);
  uint32_t seed = 99;
  const auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  std::vector<uint32_t> out;
  struct Blur {
    int width, strength;
  };
  struct Size {
    int w, h;
  };
  for (const Size size :
       {Size{1, 1}, Size{2, 5}, Size{17, 1}, Size{16, 30}, Size{53, 21}, Size{37, 70}, Size{131, 9}}) {
    for (const int alpha : {0, 1}) {
      for (const Blur b : {Blur{8, 100}, Blur{16, 200}, Blur{16, 400}, Blur{3, 900}}) {
        SetCreateWithAlphaFlag(alpha);
        const Handle img = CreateRenderTarget(size.w, size.h);
        const Handle into = CreateRenderTarget(size.w, size.h);
        SetCreateWithAlphaFlag(0);
        int pw, ph, pitch;
        uint32_t* p = LockImagePixels(img, &pw, &ph, &pitch);
        for (int y = 0; y < ph; ++y)
          for (int x = 0; x < pw; ++x) p[y * pitch + x] = (next() ^ (next() >> 16)) | (alpha ? 0u : 0xFF000000u);
        FilterImageInto(img, into, FILTER_GAUSS, b.width, b.strength);
        FilterImage(img, FILTER_GAUSS, b.width, b.strength);
        for (const Handle h : {img, into}) {
          p = LockImagePixels(h, &pw, &ph, &pitch);
          for (int y = 0; y < ph; ++y) out.insert(out.end(), p + y * pitch, p + y * pitch + pw);
          DeleteImage(h);
        }
      }
    }
  }
  return out;
}

// Blurs give the same pixels sixteen columns at a time, two rows or columns
// at a time (GAME_RENDER_NO_AVX512) and one at a time (GAME_RENDER_NO_AVX2).
TEST(RenderLoops, BlursAreTheSameOnEveryLoop) { ExpectSameOnLoops({BlurScene}, {kAvx2, kSse2}); }

// Levels give the same pixels with whole-register byte lookups and with the
// plain table (GAME_RENDER_NO_AVX512, GAME_RENDER_NO_AVX2).
TEST(RenderLoops, LevelsAreTheSameOnEveryLoop) { ExpectSameOnLoops({LevelScene}, {kAvx2, kSse2}); }

// Spans sampled and blended in one pass give the pixels of sampling into a
// buffer and blending it (GAME_RENDER_NO_ONE_PASS), and of the SSE2 loops.
TEST(RenderLoops, OnePassSpansDrawTheSamePixelsAsSampleThenBlend) {
  ExpectSameOnLoops({RandomSpriteScene}, {kSampleThenBlend, kSse2, kSse2SampleThenBlend});
}

// Spans of repeating textures, sampled and blended in one pass, give the
// pixels of sampling into a buffer and blending it, with AVX2 and with SSE2.
TEST(RenderLoops, RepeatingTexturesDrawTheSamePixelsInOnePass) {
  ExpectSameOnLoops({RepeatingTextureScene}, {kSampleThenBlend, kSse2, kSse2SampleThenBlend});
}

// Strips of small triangles, their spans given to the one-pass loops
// together where they take them, and squeezed triangles whose spans' steps
// are held back, give the pixels of sampling into a buffer and blending it,
// with AVX2 and with SSE2.
TEST(RenderLoops, TriangleStripsDrawTheSamePixelsOnEveryLoop) {
  ExpectSameOnLoops({TriangleStripScene, SqueezedTriangleScene}, {kSampleThenBlend, kSse2, kSse2SampleThenBlend});
}

// Triangles over a whole image read it as they read a draw target holding
// the same texels (a target's pixels are read as they stand): strips of
// small triangles and larger ones, their texel positions reaching past every
// edge, over a clamped or repeating texture, as lists and as indexed meshes,
// every blend mode, amounts, colour scales and tints, both filters, onto an
// opaque and an alpha target.
TEST(RenderLoops, TrianglesOverAnImageReadItAsOverATargetOfItsTexels) {
  SceneRandom random{5151u};
  const auto in = [&random](int lo, int hi) { return random.In(lo, hi); };
  const Handle image = RandomTexelImage(13, 9, random);
  SetCreateWithAlphaFlag(1);
  const Handle copy = CreateRenderTarget(13, 9);
  SetCreateWithAlphaFlag(0);
  {
    int w, h, pitch, copyPitch;
    const uint32_t* from = LockImagePixels(image, &w, &h, &pitch);
    uint32_t* to = LockImagePixels(copy, &w, &h, &copyPitch);
    for (int y = 0; y < h; ++y) std::copy_n(from + y * pitch, w, to + y * copyPitch);
  }
  for (int alphaTarget : {0, 1}) {
    SCOPED_TRACE(alphaTarget ? "alpha target" : "opaque target");
    const SceneRandom noise{991u + static_cast<uint32_t>(alphaTarget)};
    Handle targets[2];
    for (Handle& t : targets) {
      SceneRandom same = noise;
      t = NoisyTarget(120, 90, alphaTarget, same);
    }
    for (int i = 0; i < 240; ++i) {
      RandomBlendState(random);
      SetTextureWrap(in(0, 3) == 0 ? TEXTURE_WRAP_REPEAT : TEXTURE_WRAP_CLAMP,
                     in(0, 3) == 0 ? TEXTURE_WRAP_REPEAT : TEXTURE_WRAP_CLAMP, -1);
      const uint32_t tint = in(0, 3) == 0 ? (random.Next() << 8) | 0xFFu : kWhite;
      const int transp = in(0, 4) != 0 ? 1 : 0;
      // Eight quads along a path, a few pixels wide (or up to 40 in one
      // draw in four), each of two triangles.
      const bool wide = in(0, 3) == 0;
      const float halfWidth = static_cast<float>(in(4, wide ? 400 : 60)) / 20.0f;
      float x = static_cast<float>(in(-20, 140)), y = static_cast<float>(in(-20, 110));
      PolyVertex2D v[6 * 8];
      for (int q = 0; q < 8; ++q) {
        const float step = wide ? 6.0f : 1.0f;
        const float dx = static_cast<float>(in(-40, 40)) / 10.0f * step,
                    dy = static_cast<float>(in(-40, 40)) / 10.0f * step;
        const float len = std::max(std::sqrt(dx * dx + dy * dy), 0.01f);
        const float nx = -dy / len * halfWidth, ny = dx / len * halfWidth;
        const float u0 = static_cast<float>(in(-400, 1400)) / 1000.0f,
                    u1 = static_cast<float>(in(-400, 1400)) / 1000.0f;
        const float v0 = static_cast<float>(in(-400, 300)) / 1000.0f, v1 = static_cast<float>(in(700, 1400)) / 1000.0f;
        v[6 * q] = {x + nx, y + ny, u0, v0, tint};
        v[6 * q + 1] = {x + dx + nx, y + dy + ny, u1, v0, tint};
        v[6 * q + 2] = {x - nx, y - ny, u0, v1, tint};
        v[6 * q + 3] = {x + dx - nx, y + dy - ny, u1, v1, tint};
        v[6 * q + 4] = v[6 * q + 2];
        v[6 * q + 5] = v[6 * q + 1];
        x += dx;
        y += dy;
      }
      const bool indexed = in(0, 3) == 0;
      Vertex2D mesh[6 * 8];
      uint16_t indices[6 * 8];
      for (int k = 0; k < 6 * 8; ++k) {
        mesh[k] = Vertex2D{v[k].x, v[k].y, 0, 1, v[k].color, v[k].u, v[k].v};
        indices[k] = static_cast<uint16_t>(k);
      }
      for (int k = 0; k < 2; ++k) {
        SetDrawTarget(targets[k]);
        const Handle texture = k == 0 ? image : copy;
        if (indexed)
          DrawIndexedPrimitive2D(mesh, 6 * 8, indices, 6 * 8, TRIANGLE_LIST, texture, transp);
        else
          DrawTexturedTriangles2D(v, 16, texture, transp, 0);
      }
    }
    std::vector<uint32_t> pixels[2];
    for (int k = 0; k < 2; ++k) AppendPixels(targets[k], pixels[k]);
    ASSERT_EQ(pixels[0].size(), pixels[1].size());
    int differ = 0;
    for (size_t p = 0; p < pixels[0].size(); ++p) differ += pixels[0][p] != pixels[1][p];
    EXPECT_EQ(differ, 0);
  }
  EndScene();
}

// Sprites with clear parts around what they show, drawn large enough that
// their spans skip their clear ends: round, a lone texel, a diagonal and an
// anti-diagonal stripe, a blob touching an edge, a last row, thin images,
// one wholly clear, rings in a frame (clear inside the span: its clear blocks
// skipped), one over 128 texels across; turned, mirrored, stretched (spans along texture rows),
// at fractions, every blend mode, amounts, colour scales, both filters,
// clips, with and without alpha, onto an opaque and an alpha target. Between
// draws some sprites change (their pixels locked and written, copied from the
// target, blurred, or blended with another's alpha), so what was clear may no
// longer be.
std::vector<uint32_t> ClearEdgedSpriteScene() {
  DeleteAllImages(0);
  SceneRandom random{4242u};
  const auto next = [&random] { return random.Next(); };
  const auto in = [&random](int lo, int hi) { return random.In(lo, hi); };
  struct Shape {
    int w, h;
    int kind;
  };
  const Shape shapes[] = {{24, 24, 0}, {31, 17, 0}, {20, 20, 1}, {26, 26, 2}, {26, 19, 3}, {22, 22, 4},
                          {18, 25, 5}, {1, 30, 6},  {30, 1, 6},  {16, 16, 7}, {40, 36, 8}, {150, 131, 8}};
  constexpr int kSprites = sizeof shapes / sizeof shapes[0];
  Handle sprites[kSprites];
  for (int i = 0; i < kSprites; ++i) {
    const int w = shapes[i].w, h = shapes[i].h;
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        bool shown = false;
        switch (shapes[i].kind) {
          case 0: shown = std::hypot(x - w * 0.45, y - h * 0.55) < std::min(w, h) * 0.3; break;  // round, off centre
          case 1: shown = x == 13 && y == 6; break;                                              // a lone texel
          case 2: shown = std::abs(x - y) <= 1 && x > 4 && x < 22; break;                        // diagonal
          case 3: shown = std::abs(x + y - 22) <= 2 && y > 2; break;                             // anti-diagonal
          case 4: shown = x < 6 && y > 5 && y < 15; break;                                       // on the left edge
          case 5: shown = y == h - 1 || (x == w - 1 && y > 20); break;                    // last row, last column
          case 6: shown = (w > 1 ? x : y) % 29 > 10 && (w > 1 ? x : y) % 29 < 19; break;  // thin
          case 8: {  // a ring in a frame, clear between them and inside
            const double r = std::hypot(x - w * 0.5, y - h * 0.5) / std::min(w, h);
            shown = (r > 0.22 && r < 0.3) || x == 0 || y == h - 1;
            break;
          }
          default: break;  // wholly clear
        }
        const uint32_t a = shown ? (in(0, 2) == 0 ? 255u : static_cast<uint32_t>(in(1, 255))) : 0u;
        px[static_cast<size_t>(y) * w + x] = (a << 24) | (next() & 0xFFFFFFu);
      }
    sprites[i] = CreateImageFromPixels(px.data(), w, h, w);
  }
  std::vector<uint32_t> out;
  for (int alphaTarget : {0, 1}) {
    const Handle target = NoisyTarget(200, 150, alphaTarget, random);
    for (int i = 0; i < 1200; ++i) {
      if (i % 50 == 0) {
        const int x1 = in(-10, 80), y1 = in(-10, 60);
        SetClipRect(x1, y1, x1 + in(20, 200), y1 + in(20, 150));
      }
      if (i % 97 == 96) {
        // Change a sprite: what was clear shows now, or the other way round
        // (its pixels locked and written, copied from the target, blurred, or
        // given another sprite's alpha).
        const Handle changed = sprites[in(0, kSprites - 1)];
        int sw, sh, sp;
        switch (in(0, 3)) {
          case 0: {
            uint32_t* p = LockImagePixels(changed, &sw, &sh, &sp);
            const int x = in(0, sw - 1), y = in(0, sh - 1);
            p[y * sp + x] = in(0, 1) ? (next() | 0xFF000000u) : 0u;
            break;
          }
          case 1: {
            GetImageSize(changed, &sw, &sh);
            const int x = in(0, 150), y = in(0, 100);
            CopyDrawTargetToImage(x, y, x + sw, y + sh, changed);
            break;
          }
          case 2: FilterImage(changed, FILTER_GAUSS, in(2, 6), 400); break;
          default: BlendImages(changed, sprites[in(0, kSprites - 1)], 255, IMAGE_BLEND_SELECT, 0, 1, 2, 7); break;
        }
      }
      RandomBlendState(random);
      const Handle sprite = sprites[in(0, kSprites - 1)];
      const float x = static_cast<float>(in(-400, 8400)) / 40.0f, y = static_cast<float>(in(-400, 6400)) / 40.0f;
      const int transp = in(0, 6) != 0 ? 1 : 0;
      switch (in(0, 3)) {
        case 0:
        case 1:
          DrawImageRotatedFloat(x, y, in(100, 800) / 100.0, in(0, 6283) / 1000.0, sprite, transp, in(0, 1));
          break;
        case 2:
          DrawImageStretchedFloat(x, y, x + static_cast<float>(in(-150, 150)), y + static_cast<float>(in(-150, 150)),
                                  sprite, transp);
          break;
        default:
          DrawImageRotated(static_cast<int>(x), static_cast<int>(y), in(1, 4), in(0, 3) * 1.5707963267948966, sprite,
                           transp, in(0, 1));
          break;
      }
    }
    AppendPixels(target, out);
  }
  EndScene();
  return out;
}

// Long spans over images that are clear but for lone texels: spans of a few
// hundred pixels, so that the loops ask of each block of sixteen pixels
// whether it reads only clear texels. Sprites magnified 3 to 12 times
// across a wide target, nearly upright, nearly upside down (spans that run
// back along the texture) or at any angle, mirrored, at fractions of a
// pixel; an image over 128 texels across (tiles of two texels); both
// filters, every blend mode, amounts and colour scales, onto an opaque and
// an alpha target. A block that misses a texel its pixels read (the right
// or lower texel of a bilinear pair, the last pixel of a block) draws the
// pixels beside that texel wrong.
std::vector<uint32_t> LongClearSpanScene() {
  DeleteAllImages(0);
  SceneRandom random{977u};
  struct Sparse {
    int w, h, dots;
  };
  static const Sparse kImages[] = {{64, 16, 10}, {100, 24, 20}, {160, 20, 24}, {37, 9, 4}};
  constexpr int kImageCount = sizeof kImages / sizeof kImages[0];
  Handle images[kImageCount];
  for (int i = 0; i < kImageCount; ++i) {
    const int w = kImages[i].w, h = kImages[i].h;
    std::vector<uint32_t> px(static_cast<size_t>(w) * h, 0u);
    for (int d = 0; d < kImages[i].dots; ++d) {
      const uint32_t a = random.In(0, 1) ? 255u : static_cast<uint32_t>(random.In(1, 254));
      px[static_cast<size_t>(random.In(0, h - 1)) * w + random.In(0, w - 1)] = (a << 24) | (random.Next() & 0xFFFFFFu);
    }
    images[i] = CreateImageFromPixels(px.data(), w, h, w);
  }
  std::vector<uint32_t> out;
  for (int alphaTarget : {0, 1}) {
    const Handle target = NoisyTarget(720, 40, alphaTarget, random);
    SetClipRect(0, 0, 720, 40);
    for (int i = 0; i < 240; ++i) {
      RandomBlendState(random);
      const int which = random.In(0, kImageCount - 1);
      double angle = random.In(-60, 60) / 1000.0;  // nearly upright
      switch (random.In(0, 3)) {
        case 0: angle += 3.14159265358979; break;  // nearly upside down
        case 1: angle = random.In(0, 6283) / 1000.0; break;
        default: break;
      }
      DrawImageRotatedFloat(static_cast<float>(random.In(0, 7200)) / 10.0f,
                            static_cast<float>(random.In(0, 400)) / 10.0f, random.In(300, 1200) / 100.0, angle,
                            images[which], random.In(0, 5) != 0 ? 1 : 0, random.In(0, 1));
    }
    AppendPixels(target, out);
  }
  EndScene();
  return out;
}

// 3-D triangles with corners on the half-pixel grid (through the
// orthographic camera each lands where given: on pixel centres and edges),
// then leaning away through the perspective one, textured and shaded, their
// textures clamped and repeating, under every blend mode, amount, colour
// scale and both filters over noise, and added onto white bands (where
// pieces on white are left out), rows longer than a stretch of pieces among
// them, onto an opaque and an alpha target.
std::vector<uint32_t> Triangles3DScene() {
  DeleteAllImages(0);
  SceneRandom random{6151u};
  const Handle image = RandomTexelImage(64, 48, random);
  SetCameraLookAt({400, 225, -400}, {400, 225, 1}, {0, 1, 0});
  SetCameraClipRange(5, 10000);
  std::vector<uint32_t> out;
  for (int alphaTarget : {0, 1}) {
    const Handle target = NoisyTarget(800, 450, alphaTarget, random);
    SetClipRect(0, 0, 800, 450);
    for (int onWhite : {0, 1}) {
      if (onWhite) {
        SetBlendMode(BLEND_NONE, 255);
        for (int band = 0; band < 3; ++band) {
          DrawRectangle(0, 30 + 150 * band, 500, 120 + 150 * band, 0xFFFFFFFFu, 1);
          DrawRectangle(560, 30 + 150 * band, 800, 120 + 150 * band, 0xFFFFFFFFu, 1);
        }
      }
      for (int ortho : {1, 0}) {
        if (ortho)
          SetOrthographicCamera(450.0f);
        else
          SetPerspectiveCamera(1.0472f);
        for (int i = 0; i < 150; ++i) {
          RandomBlendState(random);
          if (onWhite) SetBlendMode(BLEND_ADD, random.In(0, 1) ? 255 : random.In(1, 254));
          SetTextureWrap(random.In(0, 1) ? TEXTURE_WRAP_REPEAT : TEXTURE_WRAP_CLAMP,
                         random.In(0, 1) ? TEXTURE_WRAP_REPEAT : TEXTURE_WRAP_CLAMP, -1);
          const int cx = random.In(-40, 1640), cy = random.In(-40, 940);
          const bool shaded = random.In(0, 1) != 0;
          Vertex3D v[3] = {};
          for (Vertex3D& c : v) {
            const int dx = onWhite ? random.In(-700, 700) : random.In(-160, 160);
            c.position = {(cx + dx) / 2.0f, 450 - (cy + random.In(-100, 100)) / 2.0f,
                          ortho ? 0.0f : static_cast<float>(random.In(0, 300))};
            c.diffuse = shaded ? random.Next() | (random.In(0, 1) ? 0xFF000000u : 0u) : 0xFFFFFFFFu;
            c.u = random.In(-50, 250) / 100.0f;
            c.v = random.In(-50, 250) / 100.0f;
          }
          const uint16_t idx[3] = {0, 1, 2};
          DrawIndexedTriangles3D(v, 3, idx, 1, image, random.In(0, 4) != 0 ? 1 : 0);
        }
      }
    }
    AppendPixels(target, out);
  }
  SetPerspectiveCamera(1.0472f);
  EndScene();
  return out;
}

// Whether this program draws on the AVX-512 loops: the processor has AVX-512
// (F, BW, VL) and AVX2, and the environment turns neither off.
bool OnAvx512Loops() {
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vl") && !std::getenv("GAME_RENDER_NO_AVX2") &&
         !std::getenv("GAME_RENDER_NO_AVX512");
}

// The AVX-512 one-pass loops of clamped textures (sprites of every size from
// 1x1 up and images one texel wide or high, turned, scaled, stretched and
// mirrored, spans of every length, inside the texture and across its edges,
// their clear ends skipped or not; every blend mode, amount, colour scale,
// both filters, opaque and alpha targets), and the AVX-512 rows and pieces
// of 3-D triangles, draw the pixels of the AVX2 loops (GAME_RENDER_NO_AVX512).
TEST(RenderLoops, Avx512DrawsTheSamePixelsAsAvx2) {
  if (!std::getenv("GAME_RENDER_SCENE_OUT") && !OnAvx512Loops()) GTEST_SKIP() << "the AVX-512 loops are not in use";
  ExpectSameOnLoops({RandomSpriteScene, ClearEdgedSpriteScene, LongClearSpanScene, Triangles3DScene}, {kAvx2});
}

// Images squeezed so hard that some spans' texel steps are held back for
// the 16.16 coordinates: the widest and the tallest image squeezed across
// their length into a pixel or so (thousands of texels a pixel), upright and
// a little turned, mirrored; and slivers (parallelograms whose sides nearly
// line up) of a small image. Both filters, every blend mode, amounts and
// colour scales, onto an opaque and an alpha target.
std::vector<uint32_t> FarSteppedScene() {
  DeleteAllImages(0);
  SceneRandom random{2718u};
  const Handle images[3] = {RandomTexelImage(8192, 4, random), RandomTexelImage(4, 8192, random),
                            RandomTexelImage(64, 48, random)};
  std::vector<uint32_t> out;
  for (int alphaTarget : {0, 1}) {
    const Handle target = NoisyTarget(200, 140, alphaTarget, random);
    SetClipRect(0, 0, 200, 140);
    for (int i = 0; i < 400; ++i) {
      RandomBlendState(random);
      const int which = random.In(0, 2);
      // Corners p, p + a, p + a + b, p + b.
      const double px = random.In(-200, 2200) / 10.0, py = random.In(-200, 1600) / 10.0;
      double ax, ay, bx, by;
      if (which < 2) {
        // Squeezed along the image's length into 1.05 to 1.6 pixels, and
        // leaning by up to a pixel over its 10 to 100 pixels of breadth.
        const double squeezed = random.In(105, 160) / 100.0, lean = random.In(-100, 100) / 100.0;
        const double breadth = random.In(10, 100), sign = random.In(0, 1) ? 1.0 : -1.0;
        ax = squeezed * sign;
        ay = random.In(0, 2) == 0 ? 0.0 : random.In(-30, 30) / 100.0;
        bx = lean;
        by = breadth;
        if (which == 1) {  // the tall image: its length runs down
          std::swap(ax, ay);
          std::swap(bx, by);
          std::swap(ax, bx);
          std::swap(ay, by);
        }
      } else {
        const double angle = random.In(0, 6283) / 1000.0, length = random.In(20, 200);
        const double along = random.In(-100, 100) / 100.0, across = random.In(1, 100) / 40.0;
        ax = length * std::cos(angle);
        ay = length * std::sin(angle);
        bx = ax * along - std::sin(angle) * across;
        by = ay * along + std::cos(angle) * across;
      }
      DrawImageQuadFloat(static_cast<float>(px), static_cast<float>(py), static_cast<float>(px + ax),
                         static_cast<float>(py + ay), static_cast<float>(px + ax + bx),
                         static_cast<float>(py + ay + by), static_cast<float>(px + bx), static_cast<float>(py + by),
                         images[which], random.In(0, 3) != 0 ? 1 : 0);
    }
    AppendPixels(target, out);
  }
  EndScene();
  return out;
}

// Spans whose texel steps are held back (FarSteppedScene) draw the same
// pixels on every loop: the AVX-512 loops (which draw a turned image's spans
// in batches and hand those spans back to the span routine) against the
// AVX2 ones, sampling then blending, and SSE2.
TEST(RenderLoops, FarSteppedSpansDrawTheSamePixelsOnEveryLoop) {
  ExpectSameOnLoops({FarSteppedScene}, {kAvx2, kSampleThenBlend, kSse2, kSse2SampleThenBlend});
}

// Upright stretched draws, bilinear, onto a wide target: images magnified
// across the whole width (spans of hundreds of pixels over a few texels),
// shrunk by up to two texels a pixel and a little more, mirrored, at
// fractions, running off the texture's edges and off the target; every
// blend mode, amounts and colour scales.
std::vector<uint32_t> StretchedRowScene() {
  DeleteAllImages(0);
  SceneRandom random{31u};
  const Handle images[4] = {RandomTexelImage(5, 3, random), RandomTexelImage(1, 4, random),
                            RandomTexelImage(40, 6, random), RandomTexelImage(1500, 5, random)};
  struct Stretch {
    int image;
    float x1, x2;  // x2 < x1: mirrored
  };
  static const Stretch kStretches[] = {
      {0, -3.3f, 1290.7f},  {0, 1200.25f, 2.5f}, {1, 10.5f, 1100.0f}, {2, 0.0f, 1300.0f},   {2, 640.4f, -20.6f},
      {2, 5.0f, 25.0f},     {3, 0.5f, 750.5f},   {3, 12.0f, 762.0f},  {3, 760.0f, 10.0f},   {3, 3.75f, 753.0f},
      {3, -100.0f, 600.0f}, {3, 50.0f, 740.5f},  {3, 1290.0f, 20.0f}, {3, 100.0f, 1600.0f}, {2, -9.5f, 10.5f},
  };
  std::vector<uint32_t> out;
  for (int alphaTarget : {0, 1}) {
    const Handle target = NoisyTarget(1300, 12, alphaTarget, random);
    SetDrawTarget(target);
    SetClipRect(0, 0, 1300, 12);
    for (int round = 0; round < 4; ++round)
      for (const Stretch& s : kStretches) {
        RandomBlendState(random);
        SetTextureFilter(TEXTURE_FILTER_BILINEAR);
        const float y1 = static_cast<float>(random.In(-20, 40)) / 4.0f;
        DrawImageStretchedFloat(s.x1, y1, s.x2, y1 + static_cast<float>(random.In(1, 40)) / 4.0f, images[s.image],
                                random.In(0, 3) != 0 ? 1 : 0);
      }
    AppendPixels(target, out);
  }
  EndScene();
  return out;
}

// Stretched rows draw the same pixels on every loop: the AVX-512 loops of
// such spans (mixing the rows once, then the pixels across in registers)
// against the AVX2 ones (sampled into a buffer, then blended), and against
// sampling then blending on this machine's loops and on SSE2.
TEST(RenderLoops, StretchedRowsDrawTheSamePixelsOnEveryLoop) {
  ExpectSameOnLoops({StretchedRowScene}, {kAvx2, kSampleThenBlend, kSse2, kSse2SampleThenBlend});
}

// Images and parts of them upright and unscaled, bilinear, at fractions of
// a pixel (each span steps one texel a pixel along a row of the image) and
// at whole pixels (their rows blended as they stand): widths around every
// eight and sixteen texels, the image's left edge at each pixel of a block
// of sixteen, clip rectangles cutting spans at both ends; and quads of two
// triangles along the rows of images 1 to 128 texels wide, one texel a
// pixel, from far left of the image to far right of it, clamped or
// repeating down. The images hold stretches of clear, opaque and other
// texels; every blend mode, amounts and colour scales, onto an opaque and
// an alpha target.
std::vector<uint32_t> UprightRowScene() {
  DeleteAllImages(0);
  SceneRandom random{5150u};
  const auto in = [&random](int lo, int hi) { return random.In(lo, hi); };
  const int widths[] = {1, 2, 7, 8, 9, 15, 16, 17, 31, 32, 33, 47, 48, 49, 63, 64, 65, 127, 128, 129, 300};
  constexpr int kImages = sizeof widths / sizeof widths[0];
  Handle images[kImages];
  int heights[kImages];
  for (int i = 0; i < kImages; ++i) {
    const int w = widths[i], h = heights[i] = in(1, 6);
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (size_t at = 0; at < px.size();) {
      const int kind = in(0, 2);
      for (size_t end = std::min(px.size(), at + static_cast<size_t>(in(1, 40))); at < end; ++at) {
        const uint32_t a = kind == 0 ? 0u : (kind == 1 ? 255u : static_cast<uint32_t>(in(0, 255)));
        px[at] = (a << 24) | (random.Next() & 0xFFFFFFu);
      }
    }
    images[i] = CreateImageFromPixels(px.data(), w, h, w);
  }
  std::vector<uint32_t> out;
  for (int alphaTarget : {0, 1}) {
    const Handle target = NoisyTarget(420, 48, alphaTarget, random);
    for (int i = 0; i < 1500; ++i) {
      if (i % 50 == 0) {
        const int x1 = in(-5, 40), y1 = in(-5, 10);
        SetClipRect(x1, y1, x1 + in(0, 420), y1 + in(0, 48));
      }
      RandomBlendState(random);
      SetTextureWrap(TEXTURE_WRAP_CLAMP, in(0, 1) ? TEXTURE_WRAP_REPEAT : TEXTURE_WRAP_CLAMP, -1);
      const int which = in(0, kImages - 1), w = widths[which], transp = in(0, 3) != 0 ? 1 : 0;
      const int x = 16 * in(-2, 22) + in(0, 15), y = in(-4, 44);
      const float fx = static_cast<float>(x) + static_cast<float>(in(0, 15)) / 16.0f;
      const float fy = static_cast<float>(y) + static_cast<float>(in(0, 3)) / 4.0f;
      switch (in(0, 3)) {
        case 0:
          SetTextureFilter(TEXTURE_FILTER_BILINEAR);
          DrawImageFloat(fx, fy, images[which], transp);
          break;
        case 1: {
          // A part: the texels either side of it are the image's own.
          SetTextureFilter(TEXTURE_FILTER_BILINEAR);
          const int sx = in(0, w - 1), sw = in(1, w - sx), sy = in(0, heights[which] - 1);
          DrawImagePartFloat(fx, fy, sx, sy, sw, in(1, heights[which] - sy), images[which], transp, 0);
          break;
        }
        case 2: DrawImage(x, y, images[which], transp); break;
        default: {
          // Texel positions u * w on whole texels (w is a power of two), so
          // that the steps are one texel a pixel exactly.
          if ((w & (w - 1)) != 0) break;
          SetTextureFilter(TEXTURE_FILTER_BILINEAR);
          const int length = in(1, 240), first = in(-120, w + 40);
          const float x0 = static_cast<float>(x) + static_cast<float>(in(0, 7)) / 8.0f;
          const float x1 = x0 + static_cast<float>(length);
          const float y0 = static_cast<float>(y), y1 = y0 + static_cast<float>(in(1, 8));
          const float u0 = static_cast<float>(first) / static_cast<float>(w);
          const float u1 = static_cast<float>(first + length) / static_cast<float>(w);
          const float v0 = static_cast<float>(in(-8, 8)) / 4.0f, v1 = static_cast<float>(in(-8, 8)) / 4.0f;
          const PolyVertex2D v[6] = {{x0, y0, u0, v0, kWhite}, {x1, y0, u1, v0, kWhite}, {x0, y1, u0, v1, kWhite},
                                     {x1, y1, u1, v1, kWhite}, {x0, y1, u0, v1, kWhite}, {x1, y0, u1, v0, kWhite}};
          DrawTexturedTriangles2D(v, 2, images[which], transp, 0);
          break;
        }
      }
    }
    AppendPixels(target, out);
  }
  EndScene();
  return out;
}

// Spans one texel a pixel along a row (sampled and blended sixteen pixels a
// step on AVX-512) and rows blended as they stand draw the same pixels on
// every loop: AVX-512 against AVX2, sampling then blending, and SSE2.
TEST(RenderLoops, UprightRowsDrawTheSamePixelsOnEveryLoop) {
  ExpectSameOnLoops({UprightRowScene}, {kAvx2, kSampleThenBlend, kSse2, kSse2SampleThenBlend});
}

// Spans that skip their ends, and long spans that skip their blocks, where
// only clear texels can be read draw the pixels of spans drawn whole (the
// loops that sample into a buffer first never skip), on AVX-512 (where the
// machine has it), AVX2 and SSE2 loops.
TEST(RenderLoops, SpansSkippingTheirClearEndsDrawTheSamePixels) {
  ExpectSameOnLoops({ClearEdgedSpriteScene, LongClearSpanScene, Triangles3DScene},
                    {{"GAME_RENDER_NO_ONE_PASS=1", "drawn whole"}, kAvx2, kSse2});
}

// Additive draws onto a target with white patches, where whole blocks of
// pixels stay as they are whatever is added: turned sprites (long spans, and a
// ring with clear blocks inside), stretched ones (spans along texture rows),
// repeating quads, upright ones; amounts, colour scales, both filters; a few
// other blends between them. The patches hold near-white pixels (one channel
// or, on the alpha target, alpha at 254 or 0), which an addition may still
// change, and are painted again now and then.
std::vector<uint32_t> WhitePatchScene() {
  DeleteAllImages(0);
  SceneRandom random{1999u};
  const auto in = [&random](int lo, int hi) { return random.In(lo, hi); };
  Handle sprites[5] = {RandomTexelImage(8, 8, random), RandomTexelImage(32, 32, random),
                       RandomTexelImage(64, 40, random), RandomTexelImage(3, 90, random), 0};
  {
    constexpr int kRing = 120;
    std::vector<uint32_t> px(static_cast<size_t>(kRing) * kRing);
    for (int y = 0; y < kRing; ++y)
      for (int x = 0; x < kRing; ++x) {
        const double r = std::hypot(x - kRing * 0.5, y - kRing * 0.5) / kRing;
        px[static_cast<size_t>(y) * kRing + x] = r > 0.3 && r < 0.4 ? 0xFF000000u | random.Next() : 0u;
      }
    sprites[4] = CreateImageFromPixels(px.data(), kRing, kRing, kRing);
  }
  static const uint32_t kNearWhite[2][3] = {{0xFFFFFFFEu, 0xFFFEFFFFu, 0xFFFFFFFEu},
                                            {0xFEFFFFFFu, 0x00FFFFFFu, 0xFFFFFEFFu}};
  std::vector<uint32_t> out;
  for (int alphaTarget : {0, 1}) {
    const Handle target = NoisyTarget(240, 160, alphaTarget, random);
    SetClipRect(0, 0, 240, 160);
    for (int i = 0; i < 900; ++i) {
      if (i % 60 == 0) {
        int w, h, pitch;
        uint32_t* t = LockImagePixels(target, &w, &h, &pitch);
        for (int patch = 0; patch < 4; ++patch) {
          const int x0 = in(-20, 220), y0 = in(-20, 140), x1 = x0 + in(4, 120), y1 = y0 + in(2, 60);
          for (int y = std::max(y0, 0); y < std::min(y1, h); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, w); ++x)
              t[y * pitch + x] = in(0, 40) == 0 ? kNearWhite[alphaTarget][in(0, 2)] : kWhite;
        }
      }
      RandomBlendState(random);
      if (in(0, 4) != 0) {
        const int amounts[] = {255, 255, 128, 9, in(1, 254)};
        SetBlendMode(BLEND_ADD, amounts[in(0, 4)]);
      }
      const Handle sprite = sprites[in(0, 4)];
      const float x = static_cast<float>(in(-400, 10000)) / 40.0f, y = static_cast<float>(in(-400, 6800)) / 40.0f;
      const int transp = in(0, 6) != 0 ? 1 : 0;
      switch (in(0, 4)) {
        case 0:
        case 1: DrawImageRotatedFloat(x, y, in(50, 800) / 100.0, in(0, 6283) / 1000.0, sprite, transp, in(0, 1)); break;
        case 2:
          DrawImageStretchedFloat(x, y, x + static_cast<float>(in(-200, 200)), y + static_cast<float>(in(1, 60)),
                                  sprite, transp);
          break;
        case 3: {
          SetTextureWrap(TEXTURE_WRAP_REPEAT, in(0, 1) ? TEXTURE_WRAP_REPEAT : TEXTURE_WRAP_CLAMP, -1);
          const float qw = static_cast<float>(in(8, 200)), qh = static_cast<float>(in(4, 60));
          const float u1 = static_cast<float>(in(-4000, 4000)) / 1000.0f;
          PolyVertex2D v[6];
          v[0] = {x, y, 0.0f, 0.0f, kWhite};
          v[1] = {x + qw, y + static_cast<float>(in(-20, 20)), u1, 0.0f, kWhite};
          v[2] = {x, y + qh, 0.0f, 1.0f, kWhite};
          v[3] = {v[1].x, v[1].y + qh, u1, 1.0f, kWhite};
          v[4] = v[2];
          v[5] = v[1];
          DrawTexturedTriangles2D(v, 2, sprite, transp, 0);
          SetTextureWrap(TEXTURE_WRAP_CLAMP, TEXTURE_WRAP_CLAMP, -1);
          break;
        }
        default: DrawImage(static_cast<int>(x), static_cast<int>(y), sprite, transp); break;
      }
    }
    AppendPixels(target, out);
  }
  EndScene();
  return out;
}

// Additive draws onto white patches (WhitePatchScene), which the one-pass
// loops leave alone without sampling, draw the pixels of sampling into a
// buffer and blending it, on the AVX-512, AVX2 and SSE2 loops.
TEST(RenderLoops, AdditiveDrawsOntoWhiteDrawTheSamePixelsOnEveryLoop) {
  ExpectSameOnLoops({WhitePatchScene}, {kAvx2, kAvx2SampleThenBlend, kSampleThenBlend, kSse2, kSse2SampleThenBlend});
}

// A piece of the target drawn back onto the target a few pixels along, so
// each row reads pixels the same draw writes: upright, at a fraction,
// stretched and turned, with both filters and several blends. Each stretch
// is read before it is written, so the picture is the same on every loop;
// and an upright copy one pixel to the right is the piece as it was.
std::vector<uint32_t> SelfOverlapScene() {
  DeleteAllImages(0);
  SceneRandom random{99u};
  std::vector<uint32_t> out;
  for (int alphaTarget : {0, 1}) {
    const Handle target = NoisyTarget(120, 80, alphaTarget, random);
    const Handle piece = CreateSubImage(target, 10, 10, 60, 40);
    struct Draw {
      int mode, filter, kind;
      float dx, dy;
    };
    const Draw draws[] = {
        {BLEND_NONE, TEXTURE_FILTER_NEAREST, 0, 3, 0},       {BLEND_ALPHA, TEXTURE_FILTER_NEAREST, 0, 2, 1},
        {BLEND_ADD, TEXTURE_FILTER_NEAREST, 0, -3, 0},       {BLEND_NONE, TEXTURE_FILTER_BILINEAR, 1, 2.5f, 0.25f},
        {BLEND_ALPHA, TEXTURE_FILTER_BILINEAR, 1, 1.75f, 0}, {BLEND_NONE, TEXTURE_FILTER_BILINEAR, 2, 1, 1},
        {BLEND_ALPHA, TEXTURE_FILTER_BILINEAR, 2, 3, 2},     {BLEND_NONE, TEXTURE_FILTER_BILINEAR, 3, 2, 0},
        {BLEND_MUL, TEXTURE_FILTER_NEAREST, 3, 1, 1},
    };
    for (const Draw& d : draws) {
      SetBlendMode(d.mode, 255);
      SetTextureFilter(d.filter);
      const float x = 10 + d.dx, y = 10 + d.dy;
      switch (d.kind) {
        case 0: DrawImage(static_cast<int>(x), static_cast<int>(y), piece, 1); break;
        case 1: DrawImageFloat(x, y, piece, 1); break;
        case 2: DrawImageStretchedFloat(x, y, x + 75, y + 45, piece, 1); break;
        default: DrawImageRotatedFloat(x + 30, y + 20, 1.1, 0.05, piece, 1, 0); break;
      }
    }
    AppendPixels(target, out);
  }
  EndScene();
  return out;
}

TEST(RenderLoops, TheTargetDrawnOntoItselfReadsEachStretchBeforeWritingIt) {
  if (!ExpectSameOnLoops({SelfOverlapScene}, {kSampleThenBlend, kSse2, kSse2SampleThenBlend})) return;

  // An upright copy one pixel to the right, on an opaque target: the piece's
  // rows as they were, not its first column smeared along.
  DeleteAllImages(0);
  SceneRandom random{5u};
  const Handle target = NoisyTarget(64, 8, 0, random);
  const Handle piece = CreateSubImage(target, 0, 0, 40, 8);
  int w, h, pitch;
  const uint32_t* t = LockImagePixels(target, &w, &h, &pitch);
  const std::vector<uint32_t> before(t, t + static_cast<size_t>(pitch) * h);
  SetBlendMode(BLEND_NONE, 255);
  DrawImage(1, 0, piece, 0);
  t = LockImagePixels(target, &w, &h, &pitch);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(t[y * pitch + x + 1], before[y * pitch + x]) << x << "," << y;
  EndScene();
}

// Turned and magnified bilinear draws read a copy of the image framed by its
// edge texels; after the image's pixels change (locked and written, a filter
// into it, a target copied into it) the next draw reads the new pixels, edges
// included: each draw matches the same draw of a fresh image holding them.
TEST(RenderLoops, AnImageDrawnAgainAfterItsPixelsChangedReadsTheNewOnes) {
  DeleteAllImages(0);
  SetRenderThreadCount(1);
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  SetClipRect(0, 0, 64, 64);
  auto pattern = [](int k) {
    std::vector<uint32_t> px(12 * 9);
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 12; ++x)
        px[static_cast<size_t>(y) * 12 + x] = Rgb((x * 20 + k * 70) & 0xFF, (y * 28 + k * 40) & 0xFF, k * 60 & 0xFF,
                                                  (x == 0 || y == 8) ? 255 : 100 + 10 * k);
    return px;
  };
  const Handle target = CreateRenderTarget(64, 64), fresh = CreateRenderTarget(64, 64);
  const Handle source = CreateRenderTarget(12, 9);
  std::vector<uint32_t> px = pattern(0);
  const Handle image = CreateImageFromPixels(px.data(), 12, 9, 12);
  auto draw = [](Handle onto, Handle img) {
    SetDrawTarget(onto);
    SetBlendMode(BLEND_NONE, 255);
    ClearDrawTarget();
    SetBlendMode(BLEND_ALPHA, 255);
    DrawImageRotatedFloat(31.5f, 30.25f, 4.5, 0.6, img, 1, 0);
    DrawImageRotatedFloat(20.0f, 44.0f, 2.0, 2.0, img, 1, 1);
  };
  // The image, framed by the draws before, drawn again against a fresh image
  // of the pixels it now holds.
  auto expectLikeFresh = [&](const std::vector<uint32_t>& holds, const char* change) {
    const Handle again = CreateImageFromPixels(holds.data(), 12, 9, 12);
    draw(target, image);
    draw(fresh, again);
    int w, h, pt, pf;
    const uint32_t* a = LockImagePixels(target, &w, &h, &pt);
    const uint32_t* b = LockImagePixels(fresh, &w, &h, &pf);
    int differing = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) differing += a[y * pt + x] != b[y * pf + x] ? 1 : 0;
    EXPECT_EQ(differing, 0) << change;
    DeleteImage(again);
  };
  draw(target, image);
  expectLikeFresh(px, "unchanged");
  px = pattern(1);
  {
    int w, h, pitch;
    uint32_t* p = LockImagePixels(image, &w, &h, &pitch);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) p[y * pitch + x] = px[static_cast<size_t>(y) * w + x];
  }
  expectLikeFresh(px, "written through a lock");
  FilterImage(image, FILTER_INVERT);
  for (uint32_t& p : px) p ^= 0x00FFFFFFu;
  expectLikeFresh(px, "inverted by a filter");
  px = pattern(3);
  const Handle third = CreateImageFromPixels(px.data(), 12, 9, 12);
  SetDrawTarget(source);  // an opaque target: what is copied from it is opaque
  SetBlendMode(BLEND_NONE, 255);
  DrawImage(0, 0, third, 0);
  CopyDrawTargetToImage(0, 0, 12, 9, image);
  for (uint32_t& p : px) p |= 0xFF000000u;
  expectLikeFresh(px, "a target copied into it");
  SetBlendMode(BLEND_NONE, 255);
  SetClipRect(0, 0, 800, 450);
  SetRenderThreadCount(0);
  DeleteAllImages(0);
}

}  // namespace
