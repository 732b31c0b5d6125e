// The white fuzzball's attack objects: its contact box (row 6) and the
// hazards of the stage gimmicks that borrow its table (rows 8 to 13): the
// bear trap's bite, the bamboo spears, the rolling rock, the wildfire's
// embers and the magma's surge. A gimmick raises a hazard from a blank slot
// record of kind 1 with the row as its action and its own index as the
// pattern.
#include <algorithm>
#include <cstdint>

#include "effects/effect_recipe.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "enemies/kinds/kinds.h"
#include "frame/frame_state.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/sound.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/geometry.h"
#include "stage/map.h"
#include "stage/resources.h"
#include "stage/sound.h"
#include "stage/stage_state.h"
#include "stage/terrain.h"

namespace {

constexpr uint8_t WHITE_CONTACT_ROW = 6;
constexpr uint8_t HAZARD_BITE_ROW = 8;
constexpr uint8_t HAZARD_SPEARS_ROW = 10;
constexpr uint8_t HAZARD_ROCK_ROW = 11;
constexpr uint8_t HAZARD_EMBER_ROW = 12;
constexpr uint8_t HAZARD_SURGE_ROW = 13;

constexpr uint16_t ROCK_STILL_TRAIT = 9;  // a rock under such a gimmick never rolls
constexpr int32_t BITE_TICKS = 3;
constexpr int32_t SPEARS_AGE_STAGE0 = 120;
constexpr int32_t SPEARS_AGE = 2;
constexpr int32_t EMBER_AGE = 24;
constexpr int32_t SURGE_TICKS = 8;
constexpr int ROCK_BELOW_AREA = 128;
constexpr uint64_t ROCK_NEAR_SQ = 400 * 400;
constexpr int IMG_EMBER = EEf(19);
constexpr int ROCK_LAYER = 6;                    // the stage's background-layer picture of the rock
constexpr double ROCK_TURN_PER_PX = 0.01570796;  // one turn per 400 px rolled

// The rock's speed on a slope by its age: 0.25 from age 16, a quarter more
// every 8 ticks, 2.0 from 72 on.
float RockSlopeSpeed(int32_t age) { return std::min(2.0f, 0.25f * static_cast<float>((age - 16) / 8 + 1)); }

void MoveRollingRock(AttackObject& o) {
  if (o.state == ATTACK_VANISHING) return;
  if (o.airborne != 0) {
    o.velY += InSlowMotion() ? 0.028f : 0.112f;
    if (o.age > 8) o.noTerrain = 0;
  } else {
    o.velY = 0;
    const TerrainLine* line = TerrainLineAt(o.groundLine);
    const int type = line != nullptr ? int{line->type} : int{TERRAIN_NONE};
    if (type == TERRAIN_DOWN || type == TERRAIN_UP) {
      if (o.age >= 16) o.velX = type == TERRAIN_DOWN ? RockSlopeSpeed(o.age) : -RockSlopeSpeed(o.age);
      if (OnTick() && o.age % 30 == 1) PlaySoundEffect(SE_ACT11, PLAY_BACKGROUND);
    }
  }
  FlyEnemyShot(o);
  if (o.posY >= static_cast<float>(mapHeightPx + ROCK_BELOW_AREA)) o.state = ATTACK_FREE;
}

void MoveEmber(AttackObject& o) {
  if (OnTick() && (o.age == 10 || o.age == 20 || o.age == 24)) {  // its smoke
    const auto [third, fourth] = RandomArgs({12, 255});
    SpawnMovingEffect(180, 56, o.posX, o.posY + 8, -o.velY, 24, 1, 48 + third, fourth);
  }
  if (o.age > EMBER_AGE) {
    o.state = ATTACK_FREE;
    return;
  }
  FlyEnemyShot(o);
}

// Two kind-45 flecks at (x, y).
void HazardFlecks(float x1, float x2, float y) {
  for (const float x : {x1, x2}) {
    const int r = RandomInt(20);
    const int third = RandomInt(4);
    SpawnMovingHighEffect(170 + r, 45, x, y, 0.2f, 25, 1, 24 + third, r - 10);
  }
}

void HitByRock(const AttackObject& o, PlayerRecord& p) {
  const bool rightOfRock = p.x > o.posX;
  if (p.state < PSTATE_DOWN) {
    p.muteki = 48;
  } else {
    p.facing = rightOfRock ? 1 : 0;
    p.dy = -2.25f;
    p.dx = rightOfRock ? 1.75f : -1.75f;
  }
  SpawnSparkBetween(PointOf(p), PointOf(o), 0, 0);
  // Chosen: a standing character's burst takes the same heading by side as a downed one's.
  const int burst = SpawnHitBurstBetween(PointOf(p), PointOf(o), rightOfRock ? 116 : 244);
  FlashAtEffect(burst);
  PlaySoundEffect(SE_HIT01, PLAY_BACKGROUND);
}

void HitByEmber(const AttackObject& o, PlayerRecord& p) {
  p.facing = o.posX <= p.x ? 1 : 0;
  // Chosen: both flecks start at the character's position.
  HazardFlecks(p.x, p.x, p.y);
  const float ahead = p.facing == 1 ? -1.0f : 1.0f;
  if (p.state < PSTATE_DOWN) {
    if (p.state == PSTATE_HURT) {
      p.muteki = 3;
      p.dx = 0.5f * ahead;
    } else {
      p.muteki = 8;
    }
  } else {
    p.hitKind = 4;
    SpawnFlashBetween(PointOf(p), PointOf(o));
    p.dx = 2.0f * ahead;
    p.hitStop = 12;
    shakeFrames = 48;
  }
  PlaySoundEffect(SE_DMG, PLAY_BACKGROUND);
}

void HitBySurge(const AttackObject& o, PlayerRecord& p) {
  HazardFlecks(p.x - 24, p.x + 24, (o.posY + p.y) / 2);
  if (p.state >= PSTATE_DOWN) {
    p.facing = p.x > o.posX ? 1 : 0;
    p.dy = -2.25f;
    p.launched = 1;
    const int push = RandomInt(10);
    p.dx = 0.2f * static_cast<float>(push) - 1.0f;
    FlashAtEffect(SpawnSparkBetween(PointOf(p), PointOf(o), 0, 0));
  }
  p.hitStop = static_cast<uint16_t>(p.hitStop / 2);
  p.muteki = 8;
  p.defeatCause = 2;
  PlaySoundEffect(SE_DMG, PLAY_BACKGROUND);
}

}  // namespace

