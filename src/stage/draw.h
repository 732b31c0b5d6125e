// Drawing helpers: every sprite, background, ribbon, ring, 3-D quad and
// distortion grid of the stage goes through these.
//
// Positions are pixels. A helper that takes a world flag treats its position
// as world coordinates when the flag is exactly 1 (the camera is subtracted)
// and as screen coordinates for any other value; helpers described as "always
// world" subtract the camera unconditionally. Integer helpers subtract the
// camera truncated toward zero, float helpers the float camera. Callers add
// the frame's shake offset to the y they pass. An entry without an image
// draws nothing.
//
// Callers choose blend mode and colour scale before calling; nothing here
// changes them. The ring and the grids record their own call with its
// arguments in the draw-call trace, before the platform draws they make.
#pragma once

#include <cstdint>

#include "platform/render.h"
#include "stage/resources.h"

struct AttackObject;
struct PowerOrb;
struct TrailPoints;

// ---- Clocks ------------------------------------------------------------------

// 0.25 * subStep while slow motion runs, else 0: how far the frame stands
// between two ticks.
float SlowQuarter();
// G_TIME plus SlowQuarter(): the clock smooth animations are drawn with.
float SmoothTime();

// ---- Sprites --------------------------------------------------------------

// Top-left corner at (x, y).
void DrawSpriteAt(int x, int y, const ImageEntry& image, int world);
// World: top-left at the integer position of x - trunc(cameraX); screen: at
// the float position.
void DrawSpriteAtF(const ImageEntry& image, float x, float y, int world);
// Stretched onto (x1, y1)-(x2, y2); reversed corners mirror or flip.
void DrawSpriteStretched(int x1, int y1, int x2, int y2, const ImageEntry& image, int transp, int world);
// Mirrored left to right, top-left at (x, y).
void DrawSpriteMirrored(int x, int y, const ImageEntry& image, int world);
// Always world, float camera: mirrored, top-left at (trunc(x - cameraX), trunc(y - cameraY)).
void DrawSpriteMirroredF(const ImageEntry& image, float x, float y);
// Centred on (x, y), scaled and turned (radians); turn 1 flips the image first.
void DrawSpriteRotated(int x, int y, const ImageEntry& image, int transp, int turn, int world, double scale,
                       double angle);
void DrawSpriteRotatedF(const ImageEntry& image, float x, float y, int turn, int world, double scale, double angle);
// Always world: the image point (pivotX, pivotY) lands on (x, y) and the image
// turns about it.
void DrawSpriteRotatedAbout(int x, int y, int pivotX, int pivotY, const ImageEntry& image, int turn, double scale,
                            double angle);
// The image on four corners, clockwise from the top-left; mirror 1 passes them
// in the order 2, 1, 4, 3.
void DrawSpriteQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, const ImageEntry& image, int mirror,
                    int world);
// A width x height rectangle centred on (x, y) and turned by a half-degree
// angle: the image's +x axis points along the angle's direction.
void DrawSpriteRotatedRect(int angle, const ImageEntry& image, float x, float y, float width, float height, int mirror,
                           int world);
// Always world: a beam of the given thickness whose length and centre come from
// the two ends; its direction is the caller's angle.
void DrawBeam(int angle, const ImageEntry& image, float x1, float y1, float x2, float y2, float thickness, int mirror);
// Always world, integer camera.
void DrawWorldBox(int x1, int y1, int x2, int y2, ScreenColor color, int filled);
void DrawWorldCircle(int x, int y, int radius, ScreenColor color, int filled);

// ---- Scrolling backgrounds --------------------------------------------------

// The image crosses the screen from edge to edge while the camera crosses the
// current area's map.
void DrawMapScaledBackground(int a, int b, int c, const ImageEntry& image);
void DrawCameraInterpolatedBackground(int a, int b, int c, const ImageEntry& image, double scale);
// A row of copies scrolled at fx and fy of the camera; with wrap set, as many
// copies as cover the screen, else `count` copies placed in the world.
void DrawTiledBackground(int a, int b, float fx, float fy, const ImageEntry& image, int count, uint8_t wrap);
// The same row drawn as flat 3-D quads through the orthographic camera.
void DrawTiledBackground3D(int a, int b, float fx, int yShift, float fy, const ImageEntry& image, int textureScroll);

// The proportion of the camera's way across the map: (offset + camera) /
// (map size - screen size), 0 for a map no larger than the screen.
float MapScrollRatio(int offset, float camera, int mapSize, int screenSize);

// ---- Ribbons and rings ----------------------------------------------------

