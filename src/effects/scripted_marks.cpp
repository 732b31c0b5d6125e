// The scripted effect kinds that follow an enemy, the boss or the character:
// warning markers, status marks with their puffs and closing bursts, the
// homing trail, the updraft and its wisps, the move aura.
#include <algorithm>
#include <cmath>

#include "effects/effects.h"
#include "effects/scripted_kinds.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/geometry.h"
#include "stage/scenery.h"
#include "stage/sound.h"
#include "stage/stage_state.h"

namespace {

// The centre of a status mark's enemy lies within `margin` px of the view.
bool MarkNearView(const EffectSlot& e, float margin) {
  return e.x >= cameraX - margin && e.x <= cameraX + 800 + margin && e.y >= cameraY - margin &&
         e.y <= cameraY + 450 + margin;
}

// A puff of the status mark somewhere within 48 px of it.
void StatusPuff(const EffectSlot& e) {
  // Four draws in one call's arguments: last argument first.
  const auto [dx, dy, param, angle] = RandomArgs({96, 96, 4, 255});
  SpawnHighEffect(112, 24, e.x - 48 + static_cast<float>(dx), e.y - 48 + static_cast<float>(dy), 32 + param,
                  static_cast<uint16_t>(angle), 0);
}

// The mark's closing burst: `count` particles, two per half turn.
void StatusBurst(const EffectSlot& e, int count) {
  for (int k = 0; k < count; ++k) {
    const auto [turn, speed] = RandomArgs({179, 48});
    SpawnMovingHighEffect(Mod(180 * k + turn, 720), 115, e.x, e.y, static_cast<float>(0.7 + 0.02 * speed), 32, 0,
                          k % 10, 0);
  }
}

}  // namespace

// Kind 33: the warning marker over enemy `param`, with act05 at L = param2.
void StepWarningMarker(const EffectStep& s) {
  EffectSlot& e = s.e;
  const EnemySlot* enemy = EnemyAt(e.param);  // outside the table: gone
  if (enemy == nullptr || (BOSS_BATTLETIME > 0 && activeSpecials[2].active == 0) || enemy->E_LIFE <= 0) {
    EndEffect(e);
    return;
  }
  if (enemy->state >= ENEMY_KNOCKBACK) {
    if (!s.tick()) return;
    if (s.L >= e.param2)
      EndEffect(e);
    else
      e.life = std::min(s.L, 12);
    return;
  }
  if (s.tickAt(e.param2)) PlayInBackground(SE_ACT05);
}

// Kind 79: held on the boss's centre while param < 100.
void StepBossCentreGlow(const EffectStep& s) {
  if (s.e.param >= 100) return;
  const EnemySlot& boss = enemySlots[0];
  const EnemyKindStats* stats = SlotAt(enemyKindStats, boss.kind);
  s.e.x = boss.E_X;
  s.e.y = boss.E_Y + static_cast<float>(stats != nullptr ? stats->centerY : 0);
}

// Kind 83: a trail whose head homes in on a point above the boss.
void StepHomingTrail(const EffectStep& s) {
  EffectSlot& e = s.e;
  if (e.trailLeft > 0) {
    e.velX = e.velY = 0;
    return;
  }
  if (s.tickAt(72)) {
    const int r = RandomInt(10);
    e.speed = static_cast<float>(6 + 0.1 * r);
    e.velX = e.speed * CosOf(e.angle);
    e.velY = e.speed * NegSinOf(e.angle);
  }
  if (s.L < 16) {
    DampEffect(e.velX, 0.9);
    DampEffect(e.velY, 0.9);
    return;
  }
  const EnemySlot& boss = enemySlots[0];
  const int32_t px = TruncToInt32(boss.E_X);
  const int32_t py = TruncToInt32(boss.E_Y - 56);
  const int32_t x = TruncToInt32(e.x);
  const int32_t y = TruncToInt32(e.y);
  const int toward = DirectionBetween(x, y, px, py);
  const int k = static_cast<int>(std::trunc(1.5 * s.L));
  const int m = InSlowMotion() ? 1 : 4;
  e.velX = (m * e.speed * CosOf(toward) + k * e.velX) / static_cast<float>(m + k);
  e.velY = (m * e.speed * NegSinOf(toward) + k * e.velY) / static_cast<float>(m + k);
  e.angle =
      static_cast<int16_t>(DirectionBetween(0, 0, TruncToInt32(10000.0 * e.velX), TruncToInt32(10000.0 * e.velY)));
  if (SquaredDistanceWide(x, y, px, py) < 256) {
    DampEffect(e.speed, 0.9);
    DampEffect(e.velX, 0.9);
    DampEffect(e.velY, 0.9);
  }
}

