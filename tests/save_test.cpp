/*
 * Tests the save layer from the bytes up. Records are encoded at fixed offsets and round-trip
 * unchanged. Files that are missing, short or oversized are read with defaults or partial bytes,
 * and stored values used as indexes are brought into range. Writes fold the current run into its
 * record and create the folder if needed, and the fold functions keep bests, caps and suspend
 * values. Paths are passed with backslashes, yet the tests create and inspect the same files as
 * "Data/...", so the save code resolves one form to the other.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/bytes.h"
#include "frame/game_state.h"
#include "frame/save.h"

namespace {

// Each test runs in a fresh working folder with a "Data" folder.
class SaveFiles : public ::testing::Test {
 protected:
  // mkdtemp makes a unique folder and chdir moves into it, so the relative "Data" paths land
  // there. The game state and save defaults are reset for every test.
  void SetUp() override {
    char tmpl[] = "/tmp/savetestXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    ASSERT_NE(getcwd(oldCwd_, sizeof oldCwd_), nullptr);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    mkdir("Data", 0755);
    ResetGameState();
    SetSaveDefaults();
  }
  // Returns to the old folder before deleting the temporary one.
  void TearDown() override {
    ASSERT_EQ(chdir(oldCwd_), 0);
    std::string cmd = "rm -rf " + dir_;
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  static void WriteFile(const char* path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static std::vector<uint8_t> ReadFile(const char* path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
  }
  // Packs each integer as four bytes through ByteWriter, the same layout the save reader expects.
  static std::vector<uint8_t> Ints(std::initializer_list<int32_t> values) {
    std::vector<uint8_t> out(values.size() * 4);
    ByteWriter w(out.data(), out.size());
    for (int32_t v : values) w.S32(v);
    return out;
  }

  std::string dir_;
  char oldCwd_[4096];
};

// Writes one marker per field and checks its byte offset. Stage records sit at 40 + 812 per outer
// index + 116 per inner index, and a negative power is stored as a 16-bit two's complement (-2 →
// 0xFFFE).
TEST(SaveRecords, FieldsLandAtTheirOffsets) {
  PlayData p{};
  p.furthestStage = 5;
  p.clearCount = 0x01020304;
  p.bestCredits[1] = 9;
  p.stageRecords[1][2].bestCountC = 0xBEEF;
  p.stageRecords[1][2].bestRatioBA = 0x11223344;
  p.skills.spAvailable[11] = 1;
  p.suspendPower = -2;
  p.suspendCredits = 7;
  p.equippedMoves[0] = 51;
  p.equippedSupers[3] = 11;
  p.suspendAllScore[1] = 0xA0B0C0D0;
  p.reserved1876[151] = 0x5A;
  uint8_t b[kPlayDataBytes];
  EncodePlayData(p, b);
  EXPECT_EQ(b[0], 5);
  EXPECT_EQ(LoadLE32(b + 12), 0x01020304u);
  EXPECT_EQ(b[37], 9);
  const size_t rec = 40 + 1 * 812 + 2 * 116;
  EXPECT_EQ(LoadLE16(b + rec + 34), 0xBEEF);
  EXPECT_EQ(LoadLE32(b + rec + 36), 0x11223344u);
  EXPECT_EQ(b[1664 + 72 + 11], 1);
  EXPECT_EQ(LoadLE16(b + 1846), 0xFFFE);
  EXPECT_EQ(b[1856], 7);
  EXPECT_EQ(b[1857], 51);
  EXPECT_EQ(b[1864], 11);
  EXPECT_EQ(LoadLE32(b + 1872), 0xA0B0C0D0u);
  EXPECT_EQ(b[2027], 0x5A);
  // Decoding and re-encoding must reproduce the same bytes exactly, so no field is dropped or
  // moved.
  PlayData back{};
  DecodePlayData(b, back);
  uint8_t again[kPlayDataBytes];
  EncodePlayData(back, again);
  EXPECT_EQ(std::memcmp(b, again, sizeof b), 0);

  ExtraData e{};
  e.bossRushBestPerfectPhases[0] = 3;
  e.practiceAttacksUsed[95] = 1;
  e.practiceAttackCount = 4;
  e.awards[0] = 1;  // award 1
  e.bonusPages[7] = 1;
  uint8_t x[kExtraDataBytes];
  EncodeExtraData(e, x);
  EXPECT_EQ(x[52], 3);
  EXPECT_EQ(x[58 + 95], 1);
  EXPECT_EQ(x[154], 4);
  EXPECT_EQ(x[157], 1);
  EXPECT_EQ(x[204], 1);
}

TEST_F(SaveFiles, MissingShortAndOversizedFiles) {
  // Missing settings: the setup program must run; the other records keep their defaults.
  ReadSaveFile("Data\\cnf2.dat", SAVE_LAUNCH_CONFIG);
  EXPECT_EQ(launchConfig.runSetup, 1);
  ReadSaveFile("Data\\config.dat", SAVE_CONFIG_DATA);
  EXPECT_EQ(configData.bgmLevel, 14);

  // Short: 6 bytes fill the first integer and half of the second.
  WriteFile("Data/cnf2.dat", {1, 0, 0, 0, 2, 0});
  launchConfig = LaunchConfig{};
  // The high byte survives because only the two low bytes of the second integer come from the
  // file: 0x7F000000 with bytes 02 00 becomes 0x7F000002. runSetup stays 0 since the file exists.
  launchConfig.language = 0x7F000000;
  ReadSaveFile("Data\\cnf2.dat", SAVE_LAUNCH_CONFIG);
  EXPECT_EQ(launchConfig.setupDone, 1);
  EXPECT_EQ(launchConfig.language, 0x7F000002);
  EXPECT_EQ(launchConfig.runSetup, 0);

  // Oversized: only the record's bytes are read.
  std::vector<uint8_t> big = Ints({1, 1, 1, 1, 0, 0, 1, 20, 3, 0, 0, 99, 99});
  WriteFile("Data/config.dat", big);
  ReadSaveFile("Data\\config.dat", SAVE_CONFIG_DATA);
  EXPECT_EQ(configData.textShadowOff, 1);
  EXPECT_EQ(configData.bgmLevel, 20);
  EXPECT_EQ(configData.seLevel, 3);
  EXPECT_EQ(configData.reserved10, 0);
}

TEST_F(SaveFiles, ValuesUsedAsIndexesAreBroughtIntoRange) {
  // A bgmLevel of 21 clamps to 20 and an seLevel of -1 to 0.
  WriteFile("Data/config.dat", Ints({1, 1, 1, 0, 0, 0, 1, 21, -1, 0, 0}));
  ReadSaveFile("Data\\config.dat", SAVE_CONFIG_DATA);
  EXPECT_EQ(configData.bgmLevel, 20);
  EXPECT_EQ(configData.seLevel, 0);

  // Key codes start at byte 28, after seven integers. The codes 256 and -5 are rejected and give
  // those actions their defaults, 200 and 208, while 183 is kept. Both key flags are set from the
  // loaded bindings.
  std::vector<uint8_t> keys =
      Ints({0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 256, 183, -5, 203, 44, 45, 46, 30, 31, 63, 1});
  WriteFile("Data/key2.dat", keys);
  ReadSaveFile("Data\\key2.dat", SAVE_KEY_CONFIG);
  EXPECT_EQ(keyConfig.keyCodes[0], 200);  // out of range: that action's default
  EXPECT_EQ(keyConfig.keyCodes[1], 183);
  EXPECT_EQ(keyConfig.keyCodes[2], 208);
  EXPECT_EQ(screenshotKeyBound, 1);
  EXPECT_EQ(pauseKeyBound, 1);

  // A zero-filled play record with a few equip slots set: move 50 is replaced by 51 and super 12
  // by 0, while 68 and 11 are kept.
  std::vector<uint8_t> play(kPlayDataBytes, 0);
  play[1857] = 50;
  play[1858] = 68;
  play[1861] = 12;
  play[1862] = 11;
  WriteFile("Data/playdata.sav", play);
  ReadSaveFile("Data\\playdata.sav", SAVE_PLAY_DATA);
  EXPECT_EQ(playData.equippedMoves[0], 51);
  EXPECT_EQ(playData.equippedMoves[1], 68);
  EXPECT_EQ(playData.equippedSupers[0], 0);
  EXPECT_EQ(playData.equippedSupers[1], 11);
}

TEST_F(SaveFiles, KeyFlagsFollowTheBindingsOnReadAndWrite) {
  // Writing recomputes the flags too: binding code 63 to action 10 sets pauseKeyBound, and the
  // file stores it at byte 28 + 10 * 4.
  ReadSaveFile("Data\\key2.dat", SAVE_KEY_CONFIG);  // missing: defaults bind neither key
  EXPECT_EQ(screenshotKeyBound, 0);
  EXPECT_EQ(pauseKeyBound, 0);
  keyConfig.keyCodes[10] = 63;
  ASSERT_EQ(WriteSaveFile("Data\\key2.dat", SAVE_KEY_CONFIG), 0);
  EXPECT_EQ(pauseKeyBound, 1);
  std::vector<uint8_t> stored = ReadFile("Data/key2.dat");
  ASSERT_EQ(stored.size(), kKeyConfigBytes);
  EXPECT_EQ(LoadLE32(stored.data() + 28 + 40), 63u);
}

// With no history file, the first history entry is rebuilt with some learned flags, while the
// second encodes to all zero bytes.
TEST_F(SaveFiles, MissingHistoryIsRebuiltFromTheSkills) {
  ReadSaveFile("Data\\playdata3.sav", SAVE_UNLOCK_HISTORY);
  EXPECT_EQ(unlockHistory[0].stLearned[3], 1);
  EXPECT_EQ(unlockHistory[0].spAvailable[6], 1);
  EXPECT_EQ(unlockHistory[0].skLearned[0], 0);
  uint8_t b[kSkillUnlocksBytes];
  EncodeSkillUnlocks(unlockHistory[1], b);
  for (uint8_t v : b) EXPECT_EQ(v, 0);
}

TEST_F(SaveFiles, WritesAreWholeAndLeaveNoTemporaryFile) {
  // The write folds the current run before encoding, which turns furthestStage 99 into 0. The file
  // gets the full record size and no ".tmp" file remains beside it.
  ASSERT_EQ(std::system("rm -rf Data"), 0);  // the folder is created when missing
  playData.furthestStage = 99;
  ASSERT_EQ(WriteSaveFile("Data\\playdata.sav", SAVE_PLAY_DATA), 0);
  EXPECT_EQ(playData.furthestStage, 0);
  std::vector<uint8_t> bytes = ReadFile("Data/playdata.sav");
  ASSERT_EQ(bytes.size(), kPlayDataBytes);
  EXPECT_EQ(bytes[1857], 51);
  EXPECT_NE(access("Data/playdata.sav.tmp", F_OK), 0);
  for (int type : {SAVE_CONFIG_DATA, SAVE_EXTRA_DATA, SAVE_UNLOCK_HISTORY})
    EXPECT_EQ(WriteSaveFile(type == SAVE_CONFIG_DATA  ? "Data\\config.dat"
                            : type == SAVE_EXTRA_DATA ? "Data\\playdata2.sav"
                                                      : "Data\\playdata3.sav",
                            type),
              0);
  EXPECT_EQ(ReadFile("Data/config.dat").size(), kConfigDataBytes);
  EXPECT_EQ(ReadFile("Data/playdata2.sav").size(), kExtraDataBytes);
  // The history file holds two skill-unlock records back to back.
  EXPECT_EQ(ReadFile("Data/playdata3.sav").size(), 2 * kSkillUnlocksBytes);
}

TEST_F(SaveFiles, FailedWriteReportsAndKeepsTheRecord) {
  // With "Data" a plain file, the write fails with a nonzero result and the in-memory record is
  // left unfolded.
  ASSERT_EQ(std::system("rm -rf Data && touch Data"), 0);  // "Data" is a file: nothing can be created
  playData.furthestStage = 99;
  EXPECT_NE(WriteSaveFile("Data\\playdata.sav", SAVE_PLAY_DATA), 0);
  EXPECT_EQ(playData.furthestStage, 99);  // nothing folded
}

struct StageFoldCase {
  uint8_t furthest;
  int stage;
  int stageSelect;
  int mode;
  uint8_t expected;
};

TEST(SaveFolds, FurthestStage) {
  // A furthest stage of 99 resets to 0. Otherwise the larger of the stored and current stage is
  // kept, capped at 6. A stage-select run or game mode 2 leaves it as it was.
  const StageFoldCase cases[] = {
      {99, 9, 0, 0, 0},                                                     // a new game's first save
      {0, 1, 0, 0, 1},  {3, 2, 0, 0, 3}, {5, 6, 0, 0, 6}, {6, 9, 0, 0, 6},  // never above 6
      {2, 4, 1, 0, 2},                                                      // stage select: unchanged
      {2, 4, 0, 2, 2},                                                      // extra mode: unchanged
  };
  for (const auto& c : cases) {
    PlayData p{};
    p.furthestStage = c.furthest;
    RunTotals run{};
    run.stageNumber = c.stage;
    run.stageSelectRun = c.stageSelect;
    run.gameMode = c.mode;
    FoldRunIntoPlayData(p, run);
    EXPECT_EQ(p.furthestStage, c.expected) << int(c.furthest) << " stage " << c.stage;
  }
}

// Power, score, time and the per-difficulty score are always copied. Credits are replaced only
// when freshRunFlag is 0.
TEST(SaveFolds, SuspendValuesAndFreshRunCredits) {
  PlayData p{};
  p.suspendCredits = 4;
  RunTotals run{};
  run.power = 321;
  run.score = 1000;
  run.allCredit = 9;
  run.allTime = 5000;
  run.allScore = 777;
  run.difficulty = 1;
  run.freshRunFlag = 1;
  FoldRunIntoPlayData(p, run);
  EXPECT_EQ(p.suspendPower, 321);
  EXPECT_EQ(p.suspendScore, 1000u);
  EXPECT_EQ(p.suspendCredits, 4);  // a fresh run keeps the saved credits
  EXPECT_EQ(p.suspendAllTime, 5000u);
  EXPECT_EQ(p.suspendAllScore[1], 777u);
  run.freshRunFlag = 0;
  FoldRunIntoPlayData(p, run);
  EXPECT_EQ(p.suspendCredits, 9);
}

// Each ending adds one clear, even in a stage-select run. Credits are stored as credits + 1 capped
// at 255, so 2 gives 3. The score best keeps the larger and the time best the smaller.
// furthestStage and suspendScore return to 0.
TEST(SaveFolds, EndingKeepsBestsAndCapsCredits) {
  PlayData p{};
  p.furthestStage = 6;
  p.suspendScore = 50;
  RunTotals run{};
  run.allCredit = 255;  // credits + 1 would wrap to "none"
  run.allScore = 100;
  run.allTime = 900;
  FoldEndingIntoPlayData(p, run);
  EXPECT_EQ(p.clearCount, 1u);
  EXPECT_EQ(p.bestCredits[0], 255);
  EXPECT_EQ(p.bestAllScore[0], 100u);
  EXPECT_EQ(p.bestAllTime[0], 900u);
  EXPECT_EQ(p.furthestStage, 0);
  EXPECT_EQ(p.suspendScore, 0u);
  run.allCredit = 2;
  run.allScore = 50;
  run.allTime = 1000;
  FoldEndingIntoPlayData(p, run);
  EXPECT_EQ(p.bestCredits[0], 3);
  EXPECT_EQ(p.bestAllScore[0], 100u);
  EXPECT_EQ(p.bestAllTime[0], 900u);
  run.stageSelectRun = 1;
  FoldEndingIntoPlayData(p, run);
  EXPECT_EQ(p.clearCount, 2u);
}

// At the same stage the better phase stays. A further stage replaces the phase even when it is
// lower and counts a clear. Spell time keeps the smaller value, and a damage taken of 0 is stored
// as 1.
TEST(SaveFolds, ExtraModeRecords) {
  ExtraData e{};
  e.bossRushBestStage[0] = 3;
  e.bossRushBestPhase[0] = 5;
  RunTotals run{};
  run.bossRushStage[0] = 3;
  run.bossRushPhase[0] = 2;
  run.enbuResultDamage = 40;
  FoldRunIntoExtraData(e, run);
  EXPECT_EQ(e.bossRushBestPhase[0], 5);  // same stage: the better phase stays
  EXPECT_EQ(e.enbuBestDamage, 40u);
  run.bossRushStage[0] = 6;
  run.bossRushPhase[0] = 1;
  run.bossRushSpellTime[0] = 300;
  run.bossRushDamageTaken[0] = 0;
  run.bossRushBonus[0] = 12;
  run.bossRushPerfectPhases[0] = 4;
  FoldRunIntoExtraData(e, run);
  EXPECT_EQ(e.bossRushBestStage[0], 6);
  EXPECT_EQ(e.bossRushBestPhase[0], 1);  // a further stage takes its phase
  EXPECT_EQ(e.bossRushClears[0], 1u);
  EXPECT_EQ(e.bossRushBestSpellTime[0], 300u);
  EXPECT_EQ(e.bossRushBestDamageTaken[0], 1u);
  EXPECT_EQ(e.bossRushBestBonus[0], 12u);
  EXPECT_EQ(e.bossRushBestPerfectPhases[0], 4);
  run.bossRushSpellTime[0] = 400;
  FoldRunIntoExtraData(e, run);
  EXPECT_EQ(e.bossRushBestSpellTime[0], 300u);
  EXPECT_EQ(e.bossRushClears[0], 2u);
}

// Game mode 1 leaves the history untouched. In mode 0, entry 0 gains the run's skills on top of
// its own, and entry 1 becomes an exact copy of the skills.
TEST(SaveFolds, UnlockHistoryOnlyForStoryRuns) {
  SkillUnlocks history[2] = {};
  history[0].skLearned[2] = 1;
  SkillUnlocks skills{};
  skills.stLearned[5] = 1;
  RunTotals run{};
  run.gameMode = 1;
  FoldRunIntoUnlockHistory(history, skills, run);
  EXPECT_EQ(history[0].stLearned[5], 0);
  run.gameMode = 0;
  FoldRunIntoUnlockHistory(history, skills, run);
  EXPECT_EQ(history[0].stLearned[5], 1);
  EXPECT_EQ(history[0].skLearned[2], 1);  // a union, never a loss
  EXPECT_EQ(history[1].stLearned[5], 1);
  EXPECT_EQ(history[1].skLearned[2], 0);  // B is an exact copy
}

}  // namespace
