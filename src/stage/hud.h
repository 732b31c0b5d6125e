// The in-stage HUD.
#pragma once

// Draws the HUD onto the current draw target.
void DrawHud();
