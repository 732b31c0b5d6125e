// The story text: loading scripts and line files, the interpreter on English
// and Japanese fixtures, the commands, the tick's timing, the quips, faulty
// scripts, and the data set's area-start script run to its end in a stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "archive/font_data.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "gendata.h"
#include "platform/log.h"
#include "platform/random.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/message.h"
#include "stage/scenario.h"
#include "stage/stage_state.h"
#include "support/stage_harness.h"
#include "writers/font_data_writer.h"

namespace {

constexpr int EN = 1;
constexpr int JP = 0;
constexpr int CS = 2;
constexpr uint32_t kPadDecide = 0x10;

class Scenario : public StageTest {
 protected:
  // English messages are measured with the first message font, written once
  // into the harness's folder and loaded at every start.
  static void SetUpTestSuite() {
    ASSERT_TRUE(StartStageHarness());
    std::string chars;
    for (char c = 32; c < 127; ++c) chars.push_back(c);
    const std::string path = StageHarnessFolder() + "/Resource5/Fnt/en_00.dft";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(WriteFontDataFile(path.c_str(), "DejaVu Sans", 22, chars, GLYPH_BITS_4, false));
  }

  void SetUp() override {
    StageTest::SetUp();
    ASSERT_TRUE(StartStageHarness());
    messageFonts[0] = LoadFontData("Resource5\\Fnt\\en_00.dft", 0);
    ASSERT_GE(messageFonts[0], 0);
    language = EN;
    LoadScenario(0);  // the English line limit, no script
    inputMode = INPUT_MESSAGE;
    player = PlayerRecord{};
    for (int32_t& t : trackedEnemies) t = NO_SLOT;
  }

  void TearDown() override {
    SetRandomSource(nullptr, nullptr);
    SetLogSink(nullptr, nullptr);
  }

  static void ReleaseInput() {
    msgHoldButton1 = msgHoldButton2 = msgHoldButton7 = 0;
    holdButton1 = holdButton2 = 0;
  }

  // `text` in place of the main script, read in the mode of `lang`.
  static void UseScript(const std::string& text, int lang = EN) {
    language = lang;
    LoadScenario(0);  // the language's line limit, an empty script
    std::memcpy(scenarioBuffer, text.data(), std::min<size_t>(text.size(), SCRIPT_READ_LIMIT));
    mainScriptMissing = 0;
  }

  static void UseLineFile(const std::string& text) {
    ResetGlobal(lineFileBuffer);
    std::memcpy(lineFileBuffer, text.data(), std::min<size_t>(text.size(), SCRIPT_READ_LIMIT));
    IndexLineFile();
  }

  // The first message of the main script, as the stage controller starts it.
  static void Begin(int part = SCENARIO_AREA_START) {
    scenarioPart = static_cast<uint8_t>(part);
    StartMessage(part, 0);
    ParseNextMessage(part);
  }

  static long Cursor() { return scriptCursor - scenarioBuffer; }
  static std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    for (int i = 0; i < MESSAGE_LINES && messageText[i][0] != 0; ++i) lines.emplace_back(messageText[i]);
    return lines;
  }
  static std::vector<uint32_t> Glyphs(int line) {
    std::vector<uint32_t> glyphs;
    for (int i = 0; i < MESSAGE_GLYPHS && messageGlyphs[line][i] != 0; ++i) glyphs.push_back(messageGlyphs[line][i]);
    return glyphs;
  }

  // Ticks (one a frame) until the next message is parsed or the script ends:
  // the index of that tick, or -1 within `limit` ticks. `input` sets the hold
  // counters before each tick.
  static int TicksUntilAdvance(int source, int limit, const std::function<void(int)>& input = {}) {
    for (int t = 0; t < limit; ++t) {
      if (input) input(t);
      const uint8_t* before = scriptCursor;
      const int result = TickScenario(source);
      if (result == 1 || scriptCursor != before) return t;
    }
    return -1;
  }
};

// ---------------------------------------------------------------------------
// The interpreter
// ---------------------------------------------------------------------------

