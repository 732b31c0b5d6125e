// Clocks, waits and the local time.
#pragma once

#include <cstdint>

// Microseconds on a monotonic clock.
int64_t GetMicrosecondCounter();

// Sleeps for the given milliseconds; 0 only yields the processor.
void WaitMilliseconds(int milliseconds);

// Sleeps for the given microseconds (the frame pacing sleeps to within a
// millisecond of its deadline with this, then finishes on the clock).
void WaitMicroseconds(int64_t microseconds);

// The processors the calling thread may run on (its CPU affinity: `taskset`
// or a container may allow fewer than the machine has), at least 1. Threads
// it starts inherit the same set.
int UsableProcessorCount();

// Milliseconds on a 32-bit clock that wraps after about 49.7 days.
uint32_t timeGetTime();

struct LocalDateTime {
  int year;
  int month;  // 1..12
  int day;    // 1..31
  int hour;
  int minute;
  int second;
};
LocalDateTime GetLocalDateTime();

// Makes a folder in the working folder when it is missing. 0 when the folder
// exists (or was made) and can be written, else -1.
int MakeWritableFolder(const char* gamePath);

// Starts a program of the game and waits for it to end. The program is looked
// for in the working folder, then beside the game's own executable. Returns its
// exit status (128 + the signal when a signal ended it), or -1 when it could not
// be started. Tests may put a runner of
// their own in its place (nullptr: the real one).
int RunProgramAndWait(const char* name);
using ProgramRunner = int (*)(const char* name);
void SetProgramRunner(ProgramRunner runner);

// Tests may drive time themselves: a source of microseconds, a sleep that
// advances it, a millisecond clock and a local time. nullptr keeps the real one.
struct TimeSource {
  int64_t (*microseconds)(void* user);
  void (*sleepMicroseconds)(int64_t us, void* user);
  uint32_t (*milliseconds)(void* user);
  LocalDateTime (*localTime)(void* user);
  void* user;
};
void SetTimeSource(const TimeSource* source);  // nullptr: the real clocks
