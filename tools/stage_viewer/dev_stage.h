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

// The stage named by GAME_DEV_STAGE; `fallback` when it is not set. Returns
// false when it is set but malformed.
inline bool ReadDevStageTarget(DevStageTarget* target, bool* wasSet) {
  const char* text = std::getenv("GAME_DEV_STAGE");
  *wasSet = text != nullptr && *text != '\0';
  if (!*wasSet) return true;
  DevStageTarget t;
  if (std::sscanf(text, "%d,%d,%d", &t.stage, &t.area, &t.mode) < 1) return false;
  const bool stageOk = (t.stage >= 0 && t.stage <= 6) || t.stage == 9;
  if (!stageOk || t.area < 0 || t.area > 7 || t.mode < 0 || t.mode > 4) return false;
  *target = t;
  return true;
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
