// Sprite and background placement: world or screen positions to one platform
// draw each.
#include <cmath>

#include "common/arith.h"
#include "stage/camera.h"
#include "stage/draw.h"
#include "stage/geometry.h"
#include "stage/map.h"
#include "stage/stage_state.h"

namespace {

// Truncation toward zero differs from flooring only for a negative camera: -0.5 becomes 0, not -1.
inline int CamXi() { return static_cast<int>(cameraX); }  // truncated toward zero
inline int CamYi() { return static_cast<int>(cameraY); }
// Only the value 1 selects world coordinates; any other value leaves the position as screen
// pixels.
inline bool IsWorld(int world) { return world == 1; }

}  // namespace

// The camera is truncated before it is subtracted, so world sprites move in whole pixels: x 500
// with cameraX 100.7 draws at 400.
void DrawSpriteAt(int x, int y, const ImageEntry& image, int world) {
  if (IsWorld(world)) {
    x -= CamXi();
    y -= CamYi();
  }
  DrawImage(x, y, image.handle, 1);
}

// Only the screen branch keeps the fractional position; world positions are snapped after
// subtracting the truncated camera, as in DrawSpriteAt.
void DrawSpriteAtF(const ImageEntry& image, float x, float y, int world) {
  if (IsWorld(world)) {
    DrawImage(static_cast<int>(x - static_cast<float>(CamXi())), static_cast<int>(y - static_cast<float>(CamYi())),
              image.handle, 1);
  } else {
    DrawImageFloat(x, y, image.handle, 1);
  }
}

// Both corners get the same offset, so the stretched width and height stay as given.
void DrawSpriteStretched(int x1, int y1, int x2, int y2, const ImageEntry& image, int transp, int world) {
  if (IsWorld(world)) {
    const int cx = CamXi(), cy = CamYi();
    x1 -= cx;
    x2 -= cx;
    y1 -= cy;
    y2 -= cy;
  }
  DrawImageStretched(x1, y1, x2, y2, image.handle, transp);
}

void DrawSpriteMirrored(int x, int y, const ImageEntry& image, int world) {
  if (IsWorld(world)) {
    x -= CamXi();
    y -= CamYi();
  }
  DrawImageMirrored(x, y, image.handle, 1);
}

// Always world coordinates, and the float camera is subtracted before truncating: x 500 with
// cameraX 100.7 gives 399.3, drawn at 399, where DrawSpriteAtF would draw at 400.
void DrawSpriteMirroredF(const ImageEntry& image, float x, float y) {
  DrawImageMirrored(static_cast<int>(x - cameraX), static_cast<int>(y - cameraY), image.handle, 1);
}

void DrawSpriteRotated(int x, int y, const ImageEntry& image, int transp, int turn, int world, double scale,
                       double angle) {
  if (IsWorld(world)) {
    x -= CamXi();
    y -= CamYi();
  }
  DrawImageRotated(x, y, scale, angle, image.handle, transp, turn);
}

// The position is shifted by the untruncated camera and passed on unrounded, so the sprite keeps
// its subpixel placement.
void DrawSpriteRotatedF(const ImageEntry& image, float x, float y, int turn, int world, double scale, double angle) {
  if (IsWorld(world)) {
    x -= cameraX;
    y -= cameraY;
  }
  DrawImageRotatedFloat(x, y, scale, angle, image.handle, 1, turn);
}

void DrawSpriteRotatedAbout(int x, int y, int pivotX, int pivotY, const ImageEntry& image, int turn, double scale,
                            double angle) {
  // Always world coordinates; only the position is shifted by the camera, and the pivot is passed
  // as given.
  DrawImageRotatedAbout(x - CamXi(), y - CamYi(), pivotX, pivotY, scale, angle, image.handle, 1, turn);
}

void DrawSpriteQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, const ImageEntry& image, int mirror,
                    int world) {
  if (mirror == 1) {
    // Corners 2, 1, 4, 3: the mirror image on the same four corners.
    int tx = x1, ty = y1;
    x1 = x2, y1 = y2, x2 = tx, y2 = ty;
    tx = x3, ty = y3;
    x3 = x4, y3 = y4, x4 = tx, y4 = ty;
  }
  if (IsWorld(world)) {
    // The float camera is subtracted here, so corners on whole world pixels can land between
    // screen pixels.
    const float cx = cameraX, cy = cameraY;
    DrawImageQuadFloat(static_cast<float>(x1) - cx, static_cast<float>(y1) - cy, static_cast<float>(x2) - cx,
                       static_cast<float>(y2) - cy, static_cast<float>(x3) - cx, static_cast<float>(y3) - cy,
                       static_cast<float>(x4) - cx, static_cast<float>(y4) - cy, image.handle, 1);
  } else {
    DrawImageQuad(x1, y1, x2, y2, x3, y3, x4, y4, image.handle, 1);
  }
}

