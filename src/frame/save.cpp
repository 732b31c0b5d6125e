/*
 * Holds the saved records as globals and moves them to and from fixed-size files. Each record has
 * one Transfer that walks its fields in file order; FieldReader uses it to decode, FieldWriter to
 * encode, and FieldCounter to check sizes when the game is built. Reading first encodes the
 * current value into the buffer, so a short file replaces only its leading bytes, and then
 * range-checks fields that are later used as indexes. Writing folds the current run into a copy,
 * writes it through a temporary file, and commits the copy to the global only when the write
 * returns 0.
 */
#include "frame/save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "archive/file_access.h"
#include "common/bytes.h"
#include "frame/game_state.h"
#include "frontend/frontend_state.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "player/player.h"
#include "stage/stage_state.h"

namespace {
// The bindings the program starts with, before key2.dat is read.
constexpr KeyConfig kStartKeyConfig = {{0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400},
                                       {200, 205, 208, 203, 44, 45, 46, 30, 31, 32, 1}};
}  // namespace

LaunchConfig launchConfig;
ConfigData configData;
KeyConfig keyConfig = kStartKeyConfig;
PlayData playData;
ExtraData extraData;
SkillUnlocks unlockHistory[2];
uint8_t screenshotKeyBound;
uint8_t pauseKeyBound;

// keyConfig goes back to the start bindings rather than to zeros, matching its initializer.
void ResetSaveState() {
  ResetGlobal(launchConfig);
  ResetGlobal(configData);
  keyConfig = kStartKeyConfig;
  ResetGlobal(playData);
  ResetGlobal(extraData);
  ResetGlobal(unlockHistory);
  screenshotKeyBound = 0;
  pauseKeyBound = 0;
}

// ---------------------------------------------------------------------------
// Record images, field by field. One description per record serves both
// directions: Transfer walks the fields in file order with a reader or a writer.

