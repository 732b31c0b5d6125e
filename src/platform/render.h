// The software renderer: images, draw targets, drawing state, every draw
// primitive, image filters, the 3-D camera and the sky-dome model.
//
// Everything is drawn on the CPU into 32-bit 0xAARRGGBB pixels. A draw target
// is also an image: it can be drawn, filtered and sampled while another target
// is current. Only the finished back buffer leaves this layer, through the
// present hook that the window code installs.
//
// Handles are platform handles (platform/handles.h). Every operation on 0, -1
// or a deleted handle does nothing and returns -1 where it has a result.
//
// Drawing state (blend mode and amount, colour scale, texture filter and wrap,
// clip rectangle, 3-D camera) is process-wide and survives SetDrawTarget.
#pragma once

#include <cstdint>

#include "platform/handles.h"

// An opaque colour value made by MakeColor (0xAARRGGBB, alpha 255).
using ScreenColor = uint32_t;

struct Vector3 {
  float x, y, z;
};

// The display back buffer (size given by SetBackBufferSize / the screen mode).
constexpr Handle BACK_BUFFER = -2;

// ---- Blend modes (SetBlendMode) -------------------------------------------
enum BlendMode : int {
  BLEND_NONE = 0,
  BLEND_ALPHA = 1,
  BLEND_ADD = 2,
  BLEND_SUB = 3,
  BLEND_MUL = 4,
  BLEND_INV_DEST = 9,
  BLEND_INV_SRC = 10,
  BLEND_MUL_ALPHA = 11,
};

// ---- Texture sampling ------------------------------------------------------
enum TextureFilter : int { TEXTURE_FILTER_NEAREST = 0, TEXTURE_FILTER_BILINEAR = 1 };
enum TextureWrap : int { TEXTURE_WRAP_REPEAT = 1, TEXTURE_WRAP_CLAMP = 3 };

// ---- Image filters (FilterImage / FilterImageInto) -------------------------
enum FilterKind : int {
  FILTER_MONO = 0,         // (blueDiff, redDiff)
  FILTER_GAUSS = 1,        // (pixelWidth, strength x 100)
  FILTER_DOWN_SCALE = 2,   // (factor)
  FILTER_BRIGHT_CLIP = 3,  // (comparison, threshold, fillFlag, fillColour[, fillAlpha])
  FILTER_HSB = 5,          // (hueMode, hue, saturation, brightness)
  FILTER_INVERT = 6,       // ()
  FILTER_LEVEL = 7,        // (inMin, inMax, gamma x 100, outMin, outMax)
};
// FILTER_BRIGHT_CLIP comparisons.
enum : int { BRIGHT_CLIP_GREATER = 1, BRIGHT_CLIP_LESS = 2 };

// ---- Image blending (BlendImages) ------------------------------------------
enum ImageBlendKind : int {
  IMAGE_BLEND_SELECT = 0,
  IMAGE_BLEND_OVERLAY = 1,
  IMAGE_BLEND_SOFT_LIGHT = 2,
};

// ---- Primitive kinds --------------------------------------------------------
enum : int { TRIANGLE_LIST = 4 };

// ---- Vertices ----------------------------------------------------------------
// A vertex of a 2-D textured triangle list: screen pixels, u/v over the image
// (0..1), colour 0xAARRGGBB that tints the texel.
struct PolyVertex2D {
  float x, y;
  float u, v;
  uint32_t color;
};

// A pre-transformed vertex of an indexed 2-D mesh.
struct Vertex2D {
  float x, y, z;
  float rhw;
  uint32_t color;
  float u, v;
};

// A vertex of a 3-D mesh drawn through the camera (lighting is off).
struct Vertex3D {
  Vector3 position;
  Vector3 normal;
  uint32_t diffuse;  // tints the texel; its alpha fades the draw
  uint32_t specular;
  float u, v;
  float u2, v2;
};

// ======================================================================
// Draw targets and images
// ======================================================================

// Size of BACK_BUFFER; the screen mode decides it (default 800x450).
void SetBackBufferSize(int width, int height);

// Drawing threads: large draws and filters are cut into bands drawn by this
// many threads at once (the calling one included); 0 means one per core (at
// most 8), 1 draws everything on the calling thread (tests, a one-core
// machine). The pixels drawn are the same whatever the count.
// GAME_RENDER_THREADS gives the count in force until this is called.
void SetRenderThreadCount(int count);
int GetRenderThreadCount();
// For tests: draws and filters of at least this many pixels are cut into
// bands (even tiny ones at 0); a negative value brings the default back.
void SetRenderBandMinimum(int pixels);

// Flags in force around CreateRenderTarget. (Every target here can be drawn
// into: the drawable flag is kept for the callers and changes nothing.)
void SetCreateDrawableFlag(int flag);
void SetCreateWithAlphaFlag(int flag);

// A draw target of the given size; with the alpha flag off it is opaque.
// Returns -1 on failure.
Handle CreateRenderTarget(int width, int height);

