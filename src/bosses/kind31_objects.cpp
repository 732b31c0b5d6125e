// The stage-1 boss's attack objects (kind 31), chosen by their spawning
// action: the rings of shots and the aimed stream; the dash's contact box and
// the debris it throws up; the falling rocks, the pillars and the columns of
// shots they raise; the last phase's spawners (orbiting turrets, circling
// guns, ring makers, the beam caster and the sprayers) with their shots,
// beams and rings of 48; the hovering orb and the blades of its two cuts. The
// common machinery spawns, moves, tests and removes them; this file gives
// their set-up, flight, contact and look.
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <iterator>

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
#include "stage/sound.h"
#include "stage/stage_state.h"

namespace {

// ---------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------

// What an object is, by the action that spawned it.
enum class Kind31Object : uint8_t {
  RING_SHOT,    // 7
  CONTACT_BOX,  // 8
  DEBRIS,       // 9
  STREAM,       // 10
  ROCK,         // 11
  PILLAR,       // 13 (pillars and their column shots)
  TURRET,       // 14 (spawners, turret shots and fan shots)
  ORB,          // 15
  BLADE,        // 16
  BEAM,         // 18
  RING_OF_48,   // 19
  OTHER,        // 12, 17 and the plain actions
};

constexpr int NO_KIND31_SOUND = -1;

// One row per spawning action; the row decides which set-up, motion, contact and drawing routine
// the object gets, whether it plays a sound when spawned, and which hit sound it plays.
struct Kind31ObjectRow {
  uint8_t action;
  Kind31Object object;
  int spawnSound;
  bool softHit;  // hit03 on a character that stays up, else dmg
};

// Rows must stay in action order from 7 to 19. Kind31RowOf finds a row by its position (action
// minus 7), not by its action field, so a row out of place would send an action to another
// object's routines.
constexpr Kind31ObjectRow kKind31Objects[] = {
    {7, Kind31Object::RING_SHOT, SE_SHOT05, false},  {8, Kind31Object::CONTACT_BOX, NO_KIND31_SOUND, true},
    {9, Kind31Object::DEBRIS, SE_SHOT06, true},      {10, Kind31Object::STREAM, SE_SHOT06, false},
    {11, Kind31Object::ROCK, NO_KIND31_SOUND, true}, {12, Kind31Object::OTHER, SE_SHOT06, false},
    {13, Kind31Object::PILLAR, SE_SHOT06, false},  // pillars only (state 2)
    {14, Kind31Object::TURRET, SE_SHOT06, false},    {15, Kind31Object::ORB, SE_SHOT06, false},
    {16, Kind31Object::BLADE, SE_ACT09, false},      {17, Kind31Object::OTHER, SE_SHOT06, false},
    {18, Kind31Object::BEAM, SE_SHOT06, false},      {19, Kind31Object::RING_OF_48, SE_SHOT06, false},
};
// Thirteen rows cover actions 7 through 19 exactly.
static_assert(std::size(kKind31Objects) == 13);
constexpr uint8_t FIRST_KIND31_OBJECT_ACTION = 7;
// The row used when the position lookup finds nothing. It has no set-up, motion, contact or look,
// but it still plays SE_SHOT06 on spawn and the SE_DMG or SE_HIT01 hit sound.
constexpr Kind31ObjectRow kKind31OtherObject = {0, Kind31Object::OTHER, SE_SHOT06, false};

// The blades of the orb's two cuts: offset from the boss (x mirrored by the
// facing) and box width.
struct Kind31BladeBox {
  int16_t dx, dy;
  uint16_t width;
};

// Rows 0 to 9 are the first cut's blades and rows 10 to 19 the second cut's; SetUpKind31Blade
// takes its pattern as c / 10. The orb spawns blades 0 and 1 two ticks before blades 2 to 9, and
// 10 and 11 two ticks before 12 to 19.
constexpr Kind31BladeBox kind31BladeBoxes[] = {
    {-140, 40, 48},  {-136, -10, 42}, {56, 52, 44},    {95, 32, 52},     {138, 2, 56},
    {176, -34, 68},  {210, -84, 80},  {248, -140, 96}, {288, -208, 124}, {313, -290, 148},
    {10, -270, 48},  {62, -256, 48},  {94, -244, 48},  {121, -208, 56},  {144, -162, 62},
    {153, -113, 73}, {154, -63, 90},  {142, -5, 105},  {154, 56, 113},   {67, 56, 113},
};
static_assert(std::size(kind31BladeBoxes) == 20);

// The rock and pillar layouts: the distances in a volley, in units of 120
// (rocks) or 60 (pillars) to either side of the boss.
struct Kind31Layout {
  // Entries are read as t[k / 2]. Even k goes to one side of the boss and odd k to the other.
  // Rocks have a zero third entry, so a third rock pair lands at the boss's own x before jitter.
  int t[3];
};

constexpr Kind31Layout kRockLayouts[] = {{{3, 9, 0}}, {{5, 7, 0}}, {{1, 7, 0}}};
static_assert(std::size(kRockLayouts) == 3);
constexpr Kind31Layout kPillarLayouts[] = {{{2, 5, 8}}, {{1, 6, 7}}, {{3, 4, 9}}};
static_assert(std::size(kPillarLayouts) == 3);

// The spawner kinds of action 14 (pattern 0..9).
enum Kind31Spawner : int {
  SPAWNER_ORBITING_0 = 0,
  SPAWNER_ORBITING_1 = 1,
  SPAWNER_GUN_2 = 2,
  SPAWNER_GUN_4 = 4,
  SPAWNER_RING_MAKER_5 = 5,
  SPAWNER_RING_MAKER_6 = 6,
  SPAWNER_BEAM_CASTER = 7,
  SPAWNER_SPRAYER_8 = 8,
  SPAWNER_SPRAYER_9 = 9,
};

// A slash frame of the orb's cuts: drawn while `first` <= age <= `last`;
// full (BLEND_ALPHA 255) up to `fullUntil`, then faded by `fadeBlend` with
// (fadeEnd - t) * 255 / fadeLength.
struct Kind31SlashFrame {
  int frame;
  int first, last, fullUntil;
  int fadeBlend;
  int fadeEnd, fadeLength;
};

// Frames overlap. At age 95 of the first cut, frame 0 is still drawn, faded with MUL_ALPHA at (99
// - 95) * 255 / 6 = 170. Frame 1 is drawn full, since 95 <= fullUntil 95.
constexpr Kind31SlashFrame kFirstCutSlash[] = {
    {0, 0, 98, 92, BLEND_MUL_ALPHA, 99, 6},
    {1, 93, 99, 95, BLEND_ALPHA, 100, 4},
    {2, 96, 118, 98, BLEND_MUL_ALPHA, 119, 20},
};
static_assert(std::size(kFirstCutSlash) == 3);
constexpr Kind31SlashFrame kSecondCutSlash[] = {
    {0, 0, 97, 91, BLEND_MUL_ALPHA, 98, 6},
    {1, 92, 98, 94, BLEND_ALPHA, 99, 4},
    {2, 95, 101, 97, BLEND_MUL_ALPHA, 102, 4},
    {3, 98, 120, 100, BLEND_MUL_ALPHA, 121, 20},
};
static_assert(std::size(kSecondCutSlash) == 4);

constexpr int SHOT_IMAGE = EEf(15);
constexpr int GLOW_IMAGE = EEf(17);
constexpr int COLUMN_IMAGE = EEf(19);
constexpr int ROCK_IMAGE = EEf(20);
constexpr int SPAWNER_IMAGE = EEf(22);
constexpr int BEAM_IMAGE = EEf(28);
constexpr int ORB_GLOW_IMAGE = EEf(8);
constexpr int ORB_CIRCLE_IMAGE = EEf(34);
constexpr int FIRST_SLASH_IMAGE = EEf(30);
constexpr int SECOND_SLASH_IMAGE = EEf(31);

// Ring shots, the stream, the frame choice in DrawKind31Shot and the turning tick all key on this
// age, so changing it moves the turn and the look together.
constexpr int32_t TURN_AGE = 56;  // ring shots and the stream turn or change pace
// Speed right after the turn. Obj31Heading leaves `speed` alone, so the 1.02 damping that follows
// grows this velocity and nothing else.
constexpr float TURN_SPEED = 0.22f;
// Age at which a spawner of action 14 stops working and starts its FADE_TICKS fade.
constexpr int32_t SPAWNER_END = 560;
constexpr int32_t FADE_TICKS = 12;  // a spawner fades out
constexpr int32_t ROCK_FADE_TICKS = 16;
// Fifteen half-degree units apart, 48 objects give 48 * 15 = 720, one full turn.
constexpr int RING_OBJECTS = 48;
// A beam is set this far back along its own heading from where it was spawned.
constexpr float BEAM_BACK = 800;
// Ticks a beam spends in ATTACK_VANISHING before it is set flying at speed 12.
constexpr int32_t BEAM_WARNING = 60;
// Ticks of the orb's pattern 9 before it hovers. It is also the age at which either cut hands over
// to the next pattern.
constexpr int32_t ORB_APPEAR = 150;

// ---------------------------------------------------------------------------
// Shared pieces
// ---------------------------------------------------------------------------

const Kind31ObjectRow& Kind31RowOf(const AttackObject& o) {
  // When SlotAt finds no row for the offset (action 20 gives 13, for example), the fallback row is
  // used, so every later switch still has a case to take.
  const Kind31ObjectRow* row = SlotAt(kKind31Objects, o.action - FIRST_KIND31_OBJECT_ACTION);
  return row != nullptr ? *row : kKind31OtherObject;
}

// Slot 0 is read as the boss by every object here. The gun and the ring maker also write to it for
// the length of one spawn.
EnemySlot& Obj31Boss() { return enemySlots[0]; }
uint16_t Obj31Angle(int a) { return static_cast<uint16_t>(WrapAngle(a)); }

// Only marks the slot free. The rest of the current move still runs, and MoveAttackObjectKind31
// calls FlyEnemyShot afterwards.
void RemoveKind31Object(AttackObject& o) { o.state = ATTACK_FREE; }

void DampKind31Object(AttackObject& o, float k) {
  DampPerQuarterStep(o.velX, k);
  DampPerQuarterStep(o.velY, k);
}

// Velocity = (cos, negSin)[angle] x v, leaving `speed` as it is.
void Obj31Heading(AttackObject& o, float v) {
  o.velX = CosOf(o.angle) * v;
  o.velY = NegSinOf(o.angle) * v;
}

// Velocity toward the target (x, y) truncated to whole pixels, at rate d.
void Obj31Toward(AttackObject& o, float x, float y, float d) {
  o.velX = (std::trunc(x) - o.posX) / d;
  o.velY = (std::trunc(y) - o.posY) / d;
}

// Objects spawned from a copy of slot 0 playing `action` from its first
// frame, standing at (x, y), with patterns from the list.
void Kind31CopySpawnAt(int action, float x, float y, const int* patterns, int count) {
  const EnemySlot copy = BossCopyPlayingAt(Obj31Boss(), action, x, y);
  for (int k = 0; k < count; ++k) SpawnEnemyAttackObject(copy, patterns[k], 0);
}

// Each pattern gets its own copy, first to last inclusive; 0 to 47 spawns 48 objects.
void Kind31CopyRun(int action, float x, float y, int first, int last) {
  for (int p = first; p <= last; ++p) Kind31CopySpawnAt(action, x, y, &p, 1);
}

// A puff of high effect 43: direction base + rand(20), speed
// speedBase + 0.02 rand(16), third value paramBase + rand(paramRange); one
// call, so its draws go last argument first.
void Kind31DebrisPuff(float x, float y, int base, float speedBase, int paramBase, int paramRange) {
  // The binding follows the list: direction from 20, speed from 16, param from paramRange, angle
  // from 719.
  const auto [direction, speed, param, angle] = RandomArgs({20, 16, paramRange, 719});
  SpawnMovingHighEffect(direction + base, 43, x, y, speedBase + 0.02f * static_cast<float>(speed), 40, 1,
                        param + paramBase, angle);
}

// A spark of high effect 45 at (x, y): direction r + base, fourth value
// r + turn. Kept: the fourth value keeps the sign of its remainder.
void Kind31PillarSpark(float x, float y, int base, int turn) {
  // r is drawn before param, which fixes the order of the random draws. With base 70, turn -110
  // and r 3, the direction is 73 and the fourth value is (3 - 110) % 720 = -107.
  const int r = RandomInt(10);
  const int param = RandomInt(6);
  SpawnMovingHighEffect(r + base, 45, x, y, 0.1f, 25, 1, param + 12, (r + turn) % 720);
}

// ---------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------

void SetUpKind31RingShot(AttackObject& o, int c) {
  const EnemySlot& boss = Obj31Boss();
  const int loop = BossLoopTime();
  // c packs the pattern in its hundreds and the shot's index in the rest: c 117 is pattern 1,
  // index 17.
  o.pattern = static_cast<uint16_t>(c / 100);
  const bool lastPhase = boss.phasesLeft == 1;
  if (!HardDifficulty()) {
    // This adds 24 * c with the hundreds included. Shots 24 units apart make thirty indices span a
    // full turn.
    o.angle = Obj31Angle(loop + 24 * c + 720);
    if (lastPhase) o.speed *= 0.4f;
  } else {
    const int m = c % 100;
    // Odd c turns with twice the loop time and even c against it. Mod keeps 2 * loop within
    // 0..719, so with the 720 added the argument stays non-negative.
    o.angle = Obj31Angle(c % 2 == 1 ? 2 * loop + 24 * m + 720 : 24 * m + 720 - Mod(2 * loop, 720));
    if (lastPhase)
      o.speed = o.pattern == 1 ? 5.0f : 2.0f;
    else
      o.speed = static_cast<float>(boss.patternArg / 2) * 0.3f - 1.0f;
  }
  // Runs after every speed change above, so the chosen speed reaches the velocity.
  VelocityAlongAngle(o);
  // Only c 1, 6, 11 and so on leave noOrbDrop at 0.
  o.noOrbDrop = c % 5 == 1 ? 0 : 1;
  if (o.pattern == 0) o.drawVariant = 1;
}

void SetUpKind31ContactBox(AttackObject& o) {
  const EnemySlot& boss = Obj31Boss();
  o.posX = boss.E_X + 30 * BossFacingSign(boss);
  o.posY = boss.E_Y + 35;
  o.kindFlag = 1;
  // Starts harmless. MoveKind31ContactBox makes it active only while the boss moves fast enough.
  o.state = ATTACK_VANISHING;
}

// p picks one of three throws and h is the parity. m is c % 100, since c - 100 * (c / 100) equals
// it for non-negative c.
void SetUpKind31Debris(AttackObject& o, int c) {
  const int p = c / 100;
  const int h = c % 2;
  const int m = c - 100 * p;
  const int s = FacingSign(o);
  o.pattern = static_cast<uint16_t>(p);
  if (p == 0) {
    const int tilt = RandomInt(4);
    // Near 180, tipped to one side for even c and the other for odd c, mirrored by the facing
    // sign.
    o.angle = Obj31Angle(180 + s * (1 - 2 * h) * (tilt + 12));
    // For pattern 0, c is below 100. Index 3 gives h 1 and speed 2 + 0.5 + 2.5 * 1 = 5.
    o.speed = 2.0f + 0.5f * static_cast<float>(h) + 2.5f * static_cast<float>(c / 2);
  } else if (p == 1) {
    // Facing 0 gives 640 and facing 1 gives 440.
    o.angle = Obj31Angle(640 - 200 * o.facing);
    // Pairs of indices share an odd speed: m 4 or 5 gives 5.
    o.speed = static_cast<float>((m / 2) * 2 + 1);
    const int dx = RandomInt(8);
    o.posX += static_cast<float>(s * (dx + 28 - 48 * h));
    const int dy = RandomInt(8);
    o.posY += static_cast<float>(dy - 4 + 16 * h);
  } else {
    const int tilt = RandomInt(16);
    o.angle = Obj31Angle(180 + s * (1 - 2 * h) * (tilt + 12));
    const int pace = RandomInt(12);
    o.speed = 1.5f + 0.05f * static_cast<float>(pace);
    // The spread is centred on the boss: m 8 stands at the boss's x, m 0 stands 96 px to one side.
    o.posX = Obj31Boss().E_X - 96 + static_cast<float>(12 * m);
  }
  o.drawVariant = 1;
  VelocityAlongAngle(o);
}

void SetUpKind31Stream(AttackObject& o, int c) {
  const int loop = BossLoopTime();
  const int q = c / 10;
  const int r = c % 10;
  // The stream point sits 128 px to one side of the boss for q 0 and to the other for q 1,
  // wobbling 16 px with the loop time.
  const int x = Trunc(FacingSignF(o) * static_cast<float>(128 - 256 * q) + 16 * CosOf(180 * c + 12 * loop));
  const int y = Trunc(static_cast<float>(2 * loop - 80) * NegSinOf(180 * r + 12 * loop));
  // The heading points from the spawn point toward (x, y).
  o.angle = static_cast<uint16_t>(DirectionBetween(0, 0, x, y));
  if (HardDifficulty()) {
    o.posX = Obj31Boss().E_X;
    o.patternArg = static_cast<uint16_t>(q);
    // The 64-bit products keep the squares from overflowing int. (128, 0) gives 16384 * 0.0003,
    // about 4.9.
    o.speed = static_cast<float>(static_cast<double>(int64_t{x} * x + int64_t{y} * y) * 0.0003);
  }
  o.pattern = 1;
  VelocityAlongAngle(o);
  // The shot is moved one step ahead at spawn.
  o.posX += o.velX;
  o.posY += o.velY;
  o.noOrbDrop = c % 5 == 1 ? 0 : 1;
}

void SetUpKind31Rock(AttackObject& o, int c) {
  // Rocks start above the playfield and fall; MoveKind31Rock stops them below y 400.
  o.posY = -64;
  o.velX = 0;
  const int fall = RandomInt(16);
  o.velY = 1.0f + 0.01f * static_cast<float>(fall);
  // Picks which way the rock spins and whether it is mirrored when drawn.
  o.pattern = static_cast<uint16_t>(RandomInt(1));
  o.noOrbDrop = 1;
  o.drawVariant = 1;
  // c packs the volley in c % 300 and the side shift in c >= 300. The volley's hundreds pick the
  // layout and its rest picks the rock.
  const int volley = c % 300;
  const int layout = volley / 100;
  const int k = volley % 100;
  int shift = 0;
  if (layout == 1) shift = c >= 300 ? -180 : 180;
  const Kind31Layout* t = SlotAt(kRockLayouts, layout);
  const int* far = t != nullptr ? SlotAt(t->t, k / 2) : nullptr;
  const int spread = far != nullptr ? *far : 0;
  const int jitter = RandomInt(120);
  // Worked case for c 103: layout 1 and k 3. The shift is +180, the spread is t[1] = 7 and the
  // side is -60. The x is the boss's x - 420 + jitter - 60 + 180.
  o.posX = Obj31Boss().E_X + static_cast<float>((60 - 120 * (k % 2)) * spread + jitter - 60 + shift);
}

void SetUpKind31Pillar(AttackObject& o, int c) {
  o.kindFlag = 1;
  o.noOrbDrop = c % 3 == 1 ? 0 : 1;
  // Patterns of 100 and up are pillars. Below 100 they are the column shots that a pillar spawns
  // from a copy of the boss standing on it.
  if (c >= 100) {
    o.state = ATTACK_VANISHING;
    const int m = c % 100;
    o.pattern = static_cast<uint16_t>(m);
    // 100 to 199 use layout 0, 200 to 299 layout 1, and 300 up layout 2, so the index always stays
    // inside the three rows.
    const int layout = c < 200 ? 0 : c < 300 ? 1 : 2;
    const int* far = SlotAt(kPillarLayouts[layout].t, m / 2);
    const int side = 60 - 120 * (m % 2);
    // For c 103: m is 3 and the side is -60. Layout 0 gives t[1] = 5, so x is the boss's x - 300 +
    // 30. An m of 6 or more finds no entry and stands at the boss's x - side / 2.
    o.posX = Obj31Boss().E_X + static_cast<float>(side * (far != nullptr ? *far : 0) - side / 2);
    // m 0 to 3 stand at y 420 and m 4 to 7 at y 452.
    o.posY = static_cast<float>((m / 4) * 32 + 420);
    return;
  }
  // A column shot, stacked k high over the pillar.
  const int rise = RandomInt(16);
  o.velY = 0.005f * static_cast<float>(rise) - 0.25f;
  const int drift = RandomInt(20);
  o.velX = 0.01f * static_cast<float>(drift) - 0.1f;
  const int k = c % 12;
  // The copy stands on the pillar, so the shot starts there; k 2 lifts it 88 px.
  o.posY -= static_cast<float>(36 * k + 16);
  o.pattern = static_cast<uint16_t>(RandomInt(1));
  o.patternArg = static_cast<uint16_t>(RandomInt(8));
  if (HardDifficulty()) {
    // A higher k gets a larger drawn scale in DrawKind31Column, and a wider random x spread around
    // -4 * k .. +4 * k.
    o.patternArg = static_cast<uint16_t>(o.patternArg + 2 * k);
    const int spread = RandomInt(8 * k);
    o.posX += static_cast<float>(spread - 4 * k);
  }
}

void SetUpKind31Turret(AttackObject& o, int c) {
  // The spawner's kind is c % 100, so c 107 is the beam caster. It works in ATTACK_VANISHING until
  // MoveKind31Spawner sets it fading.
  if (c >= 100) {  // a spawner
    o.state = ATTACK_VANISHING;
    o.pattern = static_cast<uint16_t>(c % 100);
    o.angle = 0;
    return;
  }
  if (c < 50) {  // a turret shot, outward (0) or inward (1)
    o.speed = 6;
    // Reads slot 0's angle, which Kind31GunShot sets to the gun's angle before spawning. c 1 adds
    // half a turn, so the shot goes inward.
    o.angle = Obj31Angle(360 * c + Obj31Boss().angle);
    o.pattern = 0;
  } else {  // a fan shot
    const int n = c - 50;
    const int j = (n - 1) % 8;  // -1 for n 0, as the remainder keeps the sign
    const int pace = RandomInt(16);
    // j runs 0 to 7, giving speeds from 16 down to 2 plus 0.1 * pace; n 0 gives j -1 and 18.
    o.speed = 0.1f * static_cast<float>(pace) + 2.0f * static_cast<float>(8 - j);
    if (HardDifficulty() && n - 1 >= 16) o.speed *= 1.5f;
    const int h = n % 2;
    const int r = RandomInt(10);
    // n 1 to 8 start 60 px right and are tipped from 120. Larger n start 60 px left around 240;
    // the orb's fans 51 to 82 all fall in these two cases. n 3 gives j 2, h 1 and angle r + 96.
    if (n - 1 < 8) {
      o.posX += 60;
      o.angle = Obj31Angle(r + 120 + (12 - 24 * h) * j);
    } else {
      o.posX -= 60;
      o.angle = Obj31Angle((24 * h - 12) * j - r + 240);
    }
    o.pattern = 1;
    o.drawVariant = 1;
  }
  VelocityAlongAngle(o);
  o.roundHitbox = 1;
  o.kindFlag = 1;
  // Only the odd slots can keep noOrbDrop at 0.
  if (o.slot % 2 == 0) o.noOrbDrop = 1;
}

void SetUpKind31Orb(AttackObject& o) {
  const EnemySlot& boss = Obj31Boss();
  o.state = ATTACK_VANISHING;
  // Pattern 9 is the appearing stage, and patternArg is the tick count that turns the orb's
  // circles.
  o.pattern = 9;
  o.patternArg = 0;
  o.posX = boss.E_X;
  o.posY = boss.E_Y - 90;
  o.roundHitbox = 1;
  o.kindFlag = 1;
}

void SetUpKind31Blade(AttackObject& o, int c) {
  const EnemySlot& boss = Obj31Boss();
  // A c beyond the 20 rows leaves the blade where it was spawned.
  if (const Kind31BladeBox* box = SlotAt(kind31BladeBoxes, c)) {
    o.posX = boss.E_X + FacingSignF(o) * box->dx;
    o.posY = boss.E_Y + box->dy;
    o.width = box->width;
  }
  // Takes the boss's motion at spawn, so it keeps pace with a dashing boss for its 4 ticks of
  // life.
  o.velX = boss.E_DX;
  o.velY = boss.E_DY;
  o.roundHitbox = 1;
  o.pattern = static_cast<uint16_t>(c / 10);
  o.kindFlag = 1;
}

void SetUpKind31Beam(AttackObject& o, int c) {
  o.state = ATTACK_VANISHING;
  if (HardDifficulty())
    o.angle = Obj31Angle(540 + (12 - 24 * (c % 2)) * (c / 2 + 1));
  else
    o.angle = Obj31Angle(540 + (50 - 100 * (c % 2)) * ((c / 2) % 3 + 1));
  o.posX -= BEAM_BACK * CosOf(o.angle);
  o.posY -= BEAM_BACK * NegSinOf(o.angle);
  // Effect 49 is placed at the set-back start, along the same heading.
  SpawnHighEffect(49, 96, o.posX, o.posY, 0, o.angle, 0);
  o.roundHitbox = 1;
  o.kindFlag = 1;
}

void SetUpKind31Ring(AttackObject& o, int c) {
  o.speed = 4;
  o.angle = Obj31Angle(15 * c);
  // Slot 0's pattern holds the maker's slot while MoveKind31RingMaker spawns the rings.
  o.pattern = Obj31Boss().pattern;
  o.velX = 0;
  o.velY = 0;
  // Its centre is the maker's place now: the maker stands still from its
  // arrival on, before any ring is made.
  if (const AttackObject* maker = AttackObjectAt(o.pattern)) {
    // Starts 4 px from the maker's centre along its angle. If the slot lookup fails, the ring
    // keeps the spawn place.
    o.posX = maker->posX + o.speed * CosOf(o.angle);
    o.posY = maker->posY + o.speed * NegSinOf(o.angle);
  }
  o.roundHitbox = 1;
  o.kindFlag = 1;
  // Every fourth ring, c 1, 5, 9 and so on, can leave noOrbDrop at 0.
  o.noOrbDrop = c % 4 == 1 ? 0 : 1;
}

// ---------------------------------------------------------------------------
// Motion
// ---------------------------------------------------------------------------

void MoveKind31RingShot(AttackObject& o) {
  // Pattern 0 never turns: it slows until TURN_AGE and then speeds up by 1.025 until age 120.
  if (o.pattern == 0) {
    if (o.age < TURN_AGE)
      DampKind31Object(o, 0.97f);
    else if (o.age < 120)
      DampKind31Object(o, 1.025f);
  } else if (o.age < TURN_AGE) {
    DampKind31Object(o, 0.97f);
  } else if (OnTick(o.age, TURN_AGE)) {
    // Aims once, at the player's position at that tick, using whole-pixel coordinates.
    o.angle = static_cast<uint16_t>(
        DirectionBetween(TruncToInt32(o.posX), TruncToInt32(o.posY), TruncToInt32(player.x), TruncToInt32(player.y)));
    Obj31Heading(o, TURN_SPEED);
  } else if (o.age < 90) {
    DampKind31Object(o, 1.02f);
  }
  // Every ring shot lives 161 ticks whatever its pattern.
  if (o.age > 160) RemoveKind31Object(o);
}

void MoveKind31ContactBox(AttackObject& o) {
  const EnemySlot& boss = Obj31Boss();
  o.facing = boss.facing;
  // The box follows the boss every move, 30 px ahead and 35 px down.
  o.posX = boss.E_X + 30 * BossFacingSign(boss);
  o.posY = boss.E_Y + 35;
  // A boss moving at E_DX 1.5 leaves the box harmless, while 3 makes it hit.
  o.state = std::fabs(boss.E_DX) < 2 ? ATTACK_VANISHING : ATTACK_ACTIVE;
  // Checked last, so the box is freed as soon as the boss leaves its action.
  if (boss.state != ENEMY_ACTION) RemoveKind31Object(o);
}

void MoveKind31Debris(AttackObject& o) {
  // Any state but active ends it: a puff is thrown 16 px lower and the slot is freed in the same
  // move.
  if (o.state != ATTACK_ACTIVE) {  // resting (2) or blocked (9)
    Kind31DebrisPuff(o.posX, o.posY + 16, 170, 0.5f, 12, 8);
    RemoveKind31Object(o);
    return;
  }
  // Pattern 1 keeps speeding up by 1.01, while the others fall under 0.08 of gravity, quartered in
  // slow motion.
  if (o.pattern == 1)
    DampKind31Object(o, 1.01f);
  else
    o.velY += QuarteredInSlowMotion(0.08f);
  // Past age 120 the debris is set to ATTACK_VANISHING. The next move therefore puffs and removes
  // it through the branch above.
  if (o.age > 120) {
    o.state = ATTACK_VANISHING;
    o.age = 0;
  }
}

void MoveKind31Stream(AttackObject& o) {
  if (o.age < TURN_AGE) {
    DampKind31Object(o, 0.97f);
  } else if (OnTick(o.age, TURN_AGE)) {
    // patternArg is the q from the hard set-up. q 0 with facing 1, or q 1 with facing 0, gives
    // 360; the other pairs give 0 or 720, which wraps to 0.
    o.angle = Obj31Angle((o.patternArg + Obj31Boss().facing) * 360);
    Obj31Heading(o, TURN_SPEED);
  } else if (o.age < 96) {
    DampKind31Object(o, 1.02f);
  }
  if (o.age > 160) RemoveKind31Object(o);
}

void MoveKind31Rock(AttackObject& o) {
  // The vanishing rock slows and is freed after ROCK_FADE_TICKS, the span over which
  // DrawKind31Rock shrinks its scale from 0.7 to 0.
  if (o.state == ATTACK_VANISHING) {
    DampKind31Object(o, 0.98f);
    if (o.age >= ROCK_FADE_TICKS) RemoveKind31Object(o);
    return;
  }
  // Every fourth tick a small random sideways drift is added, centred near zero.
  if (OnTickEvery(o.age, 4, 1)) {
    const int drift = RandomInt(16);
    o.velX += 0.001f * static_cast<float>(drift) - 0.008f;
  }
  // Ends after 102 ticks, or once it falls past y 400.
  if (o.age > 102 || o.posY > 400) {
    o.state = ATTACK_VANISHING;
    o.age = 0;
  }
}

void MoveKind31Pillar(AttackObject& o) {
  // A column shot lives 25 ticks, one pass of the 25 column cells that DrawKind31Column steps
  // through.
  if (o.state == ATTACK_ACTIVE) {  // a column shot
    if (o.age >= 25) RemoveKind31Object(o);
    return;
  }
  // Everything below is timed by age, so it happens on boss ticks only.
  if (!BossTick()) return;
  const float x = o.posX;
  const float y = o.posY;
  const int32_t age = o.age;
  if (age == 16) {
    constexpr int kMarks[] = {98, 82, 66, 50};
    // The four marks stand 64, 160, 256 and 352 px above the pillar, with fading values 98 down to
    // 50.
    for (int k = 0; k < 4; ++k) SpawnEffect33(98, kMarks[k], x, y - static_cast<float>(64 + 96 * k), 0);
  }
  if (age > 128 && age % 2 == 1) {
    // The column: copies of the boss as it is now, standing on the pillar.
    EnemySlot copy = Obj31Boss();
    copy.E_X = x;
    copy.E_Y = y;
    // From age 129, each odd age spawns one column shot: age 129 gives pattern 0 and 131 gives
    // pattern 1. From 141 a second shot follows six patterns behind. All patterns stay below 96,
    // so they are column shots.
    SpawnEnemyAttackObject(copy, ((age - 128) / 2) % 96, 0);
    if (age > 140) SpawnEnemyAttackObject(copy, ((age - 140) / 2) % 96, 0);
  }
  if (age % 12 == 1) {
    // Sparks alternate every 12 ticks between an outer pair, 24 px out and 4 down, and an inner
    // pair, 16 px out and 4 up, thrown to both sides.
    Kind31PillarSpark(x + 24, y + 4, 70, -110);
    Kind31PillarSpark(x - 24, y + 4, 280, 100);
  } else if (age % 12 == 4) {
    Kind31PillarSpark(x + 16, y - 4, 130, -50);
    Kind31PillarSpark(x - 16, y - 4, 220, 40);
  }
  // Only the pillar with pattern 0 plays the sound, so a volley of pillars sounds once every 30
  // ticks.
  if (age >= 128 && age % 30 == 8 && o.pattern == 0) PlayBossSound(SE_SHOT09);
  if (age > 600) RemoveKind31Object(o);
}

void MoveKind31Shot(AttackObject& o) {
  if (o.pattern == 1) {  // a fan shot
    // For 36 ticks the fan slows, faster vertically than horizontally. After that it falls, more
    // slowly on the hard difficulty, where it also lives twice as long.
    if (o.age < 36) {
      DampPerQuarterStep(o.velX, 0.975f);
      DampPerQuarterStep(o.velY, 0.965f);
    } else {
      o.velY += QuarteredInSlowMotion(HardDifficulty() ? 0.0012f : 0.002f);
    }
    if (o.age > (HardDifficulty() ? 600 : 300)) RemoveKind31Object(o);
    return;
  }
  // A turret shot brakes for 24 ticks and lives 97; DrawKind31TurretShot shrinks it to nothing
  // from age 89.
  if (o.age < 24) DampKind31Object(o, 0.965f);
  if (o.age > 96) RemoveKind31Object(o);
}

// The orbiting turrets: they come round the boss on an ellipse and fire
// triple air rings in bursts.
void MoveKind31OrbitingTurret(AttackObject& o, int p) {
  const EnemySlot& boss = Obj31Boss();
  float rate = 10;
  if (o.age < 90) {
    // p 0 and 1 start on opposite ends of the ellipse and glide there for 90 ticks at a hundredth
    // of the gap each tick.
    o.angle = static_cast<uint16_t>(360 * p);
    rate = 100;
  } else if (o.age % 2 == 1) {
    const int step = o.age < 96 ? 8 : 12;
    // After the glide the angle steps every other tick, 8 units before age 96 and 12 after, a
    // quarter as much in slow motion.
    o.angle = Obj31Angle(o.angle + (InSlowMotion() ? step / 4 : step));
  }
  // The ellipse is 300 px across and 80 px high, centred 150 px above the boss.
  Obj31Toward(o, boss.E_X + 300 * CosOf(o.angle), boss.E_Y - 150 + 80 * NegSinOf(o.angle), rate);
  if (o.age < 140 || !BossTick()) return;
  // Fires in the first 30 ticks of each 60-tick window from age 140, or the first 40 on the hard
  // difficulty.
  if (Mod(o.age - 140, 60) >= (HardDifficulty() ? 40 : 30)) return;
  if (!HardDifficulty() && o.age % 3 != 1) return;
  const int first = (o.age / 3) % 30;
  // Indices 10 apart of 30 put the three ring shots a third of a turn apart. Age 141 gives first
  // 17 and patterns 117, 127 and 107.
  const int patterns[] = {100 + first, 100 + (first + 10) % 30, 100 + (first + 20) % 30};
  Kind31CopySpawnAt(7, o.posX, o.posY, patterns, 3);
}

// A turret shot from the gun, along the gun's angle (c 0) or against it (c 1).
void Kind31GunShot(const AttackObject& o, int c) {
  EnemySlot& boss = Obj31Boss();
  const uint16_t kept = boss.angle;
  // Kind31CopySpawnAt copies slot 0, so the turret shot's set-up reads this angle. The boss's own
  // angle is restored right after.
  boss.angle = o.angle;
  Kind31CopySpawnAt(14, o.posX, o.posY, &c, 1);
  boss.angle = kept;
}

// The circling guns: they turn round the boss and shoot outward, later
// inward.
void MoveKind31CirclingGun(AttackObject& o, int p) {
  const EnemySlot& boss = Obj31Boss();
  const bool hard = HardDifficulty();
  float rate = 10;
  float radius = 250;
  const int32_t since = o.age - 64;
  if (o.age < 64) {
    // p 2, 3 and 4 start at 420, 660 and 180 after the wrap, a third of a turn apart.
    o.angle = Obj31Angle(240 * p + 660);
    rate = 100;
  } else {
    if (o.age % 2 == 1) {
      const int step = o.age < 80 ? 4 : 8;
      o.angle = Obj31Angle(o.angle + (InSlowMotion() ? step / 4 : step));
    }
    // On the hard difficulty the radius swings between 120 and 280 around 200, then holds at 360
    // from 270 ticks after arrival.
    if (hard) radius = since >= 270 ? 360.0f : 80 * NegSinOf(12 * since) + 200;
  }
  Obj31Toward(o, boss.E_X + radius * CosOf(o.angle), boss.E_Y + radius * NegSinOf(o.angle), rate);
  if (o.age < 64 || !BossTick()) return;
  if (!hard) {
    // Kept: for 200 ticks after arrival two identical shots on each firing tick.
    if (o.age % 8 == 1 && since < 200) Kind31GunShot(o, 0);
    if (o.age % 8 == 1 && (since < 200 || since >= 300)) Kind31GunShot(o, since >= 200 ? 1 : 0);
  } else {
    // Hard guns fire outward every 4 ticks, and between those, a second shot that turns inward
    // from 300 ticks after arrival.
    if (o.age % 4 == 1) Kind31GunShot(o, 0);
    if (o.age % 4 == 3) Kind31GunShot(o, since >= 300 ? 1 : 0);
  }
  // Effect 51 is raised once per gun, at age 316.
  if (o.age == 316) SpawnEffect(51, 32, o.posX, o.posY, o.slot, 0, 0);
}

// A tick of the ring maker's schedule: `normal` ticks, or `hard` on the hard
// difficulty.
bool Kind31MakerTick(int32_t age, std::initializer_list<int32_t> normal, std::initializer_list<int32_t> hard) {
  // The list is chosen by difficulty on each call; an age on neither list returns false.
  for (const int32_t t : HardDifficulty() ? hard : normal)
    if (age == t) return true;
  return false;
}

// The ring makers: they glide out to either side and make rings of 48.
void MoveKind31RingMaker(AttackObject& o, int p) {
  if (o.age < 80) {
    // p 5 takes angle 360, cos -1, and ends 350 px to one side; p 6 ends 350 px to the other.
    o.angle = p == SPAWNER_RING_MAKER_5 ? 360 : 0;
    // Only x is steered, at a hundredth of the gap, so the maker keeps the height and vertical
    // motion it was spawned with.
    o.velX = ((Obj31Boss().E_X + 350 * CosOf(o.angle)) - o.posX) / 100;
    return;
  }
  // From age 80 the maker stands still, which SetUpKind31Ring relies on to centre rings on it.
  o.velX = 0;
  o.velY = 0;
  if (!BossTick()) return;
  if (Kind31MakerTick(o.age, {80, 300}, {80, 190, 300, 410})) {
    EnemySlot& boss = Obj31Boss();
    const uint16_t kept = boss.pattern;
    // The pattern must be set before Kind31CopyRun makes its copies and put back after; otherwise
    // the rings look up the wrong slot.
    boss.pattern = o.slot;  // the rings find their maker through it
    Kind31CopyRun(19, boss.E_X, boss.E_Y, 0, RING_OBJECTS - 1);
    boss.pattern = kept;
    // Each ring volley is made at the boss's place and centred on the maker by the rings' own
    // set-up.
    SpawnHighEffect(48, 312, o.posX, o.posY, 0, 0, 0);
  }
  // The effect comes 48 ticks ahead of the rings at 190, 300 and 410.
  if (Kind31MakerTick(o.age, {252}, {142, 252, 362})) SpawnEffect(51, 32, o.posX, o.posY, o.slot, 0, 0);
}

// The beam caster: it rises over the boss and casts pairs of beams.
void MoveKind31BeamCaster(AttackObject& o) {
  const EnemySlot& boss = Obj31Boss();
  if (o.age < 96) {
    o.angle = 360;
    // The caster glides for 96 ticks to a point 100 px above the boss.
    Obj31Toward(o, boss.E_X, boss.E_Y - 100, 100);
    return;
  }
  o.velX = 0;
  o.velY = 0;
  // Casting stops at age 500, short of SPAWNER_END.
  if (!BossTick() || o.age >= 500) return;
  const int32_t since = o.age - 96;
  const int32_t every = HardDifficulty() ? 10 : 70;
  if (since % every != 1) return;
  // Normal casting repeats three pair widths every 70 ticks. On the hard difficulty a new, wider
  // pair comes every 10 ticks: since 1 gives b 0, since 11 gives b 1.
  const int b = HardDifficulty() ? since / 10 : (since / 70) % 3;
  // Each call makes two beams, one on either side of straight down.
  Kind31CopyRun(18, o.posX, o.posY, 2 * b, 2 * b + 1);
}

// The sprayers: they stand high to either side and spray ground rings.
void MoveKind31Sprayer(AttackObject& o, int p) {
  const EnemySlot& boss = Obj31Boss();
  if (o.age < 96) {
    // p 8 goes 450 px to one side and p 9 to the other, both 150 px above the boss.
    o.angle = p == SPAWNER_SPRAYER_8 ? 0 : 360;
    Obj31Toward(o, boss.E_X + 450 * CosOf(o.angle), boss.E_Y - 150, 100);
    return;
  }
  o.velX = 0;
  o.velY = 0;
  if (!BossTick() || o.age % (HardDifficulty() ? 2 : 4) != 1) return;
  const int first = (o.age / 4) % 30;
  // These patterns are below 100, so they are pattern-0 ring shots a third of a turn apart. Age 97
  // gives 24, 4 and 14.
  const int patterns[] = {first, (first + 10) % 30, (first + 20) % 30};
  Kind31CopySpawnAt(7, o.posX, o.posY, patterns, 3);
}

void Kind31SpawnerJitter(AttackObject& o) {
  const int tens = RandomInt(4);
  const int ones = RandomInt(4);
  // Two digits, tens and ones, become the x and y offsets of DrawKind31Spawner's wobble: 23 shifts
  // it 2 px right and 3 down before the -2 bias.
  o.patternArg = static_cast<uint16_t>(10 * tens + ones);
}

void MoveKind31Spawner(AttackObject& o) {
  // Any state other than ATTACK_VANISHING is treated as fading. The spawner slows, keeps wobbling,
  // and is freed after FADE_TICKS.
  if (o.state != ATTACK_VANISHING) {  // fading out (3)
    DampKind31Object(o, 0.98f);
    Kind31SpawnerJitter(o);
    if (o.age > FADE_TICKS) RemoveKind31Object(o);
    return;
  }
  const int p = o.pattern;
  switch (p) {
    case SPAWNER_ORBITING_0:
    case SPAWNER_ORBITING_1: MoveKind31OrbitingTurret(o, p); break;
    case SPAWNER_GUN_2:
    case SPAWNER_GUN_2 + 1:
    case SPAWNER_GUN_4: MoveKind31CirclingGun(o, p); break;
    case SPAWNER_RING_MAKER_5:
    case SPAWNER_RING_MAKER_6: MoveKind31RingMaker(o, p); break;
    case SPAWNER_BEAM_CASTER: MoveKind31BeamCaster(o); break;
    case SPAWNER_SPRAYER_8:
    case SPAWNER_SPRAYER_9: MoveKind31Sprayer(o, p); break;
    default: break;  // no such spawner: it only waits for its end
  }
  // Runs for every pattern, so even an unnamed spawner wobbles.
  Kind31SpawnerJitter(o);
  if (o.age >= SPAWNER_END) {
    o.state = ATTACK_APPEARING;  // state 3: fading out
    o.age = 0;
  }
}

void MoveKind31Turret(AttackObject& o) {
  // Action 14 objects that hit the player are active; spawners never are, as their set-up starts
  // them in ATTACK_VANISHING.
  if (o.state == ATTACK_ACTIVE)
    MoveKind31Shot(o);
  else
    MoveKind31Spawner(o);
}

// The sparkle round the orb.
void Kind31OrbSparkle(const AttackObject& o) {
  const auto [dx, dy, param, angle] = RandomArgs({24, 24, 16, 719});
  // Spread over a 24-px square centred on the orb, with a random spin.
  SpawnEffect(54, 24, o.posX - 12 + static_cast<float>(dx), o.posY - 12 + static_cast<float>(dy), param,
              static_cast<uint16_t>(angle), 0);
}

// The approach of a cut, with the shake growing with the age.
void Kind31OrbApproach(AttackObject& o, float x, float y) {
  o.posX = ApproachValue(48, o.posX, x);
  o.posY = ApproachValue(48, o.posY, y);
  // The shake grows with the age: at age 80 it is raised to 5.
  if (BossTick() && o.age % 4 == 1) RaiseShake(o.age / 16);
}

// The strike of a cut: the shake, the slow motion and the stage's flash.
void Kind31OrbStrike() {
  // The orb's cut calls this at the same tick the main blades are spawned.
  RaiseShake(36);
  if (slowMotionFrames < 24) slowMotionFrames = 24;
}

void MoveKind31Orb(AttackObject& o) {
  EnemySlot& boss = Obj31Boss();
  const bool tick = BossTick();
  // During the boss's hit pause each boss tick takes one off the age, so the cut timings below
  // resume where they stood.
  if (boss.hitStop > 0) {  // held through the boss's hit pause
    if (tick) o.age -= 1;
    return;
  }
  const float s = BossFacingSign(Obj31Boss());
  // Sparkles are thrown while hovering or approaching, and stop once a cut strikes.
  const bool sparkles =
      o.pattern == 9 || o.pattern == 0 || (o.pattern == 1 && o.age < 90) || (o.pattern == 2 && o.age < 89);
  if (tick && sparkles && o.age % 3 == 2) Kind31OrbSparkle(o);
  switch (o.pattern) {
    case 9:
      if (o.age >= ORB_APPEAR) {
        o.pattern = 0;
        o.age = 0;
      }
      break;
    case 0:
      o.posX = ApproachValue(96, o.posX, boss.E_X);
      o.posY = ApproachValue(96, o.posY, boss.E_Y - 150);
      // The first cut starts on the boss's first frame of an action whose actionArg is 10.
      if (boss.state == ENEMY_ACTION && boss.actionArg == 10 && boss.frame == 0) {
        o.pattern = 1;
        o.age = 0;
      }
      break;
    case 1:
      if (o.age < 90) Kind31OrbApproach(o, boss.E_X + 40 * s, boss.E_Y - 152);
      // While slot 0's pattern is 0 the age is pulled back to 89 each tick, holding the cut short
      // of its blades.
      if (tick && o.age == 90 && boss.pattern == 0) o.age = 89;  // waits for the dash
      // The two leading blades come two ticks before the other eight.
      if (OnTick(o.age, 91)) Kind31CopyRun(16, boss.E_X, boss.E_Y, 0, 1);
      if (OnTick(o.age, 93)) {
        Kind31OrbStrike();
        Kind31CopyRun(16, boss.E_X, boss.E_Y, 2, 9);
        SpawnStageEffect(7, 60, 0, 0);
        // After the strike the orb jumps 200 px ahead of the boss and off the top, out of the way
        // until the next pattern.
        o.posX = boss.E_X + 200 * s;
        o.posY = -100;
      }
      // On the hard difficulty the boss reaching frame 7 skips straight to the second cut.
      if (HardDifficulty() && boss.frame == 7) o.age = ORB_APPEAR;
      if (o.age >= ORB_APPEAR) {
        o.pattern = 2;
        o.age = 0;
      }
      break;
    case 2:
      if (o.age < 89) Kind31OrbApproach(o, boss.E_X, boss.E_Y - 190);
      // On the hard difficulty the second approach jumps from age 76 to 89, cutting the wait.
      if (HardDifficulty() && o.age == 76) o.age = 89;
      if (tick && o.age == 89 && boss.pattern == 0) o.age = 88;  // waits for the dash
      if (OnTick(o.age, 90)) Kind31CopyRun(16, boss.E_X, boss.E_Y, 10, 11);
      if (OnTick(o.age, 92)) {
        Kind31OrbStrike();
        Kind31CopyRun(16, boss.E_X, boss.E_Y, 12, 19);
        // The second cut also throws fan shots from 115 px ahead and 96 px down: patterns 51 to
        // 66, or to 82 on the hard difficulty.
        Kind31CopyRun(14, boss.E_X + 115 * s, boss.E_Y + 96, 51, HardDifficulty() ? 82 : 66);
        SpawnStageEffect(7, 60, 0, 0);
        o.posX = boss.E_X + 160 * s;
        o.posY = 400;
      }
      // On the hard difficulty, the boss leaving actionArg 10 ends the second cut at once.
      if (HardDifficulty() && boss.actionArg != 10) o.age = ORB_APPEAR;
      if (o.age >= ORB_APPEAR) {
        o.pattern = 0;
        o.age = 0;
      }
      break;
    default: break;
  }
  // Counts boss ticks only; it turns the orb's circles in DrawKind31Orb.
  if (tick) o.patternArg = static_cast<uint16_t>(o.patternArg + 1);
}

void MoveKind31Beam(AttackObject& o) {
  if (o.state == ATTACK_VANISHING) {
    // After the warning the beam flies at 12 px a tick for 37 ticks, about 444 px.
    if (o.age >= BEAM_WARNING) {
      o.state = ATTACK_ACTIVE;
      o.age = 0;
      o.speed = 12;
      VelocityAlongAngle(o);
    }
    return;
  }
  // Each move leaves two trail effects, one at the beam's head and one 24 px behind it.
  for (const float back : {0.0f, 24.0f}) {
    const auto [direction, speed, param, angle] = RandomArgs({719, 24, 24, 719});
    SpawnMovingHighEffect(direction, 50, o.posX - back * CosOf(o.angle), o.posY - back * NegSinOf(o.angle),
                          0.1f + 0.01f * static_cast<float>(speed), 32, 1, param, angle);
  }
  if (o.age > 36) RemoveKind31Object(o);
}

void MoveKind31Ring(AttackObject& o) {
  // The centre the ring turns round, from where the ring stands now.
  const float centreX = o.posX - o.speed * CosOf(o.angle);
  const float centreY = o.posY - o.speed * NegSinOf(o.angle);
  const bool slowed = InSlowMotion();
  if (o.age < 36) {
    // The radius grows fast at first and slows: age 0 adds 37 * 0.36 + 0.11 = 13.43, while age 35
    // adds 0.83. From age 36 it adds a steady 0.8.
    const float grow = static_cast<float>(37 - o.age) * (slowed ? 0.09f : 0.36f) + 0.11f;
    o.speed += grow;
  } else {
    o.speed += slowed ? 0.2f : 0.8f;
  }
  // In slow motion the turn and the scaled growth are a quarter of the normal step, so four slowed
  // steps match one normal step.
  o.angle = Obj31Angle(o.angle + (slowed ? 3 : 12));
  o.posX = centreX + o.speed * CosOf(o.angle);
  o.posY = centreY + o.speed * NegSinOf(o.angle);
  // A ring lives 301 ticks.
  if (o.age > 300) RemoveKind31Object(o);
}

// ---------------------------------------------------------------------------
// Contact
// ---------------------------------------------------------------------------

void HitByKind31ContactBox(const AttackObject& o, PlayerRecord& r) {
  const int spark = SpawnSparkBetween(PointOf(r), PointOf(o), 0, 0);
  SpawnFlashBetween(PointOf(r), PointOf(o));
  // The character is turned to the opposite of the box's facing and nudged 0.25 px a tick along
  // the box's facing, then popped up.
  r.facing = o.facing == 0 ? 1 : 0;
  r.dx = 0.25f * FacingSignF(o);
  r.dy = -3;
  ZoomAtBossEffect(spark);
}

void HitByKind31Debris(const AttackObject& o, PlayerRecord& r) {
  SpawnSparkBetween(PointOf(r), PointOf(o), 2, 0);
  r.muteki = 4;
  // back is +1 for facing 1 and -1 otherwise; the push is stronger, with a longer stop, when
  // CharacterDown holds.
  const float back = r.facing == 1 ? 1.0f : -1.0f;
  if (CharacterDown(r)) {
    SpawnFlashBetween(PointOf(r), PointOf(o));
    r.dx = 2.5f * back;
    r.hitStop = 16;
    shakeFrames = 48;
  } else {
    r.dx = 2.0f * back;
    r.hitStop = 8;
  }
  // Three puffs are thrown: a central one, then two wider ones to each side.
  Kind31DebrisPuff(o.posX, o.posY, 170, 0.7f, 12, 8);
  Kind31DebrisPuff(o.posX, o.posY, 110, 0.4f, 0, 16);
  Kind31DebrisPuff(o.posX, o.posY, 230, 0.4f, 0, 16);
}

void HitByKind31Rock(const AttackObject& o, PlayerRecord& r) {
  if (CharacterDown(r)) {
    SpawnFlashBetween(PointOf(r), PointOf(o));
    shakeFrames = 48;
    r.hitStop = 8;
  }
  // The sparks start at the midpoint of the rock and the character, 16 px up.
  const float x = (o.posX + r.x) / 2;
  const float y = (o.posY + r.y) / 2 - 16;
  const int a = RandomInt(20);
  for (int k = 0; k < 2; ++k) {
    const int param = RandomInt(4);
    // Kept: the fourth value keeps the sign of its remainder.
    SpawnMovingHighEffect(a + 170, 45, x, y, 0.2f, 25, 1, param + 16, (a - 10) % 720);
  }
}

void HitByKind31Column(const AttackObject& o, PlayerRecord& r) {
  const int spark = SpawnSparkBetween(PointOf(r), PointOf(o), 0, 0);
  // away is 1 when the character stands to the right of the column.
  const uint8_t away = r.x > o.posX ? 1 : 0;
  if (CharacterDown(r)) {
    r.facing = away;
    r.hitKind = 4;
    SpawnFlashBetween(PointOf(r), PointOf(o));
    r.dx = r.facing == 1 ? 1.0f : -1.0f;
    r.dy = -3;
    r.hitStop = 12;
    shakeFrames = 48;
  } else {
    if (r.state == PSTATE_HURT) {
      r.facing = away;
      // The jump flags are set only if the character is not already jumping, so a character
      // already in the air keeps its slope state.
      if (r.jumpf == 0) {
        r.jumpf = 1;
        r.slopef = 0;
      }
      r.dx = 0;
      r.dy = -3;
    }
    r.muteki = 3;
  }
  ZoomAtBossEffect(spark);
}

void HitByKind31Shot(const AttackObject& o, PlayerRecord& r) {
  SpawnSparkBetween(PointOf(r), PointOf(o), 2, 0);
  // Eight ticks of invulnerability keep a stream of turret or fan shots from hitting every tick.
  r.muteki = 8;
  if (CharacterDown(r)) {
    SpawnFlashBetween(PointOf(r), PointOf(o));
    r.hitStop = 16;
  }
}

// The burst and spark of a cut or a beam, from the character's x moved by
// 24 x its facing - 12, and the point flash where the burst was placed.
void Kind31CutBurst(const AttackObject& o, const PlayerRecord& r, int direction) {
  // Facing 1 moves the burst 12 px right and facing 0 moves it 12 px left.
  const WorldPoint at{r.x + static_cast<float>(24 * r.facing - 12), r.y};
  const int burst = SpawnHitBurstBetween(at, PointOf(o), direction);
  SpawnSparkBetween(at, PointOf(o), 3, direction);
  ZoomAtBossEffect(burst);
}

void HitByKind31Blade(const AttackObject& o, PlayerRecord& r) {
  r.hitStop = 2;
  const int spin = RandomInt(36);
  const int direction = 124 - spin;
  // The character is turned to face opposite to the boss.
  r.facing = Obj31Boss().facing == 0 ? 1 : 0;
  Kind31CutBurst(o, r, direction);
  // Facing 1 gives +1.5 and facing 0 gives -1.5.
  r.dx = -1.5f * static_cast<float>(1 - 2 * r.facing);
  if (o.pattern == 1) {  // the second cut slams it down
    r.hitKind = 6;
    r.dy = 5;
  }
  RaiseFreeze(36);
  // The slow-motion sub-step is reset, so the freeze starts on a whole tick.
  subStep = 0;
  if (slowMotionFrames < 8) slowMotionFrames = 8;
}

void HitByKind31Beam(const AttackObject& o, PlayerRecord& r) {
  const int spread = RandomInt(64);
  // 688 is 720 less 32, so the burst's direction is scattered around the beam's own heading.
  const int direction = WrapAngle(spread + o.angle + 688);
  Kind31CutBurst(o, r, direction);
  if (CharacterDown(r)) r.launched = 1;
  RaiseFreeze(16);
  if (slowMotionFrames < 8) slowMotionFrames = 8;
}

void HitByKind31Ring(const AttackObject& o, PlayerRecord& r) {
  SpawnSparkBetween(PointOf(r), PointOf(o), 2, 0);
  // Only sets invulnerability when none is left, so a longer one from another hit is never
  // shortened.
  if (r.muteki == 0) r.muteki = 2;
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

// The smooth age: age + 0.25 subStep in slow motion.
double Obj31Smooth(int32_t age) { return static_cast<double>(age) + SlowQuarter(); }

bool Kind31Culled(const AttackObject& o, int m) {
  // m is the margin in px that an object may lie beyond the screen and still be drawn.
  return IsOnScreen(TruncToInt32(o.posX), TruncToInt32(o.posY), m) == 0;
}

void Kind31Draw(const AttackObject& o, int shake, const ImageEntry& image, double scale, int angle, int mirror = 0) {
  DrawAtScale(ScreenPointOf(o.posX, o.posY, shake), image, scale, HalfDegrees(angle), mirror);
}

void DrawKind31Shot(const AttackObject& o, int shake) {
  if (Kind31Culled(o, 48)) return;
  // Pattern-1 shots use frames 8 to 15, and frames 4 higher after the turn, with four frames
  // cycling every 2 ticks. Pattern 1 at age 60 shows frame 14.
  const int frame = (o.pattern == 1 ? 8 : 0) + (o.age >= TURN_AGE ? 4 : 0) + Mod(o.age / 2, 4);
  BlendNone(255);
  Kind31Draw(o, shake, CellOf(SHOT_IMAGE, frame), 1.2, 720 - Mod720(o.angle + 540));
}

void DrawKind31Debris(const AttackObject& o, int shake) {
  const double t = Obj31Smooth(o.age);
  // Afterimages are drawn one step further back in spin for each k, fainter by 24 and larger by
  // 0.1 each time.
  Afterimages(o, [&](int k, int entry) {
    BlendAlpha(96 - 24 * k);
    DrawAtScale(ScreenPointOf(o.trailX[entry], o.trailY[entry], shake), CellOf(GLOW_IMAGE, 1), 0.6 + 0.1 * k,
                HalfDegrees(720 - Mod720(Trunc((t - k) * 28))));
  });
  const int angle = 720 - Mod720(Trunc(28 * t));
  BlendAlpha(128);
  // The alpha glow is drawn first and the additive core over it, both at the same spin.
  Kind31Draw(o, shake, CellOf(GLOW_IMAGE, 2), 0.5, angle);
  BlendAdd(192);
  Kind31Draw(o, shake, CellOf(GLOW_IMAGE, 0), 0.5, angle);
}

void DrawKind31Rock(const AttackObject& o, int shake) {
  if (Kind31Culled(o, 28)) return;
  const double t = Obj31Smooth(o.age);
  // A vanishing rock shrinks to nothing over 16 ticks: at t 8 its scale is 0.35.
  const double scale = o.state == ATTACK_VANISHING ? 0.7 * (16 - t) / 16 : 0.7;
  const int spin = Mod720(Trunc(48 * t));
  BlendAdd(224);
  if (o.pattern == 0)
    Kind31Draw(o, shake, ImageOf(ROCK_IMAGE), scale, 720 - spin);
  else
    Kind31Draw(o, shake, ImageOf(ROCK_IMAGE), scale, spin, 1);
}

void DrawKind31Column(const AttackObject& o, int shake) {
  if (o.state != ATTACK_ACTIVE || Kind31Culled(o, 100)) return;  // pillars are not drawn
  const double t = Obj31Smooth(o.age);
  BlendAdd(224);
  // patternArg 5 at t 10 gives scale 1.5 + 0.1 + 0.1 = 1.7. Pattern 1 is mirrored.
  Kind31Draw(o, shake, CellOf(COLUMN_IMAGE, Mod(o.age, 25)), 1.5 + 0.02 * o.patternArg + 0.01 * t, 0,
             o.pattern == 1 ? 1 : 0);
}

void DrawKind31Spawner(const AttackObject& o, int shake) {
  // f falls from 1 to 0 over the fade; spawners at work draw at full strength.
  const double f = o.state == ATTACK_APPEARING ? (FADE_TICKS - Obj31Smooth(o.age)) / FADE_TICKS : 1.0;
  const float dx = static_cast<float>(o.patternArg / 10);
  const float dy = static_cast<float>(o.patternArg % 10);
  const ScreenPoint at = ScreenPointOf(o.posX - 2 + dx, o.posY - 2 + dy, shake);
  const ImageEntry& image = CellOf(SPAWNER_IMAGE, o.pattern);
  BlendMul(255 * f);
  DrawAtScale(at, image, 1);
  // Two pulses, 16 ticks apart, each grow and fade over 32 ticks. At a 16 the first pulse is drawn
  // at 48 * f brightness and scale 1.16.
  const double a = Mod(o.age, 32) + SlowQuarter();
  const double b = Mod(o.age + 16, 32) + SlowQuarter();
  BlendAdd(96 * f * (32 - a) / 32);
  DrawAtScale(at, image, 1 + 0.01 * a);
  BlendAdd(96 * f * (32 - b) / 32);
  DrawAtScale(at, image, 1 + 0.015 * b);
}

void DrawKind31TurretShot(const AttackObject& o, int shake) {
  if (Kind31Culled(o, 64)) return;
  const double t = Obj31Smooth(o.age);
  double a = 96;
  double scale = 1;
  if (o.pattern == 0) {
    // Turret shots shrink over their last 8 ticks: at t 90 the scale is 0.75, reaching 0 at 96,
    // when they are removed.
    if (o.age >= 89) scale = (96 - t) / 8;
  } else {
    // Fan shots stay hidden for 4 ticks, fade in over the next 2, and shrink over the last 7 ticks
    // before their end.
    if (o.age < 4)
      a = 0;
    else if (o.age < 6)
      a = (t - 4) * 48;
    const int end = HardDifficulty() ? 600 : 300;
    if (o.age >= end - 7) scale = (end - t) / 8;
  }
  BlendAlpha(a);
  Kind31Draw(o, shake, CellOf(GLOW_IMAGE, 2), scale, Mod720(Trunc(32 * t)));
  BlendAdd(2 * a);
  Kind31Draw(o, shake, CellOf(GLOW_IMAGE, 0), scale, Mod720(Trunc(48 * t)));
}

// The orb's two circles: half-sizes 180 (A, centred at (bigX, bigY)) and
// 150 (B, on the orb), with the second rotation V and the third from G.
void DrawKind31OrbCircles(const AttackObject& o, int shake, double c, double g, int a, int b, int v, float bigX,
                          float bigY) {
  // The brightness drops from 160 to about 97 over each 60 counts of c, then jumps back.
  BlendAdd(160 - Trunc(std::fmod(c, 60) * 64 / 60));
  // The third rotation turns with the global time, not with the orb.
  const int spin = Trunc(18 * g) % 720;
  const ImageEntry& image = ImageOf(ORB_CIRCLE_IMAGE);
  DrawSquare3D(shake, 180, bigX, bigY, a, v, spin, image, 0, 0);
  DrawSquare3D(shake, 150, o.posX, o.posY, b, v, spin, image, 0, 0);
}

void DrawKind31OrbGlowAndCore(const AttackObject& o, int shake, double glowScale, int coreAmount, double coreScale,
                              double t) {
  const double n = NegSinOf(4 * G_TIME);
  // The glow flickers between 96 and 128 every 2 ticks, its colour swinging with the global time.
  BlendAdd(((o.age / 2) % 2 + 3) * 32);
  Colour(48 + 48 * n, 160 + 32 * n, 255);
  Kind31Draw(o, shake, ImageOf(ORB_GLOW_IMAGE), glowScale, 0);
  ColourWhite();
  BlendAdd(coreAmount);
  Kind31Draw(o, shake, CellOf(GLOW_IMAGE, 0), coreScale, 720 - Mod720(Trunc(48 * t)));
}

void DrawKind31Slashes(int shake, const Kind31SlashFrame* frames, int count, int image, float dx, float y, double t,
                       int32_t age) {
  const EnemySlot& boss = Obj31Boss();
  // The slashes take a dark red tint only while a downed character is held in the freeze.
  const bool flash = CharacterDown(player) && freezeFrames > 0;
  if (flash) Colour(8, 0, 0);  // the dark red flash of the hit
  // The slashes are drawn at the boss's x, moved by dx along its facing, at a fixed world y,
  // mirrored by the facing.
  const ScreenPoint at = ScreenPointOf(boss.E_X + dx * BossFacingSign(boss), y, shake);
  for (int k = 0; k < count; ++k) {
    const Kind31SlashFrame& f = frames[k];
    if (age < f.first || age > f.last) continue;
    if (age <= f.fullUntil)
      SetBlendMode(BLEND_ALPHA, 255);
    else
      SetBlendMode(f.fadeBlend, Trunc((f.fadeEnd - t) * 255 / f.fadeLength));
    DrawAtScale(at, CellOf(image, f.frame), 1.3, 0, 1 - boss.facing);
  }
  if (flash) ColourWhite();
}

void DrawKind31Orb(const AttackObject& o, int shake) {
  const EnemySlot& boss = Obj31Boss();
  const double slow = SlowQuarter();
  const double c = o.patternArg + slow;
  const double g = G_TIME + slow;
  const double t = Obj31Smooth(o.age);
  const int circleA = Trunc(c + 90) % 720;
  const int circleB = Trunc(c + 270) % 720;
  const int circleV = Trunc(6 * c) % 720;
  if (o.pattern != 1 && o.pattern != 2) {  // hovering
    // While hovering, the core's brightness swings between 0 and 192 with patternArg.
    DrawKind31OrbGlowAndCore(o, shake, 1.2, Trunc(96 - 96 * NegSinOf(Mod(6 * o.patternArg, 360))), 0.5, t);
    DrawKind31OrbCircles(o, shake, c, g, circleA, circleB, circleV, o.posX, o.posY);
    return;
  }
  const bool first = o.pattern == 1;
  if (o.age < 90) {
    // While a cut approaches, the glow shrinks and the core brightens with the age.
    DrawKind31OrbGlowAndCore(o, shake, 1.2 - 0.01 * t, Trunc(0.5 * t + 192), 0.5 - 0.001 * t, t);
    const int p = (first ? 630 : 270) - 180 * boss.facing;
    // Over 12 ticks the circles blend from their hovering turns to the cut's turn p and a tilt of
    // 120, then hold, offset 36 px along d.
    if (o.age < 12) {
      const double u = t / 12;
      DrawKind31OrbCircles(o, shake, c, g, Trunc(circleA * (1 - u) + p * u), Trunc(circleB * (1 - u) + p * u),
                           Trunc(circleV * (1 - u) + 120 * u), o.posX, o.posY);
    } else {
      const int d = (first ? 450 : 90) + 180 * boss.facing;
      DrawKind31OrbCircles(o, shake, c, g, p, p, 120, o.posX - 36 * CosOf(d), o.posY - 36 * NegSinOf(d));
    }
    return;
  }
  // From age 90 only the slashes are drawn. The first cut draws three frames 160 px ahead at y
  // 225, the second four frames 100 px ahead at y 265.
  if (first)
    DrawKind31Slashes(shake, kFirstCutSlash, 3, FIRST_SLASH_IMAGE, 160, 225, t, o.age);
  else
    DrawKind31Slashes(shake, kSecondCutSlash, 4, SECOND_SLASH_IMAGE, 100, 265, t, o.age);
}

void DrawKind31Beam(const AttackObject& o, int shake) {
  BlendAdd(255);
  // The beam is drawn at full additive strength whether it is still a warning or already flying.
  Kind31Draw(o, shake, ImageOf(BEAM_IMAGE), 1.1, 720 - o.angle);
}

}  // namespace

// ---------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------

void SetUpAttackObjectKind31(AttackObject& object, uint16_t pattern) {
  const Kind31ObjectRow& row = Kind31RowOf(object);
  // c is the spawn pattern; each object kind reads its own packing from it.
  const int c = pattern;
  switch (row.object) {
    case Kind31Object::RING_SHOT: SetUpKind31RingShot(object, c); break;
    case Kind31Object::CONTACT_BOX: SetUpKind31ContactBox(object); break;
    case Kind31Object::DEBRIS: SetUpKind31Debris(object, c); break;
    case Kind31Object::STREAM: SetUpKind31Stream(object, c); break;
    case Kind31Object::ROCK: SetUpKind31Rock(object, c); break;
    case Kind31Object::PILLAR: SetUpKind31Pillar(object, c); break;
    case Kind31Object::TURRET: SetUpKind31Turret(object, c); break;
    case Kind31Object::ORB: SetUpKind31Orb(object); break;
    case Kind31Object::BLADE: SetUpKind31Blade(object, c); break;
    case Kind31Object::BEAM: SetUpKind31Beam(object, c); break;
    case Kind31Object::RING_OF_48: SetUpKind31Ring(object, c); break;
    case Kind31Object::OTHER: break;
  }
  // Actions 8 and 11 make no spawn sound.
  if (row.spawnSound == NO_KIND31_SOUND) return;
  // Checked after set-up, because only SetUpKind31Pillar puts pillars in ATTACK_VANISHING. Column
  // shots stay silent, as MoveKind31Pillar makes many of them.
  if (row.object == Kind31Object::PILLAR && object.state != ATTACK_VANISHING) return;  // a column shot
  PlayBossSound(row.spawnSound);
}

// ---------------------------------------------------------------------------
// Motion
// ---------------------------------------------------------------------------

void MoveAttackObjectKind31(AttackObject& object) {
  switch (Kind31RowOf(object).object) {
    case Kind31Object::RING_SHOT: MoveKind31RingShot(object); break;
    case Kind31Object::CONTACT_BOX: MoveKind31ContactBox(object); break;
    case Kind31Object::DEBRIS: MoveKind31Debris(object); break;
    case Kind31Object::STREAM: MoveKind31Stream(object); break;
    case Kind31Object::ROCK: MoveKind31Rock(object); break;
    case Kind31Object::PILLAR: MoveKind31Pillar(object); break;
    case Kind31Object::TURRET: MoveKind31Turret(object); break;
    case Kind31Object::ORB: MoveKind31Orb(object); break;
    case Kind31Object::BLADE:
      // A blade hits for 4 ticks, then is freed.
      if (object.age >= 4) RemoveKind31Object(object);
      break;
    case Kind31Object::BEAM: MoveKind31Beam(object); break;
    case Kind31Object::RING_OF_48: MoveKind31Ring(object); break;
    case Kind31Object::OTHER: break;
  }
  // Runs for every kind, even one removed in this move.
  FlyEnemyShot(object);
}

// ---------------------------------------------------------------------------
// Contact
// ---------------------------------------------------------------------------

void HitPlayerKind31(AttackObject& object, PlayerRecord& record) {
  const Kind31ObjectRow& row = Kind31RowOf(object);
  switch (row.object) {
    case Kind31Object::RING_SHOT:
    case Kind31Object::STREAM: SpawnSparkBetween(PointOf(record), PointOf(object), 2, 0); break;
    case Kind31Object::CONTACT_BOX: HitByKind31ContactBox(object, record); break;
    case Kind31Object::DEBRIS: HitByKind31Debris(object, record); break;
    case Kind31Object::ROCK: HitByKind31Rock(object, record); break;
    case Kind31Object::PILLAR: HitByKind31Column(object, record); break;
    case Kind31Object::TURRET: HitByKind31Shot(object, record); break;
    case Kind31Object::BLADE: HitByKind31Blade(object, record); break;
    case Kind31Object::BEAM: HitByKind31Beam(object, record); break;
    case Kind31Object::RING_OF_48: HitByKind31Ring(object, record); break;
    case Kind31Object::ORB:
    case Kind31Object::OTHER: break;
  }
  // Read after the contact routine has run; a downed character gets SE_HIT01. Otherwise softHit
  // chooses between SE_HIT03 and SE_DMG, even for the orb and the fallback row.
  const bool down = CharacterDown(record);
  PlayBossSound(down ? SE_HIT01 : row.softHit ? SE_HIT03 : SE_DMG);
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void DrawAttackObjectKind31(AttackObject& object) {
  SetTextureFilter(1);
  // The shake offset is read once and shared by every part of the object's drawing.
  const int shake = GetShakeOffset();
  switch (Kind31RowOf(object).object) {
    case Kind31Object::RING_SHOT:
    case Kind31Object::STREAM: DrawKind31Shot(object, shake); break;
    case Kind31Object::DEBRIS: DrawKind31Debris(object, shake); break;
    case Kind31Object::ROCK: DrawKind31Rock(object, shake); break;
    case Kind31Object::PILLAR: DrawKind31Column(object, shake); break;
    case Kind31Object::TURRET:
      if (object.state == ATTACK_ACTIVE)
        DrawKind31TurretShot(object, shake);
      else
        DrawKind31Spawner(object, shake);
      break;
    case Kind31Object::ORB: DrawKind31Orb(object, shake); break;
    case Kind31Object::BEAM: DrawKind31Beam(object, shake); break;
    case Kind31Object::CONTACT_BOX:
    case Kind31Object::BLADE:
    case Kind31Object::RING_OF_48:
    case Kind31Object::OTHER: break;  // invisible boxes, or their look is their effects
  }
}
