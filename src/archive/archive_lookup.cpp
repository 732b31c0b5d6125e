// Archive lookup: the archive-aware file operations. A path is served by the
// archive named after one of its folders (with the archive extension) when
// that archive holds it, else by the plain file.
#include <unistd.h>

#include <cstring>
#include <memory>
#include <mutex>

#include "archive/archive.h"
#include "archive/archive_internal.h"
#include "frame/game_state.h"
#include "platform/log.h"

namespace {

// A stream handle is its slot index with these high bits set, e.g. slot 5 gives 0xF0000005; SlotOf
// rejects any other high bits, so the failure value 0 never names a slot.
constexpr uint64_t kStreamTag = 0xF0000000u;
// Limit in UTF-16 units, counted by SetArchiveExtension.
constexpr size_t kMaxExtensionChars = 63;
// Key bytes kept; the buffer holds one more so the key stays terminated.
constexpr size_t kMaxKeyBytes = 12;

// Which member is live depends on inArchive: plain for a plain file, or entry together with
// archiveIndex, the archive this slot holds one use of.
struct OpenFileSlot {
  int inArchive = 0;
  PlainFile* plain = nullptr;
  int archiveIndex = -1;
  ArchiveEntryStream entry;
};

// useCount counts the streams, searches and lookups holding the archive; at zero the archive stays
// open for reuse until PurgeLocked closes it.
struct OpenArchiveSlot {
  int useCount = 0;
  ArchiveState state;
  std::string path;
};

// Remembers the last archive found by scanning, so paths under the same folder skip the candidate
// scan; PurgeLocked clears it when that archive closes.
struct LookupCache {
  int index = -1;
  std::string archivePath;
  std::string directory;  // the folder the archive stands for (comparison form); empty: no entry
};

// A search either inside an archive (search, holding one use of archiveIndex) or on disk
// (plainSearch), chosen by inArchive.
struct FindRecord {
  int inArchive = 0;
  int archiveIndex = -1;
  FileSearch plainSearch = -1;
  ArchiveSearch search;
};

constexpr int kMaxFindRecords = 256;

// Guards the slot tables and their counts, the lookup cache, the extension and the key.
std::mutex archiveLock;
std::unique_ptr<OpenFileSlot> openFiles[kMaxOpenStreams];
int openFileCount = 0;
std::unique_ptr<OpenArchiveSlot> openArchives[kMaxOpenArchives];
int openArchiveCount = 0;
LookupCache archiveLookupCache;
std::string archiveExtension;  // empty: "ARC"
bool archiveKeySet = false;
char archiveKeyBuffer[kMaxKeyBytes + 1] = {};
std::unique_ptr<FindRecord> findRecords[kMaxFindRecords];

// Null for untagged values, indexes at or past kMaxOpenStreams, and empty slots.
OpenFileSlot* SlotOf(FileStream s) {
  if ((s & ~uint64_t{0x0FFFFFFF}) != kStreamTag) return nullptr;
  const uint64_t index = s & 0x0FFFFFFF;
  if (index >= static_cast<uint64_t>(kMaxOpenStreams)) return nullptr;
  return openFiles[index].get();
}

// Splits a path into components, dropping "." and resolving "..".
void AddComponents(const std::string& path, std::vector<std::string>& parts) {
  // Scanning runs while pos <= size so the last component counts. Example: "a//./b/../c" gives [a,
  // c]; ".." with nothing before it is dropped.
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t end = path.find('/', pos);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(pos, end - pos);
    pos = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
}

// Only lowers the count, never below zero; closing waits for PurgeLocked, and a bad index is
// ignored.
void ReleaseArchiveLocked(int index) {
  if (index < 0 || index >= kMaxOpenArchives || !openArchives[index]) return;
  if (openArchives[index]->useCount > 0) openArchives[index]->useCount--;
}

// Closes every archive with no users and frees its slot; the cache is cleared if it pointed there
// so a later lookup cannot reuse a freed index.
void PurgeLocked() {
  for (int i = 0; i < kMaxOpenArchives; ++i) {
    if (openArchives[i] && openArchives[i]->useCount <= 0) {
      CloseArchiveState(&openArchives[i]->state);
      openArchives[i].reset();
      openArchiveCount--;
      if (archiveLookupCache.index == i) archiveLookupCache = LookupCache{};
    }
  }
}

int OpenArchiveLocked(const std::string& path, int hint) {
  // The hint is a slot the caller remembers; the path must still match because the slot may since
  // hold another archive.
  if (hint >= 0 && hint < kMaxOpenArchives && openArchives[hint] && openArchives[hint]->path == path) {
    openArchives[hint]->useCount++;
    return hint;
  }
  for (int i = 0; i < kMaxOpenArchives; ++i) {
    if (openArchives[i] && openArchives[i]->path == path) {
      openArchives[i]->useCount++;
      return i;
    }
  }
  // Idle archives are purged only when the table is full, so archives used again soon need not be
  // reopened.
  if (openArchiveCount >= kMaxOpenArchives) PurgeLocked();
  if (openArchiveCount >= kMaxOpenArchives) return -1;
  int index = 0;
  while (index < kMaxOpenArchives && openArchives[index]) ++index;
  if (index == kMaxOpenArchives) return -1;
  auto slot = std::make_unique<OpenArchiveSlot>();
  // The key goes to OpenArchiveFile only when SetArchiveKeyString stored a non-empty one.
  if (OpenArchiveFile(&slot->state, path.c_str(), archiveKeySet ? archiveKeyBuffer : nullptr) != 0) return -1;
  slot->useCount = 1;
  slot->path = path;
  openArchives[index] = std::move(slot);
  openArchiveCount++;
  return index;
}

// See FindArchiveForPath; the caller holds the lock.
int FindArchiveLocked(const char* path, int* index, std::string* innerPath) {
  // Gives 0 with *index holding one use of the archive, which the caller must release, or -1
  // holding none.
  if (!path || !*path) return -1;
  char cwdBuf[4096];
  if (!::getcwd(cwdBuf, sizeof cwdBuf)) return -1;
  std::string cwd(cwdBuf);
  // A trailing slash is dropped so cwd joins cleanly below; "/" itself is kept.
  if (cwd.size() > 1 && cwd.back() == '/') cwd.pop_back();

  std::string p(path);
  for (char& c : p) {
    if (c == '\\') c = '/';
  }
  // The folders below the working folder that lead to the file. Archives are
  // tried only at or below the game's working folder; a relative path is made
  // absolute first, so ".." that leaves the working folder leaves the archives too.
  if (p[0] != '/') p = cwd + "/" + p;
  std::vector<std::string> parts;
  {
    std::vector<std::string> absolute, base;
    AddComponents(p, absolute);
    AddComponents(cwd, base);
    // The path must reach at least one component below cwd, and the shared part compares without
    // regard to ASCII case.
    if (absolute.size() <= base.size()) return -1;
    for (size_t i = 0; i < base.size(); ++i) {
      if (UpperAscii(absolute[i]) != UpperAscii(base[i])) return -1;
    }
    parts.assign(absolute.begin() + static_cast<long>(base.size()), absolute.end());
  }
  if (parts.size() < 2) return -1;  // the file name itself is never an archive
  for (std::string& part : parts) part = UpperAscii(part);
  // Empty when cwd is "/", so built folders start "/DATA" rather than "//DATA".
  const std::string root = cwd == "/" ? std::string() : cwd;

  // Joins the parts from first on with backslashes; e.g. [DATA, IMG, A.PNG] from 1 gives
  // "IMG\A.PNG".
  auto innerFrom = [&](size_t first) {
    std::string inner;
    for (size_t i = first; i < parts.size(); ++i) {
      if (i > first) inner += '\\';
      inner += parts[i];
    }
    return inner;
  };

  int found = -1;
  std::string inner;
  const std::string& cached = archiveLookupCache.directory;
  if (!cached.empty()) {
    std::string dir = root;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
      dir += "/" + parts[i];
      // Once dir is longer than the cached folder, no deeper folder can equal it.
      if (dir.size() > cached.size()) break;
      if (dir == cached) {
        found = OpenArchiveLocked(archiveLookupCache.archivePath, archiveLookupCache.index);
        // If the cached archive no longer opens, the lookup fails without trying the candidate
        // scan.
        if (found < 0) return -1;
        inner = innerFrom(i + 1);
        break;
      }
    }
  }
  if (found < 0) {
    const std::string extension = archiveExtension.empty() ? "ARC" : archiveExtension;
    std::string dir = root;
    // Folders are tried from the outermost in, and the first archive that opens wins. Example: cwd
    // "/game", path "data/img/a.png" tries "/game/DATA.ARC" and then "/game/DATA/IMG.ARC"; the
    // file name part is never tried.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
      dir += "/" + parts[i];
      const std::string candidate = dir + "." + extension;
      found = OpenArchiveLocked(candidate, -1);
      if (found >= 0) {
        archiveLookupCache.index = found;
        archiveLookupCache.archivePath = candidate;
        archiveLookupCache.directory = dir;
        inner = innerFrom(i + 1);
        break;
      }
    }
  }
  if (found < 0) return -1;
  if (innerPath) {
    // A name that cannot be converted releases the use this lookup took, so a failed lookup holds
    // nothing.
    if (!ConvertToArchiveCodePage(openArchives[found]->state.codePage, inner, *innerPath)) {
      ReleaseArchiveLocked(found);
      return -1;
    }
  }
  *index = found;
  return 0;
}

}  // namespace

