// Enemy records: the motion records shared by every animated actor, the
// sixteen per-stage motion slots, the enemy slot table and the per-kind stats.
#pragma once

#include <cstdint>

#include "common/slots.h"
#include "stage/geometry.h"
#include "stage/stage_state.h"

// ---------------------------------------------------------------------------
// Motion records
// ---------------------------------------------------------------------------

// How one action's sprite sheet is cut and what an attack made by the action
// does when it lands. The character keeps 96 of these in its own record; the
// enemies share the sixteen motion slots below. Where a field means something
// else on the two sides, both meanings are given ("character" / "enemy").
struct MotionHeader {
  uint8_t folder;          // data folder of the sheet: 0 "Resource", n > 0 "Resource%d"
  uint8_t frameCount;      // frames of the action = cells cut from its sheet; the
                           // action ends when its frame index reaches this
  uint8_t sheetColumns;    // cells per sheet row
  uint8_t sheetRows;       // rows of cells in the sheet
  uint16_t stunTime;       // hit-stun ticks given to whoever the attack hits (target's stunTime)
  uint16_t hitStop;        // hit-pause value v: the target pauses v/2 frames, the attacker
                           // too unless noAttackerStop (an enemy only for a glued strike);
                           // a glued strike also freezes the game v/3 frames; screen shake
                           // 4 * (v/2), at least 4
  uint16_t knockValue;     // character: knock strength copied (doubled, prorated, at least
                           // 16) into the hit enemy's knockValue. enemy: unused
  uint16_t damage;         // base damage of the attack
  uint16_t impact;         // character: score and power gain per hit.
                           // enemy: added to the character's downGauge by flinch classes 0..2
  uint16_t knockType;      // character: proration, each further hit of the same object keeps
                           // 100 - value/2 percent of the knock.
                           // enemy (hitKind 0, 1, 2, 13): flinch class 0 hurt + muteki 60,
                           // 1 hurt, 2 down gauge only (hurt once it fills), 3+ no flinch
  uint8_t hitKind;         // reaction kind 0..16. enemy attacks: the character's generic
                           // reaction; character attacks: becomes the hit enemy's hitKind
                           // (its knock-back and defeat physics)
  uint8_t freeMoving;      // 1: a spawned object flies by itself from launchAngle/launchSpeed;
                           // 0: glued to the owner at the owner's current frame offset
  uint8_t terrainHit;      // 1: spawned objects collide with terrain lines
  uint16_t launchAngle;    // half-degrees for a facing-right owner; facing left it mirrors
                           // to 360 - a when a <= 360, else 1080 - a
  float launchSpeed;       // per quarter step
  uint8_t noAttackerStop;  // 0: the attacker shares the hit pause; 1: only the target pauses

  friend bool operator==(const MotionHeader&, const MotionHeader&) = default;  // field by field, not padding
};

// One frame of an action: how long it shows, how it is drawn and whether it
// spawns an attack object. The owner's frame timer is E_TIME for an enemy and
// time for the character; spawns are tested on ticks only.
struct MotionFrame {
  uint16_t duration;    // ticks shown; the timer reaching it advances the frame
  uint16_t cellWidth;   // frame 0's cell size cuts the whole sheet (0 in frame 0: the
  uint16_t cellHeight;  // action and every later one of the slot get no images); a
                        // frame's own width places mirrored sprites
  uint16_t pivotX;      // anchor inside the cell, drawn on the actor's position
  uint16_t pivotY;      // (mirrored: cellWidth - pivotX)
  uint16_t objOffsetX;  // attack-object offset from the owner (negated facing left)
  int16_t objOffsetY;
  uint16_t objWidth;  // attack-object hit box
  uint16_t objHeight;
  uint8_t spawnFlag;  // 1: spawn an object on the tick the timer equals spawnTime
  uint16_t spawnTime;
  uint16_t lifetime;    // frames a glued object spawned here lives
  uint16_t cancelTime;  // character only: follow-up input read from this timer (0 none)
  uint16_t chainTime;   // character only: a queued follow-up starts here (0 none)
  uint8_t spawnTime2;   // enemy: timer of a second, harmless warning spawn (0 none).
                        // character: charge count, the frame where a held attack
                        // turns powered (slow motion 4 * value frames, frame held
                        // until a tick counter from 1 reaches the value)

  friend bool operator==(const MotionFrame&, const MotionFrame&) = default;  // field by field, not padding
};

static_assert(sizeof(MotionHeader) == 32);
static_assert(sizeof(MotionFrame) == 30);

