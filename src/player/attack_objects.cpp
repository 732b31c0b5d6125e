// The attack-object table: the one pass that keeps every object's position
// history and hands it to its side's update, and the spawner of the
// character's objects.
#include <cstring>

#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "player/player.h"
#include "stage/geometry.h"

namespace {

constexpr int TRAIL_LENGTH = 16;

int16_t TrailCoordinate(float v) { return static_cast<int16_t>(TruncToInt32(v)); }

// Before the object moves: one entry a frame in slow motion, otherwise four
// entries a frame, each older group taking the oldest entry of the group before it.
void ShiftTrail(AttackObject& o) {
  const int16_t x = TrailCoordinate(o.posX);
  const int16_t y = TrailCoordinate(o.posY);
  if (slowMotionFrames > 0) {
    for (int k = TRAIL_LENGTH - 1; k >= 1; --k) {
      o.trailX[k] = o.trailX[k - 1];
      o.trailY[k] = o.trailY[k - 1];
      o.trailAngle[k] = o.trailAngle[k - 1];
    }
    o.trailX[0] = x;
    o.trailY[0] = y;
    o.trailAngle[0] = o.angle;
    return;
  }
  for (int group = 3; group >= 1; --group) {
    const int from = group * 4 - 1;
    for (int k = group * 4; k < group * 4 + 4; ++k) {
      o.trailX[k] = o.trailX[from];
      o.trailY[k] = o.trailY[from];
      o.trailAngle[k] = o.trailAngle[from];
    }
  }
  for (int k = 0; k < 4; ++k) {
    o.trailX[k] = x;
    o.trailY[k] = y;
    o.trailAngle[k] = o.angle;
  }
}

// The copy SpawnPlayerAttackObjectFor patches; the record itself is left alone.
PlayerRecord spawnCopy;

}  // namespace

void LaunchAttackObject(AttackObject& object, const MotionHeader& header, uint8_t facing) {
  const int a = header.launchAngle;
  // Mended: a mirrored angle past the table is brought back into 0..719.
  object.angle = static_cast<uint16_t>(facing == 0 ? a : WrapAngle(a <= 360 ? 360 - a : 1080 - a));
  object.speed = header.launchSpeed;
  object.velX = CosOf(object.angle) * object.speed;
  object.velY = NegSinOf(object.angle) * object.speed;
}

void FillAttackObjectTrails(AttackObject& object) {
  const int16_t x = TrailCoordinate(object.posX);
  const int16_t y = TrailCoordinate(object.posY);
  for (int k = 0; k < TRAIL_LENGTH; ++k) {
    object.trailX[k] = x;
    object.trailY[k] = y;
    object.trailAngle[k] = object.angle;
  }
}

void UpdateAttackObjects() {
  pendingSlowMotion = 0;
  for (AttackObject& o : attackObjects) {
    if (o.state == ATTACK_FREE) continue;
    ShiftTrail(o);
    switch (o.side) {
      case SIDE_PLAYER: UpdatePlayerAttackObject(o); break;
      case SIDE_ENEMY: UpdateEnemyAttackObject(o); break;
      default: break;  // aiming sides left in a record: drawn, not moved
    }
  }
  if (pendingSlowMotion > 0) slowMotionFrames = pendingSlowMotion;  // replaces, never raises
}

void SpawnPlayerAttackObject(const PlayerRecord& record, int param) {
  AttackObject* object = nullptr;
  for (int i = 0; i < PLAYER_ATTACK_OBJECTS && object == nullptr; ++i)
    if (attackObjects[i].state == ATTACK_FREE) object = &attackObjects[i];
  if (object == nullptr) return;  // the character's range is full: nothing at all
  // Mended: an action or frame outside the motion tables spawns nothing
  // instead of reading past them.
  const MotionHeader* header = SlotAt(record.motionHeaders, record.action);
  if (header == nullptr || record.frame >= MOTION_FRAMES) return;
  const MotionFrame& frame = record.motionFrames[record.action][record.frame];
  const float s = record.facing == 0 ? 1.0f : -1.0f;

  AttackObject& o = *object;
  o.slot = static_cast<uint16_t>(object - attackObjects);
  o.state = ATTACK_ACTIVE;
  o.side = SIDE_PLAYER;
  o.posX = record.x + s * static_cast<float>(frame.objOffsetX);  // the offset read unsigned, as the tables hold it
  o.posY = record.y + static_cast<float>(frame.objOffsetY);
  o.width = frame.objWidth;
  o.height = frame.objHeight;
  o.pattern = 0;
  o.patternArg = 0;
  o.age = 0;
  o.angle = 0;
  o.action = record.action;
  o.spawnFrame = record.frame;
  o.ownerKind = record.character;
  o.ownerSlot = record.ownerId;
  o.facing = record.facing;
  o.hitRepeat = record.hitRepeat;
  o.freeMoving = header->freeMoving;
  o.breaksGuard = 0;
  o.airborne = 0;
  o.onGround = 0;
  o.kindFlag = 0;
  o.roundHitbox = 0;
  o.noTerrain = 0;
  std::memset(o.hitSlots, 0, enemySlotCount <= ENEMY_SLOT_COUNT ? enemySlotCount : ENEMY_SLOT_COUNT);
  if (o.freeMoving == 1) LaunchAttackObject(o, *header, record.facing);
  SetUpPlayerAttackObject(o, param);
  FillAttackObjectTrails(o);
}

void SpawnPlayerAttackObjectFor(const PlayerRecord& record, int attackNo, int param) {
  spawnCopy = record;
  spawnCopy.frame = 0;
  spawnCopy.time = 0;
  spawnCopy.action = static_cast<uint8_t>(attackNo + 8);
  spawnCopy.hitRepeat = 0;
  SpawnPlayerAttackObject(spawnCopy, param);
}
