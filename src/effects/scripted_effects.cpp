// The scripted effect kinds: effects that drive sound, the camera and the
// screen from their own life, and effects that stand and fall with the boss
// or the character's move; and the dispatcher that hands every kind to its
// step (the launchers, beams and marks live in scripted_*.cpp). Each kind is
// a branch of the effect pass's per-kind step; the kinds no step knows only
// move and age.
#include <algorithm>

#include "effects/effects.h"
#include "effects/scripted_kinds.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/geometry.h"
#include "stage/scenario.h"
#include "stage/scenery.h"
#include "stage/sound.h"
#include "stage/stage_state.h"

namespace {

void FlashWhite(int32_t frames) { whiteFlashFrames = whiteFlashDuration = frames; }

// The stage-1 boss burst's pulse: act05 every 16 ticks from 270 down to
// 126, and a new jitter every frame.
void StepBurstPulse(const EffectStep& s) {
  if (s.tick() && s.L <= 270 && s.L >= 126 && (270 - s.L) % 16 == 0) PlayInBackground(SE_ACT05);
  const int param = RandomInt(64);
  s.e.param = param;
  const int angle = RandomInt(64);
  s.e.angle = static_cast<int16_t>(angle);
}

// The boss blast: beams thrown out while it builds, the shake growing, then
// the camera on the boss, two white flashes and slow motion.
void StepBossBlast(const EffectStep& s) {
  EffectSlot& e = s.e;
  const int32_t L = s.L;
  if (L > 30 && L < 160 && Mod(L, 4) == 1) {
    const int turn = 360 * Mod(L / 4, 2);
    const int first = RandomInt(179);
    SpawnEffect(53, 24, e.x, e.y, 0, static_cast<uint16_t>(first + turn), 0);
    const int second = RandomInt(179);
    SpawnEffect(53, 24, e.x, e.y, 0, static_cast<uint16_t>(second + turn + 180), 0);
  }
  if (L > 60) shakeFrames = std::max(shakeFrames, (160 - L) / 8);
  EnemySlot& boss = enemySlots[0];
  if (s.tickAt(160)) {
    shakeFrames = 32;
    cameraMode = CAMERA_ENEMY0;
  } else if (s.tickAt(60)) {
    FlashWhite(2);
    boss.patternArg = 0;
    shakeFrames = 48;
  } else if (s.tickAt(52)) {
    FlashWhite(16);
    boss.patternArg = 3000;
    slowMotionFrames = 48;
  }
}

// Small lightning around the point on every tick; on stage 2 the first one
// that ends says its line once.
void StepSmallLightning(const EffectStep& s) {
  EffectSlot& e = s.e;
  if (!s.tick() || s.L == -1) return;
  const auto [dx, dy, variant, length, turn] = RandomArgs({16, 64, 4, 24, 60});
  SpawnHighEffect(75, 16, e.x - 8 + static_cast<float>(dx), e.y - 64 + static_cast<float>(dy),
                  6060 + 1000 * variant + length, static_cast<uint16_t>(WrapAngle(e.angle - 30 + turn)), 0);
  if (stageNumber == 2 && e.angle == 0 && s.L == 1 && quipOnceFlags[4] == 0) {
    TriggerQuip(0, 15);
    quipOnceFlags[4] = 1;
  }
}

// A quake that starts with its sound and dies down to a light tremor.
// Kept: the sound is asked for on every frame at its life, so in slow motion
// on four frames in a row (the sound plays at most once a frame).
void StepQuake(const EffectStep& s, int32_t start, int32_t calmFrom) {
  if (Mod(s.L, 4) == 1) shakeFrames = s.L > calmFrom ? (start - s.L) / 6 : 7;
  if (s.L == start) PlayInBackground(SE_QUAKE);
}

// The boss's facing as a turn per frame: `perFrame` half-degrees to the left
// when it faces left, to the right when it faces right (`perSlowFrame` in
// slow motion).
int BossTurn(int perFrame, int perSlowFrame) {
  const int step = InSlowMotion() ? perSlowFrame : perFrame;
  return enemySlots[0].facing == 1 ? -step : step;
}

// A glow circling the boss 64 pixels out.
void StepCirclingGlow(const EffectStep& s) {
  EffectSlot& e = s.e;
  const EnemySlot& boss = enemySlots[0];
  if (BossDown()) {
    EndEffect(e);
    return;
  }
  if (s.L > 8) e.param = WrapAngle(e.param + BossTurn(24, 6));
  e.x = boss.E_X + 64 * CosOf(e.param);
  e.y = boss.E_Y - 12 + 64 * NegSinOf(e.param);
}

// The boss's shadow image: it follows the boss up and down and turns with
// its facing, and settles in its last 20 ticks (param 0), or bobs (param
// not 0).
void StepShadowImage(const EffectStep& s) {
  EffectSlot& e = s.e;
  const EnemySlot& boss = enemySlots[0];
  if (BossDown()) {
    EndEffect(e);
    return;
  }
  // Mended: the turned angle is kept within 0..719 (it ran on unreduced).
  const auto turn = [&] { e.angle = static_cast<int16_t>(WrapAngle(e.angle + BossTurn(48, 12))); };
  if (e.param != 0) {
    e.velY = 2 * CosOf(360 * s.L / 95);
    turn();
  } else if (s.L > 20) {
    e.velY = (boss.E_Y - 48 - e.y) / 60;
    turn();
  } else {
    e.velY = 0;
    e.angle = static_cast<int16_t>(355 + 10 * Mod(s.L, 2));
  }
}

// Lasts as long as the boss stands.
void StepWhileBossStands(const EffectStep& s) {
  if (BossDown())
    EndEffect(s.e);
  else if (s.L < 1000)
    s.e.life = 9000;
}

}  // namespace

