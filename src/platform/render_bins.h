// Binned drawing: while more than one drawing thread is set, the polygon draws
// onto draw targets are not drawn at once but kept, in their order, in a list
// of fixed size. The list is drawn before anything could see or change what
// its draws use: the drawing threads take bands of rows and each draws every
// kept draw, in order, on its own rows only. Once a list holds work worth
// them, the other drawing threads start on its bands while it still grows
// (render_bins.cpp); FlushDraws then draws the rest with them. A row is
// computed exactly as a draw made at once computes it, so the picture is the
// same as one thread's, draw for draw.
//
// One list holds draws onto several targets of one size (the screen's chain
// of targets, each starting as a copy of the one before), so a change of
// target between them does not wait for the list. Its draws on row y of one
// target may read row y of another (such a copy: the band draws both, in
// order) but nothing else of a target the list writes: a draw that reads more
// of one (a source passed to KeepDraw, the pixels a draw set-up reads) has the
// list drawn first, and so has a draw onto a target that kept draws read.
//
// A clear of the target is kept too (render_core.cpp), as a light draw, and
// so is a filter of each pixel alone in place on the draw target
// (render_filter.cpp). A down-scale or blur into a draw target of any size
// (the bloom's) is kept as whole jobs: every band draws the draws before a
// job, the job then runs in pieces on the drawing threads, and only then do
// the bands draw the draws after it, which may read all of what the job and
// the draws before it wrote. (A down-scale's pieces may each wait only for
// the bands over the rows they read, KeepWholeJob: after such a job a draw
// that reads a target beyond its own rows has the list drawn first,
// KeptDrawsWriteSinceJob.) The list is drawn (FlushDraws) before: a change
// to a draw target of another size, any other filter or image blend, a draw
// that writes a target some other way, any reading of pixels (LockImagePixels,
// copies, saves, the present), the deletion of any image, target or mask, a
// change of the thread setting, and when it is full. Kept draws copy
// everything they read of the drawing state; they still read the pixels of
// their source image and target when the list is drawn.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/render_internal.h"
#include "platform/render_workers.h"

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
// current target's and those kept draws write stays as it is (whatever
// changes one asks for the list first, and a draw set-up that reads one of
// them has it drawn first: FlushDrawsOnto), so what kept draws read of such
// a source may be worked out once per count and shared by them until the
// list is drawn.
extern uint64_t g_keptRound;

// Draws every kept draw; returns when the target's pixels are final.
inline void FlushDraws() {
  ++g_keptRound;
  if (g_keptDraws > 0) DrawKeptDraws();
}

// Whether draws are kept for the drawing threads (more than one is set).
inline bool KeepingDraws() { return DrawThreads() > 1; }

// Whether kept draws write the pixels of store (not drawn yet).
bool KeptDrawsWrite(const PixelStore* store);

// Draws the list when kept draws write store: its pixels are final then. For
// a draw that reads them as it is set up, or that reads more of them than the
// rows it writes.
inline void FlushDrawsOnto(const PixelStore* store) {
  if (store->drawnOn && g_keptDraws > 0 && KeptDrawsWrite(store)) FlushDraws();
}

// Whether draws onto target may be kept after the draws kept so far without
// drawing them first: target is a draw target, the list is empty or its
// targets have target's size, and no kept draw of this round (g_keptRound)
// read target's pixels beyond the rows it writes. Asked when a target is
// selected (and for a filter into another): draws are then kept onto the
// current target without asking again.
bool KeptDrawsMayJoin(const ImageRec* target);

// Whether the other drawing threads are drawing the list while it grows
// (then no other work may be given to them before FlushDraws).
bool KeptDrawsUnderway();

// Room for one draw onto target: the shape is copied in and the returned room
// (16-byte aligned, spanBytes long) takes the span routine. nullptr when the
// draw does not fit even an empty list (it is then drawn at once). light:
// the draw alone is not worth handing to the drawing threads (a clear).
// source: the pixels the draw samples (nullptr: none but the target's own
// rows); sameRows: it reads only row y of source's pixels for row y of the
// target. target is the current target or one KeptDrawsMayJoin allowed. The
// list is drawn first when it is full, holds draws onto targets of another
// size or holds draws onto source (unless sameRows); nullptr too for a draw
// that reads more of the current target's pixels than the rows it writes.
void* KeepDraw(const ImageRec* target, const ConvexSetUp& shape, size_t spanBytes, KeptRowsFn rows, bool light = false,
               const PixelStore* source = nullptr, bool sameRows = false);

// Whether kept draws after the list's last whole job that waits for every
// band (any kept draw when it holds none) write store. A draw kept now that
// reads store beyond its own rows has the list drawn first only then
// (KeepDraw): what the jobs and the draws before that one write is final for
// the draws after it.
bool KeptDrawsWriteSinceJob(const PixelStore* store);

// A whole job: piece `piece` of its pieces, from the bytes kept with it.
using WholeJobFn = void (*)(const void* job, int piece);

// The rows of its source's pixels (rows *from..*to-1 of the store) that
// piece `piece` of a whole job reads.
using JobRowsFn = void (*)(const void* job, int piece, int* from, int* to);

// The most pieces of a whole job whose pieces each wait for their own rows.
constexpr int kMaxRowPieces = 64;

// Room (16-byte aligned, jobBytes long) for a whole job kept after the draws
// kept so far: it writes the draw target dst (any size) and reads source (any
// of its rows; nullptr: none but dst's), in `pieces` pieces that may run at
// once on different threads, each only writing what it owns. `reserve` more
// jobs will be kept right after it (room is made for them too). nullptr when
// the job must run now: nothing is kept, draws are not kept, dst or source
// is not apart from the other's pixels, kept draws read dst beyond their
// rows this round, or the list was full (it is then drawn).
//
// rowsRead, when given, tells the rows of source each piece reads (and it
// reads nothing else the list writes). While the list is drawn as it grows
// and the job has at most kMaxRowPieces pieces, a piece then runs as soon as
// the bands over its rows have drawn the draws before the job, while other
// bands still draw theirs, when source is a target that kept draws write and
// no kept draw reads or writes dst; the draws after the job still wait for
// all of it.
void* KeepWholeJob(const ImageRec* dst, const PixelStore* source, int pieces, size_t jobBytes, WholeJobFn run,
                   int reserve = 0, JobRowsFn rowsRead = nullptr);

// For a draw too small to be worth handing over: when the list holds only
// light draws, draws them here, on this thread alone (as one thread would
// have), and returns true: the list is empty and the draw may be drawn at
// once. False when the list holds a draw for the drawing threads (the small
// draw is then kept after it, in order).
bool DrawLightDrawsHere();

}  // namespace render
