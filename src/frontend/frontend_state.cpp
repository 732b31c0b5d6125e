// Front-end globals.
#include "frontend/frontend_state.h"

#include <cstring>

#include "frame/game_state.h"
#include "player/player.h"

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
// Starts at 1, not 0, because tutorial pages are numbered 1..19; ResetFrontendState puts it back
// to 1.
uint8_t pauseTutorialPage = 1;
int32_t defeatScoreTally;

uint8_t tutorialPopupsOn;
uint8_t popupActive[2];
uint8_t popupNumber[2];
uint16_t popupFrames[2];

// Indexed by notice number 0..31. Rows of {0, 0} are disabled notices that have no tutorial page.
const uint8_t popupTutorialPages[32][2] = {
    {1, 2},  {1, 6},  {1, 7},  {1, 15}, {1, 5},  {1, 16}, {0, 0},  {0, 0},  {1, 19}, {0, 0},  {1, 17},
    {1, 2},  {1, 3},  {1, 8},  {1, 8},  {1, 7},  {1, 14}, {1, 10}, {1, 13}, {1, 9},  {1, 13}, {1, 15},
    {1, 19}, {1, 11}, {1, 12}, {0, 0},  {1, 17}, {0, 0},  {0, 0},  {0, 0},  {0, 0},  {1, 18},
};

uint8_t titleStartFade;

int32_t optionsItem;
int32_t optionsPrevItem;
int32_t optionsSlide;
int32_t optionsFrames;
uint8_t keyConfigKeyboard;
uint8_t keyConfigEditing;
uint8_t keyCaptureActive;
int32_t keyCaptureAction;
int32_t keyConfigFrames;
int32_t keyHoldFrames[256];

int32_t openingPage;
int32_t sceneTimer;
int32_t openingShakeX;
int32_t openingShakeY;
int32_t endingPicture;
int32_t endingPage;
int32_t endingTimer;

// Starts on 9, the press-a-button prompt, rather than on a menu item; the reset below restores the
// same 9.
int32_t titleCursor = 9;
int32_t titlePrevCursor;
int32_t titleMenuFrames;
int32_t titleSlideFrames;
int32_t titleFadeFrames;
uint8_t titleContinue;
uint8_t titleFreshSkills;
int32_t titleStageChoice;

int32_t modeMenuCursor;
int32_t modeMenuPrevCursor;
int32_t modeMenuSlideFrames;
int32_t modeMenuFadeFrames;
// While set, the award banners run before the mode menu takes input.
uint8_t awardBannerPending;

uint32_t stageResultPoints[11];
int32_t resultsFrames;
int32_t resultsPhase;
int32_t resultsCountUp;
int32_t attackVariety;

// In the gallery viewer this counts 24 down through the white screen at 12 to 0, then -24 up to 0;
// the viewer closes at -1.
int32_t recordsSlide;
int32_t recordsFrames;
int32_t extraRecordsPage;
// Runs 0..47 and wraps through Mod: for example, Up on cell 3 gives 3 - 8 = -5, which lands on 43,
// a bonus-page cell.
uint8_t galleryCursor;
uint8_t galleryViewer;

ExtraData extraRunData;
// These names refer to fields of extraRunData, so clearing extraRunData also zeroes every figure
// the result screens draw.
uint32_t& enbuResultDamage = extraRunData.enbuBestDamage;
uint32_t& enbuHitCount = extraRunData.enbuBestHits;
uint32_t (&bossRushBonus)[2] = extraRunData.bossRushBestBonus;
uint32_t (&bossRushSpellTime)[2] = extraRunData.bossRushBestSpellTime;
uint32_t (&bossRushDamageTaken)[2] = extraRunData.bossRushBestDamageTaken;
uint8_t (&bossRushPerfectPhases)[2] = extraRunData.bossRushBestPerfectPhases;
uint8_t (&bossRushStage)[2] = extraRunData.bossRushBestStage;
uint8_t (&bossRushPhase)[2] = extraRunData.bossRushBestPhase;

// Its 16 entries match kAwardQueueSize. GrantAward only queues an award while an entry is 0, so
// the queue must be cleared before each run.
uint8_t awardQueue[16];
// Example with the queue {12, 30, 0, ...}: after a press it becomes 1 (entry 0), then 2 (entry 1).
// Because entry 2 is 0, it then becomes 99, and leaving saves the run after 60 frames.
int32_t awardBannerIndex;
// Set to 0 at each banner change and raised once per step. The enter sound plays when it reads 1,
// and a banner needs more than 48 frames before a press moves on.
int32_t awardBannerFrames;

