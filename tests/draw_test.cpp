#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "effects/effects.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "platform/render.h"
#include "platform/trace.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/draw.h"
#include "stage/geometry.h"
#include "stage/map.h"
#include "stage/stage_state.h"

namespace {

constexpr Handle kFake = 4242;  // the trace records calls on any handle

struct Draw : ::testing::Test {
  void SetUp() override {
    ResetGameState();
    BuildTrigTables();
    SetDrawTraceEnabled(true);
  }
  void TearDown() override { SetDrawTraceEnabled(false); }
  // The recorded calls as "Op(args)" lines.
  // With names given, only the calls of those operations.
  std::vector<std::string> Calls(std::initializer_list<const char*> ops = {}) {
    std::vector<std::string> out;
    for (const DrawTraceEntry& e : GetDrawTrace()) {
      bool keep = ops.size() == 0;
      for (const char* op : ops) keep = keep || std::string(e.op) == op;
      if (keep) out.push_back(std::string(e.op) + "(" + e.args + ")");
    }
    return out;
  }
  // The helper's one platform call (the platform may record calls it makes
  // itself after it).
  std::string Only() {
    auto c = Calls();
    EXPECT_GE(c.size(), 1u);
    return c.empty() ? "" : c[0];
  }
};

std::string H(const char* format) {
  char buf[200];
  std::snprintf(buf, sizeof buf, format, kFake);
  return buf;
}

// ---- Sprite placement --------------------------------------------------------

TEST_F(Draw, WorldFlagAndCameraTruncationPerHelper) {
  cameraX = 10.7f;
  cameraY = 5.2f;
  const ImageEntry img{kFake, 32, 32};
  struct Case {
    void (*draw)(const ImageEntry&);
    const char* want;
  };
  const Case cases[] = {
      {[](const ImageEntry& i) { DrawSpriteAt(20, 30, i, 1); }, "DrawImage(10,25,%d,1)"},
      {[](const ImageEntry& i) { DrawSpriteAt(20, 30, i, 2); }, "DrawImage(20,30,%d,1)"},  // only 1 is world
      {[](const ImageEntry& i) { DrawSpriteAt(20, 30, i, 0); }, "DrawImage(20,30,%d,1)"},
      {[](const ImageEntry& i) { DrawSpriteAtF(i, 20.0f, 30.0f, 1); }, "DrawImage(10,25,%d,1)"},
      {[](const ImageEntry& i) { DrawSpriteAtF(i, 20.5f, 30.0f, 0); }, "DrawImageFloat(20.5,30,%d,1)"},
      {[](const ImageEntry& i) { DrawSpriteStretched(20, 30, 0, 40, i, 0, 1); },
       "DrawImageStretched(10,25,-10,35,%d,0)"},
      {[](const ImageEntry& i) { DrawSpriteMirrored(20, 30, i, 1); }, "DrawImageMirrored(10,25,%d,1)"},
      {[](const ImageEntry& i) { DrawSpriteMirroredF(i, 20.0f, 30.0f); }, "DrawImageMirrored(9,24,%d,1)"},
      {[](const ImageEntry& i) { DrawSpriteRotated(20, 30, i, 0, 1, 1, 2.0, 0.5); },
       "DrawImageRotated(10,25,2,0.5,%d,0,1)"},
      {[](const ImageEntry& i) { DrawSpriteRotatedF(i, 20.0f, 30.0f, 1, 1, 1.0, 0.0); },
       "DrawImageRotatedFloat(9.3,24.8,1,0,%d,1,1)"},
      {[](const ImageEntry& i) { DrawSpriteRotatedF(i, 20.0f, 30.0f, 0, 0, 1.0, 0.0); },
       "DrawImageRotatedFloat(20,30,1,0,%d,1,0)"},
      {[](const ImageEntry& i) { DrawSpriteRotatedAbout(20, 30, 4, 5, i, 1, 1.5, 0.25); },
       "DrawImageRotatedAbout(10,25,4,5,1.5,0.25,%d,1,1)"},
      {[](const ImageEntry& i) { DrawSpriteQuad(20, 30, 40, 30, 40, 50, 20, 50, i, 0, 1); },
       "DrawImageQuadFloat(9.3,24.8,29.3,24.8,29.3,44.8,9.3,44.8,%d,1)"},
      {[](const ImageEntry& i) { DrawSpriteQuad(1, 2, 3, 4, 5, 6, 7, 8, i, 1, 0); },
       "DrawImageQuad(3,4,1,2,7,8,5,6,%d,1)"},  // mirrored: corners 2, 1, 4, 3
      {[](const ImageEntry& i) { DrawSpriteQuad(1, 2, 3, 4, 5, 6, 7, 8, i, 2, 0); },
       "DrawImageQuad(1,2,3,4,5,6,7,8,%d,1)"},
  };
  for (const Case& c : cases) {
    ClearDrawTrace();
    c.draw(img);
    EXPECT_EQ(Only(), H(c.want));
  }
}

TEST_F(Draw, WorldBoxAndCircleUseTheIntegerCamera) {
  cameraX = 10.7f;
  cameraY = 5.2f;
  DrawWorldBox(20, 30, 40, 50, 0xFF112233u, 1);
  DrawWorldCircle(20, 30, 7, 0xFF112233u, 0);
  auto c = Calls({"DrawRectangle", "DrawCircleShape"});
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0], "DrawRectangle(10,25,30,45,0xFF112233,1)");
  EXPECT_EQ(c[1].rfind("DrawCircleShape(10,25,7,", 0), 0u) << c[1];
}

