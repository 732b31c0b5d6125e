// One frame of the character: histories, the state routine, then everything
// every state shares (style change, second gauge, gravity, move, terrain,
// water, falling out, timers, regeneration, combo end, event lines, quips);
// and the two routines the stage frame also runs during a freeze.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "common/arith.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "player/player_common.h"
#include "stage/camera.h"
#include "stage/map.h"
#include "stage/resources.h"
#include "stage/scenario.h"
#include "stage/sound.h"
#include "stage/terrain.h"

namespace {

// Event numbers whose event line also restarts EVENT_TIME.
constexpr int kEventsRestartingTime[] = {1,  4,  9,  14, 22, 23, 30, 31, 32, 33, 34,
                                         35, 52, 53, 55, 57, 58, 59, 74, 75, 76, 82};
// Fixes the list at 22 entries, so adding or dropping an event number fails to build until this
// count is updated as well.
static_assert(std::size(kEventsRestartingTime) == 22);

// Shifts a history by one frame: in slow motion by one entry, at normal speed
// by a block of four (the 32 entries hold eight frames, four copies each).
// Every entry written gets `bonus` added.
template <typename T, std::size_t N>
void PushHistory(T (&history)[N], T value, T bonus = T{}) {
  // At normal speed the history moves in whole blocks of four, so the length has to be a multiple
  // of four.
  static_assert(N % 4 == 0);
  if (PlayerSlowMotion()) {
    // Slow motion: each entry takes the one before it plus `bonus`, so an old value gains the
    // bonus once for every step it moves. Entry 0 is written after both branches.
    for (std::size_t i = N - 1; i > 0; --i) history[i] = static_cast<T>(history[i - 1] + bonus);
  } else {
    // Blocks are walked from the last one down, so each source entry is read before it is
    // overwritten. With N = 32, entries 28–31 take entry 27, and so on down to entries 4–7, which
    // take entry 3.
    for (std::size_t k = N / 4 - 1; k > 0; --k) {
      const T old = history[4 * k - 1];
      for (std::size_t j = 0; j < 4; ++j) history[4 * k + j] = static_cast<T>(old + bonus);
    }
    for (std::size_t j = 1; j < 4; ++j) history[j] = static_cast<T>(value + bonus);
  }
  history[0] = static_cast<T>(value + bonus);
}

void RecordHistories(PlayerRecord& r) {
  // The flight bonus adds up to about 2 px per history entry at both speeds. In slow motion it is
  // 2 per one-entry shift. At normal speed it is 8 per four-entry block, so block k sits 8k px
  // down.
  const float flightBonus = r.flightMode ? (PlayerSlowMotion() ? 2.0f : 8.0f) : 0.0f;
  // Kept before the push: trailX[0] still holds the position stored at the start of the last
  // frame.
  r.lastTrailX = r.trailX[0];
  r.lastTrailY = r.trailY[0];
  PushHistory(r.trailX, r.x);
  PushHistory(r.trailY, r.y, flightBonus);
  PushHistory(r.trailCell, r.spriteCell);
  PushHistory(r.trailSpriteAngle, r.spriteAngle);
  PushHistory(r.trailAction, r.action);
  // The aim is cut to a whole number through int before it is narrowed to int16_t.
  PushHistory(r.trailAimX, static_cast<int16_t>(static_cast<int>(r.aimX)));
  PushHistory(r.trailAimY, static_cast<int16_t>(static_cast<int>(r.aimY)));
  PushHistory(r.trailKRAD, r.KRAD);
}

// The outside states' routines leave the boost, hurt, down and knock-out
// states with no pending take-off, attack hit or launcher jump.
void ClearForOutsideState(PlayerRecord& r, uint8_t action) {
  r.takeoffTimer = 0;
  r.attackHitFlag = 0;
  r.launcherJump = 0;
  r.action = action;
}

void RunStateRoutine(PlayerRecord& r) {
  // The ground states reset the launcher jump and pose, then share the air case, which clears the
  // hit flag and reads input.
  switch (r.state) {
    case PSTATE_STAND:
    case PSTATE_MOVE:
    case PSTATE_CROUCH:
      r.launcherJump = 0;
      r.pose = 1;
      [[fallthrough]];
    case PSTATE_AIR:
      r.attackHitFlag = 0;
      DrivePlayerActions(r);
      break;
    case PSTATE_ATTACK:
      if (r.jumpf == 0) r.launcherJump = 0;
      r.pose = 1;
      [[fallthrough]];
    case PSTATE_AIR_ATTACK:
      // An attack's action code is its number plus 8; for example, attack 10 shows action 18.
      r.action = static_cast<uint8_t>(r.attackNo + 8);
      AdvancePlayerAttack(r);
      break;
    case PSTATE_RECOVER:
      ClearForOutsideState(r, PBST);
      UpdatePlayerStateBehaviour(r);
      break;
    case PSTATE_HURT:
      ClearForOutsideState(r, PDMG);
      UpdatePlayerHurt(r);
      break;
    case PSTATE_DOWN:
      ClearForOutsideState(r, PDWN);
      UpdatePlayerDown(r);
      break;
    case PSTATE_BOUNCE:
      ClearForOutsideState(r, PDWN);
      UpdatePlayerKnockOut(r);
      break;
    default:  // 6 and above 10: nothing
      break;
  }
}

void ChangeStyle(PlayerRecord& r) {
  if (r.flightMode) return;
  // A hold count of exactly 1 is the frame of the press, so holding the button changes style only
  // once.
  if (gameHoldButton5 == 1) {
    r.prevStyle = r.style;
    // The style cycles 0→1→2→3→0. The buff starts only on a style whose charge has run down to 0,
    // which RunTimers allows only after 960 ticks away from it.
    r.style = static_cast<uint8_t>((r.style + 1) & 3);
    r.styleSwitchTimer = 48;
    r.moveCode = equippedMoves[r.style];
    if (stageNumber > 0 && r.styleCharge[r.style] == 0) {
      r.styleBuffUsed = 0;
      r.styleBuffTime = 192;
    } else {
      r.styleBuffTime = 0;
    }
    PlaySoundEffect(SE_STYLE_SEL, PLAY_BACKGROUND);
  }
  if (r.styleSwitchTimer > 0) r.styleSwitchTimer -= 1;
}

void RefillSecondGauge(const PlayerRecord& r) {
  // The cap is counted in hundreds; subGaugeCap 3 allows a gauge of up to 300.
  const int cap = subGaugeCap * 100;
  if (subGauge >= cap || r.state == PSTATE_RECOVER) return;
  if (subGauge == 0) SpawnHighEffect(41, 116, r.x, r.y, 0, 0, 0);
  const bool halved = markedEnemyEvent.active ? markedEnemyEvent.kind == 15 : r.bossEffectTime != 0;
  int gauge = subGauge;
  // When the gauge's hundred band equals subGaugeMark (for example gauge 250 with mark 200), the
  // gauge gains 1 per player tick, and only on odd G_TIME while halved. Outside that band it gains
  // 4 per frame, or 1 in slow motion.
  if (gauge / 100 * 100 == subGaugeMark) {
    // The slow band after a spend.
    if (PlayerTick() && (!halved || Mod(G_TIME, 2) == 1)) gauge += 1;
  } else {
    gauge += PlayerSlowMotion() ? 1 : 4;
  }
  subGauge = static_cast<uint16_t>(std::min(gauge, cap));
}

void ApplyGravityAndHover(PlayerRecord& r) {
  // Gravity works only on a plain jump (jumpf == 1). Air attacks, recovery, k_landf and flight
  // keep their own vertical speed.
  if (r.state == PSTATE_AIR_ATTACK || r.state == PSTATE_RECOVER || r.k_landf || r.flightMode || r.jumpf != 1) return;
  // While hover remains and this is not a launcher jump, holding button 3 spends hover one tick at
  // a time with no gravity. Letting go zeroes the hover, so gravity applies from the next frame.
  if (r.hoverTime != 0 && r.launcherJump == 0) {
    if (gameHoldButton3 > 0) {
      if (PlayerTick()) r.hoverTime -= 1;
    } else {
      r.hoverTime = 0;
    }
    return;
  }
  if (r.hitStop != 0) return;
  if (r.state == PSTATE_DOWN || r.state == PSTATE_BOUNCE) {
    // Down and bouncing characters fall by a fixed 0.1 per frame (0.025 in slow motion), not by
    // the gravity value. The fall cap is skipped for hit kinds 3 and 6.
    r.dy += PlayerSlowMotion() ? 0.025f : 0.1f;
    if (r.hitKind != 3 && r.hitKind != 6 && r.dy > fallSpeedCap) r.dy = fallSpeedCap;
    return;
  }
  float pull = gravity * static_cast<float>(PlayerQuarterSteps());
  // A rising launcher jump in slow motion gets a fixed 16 × gravity instead of the per-step pull.
  if (PlayerSlowMotion() && r.launcherJump && r.dy < 0) pull = gravity * 16.0f;
  r.dy += pull;
  if (r.dy > fallSpeedCap) r.dy = fallSpeedCap;
}

void Move(PlayerRecord& r) {
  if (r.state < PSTATE_HURT && r.downGauge > 0 && PlayerTick()) r.downGauge -= 1;
  float vx = r.dx, vy = r.dy;
  if (r.slopef) {
    if (const TerrainLine* line = TerrainLineAt(r.slopenum)) {
      // Only moving up a slope is slowed: rightward on an up line or leftward on a down line,
      // scaled by the cosine of the line's angle.
      if ((line->type == TERRAIN_UP && vx > 0) || (line->type == TERRAIN_DOWN && vx < 0)) vx *= CosOf(line->angle);
    }
  }
  if (r.jumpf && (MarkedEventIs(5) || MarkedEventIs(8))) vx *= 1.5f;
  if (r.moveActive && r.moveCode == 57) vx *= 0.5f;
  if (r.inWater) {
    // For example, a depth of 50 halves vx and scales vy by 0.75. Vertical speed is halved only
    // past a depth of 96.
    const float depth = r.y + 36 - static_cast<float>(waterLevel);
    if (depth > 40) {
      vx *= 0.5f;
    } else if (depth > 24) {
      vx *= 0.75f;
    }
    vy *= depth > 96 ? 0.5f : 0.75f;
  }
  // Hit kind 1 holds the character still for its first 8 frames of hurt.
  if (r.state == PSTATE_HURT && r.hitKind == 1 && r.time < 8) vx = vy = 0;
  const float steps = static_cast<float>(PlayerQuarterSteps());
  r.x += vx * steps;
  r.y += vy * steps;
}

// Three drops thrown up from the surface (none while marked events 10 and 11
// run); each spawner call draws its values last argument first.
void Splash(const PlayerRecord& r) {
  if (MarkedEventIs(10) || MarkedEventIs(11)) return;
  SpawnWaterSplash(r.x);
}

// Life goes to 0 and the character bounces airborne under 64 frames of slow motion. The cause is 1
// for drowning and 0 for falling out.
void KnockOut(PlayerRecord& r, uint8_t cause) {
  slowMotionFrames = 64;
  r.LIFE = 0;
  defeatFrames = 1;
  r.jumpf = 1;
  r.state = PSTATE_BOUNCE;
  r.action = PDWN;
  r.defeatCause = cause;
}

void UpdateWater(PlayerRecord& r) {
  if (waterLevel <= 0) {
    r.inWater = 0;
    return;
  }
  const float level = static_cast<float>(waterLevel);
  // Coming up out of the water is checked first, so a character that leaves this frame is not
  // counted as entering again below.
  if (r.inWater && level > r.y + 36) {
    r.inWater = 0;
    Splash(r);
    PlaySoundEffect(SE_ACT06, PLAY_BACKGROUND);
  } else if (r.inWater) {
    // While wading, a splash appears every 40 px of travel and a splash with a sound every 80 px,
    // each measured from where the last one happened.
    if (std::fabs(r.x - static_cast<float>(r.splashX)) > 40) {
      Splash(r);
      r.splashX = static_cast<int32_t>(r.x);
    }
    if (std::fabs(r.x - static_cast<float>(r.splashSoundX)) > 80) {
      Splash(r);
      r.splashSoundX = static_cast<int32_t>(r.x);
      PlaySoundEffect(SE_WATER, PLAY_BACKGROUND);
    }
  }
  if (r.inWater && r.LIFE > 0 && r.y + 36 - level > 90) {
    KnockOut(r, 1);  // drowned
    r.time = 0;
  }
  if (!r.inWater && r.y + 36 > level) {
    r.inWater = 1;
    Splash(r);
    r.splashX = r.splashSoundX = static_cast<int32_t>(r.x);
    PlaySoundEffect(SE_ACT06, PLAY_BACKGROUND);
  }
}

void FallOut(PlayerRecord& r) {
  // Falling out applies only below y − 32 past the map height. It is skipped on stage 3 outside
  // area 2, after death, during stage clear or boss down, and while the character ignores terrain.
  if ((stageNumber == 3 && areaNumber != 2) || r.LIFE <= 0 || stageClearFrames != 0 || bossDownFrames != 0 ||
      r.ignoreTerrain || !(r.y - 32 > static_cast<float>(mapHeightPx)))
    return;
  if (stageNumber != 6 && gameMode != GAME_MODE_PRACTICE) {
    KnockOut(r, 0);
    r.dx = r.dy = 0;
    return;
  }
  // Thrown back up into the area.
  if (r.state >= PSTATE_HURT) {
    // Hurt and later states flip a downward speed into an equal upward one.
    if (r.dy > 0) r.dy = -r.dy;
  } else if (r.dy > 0) {
    if (gameMode == GAME_MODE_PRACTICE) {
      // In practice mode the push is −6 and each one is counted; at exactly the third a quip
      // starts.
      r.dy = -6;
      IncrementCapped(PARAM1);
      if (PARAM1 == 3) {
        scenarioPart = SCENARIO_QUIP;
        StartMessage(SCENARIO_QUIP, 0);
        ParseNextMessage(SCENARIO_QUIP);
      }
    } else {
      r.dy = -12;
    }
  }
  // Recovery is dropped for a plain jump, so the thrown-back character falls under normal gravity.
  if (r.state == PSTATE_RECOVER) {
    r.state = PSTATE_AIR;
    r.action = PJMP;
    r.time = 0;
  }
}

// A particle written straight into the first free low-layer slot (none: nothing).
void PlaceLowParticle(int kind, float x, float y, int angle, float speed, int life, int param) {
  EffectSlot* e = FirstFreeLowEffect();
  if (e == nullptr) return;
  e->kind = static_cast<uint16_t>(kind);
  e->x = x;
  e->y = y;
  e->speed = speed;
  // Velocity is split along the angle, using the same speed as stored in `speed`.
  e->velX = speed * CosOf(angle);
  e->velY = speed * NegSinOf(angle);
  e->angle = static_cast<int16_t>(WrapAngle(angle));
  e->life = life;
  e->param = param;
  e->subtype = 0;
  e->active = 1;
}

void AttackBuffSparkles(const PlayerRecord& r) {
  const int t = r.attackBuffTime;
  const int value = ShimmeringLightningParam(10240, 90);
  if (t % 3 == 0) {
    SpawnEffect(96, 16, r.x, r.y - 12, value, static_cast<uint16_t>(RandomInt(719)), 0);
    // Each random draw is its own statement, so the draws happen in a fixed order; inside one
    // call's arguments C++ leaves the order unspecified.
    const int dx = RandomInt(24);
    const int dy = RandomInt(16);
    const int speed = RandomInt(16);
    const int param = RandomInt(16);
    PlaceLowParticle(19, r.x - 16 + static_cast<float>(dx), r.y - 20 + static_cast<float>(dy), 180,
                     0.5f + 0.02f * static_cast<float>(speed), 24, 36 + param);
  }
  // Every sixth tick, offset by 2, a high effect appears on a ring 48 px or more from the centre
  // at a random angle.
  if (t % 6 == 2) {
    const int radius = 48 + RandomInt(32);
    const int angle = RandomInt(719);
    SpawnHighEffect(96, 16, r.x + static_cast<float>(radius) * CosOf(angle),
                    r.y - 12 + static_cast<float>(radius) * NegSinOf(angle), value, static_cast<uint16_t>(angle), 0);
  }
}

void BossEffectSparkles(const PlayerRecord& r) {
  const int phase = Mod(G_TIME, 8);
  if (phase == 5) {
    const auto [dx, dy] = RandomArgs({48, 48});
    SpawnHighEffect(128, 24, r.x - 24 + static_cast<float>(dx), r.y - 48 + static_cast<float>(dy), 0, 0, 0);
  } else if (phase == 1) {
    const int speed = RandomInt(16);
    SpawnMovingHighEffect(180, 130, r.x, r.y - 12, 0.2f + 0.05f * static_cast<float>(speed), 32, 0, 0, 0);
  }
  // Once every 180 frames the first inactive stage-effect slot gets a 30-frame short quake; with
  // every slot busy there is no quake.
  if (Mod(G_TIME, 180) == 30) {
    for (StageEffect& s : stageEffects) {
      if (s.active != 0) continue;
      s.type = STAGE_FX_QUAKE_SHORT;
      s.timer = 30;
      s.x = s.y = 0;
      s.active = 1;
      break;
    }
  }
}

void StyleBuffBurst(const PlayerRecord& r) {
  for (int k = 0; k < 8; ++k) {
    // There are eight particles, each with a random angle within its own 90-unit sector, so the
    // burst spreads all the way round.
    const int angle = 90 * k + RandomInt(89);
    const int speed = RandomInt(24);
    PlaceLowParticle(11, r.x, r.y - 12, angle, 1.6f + 0.1f * static_cast<float>(speed), 16, 0);
  }
}

template <typename T>
void CountDown(T& timer) {
  // Stops at zero, so unsigned timers never wrap below it.
  if (timer != 0) timer -= 1;
}

void RunTimers(PlayerRecord& r) {
  const bool tick = PlayerTick();
  if (tick) {
    if (r.muteki > 0 && r.hitStop == 0) r.muteki -= 1;
    if (r.attackBuffTime != 0) {
      r.attackBuffTime -= 1;
      AttackBuffSparkles(r);
    }
    if (r.hitTimer > 0) r.hitTimer -= 1;
    CountDown(r.standUpTime);
    CountDown(r.land);
    CountDown(r.airCrouchTime);
    CountDown(r.escape);
    CountDown(r.markTime);
    if (r.bossEffectTime != 0) {
      r.bossEffectTime -= 1;
      BossEffectSparkles(r);
    }
  }
  CountDown(r.markAnim);
  CountDown(r.gimmickTimer);
  if (gameMode != GAME_MODE_STORY) {
    // The juggle counts every frame, not only on player ticks. It ends when the target is missing,
    // freed or back on the ground, and its length is kept if it beats longestJuggle.
    if (enbuJuggleFrames > 0) {
      enbuJuggleFrames += 1;
      const EnemySlot* target = EnemyAt(lastEnemyTarget);
      if (target == nullptr || target->state == ENEMY_FREE || !target->airborne) {
        longestJuggle = std::max(longestJuggle, enbuJuggleFrames);
        enbuJuggleFrames = 0;
      }
    }
    if (r.jumpf) enbuGroundDamage = 0;
  }
  if (tick) {
    if (recoverGuardFrames > 0) recoverGuardFrames -= 1;
    CountDown(comboShowFrames);
    for (uint16_t& charge : r.styleCharge) CountDown(charge);
  }
  // This runs after the countdown, so only the styles not in use lose charge.
  r.styleCharge[r.style % STYLE_COUNT] = 960;
  if (tick && r.styleBuffTime != 0) {
    r.styleBuffTime -= 1;
    // The burst fires only on the tick the style buff reaches zero.
    if (r.styleBuffTime == 0) StyleBuffBurst(r);
  }
}

void RegenerateLife(PlayerRecord& r) {
  if (r.state >= PSTATE_HURT || r.bossEffectTime != 0 || bossDownFrames != 0 || stageClearFrames != 0 ||
      inputMode != INPUT_GAME)
    return;
  const bool tick = PlayerTick();
  if (r.critical) {
    // When the critical time runs out, the character revives with 100 life and regenTime 120, the
    // start of the slow regeneration band.
    if (r.criticalTime == 0) {
      r.critical = 0;
      r.LIFE = 100;
      r.regenTime = 120;
    } else if (tick) {
      r.criticalTime -= 1;
    }
  } else if (r.regenTime != 0) {
    if (tick) r.regenTime += 1;
    // regenTime rises once per tick. From 120 to 599, life gains 1 on ticks where G_TIME mod 6
    // (mod 2 under marked event 15) is 1. From 600 on, it gains 4 per frame, or 1 in slow motion.
    // A regenTime of 0 means no regeneration.
    if (r.regenTime >= 120 && r.regenTime < 600) {
      if (tick && Mod(G_TIME, MarkedEventIs(15) ? 2 : 6) == 1) r.LIFE += 1;
    } else if (r.regenTime >= 600) {
      r.LIFE += PlayerSlowMotion() ? 1 : 4;
    }
  }
  if (r.LIFE >= 500) {
    r.LIFE = 500;
    // Reaching the 500 cap skips any remaining slow band.
    if (r.regenTime < 600) r.regenTime = 600;
  }
}

void EndCombo() {
  EnemySlot* target = EnemyAt(lastEnemyTarget);
  // Runs every frame. The combo closes on the first frame the target has damage pending and is in
  // neither knockback nor defeat.
  if (target == nullptr || comboDamage == 0 || target->state == ENEMY_KNOCKBACK || target->state == ENEMY_DEFEATED)
    return;
  lastComboDamage = comboDamage;
  maxComboDamage = std::max(maxComboDamage, comboDamage);
  comboDamage = 0;
  comboShowFrames = 128;
  target->knockValue = 0;
  lastComboHits = comboHits;
  comboHits = 0;
  comboProration = 1.0f;
  // A freed target is forgotten; a target that remains keeps its slot but has its received damage
  // cleared.
  if (target->state == ENEMY_FREE) {
    lastEnemyTarget = NO_SLOT;
  } else {
    target->damageReceived = 0;
  }
  if (gameMode == GAME_MODE_PRACTICE) {
    // Practice mode refills the power and the second gauge after every combo.
    power = 4500;
    subGauge = static_cast<uint16_t>(subGaugeCap * 100);
  }
}

void CrossEventLines(const PlayerRecord& r) {
  if (r.state >= PSTATE_BOUNCE) return;
  TerrainContact contact;
  const int hit = SweepBoxAgainstTerrain(24, 64, std::trunc(r.x), std::trunc(r.y) + 2, std::trunc(r.trailX[0]),
                                         std::trunc(r.trailY[0]) - 1, &contact, SWEEP_ALL_LINES, 1);
  if (hit < TERRAIN_HIT_EVENT) return;
  // Results at or above TERRAIN_HIT_EVENT carry the event number as an offset; for example,
  // TERRAIN_HIT_EVENT + 22 selects event 22, which also restarts EVENT_TIME.
  stageEventId = hit - TERRAIN_HIT_EVENT;
  for (int e : kEventsRestartingTime)
    if (e == stageEventId) EVENT_TIME = 0;
}

void IdleQuip(const PlayerRecord& r) {
  if (!PlayerTick() || Mod(G_TIME, 2400) != 200 || bossDownFrames != 0 || stageClearFrames != 0) return;
  const EnemySlot& boss = enemySlots[0];
  const bool bossFight = BOSS_BATTLETIME != 0;
  if ((bossFight && boss.state >= ENEMY_KNOCKBACK) || r.state >= PSTATE_HURT || stageNumber >= 5) return;
  if (stageNumber == 2 && bossFight && boss.phasesLeft <= 2) return;
  if (scenarioPart != SCENARIO_NONE || gameMode >= GAME_MODE_ENBU) return;
  // Set before the last guard: the message system reads a quip part with no
  // message started as no message.
  scenarioPart = SCENARIO_QUIP;
  // Practice after a boss goes down, and stage 6, stop here with the quip part set but no message
  // started.
  if ((gameMode == GAME_MODE_PRACTICE && boss.state >= ENEMY_KNOCKBACK) || stageNumber == 6) return;
  const int pick = RandomIndex(quipCounts[3], QUIP_LINES);
  if (pick < 0) return;  // an empty category says nothing
  StartMessage(SCENARIO_QUIP, quipTable[3][pick]);
  ParseNextMessage(SCENARIO_QUIP);
}

}  // namespace

