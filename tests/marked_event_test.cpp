// Marked-enemy events: who may start one, what each kind does on its ticks,
// how the water drifts and where it stops, and the random draws of the spawns.
#include <gtest/gtest.h>

#include <vector>

#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "platform/random.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/map.h"
#include "stage/marked_event.h"
#include "stage/sound.h"
#include "stage/stage_state.h"
#include "wrap/spawn_calls.h"

namespace {

// Fixture for the marked-enemy event. Several tests call SetUp() again by hand so that each table
// row starts from the same baseline, since gtest runs SetUp only once per TEST_F.
class MarkedEvent : public ::testing::Test {
 protected:
  // The baseline every case builds on is stage 1, area 1, a 2000 px map, the camera at (1000,
  // 300), slot 3 freshly marked, an empty spawn-call log and the generator seeded at 0, so later
  // tests can reseed and replay the same draws.
  void SetUp() override {
    ResetGameState();
    enemySlotCount = ENEMY_SLOT_COUNT;
    // Each slot holds its own index, which is why a started event reports enemySlot 3 for
    // enemySlots[3].
    for (int i = 0; i < ENEMY_SLOT_COUNT; ++i) enemySlots[i].slot = static_cast<uint16_t>(i);
    // Restores the default stats of every kind so that a change made by an earlier case does not
    // carry over.
    for (int k = 0; k < ENEMY_KIND_COUNT; ++k) enemyKindStats[k] = enemyKindStatsDefaults[k];
    stageNumber = 1;
    areaNumber = 1;
    mapWidthPx = 2000;
    cameraX = 1000;
    cameraY = 300;
    // Slot 3 is the default of Start(), so an unchanged SetUp followed by Start(kind) passes the
    // mark checks.
    Mark(3);
    ClearSpawnCalls();
    SeedRandom(0);
  }

  // The character has just marked the enemy in `slot`.
  static void Mark(int slot) {
    // A set latch blocks a new start (the "an event already started" case), so re-marking clears
    // it; markTime 0 counts as no mark at all.
    player.markEventStarted = 0;
    player.markTime = 100;
    player.markedSlot = static_cast<uint16_t>(slot);
  }

  // Starts an event of `kind` on the record of `slot`; the start is refused unless the player's
  // mark names that same slot.
  static void Start(int kind, int slot = 3) { StartMarkedEnemyEvent(enemySlots[slot], kind); }

  // n frames at normal speed, or in slow motion with subStep 0..3 in turn.
  static void RunFrames(int n, bool slow = false) {
    for (int f = 0; f < n; ++f) {
      // In slow motion subStep runs 0,1,2,3,0,… and, in the slow-motion test, only one frame in
      // four advances time: 96 frames give time 24.
      subStep = slow ? f % 4 : 0;
      UpdateMarkedEnemyEvent();
    }
    // Reset so that a later direct UpdateMarkedEnemyEvent call runs as a normal-speed tick.
    subStep = 0;
  }

