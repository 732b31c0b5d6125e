// The stage-4 boss's attack objects (kind 34), chosen by their spawning row:
// the ride's body shots and the hard slams' and drop's bursts, the fangs and
// pillars with their beams of light, the hop volley's bouncing orbs, the close
// strike, the far strike's waiting orbs, the drop's floor-wide strike, the
// orb of the fourth row with its sixteen satellites, the falling and aimed
// shots, the burst from below, the attendants' sweeping beams, the arm ends'
// fans and rolling slam columns, the rising columns, the ride's segment
// guards, the arm slam and the body slam's blows; and what each one's touch
// does to the character. Objects that follow an enemy slot or another object
// find it through the slot-reference helpers: an index outside its table is
// "gone", and the object ends on its next update as for a freed slot.
#include <cmath>
#include <cstdint>
#include <iterator>

#include "bosses/boss.h"
#include "bosses/boss_common.h"
#include "common/arith.h"
#include "common/slots.h"
#include "effects/effect_recipe.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frontend/frontend.h"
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

enum class Obj34Row : uint8_t {
  // The trailing numbers are the action values that kObj34Rows maps to each row, not the
  // enumerators' own values, so a new row needs both an entry in that table and a case in each of
  // the four dispatch switches at the end of the file, since each one lists every enumerator.
  RIDE_SHOT,     // 6
  FANG,          // 7
  HOP_ORB,       // 8
  CLOSE_STRIKE,  // 9
  FAR_ORB,       // 10
  FLOOR_STRIKE,  // 11
  ORB,           // 12
  SHOT,          // 13
  BURST_BELOW,   // 14
  BEAM,          // 16
  ARM_END,       // 18
  COLUMN,        // 19
  GUARD,         // 20
  ARM_SLAM,      // 21
  SIDE_BLOW,     // 22
  CENTRE_BLOW,   // 23
  OTHER,         // 15 and 17 (no spawner) and any other row
};

// One pair in the lookup from an object's action byte to the row that decides its set-up, motion,
// touch and drawing.
struct Obj34RowEntry {
  uint8_t action;
  Obj34Row row;
};

// Searched front to back by Obj34RowOf; each action value appears once, so the first match is the
// only match.
constexpr Obj34RowEntry kObj34Rows[] = {
    {6, Obj34Row::RIDE_SHOT},    {7, Obj34Row::FANG},          {8, Obj34Row::HOP_ORB},    {9, Obj34Row::CLOSE_STRIKE},
    {10, Obj34Row::FAR_ORB},     {11, Obj34Row::FLOOR_STRIKE}, {12, Obj34Row::ORB},       {13, Obj34Row::SHOT},
    {14, Obj34Row::BURST_BELOW}, {16, Obj34Row::BEAM},         {18, Obj34Row::ARM_END},   {19, Obj34Row::COLUMN},
    {20, Obj34Row::GUARD},       {21, Obj34Row::ARM_SLAM},     {22, Obj34Row::SIDE_BLOW}, {23, Obj34Row::CENTRE_BLOW},
};
// Pins the table at sixteen pairs; actions 15 and 17 have no pair and resolve to OTHER.
static_assert(std::size(kObj34Rows) == 16);

// Runs a linear scan on every set-up, update, touch and draw. For example, action 16 returns BEAM
// at the tenth entry, while action 15 is compared against all sixteen entries and falls through to
// OTHER.
Obj34Row Obj34RowOf(const AttackObject& o) {
  for (const Obj34RowEntry& e : kObj34Rows)
    if (e.action == o.action) return e.row;
  return Obj34Row::OTHER;
}

// Rows the objects spawn as children.
constexpr int OBJ34_ROW_SHOT = 13;
// The beam head spawns its segments as this row with pattern 0, which SetUpObj34Beam takes as its
// p < 10 segment case.
constexpr int OBJ34_ROW_BEAM = 16;
// Pillars, the orb's dive and the columns themselves spawn this row: pattern 100 sets up a rising
// column, and any other pattern sets up one of its rising shots.
constexpr int OBJ34_ROW_COLUMN = 19;

// Enemy slots the objects read: the serpent's head and tail, the arm ends.
constexpr int OBJ34_HEAD_SLOT = 16;
// Its position and angle give the point 80 px behind the tail from which tail shots (ride pattern
// 100) start.
constexpr int OBJ34_TAIL_SLOT = 1;
// The same index as OBJ34_HEAD_SLOT; the arm-end fans and the left slam column read it under this
// name.
constexpr int OBJ34_LEFT_ARM_SLOT = 16;
constexpr int OBJ34_RIGHT_ARM_SLOT = 22;

// The boss's moves the orb watches.
constexpr uint8_t OBJ34_ORB_COMMAND = 7;  // actionArg of the orb command
constexpr uint8_t OBJ34_BURST_BELOW = 8;  // actionArg of the burst from below
constexpr uint16_t OBJ34_JUMP_DIVE = 5;   // the dive's jump in the boss's pattern
// MoveObj34OrbResting switches on the boss's patternArg mod 10 and acts only on 1, 2 and 3, so
// this value starts none of the orb's moves.
constexpr uint16_t OBJ34_ORB_SET_UP = 9;  // boss patternArg after the orb's set-up

// Phase rows by their order in the stage's table.
constexpr int OBJ34_THIRD_ROW = 2;
constexpr int OBJ34_FIFTH_ROW = 4;

// The orb's sub-states (its pattern).
enum : uint16_t { ORB34_REST = 0, ORB34_SWEEP = 1, ORB34_RING = 2, ORB34_SPRAY = 3, ORB34_DIVE = 4 };

// MoveObj34BeamHead ends its beam as soon as the attendant it follows shows this pattern.
constexpr uint16_t OBJ34_BREAKING = 9;  // an attendant's pattern while it breaks
// Written to the character's bossEffectTime on each aura touch, replacing whatever time was left.
constexpr uint16_t OBJ34_AURA_TIME = 1920;
// The popup and quip ids that Obj34Aura opens on the first aura touch only.
constexpr int OBJ34_AURA_POPUP = 30;
constexpr int OBJ34_AURA_QUIP = 30;
// Fangs stop on this y, beam segments end below it, column rocks start on it, and the fangs' beams
// are clipped above its screen position.
constexpr float OBJ34_FLOOR = 544;

// The speeds of the rows' headers, for the set-ups that aim along a new angle.
constexpr float OBJ34_RIDE_SPEED = 5;
constexpr float OBJ34_FANG_SPEED = 12;
constexpr float OBJ34_HOP_SPEED = 2;
constexpr float OBJ34_SATELLITE_SPEED = 2;
constexpr float OBJ34_SHOT_SPEED = 4;

// The images.
constexpr int IMG34_ORB = EEf(8);
// EEf image indices, fetched by CellOf for one cell or by ImageOf for the whole image in the draw
// functions below.
constexpr int IMG34_SHOT = EEf(45);
constexpr int IMG34_GLOW = EEf(47);
constexpr int IMG34_SMALL_SHOT = EEf(48);
constexpr int IMG34_COLUMN = EEf(49);
constexpr int IMG34_COLUMN_RING = EEf(50);
constexpr int IMG34_BEAM = EEf(81);
constexpr int IMG34_HOP_ORB = EEf(83);
constexpr int IMG34_FAR_ORB = EEf(92);

// ---------------------------------------------------------------------------
// Shared pieces
// ---------------------------------------------------------------------------

EnemySlot& Obj34Boss() { return enemySlots[0]; }
// Fangs, columns, spawn sounds and beam origins change what they do while the boss phase is on a
// given row of the stage's table.
bool Obj34RowRuns(int row) { return BossPhaseSlot().rowIndex == row; }

// Velocity along the object's angle at speed s.
void Obj34Aim(AttackObject& o, float s) {
  // Angles are in 720 units per turn, as Obj34Angle wraps them. y grows downward here (the floor
  // line at 544 lies below the arena's top), so NegSinOf makes positive angles under 360 aim up.
  o.speed = s;
  o.velX = CosOf(o.angle) * s;
  o.velY = NegSinOf(o.angle) * s;
}
// Clears only the velocity and keeps speed; callers that need a zero speed set it themselves, as
// the segment shots and slam columns do.
void Obj34Stop(AttackObject& o) {
  o.velX = 0;
  o.velY = 0;
}

// Wraps any value into 0 to 719. For example, -30 gives 690 and 1450 gives 10, as the hop orb's
// set-up relies on.
uint16_t Obj34Angle(long long a) { return static_cast<uint16_t>(Mod<long long>(a, 720)); }

// Truncates both points to whole pixels before asking for the direction, so sub-pixel positions do
// not change the aim.
int Obj34Direction(float x1, float y1, float x2, float y2) {
  return DirectionBetween(TruncToInt32(x1), TruncToInt32(y1), TruncToInt32(x2), TruncToInt32(y2));
}

// The live enemy an object follows; nullptr when the slot is freed or the
// index lies outside the table.
EnemySlot* Obj34Follow(long long slot) {
  // EnemyAt has already turned an index outside the table into nullptr; this also treats a freed
  // slot as gone, so callers need only one null check.
  EnemySlot* e = EnemyAt(slot);
  return e != nullptr && e->state != ENEMY_FREE ? e : nullptr;
}

// The serpent's mouth: 28 px ahead of the head along its angle.
WorldPoint Obj34Mouth() {
  const EnemySlot& head = enemySlots[OBJ34_HEAD_SLOT];
  return {head.E_X + 28 * CosOf(head.angle), head.E_Y + 28 * NegSinOf(head.angle)};
}

// A copy spawn: slot 0 copied, placed at (x, y), spawned as `row` with `pattern`.
void Obj34Spawn(int row, float x, float y, int pattern) {
  // Every child object in this file (shots, beam segments, columns) comes through here, and the
  // pattern passed is the value its row's set-up branches on as p.
  SpawnEnemyAttackObject(BossCopyPlayingAt(Obj34Boss(), row, x, y), pattern, 0);
}

// A rising spark (the moving high effect 130) and a puff (high effect 128)
// within `r` px of (x, y).
void Obj34RisingSpark(float x, float y) {
  const int speed = RandomInt(16);
  // The speed starts at 0.2 and adds 0.05 for each step of the random draw.
  SpawnMovingHighEffect(180, 130, x, y, 0.2f + 0.05f * static_cast<float>(speed), 32, 0, 0, 0);
}
void Obj34Puff(float x, float y, int r) {
  // dx and dy are drawn up to 2r and shifted back by r, which centres the puff on (x, y). With r =
  // 24, a dx draw of 10 places the puff 14 px left of x.
  const auto [dx, dy, value] = RandomArgs({2 * r, 2 * r, 12});
  SpawnHighEffect(128, 24, x - static_cast<float>(r) + static_cast<float>(dx),
                  y - static_cast<float>(r) + static_cast<float>(dy), 100 + value, 0, 0);
}
// Sparks on ticks with age mod 8 = 5, puffs with age mod 3 = 1.
void Obj34Glitter(const AttackObject& o) {
  // Off-tick frames do nothing, so the spark and puff spacing counts only the ages that land on
  // boss ticks.
  if (!BossTick()) return;
  if (Mod(o.age, 8) == 5) Obj34RisingSpark(o.posX, o.posY);
  if (Mod(o.age, 3) == 1) Obj34Puff(o.posX, o.posY, 24);
}

