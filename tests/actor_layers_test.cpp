// The passes around the actors through the draw-call trace: the glows behind
// them, the character's pass and the overlays after the foreground.
// Catalogue and sheet entries hold made-up handles, so each draw names its
// picture; the 3-D squares and rings, and the character's frame choice, come
// here through the linker's --wrap (see tests/CMakeLists.txt).
// (The trace prints numbers to six digits.)
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bosses/boss.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "platform/render.h"
#include "platform/trace.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/catalogue.h"
#include "stage/geometry.h"
#include "stage/renderer.h"
#include "stage/resources.h"
#include "stage/stage_state.h"
#include "support/draw_trace.h"

namespace {

// Handles encode where a picture came from so ImageName can decode it, which holds only while
// cells stay below 64: row 3, cell 2 is 100000 + 192 + 2 = 100194.
constexpr Handle kCatalogueBase = 100000;  // row r, cell c: base + 64 r + c
constexpr Handle kSheetBase = 900000;      // action a, cell c: base + 64 a + c
// Set by the tests and read by the wrapped frame choice; SetUp resets both.
uint8_t chosenFrame = 0;                   // what the frame choice picks
int choices = 0;

}  // namespace

extern "C" {
// Stands in for SelectPlayerSpriteFrame through the --wrap of its mangled name. It counts calls
// and writes the chosen frame into both frame and spriteCell, so a test can see whether DrawPlayer
// restores frame afterwards.
int __wrap__Z23SelectPlayerSpriteFrameR12PlayerRecord(PlayerRecord& record) {
  ++choices;
  record.frame = chosenFrame;
  record.spriteCell = chosenFrame;
  return chosenFrame;
}
// Records the square in the trace instead of drawing it. The image handle is argument 7 in the
// format, the index Draws reads.
int __wrap__Z12DrawSquare3DiiffiiiRK10ImageEntryii(int yShift, int half, float x, float y, int zAngle, int yAngle,
                                                   int spin, const ImageEntry& image, int face, int ortho) {
  TRACE_CALL("DrawSquare3D", "%d,%d,%g,%g,%d,%d,%d,%d,%d,%d", yShift, half, x, y, zAngle, yAngle, spin, image.handle,
             face, ortho);
  return 0;
}
// Records the ring; its image handle is argument 6 in the trace.
void __wrap__Z8DrawRingifffffRK10ImageEntryii(int start, float x, float y, float inner, float outer, float vertical,
                                              const ImageEntry& image, int world, int jitter) {
  TRACE_CALL("DrawRing", "%d,%g,%g,%g,%g,%g,%d,%d,%d", start, x, y, inner, outer, vertical, image.handle, world,
             jitter);
}
}  // extern "C"

