#include "frame/save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "archive/file_access.h"
#include "common/bytes.h"
#include "frontend/frontend_state.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "player/player.h"
#include "stage/stage_state.h"

LaunchConfig launchConfig;
ConfigData configData;
KeyConfig keyConfig = {{0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400},
                       {200, 205, 208, 203, 44, 45, 46, 30, 31, 32, 1}};
PlayData playData;
ExtraData extraData;
SkillUnlocks unlockHistory[2];
uint8_t screenshotKeyBound;
uint8_t pauseKeyBound;

// ---------------------------------------------------------------------------
// Record images, field by field.

namespace {

template <size_t N>
void ReadArray(ByteReader& r, uint8_t (&a)[N]) {
  r.Bytes(a, N);
}
template <size_t N>
void ReadArray(ByteReader& r, uint32_t (&a)[N]) {
  for (auto& v : a) v = r.U32();
}
template <size_t N>
void ReadArray(ByteReader& r, int32_t (&a)[N]) {
  for (auto& v : a) v = r.S32();
}
template <size_t N>
void WriteArray(ByteWriter& w, const uint8_t (&a)[N]) {
  w.Bytes(a, N);
}
template <size_t N>
void WriteArray(ByteWriter& w, const uint32_t (&a)[N]) {
  for (auto v : a) w.U32(v);
}
template <size_t N>
void WriteArray(ByteWriter& w, const int32_t (&a)[N]) {
  for (auto v : a) w.S32(v);
}

void ReadSkills(ByteReader& r, SkillUnlocks& s) {
  ReadArray(r, s.stLearned);
  ReadArray(r, s.skLearned);
  ReadArray(r, s.spLearned);
  ReadArray(r, s.stAvailable);
  ReadArray(r, s.skAvailable);
  ReadArray(r, s.spAvailable);
}
void WriteSkills(ByteWriter& w, const SkillUnlocks& s) {
  WriteArray(w, s.stLearned);
  WriteArray(w, s.skLearned);
  WriteArray(w, s.spLearned);
  WriteArray(w, s.stAvailable);
  WriteArray(w, s.skAvailable);
  WriteArray(w, s.spAvailable);
}

void ReadStageRecord(ByteReader& r, StageRecord& s) {
  s.bestPoints = r.U32();
  s.bestTime = r.U32();
  s.bestRetries = r.U32();
  s.bestDamageDealt = r.U32();
  s.bestDamageTaken = r.U32();
  s.bestChimyaku = r.U32();
  s.bestAttackKinds = r.U16();
  ReadArray(r, s.reserved26);
  s.bestVariety = r.U32();
  s.bestEventFinishes = r.U16();
  s.bestCountC = r.U16();
  s.bestRatioBA = r.U32();
  ReadArray(r, s.reserved40);
}
void WriteStageRecord(ByteWriter& w, const StageRecord& s) {
  w.U32(s.bestPoints);
  w.U32(s.bestTime);
  w.U32(s.bestRetries);
  w.U32(s.bestDamageDealt);
  w.U32(s.bestDamageTaken);
  w.U32(s.bestChimyaku);
  w.U16(s.bestAttackKinds);
  WriteArray(w, s.reserved26);
  w.U32(s.bestVariety);
  w.U16(s.bestEventFinishes);
  w.U16(s.bestCountC);
  w.U32(s.bestRatioBA);
  WriteArray(w, s.reserved40);
}

}  // namespace

void EncodeLaunchConfig(const LaunchConfig& c, uint8_t out[kLaunchConfigBytes]) {
  ByteWriter w(out, kLaunchConfigBytes);
  for (int32_t v : {c.setupDone, c.language, c.windowSize, c.fullScreen, c.colorDepth16, c.vsyncOff,
                    c.halfRate, c.runSetup, c.showFps})
    w.S32(v);
}

void DecodeLaunchConfig(const uint8_t in[kLaunchConfigBytes], LaunchConfig& c) {
  ByteReader r(in, kLaunchConfigBytes);
  for (int32_t* v : {&c.setupDone, &c.language, &c.windowSize, &c.fullScreen, &c.colorDepth16,
                     &c.vsyncOff, &c.halfRate, &c.runSetup, &c.showFps})
    *v = r.S32();
}