TEST_F(Draw, TurnedRectangleCorners) {
  const ImageEntry img{kFake, 32, 32};
  struct Case {
    int angle;
    int mirror;
    const char* want;
  };
  const Case cases[] = {
      {0, 0, "DrawImageQuad(80,40,120,40,120,60,80,60,%d,1)"},    // upright
      {720, 0, "DrawImageQuad(80,40,120,40,120,60,80,60,%d,1)"},  // any integer angle wraps
      {180, 0, "DrawImageQuad(90,70,90,30,110,30,110,70,%d,1)"},  // right edge points up
      {360, 0, "DrawImageQuad(120,60,80,60,80,40,120,40,%d,1)"},
      {0, 1, "DrawImageQuad(120,40,80,40,80,60,120,60,%d,1)"},  // the mirror image
  };
  for (const Case& c : cases) {
    ClearDrawTrace();
    DrawSpriteRotatedRect(c.angle, img, 100, 50, 40, 20, c.mirror, 0);
    EXPECT_EQ(Only(), H(c.want)) << c.angle;
  }
}

TEST_F(Draw, BeamLengthAndCentreComeFromTheEnds) {
  const ImageEntry img{kFake, 32, 32};
  cameraX = 100;
  cameraY = 50;
  // Ends (100.9, 50.9)-(130.2, 90.7): integer ends 30 x 40 apart, length 50;
  // centre of the float ends (115.55, 70.8); the caller's angle 0.
  DrawBeam(0, img, 100.9f, 50.9f, 130.2f, 90.7f, 10.0f, 0);
  // Corners truncated from (90.55, 65.8), (140.55, 65.8), ... then the camera.
  EXPECT_EQ(Only(), H("DrawImageQuadFloat(-10,15,40,15,40,25,-10,25,%d,1)"));
}

// ---- Backgrounds ----------------------------------------------------------------

TEST_F(Draw, TiledCopiesWrapWithNegativeRemainders) {
  const ImageEntry img{kFake, 300, 100};
  cameraX = 10.7f;
  cameraY = 40.0f;
  // scroll trunc(10 * 0.5 - 100 - 10) = -105; -105 mod 300 keeps its sign.
  DrawTiledBackground(-100, 7, 0.5f, 0.25f, img, 99, 1);
  auto c = Calls({"DrawImageFloat", "DrawImage"});
  ASSERT_EQ(c.size(), 4u);  // 800 / 300 + 2, whatever the count
  EXPECT_EQ(c[0], H("DrawImageFloat(-105,-23,%d,1)"));
  EXPECT_EQ(c[3], H("DrawImageFloat(795,-23,%d,1)"));

  ClearDrawTrace();
  DrawTiledBackground(-700, 0, 0.0f, 0.0f, img, 5, 0);  // placed copies, only the visible ones
  c = Calls({"DrawImageFloat", "DrawImage"});
  // X = -700 + 300 i; drawn while -300 < X - 10.7 < 800: i = 1 (-400? no), 2, 3, 4
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0], H("DrawImage(-110,-40,%d,1)"));

  ClearDrawTrace();
  DrawTiledBackground(0, 0, 1.0f, 1.0f, ImageEntry{NO_IMAGE, 0, 0}, 3, 1);  // missing layer
  DrawTiledBackground3D(512, 0, 1.0f, 0, 1.0f, ImageEntry{NO_IMAGE, 0, 0}, 0);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(Draw, TiledBackground3DDrawsOrthographicQuads) {
  const ImageEntry img{kFake, 256, 64};
  DrawTiledBackground3D(512, 10, 0.5f, 0, 1.0f, img, 0);
  EXPECT_EQ(CountDrawTrace("DrawIndexedTriangles3D"), 800 / 256 + 2);
  EXPECT_EQ(CountDrawTrace("SetOrthographicCamera"), 800 / 256 + 2);
}

TEST_F(Draw, MapScaledPlacementGuardsAScreenSizedMap) {
  areaNumber = 0;
  areaMaps[0].widthTiles = 25;   // exactly 800 pixels
  areaMaps[0].heightTiles = 30;  // 960 pixels
  cameraX = 0;
  cameraY = 255;
  const ImageEntry img{kFake, 1000, 600};
  DrawMapScaledBackground(0, 0, 3, img);
  // fx 0 (no division by zero), fy 255 / 510 = 0.5: y = 3 - 150 * 0.5
  EXPECT_EQ(Only(), H("DrawImageFloat(-0,-72,%d,1)"));
  EXPECT_EQ(MapScrollRatio(10, 5.0f, 450, 450), 0.0f);
  EXPECT_FLOAT_EQ(MapScrollRatio(100, 300.0f, 1600, 800), 0.5f);

  ClearDrawTrace();
  areaMaps[0].widthTiles = 50;  // 1600: camera half way
  cameraX = 400;
  DrawCameraInterpolatedBackground(0, 0, 0, img, 2.0);
  // w' 2000: 1000 - 1200 * 0.5 = 400; h' 1200: 600 - 750 * 0.5 = 225
  EXPECT_EQ(Only(), H("DrawImageRotatedFloat(400,225,2,0,%d,1,0)"));

  // A map narrower or shorter than the screen has no way to cross either:
  // the ratio is 0, not negative.
  ClearDrawTrace();
  areaMaps[0].widthTiles = 20;  // 640 pixels
  cameraX = 50;
  DrawMapScaledBackground(0, 0, 3, img);
  EXPECT_EQ(Only(), H("DrawImageFloat(-0,-72,%d,1)"));
  ClearDrawTrace();
  areaMaps[0].widthTiles = 50;
  areaMaps[0].heightTiles = 14;  // 448 pixels
  cameraX = 400;
  cameraY = 10;
  DrawCameraInterpolatedBackground(0, 0, 0, img, 2.0);
  EXPECT_EQ(Only(), H("DrawImageRotatedFloat(400,600,2,0,%d,1,0)"));
}

