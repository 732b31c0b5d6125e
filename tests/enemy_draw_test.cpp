// Enemy drawing through the draw-call trace: where each rule puts a body, its
// tint, the launched spin, afterimages, the grab's silhouette, fades and the
// clip, the rock, chain-segment and spinning-boss rules, and what the pass
// leaves in the slots. Catalogue and sheet entries hold made-up handles (the
// trace records calls on any handle), so every recorded draw names its picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "bosses/boss.h"
#include "effects/effect_recipe.h"
#include "enemies/enemy.h"
#include "enemies/motion_tables.h"
#include "frame/game_state.h"
#include "frame/save.h"
#include "platform/render.h"
#include "platform/trace.h"
#include "stage/catalogue.h"
#include "support/draw_trace.h"
#include "support/enemy_fixture.h"

namespace {

// SetUp gives every catalogue cell the handle base + 64 × row + cell, and ImageName divides it
// back into the row's name and the cell; for example, 100130 reads as row 2, cell 2.
constexpr Handle kCatalogueBase = 100000;  // row r, cell c: base + 64 r + c
// This base sits above every catalogue handle, so ImageName tests it first. For example, slot 2,
// action 5, cell 0 is 900000 + 2048 + 160 = 902208, which reads back as "sheet 2/5/0".
constexpr Handle kSheetBase = 900000;      // motion slot m, action a, cell c: base + 1024 m + 32 a + c

// The rabbit's selector, sent here by the linker: it shows row `swapAction`
// cell 3 instead of the action the rabbit is in.
int rabbitSelections = 0;
// A negative value leaves the enemy's action alone and selects cell 0. SetUp puts this back to -1
// and the selection count back to 0 before every test.
int swapAction = -1;

}  // namespace

// Counts each call so a test can check which slots asked for a frame. When a swap is set, it
// overwrites the slot's action before returning cell 3, which lets a test see whether the pass
// restores the action afterwards.
extern "C" uint8_t __wrap__Z23SelectSpriteFrameKind07R9EnemySlot(EnemySlot& enemy) {
  ++rabbitSelections;
  if (swapAction < 0) return 0;
  enemy.action = static_cast<uint8_t>(swapAction);
  return 3;
}

