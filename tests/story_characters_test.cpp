// The story characters: entrance, standing and walking on the scenario's
// walk counters, gravity by kind, the scripted poses and acts, and their
// sprite cells.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "enemies/kinds/kinds.h"
#include "enemies/motion_tables.h"
#include "frame/game_state.h"
#include "stage/sound.h"
#include "support/enemy_fixture.h"
#include "wrap/spawn_calls.h"

namespace {

// Standing characters keep E_Y 32 above the floor line at y 480.
constexpr float kFloorY = 480;
constexpr float kStandY = kFloorY - 32;
// Index k here also picks motion slot 8 + k for a kind with no fixed slot.
constexpr int kStoryKinds[] = {KIND_STORY_MOX, KIND_STORY_DIB, KIND_STORY_N_WOD, KIND_STORY_N_LEP};

struct StoryCharacters : EnemyTest {
  void SetUp() override {
    EnemyTest::SetUp();
    // Every value drawn from sequence is 0, so each run takes the same choices.
    sequence = [](int) { return 0u; };
    for (int k = 0; k < 4; ++k) {
      const MotionFillerRow* fillers = MotionFillersOf(kStoryKinds[k]);
      // A kind with a fixed slot, such as KIND_STORY_N_LEP at 3, keeps it; kindMotionSlot records
      // the slot so sprite lookups find the rows filled here.
      const int slot = fillers->fixedSlot >= 0 ? fillers->fixedSlot : 8 + k;
      fillers->fillHeaders(slot);
      fillers->fillFrames(slot);
      kindMotionSlot[kStoryKinds[k]] = slot;
    }
    // With both walk counters zeroed, no character walks until a test sets one.
    ResetGlobal(AutoMove_R);
    ResetGlobal(AutoMove_L);
    // One floor line from x 0 to 2400 at kFloorY lies under every character.
    Line(TERRAIN_TOP, 0, static_cast<uint32_t>(kFloorY), 2400, static_cast<uint32_t>(kFloorY));
    player.x = 100;
    player.y = kStandY;
    ClearSpawnCalls();
  }

  // A character of `kind` in slot 1 + index standing on the floor.
  static EnemySlot& Character(int kind, uint8_t state, int index = 0, float x = 1000) {
    // Slots start at 1; slot 0 is the one whose position Dib's pattern 1 aims at.
    EnemySlot& e = Place(1 + index, kind, x, kStandY, state);
    e.onGround = 1;
    return e;
  }
};

// With AutoMove_R[2] at 30, each standing character takes facing 0 and starts walking on its first
// think; each of the 30 thinks that begin in the walking state moves it 3 to the right, the last
// one starting just after the counter reached 0, and then it stands with action 0.
TEST_F(StoryCharacters, WalkCountersMakeEveryStandingCharacterWalkThenStand) {
  std::vector<EnemySlot*> cast;
  for (int k = 0; k < 4; ++k) {
    EnemySlot& e = Character(kStoryKinds[k], ENEMY_NORMAL, k, 400 + 300 * k);
    e.facing = 1;
    cast.push_back(&e);
  }
  AutoMove_R[2] = 30;
  std::vector<int> walking(4, 0);
  for (int frame = 0; frame < 60; ++frame) {
    for (int k = 0; k < 4; ++k) {
      EnemySlot& e = *cast[k];
      const float x = e.E_X;
      const bool wasWalking = e.state == ENEMY_MOVING;
      ThinkEnemy(e);
      EXPECT_EQ(e.guard, 2);
      if (wasWalking) {
        ++walking[k];
        EXPECT_FLOAT_EQ(e.E_X - x, 3) << "kind " << int{e.kind} << " frame " << frame;
      }
    }
    // The test stands in for the scenario, counting down once per frame after all four have
    // thought.
    if (AutoMove_R[2] > 0) --AutoMove_R[2];  // the scenario tick
  }
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(testing::Message() << "kind " << kStoryKinds[k]);
    EXPECT_EQ(cast[k]->facing, 0);
    EXPECT_EQ(walking[k], 30);
    EXPECT_EQ(cast[k]->state, ENEMY_NORMAL);
    EXPECT_EQ(cast[k]->action, 0);
    EXPECT_NEAR(cast[k]->E_DX, 0, 0.01);  // damped while standing
  }
}

