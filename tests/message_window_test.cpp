// The message window: when it shows, where it lies and how it opens and
// closes (through the draw-call trace), the glyphs and lines of its text, the
// portrait, and the panel's pixels on screenMain.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "frame/save.h"
#include "platform/render.h"
#include "platform/trace.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/catalogue.h"
#include "stage/message.h"
#include "stage/resources.h"
#include "stage/scenario.h"
#include "stage/stage_state.h"

namespace {

// Values for the language global.
constexpr int JP = 0, EN = 1, CS = 2;
// Fake image handles that name what was drawn.
constexpr int kBorder = 5000;  // + cell of t_window00
constexpr int kTail = 5100;    // + cell of t_window01
constexpr int kTexture = 5200;
constexpr int kFace = 5300;   // + portrait cell
constexpr int kSheet = 6000;  // + Japanese sheet entry

// The catalogue rows are looked up by name once and are used in SetUp to install fake entries.
const int kFaceRow = FindCatalogueRow("face_00");
const int kBorderRow = FindCatalogueRow("t_window00");
const int kTailRow = FindCatalogueRow("t_window01");
const int kTextureRow = FindCatalogueRow("t_window02");

// A script whose first byte is not zero, so a message counts as showing; a cursor on a zero byte
// draws nothing.
uint8_t kScript[] = "x";

// Each case sets up a message for speaker 1 (the player at (300, 300)) and reads back the draw
// trace. The fake image handles identify each part of the window in the trace.
class MessageWindow : public ::testing::Test {
 protected:
  // The draw targets (main, blur, alphaA) and the two message fonts, made once
  // and handed to the game after each reset.
  static inline Handle targets[3];
  static inline FontHandle fonts[2];
  // Main and blur are drawable 800 × 450 targets, and alphaA also keeps alpha. Made once for the
  // suite and handed to the game after each reset.
  static void SetUpTestSuite() {
    SetCreateDrawableFlag(1);
    targets[0] = CreateRenderTarget(800, 450);
    targets[1] = CreateRenderTarget(800, 450);
    SetCreateWithAlphaFlag(1);
    targets[2] = CreateRenderTarget(800, 450);
    SetCreateWithAlphaFlag(0);
    SetCreateDrawableFlag(0);
    // Fonts of 22 and 18 px stand in for the two message fonts.
    fonts[0] = CreateFontHandle("DejaVu Sans", 22, 6, FONT_TYPE_SMOOTH);
    fonts[1] = CreateFontHandle("DejaVu Sans", 18, 6, FONT_TYPE_SMOOTH);
  }
  static void TearDownTestSuite() {
    for (Handle t : targets) DeleteImage(t);
  }

  // Default case: Japanese, speaker 1, no portrait (code 99), 10 glyphs by 2 lines, no tracked
  // enemies and the trace on.
  void SetUp() override {
    ResetGameState();
    screenMain = targets[0];
    screenBlur = targets[1];
    screenAlphaA = targets[2];
    messageFonts[0] = fonts[0];
    messageFonts[1] = fonts[1];
    // Each cell gets its own handle (5000 + cell, 5100 + cell and so on), so a traced draw tells
    // which cell was used.
    for (int c = 0; c < 16; ++c) catalogueImages[kBorderRow][c] = ImageEntry{kBorder + c, 16, 16};
    for (int c = 0; c < 2; ++c) catalogueImages[kTailRow][c] = ImageEntry{kTail + c, 20, 32};
    catalogueImages[kTextureRow][0] = ImageEntry{kTexture, 800, 450};
    for (int c = 0; c < 10; ++c) catalogueImages[kFaceRow][c] = ImageEntry{kFace + c, 150, 160};
    // The Japanese sheets become handles 6000 + i, which is how the glyph tests tell side 0's
    // sheets (6000, 6001) from side 1's (6002, 6003).
    for (int i = 0; i < JP_FONT_SHEETS; ++i) jpFontImages[i] = kSheet + i;
    language = JP;
    scriptCursor = kScript;
    scenarioPart = SCENARIO_AREA_START;
    inputMode = INPUT_MESSAGE;
    speaker = 1;
    portraits[0] = portraits[1] = 99;
    // 6 frames is past the size easing, so the window has its full size unless a case lowers it.
    messageFrames = 6;
    messageWidth = 10, messageLines = 2;
    player.x = 300, player.y = 300;
    // NO_SLOT in every entry, so speakers 3 and 4 have no anchor until a case sets one.
    for (int32_t& t : trackedEnemies) t = NO_SLOT;
    SetDrawTraceEnabled(true);
  }
  void TearDown() override { SetDrawTraceEnabled(false); }

