// The two gimmick passes through the draw-call trace: each type's pictures,
// cells, places, turns and fades, the action prompt, the dimming during a
// super or a declared boss phase, and what the passes leave behind. Catalogue
// cells, layers and chips hold made-up handles, so every draw names its picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bosses/boss.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "platform/render.h"
#include "platform/trace.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/catalogue.h"
#include "stage/geometry.h"
#include "stage/gimmicks.h"
#include "stage/map.h"
#include "stage/resources.h"
#include "stage/stage_state.h"
#include "support/draw_trace.h"
#include "writers/map_writer.h"

namespace {

// The fake handles fall in three ranges. ImageName compares a handle against these bases from
// highest to lowest to tell which range it belongs to.
constexpr Handle kCatalogueBase = 100000;  // row r, cell c: base + 64 r + c
constexpr Handle kLayerBase = 90000;       // layer k: base + k
constexpr Handle kChipBase = 80000;        // chip c: base + c

// A handle belongs to the first range whose base it reaches. A catalogue handle decodes as row =
// offset / 64 and cell = offset % 64, so 100130 is row 2, cell 2, printed as that row's name, '#'
// and the cell. A handle below every base prints as a raw number.
std::string ImageName(Handle h) {
  if (h >= kCatalogueBase)
    return std::string(catalogueDefs[(h - kCatalogueBase) / 64].name) + "#" + std::to_string((h - kCatalogueBase) % 64);
  if (h >= kLayerBase) return "layer" + std::to_string(h - kLayerBase);
  if (h >= kChipBase) return "chip" + std::to_string(h - kChipBase);
  return "handle " + std::to_string(h);
}

// These are the short names used in the expected strings. An unlisted mode prints "?".
const char* BlendName(int blend) {
  switch (blend) {
    case BLEND_NONE: return "NONE";
    case BLEND_ALPHA: return "ALPHA";
    case BLEND_ADD: return "ADD";
    case BLEND_MUL_ALPHA: return "MULA";
    default: return "?";
  }
}

// One draw in short: "image x,y [more] BLEND amount", with a turn in
// half-degrees, a scale other than 1, a source rectangle or the far corner,
// and a colour scale other than white.
std::string Describe(const TracedDraw& d) {
  const auto& a = d.args;
  char text[200];
  if (d.op == "DrawImageRotated") {
    // a[3] is the turn in radians. Multiplying by 3600 / π gives tenths of half-degrees, which are
    // rounded and then divided by 10, so π / 2 becomes 180.0.
    const double turn = std::round(a[3] * 3600 / M_PI) / 10;
    std::snprintf(text, sizeof text, "%s %g,%g", d.image.c_str(), a[0], a[1]);
    std::string s = text;
    // to_string prints six decimals, so the text is cut one digit after the point, giving "180.0".
    if (turn != 0) s += " turn " + std::to_string(turn).substr(0, std::to_string(turn).find('.') + 2);
    // The scale, like the turn, appears only when it differs from the default, which keeps plain
    // draws short.
    if (a[2] != 1) {
      std::snprintf(text, sizeof text, " scale %g", a[2]);
      s += text;
    }
    std::snprintf(text, sizeof text, " %s %d", BlendName(d.blend), d.amount);
    s += text;
    if (d.r != 255 || d.g != 255 || d.b != 255)
      s += " rgb " + std::to_string(d.r) + "," + std::to_string(d.g) + "," + std::to_string(d.b);
    return s;
  }
  if (d.op == "DrawImagePart") {
    std::snprintf(text, sizeof text, "%s %g,%g part %g,%g,%g,%g %s %d", d.image.c_str(), a[0], a[1], a[2], a[3], a[4],
                  a[5], BlendName(d.blend), d.amount);
  } else if (d.op == "DrawImageStretched") {
    std::snprintf(text, sizeof text, "%s %g,%g to %g,%g %s %d", d.image.c_str(), a[0], a[1], a[2], a[3],
                  BlendName(d.blend), d.amount);
  } else if (d.op == "DrawImageRotatedAbout") {
    // Here the turn comes from a[5] and is printed with one decimal directly; a[2] and a[3] are
    // printed after "about".
    std::snprintf(text, sizeof text, "%s %g,%g about %g,%g turn %.1f %s %d", d.image.c_str(), a[0], a[1], a[2], a[3],
                  a[5] * 360 / M_PI, BlendName(d.blend), d.amount);
  } else {
    // Ops with no format show only their name, so an unexpected kind of draw still appears in a
    // failing list.
    return d.op;
  }
  std::string s = text;
  if (d.r != 255 || d.g != 255 || d.b != 255)
    s += " rgb " + std::to_string(d.r) + "," + std::to_string(d.g) + "," + std::to_string(d.b);
  return s;
}

// Each test starts from a reset game with trig tables, fake pictures and a fixed camera, so
// expected screen positions depend only on the instance and its state.
class GimmickDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGameState();
    BuildTrigTables();
    // Every cell is cleared first. Then each frame a row declares gets handle base + 64 × row +
    // cell, with the row's cell size.
    for (auto& row : catalogueImages)
      for (ImageEntry& cell : row) cell = NO_IMAGE_ENTRY;
    for (int row = 0; row < CountCatalogueRows(); ++row)
      for (int cell = 0; cell < catalogueDefs[row].frameCount && cell < CATALOGUE_CELLS_MAX; ++cell)
        catalogueImages[row][cell] = {kCatalogueBase + 64 * row + cell, catalogueDefs[row].cellWidth,
                                      catalogueDefs[row].cellHeight};
    // Layers get 64 × 64 and chips 32 × 32, whatever their real pictures would be.
    for (int k = 0; k < BG_LAYER_COUNT; ++k) bgLayerImages[k] = {kLayerBase + k, 64, 64};
    for (int c = 0; c < CHIP_COUNT; ++c) chipImages[c] = {kChipBase + c, 32, 32};
    stageNumber = 1;
    areaNumber = 1;
    cameraX = 100.75f;  // the passes take the camera truncated
    cameraY = 50.5f;
    shakeFrames = 4;  // a shake offset of +2
    // Keeps the character below the instances by default. The lift cases move it above to change
    // which pass draws the lift's lower half.
    player.y = 1000;
    player.state = PSTATE_STAND;
    SetColorScale(255, 255, 255);
    SetBlendMode(BLEND_NONE, 255);
    SetClipRect(0, 0, 800, 450);
  }
  // Turns the trace off even when an assertion ends a test while it is still on.
  void TearDown() override { SetDrawTraceEnabled(false); }

  // Clears the slot first so nothing from an earlier case survives. Every instance stands at
  // (400.5, 300.25), the position all expected coordinates are worked from. trait carries the line
  // index for platforms.
  static GimmickInstance& Put(int slot, int type, int state, int timer = 0, int param = 0, int trait = 0) {
    GimmickInstance& g = gimmicks[slot];
    g = GimmickInstance{};
    g.type = static_cast<int16_t>(type);
    g.selfIndex = static_cast<uint16_t>(slot);
    g.state = static_cast<int16_t>(state);
    g.timer = timer;
    g.param = static_cast<uint16_t>(param);
    g.trait = static_cast<uint16_t>(trait);
    g.x = 400.5f;
    g.y = 300.25f;
    return g;
  }
  // The line has both ends at 0 and only its angle set. Updating currentLineCount makes the new
  // line count as part of the area, and the returned index goes into the instance's trait.
  static int AddLine(int angle, uint8_t nextLine = 255) {
    AreaMap& a = areaMaps[areaNumber];
    const int index = AddTerrainLine(a, TERRAIN_FLOAT, 0, 0, 0, 0, angle, 0, 255, nextLine);
    currentLineCount = a.lineCount;
    return index;
  }

  // Records only the draws made by one pass, turns them into Describe strings in call order, and
  // switches the trace off again before returning.
  static std::vector<std::string> Pass(void (*pass)()) {
    SetDrawTraceEnabled(true);
    pass();
    std::vector<std::string> out;
    for (const TracedDraw& d : TracedDraws(ImageName)) out.push_back(Describe(d));
    SetDrawTraceEnabled(false);
    return out;
  }
  static std::vector<std::string> Back() { return Pass(DrawGimmicksBack); }
  static std::vector<std::string> Front() { return Pass(DrawGimmicksFront); }
};

