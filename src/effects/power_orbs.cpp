// Power orbs: the pick-ups that fly out of hits, drift and slow down, then
// home in on the character and fill its gauges (and, in the story, the score).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <numbers>

#include "effects/effects.h"
#include "frame/frame_state.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/sound.h"
#include "player/player.h"
#include "stage/draw.h"
#include "stage/geometry.h"
#include "stage/resources.h"
#include "stage/sound.h"
#include "stage/stage_state.h"

namespace {

constexpr int ORB_LARGE = 1;
constexpr uint16_t ORB_POWER_MAX = 4500;
constexpr int ORB_HISTORY = 64;
constexpr int ORB_DRIFT_AGE = 32;   // drifting orbs slow down and wander until this age
constexpr int ORB_HOMING_AGE = 42;  // and may start homing after it
constexpr int ORB_STEER_FIRST = 5;
constexpr int ORB_STEER_LAST = 127;
constexpr int ORB_HOMING_LIMIT = 128;  // a homing orb not collected by then vanishes
constexpr int ORB_BLINK_AGE = 3500;
constexpr int ORB_LIFETIME = 3600;
constexpr int32_t ORB_PICKUP_RANGE_SQUARED = 576;  // 24 px
constexpr int ORB_WORTH_SMALL = 15;
constexpr int ORB_WORTH_LARGE = 25;
constexpr int ORB_SUB_GAUGE_GAIN = 4;
constexpr int SPARKLE_KIND = 18;
constexpr int PICKUP_FLASH_KIND = 26;

constexpr int kRowOrb = 11;    // p_ef_11: cell 0 the core, cell 1 the glow
constexpr int kRowTrail = 24;  // p_ef_24

double ToRadians(int angle) { return static_cast<double>(720 - angle) * std::numbers::pi / 360.0; }

void SetVelocityFromAngle(PowerOrb& orb) {
  orb.velX = orb.speed * CosOf(orb.angle);
  orb.velY = orb.speed * NegSinOf(orb.angle);
}

// One entry a frame in slow motion; otherwise four, each older group of four
// taking the oldest entry of the group before it.
void ShiftOrbHistory(PowerOrb& orb, bool slow) {
  if (slow) {
    for (int k = ORB_HISTORY - 1; k >= 1; --k) {
      orb.historyX[k] = orb.historyX[k - 1];
      orb.historyY[k] = orb.historyY[k - 1];
      orb.historyAngle[k] = orb.historyAngle[k - 1];
    }
    orb.historyX[0] = orb.x;
    orb.historyY[0] = orb.y;
    orb.historyAngle[0] = orb.angle;
    return;
  }
  for (int group = ORB_HISTORY / 4 - 1; group >= 1; --group) {
    const int from = 4 * group - 1;
    for (int k = 4 * group; k < 4 * group + 4; ++k) {
      orb.historyX[k] = orb.historyX[from];
      orb.historyY[k] = orb.historyY[from];
      orb.historyAngle[k] = orb.historyAngle[from];
    }
  }
  for (int k = 0; k < 4; ++k) {
    orb.historyX[k] = orb.x;
    orb.historyY[k] = orb.y;
    orb.historyAngle[k] = orb.angle;
  }
}

// Returns false when the orb vanished.
bool Home(PowerOrb& orb, bool slow) {
  orb.speed += slow ? 0.035f : 0.14f;
  if (orb.age >= ORB_STEER_FIRST && orb.age <= ORB_STEER_LAST) {
    const int toward =
        DirectionBetween(TruncToInt32(orb.x), TruncToInt32(orb.y), TruncToInt32(player.x), TruncToInt32(player.y));
    const float w = static_cast<float>(std::max(48 - orb.age, 0));
    const float m = slow ? 1.0f : 4.0f;
    orb.velX = (m * orb.speed * CosOf(toward) + (w + 1) * orb.velX) / (w + 1 + m);
    orb.velY = (m * orb.speed * NegSinOf(toward) + (w + 1) * orb.velY) / (w + 1 + m);
    const double heading = std::atan2(std::trunc(1000.0 * orb.velY), std::trunc(1000.0 * orb.velX));
    orb.angle = static_cast<uint16_t>(WrapAngle(720 - static_cast<int>(heading * 360.0 / std::numbers::pi)));
  }
  SetVelocityFromAngle(orb);
  if (player.state >= PSTATE_BOUNCE || orb.age > ORB_HOMING_LIMIT) {
    orb.active = 0;
    return false;
  }
  return true;
}

void Drift(PowerOrb& orb, bool slow) {
  if (orb.age < ORB_DRIFT_AGE) {
    for (int step = 0; step < (slow ? 1 : 4); ++step) orb.speed = static_cast<float>(orb.speed * 0.987);
    const int wander = slow ? RandomInt(10) - 5 : RandomInt(40) - 20;
    orb.angle = static_cast<uint16_t>(WrapAngle(orb.angle + wander));
  } else {
    const int phase = WrapAngle(orb.age - 128);
    orb.speed = static_cast<float>(orb.speed - (slow ? 0.002 : 0.008) * NegSinOf(phase));
    const int side = orb.jitterBit == 0 ? 1 : -1;
    const int turn = RandomInt(slow ? 3 : 12);
    orb.angle = static_cast<uint16_t>(WrapAngle(orb.angle + side * turn));
  }
  SetVelocityFromAngle(orb);
  // The switch to homing waits until the character is free to collect.
  if (player.state < PSTATE_ATTACK && player.moveActive == 0 && orb.age > ORB_HOMING_AGE) {
    orb.speed *= 0.25f;
    orb.homing = 1;
    orb.age = 0;
  }
}

// A glint thrown back from the orb, written straight into the first free
// low-layer record (none: none).
void Sparkle(const PowerOrb& orb) {
  const int fSteps = RandomInt(8);
  const double f = 0.5 + 0.025 * fSteps;
  const int spread = RandomInt(60);
  const int d = WrapAngle(orb.angle + 690 + spread);
  EffectSlot* e = FirstFreeLowEffect();
  if (e == nullptr) return;
  e->kind = SPARKLE_KIND;
  e->velX = static_cast<float>(f * CosOf(d));
  e->velY = static_cast<float>(f * NegSinOf(d));
  e->speed = static_cast<float>(f);
  e->x = orb.x + e->velX;
  e->y = orb.y + e->velY;
  e->life = 16;
  e->param = 0;
  e->active = 1;
}

// Returns true when the character took the orb.
bool PickUp(PowerOrb& orb) {
  const int64_t dx = int64_t{TruncToInt32(orb.x)} - TruncToInt32(player.x);
  const int64_t dy = int64_t{TruncToInt32(orb.y)} - TruncToInt32(player.y);
  if (dx * dx + dy * dy >= ORB_PICKUP_RANGE_SQUARED) return false;
  orb.active = 0;
  PlaySoundEffect(SE_ITEM, PLAY_BACKGROUND);
  int worth = orb.kind == ORB_LARGE ? ORB_WORTH_LARGE : ORB_WORTH_SMALL;
  if (gameMode == GAME_MODE_STORY) score += worth;
  if (BOSS_BATTLETIME > 0) worth = static_cast<int>(1.5 * worth);
  power = static_cast<uint16_t>(std::min(power + worth, static_cast<int>(ORB_POWER_MAX)));
  subGauge = static_cast<uint16_t>(std::min(subGauge + ORB_SUB_GAUGE_GAIN, 100 * subGaugeCap));
  // Mended: the flash's kind draws only in the high layer, so it is placed there to be seen.
  SpawnHighEffect(PICKUP_FLASH_KIND, 12, player.x, player.y, 0, 0, 0);
  return true;
}

void UpdateOrb(PowerOrb& orb, bool slow) {
  ShiftOrbHistory(orb, slow);
  if (orb.homing != 0) {
    if (!Home(orb, slow)) return;
  } else {
    Drift(orb, slow);
  }
  const bool tick = subStep == 0;
  if (tick && orb.age % 2 == 0) Sparkle(orb);
  const float steps = slow ? 1.0f : 4.0f;
  orb.x += orb.velX * steps;
  orb.y += orb.velY * steps;
  if (orb.homing != 0 && PickUp(orb)) return;
  if (tick) orb.age += 1;
  if (orb.age >= ORB_LIFETIME) orb.active = 0;
}

}  // namespace