// A plain transparent-black image (the third argument is kept for the callers).
Handle CreateImage(int width, int height, int flags);

// Selects the current target (a target handle or BACK_BUFFER). 0 / -1.
int SetDrawTarget(Handle target);
Handle GetDrawTarget();

// Clears the whole current target (ignoring the clip): black for opaque
// targets, transparent for targets with alpha.
int ClearDrawTarget();

// Hands the finished back buffer to the present hook. The hook receives the
// back buffer's pixels and whether nearest sampling is in force.
int PresentBackBuffer();
using PresentHook = void (*)(const uint32_t* argb, int w, int h, int pitchPixels, int nearest);
void SetPresentHook(PresentHook present);

// Copies the rectangle (x1,y1)-(x2,y2) of the current target into an image.
int CopyDrawTargetToImage(int x1, int y1, int x2, int y2, Handle image);

// Writes the rectangle of the current target as a PNG (compression -1 = default).
int SaveDrawTargetAsPng(const char* path, int x1, int y1, int x2, int y2, int compression = -1);

// Loads an image by its content (PNG, JPEG, BMP, TGA, ...; at most 8192 pixels
// on a side) through the file layer. The transparent colour in force turns
// matching pixels transparent. Returns -1 on failure, with no log line.
Handle LoadImageFile(const char* path, int flags = 0);

// Cuts a sheet into cells numbered along each row; cells share the sheet's
// pixels and are deletable one by one. Fills handles[0 .. totalCells-1].
// Returns 0, or -1 when the file cannot be loaded or is smaller than the grid.
int LoadImageGrid(const char* path, int totalCells, int cellsPerRow, int rows, int cellW, int cellH, Handle* handles);

// A sub-image sharing the pixels of src (the rectangle is clipped to src).
Handle CreateSubImage(Handle src, int x, int y, int w, int h);
Handle CreateSubImageExact(Handle src, int x, int y, int w, int h);

// 0 and the size; -1 and 0x0 for a handle that is not a live image.
int GetImageSize(Handle image, int* w, int* h);
// The size of the texture behind an image: the image size itself.
int GetImageTextureSize(Handle image, int* w, int* h);

// Deletes an image, a grid cell, a draw target or a mask (sounds are passed on
// to the sound layer's deleter through the handle table). 0 / -1.
int DeleteImage(Handle image);
// Deletes every image, grid cell and draw target (and so capture images).
int DeleteAllImages(int flags = 0);
void DeleteAllSoftImages();

// Transition masks: grey-level images.
Handle LoadTransitionMask(const char* path);
int DeleteMask(Handle mask);
void DeleteAllMasks();

// The colour that becomes transparent in images loaded afterwards.
int SetTransparentColor(int r, int g, int b);
void SetColorReductionMode(int mode);
void SetAsyncLoading(int on);
int IsHandleLoading(Handle h);

ScreenColor MakeColor(int r, int g, int b);

// ======================================================================
// Platform-internal helpers for other platform code (fonts, window)
// ======================================================================

// An image made from a copy of the given pixels; -1 on failure.
Handle CreateImageFromPixels(const uint32_t* argb, int w, int h, int pitchPixels);
// The CPU pixels of a live image or target (a sub-image points into its sheet);
// nullptr when not live. Write them before the next draw: draws (and what
// they remember of an image's clear texels) take them as they are from then
// on, until the next lock.
uint32_t* LockImagePixels(Handle image, int* w, int* h, int* pitchPixels);

// ======================================================================
// Drawing state
// ======================================================================

// Mode and amount; the amount is clamped to 255 and a negative amount makes
// every draw draw nothing until it is set again.
int SetBlendMode(int mode, int amount);
void GetBlendMode(int* mode, int* amount);
// Each drawn colour channel is multiplied by value / 255 (clamped to 0..255).
int SetColorScale(int r, int g, int b);
void GetColorScale(int* r, int* g, int* b);
// The font layer's view of the colour scale.
void SetSoftwareDrawColor(int r, int g, int b);
void GetDrawColor(int* r, int* g, int* b);
int SetTextureFilter(int filter);
int GetTextureFilter();
int SetTextureWrap(int uMode, int vMode, int sampler);
// Right and bottom edges exclusive; an empty or inverted rectangle clips everything.
// It limits draws into draw targets, not into BACK_BUFFER (which only receives
// the finished picture, stretched to the screen mode).
int SetClipRect(int x1, int y1, int x2, int y2);
void GetClipRect(int* x1, int* y1, int* x2, int* y2);

// ======================================================================
// Draw primitives (transp: 1 honours the colour key and the image's alpha)
// ======================================================================

