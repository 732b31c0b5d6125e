// Draws the stage's overlays at chosen frames of their timelines over the
// stage's backdrop, into labelled PNG pages:
//
//   overlay_sheet [DATA_FOLDER [OUT_FOLDER]]
//
// Without a data folder the test data set is written into the build folder
// first. Pages go to OUT_FOLDER (default: the build folder) as
// overlay_sheet_<page>.png: "super" (a super's cut-in counting down from 92,
// in English), "declaration" (a boss declaration on stage 1 counting down
// from 142, in English), "declaration_jp" (the same in Japanese on stage
// 6: no translated names, no portraits), "hud" (the HUD in a few scenes) and
// "hud_full" (its first scene at full size). Each cell is the whole 800x450
// screen, scaled down, labelled with the cut-in's countdown.
#include <cstdio>
#include <cstring>
#include <string>

#include "archive/font.h"
#include "bosses/boss.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frontend/frontend_state.h"
#include "platform/render.h"
#include "player/player.h"
#include "sheet_tool.h"
#include "stage/camera.h"
#include "stage/hud.h"
#include "stage/resources.h"
#include "stage/stage_state.h"

namespace {

constexpr int kColumns = 4;
constexpr double kCellScale = 0.4;
constexpr int kCellW = 320, kPictureH = 180, kLabelH = 18;
constexpr int kCells = 16;

enum PageKind { PAGE_SUPER, PAGE_DECLARATION, PAGE_HUD };

struct Page {
  const char* name;
  int stage;
  int lang;
  PageKind kind;
  // Cut-ins: the countdown per cell; -n: 0 with the second clock at n. HUD:
  // the scene per cell (kHudScenes), -1 ends the page.
  int frames[kCells];
};

const Page kPages[] = {
    {"super", 1, 1, PAGE_SUPER, {90, 84, 76, 70, 64, 58, 50, 44, 36, 24, 16, 12, 8, 4, -4, -30}},
    {"declaration", 1, 1, PAGE_DECLARATION, {140, 136, 128, 112, 108, 104, 100, 94, 86, 70, 50, 30, 16, 8, 3, -4}},
    {"declaration_jp", 6, 0, PAGE_DECLARATION, {140, 136, 128, 112, 108, 104, 100, 94, 86, 70, 50, 30, 16, 8, 3, -4}},
    {"hud", 1, 1, PAGE_HUD, {0, 1, 2, 3, 4, 5, 6, 7, -1}},
};

// HUD scenes: the state each sets over a quiet story-mode start.
struct HudScene {
  const char* label;
  void (*setUp)();
};
const HudScene kHudScenes[] = {
    {"boss fight, level 5, 3 orbs, event",
     [] {
       BOSS_BATTLETIME = 100;
       enemySlots[0].E_LIFE = 300, enemySlots[0].lifeMax = 400;
       enemySlots[0].E_AMOR = 150, enemySlots[0].armorMax = 400;
       enemySlots[0].phasesLeft = 3;
       power = 2700, subGaugeCap = 4, subGauge = 250, score = 1234567;
       markedEnemyEvent.active = 1, markedEnemyEvent.kind = 16;
       markedEnemyEvent.frames = 40, markedEnemyEvent.time = 40, markedEnemyEvent.duration = 600;
       player.style = 1, player.prevStyle = 0, player.styleSwitchTimer = 42, player.styleCharge[2] = 300;
     }},
    {"level 9, life 80, super runs",
     [] {
       power = 4500, player.LIFE = 80;
       activeSpecials[0].active = 1, activeSpecials[0].timeLeft = 128;
     }},
    {"letterbox, bars 12", [] { cinemaBarFrames = 12, power = 1200; }},
    {"practice panel",
     [] {
       gameMode = GAME_MODE_PRACTICE, power = 4500;
       lastHitDamage = 42, lastComboDamage = 1234, lastComboHits = 17;
     }},
    {"boss rush time",
     [] {
       gameMode = GAME_MODE_BOSS_RUSH, BOSS_BATTLETIME = 10;
       enemySlots[0].E_LIFE = 100, enemySlots[0].lifeMax = 400, enemySlots[0].phasesLeft = 1;
       bossRushSpellTime[0] = (12 * 60 + 34) * 60;
     }},
    {"armor break 30, marker 36",
     [] {
       armorBreakBannerFrames = 30;
       enemySlots[3].kind = 1, enemySlots[3].E_X = 560, enemySlots[3].E_Y = 260;
       player.markedSlot = 3, player.markAnim = 36;
       cameraX = cameraY = 0;
     }},
    {"wipe 45", [] { wipeFrames = 45; }},
    {"boss rush, boss down 130", [] { gameMode = GAME_MODE_BOSS_RUSH, bossDownFrames = 130; }},
};

// The stage's far background, or a grey ground with a grid without one.
void DrawBackdrop() {
  DrawSheetGround(0, MakeColor(120, 120, 130));
  for (int k = 0; k < 3; ++k) DrawImageStretched(0, 0, 800, 450, bgLayerImages[k].handle, 1);
  DrawCircleShape(300, 300, 30, MakeColor(230, 200, 90), 1);
  DrawCircleShape(560, 260, 40, MakeColor(200, 90, 90), 1);
}

void SetUpCell(const Page& page, int frame) {
  std::memset(activeSpecials, 0, sizeof activeSpecials);
  if (page.kind == PAGE_HUD) {
    std::memset(enemySlots, 0, sizeof enemySlots);
    std::memset(&markedEnemyEvent, 0, sizeof markedEnemyEvent);
    player = PlayerRecord{};
    player.LIFE = 500;
    gameMode = GAME_MODE_STORY;
    cinemaBarFrames = ENBU = stageClearFrames = bossDownFrames = BOSS_BATTLETIME = wipeFrames = 0;
    power = subGauge = subGaugeCap = subGaugeFlashFrames = armorBreakBannerFrames = 0;
    G_TIME = frameCounter = 40;
    kHudScenes[frame].setUp();
    return;
  }
  const bool super = page.kind == PAGE_SUPER;
  ActiveSpecial& slot = activeSpecials[super ? 0 : BOSS_SPECIAL_SLOT];
  slot.active = 1;
  slot.rowIndex = super ? 4 : 1;
  slot.cutInTimer = static_cast<uint16_t>(frame > 0 ? frame : 0);
  slot.loopTime2 = static_cast<uint16_t>(frame < 0 ? -frame : 0);
  bossPhaseRows[1].rowKind = ROW_KIND_SPECIAL;
  bossPhaseRows[1].bannerIndex = 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string outDir;
  if (!StartSheetTool("overlay_sheet", OVERLAY_SHEET_DIR, argc, argv, outDir)) return 1;
  const FontHandle font = CreateFontHandle("DejaVu Sans", 12, 4, FONT_TYPE_SMOOTH);
  SetCreateWithAlphaFlag(0);
  const Handle scratch = CreateRenderTarget(800, 450);
  const SheetCells cells = {kColumns, kCells / kColumns, kCellW, kPictureH, kLabelH, kCellScale};
  for (const Page& page : kPages) {
    stageNumber = page.stage;
    language = page.lang;
    gameState = STATE_STAGE;
    LoadResources(RESOURCE_MODE_STAGE);
    const Handle sheet = NewSheetPage(cells);
    for (int i = 0; i < kCells; ++i) {
      const int frame = page.frames[i];
      if (frame < 0 && page.kind == PAGE_HUD) break;
      SetUpCell(page, frame);
      SetDrawTarget(scratch);
      SetClipRect(0, 0, 800, 450);
      DrawBackdrop();
      if (page.kind == PAGE_HUD)
        DrawHud();
      else
        DrawCutIn();
      const int column = i % kColumns, row = i / kColumns;
      if (page.kind == PAGE_HUD)
        PasteSheetCell(sheet, cells, column, row, scratch, font, MakeColor(230, 230, 230), "%s",
                       kHudScenes[frame].label);
      else if (frame >= 0)
        PasteSheetCell(sheet, cells, column, row, scratch, font, MakeColor(230, 230, 230), "%s, g %d", page.name,
                       frame);
      else
        PasteSheetCell(sheet, cells, column, row, scratch, font, MakeColor(255, 220, 120), "%s, g 0, clock %d",
                       page.name, -frame);
    }
    if (!SaveSheetPage("overlay_sheet", outDir + "/overlay_sheet_" + page.name + ".png", cells)) return 1;
    DeleteImage(sheet);
  }
  // The first HUD scene at full size.
  const Page& hud = kPages[sizeof kPages / sizeof kPages[0] - 1];
  SetUpCell(hud, 0);
  SetDrawTarget(scratch);
  SetClipRect(0, 0, 800, 450);
  DrawBackdrop();
  DrawHud();
  const std::string full = outDir + "/overlay_sheet_hud_full.png";
  if (SaveDrawTargetAsPng(full.c_str(), 0, 0, 800, 450) != 0) {
    std::fprintf(stderr, "overlay_sheet: could not write %s\n", full.c_str());
    return 1;
  }
  std::printf("%s\n", full.c_str());
  return 0;
}
