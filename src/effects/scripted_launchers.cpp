// The scripted effect kinds that launch attack objects: the bosses'
// launchers, chasers and cannons, the enemies' volleys, the character's
// delayed object, and the stage-2 boss's charge, volley and mounts.
#include <algorithm>

#include "effects/effects.h"
#include "effects/scripted_kinds.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "player/player.h"
#include "stage/geometry.h"
#include "stage/map.h"
#include "stage/resources.h"
#include "stage/scenery.h"
#include "stage/sound.h"
#include "stage/stage_state.h"

namespace {

bool AnyMarkedEventRuns() { return markedEnemyEvent.active != 0; }

// Launches pattern p of the template, and pattern p + 1 too on hard.
void LaunchPairOnHard(const EnemySlot& from, int pattern) {
  SpawnEnemyAttackObject(from, pattern, 0);
  if (HardDifficulty()) SpawnEnemyAttackObject(from, pattern + 1, 0);
}

// Launches pattern p of a template with `action` while the boss's own angle
// reads the effect's (its objects take their aim from it; the template is
// copied with it), then gives the boss its angle back.
void LaunchWithBossAngle(const EffectSlot& e, int action, int pattern) {
  EnemySlot& boss = enemySlots[0];
  const uint16_t kept = boss.angle;
  boss.angle = static_cast<uint16_t>(e.angle);
  SpawnEnemyAttackObject(BossTemplate(e, action, boss.facing), pattern, 0);
  boss.angle = kept;
}

// A launcher's flight in: gravity until L 450, where it all but stops.
void LauncherRise(const EffectStep& s) {
  if (s.L > 450) AddEffectPerFrame(s.e.velY, 0.08, 0.02);
}

}  // namespace

// Kind 24: thrown out of the boss, it hangs in the air and fires.
void StepBossLauncher(const EffectStep& s) {
  EffectSlot& e = s.e;
  const EnemySlot& boss = enemySlots[0];
  if (boss.state >= ENEMY_KNOCKBACK && s.L > 24) {
    e.life = 24;  // its launches all lie above 240: it only fades out
    return;
  }
  if (e.param == 0) {
    if (s.tickAt(500)) {
      e.mirrored = boss.phasesLeft == 1 ? 0 : boss.facing;
      const int g = WrapAngle(G_TIME + 120 * e.angle);
      const float side = static_cast<float>(1 - 2 * e.mirrored);
      e.velX = side * (1 + 0.3f * NegSinOf(g)) + 0.3f * CosOf(g);
      e.velY = -3.25f - 0.5f * NegSinOf(g);
    }
    LauncherRise(s);
    if (s.tickAt(450)) {
      e.velX *= 0.01f;
      e.velY *= 0.01f;
    }
    if (s.tickAt(449)) {
      const int drop = RandomInt(16);
      e.life = s.L - drop;
    }
    if (s.tick() && s.L <= 420 && s.L > 240 && s.L % 16 == 0 && !AnyMarkedEventRuns())
      LaunchPairOnHard(BossTemplate(e, 16, e.mirrored), 0);
    if (s.tickAt(228)) EndEffect(e);
    return;
  }
  const int a = e.angle;
  if (s.tickAt(500)) {
    e.mirrored = boss.facing;
    const int p = Mod(a, 2);
    e.velX = static_cast<float>((1 - 2 * e.mirrored) * (1.5 + 2.25 * p - (1 - 2 * p) * 0.25 * (a / 2)));
    e.velY = static_cast<float>(-3.25 - 0.5 * (1 - a / 2));
  }
  LauncherRise(s);
  if (s.tickAt(450)) {
    e.velX *= 0.01f;
    e.velY *= 0.01f;
    e.mirrored = static_cast<uint8_t>(Mod(a + e.mirrored, 2));
  }
  if (s.tickAt(400) && (a == 2 || a == 3)) e.life = 370;
  if (s.L <= 370 && !AnyMarkedEventRuns() && s.tickAt(320)) LaunchPairOnHard(BossTemplate(e, 14, e.mirrored), 0);
  if (s.tickAt(248)) EndEffect(e);
}

