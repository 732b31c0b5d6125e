// The routines of the ordinary enemy kinds, by role, as the per-kind
// dispatchers reach them (named by role and two-digit kind: ThinkKind07).
// Each kind or school of kinds keeps its routines together in one file of
// this folder, in role order (think, act, sprite frame, set-up, move, hit,
// draw). The boss kinds' routines (30..36) are declared in bosses/boss.h.
//
// Adding a kind: define its routines in its file, declare each here and
// route the dispatchers' case for the kind to them.
#pragma once

#include "enemies/enemy.h"

// ---------------------------------------------------------------------------
// Think: the behaviour in states 1..5 and 9 (ThinkEnemy)
// ---------------------------------------------------------------------------

void ThinkKind01(EnemySlot& enemy);  // fuzzballs
void ThinkKind02(EnemySlot& enemy);
void ThinkKind03(EnemySlot& enemy);
void ThinkKind04(EnemySlot& enemy);
void ThinkKind05(EnemySlot& enemy);
void ThinkKind06(EnemySlot& enemy);
void ThinkKind07(EnemySlot& enemy);  // rabbit
void ThinkKind08(EnemySlot& enemy);  // fairies
void ThinkKind09(EnemySlot& enemy);
void ThinkKind10(EnemySlot& enemy);
void ThinkKind11(EnemySlot& enemy);
void ThinkKind13(EnemySlot& enemy);  // veteran fairies
void ThinkKind14(EnemySlot& enemy);
void ThinkKind15(EnemySlot& enemy);  // ghost and earth-spirit turrets
void ThinkKind16(EnemySlot& enemy);
void ThinkKind17(EnemySlot& enemy);
void ThinkKind19(EnemySlot& enemy);  // UFO
void ThinkKind23(EnemySlot& enemy);  // ogre
void ThinkKind26(EnemySlot& enemy);  // breakable rock
void ThinkKind27(EnemySlot& enemy);  // shot rider
void ThinkKind28(EnemySlot& enemy);  // chain segment
void ThinkKind37(EnemySlot& enemy);  // story characters
void ThinkKind38(EnemySlot& enemy);
void ThinkKind39(EnemySlot& enemy);
void ThinkKind40(EnemySlot& enemy);

// The rock's and the chain segments' end of appearing: on the tick its
// E_TIME is 1 an appearing body enters state 2 with E_TIME 0 (true then).
bool StandUpOnAppearingTick(EnemySlot& enemy);

// The chain segments' pose table (chain_segments.cpp): pose q, segment p is
// record q * 22 + p, its offset from its anchor point and the anchor it hangs
// from (0 upper left, 1 upper right, 2 lower left, 3 lower right).
struct LimbPose {
  int16_t dx, dy, anchor;
};
constexpr int LIMB_POSE_COUNT = 9;
constexpr int LIMB_SEGMENT_COUNT = 22;
extern const LimbPose limbPoses[LIMB_POSE_COUNT * LIMB_SEGMENT_COUNT];

// ---------------------------------------------------------------------------
// Act: the behaviour during an action, state 6 (ActEnemy), run on every
// frame of the action outside hit pause, before the body moves and the
// motion frame advances. Kinds 3, 4, 5, 37, 39 and 40 keep their few act
// rules here too, written by their kinds' files.
// ---------------------------------------------------------------------------

void ActKind01(EnemySlot& enemy);  // fuzzballs
void ActKind02(EnemySlot& enemy);
void ActKind03(EnemySlot& enemy);
void ActKind04(EnemySlot& enemy);
void ActKind05(EnemySlot& enemy);
void ActKind06(EnemySlot& enemy);
void ActKind07(EnemySlot& enemy);  // rabbit
void ActKind08(EnemySlot& enemy);  // fairies
void ActKind09(EnemySlot& enemy);
void ActKind10(EnemySlot& enemy);
void ActKind11(EnemySlot& enemy);
void ActKind13(EnemySlot& enemy);  // veteran fairies
void ActKind14(EnemySlot& enemy);
void ActKind23(EnemySlot& enemy);  // ogre
void ActKind37(EnemySlot& enemy);  // story characters
void ActKind38(EnemySlot& enemy);
void ActKind39(EnemySlot& enemy);
void ActKind40(EnemySlot& enemy);