namespace {

// Each overload reads the width of its field type from in and moves past it.
struct FieldReader {
  ByteReader in;
  void operator()(uint8_t& v) { v = in.U8(); }
  void operator()(int16_t& v) { v = in.S16(); }
  void operator()(uint16_t& v) { v = in.U16(); }
  void operator()(int32_t& v) { v = in.S32(); }
  void operator()(uint32_t& v) { v = in.U32(); }
  // Arrays, nested ones too, are walked element by element in index order.
  template <typename T, size_t N>
  void operator()(T (&a)[N]) {
    for (T& v : a) (*this)(v);
  }
};

struct FieldWriter {
  ByteWriter out;
  void operator()(const uint8_t& v) { out.U8(v); }
  void operator()(const int16_t& v) { out.S16(v); }
  void operator()(const uint16_t& v) { out.U16(v); }
  void operator()(const int32_t& v) { out.S32(v); }
  void operator()(const uint32_t& v) { out.U32(v); }
  template <typename T, size_t N>
  void operator()(const T (&a)[N]) {
    for (const T& v : a) (*this)(v);
  }
};

// R may be const, so one walk serves FieldWriter, which sees a const record, and FieldReader,
// which fills a mutable one; the constraint picks the walk by record type. The call order is the
// file order: moving a line moves that field in the file.
template <typename IO, typename R>
constexpr void Transfer(IO& io, R& c) requires std::is_same_v<std::remove_const_t<R>, LaunchConfig> {
  io(c.setupDone), io(c.language), io(c.windowSize), io(c.fullScreen), io(c.colorDepth16);
  io(c.vsyncOff), io(c.halfRate), io(c.runSetup), io(c.showFps);
}

template <typename IO, typename R>
constexpr void Transfer(IO& io, R& c) requires std::is_same_v<std::remove_const_t<R>, ConfigData> {
  io(c.reserved0), io(c.reserved1), io(c.reserved2), io(c.textShadowOff), io(c.reserved4);
  io(c.reserved5), io(c.reserved6), io(c.bgmLevel), io(c.seLevel), io(c.reserved9), io(c.reserved10);
}

template <typename IO, typename R>
constexpr void Transfer(IO& io, R& k) requires std::is_same_v<std::remove_const_t<R>, KeyConfig> {
  io(k.padMasks), io(k.keyCodes);
}

template <typename IO, typename R>
constexpr void Transfer(IO& io, R& s) requires std::is_same_v<std::remove_const_t<R>, SkillUnlocks> {
  io(s.stLearned), io(s.skLearned), io(s.spLearned), io(s.stAvailable), io(s.skAvailable), io(s.spAvailable);
}

template <typename IO, typename R>
constexpr void Transfer(IO& io, R& s) requires std::is_same_v<std::remove_const_t<R>, StageRecord> {
  io(s.bestPoints), io(s.bestTime), io(s.bestRetries), io(s.bestDamageDealt), io(s.bestDamageTaken);
  io(s.bestChimyaku), io(s.bestAttackKinds), io(s.reserved26), io(s.bestVariety);
  io(s.bestEventFinishes), io(s.bestCountC), io(s.bestRatioBA), io(s.reserved40);
}

// The stage records are walked by outer index and then inner index, followed by the skills, each
// through its own record walk.
template <typename IO, typename R>
constexpr void Transfer(IO& io, R& p) requires std::is_same_v<std::remove_const_t<R>, PlayData> {
  io(p.furthestStage), io(p.reserved1), io(p.clearCount), io(p.reserved16);
  io(p.bestAllScore), io(p.bestAllTime), io(p.bestCredits), io(p.reserved38);
  for (auto& byDifficulty : p.stageRecords)
    for (auto& record : byDifficulty) Transfer(io, record);
  Transfer(io, p.skills);
  io(p.reserved1748), io(p.suspendPower), io(p.suspendScore), io(p.suspendAllTime), io(p.suspendCredits);
  io(p.equippedMoves), io(p.equippedSupers), io(p.reserved1865), io(p.suspendAllScore), io(p.reserved1876);
}

template <typename IO, typename R>
constexpr void Transfer(IO& io, R& e) requires std::is_same_v<std::remove_const_t<R>, ExtraData> {
  io(e.enbuPlays), io(e.bossRushPlays), io(e.bossRushHardPlays), io(e.bossRushClears);
  io(e.enbuBestDamage), io(e.enbuBestHits), io(e.bossRushBestBonus), io(e.bossRushBestSpellTime);
  io(e.bossRushBestDamageTaken), io(e.bossRushBestPerfectPhases), io(e.bossRushBestStage);
  io(e.bossRushBestPhase), io(e.practiceAttacksUsed), io(e.practiceAttackCount);
  io(e.practiceDefeatCount), io(e.practiceQuipCount), io(e.awards), io(e.bonusPages), io(e.reserved205);
}

// Counts the bytes one walk of a record covers, so that the walks can be
// checked against the record sizes when the game is built.
struct FieldCounter {
  size_t bytes = 0;
  template <typename T>
  constexpr void operator()(const T&) {
    bytes += sizeof(T);
  }
  template <typename T, size_t N>
  constexpr void operator()(const T (&a)[N]) {
    for (const T& v : a) (*this)(v);
  }
};

template <typename R>
constexpr size_t WalkedBytes() {
  FieldCounter counter;
  // Value-initialized so that the walk can run inside a constant expression for the static_asserts
  // below.
  R record{};
  Transfer(counter, record);
  return counter.bytes;
}

// A field added to a struct but not to its Transfer, or the reverse, changes one side of these
// sums and stops the build.
static_assert(WalkedBytes<LaunchConfig>() == kLaunchConfigBytes);
static_assert(WalkedBytes<ConfigData>() == kConfigDataBytes);
static_assert(WalkedBytes<KeyConfig>() == kKeyConfigBytes);
static_assert(WalkedBytes<SkillUnlocks>() == kSkillUnlocksBytes);
static_assert(WalkedBytes<StageRecord>() == kStageRecordBytes);
static_assert(WalkedBytes<PlayData>() == kPlayDataBytes);
static_assert(WalkedBytes<ExtraData>() == kExtraDataBytes);

// The records in memory have the same shape as in their files.
static_assert(sizeof(LaunchConfig) == kLaunchConfigBytes && offsetof(LaunchConfig, showFps) == 32);
// Like the LaunchConfig check, each of these pins the size and chosen field offsets, so padding or
// a reordered member fails the build instead of shifting the file layout.
static_assert(sizeof(ConfigData) == kConfigDataBytes && offsetof(ConfigData, bgmLevel) == 28 &&
              offsetof(ConfigData, seLevel) == 32);
static_assert(sizeof(KeyConfig) == kKeyConfigBytes && offsetof(KeyConfig, keyCodes) == 28);
static_assert(sizeof(SkillUnlocks) == kSkillUnlocksBytes && offsetof(SkillUnlocks, skLearned) == 18 &&
              offsetof(SkillUnlocks, spLearned) == 30 && offsetof(SkillUnlocks, stAvailable) == 42 &&
              offsetof(SkillUnlocks, skAvailable) == 60 && offsetof(SkillUnlocks, spAvailable) == 72);
static_assert(sizeof(StageRecord) == kStageRecordBytes && offsetof(StageRecord, bestAttackKinds) == 24 &&
              offsetof(StageRecord, bestVariety) == 28 && offsetof(StageRecord, bestEventFinishes) == 32 &&
              offsetof(StageRecord, bestCountC) == 34 && offsetof(StageRecord, bestRatioBA) == 36 &&
              offsetof(StageRecord, reserved40) == 40);
static_assert(sizeof(PlayData) == kPlayDataBytes && offsetof(PlayData, clearCount) == 12 &&
              offsetof(PlayData, bestAllScore) == 20 && offsetof(PlayData, bestAllTime) == 28 &&
              offsetof(PlayData, bestCredits) == 36 && offsetof(PlayData, stageRecords) == 40 &&
              offsetof(PlayData, skills) == 1664 && offsetof(PlayData, suspendPower) == 1846 &&
              offsetof(PlayData, suspendScore) == 1848 && offsetof(PlayData, suspendAllTime) == 1852 &&
              offsetof(PlayData, suspendCredits) == 1856 && offsetof(PlayData, equippedMoves) == 1857 &&
              offsetof(PlayData, equippedSupers) == 1861 && offsetof(PlayData, suspendAllScore) == 1868 &&
              offsetof(PlayData, reserved1876) == 1876);
static_assert(sizeof(ExtraData) == kExtraDataBytes && offsetof(ExtraData, bossRushClears) == 12 &&
              offsetof(ExtraData, enbuBestDamage) == 20 && offsetof(ExtraData, bossRushBestBonus) == 28 &&
              offsetof(ExtraData, bossRushBestSpellTime) == 36 && offsetof(ExtraData, bossRushBestDamageTaken) == 44 &&
              offsetof(ExtraData, bossRushBestPerfectPhases) == 52 && offsetof(ExtraData, bossRushBestStage) == 54 &&
              offsetof(ExtraData, bossRushBestPhase) == 56 && offsetof(ExtraData, practiceAttacksUsed) == 58 &&
              offsetof(ExtraData, practiceAttackCount) == 154 && offsetof(ExtraData, awards) == 157 &&
              offsetof(ExtraData, bonusPages) == 197 && offsetof(ExtraData, reserved205) == 205);

template <typename R>
void Encode(const R& record, uint8_t* out, size_t size) {
  FieldWriter w{ByteWriter(out, size)};
  Transfer(w, record);
}

template <typename R>
void Decode(const uint8_t* in, size_t size, R& record) {
  FieldReader r{ByteReader(in, size)};
  Transfer(r, record);
}

}  // namespace

