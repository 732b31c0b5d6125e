// The fast PNG path (png_fast.h). It takes only what it can decode exactly as
// stb_image does and refuses the rest before or while decoding; the identity
// test (tests/png_decode_test.cpp) and the image fuzz target compare the two.
#include "platform/png_fast.h"

#include <libdeflate.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/render_internal.h"

namespace render {
namespace {

constexpr uint32_t kPngIhdr = 0x49484452u;  // "IHDR"
constexpr uint32_t kPngIdat = 0x49444154u;  // "IDAT"
constexpr uint32_t kPngIend = 0x49454E44u;  // "IEND"
constexpr uint32_t kPngTrns = 0x74524E53u;  // "tRNS"
constexpr int kPngMaxSide = 8192;           // as stb_image.cpp and the pixel stores

uint32_t PngBe32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

// One inflater per thread (the decoding pool's workers and the game thread).
struct PngInflater {
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  ~PngInflater() { libdeflate_free_decompressor(d); }
};

libdeflate_decompressor* ThreadInflater() {
  thread_local PngInflater inflater;
  return inflater.d;
}

// The filters, undone in place on one row: `cur` holds the filtered bytes of
// the row, `prev` the row above already undone (zeros for the first row).
uint8_t PngPaeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

void UnfilterScalar(int filter, uint8_t* cur, const uint8_t* prev, size_t n, int bpp) {
  switch (filter) {
    case 1:
      for (size_t i = bpp; i < n; ++i) cur[i] = static_cast<uint8_t>(cur[i] + cur[i - bpp]);
      break;
    case 2:
      for (size_t i = 0; i < n; ++i) cur[i] = static_cast<uint8_t>(cur[i] + prev[i]);
      break;
    case 3:
      for (size_t i = 0; i < n; ++i) {
        const int left = i >= static_cast<size_t>(bpp) ? cur[i - bpp] : 0;
        cur[i] = static_cast<uint8_t>(cur[i] + ((left + prev[i]) >> 1));
      }
      break;
    case 4:
      for (size_t i = 0; i < n; ++i) {
        const bool first = i < static_cast<size_t>(bpp);
        cur[i] = static_cast<uint8_t>(cur[i] + PngPaeth(first ? 0 : cur[i - bpp], prev[i], first ? 0 : prev[i - bpp]));
      }
      break;
    default: break;
  }
}

#if defined(__SSE2__)
// One pixel (3 or 4 bytes) per step in the low lanes of a register: the left
// pixel is carried in a register, so the chain of dependencies stays short.
template <int BPP>
__m128i PngLoadPixel(const uint8_t* p) {
  uint32_t v = 0;
  std::memcpy(&v, p, BPP);
  return _mm_cvtsi32_si128(static_cast<int>(v));
}

template <int BPP>
void PngStorePixel(uint8_t* p, __m128i v) {
  const uint32_t w = static_cast<uint32_t>(_mm_cvtsi128_si32(v));
  std::memcpy(p, &w, BPP);
}

// The Paeth predictor on 16-bit lanes of a (left), b (above) and c (above
// left): p - a = b - c, p - b = a - c, p - c = (b - c) + (a - c). It is a
// unless pa > min(pb, pc); then b unless pb > pc. Ties go to a, then b.
inline __m128i PngPaethNearest(__m128i a, __m128i b, __m128i c) {
  const __m128i zero = _mm_setzero_si128();
  __m128i pa = _mm_sub_epi16(b, c);
  __m128i pb = _mm_sub_epi16(a, c);
  __m128i pc = _mm_add_epi16(pa, pb);
  pa = _mm_max_epi16(pa, _mm_sub_epi16(zero, pa));
  pb = _mm_max_epi16(pb, _mm_sub_epi16(zero, pb));
  pc = _mm_max_epi16(pc, _mm_sub_epi16(zero, pc));
  const __m128i notA = _mm_cmpgt_epi16(pa, _mm_min_epi16(pb, pc));
  const __m128i useC = _mm_cmpgt_epi16(pb, pc);
  const __m128i bOrC = _mm_or_si128(_mm_andnot_si128(useC, b), _mm_and_si128(useC, c));
  return _mm_or_si128(_mm_andnot_si128(notA, a), _mm_and_si128(notA, bOrC));
}

template <int BPP>
void UnfilterSse2(int filter, uint8_t* cur, const uint8_t* prev, size_t n) {
  const __m128i zero = _mm_setzero_si128();
  switch (filter) {
    case 1: {
      __m128i a = zero;
      for (size_t i = 0; i < n; i += BPP) {
        a = _mm_add_epi8(a, PngLoadPixel<BPP>(cur + i));
        PngStorePixel<BPP>(cur + i, a);
      }
      break;
    }
    case 2: {
      size_t i = 0;
      for (; i + 16 <= n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cur + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prev + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cur + i), _mm_add_epi8(x, b));
      }
      for (; i < n; ++i) cur[i] = static_cast<uint8_t>(cur[i] + prev[i]);
      break;
    }
    case 3: {
      const __m128i one = _mm_set1_epi8(1);
      __m128i a = zero;
      for (size_t i = 0; i < n; i += BPP) {
        const __m128i b = PngLoadPixel<BPP>(prev + i);
        // (a + b) >> 1 without overflow: the rounded-up average less the carry.
        __m128i avg = _mm_avg_epu8(a, b);
        avg = _mm_sub_epi8(avg, _mm_and_si128(_mm_xor_si128(a, b), one));
        a = _mm_add_epi8(PngLoadPixel<BPP>(cur + i), avg);
        PngStorePixel<BPP>(cur + i, a);
      }
      break;
    }
    case 4: {
      __m128i a = zero, c = zero;
      for (size_t i = 0; i < n; i += BPP) {
        const __m128i b = _mm_unpacklo_epi8(PngLoadPixel<BPP>(prev + i), zero);
        const __m128i x = _mm_unpacklo_epi8(PngLoadPixel<BPP>(cur + i), zero);
        const __m128i nearest = PngPaethNearest(a, b, c);
        // Byte lanes wrap modulo 256; the high bytes of both stay 0.
        a = _mm_add_epi8(x, nearest);
        PngStorePixel<BPP>(cur + i, _mm_packus_epi16(a, a));
        c = b;
      }
      break;
    }
    default: break;
  }
}
#endif

