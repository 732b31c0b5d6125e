// The quit sequence: the last title frame bursts outward and fades, every
// image and sound is released, and the program ends two frames later.
#pragma once

// The screen of STATE_QUIT, once per frame.
void RunQuitSequence();