// With both counters at 5, the standing character starts walking and takes facing 0, while the one
// already walking keeps facing 1 and moves at E_DX -0.75.
TEST_F(StoryCharacters, TheWayIsChosenOnlyWhileStanding) {
  AutoMove_R[2] = 5;
  AutoMove_L[2] = 5;
  EnemySlot& standing = Character(KIND_STORY_MOX, ENEMY_NORMAL, 0);
  standing.facing = 1;
  EnemySlot& walking = Character(KIND_STORY_MOX, ENEMY_MOVING, 1, 1500);
  walking.facing = 1;
  ThinkEnemy(standing);
  ThinkEnemy(walking);
  EXPECT_EQ(standing.state, ENEMY_MOVING);
  EXPECT_EQ(standing.facing, 0);
  EXPECT_EQ(walking.facing, 1);
  EXPECT_FLOAT_EQ(walking.E_DX, -0.75f);
  AutoMove_R[2] = 0;
  ThinkEnemy(walking);
  EXPECT_EQ(walking.state, ENEMY_MOVING);  // the left counter still runs
}

// With pattern 1 on entrance, Dib goes straight into action 6 and every other kind hops forward
// and up into the air; both ways clear the pattern.
TEST_F(StoryCharacters, EntranceHopsInOrActsAndOtherwiseStandsAfter12Ticks) {
  for (const int kind : kStoryKinds) {
    SCOPED_TRACE(testing::Message() << "kind " << kind);
    EnemySlot& e = Character(kind, ENEMY_APPEARING, 0);
    e.facing = 1;
    e.pattern = 1;
    ThinkEnemy(e);
    EXPECT_EQ(e.guard, 2);
    if (kind == KIND_STORY_DIB) {
      EXPECT_EQ(e.state, ENEMY_ACTION);
      EXPECT_EQ(e.action, 6);
      EXPECT_EQ(e.pattern, 0);
      continue;
    }
    EXPECT_EQ(e.state, ENEMY_AIRBORNE);
    EXPECT_EQ(e.pattern, 0);
    EXPECT_LT(e.E_X, 1000);  // forward, to the left
    EXPECT_LT(e.E_Y, kStandY);
  }
  // Without an entrance pattern the character waits out E_TIME 11 and stands once it reads 12.
  EnemySlot& plain = Character(KIND_STORY_N_LEP, ENEMY_APPEARING, 0);
  plain.E_TIME = 11;
  ThinkEnemy(plain);
  EXPECT_EQ(plain.state, ENEMY_APPEARING);
  plain.E_TIME = 12;
  ThinkEnemy(plain);
  EXPECT_EQ(plain.state, ENEMY_NORMAL);
}

// Rising (E_DY below 0) on an even E_TIME under 16 spawns one effect 20 with fourth argument E_Y +
// 30; Mox at time 4 gives a fifth argument of 8 - 4 / 2 = 6, N_LEP at 14 gives 1, and N_WOD never
// makes dust.
TEST_F(StoryCharacters, DustWhileRisingOnEvenTicksBelow16) {
  struct Case {
    int kind;
    int32_t time;
    float dy;
    bool dust;
  };
  const Case cases[] = {
      {KIND_STORY_MOX, 4, -1, true}, {KIND_STORY_MOX, 5, -1, false},   {KIND_STORY_MOX, 16, -1, false},
      {KIND_STORY_MOX, 4, 1, false}, {KIND_STORY_N_WOD, 4, -1, false}, {KIND_STORY_N_LEP, 14, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " time " << c.time << " dy " << c.dy);
    ClearSpawnCalls();
    EnemySlot& e = Character(c.kind, ENEMY_AIRBORNE, 0);
    e.E_Y = 200;
    e.airborne = 1;
    e.onGround = 0;
    e.E_TIME = c.time;
    e.E_DY = c.dy;
    ThinkEnemy(e);
    const std::vector<SpawnCall> dust = SpawnCallsOf("SpawnEffect");
    ASSERT_EQ(dust.size(), c.dust ? 1u : 0u);
    if (c.dust) {
      EXPECT_EQ(dust[0].args[0], 20);
      EXPECT_FLOAT_EQ(dust[0].args[3], 200 + 30);
      EXPECT_EQ(dust[0].args[4], 8 - c.time / 2);
    }
  }
}

