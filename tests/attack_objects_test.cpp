// The character's motion tables, the attack-object pass and spawner, the
// nearest-enemy search and the aiming of objects, on records set up in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "platform/random.h"
#include "player/player.h"
#include "stage/geometry.h"
#include "stage/stage_state.h"

namespace {

// What the wrapped enemy object update does inside the pass (nothing unless a test says).
std::function<void(AttackObject&)> enemyObjectUpdate;
int enemyObjectUpdates = 0;

}  // namespace

extern "C" void __wrap__Z23UpdateEnemyAttackObjectR12AttackObject(AttackObject& object) {
  ++enemyObjectUpdates;
  if (enemyObjectUpdate) enemyObjectUpdate(object);
}

namespace {

bool IsZero(const void* p, std::size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (std::size_t i = 0; i < n; ++i)
    if (b[i] != 0) return false;
  return true;
}

class AttackObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGameState();
    BuildTrigTables();
    SeedRandom(28);
    FillPlayerActionHeaders(player);
    FillPlayerFrameTable(player);
    enemySlotCount = ENEMY_SLOT_COUNT;
    stageNumber = 1;
    enemyObjectUpdate = nullptr;
    enemyObjectUpdates = 0;
    enemyKindStats[1] = EnemyKindStats{};
    enemyKindStats[1].halfWidth = 20;
    enemyKindStats[1].halfHeight = 20;
    enemyKindStats[1].centerX = 4;
    enemyKindStats[1].centerY = -10;
  }
  void TearDown() override { enemyObjectUpdate = nullptr; }

  const MotionFrame& Frame(int action, int frame) { return player.motionFrames[action][frame]; }

  // An object action 50 whose frame box and launch values the test chooses.
  void SetObjectAction(uint16_t offsetX, uint8_t freeMoving, uint16_t launchAngle, float launchSpeed) {
    player.motionFrames[50][0].objOffsetX = offsetX;
    player.motionFrames[50][0].objOffsetY = 0;
    player.motionHeaders[50].freeMoving = freeMoving;
    player.motionHeaders[50].launchAngle = launchAngle;
    player.motionHeaders[50].launchSpeed = launchSpeed;
    player.action = 50;
    player.frame = 0;
  }

  EnemySlot& PlaceEnemy(int slot, float x, float y) {
    EnemySlot& e = enemySlots[slot];
    e.state = 1;
    e.kind = 1;
    e.E_X = x;
    e.E_Y = y;
    e.E_LIFE = 100;
    return e;
  }
};

// ---------------------------------------------------------------------------
// Motion tables
// ---------------------------------------------------------------------------