using Lines = std::vector<std::string>;

// The instance stands at (400.5, 300.25), the camera at (100, 50) truncated,
// the shake +2: an offset (a, b) lands on trunc(400.5 + a) - 100, trunc(300.25 + b) - 48.
TEST_F(GimmickDraw, TrapsDrawTheirCellsPlacesTurnsAndFades) {
  // back and front list the draws expected from DrawGimmicksBack and DrawGimmicksFront, in order.
  // An empty list means that pass draws nothing for the instance.
  struct Case {
    const char* name;
    int type, state, timer, param;
    Lines back, front;
  };
  // The bear trap steps through cells 0 to 3 of trap00 and fades to alpha 127 by timer 88. Rising
  // spears stay in the back pass at timer 29 and move to the front from 31. They return to the
  // back at timer 6 of state 3. Both cage halves carry the same turn in both passes.
  const Case cases[] = {
      {"bear trap set", GIMMICK_BEAR_TRAP, 1, 0, 0, {"trap00#0 300,240 NONE 255"}, {}},
      {"bear trap snapping, shaken", GIMMICK_BEAR_TRAP, 2, 4, 0, {"trap00#1 300,241 ALPHA 255"}, {}},
      {"bear trap biting, still", GIMMICK_BEAR_TRAP, 2, 23, 0, {"trap00#2 300,240 ALPHA 255"}, {}},
      {"bear trap closed, fading", GIMMICK_BEAR_TRAP, 2, 88, 0, {"trap00#3 300,240 ALPHA 127"}, {}},
      {"bear trap broken", GIMMICK_BEAR_TRAP, 3, 52, 0, {"trap01#3 300,240 ALPHA 255"}, {}},
      {"cage whole", GIMMICK_CAGE, 2, 5, 0, {"trap03#1 300,240 NONE 255"}, {"trap03#0 300,240 NONE 255"}},
      {"cage half 0",
       GIMMICK_CAGE,
       3,
       21,
       0,
       {"trap03#5 300,240 turn 10.0 ALPHA 175"},
       {"trap03#4 300,240 turn 10.0 ALPHA 175"}},
      {"cage half 1",
       GIMMICK_CAGE,
       3,
       8,
       1,
       {"trap03#3 300,240 turn 8.0 ALPHA 255"},
       {"trap03#2 300,240 turn 8.0 ALPHA 255"}},
      {"cage missed",
       GIMMICK_CAGE,
       4,
       16,
       0,
       {"trap03#1 300,240 turn 16.0 ALPHA 127"},
       {"trap03#0 300,240 turn 16.0 ALPHA 127"}},
      {"spears set", GIMMICK_SPEAR_TRAP, 1, 0, 0, {"trap04#0 300,240 NONE 255"}, {}},
      {"spears rising", GIMMICK_SPEAR_TRAP, 2, 29, 0, {"trap04#1 300,240 NONE 255"}, {}},
      {"spears out", GIMMICK_SPEAR_TRAP, 2, 31, 0, {}, {"trap04#2 300,240 NONE 255"}},
      {"spears standing", GIMMICK_SPEAR_TRAP, 2, 40, 0, {}, {"trap04#3 300,240 NONE 255"}},
      {"spears sinking", GIMMICK_SPEAR_TRAP, 3, 1, 0, {}, {"trap04#2 300,240 NONE 255"}},
      {"spears back", GIMMICK_SPEAR_TRAP, 3, 6, 0, {"trap04#0 300,240 NONE 255"}, {}},
      {"spears firing on their own", GIMMICK_SPEAR_TRAP, 1, 0, 1, {}, {"trap05#0 300,240 NONE 255"}},
      {"cage trigger", GIMMICK_CAGE_SWITCH, 1, 0, 0, {}, {}},
      {"water", GIMMICK_WATER, 2, 0, 0, {}, {}},
  };
  // SetUp runs again for each case so the previous case leaves nothing behind. Trait 999 names no
  // line added here.
  for (const Case& c : cases) {
    SetUp();
    Put(3, c.type, c.state, c.timer, c.param, 999);
    EXPECT_EQ(Back(), c.back) << c.name;
    EXPECT_EQ(Front(), c.front) << c.name;
  }
}

