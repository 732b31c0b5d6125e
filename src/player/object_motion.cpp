// The flight of the character's launched attack objects, once per frame:
// blades on ellipses around the character, homing and slowing shots, bombs
// that fall and explode, carriers that leave child objects, the pillar from
// the sky, and the particles along their paths. Every object then moves by its
// velocity, also when its row has just ended it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "platform/random.h"
#include "player/object_common.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/geometry.h"
#include "stage/sound.h"
#include "stage/stage_state.h"

namespace {

// A per-frame amount: `normal` at the normal rate, `slow` in slow motion.
float PerFrame(float normal, float slow) { return InSlowMotion() ? slow : normal; }
// In every call in this file the slow value is a quarter of the normal one, such as 28 against 7.
int PerFrame(int normal, int slow) { return InSlowMotion() ? slow : normal; }

// A factor above 1, such as 1.02, speeds the object up instead of damping it.
void DampVelocity(AttackObject& o, float k) {
  DampPerQuarterStep(o.velX, k);
  DampPerQuarterStep(o.velY, k);
}

// Ending only frees the state. MovePlayerAttackObject still applies the velocity afterward, so
// rows that should stop in place zero the velocity themselves.
void End(AttackObject& o) { o.state = ATTACK_FREE; }
// "Age N": the object ends on the first frame its age reaches N.
void AgeLimit(AttackObject& o, int32_t n) {
  // For example, AgeLimit(o, 16) ends the object on the frame its age first reaches 16.
  if (o.age >= n) End(o);
}
bool Ended(const AttackObject& o) { return o.state == ATTACK_FREE; }

// The object ends when the square of +-m px around it misses the view.
bool OffView(AttackObject& o, int m) {
  // It also returns true for an object that was already free, so callers skip the rest of the row.
  if (IsOnScreen(TruncToInt32(o.posX), TruncToInt32(o.posY), m) == 0) End(o);
  return Ended(o);
}
// The same with the 64-px square.
bool OutOfViewBox(AttackObject& o) { return OffView(o, 64); }

bool MarkedEventRunning() { return markedEnemyEvent.active != 0; }

// Places the object at the anchor plus (cos a * r, -sin a * r).
void PlaceAround(AttackObject& o, float anchorX, float anchorY, int angle, float radius) {
  o.posX = anchorX + CosOf(angle) * radius;
  o.posY = anchorY + NegSinOf(angle) * radius;
}

// The kind-12 sparks thrown forward from a pushing palm (actions 20 and 22).
void SpawnPalmSpark(const AttackObject& o) {
  // The side alternates between +1 and -1 with the age's parity, so the sparks fan out on both
  // sides of the angle. They start 38 px ahead of the object.
  const int side = 1 - 2 * Mod(o.age, 2);
  const auto [spread, speed] = RandomArgs({36, 8});
  SpawnMovingHighEffect(WrapAngle(o.angle + 360 + side * (4 + spread)), 12, o.posX + 38 * FacingSignF(o), o.posY,
                        2.5f + static_cast<float>(speed) * 0.2f, 16, 1, 0, 0);
}

// ---- Rows ---------------------------------------------------------------------

void MoveEllipseBlade(AttackObject& o) {
  const int f = o.facing;
  // The velocity is zeroed so the final move after RunRow does not pull the blade off the ellipse.
  // pattern holds the ellipse angle: it turns +28 for facing 0 and -28 for facing 1 each frame, or
  // 7 in slow motion, around a point 24 px ahead of the character and 12 px up.
  o.velX = o.velY = 0;
  o.pattern = static_cast<uint16_t>(WrapAngle(o.pattern + PerFrame(28 - 56 * f, 7 - 14 * f)));
  PlaceOnEllipse(o, o.pattern, o.patternArg, 36, 108, player.x + 24 * FacingSignF(o), player.y - 12);
  AgeLimit(o, 16);
}

void MovePalm(AttackObject& o) {
  DampPerQuarterStep(o.velX, 0.95f);
  // The palm is active only on ticks where age mod 4 is 1, so it hits every fourth tick and is
  // harmless between.
  o.state = OnTick() && Mod(o.age, 4) == 1 ? ATTACK_ACTIVE : ATTACK_VANISHING;
  if (OnTick()) SpawnPalmSpark(o);
  // The palm ends as soon as the character leaves attack 12 or 14.
  if (player.state != PSTATE_ATTACK || (player.attackNo != 12 && player.attackNo != 14)) {
    End(o);
    return;
  }
  if (player.attackNo == 14 && OnTick() && player.frame == 2 && player.time == 1) {  // the palm's second push
    // It becomes a fresh A3_2C object with age 0, a larger box, guard breaking and speed 5 along
    // its facing.
    o.state = ATTACK_ACTIVE;
    o.action = A3_2C;
    o.age = 0;
    o.width = 120;
    o.height = 80;
    o.breaksGuard = 1;
    o.velX = 5 * FacingSignF(o);
    RaiseShake(12);
  }
}

void MoveCarrierBlades(AttackObject& o) {
  const float s = FacingSignF(o);
  if (o.state == ATTACK_VANISHING) {  // the carrier
    if (o.age < 16) DampPerQuarterStep(o.velX, 0.95f);
    // Every fourth tick before age 20, a child is spawned with param age / 4. spriteAngle is
    // borrowed because SpawnChildObject copies the whole player record, and it is restored right
    // after.
    if (OnTick() && Mod(o.age, 4) == 2 && o.age < 20) {
      const uint16_t kept = player.spriteAngle;
      player.spriteAngle = o.slot;  // the child's pattern names this carrier
      SpawnChildObject(A3C, o.age / 4, o.posX, o.posY);
      player.spriteAngle = kept;
    }
    if (o.age > 143) End(o);
    return;
  }
  o.velX = o.velY = 0;
  o.angle = static_cast<uint16_t>(WrapAngle(o.angle + PerFrame(24 - 48 * o.facing, 6 - 12 * o.facing)));
  // Mended: a pattern naming no object leaves the blade where it is.
  if (const AttackObject* carrier = AttackObjectAt(o.pattern))
    PlaceOnEllipse(o, o.angle, o.patternArg, 56, 108, carrier->posX + 24 * s, carrier->posY - 12);
  // The hit marks are wiped every 30 ticks, so the blades hit the same enemies again.
  if (OnTick() && Mod(o.age, 30) == 29) std::memset(o.hitSlots, 0, sizeof o.hitSlots);
  if (o.age > 119) End(o);
}

void MoveRisingBlade(AttackObject& o) {
  // speed serves as the radius here, so the blade spirals outward by 4.6 px a frame while turning.
  o.speed += PerFrame(4.6f, 1.15f);
  const int turn = PerFrame(28 - 56 * o.pattern, 7 - 14 * o.pattern);
  o.angle = static_cast<uint16_t>(WrapAngle(o.angle - turn));
  PlaceAround(o, player.x - 24 * FacingSignF(o), player.y - 10, o.angle, o.speed);
  AgeLimit(o, 12);
}

// One burst of the big blades' carrier at ages 16, 32 and 48.
void BigBladeBurst(AttackObject& o, int step) {
  SpawnHighEffect(72, 48, o.posX, o.posY, o.pattern + 2 * (step - 1), 0, 0);
  // The ring of pieces sits 32 px below the carrier at age 32 and 4 px below it at the other two
  // ages.
  const float ringY = o.posY + (o.age == 32 ? 32.0f : 4.0f);
  for (int k = 0; k < 16; ++k) {
    const auto [spread, speed, second] = RandomArgs({179, 48, 719});
    SpawnMovingHighEffect(Mod(180 * k + spread, 360), 15, o.posX, ringY, 1 + static_cast<float>(speed) * 0.025f, 32, 1,
                          k / 8, second);
  }
  const int reach = 20 + 10 * step;  // 30, 40 and 50 px each side
  for (int d = 10; d <= reach; d += 10) {
    for (const int side : {1, -1}) {
      const bool outer = d >= 30;
      const int value = (outer ? 12 : 8) + RandomInt(4);
      SpawnMovingHighEffect(side > 0 ? 0 : 360, 20, o.posX + static_cast<float>(side * d), o.posY + 4,
                            outer ? 0.2f : 0.0f, 24, 1, value, 0);
    }
  }
  // The shake grows with the step: 16, 22 and 28.
  RaiseShake(10 + 6 * step);
}

void MoveBigBlades(AttackObject& o) {
  if (o.state != ATTACK_VANISHING) {
    // Outside the vanishing phase the blades last only until age 4.
    AgeLimit(o, 4);
    return;
  }
  // In the carrier phase it gains downward speed each frame, so it falls while it bursts.
  o.velY += PerFrame(0.12f, 0.03f);
  if (OnTick() && (o.age == 16 || o.age == 32 || o.age == 48)) BigBladeBurst(o, o.age / 16);
  AgeLimit(o, 56);
}

void MoveSpinningStar(AttackObject& o) {
  if (OutOfViewBox(o)) return;
  // The star slows for its first 16 frames, speeds up until age 31, then keeps its speed.
  if (o.age <= 15)
    DampVelocity(o, 0.99f);
  else if (o.age <= 31)
    DampVelocity(o, 1.02f);
  if (OnTick() && Mod(o.age, 4) == 1) {
    const auto [value, angle] = RandomArgs({16, 719});
    SpawnEffect(65, 24, o.posX, o.posY, 18 + value, static_cast<uint16_t>(angle), 0);
  }
  AgeLimit(o, 49);
}

void StrikeSpark(const AttackObject& o, int life) {
  const int spread = RandomInt(20);
  // The spark's angle is 710 plus the spread minus the object's angle, wrapped.
  SpawnEffect(92, life, o.posX, o.posY, 0, static_cast<uint16_t>(WrapAngle(710 + spread - o.angle)), 0);
}

void ReleaseStrike(AttackObject& o) {
  const float s = FacingSignF(o);
  // Age restarts at 0 on release. The counters here are set directly, not raised, so they override
  // any shake or freeze already running.
  o.state = ATTACK_ACTIVE;
  o.age = 0;
  shakeFrames = 48;
  freezeFrames = 24;
  PointFlash(SCREEN_FX_POINT, 12, 0, (o.posX + player.x) / 2, (o.posY + player.y) / 2);
  o.velX = 16 * s;
  player.burstFlag = 1;
  SpawnHitBurstAtAngle(PointOf(o), o.angle);
  StrikeSpark(o, 20);
  PlaySoundEffect(SE_SHOT04, 1);
  PlaySoundEffect(SE_HIT00, 1);
  whiteFlashFrames = 8;
  whiteFlashDuration = 12;
  {
    const auto [low, high] = RandomArgs({24, 12});
    SpawnHighEffect(94, 26, o.posX, o.posY, 64032 + low + 1000 * high, o.angle, 0);
  }
  for (const float ahead : {96.0f, 160.0f}) {
    const auto [low, high] = RandomArgs({18, 12});
    SpawnHighEffect(95, 26, o.posX + ahead * s, o.posY, 48024 + low + 1000 * high, 0, 0);
  }
}

void MoveChargedStrike(AttackObject& o) {
  if (o.state == ATTACK_VANISHING) {
    // The vanishing phase waits until age 43, then releases the strike as an active object.
    if (o.age > 42) ReleaseStrike(o);
    return;
  }
  // Each spark lives age + 20 frames, so later sparks last longer.
  if (OnTick() && Mod(o.age, 3) == 2) StrikeSpark(o, o.age + 20);
  if (OnTick() && o.age == 20) RaiseShake(24);
  // Once released, the strike lasts until age 25.
  if (o.age > 24) End(o);
}

void ScatterDust(const AttackObject& o, int reach) {
  // Offsets fall inside a square of ±reach around the object.
  const auto [dx, dy, value, angle] = RandomArgs({2 * reach, 2 * reach, 719, 719});
  SpawnEffect(74, 24, o.posX - static_cast<float>(reach) + static_cast<float>(dx),
              o.posY - static_cast<float>(reach) + static_cast<float>(dy), value, static_cast<uint16_t>(angle), 0);
}

void MoveStoppingSlash(AttackObject& o) {
  // patternArg counts down once per tick. Row 43's hit sets it to 6, and the slash holds still
  // until it reaches 0, when its velocity comes back.
  if (OnTick() && o.patternArg > 0) o.patternArg -= 1;
  if (o.patternArg == 0) o.velX = FacingSignF(o) * o.speed;
  if (o.state == ATTACK_ACTIVE) {
    // A hit while active puts the slash back into the vanishing phase with its age reset.
    if (o.patternArg > 0) {
      o.state = ATTACK_VANISHING;
      o.velX = 0;
      o.age = 0;
    } else if (o.age > 24) {
      End(o);
      return;
    }
  } else if (o.age > (MarkedEventRunning() ? 2 : 6)) {
    o.state = ATTACK_ACTIVE;
    o.age = 0;
  }
  if (!OnTick()) return;
  if (Mod(o.age, 2) == 1) {
    ScatterDust(o, 24);
    ScatterDust(o, 24);
  }
  SpawnTrailParticle(o);
}

void MoveGrowingOrb(AttackObject& o) {
  // The width grows by the number of quarter steps each frame.
  o.width = static_cast<uint16_t>(o.width + QuarterSteps());
  // Only odd-numbered slots scatter dust, so paired orbs do not double it.
  if (OnTick() && o.slot % 2 == 1 && Mod(o.age, 2) == 1) ScatterDust(o, 12);
  if (OutOfViewBox(o)) return;
  AgeLimit(o, 37);
}

void MoveSweep(AttackObject& o) {
  const float s = FacingSignF(o);
  // kind is pattern mod 3. Kind 2 turns faster, by 32, around a point 10 px below the character.
  // Kinds 0 and 1 turn by +20 and -20 around a point 10 px above it.
  const int kind = Mod<int>(o.pattern, 3);
  o.speed += PerFrame(7.0f, 1.75f);
  if (kind == 2) {
    o.angle = static_cast<uint16_t>(WrapAngle(o.angle - PerFrame(32 - 64 * o.facing, 8 - 16 * o.facing)));
    PlaceAround(o, player.x - 24 * s, player.y + 10, o.angle, o.speed);
  } else {
    o.angle = static_cast<uint16_t>(WrapAngle(o.angle - PerFrame(20 - 40 * kind, 5 - 10 * kind)));
    PlaceAround(o, player.x - 24 * s, player.y - 10, o.angle, o.speed);
  }
  // The sweep lasts until age 8.
  if (o.age <= 7) return;
  End(o);
  if (kind == 1) return;
  // Kind 1 spawns nothing. Otherwise, pattern 2 spawns AD2, 3 spawns A4C, 5 spawns AD2C, and any
  // other pattern spawns A4. The reached radius passes to the child through player.spawnRadius,
  // which is restored afterward.
  const int action = o.pattern == 2 ? AD2 : o.pattern == 3 ? A4C : o.pattern == 5 ? AD2C : A4;
  const float kept = player.spawnRadius;
  player.spawnRadius = o.speed;
  SpawnChildObject(action, 0, 0, 0, true);
  player.spawnRadius = kept;
}

void MoveShard(AttackObject& o) {
  if (o.state != ATTACK_VANISHING) {
    AgeLimit(o, 49);
    return;
  }
  AimAttackObject(o, 1, 16, 3, 1);
  // From age 5 the shard's speed decays, and the velocity is rebuilt from its angle each frame.
  if (o.age >= 5) DampPerQuarterStep(o.speed, 0.97f);
  VelocityAlongAngle(o);
  AgeLimit(o, 13);
}

// The shots that fly straight and leave a trail on every tick (every second
// one when evenOnly is set).
void MoveShot(AttackObject& o, int margin, bool evenOnly, int32_t age) {
  if (OffView(o, margin)) return;
  if (OnTick() && (!evenOnly || Mod(o.age, 2) == 0)) SpawnTrailParticle(o);
  AgeLimit(o, age);
}

// Whether the shots may home: outside a boss's own action, during a mark or an event.
bool MayHome() { return player.bossActionFlag == 0 || player.markTime > 0 || MarkedEventRunning(); }

void MoveHomingVolley(AttackObject& o) {
  if (o.age < 8)
    DampPerQuarterStep(o.speed, 0.98f);
  else if (o.age < 24)
    DampPerQuarterStep(o.speed, 1.01f);
  // The volley hits only while it is within 2 px of the view; off screen it becomes harmless but
  // keeps flying.
  o.state = IsOnScreen(TruncToInt32(o.posX), TruncToInt32(o.posY), 2) != 0 ? ATTACK_ACTIVE : ATTACK_VANISHING;
  if (MayHome()) {
    // With no target, the volley searches within 300 px and remembers the find. It aims only from
    // the next frame. The last argument to AimAttackObject falls from 49 at age 0 to 1 from age 48
    // on.
    if (EnemyAt(lastEnemyTarget) == nullptr) {
      uint16_t found = NO_SLOT;
      if (FindNearestEnemy(300, o.posX, o.posY, found, 0) != 0) lastEnemyTarget = found;
    } else {
      AimAttackObject(o, 4, 48, static_cast<int16_t>(std::max(48 - o.age, 0) + 1), 1);
    }
  }
  VelocityAlongAngle(o);
  if (OnTick() && Mod(o.age, 2) == 0) SpawnTrailParticle(o);
  AgeLimit(o, 49);
}

// The whole-pixel distance from the object to a point, squared and over 400.
int32_t DistanceWeight(const AttackObject& o, float x, float y) {
  // For example, 100 px gives 10000 / 400 = 25. The cap at 100000 keeps d * d / 400 inside int32.
  const uint64_t square =
      SquaredDistanceWide(TruncToInt32(o.posX), TruncToInt32(o.posY), TruncToInt32(x), TruncToInt32(y));
  const int64_t d = std::min<int64_t>(static_cast<int64_t>(std::sqrt(static_cast<double>(square))), 100000);
  return static_cast<int32_t>(d * d / 400);
}

void MoveHeldHoming(AttackObject& o) {
  o.airborne = 1;
  o.onGround = 0;
  if (OnTick() && Mod(o.age, 2) == 1) o.patternArg = static_cast<uint16_t>(RandomInt(719));
  // Each tick drains 3 power unless a kind-4 marked event runs or the pattern is nonzero. At 3 or
  // less, power drops to 0 and the target is dropped.
  if (!(MarkedEventRunning() && markedEnemyEvent.kind == 4) && OnTick() && o.pattern == 0) {
    if (power <= 3) {
      power = 0;
      lastEnemyTarget = NO_SLOT;
    } else {
      power -= 3;
    }
  }
  const EnemySlot* target = EnemyAt(lastEnemyTarget);
  if (target == nullptr) {
    uint16_t found = NO_SLOT;
    if (MayHome() && FindNearestEnemy(240, o.posX, o.posY, found, 1) != 0) {
      lastEnemyTarget = found;  // it turns from the next frame
    } else {
      // With no enemy to chase, the object steers toward a point 128 px from the aim point along
      // KRAD. side is set to 2 only for that call and then set back to SIDE_PLAYER.
      const float aheadX = player.aimX + CosOf(player.KRAD) * 128;
      const float aheadY = player.aimY + NegSinOf(player.KRAD) * 128;
      const int32_t weight = std::min(DistanceWeight(o, aheadX, aheadY), 12) + 2;
      o.side = 2;
      AimAttackObject(o, 4, 999999, static_cast<int16_t>(weight), 1);
      o.side = SIDE_PLAYER;
      VelocityAlongAngle(o);
    }
  } else if (MayHome()) {
    // The distance term is capped at 21 and raised by 3, against 12 and 2 without an enemy.
    const int32_t weight = std::min(DistanceWeight(o, target->E_X, target->E_Y), 21) + 3;
    AimAttackObject(o, 4, 999999, static_cast<int16_t>(weight), 1);
    VelocityAlongAngle(o);
  } else {
    // While homing is not allowed, the target is dropped and the velocity is left as it was.
    lastEnemyTarget = NO_SLOT;
  }
  o.state = OnTick() && Mod(o.age, 3) == 1 ? ATTACK_ACTIVE : ATTACK_VANISHING;
  // The object ends when power falls to 1 or less, the hold button is released, or the move stops.
  if (power <= 1 || gameHoldButton1 == 0 || player.moveActive == 0) {
    End(o);
    return;
  }
  if (OnTick()) SpawnTrailParticle(o, 24, 0.15f);
}

void MoveTwinTrail(AttackObject& o) {
  if (OffView(o, 16)) return;
  if (OnTick()) {
    // A second trail is drawn 24 px behind along the object's angle.
    SpawnTrailParticle(o.posX, o.posY, o.angle + 680, 80, 24, 0.1f);
    SpawnTrailParticle(o.posX - CosOf(o.angle) * 24, o.posY - NegSinOf(o.angle) * 24, o.angle + 680, 80, 24, 0.1f);
  }
  AgeLimit(o, 21);
}

// The pulse of an explosion: it hits on every third tick.
void Pulse(AttackObject& o, uint8_t offBeat) {
  // On other frames the state takes offBeat, so callers choose what the object is between hits.
  o.state = OnTick() && Mod(o.age, 3) == 1 ? uint8_t{ATTACK_ACTIVE} : offBeat;
}

void MoveBurstingShot(AttackObject& o) {
  // A nonzero pattern means row 74's hit has already burst the shot, which now pulses for 24
  // frames.
  if (o.pattern != 0) {
    Pulse(o, ATTACK_VANISHING);
    if (o.age > 24) End(o);
    return;
  }
  if (OffView(o, 16)) return;
  // The shot slows until age 12 and speeds up after.
  DampVelocity(o, o.age <= 12 ? 0.975f : 1.02f);
  if (OnTick() && Mod(o.age, 2) == 0) SpawnTrailParticle(o);
  AgeLimit(o, 41);
}

void ExplodeSlowBomb(AttackObject& o) {
  // This mirrors row 74's burst but with a 208-wide area and a larger stage effect.
  o.width = 208;
  o.state = ATTACK_ACTIVE;
  o.pattern = 1;
  o.age = 0;
  o.velX = o.velY = 0;
  o.noTerrain = 1;
  o.roundHitbox = 1;
  RaiseShake(24);
  SpawnHighEffect(64, 16, o.posX, o.posY, 0, 0, 0);
  SpawnHighEffect(69, 48, o.posX, o.posY, 80, 0, 0);
  SpawnStageEffect(STAGE_FX_SHOT_BURST_LARGE, 25, o.posX, o.posY);
  RequestScreenEffect(SCREEN_FX_POINT, 12, 0, o.posX, o.posY);
  PlaySoundEffect(SE_ACT03, 1);
  PlaySoundEffect(SE_SHOT07, 1);
}

void MoveSlowBomb(AttackObject& o) {
  // Only an exploded bomb leaves the vanishing state, and it pulses with ATTACK_APPEARING between
  // hits.
  if (o.state != ATTACK_VANISHING) {
    Pulse(o, ATTACK_APPEARING);
    if (o.age > 24) End(o);
    return;
  }
  if (o.age <= 64) DampVelocity(o, 0.97f);
  if (OnTick() && Mod(o.age, 2) == 0) SpawnTrailParticle(o.posX, o.posY, 0, 719, 8, 0.1f);
  // Every 32 ticks, three effects turn 240 apart from one random start.
  if (OnTick() && Mod(o.age, 32) == 0) {
    const int r = RandomInt(239);
    for (const auto& [base, turn] : {std::pair{8120, 0}, std::pair{12120, 240}, std::pair{8120, 480}}) {
      const auto [low, high] = RandomArgs({60, 4});
      SpawnEffect(96, 16, o.posX, o.posY, base + low + 1000 * high, static_cast<uint16_t>(r + turn), 0);
    }
  }
  // With no hit first, the bomb explodes on its own after age 149.
  if (o.age > 149) ExplodeSlowBomb(o);
}

void MoveLobbedBomb(AttackObject& o) {
  if (o.pattern != 0) {  // the explosion
    Pulse(o, ATTACK_VANISHING);
    // An explosion with patternArg 0 spawns a child bomb (76) at ages 4, 8, 12 and 16, with param
    // 1 to 4. Each one lands 32 to 64 px away at a random angle offset by 180 per step.
    if (o.patternArg == 0 && OnTick() && (o.age == 4 || o.age == 8 || o.age == 12 || o.age == 16)) {
      const int step = o.age / 4;
      const int a = WrapAngle(RandomInt(170) + 180 * step);
      const float distance = 32 + static_cast<float>(RandomInt(32));
      SpawnChildObject(76, step, o.posX + CosOf(a) * distance, o.posY + NegSinOf(a) * distance);
    }
    if (o.age > 24) End(o);
    return;
  }
  if (OffView(o, 200)) return;
  // The fall speed grows each frame and stops at 6. The angle follows the velocity, scaled by 1000
  // so the integer direction keeps its precision.
  o.velY = std::min(o.velY + PerFrame(0.4f, 0.1f), 6.0f);
  o.angle = static_cast<uint16_t>(DirectionBetween(0, 0, TruncToInt32(o.velX * 1000), TruncToInt32(o.velY * 1000)));
  if (OnTick() && Mod(o.age, 2) == 0) SpawnTrailParticle(o);
  if (o.age > 60) End(o);
}

void MoveCaughtShot(AttackObject& o) {
  // Mended: a pattern outside the enemies' objects ends it.
  const AttackObject* held = o.pattern >= PLAYER_ATTACK_OBJECTS ? AttackObjectAt(o.pattern) : nullptr;
  // The object stays only while the held object is a live enemy object of owner kind 1 and action
  // 11; it then simply follows it.
  if (held == nullptr || held->state == ATTACK_FREE || held->side != SIDE_ENEMY || held->ownerKind != 1 ||
      held->action != 11) {
    End(o);
    return;
  }
  o.posX = held->posX;
  o.posY = held->posY;
}

void MoveLightning(AttackObject& o) {
  if (o.state == ATTACK_VANISHING) {
    // The bolt waits in the vanishing phase until its age passes 0, then strikes with freeze, slow
    // motion and shake.
    if (o.age > 0) {  // the strike
      o.state = ATTACK_ACTIVE;
      o.age = 0;
      freezeFrames = 8;
      slowMotionFrames = 16;
      RaiseShake(24);
    }
    return;
  }
  if (o.state == ATTACK_ACTIVE && o.age > 3) {
    End(o);
    // The bolt stays active through age 3. The wave follows only for pattern 0 and a water level
    // of at least 1.
    if (o.pattern == 0 && waterLevel >= 1) SpawnChildObject(85, 9, o.posX, o.posY);  // the wave
  }
}

void LandPillar(AttackObject& o) {
  // The landing spawns the 88 child at the pillar and holds the pillar in place in the vanishing
  // phase.
  SpawnChildObject(88, 0, o.posX, o.posY);
  o.state = ATTACK_VANISHING;
  o.age = 0;
  o.velY = 0;
  whiteFlashFrames = whiteFlashDuration = 8;
  slowMotionFrames = 48;
  shakeFrames = 36;
  PointFlash(SCREEN_FX_POINT_BRIGHT, 96, 16, o.posX, o.posY + 64);
  for (int k = 0; k < 32; ++k) {
    const int a = Mod(180 * k + RandomInt(179), 360);
    const auto [dx, dy, speed, value, second] = RandomArgs({16, 16, 48, 3, 719});
    const int ring = 8 * (k / 8) + 12;
    SpawnMovingEffect(a, 134, o.posX + CosOf(a) * static_cast<float>(ring + dx),
                      o.posY + NegSinOf(a) * static_cast<float>(ring + dy),
                      static_cast<float>(speed) * 0.05f + static_cast<float>(k / 4 + 1) * 0.25f, 32, 1, value, second);
  }
  for (int i = 0; i < 4; ++i) {
    const auto [value, turn] = RandomArgs({40, 40});
    SpawnHighEffect(171, 16, o.posX, o.posY + 64, 120 + value, static_cast<uint16_t>(90 + 180 * i + turn), 0);
  }
}

void SettleDescent() {
  const float px = player.x;
  const float py = player.y;
  player.specialOverlayOff = 0;
  SpawnHighEffect(29, 64, 0, 0, 1, 0, 0);
  for (const int angle : {0, 360}) SpawnMovingEffect(angle, 20, px + 10, py + 20, 0.2f, 24, 1, 24 + RandomInt(4), 0);
  for (const auto& [dx, speed] : {std::pair{14.0f, 0.6f}, std::pair{16.0f, 0.8f}}) {
    SpawnMovingEffect(0, 20, px + dx, py + 18, speed, 24, 1, 32 + RandomInt(4), 0);
    SpawnMovingEffect(360, 20, px - dx, py + 18, speed, 24, 1, 32 + RandomInt(4), 0);
  }
}

void MovePillar(AttackObject& o) {
  switch (o.state) {
    case ATTACK_ACTIVE:
      // The pillar lands when it reaches 32 px above the character's y.
      if (o.posY >= player.y - 32) LandPillar(o);
      break;
    case ATTACK_VANISHING:
      // The vanishing pillar clears the overlay flag and flashes once more after age 3.
      if (o.age > 3) {
        End(o);
        player.specialOverlayOff = 0;
        whiteFlashFrames = whiteFlashDuration = 8;
      }
      break;
    case ATTACK_APPEARING:
      // An appearing pillar ends on reaching the character's y, then settles the descent.
      if (o.posY >= player.y) {
        End(o);
        SettleDescent();
      }
      break;
    default: break;
  }
  // Any phase ends at age 64, as a cap.
  if (o.age >= 64) End(o);
}

void RunRow(AttackObject& o) {
  switch (o.action) {
    case 10: MoveEllipseBlade(o); break;
    case 11:
    case 14:
    case 17:
    case 23:
    case 25:
    case 26:
    case 33:
    case 55:
    case 56: AgeLimit(o, 4); break;
    case 19: MoveRisingBlade(o); break;
    case 20: MovePalm(o); break;
    case 21: MoveCarrierBlades(o); break;
    case 22:
      if (OnTick()) SpawnPalmSpark(o);
      AgeLimit(o, 48);
      break;
    case 28:
      // A blocked object leaves a 56 child where it stopped. An active one ends after age 63.
      if (o.state == ATTACK_BLOCKED) {
        SpawnChildObject(56, 0, o.posX, o.posY);
        End(o);
      } else if (o.state == ATTACK_ACTIVE && o.age > 63) {
        End(o);
      }
      break;
    case 37: MoveBigBlades(o); break;
    case 38: MoveSpinningStar(o); break;
    case 39: MoveChargedStrike(o); break;
    case 43: MoveStoppingSlash(o); break;
    case 46: AgeLimit(o, 1); break;
    case 47:
    case 88: AgeLimit(o, 16); break;
    case 48: MoveGrowingOrb(o); break;
    case 54: MoveSweep(o); break;
    case 57: MoveShard(o); break;
    case 58:
      o.width = static_cast<uint16_t>(o.width + QuarterSteps());
      AgeLimit(o, 37);
      break;
    case 59:
    case 61: MoveShot(o, 8, true, 17); break;
    case 60:
      // Row 60 ends after age 14, before the shared limit of 17.
      if (o.age > 14)
        End(o);
      else
        MoveShot(o, 8, true, 17);
      break;
    case 62: MoveHomingVolley(o); break;
    case 63: MoveShot(o, 8, false, 5); break;
    case 64: MoveHeldHoming(o); break;
    case 65:
    case 68:
    case 71: MoveShot(o, 16, true, 21); break;
    case 66:
      if (OffView(o, 16)) break;
      o.pattern = static_cast<uint16_t>(o.pattern + QuarterSteps());
      o.width = static_cast<uint16_t>(o.width + QuarterSteps());
      AgeLimit(o, 21);
      break;
    case 67: MoveShot(o, 16, false, 26); break;
    case 69:
      if (OffView(o, 16)) break;
      if (o.age <= 12) DampVelocity(o, 0.95f);
      MoveShot(o, 16, true, 49);
      break;
    case 70:
      if (OffView(o, 16)) break;
      if (OnTick() && Mod(o.age, 2) == 0) SpawnTrailParticle(o);
      DampVelocity(o, 0.99f);
      AgeLimit(o, 13);
      break;
    case 72: MoveShot(o, 16, false, 21); break;
    case 73: MoveTwinTrail(o); break;
    case 74: MoveBurstingShot(o); break;
    case 75: MoveSlowBomb(o); break;
    case 76: MoveLobbedBomb(o); break;
    case 81:
      // Row 81 lasts 120 frames in stage 0 and only 2 in other stages.
      if (o.age > (stageNumber == 0 ? 120 : 2)) End(o);
      break;
    case 83: MoveCaughtShot(o); break;
    case 84:
      // Row 84 stays 400 px right of cameraX, so it moves with the camera.
      o.posX = cameraX + 400;
      AgeLimit(o, 12);
      break;
    case 85: MoveLightning(o); break;
    case 86: AgeLimit(o, 8); break;
    case 87: MovePillar(o); break;
    default: break;  // the others only move
  }
}

// The copy of the character that child objects are spawned from.
PlayerRecord childSource;

}  // namespace

void SpawnChildObject(int action, int param, float x, float y, bool atCharacter) {
  // The child is spawned from a full copy of the character, so fields borrowed by the caller
  // (spriteAngle, spawnRadius) reach it. Frame and time restart at 0, and the position is replaced
  // unless atCharacter is set.
  childSource = player;
  childSource.action = static_cast<uint8_t>(action);
  childSource.frame = 0;
  childSource.time = 0;
  if (!atCharacter) {
    childSource.x = x;
    childSource.y = y;
  }
  SpawnPlayerAttackObject(childSource, param);
}

void MovePlayerAttackObject(AttackObject& o) {
  // The move runs even when the row has ended the object, scaled by the frame's quarter steps.
  RunRow(o);
  const float rate = static_cast<float>(QuarterSteps());
  o.posX += o.velX * rate;
  o.posY += o.velY * rate;
}
