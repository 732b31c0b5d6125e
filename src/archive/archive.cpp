// The archive file format: keys and scrambling, opening streamed and
// in-memory archives, name keys, path resolution and directory search.
#include "archive/archive.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "archive/archive_internal.h"
#include "common/bytes.h"
#include "platform/log.h"

namespace {

// Key material constants; the packer uses the same values.
constexpr uint8_t kFillA = 0xA7;  // the key of archives without a key string
// MakeFallbackArchiveKey fills all 12 key bytes with this value and applies no transform, unlike
// kFillA, which MakeArchiveKey transforms like any key string.
constexpr uint8_t kFillB = 0x5D;  // the fallback key
// kK1 to kK5 are XOR masks that MakeArchiveKey applies to key bytes 2, 5, 9, 10 and 11 in that
// order.
constexpr uint8_t kK1 = 0x3C;
constexpr uint8_t kK2 = 0xC5;
constexpr uint8_t kK3 = 0x69;
constexpr uint8_t kK4 = 0x96;
constexpr uint8_t kK5 = 0x1E;

// Byte helpers for key derivation; the rotations assume n from 1 to 7, and MakeArchiveKey only
// passes 3.
uint8_t SwapNibbles(uint8_t b) { return static_cast<uint8_t>((b << 4) | (b >> 4)); }
uint8_t RotateRight(uint8_t b, int n) { return static_cast<uint8_t>((b >> n) | (b << (8 - n))); }
uint8_t RotateLeft(uint8_t b, int n) { return static_cast<uint8_t>((b << n) | (b >> (8 - n))); }

// GCC/Clang builtin: stores the wrapped sum and returns true when a + b exceeds 64 bits, so the
// bounds checks below reject offsets that wrap instead of comparing a wrapped end.
bool AddOverflows(uint64_t a, uint64_t b, uint64_t* sum) { return __builtin_add_overflow(a, b, sum); }

// Whether [offset, offset + size) lies inside a region of `limit` bytes.
bool InRange(uint64_t offset, uint64_t size, uint64_t limit) {
  uint64_t end;
  // Example: offset 10, size 6, limit 16 gives end 16 and passes; size 7 fails; an offset near
  // 2^64 fails on the overflow rather than wrapping to a small end.
  return !AddOverflows(offset, size, &end) && end <= limit;
}

// Code pages whose characters are fixed units of 2 bytes (1200, 1201) or 4 bytes (32766, 32767);
// the odd page of each pair is read big-endian.
bool IsUnitCodePage(int cp) { return cp == 1200 || cp == 1201 || cp == 32766 || cp == 32767; }
size_t UnitBytes(int cp) { return (cp == 1200 || cp == 1201) ? 2 : (cp == 32766 || cp == 32767) ? 4 : 1; }

// Lead-byte ranges of the double-byte code pages; any other byte, and every byte of any other
// page, is a one-byte character.
bool IsLeadByte(int cp, uint8_t b) {
  if (cp == 932) return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
  if (cp == 936 || cp == 949 || cp == 950) return b >= 0x81 && b <= 0xFE;
  return false;
}

// Decodes one character at pos: its byte length (0 when the input ends) and a
// value that equals the character for ASCII and is 0x100 or more otherwise.
size_t CharAt(int cp, const std::string& s, size_t pos, uint32_t* value) {
  // left is 0 when pos is at or past the end, so callers can loop until CharAt returns 0 without
  // checking pos themselves.
  const size_t left = pos < s.size() ? s.size() - pos : 0;
  const auto* p = reinterpret_cast<const uint8_t*>(s.data()) + pos;
  if (IsUnitCodePage(cp)) {
    const size_t n = UnitBytes(cp);
    // A trailing partial unit reads as the end of input.
    if (left < n) return 0;
    uint32_t v = 0;
    const bool big = cp == 1201 || cp == 32767;
    // For big-endian pages the first byte is most significant, for little-endian the last.
    // Example: page 1200 with bytes 41 00 gives 0x0041, so ASCII compares work in every page.
    for (size_t i = 0; i < n; ++i) v |= static_cast<uint32_t>(p[big ? i : n - 1 - i]) << (8 * (n - 1 - i));
    *value = v;
    return n;
  }
  if (left == 0) return 0;
  // A lead byte that is the last byte of the string counts as a one-byte character. Only the lead
  // byte is kept in the value, so two double-byte characters with the same lead compare equal
  // here; MatchArchiveWildcardIn rebuilds a value from both bytes instead.
  if (IsLeadByte(cp, p[0]) && left >= 2) {
    *value = 0x100 | p[0];
    return 2;
  }
  *value = p[0];
  return 1;
}

// Writes a character back into n bytes at out: unit pages re-encode value in the page's byte
// order, single bytes store value, and double-byte characters are copied unchanged from src at
// pos, since only ASCII letters are ever changed.
void PutChar(int cp, uint32_t value, const std::string& src, size_t pos, size_t n, uint8_t* out) {
  if (IsUnitCodePage(cp)) {
    const bool big = cp == 1201 || cp == 32767;
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(value >> (8 * (big ? n - 1 - i : i)));
  } else if (n == 1) {
    out[0] = static_cast<uint8_t>(value);
  } else {
    std::memcpy(out, src.data() + pos, n);
  }
}

bool IsSeparator(uint32_t v) { return v == '\\' || v == '/'; }

// Upper-cases ASCII a-z only, character by character, so trail bytes of double-byte characters are
// never touched; the result keeps the byte length of s.
std::string UpperName(int cp, const std::string& s) {
  std::string out = s;
  size_t pos = 0;
  uint32_t v;
  while (size_t n = CharAt(cp, s, pos, &v)) {
    if (v >= 'a' && v <= 'z') PutChar(cp, v - 32, s, pos, n, reinterpret_cast<uint8_t*>(out.data()) + pos);
    pos += n;
  }
  return out;
}

size_t StoredSize(const ArchiveState* st, const ArchiveFileEntry& e) {
  // Versions 0 and 1 have no packed-size field, so their stored size is always dataSize.
  return (st->header.version <= 1 || e.packedSize == kArchiveNotPacked) ? e.dataSize : e.packedSize;
}

// offset is relative to the file table, which lies inside the descrambled header block; the whole
// entry must fit in the block.
bool ReadFileEntryAt(const ArchiveState* st, uint64_t offset, ArchiveFileEntry* e) {
  const size_t size = ArchiveFileEntrySize(st->header.version);
  uint64_t at;
  if (AddOverflows(st->header.fileTableStart, offset, &at) || !InRange(at, size, st->block.size())) return false;
  ByteReader r(st->block.data() + at, size);
  // Old layouts use 32-bit fields except the three 64-bit times: 40 bytes, plus a 4-byte packed
  // size from version 2 (44), matching ArchiveFileEntrySize.
  if (st->oldLayout) {
    e->nameOffset = r.U32();
    e->attributes = r.U32();
    e->creationTime = r.U64();
    e->lastAccessTime = r.U64();
    e->lastWriteTime = r.U64();
    e->dataOffset = r.U32();
    e->dataSize = r.U32();
    e->packedSize = kArchiveNotPacked;
    if (st->header.version >= 2) {
      const uint32_t packed = r.U32();
      // The 32-bit all-ones marker widens to kArchiveNotPacked, so later code tests one value for
      // both layouts.
      e->packedSize = packed == 0xFFFFFFFFu ? kArchiveNotPacked : packed;
    }
  } else {
    e->nameOffset = r.U64();
    e->attributes = r.U64();
    e->creationTime = r.U64();
    e->lastAccessTime = r.U64();
    e->lastWriteTime = r.U64();
    e->dataOffset = r.U64();
    e->dataSize = r.U64();
    e->packedSize = r.U64();
  }
  return !r.failed;
}

// Same pattern as ReadFileEntryAt, relative to the directory table: four 32-bit fields (16 bytes)
// before version 6, four 64-bit fields (32 bytes) from it.
bool ReadDirEntryAt(const ArchiveState* st, uint64_t offset, ArchiveDirEntry* d) {
  const size_t size = ArchiveDirEntrySize(st->header.version);
  uint64_t at;
  if (AddOverflows(st->header.dirTableStart, offset, &at) || !InRange(at, size, st->block.size())) return false;
  ByteReader r(st->block.data() + at, size);
  if (st->oldLayout) {
    d->selfOffset = r.U32();
    const uint32_t parent = r.U32();
    // The 32-bit marker widens to kArchiveNoParent, which marks the root.
    d->parentOffset = parent == 0xFFFFFFFFu ? kArchiveNoParent : parent;
    d->childCount = r.U32();
    d->firstChildOffset = r.U32();
  } else {
    d->selfOffset = r.U64();
    d->parentOffset = r.U64();
    d->childCount = r.U64();
    d->firstChildOffset = r.U64();
  }
  return !r.failed;
}

// The name entry at a name-table offset: pack count, parity and its two copies.
bool ReadNameAt(const ArchiveState* st, uint64_t offset, uint16_t* packCount, uint16_t* parity, const uint8_t** upper,
                const uint8_t** stored) {
  // Name offsets are relative to the header block, which starts at the name table. A 4-byte head
  // holds two 16-bit values, the pack count then the parity; two arrays of packCount*4 bytes
  // follow, the upper-cased copy first, then the name as stored.
  if (!InRange(offset, 4, st->block.size())) return false;
  const uint8_t* p = st->block.data() + offset;
  *packCount = LoadLE16(p);
  *parity = LoadLE16(p + 2);
  // Example: packCount 3 needs 4 + 24 bytes from offset. packCount is at most 65535, so bytes * 2
  // cannot overflow.
  const uint64_t bytes = uint64_t{*packCount} * 4;
  if (!InRange(offset + 4, bytes * 2, st->block.size())) return false;
  *upper = p + 4;
  *stored = p + 4 + bytes;
  return true;
}

// Pack count and parity must match before the upper-cased bytes are compared, as whole 4-byte
// packs including the zero fill.
bool NameMatches(const ArchiveState* st, uint64_t nameOffset, const ArchiveNameKey& key) {
  uint16_t packCount, parity;
  const uint8_t *upper, *stored;
  if (!ReadNameAt(st, nameOffset, &packCount, &parity, &upper, &stored)) return false;
  return packCount == key.packCount && parity == key.parity &&
         std::memcmp(upper, key.bytes, size_t{packCount} * 4) == 0;
}

// A name as stored, without its zero fill.
std::string StoredName(const ArchiveState* st, const uint8_t* bytes, uint16_t packCount) {
  // The stored copy is zero-padded to whole packs; trailing zeros are trimmed, then the length is
  // rounded back up to whole code-page units so a unit whose last byte is zero survives. Example:
  // page 1200, "A" stored as 41 00 00 00 trims to 1 byte and rounds up to 2, giving 41 00.
  size_t n = size_t{packCount} * 4;
  while (n > 0 && bytes[n - 1] == 0) --n;
  const size_t unit = UnitBytes(st->codePage);
  n = (n + unit - 1) / unit * unit;
  n = std::min(n, size_t{packCount} * 4);
  return std::string(reinterpret_cast<const char*>(bytes), n);
}

// Walks a path of directories. On -1, keyValid says whether *key holds the
// first component that is not a directory, and more whether components follow it.
int WalkArchivePath(ArchiveState* st, const std::string& path, int restore, ArchiveNameKey* key, bool* keyValid,
                    bool* more) {
  // Gives 0 when every component is a directory, with currentDir at the last one, and -1
  // otherwise. "." and ".." are special only as the whole path; inside a longer path they are
  // looked up as names.
  const int cp = st->codePage;
  if (keyValid) *keyValid = false;
  if (more) *more = false;
  // Kept so a nonzero restore can undo a partial walk on failure.
  const uint64_t saved = st->currentDir;
  uint32_t v;
  // ".", "..", and a lone separator, compared as characters of the code page.
  uint32_t first = 0, second = 0;
  const size_t n0 = CharAt(cp, path, 0, &first);
  const size_t n1 = n0 ? CharAt(cp, path, n0, &second) : 0;
  if (n0 > 0 && n0 == path.size() && first == '.') return 0;
  if (n0 > 0 && n0 == path.size() && IsSeparator(first)) {
    st->currentDir = 0;
    return 0;
  }
  // ".." moves to the parent and fails at the root, leaving currentDir unchanged.
  if (n1 > 0 && n0 + n1 == path.size() && first == '.' && second == '.') {
    ArchiveDirEntry d;
    if (!ReadDirEntryAt(st, st->currentDir, &d) || d.parentOffset == kArchiveNoParent) return -1;
    st->currentDir = d.parentOffset;
    return 0;
  }
  size_t pos = 0;
  while (pos < path.size()) {
    const size_t n = CharAt(cp, path, pos, &v);
    if (n == 0) break;
    if (IsSeparator(v)) {  // an empty component selects the root
      st->currentDir = 0;
      pos += n;
      continue;
    }
    ArchiveNameKey k;
    size_t end = pos;
    // end receives the byte after the component, or where an overlong name stopped.
    const bool made = MakeArchiveNameKey(st, path, pos, &k, &end) >= 0;
    // A component that is too long, or names no subdirectory of currentDir, ends the walk; an
    // overlong name is never searched for.
    if (!made || FindArchiveSubdirectory(st, k) != 0) {
      if (made && key) {
        *key = k;
        if (keyValid) *keyValid = true;
      }
      // more is true when anything follows the failing component beyond one separator. Example:
      // with "data" a directory, "data/x.png" fails at "x.png" with more false; "x/y" with no "x"
      // sets more true.
      if (more) {
        size_t after = end;
        uint32_t sv;
        if (size_t sn = CharAt(cp, path, after, &sv); sn && IsSeparator(sv)) after += sn;
        *more = after < path.size();
      }
      // With restore 0, currentDir stays at the last directory reached; FindArchiveFileEntry
      // searches there.
      if (restore) st->currentDir = saved;
      return -1;
    }
    pos = end;
    // One separator after a component is consumed here; a second one is read at the loop top and
    // resets to the root.
    if (size_t sn = CharAt(cp, path, pos, &v); sn && IsSeparator(v)) pos += sn;
  }
  return 0;
}

// Zeroes the record first, so a name that can't be read or converted stays empty. The name comes
// from the stored copy, keeping the archive's case, and snprintf truncates it to the name buffer.
void FillInfoFromEntry(const ArchiveState* st, const ArchiveFileEntry& e, FileInfo* out) {
  std::memset(out, 0, sizeof *out);
  uint16_t packCount, parity;
  const uint8_t *upper, *stored;
  if (ReadNameAt(st, e.nameOffset, &packCount, &parity, &upper, &stored)) {
    std::string utf8;
    if (!ConvertFromArchiveCodePage(st->codePage, StoredName(st, stored, packCount), utf8)) utf8.clear();
    std::snprintf(out->name, sizeof out->name, "%s", utf8.c_str());
  }
  out->isDirectory = (e.attributes & ARCHIVE_ATTR_DIRECTORY) ? 1 : 0;
  out->size = e.dataSize;
  out->creationTime = e.creationTime;
  out->lastWriteTime = e.lastWriteTime;
}

// Reads `size` bytes at a file offset of a still-scrambled source and descrambles them.
bool ReadSourceRegion(ArchiveState* st, const uint8_t* image, uint64_t imageSize, void* buf, uint64_t offset,
                      uint64_t size, uint64_t keyPosition) {
  // With an image, the bytes are copied out and descrambled in buf, leaving the image itself
  // unchanged.
  if (image) {
    if (!InRange(offset, size, imageSize)) return false;
    std::memcpy(buf, image + offset, size);
    XorWithArchiveKey(buf, size, keyPosition, st->key);
    return true;
  }
  // Streamed sources seek to the offset first; a short read counts as failure.
  if (!InRange(offset, size, st->fileSize)) return false;
  if (SeekPlainFile(st->file, static_cast<int64_t>(offset), 0) != 0) return false;
  return ReadScrambled(buf, size, st->file, st->key, keyPosition) == size;
}

// Reads and checks the header and the header block from the file or an image.
bool DecodeArchiveHeader(ArchiveState* st, const char* keyString, const uint8_t* image, uint64_t imageSize) {
  const char* name = st->path.c_str();
  const uint64_t total = image ? imageSize : st->fileSize;
  // The key string's key is tried first; the fallback key only if the magic does not decode.
  MakeArchiveKey(keyString, st->key);
  uint8_t head[48] = {};
  // Only magic and version are read first, since the version decides how long the header is.
  if (total < 4 || !ReadSourceRegion(st, image, imageSize, head, 0, 4, 0)) {
    WriteLog("Archive %s is too short\n", name);
    return false;
  }
  if (LoadLE16(head) != kArchiveMagic) {
    MakeFallbackArchiveKey(st->key);
    if (!ReadSourceRegion(st, image, imageSize, head, 0, 4, 0) || LoadLE16(head) != kArchiveMagic) {
      WriteLog("Archive %s has an unknown magic number\n", name);
      return false;
    }
  }
  // The 48-byte head buffer holds the largest header, that of version 6.
  const int version = LoadLE16(head + 2);
  if (version > kArchiveMaxVersion) {
    WriteLog("Archive %s has unknown version %d\n", name, version);
    return false;
  }
  const size_t headerSize = ArchiveHeaderSize(version);
  // The rest of the header continues at key position 4, so the whole header is one keyed run from
  // position 0.
  if (!ReadSourceRegion(st, image, imageSize, head + 4, 4, headerSize - 4, 4)) {
    WriteLog("Archive %s: header is truncated\n", name);
    return false;
  }
  ArchiveHeader& h = st->header;
  ByteReader r(head, headerSize);
  h.magic = r.U16();
  h.version = r.U16();
  h.headerBlockSize = r.U32();
  // Versions up to 5 use 32-bit table offsets, version 6 64-bit ones. The code page field exists
  // only from version 4; earlier archives get kArchiveDefaultCodePage.
  st->oldLayout = version <= 5;
  if (st->oldLayout) {
    h.dataStart = r.U32();
    h.nameTableStart = r.U32();
    h.fileTableStart = r.U32();
    h.dirTableStart = r.U32();
    h.codePage = version >= 4 ? r.U32() : kArchiveDefaultCodePage;
  } else {
    h.dataStart = r.U64();
    h.nameTableStart = r.U64();
    h.fileTableStart = r.U64();
    h.dirTableStart = r.U64();
    h.codePage = r.U64();
  }
  st->codePage = version >= 4 ? NormalizeArchiveCodePage(h.codePage) : kArchiveDefaultCodePage;

  // The header block, starting at the name table, must lie inside the file; the file table start
  // must fall inside the block, and the root directory record at the directory table start must
  // fit in it whole.
  if (!InRange(h.nameTableStart, h.headerBlockSize, total) || h.dataStart > total ||
      h.fileTableStart > h.headerBlockSize ||
      !InRange(h.dirTableStart, ArchiveDirEntrySize(version), h.headerBlockSize)) {
    WriteLog("Archive %s: tables lie outside the header block or the file\n", name);
    return false;
  }
  // Later table reads are all bounded by block.size().
  st->block.assign(h.headerBlockSize, 0);
  // Up to version 4 the file is keyed by file position, so the block's key position is its file
  // offset; later versions key the block from position 0.
  const uint64_t blockKey = version <= 4 ? h.nameTableStart : 0;
  if (!ReadSourceRegion(st, image, imageSize, st->block.data(), h.nameTableStart, h.headerBlockSize, blockKey)) {
    WriteLog("Archive %s: header block is truncated\n", name);
    st->block.clear();
    return false;
  }
  // A new archive starts at the root, whose record is at offset 0 of the directory table.
  st->currentDir = 0;
  return true;
}

// XORs every file's stored bytes of an image (versions 5 and 6), directory by directory.
void DecodeArchiveImage(ArchiveState* st) {
  // Visits directories depth-first from the root with an explicit stack; table reads come from the
  // descrambled block, so the image's own header block may still be scrambled.
  const size_t entrySize = ArchiveFileEntrySize(st->header.version);
  std::vector<uint64_t> pending{0};
  std::vector<uint64_t> seen;
  while (!pending.empty()) {
    const uint64_t dirOffset = pending.back();
    pending.pop_back();
    // A directory offset already visited is skipped, so a table that points back to itself cannot
    // loop forever.
    if (std::find(seen.begin(), seen.end(), dirOffset) != seen.end()) continue;
    seen.push_back(dirOffset);
    ArchiveDirEntry d;
    if (!ReadDirEntryAt(st, dirOffset, &d)) continue;
    for (uint64_t i = 0; i < d.childCount; ++i) {
      ArchiveFileEntry e;
      // An unreadable child record ends this directory's scan but not the walk.
      if (!ReadFileEntryAt(st, d.firstChildOffset + i * entrySize, &e)) break;
      if (e.attributes & ARCHIVE_ATTR_DIRECTORY) {
        // A directory entry's dataOffset is the directory-table offset of its own record.
        pending.push_back(e.dataOffset);
        continue;
      }
      const uint64_t stored = StoredSize(st, e);
      uint64_t at;
      // Data offsets are relative to dataStart; data that would wrap or pass the image end is
      // skipped.
      if (AddOverflows(st->header.dataStart, e.dataOffset, &at) || !InRange(at, stored, st->imageSize)) continue;
      // Each file's stored bytes are keyed from position dataSize, matching EntryKeyPosition for
      // these versions.
      XorWithArchiveKey(st->image + at, stored, e.dataSize, st->key);
    }
  }
}

// Descrambles (or scrambles again) an image in place: the same XORs either way.
void XorImageInPlace(ArchiveState* st, bool withHeaderBlock) {
  // XOR with the same key and positions is its own inverse, so this both descrambles and
  // rescrambles.
  if (st->header.version <= 4) {
    // Up to version 4 the whole file is one keyed run from position 0.
    XorWithArchiveKey(st->image, st->imageSize, 0, st->key);
    return;
  }
  // Header and header block each start at key position 0. FinishArchiveDecode passes false and
  // leaves them as read; OpenArchiveImage and CloseArchiveState pass true.
  if (withHeaderBlock) {
    XorWithArchiveKey(st->image, ArchiveHeaderSize(st->header.version), 0, st->key);
    XorWithArchiveKey(st->image + st->header.nameTableStart, st->header.headerBlockSize, 0, st->key);
  }
  DecodeArchiveImage(st);
}

}  // namespace