// "Forward at speed" of every kind's rules: +speed facing right, -speed
// facing left (defined with the fairies).
float ForwardSpeed(const EnemySlot& enemy, float speed);

// ---------------------------------------------------------------------------
// The fairy skeleton (fairies.cpp), shared by every fairy kind (8..11, 13, 14)
// ---------------------------------------------------------------------------

// The fairies' actions (EnterEnemyAction's argument): attack A (row 6), the
// look-around (row 7) and attack B (row 8).
constexpr int FAIRY_ATTACK_A = 0;
constexpr int FAIRY_LOOK_AROUND = 1;
constexpr int FAIRY_ATTACK_B = 2;

// The think of states 1..5 by the kind's row: appearing, hovering with its
// attack window and roll, patrolling, drifting after a blow.
void ThinkFairy(EnemySlot& enemy);
// The look-around (action 7): it gives up into a patrol (the blue fairy: back
// to hovering) or turns into an attack once the character is in front.
void LookAroundFairy(EnemySlot& enemy);
// The body cell of every fairy: hoverCells cells of the hover rows (12, or 10
// for the veterans); attackBShowsFrame: attack B shows its frame, else cell 0.
uint8_t FairySpriteCell(const EnemySlot& enemy, int hoverCells, bool attackBShowsFrame);
// The fairy patrols from where it is: state 3, E_DY 0, forward at 0.4, E_TIME 0.
void StartFairyPatrol(EnemySlot& enemy);
// The wind-up glow of an attack: effect 116 on the fairy, naming its slot.
void SpawnFairyGlow(const EnemySlot& enemy);

// ---------------------------------------------------------------------------
// The ground walkers' skeleton (ogre.cpp), shared by the ogre and the rabbit
// ---------------------------------------------------------------------------

// Where the character stands from the walker: dx = its x - E_X, dy = its
// y - E_Y, and their sizes.
struct WalkerSight {
  float dx, dy, adx, ady;
};
WalkerSight SightOf(const EnemySlot& enemy);
// The character is in front: dx < 0 facing left, dx >= 0 facing right.
bool SeesAhead(const EnemySlot& enemy, const WalkerSight& sight);
// The character's back is turned to the walker: both face the same way.
bool BackTurnedTo(const EnemySlot& enemy);
// On the frame where E_TIME equals t and a tick begins.
bool AtTick(const EnemySlot& enemy, int32_t t);
// Both speeds damped by k once per quarter step.
void DampBoth(EnemySlot& enemy, float k);
// The alert mark over the walker (effect 42, following its slot).
void SpawnAlertMark(const EnemySlot& enemy, int value);
// The charge glow of a strike (effect 116 naming the walker's slot).
void SpawnStrikeGlow(const EnemySlot& enemy);
// The point flash of a strike where effect `effectSlot` shows (none for NO_SLOT).
void FlashAtEffect(int effectSlot);
// The floor probe 24 px ahead; 0 when nothing is met there.
int ProbeFloorAhead(const EnemySlot& enemy);
// Crouches for a jump: state 4, E_TIME 0, E_DX 0, pattern 1.
void StartCrouchJump(EnemySlot& enemy);
// Starts action a (EnterEnemyAction) with `pattern` and patternArg 1.
void StartWalkerAction(EnemySlot& enemy, int action, uint16_t pattern = 0);
// State 4: the rising dust in the air; on the ground the crouch and, at tick
// 16 of a crouch (pattern 1), the take-off toward the character (waterRule:
// the ogre's higher leap out of water).
void WalkerJump(EnemySlot& enemy, bool waterRule);
// The gravity of a jump by pattern (1 high, 2 short, else the leap-in) up to
// its cap, and the charge glow on its tick (5 high, 1 short).
void WalkerFall(EnemySlot& enemy);
// The move of one frame (halved by the marked enemy's slowdown) and the
// terrain step.
void MoveWalker(EnemySlot& enemy);

