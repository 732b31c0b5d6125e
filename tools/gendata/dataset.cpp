#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>

#include "frame/save.h"
#include "gendata.h"

namespace {

bool WriteIfWanted(const std::string& path, const std::vector<uint8_t>& bytes, bool onlyMissing) {
  if (onlyMissing && std::filesystem::exists(path)) return true;
  return WriteBytes(path, bytes);
}

// The normal difficulty's stage records of the set: stage 0 at the best grade
// in every category, stage 1 mixed, stage 2 cleared once without a retry or a
// hit taken, stages 3..6 never cleared; and the best run totals.
void SetSavedStageRecords(PlayData& play) {
  play.stageRecords[0][0] = {.bestPoints = 64210,
                             .bestTime = 18000,
                             .bestRetries = 1,
                             .bestDamageDealt = 150000,
                             .bestDamageTaken = 301,
                             .bestChimyaku = 1000,
                             .bestAttackKinds = 22,
                             .bestVariety = 151,
                             .bestEventFinishes = 24,
                             .bestCountC = 30,
                             .bestRatioBA = 850};
  play.stageRecords[0][1] = {.bestPoints = 25480,
                             .bestTime = 34000,
                             .bestRetries = 4,
                             .bestDamageDealt = 80000,
                             .bestDamageTaken = 2001,
                             .bestChimyaku = 625,
                             .bestAttackKinds = 18,
                             .bestVariety = 10000,
                             .bestEventFinishes = 5,
                             .bestCountC = 12,
                             .bestRatioBA = 650};
  play.stageRecords[0][2] = {.bestPoints = 35120,
                             .bestTime = 40000,
                             .bestRetries = 1,
                             .bestDamageDealt = 140000,
                             .bestDamageTaken = 1,
                             .bestChimyaku = 500,
                             .bestAttackKinds = 15,
                             .bestVariety = 281,
                             .bestEventFinishes = 10,
                             .bestCountC = 3,
                             .bestRatioBA = 0};
  play.bestAllTime[0] = 700000;  // 3:14:26
  play.bestCredits[0] = 3;       // two continues
  play.bestAllScore[0] = 1234567;
}

}  // namespace

// A player who has finished the game once: the story completed, a new run
// begun up to stage 2 with 20000 points (200,000 on screen, enough to buy in
// the shop at once), the boss rush played
// but not cleared (stage 3 reached), the exhibition played three times, twelve
// awards earned (two bonus pages open), the
// stage records of SetSavedStageRecords, the starting skills and equipment.
bool WriteSaveSet(const std::string& root, bool onlyMissing) {
  // A folder with a story save belongs to a player: none of its saves change.
  if (onlyMissing && std::filesystem::exists(root + "/Data/playdata.sav")) return true;
  ConfigData config{1, 1, 1, 0, 0, 0, 1, 14, 12, 0, 0};
  std::vector<uint8_t> bytes(kConfigDataBytes);
  EncodeConfigData(config, bytes.data());
  if (!WriteIfWanted(root + "/Data/config.dat", bytes, onlyMissing)) return false;

  KeyConfig keys{};
  for (int i = 0; i < 7; ++i) keys.padMasks[i] = kDefaultPadMasks[i];
  for (int i = 0; i < 11; ++i) keys.keyCodes[i] = kDefaultKeyCodes[i];
  bytes.assign(kKeyConfigBytes, 0);
  EncodeKeyConfig(keys, bytes.data());
  if (!WriteIfWanted(root + "/Data/key2.dat", bytes, onlyMissing)) return false;

  PlayData play{};
  play.clearCount = 1;
  play.furthestStage = 2;
  play.suspendScore = 20000;
  play.suspendPower = 500;
  SetSavedStageRecords(play);
  SetInitialSkills(play.skills);
  std::copy(std::begin(kDefaultEquippedMoves), std::end(kDefaultEquippedMoves), play.equippedMoves);
  std::copy(std::begin(kDefaultEquippedSupers), std::end(kDefaultEquippedSupers), play.equippedSupers);
  bytes.assign(kPlayDataBytes, 0);
  EncodePlayData(play, bytes.data());
  if (!WriteIfWanted(root + "/Data/playdata.sav", bytes, onlyMissing)) return false;

  ExtraData extra{};
  extra.bossRushPlays = 1;
  extra.enbuPlays = 3;
  extra.enbuBestDamage = 456789;
  extra.enbuBestHits = 321;
  extra.bossRushBestStage[0] = 3;
  extra.bossRushBestPhase[0] = 1;
  // Twelve awards earned: the gallery's first two bonus pages are open.
  for (int id = 1; id <= 12; ++id) extra.awards[id - 1] = 1;
  extra.bonusPages[0] = 1;
  extra.bonusPages[1] = 1;
  bytes.assign(kExtraDataBytes, 0);
  EncodeExtraData(extra, bytes.data());
  if (!WriteIfWanted(root + "/Data/playdata2.sav", bytes, onlyMissing)) return false;

  // Everything seen is what the player has; the last story save held the same.
  bytes.assign(2 * kSkillUnlocksBytes, 0);
  EncodeSkillUnlocks(play.skills, bytes.data());
  EncodeSkillUnlocks(play.skills, bytes.data() + kSkillUnlocksBytes);
  return WriteIfWanted(root + "/Data/playdata3.sav", bytes, onlyMissing);
}

bool WriteDataFolder(const std::string& root, const GenDataOptions& options) {
  if (!options.keepSettings || !std::filesystem::exists(root + "/Data/cnf2.dat")) {
    LaunchConfig launch{};
    launch.setupDone = 1;
    launch.language = options.language;
    std::vector<uint8_t> bytes(kLaunchConfigBytes);
    EncodeLaunchConfig(launch, bytes.data());
    if (!WriteBytes(root + "/Data/cnf2.dat", bytes)) return false;
  }
  return !options.saveFiles || WriteSaveSet(root, false);
}

bool GenerateDataSet(const std::string& root, const GenDataOptions& options) {
  if (!WriteDataFolder(root, options)) return false;
  if (!WriteFontsAndModels(root)) return false;  // first: a missing font stops the set at once
  if (!WriteImages(root)) return false;
  if (!WriteSounds(root)) return false;
  if (!WriteMaps(root)) return false;
  if (!WriteScripts(root)) return false;
  if (options.packArchives && !PackDataFolders(root)) return false;
  return true;
}
