// The title benchmark: 600 frames of the title with its start menu open (the
// soft-light mix, the blur and the scaled copy every frame), headless, with
// the update and the drawing per frame given separately and compared with a
// plain full-screen copy timed in the same run.
//
// Run it in the data folder of `make play` (build/data, found from the
// repository root) or name one with GAME_DATA_DIR.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "frame/frame_state.h"
#include "frame/main_loop.h"
#include "frame/startup.h"
#include "frontend/frontend_state.h"
#include "frontend/menu_parts.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/window.h"
#include "dev_stage.h"

namespace {

using Clock = std::chrono::steady_clock;

double Microseconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::micro>(b - a).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

double Mean(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return v.empty() ? 0 : s / static_cast<double>(v.size());
}

}  // namespace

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

  // Baseline: one plain 800x450 copy between two draw targets.
  std::vector<double> copyTimes;
  for (int i = 0; i < 200; ++i) {
    SetDrawTarget(screenFxA);
    const auto a = Clock::now();
    DrawImageRotated(400, 225, 1.0, 0.0, screenMain, 0, 0);
    copyTimes.push_back(Microseconds(a, Clock::now()));
  }

  // Each frame is one main-loop iteration; right after it the title's picture
  // is drawn once more on the same state, and the update is what the
  // iteration spent beyond drawing and presenting.
  std::vector<double> frameTimes, drawTimes, presentTimes;
  for (int i = 0; i < kFrames; ++i) {
    const auto a = Clock::now();
    RunMainLoopIteration();
    const auto b = Clock::now();
    SetDrawTarget(screenMain);
    ClearDrawTarget();
    const auto c = Clock::now();
    DrawTitleScreen();
    const auto d = Clock::now();
    PresentFrame();
    const auto e = Clock::now();
    frameTimes.push_back(Microseconds(a, b));
    drawTimes.push_back(Microseconds(c, d));
    presentTimes.push_back(Microseconds(d, e));
  }
  std::vector<double> updateTimes;
  for (int i = 0; i < kFrames; ++i)
    updateTimes.push_back(std::max(0.0, frameTimes[i] - drawTimes[i] - presentTimes[i]));

  const double copy = Median(copyTimes);
  std::printf("bench_frontend: title with the start menu open, %d frames headless (data: %s)\n", kFrames,
              folder.c_str());
  std::printf("  %-22s %10s %10s %12s\n", "per frame", "median us", "mean us", "x copy");
  const auto row = [&](const char* name, const std::vector<double>& v) {
    std::printf("  %-22s %10.1f %10.1f %12.1f\n", name, Median(v), Mean(v), copy > 0 ? Median(v) / copy : 0.0);
  };
  row("update", updateTimes);
  row("draw (title)", drawTimes);
  row("present", presentTimes);
  row("whole iteration", frameTimes);
  std::printf("  baseline: one 800x450 target copy, median %.1f us; frame budget 16667 us\n", copy);
  std::printf("  still on the title: %s\n", gameState == STATE_TITLE && titleCursor == 11 ? "yes" : "no");
  CleanUpAfterMainLoop();
  return 0;
}
