/*
 * Gives the platform's clocks, waits, local time, usable processor count, writable-folder check
 * and program launching on POSIX calls. Each clock or wait first asks the shared TimeSource hook
 * for its own job and falls back to the real clock only when that hook is null, so tests can
 * replace any of them separately. RunProgramAndWait works the same way with the ProgramRunner
 * hook.
 */
#include "platform/system.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

namespace {

// All hooks start null, so the real clocks serve until SetTimeSource installs others.
TimeSource source{};

int64_t RealMicroseconds() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Copies the struct, so the caller's TimeSource need not outlive the call; nullptr makes every
// hook null again.
void SetTimeSource(const TimeSource* replacement) { source = replacement ? *replacement : TimeSource{}; }

int64_t GetMicrosecondCounter() {
  if (source.microseconds) return source.microseconds(source.user);
  return RealMicroseconds();
}

void WaitMicroseconds(int64_t us) {
  if (source.sleepMicroseconds) {
    source.sleepMicroseconds(us, source.user);
    return;
  }
  // The test sleep hook above gets even zero or negative values unchanged; the real path only
  // yields for them.
  if (us <= 0) {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::microseconds(us));
}

void WaitMilliseconds(int milliseconds) {
  // Widens before multiplying so large counts cannot overflow int: 5 ms becomes 5000 µs, and -3
  // becomes 0, a yield.
  WaitMicroseconds(milliseconds > 0 ? static_cast<int64_t>(milliseconds) * 1000 : 0);
}

int UsableProcessorCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // Fails only past 1,024 processors; the machine's count serves then.
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(CPU_COUNT(&set), 1);
  return std::max(static_cast<int>(std::thread::hardware_concurrency()), 1);
}

uint32_t timeGetTime() {
  if (source.milliseconds) return source.milliseconds(source.user);
  // Truncation to 32 bits makes this wrap modulo 2^32 milliseconds.
  return static_cast<uint32_t>(RealMicroseconds() / 1000);
}

LocalDateTime GetLocalDateTime() {
  if (source.localTime) return source.localTime(source.user);
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  // tm counts years from 1900 and months from 0, so tm_year 124 with tm_mon 0 becomes year 2024,
  // month 1.
  return LocalDateTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                       parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

extern char** environ;

namespace {

ProgramRunner programRunner = nullptr;

std::string ExecutableFolder() {
  char buffer[4096];
  // readlink writes no terminating NUL, so one byte is kept back for it.
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return std::string();
  buffer[n] = '\0';
  std::string path(buffer);
  const size_t slash = path.rfind('/');
  // "/opt/game/run" gives "/opt/game"; a path without a slash gives the empty string.
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

int SpawnAndWait(const std::string& path) {
  char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
  int status = 0;
  // A wait cut short by a signal is retried; any other failure reports -1.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // A program that was started but ended by a signal still ran: report it as
  // the shell does (128 + signal), never as "could not be started".
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  // 255 covers a status that shows neither a normal exit nor a signal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

}  // namespace

int MakeWritableFolder(const char* gamePath) {
  if (!gamePath) return -1;
  std::string path(gamePath);
  // Backslash separators are turned into slashes, so "save\\data" names "save/data".
  for (char& c : path)
    if (c == '\\') c = '/';
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    // EEXIST means the folder appeared after the first stat; the second stat then checks what it
    // is.
    if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return -1;
    if (stat(path.c_str(), &info) != 0) return -1;
  }
  if (!S_ISDIR(info.st_mode)) return -1;
  // Both write and search permission are needed to create files inside.
  return access(path.c_str(), W_OK | X_OK) == 0 ? 0 : -1;
}

void SetProgramRunner(ProgramRunner runner) { programRunner = runner; }

int RunProgramAndWait(const char* name) {
  // The test runner gets every name, even null or empty ones.
  if (programRunner) return programRunner(name);
  if (!name || !*name) return -1;
  // The "./" prefix makes posix_spawn use the working folder instead of any search.
  const std::string local = std::string("./") + name;
  if (access(local.c_str(), X_OK) == 0) return SpawnAndWait(local);
  const std::string folder = ExecutableFolder();
  if (!folder.empty()) {
    const std::string beside = folder + "/" + name;
    if (access(beside.c_str(), X_OK) == 0) return SpawnAndWait(beside);
  }
  return -1;
}
