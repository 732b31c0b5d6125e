// The three enemy states that common handlers run instead of the kinds: the
// action state (6), the knock-back (7) and the defeated body (8).
#include <cmath>
#include <cstdint>

#include "bosses/boss.h"
#include "common/frame_steps.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "enemies/kinds/kinds.h"
#include "frame/frame_state.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/geometry.h"
#include "stage/sound.h"
#include "stage/stage_state.h"

namespace {

// A per-frame value "normal (slowed)".
struct PerFrame {
  float normal;
  float slowed;
};

// How a defeated body falls, by hit kind: `rise` while E_DY is below
// `riseBelow`, else `fall`; then E_DY is capped.
struct FallRule {
  PerFrame rise;  // while E_DY < riseBelow
  float riseBelow;
  PerFrame fall;
  float cap;
};

// A riseBelow of -1e9 is never reached, so those rules always add `fall`. For kArcFall at full
// speed, E_DY -1.0 gains 0.08 a frame until it reaches -0.25, then 0.14 a frame, and never exceeds
// 2.0.
constexpr FallRule kDefaultFall{{0.14f, 0.035f}, -1e9f, {0.14f, 0.035f}, 1.75f};
constexpr FallRule kLaunchedWallFall{{0.14f, 0.035f}, -1e9f, {0.14f, 0.035f}, 2.0f};  // hit kind 3, launched
constexpr FallRule kWallFall{{0.12f, 0.03f}, -1e9f, {0.12f, 0.03f}, 3.0f};            // hit kind 3
constexpr FallRule kArcFall{{0.08f, 0.02f}, -0.25f, {0.14f, 0.035f}, 2.0f};           // hit kinds 4, 5
constexpr FallRule kLongArcFall{{0.08f, 0.02f}, -0.25f, {0.14f, 0.035f}, 2.5f};       // hit kind 7
constexpr FallRule kFloatFall{{0.08f, 0.02f}, -1e9f, {0.08f, 0.02f}, 2.0f};           // hit kind 9

// Knock-back gravity and its fall cap match kDefaultFall, so a knocked-back body and a default
// defeated body drop alike.
constexpr PerFrame kKnockGravity{0.14f, 0.035f};
constexpr float kKnockFallCap = 1.75f;
constexpr float kSnapSpeed = 0.05f;  // |E_DX| below it stops
// A grounded defeated body's timer jumps to 500, so getting up at 556 comes 56 ticks after it lies
// down. An airborne living body loses its life at 300, a dead body is freed 48 ticks after
// landing, and a boss slot counts as still down below 532.
constexpr int32_t kLieTime = 500;    // a body at rest lies from here
constexpr int32_t kGetUpTime = 556;
constexpr int32_t kAirDeathTime = 300;
constexpr int32_t kDeathDelay = 48;
constexpr int32_t kBossWaitTime = 532;
constexpr uint16_t kNoTarget = 999;

// Moves multiply speed by 4 at full speed and by 1 in slow motion; each `slowed` value is a
// quarter of its `normal` one.
float Scale() { return InSlowMotion() ? 1.0f : 4.0f; }
float Value(PerFrame v) { return InSlowMotion() ? v.slowed : v.normal; }

// A slow body stops outright. For example, E_DX 0.04 becomes 0, while 0.06 is left to the damping.
void SnapSlowX(EnemySlot& enemy) {
  if (std::fabs(enemy.E_DX) < kSnapSpeed) enemy.E_DX = 0;
}

bool IsKind(const EnemySlot& enemy, EnemyKind kind) { return enemy.kind == kind; }

// A kind with no stats row pays no score.
int32_t DefeatScoreOf(int kind) {
  const EnemyKindStats* stats = SlotAt(enemyKindStats, kind);
  return stats != nullptr ? stats->defeatScore : 0;
}

// The two sparks of a boss getting back to its feet, at slot 0's body centre.
// Draws: the base angle first, then each call's angle and value.
void BossRecoverySparks() {
  // Slot 0 is always used, so a recovering slot-1 boss sparks at slot 0's body.
  const EnemySlot& boss = enemySlots[0];
  const EnemyKindStats* stats = SlotAt(enemyKindStats, boss.kind);
  const float x = boss.E_X;
  const float y = boss.E_Y + static_cast<float>(stats != nullptr ? stats->centerY : 0);
  // Angles run over 720 units, and the second spark sits 180 units further round. For example, r
  // 700 plus angle1 30 gives (730) % 720 = 10. The order of the RandomInt calls sets which random
  // values each spark gets.
  const int r = RandomInt(719);
  const int angle1 = RandomInt(32);
  const int value1 = RandomInt(90);
  SpawnEffect(36, 24, x, y, value1, static_cast<uint16_t>((r + angle1) % 720), 0);
  const int angle2 = RandomInt(32);
  const int value2 = RandomInt(90);
  SpawnEffect(36, 24, x, y, 180 + value2, static_cast<uint16_t>((r + 180 + angle2) % 720), 0);
}

}  // namespace