// 24 bytes up to version 3, 28 with the 32-bit code page of versions 4 and 5, 48 for the 64-bit
// layout of version 6.
size_t ArchiveHeaderSize(int version) { return version <= 3 ? 24 : version <= 5 ? 28 : 48; }
size_t ArchiveFileEntrySize(int version) { return version <= 1 ? 40 : version <= 5 ? 44 : 64; }
size_t ArchiveDirEntrySize(int version) { return version <= 5 ? 16 : 32; }

// The key string is repeated to fill 12 bytes, then a fixed per-byte transform follows. Example: a
// 5-byte string is copied at 0 and 5, and its first 2 bytes fill 10 and 11.
void MakeArchiveKey(const char* keyString, uint8_t key[kArchiveKeyBytes]) {
  const size_t length = keyString ? std::strlen(keyString) : 0;
  if (length == 0) {
    // No key string, or an empty one: the key made from fill byte A.
    std::memset(key, kFillA, kArchiveKeyBytes);
  } else if (length > kArchiveKeyBytes) {
    // Longer strings use only their first 12 bytes.
    std::memcpy(key, keyString, kArchiveKeyBytes);
  } else {
    size_t at = 0;
    while (at + length <= kArchiveKeyBytes) {
      std::memcpy(key + at, keyString, length);
      at += length;
    }
    // The partial tail; for lengths that divide 12 this copies nothing.
    std::memcpy(key + at, keyString, kArchiveKeyBytes - at);
  }
  key[0] = static_cast<uint8_t>(~key[0]);
  key[1] = SwapNibbles(key[1]);
  key[2] ^= kK1;
  key[3] = static_cast<uint8_t>(~SwapNibbles(key[3]));
  key[4] = static_cast<uint8_t>(~key[4]);
  key[5] ^= kK2;
  key[6] = static_cast<uint8_t>(~key[6]);
  key[7] = static_cast<uint8_t>(~RotateRight(key[7], 3));
  key[8] = RotateLeft(key[8], 3);
  key[9] ^= kK3;
  key[10] = static_cast<uint8_t>(SwapNibbles(key[10]) ^ kK4);
  key[11] ^= kK5;
}

