// The stage controller: one frame of stage play in a fixed order, and the
// timed sequences that start an area, bring on a boss and end a fight or a
// stage.
#include <algorithm>
#include <cstdint>

#include "bosses/boss.h"
#include "common/frame_steps.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frame/save.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/events.h"
#include "stage/gimmicks.h"
#include "stage/map.h"
#include "stage/marked_event.h"
#include "stage/renderer.h"
#include "stage/resources.h"
#include "stage/scenario.h"
#include "stage/sound.h"
#include "stage/stage.h"
#include "stage/stage_state.h"

namespace {

// Clocks guarded by this advance only on sub-step 0 of a frame.
bool WholeTick() { return subStep == 0; }

bool BossRushMode() { return gameMode == GAME_MODE_BOSS_RUSH || gameMode == GAME_MODE_BOSS_RUSH_HARD; }

// The music volume of the sound options.
int BaseMusicVolume() {
  const int level = configData.bgmLevel;
  // This is the same curve as SoundLevelVolume without its level-1 case, which SetMusicFade
  // handles itself. Level 20 gives 255 and level 1 gives 0.
  return level * level * 255 / 400;
}

// A fade step: base x num / den, or `atLevelOne` at music level 1.
void SetMusicFade(int num, int den, int atLevelOne) {
  // Multiplying before dividing keeps precision. For example, level 20 with num 60 and den 90
  // gives 255 * 60 / 90 = 170.
  const int volume = configData.bgmLevel == 1 ? atLevelOne : BaseMusicVolume() * num / den;
  SetSoundVolume(volume, bgmHandle);
}

// A character that has just landed stands (or stays in the air pose).
void StandLandedPlayer() {
  // The flag is cleared here, so each landing is handled once. A character still jumping keeps the
  // air pose.
  if (!player.k_landf) return;
  player.k_landf = 0;
  player.crouching = 0;
  player.time = 0;
  const uint8_t pose = player.jumpf == 0 ? PSTATE_STAND : PSTATE_AIR;
  player.state = pose;
  player.action = pose;
}

void Quip(int line) {
  // scenarioPart is set first so that TickScenario, called later in RunStage, runs this script on
  // the following frames.
  scenarioPart = SCENARIO_QUIP;
  FRAME_STEP(StartMessage)(SCENARIO_QUIP, line);
  FRAME_STEP(ParseNextMessage)(SCENARIO_QUIP);
}

// A random line of a quip category; an empty category says nothing (its draw
// is still made).
void RandomQuip(int category) {
  const int index = RandomIndex(quipCounts[category], QUIP_LINES);
  // A negative index, as for an empty category, skips the quip.
  if (index >= 0) Quip(quipTable[category][index]);
}

void StartAreaIfDue() {
  // This runs on the first whole tick of an area only (G_TIME 1), so the area reset happens once
  // per area start.
  if (!WholeTick() || G_TIME != 1) return;
  RestartArea();
  if (BossRushMode()) captureZoomRequest = 1;
  // No music starts here while the chapter banner runs (UpdateObjects starts it at count 290) or
  // in stage 9. Part 2, the boss music, is used when a boss fight is already running, except in
  // practice and in stage 6.
  if (CHAPTER_TIME == 0 && stageNumber != 9) {
    const bool bossMusic = BOSS_BATTLETIME != 0 && gameMode != GAME_MODE_PRACTICE && stageNumber != 6;
    PlayBgm(stageNumber, bossMusic ? 2 : 1);
  }
}

void RunAreaStartMessage() {
  if (STORY_EVENTTIME <= 0) return;
  // The count advances only while the window is still. Example: UpdateObjects sets it to 1. The
  // next still frame makes it 2, opens the area's script, sets 3 and starts a 12-frame window
  // opening. It then counts on to 5 and is cleared.
  if (windowAnim == 0) STORY_EVENTTIME += 1;
  if (STORY_EVENTTIME == 2 && inputMode != INPUT_MESSAGE) {
    inputMode = INPUT_MESSAGE;
    windowAnim = 12;
    STORY_EVENTTIME = 3;
    FRAME_STEP(StartMessage)(scenarioPart, 0);
    FRAME_STEP(ParseNextMessage)(scenarioPart);
  }
  if (STORY_EVENTTIME > 4) STORY_EVENTTIME = 0;
}

void RunChapterBanner() {
  if (CHAPTER_TIME <= 0 || stageNumber == 9) return;
  // CHAPTER_TIME counts down. Every fourth frame between 179 and 31 it sets a shake of 7 frames,
  // smaller near the start: at 177 the shake is (180 - 177) / 6 = 0, and at 141 it is 6.
  if (CHAPTER_TIME >= 31 && CHAPTER_TIME <= 179 && CHAPTER_TIME % 4 == 1)
    shakeFrames = CHAPTER_TIME > 135 ? (180 - CHAPTER_TIME) / 6 : 7;
  if (CHAPTER_TIME == 180) PlaySoundEffect(SE_QUAKE, PLAY_BACKGROUND);
}

// Returns false when the pause menu was opened: nothing else runs this frame.
bool UpdateObjects() {
  if (G_TIME < 32) {
    // The settling frames of an area: no events, orbs or stage effects, no pause.
    if (freezeFrames != 0) return true;
    // The music for areas 0 and 5 waits until the banner's count reaches 290.
    if (CHAPTER_TIME == 290 && stageNumber != 9 && (areaNumber == 0 || areaNumber == 5)) PlayBgm(stageNumber, 1);
    FRAME_STEP(UpdatePlayer)(player);
    FRAME_STEP(UpdateAttackObjects)();
    FRAME_STEP(UpdateGimmicks)();
    FRAME_STEP(UpdateSpecialTimers)();
    FRAME_STEP(UpdateEnemies)();
    FRAME_STEP(GenerateAmbientParticles)();
    FRAME_STEP(UpdateEffects)();
    return true;
  }
  // While paused or during the boss intro, objects stay frozen, but the caller still runs the rest
  // of the frame.
  if (stagePaused || bossIntroFrames != 0) return true;
  // The pause menu is refused during the stage clear, the boss-down sequence and the bounce state.
  if (holdButton7 == 1 && inputMode == INPUT_GAME && stageClearFrames == 0 && bossDownFrames == 0 &&
      player.state != PSTATE_BOUNCE) {
    FRAME_STEP(SetPauseMenu)(0);
    return false;
  }
  if (freezeFrames != 0) {
    // Hit-stop: only the command buffer, the hit zoom, the special clocks and effects.
    FRAME_STEP(RecordDirectionInput)(player);
    FRAME_STEP(UpdateHitZoom)(player);
    FRAME_STEP(UpdateSpecialTimers)();
    FRAME_STEP(UpdateEffects)();
    return true;
  }
  // On the first frame after the settling frames with no banner, control returns to the player.
  // GAME_MODE_ENBU keeps its own input mode.
  if (CHAPTER_TIME == 0 && G_TIME == 32) {
    cinematicMode = 0;
    if (gameMode != GAME_MODE_ENBU) inputMode = INPUT_GAME;
  }
  // When the banner ends, first entries of areas 0 and 5, and of stage 6's area 6, start the
  // area-start message through STORY_EVENTTIME. Retries and other areas get control at once.
  if (CHAPTER_TIME == 1) {
    const bool opening = (areaNumber == 0 || areaNumber == 5) && stageRetries == 0;
    const bool finalArena = stageNumber == 6 && areaNumber == 6 && stageRetries == 0;
    if (opening || finalArena)
      STORY_EVENTTIME = 1;
    else
      inputMode = INPUT_GAME;
  }
  FRAME_STEP(RunStageEvent)();
  FRAME_STEP(UpdateMarkedEnemyEvent)();
  FRAME_STEP(UpdatePlayer)(player);
  FRAME_STEP(UpdateAttackObjects)();
  FRAME_STEP(UpdateGimmicks)();
  FRAME_STEP(UpdateSpecialTimers)();
  FRAME_STEP(UpdateEnemies)();
  FRAME_STEP(UpdateOrbs)();
  FRAME_STEP(GenerateAmbientParticles)();
  FRAME_STEP(UpdateEffects)();
  FRAME_STEP(UpdateStageEffects)();
  return true;
}

void RunTutorialPopups() {
  // Popup 1 only counts its frames. Popup 0 shows until its count reaches 600.
  if (popupActive[1]) popupFrames[1] += 1;
  if (!popupActive[0] || stagePaused) return;
  // Popup 13 chains into popup 14 once, when the style switch timer is at 32. onceFlags[5] stops
  // this from repeating.
  if (popupNumber[0] == 13 && player.styleSwitchTimer == 32 && !onceFlags[5]) {
    FRAME_STEP(OpenTutorialPopup)(0, 14);
    onceFlags[5] = 1;
  }
  // The jump to 570 leaves the last 30 frames for the fade out.
  if (popupFrames[0] >= 30 && popupFrames[0] <= 569 && inputMode != INPUT_GAME)
    popupFrames[0] = 570;  // a message or menu took over: fade out
  else if (popupFrames[0] >= 600)
    popupActive[0] = 0;
  popupFrames[0] += 1;
}

void ClearScriptedWalking() {
  for (int i = 0; i < 4; ++i) AutoMove_R[i] = AutoMove_L[i] = 0;
}

void RunSkipSequence() {
  // skipRequest counts the skip's frames. At 1, the area-start walk outside stage 6 starts a wipe
  // and the count goes on, while any other script ends at once. At 31 the walk is warped to its
  // end, and at 61 the script ends.
  if (skipRequest <= 0) return;
  if (skipRequest == 1) {
    if (scenarioPart == SCENARIO_AREA_START && stageNumber != 6) {
      wipeFrames = 60;
      speaker = 0;
    } else {
      scenarioEnded = 1;
      windowAnim = -12;
      skipRequest = 0;
      bgmFadeFrames = 0;
      // Skipping stage 6's script brings in its boss music directly.
      if (stageNumber == 6) PlayBgm(6, 2);
    }
    ClearScriptedWalking();
  }
  if (skipRequest == 31) {
    // The wipe covers the screen: the opening walk is skipped to its end.
    static constexpr float kSkipTo[5][2] = {{0, 0}, {128, 640}, {128, 384}, {320, 48}, {128, 864}};
    // Row 0 is never read. Stages 1 to 4 each give the x, y end point of their opening walk.
    if (scenarioPart == SCENARIO_AREA_START && stageNumber >= 1 && stageNumber <= 4)
      FRAME_STEP(WarpPlayer)(0, kSkipTo[stageNumber][0], kSkipTo[stageNumber][1]);
    cameraMode = CAMERA_FOLLOW_PLAYER;
    player.state = 0;
    player.action = 0;
    player.frame = 0;
    player.time = 0;
    player.tmp1 = 0;
  }
  // This catches a request the first branch has already cleared.
  if (skipRequest <= 0) return;
  skipRequest += 1;
  if (skipRequest == 61) {
    scenarioEnded = 1;
    windowAnim = -12;
    skipRequest = 0;
  }
}

void EndAreaStartScript() {
  switch (stageNumber) {
    case 9: openingScene = 1; break;
    case 6: {
      enemySlots[0].state = ENEMY_FREE;
      if (EnemySlot* e = TrackedEnemy(1)) e->state = ENEMY_FREE;
      if (EnemySlot* e = TrackedEnemy(2)) e->state = ENEMY_FREE;
      FRAME_STEP(PlaceStageBoss)(9);
      inputMode = INPUT_GAME;
      // Setting 1 starts RunBossIntro's count: the sound at 1, the flash at 30, the music at 60
      // and the fight at 376.
      bossIntroFrames = 1;
      break;
    }
    case 1:
      FRAME_STEP(OpenTutorialPopup)(0, 31);
      inputMode = INPUT_GAME;
      cinematicMode = 0;
      break;
    case 5:
      cameraMode = CAMERA_FOLLOW_PLAYER;
      inputMode = INPUT_GAME;
      cinematicMode = 0;
      break;
    default:
      inputMode = INPUT_GAME;
      cinematicMode = 0;
      break;
  }
}

void RunEndOfScript() {
  switch (scenarioPart) {
    case SCENARIO_EVENT:
      // Stage 0's event script also opens tutorial popup 3 before the usual area-start ending.
      if (stageNumber == 0) FRAME_STEP(OpenTutorialPopup)(0, 3);
      EndAreaStartScript();
      break;
    case SCENARIO_AREA_START: EndAreaStartScript(); break;
    case SCENARIO_BOSS_AREA:
      inputMode = INPUT_GAME;
      bossIntroFrames = 1;
      if (stageNumber >= 1 && stageNumber <= 5)
        if (EnemySlot* e = TrackedEnemy(1)) e->state = ENEMY_FREE;
      break;
    case SCENARIO_AFTER_BOSS:
      // Starting the count hands the next frames to RunStageClear.
      stageClearFrames = 1;
      StopSoundPlayback(bgmHandle);
      PlayBgm(MUSIC_RESULTS, 1);
      cinematicMode = 0;
      break;
    default: break;
  }
}

void RunMessageWindow() {
  // A negative windowAnim counts up to 0 as the window closes, and a positive one counts down as
  // it opens. At -1 a capture zoom is requested, one frame before the end-of-script actions run at
  // 0.
  if (windowAnim < 0) {
    windowAnim += 1;
    if (windowAnim == -1 && scenarioEnded &&
        (scenarioPart == SCENARIO_AREA_START || scenarioPart == SCENARIO_BOSS_AREA))
      captureZoomRequest = 1;
    if (windowAnim == 0) {
      if (scenarioEnded) {
        RunEndOfScript();
        scenarioPart = SCENARIO_NONE;
      }
      // The message sizes are reset so the next window starts from nothing.
      messageWidth = messageLines = prevMessageWidth = prevMessageLines = 0;
    }
  } else if (windowAnim > 0) {
    windowAnim -= 1;
  }
}

void BeginBossFight() {
  inputMode = INPUT_GAME;
  cameraMode = CAMERA_FOLLOW_PLAYER;
  player.state = 0;
  player.action = 0;
  BOSS_BATTLETIME = 1;
  bossIntroFrames = 0;
  perfectPhaseCount = 0;
  focusMode = 1;
  // This falls back to enemy slot 0 when the last targeted slot holds no enemy.
  focusEnemySlot = EnemyAt(lastEnemyTarget) != nullptr ? lastEnemyTarget : 0;
  screenEffectKind = SCREEN_FX_FOCUS_TARGET;
  screenEffectFrames = 32;
  screenEffectParam = 32;
  cinematicMode = 0;
  EnemySlot& boss = enemySlots[0];
  boss.state = boss.airborne ? ENEMY_AIRBORNE : ENEMY_NORMAL;
  boss.pattern = 0;
  boss.patternArg = 0;
  boss.hidden = 0;
  // Every attack object is freed, so nothing from the intro carries into the fight.
  for (AttackObject& o : attackObjects) o.state = ATTACK_FREE;
  if (stageNumber == 6) {
    whiteFlashFrames = whiteFlashDuration = 96;
    slowMotionFrames = 64;
    StartFinalArenaFlight();
  }
}

void RunBossIntro() {
  // BeginBossFight clears the count at 376, so each value below runs once per intro.
  if (bossIntroFrames <= 0) return;
  if (bossIntroFrames == 1) PlaySoundEffect(SE_BOSS, PLAY_BACKGROUND);
  if (bossIntroFrames == 30) whiteFlashFrames = whiteFlashDuration = 16;
  if (bossIntroFrames == 60 && stageNumber != 6) PlayBgm(stageNumber, 2);
  bossIntroFrames += 1;
  if (bossIntroFrames == 376) BeginBossFight();
}

void RunPhaseBreakQuip() {
  if (gameMode != GAME_MODE_STORY && gameMode != GAME_MODE_PRACTICE) return;
  const int left = enemySlots[0].phasesLeft;
  int line = -1;
  switch (stageNumber) {
    case 0: line = left == 4 ? 31 : left == 1 ? 36 : -1; break;
    case 1:
    case 2: line = left == 4 ? 31 : left == 2 ? 36 : left == 1 ? 37 : -1; break;
    case 3:
      line = left == 4 ? 31 : left == 3 ? 33 : left == 2 ? 34 : left == 1 ? (perfectPhaseCount >= 2 ? 37 : 36) : -1;
      break;
    case 4: line = left == 2 ? 32 : left == 1 ? 34 : -1; break;
    case 6: line = left == 1 ? 10 : -1; break;
    default: break;
  }
  if (line >= 0) Quip(line);
}

void RunZoomPulseAndBanners() {
  if (zoomPulseFrames > 0) {
    zoomPulseFrames -= 1;
    // While more than 24 frames are left, the zoom eases a tenth of the way to 1.5 each frame
    // (1.0, 1.05, 1.095 and so on), snapping to 1.5 past 1.49. After that it drops by 0.021 per
    // frame down to 1.0.
    if (zoomPulseFrames > 24) {
      if (zoom < 1.49)
        zoom += (1.5 - zoom) / 10;
      else
        zoom = 1.5;
    } else {
      zoom = std::max(1.0, zoom - 0.021);
    }
  }
  if (phaseBreakFrames > 0) {
    phaseBreakFrames -= 1;
    // The quip comes when the banner's count reaches 53.
    if (phaseBreakFrames == 53) RunPhaseBreakQuip();
  }
  if (armorBreakBannerFrames > 0) armorBreakBannerFrames -= 1;
}

// The boss (slot 0) starts acting: action number actionArg, its clocks at 0.
void PutBossIntoAction(int actionArg, int pattern) {
  EnemySlot& boss = enemySlots[0];
  boss.state = ENEMY_ACTION;
  boss.actionArg = static_cast<uint8_t>(actionArg);
  // The action number is actionArg plus 6; for example, 11 gives action 17.
  boss.action = static_cast<uint8_t>(actionArg + 6);
  boss.E_TIME = 0;
  boss.frame = 0;
  boss.pattern = static_cast<uint16_t>(pattern);
  boss.patternArg = 0;
  boss.step = 0;
}

void RunExhibitionCountdown() {
  const bool tick = WholeTick();
  EnemySlot& boss = enemySlots[0];
  // ENBU counts down once per whole tick, but not while the boss is in hit-stop or special 0 is
  // active.
  if (tick && boss.hitStop == 0 && !activeSpecials[0].active) ENBU -= 1;
  if (tick && ENBU == 899) {
    focusMode = 4;
    zoom = 2.0;
    FRAME_STEP(StartPlayerAttack)(player, 41);
    player.tmp1 = 3;
    PutBossIntoAction(11, 0);
  }
  // This line is not tick-guarded, so the zoom tracks the count. At 899 it is 1 + 99 * 99 / 10000
  // = 1.98, at 850 it is 1.25, and at 800 it is reset to 1.0.
  if (ENBU >= 801 && ENBU <= 899) zoom = 1.0 + (ENBU - 800) * (ENBU - 800) / 10000.0;
  if (tick && ENBU == 800) {
    focusMode = 0;
    zoom = 1.0;
  }
  if (tick && ENBU == 720) {
    player.state = 0;
    player.action = 0;
    player.time = 0;
    boss.state = ENEMY_NORMAL;
    boss.action = 2;
    boss.E_TIME = 0;
  }
  if (tick && ENBU == 600) {
    inputMode = INPUT_GAME;
    cameraMode = CAMERA_FOLLOW_PLAYER;
  }
  if (tick && ENBU == 0) {
    inputMode = INPUT_NONE;
    cinematicMode = 1;
  }
  // From 0 down the boss guards. At -120 or below, a standing character starts attack 28.
  if (ENBU <= 0) {
    boss.guard = 2;
    StandLandedPlayer();
    if (ENBU <= -120 && player.state == PSTATE_STAND) FRAME_STEP(StartPlayerAttack)(player, 28);
  }
  // Below -180 the music fades over 120 frames; at -200 the volume is the base times 100 / 120.
  if (ENBU < -180) SetMusicFade(ENBU + 300, 120, 0);
  if (tick && ENBU == -299) captureZoomRequest = 1;
  // The gameState check makes this switch happen once.
  if (tick && ENBU == -300 && gameState != STATE_ENBU_RESULTS) {
    gameState = STATE_ENBU_RESULTS;
    G_TIME = 0;
    inputMode = INPUT_GAME;
    enbuResultDamage = static_cast<uint32_t>(EDAMAGE_SUM);
    LoadResources(RESOURCE_MODE_MENUS);
  }
}

void RunTimers() {
  EnemySlot& boss = enemySlots[0];
  if (armorBreakFrames > 0 && boss.hitStop == 0 && !activeSpecials[0].active && WholeTick()) {
    armorBreakFrames -= 1;
    // When the break's count runs out, the boss's armor is refilled to its maximum.
    if (armorBreakFrames == 0) boss.E_AMOR = boss.armorMax;
  }
  if (subGaugeFlashFrames != 0) {
    subGaugeFlashFrames -= 1;
    // The flash stops when it counts down to 12, so it only shows its values above 12.
    if (subGaugeFlashFrames == 12) subGaugeFlashFrames = 0;
  }
  if (powerFlashFrames != 0) powerFlashFrames -= 1;
  if (CHAPTER_TIME > 0) CHAPTER_TIME -= 1;
  if (whiteFlashFrames > 0) whiteFlashFrames -= 1;
  if (phaseBonusBannerFrames > 0 && !enemiesInvulnerable) phaseBonusBannerFrames -= 1;
  if (bossEffectFrames > 0 && WholeTick()) bossEffectFrames -= 1;

  // The fight clock counts up once per whole tick from 1. At 48 it opens the tutorial popups of
  // stages 0 and 1.
  if (BOSS_BATTLETIME > 0 && WholeTick()) {
    BOSS_BATTLETIME += 1;
    if (BOSS_BATTLETIME == 48) {
      if (stageNumber == 0) FRAME_STEP(OpenTutorialPopup)(0, 8);
      if (stageNumber == 1) FRAME_STEP(OpenTutorialPopup)(0, 21);
    }
  }

  if (gameMode == GAME_MODE_ENBU) RunExhibitionCountdown();
  // The time spent under special 2 is added to the record of this difficulty; difficulty & 1 picks
  // one of two slots.
  if (BossRushMode() && activeSpecials[2].active && WholeTick()) bossRushSpellTime[difficulty & 1] += 1;

  if (wipeFrames > 0) {
    wipeFrames -= 1;
    if (wipeFrames == 60) wipeFrames = 30;
  }
  if (bgmFadeFrames > 0) {
    bgmFadeFrames -= 1;
    // The music fades over 90 frames, with 45 frames left giving half the base volume. At the end,
    // stages 5 and above stop the music, and the others play the stage-clear music.
    if (bgmFadeFrames == 0) {
      if (stageNumber >= 5)
        StopSoundPlayback(bgmHandle);
      else
        PlayBgm(MUSIC_STAGE_CLEAR, 1);
    } else {
      SetMusicFade(bgmFadeFrames, 90, 0);
    }
  }
  if (phaseClockHold > 0) phaseClockHold -= 1;
  // A point effect keeps its count during hit-stop.
  if (screenEffectFrames > 0 && !(freezeFrames > 0 && screenEffectKind == SCREEN_FX_POINT)) screenEffectFrames -= 1;
  // The cinema bars slide between 0 and 24 frames, one step per frame.
  if (cinematicMode)
    cinemaBarFrames = std::min(24, cinemaBarFrames + 1);
  else
    cinemaBarFrames = std::max(0, cinemaBarFrames - 1);
}

// Leaves the stage for a screen of the menus: the stage's event and clocks
// stop, the enemies go and the menus' resources are loaded.
void LeaveStageFor(int32_t state) {
  gameState = state;
  inputMode = INPUT_GAME;
  stageEventId = 0;
  EVENT_TIME = 0;
  G_TIME = 0;
  FRAME_STEP(ClearEnemies)(0);
  LoadResources(RESOURCE_MODE_MENUS);
}

void RunStageClear() {
  // The count stops at 310 on its own. The fade from 540 and the exit at 720 only run once the
  // count is past 310.
  if (stageClearFrames != 310) stageClearFrames += 1;
  inputMode = INPUT_MENU;
  titleStartFade = 0;
  const int f = stageClearFrames;
  // At frame 570 the volume is half the base; at music level 1 it stays 1.
  if (f >= 540 && f <= 599) SetMusicFade(600 - f, 60, 1);
  if (f == 309) captureZoomRequest = 1;
  if (f == 310 && gameState != STATE_STAGE_RESULTS) {
    gameState = STATE_STAGE_RESULTS;
    resultsFrames = 0;
    resultsPhase = 0;
  }
  if (f == 719) captureZoomRequest = 1;
  if (f < 720) return;
  // Stage 6 and later go to the ending instead of the next stage.
  if (stageNumber >= 6) {
    LeaveStageFor(STATE_ENDING);
    return;
  }
  stageEventId = 0;
  EVENT_TIME = 0;
  G_TIME = 0;
  const int cleared = stageNumber;
  stageNumber += 1;
  // Clearing stage 5 enters stage 6 at area 6; every other stage starts at area 0.
  areaNumber = cleared == 5 ? 6 : 0;
  FRAME_STEP(ClearEnemies)(0);
  freshRunFlag = 0;
  EnterStage(0);
}

struct AfterBossScene {
  float warpX, warpY;
  int storyKind;  // 0 none
  float storyX, storyY;
  // For example, -1 with mapHalfWidthPx 1000 gives a camera target of 600.
  int cameraTarget;  // -1: half the map width less 400
};

// Rows are indexed by stage 0 to 5.
constexpr AfterBossScene kAfterBoss[6] = {
    {420, 448, 0, 0, 0, 200},
    {670, 415, KIND_STORY_MOX, 560, 415, 400},
    {600, 415, KIND_STORY_MOX, 500, 415, 400},
    {640, 415, KIND_STORY_N_WOD, 560, 415, 400},
    {660, 512, KIND_STORY_N_WOD, 800, 470, -1},
    {300, 512, 0, 0, 0, -1},
};

// Returns false when the stage ended (the rest of the frame is skipped).
bool RunAfterBossScene() {
  player.state = 0;
  player.action = 0;
  player.LIFE = 500;
  player.criticalTime = 0;
  player.regenTime = 0;
  player.critical = 0;
  player.facing = 0;
  markedEnemyEvent.active = 0;
  BOSS_BATTLETIME = 0;
  if (stageNumber == 6) {
    LeaveStageFor(STATE_ENDING);
    return false;
  }
  // Stages outside the table end the sequence without a scene.
  if (stageNumber < 0 || stageNumber > 5) {
    bossDownFrames = 0;
    return true;
  }
  const AfterBossScene& scene = kAfterBoss[stageNumber];
  FRAME_STEP(WarpPlayer)(areaNumber, scene.warpX, scene.warpY);
  FRAME_STEP(PlaceStageBoss)(0);
  if (stageNumber == 2) PutBossIntoAction(10, 0);
  if (stageNumber == 5) PutBossIntoAction(11, 1);
  // Only stages with a story kind spawn a character for the scene.
  if (scene.storyKind != 0) FRAME_STEP(SpawnEnemy)(scene.storyKind, 1, scene.storyX, scene.storyY, 0, 0, 1, 0);
  if (stageNumber == 4) player.facing = 1;
  cameraTargetX = static_cast<float>(scene.cameraTarget >= 0 ? scene.cameraTarget : mapHalfWidthPx - 400);
  cameraMode = CAMERA_LOCK_X;
  inputMode = INPUT_MESSAGE;
  scenarioPart = SCENARIO_AFTER_BOSS;
  FRAME_STEP(LoadScenario)(SCENARIO_AFTER_BOSS);
  FRAME_STEP(StartMessage)(SCENARIO_AFTER_BOSS, 0);
  windowAnim = 12;
  FRAME_STEP(ParseNextMessage)(SCENARIO_AFTER_BOSS);
  bossDownFrames = 0;
  return true;
}

void RunBossRushFireworks(int f) {
  // There are six launch points in two rows, each on its own phase of a 24-frame cycle; point 0
  // fires at f 145, 169 and so on. Positions are jittered by RandomArgs.
  static constexpr int kPhase[6] = {1, 13, 8, 21, 5, 17};
  static constexpr int kX[6] = {175, 175, 330, 330, 485, 485};
  static constexpr int kY[6] = {75, 145, 75, 145, 75, 145};
  for (int i = 0; i < 6; ++i) {
    if (f % 24 != kPhase[i]) continue;
    if (RandomInt(3) >= 3) continue;
    const auto [dx, dy, angle] = RandomArgs({140, 70, 255});
    FRAME_STEP(SpawnHighEffect)
    (172, 32, static_cast<float>(kX[i] + dx), static_cast<float>(kY[i] + dy), 0, static_cast<uint16_t>(angle), 0);
  }
}

void NextBossRushStage() {
  // The boss rush records keep one slot for each value of difficulty & 1.
  const int d = difficulty & 1;
  stageNumber += 1;
  bossRushDamageTaken[d] += static_cast<uint32_t>(damageTaken);
  bossRushStage[d] = static_cast<uint8_t>(stageNumber);
  bossRushPhase[d] = 0;
  if (stageNumber == 6) {
    gameState = STATE_BOSS_RUSH_RESULTS;
    inputMode = INPUT_GAME;
    LoadResources(RESOURCE_MODE_MENUS);
  } else {
    // The boss area comes from bossAreaByStage for stages 0 to 6 only.
    areaNumber = stageNumber >= 0 && stageNumber <= 6 ? bossAreaByStage[stageNumber] : 0;
    stageEventId = 0;
    EVENT_TIME = 0;
    FRAME_STEP(ClearEnemies)(0);
    EnterStage(0);
  }
  // Resetting G_TIME makes StartAreaIfDue restart the area on the next tick.
  G_TIME = 0;
  bossDownFrames = 0;
}

// Returns false when the stage ended.
bool RunBossDown() {
  bossDownFrames += 1;
  const int f = bossDownFrames;
  inputMode = INPUT_NONE;
  if (f == 60) cinematicMode = 1;
  StandLandedPlayer();

  if (f == 61 && stageNumber != 6) {
    // Wait for the character to stand or to fall out of the map, but not for ever.
    const bool waiting = player.state != PSTATE_STAND && player.y - 32 <= mapHeightPx;
    // Holding the count at 60 replays frame 61 on the next frame. bossDownLandingWait caps this at
    // 600 frames and is cleared once the sequence goes on.
    if (waiting && bossDownLandingWait < BOSS_DOWN_LANDING_WAIT_MAX) {
      bossDownLandingWait += 1;
      bossDownFrames = 60;
      return true;
    }
    bossDownLandingWait = 0;
  }

  // The boss rush runs attack 28 at 100, fireworks from 144 to 359 and the next stage at 360.
  if (BossRushMode()) {
    if (f == 100) FRAME_STEP(StartPlayerAttack)(player, 28);
    if (f == 359) captureZoomRequest = 1;
    if (f >= 144 && f <= 359) RunBossRushFireworks(f);
    if (f >= 360) NextBossRushStage();
    return true;
  }
  if (stageNumber == 6) {
    // Slow motion is renewed every frame in stage 6. The music fade starts at 180, a 300-frame
    // freeze at 235, and the after-boss step at 240 leads to the ending.
    slowMotionFrames = 2;
    if (f == 180) bgmFadeFrames = 90;
    if (f == 235) freezeFrames = 300;
  } else {
    if (f == 100) FRAME_STEP(StartPlayerAttack)(player, 28);
    if (f == 210) {
      wipeFrames = 60;
      bgmFadeFrames = 90;
    }
  }
  // Each frame from 240 runs the after-boss scene, which clears bossDownFrames unless the stage
  // ended.
  if (f >= 240) return RunAfterBossScene();
  return true;
}

void OpenContinueQuestion() {
  // The continue question is the pause menu opened straight at its defeat page,
  // without the capture and the sound of an ordinary opening.
  stagePaused = 1;
  pausePageFrames = 0;
  pausePage = 20;
  pauseItem = 0;
  // Defeat quips are only spoken in story mode, and not in stage 5 outside a boss fight.
  if (gameMode != GAME_MODE_STORY) return;
  if (stageNumber == 5 && BOSS_BATTLETIME == 0) return;
  switch (player.defeatCause) {
    case 1:
      if (stageNumber == 2)
        RandomQuip(4);
      else
        Quip(57 + RandomInt(2));
      break;
    case 2:
      if (BOSS_BATTLETIME > 0)
        Quip(56 + RandomInt(1));
      else
        Quip(57 + RandomInt(2));
      break;
    case 3: Quip(58 + RandomInt(1)); break;
    default: RandomQuip(4); break;
  }
}

void RunDefeatCounter() {
  if (defeatFrames < 1 || defeatFrames > 119) return;
  // Hit kind 16 holds the count. The music fades over 120 frames, so at 60 it is at half volume;
  // at 120 the game goes to the results or the continue question.
  if (player.hitKind != 16) defeatFrames += 1;
  SetMusicFade(120 - defeatFrames, 120, 0);
  if (defeatFrames != 120) return;
  inputMode = INPUT_GAME;
  if (BossRushMode()) {
    LeaveStageFor(STATE_BOSS_RUSH_RESULTS);
  } else {
    OpenContinueQuestion();
  }
}

}  // namespace

