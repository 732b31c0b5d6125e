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
  uint8_t frameCount;  // cells on the sheet
  uint8_t columns, rows;
  uint16_t cellWidth, cellHeight;
  uint16_t pivotX, pivotY;
  uint8_t framesFilled;  // frame records written (PSTD has 13 for 11 cells)
};

constexpr SheetRow kSheets[] = {
    {3, 11, 11, 1, 96, 96, 48, 58, 13},     // PSTD
    {0, 16, 8, 2, 96, 96, 48, 58, 16},      // PMOV
    {0, 8, 5, 2, 96, 96, 48, 58, 8},        // PCRH
    {0, 14, 5, 3, 96, 96, 48, 58, 14},      // PJMP
    {0, 3, 3, 1, 96, 96, 48, 58, 3},        // PBST
    {0, 7, 4, 2, 64, 64, 16, 16, 4},        // PCHG
    {0, 1, 1, 1, 96, 96, 48, 58, 1},        // PDMG
    {2, 11, 5, 3, 96, 96, 48, 58, 11},      // PDWN
    {0, 11, 6, 2, 96, 96, 64, 58, 11},      // A1
    {0, 9, 5, 2, 96, 96, 64, 58, 9},        // A2 (pivot runs)
    {0, 11, 6, 2, 96, 96, 52, 58, 11},      // A3 (pivot runs)
    {0, 10, 5, 2, 96, 96, 48, 58, 10},      // A4
    {3, 11, 6, 2, 112, 96, 60, 58, 11},     // AF1
    {3, 8, 4, 2, 96, 96, 64, 58, 8},        // AD1
    {3, 9, 5, 2, 80, 96, 48, 58, 9},        // AD2
    {0, 9, 5, 2, 96, 96, 64, 58, 9},        // JA1
    {1, 8, 4, 2, 96, 96, 64, 58, 8},        // JA2
    {1, 11, 6, 2, 96, 96, 64, 58, 11},      // JA3
    {3, 10, 5, 2, 96, 96, 48, 58, 10},      // JAD1
    {3, 10, 5, 2, 96, 96, 64, 58, 10},      // JAD2
    {0, 9, 5, 2, 96, 96, 64, 58, 9},        // A2C (pivot runs)
    {0, 11, 6, 2, 96, 96, 52, 58, 11},      // A3C (pivot runs)
    {0, 11, 6, 2, 96, 96, 64, 58, 11},      // A3_2C
    {0, 10, 5, 2, 96, 96, 48, 58, 10},      // A4C
    {3, 15, 5, 3, 112, 96, 60, 58, 15},     // AF1C (pivot runs)
    {3, 9, 5, 2, 80, 96, 48, 58, 9},        // AD2C
    {1, 11, 6, 2, 96, 96, 64, 58, 11},      // JA3C
    {3, 10, 5, 2, 96, 96, 48, 58, 10},      // JAD1C
    {3, 10, 5, 2, 96, 96, 64, 58, 10},      // JAD2C
    {1, 12, 6, 2, 144, 96, 88, 58, 12},     // B1
    {3, 11, 6, 2, 144, 96, 88, 58, 11},     // B2
    {3, 9, 5, 2, 128, 96, 72, 58, 9},       // B3
    {3, 12, 6, 2, 144, 96, 88, 58, 12},     // B3_2
    {3, 11, 5, 3, 96, 96, 48, 58, 11},      // BD1
    {1, 12, 6, 2, 144, 96, 88, 58, 12},     // JB1
    {3, 10, 5, 2, 96, 128, 48, 90, 10},     // JBD1
    {0, 10, 5, 2, 96, 128, 48, 90, 10},     // C1
    {0, 1, 1, 1, 96, 96, 48, 96, 1},        // S1
    {0, 1, 1, 1, 96, 96, 48, 88, 1},        // S2
    {0, 1, 1, 1, 96, 96, 48, 88, 1},        // S3
    {0, 1, 1, 1, 96, 96, 64, 58, 1},        // S4
    {0, 1, 1, 1, 96, 96, 48, 88, 1},        // S5
    {0, 1, 1, 1, 144, 96, 88, 58, 1},       // S6
    {0, 1, 1, 1, 96, 96, 48, 88, 1},        // S7
    {3, 15, 5, 3, 128, 128, 96, 90, 15},    // S8 (pivot runs)
    {0, 1, 1, 1, 96, 96, 48, 88, 1},        // S9
    {3, 10, 5, 2, 176, 144, 112, 106, 10},  // S10
    {0, 1, 1, 1, 96, 96, 48, 88, 1},        // S11
    {0, 1, 1, 1, 96, 96, 48, 88, 1},        // S12
    {3, 10, 5, 2, 112, 96, 64, 58, 10},     // EMO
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
    {A2, 4, 56, 58},    {A2, 7, 52, 58},  {A2, 8, 50, 58},  {A2C, 4, 56, 58}, {A2C, 7, 52, 58},
    {A2C, 8, 50, 58},   {A3, 3, 51, 58},  {A3, 4, 50, 58},  {A3, 5, 49, 58},  {A3, 6, 48, 58},
    {A3C, 3, 51, 58},   {A3C, 4, 50, 58}, {A3C, 5, 49, 58}, {A3C, 6, 48, 58}, {AF1C, 13, 56, 58},
    {AF1C, 14, 52, 58}, {S8, 2, 88, 90},  {S8, 3, 80, 90},  {S8, 4, 72, 90},  {S8, 5, 64, 90},
};
static_assert(std::size(kPivotRuns) == 20);