constexpr int MOTION_SLOT_COUNT = 16;
constexpr int MOTION_ACTIONS = 32;
constexpr int MOTION_FRAMES = 32;
constexpr int ENEMY_KIND_COUNT = 41;

// Tables of the kind in each motion slot, rebuilt at every stage load by the
// kinds' fillers (enemies/motion_tables.h). Read them through the lookups
// below (MotionHeaderOf, MotionFrameOf), never by index.
//
// Enemy actions: 0 standing, 1 moving, 2 airborne, 3 knocked back, 4 defeated,
// 5 the image spun while a launched body flies, 6..31 the actions started by
// EnterEnemyAction (argument n plays action n + 6). A kind fills only the
// actions it uses.
extern MotionHeader enemyMotionHeaders[MOTION_SLOT_COUNT][MOTION_ACTIONS];
extern MotionFrame enemyMotionFrames[MOTION_SLOT_COUNT][MOTION_ACTIONS][MOTION_FRAMES];
// Motion slot of each enemy kind on the current stage. 0 means both "slot 0"
// and "kind not on this stage", so a kind the stage does not load reads slot
// 0's tables (kept as the game has it: only a stray spawn meets it).
extern int32_t kindMotionSlot[ENEMY_KIND_COUNT];
// The kind whose tables each motion slot holds on this stage (0: none).
extern uint8_t motionSlotKind[MOTION_SLOT_COUNT];

// ---------------------------------------------------------------------------
// Enemy slots
// ---------------------------------------------------------------------------

