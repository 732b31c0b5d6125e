// Program entry: everything happens in the game's start-up and main loop.
#include "frame/startup.h"

int main() { return GameMain(); }
