// The main loop's own cost: whole iterations of an empty screen, headless and
// unpaced, against the bare presentation of the picture (stretch onto the back
// buffer and hand it over) timed in the same run.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "frame/frame_state.h"
#include "frame/main_loop.h"
#include "frame/save.h"
#include "frame/startup.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/window.h"

namespace {

using Clock = std::chrono::steady_clock;

double MicrosecondsPerFrame(Clock::time_point a, Clock::time_point b, int frames) {
  return std::chrono::duration<double, std::micro>(b - a).count() / frames;
}

}  // namespace

int main() {
  char folder[] = "/tmp/bench_frame_loop_XXXXXX";
  if (!mkdtemp(folder) || chdir(folder) != 0) return 1;
  mkdir("Data", 0755);
  LaunchConfig settings{};
  settings.setupDone = 1;
  uint8_t bytes[kLaunchConfigBytes];
  EncodeLaunchConfig(settings, bytes);
  if (FILE* f = std::fopen("Data/cnf2.dat", "wb")) {
    std::fwrite(bytes, 1, sizeof bytes, f);
    std::fclose(f);
  }

  setenv("SDL_AUDIODRIVER", "dummy", 0);
  SetLogToStderr(0);
  SetHeadless(1);
  if (StartGame() != 0) return 1;
  SetFramePacing(0);
  gameState = 99;  // a state without a screen: the loop alone

  constexpr int kFrames = 2000;
  for (int i = 0; i < 100; ++i) RunMainLoopIteration();

  const auto p0 = Clock::now();
  for (int i = 0; i < kFrames; ++i) {
    SetDrawTarget(BACK_BUFFER);
    SetBlendMode(BLEND_NONE, 255);
    DrawImageStretched(0, 0, 800, 450, screenMain, 0);
    PresentBackBuffer();
  }
  const auto p1 = Clock::now();
  const double present = MicrosecondsPerFrame(p0, p1, kFrames);

  const auto l0 = Clock::now();
  for (int i = 0; i < kFrames; ++i) RunMainLoopIteration();
  const auto l1 = Clock::now();
  const double loop = MicrosecondsPerFrame(l0, l1, kFrames);

  std::printf("bare presentation      %8.1f us/frame\n", present);
  std::printf("main loop iteration    %8.1f us/frame  (ratio %.2f; budget 16666.7 us, %.1f%% used)\n", loop,
              loop / present, 100.0 * loop / kFrameMicroseconds);
  CleanUpAfterMainLoop();
  return 0;
}
