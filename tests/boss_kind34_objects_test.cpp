// The stage-4 boss's attack objects: their set-up by spawning row and
// pattern, the hop volley's bounces, the orb's sub-states and its
// satellites' steering, the attendants' beams, the objects bound to
// segments and slots, the aura's first touch, the contacts and the looks of
// the ride's shots, the hop orbs, the slam columns and the fangs' beams.
// Objects are made as the spawner makes them (row, box, launch, owner), so
// that they do not depend on the kind's motion tables.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bosses/boss.h"
#include "bosses/boss_common.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "frame/main_loop.h"
#include "frontend/frontend_state.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/map.h"
#include "stage/sound.h"
#include "stage/stage_state.h"
#include "support/boss_fixture.h"
#include "support/effect_draw_fixture.h"
#include "support/enemy_fixture.h"
#include "support/spawn_queries.h"
#include "wrap/spawn_calls.h"

namespace {

// The launch and box of each row as its header and frame 0 give them.
struct RowShape {
  int action;
  int launchAngle;
  float launchSpeed;
  uint16_t width, height;
};
constexpr RowShape kShapes[] = {
    {6, 0, 5, 24, 24},    {7, 0, 12, 192, 192}, {8, 0, 2, 84, 84},    {9, 0, 0, 128, 160}, {10, 0, 0, 48, 48},
    {11, 0, 0, 1600, 64}, {12, 0, 2, 28, 28},   {13, 0, 4, 36, 36},   {16, 0, 0, 32, 32},  {18, 0, 2, 48, 48},
    {19, 180, 8, 48, 48}, {20, 0, 0, 124, 124}, {21, 0, 0, 108, 128}, {22, 0, 0, 64, 160}, {23, 0, 0, 96, 500},
};

// Places an enemy object of kind 34 in `slot` as SpawnEnemyAttackObject
// places it from a copy of slot 0 at (x, y), without running the set-up.
AttackObject& Blank(int slot, int action, float x, float y, int facing = 0) {
  AttackObject& o = attackObjects[slot];
  o = AttackObject{};
  o.slot = static_cast<uint16_t>(slot);
  o.state = ATTACK_ACTIVE;
  o.side = SIDE_ENEMY;
  o.ownerKind = KIND_BOSS_STAGE4;
  o.ownerSlot = 0;
  o.action = static_cast<uint8_t>(action);
  o.facing = static_cast<uint8_t>(facing);
  o.posX = x;
  o.posY = y;
  o.freeMoving = 1;
  for (const RowShape& s : kShapes) {
    if (s.action != action) continue;
    o.width = s.width;
    o.height = s.height;
    MotionHeader h{};
    h.freeMoving = 1;
    h.launchAngle = static_cast<uint16_t>(s.launchAngle);
    h.launchSpeed = s.launchSpeed;
    LaunchAttackObject(o, h, static_cast<uint8_t>(facing));
  }
  return o;
}

// The same, then the kind's set-up with `pattern`.
AttackObject& Make(int slot, int action, int pattern, float x, float y, int facing = 0) {
  AttackObject& o = Blank(slot, action, x, y, facing);
  SetUpAttackObjectKind34(o, static_cast<uint16_t>(pattern));
  return o;
}

struct Kind34Objects : EnemyTest {
  void SetUp() override {
    EnemyTest::SetUp();
    EnemySlot& boss = Place(0, KIND_BOSS_STAGE4, 800, 300);
    boss.isBoss = 1;
    boss.phasesLeft = 4;
    boss.E_TIME = 100;
    mapWidthPx = 1600;
    mapHalfWidthPx = 800;
    player.x = 300;
    player.y = 400;
    player.LIFE = 500;
    ClearSpawnCalls();
  }

