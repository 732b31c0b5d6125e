// Gimmick instances: the area's placements turned into instances, sub-spawns
// during play, and the per-frame driver around the per-type behaviours.
#include "stage/gimmicks.h"

#include <cstring>

#include "common/arith.h"
#include "effects/effects.h"
#include "frame/frame_state.h"
#include "stage/camera.h"
#include "stage/geometry.h"

namespace {

constexpr int HISTORY = 16;

// The newest `places` history entries take the current position and angle,
// the older ones move back by as many places.
void PushHistory(GimmickInstance& g, int places) {
  const auto shift = [places](int16_t(&h)[HISTORY], int16_t value) {
    std::memmove(&h[places], &h[0], sizeof(int16_t) * (HISTORY - places));
    for (int i = 0; i < places; ++i) h[i] = value;
  };
  shift(g.historyX, static_cast<int16_t>(TruncToInt32(g.x)));
  shift(g.historyY, static_cast<int16_t>(TruncToInt32(g.y)));
  shift(g.historyAngle, g.angle);
}

void FillHistory(GimmickInstance& g) { PushHistory(g, HISTORY); }

// The launcher seesaw's plank: at angle 60 through the placement point, the
// lower-left end first, half length from the line's prevLine byte.
void TiltLauncherPlank(const GimmickInstance& g, const GimmickPlacement& p) {
  TerrainLine* line = OwnedLine(g);
  if (line == nullptr) return;
  const float h = static_cast<float>(line->prevLine);
  const float px = static_cast<float>(p.x), py = static_cast<float>(p.y);
  line->angle = 60;
  line->x1 = LineCoord(px - CosOf(60) * h);
  line->y1 = LineCoord(py - NegSinOf(60) * h);
  line->x2 = LineCoord(px + CosOf(60) * h);
  line->y2 = LineCoord(py + NegSinOf(60) * h);
}

// The start of a placed gimmick of each type beyond the common fields.
void StartPlacedGimmick(GimmickInstance& g, const GimmickPlacement& p) {
  const float px = static_cast<float>(p.x), py = static_cast<float>(p.y);
  switch (g.type) {
    case GIMMICK_CHIMYAKU: g.y = py + 32; break;
    case GIMMICK_SPEAR_TRAP:
      g.param = stageNumber > 0 ? 1 : 0;  // 1: fires on its own, over and over
      break;
    case GIMMICK_SEESAW:
      g.x = px;
      g.y = py - 24;
      g.param = 4;
      if (g.facing == 0) TiltLauncherPlank(g, p);
      break;
    case GIMMICK_FLOATING_ISLAND:
      g.x = px;
      g.y = py;
      g.state = 4;
      g.param = 4;
      break;
    case GIMMICK_PENDULUM:
      g.x = px;
      g.y = py - 24;
      g.param = 4;
      break;
    case GIMMICK_FALLING_BLOCK: g.y = py; break;
    case GIMMICK_GATE:
      g.y = py;
      g.param = g.trait % 3 == player.gimmickLink % 3 ? 0 : 128;  // closed : open
      PlaceGateLines(g);
      break;
    default: break;
  }
}

// The start of a sub-spawn of each type beyond the common fields.
void StartSubGimmick(GimmickInstance& g, uint16_t param) {
  switch (g.type) {
    case GIMMICK_CAGE:
      if (param == 0) {
        g.y -= 500;  // drops onto its trigger
      } else {
        g.velX = 1;  // a broken half flying off
        g.velY = -2;
        g.state = 3;
      }
      break;
    case GIMMICK_ROCK_SWITCH:
      g.x = param;
      g.y = -100;
      g.velX = 1;
      g.velY = -2;
      break;
    case GIMMICK_WILDFIRE:
      // The parent is the fire object it rises from (checked by the caller).
      g.x = attackObjects[g.trait].posX;
      g.y = attackObjects[g.trait].posY - 2;
      g.facing = 0;
      break;
    case GIMMICK_WATER:
      g.x = cameraX + 400;
      g.y = static_cast<float>(param) + 8;
      SpawnStageEffect(STAGE_FX_WATER_SURFACE, 100, 0, 0);
      break;
    case GIMMICK_MAGMA:
      g.x = cameraX + 400;
      g.y = param;
      break;
    default: break;
  }
}

// The behaviour of the instance's type; true when it left early. Types without
// a behaviour of their own (the rolling rock, and any type a map file invents)
// only move by their speed.
bool RunGimmickBehaviour(GimmickInstance& g) {
  switch (static_cast<GimmickType>(g.type)) {
    case GIMMICK_CHIMYAKU:
    case GIMMICK_BEAR_TRAP:
    case GIMMICK_CAGE_SWITCH:
    case GIMMICK_CAGE:
    case GIMMICK_SPEAR_TRAP:
    case GIMMICK_ROCK_SWITCH:
    case GIMMICK_WILDFIRE: return UpdateTrapGimmick(g);
    case GIMMICK_SEESAW:
    case GIMMICK_FLOATING_ISLAND:
    case GIMMICK_PENDULUM:
    case GIMMICK_LIFT:
    case GIMMICK_FALLING_BLOCK: return UpdatePlatformGimmick(g);
    case GIMMICK_WATER:
    case GIMMICK_MAGMA:
    case GIMMICK_GATE:
    case GIMMICK_GATE_SWITCH:
    case GIMMICK_WHIRLWIND:
    case GIMMICK_WHIRLWIND_SWITCH: return UpdateWaterGateGimmick(g);
    case GIMMICK_ROLLING_ROCK: break;
  }
  MoveGimmick(g);
  return false;
}

}  // namespace

