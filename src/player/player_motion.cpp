// The character's motion tables: the action headers and the frame table that
// every resource load writes into the record. The loader cuts the sheets of
// actions 0..49 from the headers' layout and frame 0's cell size.
#include <cstring>
#include <iterator>

#include "player/player.h"

namespace {

// How one action's sheet is cut and drawn. Every filled frame of the action
// has the cell and pivot given here unless a pivot run below says otherwise.
struct SheetRow {
    uint8_t folder;
    uint8_t frameCount;     // cells on the sheet
    uint8_t columns, rows;
    uint16_t cellWidth, cellHeight;
    uint16_t pivotX, pivotY;
    uint8_t framesFilled;   // frame records written (PSTD has 13 for 11 cells)
};

constexpr SheetRow kSheets[] = {
    {3, 11, 11, 1, 96, 96, 48, 58, 13},   // PSTD
    {0, 16, 8, 2, 96, 96, 48, 58, 16},    // PMOV
    {0, 8, 5, 2, 96, 96, 48, 58, 8},      // PCRH
    {0, 14, 5, 3, 96, 96, 48, 58, 14},    // PJMP
    {0, 3, 3, 1, 96, 96, 48, 58, 3},      // PBST
    {0, 7, 4, 2, 64, 64, 16, 16, 4},      // PCHG
    {0, 1, 1, 1, 96, 96, 48, 58, 1},      // PDMG
    {2, 11, 5, 3, 96, 96, 48, 58, 11},    // PDWN
    {0, 11, 6, 2, 96, 96, 64, 58, 11},    // A1
    {0, 9, 5, 2, 96, 96, 64, 58, 9},      // A2 (pivot runs)
    {0, 11, 6, 2, 96, 96, 52, 58, 11},    // A3 (pivot runs)
    {0, 10, 5, 2, 96, 96, 48, 58, 10},    // A4
    {3, 11, 6, 2, 112, 96, 60, 58, 11},   // AF1
    {3, 8, 4, 2, 96, 96, 64, 58, 8},      // AD1
    {3, 9, 5, 2, 80, 96, 48, 58, 9},      // AD2
    {0, 9, 5, 2, 96, 96, 64, 58, 9},      // JA1
    {1, 8, 4, 2, 96, 96, 64, 58, 8},      // JA2
    {1, 11, 6, 2, 96, 96, 64, 58, 11},    // JA3
    {3, 10, 5, 2, 96, 96, 48, 58, 10},    // JAD1
    {3, 10, 5, 2, 96, 96, 64, 58, 10},    // JAD2
    {0, 9, 5, 2, 96, 96, 64, 58, 9},      // A2C (pivot runs)
    {0, 11, 6, 2, 96, 96, 52, 58, 11},    // A3C (pivot runs)
    {0, 11, 6, 2, 96, 96, 64, 58, 11},    // A3_2C
    {0, 10, 5, 2, 96, 96, 48, 58, 10},    // A4C
    {3, 15, 5, 3, 112, 96, 60, 58, 15},   // AF1C (pivot runs)
    {3, 9, 5, 2, 80, 96, 48, 58, 9},      // AD2C
    {1, 11, 6, 2, 96, 96, 64, 58, 11},    // JA3C
    {3, 10, 5, 2, 96, 96, 48, 58, 10},    // JAD1C
    {3, 10, 5, 2, 96, 96, 64, 58, 10},    // JAD2C
    {1, 12, 6, 2, 144, 96, 88, 58, 12},   // B1
    {3, 11, 6, 2, 144, 96, 88, 58, 11},   // B2
    {3, 9, 5, 2, 128, 96, 72, 58, 9},     // B3
    {3, 12, 6, 2, 144, 96, 88, 58, 12},   // B3_2
    {3, 11, 5, 3, 96, 96, 48, 58, 11},    // BD1
    {1, 12, 6, 2, 144, 96, 88, 58, 12},   // JB1
    {3, 10, 5, 2, 96, 128, 48, 90, 10},   // JBD1
    {0, 10, 5, 2, 96, 128, 48, 90, 10},   // C1
    {0, 1, 1, 1, 96, 96, 48, 96, 1},      // S1
    {0, 1, 1, 1, 96, 96, 48, 88, 1},      // S2
    {0, 1, 1, 1, 96, 96, 48, 88, 1},      // S3
    {0, 1, 1, 1, 96, 96, 64, 58, 1},      // S4
    {0, 1, 1, 1, 96, 96, 48, 88, 1},      // S5
    {0, 1, 1, 1, 144, 96, 88, 58, 1},     // S6
    {0, 1, 1, 1, 96, 96, 48, 88, 1},      // S7
    {3, 15, 5, 3, 128, 128, 96, 90, 15},  // S8 (pivot runs)
    {0, 1, 1, 1, 96, 96, 48, 88, 1},      // S9
    {3, 10, 5, 2, 176, 144, 112, 106, 10},  // S10
    {0, 1, 1, 1, 96, 96, 48, 88, 1},      // S11
    {0, 1, 1, 1, 96, 96, 48, 88, 1},      // S12
    {3, 10, 5, 2, 112, 96, 64, 58, 10},   // EMO
};
static_assert(std::size(kSheets) == EMO + 1);

// Pivots that change within an action: from `firstFrame` on (up to the next
// run of the same action) the frames use this pivot.
struct PivotRun {
    uint8_t action;
    uint8_t firstFrame;
    uint16_t pivotX, pivotY;
};

constexpr PivotRun kPivotRuns[] = {
    {A2, 4, 56, 58},  {A2, 7, 52, 58},  {A2, 8, 50, 58},
    {A2C, 4, 56, 58}, {A2C, 7, 52, 58}, {A2C, 8, 50, 58},
    {A3, 3, 51, 58},  {A3, 4, 50, 58},  {A3, 5, 49, 58},  {A3, 6, 48, 58},
    {A3C, 3, 51, 58}, {A3C, 4, 50, 58}, {A3C, 5, 49, 58}, {A3C, 6, 48, 58},
    {AF1C, 13, 56, 58}, {AF1C, 14, 52, 58},
    {S8, 2, 88, 90},  {S8, 3, 80, 90},  {S8, 4, 72, 90},  {S8, 5, 64, 90},
};
static_assert(std::size(kPivotRuns) == 20);

// The pose frames' durations where they are not the standard 4 ticks.
constexpr uint16_t kChargeDurations[] = {4, 8, 12, 24};                    // PCHG
constexpr uint16_t kDownDurations[] = {4, 8, 2, 2, 2, 2, 2, 2, 30, 30, 30};  // PDWN
static_assert(std::size(kChargeDurations) == 4 && std::size(kDownDurations) == 11);

// The whole tables are built here, then copied over the record's.
MotionHeader scratchHeaders[PLAYER_ACTION_COUNT];
MotionFrame scratchFrames[PLAYER_ACTION_COUNT][MOTION_FRAMES];

bool IsPose(int action) { return action <= PDWN || action == EMO; }

// The pose frames: one object box, no spawn, charge or cancel window.
void FillPoseFrame(MotionFrame& f, uint16_t duration, uint16_t offsetX, int16_t offsetY, uint16_t size) {
    f.duration = duration;
    f.objOffsetX = offsetX;
    f.objOffsetY = offsetY;
    f.objWidth = size;
    f.objHeight = size;
}

}  // namespace

