// The character: its record, its attack objects, the special rows and the
// running specials, and the gauges, combo values and tallies kept by its code.
#pragma once

#include <cstdint>

#include "common/slots.h"
#include "enemies/enemy.h"
#include "stage/geometry.h"

// ---------------------------------------------------------------------------
// Player record
// ---------------------------------------------------------------------------

enum PlayerState : uint8_t {
  PSTATE_STAND = 0,
  PSTATE_MOVE = 1,
  PSTATE_CROUCH = 2,  // also the air crouch
  PSTATE_AIR = 3,
  PSTATE_ATTACK = 4,
  PSTATE_AIR_ATTACK = 5,
  PSTATE_RECOVER = 7,  // boost (evasive dash)
  PSTATE_HURT = 8,
  PSTATE_DOWN = 9,
  PSTATE_BOUNCE = 10,  // knocked out
};

// Motion rows of the character; 0..49 have a sprite sheet, attack n plays n + 8.
enum PlayerAction : uint8_t {
  PSTD,
  PMOV,
  PCRH,
  PJMP,
  PBST,
  PCHG,
  PDMG,
  PDWN,
  A1,
  A2,
  A3,
  A4,
  AF1,
  AD1,
  AD2,
  JA1,
  JA2,
  JA3,
  JAD1,
  JAD2,
  A2C,
  A3C,
  A3_2C,
  A4C,
  AF1C,
  AD2C,
  JA3C,
  JAD1C,
  JAD2C,
  B1,
  B2,
  B3,
  B3_2,
  BD1,
  JB1,
  JBD1,
  C1,
  S1,
  S2,
  S3,
  S4,
  S5,
  S6,
  S7,
  S8,
  S9,
  S10,
  S11,
  S12,
  EMO,
};
static_assert(EMO == 49);

constexpr int PLAYER_ACTION_COUNT = 96;
constexpr int PLAYER_TRAIL = 32;
constexpr int PLAYER_AIM_TRAIL = 8;
constexpr int STYLE_COUNT = 4;

// The whole state of the character, one instance `player`. Positions are the
// centre of its 24 x 64 box (the feet are 32 px below y); speeds are per
// quarter step; timers count ticks unless noted. The record also carries the
// character's own motion tables.
struct PlayerRecord {
  uint8_t character;  // player variant, always 0

  float x, y;
  float dx, dy;
  float trailX[PLAYER_TRAIL];  // entry 0 is the position before the move
  float trailY[PLAYER_TRAIL];
  // Entry 0 of trailX and trailY before this frame's history shift: where
  // the character stood before the previous frame's move (the down states'
  // bounce tests compare the position with it).
  float lastTrailX, lastTrailY;
  float spawnRadius;

  int16_t muteki;    // invincibility; held while hitStop runs
  int32_t time;      // state timer
  int32_t moveTime;  // ticks of the running special move
  int16_t LIFE;      // 0..500; alive while > 0
  int16_t lifeBeforeHit;
  int8_t hitTimer;
  int16_t downGauge;

  uint8_t state;  // PlayerState
  uint8_t attackNo;
  uint8_t nextAttack;
  uint8_t nextAttackQueued;
  uint8_t action;  // PlayerAction
  uint8_t trailAction[PLAYER_TRAIL];
  uint8_t hitKind;  // reaction kind of the last hit taken
  uint16_t spriteAngle;
  uint16_t trailSpriteAngle[PLAYER_TRAIL];
  uint8_t frame;
  uint8_t trailCell[PLAYER_TRAIL];
  uint8_t spriteCell;

  uint8_t commandWindow;
  uint8_t commandKeys[3];  // 1 down, 2 left, 3 right, 4 up; newest first
  uint8_t ownerId;

