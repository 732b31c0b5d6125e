// Where each stage's boss stands, for the fight and for the scene after it,
// and the phase rows its fight runs.
#include <cstring>
#include <iterator>

#include "bosses/boss.h"
#include "bosses/boss_common.h"
#include "enemies/enemy.h"
#include "stage/camera.h"
#include "stage/map.h"
#include "stage/stage_state.h"

namespace {

// ---------------------------------------------------------------------------
// Phase rows: {bannerIndex, rowKind, life, armor, poolCost, timeLimit, bonus}
// ---------------------------------------------------------------------------

constexpr int kMaxStageRows = 6;

struct StagePhaseRows {
  int count;
  SpecialAttackRow rows[kMaxStageRows];
};

constexpr StagePhaseRows kStagePhaseRows[] = {
    {6,
     {{0, ROW_KIND_NORMAL, 6000, 1500, 1, 0, 0},
      {0, ROW_KIND_SPECIAL, 6400, 1800, 1, 3600, 7000},
      {0, ROW_KIND_NORMAL, 6400, 1500, 2, 0, 0},
      {1, ROW_KIND_SPECIAL, 6400, 1800, 1, 3600, 7000},
      {2, ROW_KIND_SPECIAL, 3800, 9500, 2, 4500, 7000},
      {3, ROW_KIND_LAST, 5000, 9500, 2, 3300, 10000}}},
    {6,
     {{0, ROW_KIND_NORMAL, 6800, 1500, 1, 0, 0},
      {0, ROW_KIND_SPECIAL, 6800, 1800, 1, 3600, 8000},
      {0, ROW_KIND_NORMAL, 7500, 2500, 2, 0, 0},
      {1, ROW_KIND_SPECIAL, 7300, 3600, 1, 3600, 8000},
      {2, ROW_KIND_SPECIAL, 4800, 9500, 2, 4200, 8000},
      {3, ROW_KIND_LAST, 5200, 9500, 2, 3300, 12000}}},
    {6,
     {{0, ROW_KIND_NORMAL, 8500, 2100, 1, 0, 0},
      {0, ROW_KIND_SPECIAL, 8700, 2500, 1, 3600, 9000},
      {0, ROW_KIND_NORMAL, 9000, 2400, 2, 0, 0},
      {1, ROW_KIND_SPECIAL, 8200, 1200, 1, 4500, 9000},
      {2, ROW_KIND_SPECIAL, 6000, 9500, 2, 4200, 9000},
      {3, ROW_KIND_LAST, 7000, 9500, 4, 3300, 13000}}},
    {6,
     {{0, ROW_KIND_NORMAL, 11000, 4000, 1, 0, 0},
      {0, ROW_KIND_SPECIAL, 9500, 4800, 1, 4800, 10000},
      {1, ROW_KIND_SPECIAL, 10000, 5000, 1, 5000, 10000},
      {0, ROW_KIND_NORMAL, 11500, 4200, 2, 0, 0},
      {2, ROW_KIND_SPECIAL, 9000, 7000, 2, 6000, 10000},
      {3, ROW_KIND_LAST, 6500, 9500, 1, 4000, 15000}}},
    {5,
     {{0, ROW_KIND_SPECIAL, 10000, 3000, 1, 5600, 11000},
      {0, ROW_KIND_NORMAL, 8500, 3500, 2, 0, 0},
      {1, ROW_KIND_SPECIAL, 12000, 8000, 1, 6000, 11000},
      {2, ROW_KIND_SPECIAL, 9000, 9500, 2, 6400, 11000},
      {3, ROW_KIND_LAST, 10000, 9500, 2, 4800, 16000}}},
    {5,
     {{0, ROW_KIND_SPECIAL, 12000, 4000, 1, 5200, 12000},
      {1, ROW_KIND_SPECIAL, 12000, 4500, 1, 5200, 12000},
      {2, ROW_KIND_SPECIAL, 12000, 5000, 2, 6000, 12000},
      {3, ROW_KIND_SPECIAL, 11000, 9500, 2, 7200, 12000},
      {4, ROW_KIND_LAST, 10000, 9500, 4, 5600, 30000}}},
    {2, {{0, ROW_KIND_SPECIAL, 10000, 9500, 1, 9000, 30000}, {1, ROW_KIND_SPECIAL, 10000, 9500, 1, 9000, 50000}}},
};
static_assert(std::size(kStagePhaseRows) == 7);

// ---------------------------------------------------------------------------
// Placements
// ---------------------------------------------------------------------------

enum CameraLock : uint8_t {
  LOCK_NONE = 0,
  LOCK_MAP_END = 1,     // mapWidthPx - 800
  LOCK_MAP_MIDDLE = 2,  // mapHalfWidthPx - 400
};

// A place as E_X, E_Y: the centre of the body's terrain box, so a boss at
// y 448 stands on a floor at 480.
struct BossSpot {
  float x, y;
  uint8_t facing;
  uint8_t airborne;
  CameraLock lock;
};

struct BossPlacementRow {
  EnemyKind kind;
  BossSpot fight;      // while bossDownFrames is 0
  BossSpot afterBoss;  // while bossDownFrames is above 0
  uint8_t phasesLeft;
};

constexpr BossPlacementRow kPlacementByStage[] = {
    {KIND_BOSS_STAGE0, {940, 200, 0, 0, LOCK_NONE}, {780, 448, 1, 0, LOCK_NONE}, 5},
    {KIND_BOSS_STAGE1, {940, 200, 1, 0, LOCK_NONE}, {1070, 448, 1, 1, LOCK_MAP_END}, 5},
    {KIND_BOSS_STAGE2, {940, 350, 1, 1, LOCK_NONE}, {1000, 448, 1, 1, LOCK_MAP_END}, 5},
    {KIND_BOSS_STAGE3, {980, 448, 1, 0, LOCK_NONE}, {900, 448, 1, 0, LOCK_MAP_END}, 5},
    {KIND_BOSS_STAGE4, {700, 512, 1, 0, LOCK_NONE}, {350, 512, 0, 0, LOCK_MAP_END}, 4},
    {KIND_BOSS_STAGE5, {980, 512, 1, 0, LOCK_NONE}, {700, 512, 1, 0, LOCK_MAP_MIDDLE}, 4},
    // Stage 6 chooses by the slot argument instead (see below).
    {KIND_BOSS_STAGE5, {620, 512, 1, 0, LOCK_MAP_MIDDLE}, {620, 512, 1, 0, LOCK_MAP_MIDDLE}, 0},
};
static_assert(std::size(kPlacementByStage) == 7);

// Stage 6's second boss, placed with the argument 9, and the prologue's actor.
constexpr BossSpot kStage6SecondBossSpot{700, 300, 1, 1, LOCK_NONE};
constexpr BossPlacementRow kStage6SecondBoss{KIND_BOSS_STAGE6, kStage6SecondBossSpot, kStage6SecondBossSpot, 2};
constexpr BossSpot kPrologueSpot{948, 416, 0, 0, LOCK_NONE};
constexpr BossPlacementRow kPrologueBoss{KIND_BOSS_STAGE5, kPrologueSpot, kPrologueSpot, 0};

constexpr int kSecondBossArgument = 9;

// The placement row of the current stage (nullptr on a stage without a boss).
const BossPlacementRow* PlacementRow(bool secondBoss) {
  if (stageNumber == 6 && secondBoss) return &kStage6SecondBoss;
  if (stageNumber == 9) return &kPrologueBoss;
  return SlotAt(kPlacementByStage, stageNumber);
}

void LockCamera(CameraLock lock) {
  switch (lock) {
    case LOCK_NONE: return;
    case LOCK_MAP_END: cameraTargetX = static_cast<float>(mapWidthPx - 800); break;
    case LOCK_MAP_MIDDLE: cameraTargetX = static_cast<float>(mapHalfWidthPx - 400); break;
  }
  cameraMode = CAMERA_LOCK_X;
}

// A row of the table as a whole record from zeroed memory (its padding 0 too).
void WriteRow(SpecialAttackRow& to, const SpecialAttackRow& from) {
  std::memset(&to, 0, sizeof to);
  to.bannerIndex = from.bannerIndex;
  to.rowKind = from.rowKind;
  to.life = from.life;
  to.armor = from.armor;
  to.poolCost = from.poolCost;
  to.timeLimit = from.timeLimit;
  to.bonus = from.bonus;
}

}  // namespace

