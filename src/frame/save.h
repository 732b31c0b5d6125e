// The six small files in "Data": launch settings, volume settings, key
// bindings and the three save files. Each file is the little-endian image of
// one fixed-size record; reserved bytes are kept as read and written back.
#pragma once

#include <cstddef>
#include <cstdint>

// Settings written by the setup program ("Data\cnf2.dat").
struct LaunchConfig {
  int32_t setupDone;   // 1 once the setup program has run
  int32_t language;    // 0 Japanese, 1 English, 2 Simplified, 3 Traditional Chinese
  int32_t windowSize;  // 0..4
  int32_t fullScreen;
  int32_t colorDepth16;  // non-zero: 16-bit colour
  int32_t vsyncOff;
  int32_t halfRate;  // present every other frame
  int32_t runSetup;  // exactly 1: run the setup program before starting
  int32_t showFps;
};
inline constexpr size_t kLaunchConfigBytes = 36;

// Volume settings and a few switches ("Data\config.dat").
struct ConfigData {
  int32_t reserved0;
  int32_t reserved1;
  int32_t reserved2;
  int32_t textShadowOff;  // no shadow under message glyphs
  int32_t reserved4;
  int32_t reserved5;
  int32_t reserved6;
  int32_t bgmLevel;  // 0..20
  int32_t seLevel;   // 0..20, 0 = sound effects off
  int32_t reserved9;
  int32_t reserved10;
};
inline constexpr size_t kConfigDataBytes = 44;

// Actions that keys and pad buttons are bound to.
enum GameAction {
  ACTION_UP = 0,
  ACTION_RIGHT,
  ACTION_DOWN,
  ACTION_LEFT,
  ACTION_BUTTON1,
  ACTION_BUTTON2,
  ACTION_BUTTON3,
  ACTION_BUTTON4,
  ACTION_BUTTON5,
  ACTION_BUTTON6,
  ACTION_BUTTON7,
  ACTION_COUNT
};

// Key bindings ("Data\key2.dat").
struct KeyConfig {
  int32_t padMasks[7];   // pad bits of ACTION_BUTTON1..7
  int32_t keyCodes[11];  // PC scan codes of ACTION_UP..ACTION_BUTTON7
};
inline constexpr size_t kKeyConfigBytes = 72;

// Which special moves, skills and supers are learned and offered in the shop.
struct SkillUnlocks {
  uint8_t stLearned[18];
  uint8_t skLearned[12];
  uint8_t spLearned[12];
  uint8_t stAvailable[18];
  uint8_t skAvailable[12];
  uint8_t spAvailable[12];
};
inline constexpr size_t kSkillUnlocksBytes = 84;

// Best results of one stage at one difficulty.
struct StageRecord {
  uint32_t bestPoints;
  uint32_t bestTime;     // frames, 0 = none
  uint32_t bestRetries;  // fewest + 1, 0 = none
  uint32_t bestDamageDealt;
  uint32_t bestDamageTaken;  // least + 1, 0 = none
  uint32_t bestChimyaku;     // per mille of ley lines tapped
  uint16_t bestAttackKinds;
  uint8_t reserved26[2];
  uint32_t bestVariety;  // lowest + 1, 0 = none
  uint16_t bestEventFinishes;
  uint16_t bestCountC;   // the results' count C
  uint32_t bestRatioBA;  // the results' B/A ratio in per mille
  uint8_t reserved40[76];
};
inline constexpr size_t kStageRecordBytes = 116;

// Story progress and records ("Data\playdata.sav").
struct PlayData {
  uint8_t furthestStage;  // 99 = a new game was started
  uint8_t reserved1[11];
  uint32_t clearCount;
  uint8_t reserved16[4];
  uint32_t bestAllScore[2];
  uint32_t bestAllTime[2];  // 0 = none
  uint8_t bestCredits[2];   // fewest retries + 1, 0 = none
  uint8_t reserved38[2];
  StageRecord stageRecords[2][7];  // [difficulty][stage]
  SkillUnlocks skills;
  uint8_t reserved1748[98];
  int16_t suspendPower;
  uint32_t suspendScore;
  uint32_t suspendAllTime;
  uint8_t suspendCredits;
  uint8_t equippedMoves[4];
  uint8_t equippedSupers[4];
  uint8_t reserved1865[3];
  uint32_t suspendAllScore[2];
  uint8_t reserved1876[152];
};
inline constexpr size_t kPlayDataBytes = 2028;

// Extra-mode records ("Data\playdata2.sav").
struct ExtraData {
  uint32_t enbuPlays;
  uint32_t bossRushPlays;
  uint32_t bossRushHardPlays;
  uint32_t bossRushClears[2];
  uint32_t enbuBestDamage;
  uint32_t enbuBestHits;
  uint32_t bossRushBestBonus[2];
  uint32_t bossRushBestSpellTime[2];    // 0 = none
  uint32_t bossRushBestDamageTaken[2];  // least + 1, 0 = none
  uint8_t bossRushBestPerfectPhases[2];
  uint8_t bossRushBestStage[2];  // 6 = all beaten
  uint8_t bossRushBestPhase[2];
  uint8_t practiceAttacksUsed[96];
  uint8_t practiceAttackCount;
  uint8_t practiceDefeatCount;
  uint8_t practiceQuipCount;
  uint8_t awards[40];  // award n (1..40) at index n - 1
  uint8_t bonusPages[8];
  uint8_t reserved205[3];
};
inline constexpr size_t kExtraDataBytes = 208;