// The spark effect with which a stopped shot ends.
void Obj34EndWithSpark(AttackObject& o) {
  // The object frees itself on the same update, so the spark is all that remains of a blocked
  // shot.
  const int angle = RandomInt(719);
  SpawnEffect(4, 8, o.posX, o.posY, 0, static_cast<uint16_t>(angle), 0);
  o.state = ATTACK_FREE;
}

// n rocks (moving high effect 15) thrown up and around from (x, y).
void Obj34Rocks(float x, float y, int n) {
  for (int i = 0; i < n; ++i) {
    const auto [turn, speed, spin] = RandomArgs({179, 36, 719});
    // With turn drawn up to 179, Mod(turn + 90, 360) is just turn + 90, so the direction spans 180
    // to 359. The i / 8 argument groups the rocks in eights.
    SpawnMovingHighEffect(Mod(turn + 90, 360) + 90, 15, x, y, 0.5f + 0.05f * static_cast<float>(speed), 32, 1, i / 8,
                          spin);
  }
}

// ---------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------

// The angle of a ride's head or tail shot.
int Obj34RideAngle(int p) {
  const EnemySlot& boss = Obj34Boss();
  const int head = enemySlots[OBJ34_HEAD_SLOT].angle;
  int angle;
  // In boss pattern 3 the angle sweeps with the boss's timer; in every other pattern it scatters
  // around the head.
  if (boss.pattern == 3) {  // the wave: the spray sweeps along it
    const int spread = RandomInt(60);
    // Every two frames of E_TIME the added 720 or 660 shifts the base by 0 or -60 units, so
    // successive shots alternate between two bands.
    const int a = Mod(head + spread + (Mod(boss.E_TIME / 2, 2) == 1 ? 720 : 660), 720);
    // (1 - 2 * facing) is +1 when facing 0 and -1 when facing 1, so the angle drifts one unit per
    // frame past E_TIME 120. Example: head 100, spread 20, E_TIME 130 gives E_TIME / 2 = 65, which
    // is odd, so a = 120, and facing 0 then gives 110.
    angle = Mod(a - (1 - 2 * boss.facing) * (boss.E_TIME - 120) + 720, 720);
  } else {
    const int spread = RandomInt(60);
    // Adding 690 is subtracting 30, so the shot lies within 30 units either side of the head. For
    // example, a spread of 60 on head 0 gives 30.
    angle = Mod(spread + head + 690, 720);
  }
  // Tail shots point the other way, except in boss pattern 1, where they keep the head's angle.
  if (p == 100 && boss.pattern != 1) angle = Mod(angle + 360, 720);
  return angle;
}

void SetUpObj34RideShot(AttackObject& o, int p) {
  const EnemySlot& boss = Obj34Boss();
  o.pattern = static_cast<uint16_t>(p);  // the look, the acceleration, the segment
  if (p >= 200) {                        // the hard slam's and drop's bursts, 16 to a ring
    const bool drop = p >= 400;
    const int first = drop ? 400 : 200;
    const int spread = RandomInt(44);
    // Sixteen directions 45 units apart make one full 720-unit ring, each pushed by up to 44
    // units. Example: p = 437 uses slot Mod(437, 16) = 5, so its angle is 225 plus the spread.
    o.angle = Obj34Angle(spread + 45 * Mod(p, 16));
    // Folding into 0 to 359 keeps drop bursts on angles that aim upward out of the floor.
    if (drop) o.angle = static_cast<uint16_t>(Mod(static_cast<int>(o.angle), 360));  // the upper half-circle
    const int step = RandomInt(16);
    // Each further group of sixteen adds 0.5 to the speed. Continuing p = 437: (437 - 400) / 16 =
    // 2 adds 1.0, so the base speed is 7 plus the random 0.05 steps.
    Obj34Aim(o, 6 + static_cast<float>(step) * 0.05f + 0.5f * static_cast<float>((p - first) / 16));
    // The burst starts four velocity steps out from its origin; for the drop that origin is y 580,
    // under the floor line, with the -12 applied to both cases.
    o.posX = boss.E_X + 4 * o.velX;
    o.posY = (drop ? 580.0f : boss.E_Y) + 4 * o.velY - 12;
    return;
  }
  if (p == 0 || p == 100) {
    o.angle = static_cast<uint16_t>(Obj34RideAngle(p));
    if (p == 100) {
      const EnemySlot& tail = enemySlots[OBJ34_TAIL_SLOT];
      // The tail shot starts 80 px behind the tail along the tail's angle, the opposite way from
      // the 28 px that Obj34Mouth reaches ahead of the head.
      o.posX = tail.E_X - 80 * CosOf(tail.angle);
      o.posY = tail.E_Y - 80 * NegSinOf(tail.angle);
    } else {
      const WorldPoint mouth = Obj34Mouth();
      o.posX = mouth.x;
      o.posY = mouth.y;
    }
    Obj34Aim(o, OBJ34_RIDE_SPEED);
    // Both head and tail shots are moved four velocity steps ahead, so they appear clear of the
    // body.
    o.posX += 4 * o.velX;
    o.posY += 4 * o.velY;
    return;
  }
  // p 2 to 29 binds a shot to segment slot p / 2 (1 to 14). It waits in ATTACK_VANISHING until
  // MoveObj34RideShot launches it at age 24.
  if (p >= 2 && p <= 29) {  // one to each side of segment p div 2
    o.state = ATTACK_VANISHING;
    Obj34Stop(o);
    o.speed = 0;
    const EnemySlot& seg = enemySlots[p / 2];
    o.posX = seg.E_X;
    o.posY = seg.E_Y;
    // Odd p adds 360, so the two shots of one segment face opposite ways. Example: segment angle
    // 100 gives 280 for even p and 640 for odd p.
    o.angle = Obj34Angle((p % 2) * 360 + seg.angle + 180);
    // Only the even shot of each pair spawns the segment's effect, so there is one effect per
    // segment.
    if (p % 2 == 0) SpawnEffect(125, 24, seg.E_X, seg.E_Y, p / 2, 0, 0);
  }
}

// The fifth row's fangs, pillars and the other fangs.
void SetUpObj34Fang(AttackObject& o, int p) {
  const PlayerRecord& r = player;
  // In the fifth row, p / 10 picks the aim and p % 10 the enemy slot the fang starts from.
  if (Obj34RowRuns(OBJ34_FIFTH_ROW)) {  // from the attendants
    o.state = ATTACK_VANISHING;
    o.roundHitbox = 1;
    o.patternArg = static_cast<uint16_t>(p / 10);
    o.pattern = static_cast<uint16_t>(p % 10);
    // When the slot lies outside the table the fang keeps its spawn position.
    if (const EnemySlot* from = EnemyAt(o.pattern)) {
      o.posX = from->E_X;
      o.posY = from->E_Y;
    }
    // Aim 0 uses a fixed slant: 625 when facing 0 and 455 when facing 1. Any other aim heads for
    // the character's x on y 540.
    o.angle = p / 10 == 0 ? Obj34Angle(625 - 170 * o.facing)
                          : static_cast<uint16_t>(Obj34Direction(o.posX, o.posY, r.x, 540));
    Obj34Aim(o, OBJ34_FANG_SPEED);
    return;
  }
  // The charge glow stands still and is drawn at the serpent's mouth; MoveObj34Fang frees it at
  // age 49.
  if (p == 1) {  // the charge glow
    o.state = ATTACK_APPEARING;
    Obj34Stop(o);
    return;
  }
  o.state = ATTACK_VANISHING;
  o.roundHitbox = 1;
  if (p >= 300) {  // a pillar from a segment
    o.patternArg = 1;
    // Example: p = 305 binds slot 6. p = 300 binds slot 1 and starts 80 px above it instead of 24
    // px below.
    const int slot = p % 300 + 1;
    // Mended: a slot outside the enemy table is gone (the fang ends on its next update).
    o.pattern = EnemyAt(slot) != nullptr ? static_cast<uint16_t>(slot) : NO_SLOT;
    if (const EnemySlot* from = EnemyAt(o.pattern)) {
      o.posX = from->E_X;
      o.posY = from->E_Y + (p == 300 ? -80.0f : 24.0f);
    }
    o.angle = static_cast<uint16_t>(Obj34Direction(o.posX, o.posY, r.x, 540));
  } else {
    // k = p % 100 picks a floor target 240 px apart from the facing side's edge. Example: k = 2
    // facing 0 aims at x 544, and facing 1 aims at mapWidthPx - 544.
    if (p >= 100 && p < 300) {
      const int k = p % 100;
      const int xt = o.facing == 0 ? 64 + 240 * k : mapWidthPx - 64 - 240 * k;
      o.angle = static_cast<uint16_t>(Obj34Direction(o.posX, o.posY, static_cast<float>(xt), 540));
    } else {
      o.angle = Obj34Angle(625 - 170 * o.facing);
    }
    const WorldPoint mouth = Obj34Mouth();
    o.posX = mouth.x;
    o.posY = mouth.y;
  }
  Obj34Aim(o, OBJ34_FANG_SPEED);
}

void SetUpObj34HopOrb(AttackObject& o, int p) {
  // The base angle is 90 units when facing 0 and 270 when facing 1; the turn then fans the volley
  // around it.
  const int base = o.facing == 0 ? 90 : 270;
  int turn = 0;
  // p 1 and 2 turn by ±70; p 10 to 13 give -90, -30, 30 and 90; p 20 to 24 give -120 to 120 in
  // steps of 60. Any other p keeps the base angle.
  if (p == 1)
    turn = 70;
  else if (p == 2)
    turn = -70;
  else if (p >= 10 && p <= 13)
    turn = -90 + 60 * (p - 10);
  else if (p >= 20 && p <= 24)
    turn = -120 + 60 * (p - 20);
  o.angle = Obj34Angle(base + turn);  // base 90 - 120 gives 690
  o.roundHitbox = 1;
  o.kindFlag = 1;
  // Starts the bounce count that MoveObj34HopOrb increments and that the drawing reads for its odd
  // and even looks.
  o.pattern = 0;
  o.drawVariant = 1;
  Obj34Aim(o, OBJ34_HOP_SPEED);
}

