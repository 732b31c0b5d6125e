/*
 * Keeps draw-call trace entries in one vector for the program's life. Each Record fills an entry
 * with its name and optional printf-style arguments, then Keep copies the current draw target,
 * blend, colour scale, filter and clip into it and appends it. Record does not check `enabled`;
 * the TRACE_CALL macro does.
 */
#include "platform/trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/render.h"
#include "platform/render_internal.h"

namespace render_trace {
bool enabled = false;

namespace {
// A function-local static is built on first use, whatever order the program's statics start in.
std::vector<DrawTraceEntry>& Entries() {
  static std::vector<DrawTraceEntry> entries;
  return entries;
}
}  // namespace

namespace {
// Fills in the name and the drawing state and keeps the entry.
void Keep(DrawTraceEntry& e, const char* op) {
  // Names longer than 39 characters are cut to fit `op`.
  std::snprintf(e.op, sizeof e.op, "%s", op);
  e.target = GetDrawTarget();
  GetBlendMode(&e.blendMode, &e.amount);
  GetColorScale(&e.scaleR, &e.scaleG, &e.scaleB);
  e.filter = GetTextureFilter();
  GetClipRect(&e.clipX1, &e.clipY1, &e.clipX2, &e.clipY2);
  Entries().push_back(e);
}
}  // namespace

void Record(const char* op) {
  DrawTraceEntry e{};
  Keep(e, op);
}

void Record(const char* op, const char* format, ...) {
  DrawTraceEntry e{};
  va_list args;
  va_start(args, format);
  // Formatted arguments past 199 characters are cut off; `args` stays terminated.
  std::vsnprintf(e.args, sizeof e.args, format, args);
  va_end(args);
  Keep(e, op);
}

const std::vector<DrawTraceEntry>& All() { return Entries(); }
void Clear() { Entries().clear(); }

}  // namespace render_trace

// Clearing first means a new recording never holds entries from an earlier one.
void SetDrawTraceEnabled(bool on) {
  render_trace::Clear();
  render_trace::enabled = on;
}

bool IsDrawTraceEnabled() { return render_trace::enabled; }

const std::vector<DrawTraceEntry>& GetDrawTrace() { return render_trace::All(); }

void ClearDrawTrace() { render_trace::Clear(); }

// Counts exact, case-sensitive name matches only.
int CountDrawTrace(const char* op) {
  int n = 0;
  for (const DrawTraceEntry& e : render_trace::All())
    if (std::strcmp(e.op, op) == 0) ++n;
  return n;
}
