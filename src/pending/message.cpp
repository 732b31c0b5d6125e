// Stand-in for the message fonts, which start-up loads.
#include "stage/message.h"

void LoadMessageFonts() {}