void FillPlayerActionHeaders(PlayerRecord& record) {
    std::memset(scratchHeaders, 0, sizeof scratchHeaders);
    for (int a = 0; a <= EMO; ++a) {
        const SheetRow& row = kSheets[a];
        MotionHeader& h = scratchHeaders[a];
        h.folder = row.folder;
        h.frameCount = row.frameCount;
        h.sheetColumns = row.columns;
        h.sheetRows = row.rows;
        if (IsPose(a)) {  // the poses carry no hit
            h.hitStop = 2;
            h.knockType = 3;
        }
    }
    std::memcpy(record.motionHeaders, scratchHeaders, sizeof scratchHeaders);
}

void FillPlayerFrameTable(PlayerRecord& record) {
    std::memset(scratchFrames, 0, sizeof scratchFrames);
    for (int a = 0; a <= EMO; ++a) {
        const SheetRow& row = kSheets[a];
        for (int f = 0; f < row.framesFilled; ++f) {
            MotionFrame& frame = scratchFrames[a][f];
            frame.cellWidth = row.cellWidth;
            frame.cellHeight = row.cellHeight;
            frame.pivotX = row.pivotX;
            frame.pivotY = row.pivotY;
        }
    }
    for (const PivotRun& run : kPivotRuns) {
        for (int f = run.firstFrame; f < kSheets[run.action].framesFilled; ++f) {
            scratchFrames[run.action][f].pivotX = run.pivotX;
            scratchFrames[run.action][f].pivotY = run.pivotY;
        }
    }
    // The standard frame: PSTD, PMOV, PCRH, PJMP, PBST and PDMG.
    for (int a : {PSTD, PMOV, PCRH, PJMP, PBST, PDMG})
        for (int f = 0; f < kSheets[a].framesFilled; ++f) FillPoseFrame(scratchFrames[a][f], 4, 32, 32, 32);
    for (int f = 0; f < static_cast<int>(std::size(kChargeDurations)); ++f)
        FillPoseFrame(scratchFrames[PCHG][f], kChargeDurations[f], 32, 32, 32);
    for (int f = 0; f < static_cast<int>(std::size(kDownDurations)); ++f)
        FillPoseFrame(scratchFrames[PDWN][f], kDownDurations[f], 24, -4, 64);
    std::memcpy(record.motionFrames, scratchFrames, sizeof scratchFrames);
}
