// gendata FOLDER [--archives] [--saves] [--keep-settings] [--language N]
// gendata FOLDER --saves-only
// Writes the complete test data set into FOLDER; --saves adds the settings and
// the saves of a finished game; --saves-only writes only those of them that
// are missing (a player's own files are never replaced).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "gendata.h"

int main(int argc, char** argv) {
  GenDataOptions options;
  std::string folder;
  bool savesOnly = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--archives") == 0) {
      options.packArchives = true;
    } else if (std::strcmp(argv[i], "--keep-settings") == 0) {
      options.keepSettings = true;
    } else if (std::strcmp(argv[i], "--saves-only") == 0) {
      savesOnly = true;
    } else if (std::strcmp(argv[i], "--saves") == 0) {
      options.saveFiles = true;
    } else if (std::strcmp(argv[i], "--language") == 0 && i + 1 < argc) {
      options.language = std::atoi(argv[++i]);
    } else if (folder.empty() && argv[i][0] != '-') {
      folder = argv[i];
    } else {
      folder.clear();
      break;
    }
  }
  if (folder.empty()) {
    std::fprintf(stderr,
                 "usage: gendata FOLDER [--archives] [--saves] [--keep-settings] [--language N]\n"
                 "       gendata FOLDER --saves-only\n");
    return 2;
  }
  if (savesOnly) {
    if (std::filesystem::exists(folder + "/Data/playdata.sav"))
      std::printf("gendata: %s/Data holds a player's saves, which are kept (delete Data/playdata*.sav to start over)\n",
                  folder.c_str());
    if (WriteSaveSet(folder, true)) return 0;
    std::fprintf(stderr, "gendata: the saves in %s could not be written\n", folder.c_str());
    return 1;
  }
  if (!GenerateDataSet(folder, options)) {
    std::fprintf(stderr, "gendata: the data set in %s is incomplete\n", folder.c_str());
    return 1;
  }
  return 0;
}
