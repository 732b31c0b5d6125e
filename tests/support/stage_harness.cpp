#include "support/stage_harness.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "common/frame_steps.h"
#include "frame/frame_state.h"
#include "frame/main_loop.h"
#include "frame/startup.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/model.h"
#include "platform/window.h"
#include "stage/resources.h"
#include "stage/stage.h"
#include "stage/stage_state.h"
#include "support/test_data.h"

namespace {

std::string folder;
std::vector<std::string> calls;

void RecordCall(const char* name) { calls.emplace_back(name); }

// The end of the program as the main loop ends it; the sky-dome model is
// deleted here too, since the main loop's clean-up leaves models alone.
void CleanUp() {
  if (skyDomeModel > 0) DeleteModel(skyDomeModel);
  skyDomeModel = 0;
  CleanUpAfterMainLoop();
}

}  // namespace

bool StartStageHarness(bool withPictures) {
  static int made = -1;
  if (made >= 0) return made == 1 && StartStageHarnessIn(folder);
  made = 0;
  // The maps, scripts and settings are enough for the frame; pictures and sounds
  // make every resource load slow, so only the tests that look at pixels ask for them.
  folder = CopyTestData(withPictures ? TestDataCopy::kLinked : TestDataCopy::kSettingsAndMaps);
  if (folder.empty()) {
    std::fprintf(stderr, "stage harness: no copy of the test data set\n");
    return false;
  }
  made = 1;
  return StartStageHarnessIn(folder);
}

bool StartStageHarnessIn(const std::string& dataFolder) {
  static int started = -1;
  static bool cleanUpAtExit = false;
  // ResetGameState (a fixture's SetUp) forgets the draw targets and everything
  // else StartGame made: the game is shut down and started afresh.
  if (started == 1 && screenMain < 0) {
    CleanUp();
    started = -1;
  }
  if (started >= 0) return started == 1;
  started = 0;
  if (folder.empty()) folder = dataFolder;
  if (chdir(dataFolder.c_str()) != 0) {
    std::fprintf(stderr, "stage harness: cannot enter %s\n", dataFolder.c_str());
    return false;
  }
  SetHeadless(1);
  SetLogToStderr(0);  // the pictures missing from the small data set are expected
  SetFramePacing(0);
  if (StartGame() != 0) {
    std::fprintf(stderr, "stage harness: the game did not start\n");
    return false;
  }
  if (!cleanUpAtExit) std::atexit(CleanUp);
  cleanUpAtExit = true;
  started = 1;
  return true;
}

const std::string& StageHarnessFolder() { return folder; }

void EnterStageDirect(int stage, int area, int mode, int retry) {
  gameMode = static_cast<uint8_t>(mode);
  difficulty = mode == GAME_MODE_BOSS_RUSH_HARD ? DIFFICULTY_HARD : DIFFICULTY_NORMAL;
  enemiesInvulnerable = mode == GAME_MODE_PRACTICE || mode == GAME_MODE_ENBU ? 1 : 0;
  stageNumber = stage;
  areaNumber = area;
  stagePaused = 0;
  freezeFrames = 0;
  slowMotionFrames = 0;
  subStep = 0;
  EnterStage(static_cast<uint8_t>(retry));
}

void RunStageFrames(int n, uint32_t padBits) {
  SetScriptedPadBits(padBits);
  for (int i = 0; i < n; ++i) RunMainLoopIteration();
}

void PressKey(int keyCode) {
  SetScriptedKey(keyCode, 1);
  RunMainLoopIteration();
  SetScriptedKey(keyCode, 0);
  RunMainLoopIteration();
}

void StartCallLog() {
  calls.clear();
  frameStepRecorder = RecordCall;
}

void StopCallLog() { frameStepRecorder = nullptr; }

const std::vector<std::string>& CallLog() { return calls; }

std::vector<std::string> CallLogOf(const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const std::string& c : calls)
    if (std::find(names.begin(), names.end(), c) != names.end()) out.push_back(c);
  return out;
}

int CallCount(const std::string& name) { return static_cast<int>(std::count(calls.begin(), calls.end(), name)); }

bool StageTargetFromEnvironment(StageTarget* target) {
  const char* text = std::getenv("GAME_DEV_STAGE");
  if (text == nullptr || *text == '\0') return false;
  StageTarget t;
  const int n = std::sscanf(text, "%d,%d,%d", &t.stage, &t.area, &t.mode);
  if (n < 1) return false;
  const bool stageOk = (t.stage >= 0 && t.stage <= 6) || t.stage == 9;
  if (!stageOk || t.area < 0 || t.area > 7 || t.mode < 0 || t.mode > 4) return false;
  *target = t;
  return true;
}
