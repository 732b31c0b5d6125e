// The soak run: passes over every stage visit of the schedule in a seeded
// order, each visit entered afresh and played through the real main-loop
// iteration under the random player for a seeded number of frames, or until
// the game leaves the stage by itself.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bosses/boss.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frame/main_loop.h"
#include "frame/save.h"
#include "frontend/frontend_state.h"
#include "platform/image_prefetch.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/system.h"
#include "player/player.h"
#include "soak.h"
#include "stage/camera.h"
#include "stage/map.h"
#include "stage/resources.h"
#include "stage/sound.h"
#include "stage/stage.h"
#include "stage/stage_state.h"
#include "support/stage_harness.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kStages[] = {9, 0, 1, 2, 3, 4, 5, 6};
constexpr int kModes = 5;  // story, practice, exhibition, boss rush, hard boss rush
// The gallery's visits are filed as a stage of their own.
constexpr int kGallery = 10;
constexpr int kGalleryVisits = 3;  // per pass, on the player's path
constexpr int kPlaces = kGallery + 1;

struct Visit {
  int mode;
  int stage;
  int area;
};

// What a pass goes through: the story in every area of every stage of the
// data set, and the extra modes in the boss area of stages 0 to 5, the
// places the mode menu and the boss rush enter them; on the player's path
// also the gallery.
std::vector<Visit> BuildSchedule(bool playersPath) {
  std::vector<Visit> visits;
  const int keepStage = stageNumber;
  for (int stage : kStages) {
    stageNumber = stage;
    ReadMapFile();
    const int areas = std::clamp(static_cast<int>(areaCount), 1, MAX_AREAS);
    for (int area = 0; area < areas; ++area) visits.push_back({GAME_MODE_STORY, stage, area});
  }
  stageNumber = keepStage;
  for (int mode = GAME_MODE_PRACTICE; mode < kModes; ++mode)
    for (int stage = 0; stage <= 5; ++stage) visits.push_back({mode, stage, bossAreaByStage[stage]});
  if (playersPath)
    for (int i = 0; i < kGalleryVisits; ++i) visits.push_back({GAME_MODE_STORY, kGallery, 0});
  return visits;
}

// Which passes play the player's path.
bool PlayersPathPass(const SoakOptions& o, int pass) { return o.alternate ? pass % 2 == 1 : o.playersPath; }

// Pad bits of the default bindings that the walk through the menus presses.
constexpr uint32_t kPadDown = 0x1, kPadRight = 0x4, kPadUp = 0x8, kPadDecide = 0x10;

// One frame with `bits` held, then one with nothing held.
void Tap(uint32_t bits) {
  SetScriptedPadBits(bits);
  RunMainLoopIteration();
  SetScriptedPadBits(0);
  RunMainLoopIteration();
}

void RunFrames(int n) {
  for (int i = 0; i < n; ++i) RunMainLoopIteration();
}

// The title from its first frame, as after leaving a stage (the menus'
// pictures and music, the input handed back), up to the first frame that
// reads input. A fade left running by the previous visit's random input is
// dropped: every visit starts afresh.
void OpenTitle() {
  stagePaused = 0;
  freezeFrames = 0;
  slowMotionFrames = 0;
  subStep = 0;
  titleFadeFrames = 0;
  modeMenuFadeFrames = 0;
  inputMode = INPUT_GAME;
  gameState = STATE_TITLE;
  G_TIME = 1;  // as a screen hands over: the clock makes it 1 for the first frame
  LoadResources(RESOURCE_MODE_MENUS);
  PlayBgm(MUSIC_MENUS, 1);
  RunFrames(30);
  Tap(kPadDecide);  // press a button
  Tap(kPadDecide);  // start: the start menu opens on continue (a run was started)
}

// Decides and lets the run-start fade play out; true once the stage is entered.
bool DecideAndWaitForStage() {
  Tap(kPadDecide);
  for (int i = 0; i < 200 && gameState != STATE_STAGE; ++i) RunMainLoopIteration();
  return gameState == STATE_STAGE;
}

