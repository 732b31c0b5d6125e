// Effect pool, ambient particles, power orbs and stage effects.
#include "effects/effects.h"

#include "frame/game_state.h"

EffectSlot effects[EFFECT_COUNT];
int32_t EFFECT;
EffectSlot ambientParticles[AMBIENT_COUNT];

PowerOrb powerOrbs[POWER_ORB_COUNT];
int32_t ITEM;

StageEffect stageEffects[STAGE_EFFECT_COUNT];

void ResetEffectsState() {
  ResetGlobal(effects);
  EFFECT = 0;
  ResetGlobal(ambientParticles);
  ResetGlobal(powerOrbs);
  ITEM = 0;
  ResetGlobal(stageEffects);
}
