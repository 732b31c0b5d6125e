// What the soak checks and how it reports: the failure line with the place
// and the replay command, crash and sanitizer reports that name the place too,
// the hang watchdog, the per-frame slot-index check, the memory figures and
// the log-line check.
#include <malloc.h>
#include <signal.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "archive/file_access.h"
#include "bosses/boss.h"
#include "common/slots.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frontend/frontend_state.h"
#include "platform/log.h"
#include "player/player.h"
#include "soak.h"
#include "stage/camera.h"
#include "stage/map.h"
#include "stage/stage_state.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SOAK_ASAN 1
#endif
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SOAK_TSAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define SOAK_TSAN 1
#endif
#if defined(SOAK_TSAN) && !defined(SOAK_ASAN)
#include <sanitizer/common_interface_defs.h>
#endif
#ifdef SOAK_ASAN
#include <sanitizer/common_interface_defs.h>
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
// GCC ships no header for it, but its AddressSanitizer runtime has the call.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif
#endif

volatile SoakPlace soakPlace;
const SoakOptions* soakOptions = nullptr;
std::string soakWorkFolder;

// ---------------------------------------------------------------------------
// Random numbers: xoshiro256** seeded through splitmix64.
// ---------------------------------------------------------------------------

uint64_t SoakMix(uint64_t a, uint64_t b) {
  uint64_t z = a + 0x9E3779B97F4A7C15ull * (b + 1);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

SoakRandom::SoakRandom(uint64_t seed) {
  for (int i = 0; i < 4; ++i) s_[i] = SoakMix(seed, static_cast<uint64_t>(i));
}

uint64_t SoakRandom::Next() {
  const auto rotl = [](uint64_t x, int k) { return (x << k) | (x >> (64 - k)); };
  const uint64_t result = rotl(s_[1] * 5, 7) * 9;
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

int SoakRandom::Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(n)); }
int SoakRandom::Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
bool SoakRandom::Chance(double p) { return static_cast<double>(Next() >> 11) * 0x1.0p-53 < p; }

// ---------------------------------------------------------------------------
// Failure reports
// ---------------------------------------------------------------------------

