// The veteran fairies (kinds 13 and 14): the fairy skeleton, armored on every
// think, with attacks chosen by the life left. Their streams and volleys are
// fired by an emitter effect (117, 118) that drives the fairy's slot; the
// first veteran also lobs a fire seed that starts a wildfire, the second drops
// charged bombs from above the character.
#include <cmath>
#include <cstdint>
#include <iterator>
#include <numbers>

#include "common/arith.h"
#include "effects/effect_recipe.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "enemies/kinds/kind_tables.h"
#include "enemies/kinds/kinds.h"
#include "enemies/motion_tables.h"
#include "frame/frame_state.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/sound.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/geometry.h"
#include "stage/gimmicks.h"
#include "stage/map.h"
#include "stage/sound.h"
#include "stage/stage_state.h"

// ---------------------------------------------------------------------------
// Motion tables
// ---------------------------------------------------------------------------

namespace veteran_rows {

using namespace kind_tables;

constexpr CellShape HOVER_CELL = {112, 96, 56, 64};
constexpr CellShape DRIFT_CELL = {112, 96, 48, 64};
constexpr CellShape LARGE_CELL = {128, 96, 64, 64};
constexpr CellShape SEED_CELL = {128, 96, 56, 64};

constexpr MotionHeaderRow kBodyHeaders[] = {
    {0, Body(10, 5, 2)},  // hover
    {1, Body(12, 3, 4)},  // patrol, and the healthy dash of veteran fairy 1
    {2, Body(10, 5, 2)},  // drift
    {3, Body(6, 3, 2)},   // knock-back
    {4, Body(28, 4, 7)},  // defeat
    {5, Body(1, 1, 1)},   // single cell
    {7, LookAround()},
};
static_assert(std::size(kBodyHeaders) == 7);

constexpr MotionFrameRun kBodyFrames[] = {
    {0, 0, 10, Cell(1, HOVER_CELL)},
    {1, 0, 12, Cell(1)},
    {2, 0, 10, Cell(1, DRIFT_CELL)},
    {3, 0, 6, Cell(1)},
    {4, 0, 28, Cell(1, LARGE_CELL)},
    {5, 0, 1, Cell(1)},
    {7, 0, 1, Cell(122)},
    {7, 1, 4, Cell(6)},
};
static_assert(std::size(kBodyFrames) == 8);

// Veteran fairy 1: attack A, the dash and the streams; attack B, the fire seed.
constexpr MotionHeaderRow kAttackHeaders13[] = {
    {6, Attack(8, {20, 8, 24, 12, 2, 0, 0, 3.0f})},
    {8, Attack(8, {160, 80, 24, 16, 0, 0, 1, 2.0f})},
};
constexpr AttackFrames kAttackFrames13[] = {
    {6, {8, 8, 64, 4, 4, 4, 4, 128}, {24, 24, 38, -16}, BY_ACT, 0, 0, LARGE_CELL},
    {8, {8, 8, 48, 3, 3, 36, 5, 6}, {24, 24, 8, -32}, BY_ACT, 0, 0, SEED_CELL},
};
// Veteran fairy 2: attack A, the dash and the pinning shots; attack B, the falling bombs.
constexpr MotionHeaderRow kAttackHeaders14[] = {
    {6, Attack(8, {80, 10, 24, 12, 0, 10, 1, 3.0f})},
    {8, Attack(8, {180, 100, 24, 20, 0, 5, 1, 0.0f})},
};
constexpr AttackFrames kAttackFrames14[] = {
    {6, {8, 8, 64, 4, 4, 4, 4, 128}, {24, 24, 38, -16}, BY_ACT, 0, 0, LARGE_CELL},
    {8, {8, 8, 16, 3, 3, 180, 6, 6}, {96, 96, 2, -96}, BY_ACT, 0, 0, LARGE_CELL},
};

constexpr auto kHeaders13 = JoinHeaders(kBodyHeaders, kAttackHeaders13);
constexpr auto kFrames13 = JoinFrames(kBodyFrames, AttackRuns(kAttackFrames13));
constexpr auto kHeaders14 = JoinHeaders(kBodyHeaders, kAttackHeaders14);
constexpr auto kFrames14 = JoinFrames(kBodyFrames, AttackRuns(kAttackFrames14));

}  // namespace veteran_rows

