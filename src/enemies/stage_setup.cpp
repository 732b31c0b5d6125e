// Stage enemy set-up: the registry of the kinds' table fillers, which kinds
// each stage loads into which motion slot, the cutting of their sprite sheets
// and the stage's cut-in pictures.
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "bosses/boss.h"
#include "common/slots.h"
#include "enemies/enemy.h"
#include "enemies/motion_tables.h"
#include "frame/frame_state.h"
#include "platform/image_prefetch.h"
#include "stage/resources.h"
#include "stage/stage_state.h"

// ---------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------

namespace {

// GIVEN marks a filler row whose kind has no fixed motion slot, so kStageSlots alone decides where
// it goes. A number in that column instead pins the kind to that slot index, and
// StageSlotsAgreeWithFillers checks this at compile time.
constexpr int8_t GIVEN = -1;

}  // namespace

// One row per kind that has motion tables: the kind, the functions that fill a slot's headers and
// frames, and its fixed slot or GIVEN. Rows must stay in strictly rising kind order, which
// FillersInKindOrder asserts. Any non-zero kind used in kStageSlots must have a row here, or the
// build fails.
constexpr MotionFillerRow motionFillers[MOTION_FILLER_COUNT] = {
    {KIND_FUZZBALL_WHITE, FillMotionHeadersKind01, FillMotionFramesKind01, GIVEN},
    {KIND_FUZZBALL_RED, FillMotionHeadersKind02, FillMotionFramesKind02, GIVEN},
    {KIND_FUZZBALL_GREEN, FillMotionHeadersKind03, FillMotionFramesKind03, GIVEN},
    {KIND_FUZZBALL_BLUE, FillMotionHeadersKind04, FillMotionFramesKind04, GIVEN},
    {KIND_FUZZBALL_YELLOW, FillMotionHeadersKind05, FillMotionFramesKind05, 2},
    {KIND_FUZZBALL_BLACK, FillMotionHeadersKind06, FillMotionFramesKind06, 3},
    {KIND_RABBIT, FillMotionHeadersKind07, FillMotionFramesKind07, 2},
    {KIND_FAIRY, FillMotionHeadersKind08, FillMotionFramesKind08, GIVEN},
    {KIND_FAIRY_GREEN, FillMotionHeadersKind09, FillMotionFramesKind09, GIVEN},
    {KIND_FAIRY_BLUE, FillMotionHeadersKind10, FillMotionFramesKind10, GIVEN},
    {KIND_FAIRY_WHITE, FillMotionHeadersKind11, FillMotionFramesKind11, 5},
    {KIND_FAIRY_VETERAN_1, FillMotionHeadersKind13, FillMotionFramesKind13, GIVEN},
    {KIND_FAIRY_VETERAN_2, FillMotionHeadersKind14, FillMotionFramesKind14, GIVEN},
    {KIND_GHOST_WHITE, FillMotionHeadersKind15, FillMotionFramesKind15, GIVEN},
    {KIND_GHOST_RED, FillMotionHeadersKind16, FillMotionFramesKind16, GIVEN},
    {KIND_EARTH_SPIRIT_1, FillMotionHeadersKind17, FillMotionFramesKind17, 7},
    {KIND_UFO, FillMotionHeadersKind19, FillMotionFramesKind19, 11},
    {KIND_OGRE, FillMotionHeadersKind23, FillMotionFramesKind23, GIVEN},
    {KIND_BREAKABLE_ROCK, FillMotionHeadersKind26, FillMotionFramesKind26, GIVEN},
    {KIND_SHOT_RIDER, FillMotionHeadersKind27, FillMotionFramesKind27, 10},
    {KIND_CHAIN_SEGMENT, FillMotionHeadersKind28, FillMotionFramesKind28, 14},
    {KIND_BOSS_STAGE0, FillMotionHeadersKind30, FillMotionFramesKind30, 3},
    {KIND_BOSS_STAGE1, FillMotionHeadersKind31, FillMotionFramesKind31, 6},
    {KIND_BOSS_STAGE2, FillMotionHeadersKind32, FillMotionFramesKind32, 8},
    {KIND_BOSS_STAGE3, FillMotionHeadersKind33, FillMotionFramesKind33, 11},
    {KIND_BOSS_STAGE4, FillMotionHeadersKind34, FillMotionFramesKind34, 13},
    {KIND_BOSS_STAGE5, FillMotionHeadersKind35, FillMotionFramesKind35, GIVEN},
    {KIND_BOSS_STAGE6, FillMotionHeadersKind36, FillMotionFramesKind36, 0},
    {KIND_STORY_MOX, FillMotionHeadersKind37, FillMotionFramesKind37, GIVEN},
    {KIND_STORY_DIB, FillMotionHeadersKind38, FillMotionFramesKind38, GIVEN},
    {KIND_STORY_N_WOD, FillMotionHeadersKind39, FillMotionFramesKind39, GIVEN},
    {KIND_STORY_N_LEP, FillMotionHeadersKind40, FillMotionFramesKind40, 3},
};