  static bool Is(const DrawTraceEntry& e, const char* op) { return std::strcmp(e.op, op) == 0; }
  // The image handle among a draw's arguments (its position differs per operation).
  static int HandleOf(const DrawTraceEntry& e) {
    int v[10] = {};
    const int n = std::sscanf(e.args, "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
                              &v[7], &v[8], &v[9]);
    // For example, "158,40,5300,1" gives 5300.
    if (Is(e, "DrawImage") || Is(e, "DrawImageMirrored")) return n >= 3 ? v[2] : -1;
    if (Is(e, "DrawImageStretched")) return n >= 5 ? v[4] : -1;
    if (Is(e, "DrawImagePartStretched")) return n >= 9 ? v[8] : -1;
    return -1;
  }

  // Where the window lay: its text area (the white box of the panel shape),
  // the tail shape's place ("none", or x,y with "m" when mirrored), the
  // panel's alpha and the border's.
  static std::string Summary() {
    std::string box = "-", tail = "none";
    int panel = -1, text = -1;
    for (const DrawTraceEntry& e : GetDrawTrace()) {
      // The panel shape's text area is the rectangle drawn in opaque white.
      if (Is(e, "DrawRectangle") && std::strstr(e.args, "0xFFFFFFFF")) {
        int x1, y1, x2, y2;
        std::sscanf(e.args, "%d,%d,%d,%d", &x1, &y1, &x2, &y2);
        box = std::to_string(x1) + "," + std::to_string(y1) + "," + std::to_string(x2) + "," + std::to_string(y2);
      }
      const int h = HandleOf(e);
      // Only tail cell 1 is the shape drawn where the tail lies. Its x, y are taken from the draw.
      if (h == kTail + 1) {
        int x, y;
        std::sscanf(e.args, "%d,%d", &x, &y);
        tail = std::to_string(x) + "," + std::to_string(y) + (Is(e, "DrawImageMirrored") ? "m" : "");
      }
      // The panel's strength is the alpha of drawing screenAlphaA back onto the screen.
      if (Is(e, "DrawImage") && h == screenAlphaA) panel = e.amount;
      // Border cell 0's draw alpha stands for the strength of the text layer.
      if (h == kBorder) text = e.amount;
    }
    return "box " + box + " tail " + tail + " panel " + std::to_string(panel) + " text " + std::to_string(text);
  }

  // The draws of one image range, as "op(args)".
  static std::vector<std::string> DrawsOf(int first, int last) {
    std::vector<std::string> out;
    for (const DrawTraceEntry& e : GetDrawTrace()) {
      const int h = HandleOf(e);
      if (h >= first && h <= last) out.push_back(std::string(e.op) + "(" + e.args + ")");
    }
    return out;
  }
  // Each text draw as its arguments plus " a" and its alpha.
  static std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const DrawTraceEntry& e : GetDrawTrace())
      if (Is(e, "DrawTextWithFont")) out.push_back(std::string(e.args) + " a" + std::to_string(e.amount));
    return out;
  }
};

// ---- When nothing is drawn --------------------------------------------------

