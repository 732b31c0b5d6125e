// The close attacks' own scripts: the lunges and steps, homing on the
// remembered target, the extra objects of the finishers, AF1's dust and
// AF1C's rising kick, and the dives of JAD1 and JBD1's cousins.
#include <cmath>

#include "common/arith.h"
#include "player/behaviour_common.h"

namespace {

// The reach of the homing search of A1 and JA1.
constexpr int32_t HOMING_RADIUS = 224;

// The remembered target when this frame's search finds it again; nullptr
// when the search finds another enemy, nobody, or there is no target.
EnemySlot* HomingTarget(const PlayerRecord& r) {
  uint16_t found = NO_SLOT;
  FindNearestEnemy(HOMING_RADIUS, r.x, r.y, found, 0);
  EnemySlot* target = RememberedTarget();
  return target != nullptr && found == lastEnemyTarget ? target : nullptr;
}

// A1: homing to a point 24 px in front of the target, else a plain step.
void RunA1(PlayerRecord& r) {
  if (r.frame != 0) return;
  if (const EnemySlot* target = HomingTarget(r)) {
    r.dx = ApproachValue(4, r.dx, (target->E_X - 24 * Sign(r) - r.x) / 14);
  } else if (At(r, 1)) {
    r.dx = 2 * Sign(r);
  }
}

// JA1: homing in both axes toward the target's body.
void RunJA1(PlayerRecord& r) {
  if (r.frame != 0) return;
  const EnemySlot* target = HomingTarget(r);
  if (target == nullptr) return;
  const EnemyKindStats* stats = SlotAt(enemyKindStats, target->kind);
  const float centerY = stats != nullptr ? static_cast<float>(stats->centerY) : 0.0f;
  r.dx = ApproachValue(4, r.dx, (target->E_X - 24 * Sign(r) - r.x) / 32);
  r.dy = ApproachValue(4, r.dy, (target->E_Y + centerY - r.y) / 32);
}

// A3 and A3C: a step back, then the counter of the flurry's frames.
void RunA3(PlayerRecord& r, bool charged) {
  if (AtFrame(r, 1, 1)) r.dx = -2 * Sign(r);
  if (AtFrame(r, 3, 1)) r.tmp1 = 0;
  if (InFrames(r, 3, 8) && PlayerTick()) {
    r.tmp1 += 1;
    if (!charged && Mod(r.tmp1, 4) == 2 && r.tmp1 < 20) SpawnObject(r, r.tmp1 / 4);
  }
  if (charged && AtFrame(r, 3, 1)) SpawnObject(r, 100);
}

void RunA3_2C(PlayerRecord& r) {
  if (AtFrame(r, 2, 1)) {
    PlaySound(SE_HIT00);
    PlaySound(SE_ACT00);
    const int angle = RandomInt(719);
    SpawnEffect(0, 8, r.x + 36 * Sign(r), r.y - 12, 0, static_cast<uint16_t>(angle), 0);
  }
  if (InFrames(r, 2, 3)) r.dx = -2.5f * Sign(r);
}

// The pair of objects of a finisher, from action 54.
void SpawnPairFrom54(const PlayerRecord& r, int first) {
  if (!AtFrame(r, 3, 1)) return;
  SpawnObjectFrom(r, first, 54);
  SpawnObjectFrom(r, first + 1, 54);
}

void RunAF1(PlayerRecord& r) {
  if (AtFrame(r, 2, 1)) r.dx = -5.5f * Sign(r);
  if (AtFrame(r, 3, 1)) {
    SpawnDustBurst(static_cast<float>(TruncToInt32(r.x + 42 * Sign(r))), r.y);
    ShakeAtLeast(16);
    PlaySound(SE_SHOT04);
  }
}

// AF1C: invincible through the rise; takes off in frame 11.
void RunAF1C(PlayerRecord& r) {
  if (r.frame <= 12) r.muteki = 4;
  if (r.frame == 11) {
    r.dy = -4;
    r.dx = 0.5f * Sign(r);
    if (At(r, 1)) {
      TakeOff(r);
      PlaySound(SE_JUMP);
    }
  }
  if (AtFrame(r, 12, 4)) r.dy /= 2;
  if ((r.frame == 12 && r.time >= 4) || r.frame > 12) ApplyGravity(r, 0.08f);
}

void RunJA2(PlayerRecord& r) {
  if (!AtFrame(r, 0, 1)) return;
  const EnemySlot* target = RememberedTarget();
  if (target != nullptr && std::fabs(target->E_X - r.x) > 256) r.dx = 0.5f * Sign(r);
}

// JAD1 and JAD1C: hang, dive, and the landing frames from frame 7 whenever
// the ground comes.
void RunJAD1(PlayerRecord& r, bool charged) {
  const float s = Sign(r);
  if (InFrames(r, 0, 2)) r.dx = r.dy = 0;
  if (AtFrame(r, 3, 1)) {
    r.dy = charged ? 12.5f : 10.0f;
    r.dx = (charged ? 3.125f : 2.5f) * s;
  }
  if (InFrames(r, 0, 6) && r.jumpf == 0) {
    r.frame = 7;
    r.time = 0;
  }
  if (charged && InFrames(r, 3, 6)) r.muteki = 4;
  if (AtFrame(r, 7, 1)) {
    const float fx = r.x + 36 * s;
    SpawnHighEffect(71, 48, fx, r.y - 12, 1 - r.facing, 0, 0);
    SpawnDustParticles(LAYER_HIGH, fx, r.y, r.facing);
    SpawnDustPuffs(LAYER_HIGH, fx, r.y);
    ShakeAtLeast(16);
  }
  if (AtFrame(r, 8, 1)) SpawnObjectFrom(r, 0, 55);
}

void RunJAD2(PlayerRecord& r) {
  if (r.frame == 0 && r.time <= 1) r.tmp1 = 0;
  if (AtFrame(r, 4, 1)) SpawnObject(r, 0);
}

}  // namespace

