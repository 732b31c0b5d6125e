// The stage runtime's globals.
#include "stage/stage_state.h"

#include "frame/game_state.h"

uint8_t gameMode;
uint8_t difficulty;
int32_t stageNumber;
int32_t areaNumber;
uint8_t enemiesInvulnerable;
uint8_t equippedMoves[4];
uint8_t equippedSupers[4];

// Set to 1 by EnterStage after resources load; 0 after ResetStageState.
int32_t stageActive;
uint8_t stageSelectRun;
uint8_t freshRunFlag;
uint32_t ALL_TIME;
uint32_t ALL_SCORE;
uint8_t ALL_CREDIT;

// Indexed by stage 0..6; stage 6's boss area is 0. IsBossArea checks the stage range first, so
// stage 9 never reads this table.
const int32_t bossAreaByStage[7] = {4, 4, 6, 6, 6, 6, 0};

int32_t stageClearFrames;
int32_t bossDownFrames;
int32_t bossIntroFrames;
int32_t defeatFrames;
int32_t ENBU;
int32_t CHAPTER_TIME;
int32_t STORY_EVENTTIME;
int32_t BOSS_BATTLETIME;
uint8_t scenarioEnded;
int32_t skipRequest;
int32_t wipeFrames;
uint8_t cinematicMode;
int32_t cinemaBarFrames;
uint8_t zoomPulseFrames;
int32_t bgmFadeFrames;
uint8_t phaseClockHold;
uint16_t subGaugeFlashFrames;
uint16_t powerFlashFrames;
int32_t bossEffectFrames;
uint8_t mosaicLens;
int32_t whiteFlashFrames;
int32_t whiteFlashDuration;
int32_t armorBreakFrames;
int32_t armorBreakDuration;
int32_t armorBreakBannerFrames;
int32_t phaseBreakFrames;
int32_t phaseBonusBannerFrames;
uint8_t openingScene;

// SetUpStory chooses the part, LoadScenario reads it, and RestartArea then sets it back to
// SCENARIO_NONE after a retry or in a boss area.
uint8_t scenarioPart;
int32_t windowAnim;
int32_t messageLineIndex;
int32_t AutoMove_R[4];
int32_t AutoMove_L[4];
int32_t stageEventId;
int32_t EVENT_TIME;

int32_t quipTable[QUIP_CATEGORIES][QUIP_LINES];
int32_t quipCounts[QUIP_CATEGORIES];
uint8_t quipOnceFlags[16];
uint8_t onceFlags[16];

uint8_t armorBreakTutorialShown;
uint8_t techniqueHitTutorialShown;
uint8_t attackHitTutorialShown;
uint8_t grazeTutorialShown;
uint8_t grazeSparkTutorialShown;
uint8_t criticalTutorialShown;
uint8_t powerTutorialShown;

int32_t stageTimeFrames;
// A byte, so by the header's rule it is raised only through IncrementCapped and stops at 255. Only
// a fresh EnterStage or ResetStageState zeroes it.
uint8_t stageRetries;
int32_t EDAMAGE_SUM;
int32_t damageTaken;
uint8_t chimyakuTapped[16];
uint16_t eventFinishCount;
uint16_t resultCountA;
uint16_t resultCountB;
uint16_t resultCountC;

// 16 bytes by the header's static_assert. RestartArea clears it with memset at every area start.
MarkedEnemyEvent markedEnemyEvent;
int8_t waterOffset;

int32_t waterLevel;
int32_t waterSplitY;

int32_t shakeOffset;
uint8_t silhouetteMode;
uint8_t tileMapDrop;

// 64 entries; a state of 0 marks a free instance.
GimmickInstance gimmicks[GIMMICK_COUNT];

// Called by ResetStageState and by every area start through ResetSequences.
void ClearTutorialLatches() {
  armorBreakTutorialShown = 0;
  techniqueHitTutorialShown = 0;
  attackHitTutorialShown = 0;
  grazeTutorialShown = 0;
  grazeSparkTutorialShown = 0;
  criticalTutorialShown = 0;
  powerTutorialShown = 0;
}

// Sets every global defined in this file back to 0, using ResetGlobal for the arrays and the event
// struct; only the const table bossAreaByStage is left. This sets cinematicMode and
// cinemaBarFrames to 0, whereas each area start sets them to 1 and 24.
void ResetStageState() {
  gameMode = 0;
  difficulty = 0;
  stageNumber = 0;
  areaNumber = 0;
  enemiesInvulnerable = 0;
  ResetGlobal(equippedMoves);
  ResetGlobal(equippedSupers);
  stageActive = 0;
  stageSelectRun = 0;
  freshRunFlag = 0;
  ALL_TIME = 0;
  ALL_SCORE = 0;
  ALL_CREDIT = 0;
  stageClearFrames = 0;
  bossDownFrames = 0;
  bossIntroFrames = 0;
  defeatFrames = 0;
  ENBU = 0;
  CHAPTER_TIME = 0;
  STORY_EVENTTIME = 0;
  BOSS_BATTLETIME = 0;
  scenarioEnded = 0;
  skipRequest = 0;
  wipeFrames = 0;
  cinematicMode = 0;
  cinemaBarFrames = 0;
  zoomPulseFrames = 0;
  bgmFadeFrames = 0;
  phaseClockHold = 0;
  subGaugeFlashFrames = 0;
  powerFlashFrames = 0;
  bossEffectFrames = 0;
  mosaicLens = 0;
  whiteFlashFrames = 0;
  whiteFlashDuration = 0;
  armorBreakFrames = 0;
  armorBreakDuration = 0;
  armorBreakBannerFrames = 0;
  phaseBreakFrames = 0;
  phaseBonusBannerFrames = 0;
  openingScene = 0;
  scenarioPart = 0;
  windowAnim = 0;
  messageLineIndex = 0;
  ResetGlobal(AutoMove_R);
  ResetGlobal(AutoMove_L);
  stageEventId = 0;
  EVENT_TIME = 0;
  ResetGlobal(quipTable);
  ResetGlobal(quipCounts);
  ResetGlobal(quipOnceFlags);
  ResetGlobal(onceFlags);
  ClearTutorialLatches();
  stageTimeFrames = 0;
  stageRetries = 0;
  EDAMAGE_SUM = 0;
  damageTaken = 0;
  ResetGlobal(chimyakuTapped);
  eventFinishCount = 0;
  resultCountA = 0;
  resultCountB = 0;
  resultCountC = 0;
  ResetGlobal(markedEnemyEvent);
  waterOffset = 0;
  waterLevel = 0;
  waterSplitY = 0;
  shakeOffset = 0;
  silhouetteMode = 0;
  tileMapDrop = 0;
  ResetGlobal(gimmicks);
}
