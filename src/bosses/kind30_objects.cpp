// The stage-0 boss's attack objects (kind 30), chosen by their spawning
// action: the red bolts that slow, hang and shoot off; the vortex columns of
// the triple shot; the homing bombs and the standing blasts of the chase
// carpet; the long beam; the falling stars; the chase's arcing bomb; and the
// body blows of the dash and the drop. The common machinery spawns, moves,
// tests and removes them; this file gives their set-up, flight, contact and
// look.
#include <cstdint>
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
enum class Kind30Object : uint8_t {
  BOLT,         // 7, 8, 16
  DASH_BLOW,    // 9
  VORTEX,       // 10, 11
  BOMB,         // 12, 13, 14 (pattern 1: a standing blast)
  BEAM,         // 15
  STAR,         // 17
  UNUSED,       // 18
  ARCING_BOMB,  // 19
  DROP_BLOW,    // 20
  OTHER,        // any other action
};

constexpr int NO_SPAWN_SOUND = -1;

struct Kind30ObjectRow {
  uint8_t action;
  Kind30Object object;
  int spawnSound;
  bool softHit;  // hit03 on a character that stays up, else dmg
};

constexpr Kind30ObjectRow kKind30Objects[] = {
    {7, Kind30Object::BOLT, SE_SHOT05, false},         {8, Kind30Object::BOLT, SE_SHOT05, false},
    {9, Kind30Object::DASH_BLOW, SE_SHOT06, false},    {10, Kind30Object::VORTEX, SE_SHOT06, true},
    {11, Kind30Object::VORTEX, SE_SHOT06, true},       {12, Kind30Object::BOMB, SE_SHOT06, true},
    {13, Kind30Object::BOMB, SE_SHOT06, true},         {14, Kind30Object::BOMB, SE_SHOT06, false},
    {15, Kind30Object::BEAM, SE_SHOT08, false},        {16, Kind30Object::BOLT, SE_SHOT05, false},
    {17, Kind30Object::STAR, SE_SHOT06, false},        {18, Kind30Object::UNUSED, SE_SHOT06, false},
    {19, Kind30Object::ARCING_BOMB, SE_SHOT06, false}, {20, Kind30Object::DROP_BLOW, NO_SPAWN_SOUND, false},
};
static_assert(std::size(kKind30Objects) == 14);
constexpr uint8_t FIRST_KIND30_OBJECT_ACTION = 7;
constexpr Kind30ObjectRow kKind30OtherObject = {0, Kind30Object::OTHER, SE_SHOT06, false};

// The vortex column's twelve quads. Half-size: `size` x w, truncated; the
// ring rows grow instead with the age and fade every 16 ticks. Spin: k times
// the clock q (400 - age) or r (age).
enum class VortexClock : uint8_t { NONE, Q, R };

struct VortexQuad {
  bool red;
  int blend;
  int amount;   // RING_FADE: the ring's fading amount
  int image;    // catalogue row
  double size;  // RING_SIZE: the ring's growing size
  int tilt;
  int spin;
  VortexClock clock;
};

constexpr int RING_FADE = -1;
constexpr double RING_SIZE = -1;

constexpr VortexQuad kVortexQuads[] = {
    {true, BLEND_ADD, 255, EEf(8), 1.5, 120, 0, VortexClock::NONE},
    {true, BLEND_ADD, 255, EEf(8), 1.5, 240, 0, VortexClock::NONE},
    {false, BLEND_ALPHA, 128, EEf(7), 1.2, 240, 16, VortexClock::Q},
    {false, BLEND_ALPHA, 128, EEf(6), 1.2, 240, 24, VortexClock::R},
    {false, BLEND_ADD, 255, EEf(7), 0.6, 240, 32, VortexClock::Q},
    {false, BLEND_ADD, 255, EEf(6), 0.6, 240, 36, VortexClock::R},
    {false, BLEND_ADD, 255, EEf(5), 1.1, 240, 16, VortexClock::Q},
    {false, BLEND_ADD, 255, EEf(4), 1.1, 240, 24, VortexClock::R},
    {false, BLEND_ADD, 255, EEf(5), 1.0, 240, 16, VortexClock::Q},
    {false, BLEND_ADD, 255, EEf(4), 1.0, 240, 24, VortexClock::R},
    {false, BLEND_ADD, RING_FADE, EEf(7), RING_SIZE, 240, 16, VortexClock::Q},
    {false, BLEND_ADD, RING_FADE, EEf(6), RING_SIZE, 240, 24, VortexClock::R},
};
static_assert(std::size(kVortexQuads) == 12);

