// The stage-5 boss's attack objects (kind 35), chosen by their spawning row:
// the dash body with its trail of shards, the pillar that erupts under the
// character, the orbs (the power-up orb carried through the wall dash, the
// great orb of the last phase), the fan shots, the wall dash's grab, the
// star with its five beaming points, the spiral shots, the shards of the
// rings, the orb's blast and the turrets that swell into beams and fire
// bolts along them. Children find their parent through slot 0's pattern,
// set for the spawn and put back after.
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

enum class Kind35Object : uint8_t {
  // The number beside each entry is the action value that selects it through kKind35Objects. OTHER
  // is both the row for action 22 and the result for any action the table does not list.
  DASH_BODY,  // 7
  PILLAR,     // 8
  ORB,        // 9
  FAN,        // 10
  GRAB,       // 11
  STAR,       // 12
  SPIRAL,     // 13
  SHARD,      // 18
  BLAST,      // 19
  TURRET,     // 21
  OTHER,      // rows 14..17, 20, 22 and any other
};

// The set-up sound: always, never, or only for objects set up harmless
// (state 2: the star centre, a turret) or for the 16-ring's shards.
enum class Kind35SpawnSound : uint8_t { ALWAYS, NONE, IN_STATE_2, RING_16 };

// A row ties one action value to the behaviour used by set-up, motion, contact and drawing. It
// also names the sound played at set-up and the condition under which that sound plays.
struct Kind35ObjectRow {
  uint8_t action;
  Kind35Object object;
  int sound;
  Kind35SpawnSound when;
};

// Rows are matched by action, so their order does not matter. Row 22 and the unlisted actions both
// behave as OTHER, but row 22 sounds SE_SHOT00 while the fallback row sounds SE_SHOT06.
constexpr Kind35ObjectRow kKind35Objects[] = {
    {7, Kind35Object::DASH_BODY, SE_ACT20, Kind35SpawnSound::ALWAYS},
    {8, Kind35Object::PILLAR, SE_ACT20, Kind35SpawnSound::NONE},
    {9, Kind35Object::ORB, SE_SHOT19, Kind35SpawnSound::ALWAYS},
    {10, Kind35Object::FAN, SE_SHOT19, Kind35SpawnSound::ALWAYS},
    {11, Kind35Object::GRAB, SE_SHOT06, Kind35SpawnSound::ALWAYS},
    {12, Kind35Object::STAR, SE_SHOT19, Kind35SpawnSound::IN_STATE_2},
    {13, Kind35Object::SPIRAL, SE_SHOT06, Kind35SpawnSound::ALWAYS},
    {18, Kind35Object::SHARD, SE_SHOT19, Kind35SpawnSound::RING_16},
    {19, Kind35Object::BLAST, SE_ACT09, Kind35SpawnSound::ALWAYS},
    {21, Kind35Object::TURRET, SE_SHOT06, Kind35SpawnSound::IN_STATE_2},
    {22, Kind35Object::OTHER, SE_SHOT00, Kind35SpawnSound::ALWAYS},
};
// The count must change together with the table, so adding or removing a row also means updating
// this check.
static_assert(std::size(kKind35Objects) == 11);
// This is the row for any action not in the table: no behaviour, with SE_SHOT06 played at every
// set-up.
constexpr Kind35ObjectRow kKind35OtherObject = {0, Kind35Object::OTHER, SE_SHOT06, Kind35SpawnSound::ALWAYS};

// The first row whose action equals o.action is returned. For example, action 14 matches nothing
// and falls through to kKind35OtherObject. The returned reference points into constant tables, so
// it stays valid for the whole run.
const Kind35ObjectRow& Kind35RowOf(const AttackObject& o) {
  for (const Kind35ObjectRow& row : kKind35Objects)
    if (row.action == o.action) return row;
  return kKind35OtherObject;
}

// These are row numbers of slot 0 that Kind35Children spawns from. WALL_DASH_ACTION and FAN_ACTION
// are compared with slot 0's actionArg instead.
constexpr int SHARD_ROW = 18;
constexpr int STAR_ROW = 12;
constexpr int BLAST_ROW = 19;
constexpr int TURRET_ROW = 21;
constexpr int WALL_DASH_ACTION = 5;
constexpr int FAN_ACTION = 4;
// A star set-up pattern of 99 makes the centre. Patterns from FIRST_RAY upward make rays, whose
// point index is p - 10, and lower patterns make points.
constexpr uint16_t STAR_CENTRE = 99;
// Rays carry this value in patternArg. Both motion and drawing test it before looking at state.
constexpr uint16_t STAR_RAY_MARK = 999;
constexpr int FIRST_RAY = 10;
// Turret set-up patterns from 100 upward are bolts rather than turrets.
constexpr int FIRST_BOLT = 100;
constexpr int AMBIENT_ORB_SPARK = 511;  // ambient type 11

// Shard variants, kept in patternArg.
enum : uint16_t { SHARD_TRAIL = 0, SHARD_SPARK = 1, SHARD_RING_16 = 2, SHARD_RING_45 = 3 };

// The images.
constexpr int IMG35_GLOW = EEf(100);
constexpr int IMG35_BEAM = EEf(101);
constexpr int IMG35_PILLAR = EEf(110);

// ---------------------------------------------------------------------------
// Shared pieces
// ---------------------------------------------------------------------------

EnemySlot& Kind35Boss() { return enemySlots[0]; }

// Both speeds times k per quarter step (double precision, stored as float).
void Kind35ObjDamp(AttackObject& o, double k) {
  // Each axis is scaled on its own. A k below 1 slows the object and a k above 1 speeds it up; the
  // fan and the star centre use both.
  DampPerQuarterStepDouble(o.velX, k);
  DampPerQuarterStepDouble(o.velY, k);
}

// Velocity along the object's angle at speed s.
void Kind35Aim(AttackObject& o, float s) {
  // Both velocity parts are overwritten. A negative s points the object opposite its angle, which
  // the fan's turn-back uses. Angles run over 0..719, as the Mod(..., 720) calls throughout show.
  o.velX = CosOf(o.angle) * s;
  o.velY = NegSinOf(o.angle) * s;
}

