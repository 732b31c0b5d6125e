// The twelve supers' timelines. Each starts its super on one tick; when the
// start is refused the timeline still plays in full (movement, objects and
// effects), only no super is recorded.
#include <algorithm>

#include "common/arith.h"
#include "frame/save.h"
#include "platform/random.h"
#include "player/behaviour_common.h"
#include "stage/stage_state.h"

namespace {

// What the hit reaction leaves in tmp1 until a grab seizes someone.
constexpr int32_t NOTHING_SEIZED = 999;
constexpr int32_t GRAB_ENDED = 999;  // a time past the grab's only frame

void SlowDown(PlayerRecord& r) {
  // Keeps 40% of both speeds.
  r.dx *= 0.4f;
  r.dy *= 0.4f;
}

// The zoom centred on the remembered target (the zoom alone without one).
void ZoomOnTarget() {
  zoomPulseFrames = 154;
  // Without a target, only the zoom pulse runs.
  if (RememberedTarget() == nullptr) return;  // Mended: no target, no focus.
  focusMode = 1;
  focusEnemySlot = lastEnemyTarget;
}

// A moving kind-8 streak heading `direction` with speed 3 + rand(8) / 10.
void SpawnStreak(int direction, float x, float y) {
  const int spread = RandomInt(8);
  SpawnMovingEffect(direction, 8, x, y, 3.0f + static_cast<float>(spread) / 10.0f, 16, 1, 99, direction);
}

// A resting effect placed at random in the 24 px square from (x, y).
void SpawnScatter(int kind, float x, float y) {
  // Both offsets come from RandomArgs, one per axis.
  const auto [dx, dy] = RandomArgs({24, 24});
  SpawnEffect(kind, 24, x + static_cast<float>(dx), y + static_cast<float>(dy), 0, 0, 0);
}

// ---------------------------------------------------------------------------

void RunS1(PlayerRecord& r) {
  // Both objects appear on the same tick the super is asked for, so they appear even when the
  // start is refused.
  if (At(r, 12)) {
    SpawnObject(r, 100);
    SpawnObject(r, 101);
    StartPlayerSuper(r, 0);
  }
  if (At(r, 24)) PlaySound(SE_ACT13);
}

void RunS2(PlayerRecord& r) {
  if (At(r, 1)) SlowDown(r);
  DampSpeeds(r, 0.97f);
  if (At(r, 16)) StartPlayerSuper(r, 1);
  // On ticks at odd times from 25 to 71, which is 24 bursts.
  if (PlayerTick() && r.time >= 25 && r.time <= 71 && Mod(r.time, 2) == 1) {
    SpawnObject(r, 0);
    SpawnObject(r, 1);
    SpawnFistFlash(r);
  }
}

void RunS3(PlayerRecord& r) {
  const float s = Sign(r);
  if (At(r, 1)) SlowDown(r);
  if (At(r, 10)) PlaySound(SE_ACT12);
  if (At(r, 24)) SpawnObject(r, 0);
  if (At(r, 32)) StartPlayerSuper(r, 2);
  // The super starts at 32, before the takeoff at 40.
  if (At(r, 40)) {
    TakeOff(r);
    r.dy = -1;
    r.dx = 0.5f * s;
    PlaySound(SE_JUMP);
    SpawnTakeoffPuffs(r.x, r.y);
  }
  // The sideways speed is set again one frame after the takeoff.
  if (At(r, 41)) r.dx = 0.5f * s;
  if (At(r, 50)) {
    slowMotionFrames = 64;
    const int value = RandomInt(719);
    SpawnHighEffect(93, 12, r.x, r.y, value, 0, 0);
    PlaySound(SE_ACT07);
  }
  if (At(r, 65)) PlaySound(SE_ACT00);
  if (At(r, 66)) {
    SpawnHighEffect(0, 8, r.x + 36 * s, r.y - 12, 0, 0, 0);
    r.dy = -1;
    r.dx = -1.2f * s;
  }
  // Dust at odd times 41..49 with speed 12 - (time - 32) / 2 in whole numbers: 41 gives 8 and 49
  // gives 4.
  if (PlayerTick() && r.time >= 41 && r.time <= 49 && Mod(r.time, 2) == 1)
    SpawnEffect(20, 24, r.x, r.y + 16, 12 - (r.time - 32) / 2, 0, 0);
  // dx is damped on the ground or after 66. dy is damped up to 66, and gravity takes over after
  // that.
  if (r.jumpf == 0 || r.time > 66) DampSpeed(r.dx, 0.978f);
  if (r.time <= 66)
    DampSpeed(r.dy, 0.97f);
  else
    ApplyGravity(r, 0.08f);
}

void RunS4(PlayerRecord& r) {
  if (At(r, 6)) {
    StartPlayerSuper(r, 3);
    // The hit reaction overwrites this value if the grab seizes someone.
    r.tmp1 = NOTHING_SEIZED;
  }
  // A seizure skips from 36 to 44. A miss reaches 44 with the value unchanged and ends the grab.
  if (At(r, 36) && r.tmp1 != NOTHING_SEIZED) r.time = 44;
  if (At(r, 44) && r.tmp1 == NOTHING_SEIZED) {
    r.time = GRAB_ENDED;
    return;
  }
  if (At(r, 64)) {
    ZoomOnTarget();
    slowMotionFrames = 128;
  }
  if (At(r, 65))
    for (int p = 100; p <= 115; ++p) SpawnObjectAs(r, p, 57);
  if (At(r, 69)) PlaySound(SE_SHOT12);
  const EnemySlot* target = RememberedTarget();
  // On ticks from 80 to 87, four effects spread across the target: x = target - 129 + 70i + a
  // random offset, for i from 0 to 3.
  if (PlayerTick() && r.time >= 80 && r.time <= 87 && target != nullptr) {
    for (int i = 0; i < 4; ++i) {
      const auto [dx, dy, value, angle] = RandomArgs({48, 64, 64, 320});
      SpawnHighEffect(70, 2, target->E_X - 129 + static_cast<float>(70 * i + dx),
                      target->E_Y - 32 + static_cast<float>(dy), value, static_cast<uint16_t>(angle + 32), 0);
    }
  }
  if (At(r, 80)) PlaySound(SE_SHOT13);
  if (At(r, 93)) StartWhiteFlash(2, 1);
  if (At(r, 94)) {
    SpawnObjectAs(r, 0, 57);
    shakeFrames = 48;
  }
  // Even times 96..110 give objects 1..8: 96 gives 1, and 110 gives 8.
  if (PlayerTick() && r.time >= 96 && r.time <= 110 && Mod(r.time, 2) == 0) SpawnObjectAs(r, (r.time - 96) / 2 + 1, 57);
}

void RunS5(PlayerRecord& r) {
  const float s = Sign(r);
  if (At(r, 1)) {
    r.dy = -1;
    r.dx = 0.5f * s;
  }
  // Gravity runs only during the first 15 frames of the hop.
  if (r.time <= 15) ApplyGravity(r, 0.08f);
  if (At(r, 20)) StartPlayerSuper(r, 4);
  // During the dive the character falls straight down at 8. Touching down jumps to 100, so the
  // impact comes early; a dive still airborne at 99 reaches the impact at 100 anyway.
  if (r.time >= 24 && r.time <= 99) {
    if (r.jumpf != 0) {
      r.dx = 0;
      r.dy = 8;
    } else {
      r.time = 100;
      ShakeAtLeast(24);
      PlaySound(SE_ACT13);
    }
  }
  // The impact point sits 30 px ahead of the character.
  const float px = r.x + 30 * s;
  if (At(r, 100)) {
    SlowMotionAtLeast(48);
    SpawnHighEffect(98, 126, px, r.y + 36, 360 * r.facing, 0, 0);
    PointEffect(px, r.y + 36);
    SpawnPuffRing(r.x + 24 * s, r.y);
    SpawnDustPair(r.x + 24 * s, r.y + 18, 12);
    PlaySound(SE_ACT13);
  }
  // On ticks from 113 to 209: an object every 4 frames, a streak pair every 8, and a kind-99
  // effect every tick.
  if (PlayerTick() && r.time >= 113 && r.time <= 209) {
    if (Mod(r.time, 4) == 1) {
      SpawnObjectAs(r, r.time, 58);
      SpawnHighEffect(100, 16, px, r.y + 36, 540, 0, 0);
    }
    if (Mod(r.time, 8) == 1) {
      const int spread = RandomInt(48) + 24;
      // The side alternates each 8 frames: at time 113, 113 / 8 = 14 is even, so the spread is
      // added.
      const int a = 180 + (Mod(r.time / 8, 2) == 0 ? spread : -spread);
      // The streak starts at cos a in both axes, as the game has it.
      SpawnStreak(a, px + 32 * CosOf(a), r.y + 32 + 32 * CosOf(a));
      const auto [third, fourth] = RandomArgs({20, 719});
      SpawnMovingHighEffect(180, 101, px, r.y + 24, 6, 24, 1, third + 90, fourth);
    }
    // The fourth argument turns 90 per frame, wrapped to 720.
    SpawnMovingHighEffect(180, 99, px, r.y + 32, 12, 24, 1, 0, Mod(90 * r.time, 720));
  }
  if (r.time >= 113 && r.time <= 135) PointEffect(px, r.y + 36);
}

void RunS6(PlayerRecord& r) {
  // In slow motion a landed hit is only remembered within its tick.
  if (r.time <= 1 || (PlayerSlowMotion() && !PlayerTick())) r.tmp1 = 0;
  if (At(r, 1)) SlowDown(r);
  if (PlayerTick() && r.time <= 31)
    for (int k = 0; k < 2; ++k) SpawnScatter(74, r.x - 12, r.y - 12);
  DampSpeeds(r, 0.97f);
  if (At(r, 14)) StartPlayerSuper(r, 5);
  // Ticks at times 16..24 spawn objects 0..8.
  if (PlayerTick() && r.time >= 16 && r.time <= 24) SpawnObject(r, r.time - 16);
  // Flashes only if a hit set tmp1 to 1 by time 28.
  if (At(r, 28) && r.tmp1 == 1) {
    r.tmp1 = 0;
    StartWhiteFlash(16, 20);
  }
}

void RunS7(PlayerRecord& r) {
  if (At(r, 1)) SlowDown(r);
  DampSpeeds(r, 0.97f);
  if (At(r, 24)) StartPlayerSuper(r, 6);
  if (At(r, 28)) {
    SpawnDustPair(r.x + 48 * Sign(r), r.y - 4, 16);
    StartWhiteFlash(2, 2);
  }
  if (At(r, 30)) SpawnObject(r, 0);
  // At 95, an active marked event is moved to 16 frames before its end.
  if (At(r, 95) && markedEnemyEvent.active != 0) {
    // Mended: an event shorter than 16 frames restarts its count at 0 instead of wrapping.
    markedEnemyEvent.time = static_cast<uint16_t>(std::max(0, markedEnemyEvent.duration - 16));
  }
}

// What S8's grab does at the counts of tmp2 while it holds the target.
void RunS8Grab(PlayerRecord& r) {
  const EnemySlot* target = RememberedTarget();
  // tmp2 counts the grab. At 96 the object and the shake happen even with no target.
  if (r.tmp2 == 96) {
    SpawnObjectFrom(r, 0, 86);
    shakeFrames = 42;
  }
  if (target == nullptr) return;
  const float tx = target->E_X;
  const float ty = target->E_Y;
  switch (r.tmp2) {
    case 72: SpawnEffect(169, 4, tx, ty - 12, 0, 0, 0); break;
    case 89:
    case 93: PointEffect(tx, ty); break;
    case 96:
      SpawnEffect(167, 96, tx, ty, 0, 0, 0);
      for (const int base : {120, 360, 600}) {
        const auto [value, angle] = RandomArgs({40, 40});
        SpawnEffect(168, 16, tx, ty, value + 120, static_cast<uint16_t>(angle + base), 0);
      }
      SpawnStarBurst(tx, ty);
      break;
    default: break;
  }
}

void RunS8(PlayerRecord& r) {
  const float s = Sign(r);
  // The frame number is checked with the time within that frame.
  if (AtFrame(r, 0, 1)) r.tmp1 = r.tmp2 = 0;
  if (AtFrame(r, 1, 20)) StartPlayerSuper(r, 7);
  if (AtFrame(r, 3, 1)) {
    const int fourth = RandomInt(719);
    SpawnMovingHighEffect(180, 166, r.x + 64 * s, r.y - 16, 6, 12, 1, r.facing, fourth);
    SpawnDustPair(r.x + 64 * s, r.y + 18, 12);
  }
  if (AtFrame(r, 4, 1)) {
    TakeOff(r);
    r.dy = -1.2f;
    r.dx = -0.5f * s;
    PlaySound(SE_JUMP);
    SpawnPuffRing(r.x, r.y);
  }
  // In frames 4..9 the character falls under gravity. Touching down jumps to frame 10 at time 0.
  if (InFrames(r, 4, 9)) {
    if (r.jumpf != 0) {
      ApplyGravity(r, 0.08f);
    } else {
      r.frame = 10;
      r.time = 0;
      r.dx = 0;
    }
  } else {
    // Once the grab has started, tmp2 counts up on each frame outside the airborne frames.
    if (r.tmp2 > 0) r.tmp2 += 1;
    DampSpeeds(r, 0.97f);
  }
  // Slow motion is kept at 4 on every frame while the grab runs from frame 12 on.
  if (r.frame >= 12 && r.tmp2 >= 1) slowMotionFrames = 4;
  if (AtFrame(r, 12, 1)) {
    ZoomOnTarget();
    PlaySound(SE_ACT07);
  }
  RunS8Grab(r);
  // At 176 the grab count ends and the screen flashes.
  if (r.tmp2 == 176) {
    r.tmp2 = 0;
    StartWhiteFlash(24, 24);
  }
}

void RunS9(PlayerRecord& r) {
  DampSpeeds(r, 0.97f);
  if (At(r, 24)) PlaySound(SE_ACT00);
  if (At(r, 40)) {
    StartPlayerSuper(r, 8);
    if (gameMode == GAME_MODE_PRACTICE) extraData.practiceAttacksUsed[AttackNo(S9)] = 1;
  }
  if (At(r, 48)) {
    const int value = RandomInt(719);
    SpawnHighEffect(97, 40, r.x, r.y - 80, value, 0, 0);
  }
  if (At(r, 71)) SpawnStarBurst(r.x, r.y - 80);
  if (At(r, 72)) {
    // The attack buff lasts 1440 frames.
    r.attackBuffTime = 1440;
    shakeFrames = 42;
    freezeFrames = 16;
    PointEffect(r.x, r.y - 80);
    PlaySound(SE_SHOT03);
  }
  if (At(r, 73)) {
    slowMotionFrames = 36;
    StartWhiteFlash(16, 16);
  }
}

void RunS10(PlayerRecord& r) {
  const float s = Sign(r);
  const float px = r.x + 100 * s;
  if (AtFrame(r, 2, 12)) StartPlayerSuper(r, 9);
  if (AtFrame(r, 4, 2)) SpawnHighEffect(165, 32, r.x, r.y, 0, 0, 0);
  if (AtFrame(r, 5, 1)) {
    for (int p = 0; p <= 9; ++p) SpawnObject(r, p);
    for (int i = 0; i < 32; ++i) {
      const int spread = RandomInt(179);
      // Even i starts from 0 and odd i from 180, plus the random spread, wrapped to 360. The
      // eighth argument i / 16 is 0 for the first sixteen effects and 1 for the rest.
      const int a = Mod(180 * i + spread, 360);
      const auto [speed, fourth] = RandomArgs({48, 719});
      SpawnMovingEffect(a, 15, px + 48 * CosOf(a), r.y + 24, static_cast<float>(speed) * 0.05f + 1.0f, 32, 1, i / 16,
                        fourth);
    }
    const int fourth = RandomInt(719);
    SpawnMovingHighEffect(180, 101, px, r.y + 20, 1.5f, 24, 1, 200, fourth);
    shakeFrames = 36;
  }
  // The point effect repeats on every call while the frame is 5.
  if (r.frame == 5) PointEffect(px, r.y + 18);
}

void RunS11(PlayerRecord& r) {
  if (At(r, 1)) r.tmp1 = r.tmp2 = 0;
  if (At(r, 16)) StartPlayerSuper(r, 10);
  if (At(r, 20)) {
    SpawnObject(r, 0);
    // From 20 to 192, the sprite and the super aura are hidden.
    r.specialOverlayOff = 1;
    shakeFrames = 24;
    PlaySound(SE_JUMP);
    SpawnPuffRing(r.x, r.y, 24, 32);
  }
  // tmp2 at 1 spawns object 0 from 87; any other value spawns object 1.
  if (At(r, 128)) SpawnObjectFrom(r, r.tmp2 == 1 ? 0 : 1, 87);
  if (At(r, 192)) r.specialOverlayOff = 0;
}

void RunS12(PlayerRecord& r) {
  if (At(r, 1)) {
    // In the air the character only slows down. On the ground it takes off backward, against its
    // facing.
    if (r.jumpf != 0) {
      SlowDown(r);
    } else {
      TakeOff(r);
      r.dy = -1.25f;
      r.dx = -Sign(r);
      SpawnTakeoffPuffs(r.x, r.y, 255);
    }
  }
  DampSpeed(r.dx, 0.98f);
  DampSpeed(r.dy, 0.96f);
  if (PlayerTick() && r.time <= 31) SpawnScatter(164, r.x - 12, r.y - 24);
  if (At(r, 8)) PlaySound(SE_ACT07);
  if (At(r, 32)) SpawnHighEffect(131, 16, r.x, r.y - 12, 0, 0, 0);
  if (At(r, 48)) StartPlayerSuper(r, 11);
  if (At(r, 57)) PlaySound(SE_ACT09);
  // Everything below runs only on ticks from 57 to 235.
  if (!PlayerTick() || r.time < 57 || r.time > 235) return;
  // Facing 0 gives 690 and facing 1 gives 390.
  const int b = 690 - 300 * r.facing;
  const float cy = r.y - 12;
  if (Mod(r.time, 4) == 1) {
    SpawnObject(r, r.time);
    const int turn = RandomInt(40);
    // The sprite turns 160 plus a random step every 4 frames, wrapped to 720.
    r.spriteAngle = static_cast<uint16_t>(Mod(r.spriteAngle + 160 + turn, 720));
    SpawnHighEffect(100, 16, r.x + 8 * CosOf(b), cy + 8 * NegSinOf(b), Mod(b - 120 * r.facing + 780, 720), 0, 0);
    const int spread = RandomInt(48) + 24;
    // The streak's offset alternates sides every 4 frames.
    const int w = Mod(r.time / 4, 2) == 0 ? spread : -spread;
    SpawnStreak(b, r.x + 16 * CosOf(b + w), cy + 16 * NegSinOf(b + w));
    ShakeAtLeast(8);
  }
  SpawnMovingHighEffect(b, 157, r.x, cy, 12, 24, 1, Mod(90 * r.time, 720), b);
  SpawnFistFlash(r);
  if (Mod(r.time, 8) == 0) PointEffect(r.x, cy);
}

}  // namespace

void RunSuperTimeline(PlayerRecord& record) {
  PlayerRecord& r = record;
  // Attack numbers outside the twelve supers do nothing.
  switch (r.attackNo) {
    case AttackNo(S1): RunS1(r); break;
    case AttackNo(S2): RunS2(r); break;
    case AttackNo(S3): RunS3(r); break;
    case AttackNo(S4): RunS4(r); break;
    case AttackNo(S5): RunS5(r); break;
    case AttackNo(S6): RunS6(r); break;
    case AttackNo(S7): RunS7(r); break;
    case AttackNo(S8): RunS8(r); break;
    case AttackNo(S9): RunS9(r); break;
    case AttackNo(S10): RunS10(r); break;
    case AttackNo(S11): RunS11(r); break;
    case AttackNo(S12): RunS12(r); break;
    default: break;
  }
}