// ---------------------------------------------------------------------------
// Action state (6)
// ---------------------------------------------------------------------------

void ActEnemy(EnemySlot& enemy) {
  // Kinds listed without a handler return at once. A value outside the enum matches no case and
  // also does nothing.
  switch (static_cast<EnemyKind>(enemy.kind)) {
    case KIND_FUZZBALL_WHITE: ActKind01(enemy); return;
    case KIND_FUZZBALL_RED: ActKind02(enemy); return;
    case KIND_FUZZBALL_GREEN: ActKind03(enemy); return;
    case KIND_FUZZBALL_BLUE: ActKind04(enemy); return;
    case KIND_FUZZBALL_YELLOW: ActKind05(enemy); return;
    case KIND_FUZZBALL_BLACK: ActKind06(enemy); return;
    case KIND_RABBIT: ActKind07(enemy); return;
    case KIND_FAIRY: ActKind08(enemy); return;
    case KIND_FAIRY_GREEN: ActKind09(enemy); return;
    case KIND_FAIRY_BLUE: ActKind10(enemy); return;
    case KIND_FAIRY_WHITE: ActKind11(enemy); return;
    case KIND_FAIRY_VETERAN_1: ActKind13(enemy); return;
    case KIND_FAIRY_VETERAN_2: ActKind14(enemy); return;
    case KIND_OGRE: ActKind23(enemy); return;
    case KIND_BOSS_STAGE0: ActKind30(enemy); return;
    case KIND_BOSS_STAGE1: ActKind31(enemy); return;
    case KIND_BOSS_STAGE2: ActKind32(enemy); return;
    case KIND_BOSS_STAGE3: ActKind33(enemy); return;
    case KIND_BOSS_STAGE4: ActKind34(enemy); return;
    case KIND_BOSS_STAGE5: ActKind35(enemy); return;
    case KIND_BOSS_STAGE6: ActKind36(enemy); return;
    case KIND_STORY_MOX: ActKind37(enemy); return;
    case KIND_STORY_DIB: ActKind38(enemy); return;
    case KIND_STORY_N_WOD: ActKind39(enemy); return;
    case KIND_STORY_N_LEP: ActKind40(enemy); return;
    case KIND_NONE:
    case KIND_FAIRY_BLACK:
    case KIND_GHOST_WHITE:
    case KIND_GHOST_RED:
    case KIND_EARTH_SPIRIT_1:
    case KIND_EARTH_SPIRIT_2:
    case KIND_UFO:
    case KIND_YINYANG_ORB:
    case KIND_HELL_RAVEN_1:
    case KIND_HELL_RAVEN_2:
    case KIND_TENGU:
    case KIND_KAPPA:
    case KIND_BREAKABLE_ROCK:
    case KIND_SHOT_RIDER:
    case KIND_CHAIN_SEGMENT:
    case KIND_STORY_ZUR: return;  // the action only plays its frames
  }
}