// This is true only while slot 0 is in ENEMY_ACTION with this exact actionArg.
bool Kind35BossActs(int actionArg) {
  const EnemySlot& b = Kind35Boss();
  return b.state == ENEMY_ACTION && b.actionArg == actionArg;
}
// The orb and the grab poll this every frame. The moment it turns false, the grab ends and a
// carried orb releases its blast.
bool Kind35WallDashFrame1() { return Kind35BossActs(WALL_DASH_ACTION) && Kind35Boss().frame == 1; }

void Kind35Effect149(float x, float y, int param) {
  // Effect 149 is spawned at a random angle from RandomInt(719).
  const int angle = RandomInt(719);
  SpawnEffect(149, 16, x, y, param, static_cast<uint16_t>(angle), 0);
}

// The object's own index, odd: no power orb when the shots turn into orbs.
void Kind35NoOrbOnOdd(AttackObject& o) {
  // Only objects whose slot index is odd are marked, so among shots that occupy neighbouring
  // slots, every second one gives no orb.
  if (o.slot % 2 == 1) o.noOrbDrop = 1;
}

// Children of row `row` from a copy of slot 0 at (x, y), the parent's index
// in slot 0's pattern for the spawn.
void Kind35Children(const AttackObject& parent, int row, float x, float y, int first, int last) {
  // Setting slot 0's pattern before the spawn lets each child's set-up read the parent through
  // Kind35Parent. Restoring it afterwards leaves slot 0's own pattern unchanged. first and last
  // bound the children's set-up patterns; for example, 0..4 gives the star's five points.
  EnemySlot& boss = Kind35Boss();
  const uint16_t saved = boss.pattern;
  boss.pattern = parent.slot;
  SpawnFromBossCopy(BossCopyPlayingAt(boss, row, x, y), first, last);
  boss.pattern = saved;
}

// The parent a child names (slot 0's pattern at the spawn); nullptr when the
// index lies outside the table.
AttackObject* Kind35Parent() { return AttackObjectAt(Kind35Boss().pattern); }

// Position on the circle of radius `speed` about (cx, cy) at `angle`.
void Kind35Orbit(AttackObject& o, float cx, float cy) {
  // Here speed is the radius, not a velocity. For example, speed 16 at angle 0 places the object
  // at cx + 16 * CosOf(0).
  o.posX = cx + o.speed * CosOf(o.angle);
  o.posY = cy + o.speed * NegSinOf(o.angle);
}

// ---------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------

void SetUpKind35Star(AttackObject& o, int p) {
  // Slot 0's patternArg picks the start angle for the centre. An index outside the three-entry
  // tables falls back to 0 when the facing is 0 and to 360 otherwise.
  if (p == STAR_CENTRE) {
    constexpr uint16_t kRight[] = {0, 60, 660};
    constexpr uint16_t kLeft[] = {360, 300, 420};
    const uint16_t spot = Kind35Boss().patternArg;
    const uint16_t* right = SlotAt(kRight, spot);
    const uint16_t* left = SlotAt(kLeft, spot);
    // ATTACK_VANISHING marks the centre. MoveKind35Star dispatches on it, and DrawKind35Star skips
    // it.
    o.state = ATTACK_VANISHING;
    o.speed = 4;
    o.angle = o.facing == 0 ? (right != nullptr ? *right : 0) : (left != nullptr ? *left : 360);
    Kind35Aim(o, 4);
    return;
  }
  // Points and rays start with no velocity because motion places them on a circle each frame.
  o.roundHitbox = 1;
  o.kindFlag = 1;
  o.velX = 0;
  o.velY = 0;
  // Rays are spawned with pattern slot + FIRST_RAY, so pattern here ends up holding the owning
  // point's slot. Speed 8 is the starting radius, and Mod(G_TIME, 8) < 4 marks rays spawned in
  // four frames out of every eight.
  if (p >= FIRST_RAY) {
    o.speed = 8;
    o.pattern = static_cast<uint16_t>(p - FIRST_RAY);
    o.patternArg = STAR_RAY_MARK;
    o.width = 20;
    o.drawVariant = 1;
    if (Mod(G_TIME, 8) < 4) o.noOrbDrop = 1;
    return;
  }
  // patternArg keeps the centre's slot so the point can still follow it after slot 0's pattern is
  // restored.
  const AttackObject* centre = Kind35Parent();
  if (centre == nullptr) {  // mended: a centre outside the table ends the point
    o.state = ATTACK_FREE;
    return;
  }
  o.pattern = static_cast<uint16_t>(p);
  o.patternArg = centre->slot;
  // p = 0..4 gives the angles 36, 180, 324, 468 and 612, which are 144 apart on the 720 scale. The
  // 16-unit offset matches the starting orbit radius set on the next line.
  o.angle = static_cast<uint16_t>(Mod(144 * p + 36, 720));
  o.speed = 16;
  o.posX += 16 * CosOf(o.angle);
  o.posY += 16 * NegSinOf(o.angle);
}

// Mod(p, 10) * 180 picks one of four base directions, and 60..119 is added at random. The tens
// digit of p later decides the turning direction. The object is aimed with whatever speed it
// already carries.
void SetUpKind35Spiral(AttackObject& o, int p) {
  o.pattern = static_cast<uint16_t>(p);
  o.kindFlag = 1;
  const int r = RandomInt(60);
  o.angle = static_cast<uint16_t>(Mod(Mod(p, 10) * 180 + r + 60, 720));
  Kind35Aim(o, o.speed);
  SpawnHighEffect(153, 360, o.posX, o.posY, o.slot, 0, 16);
}