// ---------------------------------------------------------------------------
// Attack objects: what a kind's objects do beyond the common machinery
// (SpawnEnemyAttackObject, UpdateEnemyAttackObject, DrawEnemyAttackObject),
// reached by the object's ownerKind. A kind without a hook of a role leaves
// that role to the machinery: its objects keep their spawn values, do not
// move by themselves, add nothing to a hit or are not drawn.
// ---------------------------------------------------------------------------

struct PlayerRecord;

// What the kinds' free-moving objects share (FlyEnemyShot, SmoothShotAge,
// Afterimages) is in enemies/enemy.h, with the bosses' objects.

// The fairies' charged bombs: 60 ticks charging (ATTACK_VANISHING) with
// sparks, then a flight of at most 72 ticks that ends early when the owner is
// knocked back or gone, and a burst once blocked.
struct FairyBombRules {
  bool thrown;    // charged: thrown at the character with act01; else dropped from rest, silently
  float gravity;  // added to velY per frame while flying (slowGravity in slow motion), up to 6
  float slowGravity;
  int burstSound;  // played by the burst and by a hit on the character
};
void MoveFairyBomb(AttackObject& object, const FairyBombRules& rules);
// A bomb's hit: it bursts on its next update; spark, sounds and a point flash.
void HitPlayerFairyBomb(AttackObject& object, PlayerRecord& record, int burstSound);
// The bomb's picture, charging or flying (sets no filter).
void DrawFairyBomb(const AttackObject& object, int shake);

// Set-up, right after the spawn placed the object and before its histories
// are filled; pattern is the spawner's.
void SetUpAttackObjectKind01(AttackObject& object, uint16_t pattern);  // fuzzballs and stage hazards
void SetUpAttackObjectKind02(AttackObject& object, uint16_t pattern);
void SetUpAttackObjectKind03(AttackObject& object, uint16_t pattern);
void SetUpAttackObjectKind04(AttackObject& object, uint16_t pattern);
void SetUpAttackObjectKind05(AttackObject& object, uint16_t pattern);
void SetUpAttackObjectKind06(AttackObject& object, uint16_t pattern);
void SetUpAttackObjectKind07(AttackObject& object, uint16_t pattern);  // rabbit
void SetUpAttackObjectKind08(AttackObject& object, uint16_t pattern);  // fairies
void SetUpAttackObjectKind09(AttackObject& object, uint16_t pattern);
void SetUpAttackObjectKind10(AttackObject& object, uint16_t pattern);
void SetUpAttackObjectKind11(AttackObject& object, uint16_t pattern);
void SetUpAttackObjectKind13(AttackObject& object, uint16_t pattern);  // veteran fairies
void SetUpAttackObjectKind14(AttackObject& object, uint16_t pattern);
void SetUpAttackObjectKind15(AttackObject& object, uint16_t pattern);  // turrets
void SetUpAttackObjectKind16(AttackObject& object, uint16_t pattern);
void SetUpAttackObjectKind17(AttackObject& object, uint16_t pattern);
void SetUpAttackObjectKind19(AttackObject& object, uint16_t pattern);  // UFO
void SetUpAttackObjectKind23(AttackObject& object, uint16_t pattern);  // ogre

// Flight of a free-moving object, the first step of its update every frame;
// it may free the object (state 0), which ends the frame's update of it.
void MoveAttackObjectKind01(AttackObject& object);
void MoveAttackObjectKind02(AttackObject& object);
void MoveAttackObjectKind03(AttackObject& object);
void MoveAttackObjectKind04(AttackObject& object);
void MoveAttackObjectKind05(AttackObject& object);
void MoveAttackObjectKind08(AttackObject& object);
void MoveAttackObjectKind09(AttackObject& object);
void MoveAttackObjectKind10(AttackObject& object);
void MoveAttackObjectKind11(AttackObject& object);
void MoveAttackObjectKind13(AttackObject& object);
void MoveAttackObjectKind14(AttackObject& object);
void MoveAttackObjectKind15(AttackObject& object);
void MoveAttackObjectKind16(AttackObject& object);
void MoveAttackObjectKind17(AttackObject& object);
void MoveAttackObjectKind19(AttackObject& object);

