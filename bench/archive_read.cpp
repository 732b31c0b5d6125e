// Reads every file of a packed 50 MB folder through the file-access layer and
// compares the throughput with plain read() of the same files unpacked.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/file_access.h"
#include "archive/lz.h"
#include "writers/archive_pack.h"
#include "writers/lz_pack.h"

namespace fs = std::filesystem;

namespace {

// Elapsed seconds since t0 on the steady clock, so changes to the wall clock do not affect the
// timings.
double Seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Half text-like, half noise-like files, as a data folder of images and scripts is.
std::vector<uint8_t> MakeFile(int i, size_t size) {
  // Seeding with the file's index makes each file identical from run to run, and the plain copy
  // and the packed item are written from the one buffer.
  std::mt19937 rng(static_cast<uint32_t>(i));
  std::vector<uint8_t> b(size);
  // Odd indices get raw generator bytes, which barely compress; even ones get runs of the eight
  // words, so file 0 is text-like.
  if (i % 2) {
    for (auto& x : b) x = static_cast<uint8_t>(rng());
  } else {
    static const char* words[] = {"stage ", "enemy ", "boss ", "orb ", "slash\n", "0x1F, ", "power ", "<tile/>"};
    size_t at = 0;
    while (at < size) {
      // The inner copy stops mid-word once the buffer is full, so every file is exactly `size`
      // bytes.
      const char* w = words[rng() % 8];
      while (*w && at < size) b[at++] = static_cast<uint8_t>(*w++);
    }
  }
  return b;
}

}  // namespace

int main() {
  // The process id keeps two runs from sharing a folder; the working folder moves into it so the
  // relative paths below land there, and the old one is restored before removal.
  const fs::path root = fs::temp_directory_path() / ("bench_archive_" + std::to_string(::getpid()));
  fs::create_directories(root / "Plain");
  const fs::path old = fs::current_path();
  fs::current_path(root);

  const int fileCount = 200;
  // 200 files of 262,144 bytes are 52,428,800 bytes, printed as 52.4 MB because the report divides
  // by 1e6.
  const size_t fileSize = 256 * 1024;  // 50 MB in all
  std::vector<ArchivePackItem> items;
  for (int i = 0; i < fileCount; ++i) {
    ArchivePackItem it;
    it.path = "img/f" + std::to_string(i) + ".dat";
    it.data = MakeFile(i, fileSize);
    fs::create_directories("Plain/img");
    FILE* f = std::fopen(("Plain/" + it.path).c_str(), "wb");
    std::fwrite(it.data.data(), 1, it.data.size(), f);
    std::fclose(f);
    items.push_back(std::move(it));
  }
  // Only PackArchiveItems is timed, not the writing of Pack.lhd.
  auto t0 = std::chrono::steady_clock::now();
  std::vector<uint8_t> archive;
  std::string error;
  ArchivePackOptions options;
  if (!PackArchiveItems(items, options, archive, &error)) {
    std::fprintf(stderr, "pack failed: %s\n", error.c_str());
    return 1;
  }
  const double packSeconds = Seconds(t0);
  FILE* f = std::fopen("Pack.lhd", "wb");
  std::fwrite(archive.data(), 1, archive.size(), f);
  std::fclose(f);
  // The archive extension and key are set once the archive is on disk and before any read through
  // the layer.
  SetArchiveExtension(kGameArchiveExtension);
  SetArchiveKeyString(kGameArchiveKeyString);

  const double total = static_cast<double>(fileCount) * fileSize;
  std::vector<uint8_t> buf(fileSize);
  auto plainRead = [&] {
    for (int i = 0; i < fileCount; ++i) {
      const int fd = ::open(("Plain/img/f" + std::to_string(i) + ".dat").c_str(), O_RDONLY);
      // A buffer the size of a whole file means each file takes one read with data and one that
      // returns 0.
      while (::read(fd, buf.data(), buf.size()) > 0) {
      }
      ::close(fd);
    }
  };
  auto layerRead = [&](const char* folder) {
    for (int i = 0; i < fileCount; ++i) {
      const std::string path = std::string(folder) + "\\img\\f" + std::to_string(i) + ".dat";
      const Handle h = OpenReadFile(path.c_str(), 0);
      // Reads go in 64 KiB pieces: four per 256 KiB file, then one that returns 0 or less.
      while (ReadFileData(buf.data(), 65536, h) > 0) {
      }
      DeleteHandle(h);
    }
  };
  // Keeps the fastest of five runs, starting from 1e9 seconds so the first run always replaces it.
  auto best = [&](auto&& run) {
    double b = 1e9;
    for (int r = 0; r < 5; ++r) {
      auto s = std::chrono::steady_clock::now();
      run();
      b = std::min(b, Seconds(s));
    }
    return b;
  };
  // An untimed first pass, so every timed pass reads files that have been read once already.
  plainRead();
  const double plain = best(plainRead);
  const double packed = best([&] { layerRead("Pack"); });
  const double layerPlain = best([&] { layerRead("Plain"); });

  // The unpacker alone on one text-like file.
  const std::vector<uint8_t> block = LzPack(items[0].data.data(), fileSize);
  const double unpack = best([&] {
    // Twenty unpacks of the same block per run, which is why the report multiplies fileSize by 20.
    for (int r = 0; r < 20; ++r) LzUnpack(block.data(), block.size(), buf.data(), buf.size());
  });

  std::printf("folder: %d files, %.1f MB; archive %.1f MB (%.0f%% of the folder)\n", fileCount, total / 1e6,
              archive.size() / 1e6, 100.0 * archive.size() / total);
  std::printf("plain read():              %8.1f MB/s (baseline)\n", total / plain / 1e6);
  // The ratio is plain time over layer time, so a value above 1 means the layer beat plain read().
  std::printf("layer, packed archive:     %8.1f MB/s  ratio %.2f\n", total / packed / 1e6, plain / packed);
  std::printf("layer, plain files:        %8.1f MB/s  ratio %.2f\n", total / layerPlain / 1e6, plain / layerPlain);
  std::printf("LZ unpack (text-like):     %8.1f MB/s\n", 20.0 * fileSize / unpack / 1e6);
  std::printf("packing the folder:        %8.1f MB/s\n", total / packSeconds / 1e6);

  // Archives are purged while the run is still in the temporary folder, before that folder is
  // removed.
  PurgeUnusedArchives();
  fs::current_path(old);
  fs::remove_all(root);
  return 0;
}