// Each case sets the stage and puts a line with the given angle and nextLine under slot 0, with
// the line index as trait. A plank's drawn turn is the line angle taken the other way round: 60
// draws at 720 − 60 = 660.0, 700 at 20.0, and 0 at a full 720.0.
TEST_F(GimmickDraw, PlatformsFollowTheirLines) {
  struct Case {
    const char* name;
    int stage, type, state, timer, facing, angle, nextLine;
    float playerY;
    Lines back, front;
  };
  // The island's line counts 5400 per turn, so 5100 draws at (5400 − 5100) / 7.5 = 40.0. A stage-4
  // lift draws its top 96 rows in back and its lower 96 in front while the character is above it
  // (y 200), and both halves in back when it is below (y 300). nextLine selects the lock mark, and
  // timer 48 tints both halves 255,128,0.
  const Case cases[] = {
      {"launcher seesaw",
       4,
       GIMMICK_SEESAW,
       2,
       0,
       0,
       60,
       255,
       1000,
       {"layer8 300,292 NONE 255", "layer7 300,260 turn 660.0 NONE 255", "layer6 604,687 NONE 255"},
       {}},
      {"balance seesaw",
       4,
       GIMMICK_SEESAW,
       1,
       0,
       1,
       700,
       255,
       1000,
       {"layer8 300,292 NONE 255", "layer7 300,260 turn 20.0 NONE 255"},
       {}},
      {"island", 3, GIMMICK_FLOATING_ISLAND, 1, 0, 0, 5100, 255, 1000, {"layer9 300,300 turn 40.0 NONE 255"}, {}},
      {"pendulum",
       3,
       GIMMICK_PENDULUM,
       1,
       0,
       0,
       540,
       255,
       1000,
       {"layer10 300,260 about 128,32 turn 180.0 NONE 255"},
       {}},
      {"raft", 2, GIMMICK_PENDULUM, 1, 0, 0, 0, 255, 1000, {"layer11 300,260 about 128,32 turn 720.0 NONE 255"}, {}},
      {"stage-4 lift, character above",
       4,
       GIMMICK_LIFT,
       1,
       0,
       0,
       0,
       3,
       200,
       {"layer6 220,156 part 0,0,160,96 NONE 255"},
       {"layer6 220,156 part 0,96,160,96 NONE 255"}},
      {"stage-4 lift blinking, character below",
       4,
       GIMMICK_LIFT,
       1,
       48,
       0,
       0,
       2,
       300,
       {"layer6 220,156 part 0,0,160,96 NONE 255 rgb 255,128,0",
        "layer6 220,156 part 0,96,160,96 NONE 255 rgb 255,128,0"},
       {}},
      {"stage-4 lift between blinks",
       4,
       GIMMICK_LIFT,
       1,
       50,
       0,
       0,
       2,
       300,
       {"layer6 220,156 part 0,0,160,96 NONE 255", "layer6 220,156 part 0,96,160,96 NONE 255"},
       {}},
      {"stage-4 lift locked",
       4,
       GIMMICK_LIFT,
       1,
       30,
       0,
       0,
       1,
       300,
       {"layer6 220,156 part 0,0,160,96 NONE 255", "layer6 220,156 part 0,96,160,96 NONE 255"},
       {"emo08#5 300,156 scale 0.75 NONE 255"}},
      {"stage-4 lift opened",
       4,
       GIMMICK_LIFT,
       1,
       168,
       0,
       0,
       0,
       300,
       {"layer6 220,156 part 0,0,160,96 NONE 255", "layer6 220,156 part 0,96,160,96 NONE 255"},
       {"emo08#4 300,156 scale 0.75 ALPHA 127"}},
      {"lift elsewhere",
       2,
       GIMMICK_LIFT,
       1,
       0,
       0,
       0,
       0,
       300,
       {"layer13 -20,172 part 0,0,640,96 NONE 255", "layer13 -641,204 part 0,0,640,96 NONE 255"},
       {"layer13 -20,172 part 0,96,640,96 NONE 255", "layer13 -641,204 part 0,96,640,96 NONE 255"}},
  };
  for (const Case& c : cases) {
    SetUp();
    stageNumber = c.stage;
    player.y = c.playerY;
    const int line = AddLine(c.angle, static_cast<uint8_t>(c.nextLine));
    GimmickInstance& g = Put(0, c.type, c.state, c.timer, 4, line);
    g.facing = static_cast<uint8_t>(c.facing);
    EXPECT_EQ(Back(), c.back) << c.name;
    EXPECT_EQ(Front(), c.front) << c.name;
  }
  // A gimmick with no line draws with its line's values taken as 0.
  SetUp();
  // The seesaw with trait 200 has no line and draws as if its angle were 0, so the arm turns a
  // full 720.0.
  GimmickInstance& seesaw = Put(0, GIMMICK_SEESAW, 1, 0, 4, 200);
  seesaw.facing = 1;
  EXPECT_EQ(Back(), (Lines{"layer8 300,292 NONE 255", "layer7 300,260 turn 720.0 NONE 255"}));
  // The island hides while the knocked-out character flashes in a boss fight.
  Put(0, GIMMICK_FLOATING_ISLAND, 1, 0, 4, 200);
  // With these character values the island still draws while BOSS_BATTLETIME is 0. It vanishes
  // once BOSS_BATTLETIME is nonzero.
  player.state = 9;
  player.hitKind = 16;
  player.hitStop = 3;
  BOSS_BATTLETIME = 0;
  EXPECT_EQ(Back().size(), 1u);
  BOSS_BATTLETIME = 5;
  EXPECT_EQ(Back().size(), 0u);
}