// A visit as a player reaches it: the prologue by new game, stage 6's last
// area by continue, the first area of stages 0 to 5 by stage select (the save
// is that of a player who got to stage 6), and the extra modes' places by the
// mode menu (a player who completed the game and cleared the boss rush).
// False for the places the menus do not lead to.
bool EnterThroughMenus(const Visit& v) {
  const bool firstArea = v.area == 0 || (v.stage >= 1 && v.stage <= 4 && v.area == 5);
  const int entry = v.mode - 1;  // mode menu entry of an extra mode
  if (v.mode == GAME_MODE_STORY) {
    if (!(v.stage == 9 && v.area == 0) && !(v.stage == 6 && v.area == 6) && !(firstArea && v.stage <= 5)) return false;
    playData.clearCount = 0;
    playData.furthestStage = 6;
    OpenTitle();
    if (v.stage == 9) {
      Tap(kPadUp);  // new game
    } else if (v.stage != 6) {
      Tap(kPadDown);  // stage select
      for (int i = 0; i < 7 && titleStageChoice != v.stage; ++i) Tap(kPadRight);
    }
  } else {
    constexpr int kModeStage[4][2] = {{2, 6}, {5, 6}, {0, 4}, {0, 4}};
    if (entry < 0 || entry > 3 || v.stage != kModeStage[entry][0] || v.area != kModeStage[entry][1]) return false;
    playData.clearCount = 1;
    playData.furthestStage = 6;
    extraData.bossRushBestStage[DIFFICULTY_NORMAL] = 6;
    OpenTitle();
    Tap(kPadUp);
    Tap(kPadUp);      // extras
    Tap(kPadDecide);  // the mode menu
    RunFrames(2);     // after a practice run its banners come first
    for (int i = 0; i < 6 && modeMenuCursor != entry; ++i) Tap(kPadDown);
  }
  return DecideAndWaitForStage() && stageNumber == v.stage && areaNumber == v.area;
}

// The one place where a visit enters its stage: through the title and the
// mode menu where they lead there (the game's own warps and stage changes
// reach the rest during play), else, and for retries, as the pause menu's
// retry or a warp would, through the stage harness.
int visitsThroughMenus = 0;

// The gallery as a player who finished the game reaches it: the title's
// extras, the mode menu's last entry. Every bonus page is open, and a seeded
// share of the awards.
bool InGallery() { return gameState == STATE_GALLERY || gameState == STATE_MODE_MENU; }

void EnterGallery(SoakRandom& rng) {
  // A visit that ended in the viewer is dropped: the game leaves the gallery
  // only from its grid.
  galleryViewer = 0;
  playData.clearCount = 1;
  playData.furthestStage = 6;
  extraData.bossRushBestStage[DIFFICULTY_NORMAL] = 6;
  for (uint8_t& page : extraData.bonusPages) page = 1;
  for (uint8_t& award : extraData.awards) award = rng.Chance(0.5) ? 1 : 0;
  constexpr int kGalleryEntry = 5;
  OpenTitle();
  Tap(kPadUp);
  Tap(kPadUp);      // extras
  Tap(kPadDecide);  // the mode menu
  RunFrames(2);
  for (int i = 0; i < 6 && modeMenuCursor != kGalleryEntry; ++i) Tap(kPadDown);
  Tap(kPadDecide);
  ReleaseSoakInput();
  if (gameState == STATE_GALLERY) {
    visitsThroughMenus += 1;
    return;
  }
  // The menus did not lead there (damaged data): straight in, as the mode menu would.
  gameState = STATE_GALLERY;
  galleryViewer = 0;
  recordsFrames = 0;
}

void EnterVisit(const Visit& v, int retry) {
  if (v.stage == kGallery) {
    SoakRandom rng(SoakMix(soakPlace.seed, 0x6A11E7 + static_cast<uint64_t>(soakPlace.visit)));
    EnterGallery(rng);
    return;
  }
  if (retry == 0 && EnterThroughMenus(v)) {
    visitsThroughMenus += 1;
    ReleaseSoakInput();
    return;
  }
  ReleaseSoakInput();
  EnterStageDirect(v.stage, v.area, v.mode, retry);
}

// The game leaves the stage by itself for the menus, results, ending and so on.
bool InStage() { return gameState == STATE_STAGE || gameState == STATE_STAGE_RESULTS; }

// ---- A clock that moves 1/60 s per frame, so time-dependent code replays exactly.

int64_t virtualMicros = 0;
int64_t VirtualMicros(void*) { return virtualMicros; }
void VirtualSleep(int64_t us, void*) { virtualMicros += us > 0 ? us : 0; }
uint32_t VirtualMillis(void*) { return static_cast<uint32_t>(virtualMicros / 1000); }
LocalDateTime VirtualLocalTime(void*) {
  const int64_t s = virtualMicros / 1000000;
  return LocalDateTime{2030,
                       1,
                       1 + static_cast<int>(s / 86400 % 28),
                       static_cast<int>(s / 3600 % 24),
                       static_cast<int>(s / 60 % 60),
                       static_cast<int>(s % 60)};
}
const TimeSource kVirtualTime{VirtualMicros, VirtualSleep, VirtualMillis, VirtualLocalTime, nullptr};

// ---- Frame times: a histogram of 10-microsecond bins.

constexpr int kBins = 20000;  // up to 200 ms; slower frames land in the last bin
uint32_t frameBins[kBins];
int64_t timedFrames = 0;

void AddFrameTime(int64_t us) {
  const int64_t bin = std::clamp<int64_t>(us / 10, 0, kBins - 1);
  ++frameBins[bin];
  ++timedFrames;
}

double MedianFrameMs() {
  int64_t seen = 0;
  for (int b = 0; b < kBins; ++b) {
    seen += frameBins[b];
    if (seen * 2 >= timedFrames) return (b * 10 + 5) / 1000.0;
  }
  return 0;
}

