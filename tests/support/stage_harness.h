// A headless stage harness: enters a stage without the front end and drives
// whole main-loop iterations with scripted pad bits, recording the order in
// which the frame reaches the steps that other subsystems own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frame/game_state.h"

// A test on a game started afresh: the state reset (ResetGameState), then the
// first start call of the test (StartStageHarness, EnterBossArea...) starts
// the game again.
struct StageTest : ::testing::Test {
  void SetUp() override { ResetGameState(); }
};

// Pad bits of the default bindings.
inline constexpr uint32_t kPadButton7 = 0x400;  // pause

// Makes a copy of the test data set (support/test_data.h) the working folder,
// once per process, and starts the game there, headless and unpaced. Without
// pictures only the settings, the maps and the scripts are there (resource loads then find
// no pictures or sounds and are quick). Returns false (with the reason on
// stderr) when that fails; the first call decides.
bool StartStageHarness(bool withPictures = false);

// Starts the game headless and unpaced in a data folder made by the caller
// (which becomes the working folder). Only the first start counts; the other
// start functions return what it gave, unless ResetGameState ran since: then
// the game is shut down and started again, as a fresh program would.
bool StartStageHarnessIn(const std::string& dataFolder);

// The folder the harness works in.
const std::string& StageHarnessFolder();

// Enters `stage` as the title or mode menu would: sets the game mode (and the
// hard difficulty of mode 4), the stage and the area, then EnterStage(retry). The area starts on the next frame.
void EnterStageDirect(int stage, int area, int mode = 0, int retry = 0);

// Runs n whole main-loop iterations with `padBits` held (0 releases all).
void RunStageFrames(int n, uint32_t padBits = 0);
// One iteration with the keyboard key (a key code of the key configuration)
// held, so that its hold counter reads 1, and one with it released.
void PressKey(int keyCode);

// Recording of the frame steps (FRAME_STEP): Start clears and records, Stop ends it.
void StartCallLog();
void StopCallLog();
const std::vector<std::string>& CallLog();
// The recorded calls whose names are in `names`, in order.
std::vector<std::string> CallLogOf(const std::vector<std::string>& names);
int CallCount(const std::string& name);

// The developer setting: GAME_DEV_STAGE="stage[,area[,mode]]". Returns false
// when it is not set or malformed.
struct StageTarget {
  int stage = 0;
  int area = 0;
  int mode = 0;
};
bool StageTargetFromEnvironment(StageTarget* target);