// Only stages 2 and 3 draw the block as 3 × 3 chips, stepping 32 px from (268, 236) to (332, 300).
// On other stages only the gate in slot 1 draws.
TEST_F(GimmickDraw, FallingBlocksDrawNineChipsOnStagesTwoAndThreeAndKeepTheirTint) {
  for (int stage : {1, 2, 3, 4}) {
    SetUp();
    stageNumber = stage;
    Put(0, GIMMICK_FALLING_BLOCK, 2);
    Put(1, GIMMICK_GATE, 1, 0, 0, 1);
    const Lines drawn = Back();
    const bool chips = stage == 2 || stage == 3;
    ASSERT_EQ(drawn.size(), chips ? 10u : 1u) << stage;
    if (!chips) continue;
    EXPECT_EQ(drawn[0], "chip154 268,236 NONE 255 rgb 240,210,240");
    EXPECT_EQ(drawn[4], "chip240 300,268 NONE 255 rgb 240,210,240");
    EXPECT_EQ(drawn[8], "chip221 332,300 NONE 255 rgb 240,210,240");
    // The next instance keeps the block's tint.
    EXPECT_EQ(drawn[9], "layer11 292,332 NONE 255 rgb 240,210,240");
  }
}

// The gate with param 128 draws at y 460, 128 below the 332 of a param-0 gate in the falling-block
// test. Each switch draws its lever and then its base from source row 96. The lever's source row
// follows trait (1 → 0, 2 → 32, 0 → -32). With gimmickLink 1, the first switch's lever sits at 240
// instead of 231.
TEST_F(GimmickDraw, GatesSinkAndTheThrownLeverHangsLower) {
  stageNumber = 3;
  player.gimmickLink = 1;
  Put(0, GIMMICK_GATE, 1, 0, 128, 2);
  Put(1, GIMMICK_GATE_SWITCH, 1, 0, 0, 1);
  Put(2, GIMMICK_GATE_SWITCH, 1, 0, 0, 2);
  Put(3, GIMMICK_GATE_SWITCH, 1, 0, 0, 0);
  EXPECT_EQ(Back(), (Lines{"layer11 292,460 NONE 255", "layer12 268,240 part 0,0,64,32 NONE 255",
                           "layer12 268,236 part 0,96,64,32 NONE 255", "layer12 268,231 part 0,32,64,32 NONE 255",
                           "layer12 268,236 part 0,96,64,32 NONE 255", "layer12 268,231 part 0,-32,64,32 NONE 255",
                           "layer12 268,236 part 0,96,64,32 NONE 255"}));
  // Nothing here draws in the front pass.
  EXPECT_EQ(Front(), Lines{});
}

