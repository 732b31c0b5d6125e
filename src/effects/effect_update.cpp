// The frame pass over the effect pool: position histories, trail chains, the
// per-kind steps of the visual kinds, motion and ageing; then the ambient
// particles.
//
// Speeds are per quarter step: a record moves by its velocity four times a
// frame at normal speed and once in slow motion. A damping factor k is given
// per quarter step too (k^4 a frame at normal speed, k in slow motion); a
// per-frame change has its own slow-motion value. Conditions "on a tick" hold
// on frames whose subStep (read once at the start of the pass) is 0.
#include <cmath>

#include "effects/effect_step.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "platform/random.h"
#include "stage/map.h"
#include "stage/stage_state.h"

namespace {

constexpr int kLightningLinks = 8;
// The scatter walks at most this many links from the lightning record.
constexpr int kLightningWalk = 9;

using Step = EffectStep;

// The same for integer steps (angles and phases).
int PerFrame(int perFrame, int perSlowFrame) { return InSlowMotion() ? perSlowFrame : perFrame; }

void KeepHistoryAndFollow(EffectSlot& e) {
  const bool follows = e.followsChain != 0 && e.trailNext > 0 && e.tailHeld == 0;
  // The successor as it stands now: already stepped this frame when its slot
  // is lower, still at last frame's values when it is higher.
  const EffectSlot* next = follows ? EffectAt(e.trailNext) : nullptr;
  if (InSlowMotion()) {
    for (int k = 2; k > 0; --k) {
      e.historyX[k] = e.historyX[k - 1];
      e.historyY[k] = e.historyY[k - 1];
      e.historyAngle[k] = e.historyAngle[k - 1];
    }
    e.historyX[0] = e.x;
    e.historyY[0] = e.y;
    e.historyAngle[0] = e.angle;
    if (next != nullptr) {
      e.x = next->historyX[2];
      e.y = next->historyY[2];
      e.angle = next->historyAngle[2];
    }
  } else {
    for (int k = 0; k < 3; ++k) {
      e.historyX[k] = e.x;
      e.historyY[k] = e.y;
      e.historyAngle[k] = e.angle;
    }
    if (next != nullptr) {
      e.x = next->x;
      e.y = next->y;
      e.angle = next->angle;
    }
  }
}

void Move(EffectSlot& e) {
  const float steps = InSlowMotion() ? 1.0f : 4.0f;
  e.x += e.velX * steps;
  e.y += e.velY * steps;
}

// On a tick the life runs down; the record is freed when it reaches exactly
// 0, so a life already at 0 or below never frees it.
void Age(EffectSlot& e, int32_t subStep) {
  if (subStep != 0) return;
  e.life -= 1;
  if (e.life != 0) return;
  e.active = 0;
  e.tailHeld = 0;
  e.tailDelay = 0;
  e.isTrailSegment = 0;
  e.followsChain = 0;
  e.noHistory = 0;
}

// ---- Visual kinds -----------------------------------------------------------

// Kind 1: a streak held back while its tail delay runs, then damped; its head
// turns into a twinkle when it runs out.
void StepStreak(const Step& s) {
  EffectSlot& e = s.e;
  if (e.tailDelay > 0) {
    if (s.tick()) e.tailDelay -= 1;
    return;
  }
  if (e.param != 0) return;
  DampEffect(e.velX, 0.96);
  DampEffect(e.velY, 0.96);
  if (s.L <= 1 && e.trailLeft == 0) {
    e.param = 1;
    e.life = 24;
    e.velX = 0;
    e.velY = 0;
    e.angle = static_cast<int16_t>(RandomInt(719));
    e.param2 = static_cast<int16_t>(RandomInt(719));
    e.isTrailSegment = 0;
  }
}

// Kinds 15, 57, 115 and 134: a hop at life `hopAt`, then drag and gravity.
void StepHopper(const Step& s, int hopAt) {
  if (s.tickAt(hopAt)) s.e.velY -= 2.0f;
  DampEffect(s.e.velX, 0.995);
  AddEffectPerFrame(s.e.velY, 0.12, 0.03);
}

void StepSpinningDebris(const Step& s) {  // kind 31
  EffectSlot& e = s.e;
  if (s.tickAt(9980)) {
    e.param2 = static_cast<int16_t>(RandomInt(719));
    e.speed = static_cast<float>(RandomInt(16) - 8);
  }
  e.angle = static_cast<int16_t>(WrapAngle(e.angle + e.subtype * PerFrame(4, 1)));
  const int turn = InSlowMotion() ? static_cast<int>(e.speed) : static_cast<int>(e.speed * 4);
  e.param2 = static_cast<int16_t>(WrapAngle(e.param2 + turn));
  DampEffect(e.velX, 0.985);
  DampEffect(e.velY, 0.985);
}

void StepRisingSpeed(const Step& s) {  // kind 48
  EffectSlot& e = s.e;
  if (enemySlots[0].state >= ENEMY_KNOCKBACK) EndEffect(e);
  if (s.L > 276)
    e.speed =
        static_cast<float>(e.speed + (InSlowMotion() ? (s.L - 275) * 0.09 + 0.11 : (s.L - 275) * 0.09 * 4 + 0.11));
  else
    AddEffectPerFrame(e.speed, 0.8, 0.2);
}

void StepSmoke(const Step& s) {  // kind 128
  EffectSlot& e = s.e;
  if (e.param >= 100) return;
  AddEffectPerFrame(e.velY, -0.16, -0.04);
  DampEffect(e.velX, 0.98);
  if (!s.tickAt(16 - (7 * s.slot) % 12)) return;
  // Six draws in one call's arguments: last argument first.
  const auto [direction, dx, dy, speed, param, angle] = RandomArgs({360, 48, 48, 16, 19, 90});
  SpawnMovingHighEffect(direction, 130, e.x - 24 + static_cast<float>(dx), e.y - 24 + static_cast<float>(dy),
                        static_cast<float>(0.2 + 0.05 * speed), 32, 0, param, WrapAngle(675 + angle));
}

// Kinds 75, 94, 95, 96, 113 and 149 on their first step: a chain of eight
// links that keep their own places (no history, no following). False when
// the chain did not fit and the record is gone.
bool GrowLightning(EffectSlot& e) {
  e.followsChain = 1;
  e.noHistory = 1;
  AllocateEffectTrail(e, kLightningLinks, 0);
  if (e.active != 0) return true;
  EndEffect(e);
  return false;
}

// Places each link of the chain relative to the one before it. Mended: the
// game walks nine links, one past the head, and so writes into slot 0 (an
// unrelated effect); the walk stops at the head (trailLeft 0). A first link
// in slot 0 is still placed.
template <typename PlaceLink>
void ScatterLinks(EffectSlot& e, PlaceLink place) {
  EffectSlot* current = &e;
  for (int k = 0; k < kLightningWalk; ++k) {
    EffectSlot* next = EffectAt(current->trailNext);
    if (next == nullptr) return;
    place(*current, *next);
    if (next->trailLeft == 0) return;
    current = next;
  }
}

// param packs the step length a (param div 1000) and the angle spread b
// (param mod 1000).
void StepLightning(const Step& s) {  // kinds 75, 96, 113, 149
  EffectSlot& e = s.e;
  if (e.followsChain == 0) {
    if (!GrowLightning(e)) return;
    const int a = e.param / 1000;
    const int b = e.param % 1000;
    ScatterLinks(e, [a, b](const EffectSlot& current, EffectSlot& next) {
      next.angle = static_cast<int16_t>(WrapAngle(current.angle - b / 2 + RandomInt(b)));
      const int rx = RandomInt(8);
      next.x = static_cast<float>(current.x + (1 + 0.1 * rx) * a * CosOf(next.angle));
      const int ry = RandomInt(8);
      next.y = static_cast<float>(current.y + (1 + 0.1 * ry) * a * NegSinOf(next.angle));
    });
  }
  if (s.L % 2 != 0) {
    const int dx = RandomInt(6) - 3;
    e.x += static_cast<float>(dx);
    const int dy = RandomInt(6) - 3;
    e.y += static_cast<float>(dy);
  }
}

void StepStraightLightning(const Step& s) {  // kinds 94, 95
  EffectSlot& e = s.e;
  if (e.followsChain == 0) {
    if (!GrowLightning(e)) return;
    const int a = e.param / 1000;
    ScatterLinks(e, [a](const EffectSlot& current, EffectSlot& next) {
      next.angle = current.angle;
      next.x = current.x + static_cast<float>(a) * CosOf(current.angle);
      next.y = current.y + static_cast<float>(a) * NegSinOf(current.angle);
    });
  }
  if (s.tick() && s.L < 18 && s.L % 2 != 0) {
    const int b = e.param % 1000;
    // Mended: the game stores this angle unreduced, so it could leave 0..719.
    const int turn = RandomInt(b / 6);
    e.angle = static_cast<int16_t>(WrapAngle(e.angle + turn - b / 12));
    const int dx = RandomInt(b);
    e.x += static_cast<float>(dx - b / 2);
    const int dy = RandomInt(b);
    e.y += static_cast<float>(dy - b / 2);
  }
}

// The visual kinds' steps; every other kind is the scripted kinds' (which
// leave the kinds they do not know alone: those only move and age).
void StepKind(const Step& s) {
  EffectSlot& e = s.e;
  switch (e.kind) {
    case 1: StepStreak(s); break;
    case 8:
      if (e.param == 99) {
        e.subtype = static_cast<int16_t>(RandomInt(5));
        e.param = 1;
      }
      DampEffect(e.velX, 0.97);
      DampEffect(e.velY, 0.97);
      break;
    case 11:
      DampEffect(e.velX, 0.97);
      DampEffect(e.velY, 0.97);
      break;
    case 13:
      if (e.subtype == 1) {
        DampEffect(e.velX, 0.98);
        DampEffect(e.velY, 0.98);
      } else {
        DampEffect(e.velX, 0.99);
        AddEffectPerFrame(e.velY, -0.012, -0.003);
      }
      break;
    case 14: e.param2 = static_cast<int16_t>(WrapAngle(e.param2 + e.subtype * PerFrame(4, 1))); break;
    case 15:
    case 57:
    case 115: StepHopper(s, 32); break;
    case 134: StepHopper(s, 48); break;
    case 21: e.param += 1; break;
    case 28:
      if (s.tickAt(24)) {
        const int turn = WrapAngle(45 * Mod(e.param, 16));
        float vx = 4 * CosOf(turn);
        float vy = 12 * NegSinOf(turn);
        RotatePoint(vx, vy, e.angle, 0, 0);
        e.velX = vx;
        e.velY = vy;
      }
      DampEffect(e.velX, 0.97);
      DampEffect(e.velY, 0.97);
      break;
    case 31: StepSpinningDebris(s); break;
    case 36: e.param = Mod(e.param + PerFrame(12, 3), 720); break;
    case 43:
    case 103:
    case 111: AddEffectPerFrame(e.velY, 0.04, 0.01); break;
    case 48: StepRisingSpeed(s); break;
    case 60: AddEffectPerFrame(e.velY, -0.04, -0.01); break;
    case 61:
      DampEffect(e.velX, 0.995);
      AddEffectPerFrame(e.velY, -0.05, -0.0125);
      break;
    case 62: AddEffectPerFrame(e.velY, 0.08, 0.02); break;
    case 64: {
      const double t = InSlowMotion() ? s.L - 0.25 * s.subStep : s.L;
      e.param = static_cast<int32_t>(160 - 0.375 * t * t);
      break;
    }
    case 75:
    case 96:
    case 113:
    case 149: StepLightning(s); break;
    case 92:
      if (s.tickAt(2)) SpawnEffect(2, 32, e.x, e.y, 164 - RandomInt(8), static_cast<uint16_t>(e.angle), 0);
      break;
    case 94:
    case 95: StepStraightLightning(s); break;
    case 128: StepSmoke(s); break;
    case 130:
      if (s.tick() && s.L != -1) e.angle = static_cast<int16_t>(WrapAngle(e.angle - 1 + RandomInt(2)));
      break;
    case 156:
      e.velX = (static_cast<float>(mapHalfWidthPx) - e.x) / 240;
      e.velY = (340 - e.y) / 300;
      if (s.L <= 100) e.life = 900;
      if (BOSS_BATTLETIME > 0) EndEffect(e);
      break;
    default: StepScriptedEffect(e, s.slot, s.subStep); break;
  }
}

void UpdateAmbientParticles(int32_t subStep) {
  if (freezeFrames > 0) return;
  for (EffectSlot& particle : ambientParticles) {
    if (particle.active == 0) continue;
    StepAmbientParticle(particle, subStep);
    Move(particle);
    Age(particle, subStep);
  }
}

}  // namespace

void UpdateEffects() {
  const int32_t passSubStep = subStep;
  EFFECT = 0;
  for (int slot = 0; slot < EFFECT_COUNT; ++slot) {
    EffectSlot& e = effects[slot];
    if (e.active == 0) continue;
    // A hit-stop holds every kind but 21.
    if (freezeFrames > 0 && e.kind != 21) continue;
    EFFECT += 1;
    if (e.noHistory == 0) KeepHistoryAndFollow(e);
    StepKind(Step{e, slot, passSubStep, e.life});
    if (e.tailDelay == 0) Move(e);
    Age(e, passSubStep);
  }
  UpdateAmbientParticles(passSubStep);
}