void EncodeConfigData(const ConfigData& c, uint8_t out[kConfigDataBytes]) {
  ByteWriter w(out, kConfigDataBytes);
  for (int32_t v : {c.reserved0, c.reserved1, c.reserved2, c.textShadowOff, c.reserved4, c.reserved5,
                    c.reserved6, c.bgmLevel, c.seLevel, c.reserved9, c.reserved10})
    w.S32(v);
}

void DecodeConfigData(const uint8_t in[kConfigDataBytes], ConfigData& c) {
  ByteReader r(in, kConfigDataBytes);
  for (int32_t* v : {&c.reserved0, &c.reserved1, &c.reserved2, &c.textShadowOff, &c.reserved4,
                     &c.reserved5, &c.reserved6, &c.bgmLevel, &c.seLevel, &c.reserved9, &c.reserved10})
    *v = r.S32();
}

void EncodeKeyConfig(const KeyConfig& k, uint8_t out[kKeyConfigBytes]) {
  ByteWriter w(out, kKeyConfigBytes);
  WriteArray(w, k.padMasks);
  WriteArray(w, k.keyCodes);
}

void DecodeKeyConfig(const uint8_t in[kKeyConfigBytes], KeyConfig& k) {
  ByteReader r(in, kKeyConfigBytes);
  ReadArray(r, k.padMasks);
  ReadArray(r, k.keyCodes);
}

void EncodeSkillUnlocks(const SkillUnlocks& s, uint8_t out[kSkillUnlocksBytes]) {
  ByteWriter w(out, kSkillUnlocksBytes);
  WriteSkills(w, s);
}

void DecodeSkillUnlocks(const uint8_t in[kSkillUnlocksBytes], SkillUnlocks& s) {
  ByteReader r(in, kSkillUnlocksBytes);
  ReadSkills(r, s);
}

void EncodePlayData(const PlayData& p, uint8_t out[kPlayDataBytes]) {
  ByteWriter w(out, kPlayDataBytes);
  w.U8(p.furthestStage);
  WriteArray(w, p.reserved1);
  w.U32(p.clearCount);
  WriteArray(w, p.reserved16);
  WriteArray(w, p.bestAllScore);
  WriteArray(w, p.bestAllTime);
  WriteArray(w, p.bestCredits);
  WriteArray(w, p.reserved38);
  for (auto& byDifficulty : p.stageRecords)
    for (auto& record : byDifficulty) WriteStageRecord(w, record);
  WriteSkills(w, p.skills);
  WriteArray(w, p.reserved1748);
  w.S16(p.suspendPower);
  w.U32(p.suspendScore);
  w.U32(p.suspendAllTime);
  w.U8(p.suspendCredits);
  WriteArray(w, p.equippedMoves);
  WriteArray(w, p.equippedSupers);
  WriteArray(w, p.reserved1865);
  WriteArray(w, p.suspendAllScore);
  WriteArray(w, p.reserved1876);
}

void DecodePlayData(const uint8_t in[kPlayDataBytes], PlayData& p) {
  ByteReader r(in, kPlayDataBytes);
  p.furthestStage = r.U8();
  ReadArray(r, p.reserved1);
  p.clearCount = r.U32();
  ReadArray(r, p.reserved16);
  ReadArray(r, p.bestAllScore);
  ReadArray(r, p.bestAllTime);
  ReadArray(r, p.bestCredits);
  ReadArray(r, p.reserved38);
  for (auto& byDifficulty : p.stageRecords)
    for (auto& record : byDifficulty) ReadStageRecord(r, record);
  ReadSkills(r, p.skills);
  ReadArray(r, p.reserved1748);
  p.suspendPower = r.S16();
  p.suspendScore = r.U32();
  p.suspendAllTime = r.U32();
  p.suspendCredits = r.U8();
  ReadArray(r, p.equippedMoves);
  ReadArray(r, p.equippedSupers);
  ReadArray(r, p.reserved1865);
  ReadArray(r, p.suspendAllScore);
  ReadArray(r, p.reserved1876);
}