// Each wrapper takes a buffer of exactly its record's file size.
void EncodeLaunchConfig(const LaunchConfig& r, uint8_t out[kLaunchConfigBytes]) { Encode(r, out, kLaunchConfigBytes); }
void DecodeLaunchConfig(const uint8_t in[kLaunchConfigBytes], LaunchConfig& r) { Decode(in, kLaunchConfigBytes, r); }
void EncodeConfigData(const ConfigData& r, uint8_t out[kConfigDataBytes]) { Encode(r, out, kConfigDataBytes); }
void DecodeConfigData(const uint8_t in[kConfigDataBytes], ConfigData& r) { Decode(in, kConfigDataBytes, r); }
void EncodeKeyConfig(const KeyConfig& r, uint8_t out[kKeyConfigBytes]) { Encode(r, out, kKeyConfigBytes); }
void DecodeKeyConfig(const uint8_t in[kKeyConfigBytes], KeyConfig& r) { Decode(in, kKeyConfigBytes, r); }
void EncodeSkillUnlocks(const SkillUnlocks& r, uint8_t out[kSkillUnlocksBytes]) { Encode(r, out, kSkillUnlocksBytes); }
void DecodeSkillUnlocks(const uint8_t in[kSkillUnlocksBytes], SkillUnlocks& r) { Decode(in, kSkillUnlocksBytes, r); }
void EncodePlayData(const PlayData& r, uint8_t out[kPlayDataBytes]) { Encode(r, out, kPlayDataBytes); }
void DecodePlayData(const uint8_t in[kPlayDataBytes], PlayData& r) { Decode(in, kPlayDataBytes, r); }
void EncodeExtraData(const ExtraData& r, uint8_t out[kExtraDataBytes]) { Encode(r, out, kExtraDataBytes); }
void DecodeExtraData(const uint8_t in[kExtraDataBytes], ExtraData& r) { Decode(in, kExtraDataBytes, r); }

