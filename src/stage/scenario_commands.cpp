// The numbered script commands: they move the character and the story
// characters, steer the camera, raise effects and enemies, warp, and change
// the music. `a` is the command's argument, 0..999.
#include <cstdint>

#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frontend/frontend.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/events.h"
#include "stage/scenario.h"
#include "stage/sound.h"
#include "stage/stage_state.h"

namespace {

constexpr int LAST_COMMAND = 48;

uint8_t FacingOf(int a) { return a == 1 ? 1 : 0; }  // 1 left, anything else right

// Walking (or waiting) for a frames; the message waits as long.
void WalkFor(int32_t& timer, int a) {
  timer = a;
  messageWait = a;
}

// The boss-entry actions of slot 0 by stage: actionArg, or -1 where the boss
// keeps its state and action.
int BossEntryAction(int stage) {
  switch (stage) {
    case 0: return 15;
    case 1:
    case 4:
    case 5:
    case 9: return 11;
    case 2: return 10;
    case 3: return 13;
    default: return -1;
  }
}

// State 6 with action actionArg from its first frame, and the pattern.
void PutIntoAction(EnemySlot& e, int actionArg, int pattern) {
  e.state = ENEMY_ACTION;
  e.actionArg = static_cast<uint8_t>(actionArg);
  e.action = static_cast<uint8_t>(actionArg + 6);
  e.E_TIME = 0;
  e.frame = 0;
  e.patternArg = 0;
  e.step = 0;
  e.pattern = static_cast<uint16_t>(pattern);
}

// a = 9: back to standing; otherwise the scripted action 0 with pattern a.
void ActTracked(int track, int a) {
  EnemySlot* e = TrackedEnemy(track);
  if (e == nullptr) return;
  if (a == 9) {
    e->state = ENEMY_NORMAL;
    e->action = 0;
    e->E_TIME = 0;
  } else {
    PutIntoAction(*e, 0, a);
  }
}

void FaceTracked(int track, int a) {
  if (EnemySlot* e = TrackedEnemy(track)) e->facing = FacingOf(a);
}

// Slot 0 into the air with a pattern of its own.
void LaunchBoss(int pattern) {
  EnemySlot& boss = enemySlots[0];
  boss.state = ENEMY_AIRBORNE;
  boss.pattern = static_cast<uint16_t>(pattern);
  boss.E_TIME = 0;
}

void SetPlayerPose(uint8_t state, uint8_t action) {
  player.state = state;
  player.action = action;
  player.time = 0;
}

void CrouchPlayer() {
  SetPlayerPose(PSTATE_CROUCH, PCRH);
  player.tmp1 = 0;
  player.crouching = 1;
}

// a = 9: the character stands; otherwise it starts `attack` with tmp1 = a.
void StandOrAttack(int attack, int a) {
  if (a == 9) {
    SetPlayerPose(PSTATE_STAND, PSTD);
    return;
  }
  StartPlayerAttack(player, attack);
  player.tmp1 = a;
}

void SpawnStoryCharacter(int kind, float x, float y, int track) { SpawnEnemy(kind, 1, x, y, 0, 1, track, 0); }

// The blast of command 034: the character is thrown back and twelve sparks fly.
void Blast() {
  StartWhiteFlash(16, 16);
  shakeFrames = 28;
  PlaySoundEffect(SE_SHOT03, PLAY_BACKGROUND);
  CrouchPlayer();
  player.dx = -8;
  for (int j = 0; j < 12; ++j) {
    const int r1 = RandomInt(64);
    const int r2 = RandomInt(64);
    const int r3 = RandomInt(719);
    SpawnEffect(149, 16, player.x + 32 + static_cast<float>(r2), player.y - 72 + static_cast<float>(r1),
                (j / 2 + (j % 3) * 400 + 1210) * 20, static_cast<uint16_t>(r3), 0);
  }
}

}  // namespace

