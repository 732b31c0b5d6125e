// The soak's data folders: the data set (copied or generated), the damaged
// copy, and the listing that shows what the game wrote outside Data and
// ScreenShot.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "gendata.h"
#include "soak.h"
#include "writers/archive_pack.h"

namespace fs = std::filesystem;

namespace {

// The seven folders the damage may pack into archives, each on its own draw with chance 0.5; the
// report's "of 7 folders" counts on this list.
constexpr const char* kDataFolders[] = {"MapData",   "Resource",  "Resource1", "Resource2",
                                        "Resource3", "Resource4", "Resource5"};

// A file that cannot be opened reads as an empty vector, which the damage loop then leaves alone.
std::vector<uint8_t> ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file is cut to zero before writing; the result is false if the open or any write failed.
bool WriteWhole(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Every regular file below `folder`, relative to it, in name order.
std::vector<std::string> FilesBelow(const std::string& folder) {
  // The walk stops at its first error and returns the files found up to then.
  std::vector<std::string> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file()) files.push_back(fs::relative(it->path(), folder).generic_string());
  // Sorting makes the damage loop visit files in the same order on every run, so one seed draws
  // the same random numbers for the same files.
  std::sort(files.begin(), files.end());
  return files;
}

// A folder that is not there counts as success. Otherwise the folder becomes "<name>.lhd" beside
// it, and the folder is removed only after the archive was written.
bool PackFolder(const std::string& game, const char* name) {
  const std::string dir = game + "/" + name;
  if (!fs::is_directory(dir)) return true;
  std::vector<ArchivePackItem> items;
  std::string error;
  if (!CollectFolderItems(dir.c_str(), items, &error)) {
    std::fprintf(stderr, "soak: cannot read %s: %s\n", dir.c_str(), error.c_str());
    return false;
  }
  // Sorted by path so the archive's bytes do not depend on the order the directory lists its
  // entries.
  std::sort(items.begin(), items.end(),
            [](const ArchivePackItem& a, const ArchivePackItem& b) { return a.path < b.path; });
  for (ArchivePackItem& item : items) item.creationTime = item.lastWriteTime = 0;  // the same bytes every time
  std::vector<uint8_t> archive;
  if (!PackArchiveItems(items, ArchivePackOptions{}, archive, &error)) {
    std::fprintf(stderr, "soak: cannot pack %s: %s\n", dir.c_str(), error.c_str());
    return false;
  }
  if (!WriteWhole(dir + ".lhd", archive)) return false;
  fs::remove_all(dir);
  return true;
}

}  // namespace

// Uses TMPDIR when it is set and not empty, else /tmp. mkdtemp fills in the XXXXXX in place, so it
// needs a writable copy with a terminating zero. An empty string means no folder was made.
std::string MakeSoakTempFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/game_soak_XXXXXX";
  std::vector<char> path(pattern.begin(), pattern.end());
  path.push_back('\0');
  if (mkdtemp(path.data()) == nullptr) return "";
  return path.data();
}

bool CopySoakFolder(const std::string& from, const std::string& to) {
  std::error_code ec;
  fs::create_directories(to, ec);
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  if (ec) std::fprintf(stderr, "soak: cannot copy %s to %s: %s\n", from.c_str(), to.c_str(), ec.message().c_str());
  return !ec;
}

// Errors are ignored; a folder that is already gone is fine.
void RemoveSoakFolder(const std::string& folder) {
  std::error_code ec;
  fs::remove_all(folder, ec);
}

// Data/cnf2.dat is the sign that a given folder holds a data set. A light set has only Data and
// MapData, whether copied or generated. Saves and settings are then written when Data/key2.dat is
// absent.
bool MakeSoakDataSet(const SoakOptions& options, const std::string& folder) {
  GenDataOptions gen;
  gen.saveFiles = true;
  if (!options.dataFolder.empty()) {
    if (!fs::exists(options.dataFolder + "/Data/cnf2.dat")) {
      std::fprintf(stderr, "soak: %s holds no data set (no Data/cnf2.dat)\n", options.dataFolder.c_str());
      return false;
    }
    if (options.light) {
      for (const char* name : {"Data", "MapData"})
        if (!CopySoakFolder(options.dataFolder + "/" + name, folder + "/" + name)) return false;
    } else if (!CopySoakFolder(options.dataFolder, folder)) {
      return false;
    }
  } else if (!(options.light ? WriteDataFolder(folder, gen) && WriteMaps(folder) : GenerateDataSet(folder, gen))) {
    return false;
  }
  // The saves, the volume settings and the key bindings, when the set has none.
  if (!fs::exists(folder + "/Data/key2.dat") && !WriteDataFolder(folder, gen)) return false;
  return true;
}

