// Draws every kind of both effect layers, and the hit-zoom overlay by its
// counter, at a few phases into labelled PNG pages, so a person can compare
// each recipe with what it should look like:
//
//   effect_sheet [DATA_FOLDER [OUT_FOLDER]]
//
// Without a data folder the test data set is written into the build folder
// first. Pages go to OUT_FOLDER (default: the build folder) as
// effect_sheet_NN.png (the low layer) and effect_sheet_high_NN.png (the high
// layer); each row is one kind (or one variant of it), each
// column one phase: the first ticks, the middle, the last ticks, and the
// middle again at sub-step 2 of slow motion. Every cell shows the whole
// 800x450 screen, the effect's point at its centre, on a grey ground with a
// 100-pixel grid.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "archive/font.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frame/startup.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/window.h"
#include "player/player.h"
#include "sheet_tool.h"
#include "stage/camera.h"
#include "stage/map.h"
#include "stage/resources.h"
#include "stage/stage_state.h"

namespace {

// Columns 0 to 4 take lives[0] to lives[4]; column 5 takes lives[2] again with slow motion on (see
// DrawPages).
constexpr int kColumns = 6;  // five lives, then the third again in slow motion
// Pages are counted by rounding up, e.g. 30 rows give (30 + 13) / 14 = 3 pages, the last holding 2
// rows.
constexpr int kRowsPerPage = 14;
// The 800x450 scratch picture times 0.3 gives 240x135, which is exactly kCellW by kPictureH.
constexpr double kCellScale = 0.3;
// kLabelH is the height of the text strip that PasteSheetCell gets for each cell's label.
constexpr int kCellW = 240, kPictureH = 135, kLabelH = 18;
// PlaceChain fills slots 21 upward, so the main slot must stay outside 21..20+links; 3 and 601 do.
constexpr int kMainSlot = 3;        // odd: the images chosen by slot parity show their odd one
constexpr int kHighMainSlot = 601;  // the same in the high layer
// PlaceActors sets this object up each cell; rows that follow it pass this slot in their param.
constexpr int kObjectSlot = 300;    // the attack object some kinds follow
// PlaceActors places an enemy here and makes it lastEnemyTarget.
constexpr int kEnemySlot = 5;       // the enemy some kinds mark

// What drives a row's phase: the slot's life, or a value the kind reads
// instead of it. EVENT_LIFE: the life, while a marked-enemy event runs.
enum class Drive { LIFE, PARAM, OBJECT_AGE, TMP2, ZOOM, ZOOM_SUPER, EVENT_LIFE };

// One row of a page. Rows give only a prefix of the fields and the rest default to zero, in this
// order after lives: subtype, param, param2, angle, links, mirrored, speed, difficulty. For
// example, {"24 launcher p1 m1", 24, LIFE, {...}, 0, 1, 0, 0, 0, 1} means subtype 0, param 1,
// mirrored 1.
struct Variant {
  const char* label;
  // -1 for the zoom rows; SetUpCell returns before writing kind, and the coverage check in
  // DrawPages starts at 0, so -1 never counts as a kind.
  int kind;
  Drive drive;
  // The value of each of the first five columns; what it sets depends on drive: the life, param,
  // object age, tmp2 or the zoom timer.
  int lives[5];
  int subtype = 0;
  int param = 0;
  int param2 = 0;
  int angle = 0;
  int links = 0;  // a trail chain of this many links
  // Copied to the slot's mirrored flag as a uint8_t.
  int mirrored = 0;
  // Copied to the main slot's speed; zero unless a row gives it.
  float speed = 0;
  // Written to the global difficulty for every cell, so rows without it draw at 0.
  int difficulty = 0;
};

// Row order here is the order on the pages; each label starts each cell's caption.
const Variant kVariants[] = {
    {"hit zoom z", -1, Drive::ZOOM, {1, 4, 7, 9, 12}},
    {"hit zoom z", -1, Drive::ZOOM, {14, 16, 20, 22, -12}},
    {"hit zoom z, super", -1, Drive::ZOOM_SUPER, {1, 4, 7, 9, 15}},
    {"0 spark s0", 0, Drive::LIFE, {8, 7, 5, 3, 1}, 0, 0, 0, 100},
    {"0 spark s1", 0, Drive::LIFE, {8, 7, 5, 3, 1}, 1, 0, 0, 100},
    {"0 spark s2", 0, Drive::LIFE, {8, 7, 5, 3, 1}, 2, 0, 0, 100},
    {"0 slash s3", 0, Drive::LIFE, {16, 14, 10, 6, 1}, 3, 0, 0, 60},
    {"1 streak", 1, Drive::LIFE, {24, 20, 12, 6, 1}, 0, 0, 0, 20, 1},
    {"1 twinkle", 1, Drive::LIFE, {24, 20, 12, 6, 1}, 0, 1, 200, 100},
    {"2 flash", 2, Drive::LIFE, {32, 28, 16, 8, 1}, 0, 140, 0, 200},
    {"3 puff", 3, Drive::LIFE, {8, 7, 4, 2, 1}, 0, 0, 0, 30},
    {"4 spark", 4, Drive::LIFE, {8, 7, 5, 3, 1}, 0, 0, 0, 100},
    {"8 debris ADD", 8, Drive::LIFE, {16, 14, 8, 4, 1}, 2, 1, 0, 100},
    {"8 debris MUL", 8, Drive::LIFE, {16, 14, 8, 4, 1}, 3, 0, 0, 300},
    {"9 puff squares", 9, Drive::LIFE, {24, 20, 12, 6, 1}, 0, 630, 0, 100},
    {"10", 10, Drive::LIFE, {16, 14, 8, 4, 1}, 1, 0, 0, 100},
    {"11 sparkle", 11, Drive::LIFE, {32, 24, 12, 6, 1}, 0, 2, 0, 100},
    {"13 s0", 13, Drive::LIFE, {48, 44, 36, 26, 25}, 0, 0, 0, 100},
    {"13 s1", 13, Drive::LIFE, {48, 40, 24, 8, 1}, 1, 0, 0, 100},
    {"14 defeat flash", 14, Drive::LIFE, {24, 20, 12, 6, 1}, 1, 0, 100, 80},
    {"15", 15, Drive::LIFE, {40, 32, 16, 6, 1}, 0, 1, 0, 100},
    {"16 appear puff", 16, Drive::LIFE, {32, 28, 16, 8, 1}, 0, 0, 0, 100},
    {"17", 17, Drive::LIFE, {48, 46, 32, 12, 1}},
    {"18", 18, Drive::LIFE, {16, 12, 8, 4, 1}, 0, 0, 0, 100},
    {"19 smoke", 19, Drive::LIFE, {24, 20, 12, 6, 3}, 0, 3, 0, 100},
    {"20 dust", 20, Drive::LIFE, {24, 20, 12, 6, 3}, 0, 3, 0, 100},
    {"21 (param)", 21, Drive::PARAM, {1, 3, 6, 10, 15}},
    {"24 launcher p0", 24, Drive::LIFE, {490, 440, 300, 236, 12}},
    {"24 launcher p1 m1", 24, Drive::LIFE, {470, 400, 300, 250, 6}, 0, 1, 0, 0, 0, 1},
    {"31", 31, Drive::LIFE, {60, 48, 32, 16, 4}, 2, 8, 100, 100},
    {"32", 32, Drive::LIFE, {10000, 9990, 9700, 9615, 9585}},
    {"33 (param2 20)", 33, Drive::LIFE, {20, 18, 14, 8, 1}, 0, 0, 20},
    {"34 (object age)", 34, Drive::OBJECT_AGE, {16, 64, 128, 192, 256}, 0, kObjectSlot},
    {"36", 36, Drive::LIFE, {24, 20, 12, 6, 1}, 0, 100, 0, 80},
    {"37", 37, Drive::LIFE, {24, 20, 12, 6, 1}, 0, 120, 0, 90},
    {"43", 43, Drive::LIFE, {40, 36, 24, 12, 1}, 0, 2, 0, 100},
    {"44", 44, Drive::LIFE, {64, 56, 40, 20, 4}},
    {"46 burst", 46, Drive::LIFE, {270, 250, 150, 60, 10}, 0, 5, 0, 3},
    {"47", 47, Drive::LIFE, {9060, 9030, 8990, 8950, 8900}},
    {"51 (object)", 51, Drive::LIFE, {32, 24, 16, 8, 1}, 0, kObjectSlot},
    {"52 blast", 52, Drive::LIFE, {300, 270, 200, 100, 40}},
    {"53 beam", 53, Drive::LIFE, {24, 20, 12, 4, 1}, 0, 0, 0, 30},
    {"54", 54, Drive::LIFE, {24, 20, 12, 6, 1}, 0, 2, 0, 100},
    {"56 smoke", 56, Drive::LIFE, {24, 20, 12, 6, 3}, 0, 10, 0, 100},
    {"57", 57, Drive::LIFE, {40, 20, 10, 5, 1}, 0, 3, 0, 100},
    {"58", 58, Drive::LIFE, {24, 20, 12, 6, 1}, 0, 100, 0, 20},
    {"60 smoke", 60, Drive::LIFE, {24, 20, 12, 6, 3}, 0, 10, 0, 100},
    {"61", 61, Drive::LIFE, {24, 20, 12, 6, 1}, 0, 40, 0, 100},
    {"62 (sheet)", 62, Drive::LIFE, {32, 29, 20, 8, 1}},
    {"63 ring", 63, Drive::LIFE, {16, 12, 8, 4, 1}, 0, 64},
    {"65 smoke", 65, Drive::LIFE, {24, 20, 12, 6, 3}, 0, 10, 0, 100},
    {"66", 66, Drive::LIFE, {12, 10, 6, 3, 1}, 0, 100},
    {"67", 67, Drive::LIFE, {12, 10, 6, 3, 1}, 0, 100, 0, 2},
    {"73", 73, Drive::LIFE, {24, 20, 12, 6, 1}, 0, 100, 0, 200},
    {"74", 74, Drive::LIFE, {24, 20, 12, 6, 1}, 0, 120, 0, 90},
    {"75 lightning", 75, Drive::LIFE, {15, 14, 10, 8, 3}, 0, 0, 0, 0, 8},
    {"76 (object)", 76, Drive::LIFE, {959, 500, 100, 8, 2}, 0, kObjectSlot, 0, 0, 16},
    {"77", 77, Drive::LIFE, {24, 20, 12, 6, 3}, 0, 3, 0, 100},
    {"79", 79, Drive::LIFE, {12, 10, 6, 3, 1}, 0, 101, 0, 100},
    {"80 bar", 80, Drive::LIFE, {40, 24, 20, 12, 2}, 0, 0, 0, 30},
    {"81", 81, Drive::LIFE, {24, 20, 12, 6, 1}, 0, 100, 0, 200},
    {"83", 83, Drive::LIFE, {55, 50, 30, 10, 2}, 0, 0, 0, 0, 16},
    {"85 bar", 85, Drive::LIFE, {40, 24, 20, 12, 2}, 0, 0, 0, 30},
    {"88 (boss)", 88, Drive::LIFE, {40, 30, 20, 10, 1}, 0, 1},
    {"90", 90, Drive::LIFE, {8, 7, 5, 3, 1}, 0, 0, 0, 100},
    {"91", 91, Drive::LIFE, {48, 40, 25, 12, 1}},
    {"96 lightning", 96, Drive::LIFE, {15, 14, 10, 8, 3}, 0, 0, 0, 0, 8},
    {"100", 100, Drive::LIFE, {16, 12, 6, 3, 1}, 0, 100, 0, 200},
    {"102 marker (char.)", 102, Drive::LIFE, {4, 3, 3, 2, 1}, 0, 0, 0, 100},
    {"104 marker (boss)", 104, Drive::LIFE, {4, 3, 3, 2, 1}, 0, 0, 0, 100},
    {"105 marker (boss)", 105, Drive::LIFE, {16, 12, 8, 4, 1}, 0, 0, 0, 100},
    {"106", 106, Drive::LIFE, {1000, 970, 500, 100, 1}, 0, 0, 1},
    {"116 (enemy)", 116, Drive::LIFE, {16, 12, 8, 4, 1}, 0, kEnemySlot, 0, 40},
    {"121 smoke", 121, Drive::LIFE, {24, 20, 12, 6, 3}, 0, 10, 0, 100},
    {"122", 122, Drive::LIFE, {24, 20, 12, 6, 1}, 0, 40, 0, 100},
    {"123", 123, Drive::LIFE, {24, 20, 12, 6, 1}},
    {"125 (enemy)", 125, Drive::LIFE, {24, 20, 12, 6, 1}, 0, kEnemySlot},
    {"126", 126, Drive::LIFE, {12, 10, 6, 3, 1}, 0, 100, 0, 90},
    {"129", 129, Drive::LIFE, {16, 12, 8, 4, 1}, 0, 3, 0, 100},
    {"133 (map middle)", 133, Drive::LIFE, {12, 10, 6, 3, 1}},
    {"134", 134, Drive::LIFE, {40, 20, 8, 4, 1}, 0, 1, 0, 100},
    {"135", 135, Drive::LIFE, {24, 20, 12, 6, 1}},
    {"140 bars", 140, Drive::LIFE, {220, 210, 100, 11, 2}},
    {"141 bars", 141, Drive::LIFE, {120, 110, 96, 50, 6}},
    {"142 beam (object)", 142, Drive::LIFE, {100, 90, 60, 20, 4}, 0, kObjectSlot},
    {"145", 145, Drive::LIFE, {3000, 2995, 1000, 6, 2}},
    {"146", 146, Drive::LIFE, {12, 10, 6, 3, 1}, 0, 1, 0, 100},
    {"148", 148, Drive::LIFE, {24, 20, 12, 6, 1}, 0, 100, 0, 200},
    {"149 lightning", 149, Drive::LIFE, {15, 14, 10, 8, 3}, 0, 0, 0, 0, 8},
    {"150", 150, Drive::LIFE, {8, 6, 5, 3, 1}, 0, 0, 0, 100},
    {"151", 151, Drive::LIFE, {16, 12, 8, 4, 1}, 0, 1, 0, 200},
    {"152", 152, Drive::LIFE, {16, 12, 8, 4, 1}, 0, 60, 0, 101},
    {"156", 156, Drive::LIFE, {900, 800, 500, 200, 100}},
    {"158 (aim)", 158, Drive::LIFE, {24, 20, 12, 6, 1}},
    {"159 marker (aim)", 159, Drive::LIFE, {16, 12, 8, 4, 1}, 0, 0, 0, 100},
    {"160", 160, Drive::LIFE, {16, 12, 8, 6, 1}, 0, 2, 0, 100},
    {"161 ring", 161, Drive::LIFE, {16, 12, 8, 4, 1}, 0, 64},
    {"164", 164, Drive::LIFE, {24, 20, 12, 6, 1}, 0, 100, 0, 90},
    {"167 (tmp2)", 167, Drive::TMP2, {100, 131, 135, 140, 147}},
    {"168", 168, Drive::LIFE, {16, 12, 8, 4, 1}, 0, 100, 0, 90},
    {"169 marker (target)", 169, Drive::LIFE, {4, 3, 3, 2, 1}, 0, 0, 0, 100},
};

// The high layer's rows. The enemy some kinds mark is kEnemySlot (in angle
// for 42, in param for 117); 170 marks it as the last target.
const Variant kHighVariants[] = {
    {"12", 12, Drive::LIFE, {16, 12, 8, 4, 1}, 0, 0, 0, 100},
    {"15", 15, Drive::LIFE, {40, 32, 16, 6, 1}, 0, 1, 0, 100},
    {"19 smoke", 19, Drive::LIFE, {24, 20, 12, 6, 3}, 0, 3, 0, 100},
    {"20 dust", 20, Drive::LIFE, {24, 20, 12, 6, 3}, 0, 3, 0, 100},
    {"22 rain (event)", 22, Drive::EVENT_LIFE, {96, 80, 48, 20, 1}, 0, 3, 0, 500},
    {"23 laser", 23, Drive::LIFE, {40, 14, 13, 8, 2}},
    {"23 laser left, hard", 23, Drive::LIFE, {40, 14, 13, 8, 2}, 0, 1, 0, 0, 0, 0, 0, 1},
    {"25", 25, Drive::LIFE, {24, 20, 12, 6, 1}, 0, 90},
    {"26", 26, Drive::LIFE, {12, 8, 4, 2, 1}, 0, 90, 0, 100},
    {"27", 27, Drive::LIFE, {24, 20, 12, 6, 1}, 0, 90, 0, 100},
    {"28", 28, Drive::LIFE, {24, 20, 12, 6, 1}, 0, 90, 0, 100},
    {"29 icon p0 (char.)", 29, Drive::LIFE, {64, 48, 24, 8, 2}},
    {"29 icon p1 (char.)", 29, Drive::LIFE, {64, 56, 24, 8, 2}, 0, 1},
    {"35", 35, Drive::LIFE, {16, 12, 8, 4, 1}},
    {"38 streak (event)", 38, Drive::EVENT_LIFE, {96, 80, 48, 20, 1}, 0, 2, 0, 520},
    {"39 (event)", 39, Drive::EVENT_LIFE, {32, 28, 24, 12, 1}, 0, 100, 0, 200},
    {"40", 40, Drive::LIFE, {24, 16, 10, 6, 1}, 0, 0, 0, 100},
    {"41 (char.)", 41, Drive::LIFE, {116, 112, 60, 16, 4}},
    {"42 icon p4 (enemy)", 42, Drive::LIFE, {64, 48, 24, 8, 2}, 0, 4, 0, kEnemySlot},
    {"43", 43, Drive::LIFE, {40, 36, 24, 12, 1}, 0, 2, 0, 100},
    {"45", 45, Drive::LIFE, {25, 20, 12, 6, 1}, 0, 3, 0, 100},
    {"48 ring (speed 150)", 48, Drive::LIFE, {40, 20, 12, 6, 1}, 0, 0, 0, 0, 0, 0, 150},
    {"49 bar", 49, Drive::LIFE, {48, 40, 36, 20, 4}, 0, 0, 0, 30},
    {"50", 50, Drive::LIFE, {32, 24, 16, 8, 1}, 0, 3, 0, 100},
    {"55", 55, Drive::LIFE, {180, 170, 100, 30, 4}, 0, 7, 0, 100},
    {"59", 59, Drive::LIFE, {24, 20, 12, 6, 1}},
    {"64 ring", 64, Drive::LIFE, {16, 12, 8, 4, 1}, 0, 128},
    {"68", 68, Drive::LIFE, {4, 3, 2, 1, 0}, 0, 0, 0, 100},
    {"69 p100", 69, Drive::LIFE, {64, 56, 40, 20, 4}, 0, 100},
    {"69 p200", 69, Drive::LIFE, {64, 56, 40, 20, 4}, 0, 200},
    {"70 bar", 70, Drive::LIFE, {16, 12, 8, 4, 1}, 0, 200, 0, 60},
    {"71", 71, Drive::LIFE, {48, 46, 32, 12, 1}, 0, 1},
    {"72", 72, Drive::LIFE, {48, 46, 32, 12, 1}, 0, 4},
    {"75 lightning", 75, Drive::LIFE, {15, 14, 10, 8, 3}, 0, 0, 0, 0, 8},
    {"76 (object)", 76, Drive::LIFE, {959, 500, 100, 8, 2}, 0, kObjectSlot, 0, 0, 16},
    {"77", 77, Drive::LIFE, {24, 20, 12, 6, 3}, 0, 3, 0, 100},
    {"84", 84, Drive::LIFE, {24, 20, 12, 6, 1}, 0, 100, 0, 90},
    {"86 square", 86, Drive::LIFE, {8, 6, 5, 3, 1}, 0, 100, 0, 1},
    {"86 flat", 86, Drive::LIFE, {8, 6, 5, 3, 1}, 0, 100},
    {"87 (boss pattern 0)", 87, Drive::LIFE, {24, 20, 12, 6, 1}, 0, 100, 0, 90},
    {"89", 89, Drive::LIFE, {160, 150, 80, 20, 4}},
    {"93 (char.)", 93, Drive::LIFE, {12, 9, 6, 3, 1}, 0, 1},
    {"94 lightning", 94, Drive::LIFE, {15, 14, 10, 8, 3}, 0, 0, 0, 0, 8},
    {"95 lightning", 95, Drive::LIFE, {15, 14, 10, 8, 3}, 0, 0, 0, 0, 8},
    {"96 lightning", 96, Drive::LIFE, {15, 14, 10, 8, 3}, 0, 0, 0, 0, 8},
    {"97", 97, Drive::LIFE, {40, 30, 16, 8, 1}, 0, 1},
    {"98", 98, Drive::LIFE, {126, 118, 110, 60, 8}},
    {"99", 99, Drive::LIFE, {24, 20, 12, 6, 1}, 0, 0, 0, 180},
    {"100", 100, Drive::LIFE, {16, 12, 6, 3, 1}, 0, 100, 0, 200},
    {"101", 101, Drive::LIFE, {24, 20, 12, 6, 1}, 0, 40},
    {"103", 103, Drive::LIFE, {40, 36, 24, 12, 1}, 0, 2, 0, 100},
    {"107 bar", 107, Drive::LIFE, {12, 10, 6, 3, 1}, 0, 0, 0, 30},
    {"107 bar, hard", 107, Drive::LIFE, {12, 10, 6, 3, 1}, 0, 0, 0, 30, 0, 0, 0, 1},
    {"108", 108, Drive::LIFE, {64, 56, 40, 20, 4}, 0, 100, 0, 90},
    {"110", 110, Drive::LIFE, {48, 40, 24, 12, 1}, 0, 100},
    {"111", 111, Drive::LIFE, {40, 36, 24, 12, 1}, 0, 2, 0, 100},
    {"112", 112, Drive::LIFE, {24, 20, 12, 6, 3}, 0, 3, 0, 100},
    {"113 lightning", 113, Drive::LIFE, {23, 20, 14, 8, 3}, 0, 0, 0, 0, 8},
    {"115", 115, Drive::LIFE, {40, 20, 10, 5, 1}, 0, 3, 0, 100},
    {"117 (enemy)", 117, Drive::LIFE, {176, 160, 100, 12, 2}, 0, kEnemySlot},
    {"118 (enemy)", 118, Drive::LIFE, {176, 160, 100, 12, 2}, 0, kEnemySlot},
    {"119", 119, Drive::LIFE, {30, 20, 12, 6, 1}, 0, 1},
    {"120", 120, Drive::LIFE, {30, 20, 12, 6, 1}, 0, 0, 0, 1},
    {"124 square", 124, Drive::LIFE, {8, 6, 5, 3, 1}, 0, 100, 0, 1},
    {"127", 127, Drive::LIFE, {16, 12, 8, 4, 1}, 0, 100, 0, 90},
    {"128", 128, Drive::LIFE, {24, 20, 12, 6, 3}, 0, 10, 0, 100},
    {"130", 130, Drive::LIFE, {32, 28, 20, 8, 1}, 0, 3, 0, 100},
    {"131 marker", 131, Drive::LIFE, {16, 12, 8, 4, 1}, 0, 0, 0, 100},
    {"132", 132, Drive::LIFE, {8, 7, 5, 3, 1}},
    {"136 (boss)", 136, Drive::LIFE, {40, 30, 20, 10, 1}, 0, 0, 0, 100},
    {"137 (object)", 137, Drive::LIFE, {959, 500, 100, 8, 2}, 0, kObjectSlot, 0, 0, 16},
    {"138", 138, Drive::LIFE, {24, 20, 12, 6, 1}, 0, 0, 0, 180},
    {"139", 139, Drive::LIFE, {16, 12, 6, 3, 1}, 0, 100, 0, 200},
    {"143", 143, Drive::LIFE, {8, 7, 5, 3, 1}, 0, 200},
    {"144", 144, Drive::LIFE, {48, 40, 24, 12, 1}, 0, 100},
    {"147", 147, Drive::LIFE, {16, 14, 10, 6, 2}, 0, 1, 0, 100},
    {"153 ribbon", 153, Drive::LIFE, {959, 500, 100, 8, 2}, 0, 0, 0, 0, 16},
    {"157", 157, Drive::LIFE, {24, 20, 12, 6, 1}, 0, 180, 0, 100},
    {"162", 162, Drive::LIFE, {24, 20, 12, 6, 1}, 0, 90},
    {"163 ribbon", 163, Drive::LIFE, {359, 355, 100, 8, 2}, 0, 0, 0, 0, 16},
    {"165 cut-in (char.)", 165, Drive::LIFE, {36, 29, 26, 23, 10}},
    {"166", 166, Drive::LIFE, {12, 10, 6, 3, 1}},
    {"170 (target)", 170, Drive::LIFE, {96, 80, 48, 20, 1}},
    {"171", 171, Drive::LIFE, {16, 12, 8, 4, 1}, 0, 100, 0, 90},
    {"172 (screen)", 172, Drive::LIFE, {32, 30, 20, 10, 2}},
    {"173", 173, Drive::LIFE, {16, 12, 8, 4, 1}, 0, 100, 0, 90},
};

// One layer's pages: its rows, the slot its rows use and its pass.
struct Layer {
  // Also names the layer in the missing-row message.
  const char* pages;  // file name before the page number
  const Variant* rows;
  // Number of entries in rows; it drives the page count and must match the array.
  int rowCount;
  // The slot SetUpCell fills with the row's effect.
  int mainSlot;
  // The layer's drawing pass, called once per cell after SetUpCell has built the scene.
  void (*draw)();
  // Used only for the coverage check at the start of DrawPages.
  bool (*hasRecipe)(int kind);
  // Highest kind the coverage check looks at, inclusive.
  int lastKind;
};

// ---- Data --------------------------------------------------------------------

// Loads every catalogue row the stage load left empty (rows of other stages),
// so that all effect pictures are there at once.
void LoadRemainingCatalogueRows() {
  // Rows are indexed 0..rows-1 in both catalogueDefs and catalogueImages.
  const int rows = CountCatalogueRows();
  // snprintf truncates paths longer than these buffers rather than overflowing.
  char dir[256], path[320];
  for (int row = 0; row < rows; ++row) {
    const CatalogueDef& def = catalogueDefs[row];
    // Rows with no frames, and rows whose first cell already has an image (those the stage load
    // filled), are left as they are.
    if (def.frameCount <= 0 || catalogueImages[row][0].handle != NO_IMAGE) continue;
    FormatDataFolder(dir, sizeof dir, def.folder, LanguageIndex());
    // Builds "<folder>\<name>.dat" with a backslash separator.
    std::snprintf(path, sizeof path, "%s\\%s.dat", dir, def.name);
    // Clamped so the fixed handles array below cannot overflow; a row with more frames loads only
    // its first CATALOGUE_CELLS_MAX.
    const int count = std::min(def.frameCount, CATALOGUE_CELLS_MAX);
    Handle handles[CATALOGUE_CELLS_MAX];
    // A nonzero result skips the row and leaves its entries untouched, so one missing file does
    // not stop the rest.
    if (LoadImageGrid(path, count, def.columns, def.rows, def.cellWidth, def.cellHeight, handles) != 0) continue;
    for (int cell = 0; cell < count; ++cell) {
      ImageEntry& e = catalogueImages[row][cell];
      e.handle = handles[cell];
      // Width and height come from the loaded image, not from the definition's cell size.
      GetImageSize(e.handle, &e.width, &e.height);
    }
  }
}

// The stage-0 boss's frames for kinds 24 and 62: its own sheet when the data
// set has one, else made-up frames that show their action and frame number.
void EnsureBossSheet(FontHandle font) {
  // A reference: writing it below redirects the boss kind to the made-up frames for all later
  // drawing.
  int32_t& slot = kindMotionSlot[KIND_BOSS_STAGE0];
  // A slot in range whose action-16 frame-0 cell has an image counts as a real sheet and is kept.
  if (slot >= 0 && slot < MOTION_SLOT_COUNT && EnemySheetCell(slot, 16, 0).handle != NO_IMAGE) return;
  std::printf("effect_sheet: no sheet for the stage-0 boss; kinds 24 and 62 show made-up frames\n");
  // Takes the last motion slot and overwrites whatever it held, for the five actions below.
  slot = MOTION_SLOT_COUNT - 1;
  // Each of these actions gets 16 frames, so any frame index from 0 to 15 finds a cell.
  for (int action : {2, 4, 14, 16, 18}) {
    enemyMotionHeaders[slot][action].frameCount = 16;
    for (int frame = 0; frame < 16; ++frame) {
      MotionFrame& f = enemyMotionFrames[slot][action][frame];
      // Cleared first so no field from earlier data survives into the made-up frame.
      f = MotionFrame{};
      f.cellWidth = 96;
      f.cellHeight = 128;
      // Pivot at (32, 120) inside the 96x128 cell, off centre, so mirroring moves the picture
      // visibly.
      f.pivotX = 32;
      f.pivotY = 120;
      // Must come before CreateRenderTarget so the cell has alpha; DrawPages sets it back to 0 for
      // its scratch.
      SetCreateWithAlphaFlag(1);
      const Handle cell = CreateRenderTarget(96, 128);
      // Leaves the draw target on the last cell made; DrawPages sets its own target before each
      // cell.
      SetDrawTarget(cell);
      SetClipRect(0, 0, 96, 128);
      ClearDrawTarget();
      SetBlendMode(BLEND_NONE, 255);
      // Green rises with the frame, 120 + 8 * 15 = 240 at the last, staying within 255.
      DrawRectangle(8, 8, 88, 120, MakeColor(200, 120 + 8 * frame, 60), 1);
      DrawRectangle(8, 8, 40, 40, MakeColor(255, 255, 255), 1);  // the top-left shows mirroring
      // Prints "action/frame", e.g. "16/3", so a cell shows which frame the kind picked.
      DrawFormattedTextWithFont(20, 60, MakeColor(0, 0, 0), font, 0, 0, "%d/%d", action, frame);
      // Registered with its real size, 96x128, which matches the cell size set above.
      enemySheetImages[slot][action][frame] = {cell, 96, 128};
    }
  }
}

// ---- Scenes --------------------------------------------------------------------

void PlaceActors() {
  // Every cell starts from the same empty scene, so nothing drawn in one column carries into the
  // next.
  std::memset(effects, 0, sizeof effects);
  std::memset(enemySlots, 0, sizeof enemySlots);
  std::memset(attackObjects, 0, sizeof attackObjects);
  std::memset(activeSpecials, 0, sizeof activeSpecials);
  std::memset(&markedEnemyEvent, 0, sizeof markedEnemyEvent);
  // Camera at the origin and no shake, so cells do not drift between columns.
  cameraX = cameraY = 0;
  shakeFrames = 0;
  // Half of the 800-pixel screen width.
  mapHalfWidthPx = 400;
  player.x = 400;
  player.y = 300;
  player.facing = 0;
  player.aimX = 430;
  player.aimY = 190;
  // Fixed player values that kinds reading the player see in every cell.
  player.KRAD = 90;
  player.zoomTimer = 0;
  player.tmp2 = 0;
  // The boss goes in slot 0 with the kind whose frames EnsureBossSheet set up.
  EnemySlot& boss = enemySlots[0];
  boss.kind = KIND_BOSS_STAGE0;
  boss.state = ENEMY_NORMAL;
  boss.E_X = 560;
  boss.E_Y = 320;
  boss.facing = 1;
  boss.phasesLeft = 3;
  // The marked enemy at kEnemySlot, also set as lastEnemyTarget for the kinds that mark the last
  // target.
  EnemySlot& enemy = enemySlots[kEnemySlot];
  enemy.state = ENEMY_NORMAL;
  enemy.E_X = 260;
  enemy.E_Y = 280;
  lastEnemyTarget = kEnemySlot;
  // The attack object at kObjectSlot; rows that pass this slot in param follow it.
  AttackObject& object = attackObjects[kObjectSlot];
  object.state = ATTACK_ACTIVE;
  object.side = SIDE_ENEMY;
  object.posX = 470;
  object.posY = 190;
  object.angle = 40;
  object.pattern = 10;
}

// A chain of `links` trail segments behind the main slot, curving up and left;
// the last one is the head.
void PlaceChain(int mainSlot, int links) {
  const EffectSlot& main = effects[mainSlot];
  int previous = mainSlot;
  for (int k = 1; k <= links; ++k) {
    // Segments take slots 21 to 20 + links, e.g. 21 to 36 for 16 links.
    const int slot = 20 + k;
    EffectSlot& segment = effects[slot];
    // Each segment starts as a copy of the main slot, so kind, life and the other fields match it.
    segment = main;
    segment.isTrailSegment = 1;
    // Counts down along the chain: the first link gets links - 1 and the last gets 0, which makes
    // it the head.
    segment.trailLeft = static_cast<uint16_t>(links - k);
    // Ends the chain here; the next pass through the loop links this segment forward.
    segment.trailNext = 0;
    // t runs from 1/links up to exactly 1 at the head.
    const double t = static_cast<double>(k) / links;
    // At t = 1 from (400, 225): x = 400 + 150 + 20 * sin 6 ≈ 544.4 and y = 225 - 80 + 25 * sin 9 ≈
    // 155.3.
    segment.x = static_cast<float>(main.x + 150 * t + 20 * std::sin(6 * t));
    segment.y = static_cast<float>(main.y - 80 * t + 25 * std::sin(9 * t));
    // Links the previous point (first the main slot) forward to this segment.
    effects[previous].trailNext = slot;
    previous = slot;
  }
  // Each point faces along the chain.
  for (int slot = mainSlot; slot != 0 && effects[slot].trailNext != 0; slot = effects[slot].trailNext) {
    const EffectSlot& next = effects[effects[slot].trailNext];
    // The direction uses coordinates truncated to int and is stored as int16_t.
    effects[slot].angle = static_cast<int16_t>(
        DirectionBetween(static_cast<int32_t>(effects[slot].x), static_cast<int32_t>(effects[slot].y),
                         static_cast<int32_t>(next.x), static_cast<int32_t>(next.y)));
  }
}

// Rebuilds the whole scene for one cell from the row and the column's value; slow picks the
// slow-motion column.
void SetUpCell(const Variant& v, int mainSlot, int value, bool slow) {
  PlaceActors();
  difficulty = static_cast<uint8_t>(v.difficulty);
  // The marked-enemy event runs only for EVENT_LIFE rows; the duration and time below are written
  // in every cell anyway.
  markedEnemyEvent.active = v.drive == Drive::EVENT_LIFE ? 1 : 0;
  markedEnemyEvent.duration = 600;
  markedEnemyEvent.time = 300;
  // The slow column sets 10 slow-motion frames at sub-step 2; the other columns have none.
  slowMotionFrames = slow ? 10 : 0;
  subStep = slow ? 2 : 0;
  // The clocks move with the value, e.g. value 12 gives G_TIME 49 and frameCounter 148.
  G_TIME = 37 + value;
  frameCounter = 3 * G_TIME + 1;
  // Zoom rows place no effect slot: only the zoom timer is set, and the super variant also turns
  // on special 0.
  if (v.drive == Drive::ZOOM || v.drive == Drive::ZOOM_SUPER) {
    player.zoomTimer = static_cast<int16_t>(value);
    activeSpecials[0].active = v.drive == Drive::ZOOM_SUPER ? 1 : 0;
    return;
  }
  EffectSlot& e = effects[mainSlot];
  e.active = 1;
  e.kind = static_cast<uint16_t>(v.kind);
  // The centre of the 800x450 picture, where DrawGround draws its cross.
  e.x = 400;
  e.y = 225;
  // Rows driven by something other than the life get a fixed life of 100.
  e.life = v.drive == Drive::LIFE || v.drive == Drive::EVENT_LIFE ? value : 100;
  e.speed = v.speed;
  e.subtype = static_cast<int16_t>(v.subtype);
  e.param = v.drive == Drive::PARAM ? value : v.param;
  e.param2 = static_cast<int16_t>(v.param2);
  e.angle = static_cast<int16_t>(v.angle);
  e.mirrored = static_cast<uint8_t>(v.mirrored);
  // The main slot's trailLeft equals links, one more than the first segment's, continuing the
  // countdown to 0.
  e.trailLeft = static_cast<uint16_t>(v.links);
  if (v.drive == Drive::OBJECT_AGE) attackObjects[kObjectSlot].age = value;
  if (v.drive == Drive::TMP2) player.tmp2 = value;
  // Comes last because PlaceChain copies the main slot as it stands now.
  if (v.links > 0) PlaceChain(mainSlot, v.links);
}

void DrawGround() {
  DrawSheetGround(25, MakeColor(100, 100, 110));
  // A small cross at (400, 225) marks the effect's point.
  DrawLine(390, 225, 410, 225, MakeColor(140, 140, 150));
  DrawLine(400, 215, 400, 235, MakeColor(140, 140, 150));
}

// Every row of a layer at its phases, fourteen rows to a page.
bool DrawPages(const Layer& layer, const std::string& outDir, FontHandle font) {
  // Coverage check over kinds 0..lastKind: a kind with a recipe but no row is only reported, and
  // pages are still drawn.
  for (int kind = 0; kind <= layer.lastKind; ++kind) {
    bool shown = false;
    for (int k = 0; k < layer.rowCount; ++k) shown = shown || layer.rows[k].kind == kind;
    if (layer.hasRecipe(kind) && !shown) std::printf("effect_sheet: kind %d has no row in %s\n", kind, layer.pages);
  }
  // Reset here because EnsureBossSheet may have left it at 1, so the scratch is made without
  // alpha.
  SetCreateWithAlphaFlag(0);
  // One scratch picture is reused for every cell and deleted on each way out.
  const Handle scratch = CreateRenderTarget(800, 450);
  const int pages = (layer.rowCount + kRowsPerPage - 1) / kRowsPerPage;
  for (int page = 0; page < pages; ++page) {
    const int first = page * kRowsPerPage;
    // The last page gets only the rows that remain.
    const SheetCells cells = {kColumns,  std::min(kRowsPerPage, layer.rowCount - first), kCellW, kPictureH, kLabelH,
                              kCellScale};
    const Handle sheet = NewSheetPage(cells);
    for (int r = 0; r < cells.rows; ++r) {
      const Variant& v = layer.rows[first + r];
      for (int c = 0; c < kColumns; ++c) {
        const bool slow = c == kColumns - 1;
        // Column 5 repeats lives[2], so its value matches column 2 with slow motion added.
        const int value = v.lives[slow ? 2 : c];
        SetUpCell(v, layer.mainSlot, value, slow);
        // Target and clip are set again for each cell before the ground, because the previous
        // cell's draw ran in between.
        SetDrawTarget(scratch);
        SetClipRect(0, 0, 800, 450);
        DrawGround();
        layer.draw();
        // Caption word for the value: zoom rows get none, and LIFE and EVENT_LIFE rows get "
        // life".
        const char* what = v.drive == Drive::ZOOM || v.drive == Drive::ZOOM_SUPER ? ""
                           : v.drive == Drive::PARAM                              ? " param"
                           : v.drive == Drive::OBJECT_AGE                         ? " age"
                           : v.drive == Drive::TMP2                               ? " tmp2"
                                                                                  : " life";
        // Slow cells get a yellowish caption ending in "slow 2/4".
        if (slow)
          PasteSheetCell(sheet, cells, c, r, scratch, font, MakeColor(255, 220, 120), "%s%s %d, slow 2/4", v.label,
                         what, value);
        else
          PasteSheetCell(sheet, cells, c, r, scratch, font, MakeColor(230, 230, 230), "%s%s %d", v.label, what, value);
      }
    }
    // snprintf truncates a path that does not fit in these 4200 bytes.
    char path[4200];
    // Pages are numbered from 01, e.g. page 0 of the low layer becomes effect_sheet_01.png.
    std::snprintf(path, sizeof path, "%s/%s_%02d.png", outDir.c_str(), layer.pages, page + 1);
    const bool saved = SaveSheetPage("effect_sheet", path, cells);
    // The page image is deleted whether or not it was saved.
    DeleteImage(sheet);
    // A failed save stops this layer; later pages are not written.
    if (!saved) {
      DeleteImage(scratch);
      return false;
    }
  }
  DeleteImage(scratch);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string outDir;
  // Fills outDir from the arguments; on failure the tool exits with 1 before loading anything.
  if (!StartSheetTool("effect_sheet", EFFECT_SHEET_DIR, argc, argv, outDir)) return 1;
  stageNumber = 1;
  gameState = STATE_STAGE;
  // Loads stage 1's resources; LoadRemainingCatalogueRows then fills in the rows of the other
  // stages.
  LoadResources(RESOURCE_MODE_STAGE);
  LoadRemainingCatalogueRows();
  const FontHandle font = CreateFontHandle("DejaVu Sans", 12, 4, FONT_TYPE_SMOOTH);
  // Runs after the resources are loaded because it checks the slot they set for the boss kind.
  EnsureBossSheet(font);

  // lastKind (169 and 173) bounds each layer's coverage check.
  const Layer layers[] = {
      {"effect_sheet", kVariants, static_cast<int>(sizeof kVariants / sizeof kVariants[0]), kMainSlot, DrawLowEffects,
       HasLowRecipe, 169},
      {"effect_sheet_high", kHighVariants, static_cast<int>(sizeof kHighVariants / sizeof kHighVariants[0]),
       kHighMainSlot, DrawHighEffects, HasHighRecipe, 173},
  };
  // The first failing layer ends the program with 1, so the high layer is not drawn if the low one
  // fails.
  for (const Layer& layer : layers)
    if (!DrawPages(layer, outDir, font)) return 1;
  // Clears the slow-motion values left by the last slow cell.
  slowMotionFrames = subStep = 0;
  return 0;
}
