// The LZ packer: greedy parsing over hash chains of 4-byte prefixes.
#include "writers/lz_pack.h"

#include <algorithm>
#include <cstring>

#include "archive/lz.h"
#include "common/bytes.h"

namespace {

constexpr int kMaxHashBits = 17;
constexpr size_t kWindow = size_t{1} << 22;  // 4 MiB of history is searched
constexpr int kChainDepth = 48;
constexpr size_t kMinMatch = 4;
constexpr size_t kGoodEnough = 256;  // a match this long ends the chain search

uint32_t Hash4(const uint8_t* p, int bits) { return (LoadLE32(p) * 2654435761u) >> (32 - bits); }

// Bytes a match of this distance value costs (escape, code, length byte, distance).
size_t MatchCost(size_t length, uint32_t d) {
  size_t cost = 2 + (length - 4 >= 32 ? 1 : 0);
  return cost + (d < 0x100 ? 1 : d < 0x10000 ? 2 : 3);
}

struct Emitter {
  std::vector<uint8_t>& out;
  uint8_t escape;

  void Literal(uint8_t b) {
    out.push_back(b);
    if (b == escape) out.push_back(b);
  }
  void Match(size_t length, uint32_t d) {
    const uint32_t lenValue = static_cast<uint32_t>(length - 4);  // up to 8191
    const uint32_t type = d < 0x100 ? 0 : d < 0x10000 ? 1 : 2;
    uint32_t cc = ((lenValue & 31) << 3) | type;
    const bool extra = lenValue >= 32;
    if (extra) cc |= 4;
    // Codes at or above the escape are shifted up by one so E itself stays free.
    const uint8_t c = static_cast<uint8_t>(cc >= escape ? cc + 1 : cc);
    out.push_back(escape);
    out.push_back(c);
    if (extra) out.push_back(static_cast<uint8_t>(lenValue >> 5));
    out.push_back(static_cast<uint8_t>(d));
    if (type >= 1) out.push_back(static_cast<uint8_t>(d >> 8));
    if (type >= 2) out.push_back(static_cast<uint8_t>(d >> 16));
  }
};

}  // namespace

std::vector<uint8_t> LzPack(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  out.reserve(kLzHeaderSize + size + size / 64 + 16);
  out.resize(kLzHeaderSize);

  size_t counts[256] = {};
  for (size_t i = 0; i < size; ++i) counts[data[i]]++;
  uint8_t escape = 0;
  for (int b = 1; b < 256; ++b) {
    if (counts[b] < counts[escape]) escape = static_cast<uint8_t>(b);
  }
  Emitter emit{out, escape};

  // Hash heads and a ring of chain links (a power of two, at most the window).
  int hashBits = 8;  // small inputs get a small table
  while (hashBits < kMaxHashBits && (size_t{1} << hashBits) < size) ++hashBits;
  std::vector<int64_t> headTable(size_t{1} << hashBits, -1);
  size_t ringSize = 1;
  while (ringSize < size && ringSize < kWindow) ringSize <<= 1;
  std::vector<int64_t> ring(ringSize, -1);
  int64_t* head = headTable.data();
  int64_t* chain = ring.data();
  const size_t ringMask = ringSize - 1;
  auto insert = [&](size_t p, uint32_t h) {
    chain[p & ringMask] = head[h];
    head[h] = static_cast<int64_t>(p);
  };

  size_t pos = 0;
  size_t misses = 0;  // positions in a row without a match: data that does not pack is skimmed
  while (pos < size) {
    size_t bestLen = 0;
    size_t bestDist = 0;
    if (pos + kMinMatch <= size) {
      const uint32_t h = Hash4(data + pos, hashBits);
      int64_t cand = head[h];
      const size_t maxLen = std::min(kLzMaxMatchLength, size - pos);
      const uint8_t* here = data + pos;
      for (int depth = 0; cand >= 0 && depth < kChainDepth; ++depth) {
        const size_t c = static_cast<size_t>(cand);
        const size_t dist = pos - c;
        if (dist > ringSize || dist > kLzMaxDistance) break;
        const uint8_t* there = data + c;
        if (there[bestLen] == here[bestLen] && LoadLE32(there) == LoadLE32(here)) {
          size_t len = 4;
          while (len < maxLen && there[len] == here[len]) ++len;
          if (len > bestLen && MatchCost(len, static_cast<uint32_t>(dist - 1)) < len) {
            bestLen = len;
            bestDist = dist;
            if (len == maxLen || len >= kGoodEnough) break;
          }
        }
        const int64_t next = chain[c & ringMask];
        if (next >= cand) break;
        cand = next;
      }
      insert(pos, h);
    }
    if (bestLen == 0) {
      const size_t step = 1 + (++misses >> 7);
      for (size_t i = 0; i < step && pos < size; ++i) emit.Literal(data[pos++]);
      continue;
    }
    misses = 0;
    emit.Match(bestLen, static_cast<uint32_t>(bestDist - 1));
    for (size_t i = 1; i < bestLen; ++i) {
      const size_t p = pos + i;
      if (p + kMinMatch <= size) insert(p, Hash4(data + p, hashBits));
    }
    pos += bestLen;
  }

  StoreLE32(out.data(), static_cast<uint32_t>(size));
  StoreLE32(out.data() + 4, static_cast<uint32_t>(out.size()));
  out[8] = escape;
  return out;
}
