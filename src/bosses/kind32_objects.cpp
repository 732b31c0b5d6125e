// The stage-2 boss's attack objects (kind 32), chosen by their spawning row:
// the rider carriers that curve after the character on their tethers, the
// dive's pillar and the counter's strike, the fans and rings of shots, the
// charging body that rides the hidden boss and the beams the launchers leave,
// the aimed shots of the charges, the debris, burst and ring shots, the orb
// shots the boss swallows, the slam's shockwaves and the last form's stamp,
// breath ball and eye shots. The common machinery spawns, moves, tests and
// removes them; this file gives their set-up, flight, contact and look.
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

enum class Kind32Object : uint8_t {
  CARRIER,    // 7
  PILLAR,     // 8
  COUNTER,    // 9
  FAN,        // 10
  CHARGE,     // 11: the charging body and the beams
  AIMED,      // 12
  SHARD,      // 13: debris, burst and ring shots
  ORB,        // 14
  SHOCKWAVE,  // 18
  STAMP,      // 19
  BREATH,     // 20
  EYE,        // 21
  OTHER,      // rows that never spawn an object
};

constexpr int NO_KIND32_SOUND = -1;

struct Kind32ObjectRow {
  uint8_t action;
  Kind32Object object;
  int sound;        // the spawn sound (the charging body's own: below)
  int secondSound;  // played after it, or none
  bool softHit;     // hit03 on a character that stays up, else dmg
};

constexpr Kind32ObjectRow kKind32Objects[] = {
    {7, Kind32Object::CARRIER, SE_SHOT14, NO_KIND32_SOUND, false},
    {8, Kind32Object::PILLAR, SE_DOWN, SE_ACT01, false},
    {9, Kind32Object::COUNTER, SE_ACT01, NO_KIND32_SOUND, false},
    {10, Kind32Object::FAN, SE_SHOT06, NO_KIND32_SOUND, false},
    {11, Kind32Object::CHARGE, SE_SHOT15, NO_KIND32_SOUND, true},
    {12, Kind32Object::AIMED, SE_SHOT06, NO_KIND32_SOUND, true},
    {13, Kind32Object::SHARD, SE_SHOT06, NO_KIND32_SOUND, false},
    {14, Kind32Object::ORB, SE_SHOT17, NO_KIND32_SOUND, false},
    {18, Kind32Object::SHOCKWAVE, SE_ACT09, NO_KIND32_SOUND, false},
    {19, Kind32Object::STAMP, SE_ACT01, NO_KIND32_SOUND, false},
    {20, Kind32Object::BREATH, SE_ACT16, NO_KIND32_SOUND, false},
    {21, Kind32Object::EYE, SE_SHOT00, NO_KIND32_SOUND, false},
};
static_assert(std::size(kKind32Objects) == 12);
constexpr Kind32ObjectRow kKind32OtherObject = {0, Kind32Object::OTHER, NO_KIND32_SOUND, NO_KIND32_SOUND, false};

const Kind32ObjectRow& Kind32RowOf(const AttackObject& o) {
  for (const Kind32ObjectRow& row : kKind32Objects)
    if (row.action == o.action) return row;
  return kKind32OtherObject;
}

constexpr int RIDER_KIND = 27;
constexpr int TETHER_KIND = 76;
constexpr int TETHER_LIFE = 960;
constexpr int TETHER_TRAIL = 16;
constexpr int SHARD32_ROW = 13;
constexpr uint16_t BODY_PATTERN = 100;
constexpr int SWALLOW_ACTION = 5;  // the hidden charge (actionArg)
constexpr int SWALLOW_REACH_SQ = 4096;
constexpr uint16_t SWALLOW_FREEZE = 60;
constexpr uint16_t RING_RELEASE_AT = 30;  // the boss's hitStop halfway through the freeze
constexpr int SLAM_VARIANT = 5;
constexpr int32_t SLAM_TIME = 43;
constexpr int FIGURE_ROW = 3;  // the phase row of the figure flight
constexpr int QUIP_PILLAR = 29;
constexpr int QUIP_PILLAR_FLAG = 0;