void SetUpObj34Orb(AttackObject& o, int p) {
  EnemySlot& boss = Obj34Boss();
  if (p == 100) {  // the orb itself
    o.state = ATTACK_APPEARING;
    o.posX = boss.E_X;
    o.posY = boss.E_Y - 12;
    o.pattern = ORB34_REST;
    o.speed = 0;
    Obj34Stop(o);
    // Set before the satellites spawn, so each satellite's set-up reads the orb's index from here
    // and stores it in its own pattern.
    boss.patternArg = o.slot;
    // The satellites from the boss, of the orb's own row and frame.
    EnemySlot copy = boss;
    copy.action = o.action;
    copy.frame = o.spawnFrame;
    copy.E_TIME = 0;
    for (int k = 0; k < 16; ++k) SpawnEnemyAttackObject(copy, k, 0);
    boss.patternArg = OBJ34_ORB_SET_UP;  // as the game has it: also when no slot was free
    return;
  }
  // patternArg keeps the satellite's number k, and pattern the orb index read from the boss, which
  // MoveObj34Satellite uses to find the orb.
  o.patternArg = static_cast<uint16_t>(p);
  o.pattern = boss.patternArg;  // the orb's index
  const int spread = RandomInt(20);
  // Satellites leave at 170 to 190 units, close to straight up.
  o.angle = static_cast<uint16_t>(170 + spread);
  Obj34Aim(o, OBJ34_SATELLITE_SPEED);
  const int dx = RandomInt(64);
  // Even p lands 64 to 0 px left of the spawn x and odd p 0 to 64 px right, so the sixteen
  // satellites form two columns.
  o.posX = o.posX - 64 + static_cast<float>(64 * (p % 2) + dx);
  const int dy = RandomInt(100);
  // (p % 4) + 6 places four bands 100 px apart, starting at y 600. Example: p = 5 gives 700 plus
  // up to 100.
  o.posY = static_cast<float>(100 * ((p % 4) + 6) + dy);  // below the floor
  o.drawVariant = 1;
  o.kindFlag = 1;
  // The effect is passed the satellite's slot, which appears to tie it to this object for its 960
  // frames, matching the satellites' lack of a draw of their own.
  SpawnHighEffect(137, 960, o.posX, o.posY, o.slot, 0, 16);
}

void SetUpObj34ArmEnd(AttackObject& o, int p) {
  o.roundHitbox = 1;
  // p 0 to 9 step 16 px along and 1 px down from 75 px left of the left arm's end. Their angles
  // 480 to 615 fan out in 15-unit steps.
  if (p < 10) {  // the fan from the left arm's end
    const EnemySlot& arm = enemySlots[OBJ34_LEFT_ARM_SLOT];
    o.posX = arm.E_X - 75 + static_cast<float>(16 * p);
    o.posY = arm.E_Y + 64 + static_cast<float>(p);
    o.angle = static_cast<uint16_t>(15 * (32 + p));
    Obj34Aim(o, 4);
    o.drawVariant = 1;
    o.width = 24;
  } else if (p < 20) {  // from the right arm's end
    const EnemySlot& arm = enemySlots[OBJ34_RIGHT_ARM_SLOT];
    // p 10 to 19 use the same angles 480 to 615 from the right arm, with the y offset falling from
    // 7 to -2.
    o.posX = arm.E_X - 53 + static_cast<float>(16 * (p - 10));
    o.posY = arm.E_Y + 64 + static_cast<float>(17 - p);
    o.angle = static_cast<uint16_t>(15 * (22 + p));
    Obj34Aim(o, 4);
    // Keeps these under 20, so MoveObj34ArmEnd and DrawObj34ArmEnd treat them as fan shots.
    o.pattern = static_cast<uint16_t>(p - 10);
    o.width = 24;
  } else if (p <= 21) {  // a slam column, marked by its pattern 20 or 21
    const bool left = p == 20;
    const EnemySlot& arm = enemySlots[left ? OBJ34_LEFT_ARM_SLOT : OBJ34_RIGHT_ARM_SLOT];
    o.pattern = static_cast<uint16_t>(p);
    o.facing = left ? 0 : 1;
    // The angle 0 or 360 is a start for the drawn ring; MoveObj34ArmEnd overwrites it at random on
    // each boss tick.
    o.angle = left ? 0 : 360;
    o.posX = arm.E_X;
    o.posY = arm.E_Y + 80;
    o.state = ATTACK_VANISHING;
    o.speed = 0;
    Obj34Stop(o);
    o.kindFlag = 1;
    o.drawVariant = 1;
    o.noTerrain = 1;
    // The width starts at 4 and grows while the column waits; drawing scales the column by width /
    // 100.
    o.width = 4;
  }
}

void SetUpObj34Beam(AttackObject& o, int p) {
  const EnemySlot& boss = Obj34Boss();
  // The head writes its angle into the boss's angle and its own slot into the boss's pattern just
  // before spawning, so a segment reads both from slot 0 here.
  if (p < 10) {  // a segment: the head passes its angle and index through slot 0
    o.angle = static_cast<uint16_t>(WrapAngle(boss.angle));
    o.pattern = boss.pattern;
    return;
  }
  o.state = ATTACK_VANISHING;
  // p / 10 numbers the beam among its set and p % 10 is the attendant slot it follows, kept in its
  // pattern for MoveObj34BeamHead.
  o.patternArg = static_cast<uint16_t>(p / 10);
  o.pattern = static_cast<uint16_t>(p % 10);
  if (const EnemySlot* attendant = EnemyAt(o.pattern)) {
    o.posX = attendant->E_X;
    o.posY = attendant->E_Y;
  }
  const int apart = HardDifficulty() ? 144 : 240;
  // Example: p = 23, facing 0, normal difficulty gives 516 + 240 = 756, which wraps to 36. p = 13
  // keeps 516, since (1 - 1) × apart is 0.
  o.angle = Obj34Angle(Mod(516 + 48 * o.facing, 720) + (p / 10 - 1) * apart);
}

// A segment-bound object: the slot it follows kept in its pattern (an index
// outside the table stored as NO_SLOT: gone).
void Obj34Bind(AttackObject& o, int slot, float dy) {
  // Storing NO_SLOT makes the following EnemyAt fail, so the position keeps its spawn value and
  // the object's motion ends it on the next update.
  o.pattern = EnemyAt(slot) != nullptr ? static_cast<uint16_t>(slot) : NO_SLOT;
  if (const EnemySlot* seg = EnemyAt(o.pattern)) {
    o.posX = seg->E_X;
    o.posY = seg->E_Y + dy;
  }
}

// The set-up's spawn sound.
void PlayObj34SpawnSound(const AttackObject& o, Obj34Row row, int p) {
  int first = -1;
  int second = -1;
  switch (row) {
    case Obj34Row::RIDE_SHOT: first = SE_SHOT05; break;
    case Obj34Row::FANG:
      // The charge glow (p == 1) is silent outside the fifth row.
      if (p != 1 || Obj34RowRuns(OBJ34_FIFTH_ROW)) first = SE_SHOT06;
      break;
    case Obj34Row::HOP_ORB:
    case Obj34Row::SHOT:
    case Obj34Row::GUARD: first = SE_SHOT06; break;
    case Obj34Row::CLOSE_STRIKE:
    case Obj34Row::FLOOR_STRIKE:
    case Obj34Row::BURST_BELOW:
    case Obj34Row::CENTRE_BLOW:
      first = SE_ACT01;
      second = SE_SHOT04;
      break;
    case Obj34Row::BEAM:
      // Only states ordered above ATTACK_ACTIVE sound; segments, which stay ATTACK_ACTIVE, are
      // silent.
      if (o.state > ATTACK_ACTIVE) first = SE_ACT05;
      break;
    case Obj34Row::ARM_END:
      // Slam columns (20 and 21) are silent at spawn and sound only when MoveObj34ArmEnd releases
      // them.
      if (p < 20) first = SE_SHOT06;
      break;
    // A rising column (state ATTACK_APPEARING) plays SE_ACT07; each of its rising shots plays
    // SE_SHOT06.
    case Obj34Row::COLUMN: first = o.state == ATTACK_APPEARING ? SE_ACT07 : SE_SHOT06; break;
    case Obj34Row::ARM_SLAM:
    case Obj34Row::SIDE_BLOW: first = SE_ACT00; break;
    case Obj34Row::FAR_ORB:
    case Obj34Row::ORB:
    case Obj34Row::OTHER: break;
  }
  if (first >= 0) PlayBossSound(first);
  if (second >= 0) PlayBossSound(second);
}

// ---------------------------------------------------------------------------
// Motion
// ---------------------------------------------------------------------------

void MoveObj34RideShot(AttackObject& o) {
  // A blocked ride shot or burst ends the same update with a spark.
  if (o.state == ATTACK_BLOCKED) {
    Obj34EndWithSpark(o);
    return;
  }
  if (o.state == ATTACK_VANISHING) {  // a segment shot waiting on its segment
    const int p = o.pattern;
    // The segment slot is pattern / 2, matching the set-up; a freed or out-of-table segment drops
    // the waiting shot.
    const EnemySlot* seg = Obj34Follow(p / 2);
    if (seg == nullptr) {
      o.state = ATTACK_FREE;
      return;
    }
    o.posX = seg->E_X;
    o.posY = seg->E_Y;
    o.angle = Obj34Angle((p % 2) * 360 + seg->angle + 180);
    // The shot waits 24 updates on its segment, then launches at speed 3 with its age reset. On
    // hard difficulty a segment below y 470 drops its shot instead.
    if (o.age == 24) {
      if (HardDifficulty() && seg->E_Y > 470) {  // dropped low in the area
        o.state = ATTACK_FREE;
        return;
      }
      o.state = ATTACK_ACTIVE;
      o.age = 0;
      Obj34Aim(o, 3);
    }
    return;
  }
  // Everything but head shots (pattern 0), including tail shots, bursts and segment shots, is
  // scaled by 1.01 once it is 33 updates into flight.
  if (o.state == ATTACK_ACTIVE && o.pattern != 0 && o.age >= 33) {
    DampPerQuarterStepDouble(o.velX, 1.01);
    DampPerQuarterStepDouble(o.velY, 1.01);
  }
  // Counted from the launch reset for segment shots and from spawn for the others, so each flies
  // for 64 updates.
  if (o.age > 64) o.state = ATTACK_FREE;
}

// The fang's burst where it struck the floor.
void Obj34FangBurst(AttackObject& o) {
  // The fang becomes an ATTACK_ACTIVE bounce up at 5 px per step, and MoveObj34Fang's default case
  // frees it 25 updates later.
  o.state = ATTACK_ACTIVE;
  o.age = 0;
  o.velY = -5;
  shakeFrames = 20;
  SpawnHighEffect(72, 24, o.posX, o.posY, 0, 0, 0);
  SpawnHighEffect(131, 16, o.posX, o.posY, 0, 0, 0);
  for (int i = 0; i < 32; ++i) {
    const auto [direction, speed, value, angle] = RandomArgs({359, 30, 12, 719});
    SpawnMovingHighEffect(direction + 90, 128, o.posX, o.posY, 1 + 0.1f * static_cast<float>(speed), 24, 1, 100 + value,
                          angle);
  }
  for (int i = 0; i < 8; ++i) {
    const auto [direction, speed] = RandomArgs({179, 16});
    SpawnMovingEffect(direction + 90, 8, o.posX, o.posY, 1 + 0.1f * static_cast<float>(speed), 24, 1, 0, 0);
  }
  RequestScreenEffect(SCREEN_FX_POINT, 12, 0, o.posX, o.posY);
  // A fifth-row fang adds a shorter slow motion, a white flash and eight orbs; other fangs add a
  // longer slow motion and a stage effect.
  if (Obj34RowRuns(OBJ34_FIFTH_ROW)) {
    slowMotionFrames = 16;
    StartWhiteFlash(12, 24);
    for (int i = 0; i < 8; ++i) SpawnOrb(0, o.posX, o.posY);
  } else {
    // Read as written: the hard difficulty leaves the slow motion as it is.
    if (!HardDifficulty()) slowMotionFrames = 48;
    SpawnStageEffect(13, 60, o.posX, o.posY);
  }
  PlayBossSound(SE_SHOT04);
}