// p chooses the variant by range. From 100 upward it is a 45-shot ring with a step of 16 (16 × 45
// = 720). From 20 to 99 it is the 16-shot ring with a step of 45. From 10 to 19 it is a spark, and
// below 10 it is a trail shard.
void SetUpKind35Shard(AttackObject& o, int p) {
  const bool hard = HardDifficulty();
  const int32_t loop = BossLoopTime();
  bool aimed = true;
  if (p >= 100) {
    o.patternArg = SHARD_RING_45;
    o.speed = 4;
    o.angle = static_cast<uint16_t>((p - 100) * 16);
    o.drawVariant = 1;
    Kind35NoOrbOnOdd(o);
  } else if (p >= 20) {
    o.patternArg = SHARD_RING_16;
    if (hard) {
      o.angle = static_cast<uint16_t>(Mod((p - 20) * 45 + loop * 8, 720));
      // The speed depends on the boss loop time. For example, loop 140 gives speed 2 and loop 190
      // gives 4.
      o.speed = static_cast<float>(loop - 140) * 0.04f + 2;  // kept: early rings are slower
      Kind35NoOrbOnOdd(o);
    } else {
      o.speed = 4;
      o.angle = static_cast<uint16_t>((p - 20) * 45);
    }
  } else if (p >= 10) {
    o.patternArg = SHARD_SPARK;
    // Even p leans one way from angle 180 and odd p the other. Each random step adds 0.2 to a base
    // speed of 3.
    const int s = p % 2 == 0 ? 1 : -1;
    const int spread = RandomInt(hard ? 42 : 32);
    o.angle = static_cast<uint16_t>(180 + s * spread);
    if (hard) Kind35NoOrbOnOdd(o);
    const int step = RandomInt(16);
    o.speed = 3 + 0.2f * static_cast<float>(step);
    o.drawVariant = 1;
  } else {
    o.patternArg = SHARD_TRAIL;
    o.drawVariant = 1;
    const EnemySlot& boss = Kind35Boss();
    // The spawn position is overridden, placing trail shards 32 in front of the boss and 24 above
    // it.
    o.posX = boss.E_X + 32 * BossFacingSign(boss);
    o.posY = boss.E_Y - 24;
    if (hard) {
      o.speed = 4;
      o.angle = static_cast<uint16_t>(Mod((loop + 10 * p) * 24, 720));
      Kind35NoOrbOnOdd(o);
    } else {
      // On the easy path, p 0 gets angle 180 and p 1 gets angle 540. Velocity is left untouched
      // here, and MoveKind35Shard tells the two apart by angle == 180.
      o.angle = static_cast<uint16_t>(180 + 360 * p);
      aimed = false;
    }
  }
  if (aimed) Kind35Aim(o, o.speed);
  o.roundHitbox = 1;
  o.kindFlag = 1;
  // pattern is cleared because motion reuses it as a random image turn every second frame.
  o.pattern = 0;
}

// Bolts take the turret's angle, with odd p turned by a further 360. That sends patterns 100 and
// 101 in opposite directions along the beam at speed 8.
void SetUpKind35Turret(AttackObject& o, int p) {
  o.drawVariant = 1;
  o.roundHitbox = 1;
  if (p >= FIRST_BOLT) {
    const AttackObject* turret = Kind35Parent();
    if (turret == nullptr) {  // mended: a turret outside the table ends the bolt
      o.state = ATTACK_FREE;
      return;
    }
    o.angle = static_cast<uint16_t>(Mod(turret->angle + 360 * (p % 2), 720));
    Kind35Aim(o, 8);
    return;
  }
  // ATTACK_VANISHING marks a turret, as opposed to a bolt. Turrets are placed at random within 64
  // of a point 128 above the boss.
  o.state = ATTACK_VANISHING;
  const EnemySlot& boss = Kind35Boss();
  // The stated order: angle for x, radius for x, angle for y, radius for y.
  const int ax = RandomInt(719);
  const int rx = RandomInt(64);
  const int ay = RandomInt(719);
  const int ry = RandomInt(64);
  o.posX = boss.E_X + static_cast<float>(rx) * CosOf(ax);
  o.posY = boss.E_Y - 128 + static_cast<float>(ry) * NegSinOf(ay);
  const int spread = RandomInt(89);
  // Each unit of Mod(p, 10) adds 90 to a random 0..89 spread.
  o.angle = static_cast<uint16_t>(spread + 90 * Mod(p, 10));
}

// ---------------------------------------------------------------------------
// Motion
// ---------------------------------------------------------------------------

// While the boss is in its hit-stop the object waits with it: its age stands.
bool Kind35WaitsWithBoss(AttackObject& o) {
  // Objects of age 0 never wait, so a new object always runs its first frame. While this returns
  // true, callers skip all the rest of their motion.
  if (Kind35Boss().hitStop == 0 || o.age <= 0) return false;
  if (BossTick()) o.age -= 1;
  return true;
}

// The body stays 64 in front of the boss. Every second frame it spawns effect 147 at an angle of
// (716 + 0..7) % 720, which wraps around 0.
void MoveKind35DashBody(AttackObject& o) {
  if (Kind35WaitsWithBoss(o)) return;
  const EnemySlot& boss = Kind35Boss();
  const float s = BossFacingSign(boss);
  o.posX = boss.E_X + 64 * s;
  o.posY = boss.E_Y - 24;
  if (OnTickEvery(o.age, 2, 1)) {
    const int turn = RandomInt(8);
    SpawnHighEffect(147, 16, boss.E_X + 128 * s, boss.E_Y, o.facing, static_cast<uint16_t>((716 + turn) % 720), 0);
    // Shards are spawned only before age 52. On the easy path, ages 1, 3, 5 produce patterns 0, 1,
    // 0, alternating the rising and sinking trail shards.
    if (o.age < 52) {
      if (HardDifficulty()) {
        Kind35Children(o, SHARD_ROW, o.posX, o.posY, 0, 2);
      } else {
        const int p = (o.age / 2) % 2;
        Kind35Children(o, SHARD_ROW, o.posX, o.posY, p, p);
      }
    }
  }
  // The body is freed after age 64.
  if (o.age > 64) o.state = ATTACK_FREE;
}