TEST_F(Scenario, EnglishTextLinesAndControls) {
  const std::string full(60, 'a');
  const struct {
    const char* name;
    std::string script;
    std::vector<std::string> lines;
    long cursor;  // -1: not checked
  } kCases[] = {
      {"one line", "Hello\\World\\", {"Hello"}, 6},
      {"61st byte wraps", full + "b\\", {full, "b"}, 62},
      {"tilde", "one~two\\", {"one", "two"}, 8},
      {"third line ends the message", "one~two~three~four\\", {"one", "two", "three"}, 14},
      {"stray colons are dropped", "a:bc:\\", {"abc"}, 6},
      {"colon before D without digits", "a:Dx\\", {"aDx"}, 5},
      {"comment line", "#note\r\nText\r\n\\", {"Text"}, 14},
      {"leading spaces", "  Lead \\", {"Lead "}, 8},
      {"a '<' that is no command", "a<12x4\\", {"a<12x4"}, 7},
      {"second command right after an argument is text", "<003 001<003 000\\", {"<003 000"}, 17},
      {"'_' ends and stays", "ab_cd", {"ab"}, 2},
      {"byte that starts no character", "x\xFFy\\", {"x\xFFy"}, 4},
      {"character cut off by the end", "ab\xE4\xBD", {"ab"}, 4},
      {"command cut off by the end", "ab<012 3", {"ab"}, 8},
      {"header cut off by the end", "ab>1A", {"ab"}, 5},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    UseScript(c.script);
    Begin();
    EXPECT_EQ(Lines(), c.lines);
    EXPECT_EQ(messageLines, std::min<int>(3, std::max<size_t>(1, c.lines.size())));
    EXPECT_EQ(Cursor(), c.cursor);
  }
  // Three full lines carry the rest into the next message.
  UseScript(full + full + full + "rest\\");
  Begin();
  EXPECT_EQ(Lines(), (std::vector<std::string>{full, full, full}));
  ParseNextMessage(SCENARIO_AREA_START);
  EXPECT_EQ(Lines(), std::vector<std::string>{"rest"});
  // English width: the widest line in pixels plus one.
  UseScript("ii~WWWW\\");
  Begin();
  EXPECT_EQ(messageWidth, 1 + MeasureFormattedText(messageFonts[0], "%s", "WWWW"));
}

TEST_F(Scenario, WidthInBytesAndContinuedMessages) {
  // Chinese widths count bytes: the last character's start plus its length.
  UseScript("x\xE4\xBD\xA0\\");
  language = CS;
  Begin();
  EXPECT_EQ(messageWidth, 4);

  // '%' on line 0 or 1 continues on the next line of the same text.
  UseScript("one%two%three%four\\");
  Begin();
  EXPECT_EQ(continueMessage, 1);
  ParseNextMessage(SCENARIO_AREA_START);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"one", "two"}));
  ParseNextMessage(SCENARIO_AREA_START);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(continueMessage, 0);  // on line 2 it only ends the message
  ParseNextMessage(SCENARIO_AREA_START);
  EXPECT_EQ(Lines(), std::vector<std::string>{"four"});

  // ':D' continues the same text by itself.
  UseScript("ab:D030\r\ncd\\");
  Begin();
  EXPECT_EQ(autoAdvance, -30);
  ParseNextMessage(SCENARIO_AREA_START);
  EXPECT_EQ(Lines(), std::vector<std::string>{"abcd"});
}

TEST_F(Scenario, JapaneseGlyphs) {
  const struct {
    const char* name;
    std::string script;
    std::vector<uint32_t> line0;
    long cursor;
  } kCases[] = {
      {"a trail byte '\\' is no end", "\x83\x5C\\x", {0x835C}, 3},
      {"one-byte glyphs", "ab\x90\x40\\", {'a', 'b', 0x9040}, 5},
      {"0xE0 is no lead byte", "\xE0\x41\\", {0xE0, 0x41}, 3},
      {"D and W without a colon", "aW060b", {'a'}, 5},
      {"a bare D without digits is text", "aDxb\\", {'a', 'D', 'x', 'b'}, 5},
      {"a trailing lead byte ends the message", "ab\x83", {'a', 'b'}, 3},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    UseScript(c.script, JP);
    Begin();
    EXPECT_EQ(Glyphs(0), c.line0);
    EXPECT_EQ(Cursor(), c.cursor);
  }
  UseScript(std::string(25, 'a') + "\\", JP);
  Begin();
  EXPECT_EQ(Glyphs(0).size(), 24u);
  EXPECT_EQ(Glyphs(1).size(), 1u);
  EXPECT_EQ(messageWidth, 24);
  EXPECT_EQ(messageLines, 2);
}

TEST_F(Scenario, SpeakerHeaders) {
  UseScript(">2A0\r\nHi\\>1P0\r\nYo\\>1Z3\\>7B1\r\nHo\\");
  Begin();
  EXPECT_EQ(speaker, 2);
  EXPECT_EQ(speakerSide, 1);
  EXPECT_EQ(portraits[1], 1);
  EXPECT_EQ(expressions[1], 0);
  EXPECT_EQ(portraits[0], 99);  // no header for side 0 yet
  ParseNextMessage(SCENARIO_AREA_START);
  EXPECT_EQ(speaker, 1);
  EXPECT_EQ(speakerSide, 0);
  EXPECT_EQ(portraits[0], 0);
  ParseNextMessage(SCENARIO_AREA_START);
  EXPECT_EQ(portraits[0], 'Z');
  EXPECT_EQ(expressions[0], 3);
  // A speaker outside 1..4: no one to show; the side and portraits stay.
  ParseNextMessage(SCENARIO_AREA_START);
  EXPECT_EQ(speaker, 0);
  EXPECT_EQ(speakerSide, 0);
  EXPECT_EQ(portraits[0], 'Z');
  EXPECT_EQ(portraits[1], 1);
  EXPECT_EQ(Lines(), std::vector<std::string>{"Ho"});

  // A header restarts the column and clears the close.
  UseScript("ab$\r\n>1A0cd\\");
  Begin();
  EXPECT_EQ(closePending, 1);
  ParseNextMessage(SCENARIO_AREA_START);
  EXPECT_EQ(closePending, 0);
  EXPECT_EQ(Lines(), std::vector<std::string>{"cd"});
}

