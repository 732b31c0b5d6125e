// Feeds arbitrary bytes to the image decoder the game uses, then draws
// whatever decoded with rotation and filtering onto a small target. The
// decoder's PNG fast path must give what stb_image alone gives for a PNG: the
// same failure or the same pixels, else the target stops.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/render.h"
#include "platform/render_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  // A few bytes of run-length picture can claim 4,000 x 4,000 pixels; decoding
  // that only measures the decoder's speed and makes single inputs take
  // seconds, so the fuzzer keeps to pictures of up to a million pixels.
  int claimedW = 0, claimedH = 0;
  if (render::PeekImageSize(data, static_cast<int>(size), &claimedW, &claimedH) &&
      static_cast<long long>(claimedW) * claimedH > (1 << 20))
    return 0;
  render::ImageRec* rec = render::DecodeImage(data, static_cast<int>(size), true);
  // Only PNGs can take the fast path. Other formats are stb_image's on both
  // sides, and a cut-short TGA leaves rows of its picture unwritten by
  // stb_image, so two decodes of one such file need not agree.
  static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size >= 8 && std::memcmp(data, kPngSignature, 8) == 0) {
    render::ImageRec* stb = render::DecodeImageWith(render::PngDecoder::Stb, data, static_cast<int>(size), true,
                                                    0x0000FF00u);  // the key in force: green until the game sets one
    if ((rec == nullptr) != (stb == nullptr)) __builtin_trap();
    if (rec) {
      if (rec->width != stb->width || rec->height != stb->height) __builtin_trap();
      for (int y = 0; y < rec->height; ++y)
        if (std::memcmp(rec->Row(y), stb->Row(y), static_cast<size_t>(rec->width) * 4) != 0) __builtin_trap();
    }
    render::FreeImageRecord(stb);
  }
  if (!rec) return 0;
  const bool small = rec->width * rec->height <= 256 * 256;  // large ones only decode
  const Handle img = render::RegisterImage(rec, HandleKind::Image);
  if (!small) {
    DeleteImage(img);
    return 0;
  }
  SetCreateWithAlphaFlag(1);
  const Handle target = CreateRenderTarget(64, 64);
  SetCreateWithAlphaFlag(0);
  SetDrawTarget(target);
  SetBlendMode(BLEND_ALPHA, 200);
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  DrawImageRotated(32, 32, 0.7, 0.4, img, 1, 1);
  FilterImage(img, FILTER_GAUSS, 8, 100);
  DeleteImage(img);
  DeleteImage(target);
  return 0;
}
