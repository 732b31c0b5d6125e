// Stand-in for the message fonts, which start-up loads.
#include "stage/message.h"

FontHandle messageFonts[2] = {-1, -1};

void LoadMessageFonts() {}
