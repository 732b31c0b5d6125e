// A fixture for loader tests: the game reset (ResetGameState), then the test
// runs in an empty scratch working folder, so every file is missing unless the
// test writes it; log lines are captured and the draw-call trace records every
// load.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

struct ScratchLoading : ::testing::Test {
  std::filesystem::path oldDir, dir;
  std::vector<std::string> log;  // every log line written during the test

  void SetUp() override;
  // Deletes every image, so nothing loaded here outlives the test.
  void TearDown() override;

  // The arguments of the recorded calls of one operation, in order, and their
  // first arguments (the paths of the load calls).
  static std::vector<std::string> Calls(const char* op);
  static std::vector<std::string> Paths(const char* op);
  // Writes a w x h picture at a game path (backslashes become folders).
  void WriteImage(std::string gamePath, int w, int h);
};