void MakeFallbackArchiveKey(uint8_t key[kArchiveKeyBytes]) { std::memset(key, kFillB, kArchiveKeyBytes); }

// keyPosition is the key position of buf[0]: byte i is XORed with key[(keyPosition + i) % 12].
void XorWithArchiveKey(void* buf, uint64_t size, uint64_t keyPosition, const uint8_t key[kArchiveKeyBytes]) {
  auto* p = static_cast<uint8_t*>(buf);
  // Example: keyPosition 26 starts at key index 2, so the first loop handles 10 bytes before the
  // key wraps to index 0.
  size_t k = static_cast<size_t>(keyPosition % kArchiveKeyBytes);
  uint64_t i = 0;
  // Byte by byte up to the key's start, then whole 12-byte rounds.
  for (; i < size && k != 0; ++i) {
    p[i] ^= key[k];
    k = k + 1 == kArchiveKeyBytes ? 0 : k + 1;
  }
  // Two key copies make three 64-bit words; memcpy avoids unaligned access. The word loop starts
  // at key index 0, and each 24-byte step keeps it there.
  uint8_t twice[24];
  std::memcpy(twice, key, 12);
  std::memcpy(twice + 12, key, 12);
  uint64_t key64[3];
  std::memcpy(key64, twice, 24);
  for (; i + 24 <= size; i += 24) {
    uint64_t w[3];
    std::memcpy(w, p + i, 24);
    w[0] ^= key64[0];
    w[1] ^= key64[1];
    w[2] ^= key64[2];
    std::memcpy(p + i, w, 24);
  }
  for (; i < size; ++i) {
    p[i] ^= key[k];
    k = k + 1 == kArchiveKeyBytes ? 0 : k + 1;
  }
}

