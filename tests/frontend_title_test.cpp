// The title and the mode menu driven headless through whole main-loop
// iterations with scripted keys (and pad bits): the hand-over from the logo,
// the menus' cursor rules, the run starts with their timing, run values and
// saves, the music fade, and saves full of bad values.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/frame_steps.h"
#include "frame/frame_state.h"
#include "frame/main_loop.h"
#include "frame/save.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "frontend/menu_parts.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "player/player.h"
#include "stage/catalogue.h"
#include "stage/sound.h"
#include "stage/stage_state.h"
#include "support/stage_harness.h"
#include "support/wav_builder.h"

namespace {

constexpr int KEY_UP = 200, KEY_RIGHT = 205, KEY_DOWN = 208, KEY_LEFT = 203, KEY_Z = 44, KEY_X = 45;

int stateAfterStart = -1;

// What the run start handed to the stage entry, seen as EnterStage is called.
struct EntrySnapshot {
  int calls = 0;
  int stage = -1, area = -1, mode = -1, diff = -1;
  int furthest = -1;
  int fadeFlag = -1, fresh = -1, selectRun = -1, invulnerable = -1;
  uint32_t allTime = 1;
  uint16_t target = 0;
  SkillUnlocks skills{};
  uint8_t moves[4]{}, supers[4]{};
};
EntrySnapshot entry;

void NoteEntry(const char* name) {
  if (std::strcmp(name, "EnterStage") != 0) return;
  entry.calls += 1;
  entry.stage = stageNumber;
  entry.area = areaNumber;
  entry.mode = gameMode;
  entry.diff = difficulty;
  entry.furthest = playData.furthestStage;
  entry.fadeFlag = titleStartFade;
  entry.fresh = freshRunFlag;
  entry.selectRun = stageSelectRun;
  entry.invulnerable = enemiesInvulnerable;
  entry.allTime = ALL_TIME;
  entry.target = lastEnemyTarget;
  entry.skills = playData.skills;
  std::memcpy(entry.moves, equippedMoves, 4);
  std::memcpy(entry.supers, equippedSupers, 4);
}

void Frames(int n) {
  for (int i = 0; i < n; ++i) RunMainLoopIteration();
}

void PressAll(std::initializer_list<int> keys) {
  for (int k : keys) PressKey(k);
}

std::vector<uint8_t> ReadFile(const char* path) {
  std::vector<uint8_t> bytes;
  FILE* f = std::fopen(path, "rb");
  if (!f) return bytes;
  int c;
  while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
  std::fclose(f);
  return bytes;
}

void WriteFile(const char* path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path, "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

ExtraData ExtraFile() {
  ExtraData e{};
  const std::vector<uint8_t> bytes = ReadFile("Data/playdata2.sav");
  if (bytes.size() == kExtraDataBytes) DecodeExtraData(bytes.data(), e);
  return e;
}

// The lists as stored, so that a failure shows which flag differs.
std::vector<uint8_t> SkillBytes(const SkillUnlocks& s) {
  std::vector<uint8_t> bytes(kSkillUnlocksBytes);
  EncodeSkillUnlocks(s, bytes.data());
  return bytes;
}

class Title : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    ASSERT_TRUE(StartStageHarness());
    stateAfterStart = gameState;
    ClearScriptedInput();
    SetSaveDefaults();
    playData.furthestStage = 0;
    playData.clearCount = 0;
    extraData = ExtraData{};
    unlockHistory[0] = SkillUnlocks{};
    unlockHistory[1] = SkillUnlocks{};
    entry = EntrySnapshot{};
    frameStepRecorder = NoteEntry;
  }
  void TearDown() override {
    frameStepRecorder = nullptr;
    ClearScriptedInput();
  }
  // The title from its first frame, up to the first frame that reads input
  // (frames 2 to 30 only wait: the clock is moved on past them).
  static void EnterTitle() {
    gameState = STATE_TITLE;
    G_TIME = 1;  // as a screen hands over: the clock makes it 1 for the first frame
    Frames(1);
    G_TIME = 30;
    Frames(1);
  }
  // Press a button, start: the start menu.
  static void OpenStartMenu() {
    EnterTitle();
    PressAll({KEY_Z, KEY_Z});
  }
  // Decide, then the whole fade up to and with the stage entry.
  static void DecideAndRunFade() {
    PressKey(KEY_Z);
    Frames(kRunStartFadeFrames - 2);
  }
  static void EnterModeMenu() {
    gameState = STATE_MODE_MENU;
    G_TIME = 1;
    Frames(1);
  }
};

