// Stand-ins for the front end: its screens, the pause menu, the opening and the tutorial pop-ups.
#include "frame/frame_state.h"
#include "frontend/frontend.h"
#include "stage/sound.h"

void RunOpeningScene() {}
// Only what the stage controller relies on: the pause flag.
void SetPauseMenu(int mode) { stagePaused = mode == 0 ? 1 : 0; }
void RunPauseMenu() {}
void OpenTutorialPopup(int, int) {}
void DrawTutorialPopup() {}

void RunRetireScene() {}
void RunEndingScene() {}
void RunStaffRoll() {}
// Until the logo is built the program hands over to the title at once, with
// the menu music.
void RunLogoScene() {
  gameState = STATE_TITLE;
  G_TIME = 0;
  PlayBgm(MUSIC_MENUS, 1);
}
void RunClearStatistics() {}
// The screens the menus open hand straight back, so that a player is never
// left on an empty screen: the mode menu starts again.
void RunEnbuResults() {}
void RunBossRushResults() {}
void RunGallery() {
  gameState = STATE_MODE_MENU;
  G_TIME = 0;
}
void RunSoundOptions(int) { gameState = STATE_TITLE; }
void RunKeyConfig(int) {}
// No awards yet: the banners are over at once.
int RunUnlockBanners() { return 1; }
