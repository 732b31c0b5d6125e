// The chain segments (kind 28): the hittable body of the stage-4 boss, spawned
// by the boss into the slots after its own and driven through slot 0's fields.
// By the boss's phases left they form a serpent led by its head (slot 16), two
// arms and two legs placed around the boss by the pose table, or independent
// turrets that fire the boss's objects and can be shot down one by one. The
// segments load only the six common body rows; the boss's set-up and motion
// give the objects they fire their behaviour.
#include <cstdint>

#include "bosses/boss.h"
#include "common/arith.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "enemies/kinds/kinds.h"
#include "enemies/motion_tables.h"
#include "frame/frame_state.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/geometry.h"
#include "stage/map.h"
#include "stage/sound.h"
#include "stage/stage_state.h"

// ---------------------------------------------------------------------------
// The pose table: for each of the 9 poses the offset of segments 0..21 from
// their anchor point and the anchor they hang from (0 upper left, 1 upper
// right, 2 lower left, 3 lower right). Pose 2 hangs segments 17..21 from
// anchor 0; only the anchors of the legs (2, 3) are read there.
// ---------------------------------------------------------------------------

const LimbPose limbPoses[LIMB_POSE_COUNT * LIMB_SEGMENT_COUNT] = {
    // pose 0
    {-28, 25, 2},
    {-66, 64, 2},
    {-114, 86, 2},
    {-120, 168, 2},
    {-132, 200, 2},
    {28, 25, 3},
    {66, 64, 3},
    {114, 86, 3},
    {120, 168, 3},
    {132, 200, 3},
    {-30, -11, 0},
    {-82, -24, 0},
    {-140, -20, 0},
    {-220, -8, 0},
    {-273, 22, 0},
    {-311, 65, 0},
    {30, -11, 1},
    {82, -24, 1},
    {140, -20, 1},
    {220, -8, 1},
    {273, 22, 1},
    {311, 65, 1},
    // pose 1
    {-28, 25, 2},
    {-82, 48, 2},
    {-134, 86, 2},
    {-140, 148, 2},
    {-155, 176, 2},
    {28, 25, 3},
    {82, 48, 3},
    {134, 86, 3},
    {140, 148, 3},
    {155, 176, 3},
    {-30, -11, 0},
    {-88, -15, 0},
    {-148, -12, 0},
    {-207, 12, 0},
    {-255, 74, 0},
    {-291, 115, 0},
    {30, -11, 1},
    {88, -15, 1},
    {148, -12, 1},
    {207, 12, 1},
    {255, 74, 1},
    {291, 115, 1},
    // pose 2
    {-28, 25, 2},
    {-84, 36, 2},
    {-138, 54, 2},
    {-140, 98, 2},
    {-155, 146, 2},
    {28, 25, 3},
    {84, 36, 3},
    {138, 54, 3},
    {140, 98, 3},
    {155, 146, 3},
    {-30, -11, 0},
    {-88, -23, 0},
    {-148, -30, 0},
    {-207, -26, 0},
    {-225, 44, 0},
    {-256, 85, 0},
    {30, -11, 1},
    {88, -23, 0},
    {148, -30, 0},
    {207, -26, 0},
    {225, 44, 0},
    {256, 85, 0},
    // pose 3
    {-28, -25, 2},
    {-82, -48, 2},
    {-134, -66, 2},
    {-140, -8, 2},
    {-155, 36, 2},
    {28, 25, 3},
    {82, 48, 3},
    {134, 86, 3},
    {140, 148, 3},
    {155, 176, 3},
    {-30, -11, 0},
    {-88, -15, 0},
    {-148, -12, 0},
    {-207, 12, 0},
    {-255, 74, 0},
    {-291, 115, 0},
    {30, -11, 1},
    {88, -15, 1},
    {148, -12, 1},
    {207, 12, 1},
    {255, 74, 1},
    {291, 115, 1},
    // pose 4
    {-28, 25, 2},
    {-82, 48, 2},
    {-134, 86, 2},
    {-140, 148, 2},
    {-155, 176, 2},
    {28, -25, 3},
    {82, -48, 3},
    {134, -66, 3},
    {140, -8, 3},
    {155, 36, 3},
    {-30, -11, 0},
    {-88, -15, 0},
    {-148, -12, 0},
    {-207, 12, 0},
    {-255, 74, 0},
    {-291, 115, 0},
    {30, -11, 1},
    {88, -15, 1},
    {148, -12, 1},
    {207, 12, 1},
    {255, 74, 1},
    {291, 115, 1},
    // pose 5
    {-28, 25, 2},
    {-84, 36, 2},
    {-138, 54, 2},
    {-140, 98, 2},
    {-155, 146, 2},
    {28, 25, 3},
    {84, 36, 3},
    {138, 54, 3},
    {140, 98, 3},
    {155, 146, 3},
    {-30, -11, 0},
    {-88, -15, 0},
    {-148, -12, 0},
    {-207, 12, 0},
    {-270, 46, 0},
    {-291, 84, 0},
    {30, -11, 1},
    {88, -15, 1},
    {148, -12, 1},
    {207, 12, 1},
    {270, 46, 1},
    {291, 84, 1},
    // pose 6
    {-28, 25, 2},
    {-84, 36, 2},
    {-138, 54, 2},
    {-140, 98, 2},
    {-155, 146, 2},
    {28, 25, 3},
    {84, 36, 3},
    {138, 54, 3},
    {140, 98, 3},
    {155, 146, 3},
    {-30, -11, 0},
    {-70, -5, 0},
    {-110, 8, 0},
    {-108, 52, 0},
    {-38, 78, 0},
    {14, 84, 0},
    {30, -11, 1},
    {70, -5, 1},
    {110, 8, 1},
    {108, 52, 1},
    {38, 78, 1},
    {-14, 84, 1},
    // pose 7
    {-28, -25, 2},
    {-38, -48, 2},
    {-52, -66, 2},
    {-36, -8, 2},
    {-32, 36, 2},
    {28, -25, 3},
    {38, -48, 3},
    {52, -66, 3},
    {36, -8, 3},
    {32, 36, 3},
    {-30, -11, 0},
    {-88, -23, 0},
    {-148, -30, 0},
    {-227, -26, 0},
    {-290, -10, 0},
    {-340, -10, 0},
    {30, -11, 1},
    {88, -23, 1},
    {148, -30, 1},
    {227, -26, 1},
    {290, -10, 1},
    {340, -10, 1},
    // pose 8
    {-28, 25, 2},
    {-18, 76, 2},
    {-18, 130, 2},
    {4, 190, 2},
    {0, 238, 2},
    {28, 25, 3},
    {18, 76, 3},
    {18, 130, 3},
    {-4, 190, 3},
    {0, 238, 3},
    {-30, -11, 0},
    {-88, -28, 0},
    {-148, -40, 0},
    {-227, -56, 0},
    {-290, -70, 0},
    {-340, -90, 0},
    {30, -11, 1},
    {88, -28, 1},
    {148, -40, 1},
    {227, -56, 1},
    {290, -70, 1},
    {340, -90, 1},
};
static_assert(sizeof limbPoses / sizeof limbPoses[0] == LIMB_POSE_COUNT * LIMB_SEGMENT_COUNT);