namespace {

// Writes without allocating or locking, so signal handlers can use it.
struct RawLine {
  char text[512];
  size_t n = 0;
  void Add(const char* s) {
    while (*s && n < sizeof text - 1) text[n++] = *s++;
  }
  void Add(int64_t v) {
    if (v < 0) Add("-");
    AddU(v < 0 ? static_cast<uint64_t>(-(v + 1)) + 1 : static_cast<uint64_t>(v));
  }
  void AddU(uint64_t v) {
    char digits[24];
    int k = 0;
    do {
      digits[k++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v != 0);
    while (k > 0 && n < sizeof text - 1) text[n++] = digits[--k];
  }
  void Add(int32_t v) { Add(static_cast<int64_t>(v)); }
  void Add(uint64_t v) { AddU(v); }
  template <typename... Parts>
  void Put(const Parts&... parts) {
    (Add(parts), ...);
  }
  void Flush() {
    text[n++] = '\n';
    size_t done = 0;
    while (done < n) {
      const ssize_t w = write(STDERR_FILENO, text + done, n - done);
      if (w <= 0) break;
      done += static_cast<size_t>(w);
    }
    n = 0;
  }
};

// "seed S, pass P, visit V (stage s, area a, mode m), frame F (frame f of the visit)"
void WritePlace(const char* what) {
  RawLine line;
  const uint64_t seed = soakPlace.seed;
  const char* shape = soakOptions != nullptr ? soakOptions->replayArgs.c_str() : "";
  if (soakPlace.visit < 0) {
    line.Put("soak: ", what, " at seed ", seed, ", during start-up");
  } else {
    line.Put("soak: ", what, " at seed ", seed, ", pass ", soakPlace.pass, ", visit ", soakPlace.visit, " (stage ",
             soakPlace.stage, ", area ", soakPlace.area, ", mode ", soakPlace.mode, "), frame ", soakPlace.frame,
             " (frame ", soakPlace.visitFrame,
             soakPlace.inStageEntry ? " of the visit, in its stage entry)" : " of the visit)");
    line.Flush();
    line.Put("soak: replay with: game_soak --seed ", seed, " --until-frame ", soakPlace.frame, shape);
    line.Flush();
    if (soakOptions != nullptr && (soakOptions->playersPath || soakOptions->alternate)) {
      line.Put("soak: (the player's path replays its input; its pictures may turn up a frame earlier or later)");
      line.Flush();
    }
    line.Put("soak: or from a fresh start: game_soak --seed ", seed, " --visit ", soakPlace.visit, shape,
             " (add --print-input for a regression test's input)");
  }
  line.Flush();
  if (!soakWorkFolder.empty()) {
    line.Put("soak: the game's folder is kept: ", soakWorkFolder.c_str());
    line.Flush();
  }
}

void OnFatalSignal(int sig) {
  const char* name = sig == SIGSEGV  ? "CRASH (SIGSEGV)"
                     : sig == SIGBUS ? "CRASH (SIGBUS)"
                     : sig == SIGFPE ? "CRASH (SIGFPE)"
                     : sig == SIGILL ? "CRASH (SIGILL)"
                                     : "CRASH (SIGABRT)";
  WritePlace(name);
  signal(sig, SIG_DFL);
  raise(sig);
}

#if defined(SOAK_ASAN) || defined(SOAK_TSAN)
void OnSanitizerDeath() { WritePlace("FAILED: sanitizer report above"); }
#endif

std::atomic<int64_t> watchdogArmedAt{0};  // milliseconds on the steady clock, 0 = idle
std::atomic<int64_t> watchdogLimitMs{60000};

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

void SoakFail(const char* format, ...) {
  char what[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(what, sizeof what, format, args);
  va_end(args);
  std::fflush(stdout);
  std::fprintf(stderr, "soak: FAILED: %s\n", what);
  std::fflush(stderr);
  WritePlace("the failure is");
  _exit(1);
}

void InstallSoakCrashReports() {
#ifdef SOAK_ASAN
  // The sanitizers report crashes and faults themselves; the callback adds the place.
  __sanitizer_set_death_callback(OnSanitizerDeath);
  signal(SIGABRT, OnFatalSignal);
#else
#ifdef SOAK_TSAN
  // A race report ends the run (halt_on_error) through the callback.
  __sanitizer_set_death_callback(OnSanitizerDeath);
#endif
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) signal(sig, OnFatalSignal);
#endif
}

void StartSoakWatchdog() {
  std::thread([] {
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      const int64_t armed = watchdogArmedAt.load();
      if (armed != 0 && NowMs() - armed > watchdogLimitMs.load()) {
        WritePlace("HANG: no progress for the watchdog's limit");
        _exit(3);
      }
    }
  }).detach();
}

void ArmSoakWatchdog(double seconds) {
  watchdogLimitMs = static_cast<int64_t>(seconds * 1000);
  watchdogArmedAt = NowMs();
}
void DisarmSoakWatchdog() { watchdogArmedAt = 0; }

// ---------------------------------------------------------------------------
// Slot indices: every index the game holds lies inside its table. The
// readers treat anything outside a table as "none" (common/slots.h), but the
// game itself stores NO_SLOT (999) for none, so any other value outside a
// table is a fault upstream. The line a character stands on uses 255 for none.
// Free records are not looked at.
// ---------------------------------------------------------------------------

namespace {

constexpr int64_t kNone = NO_SLOT;

void SlotFault(const char* table, int index, const char* field, int64_t value, const char* target, int size) {
  char where[96];
  if (index >= 0)
    std::snprintf(where, sizeof where, "%s[%d]%s%s", table, index, *field ? "." : "", field);
  else
    std::snprintf(where, sizeof where, "%s%s%s", table, *field ? "." : "", field);
  SoakFail("slot index out of its table: %s = %lld, %s has %d entries", where, static_cast<long long>(value), target,
           size);
}

// value must be in [0, size), or one of the "none" values given.
inline void Within(int64_t value, int size, const char* table, int index, const char* field, const char* target,
                   int64_t none1 = kNone, int64_t none2 = kNone) {
  if ((value >= 0 && value < size) || value == none1 || value == none2) return;
  SlotFault(table, index, field, value, target, size);
}

}  // namespace

namespace {

// A boss with phases left lies only while the armor break runs: once it is
// over, the boss gets up on the next tick of the enemy pass. Counted in ticks
// of its own timer, so pauses and frozen frames do not count.
void CheckNoBossLiesAfterTheBreak() {
  constexpr int kTicksAllowed = 60;
  static int lyingTicks[ENEMY_SLOT_COUNT];
  static int32_t lastTime[ENEMY_SLOT_COUNT];
  for (int i = 0; i < ENEMY_SLOT_COUNT; ++i) {
    const EnemySlot& e = enemySlots[i];
    const bool lying = e.state == ENEMY_DEFEATED && e.isBoss != 0 && enemySlots[0].phasesLeft > 0 && e.E_LIFE > 0 &&
                       armorBreakFrames == 0 && player.flightMode == 0;
    if (!lying) {
      lyingTicks[i] = 0;
    } else if (e.E_TIME != lastTime[i] && ++lyingTicks[i] > kTicksAllowed) {
      SoakFail("enemySlots[%d] (boss kind %d) still lies %d ticks after the armor break ended", i, e.kind,
               kTicksAllowed);
    }
    lastTime[i] = e.E_TIME;
  }
}

}  // namespace

void CheckSoakConsistency() {
  // The run and the stage.
  if (!((stageNumber >= 0 && stageNumber <= 6) || stageNumber == 9))
    SoakFail("stageNumber = %d is no stage", stageNumber);
  Within(areaNumber, MAX_AREAS, "areaNumber", -1, "", "areaMaps");

  // The character.
  const PlayerRecord& p = player;
  Within(p.action, PLAYER_ACTION_COUNT, "player", -1, "action", "player.motionHeaders", kNone);
  Within(p.frame, MOTION_FRAMES, "player.frame", -1, "", "player.motionFrames[action]");
  Within(p.style, STYLE_COUNT, "player.style", -1, "", "equippedMoves");
  Within(p.prevStyle, STYLE_COUNT, "player.prevStyle", -1, "", "equippedMoves");
  Within(p.markedSlot, ENEMY_SLOT_COUNT, "player.markedSlot", -1, "", "enemySlots");
  Within(p.slopenum, MAX_TERRAIN_LINES, "player.slopenum", -1, "", "areaMaps[].lines", 255);
  for (int i = 0; i < PLAYER_TRAIL; ++i)
    Within(p.trailAction[i], PLAYER_ACTION_COUNT, "player.trailAction", i, "", "player.motionHeaders");

  // References held in globals.
  for (int i = 0; i < TRACKED_ENEMY_COUNT; ++i)
    Within(trackedEnemies[i], ENEMY_SLOT_COUNT, "trackedEnemies", i, "", "enemySlots");
  Within(lastEnemyTarget, ENEMY_SLOT_COUNT, "lastEnemyTarget", -1, "", "enemySlots");
  Within(focusEnemySlot, ENEMY_SLOT_COUNT, "focusEnemySlot", -1, "", "enemySlots");
  if (markedEnemyEvent.active)
    Within(markedEnemyEvent.enemySlot, ENEMY_SLOT_COUNT, "markedEnemyEvent.enemySlot", -1, "", "enemySlots");
  if (activeSpecials[0].active)
    Within(activeSpecials[0].rowIndex, SUPER_COUNT, "activeSpecials", 0, "rowIndex", "playerSuperRows");
  if (activeSpecials[BOSS_SPECIAL_SLOT].active)
    Within(activeSpecials[BOSS_SPECIAL_SLOT].rowIndex, BOSS_PHASE_ROWS, "activeSpecials", BOSS_SPECIAL_SLOT, "rowIndex",
           "bossPhaseRows");
  for (int k = 0; k < ENEMY_KIND_COUNT; ++k)
    Within(kindMotionSlot[k], MOTION_SLOT_COUNT, "kindMotionSlot", k, "", "enemyMotionHeaders");
  for (int c = 0; c < 2; ++c)
    if (popupActive[c]) Within(popupNumber[c], 32, "popupNumber", c, "", "popupTutorialPages");

  // Enemies.
  for (int i = 0; i < ENEMY_SLOT_COUNT; ++i) {
    const EnemySlot& e = enemySlots[i];
    if (e.state == ENEMY_FREE) continue;
    Within(e.kind, ENEMY_KIND_COUNT, "enemySlots", i, "kind", "enemyKindStats");
    Within(e.slot, ENEMY_SLOT_COUNT, "enemySlots", i, "slot", "enemySlots");
    Within(e.placementIndex, MAX_AREAS * MAX_PLACEMENTS, "enemySlots", i, "placementIndex", "enemyPlacements");
    // 255: no line, as for attack objects (a body that walked off a line's end without a neighbour).
    Within(e.groundLine, MAX_TERRAIN_LINES, "enemySlots", i, "groundLine", "areaMaps[].lines", kNone, 255);
    Within(e.action, MOTION_ACTIONS, "enemySlots", i, "action", "enemyMotionHeaders[slot]");
    Within(e.drawnAction, MOTION_ACTIONS, "enemySlots", i, "drawnAction", "enemyMotionHeaders[slot]");
    // A chain segment keeps a value of its own there (96 or 64 as it stands up), never a motion frame.
    if (e.kind != KIND_CHAIN_SEGMENT)
      Within(e.frame, MOTION_FRAMES, "enemySlots", i, "frame", "enemyMotionFrames[slot][action]");
  }

  // Attack objects.
  for (int i = 0; i < ATTACK_OBJECT_COUNT; ++i) {
    const AttackObject& a = attackObjects[i];
    if (a.state == ATTACK_FREE) continue;
    Within(a.ownerSlot, ENEMY_SLOT_COUNT, "attackObjects", i, "ownerSlot", "enemySlots");
    Within(a.slot, ATTACK_OBJECT_COUNT, "attackObjects", i, "slot", "attackObjects");
    // 255: no line (a ground line handed over past an end without a neighbour).
    Within(a.groundLine, MAX_TERRAIN_LINES, "attackObjects", i, "groundLine", "areaMaps[].lines", kNone, 255);
    Within(a.ownerKind, ENEMY_KIND_COUNT, "attackObjects", i, "ownerKind", "enemyKindStats");
    Within(a.action, PLAYER_ACTION_COUNT, "attackObjects", i, "action", "motion headers");
    // The stage-5 boss's star: a ray names its point in pattern, a point its centre in patternArg.
    if (a.ownerKind == KIND_BOSS_STAGE5 && a.action == 12 && a.state != ATTACK_VANISHING) {
      if (a.patternArg == 999)
        Within(a.pattern, ATTACK_OBJECT_COUNT, "attackObjects", i, "pattern", "attackObjects");
      else
        Within(a.patternArg, ATTACK_OBJECT_COUNT, "attackObjects", i, "patternArg", "attackObjects");
    }
    // The stage-3 boss's orbiters (below pattern 100; the ring above) name their ring in patternArg.
    if (a.ownerKind == KIND_BOSS_STAGE3 && a.action == 13 && a.pattern < 100)
      Within(a.patternArg, ATTACK_OBJECT_COUNT, "attackObjects", i, "patternArg", "attackObjects");
  }

  // Effects and ambient particles: a trail points at its successor.
  for (int i = 0; i < EFFECT_COUNT; ++i)
    if (effects[i].active) Within(effects[i].trailNext, EFFECT_COUNT, "effects", i, "trailNext", "effects");
  for (int i = 0; i < AMBIENT_COUNT; ++i)
    if (ambientParticles[i].active)
      Within(ambientParticles[i].trailNext, AMBIENT_COUNT, "ambientParticles", i, "trailNext", "ambientParticles");

  // Gimmicks.
  for (int i = 0; i < GIMMICK_COUNT; ++i) {
    const GimmickInstance& g = gimmicks[i];
    if (g.state == 0) continue;
    Within(g.selfIndex, GIMMICK_COUNT, "gimmicks", i, "selfIndex", "gimmicks");
  }

  CheckNoBossLiesAfterTheBreak();
}

// The test-only faults: an index one past its table, a write one past a
// table (which only the address sanitizer sees), or a file of the data set
// gone.
void InjectSoakFault(SoakFault fault) {
  switch (fault) {
    case SoakFault::None: break;
    case SoakFault::SlotIndex: trackedEnemies[1] = ENEMY_SLOT_COUNT; break;
    // Background loads stop being handed over: the next picture asked for
    // must be reported as still loading past the bound.
    case SoakFault::HeldPictures: HoldSoakPicturesForGood(); break;
    case SoakFault::WritePastTable: {
      AttackObject* volatile table = attackObjects;
      table[ATTACK_OBJECT_COUNT].state = ATTACK_ACTIVE;
      break;
    }
    // The first background layer of every stage is gone from the game's
    // folder: the next stage entry loads one, which fails without a line.
    case SoakFault::MissingFile: {
      std::error_code ec;
      for (const char* folder : {"/Resource", "/Resource1"})
        for (int stage = 0; stage <= 9; ++stage) {
          char name[32];
          std::snprintf(name, sizeof name, "/bg%02d_00.dat", stage);
          std::filesystem::remove(soakWorkFolder + folder + name, ec);
        }
      break;
    }
  }
}

// ---------------------------------------------------------------------------
// Memory
// ---------------------------------------------------------------------------

bool SoakUnderSanitizer() {
#ifdef SOAK_ASAN
  return true;
#else
  return false;
#endif
}

SoakMemory MeasureSoakMemory() {
  SoakMemory m{0, 0, 0};
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) m.peakResidentMb = static_cast<double>(kb) / 1024.0;
    std::fclose(f);
  }
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    long size = 0, resident = 0;
    if (std::fscanf(f, "%ld %ld", &size, &resident) == 2)
      m.residentMb = static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
    std::fclose(f);
  }
