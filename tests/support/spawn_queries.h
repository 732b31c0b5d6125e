// Questions the boss tests ask of the recorded calls (wrap/spawn_calls.h):
// the sounds played, the attack objects spawned, the effects of a spawner and
// the quip lines started since the calls were last cleared.
#pragma once

#include <vector>

#include "wrap/spawn_calls.h"

// Fields of a recorded SpawnEnemyAttackObject call.
inline constexpr int kArgAction = 4, kArgFrame = 6, kArgTime = 7, kArgPattern = 8;

// The sound effects played, in order.
inline std::vector<double> Sounds() {
  std::vector<double> out;
  for (const SpawnCall& c : SpawnCallsOf("PlaySoundEffect")) out.push_back(c.args[0]);
  return out;
}

inline int SoundCount(int id) {
  int n = 0;
  for (const SpawnCall& c : SpawnCallsOf("PlaySoundEffect")) n += c.args[0] == id ? 1 : 0;
  return n;
}

// The spawned attack objects' calls from motion row `action`.
inline std::vector<SpawnCall> ObjectsFrom(int action) {
  std::vector<SpawnCall> out;
  for (const SpawnCall& c : SpawnCallsOf("SpawnEnemyAttackObject"))
    if (c.args[kArgAction] == action) out.push_back(c);
  return out;
}

// The patterns of the spawned attack objects (of row `action`; -1: of every row).
inline std::vector<int> ObjectPatterns(int action = -1) {
  std::vector<int> out;
  for (const SpawnCall& c : SpawnCallsOf("SpawnEnemyAttackObject"))
    if (action < 0 || c.args[kArgAction] == action) out.push_back(static_cast<int>(c.args[kArgPattern]));
  return out;
}

// Calls of `spawner` whose argument `kindArg` is `kind`.
inline int EffectCalls(const char* spawner, int kind, int kindArg = 0) {
  int n = 0;
  for (const SpawnCall& c : SpawnCallsOf(spawner)) n += c.args[kindArg] == kind ? 1 : 0;
  return n;
}

// The quip lines started, in order.
inline std::vector<double> QuipLines() {
  std::vector<double> out;
  for (const SpawnCall& c : SpawnCallsOf("TriggerQuip")) out.push_back(c.args[1]);
  return out;
}
