// Resource archives: one data folder packed into one scrambled file, with the
// archive-aware file operations that look files up inside them.
//
// Inside an archive, names are stored in the archive's code page and match
// without regard to ASCII case. Every byte of the file is XORed with a
// 12-byte key made from the game's key string.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "archive/file_access.h"

// The archive settings of this build. The start-up hands them to
// SetArchiveKeyString and SetArchiveExtension once the platform is up.
inline constexpr char kGameArchiveKeyString[] = "tovik";
inline constexpr char kGameArchiveExtension[] = "lhd";

// ---- Format

constexpr uint16_t kArchiveMagic = 0x5844;
constexpr int kArchiveMaxVersion = 6;
constexpr uint64_t ARCHIVE_ATTR_DIRECTORY = 0x10;
constexpr uint64_t kArchiveNotPacked = ~uint64_t{0};  // packedSize of data stored as is
constexpr uint64_t kArchiveNoParent = ~uint64_t{0};
constexpr int kArchiveDefaultCodePage = 932;
constexpr size_t kArchiveKeyBytes = 12;
constexpr size_t kArchiveNameKeyMax = 1024;

struct ArchiveHeader {
  uint16_t magic = 0;
  uint16_t version = 0;
  uint32_t headerBlockSize = 0;
  uint64_t dataStart = 0;
  uint64_t nameTableStart = 0;
  uint64_t fileTableStart = 0;  // offsets in the header block
  uint64_t dirTableStart = 0;
  uint64_t codePage = 0;
};

// Fields widened to 64 bits; 32-bit all-ones packedSize reads as kArchiveNotPacked.
struct ArchiveFileEntry {
  uint64_t nameOffset = 0;
  uint64_t attributes = 0;
  uint64_t creationTime = 0;
  uint64_t lastAccessTime = 0;
  uint64_t lastWriteTime = 0;
  uint64_t dataOffset = 0;
  uint64_t dataSize = 0;
  uint64_t packedSize = kArchiveNotPacked;
};

struct ArchiveDirEntry {
  uint64_t selfOffset = 0;
  uint64_t parentOffset = 0;
  uint64_t childCount = 0;
  uint64_t firstChildOffset = 0;
};

// Sizes of the layout of a version.
size_t ArchiveHeaderSize(int version);
size_t ArchiveFileEntrySize(int version);
size_t ArchiveDirEntrySize(int version);

// One open archive: streamed from its file, or held in memory.
struct ArchiveState {
  int inUse = 0;
  int oldLayout = 0;  // 1 for versions 0-5
  ArchiveHeader header;
  int codePage = kArchiveDefaultCodePage;
  PlainFile* file = nullptr;  // streamed archives
  uint64_t fileSize = 0;
  std::vector<uint8_t> block;  // the header block, descrambled
  uint64_t currentDir = 0;     // offset of the current record in the directory table
  std::string path;
  uint8_t key[kArchiveKeyBytes] = {};
  // In-memory modes.
  int inMemory = 0;
  int callerImage = 0;
  int imageCopied = 0;
  int dataScrambled = 0;  // the image's file data is descrambled when read
  int imageDescrambled = 0;
  std::vector<uint8_t> ownImage;
  uint8_t* image = nullptr;
  uint64_t imageSize = 0;
  int decodePending = 0;
  PlainFile* pendingFile = nullptr;
};

struct ArchiveNameKey {
  uint8_t bytes[kArchiveNameKeyMax];
  uint16_t parity;
  uint16_t packCount;
};

struct ArchiveSearch {
  ArchiveState* archive = nullptr;
  std::string pattern;     // upper-cased name part, in the archive's code page
  uint64_t directory = 0;  // directory table offset
  uint64_t index = 0;      // next child to look at; then ".", then ".."
};

// Key derivation and scrambling.
void MakeArchiveKey(const char* keyString, uint8_t key[kArchiveKeyBytes]);
void MakeFallbackArchiveKey(uint8_t key[kArchiveKeyBytes]);
void XorWithArchiveKey(void* buf, uint64_t size, uint64_t keyPosition, const uint8_t key[kArchiveKeyBytes]);
// Reads `size` bytes at the file's position and descrambles them at the key
// position (all-ones: the file's position before the read). Gives the bytes read.
uint64_t ReadScrambled(void* buf, uint64_t size, PlainFile* file, const uint8_t key[kArchiveKeyBytes],
                       uint64_t keyPosition);

// Streamed archives. The path is a game path.
int OpenArchiveFile(ArchiveState* state, const char* path, const char* keyString);
int CloseArchiveState(ArchiveState* state);
void ClearArchiveState(ArchiveState* state);

// In-memory archives.
int LoadArchiveToMemory(ArchiveState* state, const char* path, const char* keyString, int async);
int OpenArchiveImage(ArchiveState* state, uint8_t* image, uint64_t size, int copy, int scrambledData,
                     const char* keyString, const char* path);
