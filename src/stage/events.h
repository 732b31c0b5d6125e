// Scripted stage events and warps.
#pragma once

// Runs the stage event stageEventId for one frame.
void RunStageEvent();
// Moves the character to (x, y) of another area of the stage.
void WarpPlayer(int area, float x, float y);
