// Globals of the stage runtime: the run and the stage, the timed sequences of
// the stage controller, the story text and quip tables, the stage tallies, the
// marked-enemy event and the gimmick instances.
#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

#include "common/slots.h"

// ---------------------------------------------------------------------------
// The run and the stage
// ---------------------------------------------------------------------------

enum : uint8_t {  // gameMode
  GAME_MODE_STORY = 0,
  GAME_MODE_PRACTICE = 1,
  GAME_MODE_ENBU = 2,  // exhibition
  GAME_MODE_BOSS_RUSH = 3,
  GAME_MODE_BOSS_RUSH_HARD = 4,
};

enum : uint8_t {  // difficulty
  DIFFICULTY_NORMAL = 0,
  DIFFICULTY_HARD = 1,
};

extern uint8_t gameMode;
extern uint8_t difficulty;
extern int32_t stageNumber;          // 0..6, 9 the prologue
extern int32_t areaNumber;           // 0..7
extern uint8_t enemiesInvulnerable;  // hits do not lower enemy life
extern uint8_t equippedMoves[4];     // special move 51..68 per style
extern uint8_t equippedSupers[4];    // super id 0..11 per style

extern int32_t stageActive;     // set by the stage entry
extern uint8_t stageSelectRun;  // the run was started from the stage select
extern uint8_t freshRunFlag;
extern uint32_t ALL_TIME;  // run totals of the story run
extern uint32_t ALL_SCORE;
extern uint8_t ALL_CREDIT;

// Boss area of stages 0..6.
extern const int32_t bossAreaByStage[7];

// ---------------------------------------------------------------------------
// Stage controller sequences and countdowns (all zeroed at an area start)
// ---------------------------------------------------------------------------

extern int32_t stageClearFrames;  // stage-clear sequence; 720 starts the next stage
extern int32_t bossDownFrames;    // boss-down sequence
extern int32_t bossIntroFrames;   // boss appearance, ends at 376
extern int32_t defeatFrames;      // 1 at a knock-out, then counted to 120
extern int32_t ENBU;              // exhibition countdown, -1 per tick
extern int32_t CHAPTER_TIME;      // chapter banner, -1 per frame
extern int32_t STORY_EVENTTIME;   // area-start message state
extern int32_t BOSS_BATTLETIME;   // 0 outside a boss fight, else +1 per tick from 1
extern uint8_t scenarioEnded;
extern int32_t skipRequest;           // message-skip sequence, counts to 61
extern int32_t wipeFrames;            // full-screen wipe drawn by the HUD
extern uint8_t cinematicMode;         // cinematic bars wanted
extern int32_t cinemaBarFrames;       // 0..24, 24 fully in
extern uint8_t zoomPulseFrames;       // 112, 154 or 162 when set
extern int32_t bgmFadeFrames;         // 90-frame music fade-out
extern uint8_t phaseClockHold;        // frames a declaration's time stands still
extern uint16_t subGaugeFlashFrames;  // HUD flashes of the two gauges
extern uint16_t powerFlashFrames;
extern int32_t bossEffectFrames;  // stage-2 boss screen effect, per tick
extern uint8_t mosaicLens;        // keeps the boss mosaic on
extern int32_t whiteFlashFrames;  // additive white flash: frames left and total
extern int32_t whiteFlashDuration;
// Starts the additive white flash: `frames` left of `duration` in all.
inline void StartWhiteFlash(int32_t frames, int32_t duration) {
  whiteFlashFrames = frames;
  whiteFlashDuration = duration;
}
extern int32_t armorBreakFrames;
extern int32_t armorBreakDuration;
extern int32_t armorBreakBannerFrames;
extern int32_t phaseBreakFrames;
extern int32_t phaseBonusBannerFrames;
extern uint8_t openingScene;  // the opening pages of stage 9 run over the stage

// ---------------------------------------------------------------------------
// Story text, scripted walking and quips
// ---------------------------------------------------------------------------

enum : uint8_t {  // scenarioPart
  SCENARIO_NONE = 0,
  SCENARIO_AREA_START = 1,
  SCENARIO_BOSS_AREA = 2,
  SCENARIO_AFTER_BOSS = 3,
  SCENARIO_EVENT = 4,
  SCENARIO_QUIP = 5,
};

extern uint8_t scenarioPart;
extern int32_t windowAnim;        // 12 opening, -12 closing, 0 still
extern int32_t messageLineIndex;  // index given to the last StartMessage
extern int32_t AutoMove_R[4];     // scripted walking: 0 the character, 2 the story characters
extern int32_t AutoMove_L[4];
extern int32_t stageEventId;  // running stage event, 0 none
extern int32_t EVENT_TIME;    // its tick counter

constexpr int QUIP_CATEGORIES = 16;
constexpr int QUIP_LINES = 16;
extern int32_t quipTable[QUIP_CATEGORIES][QUIP_LINES];  // line-file entries per category
extern int32_t quipCounts[QUIP_CATEGORIES];
extern uint8_t quipOnceFlags[16];  // cleared at every script load
extern uint8_t onceFlags[16];      // cleared at every area start

