// Enemy records: the motion records shared by every animated actor, the
// sixteen per-stage motion slots, the enemy slot table and the per-kind stats.
#pragma once

#include <cstdint>

#include "common/slots.h"
#include "stage/geometry.h"

// ---------------------------------------------------------------------------
// Motion records
// ---------------------------------------------------------------------------

// How one action's sprite sheet is cut and what an attack made by the action
// does when it lands.
struct MotionHeader {
    uint8_t folder;         // data folder: 0 "Resource", n "Resource%d"
    uint8_t frameCount;     // frames (= cells cut from the sheet)
    uint8_t sheetColumns;
    uint8_t sheetRows;
    uint16_t stunTime;      // hit-stun given to whoever the attack hits
    uint16_t hitStop;       // hit-pause value v (target pauses v/2 frames)
    uint16_t knockValue;    // character attacks: knock strength
    uint16_t damage;
    uint16_t impact;        // character: gain per hit; enemy: down-gauge amount
    uint16_t knockType;     // character: proration step; enemy: flinch class
    uint8_t hitKind;        // reaction kind 0..16
    uint8_t freeMoving;     // 1: spawned objects fly by themselves
    uint8_t terrainHit;     // 1: spawned objects collide with terrain lines
    uint16_t launchAngle;   // half-degrees, for a facing-right owner
    float launchSpeed;      // per quarter step
    uint8_t noAttackerStop; // 1: only the target shares the hit pause
};

// One frame of an action: how long it shows, how it is drawn and whether it
// spawns an attack object.
struct MotionFrame {
    uint16_t duration;      // ticks shown
    uint16_t cellWidth;
    uint16_t cellHeight;
    uint16_t pivotX;        // anchor inside the cell
    uint16_t pivotY;
    uint16_t objOffsetX;    // attack-object offset from the owner (negated facing left)
    int16_t objOffsetY;
    uint16_t objWidth;
    uint16_t objHeight;
    uint8_t spawnFlag;      // 1: spawn an object when the timer equals spawnTime
    uint16_t spawnTime;
    uint16_t lifetime;      // frames a glued object lives
    uint16_t cancelTime;    // character only: follow-up input read from here
    uint16_t chainTime;     // character only: queued follow-up starts here
    uint8_t spawnTime2;     // enemies: harmless warning spawn; character: charge count
};

static_assert(sizeof(MotionHeader) == 32);
static_assert(sizeof(MotionFrame) == 30);

constexpr int MOTION_SLOT_COUNT = 16;
constexpr int MOTION_ACTIONS = 32;
constexpr int MOTION_FRAMES = 32;
constexpr int ENEMY_KIND_COUNT = 41;

// Tables of the kind in each motion slot, rebuilt at every stage load.
extern MotionHeader enemyMotionHeaders[MOTION_SLOT_COUNT][MOTION_ACTIONS];
extern MotionFrame enemyMotionFrames[MOTION_SLOT_COUNT][MOTION_ACTIONS][MOTION_FRAMES];
// Motion slot of each enemy kind on the current stage (0 for kinds not present).
extern int32_t kindMotionSlot[ENEMY_KIND_COUNT];

// ---------------------------------------------------------------------------
// Enemy slots
// ---------------------------------------------------------------------------

enum EnemyState : uint8_t {
    ENEMY_FREE = 0,
    ENEMY_APPEARING = 1,
    ENEMY_NORMAL = 2,
    ENEMY_MOVING = 3,
    ENEMY_AIRBORNE = 4,
    ENEMY_STATE_5 = 5,      // handed to the think routine like 1..4
    ENEMY_ACTION = 6,
    ENEMY_KNOCKBACK = 7,
    ENEMY_DEFEATED = 8,
    ENEMY_STATE_9 = 9,      // handed to the think routine like 1..4
};