// The key and the extension as before StartGame sets them. The open archives,
// files and searches are handles, closed by their own calls.
void ResetArchiveState() {
  std::lock_guard<std::mutex> hold(archiveLock);
  archiveExtension.clear();
  archiveKeySet = false;
  ResetGlobal(archiveKeyBuffer);
}

int SetArchiveExtension(const char* extension) {
  std::lock_guard<std::mutex> hold(archiveLock);
  // The limit counts UTF-16 units, not UTF-8 bytes.
  size_t length = 0;
  for (const char* c = extension; c && *c; ++c) {
    const auto b = static_cast<uint8_t>(*c);
    // Each byte that is not a continuation byte starts a character, and four-byte sequences count
    // as two units; e.g. three 3-byte characters count 3.
    if ((b & 0xC0) != 0x80) length += b >= 0xF0 ? 2 : 1;
  }
  // An empty or overlong extension is cleared, so lookups fall back to "ARC".
  if (length == 0 || length > kMaxExtensionChars) {
    archiveExtension.clear();
  } else {
    archiveExtension = extension;
  }
  return 0;
}

int SetArchiveKeyString(const char* keyString) {
  std::lock_guard<std::mutex> hold(archiveLock);
  std::memset(archiveKeyBuffer, 0, sizeof archiveKeyBuffer);
  // An empty key string counts as none.
  archiveKeySet = keyString && *keyString;
  // A key longer than 12 bytes is cut to 12; the buffer was zeroed, so it stays terminated.
  if (archiveKeySet) std::strncpy(archiveKeyBuffer, keyString, kMaxKeyBytes);
  return 0;
}