void UpdateActingEnemy(EnemySlot& enemy) {
  // Histories shift even during hit stop; only the rest of the step is frozen.
  ShiftEnemyHistories(enemy);
  if (enemy.hitStop != 0) return;
  ActEnemy(enemy);
  SnapSlowX(enemy);
  MoveEnemyBySpeeds(enemy, true);

  // A frame ends when the timer reaches its duration. With duration 6, the frame advances once
  // E_TIME reaches 6 and the timer restarts at 0.
  if (enemy.E_TIME >= MotionFrameOf(enemy).duration) {
    enemy.frame += 1;
    enemy.E_TIME = 0;
  }
  // An action or frame outside the tables reads all zero: it ends here.
  if (enemy.frame >= MotionHeaderOf(enemy).frameCount) {
    enemy.E_TIME = 0;
    enemy.frame = 0;
    // The body goes back to the idle action of the state it physically is in: airborne action 2,
    // or ground action 0.
    enemy.action = enemy.airborne != 0 ? 2 : 0;
    enemy.state = enemy.airborne != 0 ? ENEMY_AIRBORNE : ENEMY_NORMAL;
    return;  // a spawn due on this tick never comes (kept as the game has it)
  }
  // Objects spawn only on a tick at the exact timer value. If both spawn times match, only the
  // first, harmful object (last argument 0) is spawned.
  if (OnTick()) {
    const MotionFrame& f = MotionFrameOf(enemy);
    if (f.spawnFlag == 1 && enemy.E_TIME == f.spawnTime) {
      FRAME_STEP(SpawnEnemyAttackObject)(enemy, 0, 0);
    } else if (f.spawnTime2 != 0 && enemy.E_TIME == f.spawnTime2) {
      FRAME_STEP_AS("SpawnEnemyAttackObject harmless", SpawnEnemyAttackObject)(enemy, 0, 1);
    }
  }
  // Terrain collision runs after the move so it can correct this frame's position.
  CollideEnemyWithTerrain(enemy);
}

// ---------------------------------------------------------------------------
// Knock-back (7)
// ---------------------------------------------------------------------------

void UpdateKnockedBackEnemy(EnemySlot& enemy) {
  ShiftEnemyPositionHistory(enemy);
  enemy.action = 3;
  // An airborne hit of kind 1 hangs for its first 8 ticks: no gravity, no fall cap and no vertical
  // move, though E_DX still moves it sideways.
  const bool hangs = enemy.airborne != 0 && enemy.hitKind == 1 && enemy.E_TIME < 8;
  if (enemy.airborne != 0) {
    if (!hangs) {
      if (enemy.hitStop == 0) {
        enemy.E_DY += Value(kKnockGravity);
        DampPerQuarterStep(enemy.E_DX, 96.0f / 97.0f);
      }
      // The cap applies even during hit stop.
      if (enemy.E_DY > kKnockFallCap) enemy.E_DY = kKnockFallCap;
    }
  } else if (enemy.hitStop == 0) {
    enemy.E_DY = 0;
    DampPerQuarterStep(enemy.E_DX, 16.0f / 17.0f);
  }
  SnapSlowX(enemy);
  if (enemy.hitStop == 0) {
    enemy.E_X += enemy.E_DX * Scale();
    if (!hangs) enemy.E_Y += enemy.E_DY * Scale();
  }
  CollideEnemyWithTerrain(enemy);

  // A boss leaves knock-back only when armorBreakFrames reaches 0; any other body leaves once its
  // timer reaches stunTime.
  const bool ends = enemy.isBoss != 0 ? armorBreakFrames == 0 : enemy.E_TIME >= enemy.stunTime;
  if (!ends) return;
  if (enemy.airborne != 0) {
    enemy.action = 2;
    enemy.state = ENEMY_AIRBORNE;
  } else {
    enemy.action = 0;
    enemy.state = ENEMY_NORMAL;
    // These two bosses restart their pattern only on a ground recovery.
    if (IsKind(enemy, KIND_BOSS_STAGE2) || IsKind(enemy, KIND_BOSS_STAGE5)) enemy.pattern = 0;
  }
  enemy.E_TIME = 0;
  enemy.damageReceived = 0;
  FaceCharacter(enemy);
  if (enemy.isBoss != 0) {
    BossLoopTime() = 0;
    BossRecoverySparks();
  }
}

