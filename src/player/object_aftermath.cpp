// What a hit by one of the character's objects does after the damage: the
// enemy's reaction by hit kind, the pause of both sides, the per-attack
// effects, the drops of a beaten enemy (a rock opening its passage, a rider
// taking its shot with it) and the end of a boss phase.
#include <algorithm>
#include <cstdint>

#include "bosses/boss.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frame/save.h"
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
namespace hit_aftermath {
namespace {

// The burst fires sixteen consecutive patterns starting at the given first pattern, e.g. 100 to
// 115.
constexpr int SHOTS_OF_A_BURST = 16;
constexpr int ROCK_DEBRIS_KIND = 57;
constexpr int ATTENDANTS_LAST = 22;  // the stage-4 boss's segments and companions: slots 1..22
constexpr int PASS_GOES_ON_AT = 24;

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }
bool BossRush() { return gameMode == GAME_MODE_BOSS_RUSH || gameMode == GAME_MODE_BOSS_RUSH_HARD; }
ActiveSpecial& BossPhase() { return activeSpecials[BOSS_SPECIAL_SLOT]; }

// ---- Reaction -----------------------------------------------------------------

// Into the defeat state (8) by hit kind k, flying with the given speeds.
void Throw(EnemySlot& e, int k, float dx, float dy) {
  e.state = ENEMY_DEFEATED;
  e.hitKind = static_cast<uint8_t>(k);
  e.E_TIME = 0;
  e.E_DX = dx;
  e.E_DY = dy;
  e.onGround = 0;
  e.airborne = 1;
}

// Two outcomes, by remaining life. A beaten enemy is thrown into defeat, and the airborne one gets
// the smaller sideways push. dy takes the minimum, so an enemy already rising faster keeps its
// speed. A living enemy enters knockback unless it is already defeated. Kind 13 scales the push by
// 0.15: a grounded hit gives dx 1.5 × 0.15 = 0.225. Grounded knockback leaves dy unchanged.
void StandardKnock(EnemySlot& e, int k, float dir) {
  e.hitKind = static_cast<uint8_t>(k);
  e.E_TIME = 0;
  if (e.E_LIFE <= 0) {
    e.state = ENEMY_DEFEATED;
    if (e.airborne != 0) {
      e.E_DX = 0.25f * dir;
      e.E_DY = std::min(e.E_DY, -1.375f);
    } else {
      e.E_DX = 1.5f * dir;
      e.E_DY = std::min(e.E_DY, -1.875f);
    }
    e.onGround = 0;
    e.airborne = 1;
    return;
  }
  if (e.state != ENEMY_DEFEATED) e.state = ENEMY_KNOCKBACK;
  const float soft = k == 13 ? 0.15f : 1.0f;
  if (e.airborne != 0) {
    e.E_DX = 0.25f * dir * soft;
    e.E_DY = std::min(e.E_DY, -1.375f) * soft;
  } else {
    e.E_DX = 1.5f * dir * soft;
  }
}

void React(EnemySlot& e, int k, float dir) {
  // Guard and step are cleared for every hit kind before the switch, including the kinds that
  // cause no reaction.
  e.guard = 0;
  e.step = 0;
  switch (k) {
    case 0:
    case 1:
    case 2:
    case 12:
    case 15: StandardKnock(e, k, dir); break;
    case 13:
      // Kind 13 moves only an enemy already in knockback or beyond, one that is beaten, or any
      // enemy while the armor break runs. Otherwise the hit only clears guard and step.
      if (e.state >= ENEMY_KNOCKBACK || e.E_LIFE <= 0 || armorBreakFrames != 0) StandardKnock(e, k, dir);
      break;
    case 3: Throw(e, 3, 4 * dir, -1.25f); break;
    case 4:
      Throw(e, 4, 0, -2.875f);
      player.launchedEnemy = 1;
      enbuJuggleFrames = 1;
      break;
    case 14:
      Throw(e, 14, 0, -2.875f);
      player.launchedEnemy = 1;
      break;
    case 5: Throw(e, 5, 0.05f * dir, -1.5f); break;
    case 6:
      Throw(e, 6, 0.0125f * dir, 4.5f);
      if (gameMode == GAME_MODE_PRACTICE) IncrementCapped(extraData.practiceDefeatCount, 255);
      break;
    case 7:
      Throw(e, 7, 2 * dir, -2.0f);
      if (slowMotionFrames < 8) slowMotionFrames = 8;
      break;
    case 8: Throw(e, 8, 0.375f * dir, -0.15f); break;
    case 9: {
      e.state = ENEMY_DEFEATED;
      e.hitKind = 9;
      e.E_TIME = 0;
      const int turn = RandomInt(20);
      // Kind 9 throws the enemy along an angle of 170 plus a random turn, at speed 12 split by
      // cosine and negative sine.
      e.angle = static_cast<uint16_t>(170 + turn);
      e.E_DX = CosOf(e.angle) * 12;
      e.E_DY = NegSinOf(e.angle) * 12;
      e.airborne = 1;
      break;
    }
    default: break;  // 10, 11 and above: no attack of the character has them
  }
}

void HitStop(const AttackObject& o, const MotionHeader& h, EnemySlot& e) {
  // Every value derives from half the motion's hit-stop. With hitStop 20, v is 10. The attacker's
  // stop is raised to 10 unless noAttackerStop is set, and the enemy's stop is set to 10. An
  // attached object raises the freeze to 20 / 3 = 6, and the shake is raised to 40 if it is lower.
  const int v = h.hitStop / 2;
  if (h.noAttackerStop == 0 && player.hitStop < v) player.hitStop = static_cast<uint16_t>(v);
  e.hitStop = static_cast<uint16_t>(v);
  e.launched = 0;
  e.stunTime = h.stunTime;
  if (o.freeMoving == 0) RaiseFreeze(h.hitStop / 3);
  if (shakeFrames < 4 * v) shakeFrames = std::max(4 * v, 4);
  // Set, not raised: a longer invincibility from an earlier hurt is cut short.
  player.muteki = static_cast<int16_t>(1 + 2 * player.hitStop);
}

// ---- Defeat ---------------------------------------------------------------------

void ForgetTarget(int slot) {
  // The forgotten target becomes NO_SLOT only if it pointed at this very slot.
  if (lastEnemyTarget == slot) lastEnemyTarget = NO_SLOT;
}

void SpawnEnemyShots(const EnemySlot& e, int firstPattern) {
  for (int j = 0; j < SHOTS_OF_A_BURST; ++j) SpawnEnemyAttackObject(e, firstPattern + j, 0);
}

// One piece of rock debris; its draws in the order y, x, last argument, angle, speed.
struct DebrisPiece {
  float yOffset;
  int turnLimit;
  int turnBase;
  double speedStep;
  double speedBase;
  double speedExtra;  // added after the base, as the sum is written
  int variant;
};

// x spans E_X − 8 plus up to 16, and y spans E_Y − 16 plus up to 32 and the piece's lift. The
// speed is draw × step + base + extra: a first-wave piece with draw 10 and extra 0.6 moves at 10 ×
// 0.02 + 0.6 + 0.6 = 1.4.
void SpawnDebris(const EnemySlot& e, const DebrisPiece& d) {
  const int dy = RandomInt(32);
  const int dx = RandomInt(16);
  const int angle = RandomInt(719);
  const int turn = RandomInt(d.turnLimit);
  const int speed = RandomInt(48);
  const float x = e.E_X - 8 + static_cast<float>(dx);
  const float y = e.E_Y - 16 + static_cast<float>(dy) + d.yOffset;
  SpawnMovingEffect(WrapAngle(turn + d.turnBase), ROCK_DEBRIS_KIND, x, y,
                    static_cast<float>(speed * d.speedStep + d.speedBase + d.speedExtra), 32, 1, d.variant, angle);
}

void BreakRock(EnemySlot& e, int slot) {
  e.state = ENEMY_FREE;
  ForgetTarget(slot);
  // Pattern 0 opens no terrain. Any other pattern blanks every loaded line whose group equals it,
  // opening the passage.
  if (e.pattern != 0) {
    for (int l = 0; l < currentLineCount; ++l) {
      TerrainLine* line = TerrainLineAt(l);
      if (line != nullptr && line->group == e.pattern) line->type = TERRAIN_NONE;
    }
  }
  // Parity picks the wave sizes. An even pattern gives 48 and 24 pieces in two rows lifted 0 and
  // 64. An odd pattern gives 32 and 16 pieces at ground level. First-wave extra speed is 0 or 0.6
  // and second-wave extra is 0 or 1, switching every 12/16 and 6/8 pieces.
  const bool even = e.pattern % 2 == 0;
  const int firstPieces = even ? 48 : 32;
  const int secondPieces = even ? 24 : 16;
  for (int i = 0; i < firstPieces; ++i) {
    const float lift = even ? 64.0f * static_cast<float>(i / 24) : 0.0f;
    const double extra = 0.6 * (even ? (i / 12) % 2 : i / 16);
    SpawnDebris(e, {lift, 179, 180 * i, 0.02, 0.6, extra, i % 5});
  }
  for (int j = 0; j < secondPieces; ++j) {
    const float lift = even ? 64.0f * static_cast<float>(j / 12) : 0.0f;
    const double extra = even ? (j / 6) % 2 : j / 8;
    // The second wave's direction base is 90 × (2 + j % 2 − 2 × facing). Facing 0 gives 180 or
    // 270, and facing 1 gives 0 or 90.
    SpawnDebris(e, {lift, 89, 90 * (2 + j % 2 - 2 * e.facing), 0.05, 1.5, extra, j % 5 + 5});
  }
  PlaySoundEffect(SE_SHOT04, 1);
}

void BreakRider(EnemySlot& e, int slot) {
  e.state = ENEMY_FREE;
  ForgetTarget(slot);
  RaiseShake(16);
  SpawnDefeatBurst(e);
  PlaySoundEffect(SE_EDEAD, 1);
  // Mended: a ridden index outside the object table (999 among them) frees nothing.
  AttackObject* ridden = AttackObjectAt(e.pattern);
  if (ridden != nullptr && ridden->state != ATTACK_FREE && ridden->ownerKind == KIND_BOSS_STAGE2)
    ridden->state = ATTACK_FREE;
  // Each beaten rider lowers slot 0's pattern by one, but never below zero.
  if (enemySlots[0].pattern > 0) enemySlots[0].pattern -= 1;
  if (quipOnceFlags[1] == 0) {
    TriggerQuip(0, 30);
    quipOnceFlags[1] = 1;
  }
}

// Small orbs a beaten enemy drops, with what its kind does besides.
int Drop(const AttackObject& o, EnemySlot& e, int slot) {
  // Returns the number of orbs to drop for the beaten enemy. A red fuzzball beaten before its time
  // 48 also fires a 16-shot burst. An earth spirit aims at the character and fires, unless the
  // hitting object's action is 29 to 35.
  switch (e.kind) {
    case KIND_FUZZBALL_RED:
      if (e.E_TIME < 48) {
        e.action = 7;
        SpawnEnemyShots(e, 100);
      }
      return 1;
    case KIND_RABBIT:
    case KIND_FAIRY_WHITE:
    case KIND_FAIRY_BLACK:
    case KIND_TENGU: return 12;
    case KIND_FAIRY:
    case KIND_FAIRY_GREEN:
    case KIND_FAIRY_BLUE: return 8;
    case KIND_FAIRY_VETERAN_1:
    case KIND_FAIRY_VETERAN_2:
    case KIND_OGRE:
    case KIND_KAPPA: return 16;
    case KIND_GHOST_WHITE:
    case KIND_GHOST_RED:
    case KIND_UFO: return 3;
    case KIND_EARTH_SPIRIT_1:
      if (!InRange(o.action, 29, 35)) {
        e.angle = static_cast<uint16_t>(
            DirectionBetween(TruncToInt32(e.E_X), TruncToInt32(e.E_Y), TruncToInt32(player.x), TruncToInt32(player.y)));
        e.action = 7;
        SpawnEnemyShots(e, 0);
        SpawnEffect(123, 24, e.E_X, e.E_Y, 0, 0, 0);
      }
      return 3;
    case KIND_BREAKABLE_ROCK: BreakRock(e, slot); return 1;
    case KIND_SHOT_RIDER: BreakRider(e, slot); return 1;
    default: return 1;
  }
}

void Defeat(const AttackObject& o, EnemySlot& e, int slot, int lifeBefore) {
  // A boss that is blocking, or hit by kind 14, stays at life 1 instead. Its 360-frame armor break
  // starts and its shots turn into orbs.
  if (e.E_LIFE > 0) return;
  if (e.isBoss != 0 && (e.blockFlag != 0 || e.hitKind == 14)) {
    e.E_LIFE = 1;
    armorBreakFrames = armorBreakDuration = 360;
    TurnEnemyShotsIntoOrbs();
    return;
  }
  e.E_LIFE = 0;
  // If life was already 0 or less before this hit, the enemy drops nothing a second time.
  if (lifeBefore <= 0) return;
  int n = Drop(o, e, slot);
  // During event kind 15, drops grow by half with a floor of 2: 1 becomes 2, 3 becomes 4, 8
  // becomes 12.
  if (markedEnemyEvent.active != 0 && markedEnemyEvent.kind == 15) n = std::max(n * 3 / 2, 2);
  for (int k = 0; k < n; ++k) SpawnOrb(0, e.E_X, e.E_Y);
  RaiseShake(16);
}

// ---- End of a boss phase ----------------------------------------------------------

int PhaseResult(int32_t bonus) {
  // A normal row, or a missing one, rates by hits taken: none gives 2, one or two give 1, three or
  // more give 0. Other rows need a nonzero bonus. Any hit taken then gives 1, and a clean phase
  // gives 2 and counts as perfect.
  const SpecialAttackRow* row = SlotAt(bossPhaseRows, BossPhase().rowIndex);
  if (row == nullptr || row->rowKind == ROW_KIND_NORMAL) {
    if (phaseHitsTaken > 2) return 0;
    return phaseHitsTaken >= 1 ? 1 : 2;
  }
  if (bonus == 0) return 0;
  if (phaseHitsTaken > 0) return 1;
  perfectPhaseCount += 1;
  return 2;
}

// Returns the slot after which the pass goes on.
int EndPhase(EnemySlot& e, int slot) {
  ActiveSpecial& phase = BossPhase();
  e.phasesLeft = static_cast<uint8_t>(e.phasesLeft - 1);
  phase.active = 0;
  StartWhiteFlash(0, 0);
  armorBreakFrames = 0;
  player.markTime = 0;
  player.bossEffectTime = 0;
  e.hidden = 0;
  if (player.muteki < 8) player.muteki = 8;
  RaiseShake(48);

  const int32_t bonus = phase.currentBonus;
  // The orb count comes from the bonus. A bonus of 12000 gives 24 + 8 = 32 orbs in other modes and
  // 2 + 8 = 10 in boss rush. A zero bonus gives 12.
  int n = (BossRush() ? bonus / 5000 : bonus / 500) + 8;
  if (bonus == 0) n += 4;
  for (int k = 0; k < n; ++k) SpawnOrb(0, e.E_X, e.E_Y);
  if (bonus != 0) {
    if (gameMode == GAME_MODE_STORY) score += bonus;
    if (BossRush() && difficulty <= DIFFICULTY_HARD) bossRushBonus[difficulty] += static_cast<uint32_t>(bonus);
    phaseBonusBannerFrames = 180;
    phaseBonusShown = bonus;
  }

  PlaySoundEffect(SE_SPEL01, 1);
  TurnEnemyShotsIntoOrbs();
  freezeFrames = 42;
  slowMotionFrames = 128;
  phaseBreakFrames = 96;
  // The stats table is indexed only for kinds below the table's size.
  if (e.kind < ENEMY_KIND_COUNT) {
    enemyKindStats[e.kind].centerX = enemyKindStatsDefaults[e.kind].centerX;
    enemyKindStats[e.kind].centerY = enemyKindStatsDefaults[e.kind].centerY;
  }
  focusEnemySlot = slot;
  focusMode = 1;
  // The focus effect lasts 224 frames instead of 128 when this was the boss's last phase.
  if (e.phasesLeft != 0) {
    RequestScreenEffect(SCREEN_FX_FOCUS_TARGET, 128, 24, 0, 0);
  } else {
    RequestScreenEffect(SCREEN_FX_FOCUS_TARGET, 224, 48, 0, 0);
  }

  phaseResult = PhaseResult(bonus);
  if (BossRush()) {
    if (phaseResult == 2 && difficulty <= DIFFICULTY_HARD) IncrementCapped(bossRushPerfectPhases[difficulty]);
    if (activeSpecials[0].active != 0) IncrementCapped(rushSuperPhaseEnds);
  }

  // Only the stage-4 boss clears its attendant slots. Each live one bursts, is freed and is
  // dropped as a target.
  if (e.kind != KIND_BOSS_STAGE4) return slot;
  for (int s = 1; s <= ATTENDANTS_LAST; ++s) {
    EnemySlot& attendant = enemySlots[s];
    if (attendant.state == ENEMY_FREE) continue;
    SpawnDefeatBurst(attendant);
    attendant.state = ENEMY_FREE;
    ForgetTarget(s);
  }
  // Kept: the pass goes on at slot 24, so slot 23 is not tested by this object this frame.
  return std::max(slot, PASS_GOES_ON_AT - 1);
}

}  // namespace
}  // namespace hit_aftermath