namespace {

// ---------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------

constexpr uint8_t STREAM_ACTION = 6;        // kind 13
constexpr uint8_t FIRE_SEED_ACTION = 8;     // kind 13
constexpr uint8_t PINNING_ACTION = 6;       // kind 14
constexpr uint8_t FALLING_BOMB_ACTION = 8;  // kind 14

constexpr int STREAM_EMITTER = 117;
constexpr int VOLLEY_EMITTER = 118;
constexpr int VETERAN_EMITTER_LIFE = 176;
constexpr int BINDING_MARK = 119;
constexpr int BINDING_LIFE = 300;
constexpr int VETERAN_SMOKE = 56;
constexpr int SEED_FLAME = 45;
constexpr int PINNING_GLITTER = 112;

constexpr float VETERAN_DASH_SPEED = 4;
constexpr float VETERAN_BACKWARD_DASH = -2.5f;
constexpr float VIEW_NEAR_LEFT = 200;  // from cameraX
constexpr float VIEW_NEAR_RIGHT = 600;
constexpr float STRAY_FROM_SPAWN = 200;

constexpr int32_t STREAM_FADE_AGE = 22;
constexpr int32_t STREAM_LIFE = 25;
constexpr int32_t PINNING_LIFE = 192;
constexpr float PINNING_BOUNCE = 5;

// The falling bomb: the blue fairy's bomb, dropped from rest, with act01.
constexpr FairyBombRules kDroppedBomb = {false, 0.16f, 0.04f, SE_ACT01};
constexpr float FALLING_BOMB_HEIGHT = 256;

// ---------------------------------------------------------------------------
// The attacks
// ---------------------------------------------------------------------------

// Full life counts from the truncated half.
bool VeteranHealthy(const EnemySlot& e) { return e.E_LIFE >= e.lifeMax / 2; }

void VeteranDampAttack(EnemySlot& e) {
  DampPerQuarterStep(e.E_DX, 0.99f);
  DampPerQuarterStep(e.E_DY, 0.995f);
}

// Veteran fairy 1, attack A: a dash toward the middle of the view when near a
// side of it, else backward; the wounded fairy's emitter then fires the streams.
void VeteranStreamAttack(EnemySlot& e) {
  if (e.frame <= 2) e.guard = -2;
  if (e.frame == 0 && e.E_TIME <= 1) {
    if (e.E_X < cameraX + VIEW_NEAR_LEFT) {
      e.facing = 1;
      e.E_DX = VETERAN_DASH_SPEED;
    } else if (e.E_X > cameraX + VIEW_NEAR_RIGHT) {
      e.facing = 0;
      e.E_DX = -VETERAN_DASH_SPEED;
    } else {
      e.E_DX = ForwardSpeed(e, VETERAN_BACKWARD_DASH);
    }
    e.pattern = VeteranHealthy(e) ? 1 : 0;
  }
  if (e.frame == 2 && OnTick()) {
    if (e.pattern == 1) {
      if (e.E_TIME == 48) {  // the healthy veteran fires nothing and hovers again
        e.state = ENEMY_NORMAL;
        e.E_TIME = 0;
      }
    } else if (e.E_TIME == 1) {
      SpawnHighEffect(STREAM_EMITTER, VETERAN_EMITTER_LIFE, e.E_X, e.E_Y, e.slot, 0, 0);
    } else if (e.E_TIME == 32) {
      SpawnFairyGlow(e);
    }
  }
  VeteranDampAttack(e);
}

// Veteran fairy 1, attack B: the fire seed with a recoil, then a patrol.
void VeteranFireSeedAttack(EnemySlot& e) {
  if (e.frame <= 4) e.guard = -2;
  if (e.frame == 4 && OnTick() && e.E_TIME == 1) {
    SpawnEnemyAttackObject(e, 0, 0);
    e.E_DX = ForwardSpeed(e, -2.0f);
  }
  if (e.frame == 7 && e.E_TIME >= 5) StartFairyPatrol(e);
  DampPerQuarterStep(e.E_DX, 0.98f);
  DampPerQuarterStep(e.E_DY, 0.98f);
}

// Veteran fairy 2, attack A: a dash back toward its spawn point when it has
// strayed, else backward; then the emitter's pinning volleys.
void VeteranPinningAttack(EnemySlot& e) {
  e.guard = -2;
  if (e.frame == 0 && e.E_TIME <= 1) {
    // Mended: a fairy without a spawn point reads none and dashes backward.
    const EnemyPlacement* point = SpawnPointOf(e);
    const float d = point != nullptr ? e.E_X - static_cast<float>(point->x) : 0;
    if (d < -STRAY_FROM_SPAWN) {
      e.facing = 1;
      e.E_DX = VETERAN_DASH_SPEED;
    } else if (d > STRAY_FROM_SPAWN) {
      e.facing = 0;
      e.E_DX = -VETERAN_DASH_SPEED;
    } else {
      e.E_DX = ForwardSpeed(e, VETERAN_BACKWARD_DASH);
    }
  }
  if (e.frame == 2 && OnTick()) {
    if (e.E_TIME == 1)
      SpawnHighEffect(VOLLEY_EMITTER, VETERAN_EMITTER_LIFE, e.E_X, e.E_Y, e.slot, 0, 0);
    else if (e.E_TIME == 32)
      SpawnFairyGlow(e);
  }
  VeteranDampAttack(e);
}

// Veteran fairy 2, attack B: four bombs 30 ticks apart above the character,
// and attack A at once after them when wounded or when the character is hurt.
void VeteranDropAttack(EnemySlot& e) {
  if (e.frame <= 2) {
    e.guard = -2;
    FaceCharacter(e);
  }
  if (e.frame == 5 && OnTick() && e.E_TIME < 120 && Mod(e.E_TIME, 30) == 1) SpawnEnemyAttackObject(e, e.E_TIME / 30, 0);
  if (e.frame == 7 && OnTick() && e.E_TIME == 5 && (e.E_LIFE <= e.lifeMax / 2 || player.state >= PSTATE_HURT))
    EnterEnemyAction(e, FAIRY_ATTACK_A);
  DampPerQuarterStep(e.E_DX, 0.98f);
  DampPerQuarterStep(e.E_DY, 0.1f);
}

// ---------------------------------------------------------------------------
// The shots
// ---------------------------------------------------------------------------

// A smoke puff behind a stream shot.
void StreamShotSmoke(const AttackObject& o) {
  const auto [speedSteps, third, fourth] = RandomArgs({20, 12, 255});
  SpawnMovingEffect(WrapAngle(o.angle + 180), VETERAN_SMOKE, o.posX, o.posY,
                    static_cast<float>(speedSteps * 0.01 + 0.6), 24, 1, o.age + 30 + third, fourth);
}

void MoveStreamShot(AttackObject& o) {
  FlyEnemyShot(o);
  if (OnTick() && (o.age == 9 || o.age == 17 || (o.age == 1 && o.slot % 3 == 1))) StreamShotSmoke(o);
  if (o.age >= STREAM_LIFE)
    o.state = ATTACK_FREE;
  else if (o.age >= STREAM_FADE_AGE)
    o.state = ATTACK_VANISHING;
}

// The fire seed: flames and smoke mark its arc; the terrain it touches
// catches fire.
void MoveFireSeed(AttackObject& o) {
  if (o.state == ATTACK_BLOCKED) {
    SpawnGimmick(GIMMICK_WILDFIRE, o.slot, 9);
    o.state = ATTACK_FREE;
    return;
  }
  o.velY += InSlowMotion() ? 0.02f : 0.08f;
  const double heading =
      std::atan2(static_cast<double>(TruncToInt32(o.velY * 1000)), static_cast<double>(TruncToInt32(o.velX * 1000)));
  o.angle = static_cast<uint16_t>(Mod720(720 - Trunc(heading * 360 / std::numbers::pi)));
  if (OnTick() && Mod(o.age, 3) == 1) {
    const int spread = RandomInt(40);
    const int b = Mod720(o.angle + 340 + spread);
    const auto [speedSteps, third] = RandomArgs({8, 12});
    SpawnMovingHighEffect(b, SEED_FLAME, o.posX, o.posY, static_cast<float>(speedSteps * 0.01 + 0.4), 25, 0, 24 + third,
                          Mod720(b + 540));
  }
  if (OnTick() && Mod(o.age, 4) == 1) {
    const auto [third, fourth] = RandomArgs({24, 255});
    SpawnMovingEffect(Mod720(o.angle + 360), VETERAN_SMOKE, o.posX, o.posY, 0.5f, 24, 1, 30 + third, fourth);
  }
  FlyEnemyShot(o);
  // Mended: a seed that never meets terrain ends once it leaves the area.
  if (o.posY > static_cast<float>(mapHeightPx) || o.posX < 0 || o.posX > static_cast<float>(mapWidthPx))
    o.state = ATTACK_FREE;
}

void MovePinningShot(AttackObject& o) {
  o.velY += InSlowMotion() ? 0.04f : 0.16f;
  FlyEnemyShot(o);
  if (o.state == ATTACK_BLOCKED) {  // it met a wall
    o.state = ATTACK_FREE;
    return;
  }
  if (waterLevel > 0 && o.posY >= static_cast<float>(waterLevel)) {
    o.state = ATTACK_FREE;
    return;
  }
  if (OnTick() && Mod(o.age, 4) == 1) {
    const auto [x, y, param, angle] = RandomArgs({32, 32, 4, 255});
    SpawnHighEffect(PINNING_GLITTER, 24, o.posX - 16 + static_cast<float>(x), o.posY - 16 + static_cast<float>(y),
                    32 + param, static_cast<uint16_t>(angle), 0);
  }
  if (o.age >= PINNING_LIFE) o.state = ATTACK_FREE;
}

void DrawStreamShot(const AttackObject& o) {
  if (IsOnScreen(TruncToInt32(o.posX), TruncToInt32(o.posY), 64) == 0) return;
  const double t = SmoothShotAge(o);
  const double k = STREAM_LIFE - t;
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  BlendAdd(o.age < 17 ? 192 : Trunc(k * 192 * 0.125));
  DrawAtScale(ScreenPointOf(o.posX, o.posY, GetShakeOffset()), CellOf(EEf(19), Mod(o.age, 25)),
              o.pattern * 0.02 + k * 0.01 + 0.5, TurnOf(o.angle), o.patternArg == 1 ? 1 : 0);
}

}  // namespace

