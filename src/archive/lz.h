// The LZ block format shared by archive entries and font-data files.
//
// A block is a 9-byte header (u32 unpackedSize, u32 packedSize counting the
// header, one escape byte E) followed by codes: a byte other than E is a
// literal; E E is one literal E; E c is a match whose length and distance
// follow from c (see LzUnpack).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kLzHeaderSize = 9;
constexpr size_t kLzMaxMatchLength = 8195;
constexpr uint32_t kLzMaxDistance = 1u << 24;

struct LzBlockHeader {
  uint32_t unpackedSize = 0;
  uint32_t packedSize = 0;  // the whole block, header included
  uint8_t escape = 0;
};

// Reads the header of a block of `size` bytes; false when it is too short or
// its packedSize is below the header or above `size`.
bool ReadLzBlockHeader(const uint8_t* block, size_t size, LzBlockHeader* out);

// Unpacks a block of `size` bytes. Without an output buffer it gives the
// block's unpackedSize at once. With one, it needs outSize >= unpackedSize and
// gives unpackedSize, or -1 (with a log line) when the block is malformed:
// codes that run past packedSize, a match that reaches before the output's
// start, or output that would pass unpackedSize.
int64_t LzUnpack(const uint8_t* block, size_t size, uint8_t* out, size_t outSize);