// The pose frames' durations where they are not the standard 4 ticks.
constexpr uint16_t kChargeDurations[] = {4, 8, 12, 24};                      // PCHG
constexpr uint16_t kDownDurations[] = {4, 8, 2, 2, 2, 2, 2, 2, 30, 30, 30};  // PDWN
static_assert(std::size(kChargeDurations) == 4 && std::size(kDownDurations) == 11);

// Hit values of the attacking actions, in header field order. Actions not
// listed keep the pose rule (0..7, EMO, 50..53, 77..79) or stay all zero.
struct HitRow {
  uint8_t action;
  uint16_t stunTime, hitStop, knockValue, damage, impact, knockType;
  uint8_t hitKind, freeMoving, terrainHit;
  uint16_t launchAngle;
  float launchSpeed;
  uint8_t noAttackerStop;
};

constexpr HitRow kHits[] = {
    {A1, 20, 4, 36, 100, 8, 1, 0, 0, 0, 0, 0, 0},        {A2, 24, 6, 36, 110, 8, 2, 0, 0, 0, 0, 0, 0},
    {A3, 36, 3, 46, 50, 3, 2, 0, 1, 0, 0, 0, 0},         {A4, 48, 20, 56, 350, 12, 10, 3, 1, 0, 0, 0, 0},
    {AF1, 48, 16, 56, 280, 12, 8, 4, 0, 0, 0, 0, 0},     {AD1, 48, 12, 80, 220, 12, 11, 5, 0, 0, 0, 0, 0},
    {AD2, 48, 18, 80, 280, 12, 11, 4, 1, 0, 0, 0, 0},    {JA1, 28, 4, 36, 110, 8, 1, 0, 0, 0, 0, 0, 0},
    {JA2, 42, 6, 38, 180, 9, 6, 0, 0, 0, 0, 0, 0},       {JA3, 48, 20, 56, 350, 12, 10, 3, 1, 0, 0, 0, 0},
    {JAD1, 48, 6, 80, 200, 10, 10, 12, 0, 0, 0, 0, 0},   {JAD2, 48, 16, 80, 280, 12, 10, 6, 1, 0, 0, 0, 0},
    {A2C, 24, 6, 36, 35, 1, 1, 0, 1, 0, 0, 2, 1},        {A3C, 36, 3, 46, 40, 3, 2, 0, 1, 0, 0, 0, 0},
    {A3_2C, 24, 12, 36, 440, 12, 6, 7, 1, 0, 0, 0, 0},   {A4C, 48, 20, 56, 780, 15, 10, 3, 1, 0, 0, 0, 0},
    {AF1C, 48, 20, 56, 999, 8, 8, 4, 0, 0, 0, 0, 0},     {AD2C, 48, 18, 80, 680, 8, 11, 4, 1, 0, 0, 0, 0},
    {JA3C, 48, 20, 56, 780, 15, 10, 3, 1, 0, 0, 0, 0},   {JAD1C, 48, 6, 80, 260, 8, 11, 15, 0, 0, 0, 0, 0},
    {JAD2C, 48, 10, 80, 350, 8, 11, 6, 1, 1, 540, 6, 1}, {B1, 48, 16, 56, 550, 8, 10, 0, 0, 0, 0, 0, 0},
    {B2, 52, 16, 56, 500, 8, 10, 0, 0, 0, 0, 0, 0},      {B3, 48, 6, 56, 70, 2, 10, 0, 0, 0, 0, 0, 0},
    {B3_2, 48, 20, 56, 280, 10, 10, 3, 0, 0, 0, 0, 0},   {BD1, 48, 18, 80, 450, 8, 11, 5, 1, 0, 0, 0, 0},
    {JB1, 48, 16, 56, 550, 8, 10, 7, 0, 0, 0, 0, 0},     {JBD1, 48, 12, 80, 430, 8, 11, 12, 0, 0, 0, 0, 0},
    {C1, 48, 16, 56, 550, 8, 10, 0, 0, 0, 0, 0, 0},      {S1, 24, 18, 96, 600, 1, 0, 4, 1, 1, 0, 0, 0},
    {S2, 24, 6, 96, 40, 1, 0, 5, 1, 0, 0, 5, 1},         {S3, 28, 28, 96, 1600, 1, 0, 4, 1, 0, 0, 0, 1},
    {S4, 48, 24, 96, 250, 1, 0, 14, 0, 0, 0, 0, 0},      {S5, 24, 1, 96, 450, 1, 0, 6, 0, 0, 0, 0, 0},
    {S6, 24, 10, 96, 230, 1, 0, 3, 0, 0, 0, 0, 0},       {S7, 24, 16, 96, 500, 1, 0, 0, 1, 0, 0, 8, 0},
    {S8, 24, 24, 96, 400, 1, 0, 14, 0, 0, 0, 0, 0},      {S9, 24, 12, 96, 30, 1, 0, 1, 0, 0, 0, 0, 0},
    {S10, 28, 32, 96, 2800, 1, 0, 6, 1, 0, 0, 0, 0},     {S11, 24, 12, 96, 500, 1, 0, 14, 1, 0, 180, 8, 0},
    {S12, 24, 12, 96, 120, 1, 0, 3, 1, 0, 690, 6, 1},    {54, 24, 1, 42, 5, 0, 1, 5, 1, 0, 0, 5, 0},
    {55, 48, 16, 80, 400, 8, 11, 4, 1, 0, 0, 0, 0},      {56, 48, 16, 80, 450, 8, 11, 5, 1, 0, 0, 0, 0},
    {57, 48, 24, 96, 650, 0, 1, 5, 1, 0, 0, 0, 1},       {58, 24, 6, 96, 90, 0, 1, 5, 1, 0, 180, 6, 1},
    {59, 0, 0, 42, 4, 0, 1, 13, 1, 1, 0, 5, 1},          {60, 0, 0, 42, 5, 0, 1, 13, 1, 1, 0, 5, 1},
    {61, 0, 0, 42, 12, 0, 1, 13, 1, 1, 0, 7, 1},         {62, 0, 0, 42, 15, 0, 1, 13, 1, 1, 0, 5, 1},
    {63, 0, 0, 42, 6, 0, 1, 13, 1, 1, 0, 7, 1},          {64, 0, 0, 42, 8, 0, 1, 13, 1, 1, 0, 4, 1},
    {65, 0, 0, 42, 3, 0, 1, 13, 1, 1, 0, 9, 1},          {66, 0, 0, 42, 6, 0, 1, 13, 1, 1, 0, 7, 1},
    {67, 0, 0, 42, 22, 0, 1, 13, 1, 0, 0, 7, 1},         {68, 0, 0, 42, 7, 0, 1, 13, 1, 1, 0, 5, 1},
    {69, 0, 0, 42, 20, 0, 1, 5, 1, 1, 0, 5, 1},          {70, 0, 0, 42, 30, 0, 1, 13, 1, 1, 0, 7, 1},
    {71, 24, 0, 42, 50, 0, 1, 13, 1, 1, 0, 8, 1},        {72, 24, 0, 42, 200, 0, 1, 5, 1, 1, 0, 10, 1},
    {73, 24, 0, 42, 750, 0, 1, 3, 1, 0, 0, 12, 1},       {74, 42, 1, 42, 16, 0, 1, 0, 1, 1, 0, 4, 1},
    {75, 42, 1, 42, 120, 0, 1, 0, 1, 0, 0, 5, 1},        {76, 42, 1, 42, 18, 0, 1, 0, 1, 1, 0, 3, 1},
    {80, 24, 2, 42, 25, 0, 1, 13, 1, 0, 0, 5, 0},        {81, 24, 18, 42, 1000, 0, 1, 5, 1, 0, 0, 0, 1},
    {82, 24, 2, 42, 25, 0, 1, 13, 1, 0, 0, 5, 0},        {83, 24, 18, 42, 1000, 0, 1, 4, 1, 0, 0, 0, 1},
    {84, 24, 8, 42, 200, 0, 1, 5, 1, 0, 0, 0, 1},        {85, 24, 24, 42, 1000, 0, 1, 2, 1, 0, 0, 0, 1},
    {86, 28, 28, 96, 4000, 1, 0, 5, 1, 0, 0, 0, 0},      {87, 24, 22, 96, 500, 1, 0, 6, 1, 0, 540, 8, 0},
    {88, 28, 36, 96, 5000, 1, 0, 5, 1, 0, 0, 0, 0},
};
static_assert(std::size(kHits) == 41 + 23 + 9);