// ---------------------------------------------------------------------------
// Defeated (8)
// ---------------------------------------------------------------------------

namespace {

// Frees slot 0 at the boss's end: the record itself when it is a private copy.
void FreeBoss(EnemySlot& enemy, bool simulate) {
  // When simulating, the passed record is freed instead of slot 0, so the live boss is untouched.
  EnemySlot& boss = simulate ? enemy : enemySlots[0];
  boss.state = ENEMY_FREE;
  boss.E_TIME = 0;
  boss.phasesLeft = 0;
}

// The boss's end, once every wait is over.
void FinishBoss(EnemySlot& enemy, bool simulate, bool storyScoreOnly) {
  if (simulate) {
    FreeBoss(enemy, true);
    return;
  }
  // The kind is read before the slot is freed; it only sets the score paid below.
  const int kind = enemySlots[0].kind;
  shakeFrames = 16;
  SpawnDefeatBurst(enemySlots[0]);
  PlaySoundEffect(SE_EDEAD, PLAY_BACKGROUND);
  FreeBoss(enemy, false);
  whiteFlashFrames = 16;
  whiteFlashDuration = 16;
  // From BossDefeat (storyScoreOnly true) the score is paid only in story mode. The flight defeat
  // always pays it.
  if (!storyScoreOnly || gameMode == GAME_MODE_STORY) score += DefeatScoreOf(kind);
  // Slow motion and the boss-down signal start only if no stage clear is running.
  if (stageClearFrames == 0) {
    slowMotionFrames = 48;
    bossDownFrames = 1;
  }
}

// The final fight in flight: the beaten boss drifts, then ends or recovers.
void FlightDefeat(EnemySlot& enemy, bool simulate) {
  // After 32 ticks both speeds damp by 0.985 per quarter step, so the drift slows down.
  if (enemy.E_TIME > 32) {
    DampPerQuarterStep(enemy.E_DX, 0.985f);
    DampPerQuarterStep(enemy.E_DY, 0.985f);
  }
  if (enemy.hitStop == 0) MoveEnemyBySpeeds(enemy, false);
  // At 61 ticks the body either ends or recovers. It ends only with no life and no phases left;
  // otherwise it recovers facing the character.
  if (enemy.E_TIME <= 60) return;
  if (enemy.E_LIFE <= 0 && enemy.phasesLeft == 0) {
    FinishBoss(enemy, simulate, false);
    return;
  }
  enemy.action = 0;
  enemy.state = ENEMY_NORMAL;
  enemy.blockFlag = 0;
  enemy.damageReceived = 0;
  enemy.E_DX = 0;
  enemy.E_TIME = 0;
  if (!simulate) BossLoopTime() = 0;
  FaceCharacter(enemy);
}

// The trail a flying body leaves on every third tick.
void SpawnFlightTrail(const EnemySlot& enemy) {
  // Only one trail is spawned: a launched body first, then hit kind 7 for its first 16 ticks, then
  // hit kind 2 for its first 24.
  if (enemy.launched != 0) {
    const int value = RandomInt(719);
    SpawnEffect(66, 12, enemy.E_X, enemy.E_Y, value, 0, 0);
  } else if (enemy.hitKind == 7 && enemy.E_TIME < 16) {
    const int value = RandomInt(719);
    SpawnEffect(67, 12, enemy.E_X, enemy.E_Y, value, enemy.facing, 0);
  } else if (enemy.hitKind == 2 && enemy.E_TIME < 24) {
    const int r = RandomInt(719);
    const int k = RandomInt(4);
    const auto [dx, dy, value] = RandomArgs({16, 16, 32});
    SpawnHighEffect(75, 16, enemy.E_X - CosOf(r) * static_cast<float>(24 + dx),
                    enemy.E_Y - NegSinOf(r) * static_cast<float>(36 + dy) - 12, 1000 * k + 6120 + value,
                    static_cast<uint16_t>(r), 0);
  }
}

void Fall(EnemySlot& enemy, const FallRule& rule) {
  // Gravity pauses during hit stop, but the cap still clamps E_DY.
  if (enemy.hitStop == 0) enemy.E_DY += Value(enemy.E_DY < rule.riseBelow ? rule.rise : rule.fall);
  if (enemy.E_DY > rule.cap) enemy.E_DY = rule.cap;
}

// The flight of a thrown body by the kind of the hit; returns true while
// the body hangs without vertical movement.
bool Fly(EnemySlot& enemy) {
  switch (enemy.hitKind) {
    case 1:
      if (enemy.E_TIME < 8) return true;
      Fall(enemy, kDefaultFall);
      return false;
    case 3: Fall(enemy, enemy.launched != 0 ? kLaunchedWallFall : kWallFall); return false;
    case 4:
    case 5: Fall(enemy, kArcFall); return false;
    case 6: return false;  // straight flight
    case 7: Fall(enemy, kLongArcFall); return false;
    case 8:
      // Hit kind 8 rises slowly at a fixed speed while slowing sideways. After 8 ticks it becomes
      // the kind-5 arc with its timer restarted.
      enemy.E_DY = -0.15f;
      DampPerQuarterStep(enemy.E_DX, 0.95f);
      if (enemy.E_TIME > 8) {
        enemy.hitKind = 5;
        enemy.E_TIME = 0;
      }
      return false;
    case 9: Fall(enemy, kFloatFall); return false;
    case 10:
      // With the timer pinned at 0, a held body never reaches the air-death time.
      enemy.E_TIME = 0;
      enemy.E_DX = 0;
      enemy.E_DY = 0;
      // Marked event 11 holds the enemies it brought in defeated.
      if (!(markedEnemyEvent.active != 0 && markedEnemyEvent.kind == 11)) enemy.hitKind = 5;
      return false;
    case 14:
      if (enemy.hitStop == 0) {
        // Upward speed brakes hard below -0.2 and gently up to 0.1; above that nothing is added.
        // The body drifts at no more than 2.0 until special slot 0 ends, and then it turns into
        // kind 5.
        if (enemy.E_DY < -0.2f)
          enemy.E_DY += InSlowMotion() ? 0.022f : 0.088f;
        else if (enemy.E_DY < 0.1f)
          enemy.E_DY += InSlowMotion() ? 0.002f : 0.008f;
      }
      if (enemy.E_DY > 2.0f) enemy.E_DY = 2.0f;
      if (activeSpecials[0].active == 0) enemy.hitKind = 5;
      return false;
    default: Fall(enemy, kDefaultFall); return false;
  }
}

void LieOnGround(EnemySlot& enemy) {
  enemy.launched = 0;
  // A dead body gets guard 2, and an armour break gives 0. Otherwise guard 1..3 becomes 2 and any
  // other value becomes 0.
  if (enemy.E_LIFE <= 0)
    enemy.guard = 2;
  else if (armorBreakFrames > 0)
    enemy.guard = 0;
  else
    enemy.guard = enemy.guard >= 1 && enemy.guard <= 3 ? 2 : 0;
  if (enemy.hitStop == 0) {
    enemy.E_DY = 0;
    DampPerQuarterStep(enemy.E_DX, 16.0f / 17.0f);
  }
  SnapSlowX(enemy);
  // Hit kind 6 keeps its own timer, so its floor bounce is not pushed toward getting up.
  if (enemy.hitKind != 6 && enemy.E_TIME < kLieTime) enemy.E_TIME = kLieTime;
}

// The wall bounce of hit kind 3 and the floor bounce of hit kind 6, each
// once: the bounce launches the body.
void Bounce(EnemySlot& enemy, bool simulate) {
  // The `launched` flag makes each bounce happen once. LieOnGround clears it on the ground, and
  // the floor bounce also drops hit kind 6.
  if (enemy.hitStop != 0 || enemy.launched != 0) return;
  // An airborne body whose X equals the first entry of its position history made no sideways
  // progress; this is taken as hitting a wall.
  if (enemy.hitKind == 3 && enemy.airborne != 0 && enemy.E_X == enemy.trailX[0]) {
    enemy.facing ^= 1;
    enemy.E_DY = -2.25f;
    enemy.E_DX = enemy.facing == 0 ? -0.25f : 0.25f;
    enemy.hitStop = 4;
  } else if (enemy.hitKind == 6 && enemy.E_Y == enemy.trailY[0]) {
    enemy.E_DX *= 0.75f;
    enemy.guard = 0;
    enemy.hitKind = 0;
    enemy.airborne = 1;
    enemy.onGround = 0;
    enemy.E_DY = -2.5f;
    enemy.hitStop = 8;
  } else {
    return;
  }
  enemy.E_TIME = 0;
  enemy.launched = 1;
  // Only knock values 1..63 are raised to 64; 0 and values of 64 or more are left as they are.
  if (enemy.knockValue >= 1 && enemy.knockValue <= 63) enemy.knockValue = 64;
  if (simulate) return;
  shakeFrames = 24;
  PlaySoundEffect(SE_DOWN, PLAY_BACKGROUND);
}

void GetUp(EnemySlot& enemy) {
  enemy.E_TIME = 0;
  enemy.blockFlag = 0;
  enemy.damageReceived = 0;
  FaceCharacter(enemy);
}

void OrdinaryDefeat(EnemySlot& enemy, bool simulate, bool justLanded) {
  if (enemy.E_LIFE <= 0) {
    // A dead body's 48-tick delay counts from its landing, except for hit kind 6.
    if (justLanded && enemy.hitKind != 6) enemy.E_TIME = 0;
    // A kind-14 body is not freed while airborne.
    if (enemy.hitKind == 14 && enemy.airborne != 0) return;
    if (enemy.E_TIME < kDeathDelay) return;
    if (IsKind(enemy, KIND_FUZZBALL_RED)) {
      // The parting volley reads action 7 at whatever frame the body holds.
      enemy.action = 7;
      // Sixteen objects are fired, patterns 100 to 115.
      if (!simulate)
        for (int p = 100; p <= 115; ++p) FRAME_STEP(SpawnEnemyAttackObject)(enemy, p, 0);
    }
    if (!simulate) {
      shakeFrames = 16;
      SpawnDefeatBurst(enemy);
      PlaySoundEffect(SE_EDEAD, PLAY_BACKGROUND);
    }
    // The slot is freed in simulation too; the target and score change only for the live body.
    enemy.state = ENEMY_FREE;
    enemy.E_TIME = 0;
    if (simulate) return;
    if (lastEnemyTarget == enemy.slot) lastEnemyTarget = kNoTarget;
    score += DefeatScoreOf(enemy.kind);
    return;
  }
  if (enemy.E_TIME >= kGetUpTime) {
    if (enemy.airborne == 0) {
      enemy.action = 0;
      enemy.state = ENEMY_NORMAL;
    }
    enemy.E_DX = 0;
    GetUp(enemy);
  } else if (enemy.airborne != 0 && enemy.E_TIME >= kAirDeathTime) {
    enemy.E_LIFE = 0;
  }
}

bool PartnerDown(const EnemySlot& slot) {
  // A boss slot counts as down while it is knocked back or defeated and its timer is under 532.
  return (slot.state == ENEMY_KNOCKBACK || slot.state == ENEMY_DEFEATED) && slot.E_TIME < kBossWaitTime;
}

void BossDefeat(EnemySlot& enemy, bool simulate, bool justLanded) {
  const EnemySlot& boss = enemySlots[0];
  // Slot 0's life and phases decide the end, even when slot 1 is the one running this.
  if (boss.E_LIFE <= 0 && boss.phasesLeft == 0) {
    if (justLanded && enemy.hitKind != 6) enemy.E_TIME = 0;
    if (!simulate) slowMotionFrames = 2;
    // The end waits while either boss slot is still down, while this body is airborne, or while
    // the player has no life. A slot-0 body that just landed restarts at 0, so it ends 532 ticks
    // later.
    if (PartnerDown(enemySlots[0]) || PartnerDown(enemySlots[1]) || enemy.airborne != 0 || player.LIFE <= 0) return;
    FinishBoss(enemy, simulate, true);
    return;
  }
  if (armorBreakFrames > 0) {
    // The body stays down, with guard 0, for as long as the armour break lasts, whatever its timer
    // says.
    enemy.guard = 0;  // stays down for the whole break, whatever its timer
    return;
  }
  enemy.guard = 64;
  if (enemy.E_LIFE > 0) {
    // A living boss jumps straight to the get-up time and rises this frame. A boss with no life
    // but phases left waits until 556.
    enemy.E_TIME = kGetUpTime;
    if (!simulate) BossRecoverySparks();
  }
  if (enemy.E_TIME < kGetUpTime) return;
  if (enemy.airborne == 0) {
    enemy.action = 0;
    enemy.state = ENEMY_NORMAL;
    enemy.E_DX = 0;
  } else {
    // An airborne boss leaps back up, 2.0 upward and 1.5 the way it faces.
    enemy.action = 2;
    enemy.state = ENEMY_AIRBORNE;
    enemy.E_DY = -2.0f;
    enemy.E_DX = enemy.facing == 1 ? 1.5f : -1.5f;
    enemy.pattern = IsKind(enemy, KIND_BOSS_STAGE2) || IsKind(enemy, KIND_BOSS_STAGE5) ? 0 : 2;
    if (!simulate) PlaySoundEffect(SE_JUMP, PLAY_BACKGROUND);
  }
  GetUp(enemy);
  if (simulate) return;
  // Slot 1 clears the special's loop timer instead of the boss loop timer.
  if (enemy.slot == 1) {
    if (activeSpecials[BOSS_SPECIAL_SLOT].loopTime2 > 0) activeSpecials[BOSS_SPECIAL_SLOT].loopTime2 = 0;
  } else {
    BossLoopTime() = 0;
  }
}

}  // namespace