constexpr int BOLT_IMAGE = EEf(14);
constexpr int BURST_EFFECTS = 16;
constexpr float BURST_LINE = 460;           // a bomb bursts once below it
constexpr int32_t CONTACT_RADIUS_SQ = 576;  // a bomb bursts within 24 px of the character
constexpr int BLAST_TIME = 76;
constexpr int RING_MARKS = 8;
constexpr float MARK_RADIUS = 96;

// ---------------------------------------------------------------------------
// Shared pieces
// ---------------------------------------------------------------------------

const Kind30ObjectRow& Kind30RowOf(const AttackObject& o) {
  const Kind30ObjectRow* row = SlotAt(kKind30Objects, o.action - FIRST_KIND30_OBJECT_ACTION);
  return row != nullptr ? *row : kKind30OtherObject;
}

float Kind30Side(const AttackObject& o) { return FacingSignF(o); }  // +1 right, -1 left

void RemoveKind30Object(AttackObject& o) { o.state = ATTACK_FREE; }

void StopKind30Object(AttackObject& o) {
  o.velX = 0;
  o.velY = 0;
}

// The launch glint: high effect 26 along the heading.
void Kind30Glint(const AttackObject& o) {
  const int angle = RandomInt(719);
  SpawnHighEffect(26, 8, o.posX, o.posY, WrapAngle(720 - o.angle), static_cast<uint16_t>(angle), 0);
}

// A bomb's launch: the glint and the flare behind it.
void Kind30BombLaunch(const AttackObject& o) {
  Kind30Glint(o);
  SpawnHighEffect(25, 24, o.posX, o.posY, WrapAngle(1080 - o.angle), 0, 0);
}

// A streak of high effect 27 along the heading.
void Kind30Streak(const AttackObject& o) {
  const int angle = RandomInt(719);
  SpawnHighEffect(27, 24, o.posX, o.posY, WrapAngle(720 - o.angle), static_cast<uint16_t>(angle), 0);
}

// A mark of effect 33 at (x, y) and a ring of eight around it.
void Kind30MarkRing(float x, float y, int life, int centreParam2, int ringParam2) {
  SpawnEffect33(life, centreParam2, x, y, 0);
  for (int k = 0; k < RING_MARKS; ++k)
    SpawnEffect33(life, ringParam2, x + MARK_RADIUS * CosOf(90 * k), y + MARK_RADIUS * NegSinOf(90 * k), 0);
}

// The shards of a burst: sixteen groups of high effects 28 at `spokes`
// angles `step` apart from one random angle.
void Kind30Shards(const AttackObject& o, int spokes, int step) {
  const int a = RandomInt(719);
  for (int i = 0; i < BURST_EFFECTS; ++i)
    for (int s = 0; s < spokes; ++s)
      SpawnHighEffect(28, 24, o.posX, o.posY, i, static_cast<uint16_t>(WrapAngle(a + step * s)), 0);
}

// The burst: harmful in place for the rest of its life, with its shards, its
// stage effect, the shake (0: none) and the bang.
void Kind30Burst(AttackObject& o, int spokes, int step, uint8_t stageEffect, int shake) {
  o.state = ATTACK_ACTIVE;
  o.age = 0;
  StopKind30Object(o);
  Kind30Shards(o, spokes, step);
  SpawnStageEffect(stageEffect, BLAST_TIME, o.posX, o.posY);
  if (shake > 0) shakeFrames = shake;
  PlayBossSound(SE_SHOT07);
}

// A burst or a blast ends above age 64. true: the object is not flying
// (bombs and stars fly or wait in state 2).
bool Kind30NotFlying(AttackObject& o) {
  if (o.state == ATTACK_ACTIVE && o.age > 64) RemoveKind30Object(o);
  return o.state != ATTACK_VANISHING;
}