TEST_F(GimmickDraw, PromptMarksOverSwitchesAndSeesaws) {
  frameCounter = 17;  // f mod 15 = 2, f mod 30 = 17
  // The mark is four draws: two style00 rings tinted 255,128,0, then two font_26 glyphs, the
  // second added and scaled 1.85.
  const Lines mark{"style00#0 300,220 turn 204.0 scale 0.22 ADD 55 rgb 255,128,0",
                   "style00#0 300,220 turn 204.0 scale 0.2 ALPHA 144 rgb 255,128,0", "font_26#1 300,220 ALPHA 187",
                   "font_26#1 300,220 scale 1.85 ADD 27"};
  // The whirlwind switch shows it whenever it waits in state 2.
  Put(0, GIMMICK_WHIRLWIND_SWITCH, 2);
  EXPECT_EQ(Back(), mark);
  // In state 3 the whirlwind switch draws nothing at all, mark included.
  Put(0, GIMMICK_WHIRLWIND_SWITCH, 3);
  EXPECT_EQ(Back(), Lines{});
  // A gate switch only while the prompt is its own.
  player.gimmickLink = 2;
  // With gimmickFlag still 0, only the lever and its base draw. The mark joins when gimmickFlag is
  // 1 and gimmickValue is 0, and leaves again when the value is 1.
  Put(0, GIMMICK_GATE_SWITCH, 1, 0, 0, 1);
  EXPECT_EQ(Back().size(), 2u);
  player.gimmickFlag = 1;
  player.gimmickValue = 0;
  Lines withMark{"layer12 268,231 part 0,0,64,32 NONE 255", "layer12 268,236 part 0,96,64,32 NONE 255"};
  withMark.insert(withMark.end(), mark.begin(), mark.end());
  EXPECT_EQ(Back(), withMark);
  player.gimmickValue = 1;
  EXPECT_EQ(Back().size(), 2u);
  // The seesaw's sits to its upper right.
  player.gimmickValue = 0;
  // The seesaw draws its two plank pieces and then the mark at (388, 174), 88 right of and 46
  // above the spot a switch's mark uses.
  Put(0, GIMMICK_SEESAW, 1, 0, 4, 200).facing = 1;
  const Lines seesaw = Back();
  ASSERT_EQ(seesaw.size(), 6u);
  EXPECT_EQ(seesaw[2], "style00#0 388,174 turn 204.0 scale 0.22 ADD 55 rgb 255,128,0");
  // A long run does not overflow the mark's turn.
  frameCounter = 2000000000;
  Put(0, GIMMICK_WHIRLWIND_SWITCH, 2);
  EXPECT_EQ(Back()[0], "style00#0 300,220 turn 240.0 scale 0.25 ADD 42 rgb 255,128,0");
}

