/*
 * Finds the shared test data set, or generates a private one, once per process, and hands out
 * writable copies of it in fresh /tmp folders. TestDataFolder caches FindOrMakeSet's answer in a
 * function-local static, and EnterTestData and CopyTestData both build on it. Every scratch folder
 * made here is recorded, and one atexit handler, registered with the first folder, removes them
 * all.
 */
#include "support/test_data.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "gendata.h"
#include "platform/log.h"

namespace fs = std::filesystem;

namespace {

// Every folder made by MakeScratchFolder, whether a generated set or a copy; removed together at
// exit.
std::vector<std::string> scratchFolders;

void RemoveScratchFolders() {
  for (const std::string& f : scratchFolders) {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing while the program exits.
    fs::remove_all(f, ec);
  }
}

std::string MakeScratchFolder(const char* stem) {
  std::string pattern = std::string("/tmp/") + stem + "_XXXXXX";
  // mkdtemp writes the folder name into the string's own buffer, replacing the X's.
  if (mkdtemp(pattern.data()) == nullptr) return "";
  // The handler is registered only while the list is still empty, so it is registered once,
  // however many folders follow.
  if (scratchFolders.empty()) std::atexit(RemoveScratchFolders);
  scratchFolders.push_back(pattern);
  return pattern;
}

std::string FindOrMakeSet() {
  // Under ctest the fixture has made it; the marker is written last.
  if (const char* shared = std::getenv("GAME_TEST_DATA"); shared != nullptr && *shared != '\0') {
    // The marker is checked instead of the folder itself, so a set whose generation stopped
    // partway is refused.
    if (fs::exists(fs::path(shared) / ".complete")) return shared;
    std::fprintf(stderr, "test data: %s is not complete (did dataset.generate pass?)\n", shared);
    return "";
  }
  const std::string own = MakeScratchFolder("test_data");
  if (own.empty() || !GenerateDataSet(own, GenDataOptions{})) {
    std::fprintf(stderr, "test data: the data set could not be generated\n");
    return "";
  }
  return own;
}

}  // namespace

const std::string& TestDataFolder() {
  // A failed search is cached as "" too, so later calls report no set and do not retry.
  static const std::string folder = FindOrMakeSet();
  return folder;
}

bool EnterTestData() {
  const std::string& folder = TestDataFolder();
  if (folder.empty()) return false;
  // The log file is switched off before the folder changes, so no Log.txt is written into the
  // shared set.
  SetLogFileEnabled(0);
  std::error_code ec;
  fs::current_path(folder, ec);
  return !ec;
}

std::string CopyTestData(TestDataCopy kind) {
  const std::string& from = TestDataFolder();
  if (from.empty()) return "";
  const std::string to = MakeScratchFolder("test_data_copy");
  if (to.empty()) return "";
  std::error_code ec;
  // For kSettingsAndMaps, with entries Data, MapData, Resource5 and X: Data is copied, MapData is
  // linked, only Resource5/Srd is copied and X is left out. kLinked copies Data and links the
  // rest; kDeep copies everything.
  for (const fs::directory_entry& e : fs::directory_iterator(from, ec)) {
    const std::string name = e.path().filename().string();
    if (name == ".complete") continue;
    const fs::path target = fs::path(to) / name;
    if (kind == TestDataCopy::kDeep || name == "Data") {
      fs::copy(e.path(), target, fs::copy_options::recursive, ec);
    } else if (kind == TestDataCopy::kLinked || name == "MapData") {
      fs::create_directory_symlink(e.path(), target, ec);
    } else if (name == "Resource5" && fs::exists(e.path() / "Srd")) {
      // The scripts (copied: tests write scripts of their own beside them), without the pictures and fonts.
      if (fs::create_directory(target, ec)) fs::copy(e.path() / "Srd", target / "Srd", fs::copy_options::recursive, ec);
    }
    // One error_code serves every branch. The first failure returns "", and the partial folder is
    // removed at exit with the others.
    if (ec) {
      std::fprintf(stderr, "test data: cannot copy %s: %s\n", name.c_str(), ec.message().c_str());
      return "";
    }
  }
  return to;
}