namespace {

// The anchor points around the boss and the facing each gives its segments.
struct LimbAnchor {
  int16_t dx, dy;
  uint8_t facing;
};
constexpr LimbAnchor kLimbAnchors[] = {
    {-74, -40, 0},  // 0 upper left
    {74, -40, 1},   // 1 upper right
    {-48, 56, 0},   // 2 lower left
    {48, 56, 1},    // 3 lower right
};
static_assert(sizeof kLimbAnchors / sizeof kLimbAnchors[0] == 4);

constexpr int16_t SEGMENT_ARMOUR = -2;
constexpr int16_t TURRET_DYING_GUARD = 2;
constexpr int SEGMENT_BOSS_SLOT = 0;
constexpr int SERPENT_HEAD_SLOT = 16;   // the head, processed last: it lays the chain
constexpr int SERPENT_TAIL_PLACE = 15;  // the tail end's place in the chain
constexpr int SERPENT_LINK = 96;        // each segment trails this far behind the next
constexpr int HAND_LEFT_SLOT = 16;      // the tips of the upper limbs
constexpr int HAND_RIGHT_SLOT = 22;
constexpr int16_t TURRET_FLOOR_LIFE = 6400;
constexpr uint16_t TURRET_DYING = 9;

// Boss rows of the objects the segments fire.
constexpr int BOSS_ROW_SHOT = 7;
constexpr int BOSS_ROW_SPREAD = 16;
constexpr int BOSS_ROW_VOLLEY = 18;

// Boss rows of the running phase, by which an appearing segment sets itself up.
constexpr int ROW_SERPENT = 0;
constexpr int ROW_BODY = 2;
constexpr int ROW_ATTENDANTS = 4;

struct SegmentVec {
  float x, y;
};

EnemySlot& SegmentBoss() { return enemySlots[SEGMENT_BOSS_SLOT]; }

bool SegmentBodyPaused() { return SegmentBoss().hitStop != 0 || enemySlots[SERPENT_HEAD_SLOT].hitStop != 0; }

// One object of the boss's `row` fired from a copy of slot 0 (frame and timer
// 0); with `facingOf` the copy takes that segment's facing.
void FireBossRow(int row, int pattern, const EnemySlot* facingOf = nullptr) {
  EnemySlot copy = SegmentBoss();
  copy.action = static_cast<uint8_t>(row);
  copy.frame = 0;
  copy.E_TIME = 0;
  if (facingOf != nullptr) copy.facing = facingOf->facing;
  SpawnEnemyAttackObject(copy, pattern, 0);
}

// Frees the segment with a defeat burst.
void BurstSegment(EnemySlot& e) {
  e.state = ENEMY_FREE;
  if (lastEnemyTarget == e.slot) lastEnemyTarget = NO_SLOT;
  SpawnDefeatBurst(e);
}

// The glitter and motes around the serpent and the limbs, on ticks.
void SegmentAmbience(const EnemySlot& e) {
  if (!OnTick()) return;
  const int c = e.slot * 137 + G_TIME;
  if (Mod(c, 32) == 17) {
    const auto [dx, dy, value, angle] = RandomArgs({96, 96, 12, 719});
    SpawnHighEffect(128, 24, e.E_X - 48 + static_cast<float>(dx), e.E_Y - 48 + static_cast<float>(dy), 100 + value,
                    static_cast<uint16_t>(angle), 0);
  } else if (Mod(c, 16) == 1) {
    const auto [heading, dx, dy, speed, third, fourth] = RandomArgs({360, 96, 96, 16, 19, 719});
    SpawnMovingHighEffect(heading, 130, e.E_X - 48 + static_cast<float>(dx), e.E_Y - 48 + static_cast<float>(dy),
                          0.2f + 0.05f * static_cast<float>(speed), 32, 1, third, fourth);
  }
}

// ---------------------------------------------------------------------------
// The serpent
// ---------------------------------------------------------------------------

void SerpentMoveAlong(EnemySlot& e, int heading, float perQuarterStep) {
  const float m = perQuarterStep * static_cast<float>(QuarterSteps());
  e.E_X += CosOf(heading) * m;
  e.E_Y += NegSinOf(heading) * m;
}

// Puts `slot` 96 px behind (x, y) along `heading`.
void SerpentPlaceBehind(int slot, float x, float y, int heading) {
  EnemySlot& s = enemySlots[slot];
  s.E_X = x + SERPENT_LINK * CosOf(heading + 360);
  s.E_Y = y + SERPENT_LINK * NegSinOf(heading + 360);
}

// Each of slots 15 down to 1 trails behind the next one along that one's
// heading; slot 15 behind the head along the head's.
void LaySerpentChain(int headHeading) {
  const EnemySlot& head = enemySlots[SERPENT_HEAD_SLOT];
  SerpentPlaceBehind(SERPENT_HEAD_SLOT - 1, head.E_X, head.E_Y, headHeading);
  for (int i = SERPENT_HEAD_SLOT - 2; i >= 1; --i) {
    const EnemySlot& next = enemySlots[i + 1];
    SerpentPlaceBehind(i, next.E_X, next.E_Y, next.angle);
  }
}

// A heading of the undulating, coiling or vertical run; the head then moves
// and lays the chain.
void SteerSerpent(EnemySlot& e, int heading, float speed) {
  e.angle = static_cast<uint16_t>(WrapAngle(heading));
  if (e.pattern != 0) return;  // only the head moves
  SerpentMoveAlong(e, heading, speed);
  LaySerpentChain(heading);
}

// The charge: the head and the tail end lunge and pull back, each placing one
// segment behind it; the rest of the chain keeps its place.
void ChargeSerpent(EnemySlot& e, const EnemySlot& boss) {
  const bool head = e.pattern == 0;
  if (!head && e.pattern != SERPENT_TAIL_PLACE) return;
  const bool right = boss.facing == 0;
  const int heading = head == right ? 140 : 220;
  e.angle = static_cast<uint16_t>(heading);
  SerpentMoveAlong(e, heading, boss.E_TIME < 360 ? 2.5f : -2.5f);
  SerpentPlaceBehind(head ? 2 : SERPENT_TAIL_PLACE, e.E_X, e.E_Y, heading);
  if (!head) e.angle = static_cast<uint16_t>(WrapAngle(heading + 360));
}

void StirSerpentDust(const EnemySlot& e) {
  if (!OnTick() || Mod(G_TIME, 8) != 1) return;
  if (e.E_Y < 500 || e.E_Y >= 640 || e.E_X <= 0 || e.E_X >= static_cast<float>(mapWidthPx)) return;
  RaiseShake(12);
  for (int k = 0; k < 2; ++k) {
    const auto [fourth, speed, dx] = RandomArgs({719, 48, 40});
    const int turn = RandomInt(1);
    const int spread = RandomInt(80);
    const float x = k == 0 ? e.E_X - 40 + static_cast<float>(dx) : e.E_X + static_cast<float>(dx);
    SpawnMovingHighEffect(230 - 180 * turn + spread, 15, x, 544, 0.3f + 0.02f * static_cast<float>(speed), 32, 1,
                          Mod((e.slot + G_TIME) / 3, 2), fourth);
  }
  if (Mod(G_TIME, 16) == 1) PlaySoundEffect(SE_ACT25, PLAY_BACKGROUND);
}

void ThinkSegmentSerpent(EnemySlot& e) {
  SegmentAmbience(e);
  e.E_DX = 0;
  e.E_DY = 0;
  const EnemySlot& boss = SegmentBoss();
  if (boss.speed == 0 || boss.E_TIME < 60 || SegmentBodyPaused()) return;
  const int b = boss.patternArg;
  const int a = e.patternArg;
  const bool right = boss.facing == 0;
  switch (boss.pattern) {
    case 0: {  // undulating
      const int wave = Mod((b - a + 720) * 12, 720);
      const int heading = right ? 200 - TruncToInt32(80 * CosOf(wave)) : 160 - TruncToInt32(-80 * CosOf(wave));
      SteerSerpent(e, heading, 2);
      break;
    }
    case 1:  // coiling
      if (b < 310) SteerSerpent(e, right ? (a - b) * 2 + 780 : (b - a) * 2 + 300, 2);
      break;
    case 2: SteerSerpent(e, b < 150 ? 180 : 540, 4); break;  // the vertical run
    case 3: ChargeSerpent(e, boss); break;
    default: break;
  }
  StirSerpentDust(e);
}

// ---------------------------------------------------------------------------
// The limbs
// ---------------------------------------------------------------------------

const LimbPose* SegmentPoseAt(int pose, int segment) {
  if (pose < 0 || pose >= LIMB_POSE_COUNT || segment < 0 || segment >= LIMB_SEGMENT_COUNT) return nullptr;
  return &limbPoses[pose * LIMB_SEGMENT_COUNT + segment];
}

// The wait of segment p before it heads for the assembled body.
int32_t SegmentAssemblyWait(int p) {
  if (p < 5) return 12 * (p + 2);
  if (p < 10) return 12 * (p - 3);
  if (p < 16) return 12 * p - 120;
  return 12 * p - 192;
}

// Segment p's offset in `pose`; the legs' dx scaled by their stride
// percentage (the boss's for anchor 2, slot 1's for anchor 3) as `scaleBy`
// hangs the segment.
SegmentVec SegmentLimbTarget(int pose, int p, int scaleBy) {
  const LimbPose& t = *SegmentPoseAt(pose, p);
  int dx = t.dx;
  const int anchor = SegmentPoseAt(scaleBy, p)->anchor;
  if (anchor == 2) dx = dx * SegmentBoss().patternArg / 100;
  if (anchor == 3) dx = dx * enemySlots[1].patternArg / 100;
  return {static_cast<float>(dx), static_cast<float>(t.dy)};
}
SegmentVec SegmentLimbTarget(int pose, int p) {
  const LimbPose& t = *SegmentPoseAt(pose, p);
  return {static_cast<float>(t.dx), static_cast<float>(t.dy)};
}

struct SegmentLimbFrame {
  EnemySlot& e;
  const EnemySlot& boss;
  SegmentVec anchor;  // P
  SegmentVec rel;     // position - P

