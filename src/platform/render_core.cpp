// Images, draw targets, the back buffer, presentation and the drawing state.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/live_list.h"
#include "platform/paths.h"
#include "platform/render.h"
#include "platform/render_bins.h"
#include "platform/render_finish.h"
#include "platform/render_internal.h"
#include "platform/render_workers.h"
#include "platform/trace.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace render {
namespace {

// Process-wide render settings, reached only through G(). current holds the handle of the selected
// draw target, not a pointer.
struct Globals {
  Handle current = 0;
  ImageRec* backBuffer = nullptr;
  // The size the back buffer is created at when BackBuffer next needs one.
  int backWidth = 800, backHeight = 450;
  bool createWithAlpha = false;
  PresentHook present = nullptr;
  bool deletersSet = false;
};

// Built on first call, so it is ready before any other static code uses it.
Globals& G() {
  static Globals g;
  return g;
}

// With fillRows every pixel, padding included, gets fill. Otherwise only each row's padding past
// width is filled, and the visible pixels are left as allocated. The store starts with one
// reference.
PixelStore* NewStore(int width, int height, uint32_t fill, bool fillRows) {
  auto* s = new PixelStore;
  s->width = width;
  s->height = height;
  s->pitch = (width + 3) & ~3;  // rows start 16-byte aligned
  // max(height, 1) keeps the size nonzero. The byte count is rounded up to a multiple of 64
  // because aligned_alloc needs a size that is a multiple of its alignment. Width 5, height 3:
  // pitch 8, 96 bytes, allocated as 128.
  const size_t bytes = static_cast<size_t>(s->pitch) * static_cast<size_t>(std::max(height, 1)) * 4;
  s->pixels = static_cast<uint32_t*>(std::aligned_alloc(64, (bytes + 63) & ~size_t{63}));
  if (!s->pixels) {
    delete s;
    return nullptr;
  }
  if (fillRows) {
    std::fill_n(s->pixels, static_cast<size_t>(s->pitch) * static_cast<size_t>(height), fill);
  } else {
    for (int y = 0; y < height; ++y)
      std::fill_n(s->pixels + static_cast<size_t>(y) * s->pitch + width, s->pitch - width, fill);
  }
  s->refs = 1;
  return s;
}

// Stores are shared by sub-images, so the pixels are freed only when the last reference goes. A
// null store is ignored.
void ReleaseStore(PixelStore* s) {
  if (!s || --s->refs > 0) return;
  std::free(s->pixels);
  delete s;
}

// Every registered record, so records stay reachable from here while they
// live (leak checkers then see the handle table's objects at exit as in use).
ImageRec* g_liveRecords = nullptr;

// Takes the record off the live list and drops its one reference to the store before freeing the
// record itself.
void DeleteRecord(void* object) {
  auto* rec = static_cast<ImageRec*>(object);
  if (!rec) return;
  UnlinkLive(g_liveRecords, rec);
  ReleaseStore(rec->store);
  delete rec;
}

// Every deletion of a registered image, target or mask, however asked for:
// kept draws may still read or write it.
void DeleteRegisteredRecord(void* object) {
  FlushDraws();
  // Clears the cached pointer so it cannot outlive the record. FindCurrentTarget fills it again
  // from the handle.
  if (g_currentTarget == object) g_currentTarget = nullptr;
  DeleteRecord(object);
}

// Runs its body once, on the first registration, so deleted handles of all three kinds come back
// through DeleteRegisteredRecord.
void EnsureDeleters() {
  Globals& g = G();
  if (g.deletersSet) return;
  g.deletersSet = true;
  SetHandleDeleter(HandleKind::Image, DeleteRegisteredRecord);
  SetHandleDeleter(HandleKind::RenderTarget, DeleteRegisteredRecord);
  SetHandleDeleter(HandleKind::Mask, DeleteRegisteredRecord);
}

// Created lazily at the stored size and filled opaque black. If allocation fails it returns null,
// and the next call tries again.
ImageRec* BackBuffer() {
  Globals& g = G();
  if (!g.backBuffer) {
    g.backBuffer = NewImageRecord(g.backWidth, g.backHeight, false, 0xFF000000u);
    if (g.backBuffer) {
      g.backBuffer->isTarget = true;
      g.backBuffer->isBackBuffer = true;
      g.backBuffer->store->drawnOn = true;
    }
  }
  return g.backBuffer;
}

int ClampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

}  // namespace

