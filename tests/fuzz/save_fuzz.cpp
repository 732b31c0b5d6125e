// Feeds arbitrary bytes as each of the save files and reads them back.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frame/save.h"
#include "platform/log.h"

namespace {

// Built once, as a static in the entry point: a fresh directory from the mkdtemp template becomes
// the working directory, so the relative Data paths below land inside it. Either step failing
// aborts the run.
struct Folder {
  Folder() {
    char tmpl[] = "/tmp/savefuzzXXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    if (chdir(tmpl) != 0) std::abort();
    std::system("mkdir -p Data");
    SetLogToStderr(0);
    SetSaveDefaults();
  }
};

// Each save file appears twice: the backslash path is handed to ReadSaveFile with its type, and
// the slash path is where this host's fopen writes the input.
const struct {
  const char* gamePath;
  const char* plainPath;
  int type;
} kFiles[] = {
    {"Data\\cnf2.dat", "Data/cnf2.dat", SAVE_LAUNCH_CONFIG},
    {"Data\\config.dat", "Data/config.dat", SAVE_CONFIG_DATA},
    {"Data\\key2.dat", "Data/key2.dat", SAVE_KEY_CONFIG},
    {"Data\\playdata.sav", "Data/playdata.sav", SAVE_PLAY_DATA},
    {"Data\\playdata2.sav", "Data/playdata2.sav", SAVE_EXTRA_DATA},
    {"Data\\playdata3.sav", "Data/playdata3.sav", SAVE_UNLOCK_HISTORY},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Folder folder;
  for (const auto& f : kFiles) {
    FILE* out = std::fopen(f.plainPath, "wb");
    if (!out) return 0;
    if (size) std::fwrite(data, 1, size, out);
    std::fclose(out);
    // Every file gets the same bytes, and the checks below run only once all six have been read.
    ReadSaveFile(f.gamePath, f.type);
  }
  // Everything read must be safe to use as an index.
  if (configData.bgmLevel < 0 || configData.bgmLevel > 20) std::abort();
  if (configData.seLevel < 0 || configData.seLevel > 20) std::abort();
  for (int32_t code : keyConfig.keyCodes)
    if (code < 0 || code > 255) std::abort();
  for (uint8_t m : playData.equippedMoves)
    if (m < 51 || m > 68) std::abort();
  for (uint8_t s : playData.equippedSupers)
    if (s > 11) std::abort();
  return 0;
}
