// The gauge attacks' own scripts: the lunges with their trails, B3's volley
// and spiral leading into B3_2, BD1's ground blast and JBD1's dive.
#include "common/arith.h"
#include "platform/random.h"
#include "player/behaviour_common.h"

namespace {

// A gimmick that starts BD1 marks it with this in tmp1.
constexpr int32_t STARTED_BY_GIMMICK = 999;

// On frame 1 the lunge speed is set to 3 toward the facing side. During frame 2, a spawn happens
// on each counted tick whose time is 1 more than a multiple of 5 and under 40. Those are times 1,
// 6, …, 36, so eight spawns in all. Their parameter alternates by Mod(time / 5, 2): time 1 gives
// 0, time 6 gives 1, time 36 gives 1. At frame 2, time 48, the attack hands over to B3_2.
void RunB3(PlayerRecord& r) {
  if (AtFrame(r, 1, 1)) r.dx = 3 * Sign(r);
  if (r.frame == 2 && PlayerTick() && r.time < 40 && Mod(r.time, 5) == 1) SpawnObject(r, Mod(r.time / 5, 2));
  RunB3Spiral(r);
  if (AtFrame(r, 2, 48)) StartPlayerAttack(r, AttackNo(B3_2));
}

void RunBD1(PlayerRecord& r) {
  r.muteki = 2;
  // A gimmick-started BD1 only shakes and plays the sound at frame 4. It clears the marker at
  // frame 5 and returns, so neither the side effects nor the two objects of the normal path
  // appear.
  if (r.tmp1 == STARTED_BY_GIMMICK) {
    if (AtFrame(r, 4, 1)) {
      ShakeAtLeast(16);
      PlaySound(SE_ACT13);
    }
    if (AtFrame(r, 5, 1)) r.tmp1 = 0;
    return;
  }
  if (AtFrame(r, 4, 1)) {
    SpawnHighEffect(71, 48, r.x - 58, r.y - 12, 0, 0, 0);
    SpawnHighEffect(71, 48, r.x + 58, r.y - 12, 0, 0, 0);
    for (const float side : {-58.0f, 58.0f}) {
      SpawnDustParticles(LAYER_HIGH, r.x + side, r.y);
      SpawnDustPuffs(LAYER_HIGH, r.x + side, r.y);
    }
    ShakeAtLeast(16);
    PlaySound(SE_ACT13);
  }
  if (AtFrame(r, 5, 1)) {
    SpawnObject(r, 0);
    SpawnObject(r, 1);
  }
}

void RunJBD1(PlayerRecord& r) {
  const float s = Sign(r);
  // Frames 0 to 3 hold the character still. Frame 4 dives at dy 8 and clears tmp1, so the slow
  // motion on landing needs tmp1 set to 1 after the dive starts.
  if (InFrames(r, 0, 3)) r.dx = r.dy = 0;
  if (AtFrame(r, 4, 1)) {
    r.dy = 8;
    r.tmp1 = 0;
  }
  if (r.frame == 4 && PlayerTick()) SpawnHighEffect(19, 24, r.x + 8 * s, r.y + 24, 0, 0, 0);
  // Touching ground (jumpf 0) at any frame from 0 to 4 skips straight to frame 5 with its time
  // reset, and the landing effects fire once there.
  if (InFrames(r, 0, 4) && r.jumpf == 0) {
    r.frame = 5;
    r.time = 0;
    if (r.tmp1 == 1) SlowMotionAtLeast(8);
    ShakeAtLeast(24);
    PlaySound(SE_ACT13);
    SpawnPuffRing(r.x + 24 * s, r.y);
    SpawnDustPair(r.x + 24 * s, r.y + 18, 12);
  }
}

}  // namespace

void RunGaugeAttack(PlayerRecord& record) {
  PlayerRecord& r = record;
  // JB1 damps both speeds by 0.95. Every other attack numbered up to BD1 takes 0.98 with the third
  // argument set. Attacks numbered above BD1 are not damped here.
  if (r.attackNo == AttackNo(JB1))
    DampSpeeds(r, 0.95f);
  else if (r.attackNo <= AttackNo(BD1))
    DampSpeeds(r, 0.98f, true);

  switch (r.attackNo) {
    case AttackNo(B1):
      if (AtFrame(r, 3, 1)) r.dx = 3 * Sign(r);
      RunB1Trail(r, 0);
      break;
    case AttackNo(JB1): RunB1Trail(r, 0); break;
    case AttackNo(B2):
      if (AtFrame(r, 3, 1)) r.dx = 3 * Sign(r);
      RunB2Trail(r);
      break;
    case AttackNo(B3): RunB3(r); break;
    case AttackNo(B3_2):
      if (InFrames(r, 3, 5)) r.dx = 5 * Sign(r);
      RunB1Trail(r, 32);
      break;
    case AttackNo(BD1): RunBD1(r); break;
    case AttackNo(JBD1): RunJBD1(r); break;
    default: break;
  }
}
