// The running attacks' shared conventions and effect groups, and the one
// entry that picks an attack's script.
#include <cmath>
#include <utility>

#include "common/arith.h"
#include "platform/random.h"
#include "player/behaviour_common.h"
#include "stage/stage_state.h"

namespace {

// The copy of the character that "spawn from action" hands to the spawner.
PlayerRecord spawnSource;

// Attack numbers of the script groups (attack n plays action n + 8).
constexpr int LAST_CLOSE_ATTACK = 20;
constexpr int FIRST_GAUGE_ATTACK = 21;
constexpr int LAST_GAUGE_ATTACK = 27;
constexpr int FIRST_SUPER = 29;
constexpr int LAST_SUPER = 40;

void SpawnPuff(EffectLayer layer, float x, float y, int direction, float speed, int thirdBase) {
  // Two random draws, bounded by 4 and 719: the first plus thirdBase becomes the puff's value and
  // the second its angle, so a thirdBase of 8 gives values from 8 up to 8 plus the top of rand(4).
  const auto [third, fourth] = RandomArgs({4, 719});
  SpawnMovingOn(layer, direction, 20, x, y, speed, 24, third + thirdBase, fourth);
}

}  // namespace

// ---------------------------------------------------------------------------
// Conventions
// ---------------------------------------------------------------------------

void DampSpeed(float& v, float k) {
  // PlayerQuarterSteps sets how many times v is multiplied; k = 0.98 over four steps leaves about
  // 0.922 of the speed, and over one step in slow motion 0.98.
  for (int i = 0; i < PlayerQuarterSteps(); ++i) v *= k;
}

void DampSpeeds(PlayerRecord& r, float k, bool snap) {
  DampSpeed(r.dx, k);
  DampSpeed(r.dy, k);
  if (!snap) return;
  // The snap is tested after damping, so a speed damped below 0.125 this frame stops at once; 0.1
  // becomes 0, while -0.2 survives.
  if (std::fabs(r.dx) < 0.125f) r.dx = 0;
  if (std::fabs(r.dy) < 0.125f) r.dy = 0;
}

// Gravity 0.08 adds 0.02 to dy on a slow-motion frame.
void ApplyGravity(PlayerRecord& r, float g) { r.dy += PlayerSlowMotion() ? g / 4 : g; }

void TakeOff(PlayerRecord& r) {
  // jumpf = 1 marks the character airborne; RunJAD1 treats jumpf == 0 as having landed.
  r.jumpf = 1;
  r.slopef = 0;
  r.state = PSTATE_AIR_ATTACK;
}

void SpawnObjectAs(PlayerRecord& r, int p, int action) {
  // The spawner reads its motion header and frame tables by the record's action and current frame,
  // so the object takes `action`'s data at the record's frame; the action is put back so the
  // running script keeps its own.
  const uint8_t kept = r.action;
  r.action = static_cast<uint8_t>(action);
  SpawnPlayerAttackObject(r, p);
  r.action = kept;
}

void SpawnObjectFrom(const PlayerRecord& r, int p, int action) {
  // Frame and time are zeroed so the object takes frame 0 of `action`; hitRepeat and the rest are
  // copied from r unchanged.
  spawnSource = r;
  spawnSource.action = static_cast<uint8_t>(action);
  spawnSource.frame = 0;
  spawnSource.time = 0;
  SpawnPlayerAttackObject(spawnSource, p);
}

EnemySlot* RememberedTarget() { return EnemyAt(lastEnemyTarget); }

// ---------------------------------------------------------------------------
// Effect groups
// ---------------------------------------------------------------------------

void SpawnRestingEffect(EffectLayer layer, int kind, int life, float x, float y, int param, int angle) {
  // Both spawners take a 16-bit angle, so the int is narrowed once here.
  const auto a = static_cast<uint16_t>(angle);
  if (layer == LAYER_HIGH)
    SpawnHighEffect(kind, life, x, y, param, a, 0);
  else
    SpawnEffect(kind, life, x, y, param, a, 0);
}

void SpawnMovingOn(EffectLayer layer, int direction, int kind, float x, float y, float speed, int life, int param,
                   int angle) {
  if (layer == LAYER_HIGH)
    SpawnMovingHighEffect(direction, kind, x, y, speed, life, 1, param, angle);
  else
    SpawnMovingEffect(direction, kind, x, y, speed, life, 1, param, angle);
}

void SpawnTrailSpark(EffectLayer layer, float x, float y, int spread, int base) {
  // The value is rand(spread) + base and the angle rand(719); life is fixed at 24.
  const auto [value, angle] = RandomArgs({spread, 719});
  SpawnRestingEffect(layer, 19, 24, x, y, value + base, angle);
}