TEST_F(StoryCharacters, GravityByKindInTheAir) {
  struct Case {
    int kind;
    float dy, slowDy;     // E_DY after one frame from 0, and in slow motion
    float fromNearLimit;  // from 1.9
  };
  const Case cases[] = {
      {KIND_STORY_MOX, 0.14f, 0.035f, 2},
      {KIND_STORY_DIB, 0.14f, 0.035f, 2},
      {KIND_STORY_N_LEP, 0.28f, 0.07f, 2},
      {KIND_STORY_N_WOD, 0, 0, 1.9f * 0.95f * 0.95f * 0.95f * 0.95f},  // it floats
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind);
    for (const bool slow : {false, true}) {
      slowMotionFrames = slow ? 4 : 0;
      EnemySlot& e = Character(c.kind, ENEMY_AIRBORNE, 0);
      e.E_Y = 200;
      e.airborne = 1;
      e.onGround = 0;
      e.E_TIME = 40;
      ThinkEnemy(e);
      EXPECT_NEAR(e.E_DY, slow ? c.slowDy : c.dy, 1e-6);
    }
    // Cleared so the near-limit case runs at full speed.
    slowMotionFrames = 0;
    EnemySlot& e = Character(c.kind, ENEMY_AIRBORNE, 0);
    e.E_Y = 200;
    e.airborne = 1;
    e.onGround = 0;
    e.E_TIME = 40;
    e.E_DY = 1.9f;
    ThinkEnemy(e);
    EXPECT_NEAR(e.E_DY, c.fromNearLimit, 1e-5);
  }
}

