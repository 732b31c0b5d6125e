// The rules that hold everywhere: angle reads, image lookups, slot references,
// safe division, capped tallies and the order of random draws.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <vector>

#include "common/arith.h"
#include "common/slots.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/game_state.h"
#include "frame/startup.h"
#include "platform/random.h"
#include "player/player.h"
#include "stage/geometry.h"
#include "stage/map.h"
#include "stage/resources.h"
#include "stage/stage_state.h"

namespace {

// ---- Angles -----------------------------------------------------------------

TEST(Angles, AnyIntegerAngleReadsTheTableAtItsMathematicalRemainder) {
  // The tables must be built before cosTable and negSinTable are compared. Every row is the
  // mathematical remainder mod 720: -1441 + 3*720 = 719, and INT_MAX - 720*2982616 = 127.
  BuildTrigTables();
  struct Case {
    int angle, index;
  };
  const Case cases[] = {{-1, 719},    {-720, 0}, {719, 719}, {720, 0},       {1439, 719},
                        {-1441, 719}, {0, 0},    {360, 360}, {INT_MIN, 592}, {INT_MAX, 127}};
  for (const Case& c : cases) {
    EXPECT_EQ(WrapAngle(c.angle), c.index) << c.angle;
    // CosOf and NegSinOf must read the same wrapped index as WrapAngle, even at INT_MIN, where
    // 2147483648 mod 720 is 128 and so wraps to 720 - 128 = 592.
    EXPECT_EQ(CosOf(c.angle), cosTable[c.index]) << c.angle;
    EXPECT_EQ(NegSinOf(c.angle), negSinTable[c.index]) << c.angle;
  }
}

TEST(Angles, MathematicalModuloOfTheWorkedExamples) {
  EXPECT_EQ(WrapAngle(0 - 60), 660);    // a seesaw tilting past 0 reaches 660
  EXPECT_EQ(WrapAngle(90 - 120), 690);  // "base - 120 (all mod 720)"
  EXPECT_EQ(Mod(-1, 5400), 5399);       // the island tilt
  EXPECT_EQ(Mod(5400, 5400), 0);
  EXPECT_EQ(Mod(0 - 1, 4), 3);  // (style - 1) mod 4 for style 0
  EXPECT_EQ(Mod(7, 4), 3);
  // A modulus of zero or below yields 0 instead of dividing by zero.
  EXPECT_EQ(Mod(7, 0), 0);  // no cycle: nothing
  EXPECT_EQ(Mod(7, -4), 0);
}

// RotatePoint keeps the sign of its remainder: 1000 turns by -280 half-degrees.
TEST(Angles, RotationKeepsTheLiteralRemainder) {
  struct Case {
    int angle, r;
  };
  // The expected r is the negated C remainder, -(angle % 720): 1000 % 720 = 280 gives -280, -10
  // gives 10, and INT_MIN % 720 = -128 gives 128.
  const Case cases[] = {{1000, -280}, {-10, 10}, {720, 0}, {1439, -719}, {-1, 1}, {INT_MIN, 128}};
  for (const Case& c : cases) {
    // Half-degrees become radians by r * pi / 360; the expression mirrors the rotation's own so
    // the float comparison below can be exact.
    const float theta = static_cast<float>(c.r) * 3.14159265f / 360.0f;
    float x = 3, y = 2;
    // The last two arguments are added after rotating, so only x gains 1 here.
    RotatePoint(x, y, c.angle, 1, 0);
    EXPECT_EQ(x, 3 * std::cos(theta) - 2 * std::sin(theta) + 1) << c.angle;
    EXPECT_EQ(y, 3 * std::sin(theta) + 2 * std::cos(theta)) << c.angle;
  }
}

// ---- Image lookups ------------------------------------------------------------

struct Lookups : ::testing::Test {
  // Resets every table so the only non-empty entries are the ones each test writes.
  void SetUp() override { ResetGameState(); }
};

TEST_F(Lookups, OnePastEachTableDrawsNothing) {
  // Marker handles in the last valid entry of each table tell the in-range boundary case apart
  // from the NO_IMAGE returned one past it.
  catalogueImages[CATALOGUE_ROWS_MAX - 1][CATALOGUE_CELLS_MAX - 1] = {5, 1, 1};
  playerSheetImages[PLAYER_SHEET_COUNT - 1][PLAYER_SHEET_CELLS - 1] = {6, 1, 1};
  numberGlyphs[kNumberGlyphCount - 1] = {7, 1, 1};
  numberGlyphsLarge[kNumberGlyphLargeCount - 1] = {8, 1, 1};
  struct Case {
    const char* what;
    // The lambdas return std::cref so the std::function hands back a reference to the entry.
    // Returning the entry by value would bind the std::function's reference result to a temporary.
    std::function<const ImageEntry&()> look;
    int32_t handle;
  };
  const Case cases[] = {
      {"catalogue last", [] { return std::cref(CatalogueImage(511, 63)); }, 5},
      {"catalogue cell 64", [] { return std::cref(CatalogueImage(511, 64)); }, NO_IMAGE},
      {"catalogue row 512", [] { return std::cref(CatalogueImage(512, 0)); }, NO_IMAGE},
      {"catalogue row -1", [] { return std::cref(CatalogueImage(-1, 0)); }, NO_IMAGE},
      {"catalogue cell -1", [] { return std::cref(CatalogueImage(0, -1)); }, NO_IMAGE},
      {"player last", [] { return std::cref(PlayerSheetCell(95, 63)); }, 6},
      {"player cell 64", [] { return std::cref(PlayerSheetCell(95, 64)); }, NO_IMAGE},
      {"player sheet 96", [] { return std::cref(PlayerSheetCell(96, 0)); }, NO_IMAGE},
      {"digit 66", [] { return std::cref(ImageAt(numberGlyphs, 66)); }, 7},
      {"digit 67", [] { return std::cref(ImageAt(numberGlyphs, 67)); }, NO_IMAGE},
      {"digit -1", [] { return std::cref(ImageAt(numberGlyphs, -1)); }, NO_IMAGE},
      {"large digit 14", [] { return std::cref(ImageAt(numberGlyphsLarge, 14)); }, 8},
      {"large digit 15", [] { return std::cref(ImageAt(numberGlyphsLarge, 15)); }, NO_IMAGE},
      {"chip 256", [] { return std::cref(ImageAt(chipImages, 256)); }, NO_IMAGE},
  };
  for (const Case& c : cases) EXPECT_EQ(c.look().handle, c.handle) << c.what;
  // An out-of-range lookup also has width 0, not just an empty handle.
  EXPECT_EQ(CatalogueImage(600, 0).width, 0);
}

TEST_F(Lookups, EnemyCellPastTheFramesDrawsTheLastCell) {
  // Only four frames are declared, so any cell from 4 upward clamps to cell 3, handle 103.
  enemyMotionHeaders[2][5].frameCount = 4;
  for (int c = 0; c < 4; ++c) enemySheetImages[2][5][c] = {100 + c, 32, 32};
  // A frame count past the table's 32 cells clamps to cell 31 instead of reading beyond it.
  enemyMotionHeaders[3][0].frameCount = 200;  // more frames than the table holds
  enemySheetImages[3][0][31] = {77, 1, 1};
  struct Case {
    int slot, action, cell;
    int32_t handle;
  };
  const Case cases[] = {
      {2, 5, 0, 100},       {2, 5, 3, 103},       {2, 5, 4, 103},       {2, 5, 70, 103},
      {2, 5, -1, NO_IMAGE}, {2, 6, 0, NO_IMAGE},  // an action without frames
      {16, 5, 0, NO_IMAGE}, {-1, 5, 0, NO_IMAGE}, {2, 32, 0, NO_IMAGE}, {3, 0, 40, 77},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EnemySheetCell(c.slot, c.action, c.cell).handle, c.handle) << c.slot << "," << c.action << "," << c.cell;
}

// ---- Slot references -----------------------------------------------------------

TEST(SlotReferences, OnlyIndexesInsideTheTableNameARecord) {
  // Area 2 selects the spawn points that begin at 2 * MAX_PLACEMENTS in enemyPlacements, which the
  // last table's record lambda mirrors.
  areaNumber = 2;
  struct Table {
    const char* name;
    int size;
    std::function<const void*(long long)> at;
    std::function<const void*(long long)> record;
  };
  const Table tables[] = {
      {"enemySlots", ENEMY_SLOT_COUNT, [](long long i) { return (const void*)EnemyAt(i); },
       [](long long i) { return (const void*)&enemySlots[i]; }},
      {"attackObjects", ATTACK_OBJECT_COUNT, [](long long i) { return (const void*)AttackObjectAt(i); },
       [](long long i) { return (const void*)&attackObjects[i]; }},
      {"gimmicks", GIMMICK_COUNT, [](long long i) { return (const void*)GimmickAt(i); },
       [](long long i) { return (const void*)&gimmicks[i]; }},
      {"effects", EFFECT_COUNT, [](long long i) { return (const void*)EffectAt(i); },
       [](long long i) { return (const void*)&effects[i]; }},
      {"ambientParticles", AMBIENT_COUNT, [](long long i) { return (const void*)AmbientParticleAt(i); },
       [](long long i) { return (const void*)&ambientParticles[i]; }},
      {"spawn points", MAX_PLACEMENTS, [](long long i) { return (const void*)SpawnPointAt(i); },
       [](long long i) { return (const void*)&enemyPlacements[2 * MAX_PLACEMENTS + i]; }},
  };
  for (const Table& t : tables) {
    for (long long ref : {0LL, 63LL, 64LL, 511LL, 767LL, 768LL, 999LL, 9999LL, -1LL, 65535LL}) {
      // An index inside the table must give exactly that record's address; anything else, negative
      // or past the end, gives nullptr.
      const void* want = ref >= 0 && ref < t.size ? t.record(ref) : nullptr;
      EXPECT_EQ(t.at(ref), want) << t.name << " " << ref;
    }
  }
  // A 16-bit field holding "none" is none.
  const uint16_t none = NO_SLOT;
  // NO_SLOT stored in a 16-bit field still reads as no record after widening.
  EXPECT_EQ(EnemyAt(none), nullptr);
  EXPECT_EQ(AttackObjectAt(none), nullptr);
  // Area 8 has no spawn points. areaNumber is restored to 0 afterwards because it is shared game
  // state.
  areaNumber = 8;  // an area outside the stage has no spawn points
  EXPECT_EQ(SpawnPointAt(0), nullptr);
  areaNumber = 0;
}

TEST(SlotReferences, TrackedEnemyChecksTheTrackIdAndTheSlotItHolds) {
  struct Case {
    int track;
    int32_t slot;
    const EnemySlot* want;
  };
  const Case cases[] = {
      {1, 63, &enemySlots[63]}, {2, 0, &enemySlots[0]}, {1, 64, nullptr}, {1, 999, nullptr},
      {1, 9999, nullptr},       {1, -1, nullptr},       {4, 0, nullptr},  {-1, 0, nullptr},
  };
  for (const Case& c : cases) {
    // Clearing all entries first keeps one case's slot from leaking into the next. Out-of-range
    // track ids (4, -1) are never written, and TrackedEnemy must return nullptr for them.
    for (int32_t& t : trackedEnemies) t = 0;
    if (c.track >= 0 && c.track < TRACKED_ENEMY_COUNT) trackedEnemies[c.track] = c.slot;
    EXPECT_EQ(TrackedEnemy(c.track), c.want) << c.track << " -> " << c.slot;
  }
  // Leaves the shared tracked list zeroed for later tests.
  for (int32_t& t : trackedEnemies) t = 0;
}

// ---- Division and modulo ---------------------------------------------------------

TEST(Division, ADivisorOfZeroGivesTheFallback) {
  struct Case {
    int a, b, fallback, div, mod;
  };
  // Division truncates and the remainder keeps the dividend's sign: -7 / 2 = -3 and -7 % 2 = -1.
  // The overflowing INT_MIN / -1 gives 0 for both, where the fallback is also 0.
  const Case cases[] = {
      {10, 0, 7, 7, 7}, {10, 3, 7, 3, 1},       {-7, 2, 0, -3, -1},  // truncation and the C sign kept
      {8, 8, 0, 1, 0},  {INT_MIN, -1, 0, 0, 0}, {0, 5, 9, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DivOr(c.a, c.b, c.fallback), c.div) << c.a << "/" << c.b;
    EXPECT_EQ(ModOr(c.a, c.b, c.fallback), c.mod) << c.a << "%" << c.b;
  }
  // The same helper is a template, covering float and int64_t divisors too.
  EXPECT_EQ(DivOr(3.0f, 0.0f, 0.0f), 0.0f);
  EXPECT_EQ(DivOr(3.0f, 2.0f, 0.0f), 1.5f);
  EXPECT_EQ(DivOr<int64_t>(5, 0, 1), 1);
}

// ---- Capped tallies ----------------------------------------------------------------

TEST(Tallies, ByteCountersStopAtTheirCap) {
  struct Case {
    uint8_t start;
    int steps;
    int cap;
    uint8_t want;
  };
  // Each counter rises by one per step and then holds at its cap: 300 steps from 0 stop at 255, or
  // at 100 with that cap.
  const Case cases[] = {
      {254, 1, 255, 255}, {255, 1, 255, 255}, {0, 300, 255, 255}, {0, 254, 255, 254},
      {99, 1, 100, 100},  {100, 5, 100, 100}, {0, 300, 100, 100},
  };
  for (const Case& c : cases) {
    uint8_t counter = c.start;
    for (int i = 0; i < c.steps; ++i) IncrementCapped(counter, static_cast<uint8_t>(c.cap));
    EXPECT_EQ(counter, c.want) << int(c.start) << " + " << c.steps << " cap " << c.cap;
  }
  // Without a cap argument a byte stops at 255 and a 16-bit value at 65535. ALL_CREDIT is shared
  // state, so it is put back to 0.
  ALL_CREDIT = 254;
  for (int i = 0; i < 300; ++i) IncrementCapped(ALL_CREDIT);
  EXPECT_EQ(ALL_CREDIT, 255);
  ALL_CREDIT = 0;
  uint16_t wide = 65534;
  IncrementCapped(wide);
  IncrementCapped(wide);
  EXPECT_EQ(wide, 65535);
  // "+ 1" encodings in a byte.
  EXPECT_EQ(ClampToByte(254 + 1), 255);
  EXPECT_EQ(ClampToByte(255 + 1), 255);
  EXPECT_EQ(ClampToByte(0 + 1), 1);
  EXPECT_EQ(ClampToByte(-5), 0);
}

// ---- Order of random draws ------------------------------------------------------------

struct ScriptedRandom : ::testing::Test {
  std::vector<uint32_t> outputs;
  size_t next = 0;
  static uint32_t Next(void* user) {
    auto* self = static_cast<ScriptedRandom*>(user);
    // Outputs are served in order; once the script runs out, every further draw returns 0.
    return self->next < self->outputs.size() ? self->outputs[self->next++] : 0;
  }
  // The fixture pointer is passed as user data so Next can reach this test's script. TearDown
  // removes the source so no other test draws from it.
  void SetUp() override { SetRandomSource(&Next, this); }
  void TearDown() override { SetRandomSource(nullptr, nullptr); }
};

TEST_F(ScriptedRandom, ArgumentsAreDrawnLastFirst) {
  // The argument list is drawn from its last element back. The angle takes the first output (all
  // ones → 99), y the second (0 → 0) and x the third (half-way → 50).
  outputs = {0xFFFFFFFFu, 0u, 0x80000000u};
  const auto [x, y, angle] = RandomArgs({99, 99, 99});
  EXPECT_EQ(angle, 99);  // first output
  EXPECT_EQ(y, 0);       // second
  EXPECT_EQ(x, 50);      // third
  // Exactly one draw per argument is consumed.
  EXPECT_EQ(next, 3u);
}

TEST_F(ScriptedRandom, AnEmptyListKeepsItsDraw) {
  struct Case {
    int count, capacity;
    uint32_t output;
    int want;
  };
  // A count of zero or below, or one above the capacity, still consumes a draw before returning
  // -1. Four entries map the largest output to 3 and zero to 0.
  const Case cases[] = {
      {0, 16, 0xFFFFFFFFu, -1}, {-3, 16, 0u, -1},                             // empty: no entry, one draw
      {4, 16, 0xFFFFFFFFu, 3},  {4, 16, 0u, 0},   {20, 16, 0xFFFFFFFFu, -1},  // drawn past the table
  };
  for (const Case& c : cases) {
    outputs = {c.output};
    next = 0;
    EXPECT_EQ(RandomIndex(c.count, c.capacity), c.want) << c.count;
    // Always one draw per call, so later draws stay aligned whatever the count.
    EXPECT_EQ(next, 1u) << c.count;
  }
}

}  // namespace
