// The enemies' attack objects on fixture motion rows and areas in memory:
// the spawner, glued objects on their owner, the hit reaction, the graze past
// a boosting character and the terrain step with the blocked rules.
#include <gtest/gtest.h>

#include <cstring>

#include "bosses/boss.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "frontend/frontend_state.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/sound.h"
#include "stage/stage_state.h"
#include "stage/terrain.h"
#include "support/enemy_fixture.h"
#include "wrap/spawn_calls.h"

// The fixture kind whose set-up moves its objects (kind 19's hook, replaced
// here through the linker): 10 px right and a quarter turn.
extern "C" void __wrap__Z23SetUpAttackObjectKind19R12AttackObjectt(AttackObject& object, uint16_t) {
  // Shifts the object 10 px right. The spawn test expects posX 110.7 from an owner at 100.7, and
  // trails filled at the shifted spot, so this hook runs before the spawner fills the trails.
  object.posX += 10;
  // Adds 180 to the angle. With a launch angle of 90 the object ends at 270, and the spawn test
  // checks that value on the angle and on each of the 16 trail angles.
  object.angle = static_cast<uint16_t>(object.angle + 180);
}

namespace {

// A kind without hooks of its own: every rule the objects follow is the machinery's.
constexpr int PLAIN = KIND_YINYANG_ORB;
// SetUp points every kind's motion slot here. Header and Frame therefore write the rows that any
// kind reads, including the bosses, the ghost and the UFO used below.
constexpr int MOTION_SLOT = 5;
constexpr int GLUED = 6;     // action: a glued strike
constexpr int LAUNCHED = 7;  // action: a free shot

// Builds on EnemyTest. Each test writes motion rows for the GLUED or LAUNCHED action into the
// shared slot, places owners, then spawns or builds objects and runs them through the update.
struct EnemyAttackTest : EnemyTest {
  void SetUp() override {
    EnemyTest::SetUp();
    for (int32_t& slot : kindMotionSlot) slot = MOTION_SLOT;
    // The character starts with 500 life, far right at x 2000. No object touches it unless a test
    // moves it in, and the tests read a hit as LIFE dropping below 500.
    player.LIFE = 500;
    player.x = 2000;
    player.y = 100;
    player.state = PSTATE_STAND;
    draws = 0;  // the random source's count starts again at each SetUp
    // Clears the record of wrapped calls, so SpawnCallCount and SpawnCallsOf see only the calls
    // made since this SetUp.
    ClearSpawnCalls();
  }

  // Both return references into the shared slot indexed by action (and frame), so a test can
  // assign a whole row with a designated initializer.
  static MotionHeader& Header(int action) { return enemyMotionHeaders[MOTION_SLOT][action]; }
  static MotionFrame& Frame(int action, int frame) { return enemyMotionFrames[MOTION_SLOT][action][frame]; }