int DrawImage(int x, int y, Handle image, int transp);
int DrawImageFloat(float x, float y, Handle image, int transp);
int DrawImageMirrored(int x, int y, Handle image, int transp);
// Reversed corners mirror (x2 < x1) or flip (y2 < y1).
int DrawImageStretched(int x1, int y1, int x2, int y2, Handle image, int transp);
int DrawImageStretchedFloat(float x1, float y1, float x2, float y2, Handle image, int transp);
// A source rectangle, unscaled; the part outside the image is clipped away.
int DrawImagePart(int x, int y, int srcX, int srcY, int w, int h, Handle image, int transp, int mirror);
int DrawImagePartFloat(float x, float y, int srcX, int srcY, int w, int h, Handle image, int transp, int mirror);
int DrawImagePartStretched(int x1, int y1, int x2, int y2, int srcX, int srcY, int w, int h, Handle image, int transp);
// Centred on (cx, cy), scaled, turned clockwise on screen by angle (radians).
// Mirror flips the image before turning.
int DrawImageRotated(int cx, int cy, double scale, double angle, Handle image, int transp, int mirror);
int DrawImageRotatedFloat(float cx, float cy, double scale, double angle, Handle image, int transp, int mirror);
// The image point (pivotX, pivotY), measured in the image as drawn (after the
// mirror), lands on (x, y); the image turns and scales about it.
int DrawImageRotatedAbout(int x, int y, int pivotX, int pivotY, double scale, double angle, Handle image, int transp,
                          int mirror);
int DrawImageRotatedAboutFloat(float x, float y, float pivotX, float pivotY, double scale, double angle, Handle image,
                               int transp, int mirror);
// The image mapped onto four corners: top-left, top-right, bottom-right, bottom-left.
int DrawImageQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, Handle image, int transp = 1);
int DrawImageQuadFloat(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, Handle image,
                       int transp = 1);
// The part of the image (centred on x, y) swept clockwise from twelve o'clock
// by percent of a full turn.
int DrawImagePieGauge(int x, int y, double percent, Handle image);
// Draws the image through a grey mask: border 0 draws it whole, rising border
// dissolves it (dark mask pixels first), 255 draws nothing; range is the width
// of the soft edge.
int DrawImageWithTransitionMask(int x, int y, Handle image, int transp, Handle mask, int border, int range);

// Right and bottom edges exclusive; unfilled draws a 1-pixel outline.
int DrawRectangle(int x1, int y1, int x2, int y2, ScreenColor color, int filled);
int DrawLine(int x1, int y1, int x2, int y2, ScreenColor color, int thickness = 1);
int DrawCircleShape(int x, int y, int radius, ScreenColor color, int filled, int thickness = 1);
int DrawTriangleShape(int x1, int y1, int x2, int y2, int x3, int y3, ScreenColor color, int filled);
int DrawQuadrilateral(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, ScreenColor color, int filled);

int DrawTexturedTriangles2D(const PolyVertex2D* vertices, int triangleCount, Handle image, int transp,
                            int textureScaling);
int DrawIndexedPrimitive2D(const Vertex2D* vertices, int vertexCount, const uint16_t* indices, int indexCount,
                           int primitive, Handle image, int transp);
int DrawIndexedTriangles3D(const Vertex3D* vertices, int vertexCount, const uint16_t* indices, int triangleCount,
                           Handle image, int transp);

// ======================================================================
// Filters and image blending
// ======================================================================

// In place, on any image or target (also the current one). The parameters are
// those of the kind, in order; an omitted fifth one is 255 (the fill alpha of
// FILTER_BRIGHT_CLIP).
int FilterImage(Handle image, int kind, int p0 = 0, int p1 = 0, int p2 = 0, int p3 = 0, int p4 = 255);
// From src into dst (dst may be smaller for FILTER_DOWN_SCALE).
int FilterImageInto(Handle src, Handle dst, int kind, int p0 = 0, int p1 = 0, int p2 = 0, int p3 = 0, int p4 = 255);
// Combines blend into base, in place; ratio 0 leaves base unchanged, 255 gives
// the full result. For IMAGE_BLEND_SELECT, s0..s3 pick the output R, G, B, A
// from channel 0..3 (base R, G, B, A) or 4..7 (blend R, G, B, A).
int BlendImages(Handle base, Handle blend, int ratio, int kind, int s0 = 0, int s1 = 1, int s2 = 2, int s3 = 3);

// ======================================================================
// 3-D camera and models
// ======================================================================

// The 3-D y axis points up; with the orthographic camera of height 450, the
// point (X, Y, 0) lands on the 800x450 screen at (X, 450 - Y).
int SetCameraLookAt(Vector3 eye, Vector3 target, Vector3 up);
int SetCameraClipRange(float nearZ, float farZ);
int SetPerspectiveCamera(float fovY);
int SetOrthographicCamera(float height);
int SetLightingEnabled(int on);

// A textured mesh from a ".mqo" text model; -1 on failure.
Handle LoadModelFile(const char* path);
int DeleteModel(Handle model);
int SetModelDepthTest(Handle model, int on);
int SetModelPosition(Handle model, Vector3 position);
// Radians about x, y and z; the model turns about x, then y, then z.
int SetModelRotation(Handle model, Vector3 radians);
int SetModelScale(Handle model, Vector3 scale);
int DrawModel(Handle model);