bool DamageSoakDataSet(const std::string& game, uint64_t seed, bool spareData) {
  // Mixing in a fixed tag keeps these draws apart from others made from the same seed, while one
  // seed still damages the same way each time.
  SoakRandom rng(SoakMix(seed, 0xDA7A5E7));
  int packed = 0;
  const auto Pack = [&]() {
    for (const char* name : kDataFolders) {
      if (!rng.Chance(0.5)) continue;
      if (!PackFolder(game, name)) return false;
      ++packed;
    }
    return true;
  };
  // Sparing Data, the files are damaged before the folders are packed, so
  // that pictures inside archives are damaged one by one too.
  if (!spareData && !Pack()) return false;
  int changed = 0, cut = 0, total = 0;
  for (const std::string& rel : FilesBelow(game)) {
    // The settings are the setup program's: damaged, they would only start it.
    if (rel == "Data/cnf2.dat") continue;
    if (spareData && rel.rfind("Data/", 0) == 0) continue;
    ++total;
    const fs::path path = fs::path(game) / rel;
    // u is uniform in [0, 1) from the top 53 bits. About 55% of files stay as they are, 30% get
    // bytes changed, and 15% are cut short; for example, u = 0.35 cuts the file.
    const double u = static_cast<double>(rng.Next() >> 11) * 0x1.0p-53;
    if (u >= 0.45) continue;
    std::vector<uint8_t> bytes = ReadWhole(path);
    if (bytes.empty()) continue;
    // Clamped so the size fits the int that Below and Between take.
    const int size = static_cast<int>(std::min<size_t>(bytes.size(), 0x7FFFFFFF));
    if (u < 0.30) {
      // A few bytes anywhere and a few in the header, where the counts and sizes are.
      const int n = rng.Between(1, 24);
      for (int i = 0; i < n; ++i) {
        // Half the changes land in the first 64 bytes, or in the whole file if it is shorter. XOR
        // with 1..255 always changes the byte it hits.
        const int at = rng.Chance(0.5) ? rng.Below(std::min(size, 64)) : rng.Below(size);
        bytes[static_cast<size_t>(at)] ^= static_cast<uint8_t>(rng.Between(1, 255));
      }
      ++changed;
    } else {
      // Below(size) gives 0..size-1, so the file always gets shorter and may become empty.
      bytes.resize(static_cast<size_t>(rng.Below(size)));
      ++cut;
    }
    if (!WriteWhole(path, bytes)) return false;
  }
  if (spareData && !Pack()) return false;
  std::printf("soak: damaged data: %d of 7 folders packed into archives; of %d files %d changed, %d cut short%s\n",
              packed, total, changed, cut, spareData ? " (Data spared)" : "");
  return true;
}

// Maps each path under root, relative to it, to its size and modification time in nanoseconds.
// Folders carry a trailing slash and zeros. lstat records links as themselves.
SoakFileList ListSoakFiles(const std::string& root, const std::string& game) {
  SoakFileList list;
  const fs::path skipData = fs::path(game) / "Data";
  const fs::path skipShots = fs::path(game) / "ScreenShot";
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const fs::path& p = it->path();
    if (p == skipData || p == skipShots) {
      // Skips the whole subtree, not just the folder's own entry.
      it.disable_recursion_pending();
      continue;
    }
    struct stat st;
    if (lstat(p.c_str(), &st) != 0) continue;
    const int64_t mtime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    const bool dir = S_ISDIR(st.st_mode);
    list[fs::relative(p, root).generic_string() + (dir ? "/" : "")] = {dir ? 0 : st.st_size, dir ? 0 : mtime};
  }
  return list;
}

// Lists "new" and "changed" paths in the order of after, then "removed" ones. A folder shows up
// only when it appears or disappears, since its figures are always zero.
std::vector<std::string> SoakFileChanges(const SoakFileList& before, const SoakFileList& after) {
  std::vector<std::string> changes;
  for (const auto& [path, info] : after) {
    const auto old = before.find(path);
    if (old == before.end())
      changes.push_back("new " + path);
    else if (old->second != info)
      changes.push_back("changed " + path);
  }
  for (const auto& [path, info] : before)
    if (after.find(path) == after.end()) changes.push_back("removed " + path);
  return changes;
}
