// The time from starting the game to its first presented frame, headless
// (SDL's dummy drivers), on the test data set: the game program is started as
// a player starts it, with GAME_EXIT_AFTER_FIRST_FRAME=1, which makes it print
// the monotonic clock at its first presented frame and end at once. The time
// counts everything a player waits for: loading the program and its libraries,
// the settings, the platform, the menus' pictures and fonts, the first frame.
// One start is made first and not counted (it warms the file cache); then the
// median, the fastest and the slowest of the rest are printed, with the
// medians of the CPU time the game thread and the whole process (the decoding
// pool's threads too) had spent by then, which swing less on a busy machine.
//   bench_startup [runs] [game program] [gendata program]
// The programs are found beside this one's build folder when not given.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_data.h"

namespace fs = std::filesystem;

extern char** environ;

namespace {

long long NowNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

struct Start {
  double wallMs = -1;  // from the start to the first frame; -1: no frame
  double threadCpuMs = 0, processCpuMs = 0;
};

// Starts the game in `folder` and reads its first-frame line.
Start StartOnce(const fs::path& game, const fs::path& folder) {
  int out[2];
  if (pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string s = *e;
    if (s.rfind("SDL_VIDEODRIVER=", 0) != 0 && s.rfind("SDL_AUDIODRIVER=", 0) != 0 &&
        s.rfind("GAME_EXIT_AFTER_FIRST_FRAME=", 0) != 0)
      env.push_back(s);
  }
  env.push_back("SDL_VIDEODRIVER=dummy");
  env.push_back("SDL_AUDIODRIVER=dummy");
  env.push_back("GAME_EXIT_AFTER_FIRST_FRAME=1");
  std::vector<char*> envp;
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string program = game.string();
  char* argv[] = {program.data(), nullptr};

  fs::current_path(folder);  // the game runs in its data folder
  pid_t pid = 0;
  const long long start = NowNs();
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return {};
  }
  std::string text;
  char buf[256];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  long long frame = 0, threadCpu = 0, processCpu = 0;
  const size_t at = text.find("first frame ");
  if (at == std::string::npos ||
      std::sscanf(text.c_str() + at, "first frame %lld %lld %lld", &frame, &threadCpu, &processCpu) != 3)
    return {};
  return {static_cast<double>(frame - start) / 1e6, threadCpu / 1e6, processCpu / 1e6};
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const fs::path build = bench::BuildFolder(argv[0]);
  const fs::path game = argc > 2 ? fs::absolute(argv[2]) : build / "game";
  if (!fs::exists(game)) {
    std::fprintf(stderr, "%s not found (build it, or pass its path)\n", game.c_str());
    return 1;
  }
  const fs::path gendata = bench::FindGendata(argv[0], argc > 3 ? argv[3] : nullptr);
  const fs::path folder = bench::TempFolder("startup_bench");
  if (gendata.empty() || folder.empty() || !bench::MakeDataSet(gendata, folder)) return 1;
  std::vector<double> ms, threadCpu, processCpu;
  StartOnce(game, folder);  // warms the file cache
  for (int i = 0; i < runs; ++i) {
    const Start s = StartOnce(game, folder);
    if (s.wallMs < 0) {
      std::fprintf(stderr, "the game showed no first frame (run %d)\n", i + 1);
      break;
    }
    ms.push_back(s.wallMs);
    threadCpu.push_back(s.threadCpuMs);
    processCpu.push_back(s.processCpuMs);
  }
  fs::current_path("/");
  fs::remove_all(folder);
  if (ms.empty()) return 1;
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  std::sort(ms.begin(), ms.end());
  std::printf(
      "start-up to the first presented frame (%s, headless, %zu runs): median %.1f ms, fastest %.1f ms, "
      "slowest %.1f ms; CPU by then (medians): game thread %.1f ms, whole process %.1f ms\n",
      game.c_str(), ms.size(), ms[ms.size() / 2], ms.front(), ms.back(), median(threadCpu), median(processCpu));
  return 0;
}