// The images.
constexpr int IMG32_BEAM = EEf(28);
constexpr int IMG32_SHOT = EEf(45);
constexpr int IMG32_BODY = EEf(47);
constexpr int IMG32_ORB = EEf(48);
constexpr int IMG32_SHARD = EEf(49);
constexpr int IMG32_SHARD_CORE = EEf(50);

// ---------------------------------------------------------------------------
// Shared pieces
// ---------------------------------------------------------------------------

EnemySlot& Kind32Boss() { return enemySlots[0]; }
uint16_t Kind32Heading(long long a) { return static_cast<uint16_t>(Mod<long long>(a, 720)); }

void Kind32Free(AttackObject& o) { o.state = ATTACK_FREE; }

void Kind32ObjDamp(AttackObject& o, float k) {
  DampPerQuarterStep(o.velX, k);
  DampPerQuarterStep(o.velY, k);
}

// The direction from the object to the character (whole pixels).
int Kind32ToCharacter(const AttackObject& o) {
  return DirectionBetween(TruncToInt32(o.posX), TruncToInt32(o.posY), TruncToInt32(player.x), TruncToInt32(player.y));
}

// The boss's body centre height (its kind's centre offset).
float Kind32BodyY(const EnemySlot& boss) {
  return boss.E_Y + static_cast<float>(enemyKindStats[KIND_BOSS_STAGE2].centerY);
}

// ---------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------

// A carrier: it leaves the boss on one of four headings, 36 quarter steps
// out, with its rider and the tether between them.
void SetUpKind32Carrier(AttackObject& o, int p) {
  o.pattern = static_cast<uint16_t>(p);
  o.drawVariant = 1;
  o.kindFlag = 1;
  const int s = p % 2 == 0 ? 1 : -1;
  o.angle = Kind32Heading(300 - 240 * o.facing + 720 + s * (80 * (p / 2) + 40));
  VelocityAlongAngle(o);
  o.posX += o.velX * 36;
  o.posY += o.velY * 36;
  // Kept: with no free enemy slot the carrier flies without a rider.
  SpawnEnemy(RIDER_KIND, 1, o.posX, o.posY, 0, o.slot, 0, 0);
  SpawnHighEffect(TETHER_KIND, TETHER_LIFE, o.posX, o.posY, o.slot, 0, TETHER_TRAIL);
}

void SetUpKind32Fan(AttackObject& o, int p) {
  const bool hard = HardDifficulty();
  const int a0 = Kind32ToCharacter(o);
  const int q = p >= 100 ? p - 100 : p;
  const int g = q / 10;
  const int i = q % 10;
  const int s = hard ? (g % 2 == 0 ? 1 : -1) : 1 - 2 * g;
  const float extra = hard ? 0.5f * static_cast<float>(g) : 0.0f;
  if (p < 100) {
    o.angle = Kind32Heading(a0 + 720 + s * (18 * i + 9));
    o.speed = static_cast<float>(11 - i) * 0.75f + extra;
  } else {
    const int k = i % 5;
    o.angle = Kind32Heading(a0 + 720 + s * (18 * k + 9) + (i < 5 ? 180 : 540));  // across the aim
    o.speed = static_cast<float>(6 - k) * 1.25f + extra;
  }
  VelocityAlongAngle(o);
  if (Mod(p, 4) != 1) o.noOrbDrop = 1;
}

void SetUpKind32Charge(AttackObject& o, int p) {
  o.kindFlag = 1;
  o.drawVariant = 1;
  if (p == BODY_PATTERN) {  // the charging body: never touches the character
    const EnemySlot& boss = Kind32Boss();
    o.pattern = BODY_PATTERN;
    o.state = ATTACK_VANISHING;
    o.posX = boss.E_X;
    o.posY = Kind32BodyY(boss);
    o.velX = 0;
    o.velY = 0;
    return;
  }
  o.angle = Kind32Heading(Kind32Boss().angle);  // the launcher's own angle, lent for the spawn
  o.pattern = 0;
  o.roundHitbox = 1;
  VelocityAlongAngle(o);
}

