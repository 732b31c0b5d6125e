// What a per-kind step of the effect pass sees of the frame and the
// conventions it works by, shared by the visual kinds' steps and the
// scripted kinds'.
#pragma once

#include <cmath>
#include <cstdint>

#include "effects/effects.h"
#include "frame/frame_state.h"

// L is the record's life as the step begins; "on a tick" is a frame whose
// sub-step (read once at the start of the pass) is 0.
struct EffectStep {
  EffectSlot& e;
  int slot;
  int32_t subStep;
  int32_t L;
  bool tick() const { return subStep == 0; }
  bool tickAt(int32_t life) const { return tick() && L == life; }
};

// Speeds are per quarter step: four quarter steps a frame at normal speed,
// one in slow motion (InSlowMotion).
//
// v multiplied by the per-quarter-step factor k over one frame.
inline void DampEffect(float& v, double k) { v = static_cast<float>(v * (InSlowMotion() ? k : std::pow(k, 4.0))); }
// v changed by `perFrame`, or by `perSlowFrame` in slow motion.
inline void AddEffectPerFrame(float& v, double perFrame, double perSlowFrame) {
  v = static_cast<float>(v + (InSlowMotion() ? perSlowFrame : perFrame));
}
// To end a record: it is freed by the life rule on the next tick (this one
// when the frame is a tick).
inline void EndEffect(EffectSlot& e) { e.life = 1; }
