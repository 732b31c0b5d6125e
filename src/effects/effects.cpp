// Effect pool, ambient particles, power orbs and stage effects.
#include "effects/effects.h"

EffectSlot effects[EFFECT_COUNT];
int32_t EFFECT;
EffectSlot ambientParticles[AMBIENT_COUNT];

PowerOrb powerOrbs[POWER_ORB_COUNT];
int32_t ITEM;

StageEffect stageEffects[STAGE_EFFECT_COUNT];