// The set-up row plays no sound for the pillar; instead SE_ACT20 sounds here, when the warning
// ends after age 42 and age restarts at 0.
void MoveKind35Pillar(AttackObject& o) {
  if (o.state == ATTACK_VANISHING) {  // the warning, harmless
    if (OnTick(o.age, 1)) SpawnEffect33(48, 48, o.posX, o.posY, 0);
    if (o.age > 42) {
      o.state = ATTACK_ACTIVE;
      o.age = 0;
      PlayBossSound(SE_ACT20);
    }
    return;
  }
  if (Kind35WaitsWithBoss(o)) return;
  if (OnTickEvery(o.age, 2, 1)) {
    const int turn = RandomInt(8);
    SpawnMovingHighEffect(540, 147, o.posX, o.posY - 64, 3, 16, 0, o.facing, 176 + turn);
  }
  // Sparks come from 64 below the pillar's position, using patterns 10 and 11 for the two lean
  // directions. The hard path alternates them every boss tick. The easy path only fires on odd
  // ages: ages 1, 3, 5 give 10, 11, 10.
  if (o.age < 84 && BossTick()) {
    if (HardDifficulty()) {
      const int p = 10 + o.age % 2;
      Kind35Children(o, SHARD_ROW, o.posX, o.posY + 64, p, p);
    } else if (o.age % 2 == 1) {
      const int p = 10 + (o.age / 2) % 2;
      Kind35Children(o, SHARD_ROW, o.posX, o.posY + 64, p, p);
    }
  }
  if (OnTickEvery(o.age, 8, 1)) RaiseShake(8);
  // From age 89 the pillar gets a downward velocity, and it is freed after age 96.
  if (o.age > 88) o.velY = 6;  // it sinks
  if (o.age > 96) o.state = ATTACK_FREE;
}

// The power-up orb's spark, written straight into the first free ambient
// record (none free: nothing).
void Kind35OrbSpark() {
  // Only the first inactive record is used. Every field is reset before the spark's own values are
  // written.
  for (EffectSlot& a : ambientParticles) {
    if (a.active != 0) continue;
    const EnemySlot& boss = Kind35Boss();
    a = EffectSlot{};  // mended: no field of an earlier record is left behind
    a.kind = AMBIENT_ORB_SPARK;
    a.active = 1;
    a.speed = 0;
    a.angle = static_cast<int16_t>(RandomInt(719));
    a.life = 8;
    const int turn = RandomInt(1);
    a.param = turn;
    a.subtype = static_cast<int16_t>(turn);  // mended: the drawing reads its turn here
    a.x = boss.E_X;
    a.y = boss.E_Y - 12;
    return;
  }
}

// Nothing happens off boss ticks. On odd G_TIME a spark is made, and every third frame effect 149
// is spawned.
void Kind35OrbGlow(const AttackObject& o) {
  if (!BossTick()) return;
  if (Mod(G_TIME, 2) == 1) Kind35OrbSpark();
  if (Mod(G_TIME, 3) == 0) Kind35Effect149(o.posX, o.posY, ShimmeringLightningParam(18240, 90));
}

// The great orb sits 128 above the boss; posX was already set to the boss by MoveKind35Orb. width
// is set even on frames that are not boss ticks.
void Kind35GreatOrb(AttackObject& o) {
  const EnemySlot& boss = Kind35Boss();
  o.posY = boss.E_Y - 128;
  o.width = 160;
  if (!BossTick()) return;
  const bool charging = o.age < 60;
  if (Mod(G_TIME, 2) == 1) {
    const int angle = RandomInt(719);
    SpawnEffect(152, 8, o.posX, o.posY, charging ? o.age : 60, static_cast<uint16_t>(angle), 0);
  }
  if (Mod(G_TIME, 3) == 0) Kind35Effect149(o.posX, o.posY, ShimmeringLightningParam(18240, 90));
  if (charging) {
    // While charging, the shake grows with age: age 1 sets 1 frame and age 57 sets 15. After age
    // 60, quarter effects are spawned every 16 frames instead.
    if (Mod(o.age, 8) == 1) shakeFrames = o.age / 4 + 1;
  } else if (Mod(G_TIME, 16) == 1) {
    SpawnBossQuarterEffects(149, 16, o.posX, o.posY, ShimmeringLightningParam(64040, 45));
  }
}

void MoveKind35Orb(AttackObject& o) {
  const EnemySlot& boss = Kind35Boss();
  o.posX = boss.E_X;
  o.posY = boss.E_Y - 12;
  switch (o.state) {
    case ATTACK_ACTIVE:
      // In the last phase the orb becomes the great orb and makes none of the state changes below.
      if (boss.phasesLeft <= 1) {
        Kind35GreatOrb(o);
        return;
      }
      Kind35OrbGlow(o);
      // The wall dash's first frame switches to carrying. The fan action at boss time 48 switches
      // to ATTACK_STATE_4, where the orb rests for 300 frames before becoming active again.
      if (Kind35WallDashFrame1()) {
        o.state = ATTACK_VANISHING;
      } else if (Kind35BossActs(FAN_ACTION) && boss.E_TIME == 48) {
        o.state = ATTACK_STATE_4;
        o.age = 0;
      }
      return;
    case ATTACK_VANISHING:  // carried through the wall dash
      Kind35OrbGlow(o);
      // A character held by the grab (tmp1 9, set by HitByKind35Grab) is kept 64 in front of the
      // boss while the character is hurt.
      if (player.state == PSTATE_HURT && player.tmp1 == 9) player.x = boss.E_X + 64 * BossFacingSign(boss);
      // When the dash leaves frame 1, the blast is spawned at the orb. The orb then spends 8
      // frames in ATTACK_APPEARING before it is active again.
      if (!Kind35WallDashFrame1()) {
        o.state = ATTACK_APPEARING;
        o.age = 0;
        Kind35Children(o, BLAST_ROW, o.posX, o.posY, 0, 0);
        const auto [param, angle] = RandomArgs({1, 719});
        SpawnEffect(151, 16, o.posX, o.posY, param, static_cast<uint16_t>(angle), 0);
        SpawnBossQuarterEffects(149, 16, o.posX, o.posY, 42270);
      }
      return;
    case ATTACK_APPEARING:
      if (o.age > 8) o.state = ATTACK_ACTIVE;
      return;
    case ATTACK_STATE_4:
      if (o.age > 300) o.state = ATTACK_ACTIVE;
      return;
    default: return;
  }
}

