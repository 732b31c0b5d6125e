// lhdpack: packs a folder into a resource archive, or lists / unpacks one.
//
//   lhdpack pack <folder> <archive> [--version N] [--key STRING | --no-key | --fallback-key]
//                [--compress always|never|smaller] [--code-page N]
//   lhdpack list <archive> [--key STRING | --no-key]
//   lhdpack cat  <archive> <inner path> [--key STRING | --no-key]
//
// The packing itself lives with the archive reader (PackFolderToArchive), so the
// data generator and the tests write archives the same way.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "writers/archive_pack.h"

namespace {

// Returns 2 so that every caller can return its result directly as the exit code.
int Usage() {
  std::fprintf(stderr,
               "usage: lhdpack pack <folder> <archive> [--version 0-6] [--key S | --no-key | --fallback-key]\n"
               "                    [--compress always|never|smaller] [--code-page N]\n"
               "       lhdpack list <archive> [--key S | --no-key]\n"
               "       lhdpack cat <archive> <inner path> [--key S | --no-key]\n");
  return 2;
}

void List(ArchiveState* st, const std::string& dir, int depth) {
  // The depth cap ends the recursion after 64 nested folders, whatever the archive holds.
  if (depth > 64) return;
  FileInfo info;
  ArchiveSearch search;
  const std::string pattern = dir.empty() ? "*" : dir + "\\*";
  std::string encoded;
  // The search pattern uses backslash separators and is converted to the archive's code page
  // before the lookup.
  ConvertToArchiveCodePage(st->codePage, pattern, encoded);
  // A failed first lookup prints nothing for this folder.
  if (FindFirstArchiveEntry(st, encoded, &info, &search) != 0) return;
  do {
    const std::string name = info.name;
    // In a do-while, continue jumps to the condition, so the next entry is still fetched.
    if (name == "." || name == "..") continue;
    const std::string path = dir.empty() ? name : dir + "\\" + name;
    if (info.isDirectory) {
      std::printf("%s\\\n", path.c_str());
      List(st, path, depth + 1);
    } else {
      std::printf("%s  %llu\n", path.c_str(), static_cast<unsigned long long>(info.size));
    }
  } while (FindNextArchiveEntry(&search, &info) == 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  std::vector<std::string> positional;
  ArchivePackOptions options;
  // Reading uses the game key unless --key replaces it or --no-key clears it; --fallback-key
  // changes only packing.
  const char* readKey = kGameArchiveKeyString;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    // next() advances i so an option's value is not taken as a positional; it returns null when
    // the value is missing.
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--version") {
      const char* v = next();
      if (!v) return Usage();
      // atoi gives 0 for text that is not a number.
      options.version = std::atoi(v);
    } else if (a == "--key") {
      const char* v = next();
      if (!v) return Usage();
      options.keyMode = ArchiveKeyMode::KeyString;
      options.keyString = v;
      readKey = v;
    } else if (a == "--no-key") {
      options.keyMode = ArchiveKeyMode::NoKey;
      readKey = nullptr;
    } else if (a == "--fallback-key") {
      options.keyMode = ArchiveKeyMode::Fallback;
    } else if (a == "--compress") {
      const char* v = next();
      if (!v) return Usage();
      const std::string mode = v;
      if (mode == "always") {
        options.compression = ArchiveCompression::Always;
      } else if (mode == "never") {
        options.compression = ArchiveCompression::Never;
      } else if (mode == "smaller") {
        options.compression = ArchiveCompression::WhenSmaller;
      } else {
        return Usage();
      }
    } else if (a == "--code-page") {
      const char* v = next();
      if (!v) return Usage();
      options.codePage = std::atoi(v);
    } else {
      // Options may come before, between or after the positionals.
      positional.push_back(a);
    }
  }

  if (command == "pack") {
    if (positional.size() != 2) return Usage();
    std::string error;
    if (!PackFolderToArchive(positional[0].c_str(), positional[1].c_str(), options, &error)) {
      std::fprintf(stderr, "lhdpack: %s\n", error.c_str());
      return 1;
    }
    return 0;
  }
  if (command == "list" || command == "cat") {
    // list uses only the first positional, while cat needs exactly two (checked below).
    if (positional.empty()) return Usage();
    ArchiveState st;
    if (OpenArchiveFile(&st, positional[0].c_str(), readKey) != 0) {
      std::fprintf(stderr, "lhdpack: cannot open archive %s\n", positional[0].c_str());
      return 1;
    }
    int result = 0;
    if (command == "list") {
      std::printf("version %d, code page %d\n", st.header.version, st.codePage);
      List(&st, "", 0);
    } else if (positional.size() == 2) {
      std::string inner;
      ArchiveEntryStream s;
      // The inner path is converted to the archive's code page, and a failed conversion is
      // reported as a missing entry.
      if (!ConvertToArchiveCodePage(st.codePage, positional[1], inner) || OpenEntryStream(&s, &st, inner, 0) != 0) {
        std::fprintf(stderr, "lhdpack: %s is not in the archive\n", positional[1].c_str());
        result = 1;
      } else {
        std::vector<uint8_t> buf(1 << 16);
        while (uint64_t n = ReadEntryStream(&s, buf.data(), buf.size())) std::fwrite(buf.data(), 1, n, stdout);
        CloseEntryStream(&s);
      }
    } else {
      result = Usage();
    }
    // Reached on every list or cat path after the open succeeded, including a failed cat.
    CloseArchiveState(&st);
    return result;
  }
  // Any command other than pack, list or cat.
  return Usage();
}