bool RunScriptCommand(int number, int a) {
  if (number < 0 || number > LAST_COMMAND) return true;
  EnemySlot& boss = enemySlots[0];
  switch (number) {
    case 0: StartPlayerAttack(player, 21); break;
    case 1:  // the window closes and the character walks right
      WalkFor(AutoMove_R[0], a);
      windowAnim = -12;
      return true;
    case 2:
      WalkFor(AutoMove_L[0], a);
      windowAnim = -12;
      return true;
    case 3: player.facing = FacingOf(a); break;
    case 4: boss.facing = FacingOf(a); break;
    case 5: SpawnHighEffect(29, 64, 0, 0, a, 0, 0); break;
    case 6: OpenTutorialPopup(0, a); break;
    case 7:
      cameraMode = CAMERA_LOCK_X;
      cameraTargetX = static_cast<float>(a * 10);
      break;
    case 8: wipeFrames = 60; break;
    case 9: WarpPlayer(0, 32, static_cast<float>(a)); break;
    case 10: cameraMode = CAMERA_FOLLOW_PLAYER; break;
    case 11: FaceTracked(1, a); break;
    case 12: FaceTracked(2, a); break;
    case 13:  // walks right; the window stays
      WalkFor(AutoMove_R[0], a);
      break;
    case 14:
    case 47: LaunchBoss(9); break;
    case 15: SpawnHighEffect(42, 64, 0, 0, a, static_cast<uint16_t>(trackedEnemies[1]), 0); break;
    case 16: SpawnHighEffect(42, 64, 0, 0, a, static_cast<uint16_t>(trackedEnemies[2]), 0); break;
    case 17: ActTracked(1, a); break;
    case 18: WalkFor(AutoMove_R[2], a); break;
    case 19: WalkFor(AutoMove_L[0], a); break;
    case 20: WalkFor(AutoMove_L[2], a); break;
    case 21: SpawnHighEffect(42, 64, 0, 0, a, 0, 0); break;
    case 22: SpawnStoryCharacter(KIND_STORY_MOX, 1100, 360, 1); break;
    case 23:  // the stage-2 boss swoops in, hidden inside its charging body
      PutIntoAction(boss, 5, 0);
      boss.patternArg = 6;
      boss.E_TIME = 43;
      boss.aiTimer = 96;
      boss.hidden = 1;
      SpawnEnemyAttackObject(boss, 100, 0);
      break;
    case 24: CrouchPlayer(); break;
    case 25:
      SetPlayerPose(PSTATE_STAND, PSTD);
      player.tmp1 = 0;
      player.crouching = 0;
      player.standUpTime = 12;
      break;
    case 26: LaunchBoss(1); break;
    case 27: {
      if (a == 9) {
        boss.state = ENEMY_NORMAL;
        boss.action = 0;
        boss.E_TIME = 0;
        break;
      }
      const int action = BossEntryAction(stageNumber);
      if (action >= 0) {
        PutIntoAction(boss, action, a);
      } else {  // the last boss keeps its state and action
        boss.E_TIME = 0;
        boss.frame = 0;
        boss.patternArg = 0;
        boss.step = 0;
        boss.pattern = static_cast<uint16_t>(a);
      }
      break;
    }
    case 28: LaunchBoss(20); break;
    case 29:
      if (stageNumber == 2)
        SpawnStoryCharacter(KIND_STORY_DIB, 820, 448, 2);
      else
        SpawnStoryCharacter(KIND_STORY_DIB, 792, 416, 1);
      break;
    case 30: WarpPlayer(0, 320, static_cast<float>(a)); break;
    case 31: SpawnStoryCharacter(KIND_STORY_N_WOD, 570, 600, 1); break;
    case 32: SpawnHighEffect(154, 150, 0, 0, 0, 0, 0); break;
    case 33:
      boss.E_Y = 200;
      boss.E_DX = -6;
      boss.E_DY = 7;
      LaunchBoss(30);
      break;
    case 34: Blast(); break;
    case 35:
      boss.pattern = 99;
      StartWhiteFlash(24, 24);
      slowMotionFrames = 48;
      shakeFrames = 24;
      PlaySoundEffect(SE_SHOT03, PLAY_BACKGROUND);
      break;
    case 36:  // the scripted high jump is the launcher jump
      SetPlayerPose(PSTATE_AIR, PJMP);
      player.tmp1 = 0;
      player.takeoffTimer = 6;
      player.launcherJump = 1;
      break;
    case 37: ActTracked(2, a); break;
    case 38: StandOrAttack(71, a); break;
    case 39: PlayBgm(MUSIC_STAGE_CLEAR, 1); break;
    case 40: bgmFadeFrames = 90; break;
    case 41: PlayBgm(stageNumber, 1); break;
    case 42: SpawnHighEffect(155, 1000, 0, 0, 0, 0, 0); break;
    case 43: SpawnEffect(156, 1000, player.x, player.y - 12, 0, 0, 0); break;
    case 44:
      SpawnStageEffect(17, 9000, 0, 0);
      StartWhiteFlash(48, 36);
      for (int slot = 0; slot < 3; ++slot) enemySlots[slot].hidden = 1;
      break;
    case 45:
      if (EnemySlot* e = TrackedEnemy(2)) {
        e->state = ENEMY_AIRBORNE;
        e->pattern = 9;
        e->E_TIME = 0;
        e->E_DX = 1.5f;
        e->E_DY = 0;
        e->E_Y -= 120;
        e->airborne = 1;
        e->onGround = 0;
      }
      break;
    case 46: openingScene = 1; break;
    case 48: StandOrAttack(41, a); break;
    default: break;
  }
  return false;
}