TEST_F(Scenario, DollarClosesTheWindowAndCommandsAfterItHideIt) {
  UseScript("Bye$\r\n<003 001\r\n\\");
  Begin();
  EXPECT_EQ(closePending, 1);
  EXPECT_EQ(Cursor(), 3);  // the '$' stays under the cursor
  ParseNextMessage(SCENARIO_AREA_START);
  EXPECT_EQ(windowAnim, -12);
  EXPECT_EQ(windowHidden, 1);

  UseScript("Bye$\r\n<003 001\r\n<003 000\r\n\\");
  Begin();
  ParseNextMessage(SCENARIO_AREA_START);
  EXPECT_EQ(windowHidden, 1);
  EXPECT_EQ(windowAnim, 0);
}

// ---------------------------------------------------------------------------
// Commands
// ---------------------------------------------------------------------------

TEST_F(Scenario, TellingCommands) {
  // 001 ends the message and closes the window; the character walks and the script waits.
  UseScript("<001 045\r\nNext\\");
  Begin();
  EXPECT_EQ(Lines(), std::vector<std::string>{});
  EXPECT_EQ(Cursor(), 8);
  EXPECT_EQ(AutoMove_R[0], 45);
  EXPECT_EQ(messageWait, 45);
  EXPECT_EQ(windowAnim, -12);

  // 013 walks with the window kept: the message goes on.
  UseScript("<013 030\r\nText\\");
  Begin();
  EXPECT_EQ(Lines(), std::vector<std::string>{"Text"});
  EXPECT_EQ(AutoMove_R[0], 30);
  EXPECT_EQ(messageWait, 30);
  EXPECT_EQ(windowAnim, 12);

  // Above 048: nothing, and the message ends.
  player.state = PSTATE_AIR;
  UseScript("<049 000\r\nText\\");
  Begin();
  EXPECT_EQ(Lines(), std::vector<std::string>{});
  EXPECT_EQ(Cursor(), 8);
  EXPECT_EQ(player.state, PSTATE_AIR);

  // 027: the boss-entry action of the stage; the last boss keeps its state.
  const struct {
    int stage;
    uint8_t state, actionArg, action;
  } k027[] = {{0, ENEMY_ACTION, 15, 21},
              {2, ENEMY_ACTION, 10, 16},
              {3, ENEMY_ACTION, 13, 19},
              {9, ENEMY_ACTION, 11, 17},
              {6, ENEMY_AIRBORNE, 2, 7}};
  for (const auto& c : k027) {
    SCOPED_TRACE(c.stage);
    stageNumber = c.stage;
    EnemySlot& boss = enemySlots[0];
    boss = EnemySlot{};
    boss.state = ENEMY_AIRBORNE;
    boss.actionArg = 2;
    boss.action = 7;
    boss.E_TIME = 50;
    boss.frame = 3;
    boss.patternArg = 4;
    boss.step = 5;
    UseScript("<027 003\r\n\\");
    Begin();
    EXPECT_EQ(boss.state, c.state);
    EXPECT_EQ(boss.actionArg, c.actionArg);
    EXPECT_EQ(boss.action, c.action);
    EXPECT_EQ(boss.E_TIME, 0);
    EXPECT_EQ(boss.frame, 0);
    EXPECT_EQ(boss.patternArg, 0);
    EXPECT_EQ(boss.step, 0);
    EXPECT_EQ(boss.pattern, 3);
  }
  UseScript("<027 009\r\n\\");
  Begin();
  EXPECT_EQ(enemySlots[0].state, ENEMY_NORMAL);

  // Tracked story characters: an entry outside the table is none.
  trackedEnemies[1] = -1;
  trackedEnemies[2] = 5;
  UseScript("<011 001\r\n<012 001\r\n<037 004\r\n<045 000\r\n\\");
  enemySlots[5].E_Y = 300;
  Begin();
  const EnemySlot& mox = enemySlots[5];
  EXPECT_EQ(mox.facing, 1);
  EXPECT_EQ(mox.state, ENEMY_AIRBORNE);  // 037 put it into action 0, then 045 threw it
  EXPECT_EQ(mox.actionArg, 0);
  EXPECT_EQ(mox.pattern, 9);
  EXPECT_FLOAT_EQ(mox.E_Y, 180);
  EXPECT_FLOAT_EQ(mox.E_DX, 1.5f);
  EXPECT_EQ(mox.airborne, 1);
  for (int slot = 0; slot < ENEMY_SLOT_COUNT; ++slot)
    if (slot != 5) EXPECT_EQ(enemySlots[slot].facing, 0) << slot;

  // 036 is the launcher jump; 044 hides slots 0..2.
  UseScript("<036 000\r\n<044 000\r\n\\");
  Begin();
  EXPECT_EQ(player.state, PSTATE_AIR);
  EXPECT_EQ(player.action, PJMP);
  EXPECT_EQ(player.takeoffTimer, 6);
  EXPECT_EQ(player.launcherJump, 1);
  for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(enemySlots[slot].hidden, slot < 3 ? 1 : 0) << slot;
  EXPECT_EQ(whiteFlashFrames, 48);
  EXPECT_EQ(whiteFlashDuration, 36);
}