void StepScriptedEffect(EffectSlot& effect, int slot, int32_t passSubStep) {
  const EffectStep s{effect, slot, passSubStep, effect.life};
  switch (effect.kind) {
    case 23:
      if (BossDown() && s.L > 12) effect.life = 12;
      break;
    case 40: StepCirclingGlow(s); break;
    case 46: StepBurstPulse(s); break;
    case 47: StepWhileBossStands(s); break;
    case 59:
      effect.y = enemySlots[0].E_Y - 8;
      StepWhileBossStands(s);
      break;
    case 89:
      if (BossDown()) EndEffect(effect);
      break;
    case 106:
      if (BossDown()) {
        EndEffect(effect);
        break;
      }
      if (s.tick() && s.L % 2 != 0) effect.param2 = static_cast<int16_t>(RandomInt(2));
      if (s.L < 500) effect.life = 900;
      break;
    case 136: StepShadowImage(s); break;
    case 145:
      // Stands while the marked-enemy event of the updraft runs.
      if (s.L > 8 && !scenery::MarkedEventRuns(6)) effect.life = 8;
      break;
    case 147:
      if (s.tick() && enemySlots[0].hitStop > 0) effect.life = s.L + 1;  // pauses with the boss
      break;
    case 170:
      // The super's target mark: gone with the super or a new target.
      if (activeSpecials[0].active == 0 || player.tmp2 > 96 || lastEnemyTarget != effect.param) EndEffect(effect);
      break;
    case 52: StepBossBlast(s); break;
    case 114: StepSmallLightning(s); break;
    case 140:
      if (shakeFrames < 4) shakeFrames = 8;
      break;
    case 154: StepQuake(s, 150, 105); break;
    case 155:
      // The quake that runs until the boss fight begins.
      StepQuake(s, 1000, 955);
      if (s.L != 1000 && s.L <= 100) effect.life = 900;
      if (BOSS_BATTLETIME > 0) EndEffect(effect);
      break;
    case 24: StepBossLauncher(s); break;
    case 30: StepBossChaser(s); break;
    case 32: StepBossSpawner(s); break;
    case 72: StepCharacterObjectDrop(s); break;
    case 78: StepChargeAndVolley(s); break;
    case 80: StepAngledLaunch(s); break;
    case 82: StepSweepingLauncher(s); break;
    case 85: StepAimedCannon(s); break;
    case 117: StepEnemyVolley(s, false); break;
    case 118: StepEnemyVolley(s, true); break;
    case 173: StepWideVolley(s); break;
    case 76:
    case 137:
    case 153:
    case 163: StepBeam(s); break;
    case 34: StepAbsorber(s); break;
    case 142: StepObjectGlow(s); break;
    case 33: StepWarningMarker(s); break;
    case 79: StepBossCentreGlow(s); break;
    case 83: StepHomingTrail(s); break;
    case 109: StepUpdraft(s); break;
    case 55: StepWanderingWisp(s); break;
    case 119: StepCharacterStatusMark(s); break;
    case 120: StepEnemyStatusMark(s); break;
    case 167: StepMoveAura(s); break;
    default: break;  // not scripted here: it only moves and ages
  }
}
