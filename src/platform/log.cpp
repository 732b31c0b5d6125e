/*
 * Formats each log line into a 1024-byte buffer, then, under one mutex shared with the setters,
 * writes it to standard error, to "Log.txt" opened for appending, and to the sink if one is set. A
 * setting change therefore falls between whole lines. Switching the file off closes it, and the
 * next write after switching it back on reopens it. WriteLog and AppendErrorLog both forward to
 * VWriteLog.
 */
#include "platform/log.h"

#include <cstdio>
#include <mutex>

namespace {

std::mutex logMutex;
bool logFileEnabled = true;
bool logToStderr = true;
FILE* logFile = nullptr;
LogSink logSink = nullptr;
void* logSinkUser = nullptr;

}  // namespace

void SetLogFileEnabled(int enabled) {
  std::lock_guard<std::mutex> lock(logMutex);
  logFileEnabled = enabled != 0;
  if (!logFileEnabled && logFile) {
    std::fclose(logFile);
    logFile = nullptr;
  }
}

void SetLogToStderr(int enabled) {
  std::lock_guard<std::mutex> lock(logMutex);
  logToStderr = enabled != 0;
}

void SetLogSink(LogSink sink, void* user) {
  std::lock_guard<std::mutex> lock(logMutex);
  logSink = sink;
  logSinkUser = user;
}

void VWriteLog(const char* format, va_list args) {
  char line[1024];
  const int n = std::vsnprintf(line, sizeof line, format, args);
  // A line too long for the buffer is cut, but still ends its line.
  if (n >= static_cast<int>(sizeof line)) line[sizeof line - 2] = '\n';
  // Formatting happens before the lock, so only the output steps are serialised.
  std::lock_guard<std::mutex> lock(logMutex);
  if (logToStderr) std::fputs(line, stderr);
  if (logFileEnabled) {
    if (!logFile) logFile = std::fopen("Log.txt", "a");
    if (logFile) {
      std::fputs(line, logFile);
      std::fflush(logFile);
    }
  }
  if (logSink) logSink(line, logSinkUser);
}

void WriteLog(const char* format, ...) {
  va_list args;
  va_start(args, format);
  VWriteLog(format, args);
  va_end(args);
}

void AppendErrorLog(const char* format, ...) {
  va_list args;
  va_start(args, format);
  VWriteLog(format, args);
  va_end(args);
}
