// The LZ packer: the inverse of LzUnpack (archive/lz.h), for the archive
// and font-data writers, the tools and the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Packs `size` bytes into one block (hash-chain match search). The escape byte
// is the least frequent byte of the input. Never emits the repeat-distance code.
std::vector<uint8_t> LzPack(const uint8_t* data, size_t size);
