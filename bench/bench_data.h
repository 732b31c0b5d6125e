// The generated data set for benchmarks that load it: the gendata program is
// found beside the benchmark's build folder unless its path is given, and
// writes the set into a fresh folder under /tmp.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace bench {

// The build folder a benchmark binary sits one level below.
inline std::filesystem::path BuildFolder(const char* argv0) {
  return std::filesystem::absolute(std::filesystem::path(argv0)).lexically_normal().parent_path().parent_path();
}

// gendata's path (`given` when not null), or empty with a message when it is missing.
inline std::filesystem::path FindGendata(const char* argv0, const char* given) {
  const std::filesystem::path p = given ? std::filesystem::path(given) : BuildFolder(argv0) / "tools/gendata/gendata";
  if (std::filesystem::exists(p)) return p;
  std::fprintf(stderr, "gendata not found at %s (build it, or pass its path)\n", p.c_str());
  return {};
}

// A new folder /tmp/<prefix>_XXXXXX, or empty.
inline std::filesystem::path TempFolder(const char* prefix) {
  std::string tmpl = std::string("/tmp/") + prefix + "_XXXXXX";
  if (!mkdtemp(tmpl.data())) return {};
  return tmpl;
}

// Writes the data set into `folder` (`options` go to gendata as they stand);
// false, with a message, when gendata fails.
inline bool MakeDataSet(const std::filesystem::path& gendata, const std::filesystem::path& folder,
                        const char* options = "") {
  const std::string command = "\"" + gendata.string() + "\" \"" + folder.string() + "\" " + options + " > /dev/null";
  if (std::system(command.c_str()) == 0) return true;
  std::fprintf(stderr, "gendata failed\n");
  return false;
}

}  // namespace bench
