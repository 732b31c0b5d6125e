// The boss fight: the phase rows of the current stage's boss and the values
// kept over one fight. The boss lives in enemy slot 0; its running phase is
// slot 2 of activeSpecials, whose loopTime is the boss's pattern clock.
#pragma once

#include <cstdint>

#include "player/player.h"

constexpr int BOSS_SPECIAL_SLOT = 2;  // the boss phase in activeSpecials

// The running phase's slot of activeSpecials and its pattern clock.
inline ActiveSpecial& BossPhaseSlot() { return activeSpecials[BOSS_SPECIAL_SLOT]; }
inline uint16_t& BossLoopTime() { return BossPhaseSlot().loopTime; }
constexpr int BOSS_PHASE_ROWS = 12;

// Phase rows of the current stage, built when the boss is placed; the row
// after the last has 255 in bannerIndex.
extern SpecialAttackRow bossPhaseRows[BOSS_PHASE_ROWS];

extern int32_t perfectPhaseCount;  // special phases beaten without a hit
extern int32_t phaseHitsTaken;     // hits taken in the running phase
extern int32_t phaseResult;        // last broken phase: 0 failed, 1 after a hit, 2 clean
extern int32_t phaseBonusShown;    // amount of the bonus banner
extern uint8_t auraQuipShown;      // the stage-4 boss's aura remark was made
// Cycles of the stage-0 boss's last phase: the chase and the orbit.
extern int32_t chaseCycle;
extern int32_t lastPhaseCycle;
// The moves the stage-2 boss's first and third phases chose last; kept
// between fights, so a retry may begin with the move the last fight left.
extern int32_t kind32Phase1Choice;
extern int32_t kind32Phase3Choice;

// Clears enemy slot n (9: slot 0, and on stage 6 its second boss) and places
// the current stage's boss there: its kind, place, facing and phases, for the
// fight while bossDownFrames is 0 and for the scene after it while above 0,
// with the arena's camera lock where the stage has one. Life 1000 until the
// first phase row; slot 0 is the boss (isBoss, outside the practice mode) and
// gets its stage's phase rows. A slot outside the table places nothing.
void PlaceStageBoss(int n);
// Writes the current stage's phase rows (stages 0..6) into bossPhaseRows
// from row 0, 255 in the first byte after them and 0 in every later byte;
// any other stage leaves the table as it is.
void BuildBossPhaseTable();
// Draws the whole frame of the boss appearance.
void DrawBossIntro();

// The boss kinds' behaviour, run by ThinkEnemy in states 1..5 and 9 outside
// the slot's hit pause (starting each phase with StartBossPhase).
void ThinkKind30(EnemySlot& boss);
void ThinkKind31(EnemySlot& boss);
void ThinkKind32(EnemySlot& boss);
void ThinkKind33(EnemySlot& boss);
void ThinkKind34(EnemySlot& boss);
void ThinkKind35(EnemySlot& boss);
void ThinkKind36(EnemySlot& boss);
// The stage-2 boss's phase routines of its first three rows.
void ThinkKind32Phase1(EnemySlot& boss);
void ThinkKind32Phase2(EnemySlot& boss);
void ThinkKind32Phase3(EnemySlot& boss);
// Their behaviour during an action (state 6), run by ActEnemy on every frame
// of the action outside hit pause, before the body moves.
void ActKind30(EnemySlot& boss);
void ActKind31(EnemySlot& boss);
void ActKind32(EnemySlot& boss);
void ActKind33(EnemySlot& boss);
void ActKind34(EnemySlot& boss);
void ActKind35(EnemySlot& boss);
void ActKind36(EnemySlot& boss);

// Their attack objects, by role (as the ordinary kinds' in
// enemies/kinds/kinds.h): set-up after the spawn, flight of a free-moving
// object, the reaction after the generic hit on the character, drawing.
void SetUpAttackObjectKind30(AttackObject& object, uint16_t pattern);
void SetUpAttackObjectKind31(AttackObject& object, uint16_t pattern);
void SetUpAttackObjectKind32(AttackObject& object, uint16_t pattern);
void SetUpAttackObjectKind33(AttackObject& object, uint16_t pattern);
void SetUpAttackObjectKind34(AttackObject& object, uint16_t pattern);
void SetUpAttackObjectKind35(AttackObject& object, uint16_t pattern);
void SetUpAttackObjectKind36(AttackObject& object, uint16_t pattern);
void MoveAttackObjectKind30(AttackObject& object);
void MoveAttackObjectKind31(AttackObject& object);
void MoveAttackObjectKind32(AttackObject& object);
void MoveAttackObjectKind33(AttackObject& object);
void MoveAttackObjectKind34(AttackObject& object);
void MoveAttackObjectKind35(AttackObject& object);
void MoveAttackObjectKind36(AttackObject& object);
void HitPlayerKind30(AttackObject& object, PlayerRecord& record);
void HitPlayerKind31(AttackObject& object, PlayerRecord& record);
void HitPlayerKind32(AttackObject& object, PlayerRecord& record);
void HitPlayerKind33(AttackObject& object, PlayerRecord& record);
void HitPlayerKind34(AttackObject& object, PlayerRecord& record);
void HitPlayerKind35(AttackObject& object, PlayerRecord& record);
void HitPlayerKind36(AttackObject& object, PlayerRecord& record);
void DrawAttackObjectKind30(AttackObject& object);
void DrawAttackObjectKind31(AttackObject& object);
void DrawAttackObjectKind32(AttackObject& object);
void DrawAttackObjectKind33(AttackObject& object);
void DrawAttackObjectKind34(AttackObject& object);
void DrawAttackObjectKind35(AttackObject& object);
void DrawAttackObjectKind36(AttackObject& object);

// The cell DrawEnemies shows in the current action (SelectEnemySpriteFrame);
// a rule may change `action` for the draw only. Kind 36 has none (cell 0).
uint8_t SelectSpriteFrameKind30(EnemySlot& boss);
uint8_t SelectSpriteFrameKind31(EnemySlot& boss);
uint8_t SelectSpriteFrameKind32(EnemySlot& boss);
uint8_t SelectSpriteFrameKind33(EnemySlot& boss);
uint8_t SelectSpriteFrameKind34(EnemySlot& boss);
uint8_t SelectSpriteFrameKind35(EnemySlot& boss);

// The boss kinds' motion tables: each pair writes every record of the motion
// slot it is given, header filler first (enemies/motion_tables.h). Kind 35 is
// loaded into the slot its stage gives; the others always into their own
// slot: 30 slot 3, 31 slot 6, 32 slot 8, 33 slot 11, 34 slot 13, 36 slot 0.
void FillMotionHeadersKind30(int slot);
void FillMotionFramesKind30(int slot);
void FillMotionHeadersKind31(int slot);
void FillMotionFramesKind31(int slot);
void FillMotionHeadersKind32(int slot);
void FillMotionFramesKind32(int slot);
void FillMotionHeadersKind33(int slot);
void FillMotionFramesKind33(int slot);
void FillMotionHeadersKind34(int slot);
void FillMotionFramesKind34(int slot);
void FillMotionHeadersKind35(int slot);
void FillMotionFramesKind35(int slot);
void FillMotionHeadersKind36(int slot);
void FillMotionFramesKind36(int slot);
