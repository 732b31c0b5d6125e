#include <cstdio>
#include <filesystem>
#include <string>

#include "frame/save.h"
#include "gendata.h"

bool WriteDataFolder(const std::string& root, const GenDataOptions& options) {
  if (options.keepSettings && std::filesystem::exists(root + "/Data/cnf2.dat")) return true;
  LaunchConfig launch{};
  launch.setupDone = 1;
  launch.language = options.language;
  std::vector<uint8_t> bytes(kLaunchConfigBytes);
  EncodeLaunchConfig(launch, bytes.data());
  if (!WriteBytes(root + "/Data/cnf2.dat", bytes)) return false;
  if (!options.saveFiles) return true;

  ConfigData config{1, 1, 1, 0, 0, 0, 1, 14, 12, 0, 0};
  bytes.assign(kConfigDataBytes, 0);
  EncodeConfigData(config, bytes.data());
  if (!WriteBytes(root + "/Data/config.dat", bytes)) return false;
  KeyConfig keys{};
  for (int i = 0; i < 7; ++i) keys.padMasks[i] = kDefaultPadMasks[i];
  for (int i = 0; i < 11; ++i) keys.keyCodes[i] = kDefaultKeyCodes[i];
  bytes.assign(kKeyConfigBytes, 0);
  EncodeKeyConfig(keys, bytes.data());
  if (!WriteBytes(root + "/Data/key2.dat", bytes)) return false;
  PlayData play{};
  bytes.assign(kPlayDataBytes, 0);
  EncodePlayData(play, bytes.data());
  if (!WriteBytes(root + "/Data/playdata.sav", bytes)) return false;
  ExtraData extra{};
  bytes.assign(kExtraDataBytes, 0);
  EncodeExtraData(extra, bytes.data());
  if (!WriteBytes(root + "/Data/playdata2.sav", bytes)) return false;
  bytes.assign(2 * kSkillUnlocksBytes, 0);
  return WriteBytes(root + "/Data/playdata3.sav", bytes);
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