// The terrain step has just blocked the object (state 9): the rolling rock
// (kind 1, action 11), the pinning shot (kind 14, action 6) and the UFO's
// beam and bombs (kind 19, action 8); velXBefore and velYBefore are its
// speeds before the step. Only objects of those actions come here, and the
// update goes on after the rule.
void BlockedAttackObjectKind01(AttackObject& object, float velXBefore, float velYBefore);
void BlockedAttackObjectKind14(AttackObject& object, float velXBefore, float velYBefore);
void BlockedAttackObjectKind19(AttackObject& object, float velXBefore, float velYBefore);

// The kind's own reaction after the generic hit reaction on the character.
void HitPlayerKind01(AttackObject& object, PlayerRecord& record);
void HitPlayerKind02(AttackObject& object, PlayerRecord& record);
void HitPlayerKind03(AttackObject& object, PlayerRecord& record);
void HitPlayerKind04(AttackObject& object, PlayerRecord& record);
void HitPlayerKind05(AttackObject& object, PlayerRecord& record);
void HitPlayerKind07(AttackObject& object, PlayerRecord& record);
void HitPlayerKind09(AttackObject& object, PlayerRecord& record);
void HitPlayerKind10(AttackObject& object, PlayerRecord& record);
void HitPlayerKind13(AttackObject& object, PlayerRecord& record);
void HitPlayerKind14(AttackObject& object, PlayerRecord& record);
void HitPlayerKind19(AttackObject& object, PlayerRecord& record);
void HitPlayerKind23(AttackObject& object, PlayerRecord& record);
// The contact shared by the ghost-like shots (kinds 6, 8, 11, 15, 16, 17): a
// spark on the character's side of the blow and the hit sound.
void HitPlayerGhostShot(AttackObject& object, PlayerRecord& record);

// Drawing, for every object of the kind in state 1 or more.
void DrawAttackObjectKind01(AttackObject& object);
void DrawAttackObjectKind02(AttackObject& object);
void DrawAttackObjectKind03(AttackObject& object);
void DrawAttackObjectKind04(AttackObject& object);
void DrawAttackObjectKind05(AttackObject& object);
void DrawAttackObjectKind08(AttackObject& object);
void DrawAttackObjectKind09(AttackObject& object);
void DrawAttackObjectKind10(AttackObject& object);
void DrawAttackObjectKind11(AttackObject& object);
void DrawAttackObjectKind13(AttackObject& object);
void DrawAttackObjectKind14(AttackObject& object);
void DrawAttackObjectKind15(AttackObject& object);
void DrawAttackObjectKind16(AttackObject& object);
void DrawAttackObjectKind17(AttackObject& object);
void DrawAttackObjectKind19(AttackObject& object);

// ---------------------------------------------------------------------------
// Sprite frame: the cell DrawEnemies shows (SelectEnemySpriteFrame). A rule
// may change `action` for the draw only; DrawEnemies puts it back. Kinds 9, 11
// and 14 share the rule of 8, 10 and 13; the fuzzballs' rule (kinds 1..6, 15,
// 17) is the dispatcher's own.
// ---------------------------------------------------------------------------

uint8_t SelectSpriteFrameKind07(EnemySlot& enemy);  // rabbit
uint8_t SelectSpriteFrameKind08(EnemySlot& enemy);  // fairies 8, 9
uint8_t SelectSpriteFrameKind10(EnemySlot& enemy);  // fairies 10, 11
uint8_t SelectSpriteFrameKind13(EnemySlot& enemy);  // veteran fairies 13, 14
uint8_t SelectSpriteFrameKind23(EnemySlot& enemy);  // ogre
uint8_t SelectSpriteFrameKind37(EnemySlot& enemy);  // story characters
uint8_t SelectSpriteFrameKind38(EnemySlot& enemy);
uint8_t SelectSpriteFrameKind39(EnemySlot& enemy);
uint8_t SelectSpriteFrameKind40(EnemySlot& enemy);

// ---------------------------------------------------------------------------
// Draw: bodies with a rule of their own inside DrawEnemies, which has set the
// generic tint; shake is the frame's shake offset (added to every y).
// ---------------------------------------------------------------------------

void DrawBodyKind19(const EnemySlot& ufo, int shake);  // UFO