// Kind 30: keeps above the character during the boss phase and rains
// pattern 1 from alternate heights.
void StepBossChaser(const EffectStep& s) {
  EffectSlot& e = s.e;
  const EnemySlot& boss = enemySlots[0];
  if (!scenery::BossPhaseRuns()) {
    EndEffect(e);
    return;
  }
  if (s.tickAt(9980)) e.velX = e.velY = 0;
  if (s.L >= 9980) return;
  if (player.x > e.x) {
    AddEffectPerFrame(e.velX, 0.04, 0.01);
    const bool bossSweeps = boss.state == ENEMY_ACTION && boss.actionArg == 13 && boss.frame > 4;
    const float cap = (bossSweeps ? 0.2f : 0.8f) * playerFlightSpeed;
    e.velX = std::min(e.velX, cap);
  } else {
    AddEffectPerFrame(e.velX, -0.08, -0.02);
  }
  e.y = player.y - 150;
  if (activeSpecials[2].loopTime > 380 && e.x < player.x - 300) e.x = player.x - 300;
  if (s.tick() && Mod(s.L, 8) == 1) {
    EnemySlot from = BossTemplate(e, 12, e.mirrored);
    const int dx = RandomInt(48);
    from.E_X = e.x - 24 + static_cast<float>(dx);
    const int dy = RandomInt(199);
    from.E_Y = e.y - 200 + static_cast<float>(200 * Mod(s.L / 8, 2) + dy);
    SpawnEnemyAttackObject(from, 1, 0);
  }
  if (s.tickAt(9860)) e.life = 9940;
}

// Kind 32: takes a place beside the character, throws patterns 0..2 (and 3
// on hard), moves to the other side and starts again.
void StepBossSpawner(const EffectStep& s) {
  EffectSlot& e = s.e;
  if (!scenery::BossPhaseRuns()) {
    EndEffect(e);
    return;
  }
  if (s.tickAt(9980)) {
    e.velX = e.velY = 0;
    e.param = 0;
  }
  if (s.L < 9650) {
    if (s.tickAt(9600)) {
      const int dx = RandomInt(50);
      e.x = Mod(e.param, 2) == 0 ? player.x - 150 + static_cast<float>(dx) : player.x + 150 - static_cast<float>(dx);
      const int dy = RandomInt(24);
      e.y = static_cast<float>(228 + dy);
    }
    if (s.tickAt(9450)) {
      const EnemySlot from = BossTemplate(e, 17, Mod(e.param, 2));
      for (int pattern = 0; pattern <= (HardDifficulty() ? 3 : 2); ++pattern) SpawnEnemyAttackObject(from, pattern, 0);
    }
    // On hard a shorter cycle: the wait after the move is cut and the loop
    // comes back at 9360.
    const bool loops = s.tickAt(9300) || (HardDifficulty() && s.tickAt(9360));
    if (HardDifficulty() && s.tickAt(9569)) e.life = 9480;
    if (loops) {
      e.param += 1;
      e.life = 9650;
    }
  }
  if (s.L >= 9570 && s.L <= 9630) {
    e.velX = 0;
  } else {
    const float dx = player.x - e.x;
    const float toward = dx > 100 ? 0.3f : dx < -100 ? -0.3f : 0.0f;
    e.velX = ApproachValue(64, e.velX, toward);
  }
}

// Kind 72: a character attack object placed at the effect when it is due.
void StepCharacterObjectDrop(const EffectStep& s) {
  if (!s.tickAt(45) || s.e.angle != 0) return;
  // One copy kept aside: the record with its motion tables is too large for
  // the stack.
  static PlayerRecord from;
  from = player;
  from.x = s.e.x;
  from.y = s.e.y;
  SpawnPlayerAttackObject(from, s.e.param);
}

// Kind 80: pattern 0 of action 11 along the effect's angle.
void StepAngledLaunch(const EffectStep& s) {
  if (BossDown()) {
    EndEffect(s.e);
    return;
  }
  if (s.tickAt(16)) LaunchWithBossAngle(s.e, 11, 0);
}