  // velocity = (t - rel) / (divX, divY), plus the boss's when `withBoss`.
  void Head(SegmentVec t, float divX, float divY, bool withBoss) {
    e.E_DX = (t.x - rel.x) / divX + (withBoss ? boss.E_DX : 0.0f);
    e.E_DY = (t.y - rel.y) / divY + (withBoss ? boss.E_DY : 0.0f);
  }
  void Head(SegmentVec t, float div, bool withBoss) { Head(t, div, div, withBoss); }
  void SitAt(SegmentVec t) {
    e.E_X = anchor.x + t.x;
    e.E_Y = anchor.y + t.y;
  }
};

void AssembleSegmentLimb(SegmentLimbFrame& f, int p, int32_t be) {
  if (f.e.E_TIME < SegmentAssemblyWait(p)) return;
  if (be <= 240) {
    f.Head(SegmentLimbTarget(0, p), 90, false);
    return;
  }
  const int legAnchor = SegmentPoseAt(1, p)->anchor;
  if (f.boss.E_Y == 222.0f && (legAnchor == 2 || legAnchor == 3)) {
    f.SitAt(SegmentLimbTarget(1, p));
    f.e.E_DX = 0;
    f.e.E_DY = 0;
  } else {
    f.Head(SegmentLimbTarget(1, p), 90, true);
  }
}

void StepSegmentLimb(SegmentLimbFrame& f, int p, int q, int32_t be) {
  const SegmentVec t = SegmentLimbTarget(be < 60 ? q : 2, p, q);
  if (be < 60) {
    f.Head(t, 64, 128, true);
  } else if (be == 60) {
    if (OnTick()) f.Head(t, 32, false);
  } else if (be >= 68) {
    f.SitAt(t);
    f.e.E_DX = f.boss.E_DX;
    f.e.E_DY = f.boss.E_DY;
  } else if (SegmentPoseAt(q, p)->anchor != (q == 3 ? 2 : 3)) {
    f.Head(t, 32, true);  // the stepping leg keeps its swing
  }
}

void SwingSegmentLimb(SegmentLimbFrame& f, int p, int q, int32_t be) {
  const SegmentVec t = SegmentLimbTarget(q == 6 && be > 89 ? 2 : q, p);
  if (q == 5) {
    f.Head(t, p <= 10 ? 540.0f : 60.0f, false);
  } else if (OnTick() && be == 1) {
    f.Head(t, 32, false);
  } else if (OnTick() && be == 9) {
    f.e.E_DX = 0;
    f.e.E_DY = 0;
  } else if (be >= 90) {
    f.Head(t, 60, false);
  }
  f.e.E_DX += f.boss.E_DX;  // also onto a velocity kept from an earlier frame
  f.e.E_DY += f.boss.E_DY;
}

void StampSegmentLimb(SegmentLimbFrame& f, int p, int q, int32_t be) {
  if (q == 7) {
    f.Head(SegmentLimbTarget(7, p), 60, true);
    return;
  }
  const SegmentVec t = SegmentLimbTarget(be > 103 ? 1 : 8, p);
  if (OnTick() && be == 1) {
    f.Head(t, 32, false);
    f.e.E_DY += 3.0f;
  } else if (be >= 9 && be <= 103) {
    f.e.E_DX = 0;
    f.e.E_DY = 0;
  } else if (be >= 104) {
    f.Head(t, 32, true);
  }
}

// The legs' vertical swing eased toward the feet, which stay on the ground.
void EaseSegmentLegs(EnemySlot& e, int p, int q) {
  if (q == 1 || q == 2 || q == 5 || q == 6) {
    if (p == 2 || p == 7) e.E_DY *= 0.75f;
    if (p == 3 || p == 8) e.E_DY *= 0.5f;
    if (p == 4 || p == 9) e.E_DY = 0;
  } else if ((q == 3 && p == 9) || (q == 4 && p == 4)) {
    e.E_DY = 0;  // the grounded foot
  }
}

// The hands' attack counter: volleys of the boss's row 18 while it runs from
// 1, and the aimed strikes from 200.
void RunSegmentHand(EnemySlot& e) {
  if (e.slot != HAND_LEFT_SLOT && e.slot != HAND_RIGHT_SLOT) return;
  if (e.patternArg == 0 || !OnTick()) return;
  const bool left = e.slot == HAND_LEFT_SLOT;
  const bool fromStrike = e.patternArg >= 200;
  const int c = ++e.patternArg;
  if (!fromStrike) {
    if (c >= 80 && c < 170 && c % 8 == 1)
      for (int k = 0; k < 9; ++k) FireBossRow(BOSS_ROW_VOLLEY, (left ? 0 : 10) + k);
    if (HardDifficulty() && SegmentBoss().pattern != 0) {
      if (c == 170) SpawnHighEffect(131, 16, e.E_X, e.E_Y + 24, 0, 0, 0);
      if (c == 194) {
        FireBossRow(BOSS_ROW_SHOT, left ? 315 : 321, &e);
        RaiseShake(12);
      }
    }
    if (c >= 200) e.patternArg = 0;
    return;
  }
  const bool strike = c == 230 || (HardDifficulty() && (c == 210 || c == 250 || c == 270 || c == 290));
  if (strike) FireBossRow(BOSS_ROW_VOLLEY, left ? 20 : 21);
  if (c >= 480) e.patternArg = 0;
}

void ThinkSegmentLimb(EnemySlot& e) {
  SegmentAmbience(e);
  if (SegmentBodyPaused()) return;
  const EnemySlot& boss = SegmentBoss();
  const int p = e.pattern;
  const LimbPose* hung = SegmentPoseAt(0, e.slot - 1);
  // A segment outside the body's 22 slots or places has no anchor or pose: it stays.
  if (hung == nullptr || SegmentPoseAt(0, p) == nullptr) return;
  const LimbAnchor& a = kLimbAnchors[hung->anchor];
  e.facing = a.facing;
  SegmentLimbFrame f{e, boss, {boss.E_X + a.dx, boss.E_Y + a.dy}, {}};
  f.rel = {e.E_X - f.anchor.x, e.E_Y - f.anchor.y};
  const int q = boss.pattern;
  const int32_t be = boss.E_TIME;
  switch (q) {
    case 0: AssembleSegmentLimb(f, p, be); break;
    case 1:
    case 2: f.Head(SegmentLimbTarget(q, p, q), 540, true); break;
    case 3:
    case 4: StepSegmentLimb(f, p, q, be); break;
    case 5:
    case 6: SwingSegmentLimb(f, p, q, be); break;
    case 7:
    case 8: StampSegmentLimb(f, p, q, be); break;
    default: break;
  }
  EaseSegmentLegs(e, p, q);
  MoveEnemyBySpeeds(e, false);
  RunSegmentHand(e);
}

// ---------------------------------------------------------------------------
// The turrets
// ---------------------------------------------------------------------------

void SegmentTurretGlow(const EnemySlot& e) {
  const int angle = RandomInt(719);
  SpawnHighEffect(131, 16, e.E_X, e.E_Y, 0, static_cast<uint16_t>(angle), 0);
}

void SegmentTurretShot(const EnemySlot& e, int row, int pattern) {
  FireBossRow(row, pattern, &e);
  RaiseShake(12);
}

void SegmentDyingTurret(EnemySlot& e) {
  e.guard = TURRET_DYING_GUARD;
  const int32_t t = e.E_TIME;
  if (OnTick() && t == 1) {
    const int angle = RandomInt(719);
    SpawnEffect(141, 120, e.E_X, e.E_Y, 0, static_cast<uint16_t>(angle), 0);
    RaiseShake(18);
    PlaySoundEffect(SE_EDEAD, PLAY_BACKGROUND);
    PlaySoundEffect(SE_ACT09, PLAY_BACKGROUND);
  }
  if (OnTick() && t >= 48 && t <= 107 && t % 2 == 1) {
    const auto [dx, dy] = RandomArgs({32, 32});
    SpawnOrb(0, e.E_X - 16 + static_cast<float>(dx), e.E_Y - 16 + static_cast<float>(dy));
  }
  RaiseShake(t / 8 + 1);
  if (t >= 120) {
    e.state = ENEMY_FREE;
    EnemySlot& boss = SegmentBoss();
    if (boss.pattern > 0) boss.pattern -= 1;  // mended: the count never wraps below none
    boss.E_TIME = 0;
  }
}

void ThinkSegmentTurret(EnemySlot& e) {
  if (e.pattern != TURRET_DYING && e.E_LIFE <= TURRET_FLOOR_LIFE) {
    e.E_LIFE = TURRET_FLOOR_LIFE;
    e.pattern = TURRET_DYING;
    e.E_TIME = 0;
    e.guard = TURRET_DYING_GUARD;
    if (lastEnemyTarget == e.slot) lastEnemyTarget = NO_SLOT;
  }
  const int s = e.slot;
  const int32_t t = e.E_TIME;
  const bool tick = OnTick();
  switch (e.pattern) {
    case 0:
      if (tick && t == 1) SpawnStageEffect(16, 9999, e.E_X, 0);
      if (t >= 180) {
        e.E_TIME = 0;
        e.pattern = 1;
      }
      break;
    case 2:
    case 3:
    case 4:
      if (tick && t == 1) SegmentTurretGlow(e);
      if (tick && t == 24) {
        if (e.pattern == 2) SegmentTurretShot(e, BOSS_ROW_SHOT, s);
        if (e.pattern == 3) SegmentTurretShot(e, BOSS_ROW_SPREAD, s + 10);
        if (e.pattern == 4) SegmentTurretShot(e, BOSS_ROW_SHOT, s + 10);
      }
      break;
    case 5:
      if (tick && (t == 1 || t == 275)) SegmentTurretGlow(e);
      if (tick && t == 24) {
        const int count = HardDifficulty() ? 5 : 3;
        for (int k = 1; k <= count; ++k) FireBossRow(BOSS_ROW_SPREAD, s + 10 * k, &e);
        RaiseShake(12);
      }
      if (tick && t == 300) SegmentTurretShot(e, BOSS_ROW_SHOT, s + 10);
      if (t >= 600 - 280 * difficulty) e.E_TIME = 30 + 100 * difficulty;
      break;
    case TURRET_DYING: SegmentDyingTurret(e); break;
    default: break;  // 1, 6, 7, 8: idle
  }
  if (e.state != ENEMY_FREE && e.patternArg != 0 && tick) e.patternArg -= 1;
}

}  // namespace

