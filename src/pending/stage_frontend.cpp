// Stand-ins for the front-end routines that stage play calls.
#include "frame/frame_state.h"
#include "frontend/frontend.h"
#include "pending/stage_calls.h"

void RunOpeningScene() { NotePendingCall("RunOpeningScene"); }
// Only what the stage controller relies on: the pause flag.
void SetPauseMenu(int mode) {
  NotePendingCall("SetPauseMenu");
  stagePaused = mode == 0 ? 1 : 0;
}
void RunPauseMenu() { NotePendingCall("RunPauseMenu"); }
void OpenTutorialPopup(int, int) { NotePendingCall("OpenTutorialPopup"); }