  // An owner in the action state: kind, action and frame at (x, y).
  static EnemySlot& Owner(int slot, int kind, int action, float x, float y, uint8_t facing = 0) {
    EnemySlot& e = Place(slot, kind, x, y, ENEMY_ACTION);
    e.action = static_cast<uint8_t>(action);
    e.facing = facing;
    return e;
  }
  // The last object spawned (the highest busy enemy-side slot).
  static AttackObject& Spawned() {
    // Scans down from the top of the enemy-side range and returns the highest non-free slot. The
    // spawner fills this range from its first slot upward, so this is the newest object.
    for (int i = ATTACK_OBJECT_COUNT - 1; i >= PLAYER_ATTACK_OBJECTS; --i)
      if (attackObjects[i].state != ATTACK_FREE) return attackObjects[i];
    // When every enemy-side slot is free it falls back to the first slot of the range, so callers
    // always get a record.
    return attackObjects[PLAYER_ATTACK_OBJECTS];
  }
  // A free object of the plain kind resting at (x, y) in slot 300.
  static AttackObject& Resting(float x, float y, uint16_t owner, int width = 16) {
    // Slot 300 is reset to a value-initialised object on every call. Repeated Resting calls in one
    // test therefore reuse and wipe the same record, and earlier references to it then name the
    // new object.
    AttackObject& o = attackObjects[300];
    o = AttackObject{};
    o.state = ATTACK_ACTIVE;
    o.side = SIDE_ENEMY;
    o.slot = 300;
    o.ownerKind = PLAIN;
    o.ownerSlot = owner;
    o.action = LAUNCHED;
    o.freeMoving = 1;
    o.posX = x;
    o.posY = y;
    o.width = static_cast<uint16_t>(width);
    o.height = static_cast<uint16_t>(width);
    // Sets only the flag field of the LAUNCHED header and leaves the rest of whatever row the test
    // assigned.
    Header(LAUNCHED).freeMoving = 1;
    // Fills the histories from the current position, so the object starts as if it had not moved
    // this frame.
    FillAttackObjectTrails(o);
    return o;
  }
  // An object that moved from `from` to `to` in this frame.
  static void Moved(AttackObject& o, float fromX, float fromY, float toX, float toY) {
    // Fills the trails at the start point and then moves the position without refilling. The
    // trails keep where the object came from, and the terrain step sees a move from (fromX, fromY)
    // to (toX, toY).
    o.posX = fromX;
    o.posY = fromY;
    FillAttackObjectTrails(o);
    o.posX = toX;
    o.posY = toY;
  }
};

// ---------------------------------------------------------------------------
// Spawning
// ---------------------------------------------------------------------------

TEST_F(EnemyAttackTest, LaunchAngleMirrorsForALeftFacingOwner) {
  struct Case {
    uint8_t facing;
    uint16_t launch;
    uint16_t angle;
  };
  // A left-facing owner mirrors the launch angle as 360 minus it, wrapped into 0..719. For
  // example, 90 gives 270, and 600 gives -240 + 720 = 480. For 1100, 1100 mod 720 = 380 and 360 -
  // 380 = -20, which wraps to 700. Facing 0 keeps the angle unchanged.
  const Case cases[] = {{1, 0, 360},    {1, 90, 270}, {1, 600, 480}, {1, 360, 0},
                        {1, 1100, 700}, {0, 0, 0},    {0, 90, 90},   {0, 600, 600}};
  Header(LAUNCHED) = MotionHeader{.freeMoving = 1, .launchAngle = 0, .launchSpeed = 2.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "facing " << int(c.facing) << " launch " << c.launch);
    ResetGlobal(attackObjects);
    Header(LAUNCHED).launchAngle = c.launch;
    // Each case resets the table, so the spawn lands in the first slot of the enemy-side range,
    // which is read back below.
    SpawnEnemyAttackObject(Owner(3, PLAIN, LAUNCHED, 400, 300, c.facing), 0, 0);
    const AttackObject& o = attackObjects[PLAYER_ATTACK_OBJECTS];
    EXPECT_EQ(o.angle, c.angle);
    EXPECT_FLOAT_EQ(o.speed, 2.0f);
    EXPECT_FLOAT_EQ(o.velX, CosOf(c.angle) * 2.0f);
    // velY uses the negated sine, so for example an angle of 90 gives a negative velY at speed 2.
    EXPECT_FLOAT_EQ(o.velY, NegSinOf(c.angle) * 2.0f);
  }
}

TEST_F(EnemyAttackTest, SpawnPlacesTheMirroredBoxAndFillsTheTrailsAfterTheSetUp) {
  Frame(GLUED, 2) = MotionFrame{.objOffsetX = 30, .objOffsetY = -12, .objWidth = 40, .objHeight = 20};
  EnemySlot& owner = Owner(7, PLAIN, GLUED, 400.5f, 300, 1);
  owner.frame = 2;
  SpawnEnemyAttackObject(owner, 70000, 5);
  const AttackObject& o = attackObjects[PLAYER_ATTACK_OBJECTS];
  EXPECT_EQ(o.state, ATTACK_ACTIVE);
  EXPECT_EQ(o.side, SIDE_ENEMY);
  EXPECT_EQ(o.slot, PLAYER_ATTACK_OBJECTS);
  // Facing 1 mirrors the x offset, giving 400.5 - 30 = 370.5. The y offset is not mirrored: 300 -
  // 12 = 288.
  EXPECT_FLOAT_EQ(o.posX, 370.5f);
  EXPECT_FLOAT_EQ(o.posY, 288);
  EXPECT_EQ(o.width, 40);
  EXPECT_EQ(o.height, 20);
  EXPECT_EQ(o.ownerSlot, 7);
  EXPECT_EQ(o.ownerKind, PLAIN);
  EXPECT_EQ(o.spawnFrame, 2);
  EXPECT_EQ(o.facing, 1);
  EXPECT_EQ(o.freeMoving, 0);
  EXPECT_EQ(o.harmless, 1);
  EXPECT_FLOAT_EQ(o.speed, 0);
  EXPECT_EQ(o.pattern, 0);

  // The set-up hook of the fixture kind moves and turns the object: the
  // histories hold where it left it.
  Header(LAUNCHED) = MotionHeader{.freeMoving = 1, .launchAngle = 90, .launchSpeed = 1.0f};
  // A KIND_UFO owner makes the wrapped set-up hook run: 100.7 + 10 = 110.7, and the angle goes
  // from 90 + 180 to 270.
  SpawnEnemyAttackObject(Owner(8, KIND_UFO, LAUNCHED, 100.7f, -20.2f), 0, 0);
  const AttackObject& moved = attackObjects[PLAYER_ATTACK_OBJECTS + 1];
  EXPECT_FLOAT_EQ(moved.posX, 110.7f);
  EXPECT_EQ(moved.angle, 270);
  for (int k = 0; k < 16; ++k) {
    // Trails hold whole pixels: 110.7 becomes 110, and -20.2 becomes -20, which is truncation
    // toward zero rather than rounding down.
    EXPECT_EQ(moved.trailX[k], 110);
    EXPECT_EQ(moved.trailY[k], -20);
    EXPECT_EQ(moved.trailAngle[k], 270);
  }
}