// Action 0 with pattern 1 holds the pose for each of the three kinds: an E_TIME of 200 comes back
// as 64 and the state stays ENEMY_ACTION.
TEST_F(StoryCharacters, PosesHoldAndTheWatersideCharacterRisesAndSinks) {
  for (const int kind : {KIND_STORY_MOX, KIND_STORY_N_LEP, KIND_STORY_N_WOD}) {
    EnemySlot& e = Character(kind, ENEMY_NORMAL, 0);
    EnterEnemyAction(e, 0);
    e.pattern = 1;
    e.E_TIME = 200;
    ActEnemy(e);
    EXPECT_EQ(e.guard, 2) << kind;
    EXPECT_EQ(e.E_TIME, 64) << kind;
    EXPECT_EQ(e.state, ENEMY_ACTION) << kind;
  }
  struct Case {
    uint16_t pattern;
    int32_t time;
    float dx, dy;
    bool stands;
  };
  // For N_WOD, pattern 10 before tick 64 sets E_DX -0.1 and E_DY -1 (rising) and pattern 11 before
  // tick 96 sets 0.1 and 0.58 (sinking); at those ticks it stands with E_DX 0 and E_DY left at
  // 0.5.
  const Case cases[] = {
      {10, 63, -0.1f, -1.0f, false},
      {10, 64, 0, 0.5f, true},
      {11, 95, 0.1f, 0.58f, false},
      {11, 96, 0, 0.5f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pattern " << c.pattern << " time " << c.time);
    EnemySlot& e = Character(KIND_STORY_N_WOD, ENEMY_NORMAL, 0);
    EnterEnemyAction(e, 0);
    e.pattern = c.pattern;
    e.E_TIME = c.time;
    e.E_DY = 0.5f;
    ActEnemy(e);
    EXPECT_EQ(e.state == ENEMY_NORMAL, c.stands);
    EXPECT_FLOAT_EQ(e.E_DX, c.dx);
    EXPECT_FLOAT_EQ(e.E_DY, c.dy);
  }
}

// With slot 0 at (700, 300), pattern 1 puts particle 515 at (700, 332), 32 below that slot, and
// pattern 2 at the player's x 100 and kStandY + 32.
TEST_F(StoryCharacters, DibPlacesItsParticlesDirectlyAndActsEvenWithAllSlotsBusy) {
  enemySlots[0].E_X = 700;
  enemySlots[0].E_Y = 300;
  struct Case {
    uint16_t pattern;
    int32_t time;
    bool busy;
    int kind;  // 0: no particle
    float x, y;
    bool sound, stands;
  };
  // Pattern 0 puts particle 514 at Dib's own x, 16 above its stand height, on tick 1 and stands at
  // 64; pattern 3 stands at 24 and pattern 4 has not stood by 500; with every particle slot busy
  // the sound still plays and the act still ends.
  const Case cases[] = {
      {0, 1, false, 514, 1000, kStandY - 16, true, false},
      {0, 2, false, 0, 0, 0, false, false},
      {0, 64, false, 0, 0, 0, false, true},
      {1, 7, false, 515, 700, 332, true, true},
      {2, 7, false, 515, 100, kStandY + 32, true, true},
      {1, 7, true, 0, 0, 0, true, true},
      {3, 23, false, 0, 0, 0, false, false},
      {3, 24, false, 0, 0, 0, false, true},
      {4, 500, false, 0, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pattern " << c.pattern << " time " << c.time << " busy " << c.busy);
    // Cleared each case so ambientParticles[0] holds the particle placed, if any.
    ResetGlobal(ambientParticles);
    if (c.busy)
      for (EffectSlot& p : ambientParticles) p.active = 1;
    ClearSpawnCalls();
    EnemySlot& e = Character(KIND_STORY_DIB, ENEMY_NORMAL, 0);
    EnterEnemyAction(e, 0);
    e.pattern = c.pattern;
    e.E_TIME = c.time;
    ActEnemy(e);
    EXPECT_EQ(e.guard, 2);
    EXPECT_EQ(e.state == ENEMY_NORMAL, c.stands);
    const EffectSlot& p = ambientParticles[0];
    if (c.kind != 0) {
      EXPECT_EQ(p.kind, c.kind);
      EXPECT_FLOAT_EQ(p.x, c.x);
      EXPECT_FLOAT_EQ(p.y, c.y);
      EXPECT_EQ(p.life, 100);
      EXPECT_EQ(p.velX, 0);
    } else if (!c.busy) {
      EXPECT_EQ(p.active, 0);
    }
    const std::vector<SpawnCall> sounds = SpawnCallsOf("PlaySoundEffect");
    ASSERT_EQ(sounds.size(), c.sound ? 1u : 0u);
    if (c.sound) EXPECT_EQ(sounds[0].args[0], SE_ACT07);
  }
}

// action is preset from the state so cases with -1 can check SelectEnemySpriteFrame leaves it
// alone; a standing N_WOD facing 1 switches to action 2 or 1 by the sign of E_DX, and N_LEP with
// landTimer 6 switches to 2 and returns cell 16.
TEST_F(StoryCharacters, SpriteCells) {
  struct Case {
    int kind;
    uint8_t state, airborne, landTimer;
    int32_t time;
    uint16_t pattern;
    float dx;
    uint8_t facing;
    int cell, action;  // action -1: unchanged
  };
  const Case cases[] = {
      {KIND_STORY_MOX, ENEMY_NORMAL, 0, 0, 70, 0, 0, 0, 0, -1},  // (70 / 8) mod 8
      {KIND_STORY_MOX, ENEMY_MOVING, 0, 0, 47, 0, 0, 0, 1, -1},
      {KIND_STORY_MOX, ENEMY_AIRBORNE, 1, 0, 30, 0, 0, 0, 7, -1},
      {KIND_STORY_MOX, ENEMY_AIRBORNE, 1, 0, 120, 9, 0, 0, 10, -1},  // at most 10 with a pattern
      {KIND_STORY_MOX, ENEMY_AIRBORNE, 1, 0, 120, 0, 0, 0, 10, -1},  // past the row: its last cell
      {KIND_STORY_N_WOD, ENEMY_AIRBORNE, 1, 0, 120, 0, 0, 0, 9, -1},
      {KIND_STORY_MOX, ENEMY_AIRBORNE, 0, 0, 9, 0, 0, 0, 1, -1},
      {KIND_STORY_MOX, ENEMY_ACTION, 0, 0, 64, 1, 0, 0, 11, -1},
      {KIND_STORY_MOX, ENEMY_ACTION, 0, 0, 5, 0, 0, 0, 1, -1},
      {KIND_STORY_MOX, ENEMY_ACTION, 0, 0, 5, 4, 0, 0, 14, -1},
      {KIND_STORY_DIB, ENEMY_ACTION, 0, 0, 27, 0, 0, 0, 3, 0},
      {KIND_STORY_N_WOD, ENEMY_NORMAL, 0, 0, 5, 0, 0.5f, 1, 9, 2},  // turning away from its facing
      {KIND_STORY_N_WOD, ENEMY_NORMAL, 0, 0, 5, 0, -0.5f, 1, 9, 1},
      {KIND_STORY_N_WOD, ENEMY_MOVING, 0, 0, 33, 0, 0, 0, 2, -1},  // ((33 - 8) / 4) mod 6 + 2
      {KIND_STORY_N_WOD, ENEMY_ACTION, 0, 0, 13, 11, 0, 0, 5, 2},
      {KIND_STORY_N_LEP, ENEMY_NORMAL, 0, 6, 0, 0, 0, 0, 16, 2},
      {KIND_STORY_N_LEP, ENEMY_AIRBORNE, 1, 0, 3, 0, 0, 0, 4, -1},
      {KIND_STORY_N_LEP, ENEMY_AIRBORNE, 1, 0, 24, 0, 0, 0, 9, -1},  // past 6: (24 / 4) mod 4 + 7
      {KIND_STORY_N_LEP, ENEMY_AIRBORNE, 1, 0, 60, 0, 0, 0, 13, -1},
      {KIND_STORY_N_LEP, ENEMY_AIRBORNE, 0, 0, 5, 0, 0, 0, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " state " << int{c.state} << " time " << c.time);
    EnemySlot& e = Character(c.kind, c.state, 0);
    e.action = c.state == ENEMY_AIRBORNE ? 2 : (c.state == ENEMY_ACTION ? 6 : 0);
    e.airborne = c.airborne;
    e.landTimer = c.landTimer;
    e.E_TIME = c.time;
    e.pattern = c.pattern;
    e.E_DX = c.dx;
    e.facing = c.facing;
    const uint8_t before = e.action;
    EXPECT_EQ(SelectEnemySpriteFrame(e), c.cell);
    EXPECT_EQ(e.action, c.action < 0 ? before : c.action);
  }
}

// Each case checks one row's frame count, folder and first cell width; its last frame lasts 9999
// in row 6 but 1 in every other row checked.
TEST_F(StoryCharacters, TablesHoldThePosesAndPutEachRowInItsFolder) {
  EXPECT_EQ(MotionFillersOf(KIND_STORY_N_LEP)->fixedSlot, 3);
  struct Case {
    int kind, action, frames, folder, width;
  };
  const Case cases[] = {
      {KIND_STORY_MOX, 2, 11, 0, 64},    {KIND_STORY_DIB, 0, 4, 1, 96},    {KIND_STORY_DIB, 6, 2, 3, 96},
      {KIND_STORY_N_WOD, 4, 11, 0, 112}, {KIND_STORY_N_WOD, 6, 7, 3, 128}, {KIND_STORY_N_LEP, 0, 6, 3, 96},
      {KIND_STORY_N_LEP, 2, 18, 1, 96},  {KIND_STORY_N_LEP, 6, 16, 1, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " action " << c.action);
    const MotionHeader& h = KindMotionHeader(c.kind, c.action);
    EXPECT_EQ(h.frameCount, c.frames);
    EXPECT_EQ(h.folder, c.folder);
    EXPECT_EQ(KindMotionFrame(c.kind, c.action, 0).cellWidth, c.width);
    EXPECT_EQ(KindMotionFrame(c.kind, c.action, c.frames - 1).duration, c.action == 6 ? 9999 : 1);
  }
  // Pivots differ per frame within a row: frame 1 of Mox's row 2 has pivotY 80, frame 2 has 72.
  EXPECT_EQ(KindMotionFrame(KIND_STORY_MOX, 2, 1).pivotY, 80);
  EXPECT_EQ(KindMotionFrame(KIND_STORY_MOX, 2, 2).pivotY, 72);
}

}  // namespace
