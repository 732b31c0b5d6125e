// Stand-ins for the stage runtime's routines that start-up and the main loop call.
#include "stage/message.h"
#include "stage/resources.h"
#include "stage/stage.h"

void RunStage() {}
void LoadMessageFonts() {}
// Weak, so that the resource loader replaces it as soon as it is built.
__attribute__((weak)) void LoadResources(int) {}