void BuildBossPhaseTable() {
  const StagePhaseRows* stage = SlotAt(kStagePhaseRows, stageNumber);
  if (stage == nullptr) return;  // the prologue keeps what an earlier stage wrote
  std::memset(bossPhaseRows, 0, sizeof bossPhaseRows);
  for (int i = 0; i < stage->count; ++i) WriteRow(bossPhaseRows[i], stage->rows[i]);
  bossPhaseRows[stage->count].bannerIndex = 255;
}

void PlaceStageBoss(int n) {
  const bool secondBoss = n == kSecondBossArgument;
  const int slot = secondBoss ? 0 : n;
  EnemySlot* boss = EnemyAt(slot);
  if (boss == nullptr) return;  // no such slot: nothing is placed

  EnemySlot& e = *boss;
  std::memset(&e, 0, sizeof e);
  e.isBoss = slot == 0 && gameMode != GAME_MODE_PRACTICE ? 1 : 0;
  e.onGround = 0;
  e.blockFlag = 0;
  e.action = 0;
  e.guard = 0;
  e.E_TIME = 0;
  e.hidden = 0;
  e.state = ENEMY_NORMAL;
  e.slot = static_cast<uint16_t>(slot);
  e.E_LIFE = 1000;  // stands in until the first row gives the phase's life

  if (const BossPlacementRow* row = PlacementRow(secondBoss)) {
    // Stage 6 has no after-boss scene: its two placements are chosen by the argument.
    const BossSpot& spot = bossDownFrames > 0 && stageNumber != 6 ? row->afterBoss : row->fight;
    e.kind = row->kind;
    e.E_X = spot.x;
    e.E_Y = spot.y;
    e.facing = spot.facing;
    e.airborne = spot.airborne;
    e.phasesLeft = row->phasesLeft;
    LockCamera(spot.lock);
  }

  e.lifeMax = 1000;
  if (e.isBoss != 0) BuildBossPhaseTable();
}

int BossPlacementPhases(const EnemySlot& boss) {
  const BossPlacementRow* row = PlacementRow(boss.kind == KIND_BOSS_STAGE6);
  return row != nullptr && row->kind == boss.kind ? row->phasesLeft : 0;
}
