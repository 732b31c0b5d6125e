// The stage-3 boss's attack objects (kind 33), chosen by their spawning
// action: the slashes glued to the sword, the eruptions that run forward
// along the floor, the ring with its 24 orbiters and its shockwave, the
// falling stones, the aura of the last barrage, the second slash and the
// final strike; the pillars on the three arena spots that burst into spiral
// heads shedding trails, the edge emitters with their streams, and the
// barrage bullets that hang until the last combo sets them off. Children find
// their parent through slot 0's fields, set for the spawn and put back after.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "bosses/boss.h"
#include "bosses/boss_common.h"
#include "common/arith.h"
#include "effects/effect_recipe.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/sound.h"
#include "player/object_common.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/draw.h"
#include "stage/geometry.h"
#include "stage/map.h"
#include "stage/scenario.h"
#include "stage/sound.h"
#include "stage/stage_state.h"

namespace {

// ---------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------

// The actions whose objects have a behaviour of their own.
enum Obj33Action : uint8_t {
  // Only the actions listed here get their own set-up, motion, hit or drawing in the dispatchers
  // at the end; any other action falls to their default branches.
  O33_SLASH = 7,
  O33_FOLLOW = 8,
  O33_ERUPTION = 10,
  O33_RING = 13,
  O33_STONE = 14,
  O33_PILLAR = 15,
  O33_AURA = 16,
  O33_SLASH2 = 17,
  O33_FINAL = 18,
  O33_SHOCKWAVE = 20,
  O33_SPIRAL = 21,
  O33_STREAM = 22,
  O33_BULLET = 23,
};

// The boss's actionArg while it plays these actions.
constexpr uint8_t O33_ARG_SLASH = 1;
// Pillars burst into spiral heads at frame 5 of this action, and only the pillar whose spot index
// equals the boss's patternArg bursts.
constexpr uint8_t O33_ARG_FOLLOW = 2;
// The hanging bullets start their countdowns at frame 5 of one of these: the slash sets off groups
// k above 14, the second slash groups k of 14 or less.
constexpr uint8_t O33_ARG_SLASH2 = 11;
constexpr uint8_t O33_ARG_FINAL = 12;

// While this row runs, every slash starts with the strike set-up and extra sounds, and a slash hit
// on a hurt character sets a 300-tick stun.
constexpr int O33_LAST_ROW = 5;      // the phase row of the last barrage
constexpr int O33_FIRST_RING = 100;  // ring patterns 100..102 (orbiters 0..23)
constexpr int O33_ORBITERS = 24;
// Both the ring and its orbiters are removed once their age passes this, and the ring's drawing
// fades and widens over the last 12 ticks before it.
constexpr int32_t O33_RING_END = 1200;
constexpr int O33_FIRST_HEAD = 100;  // spiral heads 100..104 (trails below)
// Five heads turned 145 steps apart from the line to the player cover 725 steps, just over one
// 720-step turn.
constexpr int O33_HEADS = 5;
constexpr int O33_FIRST_EMITTER = 100;  // emitters 100..102 (stream shots below)
// Spots 0, 1 and 2 lie at the arena middle minus 300, at the middle, and at the middle plus 300.
constexpr float O33_SPOT_SPACING = 300;
constexpr int QUIP33_FOLLOW = 29;
constexpr int QUIP33_AURA = 38;
// Flag bits handed to SayBossQuipOnce, so each quip is said at most once for its flag.
constexpr int O33_FOLLOW_QUIP_FLAG = 2;
constexpr int O33_AURA_QUIP_FLAG = 4;

constexpr int IMG33_SLASH = EEf(14);
constexpr int IMG33_RING = EEf(26);
constexpr int IMG33_GLOW = EEf(49);
constexpr int IMG33_SPARK = EEf(50);
constexpr int IMG33_FLASH = EEf(52);
constexpr int IMG33_RING_EDGE = EEf(68);
constexpr int IMG33_STONE = EEf(75);

// ---------------------------------------------------------------------------
// Shared pieces
// ---------------------------------------------------------------------------

EnemySlot& Obj33Boss() { return enemySlots[0]; }
// Angles in this file use 720 steps per full turn (random angles come from 0..719, and 24 orbiters
// 30 steps apart fill it); this reduces any sum modulo 720 before narrowing.
uint16_t Obj33Angle(long long a) { return static_cast<uint16_t>(Mod<long long>(a, 720)); }
void Obj33Remove(AttackObject& o) { o.state = ATTACK_FREE; }

// True only while the phase slot is active and sits on the last-barrage row.
bool Obj33LastRowRuns() { return BossPhaseSlot().active != 0 && BossPhaseSlot().rowIndex == O33_LAST_ROW; }
// True only when the boss is in its action state and its actionArg matches, so a boss that is hurt
// or idle counts as not acting.
bool Obj33BossActs(uint8_t actionArg) {
  const EnemySlot& b = Obj33Boss();
  return b.state == ENEMY_ACTION && b.actionArg == actionArg;
}

// The x of arena spot 0, 1 or 2.
float Obj33Spot(int spot) { return ArenaMiddleX() + O33_SPOT_SPACING * static_cast<float>(spot - 1); }

void Obj33Damp(AttackObject& o, float k) {
  DampPerQuarterStep(o.velX, k);
  DampPerQuarterStep(o.velY, k);
}

// Velocity along direction a at speed v.
void Obj33Along(AttackObject& o, int a, float v) {
  // Screen y grows downward, so the negated sine makes angle 180 point straight up and 0 point
  // right.
  o.velX = CosOf(a) * v;
  o.velY = NegSinOf(a) * v;
}

// The flicker: both drawn rotations change on every tick.
void Obj33Flicker(AttackObject& o) {
  // Rerolls only when BossTick() holds, so between those ticks both rotations hold still.
  if (!BossTick()) return;
  const int angle = RandomInt(719);
  o.angle = static_cast<uint16_t>(angle);
  const int arg = RandomInt(719);
  o.patternArg = static_cast<uint16_t>(arg);
}

// Objects of `action` from a copy of the boss playing it from its first
// frame, standing at (x, y) and facing `facing`.
void Obj33CopySpawn(int action, float x, float y, uint8_t facing, int first, int count) {
  // The copy is a local value, so changing its facing leaves the boss itself untouched; the
  // patterns are spawned from the copy, not from slot 0.
  EnemySlot copy = BossCopyPlayingAt(Obj33Boss(), action, x, y);
  copy.facing = facing;
  SpawnBossPatterns(copy, first, count);
}

// The water curtain: spray rising along the surface across the arena.
void Obj33WaterCurtain() {
  const float surface = static_cast<float>(waterLevel);
  // Twenty sprays 50 px apart: j = 0 sits 475 px left of the map's half width and j = 19 sits 475
  // px right of it.
  for (int j = 0; j < 20; ++j) {
    // turn 0..20 gives directions 170..190, a narrow fan around straight up; pace sets a speed of
    // 0.75..1.07.
    const auto [turn, pace, param, angle] = RandomArgs({20, 16, 16, 719});
    SpawnMovingHighEffect(170 + turn, 103, static_cast<float>(mapHalfWidthPx - 475 + 50 * j), surface,
                          0.75f + 0.02f * static_cast<float>(pace), 40, 1, param + 24, angle);
  }
}

// The strike's set-up: shake, the curtain and the hit zoom at the boss.
void Obj33StrikeSetUp(int shake) {
  RaiseShake(shake);
  Obj33WaterCurtain();
  const EnemySlot& boss = Obj33Boss();
  // A point screen effect of 24 at the boss, the same for the second slash and the final strike;
  // only the shake differs (32 or 42).
  RequestScreenEffect(SCREEN_FX_POINT, 24, 0, boss.E_X, boss.E_Y);
}

// ---------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------

void SetUpObj33Eruption(AttackObject& o, int n) {
  // The eruption waits in the vanishing state for a few ticks before it turns active and can hit
  // (see MoveObj33Eruption).
  o.state = ATTACK_VANISHING;
  o.pattern = static_cast<uint16_t>(n);
  // 135 leans up and right, 225 up and left, so the spray tilts the way the eruption faces.
  o.angle = o.facing == 0 ? 135 : 225;
  // Only the first eruption snaps to 16 px above the boss; later ones are spawned from a copy
  // standing at the previous eruption, so they keep its height.
  if (n == 0) o.posY = Obj33Boss().E_Y - 16;
  // With each next eruption spawned at this one's x, this 32 px step is what carries the chain
  // forward along the floor.
  o.posX += 32 * FacingSignF(o);
  if (HardDifficulty()) {
    o.width = static_cast<uint16_t>(o.width * 2);
    o.height = static_cast<uint16_t>(o.height * 2);
  }
  o.kindFlag = 1;
  RaiseShake(16);
  // Four sprays along the eruption's direction, 8 px apart, each faster than the last (0.1, 0.6,
  // 1.1, 1.6).
  for (int i = 0; i < 4; ++i) {
    const auto [param, angle] = RandomArgs({4, 255});
    const float reach = 8.0f * static_cast<float>(i);
    SpawnMovingHighEffect(o.angle, 20, o.posX + CosOf(o.angle) * reach, o.posY + 32 + NegSinOf(o.angle) * reach,
                          0.1f + 0.5f * static_cast<float>(i), 24, 1, param + 42 - 8 * i, angle);
  }
  SpawnHighEffect(107, 12, o.posX, o.posY + 36, 0, o.angle, 0);
  const auto [param, angle] = RandomArgs({4, 255});
  SpawnHighEffect(20, 28, o.posX, o.posY + 42, param + 16, static_cast<uint16_t>(angle), 0);
}

// Patterns below 100 are orbiters; 100..102 are rings of growing size.
void SetUpObj33Ring(AttackObject& o, int n) {
  if (n < O33_FIRST_RING) {  // an orbiter
    o.pattern = static_cast<uint16_t>(n);
    o.roundHitbox = 1;
    o.drawVariant = 1;
    // MoveObj33Ring puts the ring's own slot into the boss's patternArg just for this spawn, so
    // this is the ring's index.
    o.patternArg = Obj33Boss().patternArg;
    // Orbiter n sits 30n steps round, so the 24 of them space evenly over the 720-step circle.
    o.angle = Obj33Angle(30LL * n);
    const AttackObject* ring = AttackObjectAt(o.patternArg);
    if (ring == nullptr) {  // mended: a ring index outside the table ends the orbiter
      Obj33Remove(o);
      return;
    }
    o.posX = ring->posX + CosOf(o.angle) * static_cast<float>(ring->width);
    o.posY = ring->posY + NegSinOf(o.angle) * static_cast<float>(ring->width);
    o.kindFlag = 1;
    // Only orbiters 1, 4, 7, ... (8 of the 24) may drop orbs.
    o.noOrbDrop = n % 3 == 1 ? 0 : 1;
    return;
  }
  o.pattern = static_cast<uint16_t>(n);
  o.roundHitbox = 1;
  o.drawVariant = 1;
  o.state = ATTACK_VANISHING;
  // Ring 100 starts 80 wide, 101 at 120 and 102 at 160.
  o.width = static_cast<uint16_t>(40 * (n - 98));
  o.angle = static_cast<uint16_t>(RandomInt(719));
  o.noOrbDrop = 1;
  RequestScreenEffect(SCREEN_FX_POINT, 12, 0, o.posX, o.posY);
}

void SetUpObj33Stone(AttackObject& o, int n) {
  o.state = ATTACK_VANISHING;
  o.angle = static_cast<uint16_t>(RandomInt(719));
  // The delay, 48..80 ticks since RandomInt is inclusive, is how long the stone waits before
  // falling.
  const int delay = RandomInt(32) + 48;
  o.pattern = static_cast<uint16_t>(delay);
  // 0 or 1: picks the stone's image cell and its width, 40 for 1 and 60 for 0.
  o.patternArg = static_cast<uint16_t>(RandomInt(1));
  o.width = o.patternArg == 1 ? 40 : 60;
  o.roundHitbox = 1;
  o.kindFlag = 1;
  const EnemySlot& boss = Obj33Boss();
  const float forward = BossFacingSign(boss);
  // Hard lays stones in rows of four: stone 5 (column 1, row 1) lands 220..310 px ahead at y 60;
  // each row starts 40 px further ahead and 40 px higher.
  if (HardDifficulty()) {
    const int spread = RandomInt(90);
    o.posX = boss.E_X + forward * static_cast<float>(180 * (n % 4) + 40 * (n / 4) + spread);
    o.posY = static_cast<float>(100 - 40 * (n / 4));
  } else {
    // Kept: the spread is inclusive, so stone 2 lands 480 to 600 px ahead.
    const int spread = RandomInt(120);
    o.posX = boss.E_X + forward * static_cast<float>(240 * n + spread);
    o.posY = 100;
  }
  // Three effects below the stone's x at fixed heights, given the same delay as the stone's wait.
  for (const float y : {460.0f, 610.0f, 760.0f}) SpawnEffect33(delay, 48, o.posX, y, 0);
}

void SetUpObj33Aura(AttackObject& o) {
  o.roundHitbox = 1;
  const EnemySlot& boss = Obj33Boss();
  o.posX = boss.E_X;
  o.posY = boss.E_Y + 12;
  SpawnStageEffect(11, 100, o.posX, o.posY);
}

void SetUpObj33Spiral(AttackObject& o, int n) {
  const EnemySlot& boss = Obj33Boss();
  if (n >= O33_FIRST_HEAD) {
    // State 4 marks a head: the motion, the drawing and the trail spawning all tell heads from
    // trails by it.
    o.state = ATTACK_STATE_4;
    const int toward =
        DirectionBetween(TruncToInt32(o.posX), TruncToInt32(o.posY), TruncToInt32(player.x), TruncToInt32(player.y));
    // Head 100 flies straight at the player, and heads 101..104 turn a further 145 steps each.
    const uint16_t heading = Obj33Angle(toward + 145LL * (n - O33_FIRST_HEAD));
    o.pattern = heading;
    o.angle = heading;
    o.speed = 4;
    Obj33Along(o, heading, 4);
    // Starts the head two velocity steps (8 px) out from its spawn point.
    o.posX += 2 * o.velX;
    o.posY += 2 * o.velY;
  } else {
    o.state = ATTACK_VANISHING;
    // For a trail the boss's angle and pattern hold the head's spin and heading, put there by
    // MoveObj33Head for this spawn.
    o.angle = boss.angle;
    // Trail n, with n the head's age / 3, sits 24 + 4n px along the spin, jittered by up to 4 px
    // each way.
    const float reach = static_cast<float>(4 * n + 24);
    const int jitterX = RandomInt(8);
    const int jitterY = RandomInt(8);
    o.posX += CosOf(o.angle) * reach + static_cast<float>(jitterX - 4);
    o.posY += NegSinOf(o.angle) * reach + static_cast<float>(jitterY - 4);
    o.pattern = boss.pattern;
    o.width = static_cast<uint16_t>(4 * n + 32);
    // Only trails 1, 4, 7, ... may drop orbs.
    o.noOrbDrop = n % 3 == 1 ? 0 : 1;
  }
  o.roundHitbox = 1;
  o.kindFlag = 1;
  o.drawVariant = 1;
}

void SetUpObj33Stream(AttackObject& o, int n) {
  o.roundHitbox = 1;
  o.kindFlag = 1;
  if (n >= O33_FIRST_EMITTER) {
    // Emitters 100..102 become rows 0..2, placed at y 700, 800 and 900.
    const int row = n - O33_FIRST_EMITTER;
    o.state = ATTACK_VANISHING;
    o.pattern = static_cast<uint16_t>(row);
    // Facing 0 stands 64 px beyond the left edge of the map, facing 1 64 px beyond the right edge.
    o.posX = o.facing == 0 ? -64.0f : static_cast<float>(mapHalfWidthPx * 2 + 64);
    o.posY = static_cast<float>(700 + 100 * row);
    return;
  }
  // A stream shot is spawned at its emitter and gets a y jitter of ±50 and a speed of 10..12.
  const int jitter = RandomInt(100);
  o.posY += static_cast<float>(jitter - 50);
  const int pace = RandomInt(20);
  o.speed = 10 + 0.1f * static_cast<float>(pace);
  const int spread = RandomInt(12);
  // Facing 0 gives 714..726, which wraps to just either side of rightward; facing 1 adds half a
  // turn, 354..366, around leftward.
  o.angle = Obj33Angle(714 + 360LL * o.facing + spread);
  Obj33Along(o, o.angle, o.speed);
  o.pattern = static_cast<uint16_t>(n);
  // Only shots 0, 3, 6, ... may drop orbs.
  o.noOrbDrop = n % 3 == 0 ? 0 : 1;
}

void SetUpObj33Bullet(AttackObject& o, int n) {
  o.state = ATTACK_VANISHING;
  int k, a;
  // Hard makes groups of 12 and normal groups of 8; k is the group and i the place in it, and the
  // first half of each group turns by -12k, the second half by +12k.
  if (HardDifficulty()) {
    k = n / 12;
    const int i = n % 12;
    const int r = RandomInt(6);
    const int turn = i < 6 ? -12 * k : 12 * k;
    // Mod(..., 510) is 0..509, so a runs from 645 through 0 to 434: from 75 steps below rightward,
    // over the top, to 74 steps below leftward.
    a = Mod(Mod(85 * n + r + turn, 510) + 645, 720);
  } else {
    k = n / 8;
    const int i = n % 8;
    const int r = RandomInt(4);
    const int turn = i < 4 ? -12 * k : 12 * k;
    // Normal keeps 10..349, the upper half less 10 steps at each side; e.g. n = 9 (k 1, i 1): 765
    // + r - 12 = 753..757, modulo 340 is 73..77, so a is 83..87.
    a = Mod(85 * n + r + turn, 340) + 10;
  }
  o.pattern = static_cast<uint16_t>(k);
  // Later groups fly out faster: k 0 gives 2.38, k 15 gives 4.48; the x part is stretched by 1.2.
  const float s = static_cast<float>(2 * k + 34) * 0.07f;
  o.velX = CosOf(a) * s * 1.2f;
  o.velY = NegSinOf(a) * s;
  o.posX += 4 * o.velX;
  o.posY += 4 * o.velY;
  o.angle = 0;  // the trigger countdown from now on
  // Only bullets 1, 5, 9, ... may drop orbs.
  o.noOrbDrop = n % 4 == 1 ? 0 : 1;
  o.roundHitbox = 1;
  o.kindFlag = 1;
  o.drawVariant = 1;
}

// ---------------------------------------------------------------------------
// Motion
// ---------------------------------------------------------------------------

void MoveObj33Eruption(AttackObject& o) {
  // Waits until age 3, then turns active with its age reset.
  if (o.state == ATTACK_VANISHING) {
    if (o.age > 2) {
      o.state = ATTACK_ACTIVE;
      o.age = 0;
    }
    return;
  }
  // Active for five ticks; then it hands on to the next eruption and goes.
  if (o.age <= 4) return;
  const int n = o.pattern;
  // Patterns 0..3 make 4 eruptions on normal and 0..7 make 8 on hard.
  if (n < (HardDifficulty() ? 7 : 3)) Obj33CopySpawn(O33_ERUPTION, o.posX, o.posY, o.facing, n + 1, 1);
  Obj33Remove(o);
}

void Obj33RingEnd(const AttackObject& o, float end) {
  // One call's draws, last argument first (the direction's two in the
  // order written).
  const int angle = RandomInt(719);
  const int pace = RandomInt(48);
  const int side = RandomInt(1);
  const int tilt = RandomInt(80);
  const int shift = RandomInt(48);
  SpawnMovingHighEffect(230 - 180 * side + tilt, 15, end - 24 + static_cast<float>(shift), o.posY + 52,
                        0.3f + 0.02f * static_cast<float>(pace), 32, 1, (o.age / 3) % 2, angle);
  const int param = RandomInt(719);
  SpawnHighEffect(124, 8, end, o.posY + 40, param, 1, 0);
}

void MoveObj33Ring(AttackObject& o) {
  // Spawns the 24 orbiters once, on the first boss tick at age 1.
  if (BossTick() && o.age == 1) {
    EnemySlot& boss = Obj33Boss();
    // Saved and put back so that the boss's own patternArg is unchanged once the spawn is done.
    const uint16_t kept = boss.patternArg;
    boss.patternArg = o.slot;  // the orbiters find their ring through it
    Obj33CopySpawn(O33_RING, boss.E_X, boss.E_Y, boss.facing, 0, O33_ORBITERS);
    boss.patternArg = kept;
  }
  // Fast early growth: age 0 adds 17, age 6 adds 13, age 18 adds 5, ages 19..23 add 1; in slow
  // motion each step is only grow + 1.
  if (o.age < 24) {
    const int grow = (24 - o.age) / 6;
    o.width = static_cast<uint16_t>(o.width + (InSlowMotion() ? grow + 1 : 4 * grow + 1));
  } else if (OnTickEvery(o.age, 2, 1)) {
    o.width = static_cast<uint16_t>(o.width + 1);
  }
  // Spray at both ends of the ring's width, on the ticks picked with period 3.
  if (OnTickEvery(o.age, 3, 1)) {
    const float half = static_cast<float>(o.width / 2);
    Obj33RingEnd(o, o.posX + half);
    Obj33RingEnd(o, o.posX - half);
  }
  if (o.age > O33_RING_END) Obj33Remove(o);
}

void MoveObj33Orbiter(AttackObject& o) {
  const AttackObject* ring = AttackObjectAt(o.patternArg);
  // The ownerKind check catches a ring slot that was freed and reused by another kind's object.
  if (o.age > O33_RING_END || ring == nullptr || ring->state == ATTACK_FREE || ring->ownerKind != KIND_BOSS_STAGE3) {
    Obj33Remove(o);  // an index outside the table counts as a ring gone
    return;
  }
  // 8 steps per update, 90 updates per turn; 2 in slow motion.
  o.angle = Obj33Angle(o.angle + (InSlowMotion() ? 2 : 8));
  // Orbiters ride at half the ring's width, so they follow its growth.
  const float half = static_cast<float>(ring->width / 2);
  o.posX = ring->posX + CosOf(o.angle) * half;
  o.posY = ring->posY + NegSinOf(o.angle) * half;
  if (OnTickEvery(o.age, 8, 1)) RaiseShake(8);
}

void MoveObj33Stone(AttackObject& o) {
  switch (o.state) {
    case ATTACK_VANISHING:
      // Hangs until its age reaches the delay drawn at set-up.
      if (o.age >= o.pattern) {
        o.state = ATTACK_ACTIVE;
        o.age = 0;
      }
      return;
    case ATTACK_ACTIVE:
      // Falls with an acceleration of BossPerFrame(0.4, 0.1), capped at 3.5 per step.
      o.velY = std::min(o.velY + BossPerFrame(0.4f, 0.1f), 3.5f);
      // A stone that falls for 90 ticks without hitting anything is removed.
      if (o.age > 90) Obj33Remove(o);
      return;
    case ATTACK_BLOCKED:  // on the floor, or it touched the character
      Obj33Remove(o);
      RaiseShake(16);
      SpawnSparkAt(PointOf(o), 0, 0);
      PlayBossSound(SE_SHOT04);
      // Eight pieces: even j draws 0..179 and odd j 180..359 from a 360 range, so all of them fly
      // into the upper half.
      for (int j = 0; j < 8; ++j) {
        const auto [spread, pace, angle] = RandomArgs({179, 48, 719});
        SpawnMovingHighEffect(Mod(180 * j + spread, 360), 15, o.posX, o.posY + 16,
                              0.5f + 0.015f * static_cast<float>(pace), 32, 1, 0, angle);
      }
      return;
    default: return;
  }
}

void MoveObj33Aura(AttackObject& o) {
  const EnemySlot& boss = Obj33Boss();
  o.posX = boss.E_X;
  o.posY = boss.E_Y + 12;
  // The aura lasts until frame 4 of the final strike, on its first time unit.
  if (Obj33BossActs(O33_ARG_FINAL) && boss.frame == 4 && boss.E_TIME == 1) Obj33Remove(o);
}

void MoveObj33Pillar(AttackObject& o) {
  Obj33Flicker(o);
  if (o.state == ATTACK_VANISHING) {  // fading
    if (o.age > 8) Obj33Remove(o);
    return;
  }
  if (o.state != ATTACK_ACTIVE) return;
  // pattern holds the spot index 0, 1 or 2 that the pillar drifts to.
  const float spot = Obj33Spot(o.pattern);
  // Closes a sixtieth of the gap each update: 300 px off gives velX 5, and the speed shrinks as
  // the gap closes.
  o.velX = (spot - o.posX) / 60;
  if (std::fabs(o.velX) < 0.01f) o.velX = 0;
  // Active for 300 ticks (600 on hard), then fades for 8.
  if (o.age > (HardDifficulty() ? 600 : 300)) {
    o.state = ATTACK_VANISHING;
    o.age = 0;
    return;
  }
  EnemySlot& boss = Obj33Boss();
  // Bursts only at frame 5 of the follow action, on its first time unit, when the boss's
  // patternArg names this pillar's spot.
  if (!Obj33BossActs(O33_ARG_FOLLOW) || boss.patternArg != o.pattern || boss.frame != 5 || boss.E_TIME > 1) return;
  Obj33CopySpawn(O33_SPIRAL, o.posX, o.posY, boss.facing, O33_FIRST_HEAD, O33_HEADS);
  // Raised to 12 but never lowered.
  if (boss.hitStop < 12) boss.hitStop = 12;
  RaiseFreeze(16);
  RaiseShake(24);
  SpawnSparkAt(PointOf(o), 0, 0);
  RequestScreenEffect(SCREEN_FX_POINT, 12, 0, o.posX, o.posY);
  Obj33Remove(o);
  PlayBossSound(SE_HIT01);
}

void MoveObj33Head(AttackObject& o) {
  // Spin 48 steps per update (12 in slow motion); the heading turns 4 (1), so the head flies a
  // curve.
  o.angle = Obj33Angle(o.angle + (InSlowMotion() ? 12 : 48));
  o.pattern = Obj33Angle(o.pattern + (InSlowMotion() ? 1 : 4));
  Obj33Along(o, o.pattern, o.speed);
  // Each trail takes the head's age / 3 as its pattern, so later trails sit further out and are
  // wider.
  if (OnTickEvery(o.age, 2, 1)) {
    EnemySlot& boss = Obj33Boss();
    const uint16_t keptAngle = boss.angle;
    const uint16_t keptPattern = boss.pattern;
    boss.angle = o.angle;  // the trail takes the head's spin and heading
    boss.pattern = o.pattern;
    Obj33CopySpawn(O33_SPIRAL, o.posX, o.posY, boss.facing, o.age / 3, 1);
    boss.angle = keptAngle;
    boss.pattern = keptPattern;
  }
  // A head lives 64 ticks, leaving its trail behind.
  if (o.age >= 64) Obj33Remove(o);
}

void MoveObj33Trail(AttackObject& o) {
  Obj33Flicker(o);
  switch (o.state) {
    case ATTACK_VANISHING:  // waiting
      // A trail waits 64 ticks before it turns active and plays its sound.
      if (o.age >= 64) {
        o.state = ATTACK_ACTIVE;
        o.age = 0;
        PlayBossSound(SE_SHOT05);
      }
      return;
    case ATTACK_ACTIVE:
      // At age 128 a tiny push along the heading, then growth by 1.02 per step until 191; active
      // until age 330, then fades for 8.
      if (BossTick() && o.age == 128)
        Obj33Along(o, o.pattern, 0.01f);
      else if (o.age >= 129 && o.age <= 191)
        Obj33Damp(o, 1.02f);
      if (o.age > 330) {
        o.state = ATTACK_APPEARING;
        o.age = 0;
      }
      return;
    case ATTACK_APPEARING:  // fading
      if (o.age >= 8) Obj33Remove(o);
      return;
    default: return;
  }
}

void MoveObj33Spiral(AttackObject& o) {
  if (o.state == ATTACK_STATE_4)
    MoveObj33Head(o);
  else
    MoveObj33Trail(o);
}

void MoveObj33Emitter(AttackObject& o) {
  // Only on boss ticks, so the age checks below hit exact values.
  if (!BossTick()) return;
  const float forward = FacingSignF(o);
  // At age 16, eight effects along the row, 180 px apart, from 180 to 1440 px ahead.
  if (o.age == 16)
    for (int k = 1; k <= 8; ++k)
      SpawnEffect33(96, 96 - 8 * (k - 1), o.posX + forward * static_cast<float>(180 * k), o.posY, 0);
  // From age 97 each row fires once every 9 ticks, rows 0, 1 and 2 on remainders 1, 4 and 7; the
  // shot pattern stays below 100 so it is never taken for an emitter.
  if (o.age >= 97 && Mod(o.age, 9) == 3 * o.pattern + 1)
    Obj33CopySpawn(O33_STREAM, o.posX, o.posY, o.facing, (o.age / 8) % 100, 1);
}

void MoveObj33Stream(AttackObject& o) {
  if (o.state == ATTACK_VANISHING) {
    MoveObj33Emitter(o);
    return;
  }
  Obj33Flicker(o);
  // Stream shots live 64 ticks.
  if (o.age > 64) Obj33Remove(o);
}

void MoveObj33Bullet(AttackObject& o) {
  const EnemySlot& boss = Obj33Boss();
  switch (o.state) {
    case ATTACK_VANISHING: {  // hanging
      // The drawn rotation rerolls on each boss tick while hanging.
      if (BossTick()) o.patternArg = static_cast<uint16_t>(RandomInt(719));
      // Slows for ages 16..127, gets a tiny push towards the boss at 128, then speeds up by 1.01
      // for ages 129..159.
      if (o.age >= 16 && o.age <= 127) {
        Obj33Damp(o, 0.95f);
      } else if (BossTick() && o.age == 128) {
        Obj33Along(o,
                   DirectionBetween(TruncToInt32(o.posX), TruncToInt32(o.posY), TruncToInt32(boss.E_X),
                                    TruncToInt32(boss.E_Y)),
                   0.007f);
      } else if (o.age >= 129 && o.age <= 159) {
        Obj33Damp(o, 1.01f);
      }
      const int k = o.pattern;
      // Frame 5 at E_TIME 1 sets the countdown: k 15 gives 54 and k 20 gives 44 on the slash; k 0
      // gives 32 and k 14 gives 4 on the second slash.
      if (boss.frame == 5 && boss.E_TIME == 1) {
        if (k > 14 && Obj33BossActs(O33_ARG_SLASH))
          o.angle = static_cast<uint16_t>((42 - k) * 2);
        else if (k <= 14 && Obj33BossActs(O33_ARG_SLASH2))
          o.angle = static_cast<uint16_t>((16 - k) * 2);
      }
      if (o.angle != 0) {
        // The countdown drops on boss ticks only, while the sound plays on each update it is
        // running.
        if (BossTick()) o.angle = static_cast<uint16_t>(o.angle - 1);
        PlayBossSound(SE_SHOT07);
        if (o.angle == 0) {
          o.state = ATTACK_ACTIVE;
          o.age = 0;
          return;
        }
      }
      // Kept: a bullet never set off vanishes harmlessly.
      if (o.age > 900) Obj33Remove(o);
      return;
    }
    case ATTACK_ACTIVE:
      Obj33Flicker(o);
      // Active for 90 ticks, then fades for 12.
      if (o.age >= 90) {
        o.state = ATTACK_APPEARING;
        o.age = 0;
      }
      return;
    case ATTACK_APPEARING:  // fading
      Obj33Flicker(o);
      if (o.age >= 12) Obj33Remove(o);
      return;
    default: return;
  }
}

// ---------------------------------------------------------------------------
// Contact
// ---------------------------------------------------------------------------

int Obj33Sparks(const AttackObject& o, const PlayerRecord& r) {
  return SpawnSparkBetween(PointOf(r), PointOf(o), 0, 0);
}
// right serves facing 0 and left facing 1; the returned effect is what the zoom follows.
int Obj33Burst(const AttackObject& o, const PlayerRecord& r, int right, int left) {
  return SpawnHitBurstBetween(PointOf(r), PointOf(o), o.facing == 0 ? right : left);
}
int Obj33Flash(const AttackObject& o, const PlayerRecord& r) { return SpawnFlashBetween(PointOf(r), PointOf(o)); }

// Raises muteki but never lowers a longer one already running.
void Obj33AtLeastMuteki(PlayerRecord& r, int n) {
  if (r.muteki < n) r.muteki = static_cast<int16_t>(n);
}

// The character turns to face x: left when it stands right of it.
void Obj33FaceTowards(PlayerRecord& r, float x) { r.facing = r.x > x ? 1 : 0; }
// The character faces x (left when x is not greater than its own x) and is
// pushed away from it by v.
void Obj33PushFrom(PlayerRecord& r, float x, float v) {
  // E.g. x 400 and r.x 500: facing 1 and dx +v, pushing the character away from x.
  r.facing = x <= r.x ? 1 : 0;
  r.dx = r.facing == 1 ? v : -v;
}

// The character turned against the object's facing and pushed along it.
void Obj33TurnAndPush(const AttackObject& o, PlayerRecord& r, float v) {
  // The character faces back at the object and is pushed the way the object faces.
  r.facing = o.facing == 0 ? 1 : 0;
  r.dx = v * FacingSignF(o);
}

void HitByObj33Slash(const AttackObject& o, PlayerRecord& r) {
  Obj33Sparks(o, r);
  ZoomAtBossEffect(Obj33Burst(o, r, 20, 340));
  // The stun is given only on the last row, and only to a character in the hurt state.
  if (Obj33LastRowRuns() && r.state == PSTATE_HURT) r.stunTime = 300;
}

void HitByObj33Follow(const AttackObject& o, PlayerRecord& r) {
  Obj33Sparks(o, r);
  const int burst = Obj33Burst(o, r, 0, 360);
  // Only a downed character is turned and pushed.
  if (CharacterDown(r)) Obj33TurnAndPush(o, r, 3);
  ZoomAtBossEffect(burst);
  SayBossQuipOnce(O33_FOLLOW_QUIP_FLAG, QUIP33_FOLLOW);
}

void HitByObj33Eruption(const AttackObject& o, PlayerRecord& r) {
  int last = Obj33Sparks(o, r);
  if (CharacterDown(r)) {
    // A downed character is turned, thrown 2 px per step along the object's facing and 2.5 up, and
    // marked launched.
    r.facing = o.facing == 0 ? 1 : 0;
    last = Obj33Burst(o, r, 20, 340);
    r.dx = 2 * FacingSignF(o);
    r.dy = -2.5f;
    r.launched = 1;
  } else if (CharacterHurt(r)) {
    Obj33TurnAndPush(o, r, 3);
  }
  // Every hit gives at least 4 ticks of muteki, whatever the state.
  Obj33AtLeastMuteki(r, 4);
  ZoomAtBossEffect(last);
}

void HitByObj33Orbiter(const AttackObject& o, PlayerRecord& r) {
  const AttackObject* ring = AttackObjectAt(o.patternArg);
  // Pushes from the ring's centre; with no ring in the table it falls back to the orbiter's own x.
  const float x = ring != nullptr ? ring->posX : o.posX;
  const int sparks = Obj33Sparks(o, r);
  if (CharacterDown(r)) {
    Obj33Flash(o, r);
    // A downed character gets a 24-tick hit stop and 48 frames of shake.
    Obj33PushFrom(r, x, 2.5f);
    r.hitStop = 24;
    shakeFrames = 48;
  } else if (CharacterHurt(r)) {
    Obj33PushFrom(r, x, 3);
    r.hitStop = 4;
  } else {
    Obj33AtLeastMuteki(r, 3);
  }
  // Zooms only on 4 of every 8 frames.
  if (Mod(frameCounter, 8) < 4) ZoomAtBossEffect(sparks);
}

void HitByObj33Shockwave(const AttackObject& o, PlayerRecord& r) {
  Obj33Sparks(o, r);
  Obj33AtLeastMuteki(r, 8);
  // At least 8 ticks of muteki, and a hurt character is pushed 6 from the shockwave's x.
  if (CharacterHurt(r)) Obj33PushFrom(r, o.posX, 6);
}

void HitByObj33Stone(AttackObject& o, PlayerRecord& r) {
  o.state = ATTACK_BLOCKED;  // it bursts on its next update
  Obj33Sparks(o, r);
  const int flash = Obj33Flash(o, r);
  if (CharacterHurt(r)) {
    Obj33FaceTowards(r, o.posX);
    // Pushed 4 away from the stone unless down, then it stays in place.
    r.dx = CharacterDown(r) ? 0.0f : (r.facing == 1 ? 4.0f : -4.0f);
  }
  ZoomAtBossEffect(flash);
}

void HitByObj33Aura(const AttackObject& o, PlayerRecord& r) {
  // Adds one to LIFE, held at the int16 limit.
  r.LIFE = static_cast<int16_t>(std::min<int>(r.LIFE + 1, INT16_MAX));
  if (!CharacterHurt(r)) return;
  // This mark makes a later bullet hit throw the character with only a fifth of the x speed and
  // stun it for 300.
  r.tmp2 = 4;
  whiteFlashFrames = 8;
  whiteFlashDuration = 8;
  Obj33FaceTowards(r, o.posX);
  SayBossQuipOnce(O33_AURA_QUIP_FLAG, QUIP33_AURA);
}

void HitByObj33Final(PlayerRecord& r) {
  freezeFrames = 8;
  r.hitStop = 180;
  Obj33Boss().hitStop = 180;
  slowMotionFrames = 0;
  focusMode = 1;
  // Focuses the last targeted enemy if that slot exists, otherwise slot 0.
  focusEnemySlot = EnemyAt(lastEnemyTarget) != nullptr ? lastEnemyTarget : 0;
  screenEffectKind = SCREEN_FX_FOCUS_TARGET;
  screenEffectFrames = 200;
  screenEffectParam = 16;
}

void HitByObj33Pillar(const AttackObject& o, PlayerRecord& r) {
  if (CharacterHurt(r)) {
    const EnemySlot& boss = Obj33Boss();
    Obj33FaceTowards(r, boss.E_X);
    // Pushed 3 away from the boss's x.
    r.dx = r.facing == 1 ? 3.0f : -3.0f;
    r.hitStop = 28;
    freezeFrames = 16;
  } else {
    // Not hurt: muteki is set to 16 outright, even if it was longer.
    r.muteki = 16;
  }
  Obj33Sparks(o, r);
  ZoomAtBossEffect(Obj33Burst(o, r, 0, 360));
}

void HitByObj33Trail(const AttackObject& o, PlayerRecord& r) {
  Obj33Sparks(o, r);
  Obj33AtLeastMuteki(r, 6);
  if (CharacterHurt(r)) Obj33PushFrom(r, o.posX, 4);
}

// The character lifts off a line it stood on.
void Obj33Lift(PlayerRecord& r) {
  // Sets jumpf and clears slopef only when jumpf is 0; a character with jumpf already set keeps
  // both.
  if (r.jumpf != 0) return;
  r.jumpf = 1;
  r.slopef = 0;
}

void HitByObj33Stream(const AttackObject& o, PlayerRecord& r) {
  const int sparks = Obj33Sparks(o, r);
  if (CharacterDown(r)) {
    r.hitKind = 4;
    Obj33Flash(o, r);
    r.dx = r.facing == 1 ? 1.0f : -1.0f;
    r.hitStop = 12;
    shakeFrames = 48;
    Obj33FaceTowards(r, o.posX);
    r.dy = -2.5f;
  } else if (r.state == PSTATE_HURT) {
    Obj33Lift(r);
    r.hitStop = 4;
    r.muteki = 4;
    Obj33FaceTowards(r, o.posX);
    r.dy = -2.5f;
  } else {
    r.hitStop = 4;
    r.muteki = 4;
  }
  RaiseFreeze(4);
  ZoomAtBossEffect(sparks);
}

void HitByObj33Bullet(const AttackObject& o, PlayerRecord& r) {
  Obj33Sparks(o, r);
  Obj33AtLeastMuteki(r, 12);
  if (!CharacterHurt(r)) return;
  Obj33Lift(r);
  const int d =
      DirectionBetween(TruncToInt32(r.x), TruncToInt32(r.y), mapHalfWidthPx, TruncToInt32(Obj33Boss().E_Y - 32));
  r.spriteAngle = static_cast<uint16_t>(d);
  r.dx = CosOf(d) * 6;
  r.dy = NegSinOf(d) * 6;
  if (r.tmp2 == 4) {  // kept: the aura's mark stays until the character's own code clears it
    // With the aura's mark the throw keeps only a fifth of its x speed, and a 300 stun is set.
    r.dx *= 0.2f;
    r.stunTime = 300;
  }
  // Facing 1 on or left of the arena middle, 0 right of it.
  r.facing = r.x <= ArenaMiddleX() ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

// The draw state of one object: its screen point, the pulse p, the smooth
// age t and the slow-motion quarter q.
struct Obj33Look {
  // A reference: each look is built and used inside one DrawAttackObjectKind33 call, while the
  // object lives.
  const AttackObject& o;
  int shake;
  ScreenPoint at;
  int p;
  // t is the age plus the slow-motion quarter, so fades and pulses move smoothly between ticks.
  double t;
  double q;
};

Obj33Look Obj33LookOf(const AttackObject& o, int shake) {
  const double q = SlowQuarter();
  return {o, shake, ScreenPointOf(o.posX, o.posY, shake), FrameFlicker(), o.age + q, q};
}

bool Obj33Seen(const AttackObject& o, int margin) {
  return IsOnScreen(TruncToInt32(o.posX), TruncToInt32(o.posY), margin) != 0;
}

// The trail ghosts: entries 0, 4, 8 and 12, entry 4j once the object has
// lived j + 1 ticks, each with its own amount; turned by the entry's angle,
// or not at all.
void DrawObj33Ghosts(const Obj33Look& l, int blend, const int (&amounts)[4], const ImageEntry& image, double scale,
                     bool turned) {
  for (int j = 0; j < 4; ++j) {
    // Entry 4j shows only once age reaches j + 1: at age 0 no ghost, from age 4 all four.
    if (l.o.age < j + 1) continue;
    SetBlendMode(blend, amounts[j]);
    DrawAtScale(ScreenPointOf(l.o.trailX[4 * j], l.o.trailY[4 * j], l.shake), image, scale,
                turned ? TurnOf(l.o.trailAngle[4 * j]) : 0.0);
  }
}

// The glow stack: cells a and b of the glow and cell c of the spark, s the
// size of the glow.
void DrawObj33Glow(const Obj33Look& l, int a, int b, int c, double s) {
  const double pulse = 0.05 * l.p;
  const double beat = Mod(l.o.age, 4) + l.q;
  BlendAlpha(160);
  DrawAtScale(l.at, CellOf(IMG33_GLOW, a), (0.85 + pulse) * s, TurnOf(l.o.angle));
  BlendAdd(128);
  DrawAtScale(l.at, CellOf(IMG33_GLOW, b), (0.85 + pulse) * s, TurnOf(l.o.angle));
  BlendAdd(224);
  DrawAtScale(l.at, CellOf(IMG33_SPARK, c), 1 + 0.15 * l.p, TurnOf(l.o.patternArg));
  // The top layer's additive amount falls from 64 towards 16 through each 4 ticks while its size
  // grows by up to 0.4, a pulse every 4 ticks.
  BlendAdd((4 - Mod(l.o.age, 4) + l.q) * 16);
  DrawAtScale(l.at, CellOf(IMG33_GLOW, b), (0.85 + pulse + 0.1 * beat) * s, TurnOf(l.o.angle));
}

void DrawObj33Slash(const Obj33Look& l) {
  // Skipped when off screen, 18 px of margin given.
  if (!Obj33Seen(l.o, 18)) return;
  const ImageEntry& image = ImageOf(IMG33_SLASH);
  Colour(255, 0, 0);
  DrawObj33Ghosts(l, BLEND_ADD, {64, 48, 32, 16}, image, 1, true);
  ColourWhite();
  BlendNone(255);
  DrawAtScale(l.at, image, 1, TurnOf(l.o.angle));
}

void DrawObj33Ring(const Obj33Look& l) {
  const AttackObject& o = l.o;
  if (o.state != ATTACK_VANISHING) return;  // the orbiters are not drawn
  if (o.age < 16) {
    Colour(255, 0, 0);
    // The opening flash fades from 160 to 0 over 16 ticks while its scale grows from 0.2 to 3.2.
    BlendAdd((16 - l.t) * 10);
    DrawAtScale(l.at, ImageOf(IMG33_FLASH), 0.2 + 0.2 * o.age, TurnOf(o.angle));
    ColourWhite();
  }
  const int half = o.width / 2;
  // The band runs from half - 48 (never below 0) to half + 32; the edge sits from r + 8 to half +
  // 56.
  double r = std::max(0, half - 48);
  double amount = 224;
  // Over the last 12 ticks: the amount falls from 204 to 0 and the inner radius grows by 80.
  if (o.age >= O33_RING_END - 12) {
    amount = (O33_RING_END - l.t) * 17;
    r += (l.t - (O33_RING_END - 12)) * 80 / 12;
  }
  BlendAdd(amount);
  // Clips below the screen line of world y 478 (478 less the camera's y), never lower than 450;
  // the full 800 × 450 clip is put back after.
  SetClipRect(0, 0, 800, std::min(478 - Trunc(cameraY), 450));
  // The ring's start turns 16 steps per tick.
  const int start = Mod720(Trunc(l.t * 16));
  const float y = o.posY + static_cast<float>(l.shake);
  Colour(255, 128, 16);
  DrawRing(start, o.posX, y, static_cast<float>(r), static_cast<float>(half + 32), 1, ImageOf(IMG33_RING), 1, 0);
  ColourWhite();
  DrawRing(start, o.posX, y, static_cast<float>(r + 8), static_cast<float>(half + 56), 1, ImageOf(IMG33_RING_EDGE), 1,
           0);
  SetClipRect(0, 0, 800, 450);
}

void DrawObj33Stone(const Obj33Look& l) {
  const ImageEntry& image = CellOf(IMG33_STONE, l.o.patternArg);
  Colour(255, 0, 0);
  DrawObj33Ghosts(l, BLEND_ALPHA, {96, 72, 48, 24}, image, 1, false);
  const int g = l.p == 1 ? 128 : 255;
  Colour(255, g, g);
  BlendNone(255);
  DrawAtScale(l.at, image, 1, TurnOf(l.o.angle));
  ColourWhite();
}

void DrawObj33Pillar(const Obj33Look& l) {
  if (!Obj33Seen(l.o, 64)) return;
  // A fading pillar shrinks from full size to 0 over its 8 ticks.
  const double s = l.o.state == ATTACK_VANISHING ? (8 - l.t) / 8 : 1.0;
  DrawObj33Glow(l, 1, 0, 1, s);
}

void DrawObj33Spiral(const Obj33Look& l) {
  const AttackObject& o = l.o;
  // Heads draw nothing; waiting trails show a small spark only.
  if (o.state == ATTACK_STATE_4 || !Obj33Seen(o, 64)) return;  // heads are not drawn
  if (o.state == ATTACK_VANISHING) {
    BlendAdd(224);
    DrawAtScale(l.at, CellOf(IMG33_SPARK, 1), 0.2 + 0.15 * l.p, TurnOf(o.patternArg));
    return;
  }
  // Size follows width: trail 0 (32 wide) draws at 0.4, trail 21 (116) at 1.45; fading trails
  // shrink to 0 over 8 ticks.
  double s = o.width / 80.0;
  if (o.state == ATTACK_APPEARING) s *= (8 - l.t) / 8;
  DrawObj33Glow(l, 1, 0, 1, s);
}

void DrawObj33Stream(const Obj33Look& l) {
  const AttackObject& o = l.o;
  if (o.state == ATTACK_VANISHING || !Obj33Seen(o, 64)) return;  // emitters are not drawn
  const double scale = 1 + 0.05 * l.p;
  const double beat = Mod(o.age, 4) + l.q;
  DrawObj33Ghosts(l, BLEND_ADD, {64, 48, 32, 16}, CellOf(IMG33_GLOW, 3), scale, true);
  BlendAlpha(160);
  DrawAtScale(l.at, CellOf(IMG33_GLOW, 3), scale, TurnOf(o.angle));
  BlendAdd(128);
  DrawAtScale(l.at, CellOf(IMG33_GLOW, 2), scale, TurnOf(o.angle));
  DrawAtScale(l.at, CellOf(IMG33_SPARK, 3), 1.75 + 0.2 * l.p, TurnOf(o.patternArg));
  DrawAtScale(l.at, CellOf(IMG33_SPARK, 2), 1.5 + 0.2 * l.p, TurnOf(o.patternArg));
  BlendAdd((4 - Mod(o.age, 4) + l.q) * 16);
  DrawAtScale(l.at, CellOf(IMG33_GLOW, 3), scale + 0.1 * beat, TurnOf(o.angle));
}

void DrawObj33Bullet(const Obj33Look& l) {
  const AttackObject& o = l.o;
  if (!Obj33Seen(o, 64)) return;
  // Groups above 14, set off by the slash, use cell 1; the second slash's groups use cell 0.
  const int c = o.pattern > 14 ? 1 : 0;
  if (o.state == ATTACK_VANISHING) {
    BlendAdd(224);
    DrawAtScale(l.at, CellOf(IMG33_SPARK, c), 0.2 + 0.15 * l.p, TurnOf(o.patternArg));
    return;
  }
  double s = o.width / 80.0;
  // A fading bullet shrinks to 0 over its 12 ticks.
  if (o.state == ATTACK_APPEARING) s *= (12 - l.t) / 12;
  DrawObj33Glow(l, c, c, c, s);
}

}  // namespace

// ---------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------

void SetUpAttackObjectKind33(AttackObject& object, uint16_t pattern) {
  const int n = pattern;
  // The first switch sets the object up by its action; the second picks its spawn sound.
  switch (object.action) {
    case O33_SLASH:
      if (Obj33LastRowRuns()) Obj33StrikeSetUp(32);
      break;
    case O33_ERUPTION: SetUpObj33Eruption(object, n); break;
    case O33_RING: SetUpObj33Ring(object, n); break;
    case O33_STONE: SetUpObj33Stone(object, n); break;
    case O33_PILLAR:
      object.pattern = static_cast<uint16_t>(n);
      object.kindFlag = 1;
      object.roundHitbox = 1;
      break;
    case O33_AURA: SetUpObj33Aura(object); break;
    case O33_SLASH2: Obj33StrikeSetUp(32); break;
    case O33_FINAL: Obj33StrikeSetUp(42); break;
    case O33_SHOCKWAVE:
      object.roundHitbox = 1;
      object.kindFlag = 1;
      break;
    case O33_SPIRAL: SetUpObj33Spiral(object, n); break;
    case O33_STREAM: SetUpObj33Stream(object, n); break;
    case O33_BULLET: SetUpObj33Bullet(object, n); break;
    default: break;  // the spawn values stand
  }
  // Rings, orbiters and bullets are silent; pillars, the shockwave and the strikes have their own
  // sounds.
  switch (object.action) {
    case O33_SLASH:
    case O33_FOLLOW:
      PlayBossSound(SE_ACT00);
      if (Obj33LastRowRuns()) {
        PlayBossSound(SE_ACT10);
        PlayBossSound(SE_SHOT04);
      }
      return;
    case O33_RING:
    case O33_BULLET: return;
    case O33_PILLAR: PlayBossSound(SE_SHOT06); return;
    case O33_SLASH2:
    case O33_FINAL:
      PlayBossSound(SE_ACT01);
      PlayBossSound(SE_ACT10);
      PlayBossSound(SE_SHOT04);
      return;
    case O33_SHOCKWAVE: PlayBossSound(SE_ACT18); return;
    // SE_SHOT00 serves the eruptions, stones, aura, spirals and streams, and any action outside
    // the table.
    default: PlayBossSound(SE_SHOT00); return;
  }
}

// ---------------------------------------------------------------------------
// Motion
// ---------------------------------------------------------------------------

void MoveAttackObjectKind33(AttackObject& object) {
  switch (object.action) {
    case O33_ERUPTION: MoveObj33Eruption(object); break;
    case O33_RING:
      // Patterns 100 and up are rings; lower ones are the orbiters round them.
      if (object.pattern >= O33_FIRST_RING)
        MoveObj33Ring(object);
      else
        MoveObj33Orbiter(object);
      break;
    case O33_STONE: MoveObj33Stone(object); break;
    case O33_PILLAR: MoveObj33Pillar(object); break;
    case O33_AURA: MoveObj33Aura(object); break;
    case O33_SHOCKWAVE:
      if (object.age > 12) Obj33Remove(object);
      break;
    case O33_SPIRAL: MoveObj33Spiral(object); break;
    case O33_STREAM: MoveObj33Stream(object); break;
    case O33_BULLET: MoveObj33Bullet(object); break;
    default: break;
  }
  // FlyEnemyShot runs for every object after its action's own step, the actions outside the table
  // included.
  FlyEnemyShot(object);
}

// ---------------------------------------------------------------------------
// Contact
// ---------------------------------------------------------------------------

void HitPlayerKind33(AttackObject& object, PlayerRecord& record) {
  switch (object.action) {
    case O33_SLASH: HitByObj33Slash(object, record); break;
    case O33_FOLLOW: HitByObj33Follow(object, record); break;
    case O33_ERUPTION: HitByObj33Eruption(object, record); break;
    case O33_RING: HitByObj33Orbiter(object, record); break;
    case O33_STONE: HitByObj33Stone(object, record); break;
    case O33_PILLAR: HitByObj33Pillar(object, record); break;
    case O33_AURA: HitByObj33Aura(object, record); break;
    case O33_SLASH2:
      Obj33Sparks(object, record);
      ZoomAtBossEffect(Obj33Burst(object, record, 680, 400));
      break;
    case O33_FINAL: HitByObj33Final(record); break;
    case O33_SHOCKWAVE: HitByObj33Shockwave(object, record); break;
    case O33_SPIRAL: HitByObj33Trail(object, record); break;
    case O33_STREAM: HitByObj33Stream(object, record); break;
    case O33_BULLET: HitByObj33Bullet(object, record); break;
    default: break;  // the hit sound alone
  }
  // Each hit then plays one sound: SE_HIT01 for a downed character, SE_HIT06 for the final strike.
  switch (object.action) {
    case O33_RING:
    // Orbiter and shockwave hits on a character not down use SE_HIT03 instead of SE_HIT00.
    case O33_SHOCKWAVE: PlayBossSound(CharacterDown(record) ? SE_HIT01 : SE_HIT03); return;
    case O33_FINAL: PlayBossSound(SE_HIT06); return;
    default: PlayBossSound(CharacterDown(record) ? SE_HIT01 : SE_HIT00); return;
  }
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void DrawAttackObjectKind33(AttackObject& object) {
  // Bilinear filtering is set before each object's draw.
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  // The shake offset is read once here, so the object and all its ghosts share it.
  const Obj33Look look = Obj33LookOf(object, GetShakeOffset());
  switch (object.action) {
    case O33_SLASH:
    case O33_FOLLOW: DrawObj33Slash(look); break;
    case O33_RING: DrawObj33Ring(look); break;
    case O33_STONE: DrawObj33Stone(look); break;
    case O33_PILLAR: DrawObj33Pillar(look); break;
    case O33_SPIRAL: DrawObj33Spiral(look); break;
    case O33_STREAM: DrawObj33Stream(look); break;
    case O33_BULLET: DrawObj33Bullet(look); break;
    default: break;  // the eruptions, aura and strikes show through their effects
  }
}
