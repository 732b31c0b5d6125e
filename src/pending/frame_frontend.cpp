// Stand-ins for the front-end screens: each draws nothing and changes nothing.
#include "frontend/frontend.h"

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