void SetUpKind32Aimed(AttackObject& o, int p) {
  const EnemySlot& boss = Kind32Boss();
  const bool hard = HardDifficulty();
  // Mended: every jitter is reduced into 0..719 before the tables are read.
  int heading = Kind32ToCharacter(o);
  if (hard) {
    const int jitter = RandomInt(10);
    heading = Mod(heading + jitter - 5, 720);
  }
  if (p >= 100) {
    o.drawVariant = 1;
    const int jitter = RandomInt(40);
    heading = Mod(heading + (Mod(boss.E_TIME / 4, 2) == 0 ? jitter - 40 : jitter), 720);
    p -= 100;
  } else if (boss.phasesLeft == 2) {  // the figure flight
    o.drawVariant = 1;
    if (hard) {
      if (p == 50) {
        p = 6;
      } else {
        const int turn = RandomInt(10);
        heading = Mod(heading + (p % 2 == 0 ? turn - 85 : turn + 75), 720);
        p = 16;
      }
    }
  }
  o.angle = static_cast<uint16_t>(heading);
  o.speed = 2 + 0.1f * static_cast<float>(p);
  VelocityAlongAngle(o);
}

void SetUpKind32Shard(AttackObject& o, int p) {
  o.patternArg = static_cast<uint16_t>(p);
  o.state = ATTACK_VANISHING;  // it grows in over 8 ticks
  if (p < 50) {                // debris, at rest where it was thrown
    o.angle = static_cast<uint16_t>(RandomInt(719));
    const int dx = RandomInt(128);
    o.posX += static_cast<float>(dx - 64);
    const int dy = RandomInt(64);
    o.posY += static_cast<float>(dy - 64 * p);
  } else if (p < 100) {  // the burst
    o.angle = Kind32Heading(Kind32Boss().angle + (p - 50) * 60);
    o.speed = 4;
    VelocityAlongAngle(o);
  } else {  // the ring
    const int q = p - 100;
    o.angle = Kind32Heading(30 * (2 * q + q / 6));
    o.speed = static_cast<float>(3 + q / 6);
    VelocityAlongAngle(o);
  }
  o.roundHitbox = 1;
  o.kindFlag = 1;
  o.drawVariant = 1;
}

void SetUpKind32Orb(AttackObject& o, int p) {
  if (p <= 1) {  // from the gathering
    o.posY -= 56;
    o.angle = Kind32Heading(170 + 24 * p);
  } else {  // from a cannon, which lends its aim for the spawn
    o.angle = Kind32Heading(Kind32Boss().angle);
    p %= 100;
  }
  o.pattern = static_cast<uint16_t>(p);
  VelocityAlongAngle(o);
  o.roundHitbox = 1;
  o.kindFlag = 1;
}

void SetUpKind32Shockwave(AttackObject& o, int p) {
  o.posX += static_cast<float>(160 * p - 160);
  o.roundHitbox = 1;
  if (p == 1) {
    o.pattern = 1;
    o.width = 288;
  } else {
    o.pattern = 0;
    o.facing = p == 0 ? 1 : 0;
  }
}

void SetUpKind32Eye(AttackObject& o, int p) {
  const EnemySlot& boss = Kind32Boss();
  const int sweep = (boss.E_TIME - 42) / 2 + (HardDifficulty() ? 180 : 150);
  o.pattern = static_cast<uint16_t>(p);
  o.angle = Kind32Heading(static_cast<long long>(sweep) * (2 * o.facing - 1) + 900);
  VelocityAlongAngle(o);
  const int dx = RandomInt(40);
  const int dy = RandomInt(40);
  o.posX = boss.E_X - 72 + static_cast<float>(144 * o.facing + dx - 20);
  o.posY = boss.E_Y - 300 + static_cast<float>(36 * p + dy - 20);
  o.drawVariant = 1;
  o.kindFlag = 1;
  SpawnEffect(TETHER_KIND, TETHER_LIFE, o.posX, o.posY, o.slot, 0, TETHER_TRAIL);
}

// ---------------------------------------------------------------------------
// Motion
// ---------------------------------------------------------------------------

