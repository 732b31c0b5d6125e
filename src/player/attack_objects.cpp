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

// Launched objects leave in the header's direction, mirrored for a left-facing owner.
uint16_t LaunchAngle(uint16_t angle, uint8_t facing) {
    if (facing == 0) return angle;
    return static_cast<uint16_t>(angle <= 360 ? 360 - angle : 1080 - angle);
}

// The copy SpawnPlayerAttackObjectFor patches; the record itself is left alone.
PlayerRecord spawnCopy;

}  // namespace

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
    if (o.freeMoving == 1) {
        o.angle = LaunchAngle(header->launchAngle, record.facing);
        o.speed = header->launchSpeed;
        o.velX = CosOf(o.angle) * o.speed;
        o.velY = NegSinOf(o.angle) * o.speed;
    }
    SetUpPlayerAttackObject(o, param);
    const int16_t x = TrailCoordinate(o.posX);
    const int16_t y = TrailCoordinate(o.posY);
    for (int k = 0; k < TRAIL_LENGTH; ++k) {
        o.trailX[k] = x;
        o.trailY[k] = y;
        o.trailAngle[k] = o.angle;
    }
}

void SpawnPlayerAttackObjectFor(const PlayerRecord& record, int attackNo, int param) {
    spawnCopy = record;
    spawnCopy.frame = 0;
    spawnCopy.time = 0;
    spawnCopy.action = static_cast<uint8_t>(attackNo + 8);
    spawnCopy.hitRepeat = 0;
    SpawnPlayerAttackObject(spawnCopy, param);
}
