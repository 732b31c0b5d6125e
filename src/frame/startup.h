// Start-up of the game: settings, platform, draw targets, resources, then the main loop.
#pragma once

// Runs the whole program; returns its exit status (-1 on a start-up failure).
int GameMain();
