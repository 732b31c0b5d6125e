// The turrets and the UFOs in the running stage on the test data set: with
// the character standing among them, the UFOs of stage 2 fly in and fire all
// three of their objects, and the turrets of stages 1 and 3 wake and fire.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "player/player.h"
#include "stage/stage_state.h"
#include "support/stage_harness.h"

namespace {

class TurretsUfoStage : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    ASSERT_TRUE(StartStageHarness());
  }
};

struct Seen {
  std::set<int> modes;                    // patternArg of the live enemies of the kind
  std::set<std::pair<int, int>> objects;  // (action, pattern) of their objects
};

// Plays `frames` frames with the character held at x, noting what the
// enemies of `kind` are and fire.
void Watch(int kind, float x, int frames, Seen& seen) {
  for (int frame = 0; frame < frames; ++frame) {
    player.x = x;
    player.LIFE = 1000;
    RunStageFrames(1);
    for (const EnemySlot& e : enemySlots)
      if (e.state != ENEMY_FREE && e.kind == kind && e.state != ENEMY_APPEARING) seen.modes.insert(e.patternArg);
    for (int i = PLAYER_ATTACK_OBJECTS; i < ATTACK_OBJECT_COUNT; ++i) {
      const AttackObject& o = attackObjects[i];
      if (o.state != ATTACK_FREE && o.ownerKind == kind) seen.objects.insert({o.action, o.pattern});
    }
  }
}

TEST_F(TurretsUfoStage, UfosOfStage2ShootDashAndBomb) {
  EnterStageDirect(2, 0, GAME_MODE_STORY, 1);
  RunStageFrames(2);
  ASSERT_EQ(gameState, STATE_STAGE);
  Seen seen;
  Watch(KIND_UFO, 1150, 900, seen);
  Watch(KIND_UFO, 1800, 900, seen);
  EXPECT_EQ(seen.modes, (std::set<int>{0, 1, 2}));
  EXPECT_TRUE(seen.objects.count({6, 0}));  // aimed shots
  EXPECT_TRUE(seen.objects.count({7, 0}));  // a dash shot
  EXPECT_TRUE(seen.objects.count({8, 1}));  // the beam
  EXPECT_TRUE(seen.objects.count({8, 0}));  // its bombs
}

TEST_F(TurretsUfoStage, TurretsWakeAndFire) {
  struct Case {
    int stage, kind;
    float x;
    std::set<std::pair<int, int>> objects;
  };
  const Case cases[] = {
      {1, KIND_GHOST_WHITE, 1500, {{6, 0}, {6, 1}}},  // volleys and rings
      {3, KIND_GHOST_RED, 1300, {{6, 0}, {6, 1}}},    // small and large stream shots
      {3, KIND_EARTH_SPIRIT_1, 900, {{6, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stage " << c.stage << " kind " << c.kind);
    EnterStageDirect(c.stage, 0, GAME_MODE_STORY, 1);
    RunStageFrames(2);
    ASSERT_EQ(gameState, STATE_STAGE);
    Seen seen;
    Watch(c.kind, c.x, 800, seen);
    EXPECT_FALSE(seen.modes.empty());
    for (const auto& object : c.objects)
      EXPECT_TRUE(seen.objects.count(object)) << object.first << "/" << object.second;
  }
}

}  // namespace