void MoveGimmick(GimmickInstance& g) {
  const float steps = static_cast<float>(QuarterSteps());
  g.x += g.velX * steps;
  g.y += g.velY * steps;
}

TerrainLine* OwnedLine(const GimmickInstance& g) {
  if (areaNumber < 0 || areaNumber >= MAX_AREAS) return nullptr;
  return SlotAt(areaMaps[areaNumber].lines, g.trait);
}

uint32_t LineCoord(float v) { return static_cast<uint32_t>(TruncToInt32(v)); }

void PlaceGateLines(const GimmickInstance& gate) {
  if (areaNumber < 0 || areaNumber >= MAX_AREAS) return;
  AreaMap& area = areaMaps[areaNumber];
  const int count = currentLineCount < MAX_TERRAIN_LINES ? currentLineCount : MAX_TERRAIN_LINES;
  const float top = gate.y + static_cast<float>(gate.param) + 8;
  const float bottom = gate.y + static_cast<float>(gate.param) + 128;
  for (int i = 0; i < count; ++i) {
    TerrainLine& line = area.lines[i];
    if (line.group != gate.trait) continue;
    switch (line.type) {
      case TERRAIN_RIGHT:
      case TERRAIN_LEFT:
        line.y1 = LineCoord(top);
        line.y2 = LineCoord(bottom);
        break;
      case TERRAIN_TOP: line.y1 = line.y2 = LineCoord(top); break;
      case TERRAIN_BUTTOM: line.y1 = line.y2 = LineCoord(bottom); break;
      default: break;
    }
  }
}

EnemySlot GimmickEnemyOwner(const GimmickInstance& g, int actionArg) {
  EnemySlot owner{};
  owner.kind = KIND_FUZZBALL_WHITE;  // enemy kind 1 keeps the gimmicks' motion rows 8 to 13
  owner.E_X = g.x;
  owner.E_Y = g.y;
  owner.actionArg = static_cast<uint8_t>(actionArg);
  owner.action = static_cast<uint8_t>(actionArg + 6);
  owner.slot = NO_SLOT;
  return owner;
}

void RaiseEnemyAttack(const GimmickInstance& g, int actionArg) {
  SpawnEnemyAttackObject(GimmickEnemyOwner(g, actionArg), g.selfIndex, 0);
}

PlayerRecord& PlayerOwnerCopy(float x, float y, int action) {
  // One copy kept aside: the record with its motion tables is too large to
  // copy onto the stack at every spawn.
  static PlayerRecord copy;
  copy = player;
  copy.x = x;
  copy.y = y;
  copy.frame = 0;
  copy.time = 0;
  copy.action = static_cast<uint8_t>(action);
  return copy;
}

void RaisePlayerAttack(const GimmickInstance& g, int attackNo, int action, int param) {
  PlayerRecord& owner = PlayerOwnerCopy(g.x, g.y, action);
  owner.attackNo = static_cast<uint8_t>(attackNo);
  SpawnPlayerAttackObject(owner, param);
}

void SpawnAreaGimmicks() {
  std::memset(gimmicks, 0, sizeof gimmicks);
  if (areaNumber < 0 || areaNumber >= MAX_AREAS) return;
  const int count = gimmickPlacementCounts[areaNumber];
  for (int i = 0; i < count && i < GIMMICK_COUNT; ++i) {
    const GimmickPlacement& p = gimmickPlacements[areaNumber * MAX_PLACEMENTS + i];
    GimmickInstance& g = gimmicks[i];
    g.selfIndex = static_cast<uint16_t>(i);
    g.type = p.type;
    g.trait = p.trait;
    g.facing = p.facing;
    g.state = 1;
    g.timer = 0;
    g.x = static_cast<float>(p.x) + 16;  // the centre of the placement's cell
    g.y = static_cast<float>(p.y) + 16;
    StartPlacedGimmick(g, p);
    FillHistory(g);
  }
}

void SpawnGimmick(int type, uint16_t parent, uint16_t param) {
  // A wildfire's parent is an attack object; any other parent is a gimmick
  // slot. A parent that is neither gives no parent values (an unknown
  // wildfire parent gives no wildfire at all) instead of reading past the table.
  const bool fromObject = type == GIMMICK_WILDFIRE;
  if (fromObject && AttackObjectAt(parent) == nullptr) return;
  const GimmickInstance* parentGimmick = fromObject ? nullptr : GimmickAt(parent);

  GimmickInstance* slot = nullptr;
  for (GimmickInstance& g : gimmicks) {
    if (g.state == 0) {
      slot = &g;
      break;
    }
  }
  if (slot == nullptr) return;
  GimmickInstance& g = *slot;
  const float parentX = parentGimmick != nullptr ? parentGimmick->x : 0.0f;
  const float parentY = parentGimmick != nullptr ? parentGimmick->y : 0.0f;
  const uint8_t parentFacing = parentGimmick != nullptr ? parentGimmick->facing : 0;
  g.selfIndex = static_cast<uint16_t>(slot - gimmicks);
  g.state = 1;
  g.type = static_cast<int16_t>(type);
  g.timer = 0;
  g.x = parentX;
  g.y = parentY;
  g.velX = g.velY = 0;
  g.trait = parent;
  g.param = param;
  g.facing = parentFacing;
  StartSubGimmick(g, param);
  FillHistory(g);
}

void UpdateGimmicks() {
  const int places = slowMotionFrames > 0 ? 1 : 4;
  for (GimmickInstance& g : gimmicks) {
    if (g.state == 0) continue;
    PushHistory(g, places);
    const bool leftEarly = RunGimmickBehaviour(g);
    if (!leftEarly && subStep == 0) g.timer += 1;
  }
}
