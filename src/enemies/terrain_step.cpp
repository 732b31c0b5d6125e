// The enemy terrain step: keeps a body on the area's terrain lines, lands it,
// stops it at walls, holds it inside the arena of the running stage event and
// drops it when it walks off a ledge. The body is a 24 x 64 box at its
// position, moving from the newest history entry (trailX[0], trailY[0]).
#include <cmath>
#include <cstdint>
#include <iterator>

#include "enemies/enemy.h"
#include "platform/sound.h"
#include "stage/camera.h"
#include "stage/map.h"
#include "stage/sound.h"
#include "stage/stage_state.h"
#include "stage/terrain.h"

namespace {

constexpr int kBoxWidth = 24;
constexpr int kBoxHeight = 64;
constexpr uint8_t kLandTime = 12;

// The camera-locked fights: their enemies are held inside the view.
constexpr int32_t kArenaEvents[] = {2, 3, 8, 13, 24, 39, 43, 48, 50, 56, 79};
static_assert(std::size(kArenaEvents) == 11);

bool IsArenaEvent(int32_t event) {
  for (int32_t arena : kArenaEvents)
    if (arena == event) return true;
  return false;
}

void FollowGround(EnemySlot& enemy) {
  const float y0 = enemy.E_Y;
  if (FollowGroundLine(enemy.E_Y, kBoxWidth, enemy.E_X, kBoxHeight, enemy.onGround, enemy.groundLine) == 0) {
    enemy.onGround = 0;
    return;
  }
  if (enemy.E_DY > 0) {
    if (enemy.state == ENEMY_AIRBORNE && enemy.airborne != 0) {
      enemy.state = ENEMY_NORMAL;
      enemy.action = 0;
    } else if (enemy.state == ENEMY_APPEARING) {
      enemy.E_TIME = 0;
    }
    enemy.onGround = 1;
    enemy.E_DY = 0;
    enemy.airborne = 0;
  } else if (enemy.state == ENEMY_ACTION && enemy.action != 4 && y0 > enemy.E_Y) {
    enemy.onGround = 1;
    enemy.airborne = 0;
  }
}

// Returns true when the body landed on a line.
bool CollideWithLines(EnemySlot& enemy, bool simulate) {
  int32_t wallLine = 0;
  const int hit = CollideWithTerrainLines(enemy.E_X, enemy.E_Y, enemy.trailX[0], enemy.trailY[0], kBoxWidth, kBoxHeight,
                                          enemy.flying, enemy.airborne, enemy.onGround, enemy.groundLine, wallLine, 0);
  switch (hit) {
    case TERRAIN_HIT_FLOOR:
    case TERRAIN_HIT_SLOPE:
    case TERRAIN_HIT_PLATFORM:
      if (enemy.flying != 0) return false;
      if (enemy.state == ENEMY_AIRBORNE && enemy.airborne != 0) {
        enemy.state = ENEMY_NORMAL;
        enemy.action = 0;
        enemy.landTimer = kLandTime;
      } else if (enemy.state == ENEMY_DEFEATED && enemy.airborne != 0 && enemy.hitKind != 6) {
        if (!simulate && (BOSS_BATTLETIME > 0 || enemy.E_LIFE > 0)) PlaySoundEffect(SE_DOWN, PLAY_BACKGROUND);
      } else if (enemy.state == ENEMY_APPEARING) {
        enemy.E_TIME = 0;
      }
      enemy.airborne = 0;
      enemy.E_DY = 0;
      return true;
    case TERRAIN_HIT_LEFT_WALL:
    case TERRAIN_HIT_RIGHT_WALL:
      enemy.E_DX = 0;
      FollowGroundLine(enemy.E_Y, kBoxWidth, enemy.E_X, kBoxHeight, enemy.onGround, enemy.groundLine);
      return false;
    default: return false;
  }
}

// The top and bottom of the area: a body above it is put back (its fall
// slowed by `damp`), one below it is freed outside boss battles.
void KeepInsideVertically(EnemySlot& enemy, double damp) {
  if (enemy.E_Y - 32 < 0) {
    enemy.E_Y = 32;
    enemy.E_DY = static_cast<float>(enemy.E_DY * damp);
  }
  if (enemy.E_Y - 32 > static_cast<float>(mapHeightPx) && BOSS_BATTLETIME == 0) enemy.state = ENEMY_FREE;
}

void KeepRightOfLeftEdge(EnemySlot& enemy) {
  if (enemy.E_X - 12 < 14) enemy.E_X = 26;
}

void ClampToArena(EnemySlot& enemy) {
  if (stageEventId == 0) {
    const int margin = stageNumber == 1 && BOSS_BATTLETIME > 0 ? 120 : 0;
    if (enemy.E_X - 12 < static_cast<float>(14 + margin)) enemy.E_X = static_cast<float>(26 + margin);
    const int64_t right = int64_t{mapWidthPx} - margin;
    if (enemy.E_X + 12 >= static_cast<float>(right - 14)) enemy.E_X = static_cast<float>(right - 27);
    KeepInsideVertically(enemy, 0.9);
    return;
  }
  if (IsArenaEvent(stageEventId)) {
    // Only for the living while the fight runs: the beaten may leave.
    if (enemy.E_LIFE <= 0 || EVENT_TIME == 0) return;
    const float left = cameraTargetX;
    if (enemy.E_X - 12 < left + 14) enemy.E_X = left + 26;
    if (enemy.E_X + 12 >= left + 786) enemy.E_X = left + 773;
    KeepInsideVertically(enemy, 0.5);
  }
  KeepRightOfLeftEdge(enemy);
}

// The floor probe: the box moved from one pixel above its previous point to
// `below` pixels under its position, against every line.
int ProbeFloor(const EnemySlot& enemy, float below) {
  TerrainContact contact{};
  return SweepBoxAgainstTerrain(kBoxWidth, kBoxHeight, std::trunc(enemy.E_X), std::trunc(enemy.E_Y) + below,
                                std::trunc(enemy.trailX[0]), std::trunc(enemy.trailY[0]) - 1, &contact, SWEEP_ALL_LINES,
                                0);
}

}  // namespace

bool IsMovingGroundLine(uint16_t groundLine) {
  const TerrainLine* line = TerrainLineAt(groundLine);
  return line != nullptr && (line->type == TERRAIN_FLOAT || line->type == TERRAIN_SEESAW);
}

void CollideEnemyWithTerrain(EnemySlot& enemy, bool simulate) {
  if (enemy.aiTimer != 0 || enemy.hitStop != 0) return;
  FollowGround(enemy);
  const bool landed = CollideWithLines(enemy, simulate);
  ClampToArena(enemy);
  if (enemy.flying != 0) {
    // Flying lasts one step: a kind that flies sets it every frame.
    enemy.flying = 0;
    return;
  }
  if (enemy.onGround != 0) {
    if (ProbeFloor(enemy, 2) == TERRAIN_HIT_NONE && !IsMovingGroundLine(enemy.groundLine)) enemy.onGround = 0;
    if (enemy.onGround != 0) return;
  }
  if (landed) return;
  const int below = ProbeFloor(enemy, 1);
  if (below == TERRAIN_HIT_NONE) {
    enemy.airborne = 1;  // walked off a ledge: it falls
  } else if (below >= TERRAIN_HIT_LINE) {
    enemy.groundLine = static_cast<uint16_t>(below - TERRAIN_HIT_LINE);
  }
}