TEST_F(MessageWindow, NothingIsDrawnWithoutAMessageToShow) {
  static uint8_t end[] = "";
  struct Case {
    const char* what;
    void (*set)();
    bool drawn;
  };
  // Only an opening animation overrides messageWait. Speakers 3 and 4 take trackedEnemies[1] and
  // [2], and speaker 5 has no anchor at all.
  const Case cases[] = {
      {"a message shows", [] {}, true},
      {"the cursor on a zero byte", [] { scriptCursor = end; }, false},
      {"no cursor", [] { scriptCursor = nullptr; }, false},
      {"no script part", [] { scenarioPart = SCENARIO_NONE; }, false},
      {"speaker 0", [] { speaker = 0; }, false},
      {"waiting while still", [] { messageWait = 5; }, false},
      {"waiting while opening", [] { messageWait = 5, windowAnim = 6; }, true},
      {"hidden", [] { windowHidden = 1; }, false},
      {"speaker 4 tracked outside the enemies", [] { speaker = 4, trackedEnemies[2] = 64; }, false},
      {"speaker 3 tracked as none", [] { speaker = 3, trackedEnemies[1] = NO_SLOT; }, false},
      {"speaker 5 has no anchor", [] { speaker = 5; }, false},
  };
  // SetUp and TearDown are called per row, so each row starts from the default message with a
  // fresh trace.
  for (const Case& c : cases) {
    SetUp();
    c.set();
    DrawMessageWindow(speaker, 22);
    // Drawn means any trace entry at all.
    EXPECT_EQ(!GetDrawTrace().empty(), c.drawn) << c.what;
    TearDown();
  }
}

// ---- Size, placement and animation -------------------------------------------

TEST_F(MessageWindow, SizePlacementAndAnimation) {
  struct Case {
    const char* what;
    int lang, size, width, lines;
    void (*set)();
    const char* want;
  };
  // The bottom of the box stays at 192 while its height grows upward by 26 per line at 22 px or 21
  // at 18 px: JP 22 with 2 lines gives 192 − 52 = 140. The box starts 128 left of the speaker, and
  // the tail sits 10 left of it. In closing and quip cases the alpha fits a twelfth per step:
  // windowAnim 6 gives 234 × 6 / 12 = 117 for a normal panel, 192 × 6 / 12 = 96 for a quip and 255
  // × 6 / 12 = 127 for text.
  const Case cases[] = {
      // Sizes: W per language, H = lines x (26 or 21); speaker 1 at (300, 300), camera 0.
      {"JP 22", JP, 22, 10, 2, [] {}, "box 172,140,500,192 tail 290,191 panel 234 text 255"},
      {"JP 18", JP, 18, 10, 1, [] {}, "box 172,171,460,192 tail 290,191 panel 234 text 255"},
      {"EN 22", EN, 22, 221, 3, [] {}, "box 172,114,511,192 tail 290,191 panel 234 text 255"},
      {"EN 18", EN, 18, 221, 3, [] {}, "box 172,129,470,192 tail 290,191 panel 234 text 255"},
      {"CS 22", CS, 22, 30, 2, [] {}, "box 172,140,500,192 tail 290,191 panel 234 text 255"},
      {"CS 18", CS, 18, 31, 1, [] {}, "box 172,171,465,192 tail 290,191 panel 234 text 255"},
      // Flips left of the speaker past camera x + 450; a narrow window flips by 192.
      {"player at screen x 600 flips left", JP, 22, 10, 2, [] { player.x = 600; },
       "box 400,140,728,192 tail 590,191m panel 234 text 255"},
      {"narrow window flips by 192", JP, 22, 2, 2, [] { player.x = 600; },
       "box 536,140,696,192 tail 590,191m panel 234 text 255"},
      {"the camera decides the flip", JP, 22, 10, 2, [] { player.x = 1400, cameraX = 1000; },
       "box 272,140,600,192 tail 390,191 panel 234 text 255"},
      // Clamps at the edges.
      {"left and top edges", JP, 22, 10, 2, [] { player.x = 10, player.y = 50; },
       "box 32,-20,360,32 tail 38,31 panel 234 text 255"},
      {"right and bottom edges", JP, 22, 10, 2, [] { player.x = 1790, player.y = 700, cameraX = 1000; },
       "box 440,314,768,366 tail 722,365m panel 234 text 255"},
      // Other speakers.
      {"speaker 2 is slot 0, flipped past 350", JP, 22, 10, 2,
       [] { speaker = 2, enemySlots[0].E_X = 360, enemySlots[0].E_Y = 300; },
       "box 160,140,488,192 tail 350,191m panel 234 text 255"},
      {"speaker 3 is tracked entry 1, flipped past 400", JP, 22, 10, 2,
       [] { speaker = 3, trackedEnemies[1] = 5, enemySlots[5].E_X = 390, enemySlots[5].E_Y = 300; },
       "box 262,140,590,192 tail 380,191 panel 234 text 255"},
      // Quips: no tail, bottom corners, sliding out.
      {"quip of speaker 1", JP, 18, 10, 1, [] { scenarioPart = SCENARIO_QUIP; },
       "box 0,400,288,421 tail none panel 192 text 255"},
      {"quip of speaker 2 sliding in from the right", JP, 18, 10, 3,
       [] { scenarioPart = SCENARIO_QUIP, speaker = 2, windowAnim = 6; },
       "box 515,367,803,430 tail none panel 96 text 127"},
      {"quip of speaker 1 sliding in from the left", JP, 18, 10, 1,
       [] { scenarioPart = SCENARIO_QUIP, windowAnim = 6; }, "box -3,400,285,421 tail none panel 96 text 127"},
      {"a quip in the menus hangs by its speaker", JP, 22, 10, 2,
       [] { scenarioPart = SCENARIO_QUIP, inputMode = INPUT_MENU; },
       "box 172,140,500,192 tail 290,191 panel 234 text 255"},
      // Opening and closing.
      {"closing starts at full strength", JP, 22, 10, 2, [] { windowAnim = -12; },
       "box 172,140,500,192 tail 290,191 panel 234 text 255"},
      {"closing ends at a twelfth, 12 lower", JP, 22, 10, 2, [] { windowAnim = -1; },
       "box 172,152,500,204 tail 290,203 panel 19 text 21"},
      {"opening starts unseen, 12 lower", JP, 22, 10, 2, [] { windowAnim = 12; },
       "box 172,152,500,204 tail 290,203 panel 0 text 0"},
      // The first 6 frames ease from the previous size (4 glyphs, 1 line).
      {"frame 0 has the previous size", JP, 22, 10, 3,
       [] { messageFrames = 0, prevMessageWidth = 4, prevMessageLines = 1; },
       "box 172,166,374,192 tail 290,191 panel 234 text 255"},
      {"frame 3 is half way", JP, 22, 10, 3, [] { messageFrames = 3, prevMessageWidth = 4, prevMessageLines = 1; },
       "box 172,140,437,192 tail 290,191 panel 234 text 255"},
      {"after a close it grows from nothing", JP, 22, 10, 3, [] { messageFrames = 1; },
       "box 172,179,325,192 tail 290,191 panel 234 text 255"},
      {"no easing while closing", JP, 22, 10, 3,
       [] { messageFrames = 1, windowAnim = -12, prevMessageWidth = 4, prevMessageLines = 1; },
       "box 172,114,500,192 tail 290,191 panel 234 text 255"},
  };
  // Width and lines are set before c.set(), so a row's lambda can still change them.
  for (const Case& c : cases) {
    SetUp();
    language = c.lang;
    messageWidth = c.width, messageLines = c.lines;
    c.set();
    DrawMessageWindow(speaker, c.size);
    EXPECT_EQ(Summary(), c.want) << c.what;
    TearDown();
  }
}

