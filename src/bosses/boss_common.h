// Small pieces every boss kind's think and act routines share: the tick,
// facing the character, damping per quarter step, the start of a phase
// routine and of an act routine, and the ways a phase row or an action is
// started. Only the boss kinds' own files use them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "bosses/boss.h"
#include "common/arith.h"
#include "common/slots.h"
#include "enemies/enemy.h"
#include "enemies/motion_tables.h"
#include "frame/frame_state.h"
#include "platform/sound.h"
#include "player/player.h"
#include "stage/map.h"
#include "stage/sound.h"

// An update in which the clocks advance: subStep 0 (every frame at normal
// speed, every fourth in slow motion).
inline bool BossTick() { return subStep == 0; }
// "On tick t": the clock reads t in an update that is a tick.
inline bool OnTick(int32_t clock, int32_t t) { return clock == t && BossTick(); }
// "Every m ticks at r": an update that is a tick with clock mod m = r.
inline bool OnTickEvery(int32_t clock, int32_t m, int32_t r) { return BossTick() && Mod(clock, m) == r; }
// Motion frame f of the boss's action, on its tick t.
inline bool AtBossFrameTick(const EnemySlot& boss, int f, int32_t t) {
  return boss.frame == f && OnTick(boss.E_TIME, t);
}
// A step per frame: `normal`, or `slowed` in slow motion.
inline float BossPerFrame(float normal, float slowed) { return InSlowMotion() ? slowed : normal; }
// A step per frame that slow motion quarters.
inline float QuarteredInSlowMotion(float normal) { return InSlowMotion() ? normal / 4 : normal; }

// The arena's middle (mapHalfWidthPx, half of mapHeightPx) and width, as the
// bosses' positions read them.
inline float ArenaMiddleX() { return static_cast<float>(mapHalfWidthPx); }
inline float ArenaMiddleY() { return static_cast<float>(mapHeightPx / 2); }
inline float ArenaWidth() { return static_cast<float>(mapWidthPx); }

// +1 for a boss facing right, -1 facing left.
inline float BossFacingSign(const EnemySlot& boss) { return boss.facing != 0 ? -1.0f : 1.0f; }
// A sound of the boss's, played without holding the game.
inline void PlayBossSound(int id) { PlaySoundEffect(id, PLAY_BACKGROUND); }
// The boss's phase row runs (its special slot is active).
inline bool BossPhaseActive() { return BossPhaseSlot().active != 0; }
// The character is down (down, knocked out or after), or hurt (hurt or after).
inline bool CharacterDown(const PlayerRecord& r) { return r.state >= PSTATE_DOWN; }
inline bool CharacterHurt(const PlayerRecord& r) { return r.state >= PSTATE_HURT; }

// A jump kind of the kinds that jump from a crouch (pattern in state 4): the
// tick the boss leaves the ground (0: none), its speeds then (dx forward; a
// negative dx jumps backward), its gravity per frame and the cap of its fall.
struct BossJump {
  int32_t takeOff;
  float dy, dx;
  float gravity, cap;
};

// A jump of kind `kind` is prepared: the boss crouches in state 4 (pattern
// `kind`, step 1) until its take-off.
void PrepareBossJump(EnemySlot& boss, int kind);

// Row `pattern` of a jump table; row 0 for a pattern past its end.
template <class Jump, std::size_t N>
const Jump& BossJumpRow(const Jump (&jumps)[N], int pattern) {
  const Jump* own = SlotAt(jumps, pattern);
  return own != nullptr ? *own : jumps[0];
}

// The crouch of a prepared jump: dx damped x 0.95 per quarter step; gives the
// jump's row on its take-off tick, else nullptr (a pattern past the table or
// a row without a take-off never leaves the ground).
template <class Jump, std::size_t N>
const Jump* BossJumpTakingOff(EnemySlot& boss, const Jump (&jumps)[N]) {
  DampPerQuarterStep(boss.E_DX, 0.95f);
  const Jump* jump = SlotAt(jumps, boss.pattern);
  return jump != nullptr && jump->takeOff != 0 && OnTick(boss.E_TIME, jump->takeOff) ? jump : nullptr;
}

