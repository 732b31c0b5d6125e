// The setup program. The game starts it from its working folder when the
// launch settings are missing or ask for it, waits for it, and starts only
// when it has written "Data/cnf2.dat" with setupDone = 1.
//
//   game-setup             asks in the terminal (when there is one)
//   game-setup --defaults  writes the defaults without asking
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frame/save.h"
#include "platform/log.h"

namespace {

// Asks one question; an empty answer keeps the current value.
int AskNumber(const char* question, int current, int low, int high) {
  for (;;) {
    std::printf("%s [%d]: ", question, current);
    std::fflush(stdout);
    char line[64];
    if (!std::fgets(line, sizeof line, stdin)) return current;
    if (line[0] == '\n' || line[0] == '\0') return current;
    char* end = nullptr;
    long v = std::strtol(line, &end, 10);
    if (end != line && v >= low && v <= high) return static_cast<int>(v);
    std::printf("  please answer %d to %d\n", low, high);
  }
}

int AskYesNo(const char* question, int current) {
  for (;;) {
    std::printf("%s (y/n) [%s]: ", question, current ? "y" : "n");
    std::fflush(stdout);
    char line[64];
    if (!std::fgets(line, sizeof line, stdin)) return current;
    if (line[0] == '\n' || line[0] == '\0') return current;
    if (line[0] == 'y' || line[0] == 'Y') return 1;
    if (line[0] == 'n' || line[0] == 'N') return 0;
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool ask = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--defaults") == 0) {
      ask = false;
    } else {
      std::fprintf(stderr, "usage: %s [--defaults]\n", argv[0]);
      return 2;
    }
  }

  // The platform's log lines are not for the player: no "Log.txt" in the game's
  // folder and no noise in the dialogue. Errors are printed below.
  SetLogFileEnabled(0);
  SetLogToStderr(0);

  // Start from the current settings when there are any.
  launchConfig = LaunchConfig{};
  launchConfig.language = 1;
  ReadSaveFile("Data\\cnf2.dat", SAVE_LAUNCH_CONFIG);
  LaunchConfig c = launchConfig;
  if (c.language < 0 || c.language > 3) c.language = 1;
  if (c.windowSize < 0 || c.windowSize > 4) c.windowSize = 0;

  if (ask) {
    std::printf("Game setup\n\n");
    c.language =
        AskNumber("Language: 0 Japanese, 1 English, 2 Simplified Chinese, 3 Traditional Chinese", c.language, 0, 3);
    c.windowSize =
        AskNumber("Window size: 0 800x450, 1 1280x720, 2 1600x900, 3 1600x900 sharp, 4 1920x1080", c.windowSize, 0, 4);
    c.fullScreen = AskYesNo("Full screen", c.fullScreen != 0);
    c.colorDepth16 = AskNumber("Colour depth: 16 or 32", c.colorDepth16 ? 16 : 32, 16, 32) == 16;
    c.vsyncOff = !AskYesNo("Wait for the vertical blank (vsync)", c.vsyncOff == 0);
    c.halfRate = AskYesNo("Draw every other frame (slow machines)", c.halfRate != 0);
    c.showFps = AskYesNo("Show the frame rate", c.showFps != 0);
  }
  c.setupDone = 1;
  c.runSetup = 0;

  const int err = WriteLaunchConfig("Data\\cnf2.dat", c);
  if (err != 0) {
    std::fprintf(stderr, "game-setup: could not write Data/cnf2.dat: %s\n", std::strerror(err));
    return 1;
  }
  if (ask) std::printf("\nSettings saved to Data/cnf2.dat.\n");
  return 0;
}
