// The ground walkers in the running stage on the test data set: the rabbits
// of stage 0, area 0 and the ogres of stage 3, area 0 notice a character
// standing near them and strike it.
#include <gtest/gtest.h>

#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "player/player.h"
#include "stage/stage_state.h"
#include "support/stage_harness.h"

namespace {

class WalkersStage : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    ASSERT_TRUE(StartStageHarness());
  }
};

struct Seen {
  bool alive = false, aware = false, acted = false, struck = false;
};

// Plays up to `frames` frames with the character held at x, noting what the
// walkers of `kind` do.
Seen Watch(int kind, float x, int frames) {
  Seen seen;
  for (int frame = 0; frame < frames && !seen.struck; ++frame) {
    player.x = x;
    player.LIFE = 1000;
    RunStageFrames(1);
    for (const EnemySlot& e : enemySlots) {
      if (e.state == ENEMY_FREE || e.kind != kind) continue;
      seen.alive = true;
      seen.aware = seen.aware || e.patternArg == 1;
      seen.acted = seen.acted || (e.state == ENEMY_ACTION && e.actionArg == 0);
    }
    for (int i = PLAYER_ATTACK_OBJECTS; i < ATTACK_OBJECT_COUNT; ++i)
      if (attackObjects[i].state != ATTACK_FREE && attackObjects[i].ownerKind == kind) seen.struck = true;
  }
  return seen;
}

TEST_F(WalkersStage, RabbitsOfStage0AndOgresOfStage3NoticeTheCharacterAndStrike) {
  struct Case {
    int stage, kind;
    float x;  // where the character stands: on the side the walker faced when it appeared
  };
  const Case cases[] = {{0, KIND_RABBIT, 820}, {3, KIND_OGRE, 520}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stage " << c.stage);
    EnterStageDirect(c.stage, 0, GAME_MODE_STORY, 1);
    RunStageFrames(2);
    ASSERT_EQ(gameState, STATE_STAGE);
    const Seen seen = Watch(c.kind, c.x, 2400);
    EXPECT_TRUE(seen.alive);
    EXPECT_TRUE(seen.aware);
    EXPECT_TRUE(seen.acted);
    EXPECT_TRUE(seen.struck);
  }
}

}  // namespace