  // Runs the event to its end (at most `limit` frames); the water level after
  // each tick on which it moved, as (time, level).
  static std::vector<std::pair<int, int>> WaterMoves(int limit = 2000) {
    std::vector<std::pair<int, int>> moves;
    // The limit also ends the loop for kinds that never go inactive.
    for (int f = 0; f < limit && markedEnemyEvent.active; ++f) {
      const int before = waterLevel;
      // The time is read before the update, so a move is logged under the tick that made it: kind
      // 0's first move is logged at 17.
      const int time = markedEnemyEvent.time;
      UpdateMarkedEnemyEvent();
      // Ticks that leave the level unchanged are not logged, so the vector's size equals the
      // pixels moved.
      if (waterLevel != before) moves.push_back({time, waterLevel});
    }
    return moves;
  }
};

// Each refused case must leave no trace at all: the event stays inactive, there is no pause and
// nothing is spawned or played.
TEST_F(MarkedEvent, StartIsRefusedWithoutAFreshMarkOnThatEnemyAndInTheFirstArea) {
  struct Case {
    const char* name;
    int stage, area;
    uint16_t markTime, markedSlot;
    uint8_t latch;
  };
  const Case cases[] = {
      {"stage 0 area 0", 0, 0, 100, 3, 0},
      {"no mark", 1, 1, 0, 3, 0},
      {"another enemy marked", 1, 1, 100, 4, 0},
      {"an event already started", 1, 1, 100, 3, 1},
  };
  // SetUp is re-run per row so that each row changes one condition against a valid start.
  for (const Case& c : cases) {
    SetUp();
    stageNumber = c.stage;
    areaNumber = c.area;
    player.markTime = c.markTime;
    player.markedSlot = c.markedSlot;
    player.markEventStarted = c.latch;
    Start(0);
    EXPECT_EQ(markedEnemyEvent.active, 0) << c.name;
    EXPECT_EQ(freezeFrames, 0) << c.name;
    EXPECT_EQ(SpawnCalls().size(), 0u) << c.name;
  }
  // Stage 0 beyond its first area does start.
  SetUp();
  // Area stays 1 from SetUp, so only stage 0 together with area 0 is refused.
  stageNumber = 0;
  Start(0);
  EXPECT_EQ(markedEnemyEvent.active, 1);
}

// Kind 10 checks the record fields that Start writes. The table below then checks duration, flags
// and drift for the other kinds.
TEST_F(MarkedEvent, StartFillsTheRecordPausesAndMarksTheEnemy) {
  EnemySlot& e = enemySlots[3];
  e.E_X = 640;
  e.E_Y = 400;
  // 30 exceeds the 24-frame pause and must survive. With 0 (the rows below) the slot's hitStop is
  // raised to 24.
  e.hitStop = 30;
  // Values left over from an earlier event must be overwritten: opensLift drops to 0 and time
  // restarts at 0.
  markedEnemyEvent.opensLift = 1;
  markedEnemyEvent.time = 77;
  Start(10);
  const MarkedEnemyEvent& ev = markedEnemyEvent;
  EXPECT_EQ(ev.active, 1);
  EXPECT_EQ(ev.kind, 10);
  EXPECT_EQ(ev.time, 0);
  EXPECT_EQ(ev.frames, 0);
  EXPECT_EQ(ev.enemySlot, 3);
  // Duration counts ticks. Kind 11's 960 and kind 16's end after 600 ticks are confirmed by the
  // tick-running tests further down.
  EXPECT_EQ(ev.duration, 600);
  EXPECT_EQ(ev.dousesFires, 1);
  EXPECT_EQ(ev.slowsEnemies, 1);
  EXPECT_EQ(ev.windBlowing, 0);
  EXPECT_EQ(ev.opensLift, 0);
  // Read against the water test, the drift fits a water move of 32 minus drift pixels: 48 → −16,
  // 64 → −32, 16 → +16, 0 → +32. A drift of 32 leaves the water where it is.
  EXPECT_EQ(ev.waterDrift, 32);
  EXPECT_EQ(player.markEventStarted, 1);
  EXPECT_EQ(eventFinishCount, 1);
  // freezeFrames is the global pause, and the same 24 becomes the enemy's minimum hitStop.
  EXPECT_EQ(freezeFrames, 24);
  EXPECT_EQ(e.hitStop, 30);  // at least 24: a longer pause stays
  const std::vector<SpawnCall> effects = SpawnCallsOf("SpawnEffect");
  ASSERT_EQ(effects.size(), 1u);
  // The effect is spawned at the marked enemy's position (640, 400) that was set above.
  EXPECT_EQ(effects[0].args, (std::vector<double>{21, 16, 640, 400, 0, 0, 0}));
  ASSERT_EQ(SpawnCallCount("PlaySoundEffect"), 1);
  EXPECT_EQ(SpawnCallsOf("PlaySoundEffect")[0].args[0], SE_WEATHER);

  // Durations, flags and drift of the other kinds.
  struct Row {
    int kind, stage;
    int duration, douses, wind, slows, drift;
  };
  // Stage 4 doubles kind 6 to 1200 ticks. Kinds 22 and 23 carry 9999, and the final-fight test
  // shows kind 22 still active after 12000 frames.
  const Row rows[] = {
      {0, 1, 600, 1, 0, 0, 48},   {1, 1, 600, 1, 0, 0, 64},   {2, 1, 600, 0, 0, 0, 16},  {3, 1, 600, 0, 0, 0, 0},
      {6, 1, 600, 0, 0, 0, 32},   {6, 4, 1200, 0, 0, 0, 32},  {7, 1, 600, 0, 1, 0, 32},  {8, 1, 600, 0, 1, 0, 32},
      {9, 1, 600, 0, 0, 1, 32},   {11, 1, 960, 1, 0, 0, 32},  {12, 1, 120, 0, 0, 0, 32}, {13, 1, 150, 0, 0, 0, 32},
      {22, 1, 9999, 0, 0, 0, 32}, {23, 1, 9999, 0, 0, 0, 32}, {21, 1, 600, 0, 0, 0, 32},
  };
  for (const Row& r : rows) {
    SetUp();
    stageNumber = r.stage;
    // Cleared per row so that each row shows the pause being raised to exactly 24.
    enemySlots[3].hitStop = 0;
    Start(r.kind);
    EXPECT_EQ(ev.duration, r.duration) << "kind " << r.kind;
    EXPECT_EQ(ev.dousesFires, r.douses) << "kind " << r.kind;
    EXPECT_EQ(ev.windBlowing, r.wind) << "kind " << r.kind;
    EXPECT_EQ(ev.slowsEnemies, r.slows) << "kind " << r.kind;
    EXPECT_EQ(ev.waterDrift, r.drift) << "kind " << r.kind;
    EXPECT_EQ(enemySlots[3].hitStop, 24) << "kind " << r.kind;
  }
}

// The first half shows kind 3 zeroing player.airBoosts. The second half uses stage 4, where kind 6
// acts on whirlwind gimmicks.
TEST_F(MarkedEvent, KindThreeRenewsAirBoostsAndKindSixWakesItsWhirlwindsOnStageFour) {
  player.airBoosts = 3;
  Start(3);
  EXPECT_EQ(player.airBoosts, 0);

  SetUp();
  stageNumber = 4;
  areaNumber = 1;
  // Gimmicks whose trait equals this placement index (7) are the only ones kind 6 wakes.
  enemySlots[3].placementIndex = 7;
  enemySlots[3].E_X = 300;
  enemySlots[3].E_Y = 200;
  struct G {
    int16_t type, state;
    uint16_t trait;
    int16_t stateAfter;
  };
  // Only a whirlwind or whirlwind switch with trait 7 in state 1 moves to state 2. Trait 8, state
  // 3 or a gate type leave it as it was.
  const G setups[] = {
      {GIMMICK_WHIRLWIND, 1, 7, 2}, {GIMMICK_WHIRLWIND_SWITCH, 1, 7, 2},
      {GIMMICK_WHIRLWIND, 1, 8, 1}, {GIMMICK_WHIRLWIND, 3, 7, 3},
      {GIMMICK_GATE, 1, 7, 1},
  };
  for (int i = 0; i < 5; ++i) {
    gimmicks[i].type = setups[i].type;
    gimmicks[i].state = setups[i].state;
    gimmicks[i].trait = setups[i].trait;
    gimmicks[i].timer = 50;
  }
  Start(6);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(gimmicks[i].state, setups[i].stateAfter) << i;
    // The timer is cleared only where the state changed to 2. Every other gimmick keeps its 50.
    EXPECT_EQ(gimmicks[i].timer, setups[i].stateAfter == 2 ? 0 : 50) << i;
  }
  const std::vector<SpawnCall> effects = SpawnCallsOf("SpawnEffect");
  ASSERT_EQ(effects.size(), 2u);
  // The first of the two effects is placed at the enemy's (300, 200).
  EXPECT_EQ(effects[0].args, (std::vector<double>{109, 9999, 300, 200, 0, 0, 0}));
  const std::vector<SpawnCall> quips = SpawnCallsOf("TriggerQuip");
  ASSERT_EQ(quips.size(), 1u);
  // The quip is raised once and recorded in quipOnceFlags[8], which is what stops the second start
  // below from quipping again.
  EXPECT_EQ(quips[0].args, (std::vector<double>{0, 4}));
  EXPECT_EQ(quipOnceFlags[8], 1);
  // Once per script load.
  Mark(3);
  // The mark is refreshed and the event cleared so that a second start goes through; the quip
  // count must still be 1.
  markedEnemyEvent.active = 0;
  Start(6);
  EXPECT_EQ(SpawnCallCount("TriggerQuip"), 1);
}

