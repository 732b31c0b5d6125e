// Marked-enemy events: the scripted event started by hitting the marked enemy.
#pragma once

#include "enemies/enemy.h"

// Starts event `kind` for the enemy that was hit.
void StartMarkedEnemyEvent(EnemySlot& enemy, int kind);
// Runs the running event for one frame.
void UpdateMarkedEnemyEvent();
