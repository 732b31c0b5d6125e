// The front-end benchmark: 600 frames of the title with its start menu open
// (the soft-light mix, the blur and the scaled copy every frame), 600
// frames of the stage results with both columns in (the captured frame blurred
// at strength 400 and toned every frame), and 600 frames of the pause menu's
// main page over a paused stage (the captured frame blurred, toned and scaled
// every frame), and 600 frames of the staff roll (the sky dome and the credit
// quads), headless, with the update and the
// drawing per frame given separately and compared with a plain full-screen
// copy timed in the same run.
//
// Run it in the data folder of `make play` (build/data, found from the
// repository root) or name one with GAME_DATA_DIR.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "dev_stage.h"
#include "frame/frame_state.h"
#include "frame/main_loop.h"
#include "frame/save.h"
#include "frame/startup.h"
#include "frame_timing.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "frontend/menu_parts.h"
#include "frontend/results.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/window.h"
#include "stage/resources.h"
#include "stage/stage.h"
#include "stage/stage_state.h"

using namespace frame_timing;

int main() {
  constexpr int kFrames = 600;
  const std::string folder = EnterDataFolder();
  if (folder.empty()) {
    std::printf("bench_frontend: no data folder (run `make play` once, or set GAME_DATA_DIR); skipped\n");
    return 0;
  }
  SetHeadless(1);
  SetLogToStderr(0);
  SetFramePacing(0);
  SetSaveWritesEnabled(0);  // the data folder played is left as it was
  if (StartGame() != 0) {
    std::fprintf(stderr, "bench_frontend: the game did not start in %s\n", folder.c_str());
    return 1;
  }
  // The title, past its first second, with the start menu open.
  gameState = STATE_TITLE;
  G_TIME = 0;
  RunMainLoopIteration();
  G_TIME = 100;
  titleCursor = 11;
  titlePrevCursor = 11;
  titleMenuFrames = 0;
  titleSlideFrames = 0;
  titleFadeFrames = 0;

  const double copy = CopyBaseline(screenMain);
  const FrameTimes times = TimeFrames(kFrames, screenMain, DrawTitleScreen);

  std::printf("bench_frontend: title with the start menu open, %d frames headless (data: %s)\n", kFrames,
              folder.c_str());
  PrintHeader();
  PrintFrameRows(times, "draw (title)", copy);
  std::printf("  baseline: one 800x450 target copy, median %.1f us; frame budget 16667 us\n", copy);
  std::printf("  still on the title: %s\n", gameState == STATE_TITLE && titleCursor == 11 ? "yes" : "no");

  // The stage results of stage 1, held at frame 200 (full blur, both columns,
  // the badges in), driven without the stage under them.
  gameState = STATE_STAGE_RESULTS;
  stageNumber = 1;
  resultsFrames = 0;
  resultsPhase = 0;
  stageTimeFrames = 30000;
  EDAMAGE_SUM = 100000;
  RunStageResults();
  resultsPhase = 1;
  std::vector<double> update, draw;
  for (int i = 0; i < kFrames; ++i) {
    resultsFrames = 199;
    SetDrawTarget(screenStage);
    const auto a = Clock::now();
    RunStageResults();
    const auto b = Clock::now();
    resultsFrames = 200;
    const auto c = Clock::now();
    DrawStageResults();
    const auto d = Clock::now();
    draw.push_back(Microseconds(c, d));
    update.push_back(std::max(0.0, Microseconds(a, b) - draw.back()));
  }
  std::printf("bench_frontend: stage results at frame 200, %d frames headless\n", kFrames);
  PrintHeader();
  PrintRow("update (results)", update, copy);
  PrintRow("draw (results)", draw, copy);
  std::printf("  still on the results: %s\n", gameState == STATE_STAGE_RESULTS ? "yes" : "no");

  // The pause menu's main page over stage 1, past its opening; the drawing
  // is the menu's frame run once more on the same state.
  EnterDevStage(DevStageTarget{1, 0, 0});
  for (int i = 0; i < 40; ++i) RunMainLoopIteration();
  SetPauseMenu(0);
  for (int i = 0; i < 30; ++i) RunMainLoopIteration();
  const FrameTimes pause = TimeFrames(kFrames, screenMain, [] {
    pausePageFrames -= 1;
    RunPauseMenu();
  });
  std::printf("bench_frontend: pause menu over stage 1, %d frames headless\n", kFrames);
  PrintHeader();
  PrintFrameRows(pause, "pause menu", copy);
  std::printf("  still paused on the main page: %s\n", stagePaused == 1 && pausePage == 0 ? "yes" : "no");

  // The staff roll from frame 1200: the turning sky dome and two credit quads
  // every frame; the drawing is the scene's frame run once more.
  SetPauseMenu(1);
  gameState = STATE_STAFF_ROLL;
  LoadResources(RESOURCE_MODE_MENUS);
  G_TIME = 1200;
  endingTimer = 0;
  const FrameTimes roll = TimeFrames(kFrames, screenMain, [] { RunStaffRoll(); });
  std::printf("bench_frontend: staff roll from frame 1200, %d frames headless\n", kFrames);
  PrintHeader();
  PrintFrameRows(roll, "staff roll", copy);
  std::printf("  still on the staff roll: %s\n", gameState == STATE_STAFF_ROLL ? "yes" : "no");
  CleanUpAfterMainLoop();
  return 0;
}