// ---- Ribbons --------------------------------------------------------------------

TEST(Ribbon, HistoryRibbonLayoutAndUVs) {
  BuildTrigTables();
  AttackObject obj{};
  for (int i = 0; i < 16; ++i) {
    obj.trailX[i] = static_cast<int16_t>(100 - 4 * (i + 1));  // moving right along y = 50
    obj.trailY[i] = 50;
    obj.trailAngle[i] = 0;
  }
  obj.posX = 100;
  obj.posY = 50;
  obj.angle = 0;
  PolyVertex2D v[RIBBON_VERTICES];
  ASSERT_EQ(BuildRibbonFromHistory(v, obj, 3, 6), 32);
  // Segment 0 joins the oldest entry (15) to entry 14: side A is above (angle 180
  // from the heading), side B below, each 6 away, shifted by the y offset.
  EXPECT_FLOAT_EQ(v[0].x, 36);
  EXPECT_FLOAT_EQ(v[0].y, 50 - 6 + 3);
  EXPECT_FLOAT_EQ(v[0].u, 0);
  EXPECT_FLOAT_EQ(v[0].v, 0);
  EXPECT_FLOAT_EQ(v[1].x, 40);
  EXPECT_FLOAT_EQ(v[1].u, 1.0f / 16);
  EXPECT_FLOAT_EQ(v[2].y, 50 + 6 + 3);
  EXPECT_FLOAT_EQ(v[2].v, 1);
  // The last segment ends at the object itself with u = 1.
  EXPECT_FLOAT_EQ(v[91].x, 100);
  EXPECT_FLOAT_EQ(v[91].u, 1);
  EXPECT_FLOAT_EQ(v[93].x, 100);
  EXPECT_FLOAT_EQ(v[93].y, 59);
}

TEST(Ribbon, OrbTrailIsSixteenPixelsWideAndWalksEveryFourthEntry) {
  BuildTrigTables();
  PowerOrb orb{};
  for (int i = 0; i < 64; ++i) {
    orb.historyX[i] = 200.0f;
    orb.historyY[i] = 300.0f - i;  // rising
    orb.historyAngle[i] = 180;
  }
  orb.x = 200;
  orb.y = 301;
  orb.angle = 180;
  PolyVertex2D v[RIBBON_VERTICES];
  ASSERT_EQ(BuildOrbTrail(v, orb, 0), 32);
  for (int j = 0; j < 16; ++j) {
    const PolyVertex2D* s = v + 6 * j;
    EXPECT_FLOAT_EQ(std::hypot(s[0].x - s[2].x, s[0].y - s[2].y), 16.0f) << j;
  }
  EXPECT_FLOAT_EQ(v[0].y, 300 - 63);  // entry 63
  EXPECT_FLOAT_EQ(v[1].y, 300 - 59);  // entry 59
  EXPECT_FLOAT_EQ(v[91].y, 301);      // the orb
}

TEST(Ribbon, OrbTrailSegmentsMeetExactlyAndEachSideLiesEightPixelsFromItsSample) {
  BuildTrigTables();
  PowerOrb orb{};
  for (int i = 0; i < 64; ++i) {
    orb.historyX[i] = 150.25f + static_cast<float>((i * 13) % 40);
    orb.historyY[i] = 90.5f - static_cast<float>((i * 7) % 30);
    orb.historyAngle[i] = static_cast<uint16_t>((i * 97) % 720);
  }
  orb.x = 160.75f;
  orb.y = 70.0f;
  orb.angle = 455;
  PolyVertex2D v[RIBBON_VERTICES];
  ASSERT_EQ(BuildOrbTrail(v, orb, 5), 32);
  // Segment j runs from entry 63 - 4j on (the last to the orb): a0, a1, b0,
  // b1, b0, a1. Where two segments meet they share their points exactly.
  for (int j = 0; j < 16; ++j) {
    const PolyVertex2D* s = v + 6 * j;
    const int from = 63 - 4 * j;
    const float fx = orb.historyX[from], fy = orb.historyY[from] + 5;
    const float tx = j == 15 ? orb.x : orb.historyX[from - 4], ty = (j == 15 ? orb.y : orb.historyY[from - 4]) + 5;
    for (int k : {0, 2}) EXPECT_NEAR(std::hypot(s[k].x - fx, s[k].y - fy), 8.0f, 1e-3f) << j << " " << k;
    for (int k : {1, 3}) EXPECT_NEAR(std::hypot(s[k].x - tx, s[k].y - ty), 8.0f, 1e-3f) << j << " " << k;
    if (j == 15) continue;
    const PolyVertex2D* next = s + 6;
    EXPECT_EQ(s[1].x, next[0].x) << j;
    EXPECT_EQ(s[1].y, next[0].y) << j;
    EXPECT_EQ(s[3].x, next[2].x) << j;
    EXPECT_EQ(s[3].y, next[2].y) << j;
  }
}

