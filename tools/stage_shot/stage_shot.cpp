// Plays a stage headless, entered as the stage viewer enters it, with right
// held as a player walking through it, and writes the finished frame as PNG
// pictures, so what a stage draws can be looked at without a window:
//
//   GAME_DEV_STAGE=3,3 stage_shot [OUT [FRAMES [STEP [RIGHT_FRAMES]]]]
//
// It runs in the data folder (GAME_DATA_DIR, the working folder or
// build/data) for FRAMES frames (default 240), right held for the first
// RIGHT_FRAMES (default: all). An OUT ending in ".png" gets the last frame;
// any other OUT is a folder (default: the working folder; made when missing)
// that gets a picture every STEP frames (default 60), named
// stage_S_A_FFFF.png. OUT is taken from the folder the program was started in.
// GAME_DEV_CLEAR_AT=N clears the stage on frame N (the stage-clear sequence,
// then the results screen from about 310 frames later), so the results can
// be looked at too; decide is never pressed, so they stay on screen.
// GAME_DEV_LENS_AT=N switches the stage-2 boss's mosaic lens on at frame N
// (ramping in over 36 ticks); while the boss slot is empty its place follows
// the middle of the view, so the lens shows on any stage.
// GAME_DEV_CHAPTER=1 runs the chapter banner of a first entry (the developer
// entry is a retry, which has none).
// GAME_DEV_PRESS="F:BITS[,F:BITS...]" holds the pad bits BITS (hex; with the
// default bindings 10 decide, 20 back, 400 pause, 1/2/4/8 down/left/right/up)
// on frame F only, so menus over the stage can be walked through, e.g.
// GAME_DEV_PRESS=60:400,100:10 opens the pause menu and its equipment page.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dev_stage.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frame/main_loop.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/window.h"
#include "sheet_tool.h"
#include "stage/camera.h"
#include "stage/stage_state.h"

namespace {

struct ScriptedPress {
  int frame;
  uint32_t bits;
};

// The presses of GAME_DEV_PRESS (at most 64; a malformed entry ends the list).
int ReadScriptedPresses(ScriptedPress* out, int capacity) {
  const char* text = std::getenv("GAME_DEV_PRESS");
  int count = 0;
  while (text != nullptr && *text != '\0' && count < capacity) {
    int frame = 0;
    unsigned bits = 0;
    int used = 0;
    if (std::sscanf(text, "%d:%x%n", &frame, &bits, &used) != 2) break;
    out[count++] = {frame, bits};
    text += used;
    if (*text == ',') ++text;
  }
  return count;
}

bool WriteFrame(const std::string& path) {
  SetDrawTarget(screenMain);
  if (SaveDrawTargetAsPng(path.c_str(), 0, 0, 800, 450) != 0) {
    std::fprintf(stderr, "stage_shot: could not write %s\n", path.c_str());
    return false;
  }
  std::printf("%s\n", path.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  DevStageTarget target;
  bool set = false;
  if (const std::string wrong = ReadDevStageTarget(&target, &set); !wrong.empty()) {
    std::fprintf(stderr, "stage_shot: %s\n", wrong.c_str());
    return 2;
  }
  if (!set) {
    std::fprintf(stderr, "stage_shot: set GAME_DEV_STAGE=stage[,area[,mode]] (%s)\n", kDevStageRanges);
    return 2;
  }
  char here[4096];
  std::string out = argc > 1 ? argv[1] : ".";
  if (out[0] != '/' && getcwd(here, sizeof here) != nullptr) out = std::string(here) + "/" + out;
  const bool single = out.size() > 4 && out.compare(out.size() - 4, 4, ".png") == 0;
  const int frames = argc > 2 ? std::atoi(argv[2]) : 240;
  const int step = argc > 3 && std::atoi(argv[3]) > 0 ? std::atoi(argv[3]) : 60;
  const int rightFrames = argc > 4 ? std::atoi(argv[4]) : frames;
  const char* clearAtText = std::getenv("GAME_DEV_CLEAR_AT");
  const int clearAt = clearAtText != nullptr ? std::atoi(clearAtText) : 0;
  const char* lensAtText = std::getenv("GAME_DEV_LENS_AT");
  const int lensAt = lensAtText != nullptr ? std::atoi(lensAtText) : 0;
  if (!single) mkdir(out.c_str(), 0755);  // an existing folder is kept
  if (EnterDataFolder().empty()) {
    std::fprintf(stderr, "stage_shot: no data folder (run `make play` once, or set GAME_DATA_DIR)\n");
    return 1;
  }
  if (!StartHeadlessGame("stage_shot")) return 1;
  EnterDevStage(target);
  if (const char* chapter = std::getenv("GAME_DEV_CHAPTER"); chapter != nullptr && std::atoi(chapter) == 1)
    CHAPTER_TIME = 300;
  SetScriptedWindowActive(1);
  ScriptedPress presses[64];
  const int pressCount = ReadScriptedPresses(presses, 64);
  for (int f = 1; f <= frames; ++f) {
    uint32_t bits = f <= rightFrames ? PAD_BIT_RIGHT : 0;
    for (int i = 0; i < pressCount; ++i)
      if (presses[i].frame == f) bits |= presses[i].bits;
    SetScriptedPadBits(bits);
    if (f == clearAt && stageClearFrames == 0) stageClearFrames = 1;
    if (f == lensAt) mosaicLens = 1, bossEffectFrames = 36;
    if (lensAt > 0 && f >= lensAt && enemySlots[0].state == ENEMY_FREE) {
      enemySlots[0].E_X = cameraX + 400;
      enemySlots[0].E_Y = cameraY + 225;
    }
    if (!RunMainLoopIteration()) break;
    if (single ? f != frames : f % step != 0) continue;
    char name[64];
    std::snprintf(name, sizeof name, "/stage_%d_%d_%04d.png", target.stage, target.area, f);
    if (!WriteFrame(single ? out : out + name)) return 1;
  }
  CleanUpAfterMainLoop();
  return 0;
}
