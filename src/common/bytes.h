// Little-endian field readers and writers with bounds checks, for every binary
// format the game reads or writes. A reader that runs past its end stops
// moving, returns 0 for the field and remembers that it failed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Reads little-endian fields from a borrowed buffer. The failed flag is sticky: once one read runs
// short, Has is false for every later read, so each returns 0 or false and leaves pos alone. A
// caller can read a whole record and check failed once at the end.
struct ByteReader {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t pos = 0;
  bool failed = false;

  ByteReader() = default;
  ByteReader(const void* bytes, size_t length) : data(static_cast<const uint8_t*>(bytes)), size(length) {}

  // Returns 0 instead of wrapping when pos has been set past size directly.
  size_t Remaining() const { return pos <= size ? size - pos : 0; }
  // Comparing n with the remaining count, not pos + n with size, means a huge n cannot overflow
  // into a false pass.
  bool Has(size_t n) const { return !failed && n <= Remaining(); }

  bool Skip(size_t n) {
    if (!Has(n)) return Fail();
    pos += n;
    return true;
  }
  // Accepts offset == size, the end of the data. A reader that has already failed stays failed
  // after a Seek.
  bool Seek(size_t offset) {
    if (offset > size) return Fail();
    pos = offset;
    return true;
  }
  bool Bytes(void* out, size_t n) {
    if (!Has(n)) return Fail();
    // With n == 0 the copy is skipped, so a zero-length read never hands memcpy a null source.
    if (n) std::memcpy(out, data + pos, n);
    pos += n;
    return true;
  }
  uint8_t U8() {
    // The comma expression sets the failed flag and then yields 0 as the field.
    if (!Has(1)) return Fail(), 0;
    return data[pos++];
  }
  uint16_t U16() {
    if (!Has(2)) return Fail(), 0;
    uint16_t v = static_cast<uint16_t>(data[pos] | (data[pos + 1] << 8));
    pos += 2;
    return v;
  }
  uint32_t U32() {
    if (!Has(4)) return Fail(), 0;
    uint32_t v = static_cast<uint32_t>(data[pos]) | (static_cast<uint32_t>(data[pos + 1]) << 8) |
                 (static_cast<uint32_t>(data[pos + 2]) << 16) | (static_cast<uint32_t>(data[pos + 3]) << 24);
    pos += 4;
    return v;
  }
  // Low word first. With 6 bytes left, lo is read, hi fails and returns 0, and the result is lo
  // with failed set.
  uint64_t U64() {
    uint64_t lo = U32();
    uint64_t hi = U32();
    return lo | (hi << 32);
  }
  // The signed readers keep the bit pattern: the bytes FF FF read through S16 give -1.
  int8_t S8() { return static_cast<int8_t>(U8()); }
  int16_t S16() { return static_cast<int16_t>(U16()); }
  int32_t S32() { return static_cast<int32_t>(U32()); }
  // The float's bits are copied, not converted. A failed read gives bits 0, which is 0.0f.
  float F32() {
    uint32_t bits = U32();
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
  }

 private:
  bool Fail() {
    failed = true;
    return false;
  }
};

// Writes into a fixed buffer; writing past its end marks the writer failed.
struct ByteWriter {
  uint8_t* data = nullptr;
  size_t size = 0;
  size_t pos = 0;
  bool failed = false;

  ByteWriter() = default;
  ByteWriter(void* bytes, size_t length) : data(static_cast<uint8_t*>(bytes)), size(length) {}

  // Uses the same overflow-safe check as the reader. A failed writer refuses every later write,
  // and pos stays where the first failure left it.
  bool Has(size_t n) const { return !failed && pos <= size && n <= size - pos; }
  bool Bytes(const void* in, size_t n) {
    if (!Has(n)) return failed = true, false;
    if (n) std::memcpy(data + pos, in, n);
    pos += n;
    return true;
  }
  bool Zeros(size_t n) {
    if (!Has(n)) return failed = true, false;
    std::memset(data + pos, 0, n);
    pos += n;
    return true;
  }
  bool U8(uint8_t v) { return Bytes(&v, 1); }
  bool U16(uint16_t v) {
    uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    return Bytes(b, 2);
  }
  bool U32(uint32_t v) {
    uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                    static_cast<uint8_t>(v >> 24)};
    return Bytes(b, 4);
  }
  // Writes the low word first. With only 4 bytes of room, the low half is written and the writer
  // is then marked failed.
  bool U64(uint64_t v) { return U32(static_cast<uint32_t>(v)) && U32(static_cast<uint32_t>(v >> 32)); }
  bool S8(int8_t v) { return U8(static_cast<uint8_t>(v)); }
  bool S16(int16_t v) { return U16(static_cast<uint16_t>(v)); }
  bool S32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
  bool F32(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return U32(bits);
  }
};

// Single-field helpers for code that patches bytes in place.
inline uint16_t LoadLE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// No bounds check: the caller must guarantee that 4 bytes are readable at p.
inline uint32_t LoadLE32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
inline void StoreLE16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void StoreLE32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