// ---- Set-up ---------------------------------------------------------------

void SetUpAttackObjectKind01(AttackObject& object, uint16_t pattern) {
  if (object.action == WHITE_CONTACT_ROW) {  // it stops its owner; the warning is silent
    if (EnemySlot* owner = EnemyAt(object.ownerSlot)) {
      owner->E_DX = 0;
      owner->E_DY = 0;
    }
    if (object.harmless == 0) PlaySoundEffect(SE_ACT12, PLAY_BACKGROUND);
    return;
  }
  if (object.action < HAZARD_BITE_ROW || object.action > HAZARD_SURGE_ROW || object.action == 9) return;
  // Mended: a pattern that is no gimmick index names no gimmick (255 here) and
  // the rock then reads and writes none.
  GimmickInstance* gimmick = GimmickAt(pattern);
  object.spawnFrame = gimmick != nullptr ? static_cast<uint8_t>(pattern) : 255;
  switch (object.action) {
    case HAZARD_BITE_ROW: PlaySoundEffect(SE_ACT01, PLAY_BACKGROUND); return;
    case HAZARD_SPEARS_ROW: object.kindFlag = 1; return;
    case HAZARD_ROCK_ROW:
      if (gimmick != nullptr && gimmick->trait == ROCK_STILL_TRAIT) object.state = ATTACK_VANISHING;
      PlaySoundEffect(SE_ACT01, PLAY_BACKGROUND);
      object.roundHitbox = 1;
      object.pattern = 0;
      object.kindFlag = 1;
      object.airborne = 1;
      if (gimmick != nullptr) gimmick->param = object.slot;  // the gimmick follows its rock
      return;
    case HAZARD_EMBER_ROW: {
      object.kindFlag = 1;
      const int rise = RandomInt(16);
      object.velY = -0.5f - 0.01f * static_cast<float>(rise);
      const int drift = RandomInt(16);
      object.velX = 0.01f * static_cast<float>(drift) - 0.08f;
      if (markedEnemyEvent.active != 0 && markedEnemyEvent.windBlowing != 0) {
        object.velX *= 2.0f;
        object.velY *= 2.5f;
      }
      const int dx = RandomInt(16);
      object.posX += static_cast<float>(dx - 8);
      const int dy = RandomInt(8);
      object.posY -= static_cast<float>(dy);
      object.pattern = static_cast<uint16_t>(RandomInt(1));
      object.patternArg = static_cast<uint16_t>(RandomInt(8));
      return;
    }
    default: return;  // the surge: only its gimmick
  }
}