TEST_F(Title, MenuPicturesAreTheCatalogueRowsOfTheirNames) {
  const std::pair<const char*, int> rows[] = {
      {"t_ef_00", ROW_T_EF_00},       {"t_ef_01", ROW_T_EF_01},       {"t_ef_02", ROW_T_EF_02},
      {"t_ef_03", ROW_T_EF_03},       {"t_ef_04", ROW_T_EF_04},       {"t_ef_05", ROW_T_EF_05},
      {"t_ef_08", ROW_T_EF_08},       {"t_ef_09", ROW_T_EF_09},       {"t_ef_10", ROW_T_EF_10},
      {"t_ef_11", ROW_T_EF_11},       {"tit00", ROW_TIT00},           {"fade03", ROW_FADE03},
      {"fade04", ROW_FADE03 + 1},     {"fade05", ROW_FADE03 + 2},     {"fade06", ROW_FADE03 + 3},
      {"r_window06", ROW_R_WINDOW06}, {"t_ef_13", ROW_T_EF_13},       {"t_ef_14", ROW_T_EF_14},
      {"font_02", ROW_FONT_02},       {"font_03", ROW_FONT_03},       {"font_04", ROW_FONT_04},
      {"font_05", ROW_FONT_05},       {"font_11", ROW_FONT_11},       {"font_22", ROW_FONT_22},
      {"font_23", ROW_FONT_23},       {"font_24", ROW_FONT_24},       {"font_25", ROW_FONT_25},
      {"font_27", ROW_FONT_27},       {"font_28", ROW_FONT_28},       {"font_29", ROW_FONT_29},
      {"r_window00", ROW_R_WINDOW00}, {"r_window01", ROW_R_WINDOW01}, {"r_window04", ROW_R_WINDOW04},
      {"r_window05", ROW_R_WINDOW05}, {"t_ef_12", ROW_T_EF_12},       {"t_ef_15", ROW_T_EF_15},
      {"t_ef_16", ROW_T_EF_16},       {"t_ef_17", ROW_T_EF_17},       {"t_ef_18", ROW_T_EF_18},
      {"font_33", ROW_FONT_33},       {"font_40", ROW_FONT_40},       {"font_41", ROW_FONT_41},
  };
  for (const auto& [name, row] : rows) EXPECT_EQ(FindCatalogueRow(name), row) << name;
}

TEST_F(Title, ProgramOpensOnTheTitleAfterTheLogo) {
  EXPECT_EQ(stateAfterStart, STATE_LOGO);
  gameState = STATE_LOGO;
  G_TIME = 450;  // the logo's last frame
  Frames(1);
  EXPECT_EQ(gameState, STATE_TITLE);
  EXPECT_EQ(G_TIME, 1);  // the title's first frame comes next
  titleCursor = 12;
  titleMenuFrames = 5;
  titleSlideFrames = 7;
  titleContinue = 1;
  titlePrevCursor = 11;
  titleFreshSkills = 1;
  titleStageChoice = 2;
  Frames(1);
  // Only the cursor, the menu and slide counters and the continue flag start over.
  EXPECT_EQ(titleCursor, 9);
  EXPECT_EQ(titleMenuFrames, 0);
  EXPECT_EQ(titleSlideFrames, 0);
  EXPECT_EQ(titleContinue, 0);
  EXPECT_EQ(titlePrevCursor, 11);
  EXPECT_EQ(titleFreshSkills, 1);
  EXPECT_EQ(titleStageChoice, 2);
}

TEST_F(Title, InputWaitsForFrame31AndIsIgnoredDuringTheFade) {
  gameState = STATE_TITLE;
  G_TIME = 1;
  SetScriptedKey(KEY_Z, 1);
  Frames(1);
  for (int i = 0; i < 14; ++i) PressKey(KEY_Z);  // frames 2..29 and 30
  SetScriptedKey(KEY_Z, 0);
  Frames(1);
  EXPECT_EQ(G_TIME, 31);
  EXPECT_EQ(titleCursor, 9);
  PressKey(KEY_X);  // back on the press-a-button screen does nothing
  EXPECT_EQ(titleCursor, 9);
  EXPECT_EQ(titleMenuFrames, 0);
  PressKey(KEY_Z);
  EXPECT_EQ(titleCursor, 0);

  PressAll({KEY_Z, KEY_Z});  // start, new game: the fade begins
  ASSERT_GT(titleFadeFrames, 0);
  PressAll({KEY_X, KEY_DOWN, KEY_Z});
  EXPECT_EQ(titleCursor, 10);
  EXPECT_EQ(gameState, STATE_TITLE);
  Frames(titleFadeFrames);
  EXPECT_EQ(entry.calls, 1);
}

