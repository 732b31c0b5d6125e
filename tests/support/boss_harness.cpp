/*
 * Drives a headless boss fight through the game's own globals: EnterBossArea starts the stage
 * harness and enters a boss area, the appearance helpers run frames until bossIntroFrames reaches
 * kAppearanceEnd, and the stepping helpers all go through RunStageFrames. HitBoss fakes one
 * character attack object on the boss, patches that action's motion header for the hit and
 * restores it afterwards. Snapshot and Changed compare enemy slot 0 before and after the hit to
 * report whether it landed. BreakBossArmor and BreakBossPhase repeat hits one frame apart.
 */
#include "support/boss_harness.h"

#include <cstring>

#include <gtest/gtest.h>

#include "bosses/boss.h"
#include "frame/frame_state.h"
#include "platform/log.h"
#include "stage/resources.h"
#include "stage/stage_state.h"
#include "support/stage_harness.h"

namespace {

// SkipToBattle stops stepping once the appearance counter reaches this value.
constexpr int kAppearanceEnd = 376;
// Width and height of the hit object centred on the boss, so it overlaps the body wherever the
// boss stands.
constexpr int kHitBox = 96;

// The four fields of the boss that HitBoss compares to tell whether a hit had any effect.
struct BossSnapshot {
  int16_t life, armor;
  uint8_t state, phasesLeft;
};

BossSnapshot Snapshot() {
  const EnemySlot& b = enemySlots[0];
  return {b.E_LIFE, b.E_AMOR, b.state, b.phasesLeft};
}

bool Changed(const BossSnapshot& a, const BossSnapshot& b) {
  return a.life != b.life || a.armor != b.armor || a.state != b.state || a.phasesLeft != b.phasesLeft;
}

// Log sink callback; `lines` is the vector handed to SetLogSink alongside it.
void CollectLogLine(const char* line, void* lines) {
  static_cast<std::vector<std::string>*>(lines)->emplace_back(line);
}

// Searches only the character's range of slots; nullptr when all are taken, which makes HitBoss
// return false without hitting.
AttackObject* FreeCharacterObject() {
  for (int i = 0; i < PLAYER_ATTACK_OBJECTS; ++i)
    if (attackObjects[i].state == ATTACK_FREE) return &attackObjects[i];
  return nullptr;
}

}  // namespace

bool EnterBossArea(int stage, int mode, int difficultyLevel, int retry) {
  if (!StartStageHarness()) return false;
  // A stage outside 0..6, such as the prologue's 9, enters area 0.
  const int area = stage >= 0 && stage <= 6 ? bossAreaByStage[stage] : 0;
  EnterStageDirect(stage, area, mode, retry);
  difficulty = static_cast<uint8_t>(difficultyLevel);
  RunStageFrames(2);  // the area starts on the second frame
  return gameState == STATE_STAGE;
}

bool EnterBossAreaLogging(int stage, std::vector<std::string>* lines, int mode) {
  lines->clear();
  SetLogSink(&CollectLogLine, lines);
  const bool entered = EnterBossArea(stage, mode);
  SetLogSink(nullptr, nullptr);
  return entered;
}

// An empty topic checks every line for `error`.
void ExpectNoLogLines(const std::vector<std::string>& lines, const std::string& error, const std::string& topic) {
  for (const std::string& line : lines)
    if (topic.empty() || line.find(topic) != std::string::npos) {
      EXPECT_EQ(line.find(error), std::string::npos) << line;
    }
}

void ExpectBossSheetsCut(int slot, int cut, int end) {
  for (int action = 0; action < cut; ++action) {
    const int last = enemyMotionHeaders[slot][action].frameCount - 1;
    EXPECT_NE(enemySheetImages[slot][action][0].handle, NO_IMAGE) << "row " << action;
    EXPECT_NE(enemySheetImages[slot][action][last].handle, NO_IMAGE) << "row " << action;
  }
  for (int action = cut; action < end; ++action)
    EXPECT_EQ(enemySheetImages[slot][action][0].handle, NO_IMAGE) << "row " << action;
}

void StartBossAppearance() {
  BOSS_BATTLETIME = 0;
  activeSpecials[BOSS_SPECIAL_SLOT] = ActiveSpecial{};
  PlaceStageBoss(0);
  bossIntroFrames = 1;
}

void SkipToBattle() {
  // Starts an appearance only when none has begun; a counter already at kAppearanceEnd or above
  // runs no frame.
  if (bossIntroFrames <= 0) StartBossAppearance();
  while (bossIntroFrames > 0 && bossIntroFrames < kAppearanceEnd) RunStageFrames(1);
}

