// Stand-in for the stage's enemy loader until the enemies are built.
#include "enemies/enemy.h"

void LoadStageEnemies() {}