TEST_F(EnemyAttackTest, AFullRangeDropsTheSpawn) {
  // Every enemy-side slot is made non-free (vanishing, not active). The spawner finds no slot, and
  // the byte-for-byte compare below shows that it changes nothing.
  for (int i = PLAYER_ATTACK_OBJECTS; i < ATTACK_OBJECT_COUNT; ++i) attackObjects[i].state = ATTACK_VANISHING;
  // Held in static storage rather than on the stack, since it copies the whole object table.
  static AttackObject before[ATTACK_OBJECT_COUNT];
  std::memcpy(before, attackObjects, sizeof before);
  SpawnEnemyAttackObject(Owner(3, PLAIN, GLUED, 400, 300), 0, 0);
  EXPECT_EQ(std::memcmp(before, attackObjects, sizeof before), 0);
  // Freeing only slot 600 shows that the spawner takes any free slot in the range, not just the
  // first one.
  attackObjects[600].state = ATTACK_FREE;
  SpawnEnemyAttackObject(Owner(3, PLAIN, GLUED, 400, 300), 0, 0);
  EXPECT_EQ(attackObjects[600].state, ATTACK_ACTIVE);
  EXPECT_EQ(attackObjects[0].state, ATTACK_FREE);  // never the character's range
}

// ---------------------------------------------------------------------------
// Glued objects
// ---------------------------------------------------------------------------

TEST_F(EnemyAttackTest, GluedObjectsFollowTheOwnersCurrentFrameAndEndWithTheAction) {
  // Frame 0 sets the spawn box to 40 by 40 with a lifetime of 100. Frame 1 changes only the
  // offset, so the object follows the owner's current frame while keeping its spawn size.
  Frame(GLUED, 0) = MotionFrame{.objOffsetX = 20, .objWidth = 40, .objHeight = 40, .lifetime = 100};
  Frame(GLUED, 1) = MotionFrame{.objOffsetX = 50, .objOffsetY = 8, .objWidth = 10, .objHeight = 10};
  EnemySlot& owner = Owner(2, PLAIN, GLUED, 400, 300, 1);
  SpawnEnemyAttackObject(owner, 0, 0);
  AttackObject& o = Spawned();
  owner.frame = 1;
  owner.E_X = 450;
  UpdateEnemyAttackObject(o);
  // The owner has moved to 450 and faces 1, so the object sits at 450 - 50 = 400 and 300 + 8 =
  // 308.
  EXPECT_FLOAT_EQ(o.posX, 400);
  EXPECT_FLOAT_EQ(o.posY, 308);
  EXPECT_EQ(o.width, 40);  // the spawn box stays
  EXPECT_EQ(o.state, ATTACK_ACTIVE);

  // Knocked back: the object is gone before it could touch the character
  // standing right on it.
  player.x = 400;
  player.y = 314;
  owner.state = ENEMY_KNOCKBACK;
  UpdateEnemyAttackObject(o);
  EXPECT_EQ(o.state, ATTACK_FREE);
  EXPECT_EQ(player.LIFE, 500);

  // An owner reference outside the enemy table ends the object at once.
  owner.state = ENEMY_ACTION;
  SpawnEnemyAttackObject(owner, 0, 0);
  AttackObject& stray = Spawned();
  stray.ownerSlot = 64;
  UpdateEnemyAttackObject(stray);
  EXPECT_EQ(stray.state, ATTACK_FREE);
  EXPECT_EQ(player.LIFE, 500);
}

TEST_F(EnemyAttackTest, GluedLifetimesAndTheHarmlessWarningEndingAtTheStrike) {
  // With spawnTime 10 and lifetime 4, the strike lives through ages 1 to 4. The object spawned
  // with last argument 1 is freed exactly when the owner's E_TIME reaches 10.
  Frame(GLUED, 0) = MotionFrame{.objWidth = 40, .objHeight = 40, .spawnFlag = 1, .spawnTime = 10, .lifetime = 4};
  EnemySlot& owner = Owner(2, PLAIN, GLUED, 400, 300);
  SpawnEnemyAttackObject(owner, 0, 0);
  AttackObject& strike = Spawned();
  SpawnEnemyAttackObject(owner, 0, 1);
  AttackObject& warning = Spawned();
  int strikeFrames = 0;
  // The loop stops once the warning is freed. The limit of 40 ticks only bounds the loop in case
  // it never is.
  for (int tick = 0; tick < 40 && warning.state != ATTACK_FREE; ++tick) {
    owner.E_TIME = tick;
    if (strike.state != ATTACK_FREE) ++strikeFrames;
    UpdateEnemyAttackObject(strike);
    UpdateEnemyAttackObject(warning);
    if (warning.state == ATTACK_FREE) EXPECT_EQ(tick, 10);
  }
  EXPECT_EQ(warning.state, ATTACK_FREE);
  EXPECT_EQ(strikeFrames, 5);  // ages 1..4 live, freed when it passes 4
}