void EncodeExtraData(const ExtraData& e, uint8_t out[kExtraDataBytes]) {
  ByteWriter w(out, kExtraDataBytes);
  w.U32(e.enbuPlays);
  w.U32(e.bossRushPlays);
  w.U32(e.bossRushHardPlays);
  WriteArray(w, e.bossRushClears);
  w.U32(e.enbuBestDamage);
  w.U32(e.enbuBestHits);
  WriteArray(w, e.bossRushBestBonus);
  WriteArray(w, e.bossRushBestSpellTime);
  WriteArray(w, e.bossRushBestDamageTaken);
  WriteArray(w, e.bossRushBestPerfectPhases);
  WriteArray(w, e.bossRushBestStage);
  WriteArray(w, e.bossRushBestPhase);
  WriteArray(w, e.practiceAttacksUsed);
  w.U8(e.practiceAttackCount);
  w.U8(e.practiceDefeatCount);
  w.U8(e.practiceQuipCount);
  WriteArray(w, e.awards);
  WriteArray(w, e.bonusPages);
  WriteArray(w, e.reserved205);
}

void DecodeExtraData(const uint8_t in[kExtraDataBytes], ExtraData& e) {
  ByteReader r(in, kExtraDataBytes);
  e.enbuPlays = r.U32();
  e.bossRushPlays = r.U32();
  e.bossRushHardPlays = r.U32();
  ReadArray(r, e.bossRushClears);
  e.enbuBestDamage = r.U32();
  e.enbuBestHits = r.U32();
  ReadArray(r, e.bossRushBestBonus);
  ReadArray(r, e.bossRushBestSpellTime);
  ReadArray(r, e.bossRushBestDamageTaken);
  ReadArray(r, e.bossRushBestPerfectPhases);
  ReadArray(r, e.bossRushBestStage);
  ReadArray(r, e.bossRushBestPhase);
  ReadArray(r, e.practiceAttacksUsed);
  e.practiceAttackCount = r.U8();
  e.practiceDefeatCount = r.U8();
  e.practiceQuipCount = r.U8();
  ReadArray(r, e.awards);
  ReadArray(r, e.bonusPages);
  ReadArray(r, e.reserved205);
}

// ---------------------------------------------------------------------------
// Defaults and the checks applied after reading.

void SetSaveDefaults() {
  configData = ConfigData{1, 1, 1, 0, 0, 0, 1, 14, 12, 0, 0};
  const uint8_t moves[4] = {51, 54, 60, 63};
  const uint8_t supers[4] = {0, 1, 0, 1};
  std::memcpy(playData.equippedMoves, moves, 4);
  std::memcpy(playData.equippedSupers, supers, 4);
  SkillUnlocks& s = playData.skills;
  s = SkillUnlocks{};
  for (int i : {0, 3, 9, 12}) s.stLearned[i] = 1;
  for (int i : {0, 1}) s.spLearned[i] = 1;
  for (int i : {0, 1, 3, 6, 9, 12, 15}) s.stAvailable[i] = 1;
  for (int i : {0, 1, 3, 5}) s.skAvailable[i] = 1;
  for (int i = 0; i <= 6; ++i) s.spAvailable[i] = 1;
}

