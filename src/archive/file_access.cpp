/*
 * Provides plain disk files, folder searches, two swappable tables of file operations and
 * registered read-file handles. A plain file opened with read-ahead or async gets a worker thread
 * that runs one command at a time, handing over through the file's mutex, one condition variable
 * and the done/commandPosted flags. The archive table routes through the archive layer, whose
 * stream handles are tagged slot indexes, while the plain table's handles are PlainFile pointers,
 * so a stream must be used and closed through the table that opened it. The File* wrappers call
 * whichever table is current, and read-file handles keep a table of their own with the stream they
 * opened.
 */
#include "archive/file_access.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "archive/archive.h"
#include "frame/game_state.h"
#include "platform/log.h"
#include "platform/paths.h"

// ---------------------------------------------------------------- plain files

namespace {

// Size of the read-ahead buffer: 0x20000 bytes, i.e. 128 KiB.
constexpr size_t kReadAheadBytes = 0x20000;

enum WorkerCommand { CMD_OPEN = 0, CMD_CLOSE = 1, CMD_READ = 2, CMD_SEEK = 3, CMD_STOP = 4 };

// Reads up to n bytes at an offset; gives the bytes read (short only at the end or on error).
size_t ReadAt(int fd, void* buf, size_t n, uint64_t offset) {
  size_t done = 0;
  while (done < n) {
    ssize_t r = ::pread(fd, static_cast<uint8_t*>(buf) + done, n - done, static_cast<off_t>(offset + done));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    done += static_cast<size_t>(r);
  }
  return done;
}

uint64_t FileTimeFromUnix(const timespec& t) {
  // Seconds plus a fixed offset, scaled to 100-nanosecond units, plus the nanoseconds divided by
  // 100; e.g. tv_sec 1, tv_nsec 250 gives (1 + 11644473600) * 10000000 + 2.
  return (static_cast<uint64_t>(t.tv_sec) + 11644473600ull) * 10000000ull + static_cast<uint64_t>(t.tv_nsec) / 100;
}

}  // namespace

struct PlainFile {
  int fd = -1;
  uint64_t size = 0;
  uint64_t position = 0;
  int eofFlag = 0;
  int readAhead = 0;
  int async = 0;
  // True when readAhead or async was asked for; then fd, the cache and the read fields belong to
  // the worker while a command runs.
  bool threaded = false;

  // Worker thread: the command event and the done event.
  std::thread worker;
  std::mutex lock;
  std::condition_variable wake;
  bool commandPosted = false;
  // Starts true, meaning no command is in flight; PostCommand waits on it before posting, so at
  // most one command runs at a time.
  bool done = true;
  // Set once the worker has returned, after a stop or a failed open.
  bool finished = false;
  int command = CMD_OPEN;
  bool openFailed = false;
  std::string path;
  std::unique_ptr<uint8_t[]> cache;  // read-ahead buffer
  // The cache holds cacheLength bytes of the file starting at cacheStart.
  uint64_t cacheStart = 0;
  size_t cacheLength = 0;
  void* readBuffer = nullptr;
  size_t readSize = 0;
  // Inputs and result of the pending read or seek, written only while done is true.
  uint64_t readOffset = 0;
  size_t readResult = 0;
};