uint8_t* GetArchiveImage(ArchiveState* state);
// Where an entry's stored bytes lie in the image; the name is UTF-8.
int GetArchiveEntryLocation(ArchiveState* state, const char* name, uint64_t* offset, uint64_t* size);
// Completes a pending whole-file load.
void FinishArchiveDecode(ArchiveState* state);

// Names. Paths inside an archive are byte strings in its code page.
int MakeArchiveNameKey(const ArchiveState* state, const std::string& name, size_t start, ArchiveNameKey* key,
                       size_t* end);
int ChangeArchiveDirectory(ArchiveState* state, const std::string& path, int restore, ArchiveNameKey* keyOut);
int FindArchiveSubdirectory(ArchiveState* state, const ArchiveNameKey& key);
bool FindArchiveFileEntry(ArchiveState* state, const std::string& path, ArchiveFileEntry* out);
bool MatchArchiveWildcard(const std::string& name, const std::string& pattern);  // single-byte names
bool MatchArchiveWildcardIn(int codePage, const std::string& name, const std::string& pattern);

// Directory search: FindFirst gives the first match in `out`; -1 when none.
int FindFirstArchiveEntry(ArchiveState* state, const std::string& pattern, FileInfo* out, ArchiveSearch* search);
int FindNextArchiveEntry(ArchiveSearch* search, FileInfo* out);

// Code pages.
int NormalizeArchiveCodePage(uint64_t codePage);
bool ConvertToArchiveCodePage(int codePage, const std::string& utf8, std::string& out);
bool ConvertFromArchiveCodePage(int codePage, const std::string& name, std::string& utf8);

// ---- Entry streams

constexpr int ENTRY_STEP_NONE = 0;
constexpr int ENTRY_STEP_UNPACK = 1;
constexpr int ENTRY_STEP_XOR = 2;

struct ArchiveEntryStream {
  ArchiveState* archive = nullptr;
  ArchiveFileEntry entry;
  int packed = 0;
  std::vector<uint8_t> unpacked;
  std::vector<uint8_t> packedData;
  PlainFile* own = nullptr;
  int eofFlag = 0;
  uint64_t position = 0;
  int async = 0;
  int step = ENTRY_STEP_NONE;
  uint64_t lastReadOffset = 0;
  uint8_t* pendingBuffer = nullptr;
  uint64_t pendingSize = 0;
  uint64_t pendingKeyPosition = 0;
};

// The key position of an entry's stored byte at `offset` within its data.
uint64_t EntryKeyPosition(const ArchiveState* state, const ArchiveFileEntry& entry, uint64_t offset);

int OpenEntryStream(ArchiveEntryStream* stream, ArchiveState* state, const std::string& innerPath, int async);
uint64_t ReadEntryStream(ArchiveEntryStream* stream, void* buf, uint64_t n);
int SeekEntryStream(ArchiveEntryStream* stream, int64_t offset, int origin);
uint64_t TellEntryStream(ArchiveEntryStream* stream);
int EntryStreamEof(ArchiveEntryStream* stream);
int PollEntryStream(ArchiveEntryStream* stream);
int CloseEntryStream(ArchiveEntryStream* stream);

// ---- Archive lookup (the archive-aware set of FileAccessOps)

constexpr int kMaxOpenArchives = 4096;
constexpr int kMaxOpenStreams = 0x8000;

int SetArchiveExtension(const char* extension);
int SetArchiveKeyString(const char* keyString);

FileStream OpenArchiveEntry(const char* path, int readAhead, int async);
int CloseArchiveEntry(FileStream s);
uint64_t TellArchiveEntry(FileStream s);
int SeekArchiveEntry(FileStream s, int64_t offset, int origin);
size_t ReadArchiveEntry(void* buf, size_t size, size_t count, FileStream s);
int ArchiveEntryEof(FileStream s);
int ArchiveEntryIdle(FileStream s);
// Whether a stream is served by an archive (1), a plain file (0), or is not open (-1).
int IsArchiveStream(FileStream s);

// Finds the archive that holds a path; gives 0 with the archive index (one
// use counted) and the inner path in the archive's code page, or -1.
int FindArchiveForPath(const char* path, int* index, std::string* innerPath);
int OpenArchive(const std::string& archivePath, int hint);
void ReleaseArchive(int index);
void PurgeUnusedArchives();
void InitArchiveLayer();
void EndArchiveLayer();
int CountOpenArchives();
int ArchiveUseCount(int index);

FileSearch FindFirstInArchives(const char* pattern, FileInfo* out);
int FindNextInArchives(FileSearch search, FileInfo* out);
int FindCloseInArchives(FileSearch search);