  uint16_t hoverTime;
  uint8_t takeoffTimer;  // 6 at a jump press
  uint8_t j_num;         // double jump used
  uint16_t hitStop;
  uint16_t stunTime;
  uint8_t pose;  // boost kind 0..7
  uint8_t airBoosts;
  uint8_t hitRepeat;
  uint8_t facing;  // 0 right, 1 left
  uint8_t jumpf;   // airborne
  uint8_t launched;
  uint8_t attackHitFlag;
  uint8_t launchedEnemy;
  uint8_t launcherJump;
  uint8_t specialOverlayOff;
  uint8_t crouching;
  uint8_t moveActive;
  uint8_t burstFlag;
  uint8_t slopef;   // standing on line slopenum
  uint8_t k_landf;  // air crouch
  uint8_t critical;
  uint8_t ignoreTerrain;
  uint16_t criticalTime;
  uint16_t regenTime;
  uint16_t slopenum;  // 255 = no line
  uint8_t moveCode;   // special move 51..68 of the style
  uint16_t standUpTime;
  uint16_t land;
  uint16_t bossEffectTime;
  uint16_t airCrouchTime;
  uint16_t attackBuffTime;
  int32_t tmp1, tmp2;
  uint8_t gimmickLink, gimmickLinkB;

  float aimX, aimY;
  uint16_t KRAD;  // aim angle
  int16_t trailAimX[PLAYER_AIM_TRAIL];
  int16_t trailAimY[PLAYER_AIM_TRAIL];
  uint16_t trailKRAD[PLAYER_AIM_TRAIL];
  uint16_t escape;
  uint16_t markTime;
  uint16_t markedSlot;  // 999 none
  uint16_t markAnim;
  uint8_t markEventStarted;

  uint8_t style;  // 0..3
  uint8_t prevStyle;
  int16_t styleSwitchTimer;

  int16_t zoomTimer;

  uint8_t bossActionFlag;
  uint8_t inWater;
  int32_t splashX;
  int32_t splashSoundX;
  uint16_t styleCharge[STYLE_COUNT];
  uint16_t styleBuffTime;
  uint8_t styleBuffUsed;
  uint8_t gimmickFlag;
  uint16_t gimmickTimer;
  uint8_t gimmickValue;
  uint8_t defeatCause;
  uint8_t flightMode;

  MotionHeader motionHeaders[PLAYER_ACTION_COUNT];
  MotionFrame motionFrames[PLAYER_ACTION_COUNT][MOTION_FRAMES];

  // Read by the stage drawing and the marked-enemy events; nothing in the
  // character's own code sets them, so they stay 0.
  uint8_t grabbed;
  uint16_t mashCount;
  uint8_t captorIsGimmick;
  uint8_t intangible;
  uint16_t markAura;
};

extern PlayerRecord player;

// Gauges and run values kept outside the record.
extern uint16_t power;         // 0..4500
extern uint16_t prevPower;     // power at the end of the previous update
extern uint16_t subGauge;      // 0..subGaugeCap x 100
extern uint16_t subGaugeCap;   // in hundreds
extern uint16_t subGaugeMark;  // gauge value left by the last spend
extern int32_t score;
extern uint16_t lastEnemyTarget;    // remembered enemy slot, 999 none
extern int32_t recoverGuardFrames;  // enemy objects pass the character while > 0
extern int32_t pendingSlowMotion;   // raised during the attack-object pass
extern int32_t dropThrough;         // 1 in the frame the character drops through a bridge

// Combo values (HUD and hit code).
extern float comboProration;  // knock-value scale of the running combo
extern uint16_t comboDamage;
extern uint16_t comboHits;
extern uint16_t lastHitDamage;
extern uint16_t lastComboDamage;
extern uint16_t lastComboHits;
extern uint16_t maxComboDamage;
extern uint16_t comboShowFrames;

// Uses per attack number 0..27, then supers per style (entries 28..31).
extern uint16_t attackUseCounts[32];

// Extra-mode tallies kept by the hit code.
extern int32_t enbuDamageNoSuper;
extern int32_t enbuJuggleDamage;
extern int32_t enbuGroundDamage;
extern int32_t enbuDamageNoLauncher;
extern int32_t enbuBoostChainDamage;
extern int32_t enbuLauncherJumpDamage;
extern int32_t enbuJuggleFrames;
extern uint8_t enbuAttackGroupsUsed[5];
extern uint8_t bossRushTechniqueUsed;
extern uint8_t PARAM2;

// ---------------------------------------------------------------------------
// Special rows and running specials
// ---------------------------------------------------------------------------