// Set-up gives angle 60p + 30 at speed 4, so p 0, 1, 2 head at 30, 90, 150. Effects follow the
// global time, not the fan's age.
void MoveKind35Fan(AttackObject& o) {
  if (OnTickEvery(G_TIME, 2, 1)) {
    const auto [param, angle] = RandomArgs({1, 719});
    SpawnEffect(150, 8, o.posX, o.posY, param, static_cast<uint16_t>(angle), 0);
  }
  // The fan slows over ages 16..239. At age 240 it is re-aimed backwards at a tiny speed, then
  // speeds up by 1.03 until it is freed at age 300.
  if (o.age >= 16 && o.age < 240) Kind35ObjDamp(o, 0.97);
  if (OnTick(o.age, 240)) Kind35Aim(o, -0.01f);  // it turns back
  if (o.age > 240 && o.age < 300) Kind35ObjDamp(o, 1.03);
  if (o.age >= 300) o.state = ATTACK_FREE;
}

// The grab sits on the orb's spot and lives only as long as the wall dash holds frame 1.
void MoveKind35Grab(AttackObject& o) {
  const EnemySlot& boss = Kind35Boss();
  o.posX = boss.E_X;
  o.posY = boss.E_Y - 12;
  if (!Kind35WallDashFrame1()) o.state = ATTACK_FREE;
}

// The beam's length by the point's age: 4, growing to 700 by age 160.
int Kind35BeamLength(int32_t age) { return age <= 8 ? 4 : age <= 160 ? (age - 8) * 696 / 152 + 4 : 700; }
// A ray's life by its point's age: 1, growing to 40 by age 160.
int32_t Kind35RayLife(int32_t age) { return age > 160 ? 40 : age > 8 ? (age - 8) * 39 / 152 + 1 : 1; }
// The direction is the point's angle turned by 396. For example, a point at 36 beams along 432.
uint16_t Kind35BeamDirection(const AttackObject& point) { return static_cast<uint16_t>(Mod(point.angle + 396, 720)); }

// The five points are spawned once, at age 1. The centre drifts to a stop within 30 frames, is
// re-aimed at 0.1 at age 180, and speeds up over ages 301..329.
void MoveKind35StarCentre(AttackObject& o) {
  if (OnTick(o.age, 1)) Kind35Children(o, STAR_ROW, o.posX, o.posY, 0, 4);
  if (o.age < 30) Kind35ObjDamp(o, 0.95);
  if (OnTick(o.age, 180)) Kind35Aim(o, 0.1f);
  if (o.age >= 301 && o.age <= 329) Kind35ObjDamp(o, 1.01);
  // Points start fading at their own age 721 and stop reading the centre at that point, so freeing
  // the centre after 722 no longer moves them.
  if (o.age > 722) o.state = ATTACK_FREE;
}

void MoveKind35StarPoint(AttackObject& o) {
  if (o.state == ATTACK_APPEARING) {  // fading: it no longer follows its centre
    if (o.age > 16) o.state = ATTACK_FREE;
    return;
  }
  const AttackObject* centre = AttackObjectAt(o.patternArg);
  if (centre == nullptr) {  // mended: a centre outside the table ends the point
    o.state = ATTACK_FREE;
    return;
  }
  // Every second frame the point picks a new random image turn and advances its angle by 1, which
  // slowly turns the whole star.
  if (OnTickEvery(o.age, 2, 1)) {
    o.pattern = static_cast<uint16_t>(RandomInt(719));
    o.angle = static_cast<uint16_t>(Mod(o.angle + 1, 720));
  }
  // Over ages 9..159 the orbit radius grows, so the star widens while its beams lengthen.
  if (o.age >= 9 && o.age <= 159) o.speed += BossPerFrame(2.4f, 0.6f);
  Kind35Orbit(o, centre->posX, centre->posY);
  // Every fourth frame a ray is spawned with pattern slot + FIRST_RAY; the ray's set-up turns this
  // back into this point's slot.
  if (OnTickEvery(o.age, 4, 1)) Kind35Children(o, STAR_ROW, o.posX, o.posY, o.slot + FIRST_RAY, o.slot + FIRST_RAY);
  if (o.age > 720) {
    o.state = ATTACK_APPEARING;
    o.age = 0;
  }
}

void MoveKind35StarRay(AttackObject& o) {
  const AttackObject* point = AttackObjectAt(o.pattern);
  // A ray ends when its point is gone, fading, or older than Kind35RayLife allows, so the rays
  // reach further as the point ages.
  if (point == nullptr || point->state == ATTACK_FREE || point->state == ATTACK_APPEARING ||
      o.age > Kind35RayLife(point->age)) {
    o.state = ATTACK_FREE;
    return;
  }
  // The ray's radius grows outward, and its angle follows the beam direction, so the rays travel
  // along the drawn beam.
  o.speed += BossPerFrame(16, 4);
  o.angle = Kind35BeamDirection(*point);
  Kind35Orbit(o, point->posX, point->posY);
}

// Rays are tested first. Only after that is ATTACK_VANISHING taken to mean the centre.
void MoveKind35Star(AttackObject& o) {
  if (o.patternArg == STAR_RAY_MARK)
    MoveKind35StarRay(o);
  else if (o.state == ATTACK_VANISHING)
    MoveKind35StarCentre(o);
  else
    MoveKind35StarPoint(o);
}

void MoveKind35Spiral(AttackObject& o) {
  if (o.age > 4) {
    const int turn = static_cast<int>(BossPerFrame(4, 1));
    // Turning starts after age 4. Patterns whose tens digit is 0 or 1 turn one way and all others
    // turn the other way.
    o.angle = static_cast<uint16_t>(WrapAngle(o.angle + (o.pattern / 10 < 2 ? turn : -turn)));
  }
  // Speed grows at the larger rate before age 120. Velocity is re-aimed each frame, and the shot
  // is freed after age 360.
  o.speed += o.age < 120 ? BossPerFrame(0.016f, 0.004f) : BossPerFrame(0.008f, 0.002f);
  Kind35Aim(o, o.speed);
  if (o.age > 360) o.state = ATTACK_FREE;
}

