// Stand-ins for the front end: its screens, the pause menu, the opening and the tutorial pop-ups.
#include "frame/frame_state.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "stage/sound.h"
#include "stage/stage_state.h"

// The screens the menus open hand straight back, so that a player is never
// left on an empty screen: the mode menu starts again.
void RunEnbuResults() {}
void RunBossRushResults() {}
void RunGallery() {
  gameState = STATE_MODE_MENU;
  G_TIME = 0;
}
// No awards yet: the banners are over at once.
int RunUnlockBanners() { return 1; }