enum : uint8_t {  // rowKind
  ROW_KIND_NORMAL = 0,
  ROW_KIND_SPECIAL = 1,  // declaration: timed, with cut-in and bonus
  ROW_KIND_LAST = 2,
};

// One boss phase or one of the character's supers. For supers the fields
// read as gaugeLevel, super id, duration, damage, -, price, -.
struct SpecialAttackRow {
  uint8_t bannerIndex;  // super rows: gaugeLevel; 255 in the first byte ends a table
  uint8_t rowKind;      // super rows: the super id
  int16_t life;         // super rows: duration
  uint16_t armor;       // super rows: damage percent
  uint8_t poolCost;
  uint16_t timeLimit;  // super rows: price
  int32_t bonus;
};

static_assert(sizeof(SpecialAttackRow) == 16);

constexpr int SUPER_COUNT = 12;
extern SpecialAttackRow playerSuperRows[SUPER_COUNT];

// A running special: slot 0 the character's super, slot 1 never started,
// slot 2 the boss phase.
struct ActiveSpecial {
  uint8_t active;
  uint8_t rowIndex;   // super id (slot 0) or boss phase row (slot 2)
  uint16_t timeLeft;  // counts down only for declarations
  uint16_t timeTotal;
  uint16_t loopTime;    // ticks since the cut-in ended; the boss's pattern clock
  uint16_t cutInTimer;  // 92 for a super, 142 for a declaration
  uint16_t loopTime2;   // ticks since the phase began
  int32_t currentBonus;
  int32_t fullBonus;
  uint8_t pool;  // slot 2: tokens from close evasions
  uint8_t poolMax;
};

static_assert(sizeof(ActiveSpecial) == 24);

constexpr int ACTIVE_SPECIAL_COUNT = 3;
extern ActiveSpecial activeSpecials[ACTIVE_SPECIAL_COUNT];

// One special move (codes 51..68, entry = code - 51).
struct SpecialMoveEntry {
  int16_t requirement;  // power spent by each volley
  int16_t maxTime;      // releasing after this moveTime ends the move
  int16_t lockTime;     // attacks and restarts refused until moveTime reaches it
  int16_t damagePercent;
  int16_t price;  // shop price
  int16_t next;   // entry of the next move of its chain, 0 last
};

constexpr int SPECIAL_MOVE_COUNT = 18;
extern const SpecialMoveEntry specialMoveTable[SPECIAL_MOVE_COUNT];

// ---------------------------------------------------------------------------
// Attack objects
// ---------------------------------------------------------------------------

enum AttackObjectState : uint8_t {
  ATTACK_FREE = 0,
  ATTACK_ACTIVE = 1,
  ATTACK_VANISHING = 2,
  ATTACK_APPEARING = 3,
  ATTACK_STATE_4 = 4,  // one boss kind's objects only
  ATTACK_BLOCKED = 9,  // touched terrain
};

enum AttackObjectSide : uint8_t {
  SIDE_PLAYER = 0,
  SIDE_ENEMY = 1,
};

// A hit box, shot, blade, beam or thrown thing. Slots 0..255 are the
// character's, 256..767 everyone else's; a slot is free while state is 0.
struct AttackObject {
  uint8_t ownerKind;   // enemy objects: owner's kind; character objects: 0
  uint8_t side;        // AttackObjectSide (other values only while aiming)
  float posX, posY;    // centre
  float velX, velY;    // per quarter step
  int16_t trailX[16];  // entry 0 newest
  int16_t trailY[16];
  float speed;
  uint16_t width, height;
  int32_t age;  // ticks since spawn
  uint8_t spawnFrame;
  uint16_t pattern;
  uint16_t patternArg;
  uint8_t state;  // AttackObjectState
  uint16_t angle;
  uint16_t trailAngle[16];
  uint8_t action;      // the owner's action at spawn
  uint16_t ownerSlot;  // 999 no owner slot
  uint16_t slot;       // own index
  uint8_t hitRepeat;
  uint16_t groundLine;
  uint8_t onGround;
  uint8_t freeMoving;
  uint8_t airborne;
  uint8_t facing;
  uint8_t kindFlag;  // enemy objects: stays after touching the character
  uint8_t hitSlots[ENEMY_SLOT_COUNT];
  uint8_t breaksGuard;
  uint8_t roundHitbox;
  uint8_t harmless;  // enemy objects: never touches the character
  uint8_t noOrbDrop;
  uint8_t drawVariant;
  uint8_t noTerrain;
};

