// Plays a stage headless with right held, as a player walking through it, and
// writes the finished frame as PNG pictures: one every `step` frames up to
// `frames` (defaults 240 and 60), named stage_S_A_FFFF.png in the output
// folder (default: the working folder before the data folder is entered).
//
//   GAME_DEV_STAGE=3,3 GAME_DATA_DIR=build/data stage_shot [folder] [frames] [step]
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dev_stage.h"
#include "frame/frame_state.h"
#include "frame/main_loop.h"
#include "frame/startup.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/window.h"

int main(int argc, char** argv) {
  DevStageTarget target;
  bool set = false;
  if (!ReadDevStageTarget(&target, &set) || !set) {
    std::fprintf(stderr, "stage_shot: set GAME_DEV_STAGE=stage[,area[,mode]]\n");
    return 2;
  }
  char here[PATH_MAX];
  std::string out = argc > 1 ? argv[1] : (getcwd(here, sizeof here) ? here : ".");
  if (!out.empty() && out[0] != '/' && getcwd(here, sizeof here)) out = std::string(here) + "/" + out;
  const int frames = argc > 2 ? std::atoi(argv[2]) : 240;
  const int step = argc > 3 && std::atoi(argv[3]) > 0 ? std::atoi(argv[3]) : 60;
  if (EnterDataFolder().empty()) {
    std::fprintf(stderr, "stage_shot: no data folder (run `make play` once, or set GAME_DATA_DIR)\n");
    return 1;
  }
  SetHeadless(1);
  SetLogToStderr(0);
  SetFramePacing(0);
  if (StartGame() != 0) return 1;
  EnterDevStage(target);
  SetScriptedWindowActive(1);
  SetScriptedPadBits(PAD_BIT_RIGHT);
  for (int f = 1; f <= frames; ++f) {
    if (!RunMainLoopIteration()) break;
    if (f % step != 0) continue;
    char path[PATH_MAX];
    std::snprintf(path, sizeof path, "%s/stage_%d_%d_%04d.png", out.c_str(), target.stage, target.area, f);
    SetDrawTarget(screenMain);
    if (SaveDrawTargetAsPng(path, 0, 0, 800, 450) != 0) {
      std::fprintf(stderr, "stage_shot: could not write %s\n", path);
      return 1;
    }
    std::printf("%s\n", path);
  }
  CleanUpAfterMainLoop();
  return 0;
}
