// The stage-5 boss's attack objects: their set-up by spawning row, the
// pillar's warning, the waits during the boss's hit-stop, the star's points
// and rays, the orb carried through the wall dash, the grab, the contacts and
// the looks of the star points, the turrets and the pillar.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bosses/boss.h"
#include "bosses/boss_common.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "enemies/motion_tables.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/sound.h"
#include "stage/stage_state.h"
#include "support/boss_fixture.h"
#include "support/effect_draw_fixture.h"
#include "support/enemy_fixture.h"
#include "support/spawn_queries.h"
#include "wrap/spawn_calls.h"

namespace {

constexpr int kSlot = 1;  // the stage-5 boss's motion slot

// The boss in slot 0 and its objects in an open area (no terrain).
struct Kind35Objects : EnemyTest {
  void SetUp() override {
    EnemyTest::SetUp();
    LoadBossTables(KIND_BOSS_STAGE5, kSlot, FillMotionHeadersKind35, FillMotionFramesKind35);
    EnemySlot& boss = Place(0, KIND_BOSS_STAGE5, 800, 400);
    boss.isBoss = 1;
    boss.phasesLeft = 3;
    mapWidthPx = 1600;
    mapHalfWidthPx = 800;
    player.x = 300;
    player.y = 400;
    player.LIFE = 500;
    player.muteki = 10000;  // the objects' own updates never touch it
    ClearSpawnCalls();
  }

