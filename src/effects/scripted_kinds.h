// What the scripted effect kinds' files share: the sound's play type, the
// boss's fall and the boss template. Only src/effects/scripted_*.cpp
// include it.
#pragma once

#include <cstdint>

#include "effects/effect_step.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "platform/sound.h"
#include "stage/camera.h"
#include "stage/sound.h"

// Every sound of these kinds plays with the background play type.
inline void PlayInBackground(int sound) { PlaySoundEffect(sound, PLAY_BACKGROUND); }

// Kinds that end once the boss is knocked down or beaten.
inline bool BossDown() { return enemySlots[0].state >= ENEMY_KNOCKBACK; }

// A copy of the boss's slot standing at the effect with `action` and
// `facing`, at the start of the action's first frame: what a boss launcher
// hands to the enemy attack-object spawner.
inline EnemySlot BossTemplate(const EffectSlot& e, int action, int facing) {
  EnemySlot copy = enemySlots[0];
  copy.E_X = e.x;
  copy.E_Y = e.y;
  copy.frame = 0;
  copy.E_TIME = 0;
  copy.action = static_cast<uint8_t>(action);
  copy.facing = static_cast<uint8_t>(facing);
  return copy;
}

// The kinds' step groups, each in its own file; the dispatcher in
// scripted_effects.cpp picks one by kind.
void StepBossLauncher(const EffectStep& s);                    // 24
void StepBossChaser(const EffectStep& s);                      // 30
void StepBossSpawner(const EffectStep& s);                     // 32
void StepCharacterObjectDrop(const EffectStep& s);             // 72
void StepAngledLaunch(const EffectStep& s);                    // 80
void StepSweepingLauncher(const EffectStep& s);                // 82
void StepAimedCannon(const EffectStep& s);                     // 85
void StepEnemyVolley(const EffectStep& s, bool everySixteen);  // 117, 118
void StepWideVolley(const EffectStep& s);                      // 173
void StepChargeAndVolley(const EffectStep& s);                 // 78

// Beams and absorbers (scripted_beams.cpp).
void StepBeam(const EffectStep& s);        // 76, 137, 153, 163
void StepAbsorber(const EffectStep& s);    // 34
void StepObjectGlow(const EffectStep& s);  // 142

// Marks and trails that follow an enemy, the boss or the character
// (scripted_marks.cpp).
void StepWarningMarker(const EffectStep& s);        // 33
void StepBossCentreGlow(const EffectStep& s);       // 79
void StepHomingTrail(const EffectStep& s);          // 83
void StepUpdraft(const EffectStep& s);              // 109
void StepWanderingWisp(const EffectStep& s);        // 55
void StepCharacterStatusMark(const EffectStep& s);  // 119
void StepEnemyStatusMark(const EffectStep& s);      // 120
void StepMoveAura(const EffectStep& s);             // 167
