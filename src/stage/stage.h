// The stage controller: one frame of stage play.
#pragma once

// Runs and draws one frame of the stage (game states 4 and 5).
void RunStage();