// ---------------------------------------------------------------------------
// Hits
// ---------------------------------------------------------------------------

struct HitCase {
  const char* name;
  uint8_t difficulty;
  uint16_t buff;  // attackBuffTime
  int16_t life;
  uint8_t critical;
  uint16_t damage;
  uint8_t hitKind;
  uint16_t knockType;
  int16_t lifeAfter;
  uint8_t criticalAfter;
  uint8_t stateAfter;
  int8_t hitTimer;
  int32_t taken;        // damageTaken
  uint16_t powerAfter;  // from 0
};

TEST_F(EnemyAttackTest, HitReactionTable) {
  // Worked examples from the rows below. On normal difficulty 100 damage takes 80 (500 to 420),
  // while under the attack buff it takes 24. Zero damage still costs 1 life on normal but none on
  // hard. On hard, 200 damage at 150 life takes 260 yet leaves 1 life and sets critical. Power
  // gains 100 for 100 damage, or 200 where life ends below 160.
  const HitCase cases[] = {
      {"0 takes 1 on normal", DIFFICULTY_NORMAL, 0, 500, 0, 0, 0, 3, 499, 0, PSTATE_STAND, 48, 1, 0},
      {"0 takes none on hard", DIFFICULTY_HARD, 0, 500, 0, 0, 0, 3, 500, 0, PSTATE_STAND, 0, 0, 0},
      {"100 takes 80", DIFFICULTY_NORMAL, 0, 500, 0, 100, 0, 1, 420, 0, PSTATE_HURT, 48, 80, 100},
      {"24 under the buff, no flinch", DIFFICULTY_NORMAL, 30, 500, 0, 100, 0, 1, 476, 0, PSTATE_STAND, 48, 24, 100},
      {"hard at 150: 1 life, down", DIFFICULTY_HARD, 0, 150, 0, 200, 0, 0, 1, 1, PSTATE_DOWN, 48, 260, 300},
      {"hard at 150, class 2: down", DIFFICULTY_HARD, 0, 150, 0, 200, 0, 2, 1, 1, PSTATE_DOWN, 48, 260, 300},
      {"critical: knocked out", DIFFICULTY_NORMAL, 0, 50, 1, 100, 0, 1, 0, 1, PSTATE_BOUNCE, 48, 80, 200},
      {"power doubles below 160", DIFFICULTY_NORMAL, 0, 200, 0, 100, 7, 0, 120, 0, PSTATE_STAND, 48, 80, 200},
      {"hit kind 3 throws down", DIFFICULTY_NORMAL, 0, 500, 0, 50, 3, 0, 460, 0, PSTATE_DOWN, 48, 40, 50},
      {"hit kind 10 binds", DIFFICULTY_NORMAL, 0, 500, 0, 50, 10, 0, 460, 0, PSTATE_HURT, 48, 40, 50},
      {"the grab takes all", DIFFICULTY_NORMAL, 0, 500, 0, 10, 16, 0, 0, 1, PSTATE_BOUNCE, 48, 8, 20},
  };
  for (const HitCase& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs again for each case. It restores the 500-life character at x 2000 and resets the
    // draws and the recorded calls before the case's own values are set.
    SetUp();
    difficulty = c.difficulty;
    player.attackBuffTime = c.buff;
    player.LIFE = c.life;
    player.critical = c.critical;
    Header(GLUED) = MotionHeader{.damage = c.damage, .impact = 10, .knockType = c.knockType, .hitKind = c.hitKind};
    Frame(GLUED, 0) = MotionFrame{.objWidth = 40, .objHeight = 40, .lifetime = 30};
    // A second enemy sits in slot 0, far from the character; only slot 2 spawns an object.
    Owner(0, PLAIN, GLUED, 1000, 400, 1);
    EnemySlot& owner = Owner(2, PLAIN, GLUED, 400, 300);
    player.x = 400;
    // The character is 6 px below the owner, inside the 40 by 40 box spawned at zero offset.
    player.y = 306;
    SpawnEnemyAttackObject(owner, 0, 0);
    AttackObject& o = Spawned();
    UpdateEnemyAttackObject(o);
    EXPECT_EQ(player.LIFE, c.lifeAfter);
    EXPECT_EQ(player.critical, c.criticalAfter);
    EXPECT_EQ(player.state, c.stateAfter);
    EXPECT_EQ(player.hitTimer, c.hitTimer);
    EXPECT_EQ(power, c.powerAfter);
    EXPECT_EQ(damageTaken, c.taken);
    EXPECT_EQ(owner.shotHitPlayer, 1);
    EXPECT_EQ(o.state, ATTACK_FREE);  // no kindFlag: gone after the touch
    // When the hit turns the character critical (other than by the grab), the down gauge ends at
    // 100 or more.
    if (c.criticalAfter != c.critical && c.hitKind != 16) EXPECT_GE(player.downGauge, 100);
  }
}

