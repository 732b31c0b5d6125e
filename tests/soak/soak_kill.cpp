// Saves under SIGKILL: a game process plays and writes its saves, each
// generation stamped into bytes the game keeps as it reads them (reserved
// fields, a play counter, the unlock history of an extra-mode run); it is
// killed at a random moment, and every save file must then be complete and
// hold exactly the generation before the kill or the one being written,
// never a short file or a mix of two.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frame/frame_state.h"
#include "frame/main_loop.h"
#include "frame/save.h"
#include "soak.h"
#include "stage/stage_state.h"
#include "support/stage_harness.h"

namespace {

// A byte range of a file that carries the generation: byte i of the range is
// byte (i mod 4) of the generation, little-endian.
struct Span {
  size_t offset, size;
};

struct SaveFile {
  const char* gamePath;
  const char* plainPath;
  int type;
  size_t bytes;
  std::vector<Span> spans;  // empty: the file never changes
};

const SaveFile kFiles[] = {
    {"Data\\playdata.sav", "Data/playdata.sav", SAVE_PLAY_DATA, kPlayDataBytes, {{1, 11}, {1748, 98}, {1876, 152}}},
    {"Data\\playdata2.sav", "Data/playdata2.sav", SAVE_EXTRA_DATA, kExtraDataBytes, {{0, 4}, {205, 3}}},
    {"Data\\playdata3.sav",
     "Data/playdata3.sav",
     SAVE_UNLOCK_HISTORY,
     2 * kSkillUnlocksBytes,
     {{0, 2 * kSkillUnlocksBytes}}},
    {"Data\\config.dat", "Data/config.dat", SAVE_CONFIG_DATA, kConfigDataBytes, {{0, 4}, {36, 8}}},
    {"Data\\key2.dat", "Data/key2.dat", SAVE_KEY_CONFIG, kKeyConfigBytes, {}},
};
constexpr int kFileCount = static_cast<int>(sizeof kFiles / sizeof kFiles[0]);

void Fill(uint8_t* p, size_t n, uint32_t gen) {
  for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(gen >> (8 * (i % 4)));
}

// Puts generation `gen` into the records in memory, where the writers take it from.
void StampRecords(uint32_t gen) {
  Fill(playData.reserved1, sizeof playData.reserved1, gen);
  Fill(playData.reserved1748, sizeof playData.reserved1748, gen);
  Fill(playData.reserved1876, sizeof playData.reserved1876, gen);
  extraData.enbuPlays = gen;
  Fill(extraData.reserved205, sizeof extraData.reserved205, gen);
  Fill(reinterpret_cast<uint8_t*>(unlockHistory), sizeof unlockHistory, gen);
  configData.reserved0 = static_cast<int32_t>(gen);
  configData.reserved9 = static_cast<int32_t>(gen);
  configData.reserved10 = static_cast<int32_t>(gen);
}

void Send(int fd, int64_t value) {
  if (write(fd, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) _exit(4);
}

// The game process: starts, enters a stage in practice mode (the saves of a
// story run fold the unlock history), says it is ready, then writes every
// save with the next generation, again and again, playing a frame now and then.
[[noreturn]] void PlayAndSave(const std::string& game, uint32_t firstGen, int fd, uint64_t seed) {
  if (!StartStageHarnessIn(game)) _exit(5);
  EnterStageDirect(2, 6, GAME_MODE_PRACTICE, 0);
  Send(fd, -1);
  SoakInput input(seed);
  for (uint32_t gen = firstGen;; ++gen) {
    // A frame now and then; most of the time goes to the saves.
    if (gen % 8 == 0) {
      ApplySoakInput(input.Next());
      RunMainLoopIteration();
    }
    StampRecords(gen);
    for (const SaveFile& f : kFiles) WriteSaveFile(f.gamePath, f.type);
    Send(fd, gen);
  }
}

// The generation a file holds: -1 when the spans disagree (a mixed file).
int64_t StampOf(const SaveFile& f, const std::vector<uint8_t>& bytes) {
  const Span& first = f.spans[0];
  uint32_t gen = 0;
  for (size_t i = 0; i < 4 && i < first.size; ++i) gen |= static_cast<uint32_t>(bytes[first.offset + i]) << (8 * i);
  for (const Span& s : f.spans) {
    for (size_t i = 0; i < s.size; ++i)
      if (bytes[s.offset + i] != static_cast<uint8_t>(gen >> (8 * (i % 4)))) return -1;
  }
  return gen;
}

std::vector<uint8_t> ReadFile(const std::string& path, bool* exists) {
  std::ifstream in(path, std::ios::binary);
  *exists = static_cast<bool>(in);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int RunSoakKillCheck(const SoakOptions& o, const std::string& root, const std::string& game) {
  (void)root;
  SoakRandom rng(SoakMix(o.seed, 0x4B111));
  // What each file holds on disk: its generation (0 = as the data set made
  // it), and the unchanging key bindings.
  int64_t onDisk[kFileCount];
  bool keyExists = false;
  const std::vector<uint8_t> keyBytes = ReadFile(game + "/Data/key2.dat", &keyExists);
  for (int i = 0; i < kFileCount; ++i) onDisk[i] = 0;
  // Every stamped range starts at generation 0.
  for (int i = 0; i < kFileCount; ++i) {
    const SaveFile& f = kFiles[i];
    if (f.spans.empty()) continue;
    bool exists = false;
    std::vector<uint8_t> bytes = ReadFile(game + "/" + f.plainPath, &exists);
    if (!exists || bytes.size() != f.bytes) {
      std::fprintf(stderr, "soak: the data set has no whole %s\n", f.plainPath);
      return 2;
    }
    for (const Span& s : f.spans) Fill(bytes.data() + s.offset, s.size, 0);
    std::ofstream out(game + "/" + f.plainPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) return 2;
  }

  uint32_t nextGen = 1;
  int killedMidGeneration = 0;
  int killedInsideWrite = 0;
  for (int round = 0; round < o.killRounds; ++round) {
    int fds[2];
    if (pipe(fds) != 0) return 2;
    std::fflush(stdout);
    std::fflush(stderr);
    const uint32_t firstGen = nextGen;
    const pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) {
      close(fds[0]);
      PlayAndSave(game, firstGen, fds[1], SoakMix(o.seed, static_cast<uint64_t>(round)));
    }
    close(fds[1]);

    // Most kills land while the saves are being written; some during start-up.
    const bool early = rng.Chance(0.15);
    if (!early) {
      pollfd p{fds[0], POLLIN, 0};
      int64_t ready = 0;
      if (poll(&p, 1, static_cast<int>(o.hangSeconds * 1000)) <= 0 ||
          read(fds[0], &ready, sizeof ready) != static_cast<ssize_t>(sizeof ready) || ready != -1) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        std::fprintf(stderr, "soak: FAILED: round %d: the game process did not get ready\n", round);
        return 1;
      }
    }
    const long delayUs = early ? rng.Between(0, 200000) : rng.Between(0, 40000);
    timespec delay{delayUs / 1000000, (delayUs % 1000000) * 1000};
    nanosleep(&delay, nullptr);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);

    // The last generation the game finished writing.
    int64_t last = -2, value = 0;
    while (read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) last = value;
    close(fds[0]);
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
      std::fprintf(stderr, "soak: FAILED: round %d: the game process ended before the kill (status 0x%x)\n", round,
                   status);
      return 1;
    }