// Record types of ReadSaveFile and WriteSaveFile.
enum SaveRecordType {
  SAVE_LAUNCH_CONFIG = 0,  // read: cnf2.dat; write: config.dat
  SAVE_KEY_CONFIG = 1,
  SAVE_PLAY_DATA = 2,
  SAVE_CONFIG_DATA = 3,
  SAVE_PLAY_DATA_ENDING = 4,
  SAVE_EXTRA_DATA = 5,
  SAVE_UNLOCK_HISTORY = 6,
};

// The values of the current run that the save folds take in.
struct RunTotals {
  int stageSelectRun;
  int gameMode;
  int freshRunFlag;
  int stageNumber;
  int difficulty;
  int16_t power;
  uint32_t score;
  uint32_t allTime;
  uint8_t allCredit;
  uint32_t allScore;
  uint32_t enbuResultDamage;
  uint32_t enbuHitCount;
  uint8_t bossRushStage[2];
  uint8_t bossRushPhase[2];
  uint32_t bossRushSpellTime[2];
  uint32_t bossRushDamageTaken[2];
  uint32_t bossRushBonus[2];
  uint8_t bossRushPerfectPhases[2];
};

extern LaunchConfig launchConfig;
extern ConfigData configData;
extern KeyConfig keyConfig;
extern PlayData playData;
extern ExtraData extraData;
extern SkillUnlocks unlockHistory[2];  // [0] block A: every flag ever set; [1] block B: last story save
extern uint8_t screenshotKeyBound;     // a key is bound to SysRq: no screenshots
extern uint8_t pauseKeyBound;          // a key is bound to F5: no freeze key

inline constexpr int kDefaultKeyCodes[11] = {200, 205, 208, 203, 44, 45, 46, 30, 31, 32, 1};
inline constexpr uint8_t kDefaultEquippedMoves[4] = {51, 54, 60, 63};
inline constexpr uint8_t kDefaultEquippedSupers[4] = {0, 1, 0, 1};
inline constexpr int kDefaultPadMasks[7] = {0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400};

// The built-in defaults set at start-up before any file is read.
void SetSaveDefaults();

// The skills a new player has: four special moves and two supers learned, and
// what the shop offers from the start.
void SetInitialSkills(SkillUnlocks& skills);
// Every flag set in `from` is set in `into` as well, list by list.
void UniteSkills(SkillUnlocks& into, const SkillUnlocks& from);

// Reads the record of a type from a path ("Data\..."); a missing file keeps what
// is in memory, a short file fills only the bytes it has.
void ReadSaveFile(const char* path, int type);

// Folds the run into the record (types 2, 4, 5, 6) and writes the whole record.
// Returns 0, or the error number when the file could not be written.
int WriteSaveFile(const char* path, int type);

// Whether WriteSaveFile reaches the disk (on unless switched off). The
// developer programs that play a player's data folder (the stage viewer, the
// stage shot, the sheet tools, the benchmarks) switch it off: each save is
// folded into memory as if written and returns 0, and the folder's Data is
// left exactly as it was.
void SetSaveWritesEnabled(int on);

// Writes the launch settings (the setup program's job; the game never writes them).
int WriteLaunchConfig(const char* path, const LaunchConfig& config);

// The run values the folds take in, read from the game's globals.
RunTotals CurrentRunTotals();

// Record images, exactly as stored (for the folds' tests and the data generator).
void EncodeLaunchConfig(const LaunchConfig& r, uint8_t out[kLaunchConfigBytes]);
void DecodeLaunchConfig(const uint8_t in[kLaunchConfigBytes], LaunchConfig& r);
void EncodeConfigData(const ConfigData& r, uint8_t out[kConfigDataBytes]);
void DecodeConfigData(const uint8_t in[kConfigDataBytes], ConfigData& r);
void EncodeKeyConfig(const KeyConfig& r, uint8_t out[kKeyConfigBytes]);
void DecodeKeyConfig(const uint8_t in[kKeyConfigBytes], KeyConfig& r);
void EncodePlayData(const PlayData& r, uint8_t out[kPlayDataBytes]);
void DecodePlayData(const uint8_t in[kPlayDataBytes], PlayData& r);
void EncodeExtraData(const ExtraData& r, uint8_t out[kExtraDataBytes]);
void DecodeExtraData(const uint8_t in[kExtraDataBytes], ExtraData& r);
void EncodeSkillUnlocks(const SkillUnlocks& r, uint8_t out[kSkillUnlocksBytes]);
void DecodeSkillUnlocks(const uint8_t in[kSkillUnlocksBytes], SkillUnlocks& r);

// The folds of the write types, on explicit records (the writer applies them to the globals).
void FoldRunIntoPlayData(PlayData& data, const RunTotals& run);     // type 2
void FoldEndingIntoPlayData(PlayData& data, const RunTotals& run);  // type 4
void FoldRunIntoExtraData(ExtraData& data, const RunTotals& run);   // type 5
void FoldRunIntoUnlockHistory(SkillUnlocks history[2], const SkillUnlocks& skills,
                              const RunTotals& run);  // type 6