void SpawnDustParticles(EffectLayer layer, float x, float y, int facing) {
  for (int i = 0; i < 16; ++i) {
    const auto [spread, speed, fourth] = RandomArgs({179, 48, 719});
    // With facing below 0 the base alternates 0 and 180 by i (i = 3 and a draw of 50 gives (50 +
    // 540) mod 360 = 230); with facing 1 every particle uses base 180.
    const int base = facing < 0 ? 180 * i : 180 * facing;
    // Speed runs from 1.0 up to 1.0 + 48 * 0.025 = 2.2; the value passed below is 0 for the first
    // eight particles and 1 for the last eight.
    const float v = static_cast<float>(speed) * 0.025f + 1.0f;
    SpawnMovingOn(layer, Mod(spread + base, 360), 15, x, y + 32, v, 32, i / 8, fourth);
  }
}

void SpawnDustPuffs(EffectLayer layer, float x, float y) {
  // The outer puffs move at 0.2 with a base of 12; the inner two rest with a base of 8.
  SpawnPuff(layer, x - 18, y + 32, 360, 0.2f, 12);
  SpawnPuff(layer, x - 8, y + 32, 0, 0.0f, 8);
  SpawnPuff(layer, x + 8, y + 32, 0, 0.0f, 8);
  SpawnPuff(layer, x + 18, y + 32, 0, 0.2f, 12);
}

void SpawnDustBurst(float x, float y) {
  SpawnEffect(17, 48, x, y - 18, 0, 0, 0);
  SpawnDustParticles(LAYER_LOW, x, y);
  SpawnDustPuffs(LAYER_LOW, x, y);
}

void SpawnPuffRing(float x, float y, int inner, int outer) {
  SpawnPuff(LAYER_LOW, x + 10, y + 20, 0, 0.2f, inner);
  SpawnPuff(LAYER_LOW, x - 10, y + 20, 360, 0.2f, inner);
  SpawnPuff(LAYER_LOW, x + 14, y + 18, 0, 0.6f, outer);
  SpawnPuff(LAYER_LOW, x - 14, y + 18, 360, 0.6f, outer);
  SpawnPuff(LAYER_LOW, x + 16, y + 18, 0, 0.8f, outer);
  SpawnPuff(LAYER_LOW, x - 16, y + 18, 360, 0.8f, outer);
}

void SpawnTakeoffPuffs(float x, float y, int angleRange) {
  // Right puff at x + 8 with direction 0, left puff at x - 8 with direction 360; each draws its
  // own two random values.
  for (const auto& [dx, direction] : {std::pair{8.0f, 0}, std::pair{-8.0f, 360}}) {
    const auto [third, fourth] = RandomArgs({4, angleRange});
    SpawnMovingEffect(direction, 20, x + dx, y + 30, 0.1f, 24, 1, third + 8, fourth);
  }
  const auto [value, angle] = RandomArgs({4, angleRange});
  SpawnEffect(20, 24, x, y + 30, value + 8, static_cast<uint16_t>(angle), 0);
}

void SpawnFistFlash(const PlayerRecord& r) {
  const int angle = RandomInt(719);
  // 36 px ahead of the character; the param is 0 facing right and 360 facing left.
  SpawnHighEffect(26, 8, r.x + 36 * Sign(r), r.y - 12, 360 * r.facing, static_cast<uint16_t>(angle), 0);
}

void SpawnStarBurst(float x, float y) {
  // Angles r, r + 240 and r + 480 share out the 0..719 range in thirds, r2 and r2 + 360 in halves;
  // the largest, 239 + 480, is 719.
  const int r = RandomInt(239);
  for (int k = 0; k < 3; ++k) SpawnHighEffect(96, 16, x, y, 56120, static_cast<uint16_t>(r + 240 * k), 0);
  const int r2 = RandomInt(359);
  for (int k = 0; k < 2; ++k) SpawnHighEffect(96, 16, x, y, 32090, static_cast<uint16_t>(r2 + 360 * k), 0);
  const int r3 = RandomInt(719);
  SpawnHighEffect(96, 16, x, y, 16060, static_cast<uint16_t>(r3), 0);
}

void SpawnDustPair(float x, float y, int life) {
  const int first = RandomInt(20);
  SpawnHighEffect(100, life, x, y, first + 80, 0, 0);
  const int second = RandomInt(20);
  SpawnHighEffect(100, life, x, y, second + 260, 0, 0);
}

// ---------------------------------------------------------------------------
// The gauge attacks' trails
// ---------------------------------------------------------------------------