constinit DrawState g_drawState;

// BACK_BUFFER is not in the handle table. It maps to the back buffer, which is made here if it
// does not exist yet.
ImageRec* FindImage(Handle h) {
  if (h == BACK_BUFFER) return BackBuffer();
  return static_cast<ImageRec*>(LookupHandle(h, HandleKind::Image, HandleKind::RenderTarget));
}

ImageRec* FindMask(Handle h) { return static_cast<ImageRec*>(LookupHandle(h, HandleKind::Mask)); }

constinit ImageRec* g_currentTarget = nullptr;

// Looks the current handle up again each time and caches the result. It is null when that handle
// is no longer a live render target.
ImageRec* FindCurrentTarget() {
  const Globals& g = G();
  g_currentTarget = g.current == BACK_BUFFER
                        ? BackBuffer()
                        : static_cast<ImageRec*>(LookupHandle(g.current, HandleKind::RenderTarget));
  return g_currentTarget;
}

ImageRec* NewImageRecord(int width, int height, bool hasAlpha, uint32_t fill, bool fillRows) {
  // Both sides must be 1 to 8192 pixels.
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return nullptr;
  PixelStore* s = NewStore(width, height, fill, fillRows);
  if (!s) return nullptr;
  auto* rec = new ImageRec;
  rec->store = s;
  rec->width = width;
  rec->height = height;
  rec->hasAlpha = hasAlpha;
  return rec;
}

void FreeImageRecord(ImageRec* rec) { DeleteRecord(rec); }

// If the handle cannot be made, rec is deleted here, its store reference included, so the caller
// must not use rec after -1. A null rec, as from a failed NewImageRecord, also gives -1.
Handle RegisterImage(ImageRec* rec, HandleKind kind) {
  if (!rec) return -1;
  EnsureDeleters();
  rec->kind = kind;
  LinkLive(g_liveRecords, rec);
  const Handle h = RegisterHandle(kind, rec);
  if (h <= 0) {
    DeleteRecord(rec);
    return -1;
  }
  return h;
}

// Reserves an image handle with no record and marks it pending. FillPendingImage later attaches
// the pixels.
Handle RegisterPendingImage() {
  EnsureDeleters();
  const Handle h = RegisterHandle(HandleKind::Image, nullptr);
  if (h <= 0) return -1;
  SetHandlePending(h, true);
  return h;
}

namespace {

// A live image handle that still waits for its pixels.
bool IsEmptyImageHandle(Handle h) {
  return GetHandleKind(h) == HandleKind::Image && LookupHandle(h, HandleKind::Image) == nullptr;
}

}  // namespace

// Succeeds only while h is still an image handle with no record. Otherwise it returns false and
// leaves rec unregistered.
bool FillPendingImage(Handle h, ImageRec* rec) {
  if (!rec || !IsEmptyImageHandle(h)) return false;
  rec->kind = HandleKind::Image;
  LinkLive(g_liveRecords, rec);
  SetHandleObject(h, rec);
  SetHandlePending(h, false);
  return true;
}

// Releases h only if it is still empty, so a handle already filled keeps its image.
void DropPendingImage(Handle h) {
  if (IsEmptyImageHandle(h)) ReleaseHandle(h);
}