// With frameCounter 2 and state 1, the ley line draws only in the front pass: a multiplied shadow
// and an added glow over the same rectangle, (220, 124) to (380, 264).
TEST_F(GimmickDraw, LeyLinesGlowThenRaiseTheirPillar) {
  frameCounter = 2;  // the flicker is on
  Put(0, GIMMICK_CHIMYAKU, 1);
  EXPECT_EQ(Back(), Lines{});
  EXPECT_EQ(Front(), (Lines{"p_ef_40#0 220,124 to 380,264 MULA 160", "p_ef_39#0 220,124 to 380,264 ADD 152"}));
  struct Case {
    int timer, sub;
    Lines front;
  };
  // From state 3 the rectangle's top rises and widens while the bottom stays at 264. Timer 31
  // still matches state 1. By timer 40 the top reaches y 4 and a second added glow appears, and by
  // 96 the alphas drop to 48 and 127.
  const Case cases[] = {
      {31, 0, {"p_ef_40#0 220,124 to 380,264 MULA 160", "p_ef_39#0 220,124 to 380,264 ADD 152"}},
      {40,
       0,
       {"p_ef_40#0 205,4 to 395,264 MULA 160", "p_ef_39#0 205,4 to 395,264 ADD 255",
        "p_ef_39#0 205,4 to 395,264 ADD 255"}},
      {40,
       2,  // slow motion, half a tick on: t = 40.5
       {"p_ef_40#0 204,-1 to 396,264 MULA 160", "p_ef_39#0 204,-1 to 396,264 ADD 255",
        "p_ef_39#0 204,-1 to 396,264 ADD 255"}},
      {96,
       0,
       {"p_ef_40#0 200,-36 to 400,264 MULA 48", "p_ef_39#0 200,-36 to 400,264 ADD 127",
        "p_ef_39#0 200,-36 to 400,264 ADD 127"}},
  };
  for (const Case& c : cases) {
    Put(0, GIMMICK_CHIMYAKU, 3, c.timer);
    // With slow motion on, subStep 2 draws half a tick further on, moving the top 5 px, from 4 to
    // -1.
    slowMotionFrames = c.sub > 0 ? 10 : 0;
    subStep = c.sub;
    EXPECT_EQ(Front(), c.front) << c.timer << " " << c.sub;
  }
}