  // The object the boss spawns from row `action` (frame 0) with `pattern`.
  static AttackObject& Spawn(int action, int pattern, int facing = 0) {
    return SpawnBossObject(action, pattern, facing);
  }
  static AttackObject* Newest() { return NewestEnemyObject(); }
  // n frames of every enemy object's update.
  static void Frames(int n) { StepEnemyObjects(n); }
};

// ---------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------

struct SetUpCase {
  const char* what;
  int action, pattern, facing, difficulty, loop;
  int angle;
  float speed;
  int state, variant;
  int sound;  // -1: none
};

constexpr SetUpCase kSetUps[] = {
    {"dash body", 7, 0, 0, 0, 0, 0, 0, ATTACK_ACTIVE, 0, SE_ACT20},
    {"fan shot 2", 10, 2, 0, 0, 0, 150, 4, ATTACK_ACTIVE, 0, SE_SHOT19},
    {"star centre, high spot, facing left", 12, 99, 1, 0, 0, 420, 4, ATTACK_VANISHING, 0, SE_SHOT19},
    {"45-ring shard 3", 18, 103, 0, 0, 0, 48, 4, ATTACK_ACTIVE, 3, -1},
    {"16-ring shard, normal", 18, 22, 0, 0, 0, 90, 4, ATTACK_ACTIVE, 2, SE_SHOT19},
    {"16-ring shard, hard at loop 200", 18, 22, 0, 1, 200, 250, 4.4f, ATTACK_ACTIVE, 2, SE_SHOT19},
    {"16-ring shard, hard at loop 100: slower", 18, 20, 0, 1, 100, 80, 0.4f, ATTACK_ACTIVE, 2, SE_SHOT19},
    {"dash trail, normal second shard", 18, 1, 0, 0, 0, 540, 0, ATTACK_ACTIVE, 0, -1},
    {"dash trail, hard", 18, 2, 0, 1, 5, 600, 4, ATTACK_ACTIVE, 0, -1},
    {"blast", 19, 0, 0, 0, 0, 0, 0, ATTACK_ACTIVE, 0, SE_ACT09},
    {"grab", 11, 0, 0, 0, 0, 0, 0, ATTACK_ACTIVE, 0, SE_SHOT06},
    {"an unused row", 20, 0, 0, 0, 0, 0, 0, ATTACK_ACTIVE, 0, SE_SHOT06},
    {"row 22, launched", 22, 0, 0, 0, 0, 0, 6, ATTACK_ACTIVE, 0, SE_SHOT00},
};

TEST_F(Kind35Objects, SetUpByRowAndPattern) {
  for (const SetUpCase& c : kSetUps) {
    SCOPED_TRACE(c.what);
    difficulty = static_cast<uint8_t>(c.difficulty);
    BossLoopTime() = static_cast<uint16_t>(c.loop);
    enemySlots[0].patternArg = 2;  // the high spot
    ClearSpawnCalls();
    const AttackObject& o = Spawn(c.action, c.pattern, c.facing);
    EXPECT_EQ(o.angle, c.angle);
    EXPECT_NEAR(o.speed, c.speed, 1e-4);
    EXPECT_EQ(o.state, c.state);
    if (c.action == 18) {
      EXPECT_EQ(o.patternArg, c.variant);
      EXPECT_EQ(o.pattern, 0);
      EXPECT_EQ(o.roundHitbox, 1);
    }
    if (c.speed > 0) {
      EXPECT_NEAR(std::hypot(o.velX, o.velY), c.speed, 1e-4);
    }
    EXPECT_EQ(Sounds(), c.sound < 0 ? std::vector<double>{} : std::vector<double>{double(c.sound)});
    ResetGlobal(attackObjects);
  }
}

// ---------------------------------------------------------------------------
// Motion
// ---------------------------------------------------------------------------

TEST_F(Kind35Objects, ThePillarIsHarmlessFor43TicksWhereTheCharacterStood) {
  AttackObject& o = Spawn(8, 0);
  EXPECT_EQ(o.posX, 300);
  EXPECT_EQ(o.posY, 480);
  EXPECT_TRUE(Sounds().empty());
  player.x = 900;
  int harmless = 0;
  while (o.state == ATTACK_VANISHING && harmless < 100) {
    Frames(1);
    ++harmless;
  }
  EXPECT_EQ(harmless, 44) << "harmless through ages 0 to 42";
  EXPECT_EQ(o.state, ATTACK_ACTIVE);
  EXPECT_EQ(o.posX, 300) << "it stays where the character was";
  EXPECT_EQ(Sounds(), std::vector<double>{SE_ACT20});
  int marks = 0;
  for (const EffectSlot& e : effects) marks += e.active != 0 && e.kind == 33 ? 1 : 0;
  EXPECT_EQ(marks, 1) << "the warning mark";
  Frames(10);
  EXPECT_GT(LiveEnemyObjects(18), 0) << "sparks from below";
  Frames(100);
  EXPECT_EQ(o.state, ATTACK_FREE);
}

// The dash body and the pillar stand still in time while the boss is in its
// hit-stop: the trail goes on longer.
TEST_F(Kind35Objects, TheDashBodyAndThePillarWaitDuringTheBosssHitStop) {
  for (const int action : {7, 8}) {
    SCOPED_TRACE(action);
    ResetGlobal(attackObjects);
    AttackObject& o = Spawn(action, 0);
    o.state = ATTACK_ACTIVE;
    Frames(5);
    EXPECT_EQ(o.age, 5);
    enemySlots[0].hitStop = 10;
    Frames(10);
    EXPECT_EQ(o.age, 5);
    enemySlots[0].hitStop = 0;
    Frames(1);
    EXPECT_EQ(o.age, 6);
  }
  ResetGlobal(attackObjects);
  AttackObject& body = Spawn(7, 0, 1);
  Frames(1);
  EXPECT_EQ(body.posX, 800 - 64) << "in front of the boss facing left";
  EXPECT_EQ(body.posY, 400 - 24);
}

// A ray lives by its point's age: 1 tick while the point is young, 40 from
// age 160 (it goes in the update after its last one).
TEST_F(Kind35Objects, AStarRaysLifeGrowsWithItsPoint) {
  for (const auto& [pointAge, life] : {std::pair{5, 1}, std::pair{84, 20}, std::pair{160, 40}, std::pair{400, 40}}) {
    SCOPED_TRACE(pointAge);
    ResetGlobal(attackObjects);
    AttackObject& point = attackObjects[256];
    point.state = ATTACK_ACTIVE;
    point.age = pointAge;
    point.angle = 324;
    point.posX = 600;
    point.posY = 300;
    AttackObject& ray = Spawn(12, 256 + 10);
    EXPECT_EQ(ray.patternArg, 999);
    EXPECT_EQ(ray.pattern, 256);
    int frames = 0;
    while (ray.state != ATTACK_FREE && frames < 100) {
      UpdateEnemyAttackObject(ray);
      ++frames;
    }
    EXPECT_EQ(frames, life + 2) << "ages 0 to " << life;
  }
  ResetGlobal(attackObjects);
  AttackObject& point = attackObjects[256];
  point.state = ATTACK_APPEARING;
  AttackObject& ray = Spawn(12, 266);
  UpdateEnemyAttackObject(ray);
  EXPECT_EQ(ray.state, ATTACK_FREE) << "its point fades";
}

TEST_F(Kind35Objects, TheStarCentreSpreadsFivePointsThatCircleIt) {
  AttackObject& centre = Spawn(12, 99);
  Frames(2);
  std::vector<AttackObject*> points;
  for (int i = PLAYER_ATTACK_OBJECTS; i < ATTACK_OBJECT_COUNT; ++i)
    if (attackObjects[i].state == ATTACK_ACTIVE && attackObjects[i].patternArg == centre.slot)
      points.push_back(&attackObjects[i]);
  ASSERT_EQ(points.size(), 5u);
  EXPECT_EQ(enemySlots[0].pattern, 0) << "slot 0's pattern put back";
  Frames(200);
  for (const AttackObject* p : points)
    EXPECT_NEAR(std::hypot(p->posX - centre.posX, p->posY - centre.posY), p->speed, 0.5);
  EXPECT_NEAR(points[0]->speed, 16 + 151 * 2.4, 0.01);
  EXPECT_GT(LiveEnemyObjects(12), 6) << "rays";
  // Mended: a point whose centre index lies outside the table ends.
  points[0]->patternArg = ATTACK_OBJECT_COUNT;
  UpdateEnemyAttackObject(*points[0]);
  EXPECT_EQ(points[0]->state, ATTACK_FREE);
}

// The power-up orb rides through the wall dash and, when the dash frame
// ends, blasts: also when it held nobody.
TEST_F(Kind35Objects, TheOrbBlastsAtTheEndOfTheWallDash) {
  EnemySlot& boss = enemySlots[0];
  AttackObject& orb = Spawn(9, 0);
  EnterEnemyAction(boss, 5);
  boss.frame = 1;
  G_TIME = 1;
  Frames(1);
  EXPECT_EQ(orb.state, ATTACK_VANISHING);
  EXPECT_EQ(ambientParticles[0].kind, 511);
  EXPECT_EQ(ambientParticles[0].param, ambientParticles[0].subtype) << "its turn where the drawing reads it";
  ClearSpawnCalls();
  boss.frame = 2;
  Frames(1);
  EXPECT_EQ(orb.state, ATTACK_APPEARING);
  const std::vector<SpawnCall> blast = SpawnCallsOf("SpawnEnemyAttackObject");
  ASSERT_EQ(blast.size(), 1u);
  EXPECT_EQ(blast[0].args[kArgAction], 19);
  EXPECT_EQ(Sounds(), std::vector<double>{SE_ACT09});
  Frames(9);
  EXPECT_EQ(orb.state, ATTACK_ACTIVE);
  EXPECT_EQ(LiveEnemyObjects(19), 0) << "the blast lasts 8 ticks";
}

// The grab holds a hurt character for 96 frames of hit-stop; the orb drags
// it in front of the boss, which does not pause.
TEST_F(Kind35Objects, TheGrabHoldsTheCharacterInFrontOfTheBoss) {
  EnemySlot& boss = enemySlots[0];
  boss.hitStop = 5;
  AttackObject& grab = Spawn(11, 0, 1);
  ClearSpawnCalls();
  PlayerRecord& r = player;
  r.state = PSTATE_HURT;
  r.x = 780;
  r.dx = 3;
  HitPlayerKind35(grab, r);
  EXPECT_EQ(r.hitStop, 96);
  EXPECT_EQ(r.tmp1, 9);
  EXPECT_EQ(r.dx, 0);
  EXPECT_EQ(boss.hitStop, 0);
  EXPECT_EQ(freezeFrames, 8);
  EXPECT_EQ(Sounds(), std::vector<double>{SE_HIT00});
  AttackObject& orb = Spawn(9, 0, 1);
  EnterEnemyAction(boss, 5);
  boss.frame = 1;
  Frames(2);
  EXPECT_EQ(orb.state, ATTACK_VANISHING);
  EXPECT_EQ(r.x, 800 - 64) << "dragged in front of the boss";
  EXPECT_NE(grab.state, ATTACK_FREE);
  boss.frame = 2;
  Frames(1);
  EXPECT_TRUE(grab.state == ATTACK_FREE || grab.action != 11) << "the grab ends with the dash frame";
}

// ---------------------------------------------------------------------------
// Contact
// ---------------------------------------------------------------------------

struct ContactCase {
  const char* what;
  int action, pattern;
  uint8_t state;
  float dx;
  int muteki, hitStop, freeze;
  std::vector<double> sounds;
};

TEST_F(Kind35Objects, ContactTable) {
  const ContactCase cases[] = {
      // Turned away from the object facing right, pushed on to the right.
      {"dash body, hurt", 7, 0, PSTATE_HURT, 1.5f, 1, 8, 2, {SE_HIT03}},
      {"dash body, down", 7, 0, PSTATE_DOWN, 2, 1, 8, 2, {SE_HIT01, SE_HIT03}},
      // Turned to the object on its right, thrown back to the left.
      {"fan, hurt", 10, 0, PSTATE_HURT, -7.5f, 1, 16, 2, {SE_DMG}},
      {"fan, not hurt", 10, 0, 0, 0.5f, 24, 16, 2, {SE_DMG}},
      {"orb, hurt", 9, 0, PSTATE_HURT, -7.5f, 1, 16, 2, {SE_HIT01}},
      {"shard", 18, 20, PSTATE_HURT, 0.5f, 1, 0, 0, {SE_DMG}},
      {"blast, down: toward the centre", 19, 0, PSTATE_DOWN, 2, 1, 18, 12, {SE_HIT01}},
      {"bolt, not down", 21, 100, PSTATE_HURT, 0.5f, 24, 0, 0, {SE_DMG}},
  };
  for (const ContactCase& c : cases) {
    SCOPED_TRACE(c.what);
    ResetGlobal(attackObjects);
    AttackObject& turret = attackObjects[PLAYER_ATTACK_OBJECTS];  // the bolt's
    turret.state = ATTACK_VANISHING;
    enemySlots[0].pattern = PLAYER_ATTACK_OBJECTS;
    AttackObject& o = Spawn(c.action, c.pattern);
    enemySlots[0].pattern = 0;
    o.posX = 800;
    o.posY = 400;
    PlayerRecord& r = player;
    r.x = 700;  // left of the object, facing right
    r.facing = 0;
    r.state = c.state;
    r.dx = 0.5f;
    r.muteki = 0;
    r.hitStop = 0;
    freezeFrames = 0;
    ClearSpawnCalls();
    HitPlayerKind35(o, r);
    EXPECT_FLOAT_EQ(r.dx, c.dx);
    EXPECT_EQ(r.muteki, c.muteki);
    EXPECT_EQ(r.hitStop, c.hitStop);
    EXPECT_EQ(freezeFrames, c.freeze);
    EXPECT_EQ(Sounds(), c.sounds);
  }
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

struct Kind35ObjectDrawing : effect_draw::EffectLayerTest {
  void SetUp() override {
    EffectLayerTest::SetUp();
    LoadBossTables(KIND_BOSS_STAGE5, kSlot, FillMotionHeadersKind35, FillMotionFramesKind35);
  }
  static AttackObject& Object(int action, uint8_t state, int32_t age, int angle = 0) {
    AttackObject& o = BossObjectToDraw(KIND_BOSS_STAGE5, action, state, age, angle);
    return o;
  }
  static std::vector<effect_draw::Drawn> Draw(AttackObject& o) {
    std::vector<effect_draw::Drawn> draws = TraceEnemyObject(o);
    effect_draw::ExpectWhite();
    return draws;
  }
  // A quad's extent along x and y (a rectangle turned by 0 half-degrees).
  // (mirrored: the corners come in the order 2, 1, 4, 3).
  static double Width(const effect_draw::Drawn& d) { return std::fabs(d.args[2] - d.args[0]); }
  static double Height(const effect_draw::Drawn& d) { return std::fabs(d.args[5] - d.args[1]); }
};

// A point: its glow twice (blue, then faint and larger) and its beam as two
// rectangles, 4 px long while young and 700 from age 160.
TEST_F(Kind35ObjectDrawing, AStarPointGlowsAndBeams) {
  for (const auto& [age, length] : {std::pair{5, 4}, std::pair{84, 352}, std::pair{200, 700}}) {
    SCOPED_TRACE(age);
    const std::vector<effect_draw::Drawn> draws = Draw(Object(12, ATTACK_ACTIVE, age, 324));
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(draws[0].op, "DrawImageRotated");
    EXPECT_EQ(draws[0].image, "e_ef_100#0");
    EXPECT_EQ(draws[1].amount, 48);
    EXPECT_EQ(draws[1].g, 0) << "blue";
    for (int k : {2, 3}) {
      EXPECT_EQ(draws[k].op, "DrawImageQuadFloat");
      EXPECT_EQ(draws[k].amount, 255);
      EXPECT_NEAR(Width(draws[k]), length, 1);
    }
    EXPECT_NEAR(Height(draws[2]), 96, 1);
    EXPECT_NEAR(Height(draws[3]), 108, 1);
  }
  const std::vector<effect_draw::Drawn> fading = Draw(Object(12, ATTACK_APPEARING, 4, 324));
  ASSERT_EQ(fading.size(), 1u);
  EXPECT_EQ(fading[0].amount, 12 * 255 / 16);
  EXPECT_NEAR(Width(fading[0]), 700, 1);
  EXPECT_NEAR(Height(fading[0]), 72, 1);
  EXPECT_TRUE(Draw(Object(12, ATTACK_VANISHING, 4)).empty()) << "the centre is not drawn";
}

// A turret's aiming line 8 thick, the beam 80, then fading out.
TEST_F(Kind35ObjectDrawing, ATurretsLineSwellsIntoTheBeam) {
  for (const auto& [age, thickness] : {std::pair{20, 8.0}, std::pair{100, 80.0}, std::pair{120, 40.0}}) {
    SCOPED_TRACE(age);
    const std::vector<effect_draw::Drawn> draws = Draw(Object(21, ATTACK_VANISHING, age));
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_NEAR(Width(draws[0]), 1600, 1);
    EXPECT_NEAR(Height(draws[0]), thickness, 1);
    EXPECT_NEAR(Height(draws[1]), 1.2 * thickness, 1);
    EXPECT_EQ(draws[0].image, "e_ef_101#" + std::to_string((age / 2) % 4));
  }
  EXPECT_TRUE(Draw(Object(21, ATTACK_ACTIVE, 5)).empty()) << "bolts are not drawn";
}

TEST_F(Kind35ObjectDrawing, ThePillarShowsItsCellByAge) {
  EXPECT_TRUE(Draw(Object(8, ATTACK_VANISHING, 10)).empty()) << "not while it warns";
  for (const int age : {0, 3, 6}) {
    const std::vector<effect_draw::Drawn> draws = Draw(Object(8, ATTACK_ACTIVE, age));
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].image, "e_ef_110#" + std::to_string((age / 2) % 4));
    EXPECT_EQ(draws[0].blend, BLEND_ALPHA);
    EXPECT_EQ(draws[0].args[1], 232) << "32 px below its centre";
  }
}

}  // namespace