TEST_F(Title, NewGameEntersThePrologueAtTheEndOfTheFade) {
  struct Case {
    uint8_t freshSkills;
  };
  for (const Case c : {Case{1}, Case{0}}) {
    SCOPED_TRACE(static_cast<int>(c.freshSkills));
    SetUp();
    OpenStartMenu();
    EXPECT_EQ(titleCursor, 10);  // no run was ever started
    // What the saves hold, set once the previous case's stage is left.
    stageSelectRun = 1;  // a stage-select run came before
    titleFreshSkills = c.freshSkills;
    SkillUnlocks saved{};
    saved.skLearned[4] = 1;
    saved.stLearned[0] = 1;
    playData.skills = saved;
    unlockHistory[0] = SkillUnlocks{};
    unlockHistory[0].spAvailable[10] = 1;
    unlockHistory[0].stLearned[16] = 1;  // the stage entry's save adds the next of its chain to block A
    const SkillUnlocks blockABefore = unlockHistory[0];
    const uint8_t oddMoves[4] = {52, 0, 57, 66};
    std::memcpy(playData.equippedMoves, oddMoves, 4);
    score = 777;
    ALL_TIME = ALL_SCORE = 5;
    ALL_CREDIT = 3;

    SetScriptedKey(KEY_Z, 1);
    Frames(1);  // fade frame 1
    SetScriptedKey(KEY_Z, 0);
    EXPECT_EQ(titleFadeFrames, 149);
    Frames(28);
    EXPECT_EQ(captureZoomFrames, 0);
    Frames(1);  // fade frame 30: the frame is captured
    EXPECT_EQ(captureZoomFrames, 60);
    Frames(118);  // up to fade frame 148
    EXPECT_EQ(entry.calls, 0);
    Frames(1);
    EXPECT_EQ(entry.calls, 0);
    EXPECT_EQ(gameState, STATE_TITLE);
    Frames(1);  // fade frame 150
    EXPECT_EQ(entry.calls, 1);
    EXPECT_EQ(gameState, STATE_STAGE);

    EXPECT_EQ(entry.stage, 9);
    EXPECT_EQ(entry.area, 0);
    EXPECT_EQ(entry.furthest, 99);
    EXPECT_EQ(entry.mode, GAME_MODE_STORY);
    EXPECT_EQ(entry.diff, 0);
    EXPECT_EQ(entry.selectRun, 0);
    EXPECT_EQ(entry.fadeFlag, 1);
    EXPECT_EQ(entry.fresh, 1);
    EXPECT_EQ(entry.invulnerable, 0);
    EXPECT_EQ(entry.target, 999);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(ALL_CREDIT, 0);
    EXPECT_EQ(ALL_TIME, 0u);
    EXPECT_EQ(ALL_SCORE, 0u);
    SkillUnlocks expected{};
    if (c.freshSkills) {
      SetInitialSkills(expected);
      EXPECT_EQ(std::vector<uint8_t>(entry.moves, entry.moves + 4), (std::vector<uint8_t>{51, 54, 60, 63}));
      EXPECT_EQ(std::vector<uint8_t>(entry.supers, entry.supers + 4), (std::vector<uint8_t>{0, 1, 0, 1}));
    } else {
      expected = saved;
      UniteSkills(expected, blockABefore);
      EXPECT_EQ(std::vector<uint8_t>(entry.moves, entry.moves + 4), (std::vector<uint8_t>{52, 51, 57, 66}));
    }
    EXPECT_EQ(SkillBytes(entry.skills), SkillBytes(expected));

    // The story save folds: the new game's mark becomes 0 and block A learns the skills.
    const std::vector<uint8_t> play = ReadFile("Data/playdata.sav");
    ASSERT_EQ(play.size(), kPlayDataBytes);
    EXPECT_EQ(play[0], 0);
    const std::vector<uint8_t> history = ReadFile("Data/playdata3.sav");
    ASSERT_EQ(history.size(), 2 * kSkillUnlocksBytes);
    SkillUnlocks blockA{};
    DecodeSkillUnlocks(history.data(), blockA);
    SkillUnlocks seen = blockA;
    UniteSkills(seen, expected);
    EXPECT_EQ(SkillBytes(seen), SkillBytes(blockA));
  }
}