void MoveKind32Carrier(AttackObject& o) {
  if (o.age > 16 && o.age < 960) {
    AimAttackObject(o, 16, 960, 96, 1);
    VelocityAlongAngle(o);  // back to its own speed along the new heading
  }
  const float right = ArenaWidth();
  if (o.velX > 0 && o.posX > right) {
    o.posX = right;
    o.velX = -o.velX;
  } else if (o.velX < 0 && o.posX < 0) {
    o.posX = 0;
    o.velX = -o.velX;
  }
  if (o.velY < 0 && o.posY < -64) {
    o.posY = -64;
    o.velY = -o.velY;
  }
  if (o.state == ATTACK_VANISHING && BossTick()) {  // the pause after a touch
    if (o.patternArg > 0) o.patternArg -= 1;
    if (o.patternArg == 0) o.state = ATTACK_ACTIVE;
  }
  if (o.age >= 961) Kind32Free(o);
}

void MoveKind32Fan(AttackObject& o) {
  if (o.age < 24) Kind32ObjDamp(o, 0.972f);
  if (o.state == ATTACK_ACTIVE && o.age > 64) o.state = ATTACK_VANISHING;  // it fades
  if (o.age >= 77) Kind32Free(o);
}

// The body rides the hidden boss, glowing, and lets out a ring halfway
// through the freeze after a swallowed orb shot.
void MoveKind32Body(AttackObject& o) {
  EnemySlot& boss = Kind32Boss();
  o.posX = boss.E_X;
  o.posY = Kind32BodyY(boss);
  if (BossTick()) {
    if (Mod(o.age, 2) == 1) o.angle = static_cast<uint16_t>(RandomInt(719));
    if (Mod(o.age, 4) == 1) {
      const auto [param, angle] = RandomArgs({2, 719});
      SpawnEffect(79, 12, o.posX, o.posY, param, static_cast<uint16_t>(angle), 0);
    }
    if (Mod(o.age, 8) == 4) {
      const auto [param, angle] = RandomArgs({2, 719});
      SpawnEffect(79, 12, o.posX, o.posY, 100 + param, static_cast<uint16_t>(angle), 0);
    }
  }
  if (boss.hidden == 0) {  // the boss is shown again
    Kind32Free(o);
    return;
  }
  if (boss.state == ENEMY_ACTION && boss.hitStop == RING_RELEASE_AT && BossTick()) {
    // Kept: with the table full, members of the ring are missing.
    if (HardDifficulty())
      SpawnFromBossPlaying(SHARD32_ROW, 100, 135);
    else
      SpawnFromBossPlaying(SHARD32_ROW, 50, 61);
  }
}

void MoveKind32Charge(AttackObject& o) {
  if (o.state == ATTACK_VANISHING) {
    MoveKind32Body(o);
    return;
  }
  if (o.age >= 33) Kind32Free(o);  // a beam only flies
}

void MoveKind32Aimed(AttackObject& o) {
  if (o.age < 12)
    Kind32ObjDamp(o, 0.99f);
  else if (o.age <= 35)
    Kind32ObjDamp(o, 1.01f);  // it speeds up
  if (o.age >= (HardDifficulty() ? 97 : 65)) Kind32Free(o);
}

void MoveKind32Shard(AttackObject& o) {
  if (o.state == ATTACK_BLOCKED) {  // stopped by a terrain line
    const int angle = RandomInt(719);
    SpawnEffect(4, 8, o.posX, o.posY, 0, static_cast<uint16_t>(angle), 0);
    Kind32Free(o);
    return;
  }
  if (BossTick()) {  // the drawn spin
    o.angle = static_cast<uint16_t>(RandomInt(719));
    o.pattern = static_cast<uint16_t>(RandomInt(719));
  }
  if (o.state == ATTACK_VANISHING && o.age >= 8) {
    o.state = ATTACK_ACTIVE;
    o.age = 0;
  }
  if (o.state == ATTACK_ACTIVE) {
    if (o.patternArg < 50) {
      if (o.age >= 13 && o.age <= 47) o.velY += BossPerFrame(0.08f, 0.02f);
    } else if (o.age < 16) {
      Kind32ObjDamp(o, 0.94f);
    }
  }
  if (o.age >= 97) Kind32Free(o);
}

