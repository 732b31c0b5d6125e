// The stage runtime's globals.
#include "stage/stage_state.h"

uint8_t gameMode;
uint8_t difficulty;
int32_t stageNumber;
int32_t areaNumber;
uint8_t enemiesInvulnerable;
uint8_t equippedMoves[4];
uint8_t equippedSupers[4];

int32_t stageActive;
uint8_t stageSelectRun;
uint8_t freshRunFlag;
uint32_t ALL_TIME;
uint32_t ALL_SCORE;
uint8_t ALL_CREDIT;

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
uint8_t stageRetries;
int32_t EDAMAGE_SUM;
int32_t damageTaken;
uint8_t chimyakuTapped[16];
uint16_t eventFinishCount;
uint16_t resultCountA;
uint16_t resultCountB;
uint16_t resultCountC;

MarkedEnemyEvent markedEnemyEvent;
int8_t waterOffset;

int32_t waterLevel;
int32_t waterSplitY;

int32_t shakeOffset;
uint8_t silhouetteMode;
uint8_t tileMapDrop;

GimmickInstance gimmicks[GIMMICK_COUNT];
