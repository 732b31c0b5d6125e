#include "sheet_tool.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "frame/main_loop.h"
#include "frame/startup.h"
#include "gendata.h"
#include "platform/log.h"
#include "platform/window.h"

bool StartSheetTool(const char* tool, const std::string& buildDir, int argc, char** argv, std::string& outDir) {
  std::string data = argc > 1 ? argv[1] : "";
  const std::string out = argc > 2 ? argv[2] : buildDir;
  if (data.empty()) {
    data = buildDir + "/" + tool + "_data";
    if (access((data + "/Data/cnf2.dat").c_str(), R_OK) != 0) {
      std::printf("%s: writing the test data set into %s\n", tool, data.c_str());
      if (!GenerateDataSet(data, GenDataOptions{})) return false;
    }
  }
  char cwd[4096];
  outDir = out[0] == '/' ? out : std::string(getcwd(cwd, sizeof cwd)) + "/" + out;
  if (chdir(data.c_str()) != 0) {
    std::fprintf(stderr, "%s: no data folder %s\n", tool, data.c_str());
    return false;
  }
  return StartHeadlessGame(tool);
}

bool StartHeadlessGame(const char* tool) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  SetHeadless(1);
  SetLogToStderr(0);
  SetFramePacing(0);
  if (StartGame() == 0) return true;
  char here[4096];
  std::fprintf(stderr, "%s: the game did not start in %s\n", tool, getcwd(here, sizeof here) ? here : ".");
  return false;
}
