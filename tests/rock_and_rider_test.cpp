// The breakable rock settles on its appearing tick and holds still; the shot
// rider follows its carrier object and ends with it, lowering the boss's
// count of riders.
#include <gtest/gtest.h>

#include "enemies/kinds/kinds.h"
#include "frame/game_state.h"
#include "support/enemy_fixture.h"

namespace {

struct RockAndRider : EnemyTest {
  // Attack object `index` owned by `ownerKind` at (x, y).
  static AttackObject& Carrier(int index, int ownerKind, uint8_t state, float x = 640, float y = 200) {
    AttackObject& o = attackObjects[index];
    o = AttackObject{};
    o.ownerKind = static_cast<uint8_t>(ownerKind);
    o.state = state;
    o.posX = x;
    o.posY = y;
    return o;
  }
};

TEST_F(RockAndRider, RockFromASpawnPointStandsInState2RightOfAndBelowThePoint) {
  Point(0, KIND_BREAKABLE_ROCK, 600, 400, 500, 1, 7);
  player.x = 400;
  cameraY = 400 - 225;
  for (int frame = 0; frame < 6; ++frame) UpdateEnemies();
  const EnemySlot& rock = enemySlots[0];
  EXPECT_EQ(rock.kind, KIND_BREAKABLE_ROCK);
  EXPECT_EQ(rock.state, ENEMY_NORMAL);
  EXPECT_FLOAT_EQ(rock.E_X, 632);
  EXPECT_FLOAT_EQ(rock.E_Y, 432);
  EXPECT_EQ(rock.pattern, 7);  // its trait: the group of lines it holds
  EXPECT_EQ(ENEMY, 0);         // rocks are not counted
  // Nothing else ever moves it, and it stays armoured.
  for (int frame = 0; frame < 30; ++frame) UpdateEnemies();
  EXPECT_FLOAT_EQ(rock.E_X, 632);
  EXPECT_FLOAT_EQ(rock.E_Y, 432);
  ThinkEnemy(enemySlots[0]);
  EXPECT_EQ(rock.guard, -2);
}

TEST_F(RockAndRider, RockSettlesOnlyOnTheTickOfItsFirstTimerStep) {
  EnemySlot& rock = Place(3, KIND_BREAKABLE_ROCK, 100, 200, ENEMY_APPEARING);
  rock.E_TIME = 1;
  slowMotionFrames = 10;
  subStep = 2;  // not a tick
  ThinkEnemy(rock);
  EXPECT_EQ(rock.state, ENEMY_APPEARING);
  subStep = 0;
  ThinkEnemy(rock);
  EXPECT_EQ(rock.state, ENEMY_NORMAL);
  EXPECT_EQ(rock.E_TIME, 0);
  EXPECT_FLOAT_EQ(rock.E_X, 116);
  EXPECT_FLOAT_EQ(rock.E_Y, 216);
}

TEST_F(RockAndRider, RiderFollowsItsCarrierOrEndsWithIt) {
  struct Case {
    const char* what;
    int pattern;    // the rider's carrier index
    int ownerKind;  // of object 300
    uint8_t carrierState;
    int bossCount;
    bool follows, bursts;
    int bossCountAfter;
  };
  const Case cases[] = {
      {"live carrier of the stage-2 boss", 300, KIND_BOSS_STAGE2, ATTACK_ACTIVE, 3, true, false, 3},
      {"carrier freed", 300, KIND_BOSS_STAGE2, ATTACK_FREE, 3, false, true, 2},
      {"index reused by another kind", 300, KIND_FAIRY, ATTACK_ACTIVE, 3, false, false, 2},
      {"no carrier (999)", 999, KIND_BOSS_STAGE2, ATTACK_ACTIVE, 1, false, false, 0},
      {"index past the object table", 800, KIND_BOSS_STAGE2, ATTACK_ACTIVE, 1, false, false, 0},
      {"the boss's count never goes below 0", 300, KIND_BOSS_STAGE2, ATTACK_FREE, 0, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetGlobal(effects);
    EnemySlot& boss = Place(0, KIND_BOSS_STAGE2, 800, 300);
    boss.pattern = static_cast<uint16_t>(c.bossCount);
    Carrier(300, c.ownerKind, c.carrierState, 640, 200);
    EnemySlot& rider = Place(5, KIND_SHOT_RIDER, 10, 10, ENEMY_APPEARING);
    rider.pattern = static_cast<uint16_t>(c.pattern);
    lastEnemyTarget = 5;
    ThinkEnemy(rider);
    EXPECT_EQ(rider.guard, -2);
    EXPECT_EQ(rider.state, c.follows ? ENEMY_NORMAL : ENEMY_FREE);
    EXPECT_FLOAT_EQ(rider.E_X, c.follows ? 640 : 10);
    EXPECT_FLOAT_EQ(rider.E_Y, c.follows ? 200 : 10);
    EXPECT_EQ(boss.pattern, c.bossCountAfter);
    EXPECT_EQ(EffectsOfKind(14) > 0, c.bursts);  // the defeat burst's flashes
    EXPECT_EQ(lastEnemyTarget, c.bursts ? NO_SLOT : 5);
  }
}

}  // namespace