// The level moves 1 px per logged move, with the first move at tick 17 and each later one 4 ticks
// after it. The sign follows the kind: 0 and 1 fall, 2 and 3 rise.
TEST_F(MarkedEvent, WaterFallsAndRisesOnePixelEveryFourTicks) {
  struct Case {
    int kind, moved;
  };
  for (const Case c : {Case{0, -16}, Case{1, -32}, Case{2, 16}, Case{3, 32}}) {
    SetUp();
    // A nonzero level stands for water being present; the last case below leaves it unset and
    // nothing moves.
    waterLevel = 400;
    Start(c.kind);
    const auto moves = WaterMoves();
    EXPECT_EQ(markedEnemyEvent.active, 0);
    EXPECT_EQ(waterLevel, 400 + c.moved) << "kind " << c.kind;
    // waterOffset accumulates the movement from the starting level, so it equals the level change.
    EXPECT_EQ(waterOffset, c.moved) << "kind " << c.kind;
    const int n = c.moved < 0 ? -c.moved : c.moved;
    ASSERT_EQ(static_cast<int>(moves.size()), n) << "kind " << c.kind;
    // For kind 0's 16 moves this gives ticks 17, 21, …, 17 + 4 × 15 = 77, matching the check
    // below.
    for (int i = 0; i < n; ++i) EXPECT_EQ(moves[i].first, 17 + 4 * i) << "kind " << c.kind;
  }
  // Kind 0 moves at ticks 17, 21, ..., 77.
  SetUp();
  waterLevel = 400;
  Start(0);
  const auto moves = WaterMoves();
  EXPECT_EQ(moves.back(), std::make_pair(77, 384));
  // Without water nothing moves.
  SetUp();
  // No water level is set on this path, so the event runs to its end without moving anything.
  Start(1);
  EXPECT_TRUE(WaterMoves().empty());
  EXPECT_EQ(waterOffset, 0);
}

