// Stand-ins for the effect routines: the stage frame's passes and the spawners
// that every subsystem calls.
#include "effects/effects.h"
#include "common/slots.h"

void UpdateOrbs() {}
void GenerateAmbientParticles() {}
void UpdateEffects() {}
void UpdateStageEffects() {}
void DrawStageEffects(int) {}
void DrawLowEffects() {}
void DrawHighEffects() {}
void DrawPowerOrbs() {}
void DrawAmbientParticles(int) {}

void SpawnEffect(int, int, float, float, int, uint16_t, int) {}
void SpawnHighEffect(int, int, float, float, int, uint16_t, int) {}
void SpawnMovingEffect(int, int, float, float, float, int, uint8_t, int, int) {}
void SpawnMovingHighEffect(int, int, float, float, float, int, uint8_t, int, int) {}
void SpawnEffect33(int, int, float, float, int) {}
void SpawnSparkAt(WorldPoint, int, int) {}
int SpawnSparkTowardEnemy(const EnemySlot&, WorldPoint, int, int) { return NO_SLOT; }
int SpawnSparkBetween(WorldPoint, WorldPoint, int, int) { return NO_SLOT; }
int SpawnFlashBetween(WorldPoint, WorldPoint) { return NO_SLOT; }
int SpawnFlashTowardEnemy(const EnemySlot&, WorldPoint) { return NO_SLOT; }
void SpawnHitBurstAtAngle(WorldPoint, int) {}
int SpawnHitBurstFromEnemy(const EnemySlot&, WorldPoint, int, uint8_t) { return NO_SLOT; }
int SpawnHitBurstBetween(WorldPoint, WorldPoint, int) { return NO_SLOT; }
void SpawnAppearPuff(const EnemySlot&) {}
void SpawnDefeatBurst(const EnemySlot&) {}
void SpawnPlayerPuff(const PlayerRecord&) {}

void SpawnOrb(int, float, float) {}
void TurnEnemyShotsIntoOrbs() {}
void SpawnAmbientParticle(int, int) {}
void SpawnStageEffect(uint8_t, int32_t, float, float) {}
