// The platform log. Lines go to standard error and, while the log file is
// enabled, to "Log.txt" in the working folder. Tests can capture every line
// through a sink.
#pragma once

#include <cstdarg>

// 0 switches the log file off (the game does this at start-up).
void SetLogFileEnabled(int enabled);

// printf-style; the game's own load-failure lines come through here.
void AppendErrorLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void WriteLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void VWriteLog(const char* format, va_list args);

// Standard error stays on unless switched off (tests that expect noisy input).
void SetLogToStderr(int enabled);

// A sink that sees every formatted line; nullptr removes it.
using LogSink = void (*)(const char* line, void* user);
void SetLogSink(LogSink sink, void* user);
