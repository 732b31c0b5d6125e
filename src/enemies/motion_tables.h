// The enemy kinds' motion tables: how a kind's constant tables are written
// into a motion slot, the fillers of every kind, and the stage set-up that
// gives each stage's kinds their slots and cuts their sprite sheets.
//
// Adding a kind's tables: write its rows as data at the top of the kind's
// file, as MotionHeaderRow and MotionFrameRun arrays, and let its two
// fillers hand them to WriteMotionHeaders / WriteMotionFrames. The registry,
// the stage table, the sheet cutting and the test data set's sheet writer
// follow the tables.
#pragma once

#include <cstddef>
#include <cstdint>

#include "enemies/enemy.h"

// ---------------------------------------------------------------------------
// Writing a motion slot
// ---------------------------------------------------------------------------

// One header of a kind's table, named by its action.
struct MotionHeaderRow {
  uint8_t action;
  MotionHeader header;
};

// `count` frames of `action` from `firstFrame` on, all alike (a frame that
// differs from its neighbours is a run of 1).
struct MotionFrameRun {
  uint8_t action;
  uint8_t firstFrame;
  uint8_t count;
  MotionFrame frame;
};

// Writes all 32 headers of motion slot `slot`: the named ones, every other one
// all zero. A slot outside the 16 writes nothing; a row naming an action
// outside 32 is skipped.
void WriteMotionHeaders(int slot, const MotionHeaderRow* rows, std::size_t count);
// Writes all 32 x 32 frames of motion slot `slot`: the named ones, every other
// one all zero. Frames of a run past frame 31 are skipped.
void WriteMotionFrames(int slot, const MotionFrameRun* runs, std::size_t count);

template <std::size_t N>
void WriteMotionHeaders(int slot, const MotionHeaderRow (&rows)[N]) {
  WriteMotionHeaders(slot, rows, N);
}
template <std::size_t N>
void WriteMotionFrames(int slot, const MotionFrameRun (&runs)[N]) {
  WriteMotionFrames(slot, runs, N);
}

// The body rows 0..5 that the six fuzzballs share with the breakable rock, the
// shot rider and the chain segment: rows 0, 1 and 2 of six frames, rows 3, 4
// and 5 of one frame, every frame one tick, 48 x 48 cells with the pivot at
// (24, 24), sheets in "Resource".
extern const MotionHeaderRow kBodyRowHeaders[6];
extern const MotionFrameRun kBodyRowFrames[6];

// ---------------------------------------------------------------------------
// The kinds' fillers
// ---------------------------------------------------------------------------
//
// Each pair writes every record of the motion slot it is given, header filler
// first; only LoadStageEnemies calls them (and the test data set's sheet
// writer through it). A filler whose kind always lives in one slot is called
// with that slot only (motionFillers gives it). The boss kinds' fillers
// (30..36) are declared in bosses/boss.h.

void FillMotionHeadersKind01(int slot);
void FillMotionFramesKind01(int slot);
void FillMotionHeadersKind02(int slot);
void FillMotionFramesKind02(int slot);
void FillMotionHeadersKind03(int slot);
void FillMotionFramesKind03(int slot);
void FillMotionHeadersKind04(int slot);
void FillMotionFramesKind04(int slot);
void FillMotionHeadersKind05(int slot);  // slot 2
void FillMotionFramesKind05(int slot);
void FillMotionHeadersKind06(int slot);  // slot 3
void FillMotionFramesKind06(int slot);
void FillMotionHeadersKind07(int slot);  // slot 2
void FillMotionFramesKind07(int slot);
void FillMotionHeadersKind08(int slot);
void FillMotionFramesKind08(int slot);
void FillMotionHeadersKind09(int slot);
void FillMotionFramesKind09(int slot);
void FillMotionHeadersKind10(int slot);
void FillMotionFramesKind10(int slot);
void FillMotionHeadersKind11(int slot);  // slot 5
void FillMotionFramesKind11(int slot);
void FillMotionHeadersKind13(int slot);
void FillMotionFramesKind13(int slot);
void FillMotionHeadersKind14(int slot);
void FillMotionFramesKind14(int slot);
void FillMotionHeadersKind15(int slot);
void FillMotionFramesKind15(int slot);
void FillMotionHeadersKind16(int slot);
void FillMotionFramesKind16(int slot);
void FillMotionHeadersKind17(int slot);  // slot 7
void FillMotionFramesKind17(int slot);
void FillMotionHeadersKind19(int slot);  // slot 11
void FillMotionFramesKind19(int slot);
void FillMotionHeadersKind23(int slot);
void FillMotionFramesKind23(int slot);
void FillMotionHeadersKind26(int slot);
void FillMotionFramesKind26(int slot);
void FillMotionHeadersKind27(int slot);  // slot 10
void FillMotionFramesKind27(int slot);
void FillMotionHeadersKind28(int slot);  // slot 14
void FillMotionFramesKind28(int slot);
void FillMotionHeadersKind37(int slot);
void FillMotionFramesKind37(int slot);
void FillMotionHeadersKind38(int slot);
void FillMotionFramesKind38(int slot);
void FillMotionHeadersKind39(int slot);
void FillMotionFramesKind39(int slot);
void FillMotionHeadersKind40(int slot);  // slot 3
void FillMotionFramesKind40(int slot);