void SpawnOrb(int kind, float x, float y) {
  if (power >= ORB_POWER_MAX) return;
  PowerOrb* orb = nullptr;
  for (PowerOrb& candidate : powerOrbs) {
    if (candidate.active == 0) {
      orb = &candidate;
      break;
    }
  }
  if (orb == nullptr) return;
  PowerOrb& o = *orb;
  o = PowerOrb{};
  o.x = x;
  o.y = y;
  o.active = 1;
  o.kind = static_cast<uint16_t>(kind);
  const int speedSteps = RandomInt(48);
  o.speed = static_cast<float>(4.5 + 0.03 * speedSteps);
  const bool large = kind == ORB_LARGE;
  const int spread = RandomInt(large ? 120 : 240);
  o.angle = static_cast<uint16_t>((large ? 120 : 60) + spread);
  SetVelocityFromAngle(o);
  const int bit = RandomInt(1);
  o.jitterBit = bit != 0 ? 1 : 0;
  for (int k = 0; k < ORB_HISTORY; ++k) {
    o.historyX[k] = x;
    o.historyY[k] = y;
    o.historyAngle[k] = o.angle;
  }
}

void TurnEnemyShotsIntoOrbs() {
  for (int i = PLAYER_ATTACK_OBJECTS; i < ATTACK_OBJECT_COUNT; ++i) {
    AttackObject& o = attackObjects[i];
    if (o.state == ATTACK_FREE || o.side == SIDE_PLAYER || o.freeMoving == 0) continue;
    if (o.noOrbDrop == 0) SpawnOrb(0, o.posX, o.posY);
    o.state = ATTACK_FREE;
  }
}