// A sub-image shares the source's store and adds a reference to it. x and y add to the source's
// own offset, so nested sub-images address the same pixels. Source 100 wide, x = -10, w = 30:
// columns 0 to 19, width 20.
Handle NewSubImage(ImageRec* src, int x, int y, int w, int h) {
  // Clip the rectangle to the source.
  int x1 = std::max(x, 0), y1 = std::max(y, 0);
  int x2 = std::min(x + w, src->width), y2 = std::min(y + h, src->height);
  if (x2 <= x1 || y2 <= y1) return -1;
  auto* rec = new ImageRec;
  rec->store = src->store;
  src->store->refs++;
  rec->x = src->x + x1;
  rec->y = src->y + y1;
  rec->width = x2 - x1;
  rec->height = y2 - y1;
  rec->hasAlpha = src->hasAlpha;
  return RegisterImage(rec, HandleKind::Image);
}

}  // namespace render

using namespace render;

// ---------------------------------------------------------------------------
// Targets and images
// ---------------------------------------------------------------------------

void SetBackBufferSize(int width, int height) {
  Globals& g = G();
  if (width <= 0 || height <= 0) return;
  // Only a change of size drops the buffer. Pending draws are flushed first and the cached pointer
  // is cleared. BackBuffer makes the new one at the new size on its next call.
  if (g.backBuffer && (g.backWidth != width || g.backHeight != height)) {
    FlushDraws();
    if (g_currentTarget == g.backBuffer) g_currentTarget = nullptr;
    DeleteRecord(g.backBuffer);
    g.backBuffer = nullptr;
  }
  g.backWidth = width;
  g.backHeight = height;
}

void SetCreateDrawableFlag(int /*flag*/) {}
void SetCreateWithAlphaFlag(int flag) { G().createWithAlpha = flag != 0; }

Handle CreateRenderTarget(int width, int height) {
  const bool alpha = G().createWithAlpha;
  // A target with alpha starts fully transparent, one without starts opaque black.
  ImageRec* rec = NewImageRecord(width, height, alpha, alpha ? 0u : 0xFF000000u);
  if (!rec) return -1;
  rec->isTarget = true;
  rec->store->drawnOn = true;
  const Handle h = RegisterImage(rec, HandleKind::RenderTarget);
  TRACE_CALL("CreateRenderTarget", "%d,%d -> %d", width, height, h);
  return h;
}

Handle CreateImage(int width, int height, int /*flags*/) {
  return RegisterImage(NewImageRecord(width, height, true, 0u), HandleKind::Image);
}

Handle CreateImageFromPixels(const uint32_t* argb, int w, int h, int pitchPixels) {
  // The source rows must be at least w pixels apart. w and h themselves are checked by
  // NewImageRecord.
  if (!argb || pitchPixels < w) return -1;
  ImageRec* rec = NewImageRecord(w, h, true, 0u);
  if (!rec) return -1;
  for (int row = 0; row < h; ++row)
    std::memcpy(rec->Row(row), argb + static_cast<intptr_t>(row) * pitchPixels, static_cast<size_t>(w) * 4);
  return RegisterImage(rec, HandleKind::Image);
}

uint32_t* LockImagePixels(Handle image, int* w, int* h, int* pitchPixels) {
  ImageRec* rec = FindImage(image);
  if (!rec) rec = FindMask(image);
  if (!rec) return nullptr;
  // Bumps the store's change count as well, since the caller may change the pixels behind the
  // renderer's back.
  FlushDraws();  // the caller reads or writes the pixels from now on
  ++rec->store->changes;
  if (w) *w = rec->width;
  if (h) *h = rec->height;
  if (pitchPixels) *pitchPixels = rec->Pitch();
  return rec->Row(0);
}