// Turns the boss toward the character: facing left (1) when the character
// stands at or left of it.
inline void FaceBossToPlayer(EnemySlot& boss) { FaceCharacter(boss); }
// Turns the boss toward the middle of the arena: facing left (1) when it
// stands at or right of mapHalfWidthPx.
void FaceBossToCentre(EnemySlot& boss);

// The start of every phase routine. The cut-in runs: guard 2 (untouchable) and
// false. Otherwise armor left keeps the boss armored (guard -2); an airborne
// boss (state 4) then gets false unless the kind lets it start patterns in the
// air. true: the routine goes on with its schedule.
bool BeginBossPhaseRoutine(EnemySlot& boss, bool airborneAllowed = false);

// The start of an act routine: armor left holds through the action while the
// guard is at or below the limit (0; kinds 32 and 35 use 1).
void HoldBossArmorInAction(EnemySlot& boss, int guardLimit = 0);

// The think of a last phase that the actions play: the cut-in leaves the boss
// untouchable; a last row keeps it armored while armor is left; any other row
// gets `armor` back every frame, so that row's armor never breaks. The boss
// stays flagged airborne.
void HoldLastBossPhase(EnemySlot& boss, int16_t armor);

// The phasesLeft the boss had when the current stage placed it (0 for a kind
// the stage does not place).
int BossPlacementPhases(const EnemySlot& boss);

// The first phase: row 0 for slot 0 once the battle runs and the boss has life
// (a refused start is simply tried again on the next frame).
void StartFirstBossRow();
// The next phase, started directly: row = placement phasesLeft - phasesLeft.
void StartNextBossRow();

// The plan at the start of a cycle of the normal phases, on the tick the
// pattern clock reads 1: a landing still settling restarts the clock (false);
// otherwise the character's situation gives patternArg 0 far, 1 middle, 2
// near, and the boss turns to the character. Then false while the boss is in
// the air (state 4: nothing is started); else step 0 and true.
bool PlanBossMove(EnemySlot& boss);

// The take-off dust at the boss's feet: two puffs moving apart and one at
// rest. The jump sound is the caller's.
void SpawnBossTakeOffDust(const EnemySlot& boss);
// The dust of the rise: one puff at the feet on every even tick below 16
// while the boss still climbs.
void SpawnBossRisingDust(const EnemySlot& boss);

// The end of a think routine's movement: the body moves by its speeds (per
// quarter step: x 4 per frame, x 1 in slow motion), then the terrain step.
void MoveBossBody(EnemySlot& boss);

// A copy of `boss` playing row `action` from its first frame: objects spawned
// from it take that row's box and offsets.
inline EnemySlot BossCopyPlaying(const EnemySlot& boss, int action) {
  EnemySlot copy = boss;
  copy.action = static_cast<uint8_t>(action);
  copy.frame = 0;
  copy.E_TIME = 0;
  return copy;
}
// The same copy standing at (x, y).
inline EnemySlot BossCopyPlayingAt(const EnemySlot& boss, int action, float x, float y) {
  EnemySlot copy = BossCopyPlaying(boss, action);
  copy.E_X = x;
  copy.E_Y = y;
  return copy;
}
// Objects of patterns first..last from a copy.
inline void SpawnFromBossCopy(const EnemySlot& copy, int first, int last) {
  for (int p = first; p <= last; ++p) SpawnEnemyAttackObject(copy, p, 0);
}
// The same from a copy of slot 0 (the boss) playing row `action`.
inline void SpawnFromBossPlaying(int action, int first, int last) {
  SpawnFromBossCopy(BossCopyPlaying(enemySlots[0], action), first, last);
}
// `count` objects of patterns first, first + 1, ... from `boss` as it is.
inline void SpawnBossPatterns(const EnemySlot& boss, int first, int count) {
  SpawnFromBossCopy(boss, first, first + count - 1);
}

