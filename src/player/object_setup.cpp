// The start values of a freshly spawned attack object of the character:
// where it stands (on an ellipse, at the muzzle, above the target, in a column
// from the sky), which way it flies, its flags, the particles and screen
// effects of its birth and its sound.
#include <cmath>
#include <cstdint>

#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "platform/random.h"
#include "player/object_common.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/geometry.h"
#include "stage/sound.h"
#include "stage/stage_state.h"

namespace {

// ---- Tables ---------------------------------------------------------------------

// The fan of action 46: where each blade of the sweep stands (x mirrored by
// facing) and how wide it is.
struct FanBlade {
  int16_t dx, dy, width;
};
constexpr FanBlade kFanBlades[] = {
    {-10, -220, 56}, {36, -218, 56},  {80, -210, 64},  {121, -190, 72}, {144, -162, 80},
    {153, -120, 90}, {154, -73, 100}, {142, -24, 136}, {154, -14, 130}, {67, -30, 160},
};
static_assert(sizeof kFanBlades / sizeof kFanBlades[0] == 10);

// The birth sound of an action: up to three effects in order, -1 none.
struct BirthSound {
  int16_t first, second, third;
};
constexpr BirthSound SOUND_NONE{-1, -1, -1};

BirthSound BirthSoundOf(int action) {
  switch (action) {
    case 10: return {SE_ACT02, -1, -1};
    case 12:
    case 19:
    case 32:
    case 54: return {SE_ACT01, -1, -1};
    case 11:
    case 14:
    case 17:
    case 23:
    case 25:
    case 26:
    case 33:
    case 37:
    case 55:
    case 56:
    case 88: return {SE_SHOT04, -1, -1};
    case 29:
    case 30:
    case 31:
    case 34:
    case 44:
    case 48:
    case 58: return {SE_ACT00, SE_ACT03, -1};
    case 59:
    case 60:
    case 61:
    case 62:
    case 63:
    case 65:
    case 66:
    case 68:
    case 69:
    case 71:
    case 72:
    case 74:
    case 75:
    case 76: return {SE_ACT03, -1, -1};
    case 64:
    case 70: return {SE_SHOT00, -1, -1};
    case 73: return {SE_SHOT21, -1, -1};
    case 46: return {SE_ACT09, -1, -1};
    case 43: return {SE_ACT00, SE_SHOT02, SE_SHOT07};
    case 86: return {SE_ACT03, SE_SHOT03, SE_SHOT07};
    case 39:
    case 57:
    case 67:
    case 87: return SOUND_NONE;  // 57 plays its own
    default: return {SE_ACT00, -1, -1};
  }
}

void PlayBirthSound(const BirthSound& sound) {
  for (const int id : {sound.first, sound.second, sound.third})
    if (id >= 0) PlaySoundEffect(id, 1);
}

// ---- Shared blocks -----------------------------------------------------------------

float Sign(const AttackObject& o) { return FacingSignF(o); }

// The ellipse placement of the blades; e goes to pattern, r to patternArg
// (the motion walks on along the same ellipse).
void StartOnEllipse(AttackObject& o, int e, int r, float rx, float ry, float anchorX, float anchorY) {
  PlaceOnEllipse(o, e, r, rx, ry, anchorX, anchorY);
  o.pattern = static_cast<uint16_t>(WrapAngle(e));
  o.patternArg = static_cast<uint16_t>(WrapAngle(r));
}

// 32 sparks thrown out in a ring; each pair of k halves gets value 0 or 1.
void SpawnRingBurst(float x, float y, float speedPerHalf) {
  for (int k = 0; k < 32; ++k) {
    const auto [spread, speedStep, second] = RandomArgs({179, 48, 719});
    SpawnMovingEffect(WrapAngle(spread + 180 * k), 15, x, y,
                      1.0f + static_cast<float>(speedStep) * 0.02f + static_cast<float>(k / 16) * speedPerHalf, 32, 1,
                      k / 16, second);
  }
}

// Two dust clouds (kind 100) with values around v1 and v2.
void SpawnDustPair(float x, float y, int v1, int v2) {
  for (const int v : {v1, v2}) {
    const auto [value, angle] = RandomArgs({20, 719});
    SpawnEffect(100, 12, x, y, value + v, static_cast<uint16_t>(angle), 0);
  }
}

// aimed: along the aim direction at the launch speed.
void Aim(AttackObject& o, int angle) {
  o.angle = static_cast<uint16_t>(WrapAngle(angle));
  VelocityAlongAngle(o);
}

// at the muzzle: 20 px out from the aim point along the aim.
void AtMuzzle(AttackObject& o) {
  o.posX = player.aimX + CosOf(player.KRAD) * 20;
  o.posY = player.aimY + NegSinOf(player.KRAD) * 20;
}

// The volley spread of the shots: (cos p * 6 + along, -sin p * across) turned
// by the angle about the aim point.
void PlaceAroundAim(AttackObject& o, int along, int across, int turn) {
  float x = CosOf(o.pattern) * 6 + static_cast<float>(along);
  float y = NegSinOf(o.pattern) * static_cast<float>(across);
  RotatePoint(x, y, turn, player.aimX, player.aimY);
  o.posX = x;
  o.posY = y;
}

void SetPattern(AttackObject& o, long long value) { o.pattern = static_cast<uint16_t>(Mod<long long>(value, 720)); }

// The shots of the moves that fan a volley around the aim: pattern from the
// volley index and the move's clock, placed about the aim point, aimed.
void SetUpVolleyShot(AttackObject& o, int param, int perShot, int across, int aimAngle) {
  SetPattern(o, static_cast<long long>(perShot) * param + 16LL * player.moveTime);
  Aim(o, aimAngle);
  PlaceAroundAim(o, 10, across, aimAngle);
  SpawnMuzzleEffect(o);
}

// The two kind-11 sparks at the sides of a beam's muzzle.
void SpawnMuzzleSparks(const AttackObject& o, int speedSteps) {
  for (const int offset : {600, 60}) {
    const auto [spread, speedStep] = RandomArgs({60, speedSteps});
    SpawnMovingEffect(WrapAngle(spread + o.angle + offset), 11, o.posX, o.posY,
                      1.0f + static_cast<float>(speedStep) * 0.2f, 16, 1, 0, 0);
  }
}

// The remembered target's foot point, when it names an enemy slot.
const EnemySlot* RememberedTarget() { return EnemyAt(lastEnemyTarget); }

// The placements of the rows: one function per row that needs more than a line.

void SetUpRing(AttackObject& o, float dy) {
  const float s = Sign(o);
  o.velX = o.velY = 0;
  o.angle = o.facing == 0 ? 0 : 360;
  o.posX = player.x - 40 * s + CosOf(o.angle) * player.spawnRadius;
  o.posY = player.y + dy + NegSinOf(o.angle) * player.spawnRadius;
  SpawnRingBurst(o.posX + 16 * s, o.posY, 0.0f);
  SpawnDustPair(o.posX + 16 * s, o.posY, 110, 230);
  RaiseShake(18);
}

void SetUpCarrierBlade(AttackObject& o, int param) {
  const int s = FacingSign(o);
  if (param == 100) {
    o.state = ATTACK_VANISHING;
    o.velY = 0;
    o.velX = 4.0f * static_cast<float>(s);
    o.posX = player.x - 8.0f * static_cast<float>(s);
    return;
  }
  o.angle = static_cast<uint16_t>(270 - 180 * o.facing);
  o.pattern = player.spriteAngle;
  o.velX = o.velY = 0;
  const int r = WrapAngle((param + 30) * 4 * s);
  StartOnEllipse(o, o.pattern, r, 56, 108, player.x + 24.0f * static_cast<float>(s), player.y - 12);
}

void SetUpBigBlades(AttackObject& o, int param) {
  o.pattern = static_cast<uint16_t>(param);
  o.noTerrain = 1;
  o.breaksGuard = 1;
  o.angle = Mod(param, 2) == 0 ? 0 : 360;
  const int g = param / 2;
  o.posY -= static_cast<float>(13 * g);
  const double scale = 0.15 * g + 0.75;
  o.width = static_cast<uint16_t>(TruncToInt32(scale * 160));
  o.height = static_cast<uint16_t>(TruncToInt32(scale * 192));
}

void SetUpSweep(AttackObject& o, int param) {
  const float s = Sign(o);
  o.pattern = static_cast<uint16_t>(param);
  if (Mod(param, 3) == 2) {  // 2 and 5: the low sweeps
    o.angle = static_cast<uint16_t>(240 - 120 * o.facing);
    o.posY = player.y + 10 + NegSinOf(o.angle) * 64;
    if (param == 5) {
      o.width = static_cast<uint16_t>(TruncToInt32(o.width * 1.5));
      o.height = static_cast<uint16_t>(TruncToInt32(o.height * 1.5));
    }
  } else {
    o.angle = static_cast<uint16_t>(WrapAngle(900 - 360 * Mod(param, 3) - 360 * o.facing));
    o.posY = player.y - 10 + NegSinOf(o.angle) * 64;
  }
  o.speed = 64;
  o.velX = o.velY = 0;
  o.posX = player.x - 24 * s + CosOf(o.angle) * 64;
}

// The shards of the piercing volley: 0 the strike at the target, 1..99 the
// shards around it, 100 and up the homing shards flying in.
void SetUpShards(AttackObject& o, int param) {
  if (param == 0) {
    o.breaksGuard = o.roundHitbox = 1;
    // Mended: with no remembered enemy the object stays where the spawner put it.
    if (const EnemySlot* target = RememberedTarget()) {
      o.posX = target->E_X;
      o.posY = target->E_Y;
    }
    SpawnHighEffect(69, 64, o.posX, o.posY, 100, 0, 0);
    player.tmp2 = o.slot;
    PointFlash(SCREEN_FX_POINT_BRIGHT, 48, 24, o.posX, o.posY);
    PlaySoundEffect(SE_SHOT07, 1);
    PlaySoundEffect(SE_SHOT06, 1);
    return;
  }
  if (param < 100) {
    o.breaksGuard = o.roundHitbox = 1;
    // Mended: tmp2 naming no live object of the character leaves the
    // shard where the spawner put it (its draws are still made).
    const AttackObject* centre =
        player.tmp2 >= 0 && player.tmp2 < PLAYER_ATTACK_OBJECTS ? AttackObjectAt(player.tmp2) : nullptr;
    const bool placed = centre != nullptr && centre->state != ATTACK_FREE;
    if (placed) {
      o.posX = centre->posX;
      o.posY = centre->posY;
    }
    const int h = RandomInt(24) + 28 * param;
    const int u = (param - 1) / 2;
    const int spread = RandomInt(48);
    const int m = (spread + 32) * (4 - u) / 4 + 2;
    if (placed) {
      o.posX += static_cast<float>(param % 2 == 0 ? h : -h);
      o.posY += static_cast<float>((param / 2) % 2 == 0 ? m : -m);
    }
    o.width = static_cast<uint16_t>(192 - 24 * u);
    SpawnHighEffect(69, 64, o.posX, o.posY, 50 - 5 * u, 0, 0);
    PlaySoundEffect(SE_SHOT07, 1);
    PlaySoundEffect(SE_SHOT06, 1);
    return;
  }
  const int q = param % 100;
  o.state = ATTACK_VANISHING;
  o.pattern = static_cast<uint16_t>(q);
  if (const EnemySlot* target = RememberedTarget()) {  // mended as above
    const int a = WrapAngle(60 * q + 30);
    o.posX = target->E_X + CosOf(a) * 350;
    o.posY = target->E_Y + NegSinOf(a) * 200;
  }
  o.speed = 20 + static_cast<float>(RandomInt(20)) * 0.2f;
  VelocityAlongAngle(o);
  const int turn = RandomInt(200);
  o.angle = static_cast<uint16_t>(WrapAngle(WrapAngle(60 * q + 290) + turn));
  SpawnHighEffect(68, 4, o.posX, o.posY, q, o.angle, 0);
  PlaySoundEffect(SE_SHOT11, 1);
}

// The beam's width by the move's clock: it narrows to nothing over its last 36 ticks.
int BeamWidth(int32_t moveTime) {
  if (moveTime >= 88) {
    const int64_t left = 124 - static_cast<int64_t>(moveTime);
    // Mended: past the beam's end the width stays 0 instead of wrapping.
    return left <= 0 ? 0 : static_cast<int>(20 * left * left * left / 46656);
  }
  return 18 + 4 * Mod(moveTime / 2, 2);
}

void SetUpBeam(AttackObject& o) {
  const float s = Sign(o);
  o.pattern = static_cast<uint16_t>(BeamWidth(player.moveTime));
  Aim(o, player.KRAD);
  AtMuzzle(o);
  SpawnMuzzleSparks(o, 28);
  SpawnMuzzleEffect(o);
  if (Mod(player.moveTime, 4) == 1) {
    const auto [spread, speedStep] = RandomArgs({80, 8});
    SpawnMovingEffect(WrapAngle(spread + o.angle + 680), 8, o.posX - 32 * s, o.posY,
                      2.5f + static_cast<float>(speedStep) * 0.1f, 16, 1, 99, 0);
  }
  o.breaksGuard = 1;
}

void SetUpLightning(AttackObject& o, int param) {
  o.breaksGuard = 1;
  o.pattern = static_cast<uint16_t>(param);
  if (param >= 5) {  // the wave along the water
    o.width = 2400;
    o.height = 108;
    o.posY = static_cast<float>(waterLevel) + 16;
    SpawnMovingHighEffect(0, 114, o.posX, o.posY, 16, 16, 1, 0, 0);
    SpawnMovingHighEffect(360, 114, o.posX, o.posY, 16, 16, 1, 0, 0);
    return;
  }
  constexpr float kStrikeX[] = {0, 300, -300, 150, -150};
  if (param >= 1) o.posX = player.x + kStrikeX[param];
  o.state = ATTACK_VANISHING;
  o.posY = cameraY + 280;
  for (int k = 0; k < 8; ++k) {
    const auto [dx, dy, high, low, turn] = RandomArgs({64, 8, 16, 16, 20});
    SpawnHighEffect(113, 24, o.posX - 32 + static_cast<float>(dx), o.posY - 160 + static_cast<float>(50 * k + dy),
                    1000 * high + low - 8 * k + 32080, static_cast<uint16_t>(180 + turn), 0);
  }
  PointFlash(SCREEN_FX_POINT, 12, 0, o.posX, o.posY + 64);
  PlaySoundEffect(SE_SHOT03, 1);
}

// The rows; false for the rows that end early (no birth sound).
bool SetUpRow(AttackObject& o, int param) {
  const float s = Sign(o);
  const PlayerRecord& p = player;
  switch (o.action) {
    case 10:
      o.velX = o.velY = 0;
      StartOnEllipse(o, o.facing == 0 ? 270 : 90, (param + 5) * 24 * FacingSign(o), 36, 108, p.x + 24 * s, p.y - 12);
      break;
    case 11:
    case 17: SetUpRing(o, -10); break;
    case 14: SetUpRing(o, 10); break;
    case 25:
      o.width = 200;
      o.height = 120;
      RaiseShake(24);
      SetUpRing(o, 10);
      break;
    case 19:
      o.pattern = p.facing;
      o.angle = 180;
      o.speed = 64;
      o.velX = o.velY = 0;
      o.posX = p.x - 24 * s + CosOf(180) * 64;
      o.posY = p.y - 10 + NegSinOf(180) * 64;
      break;
    case 21: SetUpCarrierBlade(o, param); break;
    case 22:
    case 24:
    case 40:
    case 55: o.breaksGuard = 1; break;
    case 23:
    case 26:
      o.width = 256;
      o.roundHitbox = 1;
      o.velX = o.velY = 0;
      o.angle = o.facing == 0 ? 0 : 360;
      o.posX = p.x + 80 * s;
      o.posY = p.y - 10;
      SpawnRingBurst(o.posX, o.posY, 0.0f);
      SpawnDustPair(o.posX, o.posY, 470, 590);
      RaiseShake(24);
      SpawnStageEffect(STAGE_FX_SHOT_BURST, 25, o.posX, o.posY);
      break;
    case 29:
    case 30:
    case 32:
    case 34: RaiseShake(16); break;
    case 31:
      o.pattern = static_cast<uint16_t>(param);
      RaiseShake(6);
      break;
    case 33:  // the parameter, not the facing, names the side
      o.pattern = static_cast<uint16_t>(param);
      o.angle = static_cast<uint16_t>(WrapAngle((2 - param) * 360));
      o.posX = p.x + static_cast<float>(58 - 116 * param);
      o.posY = p.y - 16;
      break;
    case 37:
      if (param >= 100) {  // the carrier of the big blades
        const int q = param % 100;
        o.state = ATTACK_VANISHING;
        o.pattern = static_cast<uint16_t>(q);
        o.angle = static_cast<uint16_t>(WrapAngle((2 - q) * 360));
        o.velX = static_cast<float>(1 - 2 * q);
        o.posX = p.x + static_cast<float>(8 - 16 * q);
        o.posY = p.y;
        return false;
      }
      SetUpBigBlades(o, param);
      break;
    case 38: {
      o.pattern = static_cast<uint16_t>(RandomInt(8));
      if (p.time == 71) o.patternArg = 1;
      const int spread = RandomInt(64);
      o.angle = static_cast<uint16_t>(WrapAngle(720 - spread * (2 * param - 1) - 360 * o.facing));
      VelocityAlongAngle(o);
      break;
    }
    case 39:
      o.state = ATTACK_VANISHING;
      o.breaksGuard = 1;
      o.angle = static_cast<uint16_t>(360 * o.facing);
      break;
    case 42:
      o.breaksGuard = 1;
      o.pattern = static_cast<uint16_t>(param);
      break;
    case 43:
    case 44:
    case 47:
      o.breaksGuard = 1;
      o.pattern = 0;
      if (o.action != 43) o.patternArg = 0;
      break;
    case 46:
      // A parameter past the fan's rows keeps the spawner's place and size.
      if (const FanBlade* blade = SlotAt(kFanBlades, param)) {
        o.posX = p.x + static_cast<float>(blade->dx) * s;
        o.posY = p.y + static_cast<float>(blade->dy);
        o.width = static_cast<uint16_t>(blade->width);
      }
      o.pattern = static_cast<uint16_t>(param);
      o.roundHitbox = 1;
      break;
    case 48:
    case 58:
      o.breaksGuard = o.roundHitbox = 1;
      o.pattern = static_cast<uint16_t>(param % 16);  // the sign kept, as stored
      break;
    case 54: SetUpSweep(o, param); break;
    case 56:
      o.breaksGuard = 1;
      SpawnDustPair(o.posX, o.posY, 110, 230);
      SpawnRingBurst(o.posX, o.posY, 0.5f);
      RaiseShake(24);
      PointFlash(SCREEN_FX_POINT, 12, 0, o.posX, o.posY);
      break;
    case 57: SetUpShards(o, param); break;
    case 59: SetUpVolleyShot(o, param, 320, 20, p.KRAD); break;
    case 60: SetUpVolleyShot(o, param, 240, 28, p.KRAD); break;
    case 61: {
      int aim = p.KRAD;
      if (stageNumber == 6 && p.markTime > 0)
        aim = DirectionBetween(TruncToInt32(p.aimX), TruncToInt32(p.aimY), TruncToInt32(enemySlots[0].E_X),
                               TruncToInt32(enemySlots[0].E_Y));
      SetUpVolleyShot(o, param, 400, 16, aim);
      break;
    }
    case 62: {
      SetPattern(o, 360LL * param + 4LL * p.moveTime + 180);
      const int sway = TruncToInt32(80 * NegSinOf(o.pattern));
      if (p.KRAD % 360 == 0 && p.jumpf == 0)  // a level volley on the ground tilts 30 degrees up
        o.angle = static_cast<uint16_t>(WrapAngle(p.KRAD - 120 * o.facing + 60 - sway));
      else
        o.angle = static_cast<uint16_t>(WrapAngle(p.KRAD - sway));
      VelocityAlongAngle(o);
      AtMuzzle(o);
      SpawnMuzzleEffect(o);
      break;
    }
    case 63:
      SetPattern(o, 320LL * param + 16LL * p.moveTime);
      PlaceAroundAim(o, 6, 25, p.KRAD);
      o.angle = static_cast<uint16_t>(WrapAngle(p.KRAD + TruncToInt32(18 * NegSinOf(o.pattern))));
      VelocityAlongAngle(o);
      SpawnMuzzleEffect(o);
      break;
    case 64:
      o.pattern = static_cast<uint16_t>(param);
      o.angle = static_cast<uint16_t>(WrapAngle(p.KRAD + 40 * param - 40));
      VelocityAlongAngle(o);
      AtMuzzle(o);
      SpawnMuzzleEffect(o);
      SpawnHighEffect(163, 360, o.posX, o.posY, o.slot, 0, 16);
      break;
    case 65: SetUpVolleyShot(o, param, 220, 18, p.KRAD); break;
    case 66:
      o.angle = static_cast<uint16_t>(WrapAngle(p.KRAD + TruncToInt32(8 * NegSinOf(WrapAngle(12 * p.moveTime)))));
      VelocityAlongAngle(o);
      AtMuzzle(o);
      o.roundHitbox = 1;
      SpawnMuzzleSparks(o, 16);
      SpawnMuzzleEffect(o);
      break;
    case 67: SetUpBeam(o); break;
    case 68:
      SetPattern(o, 360LL * param + 16LL * p.moveTime + 180);
      o.angle = static_cast<uint16_t>(WrapAngle(p.KRAD - TruncToInt32(60 * NegSinOf(o.pattern))));
      VelocityAlongAngle(o);
      PlaceAroundAim(o, 10, 20, o.angle);
      SpawnMuzzleEffect(o);
      break;
    case 69: {
      o.angle = static_cast<uint16_t>(WrapAngle(45 * param + 2 * p.moveTime));
      VelocityAlongAngle(o);
      const float low = p.crouching != 0 || p.k_landf != 0 ? 6.0f : -12.0f;
      o.posX = p.x + CosOf(o.angle) * 64;
      o.posY = p.y + low + NegSinOf(o.angle) * 64;
      break;
    }
    case 70: {
      o.speed = 3 + static_cast<float>(RandomInt(10)) * 0.4f;
      SetPattern(o, 45LL * param + p.moveTime);
      const int spread = RandomInt(20);
      o.angle = static_cast<uint16_t>(WrapAngle(p.KRAD - spread * (2 * Mod(param, 2) - 1)));
      VelocityAlongAngle(o);
      PlaceAroundAim(o, 10, 30, p.KRAD);
      SpawnMuzzleEffect(o);
      break;
    }
    case 71:
    case 74:
    case 75:
      if (o.action == 75) o.state = ATTACK_VANISHING;
      Aim(o, p.KRAD);
      AtMuzzle(o);
      SpawnMuzzleEffect(o);
      break;
    case 72:
      Aim(o, p.KRAD);
      AtMuzzle(o);
      RaiseShake(16);
      SpawnMuzzleEffect(o);
      break;
    case 73:
      Aim(o, p.KRAD);
      AtMuzzle(o);
      o.breaksGuard = 1;
      if (p.jumpf == 0) player.dx = -2 * s;  // recoil
      player.burstFlag = 0;
      RaiseShake(24);
      SpawnMuzzleEffect(o);
      SpawnHighEffect(162, 24, o.posX, o.posY, WrapAngle(720 - o.angle), 0, 0);
      break;
    case 76:
      if (param != 0) {  // the explosion
        o.pattern = 1;
        o.patternArg = 1;
        o.width = 72;
        o.velX = o.velY = 0;
        o.noTerrain = 1;
        o.roundHitbox = 1;
        RaiseShake(16);
        SpawnSparkAt(PointOf(o), 1, 0);
        SpawnHighEffect(64, 16, o.posX, o.posY, 0, 0, 0);
        SpawnHighEffect(69, 48, o.posX, o.posY, 25, 0, 0);
        PlaySoundEffect(SE_ACT03, 1);
        PlaySoundEffect(SE_SHOT07, 1);
        return false;
      }
      o.angle = p.KRAD;  // a lob
      o.velX = CosOf(p.KRAD) * o.speed + 0.35f * s;
      o.velY = NegSinOf(p.KRAD) * o.speed - 3.5f;
      AtMuzzle(o);
      SpawnMuzzleEffect(o);
      break;
    case 81:
      o.pattern = static_cast<uint16_t>(param);
      o.breaksGuard = 1;
      return false;
    case 83:
      o.breaksGuard = o.roundHitbox = 1;
      o.pattern = static_cast<uint16_t>(param);
      return false;
    case 84: o.pattern = static_cast<uint16_t>(param); return false;
    case 85: SetUpLightning(o, param); return false;
    case 86:
      o.breaksGuard = o.roundHitbox = 1;
      if (const EnemySlot* target = RememberedTarget()) {  // mended: none keeps the spawner's place
        o.posX = target->E_X;
        o.posY = target->E_Y;
      }
      break;
    case 87:
      o.posX = p.x;
      o.posY = p.y - 500;
      if (param != 0) {  // the pillar coming down again
        o.state = ATTACK_APPEARING;
        o.velY = 5;
      } else {
        o.breaksGuard = 1;
        o.pattern = o.patternArg = 0;
      }
      break;
    case 88: o.breaksGuard = o.roundHitbox = 1; break;
    default: break;
  }
  return true;
}

}  // namespace

void SpawnMuzzleEffect(const AttackObject& o) { SpawnMovingHighEffect(o.angle, 12, o.posX, o.posY, 0, 16, 1, 0, 0); }

void SpawnTrailParticle(float x, float y, int base, int spread, int speedSteps, float speedStep) {
  const auto [turn, speed] = RandomArgs({spread, speedSteps});
  SpawnMovingEffect(WrapAngle(base + turn), 11, x, y, 1.0f + static_cast<float>(speed) * speedStep, 16, 1, 0, 0);
}

void SetUpPlayerAttackObject(AttackObject& o, int param) {
  switch (o.action) {
    case 15:
    case 16:
      player.dx *= 0.8f;
      player.dy *= 0.8f;
      break;
    case 17:
    case 18:
    case 19:
    case 27:
      player.dx *= 0.5f;
      player.dy *= 0.5f;
      break;
    default: break;
  }
  if (SetUpRow(o, param)) PlayBirthSound(BirthSoundOf(o.action));
}
