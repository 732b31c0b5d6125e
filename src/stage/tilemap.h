// Drawing of the current area's tile map: the visible 32 x 32 tiles, from the
// stage's map chips or from 32 x 32 pieces of one background sheet. Tiles are
// only drawn; they never collide.
#pragma once

#include <cstdint>

// At most this many large chip blocks are drawn by one call.
constexpr int MAX_DEFERRED_BLOCKS = 16;

// Draws the tiles seen from the view whose top-left is (cameraX, cameraY).
// wrap (the stage renderer's pass selector) lets stages 0 and 3 repeat their
// columns or rows; sheetMode draws from the stage's background sheet.
void DrawTileMap(int cameraX, int cameraY, uint8_t wrap, uint8_t sheetMode);
