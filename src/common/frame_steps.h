// Frame-order markers. The stage frame and the stage renderer call each step
// that another subsystem owns through FRAME_STEP, so that a test can record in
// which order a frame reaches its steps, whatever the routines themselves do:
//
//   FRAME_STEP(UpdatePlayer)(player);
//   if (FRAME_STEP(TickScenario)(scenarioPart) == 1) ...
//   FRAME_STEP_AS("DrawStageEffects1", DrawStageEffects)(1);   // one routine, two steps
//
// A new call of another subsystem's routine in those frames gets a marker too.
// Every build is the same: a marker records nothing until a test installs a
// recorder, and costs one check of a null pointer until then.
#pragma once

using FrameStepRecorder = void (*)(const char* name);
// Set by the tests' harness; nothing is recorded while it is null.
inline FrameStepRecorder frameStepRecorder = nullptr;

inline void NoteFrameStep(const char* name) {
  if (frameStepRecorder != nullptr) frameStepRecorder(name);
}

#define FRAME_STEP(routine) (NoteFrameStep(#routine), routine)
#define FRAME_STEP_AS(name, routine) (NoteFrameStep(name), routine)
