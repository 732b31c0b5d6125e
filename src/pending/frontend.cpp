// Stand-ins for the front end: its screens, the pause menu, the opening and the tutorial pop-ups.
#include "frame/frame_state.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "stage/sound.h"
#include "stage/stage_state.h"

void RunOpeningScene() {}
// A given-up run goes on to the title or the mode menu, so that no player is
// left on an empty screen.
void RunRetireScene() {
  gameState = gameMode != GAME_MODE_STORY ? STATE_MODE_MENU : STATE_TITLE;
  G_TIME = 0;
  PlayBgm(MUSIC_MENUS, 1);
}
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
// From the title the options hand straight back; in the pause menu back
// returns to its main page.
void RunSoundOptions(int fromMainLoop) {
  if (fromMainLoop == 0) {
    gameState = STATE_TITLE;
  } else if (holdButton2 == 1 || holdButton7 == 1) {
    pausePage = 0;
    pausePageFrames = -8;
  }
}
void RunKeyConfig(int fromMainLoop) {
  if (fromMainLoop != 0 && (holdButton2 == 1 || holdButton7 == 1)) {
    pausePage = 0;
    pausePageFrames = -8;
  }
}
// No awards yet: the banners are over at once.
int RunUnlockBanners() { return 1; }
