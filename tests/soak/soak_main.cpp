// game_soak: plays the game headless for a long time under random input and
// stops at the first fault with the seed and frame that replay it.
//
//   game_soak [--seconds S | --minutes M] [--seed N] [--damaged] [--data FOLDER]
//   game_soak --players-path ...            pictures loaded in the background, as a player's game does
//   game_soak --alternate ...               the present mode and the player's path by turns, pass by pass
//   game_soak --seed N --until-frame F      replay a run up to a frame
//   game_soak --seed N --visit V [--print-input]   replay one stage visit from a fresh start
//   game_soak --replay-check --frames N     the same seed twice must play the same frames
//   game_soak --kill-check ROUNDS           SIGKILL while the game writes its saves
//   game_soak --fault slot|write|pictures|missing   test-only: make a fault the checks must catch
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "soak.h"

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: game_soak [options]\n"
               "  --seconds S, --minutes M   how long to play (default 60 s; at least until every\n"
               "                             stage was entered once)\n"
               "  --frames N                 stop after N frames\n"
               "  --passes N                 stop after N passes over every stage visit\n"
               "  --seed N                   the run's seed (default: from the clock, printed)\n"
               "  --visit-frames MIN,MAX     frames a stage visit lasts (default 300,1800)\n"
               "  --damaged                  play a damaged copy of the data set\n"
               "  --players-path             play as a player's game does: pictures of the pause menu and the\n"
               "                             gallery loaded in the background, drawing threads and decoders at\n"
               "                             their default counts, many trips through the pause menu and the\n"
               "                             gallery (replays the input, not every frame)\n"
               "  --alternate                the present mode and the player's path by turns, pass by pass\n"
               "  --picture-frames N         frames a picture asked for may take to be handed over (default %d)\n"
               "  --data FOLDER              copy the data set from FOLDER (default: generate it)\n"
               "  --light                    only the settings, saves and maps (quick stage entries)\n"
               "  --until-frame F            replay: stop after frame F\n"
               "  --visit V [--print-input]  replay visit V alone from a fresh start\n"
               "  --replay-check             play the seed twice in two processes and compare every frame\n"
               "  --kill-check ROUNDS        kill the game with SIGKILL while it writes its saves\n"
               "  --max-growth-mb M          memory growth allowed after the first pass (default 8)\n"
               "  --max-pass-growth-mb M     heap growth at the title from the first pass to the last\n"
               "                             (default %.0f)\n"
               "  --hang-seconds S           a frame longer than this is a hang (default 60; a stage\n"
               "                             entry five times that)\n"
               "  --fault slot|write|pictures|missing  test only: an index past its table, a write past a\n"
               "                             table, background loads no longer handed over (with\n"
               "                             --players-path), or a file of the data set gone\n"
               "  --keep                     keep the work folder\n",
               kSoakPictureFrames, kSoakPassGrowthMb);
}