// ---- Portraits -------------------------------------------------------------------

TEST_F(MessageWindow, PortraitByCodeSideAndPlacement) {
  struct Case {
    const char* what;
    int code;
    void (*set)();
    std::vector<std::string> want;
  };
  // Codes 0 to 9 pick face cells 5300 + code and shift some codes right (7 by 6, 3 by 2). The
  // portrait is mirrored when the window flips; quips place it at y 300.
  const Case cases[] = {
      {"code 0 draws cell 0", 0, [] {}, {"DrawImage(158,40,5300,1)"}},
      {"code 7 is nudged 6", 7, [] {}, {"DrawImage(164,40,5307,1)"}},
      {"code 3 is nudged 2", 3, [] {}, {"DrawImage(160,40,5303,1)"}},
      {"mirrored at the right end", 5, [] { player.x = 600; }, {"DrawImageMirrored(590,40,5305,1)"}},
      {"the side's code is used", 2, [] { speakerSide = 1, portraits[0] = 4; }, {"DrawImage(158,40,5302,1)"}},
      {"quip of speaker 1 slides by d",
       7,
       [] { scenarioPart = SCENARIO_QUIP, windowAnim = 6; },
       {"DrawImage(-22,300,5307,1)"}},
      {"quip of speaker 2 mirrored",
       7,
       [] { scenarioPart = SCENARIO_QUIP, speaker = 2, windowAnim = -3; },
       {"DrawImageMirrored(682,300,5307,1)"}},
      {"99 before any header: none", 99, [] {}, {}},
      {"10 and above: none", 10, [] {}, {}},
      {"a letter code: none", 'Q', [] {}, {}},
  };
  for (const Case& c : cases) {
    SetUp();
    // Both sides get the code, so only a row that changes speakerSide can tell which side's entry
    // is read: with side 1, portraits[1] (2) is used.
    portraits[0] = portraits[1] = static_cast<uint16_t>(c.code);
    c.set();
    // Quips are drawn at 18 px and other messages at 22 px, as in the window.
    DrawMessageWindow(speaker, scenarioPart == SCENARIO_QUIP ? 18 : 22);
    EXPECT_EQ(DrawsOf(kFace, kFace + 99), c.want) << c.what;
    TearDown();
  }
}