void MoveObj34Fang(AttackObject& o) {
  // Every fang, in every state, needs its pattern to index the enemy table.
  if (EnemyAt(o.pattern) == nullptr) {  // its slot lies outside the table: gone
    o.state = ATTACK_FREE;
    return;
  }
  switch (o.state) {
    case ATTACK_APPEARING:  // the charge glow
      // The glow adds one effect at age 24, halfway through its 49 updates.
      if (OnTick(o.age, 24)) {
        const int angle = RandomInt(719);
        SpawnHighEffect(131, 16, o.posX, o.posY, 0, static_cast<uint16_t>(angle), 0);
      }
      if (o.age >= 49) o.state = ATTACK_FREE;
      return;
    case ATTACK_VANISHING:
      // The fang is held on the floor line and stopped there, whatever its aim.
      if (o.posY >= OBJ34_FLOOR) {  // it stops on the floor line
        o.posY = OBJ34_FLOOR;
        Obj34Stop(o);
      }
      if (o.patternArg == 1) {  // a pillar
        // A pillar spawns one rising column 80 px below itself at age 24, then glitters until it
        // is freed at 271.
        if (OnTick(o.age, 24)) Obj34Spawn(OBJ34_ROW_COLUMN, o.posX, o.posY + 80, 100);
        Obj34Glitter(o);
        if (o.age >= 271) o.state = ATTACK_FREE;
      } else if (o.age == 37) {
        Obj34FangBurst(o);
      }
      return;
    default:
      if (o.age >= 25) o.state = ATTACK_FREE;
      return;
  }
}

void MoveObj34HopOrb(AttackObject& o) {
  bool bounced = false;
  // Flipping only when the orb still moves outward keeps it from flipping again on the next update
  // while it is still outside the bounds.
  if ((o.posX < 0 && o.velX < 0) || (o.posX > ArenaWidth() && o.velX > 0)) {
    o.velX = -o.velX;
    bounced = true;
  }
  // The vertical bounds are y 0 and 512.
  if ((o.posY < 0 && o.velY < 0) || (o.posY > 512 && o.velY > 0)) {
    o.velY = -o.velY;
    bounced = true;
  }
  // One count per update even when both axes flip, as in a corner.
  if (bounced) o.pattern = static_cast<uint16_t>(o.pattern + 1);
  // Alternates the look with every bounce: an even count gives 1 and an odd count 0.
  o.drawVariant = o.pattern % 2 == 0 ? 1 : 0;
  if (OnTickEvery(o.age, 2, 0)) SpawnEffect(135, 24, o.posX, o.posY, 0, 0, 0);
  // Lives 720 updates on hard difficulty and 480 otherwise.
  if (o.age > (HardDifficulty() ? 720 : 480)) o.state = ATTACK_FREE;
}

void MoveObj34CloseStrike(AttackObject& o) {
  // The strike waits four updates in ATTACK_VANISHING, with its rocks and shake at age 1, then
  // becomes ATTACK_ACTIVE with its age reset and is freed four updates later.
  if (o.state == ATTACK_VANISHING) {
    if (OnTick(o.age, 1)) {
      SpawnHighEffect(72, 48, o.posX, o.posY, 0, 0, 0);
      Obj34Rocks(o.posX, o.posY, 16);
      for (int i = 0; i < 8; ++i) {
        const auto [direction, speed, value, angle] = RandomArgs({359, 16, 4, 719});
        SpawnMovingHighEffect(direction, 20, o.posX, o.posY, 0.2f + 0.05f * static_cast<float>(speed), 24, 1, 8 + value,
                              angle);
      }
      RaiseShake(28);
    }
    if (o.age >= 4) {
      o.state = ATTACK_ACTIVE;
      o.age = 0;
    }
    return;
  }
  if (o.age >= 4) o.state = ATTACK_FREE;
}

void MoveObj34FarOrb(AttackObject& o) {
  Obj34Glitter(o);
  // Waits 48 updates in place while its drawing grows, then launches at speed 3 along the angle
  // from set-up.
  if (o.state == ATTACK_VANISHING) {
    if (o.age >= 48) {
      o.state = ATTACK_ACTIVE;
      o.age = 0;
      Obj34Aim(o, 3);
      PlayBossSound(SE_SHOT06);
    }
    return;
  }
  // Pattern 0 keeps slowing by 0.98 throughout; patterns 1 and 2 slow only for their first 30
  // updates.
  if (o.pattern == 0 || o.age < 30) {
    DampPerQuarterStepDouble(o.velX, 0.98);
    DampPerQuarterStepDouble(o.velY, 0.98);
  }
  if (o.age >= 600) o.state = ATTACK_FREE;
}

// ---- The orb and its satellites ---------------------------------------------

void Obj34OrbSubState(AttackObject& orb, uint16_t sub) {
  // Resetting the age makes each sub-state time itself from 0.
  orb.pattern = sub;
  orb.age = 0;
}

// The orb sits 12 px above the boss, dx across, with no velocity of its own.
void Obj34OrbAtBoss(AttackObject& orb, float dx) {
  const EnemySlot& boss = Obj34Boss();
  orb.posX = boss.E_X + dx;
  orb.posY = boss.E_Y - 12;
  Obj34Stop(orb);
}

void MoveObj34OrbResting(AttackObject& orb) {
  const EnemySlot& boss = Obj34Boss();
  Obj34OrbAtBoss(orb, 0);
  // The dive starts only when the boss is airborne in its dive jump for more than 30 frames. The
  // orb then takes the boss's velocity as its own.
  if (boss.state == ENEMY_AIRBORNE && boss.pattern == OBJ34_JUMP_DIVE && boss.airborne != 0 && boss.E_TIME > 30) {
    Obj34OrbSubState(orb, ORB34_DIVE);
    orb.velX = boss.E_DX;
    orb.velY = boss.E_DY;
    return;
  }
  // Everything below needs the boss to be acting on the orb command.
  if (boss.state != ENEMY_ACTION || boss.actionArg != OBJ34_ORB_COMMAND) return;
  // The ones digit of the boss's patternArg picks the move: 1 sweeps, 2 rings and 3 sprays.
  switch (Mod(static_cast<int>(boss.patternArg), 10)) {
    case 1:
      if (AtBossFrameTick(boss, 0, 36)) {
        const int angle = RandomInt(719);
        SpawnEffect(105, 16, orb.posX, orb.posY, 0, static_cast<uint16_t>(angle), 0);
      }
      if (AtBossFrameTick(boss, 3, 1)) {
        Obj34OrbSubState(orb, ORB34_SWEEP);
        PlayBossSound(SE_SHOT18);
      }
      break;
    case 2:
      if (AtBossFrameTick(boss, 0, 12)) Obj34OrbSubState(orb, ORB34_RING);
      break;
    case 3:
      if (AtBossFrameTick(boss, 0, 4)) Obj34OrbSubState(orb, ORB34_SPRAY);
      break;
    default: break;
  }
}

void MoveObj34OrbSweep(AttackObject& orb) {
  const bool right = Obj34Boss().facing == 0;
  // At age 1 the sweep points straight along the boss's facing: 0 when facing 0 and 360 otherwise.
  if (orb.age == 1) orb.angle = right ? 0 : 360;
  // From age 32 it turns 3 units per boss tick, upward first for either facing.
  if (orb.age >= 32 && BossTick()) orb.angle = Obj34Angle(orb.angle + (right ? 3 : -3));
  Obj34Aim(orb, 3);
  // On hard difficulty, every third boss-tick age from 65 to 209 drops two shots from y -96
  // straight below the orb. Their patterns 520 to 540 and 540 to 560 become their angles in the
  // shot set-up.
  if (HardDifficulty() && BossTick() && orb.age >= 65 && orb.age <= 209 && Mod(orb.age, 3) == 1) {
    const int a = RandomInt(20);
    Obj34Spawn(OBJ34_ROW_SHOT, orb.posX, -96, 520 + a);
    const int b = RandomInt(20);
    Obj34Spawn(OBJ34_ROW_SHOT, orb.posX, -96, 540 + b);
  }
  // After 240 updates the orb rests and stops.
  if (orb.age >= 240) {
    Obj34OrbSubState(orb, ORB34_REST);
    Obj34Stop(orb);
  }
}

void MoveObj34OrbSpray(AttackObject& orb) {
  const EnemySlot& boss = Obj34Boss();
  // The spray is held 64 px ahead of the boss, on the side it faces.
  Obj34OrbAtBoss(orb, static_cast<float>(64 - 128 * boss.facing));
  if (OnTick(orb.age, 16)) PlayBossSound(SE_ACT07);
  // Every other update from age 97 to 239 fires its shots, each pattern becoming that shot's angle
  // in the shot set-up.
  if (OnTickEvery(orb.age, 2, 1) && orb.age >= 97 && orb.age <= 239) {
    const int d = boss.facing == 0 ? 0 : 360;
    if (HardDifficulty()) {
      // The hard spread widens with age: w is 50 at age 97 and 121 at age 239. Two shots fall
      // within w either side of d, and two between w and 2w beyond it.
      const int w = (orb.age - 96) / 2 + 50;
      const int a = RandomInt(w);
      Obj34Spawn(OBJ34_ROW_SHOT, orb.posX, orb.posY, Obj34Angle(d + a));
      const int b = RandomInt(w);
      Obj34Spawn(OBJ34_ROW_SHOT, orb.posX, orb.posY, Obj34Angle(d - b));
      const int c = RandomInt(w);
      Obj34Spawn(OBJ34_ROW_SHOT, orb.posX, orb.posY, Obj34Angle(d + w + c));
      const int e = RandomInt(w);
      Obj34Spawn(OBJ34_ROW_SHOT, orb.posX, orb.posY, Obj34Angle(d - w - e));
    } else {
      const int a = RandomInt(80);
      Obj34Spawn(OBJ34_ROW_SHOT, orb.posX, orb.posY, Obj34Angle(d + a));
      const int b = RandomInt(80);
      Obj34Spawn(OBJ34_ROW_SHOT, orb.posX, orb.posY, Obj34Angle(d - b));  // d 0 - b wraps to 720 - b
    }
  }
  // Rests at age 320, well after the last volley at 239.
  if (orb.age >= 320) Obj34OrbSubState(orb, ORB34_REST);
}

