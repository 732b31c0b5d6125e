// Stage entry and area start: the two routines that put a stage and an area
// into a known state.
#include <cstring>

#include "bosses/boss.h"
#include "common/frame_steps.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "frame/save.h"
#include "frontend/frontend_state.h"
#include "platform/random.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/gimmicks.h"
#include "stage/map.h"
#include "stage/marked_event.h"
#include "stage/resources.h"
#include "stage/scenario.h"
#include "stage/stage.h"
#include "stage/stage_state.h"

namespace {

// One start position per listed stage and area; AreaStartPosition takes the first entry matching
// both numbers, so stage 4, area 2 starts at (6600, 1200), while stage 2, area 0, which is not
// listed, starts at (128, 250).
struct StartPoint {
  int stage, area;
  float x, y;
};

// Every (stage, area) not listed starts at (128, 250).
constexpr StartPoint kStartPoints[] = {
    {1, 3, 128, 820},  {3, 1, 820, 120},   {3, 2, 350, 60},  {3, 3, 128, 820}, {4, 0, 128, 500},
    {4, 1, 128, 3050}, {4, 2, 6600, 1200}, {4, 3, 112, 416}, {5, 0, 32, 416},  {6, 6, 300, 512},
};

// Learning a skill offers the next one of its chain in the shop.
void ApplySkillUnlockChain(SkillUnlocks& s) {
  // Each pair is a learned style and the style it makes available. Only stLearned is read, so
  // learning style 3 offers style 4, but style 5 is offered only once style 4 is itself learned.
  // Flags are only ever set, so repeating the call changes nothing.
  static constexpr int kStyleChain[][2] = {{3, 4},   {4, 5},   {6, 7},   {7, 8},   {9, 10},
                                           {10, 11}, {12, 13}, {13, 14}, {15, 16}, {16, 17}};
  for (const auto& link : kStyleChain)
    if (s.stLearned[link[0]]) s.stAvailable[link[1]] = 1;
  // Unlike the style chain, these links follow availability rather than learning: skill 11 being
  // offered also offers skill 8.
  if (s.skAvailable[11]) s.skAvailable[8] = 1;
  if (s.spAvailable[8]) {
    s.spAvailable[7] = 1;
    s.spAvailable[9] = 1;
  }
}

void PlacePlayer(float x, float y) {
  player.x = x;
  player.y = y;
}

// Called from SetUpStory, which runs after ResetPlayerForArea. This down state therefore replaces
// the PSTATE_STAND set there.
void LieDown() {
  player.state = PSTATE_DOWN;
  player.tmp1 = 777;
}

// Position and target get the same values, so the camera starts on the point with no distance left
// to its target. LockCameraX below sets only the x pair and leaves y as it was.
void HoldCamera(float x, float y) {
  cameraMode = CAMERA_HOLD;
  cameraX = cameraTargetX = x;
  cameraY = cameraTargetY = y;
}

void LockCameraX(float x) {
  cameraMode = CAMERA_LOCK_X;
  cameraX = cameraTargetX = x;
}

// A story character placed directly; its slot as tracked, or -1 when none was
// recorded (the area start has just freed every slot, so a spawn finds one).
EnemySlot* PlaceStoryCharacter(int kind, float x, float y, int track) {
  // SlotAt gives nullptr when track is outside trackedEnemies; the caller then gets nullptr and no
  // spawn is attempted.
  int32_t* tracked = SlotAt(trackedEnemies, track);
  if (tracked == nullptr) return nullptr;
  *tracked = NO_SLOT;  // stays so when no slot was free
  FRAME_STEP(SpawnEnemy)(kind, 1, x, y, 0, 0, track, 0);
  return TrackedEnemy(track);
}

// Clears the per-area player fields and sets full life. Position and velocity are set by
// RestartArea just before this call. The move code comes from equippedMoves, indexed by the style
// number taken modulo STYLE_COUNT.
void ResetPlayerForArea() {
  PlayerRecord& p = player;
  p.escape = 0;
  p.markTime = 0;
  p.k_landf = 0;
  p.critical = 0;
  p.criticalTime = 0;
  p.regenTime = 0;
  p.attackBuffTime = 0;
  p.hitStop = 0;
  p.tmp1 = 0;
  p.tmp2 = 0;
  p.facing = 0;
  p.intangible = 0;
  p.nextAttackQueued = 0;
  p.grabbed = 0;
  p.gimmickFlag = 0;
  p.gimmickTimer = 0;
  p.ignoreTerrain = 0;
  p.flightMode = 0;
  p.downGauge = 0;
  p.gimmickLink = 0;
  p.gimmickLinkB = 0;
  p.bossEffectTime = 0;
  p.time = 0;
  p.ownerId = 0;
  p.state = PSTATE_STAND;
  p.launched = 0;
  p.airBoosts = 0;
  p.hitRepeat = 0;
  p.specialOverlayOff = 0;
  p.crouching = 0;
  p.moveActive = 0;
  p.burstFlag = 0;
  p.bossActionFlag = 0;
  std::memset(p.styleCharge, 0, sizeof p.styleCharge);
  p.styleBuffTime = 0;
  p.styleBuffUsed = 0;
  p.LIFE = 500;
  p.moveCode = equippedMoves[p.style % STYLE_COUNT];
}

// Per-area values that SetUpStory may then override, such as camera mode, zoom and scenarioPart.
// This only works because RestartArea calls this first.
void ResetStageValues() {
  EDAMAGE_SUM = 0;
  lastEnemyTarget = 999;
  waterLevel = 0;
  waterOffset = 0;
  waterSplitY = 0;
  for (int c = 0; c < 2; ++c) {
    popupActive[c] = 0;
    popupFrames[c] = 0;
  }
  endlessScroll = 0;
  leaveStageRequested = 0;
  tileMapDrop = 0;
  mosaicLens = 0;
  recoverGuardFrames = 0;
  // The character code's per-area values.
  comboProration = 1.0f;
  comboDamage = 0;
  lastComboDamage = 0;
  subGaugeMark = 0;
  dropThrough = 0;
  pendingSlowMotion = 0;
  cameraMode = CAMERA_FOLLOW_PLAYER;
  skipRequest = 0;
  zoom = 1.0;
  phaseClockHold = 0;
  focusMode = 0;
  zoomPulseFrames = 0;
  windowAnim = 0;
  // The header gives cinemaBarFrames a range of 0..24, with 24 fully in, so every area starts with
  // the cinematic bars fully shown.
  cinematicMode = 1;
  cinemaBarFrames = 24;
  inputMode = INPUT_NONE;
  scenarioPart = SCENARIO_NONE;
  msgHoldUp = msgHoldRight = msgHoldDown = msgHoldLeft = 0;
  msgHoldButton1 = msgHoldButton2 = msgHoldButton3 = msgHoldButton4 = 0;
  msgHoldButton5 = msgHoldButton6 = msgHoldButton7 = 0;
  for (int i = 0; i < 4; ++i) AutoMove_R[i] = AutoMove_L[i] = 0;
}

// Zeroes the stage controller's sequences and countdowns. BOSS_BATTLETIME is not among them, so
// the value RestartArea sets just before this call survives it.
void ResetSequences() {
  bossIntroFrames = 0;
  perfectPhaseCount = 0;
  stageClearFrames = 0;
  bossDownFrames = 0;
  // Defined in this file and also zeroed by ResetStageEntryState.
  bossDownLandingWait = 0;
  shakeFrames = 0;
  freezeFrames = 0;
  defeatFrames = 0;
  EVENT_TIME = 0;
  stageEventId = 0;
  wipeFrames = 0;
  whiteFlashFrames = 0;
  whiteFlashDuration = 0;
  screenEffectFrames = 0;
  armorBreakFrames = 0;
  armorBreakDuration = 0;
  armorBreakBannerFrames = 0;
  phaseBreakFrames = 0;
  bossEffectFrames = 0;
  bgmFadeFrames = 0;
  // The rest of the controller's countdowns start idle in every area.
  ENBU = 0;
  STORY_EVENTTIME = 0;
  scenarioEnded = 0;
  subGaugeFlashFrames = 0;
  phaseBonusBannerFrames = 0;
  openingScene = 0;
  // Only onceFlags is cleared here; quipOnceFlags is left alone.
  std::memset(onceFlags, 0, sizeof onceFlags);
  ClearTutorialLatches();
}

// The range check keeps stage 9 and any other stage outside 0..6 from indexing the table; those
// stages are never boss areas. For example, stage 3, area 6 is a boss area, and so is stage 6,
// area 0.
bool IsBossArea(int stage, int area) { return stage >= 0 && stage <= 6 && area == bossAreaByStage[stage]; }

// The scripted beginnings of particular areas.
void SetUpStory() {
  // Runs after the map, placements and gimmicks are loaded, so its placements and camera settings
  // override the area defaults. Stage 9 returns early and skips every later rule.
  const int stage = stageNumber;
  const int area = areaNumber;
  EnemySlot& boss = enemySlots[0];

  if (stage == 9) {
    zoom = 2.0;
    focusScreenX = 700;
    focusScreenY = 100;
    focusMode = 6;
    scenarioPart = SCENARIO_AREA_START;
    HoldCamera(300, 40);
    openingScene = 1;
    FRAME_STEP(PlaceStageBoss)(0);
    // Track 1 is pointed at slot 1, and that slot is moved to (792, 416) with no spawn call.
    trackedEnemies[1] = 1;
    enemySlots[1].E_X = 792;
    enemySlots[1].E_Y = 416;
    return;
  }

  if (IsBossArea(stage, area)) {
    FRAME_STEP(PlaceStageBoss)(0);
    scenarioPart = SCENARIO_BOSS_AREA;
    const float mid = static_cast<float>(mapHalfWidthPx);
    // The player stands 100 px left of the map middle and the boss 100 px right of it. With
    // mapHalfWidthPx 640 that gives 540 and 740, both on y 448. Other modes keep the positions
    // from AreaStartPosition and PlaceStageBoss.
    if (gameMode == GAME_MODE_PRACTICE) {
      PlacePlayer(mid - 100, 448);
      boss.E_X = mid + 100;
      boss.E_Y = 448;
      boss.airborne = 0;
    } else if (gameMode == GAME_MODE_ENBU) {
      FRAME_STEP(StartBossPhase)(boss, 0);
      PlacePlayer(mid - 100, 512);
      boss.E_X = mid + 100;
      boss.E_Y = 512;
      boss.airborne = 0;
      boss.E_AMOR = 1;
      // With mapHalfWidthPx 640, the camera x is locked at 240.
      LockCameraX(mid - 400);
    }
  } else {
    scenarioPart = SCENARIO_AREA_START;
  }

  // A fresh EnterStage turns area 0 of stages 1..4 into area 5, so these scripted starts are the
  // first area of those stages.
  if (area == 5 && stage >= 1 && stage <= 4) {
    if (stage == 1) {
      PlaceStoryCharacter(KIND_STORY_MOX, 384, 300, 1);
      // Only x changes; y stays at 250, because stage 1, area 5 is not in kStartPoints.
      player.x = 245;
    } else if (stage == 2) {
      PlacePlayer(808, 416);
      // The preset action is applied only when the spawn found a slot and the track recorded it.
      if (EnemySlot* mox = PlaceStoryCharacter(KIND_STORY_MOX, 676, 448, 1)) {
        EnemySlot& e = *mox;
        e.state = ENEMY_ACTION;
        e.actionArg = 0;
        e.action = 6;
        e.pattern = 1;
        e.E_TIME = 64;
        e.frame = 0;
        e.patternArg = 0;
        e.step = 0;
      }
      HoldCamera(400, 128);
    } else if (stage == 3) {
      PlacePlayer(320, 352);
      LieDown();
    } else {
      PlacePlayer(60, 384);
      PlaceStoryCharacter(KIND_STORY_N_WOD, 120, 280, 1);
      HoldCamera(192, 32);
    }
  }

  // CHAPTER_TIME is 300 only on a fresh entry without enemiesInvulnerable. A retry, or a run with
  // invulnerable enemies, starts this area standing.
  if (stage == 0 && area == 0 && CHAPTER_TIME > 0) {
    player.y = 544;
    LieDown();
  }

  if (stage == 5 && area == 0) LockCameraX(100);

  // bossAreaByStage gives stage 6 the boss area 0, so this area is not caught by IsBossArea. It
  // places its boss here and sets BOSS_BATTLETIME itself on the retry path, after RestartArea has
  // set it to 0.
  if (stage == 6 && area == 6) {
    if (CHAPTER_TIME > 0) {
      FRAME_STEP(PlaceStageBoss)(0);
      PlaceStoryCharacter(KIND_STORY_DIB, 760, 502, 1);
      PlaceStoryCharacter(KIND_STORY_N_LEP, 32, 502, 2);
      LockCameraX(static_cast<float>(mapHalfWidthPx) - 400);
    } else {
      // After a retry the second boss is there at once and the floor is gone.
      FRAME_STEP(PlaceStageBoss)(9);
      BOSS_BATTLETIME = 1;
      StartFinalArenaFlight();
    }
  }
}

}  // namespace

