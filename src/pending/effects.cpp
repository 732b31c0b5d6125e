// Stand-ins for the effect routines that the stage frame calls.
#include "effects/effects.h"
#include "pending/calls.h"

void UpdateOrbs() { NotePendingCall("UpdateOrbs"); }
void GenerateAmbientParticles() { NotePendingCall("GenerateAmbientParticles"); }
void UpdateEffects() { NotePendingCall("UpdateEffects"); }
void UpdateStageEffects() { NotePendingCall("UpdateStageEffects"); }
void SpawnHighEffect(int, int, float, float, int, uint16_t, int) { NotePendingCall("SpawnHighEffect"); }
void DrawStageEffects(int layer) { NotePendingCall(layer == 0 ? "DrawStageEffects0" : "DrawStageEffects1"); }
void DrawLowEffects() { NotePendingCall("DrawLowEffects"); }
void DrawHighEffects() { NotePendingCall("DrawHighEffects"); }
void DrawPowerOrbs() { NotePendingCall("DrawPowerOrbs"); }
void DrawAmbientParticles(int pass) {
  NotePendingCall(pass == 1 ? "DrawAmbientParticles1" : "DrawAmbientParticles2");
}
