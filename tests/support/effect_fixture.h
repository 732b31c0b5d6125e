// The game as the program starts it (ResetGameState: empty pools, normal
// speed), the angle tables built, and a replaceable random source that counts
// its draws: each output is the next of a fixed sequence, so a test can tell
// which draw gave which field.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "platform/random.h"
#include "player/player.h"
#include "stage/geometry.h"
#include "stage/stage_state.h"

// The value RandomInt(n) gives for one output of the generator.
inline int DrawFrom(uint32_t output, int n) {
  return n <= 0 ? 0 : static_cast<int>((static_cast<uint64_t>(output) * static_cast<uint64_t>(n + 1)) >> 32);
}

// The generator output for which RandomInt(n) gives `value` (the inverse of DrawFrom).
inline uint32_t OutputFor(int value, int n) {
  return static_cast<uint32_t>(((static_cast<uint64_t>(value) << 32) + static_cast<uint64_t>(n)) /
                               static_cast<uint64_t>(n + 1));
}

struct EffectPoolTest : ::testing::Test {
  int draws = 0;
  // Output k of the sequence (k counted from 0 for the first draw). The
  // default walks the whole range in uneven steps.
  uint32_t (*sequence)(int k) = [](int k) { return static_cast<uint32_t>(k + 1) * 0x9E3779B9u; };

  static uint32_t Next(void* user) {
    auto* self = static_cast<EffectPoolTest*>(user);
    return self->sequence(self->draws++);
  }
  uint32_t Output(int k) const { return sequence(k); }

  void SetUp() override {
    ResetGameState();
    BuildTrigTables();
    SetRandomSource(&Next, this);
  }
  void TearDown() override { SetRandomSource(nullptr, nullptr); }

  // Takes slots first..last as an unrelated effect that only ages.
  static void Occupy(int first, int last) {
    for (int slot = first; slot <= last; ++slot) {
      effects[slot].active = 1;
      effects[slot].kind = 2;
      effects[slot].life = 1000;
    }
  }
  static int ActiveCount() {
    int n = 0;
    for (const EffectSlot& e : effects) n += e.active != 0 ? 1 : 0;
    return n;
  }
  void SlowFrame(int phase) {
    slowMotionFrames = 10;
    subStep = phase;
  }
};