// Zeroed both by ResetStageEntryState and by every area start through ResetSequences.
int32_t bossDownLandingWait;

void ResetStageEntryState() { bossDownLandingWait = 0; }

// Puts the player in flight and starts the marked-enemy event on slot 0. markEventStarted is
// cleared before StartMarkedEnemyEvent runs.
void StartFinalArenaFlight() {
  player.flightMode = 1;
  player.markTime = 1;
  player.markedSlot = 0;
  // The bounds check keeps an out-of-range area from indexing areaMaps. Reached through
  // SetUpStory, this runs after ReadMapFile, so the shortened first line lasts until the map is
  // read at the next area start.
  if (areaNumber >= 0 && areaNumber < MAX_AREAS) areaMaps[areaNumber].lines[0].x2 = 0;
  player.markEventStarted = 0;
  FRAME_STEP(StartMarkedEnemyEvent)(enemySlots[0], 22);
}

// Writes the default (128, 250) first, so the outputs are always set even when no entry matches.
void AreaStartPosition(int stage, int area, float* x, float* y) {
  *x = 128;
  *y = 250;
  for (const StartPoint& p : kStartPoints) {
    if (p.stage == stage && p.area == area) {
      *x = p.x;
      *y = p.y;
      return;
    }
  }
}

void EnterStage(uint8_t retry) {
  // Runs before the saves, so the written play data already holds the newly offered styles and
  // skills.
  ApplySkillUnlockChain(playData.skills);

  WriteSaveFile("Data\\playdata.sav", SAVE_PLAY_DATA);
  WriteSaveFile("Data\\playdata3.sav", SAVE_UNLOCK_HISTORY);

  gameState = STATE_STAGE;
  frameCounter = 0;
  G_TIME = 0;
  BOSS_BATTLETIME = 0;

  // A fresh entry resets the stage tallies, retries and power. A retry keeps them and only drops
  // the chapter banner by setting CHAPTER_TIME to 0.
  if (retry == 0) {
    if (!enemiesInvulnerable) CHAPTER_TIME = 300;
    if (stageNumber >= 1 && stageNumber <= 4 && areaNumber == 0) areaNumber = 5;
    if (power == 0) power = 500;
    prevPower = 0;
    // This runs after the zero check, so with invulnerable enemies power ends at 4500 whatever it
    // was: 0 becomes 500 and then 4500.
    if (enemiesInvulnerable) power = 4500;
    stageTimeFrames = 0;
    stageRetries = 0;
    damageTaken = 0;
    resultCountA = resultCountB = resultCountC = 0;
    std::memset(chimyakuTapped, 0, sizeof chimyakuTapped);
    std::memset(attackUseCounts, 0, sizeof attackUseCounts);
  } else {
    CHAPTER_TIME = 0;
  }
  // Cleared on both fresh entries and retries.
  defeatScoreTally = 0;

  inputMode = INPUT_NONE;
  LoadResources(RESOURCE_MODE_STAGE);
  stageActive = 1;
  // Every entry replays the same random sequence for the same input.
  SeedRandom(0);
}