// A run of frames first..last of one action that carry the same value.
struct FrameRun {
  uint8_t first, last;
  uint16_t value;
};

// The frames of an attack or super: one object box for every frame, at most
// one spawn, and the charge, cancel and chain windows as runs (value 0: none).
struct AttackFrames {
  uint8_t action;
  uint8_t frames;
  uint16_t durations[15];
  int8_t spawnFrame;  // -1: nothing spawns through the frame table
  uint16_t spawnTime, lifetime;
  uint16_t offsetX;
  int16_t offsetY;
  uint16_t width, height;
  FrameRun charge[2], cancel[2], chain[3];
};

constexpr AttackFrames kAttackFrames[] = {
    {A1, 11, {4, 4, 2, 3, 2, 2, 3, 3, 3, 3, 3}, 2, 1, 2, 30, -9, 80, 64, {}, {{2, 10, 1}}, {{5, 10, 2}}},
    {A2, 9, {2, 2, 2, 2, 2, 2, 4, 5, 5}, 4, 1, 2, 40, -16, 70, 80, {{2, 2, 4}}, {{4, 8, 1}}, {{6, 8, 1}}},
    {A3,
     11,
     {3, 3, 3, 2, 2, 2, 3, 3, 24, 4, 5},
     -1,
     0,
     0,
     26,
     -10,
     80,
     44,
     {{2, 2, 4}},
     {{6, 10, 1}},
     {{8, 8, 10}, {9, 10, 1}}},
    {A4, 10, {3, 4, 4, 2, 2, 3, 5, 5, 6, 6}, -1, 0, 0, 0, 0, 144, 96, {{2, 2, 4}}, {{6, 9, 1}}, {{7, 9, 1}}},
    {AF1, 11, {3, 3, 3, 2, 2, 2, 2, 3, 4, 4, 5}, 4, 0, 6, 44, -38, 96, 92, {{2, 2, 4}}, {{4, 10, 1}}, {{7, 10, 1}}},
    {AD1, 8, {2, 2, 2, 2, 2, 3, 3, 3}, 2, 1, 6, 34, 14, 92, 50, {}, {{2, 7, 1}}, {{4, 7, 1}}},
    {AD2, 9, {4, 4, 8, 2, 2, 3, 16, 6, 5}, -1, 0, 0, 0, 0, 144, 96, {{2, 2, 4}}, {{6, 8, 1}}, {{6, 6, 12}, {7, 8, 1}}},
    {JA1, 9, {2, 2, 3, 2, 2, 2, 3, 4, 6}, 4, 1, 2, 32, -22, 80, 72, {}, {{4, 8, 1}}, {{6, 6, 2}, {7, 8, 1}}},
    {JA2, 8, {2, 3, 4, 2, 2, 3, 4, 5}, 3, 1, 4, 30, -20, 84, 68, {}, {{3, 7, 1}}, {{6, 7, 1}}},
    {JA3, 11, {3, 4, 4, 2, 2, 3, 5, 5, 4, 4, 4}, -1, 0, 0, 0, 0, 144, 96, {{2, 2, 4}}, {{6, 10, 1}}, {{7, 10, 1}}},
    {JAD1,
     10,
     {3, 3, 4, 2, 3, 3, 64, 5, 4, 4},
     3,
     1,
     70,
     24,
     -4,
     66,
     80,
     {{2, 2, 4}},
     {{3, 9, 1}},
     {{8, 8, 3}, {9, 9, 1}}},
    {JAD2, 10, {3, 3, 3, 4, 2, 2, 3, 12, 4, 4}, -1, 0, 0, 0, 0, 96, 96, {{2, 2, 4}}, {{5, 9, 1}}, {{6, 9, 1}}},
    {A2C, 9, {2, 2, 2, 2, 2, 2, 48, 5, 5}, 4, 1, 2, 40, -16, 90, 64, {{2, 2, 6}}, {{4, 8, 1}}, {{6, 8, 1}}},
    {A3C,
     11,
     {3, 3, 3, 2, 2, 2, 3, 3, 24, 4, 5},
     -1,
     0,
     0,
     26,
     -10,
     80,
     44,
     {{2, 2, 6}},
     {{6, 10, 1}},
     {{8, 8, 10}, {9, 10, 1}}},
    {A3_2C,
     11,
     {4, 4, 2, 3, 2, 2, 3, 3, 24, 3, 3},
     -1,
     0,
     0,
     0,
     0,
     90,
     80,
     {{1, 1, 6}},
     {{2, 10, 1}},
     {{8, 8, 8}, {9, 9, 1}, {10, 10, 2}}},
    {A4C, 10, {3, 4, 4, 2, 2, 3, 5, 5, 6, 6}, -1, 0, 0, 0, 0, 144, 96, {{2, 2, 6}}, {{6, 9, 1}}, {{7, 9, 1}}},
    {AF1C,
     15,
     {3, 3, 1, 1, 1, 1, 1, 1, 1, 4, 2, 4, 18, 5, 5},
     11,
     1,
     12,
     44,
     -38,
     96,
     92,
     {{2, 2, 8}, {9, 9, 8}},
     {{11, 14, 1}},
     {{13, 14, 1}}},
    {AD2C, 9, {4, 4, 8, 2, 2, 3, 16, 6, 5}, -1, 0, 0, 0, 0, 144, 96, {{2, 2, 6}}, {{6, 8, 1}}, {{7, 8, 1}}},
    {JA3C, 11, {3, 4, 4, 2, 2, 3, 5, 5, 4, 4, 4}, -1, 0, 0, 0, 0, 144, 96, {{2, 2, 6}}, {{6, 10, 1}}, {{7, 10, 1}}},
    {JAD1C,
     10,
     {3, 3, 4, 2, 3, 3, 64, 3, 24, 4},
     3,
     1,
     70,
     24,
     -4,
     66,
     80,
     {{2, 2, 6}},
     {{8, 8, 18}, {9, 9, 1}},
     {{8, 9, 1}}},
    {JAD2C, 10, {3, 3, 3, 4, 2, 2, 3, 12, 4, 4}, -1, 0, 0, 52, -128, 96, 96, {{2, 2, 6}}, {{5, 9, 1}}, {{6, 9, 1}}},
    {B1, 12, {3, 3, 8, 2, 2, 2, 2, 3, 3, 10, 5, 5}, 4, 0, 5, 36, -12, 124, 64, {}, {{4, 11, 1}}, {{7, 11, 1}}},
    {B2, 11, {3, 4, 2, 2, 2, 2, 3, 3, 12, 5, 5}, 3, 1, 6, 36, -12, 124, 64, {}, {{3, 10, 1}}, {{7, 10, 1}}},
    {B3, 9, {4, 6, 64, 2, 2, 2, 3, 5, 16}, -1, 0, 0, 36, -12, 124, 64, {}, {{2, 8, 1}}, {{7, 8, 1}}},
    {B3_2, 12, {3, 3, 8, 2, 2, 2, 2, 3, 3, 6, 3, 3}, 4, 0, 5, 36, -12, 124, 64, {}, {{4, 11, 1}}, {{8, 11, 1}}},
    {BD1,
     11,
     {3, 3, 3, 6, 3, 3, 4, 20, 4, 3, 3},
     -1,
     0,
     0,
     36,
     -12,
     80,
     108,
     {},
     {{6, 10, 1}},
     {{7, 7, 8}, {8, 10, 1}}},
    {JB1, 12, {3, 3, 8, 2, 2, 2, 2, 3, 3, 6, 3, 3}, 4, 0, 5, 36, -12, 124, 64, {}, {{4, 11, 1}}, {{7, 11, 1}}},
    {JBD1, 10, {3, 3, 3, 4, 64, 6, 6, 6, 6, 6}, 4, 0, 70, 8, -4, 66, 96, {}, {{4, 9, 1}}, {{7, 9, 1}}},
    {C1, 10, {4, 4, 4, 6, 2, 3, 3, 600, 6, 6}, -1, 0, 0, 36, -12, 124, 64, {}, {}, {}},
    {S1, 1, {96}, -1, 0, 0, 0, -48, 40, 40, {}, {}, {}},
    {S2, 1, {120}, -1, 0, 0, 16, -12, 48, 48, {}, {}, {}},
    {S3, 1, {120}, -1, 0, 0, 84, -38, 140, 128, {}, {}, {}},
    {S4, 1, {150}, 0, 11, 6, 28, -24, 96, 98, {}, {}, {}},
    {S5, 1, {240}, 0, 24, 60, 8, -4, 66, 96, {}, {}, {}},
    {S6, 1, {56}, 0, 17, 5, 36, -12, 124, 64, {}, {}, {}},
    {S7, 1, {96}, -1, 0, 0, 0, -4, 128, 56, {}, {}, {}},
    {S8, 15, {8, 24, 3, 3, 2, 2, 2, 2, 2, 64, 3, 3, 64, 6, 6}, 4, 0, 1, 64, -118, 80, 256, {}, {}, {}},
    {S9, 1, {120}, -1, 0, 0, 0, -16, 40, 40, {}, {}, {}},
    {S10, 10, {6, 6, 24, 3, 3, 3, 3, 64, 6, 6}, -1, 0, 0, 0, -16, 40, 40, {}, {}, {}},
    {S11, 1, {224}, -1, 0, 0, 0, 0, 90, 100, {}, {}, {}},
    {S12, 1, {260}, -1, 0, 0, 0, -16, 64, 64, {}, {}, {}},
    {EMO, 10, {9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999}, -1, 0, 0, 32, 32, 32, 32, {}, {}, {}},
};
static_assert(std::size(kAttackFrames) == EMO - A1 + 1);

