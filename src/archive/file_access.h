// The file-access layer: every file the game or the platform reads is opened
// through one table of operations, FileAccessOps. The archive-aware set is in
// force from the start; its open looks for the file inside a resource archive
// first and otherwise opens the plain file.
//
// Paths here are game paths in UTF-8 (backslashes or slashes). Plain files are
// found through ResolvePlainPath, so names match without regard to case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/handles.h"

// An open stream of the current table: an opaque value, never 0.
using FileStream = uint64_t;
// A directory search of the current table: -1 means none.
using FileSearch = int64_t;

struct FileInfo {
  char name[1024];  // UTF-8
  int32_t isDirectory;
  uint64_t size;
  uint64_t creationTime;  // file times in 100 ns units since 1601
  uint64_t lastWriteTime;
};

struct FileAccessOps {
  FileStream (*open)(const char* path, int readAhead, int async);  // 0 on failure
  int (*close)(FileStream s);                                      // 0, -1 when not open
  uint64_t (*tell)(FileStream s);
  int (*seek)(FileStream s, int64_t offset, int origin);               // origin 0 start, 1 current, 2 end
  size_t (*read)(void* buf, size_t size, size_t count, FileStream s);  // whole elements read
  int (*eof)(FileStream s);                                            // -1 once a read has met the end, else 0
  int (*idleCheck)(FileStream s);                                      // 1 when no asynchronous step is pending
  int (*changeDir)(const char* path);
  int (*getDir)(char* buf);  // at least kFileGetDirBytes bytes
  int (*getDirWithSize)(char* buf, size_t bytes);
  FileSearch (*findFirst)(const char* pattern, FileInfo* out);
  int (*findNext)(FileSearch search, FileInfo* out);
  int (*findClose)(FileSearch search);
};

constexpr size_t kFileGetDirBytes = 4096;
constexpr int kMaxReadFileHandles = 0x8000;

// Installs a table. nullptr installs the archive-aware set again (or the
// plain-file set while the no-archive switch is on). A table is copied.
void SetFileAccessOps(const FileAccessOps* ops);
// The no-archive switch: on, SetFileAccessOps(nullptr) installs the plain set.
void SetNoArchiveMode(int on);
const FileAccessOps& GetArchiveFileAccessOps();
const FileAccessOps& GetPlainFileAccessOps();

// Forwarders to the current table, for the platform's loaders.
FileStream FileOpen(const char* path, int readAhead, int async);
int FileClose(FileStream s);
uint64_t FileTell(FileStream s);
int FileSeek(FileStream s, int64_t offset, int origin);
size_t FileRead(void* buf, size_t size, size_t count, FileStream s);
int FileEof(FileStream s);
int FileIdleCheck(FileStream s);
int FileChangeDir(const char* path);
int FileGetDir(char* buf, size_t bytes);
FileSearch FileFindFirst(const char* pattern, FileInfo* out);
int FileFindNext(FileSearch search, FileInfo* out);
int FileFindClose(FileSearch search);

// The six stream operations of a read-file handle; each forwards to the
// current table, so a handle always uses whatever table is installed.
struct ReadStreamOps {
  uint64_t (*tell)(FileStream s);
  int (*seek)(FileStream s, int64_t offset, int origin);
  size_t (*read)(void* buf, size_t size, size_t count, FileStream s);
  int (*eof)(FileStream s);
  int (*idleCheck)(FileStream s);
  int (*close)(FileStream s);
};
extern const ReadStreamOps kReadStreamOps;

// Read-file handles (handle kind ReadFile).
void InitReadFileHandles();
void EndReadFileHandles();

// Opens a file for reading; returns a read-file handle, or 0 on any failure.
// A non-zero async flag opens the stream in its asynchronous mode.
Handle OpenReadFile(const char* path, int async);

// Reads up to `size` bytes; returns the bytes read, 0 at the end, -1 for a bad
// handle (the buffer is then untouched).
int ReadFileData(void* buf, int size, Handle h);

// Deletes any platform handle; returns 0 on success, -1 when it was not live.
int DeleteHandle(Handle h);

// Reads a whole file through the current table; false when it cannot be opened.
bool ReadWholeFile(const char* path, std::vector<uint8_t>& out);

// ---- Plain files (the fallback of the archive layer and the archives' own files)

// One open OS file. With the read-ahead or async flag a worker thread owns the
// OS file and carries out every command; an async read returns at once and is
// complete when PlainFileIdle gives 1.
struct PlainFile;

PlainFile* OpenPlainFile(const char* path, int readAhead, int async);  // nullptr on failure
int ClosePlainFile(PlainFile* f);
uint64_t TellPlainFile(const PlainFile* f);
uint64_t PlainFileSize(const PlainFile* f);
int SeekPlainFile(PlainFile* f, int64_t offset, int origin);
size_t ReadPlainFile(void* buf, size_t size, size_t count, PlainFile* f);
int PlainFileEof(const PlainFile* f);
int PlainFileIdle(PlainFile* f);

// The process's current directory.
int ChangeCurrentDir(const char* path);
int GetCurrentDir(char* buf, size_t bytes);

// Plain-file directory search (the OS search): wildcards * and ?, names
// compared without regard to case.
FileSearch FindFirstPlainFile(const char* pattern, FileInfo* out);
int FindNextPlainFile(FileSearch search, FileInfo* out);
int FindClosePlainFile(FileSearch search);
