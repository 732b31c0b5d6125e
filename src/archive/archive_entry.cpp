// Entry streams: one open file inside an archive. Packed entries are unpacked
// whole at open; stored entries are read from the archive on demand and
// descrambled on the way.
#include <chrono>
#include <cstring>
#include <thread>

#include "archive/archive.h"
#include "archive/archive_internal.h"
#include "archive/lz.h"
#include "platform/log.h"

namespace {

// The entry's first stored byte in the archive: its data start plus the entry's offset.
// OpenEntryStream has already checked that this sum does not overflow and stays inside the file.
uint64_t EntryFileOffset(const ArchiveEntryStream* s) { return s->archive->header.dataStart + s->entry.dataOffset; }

// Unpacks the descrambled packed bytes into the stream's buffer; false when malformed.
bool UnpackInto(ArchiveEntryStream* s, const uint8_t* packed, size_t size) {
  LzBlockHeader h;
  // s->unpacked was sized to dataSize, so the block header must announce exactly that size, and
  // success also requires LzUnpack to produce exactly that many bytes.
  if (!ReadLzBlockHeader(packed, size, &h) || h.unpackedSize != s->entry.dataSize) {
    WriteLog("Archive %s: packed entry does not match its size\n", s->archive->path.c_str());
    return false;
  }
  return LzUnpack(packed, size, s->unpacked.data(), s->unpacked.size()) == static_cast<int64_t>(h.unpackedSize);
}

// Blocks, polling every millisecond, until any deferred async step (unpack or descramble) is done;
// every stream call below starts with it, so none of them sees half-processed data.
void CompleteStep(ArchiveEntryStream* s) {
  while (!PollEntryStream(s)) SleepMs(1);
}

}  // namespace

// Gives 0 or -1, and on failure leaves the stream reset with its own file closed. Only an archive
// on disk gets a PlainFile of its own, so each open entry seeks independently of the others.
int OpenEntryStream(ArchiveEntryStream* s, ArchiveState* st, const std::string& innerPath, int async) {
  if (!s || !st || !st->inUse) return -1;
  FinishArchiveDecode(st);
  *s = ArchiveEntryStream{};
  s->archive = st;
  s->async = async ? 1 : 0;
  if (!st->inMemory) {
    s->own = OpenPlainFile(st->path.c_str(), 0, 0);
    if (!s->own) return -1;
  }
  auto fail = [s]() {
    if (s->own) ClosePlainFile(s->own);
    *s = ArchiveEntryStream{};
    return -1;
  };
  if (!FindArchiveFileEntry(st, innerPath, &s->entry)) return fail();

  const ArchiveFileEntry& e = s->entry;
  // An entry counts as packed only from header version 2 on and only when packedSize is not the
  // kArchiveNotPacked marker.
  s->packed = st->header.version >= 2 && e.packedSize != kArchiveNotPacked;
  const uint64_t stored = s->packed ? e.packedSize : e.dataSize;
  const uint64_t total = st->inMemory ? st->imageSize : st->fileSize;
  uint64_t at, end;
  // Example: dataStart 0x100, dataOffset 0x200 and 0x50 stored bytes end at 0x350, which must not
  // pass the image or file size.
  if (__builtin_add_overflow(st->header.dataStart, e.dataOffset, &at) || __builtin_add_overflow(at, stored, &end) ||
      end > total) {
    WriteLog("Archive %s: entry data lies beyond the file\n", st->path.c_str());
    return fail();
  }
  if (!s->packed) return 0;

  // A block can unpack to at most about 4,100 times its size.
  if (stored < kLzHeaderSize || e.dataSize / 4100 > stored || e.dataSize > (uint64_t{1} << 32)) {
    WriteLog("Archive %s: packed entry has impossible sizes\n", st->path.c_str());
    return fail();
  }
  s->unpacked.assign(e.dataSize, 0);
  if (st->inMemory && !st->dataScrambled) {
    if (!UnpackInto(s, st->image + at, stored)) return fail();
  } else if (st->inMemory) {
    // The scrambled image is copied before descrambling so that st->image itself stays scrambled
    // for other streams.
    std::vector<uint8_t> temp(st->image + at, st->image + at + stored);
    XorWithArchiveKey(temp.data(), stored, EntryKeyPosition(st, e, 0), st->key);
    if (!UnpackInto(s, temp.data(), stored)) return fail();
  } else {
    s->packedData.assign(stored, 0);
    SeekPlainFile(s->own, static_cast<int64_t>(at), 0);
    if (s->async) {
      if (ReadPlainFile(s->packedData.data(), 1, stored, s->own) != stored) return fail();
      // The read has been posted to the file's worker; descrambling and unpacking wait for
      // PollEntryStream once that worker is idle.
      s->step = ENTRY_STEP_UNPACK;
    } else {
      if (ReadScrambled(s->packedData.data(), stored, s->own, st->key, EntryKeyPosition(st, e, 0)) != stored ||
          !UnpackInto(s, s->packedData.data(), stored)) {
        return fail();
      }
      // Assigning an empty vector frees the packed copy instead of only clearing it.
      s->packedData = std::vector<uint8_t>();
    }
  }
  return 0;
}