// Kind 82: sweeps across the area dropping markers (angle 1) or firing.
void StepSweepingLauncher(const EffectStep& s) {
  EffectSlot& e = s.e;
  if (BossDown()) {
    EndEffect(e);
    return;
  }
  const float right = static_cast<float>(mapWidthPx);
  if (e.x < 0 || e.x > right) {
    if (!HardDifficulty()) {
      EndEffect(e);
      return;
    }
    e.velX = -e.velX;
    e.x = std::clamp(e.x, 0.0f, right);
  }
  if (e.angle == 1) {
    if (s.tick() && Mod(s.L, 8) == 1) SpawnEffect33(64, std::max(0, 64 - s.L / 8), e.x, e.y, 0);
  } else if (s.tick() && Mod(s.L, 2) == 1) {
    const EnemySlot from = BossTemplate(e, 13, enemySlots[0].facing);
    SpawnEnemyAttackObject(from, 0, 0);
    SpawnEnemyAttackObject(from, 1, 0);
  }
}

// Kind 85: a cannon that turns toward the character (or the boss while the
// character is low) and fires at 16, and at 4 too on hard. Kept: the angle
// is averaged as a plain number, so near 0/719 it turns the long way round.
void StepAimedCannon(const EffectStep& s) {
  EffectSlot& e = s.e;
  EnemySlot& boss = enemySlots[0];
  if (boss.patternArg == 5 || BossDown()) {
    EndEffect(e);
    return;
  }
  if (s.L >= 24) {
    const bool atBoss = player.y > 500;
    const WorldPoint target = atBoss ? PointOf(boss) : PointOf(player);
    const int direction =
        DirectionBetween(TruncToInt32(e.x), TruncToInt32(e.y), TruncToInt32(target.x), TruncToInt32(target.y));
    if (s.tickAt(80) && !atBoss)
      e.angle = static_cast<int16_t>(direction);
    else
      e.angle = static_cast<int16_t>(Mod((7 * e.angle + direction) / 8, 720));
  }
  if (s.tickAt(16) || (HardDifficulty() && s.tickAt(4))) {
    LaunchWithBossAngle(e, 14, e.param + 100);
    shakeFrames = std::max(shakeFrames, 12);
  }
}

// Kinds 117 and 118: fires the tied enemy's own patterns 0 and 1 as if its
// timer read the effect's life.
void StepEnemyVolley(const EffectStep& s, bool everySixteen) {
  EffectSlot& e = s.e;
  EnemySlot* enemy = EnemyAt(e.param);
  // Mended: a slot outside the table counts as a gone enemy.
  if (enemy == nullptr || enemy->state >= ENEMY_KNOCKBACK) {
    EndEffect(e);
    return;
  }
  e.x = enemy->E_X + 32 - 64 * enemy->facing;
  e.y = enemy->E_Y - 16;
  if (!s.tick()) return;
  // Both fire only while 33 <= L <= 111: 40 pairs (odd L) or 5 (L mod 16 = 1).
  const bool due = s.L >= 33 && s.L <= 111 && (everySixteen ? Mod(s.L, 16) == 1 : Mod(s.L, 2) == 1);
  if (!due) return;
  const int32_t kept = enemy->E_TIME;
  enemy->E_TIME = s.L;
  SpawnEnemyAttackObject(*enemy, 0, 0);
  SpawnEnemyAttackObject(*enemy, 1, 0);
  enemy->E_TIME = kept;
}

// Kind 173: sixteen patterns at once, with a jolt.
void StepWideVolley(const EffectStep& s) {
  if (!scenery::BossPhaseRuns() || BossDown()) {
    EndEffect(s.e);
    return;
  }
  if (!s.tickAt(16)) return;
  const EnemySlot from = BossTemplate(s.e, 10, enemySlots[0].facing);
  for (int pattern = 10; pattern <= 25; ++pattern) SpawnEnemyAttackObject(from, pattern, 0);
  shakeFrames = std::max(shakeFrames, 12);
}

// ---- Kind 78: the stage-2 boss's charge, volley and mounts ------------------