int SetDrawTarget(Handle target) {
  TRACE_CALL("SetDrawTarget", "%d", target);
  // Flushing is skipped when the next target can share the kept draws. next is null for a dead
  // handle, or for a back buffer not made yet.
  if (target != G().current) {
    // Draws onto targets of one size share the list of kept draws
    // (render_bins.h): the screen's chain goes on without waiting for it.
    const ImageRec* next = target == BACK_BUFFER
                               ? G().backBuffer
                               : static_cast<const ImageRec*>(LookupHandle(target, HandleKind::RenderTarget));
    if (!KeptDrawsMayJoin(next)) FlushDraws();
  }
  // A target that is not live is still selected, so what follows draws nowhere
  // rather than onto the previous target.
  G().current = target;
  // The target is looked up again on next use. A dead handle is still selected but reported with
  // -1.
  g_currentTarget = nullptr;
  if (target != BACK_BUFFER && !LookupHandle(target, HandleKind::RenderTarget)) return -1;
  return 0;
}

Handle GetDrawTarget() { return G().current; }

namespace {

// A clear kept in the list of binned draws: the rows of whichever thread
// draws them land where the draws after it are drawn, and before small
// draws it is drawn on this thread (it is light: see DrawLightDrawsHere).
struct KeptClear {
  const ImageRec* target;
  uint32_t fill;
};

// Fills whole rows ya..yb - 1 of the target. The edge arguments are unused, since a clear has no
// edges.
void KeptClearRows(const void* p, const ConvexEdge*, int, int, int, int ya, int yb) {
  const KeptClear& c = *static_cast<const KeptClear*>(p);
  for (int row = ya; row < yb; ++row) std::fill_n(c.target->Row(row), c.target->width, c.fill);
}

}  // namespace

int ClearDrawTarget() {
  TRACE_CALL("ClearDrawTarget");
  ImageRec* t = CurrentTarget();
  if (!t) {
    FlushDraws();
    return -1;
  }
  // An alpha target clears to transparent, an opaque one to opaque black.
  const uint32_t fill = t->hasAlpha ? 0u : 0xFF000000u;
  const int64_t pixels = static_cast<int64_t>(t->width) * t->height / 4;
  // While draws are kept, the clear is queued like any draw over all rows. If KeepDraw gives no
  // room, it falls through to flushing and filling the rows now.
  if (KeepingDraws() && t->height > 0) {
    ConvexSetUp s;  // no edges: the rows are whole
    s.yStart = 0;
    s.yEnd = t->height;
    s.pixels = pixels;
    if (void* room = KeepDraw(t, s, sizeof(KeptClear), KeptClearRows, true)) {
      new (room) KeptClear{t, fill};
      return 0;
    }
  }
  FlushDraws();
  ForBands(0, t->height, pixels, 8, [&](int y0, int y1) {
    for (int row = y0; row < y1; ++row) std::fill_n(t->Row(row), t->width, fill);
  });
  return 0;
}

void SetPresentHook(PresentHook present) { G().present = present; }

void FinishDrawing() { FlushDraws(); }

// Pending draws finish and background loads are taken in before the hook sees the pixels. The last
// hook argument is 1 only under nearest filtering. With no hook the call still returns 0.
int PresentBackBuffer() {
  TRACE_CALL("PresentBackBuffer");
  FlushDraws();
  FinishAsyncImageLoads();  // pictures loaded in the background become usable
  ImageRec* b = BackBuffer();
  if (!b) return -1;
  if (PresentHook hook = G().present)
    hook(b->Row(0), b->width, b->height, b->Pitch(), State().filter == TEXTURE_FILTER_NEAREST ? 1 : 0);
  return 0;
}