// The hidden boss swallows an orb shot that passes close while it charges
// unfrozen; the second starts the slam. The shot itself flies on.
void Kind32Swallow(const AttackObject& o) {
  EnemySlot& boss = Kind32Boss();
  if (boss.actionArg != SWALLOW_ACTION || boss.hitStop != 0) return;
  const int64_t dx = int64_t{TruncToInt32(boss.E_X)} - TruncToInt32(o.posX);
  const int64_t dy = int64_t{TruncToInt32(boss.E_Y)} - TruncToInt32(o.posY);
  if (dx * dx + dy * dy >= SWALLOW_REACH_SQ) return;
  boss.pattern = static_cast<uint16_t>(boss.pattern + 1);
  boss.hitStop = SWALLOW_FREEZE;
  PlayBossSound(SE_HIT03);
  PlayBossSound(SE_ACT15);
  bossEffectFrames = 24;
  if (boss.pattern >= 2) {
    boss.E_TIME = SLAM_TIME;
    boss.patternArg = SLAM_VARIANT;
    boss.E_DX = 0;
    boss.E_DY = 0;
  }
}

void MoveKind32Orb(AttackObject& o) {
  if (BossTick()) {  // a sparkle: the speed drawn first, then the direction
    const int pace = RandomInt(16);
    const float s = static_cast<float>(pace + 8) * 0.025f;
    const int a = RandomInt(719);
    const auto [param, angle] = RandomArgs({8, 255});
    SpawnMovingEffect(a, 77, o.posX + s * CosOf(a), o.posY + s * NegSinOf(a), s, 24, 1, param + 40, angle);
  }
  Kind32Swallow(o);
  if (o.age >= 33) Kind32Free(o);
}

void Kind32EndAt(AttackObject& o, int32_t age) {
  if (o.age >= age) Kind32Free(o);
}

// ---------------------------------------------------------------------------
// Contact
// ---------------------------------------------------------------------------

bool Kind32Down(const PlayerRecord& r) { return r.state == PSTATE_DOWN || r.state == PSTATE_BOUNCE; }
bool Kind32Hurt(const PlayerRecord& r) { return r.state >= PSTATE_HURT && r.state <= PSTATE_BOUNCE; }

// Kept: this kind makes its sparks, bursts and flashes from the object toward
// the character.
void Kind32Spark(const AttackObject& o, const PlayerRecord& r, int subtype) {
  SpawnSparkBetween(PointOf(o), PointOf(r), subtype, 0);
}
void Kind32Flash(const AttackObject& o, const PlayerRecord& r) { SpawnFlashBetween(PointOf(o), PointOf(r)); }

// The hit burst, with the point flash where it was made (none when no slot
// was free).
void Kind32Burst(const AttackObject& o, const PlayerRecord& r, int direction) {
  const int burst = SpawnHitBurstBetween(PointOf(o), PointOf(r), direction);
  ZoomAtBossEffect(burst);
}

// The character is pushed the way the object flies and faces back at it.
void Kind32PushAlong(const AttackObject& o, PlayerRecord& r) {
  r.facing = o.velX > 0 ? 1 : 0;
  r.dx = o.velX > 0 ? 1.0f : -1.0f;
}

void HitByKind32Pillar(const AttackObject& o, PlayerRecord& r) {
  Kind32Spark(o, r, 0);
  Kind32Burst(o, r, o.facing != 0 ? 510 : 570);
  r.dy = 1;
  r.y = 448;  // kept: the box's centre, which stands on the arena floor at 480
  r.hitStop = 28;
  freezeFrames = 16;
  SayBossQuipOnce(QUIP_PILLAR_FLAG, QUIP_PILLAR);
}

void HitByKind32Counter(const AttackObject& o, PlayerRecord& r) {
  const bool left = o.facing != 0;
  r.dx = left ? -4.0f : 4.0f;
  Kind32Spark(o, r, 0);
  Kind32Burst(o, r, left ? 460 : 620);
  freezeFrames = 12;
  r.hitStop = 24;
}