enum EnemyState : uint8_t {
  ENEMY_FREE = 0,
  ENEMY_APPEARING = 1,
  ENEMY_NORMAL = 2,
  ENEMY_MOVING = 3,
  ENEMY_AIRBORNE = 4,
  ENEMY_STATE_5 = 5,  // handed to the think routine like 1..4
  ENEMY_ACTION = 6,
  ENEMY_KNOCKBACK = 7,
  ENEMY_DEFEATED = 8,
  ENEMY_STATE_9 = 9,  // handed to the think routine like 1..4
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
// Positions are the sprite's anchor and the centre of the 24 x 64 terrain
// box, like the character's: the feet are 32 px below E_Y.
struct EnemySlot {
  uint8_t kind;  // EnemyKind
  float E_X;
  float E_Y;
  float E_DX;        // per quarter step
  float E_DY;        // per quarter step, positive = down
  float trailX[16];  // entry 0 newest
  float trailY[16];
  float speed;
  int16_t guard;  // > 0 cannot be hit; < 0 armored
  int16_t guardPrev;
  int32_t E_TIME;           // state timer, +1 per tick
  uint16_t placementIndex;  // spawn point, 999 = spawned directly
  int16_t E_AMOR;
  int16_t armorMax;
  int16_t E_LIFE;
  int16_t lifeMax;
  int16_t lifeBeforeHit;
  int8_t hitTimer;
  uint8_t phasesLeft;
  int16_t damageReceived;
  uint8_t state;      // EnemyState
  uint8_t actionArg;  // action = actionArg + 6 in the action state
  uint8_t action;
  uint8_t trailAction[16];  // history of drawnAction
  uint8_t drawnAction;
  uint8_t hitKind;
  uint16_t angle;  // half-degrees
  uint16_t trailAngle[16];
  uint8_t frame;
  uint8_t trailSprite[16];
  uint8_t spriteFrame;
  uint16_t slot;  // own index
  uint16_t hitStop;
  uint16_t stunTime;
  uint16_t knockValue;
  uint8_t landTimer;
  uint16_t pattern;
  uint16_t patternArg;
  uint8_t facing;  // 0 right, 1 left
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
  uint8_t situation;  // 1..13, where the character stands relative to it
  uint8_t inWater;
  int32_t waterEntryX;
  uint8_t noDamageTally;  // 1: damage to it is not tallied
};

constexpr int ENEMY_SLOT_COUNT = 64;
constexpr int TRACKED_ENEMY_COUNT = 4;

extern EnemySlot enemySlots[ENEMY_SLOT_COUNT];
extern uint8_t enemySlotCount;  // slots walked by the enemy loops (64)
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
  int32_t centerX;  // body centre from the foot point (mirrored by facing)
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

// ---------------------------------------------------------------------------
// Motion record lookups
// ---------------------------------------------------------------------------
//
// An enemy's records are those of its kind's motion slot (kindMotionSlot).
// An action or frame outside 32 x 32, or a kind outside the 41 kinds, reads as
// an all-zero record (frameCount 0, duration 0): never past the tables.

struct AttackObject;
struct EnemyPlacement;

// Header of `action` and its frame `frame` in the motion slot of `kind`.
const MotionHeader& KindMotionHeader(int kind, int action);
const MotionFrame& KindMotionFrame(int kind, int action, int frame);
// An enemy's current action and frame (its action, frame).
const MotionHeader& MotionHeaderOf(const EnemySlot& enemy);
const MotionFrame& MotionFrameOf(const EnemySlot& enemy);
// An enemy-side attack object's spawning records: its owner kind, the action
// that spawned it and the frame it was spawned at (ownerKind, action, spawnFrame).
const MotionHeader& MotionHeaderOf(const AttackObject& object);
const MotionFrame& MotionFrameOf(const AttackObject& object);

// ---------------------------------------------------------------------------
// Stage set-up
// ---------------------------------------------------------------------------

// At a stage entry in STATE_STAGE (nothing otherwise): refills enemyKindStats
// from the defaults, gives the stage's kinds their motion slots and tables,
// cuts their sheets into enemySheetImages and loads the stage's cut-ins into
// stageCutImages 0..7. The resource loader deletes both image tables first.
void LoadStageEnemies();

// ---------------------------------------------------------------------------
// The enemy routines that the stage frame calls
// ---------------------------------------------------------------------------

// The enemy pass of one frame: the spawn points of the area, then each live
// slot below enemySlotCount in index order (a slot filled ahead of the loop is
// visited in the same pass): its state handler, the ENEMY count, water
// splashes, falling out of the area, the boss's guard-return flash and the
// slot's tick timers; last the marked enemy's ambient particles.
void UpdateEnemies();
// Places an enemy in the first free slot below enemySlotCount (none free:
// nothing). direct != 0: `kind` at (x, y) with `variant` as its pattern,
// facing the character. direct 0: kind, place and trait from spawn point
// pointIndex of the current area (x, y and variant unused). A kind outside
// 1..40, a point outside 0..63 or a point of kind 0 spawns nothing. Track ids
// 1 and 2 record the slot in trackedEnemies; quiet != 0 keeps damage dealt to
// it out of the damage tally.
void SpawnEnemy(int kind, int direct, float x, float y, int pointIndex, int variant, int trackIndex, int quiet);
// silent != 0 frees all 64 slots quietly; 0 frees all but breakable rocks and
// bursts those within 800 px of the character. Both forget lastEnemyTarget.
void ClearEnemies(int silent);
// Draws every live enemy slot that is not hidden, in slot order: its tint
// (a beaten body's red blink, the marked enemy's pulse), its cell from
// SelectEnemySpriteFrame and the drawing rule of its kind. A sprite-frame rule
// may change `action` for the draw only: afterwards drawnAction holds the row
// drawn and action is back. Leaves the colour scale and blend mode as its last
// draw set them.
void DrawEnemies();
// The cell to draw in the enemy's current action, by kind; also stored in
// spriteFrame. A kind's rule may change `action` (see DrawEnemies).
uint8_t SelectEnemySpriteFrame(EnemySlot& enemy);
// For a sprite-frame rule whose cell may run past its row where the kind's
// rules leave it open: a cell at or past the frameCount of the action the
// enemy now shows becomes that action's last cell (a row without cells keeps
// the cell, which draws nothing). Elsewhere a cell past the row draws nothing.
uint8_t LastCellIfPast(const EnemySlot& enemy, int cell);
// One frame of one attack object of the enemies' side: its flight or its
// place on the owner, the terrain step, the meeting with the character (a
// graze past a boosting character, or a hit with its generic reaction) and
// the end of its life.
void UpdateEnemyAttackObject(AttackObject& object);
// Draws one attack object of the enemies' side by its owner kind's drawing
// (a kind without one draws nothing).
void DrawEnemyAttackObject(AttackObject& object);

// ---------------------------------------------------------------------------
// Enemy routines that the other subsystems call
// ---------------------------------------------------------------------------

// Puts the enemy into the action state: state 6, actionArg a, action a + 6,
// E_TIME, frame, pattern, patternArg and step 0.
void EnterEnemyAction(EnemySlot& enemy, int action);
// Where the character stands relative to the enemy, as code 1..13 in
// `situation` (far, middle or near band; above, level or below; facing and
// attacking). Evaluated only when period is 1, or on a tick with
// G_TIME mod period = 1; otherwise `situation` keeps its code.
void ClassifyPlayerSituation(EnemySlot& enemy, int period);
// The enemy terrain step: ground following, landing, walls, the arena clamp
// of the running stage event and walking off ledges, with the body as a
// 24 x 64 box moving from (trailX[0], trailY[0]). Nothing while aiTimer or
// hitStop runs. simulate: a private copy's step (see UpdateDefeatedEnemy),
// which plays no sound.
void CollideEnemyWithTerrain(EnemySlot& enemy, bool simulate = false);
// The ground line moves by itself (a platform or a seesaw plank): a body or an
// object keeps standing on it even when the floor probe finds nothing.
bool IsMovingGroundLine(uint16_t groundLine);
// The spawn point the enemy came from; nullptr for a direct spawn (999) and
// any index past the area's 64 points, so a rule that compares with the
// point is skipped.
EnemyPlacement* SpawnPointOf(const EnemySlot& enemy);

// The state handlers' history shift: four entries per frame, one in slow
// motion, the newest entries all taking the current values. The full shift
// covers E_X, E_Y, spriteFrame, angle and drawnAction; the position shift
// E_X and E_Y only.
void ShiftEnemyHistories(EnemySlot& enemy);
void ShiftEnemyPositionHistory(EnemySlot& enemy);

// ---------------------------------------------------------------------------
// State handlers and the think dispatcher
// ---------------------------------------------------------------------------

// States 1..5 and 9: the histories, blockFlag cleared, then (unless in hit
// pause or in the practice mode) the kind's think routine.
void ThinkEnemy(EnemySlot& enemy);
// State 6: the kind's action routine, movement, frames and object spawns.
void UpdateActingEnemy(EnemySlot& enemy);
// The kind's behaviour during an action; run only by UpdateActingEnemy.
void ActEnemy(EnemySlot& enemy);
// State 7: the hit reaction.
void UpdateKnockedBackEnemy(EnemySlot& enemy);
// Places an enemy-side attack object (slots 256..767, nothing when none is
// free) from the record's kind, action and frame at its position. The record
// may be a temporary copy of a slot (a copy spawn) or a blank record with slot
// 999; pattern goes to the kind's set-up (taken as unsigned 16-bit); harmless
// non-zero: the object never touches the character.
void SpawnEnemyAttackObject(const EnemySlot& enemy, int pattern, int harmless);
// The owner kind's start values for a freshly spawned object, run by the
// spawner before the object's histories are filled.
void SetUpEnemyAttackObject(AttackObject& object, uint16_t pattern);
// The defeated state (8): throws, bounces and removes a beaten enemy or lets
// a surviving one get up. Works on any record, not only on a member of
// enemySlots. simulate: the record is a private copy stepped to predict its
// flight; the update then changes only the copy's own fields (motion, timers,
// state) and adds no score, plays no sound, spawns nothing, draws no random
// number and writes no global or other slot.
void UpdateDefeatedEnemy(EnemySlot& enemy, bool simulate);

// Turns an enemy toward the character: facing left (1) when the character
// stands at or left of it.
void FaceCharacter(EnemySlot& enemy);

// Multiplies a speed by k once per quarter step: k to the fourth over a frame,
// k once in slow motion. settle: a speed left below 0.5 in size becomes 0.
void DampPerQuarterStep(float& speed, float k, bool settle = false);
// The same with the factor taken in double precision: the speed times k to
// the fourth over a frame (k once in slow motion), stored back as a float.
void DampPerQuarterStepDouble(float& speed, double k, bool settle = false);

// Moves a body by its speeds over one frame, per quarter step (x 4, x 1 in
// slow motion); with markedSlowdown, half that while the marked enemy's event
// slows enemies. No terrain step.
void MoveEnemyBySpeeds(EnemySlot& enemy, bool markedSlowdown);

// What the free-moving objects of the enemy kinds and the bosses share.
//
// One frame of flight: position += velocity per quarter step taken.
void FlyEnemyShot(AttackObject& object);
// The object's age as its drawing reads it: a quarter per sub-step in slow motion.
double SmoothShotAge(const AttackObject& object);
// Four afterimages from the trail entries 0, 4, 8 and 12, each once the
// object is old enough to have left it: draw(k, entry) for k = 0..3.
// (Object is AttackObject, whose definition this header does not include.)
template <typename Object, typename Draw>
void Afterimages(const Object& object, Draw draw) {
  for (int k = 0; k < 4; ++k)
    if (object.age >= k + 1) draw(k, 4 * k);
}

// The hard difficulty is chosen: the rules of enemies, bosses and their
// launchers that differ by difficulty ask this.
inline bool HardDifficulty() { return difficulty == DIFFICULTY_HARD; }
