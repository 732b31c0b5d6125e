#include "archive/file_access.h"

#include <cstdio>
#include <string>

#include "platform/log.h"
#include "platform/paths.h"

namespace {

void CloseStdioFile(void* object) {
  if (object) std::fclose(static_cast<FILE*>(object));
}

void EnsureDeleter() {
  static bool done = false;
  if (!done) {
    SetHandleDeleter(HandleKind::ReadFile, CloseStdioFile);
    done = true;
  }
}

}  // namespace

Handle OpenReadFile(const char* path, int /*mode*/) {
  if (!path) return 0;
  EnsureDeleter();
  std::string plain = ResolvePlainPath(path);
  FILE* f = std::fopen(plain.c_str(), "rb");
  if (!f) return 0;
  Handle h = RegisterHandle(HandleKind::ReadFile, f);
  if (h <= 0) {
    std::fclose(f);
    return 0;
  }
  return h;
}

int ReadFileData(void* buf, int size, Handle h) {
  FILE* f = static_cast<FILE*>(LookupHandle(h, HandleKind::ReadFile));
  if (!f) return -1;
  if (size <= 0 || !buf) return 0;
  return static_cast<int>(std::fread(buf, 1, static_cast<size_t>(size), f));
}

int DeleteHandle(Handle h) { return ReleaseHandle(h) ? 0 : -1; }

bool ReadWholeFile(const char* path, std::vector<uint8_t>& out) {
  out.clear();
  Handle h = OpenReadFile(path, 0);
  if (!h) return false;
  uint8_t chunk[65536];
  for (;;) {
    int n = ReadFileData(chunk, sizeof chunk, h);
    if (n <= 0) break;
    out.insert(out.end(), chunk, chunk + n);
  }
  DeleteHandle(h);
  return true;
}