TEST_F(AttackObjectsTest, SpotRowsOfTheMotionTables) {
  // PSTD: 13 standard frames over an 11-cell sheet.
  EXPECT_EQ(player.motionHeaders[PSTD].frameCount, 11);
  EXPECT_EQ(Frame(PSTD, 12).duration, 4);
  EXPECT_EQ(Frame(PSTD, 12).pivotY, 58);
  EXPECT_EQ(Frame(PSTD, 13).duration, 0);
  // PCHG: frame count 7, frames 4..6 are zero records.
  EXPECT_EQ(player.motionHeaders[PCHG].frameCount, 7);
  EXPECT_EQ(Frame(PCHG, 3).duration, 24);
  for (int f = 4; f <= 6; ++f) EXPECT_TRUE(IsZero(&Frame(PCHG, f), sizeof(MotionFrame))) << f;
  // A1 frame 2 spawns at time 1 for 2 frames; its windows.
  EXPECT_EQ(Frame(A1, 2).spawnFlag, 1);
  EXPECT_EQ(Frame(A1, 2).spawnTime, 1);
  EXPECT_EQ(Frame(A1, 2).lifetime, 2);
  EXPECT_EQ(Frame(A1, 1).cancelTime, 0);
  EXPECT_EQ(Frame(A1, 2).cancelTime, 1);
  EXPECT_EQ(Frame(A1, 4).chainTime, 0);
  EXPECT_EQ(Frame(A1, 5).chainTime, 2);
  EXPECT_EQ(Frame(A1, 10).objOffsetY, -9);
  // AF1 spawns at time 0 of frame 4 (a spawn at time 0 is still a spawn).
  EXPECT_EQ(Frame(AF1, 4).spawnFlag, 1);
  EXPECT_EQ(Frame(AF1, 4).lifetime, 6);
  // AF1C charges 8 in frames 2 and 9 only; its pivot runs.
  for (int f = 0; f < 15; ++f) EXPECT_EQ(Frame(AF1C, f).spawnTime2, (f == 2 || f == 9) ? 8 : 0) << f;
  EXPECT_EQ(Frame(AF1C, 13).pivotX, 56);
  // A4 frames 6..9 carry lifetime 6 without a spawn (the full first-chain table).
  for (int f = 6; f <= 9; ++f) {
    EXPECT_EQ(Frame(A4, f).lifetime, 6);
    EXPECT_EQ(Frame(A4, f).spawnFlag, 0);
  }
  // Windows given as several runs.
  EXPECT_EQ(Frame(A3_2C, 8).chainTime, 8);
  EXPECT_EQ(Frame(A3_2C, 10).chainTime, 2);
  EXPECT_EQ(Frame(JAD1C, 8).cancelTime, 18);
  // Headers: a launched attack and the pose rule.
  EXPECT_EQ(player.motionHeaders[JAD2C].launchAngle, 540);
  EXPECT_FLOAT_EQ(player.motionHeaders[JAD2C].launchSpeed, 6.0f);
  EXPECT_EQ(player.motionHeaders[JAD2C].terrainHit, 1);
  EXPECT_EQ(player.motionHeaders[S3].damage, 1600);
  for (int a : {0, 7, 49, 50, 53, 77, 79}) {
    EXPECT_EQ(player.motionHeaders[a].hitStop, 2) << a;
    EXPECT_EQ(player.motionHeaders[a].knockType, 3) << a;
    EXPECT_EQ(player.motionHeaders[a].damage, 0) << a;
  }
  // Table C: object boxes and the cell of 83.
  EXPECT_EQ(Frame(85, 0).objOffsetX, 64);
  EXPECT_EQ(Frame(85, 0).objHeight, 800);
  EXPECT_EQ(Frame(83, 0).cellWidth, 0);
  EXPECT_EQ(Frame(83, 0).objWidth, 160);
  EXPECT_EQ(Frame(59, 0).pivotY, 96);
  EXPECT_EQ(Frame(80, 1).duration, 54);
}

TEST_F(AttackObjectsTest, ObjectActionsCopiesAndEmptyActions) {
  // 82 is B1's frames under its own hit values.
  EXPECT_TRUE(std::equal(std::begin(player.motionFrames[82]), std::end(player.motionFrames[82]),
                         std::begin(player.motionFrames[B1])));
  EXPECT_EQ(player.motionHeaders[82].damage, 25);
  EXPECT_EQ(player.motionHeaders[82].hitKind, 13);
  // Actions 89..95 are all zero.
  for (int a = 89; a <= 95; ++a) {
    EXPECT_TRUE(IsZero(&player.motionHeaders[a], sizeof(MotionHeader))) << a;
    EXPECT_TRUE(IsZero(player.motionFrames[a], sizeof player.motionFrames[a])) << a;
  }
  // Mended: an object-only action counts its own frames, so a scripted attack
  // playing one does not end on its first frame.
  EXPECT_EQ(player.motionHeaders[77].frameCount, 1);
  EXPECT_EQ(Frame(77, 0).duration, 9999);
  EXPECT_EQ(player.motionHeaders[80].frameCount, 2);
  EXPECT_EQ(player.motionHeaders[82].frameCount, 12);
  EXPECT_EQ(player.motionHeaders[59].frameCount, 1);
}

// Every action's filled frames come first and everything after them is zero.
TEST_F(AttackObjectsTest, NoFrameFollowsTheLastFilledFrame) {
  for (int a = 0; a < PLAYER_ACTION_COUNT; ++a) {
    int filled = 0;
    while (filled < MOTION_FRAMES && Frame(a, filled).duration != 0) ++filled;
    for (int f = filled; f < MOTION_FRAMES; ++f)
      EXPECT_TRUE(IsZero(&Frame(a, f), sizeof(MotionFrame))) << "action " << a << " frame " << f;
    if (a >= A1 && a <= EMO && a != PCHG) EXPECT_GE(filled, player.motionHeaders[a].frameCount) << a;
  }
}