namespace {

using Drawn = TracedDraw;

// Turns a traced handle into a readable name. The sheet range is checked first, then the catalogue
// range, and any other handle is printed as its number.
std::string ImageName(Handle h) {
  if (h == NO_IMAGE) return "none";
  if (h >= kSheetBase) {
    // The offset splits by the same layout SetUp used: n / 1024 is the motion slot, (n % 1024) /
    // 32 is the action, and n % 32 is the cell.
    const int n = h - kSheetBase;
    return "sheet " + std::to_string(n / 1024) + "/" + std::to_string(n % 1024 / 32) + "/" + std::to_string(n % 32);
  }
  if (h >= kCatalogueBase)
    return std::string(catalogueDefs[(h - kCatalogueBase) / 64].name) + "#" + std::to_string((h - kCatalogueBase) % 64);
  return "handle " + std::to_string(h);
}

// Every expectation below compares against these names, such as "sheet 2/0/0" or "e_ef_69#0",
// rather than against raw handles.
std::vector<Drawn> Draws() { return TracedDraws(ImageName); }

// Angles in the expectations are in half-degrees, so 720 is a full turn. For example, Rad(48) is
// 48π/360, about 0.419 radians.
double Rad(double halfDegrees) { return halfDegrees * M_PI / 360.0; }

// Every test motion slot: rows 0..5 as the body rows but 64 x 80 cells with
// the pivot at (20, 50), rows 6..9 of eight such cells.
const MotionHeaderRow kHeaders[] = {
    {0, {0, 6, 6, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}, {1, {0, 6, 6, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {2, {0, 6, 6, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}, {3, {0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {4, {0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}, {5, {0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {6, {0, 8, 8, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}, {7, {0, 8, 8, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {8, {0, 8, 8, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}, {9, {0, 8, 8, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
};
// Every run in every row reuses this one cell. That is why placement arithmetic in the tests only
// ever needs the width 64 and the pivot (20, 50).
constexpr MotionFrame kCell{1, 64, 80, 20, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// Each run's count matches its header row: 6 cells for rows 0 to 2, 1 cell for rows 3 to 5, and 8
// cells for rows 6 to 9.
const MotionFrameRun kFrames[] = {
    {0, 0, 6, kCell}, {1, 0, 6, kCell}, {2, 0, 6, kCell}, {3, 0, 1, kCell}, {4, 0, 1, kCell},
    {5, 0, 1, kCell}, {6, 0, 8, kCell}, {7, 0, 8, kCell}, {8, 0, 8, kCell}, {9, 0, 8, kCell},
};

// The motion slot each kind of these tests is given.
struct KindSlot {
  int kind;
  int slot;
};
// These slot numbers are the first field of the expected sheet names, for example the rabbit's
// "sheet 2/…" and the stage-4 boss's "sheet 13/…". Both the white and the red fuzzball share slot
// 1.
constexpr KindSlot kKindSlots[] = {{KIND_FUZZBALL_WHITE, 1}, {KIND_FUZZBALL_RED, 1}, {KIND_FUZZBALL_YELLOW, 4},
                                   {KIND_RABBIT, 2},         {KIND_BOSS_STAGE0, 3},  {KIND_BOSS_STAGE2, 8},
                                   {KIND_BOSS_STAGE4, 13},   {KIND_STORY_DIB, 5}};

// The fixture rebuilds the catalogue, every motion slot and the render state before each test, so
// each traced draw starts from the same known values.
struct EnemyDraw : EnemyTest {
  void SetUp() override {
    EnemyTest::SetUp();
    // Every catalogue cell is cleared first, so any cell beyond a row's frameCount stays
    // NO_IMAGE_ENTRY.
    for (auto& row : catalogueImages)
      for (ImageEntry& cell : row) cell = NO_IMAGE_ENTRY;
    for (int row = 0; row < CountCatalogueRows(); ++row)
      for (int cell = 0; cell < catalogueDefs[row].frameCount && cell < CATALOGUE_CELLS_MAX; ++cell)
        catalogueImages[row][cell] = {kCatalogueBase + 64 * row + cell, catalogueDefs[row].cellWidth,
                                      catalogueDefs[row].cellHeight};
    for (int m = 0; m < MOTION_SLOT_COUNT; ++m) {
      // The headers must be written before the loop below, because that loop reads
      // enemyMotionHeaders[m][a].frameCount to decide which cells receive a handle.
      WriteMotionHeaders(m, kHeaders);
      WriteMotionFrames(m, kFrames);
      // A cell at or past its row's frameCount gets NO_IMAGE_ENTRY. That is why cell 6 of a
      // six-cell row draws nothing in the last test.
      for (int a = 0; a < MOTION_ACTIONS; ++a)
        for (int c = 0; c < MOTION_FRAMES; ++c)
          enemySheetImages[m][a][c] = c < enemyMotionHeaders[m][a].frameCount
                                          ? ImageEntry{kSheetBase + 1024 * m + 32 * a + c, 64, 80}
                                          : NO_IMAGE_ENTRY;
    }
    // Only the kinds listed in kKindSlots are moved to these slots. Every other kind keeps
    // whatever slot the base fixture left.
    for (const KindSlot& k : kKindSlots) kindMotionSlot[k.kind] = k.slot;
    rabbitSelections = 0;
    swapAction = -1;
    // Neutral tint, no blend and the full 800 × 450 clip are the values the expectations treat as
    // untouched. For example, the second slot in the clip case expects clipBottom 450.
    SetColorScale(255, 255, 255);
    SetBlendMode(BLEND_NONE, 255);
    SetClipRect(0, 0, 800, 450);
  }
  // The trace is switched off here so that calls made after the test are not recorded.
  void TearDown() override { SetDrawTraceEnabled(false); }

  // One pass of DrawEnemies, traced (the trace stays on until the next pass
  // or the end of the test).
  static std::vector<Drawn> DrawPass() {
    // DrawPass turns the trace on before DrawEnemies runs, so only the pass's own calls appear in
    // the returned list.
    SetDrawTraceEnabled(true);
    DrawEnemies();
    return Draws();
  }
  // Every case calls this first, so only the slots that the case places take part in the pass.
  static void FreeAll() { ResetGlobal(enemySlots); }
};

// ---- Placement -------------------------------------------------------------------

TEST_F(EnemyDraw, BodiesArePlacedByTheirRuleWithTruncatedPositions) {
  struct Case {
    const char* what;
    int kind;
    uint8_t facing;
    float x, y, camX, camY;
    int shakeFrames;
    const char* op;
    int drawX, drawY;
    const char* image;
  };
  // Each position is truncated on its own before the camera is subtracted. For example,
  // trunc(300.9) − trunc(10.7) = 290, and 290 − 20 = 270. Mirrored, the placement is 290 − (64 −
  // 20) = 246. In the negative case, −10 − 0 − 20 = −30 and 60 − 0 − 50 = 10.
  const Case cases[] = {
      // screen point (290, 380): the general rule puts the pivot (20, 50) on it
      {"general, left", KIND_RABBIT, 1, 300.9f, 400.5f, 10.7f, 20.2f, 0, "DrawImage", 270, 330, "sheet 2/0/0"},
      {"general, right", KIND_RABBIT, 0, 300.9f, 400.5f, 10.7f, 20.2f, 0, "DrawImageMirrored", 246, 330, "sheet 2/0/0"},
      // the fuzzball rule centres the 64-pixel cell instead of using pivotX
      {"fuzzball, left", KIND_FUZZBALL_WHITE, 1, 300.9f, 400.5f, 10.7f, 20.2f, 0, "DrawImage", 258, 330, "sheet 1/0/0"},
      {"fuzzball, right", KIND_FUZZBALL_WHITE, 0, 300.9f, 400.5f, 10.7f, 20.2f, 0, "DrawImageMirrored", 258, 330,
       "sheet 1/0/0"},
      // truncation toward zero on both sides of the origin, and the shake on y
      {"negative world and camera", KIND_RABBIT, 1, -10.5f, 60.9f, -0.7f, 0.9f, 0, "DrawImage", -30, 10, "sheet 2/0/0"},
      {"shaken", KIND_RABBIT, 1, 300.0f, 400.0f, 0.0f, 0.0f, 6, "DrawImage", 280, 353, "sheet 2/0/0"},
  };
  for (const Case& c : cases) {
    FreeAll();
    cameraX = c.camX;
    cameraY = c.camY;
    // With six shake frames, the pass adds 3 to y, giving 400 − 50 + 3 = 353 in the shaken case.
    shakeFrames = c.shakeFrames;
    // A facing of 1 is drawn unmirrored (left) and 0 mirrored (right), as the op names in the
    // cases show.
    Place(3, c.kind, c.x, c.y).facing = c.facing;
    const std::vector<Drawn> d = DrawPass();
    ASSERT_EQ(d.size(), 1u) << c.what;
    EXPECT_EQ(d[0].op, c.op) << c.what;
    EXPECT_EQ(d[0].args[0], c.drawX) << c.what;
    EXPECT_EQ(d[0].args[1], c.drawY) << c.what;
    EXPECT_EQ(d[0].image, c.image) << c.what;
    EXPECT_EQ(d[0].blend, BLEND_NONE) << c.what;
  }
}

// ---- Tint ----------------------------------------------------------------------------

TEST_F(EnemyDraw, BeatenBodiesBlinkRedAndTheMarkedEnemyPulses) {
  struct Case {
    const char* what;
    int kind;
    uint8_t state;
    int16_t life;
    int32_t time;
    bool marked;
    uint16_t markTime;
    int32_t gTime;
    int r, g, b;
  };
  // A beaten body is red (160, 160) on ticks 0, 1 and 4 and white on ticks 2 and 3, so the blink
  // repeats every four ticks. A boss that still has life stays white. The mark pulses on G_TIME: 0
  // and 45 give the same colour. A beaten body keeps the beaten red even while it is marked.
  const Case cases[] = {
      {"beaten, tick 0", KIND_RABBIT, ENEMY_DEFEATED, 0, 0, false, 0, 0, 255, 160, 160},
      {"beaten, tick 1", KIND_RABBIT, ENEMY_DEFEATED, 0, 1, false, 0, 0, 255, 160, 160},
      {"beaten, tick 2", KIND_RABBIT, ENEMY_DEFEATED, 0, 2, false, 0, 0, 255, 255, 255},
      {"beaten, tick 3", KIND_RABBIT, ENEMY_DEFEATED, -5, 3, false, 0, 0, 255, 255, 255},
      {"beaten, tick 4", KIND_RABBIT, ENEMY_DEFEATED, -5, 4, false, 0, 0, 255, 160, 160},
      {"knocked back at 0 life", KIND_RABBIT, ENEMY_KNOCKBACK, 0, 0, false, 0, 0, 255, 160, 160},
      {"boss down with life left", KIND_BOSS_STAGE0, ENEMY_DEFEATED, 300, 0, false, 0, 0, 255, 255, 255},
      {"fuzzball beaten", KIND_FUZZBALL_WHITE, ENEMY_DEFEATED, 0, 0, false, 0, 0, 255, 160, 160},
      {"marked, pulse low", KIND_RABBIT, ENEMY_NORMAL, 50, 0, true, 10, 0, 255, 64, 72},
      {"marked, pulse high", KIND_RABBIT, ENEMY_NORMAL, 50, 0, true, 10, 22, 255, 190, 179},
      {"marked, one pulse later", KIND_RABBIT, ENEMY_NORMAL, 50, 0, true, 10, 45, 255, 64, 72},
      {"mark run out", KIND_RABBIT, ENEMY_NORMAL, 50, 0, true, 0, 22, 255, 255, 255},
      {"beaten and marked", KIND_RABBIT, ENEMY_DEFEATED, 0, 0, true, 10, 22, 255, 160, 160},
  };
  for (const Case& c : cases) {
    FreeAll();
    G_TIME = c.gTime;
    EnemySlot& e = Place(6, c.kind, 300, 400, c.state);
    e.E_LIFE = c.life;
    e.E_TIME = c.time;
    // Defeated bodies sit in row 4, the same row the launched-body test uses.
    e.action = c.state == ENEMY_DEFEATED ? 4 : 0;
    // The mark only applies while markTime is nonzero; the case "mark run out" sets it to 0 and
    // expects white.
    player.markedSlot = c.marked ? 6 : NO_SLOT;
    player.markTime = c.markTime;
    const std::vector<Drawn> d = DrawPass();
    ASSERT_EQ(d.size(), 1u) << c.what;
    EXPECT_EQ(d[0].r, c.r) << c.what;
    EXPECT_EQ(d[0].g, c.g) << c.what;
    EXPECT_EQ(d[0].b, c.b) << c.what;
  }
}

// ---- Beaten bodies ----------------------------------------------------------------------

TEST_F(EnemyDraw, LaunchedBodiesSpinByTicksAndStandUprightWhenHeld) {
  struct Case {
    const char* what;
    int kind;
    uint8_t launched, airborne;
    uint16_t hitStop, blockFlag;
    int32_t time;
    uint8_t facing;
    int slowSubStep;  // -1: normal speed
    bool markedEvent;
    const char* op;
    int x, y;
    double angle;  // half-degrees
    const char* image;
  };
  // Body at screen (300, 400), in its defeated row 4.
  const Case cases[] = {
      {"general, tick 1", KIND_RABBIT, 1, 1, 0, 0, 1, 1, -1, false, "DrawImageRotated", 300, 400, 48, "sheet 2/5/0"},
      {"general, a full turn in 15 ticks", KIND_RABBIT, 1, 1, 0, 0, 15, 1, -1, false, "DrawImageRotated", 300, 400, 0,
       "sheet 2/5/0"},
      {"general, facing right", KIND_RABBIT, 1, 1, 0, 0, 4, 0, -1, false, "DrawImageRotated", 300, 400, 528,
       "sheet 2/5/0"},
      {"general, slow motion keeps whole ticks", KIND_RABBIT, 1, 1, 0, 0, 1, 1, 2, false, "DrawImageRotated", 300, 400,
       48, "sheet 2/5/0"},
      {"general, hit-stop", KIND_RABBIT, 1, 1, 3, 0, 5, 1, -1, false, "DrawImageRotated", 300, 392, 0, "sheet 2/4/0"},
      {"general, blocked", KIND_RABBIT, 1, 1, 0, 1, 5, 1, -1, false, "DrawImageRotated", 300, 392, 0, "sheet 2/4/0"},
      {"general, landing frame", KIND_RABBIT, 1, 0, 0, 0, 5, 1, -1, false, "DrawImageRotated", 300, 392, 0,
       "sheet 2/4/0"},
      {"general, lying after landing", KIND_RABBIT, 0, 0, 0, 0, 5, 1, -1, false, "DrawImage", 280, 350, 0,
       "sheet 2/4/0"},
      {"fuzzball, tick 1", KIND_FUZZBALL_WHITE, 1, 1, 0, 0, 1, 1, -1, false, "DrawImageRotated", 300, 400, 48,
       "sheet 1/5/0"},
      {"fuzzball, slow motion by quarter steps", KIND_FUZZBALL_WHITE, 1, 1, 0, 0, 1, 1, 2, false, "DrawImageRotated",
       300, 400, 72, "sheet 1/5/0"},
      {"fuzzball, lying", KIND_FUZZBALL_WHITE, 0, 0, 0, 0, 5, 1, -1, false, "DrawImageRotated", 300, 392, 0,
       "sheet 1/4/0"},
      {"fuzzball, shaken by the event, odd", KIND_FUZZBALL_WHITE, 0, 0, 5, 0, 5, 1, -1, true, "DrawImageRotated", 302,
       392, 0, "sheet 1/4/0"},
      {"fuzzball, shaken by the event, even", KIND_FUZZBALL_WHITE, 0, 0, 4, 0, 5, 1, -1, true, "DrawImageRotated", 298,
       392, 0, "sheet 1/4/0"},
  };
  for (const Case& c : cases) {
    FreeAll();
    EnemySlot& e = Place(9, c.kind, 300, 400, ENEMY_DEFEATED);
    e.E_LIFE = 0;
    e.action = 4;
    e.launched = c.launched;
    e.airborne = c.airborne;
    e.hitStop = c.hitStop;
    e.blockFlag = c.blockFlag;
    e.E_TIME = c.time;
    e.facing = c.facing;
    // Ten slow-motion frames switch slow motion on, and subStep chooses the sub-step within a
    // tick; −1 in the case leaves both at 0.
    slowMotionFrames = c.slowSubStep >= 0 ? 10 : 0;
    subStep = c.slowSubStep >= 0 ? c.slowSubStep : 0;
    markedEnemyEvent.active = c.markedEvent ? 1 : 0;
    // The event is always bound to slot 9, so only its active flag decides whether the shake
    // applies.
    markedEnemyEvent.enemySlot = 9;
    const std::vector<Drawn> d = DrawPass();
    ASSERT_EQ(d.size(), 1u) << c.what;
    EXPECT_EQ(d[0].op, c.op) << c.what;
    EXPECT_EQ(d[0].args[0], c.x) << c.what;
    EXPECT_EQ(d[0].args[1], c.y) << c.what;
    EXPECT_EQ(d[0].image, c.image) << c.what;
    if (d[0].op == "DrawImageRotated") {
      EXPECT_NEAR(d[0].args[3], Rad(c.angle), 1e-5) << c.what;
      // Mirroring is the inverse of facing, so a facing of 0 passes 1 here.
      EXPECT_EQ(d[0].args[6], 1 - c.facing) << c.what;  // mirrored facing right
    }
  }
}

// The UFO's body comes from the catalogue, not a sheet, but it turns as every
// other defeated body: the same facing spins it the same way.
TEST_F(EnemyDraw, DefeatedUfoSpinsAsEveryOtherBody) {
  // Each facing is drawn once for the rabbit and once for the UFO, and the two recorded angles are
  // then compared.
  for (const uint8_t facing : {uint8_t{0}, uint8_t{1}}) {
    SCOPED_TRACE(int{facing});
    double angles[2] = {};
    int k = 0;
    for (const int kind : {KIND_RABBIT, KIND_UFO}) {
      FreeAll();
      EnemySlot& e = Place(9, kind, 300, 400, ENEMY_DEFEATED);
      e.action = 4;
      e.launched = 1;
      e.airborne = 1;
      e.E_TIME = 4;
      e.facing = facing;
      const std::vector<Drawn> d = DrawPass();
      ASSERT_EQ(d.size(), 1u);
      EXPECT_EQ(d[0].op, "DrawImageRotated");
      angles[k++] = d[0].args[3];
    }
    // Four ticks at 48 half-degrees give 192 facing left and 720 − 192 = 528 facing right.
    EXPECT_NEAR(angles[0], Rad(facing == 0 ? 528 : 192), 1e-5);
    // The UFO's angle must match the rabbit's exactly, not merely within a tolerance.
    EXPECT_EQ(angles[1], angles[0]);
  }
}

// ---- Afterimages, silhouette, fades and the clip ------------------------------------------

TEST_F(EnemyDraw, DashingBodiesLeaveFourRedAfterimagesBeforeTheBody) {
  EnemySlot& e = Place(4, KIND_RABBIT, 300, 400);
  e.step = 1;
  e.facing = 0;
  // All 16 trail entries are filled, and every one uses row 1 with cell k % 6, so the drawn image
  // name shows which entry was used.
  for (int k = 0; k < 16; ++k) {
    e.trailX[k] = 300.0f + 10 * k;
    e.trailY[k] = 400.0f - k;
    e.trailAction[k] = 1;
    e.trailSprite[k] = static_cast<uint8_t>(k % 6);
  }
  player.markedSlot = 4;  // the afterimages end on white: the pulse is lost
  player.markTime = 20;
  const std::vector<Drawn> d = DrawPass();
  ASSERT_EQ(d.size(), 5u);
  // Entries 15, 11, 7 and 3 are drawn in that order. Alpha rises by 40 at each step, from 10 to
  // 130.
  const int entries[] = {15, 11, 7, 3};
  const int alphas[] = {10, 50, 90, 130};
  for (int i = 0; i < 4; ++i) {
    const int k = entries[i];
    SCOPED_TRACE(k);
    EXPECT_EQ(d[i].op, "DrawImageMirrored");
    EXPECT_EQ(d[i].image, "sheet 2/1/" + std::to_string(k % 6));
    // For example, entry 15 sits at 450 + 20 − 64 = 406 and 400 − 15 − 50 = 335. The pivot
    // placement is mirrored because the body faces right (facing 0).
    EXPECT_EQ(d[i].args[0], 300 + 10 * k + 20 - 64);  // placed by pivots, current facing
    EXPECT_EQ(d[i].args[1], 400 - k - 50);
    EXPECT_EQ(d[i].blend, BLEND_ALPHA);
    EXPECT_EQ(d[i].amount, alphas[i]);
    EXPECT_EQ(std::vector<int>({d[i].r, d[i].g, d[i].b}), std::vector<int>({224, 0, 64}));
  }
  // The body comes last, in row 0 with no blend and a white tint.
  EXPECT_EQ(d[4].image, "sheet 2/0/0");
  EXPECT_EQ(d[4].blend, BLEND_NONE);
  EXPECT_EQ(std::vector<int>({d[4].r, d[4].g, d[4].b}), std::vector<int>({255, 255, 255}));
}

TEST_F(EnemyDraw, GrabPauseFadesAndTheBossClip) {
  struct Case {
    const char* what;
    int kind;
    uint8_t state, actionArg, frame;
    uint16_t pattern;
    int32_t time;
    bool grab, rowFiveEvent;
    int slowSubStep;
    int draws;
    int blend, amount, r;
  };
  // During the grab pause a body is drawn black, but fuzzballs are exempt. The story fade draws
  // nothing before tick 32, then rises from alpha 0 at tick 32 through 127 at tick 48 to 255 at
  // tick 64, and holds there. The stage-0 boss appearing gives 127 at normal speed, 132 at slow
  // sub-step 2, and 128 during the row-5 event.
  const Case cases[] = {
      {"grab pause: black body", KIND_RABBIT, ENEMY_NORMAL, 0, 0, 0, 0, true, false, -1, 1, BLEND_NONE, 255, 0},
      {"grab pause: fuzzballs keep colour", KIND_FUZZBALL_WHITE, ENEMY_NORMAL, 0, 0, 0, 0, true, false, -1, 1,
       BLEND_NONE, 255, 255},
      {"story fade, tick 31", KIND_STORY_DIB, ENEMY_APPEARING, 0, 0, 0, 31, false, false, -1, 0, 0, 0, 0},
      {"story fade, tick 32", KIND_STORY_DIB, ENEMY_APPEARING, 0, 0, 0, 32, false, false, -1, 1, BLEND_ALPHA, 0, 255},
      {"story fade, tick 48", KIND_STORY_DIB, ENEMY_ACTION, 0, 0, 0, 48, false, false, -1, 1, BLEND_ALPHA, 127, 255},
      {"story fade, tick 64", KIND_STORY_DIB, ENEMY_APPEARING, 0, 0, 0, 64, false, false, -1, 1, BLEND_ALPHA, 255, 255},
      {"story fade, tick 200", KIND_STORY_DIB, ENEMY_APPEARING, 0, 0, 0, 200, false, false, -1, 1, BLEND_ALPHA, 255,
       255},
      {"story, acting pattern 1", KIND_STORY_DIB, ENEMY_ACTION, 0, 0, 1, 5, false, false, -1, 1, BLEND_NONE, 255, 255},
      {"stage-0 boss appears", KIND_BOSS_STAGE0, ENEMY_ACTION, 14, 1, 0, 12, false, false, -1, 1, BLEND_ALPHA, 127,
       255},
      {"stage-0 boss appears, slow", KIND_BOSS_STAGE0, ENEMY_ACTION, 14, 1, 0, 12, false, false, 2, 1, BLEND_ALPHA, 132,
       255},
      {"stage-0 boss, row 5 event", KIND_BOSS_STAGE0, ENEMY_NORMAL, 0, 0, 0, 12, false, true, -1, 1, BLEND_ALPHA, 128,
       255},
  };
  for (const Case& c : cases) {
    FreeAll();
    EnemySlot& e = Place(1, c.kind, 300, 400, c.state);
    e.actionArg = c.actionArg;
    // An acting slot is given action actionArg + 6; for example, actionArg 14 puts it in row 20.
    e.action = c.state == ENEMY_ACTION ? static_cast<uint8_t>(c.actionArg + 6) : 0;
    e.frame = c.frame;
    e.pattern = c.pattern;
    e.E_TIME = c.time;
    // The grab pause needs player state 9, hit kind 16 and a hit-stop, and this sets all three
    // together.
    player.state = c.grab ? 9 : 0;
    player.hitKind = c.grab ? 16 : 0;
    player.hitStop = c.grab ? 6 : 0;
    // The row-5 case needs the boss special active with rowIndex 5 and the marked-enemy event
    // active; the case sets all three together.
    activeSpecials[BOSS_SPECIAL_SLOT].active = c.rowFiveEvent ? 1 : 0;
    activeSpecials[BOSS_SPECIAL_SLOT].rowIndex = c.rowFiveEvent ? 5 : 0;
    markedEnemyEvent.active = c.rowFiveEvent ? 1 : 0;
    slowMotionFrames = c.slowSubStep >= 0 ? 10 : 0;
    subStep = c.slowSubStep >= 0 ? c.slowSubStep : 0;
    const std::vector<Drawn> d = DrawPass();
    ASSERT_EQ(static_cast<int>(d.size()), c.draws) << c.what;
    if (d.empty()) continue;
    EXPECT_EQ(d[0].blend, c.blend) << c.what;
    EXPECT_EQ(d[0].amount, c.amount) << c.what;
    EXPECT_EQ(d[0].r, c.r) << c.what;
  }

  // The stage-2 boss in its dive is cut off below world y 480; the next slot is not.
  FreeAll();
  player.state = 0;
  // World y 480 less the truncated camera of 100 gives screen row 380, and the recorded clip
  // bottom is 379.
  cameraY = 100.5f;
  EnemySlot& boss = Place(0, KIND_BOSS_STAGE2, 300, 500, ENEMY_ACTION);
  boss.actionArg = 10;
  boss.action = 16;
  boss.aiTimer = 3;
  // The second slot checks that the pass sets the clip back to SetUp's 450 after the boss.
  Place(1, KIND_RABBIT, 300, 400);
  const std::vector<Drawn> d = DrawPass();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].clipBottom, 379);
  EXPECT_EQ(d[1].clipBottom, 450);
}

// ---- The rock, the chain segments and the spinning boss -----------------------------------

TEST_F(EnemyDraw, RockShowsOneOfTwoLooks) {
  struct Case {
    uint16_t pattern;
    int16_t lifeMax;
    int srcX, r, g;
  };
  // Pattern 3 selects the second 64-pixel cell with srcX 64. With lifeMax 1000, pattern 2 keeps
  // srcX 0 but takes the (240, 224) tint.
  const Case cases[] = {{0, 100, 0, 255, 255}, {3, 100, 64, 255, 255}, {2, 1000, 0, 240, 224}};
  cameraX = 10.5f;
  cameraY = 20.5f;
  // The same shake of 6 frames that gave +3 in the placement test is used here.
  shakeFrames = 6;  // s = 3
  for (const Case& c : cases) {
    FreeAll();
    EnemySlot& e = Place(2, KIND_BREAKABLE_ROCK, 300.5f, 400.7f);
    e.pattern = c.pattern;
    e.lifeMax = c.lifeMax;
    const std::vector<Drawn> d = DrawPass();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].op, "DrawImagePart");
    EXPECT_EQ(d[0].image, "e_ef_69#0");
    // x: 300 - 10 - 32; y: trunc(400.7 - 96 + 3) - 20
    const std::vector<double> args(d[0].args.begin(), d[0].args.begin() + 6);
    // The first six arguments are the screen x and y, then a source rectangle starting at (srcX,
    // 0) that is 64 × 160 in size.
    EXPECT_EQ(args, std::vector<double>({258, 287, double(c.srcX), 0, 64, 160})) << c.pattern;
    EXPECT_EQ(d[0].args[8], 0);  // not mirrored
    EXPECT_EQ(d[0].r, c.r);
    EXPECT_EQ(d[0].g, c.g);
  }
}

TEST_F(EnemyDraw, ChainSegmentsByTheBossRowAndPattern) {
  struct Expect {
    const char* op;
    const char* image;
    int x, y;
    double angle;  // half-degrees
    int mirror;
    int r, g;
    int amount;
  };
  struct Case {
    const char* what;
    int row;
    uint16_t bossPattern, segment, patternArg;
    int32_t bossTime;
    float dy;
    std::vector<Expect> draws;
  };
  // The segment (slot 5) at screen (300, 400), facing left, angle 100; the boss
  // (slot 0) at screen (500, 200), facing right, in action 6.
  const std::vector<Case> cases = {
      {"body form, pattern 0, greyed by its rise",
       2,
       0,
       8,
       0,
       0,
       -1.0f,
       {{"DrawImageRotated", "e_ef_75#0", 300, 400, 620, 0, 159, 159, 255}}},
      {"body form, open hand",
       2,
       3,
       15,
       0,
       0,
       0,
       {{"DrawImageRotatedAbout", "e_ef_90#0", 300, 400, 720, 1, 255, 255, 255}}},
      {"body form, striking hand shakes and glows",
       2,
       5,
       21,
       50,
       0,
       0,
       {{"DrawImageRotatedAbout", "e_ef_91#0", 299, 400, 720, 1, 255, 192, 255}}},
      {"body form, hand turned in pattern 7",
       2,
       7,
       15,
       0,
       0,
       0,
       {{"DrawImageRotatedAbout", "e_ef_90#0", 300, 400, 180, 1, 255, 255, 255}}},
      {"body form, pattern 8 late: not turned",
       2,
       8,
       21,
       0,
       105,
       0,
       {{"DrawImageRotatedAbout", "e_ef_90#0", 300, 400, 720, 1, 255, 255, 255}}},
      {"body form, foot", 2, 3, 4, 0, 0, 0, {{"DrawImageRotatedAbout", "e_ef_89#0", 300, 397, 0, 1, 255, 255, 255}}},
      {"body form, link", 2, 3, 7, 0, 0, 0, {{"DrawImageRotated", "e_ef_74#0", 300, 400, 620, 0, 255, 255, 255}}},
      {"serpent, tail in two passes",
       0,
       3,
       15,
       0,
       0,
       0,
       {{"DrawImageRotatedAbout", "e_ef_79#0", 300, 400, 720 - 100, 0, 255, 255, 255},
        {"DrawImageRotatedAbout", "e_ef_79#1", 300, 400, 720 - 100, 0, 255, 255, 255}}},
      {"serpent, head with the boss still on it",
       0,
       0,
       0,
       0,
       9,
       0,
       {{"DrawImageRotatedAbout", "e_ef_78#0", 300, 400, 720, 0, 255, 255, 255},
        {"DrawImageRotated", "sheet 13/6/0", 500, 200, 0, 1, 255, 255, 255}}},
      {"serpent, head with the boss riding",
       0,
       3,
       0,
       0,
       9,
       0,
       {{"DrawImageRotatedAbout", "e_ef_78#0", 300, 400, 620, 0, 255, 255, 255},
        {"DrawImageRotated", "sheet 13/7/2", 500, 200, 620, 1, 255, 255, 255}}},
      {"serpent, red in pattern 2",
       0,
       2,
       6,
       0,
       0,
       0,
       {{"DrawImageRotated", "e_ef_74#0", 300, 400, 620, 0, 255, 192, 255}}},
      {"serpent, odd link", 0, 3, 5, 0, 0, 0, {{"DrawImageRotated", "e_ef_74#1", 300, 400, 620, 0, 255, 255, 255}}},
      {"other rows draw nothing", 4, 3, 5, 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    FreeAll();
    EnemySlot& boss = Place(0, KIND_BOSS_STAGE4, 500, 200, ENEMY_ACTION);
    boss.pattern = c.bossPattern;
    boss.action = 6;
    boss.facing = 0;
    boss.E_TIME = c.bossTime;
    EnemySlot& seg = Place(5, KIND_CHAIN_SEGMENT, 300, 400);
    seg.facing = 1;
    seg.angle = 100;
    seg.pattern = c.segment;
    seg.patternArg = c.patternArg;
    seg.E_DY = c.dy;
    // The boss's own pass is hidden, so any boss draw in the serpent cases comes from the
    // segment's pass.
    boss.hidden = 1;  // only the segment's own pass is drawn
    activeSpecials[BOSS_SPECIAL_SLOT].rowIndex = static_cast<uint8_t>(c.row);
    // frameCounter is fixed at 2 so that the striking hand's shake lands on the same x, 299, in
    // every run.
    frameCounter = 2;
    const std::vector<Drawn> d = DrawPass();
    ASSERT_EQ(d.size(), c.draws.size()) << c.what;
    for (std::size_t i = 0; i < d.size(); ++i) {
      const Expect& x = c.draws[i];
      const bool about = d[i].op == "DrawImageRotatedAbout";
      EXPECT_EQ(d[i].op, x.op) << c.what;
      EXPECT_EQ(d[i].image, x.image) << c.what;
      EXPECT_EQ(d[i].args[0], x.x) << c.what;
      EXPECT_EQ(d[i].args[1], x.y) << c.what;
      // The about-a-point op has two more leading arguments, so its angle and mirror flag sit two
      // places later than in the plain rotated op.
      EXPECT_NEAR(d[i].args[about ? 5 : 3], Rad(x.angle), 1e-5) << c.what;
      EXPECT_EQ(d[i].args[about ? 8 : 6], x.mirror) << c.what;
      EXPECT_EQ(d[i].r, x.r) << c.what;
      EXPECT_EQ(d[i].g, x.g) << c.what;
      EXPECT_EQ(d[i].amount, x.amount) << c.what;
    }
  }
}

TEST_F(EnemyDraw, SpinningBossShrinksAndGrowsWithThePatternClock) {
  struct Case {
    uint8_t phasesLeft;
    uint16_t patternArg;
    uint16_t loopTime;
    double scale;
  };
  // With patternArg 7 and two phases left, the scale grows from 0.3 at loopTime 230 to 1.0 at 350.
  // For example, 0.3 + 0.7 × 60 / 120 = 0.65 at 290. With patternArg 0 it shrinks from 1.0 at 59
  // to 0.3 at 180. Any other phase count draws at full size.
  const Case cases[] = {
      {2, 7, 229, 0.3}, {2, 7, 230, 0.3},  {2, 7, 290, 0.65}, {2, 7, 350, 1.0},  // grows
      {2, 0, 59, 1.0},  {2, 0, 120, 0.65}, {2, 0, 180, 0.3},                     // shrinks
      {3, 7, 290, 1.0},                                                          // other phases: full size
  };
  // Five ticks give the expected angle of 540.
  G_TIME = 5;  // turned by 720 - 180
  for (const Case& c : cases) {
    FreeAll();
    EnemySlot& e = Place(0, KIND_BOSS_STAGE6, 300, 400);
    e.phasesLeft = c.phasesLeft;
    e.pattern = 1;
    e.patternArg = c.patternArg;
    activeSpecials[BOSS_SPECIAL_SLOT].loopTime = c.loopTime;
    const std::vector<Drawn> d = DrawPass();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].image, "marue_ken#0");
    // The body is drawn 4 pixels above its position, at 400 − 4 = 396.
    EXPECT_EQ(std::vector<double>({d[0].args[0], d[0].args[1]}), std::vector<double>({300, 396}));
    EXPECT_NEAR(d[0].args[2], c.scale, 1e-6) << c.loopTime;
    EXPECT_NEAR(d[0].args[3], Rad(540), 1e-5);
    EXPECT_EQ(d[0].args[6], 1);
  }
}

// ---- What the pass leaves in the slots --------------------------------------------------------

TEST_F(EnemyDraw, ActionIsPutBackAndDrawnActionKeepsTheRowDrawn) {
  // The wrapper switches each rabbit it is asked about into row 9 and returns cell 3.
  swapAction = 9;
  EnemySlot& drawn = Place(2, KIND_RABBIT, 300, 400);
  drawn.action = 1;
  EnemySlot& hidden = Place(3, KIND_RABBIT, 300, 400);
  hidden.hidden = 1;
  hidden.action = 1;
  hidden.drawnAction = 77;
  hidden.spriteFrame = 66;
  // A free slot is placed only to show that the pass leaves its drawnAction untouched.
  EnemySlot& free = Place(4, KIND_RABBIT, 300, 400, ENEMY_FREE);
  free.drawnAction = 55;
  const std::vector<Drawn> d = DrawPass();
  ASSERT_EQ(d.size(), 1u);
  // The body is drawn from the swapped row and cell, yet the slot's action is 1 again once the
  // pass is over.
  EXPECT_EQ(d[0].image, "sheet 2/9/3");
  EXPECT_EQ(rabbitSelections, 1);  // neither the hidden nor the free slot asks
  EXPECT_EQ(drawn.action, 1);
  // The pass records the row and cell it actually drew, 9 and 3, while the hidden slot keeps its
  // old 77 and 66.
  EXPECT_EQ(drawn.drawnAction, 9);
  EXPECT_EQ(drawn.spriteFrame, 3);
  EXPECT_EQ(hidden.action, 1);
  EXPECT_EQ(hidden.drawnAction, 77);
  EXPECT_EQ(hidden.spriteFrame, 66);
  EXPECT_EQ(free.drawnAction, 55);
  EXPECT_EQ(CountDrawTrace("SetColorScale"), 1);  // one tint, for the one body drawn
}

// Fuzzballs and the turrets that share their rule cycle six cells while they
// move, show their action frame while acting and cell 0 otherwise.
TEST_F(EnemyDraw, SpriteFramesAndCellsPastTheRow) {
  struct Case {
    int kind;
    uint8_t state;
    int32_t time;
    uint8_t frame;
    uint8_t cell;
  };
  // The moving cells match (time / 4) % 6: 23 gives 5, 24 gives 0, and 9 gives 2. An acting red
  // fuzzball shows its frame, 4. A defeated body and the rock show cell 0.
  const Case cases[] = {
      {KIND_FUZZBALL_WHITE, ENEMY_NORMAL, 23, 0, 5},  {KIND_FUZZBALL_BLACK, ENEMY_AIRBORNE, 24, 0, 0},
      {KIND_GHOST_WHITE, ENEMY_MOVING, 9, 0, 2},      {KIND_FUZZBALL_RED, ENEMY_ACTION, 9, 4, 4},
      {KIND_EARTH_SPIRIT_1, ENEMY_DEFEATED, 9, 4, 0}, {KIND_BREAKABLE_ROCK, ENEMY_NORMAL, 9, 4, 0},
  };
  for (const Case& c : cases) {
    // The slot is taken as a copy, so the check on spriteFrame reads the copy that
    // SelectEnemySpriteFrame wrote to.
    EnemySlot e = Place(1, c.kind, 0, 0, c.state);
    e.E_TIME = c.time;
    e.frame = c.frame;
    EXPECT_EQ(SelectEnemySpriteFrame(e), c.cell) << c.kind << "/" << int{c.state};
    EXPECT_EQ(e.spriteFrame, c.cell);
  }

  // A cell past its row draws nothing, unless a rule brings it back to the last cell.
  const int slot = kindMotionSlot[KIND_RABBIT];
  // Cell 5 is the last of row 0's six cells, so it still has its handle.
  EXPECT_EQ(EnemySheetCellInRow(slot, 0, 5).handle, kSheetBase + 1024 * slot + 5);
  // Any cell at or past six, and any negative cell, gives NO_IMAGE.
  for (int cell : {6, 31, 32, -1}) EXPECT_EQ(EnemySheetCellInRow(slot, 0, cell).handle, NO_IMAGE) << cell;
  EXPECT_EQ(EnemySheetCellInRow(slot, 32, 0).handle, NO_IMAGE);
  EnemySlot rabbit = Place(1, KIND_RABBIT, 0, 0);
  // A cell inside the row is kept as it is, while 9 is brought back to 5, the row's last cell.
  EXPECT_EQ(LastCellIfPast(rabbit, 4), 4);
  EXPECT_EQ(LastCellIfPast(rabbit, 9), 5);
  rabbit.action = 20;  // a row without cells keeps the cell, which draws nothing
  EXPECT_EQ(LastCellIfPast(rabbit, 9), 9);
}

}  // namespace