void RunStage() {
  StartAreaIfDue();
  // The boss rush intro starts on G_TIME 2, the tick after RestartArea.
  if (WholeTick() && G_TIME == 2 && BossRushMode()) bossIntroFrames = 1;
  RunAreaStartMessage();
  RunChapterBanner();
  if (!UpdateObjects()) return;
  RunTutorialPopups();
  // A return of 1 means the script ended, and the window starts closing.
  if (FRAME_STEP(TickScenario)(scenarioPart) == 1) {
    scenarioEnded = 1;
    windowAnim = -12;
  }
  RunSkipSequence();
  RunMessageWindow();
  RunBossIntro();
  if (!stagePaused) RunZoomPulseAndBanners();

  // Play time counts only while the player has control, with no hit-stop and no bounce.
  if ((inputMode == INPUT_GAME || inputMode == INPUT_SKIP_ONLY) && freezeFrames == 0 && player.state != PSTATE_BOUNCE)
    stageTimeFrames += 1;
  if (static_cast<uint32_t>(score) > 2000000000u) score = 2000000000;

  DrawStage();
  // Once the state has become the title screen, the rest of the frame is skipped.
  if (gameState == STATE_TITLE) return;
  if (openingScene) FRAME_STEP(RunOpeningScene)();
  if (stagePaused) {
    FRAME_STEP(RunPauseMenu)();
    return;
  }

  // The timers run after the pause check, so pausing stops every clock below.
  RunTimers();
  // The stage clear takes precedence over the boss-down sequence.
  if (stageClearFrames > 0) {
    RunStageClear();
  } else if (bossDownFrames > 0) {
    if (!RunBossDown()) return;
  }
  RunDefeatCounter();
}
