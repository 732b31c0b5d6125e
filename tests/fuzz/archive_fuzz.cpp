// Fuzzes the archive reader: header, tables, names, directory walks, entry
// streams and packed entries, from a file and from memory images.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "platform/log.h"

namespace {

// Reads the entry to its end in 4096-byte chunks, then seeks 3 bytes before the end (origin 2) and
// asks for 7, then seeks by the most negative offset from the current position, so reads past the
// end and extreme seeks are both exercised.
void ReadEntry(ArchiveState* st, const std::string& path) {
  ArchiveEntryStream s;
  if (OpenEntryStream(&s, st, path, 0) != 0) return;
  uint8_t buf[4096];
  while (ReadEntryStream(&s, buf, sizeof buf) > 0) {
  }
  SeekEntryStream(&s, -3, 2);
  ReadEntryStream(&s, buf, 7);
  SeekEntryStream(&s, INT64_MIN, 1);
  ReadEntryStream(&s, buf, 1);
  CloseEntryStream(&s);
}

// Lists a folder and reads every file in it, a bounded number of levels down.
void Walk(ArchiveState* st, const std::string& dir, int depth, int* budget) {
  // The depth limit stops deep nesting, and the budget pointer is shared by every recursive call,
  // so at most 200 entries are visited in the whole walk.
  if (depth > 6) return;
  ArchiveSearch search;
  FileInfo info;
  if (FindFirstArchiveEntry(st, dir.empty() ? "*" : dir + "\\*", &info, &search) != 0) return;
  do {
    if (--*budget < 0) return;
    const std::string name = info.name;
    // Skipping these stops the walk from revisiting the same folder or climbing out of it.
    if (name == "." || name == "..") continue;
    std::string inner;
    if (!ConvertToArchiveCodePage(st->codePage, name, inner)) continue;
    const std::string path = dir.empty() ? inner : dir + "\\" + inner;
    if (info.isDirectory) {
      Walk(st, path, depth + 1, budget);
    } else {
      ReadEntry(st, path);
    }
  } while (FindNextArchiveEntry(&search, &info) == 0);
}

void Exercise(ArchiveState* st) {
  int budget = 200;
  Walk(st, "", 0, &budget);
  // These fixed paths are looked up and read whether or not the walk found them: a root-relative
  // path, one with "..", a missing one, and bare dots.
  for (const char* path : {"a.txt", "SUB\\B.BIN", "\\sub\\..\\a.txt", "missing\\x", "..", "."}) {
    ArchiveFileEntry e;
    FindArchiveFileEntry(st, path, &e);
    ReadEntry(st, path);
  }
  uint64_t offset, size;
  GetArchiveEntryLocation(st, "a.txt", &offset, &size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The static initializer runs once per process, so logging is silenced before the first input.
  static bool quiet = [] {
    SetLogToStderr(0);
    return true;
  }();
  (void)quiet;
  std::vector<uint8_t> image(data, data + size);
  ArchiveState st;
  // size % 4 picks the open path. 0 opens from a temporary file named by process id, 1 opens a
  // copied image, 2 opens the image in place, and 3 opens it in place as scrambled. For example,
  // size 10 gives 2: in place, not scrambled.
  switch (size % 4) {
    case 0: {
      static const std::string path = "/tmp/archive_fuzz_" + std::to_string(::getpid()) + ".lhd";
      FILE* f = std::fopen(path.c_str(), "wb");
      if (!f) return 0;
      if (size) std::fwrite(data, 1, size, f);
      std::fclose(f);
      if (OpenArchiveFile(&st, path.c_str(), kGameArchiveKeyString) == 0) {
        Exercise(&st);
        CloseArchiveState(&st);
      }
      break;
    }
    default: {
      const int copy = size % 4 == 1;
      const int scrambled = size % 4 == 3;
      if (OpenArchiveImage(&st, image.data(), image.size(), copy, scrambled, kGameArchiveKeyString, nullptr) == 0) {
        Exercise(&st);
        CloseArchiveState(&st);
        // When the image was not copied, any change to the caller's bytes traps. This covers the
        // scrambled case too.
        if (!copy && image != std::vector<uint8_t>(data, data + size)) __builtin_trap();
      }
      break;
    }
  }
  return 0;
}