int CopyDrawTargetToImage(int x1, int y1, int x2, int y2, Handle image) {
  TRACE_CALL("CopyDrawTargetToImage", "%d,%d,%d,%d,%d", x1, y1, x2, y2, image);
  FlushDraws();
  ImageRec* t = CurrentTarget();
  ImageRec* dst = FindImage(image);
  // Copying a target onto itself is refused.
  if (!t || !dst || dst == t) return -1;
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  // Clipped to both the target and the room in dst from its corner. x1 = 10, x2 = 500, target 320
  // wide, image 64 wide: x2 = 74, 64 columns.
  x2 = std::min({x2, t->width, x1 + dst->width});
  y2 = std::min({y2, t->height, y1 + dst->height});
  if (x2 <= x1 || y2 <= y1) return 0;
  ++dst->store->changes;
  for (int row = y1; row < y2; ++row) {
    const uint32_t* s = t->Row(row) + x1;
    uint32_t* d = dst->Row(row - y1);
    // Pixels from an opaque target are given full alpha, because the image's alpha is read.
    if (dst->hasAlpha && !t->hasAlpha) {
      for (int i = 0; i < x2 - x1; ++i) d[i] = s[i] | 0xFF000000u;
    } else {
      std::memcpy(d, s, static_cast<size_t>(x2 - x1) * 4);
    }
  }
  return 0;
}

int SaveDrawTargetAsPng(const char* path, int x1, int y1, int x2, int y2, int /*compression*/) {
  TRACE_CALL("SaveDrawTargetAsPng", "%s,%d,%d,%d,%d", path ? path : "", x1, y1, x2, y2);
  FlushDraws();
  ImageRec* t = CurrentTarget();
  if (!t || !path) return -1;
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, t->width);
  y2 = std::min(y2, t->height);
  // An empty rectangle is an error here, while CopyDrawTargetToImage returns 0 for one.
  if (x2 <= x1 || y2 <= y1) return -1;
  const int w = x2 - x1, h = y2 - y1;
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (int row = 0; row < h; ++row) {
    const uint32_t* s = t->Row(y1 + row) + x1;
    uint8_t* d = rgba.data() + static_cast<size_t>(row) * w * 4;
    for (int i = 0; i < w; ++i) {
      const uint32_t p = s[i];
      // Pixels are held as ARGB in a 32-bit word; the PNG rows want R, G, B, A bytes in that
      // order.
      d[4 * i + 0] = static_cast<uint8_t>(p >> 16);
      d[4 * i + 1] = static_cast<uint8_t>(p >> 8);
      d[4 * i + 2] = static_cast<uint8_t>(p);
      d[4 * i + 3] = t->hasAlpha ? static_cast<uint8_t>(p >> 24) : 255;
    }
  }
  const std::string plain = ResolvePlainPath(path);
  return stbi_write_png(plain.c_str(), w, h, 4, rgba.data(), w * 4) ? 0 : -1;
}

Handle CreateSubImage(Handle src, int x, int y, int w, int h) {
  ImageRec* s = FindImage(src);
  // The back buffer cannot be the source of a sub-image.
  if (!s || s == G().backBuffer) return -1;
  return NewSubImage(s, x, y, w, h);
}

Handle CreateSubImageExact(Handle src, int x, int y, int w, int h) { return CreateSubImage(src, x, y, w, h); }

int GetImageSize(Handle image, int* w, int* h) {
  ImageRec* rec = FindImage(image);
  if (!rec) rec = FindMask(image);
  // On failure both sizes read 0.
  if (w) *w = rec ? rec->width : 0;
  if (h) *h = rec ? rec->height : 0;
  return rec ? 0 : -1;
}

int GetImageTextureSize(Handle image, int* w, int* h) { return GetImageSize(image, w, h); }

int DeleteImage(Handle image) {
  TRACE_CALL("DeleteImage", "%d", image);
  if (image <= 0) return -1;
  // A background load still running for the handle is cancelled before the handle is released.
  if (IsHandlePending(image)) CancelAsyncImageLoad(image);
  return ReleaseHandle(image) ? 0 : -1;
}

int DeleteAllImages(int /*flags*/) {
  TRACE_CALL("DeleteAllImages");
  // Cancels background loads before releasing every image and render target. Masks are kept.
  CancelAllAsyncImageLoads();
  ReleaseAllHandles(HandleKind::Image);
  ReleaseAllHandles(HandleKind::RenderTarget);
  return 0;
}

void DeleteAllSoftImages() {}