// ---------------------------------------------------------------------------
// Veteran fairy 1 (kind 13), and the sprite rule both veterans share
// ---------------------------------------------------------------------------

void ThinkKind13(EnemySlot& enemy) { ThinkFairy(enemy); }

void ActKind13(EnemySlot& enemy) {
  if (enemy.actionArg == FAIRY_ATTACK_A)
    VeteranStreamAttack(enemy);
  else if (enemy.actionArg == FAIRY_LOOK_AROUND)
    LookAroundFairy(enemy);
  else if (enemy.actionArg == FAIRY_ATTACK_B)
    VeteranFireSeedAttack(enemy);
}

uint8_t SelectSpriteFrameKind13(EnemySlot& enemy) {
  if (enemy.state == ENEMY_ACTION && enemy.actionArg == FAIRY_ATTACK_A && enemy.pattern == 1) {
    enemy.action = 1;  // the healthy dash, drawn from the patrol row
    return static_cast<uint8_t>(Mod(enemy.E_TIME / 4, 6) + 6);
  }
  return FairySpriteCell(enemy, 10, true);
}

void SetUpAttackObjectKind13(AttackObject& object, uint16_t pattern) {
  object.kindFlag = 1;  // neither a stream shot nor the seed ends on the character
  if (object.action == STREAM_ACTION) {
    // The pair's two shots mirror each other about the facing and sweep
    // up to 40 degrees to either side as the emitter's life runs down.
    const int s = pattern == 0 ? 1 : -1;
    const EnemySlot* owner = EnemyAt(object.ownerSlot);
    const int32_t life = owner != nullptr ? owner->E_TIME : 0;
    const int sweep = Mod720(int64_t{16} * life);
    object.pattern = static_cast<uint16_t>(static_cast<int>(24 * CosOf(sweep) * static_cast<float>(s) + 32));
    object.patternArg = static_cast<uint16_t>(RandomInt(1));
    const int a = Mod720((object.facing + 2) * 360 - s * static_cast<int>(80 * -NegSinOf(sweep)));
    object.velX = CosOf(a) * object.speed;
    object.velY = NegSinOf(a) * object.speed;
    object.angle = static_cast<uint16_t>(Mod720(a + 540));
  } else if (object.action == FIRE_SEED_ACTION) {
    object.drawVariant = 1;
    object.speed = 2.0f;
    object.angle = static_cast<uint16_t>(180 * object.facing + 90);  // 45 degrees up and forward
    object.velX = CosOf(object.angle) * 2;
    object.velY = NegSinOf(object.angle) * 2;
  }
  PlaySoundEffect(SE_SHOT00, PLAY_BACKGROUND);
}