TEST_F(AttackObjectsTest, SuperRowsAndTheSpecialMoveTable) {
  FillPlayerSpecialRecords();
  struct Row {
    int id, gauge, damage, price;
  } rows[] = {{0, 3, 50, 0},    {2, 3, 80, 7000},    {3, 4, 170, 10000},
              {8, 5, 0, 18000}, {10, 6, 500, 22000}, {11, 6, 20, 22000}};
  for (const Row& r : rows) {
    const SpecialAttackRow& s = playerSuperRows[r.id];
    EXPECT_EQ(s.bannerIndex, r.gauge) << r.id;
    EXPECT_EQ(s.rowKind, r.id);
    EXPECT_EQ(s.life, 128);
    EXPECT_EQ(s.armor, r.damage) << r.id;
    EXPECT_EQ(s.timeLimit, r.price) << r.id;
    EXPECT_EQ(s.poolCost, 0);
    EXPECT_EQ(s.bonus, 0);
  }
  EXPECT_EQ(specialMoveTable[62 - 51].requirement, 150);
  EXPECT_EQ(specialMoveTable[67 - 51].lockTime, 60);
}

// ---------------------------------------------------------------------------
// Spawner
// ---------------------------------------------------------------------------

TEST_F(AttackObjectsTest, SpawnPlacesTheBoxMirroredByFacing) {
  SetObjectAction(40, 0, 0, 0);
  player.x = 500;
  player.y = 300;
  for (int facing : {1, 0}) {
    ResetGlobal(attackObjects);
    attackObjects[0].velX = 7;  // a glued object keeps the slot's old velocity
    attackObjects[0].hitSlots[63] = 1;
    player.facing = static_cast<uint8_t>(facing);
    SpawnPlayerAttackObject(player, 0);
    const AttackObject& o = attackObjects[0];
    EXPECT_FLOAT_EQ(o.posX, facing ? 460 : 540);
    EXPECT_FLOAT_EQ(o.posY, 300);
    EXPECT_EQ(o.state, ATTACK_ACTIVE);
    EXPECT_EQ(o.side, SIDE_PLAYER);
    EXPECT_EQ(o.action, 50);
    EXPECT_FLOAT_EQ(o.velX, 7);
    EXPECT_EQ(o.hitSlots[63], 0);
  }
}

TEST_F(AttackObjectsTest, LaunchedObjectsTakeTheMirroredAngle) {
  SetObjectAction(0, 1, 120, 2.0f);
  player.facing = 1;
  SpawnPlayerAttackObject(player, 0);
  const AttackObject& o = attackObjects[0];
  EXPECT_EQ(o.angle, 240);
  EXPECT_FLOAT_EQ(o.speed, 2.0f);
  EXPECT_NEAR(o.velX, -1.0f, 1e-5);
  EXPECT_NEAR(o.velY, -1.7320508f, 1e-5);
  struct Case {
    uint16_t angle, mirrored;
  } cases[] = {{0, 360}, {90, 270}, {360, 0}, {540, 540}, {600, 480}};
  for (const Case& c : cases) {
    ResetGlobal(attackObjects);
    SetObjectAction(0, 1, c.angle, 1.0f);
    SpawnPlayerAttackObject(player, 0);
    EXPECT_EQ(attackObjects[0].angle, c.mirrored) << c.angle;
  }
}

TEST_F(AttackObjectsTest, AFullRangeDropsTheSpawnAndAFreedSlotIsReused) {
  SetObjectAction(0, 0, 0, 0);
  for (int i = 0; i < PLAYER_ATTACK_OBJECTS; ++i) attackObjects[i].state = ATTACK_ACTIVE;
  static AttackObject before[ATTACK_OBJECT_COUNT];
  std::memcpy(before, attackObjects, sizeof before);
  SpawnPlayerAttackObject(player, 0);
  EXPECT_EQ(std::memcmp(before, attackObjects, sizeof before), 0);
  attackObjects[5].state = ATTACK_FREE;
  SpawnPlayerAttackObject(player, 0);
  EXPECT_EQ(attackObjects[5].state, ATTACK_ACTIVE);
  EXPECT_EQ(attackObjects[5].slot, 5);
  // Only 255 free: the first of two spawns takes it, the second does nothing.
  attackObjects[255].state = ATTACK_FREE;
  std::memcpy(before, attackObjects, sizeof before);
  SpawnPlayerAttackObject(player, 0);
  SpawnPlayerAttackObject(player, 0);
  EXPECT_EQ(attackObjects[255].slot, 255);
  EXPECT_EQ(std::memcmp(before + 256, attackObjects + 256, sizeof(AttackObject) * 512), 0);
}

