// More recorders for the gimmick behaviours' tests: orbs, the low moving
// effects, sparks and bursts, ambient particles, the character's attack
// starts and the tutorial pop-ups. Each records its arguments into the log of
// spawn_calls.h, then calls the routine itself.
#include <cstdint>

#include "effects/effects.h"
#include "player/player.h"
#include "wrap/spawn_calls.h"

extern "C" {

void __real__Z8SpawnOrbiff(int, float, float);
void __wrap__Z8SpawnOrbiff(int kind, float x, float y) {
  RecordSpawnCall("SpawnOrb", {double(kind), x, y});
  __real__Z8SpawnOrbiff(kind, x, y);
}

void __real__Z17SpawnMovingEffectiifffihii(int, int, float, float, float, int, uint8_t, int, int);
void __wrap__Z17SpawnMovingEffectiifffihii(int direction, int kind, float x, float y, float speed, int life,
                                           uint8_t ahead, int param, int angle) {
  RecordSpawnCall("SpawnMovingEffect", {double(direction), double(kind), x, y, speed, double(life), double(ahead),
                                        double(param), double(angle)});
  __real__Z17SpawnMovingEffectiifffihii(direction, kind, x, y, speed, life, ahead, param, angle);
}

void __real__Z12SpawnSparkAt10WorldPointii(WorldPoint, int, int);
void __wrap__Z12SpawnSparkAt10WorldPointii(WorldPoint at, int subtype, int angle) {
  RecordSpawnCall("SpawnSparkAt", {at.x, at.y, double(subtype), double(angle)});
  __real__Z12SpawnSparkAt10WorldPointii(at, subtype, angle);
}

void __real__Z20SpawnHitBurstAtAngle10WorldPointi(WorldPoint, int);
void __wrap__Z20SpawnHitBurstAtAngle10WorldPointi(WorldPoint at, int direction) {
  RecordSpawnCall("SpawnHitBurstAtAngle", {at.x, at.y, double(direction)});
  __real__Z20SpawnHitBurstAtAngle10WorldPointi(at, direction);
}

// The particle's x is the character's at the time of the call.
void __real__Z20SpawnAmbientParticleii(int, int);
void __wrap__Z20SpawnAmbientParticleii(int type, int param) {
  RecordSpawnCall("SpawnAmbientParticle", {double(type), double(param), player.x});
  __real__Z20SpawnAmbientParticleii(type, param);
}

void __real__Z17StartPlayerAttackR12PlayerRecordi(PlayerRecord&, int);
void __wrap__Z17StartPlayerAttackR12PlayerRecordi(PlayerRecord& record, int attackNo) {
  RecordSpawnCall("StartPlayerAttack", {double(attackNo)});
  __real__Z17StartPlayerAttackR12PlayerRecordi(record, attackNo);
}

void __real__Z17OpenTutorialPopupii(int, int);
void __wrap__Z17OpenTutorialPopupii(int channel, int id) {
  RecordSpawnCall("OpenTutorialPopup", {double(channel), double(id)});
  __real__Z17OpenTutorialPopupii(channel, id);
}

}  // extern "C"