constexpr int ATTACK_OBJECT_COUNT = 768;
constexpr int PLAYER_ATTACK_OBJECTS = 256;
extern AttackObject attackObjects[ATTACK_OBJECT_COUNT];

// The attack object a slot reference names (an effect's value, a rider's
// pattern, a gimmick's param...); nullptr for 999 and anything outside the table.
inline AttackObject* AttackObjectAt(long long slot) { return SlotAt(attackObjects, slot); }

// The positions the effect spawners take from a record.
inline WorldPoint PointOf(const PlayerRecord& record) { return {record.x, record.y}; }
inline WorldPoint PointOf(const AttackObject& object) { return {object.posX, object.posY}; }

// What both sides' spawners share. A launched object leaves along its
// header's launchAngle at launchSpeed (angle, speed, velX, velY); for an owner
// facing left the angle a is mirrored to 360 - a when a <= 360, else 1080 - a.
void LaunchAttackObject(AttackObject& object, const MotionHeader& header, uint8_t facing);
// All 16 history entries take the object's position (truncated) and angle.
void FillAttackObjectTrails(AttackObject& object);

// The character's constant motion data, filled at every resource load: the 96
// action headers, the frame table and the 12 super rows.
void FillPlayerActionHeaders(PlayerRecord& record);
void FillPlayerFrameTable(PlayerRecord& record);
void FillPlayerSpecialRecords();

// ---------------------------------------------------------------------------
// The character's routines that the stage frame calls
// ---------------------------------------------------------------------------

// One frame of the character: input, state and action, movement, attacks.
void UpdatePlayer(PlayerRecord& record);
// One pass over all attack objects, then a pending slow-motion request.
void UpdateAttackObjects();
// Per-tick countdowns of the running specials; also during a hit-stop.
void UpdateSpecialTimers();
// Pushes the held direction into the command buffer (runs during a hit-stop).
void RecordDirectionInput(PlayerRecord& record);
// The hit zoom after a finishing hit (runs during a hit-stop).
void UpdateHitZoom(PlayerRecord& record);
// The numbers StartPlayerAttack takes besides attack numbers.
constexpr int ATTACK_CONTEXT = 0;           // the close attack the situation gives
constexpr int ATTACK_GAUGE = 100;           // the gauge attack the situation gives
constexpr int ATTACK_EQUIPPED_SUPER = 555;  // the super of the current style
constexpr int ATTACK_NONE = 999;            // nothing (also "no follow-up")
// Starts attack n as action n + 8 from frame 0 (refused silently, or a
// special move in place of a close attack with nobody in reach).
void StartPlayerAttack(PlayerRecord& record, int attackNo);
// Starts phase row n of the boss in the given slot.
void StartBossPhase(EnemySlot& boss, int row);
// Starts super `id` in slot 0 (refused in the hurt states or below 500
// power): its cut-in, the freeze, flash and zoom, and its cost.
void StartPlayerSuper(PlayerRecord& record, int id);
// One frame of one of the character's attack objects: motion, terrain, hits.
void UpdatePlayerAttackObject(AttackObject& object);
// The start values of a freshly spawned object of the character (placement,
// direction, flags, birth effects and sound); param selects variants.
void SetUpPlayerAttackObject(AttackObject& object, int param);
// The flight of a launched object of the character for one frame: its
// action's behaviour, then the move by its velocity.
void MovePlayerAttackObject(AttackObject& object);
// The effects of a hit by one of the character's objects after the damage
// and the generic reaction: sparks and bursts, the enemy's flight, the hit
// sound, the style buff's sparkle, the marked event, the knock-back variant.
void HitEnemyWithPlayerObject(AttackObject& object, EnemySlot& enemy);
// The damage of a hit by the object on enemy slot `slot` from `base`: at
// least 1 for a damaging attack, doubled on the marked enemy, raised by the
// two buffs and the marked events, lowered on the hard difficulty.
int ComputeAttackDamage(const AttackObject& object, int base, int slot);
// Draws one of the character's attack objects.
void DrawPlayerAttackObject(AttackObject& object);
// Draws the cut-in of a running super or declaration.
void DrawCutIn();

