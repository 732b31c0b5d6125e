// Stand-ins for the effect routines: the stage frame's passes that are not
// built yet, the per-kind steps that plug into the effect pass, and the orb
// and ambient spawners.
#include "effects/effects.h"

void UpdateOrbs() {}
void GenerateAmbientParticles() {}
void DrawPowerOrbs() {}
void DrawAmbientParticles(int) {}

// No scripted kind and no ambient type has a step yet: those records only
// move and age.
void StepScriptedEffect(EffectSlot&, int, int32_t) {}
void StepAmbientParticle(EffectSlot&, int32_t) {}

void SpawnOrb(int, float, float) {}
void TurnEnemyShotsIntoOrbs() {}
void SpawnAmbientParticle(int, int) {}