TEST_F(AttackObjectsTest, TheHistoryHoldsTheSpawnPoint) {
  SetObjectAction(0, 1, 90, 1.0f);
  player.x = 100.7f;
  player.y = -20.2f;
  SpawnPlayerAttackObject(player, 0);
  const AttackObject& o = attackObjects[0];
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(o.trailX[k], 100);
    EXPECT_EQ(o.trailY[k], -20);
    EXPECT_EQ(o.trailAngle[k], 90);
  }
}

TEST_F(AttackObjectsTest, SpawnForUsesACopyAtFrameZeroOfTheAttack) {
  player.action = A4;
  player.attackNo = 3;
  player.frame = 5;
  player.time = 7;
  player.hitRepeat = 3;
  player.x = 200;
  player.y = 100;
  player.aimX = 230;
  player.aimY = 90;
  SpawnPlayerAttackObjectFor(player, 51, 0);
  const AttackObject& o = attackObjects[0];
  EXPECT_EQ(o.action, 59);
  EXPECT_EQ(o.spawnFrame, 0);
  EXPECT_EQ(o.hitRepeat, 0);
  EXPECT_EQ(o.freeMoving, 1);
  EXPECT_FLOAT_EQ(o.speed, 5.0f);
  EXPECT_EQ(o.width, 48);
  // The shot's set-up puts the first of the volley 16 px ahead of the aim point.
  EXPECT_FLOAT_EQ(o.posX, player.aimX + 16);
  EXPECT_EQ(player.action, A4);
  EXPECT_EQ(player.frame, 5);
  EXPECT_EQ(player.time, 7);
  EXPECT_EQ(player.hitRepeat, 3);
}

// ---------------------------------------------------------------------------
// The pass
// ---------------------------------------------------------------------------

TEST_F(AttackObjectsTest, HistoryAtTheNormalRateAndInSlowMotion) {
  AttackObject& o = attackObjects[300];
  o.state = ATTACK_ACTIVE;
  o.side = 2;  // no update: only the history moves
  for (int k = 0; k < 16; ++k) {
    o.trailX[k] = static_cast<int16_t>(k);
    o.trailY[k] = static_cast<int16_t>(-k);
    o.trailAngle[k] = static_cast<uint16_t>(100 + k);
  }
  o.posX = -7.9f;
  o.posY = 33.6f;
  o.angle = 5;
  UpdateAttackObjects();
  for (int k = 0; k < 16; ++k) {
    const int older = k < 4 ? -1 : (k / 4) * 4 - 1;  // the oldest entry of the group before
    EXPECT_EQ(o.trailX[k], older < 0 ? -7 : older) << k;
    EXPECT_EQ(o.trailY[k], older < 0 ? 33 : -older) << k;
    EXPECT_EQ(o.trailAngle[k], older < 0 ? 5 : 100 + older) << k;
  }
  for (int k = 0; k < 16; ++k) o.trailX[k] = static_cast<int16_t>(k);
  slowMotionFrames = 3;
  o.posX = 50.5f;
  UpdateAttackObjects();
  EXPECT_EQ(o.trailX[0], 50);
  for (int k = 1; k < 16; ++k) EXPECT_EQ(o.trailX[k], k - 1) << k;
  EXPECT_EQ(slowMotionFrames, 3);
}

TEST_F(AttackObjectsTest, APendingRequestReplacesSlowMotionAfterThePass) {
  for (int s : {256, 700}) {
    attackObjects[s].state = ATTACK_ACTIVE;
    attackObjects[s].side = SIDE_ENEMY;
    attackObjects[s].slot = static_cast<uint16_t>(s);
  }
  int seenSlowMotion = -1;
  enemyObjectUpdate = [&](AttackObject& o) {
    if (o.slot == 256) pendingSlowMotion = 24;  // a graze
    seenSlowMotion = slowMotionFrames;          // read by the later object
  };
  slowMotionFrames = 64;
  pendingSlowMotion = 5;  // a stale request is dropped at the start
  UpdateAttackObjects();
  EXPECT_EQ(enemyObjectUpdates, 2);
  EXPECT_EQ(seenSlowMotion, 64);  // every object moves at the rate the frame started with
  EXPECT_EQ(slowMotionFrames, 24);
  enemyObjectUpdate = nullptr;
  UpdateAttackObjects();
  EXPECT_EQ(slowMotionFrames, 24);  // no request: unchanged
}

