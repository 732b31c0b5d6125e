// The render sheet: every primitive, blend mode and filter of the renderer
// drawn into one 1200x750 target, in cells of 200x150 (the render_sheet tool
// writes it as a PNG; tests compare it across thread counts).
#pragma once

#include <string>

#include "platform/handles.h"

// Draws the sheet into a new target, which is left current and returned.
// dir: a folder for the few files the sheet writes and reads back (the mask,
// the model and its texture), removed again. printLegend prints each cell's
// legend.
Handle DrawRenderSheet(const std::string& dir, bool printLegend);
