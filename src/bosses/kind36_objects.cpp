// The last boss's attack objects (kind 36), chosen by their spawning row and
// state: the waypoint that pulls the boss across the arena, the volley shots
// that slow and then leap ahead, the sparkle shards the beam leaves, the
// flying star that drops a line of markers, the markers and charge drops
// that explode, and the beam shots that swell as they fly. Only the volley
// shots and the shards are drawn; the others show through their effects.
#include <cstdint>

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
#include "player/player.h"
#include "stage/camera.h"
#include "stage/draw.h"
#include "stage/geometry.h"
#include "stage/map.h"
#include "stage/sound.h"
#include "stage/stage_state.h"

namespace {

// ---------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------

enum class Kind36Object : uint8_t {
  WAYPOINT,     // row 6, harmless (state 2)
  VOLLEY_SHOT,  // row 6
  SHARD,        // row 7
  STAR,         // row 8, harmless (state 3)
  MARKER,       // row 8, harmless until it explodes (state 2)
  BLAST,        // row 8: an exploded marker or a charge drop (state 1)
  BEAM_SHOT,    // row 9
  OTHER,        // rows 0..5 and any other
};

constexpr int ROW36_SHOT_OBJ = 6;
constexpr int ROW36_SHARD_OBJ = 7;
constexpr int ROW36_STAR_OBJ = 8;
constexpr int ROW36_BEAM_OBJ = 9;
constexpr uint16_t WAYPOINT36_PATTERN = 100;
constexpr uint16_t MARKER36_PATTERN = 1;

constexpr int IMG36_SHOT_SHADE = PEf(46);
constexpr int IMG36_SHOT_GLOW = PEf(45);
constexpr int IMG36_SHARD = PEf(49);

Kind36Object Kind36ObjectOf(const AttackObject& o) {
  switch (o.action) {
    case ROW36_SHOT_OBJ: return o.state == ATTACK_VANISHING ? Kind36Object::WAYPOINT : Kind36Object::VOLLEY_SHOT;
    case ROW36_SHARD_OBJ: return Kind36Object::SHARD;
    case ROW36_STAR_OBJ:
      if (o.state == ATTACK_APPEARING) return Kind36Object::STAR;
      return o.state == ATTACK_VANISHING ? Kind36Object::MARKER : Kind36Object::BLAST;
    case ROW36_BEAM_OBJ: return Kind36Object::BEAM_SHOT;
    default: return Kind36Object::OTHER;
  }
}

// ---------------------------------------------------------------------------
// Shared pieces
// ---------------------------------------------------------------------------

EnemySlot& Kind36Owner() { return enemySlots[0]; }

// Both speeds times k per quarter step (double precision, stored as float).
void Kind36Scale(AttackObject& o, double k) {
  DampPerQuarterStepDouble(o.velX, k);
  DampPerQuarterStepDouble(o.velY, k);
}

// Velocity along the object's angle at speed s.
void Kind36Aim(AttackObject& o, float s) {
  o.velX = CosOf(o.angle) * s;
  o.velY = NegSinOf(o.angle) * s;
}

// A child of row `row` from a copy of slot 0 placed at the parent.
void Kind36Child(const AttackObject& parent, int row, int pattern) {
  SpawnEnemyAttackObject(BossCopyPlayingAt(Kind36Owner(), row, parent.posX, parent.posY), pattern, 0);
}

// The explosion of a marker or a charge drop: a circle 56 to 176 px wide.
void Kind36Explode(AttackObject& o) {
  const int r = RandomInt(10);
  o.width = static_cast<uint16_t>(176 - 12 * r);  // kept: 56 .. 176 px, r 0..10 inclusive
  SpawnHighEffect(69, 64, o.posX, o.posY, 80 - TruncToInt32((r + 4) * 2.5), 0, 0);
  PlayBossSound(SE_SHOT07);
  PlayBossSound(SE_SHOT06);
}

// ---------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------

// In the part of the arena opposite the boss: across the middle, and above
// or below it by the boss's cycle (the same side on cycle 2).
void SetUpKind36Waypoint(AttackObject& o) {
  const EnemySlot& boss = Kind36Owner();
  o.state = ATTACK_VANISHING;
  o.pattern = WAYPOINT36_PATTERN;
  const float half = ArenaMiddleX();
  const float middle = ArenaMiddleY();
  const int rx = RandomInt(99);
  o.posX = boss.E_X > half ? half - 250 - static_cast<float>(rx) : half + 250 + static_cast<float>(rx);
  const bool bossBelow = boss.E_Y > middle;
  const bool below = boss.patternArg == 2 ? bossBelow : !bossBelow;
  const int ry = RandomInt(49);
  o.posY = below ? middle + 100 + static_cast<float>(ry) : middle - 100 - static_cast<float>(ry);
  o.velX = 0;
  o.velY = 0;
}

// Four fans of three shots 6 degrees apart, 90 degrees between the fans,
// turning with the pattern clock.
void SetUpKind36Shot(AttackObject& o, int p) {
  const EnemySlot& boss = Kind36Owner();
  o.pattern = static_cast<uint16_t>(p);
  o.speed = 3.5f;
  // Mended: the sum is reduced into the angle table.
  o.angle = static_cast<uint16_t>(WrapAngle(boss.angle + 30 + BossLoopTime() + 12 * p + 60 * (p / 10)));
  Kind36Aim(o, o.speed);
  o.posX += 8 * o.velX;
  o.posY += 8 * o.velY;
  if (o.slot % 2 == 1) o.noOrbDrop = 1;
  PlayBossSound(SE_ACT12);
}

void SetUpKind36Shard(AttackObject& o) {
  o.angle = static_cast<uint16_t>(RandomInt(719));
  const int s = RandomInt(20);
  o.speed = 0.2f + 0.05f * static_cast<float>(s);
  Kind36Aim(o, o.speed);
  o.pattern = static_cast<uint16_t>(RandomInt(4));
  o.drawVariant = 1;
}

void SetUpKind36Row8(AttackObject& o, int p) {
  o.pattern = static_cast<uint16_t>(p);
  if (p == 0) {  // the flying star: 600 px before a point near the middle
    const EnemySlot& boss = Kind36Owner();
    o.state = ATTACK_APPEARING;
    o.angle = boss.angle;
    const int rx = RandomInt(100);
    const int ry = RandomInt(100);
    o.posX = ArenaMiddleX() - 50 + static_cast<float>(rx) - 600 * CosOf(o.angle);
    o.posY = ArenaMiddleY() - 50 + static_cast<float>(ry) - 600 * NegSinOf(o.angle);
    o.speed = 8;
    Kind36Aim(o, 8);
    return;
  }
  o.velX = 0;
  o.velY = 0;
  o.roundHitbox = 1;
  o.kindFlag = 1;
  if (p == MARKER36_PATTERN) {
    o.state = ATTACK_VANISHING;
    return;
  }
  o.state = ATTACK_ACTIVE;  // a charge drop explodes at once
  Kind36Explode(o);
}

void SetUpKind36Beam(AttackObject& o, int p) {
  o.breaksGuard = 1;
  o.roundHitbox = 1;
  o.pattern = static_cast<uint16_t>(Mod(p, 16));
  PlayBossSound(SE_ACT00);
  PlayBossSound(SE_ACT03);
}

// ---------------------------------------------------------------------------
// Motion
// ---------------------------------------------------------------------------

// The waypoint moves the boss, not itself.
void MoveKind36Waypoint(AttackObject& o) {
  EnemySlot& boss = Kind36Owner();
  boss.E_DX = (o.posX - boss.E_X) / 240;
  boss.E_DY = (o.posY - boss.E_Y) / 240;
  if (o.age > 480) {
    boss.E_DX = 0;
    boss.E_DY = 0;
    o.state = ATTACK_FREE;
  }
}

void MoveKind36Shot(AttackObject& o) {
  if (o.age < 16) Kind36Scale(o, 0.985);
  // Kept: in slow motion age 32 lasts four frames, each one x 1.4.
  if (o.age == 32) Kind36Scale(o, 1.4);
  if (OnTickEvery(o.age, 12, 0)) {
    const auto [turn, pace] = RandomArgs({40, 8});
    SpawnMovingEffect(WrapAngle(o.angle + 700 + turn), 11, o.posX, o.posY, 1 + 0.1f * static_cast<float>(pace), 16, 1,
                      0, 0);
  }
  if (o.age > 64) o.state = ATTACK_FREE;
}

void MoveKind36Shard(AttackObject& o) {
  if (o.state == ATTACK_ACTIVE) {
    if (o.age > 300) {
      o.state = ATTACK_VANISHING;
      o.age = 0;
    }
  } else if (o.age > 12) {
    o.state = ATTACK_FREE;
  }
}

// Eight markers 128 px apart along its line through the middle.
void MoveKind36Star(AttackObject& o) {
  if (o.age > 32) {
    o.state = ATTACK_FREE;
    return;
  }
  if (OnTickEvery(o.age, 4, 1)) Kind36Child(o, ROW36_STAR_OBJ, MARKER36_PATTERN);
}

void MoveKind36Marker(AttackObject& o) {
  if (OnTick(o.age, 1)) SpawnEffect33(42, 42, o.posX, o.posY, 0);
  if (o.age > 48) {
    o.state = ATTACK_ACTIVE;
    o.age = 0;
    Kind36Explode(o);
  }
}

void MoveKind36Beam(AttackObject& o) {
  o.width = static_cast<uint16_t>(o.width + (InSlowMotion() ? 1 : 4));
  const bool odd = o.slot % 2 == 1;
  if (odd && OnTickEvery(o.age, 2, 1)) {
    const auto [dx, dy, param, angle] = RandomArgs({24, 24, 719, 719});  // y offset before x
    SpawnEffect(74, 24, o.posX - 12 + static_cast<float>(dx), o.posY - 12 + static_cast<float>(dy), param,
                static_cast<uint16_t>(angle), 0);
  }
  if (OnTickEvery(o.age, 3, 1) && o.slot % 8 == 1) Kind36Child(o, ROW36_SHARD_OBJ, o.age);
  if (o.age > 36) o.state = ATTACK_FREE;
}

// ---------------------------------------------------------------------------
// Contact
// ---------------------------------------------------------------------------

// A volley shot or a shard pushes a downed character along its flight.
void HitByKind36Shot(const AttackObject& o, PlayerRecord& r) {
  SpawnSparkBetween(PointOf(r), PointOf(o), 2, 0);
  if (CharacterDown(r)) {
    r.dx = 2 * CosOf(o.angle);
    r.dy = 2 * NegSinOf(o.angle);
    r.launched = 1;
  }
  PlayBossSound(SE_DMG);
}

// An explosion throws the character away from its centre.
void HitByKind36Blast(const AttackObject& o, PlayerRecord& r) {
  SpawnSparkBetween(PointOf(r), PointOf(o), 0, 0);
  const int a = DirectionBetween(TruncToInt32(o.posX), TruncToInt32(o.posY), TruncToInt32(r.x), TruncToInt32(r.y - 12));
  r.dx = 3 * CosOf(a);
  r.dy = 3 * NegSinOf(a);
  ZoomAtBossEffect(SpawnHitBurstBetween(PointOf(r), PointOf(o), a));
  r.launched = 1;
  PlayBossSound(SE_HIT01);
}

void HitByKind36Beam(const AttackObject& o, PlayerRecord& r) {
  const int spark = SpawnSparkBetween(PointOf(r), PointOf(o), 0, 0);
  const bool down = CharacterDown(r);
  if (down) {
    const int turn = RandomInt(40);
    const int a = WrapAngle(o.angle + 700 + turn);
    shakeFrames = 42;
    r.launched = 1;
    r.dx = 3 * CosOf(a);
    r.dy = 3 * NegSinOf(a);
    SpawnHitBurstBetween(PointOf(r), PointOf(o), a);
  }
  ZoomAtBossEffect(spark);
  PlayBossSound(down ? SE_HIT01 : SE_DMG);
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void DrawKind36Shot(const AttackObject& o, int shake) {
  const int k = InSlowMotion() ? subStep : Mod(o.age, 4);
  const ScreenPoint at = ScreenPointOf(o.posX, o.posY, shake);
  const double turn = TurnOf(o.angle);
  BlendMul((k / 2) * 64 + 160);
  DrawAtScale(at, ImageOf(IMG36_SHOT_SHADE), 0.6, turn);
  BlendAdd(((k / 2) + 14) * 16);
  DrawAtScale(at, ImageOf(IMG36_SHOT_GLOW), 0.6, turn);
}

// The shard hangs from its image point (144, 48).
void DrawKind36Shard(const AttackObject& o, int shake) {
  const ScreenPoint at = ScreenPointOf(o.posX, o.posY, shake);
  const double scale = 0.4 + 0.05 * o.pattern;
  const double turn = TurnOf(o.angle);
  const Handle image = ImageOf(IMG36_SHARD).handle;
  const bool fading = o.state != ATTACK_ACTIVE;
  const double f = 12 - (o.age + SlowQuarter());
  BlendMul(FadeWhile(fading, 80, f, 12));
  DrawImageRotatedAbout(at.x, at.y, 144, 48, scale, turn, image, 1, 0);
  BlendAdd(FadeWhile(fading, ((o.age / 2) % 2 + 16) * 15, f, 12));
  DrawImageRotatedAbout(at.x, at.y, 144, 48, scale, turn, image, 1, 0);
}

}  // namespace

// ---------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------

void SetUpAttackObjectKind36(AttackObject& object, uint16_t pattern) {
  const int p = pattern;
  switch (object.action) {
    case ROW36_SHOT_OBJ:
      if (p == WAYPOINT36_PATTERN) {
        SetUpKind36Waypoint(object);
      } else {
        SetUpKind36Shot(object, p);
      }
      return;
    case ROW36_SHARD_OBJ: SetUpKind36Shard(object); return;
    case ROW36_STAR_OBJ: SetUpKind36Row8(object, p); return;
    case ROW36_BEAM_OBJ: SetUpKind36Beam(object, p); return;
    default: return;
  }
}

// ---------------------------------------------------------------------------
// Motion
// ---------------------------------------------------------------------------

void MoveAttackObjectKind36(AttackObject& object) {
  switch (Kind36ObjectOf(object)) {
    case Kind36Object::WAYPOINT: MoveKind36Waypoint(object); break;
    case Kind36Object::VOLLEY_SHOT: MoveKind36Shot(object); break;
    case Kind36Object::SHARD: MoveKind36Shard(object); break;
    case Kind36Object::STAR: MoveKind36Star(object); break;
    case Kind36Object::MARKER: MoveKind36Marker(object); break;
    case Kind36Object::BLAST:
      if (object.age > 48) object.state = ATTACK_FREE;
      break;
    case Kind36Object::BEAM_SHOT: MoveKind36Beam(object); break;
    case Kind36Object::OTHER: break;
  }
  FlyEnemyShot(object);
}

// ---------------------------------------------------------------------------
// Contact
// ---------------------------------------------------------------------------

void HitPlayerKind36(AttackObject& object, PlayerRecord& record) {
  switch (Kind36ObjectOf(object)) {
    case Kind36Object::VOLLEY_SHOT:
    case Kind36Object::SHARD: HitByKind36Shot(object, record); return;
    case Kind36Object::MARKER:
    case Kind36Object::BLAST: HitByKind36Blast(object, record); return;
    case Kind36Object::BEAM_SHOT: HitByKind36Beam(object, record); return;
    case Kind36Object::WAYPOINT:
    case Kind36Object::STAR:
    case Kind36Object::OTHER: return;  // harmless
  }
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void DrawAttackObjectKind36(AttackObject& object) {
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  const int shake = GetShakeOffset();
  switch (Kind36ObjectOf(object)) {
    case Kind36Object::VOLLEY_SHOT: DrawKind36Shot(object, shake); return;
    case Kind36Object::SHARD: DrawKind36Shard(object, shake); return;
    case Kind36Object::WAYPOINT:
    case Kind36Object::STAR:
    case Kind36Object::MARKER:
    case Kind36Object::BLAST:
    case Kind36Object::BEAM_SHOT:
    case Kind36Object::OTHER: return;  // their look is their effects
  }
}