namespace {

// The kind of each motion slot, per stage that loads enemies.
struct StageSlots {
  int stage;
  // Kinds by slot index, where 0 leaves a slot empty. A shorter initializer zero-fills the
  // trailing slots, so stage 0's five kinds fill slots 0 to 4 and leave the rest empty.
  uint8_t kinds[MOTION_SLOT_COUNT];
};

// Only stages 0 to 6 and 9 have rows. Any other stage number gets nullptr from
// StageMotionSlotKinds, so AssignStageMotionSlots leaves every slot empty for it.
constexpr StageSlots kStageSlots[] = {
    {0, {1, 8, 7, 30, 37}},
    {1, {1, 8, 2, 9, 15, 26, 31, 37, 13}},
    {2, {1, 3, 5, 8, 9, 10, 15, 26, 32, 37, 27, 19, 38}},
    {3, {1, 2, 4, 9, 10, 14, 16, 17, 23, 26, 39, 33}},
    {4, {3, 4, 5, 6, 10, 11, 13, 14, 15, 16, 23, 26, 39, 34, 28, 1}},
    {5, {KIND_YINYANG_ORB, 35, 38}},
    {6, {36, 35, 38, 40}},
    {9, {35, 38}},
};
// Pins the row count at eight, so adding or dropping a stage row means changing this number too.
static_assert(std::size(kStageSlots) == 8);

// The stage-5 yin-yang orb has no tables of its own: it is loaded with the
// white fuzzball's.
constexpr int TablesKindOf(int kind) { return kind == KIND_YINYANG_ORB ? KIND_FUZZBALL_WHITE : kind; }

// Maps the orb to the white fuzzball, then searches the rows in order and returns the first match,
// or nullptr when no row has the kind. It is constexpr so the static_asserts below can run it
// during the build.
constexpr const MotionFillerRow* FindFillers(int kind) {
  kind = TablesKindOf(kind);
  for (const MotionFillerRow& row : motionFillers)
    if (row.kind == kind) return &row;
  return nullptr;
}

// Every slot of every stage holds a kind with tables, and a kind that always
// lives in one slot is given that slot only.
constexpr bool StageSlotsAgreeWithFillers() {
  for (const StageSlots& stage : kStageSlots) {
    for (int slot = 0; slot < MOTION_SLOT_COUNT; ++slot) {
      const int kind = stage.kinds[slot];
      // Empty slots are skipped, so the zero padding never needs a filler row.
      if (kind == 0) continue;
      const MotionFillerRow* row = FindFillers(kind);
      if (row == nullptr) return false;
      // A pinned row passes only where its kind sits at exactly that index. For example, a row
      // fixed to slot 3 fails the check if a stage places that kind at index 2.
      if (row->fixedSlot != GIVEN && row->fixedSlot != slot) return false;
    }
  }
  return true;
}
// Breaks the build on a stage row that uses a kind without fillers, or that puts a pinned kind in
// another slot. AssignStageMotionSlots relies on this when it calls the fillers without a null
// check.
static_assert(StageSlotsAgreeWithFillers());

constexpr bool FillersInKindOrder() {
  for (int i = 1; i < MOTION_FILLER_COUNT; ++i)
    if (motionFillers[i - 1].kind >= motionFillers[i].kind) return false;
  return true;
}
static_assert(FillersInKindOrder());

}  // namespace

// Runtime entry point to the same search, with the same orb mapping and nullptr for kinds without
// tables.
const MotionFillerRow* MotionFillersOf(int kind) { return FindFillers(kind); }

// Returns the stage's array of MOTION_SLOT_COUNT kinds from the first row with that stage number,
// or nullptr when none matches.
const uint8_t* StageMotionSlotKinds(int stage) {
  for (const StageSlots& row : kStageSlots)
    if (row.stage == stage) return row.kinds;
  return nullptr;
}