TEST_F(AttackObjectsTest, ObjectsSpawnedAndFreedDuringThePass) {
  attackObjects[400].state = ATTACK_ACTIVE;
  attackObjects[400].side = SIDE_ENEMY;
  attackObjects[400].slot = 400;
  attackObjects[3].state = ATTACK_ACTIVE;
  attackObjects[3].side = 7;  // drawn, never updated
  int visits[ATTACK_OBJECT_COUNT] = {};
  enemyObjectUpdate = [&](AttackObject& o) {
    ++visits[o.slot];
    if (o.slot == 400) {
      o.state = ATTACK_FREE;           // frees itself...
      for (int s : {500, 400, 300}) {  // ...and spawns ahead, in its own slot and behind
        attackObjects[s].state = ATTACK_ACTIVE;
        attackObjects[s].side = SIDE_ENEMY;
        attackObjects[s].slot = static_cast<uint16_t>(s);
      }
    }
  };
  UpdateAttackObjects();
  EXPECT_EQ(visits[400], 1);
  EXPECT_EQ(visits[500], 1);                           // ahead: visited in the same pass
  EXPECT_EQ(visits[300], 0);                           // behind: next frame
  EXPECT_EQ(attackObjects[400].state, ATTACK_ACTIVE);  // the freed slot was taken again
  EXPECT_EQ(attackObjects[3].state, ATTACK_ACTIVE);
}

// ---------------------------------------------------------------------------
// Target search
// ---------------------------------------------------------------------------

TEST_F(AttackObjectsTest, NearestEnemyAheadOfTheCharacter) {
  uint16_t out = 0;
  player.facing = 0;
  // Nobody: result 0 and "no slot".
  EXPECT_EQ(FindNearestEnemy(200, 500, 300, out, 1), 0);
  EXPECT_EQ(out, NO_SLOT);
  // 10 px behind still counts, 20 px behind does not (facing right).
  PlaceEnemy(4, 490, 300);
  EXPECT_EQ(FindNearestEnemy(200, 500, 300, out, 1), 1);
  EXPECT_EQ(out, 4);
  enemySlots[4].E_X = 480;
  EXPECT_EQ(FindNearestEnemy(200, 500, 300, out, 1), 0);
  EXPECT_EQ(out, NO_SLOT);
  // Facing left the same enemy is ahead.
  player.facing = 1;
  EXPECT_EQ(FindNearestEnemy(200, 500, 300, out, 1), 1);
  player.facing = 0;
  enemySlots[4].state = 0;
  // Equal distances go to the lower slot.
  PlaceEnemy(9, 600, 300);
  PlaceEnemy(7, 600, 300);
  EXPECT_EQ(FindNearestEnemy(200, 500, 300, out, 1), 1);
  EXPECT_EQ(out, 7);
  // Life: required or not.
  enemySlots[7].E_LIFE = 0;
  enemySlots[9].E_LIFE = 0;
  EXPECT_EQ(FindNearestEnemy(200, 500, 300, out, 1), 0);
  EXPECT_EQ(FindNearestEnemy(200, 500, 300, out, 0), 1);
  EXPECT_EQ(out, 7);
}

TEST_F(AttackObjectsTest, NearestEnemyMeasuresToTheShrunkBox) {
  uint16_t out = 0;
  enemyKindStats[1].halfWidth = 40;  // shrunk to 26 a side
  PlaceEnemy(2, 550, 300);           // 50 px away: 24 to the shrunk box
  EXPECT_EQ(FindNearestEnemy(30, 500, 300, out, 1), 1);
  EXPECT_EQ(out, 2);
  EXPECT_EQ(FindNearestEnemy(24, 500, 300, out, 1), 0);  // strictly below the radius
  // Stage 6: the boss at 2 phases left in pattern 1 hides everyone.
  stageNumber = 6;
  enemySlots[0].phasesLeft = 2;
  enemySlots[0].pattern = 1;
  EXPECT_EQ(FindNearestEnemy(30, 500, 300, out, 1), 0);
  EXPECT_EQ(out, NO_SLOT);
  enemySlots[0].pattern = 0;
  EXPECT_EQ(FindNearestEnemy(30, 500, 300, out, 1), 1);
}