void MoveKind35Shard(AttackObject& o) {
  if (OnTickEvery(o.age, 2, 1)) o.pattern = static_cast<uint16_t>(RandomInt(719));
  const bool hard = HardDifficulty();
  // end is the age after which the shard is freed. It is 256 for trail shards unless a case below
  // changes it.
  int32_t end = 256;
  switch (o.patternArg) {
    case SHARD_TRAIL:
      // Trail shards slow until age 95 and are left alone at exactly 96. After that, hard shards
      // speed up until 190, and easy shards drift vertically.
      if (o.age < 96) {
        Kind35ObjDamp(o, 0.95);
      } else if (o.age > 96) {
        if (hard) {
          if (o.age < 190) Kind35ObjDamp(o, 1.05);
        } else {
          const float g = BossPerFrame(0.02f, 0.005f);
          o.velY += o.angle == 180 ? -g : g;  // the first shard rises, the other sinks
        }
      }
      break;
    case SHARD_SPARK:
      // Sparks fall: velY gains every frame from age 3 while the horizontal motion decays.
      if (o.age >= 3) {
        DampPerQuarterStepDouble(o.velX, 0.99);
        o.velY += BossPerFrame(0.08f, 0.02f);
      }
      end = 160;
      break;
    case SHARD_RING_16:
      if (o.age < 16) Kind35ObjDamp(o, 0.98);
      // At age 48 the shot turns toward a point 12 above the character at a tiny speed. It then
      // speeds up by 1.02 through age 87.
      if (OnTick(o.age, 48)) {
        o.angle = static_cast<uint16_t>(DirectionBetween(TruncToInt32(o.posX), TruncToInt32(o.posY),
                                                         TruncToInt32(player.x), TruncToInt32(player.y - 12)));
        Kind35Aim(o, 0.1f);
      }
      if (o.age > 48 && o.age < 88) Kind35ObjDamp(o, 1.02);
      end = 192;
      break;
    default:
      if (o.age < 16) Kind35ObjDamp(o, 0.96);
      end = 600;
      break;
  }
  if (o.age > end) o.state = ATTACK_FREE;
}

// Bolts only live 16 frames. The turret itself swells at 48, sounding and shaking, fires bolt
// pairs every fourth frame up to age 112, and is freed after 128.
void MoveKind35Turret(AttackObject& o) {
  if (o.state != ATTACK_VANISHING) {  // a bolt
    if (o.age > 16) o.state = ATTACK_FREE;
    return;
  }
  if (OnTickEvery(o.age, 4, 1) && o.age > 48 && o.age <= 112)
    Kind35Children(o, TURRET_ROW, o.posX, o.posY, FIRST_BOLT, FIRST_BOLT + 1);
  if (OnTick(o.age, 48)) {
    PlayBossSound(SE_SHOT19);
    RaiseShake(18);
  }
  if (o.age > 128) o.state = ATTACK_FREE;
}

// ---------------------------------------------------------------------------
// Contact
// ---------------------------------------------------------------------------

// dx away from where the character faces.
float Kind35Backwards(const PlayerRecord& r, float v) { return r.facing == 1 ? v : -v; }

void Kind35Spark(const AttackObject& o, const PlayerRecord& r, int subtype) {
  const int spark = SpawnSparkBetween(PointOf(r), PointOf(o), subtype, 0);
  ZoomAtBossEffect(spark);
}

// The player and the boss receive the same hitStop, so objects using Kind35WaitsWithBoss hold for
// the same time. muteki is raised to at least 1.
void Kind35Pause(PlayerRecord& r, int freeze, int stop) {
  freezeFrames = freeze;
  r.hitStop = static_cast<uint16_t>(stop);
  Kind35Boss().hitStop = static_cast<uint16_t>(stop);
  if (r.muteki < 1) r.muteki = 1;
}

void Kind35AtLeastMuteki(PlayerRecord& r) {
  if (r.muteki < 1) r.muteki = 1;
}

// The dash body and the pillar: the character turns to the object.
void HitByKind35Blow(const AttackObject& o, PlayerRecord& r, bool pillar) {
  // A down character is either launched upward (pillar) or pushed back by 2 (dash). A hurt
  // character gets only a small push. SE_HIT03 always plays, with SE_HIT01 added when the
  // character is down.
  if (CharacterHurt(r)) r.facing = o.facing == 0 ? 1 : 0;
  if (CharacterDown(r)) {
    if (pillar) {
      SpawnHitBurstBetween(PointOf(r), PointOf(o), 180);
      r.dy = -3.5f;
      r.launched = 1;
    } else {
      SpawnFlashBetween(PointOf(r), PointOf(o));
      r.dx = Kind35Backwards(r, 2);
    }
  } else if (CharacterHurt(r)) {
    r.dx = pillar ? (o.facing == 0 ? 0.25f : -0.25f) : Kind35Backwards(r, 1.5f);
  }
  Kind35Pause(r, 2, 8);
  Kind35Spark(o, r, 0);
  if (CharacterDown(r)) PlayBossSound(SE_HIT01);
  PlayBossSound(SE_HIT03);
}

void HitByKind35Orb(const AttackObject& o, PlayerRecord& r) {
  // A character to the right of the object gets facing 1, so Kind35Backwards yields a positive dx
  // that moves it away from the object. A character neither down nor hurt gets 24 frames of
  // muteki.
  if (CharacterHurt(r)) r.facing = r.x > o.posX ? 1 : 0;
  if (CharacterDown(r)) {
    r.dx = Kind35Backwards(r, 1.5f);
    r.dy = -3;
    r.launched = 1;
  } else if (CharacterHurt(r)) {
    r.dx = Kind35Backwards(r, 7.5f);
  } else {
    r.muteki = 24;
  }
  Kind35Pause(r, 2, 16);
  SpawnFlashBetween(PointOf(r), PointOf(o));
  Kind35Spark(o, r, 0);
}

void HitByKind35Grab(const AttackObject& o, PlayerRecord& r) {
  // tmp1 9 with a 96-frame hitStop is the hold that the carried orb looks for. Setting the boss's
  // hitStop to 0 keeps the dash and its objects moving.
  if (CharacterHurt(r)) {
    r.facing = r.x > o.posX ? 1 : 0;
    r.hitStop = 96;
    r.dx = 0;
    r.dy = 0;
    r.tmp1 = 9;  // held
  } else {
    r.muteki = 24;
  }
  freezeFrames = 8;
  Kind35Boss().hitStop = 0;  // the boss does not pause
  SpawnFlashBetween(PointOf(r), PointOf(o));
  Kind35AtLeastMuteki(r);
  Kind35Spark(o, r, 0);
}