#ifdef SOAK_ASAN
  m.heapMb = static_cast<double>(__sanitizer_get_current_allocated_bytes()) / 1048576.0;
#else
  const struct mallinfo2 info = mallinfo2();
  m.heapMb = static_cast<double>(info.uordblks + info.hblkhd) / 1048576.0;  // small blocks and mapped ones
#endif
  return m;
}

// ---------------------------------------------------------------------------
// Log lines
// ---------------------------------------------------------------------------

namespace {

std::mutex logMutex;
int logLines = 0;
std::set<std::string>* distinctLines = nullptr;  // the text up to the first digit or path

// The load errors seen (good data only), each once; any thread may add one.
bool loadCheckOn = false;
std::vector<std::string>* loadErrors = nullptr;
std::atomic<int> loadErrorCount{0};  // its size, for the check after every frame
FileAccessOps watchedOps;            // the table the file layer had before the check wrapped its open

void NoteLoadError(const std::string& what) {
  std::lock_guard<std::mutex> lock(logMutex);
  if (std::find(loadErrors->begin(), loadErrors->end(), what) != loadErrors->end()) return;
  loadErrors->push_back(what);
  loadErrorCount.store(static_cast<int>(loadErrors->size()));
}

// The lines of the loaders that failed: pictures, scripts, maps, font data,
// archives and their packed blocks.
bool IsLoadErrorLine(const char* line) {
  static const char* const kPrefixes[] = {"ImageLoadError",
                                          "ScenarioLoadError",
                                          "MapDataError",
                                          "Font Data File",
                                          "Image could not be loaded",
                                          "Archive ",
                                          "LZ "};
  for (const char* prefix : kPrefixes)
    if (std::strncmp(line, prefix, std::strlen(prefix)) == 0) return true;
  return false;
}

// Sounds, music, single pictures and the model fail without a line: every
// file of the data the file layer cannot open counts. The game's own folder
// Data (settings and saves, missing until first written) does not.
FileStream WatchedOpen(const char* path, int readAhead, int async) {
  const FileStream s = watchedOps.open(path, readAhead, async);
  if (s == 0 && path != nullptr && strncasecmp(path, "Data", 4) != 0)
    NoteLoadError(std::string("no such file: ") + path);
  return s;
}

void OnLogLine(const char* line, void*) {
  const size_t n = std::strlen(line);
  if (n == 0 || line[n - 1] != '\n') SoakFail("a log line without a line end: \"%s\"", line);
  NoteSoakLogLine(line);
  if (loadCheckOn && IsLoadErrorLine(line)) NoteLoadError(std::string(line, n - 1));
  std::lock_guard<std::mutex> lock(logMutex);
  ++logLines;
  if (distinctLines->size() < 200) {
    // Lines that differ only in a path or a number count once.
    size_t k = 0;
    while (k < n && line[k] != ':' && line[k] != '\n' && !(line[k] >= '0' && line[k] <= '9')) ++k;
    distinctLines->insert(std::string(line, k));
  }
}

}  // namespace

