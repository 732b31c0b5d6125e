// The in-stage HUD read from the draw-call trace: how far the letterbox and
// the exhibition countdown push it, the marker, the banners, the power gauge
// by level, the boss's gauges and pips, the score and mode panels, the style
// indicator, the boss-rush banner and the screen wipe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bosses/boss.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "frame/startup.h"
#include "frontend/frontend_state.h"
#include "platform/render.h"
#include "platform/trace.h"
#include "player/player.h"
#include "stage/catalogue.h"
#include "stage/hud.h"
#include "stage/resources.h"
#include "stage/stage_state.h"

namespace {

// Image handles encode their source (catalogue row and cell, number glyph or blend mask), so a
// handle read back from the draw trace names its image.
constexpr int kCatalogue = 100000;  // + row * 64 + cell
constexpr int kDigits = 90000;      // + numberGlyphs entry
constexpr int kMasks = 95000;       // + blendImages entry

// Handle that SetUp stored for cell `cell` of the named catalogue row.
int H(const char* row, int cell = 0) { return kCatalogue + FindCatalogueRow(row) * 64 + cell; }

struct Draw {
  std::string op;
  std::vector<double> args;
  int blend, amount;
};

class Hud : public ::testing::Test {
 protected:
  // Every image table is filled with encoded handles. markedSlot 999 means no marker, and language
  // 1 gives English captions.
  void SetUp() override {
    ResetGameState();
    for (int r = 0; r < CATALOGUE_ROW_COUNT; ++r)
      for (int c = 0; c < CATALOGUE_CELLS_MAX; ++c) catalogueImages[r][c] = ImageEntry{kCatalogue + r * 64 + c, 64, 64};
    for (int i = 0; i < kNumberGlyphCount; ++i) numberGlyphs[i] = ImageEntry{kDigits + i, 19, 26};
    for (int i = 0; i < BLEND_MASK_COUNT; ++i) blendImages[i] = kMasks + i;
    player.LIFE = 500;
    player.markedSlot = 999;
    language = 1;
    stageNumber = 1;
    SetDrawTraceEnabled(true);
  }
  void TearDown() override { SetDrawTraceEnabled(false); }