// Offsets add up across events until they reach a per-stage limit. Stage 2 stops at −48, stage 1
// at −96 and stage 3 at +96, and a move is cut short at the limit rather than skipped.
TEST_F(MarkedEvent, WaterStopsAtItsLimitAndAnEventAtTheLimitMovesNothing) {
  struct Case {
    int stage, kind, events, finalOffset;
  };
  const Case cases[] = {
      {2, 0, 4, -48},  // 16, 32, 48, then nothing
      {2, 1, 3, -48},  // 32, then 16 of the second, then nothing
      {1, 1, 4, -96},
      {3, 3, 4, 96},
  };
  for (const Case& c : cases) {
    SetUp();
    stageNumber = c.stage;
    // Area 2 keeps these events away from the first-area refusal of stage 0.
    areaNumber = 2;
    waterLevel = 400;
    // Each event needs a fresh mark because a start sets the latch. Each event runs to its end
    // before the next one starts.
    for (int i = 0; i < c.events; ++i) {
      Mark(3);
      Start(c.kind);
      WaterMoves();
    }
    EXPECT_EQ(waterOffset, c.finalOffset) << "stage " << c.stage << " kind " << c.kind;
    EXPECT_EQ(waterLevel, 400 + c.finalOffset) << "stage " << c.stage << " kind " << c.kind;
  }
  // A kind-0 event on stage 2 once the water has fallen 48 px: not even 1 px.
  SetUp();
  stageNumber = 2;
  // The level and offset already sit at stage 2's −48 limit. A kind-0 event then moves nothing at
  // all, not even a partial pixel.
  waterLevel = 352;
  waterOffset = -48;
  Start(0);
  EXPECT_TRUE(WaterMoves().empty());
  EXPECT_EQ(waterLevel, 352);
}

// Stage 2 raises a quip on the falling water's tick 21, only once per script load, and raises a
// separate one for rising water.
TEST_F(MarkedEvent, StageTwoWaterQuipsOnceAtTickTwentyOne) {
  stageNumber = 2;
  waterLevel = 400;
  Start(0);
  // 21 frames run ticks 0 to 20. The 22nd frame runs tick 21, which is where the quip appears.
  RunFrames(21);
  EXPECT_EQ(SpawnCallCount("TriggerQuip"), 0);
  RunFrames(1);
  ASSERT_EQ(SpawnCallCount("TriggerQuip"), 1);
  EXPECT_EQ(SpawnCallsOf("TriggerQuip")[0].args, (std::vector<double>{0, 13}));
  WaterMoves();
  Mark(3);
  Start(0);
  WaterMoves();
  EXPECT_EQ(SpawnCallCount("TriggerQuip"), 1);  // once per script load
  Mark(3);
  Start(2);
  WaterMoves();
  ASSERT_EQ(SpawnCallCount("TriggerQuip"), 2);
  EXPECT_EQ(SpawnCallsOf("TriggerQuip")[1].args, (std::vector<double>{0, 14}));
  // Not in the extra modes.
  SetUp();
  stageNumber = 2;
  waterLevel = 400;
  // In GAME_MODE_ENBU the same falling event raises no quip.
  gameMode = GAME_MODE_ENBU;
  Start(0);
  WaterMoves();
  EXPECT_EQ(SpawnCallCount("TriggerQuip"), 0);
}

// With player.flightMode set, kind 22 starts with no pause, no finish count, no latch and no sound
// or effect.
TEST_F(MarkedEvent, TheFinalFightsEventNeverEndsAndStartsWithoutPause) {
  player.flightMode = 1;
  Start(22);
  EXPECT_EQ(markedEnemyEvent.active, 1);
  EXPECT_EQ(freezeFrames, 0);
  EXPECT_EQ(eventFinishCount, 0);
  EXPECT_EQ(player.markEventStarted, 0);
  EXPECT_EQ(SpawnCallCount("PlaySoundEffect"), 0);
  EXPECT_EQ(SpawnCallCount("SpawnEffect"), 0);
  int highest = 0;
  // 12000 frames exceed even the 9999 duration, yet time never passes 201 and the event stays
  // active.
  for (int f = 0; f < 12000; ++f) {
    subStep = 0;
    UpdateMarkedEnemyEvent();
    highest = std::max<int>(highest, markedEnemyEvent.time);
  }
  EXPECT_EQ(markedEnemyEvent.active, 1);
  EXPECT_EQ(highest, 201);
}