SoakPlace PlaceNow() {
  SoakPlace at{};
  at.seed = soakPlace.seed;
  at.pass = soakPlace.pass;
  at.visit = soakPlace.visit;
  at.stage = soakPlace.stage;
  at.area = soakPlace.area;
  at.mode = soakPlace.mode;
  at.frame = soakPlace.frame;
  at.visitFrame = soakPlace.visitFrame;
  at.inStageEntry = soakPlace.inStageEntry;
  return at;
}

// A failure found after the fact (at the end of the run) names the place it arose.
void ReturnToPlace(const SoakPlace& at) {
  soakPlace.pass = at.pass;
  soakPlace.visit = at.visit;
  soakPlace.stage = at.stage;
  soakPlace.area = at.area;
  soakPlace.mode = at.mode;
  soakPlace.frame = at.frame;
  soakPlace.visitFrame = at.visitFrame;
  soakPlace.inStageEntry = at.inStageEntry;
}

struct Slowest {
  int64_t us = -1;
  SoakPlace at{};
  void Offer(int64_t t) {
    if (t <= us) return;
    us = t;
    at = PlaceNow();
  }
  void Print(const char* what) const {
    if (us < 0) return;
    std::printf("soak: slowest %s %.2f ms (stage %d area %d mode %d, visit %d, frame %" PRId64 ")\n", what,
                static_cast<double>(us) / 1000.0, at.stage, at.area, at.mode, at.visit, at.frame);
  }
};

// ---- Frame digests for the replay check.

uint64_t HashBytes(uint64_t h, const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (n >= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    h = (h ^ w) * 0x100000001B3ull;
    h ^= h >> 29;
    p += 8;
    n -= 8;
  }
  while (n-- > 0) h = (h ^ *p++) * 0x100000001B3ull;
  return h;
}

uint64_t pictureHash = 0;
bool hashNextPicture = false;
void HashPresentedPicture(const uint32_t* argb, int w, int h, int pitch, int) {
  if (!hashNextPicture) return;
  uint64_t v = 0xCBF29CE484222325ull;
  for (int y = 0; y < h; ++y) v = HashBytes(v, argb + static_cast<size_t>(y) * pitch, static_cast<size_t>(w) * 4);
  pictureHash = v;
}

enum DigestPart { D_CLOCKS, D_PLAYER, D_ENEMIES, D_OBJECTS, D_EFFECTS, D_ORBS, D_STAGE, D_PICTURE, D_PARTS };
const char* const kDigestNames[D_PARTS] = {"clocks and counters",
                                           "player",
                                           "enemySlots",
                                           "attackObjects",
                                           "effects",
                                           "powerOrbs",
                                           "stage effects, gimmicks and specials",
                                           "picture"};

void FrameDigest(uint64_t out[D_PARTS]) {
  const uint64_t seed = 0xCBF29CE484222325ull;
  const int64_t clocks[] = {gameState,
                            G_TIME,
                            subStep,
                            frameCounter,
                            stageNumber,
                            areaNumber,
                            inputMode,
                            freezeFrames,
                            slowMotionFrames,
                            stagePaused,
                            score,
                            power,
                            holdUp,
                            holdRight,
                            holdDown,
                            holdLeft,
                            holdButton1,
                            holdButton7,
                            CHAPTER_TIME,
                            BOSS_BATTLETIME,
                            bossIntroFrames,
                            stageClearFrames,
                            scenarioPart,
                            windowAnim,
                            static_cast<int64_t>(cameraX * 16),
                            static_cast<int64_t>(cameraY * 16),
                            static_cast<int64_t>(zoom * 4096)};
  out[D_CLOCKS] = HashBytes(seed, clocks, sizeof clocks);
  out[D_PLAYER] = HashBytes(seed, &player, sizeof player);
  out[D_ENEMIES] = HashBytes(seed, enemySlots, sizeof enemySlots);
  out[D_OBJECTS] = HashBytes(seed, attackObjects, sizeof attackObjects);
  out[D_EFFECTS] = HashBytes(HashBytes(seed, effects, sizeof effects), ambientParticles, sizeof ambientParticles);
  out[D_ORBS] = HashBytes(seed, powerOrbs, sizeof powerOrbs);
  uint64_t s = HashBytes(seed, stageEffects, sizeof stageEffects);
  s = HashBytes(s, gimmicks, sizeof gimmicks);
  s = HashBytes(s, activeSpecials, sizeof activeSpecials);
  out[D_STAGE] = HashBytes(s, &markedEnemyEvent, sizeof markedEnemyEvent);
  out[D_PICTURE] = pictureHash;
}

// ---- Coverage

struct Coverage {
  std::set<std::tuple<int, int, int>> entered;  // (mode, stage, area) entered by the soak
  std::set<std::tuple<int, int, int>> reached;  // ... and reached in play, also by the game's own warps
  std::set<int> stages;
  int64_t leftByItself = 0;
};

