// The actions that story scripts, gimmicks and events start: the held pose,
// being thrown and landing (69), the leap toward the middle of the area (70)
// and the hold or free rise (71).
#include <cmath>
#include <utility>

#include "platform/random.h"
#include "player/behaviour_common.h"
#include "stage/map.h"
#include "stage/scenario.h"
#include "stage/stage_state.h"

namespace {

constexpr int ACTION_EMO = AttackNo(EMO);
constexpr int ACTION_THROWN = 69;
constexpr int ACTION_LEAP = 70;
constexpr int ACTION_RISE = 71;

// Back to standing, a little invincible.
void EndThrown(PlayerRecord& r) {
  r.time = 0;
  r.frame = 0;
  r.action = 0;
  r.state = PSTATE_STAND;
  // Invincibility is raised to at least 8 frames, and a longer one already running is kept.
  if (r.muteki < 8) r.muteki = 8;
}

// The landing puffs of a throw: three pairs sliding out at the feet.
void SpawnLandingPuffs(const PlayerRecord& r) {
  struct Pair {
    float dy, speed;
    int thirdBase;
  };
  // The last two rows are equal, so two of the three pairs match in offset and speed. Each pair
  // puts one puff 16 px to the right with direction 0 and one 16 px to the left with direction
  // 360.
  for (const Pair& p : {Pair{20, 0.5f, 12}, Pair{18, 0.8f, 16}, Pair{18, 0.8f, 16}}) {
    for (const auto& [side, direction] : {std::pair{16.0f, 0}, std::pair{-16.0f, 360}}) {
      const auto [third, fourth] = RandomArgs({4, 719});
      SpawnMovingEffect(direction, 20, r.x + side, r.y + p.dy, p.speed, 24, 1, third + p.thirdBase, fourth);
    }
  }
}

void RunThrownOnGround(PlayerRecord& r) {
  const int32_t t = r.time;
  // tmp1 picks the landing: 1 is the camera-driven one, 2 ends after 64 frames, and any other
  // value takes the slide below.
  switch (r.tmp1) {
    case 1:
      if (At(r, 100)) cameraTargetY = 500;
      // Any landing between 180 and 223 jumps the clock to 224, so the end check at 256 comes 32
      // frames later.
      if (t >= 180 && t <= 223) {
        r.time = 224;
        cameraMode = CAMERA_FOLLOW_PLAYER;
      }
      if (r.time >= 256) {
        EndThrown(r);
        if (quipOnceFlags[1] == 0) {
          TriggerQuip(0, 12);
          quipOnceFlags[1] = 1;
        }
      }
      return;
    case 2:
      if (t >= 64) EndThrown(r);
      return;
    default: break;
  }
  // The first grounded frame in 64..223 jumps to 224, and 224 is outside this window, so the puffs
  // and the sound happen once.
  if (t >= 64 && t <= 223) {
    r.time = 224;
    SpawnLandingPuffs(r);
    PlaySound(SE_DOWN);
  }
  if (r.time >= 224 && r.time <= 247 && r.dx != 0) {
    const auto left = static_cast<float>(248 - r.time);
    // The slide decays with the square of the frames left: at 224, left is 24 and dx = 24 x 24 x 7
    // / 576 = 7; at 247 it is 7 / 576. A dx of 0 skips the slide.
    r.dx = Sign(r) * left * left * 7 / 576;
    if (PlayerTick() && std::fabs(r.dx) > 2) SpawnEffect(20, 24, r.x, r.y + 30, 8, 0, 0);
  }
  if (r.time >= 264) EndThrown(r);
}

void RunThrown(PlayerRecord& r) {
  if (r.time < 48 && r.muteki < 2) r.muteki = 2;
  // While the character is in the air, only gravity runs; the landing logic waits for touchdown.
  if (r.jumpf != 0) {
    ApplyGravity(r, 0.112f);
    return;
  }
  RunThrownOnGround(r);
}

void RunLeap(PlayerRecord& r) {
  if (r.time < 12) return;
  if (At(r, 12)) {
    r.facing = 0;
    r.jumpf = 1;
    r.slopef = 0;
    r.dy = -3;
    // Spreads the gap to mapHalfWidthPx - 220 over 168 frames: a half width of 640 and x = 100
    // give 320 / 168, about 1.9 px per frame.
    r.dx = (static_cast<float>(mapHalfWidthPx) - 220 - r.x) / 168;
    return;
  }
  // After the takeoff at 12, the first frame with jumpf at 0 is the landing.
  if (r.jumpf == 0) {
    r.dx *= 0.4f;
    r.time = 0;
    r.frame = 0;
    r.action = 0;
    r.state = PSTATE_STAND;
    r.land = 12;
  }
}

void RunRise(PlayerRecord& r) {
  if (r.tmp1 == 0) {
    // Without a variant the clock stays pinned at 64 on every frame.
    r.time = 64;
    return;
  }
  if (r.tmp1 != 1) return;
  cameraMode = CAMERA_HOLD;
  r.ignoreTerrain = 1;
  // Falls under gravity up to time 48, then hangs with dy at 0.
  if (r.time <= 48)
    ApplyGravity(r, 0.12f);
  else
    r.dy = 0;
}

}  // namespace

void RunScriptedAction(PlayerRecord& record) {
  PlayerRecord& r = record;
  switch (r.attackNo) {
    case ACTION_EMO:
      r.frame = static_cast<uint8_t>(r.tmp1 & 0xFF);
      // The clock wraps back to 1 at 360, so the pose loops.
      if (r.time >= 360) r.time = 1;
      break;
    case ACTION_THROWN: RunThrown(r); break;
    case ACTION_LEAP: RunLeap(r); break;
    case ACTION_RISE: RunRise(r); break;
    default: break;
  }
}