namespace {

std::string ImageName(Handle h) {
  if (h == NO_IMAGE) return "none";
  // The sheet range is tested first because it lies above the catalogue range and would otherwise
  // decode as a catalogue row: 900000 + 64·2 + 3 gives "sheet 2/3".
  if (h >= kSheetBase)
    return "sheet " + std::to_string((h - kSheetBase) / 64) + "/" + std::to_string((h - kSheetBase) % 64);
  if (h >= kCatalogueBase)
    return std::string(catalogueDefs[(h - kCatalogueBase) / 64].name) + "#" + std::to_string((h - kCatalogueBase) % 64);
  return "handle " + std::to_string(h);
}

// The recorded draws with their picture; the squares and rings name theirs too.
std::vector<TracedDraw> Draws() {
  std::vector<TracedDraw> d = TracedDraws(ImageName);
  for (TracedDraw& t : d) {
    // These indices follow the argument order of the two TRACE_CALL formats above.
    if (t.op == "DrawSquare3D") t.image = ImageName(static_cast<Handle>(t.args[7]));
    if (t.op == "DrawRing") t.image = ImageName(static_cast<Handle>(t.args[6]));
  }
  return d;
}

std::vector<TracedDraw> Of(const std::vector<TracedDraw>& draws, const std::string& image) {
  std::vector<TracedDraw> out;
  for (const TracedDraw& d : draws)
    if (d.image == image) out.push_back(d);
  return out;
}

// Converts half-degrees (720 per turn) to radians, as the traced angles are compared: Rad(720) is
// 2π.
double Rad(double halfDegrees) { return halfDegrees * M_PI / 360.0; }

constexpr int kKind = KIND_RABBIT;

struct ActorLayers : ::testing::Test {
  void SetUp() override {
    ResetGameState();
    BuildTrigTables();
    // Every cell is cleared first, so cells past a row's frameCount stay NO_IMAGE_ENTRY and are
    // named "none".
    for (auto& row : catalogueImages)
      for (ImageEntry& cell : row) cell = NO_IMAGE_ENTRY;
    for (int row = 0; row < CountCatalogueRows(); ++row)
      for (int cell = 0; cell < catalogueDefs[row].frameCount && cell < CATALOGUE_CELLS_MAX; ++cell)
        catalogueImages[row][cell] = {kCatalogueBase + 64 * row + cell, catalogueDefs[row].cellWidth,
                                      catalogueDefs[row].cellHeight};
    for (int a = 0; a < PLAYER_SHEET_COUNT; ++a)
      for (int c = 0; c < PLAYER_SHEET_CELLS; ++c) playerSheetImages[a][c] = {kSheetBase + 64 * a + c, 64, 80};
    player = PlayerRecord{};
    for (auto& action : player.motionFrames)
      for (MotionFrame& f : action) f = MotionFrame{1, 64, 80, 20, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Fractional positions show truncation: 400.9 and 300.5 appear as 400 and 300 in the expected
    // coordinates.
    player.x = 400.9f;
    player.y = 300.5f;
    player.facing = 1;
    // Each traced enemy uses this kind. With these offsets an enemy at (300.7, 200.2) facing 1
    // gives the ring at 300 − 10 = 290, 200 + (−20) = 180.
    enemyKindStats[kKind].centerX = 10;
    enemyKindStats[kKind].centerY = -20;
    chosenFrame = 0;
    choices = 0;
    // Colour, blend and clip start from fixed values, so the traced amount and blend come from the
    // pass under test.
    SetColorScale(255, 255, 255);
    SetBlendMode(BLEND_NONE, 255);
    SetClipRect(0, 0, 800, 450);
  }
  // Leaves the trace off for the next test whatever this one did.
  void TearDown() override { SetDrawTraceEnabled(false); }

  template <typename Pass>
  static std::vector<TracedDraw> Traced(Pass pass) {
    // Tracing is on only around the pass, so setup calls are not recorded.
    SetDrawTraceEnabled(true);
    pass();
    std::vector<TracedDraw> d = Draws();
    SetDrawTraceEnabled(false);
    return d;
  }

  // Puts a normal enemy of kKind at half of its 100 life. It returns the slot so a case can change
  // more fields.
  static EnemySlot& Enemy(int slot, float x, float y) {
    EnemySlot& e = enemySlots[slot];
    e.state = ENEMY_NORMAL;
    e.kind = kKind;
    e.E_X = x;
    e.E_Y = y;
    e.facing = 1;
    e.E_LIFE = 50;
    e.lifeMax = 100;
    return e;
  }
};

// ---- Behind the actors --------------------------------------------------------------

TEST_F(ActorLayers, TheTargetRingMarksOnlyAShownTargetInTheTable) {
  struct Case {
    const char* what;
    uint16_t target;
    uint8_t hidden;
    size_t rings;
  };
  // Only a target inside the table that is not hidden gets the ring; NO_SLOT and slot 70 draw
  // none.
  const Case cases[] = {{"none", NO_SLOT, 0, 0}, {"past the table", 70, 0, 0}, {"hidden", 5, 1, 0}, {"shown", 5, 0, 1}};
  for (const Case& c : cases) {
    // The slot is rebuilt every case, and hidden is set explicitly because Enemy does not touch
    // it.
    Enemy(5, 300.7f, 200.2f).hidden = c.hidden;
    lastEnemyTarget = c.target;
    const std::vector<TracedDraw> rings = Of(Traced(DrawAurasBehindActors), "p_ef_17#0");
    ASSERT_EQ(rings.size(), c.rings) << c.what;
    if (c.rings == 0) continue;
    EXPECT_EQ(rings[0].args[0], 290) << "body centre, facing left";
    EXPECT_EQ(rings[0].args[1], 180);
    EXPECT_DOUBLE_EQ(rings[0].args[2], 0.7);
    EXPECT_EQ(rings[0].amount, 72);
    EXPECT_EQ(rings[0].blend, BLEND_ADD);
  }
}

TEST_F(ActorLayers, AurasCollapseDuringTheCutInThenFollowTheShareLeft) {
  // G_TIME 0: every sine is 0, so the pulse is 2.5.
  struct Case {
    const char* what;
    int slot;
    uint16_t cutIn;
    uint16_t left, total;
    double scale, angle;
  };
  // After the cut-in the scale is 2.5 times the share left: 2.5·30/60 = 1.25. With a total of 0 it
  // stays 2.5. The boss slot counts as in its cut-in only above 32.
  const Case cases[] = {
      {"super in its cut-in", 0, 10, 30, 60, 2.5 + 0.0001 * 1000, 255},
      {"super after it", 0, 0, 30, 60, 1.25, 719},
      {"super without a length", 0, 0, 30, 0, 2.5, 719},
      {"boss phase above 32", BOSS_SPECIAL_SLOT, 33, 30, 60, 2.5 + 0.0001, 255},
      {"boss phase at 32", BOSS_SPECIAL_SLOT, 32, 30, 60, 1.25, 719},
  };
  for (const Case& c : cases) {
    // Clears every slot, so only this case's special draws an aura.
    ResetGlobal(activeSpecials);
    ActiveSpecial& s = activeSpecials[c.slot];
    s.active = 1;
    s.cutInTimer = c.cutIn;
    s.timeLeft = c.left;
    s.timeTotal = c.total;
    BOSS_BATTLETIME = 1;
    Enemy(0, 600, 300);
    const std::vector<TracedDraw> auras = Of(Traced(DrawAurasBehindActors), "e_ef_09#0");
    ASSERT_EQ(auras.size(), 1u) << c.what;
    EXPECT_NEAR(auras[0].args[2], c.scale, 1e-6) << c.what;
    EXPECT_NEAR(auras[0].args[3], Rad(c.angle), 1e-4) << c.what;
    EXPECT_EQ(auras[0].amount, 48) << c.what;
    if (c.slot == 0) {
      // The slot-0 aura follows the character: x 400.9 gives 400, and y is 300 − 12 = 288.
      EXPECT_EQ(auras[0].args[0], 400) << c.what;
      EXPECT_EQ(auras[0].args[1], 288) << c.what;
    }
  }
}

TEST_F(ActorLayers, NoBossAuraInSilhouetteModeWhileRingAndSuperAuraStay) {
  BOSS_BATTLETIME = 1;
  // With armor-break frames set and all of these active, one e_ef_08 and two e_ef_09 draws appear.
  // Silhouette mode then drops e_ef_08 and one e_ef_09 but keeps the target ring.
  armorBreakFrames = 10;
  Enemy(0, 600, 300);
  Enemy(5, 300, 200);
  lastEnemyTarget = 5;
  activeSpecials[0].active = 1;
  activeSpecials[BOSS_SPECIAL_SLOT].active = 1;
  std::vector<TracedDraw> d = Traced(DrawAurasBehindActors);
  EXPECT_EQ(Of(d, "e_ef_08#0").size(), 1u);
  EXPECT_EQ(Of(d, "e_ef_09#0").size(), 2u);
  silhouetteMode = 1;
  d = Traced(DrawAurasBehindActors);
  EXPECT_EQ(Of(d, "p_ef_17#0").size(), 1u);
  EXPECT_EQ(Of(d, "e_ef_08#0").size(), 0u);
  EXPECT_EQ(Of(d, "e_ef_09#0").size(), 1u) << "the super's only";
}

// ---- The character ---------------------------------------------------------------------

TEST_F(ActorLayers, TheCharacterIsDrawnWithTheChosenCellAndItsFrameIsPutBack) {
  player.frame = 1;
  chosenFrame = 3;
  player.action = 2;
  const std::vector<TracedDraw> d = Traced(DrawPlayer);
  // The frame choice set frame to 3; DrawPlayer must put the earlier 1 back while spriteCell keeps
  // 3.
  EXPECT_EQ(player.frame, 1);
  EXPECT_EQ(player.spriteCell, 3);
  const std::vector<TracedDraw> sprite = Of(d, "sheet 2/3");
  ASSERT_EQ(sprite.size(), 1u);
  EXPECT_EQ(sprite[0].op, "DrawImage");
  // The motion frame's 20 and 50 are taken off the position: 400 − 20 = 380 and 300 − 50 = 250.
  EXPECT_EQ(sprite[0].args[0], 380) << "pivot x 20 on x 400";
  EXPECT_EQ(sprite[0].args[1], 250);

  // With the overlay off only the jet and the aim marks are drawn.
  player.specialOverlayOff = 1;
  player.state = PSTATE_RECOVER;
  player.pose = 7;
  player.jumpf = 1;
  player.moveActive = 1;
  player.moveCode = 64;
  choices = 0;
  std::vector<std::string> images;
  for (const TracedDraw& t : Traced(DrawPlayer)) images.push_back(t.image);
  EXPECT_EQ(images, (std::vector<std::string>{"p_ef_22#0", "spef_00#0", "p_ef_19#0"}));
  // No call shows that the frame choice was skipped with the overlay off, and frame is left
  // untouched.
  EXPECT_EQ(choices, 0);
  EXPECT_EQ(player.frame, 1);
}

TEST_F(ActorLayers, AfterimagesRunOldestFirstAndABoostEntryShowsTheBoostSheet) {
  player.state = PSTATE_ATTACK;
  for (int i = 0; i < PLAYER_TRAIL; ++i) {
    player.trailX[i] = 350.0f + i;
    player.trailY[i] = 300.0f;
  }
  // Every trail entry starts at sheet 0/0 except entry 31 (action 4, cell 5) and entry 27, whose
  // cell 40 has no frame.
  player.trailAction[31] = 4;
  player.trailCell[31] = 5;
  player.trailAction[27] = 1;
  player.trailCell[27] = 40;  // past the frames: nothing
  const std::vector<TracedDraw> d = Traced(DrawPlayer);
  ASSERT_GE(d.size(), 7u);
  EXPECT_EQ(d[0].image, "sheet 4/5");
  EXPECT_EQ(d[0].op, "DrawImageRotated");
  EXPECT_EQ(d[0].args[1], 288) << "rotated about y - 12";
  EXPECT_EQ(d[0].amount, 3);
  EXPECT_EQ(d[1].image, "sheet 0/0");
  // The amounts rise by 12 per entry, starting at 3. The 15 step is missing where entry 27 drew
  // nothing, so the next draw has 27, and five more steps reach 87 at d[6].
  EXPECT_EQ(d[1].amount, 27) << "entry 27 drew nothing";
  EXPECT_EQ(d[6].amount, 87);
  // The boost entry is tinted: blue stays 255 and green drops to 192.
  EXPECT_EQ(d[0].b, 255);
  EXPECT_EQ(d[0].g, 192);
}

TEST_F(ActorLayers, SpinOnlyOutsideTheHitPause) {
  player.state = PSTATE_DOWN;
  player.hitKind = 4;
  player.jumpf = 1;
  player.time = 2;
  player.action = 6;
  // With no hit stop the spin cell 2 is drawn rotated by 96 half-degrees; during hit stop 3 only
  // the pivoted cell 0 appears.
  for (const uint16_t hitStop : {0, 3}) {
    player.hitStop = hitStop;
    const std::vector<TracedDraw> d = Traced(DrawPlayer);
    const std::vector<TracedDraw> spin = Of(d, "sheet 6/2");
    const std::vector<TracedDraw> pivoted = Of(d, "sheet 6/0");
    EXPECT_EQ(spin.size(), hitStop == 0 ? 1u : 0u) << hitStop;
    EXPECT_EQ(pivoted.size(), hitStop == 0 ? 0u : 1u) << hitStop;
    if (!spin.empty()) EXPECT_NEAR(spin[0].args[3], Rad(96), 1e-4);
  }
}

TEST_F(ActorLayers, GlowRingsAndPromptBySize) {
  struct Case {
    const char* what;
    int32_t guard;
    uint16_t escape;
    double inner, outer, jitter;
  };
  // Escape 40 gives rings 112..128 with jitter 25; escape 20 gives 115..125 with jitter 16. Each
  // case draws three rings with multiplied alpha.
  const Case cases[] = {{"capped", 5, 40, 112, 128, 25}, {"the larger below 32", 5, 20, 115, 125, 16}};
  for (const Case& c : cases) {
    recoverGuardFrames = c.guard;
    player.escape = c.escape;
    const std::vector<TracedDraw> rings = Of(Traced(DrawPlayer), "p_ef_47#0");
    ASSERT_EQ(rings.size(), 3u) << c.what;
    EXPECT_EQ(rings[0].args[3], c.inner) << c.what;
    EXPECT_EQ(rings[0].args[4], c.outer) << c.what;
    EXPECT_EQ(rings[0].args[8], c.jitter) << c.what;
    EXPECT_EQ(rings[0].blend, BLEND_MUL_ALPHA) << c.what;
  }
  recoverGuardFrames = 0;
  player.escape = 0;

  // The recovery glow fades and widens from 630 and is gone at 660.
  player.regenTime = 645;
  std::vector<TracedDraw> glow = Of(Traced(DrawPlayer), "p_ef_18#0");
  ASSERT_EQ(glow.size(), 1u);
  EXPECT_EQ(glow[0].amount, 24);
  EXPECT_EQ(glow[0].args[1], 237);
  player.regenTime = 660;
  EXPECT_TRUE(Of(Traced(DrawPlayer), "p_ef_18#0").empty());

  // A held character who can break free sees the button, at most cell 5.
  player.regenTime = 0;
  // A held character with mash count, sub-gauge and power shows the button at cell 5.
  player.grabbed = 1;
  player.mashCount = 10;
  subGauge = 100;
  power = 500;
  EXPECT_EQ(Of(Traced(DrawPlayer), "emo01#5").size(), 1u);
}

// ---- Over the foreground ---------------------------------------------------------------

TEST_F(ActorLayers, TargetBarIsEmptyWithoutLifeOrLengthAndAbsentInBossFights) {
  struct Case {
    const char* what;
    int16_t life, lifeMax;
    int32_t breakFrames, breakLength, battle;
    int rectangles, fillRight;
  };
  // The fill starts at x 260 and spans 80 at full: half life gives 260 + 40 = 300. Negative life
  // or a zero maximum leave it empty at 260. During armor break it is drawn with three rectangles
  // using frames/length, and in a boss fight nothing is drawn.
  const Case cases[] = {
      {"half life", 50, 100, 0, 0, 0, 4, 300},
      {"negative life", -5, 100, 0, 0, 0, 4, 260},
      {"no life maximum", 50, 0, 0, 0, 0, 4, 260},
      {"armor break half way", 50, 100, 30, 60, 0, 3, 300},
      {"armor break without a length", 50, 100, 30, 0, 0, 3, 260},
      {"boss fight", 50, 100, 0, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    EnemySlot& e = Enemy(5, 300, 200);
    e.E_LIFE = c.life;
    e.lifeMax = c.lifeMax;
    armorBreakFrames = c.breakFrames;
    armorBreakDuration = c.breakLength;
    BOSS_BATTLETIME = c.battle;
    lastEnemyTarget = 5;
    const std::vector<TracedDraw> d = Traced(DrawTargetBarAndFlash);
    ASSERT_EQ(static_cast<int>(d.size()), c.rectangles) << c.what;
    if (c.rectangles == 0) continue;
    // d[2] is the fill rectangle: args 0 and 2 are its left and right edges.
    EXPECT_EQ(d[2].args[0], 260) << c.what;
    EXPECT_EQ(d[2].args[2], c.fillRight) << c.what;
  }
}

TEST_F(ActorLayers, TheWheelHoldsThePromptBackAndTheFlashIsFullWhilePastItsLength) {
  player.gimmickFlag = 1;
  player.gimmickTimer = 6;
  // The prompt appears only once the wheel timer reaches 0. The banner's amount is 0 at 48 and 224
  // at 36.
  for (const int16_t wheel : {48, 36, 0}) {
    player.styleSwitchTimer = wheel;
    const std::vector<TracedDraw> d = Traced(DrawTargetBarAndFlash);
    EXPECT_EQ(Of(d, "font_26#0").empty(), wheel != 0) << wheel;
    const std::vector<TracedDraw> banner = Of(d, "style01#0");
    if (wheel == 0) continue;
    ASSERT_EQ(banner.size(), 1u) << wheel;
    EXPECT_EQ(banner[0].amount, wheel == 48 ? 0 : 224);
  }
  player.styleSwitchTimer = 0;
  player.gimmickFlag = 0;
  player.gimmickTimer = 0;
  struct Flash {
    int32_t frames, length;
    int amount;
  };
  // A flash past its length, or with length 0, is full; 4 of 8 gives 255·4/8 = 127 after
  // truncation.
  for (const Flash& f : {Flash{10, 8, 255}, Flash{4, 8, 127}, Flash{3, 0, 255}}) {
    whiteFlashFrames = f.frames;
    whiteFlashDuration = f.length;
    const std::vector<TracedDraw> d = Traced(DrawTargetBarAndFlash);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].amount, f.amount) << f.frames << "/" << f.length;
    EXPECT_EQ(d[0].blend, BLEND_ADD);
  }
}

}  // namespace