void UpdateOrbs() {
  ITEM = 0;
  const bool slow = slowMotionFrames > 0;
  for (PowerOrb& orb : powerOrbs) {
    if (orb.active == 0) continue;
    ITEM += 1;
    UpdateOrb(orb, slow);
  }
}

void DrawPowerOrbs() {
  const ImageEntry& trail = CatalogueImage(kRowTrail, 0);
  const ImageEntry& glow = CatalogueImage(kRowOrb, 1);
  const ImageEntry& core = CatalogueImage(kRowOrb, 0);
  for (const PowerOrb& orb : powerOrbs) {
    // The next record's path is on its way while this orb draws (its
    // trail reads every fourth entry, all of its lines).
    if (&orb + 1 < std::end(powerOrbs))
      for (size_t at = 0; at < sizeof(PowerOrb); at += 64)
        __builtin_prefetch(reinterpret_cast<const char*>(&orb + 1) + at);
    if (orb.active == 0) continue;
    if (orb.age > ORB_BLINK_AGE && (orb.age / 2) % 2 == 0) continue;  // blinking out
    if (orb.kind > ORB_LARGE) continue;
    const int x = TruncToInt32(orb.x);
    const int y = TruncToInt32(orb.y) + shakeOffset;
    const double turn = ToRadians(orb.angle);
    SetBlendMode(BLEND_ADD, 160);
    DrawOrbTrail(orb, shakeOffset, trail);
    SetBlendMode(BLEND_ADD, 224);
    DrawSpriteRotated(x, y, glow, 1, 0, 1, 1.5, turn);
    SetBlendMode(BLEND_ADD, 128);
    const int e = 4 * orb.age + (slowMotionFrames > 0 ? subStep : 0);
    DrawSpriteRotated(x, y, core, 1, 0, 1, 2.2 + 0.2 * NegSinOf(4 * e), turn);
  }
}
