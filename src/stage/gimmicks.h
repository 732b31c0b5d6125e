// Gimmick instances: spawning, the per-frame update and the two draw passes.
#pragma once

// Fills gimmicks from the placements of area areaNumber.
void SpawnAreaGimmicks();
// Runs every gimmick for one frame.
void UpdateGimmicks();
// Draws the gimmicks behind and in front of the actors.
void DrawGimmicksBack();
void DrawGimmicksFront();