// ---------------------------------------------------------------------------
// Defaults and the checks applied after reading.

void SetInitialSkills(SkillUnlocks& s) {
  // Starts from all zeros, so only the listed indexes end up set to 1.
  s = SkillUnlocks{};
  for (int i : {0, 3, 9, 12}) s.stLearned[i] = 1;
  for (int i : {0, 1}) s.spLearned[i] = 1;
  for (int i : {0, 1, 3, 6, 9, 12, 15}) s.stAvailable[i] = 1;
  for (int i : {0, 1, 3, 5}) s.skAvailable[i] = 1;
  for (int i = 0; i <= 6; ++i) s.spAvailable[i] = 1;
}

void UniteSkills(SkillUnlocks& into, const SkillUnlocks& from) {
  uint8_t a[kSkillUnlocksBytes], b[kSkillUnlocksBytes];
  EncodeSkillUnlocks(into, a);
  EncodeSkillUnlocks(from, b);
  // Works on the encoded images, so all six arrays unite in one pass: a nonzero byte of from
  // overwrites into, and a zero byte leaves it alone. Example: into 1 and from 0 gives 1; into 0
  // and from 1 gives 1; into 1 and from 2 gives 2.
  for (size_t i = 0; i < kSkillUnlocksBytes; ++i)
    if (b[i]) a[i] = b[i];
  DecodeSkillUnlocks(a, into);
}

// Only configData, the equipped moves and supers, and the skills are set; the other records keep
// their values.
void SetSaveDefaults() {
  configData = ConfigData{1, 1, 1, 0, 0, 0, 1, 14, 12, 0, 0};
  std::memcpy(playData.equippedMoves, kDefaultEquippedMoves, 4);
  std::memcpy(playData.equippedSupers, kDefaultEquippedSupers, 4);
  SetInitialSkills(playData.skills);
}