// ---------------------------------------------------------------------------
// The character's routines that the other subsystems call
// ---------------------------------------------------------------------------

// Places a character attack object (slots 0..255, nothing when none is free)
// from the record's action and frame at its position; param goes unchanged to
// the action's set-up. Callers that spawn elsewhere pass a copy of the record
// moved to the spawn point with frame and time 0 and the action they want.
void SpawnPlayerAttackObject(const PlayerRecord& record, int param);
// The object of attack n from the record's position and facing: a copy of the
// record at frame 0 of action n + 8 with time and hitRepeat 0 is spawned; the
// record itself is not changed.
void SpawnPlayerAttackObjectFor(const PlayerRecord& record, int attackNo, int param);
// The enemy nearest to (x, y) within the radius, measured to the edge of its
// kind's box shrunk by 14 px a side; enemies more than 16 px behind the point
// (as the character faces) are ignored, requireLife skips those without life.
// 1 with the slot in out, or 0 with NO_SLOT in out.
uint8_t FindNearestEnemy(int32_t radius, float x, float y, uint16_t& out, uint8_t requireLife);
// Turns an object whose age lies strictly between the two ages toward the
// target its side names (0 the remembered enemy, 1 the character, 2 ahead of
// the aim point, 11..14 points around the object in its pattern), blending
// the new velocity with weight 4 x newWeight (newWeight in slow motion)
// against oldWeight; speed is kept.
void AimAttackObject(AttackObject& object, int32_t minAge, int32_t maxAge, int16_t oldWeight, int16_t newWeight);
// Chooses the sprite cell of the current action from the state, action and
// timers (it may switch the sheet by writing action), stores it in frame and
// spriteCell and returns it.
int SelectPlayerSpriteFrame(PlayerRecord& record);

// ---------------------------------------------------------------------------
// The character's own steps, called by UpdatePlayer
// ---------------------------------------------------------------------------

// States 0..3 and free flight: walking, crouching, the jumps, the bridge drop,
// the boost and super buttons.
void DrivePlayerActions(PlayerRecord& record);
// Enters the boost (state 7); its kind comes from the held directions.
void StartPlayerBoost(PlayerRecord& record);
// State 7: the boost's launch, flight, chaining and end.
void UpdatePlayerStateBehaviour(PlayerRecord& record);
// Keeps the 24 x 64 box on and between the current area's terrain lines
// after the move; also runs during a hit-stop.
void CollidePlayerWithTerrain(PlayerRecord& record);

// Attack input (states 0..3 and 7) and the running attack (states 4 and 5).
void HandlePlayerAttackButtons(PlayerRecord& record);
void AdvancePlayerAttack(PlayerRecord& record);
// The follow-up of the running attack for a press of the attack (0), gauge
// (1) or super (2) button, or ATTACK_NONE; a gauge follow-up and A2C's step
// are paid when chosen.
int NextAttackCode(PlayerRecord& record, int inputKind);
// The running attack's own script (movement, homing, extra objects,
// effects, the supers' timelines), before the speed eases and the frame steps.
void RunPlayerAttackBehaviour(PlayerRecord& record);
// The running special move, once per frame from the action driver.
void RunPlayerSpecialMove(PlayerRecord& record);
// The special move's aim: mode 1 at once (a move starts), mode 0 turning
// gradually; writes KRAD and the aim point, may write lastEnemyTarget.
void AimPlayerSpecialMove(PlayerRecord& record, int mode);
// States 8 (hurt), 9 (down) and 10 (knocked out).
void UpdatePlayerHurt(PlayerRecord& record);
void UpdatePlayerDown(PlayerRecord& record);
void UpdatePlayerKnockOut(PlayerRecord& record);

// The debug key (key 9 holds the character at 1 life, critical) exists only
// in debug builds.
#ifdef NDEBUG
inline constexpr bool PLAYER_DEBUG_KEYS = false;
#else
inline constexpr bool PLAYER_DEBUG_KEYS = true;
#endif