// A flying bomb's pace: slowed below age 8, then quickened by k per quarter
// step up to age `last`; true while it quickens.
bool Kind30BombPace(AttackObject& o, int32_t last, float k) {
  if (o.age < 8) DampPerQuarterStep(o.speed, 0.975f);
  if (o.age < 8 || o.age > last) return false;
  DampPerQuarterStep(o.speed, k);
  return true;
}

// Copies of the boss's slot at (x, y) in `action`, at the start of its first
// frame, throw patterns first..last.
void ThrowKind30Copies(float x, float y, int action, int first, int last) {
  SpawnFromBossCopy(BossCopyPlayingAt(enemySlots[0], action, x, y), first, last);
}

void DampKind30Object(AttackObject& o, float k) {
  DampPerQuarterStep(o.velX, k);
  DampPerQuarterStep(o.velY, k);
}

// ---------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------

void SetUpKind30Bolt(AttackObject& o, int p) {
  const int f = o.facing;
  if (o.action == 16) {
    o.angle = static_cast<uint16_t>(630 - 180 * f);
    if (HardDifficulty()) o.angle = static_cast<uint16_t>(WrapAngle((2 - f) * 360 - (1 - 2 * f) * (110 - 40 * p)));
  } else {
    const int off = o.action == 7 ? 16 * p - 10 : 16 * p + 60;
    o.angle = static_cast<uint16_t>(WrapAngle((1 - 2 * f) * off + (2 - f) * 360));
  }
  VelocityAlongAngle(o);
  Kind30Glint(o);
}

void SetUpKind30Vortex(AttackObject& o, int p) {
  const float d = static_cast<float>(HardDifficulty() ? 96 * p - 96 : 48 * p - 48);
  if (o.action == 10) {
    o.posY += d;
  } else {  // across the heading
    o.posX += d * CosOf(o.angle - 180);
    o.posY += d * NegSinOf(o.angle - 180);
  }
  o.pattern = static_cast<uint16_t>(p);
  o.roundHitbox = 1;
  o.kindFlag = 1;
}

int Kind30BombHeading(const AttackObject& o, int p) {
  const int f = o.facing;
  if (o.action == 13) return WrapAngle(800 - 520 * f);
  if (o.action == 14) return 630 - 180 * f;
  if (p == 0) return 360 * f;
  if (p <= 9) {
    const int toCharacter = DirectionBetween(TruncToInt32(o.posX), TruncToInt32(o.posY), TruncToInt32(player.x),
                                             TruncToInt32(player.y - 12));
    return WrapAngle(toCharacter + 120 * p + 60);
  }
  return WrapAngle(45 * p - 427);
}

void SetUpKind30Bomb(AttackObject& o, int p) {
  if (p == 1) {  // the standing blast
    const int angle = RandomInt(719);
    o.angle = static_cast<uint16_t>(angle);
    StopKind30Object(o);
    SpawnStageEffect(0, BLAST_TIME, o.posX, o.posY);
  } else {
    o.state = ATTACK_VANISHING;
    o.angle = static_cast<uint16_t>(Kind30BombHeading(o, p));
    VelocityAlongAngle(o);
    Kind30BombLaunch(o);
  }
  o.pattern = static_cast<uint16_t>(p);
  o.roundHitbox = 1;
  o.kindFlag = 1;
}

void SetUpKind30Star(AttackObject& o, int p) {
  const int f = o.facing;
  o.state = ATTACK_VANISHING;
  if (HardDifficulty()) {
    o.angle = static_cast<uint16_t>(WrapAngle(f == 0 ? 700 - 80 * p : 80 * p + 380));
    o.speed = 0.7f * static_cast<float>(3 - p) + 0.75f;
  } else {
    o.angle = static_cast<uint16_t>(WrapAngle(f == 1 ? 120 * p + 320 : 760 - 120 * p));
    o.speed = 0.8f * static_cast<float>(2 - p) + 0.75f;
  }
  o.pattern = static_cast<uint16_t>(p);
  o.roundHitbox = 1;
  o.kindFlag = 1;
  VelocityAlongAngle(o);
  const int spread = RandomInt(180);
  SpawnMovingEffect(WrapAngle(spread + o.angle + 720), 34, o.posX, o.posY, 3, 128, 1, o.slot, 0);
  // It waits where it will burst.
  const float reach = 2.0f * static_cast<float>(16 * p + 96);
  o.posX += o.velX * reach;
  o.posY += o.velY * reach - (HardDifficulty() ? 160.0f : 40.0f);
  StopKind30Object(o);
  Kind30MarkRing(o.posX, o.posY, 96, 96, 88);
}

