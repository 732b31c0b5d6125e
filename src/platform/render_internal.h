// Internals shared by the renderer's source files: pixel stores, image records
// and the drawing state.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

#include "platform/render.h"
#include "platform/render_pixel.h"

namespace render {

// A block of pixels, shared by a sheet and every cell cut from it.
struct PixelStore {
  uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;  // in pixels
  int refs = 0;
  bool drawnOn = false;  // a draw target's pixels: they change with every draw
  uint32_t changes = 0;  // times the pixels were changed in place otherwise
};

// Where the texels of an image that are not wholly clear (alpha other than 0)
// lie: their smallest and largest column, row, column + row and column - row.
// none: every texel is clear.
struct OpaqueExtent {
  bool none = true;
  int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0, sumMin = 0, sumMax = 0, diffMin = 0, diffMax = 0;
  float clearShare = 0;  // about the share of a drawn image's pixels these bounds show clear
};

// An image, grid cell, draw target or mask: a rectangle of a pixel store.
struct ImageRec {
  PixelStore* store = nullptr;
  int x = 0, y = 0;  // top-left within the store
  int width = 0, height = 0;
  bool isTarget = false;
  bool isBackBuffer = false;  // the back buffer's record (DrawArea)
  bool hasAlpha = true;       // false: an opaque target, every pixel has alpha 255
  HandleKind kind = HandleKind::Image;
  ImageRec* prevLive = nullptr;  // the list of registered records (render_core.cpp)
  ImageRec* nextLive = nullptr;
  OpaqueExtent extent;                    // found when first needed (OpaqueExtentOf)
  uint32_t extentAt = 0;                  // store->changes + 1 when extent was found; 0: not yet
  int clearTilesSlot = -1;                // its table of clear tiles for 3-D draws (render_3d.cpp); -1: none
  std::unique_ptr<uint32_t[]> framed;     // its texels in a frame of their edge ones (FramedTexels)
  uint32_t framedAt = 0;                  // store->changes + 1 when framed was made; 0: not yet
  std::unique_ptr<uint16_t[]> clearSums;  // the counts of its ClearMap (ClearMapOf)
  ClearMap clearMap;
  uint32_t clearMapAt = 0;  // store->changes + 1 when clearMap was made; 0: not yet
  // store->changes + 1 when framed, extent and clearMap were all found to
  // hold (render_draw.cpp: a whole image's draw then asks once); 0: not yet.
  uint32_t wholeAt = 0;

