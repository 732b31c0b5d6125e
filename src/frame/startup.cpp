#include "frame/startup.h"

int GameMain() { return 0; }