void HitByKind32Beam(const AttackObject& o, PlayerRecord& r) {
  Kind32Spark(o, r, 0);
  Kind32Burst(o, r, o.angle);
  if (Kind32Down(r)) {
    r.hitKind = 4;
    freezeFrames = 8;
  } else if (r.jumpf == 0) {
    r.jumpf = 1;
    r.slopef = 0;
  }
  Kind32PushAlong(o, r);
  r.dy = -2.5f;
}

void HitByKind32Shard(const AttackObject& o, PlayerRecord& r) {
  Kind32Spark(o, r, 0);
  r.facing = r.x > o.posX ? 1 : 0;
  if (Kind32Down(r)) {
    r.dy = 2;
    Kind32Flash(o, r);
    shakeFrames = 48;
    r.hitStop = 8;
  } else {
    r.muteki = 3;
  }
}

void HitByKind32Orb(const AttackObject& o, PlayerRecord& r) {
  Kind32Spark(o, r, 0);
  Kind32Burst(o, r, o.angle);
  if (Kind32Down(r)) {
    freezeFrames = 8;
    Kind32PushAlong(o, r);
    r.dy = -2.5f;
  }
}

void HitByKind32Shockwave(const AttackObject& o, PlayerRecord& r) {
  Kind32Spark(o, r, 0);
  if (o.pattern == 1)
    r.facing = r.x > o.posX ? 1 : 0;
  else
    r.facing = o.facing == 0 ? 1 : 0;
  r.dx = -2.0f * static_cast<float>(1 - 2 * r.facing);
  Kind32Flash(o, r);
  r.hitStop = 8;
}

void HitByKind32Stamp(const AttackObject& o, PlayerRecord& r) {
  const bool right = o.facing == 0;
  Kind32Spark(o, r, 0);
  Kind32Burst(o, r, right ? 0 : 360);
  if (Kind32Down(r)) {
    freezeFrames = 8;
    r.facing = right ? 1 : 0;
    r.dx = right ? 2.0f : -2.0f;
    r.dy = -2.5f;
  }
}