// Four effects of `kind` at (x, y) with one param, one in each quarter turn at
// an angle drawn within it (four draws, in turn).
void SpawnBossQuarterEffects(int kind, int life, float x, float y, int param);

// The hit zoom (a point effect of 12 frames) where the effect in `slot` was
// placed, when one was.
void ZoomAtBossEffect(int slot);

// A line of the stage's quip file, said at once.
void SayBossQuip(int line);
// A line said once per script part: quipOnceFlags[flag] is set in every mode,
// the line is said only in the story and practice modes.
void SayBossQuipOnce(int flag, int line);

// The movement of the kinds that jump from a crouch: on the first tick of the
// entrance the stand pose; at rest the speeds damp x 0.95 per quarter step; in
// state 4 the crouch ends in takeOff(boss, jump) on the jump's tick and the
// rise raises dust; while airborne inAir(boss) runs; then the body moves.
template <class Jump, std::size_t N, class TakeOff, class InAir>
void MoveJumpingBoss(EnemySlot& boss, const Jump (&jumps)[N], TakeOff takeOff, InAir inAir) {
  switch (boss.state) {
    case ENEMY_APPEARING:
      if (boss.E_TIME == 1) boss.action = 0;
      break;
    case ENEMY_NORMAL:
      DampPerQuarterStep(boss.E_DX, 0.95f);
      DampPerQuarterStep(boss.E_DY, 0.95f);
      boss.action = 0;
      break;
    case ENEMY_MOVING: boss.action = 1; break;
    case ENEMY_AIRBORNE:
      boss.action = 2;
      if (boss.airborne == 0) {
        if (const Jump* jump = BossJumpTakingOff(boss, jumps)) takeOff(boss, *jump);
      } else {
        SpawnBossRisingDust(boss);
      }
      break;
    default: break;
  }
  if (boss.airborne != 0) inAir(boss);
  MoveBossBody(boss);
}

// Puts the boss into action a directly: state 6, actionArg a, action a + 6,
// E_TIME, frame and step 0; pattern and patternArg are cleared too unless
// keepPattern is set.
void EnterBossAction(EnemySlot& boss, int action, bool keepPattern);

// The boss kinds' motion tables as data: a row per action whose frames share
// their cell, pivot, object offset and box. A row type has the fields read
// below (folder and launchAngle only where the kind uses them).
template <typename Row>
constexpr MotionHeader BossRowHeader(const Row& r) {
  MotionHeader h{};
  if constexpr (requires { r.folder; }) h.folder = r.folder;
  h.frameCount = r.frames;
  h.sheetColumns = r.columns;
  h.sheetRows = r.rows;
  h.stunTime = r.stunTime;
  h.hitStop = r.hitStop;
  h.damage = r.damage;
  h.impact = r.impact;
  h.knockType = r.knockType;
  h.hitKind = r.hitKind;
  h.freeMoving = r.freeMoving;
  h.terrainHit = r.terrainHit;
  if constexpr (requires { r.launchAngle; }) h.launchAngle = r.launchAngle;
  h.launchSpeed = r.launchSpeed;
  return h;
}

// Frame k of a row, lasting `duration` ticks.
template <typename Row>
constexpr MotionFrame BossRowFrame(const Row& r, uint16_t duration) {
  MotionFrame f{};
  f.duration = duration;
  f.cellWidth = r.cellWidth;
  f.cellHeight = r.cellHeight;
  f.pivotX = r.pivotX;
  f.pivotY = r.pivotY;
  f.objOffsetX = r.objOffsetX;
  f.objOffsetY = r.objOffsetY;
  f.objWidth = r.objWidth;
  f.objHeight = r.objHeight;
  return f;
}

// The headers of all rows, named by their actions.
template <typename Row, std::size_t N>
constexpr std::array<MotionHeaderRow, N> BossHeaderRows(const Row (&rows)[N]) {
  std::array<MotionHeaderRow, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = {rows[i].action, BossRowHeader(rows[i])};
  return out;
}
