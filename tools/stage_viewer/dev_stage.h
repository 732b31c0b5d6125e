// Entering a stage without the front end, for the stage viewer and the stage
// benchmark (developer programs, never the game).
//
// Developer setting: GAME_DEV_STAGE="stage[,area[,mode]]" picks the stage
// (0..6 or 9), the area (0..7) and the game mode (0 story .. 4 hard boss rush).
// GAME_DATA_DIR names the data folder to run in (default: the working folder
// when it holds Data/cnf2.dat, else build/data).
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "frame/frame_state.h"
#include "stage/stage.h"
#include "stage/stage_state.h"

struct DevStageTarget {
  int stage = 2;
  int area = 0;
  int mode = 0;
};

// The accepted values, as the refusals name them.
inline constexpr char kDevStageRanges[] =
    "stages 0 to 6 or 9 (the prologue), areas 0 to 7, modes 0 story, 1 practice, 2 exhibition, 3 boss rush, "
    "4 hard boss rush";

// One number of GAME_DEV_STAGE: decimal digits with an optional minus sign and
// nothing else. One of more than nine digits is out of every range, read as
// 1e9 (or -1e9).
inline bool ParseDevStageNumber(const std::string& text, int* value) {
  const size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
  if (text.size() == sign) return false;
  for (size_t i = sign; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  *value = text.size() - sign > 9 ? (sign ? -1000000000 : 1000000000) : std::atoi(text.c_str());
  return true;
}

// Reads "stage[,area[,mode]]" (area and mode 0 when left out) into `target`.
// Returns "" when it names a place, else what is wrong with it and the
// accepted values, as one line.
inline std::string ParseDevStageTarget(const char* text, DevStageTarget* target) {
  const std::string all = text;
  const std::string quoted = "GAME_DEV_STAGE=\"" + all + "\"";
  std::string parts[3];
  int values[3] = {0, 0, 0};
  size_t start = 0;
  for (int n = 0;; ++n) {
    const size_t comma = all.find(',', start);
    const std::string part = all.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (n == 3 || !ParseDevStageNumber(part, &values[n]))
      return quoted + " is not stage[,area[,mode]] written in numbers; " + kDevStageRanges;
    parts[n] = part;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  const auto [stage, area, mode] = values;
  std::string wrong;
  const auto add = [&wrong](const char* what, const std::string& value) {
    wrong += (wrong.empty() ? "" : ", ") + std::string(what) + " " + value;
  };
  if (!((stage >= 0 && stage <= 6) || stage == 9)) add("stage", parts[0]);
  if (area < 0 || area > 7) add("area", parts[1]);
  if (mode < 0 || mode > 4) add("mode", parts[2]);
  if (!wrong.empty()) return quoted + ": no " + wrong + "; " + kDevStageRanges;
  *target = DevStageTarget{stage, area, mode};
  return "";
}

// The place named by GAME_DEV_STAGE. `wasSet` says whether it is set at all;
// the result is "" or what is wrong with it (ParseDevStageTarget).
inline std::string ReadDevStageTarget(DevStageTarget* target, bool* wasSet) {
  const char* text = std::getenv("GAME_DEV_STAGE");
  *wasSet = text != nullptr && *text != '\0';
  return *wasSet ? ParseDevStageTarget(text, target) : "";
}

inline bool HasSettings(const std::string& folder) { return access((folder + "/Data/cnf2.dat").c_str(), R_OK) == 0; }

// Changes into the data folder; returns its name, or "" when there is none.
inline std::string EnterDataFolder() {
  std::string folder;
  if (const char* dir = std::getenv("GAME_DATA_DIR"); dir != nullptr && *dir != '\0')
    folder = dir;
  else if (HasSettings("."))
    folder = ".";
  else if (HasSettings("build/data"))
    folder = "build/data";
  if (folder.empty() || !HasSettings(folder) || chdir(folder.c_str()) != 0) return "";
  return folder;
}

// Enters the stage as the title or mode menu would after a retry (so the area
// is the one asked for and play starts at once); the area starts on the next frame.
inline void EnterDevStage(const DevStageTarget& t) {
  gameMode = static_cast<uint8_t>(t.mode);
  difficulty = DIFFICULTY_NORMAL;
  enemiesInvulnerable = t.mode == GAME_MODE_PRACTICE || t.mode == GAME_MODE_ENBU ? 1 : 0;
  stageNumber = t.stage;
  areaNumber = t.area;
  stagePaused = 0;
  EnterStage(1);
}