int FindArchiveForPath(const char* path, int* index, std::string* innerPath) {
  std::lock_guard<std::mutex> hold(archiveLock);
  return FindArchiveLocked(path, index, innerPath);
}

int OpenArchive(const std::string& archivePath, int hint) {
  std::lock_guard<std::mutex> hold(archiveLock);
  return OpenArchiveLocked(archivePath, hint);
}

void ReleaseArchive(int index) {
  std::lock_guard<std::mutex> hold(archiveLock);
  ReleaseArchiveLocked(index);
}

void PurgeUnusedArchives() {
  std::lock_guard<std::mutex> hold(archiveLock);
  PurgeLocked();
}

// Both only close archives with no users; any still held stay open.
void InitArchiveLayer() { PurgeUnusedArchives(); }
void EndArchiveLayer() { PurgeUnusedArchives(); }

int CountOpenArchives() {
  std::lock_guard<std::mutex> hold(archiveLock);
  return openArchiveCount;
}

int ArchiveUseCount(int index) {
  std::lock_guard<std::mutex> hold(archiveLock);
  if (index < 0 || index >= kMaxOpenArchives || !openArchives[index]) return -1;
  return openArchives[index]->useCount;
}

// Gives a tagged slot handle, or 0 on failure.
FileStream OpenArchiveEntry(const char* path, int readAhead, int async) {
  if (!path) return 0;
  std::lock_guard<std::mutex> hold(archiveLock);
  if (openFileCount >= kMaxOpenStreams) {
    WriteLog("同時に開けるファイルの数が限界を超えました\n");
    return 0;
  }
  int index = 0;
  while (index < kMaxOpenStreams && openFiles[index]) ++index;
  if (index == kMaxOpenStreams) return 0;
  auto slot = std::make_unique<OpenFileSlot>();

  int archive = -1;
  std::string inner;
  // The archive is tried first; a path with no matching archive goes straight to the plain file.
  if (FindArchiveLocked(path, &archive, &inner) == 0) {
    if (OpenEntryStream(&slot->entry, &openArchives[archive]->state, inner, async) == 0) {
      slot->inArchive = 1;
      slot->archiveIndex = archive;
    } else {
      ReleaseArchiveLocked(archive);  // not in that archive: the plain file is tried
    }
  }
  if (!slot->inArchive) {
    slot->plain = OpenPlainFile(path, readAhead, async);
    // If the plain file also fails, the unfinished slot is dropped and no table entry is used.
    if (!slot->plain) return 0;
  }
  openFiles[index] = std::move(slot);
  openFileCount++;
  return static_cast<uint64_t>(index) | kStreamTag;
}