void StepBossFrames(int n) { RunStageFrames(n); }

// `done` is checked before each frame and once after the last, so a limit of 0 only evaluates it.
bool StepBossFramesUntil(bool (*done)(), int limit) {
  for (int i = 0; i < limit; ++i) {
    if (done()) return true;
    RunStageFrames(1);
  }
  return done();
}

void StepBossFramesSafely(int n) {
  for (int i = 0; i < n; ++i) {
    // Refilled before every frame, so no hit during that frame can defeat the character.
    player.LIFE = 500;
    player.muteki = 60;
    RunStageFrames(1);
  }
}

bool StepBossFramesSafelyUntil(bool (*done)(), int limit) {
  for (int i = 0; i < limit; ++i) {
    if (done()) return true;
    StepBossFramesSafely(1);
  }
  return done();
}

bool BossPhaseRunsFreely() {
  const ActiveSpecial& phase = activeSpecials[BOSS_SPECIAL_SLOT];
  return phase.active != 0 && phase.cutInTimer == 0 && freezeFrames == 0;
}

EnemySlot& Boss() { return enemySlots[0]; }
ActiveSpecial& BossPhase() { return activeSpecials[BOSS_SPECIAL_SLOT]; }

bool HitBoss(int damage, int hitKind, int action) {
  AttackObject* slot = FreeCharacterObject();
  if (slot == nullptr || action < 0 || action >= PLAYER_ACTION_COUNT) return false;
  const EnemySlot& boss = enemySlots[0];
  const WorldPoint centre = BodyCentreOf(boss);

  AttackObject& o = *slot;
  o = AttackObject{};
  o.state = ATTACK_ACTIVE;
  o.side = SIDE_PLAYER;
  o.posX = centre.x;
  o.posY = centre.y;
  o.width = o.height = kHitBox;
  o.age = 2;  // past the spawn's terrain sweep from the character
  o.action = static_cast<uint8_t>(action);
  o.ownerSlot = NO_SLOT;
  // The slot number comes from the pointer offset, e.g. &attackObjects[5] gives 5.
  o.slot = static_cast<uint16_t>(&o - attackObjects);
  o.freeMoving = 1;
  o.noTerrain = 1;
  // Facing 1 when the character is left of or level with the boss.
  o.facing = player.x - boss.E_X <= 0 ? 1 : 0;
  FillAttackObjectTrails(o);

  MotionHeader& header = player.motionHeaders[action];
  // The real header is kept and put back after the single update, so later hits and the
  // character's own attacks read the unchanged table.
  const MotionHeader saved = header;
  header.damage = static_cast<uint16_t>(damage);
  header.hitKind = static_cast<uint8_t>(hitKind);
  header.terrainHit = 0;
  const BossSnapshot before = Snapshot();
  UpdatePlayerAttackObject(o);
  header = saved;
  // Freed at once, so the object never takes part in a later stage frame.
  o.state = ATTACK_FREE;
  return Changed(before, Snapshot());
}

bool BreakBossArmor(int limit) {
  for (int i = 0; i < limit; ++i) {
    // Checked before hitting so armor that is already gone costs no hit, and again after so a
    // breaking hit returns without stepping a frame.
    if (enemySlots[0].E_AMOR <= 0) return true;
    HitBoss(3000);
    if (enemySlots[0].E_AMOR <= 0) return true;
    RunStageFrames(1);
  }
  return enemySlots[0].E_AMOR <= 0;
}

bool BreakBossPhase(int limit) {
  // The count at the start; success is any drop below it.
  const int phases = enemySlots[0].phasesLeft;
  for (int i = 0; i < limit; ++i) {
    HitBoss(3000);
    if (enemySlots[0].phasesLeft < phases) return true;
    RunStageFrames(1);
  }
  return enemySlots[0].phasesLeft < phases;
}

std::vector<AttackObject*> EnemyAttackObjects(int ownerKind) {
  std::vector<AttackObject*> out;
  for (int i = PLAYER_ATTACK_OBJECTS; i < ATTACK_OBJECT_COUNT; ++i) {
    AttackObject& o = attackObjects[i];
    // A negative ownerKind matches every owner.
    if (o.state != ATTACK_FREE && (ownerKind < 0 || o.ownerKind == ownerKind)) out.push_back(&o);
  }
  return out;
}