void PrintCoverage(const Coverage& c, const std::vector<Visit>& schedule) {
  std::printf("soak: stages covered:");
  for (int s : c.stages) {
    if (s == kGallery)
      std::printf(" and the gallery");
    else
      std::printf(" %d", s);
  }
  int storyAreas = 0, extra = 0;
  for (const Visit& v : schedule)
    if (v.stage != kGallery) (v.mode == GAME_MODE_STORY ? storyAreas : extra) += 1;
  int storyIn = 0, extraIn = 0;
  for (const auto& [mode, stage, area] : c.entered)
    if (stage != kGallery) (mode == GAME_MODE_STORY ? storyIn : extraIn) += 1;
  std::printf(
      "; story areas %d of %d; extra-mode boss areas %d of %d (modes 1-4); (mode, stage, area) "
      "places played %zu; visits the game ended itself %" PRId64 "\n",
      storyIn, storyAreas, extraIn, extra, c.reached.size(), c.leftByItself);
}

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// ---- The player's path: its settings, and the pass ends.

// Switches the next pass to the present mode or to the player's path.
void SetPlayersPath(const SoakOptions& o, bool on) {
  if (on == SoakPictureWatchOn()) return;
  WaitAsyncImageLoads();
  SetAsyncImageLoads(on ? 1 : 0);
  if (on)
    StartSoakPictureWatch(o.pictureFrames, o.seed);
  else
    StopSoakPictureWatch();
}

// A player's frame lasts 1/60 s: while a picture loads the soak waits out the
// rest, so that the bound on its frames is a bound on the time it takes.
void PaceFrame(Clock::time_point t0) { std::this_thread::sleep_until(t0 + std::chrono::microseconds(16667)); }

// The memory of the run, sampled after every visit and at the title after
// every pass.
struct MemoryLog {
  double peakMb = 0;           // the most resident so far (the kernel's high-water mark)
  int peakPlace = -1;          // the place whose visit raised it last
  double atVisitEnd[kPlaces];  // the most resident at the end of a visit, per place
  double titleResidentMb = 0;  // at the title after a pass, the most
  std::vector<double> passHeapMb;
  MemoryLog() {
    for (double& m : atVisitEnd) m = 0;
  }
  void AfterVisit(int place) {
    const SoakMemory m = MeasureSoakMemory();
    atVisitEnd[place] = std::max(atVisitEnd[place], m.residentMb);
    if (m.peakResidentMb > peakMb) {
      peakMb = m.peakResidentMb;
      peakPlace = place;
    }
  }
  void Print() const {
    std::printf("soak: resident size: peak %.1f MB (reached in a visit of %s); at the end of a visit, the most:",
                peakMb, peakPlace == kGallery ? "the gallery" : ("stage " + std::to_string(peakPlace)).c_str());
    int busiest = -1;
    for (int place = 0; place < kPlaces; ++place) {
      if (atVisitEnd[place] <= 0) continue;
      if (place == kGallery)
        std::printf(" gallery %.1f MB", atVisitEnd[place]);
      else
        std::printf(" stage %d %.1f MB", place, atVisitEnd[place]);
      if (place != kGallery && (busiest < 0 || atVisitEnd[place] > atVisitEnd[busiest])) busiest = place;
    }
    std::printf("\n");
    if (busiest >= 0)
      std::printf("soak: the busiest stage: %d (%.1f MB resident at the end of a visit)\n", busiest,
                  atVisitEnd[busiest]);
    if (titleResidentMb > 0) std::printf("soak: the title after a pass: %.1f MB resident\n", titleResidentMb);
  }
};

// The end of a pass: every picture in, the title with the menus' resources
// (as after leaving a stage), and the memory measured there, so that one
// pass's figures compare with another's.
void EndPass(int pass, bool playersPath, int64_t frame, MemoryLog& mem) {
  soakPlace.inStageEntry = 1;
  ReleaseSoakInput();
  WaitAsyncImageLoads();
  // The menus keep the backgrounds of the stage last played: after the same
  // one every time, one pass's heap compares with another's.
  stageNumber = 0;
  areaNumber = 0;
  OpenTitle();
  WaitAsyncImageLoads();
  SoakPicturesAcrossEntry(frame);
  ReleaseSoakInput();
  soakPlace.inStageEntry = 0;
  const SoakMemory m = MeasureSoakMemory();
  mem.passHeapMb.push_back(m.heapMb);
  mem.titleResidentMb = std::max(mem.titleResidentMb, m.residentMb);
  mem.peakMb = std::max(mem.peakMb, m.peakResidentMb);
  std::printf("soak: pass %d (%s) ended at frame %" PRId64
              "; at the title: heap %.1f MB, resident %.1f MB; "
              "peak resident so far %.1f MB\n",
              pass, playersPath ? "the player's path" : "pictures at once", frame, m.heapMb, m.residentMb,
              m.peakResidentMb);
  std::fflush(stdout);
}

}  // namespace