// The read may be asynchronous; the XOR waits until the file reports idle, and only the bytes
// actually read are descrambled.
uint64_t ReadScrambled(void* buf, uint64_t size, PlainFile* file, const uint8_t key[kArchiveKeyBytes],
                       uint64_t keyPosition) {
  if (!file || !buf) return 0;
  const uint64_t before = TellPlainFile(file);
  // All-ones means the file position, for archives keyed by file offset.
  if (keyPosition == ~uint64_t{0}) keyPosition = before;
  const uint64_t got = ReadPlainFile(buf, 1, static_cast<size_t>(size), file);
  while (!PlainFileIdle(file)) SleepMs(1);
  XorWithArchiveKey(buf, got, keyPosition, key);
  return got;
}

// Resets every field, releasing owned buffers; it closes no file.
void ClearArchiveState(ArchiveState* state) { *state = ArchiveState{}; }

// A state with inUse set is refused, so an open archive is never overwritten. On success the file
// stays open for streamed reads.
int OpenArchiveFile(ArchiveState* st, const char* path, const char* keyString) {
  if (!st || !path || st->inUse) return -1;
  ClearArchiveState(st);
  st->file = OpenPlainFile(path, 0, 0);
  if (!st->file) return -1;
  st->path = path;
  st->fileSize = PlainFileSize(st->file);
  // On failure the file is closed and the state cleared, so the state can be reused.
  if (!DecodeArchiveHeader(st, keyString, nullptr, 0)) {
    ClosePlainFile(st->file);
    ClearArchiveState(st);
    return -1;
  }
  st->inUse = 1;
  return 0;
}

