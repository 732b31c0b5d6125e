// Stand-ins for the character: its attacks, drawing and data fillers.
#include "player/player.h"

