// One frame of one of the character's attack objects: placement on the
// character or flight, the stop at terrain, the pass over the enemy slots with
// armor, damage, gains and the extra-mode tallies of each hit, then ageing.
// What a hit does after the damage is in object_aftermath.cpp.
#include <algorithm>
#include <cstdint>

#include "bosses/boss.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frame/save.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "platform/random.h"
#include "player/object_common.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/geometry.h"
#include "stage/map.h"
#include "stage/scenario.h"
#include "stage/sound.h"
#include "stage/stage_state.h"
#include "stage/terrain.h"

// Named as well, so that these stay apart from the other object files' helpers if files are ever compiled as one.
namespace hit_pass {
namespace {

// Width and height of the box that Sweep tests against terrain lines and that FollowGroundLine
// uses to keep the object on its ground line.
constexpr int TERRAIN_BOX = 28;
// Gain never raises power past this value, and story-mode score is only added while power is below
// it.
constexpr int POWER_CAP = 4500;
// The 48 sparks fall into 8 direction groups through k % 8 and 6 speed tiers through k / 8.
constexpr int ARMOR_BREAK_SPARKS = 48;
// An object of this action keeps its state when it meets terrain and goes on to the hit pass.
constexpr int ACTION_THROUGH_TERRAIN = 64;
constexpr int ACTION_AIMLESS_SHOT = 69;  // its start sweep never spares it at a low wall

// Ageing happens only when subStep is 0, in UpdatePlayerAttackObject and in the terrain stop of
// action 37.
bool Tick() { return subStep == 0; }
bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Returns nullptr when the action lies outside the header table; UpdatePlayerAttackObject frees
// the object in that case.
const MotionHeader* HeaderOf(const AttackObject& o) { return SlotAt(player.motionHeaders, o.action); }

// The frame of the character's tables that spawned the object (nullptr past them).
const MotionFrame* SpawnFrameOf(const AttackObject& o) {
  // Both indexes are checked, so a bad action or spawn frame yields nullptr instead of reading
  // past the table.
  if (o.action >= PLAYER_ACTION_COUNT || o.spawnFrame >= MOTION_FRAMES) return nullptr;
  return &player.motionFrames[o.action][o.spawnFrame];
}

bool MarkedEventOfKind(int lo, int hi) {
  return markedEnemyEvent.active != 0 && InRange(markedEnemyEvent.kind, lo, hi);
}

// The damage scale of a running marked-enemy event of `kind` for an action.
float EventDamageScale(int kind, int a) {
  // Each scale applies only to one band of actions. For example, kind 14 gives 2.25 for action 60
  // and 1.5 for action 10, while kind 0 gives 1.0 for action 10.
  switch (kind) {
    case 0:
    case 8: return InRange(a, 59, 76) ? 2.25f : 1.0f;
    case 2:
    case 18: return InRange(a, 29, 35) ? 1.5f : 1.0f;
    case 5:
    case 7:
    case 21: return InRange(a, 8, 19) ? 1.5f : 1.0f;
    case 14: return InRange(a, 59, 76) ? 2.25f : 1.5f;
    case 19: return InRange(a, 20, 27) ? 1.5f : 1.0f;
    default: return 1.0f;
  }
}

// ---- Placement ------------------------------------------------------------------

void Place(AttackObject& o) {
  // A free-moving object is moved only by its flight routine; it skips the reattachment below and
  // the lifetime end in UpdatePlayerAttackObject.
  if (o.freeMoving != 0) {
    MovePlayerAttackObject(o);
    return;
  }
  const MotionFrame* f = SpawnFrameOf(o);
  if (f == nullptr) {
    o.state = ATTACK_FREE;  // no frame to follow
    return;
  }
  // An attached object is placed again every frame at the spawn frame's offset from the character,
  // with X mirrored by facing.
  o.posX = player.x + FacingSignF(o) * static_cast<float>(f->objOffsetX);  // read unsigned, as the spawner does
  o.posY = player.y + static_cast<float>(f->objOffsetY);
  // The object lives only while the character is in a ground attack, or in an air attack while
  // airborne. Once freed, StopAtTerrain passes it through and HitPass skips it.
  const bool attacking = player.state == PSTATE_ATTACK || (player.state == PSTATE_AIR_ATTACK && player.jumpf != 0);
  if (!attacking) o.state = ATTACK_FREE;
}

// ---- Terrain --------------------------------------------------------------------

int Sweep(AttackObject& o, float fromX, float fromY, int32_t& touched) {
  // Sweeps the object's box from (fromX, fromY) to its current position. A result above
  // TERRAIN_HIT_NONE means a line was hit, and touched receives that line's slot.
  return CollideWithTerrainLines(o.posX, o.posY, fromX, fromY, TERRAIN_BOX, TERRAIN_BOX, 0, 1, o.onGround, o.groundLine,
                                 touched, 1);
}

// A wall facing the flight whose upper end lies below the aim point.
bool LowWallAhead(const AttackObject& o, int32_t touched) {
  if (o.action == ACTION_AIMLESS_SHOT) return false;
  const TerrainLine* line = TerrainLineAt(touched);
  if (line == nullptr) return false;
  // A flight to the right meets a TERRAIN_LEFT wall, and a flight to the left meets a
  // TERRAIN_RIGHT wall.
  const uint8_t facingWall = o.velX > 0 ? TERRAIN_LEFT : TERRAIN_RIGHT;
  return line->type == facingWall && static_cast<float>(line->y1) > player.aimY;
}

// Turns the object into a stationary round blast 128 wide that ignores terrain. Age restarts at 0,
// so the spawn frame's lifetime is counted again from here.
void Explode(AttackObject& o) {
  o.state = ATTACK_ACTIVE;
  o.width = 128;
  o.pattern = 1;
  o.age = 0;
  o.velX = o.velY = 0;
  o.noTerrain = 1;
  o.roundHitbox = 1;
  RaiseShake(16);
  SpawnSparkAt(PointOf(o), 1, 0);
  SpawnHighEffect(64, 16, o.posX, o.posY, 0, 0, 0);
  // Action 74 passes 40 as this effect's fifth argument; any other action passes 50.
  SpawnHighEffect(69, 48, o.posX, o.posY, o.action == 74 ? 40 : 50, 0, 0);
  PlaySoundEffect(SE_ACT03, 1);
  PlaySoundEffect(SE_SHOT07, 1);
}

// Returns false when the object's update ends here.
bool StopAtTerrain(AttackObject& o, const MotionHeader& h) {
  // Returning true lets the update go on. Freed objects, actions with no terrain hit in their
  // header, and objects marked noTerrain are never stopped.
  if (o.state == ATTACK_FREE || h.terrainHit == 0 || o.noTerrain != 0) return true;
  const uint8_t stateBefore = o.state;
  const float keptX = o.posX;
  const float keptY = o.posY;
  int code = TERRAIN_HIT_NONE;
  bool died = false;
  // In the first two ages, the sweep starts 2 px behind the character against the flight
  // direction, which catches a wall between the character and the spawn point. A low wall ahead
  // restores the position from before the sweep, and the object flies on.
  if (o.age == 0 || o.age == 1) {
    const float fromX = player.x - (o.velX > 0 ? 2.0f : o.velX < 0 ? -2.0f : 0.0f);
    int32_t touched = NO_SLOT;
    code = Sweep(o, fromX, player.y, touched);
    if (code > TERRAIN_HIT_NONE) {
      if (o.velX != 0 && LowWallAhead(o, touched)) {
        o.posX = keptX;
        o.posY = keptY;
      } else {
        died = true;
      }
    }
  }
  if (!died) {
    // The regular test follows the ground line, then sweeps from trail entry 0 to the current
    // position.
    FollowGroundLine(o.posY, TERRAIN_BOX, o.posX, TERRAIN_BOX, o.onGround, o.groundLine);
    int32_t touched = NO_SLOT;
    code = Sweep(o, o.trailX[0], o.trailY[0], touched);
    died = code > TERRAIN_HIT_NONE;
  }
  // On a hit, the object is freed unless its action says otherwise. Every case except action 64
  // returns false, which skips the hit pass and ageing for this frame.
  if (!died) return true;
  o.state = ATTACK_FREE;
  switch (o.action) {
    case ACTION_THROUGH_TERRAIN: o.state = stateBefore; return true;
    case 74:
    case 76: Explode(o); break;
    // Codes below TERRAIN_HIT_CEILING block action 28; higher codes leave it active.
    case 28: o.state = code < TERRAIN_HIT_CEILING ? ATTACK_BLOCKED : ATTACK_ACTIVE; break;
    case 37:
      o.state = ATTACK_VANISHING;
      // Action 37 ages here because the early return skips the regular ageing.
      if (Tick()) o.age += 1;
      break;
    default: break;
  }
  return false;
}

// ---- Contact --------------------------------------------------------------------

bool Candidate(const AttackObject& o, const EnemySlot& e, int i) {
  // A slot is skipped if its state is free, appearing or 9 or above, if its guard is positive, if
  // this object has already hit it, or if its blockFlag is set. A boss is skipped only while
  // enemiesInvulnerable is 0 and no boss phase runs.
  if (e.state == ENEMY_FREE || e.state == ENEMY_APPEARING || e.state >= ENEMY_STATE_9) return false;
  if (e.guard > 0 || o.hitSlots[i] != 0 || e.blockFlag != 0) return false;
  const bool phaseRuns = activeSpecials[BOSS_SPECIAL_SLOT].active != 0;
  return !(e.isBoss != 0 && enemiesInvulnerable == 0 && !phaseRuns);
}

// Positions are truncated and squared in 64 bits; a distance exactly equal to r does not count as
// touching.
bool WithinCircle(const WorldPoint& c, const AttackObject& o, int64_t r) {
  const int64_t dx = int64_t{TruncToInt32(c.x)} - TruncToInt32(o.posX);
  const int64_t dy = int64_t{TruncToInt32(c.y)} - TruncToInt32(o.posY);
  return dx * dx + dy * dy < r * r;
}

bool Touches(const AttackObject& o, const EnemySlot& e, const EnemyKindStats& k) {
  const WorldPoint c = BodyCentreOf(e);
  // For example, a segment with frame 40 and an object 32 wide touch within a radius of 20 + 16 =
  // 36.
  if (e.kind == KIND_CHAIN_SEGMENT) return WithinCircle(c, o, e.frame / 2 + o.width / 2);  // frame holds its diameter
  if (o.roundHitbox != 0) return WithinCircle(c, o, o.width / 2 + int64_t{k.halfWidth});
  const float hw = static_cast<float>(k.halfWidth), hh = static_cast<float>(k.halfHeight);
  const float ow = static_cast<float>(o.width / 2), oh = static_cast<float>(o.height / 2);
  // The boxes must overlap strictly, so edges that only meet do not count as a hit.
  return c.x + hw > o.posX - ow && o.posX + ow > c.x - hw && c.y + hh > o.posY - oh && o.posY + oh > c.y - hh;
}

// ---- Armor ----------------------------------------------------------------------

uint16_t ArmorDamage(const AttackObject& o, const MotionHeader& h) {
  // For example, damage 100 gives armor wear 120 for action 10, 30 for action 30 and 40 for action
  // 84. Supers use their row's armor field (the damage percent), and actions 59..76 use the
  // special move table's entry a - 59.
  const int a = o.action;
  const int damage = h.damage;
  int value = damage;
  if (InRange(a, 8, 19)) {
    value = TruncToInt32(damage * 1.2);
  } else if (InRange(a, 29, 35)) {
    value = TruncToInt32(damage * 0.3);
  } else if (InRange(a, 37, 48)) {
    value = damage * playerSuperRows[a - 37].armor / 100;
  } else if (a == 58) {
    value = damage * playerSuperRows[4].armor / 100;
  } else if (InRange(a, 59, 76)) {
    value = damage * specialMoveTable[a - 59].damagePercent / 100;
  } else if (a == 84) {
    value = TruncToInt32(damage * 0.4);
  }
  auto armor = static_cast<uint16_t>(value);
  // A marked event of kind 16..21 raises the wear by a quarter, truncated.
  if (MarkedEventOfKind(16, 21)) armor = static_cast<uint16_t>(TruncToInt32(armor * 1.25));
  return armor;
}

// The break lasts 180 ticks in stage 3 during boss phase row 4, 900 in stage 5 in the enbu mode,
// and 360 ticks otherwise.
int32_t ArmorBreakLength() {
  if (stageNumber == 3 && activeSpecials[BOSS_SPECIAL_SLOT].rowIndex == 4) return 180;
  if (stageNumber == 5 && gameMode == GAME_MODE_ENBU) return 900;
  return 360;
}

void BreakArmor(EnemySlot& e, int i) {
  armorBreakBannerFrames = 64;
  e.E_AMOR = 0;
  e.guard = 0;
  freezeFrames = 24;
  shakeFrames = 56;
  TurnEnemyShotsIntoOrbs();
  // Kept: stages 6 and 9 leave the running break as it is, so the mark below
  // may last no time at all.
  if (stageNumber != 6 && stageNumber != 9) armorBreakFrames = armorBreakDuration = ArmorBreakLength();
  if (stageNumber == 0 && armorBreakTutorialShown == 0) {
    OpenTutorialPopup(0, 22);
    armorBreakTutorialShown = 1;
  }
  // The mark lasts as long as the break. While markTime is above 0, ComputeAttackDamage doubles
  // the damage on this slot.
  player.markedSlot = static_cast<uint16_t>(i);
  player.markTime = static_cast<uint16_t>(armorBreakFrames);
  player.markAnim = 53;
  if (markedEnemyEvent.active == 0) player.markEventStarted = 0;
  // Spark speed is k / 8 + 1 plus up to 0.64; for example, k = 47 gives 6 to 6.64.
  for (int k = 0; k < ARMOR_BREAK_SPARKS; ++k) {
    const int angle = RandomInt(719);
    const int turn = RandomInt(89);
    const int speed = RandomInt(16);
    SpawnMovingEffect(WrapAngle(turn + 90 * (k % 8)), 31, e.E_X, e.E_Y, static_cast<float>(k / 8 + 1 + speed * 0.04),
                      48, 1, k, angle);
  }
  RequestScreenEffect(SCREEN_FX_POINT, 12, 0, e.E_X, e.E_Y);
  PlaySoundEffect(SE_AMU_BREAK, 1);
  TriggerQuip(1, 0);
}

void BossRushTallies(int action) {
  // These tallies count only in the two boss-rush modes.
  if (gameMode != GAME_MODE_BOSS_RUSH && gameMode != GAME_MODE_BOSS_RUSH_HARD) return;
  if (InRange(action, 59, 76)) bossRushTechniqueUsed = 1;
  if (InRange(action, 29, 35)) IncrementCapped(PARAM2);
}

// A chain segment hands its chip to the boss and keeps its own life.
void PassChipToBoss(EnemySlot& segment, int chip) {
  // During boss phase row 4, the segment takes patternArg 8 and the boss loses nothing.
  if (activeSpecials[BOSS_SPECIAL_SLOT].rowIndex == 4) {
    segment.patternArg = 8;
    return;
  }
  EnemySlot& boss = enemySlots[0];
  // The boss loses half the chip, but at least 1: a chip of 5 costs 2, and a chip of 1 costs 1.
  // This path never takes the boss below 1 life, and the segment's life is refilled from its kind.
  const int half = chip / 2;
  boss.E_LIFE = static_cast<int16_t>(boss.E_LIFE - (half != 0 ? half : 1));
  segment.E_LIFE = static_cast<int16_t>(enemyKindStats[KIND_CHAIN_SEGMENT].life);
  segment.hitTimer = 0;
  if (boss.E_LIFE <= 1) {
    boss.E_LIFE = 1;
    if (scenarioPart == SCENARIO_NONE) TriggerQuip(0, 29);
  }
}

void WearArmor(AttackObject& o, const MotionHeader& h, EnemySlot& e, int i) {
  // A guard-breaking object outside boss battle time just clears the guard, except on a breakable
  // rock. There is no armor wear and no chip; Hit then judges the damage with guard 0.
  if (o.breaksGuard != 0 && BOSS_BATTLETIME == 0 && e.kind != KIND_BREAKABLE_ROCK) {
    e.guard = 0;
    return;
  }
  phaseClockHold = h.hitKind == 13 ? 4 : 20;
  if (e.E_AMOR > 0) {
    e.E_AMOR = static_cast<int16_t>(e.E_AMOR - ArmorDamage(o, h));
    if (e.E_AMOR <= 0) BreakArmor(e, i);
  }
  // Chip damage applies only while the guard stays negative, so a hit that breaks the armor, which
  // sets guard to 0, deals no chip.
  if (e.guard >= 0) return;
  // The chip base is 40% of the header damage on hard and 50% otherwise; for example, 100 becomes
  // 40 or 50 before ComputeAttackDamage.
  const double share = difficulty == DIFFICULTY_HARD ? 0.4 : 0.5;
  const int chip = ComputeAttackDamage(o, TruncToInt32(h.damage * share), i);
  e.lifeBeforeHit = e.E_LIFE;
  e.hitTimer = 48;
  if (enemiesInvulnerable == 0) e.E_LIFE = static_cast<int16_t>(e.E_LIFE - chip);
  e.damageReceived = static_cast<int16_t>(e.damageReceived + chip);
  if (e.noDamageTally == 0) EDAMAGE_SUM += chip;
  if (e.kind == KIND_CHAIN_SEGMENT) PassChipToBoss(e, chip);
  BossRushTallies(o.action);
}

// ---- Gains, damage and tallies ----------------------------------------------------

void Gain(const MotionHeader& h) {
  // With impact 30 on normal difficulty, power rises by 60, and story score rises by 60, or by 120
  // while the style buff runs.
  const int f = difficulty == DIFFICULTY_HARD ? 5 : 2;
  const bool buffed = player.styleBuffTime > 0;
  if (gameMode == GAME_MODE_STORY && power < POWER_CAP) {
    score += h.impact * (buffed ? 2 * f : f);
    if (buffed && h.impact == 0) score += 1;
  }
  power = static_cast<uint16_t>(std::min(power + h.impact * f, POWER_CAP));
}

// The group indexes enbuAttackGroupsUsed. Actions outside these bands return -1 and mark nothing.
int AttackGroup(int action) {
  if (InRange(action, 59, 76)) return 0;
  if (InRange(action, 8, 19)) return 1;
  if (InRange(action, 20, 28)) return 2;
  if (InRange(action, 29, 35)) return 3;
  if (InRange(action, 37, 48)) return 4;
  return -1;
}

// Some tallies reset to 0 instead of adding. A hit during a super clears enbuDamageNoSuper, an
// airborne hit clears enbuGroundDamage, and a launcher hit kind (4 or 14) clears
// enbuDamageNoLauncher.
void ExhibitionTallies(const AttackObject& o, const MotionHeader& h, int dmg) {
  IncrementCapped(enbuHitCount);
  if (enbuJuggleFrames > 0) enbuJuggleDamage += dmg;
  enbuDamageNoSuper = activeSpecials[0].active != 0 ? 0 : enbuDamageNoSuper + dmg;
  enbuGroundDamage = player.jumpf != 0 ? 0 : enbuGroundDamage + dmg;
  enbuDamageNoLauncher = h.hitKind == 4 || h.hitKind == 14 ? 0 : enbuDamageNoLauncher + dmg;
  if (const int g = AttackGroup(o.action); g >= 0) enbuAttackGroupsUsed[g] = 1;
  if (burstChainCount != 0) enbuBoostChainDamage += dmg;
  if (player.launcherJump != 0) enbuLauncherJumpDamage += dmg;
}

void PracticeTallies(const AttackObject& o) {
  // Kept: written for any state from 4 on, so states 7..10 mark a stale attack number.
  if (player.state >= PSTATE_ATTACK && player.attackNo < 96) {
    extraData.practiceAttacksUsed[player.attackNo] = 1;
  } else if (InRange(o.action, 8, 103)) {
    extraData.practiceAttacksUsed[o.action - 8] = 1;
  }
  // A quip fires when the scenario part is a quip and the message line is 0 or past 4; the quip
  // count stops at 100.
  if (scenarioPart == SCENARIO_QUIP && (messageLineIndex == 0 || messageLineIndex > 4)) {
    const int line = RandomInt(3);
    TriggerQuip(0, 1 + line);
    IncrementCapped(extraData.practiceQuipCount, 100);
  }
}

void DealDamage(AttackObject& o, const MotionHeader& h, EnemySlot& e, int i) {
  // The knock value is twice the prorated header value, with a floor of 16. For example, 20 at
  // proration 0.5 gives 20, and 5 gives 10, raised to 16.
  e.knockValue = static_cast<uint16_t>(std::max(2 * TruncToInt32(h.knockValue * comboProration), 16));
  if (h.hitKind != 13) e.facing = o.facing == 0 ? 1 : 0;
  // Proration shrinks with each hit; knockType 20 multiplies it by 0.9.
  comboProration *= static_cast<float>(100 - h.knockType / 2) / 100.0f;
  const int dmg = ComputeAttackDamage(o, h.damage, i);
  const int left = e.E_LIFE - dmg;
  const int extra = dmg >= 270 && left >= 1 && left <= 79 ? 80 : 0;  // a heavy hit leaves no sliver
  e.lifeBeforeHit = e.E_LIFE;
  e.hitTimer = 48;
  // For example, life 300 and damage 270 would leave 30, so 80 more is taken and life ends at -50.
  // The tallies below count only dmg.
  if (enemiesInvulnerable == 0) e.E_LIFE = static_cast<int16_t>(e.E_LIFE - dmg - extra);
  e.damageReceived = static_cast<int16_t>(e.damageReceived + dmg);
  if (e.noDamageTally == 0) EDAMAGE_SUM += dmg;
  comboDamage = static_cast<uint16_t>(comboDamage + dmg);
  comboHits = static_cast<uint16_t>(comboHits + 1);
  lastHitDamage = static_cast<uint16_t>(dmg);
  switch (gameMode) {
    case GAME_MODE_ENBU: ExhibitionTallies(o, h, dmg); break;
    case GAME_MODE_PRACTICE: PracticeTallies(o); break;
    default: BossRushTallies(o.action); break;
  }
}

void CountAttackUse(const AttackObject& o) {
  // Counts once per attack, because the flag is set after the first counted hit. Actions 59 and up
  // are never counted, and attack 28 has no entry.
  if (player.attackHitFlag != 0 || o.action >= 59) return;
  if (player.attackNo <= 27) {
    IncrementCapped(attackUseCounts[player.attackNo]);
  } else if (InRange(player.attackNo, 29, 40) && player.style < STYLE_COUNT) {
    // Supers 29..40 are counted per style, in entries 28..31.
    IncrementCapped(attackUseCounts[28 + player.style]);
  }
  player.attackHitFlag = 1;
}

// One hit of the object on slot i; returns the slot the pass goes on after.
int Hit(AttackObject& o, const MotionHeader& h, EnemySlot& e, int i) {
  // Life is read before armor and damage, so the aftermath sees the whole change of this hit.
  const int lifeBefore = e.E_LIFE;
  CountAttackUse(o);
  lastEnemyTarget = static_cast<uint16_t>(i);
  // Marks the slot so that Candidate refuses it to this object from now on.
  o.hitSlots[i] = 1;
  e.aiTimer = 0;
  if (e.guard < 0) WearArmor(o, h, e, i);
  Gain(h);
  // Damage applies when the guard is 0, unless the target is a boss and hitKind is 13. It also
  // applies in knock-back states or at zero life. WearArmor may just have set the guard to 0.
  const bool damages =
      (e.guard == 0 && (e.isBoss == 0 || h.hitKind != 13)) || e.state >= ENEMY_KNOCKBACK || e.E_LIFE <= 0;
  if (damages) DealDamage(o, h, e, i);
  return RunHitAftermath(o, i, lifeBefore);
}

void HitPass(AttackObject& o, const MotionHeader& h) {
  // The loop never reads past the slot array, however large enemySlotCount is.
  const int count = std::min<int>(enemySlotCount, ENEMY_SLOT_COUNT);
  // An object freed by a hit's effects hits nothing more.
  for (int i = 0; i < count && player.LIFE > 0 && o.state == ATTACK_ACTIVE; ++i) {
    EnemySlot& e = enemySlots[i];
    if (!Candidate(o, e, i)) continue;
    const EnemyKindStats* stats = SlotAt(enemyKindStats, e.kind);
    if (stats == nullptr || !Touches(o, e, *stats)) continue;
    // The aftermath may move the pass on; the loop's ++i then continues after the returned slot.
    i = Hit(o, h, e, i);
  }
}

}  // namespace
}  // namespace hit_pass