TEST_F(EnemyAttackTest, KnockOutsTheGrabAndThePowerCap) {
  Header(GLUED) = MotionHeader{.damage = 100, .hitKind = 0};
  Frame(GLUED, 0) = MotionFrame{.objWidth = 40, .objHeight = 40, .lifetime = 30};
  EnemySlot& owner = Owner(2, PLAIN, GLUED, 400, 300, 0);
  player.x = 400;
  player.y = 306;
  player.LIFE = 40;
  player.critical = 1;
  // Power starts at 4400. The 100-damage knock-out would add 200, as in the table, but power ends
  // at 4500 rather than 4600.
  power = 4400;
  SpawnEnemyAttackObject(owner, 0, 0);
  UpdateEnemyAttackObject(Spawned());
  EXPECT_EQ(player.state, PSTATE_BOUNCE);
  EXPECT_EQ(player.action, PDWN);
  EXPECT_EQ(player.facing, 1);  // toward the right-facing owner's side
  EXPECT_FLOAT_EQ(player.dx, 1.25f);
  EXPECT_FLOAT_EQ(player.dy, -1.375f);
  EXPECT_EQ(defeatFrames, 1);
  EXPECT_EQ(slowMotionFrames, 64);
  EXPECT_EQ(power, 4500);

  // The grab throws the character before the boss in slot 0.
  SetUp();
  Header(GLUED).hitKind = 16;
  Header(GLUED).damage = 10;
  Frame(GLUED, 0) = MotionFrame{.objWidth = 40, .objHeight = 40, .lifetime = 30};
  // A boss in slot 0 at (1000, 400) facing 1. The grab throws the character to (920, 376), which
  // is 80 px left of it and 24 px above.
  Owner(0, KIND_BOSS_STAGE0, 0, 1000, 400, 1);
  EnemySlot& grabber = Owner(2, PLAIN, GLUED, 400, 300, 0);
  player.x = 400;
  player.y = 306;
  // The grab copies the camera position into the camera target and resets lastEnemyTarget to
  // NO_SLOT, as checked below.
  cameraX = 640;
  cameraY = 50;
  lastEnemyTarget = 2;
  SpawnEnemyAttackObject(grabber, 0, 0);
  UpdateEnemyAttackObject(Spawned());
  EXPECT_EQ(player.LIFE, 0);
  EXPECT_EQ(player.defeatCause, 3);
  EXPECT_FLOAT_EQ(player.x, 920);
  EXPECT_FLOAT_EQ(player.y, 376);
  EXPECT_FLOAT_EQ(player.dy, -24);
  EXPECT_EQ(cameraMode, CAMERA_ENEMY0_SIDE);
  EXPECT_FLOAT_EQ(cameraTargetX, 640);
  EXPECT_FLOAT_EQ(cameraTargetY, 50);
  EXPECT_EQ(lastEnemyTarget, NO_SLOT);
}

TEST_F(EnemyAttackTest, FlinchDirectionAndTheHitPause) {
  // With hitStop 12, both the owner and the character end at 6, freezeFrames becomes 4 and
  // shakeFrames 24. The character's earlier hitStop of 2 does not add to its value.
  Header(GLUED) = MotionHeader{.stunTime = 20, .hitStop = 12, .damage = 120, .impact = 10, .knockType = 1};
  Frame(GLUED, 0) = MotionFrame{.objWidth = 40, .objHeight = 40, .lifetime = 30};
  EnemySlot& owner = Owner(2, PLAIN, GLUED, 400, 300, 0);
  player.x = 400;
  player.y = 306;
  player.hitStop = 2;
  SpawnEnemyAttackObject(owner, 0, 0);
  UpdateEnemyAttackObject(Spawned());
  EXPECT_EQ(player.state, PSTATE_HURT);
  EXPECT_EQ(player.action, PDMG);
  EXPECT_EQ(player.facing, 1);
  EXPECT_FLOAT_EQ(player.dx, 2);  // 120 / 50 in whole pixels
  EXPECT_EQ(player.stunTime, 20);
  EXPECT_EQ(owner.hitStop, 6);
  EXPECT_EQ(player.hitStop, 6);
  EXPECT_EQ(freezeFrames, 4);
  EXPECT_EQ(shakeFrames, 24);

  // A free shot flying left turns the character toward where it came from;
  // no freeze, and the owner does not pause.
  SetUp();
  Header(LAUNCHED) = MotionHeader{.hitStop = 12, .damage = 120, .impact = 10, .knockType = 1, .freeMoving = 1};
  Owner(2, PLAIN, GLUED, 400, 300, 0);
  AttackObject& shot = Resting(400, 306, 2);
  shot.velX = -1;
  player.x = 400;
  player.y = 306;
  player.jumpf = 1;
  UpdateEnemyAttackObject(shot);
  EXPECT_EQ(player.facing, 0);
  EXPECT_FLOAT_EQ(player.dx, -1.25f);
  EXPECT_FLOAT_EQ(player.dy, -1.375f);
  EXPECT_EQ(enemySlots[2].hitStop, 0);
  EXPECT_EQ(freezeFrames, 0);
}

