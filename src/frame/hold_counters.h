// Input hold counters: for each of the eleven bindable actions, the frames it
// has been held (1 on the first frame of a press, 0 when released), in a menu
// set, a message set and the game copies, as inputMode decides.
#pragma once

// Reads the pad and the keyboard once and updates every counter; once per frame.
void PollPadInput();