// In slow motion a timed spawn happens once per tick, while frames counts every frame.
TEST_F(MarkedEvent, SlowMotionSpawnsOncePerTickAndCountsEveryFrame) {
  // Kind 5's timed spawn comes at ticks 11 and 23, and here both are reached only through
  // slow-motion ticks.
  Start(5);
  // A nonzero slowMotionFrames is what makes subStep decide whether a frame is a tick.
  slowMotionFrames = 1000;
  RunFrames(96, true);
  EXPECT_EQ(markedEnemyEvent.time, 24);
  EXPECT_EQ(markedEnemyEvent.frames, 96);
  EXPECT_EQ(SpawnCallCount("SpawnMovingHighEffect"), 2);  // ticks 11 and 23
  slowMotionFrames = 0;
}

// The spawns of 64 ticks from a fresh seed against the draw order: the
// values of one spawn are one call's arguments, drawn last argument first.
TEST_F(MarkedEvent, WindAndBossSpawnsDrawInTheirOrder) {
  // Each kind runs at both speeds. 256 slow frames make the same 64 ticks, so both runs must match
  // one expected list.
  for (bool slow : {false, true}) {
    // Kind 21: at time mod 9 = 1, from the right while time mod 36 < 18.
    SetUp();
    cameraX = 500;
    cameraY = 100;
    // Start may itself spawn and draw, so the log is cleared and the generator reseeded
    // afterwards. Only the ticks' draws are then replayed.
    Start(21);
    ClearSpawnCalls();
    SeedRandom(0);
    slowMotionFrames = slow ? 1000 : 0;
    RunFrames(slow ? 256 : 64, slow);
    SeedRandom(0);
    std::vector<std::vector<double>> expected;
    // The ticks below 64 with time mod 9 = 1.
    for (int t : {1, 10, 19, 28, 37, 46, 55}) {
      // The replay must draw in the code's order, param then dx then turn. Swapping two draws
      // would shift every later value.
      const int param = RandomInt(3);
      const int dx = RandomInt(100);
      const int turn = RandomInt(20);
      // For example, tick 19 gives 19 mod 36 = 19, so it comes from the left: x = 500 − 75 − dx
      // and first argument 700 − turn. Tick 37 gives 1, so it comes from the right: x = 500 + 875
      // + dx and first argument 380 + turn.
      const bool right = t % 36 < 18;
      expected.push_back({right ? 380.0 + turn : 700.0 - turn, 38, right ? 500 + 875.0 + dx : 500 - 75.0 - dx,
                          100 - 150.0, 14, 56, double(param), 0});
    }
    std::vector<std::vector<double>> got;
    for (const SpawnCall& c : SpawnCalls()) got.push_back(c.args);
    EXPECT_EQ(got, expected) << "kind 21, slow " << slow;

    // Kind 16: gusts at time mod 48 = 23 and 47, leaves at time mod 8 = 7.
    SetUp();
    cameraX = 500;
    cameraY = 100;
    // Ticks 23 and 47 are also ≡ 7 mod 8, so on those ticks a gust and a leaf are both spawned,
    // gust first. The expected loop keeps that order.
    Start(16);
    ClearSpawnCalls();
    SeedRandom(0);
    RunFrames(slow ? 256 : 64, slow);
    SeedRandom(0);
    expected.clear();
    for (int t = 0; t < 64; ++t) {
      // For the first gust (23) the offsets are (850, −200) from the camera; for the second (47)
      // they are (900, −50).
      if (t % 48 == 23 || t % 48 == 47) {
        const int param = RandomInt(3);
        const int dx = RandomInt(100);
        const int turn = RandomInt(20);
        const bool first = t % 48 == 23;
        expected.push_back({400.0 + turn, 38, 500 + (first ? 850.0 : 900.0) + dx, 100 + (first ? -200.0 : -50.0), 7.5,
                            56, double(param), 0});
      }
      if (t % 8 == 7) {
        const int angle = RandomInt(719);
        const int param = RandomInt(719);
        const int ds = RandomInt(16);
        const int dy = RandomInt(250);
        const int dx = RandomInt(700);
        const int turn = RandomInt(20);
        // The scale is rounded through float so that the expected value equals the float the code
        // passes: ds = 5 gives 2.5 + 0.5 = 3.0.
        expected.push_back({400.0 + turn, 39, 500 + 200.0 + dx, 100.0 + dy, static_cast<float>(2.5 + 0.1 * ds), 32,
                            double(param), double(angle)});
      }
    }
    got.clear();
    for (const SpawnCall& c : SpawnCalls()) got.push_back(c.args);
    EXPECT_EQ(got, expected) << "kind 16, slow " << slow;
    // frames counts every call, ticks or not, so the slow run reaches 256.
    EXPECT_EQ(markedEnemyEvent.frames, slow ? 256 : 64);
  }
  slowMotionFrames = 0;
}