namespace {

void UpdateBoundKeyFlags() {
  screenshotKeyBound = 0;
  pauseKeyBound = 0;
  for (int32_t code : keyConfig.keyCodes) {
    // 183 and 63 equal KEY_SYSRQ (0xB7) and KEY_F5 (0x3F) in main_loop.cpp; a binding on either
    // one turns off the screenshot key or the freeze key there.
    if (code == 183) screenshotKeyBound = 1;
    if (code == 63) pauseKeyBound = 1;
  }
}

// Values read from files are used as table indexes later: keep them in range.
void CheckConfigData(ConfigData& c) {
  // Example: a level of 25 becomes 20, and -3 becomes 0.
  c.bgmLevel = std::clamp(c.bgmLevel, 0, 20);
  c.seLevel = std::clamp(c.seLevel, 0, 20);
}

void CheckKeyConfig(KeyConfig& k) {
  // Each bad code is replaced on its own from kDefaultKeyCodes, so the valid codes are kept.
  for (int i = 0; i < 11; ++i)
    if (k.keyCodes[i] < 0 || k.keyCodes[i] > 255) k.keyCodes[i] = kDefaultKeyCodes[i];
}

void CheckPlayData(PlayData& p) {
  // The fields are bytes and cannot be negative, so only the bounds shown are checked; for example
  // a move of 70 becomes 51, and a super of 12 becomes 0.
  for (uint8_t& m : p.equippedMoves)
    if (m < 51 || m > 68) m = 51;
  for (uint8_t& s : p.equippedSupers)
    if (s > 11) s = 0;
}

bool IsStoryRun(const RunTotals& run) { return run.stageSelectRun == 0 && run.gameMode == 0; }

// Reads up to `size` bytes of a save file over `buf`. Data files are taken from
// the plain file when one exists, so an archive can never hide what the game
// wrote; otherwise through the file layer. Returns -1 when the file is missing.
int ReadDataFile(const char* path, uint8_t* buf, size_t size) {
  const std::string plain = ResolvePlainPath(path);
  struct stat st;
  // On the plain path fread returns the bytes the file had, up to size; the rest of buf keeps what
  // the caller put there.
  if (::stat(plain.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    FILE* f = std::fopen(plain.c_str(), "rb");
    if (!f) return -1;
    size_t got = std::fread(buf, 1, size, f);
    std::fclose(f);
    return static_cast<int>(got);
  }
  Handle h = OpenReadFile(path, 0);
  // On the archive path it reads until size bytes arrive or a read returns 0 or less; an empty
  // file returns 0, which callers testing > 0 treat as nothing read.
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
    // mkdir's result is ignored because an existing folder is the usual case; any real failure
    // shows up when open fails.
    if (!dir.empty()) ::mkdir(dir.c_str(), 0755);
  }
  // The temporary file sits in the same folder as the save, so the rename replaces the save in one
  // step.
  const std::string temp = plain + ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    int err = errno;
    // Returning here leaves the old save as it was, since nothing has been written.
    WriteLog("Save file could not be created: %s (%s)\n", plain.c_str(), std::strerror(err));
    return err;
  }
  size_t done = 0;
  int err = 0;
  while (done < size) {
    // write may take fewer bytes than asked, so the loop resumes at done; an interrupted call is
    // retried.
    ssize_t n = ::write(fd, bytes + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    done += static_cast<size_t>(n);
  }
  // fsync runs before the rename so the data is on disk before the name points at it. Each later
  // step runs only while err is 0, which keeps the first error.
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(temp.c_str(), plain.c_str()) != 0) err = errno;
  // On any failure the temporary file is removed; the old save keeps its contents because no
  // rename took place.
  if (err != 0) {
    ::unlink(temp.c_str());
    WriteLog("Save file could not be written: %s (%s)\n", plain.c_str(), std::strerror(err));
  }
  // 0 on success, otherwise the errno value.
  return err;
}

}  // namespace

// ---------------------------------------------------------------------------
// Folds.

RunTotals CurrentRunTotals() {
  // Takes a snapshot of the run globals, narrowed to the file field widths (power to 16 bits,
  // score to unsigned 32 bits); every fold and write works from it.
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
  // A furthestStage of 99 goes back to 0; otherwise the value only rises, and only to stages below
  // 7. Example: furthest 3 with run stage 5 gives 5; run stage 7 leaves 3.
  if (p.furthestStage == 99)
    p.furthestStage = 0;
  else if (run.stageNumber > p.furthestStage && run.stageNumber < 7)
    p.furthestStage = static_cast<uint8_t>(run.stageNumber);
  p.suspendPower = run.power;
  p.suspendScore = run.score;
  // When freshRunFlag is set, suspendCredits keeps the value it had.
  if (!run.freshRunFlag) p.suspendCredits = run.allCredit;
  p.suspendAllTime = run.allTime;
  // The low bit of difficulty picks one of the two per-difficulty slots, here and in the other
  // folds.
  p.suspendAllScore[run.difficulty & 1] = run.allScore;
}