// Each attack row fills as many frames as its sheet row, in action order.
constexpr bool AttackRowsMatchSheets() {
  for (std::size_t i = 0; i < std::size(kAttackFrames); ++i)
    if (kAttackFrames[i].action != A1 + i || kAttackFrames[i].frames != kSheets[A1 + i].framesFilled) return false;
  return true;
}
static_assert(AttackRowsMatchSheets());

// The object-only actions 50..88 (82, a copy of B1's frames, apart): a cell
// of 96 x 96 with its pivot at (48, 96) unless the row says otherwise.
struct ObjectFrames {
  uint8_t firstAction, lastAction;
  uint8_t frames;
  uint16_t durations[2];
  uint16_t offsetX;
  int16_t offsetY;
  uint16_t width, height;
  uint16_t cellWidth, cellHeight, pivotX, pivotY;
};

constexpr ObjectFrames kObjectFrames[] = {
    {50, 53, 1, {4}, 32, 32, 32, 32, 96, 96, 48, 96},    {54, 54, 1, {4}, 0, 0, 64, 64, 96, 96, 48, 96},
    {55, 55, 1, {4}, 36, -16, 80, 108, 96, 96, 48, 96},  {56, 56, 1, {4}, 0, 0, 160, 108, 96, 96, 48, 96},
    {57, 57, 1, {4}, 0, 0, 224, 224, 96, 96, 48, 96},    {58, 58, 1, {4}, 30, 0, 56, 56, 96, 96, 48, 96},
    {59, 63, 1, {4}, 0, 0, 48, 48, 96, 96, 48, 96},      {64, 64, 1, {4}, 0, 0, 64, 64, 96, 96, 48, 96},
    {65, 66, 1, {4}, 0, 0, 48, 48, 96, 96, 48, 96},      {67, 67, 1, {4}, 0, 0, 64, 64, 96, 96, 48, 96},
    {68, 76, 1, {4}, 0, 0, 48, 48, 96, 96, 48, 96},      {77, 79, 1, {9999}, 0, 0, 48, 48, 96, 96, 48, 96},
    {80, 80, 2, {32, 54}, 0, 0, 48, 48, 96, 96, 48, 96}, {81, 81, 1, {4}, 0, -18, 32, 70, 96, 96, 48, 96},
    {83, 83, 1, {4}, 0, 0, 160, 160, 0, 0, 0, 0},        {84, 84, 1, {4}, 0, -16, 800, 64, 96, 96, 48, 96},
    {85, 85, 1, {4}, 64, -16, 160, 800, 96, 96, 48, 96}, {86, 86, 1, {4}, 0, 0, 64, 64, 96, 96, 48, 96},
    {87, 87, 1, {4}, 0, 0, 256, 256, 96, 96, 48, 96},    {88, 88, 1, {4}, 0, 0, 300, 300, 96, 96, 48, 96},
};
static_assert(std::size(kObjectFrames) == 20);