// ---- Japanese glyphs -------------------------------------------------------------

TEST_F(MessageWindow, JapaneseGlyphCells) {
  struct Case {
    uint32_t code;
    int side;
    bool ok;
    int sheet, cell;
  };
  // From 0x8140 the codes run on in 4278-cell sheets: 4277 is the last cell of sheet 0, 4278 is
  // cell 0 of sheet 1, and side 1 uses sheets 2 and 3. Single bytes take cell byte − 32, so 'A'
  // (65) is cell 33. Codes below 32, trails below 0x40, codes past two sheets and side 2 are
  // rejected.
  const Case cases[] = {
      {0x8140, 0, true, 0, 0},
      {0x8140 + 4277, 0, true, 0, 4277},
      {0x8140 + 4278, 0, true, 1, 0},
      {0x8140 + 4278, 1, true, 3, 0},
      {'A', 0, true, 0, 33},
      {'A', 1, true, 2, 33},
      {' ', 0, true, 0, 0},
      {0xE5, 0, true, 0, 197},   // kept: single glyphs, as the interpreter stores them
      {0x1F, 0, false, 0, 0},    // a byte below 32
      {0x8120, 0, false, 0, 0},  // lead 0x81, trail below 0x40
      {0x8140 + 2 * 4278, 0, false, 0, 0},
      {0xFFFFFFFF, 0, false, 0, 0},
      {'A', 2, false, 0, 0},
  };
  for (const Case& c : cases) {
    // Set to -1 so that a rejected code leaves no answer to compare.
    int sheet = -1, cell = -1;
    EXPECT_EQ(JapaneseGlyphCell(c.code, c.side, &sheet, &cell), c.ok) << std::hex << c.code;
    // The sheet and cell are combined into one number so a single message reports both.
    if (c.ok) EXPECT_EQ(sheet * 10000 + cell, c.sheet * 10000 + c.cell) << std::hex << c.code;
  }
}