void FoldEndingIntoPlayData(PlayData& p, const RunTotals& run) {
  if (run.stageSelectRun) return;
  const int d = run.difficulty & 1;
  p.clearCount += 1;
  // Credits + 1 is kept in a byte: it stops at 255 rather than wrapping to "none".
  const uint8_t credits = ClampToByte(run.allCredit + 1LL);
  // A bestCredits of zero means no clear yet for this difficulty; otherwise the lower value wins.
  // Example: 2 credits store 3 and replace a stored 5.
  if (p.bestCredits[d] == 0 || p.bestCredits[d] > credits) p.bestCredits[d] = credits;
  if (run.allScore > p.bestAllScore[d]) p.bestAllScore[d] = run.allScore;
  // Zero also marks no time yet, so the first clear's time is always taken.
  if (p.bestAllTime[d] == 0 || p.bestAllTime[d] > run.allTime) p.bestAllTime[d] = run.allTime;
  // A clear ends the run, so the progress and suspend fields go back to 0.
  p.furthestStage = 0;
  p.suspendPower = 0;
  p.suspendScore = 0;
  p.suspendCredits = 0;
  p.suspendAllTime = 0;
  p.suspendAllScore[d] = 0;
}

// Unlike the PlayData folds, this fold has no story-run check.
void FoldRunIntoExtraData(ExtraData& e, const RunTotals& run) {
  const int d = run.difficulty & 1;
  e.enbuBestDamage = std::max(e.enbuBestDamage, run.enbuResultDamage);
  e.enbuBestHits = std::max(e.enbuBestHits, run.enbuHitCount);
  // A deeper stage brings its phase with it; on the same stage only a higher phase counts.
  // Example: best stage 3 phase 2, with a run at stage 3 phase 1, keeps phase 2.
  if (run.bossRushStage[d] > e.bossRushBestStage[d]) {
    e.bossRushBestStage[d] = run.bossRushStage[d];
    e.bossRushBestPhase[d] = run.bossRushPhase[d];
  } else if (run.bossRushStage[d] == e.bossRushBestStage[d]) {
    e.bossRushBestPhase[d] = std::max(e.bossRushBestPhase[d], run.bossRushPhase[d]);
  }
  // Reaching stage 6 counts as a boss rush clear, and the best values below update only on clears.
  if (run.bossRushStage[d] == 6) {
    e.bossRushClears[d] += 1;
    if (e.bossRushBestSpellTime[d] == 0 || e.bossRushBestSpellTime[d] > run.bossRushSpellTime[d])
      e.bossRushBestSpellTime[d] = run.bossRushSpellTime[d];
    // Stored plus one so that 0 can mean no clear yet; a clear with no damage taken stores 1.
    const uint32_t taken = run.bossRushDamageTaken[d] + 1u;
    if (e.bossRushBestDamageTaken[d] == 0 || e.bossRushBestDamageTaken[d] > taken) e.bossRushBestDamageTaken[d] = taken;
    e.bossRushBestBonus[d] = std::max(e.bossRushBestBonus[d], run.bossRushBonus[d]);
    e.bossRushBestPerfectPhases[d] = std::max(e.bossRushBestPerfectPhases[d], run.bossRushPerfectPhases[d]);
  }
}

void FoldRunIntoUnlockHistory(SkillUnlocks history[2], const SkillUnlocks& skills, const RunTotals& run) {
  if (!IsStoryRun(run)) return;
  // history[0] gathers every skill seen across story runs, while history[1] is overwritten with
  // the latest run's skills.
  UniteSkills(history[0], skills);
  history[1] = skills;
}

// ---------------------------------------------------------------------------
// Reading and writing by record type.