int RunHitAftermath(AttackObject& o, int slot, int lifeBefore) {
  EnemySlot& e = enemySlots[slot];
  const MotionHeader* header = SlotAt(player.motionHeaders, o.action);
  // A missing motion header ends the hit here, with no reaction, stop or drops.
  if (header == nullptr) return slot;
  const MotionHeader& h = *header;
  const int k = h.hitKind;
  const float dir = FacingSignF(o);

  // A guarding enemy that is still standing and alive takes no reaction. Otherwise React runs.
  if (e.guard == 0 || e.state >= ENEMY_KNOCKBACK || e.E_LIFE <= 0) hit_aftermath::React(e, k, dir);
  // Air hits by attached objects halve the character's speeds, except for hit kinds 12 and 15.
  if (player.jumpf != 0 && o.freeMoving == 0 && k != 12 && k != 15) {
    player.dx *= 0.5f;  // air combos hang
    player.dy *= 0.5f;
  }
  // The animation is chosen after React, because React may change the state.
  if (e.state == ENEMY_DEFEATED) {
    e.action = 4;
  } else if (e.state == ENEMY_KNOCKBACK) {
    e.action = 3;
  }
  hit_aftermath::HitStop(o, h, e);
  HitEnemyWithPlayerObject(o, e);
  // For a chain segment, its stop moves to slots 0 and 16 and the segment itself does not stop.
  // This does not apply when the boss phase's row index is 4.
  if (e.kind == KIND_CHAIN_SEGMENT && hit_aftermath::BossPhase().rowIndex != 4) {
    enemySlots[0].hitStop = e.hitStop;
    enemySlots[16].hitStop = e.hitStop;
    e.hitStop = 0;
  }
  // During event kind 15, each hit by an attached object adds one orb, apart from any defeat
  // drops.
  if (markedEnemyEvent.active != 0 && markedEnemyEvent.kind == 15 && o.freeMoving == 0) SpawnOrb(0, e.E_X, e.E_Y);
  hit_aftermath::Defeat(o, e, slot, lifeBefore);
  // A phase ends only if the boss's life is still 0 or less after Defeat. A blocked boss kept at
  // life 1 therefore does not end it.
  const bool phaseBroken = hit_aftermath::BossPhase().active != 0 && e.isBoss != 0 && e.E_LIFE <= 0;
  return phaseBroken ? hit_aftermath::EndPhase(e, slot) : slot;
}