void SetUpKind30ArcingBomb(AttackObject& o) {
  o.state = ATTACK_VANISHING;
  o.angle = 360;
  VelocityAlongAngle(o);
  Kind30BombLaunch(o);
  o.roundHitbox = 1;
  o.kindFlag = 1;
  const float c = enemySlots[0].patternArg >= 370 ? 124.0f : 64.0f;
  Kind30MarkRing(o.posX + c, BURST_LINE, 90, 90, 82);
}

// ---------------------------------------------------------------------------
// Motion
// ---------------------------------------------------------------------------

void MoveKind30Bolt(AttackObject& o) {
  if (o.state == ATTACK_BLOCKED) {
    const int angle = RandomInt(719);
    SpawnEffect(4, 8, o.posX, o.posY, 0, static_cast<uint16_t>(angle), 0);
    RemoveKind30Object(o);
    return;
  }
  if (o.age < 12) DampKind30Object(o, 0.97f);
  if (OnTick(o.age, 36)) {
    o.velX *= 4;
    o.velY *= 4;
    Kind30Streak(o);
  }
  if (o.age > 64) RemoveKind30Object(o);
}

void MoveKind30Vortex(AttackObject& o) {
  if (o.state != ATTACK_ACTIVE) {
    if (o.age > 16) RemoveKind30Object(o);
    return;
  }
  const int divisor = o.pattern == 1 ? 3 : 4;
  if (HardDifficulty()) {
    if (o.age < 24) DampKind30Object(o, 0.965f);
    if (o.age < 32 && BossTick()) o.width = static_cast<uint16_t>(o.width + (32 - o.age) / divisor);
    if (o.age >= 421 && o.age <= 559) DampKind30Object(o, 1.005f);
    if (o.age > 640) {
      o.state = ATTACK_VANISHING;
      o.age = 0;
    }
    return;
  }
  if (o.age <= 23) {
    DampKind30Object(o, 0.965f);
    if (BossTick()) o.width = static_cast<uint16_t>(o.width + (24 - o.age) / divisor);
  }
  if (o.age > 300) {
    o.state = ATTACK_VANISHING;
    o.age = 0;
  }
}

bool Kind30BombReachesCharacter(const AttackObject& o) {
  return SquaredDistance(TruncToInt32(o.posX), TruncToInt32(o.posY), TruncToInt32(player.x), TruncToInt32(player.y)) <
         CONTACT_RADIUS_SQ;
}

void MoveKind30Bomb(AttackObject& o) {
  if (Kind30NotFlying(o)) return;
  if (Kind30BombPace(o, 51, 1.01f) && enemySlots[0].phasesLeft > 2) AimAttackObject(o, 8, 42, 128, 1);
  VelocityAlongAngle(o);
  if (!OnTick(o.age, 52) && o.posY <= BURST_LINE && !Kind30BombReachesCharacter(o)) return;
  Kind30Burst(o, 2, 180, 0, 0);
  if (HardDifficulty() && o.pattern == 0) ThrowKind30Copies(o.posX, o.posY, 12, 2, 7);
}

void MoveKind30Beam(AttackObject& o) {
  const EnemySlot& boss = enemySlots[0];
  const int f = o.facing;
  if (BossTick()) {
    const float x = boss.E_X + static_cast<float>(32 - 64 * f);
    if (Mod(o.age, 6) == 0) SpawnHighEffect(25, 24, x, o.posY, 360 - 360 * f, 0, 0);
    if (Mod(o.age, 4) == 0) {
      const int angle = RandomInt(719);
      SpawnHighEffect(26, 8, x, o.posY, 360 * f, static_cast<uint16_t>(angle), 0);
    }
    if (o.age < 24) {
      const float along = boss.E_X + Kind30Side(o) * static_cast<float>(64 * o.age + 96);
      const int angle = RandomInt(719);
      SpawnHighEffect(27, 24, along, o.posY, 360 * f, static_cast<uint16_t>(angle), 0);
    }
  }
  if (o.state == ATTACK_ACTIVE) {
    if (o.age > 36) {
      o.state = ATTACK_VANISHING;
      o.age = 0;
    }
  } else if (o.age > 7) {
    RemoveKind30Object(o);
  }
}