// Returns the sheet folder code, or nullptr for kinds outside 0..ENEMY_KIND_COUNT-1 and for kinds
// without sheets. The orb also gets nullptr even though it borrows the white fuzzball's tables, so
// no sheets are listed or cut for its slot.
const char* KindSheetFolder(int kind) {
  if (kind < 0 || kind >= ENEMY_KIND_COUNT) return nullptr;
  switch (static_cast<EnemyKind>(kind)) {
    case KIND_FUZZBALL_WHITE: return "kda";
    case KIND_FUZZBALL_RED: return "kdb";
    case KIND_FUZZBALL_GREEN: return "kdc";
    case KIND_FUZZBALL_BLUE: return "kdd";
    case KIND_FUZZBALL_YELLOW: return "kde";
    case KIND_FUZZBALL_BLACK: return "kdf";
    case KIND_RABBIT: return "qel";
    case KIND_FAIRY: return "faa";
    case KIND_FAIRY_GREEN: return "fab";
    case KIND_FAIRY_BLUE: return "fac";
    case KIND_FAIRY_WHITE: return "fad";
    case KIND_FAIRY_BLACK: return "fae";
    case KIND_FAIRY_VETERAN_1: return "faf";
    case KIND_FAIRY_VETERAN_2: return "fag";
    case KIND_OGRE: return "vab";
    case KIND_STORY_ZUR: return "zur";
    case KIND_BOSS_STAGE0: return "pim";
    case KIND_BOSS_STAGE1: return "rak";
    case KIND_BOSS_STAGE2: return "wod";
    case KIND_BOSS_STAGE3: return "hix";
    case KIND_BOSS_STAGE4: return "lep";
    case KIND_BOSS_STAGE5: return "gav";
    case KIND_STORY_MOX: return "mox";
    case KIND_STORY_DIB: return "dib";
    case KIND_STORY_N_WOD: return "n_wod";
    case KIND_STORY_N_LEP: return "n_lep";
    // Drawn from catalogue images, or not at all.
    case KIND_NONE:
    case KIND_GHOST_WHITE:
    case KIND_GHOST_RED:
    case KIND_EARTH_SPIRIT_1:
    case KIND_EARTH_SPIRIT_2:
    case KIND_UFO:
    case KIND_YINYANG_ORB:
    case KIND_HELL_RAVEN_1:
    case KIND_HELL_RAVEN_2:
    case KIND_TENGU:
    case KIND_KAPPA:
    case KIND_BREAKABLE_ROCK:
    case KIND_SHOT_RIDER:
    case KIND_CHAIN_SEGMENT:
    case KIND_BOSS_STAGE6: return nullptr;
  }
  // Reached only by an in-range value that no case names.
  return nullptr;
}

// ---------------------------------------------------------------------------
// Slots and sheets
// ---------------------------------------------------------------------------

void AssignStageMotionSlots(int stage) {
  // Both maps are cleared first so no slot or kind from the previous stage lingers. A stage
  // without a row is left in this all-empty state.
  std::memset(kindMotionSlot, 0, sizeof kindMotionSlot);
  std::memset(motionSlotKind, 0, sizeof motionSlotKind);
  const uint8_t* kinds = StageMotionSlotKinds(stage);
  if (kinds == nullptr) return;
  for (int slot = 0; slot < MOTION_SLOT_COUNT; ++slot) {
    const int kind = kinds[slot];
    if (kind == 0) continue;
    // kindMotionSlot is indexed by the kind as written, so the orb gets its own entry even though
    // its slot is filled with the white fuzzball's tables.
    kindMotionSlot[kind] = slot;
    motionSlotKind[slot] = static_cast<uint8_t>(kind);
    const MotionFillerRow* fillers = MotionFillersOf(kind);
    fillers->fillHeaders(slot);
    fillers->fillFrames(slot);
  }
}

// Fills sheets from action 0 upward and stops at the first action whose frame 0 has no cell,
// returning how many it wrote. It returns 0 for a kind without a folder code, or when SlotAt gives
// no header row for the slot. Because the loop stops at the first gap, each sheet's action equals
// its index.
int ListMotionSlotSheets(int slot, int kind, EnemySheet (&sheets)[MOTION_ACTIONS]) {
  const char* code = KindSheetFolder(kind);
  if (code == nullptr || SlotAt(enemyMotionHeaders, slot) == nullptr) return 0;
  int count = 0;
  for (int action = 0; action < MOTION_ACTIONS; ++action) {
    const MotionHeader& header = enemyMotionHeaders[slot][action];
    const MotionFrame& frame0 = enemyMotionFrames[slot][action][0];
    // Frame 0 without a cell ends the slot's sheets, even when a later
    // action has one.
    if (frame0.cellWidth == 0) break;
    EnemySheet& sheet = sheets[count++];
    char folder[16];
    FormatSheetFolder(folder, sizeof folder, header.folder);
    // For example, code "kda" and action 3 give "<folder>\Enemy\kda\03.dat", where <folder> is the
    // text FormatSheetFolder makes from the header.
    std::snprintf(sheet.path, sizeof sheet.path, "%s\\Enemy\\%s\\%02d.dat", folder, code, action);
    sheet.action = action;
    sheet.frameCount = header.frameCount;
    sheet.columns = header.sheetColumns;
    sheet.rows = header.sheetRows;
    sheet.cellWidth = frame0.cellWidth;
    sheet.cellHeight = frame0.cellHeight;
  }
  return count;
}

