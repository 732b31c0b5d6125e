// What the set-up, motion and hit effects of the character's attack objects
// share: the facing sign, shake and freeze raises, velocity along an angle,
// the birth and trail particles and the child objects spawned from a copy of
// the character.
#pragma once

#include "frame/frame_state.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/geometry.h"

// +1 for an object facing right, -1 facing left.
inline int FacingSign(const AttackObject& o) { return 1 - 2 * o.facing; }
inline float FacingSignF(const AttackObject& o) { return static_cast<float>(FacingSign(o)); }

// "Freeze >= n": raised to n when lower.
inline void RaiseFreeze(int n) {
  if (freezeFrames < n) freezeFrames = n;
}

// velX, velY = speed along the object's angle.
inline void VelocityAlongAngle(AttackObject& o) {
  o.velX = CosOf(o.angle) * o.speed;
  o.velY = NegSinOf(o.angle) * o.speed;
}

// Places the object on the ellipse (cos e * rx, -sin e * ry) turned by r
// about the anchor (the blades that circle the character or a carrier).
inline void PlaceOnEllipse(AttackObject& o, int e, int r, float rx, float ry, float anchorX, float anchorY) {
  float x = CosOf(e) * rx;
  float y = NegSinOf(e) * ry;
  RotatePoint(x, y, r, anchorX, anchorY);
  o.posX = x;
  o.posY = y;
}

// A point flash of the screen-effect kind at a world point (clamped to the view).
inline void PointFlash(int kind, int frames, int param, float x, float y) {
  RequestScreenEffect(kind, frames, param, x, y);
}

// The muzzle effect of a shot: a resting kind-12 glow along its angle.
void SpawnMuzzleEffect(const AttackObject& o);
// A kind-11 particle left by a flying object: direction base + rand(spread)
// (mod 720), speed 1 + rand(speedSteps) * speedStep, life 16, the speed drawn
// first.
void SpawnTrailParticle(float x, float y, int base, int spread, int speedSteps, float speedStep);
// The usual trail particle: within 20 of the object's own angle,
// speed 1 + rand(8) * 0.1.
inline void SpawnTrailParticle(const AttackObject& o, int speedSteps = 8, float speedStep = 0.1f) {
  SpawnTrailParticle(o.posX, o.posY, o.angle + 700, 40, speedSteps, speedStep);
}

// A child object of action `action` from a copy of the live character with
// frame and time 0, placed at (x, y) (or where the character stands when
// atCharacter is set), given to the spawner with `param`.
void SpawnChildObject(int action, int param, float x, float y, bool atCharacter = false);

// The rest of one hit after the damage, inside the object's enemy pass: the
// enemy's reaction by hit kind, the hit-stop of both sides, the per-attack
// effects, the drops of a defeated enemy and the end of a boss phase.
// lifeBefore is the enemy's life before the hit. Returns the slot after
// which the pass goes on (slot itself, or further when the hit cleared slots).
int RunHitAftermath(AttackObject& o, int slot, int lifeBefore);