constexpr int OBJECT_ACTION_FIRST = 50;
constexpr int OBJECT_ACTION_LAST = 88;
constexpr int B1_COPY = 82;  // the frames of B1 under other hit values

// The whole tables are built here, then copied over the record's.
MotionHeader scratchHeaders[PLAYER_ACTION_COUNT];
MotionFrame scratchFrames[PLAYER_ACTION_COUNT][MOTION_FRAMES];

// Actions that carry no hit: hit stop 2, knock type 3, nothing else.
bool IsPose(int action) {
  return action <= PDWN || action == EMO || (action >= 50 && action <= 53) || (action >= 77 && action <= 79);
}

// Frames filled for an object-only action (its frame count too).
int ObjectFramesFilled(int action) {
  if (action == B1_COPY) return kSheets[B1].framesFilled;
  for (const ObjectFrames& row : kObjectFrames)
    if (action >= row.firstAction && action <= row.lastAction) return row.frames;
  return 0;
}

// The pose frames: one object box, no spawn, charge or cancel window.
void FillPoseFrame(MotionFrame& f, uint16_t duration, uint16_t offsetX, int16_t offsetY, uint16_t size) {
  f.duration = duration;
  f.objOffsetX = offsetX;
  f.objOffsetY = offsetY;
  f.objWidth = size;
  f.objHeight = size;
}

