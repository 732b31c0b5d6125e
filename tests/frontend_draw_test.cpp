// What the title and the mode menu draw, read from the draw-call trace on the
// full test data set: the cursor rows, the locked records item, the run-start
// fade pictures and the zoom-burst of the captured frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "frame/frame_state.h"
#include "frame/main_loop.h"
#include "frame/save.h"
#include "frontend/frontend_state.h"
#include "frontend/menu_parts.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/trace.h"
#include "stage/resources.h"
#include "stage/stage_state.h"
#include "support/stage_harness.h"

namespace {

constexpr int KEY_DOWN = 208, KEY_Z = 44;

// A centred picture as the trace recorded it.
struct Drawn {
  int x, y;
  double scale;
  Handle image;
  int blendMode, amount;
};

std::vector<Drawn> RotatedDraws() {
  std::vector<Drawn> out;
  for (const DrawTraceEntry& e : GetDrawTrace()) {
    if (std::strcmp(e.op, "DrawImageRotated") != 0) continue;
    Drawn d{};
    double angle = 0;
    int transp = 0, mirror = 0;
    if (std::sscanf(e.args, "%d,%d,%lg,%lg,%d,%d,%d", &d.x, &d.y, &d.scale, &angle, &d.image, &transp, &mirror) == 7) {
      d.blendMode = e.blendMode;
      d.amount = e.amount;
      out.push_back(d);
    }
  }
  return out;
}

// Runs one frame with the trace on and returns its centred draws.
std::vector<Drawn> TracedFrame() {
  SetDrawTraceEnabled(true);
  RunMainLoopIteration();
  std::vector<Drawn> draws = RotatedDraws();
  SetDrawTraceEnabled(false);
  return draws;
}

void Frames(int n) {
  for (int i = 0; i < n; ++i) RunMainLoopIteration();
}

bool IsCursorCell(Handle h) {
  for (int c = 0; c < 3; ++c)
    if (CatalogueImage(ROW_T_EF_04, c).handle == h) return true;
  return false;
}

// The y of the translucent cursor draw of a frame, or -1.
int CursorY(const std::vector<Drawn>& draws) {
  for (const Drawn& d : draws)
    if (IsCursorCell(d.image) && d.blendMode == BLEND_ALPHA && d.amount == 160 && d.x == 310) return d.y;
  return -1;
}

bool DrawnOpaque(const std::vector<Drawn>& draws, int row) {
  const Handle h = CatalogueImage(row, 0).handle;
  for (const Drawn& d : draws)
    if (d.image == h && d.blendMode == BLEND_ALPHA && d.amount == 255) return true;
  return false;
}

class MenuDrawing : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    ASSERT_TRUE(StartStageHarness(true));
    ClearScriptedInput();
    SetSaveDefaults();
    playData.furthestStage = 0;
    playData.clearCount = 0;
    extraData = ExtraData{};
    if (gameState == STATE_STAGE || gameState == STATE_LOGO) LoadResources(RESOURCE_MODE_MENUS);
  }
  void TearDown() override {
    SetDrawTraceEnabled(false);
    ClearScriptedInput();
  }
  static void OpenTopMenu() {
    gameState = STATE_TITLE;
    G_TIME = 1;  // as a screen hands over: the clock makes it 1 for the first frame
    Frames(1);
    G_TIME = 30;  // frames 2 to 30 only wait
    Frames(1);
    PressKey(KEY_Z);
    Frames(24);  // the menus are open and the slide is over
  }
};

TEST_F(MenuDrawing, CursorRowsOfBothMenus) {
  OpenTopMenu();
  for (int item = 0; item < 3; ++item) {
    EXPECT_EQ(CursorY(TracedFrame()), 143 + 80 * item) << "top menu item " << item;
    PressKey(KEY_DOWN);
    Frames(12);
  }
  playData.clearCount = 1;
  PressKey(KEY_Z);  // start: new game
  Frames(12);
  struct Row {
    int item, y;
  };
  const Row rows[] = {{10, 143}, {11, 213}, {12, 283}, {13, 353}, {19, 73}};
  for (const Row& r : rows) {
    ASSERT_EQ(titleCursor, r.item);
    EXPECT_EQ(CursorY(TracedFrame()), r.y) << "start menu item " << r.item;
    PressKey(KEY_DOWN);
    Frames(12);
  }
  // Mid-slide the cursor stands s³ × (previous − current) × 70 / 1728 away.
  ASSERT_EQ(titleCursor, 10);
  PressKey(KEY_DOWN);  // slide 12, then 11 and 10 after the two frames
  EXPECT_EQ(CursorY(TracedFrame()), 213 + 9 * 9 * 9 * (10 - 11) * 70 / 1728);
}

TEST_F(MenuDrawing, RecordsAreDimUntilTheGameIsCompleted) {
  OpenTopMenu();
  PressKey(KEY_Z);
  Frames(24);
  const Handle records = CatalogueImage(ROW_T_EF_05, 5).handle;
  const Handle extras = CatalogueImage(ROW_T_EF_05, 6).handle;
  int recordsAlpha = -1;
  bool extrasDrawn = false;
  for (const Drawn& d : TracedFrame()) {
    if (d.image == records) recordsAlpha = d.amount;
    if (d.image == extras && d.y == 70) extrasDrawn = true;
  }
  EXPECT_EQ(recordsAlpha, 80);
  EXPECT_FALSE(extrasDrawn);
}

TEST_F(MenuDrawing, StartFadeShowsTheModePictureAndTheZoomBurst) {
  struct Case {
    bool modeMenu;
    int picture;
  };
  for (const Case c : {Case{false, ROW_FADE03}, Case{true, ROW_FADE03 + 1}}) {
    SCOPED_TRACE(c.picture);
    SetUp();
    if (c.modeMenu) {
      playData.clearCount = 1;
      modeMenuCursor = 1;
      gameState = STATE_MODE_MENU;
      G_TIME = 1;
      Frames(1);
    } else {
      OpenTopMenu();
      PressKey(KEY_Z);
      Frames(24);
    }
    SetScriptedKey(KEY_Z, 1);
    int opaqueFrames = 0;
    int burstCopies = -1;
    for (int fadeFrame = 1; fadeFrame <= kRunStartFadeFrames; ++fadeFrame) {
      const std::vector<Drawn> draws = TracedFrame();
      SetScriptedKey(KEY_Z, 0);
      if (DrawnOpaque(draws, c.picture)) ++opaqueFrames;
      if (fadeFrame == 40) {
        burstCopies = 0;
        for (const Drawn& d : draws)
          if (d.image == captureImage) ++burstCopies;
      }
    }
    EXPECT_EQ(gameState, STATE_STAGE);
    EXPECT_EQ(opaqueFrames, 31);  // f = 30 down to 1, and the frame the stage was entered
    EXPECT_EQ(burstCopies, 8);
  }
}

}  // namespace