// The header is decoded synchronously first; then the whole file is read into ownImage, possibly
// asynchronously, and descrambling waits for FinishArchiveDecode.
int LoadArchiveToMemory(ArchiveState* st, const char* path, const char* keyString, int async) {
  if (!st || !path || st->inUse) return -1;
  ClearArchiveState(st);
  st->file = OpenPlainFile(path, 0, async);
  if (!st->file) return -1;
  st->path = path;
  st->fileSize = PlainFileSize(st->file);
  if (!DecodeArchiveHeader(st, keyString, nullptr, 0)) {
    ClosePlainFile(st->file);
    ClearArchiveState(st);
    return -1;
  }
  st->ownImage.assign(st->fileSize, 0);
  st->image = st->ownImage.data();
  st->imageSize = st->fileSize;
  st->inMemory = 1;
  // The image read starts at offset 0 after the header reads moved the position.
  SeekPlainFile(st->file, 0, 0);
  while (!PlainFileIdle(st->file)) SleepMs(0);
  ReadPlainFile(st->image, 1, static_cast<size_t>(st->imageSize), st->file);
  // The file is kept until FinishArchiveDecode sees it idle and closes it; clearing file keeps
  // CloseArchiveState from closing it twice.
  st->pendingFile = st->file;
  st->file = nullptr;
  st->decodePending = 1;
  st->inUse = 1;
  // With async set, the caller or any accessor that calls FinishArchiveDecode completes the load
  // later.
  if (!async) FinishArchiveDecode(st);
  return 0;
}