void UpdateDefeatedEnemy(EnemySlot& enemy, bool simulate) {
  ShiftEnemyPositionHistory(enemy);
  enemy.action = 4;
  // The final fight in flight is the boss's alone: any other body in this
  // state falls as usual, so it can never free the boss or pay its score.
  if (player.flightMode != 0 && enemy.slot == 0) {
    FlightDefeat(enemy, simulate);
    return;
  }
  bool hangs = false;
  if (enemy.airborne != 0) {
    // A trail is spawned on ticks where E_TIME % 3 == 1 (1, 4, 7, …), and never in simulation.
    if (!simulate && OnTick() && enemy.hitStop == 0 && enemy.E_TIME % 3 == 1) SpawnFlightTrail(enemy);
    hangs = Fly(enemy);
  } else {
    LieOnGround(enemy);
  }
  if (enemy.hitStop == 0) {
    enemy.E_X += enemy.E_DX * Scale();
    if (!hangs) enemy.E_Y += enemy.E_DY * Scale();
  }
  // Taken before collision, so justLanded is true only on the frame of landing.
  const bool wasAirborne = enemy.airborne != 0;
  CollideEnemyWithTerrain(enemy, simulate);
  Bounce(enemy, simulate);
  // The knock value counts down once per tick outside hit stop.
  if (enemy.hitStop == 0 && OnTick() && enemy.knockValue != 0) enemy.knockValue -= 1;
  const bool justLanded = wasAirborne && enemy.airborne == 0;
  if (enemy.isBoss != 0)
    BossDefeat(enemy, simulate, justLanded);
  else
    OrdinaryDefeat(enemy, simulate, justLanded);
}