#if defined(__SSE2__)
// Two rows of RGBA pixels that both use the Paeth filter, undone together: a
// pixel of the lower row needs only pixels of the upper row to its left, so
// the upper row's pixel k and the lower row's pixel k - 1 share one register
// (8 lanes of 16 bits) and one pass of the predictor's chain of steps.
void UnfilterPaethPair4(uint8_t* upper, const uint8_t* prev, uint8_t* lower, size_t n) {
  const __m128i zero = _mm_setzero_si128();
  const size_t pixels = n / 4;
  // Low half: the upper row; high half: the lower row, one pixel behind.
  __m128i a = zero, c = zero;
  for (size_t k = 0; k <= pixels; ++k) {
    const bool up = k<pixels, low = k> 0;
    const __m128i above = up ? PngLoadPixel<4>(prev + k * 4) : zero;
    const __m128i x0 = up ? PngLoadPixel<4>(upper + k * 4) : zero;
    const __m128i x1 = low ? PngLoadPixel<4>(lower + (k - 1) * 4) : zero;
    // b: the pixel above each; for the lower row that is the upper row's last result.
    const __m128i b = _mm_unpacklo_epi64(_mm_unpacklo_epi8(above, zero), a);
    const __m128i x = _mm_unpacklo_epi8(_mm_unpacklo_epi32(x0, x1), zero);
    const __m128i nearest = PngPaethNearest(a, b, c);
    // At k = 0 the high half works on zeros and gives 0: the lower row's
    // left neighbour before its first pixel.
    a = _mm_add_epi8(x, nearest);
    c = b;
    const __m128i packed = _mm_packus_epi16(a, a);
    if (up) PngStorePixel<4>(upper + k * 4, packed);
    if (low) PngStorePixel<4>(lower + (k - 1) * 4, _mm_srli_si128(packed, 4));
  }
}
#endif