// ---- Think ----------------------------------------------------------------

void ThinkKind28(EnemySlot& enemy) {
  enemy.guard = SEGMENT_ARMOUR;
  if (StandUpOnAppearingTick(enemy)) {
    switch (BossPhaseSlot().rowIndex) {
      case ROW_SERPENT:
        enemy.patternArg = static_cast<uint16_t>(12 * enemy.pattern);
        enemy.frame = 96;
        break;
      case ROW_BODY:
        enemy.frame = 64;
        enemy.patternArg = static_cast<uint16_t>(12 * enemy.pattern);
        break;
      case ROW_ATTENDANTS:
        enemy.pattern = 0;
        enemy.frame = 96;
        break;
      default: break;
    }
  }
  if (SegmentBoss().state >= ENEMY_KNOCKBACK) {
    BurstSegment(enemy);
    return;
  }
  switch (SegmentBoss().phasesLeft) {
    case 4: ThinkSegmentSerpent(enemy); return;
    case 2: ThinkSegmentLimb(enemy); return;
    default: ThinkSegmentTurret(enemy); return;
  }
}

// ---- Motion tables: the common body rows only -------------------------------

void FillMotionHeadersKind28(int slot) { WriteMotionHeaders(slot, kBodyRowHeaders); }
void FillMotionFramesKind28(int slot) { WriteMotionFrames(slot, kBodyRowFrames); }