using MotionFiller = void (*)(int slot);

// One kind's pair of fillers and the slot it writes.
struct MotionFillerRow {
  uint8_t kind;
  MotionFiller fillHeaders;
  MotionFiller fillFrames;
  int8_t fixedSlot;  // the only slot the kind is loaded into; -1: the slot given
};

constexpr int MOTION_FILLER_COUNT = 32;
// The registry: one row per kind with tables, in kind order.
extern const MotionFillerRow motionFillers[MOTION_FILLER_COUNT];

// The fillers that write `kind`'s tables (kind 20 borrows kind 1's); nullptr
// for a kind without tables.
const MotionFillerRow* MotionFillersOf(int kind);

// ---------------------------------------------------------------------------
// Stage set-up
// ---------------------------------------------------------------------------

// The kind of each of the sixteen motion slots on `stage` (0: none); nullptr
// for a stage that loads no enemy kinds (7, 8 and any number but 0..6 and 9).
const uint8_t* StageMotionSlotKinds(int stage);

// Clears kindMotionSlot and motionSlotKind, then gives each kind of `stage`
// its slot and runs its fillers there (header filler first).
void AssignStageMotionSlots(int stage);

// The sprite folder code of a kind ("kda", "faa", ...; files
// "<data folder>\Enemy\<code>\NN.dat"); nullptr for a kind drawn without
// sheets (15..22, 24..28, 36) and for numbers outside the kinds.
const char* KindSheetFolder(int kind);

// One sheet the stage set-up cuts: the file of an action and its grid, taken
// from the action's header and frame 0.
struct EnemySheet {
  char path[48];
  int action;
  int frameCount;
  int columns;
  int rows;
  int cellWidth;
  int cellHeight;
};

// The sheets of motion slot `slot` holding `kind`: actions 0, 1, ... up to
// the first whose frame 0 has cellWidth 0. Returns how many (0 for a kind
// without a sprite folder or a slot outside the 16).
int ListMotionSlotSheets(int slot, int kind, EnemySheet (&sheets)[MOTION_ACTIONS]);

// Cuts those sheets into enemySheetImages[slot][action][cell], at most 32
// cells each, after releasing every image the slot held. A sheet that fails (missing,
// not an image, smaller than its grid, more cells than columns x rows) logs
// "ImageLoadError!! : <file>" once and its cells stay without image; the next
// action still loads.
void CutMotionSlotSheets(int slot, int kind);

// One of the stage's cut-in pictures: its file and its stageCutImages entry.
struct StageCutIn {
  char path[48];
  int entry;
};

// The stage's cut-ins ("Resource1" on stage 6, else "Resource"): cut_SSa,
// cut_SSb and cut_SSc into entries 0, 1 and 7, and the numbered cut_0Si into
// entry 1 + i for i = 1 .. n - 1 (n 5; 6 on stage 5; 3 on stage 6). Returns
// how many; none on stage 9.
int ListStageCutIns(int stage, StageCutIn (&cutIns)[8]);
