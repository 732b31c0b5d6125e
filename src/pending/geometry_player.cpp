// Stand-ins for the character's data fillers until the character is built.
#include "player/player.h"

void FillPlayerActionHeaders(PlayerRecord&) {}
void FillPlayerFrameTable(PlayerRecord&) {}
void FillPlayerSpecialRecords() {}