// The story characters come in by direct spawns at their places, on their
// tracks; 029 has a place of its own on stage 2.
TEST_F(Scenario, StoryCharactersComeInAtTheirPlacesOnTheirTracks) {
  const struct {
    const char* script;
    int stage, kind;
    float x, y;
    int track;
  } cases[] = {
      {"<022 000\r\n\\", 1, KIND_STORY_MOX, 1100, 360, 1},
      {"<029 000\r\n\\", 2, KIND_STORY_DIB, 820, 448, 2},
      {"<029 000\r\n\\", 4, KIND_STORY_DIB, 792, 416, 1},
      {"<031 000\r\n\\", 3, KIND_STORY_N_WOD, 570, 600, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    SCOPED_TRACE(c.stage);
    ResetGlobal(enemySlots);
    for (int t = 0; t < TRACKED_ENEMY_COUNT; ++t) trackedEnemies[t] = -1;
    stageNumber = c.stage;
    UseScript(c.script);
    Begin();
    int found = -1;
    for (int slot = 0; slot < ENEMY_SLOT_COUNT; ++slot)
      if (enemySlots[slot].state != ENEMY_FREE) {
        EXPECT_EQ(found, -1) << "a second body in slot " << slot;
        found = slot;
      }
    ASSERT_GE(found, 0);
    const EnemySlot& e = enemySlots[found];
    EXPECT_EQ(e.kind, c.kind);
    EXPECT_FLOAT_EQ(e.E_X, c.x);
    EXPECT_FLOAT_EQ(e.E_Y, c.y);
    EXPECT_EQ(trackedEnemies[c.track], found);
  }
}

uint32_t CountingSource(void* user) {
  auto* draws = static_cast<int*>(user);
  *draws += 1;
  return static_cast<uint32_t>(*draws) * 0x01000193u;
}

// RandomInt(n) of a given generator output.
int Draw(uint32_t output, int n) { return static_cast<int>((uint64_t{output} * static_cast<uint64_t>(n + 1)) >> 32); }

TEST_F(Scenario, BlastThrowsTheCharacterBackAndSparksFlyFromItsDrawsInOrder) {
  player.x = 300;
  player.y = 400;
  int draws = 0;
  SetRandomSource(CountingSource, &draws);
  UseScript("<034 000\r\n\\");
  Begin();
  EXPECT_EQ(draws, 36);
  EXPECT_EQ(player.state, PSTATE_CROUCH);
  EXPECT_EQ(player.action, PCRH);
  EXPECT_EQ(player.crouching, 1);
  EXPECT_FLOAT_EQ(player.dx, -8);
  EXPECT_EQ(whiteFlashFrames, 16);
  EXPECT_EQ(shakeFrames, 28);
  // For each spark r1 (its y), r2 (its x) and r3 (its angle), drawn in that order.
  for (int j = 0; j < 12; ++j) {
    SCOPED_TRACE(j);
    const auto output = [](int k) { return static_cast<uint32_t>(k) * 0x01000193u; };
    const int r1 = Draw(output(3 * j + 1), 64);
    const int r2 = Draw(output(3 * j + 2), 64);
    const int r3 = Draw(output(3 * j + 3), 719);
    const EffectSlot& e = effects[j];
    EXPECT_EQ(e.kind, 149);
    EXPECT_EQ(e.life, 16);
    EXPECT_FLOAT_EQ(e.x, 332 + r2);
    EXPECT_FLOAT_EQ(e.y, 328 + r1);
    EXPECT_EQ(e.param, (j / 2 + (j % 3) * 400 + 1210) * 20);
    EXPECT_EQ(e.angle, r3);
  }
  EXPECT_EQ(effects[12].kind, 0);
}

TEST_F(Scenario, EffectCommandsMarkTheTrackedCharacters) {
  trackedEnemies[1] = 5;
  trackedEnemies[2] = 7;
  UseScript("<015 003\r\n<016 004\r\n<021 005\r\n<005 006\r\n\\");
  Begin();
  const struct {
    int kind, life, param, angle;
  } kHigh[] = {{42, 64, 3, 5}, {42, 64, 4, 7}, {42, 64, 5, 0}, {29, 64, 6, 0}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const EffectSlot& e = effects[EFFECT_HIGH_FIRST + i];
    EXPECT_EQ(e.kind, kHigh[i].kind);
    EXPECT_EQ(e.life, kHigh[i].life);
    EXPECT_EQ(e.param, kHigh[i].param);
    EXPECT_EQ(e.angle, kHigh[i].angle);
    EXPECT_FLOAT_EQ(e.x, 0);
  }
  EXPECT_EQ(effects[0].kind, 0);  // nothing in the low layer
}

// ---------------------------------------------------------------------------
// The tick
// ---------------------------------------------------------------------------

TEST_F(Scenario, WaitsAndContinuesCountFromTheParse) {
  // ':W060' parses the next message 59 frames after the parse.
  UseScript("a:W060\r\nb\\");
  Begin();
  EXPECT_EQ(TicksUntilAdvance(SCENARIO_AREA_START, 200), 59);
  EXPECT_EQ(Lines(), std::vector<std::string>{"b"});

  // ':D030' continues 29 frames later; decide pressed meanwhile does nothing.
  UseScript("ab:D030\r\ncd\\");
  Begin();
  EXPECT_EQ(TicksUntilAdvance(SCENARIO_AREA_START, 200, [](int) { msgHoldButton1 = 1; }), 29);
  EXPECT_EQ(Lines(), std::vector<std::string>{"abcd"});
  ReleaseInput();

  // ':W001' from the caller advances at the first tick; parsed by the tick it waits for input.
  UseScript("a:W001\r\nb:W001\r\nc\\");
  Begin();
  EXPECT_EQ(TicksUntilAdvance(SCENARIO_AREA_START, 10), 0);
  EXPECT_EQ(Lines(), std::vector<std::string>{"b"});
  EXPECT_EQ(TicksUntilAdvance(SCENARIO_AREA_START, 300), -1);
}

TEST_F(Scenario, InputIsTakenAfterTheFirstSixteenFrames) {
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "back held" : "decide pressed");
    UseScript("a\\b\\");
    Begin();
    ReleaseInput();
    const int tick = TicksUntilAdvance(SCENARIO_AREA_START, 100, [held](int) {
      if (held)
        msgHoldButton2 = 17;
      else
        msgHoldButton1 = 1;
    });
    EXPECT_EQ(tick, 17);
    ReleaseInput();
  }
  // Without input the message stays.
  UseScript("a\\b\\");
  Begin();
  EXPECT_EQ(TicksUntilAdvance(SCENARIO_AREA_START, 500), -1);
}