TEST_F(EnemyAttackTest, NothingTouchesThroughGuardsOrAHarmlessObject) {
  Header(LAUNCHED) = MotionHeader{.damage = 100, .freeMoving = 1};
  struct Guard {
    const char* name;
    void (*set)(AttackObject&);
  };
  // Each guard alone stops a 100-damage touch: life stays at 500 and the object stays active. The
  // harmless guard is the only one set on the object itself, which is why each guard runs after
  // Resting.
  const Guard guards[] = {
      {"muteki", [](AttackObject&) { player.muteki = 1; }},
      {"escape", [](AttackObject&) { player.escape = 1; }},
      {"recover guard", [](AttackObject&) { recoverGuardFrames = 1; }},
      {"input mode", [](AttackObject&) { inputMode = 1; }},
      {"down", [](AttackObject&) { player.state = PSTATE_DOWN; }},
      {"harmless", [](AttackObject& o) { o.harmless = 1; }},
  };
  for (const Guard& g : guards) {
    SCOPED_TRACE(g.name);
    SetUp();
    Header(LAUNCHED) = MotionHeader{.damage = 100, .freeMoving = 1};
    AttackObject& o = Resting(400, 306, NO_SLOT);
    player.x = 400;
    player.y = 306;
    g.set(o);
    UpdateEnemyAttackObject(o);
    EXPECT_EQ(player.LIFE, 500);
    EXPECT_EQ(o.state, ATTACK_ACTIVE);
  }
}

TEST_F(EnemyAttackTest, ContactCountsForThePhaseAndGhostShotsSpark) {
  // A nonzero BOSS_BATTLETIME makes the touch count into phaseHitsTaken.
  BOSS_BATTLETIME = 5;
  // Only 10 damage, but an impact of 200, and the character ends down.
  Header(LAUNCHED) = MotionHeader{.damage = 10, .impact = 200, .freeMoving = 1};
  AttackObject& o = Resting(420, 306, NO_SLOT);
  o.ownerKind = KIND_GHOST_WHITE;
  o.kindFlag = 1;
  kindMotionSlot[KIND_GHOST_WHITE] = MOTION_SLOT;
  player.x = 400;
  player.y = 306;
  UpdateEnemyAttackObject(o);
  EXPECT_EQ(player.state, PSTATE_DOWN);
  EXPECT_EQ(phaseHitsTaken, 1);
  EXPECT_EQ(o.state, ATTACK_ACTIVE);  // kindFlag: it stays
  EXPECT_EQ(EffectsOfKind(0), 1);
  ASSERT_EQ(SpawnCallCount("PlaySoundEffect"), 1);
  EXPECT_EQ(SpawnCallsOf("PlaySoundEffect")[0].args[0], SE_DMG);
  // The spark shows on the character's side: 24 px from it toward the shot.
  for (const EffectSlot& e : effects) {
    if (e.active == 0) continue;
    EXPECT_NEAR(e.x, 424, 1);
    EXPECT_NEAR(e.y, 306, 1);
  }
}

// ---------------------------------------------------------------------------
// Grazes
// ---------------------------------------------------------------------------

