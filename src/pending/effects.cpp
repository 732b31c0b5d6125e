// Stand-ins for the effect routines: the stage frame's passes and the spawners
// that every subsystem calls.
#include "effects/effects.h"
#include "common/slots.h"
#include "pending/calls.h"

void UpdateOrbs() { NotePendingCall("UpdateOrbs"); }
void GenerateAmbientParticles() { NotePendingCall("GenerateAmbientParticles"); }
void UpdateEffects() { NotePendingCall("UpdateEffects"); }
void UpdateStageEffects() { NotePendingCall("UpdateStageEffects"); }
void DrawStageEffects(int layer) { NotePendingCall(layer == 0 ? "DrawStageEffects0" : "DrawStageEffects1"); }
void DrawLowEffects() { NotePendingCall("DrawLowEffects"); }
void DrawHighEffects() { NotePendingCall("DrawHighEffects"); }
void DrawPowerOrbs() { NotePendingCall("DrawPowerOrbs"); }
void DrawAmbientParticles(int pass) {
  NotePendingCall(pass == 1 ? "DrawAmbientParticles1" : "DrawAmbientParticles2");
}

void SpawnEffect(int, int, float, float, int, uint16_t, int) { NotePendingCall("SpawnEffect"); }
void SpawnHighEffect(int, int, float, float, int, uint16_t, int) { NotePendingCall("SpawnHighEffect"); }
void SpawnMovingEffect(int, int, float, float, float, int, uint8_t, int, int) { NotePendingCall("SpawnMovingEffect"); }
void SpawnMovingHighEffect(int, int, float, float, float, int, uint8_t, int, int) {
  NotePendingCall("SpawnMovingHighEffect");
}
void SpawnEffect33(int, int, float, float, int) { NotePendingCall("SpawnEffect33"); }
void SpawnSparkAt(WorldPoint, int, int) { NotePendingCall("SpawnSparkAt"); }
int SpawnSparkTowardEnemy(const EnemySlot&, WorldPoint, int, int) {
  NotePendingCall("SpawnSparkTowardEnemy");
  return NO_SLOT;
}
int SpawnSparkBetween(WorldPoint, WorldPoint, int, int) {
  NotePendingCall("SpawnSparkBetween");
  return NO_SLOT;
}
int SpawnFlashBetween(WorldPoint, WorldPoint) {
  NotePendingCall("SpawnFlashBetween");
  return NO_SLOT;
}
int SpawnFlashTowardEnemy(const EnemySlot&, WorldPoint) {
  NotePendingCall("SpawnFlashTowardEnemy");
  return NO_SLOT;
}
void SpawnHitBurstAtAngle(WorldPoint, int) { NotePendingCall("SpawnHitBurstAtAngle"); }
int SpawnHitBurstFromEnemy(const EnemySlot&, WorldPoint, int, uint8_t) {
  NotePendingCall("SpawnHitBurstFromEnemy");
  return NO_SLOT;
}
int SpawnHitBurstBetween(WorldPoint, WorldPoint, int) {
  NotePendingCall("SpawnHitBurstBetween");
  return NO_SLOT;
}
void SpawnAppearPuff(const EnemySlot&) { NotePendingCall("SpawnAppearPuff"); }
void SpawnDefeatBurst(const EnemySlot&) { NotePendingCall("SpawnDefeatBurst"); }
void SpawnPlayerPuff(const PlayerRecord&) { NotePendingCall("SpawnPlayerPuff"); }

void SpawnOrb(int, float, float) { NotePendingCall("SpawnOrb"); }
void TurnEnemyShotsIntoOrbs() { NotePendingCall("TurnEnemyShotsIntoOrbs"); }
void SpawnAmbientParticle(int, int) { NotePendingCall("SpawnAmbientParticle"); }
void SpawnStageEffect(uint8_t, int32_t, float, float) { NotePendingCall("SpawnStageEffect"); }