void HitByKind35Star(const AttackObject& o, PlayerRecord& r) {
  Kind35AtLeastMuteki(r);
  Kind35Spark(o, r, 0);
  // A down character also triggers a flash and 42 frames of shake. Effect 149 always plays at the
  // character.
  if (CharacterDown(r)) {
    SpawnFlashBetween(PointOf(r), PointOf(o));
    shakeFrames = 42;
  }
  Kind35Effect149(r.x, r.y - 12, ShimmeringLightningParam(24240, 45));
}

void HitByKind35Blast(const AttackObject& o, PlayerRecord& r) {
  if (CharacterDown(r)) {
    // A character left of the arena middle gets facing 1, which makes Kind35Backwards give +2,
    // moving it toward the middle.
    r.facing = r.x < ArenaMiddleX() ? 1 : 0;
    r.dx = Kind35Backwards(r, 2);  // towards the centre
    r.dy = -4;
    r.launched = 1;
    r.hitStop = 18;
  } else {
    r.muteki = 24;
  }
  freezeFrames = 12;
  slowMotionFrames = 16;
  SpawnFlashBetween(PointOf(r), PointOf(o));
  Kind35AtLeastMuteki(r);
  Kind35Spark(o, r, 0);
}

// Bolts cause no freeze or hitStop. A down character is launched, and any other gets 24 frames of
// muteki.
void HitByKind35Bolt(const AttackObject& o, PlayerRecord& r) {
  Kind35Spark(o, r, 0);
  if (CharacterDown(r)) {
    SpawnFlashBetween(PointOf(r), PointOf(o));
    r.launched = 1;
  } else {
    r.muteki = 24;
  }
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

double Kind35Phase(const AttackObject& o) { return o.age + SlowQuarter(); }

// The glow of a star point or a spiral shot: blue at full strength, then a
// larger faint copy turned by its own index.
void DrawKind35Glow(const AttackObject& o, int shake, double scale, int faint) {
  const ScreenPoint at = ScreenPointOf(o.posX, o.posY, shake);
  const ImageEntry& glow = ImageOf(IMG35_GLOW);
  BlendAdd(255);
  DrawAtScale(at, glow, scale, TurnOf(o.pattern));
  Colour(0, 0, 255);
  BlendAdd(faint);
  // The faint copy turns by pattern × slot mod 720, so shots that share a pattern still look
  // different.
  DrawAtScale(at, glow, 1.5, TurnOf(Mod720(static_cast<long long>(o.pattern) * o.slot)));
  ColourWhite();
}

// A beam from the point along its direction, `length` long.
void DrawKind35Beam(const AttackObject& o, int shake, int length, float height) {
  // Only y takes the shake offset; x2 and y2 lie length away along the beam direction.
  const int dir = Kind35BeamDirection(o);
  const float y = o.posY + static_cast<float>(shake);
  const float x2 = o.posX + static_cast<float>(length) * CosOf(dir);
  const float y2 = y + static_cast<float>(length) * NegSinOf(dir);
  DrawBeam(dir, CellOf(IMG35_BEAM, (o.age / 2) % 4), o.posX, y, x2, y2, height, (o.age / 8) % 2);
}

void DrawKind35Star(const AttackObject& o, int shake) {
  if (o.patternArg == STAR_RAY_MARK || o.state == ATTACK_VANISHING) return;  // centre and rays
  if (o.state == ATTACK_APPEARING) {
    // The fading point draws a full 700 beam. Its blend falls from 255 at age 0 to 127 at age 8,
    // and its height shrinks from 96 toward 0.
    BlendAdd((16 - o.age) * 255 / 16);
    DrawKind35Beam(o, shake, 700, static_cast<float>((16 - Kind35Phase(o)) * 96 / 16));
    return;
  }
  DrawKind35Glow(o, shake, 1, 48);
  BlendAdd(255);
  const int length = Kind35BeamLength(o.age);
  // Two beams of heights 96 and 108 are layered at the same length.
  DrawKind35Beam(o, shake, length, 96);
  DrawKind35Beam(o, shake, length, 108);
}

void DrawKind35Shard(const AttackObject& o, int shake) {
  // Shards more than 48 off screen are skipped.
  if (IsOnScreen(TruncToInt32(o.posX), TruncToInt32(o.posY), 48) == 0) return;
  // c takes trail shards from 0 to 1 over their first 12 frames. The first layer shrinks from
  // scale 1.5 to 0.5 as c rises, and the blend alternates between 128 and 208 every two frames.
  const double c = o.patternArg == SHARD_TRAIL && o.age < 12 ? Kind35Phase(o) / 12 : 1.0;
  const ScreenPoint at = ScreenPointOf(o.posX, o.posY, shake);
  const ImageEntry& glow = ImageOf(IMG35_GLOW);
  const double turn = TurnOf(o.pattern);
  BlendAdd((((o.age / 2) % 2) * 80 + 128) * c);
  DrawAtScale(at, glow, (1 - c) + 0.5, turn);
  BlendAdd(c * 48);
  DrawAtScale(at, glow, (o.age % 4) * 0.1 + 0.6 + (1 - c), turn);
}

void DrawKind35Turret(const AttackObject& o, int shake) {
  if (o.state != ATTACK_VANISHING) return;  // bolts are not drawn
  // The beam width is 8 while the turret waits until age 47, and 80 while it fires up to 111. It
  // then narrows: phase 112 gives 80, 120 gives 40 and 128 gives 0.
  const double e = o.age <= 47 ? 8 : o.age <= 111 ? 80 : (128 - Kind35Phase(o)) * 80 / 16;
  const ImageEntry& beam = CellOf(IMG35_BEAM, (o.age / 2) % 4);
  const int mirror = (o.age / 8) % 2;
  const float y = o.posY + static_cast<float>(shake);
  BlendAdd(255);
  DrawSpriteRotatedRect(o.angle, beam, o.posX, y, 1600, static_cast<float>(e), mirror, 1);
  DrawSpriteRotatedRect(o.angle, beam, o.posX, y, 1600, static_cast<float>(1.2 * e), mirror, 1);
}

void DrawKind35Pillar(const AttackObject& o, int shake) {
  // Only the active pillar is drawn, 32 below its position; the warning phase shows only its
  // effects.
  if (o.state != ATTACK_ACTIVE || IsOnScreen(TruncToInt32(o.posX), TruncToInt32(o.posY), 64) == 0) return;
  BlendAlpha(255);
  DrawAtScale(ScreenPointOf(o.posX, o.posY + 32, shake), CellOf(IMG35_PILLAR, (o.age / 2) % 4), 1, 0.0);
}

}  // namespace