TEST_F(EnemyAttackTest, AMarkingGrazeAndItsSlowMotion) {
  stageNumber = 1;
  // The enemy being marked sits in slot 4 at x 800, well away from the character, so the shot in
  // slot 300 is the only thing near it.
  Place(4, PLAIN, 800, 300);
  AttackObject& o = Resting(430, 300, 4, 16);  // 30 px away: within 8 + 64
  player.x = 400;
  player.y = 300;
  player.state = PSTATE_RECOVER;
  // Slow motion at 64 ends at 24 after the graze.
  slowMotionFrames = 64;
  sequence = [](int) { return 0x60000000u; };  // RandomInt(2) gives 1
  scenarioPart = SCENARIO_EVENT;               // the quip is asked for, and ignored while a message runs
  // Runs the whole pass once. Later steps call UpdateEnemyAttackObject directly on the same
  // record.
  UpdateAttackObjects();
  EXPECT_EQ(player.LIFE, 500);
  EXPECT_EQ(player.markedSlot, 4);
  EXPECT_EQ(lastEnemyTarget, 4);
  EXPECT_EQ(player.markTime, 300);
  EXPECT_EQ(player.markAnim, 53);
  EXPECT_EQ(player.escape, 64);
  EXPECT_EQ(slowMotionFrames, 24);
  EXPECT_EQ(PARAM1, 1);
  EXPECT_EQ(resultCountB, 1);
  EXPECT_EQ(draws, 1);
  ASSERT_EQ(SpawnCallCount("TriggerQuip"), 1);
  EXPECT_EQ(SpawnCallsOf("TriggerQuip")[0].args[0], 1);
  EXPECT_EQ(SpawnCallsOf("PlaySoundEffect")[0].args[0], SE_SHOUAKU);

  // While the escape runs the same shot does not graze again.
  UpdateEnemyAttackObject(o);
  EXPECT_EQ(PARAM1, 1);
  EXPECT_EQ(o.state, ATTACK_ACTIVE);

  // In a boss fight: the boss's pool grows below its limit, no draw; the
  // water event 17 doubles the escape. PARAM1 stops at its largest value.
  player.escape = 0;
  BOSS_BATTLETIME = 10;
  // Pool 2 below poolMax 3 grows to 3, and a second graze leaves it at 3. PARAM1 at 255 stays at
  // 255. With event kind 17 the escape is 128 instead of 64.
  activeSpecials[BOSS_SPECIAL_SLOT].pool = 2;
  activeSpecials[BOSS_SPECIAL_SLOT].poolMax = 3;
  markedEnemyEvent.active = 1;
  markedEnemyEvent.kind = 17;
  PARAM1 = 255;
  draws = 0;
  UpdateEnemyAttackObject(o);
  EXPECT_EQ(activeSpecials[BOSS_SPECIAL_SLOT].pool, 3);
  EXPECT_EQ(player.escape, 128);
  EXPECT_EQ(PARAM1, 255);
  EXPECT_EQ(draws, 0);
  player.escape = 0;
  UpdateEnemyAttackObject(o);
  EXPECT_EQ(activeSpecials[BOSS_SPECIAL_SLOT].pool, 3);
}