int PollEntryStream(ArchiveEntryStream* s) {
  if (!s->async || s->step == ENTRY_STEP_NONE) return 1;
  // While the file's worker is still filling the buffer, report not done so the XOR below never
  // runs on bytes that have not arrived yet.
  if (s->own && !PlainFileIdle(s->own)) return 0;
  if (s->step == ENTRY_STEP_UNPACK) {
    XorWithArchiveKey(s->packedData.data(), s->packedData.size(), EntryKeyPosition(s->archive, s->entry, 0),
                      s->archive->key);
    if (!UnpackInto(s, s->packedData.data(), s->packedData.size())) {
      // A damaged block reads as an empty entry.
      s->unpacked.clear();
      s->entry.dataSize = 0;
      s->position = 0;
    }
    s->packedData = std::vector<uint8_t>();
  } else {
    // pendingBuffer is the caller's buffer from ReadEntryStream, so that buffer must stay valid
    // until this step has run.
    XorWithArchiveKey(s->pendingBuffer, s->pendingSize, s->pendingKeyPosition, s->archive->key);
    s->pendingBuffer = nullptr;
    s->pendingSize = 0;
  }
  s->step = ENTRY_STEP_NONE;
  return 1;
}

uint64_t ReadEntryStream(ArchiveEntryStream* s, void* buf, uint64_t n) {
  CompleteStep(s);
  if (s->eofFlag) return 0;
  if (s->position >= s->entry.dataSize) {
    s->eofFlag = 1;
    return 0;
  }
  // Example: dataSize 1000, position 900, n 4096 reads only 100 bytes.
  n = std::min(n, s->entry.dataSize - s->position);
  ArchiveState* st = s->archive;
  const uint64_t keyPosition = EntryKeyPosition(st, s->entry, s->position);
  if (s->packed) {
    std::memcpy(buf, s->unpacked.data() + s->position, n);
  } else if (st->inMemory) {
    std::memcpy(buf, st->image + EntryFileOffset(s) + s->position, n);
    if (st->dataScrambled) XorWithArchiveKey(buf, n, keyPosition, st->key);
  } else {
    const uint64_t offset = EntryFileOffset(s) + s->position;
    if (TellPlainFile(s->own) != offset) SeekPlainFile(s->own, static_cast<int64_t>(offset), 0);
    s->lastReadOffset = offset;
    if (s->async) {
      n = ReadPlainFile(buf, 1, n, s->own);
      // The bytes are read but still scrambled; the key position is saved so PollEntryStream can
      // descramble them later.
      s->pendingBuffer = static_cast<uint8_t*>(buf);
      s->pendingSize = n;
      s->pendingKeyPosition = keyPosition;
      s->step = ENTRY_STEP_XOR;
    } else {
      // A short read of the archive file counts only the bytes that came.
      n = ReadScrambled(buf, n, s->own, st->key, keyPosition);
    }
  }
  s->eofFlag = 0;
  s->position += n;
  return n;
}

// The target is clamped to [0, dataSize], origins other than 1 and 2 count from the start, and the
// result is always 0 with the EOF flag cleared.
int SeekEntryStream(ArchiveEntryStream* s, int64_t offset, int origin) {
  CompleteStep(s);
  int64_t base = 0;
  if (origin == 1) base = static_cast<int64_t>(s->position);
  if (origin == 2) base = static_cast<int64_t>(s->entry.dataSize);
  int64_t target;
  if (__builtin_add_overflow(base, offset, &target)) target = offset < 0 ? 0 : INT64_MAX;
  if (target > static_cast<int64_t>(s->entry.dataSize)) target = static_cast<int64_t>(s->entry.dataSize);
  if (target < 0) target = 0;
  s->position = static_cast<uint64_t>(target);
  s->eofFlag = 0;
  return 0;
}

uint64_t TellEntryStream(ArchiveEntryStream* s) {
  CompleteStep(s);
  return s->position;
}

int EntryStreamEof(ArchiveEntryStream* s) {
  CompleteStep(s);
  // Gives -1 only after a read found the end, not merely because the position sits at dataSize.
  return s->eofFlag ? -1 : 0;
}

int CloseEntryStream(ArchiveEntryStream* s) {
  // Finishes any deferred step before the file closes and the stream is reset; a stream that never
  // got an archive skips the wait.
  if (s->archive) CompleteStep(s);
  if (s->own) ClosePlainFile(s->own);
  *s = ArchiveEntryStream{};
  return 0;
}
