// Gimmick instances: spawning, the per-frame update and the two draw passes.
//
// The instances live in `gimmicks` (stage_state.h). SpawnAreaGimmicks fills the
// table from the area's placements, SpawnGimmick adds sub-objects during play,
// and UpdateGimmicks runs every instance once per frame: it keeps the position
// histories, hands the instance to the behaviour of its family (traps,
// platforms, water/magma/gates/whirlwinds) and counts its `timer` on ticks.
#pragma once

#include <cstdint>

#include "enemies/enemy.h"
#include "player/player.h"
#include "stage/map.h"
#include "stage/stage_state.h"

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

// ---------------------------------------------------------------------------
// Per-type behaviours, one routine per family. Each runs one instance for one
// frame (called by UpdateGimmicks after the history shift) and returns true
// when it left early, so that its `timer` is not counted this frame. Each
// switches over the types it owns; UpdateGimmicks sends it only those.
// A step "per tick" runs only when subStep is 0; a plain test of `timer` that
// only changes `state` runs every frame.
// ---------------------------------------------------------------------------

// Ley line, bear trap, cage trigger and body, spear trap, rock release, wildfire.
bool UpdateTrapGimmick(GimmickInstance& gimmick);
// Seesaw, floating island, pendulum or raft, lift, falling block.
bool UpdatePlatformGimmick(GimmickInstance& gimmick);
// Water, magma, gate, gate switch, whirlwind platform and switch.
bool UpdateWaterGateGimmick(GimmickInstance& gimmick);

// ---------------------------------------------------------------------------
// Helpers the behaviours share
// ---------------------------------------------------------------------------

// x += velX and y += velY, each times the frame's quarter steps (QuarterSteps()).
void MoveGimmick(GimmickInstance& gimmick);

// The terrain line a platform owns (its `trait`) in the current area; nullptr
// for an index of 128 or more (such a gimmick writes no line).
TerrainLine* OwnedLine(const GimmickInstance& gimmick);
// A float end point stored into a line's unsigned field: truncated through a
// signed 32-bit integer.
uint32_t LineCoord(float v);
// Puts every line of the current area whose group is the gate's trait at the
// gate's height: RIGHT and LEFT lines span y + param + 8 to y + param + 128,
// TOP lines lie at y + param + 8, BUTTOM lines at y + param + 128.
void PlaceGateLines(const GimmickInstance& gate);

// Gimmicks never deal damage themselves: they raise attack objects through a
// stand-in owner. Enemy side: a zeroed enemy record of kind 1 at the gimmick's
// position with `actionArg` and `action` = actionArg + 6, slot 999, passed to
// SpawnEnemyAttackObject with the gimmick's selfIndex as the pattern.
EnemySlot GimmickEnemyOwner(const GimmickInstance& gimmick, int actionArg);
void RaiseEnemyAttack(const GimmickInstance& gimmick, int actionArg);
// Character side: a copy of the player record moved to (x, y) with `frame`
// and `time` 0 and the given action (one shared copy: take it, adjust it and
// spawn before asking for the next). The gimmicks also set `attackNo`.
PlayerRecord& PlayerOwnerCopy(float x, float y, int action);
void RaisePlayerAttack(const GimmickInstance& gimmick, int attackNo, int action, int param);