// ---------------------------------------------------------------------------
// Aiming
// ---------------------------------------------------------------------------

TEST_F(AttackObjectsTest, AimingBlendsTowardTheCharacter) {
  struct Case {
    int slowMotion;
    float velX, velY;  // after one call from (0, -1) toward the right
    uint16_t angle;
  } cases[] = {{0, 4.0f / 7, -3.0f / 7, 73}, {5, 0.25f, -0.75f, 143}};
  for (const Case& c : cases) {
    slowMotionFrames = c.slowMotion;
    AttackObject o{};
    o.side = 1;
    o.posX = 100;
    o.posY = 200;
    o.velX = 0;
    o.velY = -1;
    o.speed = 1;
    o.age = 5;
    player.x = 300;
    player.y = 200;
    AimAttackObject(o, 1, 16, 3, 1);
    EXPECT_NEAR(o.velX, c.velX, 1e-6) << c.slowMotion;
    EXPECT_NEAR(o.velY, c.velY, 1e-6) << c.slowMotion;
    EXPECT_EQ(o.angle, c.angle) << c.slowMotion;
    EXPECT_FLOAT_EQ(o.speed, 1);
  }
}

TEST_F(AttackObjectsTest, AimingChangesNothingOutsideItsAgesOrWithoutATarget) {
  AttackObject o{};
  o.posX = 100;
  o.posY = 200;
  o.velX = 0;
  o.velY = -1;
  o.speed = 1;
  o.angle = 180;
  struct Case {
    uint8_t side;
    int32_t age;
    uint16_t pattern;
  } cases[] = {
      {1, 1, 0},                    // age equal to the minimum
      {1, 16, 0},                   // age equal to the maximum
      {0, 5, 0},                    // no remembered enemy
      {11, 5, NO_SLOT},             // no object around which to aim
      {14, 5, 768},     {5, 5, 0},  // a side no caller sets
  };
  lastEnemyTarget = NO_SLOT;
  for (const Case& c : cases) {
    AttackObject a = o;
    a.side = c.side;
    a.age = c.age;
    a.pattern = c.pattern;
    AimAttackObject(a, 1, 16, 3, 1);
    EXPECT_EQ(std::memcmp(&a, &o, offsetof(AttackObject, side)), 0);
    EXPECT_EQ(a.velX, 0) << int(c.side);
    EXPECT_EQ(a.velY, -1) << int(c.side);
    EXPECT_EQ(a.angle, 180) << int(c.side);
  }
}

TEST_F(AttackObjectsTest, AimingAtTheRememberedEnemyAndAroundObjects) {
  // Side 0: the centre of the remembered enemy (centre offset mirrored by facing).
  EnemySlot& e = PlaceEnemy(12, 100, 0);
  e.facing = 1;  // centre (96, -10): straight above the object
  lastEnemyTarget = 12;
  AttackObject o{};
  o.posX = 96;
  o.posY = 200;
  o.speed = 2;
  o.age = 5;
  AimAttackObject(o, 1, 16, 0, 1);  // no old weight: the wanted velocity itself
  EXPECT_EQ(o.angle, 180);
  EXPECT_NEAR(o.velY, -2.0f, 1e-5);
  // Side 14 on the circle around object 40 at age 0 (radius 0): aim at its centre.
  attackObjects[40].posX = 296;
  attackObjects[40].posY = 200;
  o.side = 14;
  o.pattern = 40;
  AimAttackObject(o, 1, 16, 0, 1);
  EXPECT_EQ(o.angle, 0);
  // Side 13 lands within 4..16 px of object 40: always to the right of o here.
  o.side = 13;
  for (int i = 0; i < 20; ++i) {
    AimAttackObject(o, 1, 16, 0, 1);
    EXPECT_TRUE(o.angle <= 10 || o.angle >= 710) << o.angle;
  }
}

}  // namespace