void DrawSpriteRotatedRect(int angle, const ImageEntry& image, float x, float y, float width, float height, int mirror,
                           int world) {
  // Each corner offset (dx, dy) from the centre is turned by the angle: with c 0 and s 1, the
  // first corner (-hw, -hh) lands at (x - hh, y + hw).
  const float c = CosOf(angle);
  const float s = -NegSinOf(angle);  // the sine of the angle
  const float hw = width / 2.0f, hh = height / 2.0f;
  // Corners run top-left, top-right, bottom-right, bottom-left, the order DrawSpriteQuad takes and
  // mirrors.
  const float dx[4] = {-hw, hw, hw, -hw};
  const float dy[4] = {-hh, -hh, hh, hh};
  int px[4], py[4];
  for (int i = 0; i < 4; ++i) {
    // Truncated to whole pixels here; DrawSpriteQuad then subtracts the camera as a float.
    px[i] = static_cast<int>(x + c * dx[i] + s * dy[i]);
    py[i] = static_cast<int>(y + c * dy[i] - s * dx[i]);
  }
  DrawSpriteQuad(px[0], py[0], px[1], py[1], px[2], py[2], px[3], py[3], image, mirror, world);
}

void DrawBeam(int angle, const ImageEntry& image, float x1, float y1, float x2, float y2, float thickness, int mirror) {
  // The endpoints are truncated and widened to 64 bits so the squared sums cannot overflow int:
  // from (0, 0) to (30, 40) the length is 50.
  const int64_t dx = static_cast<int64_t>(x1) - static_cast<int64_t>(x2);
  const int64_t dy = static_cast<int64_t>(y1) - static_cast<int64_t>(y2);
  const float length = std::sqrt(static_cast<float>(dx * dx + dy * dy));
  // The beam is a length by thickness rectangle centred on the midpoint, always in world
  // coordinates; its angle is the one passed in, not derived from the endpoints.
  DrawSpriteRotatedRect(angle, image, (x1 + x2) / 2.0f, (y1 + y2) / 2.0f, length, thickness, mirror, 1);
}

void DrawWorldBox(int x1, int y1, int x2, int y2, ScreenColor color, int filled) {
  // Both corners shift by the truncated camera, so boxes line up with DrawSpriteAt sprites.
  const int cx = CamXi(), cy = CamYi();
  DrawRectangle(x1 - cx, y1 - cy, x2 - cx, y2 - cy, color, filled);
}

void DrawWorldCircle(int x, int y, int radius, ScreenColor color, int filled) {
  DrawCircleShape(x - CamXi(), y - CamYi(), radius, color, filled, 1);
}

float MapScrollRatio(int offset, float camera, int mapSize, int screenSize) {
  // A map no larger than the screen has no way to cross: the ratio is 0
  // rather than a division by zero or a negative span that would throw the
  // picture off the screen.
  if (mapSize <= screenSize) return 0.0f;
  // How far the camera has crossed the scrollable span: offset 0, camera 400, map 1600, screen 800
  // gives 400 / 800 = 0.5.
  return (static_cast<float>(offset) + camera) / static_cast<float>(mapSize - screenSize);
}

namespace {

void CurrentMapSize(int* w, int* h) {
  // An out-of-range area number falls back to area 0, keeping the index inside areaMaps; each tile
  // counts as 32 pixels.
  const int area = (areaNumber >= 0 && areaNumber < MAX_AREAS) ? areaNumber : 0;
  *w = 32 * areaMaps[area].widthTiles;
  *h = 32 * areaMaps[area].heightTiles;
}

}  // namespace