void ReadSaveFile(const char* path, int type) {
  switch (type) {
    case SAVE_LAUNCH_CONFIG: {
      uint8_t buf[kLaunchConfigBytes];
      // Encoding the current value first means a short file overwrites only its leading bytes, and
      // the rest decode back unchanged.
      EncodeLaunchConfig(launchConfig, buf);
      if (ReadDataFile(path, buf, sizeof buf) < 0) {
        // A missing launch file asks for setup; an empty one decodes the unchanged buffer.
        launchConfig.runSetup = 1;
        return;
      }
      DecodeLaunchConfig(buf, launchConfig);
      return;
    }
    case SAVE_KEY_CONFIG: {
      uint8_t buf[kKeyConfigBytes];
      EncodeKeyConfig(keyConfig, buf);
      // Decoded and range-checked only when at least one byte was read.
      if (ReadDataFile(path, buf, sizeof buf) > 0) {
        DecodeKeyConfig(buf, keyConfig);
        CheckKeyConfig(keyConfig);
      }
      // Runs even when there is no file, so the flags match the keyConfig that was just read or
      // kept.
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
      // Extra data is decoded without range checks.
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
      // A file shorter than both records still decodes both, and the missing tail keeps the
      // current values.
      DecodeSkillUnlocks(buf, unlockHistory[0]);
      DecodeSkillUnlocks(buf + kSkillUnlocksBytes, unlockHistory[1]);
      return;
    }
    default: return;  // type 4 and unknown types read nothing
  }
}

// Writes straight through WriteDataFile, so SetSaveWritesEnabled does not stop this write.
int WriteLaunchConfig(const char* path, const LaunchConfig& config) {
  uint8_t buf[kLaunchConfigBytes];
  EncodeLaunchConfig(config, buf);
  return WriteDataFile(path, buf, sizeof buf);
}

namespace {

// Turned off by SetSaveWritesEnabled(0); WriteSaveRecord then returns 0 without touching the disk,
// so the folds still commit to memory.
bool saveWritesOn = true;

// A record of WriteSaveFile: onto the disk, or nowhere while writes are off.
int WriteSaveRecord(const char* path, const uint8_t* bytes, size_t size) {
  return saveWritesOn ? WriteDataFile(path, bytes, size) : 0;
}

}  // namespace

void SetSaveWritesEnabled(int on) { saveWritesOn = on != 0; }

int WriteSaveFile(const char* path, int type) {
  // Taken once, so every record type folds the same snapshot of the run.
  const RunTotals run = CurrentRunTotals();
  switch (type) {
    case SAVE_LAUNCH_CONFIG:
    case SAVE_CONFIG_DATA: {
      uint8_t buf[kConfigDataBytes];
      EncodeConfigData(configData, buf);
      return WriteSaveRecord(path, buf, sizeof buf);
    }
    case SAVE_KEY_CONFIG: {
      UpdateBoundKeyFlags();
      uint8_t buf[kKeyConfigBytes];
      EncodeKeyConfig(keyConfig, buf);
      return WriteSaveRecord(path, buf, sizeof buf);
    }
    case SAVE_PLAY_DATA:
    case SAVE_PLAY_DATA_ENDING: {
      // The fold works on a copy; playData changes only when the write returns 0, so a failed save
      // leaves memory as it was.
      PlayData folded = playData;
      if (type == SAVE_PLAY_DATA)
        FoldRunIntoPlayData(folded, run);
      else
        FoldEndingIntoPlayData(folded, run);
      uint8_t buf[kPlayDataBytes];
      EncodePlayData(folded, buf);
      const int err = WriteSaveRecord(path, buf, sizeof buf);
      if (err == 0) playData = folded;
      return err;
    }
    case SAVE_EXTRA_DATA: {
      ExtraData folded = extraData;
      FoldRunIntoExtraData(folded, run);
      uint8_t buf[kExtraDataBytes];
      EncodeExtraData(folded, buf);
      const int err = WriteSaveRecord(path, buf, sizeof buf);
      if (err == 0) extraData = folded;
      return err;
    }
    case SAVE_UNLOCK_HISTORY: {
      // Both halves are folded in the copy and committed together, only on a successful write.
      SkillUnlocks folded[2] = {unlockHistory[0], unlockHistory[1]};
      FoldRunIntoUnlockHistory(folded, playData.skills, run);
      uint8_t buf[2 * kSkillUnlocksBytes];
      EncodeSkillUnlocks(folded[0], buf);
      EncodeSkillUnlocks(folded[1], buf + kSkillUnlocksBytes);
      const int err = WriteSaveRecord(path, buf, sizeof buf);
      if (err == 0) {
        unlockHistory[0] = folded[0];
        unlockHistory[1] = folded[1];
      }
      return err;
    }
    // Unknown types write nothing and return EINVAL.
    default: return EINVAL;
  }
}