// One-time tutorial latches, cleared at every area start with onceFlags.
extern uint8_t armorBreakTutorialShown;
extern uint8_t techniqueHitTutorialShown;
extern uint8_t attackHitTutorialShown;
extern uint8_t grazeTutorialShown;
extern uint8_t grazeSparkTutorialShown;
extern uint8_t criticalTutorialShown;
extern uint8_t powerTutorialShown;  // pop-up 18: power full on stage 0
// Clears the latches above, as every area start does.
void ClearTutorialLatches();

// ---------------------------------------------------------------------------
// Stage tallies read by the stage results (zeroed by a fresh stage entry)
// ---------------------------------------------------------------------------

// Tallies that hold everywhere: an unsigned counter that the game raises with
// no cap of its own (ALL_CREDIT, stageRetries, PARAM1, PARAM2, the boss-rush
// and burst tallies, any other 8-bit tally) stops at its largest value instead
// of wrapping to 0; raise it only with IncrementCapped. A cap a rule names
// (100, 255...) is passed as `cap`. A value stored "+ 1" in a byte record goes
// through ClampToByte.
template <typename T>
constexpr void IncrementCapped(T& counter, std::type_identity_t<T> cap = std::numeric_limits<T>::max()) {
  static_assert(std::is_unsigned_v<T>);
  if (counter < cap) counter = static_cast<T>(counter + 1);
}
// v limited to 0..255.
constexpr uint8_t ClampToByte(long long v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

extern int32_t stageTimeFrames;
extern uint8_t stageRetries;
extern int32_t EDAMAGE_SUM;  // damage dealt
extern int32_t damageTaken;
extern uint8_t chimyakuTapped[16];  // one per ley line of the stage
extern uint16_t eventFinishCount;
extern uint16_t resultCountA;  // boost launches
extern uint16_t resultCountB;  // marking grazes
extern uint16_t resultCountC;

// ---------------------------------------------------------------------------
// Marked-enemy event
// ---------------------------------------------------------------------------

// The one running scripted event started by hitting the marked enemy: water
// rising or falling, wind, debris, frozen enemies, thunder.
struct MarkedEnemyEvent {
  uint8_t active;
  uint8_t kind;       // 0..23
  uint16_t time;      // ticks since the start
  uint16_t duration;  // ends when time reaches it
  uint16_t frames;    // frames since the start
  uint16_t enemySlot;
  uint8_t dousesFires;
  uint8_t windBlowing;
  uint8_t opensLift2;
  uint8_t opensLift;
  uint8_t slowsEnemies;
  uint8_t waterDrift;  // 32 none, above falls, below rises
};

static_assert(sizeof(MarkedEnemyEvent) == 16);

extern MarkedEnemyEvent markedEnemyEvent;
extern int8_t waterOffset;  // how far the events moved the water in this area

// Water of the current area.
extern int32_t waterLevel;   // surface y; below 1 means no water
extern int32_t waterSplitY;  // surface below it is drawn as a middle layer

// Frame-wide values of the stage drawing.
extern int32_t shakeOffset;     // shake y offset taken at the top of the frame
extern uint8_t silhouetteMode;  // the knocked-out character shows as a silhouette
extern uint8_t tileMapDrop;     // a lift event lowers the tile map with EVENT_TIME

// ---------------------------------------------------------------------------
// Gimmicks
// ---------------------------------------------------------------------------

enum GimmickType : int16_t {
  GIMMICK_CHIMYAKU = 1,
  GIMMICK_BEAR_TRAP = 2,
  GIMMICK_CAGE_SWITCH = 3,
  GIMMICK_CAGE = 4,
  GIMMICK_SPEAR_TRAP = 5,
  GIMMICK_ROCK_SWITCH = 6,
  GIMMICK_ROLLING_ROCK = 7,
  GIMMICK_WILDFIRE = 8,
  GIMMICK_SEESAW = 9,
  GIMMICK_FLOATING_ISLAND = 10,
  GIMMICK_PENDULUM = 11,
  GIMMICK_LIFT = 12,
  GIMMICK_WATER = 13,
  GIMMICK_MAGMA = 14,
  GIMMICK_FALLING_BLOCK = 15,
  GIMMICK_GATE = 16,
  GIMMICK_GATE_SWITCH = 17,
  GIMMICK_WHIRLWIND = 18,
  GIMMICK_WHIRLWIND_SWITCH = 19,
};

// A piece of active stage furniture: trap, seesaw, island, pendulum, raft,
// lift, water, magma, falling block, gate, switch or whirlwind platform.
struct GimmickInstance {
  int16_t type;  // GimmickType
  float x, y;
  float velX, velY;      // per quarter step
  int16_t historyX[16];  // newest first
  int16_t historyY[16];
  int32_t timer;  // ticks in the current state
  int16_t state;  // 0 free, 1 placed, more per type
  int16_t angle;
  int16_t historyAngle[16];
  uint16_t trait;
  uint16_t selfIndex;
  uint16_t param;
  uint8_t facing;
};

constexpr int GIMMICK_COUNT = 64;
extern GimmickInstance gimmicks[GIMMICK_COUNT];

// The gimmick a slot reference names (a sub-spawn's trait, the prompt's
// gimmick...); nullptr for 999 and anything outside the table.
inline GimmickInstance* GimmickAt(long long slot) { return SlotAt(gimmicks, slot); }
