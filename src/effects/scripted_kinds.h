// What the scripted effect kinds' files share: the step's view of the frame,
// the per-frame conventions and the boss template. Only src/effects/scripted_*.cpp
// include it.
#pragma once

#include <cmath>
#include <cstdint>

#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "platform/sound.h"
#include "stage/camera.h"
#include "stage/sound.h"

// What one step sees of the frame: L is the record's life as the step begins,
// "on a tick" a frame whose sub-step (read once at the start of the pass) is 0.
struct ScriptStep {
  EffectSlot& e;
  int slot;
  int32_t subStep;
  int32_t L;
  bool tick() const { return subStep == 0; }
  bool tickAt(int32_t life) const { return tick() && L == life; }
};

// "Ends": the life rule frees the record on the next tick (this one when the
// frame is a tick).
inline void EndScript(EffectSlot& e) { e.life = 1; }

// Every sound of these kinds plays with the background play type.
inline void PlayInBackground(int sound) { PlaySoundEffect(sound, PLAY_BACKGROUND); }

inline bool ScriptSlowMotion() { return slowMotionFrames > 0; }

// v changed by `perFrame`, or by `perSlowFrame` in slow motion.
inline void ScriptAddPerFrame(float& v, double perFrame, double perSlowFrame) {
  v = static_cast<float>(v + (ScriptSlowMotion() ? perSlowFrame : perFrame));
}
// v multiplied by the per-quarter-step factor k over one frame.
inline void ScriptDamp(float& v, double k) {
  v = static_cast<float>(v * (ScriptSlowMotion() ? k : std::pow(k, 4.0)));
}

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
void StepBossLauncher(const ScriptStep& s);       // 24
void StepBossChaser(const ScriptStep& s);         // 30
void StepBossSpawner(const ScriptStep& s);        // 32
void StepCharacterObjectDrop(const ScriptStep& s);  // 72
void StepAngledLaunch(const ScriptStep& s);       // 80
void StepSweepingLauncher(const ScriptStep& s);   // 82
void StepAimedCannon(const ScriptStep& s);        // 85
void StepEnemyVolley(const ScriptStep& s, bool everySixteen);  // 117, 118
void StepWideVolley(const ScriptStep& s);         // 173
void StepChargeAndVolley(const ScriptStep& s);    // 78

// Beams and absorbers (scripted_beams.cpp).
void StepBeam(const ScriptStep& s);               // 76, 137, 153, 163
void StepAbsorber(const ScriptStep& s);           // 34
void StepObjectGlow(const ScriptStep& s);         // 142

// Marks and trails that follow an enemy, the boss or the character
// (scripted_marks.cpp).
void StepWarningMarker(const ScriptStep& s);      // 33
void StepBossCentreGlow(const ScriptStep& s);     // 79
void StepHomingTrail(const ScriptStep& s);        // 83
void StepUpdraft(const ScriptStep& s);            // 109
void StepWanderingWisp(const ScriptStep& s);      // 55
void StepCharacterStatusMark(const ScriptStep& s);  // 119
void StepEnemyStatusMark(const ScriptStep& s);    // 120
void StepMoveAura(const ScriptStep& s);           // 167
