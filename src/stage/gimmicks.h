// Gimmick instances: spawning, the per-frame update and the two draw passes.
#pragma once

#include <cstdint>

// Fills gimmicks from the placements of area areaNumber.
void SpawnAreaGimmicks();
// Runs every gimmick for one frame.
void UpdateGimmicks();
// Draws the gimmicks behind and in front of the actors.
void DrawGimmicksBack();
void DrawGimmicksFront();
// Spawns a sub-object of a gimmick into the first free slot (nothing when all
// 64 are in use): type, parent gimmick slot (for a wildfire the attack object
// it rises from), param.
void SpawnGimmick(int type, uint16_t parent, uint16_t param);