// Does nothing unless a load is pending, so every accessor can call it. Waits for the read, closes
// the file, then descrambles the image without its header parts.
void FinishArchiveDecode(ArchiveState* st) {
  if (!st || !st->decodePending) return;
  while (!PlainFileIdle(st->pendingFile)) SleepMs(0);
  ClosePlainFile(st->pendingFile);
  st->pendingFile = nullptr;
  XorImageInPlace(st, false);
  st->imageDescrambled = 1;
  st->decodePending = 0;
}

// The header is decoded without changing the image. With copy, the copy is always descrambled
// whatever scrambledData says; without copy, scrambledData leaves the caller's memory scrambled
// and marks dataScrambled, and otherwise the caller's memory is descrambled in place.
int OpenArchiveImage(ArchiveState* st, uint8_t* image, uint64_t size, int copy, int scrambledData,
                     const char* keyString, const char* path) {
  if (!st || !image || st->inUse) return -1;
  ClearArchiveState(st);
  st->path = path ? path : "";
  if (!DecodeArchiveHeader(st, keyString, image, size)) {
    ClearArchiveState(st);
    return -1;
  }
  st->inMemory = 1;
  st->callerImage = 1;
  st->imageSize = size;
  if (copy) {
    st->ownImage.assign(image, image + size);
    st->image = st->ownImage.data();
    st->imageCopied = 1;
  } else {
    st->image = image;
  }
  if (scrambledData && !copy) {
    st->dataScrambled = 1;
  } else {
    XorImageInPlace(st, true);
    st->imageDescrambled = 1;
  }
  st->inUse = 1;
  return 0;
}

uint8_t* GetArchiveImage(ArchiveState* st) {
  if (!st || !st->inMemory) return nullptr;
  FinishArchiveDecode(st);
  return st->image;
}

// Works on any state, open or not; finishing a pending load first closes its pending file.
int CloseArchiveState(ArchiveState* st) {
  if (!st) return -1;
  FinishArchiveDecode(st);
  if (st->file) ClosePlainFile(st->file);
  // Only a caller's image descrambled in place is rescrambled; copies and images left scrambled
  // are not.
  if (st->callerImage && !st->imageCopied && st->imageDescrambled) {
    XorImageInPlace(st, true);  // the caller's memory returns to its stored bytes
  }
  ClearArchiveState(st);
  return 0;
}

