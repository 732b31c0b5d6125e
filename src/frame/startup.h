// Start-up of the game: settings, platform, draw targets, resources, then the main loop.
#pragma once

#include "stage/resources.h"

// Runs the whole program; returns its exit status (-1 when the working folder
// holds no game data, no window can be shown, or start-up fails).
int GameMain();

// 0 when the working folder holds any of the game's read-only data (Resource,
// Resource1 to Resource5, MapData, each a folder or its archive, in any letter
// case); else -1, after one line on standard error naming the folder.
int CheckGameData();

// Everything before the main loop; 0, or -1 when the game may not start
// (the setup program failed, did not mark the settings done, or the platform
// did not start).
int StartGame();

// The full-screen row of the resolution table for the display modes the
// platform offers: first the rows 1-4, then 6-9; among several supported rows
// the display's enumeration order decides. 0 when no mode matches.
int ChooseFullScreenRow();

// Sets the screen mode, window scale and display area from the settings.
void ChooseScreenMode();

// The caption while starting and the title caption; nullptr for a language
// outside 0..3 (then no caption is set).
const char* StartingCaption(int language);
const char* TitleCaption(int language);

// Called when the graphics device comes back after it was lost.
void OnGraphicsRestored();

// The name of the setup program, started from the working folder.
inline constexpr char kSetupProgramName[] = "game-setup";

// Digit glyphs made at start-up.
inline constexpr int kNumberGlyphCount = 67;
inline constexpr int kNumberGlyphLargeCount = 15;
extern ImageEntry numberGlyphs[kNumberGlyphCount];
extern ImageEntry numberGlyphsLarge[kNumberGlyphLargeCount];
