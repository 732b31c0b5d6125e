// Small helpers that the archive layer's files share (not part of its interface).
#pragma once

#include <chrono>
#include <string>
#include <thread>

// Names in an archive compare without regard to ASCII letter case.
inline std::string UpperAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return s;
}

// The waits for the file-reading thread.
inline void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
