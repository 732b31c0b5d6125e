// States 8 (hurt), 9 (down) and 10 (knocked out): the knock-back after a hit,
// the fall, the bounces off walls and floors, lying on the ground, the air
// recovery and the get-up, and the delayed knock-out of a grab.
#include <algorithm>
#include <cmath>

#include "common/arith.h"
#include "effects/effects.h"
#include "frame/frame_state.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "player/player_common.h"
#include "stage/camera.h"
#include "stage/geometry.h"
#include "stage/resources.h"
#include "stage/sound.h"
#include "stage/stage_state.h"

namespace {

// Reaction kinds of the last hit that these states treat on their own.
enum : uint8_t {
  HIT_LIGHTNING = 2,  // down: sparks of lightning around the character
  HIT_WALL_BOUNCE = 3,
  HIT_SPIN = 4,  // down in the air: a trail every third tick
  HIT_FLOOR_BOUNCE = 6,
  HIT_SWEEP = 7,      // down in the air: a swept trail for 16 ticks
  HIT_MASHABLE = 10,  // hurt: fresh presses shorten it
  HIT_GRAB = 16,      // knock-out after a long hit-stop
};

constexpr int kLyingTime = 500;       // a landing moves time here...
constexpr int kGetUpTime = 532;       // ...and the character gets up here
constexpr int kStageStartPose = 777;  // tmp1: lying at the start of a stage stays lying
constexpr int kRecoverGuard = 128;

bool FreshPress(int32_t hold) { return hold == 1; }

bool FreshButton() {
  return FreshPress(gameHoldButton1) || FreshPress(gameHoldButton2) || FreshPress(gameHoldButton3) ||
         FreshPress(gameHoldButton4);
}

void RaiseRecoverGuard() { recoverGuardFrames = std::max(recoverGuardFrames, kRecoverGuard); }

// Any state 8..10 ends a special move the hit interrupted.
void EndInterruptedMove(PlayerRecord& r) {
  if (r.moveActive) r.moveActive = 0;
}

// Weight-16 braking on the ground, ending below 0.05.
void BrakeOnGround(PlayerRecord& r) {
  r.launched = 0;
  r.dy = 0;
  Decelerate(16, r.dx, 0.05f);
  // A floor bounce still to come keeps its clock.
  if (r.hitKind != HIT_FLOOR_BOUNCE && r.time < kLyingTime) r.time = kLyingTime;
}

// A bolt of lightning on an ellipse around the character, pointing inward.
void SpawnLightningAround(const PlayerRecord& r) {
  const int a = RandomInt(719);
  const auto [rx, ry, step, spread] = RandomArgs({16, 16, 4, 32});
  const float x = r.x - CosOf(a) * static_cast<float>(24 + rx);
  const float y = r.y - NegSinOf(a) * static_cast<float>(36 + ry) - 12;
  SpawnHighEffect(75, 16, x, y, 6120 + 1000 * step + spread, static_cast<uint16_t>(a), 0);
}

// The wall bounce (hit kind 3) and the floor bounce (hit kind 6), one per fall.
// Standing still is judged against where the character was before the
// previous frame's move: entry 0 of the histories already holds this frame's
// position, so comparing with it would bounce every fall in open air.
void Bounce(PlayerRecord& r) {
  if (r.launched) return;
  if (r.hitKind == HIT_WALL_BOUNCE && r.jumpf && r.x == r.lastTrailX) {
    r.dx = r.dx * -0.025f;
    r.facing = static_cast<uint8_t>(r.facing ^ 1);
  } else if (r.hitKind == HIT_FLOOR_BOUNCE && !r.jumpf && r.y == r.lastTrailY) {
    r.dx = r.dx * 0.75f;
    r.jumpf = 1;
    r.hitKind = 0;
  } else {
    return;
  }
  r.launched = 1;
  r.dy = -2.25f;
  r.hitStop = 4;
  r.time = 0;
  shakeFrames = 24;
  PlaySoundEffect(SE_DOWN, PLAY_BACKGROUND);
}

void CountTick(PlayerRecord& r) {
  if (PlayerTick()) r.time += 1;
}

void AirEffects(const PlayerRecord& r) {
  if (PlayerTick() && Mod(r.time, 3) == 1) {
    if (r.launched || r.hitKind == HIT_SPIN) SpawnEffect(66, 12, r.x, r.y, RandomInt(719), 0, 0);
    if (r.hitKind == HIT_SWEEP && r.time < 16) SpawnEffect(67, 12, r.x, r.y, RandomInt(719), r.facing, 0);
  }
  if (r.hitKind == HIT_LIGHTNING && PlayerTick() && Mod(r.time, 2) == 1) SpawnLightningAround(r);
}

void RecoverInTheAir(PlayerRecord& r) {
  r.state = r.action = PSTATE_AIR;
  r.time = 0;
  r.dx = 0;
  r.dy = -3;
  RaiseRecoverGuard();
  const int a = RandomInt(719);
  const int first = RandomInt(32);
  SpawnEffect(36, 24, r.x, r.y - 12, a + first, 0, 0);
  const int second = RandomInt(32);
  SpawnEffect(36, 24, r.x, r.y - 12, a + 180 + second, 0, 0);
  PlaySoundEffect(SE_JUMP, PLAY_BACKGROUND);
}

}  // namespace

