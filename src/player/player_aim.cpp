// Steering attack objects: the nearest enemy ahead of the character, and the
// gradual turn of an object toward the target its side names.
#include <cmath>
#include <numbers>

#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "platform/random.h"
#include "player/player.h"
#include "stage/geometry.h"
#include "stage/stage_state.h"

namespace {

constexpr int BEHIND_SLACK = 16;  // px behind the point that still count
constexpr int BOX_SHRINK = 14;    // px taken off each side of a kind's box

// Edge distance along one axis to the kind's shrunk box, never below 0.
int64_t EdgeGap(float from, float to, int32_t half) {
  const int32_t gap = TruncToInt32(std::fabs(from - to) - static_cast<float>(half - BOX_SHRINK));
  return gap < 0 ? 0 : gap;
}

// A point around another attack object at angle `angle` and distance `distance`.
WorldPoint AroundObject(const AttackObject& centre, int angle, float distance) {
  return {centre.posX + CosOf(angle) * distance, centre.posY + NegSinOf(angle) * distance};
}

// The radius of the side-14 circle by the centre object's age.
int CircleRadius(int32_t t) {
  if (t < 128) return 4 * t;
  if (t < 192) return 2 * t + 256;
  if (t < 256) return 640;
  return (416 - t) * 4;
}

// The target point of an object's side; false when there is none (the
// object then keeps its flight).
bool AimPoint(const AttackObject& o, WorldPoint& target) {
  switch (o.side) {
    case 0: {
      // Mended: no remembered enemy, no turn.
      const EnemySlot* enemy = EnemyAt(lastEnemyTarget);
      if (enemy == nullptr) return false;
      target = BodyCentreOf(*enemy);
      return true;
    }
    case 1: target = PointOf(player); return true;
    case 2: target = {player.aimX + CosOf(player.KRAD) * 128, player.aimY + NegSinOf(player.KRAD) * 128}; return true;
    case 11:
    case 12:
    case 13: {
      // Mended: a pattern that names no object gives no point.
      const AttackObject* centre = AttackObjectAt(o.pattern);
      if (centre == nullptr) return false;
      const int angle = RandomInt(719);
      const int spread = RandomInt(o.side == 11 ? 80 : o.side == 12 ? 128 : 12);
      const int base = o.side == 11 ? 46 : o.side == 12 ? 64 : 4;
      target = AroundObject(*centre, angle, static_cast<float>(base + spread));
      return true;
    }
    case 14: {
      const AttackObject* centre = AttackObjectAt(o.pattern);
      if (centre == nullptr) return false;
      const int angle = WrapAngle(45 * o.patternArg + 4 * activeSpecials[2].loopTime);
      target = AroundObject(*centre, angle, static_cast<float>(CircleRadius(centre->age)));
      return true;
    }
    default: return false;  // sides 3..10 are never set: no turn
  }
}

}  // namespace

uint8_t FindNearestEnemy(int32_t radius, float x, float y, uint16_t& out, uint8_t requireLife) {
  out = NO_SLOT;
  const EnemySlot& boss = enemySlots[0];
  if (stageNumber == 6 && boss.phasesLeft == 2 && boss.pattern == 1) return 0;
  const int64_t r = radius;
  uint64_t bestDistance = static_cast<uint64_t>(r * r);
  const int ahead = player.facing == 0 ? 1 : -1;
  const int count = enemySlotCount < ENEMY_SLOT_COUNT ? enemySlotCount : ENEMY_SLOT_COUNT;
  for (int i = 0; i < count; ++i) {
    const EnemySlot& e = enemySlots[i];
    if (e.state == 0 || (requireLife != 0 && e.E_LIFE <= 0)) continue;
    const EnemyKindStats* stats = SlotAt(enemyKindStats, e.kind);
    if (stats == nullptr) continue;
    // Behind as the character sees it, even when the point is an object's.
    const float dx = e.E_X - x;
    if (std::fabs(dx) > BEHIND_SLACK && (dx > 0 ? 1 : -1) != ahead) continue;
    const int64_t ex = EdgeGap(x, e.E_X, stats->halfWidth);
    const int64_t ey = EdgeGap(y, e.E_Y, stats->halfHeight);
    const uint64_t distance = static_cast<uint64_t>(ex * ex + ey * ey);
    if (distance < bestDistance) {  // ties keep the lower slot
      out = static_cast<uint16_t>(i);
      bestDistance = distance;
    }
  }
  return out == NO_SLOT ? 0 : 1;
}

void AimAttackObject(AttackObject& o, int32_t minAge, int32_t maxAge, int16_t oldWeight, int16_t newWeight) {
  if (o.age <= minAge || o.age >= maxAge) return;
  WorldPoint target{};
  if (!AimPoint(o, target)) return;
  const int a =
      DirectionBetween(TruncToInt32(o.posX), TruncToInt32(o.posY), TruncToInt32(target.x), TruncToInt32(target.y));
  o.angle = static_cast<uint16_t>(a);
  const float wantX = CosOf(a) * o.speed;
  const float wantY = NegSinOf(a) * o.speed;
  const int k = newWeight * (slowMotionFrames == 0 ? 4 : 1);
  const int m = oldWeight;
  o.velX = (static_cast<float>(k) * wantX + static_cast<float>(m) * o.velX) / static_cast<float>(k + m);
  o.velY = (static_cast<float>(k) * wantY + static_cast<float>(m) * o.velY) / static_cast<float>(k + m);
  const int32_t scaledY = TruncToInt32(o.velY * 10000);
  const int32_t scaledX = TruncToInt32(o.velX * 10000);
  const double turn = std::atan2(static_cast<double>(scaledY), static_cast<double>(scaledX));
  o.angle = static_cast<uint16_t>(WrapAngle(720 - static_cast<int>(turn * 360 / std::numbers::pi)));
}