// The vertices of the last DrawTexturedTriangles2D call, seen through the
// linker's --wrap (tests/CMakeLists.txt).
std::vector<PolyVertex2D> drawnTriangleVertices;

}  // namespace

extern "C" {
int __real__Z23DrawTexturedTriangles2DPK12PolyVertex2Diiii(const PolyVertex2D*, int, Handle, int, int);
int __wrap__Z23DrawTexturedTriangles2DPK12PolyVertex2Diiii(const PolyVertex2D* vertices, int triangleCount,
                                                           Handle image, int transp, int textureScaling) {
  drawnTriangleVertices.assign(vertices, vertices + 3 * std::max(triangleCount, 0));
  return __real__Z23DrawTexturedTriangles2DPK12PolyVertex2Diiii(vertices, triangleCount, image, transp, textureScaling);
}
}  // extern "C"

namespace {

TEST_F(Draw, OrbTrailIsDrawnAtItsBuiltPointsLessTheCameraBitForBit) {
  PowerOrb orb{};
  for (int i = 0; i < 64; ++i) {
    orb.historyX[i] = 1503.3f + static_cast<float>((i * 29) % 50) * 0.37f;
    orb.historyY[i] = 611.7f - static_cast<float>((i * 11) % 40) * 0.53f;
    orb.historyAngle[i] = static_cast<uint16_t>((i * 131) % 720);
  }
  orb.x = 1511.9f;
  orb.y = 598.1f;
  orb.angle = 77;
  const struct {
    float cameraX, cameraY;
    int yOffset;
  } kCases[] = {{0, 0, 0}, {1234.375f, 401.625f, 3}, {1400.1f, 555.3f, -4}, {-0.7f, 1e6f, 1}, {3e-4f, -2.5e-3f, 0}};
  const ImageEntry img{kFake, 64, 32};
  for (const auto& c : kCases) {
    cameraX = c.cameraX;
    cameraY = c.cameraY;
    drawnTriangleVertices.clear();
    DrawOrbTrail(orb, c.yOffset, img);
    PolyVertex2D built[RIBBON_VERTICES];
    ASSERT_EQ(BuildOrbTrail(built, orb, c.yOffset), 32);
    ASSERT_EQ(drawnTriangleVertices.size(), static_cast<size_t>(RIBBON_VERTICES));
    for (int i = 0; i < RIBBON_VERTICES; ++i) {
      const PolyVertex2D& d = drawnTriangleVertices[static_cast<size_t>(i)];
      EXPECT_EQ(std::bit_cast<uint32_t>(d.x), std::bit_cast<uint32_t>(built[i].x - c.cameraX)) << c.cameraX << " " << i;
      EXPECT_EQ(std::bit_cast<uint32_t>(d.y), std::bit_cast<uint32_t>(built[i].y - c.cameraY)) << c.cameraY << " " << i;
      EXPECT_EQ(d.u, built[i].u);
      EXPECT_EQ(d.v, built[i].v);
      EXPECT_EQ(d.color, built[i].color);
    }
  }
}

TEST(Ribbon, OrbTrailSegmentsAreTwoTrianglesOverTheirQuadWithTheirTexturePlaces) {
  BuildTrigTables();
  PowerOrb orb{};
  for (int i = 0; i < 64; ++i) {
    orb.historyX[i] = 40.5f + static_cast<float>((i * 17) % 23);
    orb.historyY[i] = 300.25f - static_cast<float>((i * 5) % 19);
    orb.historyAngle[i] = static_cast<uint16_t>((i * 53) % 720);
  }
  orb.x = 44.0f;
  orb.y = 290.0f;
  orb.angle = 610;
  PolyVertex2D v[RIBBON_VERTICES];
  ASSERT_EQ(BuildOrbTrail(v, orb, 2), 32);
  const auto same = [](const PolyVertex2D& a, const PolyVertex2D& b) {
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) && a.u == b.u && a.v == b.v &&
           a.color == b.color;
  };
  // Segment j: a0, a1, b0 then b1, b0, a1, side a at v 0 and side b at v 1,
  // from u = j / 16 to (j + 1) / 16, all white.
  for (int j = 0; j < 16; ++j) {
    const PolyVertex2D* s = v + 6 * j;
    EXPECT_TRUE(same(s[4], s[2])) << j;
    EXPECT_TRUE(same(s[5], s[1])) << j;
    for (int k : {0, 2}) EXPECT_EQ(s[k].u, static_cast<float>(j) / 16) << j << " " << k;
    for (int k : {1, 3}) EXPECT_EQ(s[k].u, static_cast<float>(j + 1) / 16) << j << " " << k;
    for (int k : {0, 1}) EXPECT_EQ(s[k].v, 0.0f) << j << " " << k;
    for (int k : {2, 3}) EXPECT_EQ(s[k].v, 1.0f) << j << " " << k;
    for (int k = 0; k < 6; ++k) EXPECT_EQ(s[k].color, 0xFFFFFFFFu) << j << " " << k;
  }
}