// ---- Motion ---------------------------------------------------------------

void MoveAttackObjectKind01(AttackObject& object) {
  switch (object.action) {
    case HAZARD_BITE_ROW:
      if (object.age >= BITE_TICKS) object.state = ATTACK_FREE;
      return;
    case HAZARD_SPEARS_ROW:
      if (object.age > (stageNumber == 0 ? SPEARS_AGE_STAGE0 : SPEARS_AGE)) object.state = ATTACK_FREE;
      return;
    case HAZARD_ROCK_ROW: MoveRollingRock(object); return;
    case HAZARD_EMBER_ROW: MoveEmber(object); return;
    case HAZARD_SURGE_ROW:
      object.posX = cameraX + 400;  // it spans the whole view
      if (object.age >= SURGE_TICKS) object.state = ATTACK_FREE;
      return;
    default: return;
  }
}

// The rolling rock met a line: it rolls on; the first contact since it fell
// restarts its age (and so its speed ramp), brakes it and shakes the screen.
void BlockedAttackObjectKind01(AttackObject& object, float, float velYBefore) {
  object.state = ATTACK_ACTIVE;
  if (object.pattern != 0) return;
  object.age = 0;
  object.velX *= velYBefore > 0 ? 0.5f : 0.2f;
  PlaySoundEffect(SE_ACT10, PLAY_BACKGROUND);
  const uint64_t d = SquaredDistanceWide(TruncToInt32(player.x), TruncToInt32(player.y), TruncToInt32(object.posX),
                                         TruncToInt32(object.posY));
  RaiseShake(d < ROCK_NEAR_SQ ? 20 : 10);
  object.pattern = 1;
}

// ---- Contact ----------------------------------------------------------------

void HitPlayerKind01(AttackObject& object, PlayerRecord& record) {
  switch (object.action) {
    case HAZARD_ROCK_ROW: HitByRock(object, record); return;
    case HAZARD_EMBER_ROW: HitByEmber(object, record); return;
    case HAZARD_SURGE_ROW: HitBySurge(object, record); return;
    default: HitPlayerGhostShot(object, record); return;  // the contact box, the bite, the spears
  }
}

// ---- Drawing ----------------------------------------------------------------

void DrawAttackObjectKind01(AttackObject& object) {
  if (object.state != ATTACK_ACTIVE) return;
  const int x = Trunc(object.posX);
  const int y = Trunc(object.posY);
  if (object.action == HAZARD_ROCK_ROW) {
    if (IsOnScreen(x, y, 160) == 0) return;
    SetTextureFilter(TEXTURE_FILTER_BILINEAR);
    BlendNone(255);
    // Kept: the remainder keeps its sign, the turn reaches the platform in radians.
    const double turn = (Trunc(object.posX + 1000) % 400) * ROCK_TURN_PER_PX;
    DrawAtScale(ScreenPointOf(object.posX, object.posY, GetShakeOffset()), bgLayerImages[ROCK_LAYER], 1.0, turn);
  } else if (object.action == HAZARD_EMBER_ROW) {
    if (IsOnScreen(x, y, 100) == 0) return;
    const double t = SmoothShotAge(object);
    SetTextureFilter(TEXTURE_FILTER_BILINEAR);
    BlendAdd(object.age < 16 ? 224 : (25 - t) * 224 / 9);
    DrawAtScale(ScreenPointOf(object.posX, object.posY, GetShakeOffset()), CellOf(IMG_EMBER, object.age % 25),
                1.5 + 0.05 * object.patternArg + 0.01 * t, 0.0, object.pattern == 1 ? 1 : 0);
  }
}