void MoveAttackObjectKind13(AttackObject& object) {
  if (object.action == STREAM_ACTION)
    MoveStreamShot(object);
  else if (object.action == FIRE_SEED_ACTION)
    MoveFireSeed(object);
}

void HitPlayerKind13(AttackObject& object, PlayerRecord& record) {
  // Kept: a stream keeps hitting a character standing in it.
  if (object.action == STREAM_ACTION) record.muteki = 1;
  HitPlayerGhostShot(object, record);
}

void DrawAttackObjectKind13(AttackObject& object) {
  if (object.action == STREAM_ACTION) DrawStreamShot(object);  // the seed shows only its flames
}

void FillMotionHeadersKind13(int slot) {
  WriteMotionHeaders(slot, veteran_rows::kHeaders13.data(), veteran_rows::kHeaders13.size());
}
void FillMotionFramesKind13(int slot) {
  WriteMotionFrames(slot, veteran_rows::kFrames13.data(), veteran_rows::kFrames13.size());
}

// ---------------------------------------------------------------------------
// Veteran fairy 2 (kind 14)
// ---------------------------------------------------------------------------

void ThinkKind14(EnemySlot& enemy) { ThinkFairy(enemy); }

void ActKind14(EnemySlot& enemy) {
  if (enemy.actionArg == FAIRY_ATTACK_A)
    VeteranPinningAttack(enemy);
  else if (enemy.actionArg == FAIRY_LOOK_AROUND)
    LookAroundFairy(enemy);
  else if (enemy.actionArg == FAIRY_ATTACK_B)
    VeteranDropAttack(enemy);
}