enum EnemyKind : uint8_t {
    KIND_NONE = 0,
    KIND_FUZZBALL_WHITE = 1,
    KIND_FUZZBALL_RED = 2,
    KIND_FUZZBALL_GREEN = 3,
    KIND_FUZZBALL_BLUE = 4,
    KIND_FUZZBALL_YELLOW = 5,
    KIND_FUZZBALL_BLACK = 6,
    KIND_RABBIT = 7,
    KIND_FAIRY = 8,
    KIND_FAIRY_GREEN = 9,
    KIND_FAIRY_BLUE = 10,
    KIND_FAIRY_WHITE = 11,
    KIND_FAIRY_BLACK = 12,
    KIND_FAIRY_VETERAN_1 = 13,
    KIND_FAIRY_VETERAN_2 = 14,
    KIND_GHOST_WHITE = 15,
    KIND_GHOST_RED = 16,
    KIND_EARTH_SPIRIT_1 = 17,
    KIND_EARTH_SPIRIT_2 = 18,
    KIND_UFO = 19,
    KIND_YINYANG_ORB = 20,
    KIND_HELL_RAVEN_1 = 21,
    KIND_HELL_RAVEN_2 = 22,
    KIND_OGRE = 23,
    KIND_TENGU = 24,
    KIND_KAPPA = 25,
    KIND_BREAKABLE_ROCK = 26,
    KIND_SHOT_RIDER = 27,
    KIND_CHAIN_SEGMENT = 28,
    KIND_STORY_ZUR = 29,
    KIND_BOSS_STAGE0 = 30,
    KIND_BOSS_STAGE1 = 31,
    KIND_BOSS_STAGE2 = 32,
    KIND_BOSS_STAGE3 = 33,
    KIND_BOSS_STAGE4 = 34,
    KIND_BOSS_STAGE5 = 35,
    KIND_BOSS_STAGE6 = 36,
    KIND_STORY_MOX = 37,
    KIND_STORY_DIB = 38,
    KIND_STORY_N_WOD = 39,
    KIND_STORY_N_LEP = 40,
};

// One non-player actor of the stage: an ordinary enemy, the stage boss (always
// slot 0), a breakable rock, a rider on a shot or a scripted story character.
// Positions are the foot point (the sprite's anchor).
struct EnemySlot {
    uint8_t kind;            // EnemyKind
    float E_X;
    float E_Y;
    float E_DX;              // per quarter step
    float E_DY;              // per quarter step, positive = down
    float trailX[16];        // entry 0 newest
    float trailY[16];
    float speed;
    int16_t guard;           // > 0 cannot be hit; < 0 armored
    int16_t guardPrev;
    int32_t E_TIME;          // state timer, +1 per tick
    uint16_t placementIndex; // spawn point, 999 = spawned directly
    int16_t E_AMOR;
    int16_t armorMax;
    int16_t E_LIFE;
    int16_t lifeMax;
    int16_t lifeBeforeHit;
    int8_t hitTimer;
    uint8_t phasesLeft;
    int16_t damageReceived;
    uint8_t state;           // EnemyState
    uint8_t actionArg;       // action = actionArg + 6 in the action state
    uint8_t action;
    uint8_t trailAction[16]; // history of drawnAction
    uint8_t drawnAction;
    uint8_t hitKind;
    uint16_t angle;          // half-degrees
    uint16_t trailAngle[16];
    uint8_t frame;
    uint8_t trailSprite[16];
    uint8_t spriteFrame;
    uint16_t slot;           // own index
    uint16_t hitStop;
    uint16_t stunTime;
    uint16_t knockValue;
    uint8_t landTimer;
    uint16_t pattern;
    uint16_t patternArg;
    uint8_t facing;          // 0 right, 1 left
    uint8_t airborne;
    uint8_t shotHitPlayer;
    uint8_t launched;
    uint8_t hidden;
    uint8_t isBoss;
    uint8_t flying;
    uint8_t onGround;
    uint8_t step;
    uint16_t groundLine;
    int16_t aiTimer;
    uint16_t blockFlag;
    uint8_t situation;       // 1..13, where the character stands relative to it
    uint8_t inWater;
    int32_t waterEntryX;
    uint8_t noDamageTally;   // 1: damage to it is not tallied
};

constexpr int ENEMY_SLOT_COUNT = 64;
constexpr int TRACKED_ENEMY_COUNT = 4;

extern EnemySlot enemySlots[ENEMY_SLOT_COUNT];
extern uint8_t enemySlotCount;           // slots walked by the enemy loops (64)
// Slot of the enemy last spawned under each track id (scripts use 1 and 2).
extern int32_t trackedEnemies[TRACKED_ENEMY_COUNT];
// Live enemies of this frame, breakable rocks not counted.
extern int32_t ENEMY;

