// Waiting for the drawing threads. With more than one drawing thread set,
// small draws are gathered and drawn together later (render.h's readers of
// pixels, the present and every filter wait for them by themselves).
#pragma once

// Draws every gathered draw and returns when the current target's pixels are
// final: for benchmarks that time the drawing alone.
void FinishDrawing();