void DrawMapScaledBackground(int a, int b, int c, const ImageEntry& image) {
  int mapW, mapH;
  CurrentMapSize(&mapW, &mapH);
  const float fx = MapScrollRatio(a, cameraX, mapW, 800);
  const float fy = MapScrollRatio(b, cameraY, mapH, 450);
  // The picture slides left by its excess over the 800-pixel screen as the ratio grows: width 1200
  // at ratio 0.5 sits at x -200, and c shifts it vertically.
  const float x = -static_cast<float>(image.width - 800) * fx;
  const float y = static_cast<float>(c) - static_cast<float>(image.height - 450) * fy;
  DrawImageFloat(x, y, image.handle, 1);
}

void DrawCameraInterpolatedBackground(int a, int b, int c, const ImageEntry& image, double scale) {
  int mapW, mapH;
  CurrentMapSize(&mapW, &mapH);
  const float fx = MapScrollRatio(a, cameraX, mapW, 800);
  const float fy = MapScrollRatio(b, cameraY, mapH, 450);
  const float w = static_cast<float>(image.width * scale);
  const float h = static_cast<float>(image.height * scale);
  // The rotated draw is placed by its centre, hence the half size: scale 2 and width 600 give w
  // 1200, and at ratio 0.5 the centre is at 600 - 200 = 400.
  const float cx = w / 2.0f - (w - 800.0f) * fx;
  const float cy = h / 2.0f - (h - 450.0f) * fy + static_cast<float>(c);
  DrawImageRotatedFloat(cx, cy, scale, 0.0, image.handle, 1, 0);
}

void DrawTiledBackground(int a, int b, float fx, float fy, const ImageEntry& image, int count, uint8_t wrap) {
  const int iw = image.width;
  const int ci = CamXi();
  if (wrap != 0) {
    if (iw <= 0) return;  // a missing layer has no width to tile by
    // Enough copies to span the screen plus a partial tile at each side: width 300 gives 800 / 300
    // + 2 = 4.
    const int n = 800 / iw + 2;
    // The screen offset is ci * (fx - 1) + a: fx 0 moves the layer with the world, fx 1 fixes it
    // to the screen.
    const int scroll = static_cast<int>(static_cast<float>(ci) * fx + static_cast<float>(a) - static_cast<float>(ci));
    // For example, scroll -650 with width 300 gives first -50.
    const int first = scroll % iw;  // sign of the dividend: may start left of the edge
    const float y = cameraY * fy + static_cast<float>(b) - cameraY;
    for (int i = 0; i < n; ++i) {
      DrawImageFloat(static_cast<float>(first + i * iw), y, image.handle, 1);
    }
    return;
  }
  const int cyi = CamYi();
  // Without wrap the layer is count tiles laid end to end from the same parallax position, with y
  // truncated to whole pixels.
  const int y = static_cast<int>(cameraY * fy + static_cast<float>(b) - static_cast<float>(cyi));
  for (int i = 0; i < count; ++i) {
    const float X = static_cast<float>(ci) * fx + static_cast<float>(a) + static_cast<float>(i * iw);
    const float sx = X - cameraX;
    // Tiles wholly off the 800-pixel screen are skipped; the test uses the float camera while the
    // draw uses the truncated one.
    if (-static_cast<float>(iw) < sx && sx < 800.0f) {
      DrawImage(static_cast<int>(X - static_cast<float>(ci)), y, image.handle, 1);
    }
  }
}

void DrawTiledBackground3D(int a, int b, float fx, int yShift, float fy, const ImageEntry& image, int textureScroll) {
  const int iw = image.width;
  if (iw <= 0) return;  // a missing layer has no width to tile by
  const int n = 800 / iw + 2;
  const float hw = static_cast<float>(iw / 2), hh = static_cast<float>(image.height / 2);
  const int ci = CamXi();
  // Same parallax as the wrapped path, except a is added after the modulo, so it shifts the whole
  // row rather than being wrapped into it.
  const int first = static_cast<int>(static_cast<float>(ci) * fx - static_cast<float>(ci)) % iw;
  const float y = cameraY * fy + static_cast<float>(b) - cameraY;
  for (int i = 0; i < n; ++i) {
    // Corners are centred on the origin in the order top-left, top-right, bottom-left,
    // bottom-right; integer halving drops a pixel from an odd width or height.
    Vector3 corners[4] = {{-hw, -hh, 0}, {hw, -hh, 0}, {-hw, hh, 0}, {hw, hh, 0}};
    const float x = static_cast<float>(first + i * iw + a);
    DrawQuad3D(yShift, corners, x, y, 0, 0, 0, image, 0, 0, 1, textureScroll);
  }
}
