// The stage viewer: a developer program (not the game) that starts the game in
// a window and goes straight into a stage, without the front end.
//
//   cd build/data && GAME_DEV_STAGE=3,0 ../release/bench/bench_stage_play
//
// GAME_DEV_STAGE="stage[,area[,mode]]"; without it the viewer only says how to
// use it (so `make bench` passes over it). While the character's own update is
// not built, the arrow keys move the character (8 pixels a frame) so the
// camera can be seen following it over the tile map.
#include <cstdio>

#include "frame/frame_state.h"
#include "frame/main_loop.h"
#include "frame/startup.h"
#include "player/player.h"
#include "stage_harness.h"

int main() {
  DevStageTarget target;
  bool set = false;
  if (!ReadDevStageTarget(&target, &set) || !set) {
    std::printf("bench_stage_play: set GAME_DEV_STAGE=stage[,area[,mode]] and run it in a data folder\n");
    return 0;
  }
  if (EnterDataFolder().empty()) {
    std::fprintf(stderr, "bench_stage_play: no data folder (run `make play` once, or set GAME_DATA_DIR)\n");
    return 1;
  }
  if (StartGame() != 0) return 1;
  EnterDevStage(target);
  while (RunMainLoopIteration()) {
    if (gameState != STATE_STAGE) continue;
    if (gameHoldRight > 0 || holdRight > 0) player.x += 8;
    if (gameHoldLeft > 0 || holdLeft > 0) player.x -= 8;
    if (gameHoldDown > 0 || holdDown > 0) player.y += 8;
    if (gameHoldUp > 0 || holdUp > 0) player.y -= 8;
  }
  CleanUpAfterMainLoop();
  return 0;
}
