// Stand-ins for the effect routines: the stage frame's passes that are not
// built yet, the per-kind steps that plug into the effect pass, and the
// ambient spawner.
#include "effects/effects.h"

void GenerateAmbientParticles() {}
void DrawAmbientParticles(int) {}

// No scripted kind and no ambient type has a step yet: those records only
// move and age.
void StepScriptedEffect(EffectSlot&, int, int32_t) {}
void StepAmbientParticle(EffectSlot&, int32_t) {}

void SpawnAmbientParticle(int, int) {}