void UpdatePlayerHurt(PlayerRecord& record) {
  PlayerRecord& r = record;
  EndInterruptedMove(r);
  if (r.hitStop != 0) return;
  if (r.jumpf == 1) {
    r.dx = ApproachValue(32, r.dx, 0);
    // On top of the update's own gravity: a hurt character falls twice as fast.
    if (r.time >= 2) r.dy = std::min(r.dy + gravity * static_cast<float>(PlayerQuarterSteps()), fallSpeedCap);
  } else {
    Decelerate(16, r.dx);
  }
  CountTick(r);
  if (r.hitKind == HIT_MASHABLE && (FreshPress(gameHoldLeft) || FreshPress(gameHoldRight) || FreshPress(gameHoldUp) ||
                                    FreshPress(gameHoldDown) || FreshButton())) {
    r.time += PlayerSlowMotion() ? 4 : 16;
    const int shove = RandomInt(2);
    r.x += static_cast<float>(shove - 1);
    const int shakeX = RandomInt(16);
    cameraX += static_cast<float>(shakeX - 8);
    const int shakeY = RandomInt(16);
    cameraY += static_cast<float>(shakeY - 8);
  }
  if (r.time >= r.stunTime) {
    r.state = r.action = r.jumpf == 1 ? PSTATE_AIR : PSTATE_STAND;
    r.time = 0;
    r.dx = 0;
  }
}

void UpdatePlayerDown(PlayerRecord& record) {
  PlayerRecord& r = record;
  EndInterruptedMove(r);
  if (r.flightMode && r.time >= 33) {
    for (int i = 0; i < PlayerQuarterSteps(); ++i) {
      r.dx = static_cast<float>(r.dx * 0.985);
      r.dy = static_cast<float>(r.dy * 0.985);
    }
  }
  if (r.hitStop != 0) {
    if (r.hitKind == HIT_LIGHTNING && PlayerTick() && r.hitStop % 2 == 1) SpawnLightningAround(r);
    return;
  }
  if (r.jumpf == 0) {
    BrakeOnGround(r);
    const int cap = subGaugeCap * 100;
    if (subGauge < cap) subGauge = static_cast<uint16_t>(std::min(subGauge + 10, cap));
  } else {
    AirEffects(r);
    if (r.time > 23 && FreshButton()) RecoverInTheAir(r);
  }
  Bounce(r);
  CountTick(r);
  if (r.jumpf == 0 && r.time == kGetUpTime && r.tmp1 != kStageStartPose) {
    r.state = r.action = PSTATE_STAND;
    r.time = 0;
    r.dx = 0;
    RaiseRecoverGuard();
  }
}

void UpdatePlayerKnockOut(PlayerRecord& record) {
  PlayerRecord& r = record;
  EndInterruptedMove(r);
  if (r.hitStop != 0) {
    if (r.hitKind != HIT_GRAB || !PlayerTick()) return;
    if (r.hitStop == 120) {
      whiteFlashFrames = 8;
      whiteFlashDuration = 16;
      shakeFrames = 48;
      PlaySoundEffect(SE_HIT07, PLAY_BACKGROUND);
    } else if (r.hitStop == 1) {
      whiteFlashFrames = 20;
      whiteFlashDuration = 20;
      slowMotionFrames = 64;
      r.hitKind = HIT_SPIN;
      const WorldPoint at{r.x, r.y - 20};
      SpawnSparkAt(at, 0, 0);
      SpawnHitBurstAtAngle(at, 180);
    }
    return;
  }
  if (r.jumpf == 0) BrakeOnGround(r);
  Bounce(r);
  CountTick(r);
  // No way out: the stage controller ends the knock-out through defeatFrames.
}