bool ParseInt64(const char* text, int64_t* out) {
  char* end = nullptr;
  const long long v = std::strtoll(text, &end, 10);
  if (end == text || *end != '\0') return false;
  *out = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // A seed replays a run only when every picture turns up on the same frame
  // (the passes of the player's path load in the background all the same).
  setenv("GAME_ASYNC_LOADS", "0", 0);
  SoakOptions o;
  o.seed = static_cast<uint64_t>(std::time(nullptr)) ^ (static_cast<uint64_t>(getpid()) << 32);
  std::string shape;  // the options that shape the run, repeated in the replay line
  bool timeGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    const char* value = hasValue ? argv[i + 1] : "";
    int64_t n = 0;
    if (a == "--seconds" && hasValue) {
      o.seconds = std::atof(value);
      timeGiven = true;
      ++i;
    } else if (a == "--minutes" && hasValue) {
      o.seconds = std::atof(value) * 60;
      timeGiven = true;
      ++i;
    } else if (a == "--frames" && hasValue && ParseInt64(value, &n)) {
      o.maxFrames = n;
      ++i;
    } else if (a == "--passes" && hasValue && ParseInt64(value, &n)) {
      o.passes = static_cast<int>(n);
      ++i;
    } else if (a == "--seed" && hasValue && ParseInt64(value, &n)) {
      o.seed = static_cast<uint64_t>(n);
      ++i;
    } else if (a == "--visit-frames" && hasValue &&
               std::sscanf(value, "%d,%d", &o.visitMinFrames, &o.visitMaxFrames) == 2 && o.visitMinFrames > 0 &&
               o.visitMaxFrames >= o.visitMinFrames) {
      shape += " --visit-frames " + std::string(value);
      ++i;
    } else if (a == "--damaged") {
      o.damaged = true;
      shape += " --damaged";
    } else if (a == "--players-path") {
      o.playersPath = true;
      shape += " --players-path";
    } else if (a == "--alternate") {
      o.alternate = true;
      shape += " --alternate";
    } else if (a == "--picture-frames" && hasValue && ParseInt64(value, &n) && n > 0) {
      o.pictureFrames = static_cast<int>(n);
      shape += " --picture-frames " + std::string(value);
      ++i;
    } else if (a == "--max-pass-growth-mb" && hasValue) {
      o.maxPassGrowthMb = std::atof(value);
      ++i;
    } else if (a == "--light") {
      o.light = true;
      shape += " --light";
    } else if (a == "--data" && hasValue) {
      o.dataFolder = value;
      shape += " --data " + std::string(value);
      ++i;
    } else if (a == "--until-frame" && hasValue && ParseInt64(value, &n)) {
      o.untilFrame = n;
      o.seconds = 0;
      ++i;
    } else if (a == "--visit" && hasValue && ParseInt64(value, &n) && n >= 0) {
      o.onlyVisit = static_cast<int>(n);
      o.seconds = 0;
      ++i;
    } else if (a == "--print-input") {
      o.printInput = true;
    } else if (a == "--replay-check") {
      o.replayCheck = true;
    } else if (a == "--kill-check" && hasValue && ParseInt64(value, &n) && n > 0) {
      o.killRounds = static_cast<int>(n);
      ++i;
    } else if (a == "--max-growth-mb" && hasValue) {
      o.maxGrowthMb = std::atof(value);
      ++i;
    } else if (a == "--hang-seconds" && hasValue) {
      o.hangSeconds = std::atof(value);
      ++i;
    } else if (a == "--fault" && hasValue &&
               (std::strcmp(value, "slot") == 0 || std::strcmp(value, "write") == 0 ||
                std::strcmp(value, "pictures") == 0 || std::strcmp(value, "missing") == 0)) {
      o.fault = std::strcmp(value, "slot") == 0       ? SoakFault::SlotIndex
                : std::strcmp(value, "write") == 0    ? SoakFault::WritePastTable
                : std::strcmp(value, "pictures") == 0 ? SoakFault::HeldPictures
                                                      : SoakFault::MissingFile;
      shape += " --fault " + std::string(value);
      ++i;
    } else if (a == "--keep") {
      o.keep = true;
    } else {
      Usage();
      return 2;
    }
  }
  o.replayArgs = shape;
  // A bound on frames replaces the time bound, so the run is the same every time.
  if ((o.maxFrames > 0 || o.passes > 0) && !timeGiven) o.seconds = 0;
  if (o.replayCheck && o.maxFrames <= 0) {
    std::fprintf(stderr, "game_soak: --replay-check needs --frames\n");
    return 2;
  }
  if (o.replayCheck) o.seconds = 0;
  if ((o.playersPath || o.alternate) && (o.replayCheck || o.killRounds > 0 || o.light)) {
    std::fprintf(stderr, "game_soak: the player's path goes with neither --replay-check, --kill-check nor --light\n");
    return 2;
  }
  if (o.fault == SoakFault::HeldPictures && !o.playersPath) {
    std::fprintf(stderr, "game_soak: --fault pictures goes with --players-path\n");
    return 2;
  }
  if (o.playersPath || o.alternate) {
    // The counts a player's game takes: one drawing thread and one decoder
    // per processor it may run on.
    unsetenv("GAME_RENDER_THREADS");
    unsetenv("GAME_DECODE_THREADS");
  }
  if (o.killRounds > 0) o.light = true;  // the saves need no pictures
  if (o.printInput && o.onlyVisit < 0) {
    std::fprintf(stderr, "game_soak: --print-input goes with --visit\n");
    return 2;
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);

  const std::string root = MakeSoakTempFolder();
  if (root.empty()) {
    std::fprintf(stderr, "game_soak: no temporary folder\n");
    return 2;
  }
  int status = 0;
  if (o.replayCheck) {
    status = RunSoakReplayCheck(o, root);
  } else {
    const std::string game = root + "/game";
    if (!MakeSoakDataSet(o, game) || (o.damaged && !DamageSoakDataSet(game, o.seed, o.playersPath || o.alternate))) {
      std::fprintf(stderr, "game_soak: the data set could not be made in %s\n", game.c_str());
      RemoveSoakFolder(root);
      return 2;
    }
    status = o.killRounds > 0 ? RunSoakKillCheck(o, root, game) : RunSoak(o, root, game);
  }
  if (status == 0 && !o.keep)
    RemoveSoakFolder(root);
  else
    std::printf("soak: the work folder is kept: %s\n", root.c_str());
  return status;
}
