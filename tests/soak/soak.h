// The soak: plays every stage and area of a data set in every game mode for
// a long time under seeded random input, through the real main-loop iteration,
// and stops at the first fault with the seed, stage, area and frame that
// replay it. Pieces: the run (soak_run.cpp), the random input (soak_input.cpp),
// the checks and failure reports (soak_checks.cpp), the data folders with the
// damaged copy and the write audit (soak_data.cpp), the kill-while-saving
// check (soak_kill.cpp), and the pictures loaded in the background on the
// player's path (soak_pictures.cpp).
//
// Two modes: the present one loads every picture at once, so that a seed
// replays frame by frame; the player's path (--players-path) plays as a
// player's game does, pictures loaded in the background on the decoding pool
// and drawn by the drawing threads at their default counts, with many more
// trips through the pause menu's pages, the skill shop and the gallery. Its
// seed replays the input, not every frame. --alternate switches between the
// two after every pass.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Options
// ---------------------------------------------------------------------------

enum class SoakFault { None, SlotIndex, WritePastTable, HeldPictures, MissingFile };

// How many frames a picture the game asks for may take to be handed over
// (at 60 frames a second: the soak paces the frames while one is loading).
inline constexpr int kSoakPictureFrames = 30;
// How much the heap at the title after the last pass may exceed the heap
// there after the first.
inline constexpr double kSoakPassGrowthMb = 4;

struct SoakOptions {
  uint64_t seed = 0;
  double seconds = 60;        // wall-time budget of the run (0: none); a run that
                              // has not yet entered every stage goes on until it has
  int64_t maxFrames = 0;      // stop after this many frames (0: no bound)
  int64_t untilFrame = -1;    // replay: stop after this frame
  int passes = 0;             // stop after this many passes (0: no bound)
  int visitMinFrames = 300;   // frames a stage visit lasts at least ...
  int visitMaxFrames = 1800;  // ... and at most, unless the game leaves the stage
  int onlyVisit = -1;         // replay one visit from a fresh start
  bool printInput = false;    // with onlyVisit: print the visit's input as runs
  bool damaged = false;       // the damaged-data run
  bool playersPath = false;   // pictures loaded in the background, menu trips (see above)
  bool alternate = false;     // the present mode and the player's path, pass by pass
  int pictureFrames = kSoakPictureFrames;
  double maxPassGrowthMb = kSoakPassGrowthMb;
  bool light = false;        // only the settings, saves and maps: no pictures or sounds
  std::string dataFolder;    // copy the data set from here (default: generate it)
  double maxGrowthMb = 8;    // memory growth allowed after the first pass
  double hangSeconds = 60;   // a frame longer than this is a hang; a stage entry
                             // (which loads every picture) may take five times as long
  bool replayCheck = false;  // run twice in two processes, compare frame by frame
  int killRounds = 0;        // kill-while-saving rounds (0: not that check)
  SoakFault fault = SoakFault::None;
  bool keep = false;       // keep the work folder
  bool quiet = false;      // no progress lines
  std::string replayArgs;  // the options that shape the run, for the replay line
};

// ---------------------------------------------------------------------------
// Random numbers of the soak itself (never the game's generator)
// ---------------------------------------------------------------------------

uint64_t SoakMix(uint64_t a, uint64_t b);

class SoakRandom {
 public:
  explicit SoakRandom(uint64_t seed);
  uint64_t Next();
  // 0 .. n-1 (0 when n <= 0).
  int Below(int n);
  // lo .. hi inclusive.
  int Between(int lo, int hi);
  // true with probability p.
  bool Chance(double p);

 private:
  uint64_t s_[4];
};

// ---------------------------------------------------------------------------
// Input: one frame of what the player holds
// ---------------------------------------------------------------------------

struct SoakFrameInput {
  uint32_t padBits;      // actions held, as pad bits of the default bindings
  uint8_t viaKeys;       // delivered as the bound keyboard keys instead of pad bits
  uint8_t windowActive;  // 0: the window lost the focus
  uint8_t sysrq;         // the screenshot key is down
};

// Mashing, long holds, quick direction changes, walks, pause and menu keys,
// message skips and focus loss, in segments of random kind and length. On the
// player's path, trips through the pause menu's pages (the tutorial pages,
// the equipment and shop lists, whose pictures load in the background, often
// closed again at once), and in the gallery the bonus pages.
class SoakInput {
 public:
  explicit SoakInput(uint64_t seed, bool playersPath = false, bool extraMode = false, bool gallery = false);
  SoakFrameInput Next();

 private:
  void StartSegment();
  void StartTrip();
  void StartGallerySegment();
  // A scripted run of frames: `bits` held for `frames` frames.
  void Add(uint32_t bits, int frames);
  // One frame with `bits` held, then `idle` frames with nothing held.
  void Tap(uint32_t bits, int idle);
  int Gap();  // the pause after a page turn or a list move: often none at all
  SoakRandom rng_;
  bool playersPath_ = false;
  bool extraMode_ = false;
  bool gallery_ = false;
  struct Run {
    uint32_t bits;
    int frames;
  };
  Run script_[64];
  int scriptLength_ = 0;
  int scriptAt_ = 0;
  int kind_ = 0;
  int left_ = 0;
  int step_ = 0;
  uint32_t held_ = 0;
  uint32_t extra_ = 0;
  int extraLeft_ = 0;
  uint8_t viaKeys_ = 0;
  uint8_t sysrqNext_ = 0;
};