template <std::size_t N, typename T>
void ApplyRuns(const FrameRun (&runs)[N], MotionFrame* frames, T MotionFrame::*field) {
  for (const FrameRun& run : runs)
    for (int f = run.first; run.value != 0 && f <= run.last; ++f) frames[f].*field = static_cast<T>(run.value);
}

void FillAttackFrames(const AttackFrames& row) {
  MotionFrame* frames = scratchFrames[row.action];
  for (int f = 0; f < row.frames; ++f) {
    MotionFrame& frame = frames[f];
    frame.duration = row.durations[f];
    frame.objOffsetX = row.offsetX;
    frame.objOffsetY = row.offsetY;
    frame.objWidth = row.width;
    frame.objHeight = row.height;
  }
  if (row.spawnFrame >= 0) {
    MotionFrame& spawn = frames[row.spawnFrame];
    spawn.spawnFlag = 1;
    spawn.spawnTime = row.spawnTime;
    spawn.lifetime = row.lifetime;
  }
  ApplyRuns(row.charge, frames, &MotionFrame::spawnTime2);
  ApplyRuns(row.cancel, frames, &MotionFrame::cancelTime);
  ApplyRuns(row.chain, frames, &MotionFrame::chainTime);
}

void FillObjectFrames(int action) {
  MotionFrame* frames = scratchFrames[action];
  if (action == B1_COPY) {
    std::memcpy(frames, scratchFrames[B1], sizeof scratchFrames[B1]);
    return;
  }
  for (const ObjectFrames& row : kObjectFrames) {
    if (action < row.firstAction || action > row.lastAction) continue;
    for (int f = 0; f < row.frames; ++f) {
      MotionFrame& frame = frames[f];
      frame.duration = row.durations[f];
      frame.cellWidth = row.cellWidth;
      frame.cellHeight = row.cellHeight;
      frame.pivotX = row.pivotX;
      frame.pivotY = row.pivotY;
      frame.objOffsetX = row.offsetX;
      frame.objOffsetY = row.offsetY;
      frame.objWidth = row.width;
      frame.objHeight = row.height;
    }
  }
}

