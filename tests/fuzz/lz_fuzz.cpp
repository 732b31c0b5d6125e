// Fuzzes the LZ unpacker on raw blocks, and the packer by a round trip.
#include <cstring>
#include <vector>

#include "archive/lz.h"
#include "platform/log.h"
#include "writers/lz_pack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = [] {
    SetLogToStderr(0);
    return true;
  }();
  (void)quiet;
  // The input as a block.
  const int64_t declared = LzUnpack(data, size, nullptr, 0);
  if (declared >= 0 && declared <= (1 << 20)) {
    std::vector<uint8_t> out(static_cast<size_t>(declared));
    LzUnpack(data, size, out.data(), out.size());
  }
  // The input as content: packing and unpacking give it back.
  const std::vector<uint8_t> packed = LzPack(data, size);
  std::vector<uint8_t> back(size);
  if (LzUnpack(packed.data(), packed.size(), back.data(), back.size()) != static_cast<int64_t>(size) ||
      (size && std::memcmp(back.data(), data, size) != 0)) {
    __builtin_trap();
  }
  return 0;
}