// Each frame runs the header check, placement, the terrain stop, the hit pass, then ageing and the
// lifetime end, in that order.
void UpdatePlayerAttackObject(AttackObject& o) {
  const MotionHeader* h = hit_pass::HeaderOf(o);
  if (h == nullptr) {
    o.state = ATTACK_FREE;  // an action past the character's tables
    return;
  }
  hit_pass::Place(o);
  if (!hit_pass::StopAtTerrain(o, *h)) return;
  if (player.LIFE > 0 && o.state == ATTACK_ACTIVE) hit_pass::HitPass(o, *h);
  if (hit_pass::Tick()) o.age += 1;
  const MotionFrame* f = hit_pass::SpawnFrameOf(o);
  // Only attached objects end by lifetime, and only once age exceeds it; free-moving ones end
  // elsewhere.
  if (o.freeMoving == 0 && f != nullptr && o.age > f->lifetime) o.state = ATTACK_FREE;
}

// For example, base 100 on the marked slot becomes 200, then 250 with the attack buff and 312 with
// the style buff; on hard, 312 × 0.8 truncates to 249.
int ComputeAttackDamage(const AttackObject& o, int base, int slot) {
  const MotionHeader* h = hit_pass::HeaderOf(o);
  const bool damaging = h != nullptr && h->damage != 0;
  int32_t d = base;
  // A zero or negative base still deals 1 when the header damage is nonzero; the hard-difficulty
  // floor below uses the same test.
  if (d <= 0 && damaging) d = 1;
  if (slot == player.markedSlot && player.markTime > 0) d = TruncToInt32(d * 2.0);
  if (player.attackBuffTime > 0) d = TruncToInt32(d * 1.25);
  if (player.styleBuffTime > 0) d = TruncToInt32(d * 1.25);
  if (markedEnemyEvent.active != 0) {
    const float scale = hit_pass::EventDamageScale(markedEnemyEvent.kind, o.action);
    if (scale != 1.0f) d = TruncToInt32(static_cast<float>(d) * scale);
  }
  if (difficulty == DIFFICULTY_HARD) {
    d = TruncToInt32(static_cast<float>(d) * 0.8f);
    if (d < 1 && damaging) d = 1;
  }
  return d;
}