int DeleteMask(Handle mask) {
  if (!LookupHandle(mask, HandleKind::Mask)) return -1;
  return ReleaseHandle(mask) ? 0 : -1;
}

void DeleteAllMasks() { ReleaseAllHandles(HandleKind::Mask); }

void SetColorReductionMode(int /*mode*/) {}

ScreenColor MakeColor(int r, int g, int b) {
  return 0xFF000000u | (static_cast<uint32_t>(ClampByte(r)) << 16) | (static_cast<uint32_t>(ClampByte(g)) << 8) |
         static_cast<uint32_t>(ClampByte(b));
}

// ---------------------------------------------------------------------------
// Drawing state
// ---------------------------------------------------------------------------

int SetBlendMode(int mode, int amount) {
  TRACE_CALL("SetBlendMode", "%d,%d", mode, amount);
  DrawState& s = State();
  switch (mode) {
    case BLEND_NONE:
    case BLEND_ALPHA:
    case BLEND_ADD:
    case BLEND_SUB:
    case BLEND_MUL:
    case BLEND_INV_DEST:
    case BLEND_INV_SRC:
    case BLEND_MUL_ALPHA: break;
    default: return -1;
  }
  s.blendMode = mode;
  // A negative amount means draw nothing: -5 gives drawNothing with amount 0, and GetBlendMode
  // then reports -1. 300 is stored as 255.
  s.drawNothing = amount < 0;
  s.amount = ClampByte(amount);
  return 0;
}

void GetBlendMode(int* mode, int* amount) {
  if (mode) *mode = State().blendMode;
  if (amount) *amount = State().drawNothing ? -1 : State().amount;
}

int SetColorScale(int r, int g, int b) {
  TRACE_CALL("SetColorScale", "%d,%d,%d", r, g, b);
  DrawState& s = State();
  s.scaleR = ClampByte(r);
  s.scaleG = ClampByte(g);
  s.scaleB = ClampByte(b);
  return 0;
}

void GetColorScale(int* r, int* g, int* b) {
  if (r) *r = State().scaleR;
  if (g) *g = State().scaleG;
  if (b) *b = State().scaleB;
}

void SetSoftwareDrawColor(int r, int g, int b) { SetColorScale(r, g, b); }
void GetDrawColor(int* r, int* g, int* b) { GetColorScale(r, g, b); }

int SetTextureFilter(int filter) {
  TRACE_CALL("SetTextureFilter", "%d", filter);
  // Any value other than nearest selects bilinear.
  State().filter = filter == TEXTURE_FILTER_NEAREST ? TEXTURE_FILTER_NEAREST : TEXTURE_FILTER_BILINEAR;
  return 0;
}

int GetTextureFilter() { return State().filter; }

int SetTextureWrap(int uMode, int vMode, int /*sampler*/) {
  TRACE_CALL("SetTextureWrap", "%d,%d", uMode, vMode);
  // Any value other than repeat selects clamp, for each axis separately.
  State().wrapU = uMode == TEXTURE_WRAP_REPEAT ? TEXTURE_WRAP_REPEAT : TEXTURE_WRAP_CLAMP;
  State().wrapV = vMode == TEXTURE_WRAP_REPEAT ? TEXTURE_WRAP_REPEAT : TEXTURE_WRAP_CLAMP;
  return 0;
}

int SetClipRect(int x1, int y1, int x2, int y2) {
  TRACE_CALL("SetClipRect", "%d,%d,%d,%d", x1, y1, x2, y2);
  // Stored as given, with no ordering or clamping to the target.
  State().clip = ClipRect{x1, y1, x2, y2};
  State().clipSet = true;
  return 0;
}

void GetClipRect(int* x1, int* y1, int* x2, int* y2) {
  const ClipRect c = State().clip;
  if (x1) *x1 = c.x1;
  if (y1) *y1 = c.y1;
  if (x2) *x2 = c.x2;
  if (y2) *y2 = c.y2;
}
