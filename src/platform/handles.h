// The platform's handle space: images, draw targets, masks, sounds, models,
// read-file handles and fonts all live in one table of tagged entries.
//
// A handle value is never 0 and never -1, and a value is not given out again
// while a table could still hold it (fresh slots are used before freed ones,
// and every reuse of a slot bumps its generation). Any operation on a value
// that is not live does nothing.
//
// Handles are created and deleted on the game thread only. Loader threads may
// fill an entry's object and clear its pending flag.
#pragma once

#include <cstdint>

using Handle = int32_t;

enum class HandleKind : uint8_t {
  Free = 0,
  Image,         // a loaded image, a grid cell or a plain created image
  RenderTarget,  // a draw target (also usable as an image)
  Mask,          // a transition mask
  Sound,
  Model,
  ReadFile,
  Font,
  Count
};

// Called when an entry of that kind is deleted, with the entry's object.
using HandleDeleter = void (*)(void* object);

void SetHandleDeleter(HandleKind kind, HandleDeleter deleter);

// Registers an object and returns its new handle, or -1 when the table is full.
Handle RegisterHandle(HandleKind kind, void* object);

// The object behind a live handle of that kind, or nullptr.
void* LookupHandle(Handle h, HandleKind kind);
// The object behind a live handle of either kind, or nullptr.
void* LookupHandle(Handle h, HandleKind kind, HandleKind other);

// The kind of a live handle, or HandleKind::Free.
HandleKind GetHandleKind(Handle h);

// Deletes a live handle (calling its kind's deleter); returns false when not live.
bool ReleaseHandle(Handle h);

// Deletes every live handle of one kind.
void ReleaseAllHandles(HandleKind kind);

// Asynchronous loads: an entry stays pending until its loader finishes.
void SetHandlePending(Handle h, bool pending);
bool IsHandlePending(Handle h);

// Replaces the object of a live handle (for loaders that finish later).
void SetHandleObject(Handle h, void* object);

// How many handles of a kind are live (for tests and leak checks).
int CountLiveHandles(HandleKind kind);