namespace {

// A spark thrown out `reach` px along d and moving on at that speed. The
// caller passes draws it made itself; the angle is drawn here, last.
void ThrowSpark(const EffectSlot& e, int d, float reach, int param, int angle) {
  SpawnMovingHighEffect(d, 77, e.x + reach * CosOf(d), e.y + reach * NegSinOf(d), reach, 24, 0, param, angle);
}

// Eight sparks around the effect, one per eighth of a turn: the charge.
void ChargeSparkRing(const EffectSlot& e, int s) {
  for (int j = 0; j < 8; ++j) {
    // Four draws in one call's arguments: last argument first.
    const auto [d, f, param, angle] = RandomArgs({89, 24, 12, 255});
    ThrowSpark(e, 90 * j + d, static_cast<float>(0.025 * (s + f)), 50 + param, angle);
  }
}

// One spark every fourth tick, its phase set by the slot.
void TrickleSparks(const EffectStep& s) {
  if (!s.tick() || Mod(s.L + s.slot, 4) != 1) return;
  const auto [d, f, param, angle] = RandomArgs({719, 12, 16, 255});
  ThrowSpark(s.e, d, static_cast<float>(0.025 * (12 + f)), 90 + param, angle);
}

// The volley at the character's position of this tick.
void FireStageTwoVolley(const EffectSlot& e) {
  const EnemySlot& boss = enemySlots[0];
  const bool hard = HardDifficulty();
  const int aim =
      DirectionBetween(TruncToInt32(e.x), TruncToInt32(e.y), TruncToInt32(player.x), TruncToInt32(player.y));
  const int shots = hard ? 32 : 16;
  for (int j = 0; j < shots; ++j) {
    const int spread = (hard ? 21 : 45) * j;
    int d = 0;
    double v = 0;
    int a = 0;
    if (boss.patternArg == 1) {
      const bool rightHalf = e.x > static_cast<float>(mapHalfWidthPx);
      const int turn = hard ? (rightHalf ? 105 : 735) : (rightHalf ? 95 : 745);
      d = Mod(Mod(aim + spread, 240) + turn, 720);
      v = 0.7 + (hard ? 0.6 : 0.4) * (j % 3);
      a = d;
    } else {
      d = hard ? Mod(aim + 20 * j, 720) : Mod(aim + spread, 720);
      v = 0.85 + (hard ? 0.75 : 0.4) * (j % 2);
      a = 360 * boss.facing;
    }
    SpawnMovingHighEffect(d, 78, e.x, e.y, static_cast<float>(v), 180, 0, j + 1, a);
  }
}

void StepVolleyShot(const EffectStep& s) {
  EffectSlot& e = s.e;
  const EnemySlot& boss = enemySlots[0];
  DampEffect(e.velX, 0.993);
  DampEffect(e.velY, 0.993);
  if (s.tickAt(180) && boss.patternArg == 1) {
    e.velX *= 1.25f;
    e.velY += 1;
  }
  TrickleSparks(s);
  const int q = 4 * ((e.param - 1) % 4) - (e.param - 1) / 4;
  const bool due = HardDifficulty() ? (s.tickAt(100 + 2 * q) || s.tickAt(52 + 2 * q)) : s.tickAt(60 + 2 * q);
  if (!due) return;
  SpawnEffect(80, 64, e.x, e.y, boss.patternArg, static_cast<uint16_t>(e.angle), 0);
  PlayInBackground(SE_ACT05);
}

void StepFallingMount(const EffectStep& s) {
  EffectSlot& e = s.e;
  if (s.L > 9800) {
    e.velX = 0;
    if (e.y < 500)
      e.velY = 1.5f;
    else
      DampEffect(e.velY, 0.97);
  } else {
    e.velY = 0;
    if (s.tickAt(9800 - 150 * (e.param % 100))) {
      SpawnEffect(85, 80, e.x, e.y, e.param % 100, 0, 0);
      PlayInBackground(SE_ACT05);
    }
    if (s.tickAt(9501)) e.life = 9801;  // a 300-tick cycle
  }
  TrickleSparks(s);
  if (enemySlots[0].patternArg == 5) EndEffect(e);
}

}  // namespace

void StepChargeAndVolley(const EffectStep& s) {
  EffectSlot& e = s.e;
  if (BossDown()) {
    EndEffect(e);
    return;
  }
  if (e.param == 0) {
    if (s.tick() && Mod(s.L, 2) == 1) ChargeSparkRing(e, s.L < 30 ? 3 * (50 - s.L) : 60);
    if (s.tickAt(30)) FireStageTwoVolley(e);
  } else if (e.param == 900) {
    if (s.tick() && Mod(s.L, 2) == 1) ChargeSparkRing(e, s.L < 90 ? 140 - s.L : 50);
    if (s.tickAt(120)) enemySlots[0].hidden = 1;
  } else if (e.param >= 100 && e.param <= 899) {
    StepFallingMount(s);
  } else if (e.param >= 1 && e.param <= 99) {
    StepVolleyShot(s);
  }
}
