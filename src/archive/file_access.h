// The file-access layer: every file the game reads goes through here, from
// packed archives or from plain files.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/handles.h"

// Opens a file for reading; returns a read-file handle, or 0 on any failure.
Handle OpenReadFile(const char* path, int mode);

// Reads up to `size` bytes; returns the bytes read, 0 at the end, -1 for a bad
// handle (the buffer is then untouched).
int ReadFileData(void* buf, int size, Handle h);

// Deletes any platform handle; returns 0 on success, -1 when it was not live.
int DeleteHandle(Handle h);

// Reads a whole file through the archive layer; false when it cannot be opened.
bool ReadWholeFile(const char* path, std::vector<uint8_t>& out);
