// Enemy tables and the stats of every enemy kind.
#include "enemies/enemy.h"

#include <cmath>

#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "player/player.h"
#include "stage/stage_state.h"

MotionHeader enemyMotionHeaders[MOTION_SLOT_COUNT][MOTION_ACTIONS];
MotionFrame enemyMotionFrames[MOTION_SLOT_COUNT][MOTION_ACTIONS][MOTION_FRAMES];
int32_t kindMotionSlot[ENEMY_KIND_COUNT];
uint8_t motionSlotKind[MOTION_SLOT_COUNT];

EnemySlot enemySlots[ENEMY_SLOT_COUNT];
uint8_t enemySlotCount;
int32_t trackedEnemies[TRACKED_ENEMY_COUNT];
int32_t ENEMY;

// life, defeatScore, markEvent, reserved, centerX, centerY, halfWidth, halfHeight
const EnemyKindStats enemyKindStatsDefaults[ENEMY_KIND_COUNT] = {
    {-1, 0, 0, 0, 0, 0, 0, 0},           // 0 none
    {25, 10, 0, 0, 0, 0, 14, 14},        // 1 white fuzzball
    {35, 10, 2, 0, 0, 0, 14, 14},        // 2 red fuzzball
    {50, 10, 6, 0, 0, 0, 14, 14},        // 3 green fuzzball
    {65, 10, 1, 0, 0, 0, 14, 14},        // 4 blue fuzzball
    {50, 10, 12, 0, 0, 0, 14, 14},       // 5 yellow fuzzball
    {120, 10, 8, 0, 0, 0, 14, 14},       // 6 black fuzzball
    {800, 70, 15, 0, 0, -16, 14, 16},    // 7 rabbit
    {700, 50, 2, 0, 0, -16, 14, 16},     // 8 fairy
    {800, 80, 5, 0, 0, -16, 14, 16},     // 9 green fairy
    {900, 80, 10, 0, 0, -16, 14, 16},    // 10 blue fairy
    {1000, 100, 7, 0, 0, -16, 14, 16},   // 11 white fairy
    {1000, 100, 0, 0, 0, -16, 14, 16},   // 12 black fairy
    {2000, 500, 13, 0, 0, -16, 14, 16},  // 13 veteran fairy 1
    {2000, 500, 11, 0, 0, -16, 14, 16},  // 14 veteran fairy 2
    {100, 70, 4, 0, 0, 0, 14, 16},       // 15 white ghost turret
    {160, 100, 3, 0, 0, 0, 14, 16},      // 16 red ghost turret
    {10, 60, 9, 0, 0, 0, 14, 16},        // 17 earth spirit
    {120, 100, 0, 0, 0, 0, 14, 16},      // 18
    {100, 50, 15, 0, 0, 0, 14, 16},      // 19 UFO
    {2000, 50, 14, 0, 0, 0, 14, 16},     // 20 yin-yang orb
    {120, 50, 4, 0, 0, -16, 14, 16},     // 21
    {160, 50, 5, 0, 0, -16, 14, 16},     // 22
    {2400, 700, 14, 0, 0, -16, 14, 16},  // 23 ogre
    {1300, 400, 8, 0, 0, -16, 14, 16},   // 24
    {1000, 400, 1, 0, 0, -16, 14, 16},   // 25
    {500, 50, 0, 0, 0, -16, 28, 60},     // 26 breakable rock
    {15, 0, 0, 0, 0, 0, 16, 16},         // 27 shot rider
    {9000, 0, 0, 0, 0, 0, 32, 32},       // 28 chain segment
    {800, 50, 0, 0, 0, -16, 14, 16},     // 29
    {800, 1000, 16, 0, 0, -4, 16, 32},   // 30 stage-0 boss
    {800, 1200, 17, 0, 0, -4, 16, 32},   // 31 stage-1 boss
    {800, 1400, 18, 0, 0, -4, 16, 32},   // 32 stage-2 boss
    {800, 1600, 19, 0, 0, -4, 16, 32},   // 33 stage-3 boss
    {800, 1800, 20, 0, 0, -4, 16, 32},   // 34 stage-4 boss
    {800, 2000, 21, 0, 0, -4, 16, 32},   // 35 stage-5 boss
    {800, 2000, 22, 0, 0, -4, 16, 32},   // 36 stage-6 boss
    {800, 50, 17, 0, 0, -4, 16, 32},     // 37 story characters
    {800, 50, 17, 0, 0, -4, 16, 32},     // 38
    {800, 50, 17, 0, 0, -4, 16, 32},     // 39
    {800, 50, 17, 0, 0, -4, 16, 32},     // 40
};

EnemyKindStats enemyKindStats[ENEMY_KIND_COUNT];

void ResetEnemyState() {
  ResetGlobal(enemyMotionHeaders);
  ResetGlobal(enemyMotionFrames);
  ResetGlobal(kindMotionSlot);
  ResetGlobal(motionSlotKind);
  ResetGlobal(enemySlots);
  enemySlotCount = 0;
  ResetGlobal(trackedEnemies);
  ENEMY = 0;
  ResetGlobal(enemyKindStats);
}

void FaceCharacter(EnemySlot& enemy) { enemy.facing = player.x - enemy.E_X <= 0 ? 1 : 0; }

void DampPerQuarterStep(float& speed, float k, bool settle) {
  for (int i = QuarterSteps(); i > 0; --i) speed *= k;
  if (settle && std::fabs(speed) < 0.5f) speed = 0;
}
void DampPerQuarterStepDouble(float& speed, double k, bool settle) {
  const double f = InSlowMotion() ? k : k * k * k * k;
  speed = static_cast<float>(static_cast<double>(speed) * f);
  if (settle && std::fabs(speed) < 0.5f) speed = 0;
}

void MoveEnemyBySpeeds(EnemySlot& enemy, bool markedSlowdown) {
  float m = static_cast<float>(QuarterSteps());
  if (markedSlowdown && markedEnemyEvent.active != 0 && markedEnemyEvent.slowsEnemies != 0) m *= 0.5f;
  enemy.E_X += enemy.E_DX * m;
  enemy.E_Y += enemy.E_DY * m;
}

void FlyEnemyShot(AttackObject& o) {
  const float m = static_cast<float>(QuarterSteps());
  o.posX += o.velX * m;
  o.posY += o.velY * m;
}

double SmoothShotAge(const AttackObject& o) { return o.age + (InSlowMotion() ? 0.25 * subStep : 0.0); }