// Kind 109: the updraft keeps a holding character rising and sends wisps up.
void StepUpdraft(const EffectStep& s) {
  EffectSlot& e = s.e;
  if (!scenery::MarkedEventRuns(6)) {
    EndEffect(e);
    return;
  }
  if (std::fabs(player.x - e.x) < 96 && std::fabs(player.y - e.y) < 768 && player.state == PSTATE_AIR &&
      gameHoldButton3 > 0)
    player.hoverTime = 12;
  if (!s.tick() || s.L == -1) return;
  const auto [param, angle] = RandomArgs({20, 719});
  SpawnMovingHighEffect(180, 110, e.x, e.y + 200, 4, 48, 0, 90 + param + 20 * Mod(s.L, 2), angle);
}

// Kind 55: a wisp whose angle wanders within 110..220 while the updraft runs.
void StepWanderingWisp(const EffectStep& s) {
  EffectSlot& e = s.e;
  const int scale = InSlowMotion() ? 1 : 4;
  const int up = RandomInt(1);
  if (up == 1) {
    const int by = RandomInt(2);
    e.angle = static_cast<int16_t>(e.angle + by * scale);
  } else {
    const int by = RandomInt(3);
    e.angle = static_cast<int16_t>(e.angle - by * scale);
  }
  e.angle = std::clamp<int16_t>(e.angle, 110, 220);
  e.velX = e.speed * CosOf(e.angle);
  e.velY = e.speed * NegSinOf(e.angle);
  if (s.tick() && s.L != -1) e.param = RandomInt(719);
  if (markedEnemyEvent.active == 0) e.life = std::min(s.L, 36);
}

// Kind 119: the status mark over the character while it reels from hit kind 10.
void StepCharacterStatusMark(const EffectStep& s) {
  EffectSlot& e = s.e;
  e.x = player.x;
  e.y = player.y - 16;
  if (player.state == PSTATE_HURT && player.hitKind == 10) {
    if (s.tick() && Mod(s.L, 8) == 1) StatusPuff(e);
    return;
  }
  StatusBurst(e, 32);
  EndEffect(e);
}

// Kind 120: the same mark on enemy `param`, its puffs and burst only near the view.
void StepEnemyStatusMark(const EffectStep& s) {
  EffectSlot& e = s.e;
  const EnemySlot* enemy = EnemyAt(e.param);
  if (enemy == nullptr) {  // outside the table: gone, nothing to place or burst
    EndEffect(e);
    return;
  }
  const EnemyKindStats* stats = SlotAt(enemyKindStats, enemy->kind);
  e.x = enemy->E_X;
  e.y = enemy->E_Y + static_cast<float>(stats != nullptr ? stats->centerY : 0);
  if (enemy->state == ENEMY_DEFEATED && enemy->hitKind == 10) {
    if (s.tick() && Mod(s.L, 8) == 1 && MarkNearView(e, 48)) StatusPuff(e);
    return;
  }
  if (MarkNearView(e, 64)) StatusBurst(e, 16);
  EndEffect(e);
}

// Kind 167: the character's move aura, paced by its tmp2.
void StepMoveAura(const EffectStep& s) {
  const EffectSlot& e = s.e;
  const int32_t t = player.tmp2;
  if (Mod(t, 4) != 1) return;
  if (t >= 88) RequestScreenEffect(SCREEN_FX_POINT, 12, 0, e.x, e.y);
  if (t >= 156) return;
  const int base = 110 - 40 * player.facing;
  for (int turn = 0; turn < 720; turn += 180) SpawnMovingEffect(base + turn, 8, e.x, e.y, 4, 16, 1, 99, base + turn);
}