// The enemy an enemy-slot reference names (lastEnemyTarget, markedSlot, an
// attack object's ownerSlot, an effect's value...); nullptr for 999 and for
// anything outside the table.
inline EnemySlot* EnemyAt(long long slot) { return SlotAt(enemySlots, slot); }
// The enemy last spawned under track id `track`; nullptr when the id or the
// slot it holds lies outside its table.
inline EnemySlot* TrackedEnemy(long long track) {
    const int32_t* slot = SlotAt(trackedEnemies, track);
    return slot != nullptr ? EnemyAt(*slot) : nullptr;
}
// An enemy's foot point.
inline WorldPoint PointOf(const EnemySlot& enemy) { return {enemy.E_X, enemy.E_Y}; }

// Per-kind row: spawn life, score, marked event and the body box.
struct EnemyKindStats {
    int32_t life;
    int32_t defeatScore;
    int32_t markEvent;
    int32_t reserved;
    int32_t centerX;         // body centre from the foot point (mirrored by facing)
    int32_t centerY;
    int32_t halfWidth;
    int32_t halfHeight;
};

static_assert(sizeof(EnemyKindStats) == 32);

extern const EnemyKindStats enemyKindStatsDefaults[ENEMY_KIND_COUNT];
// Working copy refilled from the defaults at every stage load.
extern EnemyKindStats enemyKindStats[ENEMY_KIND_COUNT];

// An enemy's body centre: E_X + (1 - 2 * facing) * centerX, E_Y + centerY of
// its kind's row (a kind outside the table has no offset).
inline WorldPoint BodyCentreOf(const EnemySlot& enemy) {
    const EnemyKindStats* stats = SlotAt(enemyKindStats, enemy.kind);
    if (stats == nullptr) return PointOf(enemy);
    return {enemy.E_X + static_cast<float>((1 - 2 * enemy.facing) * stats->centerX),
            enemy.E_Y + static_cast<float>(stats->centerY)};
}

// Sets up the current stage's enemy kinds and motion slots and loads their
// sheets into enemySheetImages and the stage's cut-ins into stageCutImages.
void LoadStageEnemies();

// ---------------------------------------------------------------------------
// The enemy routines that the stage frame calls
// ---------------------------------------------------------------------------

struct AttackObject;

// The enemy pass of one frame: spawning, counting, dispatch, falling out.
void UpdateEnemies();
// Places an enemy in the first free slot and records the slot in
// trackedEnemies[trackIndex]. direct: stands at (x, y); otherwise from spawn
// point pointIndex.
void SpawnEnemy(int kind, int direct, float x, float y, int pointIndex, int variant, int trackIndex, int quiet);
// silent != 0 clears every slot quietly; 0 spares breakable rocks and bursts the rest.
void ClearEnemies(int silent);
// Draws every live enemy slot.
void DrawEnemies();
// Draws one attack object of the enemies' side.
void DrawEnemyAttackObject(AttackObject& object);

// ---------------------------------------------------------------------------
// Enemy routines that the other subsystems call
// ---------------------------------------------------------------------------

// Puts the enemy into the action state: state 6, actionArg a, action a + 6,
// E_TIME, frame, pattern, patternArg and step 0.
void EnterEnemyAction(EnemySlot& enemy, int action);
// Places an enemy-side attack object (slots 256..767, nothing when none is
// free) from the record's kind, action and frame at its position. The record
// may be a temporary copy of a slot (a copy spawn) or a blank record with slot
// 999; pattern goes to the kind's set-up (taken as unsigned 16-bit); harmless
// non-zero: the object never touches the character.
void SpawnEnemyAttackObject(const EnemySlot& enemy, int pattern, int harmless);
// The defeated state (8): throws, bounces and removes a beaten enemy or lets
// a surviving one get up. Works on any record, not only on a member of
// enemySlots. simulate: the record is a private copy stepped to predict its
// flight; the update then changes only the copy's own fields (motion, timers,
// state) and adds no score, plays no sound, spawns nothing, draws no random
// number and writes no global or other slot.
void UpdateDefeatedEnemy(EnemySlot& enemy, bool simulate);