void SetUpAttackObjectKind14(AttackObject& object, uint16_t) {
  if (object.action == PINNING_ACTION) {
    // Kept: the pattern is not read, so both shots of a volley start alike.
    object.angle = static_cast<uint16_t>(140 * object.facing + 110);  // 55 degrees up and forward
    object.velX = CosOf(object.angle) * 3;
    object.velY = NegSinOf(object.angle) * 3 * 0.5f;
  } else if (object.action == FALLING_BOMB_ACTION) {
    object.posX = player.x;
    object.posY = player.y - FALLING_BOMB_HEIGHT;
    object.state = ATTACK_VANISHING;  // charging
    object.roundHitbox = 1;
    object.kindFlag = 1;
  }
  PlaySoundEffect(SE_SHOT00, PLAY_BACKGROUND);
}

void MoveAttackObjectKind14(AttackObject& object) {
  if (object.action == PINNING_ACTION)
    MovePinningShot(object);
  else if (object.action == FALLING_BOMB_ACTION)
    MoveFairyBomb(object, kDroppedBomb);
}

void BlockedAttackObjectKind14(AttackObject& object, float velXBefore, float) {
  // A floor leaves velX as it was: the shot bounces on. A wall reversed it:
  // the shot stays blocked and its flight frees it.
  if (object.velX != velXBefore) return;
  object.state = ATTACK_ACTIVE;
  object.airborne = 1;
  object.onGround = 0;
  object.velY = NegSinOf(object.angle) * PINNING_BOUNCE;
}

void HitPlayerKind14(AttackObject& object, PlayerRecord& record) {
  if (object.action == FALLING_BOMB_ACTION) {
    HitPlayerFairyBomb(object, record, kDroppedBomb.burstSound);
    return;
  }
  if (record.state >= PSTATE_HURT) {
    record.muteki = 36;
    record.stunTime = 300;
    SpawnHighEffect(BINDING_MARK, BINDING_LIFE, record.x, record.y - 16, record.facing, 0, 0);
  } else {
    record.muteki = 24;
  }
  HitPlayerGhostShot(object, record);
}

void DrawAttackObjectKind14(AttackObject& object) {
  if (object.action != FALLING_BOMB_ACTION) return;  // the pinning shot shows only its glitter
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  DrawFairyBomb(object, GetShakeOffset());
}

void FillMotionHeadersKind14(int slot) {
  WriteMotionHeaders(slot, veteran_rows::kHeaders14.data(), veteran_rows::kHeaders14.size());
}
void FillMotionFramesKind14(int slot) {
  WriteMotionFrames(slot, veteran_rows::kFrames14.data(), veteran_rows::kFrames14.size());
}
