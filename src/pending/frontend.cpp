// Stand-ins for the front end: its screens, the pause menu, the opening and the tutorial pop-ups.
#include "frame/frame_state.h"
#include "frontend/frontend.h"

void RunOpeningScene() {}
// Only what the stage controller relies on: the pause flag.
void SetPauseMenu(int mode) { stagePaused = mode == 0 ? 1 : 0; }
void RunPauseMenu() {}
void OpenTutorialPopup(int, int) {}
void DrawTutorialPopup() {}

void RunTitleScreen() {}
void RunRetireScene() {}
void RunEndingScene() {}
void RunStaffRoll() {}
void RunLogoScene() {}
void RunClearStatistics() {}
void RunModeMenu() {}
void RunStageRecords() {}
void RunEnbuResults() {}
void RunBossRushResults() {}
void RunExtraRecords() {}
void RunGallery() {}
void RunStageResults() {}
void RunSoundOptions(int) {}
void RunKeyConfig(int) {}