TEST_F(Scenario, EndOfScriptAndSkip) {
  UseScript("a\\_");
  Begin();
  msgHoldButton7 = 1;
  EXPECT_EQ(TickScenario(SCENARIO_AREA_START), 0);
  EXPECT_EQ(skipRequest, 1);
  const uint16_t frames = messageFrames;
  EXPECT_EQ(TickScenario(SCENARIO_AREA_START), 0);  // refused while the skip runs
  EXPECT_EQ(messageFrames, frames);
  skipRequest = 0;
  msgHoldButton7 = 0;
  msgHoldButton1 = 1;
  while (messageFrames < 17) ASSERT_EQ(TickScenario(SCENARIO_AREA_START), 0);
  msgHoldButton7 = 1;
  EXPECT_EQ(TickScenario(SCENARIO_AREA_START), 1);  // the advance finds '_' and parses nothing
  EXPECT_EQ(Cursor(), 2);
  EXPECT_EQ(skipRequest, 0);  // not in the call that reports the end

  stageNumber = 9;
  UseScript("a\\_");
  Begin();
  ReleaseInput();
  msgHoldButton7 = 1;
  TickScenario(SCENARIO_AREA_START);
  EXPECT_EQ(skipRequest, 0);

  // A text without '_' ends the same way at its zero byte.
  stageNumber = 0;
  UseScript("a\\");
  Begin();
  ReleaseInput();
  int end = -1;
  for (int t = 0; t < 100 && end < 0; ++t) {
    msgHoldButton1 = 1;
    if (TickScenario(SCENARIO_AREA_START) == 1) end = t;
  }
  EXPECT_EQ(end, 17);
}