TEST(Ribbon, TrailRibbonCountScrollAndDegenerateSamples) {
  BuildTrigTables();
  TrailPoints pts{};
  pts.x[0] = 10;
  pts.x[1] = 0;
  PolyVertex2D v[RIBBON_VERTICES];
  ASSERT_EQ(BuildTrailRibbon(v, pts, 0, 4, 2, 500), 2);  // one segment, point 1 to point 0
  EXPECT_FLOAT_EQ(v[0].x, 0);
  EXPECT_FLOAT_EQ(v[1].x, 10);
  EXPECT_FLOAT_EQ(v[0].u, 0.5f);
  EXPECT_FLOAT_EQ(v[1].u, 1.5f);
  EXPECT_EQ(BuildTrailRibbon(v, pts, 0, 4, 40, 0), 32);  // never beyond its 16 segments
  pts.angle[0] = static_cast<uint16_t>(-180);            // read as signed: -180 wraps to 540
  BuildTrailRibbon(v, pts, 0, 4, 2, 0);
  EXPECT_NEAR(v[1].x, 10 + 4, 1e-5);  // heading 540 (down): side A lies at angle 0, to the right
  EXPECT_NEAR(v[1].y, 0, 1e-5);

  // Every sample on one point: every triangle has zero area.
  AttackObject obj{};
  obj.posX = 0;
  obj.posY = 0;
  BuildRibbonFromHistory(v, obj, 0, 0);
  for (int t = 0; t < 32; ++t) {
    const PolyVertex2D *a = v + 3 * t, *b = a + 1, *c = a + 2;
    EXPECT_EQ((b->x - a->x) * (c->y - a->y) - (c->x - a->x) * (b->y - a->y), 0.0f);
  }
}

TEST_F(Draw, RibbonsAndRingsDrawTheirTriangleLists) {
  const ImageEntry img{kFake, 64, 32};
  AttackObject obj{};
  PowerOrb orb{};
  TrailPoints pts{};
  DrawRibbonFromHistory(obj, 0, 4, img);
  DrawOrbTrail(orb, 0, img);
  DrawTrailRibbon(pts, 0, 4, 6, img, 0);
  DrawRing(0, 10, 10, 5, 9, 1.0f, img, 1, 0);
  auto c = Calls({"DrawTexturedTriangles2D", "SetTextureWrap"});
  ASSERT_EQ(c.size(), 6u);
  EXPECT_EQ(c[0], H("DrawTexturedTriangles2D(32,%d,1,0)"));
  EXPECT_EQ(c[1], H("DrawTexturedTriangles2D(32,%d,1,0)"));
  EXPECT_EQ(c[2], "SetTextureWrap(1,3)");  // u wraps along the trail ribbon, then clamp again
  EXPECT_EQ(c[3], H("DrawTexturedTriangles2D(6,%d,1,0)"));
  EXPECT_EQ(c[4], "SetTextureWrap(3,3)");
  EXPECT_EQ(c[5], H("DrawTexturedTriangles2D(72,%d,1,0)"));
}

// ---- Rings -----------------------------------------------------------------------

TEST(Ring, RadiiUVsAndClosure) {
  BuildTrigTables();
  PolyVertex2D v[RING_VERTICES];
  ASSERT_EQ(BuildRing(v, 0, 100, 80, 20, 30, 1.0f, 0, 0), 72);
  for (int i = 0; i < 36; ++i) {
    const PolyVertex2D* s = v + 6 * i;
    EXPECT_NEAR(std::hypot(s[0].x - 100, s[0].y - 80), 30, 1e-3);
    EXPECT_NEAR(std::hypot(s[2].x - 100, s[2].y - 80), 20, 1e-3);
    EXPECT_FLOAT_EQ(s[0].u, i / 36.0f);
    EXPECT_FLOAT_EQ(s[1].u, (i + 1) / 36.0f);
  }
  // Start angle 0: the first outer point lies right of the centre, the next 10 degrees up.
  EXPECT_FLOAT_EQ(v[0].x, 130);
  EXPECT_LT(v[1].y, 80);
  // Vertical scale squeezes y only.
  BuildRing(v, 0, 100, 80, 20, 30, 0.5f, 0, 0);
  EXPECT_NEAR(v[6 * 9].y, 80 - 15, 1e-4);  // segment 9 starts at angle 180: straight up
  // Jitter 2 or 3 moves every point by (-1, -1); the ring stays closed for any jitter.
  for (int h : {2, 3}) {
    BuildRing(v, 0, 100, 80, 20, 30, 1.0f, h, 12345);
    EXPECT_FLOAT_EQ(v[0].x, 129);
    EXPECT_FLOAT_EQ(v[0].y, 79);
  }
  BuildRing(v, 40, 100, 80, 20, 30, 1.0f, 17, 0xFFFFFFF0u);
  EXPECT_FLOAT_EQ(v[6 * 35 + 1].x, v[0].x);  // last segment's far end = first point
  EXPECT_FLOAT_EQ(v[6 * 35 + 1].y, v[0].y);
  EXPECT_FLOAT_EQ(v[6 * 35 + 3].x, v[2].x);
}

TEST(Ring, JitterHashesAreUnsigned) {
  // Near the 32-bit wrap of the frame counter the hash keeps counting modulo 2^32.
  EXPECT_EQ(JitterOffset(0xFFFFFFFFu, 20), 2 * static_cast<int>(0xFFFFFFFFu % 10u) - 10);
  EXPECT_EQ(JitterOffset(7, 8), 7 % 8 - 4);
  EXPECT_EQ(JitterOffset(7, 1), 0);
  EXPECT_EQ(JitterOffset(7, 0), 0);
  for (uint32_t hsh = 0; hsh < 50; ++hsh) {
    const int j = JitterOffset(hsh, 12);
    EXPECT_GE(j, -6);
    EXPECT_LE(j, 4);
  }
}

