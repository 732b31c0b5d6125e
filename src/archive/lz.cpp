/*
 * Unpacks one LZ block into a caller-supplied buffer. ReadLzBlockHeader checks that the header
 * fits and that packedSize lies between the header and the given size. LzUnpack then walks an
 * input index and an output index together: it copies literals, turns E E into an E, and copies E
 * c matches from earlier output. It bounds each read and write before making it. Every failure in
 * LzUnpack logs a line and returns -1.
 */
#include "archive/lz.h"

#include <cstring>

#include "common/bytes.h"
#include "platform/log.h"

bool ReadLzBlockHeader(const uint8_t* block, size_t size, LzBlockHeader* out) {
  if (!block || size < kLzHeaderSize) return false;
  ByteReader r(block, size);
  LzBlockHeader h;
  h.unpackedSize = r.U32();
  h.packedSize = r.U32();
  h.escape = r.U8();
  // The codes that LzUnpack reads end at packedSize, so packedSize must lie inside the given block
  // and cover at least the header.
  if (r.failed || h.packedSize < kLzHeaderSize || h.packedSize > size) return false;
  if (out) *out = h;
  return true;
}

int64_t LzUnpack(const uint8_t* block, size_t size, uint8_t* out, size_t outSize) {
  LzBlockHeader h;
  if (!ReadLzBlockHeader(block, size, &h)) {
    WriteLog("LZ block header is damaged\n");
    return -1;
  }
  // A null buffer only asks for the size; the codes are not checked on this path.
  if (!out) return h.unpackedSize;
  if (outSize < h.unpackedSize) {
    WriteLog("LZ output buffer too small (%zu for %u)\n", outSize, h.unpackedSize);
    return -1;
  }
  const uint8_t E = h.escape;
  const uint8_t* in = block + kLzHeaderSize;
  const size_t inSize = h.packedSize - kLzHeaderSize;
  const size_t outEnd = h.unpackedSize;
  size_t ip = 0;
  size_t op = 0;
  uint64_t previous = 0;  // the previous match's distance

  while (ip < inSize) {
    uint8_t b = in[ip++];
    if (b != E) {
      if (op >= outEnd) goto overflow;
      out[op++] = b;
      continue;
    }
    if (ip >= inSize) goto truncated;
    uint8_t c = in[ip++];
    if (c == E) {
      if (op >= outEnd) goto overflow;
      out[op++] = E;
      continue;
    }
    // Codes above E shift down by one so that c == E stays free for the escaped literal. In cc,
    // bits 3..7 give the length base, bit 2 adds a length byte and bits 0..1 pick the distance
    // form. For example, with E 0x10 and c 0x29: cc is 40, the length is 5 + 4 = 9, there is no
    // extra byte, and form 0 reads a one-byte distance.
    const uint32_t cc = c > E ? c - 1u : c;
    size_t length = (cc >> 3) + 4;
    if (cc & 4) {
      if (ip >= inSize) goto truncated;
      // cc >> 3 fills only the low 5 bits, so the extra byte sits above them: at most (31 | 255 <<
      // 5) + 4 = 8195.
      length = ((cc >> 3) | (static_cast<size_t>(in[ip++]) << 5)) + 4;
    }
    uint64_t d = 0;
    switch (cc & 3) {
      case 0:
        if (inSize - ip < 1) goto truncated;
        d = in[ip];
        ip += 1;
        break;
      case 1:
        if (inSize - ip < 2) goto truncated;
        d = LoadLE16(in + ip);
        ip += 2;
        break;
      case 2:
        if (inSize - ip < 3) goto truncated;
        d = LoadLE16(in + ip) | (static_cast<uint64_t>(in[ip + 2]) << 16);
        ip += 3;
        break;
      default:
        // The previous match's distance, which the +1 below moves one byte further back.
        d = previous;
        break;
    }
    // A stored 0 means one byte back, so every match reaches at least one byte.
    const uint64_t distance = d + 1;
    previous = distance;
    if (distance > op) {
      WriteLog("LZ match reaches %llu bytes back from %zu\n", static_cast<unsigned long long>(distance), op);
      return -1;
    }
    // op never passes outEnd, so this subtraction cannot wrap.
    if (length > outEnd - op) goto overflow;
    const uint8_t* from = out + op - distance;
    uint8_t* to = out + op;
    if (distance >= length) {
      std::memcpy(to, from, length);
    } else {
      // Byte by byte on purpose: a distance below the length repeats the last bytes.
      for (size_t i = 0; i < length; ++i) to[i] = from[i];
    }
    op += length;
  }
  // The codes must fill exactly unpackedSize bytes; stopping short is an error too.
  if (op != outEnd) {
    WriteLog("LZ block ends after %zu of %zu bytes\n", op, outEnd);
    return -1;
  }
  return h.unpackedSize;

truncated:
  WriteLog("LZ code runs past the end of its block\n");
  return -1;
overflow:
  WriteLog("LZ output passes its size of %zu bytes\n", outEnd);
  return -1;
}