TEST_F(Scenario, QuipTimingAndGates) {
  UseLineFile("&\r\n>1A0\r\none~two\\_&\r\n>1A0\r\nshort\\_");
  // A two-line quip without its own D stays 270 frames.
  TriggerQuip(0, 0);
  EXPECT_EQ(scenarioPart, SCENARIO_QUIP);
  EXPECT_EQ(autoAdvance, -270);
  int end = -1;
  for (int t = 0; t < 400 && end < 0; ++t)
    if (TickScenario(SCENARIO_QUIP) == 1) end = t;
  EXPECT_EQ(end, 269);

  // Paused, the quip stands still unless the character is knocked out.
  TriggerQuip(0, 1);
  stagePaused = 1;
  const uint16_t frames = messageFrames;
  TickScenario(SCENARIO_QUIP);
  EXPECT_EQ(messageFrames, frames);
  player.state = PSTATE_BOUNCE;
  TickScenario(SCENARIO_QUIP);
  EXPECT_EQ(messageFrames, frames + 1);
  stagePaused = 0;
  // A beaten boss phase ends it; the boss-down and stage-clear sequences hold it.
  bossDownFrames = 5;
  TickScenario(SCENARIO_QUIP);
  EXPECT_EQ(messageFrames, frames + 1);
  bossDownFrames = 0;
  phaseBreakFrames = 96;
  EXPECT_EQ(TickScenario(SCENARIO_QUIP), 1);
  phaseBreakFrames = 0;

  // Under a menu the quip waits for decide; a press in its first 16 frames is lost.
  inputMode = INPUT_MENU;
  TriggerQuip(0, 1);
  end = -1;
  for (int t = 0; t < 400 && end < 0; ++t) {
    holdButton1 = t == 10 || t == 40 ? 1 : 0;
    if (TickScenario(SCENARIO_QUIP) == 1) end = t;
  }
  EXPECT_EQ(end, 40);
}

// ---------------------------------------------------------------------------
// Quip tables and quips
// ---------------------------------------------------------------------------

std::vector<int> Category(int c) { return std::vector<int>(quipTable[c], quipTable[c] + std::max(0, quipCounts[c])); }

std::vector<int> Range(std::initializer_list<std::pair<int, int>> runs) {
  std::vector<int> v;
  for (auto [a, b] : runs)
    for (int i = a; i <= b; ++i) v.push_back(i);
  return v;
}

TEST_F(Scenario, QuipTables) {
  const struct {
    int stage, part, mode, category;
    std::vector<int> entries;
  } kCases[] = {
      {0, 1, 0, 1, Range({{3, 4}, {36, 43}})},
      {0, 1, 0, 3, Range({{17, 21}, {29, 30}, {44, 52}})},
      {0, 1, 0, 5, Range({{13, 15}})},
      {1, 1, 0, 5, {}},
      {4, 1, 0, 3, Range({{16, 23}, {60, 63}})},
      {5, 1, 0, 2, {}},
      {0, 2, 0, 3, Range({{20, 28}, {56, 58}})},
      {3, 3, 0, 4, Range({{44, 55}})},
      {5, 4, 0, 1, Range({{10, 18}})},
      {6, 1, 0, 2, Range({{0, 4}})},
      {6, 2, 0, 4, Range({{5, 9}})},
      {6, 2, 0, 1, {}},
      {2, 1, 1, 3, Range({{5, 10}})},
      {2, 2, 1, 1, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "stage " << c.stage << " part " << c.part << " mode " << c.mode);
    stageNumber = c.stage;
    gameMode = static_cast<uint8_t>(c.mode);
    FillQuipTables(c.part);
    EXPECT_EQ(Category(c.category), c.entries) << "category " << c.category;
  }
  // Stage 0 after a part-2 load: category 5 keeps its count with an empty row.
  gameMode = 0;
  stageNumber = 0;
  FillQuipTables(1);
  FillQuipTables(2);
  EXPECT_EQ(quipCounts[5], 3);
  EXPECT_EQ(Category(5), (std::vector<int>{0, 0, 0}));
  // The prologue keeps the tables; every fill clears the once-flags.
  quipOnceFlags[3] = 1;
  stageNumber = 9;
  FillQuipTables(1);
  EXPECT_EQ(quipOnceFlags[3], 0);
  EXPECT_EQ(quipCounts[5], 3);
}

uint32_t FixedOutput(void* user) { return *static_cast<uint32_t*>(user); }