// Builds the key of one path component from start: ASCII letters upper-cased, bytes summed into a
// 16-bit parity, the rest of the buffer zeroed so whole packs compare. Stops at a zero character,
// a separator or the end; returns the byte length, or -1 when too long.
int MakeArchiveNameKey(const ArchiveState* st, const std::string& name, size_t start, ArchiveNameKey* key,
                       size_t* end) {
  const int cp = st->codePage;
  size_t pos = start;
  size_t length = 0;
  uint16_t parity = 0;
  uint32_t v;
  std::memset(key->bytes, 0, sizeof key->bytes);
  while (size_t n = CharAt(cp, name, pos, &v)) {
    if (v == 0 || IsSeparator(v)) break;
    // The +1 keeps at least one zero byte after the name: at most 1023 bytes, so packCount is at
    // most 256 and fits the 1024-byte buffer.
    if (length + n + 1 > kArchiveNameKeyMax) {
      // Longer than any name key can be: such a name is simply not found.
      if (end) *end = pos;
      return -1;
    }
    PutChar(cp, (v >= 'a' && v <= 'z') ? v - 32 : v, name, pos, n, key->bytes + length);
    // Parity wraps at 16 bits. Example: "ab" becomes "AB" with parity 0x41 + 0x42 = 0x83.
    for (size_t i = 0; i < n; ++i) parity = static_cast<uint16_t>(parity + key->bytes[length + i]);
    length += n;
    pos += n;
  }
  if (end) *end = pos;
  key->parity = parity;
  // One more pack than the full packs: a 2-byte name gives 1, a 4-byte name gives 2, so every name
  // ends in zero bytes inside its packs.
  key->packCount = static_cast<uint16_t>(length / 4 + 1);
  return static_cast<int>(length);
}

// Searches only the children of currentDir, and the child's own record must be readable before
// currentDir moves to it. On -1 currentDir is unchanged.
int FindArchiveSubdirectory(ArchiveState* st, const ArchiveNameKey& key) {
  ArchiveDirEntry d;
  if (!ReadDirEntryAt(st, st->currentDir, &d)) return -1;
  const size_t entrySize = ArchiveFileEntrySize(st->header.version);
  for (uint64_t i = 0; i < d.childCount; ++i) {
    ArchiveFileEntry e;
    if (!ReadFileEntryAt(st, d.firstChildOffset + i * entrySize, &e)) return -1;
    if ((e.attributes & ARCHIVE_ATTR_DIRECTORY) && NameMatches(st, e.nameOffset, key)) {
      ArchiveDirEntry child;
      if (!ReadDirEntryAt(st, e.dataOffset, &child)) return -1;
      st->currentDir = e.dataOffset;
      return 0;
    }
  }
  return -1;
}

// Gives 0 when the whole path names directories, leaving currentDir there; on -1 a nonzero restore
// puts currentDir back, and keyOut gets the failing component's key when it could be built.
int ChangeArchiveDirectory(ArchiveState* st, const std::string& path, int restore, ArchiveNameKey* keyOut) {
  return WalkArchivePath(st, path, restore, keyOut, nullptr, nullptr);
}

// Resolves a path relative to currentDir and always puts currentDir back before returning. The key
// is matched only against file entries, never directories.
bool FindArchiveFileEntry(ArchiveState* st, const std::string& path, ArchiveFileEntry* out) {
  const uint64_t saved = st->currentDir;
  ArchiveNameKey key;
  bool hasSeparator = false;
  {
    size_t pos = 0;
    uint32_t v;
    while (size_t n = CharAt(st->codePage, path, pos, &v)) {
      if (v == 0) break;
      if (IsSeparator(v)) hasSeparator = true;
      pos += n;
    }
  }
  // Without a separator the whole path is one name in the current directory.
  if (!hasSeparator) {
    if (MakeArchiveNameKey(st, path, 0, &key, nullptr) < 0) return false;
  } else {
    bool keyValid = false;
    bool more = false;
    // restore 0 so currentDir stays in the last directory reached, where the final component is
    // searched.
    const int r = WalkArchivePath(st, path, 0, &key, &keyValid, &more);
    // A directory, an unreadable name, or a missing folder with components after it: no file.
    if (r == 0 || !keyValid || more) {
      st->currentDir = saved;
      return false;
    }
  }
  bool found = false;
  ArchiveDirEntry d;
  if (ReadDirEntryAt(st, st->currentDir, &d)) {
    const size_t entrySize = ArchiveFileEntrySize(st->header.version);
    for (uint64_t i = 0; i < d.childCount; ++i) {
      ArchiveFileEntry e;
      if (!ReadFileEntryAt(st, d.firstChildOffset + i * entrySize, &e)) break;
      if (!(e.attributes & ARCHIVE_ATTR_DIRECTORY) && NameMatches(st, e.nameOffset, key)) {
        if (out) *out = e;
        found = true;
        break;
      }
    }
  }
  st->currentDir = saved;
  return found;
}

// Code page 65001 is neither a unit nor a double-byte page in CharAt, so this compares byte by
// byte.
bool MatchArchiveWildcard(const std::string& name, const std::string& pattern) {
  return MatchArchiveWildcardIn(65001, name, pattern);
}

// '?' matches one character and '*' a run of characters; a trailing run of stars accepts the rest
// of the name.
bool MatchArchiveWildcardIn(int codePage, const std::string& nameBytes, const std::string& patternBytes) {
  // Compare whole characters of the code page, not bytes.
  auto decode = [codePage](const std::string& s) {
    std::vector<uint32_t> chars;
    size_t pos = 0;
    uint32_t v;
    while (size_t n = CharAt(codePage, s, pos, &v)) {
      // CharAt keeps only a double-byte character's lead, so both bytes are packed above 0x10000:
      // different characters then differ and none equals '*' or '?'.
      if (n == 2 && !IsUnitCodePage(codePage))
        v = 0x10000u | (static_cast<uint8_t>(s[pos]) << 8) | static_cast<uint8_t>(s[pos + 1]);
      chars.push_back(v);
      pos += n;
    }
    return chars;
  };
  const std::vector<uint32_t> name = decode(nameBytes);
  const std::vector<uint32_t> pattern = decode(patternBytes);
  size_t n = 0;
  size_t p = 0;
  while (n < name.size() && p < pattern.size()) {
    // Consecutive stars collapse; the name then skips to the first occurrence of the next pattern
    // character, without backtracking. Example: "*.PNG" against "IMG.PNG" skips to '.', and ".PNG"
    // then matches character for character.
    if (pattern[p] == '*') {
      while (p < pattern.size() && pattern[p] == '*') ++p;
      if (p == pattern.size()) return true;
      while (n < name.size() && name[n] != pattern[p]) ++n;
      if (n == name.size()) return false;
      continue;
    }
    if (pattern[p] != '?' && pattern[p] != name[n]) return false;
    ++p;
    ++n;
  }
  return true;
}

