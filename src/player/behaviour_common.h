// What the running attacks' own scripts share: the moments they act on, the
// facing sign, damping and gravity, the ways of spawning extra objects, and
// the groups of effects several scripts leave (dust, puffs, flashes, stars,
// the gauge attacks' trails and spiral).
#pragma once

#include "effects/effects.h"
#include "frame/frame_state.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "player/player.h"
#include "player/player_common.h"
#include "stage/camera.h"
#include "stage/sound.h"

// The attack number of the attack that plays `action`.
constexpr int AttackNo(PlayerAction action) { return action - A1; }

// On a tick whose time is t.
inline bool At(const PlayerRecord& r, int32_t t) { return PlayerTick() && r.time == t; }
// On a tick of frame f whose time is t.
inline bool AtFrame(const PlayerRecord& r, int f, int32_t t) { return r.frame == f && At(r, t); }
inline bool InFrames(const PlayerRecord& r, int first, int last) { return r.frame >= first && r.frame <= last; }

// +1 facing right, -1 facing left: forward speeds and offsets are multiplied by it.
inline float Sign(const PlayerRecord& r) { return r.facing == 0 ? 1.0f : -1.0f; }

// Both speeds multiplied by k once per quarter step of the frame (k^4, or k
// in slow motion); with `snap`, a speed below 0.125 in size then stops.
void DampSpeeds(PlayerRecord& r, float k, bool snap = false);
// The same on one speed.
void DampSpeed(float& v, float k);
// y speed += g per frame, g / 4 in slow motion.
void ApplyGravity(PlayerRecord& r, float g);
// Leaves the ground: airborne, off its slope, in the air-attack state.
void TakeOff(PlayerRecord& r);

// "Shake >= n" raises the shake to n; "shake := n" sets it.
inline void ShakeAtLeast(int n) {
  if (shakeFrames < n) shakeFrames = n;
}
inline void PlaySound(int id) { PlaySoundEffect(id, PLAY_BACKGROUND); }
// A point effect (the zoomed copies about a world point) for 12 frames.
inline void PointEffect(float x, float y) { RequestScreenEffect(SCREEN_FX_POINT, 12, 0, x, y); }
inline void SlowMotionAtLeast(int32_t frames) {
  if (slowMotionFrames < frames) slowMotionFrames = frames;
}

// An object from the record as it stands, with set-up parameter p.
inline void SpawnObject(const PlayerRecord& r, int p) { SpawnPlayerAttackObject(r, p); }
// The same with the record's action set to `action` for the call.
void SpawnObjectAs(PlayerRecord& r, int p, int action);
// From a copy of the record at frame 0, time 0 of `action` (the record is untouched).
void SpawnObjectFrom(const PlayerRecord& r, int p, int action);

// The remembered target, or nullptr when it names no enemy slot.
EnemySlot* RememberedTarget();

// Which layer an effect group goes to.
enum EffectLayer : uint8_t { LAYER_LOW, LAYER_HIGH };

// A resting effect of kind 19 (life 24) with a random value of `spread`
// above `base` and a random angle, on either layer.
void SpawnTrailSpark(EffectLayer layer, float x, float y, int spread, int base);
// A resting effect on either layer.
void SpawnRestingEffect(EffectLayer layer, int kind, int life, float x, float y, int param, int angle);
// A moving effect (ahead) on either layer.
void SpawnMovingOn(EffectLayer layer, int direction, int kind, float x, float y, float speed, int life, int param,
                   int angle);

// The 16 burst particles of kind 15 from (x, y + 32): particle i heads at
// (rand(179) + 180 i) mod 360, or (rand(179) + 180 facing) mod 360 when
// `facing` is 0 or 1 (a value below 0 spreads them).
void SpawnDustParticles(EffectLayer layer, float x, float y, int facing = -1);
// The four puffs of kind 20 about x at y + 32, the outer ones sliding out.
void SpawnDustPuffs(EffectLayer layer, float x, float y);
// A resting kind-17 flash at (x, y - 18), the 16 particles and the four puffs.
void SpawnDustBurst(float x, float y);
// Six puffs of kind 20 sliding out from (x, y) at three distances; the
// inner pair's third value is rand(4) + inner, the others' rand(4) + outer.
void SpawnPuffRing(float x, float y, int inner = 12, int outer = 16);
// Two puffs sliding apart at the feet and one at rest between them; their
// angles are rand(angleRange).
void SpawnTakeoffPuffs(float x, float y, int angleRange = 719);
// The flash of a fist just ahead of the character.
void SpawnFistFlash(const PlayerRecord& r);
// Six rotating stars of kind 96 in three sizes.
void SpawnStarBurst(float x, float y);
// Two kind-100 dust clouds at (x, y) with values rand(20) + 80 and rand(20) + 260.
void SpawnDustPair(float x, float y, int life);

// The gauge attacks' trails: B1's (frames 3 and 4 shifted `shift` px
// forward), B2's, and B3's spiral, on this tick. None in stage 0, area 0.
bool TrailsShown();
void RunB1Trail(const PlayerRecord& r, float shift);
void RunB2Trail(const PlayerRecord& r);
void RunB3Spiral(const PlayerRecord& r);

// The scripts by group, chosen by attack number.
void RunCloseAttack(PlayerRecord& r);
void RunGaugeAttack(PlayerRecord& r);
void RunSuperTimeline(PlayerRecord& r);
void RunScriptedAction(PlayerRecord& r);