void UpdatePlayer(PlayerRecord& record) {
  PlayerRecord& r = record;
  // The flash fires when power crosses a multiple of 500; for example, 4400 to 4600 gives 8 < 9.
  // This must run before prevPower is updated two lines down.
  if (prevPower / 500 < power / 500) powerFlashFrames = 60;
  RecordHistories(r);
  prevPower = power;
  RecordDirectionInput(r);
  RunStateRoutine(r);
  UpdateHitZoom(r);
  ChangeStyle(r);
  RefillSecondGauge(r);
  ApplyGravityAndHover(r);
  // Movement waits for hit stop to end, but runs on the same frame the count reaches zero.
  if (r.hitStop != 0 && PlayerTick()) r.hitStop -= 1;
  if (r.hitStop == 0) Move(r);
  CollidePlayerWithTerrain(r);
  // Touching the ground restores the jumps and air boosts.
  if (r.jumpf == 0) {
    r.j_num = 0;
    r.airBoosts = 0;
  }
  UpdateWater(r);
  FallOut(r);
  RunTimers(r);
  RegenerateLife(r);
  if (power >= 4500 && stageNumber == 0 && !powerTutorialShown) {
    OpenTutorialPopup(0, 18);
    powerTutorialShown = 1;
  }
  // The combo end, event lines and quip come after terrain and water, so they see this frame's
  // final state.
  EndCombo();
  CrossEventLines(r);
  IdleQuip(r);
  if constexpr (PLAYER_DEBUG_KEYS) {
    if (IsKeyDown(10)) {
      r.critical = 1;
      r.LIFE = 1;
    }
  }
}