bool TrailsShown() { return !(stageNumber == 0 && areaNumber == 0); }

void RunB1Trail(const PlayerRecord& r, float shift) {
  // Sparks appear only on ticks, so a slow-motion frame without a tick leaves none.
  if (!TrailsShown() || !PlayerTick()) return;
  const float s = Sign(r);
  const auto t = static_cast<float>(r.time);
  // The spark base grows with the frame: 36 in frame 3, 48 in frame 4, 60 in frame 5.
  const int base = 12 * r.frame;
  switch (r.frame) {
    case 2:
      if (r.time == 7) {
        const int value = RandomInt(6);
        SpawnHighEffect(19, 24, r.x - 38 * s, r.y - 22, value + 20, 0, 0);
      }
      break;
    case 3:
      for (int k = 0; k < 2; ++k)
        SpawnTrailSpark(LAYER_HIGH, r.x + s * (20 * t - 16 + shift), r.y + 4 * t - 16, 12, base);
      break;
    case 4: SpawnTrailSpark(LAYER_LOW, r.x + s * (20 * t + 24 + shift), r.y + 4 * t - 8, 12, base); break;
    case 5: SpawnTrailSpark(LAYER_LOW, r.x + s * (10 * t + 48), r.y, 12, base); break;
    default: break;
  }
}

// Unlike B1, the bases are fixed per frame and nothing is shifted.
void RunB2Trail(const PlayerRecord& r) {
  if (!TrailsShown() || !PlayerTick()) return;
  const float s = Sign(r);
  const auto t = static_cast<float>(r.time);
  switch (r.frame) {
    case 2:
      if (r.time == 1) {
        const int value = RandomInt(6);
        SpawnHighEffect(19, 24, r.x - 46 * s, r.y - 44, value + 20, 0, 0);
      }
      break;
    case 3:
      for (int k = 0; k < 2; ++k) SpawnTrailSpark(LAYER_LOW, r.x + s * (27 * t - 18), r.y + 6 * t - 36, 12, 36);
      break;
    case 4: SpawnTrailSpark(LAYER_HIGH, r.x + s * (20 * t + 36), r.y + 6 * t - 14, 12, 52); break;
    // 104 - 36t pulls frame 5's sparks back toward the character as time grows.
    case 5: SpawnTrailSpark(LAYER_HIGH, r.x + s * (104 - 36 * t), r.y + 5 * t + 14, 12, 56); break;
    default: break;
  }
}

void RunB3Spiral(const PlayerRecord& r) {
  // Only frame 2, ticks with time 0..39.
  if (!TrailsShown() || !PlayerTick() || r.frame != 2 || r.time > 39) return;
  const int t = r.time;
  // m cycles 0..4 every five ticks, and Mod(t, 10) switches between the two arms every five ticks.
  const int m = Mod(t, 5);
  int d;
  if (Mod(t, 10) < 5)
    d = r.facing == 0 ? Mod(600 + 36 * m, 720) : 480 - 36 * m;
  else
    d = r.facing == 0 ? Mod(840 - 36 * m, 720) : 210 + 36 * m;
  // For t = 7 facing right: m = 2, the second arm gives d = Mod(768, 720) = 48, rho = 62.5 and
  // speed 1.25; facing left d would be 282.
  const float rho = 12.5f * static_cast<float>(m + 3);
  // The offset is truncated to whole pixels before being added to the position.
  const float x = r.x + static_cast<float>(TruncToInt32(rho * CosOf(d)));
  const float y = r.y + static_cast<float>(TruncToInt32(rho * NegSinOf(d) - 8));
  const auto [third, fourth] = RandomArgs({6, 719});
  SpawnMovingHighEffect(d, 19, x, y, 0.25f * static_cast<float>(m + 3), 24, 1, third + 6 * m + 16, fourth);
}

// ---------------------------------------------------------------------------
// The entry
// ---------------------------------------------------------------------------

void RunPlayerAttackBehaviour(PlayerRecord& record) {
  PlayerRecord& r = record;
  // Any number up to 20, negatives included, goes to the close attacks; 28, lying between the
  // gauge and super ranges, falls through to RunScriptedAction.
  const int n = r.attackNo;
  if (n <= LAST_CLOSE_ATTACK)
    RunCloseAttack(r);
  else if (n >= FIRST_GAUGE_ATTACK && n <= LAST_GAUGE_ATTACK)
    RunGaugeAttack(r);
  else if (n >= FIRST_SUPER && n <= LAST_SUPER)
    RunSuperTimeline(r);
  else
    RunScriptedAction(r);  // 41 and 69..71; the rest have no script
}