void UnfilterRow(int filter, uint8_t* cur, const uint8_t* prev, size_t n, int bpp) {
#if defined(__SSE2__)
  if (bpp == 4) return UnfilterSse2<4>(filter, cur, prev, n);
  if (bpp == 3) return UnfilterSse2<3>(filter, cur, prev, n);
#endif
  UnfilterScalar(filter, cur, prev, n, bpp);
}

// One unfiltered row into 0xAARRGGBB pixels; returns whether any came out
// fully transparent.
bool ConvertRgbaRow(const uint8_t* s, uint32_t* out, int w, bool keyOn, uint32_t key) {
  int x = 0;
  bool clear = false;
#if defined(__SSE2__)
  const __m128i lowMask = _mm_set1_epi32(0x00FF00FF);
  const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i keyVec = _mm_set1_epi32(keyOn ? static_cast<int>(key) : -1);  // -1 matches no colour
  __m128i clearAny = _mm_setzero_si128();
  for (; x + 4 <= w; x += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + static_cast<size_t>(x) * 4));
    // Bytes R G B A -> B G R A: swap the first and third byte of each pixel.
    const __m128i rb = _mm_and_si128(v, lowMask);
    const __m128i swapped = _mm_or_si128(_mm_slli_epi32(rb, 16), _mm_srli_epi32(rb, 16));
    __m128i p = _mm_or_si128(_mm_andnot_si128(lowMask, v), _mm_and_si128(swapped, lowMask));
    p = _mm_andnot_si128(_mm_cmpeq_epi32(_mm_and_si128(p, colour), keyVec), p);
    clearAny = _mm_or_si128(clearAny, _mm_cmpeq_epi32(_mm_and_si128(p, alpha), _mm_setzero_si128()));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), p);
  }
  clear = _mm_movemask_epi8(clearAny) != 0;
#endif
  for (; x < w; ++x) {
    const uint8_t* q = s + static_cast<size_t>(x) * 4;
    uint32_t p = (static_cast<uint32_t>(q[3]) << 24) | (static_cast<uint32_t>(q[0]) << 16) |
                 (static_cast<uint32_t>(q[1]) << 8) | q[2];
    if (keyOn && (p & 0x00FFFFFFu) == key) p = 0;
    clear |= (p >> 24) == 0;
    out[x] = p;
  }
  return clear;
}

bool ConvertRgbRow(const uint8_t* s, uint32_t* out, int w, bool keyOn, uint32_t key) {
  bool clear = false;
  for (int x = 0; x < w; ++x, s += 3) {
    uint32_t p = 0xFF000000u | (static_cast<uint32_t>(s[0]) << 16) | (static_cast<uint32_t>(s[1]) << 8) | s[2];
    if (keyOn && (p & 0x00FFFFFFu) == key) p = 0;
    clear |= p == 0;
    out[x] = p;
  }
  return clear;
}

struct PngBuffer {
  uint8_t* bytes = nullptr;
  ~PngBuffer() { std::free(bytes); }
};

}  // namespace