TEST_F(Scenario, TriggerQuip) {
  std::string lines;
  for (int i = 0; i < 20; ++i) lines += "&" + std::to_string(i) + "\\_";
  UseLineFile(lines);
  // Stage 3 boss area, knocked down: entries 0..11.
  stageNumber = 3;
  FillQuipTables(2);
  for (const auto& [output, entry] : {std::pair<uint32_t, int>{0u, 0}, {0xFFFFFFFFu, 11}, {0x80000000u, 6}}) {
    uint32_t out = output;
    SetRandomSource(FixedOutput, &out);
    scenarioPart = SCENARIO_NONE;
    TriggerQuip(2, 0);
    EXPECT_EQ(scenarioPart, SCENARIO_QUIP);
    EXPECT_EQ(messageLineIndex, entry);
    EXPECT_EQ(Lines(), std::vector<std::string>{std::to_string(entry)});
  }
  SetRandomSource(nullptr, nullptr);

  // Refusals change nothing.
  const struct {
    const char* name;
    int stage, mode, battle, type;
    uint8_t part;
  } kRefused[] = {
      {"type 1 on stage 6", 6, 0, 1, 1, SCENARIO_NONE},
      {"type 1 on stage 5 before the boss", 5, 0, 0, 1, SCENARIO_NONE},
      {"type 2 on stage 5 before the boss", 5, 0, 0, 2, SCENARIO_NONE},
      {"exhibition", 0, 2, 0, 0, SCENARIO_NONE},
      {"practice, random", 0, 1, 0, 1, SCENARIO_NONE},
      {"story message runs", 0, 0, 0, 1, SCENARIO_AREA_START},
  };
  for (const auto& c : kRefused) {
    SCOPED_TRACE(c.name);
    stageNumber = c.stage;
    gameMode = static_cast<uint8_t>(c.mode);
    BOSS_BATTLETIME = c.battle;
    scenarioPart = c.part;
    messageLineIndex = 77;
    TriggerQuip(c.type, 3);
    EXPECT_EQ(scenarioPart, c.part);
    EXPECT_EQ(messageLineIndex, 77);
  }
  // A type-0 quip replaces a running story message.
  gameMode = 0;
  stageNumber = 0;
  scenarioPart = SCENARIO_AREA_START;
  TriggerQuip(0, 4);
  EXPECT_EQ(scenarioPart, SCENARIO_QUIP);
  EXPECT_EQ(Lines(), std::vector<std::string>{"4"});

  // An empty category takes its one random number and starts nothing.
  stageNumber = 5;
  BOSS_BATTLETIME = 1;
  FillQuipTables(1);
  ASSERT_EQ(quipCounts[1], 0);
  int draws = 0;
  SetRandomSource(CountingSource, &draws);
  scenarioPart = SCENARIO_NONE;
  messageLineIndex = 77;
  TriggerQuip(1, 0);
  EXPECT_EQ(draws, 1);
  EXPECT_EQ(scenarioPart, SCENARIO_NONE);
  EXPECT_EQ(messageLineIndex, 77);
}

// ---------------------------------------------------------------------------
// Loading and faulty files
// ---------------------------------------------------------------------------

TEST_F(Scenario, LoadsTheDataSetScriptsAndLineFiles) {
  stageNumber = 3;
  LoadScenario(SCENARIO_BOSS_AREA);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(scenarioBuffer), 17), "# Stage 3, part 2");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(lineFileBuffer), 15), "# Line file 3b ");
  EXPECT_EQ(ACT_TEXT_COUNT, 70);
  EXPECT_EQ(lineLimit, 60);
  StartMessage(SCENARIO_QUIP, 12);
  ParseNextMessage(SCENARIO_QUIP);
  EXPECT_EQ(Lines(), std::vector<std::string>{"3b, entry 12, a quip."});

  // After the boss and at stage events the line file and its index stay.
  const uint16_t offset = lineFileIndex[40];
  for (int part : {SCENARIO_AFTER_BOSS, SCENARIO_EVENT}) {
    stageNumber = 4;
    LoadScenario(part);
    EXPECT_EQ(scenarioBuffer[8], '4');
    EXPECT_EQ(lineFileBuffer[12], '3');
    EXPECT_EQ(ACT_TEXT_COUNT, 70);
    EXPECT_EQ(lineFileIndex[40], offset);
  }
  // The practice mode reads the c file; Japanese its own folder with Shift-JIS text.
  gameMode = GAME_MODE_PRACTICE;
  stageNumber = 2;
  LoadScenario(SCENARIO_AREA_START);
  EXPECT_EQ(lineFileBuffer[12], '2');
  EXPECT_EQ(lineFileBuffer[13], 'c');
  gameMode = GAME_MODE_STORY;
  language = JP;
  LoadScenario(SCENARIO_AREA_START);
  EXPECT_EQ(lineLimit, 24);
  Begin();
  EXPECT_EQ(Glyphs(0).front(), 0x8358u);  // the first kana of the stage's name
  EXPECT_EQ(speaker, 1);
}

struct LogLines {
  std::vector<std::string> lines;
  static void Add(const char* line, void* user) { static_cast<LogLines*>(user)->lines.emplace_back(line); }
};