TEST_F(MessageWindow, JapaneseTextShadowsSidesAndQuips) {
  struct Case {
    const char* what;
    void (*set)();
    std::vector<std::string> want;
  };
  // Line 0: 'A' (cell 33: column 33, row 0) and cell 47 (column 1, row 1) of the
  // second sheet; a bad code in between draws nothing but keeps its column.
  // Line 1: 'B' at column 0. The text area's top-left is (172, 140) for size 22.
  const Case cases[] = {
      {"shadow then glyph",
       [] {},
       {"DrawImagePartStretched(286,142,308,164,726,0,22,22,6000,1) a160",
        "DrawImagePartStretched(285,140,307,162,726,0,22,22,6000,1) a255",
        "DrawImagePartStretched(328,142,350,164,22,22,22,22,6001,1) a160",
        "DrawImagePartStretched(327,140,349,162,22,22,22,22,6001,1) a255",
        "DrawImagePartStretched(286,168,308,190,748,0,22,22,6000,1) a160",
        "DrawImagePartStretched(285,166,307,188,748,0,22,22,6000,1) a255"}},
      {"no shadow, side 1 sheets, mirrored text at the left edge",
       [] { configData.textShadowOff = 1, speakerSide = 1, player.x = 600; },
       {"DrawImagePartStretched(400,140,422,162,726,0,22,22,6002,1) a255",
        "DrawImagePartStretched(442,140,464,162,22,22,22,22,6003,1) a255",
        "DrawImagePartStretched(400,166,422,188,748,0,22,22,6002,1) a255"}},
      {"quips draw each glyph twice, at 18 pixels",
       [] { configData.textShadowOff = 1, scenarioPart = SCENARIO_QUIP, messageLines = 1; },
       {"DrawImagePartStretched(113,400,131,418,726,0,22,22,6000,1) a255",
        "DrawImagePartStretched(113,400,131,418,726,0,22,22,6000,1) a255",
        "DrawImagePartStretched(147,400,165,418,22,22,22,22,6001,1) a255",
        "DrawImagePartStretched(147,400,165,418,22,22,22,22,6001,1) a255",
        "DrawImagePartStretched(113,422,131,440,748,0,22,22,6000,1) a255",
        "DrawImagePartStretched(113,422,131,440,748,0,22,22,6000,1) a255"}},
  };
  // Sheets are 46 cells wide: cell 33 reads from (33 × 22, 0) = (726, 0), and cell 47 reads from
  // column 1, row 1, so (22, 22). Each glyph is drawn as a shadow 1 right and 2 down at alpha 160,
  // then the glyph at 255, and lines are 26 apart at 22 px.
  for (const Case& c : cases) {
    SetUp();
    messageGlyphs[0][0] = 'A';
    // 0x10 is below 32 and draws nothing, but the glyph after it still lands in column 2 (x 327
    // rather than 306).
    messageGlyphs[0][1] = 0x10;
    // Code 0x8140 + 4278 + 47 is cell 47 of the second sheet, handle 6001.
    messageGlyphs[0][2] = 0x8140 + 4278 + 47;
    messageGlyphs[1][0] = 'B';
    c.set();
    // Quips draw 18 px glyphs with 22 px between lines (400, then 422).
    DrawMessageWindow(speaker, scenarioPart == SCENARIO_QUIP ? 18 : 22);
    std::vector<std::string> got;
    // Only glyph draws are kept; the panel's stretched draws use DrawImageStretched and are not
    // picked up.
    for (const DrawTraceEntry& e : GetDrawTrace())
      if (Is(e, "DrawImagePartStretched"))
        got.push_back(std::string(e.op) + "(" + e.args + ") a" + std::to_string(e.amount));
    EXPECT_EQ(got, c.want) << c.what;
    TearDown();
  }
}

// ---- Font text ------------------------------------------------------------------------

TEST_F(MessageWindow, FontTextLinesStopAtTheFirstEmptyOne) {
  // Languages other than Japanese draw whole lines of text with the message fonts instead of sheet
  // glyphs.
  language = EN;
  std::strcpy(messageText[0], "Hello");
  std::strcpy(messageText[2], "unseen");  // kept: line 1 is empty, so line 2 is not drawn
  messageWidth = 221, messageLines = 3;
  // Speaker 1 at 22 px. "Hello" is drawn three times: black 1 right and 2 down, black in place,
  // then white in place.
  DrawMessageWindow(1, 22);
  const std::string f0 = std::to_string(messageFonts[0]);
  // The text starts at (287, 114), inside the box that begins at (172, 114) for three lines at 22
  // px.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"288,116,Hello,0xFF000000," + f0 + " a255",
                                               "287,114,Hello,0xFF000000," + f0 + " a255",
                                               "287,114,Hello,0xFFFFFFFF," + f0 + " a255"}));

  // A quip at 18 pixels with the second font, mirrored at the right.
  ClearDrawTrace();
  std::strcpy(messageText[1], "World");
  scenarioPart = SCENARIO_QUIP, windowAnim = -6;  // o = 9, s = 6
  DrawMessageWindow(2, 18);
  const std::string f1 = std::to_string(messageFonts[1]);
  const auto t = Texts();
  ASSERT_EQ(t.size(), 9u);
  EXPECT_EQ(t[0], "512,369,Hello,0xFF000000," + f1 + " a127");  // L = 800 - 298 + 9
  EXPECT_EQ(t[8], "511,411,unseen,0xFFFFFFFF," + f1 + " a127");
}

// ---- Pixels ---------------------------------------------------------------------------