// With the camera at (0, 0), the gust positions are the bare offsets: (−50 − dx, −150) and (−100 −
// dx, 50).
TEST_F(MarkedEvent, KindTenSpawnsBothGustsAtEachOfItsResidues) {
  cameraX = 0;
  cameraY = 0;
  Start(10);
  ClearSpawnCalls();
  SeedRandom(0);
  RunFrames(72);
  SeedRandom(0);
  std::vector<std::vector<double>> expected;
  // The residues below 72 are 18, 35, 54 and 71. Only their count matters to the replay: two gusts
  // of three draws each per residue.
  for (int t : {18, 35, 54, 71}) {
    (void)t;
    for (int s = 0; s < 2; ++s) {
      const int param = RandomInt(3);
      const int dx = RandomInt(100);
      const int turn = RandomInt(20);
      expected.push_back(
          {700.0 - turn, 38, (s == 0 ? -50.0 : -100.0) - dx, s == 0 ? -150.0 : 50.0, 12, 56, double(param), 0});
    }
  }
  std::vector<std::vector<double>> got;
  // Only SpawnMovingHighEffect calls are compared, so other calls that the event makes do not
  // count here.
  for (const SpawnCall& c : SpawnCallsOf("SpawnMovingHighEffect")) got.push_back(c.args);
  EXPECT_EQ(got, expected);
}

TEST_F(MarkedEvent, DebrisAndMotesUseTheirOwnDraws) {
  // Kind 18: four low-layer effects over the whole area, world coordinates.
  mapWidthPx = 4000;
  // The four effects must all be spawned within two frames after the reseed.
  Start(18);
  ClearSpawnCalls();
  SeedRandom(0);
  RunFrames(2);
  SeedRandom(0);
  std::vector<std::vector<double>> expected;
  // Each effect draws angle, param, dy and dx in that order and is placed at y = 60 + dy.
  for (int i = 0; i < 4; ++i) {
    const int angle = RandomInt(719);
    const int param = RandomInt(719);
    const int dy = RandomInt(100);
    const int dx = RandomInt(1000);
    expected.push_back({81, 24, double(i * 1000 + dx), double(60 + dy), double(param), double(angle), 0});
  }
  std::vector<std::vector<double>> got;
  for (const SpawnCall& c : SpawnCalls()) got.push_back(c.args);
  EXPECT_EQ(got, expected);

  // Kind 17: four rising motes at time mod 16 = 7.
  SetUp();
  // No reseed is needed before tick 7 because ticks 0 to 6 spawn nothing for kind 17. The reseed
  // just before tick 7 is what the replay starts from.
  Start(17);
  ClearSpawnCalls();
  RunFrames(7);
  SeedRandom(0);
  RunFrames(1);
  SeedRandom(0);
  expected.clear();
  // Columns are relative to cameraX 1000, and y counts up from camera y + 480 (= 780) by dy. Each
  // mote takes five draws.
  for (int column : {-200, 100, 400, 700}) {
    const int param = RandomInt(16);
    const int ds = RandomInt(24);
    const int dy = RandomInt(150);
    const int dx = RandomInt(250);
    const int turn = RandomInt(40);
    expected.push_back({160.0 - turn, 55, 1000.0 + column + dx, 300 + 480.0 - dy, static_cast<float>(0.2 + 0.01 * ds),
                        180, double(param), 0});
  }
  got.clear();
  for (const SpawnCall& c : SpawnCalls()) got.push_back(c.args);
  EXPECT_EQ(got, expected);
}

