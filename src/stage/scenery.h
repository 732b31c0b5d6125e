// Pieces shared by the scenery passes of the stage renderer: the far
// background, the marked-event tint, the middle layers and the foreground.
//
// Layer k is the stage's background layer image k. Angles are half-degrees,
// read through the table helpers; y positions on the screen add the frame's
// shake offset where the recipes say so.
#pragma once

#include "stage/resources.h"

namespace scenery {

// Background layer k of the stage (nothing outside the table).
const ImageEntry& Layer(int k);
// The catalogue's gradient strip, e_ef_25.
const ImageEntry& GradientStrip();
// The sine of a half-degree angle, from the negated-sine table.
float SinOf(int angle);

// What the running specials say.
bool SuperRuns();                // the character's super (slot 0)
bool BossPhaseRuns();            // the boss phase (slot 2)
bool BossRowRuns(int row);       // the boss phase runs this row
bool DeclaredPhaseRuns();        // the boss phase runs a row whose kind is not ordinary
bool MarkedEventRuns(int kind);  // a marked-enemy event of this kind runs

// trunc(worldY - cameraY + shakeOffset): a world height on the screen.
int ScreenY(float worldY);

// A row of flat quads across the screen at world height y, the texture shifted
// sideways by u thousandths of its width.
void DrawTiledWater(int y, int layer, int u);
// The far and middle water surface: two drifting copies of one texture.
void DrawWaterSurface(int layer);
// The surface tint the flood and magma lines are drawn in.
void SetSurfaceTint();
// A filled white band from world height top to bottom under BLEND_ADD at base,
// flaring for the first 16 ticks of every second.
void DrawSurfaceBand(int base, float top, float bottom);
// The fade of a marked-enemy event over its first and last 32 ticks.
float MarkedEventFade();

// The far water surface of the water areas: nothing while the flood event
// runs, else the surface while the water stands above the split line.
void DrawFarWaterSurface(int layer);

}  // namespace scenery