// The twelve supers S1..S12: gauge level, id, duration 128, damage percent, price.
struct SuperRow {
  uint8_t gaugeLevel;
  uint16_t damage;
  uint16_t price;
};

constexpr SuperRow kSupers[] = {
    {3, 50, 0},     {3, 50, 0},     {3, 80, 7000}, {4, 170, 10000}, {4, 50, 10000},  {4, 90, 10000},
    {4, 40, 10000}, {5, 80, 18000}, {5, 0, 18000}, {5, 40, 18000},  {6, 500, 22000}, {6, 20, 22000},
};
static_assert(std::size(kSupers) == SUPER_COUNT);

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
  }
  // Mended: the object-only actions have no frame count of their own, so an
  // attack playing one would end on its first frame; each counts its frames.
  for (int a = OBJECT_ACTION_FIRST; a <= OBJECT_ACTION_LAST; ++a)
    scratchHeaders[a].frameCount = static_cast<uint8_t>(ObjectFramesFilled(a));
  for (int a = 0; a < PLAYER_ACTION_COUNT; ++a) {
    if (!IsPose(a)) continue;  // the poses carry no hit
    scratchHeaders[a].hitStop = 2;
    scratchHeaders[a].knockType = 3;
  }
  for (const HitRow& row : kHits) {
    MotionHeader& h = scratchHeaders[row.action];
    h.stunTime = row.stunTime;
    h.hitStop = row.hitStop;
    h.knockValue = row.knockValue;
    h.damage = row.damage;
    h.impact = row.impact;
    h.knockType = row.knockType;
    h.hitKind = row.hitKind;
    h.freeMoving = row.freeMoving;
    h.terrainHit = row.terrainHit;
    h.launchAngle = row.launchAngle;
    h.launchSpeed = row.launchSpeed;
    h.noAttackerStop = row.noAttackerStop;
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
  for (const AttackFrames& row : kAttackFrames) FillAttackFrames(row);
  // The full table of the first chain gives A4's late frames a lifetime without a spawn.
  for (int f = 6; f <= 9; ++f) scratchFrames[A4][f].lifetime = 6;
  for (int a = OBJECT_ACTION_FIRST; a <= OBJECT_ACTION_LAST; ++a) FillObjectFrames(a);
  std::memcpy(record.motionFrames, scratchFrames, sizeof scratchFrames);
}

void FillPlayerSpecialRecords() {
  for (int id = 0; id < SUPER_COUNT; ++id) {
    SpecialAttackRow& row = playerSuperRows[id];
    row = SpecialAttackRow{};
    row.bannerIndex = kSupers[id].gaugeLevel;
    row.rowKind = static_cast<uint8_t>(id);
    row.life = 128;
    row.armor = kSupers[id].damage;
    row.timeLimit = kSupers[id].price;
  }
}
