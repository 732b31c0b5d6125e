// The fast path for the PNGs the game mostly loads: 8-bit RGB or RGBA, not
// interlaced, no palette and no transparent colour. libdeflate inflates the
// whole image data at once; the rows are unfiltered and turned into 0xAARRGGBB
// pixels in one pass. Any other PNG, and any file this path finds fault with
// (a bad checksum, too little or too much image data, an unknown filter, a
// chunk it does not take), is left to stb_image, which then decides alone: the
// pixels are the same either way, only faster here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace render {

struct ImageRec;

// The picture, or nullptr when this path does not take the file (the caller
// decodes it with stb_image). Pixels of colour `key` turn transparent when
// keyOn; *anyClear tells whether any pixel came out fully transparent.
ImageRec* DecodePngFast(const uint8_t* data, size_t size, bool keyOn, uint32_t key, bool* anyClear);

}  // namespace render
