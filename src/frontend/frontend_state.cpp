// Front-end globals.
#include "frontend/frontend_state.h"

uint8_t pausePage;
int32_t pausePageFrames;
uint8_t pauseItem;
uint8_t pausePrevItem;
uint8_t pauseItemSlide;
uint8_t pauseSubLevel;
int32_t pauseListCursor;
int32_t pauseListScroll;
int32_t pauseListSlide;
uint8_t pauseConfirmOpen;
uint8_t pauseConfirmChoice;
int32_t pauseConfirmFrames;
uint8_t leaveStageRequested;
Handle topicPicture;
int32_t defeatScoreTally;

uint8_t tutorialPopupsOn;
uint8_t popupActive[2];
uint8_t popupNumber[2];
uint16_t popupFrames[2];

const uint8_t popupTutorialPages[32][2] = {
    {1, 2},  {1, 6},  {1, 7},  {1, 15}, {1, 5},  {1, 16}, {0, 0},  {0, 0},
    {1, 19}, {0, 0},  {1, 17}, {1, 2},  {1, 3},  {1, 8},  {1, 8},  {1, 7},
    {1, 14}, {1, 10}, {1, 13}, {1, 9},  {1, 13}, {1, 15}, {1, 19}, {1, 11},
    {1, 12}, {0, 0},  {1, 17}, {0, 0},  {0, 0},  {0, 0},  {0, 0},  {1, 18},
};

uint8_t titleStartFade;

int32_t stageResultPoints[11];
int32_t resultsFrames;
int32_t resultsPhase;
int32_t resultsCountUp;
int32_t attackVariety;

ExtraData extraRunData;
uint32_t& enbuResultDamage = extraRunData.enbuBestDamage;
uint32_t& enbuHitCount = extraRunData.enbuBestHits;
uint32_t (&bossRushBonus)[2] = extraRunData.bossRushBestBonus;
uint32_t (&bossRushSpellTime)[2] = extraRunData.bossRushBestSpellTime;
uint32_t (&bossRushDamageTaken)[2] = extraRunData.bossRushBestDamageTaken;
uint8_t (&bossRushPerfectPhases)[2] = extraRunData.bossRushBestPerfectPhases;
uint8_t (&bossRushStage)[2] = extraRunData.bossRushBestStage;
uint8_t (&bossRushPhase)[2] = extraRunData.bossRushBestPhase;

uint8_t awardQueue[16];
int32_t awardBannerIndex;
int32_t awardBannerFrames;

int32_t longestJuggle;
uint8_t burstChainCount;
uint8_t burstJumpCount;
uint8_t cancelSlowAttacks[3] = {255, 255, 255};
uint8_t superSwitchCount;
uint8_t lastSuperId = 255;
uint8_t rushLastPhases;
uint8_t rushSupers;
uint8_t rushSuperPhaseEnds;
uint8_t PARAM1;
