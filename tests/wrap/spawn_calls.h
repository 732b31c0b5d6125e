// The calls a test program makes of the spawners, the quip and the sound
// effects, and of the three gimmick behaviours, seen through the linker's
// --wrap (tests/CMakeLists.txt lists the programs and the routines). Each
// call is recorded with its arguments, then handed to the routine itself;
// the gimmick behaviours are recorded only and leave early when told to.
#pragma once

#include <string>
#include <vector>

struct SpawnCall {
  std::string name;  // "SpawnMovingHighEffect", "SpawnEffect", ...
  std::vector<double> args;
};

// Calls since the last ClearSpawnCalls, in order.
const std::vector<SpawnCall>& SpawnCalls();
void ClearSpawnCalls();
// The recorded calls of one routine.
std::vector<SpawnCall> SpawnCallsOf(const std::string& name);
int SpawnCallCount(const std::string& name);
// Adds a call to the record (for the recorders of other files).
void RecordSpawnCall(const char* name, std::vector<double> args);

// Gimmick behaviours: recorded as "UpdateTrapGimmick" etc. with the
// instance's type; a call for an instance of type `leaveEarlyType` reports
// that it left early.
inline int leaveEarlyType = -1;
