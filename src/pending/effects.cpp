// Stand-ins for the effect routines: the stage frame's passes that are not
// built yet, the ambient particles' step that plugs into the effect pass, and
// the ambient spawner.
#include "effects/effects.h"

void GenerateAmbientParticles() {}
void DrawAmbientParticles(int) {}

// No ambient type has a step yet: those records only move and age.
void StepAmbientParticle(EffectSlot&, int32_t) {}

void SpawnAmbientParticle(int, int) {}
