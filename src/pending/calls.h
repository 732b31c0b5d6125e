// The stand-ins report each call here, so a test can see
// in which order the frame reached them. No recorder: nothing is reported.
#pragma once

using PendingCallRecorder = void (*)(const char* name);
inline PendingCallRecorder pendingCallRecorder = nullptr;

inline void NotePendingCall(const char* name) {
  if (pendingCallRecorder != nullptr) pendingCallRecorder(name);
}