void StartSoakLogCheck(bool loadErrorsAreFaults) {
  if (distinctLines == nullptr) distinctLines = new std::set<std::string>;
  if (loadErrors == nullptr) loadErrors = new std::vector<std::string>;
  loadCheckOn = loadErrorsAreFaults;
  if (loadCheckOn) {
    watchedOps = GetArchiveFileAccessOps();
    FileAccessOps ops = watchedOps;
    ops.open = WatchedOpen;
    SetFileAccessOps(&ops);
  }
  SetLogSink(OnLogLine, nullptr);
}

void CheckSoakLoadErrors(bool atTheEnd) {
  if (!loadCheckOn) return;
  if (loadErrorCount.load() == 0) {
    if (atTheEnd) std::printf("soak: no load error: every file the game asked for was there and loaded\n");
    return;
  }
  std::vector<std::string> errors;
  {
    std::lock_guard<std::mutex> lock(logMutex);
    errors = *loadErrors;
  }
  for (const std::string& e : errors) std::fprintf(stderr, "soak: load error: %s\n", e.c_str());
  SoakFail("%zu load errors on the good data set: it lacks files the game asks for, or holds bad ones", errors.size());
}

int SoakLogLines() {
  std::lock_guard<std::mutex> lock(logMutex);
  return logLines;
}

int SoakDistinctLogLines() {
  std::lock_guard<std::mutex> lock(logMutex);
  return distinctLines ? static_cast<int>(distinctLines->size()) : 0;
}

void PrintSoakLogSummary() {
  std::lock_guard<std::mutex> lock(logMutex);
  std::printf("soak: log: %d lines, every one ends with a line end", logLines);
  if (distinctLines && !distinctLines->empty()) {
    std::printf("; kinds:");
    int shown = 0;
    for (const std::string& s : *distinctLines) {
      if (shown++ == 8) {
        std::printf(" ...");
        break;
      }
      std::printf(" \"%s\"", s.c_str());
    }
  }
  std::printf("\n");
}
