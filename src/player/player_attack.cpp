// The character's attacks: the attack, gauge and super buttons, the start of
// an attack by number, the follow-up of a chain, and the running attack frame
// by frame (follow-up presses, speed, charging, spawns, cancels, chain, end).
#include <cmath>
#include <iterator>

#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/save.h"
#include "frontend/frontend_state.h"
#include "platform/random.h"
#include "player/player_common.h"
#include "stage/terrain.h"

namespace {

// ---------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------

// Attack number of an action word: attack n plays action n + 8.
constexpr uint8_t AttackOf(PlayerAction action) { return static_cast<uint8_t>(action - A1); }

// Where each super may start.
enum SuperPlace : uint8_t {
  SUPER_ON_GROUND,
  SUPER_IN_AIR,
  SUPER_ON_GROUND_OR_EVENT_AIR,  // in the air only during a marked event
  SUPER_ANYWHERE,
};
constexpr SuperPlace kSuperPlaces[] = {
    SUPER_ON_GROUND,
    SUPER_ANYWHERE,
    SUPER_ON_GROUND,
    SUPER_ON_GROUND,
    SUPER_IN_AIR,
    SUPER_IN_AIR,
    SUPER_ON_GROUND_OR_EVENT_AIR,
    SUPER_ON_GROUND,
    SUPER_ON_GROUND,
    SUPER_ON_GROUND,
    SUPER_ON_GROUND,
    SUPER_ANYWHERE,
};
static_assert(std::size(kSuperPlaces) == SUPER_COUNT);

// What the gauge button chains into.
enum GaugeFollowUp : uint8_t {
  GAUGE_FOLLOW_NONE,
  GAUGE_FOLLOW_GROUND,  // BD1 with down held and skill 0, else `gaugePlain`
  GAUGE_FOLLOW_AIR,     // none in flight mode, JBD1 with down held and skill 1, else JB1
};

constexpr int NO_SKILL = -1;
constexpr int NOT_READ = -1;  // the direction is not looked at

// The follow-ups of one running attack. The attack button gives `ifUp` when
// up is held, else `ifDown` when down is held, else `plain`; `plainSkill` and
// `plainPower` are what the plain follow-up needs (and the power it spends).
struct FollowUpRow {
  PlayerAction running;
  int16_t ifUp, ifDown, plain;
  bool downOnlyOnFoot;  // the down follow-up needs flight mode clear
  int8_t plainSkill;
  uint16_t plainPower;
  GaugeFollowUp gauge;
  uint8_t gaugePlain;
  int8_t gaugePlainSkill;
};
constexpr FollowUpRow kFollowUps[] = {
    {A1, NOT_READ, 5, 1, false, NO_SKILL, 0, GAUGE_FOLLOW_GROUND, 21, NO_SKILL},
    {A2, 4, 5, 2, false, NO_SKILL, 0, GAUGE_FOLLOW_GROUND, 21, NO_SKILL},
    {A3, 4, 6, 3, false, NO_SKILL, 0, GAUGE_FOLLOW_GROUND, 21, NO_SKILL},
    {AD1, 4, 6, 3, false, NO_SKILL, 0, GAUGE_FOLLOW_GROUND, 21, NO_SKILL},
    {JA1, NOT_READ, NOT_READ, 8, false, NO_SKILL, 0, GAUGE_FOLLOW_AIR, 26, NO_SKILL},
    {JA2, NOT_READ, 11, 9, true, NO_SKILL, 0, GAUGE_FOLLOW_AIR, 26, NO_SKILL},
    {JAD1, 4, 5, 1, false, NO_SKILL, 0, GAUGE_FOLLOW_GROUND, 21, NO_SKILL},
    {JBD1, 4, 5, 1, false, NO_SKILL, 0, GAUGE_FOLLOW_GROUND, 21, NO_SKILL},
    {A2C, ATTACK_NONE, ATTACK_NONE, 14, false, 4, 250, GAUGE_FOLLOW_GROUND, 21, NO_SKILL},
    {A3C, NOT_READ, NOT_READ, ATTACK_NONE, false, NO_SKILL, 0, GAUGE_FOLLOW_GROUND, 21, NO_SKILL},
    {B1, 4, 6, 3, false, NO_SKILL, 0, GAUGE_FOLLOW_GROUND, 22, NO_SKILL},
    {B2, 4, 6, 3, false, NO_SKILL, 0, GAUGE_FOLLOW_GROUND, 23, 2},
    {JB1, NOT_READ, 11, 9, false, NO_SKILL, 0, GAUGE_FOLLOW_NONE, 0, NO_SKILL},
};
static_assert(std::size(kFollowUps) == 13);

// Charging: the attack held past a chargeable frame turns into its powered
// form once the skill is learned, going on at `resumeFrame` of the new action.
struct ChargeRow {
  PlayerAction from, to;
  uint8_t skill;
  uint8_t resumeFrame;
};
constexpr ChargeRow kCharges[] = {
    {A2, A2C, 3, 2},   {A3, A3C, 5, 2},   {A4, A4C, 6, 2},      {AF1, AF1C, 8, 9},
    {AD2, AD2C, 7, 2}, {JA3, JA3C, 9, 2}, {JAD1, JAD1C, 10, 2}, {JAD2, JAD2C, 11, 2},
};
static_assert(std::size(kCharges) == 8);

constexpr int CHARGE_COST = 250;
constexpr int CHARGE_HOLD_FRAMES = 10;  // the attack button held longer than this charges
constexpr uint16_t NO_CANCEL_SLOT = 255;

// ---------------------------------------------------------------------------
// Shared pieces
// ---------------------------------------------------------------------------

bool HeldUp() { return gameHoldUp > 0; }
bool HeldDown() { return gameHoldDown > 0; }
bool HeldRight() { return gameHoldRight > 0; }
bool HeldLeft() { return gameHoldLeft > 0; }
bool HeldSide() { return HeldRight() || HeldLeft(); }

bool SkillLearned(int skill) {
  const uint8_t* flag = SlotAt(playData.skills.skLearned, skill);
  return flag != nullptr && *flag != 0;
}

// Marked events 1 and 14 lend the second gauge a hundred and make gauge attacks free.
bool GaugeAttacksFree() { return MarkedEventIs(1) || MarkedEventIs(14); }
bool GaugeSuffices() { return subGauge + (GaugeAttacksFree() ? 100 : 0) >= 100; }

// A gauge attack is paid: the gauge drops to its hundred, less one hundred.
void SpendSubGauge() {
  if (GaugeAttacksFree()) return;
  const int left = subGauge / 100 * 100 - 100;
  subGauge = static_cast<uint16_t>(left < 0 ? 0 : left);
  subGaugeMark = subGauge;
  subGaugeFlashFrames = 12;
}

const MotionFrame* CurrentFrame(const PlayerRecord& r) {
  if (r.action >= PLAYER_ACTION_COUNT || r.frame >= MOTION_FRAMES) return nullptr;
  return &r.motionFrames[r.action][r.frame];
}

// The reach of the close attacks and the value of the ring that shows it.
int32_t ReachRadius(const PlayerRecord& r) {
  if (EnemyAt(lastEnemyTarget) != nullptr && r.escape > 0) return 224;
  return r.state == PSTATE_RECOVER ? 160 : 108;
}
int ReachRingValue(const PlayerRecord& r) {
  if (r.escape > 0) return 224;  // whatever the remembered target
  return r.state == PSTATE_RECOVER ? 160 : 108;
}

// A single direction tapped in the command window with the side freshly held
// (or up alone): the attack dashes in. Turns the character and clears the
// window when it applies.
bool TakeDashIn(PlayerRecord& r) {
  if (r.commandWindow == 0 || r.commandKeys[1] != 0) return false;
  const bool freshRight = gameHoldRight >= 1 && gameHoldRight <= 9;
  const bool freshLeft = gameHoldLeft >= 1 && gameHoldLeft <= 9;
  const bool sideTap = !HeldUp() && !HeldDown() && (freshRight || freshLeft);
  const bool upTap = HeldUp() && !HeldSide();
  if (!sideTap && !upTap) return false;
  if (freshRight) r.facing = 0;
  if (freshLeft) r.facing = 1;
  r.commandWindow = 0;
  r.commandKeys[0] = r.commandKeys[1] = r.commandKeys[2] = 0;
  r.muteki = 16;
  return true;
}

uint8_t ChooseAttack(PlayerRecord& r, int n, bool dashIn) {
  const bool air = r.jumpf != 0;
  switch (n) {
    case ATTACK_CONTEXT:
      if (air) {
        if (dashIn) return AttackOf(JA1);
        return HeldDown() && !HeldSide() && !r.flightMode ? AttackOf(JAD1) : AttackOf(JA1);
      }
      if (dashIn) return HeldUp() ? AttackOf(AF1) : AttackOf(A1);
      return HeldDown() ? AttackOf(AD1) : HeldUp() ? AttackOf(AF1) : AttackOf(A1);
    case ATTACK_GAUGE: {
      uint8_t chosen;
      if (air)
        chosen = !dashIn && HeldDown() && SkillLearned(1) ? AttackOf(JBD1) : AttackOf(JB1);
      else
        chosen = !dashIn && HeldDown() && SkillLearned(0) ? AttackOf(BD1) : AttackOf(B1);
      SpendSubGauge();
      return chosen;
    }
    case ATTACK_EQUIPPED_SUPER: return static_cast<uint8_t>(EquippedSuperId(r) + AttackOf(S1));
    default: return static_cast<uint8_t>(n);
  }
}

// The follow-up of the gauge button, paid at once; 999 when none may start.
int GaugeFollowUpOf(const PlayerRecord& r, const FollowUpRow& row) {
  int code = ATTACK_NONE;
  switch (row.gauge) {
    case GAUGE_FOLLOW_NONE: break;
    case GAUGE_FOLLOW_GROUND:
      if (HeldDown() && SkillLearned(0))
        code = AttackOf(BD1);
      else if (row.gaugePlainSkill == NO_SKILL || SkillLearned(row.gaugePlainSkill))
        code = row.gaugePlain;
      break;
    case GAUGE_FOLLOW_AIR:
      if (!r.flightMode) code = HeldDown() && SkillLearned(1) ? AttackOf(JBD1) : AttackOf(JB1);
      break;
  }
  if (code == ATTACK_NONE || !GaugeSuffices() || r.nextAttackQueued != 0) return ATTACK_NONE;
  SpendSubGauge();
  return code;
}

int AttackFollowUpOf(const PlayerRecord& r, const FollowUpRow& row) {
  if (row.ifUp != NOT_READ && HeldUp()) return row.ifUp;
  if (row.ifDown != NOT_READ && HeldDown() && !(row.downOnlyOnFoot && r.flightMode)) return row.ifDown;
  if (row.plainSkill != NO_SKILL && !SkillLearned(row.plainSkill)) return ATTACK_NONE;
  if (power < row.plainPower) return ATTACK_NONE;
  power = static_cast<uint16_t>(power - row.plainPower);
  return row.plain;
}

// Charging the current frame: `to` is the attack it becomes (the same one to
// charge in place); `paid` takes the power and clears the hit flag.
void ChargeFrame(PlayerRecord& r, uint8_t to, int resumeFrame, bool paid) {
  if (paid) {
    r.attackHitFlag = 0;
    power = static_cast<uint16_t>(power - CHARGE_COST);
  }
  if (to != r.attackNo) {
    r.attackNo = to;
    r.frame = static_cast<uint8_t>(resumeFrame);
  }
  r.action = static_cast<uint8_t>(r.attackNo + 8);
  r.hitRepeat = 1;
  const MotionFrame* frame = CurrentFrame(r);
  slowMotionFrames = 4 * (frame != nullptr ? frame->spawnTime2 : 0);
  const auto [value, angle] = RandomArgs({6, 719});
  SpawnEffect(102, 4, r.x, r.y - 12, value, static_cast<uint16_t>(angle), 0);
}

// The frame's time is up on a tick: the charge goes on, the attack charges,
// or the next frame begins.
void EndOfFrame(PlayerRecord& r, const MotionFrame& frame) {
  const int chargeCount = frame.spawnTime2;
  if (r.hitRepeat > 0) {
    IncrementCapped(r.hitRepeat);
    if (r.hitRepeat >= chargeCount) {
      r.frame += 1;
      r.time = 0;
    }
    return;
  }
  if (chargeCount > 0 && gameHoldButton1 > CHARGE_HOLD_FRAMES && power >= CHARGE_COST) {
    const ChargeRow* charge = nullptr;
    for (const ChargeRow& row : kCharges)
      if (AttackOf(row.from) == r.attackNo) charge = &row;
    if (charge == nullptr) {
      ChargeFrame(r, r.attackNo, r.frame, true);
      return;
    }
    if (SkillLearned(charge->skill)) {
      ChargeFrame(r, AttackOf(charge->to), charge->resumeFrame, true);
      return;
    }
  } else if (r.attackNo == AttackOf(A3_2C) && chargeCount > 0) {
    ChargeFrame(r, r.attackNo, r.frame, false);
    return;
  }
  r.frame += 1;
  r.time = 0;
}

// A ground attack moving toward a ledge stops at it: a thin box 24 px ahead,
// dropped from the body to below the feet, meets no line. (Swept downward:
// floors stop only a falling box, so a rising probe would find no ground
// anywhere and stop every ground attack.)
bool GroundAhead(const PlayerRecord& r) {
  const float s = r.dx > 0 ? 1.0f : r.dx < 0 ? -1.0f : 0.0f;
  const float x = r.x + 24 * s;
  TerrainContact contact;
  return SweepBoxAgainstTerrain(4, 64, x, r.y + 32, x, r.y - 16, &contact, SWEEP_ALL_LINES, 0) != 0;
}

bool MayCancelIntoBoost(const PlayerRecord& r) { return (r.flightMode && subGauge >= 100) || BoostAvailable(r); }

bool MayCancelIntoLauncherJump(const PlayerRecord& r) {
  const MotionHeader* header = SlotAt(r.motionHeaders, r.action);
  if (header == nullptr || (header->hitKind != 4 && header->hitKind != 15)) return false;
  return HeldUp() && !HeldSide() && gameHoldButton1 <= 0 && r.launchedEnemy != 0 && r.launcherJump == 0;
}

void RememberCancelSlowAttack(uint8_t attackNo) {
  for (uint8_t entry : cancelSlowAttacks)
    if (entry == attackNo) return;
  for (uint8_t& entry : cancelSlowAttacks) {
    if (entry == NO_CANCEL_SLOT) {
      entry = attackNo;
      return;
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Supers
// ---------------------------------------------------------------------------

int EquippedSuperId(const PlayerRecord& record) { return equippedSupers[record.style % STYLE_COUNT]; }

bool SuperPowerSuffices(int id) {
  const SpecialAttackRow* row = SlotAt(playerSuperRows, id);
  return row != nullptr && power >= row->bannerIndex * 500;  // bannerIndex holds a super's gauge level
}

bool SuperMayStart(const PlayerRecord& r, int id) {
  if (!SuperPowerSuffices(id)) return false;
  if (BOSS_BATTLETIME > 0 && enemySlots[0].E_LIFE <= 0) return false;
  if (activeSpecials[2].cutInTimer > 0 || bossDownFrames != 0 || stageClearFrames != 0 || r.flightMode) return false;
  switch (kSuperPlaces[id]) {
    case SUPER_ON_GROUND: return r.jumpf == 0;
    case SUPER_IN_AIR: return r.jumpf != 0;
    case SUPER_ON_GROUND_OR_EVENT_AIR: return r.jumpf == 0 || markedEnemyEvent.active != 0;
    case SUPER_ANYWHERE: return true;
  }
  return true;
}

// ---------------------------------------------------------------------------
// The buttons, the start and the follow-ups
// ---------------------------------------------------------------------------

void HandlePlayerAttackButtons(PlayerRecord& record) {
  PlayerRecord& r = record;
  if (r.takeoffTimer > 0 || (r.launcherJump && r.dy < -7.0f)) return;
  if (gameHoldButton6 == 1) {
    const int id = EquippedSuperId(r);
    if (SuperPowerSuffices(id)) {
      // Consumed even when the start is refused.
      if (SuperMayStart(r, id)) StartPlayerAttack(r, ATTACK_EQUIPPED_SUPER);
      return;
    }
  }
  if (gameHoldButton2 == 1) {
    StartPlayerAttack(r, ATTACK_GAUGE);
    return;
  }
  if (gameHoldButton1 == 1) {
    StartPlayerAttack(r, ATTACK_CONTEXT);
    return;
  }
  if (gameHoldButton1 > 1) {
    if (r.moveActive == 0 && r.state != PSTATE_RECOVER) {
      r.moveActive = 1;
      r.moveTime = 0;
      AimPlayerSpecialMove(r, 1);
    }
    return;
  }
  if (r.moveActive) ReleasePlayerSpecialMove(r);
}

void StartPlayerAttack(PlayerRecord& record, int n) {
  PlayerRecord& r = record;
  if (n == ATTACK_NONE) return;
  // Mended: a number whose action lies past the motion tables starts nothing.
  const bool special = n == ATTACK_CONTEXT || n == ATTACK_GAUGE || n == ATTACK_EQUIPPED_SUPER;
  if (!special && (n < 0 || n + 8 >= PLAYER_ACTION_COUNT)) return;
  if (n == ATTACK_GAUGE && (!GaugeSuffices() || r.flightMode)) return;

  const bool dashIn = TakeDashIn(r);
  if (!dashIn && r.takeoffTimer > 0) return;
  r.takeoffTimer = 0;

  const uint8_t attackNo = ChooseAttack(r, n, dashIn);
  if (HeldRight() != HeldLeft()) r.facing = HeldRight() ? 0 : 1;

  uint16_t found = NO_SLOT;
  FindNearestEnemy(ReachRadius(r), r.x, r.y, found, 0);
  if (n == ATTACK_CONTEXT && attackNo != AttackOf(JAD1) && found == NO_SLOT) {
    // Nobody in reach: the equipped special move instead.
    const SpecialMoveEntry* running = SlotAt(specialMoveTable, r.moveCode - 51);
    if (r.moveActive && running != nullptr && r.moveTime < running->lockTime) return;
    if (r.state == PSTATE_RECOVER) {
      r.state = r.action = r.jumpf ? PSTATE_AIR : PSTATE_STAND;
      r.dx *= 0.4f;
      r.dy *= 0.4f;
      r.time = 0;
    }
    r.moveActive = 1;
    r.moveTime = 0;
    AimPlayerSpecialMove(r, 1);
    return;
  }
  if (found != NO_SLOT && stageNumber != 9) {
    lastEnemyTarget = found;
    if (n == ATTACK_CONTEXT) SpawnEffect(63, 16, r.x, r.y, ReachRingValue(r), 0, 0);
  }

  r.attackNo = attackNo;
  r.state = r.jumpf == 1 ? PSTATE_AIR_ATTACK : PSTATE_ATTACK;
  r.action = static_cast<uint8_t>(attackNo + 8);
  r.dx *= 0.5f;
  r.dy *= 0.5f;
  r.time = 0;
  r.frame = 0;
  r.hitRepeat = 0;
  r.nextAttackQueued = 0;
  r.attackHitFlag = 0;
  r.launchedEnemy = 0;
  r.k_landf = 0;
  r.hoverTime = 0;
  r.moveActive = 0;
  r.burstFlag = 0;

  if (r.launcherJump && slowMotionFrames > 0) {
    slowMotionFrames %= 4;  // ends at the next whole tick
    r.dx *= 0.8f;
    r.dy *= 0.8f;
    if (gameMode == GAME_MODE_PRACTICE) IncrementCapped(extraData.practiceAttackCount);
    if (gameMode == GAME_MODE_ENBU) RememberCancelSlowAttack(attackNo);
  }
}

int NextAttackCode(PlayerRecord& record, int inputKind) {
  PlayerRecord& r = record;
  if (r.attackNo <= AttackOf(AD1) && r.jumpf) return ATTACK_NONE;
  if (inputKind == 2) {
    const int id = EquippedSuperId(r);
    return SuperMayStart(r, id) ? id + AttackOf(S1) : ATTACK_NONE;
  }
  const FollowUpRow* row = nullptr;
  for (const FollowUpRow& candidate : kFollowUps)
    if (AttackOf(candidate.running) == r.attackNo) row = &candidate;
  if (row == nullptr) return ATTACK_NONE;
  return inputKind == 1 ? GaugeFollowUpOf(r, *row) : AttackFollowUpOf(r, *row);
}

// ---------------------------------------------------------------------------
// The running attack
// ---------------------------------------------------------------------------

void AdvancePlayerAttack(PlayerRecord& record) {
  PlayerRecord& r = record;
  const bool tick = PlayerTick();
  const MotionFrame* frame = CurrentFrame(r);
  const MotionHeader* header = SlotAt(r.motionHeaders, r.action);
  if (frame == nullptr || header == nullptr) {
    // Mended: an attack outside the motion tables ends at once.
    r.time = r.frame = 0;
    r.state = r.action = r.jumpf == 1 ? PSTATE_AIR : PSTATE_STAND;
    return;
  }

  // Follow-up press: one button a frame, super before gauge before attack.
  if (r.hitStop != 0 || (frame->cancelTime != 0 && r.time >= frame->cancelTime)) {
    const int kind = gameHoldButton6 == 1 ? 2 : gameHoldButton2 == 1 ? 1 : gameHoldButton1 == 1 ? 0 : -1;
    if (kind >= 0) {
      const int code = NextAttackCode(r, kind);
      if (code != ATTACK_NONE) {
        r.nextAttack = static_cast<uint8_t>(code);
        r.nextAttackQueued = 1;
      }
    }
  }
  if (r.hitStop > 0) return;

  const float target = r.jumpf == 1 ? r.dx : 0.0f;
  RunPlayerAttackBehaviour(r);
  r.dx = ApproachValue(r.jumpf == 1 ? 48 : 8, r.dx, target);
  if (std::fabs(r.dx) < 0.2f) {
    r.dx = 0;
  } else if (r.jumpf == 0 && r.slopef == 0 && !GroundAhead(r)) {
    r.dx = 0;
  }

  // The behaviour may have moved the attack on; read its frame again.
  frame = CurrentFrame(r);
  header = SlotAt(r.motionHeaders, r.action);
  if (frame == nullptr || header == nullptr) return;
  if (tick && r.time >= frame->duration) {
    EndOfFrame(r, *frame);
    frame = CurrentFrame(r);
  }
  if (frame == nullptr || r.frame >= header->frameCount) {
    r.time = r.frame = 0;
    r.state = r.action = r.jumpf == 1 ? PSTATE_AIR : PSTATE_STAND;
    if (gameMode == GAME_MODE_ENBU) burstChainCount = 0;
    return;
  }

  if (frame->spawnFlag == 1 && tick && r.time == frame->spawnTime) SpawnPlayerAttackObject(r, 0);

  if (frame->chainTime > 0 && r.time >= frame->cancelTime) {
    if (gameHoldButton4 > 0 && MayCancelIntoBoost(r)) {
      StartPlayerBoost(r);
      return;
    }
    if (MayCancelIntoLauncherJump(r)) {
      r.state = r.action = PSTATE_AIR;
      r.takeoffTimer = 6;
      r.launcherJump = 1;
      r.crouching = 0;
      r.pose = 1;
      return;
    }
  }
  if (r.nextAttackQueued == 1 && frame->chainTime != 0 && r.time >= frame->chainTime) {
    StartPlayerAttack(r, r.nextAttack);
    return;
  }
  if (tick) r.time += 1;
}
