// Decoding a load's pictures ahead, on a small pool of worker threads of its
// own. A loader names the files it is about to load; they are read at once,
// in order, on the calling thread, and decoded (colour key, bleeding of the
// transparent pixels) on the workers. The image loads that follow take a
// file's decoded picture instead of decoding it themselves, waiting for it
// when it is not ready yet, so handles, log lines and pixels stay exactly as
// a load on one thread gives them; a file the load never asks for is dropped
// by EndImagePrefetch.
//
// The same pool serves the images loaded while the asynchronous-loading switch
// is on (SetAsyncLoading): LoadImageFile gives out the handle at once, pending,
// and a worker reads and decodes the file; the game thread hands the picture
// to its handle when it next asks (IsHandleLoading), presents a frame, or
// waits. A failed load deletes its handle and logs one line naming the file.
#pragma once

#include <string>
#include <vector>

// The number of threads that decode ahead: the processors the game may run
// on (its CPU affinity; at least 2) unless set here or by GAME_DECODE_THREADS;
// 1 decodes nothing ahead (every picture is decoded by its own load, on the
// calling thread). 0 restores the default.
void SetImageDecodeThreads(int threads);
int ImageDecodeThreads();

// Starts decoding the files (as LoadImageFile and LoadImageGrid decode them,
// with the colour key in force now). Adds to what is already pending.
void PrefetchImageFiles(const std::vector<std::string>& paths);
// Waits for the pool and frees every picture decoded ahead and not taken.
void EndImagePrefetch();
// Pictures that loads have taken from the pool since the program started.
long PrefetchedImagesTaken();

// Whether loads made while the switch is on run in the background (1, the
// default) or complete at once as with the switch off (0): tests and the soak,
// which compare frames, set 0 (GAME_ASYNC_LOADS=0 does at start).
void SetAsyncImageLoads(int on);
// Background loads not finished yet (finished ones are handed over first).
int AsyncImageLoadsPending();
// Waits for every background load and hands each to its handle.
void WaitAsyncImageLoads();
// For tests: while held, finished background loads stay pending (nothing is
// handed over until the hold ends or WaitAsyncImageLoads is called).
void HoldAsyncImageLoads(int hold);