int RunSoak(const SoakOptions& o, const std::string& root, const std::string& game, const std::string& tracePath) {
  soakOptions = &o;
  soakWorkFolder = game;
  soakPlace.seed = o.seed;
  soakPlace.visit = -1;
  StartSoakLogCheck(!o.damaged && !o.light);
  InstallSoakCrashReports();
  StartSoakWatchdog();
  SetTimeSource(&kVirtualTime);

  const SoakFileList filesBefore = ListSoakFiles(root, game);
  const Clock::time_point start = Clock::now();
  ArmSoakWatchdog(o.hangSeconds * 5);
  soakPlace.inStageEntry = 1;
  if (!StartStageHarnessIn(game)) SoakFail("the game did not start in %s", game.c_str());
  soakPlace.inStageEntry = 0;
  DisarmSoakWatchdog();
  // The schedules of the two modes; a pass plays one of them.
  const std::vector<Visit> schedules[2] = {BuildSchedule(false), BuildSchedule(true)};
  const auto ScheduleOf = [&](int pass) -> const std::vector<Visit>& {
    return schedules[PlayersPathPass(o, pass) ? 1 : 0];
  };

  FILE* trace = nullptr;
  if (!tracePath.empty()) {
    trace = std::fopen(tracePath.c_str(), "wb");
    if (!trace) SoakFail("cannot write the trace %s", tracePath.c_str());
    SetPresentHook(HashPresentedPicture);
  }

  const SoakMemory memStart = MeasureSoakMemory();
  SoakMemory memFirstPass{-1, -1, -1};
  const char* modeText = o.alternate     ? "the present mode and the player's path by turns"
                         : o.playersPath ? "the player's path"
                                         : "pictures loaded at once";
  std::printf("soak: seed %" PRIu64 ", %s%s data, %s, %d stage visits per pass%s, frames per visit %d..%d, %s\n",
              o.seed, o.damaged ? "damaged" : "good", o.light ? " light" : "", modeText,
              static_cast<int>(ScheduleOf(0).size()), o.alternate ? " (the player's path's with the gallery)" : "",
              o.visitMinFrames, o.visitMaxFrames, o.onlyVisit >= 0 ? "one visit" : "passes until the budget ends");
  if (o.playersPath || o.alternate)
    std::printf(
        "soak: the player's path: %d drawing threads, %d image decoders, pictures of the pause menu and the "
        "gallery loaded in the background\n",
        GetRenderThreadCount(), ImageDecodeThreads());
  std::printf("soak: memory at start: resident %.1f MB, heap %.1f MB\n", memStart.residentMb, memStart.heapMb);
  std::fflush(stdout);

  SoakRandom faultRng(SoakMix(o.seed, 0xFA017));
  const int64_t faultFrame = o.fault == SoakFault::None ? -1 : 100 + faultRng.Below(200);
  if (faultFrame >= 0) {
    std::printf("soak: test-only fault at frame %" PRId64 "\n", faultFrame);
    std::fflush(stdout);
  }

  Coverage coverage;
  Slowest slowestFrame, slowestEntry;
  MemoryLog mem;
  int64_t frame = 0;
  int visitNo = o.onlyVisit >= 0 ? o.onlyVisit : 0;
  // The pass of the first visit, and the number of its first visit.
  int pass = 0, passStart = 0;
  while (visitNo >= passStart + static_cast<int>(ScheduleOf(pass).size()))
    passStart += static_cast<int>(ScheduleOf(pass++).size());
  double nextProgress = 60;
  bool done = false;
  std::vector<int> order;
  int orderPass = -1;
  int stagesPerSweep = 0;
  // Per mode: the player's path holds more (the decoding pool's loads, the
  // draw trace), so its entries compare with its own.
  struct StageMemory {
    double first = -1, latest = -1;
  } stageMemory[2][kPlaces];
  double worstGrowth = 0;
  SoakPlace worstGrowthAt{};  // the entry that grew the most
  worstGrowthAt.stage = -1;
  int64_t retriesWhileLoading = 0, visitsEndedWhileLoading = 0, galleryVisits = 0;

  while (!done) {
    const std::vector<Visit>& schedule = ScheduleOf(pass);
    const int perPass = static_cast<int>(schedule.size());
    const int slot = visitNo - passStart;
    if (slot >= perPass) {
      if (o.onlyVisit < 0) EndPass(pass, PlayersPathPass(o, pass), frame, mem);
      passStart += perPass;
      ++pass;
      continue;
    }
    if (o.passes > 0 && pass >= o.passes) break;
    const bool playersPath = PlayersPathPass(o, pass);
    SetPlayersPath(o, playersPath);
    if (orderPass != pass) {
      // A seeded order in which each stage comes once before any comes again,
      // so even a short run sweeps every stage.
      orderPass = pass;
      std::vector<int> shuffled(static_cast<size_t>(perPass));
      for (int i = 0; i < perPass; ++i) shuffled[static_cast<size_t>(i)] = i;
      SoakRandom shuffle(SoakMix(o.seed, 0x5EED00 + static_cast<uint64_t>(pass)));
      for (int i = perPass - 1; i > 0; --i)
        std::swap(shuffled[static_cast<size_t>(i)], shuffled[static_cast<size_t>(shuffle.Below(i + 1))]);
      std::set<int> seen;
      std::vector<int> rest;
      order.clear();
      for (int i : shuffled) {
        const int stage = schedule[static_cast<size_t>(i)].stage;
        if (seen.insert(stage).second)
          order.push_back(i);
        else
          rest.push_back(i);
      }
      stagesPerSweep = static_cast<int>(order.size());
      order.insert(order.end(), rest.begin(), rest.end());
    }
    if (pass == 0 && slot == stagesPerSweep && memFirstPass.heapMb < 0) {
      memFirstPass = MeasureSoakMemory();
      std::printf("soak: memory after the first pass over all stages: resident %.1f MB, heap %.1f MB\n",
                  memFirstPass.residentMb, memFirstPass.heapMb);
    }
    const Visit v = schedule[static_cast<size_t>(order[static_cast<size_t>(slot)])];
    const bool gallery = v.stage == kGallery;
    SoakRandom visitRng(SoakMix(o.seed, 0x715170000ull + static_cast<uint64_t>(visitNo)));
    const int budget = visitRng.Between(o.visitMinFrames, o.visitMaxFrames);
    // Stages 1 to 4 begin in area 5, so their area 0 is entered as a retry (as
    // after a retry there); other visits are retries now and then, on the
    // player's path more often (a retry skips the area's opening, during which
    // the pause menu does not open).
    const bool areaZeroOfOpening = v.mode == GAME_MODE_STORY && v.stage >= 1 && v.stage <= 4 && v.area == 0;
    const int retry = areaZeroOfOpening || visitRng.Chance(playersPath ? 0.6 : 0.2) ? 1 : 0;
    SoakInput input(visitRng.Next(), playersPath, v.mode != GAME_MODE_STORY, gallery);
    // On the player's path a visit may be retried, or left for the next one,
    // on a frame when a picture is still loading (drawn only there, so that
    // the present mode's visits stay as they were).
    enum { OVERLAP_NONE, OVERLAP_RETRY, OVERLAP_LEAVE };
    const int overlap = playersPath && !gallery ? visitRng.Below(3) : OVERLAP_NONE;

    soakPlace.pass = pass;
    soakPlace.visit = visitNo;
    soakPlace.stage = v.stage;
    soakPlace.area = v.area;
    soakPlace.mode = v.mode;
    soakPlace.frame = frame;
    soakPlace.visitFrame = 0;
    const auto Enter = [&](int retryNow) {
      soakPlace.inStageEntry = 1;
      ReleaseSoakInput();
      const Clock::time_point entryStart = Clock::now();
      ArmSoakWatchdog(o.hangSeconds * 5);
      EnterVisit(v, retryNow);
      DisarmSoakWatchdog();
      slowestEntry.Offer(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - entryStart).count());
      SoakPicturesAcrossEntry(frame);
      soakPlace.inStageEntry = 0;
    };
    Enter(retry);
    if (!gallery && (pass > 0 || slot >= stagesPerSweep)) {
      // The live heap just after entering a stage holds that stage's
      // resources, so entries of one stage compare like with like. (Not the
      // gallery's: the menus keep the backgrounds of the stage played before.)
      // The first sweep over the stages sets no baseline: the program is
      // still warming up then, and a stage entered early in the run finds the
      // live heap some 2 MB lower (7 MB on 8 drawing threads) than at its
      // later entries, which would count as growth.
      const SoakMemory m = MeasureSoakMemory();
      StageMemory& sm = stageMemory[playersPath ? 1 : 0][v.stage];
      if (sm.first < 0) {
        sm.first = m.heapMb;
      } else {
        sm.latest = m.heapMb;
        if (m.heapMb - sm.first > worstGrowth) {
          worstGrowth = m.heapMb - sm.first;
          worstGrowthAt = PlaceNow();
          worstGrowthAt.inStageEntry = 1;
        }
      }
    }
    coverage.entered.insert({v.mode, v.stage, v.area});
    coverage.stages.insert(v.stage);
    galleryVisits += gallery ? 1 : 0;

    std::vector<SoakFrameInput> printed;
    bool retried = false;
    for (int f = 0; f < budget; ++f) {
      const SoakFrameInput in = input.Next();
      if (o.printInput) printed.push_back(in);
      ApplySoakInput(in);
      soakPlace.frame = frame;
      soakPlace.visitFrame = f;
      virtualMicros += 16667;
      hashNextPicture = trace != nullptr && frame % 8 == 0;

      BeforeSoakFrame();
      const bool pace = SoakPicturePaced();
      ArmSoakWatchdog(o.hangSeconds);
      const Clock::time_point t0 = Clock::now();
      const bool goOn = RunMainLoopIteration();
      const int64_t us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count();
      DisarmSoakWatchdog();
      AddFrameTime(us);
      slowestFrame.Offer(us);

      if (frame == faultFrame) InjectSoakFault(o.fault);
      CheckSoakConsistency();
      CheckSoakLoadErrors();
      AfterSoakFrame(frame);
      if (pace) PaceFrame(t0);
      if (gallery ? InGallery() : InStage()) coverage.reached.insert({gameMode, stageNumber, areaNumber});
      if (trace) {
        uint64_t digest[D_PARTS];
        FrameDigest(digest);
        std::fwrite(digest, sizeof digest, 1, trace);
      }
      ++frame;
      if (!goOn) quitRequested = 0;  // the game asked to end: the next visit starts it again
      if (!goOn || !(gallery ? InGallery() : InStage())) {
        if (++coverage.leftByItself <= 10)
          std::printf("soak: visit %d (stage %d, area %d, mode %d) left the stage by itself at its frame %d: %s\n",
                      visitNo, v.stage, v.area, v.mode, f,
                      goOn ? ("game state " + std::to_string(gameState)).c_str() : "the game asked to end");
        break;
      }
      if ((o.untilFrame >= 0 && frame > o.untilFrame) || (o.maxFrames > 0 && frame >= o.maxFrames) ||
          (o.seconds > 0 && Seconds(start) >= o.seconds && (pass > 0 || slot >= stagesPerSweep - 1))) {
        done = true;
        break;
      }
      if (overlap != OVERLAP_NONE && f >= 30 && SoakPictureLoading()) {
        if (overlap == OVERLAP_LEAVE) {
          ++visitsEndedWhileLoading;
          break;
        }
        if (!retried) {
          retried = true;
          ++retriesWhileLoading;
          Enter(1);
        }
      }
    }
    mem.AfterVisit(v.stage);
    if (o.printInput) {
      std::printf("soak: input of visit %d (stage %d, area %d, mode %d, %s entry), as {pad bits, frames} runs:\n",
                  visitNo, v.stage, v.area, v.mode, retry ? "retry" : "fresh");
      for (size_t i = 0; i < printed.size();) {
        size_t j = i;
        while (j < printed.size() && std::memcmp(&printed[j], &printed[i], sizeof printed[i]) == 0) ++j;
        std::printf("  {0x%03x, %zu},%s%s%s\n", printed[i].padBits, j - i, printed[i].viaKeys ? " // as keys" : "",
                    printed[i].windowActive ? "" : " // window inactive", printed[i].sysrq ? " // SysRq" : "");
        i = j;
      }
    }
    if (o.onlyVisit >= 0) break;
    ++visitNo;
    if (!o.quiet && Seconds(start) >= nextProgress) {
      nextProgress += 60;
      const SoakMemory m = MeasureSoakMemory();
      std::printf("soak: %.0f s: %" PRId64
                  " frames, pass %d, visit %d; median frame %.2f ms; resident %.1f MB, "
                  "heap %.1f MB\n",
                  Seconds(start), frame, pass, visitNo, MedianFrameMs(), m.residentMb, m.heapMb);
      std::fflush(stdout);
    }
  }
  ReleaseSoakInput();
  StopSoakPictureWatch();  // the draw trace off: the exit's clean-up draws nothing into it
  if (trace) {
    SetPresentHook(nullptr);
    std::fclose(trace);
  }

  // The report.
  const double elapsed = Seconds(start);
  const SoakMemory memEnd = MeasureSoakMemory();
  const int visits = o.onlyVisit >= 0 ? 1 : visitNo;
  std::printf("soak: %" PRId64
              " frames in %.1f s (%.0f frames/s), %d stage visits: %d whole passes and %d visits of "
              "%d per pass\n",
              frame, elapsed, elapsed > 0 ? static_cast<double>(frame) / elapsed : 0.0, visits, pass,
              visitNo - passStart, static_cast<int>(ScheduleOf(pass).size()));
  PrintCoverage(coverage, ScheduleOf(pass));
  std::printf("soak: %d visits entered through the title or the mode menu\n", visitsThroughMenus);
  if (o.playersPath || o.alternate)
    std::printf("soak: the player's path: %" PRId64 " gallery visits, %" PRId64 " retries and %" PRId64
                " visits ended while a picture was loading\n",
                galleryVisits, retriesWhileLoading, visitsEndedWhileLoading);
  if (o.playersPath || o.alternate) PrintSoakPictureSummary();
  std::printf("soak: median frame %.2f ms\n", MedianFrameMs());
  slowestFrame.Print("frame");
  slowestEntry.Print("stage entry");
  mem.peakMb = std::max(mem.peakMb, memEnd.peakResidentMb);
  std::printf("soak: memory at the end: resident %.1f MB, heap %.1f MB\n", memEnd.residentMb, memEnd.heapMb);
  mem.Print();
  PrintSoakLogSummary();
  CheckSoakLoadErrors(true);

  if (memFirstPass.heapMb >= 0)
    std::printf("soak: resident memory from the first pass over all stages to the end: %+.1f MB\n",
                memEnd.residentMb - memFirstPass.residentMb);
  bool judged = false;
  for (const auto& mode : stageMemory)
    for (const StageMemory& sm : mode) judged = judged || sm.latest >= 0;
  if (judged) {
    // Under the address sanitizer freed blocks wait in quarantine and the
    // resident size says little, so the live heap is what is judged.
    std::printf(
        "soak: live heap at a stage's later entries against its first: at most %+.1f MB (stage %d; "
        "limit %g MB)\n",
        worstGrowth, worstGrowthAt.stage, o.maxGrowthMb);
    if (worstGrowth > o.maxGrowthMb) {
      ReturnToPlace(worstGrowthAt);
      SoakFail("memory grew by %.1f MB between entries of stage %d (limit %g MB)", worstGrowth, worstGrowthAt.stage,
               o.maxGrowthMb);
    }
  } else {
    std::printf("soak: memory growth not judged: no stage was entered again after the first pass over all stages\n");
  }
  if (mem.passHeapMb.size() >= 2) {
    // A slow leak: the heap at the title after the last pass against the first.
    const double growth = mem.passHeapMb.back() - mem.passHeapMb.front();
    std::printf("soak: heap at the title after the last of %zu passes against the first: %+.1f MB (limit %.1f MB)\n",
                mem.passHeapMb.size(), growth, o.maxPassGrowthMb);
    if (growth > o.maxPassGrowthMb)
      SoakFail(
          "the heap at the title grew by %.1f MB from the first pass to the last (%zu passes; limit %.1f MB); "
          "the whole run again: game_soak --seed %" PRIu64 " --passes %zu%s",
          growth, mem.passHeapMb.size(), o.maxPassGrowthMb, o.seed, mem.passHeapMb.size(), o.replayArgs.c_str());
  }

  const std::vector<std::string> changes = SoakFileChanges(filesBefore, ListSoakFiles(root, game));
  if (!changes.empty()) {
    for (const std::string& c : changes) std::fprintf(stderr, "soak: %s\n", c.c_str());
    SoakFail("the game wrote outside Data and ScreenShot (%zu paths)", changes.size());
  }
  std::printf("soak: nothing written outside Data and ScreenShot\n");
  std::printf("soak: clean\n");
  std::fflush(stdout);
  return 0;
}