    bool touched = false;
    for (int i = 0; i < kFileCount; ++i) {
      const SaveFile& f = kFiles[i];
      bool exists = false;
      const std::vector<uint8_t> bytes = ReadFile(game + "/" + f.plainPath, &exists);
      if (!exists || bytes.size() != f.bytes) {
        std::fprintf(stderr, "soak: FAILED: round %d: %s is %s after the kill\n", round, f.plainPath,
                     exists ? ("short or long (" + std::to_string(bytes.size()) + " bytes)").c_str() : "missing");
        return 1;
      }
      if (f.spans.empty()) {
        if (bytes != keyBytes) {
          std::fprintf(stderr, "soak: FAILED: round %d: %s changed\n", round, f.plainPath);
          return 1;
        }
        continue;
      }
      const int64_t gen = StampOf(f, bytes);
      // Before the first generation was finished, the file may still hold the
      // old one or the first new one; afterwards the last finished or the next.
      const int64_t oldGen = last >= static_cast<int64_t>(firstGen) ? last : onDisk[i];
      const int64_t newGen = last >= static_cast<int64_t>(firstGen) ? last + 1 : firstGen;
      if (gen != oldGen && gen != newGen) {
        std::fprintf(
            stderr, "soak: FAILED: round %d: %s holds %s (the old generation was %" PRId64 ", the new %" PRId64 ")\n",
            round, f.plainPath, gen < 0 ? "a mix of two generations" : ("generation " + std::to_string(gen)).c_str(),
            oldGen, newGen);
        return 1;
      }
      if (gen == newGen && last >= static_cast<int64_t>(firstGen)) touched = true;
      onDisk[i] = gen;
    }
    if (touched) ++killedMidGeneration;
    // A temporary file left behind means the kill landed inside one write.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(game + "/Data", ec))
      if (entry.path().extension() == ".tmp") {
        ++killedInsideWrite;
        std::filesystem::remove(entry.path(), ec);
        break;
      }
    nextGen = static_cast<uint32_t>((last >= static_cast<int64_t>(firstGen) ? last : firstGen) + 2);
  }
  std::printf(
      "soak: kill while saving: %d rounds, every save file whole and either old or new after each kill "
      "(%d kills came between two files of one save, %d inside the write of a file)\n",
      o.killRounds, killedMidGeneration, killedInsideWrite);
  return 0;
}
