// The stage viewer: a developer program (not the game) that starts the game in
// a window and goes straight into a stage, without the front end.
//
//   make play STAGE=3,0
//   cd build/data && GAME_DEV_STAGE=3,0 ../release/tools/stage_viewer/stage_viewer
//
// GAME_DEV_STAGE="stage[,area[,mode]]"; without it the viewer only says how to
// use it. The stage starts at once, as after a retry (no chapter banner, no
// opening script), and the character is played with the game's own keys.
//
// Developer key E places, at the character, a hit burst, a defeat burst and
// a lightning bolt. The viewer prints the number of busy effect records
// (EFFECT) whenever it changes from or to 0, and once a second while any run.
#include <cstdio>

#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frame/main_loop.h"
#include "frame/startup.h"
#include "platform/input.h"
#include "player/player.h"
#include "dev_stage.h"

namespace {

constexpr int kKeyE = 18;

void PlaceEffectsAtCharacter() {
  const WorldPoint at = PointOf(player);
  SpawnHitBurstAtAngle(at, player.facing != 0 ? 360 : 0);
  EnemySlot stand{};
  stand.E_X = at.x;
  stand.E_Y = at.y;
  SpawnDefeatBurst(stand);
  SpawnEffect(75, 40, at.x, at.y - 48, 24 * 1000 + 120, 180, 0);
}

}  // namespace

int main() {
  DevStageTarget target;
  bool set = false;
  if (!ReadDevStageTarget(&target, &set) || !set) {
    std::printf("stage_viewer: set GAME_DEV_STAGE=stage[,area[,mode]] and run it in a data folder\n");
    return 0;
  }
  if (EnterDataFolder().empty()) {
    std::fprintf(stderr, "stage_viewer: no data folder (run `make play` once, or set GAME_DATA_DIR)\n");
    return 1;
  }
  if (StartGame() != 0) return 1;
  EnterDevStage(target);
  bool keyWasDown = false;
  int lastShown = 0;
  while (RunMainLoopIteration()) {
    if (gameState != STATE_STAGE) continue;
    const bool keyDown = IsKeyDown(kKeyE) != 0;
    if (keyDown && !keyWasDown) PlaceEffectsAtCharacter();
    keyWasDown = keyDown;
    if ((EFFECT != 0) != (lastShown != 0) || (EFFECT != 0 && frameCounter % 60 == 0)) {
      std::printf("EFFECT %d\n", EFFECT);
      std::fflush(stdout);
      lastShown = EFFECT;
    }
  }
  CleanUpAfterMainLoop();
  return 0;
}