void MoveObj34OrbDive(AttackObject& orb) {
  const EnemySlot& boss = Obj34Boss();
  if (orb.age < 90) {
    // Once below mapHeightPx the orb is placed 96 px under it and stopped, holding there until age
    // 90.
    if (orb.posY > static_cast<float>(mapHeightPx)) {  // held under the floor
      orb.posY = static_cast<float>(mapHeightPx + 96);
      Obj34Stop(orb);
    } else {
      // Read: it falls until it lies under the floor; sideways only above y 512.
      orb.velY += BossPerFrame(0.14f, 0.035f);
      if (orb.posY > 512) orb.velX = 0;
    }
  } else {
    // From age 90 it follows the boss's x at its held depth.
    orb.posX = boss.E_X;
    Obj34Stop(orb);
  }
  // Every fourth boss-tick age from 61 shakes the screen.
  if (BossTick() && orb.age >= 61 && Mod(orb.age, 4) == 1) RaiseShake(8);
  // At age 90 it raises one column 32 px above itself.
  if (OnTick(orb.age, 90)) Obj34Spawn(OBJ34_ROW_COLUMN, orb.posX, orb.posY - 32, 100);
  // The burst from below on its first frame sends the orb back to rest at the boss.
  if (boss.state == ENEMY_ACTION && boss.actionArg == OBJ34_BURST_BELOW && boss.E_TIME == 1) {
    Obj34OrbSubState(orb, ORB34_REST);
    Obj34OrbAtBoss(orb, 0);
  }
}

void MoveObj34OrbItself(AttackObject& orb) {
  switch (orb.pattern) {
    case ORB34_REST: MoveObj34OrbResting(orb); return;
    case ORB34_SWEEP: MoveObj34OrbSweep(orb); return;
    case ORB34_RING:
      Obj34OrbAtBoss(orb, 0);
      if (orb.age >= 360) Obj34OrbSubState(orb, ORB34_REST);
      return;
    case ORB34_SPRAY: MoveObj34OrbSpray(orb); return;
    case ORB34_DIVE: MoveObj34OrbDive(orb); return;
    default: return;
  }
}

// The ring's shots outward from the boss's centre through the satellite.
void Obj34RingShots(const AttackObject& s, const AttackObject& orb) {
  const EnemySlot& boss = Obj34Boss();
  const int a = Obj34Direction(boss.E_X, boss.E_Y - 12, s.posX, s.posY);
  if (!HardDifficulty()) {
    Obj34Spawn(OBJ34_ROW_SHOT, s.posX, s.posY, a);
    return;
  }
  // On hard difficulty, past age 240 the ring's shots turn 3 units per update, 30 units at age
  // 250, and each fires a second shot 30 units further on.
  const int turned = orb.age > 240 ? Mod(a + 3 * (orb.age - 240), 720) : a;
  Obj34Spawn(OBJ34_ROW_SHOT, s.posX, s.posY, turned);
  Obj34Spawn(OBJ34_ROW_SHOT, s.posX, s.posY, Mod(turned + 30, 720));
}

void MoveObj34Satellite(AttackObject& s) {
  // The orb is found through the index that the satellite's set-up copied from the boss.
  const AttackObject* orb = AttackObjectAt(s.pattern);
  if (orb == nullptr) {  // its orb's index lies outside the table: gone
    s.state = ATTACK_FREE;
    return;
  }
  const EnemySlot& boss = Obj34Boss();
  const uint16_t sub = orb->pattern;
  float speed = 3;
  // Satellites move 3 px per step unless the orb rests (3 if the boss is airborne, otherwise 1.5)
  // or sprays (0.75).
  if (sub == ORB34_REST)
    speed = boss.airborne != 0 ? 3.0f : 1.5f;
  else if (sub == ORB34_SPRAY)
    speed = 0.75f;
  s.speed = speed;
  // After 160 updates of the ring, each satellite fires every three updates.
  if (sub == ORB34_RING && orb->age > 160 && OnTickEvery(s.age, 3, 1)) Obj34RingShots(s, *orb);
  if (s.age > 16 && s.age < 960) {
    if (sub == ORB34_RING) {
      // side is set only for the AimAttackObject call and put back to SIDE_ENEMY right after.
      s.side = 14;
      AimAttackObject(s, 16, 960, 1, 64);
    } else {
      // Within the reach a satellite homes through AimAttackObject; outside it heads back toward
      // the orb. The reach is 120 in the dive, else (difficulty + 4) × 40, for example 200 at
      // difficulty 1.
      const float reach = sub == ORB34_DIVE ? 120.0f : static_cast<float>((difficulty + 4) * 40);
      if (std::hypot(s.posX - orb->posX, s.posY - orb->posY) < reach) {
        s.side = sub == ORB34_SWEEP ? 12 : sub == ORB34_SPRAY ? 13 : 11;
        AimAttackObject(s, 16, 960, 16, 1);
      } else {
        // The heading back toward the orb is jittered by up to ±60 units in the sweep and ±30
        // otherwise.
        const int spread = sub == ORB34_SWEEP ? 60 : 30;
        const int r = RandomInt(2 * spread);
        s.angle = Obj34Angle(Obj34Direction(s.posX, s.posY, orb->posX, orb->posY) + r - spread);
      }
    }
    s.side = SIDE_ENEMY;
  }
  Obj34Aim(s, speed);
  if (BossTick()) {
    // Offsetting by slot × 137 staggers the sixteen satellites so their puffs and sparks do not
    // fall on the same frame.
    const int c = s.slot * 137 + G_TIME;
    if (Mod(c, 32) == 17)
      Obj34Puff(s.posX, s.posY, 32);
    else if (Mod(c, 16) == 1)
      Obj34RisingSpark(s.posX, s.posY);
  }
  if (s.age > 960) s.age = 480;  // it never ends by age
}

// ---- Beams of the attendants ------------------------------------------------

void Obj34BeamSegment(const AttackObject& head) {
  EnemySlot& boss = Obj34Boss();
  // The boss's angle and pattern are saved so they can be written back right after the spawn;
  // between the two, SetUpObj34Beam reads the head's values from slot 0.
  const uint16_t angle = boss.angle;
  const uint16_t pattern = boss.pattern;
  boss.angle = head.angle;  // as the game has it: passed through slot 0 for the spawn
  boss.pattern = head.slot;
  Obj34Spawn(OBJ34_ROW_BEAM, head.posX, head.posY, 0);
  boss.angle = angle;
  boss.pattern = pattern;
  SpawnHighEffect(143, 16, head.posX, head.posY, 0, head.angle, 0);
}

void MoveObj34BeamHead(AttackObject& o) {
  // ATTACK_APPEARING here marks a beam that is ending: it adds a few effects for 12 updates, then
  // is freed at 25.
  if (o.state == ATTACK_APPEARING) {  // the beam ends
    if (OnTickEvery(o.age, 2, 1) && o.age < 12) SpawnHighEffect(143, 16, o.posX, o.posY, 0, o.angle, 0);
    if (o.age >= 25) o.state = ATTACK_FREE;
    return;
  }
  if (OnTick(o.age, 1)) {
    // At age 1 the boss's pattern fixes the beam's mode: below 2 the beam is slow (1), otherwise
    // it is fast (0). The mode is stored in patternArg.
    o.patternArg = Obj34Boss().pattern < 2 ? 1 : 0;
    SpawnEffect(142, 108, o.posX, o.posY, o.slot, o.patternArg, 0);
  }
  // The beam holds its angle for 24 updates before it starts turning.
  if (o.age < 24) return;
  const int turn = o.facing == 1 ? -1 : 1;  // clockwise when facing left
  if (o.patternArg == 1) {
    // The slow beam turns one unit per boss tick and sounds every 24 updates. The fast beam turns
    // by BossPerFrame(4, 1) units on every update.
    if (BossTick()) o.angle = Obj34Angle(o.angle + turn);
    if (OnTick(o.age, 24)) PlayBossSound(SE_SHOT08);
  } else {
    o.angle = Obj34Angle(o.angle + turn * static_cast<int>(BossPerFrame(4, 1)));
  }
  // A segment every other update traces the beam.
  if (OnTickEvery(o.age, 2, 1)) Obj34BeamSegment(o);
  const EnemySlot* attendant = Obj34Follow(o.pattern);
  // The beam ends when its attendant is gone or breaking, and a fast beam also ends at age 85.
  if (attendant == nullptr || attendant->pattern == OBJ34_BREAKING || (o.patternArg == 0 && o.age >= 85)) {
    o.state = ATTACK_APPEARING;
    o.age = 0;
  }
}

void MoveObj34BeamSegment(AttackObject& o) {
  const AttackObject* head = AttackObjectAt(o.pattern);
  if (head == nullptr) {  // its head's index lies outside the table: gone
    o.state = ATTACK_FREE;
    return;
  }
  // The segment sits 48 px per update of age along the head's current angle, so it swings with the
  // head. For example, age 10 is 480 px out.
  const float t = 48 * (static_cast<float>(o.age) + SlowQuarter());
  o.posX = head->posX + t * CosOf(head->angle);
  o.posY = head->posY + t * NegSinOf(head->angle);
  Obj34Stop(o);
  // A segment lasts at most 25 updates and ends early once it passes below the floor line.
  if (o.age >= 25 || o.posY > OBJ34_FLOOR) o.state = ATTACK_FREE;
}

// ---- Arm ends and columns -------------------------------------------------------

void MoveObj34ArmEnd(AttackObject& o) {
  if (o.state == ATTACK_BLOCKED) {
    Obj34EndWithSpark(o);
    return;
  }
  // Fan shots (pattern under 20) live 33 updates.
  if (o.pattern < 20) {  // a fan shot
    if (o.age >= 33) o.state = ATTACK_FREE;
    return;
  }
  // The random angle and patternArg on each boss tick only spin the drawn column and its ring.
  if (BossTick()) {
    o.angle = static_cast<uint16_t>(RandomInt(719));
    o.patternArg = static_cast<uint16_t>(RandomInt(719));
  }
  if (o.state == ATTACK_VANISHING) {
    // While waiting, the width grows until age 32; at 49 the column drops at 3 px per step with a
    // 0.5 drift along its facing.
    if (o.age < 32) o.width = static_cast<uint16_t>(o.width + static_cast<int>(BossPerFrame(4, 1)));
    if (o.age >= 49) {
      o.state = ATTACK_ACTIVE;
      o.age = 0;
      o.velY = 3;
      o.velX = o.facing == 0 ? 0.5f : -0.5f;
      PlayBossSound(SE_SHOT06);
    }
    return;
  }
  // The fall slows for the first 48 updates of flight.
  if (o.age < 48) DampPerQuarterStepDouble(o.velY, 0.98);
  // At age 48, speed is reused as a flag: 0 when the character is at or below y 320, else 1.
  if (OnTick(o.age, 48)) o.speed = player.y >= 320 ? 0.0f : 1.0f;
  // After 48 the column rolls on a sine of 8 units per update, with the flag adding a 0.25 upward
  // bias. At age 49 the sine's angle is 8.
  if (o.age > 48) o.velY = NegSinOf(Mod(8 * o.age - 384, 720)) - 0.25f * o.speed;  // the rolling wave
  // Freed once it is 90 px past either side of the map.
  if (o.posX < -90 || o.posX > static_cast<float>(mapWidthPx + 90)) o.state = ATTACK_FREE;
}