// Hands one frame of input to the platform's scripted input.
void ApplySoakInput(const SoakFrameInput& in);
void ReleaseSoakInput();

// ---------------------------------------------------------------------------
// Where the run is (read by the failure reports, also from signal handlers)
// ---------------------------------------------------------------------------

struct SoakPlace {
  uint64_t seed;
  int32_t pass;
  int32_t visit;
  int32_t stage;
  int32_t area;
  int32_t mode;
  int64_t frame;       // frames since the run began
  int32_t visitFrame;  // frames since the visit began
  int32_t inStageEntry;
};
extern volatile SoakPlace soakPlace;
extern const SoakOptions* soakOptions;
extern std::string soakWorkFolder;

// Prints the failure, where it happened and how to replay it, and ends the
// program with status 1 (the work folder is kept).
[[noreturn]] void SoakFail(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Crash and sanitizer reports name the place too; a watchdog ends a frame or
// a stage entry that takes longer than the limit it was armed with.
void InstallSoakCrashReports();
void StartSoakWatchdog();
void ArmSoakWatchdog(double seconds);
void DisarmSoakWatchdog();

// The per-frame consistency check: every slot index the game holds lies
// inside its table. Calls SoakFail on the first that does not.
void CheckSoakConsistency();

// The pictures loaded in the background (soak_pictures.cpp): each frame is
// framed by the two calls; a picture asked for must be handed over within
// `boundFrames`, as a load on the game thread gives it, and never be drawn
// while it loads; a bad one logs one line naming it and draws nothing. A
// seeded share is held back for a while, as by a slow disk.
void StartSoakPictureWatch(int boundFrames, uint64_t seed);
void StopSoakPictureWatch();
bool SoakPictureWatchOn();
void BeforeSoakFrame();
void AfterSoakFrame(int64_t frame);
// A picture the game asked for is still loading (held back or not), and such
// a frame that the soak paces (not held back).
bool SoakPictureLoading();
bool SoakPicturePaced();
// The test-only fault: background loads are never handed over any more.
void HoldSoakPicturesForGood();
// The soak enters a stage itself; the next frame of play is nextFrame.
void SoakPicturesAcrossEntry(int64_t nextFrame);
// Every log line, for the lines that name a picture.
void NoteSoakLogLine(const char* line);
void PrintSoakPictureSummary();

// The test-only faults that show the checks at work.
void InjectSoakFault(SoakFault fault);

// Memory of the process.
struct SoakMemory {
  double residentMb;
  double heapMb;          // live heap bytes (the sanitizer allocator's count under ASan)
  double peakResidentMb;  // the most the process has held resident so far
};
SoakMemory MeasureSoakMemory();
bool SoakUnderSanitizer();

// Log lines: every line the game writes must end with a line end. On the good
// data set a load error is a fault too: a line of a loader that failed, or a
// file outside Data that the file layer could not open (sounds, music and
// single pictures fail without a line). CheckSoakLoadErrors, after every
// frame and at the end (which says so when there was none), fails the run
// with every one seen so far.
void StartSoakLogCheck(bool loadErrorsAreFaults);
void CheckSoakLoadErrors(bool atTheEnd = false);
int SoakLogLines();
int SoakDistinctLogLines();
void PrintSoakLogSummary();

// ---------------------------------------------------------------------------
// Data folders
// ---------------------------------------------------------------------------

// Makes the data set in `folder`: a copy of options.dataFolder, or a freshly
// generated set; with the save files written when the set has none.
bool MakeSoakDataSet(const SoakOptions& options, const std::string& folder);
// The damaged copy: a seeded share of the folders packed into archives, then
// about 30 % of the files with random bytes changed and 15 % cut short (the
// settings file that the setup program writes is left alone; with spareData,
// everything in Data: the player's path damages the game's files, not the
// key bindings and saves that its trips through the menus count on, and
// damages them before packing, so that pictures in archives fail one by one).
bool DamageSoakDataSet(const std::string& folder, uint64_t seed, bool spareData = false);
bool CopySoakFolder(const std::string& from, const std::string& to);
void RemoveSoakFolder(const std::string& folder);
std::string MakeSoakTempFolder();

// Every file and folder below `root`, except those below <game>/Data and
// <game>/ScreenShot (the game's folder lies inside root), with its size and
// change time.
using SoakFileList = std::map<std::string, std::pair<int64_t, int64_t>>;
SoakFileList ListSoakFiles(const std::string& root, const std::string& game);
// The paths that differ between two listings.
std::vector<std::string> SoakFileChanges(const SoakFileList& before, const SoakFileList& after);

// ---------------------------------------------------------------------------
// The runs
// ---------------------------------------------------------------------------

// The soak proper, in the game folder `game` below `root`; with a trace path,
// the digest of every frame is written there. Returns the exit status.
int RunSoak(const SoakOptions& options, const std::string& root, const std::string& game,
            const std::string& tracePath = "");
// The same seed twice in two processes; the frame digests must agree.
int RunSoakReplayCheck(const SoakOptions& options, const std::string& root);
// SIGKILL at random moments while the game writes its saves.
int RunSoakKillCheck(const SoakOptions& options, const std::string& root, const std::string& game);