void MoveKind30Star(AttackObject& o) {
  if (Kind30NotFlying(o)) return;
  if (OnTick(o.age, (o.pattern + 6) * 16)) Kind30Burst(o, 3, 120, 1, 32);
}

void MoveKind30ArcingBomb(AttackObject& o) {
  if (Kind30NotFlying(o)) return;
  if (Kind30BombPace(o, 95, 1.005f)) {
    // Mended: the curve passes below angle 0 and wraps instead of leaving the table.
    o.angle = static_cast<uint16_t>(WrapAngle(o.angle - (InSlowMotion() ? 2 : 8)));
  }
  VelocityAlongAngle(o);
  if (o.posY <= BURST_LINE) return;
  Kind30Burst(o, 3, 120, 1, 48);
  for (int i = 0; i < 16; ++i) SpawnOrb(0, o.posX, o.posY);
  for (int i = 0; i < 12; ++i)
    if (power < 500) SpawnOrb(0, o.posX, o.posY);
  if (HardDifficulty()) ThrowKind30Copies(o.posX, o.posY, 12, 10, 17);
}

// The smoke trail of a flying bomb.
void Kind30BombTrail(const AttackObject& o) {
  if (o.state == ATTACK_VANISHING && OnTickEvery(o.age, 6, 1)) Kind30Streak(o);
}

// ---------------------------------------------------------------------------
// Contact
// ---------------------------------------------------------------------------

// The push of a bomb or a star: 3 away from the object (a standing blast of
// the carpet always to the right).
void PushFromKind30Bomb(const AttackObject& o, PlayerRecord& r) {
  const bool right = (o.action == 12 && o.pattern == 1) || r.x > o.posX;
  r.facing = right ? 1 : 0;
  r.dx = right ? 3.0f : -3.0f;
}

void HitByKind30Vortex(const AttackObject& o, PlayerRecord& r) {
  const int spark = SpawnSparkBetween(PointOf(r), PointOf(o), 2, 0);
  const float back = r.facing == 1 ? 1.0f : -1.0f;
  if (CharacterDown(r)) {
    SpawnFlashBetween(PointOf(r), PointOf(o));
    r.dx = 2.5f * back;
    r.hitStop = 24;
    shakeFrames = 48;
  } else if (CharacterHurt(r)) {
    r.dx = 2.0f * back;
    r.muteki = 1;
    r.hitStop = 4;
  } else {
    r.muteki = 2;  // the column keeps touching
  }
  if (Mod(frameCounter, 8) < 4) ZoomAtBossEffect(spark);
}

void HitByKind30Bomb(const AttackObject& o, PlayerRecord& r) {
  SpawnSparkBetween(PointOf(r), PointOf(o), 0, 0);
  const int flash = SpawnFlashBetween(PointOf(r), PointOf(o));
  if (CharacterHurt(r)) {
    r.muteki = 2;
    r.hitStop = 24;
    PushFromKind30Bomb(o, r);
  } else {
    r.muteki = 32;
  }
  ZoomAtBossEffect(flash);
}

void HitByKind30Beam(AttackObject& o, PlayerRecord& r) {
  const EnemySlot& boss = enemySlots[0];
  if (CharacterHurt(r)) {
    r.facing = r.x > boss.E_X ? 1 : 0;
    r.dx = r.facing == 1 ? 3.0f : -3.0f;
    r.hitStop = 32;
  } else {
    r.muteki = 32;
    r.hitStop = 16;
  }
  // Kept: the beam moves to the boss's side, so its burst is made there.
  o.posX = boss.E_X;
  SpawnSparkBetween(PointOf(r), PointOf(o), 0, 0);
  const int burst = SpawnHitBurstBetween(PointOf(r), PointOf(o), 360 * o.facing);
  freezeFrames = 16;
  ZoomAtBossEffect(burst);
}

