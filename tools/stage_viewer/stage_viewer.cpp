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
//
// Developer key R clears the stage effects and starts the next one of a cycle
// at the character, printing its name: the shot lenses, the fading quake,
// the quake with its white flash, the red wipe (its mask is stage 0's), the
// blackout and the side shade (held until the next press). The types bound to
// a boss phase or to water end at once without them and are not in the cycle.
//
// Developer key O scatters a dozen power orbs (two of them large) around the
// character; they drift, then stream into it while it stands.
//
// Developer key G clears the stage as its last scene would: the stage-clear
// sequence starts with its music, the results screen follows, and decide on it
// goes on into the next stage.
//
// Developer key K knocks the character out: the knock-out count runs (the
// music fades) and the pause menu's continue question comes up (the boss
// rushes go to their results instead).
#include <cstdio>
#include <iterator>
#include <string>

#include "dev_stage.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frame/main_loop.h"
#include "frame/save.h"
#include "frame/startup.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/window.h"
#include "player/player.h"
#include "stage/sound.h"
#include "stage/stage_state.h"

namespace {

constexpr int kKeyE = 18;
constexpr int kKeyR = 19;
constexpr int kKeyO = 24;
constexpr int kKeyG = 34;
constexpr int kKeyK = 37;

// The viewer's keys lie outside the game's default bindings, so that playing
// never presses one of them.
constexpr bool BoundByDefault(int key) {
  for (const int bound : kDefaultKeyCodes)
    if (bound == key) return true;
  return false;
}
static_assert(!BoundByDefault(kKeyE) && !BoundByDefault(kKeyR) && !BoundByDefault(kKeyO) && !BoundByDefault(kKeyG) &&
              !BoundByDefault(kKeyK));

void PlaceEffectsAtCharacter() {
  const WorldPoint at = PointOf(player);
  SpawnHitBurstAtAngle(at, player.facing != 0 ? 360 : 0);
  EnemySlot stand{};
  stand.E_X = at.x;
  stand.E_Y = at.y;
  SpawnDefeatBurst(stand);
  SpawnEffect(75, 40, at.x, at.y - 48, 24 * 1000 + 120, 180, 0);
}

void ScatterOrbsAroundCharacter() {
  for (int k = 0; k < 12; ++k) {
    const int angle = k * 60;
    SpawnOrb(k % 6 == 0 ? 1 : 0, player.x + 48 * CosOf(angle), player.y + 48 * NegSinOf(angle));
  }
}

struct StageEffectDemo {
  const char* name;
  uint8_t type;
  int32_t timer;
  float dx, dy;   // from the character
  uint8_t type2;  // a second record, 0 none
  float dx2;
};

const StageEffectDemo kStageEffectDemos[] = {
    {"shot lenses", STAGE_FX_SHOT_BURST, 25, 40, -40, STAGE_FX_SHOT_BURST_LARGE, -120},
    {"quake", STAGE_FX_QUAKE_FADE, 60, 0, 0, 0, 0},
    {"quake with flash", STAGE_FX_QUAKE_FLASH, 60, 0, 0, 0, 0},
    {"red wipe", STAGE_FX_RED_WIPE, 30, 0, 0, 0, 0},
    {"blackout", STAGE_FX_BLACKOUT, 420, 0, 0, 0, 0},
    {"side shade", STAGE_FX_SIDE_SHADE, 9000, 0, 0, 0, 0},
};

void StartNextStageEffect(int& next) {
  const StageEffectDemo& demo = kStageEffectDemos[next];
  next = (next + 1) % static_cast<int>(std::size(kStageEffectDemos));
  for (StageEffect& fx : stageEffects) fx.active = 0;
  const WorldPoint at = PointOf(player);
  SpawnStageEffect(demo.type, demo.timer, at.x + demo.dx, at.y + demo.dy);
  if (demo.type2 != 0) SpawnStageEffect(demo.type2, demo.timer, at.x + demo.dx2, at.y + demo.dy);
  std::printf("stage effect: %s\n", demo.name);
  std::fflush(stdout);
}

void StartStageClear() {
  if (stageClearFrames != 0) return;
  stageClearFrames = 1;
  StopSoundPlayback(bgmHandle);
  PlayBgm(MUSIC_RESULTS, 1);
  std::printf("stage clear\n");
  std::fflush(stdout);
}

void KnockOutCharacter() {
  if (defeatFrames != 0 || stagePaused != 0) return;
  player.LIFE = 0;
  defeatFrames = 1;
  std::printf("knock-out\n");
  std::fflush(stdout);
}

}  // namespace

int main() {
  DevStageTarget target;
  bool set = false;
  if (const std::string wrong = ReadDevStageTarget(&target, &set); !wrong.empty()) {
    std::fprintf(stderr, "stage_viewer: %s\n", wrong.c_str());
    return 2;
  }
  if (!set) {
    std::fprintf(stderr, "stage_viewer: set GAME_DEV_STAGE=stage[,area[,mode]] (%s) and run it in a data folder\n",
                 kDevStageRanges);
    return 2;
  }
  if (EnterDataFolder().empty()) {
    std::fprintf(stderr, "stage_viewer: no data folder (run `make play` once, or set GAME_DATA_DIR)\n");
    return 1;
  }
  if (CheckDisplay() != 0) return 1;
  // The viewer plays a player's data folder: its saves stay in memory.
  SetSaveWritesEnabled(0);
  if (StartGame() != 0) return 1;
  EnterDevStage(target);
  bool keyWasDown = false;
  bool stageKeyWasDown = false;
  bool orbKeyWasDown = false;
  bool clearKeyWasDown = false;
  bool knockKeyWasDown = false;
  int nextStageEffect = 0;
  int lastShown = 0;
  while (RunMainLoopIteration()) {
    if (gameState != STATE_STAGE) continue;
    const bool keyDown = IsKeyDown(kKeyE) != 0;
    if (keyDown && !keyWasDown) PlaceEffectsAtCharacter();
    keyWasDown = keyDown;
    const bool stageKeyDown = IsKeyDown(kKeyR) != 0;
    if (stageKeyDown && !stageKeyWasDown) StartNextStageEffect(nextStageEffect);
    stageKeyWasDown = stageKeyDown;
    const bool orbKeyDown = IsKeyDown(kKeyO) != 0;
    if (orbKeyDown && !orbKeyWasDown) ScatterOrbsAroundCharacter();
    orbKeyWasDown = orbKeyDown;
    const bool clearKeyDown = IsKeyDown(kKeyG) != 0;
    if (clearKeyDown && !clearKeyWasDown) StartStageClear();
    clearKeyWasDown = clearKeyDown;
    const bool knockKeyDown = IsKeyDown(kKeyK) != 0;
    if (knockKeyDown && !knockKeyWasDown) KnockOutCharacter();
    knockKeyWasDown = knockKeyDown;
    if ((EFFECT != 0) != (lastShown != 0) || (EFFECT != 0 && frameCounter % 60 == 0)) {
      std::printf("EFFECT %d\n", EFFECT);
      std::fflush(stdout);
      lastShown = EFFECT;
    }
  }
  CleanUpAfterMainLoop();
  return 0;
}