void MoveObj34Column(AttackObject& o) {
  // A rising shot widens each update and is freed at age 33.
  if (o.state != ATTACK_APPEARING) {  // a rising shot
    o.width = static_cast<uint16_t>(o.width + static_cast<int>(BossPerFrame(8, 2)));
    if (o.age >= 33) o.state = ATTACK_FREE;
    return;
  }
  // From age 49 until it is freed at 221, the column fires on boss ticks: a rising shot every
  // fourth age, floor effects every eighth, an orb every twelfth, and an upper effect each tick.
  if (BossTick() && o.age >= 49) {
    if (Mod(o.age, 4) == 1) {
      Obj34Spawn(OBJ34_ROW_COLUMN, o.posX, o.posY, 0);
      SpawnHighEffect(139, 16, o.posX, o.posY - 96, 0, 0, 0);
      // The fifth row leaves out the two side rocks at the column's foot.
      if (!Obj34RowRuns(OBJ34_FIFTH_ROW)) {
        for (const int side : {-1, 1}) {
          const auto [turn, speed, spin] = RandomArgs({20, 16, 719});
          SpawnMovingHighEffect(180 - 30 * side + turn - 10, 15, o.posX + static_cast<float>(24 * side), OBJ34_FLOOR,
                                1 + 0.1f * static_cast<float>(speed), 32, 1, 0, spin);
        }
      }
    }
    if (Mod(o.age, 8) == 1) {
      SpawnMovingEffect(180, 8, o.posX, OBJ34_FLOOR, 0.5f, 16, 1, 0, 0);
      RaiseShake(12);
    }
    if (Mod(o.age, 12) == 1) SpawnOrb(0, o.posX, o.posY);
    SpawnMovingHighEffect(180, 138, o.posX, o.posY - 96, 12, 16, 1, 0, 0);
  }
  if (o.age >= 221) o.state = ATTACK_FREE;
}

// ---- Segment-bound blows ----------------------------------------------------------

void MoveObj34Guard(AttackObject& o) {
  const EnemySlot* seg = Obj34Follow(o.pattern);
  // A guard ends when its segment is freed or when the boss timer is back at 2 or less.
  if (seg == nullptr || Obj34Boss().E_TIME <= 2) {  // freed, or a new ride begins
    o.state = ATTACK_FREE;
    return;
  }
  o.posX = seg->E_X;
  o.posY = seg->E_Y + 48;
}

void MoveObj34ArmSlam(AttackObject& o) {
  const EnemySlot* seg = Obj34Follow(o.pattern);
  if (seg == nullptr) {
    o.state = ATTACK_FREE;
    return;
  }
  o.posX = seg->E_X;
  o.posY = seg->E_Y + 48;
  // The slam follows its segment for nine updates, then frees itself and throws dust on both
  // sides.
  if (o.age < 9) return;
  o.state = ATTACK_FREE;
  for (const int side : {-1, 1}) {
    // The left side's dust moves in direction 360 and the right side's in 0, mirroring each other.
    const int direction = side < 0 ? 360 : 0;
    const float steps[] = {24, 40, 56};
    const float speeds[] = {0.1f, 0.2f, 0.4f};
    for (int k = 0; k < 3; ++k) {
      const auto [value, angle] = RandomArgs({4, 719});
      SpawnMovingHighEffect(direction, 20, o.posX + static_cast<float>(side) * steps[k], o.posY + 30, speeds[k], 24, 1,
                            8 + value, angle);
    }
    SpawnHighEffect(20, 24, o.posX + static_cast<float>(8 * side), o.posY, 8, 0, 0);
  }
}

void MoveObj34SideBlow(AttackObject& o) {
  const EnemySlot* seg = Obj34Follow(o.pattern);
  if (seg == nullptr || o.age >= 8) {
    o.state = ATTACK_FREE;
    return;
  }
  // Facing 0 places the blow 100 px right of the segment and facing 1 100 px left, 32 px above it.
  o.posX = seg->E_X + 100 - static_cast<float>(200 * o.facing);
  o.posY = seg->E_Y - 32;
}

// ---------------------------------------------------------------------------
// Contact
// ---------------------------------------------------------------------------

void Obj34AtLeastMuteki(PlayerRecord& r, int n) {
  // Only raises muteki; a longer one already running is kept.
  if (r.muteki < n) r.muteki = static_cast<int16_t>(n);
}

int Obj34Spark(const AttackObject& o, const PlayerRecord& r, int subtype = 0, int angle = 0) {
  return SpawnSparkBetween(PointOf(r), PointOf(o), subtype, angle);
}
int Obj34Burst(const AttackObject& o, const PlayerRecord& r, int angle) {
  return SpawnHitBurstBetween(PointOf(r), PointOf(o), angle);
}
// The direction from the object to the character's centre.
int Obj34TowardCentre(const AttackObject& o, const PlayerRecord& r) {
  // Aims at the point 12 px above the character's position.
  return Obj34Direction(o.posX, o.posY, r.x, r.y - 12);
}

// The character turns to the point x (it keeps its facing when level).
void Obj34FaceX(PlayerRecord& r, float x) {
  // Facing 0 looks toward larger x. An equal x leaves the facing unchanged.
  if (x > r.x)
    r.facing = 0;
  else if (x < r.x)
    r.facing = 1;
}
// Knocked away from x: facing it, launched, dx away from it and dy.
void Obj34KnockAway(PlayerRecord& r, float fromX, float dx, float dy) {
  // The character faces the source and is pushed away from it. For example, a source to the right
  // sets facing 0, and dx 1.5 becomes r.dx -1.5.
  Obj34FaceX(r, fromX);
  r.launched = 1;
  r.dx = r.facing == 0 ? -dx : dx;
  r.dy = dy;
}

// A touch of the aura attacks (rows 7, 10 and 12).
void Obj34Aura(PlayerRecord& r) {
  r.bossEffectTime = OBJ34_AURA_TIME;
  PlayBossSound(SE_HIT08);
  // The popup opens on the first aura touch only; the flag is never cleared in this file.
  if (auraQuipShown != 0) return;
  auraQuipShown = 1;  // kept: it stays set for the rest of the run of the program
  OpenTutorialPopup(0, OBJ34_AURA_POPUP);
  // The quip follows the popup only in story and practice modes.
  if (gameMode != GAME_MODE_STORY && gameMode != GAME_MODE_PRACTICE) return;
  SayBossQuip(OBJ34_AURA_QUIP);
}

// A burst (at `angle`) and a spark, then a knock-away or `muteki` n; with
// `flash`, the point flash at the burst.
void Obj34BurstHit(const AttackObject& o, PlayerRecord& r, int angle, bool knocked, float dx, float dy, int n,
                   bool flash) {
  // The burst's handle is kept so the zoom can centre on it when flash is set.
  const int burst = Obj34Burst(o, r, angle);
  Obj34Spark(o, r);
  if (knocked)
    Obj34KnockAway(r, o.posX, dx, dy);
  else
    r.muteki = static_cast<int16_t>(n);
  if (flash) ZoomAtBossEffect(burst);
}

void HitByObj34Fang(const AttackObject& o, PlayerRecord& r) {
  Obj34Aura(r);
  // The burst's angle for an object at or left of the character is our choice.
  Obj34BurstHit(o, r, o.posX > r.x ? 220 : 140, r.state > PSTATE_HURT, 1.5f, -3, 24, true);
}

void HitByObj34FarOrb(const AttackObject& o, PlayerRecord& r) {
  Obj34Aura(r);
  // A character not hurt gets muteki 24. A hurt one faces the orb, and only in the plain hurt
  // state is pushed 3 px away.
  if (!CharacterHurt(r)) {
    r.muteki = 24;
  } else {
    Obj34FaceX(r, o.posX);
    if (r.state == PSTATE_HURT) r.dx = r.facing == 0 ? -3.0f : 3.0f;
  }
  ZoomAtBossEffect(Obj34Spark(o, r));
}

void HitByObj34Satellite(const AttackObject& o, PlayerRecord& r) {
  Obj34Aura(r);
  const AttackObject* orb = AttackObjectAt(o.pattern);
  const bool sweeping = orb != nullptr && orb->pattern == ORB34_SWEEP;
  // Satellites give at least 4 frames of muteki, except while the orb sweeps or the character is
  // hurt.
  if (!CharacterHurt(r) && !sweeping && r.muteki < 4) r.muteki = 4;
  ZoomAtBossEffect(Obj34Spark(o, r));
}

void HitByObj34Beam(const AttackObject& o, PlayerRecord& r) {
  Obj34Spark(o, r);
  // Above hurt, the character is launched 2 px along the beam's horizontal direction and faces
  // back against it, toward where the beam comes from.
  if (r.state > PSTATE_HURT) {
    const float dx = CosOf(o.angle) >= 0 ? 2.0f : -2.0f;  // along the beam's horizontal motion
    r.launched = 1;
    r.dx = dx;
    r.facing = dx > 0 ? 1 : 0;
    ZoomAtBossEffect(SpawnFlashBetween(PointOf(r), PointOf(o)));
  } else if (r.state == PSTATE_HURT) {
    // A hurt character is pushed away from the beam's head, falling back on the segment itself
    // when the head's index lies outside the table.
    const AttackObject* head = AttackObjectAt(o.pattern);
    Obj34FaceX(r, head != nullptr ? head->posX : o.posX);
    r.dx = r.facing == 0 ? -2.0f : 2.0f;
  } else {
    r.muteki = 2;
  }
}

void HitByObj34Column(const AttackObject& o, PlayerRecord& r) {
  const int spark = Obj34Spark(o, r);
  // A hurt character is stopped and lifted 2 px per step with jumpf set, with muteki 1 so the next
  // rising shot can touch again.
  if (r.state == PSTATE_HURT) {
    Obj34FaceX(r, o.posX);
    r.dx = 0;
    r.dy = -2;
    r.jumpf = 1;  // lifted
    r.slopef = 0;
    r.muteki = 1;
  } else if (r.state < PSTATE_HURT) {
    r.muteki = 3;
  } else {
    Obj34Burst(o, r, 180);
    Obj34KnockAway(r, o.posX, 0.2f, -3);
  }
  ZoomAtBossEffect(spark);
}

void HitByObj34Guard(const AttackObject& o, PlayerRecord& r) {
  const int direction = Obj34TowardCentre(o, r);
  const int burst = Obj34Burst(o, r, direction);
  // Guards 0 and 1 throw spark subtype 3 at up to 200 units off the burst's direction, beyond 620
  // ahead; wider guards use a plain spark.
  if (o.pattern < 2) {
    const int spread = RandomInt(200);
    Obj34Spark(o, r, 3, Mod(direction + 620 + spread, 720));
  } else {
    Obj34Spark(o, r);
  }
  // A character not down gets muteki 24 and no knock-away.
  if (!CharacterDown(r))
    r.muteki = 24;
  else
    Obj34KnockAway(r, o.posX, 1.5f, -3);
  ZoomAtBossEffect(burst);
}

void HitByObj34ArmSlam(const AttackObject& o, PlayerRecord& r) {
  SpawnFlashBetween(PointOf(r), PointOf(o));
  Obj34Spark(o, r);
  if (!CharacterDown(r)) {
    r.muteki = 24;
    return;
  }
  // A downed character is driven down at 8 px per step with hit stop, and the whole game freezes
  // for 12 frames.
  r.dx = 0;
  r.dy = 8;  // slammed down
  r.hitStop = 1;
  freezeFrames = 12;
}