void HitByKind30ArcingBomb(const AttackObject& o, PlayerRecord& r) {
  SpawnSparkBetween(PointOf(r), PointOf(o), 0, 0);
  const int flash = SpawnFlashBetween(PointOf(r), PointOf(o));
  if (CharacterHurt(r)) {
    r.muteki = 2;
    r.hitStop = 24;
    const bool right = r.x > o.posX;
    r.facing = right ? 1 : 0;
    r.dx = right ? 1.0f : -1.0f;
    r.dy = -3;
    r.launched = 1;
  } else {
    r.muteki = 32;
  }
  ZoomAtBossEffect(flash);
}

void HitByKind30Drop(const AttackObject& o, PlayerRecord& r) {
  if (CharacterHurt(r)) {
    r.dx = o.facing == 1 ? -2.0f : 2.0f;
    r.hitStop = 28;
  }
  SpawnSparkBetween(PointOf(r), PointOf(o), 0, 0);
  const int burst = SpawnHitBurstBetween(PointOf(r), PointOf(o), o.facing == 1 ? 470 : 610);
  freezeFrames = 16;
  ZoomAtBossEffect(burst);
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

// The red trail: entries 0, 4, 8 and 12, each once the object is old enough
// to have left it.
void DrawKind30Trail(const AttackObject& o, int shake) {
  const ImageEntry& image = ImageOf(BOLT_IMAGE);
  Colour(255, 0, 0);
  for (int i = 0; i < 4; ++i) {
    if (o.age < i + 1) continue;
    BlendAdd(64 - 16 * i);
    DrawAtScale(ScreenPointOf(o.trailX[4 * i], o.trailY[4 * i], shake), image, 1, TurnOf(o.trailAngle[4 * i]));
  }
}

void DrawKind30Bolt(const AttackObject& o, int shake) {
  if (IsOnScreen(TruncToInt32(o.posX), TruncToInt32(o.posY), 18) == 0) return;
  DrawKind30Trail(o, shake);
  ColourWhite();
  BlendNone(255);
  DrawAtScale(ScreenPointOf(o.posX, o.posY, shake), ImageOf(BOLT_IMAGE), 1, TurnOf(o.angle));
}

// A vortex spin k x clock: truncated and reduced keeping its sign.
int VortexSpin(int k, double clock) { return Trunc(clock * k) % 720; }

void DrawKind30Vortex(const AttackObject& o, int shake) {
  const int w = o.width + 24;
  const int m = Mod(o.age, 16);
  const double q = 400 - o.age + SlowQuarter();
  const double r = o.age + SlowQuarter();
  const int heading = WrapAngle(720 - o.angle);
  for (const VortexQuad& quad : kVortexQuads) {
    if (quad.red)
      Colour(255, 0, 0);
    else
      ColourWhite();
    SetBlendMode(quad.blend, quad.amount == RING_FADE ? (16 - m) * 255 / 16 : quad.amount);
    const int half = Trunc(quad.size == RING_SIZE ? w * 1.5 * m / 12 : w * quad.size);
    const int spin = quad.clock == VortexClock::Q   ? VortexSpin(quad.spin, q)
                     : quad.clock == VortexClock::R ? VortexSpin(quad.spin, r)
                                                    : 0;
    DrawSquare3D(shake, half, o.posX, o.posY, heading, quad.tilt, spin, ImageOf(quad.image), 0, 0);
  }
}

void DrawKind30Bomb(const AttackObject& o, int shake) {
  DrawKind30Trail(o, shake);
  const int c = FrameFlicker() == 1 ? 128 : 255;
  Colour(255, c, c);
  BlendNone(255);
  DrawAtScale(ScreenPointOf(o.posX, o.posY, shake), ImageOf(BOLT_IMAGE), 1, TurnOf(o.angle));
}

}  // namespace

// ---------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------