  static void Update(AttackObject& o, int frames = 1) {
    for (int k = 0; k < frames && o.state != ATTACK_FREE; ++k) {
      ClearSoundsPlayedThisFrame();
      UpdateEnemyAttackObject(o);
    }
  }
  // Frames until the object ends (at most `limit`).
  static int FramesToEnd(AttackObject& o, int limit) {
    int n = 0;
    while (o.state != ATTACK_FREE && n < limit) {
      Update(o);
      ++n;
    }
    return n;
  }
  static EnemySlot& Segment(int slot, float x, float y, int angle = 0) {
    EnemySlot& e = Place(slot, KIND_CHAIN_SEGMENT, x, y);
    e.angle = static_cast<uint16_t>(angle);
    return e;
  }
};

// ---------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------

struct SetUpCase {
  const char* what;
  int action, pattern, facing, difficulty;
  int angle;
  float speed;
  int state;
  std::vector<double> sounds;
};

TEST_F(Kind34Objects, SetUpByRowAndPattern) {
  const SetUpCase cases[] = {
      {"hop orb 0, facing right", 8, 0, 0, 0, 90, 2, ATTACK_ACTIVE, {SE_SHOT06}},
      {"hop orb 1, facing left", 8, 1, 1, 0, 340, 2, ATTACK_ACTIVE, {SE_SHOT06}},
      {"hop orb 13", 8, 13, 0, 0, 180, 2, ATTACK_ACTIVE, {SE_SHOT06}},
      {"hop orb 20: base 90 - 120 wraps", 8, 20, 0, 0, 690, 2, ATTACK_ACTIVE, {SE_SHOT06}},
      {"hop orb 24", 8, 24, 0, 0, 210, 2, ATTACK_ACTIVE, {SE_SHOT06}},
      {"far orb 2, hard, facing left", 10, 2, 1, 1, 240, 0, ATTACK_VANISHING, {}},
      {"far orb 1, facing right", 10, 1, 0, 1, 60, 0, ATTACK_VANISHING, {}},
      {"aimed shot", 13, 530, 0, 0, 530, 4, ATTACK_ACTIVE, {SE_SHOT06}},
      {"charge glow: silent", 7, 1, 0, 0, 0, 0, ATTACK_APPEARING, {}},
      {"plain fang facing left", 7, 0, 1, 0, 455, 12, ATTACK_VANISHING, {SE_SHOT06}},
      {"beam head, second of the fan", 16, 21, 0, 0, 36, 0, ATTACK_VANISHING, {SE_ACT05}},
      {"beam head, hard: 144 apart", 16, 21, 1, 1, 708, 0, ATTACK_VANISHING, {SE_ACT05}},
      {"fan shot 3 of the left arm", 18, 3, 0, 0, 525, 4, ATTACK_ACTIVE, {SE_SHOT06}},
      {"fan shot 12 of the right arm", 18, 12, 0, 0, 510, 4, ATTACK_ACTIVE, {SE_SHOT06}},
      {"slam column of the right arm: silent", 18, 21, 0, 0, 360, 0, ATTACK_VANISHING, {}},
      {"column emitter", 19, 100, 0, 0, 180, 0, ATTACK_APPEARING, {SE_ACT07}},
      {"rising shot", 19, 0, 0, 0, 180, 8, ATTACK_ACTIVE, {SE_SHOT06}},
      {"close strike", 9, 0, 0, 0, 0, 0, ATTACK_VANISHING, {SE_ACT01, SE_SHOT04}},
      {"side blow", 22, 21, 0, 0, 0, 0, ATTACK_ACTIVE, {SE_ACT00}},
  };
  Segment(21, 900, 400);
  Segment(22, 1000, 200);
  Segment(16, 600, 200);
  for (const SetUpCase& c : cases) {
    SCOPED_TRACE(c.what);
    difficulty = static_cast<uint8_t>(c.difficulty);
    ClearSpawnCalls();
    const AttackObject& o = Make(300, c.action, c.pattern, 700, 300, c.facing);
    EXPECT_EQ(o.angle, c.angle);
    EXPECT_EQ(o.state, c.state);
    EXPECT_NEAR(std::hypot(o.velX, o.velY), c.speed, 1e-4);
    EXPECT_EQ(Sounds(), c.sounds);
  }
}

// The head and tail shots leave along the head's angle turned by up to 60,
// one step ahead; the tail's are turned half a circle except in ride 1.
TEST_F(Kind34Objects, RideShotsLeaveFromTheMouthOrTheTail) {
  Segment(16, 500, 300, 180);  // the head looks up
  Segment(1, 900, 500, 0);
  EnemySlot& boss = enemySlots[0];
  for (const auto& [ride, pattern] : {std::pair{0, 0}, std::pair{0, 100}, std::pair{1, 100}}) {
    SCOPED_TRACE(std::to_string(ride) + "/" + std::to_string(pattern));
    boss.pattern = static_cast<uint16_t>(ride);
    const AttackObject& o = Make(300, 6, pattern, 0, 0);
    const int base = pattern == 100 && ride != 1 ? 150 + 360 : 150;  // 180 + 690 - 720, then turned
    EXPECT_GE(o.angle, base);
    EXPECT_LE(o.angle, base + 60);
    const float ox = pattern == 0 ? 500 : 900 - 80;
    const float oy = pattern == 0 ? 300 - 28 : 500;
    EXPECT_NEAR(o.posX, ox + 4 * o.velX, 1e-3);
    EXPECT_NEAR(o.posY, oy + 4 * o.velY, 1e-3);
  }
  // Every shot but the head's speeds up from age 33.
  for (const int pattern : {0, 100, 205}) {
    SCOPED_TRACE(pattern);
    AttackObject& o = Make(300, 6, pattern, 800, 300);
    o.age = 33;
    const double before = std::hypot(o.velX, o.velY);
    MoveAttackObjectKind34(o);
    EXPECT_NEAR(std::hypot(o.velX, o.velY), pattern == 0 ? before : before * std::pow(1.01, 4), 1e-3);
  }
}

// ---------------------------------------------------------------------------
// Motion
// ---------------------------------------------------------------------------

// Each bounce off the area's sides, top or y 512 is counted and changes the
// look; hard orbs live 720 ticks instead of 480.
TEST_F(Kind34Objects, HopOrbsCountTheirBouncesAndLiveLongerOnHard) {
  AttackObject& o = Make(300, 8, 24, -1, 100);  // angle 210: left and down
  EXPECT_EQ(o.drawVariant, 1);
  Update(o);
  EXPECT_EQ(o.pattern, 1) << "off the left side";
  EXPECT_GT(o.velX, 0);
  EXPECT_EQ(o.drawVariant, 0);
  o.posY = 520;
  o.velY = 1;
  Update(o);
  EXPECT_EQ(o.pattern, 2) << "off the floor line";
  EXPECT_LT(o.velY, 0);
  EXPECT_EQ(o.drawVariant, 1);
  for (const int hard : {0, 1}) {
    difficulty = static_cast<uint8_t>(hard);
    AttackObject& orb = Make(301, 8, 0, 800, 300);
    EXPECT_EQ(FramesToEnd(orb, 2000), hard != 0 ? 722 : 482);
  }
}

// A waiting segment shot sits on its segment, launches at age 24; on hard a
// shot of a segment below y 470 is dropped then. A shot whose segment is
// freed ends on its next update.
TEST_F(Kind34Objects, SegmentShotsFollowTheirSegmentAndLaunch) {
  for (const auto& [hard, y, launched] :
       {std::tuple{0, 500.0f, true}, std::tuple{1, 460.0f, true}, std::tuple{1, 480.0f, false}}) {
    SCOPED_TRACE(std::to_string(hard) + " at " + std::to_string(y));
    difficulty = static_cast<uint8_t>(hard);
    EnemySlot& seg = Segment(3, 400, y, 90);
    AttackObject& o = Make(300, 6, 7, 0, 0);  // segment 3, the far side
    EXPECT_EQ(o.angle, (360 + 90 + 180) % 720);
    seg.E_X = 420;
    Update(o, 24);
    EXPECT_EQ(o.posX, 420) << "it sits on its segment";
    Update(o);
    EXPECT_EQ(o.state, launched ? ATTACK_ACTIVE : ATTACK_FREE);
    if (launched) EXPECT_NEAR(std::hypot(o.velX, o.velY), 3, 1e-4);
  }
  Segment(3, 400, 300);
  AttackObject& o = Make(300, 6, 6, 0, 0);
  enemySlots[3].state = ENEMY_FREE;
  Update(o);
  EXPECT_EQ(o.state, ATTACK_FREE);
}

// The guards, the arm slam, the side blows and the pillars follow an enemy
// slot: a freed slot or an index outside the table ends them on their next
// update; a ride's guard also ends when the boss's clock starts a new ride.
TEST_F(Kind34Objects, BoundObjectsEndWithTheirSlot) {
  struct BoundCase {
    const char* what;
    int action, pattern, slot;
  };
  const BoundCase cases[] = {
      {"guard", 20, 5, 5},       {"guard past the table", 20, 70, -1},  {"arm slam", 21, 3, 5},
      {"side blow", 22, 15, 15}, {"pillar past the table", 7, 399, -1},
  };
  for (const BoundCase& c : cases) {
    SCOPED_TRACE(c.what);
    Segment(5, 600, 300);
    Segment(15, 700, 300);
    AttackObject& o = Make(300, c.action, c.pattern, 700, 300);
    if (c.slot >= 0) {
      Update(o);
      EXPECT_NE(o.state, ATTACK_FREE);
      enemySlots[c.slot].state = ENEMY_FREE;
    }
    Update(o);
    EXPECT_EQ(o.state, ATTACK_FREE);
  }
  Segment(5, 600, 300);
  AttackObject& guard = Make(300, 20, 5, 0, 0);
  Update(guard, 3);
  EXPECT_EQ(guard.posX, 600);
  EXPECT_EQ(guard.posY, 348) << "48 px below its segment";
  enemySlots[0].E_TIME = 2;
  Update(guard);
  EXPECT_EQ(guard.state, ATTACK_FREE) << "a new ride";
}

// The orb's sub-state follows the orb command's argument and the dive.
TEST_F(Kind34Objects, TheOrbFollowsTheBosssCommandsAndDive) {
  EnemySlot& boss = enemySlots[0];
  AttackObject& orb = Blank(300, 12, 800, 288);
  orb.state = ATTACK_APPEARING;
  struct Command {
    int patternArg, frame, time;
    uint16_t sub;
  };
  for (const Command& c : {Command{12, 0, 12, 2}, Command{3, 0, 4, 3}, Command{1, 3, 1, 1}}) {
    SCOPED_TRACE(c.patternArg);
    orb.pattern = 0;
    orb.age = 50;
    EnterEnemyAction(boss, 7);
    boss.patternArg = static_cast<uint16_t>(c.patternArg);
    boss.frame = static_cast<uint8_t>(c.frame);
    boss.E_TIME = c.time - 1;
    Update(orb);
    EXPECT_EQ(orb.pattern, 0) << "not yet";
    boss.E_TIME = c.time;
    ClearSpawnCalls();
    Update(orb);
    EXPECT_EQ(orb.pattern, c.sub);
    EXPECT_EQ(orb.age, 1);
    if (c.sub == 1) EXPECT_EQ(Sounds(), std::vector<double>{SE_SHOT18});
  }
  // The dive takes the boss's speeds over; the burst from below ends it.
  orb.pattern = 0;
  boss.state = ENEMY_AIRBORNE;
  boss.pattern = 5;
  boss.airborne = 1;
  boss.E_TIME = 31;
  boss.E_DX = 0.5f;
  boss.E_DY = 0.25f;
  Update(orb);
  EXPECT_EQ(orb.pattern, 4);
  Update(orb);
  EXPECT_GT(orb.velY, 0.25f) << "falling";
  Update(orb, 200);
  EXPECT_EQ(orb.posY, 640 + 96) << "held under the floor";
  EXPECT_EQ(orb.posX, boss.E_X) << "from age 90 under the boss";
  EXPECT_EQ(ObjectPatterns(19), std::vector<int>{100}) << "the rising column at age 90";
  EnterEnemyAction(boss, 8);
  boss.E_TIME = 1;
  Update(orb);
  EXPECT_EQ(orb.pattern, 0);
}

// The orb's set-up passes its index to the sixteen satellites through the
// boss's patternArg, which it leaves at 9.
TEST_F(Kind34Objects, TheOrbSpawnsSixteenSatellites) {
  AttackObject& orb = Make(300, 12, 100, 800, 300);
  EXPECT_EQ(orb.state, ATTACK_APPEARING);
  EXPECT_EQ(orb.posY, 288);
  EXPECT_EQ(ObjectPatterns(12), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  EXPECT_EQ(enemySlots[0].patternArg, 9);
  AttackObject& s = Make(301, 12, 5, 800, 300);
  enemySlots[0].patternArg = 300;
  AttackObject& t = Make(302, 12, 6, 800, 300);
  EXPECT_EQ(t.pattern, 300) << "the orb's index";
  EXPECT_EQ(t.patternArg, 6);
  EXPECT_GE(t.posY, 800);
  EXPECT_LE(t.posY, 900) << "below the floor";
  EXPECT_EQ(s.kindFlag, 1);
}

// During the ring the satellites steer hard toward their places on a circle
// about the orb whose radius follows the orb's age; otherwise, far from the
// orb, they head for it. Their side is put back after the steering, and
// their age folds from 960 to 480.
TEST_F(Kind34Objects, SatellitesSteerByTheOrbsSubState) {
  AttackObject& orb = Blank(300, 12, 800, 288);
  orb.state = ATTACK_APPEARING;
  orb.pattern = 2;
  BossLoopTime() = 0;
  struct RingCase {
    int orbAge;
    float radius;
  };
  for (const RingCase& c : {RingCase{64, 256}, RingCase{160, 576}, RingCase{230, 640}, RingCase{300, 464}}) {
    SCOPED_TRACE(c.orbAge);
    AttackObject& s = Blank(301, 12, 900, 500);
    s.pattern = 300;
    s.patternArg = 4;  // its place at 180 half-degrees: straight up
    s.age = 100;
    orb.age = c.orbAge;
    MoveAttackObjectKind34(orb);  // the ring sits on the boss
    const float tx = orb.posX;
    const float ty = orb.posY - c.radius;
    MoveAttackObjectKind34(s);
    EXPECT_EQ(s.side, SIDE_ENEMY);
    const int want = DirectionBetween(900, 500, static_cast<int>(tx), static_cast<int>(ty));
    EXPECT_NEAR(s.angle, want, 3);
    EXPECT_NEAR(std::hypot(s.velX, s.velY), 3, 1e-4);
  }
  orb.pattern = 0;
  AttackObject& far = Blank(301, 12, 800, 1000);
  far.pattern = 300;
  far.age = 500;
  MoveAttackObjectKind34(far);
  EXPECT_NEAR(far.angle, 180, 30) << "straight for the orb above it";
  EXPECT_NEAR(std::hypot(far.velX, far.velY), 1.5, 1e-4) << "resting";
  far.age = 961;
  MoveAttackObjectKind34(far);
  EXPECT_EQ(far.age, 480);
  far.pattern = 800;  // an index outside the table
  MoveAttackObjectKind34(far);
  EXPECT_EQ(far.state, ATTACK_FREE);
}

// The last attendant's beam turns one half-degree a tick until its
// attendant is gone or breaking; with more attendants it sweeps 4 a frame and
// ends at age 85. Each segment is spawned with the head's angle and index in
// slot 0, put back after.
TEST_F(Kind34Objects, BeamHeadsTurnAndEndByTheAttendantsLeft) {
  EnemySlot& boss = enemySlots[0];
  boss.angle = 7;
  for (const int alive : {1, 3}) {
    SCOPED_TRACE(alive);
    boss.pattern = static_cast<uint16_t>(alive);
    EnemySlot& attendant = Segment(2, 950, 208);
    AttackObject& head = Make(300, 16, 12, 0, 0);  // attendant 2, the first of its fan
    EXPECT_EQ(head.posX, 950);
    const int start = head.angle;
    Update(head, 24);
    EXPECT_EQ(head.patternArg, alive == 1 ? 1 : 0);
    ClearSpawnCalls();
    Update(head, 10);
    EXPECT_EQ(head.angle, Mod(start + (alive == 1 ? 10 : 40), 720));
    EXPECT_EQ(ObjectsFrom(16).size(), 5u) << "a segment on odd ticks";
    EXPECT_EQ(boss.angle, 7);
    EXPECT_EQ(boss.pattern, alive);
    if (alive == 1) {
      Update(head, 200);
      EXPECT_EQ(head.state, ATTACK_VANISHING) << "its attendant stands";
      attendant.pattern = 9;
      Update(head);
      EXPECT_EQ(head.state, ATTACK_APPEARING);
    } else {
      Update(head, 50);
      EXPECT_EQ(head.state, ATTACK_VANISHING);
      Update(head, 2);
      EXPECT_EQ(head.state, ATTACK_APPEARING) << "ends at age 85";
    }
    EXPECT_EQ(FramesToEnd(head, 100), 25);
  }
  // A segment sits 48 px a tick along its head's angle.
  AttackObject& head = Blank(300, 16, 500, 300);
  head.state = ATTACK_VANISHING;
  head.angle = 180;
  boss.pattern = 300;
  boss.angle = 180;
  AttackObject& segment = Make(301, 16, 0, 500, 300);
  EXPECT_EQ(segment.pattern, 300);
  segment.age = 3;
  MoveAttackObjectKind34(segment);
  EXPECT_NEAR(segment.posY, 300 - 144, 1e-3);
  segment.pattern = 900;
  MoveAttackObjectKind34(segment);
  EXPECT_EQ(segment.state, ATTACK_FREE);
}

// A slam column grows for 32 ticks, falls away at 49 and rolls along a wave.
TEST_F(Kind34Objects, ASlamColumnGrowsThenRolls) {
  Segment(16, 600, 300);
  AttackObject& o = Make(300, 18, 20, 0, 0);
  EXPECT_EQ(o.posX, 600);
  EXPECT_EQ(o.posY, 380);
  Update(o, 40);
  EXPECT_EQ(o.width, 4 + 32 * 4);
  ClearSpawnCalls();
  Update(o, 10);
  EXPECT_EQ(o.state, ATTACK_ACTIVE);
  EXPECT_EQ(Sounds(), std::vector<double>{SE_SHOT06});
  EXPECT_GT(o.velX, 0) << "rolling right";
  player.y = 200;
  Update(o, 49);
  EXPECT_EQ(o.speed, 1) << "a character high up";
  const float x = o.posX;
  Update(o, 4);
  EXPECT_GT(o.posX, x);
  o.posX = 1700;
  Update(o);
  EXPECT_EQ(o.state, ATTACK_FREE);
}

// Through the kind's own motion tables: the start of the fourth row sends out
// the orb, whose sixteen satellites rise from below the floor toward it, and
// the hop volley's orbs leave the boss at their header's speed.
TEST_F(Kind34Objects, TheOrbAndTheVolleyThroughTheKindsTables) {
  LoadBossTables(KIND_BOSS_STAGE4, 13, FillMotionHeadersKind34, FillMotionFramesKind34);
  EnemySlot& boss = enemySlots[0];
  boss.action = 12;
  boss.frame = 1;
  SpawnEnemyAttackObject(boss, 100, 0);
  EXPECT_EQ(boss.patternArg, 9);
  std::vector<AttackObject*> satellites;
  for (AttackObject& o : attackObjects)
    if (o.state == ATTACK_ACTIVE && o.action == 12) satellites.push_back(&o);
  ASSERT_EQ(satellites.size(), 16u);
  std::vector<float> start;
  for (const AttackObject* s : satellites) start.push_back(s->posY);
  StepEnemyObjects(60);
  for (std::size_t k = 0; k < satellites.size(); ++k) {
    EXPECT_EQ(satellites[k]->state, ATTACK_ACTIVE);
    EXPECT_LT(satellites[k]->posY, start[k]) << "rising toward the orb";
  }
  ResetGlobal(attackObjects);
  AttackObject& orb = SpawnBossObject(8, 22, 0);
  EXPECT_EQ(orb.angle, 90);
  EXPECT_NEAR(std::hypot(orb.velX, orb.velY), 2, 1e-4);
  EXPECT_EQ(orb.roundHitbox, 1);
}

// ---------------------------------------------------------------------------
// Contact
// ---------------------------------------------------------------------------

// Every touch of the aura rows sets bossEffectTime; the first one ever opens
// pop-up 30 and says quip 30.
TEST_F(Kind34Objects, TheAurasFirstTouch) {
  auraQuipShown = 0;
  tutorialPopupsOn = 1;
  for (const int action : {10, 12, 7}) {
    SCOPED_TRACE(action);
    AttackObject& o = Make(300, action, action == 12 ? 3 : 0, 320, 400);
    o.pattern = action == 12 ? 900 : o.pattern;
    player.bossEffectTime = 5;
    player.state = PSTATE_HURT;
    ClearSpawnCalls();
    scenarioPart = SCENARIO_NONE;
    HitPlayerKind34(o, player);
    EXPECT_EQ(player.bossEffectTime, 1920);
    EXPECT_EQ(Sounds().front(), SE_HIT08);
    EXPECT_EQ(SpawnCallCount("OpenTutorialPopup"), action == 10 ? 1 : 0);
    EXPECT_EQ(scenarioPart, action == 10 ? SCENARIO_QUIP : SCENARIO_NONE);
  }
  EXPECT_EQ(auraQuipShown, 1);
  EXPECT_EQ(popupNumber[0], 30);
}

// In the fifth row a fang that bursts drops eight orbs; elsewhere the burst
// slows the game for 48 (unchanged on hard) and starts stage effect 13.
TEST_F(Kind34Objects, AFangBurstsAtAge37) {
  for (const auto& [row, hard, orbs, slow] :
       {std::tuple{4, 0, 8, 16}, std::tuple{0, 0, 0, 48}, std::tuple{0, 1, 0, 5}}) {
    SCOPED_TRACE(std::to_string(row) + "/" + std::to_string(hard));
    BossPhaseSlot().rowIndex = static_cast<uint8_t>(row);
    difficulty = static_cast<uint8_t>(hard);
    slowMotionFrames = 0;
    Segment(2, 600, 200);
    AttackObject& o = Make(300, 7, 2, 600, 200);
    Update(o, 37);
    EXPECT_EQ(o.posY, 544) << "stopped on the floor line";
    slowMotionFrames = hard != 0 ? 5 : 0;
    ClearSpawnCalls();
    Update(o);
    EXPECT_EQ(o.state, ATTACK_ACTIVE);
    EXPECT_EQ(SpawnCallCount("SpawnOrb"), orbs);
    EXPECT_EQ(SpawnCallCount("SpawnStageEffect"), orbs == 0 ? 1 : 0);
    EXPECT_EQ(slowMotionFrames, slow);
    EXPECT_EQ(Sounds(), std::vector<double>{SE_SHOT04});
    slowMotionFrames = 0;
    EXPECT_EQ(FramesToEnd(o, 100), 25);
  }
}

struct ContactCase {
  const char* what;
  int action, pattern;
  uint8_t state;
  float dx, dy;
  int muteki;
  std::vector<double> sounds;
};

TEST_F(Kind34Objects, ContactTable) {
  const ContactCase cases[] = {
      // The object stands right of the character.
      {"ride shot", 6, 0, PSTATE_HURT, 0.5f, 0, 0, {SE_DMG}},
      {"hop orb", 8, 0, PSTATE_HURT, 0.5f, 0, 2, {SE_HIT03}},
      {"fang, down: knocked away", 7, 0, PSTATE_DOWN, -1.5f, -3, 0, {SE_HIT08, SE_HIT01}},
      {"fang, hurt", 7, 0, PSTATE_HURT, 0.5f, 0, 24, {SE_HIT08, SE_DMG}},
      {"far orb, hurt: pushed away", 10, 0, PSTATE_HURT, -3, 0, 0, {SE_HIT08, SE_DMG}},
      {"floor strike, down", 11, 0, PSTATE_DOWN, -0.2f, -3, 0, {SE_HIT01}},
      {"guard of ride 1", 20, 1, PSTATE_HURT, 0.5f, 0, 24, {SE_DMG, SE_HIT03}},
      {"guard of ride 2, down", 20, 5, PSTATE_DOWN, -1.5f, -3, 0, {SE_HIT01}},
      {"arm slam, down: slammed", 21, 3, PSTATE_DOWN, 0, 8, 0, {SE_HIT01}},
      {"side blow, hurt: toward the centre", 22, 15, PSTATE_HURT, 8, -1, 0, {SE_DMG}},
      {"rising shot, hurt: lifted", 19, 0, PSTATE_HURT, 0, -2, 1, {SE_DMG}},
      {"burst from below, down", 14, 0, PSTATE_DOWN, -0.2f, -4, 0, {SE_HIT01}},
  };
  auraQuipShown = 1;
  for (const ContactCase& c : cases) {
    SCOPED_TRACE(c.what);
    Segment(5, 400, 300);
    Segment(15, 400, 300);
    AttackObject& o = Make(300, c.action, c.pattern, 400, 400);
    o.posX = 400;
    o.posY = 400;
    PlayerRecord& r = player;
    r.x = 300;
    r.facing = 1;
    r.state = c.state;
    r.dx = 0.5f;
    r.dy = 0;
    r.muteki = 0;
    ClearSpawnCalls();
    HitPlayerKind34(o, r);
    EXPECT_FLOAT_EQ(r.dx, c.dx);
    EXPECT_FLOAT_EQ(r.dy, c.dy);
    EXPECT_EQ(r.muteki, c.muteki);
    EXPECT_EQ(Sounds(), c.sounds);
  }
  // The centre blow puts a character that is down at the centre.
  AttackObject& blow = Make(300, 23, 0, 0, 0);
  player.state = PSTATE_DOWN;
  player.x = 1200;
  HitPlayerKind34(blow, player);
  EXPECT_EQ(player.x, 800);
  EXPECT_EQ(player.facing, 1);
  EXPECT_EQ(player.launched, 1);
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

struct Kind34ObjectDrawing : effect_draw::EffectLayerTest {
  void SetUp() override {
    EffectLayerTest::SetUp();
    EnemySlot& boss = enemySlots[0];
    boss.kind = KIND_BOSS_STAGE4;
    boss.state = ENEMY_NORMAL;
    boss.E_X = 400;
    boss.E_Y = 200;
    EnemySlot& head = enemySlots[16];
    head.kind = KIND_CHAIN_SEGMENT;
    head.state = ENEMY_NORMAL;
    head.E_X = 300;
    head.E_Y = 200;
    head.angle = 0;
  }
  static AttackObject& Object(int action, uint8_t state, int32_t age, int pattern = 0) {
    AttackObject& o = Blank(300, action, 400, 200);
    o.state = state;
    o.age = age;
    o.pattern = static_cast<uint16_t>(pattern);
    return o;
  }
  static std::vector<effect_draw::Drawn> Draw(AttackObject& o) {
    std::vector<effect_draw::Drawn> draws = TraceEnemyObject(o);
    effect_draw::ExpectWhite();
    return draws;
  }
};

// A ride's shot, with the muzzle flash at the serpent's mouth while young.
TEST_F(Kind34ObjectDrawing, ARideShotWithItsMuzzleFlash) {
  const std::vector<effect_draw::Drawn> young = Draw(Object(6, ATTACK_ACTIVE, 3));
  ASSERT_EQ(young.size(), 2u);
  EXPECT_EQ(young[0].image, "e_ef_45#1");
  EXPECT_EQ(young[0].blend, BLEND_NONE);
  EXPECT_EQ(young[1].image, "e_ef_47#0");
  EXPECT_EQ(young[1].blend, BLEND_ADD);
  EXPECT_EQ(young[1].amount, 60);
  EXPECT_EQ(young[1].args[0], 328) << "28 px ahead of the head";
  EXPECT_EQ(young[1].r, 255);
  const std::vector<effect_draw::Drawn> old = Draw(Object(6, ATTACK_ACTIVE, 8, 4));
  ASSERT_EQ(old.size(), 1u);
  EXPECT_EQ(old[0].image, "e_ef_45#2");
  EXPECT_TRUE(Draw(Object(6, ATTACK_VANISHING, 3)).empty()) << "not while waiting";
}

// An even bounce count: the red-tinted orb; an odd one: the darkened copy.
TEST_F(Kind34ObjectDrawing, HopOrbsLookByTheirBounces) {
  const std::vector<effect_draw::Drawn> even = Draw(Object(8, ATTACK_ACTIVE, 2, 2));
  ASSERT_EQ(even.size(), 2u);
  EXPECT_EQ(even[0].image, "e_ef_83#2");
  EXPECT_EQ(even[0].amount, 255);
  EXPECT_EQ(even[1].image, "e_ef_83#0");
  EXPECT_EQ(even[1].blend, BLEND_ALPHA);
  EXPECT_EQ(even[1].g, 128) << "tinted red";
  const std::vector<effect_draw::Drawn> odd = Draw(Object(8, ATTACK_ACTIVE, 0, 1));
  ASSERT_EQ(odd.size(), 3u);
  EXPECT_EQ(odd[0].amount, 191);
  EXPECT_EQ(odd[1].blend, BLEND_MUL_ALPHA);
  EXPECT_EQ(odd[1].amount, 128);
  EXPECT_EQ(odd[2].g, 255);
}

// A slam column: four draws scaled by its width.
TEST_F(Kind34ObjectDrawing, ASlamColumnsFourDraws) {
  AttackObject& o = Object(18, ATTACK_ACTIVE, 5, 20);
  o.width = 100;
  const std::vector<effect_draw::Drawn> draws = Draw(o);
  ASSERT_EQ(draws.size(), 4u);
  const char* images[] = {"e_ef_49#3", "e_ef_50#2", "e_ef_49#2", "e_ef_49#3"};
  const int blends[] = {BLEND_MUL_ALPHA, BLEND_ADD, BLEND_ADD, BLEND_ADD};
  const int amounts[] = {160, 224, 160, 48};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(draws[k].image, images[k]);
    EXPECT_EQ(draws[k].blend, blends[k]);
    EXPECT_EQ(draws[k].amount, amounts[k]);
  }
}

// The fang's beam of light from the serpent's mouth, clipped at the floor
// line's screen y, only in its first 24 ticks.
TEST_F(Kind34ObjectDrawing, AFangsBeamIsClippedAtTheFloorLine) {
  cameraY = 200;
  AttackObject& o = Object(7, ATTACK_VANISHING, 3);
  o.angle = 540;
  const std::vector<effect_draw::Drawn> draws = Draw(o);
  ASSERT_EQ(draws.size(), 2u);
  for (const effect_draw::Drawn& d : draws) {
    EXPECT_EQ(d.op, "DrawImageQuadFloat");
    EXPECT_EQ(d.image, "e_ef_81#0");
    EXPECT_EQ(d.clipBottom, 344);
  }
  EXPECT_EQ(draws[0].r, 128);
  EXPECT_EQ(draws[0].blend, BLEND_ADD);
  EXPECT_EQ(draws[1].r, 12);
  EXPECT_TRUE(Draw(Object(7, ATTACK_VANISHING, 24)).empty());
  for (const int action : {9, 11, 14, 16, 19, 20, 21, 22, 23})
    EXPECT_TRUE(Draw(Object(action, ATTACK_ACTIVE, 1)).empty()) << action;
}

}  // namespace