TEST_F(MessageWindow, OnlyThePanelShapeAndItsTailReachTheScreen) {
  // This case checks pixels, so the trace is switched off and real images are used.
  SetDrawTraceEnabled(false);
  std::vector<Handle> made;
  // Builds an image from a per-pixel function and records its handle so that all made images are
  // deleted at the end.
  const auto image = [&](int w, int h, auto pixel) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x] = pixel(x, y);
    made.push_back(CreateImageFromPixels(px.data(), w, h, w));
    return ImageEntry{made.back(), w, h};
  };
  // The shape pieces are solid; the tail shape is a triangle 20 wide at the
  // top, a point at the bottom; the visible border and tail draw nothing.
  for (int c = 0; c < 16; ++c)
    catalogueImages[kBorderRow][c] = c < 8 ? NO_IMAGE_ENTRY : image(16, 16, [](int, int) { return 0xFFFFFFFFu; });
  catalogueImages[kTailRow][0] = NO_IMAGE_ENTRY;
  // A pixel is kept when |2x + 1 − 20| ≤ 20 − 20·y/32. At y 0 all 20 columns pass; at y 31 the
  // limit is 20 − 19 = 1, so only x 9 and 10 pass.
  catalogueImages[kTailRow][1] =
      image(20, 32, [](int x, int y) { return std::abs(2 * x + 1 - 20) <= 20 - 20 * y / 32 ? 0xFFFFFFFFu : 0u; });
  // A uniform grey 128 texture, so every panel pixel must come out the same colour.
  catalogueImages[kTextureRow][0] = image(800, 450, [](int, int) { return 0xFF808080u; });
  const uint32_t kBackground = 0xFF204060u;
  SetDrawTarget(screenMain);
  // With BLEND_NONE the background is written as is, giving a known value to compare against.
  SetBlendMode(BLEND_NONE, 255);
  DrawRectangle(0, 0, 800, 450, kBackground, 1);

  portraits[0] = 99;
  DrawMessageWindow(1, 22);  // text area (172, 140)-(500, 192), tail over x 290..309

  int w = 0, h = 0, pitch = 0;
  const uint32_t* px = LockImagePixels(screenMain, &w, &h, &pitch);
  ASSERT_NE(px, nullptr);
  // pitch is in pixels.
  const auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * pitch + x]; };
  // Inside: grey 128 over the background at 234 / 255.
  const auto mix = [](int a, int b) { return (a * 234 + b * 21) / 255; };
  const uint32_t panel = 0xFF000000u | static_cast<uint32_t>(mix(128, 0x20)) << 16 |
                         static_cast<uint32_t>(mix(128, 0x40)) << 8 | static_cast<uint32_t>(mix(128, 0x60));
  struct Probe {
    int x, y;
    bool inside;
  };
  // The panel shape reaches 15 px beyond the text area on each side (157 to 515, 125 to 207).
  // (300, 215) lies inside the tail. (291, 220) is tail row 29, where only x within 2 of the
  // centre pass, so it is outside.
  const Probe probes[] = {
      {300, 160, true},  {157, 125, true},  {515, 207, true},  {172, 140, true},  {300, 215, true},
      {155, 160, false}, {300, 123, false}, {516, 160, false}, {320, 209, false}, {291, 220, false},
      {300, 225, false}, {0, 0, false},     {799, 449, false},
  };
  for (const Probe& p : probes) {
    const uint32_t got = at(p.x, p.y);
    if (p.inside) {
      // A tolerance of 2 per channel allows for rounding in the blend.
      for (int shift : {0, 8, 16})
        EXPECT_NEAR(static_cast<int>(got >> shift & 0xFF), static_cast<int>(panel >> shift & 0xFF), 2)
            << p.x << "," << p.y;
    } else {
      EXPECT_EQ(got, kBackground) << p.x << "," << p.y;
    }
  }
  // Everything outside the panel's band and the tail's column is untouched.
  int changed = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The band is the text area grown by 16 px on each side, one pixel wider than the inside
      // probes.
      const bool band = x >= 156 && x < 516 && y >= 124 && y < 208;
      // The tail image's 20 × 32 area, starting at (290, 191).
      const bool tail = x >= 290 && x < 310 && y >= 191 && y < 223;
      if (!band && !tail && at(x, y) != kBackground) ++changed;
    }
  EXPECT_EQ(changed, 0);
  for (Handle m : made) DeleteImage(m);
}

}  // namespace