// ---- 3-D quads ------------------------------------------------------------------------

TEST(Quad3D, OrthographicSquareCoversTheExampleSquare) {
  BuildTrigTables();
  cameraX = cameraY = 0;
  cameraEyePosition = {400, 225, -400};
  Vector3 c[4] = {{-10, -10, 0}, {10, -10, 0}, {-10, 10, 0}, {10, 10, 0}};
  Vertex3D v[4];
  BuildQuad3D(v, 0, c, 100, 100, 0, 0, 0, 32, 1, 1, 0);
  // The 3-D y axis points up: screen y = 450 - Y.
  const float want[4][2] = {{90, 90}, {110, 90}, {90, 110}, {110, 110}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(v[k].position.x, want[k][0]) << k;
    EXPECT_FLOAT_EQ(450 - v[k].position.y, want[k][1]) << k;
    EXPECT_FLOAT_EQ(v[k].position.z, 0);
    EXPECT_EQ(v[k].diffuse, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(v[k].u, k % 2);
    EXPECT_FLOAT_EQ(v[k].v, k / 2);
    EXPECT_FLOAT_EQ(v[k].normal.z, -1);
  }
  EXPECT_FLOAT_EQ(c[3].x, 110);  // corners changed in place
}

TEST(Quad3D, TurnsFadeAndScroll) {
  BuildTrigTables();
  cameraX = 50;
  cameraY = 20;
  cameraEyePosition = {400, 225, -400};
  Vector3 c[4] = {{-10, -10, 0}, {10, -10, 0}, {-10, 10, 0}, {10, 10, 0}};
  Vertex3D v[4];
  // 90 degrees about y: edge-on, x collapses onto the centre, z spreads.
  BuildQuad3D(v, 5, c, 100, 100, 0, 180, 0, 32, 0, 0, 0);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(v[k].position.x, 100, 1e-4);
  EXPECT_NEAR(std::fabs(v[0].position.z), 10, 1e-4);
  EXPECT_FLOAT_EQ(v[0].position.y, 450 - 90 - 5);  // screen coordinates, y shift
  // The face flag turns the quad toward the eye only when turned about y.
  Vector3 d[4] = {{-10, -10, 0}, {10, -10, 0}, {-10, 10, 0}, {10, 10, 0}};
  BuildQuad3D(v, 0, d, 100, 100, 0, 0, 0, 32, 1, 1, 0);
  EXPECT_FLOAT_EQ(v[0].position.x, 90 - 50);  // world: the camera subtracted
  EXPECT_FLOAT_EQ(v[0].position.y, 450 - (90 - 20));
  // Depth past 100 fades: z = 150 gives alpha 255 - 100.
  Vector3 e[4] = {{-10, -10, 150}, {10, -10, 150}, {-10, 10, 150}, {10, 10, 300}};
  BuildQuad3D(v, 0, e, 0, 0, 0, 0, 0, 32, 0, 0, 0);
  EXPECT_EQ(v[0].diffuse >> 24, 155u);
  EXPECT_EQ(v[3].diffuse >> 24, 0u);
  // Far past the fade (a huge square turned away): alpha 0, no integer overflow.
  Vector3 g[4] = {{-10, -10, 3e9f}, {10, -10, 3e9f}, {-10, 10, 3e9f}, {10, 10, 3e9f}};
  BuildQuad3D(v, 0, g, 0, 0, 0, 0, 0, 32, 0, 0, 0);
  EXPECT_EQ(v[0].diffuse >> 24, 0u);
  // Texture scroll: u = (w / width) * column + scroll / 1000.
  Vector3 f[4] = {{-32, -8, 0}, {32, -8, 0}, {-32, 8, 0}, {32, 8, 0}};
  BuildQuad3D(v, 0, f, 0, 0, 0, 0, 0, 32, 0, 0, 250);
  EXPECT_FLOAT_EQ(v[0].u, 0.25f);
  EXPECT_FLOAT_EQ(v[1].u, 2.25f);
}

TEST_F(Draw, Quad3DPlatformCallsAndCameraRestore) {
  const ImageEntry img{kFake, 32, 32};
  DrawSquare3D(0, 10, 100, 100, 0, 0, 0, img, 0, 1);
  auto c = Calls({"SetTextureWrap", "SetOrthographicCamera", "DrawIndexedTriangles3D", "SetPerspectiveCamera"});
  ASSERT_EQ(c.size(), 5u);
  EXPECT_EQ(c[0], "SetTextureWrap(1,3)");
  EXPECT_EQ(c[1], "SetOrthographicCamera(450)");
  EXPECT_EQ(c[2], H("DrawIndexedTriangles3D(4,2,%d,1)"));
  EXPECT_EQ(c[3], "SetPerspectiveCamera(1.0472)");
  EXPECT_EQ(c[4], "SetTextureWrap(3,3)");
}

// ---- Distortion grids ---------------------------------------------------------------

TEST(DistortionGrid, IndicesAndTheUndistortedFirstPass) {
  BuildTrigTables();
  static Vertex2D ring[GRID_VERTICES], disc[GRID_VERTICES];
  static uint16_t idx[GRID_INDICES];
  BuildDistortionGrid(ring, disc, idx, 400, 225, 100, 0, 0, 0, 800, 450, 0);
  for (uint16_t i : idx) ASSERT_LT(i, GRID_VERTICES);
  EXPECT_EQ(idx[0], 0);
  EXPECT_EQ(idx[2], 8);
  EXPECT_EQ(idx[GRID_INDICES - 6 + 2], 6);  // spoke 31 closes onto spoke 0
  // b = 0, no shift, no jitter: each ring vertex samples the pixel under it.
  for (int i = 0; i < GRID_VERTICES; ++i) {
    EXPECT_NEAR(ring[i].u * 800, ring[i].x, 1e-3);
    EXPECT_NEAR(ring[i].v * 450, ring[i].y, 1e-3);
    EXPECT_EQ(ring[i].rhw, 1.0f);
    EXPECT_EQ(ring[i].color, 0xFFFFFFFFu);
  }
  // The disc: ring 0 at radius a samples radius a; ring 7 sits on the centre.
  EXPECT_NEAR(disc[0].x, 500, 1e-3);
  EXPECT_NEAR(disc[0].u * 800, 500, 1e-3);
  EXPECT_NEAR(disc[7].x, 400, 1e-3);
  EXPECT_NEAR(disc[7].u * 800, 400, 1e-3);
  // Ring k = 6 (texture radius 100/7) drawn at 100 * cos(trunc(1080 / 7) half-degrees).
  EXPECT_NEAR(disc[6].x - 400, 100 * cosTable[154], 1e-3);
}

TEST(DistortionGrid, ShiftAndJitter) {
  BuildTrigTables();
  static Vertex2D ring[GRID_VERTICES], disc[GRID_VERTICES];
  static uint16_t idx[GRID_INDICES];
  BuildDistortionGrid(ring, disc, idx, 100, 100, 20, 60, 14, 10, 200, 200, 3);
  EXPECT_NEAR(ring[0].x, 160, 1e-4);  // ring 0 at radius b, no shift
  EXPECT_NEAR(ring[0].u * 200, 160, 1e-4);
  EXPECT_NEAR(ring[7].x, 120, 1e-4);  // ring 7 at radius a, the full shift
  EXPECT_NEAR(ring[7].u * 200, 134, 1e-4);
  // Jitter above 8: the disc vertex is its texture point plus 2 (X mod 5) - 5.
  const uint32_t X = 137u * 3;
  EXPECT_NEAR(disc[0].x - disc[0].u * 200, 2 * static_cast<int>(X % 5) - 5, 1e-3);
}

TEST(DistortionGrid, FineGridPatterns) {
  BuildTrigTables();
  static Vertex2D v[FINE_GRID_VERTICES];
  static uint16_t idx[FINE_GRID_INDICES];
  for (int pattern : {0, 9, 6}) {
    BuildDistortionGridFine(v, idx, 400, 225, 620, 460, pattern, pattern == 6 ? 0 : 5, 800, 450, 7, 3.0f);
    for (int i = 0; i < FINE_GRID_VERTICES; ++i) {
      ASSERT_NEAR(v[i].u * 800, v[i].x, 1e-3) << pattern;
      ASSERT_NEAR(v[i].v * 450, v[i].y, 1e-3) << pattern;
    }
  }
  for (uint16_t i : idx) ASSERT_LT(i, FINE_GRID_VERTICES);
  EXPECT_EQ(idx[FINE_GRID_INDICES - 1], 24 * 30 + 22 + 1);
  EXPECT_FLOAT_EQ(v[0].x, 400 - 310);
  EXPECT_FLOAT_EQ(v[24 * 31 + 23].y, 225 + 230);

  // Bulge: corner (c 0, r 0) moves by 0.02 A rr^2 cc, 0.02 A cc^2 rr.
  BuildDistortionGridFine(v, idx, 400, 225, 620, 460, 6, 2, 800, 450, 7, 3.0f);
  EXPECT_NEAR(v[0].x - v[0].u * 800, 0.02f * 2 * 144 * -16, 1e-2);
  EXPECT_NEAR(v[0].y - v[0].v * 450, 0.02f * 2 * 256 * -12, 1e-2);
  // Vertical bulge leaves x alone.
  BuildDistortionGridFine(v, idx, 400, 225, 620, 460, 7, 2, 800, 450, 7, 3.0f);
  EXPECT_NEAR(v[0].x - v[0].u * 800, 0, 1e-4);
  // Horizontal wave: A S(90c) S(8 t); at t = 11.25 the second factor is S(90) = -sin(45 deg).
  BuildDistortionGridFine(v, idx, 400, 225, 620, 460, 4, 10, 800, 450, 7, 11.25f);
  EXPECT_NEAR(v[24 * 1].x - v[24 * 1].u * 800, 10 * negSinTable[90] * negSinTable[90], 1e-3);
  EXPECT_NEAR(v[24 * 1].y - v[24 * 1].v * 450, 0, 1e-4);
}

TEST_F(Draw, GridsDrawWithTheirFixedCounts) {
  Handle target = CreateRenderTarget(64, 48);
  ASSERT_GT(target, 0);
  ClearDrawTrace();
  DrawDistortionGrid(32, 24, 10, 20, 4, target, 0);
  DrawDistortionGridFine(32, 24, 64, 48, 1, 4, target);
  EXPECT_EQ(CountDrawTrace("DrawIndexedPrimitive2D"), 3);
  bool seen = false;
  for (const std::string& c : Calls({"DrawIndexedPrimitive2D"})) {
    if (c.rfind("DrawIndexedPrimitive2D", 0) == 0) {
      EXPECT_TRUE(c == "DrawIndexedPrimitive2D(256,1344,4," + std::to_string(target) + ",0)" ||
                  c == "DrawIndexedPrimitive2D(768,4278,4," + std::to_string(target) + ",0)")
          << c;
      seen = true;
    }
  }
  EXPECT_TRUE(seen);
  ClearDrawTrace();
  // No picture: nothing to sample, but bilinear sampling is still left on.
  DrawDistortionGrid(32, 24, 10, 20, 4, -1, 0);
  DrawDistortionGridFine(32, 24, 64, 48, 1, 4, -1);
  EXPECT_EQ(CountDrawTrace("DrawIndexedPrimitive2D"), 0);
  EXPECT_EQ(Calls({"SetTextureFilter"}), (std::vector<std::string>{"SetTextureFilter(1)", "SetTextureFilter(1)"}));
  DeleteImage(target);
}

}  // namespace