void CutMotionSlotSheets(int slot, int kind) {
  auto* images = SlotAt(enemySheetImages, slot);
  if (images == nullptr) return;
  // The slot's old cells are deleted before cutting, so a slot reused by another kind keeps no
  // stale images. Actions past the listed count stay empty.
  DeleteImageEntries(&(*images)[0][0], ENEMY_SHEET_ACTIONS * ENEMY_SHEET_FRAMES);
  EnemySheet sheets[MOTION_ACTIONS];
  const int count = ListMotionSlotSheets(slot, kind, sheets);
  for (int i = 0; i < count; ++i) {
    const EnemySheet& sheet = sheets[i];
    // A header claiming more than 32 frames cuts the first 32 cells.
    LoadImageCells(sheet.path, sheet.frameCount, sheet.columns, sheet.rows, sheet.cellWidth, sheet.cellHeight,
                   (*images)[sheet.action], ENEMY_SHEET_FRAMES);
  }
}

// ---------------------------------------------------------------------------
// Cut-ins
// ---------------------------------------------------------------------------

int ListStageCutIns(int stage, StageCutIn (&cutIns)[8]) {
  // Returns the files and image entries of the stage's cut-ins. Stage 9 has none, and stage 6
  // reads from Resource1 instead of Resource.
  if (stage == 9) return 0;
  const char* folder = stage == 6 ? "Resource1" : "Resource";
  int count = 0;
  const struct {
    char letter;
    int entry;
  } lettered[] = {{'a', 0}, {'b', 1}, {'c', 7}};
  for (const auto& l : lettered) {
    StageCutIn& c = cutIns[count++];
    // For example, stage 3 with letter 'a' gives "Resource\cut_03a.dat" for entry 0.
    std::snprintf(c.path, sizeof c.path, "%s\\cut_%02d%c.dat", folder, stage, l.letter);
    c.entry = l.entry;
  }
  // The numbered pictures run from i = 1 to n - 1 and go to entries 2 to n. Stage 5 gets cut_051
  // to cut_055 in entries 2..6, for 8 cut-ins in total, which fills the array. Stage 6 gets
  // cut_061 and cut_062 in entries 2..3, for 5 in total. Every other stage gets four, in entries
  // 2..5, for 7 in total.
  const int n = stage == 5 ? 6 : stage == 6 ? 3 : 5;
  for (int i = 1; i < n; ++i) {
    StageCutIn& c = cutIns[count++];
    std::snprintf(c.path, sizeof c.path, "%s\\cut_0%d%d.dat", folder, stage, i);
    c.entry = 1 + i;
  }
  return count;
}

// ---------------------------------------------------------------------------
// The stage loader
// ---------------------------------------------------------------------------

void LoadStageEnemies() {
  // Outside stage play the tables keep what the last stage loaded.
  if (gameState != STATE_STAGE) return;
  // Each stage load starts every kind's stats from the defaults, so changes made during the
  // previous stage are dropped.
  std::memcpy(enemyKindStats, enemyKindStatsDefaults, sizeof enemyKindStats);
  AssignStageMotionSlots(stageNumber);
  // The sheets and cut-ins below, decoded ahead while they are cut in order.
  std::vector<std::string> files;
  for (int slot = 0; slot < MOTION_SLOT_COUNT; ++slot) {
    if (motionSlotKind[slot] == 0) continue;
    EnemySheet sheets[MOTION_ACTIONS];
    // The prefetch list is built from the same headers and calls that CutMotionSlotSheets uses
    // below, so it names exactly the files that will be cut, in the same slot order.
    const int count = ListMotionSlotSheets(slot, motionSlotKind[slot], sheets);
    for (int i = 0; i < count; ++i) files.emplace_back(sheets[i].path);
  }
  StageCutIn cutIns[8];
  const int count = ListStageCutIns(stageNumber, cutIns);
  for (int i = 0; i < count; ++i) files.emplace_back(cutIns[i].path);
  // Prefetching comes after the slots are assigned, because the list needs the headers the fillers
  // just wrote. It comes before any cutting, so the decoding can run ahead of it.
  PrefetchImageFiles(files);
  for (int slot = 0; slot < MOTION_SLOT_COUNT; ++slot) {
    if (motionSlotKind[slot] != 0) CutMotionSlotSheets(slot, motionSlotKind[slot]);
  }
  // A missing cut-in is not logged.
  for (int i = 0; i < count; ++i) {
    // Only the entries listed for this stage are replaced. For example, in stage 6 entries 4 to 6
    // keep whatever image they last held.
    ImageEntry& entry = stageCutImages[cutIns[i].entry];
    DeleteImageEntries(&entry, 1);
    LoadImageEntry(entry, cutIns[i].path);
  }
}