  uint32_t* Row(int row) const { return store->pixels + static_cast<intptr_t>(y + row) * store->pitch + x; }
  int Pitch() const { return store->pitch; }
};

struct ClipRect {
  int x1, y1, x2, y2;
};

struct DrawState {
  int blendMode = BLEND_NONE;
  int amount = 255;          // 0..255
  bool drawNothing = false;  // a negative amount was set
  int scaleR = 255, scaleG = 255, scaleB = 255;
  int filter = TEXTURE_FILTER_BILINEAR;
  int wrapU = TEXTURE_WRAP_CLAMP, wrapV = TEXTURE_WRAP_CLAMP;
  ClipRect clip = {0, 0, 800, 450};
  bool clipSet = false;  // until set, the clip is the whole target
};

// The drawing state in force (render_core.cpp); asked for by every draw.
extern DrawState g_drawState;
inline DrawState& State() { return g_drawState; }

// Images larger than this across or down are not framed (FramedTexels) and
// have no ClearMap: their copy would cost more than the held texels it saves.
constexpr int kMaxFramedSide = 256;

// Whether the image keeps framed texels and a ClearMap: not a part of a draw
// target (it changes too often) and not larger than kMaxFramedSide.
inline bool KeepsFramedCopies(const ImageRec* img) {
  return !img->store->drawnOn && img->width <= kMaxFramedSide && img->height <= kMaxFramedSide;
}

// What the three below find again after the pixels changed (render_draw.cpp).
const OpaqueExtent* RefreshOpaqueExtent(ImageRec* img);
const uint32_t* RefreshFramedTexels(ImageRec* img);
const ClearMap* RefreshClearMap(ImageRec* img);

// The extent of the image's texels that are not clear, found again after its
// pixels changed; nullptr for a part of a draw target (it changes too often).
// (The three are asked for by every image draw: what is still in force is
// answered here, inline.)
inline const OpaqueExtent* OpaqueExtentOf(ImageRec* img) {
  if (img->store->drawnOn) return nullptr;
  if (img->extentAt == img->store->changes + 1) return &img->extent;
  return RefreshOpaqueExtent(img);
}

// The image's texels framed by copies of their edge texels (Texture::frame):
// row -1 of the result is row 0 again, column -1 column 0, and likewise past
// the last row and column; pitch width + 2. Made again after its pixels
// changed; nullptr for a part of a draw target and for a large image.
inline const uint32_t* FramedTexels(ImageRec* img) {
  if (!KeepsFramedCopies(img)) return nullptr;
  if (img->framedAt == img->store->changes + 1) return img->framed.get() + img->width + 3;
  return RefreshFramedTexels(img);
}

// The image's ClearMap, made again after its pixels changed; nullptr for a
// part of a draw target, for a large image and for one without a clear texel.
inline const ClearMap* ClearMapOf(ImageRec* img) {
  if (!KeepsFramedCopies(img)) return nullptr;
  if (img->clearMapAt == img->store->changes + 1) return img->clearMap.clearShare > 0 ? &img->clearMap : nullptr;
  return RefreshClearMap(img);
}

// Looks up a live image, cell or target (not a mask).
ImageRec* FindImage(Handle h);
// Looks up a live mask.
ImageRec* FindMask(Handle h);
// The current target's record once found (render_core.cpp), until it is
// deleted or another target is selected (every draw asks for it); nullptr
// until then.
extern ImageRec* g_currentTarget;
// Looks the current target's record up and keeps it in g_currentTarget.
ImageRec* FindCurrentTarget();

// The current target's record (the back buffer included), or nullptr.
inline ImageRec* CurrentTarget() { return g_currentTarget ? g_currentTarget : FindCurrentTarget(); }

// The drawable rectangle of the current target: the clip cut to the target;
// false when nothing can be drawn (no target, empty clip, negative amount).
inline bool DrawArea(const ImageRec* target, ClipRect* out) {
  if (!target) return false;
  const DrawState& s = g_drawState;
  if (s.drawNothing) return false;
  ClipRect c{0, 0, target->width, target->height};
  // The back buffer only receives the finished picture, stretched to the
  // screen mode (up to 1920x1080): the game's clip, set in 800x450 picture
  // coordinates, does not apply to it.
  if (s.clipSet && !target->isBackBuffer) {
    c.x1 = std::max(c.x1, s.clip.x1);
    c.y1 = std::max(c.y1, s.clip.y1);
    c.x2 = std::min(c.x2, s.clip.x2);
    c.y2 = std::min(c.y2, s.clip.y2);
  }
  if (c.x2 <= c.x1 || c.y2 <= c.y1) return false;
  *out = c;
  return true;
}

// New records (the store is created with it, refs = 1). A decoder that writes
// every pixel passes fillRows = false: only the padding past each row is filled.
ImageRec* NewImageRecord(int width, int height, bool hasAlpha, uint32_t fill, bool fillRows = true);
Handle RegisterImage(ImageRec* rec, HandleKind kind);
// Frees a record that was never registered (releasing its share of the pixels).
void FreeImageRecord(ImageRec* rec);

// Decoding (render_decode.cpp): bytes -> 0xAARRGGBB pixels with the colour key applied.
ImageRec* DecodeImage(const uint8_t* data, int size, bool applyColorKey);
// The same with the key given: pixels of colour `key` turn transparent when
// keyOn. Safe on any thread (it reads no drawing state).
ImageRec* DecodeImageKeyed(const uint8_t* data, int size, bool keyOn, uint32_t key);
// Reads a whole file through the file layer and decodes it with the key given
// (nullptr when it cannot be read or decoded). Safe on any thread: the file
// layer serialises opens and closes, and each stream is read only by its opener.
ImageRec* ReadImageKeyed(const char* path, bool keyOn, uint32_t key);
// Which decoder takes PNGs: the fast path (png_fast.h; what the game uses,
// stb_image for the rest) or stb_image alone (what the identity test and the
// bench compare it with). JPEG, BMP and TGA are always stb_image's.
enum class PngDecoder { Fast, Stb };
ImageRec* DecodeImageWith(PngDecoder decoder, const uint8_t* data, int size, bool keyOn, uint32_t key);
// The decoder loads use (DecodeImageKeyed): the fast path unless
// GAME_PNG_DECODER=stb; the load bench switches it to time the old path.
void SetLoadPngDecoder(PngDecoder decoder);
// RGBA bytes, as decoders give them, into a record: colour key, bleeding.
ImageRec* ImageFromRgba(const uint8_t* rgba, int width, int height, bool keyOn, uint32_t key);
// The colour key images are loaded with now; false when none is in force.
bool ColorKeyInForce(uint32_t* key);
// A picture decoded ahead for `path` (image_prefetch.cpp): true when there is
// one for the key now in force (it is waited for and handed over: *rec, or
// nullptr when the file failed to decode); false when the caller decodes it.
bool TakePrefetchedImage(const char* path, bool applyColorKey, ImageRec** rec);
// The size a picture's header claims, without decoding it; false when the
// bytes are no picture the decoder knows.
bool PeekImageSize(const uint8_t* data, int size, int* width, int* height);

// Asynchronous image loads (image_prefetch.cpp), all called on the game thread.
// True when LoadImageFile is to load in the background now: the switch is on
// and background loads are allowed (SetAsyncImageLoads).
bool AsyncImageLoadWanted();
// Gives out the image handle at once, pending; the file is read and decoded
// on the decoding pool. -1 when no handle is left.
Handle StartAsyncImageLoad(const char* path);
// A pending handle is being deleted (one, or every image): its load is dropped.
void CancelAsyncImageLoad(Handle h);
void CancelAllAsyncImageLoads();
// Hands finished loads to their handles (a failed one deletes its handle).
void FinishAsyncImageLoads();
// A live image handle without pixels, pending (render_core.cpp); -1 when the
// table is full.
Handle RegisterPendingImage();
// Gives a pending handle its picture and ends its pending state; false (and
// nothing done) when the handle is no longer a pending image without pixels.
bool FillPendingImage(Handle h, ImageRec* rec);
// Deletes a pending image handle whose load failed (nothing when it is gone).
void DropPendingImage(Handle h);

}  // namespace render