TEST_F(Title, CursorAndChoiceCases) {
  struct Case {
    const char* what;
    uint32_t clearCount;
    uint8_t furthest;
    int32_t stageChoice;
    std::vector<int> keys;  // after the start menu opened
    int32_t cursor;
    int32_t choice;
    int32_t state;
  };
  const Case cases[] = {
      {"before completion up wraps from new game", 0, 0, 0, {KEY_UP}, 12, 0, STATE_TITLE},
      {"before completion down wraps to new game", 0, 0, 0, {KEY_UP, KEY_DOWN}, 10, 0, STATE_TITLE},
      {"records and extras unreachable", 0, 0, 0, {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN}, 11, 0, STATE_TITLE},
      {"after completion up from new game", 1, 0, 0, {KEY_UP}, 19, 0, STATE_TITLE},
      {"after completion up from extras", 1, 0, 0, {KEY_UP, KEY_UP}, 13, 0, STATE_TITLE},
      {"after completion down from records", 1, 0, 0, {KEY_UP, KEY_UP, KEY_DOWN}, 19, 0, STATE_TITLE},
      {"after completion down from extras", 1, 0, 0, {KEY_UP, KEY_DOWN}, 10, 0, STATE_TITLE},
      {"continue first once a run was started", 0, 3, 0, {}, 11, 0, STATE_TITLE},
      {"stage select held at 0", 0, 0, 0, {KEY_DOWN, KEY_DOWN, KEY_RIGHT, KEY_RIGHT, KEY_LEFT}, 12, 0, STATE_TITLE},
      {"stage select wraps below 0", 0, 3, 0, {KEY_DOWN, KEY_LEFT}, 12, 3, STATE_TITLE},
      {"stage select wraps above the furthest", 0, 3, 3, {KEY_DOWN, KEY_RIGHT}, 12, 0, STATE_TITLE},
      {"after completion the range is 0..5", 1, 2, 0, {KEY_DOWN, KEY_LEFT}, 12, 5, STATE_TITLE},
      {"a kept choice is clamped into the range", 0, 1, 4, {KEY_DOWN}, 12, 1, STATE_TITLE},
      {"furthest 99 offers stage 0 only", 0, 99, 3, {KEY_DOWN, KEY_RIGHT}, 12, 0, STATE_TITLE},
      {"back to the top menu", 0, 0, 0, {KEY_DOWN, KEY_X}, 0, 0, STATE_TITLE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    playData.clearCount = c.clearCount;
    playData.furthestStage = c.furthest;
    titleStageChoice = c.stageChoice;
    OpenStartMenu();
    for (int key : c.keys) PressKey(key);
    EXPECT_EQ(titleCursor, c.cursor);
    EXPECT_EQ(titleStageChoice, c.choice);
    EXPECT_EQ(gameState, c.state);
  }
  // Records after the completion; the title resumes on the item afterwards.
  SetUp();
  playData.clearCount = 1;
  OpenStartMenu();
  PressAll({KEY_UP, KEY_UP});
  SetScriptedKey(KEY_Z, 1);
  Frames(1);
  SetScriptedKey(KEY_Z, 0);
  EXPECT_EQ(gameState, STATE_RECORDS);
  Frames(2);
  PressKey(KEY_X);
  EXPECT_EQ(gameState, STATE_TITLE);
  EXPECT_EQ(titleCursor, 13);
  // Back from the start menu slides the top-menu cursor from the old item - 10.
  SetUp();
  OpenStartMenu();
  PressAll({KEY_DOWN, KEY_X});
  EXPECT_EQ(titlePrevCursor, 1);
  // Top menu: cyclic; exit captures the frame for the quit.
  EnterTitle();
  PressAll({KEY_Z, KEY_UP});
  EXPECT_EQ(titleCursor, 2);
  PressAll({KEY_DOWN, KEY_DOWN});
  EXPECT_EQ(titleCursor, 1);
  PressAll({KEY_DOWN, KEY_DOWN, KEY_X});
  EXPECT_EQ(titleCursor, 9);
  EXPECT_EQ(titleMenuFrames, -22);
}

TEST_F(Title, ContinueAndStageSelectRuns) {
  struct Case {
    const char* what;
    uint8_t furthest;
    std::vector<int> keys;
    int stage, area, selectRun;
  };
  const Case cases[] = {
      {"continue on stage 6 starts in area 6", 6, {}, 6, 6, 0},
      {"continue with 99 starts stage 0", 99, {}, 0, 0, 0},
      {"continue with a damaged 50 starts stage 0", 50, {}, 0, 0, 0},
      {"continue on stage 3 begins in area 5", 3, {}, 3, 5, 0},
      {"stage select", 4, {KEY_DOWN, KEY_RIGHT, KEY_RIGHT}, 2, 5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    playData.furthestStage = c.furthest;
    playData.suspendScore = 3000;
    playData.suspendPower = 1200;
    playData.suspendAllTime = 4000;
    playData.suspendCredits = 2;
    playData.suspendAllScore[0] = 600;
    SkillUnlocks saved{};
    saved.stLearned[1] = 1;
    playData.skills = saved;
    unlockHistory[0].skAvailable[7] = 1;
    unlockHistory[1].spLearned[5] = 1;
    const SkillUnlocks blocks[2] = {unlockHistory[0], unlockHistory[1]};  // the entry's save changes them
    OpenStartMenu();
    for (int key : c.keys) PressKey(key);
    DecideAndRunFade();
    ASSERT_EQ(entry.calls, 1);
    EXPECT_EQ(stageNumber, c.stage);
    EXPECT_EQ(areaNumber, c.area);
    EXPECT_EQ(entry.selectRun, c.selectRun);
    EXPECT_EQ(score, 3000);
    EXPECT_EQ(ALL_TIME, 4000u);
    EXPECT_EQ(ALL_SCORE, 600u);
    EXPECT_EQ(ALL_CREDIT, 2);
    SkillUnlocks expected = saved;
    if (c.selectRun)
      UniteSkills(expected, blocks[0]);
    else
      expected = blocks[1];
    EXPECT_EQ(SkillBytes(entry.skills), SkillBytes(expected));
  }
}

TEST_F(Title, MusicFallsSilentFromFadeFrame60) {
  const std::vector<int16_t> samples(2000, 1000);
  const std::vector<uint8_t> wav = MakeWav(1, 16, 22050, samples);
  for (int level : {14, 1}) {
    SCOPED_TRACE(level);
    SetUp();
    configData.bgmLevel = level;
    OpenStartMenu();
    bgmHandle = LoadSoundFromMemory(wav.data(), wav.size());
    ASSERT_GT(bgmHandle, 0);
    SetSoundVolume(SoundLevelVolume(level), bgmHandle);
    PressKey(KEY_Z);  // fade frames 1 and 2
    const int full = level * level * 255 / 400;
    if (level == 1) {
      EXPECT_EQ(GetSoundGain(bgmHandle), SoundVolumeToGain(0));
    } else {
      EXPECT_EQ(GetSoundGain(bgmHandle), SoundVolumeToGain(58 * full / 60));
      Frames(56);  // fade frame 58
      EXPECT_EQ(GetSoundGain(bgmHandle), SoundVolumeToGain(2 * full / 60));
      EXPECT_GT(GetSoundGain(bgmHandle), 0);
      Frames(1);
      EXPECT_EQ(GetSoundGain(bgmHandle), SoundVolumeToGain(full / 60));
      Frames(1);  // fade frame 60
      EXPECT_EQ(GetSoundGain(bgmHandle), 0);
    }
    if (level != 1) {
      SetSoundVolume(77, bgmHandle);
      Frames(20);  // nothing sets it again
      EXPECT_EQ(GetSoundGain(bgmHandle), SoundVolumeToGain(77));
    }
    DeleteSoundHandle(bgmHandle);
    bgmHandle = -1;
    Frames(titleFadeFrames);
  }
  configData.bgmLevel = 14;
}

TEST_F(Title, PadButtonsDriveTheMenusToo) {
  EnterTitle();
  auto pad = [](uint32_t bits) {
    SetScriptedPadBits(bits);
    Frames(1);
    SetScriptedPadBits(0);
    Frames(1);
  };
  pad(0x10);  // decide
  pad(0x10);  // start
  EXPECT_EQ(titleCursor, 10);
  pad(0x1);  // down
  EXPECT_EQ(titleCursor, 11);
  pad(0x20);  // back
  EXPECT_EQ(titleCursor, 0);
  pad(0x8);  // up
  EXPECT_EQ(titleCursor, 2);
}

TEST_F(Title, ModeMenuSkipsTheLockedHardRushBothWays) {
  playData.clearCount = 1;
  for (uint8_t best : {uint8_t{3}, uint8_t{6}}) {
    SCOPED_TRACE(static_cast<int>(best));
    extraData.bossRushBestStage[0] = best;
    modeMenuCursor = 2;
    EnterModeMenu();
    PressKey(KEY_DOWN);
    EXPECT_EQ(modeMenuCursor, best < 6 ? 4 : 3);
    PressKey(KEY_UP);
    EXPECT_EQ(modeMenuCursor, 2);
    PressKey(KEY_UP);
    PressKey(KEY_UP);
    PressKey(KEY_UP);
    EXPECT_EQ(modeMenuCursor, 5);  // wraps from 0 to 5
    PressKey(KEY_DOWN);
    EXPECT_EQ(modeMenuCursor, 0);
  }
  // Back: the title on its extras item, the menu's cursor on entry 0.
  extraData.bossRushBestStage[0] = 3;
  OpenStartMenu();
  PressAll({KEY_UP, KEY_Z});
  ASSERT_EQ(gameState, STATE_MODE_MENU);
  Frames(1);
  PressAll({KEY_DOWN, KEY_DOWN});
  PressKey(KEY_X);
  EXPECT_EQ(gameState, STATE_TITLE);
  EXPECT_EQ(modeMenuCursor, 0);
  EXPECT_EQ(titleCursor, 19);
  EXPECT_GT(G_TIME, 1);
}

TEST_F(Title, ModeStartsCountTheirPlaysAndClearTheRun) {
  struct Case {
    int entry;
    int stage, area;
    uint32_t enbu, rush, hard;
    uint8_t invulnerable, diff;
  };
  const Case cases[] = {
      {0, 2, 6, 10, 20, 30, 1, 0},
      {1, 5, 6, 11, 20, 30, 1, 0},
      {2, 0, 4, 10, 21, 30, 0, 0},
      {3, 0, 4, 10, 20, 31, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    SetUp();
    playData.clearCount = 1;
    ExtraData file{};
    file.enbuPlays = 10;
    file.bossRushPlays = 20;
    file.bossRushHardPlays = 30;
    file.bossRushBestStage[0] = 6;
    file.bossRushBestStage[1] = 6;
    file.bossRushClears[0] = 4;
    file.bossRushClears[1] = 2;
    extraData.bossRushBestStage[0] = 6;  // the hard rush is open
    std::vector<uint8_t> bytes(kExtraDataBytes);
    EncodeExtraData(file, bytes.data());
    WriteFile("Data/playdata2.sav", bytes);
    // The previous run, a cleared boss rush of both difficulties, was folded by its results already.
    bossRushStage[0] = bossRushStage[1] = 6;
    enbuHitCount = 50;
    awardQueue[0] = 9;
    lastSuperId = 3;
    cancelSlowAttacks[1] = 7;
    comboHits = lastComboHits = lastComboDamage = comboDamage = lastHitDamage = 12;
    burstJumpCount = 2;
    enbuJuggleDamage = 40;
    PARAM1 = 5;
    unlockHistory[0].stLearned[17] = 1;
    modeMenuCursor = c.entry;
    EnterModeMenu();
    DecideAndRunFade();
    ASSERT_EQ(entry.calls, 1);
    EXPECT_EQ(entry.stage, c.stage);
    EXPECT_EQ(entry.area, c.area);
    EXPECT_EQ(entry.mode, c.entry + 1);
    EXPECT_EQ(entry.diff, c.diff);
    EXPECT_EQ(entry.invulnerable, c.invulnerable);
    EXPECT_EQ(entry.allTime, 0u);
    EXPECT_EQ(entry.target, 999);
    EXPECT_EQ(entry.skills.stLearned[17], 1);
    const ExtraData saved = ExtraFile();
    EXPECT_EQ(saved.enbuPlays, c.enbu);
    EXPECT_EQ(saved.bossRushPlays, c.rush);
    EXPECT_EQ(saved.bossRushHardPlays, c.hard);
    EXPECT_EQ(saved.bossRushClears[0], 4u);  // the cleared rush counted once, by its results
    EXPECT_EQ(saved.bossRushClears[1], 2u);
    const ExtraData zero{};
    EXPECT_EQ(std::memcmp(&extraRunData, &zero, sizeof zero), 0);
    EXPECT_EQ(awardQueue[0], 0);
    EXPECT_EQ(lastSuperId, 255);
    EXPECT_EQ(cancelSlowAttacks[0], 255);
    EXPECT_EQ(cancelSlowAttacks[1], 255);
    EXPECT_EQ(cancelSlowAttacks[2], 255);
    EXPECT_EQ(comboHits + lastComboHits + lastComboDamage + comboDamage + lastHitDamage, 0);
    EXPECT_EQ(burstJumpCount, 0);
    EXPECT_EQ(enbuJuggleDamage, 0);
    EXPECT_EQ(PARAM1, 0);
  }
}

TEST_F(Title, AfterPracticeTheBannersComeFirst) {
  gameMode = GAME_MODE_PRACTICE;
  modeMenuCursor = 1;
  gameState = STATE_MODE_MENU;
  G_TIME = 1;
  SetScriptedKey(KEY_DOWN, 1);
  Frames(1);  // frame 1: the banners are pending and no input runs
  SetScriptedKey(KEY_DOWN, 0);
  EXPECT_EQ(modeMenuCursor, 1);
  // The stand-in banners end at once; the run is a story run again.
  EXPECT_EQ(awardBannerPending, 0);
  EXPECT_EQ(gameMode, GAME_MODE_STORY);
  Frames(1);
  PressKey(KEY_DOWN);
  EXPECT_EQ(modeMenuCursor, 2);
}

// Saves full of 0xFF: every saved value that could index a table is checked
// on the way through continue, stage select and each mode start.
TEST_F(Title, SavesOfAllOnesStartEveryRunSafely) {
  const std::vector<uint8_t> ones(kPlayDataBytes, 0xFF);
  WriteFile("Data/playdata.sav", ones);
  WriteFile("Data/playdata2.sav", std::vector<uint8_t>(kExtraDataBytes, 0xFF));
  WriteFile("Data/playdata3.sav", std::vector<uint8_t>(2 * kSkillUnlocksBytes, 0xFF));
  auto readAll = [] {
    ReadSaveFile("Data\\playdata.sav", SAVE_PLAY_DATA);
    ReadSaveFile("Data\\playdata2.sav", SAVE_EXTRA_DATA);
    ReadSaveFile("Data\\playdata3.sav", SAVE_UNLOCK_HISTORY);
  };
  for (const std::vector<int>& keys : {std::vector<int>{}, std::vector<int>{KEY_DOWN, KEY_RIGHT}}) {
    SetUp();
    readAll();
    titleStageChoice = 200;
    OpenStartMenu();
    EXPECT_EQ(titleCursor, 11);
    for (int key : keys) PressKey(key);
    DecideAndRunFade();
    ASSERT_EQ(entry.calls, 1);
    EXPECT_GE(stageNumber, 0);
    EXPECT_LE(stageNumber, 5);
    EXPECT_LE(power, 4500);
    for (uint8_t m : equippedMoves) EXPECT_TRUE(m >= 51 && m <= 68);
    for (uint8_t s : equippedSupers) EXPECT_LE(s, 11);
    Frames(3);  // the area starts and runs
  }
  for (int e = 0; e < 4; ++e) {
    SetUp();
    WriteFile("Data/playdata.sav", ones);
    WriteFile("Data/playdata2.sav", std::vector<uint8_t>(kExtraDataBytes, 0xFF));
    readAll();
    modeMenuCursor = e;
    EnterModeMenu();
    DecideAndRunFade();
    ASSERT_EQ(entry.calls, 1);
    EXPECT_EQ(gameMode, e + 1);
    EXPECT_EQ(ExtraFile().enbuPlays, 0xFFFFFFFFu);  // the counter stops at its top
    Frames(3);
  }

  // clearCount 0 and furthest 50: stage select offers stage 0 only, continue starts stage 0.
  SetUp();
  playData.furthestStage = 50;
  OpenStartMenu();
  PressAll({KEY_DOWN, KEY_RIGHT});
  EXPECT_EQ(titleStageChoice, 0);
  DecideAndRunFade();
  EXPECT_EQ(stageNumber, 0);
}

}  // namespace
