// Binned drawing: while more than one drawing thread is set, the polygon draws
// onto the current target are not drawn at once but kept, in their order, in a
// list of fixed size. The list is drawn before anything could see or change
// what its draws use: the drawing threads take bands of the target's rows and
// each draws every kept draw, in order, on its own rows only. Once a list holds
// work worth them, the other drawing threads start on its bands while it still
// grows (render_bins.cpp); FlushDraws then draws the rest with them. A row is
// computed exactly as a draw made at once computes it, so the picture is the
// same as one thread's, draw for draw.
//
// A clear of the target is kept too (render_core.cpp), as a light draw, and
// so is a filter of each pixel alone in place on the draw target
// (render_filter.cpp). The list is drawn (FlushDraws) before: a change of
// draw target, any other filter or image blend, a draw that writes the target
// some other way, any reading of pixels (LockImagePixels, copies, saves, the
// present), the deletion of any image, target or mask, a change of the thread
// setting, and when it is full. Kept draws copy everything they read of the drawing state; they still
// read the pixels of their source image and target when the list is drawn.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/render_internal.h"

namespace render {

// One edge of a convex polygon, top to bottom.
struct ConvexEdge {
  double yTop, yBottom, xTop, dxdy;
};

// A convex polygon ready for its rows: the edges that bound rows, the columns
// it may fill (x1..x2-1, the clip's) and its rows yStart..yEnd-1 (already
// clipped); pixels is a rough measure of its work.
struct ConvexSetUp {
  ConvexEdge edges[16];
  int count = 0;
  int x1 = 0, x2 = 0;
  int yStart = 0, yEnd = 0;
  int64_t pixels = 0;
};

// Draws the rows ya..yb-1 of a kept draw; span is the kept span routine.
using KeptRowsFn = void (*)(const void* span, const ConvexEdge* edges, int count, int x1, int x2, int ya, int yb);

// Kept draws not drawn yet (0: nothing to flush).
extern int g_keptDraws;
void DrawKeptDraws();

// Counts the calls of FlushDraws. Within one count, every pixel store but the
// current target's stays as it is (whatever changes one, a change of target
// included, asks for the list first), so what kept draws read of such a
// source may be worked out once per count and shared by them until the list
// is drawn.
extern uint64_t g_keptRound;

// Draws every kept draw; returns when the target's pixels are final.
inline void FlushDraws() {
  ++g_keptRound;
  if (g_keptDraws > 0) DrawKeptDraws();
}

// Whether draws are kept for the drawing threads (more than one is set).
bool KeepingDraws();

// Whether the other drawing threads are drawing the list while it grows
// (then no other work may be given to them before FlushDraws).
bool KeptDrawsUnderway();

// Room for one draw onto target: the shape is copied in and the returned room
// (16-byte aligned, spanBytes long) takes the span routine. nullptr when the
// draw does not fit even an empty list (it is then drawn at once). The list
// is drawn first when it is full or holds draws onto another target. light:
// the draw alone is not worth handing to the drawing threads (a clear).
void* KeepDraw(const ImageRec* target, const ConvexSetUp& shape, size_t spanBytes, KeptRowsFn rows,
               bool light = false);

// For a draw too small to be worth handing over: when the list holds only
// light draws, draws them here, on this thread alone (as one thread would
// have), and returns true: the list is empty and the draw may be drawn at
// once. False when the list holds a draw for the drawing threads (the small
// draw is then kept after it, in order).
bool DrawLightDrawsHere();

}  // namespace render