void SetUpAttackObjectKind30(AttackObject& object, uint16_t pattern) {
  const Kind30ObjectRow& row = Kind30RowOf(object);
  const int p = pattern;
  switch (row.object) {
    case Kind30Object::BOLT: SetUpKind30Bolt(object, p); break;
    case Kind30Object::VORTEX: SetUpKind30Vortex(object, p); break;
    case Kind30Object::BOMB: SetUpKind30Bomb(object, p); break;
    case Kind30Object::BEAM:
      object.kindFlag = 1;
      if (HardDifficulty()) object.height = 56;
      break;
    case Kind30Object::STAR: SetUpKind30Star(object, p); break;
    case Kind30Object::ARCING_BOMB: SetUpKind30ArcingBomb(object); break;
    case Kind30Object::DASH_BLOW:
    case Kind30Object::UNUSED:
    case Kind30Object::DROP_BLOW:
    case Kind30Object::OTHER: break;
  }
  if (row.spawnSound != NO_SPAWN_SOUND) PlayBossSound(row.spawnSound);
}

// ---------------------------------------------------------------------------
// Motion
// ---------------------------------------------------------------------------

void MoveAttackObjectKind30(AttackObject& object) {
  switch (Kind30RowOf(object).object) {
    case Kind30Object::BOLT: MoveKind30Bolt(object); break;
    case Kind30Object::VORTEX: MoveKind30Vortex(object); break;
    case Kind30Object::BOMB:
      MoveKind30Bomb(object);
      Kind30BombTrail(object);
      break;
    case Kind30Object::BEAM: MoveKind30Beam(object); break;
    case Kind30Object::STAR: MoveKind30Star(object); break;
    case Kind30Object::ARCING_BOMB:
      MoveKind30ArcingBomb(object);
      Kind30BombTrail(object);
      break;
    case Kind30Object::DASH_BLOW:
    case Kind30Object::UNUSED:
    case Kind30Object::DROP_BLOW:
    case Kind30Object::OTHER: break;
  }
  FlyEnemyShot(object);
}

// ---------------------------------------------------------------------------
// Contact
// ---------------------------------------------------------------------------

void HitPlayerKind30(AttackObject& object, PlayerRecord& record) {
  const Kind30ObjectRow& row = Kind30RowOf(object);
  switch (row.object) {
    case Kind30Object::BOLT: SpawnSparkBetween(PointOf(record), PointOf(object), 2, 0); break;
    case Kind30Object::DASH_BLOW: {
      SpawnSparkBetween(PointOf(record), PointOf(object), 0, 0);
      const int burst = SpawnHitBurstBetween(PointOf(record), PointOf(object), 162 + 36 * object.facing);
      ZoomAtBossEffect(burst);
      break;
    }
    case Kind30Object::VORTEX: HitByKind30Vortex(object, record); break;
    case Kind30Object::BOMB:
    case Kind30Object::STAR: HitByKind30Bomb(object, record); break;
    case Kind30Object::BEAM: HitByKind30Beam(object, record); break;
    case Kind30Object::ARCING_BOMB: HitByKind30ArcingBomb(object, record); break;
    case Kind30Object::DROP_BLOW: HitByKind30Drop(object, record); break;
    case Kind30Object::UNUSED:
    case Kind30Object::OTHER: break;
  }
  const bool down = CharacterDown(record);
  PlayBossSound(down ? SE_HIT01 : row.softHit ? SE_HIT03 : SE_DMG);
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void DrawAttackObjectKind30(AttackObject& object) {
  const int shake = GetShakeOffset();
  switch (Kind30RowOf(object).object) {
    case Kind30Object::BOLT: DrawKind30Bolt(object, shake); break;
    case Kind30Object::VORTEX:
      if (object.pattern == 1 && object.state == ATTACK_ACTIVE) DrawKind30Vortex(object, shake);
      break;
    case Kind30Object::BOMB:
    case Kind30Object::ARCING_BOMB:
      if (object.state == ATTACK_VANISHING) DrawKind30Bomb(object, shake);
      break;
    case Kind30Object::DASH_BLOW:
    case Kind30Object::BEAM:
    case Kind30Object::STAR:
    case Kind30Object::UNUSED:
    case Kind30Object::DROP_BLOW:
    case Kind30Object::OTHER: return;  // their look is their effects
  }
  ColourWhite();
}