namespace {

// ---- Pixels ---------------------------------------------------------------------

constexpr uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;

// A small scene: a 64 x 64 black target and a 16 x 16 texture whose top half
// is red and bottom half blue, so v = 0 shows red and v = 1 blue.
struct Pixels : ::testing::Test {
  Handle target = -1, texture = -1;
  void SetUp() override {
    ResetGameState();
    BuildTrigTables();
    target = CreateRenderTarget(64, 64);
    ASSERT_GT(target, 0);
    uint32_t px[16 * 16];
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) px[y * 16 + x] = y < 8 ? kRed : kBlue;
    texture = CreateImageFromPixels(px, 16, 16, 16);
    ASSERT_GT(texture, 0);
    SetDrawTarget(target);
    ClearDrawTarget();
    SetBlendMode(BLEND_NONE, 255);
    SetColorScale(255, 255, 255);
    SetTextureFilter(TEXTURE_FILTER_NEAREST);
  }
  void TearDown() override {
    SetTextureFilter(TEXTURE_FILTER_BILINEAR);
    DeleteImage(texture);
    DeleteImage(target);
  }
  uint32_t At(int x, int y) {
    int w, h, pitch;
    uint32_t* p = LockImagePixels(target, &w, &h, &pitch);
    return p ? (p[y * pitch + x] | 0xFF000000u) : 0;
  }
};