void HitByObj34SideBlow(const AttackObject& o, PlayerRecord& r) {
  Obj34Spark(o, r);
  if (!CharacterHurt(r)) {
    r.muteki = 12;
    return;
  }
  // The character is thrown 8 px per step toward the arena's middle, facing away from it.
  const bool left = r.x < ArenaMiddleX();
  r.dx = left ? 8.0f : -8.0f;  // toward the centre, back first
  r.facing = left ? 1 : 0;
  r.dy = -1;
  r.hitStop = 1;
}

void HitByObj34CentreBlow(const AttackObject& o, PlayerRecord& r) {
  SpawnFlashBetween(PointOf(r), PointOf(o));
  Obj34Spark(o, r);
  if (!CharacterDown(r)) {
    r.muteki = 24;
    return;
  }
  const float centre = ArenaMiddleX();
  // A downed character is placed on the arena's middle, stopped and launched, facing 1 if it was
  // right of the middle and 0 otherwise.
  r.facing = r.x > centre ? 1 : 0;
  r.x = centre;
  r.dx = 0;
  r.dy = 0;
  r.launched = 1;
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

bool Obj34Culled(const AttackObject& o, int m) {
  // True when IsOnScreen reports 0 with margin m around the screen.
  return IsOnScreen(TruncToInt32(o.posX), TruncToInt32(o.posY), m) == 0;
}
void Obj34Draw(const AttackObject& o, int shake, const ImageEntry& image, double scale, double turn = 0.0) {
  DrawAtScale(ScreenPointOf(o.posX, o.posY, shake), image, scale, turn);
}
// The warm flicker colour: (255, 32 + 128b, 128b).
void Obj34WarmColour() {
  // Example: b = 1 gives (255, 160, 128) and b = 0 gives (255, 32, 0).
  const int b = FrameFlicker();
  Colour(255, 32 + 128 * b, 128 * b);
}

void DrawObj34RideShot(const AttackObject& o, int shake) {
  if (o.state != ATTACK_ACTIVE || Obj34Culled(o, 32)) return;
  BlendNone(255);
  // Head shots (pattern 0) use cell 1; tail shots, bursts and segment shots use cell 2.
  Obj34Draw(o, shake, CellOf(IMG34_SHOT, o.pattern == 0 ? 1 : 2), 1.2, TurnOf(o.angle));
  // Only for the first eight ages, a glow at the mouth fades in brightness from 96 to 12 while it
  // grows from scale 0.25 to 0.95.
  if (o.age > 7) return;
  const WorldPoint mouth = Obj34Mouth();
  Obj34WarmColour();
  BlendAdd((8 - o.age) * 12);
  DrawAtScale(ScreenPointOf(mouth.x, mouth.y, shake), ImageOf(IMG34_GLOW), 0.25 + 0.1 * o.age);
  ColourWhite();
}

// Where a fang's beam of light starts.
bool Obj34BeamOrigin(const AttackObject& o, WorldPoint& at) {
  // In the third and fifth rows the beam starts at the fang's slot. Otherwise a pillar (patternArg
  // 1) starts 80 px above its slot and any other fang at the mouth.
  const bool fromSlot = Obj34RowRuns(OBJ34_THIRD_ROW) || Obj34RowRuns(OBJ34_FIFTH_ROW);
  if (!fromSlot && o.patternArg != 1) {
    at = Obj34Mouth();
    return true;
  }
  const EnemySlot* from = EnemyAt(o.pattern);
  // A slot outside the table gives no origin, and no beam is drawn.
  if (from == nullptr) return false;
  at = {from->E_X, from->E_Y - (fromSlot ? 0.0f : 80.0f)};
  return true;
}

void DrawObj34Fang(const AttackObject& o, int shake) {
  if (o.state == ATTACK_APPEARING) {  // the charge glow at the serpent's mouth
    const EnemySlot& head = enemySlots[OBJ34_HEAD_SLOT];
    // The glow brightens by 3 per age up to 120 at 40, then jumps to 126 and falls 18 per age. Its
    // scale grows to about 2.25 at 40 and shrinks by 0.28125 per age to 0 at 48, a rate that joins
    // the two phases.
    const double p = o.age + SlowQuarter();
    Obj34WarmColour();
    BlendAdd(o.age <= 40 ? o.age * 3 : (48 - o.age) * 18);
    const float x = head.E_X + 48 * CosOf(head.angle);
    const float y = head.E_Y + 42 * NegSinOf(head.angle) + 36;
    DrawAtScale(ScreenPointOf(x, y, shake), ImageOf(IMG34_GLOW), o.age <= 40 ? 0.25 + 0.05 * p : (48 - p) * 0.28125);
    ColourWhite();
    return;
  }
  // A fang's beam of light shows only for its first 24 ages in ATTACK_VANISHING.
  if (o.state != ATTACK_VANISHING || o.age >= 24) return;
  WorldPoint at{};
  if (!Obj34BeamOrigin(o, at)) return;
  // Clipped to the screen above the floor line.
  const int floor = TruncToInt32(OBJ34_FLOOR) - TruncToInt32(cameraY) + shake;
  // Drawing stops at the floor's screen row, or at 450 if the floor lies lower.
  SetClipRect(0, 0, 800, floor < 450 ? floor : 450);
  constexpr float kLength = 1200;
  // The rectangle's centre is half its 1200 px length along the angle, so one end touches the
  // origin.
  const float cx = at.x + kLength / 2 * CosOf(o.angle);
  const float cy = at.y + kLength / 2 * NegSinOf(o.angle) + static_cast<float>(shake);
  // fade runs from 1 at age 0 to 1/24 at 23, narrowing the additive glow from 32 to 9 px and the
  // dark core from 8 to 2.25 px.
  const float fade = static_cast<float>(24 - o.age) / 24;
  const ImageEntry& beam = ImageOf(IMG34_BEAM);
  Colour(128, 0, 108);
  BlendAdd(255);
  DrawSpriteRotatedRect(o.angle, beam, cx, cy, kLength, 8 + 24 * fade, 0, 1);
  Colour(12, 0, 8);
  BlendAlpha(255);
  DrawSpriteRotatedRect(o.angle, beam, cx, cy, kLength, 2 + 6 * fade, 0, 1);
  ColourWhite();
  // Restores the full 800 × 450 clip for later draws.
  SetClipRect(0, 0, 800, 450);
}

void DrawObj34HopOrb(const AttackObject& o, int shake) {
  if (o.state != ATTACK_ACTIVE) return;
  // Spins 24 units per age.
  const double spin = TurnOf(Mod720(24LL * o.age));
  const bool even = o.pattern % 2 == 0;
  // The glow alternates between 191 and 255 every two ages.
  BlendAdd(191 + 64 * Mod(o.age / 2, 2));
  Obj34Draw(o, shake, CellOf(IMG34_HOP_ORB, 2), 1, spin);
  // After an odd number of bounces a darkened copy goes under the body; after an even number the
  // body is tinted red.
  if (!even) {
    BlendMul(128);
    Obj34Draw(o, shake, CellOf(IMG34_HOP_ORB, 0), 1, spin);
  } else {
    Colour(255, 128, 128);
  }
  BlendAlpha(255);
  Obj34Draw(o, shake, CellOf(IMG34_HOP_ORB, 0), 1, spin);
  ColourWhite();
}

void DrawObj34FarOrb(const AttackObject& o, int shake) {
  // While waiting, the orb grows from 0 to 1 over 48 ages; in flight it is drawn at full size with
  // a half-size copy inside.
  const double scale = o.state == ATTACK_VANISHING ? (o.age + SlowQuarter()) / 48 : 1.0;
  const double turn = TurnOf(Mod720(36LL * G_TIME));
  Colour(18, 0, 16);
  BlendAlpha(128 + 24 * Mod(o.age / 2, 2));
  Obj34Draw(o, shake, ImageOf(IMG34_FAR_ORB), scale, turn);
  Obj34Draw(o, shake, ImageOf(IMG34_FAR_ORB), scale / 2, turn);
  ColourWhite();
}

void DrawObj34Orb(const AttackObject& o, int shake) {
  if (o.state != ATTACK_APPEARING) return;  // satellites: their effects show them
  const EnemySlot& boss = Obj34Boss();
  // The red channel swings between 112 and 208 and the blue between 80 and 176 in opposite phase,
  // as G_TIME turns the sine 4 units per frame.
  const double s = NegSinOf(Mod720(4LL * G_TIME));
  Colour(160 + 48 * s, 0, 128 - 48 * s);
  BlendAdd(12 * (8 + FrameFlicker()));
  // Kept: drawn at the boss, wherever the orb itself goes.
  DrawAtScale(ScreenPointOf(boss.E_X, boss.E_Y - 12, shake), ImageOf(IMG34_ORB), 2.5);
  ColourWhite();
}

void DrawObj34Shot(const AttackObject& o, int shake) {
  // Shots are drawn as an additive purple glow under an alpha core, with a wider culling margin
  // than the ride shots.
  if (o.state != ATTACK_ACTIVE || Obj34Culled(o, 100)) return;
  const double turn = TurnOf(o.angle);
  Colour(128, 0, 128);
  BlendAdd(255);
  Obj34Draw(o, shake, CellOf(IMG34_SMALL_SHOT, 2), 0.8, turn);
  ColourWhite();
  BlendAlpha(255);
  Obj34Draw(o, shake, CellOf(IMG34_SMALL_SHOT, 1), 0.8, turn);
}

void DrawObj34ArmEnd(const AttackObject& o, int shake) {
  if (o.pattern < 20) {  // a fan shot
    if (o.state != ATTACK_ACTIVE || Obj34Culled(o, 32)) return;
    BlendAdd(128);
    Obj34Draw(o, shake, CellOf(IMG34_SHOT, 0), 1.5, TurnOf(o.angle));
    BlendNone(255);
    Obj34Draw(o, shake, CellOf(IMG34_SHOT, 2), 1.25, TurnOf(o.angle));
    return;
  }
  if (Obj34Culled(o, 64)) return;
  // A width of 100 draws at scale 1; the starting width of 4 draws at 0.04.
  const double s = o.width * 0.01;
  const int b = FrameFlicker();
  const double ring = 0.85 + 0.05 * b;
  // beat counts 0 to 3 with age, making a pulse that widens by 0.1 per step while its brightness
  // drops from 64 to 16.
  const int beat = Mod(o.age, 4);
  BlendMul(160);
  Obj34Draw(o, shake, CellOf(IMG34_COLUMN, 3), ring * s * 1.1, TurnOf(o.angle));
  BlendAdd(224);
  Obj34Draw(o, shake, CellOf(IMG34_COLUMN_RING, 2), (1.75 + 0.15 * b) * s, TurnOf(o.patternArg));
  BlendAdd(160);
  Obj34Draw(o, shake, CellOf(IMG34_COLUMN, 2), ring * s);
  BlendAdd((4 - beat) * 16);
  Obj34Draw(o, shake, CellOf(IMG34_COLUMN, 3), (ring + 0.1 * beat) * s);
}

}  // namespace

// ---------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------