constexpr int RIBBON_VERTICES = 96;  // 16 segments of two triangles
constexpr int RING_VERTICES = 216;   // 36 segments of two triangles

// A ribbon along an attack object's 16-entry trail, ending at the object.
void DrawRibbonFromHistory(const AttackObject& object, int yOffset, int halfWidth, const ImageEntry& image);
// A ribbon 8 pixels to each side along every fourth entry of a power orb's path.
void DrawOrbTrail(const PowerOrb& orb, int yOffset, const ImageEntry& image);
// A ribbon through points N..0 of a trail chain, N = triangleCount / 2 (at most
// 16); the texture scroll / 1000 is added to u and u wraps.
void DrawTrailRibbon(const TrailPoints& points, int yOffset, int halfWidth, int triangleCount, const ImageEntry& image,
                     int textureScroll);
// A ring of 36 segments from the start angle, the image once around it with its
// top edge on the outer radius; jitter above 1 shakes its points.
void DrawRing(int startAngle, float x, float y, float innerRadius, float outerRadius, float verticalScale,
              const ImageEntry& image, int world, int jitter);

// The vertex builders behind the draws (world coordinates, before the camera);
// each returns the number of triangles built into `out`.
int BuildRibbonFromHistory(PolyVertex2D* out, const AttackObject& object, int yOffset, int halfWidth);
int BuildOrbTrail(PolyVertex2D* out, const PowerOrb& orb, int yOffset);
int BuildTrailRibbon(PolyVertex2D* out, const TrailPoints& points, int yOffset, int halfWidth, int triangleCount,
                     int textureScroll);
int BuildRing(PolyVertex2D* out, int startAngle, float x, float y, float innerRadius, float outerRadius,
              float verticalScale, int jitter, uint32_t frame);

// The jitter of one point: 2 * (hash mod m) - m with m = h / 2 (h > 8), or
// (hash mod h) - m (h <= 8), the hash in unsigned 32-bit arithmetic.
int JitterOffset(uint32_t hash, int h);

// ---- 3-D quads ----------------------------------------------------------------

// Four corners (top-left, top-right, bottom-left, bottom-right of the image)
// turned by spin, y angle and z angle (half-degrees), faced toward the eye
// when asked, moved to (x, y) and drawn through the 3-D camera. The corners
// are changed in place. Returns the draw's result.
int DrawQuad3D(int yShift, Vector3 corners[4], float x, float y, int zAngle, int yAngle, int spinAngle,
               const ImageEntry& image, int world, int face, int ortho, int textureScroll);
int DrawSquare3D(int yShift, int halfSize, float x, float y, int zAngle, int yAngle, int spinAngle,
                 const ImageEntry& image, int face, int ortho);
int DrawRect3D(int yShift, int halfWidth, float x, float y, int halfHeight, int zAngle, int yAngle,
               const ImageEntry& image, int world, int face, int ortho, int textureScroll);
// The vertices DrawQuad3D draws (corners changed in place as there).
void BuildQuad3D(Vertex3D out[4], int yShift, Vector3 corners[4], float x, float y, int zAngle, int yAngle,
                 int spinAngle, int imageWidth, int world, int face, int textureScroll);

// ---- Distortion grids ------------------------------------------------------------

constexpr int GRID_VERTICES = 256;
constexpr int GRID_INDICES = 1344;
constexpr int FINE_GRID_VERTICES = 768;
constexpr int FINE_GRID_INDICES = 4278;

// Redraws an image (as a rule a copy of the screen) through a radial mesh: a
// ring from radius b in to radius a that shifts the picture outward by up to
// `shift`, then a disc of radius a that magnifies it.
void DrawDistortionGrid(int x, int y, float radiusA, float radiusB, float shift, Handle image, int jitter);
// Redraws an image through a 32 x 24 mesh over width x height about (x, y),
// displaced by one of eight patterns of the given amplitude.
void DrawDistortionGridFine(int x, int y, float width, float height, int pattern, int amplitude, Handle image);

void BuildDistortionGrid(Vertex2D ring[GRID_VERTICES], Vertex2D disc[GRID_VERTICES], uint16_t indices[GRID_INDICES],
                         int x, int y, float radiusA, float radiusB, float shift, int jitter, int textureWidth,
                         int textureHeight, uint32_t frame);
void BuildDistortionGridFine(Vertex2D vertices[FINE_GRID_VERTICES], uint16_t indices[FINE_GRID_INDICES], int x, int y,
                             float width, float height, int pattern, int amplitude, int textureWidth, int textureHeight,
                             uint32_t frame, float smoothTime);
