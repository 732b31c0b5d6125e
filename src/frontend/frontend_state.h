// Front-end globals: the pause menu, the tutorial pop-ups, the title's start
// fade, the stage results and the award queue with the extra-mode counters.
#pragma once

#include <cstdint>

#include "frame/save.h"
#include "platform/handles.h"

// ---------------------------------------------------------------------------
// Pause menu
// ---------------------------------------------------------------------------

// Pages: 0 main, 1 equipment, 2 skill shop, 3 tutorial pages, 6 sound
// options, 7 key configuration, 10 retire question, 11 retiring, 20 continue
// question, 21 refusing to continue, 22 continuing, 30 closing, 40 hidden.
extern uint8_t pausePage;
extern int32_t pausePageFrames;  // frames since the page began
extern uint8_t pauseItem;
extern uint8_t pausePrevItem;
extern uint8_t pauseItemSlide;  // 12 counting down
extern uint8_t pauseSubLevel;   // list open on the equipment or shop page
extern int32_t pauseListCursor;
extern int32_t pauseListScroll;     // first list row shown
extern int32_t pauseListSlide;      // 12 counting down
extern uint8_t pauseConfirmOpen;    // the buy question is open
extern uint8_t pauseConfirmChoice;  // 1 = buy
extern int32_t pauseConfirmFrames;
extern uint8_t leaveStageRequested;  // the stage renderer leaves the stage
extern Handle topicPicture;          // tutorial page or topic picture on show
extern uint8_t pauseTutorialPage;    // tutorial page 1..19 on page 3
extern int32_t defeatScoreTally;     // only ever zeroed

// ---------------------------------------------------------------------------
// Tutorial pop-ups (channel 0 the notice on screen, channel 1 the page the
// pause menu offers)
// ---------------------------------------------------------------------------

extern uint8_t tutorialPopupsOn;
extern uint8_t popupActive[2];
extern uint8_t popupNumber[2];
extern uint16_t popupFrames[2];  // frames since it opened
// Per notice number: {enabled, tutorial page}.
extern const uint8_t popupTutorialPages[32][2];

// ---------------------------------------------------------------------------
// Title, stage results
// ---------------------------------------------------------------------------

extern uint8_t titleStartFade;  // a run was started from the title

// The title keeps its state between visits; only its first frame (G_TIME 1)
// resets the cursor, the menu and slide counters and titleContinue.
extern int32_t titleCursor;       // 9 press a button; 0..2 top menu; 10..13, 19 start menu
extern int32_t titlePrevCursor;   // where the cursor's slide starts
extern int32_t titleMenuFrames;   // 24 down to 0 while the menus open, -24 up to 0 while they close
extern int32_t titleSlideFrames;  // 12 down to 0 after a cursor move
extern int32_t titleFadeFrames;   // run-start fade, 150 down to 0
extern uint8_t titleContinue;     // the run is started by continue
extern uint8_t titleFreshSkills;  // new game starts with the initial skills; never reset
extern int32_t titleStageChoice;  // stage shown on the stage-select item

// The mode menu: four extra modes, the extra records and the gallery.
extern int32_t modeMenuCursor;  // 0..5, kept between visits, 0 after back
extern int32_t modeMenuPrevCursor;
extern int32_t modeMenuSlideFrames;  // 12 down to 0 after a cursor move
extern int32_t modeMenuFadeFrames;   // run-start fade, 150 down to 0
extern uint8_t awardBannerPending;   // the award banners run before the menu takes input

extern uint32_t stageResultPoints[11];  // categories 0..9, then the total
extern int32_t resultsFrames;
extern int32_t resultsPhase;
extern int32_t resultsCountUp;  // frames since the results began, at most 10000
extern int32_t attackVariety;   // spread of the attack uses, 9999 too few

// The records screens: the page slide (+-24 stepping to 0) and the frames on
// the screen, shared by both and reset when they are left; the extra records'
// page (0 exhibition, 1 boss rush, 2 hard boss rush). The stage records keep
// their page in stageNumber.
extern int32_t recordsSlide;
extern int32_t recordsFrames;
extern int32_t extraRecordsPage;

// The gallery: the cell under the cursor (0..39 the awards, 40..47 the bonus
// pages) and whether a bonus page is shown (recordsSlide is then its fade).
extern uint8_t galleryCursor;
extern uint8_t galleryViewer;

// ---------------------------------------------------------------------------
// Sound options and key configuration (both the main-loop screens and pause
// pages 6 and 7)
// ---------------------------------------------------------------------------

extern int32_t optionsItem;        // options 0..3; key menu 0..2; lists 0..11 (11 back)
extern int32_t optionsPrevItem;    // where the cursor's slide starts
extern int32_t optionsSlide;       // 12 counting down after a cursor move
extern int32_t optionsFrames;      // frames on the screen
extern uint8_t keyConfigKeyboard;  // the list shown: 0 pad buttons, 1 keyboard keys
extern uint8_t keyConfigEditing;   // a list is open
extern uint8_t keyCaptureActive;   // the next key pressed binds keyCaptureAction
extern int32_t keyCaptureAction;
extern int32_t keyConfigFrames;
extern int32_t keyHoldFrames[256];  // per key code: frames held, 0 when up

// ---------------------------------------------------------------------------
// Story scenes: the opening over the prologue, the ending and the staff roll
// ---------------------------------------------------------------------------

extern int32_t openingPage;    // 0..14
extern int32_t sceneTimer;     // counts down; 0 = the page waits for input
extern int32_t openingShakeX;  // -6..6, renewed on odd G_TIME
extern int32_t openingShakeY;
extern int32_t endingPicture;  // 0 edcg00, 1 edcg01
extern int32_t endingPage;     // 0..27
extern int32_t endingTimer;    // the ending's page timer, the staff roll's skip timer

// ---------------------------------------------------------------------------
// Awards and the counters of the extra-mode runs (zeroed at a mode start)
// ---------------------------------------------------------------------------

// The current extra-mode run's results, shaped like extraData so the result
// screens compare the two field by field. The run's names for its fields:
extern ExtraData extraRunData;
extern uint32_t& enbuResultDamage;        // damage dealt when the exhibition ends
extern uint32_t& enbuHitCount;            // hits in the exhibition
extern uint32_t (&bossRushBonus)[2];      // per difficulty
extern uint32_t (&bossRushSpellTime)[2];  // frames spent in declarations
extern uint32_t (&bossRushDamageTaken)[2];
extern uint8_t (&bossRushPerfectPhases)[2];  // declarations beaten without a hit
extern uint8_t (&bossRushStage)[2];          // stages cleared, 6 = the run was cleared
extern uint8_t (&bossRushPhase)[2];          // phase reached in the current stage

extern uint8_t awardQueue[16];    // award ids waiting for a banner, 0 free
extern int32_t awardBannerIndex;  // 0 not checked, 1..16 entry shown + 1, 99 leaving
extern int32_t awardBannerFrames;

extern int32_t longestJuggle;
extern uint8_t burstChainCount;
extern uint8_t burstJumpCount;
extern uint8_t cancelSlowAttacks[3];  // 255 = empty
extern uint8_t superSwitchCount;
extern uint8_t lastSuperId;  // 255 at the start
extern uint8_t rushLastPhases;
extern uint8_t rushSupers;
extern uint8_t rushSuperPhaseEnds;
extern uint8_t PARAM1;  // boss rush: marking grazes

// Clears the current extra-mode run's record, the award queue and every run
// tally of the extra modes (255 in lastSuperId and cancelSlowAttacks, all else
// 0), with the combo values the HUD shows.
void ClearExtraRunTallies();
