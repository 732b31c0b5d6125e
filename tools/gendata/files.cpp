/*
 * Turns generated ARGB pixels into PNG files and writes any file of the set to disk. WritePng
 * reorders the pixels into RGBA bytes and encodes them in memory with stb_image_write. The
 * encoder's deflate step is routed to zlib, and its output is collected into a byte vector by a
 * callback. The bytes then go through WriteBytes, which uses the map writer to create the file.
 */
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gendata.h"
#include "writers/map_writer.h"

// PNG deflate through zlib at a fast level: the data set is large and made often.
static unsigned char* DeflateForPng(unsigned char* data, int length, int* outLength, int /*quality*/) {
  // compressBound gives zlib's worst-case size, so compress2 cannot run out of room.
  uLongf size = compressBound(static_cast<uLong>(length));
  auto* out = static_cast<unsigned char*>(std::malloc(size));
  if (!out) return nullptr;
  // Level 1 is zlib's fastest; the encoder's quality argument is not used.
  if (compress2(out, &size, data, static_cast<uLong>(length), 1) != Z_OK) {
    std::free(out);
    return nullptr;
  }
  *outLength = static_cast<int>(size);
  return out;
}

// Must be defined before the implementation include so that stb_image_write's PNG encoder calls
// DeflateForPng.
#define STBIW_ZLIB_COMPRESS DeflateForPng
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

// Any file of the set: the folders on the way are made as for the map files.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (WriteMapFile(path, bytes)) return true;
  // Reports the errno left by the failed write.
  std::fprintf(stderr, "gendata: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
  return false;
}

namespace {

void AppendToVector(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

bool WritePng(const std::string& path, const std::vector<uint32_t>& argb, int width, int height) {
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  // Copies at most what fits the image; if `argb` is short, the remaining pixels stay transparent
  // black.
  for (size_t i = 0; i < argb.size() && i * 4 < rgba.size(); ++i) {
    const uint32_t p = argb[i];
    rgba[i * 4 + 0] = static_cast<uint8_t>(p >> 16);
    rgba[i * 4 + 1] = static_cast<uint8_t>(p >> 8);
    rgba[i * 4 + 2] = static_cast<uint8_t>(p);
    rgba[i * 4 + 3] = static_cast<uint8_t>(p >> 24);
  }
  std::vector<uint8_t> png;
  // Rows are width × 4 bytes with no padding.
  if (!stbi_write_png_to_func(AppendToVector, &png, width, height, 4, rgba.data(), width * 4)) {
    std::fprintf(stderr, "gendata: cannot encode %s\n", path.c_str());
    return false;
  }
  return WriteBytes(path, png);
}
