// Draws the character's visible attack objects, each spawned from the
// character (standing at the middle of the screen, aiming right and a little
// up) and flown for a few frames, into labelled PNG pages:
//
//   object_sheet [DATA_FOLDER [OUT_FOLDER]]
//
// Without a data folder the test data set is written into the build folder
// first. Pages go to OUT_FOLDER (default: the build folder) as
// object_sheet_NN.png; each row is one action (and spawn parameter), each
// column the picture after that many frames, the last one in slow motion at
// sub-step 2. Each cell shows the whole 800x450 screen on a grey ground with
// a 100-pixel grid; the cross marks the character, the ring the target enemy.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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
#include "stage/resources.h"
#include "stage/stage_state.h"

namespace {

constexpr int kColumns = 6;
constexpr int kRowsPerPage = 12;
constexpr double kCellScale = 0.3;
constexpr int kCellW = 240, kPictureH = 135, kLabelH = 18;
constexpr int kEnemySlot = 5;

struct Row {
  const char* label;
  int action;
  int param;
  int frames[kColumns];  // frames flown before the picture; the last in slow motion
};

const Row kRows[] = {
    {"10 blade", 10, 0, {1, 3, 6, 10, 14, 6}},
    {"21 carrier P100", 21, 100, {4, 12, 24, 40, 80, 24}},
    {"19 rising blade", 19, 0, {1, 3, 5, 8, 11, 5}},
    {"54 sweep P0", 54, 0, {1, 2, 4, 6, 7, 4}},
    {"54 sweep P2", 54, 2, {1, 2, 4, 6, 7, 4}},
    {"54 sweep P5", 54, 5, {1, 2, 4, 6, 7, 4}},
    {"20 palm", 20, 0, {1, 2, 4, 6, 10, 4}},
    {"28 diving blade", 28, 0, {1, 3, 6, 12, 30, 6}},
    {"38 star P0", 38, 0, {1, 4, 10, 20, 40, 10}},
    {"39 charge, strike", 39, 0, {2, 5, 12, 44, 50, 5}},
    {"43 slash", 43, 0, {1, 3, 6, 12, 20, 6}},
    {"47 shadow", 47, 0, {1, 3, 6, 9, 14, 6}},
    {"57 P0 at target", 57, 0, {1, 3, 6, 10, 30, 6}},
    {"57 P101 shard", 57, 101, {1, 4, 6, 8, 11, 6}},
    {"59 shot P1", 59, 1, {1, 2, 4, 8, 14, 4}},
    {"60 shot P1", 60, 1, {1, 2, 4, 8, 12, 4}},
    {"61 shot P1", 61, 1, {1, 2, 4, 8, 14, 4}},
    {"62 volley P1", 62, 1, {1, 2, 4, 8, 20, 4}},
    {"63 spread P1", 63, 1, {1, 2, 3, 4, 5, 2}},
    {"64 held homing", 64, 0, {1, 2, 4, 8, 20, 4}},
    {"65 lance", 65, 0, {1, 2, 3, 6, 14, 3}},
    {"66 wave", 66, 0, {1, 2, 3, 6, 14, 3}},
    {"67 beam", 67, 0, {1, 2, 3, 6, 14, 3}},
    {"68 shot P1", 68, 1, {1, 2, 4, 8, 14, 4}},
    {"69 ring shot P2", 69, 2, {1, 2, 4, 8, 20, 4}},
    {"70 scatter P1", 70, 1, {1, 2, 4, 8, 12, 4}},
    {"71 heavy", 71, 0, {1, 2, 4, 6, 14, 4}},
    {"72 heavy", 72, 0, {1, 2, 4, 6, 14, 4}},
    {"73 cannon", 73, 0, {1, 2, 4, 6, 14, 4}},
    {"74 bursting", 74, 0, {1, 2, 4, 6, 14, 4}},
    {"75 slow bomb", 75, 0, {2, 20, 60, 100, 140, 20}},
    {"76 lob", 76, 0, {2, 6, 12, 20, 30, 6}},
    {"87 pillar falls", 87, 0, {1, 10, 20, 40, 63, 10}},
    {"87 P1 descends", 87, 1, {1, 10, 20, 40, 60, 10}},
};

void PlaceActors() {
  std::memset(effects, 0, sizeof effects);
  std::memset(enemySlots, 0, sizeof enemySlots);
  std::memset(attackObjects, 0, sizeof attackObjects);
  std::memset(&markedEnemyEvent, 0, sizeof markedEnemyEvent);
  cameraX = cameraY = 0;
  shakeFrames = freezeFrames = 0;
  slowMotionFrames = subStep = 0;
  waterLevel = 0;
  player.x = 300;
  player.y = 260;
  player.facing = 0;
  player.state = PSTATE_ATTACK;
  player.attackNo = 12;  // the palm lives while this attack runs
  player.aimX = 320;
  player.aimY = 240;
  player.KRAD = 20;
  player.moveTime = 30;
  player.moveActive = 1;
  player.tmp2 = 0;
  power = 4000;
  gameHoldButton1 = 5;
  EnemySlot& enemy = enemySlots[kEnemySlot];
  enemy.state = ENEMY_NORMAL;
  enemy.kind = 1;
  enemy.E_X = 560;
  enemy.E_Y = 250;
  enemy.E_LIFE = 100;
  lastEnemyTarget = kEnemySlot;
}

// One frame of the object pass; the flight and ageing are done here when the
// pass leaves them to a routine that does nothing yet.
void FlyOneFrame() {
  int32_t ages[PLAYER_ATTACK_OBJECTS];
  for (int i = 0; i < PLAYER_ATTACK_OBJECTS; ++i) ages[i] = attackObjects[i].age;
  const float x0 = attackObjects[0].posX;
  UpdateAttackObjects();
  const bool passFlies = attackObjects[0].age != ages[0] || attackObjects[0].posX != x0;
  if (!passFlies) {
    for (int i = 0; i < PLAYER_ATTACK_OBJECTS; ++i) {
      AttackObject& o = attackObjects[i];
      if (o.state == ATTACK_FREE) continue;
      MovePlayerAttackObject(o);
      if (subStep == 0) o.age += 1;
    }
  }
  UpdateEffects();
}

void DrawGround() {
  DrawSheetGround(0, MakeColor(100, 100, 110));
  DrawLine(290, 260, 310, 260, MakeColor(200, 200, 120));
  DrawLine(300, 250, 300, 270, MakeColor(200, 200, 120));
  DrawCircleShape(560, 250, 20, MakeColor(200, 120, 120), 0);
}

void SetUpCell(const Row& row, int frames, bool slow) {
  PlaceActors();
  PlayerRecord copy = player;
  copy.action = static_cast<uint8_t>(row.action);
  copy.frame = 0;
  copy.time = 0;
  SpawnPlayerAttackObject(copy, row.param);
  if (row.action == 57 && row.param == 0) {  // the shards around the first
    player.tmp2 = 0;
    for (int p = 1; p <= 6; ++p) SpawnPlayerAttackObject(copy, p);
  }
  for (int f = 0; f < frames; ++f) {
    if (slow && f == frames - 1) {
      slowMotionFrames = 10;
      subStep = 2;
    }
    FlyOneFrame();
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string outDir;
  if (!StartSheetTool("object_sheet", OBJECT_SHEET_DIR, argc, argv, outDir)) return 1;
  stageNumber = 1;
  gameState = STATE_STAGE;
  LoadResources(RESOURCE_MODE_STAGE);
  FillPlayerActionHeaders(player);
  FillPlayerFrameTable(player);
  const FontHandle font = CreateFontHandle("DejaVu Sans", 12, 4, FONT_TYPE_SMOOTH);

  SetCreateWithAlphaFlag(0);
  const Handle scratch = CreateRenderTarget(800, 450);
  const int rowCount = static_cast<int>(sizeof kRows / sizeof kRows[0]);
  const int pages = (rowCount + kRowsPerPage - 1) / kRowsPerPage;
  for (int page = 0; page < pages; ++page) {
    const int first = page * kRowsPerPage;
    const SheetCells cells = {kColumns,  std::min(kRowsPerPage, rowCount - first), kCellW, kPictureH, kLabelH,
                              kCellScale};
    const Handle sheet = NewSheetPage(cells);
    for (int r = 0; r < cells.rows; ++r) {
      const Row& row = kRows[first + r];
      for (int c = 0; c < kColumns; ++c) {
        const bool slow = c == kColumns - 1;
        SetUpCell(row, row.frames[c], slow);
        SetDrawTarget(scratch);
        SetClipRect(0, 0, 800, 450);
        DrawGround();
        for (AttackObject& o : attackObjects)
          if (o.state != ATTACK_FREE && o.side == SIDE_PLAYER) DrawPlayerAttackObject(o);
        PasteSheetCell(sheet, cells, c, r, scratch, font, slow ? MakeColor(255, 220, 120) : MakeColor(230, 230, 230),
                       slow ? "%s, %d frames, slow 2/4" : "%s, %d frames", row.label, row.frames[c]);
      }
    }
    char path[4200];
    std::snprintf(path, sizeof path, "%s/object_sheet_%02d.png", outDir.c_str(), page + 1);
    if (!SaveSheetPage("object_sheet", path, cells)) return 1;
    DeleteImage(sheet);
  }
  slowMotionFrames = subStep = 0;
  return 0;
}