namespace {

void RefillReadAhead(PlainFile* f) {
  // Only tops up a buffer that is not yet full and never reads past the end of the file.
  if (!f->cache || f->fd < 0 || f->cacheLength >= kReadAheadBytes) return;
  const uint64_t at = f->cacheStart + f->cacheLength;
  if (at >= f->size) return;
  f->cacheLength += ReadAt(f->fd, f->cache.get() + f->cacheLength, kReadAheadBytes - f->cacheLength, at);
}

void WorkerRead(PlainFile* f) {
  uint8_t* out = static_cast<uint8_t*>(f->readBuffer);
  size_t n = f->readSize;
  uint64_t at = f->readOffset;
  size_t got = 0;
  // A read that starts inside the cached range takes its first part from the cache and the rest
  // from the file.
  if (f->cache && at >= f->cacheStart && at < f->cacheStart + f->cacheLength) {
    const size_t skip = static_cast<size_t>(at - f->cacheStart);
    const size_t k = std::min(n, f->cacheLength - skip);
    std::memcpy(out, f->cache.get() + skip, k);
    got = k;
  }
  if (got < n) got += ReadAt(f->fd, out + got, n - got, at + got);
  f->readResult = got;
  // Example: cacheStart 0, length 0x20000, a read of 0x100 at 0x1000 copies from the cache and
  // leaves cacheStart 0x1100 with length 0, so read-ahead resumes right after the read.
  f->cacheStart = at + n;  // the buffer restarts empty behind the read
  f->cacheLength = 0;
}

void FileWorkerThread(PlainFile* f) {
  for (;;) {
    std::unique_lock<std::mutex> hold(f->lock);
    if (f->cache) {
      while (!f->commandPosted) {
        // With read-ahead, each 100 ms idle timeout tops up the cache while the lock is held, so a
        // newly posted command waits for that refill.
        if (f->wake.wait_for(hold, std::chrono::milliseconds(100)) == std::cv_status::timeout && !f->commandPosted) {
          RefillReadAhead(f);
        }
      }
    } else {
      f->wake.wait(hold, [f] { return f->commandPosted; });
    }
    f->commandPosted = false;
    const int command = f->command;
    // The command runs without the lock so PlainFileIdle and the waiters are not blocked by file
    // I/O.
    hold.unlock();

    bool stop = false;
    switch (command) {
      case CMD_OPEN:
        f->fd = ::open(f->path.c_str(), O_RDONLY | O_CLOEXEC);
        if (f->fd < 0) {
          f->openFailed = true;
          // A failed open stops the thread so OpenPlainFile can join it.
          stop = true;
        }
        break;
      case CMD_CLOSE:
      case CMD_STOP:
        if (f->fd >= 0) ::close(f->fd);
        f->fd = -1;
        stop = command == CMD_STOP;
        break;
      case CMD_READ: WorkerRead(f); break;
      case CMD_SEEK:
        // A seek discards the read-ahead and restarts it at the new position.
        f->cacheStart = f->readOffset;
        f->cacheLength = 0;
        break;
    }

    hold.lock();
    f->done = true;
    if (stop) f->finished = true;
    hold.unlock();
    // One condition variable carries both directions, so every waiter is woken.
    f->wake.notify_all();
    if (stop) return;
  }
}

void WaitDone(PlainFile* f) {
  std::unique_lock<std::mutex> hold(f->lock);
  f->wake.wait(hold, [f] { return f->done; });
}

// Waits for the previous command, posts the next one and, unless async, waits for it.
void PostCommand(PlainFile* f, int command, bool wait) {
  {
    std::unique_lock<std::mutex> hold(f->lock);
    // Waits for the previous command, because command and the read fields are shared with it.
    f->wake.wait(hold, [f] { return f->done; });
    f->command = command;
    f->done = false;
    f->commandPosted = true;
  }
  f->wake.notify_all();
  if (wait) WaitDone(f);
}

}  // namespace