void RunCloseAttack(PlayerRecord& record) {
  PlayerRecord& r = record;
  // Damping before the script.
  switch (r.attackNo) {
    case AttackNo(JA1):
    case AttackNo(JA2):
    case AttackNo(JA3): DampSpeeds(r, 0.98f); break;
    case AttackNo(JAD2):
      if (r.tmp1 == 1)
        ApplyGravity(r, 0.1f);  // the bounce after a landed hit
      else
        DampSpeeds(r, 0.98f);
      break;
    default: break;
  }

  switch (r.attackNo) {
    case AttackNo(A1): RunA1(r); break;
    case AttackNo(JA1): RunJA1(r); break;
    case AttackNo(A2):
    case AttackNo(A2C):
      if (AtFrame(r, 3, 1)) r.dx = 2 * Sign(r);
      break;
    case AttackNo(A3): RunA3(r, false); break;
    case AttackNo(A3C): RunA3(r, true); break;
    case AttackNo(A3_2C): RunA3_2C(r); break;
    case AttackNo(A4):
    case AttackNo(JA3): SpawnPairFrom54(r, 0); break;
    case AttackNo(A4C):
    case AttackNo(JA3C): SpawnPairFrom54(r, 3); break;
    case AttackNo(AF1): RunAF1(r); break;
    case AttackNo(AF1C): RunAF1C(r); break;
    case AttackNo(AD1): r.crouching = 1; break;
    case AttackNo(AD2):
      if (AtFrame(r, 3, 1)) SpawnObjectFrom(r, 2, 54);
      break;
    case AttackNo(AD2C):
      if (AtFrame(r, 3, 1)) SpawnObjectFrom(r, 5, 54);
      break;
    case AttackNo(JA2): RunJA2(r); break;
    case AttackNo(JAD1): RunJAD1(r, false); break;
    case AttackNo(JAD1C): RunJAD1(r, true); break;
    case AttackNo(JAD2):
    case AttackNo(JAD2C): RunJAD2(r); break;
    default: break;
  }
}