ImageRec* DecodePngFast(const uint8_t* data, size_t size, bool keyOn, uint32_t key, bool* anyClear) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  *anyClear = false;
  if (!data || size < 8 + 8 + 13 + 4 || std::memcmp(data, kSignature, 8) != 0) return nullptr;
  // The header: the first chunk, as stb_image requires.
  const uint8_t* ihdr = data + 8;
  if (PngBe32(ihdr) != 13 || PngBe32(ihdr + 4) != kPngIhdr) return nullptr;
  const uint32_t width = PngBe32(ihdr + 8), height = PngBe32(ihdr + 12);
  const int depth = ihdr[16], colourType = ihdr[17];
  if (width == 0 || height == 0 || width > kPngMaxSide || height > kPngMaxSide) return nullptr;
  if (depth != 8 || (colourType != 2 && colourType != 6)) return nullptr;
  if (ihdr[18] != 0 || ihdr[19] != 0 || ihdr[20] != 0) return nullptr;  // methods; interlacing
  const int bpp = colourType == 6 ? 4 : 3;

  // The chunks up to IEND: image data gathered, ancillary chunks passed over;
  // a transparent colour or any other critical chunk goes to stb_image.
  struct Span {
    const uint8_t* bytes;
    size_t length;
  };
  std::vector<Span> spans;
  size_t total = 0;
  bool ended = false;
  for (size_t pos = 8 + 8 + 13 + 4; size - pos >= 12;) {
    const uint32_t length = PngBe32(data + pos), type = PngBe32(data + pos + 4);
    if (length > (1u << 30) || size - pos - 12 < length) return nullptr;
    const uint8_t* body = data + pos + 8;
    pos += static_cast<size_t>(length) + 12;
    if (type == kPngIend) {
      ended = true;
      break;
    }
    if (type == kPngIdat) {
      spans.push_back({body, length});
      total += length;
    } else if (type == kPngTrns || (type & 0x20000000u) == 0) {
      return nullptr;
    }
  }
  if (!ended || spans.empty()) return nullptr;
  std::vector<uint8_t> gathered;
  if (spans.size() > 1) {
    gathered.reserve(total);
    for (const Span& span : spans) gathered.insert(gathered.end(), span.bytes, span.bytes + span.length);
  }
  const uint8_t* zdata = spans.size() == 1 ? spans[0].bytes : gathered.data();

  const size_t rowBytes = static_cast<size_t>(width) * bpp;
  const size_t rawBytes = (rowBytes + 1) * height;
  libdeflate_decompressor* inflater = ThreadInflater();
  if (!inflater) return nullptr;
  PngBuffer raw;
  raw.bytes = static_cast<uint8_t*>(std::malloc(rawBytes));
  if (!raw.bytes) return nullptr;
  // Exactly the image's bytes, checksum right: anything else is stb_image's.
  if (libdeflate_zlib_decompress(inflater, zdata, total, raw.bytes, rawBytes, nullptr) != LIBDEFLATE_SUCCESS)
    return nullptr;
  for (uint32_t y = 0; y < height; ++y)
    if (raw.bytes[y * (rowBytes + 1)] > 4) return nullptr;  // an unknown filter

  ImageRec* rec = NewImageRecord(static_cast<int>(width), static_cast<int>(height), true, 0u, false);
  if (!rec) return nullptr;
  std::vector<uint8_t> zeros(rowBytes, 0);
  const uint8_t* prev = zeros.data();
  bool clear = false;
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* line = raw.bytes + y * (rowBytes + 1);
    uint8_t* cur = line + 1;
#if defined(__SSE2__)
    uint8_t* nextLine = line + rowBytes + 1;
    if (bpp == 4 && line[0] == 4 && y + 1 < height && nextLine[0] == 4) {
      UnfilterPaethPair4(cur, prev, nextLine + 1, rowBytes);
      clear |= ConvertRgbaRow(cur, rec->Row(static_cast<int>(y)), static_cast<int>(width), keyOn, key);
      prev = cur;
      ++y;
      cur = nextLine + 1;
      clear |= ConvertRgbaRow(cur, rec->Row(static_cast<int>(y)), static_cast<int>(width), keyOn, key);
      prev = cur;
      continue;
    }
#endif
    UnfilterRow(line[0], cur, prev, rowBytes, bpp);
    uint32_t* out = rec->Row(static_cast<int>(y));
    clear |= bpp == 4 ? ConvertRgbaRow(cur, out, static_cast<int>(width), keyOn, key)
                      : ConvertRgbRow(cur, out, static_cast<int>(width), keyOn, key);
    prev = cur;
  }
  *anyClear = clear;
  return rec;
}

}  // namespace render