TEST_F(Pixels, RibbonCoversItsBandWithTheTextureAcross) {
  AttackObject obj{};
  for (int i = 0; i < 16; ++i) {
    obj.trailX[i] = static_cast<int16_t>(54 - 3 * (i + 1));
    obj.trailY[i] = 32;
  }
  obj.posX = 54;
  obj.posY = 32;
  DrawRibbonFromHistory(obj, 0, 6, ImageEntry{texture, 16, 16});
  EXPECT_EQ(At(30, 28), kRed);  // side A (above the heading) holds the top of the image
  EXPECT_EQ(At(30, 35), kBlue);
  EXPECT_EQ(At(30, 24), 0xFF000000u);  // beyond the half-width
  EXPECT_EQ(At(30, 40), 0xFF000000u);
  EXPECT_EQ(At(2, 32), 0xFF000000u);   // before the oldest entry
  EXPECT_EQ(At(60, 32), 0xFF000000u);  // past the object
}

TEST_F(Pixels, RingCoversTheAnnulusTopEdgeOutside) {
  DrawRing(0, 32, 32, 10, 22, 1.0f, ImageEntry{texture, 16, 16}, 0, 0);
  for (int a = 0; a < 720; a += 45) {
    const float c = cosTable[a], s = negSinTable[a];
    EXPECT_EQ(At(static_cast<int>(32 + 19 * c), static_cast<int>(32 + 19 * s)), kRed) << a;
    EXPECT_EQ(At(static_cast<int>(32 + 13 * c), static_cast<int>(32 + 13 * s)), kBlue) << a;
    EXPECT_EQ(At(static_cast<int>(32 + 5 * c), static_cast<int>(32 + 5 * s)), 0xFF000000u) << a;
    EXPECT_EQ(At(static_cast<int>(32 + 26 * c), static_cast<int>(32 + 26 * s)), 0xFF000000u) << a;
  }
}

TEST_F(Pixels, OrthographicSquareLandsOnItsScreenSquare) {
  // The 3-D camera spans the 800 x 450 screen.
  Handle screen = CreateRenderTarget(800, 450);
  ASSERT_GT(screen, 0);
  SetDrawTarget(screen);
  ClearDrawTarget();
  SetCameraLookAt({400, 225, -400}, {400, 225, 1}, {0, 1, 0});
  SetCameraClipRange(5, 10000);
  cameraEyePosition = {400, 225, -400};
  DrawSquare3D(0, 10, 100, 100, 0, 0, 0, ImageEntry{texture, 16, 16}, 0, 1);
  int w, h, pitch;
  const uint32_t* p = LockImagePixels(screen, &w, &h, &pitch);
  ASSERT_NE(p, nullptr);
  auto at = [&](int x, int y) { return p[y * pitch + x] | 0xFF000000u; };
  EXPECT_EQ(at(91, 91), kRed);
  EXPECT_EQ(at(108, 108), kBlue);
  EXPECT_EQ(at(88, 100), 0xFF000000u);
  EXPECT_EQ(at(111, 100), 0xFF000000u);
  EXPECT_EQ(at(100, 88), 0xFF000000u);
  EXPECT_EQ(at(100, 111), 0xFF000000u);
  DeleteImage(screen);
}

}  // namespace
