// The character against the terrain lines after its move: following the
// ground line, landing by state, ceilings and walls, the arena of the running
// stage event, the bridge drop and walking off an edge.
#include <cmath>

#include "platform/sound.h"
#include "player/player_common.h"
#include "stage/camera.h"
#include "stage/map.h"
#include "stage/sound.h"
#include "stage/terrain.h"

namespace {

constexpr int kBoxWidth = 24;

// Attacks that keep going when they touch the ground.
bool AirCapable(int attackNo) { return attackNo == 10 || attackNo == 19 || attackNo == 27 || attackNo >= 29; }

// An air attack that cannot land ends on the ground.
void EndGroundedAirAttack(PlayerRecord& r) {
  if (AirCapable(r.attackNo)) return;
  r.state = r.action = PSTATE_STAND;
  r.standUpTime = 12;
  r.time = 0;
}

void Land(PlayerRecord& r) {
  switch (r.state) {
    case PSTATE_AIR_ATTACK: EndGroundedAirAttack(r); break;
    case PSTATE_DOWN:
    case PSTATE_BOUNCE:
      if (r.jumpf) {
        r.time = 0;
        PlaySoundEffect(SE_DOWN, PLAY_BACKGROUND);
      }
      break;
    case PSTATE_AIR:
      if (gameHoldLeft == 0 && gameHoldRight == 0) {
        r.time = 0;
        r.land = 12;
        r.state = r.action = PSTATE_STAND;
      } else {
        r.state = r.action = PSTATE_MOVE;  // walks on
      }
      break;
    case PSTATE_RECOVER: r.land = 12; break;
    default: break;
  }
  if (r.jumpf) {
    SpawnTakeoffDust(r);
    if (r.state == PSTATE_DOWN && r.hitKind != 6) PlaySoundEffect(SE_DOWN, PLAY_BACKGROUND);
    r.land = 12;
  }
  r.jumpf = 0;
  r.hoverTime = 0;
  r.j_num = 0;
  r.dy = 0;
}

// Camera-locked events keep the character inside the 800-px view.
bool CameraLockedEvent(int id) {
  switch (id) {
    case 2:
    case 3:
    case 8:
    case 13:
    case 24:
    case 39:
    case 43:
    case 48:
    case 50:
    case 56:
    case 79: return true;
    default: return false;
  }
}

void KeepInsideArena(PlayerRecord& r) {
  bool topBound = true;
  if (stageEventId == 0) {
    const float m = stageNumber == 1 && BOSS_BATTLETIME != 0 ? 120.0f : 0.0f;
    const float width = static_cast<float>(mapWidthPx);
    if (!(r.x - 12 >= m + 14)) r.x = m + 26;
    if (!(r.x + 12 < width - m - 14)) r.x = width - m - 27;
  } else if (CameraLockedEvent(stageEventId)) {
    if (!(r.x - 12 >= cameraTargetX + 14)) r.x = cameraTargetX + 26;
    if (!(r.x + 12 < cameraTargetX + 786)) r.x = cameraTargetX + 773;
  } else if (stageEventId != 59 && stageEventId != 78) {
    if (!(r.x - 12 >= 14)) r.x = 26;
    topBound = false;
  }
  if (topBound && r.y - 32 < 0) {
    r.y = 32;
    r.hoverTime = 0;
    r.dy *= 0.5f;
  }
}

// A sweep of the box from just above its previous position to `below` pixels
// under its position, in whole pixels, against every line.
int SweepBelow(const PlayerRecord& r, int height, int below) {
  TerrainContact contact;
  return SweepBoxAgainstTerrain(kBoxWidth, height, std::trunc(r.x), std::trunc(r.y) + static_cast<float>(below),
                                std::trunc(r.trailX[0]), std::trunc(r.trailY[0]) - 1, &contact, SWEEP_ALL_LINES, 0);
}

}  // namespace

void CollidePlayerWithTerrain(PlayerRecord& record) {
  PlayerRecord& r = record;
  if (r.ignoreTerrain) return;
  const int height = r.state == PSTATE_RECOVER && r.pose == 1 && r.time >= 6 ? 62 : 64;
  const bool dropping = dropThrough != 0;

  if (FollowGroundLine(r.y, kBoxWidth, r.x, height, r.slopef, r.slopenum) > 0) {
    const bool rising = (r.state == PSTATE_DOWN || r.state == PSTATE_BOUNCE) && r.dy < 0;
    if (r.state != PSTATE_RECOVER && !rising && !dropping) {
      r.jumpf = 0;
      r.hoverTime = 0;
      r.slopef = 1;
      r.dy = 0;
      if (r.state == PSTATE_AIR_ATTACK) {
        EndGroundedAirAttack(r);
        r.land = 12;
      }
    }
  } else {
    r.slopef = 0;
  }

  int32_t wallLine;
  const int hit = CollideWithTerrainLines(r.x, r.y, r.trailX[0], r.trailY[0], kBoxWidth, height, dropThrough, r.jumpf,
                                          r.slopef, r.slopenum, wallLine, 0);
  bool landed = false;
  if (hit >= TERRAIN_HIT_FLOOR && hit <= TERRAIN_HIT_PLATFORM) {
    if (!dropping) {
      Land(r);
      landed = true;
    }
  } else if (hit == TERRAIN_HIT_CEILING) {
    if (r.state != PSTATE_RECOVER) r.dy = 0;
  } else if (hit == TERRAIN_HIT_LEFT_WALL || hit == TERRAIN_HIT_RIGHT_WALL) {
    r.dx = 0;
    FollowGroundLine(r.y, kBoxWidth, r.x, height, r.slopef, r.slopenum);
  }

  KeepInsideArena(r);

  if (dropping) {
    dropThrough = 0;
    return;
  }

  if (r.slopef) {
    if (SweepBelow(r, height, 2) == TERRAIN_HIT_NONE) {
      const TerrainLine* line = TerrainLineAt(r.slopenum);
      // Seesaws and floating lines move under the feet: they keep the character.
      if (line == nullptr || (line->type != TERRAIN_SEESAW && line->type != TERRAIN_FLOAT)) r.slopef = 0;
    }
  }
  if (!r.slopef && !landed) {
    const int below = SweepBelow(r, height, 1);
    if (below == TERRAIN_HIT_NONE) {
      // Nothing under the feet: walked off an edge.
      r.jumpf = 1;
      if (r.state == PSTATE_STAND || r.state == PSTATE_MOVE || (r.state == PSTATE_ATTACK && !AirCapable(r.attackNo)))
        r.state = r.action = PSTATE_AIR;
      return;
    }
    if (below >= TERRAIN_HIT_LINE) {
      r.slopenum = static_cast<uint16_t>(below - TERRAIN_HIT_LINE);
      return;
    }
    if (below != TERRAIN_HIT_FLOOR) return;
  }
  if (r.state == PSTATE_RECOVER) r.jumpf = 0;
}