void SetUpAttackObjectKind34(AttackObject& object, uint16_t pattern) {
  // The row is found once and reused, so the spawn sound after the switch goes by the same row as
  // the set-up.
  const Obj34Row row = Obj34RowOf(object);
  const int p = pattern;
  switch (row) {
    case Obj34Row::RIDE_SHOT: SetUpObj34RideShot(object, p); break;
    case Obj34Row::FANG: SetUpObj34Fang(object, p); break;
    case Obj34Row::HOP_ORB: SetUpObj34HopOrb(object, p); break;
    // The close strike only waits; MoveObj34CloseStrike does the rest.
    case Obj34Row::CLOSE_STRIKE: object.state = ATTACK_VANISHING; break;
    case Obj34Row::FAR_ORB:
      object.pattern = pattern;
      object.state = ATTACK_VANISHING;
      object.roundHitbox = 1;
      object.drawVariant = 1;
      // p 1 and 2 turn the far orb by 60 or 120 units, upward from the facing direction when
      // facing 0 and the mirror way when facing 1.
      if (p == 1 || p == 2) object.angle = Obj34Angle(object.angle + (60 - 120 * object.facing) * p);
      break;
    case Obj34Row::FLOOR_STRIKE:
      // The floor-wide strike always sits at the arena's middle at y 512, wherever it spawned.
      object.posX = ArenaMiddleX();
      object.posY = 512;
      object.drawVariant = 1;
      RequestScreenEffect(SCREEN_FX_POINT, 12, 0, object.posX, object.posY);
      break;
    case Obj34Row::ORB: SetUpObj34Orb(object, p); break;
    case Obj34Row::SHOT:
      // A shot's pattern is its angle, wrapped. For example, 730 becomes 10.
      object.angle = Obj34Angle(p);
      Obj34Aim(object, OBJ34_SHOT_SPEED);
      break;
    case Obj34Row::BURST_BELOW: RaiseShake(24); break;
    case Obj34Row::BEAM: SetUpObj34Beam(object, p); break;
    case Obj34Row::ARM_END: SetUpObj34ArmEnd(object, p); break;
    case Obj34Row::COLUMN:
      // Pattern 100 is the standing column that raises shots; any other pattern is one of its
      // rising shots, moving up 8 px per step.
      if (p == 100) {
        object.state = ATTACK_APPEARING;
        Obj34Stop(object);
      } else {
        object.roundHitbox = 1;
        object.velX = 0;
        object.velY = -8;
      }
      break;
    case Obj34Row::GUARD:
      Obj34Bind(object, p, 0);
      object.roundHitbox = 1;
      object.kindFlag = 1;
      object.drawVariant = 1;
      // Guards beyond 1 are widened to 96.
      if (p > 1) object.width = 96;
      break;
    case Obj34Row::ARM_SLAM:
      // Pattern 3 binds slot 5 and pattern 4 slot 10; any other pattern stores NO_SLOT, and the
      // slam ends on its first update.
      Obj34Bind(object, p == 3 ? 5 : p == 4 ? 10 : NO_SLOT, 48);
      object.kindFlag = 1;
      break;
    case Obj34Row::SIDE_BLOW:
      Obj34Bind(object, p, -32);
      // Side blows with p above 19 face 1 and sit on the segment's left.
      if (p > 19) object.facing = 1;
      break;
    case Obj34Row::CENTRE_BLOW:
      object.posX = ArenaMiddleX();
      // The centre blow is placed at the arena's middle at y 252, with its sparks and effects
      // there.
      object.posY = 252;
      for (int i = 0; i < 5; ++i) {
        const int angle = RandomInt(719);
        SpawnEffect(4, 8, object.posX, object.posY, 0, static_cast<uint16_t>(angle), 0);
      }
      SpawnHighEffect(132, 24, object.posX, object.posY, 0, 0, 0);
      RequestScreenEffect(SCREEN_FX_POINT, 12, 0, object.posX, object.posY);
      break;
    case Obj34Row::OTHER: break;
  }
  PlayObj34SpawnSound(object, row, p);
}

// ---------------------------------------------------------------------------
// Motion
// ---------------------------------------------------------------------------

void MoveAttackObjectKind34(AttackObject& object) {
  switch (Obj34RowOf(object)) {
    case Obj34Row::RIDE_SHOT: MoveObj34RideShot(object); break;
    case Obj34Row::FANG: MoveObj34Fang(object); break;
    case Obj34Row::HOP_ORB: MoveObj34HopOrb(object); break;
    case Obj34Row::CLOSE_STRIKE: MoveObj34CloseStrike(object); break;
    case Obj34Row::FAR_ORB: MoveObj34FarOrb(object); break;
    case Obj34Row::FLOOR_STRIKE:
    case Obj34Row::CENTRE_BLOW:
      // Both live four updates from spawn.
      if (object.age >= 4) object.state = ATTACK_FREE;
      break;
    case Obj34Row::ORB:
      // The orb itself stays ATTACK_APPEARING through all its sub-states; any other state marks a
      // satellite.
      if (object.state == ATTACK_APPEARING)
        MoveObj34OrbItself(object);
      else
        MoveObj34Satellite(object);
      break;
    case Obj34Row::SHOT:
      if (object.age >= 48) object.state = ATTACK_FREE;
      break;
    case Obj34Row::BEAM:
      // Segments stay ATTACK_ACTIVE; heads, whether firing or ending, are in other states.
      if (object.state == ATTACK_ACTIVE)
        MoveObj34BeamSegment(object);
      else
        MoveObj34BeamHead(object);
      break;
    case Obj34Row::ARM_END: MoveObj34ArmEnd(object); break;
    case Obj34Row::COLUMN: MoveObj34Column(object); break;
    case Obj34Row::GUARD: MoveObj34Guard(object); break;
    case Obj34Row::ARM_SLAM: MoveObj34ArmSlam(object); break;
    case Obj34Row::SIDE_BLOW: MoveObj34SideBlow(object); break;
    case Obj34Row::BURST_BELOW:  // glued to the boss: no flight of its own
    case Obj34Row::OTHER: break;
  }
  // Runs after every row's own motion, including rows that have just been freed.
  FlyEnemyShot(object);
}

// ---------------------------------------------------------------------------
// Contact
// ---------------------------------------------------------------------------

void HitPlayerKind34(AttackObject& object, PlayerRecord& record) {
  PlayerRecord& r = record;
  const AttackObject& o = object;
  // The row is found once and reused by both the touch switch and the sound switch.
  const Obj34Row row = Obj34RowOf(o);
  switch (row) {
    case Obj34Row::RIDE_SHOT:
    // Plain shots only spark; the hit sound below does the rest.
    case Obj34Row::SHOT: Obj34Spark(o, r); break;
    case Obj34Row::FANG: HitByObj34Fang(o, r); break;
    case Obj34Row::HOP_ORB: {
      const int d = Obj34TowardCentre(o, r);
      const int spread = RandomInt(10);
      // The spark points roughly back along the line to the character, within 175 to 185 units off
      // it.
      Obj34Spark(o, r, 3, Mod(spread + 175 + d, 720));
      Obj34AtLeastMuteki(r, 2);
      break;
    }
    case Obj34Row::CLOSE_STRIKE: {
      const int burst = Obj34Burst(o, r, Obj34TowardCentre(o, r));
      Obj34Spark(o, r);
      // A character not down gets muteki 24; a downed one is knocked away from the boss rather
      // than from the strike.
      if (!CharacterDown(r))
        r.muteki = 24;
      else
        Obj34KnockAway(r, Obj34Boss().E_X, 1.5f, -3);  // away from the boss
      RaiseFreeze(12);
      ZoomAtBossEffect(burst);
      break;
    }
    case Obj34Row::FAR_ORB: HitByObj34FarOrb(o, r); break;
    // The floor strike and the burst from below differ only in the lift of their knock-away: -3
    // against -4.
    case Obj34Row::FLOOR_STRIKE: Obj34BurstHit(o, r, 180, r.state > PSTATE_HURT, 0.2f, -3, 24, false); break;
    case Obj34Row::ORB: HitByObj34Satellite(o, r); break;
    case Obj34Row::BURST_BELOW: Obj34BurstHit(o, r, 180, r.state > PSTATE_HURT, 0.2f, -4, 24, false); break;
    case Obj34Row::BEAM: HitByObj34Beam(o, r); break;
    case Obj34Row::ARM_END:
      Obj34Spark(o, r);
      Obj34AtLeastMuteki(r, 2);
      break;
    case Obj34Row::COLUMN: HitByObj34Column(o, r); break;
    case Obj34Row::GUARD: HitByObj34Guard(o, r); break;
    case Obj34Row::ARM_SLAM: HitByObj34ArmSlam(o, r); break;
    case Obj34Row::SIDE_BLOW: HitByObj34SideBlow(o, r); break;
    case Obj34Row::CENTRE_BLOW: HitByObj34CentreBlow(o, r); break;
    // OTHER returns before any sound.
    case Obj34Row::OTHER: return;
  }
  // Read after the row's handler, so it sees the character as the touch left it.
  const int sound = CharacterDown(r) ? SE_HIT01 : SE_DMG;
  switch (row) {
    // Hop orbs play only their own sound.
    case Obj34Row::HOP_ORB: PlayBossSound(SE_HIT03); return;
    case Obj34Row::GUARD:
    case Obj34Row::ARM_SLAM:
      PlayBossSound(sound);
      // Guards and slams with pattern 0 or 1 add SE_HIT03 on top of the hit sound.
      if (o.pattern <= 1) PlayBossSound(SE_HIT03);
      return;
    case Obj34Row::RIDE_SHOT:
    case Obj34Row::FANG:
    case Obj34Row::CLOSE_STRIKE:
    case Obj34Row::FAR_ORB:
    case Obj34Row::FLOOR_STRIKE:
    case Obj34Row::ORB:
    case Obj34Row::SHOT:
    case Obj34Row::BURST_BELOW:
    case Obj34Row::BEAM:
    case Obj34Row::ARM_END:
    case Obj34Row::COLUMN:
    case Obj34Row::SIDE_BLOW:
    case Obj34Row::CENTRE_BLOW:
    case Obj34Row::OTHER: PlayBossSound(sound); return;
  }
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void DrawAttackObjectKind34(AttackObject& object) {
  // The filter and the shake offset are set once before any row draws.
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  const int shake = GetShakeOffset();
  switch (Obj34RowOf(object)) {
    case Obj34Row::RIDE_SHOT: DrawObj34RideShot(object, shake); break;
    case Obj34Row::FANG: DrawObj34Fang(object, shake); break;
    case Obj34Row::HOP_ORB: DrawObj34HopOrb(object, shake); break;
    case Obj34Row::FAR_ORB: DrawObj34FarOrb(object, shake); break;
    case Obj34Row::ORB: DrawObj34Orb(object, shake); break;
    case Obj34Row::SHOT: DrawObj34Shot(object, shake); break;
    case Obj34Row::ARM_END: DrawObj34ArmEnd(object, shake); break;
    case Obj34Row::CLOSE_STRIKE:
    case Obj34Row::FLOOR_STRIKE:
    case Obj34Row::BURST_BELOW:
    case Obj34Row::BEAM:
    case Obj34Row::COLUMN:
    case Obj34Row::GUARD:
    case Obj34Row::ARM_SLAM:
    case Obj34Row::SIDE_BLOW:
    case Obj34Row::CENTRE_BLOW:
    case Obj34Row::OTHER: return;  // their looks are their effects
  }
}