void HitByKind32Breath(const AttackObject& o, PlayerRecord& r) {
  Kind32Spark(o, r, 0);
  const int a = Kind32ToCharacter(o);
  Kind32Burst(o, r, a);
  if (Kind32Down(r)) {
    freezeFrames = 8;
    r.facing = o.posX <= r.x ? 1 : 0;
    r.dx = 2 * CosOf(a);
    r.dy = 2 * NegSinOf(a);
  }
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

double Kind32Phase(const AttackObject& o) { return o.age + SlowQuarter(); }
bool Kind32Culled(const AttackObject& o, int m) {
  return IsOnScreen(TruncToInt32(o.posX), TruncToInt32(o.posY), m) == 0;
}

void DrawKind32Shot(const AttackObject& o, int shake) {
  if (Kind32Culled(o, 48)) return;
  if (o.state == ATTACK_ACTIVE)
    BlendNone(255);
  else
    BlendAlpha((76 - Kind32Phase(o)) * 255 / 12);
  DrawAtScale(ScreenPointOf(o.posX, o.posY, shake), ImageOf(IMG32_SHOT), 1, TurnOf(o.angle));
}

// The body flashes red while the boss, in the figure flight, has swallowed
// a shot: every 8 / pattern frames.
bool Kind32BodyFlashes() {
  const EnemySlot& boss = Kind32Boss();
  const ActiveSpecial& phase = BossPhaseSlot();
  if (boss.pattern < 1 || phase.active == 0 || phase.rowIndex != FIGURE_ROW) return false;
  // Mended: past 8 swallows 8 / pattern is 0: no flash instead of a division by zero.
  return ModOr<int32_t>(frameCounter, 8 / boss.pattern, 0) == 1;
}

void DrawKind32Body(const AttackObject& o, int shake) {
  const int b = FrameFlicker();
  const ScreenPoint at = ScreenPointOf(o.posX, o.posY, shake);
  const ImageEntry& glow = ImageOf(IMG32_BODY);
  if (Kind32BodyFlashes()) Colour(255, 0, 0);
  BlendAdd(224);
  DrawAtScale(at, glow, 0.8 + 0.1 * b, TurnOf(o.angle));
  BlendAdd(32 + 8 * b);
  DrawAtScale(at, glow, 1.35 + 0.1 * b, TurnOf(o.angle));
  ColourWhite();
}

// The band from the launch point to the beam's head (world coordinates, no
// shake); only the head hurts.
void DrawKind32Beam(const AttackObject& o) {
  const double a = Kind32Phase(o);
  Colour(255, 0, 224);
  BlendAdd(224);
  const double thickness = o.age < 12 ? 128 : (32 - a) * 128 / 20;
  const double back = 4 * a * o.speed;
  const double lx = o.posX - back * CosOf(o.angle);
  const double ly = o.posY - back * NegSinOf(o.angle);
  const double dx = std::trunc(lx) - std::trunc(o.posX);
  const double dy = std::trunc(ly) - std::trunc(o.posY);
  const float length = static_cast<float>(std::sqrt(dx * dx + dy * dy));
  const float cx = static_cast<float>((lx + o.posX) / 2);
  const float cy = static_cast<float>((ly + o.posY) / 2);
  const ImageEntry& band = ImageOf(IMG32_BEAM);
  for (int k = 0; k < 2; ++k) DrawSpriteRotatedRect(o.angle, band, cx, cy, length, static_cast<float>(thickness), 0, 1);
  ColourWhite();
}

void DrawKind32Shard(const AttackObject& o, int shake) {
  if (Kind32Culled(o, 64)) return;
  const double a = Kind32Phase(o);
  const int b = FrameFlicker();
  const double d = o.state == ATTACK_VANISHING ? 0.125 * a : 1.0;
  const double pulse = std::fmod(a, 4.0);
  const ScreenPoint at = ScreenPointOf(o.posX, o.posY, shake);
  const ImageEntry& shard = CellOf(IMG32_SHARD, 3);
  const double turn = TurnOf(o.angle);
  BlendAlpha(160);
  DrawAtScale(at, shard, (0.85 + 0.05 * b) * d, turn);
  BlendAdd(128);
  DrawAtScale(at, shard, (0.85 + 0.05 * b) * d, turn);
  BlendAdd(224);
  DrawAtScale(at, CellOf(IMG32_SHARD_CORE, 3), 1 + 0.15 * b, TurnOf(o.pattern));
  BlendAdd(16 * pulse);
  DrawAtScale(at, shard, (0.85 + 0.05 * b + 0.1 * pulse) * d, turn);
}

void DrawKind32Orb(const AttackObject& o, int shake) {
  if (o.state != ATTACK_ACTIVE || Kind32Culled(o, 100)) return;
  const ScreenPoint at = ScreenPointOf(o.posX, o.posY, shake);
  const double turn = TurnOf(o.angle);
  BlendAdd(255);
  DrawAtScale(at, CellOf(IMG32_ORB, 2), 1, turn);
  BlendAlpha(255);
  DrawAtScale(at, CellOf(IMG32_ORB, o.pattern), 1, turn);
}

}  // namespace

// ---------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------

void SetUpAttackObjectKind32(AttackObject& object, uint16_t pattern) {
  const Kind32ObjectRow& row = Kind32RowOf(object);
  const int p = pattern;
  int sound = row.sound;
  switch (row.object) {
    case Kind32Object::CARRIER: SetUpKind32Carrier(object, p); break;
    case Kind32Object::FAN: SetUpKind32Fan(object, p); break;
    case Kind32Object::CHARGE:
      SetUpKind32Charge(object, p);
      if (p == BODY_PATTERN) sound = SE_ACT05;
      break;
    case Kind32Object::AIMED: SetUpKind32Aimed(object, p); break;
    case Kind32Object::SHARD: SetUpKind32Shard(object, p); break;
    case Kind32Object::ORB: SetUpKind32Orb(object, p); break;
    case Kind32Object::SHOCKWAVE: SetUpKind32Shockwave(object, p); break;
    case Kind32Object::STAMP: object.drawVariant = 1; break;
    case Kind32Object::BREATH:
      object.roundHitbox = 1;
      object.kindFlag = 1;
      break;
    case Kind32Object::EYE: SetUpKind32Eye(object, p); break;
    case Kind32Object::PILLAR:
    case Kind32Object::COUNTER:
    case Kind32Object::OTHER: break;
  }
  if (sound != NO_KIND32_SOUND) PlayBossSound(sound);
  if (row.secondSound != NO_KIND32_SOUND) PlayBossSound(row.secondSound);
}