// Slot 0 holds the gate, slot 2 the whirlwind switch with its four-draw mark, and slot 5 the bear
// trap, giving six draws in that order.
TEST_F(GimmickDraw, SupersAndDeclaredPhasesDimEveryInstanceAndThePassEndsWhite) {
  stageNumber = 3;
  frameCounter = 17;
  Put(0, GIMMICK_GATE, 1, 0, 0, 1);
  Put(2, GIMMICK_WHIRLWIND_SWITCH, 2);
  Put(5, GIMMICK_BEAR_TRAP, 1);
  struct Case {
    const char* name;
    bool super, phase;
    int row, rowKind;
    bool dimmed;
  };
  const Case cases[] = {
      {"nothing runs", false, false, 0, 0, false},         {"a super", true, false, 0, 0, true},
      {"a declared phase", false, true, 3, 1, true},       {"an ordinary phase", false, true, 3, 0, false},
      {"a row past the table", false, true, 12, 1, false},
  };
  for (const Case& c : cases) {
    // activeSpecials[0] acts as a super. activeSpecials[2] acts as a boss phase whose row kind
    // decides the dimming. Row 12 lies past bossPhaseRows and never dims.
    activeSpecials[0].active = c.super ? 1 : 0;
    activeSpecials[2].active = c.phase ? 1 : 0;
    activeSpecials[2].rowIndex = static_cast<uint8_t>(c.row);
    // Every row gets the same kind, so whichever row rowIndex names has it.
    for (SpecialAttackRow& r : bossPhaseRows) r.rowKind = static_cast<uint8_t>(c.rowKind);
    SetColorScale(255, 255, 255);
    // This snapshot shows the pass writes nothing into the instances.
    GimmickInstance before[GIMMICK_COUNT];
    std::memcpy(before, gimmicks, sizeof gimmicks);
    SetDrawTraceEnabled(true);
    DrawGimmicksBack();
    const std::vector<TracedDraw> draws = TracedDraws(ImageName);
    SetDrawTraceEnabled(false);
    // Dimming drops red to 128 on draws that take the pass's tint. The mark's own tint (g 128) and
    // its white glyph are unaffected.
    ASSERT_EQ(draws.size(), 6u) << c.name;
    const int dim = c.dimmed ? 128 : 255;
    // The gate, the bear trap, and the mark's ring until the mark sets its own tint.
    for (int i : {0, 5}) EXPECT_EQ(draws[i].r, dim) << c.name << " " << i;
    EXPECT_EQ(draws[1].g, 128) << c.name;  // the mark's own tint
    EXPECT_EQ(draws[3].r, 255) << c.name;  // and its white
    int r, g, b;
    // Whatever tint the pass set along the way, it leaves the colour scale white for the draws
    // that follow.
    GetColorScale(&r, &g, &b);
    EXPECT_EQ(r + g + b, 3 * 255) << c.name;
    EXPECT_EQ(std::memcmp(before, gimmicks, sizeof gimmicks), 0) << c.name;
  }
}

}  // namespace