TEST_F(MarkedEvent, KindElevenFreezesEveryLiveEnemyAndIcesTheWater) {
  waterLevel = 500;
  mapWidthPx = 3000;
  // 16 is the width the line must return to when the event ends.
  areaMaps[1].lines[70].x2 = 16;
  // Slots 0, 3, 9 and 63 are live; slot 1 is left free and must stay ENEMY_FREE.
  const int live[] = {0, 3, 9, 63};
  for (int slot : live) {
    EnemySlot& e = enemySlots[slot];
    // Slot 0 is made a boss. Its mark is drawn 4 px above E_Y (196), while the fairy in slot 3
    // gets its mark at 184.
    e.kind = slot == 0 ? KIND_BOSS_STAGE3 : KIND_FAIRY;
    e.state = ENEMY_NORMAL;
    // Adding the slot to x tells the marks apart: slot 3 is expected at x = 103.
    e.E_X = 100.0f + slot;
    e.E_Y = 200;
    e.E_DX = 2;
    e.E_DY = -1;
    e.E_TIME = 40;
    e.onGround = 1;
    e.facing = 1;
  }
  Start(11);
  ClearSpawnCalls();
  RunFrames(2);
  for (int slot : live) {
    const EnemySlot& e = enemySlots[slot];
    EXPECT_EQ(e.state, ENEMY_DEFEATED) << slot;
    EXPECT_EQ(e.hitKind, 10) << slot;
    // The two velocities start at 2 and −1 (sum 1), and both must be cleared, so the sum becomes
    // 0.
    EXPECT_EQ(e.E_DX + e.E_DY, 0) << slot;
    EXPECT_EQ(e.E_TIME, 0) << slot;
    EXPECT_EQ(e.airborne, 1) << slot;
    EXPECT_EQ(e.onGround, 0) << slot;
  }
  EXPECT_EQ(enemySlots[1].state, ENEMY_FREE);
  const std::vector<SpawnCall> marks = SpawnCallsOf("SpawnHighEffect");
  ASSERT_EQ(marks.size(), 4u);
  EXPECT_EQ(marks[0].args, (std::vector<double>{120, 960, 100, 196, 0, 1, 0}));  // the boss's centre is 4 up
  // The second mark belongs to slot 3, and its fifth argument is the slot number.
  EXPECT_EQ(marks[1].args, (std::vector<double>{120, 960, 103, 184, 3, 1, 0}));
  EXPECT_EQ(SpawnCallCount("PlaySoundEffect"), 1);
  EXPECT_EQ(areaMaps[1].lines[70].x2, 3000u);
  EXPECT_EQ(whiteFlashFrames, 32);
  EXPECT_EQ(whiteFlashDuration, 56);
  // This brings the total to 960 ticks, kind 11's duration, and the line and the flash values are
  // back at their resting numbers.
  RunFrames(958);
  EXPECT_EQ(areaMaps[1].lines[70].x2, 16u);
  EXPECT_EQ(whiteFlashFrames, 16);
  EXPECT_EQ(whiteFlashDuration, 48);
  // Two more ticks end the event.
  RunFrames(2);
  EXPECT_EQ(markedEnemyEvent.active, 0);
}

// Kind 10 lays ice over the water of area 3 and withdraws it after its 600 ticks.
TEST_F(MarkedEvent, KindTenLaysAndWithdrawsItsIce) {
  for (int stage : {2, 3}) {
    SetUp();
    stageNumber = stage;
    areaNumber = 3;
    waterLevel = 520;
    mapWidthPx = 2400;
    // The ice line differs per stage: 54 on stage 2 and 64 on stage 3.
    const int line = stage == 2 ? 54 : 64;
    areaMaps[3].lines[line] = {TERRAIN_TOP, {}, 0, 520, 16, 520, 0, 0, 255, 255, 0};
    Start(10);
    RunFrames(2);
    // The ice reaches from the line's start to the map width (2400) at the water's height, 520.
    EXPECT_EQ(areaMaps[3].lines[line].x2, 2400u) << stage;
    EXPECT_EQ(areaMaps[3].lines[line].y1, 520u) << stage;
    EXPECT_EQ(whiteFlashDuration, 56);
    // Only stage 3 raises a quip for the ice.
    EXPECT_EQ(SpawnCallCount("TriggerQuip"), stage == 3 ? 1 : 0);
    RunFrames(598);
    EXPECT_EQ(areaMaps[3].lines[line].x2, 16u) << stage;
    EXPECT_EQ(whiteFlashDuration, 48);
  }
  // No water, no ice.
  SetUp();
  Start(10);
  RunFrames(2);
  EXPECT_EQ(areaMaps[1].lines[64].x2, 0u);
  EXPECT_EQ(whiteFlashFrames, 0);
}

