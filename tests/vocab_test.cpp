// The shared records: widths, signedness, order and the fixed tables.
#include <cstddef>
#include <type_traits>

#include <gtest/gtest.h>

#include "bosses/boss.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frontend/frontend_state.h"
#include "player/player.h"
#include "stage/stage_state.h"

namespace {

// True only when Field, stripped of const, volatile and reference, is exactly T, so each assert
// below pins a member's declared type and not just its size or a convertible type.
template <typename T, typename Field>
constexpr bool Is = std::is_same_v<std::remove_cvref_t<Field>, T>;

// Widths and signs that the game's arithmetic relies on.
static_assert(Is<int16_t, decltype(player.muteki)>);
static_assert(Is<int16_t, decltype(player.LIFE)>);
static_assert(Is<uint16_t, decltype(player.slopenum)>);
static_assert(Is<uint8_t, decltype(player.takeoffTimer)>);
static_assert(Is<uint16_t, decltype(player.criticalTime)>);
static_assert(Is<int8_t, decltype(player.hitTimer)>);
static_assert(Is<uint16_t, decltype(player.mashCount)>);
static_assert(Is<uint16_t, decltype(player.markAura)>);
// decltype does not evaluate its operand, so indexing slot 0 touches no table entry; it only names
// the element type's field.
static_assert(Is<uint16_t, decltype(enemySlots[0].placementIndex)>);
static_assert(Is<int16_t, decltype(enemySlots[0].guard)>);
static_assert(Is<int16_t, decltype(enemySlots[0].aiTimer)>);
static_assert(Is<int16_t, decltype(effects[0].angle)>);
static_assert(Is<int16_t, decltype(gimmicks[0].type)>);
static_assert(Is<uint16_t, decltype(markedEnemyEvent.duration)>);
static_assert(Is<uint8_t, decltype(phaseClockHold)>);
static_assert(Is<uint8_t, decltype(zoomPulseFrames)>);
static_assert(Is<int8_t, decltype(waterOffset)>);

TEST(Vocabulary, RecordSizesAndOffsets) {
  EXPECT_EQ(sizeof(ActiveSpecial), 24u);  // 22 bytes of fields, padded
  // These offsets pin the field order inside the 24 bytes: loopTime2 at 10, currentBonus at 12,
  // pool at 20.
  EXPECT_EQ(offsetof(ActiveSpecial, loopTime2), 10u);
  EXPECT_EQ(offsetof(ActiveSpecial, currentBonus), 12u);
  EXPECT_EQ(offsetof(ActiveSpecial, pool), 20u);
  EXPECT_EQ(sizeof(EnemyKindStats), 32u);
  EXPECT_EQ(offsetof(EnemyKindStats, centerY), 20u);
  EXPECT_EQ(offsetof(SpecialAttackRow, bonus), 12u);
  EXPECT_EQ(offsetof(MarkedEnemyEvent, enemySlot), 8u);
  EXPECT_EQ(offsetof(MarkedEnemyEvent, waterDrift), 15u);
  // The trail-point buffer is a fixed 900-byte layout.
  EXPECT_EQ(sizeof(TrailPoints), 900u);
  // The gaps give the array spans: x runs 4 to 260 (256 bytes), y 260 to 772 (512 bytes), angle
  // 772 to 900 (128 bytes).
  EXPECT_EQ(offsetof(TrailPoints, x), 4u);
  EXPECT_EQ(offsetof(TrailPoints, y), 260u);
  EXPECT_EQ(offsetof(TrailPoints, angle), 772u);
  // The five fields read only by the stage drawing and the events come last.
  EXPECT_GT(offsetof(PlayerRecord, grabbed), offsetof(PlayerRecord, motionFrames));
  EXPECT_GT(offsetof(PlayerRecord, markAura), offsetof(PlayerRecord, intangible));
}

TEST(Vocabulary, TableSizes) {
  // std::size on these arrays is a compile-time count of elements, not bytes.
  EXPECT_EQ(std::size(attackObjects), 768u);
  EXPECT_EQ(std::size(effects), 768u);
  EXPECT_EQ(std::size(ambientParticles), 128u);
  EXPECT_EQ(std::size(powerOrbs), 256u);
  EXPECT_EQ(std::size(stageEffects), 16u);
  EXPECT_EQ(std::size(gimmicks), 64u);
  EXPECT_EQ(std::size(enemySlots), 64u);
  EXPECT_EQ(std::size(activeSpecials), 3u);
  EXPECT_EQ(std::size(player.motionHeaders), 96u);
  EXPECT_EQ(std::size(kindMotionSlot), 41u);
}

TEST(Vocabulary, FixedTables) {
  struct Row {
    int kind, life, score, event, centerY, halfW, halfH;
  };
  // Kind 0 is the only listed row with negative life and an all-zero box; each row is checked on
  // all seven values.
  const Row rows[] = {
      {0, -1, 0, 0, 0, 0, 0},        {1, 25, 10, 0, 0, 14, 14},   {7, 800, 70, 15, -16, 14, 16},
      {26, 500, 50, 0, -16, 28, 60}, {28, 9000, 0, 0, 0, 32, 32}, {34, 800, 1800, 20, -4, 16, 32},
      {40, 800, 50, 17, -4, 16, 32},
  };
  // The streamed kind labels a failure with the row that broke.
  for (const Row& r : rows) {
    const EnemyKindStats& s = enemyKindStatsDefaults[r.kind];
    EXPECT_EQ(s.life, r.life) << r.kind;
    EXPECT_EQ(s.defeatScore, r.score) << r.kind;
    EXPECT_EQ(s.markEvent, r.event) << r.kind;
    // Every listed kind is expected to have zero horizontal centre offset, so the table has no
    // centerX column.
    EXPECT_EQ(s.centerX, 0) << r.kind;
    EXPECT_EQ(s.centerY, r.centerY) << r.kind;
    EXPECT_EQ(s.halfWidth, r.halfW) << r.kind;
    EXPECT_EQ(s.halfHeight, r.halfH) << r.kind;
  }
  // The table is indexed by stage number: index 0 holds 4 and index 6 holds 0.
  EXPECT_EQ(bossAreaByStage[0], 4);
  EXPECT_EQ(bossAreaByStage[6], 0);
  EXPECT_EQ(popupTutorialPages[31][1], 18);
  EXPECT_EQ(popupTutorialPages[6][0], 0);
}

// These read the globals as first set, so they hold only while nothing earlier in the same process
// has written them.
TEST(Vocabulary, StartingValues) {
  EXPECT_EQ(player.LIFE, 0);
  EXPECT_EQ(lastEnemyTarget, 999);
  EXPECT_EQ(comboProration, 1.0f);
  EXPECT_EQ(lastSuperId, 255);
  // Every entry, not just the first, must start at 255.
  for (uint8_t c : cancelSlowAttacks) EXPECT_EQ(c, 255);
  EXPECT_EQ(activeSpecials[BOSS_SPECIAL_SLOT].active, 0);
}

TEST(Vocabulary, ExtraRunNamesAreFieldsOfTheRunRecord) {
  // Writing through the short names and reading the record shows they alias its fields.
  enbuHitCount = 7;
  bossRushPhase[1] = 3;
  EXPECT_EQ(extraRunData.enbuBestHits, 7u);
  EXPECT_EQ(extraRunData.bossRushBestPhase[1], 3);
  // Value-initializing the record zeroes enbuHitCount as well, proving the alias runs both ways
  // and restoring the record for later tests.
  extraRunData = ExtraData{};
  EXPECT_EQ(enbuHitCount, 0u);
}

}  // namespace
