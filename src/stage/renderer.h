// The stage renderer: DrawStage composes one frame of stage play through five
// 800x450 draw targets (screenStage -> screenFxA -> screenCopy -> screenFxB ->
// screenMain) and leaves the finished picture in screenMain.
#pragma once

#include <cstdint>

// Draws one frame of the running stage, after the update of the frame.
void DrawStage();

// Set by a backdrop that replaces the ordinary tile-map pass; false at the top
// of each frame.
extern bool skipTileMap;

// The layer passes, in the order DrawStage calls them.
void DrawFarBackground();        // onto screenStage, first of all
void DrawStage4Row4Backdrop();   // stage 4 area 6's far background during boss row 4
void DrawMarkedEventTint();      // over the whole screen, after the tile map
void DrawSpecialBackdrops();     // special-attack and boss-phase backdrops
void DrawMiddleLayers();         // the water areas' middle layers
void DrawAurasBehindActors();    // target ring, super aura, boss auras
void DrawPlayer();               // the character with its afterimages and marks
void DrawForegroundLayers();     // the stage's foreground
void DrawTargetBarAndFlash();    // target bar, style wheel, gimmick prompt, white flash
void DrawRadialScreenEffects();  // onto screenFxB
void DrawScreenFilters();        // onto screenMain, after the zoom
void DrawStageOverlays();        // banners, message window, cut-in, captured-frame flash

// The leave-stage path: back to the title or the mode menu.
void LeaveStage();