  // The HUD's draws, with the arguments as numbers.
  static std::vector<Draw> Draws() {
    // Runs DrawHud once on a cleared trace and keeps ops named Draw.... Commas become spaces and
    // strtod reads until it consumes nothing, so "12,34,5" gives {12, 34, 5}.
    ClearDrawTrace();
    DrawHud();
    std::vector<Draw> out;
    for (const DrawTraceEntry& e : GetDrawTrace()) {
      if (std::strncmp(e.op, "Draw", 4) != 0) continue;
      Draw d{e.op, {}, e.blendMode, e.amount};
      std::string args = e.args;
      for (char& ch : args) ch = ch == ',' ? ' ' : ch;
      const char* p = args.c_str();
      char* end;
      for (double v = std::strtod(p, &end); end != p; v = std::strtod(p, &end)) d.args.push_back(v), p = end;
      out.push_back(d);
    }
    return out;
  }
  // The draws of one image (its handle is the image argument of the operation).
  static std::vector<Draw> Of(const std::vector<Draw>& draws, int handle) {
    std::vector<Draw> out;
    for (const Draw& d : draws) {
      // Argument position of the image handle for each draw op. 99 lies past any argument list, so
      // other ops never match.
      const size_t at = d.op == "DrawImageRotated"              ? 4
                        : d.op == "DrawImage"                   ? 2
                        : d.op == "DrawImagePart"               ? 6
                        : d.op == "DrawImageStretched"          ? 4
                        : d.op == "DrawImageWithTransitionMask" ? 2
                                                                : 99;
      if (at < d.args.size() && static_cast<int>(d.args[at]) == handle) out.push_back(d);
    }
    return out;
  }
  static std::vector<Draw> Rects(const std::vector<Draw>& draws) {
    std::vector<Draw> out;
    for (const Draw& d : draws)
      if (d.op == "DrawRectangle") out.push_back(d);
    return out;
  }
};

// Each case expects the side panels pushed out by s, the bottom bar down by t, and two fade bands
// at bandAlpha (none for -1). Band alpha follows the bars: 24 frames give 224, 12 give 112 and 10
// give 93. With 30 clear frames, 10 bars still give the full 115/144 push. ENBU alone gives 3/4 at
// 700, nothing at 600 and the full push at 800.
TEST_F(Hud, LetterboxAndExhibitionCountdownPushTheHudAway) {
  struct Case {
    int bars, enbu, clear, s, t, bandAlpha;
  };
  const Case cases[] = {
      {24, 0, 0, 115, 144, 224}, {10, 0, 30, 115, 144, 93}, {12, 0, 0, 28, 36, 112},
      {0, 700, 0, 3, 4, -1},     {0, 600, 0, 0, 0, -1},     {0, 800, 0, 115, 144, -1},
  };
  for (const Case& c : cases) {
    cinemaBarFrames = c.bars, ENBU = c.enbu, stageClearFrames = c.clear;
    const std::vector<Draw> draws = Draws();
    const std::vector<Draw> bottom = Of(draws, H("status00", 1));
    ASSERT_EQ(bottom.size(), 1u);
    EXPECT_EQ(bottom[0].args[1], 415 + c.t) << c.bars << " " << c.enbu;
    const std::vector<Draw> side = Of(draws, H("status10"));
    ASSERT_EQ(side.size(), 2u);
    EXPECT_EQ(side[0].args[0], 24 - c.s);
    EXPECT_EQ(side[1].args[0], 776 + c.s) << c.bars << " " << c.enbu;
    const std::vector<Draw> bands = Of(draws, H("fade00"));
    ASSERT_EQ(bands.size(), c.bandAlpha < 0 ? 0u : 2u);
    for (const Draw& d : bands) EXPECT_EQ(d.amount, c.bandAlpha);
  }
}

// Power 4500 is the top level: a full box 310..490 by 423..450 plus a progress box stuck at its
// left edge, both additive. Cell 9 and the status13 marker show, and the full box flickers between
// 255 and 207 with frameCounter. Power 499 is level 0, with only the progress box, ending at 489.
TEST_F(Hud, PowerGaugeByLevel) {
  power = 4500;
  frameCounter = 2;  // flicker on
  std::vector<Draw> draws = Draws();
  std::vector<Draw> boxes = Rects(draws);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(std::vector<double>(boxes[0].args.begin(), boxes[0].args.begin() + 4),
            (std::vector<double>{310, 423, 490, 450}));
  EXPECT_EQ(boxes[0].blend, BLEND_ADD);
  EXPECT_EQ(boxes[0].amount, 255);
  EXPECT_EQ(boxes[1].args[2], 310);  // no progress past the top level
  EXPECT_EQ(Of(draws, H("status02", 9)).size(), 1u);
  ASSERT_EQ(Of(draws, H("status13")).size(), 1u);
  frameCounter = 0;
  EXPECT_EQ(Rects(Draws())[0].amount, 207);

  power = 499;
  draws = Draws();
  boxes = Rects(draws);
  ASSERT_EQ(boxes.size(), 1u);  // level 0: no dim full-width box
  EXPECT_EQ(boxes[0].args[2], 489);
  EXPECT_EQ(boxes[0].blend, BLEND_ADD);
  EXPECT_EQ(Of(draws, H("status02", 0)).size(), 1u);
  EXPECT_TRUE(Of(draws, H("status13")).empty());
}

// phasesLeft 3 gives five pips at y 60: three of cell 2, then two of cell 0. A lifeMax of 0 and
// negative armor both draw their bars at width 0.
TEST_F(Hud, BossGaugesPipsAndEmptyBars) {
  BOSS_BATTLETIME = 10;
  EnemySlot& boss = enemySlots[0];
  boss.phasesLeft = 3;
  boss.E_LIFE = 100, boss.lifeMax = 0;     // no divisor: an empty bar
  boss.E_AMOR = -50, boss.armorMax = 400;  // negative: empty, not reversed
  std::vector<Draw> draws = Draws();
  std::vector<int> pips;
  for (const Draw& d : draws)
    if (d.op == "DrawImageRotated" && d.args[1] == 60) pips.push_back(static_cast<int>(d.args[4]));
  EXPECT_EQ(pips, (std::vector<int>{H("status07", 2), H("status07", 2), H("status07", 2), H("status07", 0),
                                    H("status07", 0)}));
  const std::vector<Draw> bars = Of(draws, H("bossgauge00"));
  ASSERT_EQ(bars.size(), 5u);  // ground, life twice, armor twice
  for (size_t i = 1; i < bars.size(); ++i) EXPECT_EQ(bars[i].args[4], 0) << i;

  boss.lifeMax = 400, boss.E_LIFE = 200, boss.E_AMOR = 400;
  draws = Draws();
  // The full bar width is 296, so life at 200 of 400 gives 148 and full armor gives 296.
  EXPECT_EQ(Of(draws, H("bossgauge00"))[1].args[4], 148);
  EXPECT_EQ(Of(draws, H("bossgauge00"))[3].args[4], 296);

  gameMode = GAME_MODE_PRACTICE;  // no boss gauges in practice
  EXPECT_TRUE(Of(Draws(), H("bossgauge00")).empty());
}

TEST_F(Hud, ScoreAndModePanels) {
  // Glyphs are laid out 13 per font, so font f's digit d is entry f * 13 + d.
  const auto digits = [](const std::vector<Draw>& draws, int font, int digit) {
    return Of(draws, kDigits + font * 13 + digit).size();
  };
  EXPECT_EQ(digits(Draws(), 3, 0), 8u);  // story score 0: eight zeros
  // The score shows times 10: 3000000000 does not fit a signed 32-bit integer, yet it prints as a
  // 3 and nine zeros.
  score = 300000000;                     // x 10 passes 32 bits
  std::vector<Draw> draws = Draws();
  EXPECT_EQ(digits(draws, 3, 3), 1u);
  EXPECT_EQ(digits(draws, 3, 0), 9u);

  gameMode = GAME_MODE_PRACTICE;
  // In practice mode the last hit (4, font 2), the last combo's damage of 57 (font 0) and its 6
  // hits (font 3) show while the current combo is empty. A current count of 8 takes the count's
  // place.
  lastHitDamage = 4, comboDamage = 0, lastComboDamage = 57, comboHits = 0, lastComboHits = 6;
  draws = Draws();
  EXPECT_EQ(digits(draws, 2, 4), 1u);
  EXPECT_EQ(digits(draws, 0, 5), 1u);
  EXPECT_EQ(digits(draws, 0, 7), 1u);
  EXPECT_EQ(digits(draws, 3, 6), 1u);
  EXPECT_EQ(Of(draws, H("font_39", 2)).size(), 1u);
  comboHits = 8;
  EXPECT_EQ(digits(Draws(), 3, 8), 1u);

  gameMode = GAME_MODE_BOSS_RUSH_HARD;
  difficulty = 1;
  bossRushSpellTime[0] = 0;
  // One hour, two minutes and three seconds, counted at 60 frames per second.
  bossRushSpellTime[1] = (1 * 3600 + 2 * 60 + 3) * 60;
  draws = Draws();
  EXPECT_EQ(digits(draws, 4, 3), 1u);
  EXPECT_EQ(Of(draws, kDigits + 66).size(), 2u);  // the separators
}

TEST_F(Hud, NamePlatesOfTheSuperAndTheDeclaration) {
  // The boss special runs row 1 with banner 3 and a bonus of 123. At loopTime2 10 no plate shows
  // yet, and the score's eight zeros (glyph 39, font 3's zero) remain. At 30 the plate stands at
  // (645, 20) and the bonus times 10 replaces the score.
  bossPhaseRows[1].rowKind = ROW_KIND_SPECIAL;
  bossPhaseRows[1].bannerIndex = 3;
  ActiveSpecial& phase = activeSpecials[BOSS_SPECIAL_SLOT];
  phase.active = 1, phase.rowIndex = 1, phase.currentBonus = 123, phase.loopTime2 = 10;
  std::vector<Draw> draws = Draws();
  EXPECT_TRUE(Of(draws, H("spn", 3)).empty());    // the cut-in's own name still shows
  EXPECT_EQ(Of(draws, kDigits + 39).size(), 8u);  // and so does the score

  phase.loopTime2 = 30;
  draws = Draws();
  std::vector<Draw> name = Of(draws, H("spn", 3));
  ASSERT_EQ(name.size(), 1u);
  EXPECT_EQ(name[0].args[0], 645);
  EXPECT_EQ(name[0].args[1], 20);
  EXPECT_TRUE(Of(draws, kDigits + 39).empty());  // the plate takes the score's place
  EXPECT_EQ(Of(draws, kDigits + 3).size(), 1u);  // its bonus x 10: 00001230

  language = 0;  // Japanese slides the plate in from the right
  phase.loopTime2 = 0;
  name = Of(Draws(), H("spn", 3));
  ASSERT_EQ(name.size(), 1u);
  EXPECT_EQ(name[0].args[0], 645 + 128);

  language = 1;
  // A player special in slot 0, row 5, draws its spnp plate at x 155 at loopTime2 24.
  activeSpecials[0].active = 1, activeSpecials[0].rowIndex = 5, activeSpecials[0].loopTime2 = 24;
  name = Of(Draws(), H("spnp", 5));
  ASSERT_EQ(name.size(), 1u);
  EXPECT_EQ(name[0].args[0], 155);
}

TEST_F(Hud, MarkerClosesInHoldsAndWindsDown) {
  enemySlots[5].kind = 1;
  enemySlots[5].E_X = 300;
  enemySlots[5].E_Y = 200;
  player.markedSlot = 5;
  struct Case {
    int anim;
    int cell;      // p_ef_35
    int openCell;  // p_ef_34, -1 none
  };
  // The marker's cell mirrors as markAnim runs down: 53 and 1 give cell 13, 41 and 13 give cell 1,
  // and 40 to 20 give cell 0. The ring p_ef_34 shows only at 40 (cell 7) and 33 (cell 0).
  for (const Case& c : {Case{53, 13, -1}, Case{41, 1, -1}, Case{40, 0, 7}, Case{33, 0, 0}, Case{20, 0, -1},
                        Case{13, 1, -1}, Case{1, 13, -1}}) {
    player.markAnim = static_cast<uint16_t>(c.anim);
    const std::vector<Draw> draws = Draws();
    EXPECT_FALSE(Of(draws, H("p_ef_35", c.cell)).empty()) << c.anim;
    EXPECT_EQ(Of(draws, H("p_ef_34", std::max(c.openCell, 0))).size(), c.openCell < 0 ? 0u : 1u) << c.anim;
    EXPECT_EQ(Of(draws, H("p_ef_18")).size(), 2u) << c.anim;
    EXPECT_EQ(Of(draws, H("style01", 1)).size(), 1u) << c.anim;  // English caption
  }
  // Nothing for a slot past the enemies or with the animation over.
  player.markAnim = 30;
  player.markedSlot = 999;
  EXPECT_TRUE(Of(Draws(), H("p_ef_18")).empty());
  player.markedSlot = 5;
  player.markAnim = 0;
  EXPECT_TRUE(Of(Draws(), H("p_ef_18")).empty());
}

TEST_F(Hud, ArmorBreakHalvesPartFromTheCentreAndThePhaseBreakFiltersTheScreen) {
  // At 64 frames both banner halves meet at x 400 with inverse-source blending. At 30 they stand
  // 137 either side, at 263 and 537.
  armorBreakBannerFrames = 64;
  std::vector<Draw> draws = Draws();
  ASSERT_EQ(Of(draws, H("p_ef_38", 0)).size(), 1u);
  EXPECT_EQ(Of(draws, H("p_ef_38", 0))[0].args[0], 400);
  EXPECT_EQ(Of(draws, H("p_ef_38", 1))[0].args[0], 400);
  EXPECT_EQ(Of(draws, H("p_ef_38", 0))[0].blend, BLEND_INV_SRC);
  armorBreakBannerFrames = 30;  // k 0: parted by (64 - 30) / 2
  draws = Draws();
  EXPECT_EQ(Of(draws, H("p_ef_38", 0))[0].args[0], 263);
  EXPECT_EQ(Of(draws, H("p_ef_38", 1))[0].args[0], 537);

  // A phase break takes the place of the armor break.
  BOSS_BATTLETIME = 10;
  enemySlots[0].state = ENEMY_DEFEATED;
  phaseResult = 2;
  for (int f : {60, 30}) {
    phaseBreakFrames = f;
    ClearDrawTrace();
    DrawHud();
    std::vector<std::string> filters;
    for (const DrawTraceEntry& e : GetDrawTrace())
      if (std::string(e.op) == "FilterImage") filters.push_back(e.args);
    ASSERT_EQ(filters.size(), f >= 54 ? 3u : 1u) << f;
    char level[64];
    std::snprintf(level, sizeof level, "%d,7,0,255,100,0,%d", screenMain, f >= 54 ? 230 : 255 - f * 160 / 54);
    EXPECT_EQ(filters.back(), level) << f;
    draws = Draws();
    EXPECT_TRUE(Of(draws, H("p_ef_38", 0)).empty());
    EXPECT_EQ(Of(draws, H("font_01", 4)).size(), 1u);
    EXPECT_EQ(Of(draws, H("font_42", 2)).size(), 1u);
  }
}

TEST_F(Hud, StyleIndicatorNeighboursAndSwitchSlide) {
  // Style 0 shows neighbours 1 (at x 354) and 3 (at x 447). The pies log x, y, percent and handle
  // with their green scale: 50 with green 0, and 100 with green 96 for the empty style.
  player.style = 0;
  player.styleCharge[1] = 480;  // recharging: red pie, half way
  player.styleCharge[3] = 0;
  std::vector<Draw> draws = Draws();
  // Style 0's neighbours are 1 and 3, never a cell before the first.
  const std::vector<Draw> up = Of(draws, H("status04", 1)), down = Of(draws, H("status04", 3));
  ASSERT_EQ(up.size(), 1u);
  ASSERT_EQ(down.size(), 2u);  // the spent-out neighbour is drawn again, tinted
  EXPECT_EQ(up[0].args[0], 354);
  EXPECT_EQ(down[0].args[0], 447);
  std::vector<std::string> pies;
  for (const DrawTraceEntry& e : GetDrawTrace())
    if (std::string(e.op) == "DrawImagePieGauge") pies.push_back(std::string(e.args) + "/" + std::to_string(e.scaleG));
  char pie1[64], pie3[64];
  std::snprintf(pie1, sizeof pie1, "353,9,50,%d/0", H("status14"));
  std::snprintf(pie3, sizeof pie3, "445,9,100,%d/96", H("status14"));
  EXPECT_EQ(pies, (std::vector<std::string>{pie1, pie3}));

  // The first frames of a switch from style 2 to 0: at 48 the new icons stand
  // 16 px left, at 37 they have all but arrived.
  player.prevStyle = 2;
  struct Case {
    int timer, newX, oldX;
  };
  for (const Case& c : {Case{48, 384, 400}, Case{37, 400, 416}}) {
    player.styleSwitchTimer = static_cast<int16_t>(c.timer);
    draws = Draws();
    const std::vector<Draw> current = Of(draws, H("status04", 0));
    const std::vector<Draw> before = Of(draws, H("status04", 2));
    ASSERT_FALSE(current.empty());
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(current.back().args[0], c.newX) << c.timer;
    EXPECT_EQ(before.back().args[0], c.oldX) << c.timer;
    EXPECT_EQ(current.back().amount, (48 - c.timer) * 16) << c.timer;
  }
}

TEST_F(Hud, BossRushBannerReplacesTheHudWhileTheBossIsDown) {
  gameMode = GAME_MODE_BOSS_RUSH;
  bossDownFrames = 100;
  stageNumber = 2;
  // With the boss down in boss rush the normal HUD goes and font_30 letters enter by start frame.
  // At 100, cell 2 has arrived with four echoes and cell 5 is zooming, while cell 6 and font_31
  // have not started.
  std::vector<Draw> draws = Draws();
  EXPECT_TRUE(Of(draws, H("status00", 0)).empty());
  EXPECT_EQ(Of(draws, H("e_ef_25")).size(), 2u);
  EXPECT_EQ(Of(draws, H("font_30", 2)).size(), 5u);  // from 60: arrived at 96, four echoes
  EXPECT_EQ(Of(draws, H("font_30", 5)).size(), 1u);  // from 84: zooming
  EXPECT_TRUE(Of(draws, H("font_30", 6)).empty());   // from 108
  EXPECT_TRUE(Of(draws, H("font_31", 0)).empty());   // from 120
  bossDownFrames = 130;
  draws = Draws();
  EXPECT_EQ(Of(draws, H("font_30", 2)).size(), 1u);  // its echoes over after 24 frames
  EXPECT_EQ(Of(draws, H("font_30", 5)).size(), 5u);  // 84 + 36 = 120: echoing
  ASSERT_EQ(Of(draws, H("font_31", 0)).size(), 1u);
  // At 130, font_31 stands at 400 - 0.1 * 30 * 30 = 310.
  EXPECT_EQ(Of(draws, H("font_31", 0))[0].args[0], 400 - 0.1 * 30 * 30);
  // Stage 5 spells its own letters.
  stageNumber = 5;
  EXPECT_EQ(Of(Draws(), H("font_30", 7)).size(), 1u);
}

TEST_F(Hud, ScreenWipeCoversHoldsAndUncovers) {
  struct Case {
    int frames, mask, border;
  };
  // No wipe shows at 180 or 0. Mask 1 runs from 179 to 45 with border 246, 0 or 127, and mask 0 at
  // 10 with border 170. Each wipe is one unblended draw of fade00 at (0, 0) through the mask.
  const Case cases[] = {{180, -1, 0}, {179, 1, 246}, {150, 1, 0}, {100, 1, 0}, {45, 1, 127}, {10, 0, 170}, {0, -1, 0}};
  for (const Case& c : cases) {
    wipeFrames = c.frames;
    const std::vector<Draw> wipes = Of(Draws(), H("fade00"));
    if (c.mask < 0) {
      EXPECT_TRUE(wipes.empty()) << c.frames;
      continue;
    }
    ASSERT_EQ(wipes.size(), 1u) << c.frames;
    EXPECT_EQ(wipes[0].args,
              (std::vector<double>{0, 0, static_cast<double>(H("fade00")), 1, static_cast<double>(kMasks + c.mask),
                                   static_cast<double>(c.border), 128}))
        << c.frames;
    EXPECT_EQ(wipes[0].blend, BLEND_NONE);
  }
  // While the boss is down only the wipe is drawn.
  bossDownFrames = 5;
  wipeFrames = 100;
  const std::vector<Draw> draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].op, "DrawImageWithTransitionMask");
}

}  // namespace