// Resolves the directory part once and stores its offset in search, so later FindNext calls do not
// depend on currentDir. Gives what FindNextArchiveEntry gives for the first match.
int FindFirstArchiveEntry(ArchiveState* st, const std::string& pattern, FileInfo* out, ArchiveSearch* search) {
  if (!st || !search) return -1;
  FinishArchiveDecode(st);
  // Split at the last backslash, slash or colon.
  size_t split = std::string::npos;
  size_t pos = 0;
  uint32_t v;
  while (size_t n = CharAt(st->codePage, pattern, pos, &v)) {
    if (IsSeparator(v) || v == ':') split = pos + n;
    pos += n;
  }
  const std::string dirPart = split == std::string::npos ? std::string() : pattern.substr(0, split);
  const std::string namePart = split == std::string::npos ? pattern : pattern.substr(split);
  const uint64_t saved = st->currentDir;
  // restore 1 puts currentDir back on failure; on success currentDir is the target, captured below
  // and then reset to saved.
  if (!dirPart.empty() && ChangeArchiveDirectory(st, UpperName(st->codePage, dirPart), 1, nullptr) != 0) {
    return -1;
  }
  *search = ArchiveSearch{};
  search->archive = st;
  // Names are matched through their upper-cased copies, so with an upper-cased pattern matching
  // ignores ASCII case.
  search->pattern = UpperName(st->codePage, namePart);
  search->directory = st->currentDir;
  search->index = 0;
  st->currentDir = saved;
  return FindNextArchiveEntry(search, out);
}

// index runs over the children, then childCount for "." and childCount + 1 for ".."; after a match
// it points past it, so the next call resumes there. Files and directories are both reported.
int FindNextArchiveEntry(ArchiveSearch* search, FileInfo* out) {
  if (!search || !search->archive) return -1;
  ArchiveState* st = search->archive;
  ArchiveDirEntry d;
  if (!ReadDirEntryAt(st, search->directory, &d)) return -1;
  const size_t entrySize = ArchiveFileEntrySize(st->header.version);
  for (uint64_t i = search->index; i < d.childCount; ++i) {
    ArchiveFileEntry e;
    if (!ReadFileEntryAt(st, d.firstChildOffset + i * entrySize, &e)) return -1;
    uint16_t packCount, parity;
    const uint8_t *upper, *stored;
    // Entries whose name can't be read are skipped; an unreadable entry record ends the search
    // with -1.
    if (!ReadNameAt(st, e.nameOffset, &packCount, &parity, &upper, &stored)) continue;
    if (!MatchArchiveWildcardIn(st->codePage, StoredName(st, upper, packCount), search->pattern)) continue;
    if (out) FillInfoFromEntry(st, e, out);
    search->index = i + 1;
    return 0;
  }
  // Then "." and "..".
  for (uint64_t i = std::max(search->index, d.childCount); i < d.childCount + 2; ++i) {
    // The root has no parent, so ".." is never reported there.
    const bool parent = i == d.childCount + 1;
    if (parent && d.parentOffset == kArchiveNoParent) break;
    const std::string name = parent ? ".." : ".";
    std::string pattern;
    // "." and ".." are ASCII, so the pattern is converted to UTF-8 and matched byte by byte.
    ConvertFromArchiveCodePage(st->codePage, search->pattern, pattern);
    if (!MatchArchiveWildcard(name, pattern)) continue;
    if (out) {
      std::memset(out, 0, sizeof *out);
      std::snprintf(out->name, sizeof out->name, "%s", name.c_str());
    }
    search->index = i + 1;
    return 0;
  }
  // Later calls then return -1 at once.
  search->index = d.childCount + 2;
  return -1;
}

// offset is absolute in the file or image; size is dataSize.
int GetArchiveEntryLocation(ArchiveState* st, const char* name, uint64_t* offset, uint64_t* size) {
  if (!st || !st->inUse || !name) return -1;
  FinishArchiveDecode(st);
  std::string inner;
  // The UTF-8 name is converted to the archive's code page and looked up relative to currentDir.
  if (!ConvertToArchiveCodePage(st->codePage, name, inner)) return -1;
  ArchiveFileEntry e;
  if (!FindArchiveFileEntry(st, inner, &e)) return -1;
  if (offset) *offset = st->header.dataStart + e.dataOffset;
  if (size) *size = e.dataSize;
  return 0;
}

// Up to version 4 the key position is the byte's file offset; from version 5 an entry's data is
// keyed from position dataSize. Example: dataSize 100 and offset 5 give position 105, key index
// 105 % 12 = 9.
uint64_t EntryKeyPosition(const ArchiveState* st, const ArchiveFileEntry& e, uint64_t offset) {
  if (st->header.version <= 4) return st->header.dataStart + e.dataOffset + offset;
  return e.dataSize + offset;
}
