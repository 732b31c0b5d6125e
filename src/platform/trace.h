// The draw-call trace: while switched on, every drawing operation is recorded
// with its arguments and the drawing state in force, so tests of game code can
// check what was drawn. Switched off, an operation pays one predictable branch.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/handles.h"

struct DrawTraceEntry {
  char op[40];     // the operation's name, e.g. "DrawImageRotated"
  char args[200];  // its arguments, comma separated, as printed by the operation
  Handle target;   // the current draw target
  int blendMode;
  int amount;  // -1 while a negative amount is in force
  int scaleR, scaleG, scaleB;
  int filter;
  int clipX1, clipY1, clipX2, clipY2;
};

namespace render_trace {
extern bool enabled;
void Record(const char* op);
void Record(const char* op, const char* format, ...) __attribute__((format(printf, 2, 3)));
}  // namespace render_trace

// Switches recording on (clearing what was recorded) or off.
void SetDrawTraceEnabled(bool on);
bool IsDrawTraceEnabled();
const std::vector<DrawTraceEntry>& GetDrawTrace();
void ClearDrawTrace();
// How many recorded entries have this operation name.
int CountDrawTrace(const char* op);

// TRACE_CALL(op) for an operation without arguments, else
// TRACE_CALL(op, format, ...).
#define TRACE_CALL(op, ...)                                                                              \
  do {                                                                                                   \
    if (__builtin_expect(render_trace::enabled, 0)) render_trace::Record(op __VA_OPT__(, ) __VA_ARGS__); \
  } while (0)