// Kind 13 strikes with five copies of the character at player.x, opens the lift on tick 72 and
// plays a single thunder sound.
TEST_F(MarkedEvent, ThunderStrikesWithCopiesOfTheCharacter) {
  player.x = 700;
  player.y = 420;
  player.action = 3;
  player.frame = 5;
  player.time = 9;
  Start(13);
  ClearSpawnCalls();
  std::vector<int> liftOpenedAt;
  // The loop stops at 160 frames or when the event ends, whichever comes first.
  for (int f = 0; f < 160 && markedEnemyEvent.active; ++f) {
    const int t = markedEnemyEvent.time;
    // The value is read before the update so that the opening is logged under the tick that set
    // it.
    const bool wasOpen = markedEnemyEvent.opensLift;
    UpdateMarkedEnemyEvent();
    if (!wasOpen && markedEnemyEvent.opensLift) liftOpenedAt.push_back(t);
    // Every call logged so far is re-checked each frame. Each copy must stand at x 700 with 85 as
    // its fourth argument and zero-summed fifth and sixth arguments.
    for (const SpawnCall& c : SpawnCallsOf("SpawnPlayerAttackObject")) {
      EXPECT_EQ(c.args[0], 700);
      EXPECT_EQ(c.args[3], 85);
      EXPECT_EQ(c.args[4] + c.args[5], 0);
    }
  }
  std::vector<double> indices;
  for (const SpawnCall& c : SpawnCallsOf("SpawnPlayerAttackObject")) indices.push_back(c.args[6]);
  // One copy for each index 0 to 4, in that order.
  EXPECT_EQ(indices, (std::vector<double>{0, 1, 2, 3, 4}));
  // The lift opens exactly once, at tick 72.
  EXPECT_EQ(liftOpenedAt, std::vector<int>{72});
  EXPECT_EQ(player.action, 3);  // the character's own record is untouched
  EXPECT_EQ(player.frame, 5);
  // One thunder for the whole strike (each copy's own set-up plays its shot sound).
  int thunders = 0;
  for (const SpawnCall& c : SpawnCallsOf("PlaySoundEffect")) thunders += c.args[0] == static_cast<double>(SE_THUNDER);
  EXPECT_EQ(thunders, 1);

  // Kind 12 strikes once at 60 and opens the lift there.
  SetUp();
  // Kind 12 strikes with a single copy.
  Start(12);
  ClearSpawnCalls();
  // 60 frames run ticks 0 to 59; the strike and the opening come on the 61st frame, which is tick
  // 60.
  RunFrames(60);
  EXPECT_EQ(markedEnemyEvent.opensLift, 0);
  RunFrames(1);
  EXPECT_EQ(markedEnemyEvent.opensLift, 1);
  EXPECT_EQ(SpawnCallCount("SpawnPlayerAttackObject"), 1);
}

TEST_F(MarkedEvent, FrameRulesOfTheBossKinds) {
  // Kind 20 holds the mark aura at 0 on every frame, ticks or not.
  Start(20);
  slowMotionFrames = 100;
  // Slow motion is on, so half of these frames are not ticks, yet the aura must still be 0 after
  // each of them.
  for (int f = 0; f < 8; ++f) {
    // The aura is set again every frame, so every single call must clear it.
    player.markAura = 40;
    subStep = f % 4;
    UpdateMarkedEnemyEvent();
    EXPECT_EQ(player.markAura, 0);
  }
  slowMotionFrames = 0;
  // Kinds 7 and 9 open the second lift lock at time 30.
  for (int kind : {7, 9}) {
    // As with kind 12's lift, 30 frames leave opensLift2 closed and tick 30 opens it.
    SetUp();
    Start(kind);
    RunFrames(30);
    EXPECT_EQ(markedEnemyEvent.opensLift2, 0);
    RunFrames(1);
    EXPECT_EQ(markedEnemyEvent.opensLift2, 1);
  }
  // Kind 16 shows the boss for its last phase, hides it once over during row 5.
  SetUp();
  // A hidden boss in slot 0 on its last phase is shown on kind 16's first tick.
  enemySlots[0].hidden = 1;
  enemySlots[0].phasesLeft = 1;
  // The special in entry 2 at row 5 is what makes the event hide the boss when it ends.
  Start(16);
  RunFrames(1);
  EXPECT_EQ(enemySlots[0].hidden, 0);
  activeSpecials[2].active = 1;
  activeSpecials[2].rowIndex = 5;
  // Together with the first frame this makes 600 ticks, and the boss is still shown.
  RunFrames(599);
  EXPECT_EQ(enemySlots[0].hidden, 0);
  // Tick 600 ends the event and hides the boss in the same frame.
  RunFrames(1);
  EXPECT_EQ(enemySlots[0].hidden, 1);
  EXPECT_EQ(markedEnemyEvent.active, 0);
}

}  // namespace