int CloseArchiveEntry(FileStream s) {
  std::lock_guard<std::mutex> hold(archiveLock);
  OpenFileSlot* slot = SlotOf(s);
  if (!slot) return -1;
  if (slot->inArchive) {
    ReleaseArchiveLocked(slot->archiveIndex);
    // The archive is released before its entry closes; this is still sound because only
    // PurgeLocked frees archives, and it needs the lock held here.
    CloseEntryStream(&slot->entry);
  } else {
    ClosePlainFile(slot->plain);
  }
  openFiles[s & 0x0FFFFFFF].reset();
  openFileCount--;
  return 0;
}

uint64_t TellArchiveEntry(FileStream s) {
  OpenFileSlot* slot = SlotOf(s);
  if (!slot) return ~uint64_t{0};
  return slot->inArchive ? TellEntryStream(&slot->entry) : TellPlainFile(slot->plain);
}

int SeekArchiveEntry(FileStream s, int64_t offset, int origin) {
  OpenFileSlot* slot = SlotOf(s);
  if (!slot) return -1;
  return slot->inArchive ? SeekEntryStream(&slot->entry, offset, origin) : SeekPlainFile(slot->plain, offset, origin);
}

size_t ReadArchiveEntry(void* buf, size_t size, size_t count, FileStream s) {
  OpenFileSlot* slot = SlotOf(s);
  if (!slot || !buf) return 0;
  if (!slot->inArchive) return ReadPlainFile(buf, size, count, slot->plain);
  if (size == 0) return 0;
  // The last element may be partial: every remaining byte is copied.
  const uint64_t bytes = count > SIZE_MAX / size ? SIZE_MAX : uint64_t{size} * count;
  return static_cast<size_t>(ReadEntryStream(&slot->entry, buf, bytes) / size);
}

int ArchiveEntryEof(FileStream s) {
  OpenFileSlot* slot = SlotOf(s);
  if (!slot) return -1;
  return slot->inArchive ? EntryStreamEof(&slot->entry) : PlainFileEof(slot->plain);
}

int ArchiveEntryIdle(FileStream s) {
  OpenFileSlot* slot = SlotOf(s);
  if (!slot) return -1;
  return slot->inArchive ? PollEntryStream(&slot->entry) : PlainFileIdle(slot->plain);
}

int IsArchiveStream(FileStream s) {
  OpenFileSlot* slot = SlotOf(s);
  return slot ? slot->inArchive : -1;
}

// Gives the record index as the search handle. When an archive stands for the pattern's folder,
// only that archive is searched; a failure there does not fall back to the disk folder.
FileSearch FindFirstInArchives(const char* pattern, FileInfo* out) {
  if (!pattern) return -1;
  std::lock_guard<std::mutex> hold(archiveLock);
  int recordIndex = 0;
  while (recordIndex < kMaxFindRecords && findRecords[recordIndex]) ++recordIndex;
  if (recordIndex == kMaxFindRecords) return -1;
  auto record = std::make_unique<FindRecord>();
  int archive = -1;
  std::string inner;
  if (FindArchiveLocked(pattern, &archive, &inner) == 0) {
    record->inArchive = 1;
    record->archiveIndex = archive;
    // On success the record keeps the use FindArchiveLocked took until FindCloseInArchives
    // releases it.
    if (FindFirstArchiveEntry(&openArchives[archive]->state, inner, out, &record->search) != 0) {
      ReleaseArchiveLocked(archive);
      return -1;
    }
  } else {
    record->plainSearch = FindFirstPlainFile(pattern, out);
    if (record->plainSearch < 0) return -1;
  }
  findRecords[recordIndex] = std::move(record);
  return recordIndex;
}

int FindNextInArchives(FileSearch search, FileInfo* out) {
  std::lock_guard<std::mutex> hold(archiveLock);
  // Handles outside the table or already closed give -1.
  if (search < 0 || search >= kMaxFindRecords || !findRecords[search]) return -1;
  FindRecord* r = findRecords[search].get();
  return r->inArchive ? FindNextArchiveEntry(&r->search, out) : FindNextPlainFile(r->plainSearch, out);
}

int FindCloseInArchives(FileSearch search) {
  std::lock_guard<std::mutex> hold(archiveLock);
  if (search < 0 || search >= kMaxFindRecords || !findRecords[search]) return -1;
  FindRecord* r = findRecords[search].get();
  if (r->inArchive) {
    ReleaseArchiveLocked(r->archiveIndex);
  } else {
    FindClosePlainFile(r->plainSearch);
  }
  findRecords[search].reset();
  return 0;
}
