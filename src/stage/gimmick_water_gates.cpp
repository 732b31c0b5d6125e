// Water and magma surfaces, the gates with their switches, and the whirlwind
// platforms with theirs. Water and magma set the area's liquid level; gates
// move the terrain lines of their group; a whirlwind platform lays its bridge
// line while the whirlwind of a marked-enemy event blows.
#include "common/arith.h"
#include "effects/effects.h"
#include "frame/frame_state.h"
#include "stage/camera.h"
#include "stage/gimmick_common.h"
#include "stage/gimmicks.h"
#include "stage/sound.h"
#include "stage/terrain.h"

namespace {

// The attack objects of the magma's flames: the enemy-side owner's actionArg,
// and the character-side attack number and action.
constexpr int MAGMA_FLAME_ARG = 7;
constexpr int MAGMA_FLAME_ATTACK = 76, MAGMA_FLAME_ACTION = 84;
constexpr int MAGMA_FLOOD_EVENT = 11;  // the marked-enemy event that floods the magma
constexpr int WHIRLWIND_EVENT = 6;

constexpr int SWITCH_POSE = 69;  // the character's pose of working a switch
constexpr int GATE_TRAVEL = 16;  // ticks a gate takes to sink or rise
constexpr long long GATE_SWITCH_REACH2 = 192 * 192;
constexpr long long WHIRLWIND_SWITCH_REACH2 = 64 * 64;

// The stage-4 water's split line steps down as the camera passes these x.
struct SplitStep {
  float belowCameraX;
  int32_t splitY;
};
constexpr SplitStep kStage4Split[] = {{3104, 600}, {5184, 632}};
constexpr int32_t STAGE4_LAST_SPLIT = 716;

// Squared distance between the gimmick and the character, truncated positions.
long long DistanceToPlayer2(const GimmickInstance& g) {
  const long long dx = TruncToInt32(g.x) - TruncToInt32(player.x);
  const long long dy = TruncToInt32(g.y) - TruncToInt32(player.y);
  return dx * dx + dy * dy;
}

// The character's pose of working a switch, on the switch's first tick.
void StrikeSwitchPose() {
  StartPlayerAttack(player, SWITCH_POSE);
  player.tmp1 = 2;
}

// ---- Water and magma -------------------------------------------------------------

void UpdateWaterSurface(GimmickInstance& g) {
  if (g.state == 1) {
    waterLevel = TruncToInt32(g.y);
    if (stageNumber == 2) waterSplitY = TruncToInt32(g.y + 24);
    if (stageNumber == 4) waterSplitY = 600;
    g.state = 2;
  } else if (g.state == 2 && stageNumber == 4) {
    int32_t split = STAGE4_LAST_SPLIT;
    for (const SplitStep& step : kStage4Split) {
      if (cameraX < step.belowCameraX) {
        split = step.splitY;
        break;
      }
    }
    waterSplitY = split;
  }
}

void UpdateMagmaSurface(GimmickInstance& g) {
  if (g.state != 1) {
    if (g.timer >= 24) {
      g.state = 1;
      g.timer = 0;
    }
    return;
  }
  const bool flooding = markedEnemyEvent.active != 0 && markedEnemyEvent.kind == MAGMA_FLOOD_EVENT;
  if (flooding || !OnTick() || g.timer % 16 != 1) return;
  RaiseEnemyAttack(g, MAGMA_FLAME_ARG);
  RaisePlayerAttack(g, MAGMA_FLAME_ATTACK, MAGMA_FLAME_ACTION, 0);
  waterLevel = TruncToInt32(g.y - 32);
}

// ---- Gates and their switches ----------------------------------------------------

// A moving gate's offset at tick t: the closed group sinks into place from 128
// to 0, the group closed before rises from 0 to 128, any other stays open.
// The halves are floored (t = 1 of a rising gate gives 0).
int32_t FlooredHalf(int32_t n) { return (n - Mod(n, 2)) / 2; }

uint16_t GateOffset(const GimmickInstance& gate, int32_t t) {
  const int32_t t2 = t * t;
  if (gate.trait % 3 == player.gimmickLink % 3) return static_cast<uint16_t>(FlooredHalf(256 - t2));
  if (gate.trait % 3 == player.gimmickLinkB % 3) return static_cast<uint16_t>(128 + FlooredHalf(t2 - 256));
  return 128;
}

void UpdateGate(GimmickInstance& g) {
  if (g.state != 2) return;
  g.param = GateOffset(g, g.timer);
  PlaceGateLines(g);
  FollowGroundLine(player.y, 24, player.x, 64, player.slopef, player.slopenum);
  if (g.timer >= GATE_TRAVEL) g.state = 1;
}

// The character faces the switch: it stands left of it facing right, or right
// of it facing left.
bool PlayerFaces(const GimmickInstance& g) {
  const int32_t sx = TruncToInt32(g.x), px = TruncToInt32(player.x);
  return (sx > px && player.facing == 0) || (sx < px && player.facing == 1);
}

void ThrowGateSwitch(GimmickInstance& g) {
  player.gimmickLinkB = player.gimmickLink;
  player.gimmickLink = static_cast<uint8_t>(g.trait);
  for (GimmickInstance& gate : gimmicks) {
    if (gate.state == 0 || gate.type != GIMMICK_GATE) continue;
    gate.state = 2;
    gate.timer = 0;
  }
  g.state = 1;
  g.timer = 0;
  RaiseShake(16);
  GimmickSound(SE_SHOT04);
}

void UpdateGateSwitch(GimmickInstance& g) {
  if (g.state == 1) {
    const bool reachable = g.trait != player.gimmickLink && DistanceToPlayer2(g) < GATE_SWITCH_REACH2 &&
                           PlayerFaces(g) && player.jumpf == 0;
    OfferGimmickTap(g, reachable, 2);
    return;
  }
  if (g.state != 2 || !OnTick()) return;
  if (g.timer == 1) StrikeSwitchPose();
  if (g.timer == 12) {
    // The dust rises where the switch is: the particle takes the character's x.
    const float x = player.x;
    player.x = g.x;
    SpawnAmbientParticle(8, TruncToInt32(g.y));
    player.x = x;
  }
  if (g.timer == 48) ThrowGateSwitch(g);
}

// ---- Whirlwind platforms and their switches -----------------------------------------

bool WindBlows() { return markedEnemyEvent.active != 0 && markedEnemyEvent.kind == WHIRLWIND_EVENT; }

// The platform's bridge lines: those of the area whose group is its slot.
template <typename Fn>
void ForEachPlatformLine(const GimmickInstance& g, Fn&& fn) {
  if (areaNumber < 0 || areaNumber >= MAX_AREAS) return;
  const int count = currentLineCount < MAX_TERRAIN_LINES ? currentLineCount : MAX_TERRAIN_LINES;
  for (int i = 0; i < count; ++i) {
    TerrainLine& line = areaMaps[areaNumber].lines[i];
    if (line.type == TERRAIN_BRIDGE && line.group == g.selfIndex && fn(line)) return;
  }
}

// The wind has stopped. Only a platform in state 3 has laid its line, so only
// it sends the line away (a platform still in state 2 moves none).
void CalmWhirlwind(GimmickInstance& g) {
  if (g.state != 2 && g.state != 3) return;
  if (g.type == GIMMICK_WHIRLWIND && g.state == 3) {
    ForEachPlatformLine(g, [](TerrainLine& line) {
      line.x1 += 10000;
      line.x2 += 10000;
      return true;  // the first line only
    });
  }
  g.state = 1;
  g.timer = 0;
}

void UpdateWhirlwindSwitch(GimmickInstance& g) {
  if (g.state == 2) {
    OfferGimmickTap(g, DistanceToPlayer2(g) < WHIRLWIND_SWITCH_REACH2 && player.jumpf == 0, 3);
    return;
  }
  if (g.state != 3 || !OnTick()) return;
  if (g.timer == 1) StrikeSwitchPose();
  if (g.timer == 16) {
    for (GimmickInstance& platform : gimmicks) {
      if (platform.type != GIMMICK_WHIRLWIND || platform.state != 2) continue;
      platform.state = 3;
      platform.timer = 0;
    }
    RaiseShake(16);
    GimmickSound(SE_SHOT01);
  }
}

// The rising swirl under a platform. Its life, param and angle are fixed here
// (no random draw): life 48 and param 0 grow its squares from nothing over its
// life, once every four ticks.
void WhirlwindSwirl(const GimmickInstance& g) {
  if (g.timer % 4 == 0) SpawnMovingHighEffect(180, 144, g.x, g.y + 32, 0.5f, 48, 0, 0, 0);
}

void UpdateWhirlwind(GimmickInstance& g) {
  if (!OnTick() || (g.state != 2 && g.state != 3)) return;
  if (g.state == 3 && g.timer == 1) {
    ForEachPlatformLine(g, [&g](TerrainLine& line) {
      line.x1 = LineCoord(g.x - 32);
      line.x2 = LineCoord(g.x + 32);
      line.y1 = line.y2 = LineCoord(g.y);
      return false;
    });
    SpawnEffect(145, 3000, g.x, g.y + 24, 0, 0, 0);
  }
  WhirlwindSwirl(g);
}

}  // namespace

bool UpdateWaterGateGimmick(GimmickInstance& g) {
  switch (g.type) {
    case GIMMICK_WATER: UpdateWaterSurface(g); break;
    case GIMMICK_MAGMA: UpdateMagmaSurface(g); break;
    case GIMMICK_GATE: UpdateGate(g); break;
    case GIMMICK_GATE_SWITCH: UpdateGateSwitch(g); break;
    case GIMMICK_WHIRLWIND:
    case GIMMICK_WHIRLWIND_SWITCH:
      if (!WindBlows()) {
        CalmWhirlwind(g);
      } else if (g.type == GIMMICK_WHIRLWIND) {
        UpdateWhirlwind(g);
      } else {
        UpdateWhirlwindSwitch(g);
      }
      break;
    default: break;
  }
  return false;
}