// The order matters. Pools are cleared before anything spawns, the player is placed and reset
// before SetUpStory can change its state, and maps are read before SetUpStory and the gimmicks use
// them. LoadScenario runs last, with the part SetUpStory chose.
void RestartArea() {
  std::memset(enemySlots, 0, sizeof enemySlots);
  std::memset(attackObjects, 0, sizeof attackObjects);
  std::memset(powerOrbs, 0, sizeof powerOrbs);
  std::memset(effects, 0, sizeof effects);
  std::memset(ambientParticles, 0, sizeof ambientParticles);
  std::memset(stageEffects, 0, sizeof stageEffects);
  std::memset(&markedEnemyEvent, 0, sizeof markedEnemyEvent);
  std::memset(activeSpecials, 0, sizeof activeSpecials);

  float x, y;
  AreaStartPosition(stageNumber, areaNumber, &x, &y);
  PlacePlayer(x, y);
  player.dx = 0;
  player.dy = 0;
  ResetPlayerForArea();

  // Power never starts an area below 500; for example, 320 becomes 500. prevPower then equals
  // power, so the two agree at the start.
  if (power < 500) power = 500;
  prevPower = power;
  subGauge = 400;
  subGaugeCap = 4;
  powerFlashFrames = 0;

  ResetStageValues();
  // In boss areas the fight clock starts at 1, and the header says it then rises by 1 per tick.
  BOSS_BATTLETIME = stageNumber != 9 && IsBossArea(stageNumber, areaNumber) ? 1 : 0;
  ResetSequences();

  // The map files are read again at every area start, also after a retry:
  // gimmicks and event lines rewrite terrain lines during play.
  ReadMapFile();
  ReadEnemyPlacements();
  ReadGimmickPlacements();
  FRAME_STEP(SpawnAreaGimmicks)();

  SetUpStory();

  FRAME_STEP(LoadScenario)(scenarioPart);
  // After a retry no area-start script runs; the boss-area script waits for its event.
  if (stageRetries > 0 || scenarioPart == SCENARIO_BOSS_AREA) scenarioPart = SCENARIO_NONE;
}