// ---------------------------------------------------------------------------
// Motion
// ---------------------------------------------------------------------------

void MoveAttackObjectKind32(AttackObject& object) {
  switch (Kind32RowOf(object).object) {
    case Kind32Object::CARRIER: MoveKind32Carrier(object); break;
    case Kind32Object::FAN: MoveKind32Fan(object); break;
    case Kind32Object::CHARGE: MoveKind32Charge(object); break;
    case Kind32Object::AIMED: MoveKind32Aimed(object); break;
    case Kind32Object::SHARD: MoveKind32Shard(object); break;
    case Kind32Object::ORB: MoveKind32Orb(object); break;
    case Kind32Object::SHOCKWAVE: Kind32EndAt(object, 9); break;
    case Kind32Object::BREATH: Kind32EndAt(object, 49); break;
    case Kind32Object::EYE: Kind32EndAt(object, 65); break;
    case Kind32Object::PILLAR:
    case Kind32Object::COUNTER:
    case Kind32Object::STAMP:
    case Kind32Object::OTHER: break;  // glued to the boss, or no object at all
  }
  FlyEnemyShot(object);
}

// ---------------------------------------------------------------------------
// Contact
// ---------------------------------------------------------------------------

void HitPlayerKind32(AttackObject& object, PlayerRecord& record) {
  const Kind32ObjectRow& row = Kind32RowOf(object);
  switch (row.object) {
    case Kind32Object::CARRIER:
    case Kind32Object::EYE:
      // Kept: never removed by its own touch; it pauses and may hit again.
      if (Kind32Hurt(record)) {
        Kind32PushAlong(object, record);
      } else {
        object.state = ATTACK_VANISHING;
        object.patternArg = 3;
      }
      Kind32Spark(object, record, 1);
      break;
    case Kind32Object::FAN:
    case Kind32Object::AIMED:
      if (Kind32Hurt(record)) Kind32PushAlong(object, record);
      Kind32Spark(object, record, 1);
      break;
    case Kind32Object::PILLAR: HitByKind32Pillar(object, record); break;
    case Kind32Object::COUNTER: HitByKind32Counter(object, record); break;
    case Kind32Object::CHARGE: HitByKind32Beam(object, record); break;
    case Kind32Object::SHARD: HitByKind32Shard(object, record); break;
    case Kind32Object::ORB: HitByKind32Orb(object, record); break;
    case Kind32Object::SHOCKWAVE: HitByKind32Shockwave(object, record); break;
    case Kind32Object::STAMP: HitByKind32Stamp(object, record); break;
    case Kind32Object::BREATH: HitByKind32Breath(object, record); break;
    case Kind32Object::OTHER: return;
  }
  const int up = row.softHit ? SE_HIT03 : SE_DMG;
  PlayBossSound(Kind32Down(record) ? SE_HIT01 : up);
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void DrawAttackObjectKind32(AttackObject& object) {
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  const int shake = GetShakeOffset();
  switch (Kind32RowOf(object).object) {
    case Kind32Object::FAN:
    case Kind32Object::AIMED: DrawKind32Shot(object, shake); break;
    case Kind32Object::CHARGE:
      if (object.state == ATTACK_VANISHING)
        DrawKind32Body(object, shake);
      else
        DrawKind32Beam(object);
      break;
    case Kind32Object::SHARD: DrawKind32Shard(object, shake); break;
    case Kind32Object::ORB: DrawKind32Orb(object, shake); break;
    case Kind32Object::CARRIER:
    case Kind32Object::PILLAR:
    case Kind32Object::COUNTER:
    case Kind32Object::SHOCKWAVE:
    case Kind32Object::STAMP:
    case Kind32Object::BREATH:
    case Kind32Object::EYE:
    case Kind32Object::OTHER: return;  // their look is the boss's and their effects'
  }
}