namespace {

void UpdateBoundKeyFlags() {
  screenshotKeyBound = 0;
  pauseKeyBound = 0;
  for (int32_t code : keyConfig.keyCodes) {
    if (code == 183) screenshotKeyBound = 1;
    if (code == 63) pauseKeyBound = 1;
  }
}

// Values read from files are used as table indexes later: keep them in range.
void CheckConfigData(ConfigData& c) {
  c.bgmLevel = std::clamp(c.bgmLevel, 0, 20);
  c.seLevel = std::clamp(c.seLevel, 0, 20);
}

void CheckKeyConfig(KeyConfig& k) {
  for (int i = 0; i < 11; ++i)
    if (k.keyCodes[i] < 0 || k.keyCodes[i] > 255) k.keyCodes[i] = kDefaultKeyCodes[i];
}

void CheckPlayData(PlayData& p) {
  for (uint8_t& m : p.equippedMoves)
    if (m < 51 || m > 68) m = 51;
  for (uint8_t& s : p.equippedSupers)
    if (s > 11) s = 0;
}

void UniteSkills(SkillUnlocks& into, const SkillUnlocks& from) {
  uint8_t a[kSkillUnlocksBytes], b[kSkillUnlocksBytes];
  EncodeSkillUnlocks(into, a);
  EncodeSkillUnlocks(from, b);
  for (size_t i = 0; i < kSkillUnlocksBytes; ++i)
    if (b[i]) a[i] = b[i];
  DecodeSkillUnlocks(a, into);
}

bool IsStoryRun(const RunTotals& run) { return run.stageSelectRun == 0 && run.gameMode == 0; }

// Reads up to `size` bytes of a save file over `buf`. Data files are taken from
// the plain file when one exists, so an archive can never hide what the game
// wrote; otherwise through the file layer. Returns -1 when the file is missing.
int ReadDataFile(const char* path, uint8_t* buf, size_t size) {
  const std::string plain = ResolvePlainPath(path);
  struct stat st;
  if (::stat(plain.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    FILE* f = std::fopen(plain.c_str(), "rb");
    if (!f) return -1;
    size_t got = std::fread(buf, 1, size, f);
    std::fclose(f);
    return static_cast<int>(got);
  }
  Handle h = OpenReadFile(path, 0);
  if (h == 0) return -1;
  size_t total = 0;
  while (total < size) {
    int got = ReadFileData(buf + total, static_cast<int>(size - total), h);
    if (got <= 0) break;
    total += static_cast<size_t>(got);
  }
  DeleteHandle(h);
  return static_cast<int>(total);
}

// Writes a whole record: a temporary file in the same folder, flushed to disk,
// then renamed over the old one, so a crash or a full disk never leaves half a save.
int WriteDataFile(const char* path, const uint8_t* bytes, size_t size) {
  const std::string plain = ResolvePlainPath(path);
  const size_t slash = plain.rfind('/');
  if (slash != std::string::npos) {
    const std::string dir = plain.substr(0, slash);
    if (!dir.empty()) ::mkdir(dir.c_str(), 0755);
  }
  const std::string temp = plain + ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    int err = errno;
    WriteLog("Save file could not be created: %s (%s)\n", plain.c_str(), std::strerror(err));
    return err;
  }
  size_t done = 0;
  int err = 0;
  while (done < size) {
    ssize_t n = ::write(fd, bytes + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(temp.c_str(), plain.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    WriteLog("Save file could not be written: %s (%s)\n", plain.c_str(), std::strerror(err));
  }
  return err;
}

}  // namespace

// ---------------------------------------------------------------------------
// Folds.

RunTotals CurrentRunTotals() {
  RunTotals run{};
  run.stageSelectRun = stageSelectRun;
  run.gameMode = gameMode;
  run.freshRunFlag = freshRunFlag;
  run.stageNumber = stageNumber;
  run.difficulty = difficulty;
  run.power = static_cast<int16_t>(power);
  run.score = static_cast<uint32_t>(score);
  run.allTime = ALL_TIME;
  run.allCredit = ALL_CREDIT;
  run.allScore = ALL_SCORE;
  run.enbuResultDamage = enbuResultDamage;
  run.enbuHitCount = enbuHitCount;
  for (int d = 0; d < 2; ++d) {
    run.bossRushStage[d] = bossRushStage[d];
    run.bossRushPhase[d] = bossRushPhase[d];
    run.bossRushSpellTime[d] = bossRushSpellTime[d];
    run.bossRushDamageTaken[d] = bossRushDamageTaken[d];
    run.bossRushBonus[d] = bossRushBonus[d];
    run.bossRushPerfectPhases[d] = bossRushPerfectPhases[d];
  }
  return run;
}

void FoldRunIntoPlayData(PlayData& p, const RunTotals& run) {
  if (!IsStoryRun(run)) return;
  if (p.furthestStage == 99)
    p.furthestStage = 0;
  else if (run.stageNumber > p.furthestStage && run.stageNumber < 7)
    p.furthestStage = static_cast<uint8_t>(run.stageNumber);
  p.suspendPower = run.power;
  p.suspendScore = run.score;
  if (!run.freshRunFlag) p.suspendCredits = run.allCredit;
  p.suspendAllTime = run.allTime;
  p.suspendAllScore[run.difficulty & 1] = run.allScore;
}

void FoldEndingIntoPlayData(PlayData& p, const RunTotals& run) {
  if (run.stageSelectRun) return;
  const int d = run.difficulty & 1;
  p.clearCount += 1;
  // Credits + 1 is kept in a byte: it stops at 255 rather than wrapping to "none".
  const uint32_t credits = std::min<uint32_t>(run.allCredit + 1u, 255u);
  if (p.bestCredits[d] == 0 || p.bestCredits[d] > credits) p.bestCredits[d] = static_cast<uint8_t>(credits);
  if (run.allScore > p.bestAllScore[d]) p.bestAllScore[d] = run.allScore;
  if (p.bestAllTime[d] == 0 || p.bestAllTime[d] > run.allTime) p.bestAllTime[d] = run.allTime;
  p.furthestStage = 0;
  p.suspendPower = 0;
  p.suspendScore = 0;
  p.suspendCredits = 0;
  p.suspendAllTime = 0;
  p.suspendAllScore[d] = 0;
}

void FoldRunIntoExtraData(ExtraData& e, const RunTotals& run) {
  const int d = run.difficulty & 1;
  e.enbuBestDamage = std::max(e.enbuBestDamage, run.enbuResultDamage);
  e.enbuBestHits = std::max(e.enbuBestHits, run.enbuHitCount);
  if (run.bossRushStage[d] > e.bossRushBestStage[d]) {
    e.bossRushBestStage[d] = run.bossRushStage[d];
    e.bossRushBestPhase[d] = run.bossRushPhase[d];
  } else if (run.bossRushStage[d] == e.bossRushBestStage[d]) {
    e.bossRushBestPhase[d] = std::max(e.bossRushBestPhase[d], run.bossRushPhase[d]);
  }
  if (run.bossRushStage[d] == 6) {
    e.bossRushClears[d] += 1;
    if (e.bossRushBestSpellTime[d] == 0 || e.bossRushBestSpellTime[d] > run.bossRushSpellTime[d])
      e.bossRushBestSpellTime[d] = run.bossRushSpellTime[d];
    const uint32_t taken = run.bossRushDamageTaken[d] + 1u;
    if (e.bossRushBestDamageTaken[d] == 0 || e.bossRushBestDamageTaken[d] > taken)
      e.bossRushBestDamageTaken[d] = taken;
    e.bossRushBestBonus[d] = std::max(e.bossRushBestBonus[d], run.bossRushBonus[d]);
    e.bossRushBestPerfectPhases[d] =
        std::max(e.bossRushBestPerfectPhases[d], run.bossRushPerfectPhases[d]);
  }
}

void FoldRunIntoUnlockHistory(SkillUnlocks history[2], const SkillUnlocks& skills, const RunTotals& run) {
  if (!IsStoryRun(run)) return;
  UniteSkills(history[0], skills);
  history[1] = skills;
}

// ---------------------------------------------------------------------------
// Reading and writing by record type.

void ReadSaveFile(const char* path, int type) {
  switch (type) {
    case SAVE_LAUNCH_CONFIG: {
      uint8_t buf[kLaunchConfigBytes];
      EncodeLaunchConfig(launchConfig, buf);
      if (ReadDataFile(path, buf, sizeof buf) < 0) {
        launchConfig.runSetup = 1;
        return;
      }
      DecodeLaunchConfig(buf, launchConfig);
      return;
    }
    case SAVE_KEY_CONFIG: {
      uint8_t buf[kKeyConfigBytes];
      EncodeKeyConfig(keyConfig, buf);
      if (ReadDataFile(path, buf, sizeof buf) > 0) {
        DecodeKeyConfig(buf, keyConfig);
        CheckKeyConfig(keyConfig);
      }
      UpdateBoundKeyFlags();
      return;
    }
    case SAVE_PLAY_DATA: {
      uint8_t buf[kPlayDataBytes];
      EncodePlayData(playData, buf);
      if (ReadDataFile(path, buf, sizeof buf) > 0) {
        DecodePlayData(buf, playData);
        CheckPlayData(playData);
      }
      return;
    }
    case SAVE_CONFIG_DATA: {
      uint8_t buf[kConfigDataBytes];
      EncodeConfigData(configData, buf);
      if (ReadDataFile(path, buf, sizeof buf) > 0) {
        DecodeConfigData(buf, configData);
        CheckConfigData(configData);
      }
      return;
    }
    case SAVE_EXTRA_DATA: {
      uint8_t buf[kExtraDataBytes];
      EncodeExtraData(extraData, buf);
      if (ReadDataFile(path, buf, sizeof buf) > 0) DecodeExtraData(buf, extraData);
      return;
    }
    case SAVE_UNLOCK_HISTORY: {
      uint8_t buf[2 * kSkillUnlocksBytes];
      EncodeSkillUnlocks(unlockHistory[0], buf);
      EncodeSkillUnlocks(unlockHistory[1], buf + kSkillUnlocksBytes);
      const int got = ReadDataFile(path, buf, sizeof buf);
      if (got < 0) {
        // No history yet: everything in the current skills has been seen.
        UniteSkills(unlockHistory[0], playData.skills);
        return;
      }
      DecodeSkillUnlocks(buf, unlockHistory[0]);
      DecodeSkillUnlocks(buf + kSkillUnlocksBytes, unlockHistory[1]);
      return;
    }
    default:
      return;  // type 4 and unknown types read nothing
  }
}

int WriteLaunchConfig(const char* path, const LaunchConfig& config) {
  uint8_t buf[kLaunchConfigBytes];
  EncodeLaunchConfig(config, buf);
  return WriteDataFile(path, buf, sizeof buf);
}

int WriteSaveFile(const char* path, int type) {
  const RunTotals run = CurrentRunTotals();
  switch (type) {
    case SAVE_LAUNCH_CONFIG:
    case SAVE_CONFIG_DATA: {
      uint8_t buf[kConfigDataBytes];
      EncodeConfigData(configData, buf);
      return WriteDataFile(path, buf, sizeof buf);
    }
    case SAVE_KEY_CONFIG: {
      UpdateBoundKeyFlags();
      uint8_t buf[kKeyConfigBytes];
      EncodeKeyConfig(keyConfig, buf);
      return WriteDataFile(path, buf, sizeof buf);
    }
    case SAVE_PLAY_DATA:
    case SAVE_PLAY_DATA_ENDING: {
      PlayData folded = playData;
      if (type == SAVE_PLAY_DATA)
        FoldRunIntoPlayData(folded, run);
      else
        FoldEndingIntoPlayData(folded, run);
      uint8_t buf[kPlayDataBytes];
      EncodePlayData(folded, buf);
      const int err = WriteDataFile(path, buf, sizeof buf);
      if (err == 0) playData = folded;
      return err;
    }
    case SAVE_EXTRA_DATA: {
      ExtraData folded = extraData;
      FoldRunIntoExtraData(folded, run);
      uint8_t buf[kExtraDataBytes];
      EncodeExtraData(folded, buf);
      const int err = WriteDataFile(path, buf, sizeof buf);
      if (err == 0) extraData = folded;
      return err;
    }
    case SAVE_UNLOCK_HISTORY: {
      SkillUnlocks folded[2] = {unlockHistory[0], unlockHistory[1]};
      FoldRunIntoUnlockHistory(folded, playData.skills, run);
      uint8_t buf[2 * kSkillUnlocksBytes];
      EncodeSkillUnlocks(folded[0], buf);
      EncodeSkillUnlocks(folded[1], buf + kSkillUnlocksBytes);
      const int err = WriteDataFile(path, buf, sizeof buf);
      if (err == 0) {
        unlockHistory[0] = folded[0];
        unlockHistory[1] = folded[1];
      }
      return err;
    }
    default:
      return EINVAL;
  }
}