int32_t longestJuggle;
uint8_t burstChainCount;
uint8_t burstJumpCount;
// 255 marks an empty slot, so the array is refilled with 255 rather than zeroed.
uint8_t cancelSlowAttacks[3] = {255, 255, 255};
uint8_t superSwitchCount;
uint8_t lastSuperId = 255;
uint8_t rushLastPhases;
uint8_t rushSupers;
uint8_t rushSuperPhaseEnds;
uint8_t PARAM1;

// Puts every front-end global back to its starting value. titleCursor, pauseTutorialPage,
// lastSuperId and cancelSlowAttacks go back to non-zero values, and all the others go back to 0.
void ResetFrontendState() {
  pausePage = 0;
  pausePageFrames = 0;
  pauseItem = 0;
  pausePrevItem = 0;
  pauseItemSlide = 0;
  pauseSubLevel = 0;
  pauseListCursor = 0;
  pauseListScroll = 0;
  pauseListSlide = 0;
  pauseConfirmOpen = 0;
  pauseConfirmChoice = 0;
  pauseConfirmFrames = 0;
  leaveStageRequested = 0;
  topicPicture = 0;
  pauseTutorialPage = 1;
  defeatScoreTally = 0;
  tutorialPopupsOn = 0;
  ResetGlobal(popupActive);
  ResetGlobal(popupNumber);
  ResetGlobal(popupFrames);
  titleStartFade = 0;
  optionsItem = 0;
  optionsPrevItem = 0;
  optionsSlide = 0;
  optionsFrames = 0;
  keyConfigKeyboard = 0;
  keyConfigEditing = 0;
  keyCaptureActive = 0;
  keyCaptureAction = 0;
  keyConfigFrames = 0;
  ResetGlobal(keyHoldFrames);
  openingPage = 0;
  sceneTimer = 0;
  openingShakeX = 0;
  openingShakeY = 0;
  endingPicture = 0;
  endingPage = 0;
  endingTimer = 0;
  titleCursor = 9;
  titlePrevCursor = 0;
  titleMenuFrames = 0;
  titleSlideFrames = 0;
  titleFadeFrames = 0;
  titleContinue = 0;
  titleFreshSkills = 0;
  titleStageChoice = 0;
  modeMenuCursor = 0;
  modeMenuPrevCursor = 0;
  modeMenuSlideFrames = 0;
  modeMenuFadeFrames = 0;
  awardBannerPending = 0;
  ResetGlobal(stageResultPoints);
  resultsFrames = 0;
  resultsPhase = 0;
  resultsCountUp = 0;
  attackVariety = 0;
  recordsSlide = 0;
  recordsFrames = 0;
  extraRecordsPage = 0;
  galleryCursor = 0;
  galleryViewer = 0;
  ResetGlobal(extraRunData);
  ResetGlobal(awardQueue);
  awardBannerIndex = 0;
  awardBannerFrames = 0;
  longestJuggle = 0;
  burstChainCount = 0;
  burstJumpCount = 0;
  std::memset(cancelSlowAttacks, 255, sizeof cancelSlowAttacks);
  superSwitchCount = 0;
  lastSuperId = 255;
  rushLastPhases = 0;
  rushSupers = 0;
  rushSuperPhaseEnds = 0;
  PARAM1 = 0;
}

// Run at the start of each extra mode. It does not touch awardBannerIndex, which the result screen
// itself sets back to 0 when it is left.
void ClearExtraRunTallies() {
  extraRunData = ExtraData{};
  // An empty queue lets this run's new awards take entries from 0 upward.
  std::memset(awardQueue, 0, sizeof awardQueue);
  enbuDamageNoSuper = 0;
  enbuJuggleFrames = 0;
  longestJuggle = 0;
  enbuJuggleDamage = 0;
  enbuGroundDamage = 0;
  enbuDamageNoLauncher = 0;
  burstChainCount = 0;
  burstJumpCount = 0;
  enbuBoostChainDamage = 0;
  enbuLauncherJumpDamage = 0;
  std::memset(cancelSlowAttacks, 255, sizeof cancelSlowAttacks);
  superSwitchCount = 0;
  lastSuperId = 255;
  std::memset(enbuAttackGroupsUsed, 0, sizeof enbuAttackGroupsUsed);
  bossRushTechniqueUsed = 0;
  rushLastPhases = 0;
  rushSupers = 0;
  rushSuperPhaseEnds = 0;
  PARAM1 = 0;
  PARAM2 = 0;
  comboDamage = 0;
  comboHits = 0;
  lastHitDamage = 0;
  lastComboDamage = 0;
  lastComboHits = 0;
}