// ---------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------

void SetUpAttackObjectKind35(AttackObject& object, uint16_t pattern) {
  // The row is found by the object's action, so set-up must run after action is assigned. pattern
  // only matters for the fan, star, spiral, shard and turret.
  const Kind35ObjectRow& row = Kind35RowOf(object);
  const int p = pattern;
  switch (row.object) {
    case Kind35Object::DASH_BODY: object.kindFlag = 1; break;
    case Kind35Object::PILLAR:
      object.state = ATTACK_VANISHING;
      object.posX = player.x;
      // The pillar is placed under the character's x at the fixed height 480.
      object.posY = 480;
      object.kindFlag = 1;
      break;
    case Kind35Object::ORB:
      object.kindFlag = 1;
      object.drawVariant = 1;
      object.roundHitbox = 1;
      break;
    case Kind35Object::FAN:
      object.roundHitbox = 1;
      object.kindFlag = 1;
      object.speed = 4;
      object.angle = static_cast<uint16_t>(60 * p + 30);
      Kind35Aim(object, 4);
      break;
    case Kind35Object::GRAB:
    case Kind35Object::BLAST: object.roundHitbox = 1; break;
    case Kind35Object::STAR: SetUpKind35Star(object, p); break;
    case Kind35Object::SPIRAL: SetUpKind35Spiral(object, p); break;
    case Kind35Object::SHARD: SetUpKind35Shard(object, p); break;
    case Kind35Object::TURRET: SetUpKind35Turret(object, p); break;
    case Kind35Object::OTHER: break;
  }
  // The condition is checked after set-up, so it sees the state and patternArg just assigned.
  // IN_STATE_2 sounds for a star centre or a turret but not for star points, rays or bolts.
  bool plays = true;
  switch (row.when) {
    case Kind35SpawnSound::ALWAYS: break;
    case Kind35SpawnSound::NONE: plays = false; break;
    case Kind35SpawnSound::IN_STATE_2: plays = object.state == ATTACK_VANISHING; break;
    case Kind35SpawnSound::RING_16: plays = object.patternArg == SHARD_RING_16; break;
  }
  if (plays) PlayBossSound(row.sound);
}

// ---------------------------------------------------------------------------
// Motion
// ---------------------------------------------------------------------------

void MoveAttackObjectKind35(AttackObject& object) {
  // FlyEnemyShot runs after every kind, including objects freed during this frame's motion.
  switch (Kind35RowOf(object).object) {
    case Kind35Object::DASH_BODY: MoveKind35DashBody(object); break;
    case Kind35Object::PILLAR: MoveKind35Pillar(object); break;
    case Kind35Object::ORB: MoveKind35Orb(object); break;
    case Kind35Object::FAN: MoveKind35Fan(object); break;
    case Kind35Object::GRAB: MoveKind35Grab(object); break;
    case Kind35Object::STAR: MoveKind35Star(object); break;
    case Kind35Object::SPIRAL: MoveKind35Spiral(object); break;
    case Kind35Object::SHARD: MoveKind35Shard(object); break;
    case Kind35Object::BLAST:
      // The blast is freed after age 8.
      if (object.age > 8) object.state = ATTACK_FREE;
      break;
    case Kind35Object::TURRET: MoveKind35Turret(object); break;
    case Kind35Object::OTHER: break;
  }
  FlyEnemyShot(object);
}

// ---------------------------------------------------------------------------
// Contact
// ---------------------------------------------------------------------------

void HitPlayerKind35(AttackObject& object, PlayerRecord& record) {
  const Kind35Object kind = Kind35RowOf(object).object;
  // The default sound is chosen before any handler changes the character's state. Blows and OTHER
  // return without reaching the final sound, and the orb and grab replace it.
  int sound = CharacterDown(record) ? SE_HIT01 : SE_DMG;
  switch (kind) {
    case Kind35Object::DASH_BODY:
    case Kind35Object::PILLAR: HitByKind35Blow(object, record, kind == Kind35Object::PILLAR); return;
    case Kind35Object::ORB:
      HitByKind35Orb(object, record);
      sound = SE_HIT01;
      break;
    case Kind35Object::FAN: HitByKind35Orb(object, record); break;
    case Kind35Object::GRAB:
      HitByKind35Grab(object, record);
      sound = SE_HIT00;
      break;
    case Kind35Object::STAR: HitByKind35Star(object, record); break;
    case Kind35Object::SPIRAL:
    case Kind35Object::SHARD:
      Kind35AtLeastMuteki(record);
      Kind35Spark(object, record, 1);
      break;
    case Kind35Object::BLAST: HitByKind35Blast(object, record); break;
    case Kind35Object::TURRET: HitByKind35Bolt(object, record); break;
    case Kind35Object::OTHER: return;
  }
  PlayBossSound(sound);
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void DrawAttackObjectKind35(AttackObject& object) {
  // The shake offset is read once and shared by every layer drawn for this object.
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  const int shake = GetShakeOffset();
  switch (Kind35RowOf(object).object) {
    case Kind35Object::PILLAR: DrawKind35Pillar(object, shake); break;
    case Kind35Object::STAR: DrawKind35Star(object, shake); break;
    case Kind35Object::SPIRAL: DrawKind35Glow(object, shake, 0.8, 64); break;
    case Kind35Object::SHARD: DrawKind35Shard(object, shake); break;
    case Kind35Object::TURRET: DrawKind35Turret(object, shake); break;
    case Kind35Object::DASH_BODY:
    case Kind35Object::ORB:
    case Kind35Object::FAN:
    case Kind35Object::GRAB:
    case Kind35Object::BLAST:
    // These kinds draw nothing here.
    case Kind35Object::OTHER: return;  // their look is their effects
  }
}