PlainFile* OpenPlainFile(const char* path, int readAhead, int async) {
  if (!path) return nullptr;
  const std::string plain = ResolvePlainPath(path);
  struct stat st;
  // Only regular files open; folders and missing paths give nullptr.
  if (::stat(plain.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;

  auto f = std::make_unique<PlainFile>();
  f->readAhead = readAhead != 0;
  f->async = async != 0;
  f->threaded = f->readAhead || f->async;
  // Without read-ahead or async the file is read directly on the caller's thread and no worker is
  // started.
  if (!f->threaded) {
    f->fd = ::open(plain.c_str(), O_RDONLY | O_CLOEXEC);
    if (f->fd < 0) return nullptr;
    if (::fstat(f->fd, &st) != 0) {
      ::close(f->fd);
      return nullptr;
    }
    f->size = static_cast<uint64_t>(st.st_size);
    return f.release();
  }

  f->size = static_cast<uint64_t>(st.st_size);
  f->path = plain;
  if (f->readAhead) {
    f->cache.reset(new (std::nothrow) uint8_t[kReadAheadBytes]);
    if (!f->cache) {
      WriteLog("ファイル読み込みキャッシュ用メモリの確保に失敗しました\n");
      return nullptr;
    }
  }
  f->command = CMD_OPEN;
  f->done = false;
  // The open command is posted before the thread starts, so its first loop runs it without
  // waiting.
  f->commandPosted = true;
  try {
    f->worker = std::thread(FileWorkerThread, f.get());
  } catch (...) {
    WriteLog("ファイルアクセス専用スレッドの作成に失敗しました\n");
    return nullptr;
  }
  WaitDone(f.get());
  if (f->openFailed) {
    f->worker.join();
    WriteLog("ファイルのオープンに失敗しました\n");
    return nullptr;
  }
  // The caller owns the file and must free it with ClosePlainFile, which also stops the worker.
  return f.release();
}

int ClosePlainFile(PlainFile* f) {
  if (!f) return -1;
  if (!f->threaded) {
    if (f->fd >= 0) ::close(f->fd);
  } else {
    // Stop closes the descriptor and ends the worker loop, which is then joined before the file is
    // freed.
    PostCommand(f, CMD_STOP, true);
    if (f->worker.joinable()) f->worker.join();
  }
  delete f;
  return 0;
}

uint64_t TellPlainFile(const PlainFile* f) { return f ? f->position : 0; }
uint64_t PlainFileSize(const PlainFile* f) { return f ? f->size : 0; }
// Gives -1 once a read found no whole element left, else 0.
int PlainFileEof(const PlainFile* f) { return f && f->eofFlag ? -1 : 0; }

int PlainFileIdle(PlainFile* f) {
  if (!f) return 1;
  if (!f->threaded) return 1;
  std::lock_guard<std::mutex> hold(f->lock);
  return f->done ? 1 : 0;
}

// The target is clamped to [0, size]; an origin other than 0, 1 or 2 gives -1. The owner's
// position moves at once even when the worker's seek is still queued.
int SeekPlainFile(PlainFile* f, int64_t offset, int origin) {
  if (!f) return -1;
  int64_t base = 0;
  if (origin == 1) {
    base = static_cast<int64_t>(f->position);
  } else if (origin == 2) {
    base = static_cast<int64_t>(f->size);
  } else if (origin != 0) {
    return -1;
  }
  int64_t target;
  if (__builtin_add_overflow(base, offset, &target)) target = offset < 0 ? 0 : INT64_MAX;
  if (target < 0) target = 0;
  if (static_cast<uint64_t>(target) > f->size) target = static_cast<int64_t>(f->size);
  if (f->threaded) {
    {
      std::unique_lock<std::mutex> hold(f->lock);
      // readOffset belongs to any running command, so it is written only once that command is
      // done.
      f->wake.wait(hold, [f] { return f->done; });
      f->readOffset = static_cast<uint64_t>(target);
    }
    PostCommand(f, CMD_SEEK, !f->async);
  }
  f->position = static_cast<uint64_t>(target);
  f->eofFlag = 0;
  return 0;
}

size_t ReadPlainFile(void* buf, size_t size, size_t count, PlainFile* f) {
  if (!f || size == 0) return 0;
  if (f->position < f->size) {
    const uint64_t rest = f->size - f->position;
    // Only whole elements are read; e.g. size 4 with 10 bytes left reads 2 elements, 8 bytes.
    if (count > rest / size) count = static_cast<size_t>(rest / size);
    if (count > 0) {
      const size_t bytes = size * count;
      size_t got;
      if (!f->threaded) {
        got = ReadAt(f->fd, buf, bytes, f->position);
      } else {
        {
          std::unique_lock<std::mutex> hold(f->lock);
          f->wake.wait(hold, [f] { return f->done; });
          f->readBuffer = buf;
          f->readSize = bytes;
          f->readOffset = f->position;
          // Set to the full length up front so the count given back does not depend on when the
          // worker finishes.
          f->readResult = bytes;
        }
        PostCommand(f, CMD_READ, !f->async);
        // An async read completes later; the size is known, so it counts as whole.
        got = f->async ? bytes : f->readResult;
      }
      f->position += got;
      return got / size;
    }
  }
  // Reached at the end or when less than one element remains; the position then stays where it is.
  f->eofFlag = 1;
  return 0;
}

// ---------------------------------------------------------------- directories

int ChangeCurrentDir(const char* path) {
  if (!path) return -1;
  const std::string plain = ResolvePlainPath(path);
  return ::chdir(plain.c_str()) == 0 ? 0 : -1;
}

int GetCurrentDir(char* buf, size_t bytes) {
  if (!buf || bytes == 0) return -1;
  // On failure buf is left as an empty string.
  if (!::getcwd(buf, bytes)) {
    buf[0] = 0;
    return -1;
  }
  return 0;
}

namespace {

// One open folder listing with its shell pattern; folder is kept to stat each match.
struct PlainSearch {
  DIR* dir = nullptr;
  std::string folder;
  std::string pattern;
};

constexpr int kMaxSearches = 256;
std::mutex searchLock;
std::unique_ptr<PlainSearch> plainSearches[kMaxSearches];

bool NextPlainMatch(PlainSearch* s, FileInfo* out) {
  while (dirent* e = ::readdir(s->dir)) {
    // Matching uses fnmatch shell patterns and ignores case; names that do not match are skipped.
    if (::fnmatch(s->pattern.c_str(), e->d_name, FNM_CASEFOLD) != 0) continue;
    if (out) {
      std::memset(out, 0, sizeof *out);
      std::snprintf(out->name, sizeof out->name, "%s", e->d_name);
      struct stat st;
      const std::string full = s->folder + "/" + e->d_name;
      // If stat fails, out keeps only the name and the rest stays zeroed.
      if (::stat(full.c_str(), &st) == 0) {
        out->isDirectory = S_ISDIR(st.st_mode) ? 1 : 0;
        out->size = out->isDirectory ? 0 : static_cast<uint64_t>(st.st_size);
        out->creationTime = FileTimeFromUnix(st.st_ctim);
        out->lastWriteTime = FileTimeFromUnix(st.st_mtim);
      }
    }
    return true;
  }
  return false;
}

}  // namespace

FileSearch FindFirstPlainFile(const char* pattern, FileInfo* out) {
  if (!pattern) return -1;
  std::string p(pattern);
  for (char& c : p) {
    if (c == '\\') c = '/';
  }
  const size_t slash = p.find_last_of('/');
  std::string folder = slash == std::string::npos ? "." : p.substr(0, slash);
  if (folder.empty()) folder = "/";
  auto s = std::make_unique<PlainSearch>();
  s->folder = ResolvePlainPath(folder.c_str());
  s->pattern = slash == std::string::npos ? p : p.substr(slash + 1);
  s->dir = ::opendir(s->folder.c_str());
  if (!s->dir) return -1;
  // The first match is found before a slot is taken, so a pattern with no match gives -1 and holds
  // nothing.
  if (!NextPlainMatch(s.get(), out)) {
    ::closedir(s->dir);
    return -1;
  }
  std::lock_guard<std::mutex> hold(searchLock);
  for (int i = 0; i < kMaxSearches; ++i) {
    if (!plainSearches[i]) {
      plainSearches[i] = std::move(s);
      // The slot index is the handle FindNextPlainFile and FindClosePlainFile take.
      return i;
    }
  }
  ::closedir(s->dir);
  return -1;
}

int FindNextPlainFile(FileSearch search, FileInfo* out) {
  std::lock_guard<std::mutex> hold(searchLock);
  if (search < 0 || search >= kMaxSearches || !plainSearches[search]) return -1;
  return NextPlainMatch(plainSearches[search].get(), out) ? 0 : -1;
}

int FindClosePlainFile(FileSearch search) {
  std::lock_guard<std::mutex> hold(searchLock);
  if (search < 0 || search >= kMaxSearches || !plainSearches[search]) return -1;
  ::closedir(plainSearches[search]->dir);
  plainSearches[search].reset();
  return 0;
}

// ---------------------------------------------------------------- operation tables

namespace {

FileStream PlainOpen(const char* path, int readAhead, int async) {
  return reinterpret_cast<uintptr_t>(OpenPlainFile(path, readAhead, async));
}
// For this table a stream handle is the PlainFile pointer itself.
PlainFile* AsPlain(FileStream s) { return reinterpret_cast<PlainFile*>(static_cast<uintptr_t>(s)); }
int PlainClose(FileStream s) { return s ? ClosePlainFile(AsPlain(s)) : -1; }
uint64_t PlainTell(FileStream s) { return TellPlainFile(AsPlain(s)); }
int PlainSeek(FileStream s, int64_t offset, int origin) { return SeekPlainFile(AsPlain(s), offset, origin); }
size_t PlainRead(void* buf, size_t size, size_t count, FileStream s) {
  return ReadPlainFile(buf, size, count, AsPlain(s));
}
int PlainEof(FileStream s) { return PlainFileEof(AsPlain(s)); }
int PlainIdle(FileStream s) { return PlainFileIdle(AsPlain(s)); }
// The table's unsized getter writes up to kFileGetDirBytes into buf.
int GetDirUnbounded(char* buf) { return GetCurrentDir(buf, kFileGetDirBytes); }

// Entry order must follow FileAccessOps, since positional initialisation matches fields by
// position and not by name.
const FileAccessOps kPlainOps = {PlainOpen,         PlainClose,    PlainTell,          PlainSeek,
                                 PlainRead,         PlainEof,      PlainIdle,          ChangeCurrentDir,
                                 GetDirUnbounded,   GetCurrentDir, FindFirstPlainFile, FindNextPlainFile,
                                 FindClosePlainFile};

const FileAccessOps kArchiveOps = {OpenArchiveEntry,   CloseArchiveEntry, TellArchiveEntry,    SeekArchiveEntry,
                                   ReadArchiveEntry,   ArchiveEntryEof,   ArchiveEntryIdle,    ChangeCurrentDir,
                                   GetDirUnbounded,    GetCurrentDir,     FindFirstInArchives, FindNextInArchives,
                                   FindCloseInArchives};

FileAccessOps currentOps = kArchiveOps;
// Read only when SetFileAccessOps gets null, so setting it does not change the current table by
// itself.
int noArchiveMode = 0;

}  // namespace

const FileAccessOps& GetArchiveFileAccessOps() { return kArchiveOps; }
const FileAccessOps& GetPlainFileAccessOps() { return kPlainOps; }
void SetNoArchiveMode(int on) { noArchiveMode = on; }

void ResetFileAccessState() {
  noArchiveMode = 0;
  currentOps = kArchiveOps;
}

void SetFileAccessOps(const FileAccessOps* ops) {
  if (ops) {
    currentOps = *ops;
  } else {
    // Null selects the plain table in no-archive mode and the archive table otherwise.
    currentOps = noArchiveMode ? kPlainOps : kArchiveOps;
  }
}

// Each wrapper calls the current table's entry and gives a failure value when that entry is null.
FileStream FileOpen(const char* path, int readAhead, int async) {
  return currentOps.open ? currentOps.open(path, readAhead, async) : 0;
}
int FileClose(FileStream s) { return currentOps.close ? currentOps.close(s) : -1; }
uint64_t FileTell(FileStream s) { return currentOps.tell ? currentOps.tell(s) : 0; }
int FileSeek(FileStream s, int64_t offset, int origin) {
  return currentOps.seek ? currentOps.seek(s, offset, origin) : -1;
}
size_t FileRead(void* buf, size_t size, size_t count, FileStream s) {
  return currentOps.read ? currentOps.read(buf, size, count, s) : 0;
}
int FileEof(FileStream s) { return currentOps.eof ? currentOps.eof(s) : 0; }
int FileIdleCheck(FileStream s) { return currentOps.idleCheck ? currentOps.idleCheck(s) : 1; }
int FileChangeDir(const char* path) { return currentOps.changeDir ? currentOps.changeDir(path) : -1; }
int FileGetDir(char* buf, size_t bytes) {
  if (!buf || bytes == 0) return -1;
  if (currentOps.getDirWithSize) return currentOps.getDirWithSize(buf, bytes);
  if (!currentOps.getDir) return -1;
  // Without a sized getter the path goes into a full-size buffer first and is then cut to bytes,
  // still terminated.
  char full[kFileGetDirBytes];
  full[0] = 0;
  const int r = currentOps.getDir(full);
  std::snprintf(buf, bytes, "%s", full);
  return r;
}
FileSearch FileFindFirst(const char* pattern, FileInfo* out) {
  return currentOps.findFirst ? currentOps.findFirst(pattern, out) : -1;
}
int FileFindNext(FileSearch search, FileInfo* out) {
  return currentOps.findNext ? currentOps.findNext(search, out) : -1;
}
int FileFindClose(FileSearch search) { return currentOps.findClose ? currentOps.findClose(search) : -1; }

// Read-file handles keep this table, so their reads and closes use whichever file table is current
// at the time of each call.
const ReadStreamOps kReadStreamOps = {FileTell, FileSeek, FileRead, FileEof, FileIdleCheck, FileClose};

// ---------------------------------------------------------------- read-file handles

namespace {

struct ReadFileRecord {
  int streamType = 0;  // 0 a file stream
  ReadStreamOps ops;
  FileStream stream = 0;
};

std::atomic<bool> readFileKindReady{false};

void DeleteReadFileRecord(void* object) {
  auto* record = static_cast<ReadFileRecord*>(object);
  if (!record) return;
  if (record->stream && record->ops.close) record->ops.close(record->stream);
  delete record;
}

}  // namespace

void InitReadFileHandles() {
  SetHandleDeleter(HandleKind::ReadFile, DeleteReadFileRecord);
  // Handles can only be opened once the deleter is set, so OpenReadFile runs this itself when
  // needed.
  readFileKindReady = true;
  // One call for the whole line, so no other thread's line lands inside it.
  WriteLog("ファイルアクセス処理の初期化...成功\n");
}

void EndReadFileHandles() {
  if (!readFileKindReady) return;
  ReleaseAllHandles(HandleKind::ReadFile);
  SetHandleDeleter(HandleKind::ReadFile, nullptr);
  readFileKindReady = false;
}

Handle OpenReadFile(const char* path, int async) {
  if (!path) return 0;
  if (!readFileKindReady) InitReadFileHandles();
  // The handle limit is checked before any memory is taken.
  if (CountLiveHandles(HandleKind::ReadFile) >= kMaxReadFileHandles) return 0;
  auto* record = new (std::nothrow) ReadFileRecord;
  if (!record) return 0;
  // The record is registered before the file opens, so a failed open is undone through
  // ReleaseHandle with the handle.
  const Handle h = RegisterHandle(HandleKind::ReadFile, record);
  if (h <= 0) {
    delete record;
    return 0;
  }
  record->stream = FileOpen(path, 0, async != 0);
  if (!record->stream) {
    ReleaseHandle(h);
    return 0;
  }
  // ops is set only after the open succeeded.
  record->ops = kReadStreamOps;
  return h;
}

int ReadFileData(void* buf, int size, Handle h) {
  // A pending or unknown handle gives -1, an empty request 0, otherwise the bytes read.
  if (IsHandlePending(h)) return -1;
  auto* record = static_cast<ReadFileRecord*>(LookupHandle(h, HandleKind::ReadFile));
  if (!record || record->streamType != 0 || !record->stream) return -1;
  if (size <= 0 || !buf) return 0;
  return static_cast<int>(record->ops.read(buf, 1, static_cast<size_t>(size), record->stream));
}

int DeleteHandle(Handle h) { return ReleaseHandle(h) ? 0 : -1; }

bool ReadWholeFile(const char* path, std::vector<uint8_t>& out) {
  out.clear();
  const FileStream s = FileOpen(path, 0, 0);
  if (!s) return false;
  // The size found by seeking to the end only reserves memory, and only below 2^31 bytes; the loop
  // reads until a read gives 0.
  if (FileSeek(s, 0, 2) == 0) {
    const uint64_t size = FileTell(s);
    FileSeek(s, 0, 0);
    if (size < (uint64_t{1} << 31)) out.reserve(static_cast<size_t>(size));
  }
  uint8_t chunk[65536];
  for (;;) {
    const size_t n = FileRead(chunk, 1, sizeof chunk, s);
    if (n == 0) break;
    out.insert(out.end(), chunk, chunk + n);
  }
  // Gives true once the file opened, even if a read stopped early.
  FileClose(s);
  return true;
}