void RecordDirectionInput(PlayerRecord& record) {
  PlayerRecord& r = record;
  int fresh = 0;
  uint8_t code = 0;
  const auto press = [&](int32_t hold, uint8_t c) {
    if (hold == 1) {
      fresh += 1;
      code = c;
    }
  };
  press(gameHoldRight, 3);
  press(gameHoldLeft, 2);
  press(gameHoldUp, 4);
  press(gameHoldDown, 1);
  // Only a single fresh press is recorded. Two directions pressed on the same frame record
  // nothing. The codes are right 3, left 2, up 4 and down 1.
  if (fresh == 1) {
    r.commandKeys[2] = r.commandKeys[1];
    r.commandKeys[1] = r.commandKeys[0];
    r.commandKeys[0] = code;
    r.commandWindow = 12;
  }
  // While the 12-tick window is open, the keys are kept. When it closes, only the newest key
  // stays.
  if (r.commandWindow != 0) {
    if (PlayerTick()) {
      r.commandWindow -= 1;
      if (r.commandWindow == 0) r.commandKeys[1] = r.commandKeys[2] = 0;
    }
    return;
  }
  // No press and the window closed: only a direction still held stays.
  r.commandKeys[1] = r.commandKeys[2] = 0;
  bool held;
  switch (r.commandKeys[0]) {
    case 1: held = gameHoldDown > 0; break;
    case 2: held = gameHoldLeft > 0; break;
    case 3: held = gameHoldRight > 0; break;
    // Up stays recorded only while held and outside a launcher jump.
    case 4: held = gameHoldUp > 0 && r.launcherJump == 0; break;
    default: held = false; break;
  }
  if (!held) r.commandKeys[0] = 0;
}

void UpdateHitZoom(PlayerRecord& record) {
  PlayerRecord& r = record;
  if (r.zoomTimer == 0) return;
  const bool superRuns = activeSpecials[0].active != 0;
  if (!superRuns) {
    if (r.zoomTimer > 0) {
      // Zoom eases toward 1.5 by a tenth of the gap each frame, for example 1.0 → 1.05 → 1.095,
      // and snaps to 1.5 once past 1.49.
      if (zoom < 1.49)
        zoom += (1.5 - zoom) / 10;
      else
        zoom = 1.5;
      if (r.zoomTimer == 3) RequestScreenEffect(SCREEN_FX_FOCUS, 48, 24, r.x, r.y);
    } else {
      // In the negative phase, zoom shrinks by 0.021 per frame; 24 frames × 0.021 = 0.504, enough
      // to bring 1.5 back to 1.0 before the timer reaches 0 and stops.
      zoom = std::max(1.0, zoom - 0.021);
    }
  }
  r.zoomTimer += 1;
  // While the first special runs, zoom is left as it is and the timer keeps climbing without being
  // sent to −24.
  if (r.zoomTimer > 60 && !superRuns) r.zoomTimer = -24;
}
