// Stand-ins for the stage runtime's routines that start-up and the main loop call.
#include "stage/message.h"
#include "stage/resources.h"

void LoadMessageFonts() {}
