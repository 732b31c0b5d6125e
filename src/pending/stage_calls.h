// The stand-ins of the stage frame report each call here, so a test can see
// in which order the frame reached them. No recorder: nothing is reported.
#pragma once

using PendingCallRecorder = void (*)(const char* name);
extern PendingCallRecorder pendingCallRecorder;

inline void NotePendingCall(const char* name) {
  if (pendingCallRecorder != nullptr) pendingCallRecorder(name);
}