TEST_F(EnemyAttackTest, GrazesWithoutAnOwnerOnlyThrowSparks) {
  struct Case {
    const char* name;
    uint16_t owner;
    uint8_t drawVariant;
    int stage;
    int area;
  };
  // Each case lacks something a marking graze needs: an owner, an owner slot inside the table (70
  // is not), the plain draw variant, or a nonzero stage. Each still throws exactly one kind-11
  // spark, and only on the first update.
  const Case cases[] = {{"blank hazard record", NO_SLOT, 0, 1, 0},
                        {"owner outside the table", 70, 0, 1, 0},
                        {"tinted shot", 4, 1, 1, 0},
                        {"first area", 4, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    stageNumber = c.stage;
    areaNumber = c.area;
    Place(4, PLAIN, 800, 300);
    AttackObject& o = Resting(430, 300, c.owner, 16);
    o.drawVariant = c.drawVariant;
    player.x = 400;
    player.y = 300;
    player.state = PSTATE_RECOVER;
    UpdateEnemyAttackObject(o);  // age 0: sparks
    UpdateEnemyAttackObject(o);  // age 1: none
    EXPECT_EQ(player.markTime, 0);
    EXPECT_EQ(player.escape, 0);
    EXPECT_EQ(pendingSlowMotion, 0);
    EXPECT_EQ(EffectsOfKind(11), 1);
    EXPECT_EQ(draws, 2);  // the speed's and the angle's
    EXPECT_EQ(o.state, ATTACK_ACTIVE);
  }
  // Far from the character nothing happens.
  SetUp();
  stageNumber = 1;
  // The shot is 100 px away, beyond the 8 + 64 reach that the 30 px graze above fell within.
  AttackObject& far = Resting(500, 300, NO_SLOT, 16);
  player.x = 400;
  player.y = 300;
  player.state = PSTATE_RECOVER;
  UpdateEnemyAttackObject(far);
  EXPECT_EQ(EffectsOfKind(11), 0);
}

// ---------------------------------------------------------------------------
// Terrain
// ---------------------------------------------------------------------------

TEST_F(EnemyAttackTest, TheTerrainStepLandsBouncesOffWallsAndDropsOffLedges) {
  // Line returns the new line's index, which is kept so the ledge object can name this floor as
  // its groundLine.
  const int floor = Line(TERRAIN_TOP, 0, 480, 600, 480);
  Line(TERRAIN_LEFT, 1000, 0, 1000, 470);
  Header(LAUNCHED) = MotionHeader{.freeMoving = 1, .terrainHit = 1};

  // Each Resting call below reuses slot 300, so o, w, l and n all name the same record. Each step
  // overwrites the one before, which is why every check follows its own update.
  AttackObject& o = Resting(300, 440, NO_SLOT);
  // The object moves from y 440 to 470 while falling at 2, into the floor at y 480. It lands
  // blocked, grounded, with velY zeroed.
  Moved(o, 300, 440, 300, 470);
  o.velY = 2;
  o.airborne = 1;
  UpdateEnemyAttackObject(o);
  EXPECT_EQ(o.state, ATTACK_BLOCKED);
  EXPECT_EQ(o.airborne, 0);
  EXPECT_FLOAT_EQ(o.velY, 0);

  AttackObject& w = Resting(980, 300, NO_SLOT);
  // The move crosses the wall at x 1000, so velX reverses from 3 to -3.
  Moved(w, 980, 300, 1010, 300);
  w.velX = 3;
  UpdateEnemyAttackObject(w);
  EXPECT_EQ(w.state, ATTACK_BLOCKED);
  EXPECT_FLOAT_EQ(w.velX, -3);

  // At x 700 the object is past the floor's end at 600. With onGround set it drops off, becoming
  // airborne while staying active.
  AttackObject& l = Resting(700, 466, NO_SLOT);
  l.onGround = 1;
  l.groundLine = static_cast<uint16_t>(floor);
  UpdateEnemyAttackObject(l);
  EXPECT_EQ(l.state, ATTACK_ACTIVE);
  EXPECT_EQ(l.onGround, 0);
  EXPECT_EQ(l.airborne, 1);

  // noTerrain skips the step.
  AttackObject& n = Resting(300, 440, NO_SLOT);
  Moved(n, 300, 440, 300, 470);
  n.noTerrain = 1;
  UpdateEnemyAttackObject(n);
  EXPECT_EQ(n.state, ATTACK_ACTIVE);
}

TEST_F(EnemyAttackTest, BlockedRulesByKindAndAction) {
  struct Case {
    const char* name;
    int kind;
    int action;
    uint8_t stateAfter;
    bool ages;
    float velYAfter;
    bool hurts;
  };
  // Only the stage-2 boss's action 7 bounces (velY 3 becomes -3). It returns to the active state,
  // hurts the character, and is freed because kindFlag is unset. A kind with no rule ends blocked
  // without ageing, and the other rows age and stay blocked.
  const Case cases[] = {
      {"a kind without a rule ends", PLAIN, GLUED, ATTACK_BLOCKED, false, 0, false},
      {"the stage-2 boss's shot bounces and hits", KIND_BOSS_STAGE2, 7, ATTACK_FREE, true, -3, true},
      {"its other shots go on blocked", KIND_BOSS_STAGE2, 8, ATTACK_BLOCKED, true, 0, false},
      {"the stage-4 boss's stay blocked", KIND_BOSS_STAGE4, GLUED, ATTACK_BLOCKED, true, 0, false},
      {"a UFO object of another action", KIND_UFO, GLUED, ATTACK_BLOCKED, true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // A floor at y 480 spanning 0 to 2400, under every case.
    Line(TERRAIN_TOP, 0, 480, 2400, 480);
    Header(c.action) = MotionHeader{.damage = 100, .terrainHit = 1};
    Frame(c.action, 0) = MotionFrame{.objWidth = 28, .objHeight = 28, .lifetime = 100};
    // Glued, so that no flight of the kind moves it: its owner carries it
    // into the floor. Built in place, so that no set-up of the kind runs.
    Owner(2, c.kind, c.action, 300, 470);
    AttackObject& o = Resting(300, 470, 2, 28);
    o.ownerKind = static_cast<uint8_t>(c.kind);
    o.action = static_cast<uint8_t>(c.action);
    o.freeMoving = 0;
    // The object moves from y 440 to 470 at velY 3, down into the floor.
    Moved(o, 300, 440, 300, 470);
    o.velY = 3;
    // The character at (300, 460) is within the 28 px box, so an object that goes back to the
    // active state touches it at once.
    player.x = 300;
    player.y = 460;
    UpdateEnemyAttackObject(o);
    EXPECT_EQ(o.state, c.stateAfter);
    EXPECT_EQ(o.age, c.ages ? 1 : 0);
    EXPECT_FLOAT_EQ(o.velY, c.velYAfter);
    EXPECT_EQ(player.LIFE < 500, c.hurts);  // only an object back in state 1 can hurt
  }
}

}  // namespace