TEST_F(Scenario, TheDataSetScriptsRunToTheirEndInEveryLanguage) {
  LogLines log;
  SetLogSink(LogLines::Add, &log);
  for (int lang = 0; lang < 4; ++lang) {
    for (int stage : {0, 1, 2, 3, 4, 5, 6, 9}) {
      for (int part = 1; part <= 4; ++part) {
        SCOPED_TRACE(testing::Message() << "language " << lang << " stage " << stage << " part " << part);
        language = lang;
        stageNumber = stage;
        log.lines.clear();
        LoadScenario(part);
        EXPECT_EQ(log.lines.size(), 0u);  // every script and line file is there
        Begin(part);
        int messages = 1;
        int end = -1;
        for (int t = 0; t < 2000 && end < 0; ++t) {
          msgHoldButton1 = t % 2;
          const uint8_t* before = scriptCursor;
          if (TickScenario(part) == 1) end = t;
          if (scriptCursor != before) messages += 1;
        }
        EXPECT_GT(end, 0);
        EXPECT_EQ(messages, 10);  // six messages, two continued, a pause and a walk
      }
    }
  }
}

TEST_F(Scenario, MissingScriptEndsAtTheFirstTick) {
  LogLines log;
  SetLogSink(LogLines::Add, &log);
  stageNumber = 7;
  LoadScenario(SCENARIO_AREA_START);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("ScenarioLoadError!! : Resource5\\Srd\\EN\\71.srd"), std::string::npos);
  EXPECT_EQ(mainScriptMissing, 1);
  Begin();
  EXPECT_EQ(TickScenario(SCENARIO_AREA_START), 1);
  // A quip started afterwards still runs its own time.
  UseLineFile("&q\\_");
  TriggerQuip(0, 0);
  EXPECT_EQ(TickScenario(SCENARIO_QUIP), 0);
}

TEST_F(Scenario, FaultyFilesStayInsideTheirBuffers) {
  // A script longer than the buffer: the last byte stays 0, the rest parses to its end.
  std::string big;
  while (big.size() < 40000) big += "0123456789abcdef~\\";
  ASSERT_TRUE(WriteScriptFile(StageHarnessFolder(), EN, "81", big));
  stageNumber = 8;
  LoadScenario(SCENARIO_AREA_START);
  EXPECT_EQ(scenarioBuffer[SCRIPT_READ_LIMIT - 1], big[SCRIPT_READ_LIMIT - 1]);
  EXPECT_EQ(scenarioBuffer[SCRIPT_READ_LIMIT], 0);
  Begin();
  int parses = 1;
  while (*scriptCursor != 0 && parses < 5000) {
    ParseNextMessage(SCENARIO_AREA_START);
    ++parses;
  }
  EXPECT_EQ(Cursor(), SCRIPT_READ_LIMIT);

  // Only the first 100 entries are indexed; others start at the beginning.
  std::string many = "top\\_";
  for (int i = 0; i < 150; ++i) many += "&" + std::to_string(i) + "\\_";
  UseLineFile(many);
  EXPECT_EQ(ACT_TEXT_COUNT, 100);
  for (int index : {120, -3, 100}) {
    StartMessage(SCENARIO_QUIP, index);
    EXPECT_EQ(scriptCursor, lineFileBuffer) << index;
  }
  StartMessage(SCENARIO_QUIP, 99);
  ParseNextMessage(SCENARIO_QUIP);
  EXPECT_EQ(Lines(), std::vector<std::string>{"99"});
  UseLineFile("no entries");
  EXPECT_EQ(ACT_TEXT_COUNT, 0);
  StartMessage(SCENARIO_QUIP, 5);  // below 100 but not in the file
  EXPECT_EQ(scriptCursor, lineFileBuffer);

  // A line longer than the text rows, after the line limit changed under it, stays in its row.
  UseScript(std::string(200, 'x') + "\\");
  lineLimit = 1000;
  Begin();
  for (int line = 0; line < MESSAGE_LINES; ++line) EXPECT_EQ(messageText[line][MESSAGE_BYTES - 1], 0) << line;
  UseScript(std::string(100, 'x') + "\\", JP);
  lineLimit = 1000;
  Begin();
  EXPECT_EQ(Glyphs(0).size(), 24u);
}

// ---------------------------------------------------------------------------
// In a stage
// ---------------------------------------------------------------------------

TEST_F(Scenario, AreaStartScriptRunsToItsEndInTheStage) {
  EnterStageDirect(0, 0);
  bool sawFirst = false;
  int frames = 0;
  for (; frames < 4000; ++frames) {
    RunStageFrames(1, frames % 2 == 0 ? kPadDecide : 0);
    if (scenarioPart == SCENARIO_AREA_START && std::string(messageText[0]) == "Stage 0, part 1. Hello.")
      sawFirst = true;
    if (frames > 400 && scenarioPart == SCENARIO_NONE && inputMode == INPUT_GAME) break;
  }
  EXPECT_TRUE(sawFirst);
  EXPECT_LT(frames, 4000);
  EXPECT_EQ(cinematicMode, 0);
}

}  // namespace