// ---------------------------------------------------------------------------
// Replay: the same seed twice, each in its own process and folder.
// ---------------------------------------------------------------------------

int RunSoakReplayCheck(const SoakOptions& o, const std::string& root) {
  const std::string pristine = root + "/pristine";
  if (!MakeSoakDataSet(o, pristine)) return 2;
  if (o.damaged && !DamageSoakDataSet(pristine, o.seed)) return 2;
  std::string traces[2];
  for (int run = 0; run < 2; ++run) {
    const std::string runRoot = root + "/run" + std::to_string(run);
    const std::string game = runRoot + "/game";
    traces[run] = root + "/trace" + std::to_string(run);
    if (!CopySoakFolder(pristine, game)) return 2;
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) {
      SoakOptions child = o;
      child.quiet = true;
      _exit(RunSoak(child, runRoot, game, traces[run]));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "soak: replay run %d failed (status 0x%x)\n", run, status);
      return 1;
    }
  }
  FILE* a = std::fopen(traces[0].c_str(), "rb");
  FILE* b = std::fopen(traces[1].c_str(), "rb");
  if (!a || !b) return 2;
  uint64_t da[D_PARTS], db[D_PARTS];
  int64_t frame = 0;
  int result = 0;
  for (;; ++frame) {
    const size_t na = std::fread(da, sizeof da, 1, a);
    const size_t nb = std::fread(db, sizeof db, 1, b);
    if (na != nb) {
      std::fprintf(stderr, "soak: FAILED: the replay played %s frames than the first run (from frame %" PRId64 ")\n",
                   na < nb ? "more" : "fewer", frame);
      result = 1;
      break;
    }
    if (na == 0) break;
    for (int part = 0; part < D_PARTS; ++part) {
      if (da[part] == db[part]) continue;
      std::fprintf(stderr, "soak: FAILED: the replay of seed %" PRIu64 " differs at frame %" PRId64 " in %s\n", o.seed,
                   frame, kDigestNames[part]);
      result = 1;
      break;
    }
    if (result) break;
  }
  std::fclose(a);
  std::fclose(b);
  if (result == 0) std::printf("soak: replay: the same seed played the same %" PRId64 " frames twice\n", frame);
  return result;
}
