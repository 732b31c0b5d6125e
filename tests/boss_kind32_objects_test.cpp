// The stage-2 boss's attack objects: their set-up by spawning row, their
// lifetimes, the carriers' homing, bounces and pauses, the charging body and
// its ring, the swallowed orb shots, the contacts with the character and the
// looks of the beams, the body and the shots, spawned through the enemies'
// own spawner from the boss's slot or its copies, by the boss's own actions
// and by the launchers and cannons of the effect pool.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <utility>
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
#include "stage/geometry.h"
#include "stage/map.h"
#include "stage/scenario.h"
#include "stage/sound.h"
#include "stage/stage_state.h"
#include "support/boss_fixture.h"
#include "support/effect_draw_fixture.h"
#include "support/enemy_fixture.h"
#include "support/spawn_queries.h"
#include "wrap/spawn_calls.h"

namespace {

// Checks the stage-2 boss's attack objects through two fixtures. Kind32Objects places the boss in
// enemy slot 0 and spawns objects by action row and pattern through Spawn. Each test then steps
// every object with Frames, updates one object with UpdatesToFree, or calls the move or contact
// routine directly, and compares fields, logged spawn calls and sounds. Loops reset the object
// pool and the spawn log per case, so each case starts empty and only its own calls are counted.
// Kind32ObjectDrawing builds objects with BossObjectToDraw and reads back the draw trace. Both
// fixtures load the motion tables before any object is made.
constexpr int kSlot = 8;  // the stage-2 boss's motion slot

// Fills the boss kind's motion headers and frames into slot kSlot; every spawn and draw below
// reads its rows from these tables.
void LoadKind32Tables() { LoadBossTables(KIND_BOSS_STAGE2, kSlot, FillMotionHeadersKind32, FillMotionFramesKind32); }

// The boss in slot 0 at (800, 300) over an open 1,600-px arena (no terrain);
// every random draw gives 0 unless a test says otherwise.
struct Kind32Objects : EnemyTest {
  // Randomness and tables are in force before Place puts the boss down, and ClearSpawnCalls runs
  // last so that any calls made while placing are not counted by the tests.
  void SetUp() override {
    EnemyTest::SetUp();
    // Every draw yields 0, so the headings and speeds in the set-up table are fixed; the summon
    // test swaps in its own sequence.
    sequence = [](int) { return 0u; };
    LoadKind32Tables();
    EnemySlot& boss = Place(0, KIND_BOSS_STAGE2, 800, 300);
    boss.isBoss = 1;
    boss.phasesLeft = 3;
    stageNumber = 2;
    // The bounce test's edges at x 0 and 1600 come from this width.
    mapWidthPx = 1600;
    mapHalfWidthPx = 800;
    // At y 284 the character is level with where shots start, so aimed headings come out as 0 in
    // the set-up table.
    player.x = 1200;
    player.y = 284;
    // The pause test reads any drop below 500 as a hit.
    player.LIFE = 500;
    player.muteki = 10000;  // the objects' own updates never touch it
    ClearSpawnCalls();
  }

  // The object the boss spawns from row `action` (frame 0) with `pattern`.
  static AttackObject& Spawn(int action, int pattern, int facing = 0) {
    return SpawnBossObject(action, pattern, facing);
  }
  // Advances every enemy object n ticks, unlike UpdatesToFree, which updates only the one object.
  static void Frames(int n) { StepEnemyObjects(n); }
  // Updates of the object until it is freed (at most `limit`).
  static int UpdatesToFree(AttackObject& o, int limit) {
    int n = 0;
    while (o.state != ATTACK_FREE && n < limit) {
      UpdateEnemyAttackObject(o);
      ++n;
    }
    return n;
  }
};

// ---------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------

struct SetUpCase {
  const char* what;
  // hard picks DIFFICULTY_HARD when nonzero; phasesLeft and bossAngle are written onto the boss
  // before spawning, and the beam and cannon rows take bossAngle as their heading (250 and 333
  // below).
  int action, pattern, facing, hard, phasesLeft, bossAngle;
  float playerY;  // level with the object: the aim is 0
  int angle;
  float speed;
  int state;
  // The sounds expected from the spawn alone, in order, since the log is cleared just before it.
  std::vector<double> sounds;
};

TEST_F(Kind32Objects, SetUpGivesHeadingSpeedStateAndSpawnSound) {
  // Fan rows: patterns 0 to 9 step the heading by 18 (9 to 171) and lose 0.75 speed each (8.25 to
  // 1.5), and pattern 10 starts the other side at 711, 720 − 9. Ring patterns 100 to 104 step 18
  // from 189 and lose 1.25 each (7.5 to 2.5), and 105 to 109 repeat that ladder 360 further round:
  // 549 + 4 × 18 = 621, 7.5 − 4 × 1.25 = 2.5.
  const SetUpCase cases[] = {
      {"fan 0", 10, 0, 0, 0, 3, 0, 284, 9, 8.25f, ATTACK_ACTIVE, {SE_SHOT06}},
      {"fan 9", 10, 9, 0, 0, 3, 0, 284, 171, 1.5f, ATTACK_ACTIVE, {SE_SHOT06}},
      {"fan 10: the other side", 10, 10, 0, 0, 3, 0, 284, 711, 8.25f, ATTACK_ACTIVE, {SE_SHOT06}},
      {"hard fan 25", 10, 25, 0, 1, 3, 0, 284, 99, 5.5f, ATTACK_ACTIVE, {SE_SHOT06}},
      {"ring fan 100", 10, 100, 0, 0, 3, 0, 284, 189, 7.5f, ATTACK_ACTIVE, {SE_SHOT06}},
      {"ring fan 101", 10, 101, 0, 0, 3, 0, 284, 207, 6.25f, ATTACK_ACTIVE, {SE_SHOT06}},
      {"ring fan 102", 10, 102, 0, 0, 3, 0, 284, 225, 5, ATTACK_ACTIVE, {SE_SHOT06}},
      {"ring fan 103", 10, 103, 0, 0, 3, 0, 284, 243, 3.75f, ATTACK_ACTIVE, {SE_SHOT06}},
      {"ring fan 104", 10, 104, 0, 0, 3, 0, 284, 261, 2.5f, ATTACK_ACTIVE, {SE_SHOT06}},
      {"ring fan 105", 10, 105, 0, 0, 3, 0, 284, 549, 7.5f, ATTACK_ACTIVE, {SE_SHOT06}},
      {"ring fan 109", 10, 109, 0, 0, 3, 0, 284, 621, 2.5f, ATTACK_ACTIVE, {SE_SHOT06}},
      {"hard ring fan 131", 10, 131, 0, 1, 3, 0, 284, 153, 7.75f, ATTACK_ACTIVE, {SE_SHOT06}},
      {"charging body", 11, 100, 0, 0, 3, 0, 284, 0, 12, ATTACK_VANISHING, {SE_ACT05}},
      {"beam along the lent angle", 11, 0, 0, 0, 3, 250, 284, 250, 12, ATTACK_ACTIVE, {SE_SHOT15}},
      {"aimed shot 1", 12, 1, 0, 0, 3, 0, 296, 0, 2.1f, ATTACK_ACTIVE, {SE_SHOT06}},
      // Mended: the jitters below 0 are reduced into the table.
      {"hard aimed shot 106", 12, 106, 0, 1, 3, 0, 296, 675, 2.6f, ATTACK_ACTIVE, {SE_SHOT06}},
      {"hard figure shot 50", 12, 50, 0, 1, 2, 0, 296, 715, 2.6f, ATTACK_ACTIVE, {SE_SHOT06}},
      {"hard figure shot 3", 12, 3, 0, 1, 2, 0, 296, 70, 3.6f, ATTACK_ACTIVE, {SE_SHOT06}},
      {"hard figure shot 4", 12, 4, 0, 1, 2, 0, 296, 630, 3.6f, ATTACK_ACTIVE, {SE_SHOT06}},
      {"burst shot 52", 13, 52, 0, 0, 3, 700, 284, 100, 4, ATTACK_VANISHING, {SE_SHOT06}},
      {"slam ring shot 107", 13, 107, 0, 0, 3, 0, 284, 450, 4, ATTACK_VANISHING, {SE_SHOT06}},
      {"slam ring shot 135", 13, 135, 0, 0, 3, 0, 284, 90, 8, ATTACK_VANISHING, {SE_SHOT06}},
      {"gathered orb shot 1", 14, 1, 0, 0, 3, 0, 284, 194, 12, ATTACK_ACTIVE, {SE_SHOT17}},
      {"cannon orb shot 101", 14, 101, 0, 0, 3, 333, 284, 333, 12, ATTACK_ACTIVE, {SE_SHOT17}},
      {"shockwave", 18, 0, 0, 0, 3, 0, 284, 0, 0, ATTACK_ACTIVE, {SE_ACT09}},
      {"stamp", 19, 0, 0, 0, 3, 0, 284, 0, 0, ATTACK_ACTIVE, {SE_ACT01}},
      {"breath ball", 20, 0, 0, 0, 3, 0, 284, 0, 0, ATTACK_ACTIVE, {SE_ACT16}},
      {"dive pillar", 8, 0, 0, 0, 3, 0, 284, 0, 0, ATTACK_ACTIVE, {SE_DOWN, SE_ACT01}},
      {"counter strike", 9, 0, 0, 0, 3, 0, 284, 0, 0, ATTACK_ACTIVE, {SE_ACT01}},
  };
  // Pool, log, difficulty, the boss's phasesLeft and angle and the character's height are all set
  // per case, so no case inherits from the one before.
  for (const SetUpCase& c : cases) {
    SCOPED_TRACE(c.what);
    ResetGlobal(attackObjects);
    ClearSpawnCalls();
    difficulty = c.hard != 0 ? DIFFICULTY_HARD : DIFFICULTY_NORMAL;
    EnemySlot& boss = enemySlots[0];
    boss.phasesLeft = static_cast<uint8_t>(c.phasesLeft);
    boss.angle = static_cast<uint16_t>(c.bossAngle);
    player.y = c.playerY;
    const AttackObject& o = Spawn(c.action, c.pattern, c.facing);
    EXPECT_EQ(o.state, c.state);
    EXPECT_EQ(o.angle, c.angle);
    // The charging body (row 11, pattern 100) rides the boss instead of flying, so its speed and
    // velocity are not compared.
    if (c.action != 11 || c.pattern != 100) {
      EXPECT_FLOAT_EQ(o.speed, c.speed);
      // Velocity must be speed times the heading's cosine and negated sine, so any heading or
      // speed change has to keep both in step.
      EXPECT_FLOAT_EQ(o.velX, CosOf(o.angle) * o.speed);
      EXPECT_FLOAT_EQ(o.velY, NegSinOf(o.angle) * o.speed);
    }
    if (c.action == 10) {
      // Only fan patterns with pattern % 4 == 1 may drop an orb: pattern 9 gives noOrbDrop 0,
      // pattern 0 gives 1.
      EXPECT_EQ(o.noOrbDrop, c.pattern % 4 == 1 ? 0 : 1);
    }
    EXPECT_EQ(Sounds(), c.sounds);
  }
}

TEST_F(Kind32Objects, ObjectsTakeTheirPlacesAndFlags) {
  enemySlots[0].E_TIME = 62;  // the eye barrage sweeps on with the boss's clock
  // The body starts at the boss's x and at its y plus the kind's centerY, with no velocity.
  const AttackObject& body = Spawn(11, 100);
  EXPECT_EQ(body.posX, 800);
  EXPECT_EQ(body.posY, 300 + enemyKindStats[KIND_BOSS_STAGE2].centerY) << "at the boss's centre";
  EXPECT_EQ(body.velX, 0);
  EXPECT_EQ(body.kindFlag, 1);
  const AttackObject& beam = Spawn(11, 0);
  EXPECT_EQ(beam.roundHitbox, 1);
  EXPECT_EQ(beam.drawVariant, 1);
  // The gathered orb shot starts 56 px above the boss with heading 170.
  const AttackObject& gathered = Spawn(14, 0);
  EXPECT_EQ(gathered.posY, 300 - 56);
  EXPECT_EQ(gathered.angle, 170);
  EXPECT_EQ(Spawn(14, 100).pattern, 0) << "the cannon's pattern kept modulo 100";
  // Shockwave 0 sits 160 px left and shockwave 2 sits 160 px right, both 192 wide; shockwave 1 is
  // centred and 288 wide. Only pattern 1 keeps its pattern number, and only the left one faces 1.
  for (const auto& [p, dx, width, facing] :
       {std::tuple{0, -160, 192, 1}, std::tuple{1, 0, 288, 0}, std::tuple{2, 160, 192, 0}}) {
    const AttackObject& wave = Spawn(18, p);
    EXPECT_EQ(wave.posX, 800 + dx);
    EXPECT_EQ(wave.width, width);
    EXPECT_EQ(wave.pattern, p == 1 ? 1 : 0);
    EXPECT_EQ(wave.facing, facing);
    EXPECT_EQ(wave.roundHitbox, 1);
  }
  // Cleared so that the one SpawnEffect counted below is the eye shot's own.
  ClearSpawnCalls();
  const AttackObject& eye = Spawn(21, 2, 1);
  EXPECT_EQ(eye.posX, 800 - 72 + 144 - 20);
  EXPECT_EQ(eye.posY, 300 - 300 + 72 - 20);
  // With E_TIME 62: (62 − 42) / 2 = 10, plus 150 gives 160, plus 900 gives 1060, and 1060 % 720 =
  // 340.
  EXPECT_EQ(eye.angle, (((62 - 42) / 2 + 150) + 900) % 720);
  ASSERT_EQ(SpawnCallCount("SpawnEffect"), 1);
  // The tether's arguments carry eye.slot, tying the effect to this object.
  EXPECT_EQ(SpawnCallsOf("SpawnEffect")[0].args,
            (std::vector<double>{76, 960, eye.posX, eye.posY, double(eye.slot), 0, 16}))
      << "its own tether";
  // Debris pattern 1 sits 64 px left of and above the boss, at rest.
  const AttackObject& debris = Spawn(13, 1);
  EXPECT_EQ(debris.posX, 800 - 64);
  EXPECT_EQ(debris.posY, 300 - 64);
  EXPECT_EQ(debris.speed, 0);
}

// The four carriers leave on their headings by the boss's facing, each 36
// quarter steps out with its rider and the tether naming it.
TEST_F(Kind32Objects, CarriersLeaveWithTheirRidersAndTethers) {
  // Expected headings indexed by facing, then pattern.
  const int headings[2][4] = {{340, 260, 420, 180}, {100, 20, 180, 660}};
  for (int facing = 0; facing < 2; ++facing) {
    for (int p = 0; p < 4; ++p) {
      SCOPED_TRACE(testing::Message() << "facing " << facing << " pattern " << p);
      // Reset per case, so the single rider and single tether found below can only belong to this
      // carrier.
      ResetGlobal(attackObjects);
      ClearSpawnCalls();
      const AttackObject& o = Spawn(7, p, facing);
      const int a = headings[facing][p];
      EXPECT_EQ(o.angle, a);
      // The carrier starts 36 units out along its heading from (800, 284).
      EXPECT_FLOAT_EQ(o.posX, 800 + 36 * CosOf(a));
      EXPECT_FLOAT_EQ(o.posY, 284 + 36 * NegSinOf(a));
      EXPECT_EQ(o.kindFlag, 1);
      EXPECT_EQ(o.drawVariant, 1);
      EXPECT_EQ(o.pattern, p);
      const std::vector<SpawnCall> rider = SpawnCallsOf("SpawnEnemy");
      ASSERT_EQ(rider.size(), 1u);
      // Both the rider's and the tether's arguments carry the carrier's slot.
      EXPECT_EQ(rider[0].args, (std::vector<double>{27, 1, o.posX, o.posY, 0, double(o.slot), 0, 0}));
      const std::vector<SpawnCall> tether = SpawnCallsOf("SpawnHighEffect");
      ASSERT_EQ(tether.size(), 1u);
      EXPECT_EQ(tether[0].args, (std::vector<double>{76, 960, o.posX, o.posY, double(o.slot), 0, 16}));
      EXPECT_EQ(Sounds(), std::vector<double>{SE_SHOT14});
    }
  }
}

// ---------------------------------------------------------------------------
// Motion
// ---------------------------------------------------------------------------

// Each object goes in the update that sees its last age.
TEST_F(Kind32Objects, LifetimesByRow) {
  struct Case {
    const char* what;
    int action, pattern, hard, lastAge;
  };
  const Case cases[] = {
      {"carrier", 7, 0, 0, 961},    {"fan shot", 10, 0, 0, 77},        {"beam", 11, 0, 0, 33},
      {"aimed shot", 12, 1, 0, 65}, {"hard aimed shot", 12, 1, 1, 97}, {"orb shot", 14, 0, 0, 33},
      {"shockwave", 18, 0, 0, 9},   {"breath ball", 20, 0, 0, 49},     {"eye shot", 21, 0, 0, 65},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetGlobal(attackObjects);
    difficulty = c.hard != 0 ? DIFFICULTY_HARD : DIFFICULTY_NORMAL;
    AttackObject& o = Spawn(c.action, c.pattern);
    // With the +1 from UpdatesToFree, the beam's last age 33 means 34 updates; hard difficulty
    // stretches the aimed shot from 65 to 97.
    EXPECT_EQ(UpdatesToFree(o, 2000), c.lastAge + 1);
  }
  // A debris shard grows in for 8 ticks, then lives through ages 0 to 96.
  ResetGlobal(attackObjects);
  AttackObject& shard = Spawn(13, 100);
  // 8 + 1 + 97 = 106 updates in all.
  EXPECT_EQ(UpdatesToFree(shard, 2000), 8 + 1 + 97);
}

TEST_F(Kind32Objects, AFanShotSlowsAndFadesOut) {
  AttackObject& o = Spawn(10, 0);
  Frames(24);
  // The magnitude, not o.speed, shrinks: 24 frames give a factor of 0.972 to the power 96, four
  // steps per frame, matching the four velocity steps per move that the bounce test shows.
  EXPECT_NEAR(o.speed * std::pow(0.972, 96), std::hypot(o.velX, o.velY), 1e-3);
  // 24 + 41 = 65 frames still active; the 66th turns it to fading.
  Frames(41);
  EXPECT_EQ(o.state, ATTACK_ACTIVE);
  Frames(1);
  EXPECT_EQ(o.state, ATTACK_VANISHING) << "fading after age 64";
}

TEST_F(Kind32Objects, CarriersBounceAtTheEdgesAndHomeOnlyInTheirWindow) {
  struct Case {
    const char* what;
    float x, y, vx, vy;
    float wantX, wantY, wantVx, wantVy;
  };
  // One unit past an edge while moving outward, the object is clamped onto the edge (1601 to 1600,
  // −1 to 0, −65 to −64) and that velocity component reversed. An object already heading back in
  // is left where it is.
  const Case cases[] = {
      {"right edge", 1601, 300, 1, 0, 1600, 300, -1, 0},
      {"left edge", -1, 300, -1, 0, 0, 300, 1, 0},
      {"top", 400, -65, 0, -1, 400, -64, 0, 1},
      {"moving back in", 1601, 300, -1, 0, 1601, 300, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetGlobal(attackObjects);
    AttackObject& o = Spawn(7, 0);
    // Age 5 is outside the homing window, so only the bounce acts.
    o.age = 5;
    o.posX = c.x;
    o.posY = c.y;
    o.velX = c.vx;
    o.velY = c.vy;
    MoveAttackObjectKind32(o);
    EXPECT_FLOAT_EQ(o.velX, c.wantVx);
    EXPECT_FLOAT_EQ(o.velY, c.wantVy);
    // After the bounce the move takes four velocity steps from the clamped point, e.g. right edge
    // 1600 + 4 × −1 = 1596.
    EXPECT_FLOAT_EQ(o.posX, c.wantX + 4 * c.wantVx);
    EXPECT_FLOAT_EQ(o.posY, c.wantY + 4 * c.wantVy);
  }
  // Homing: it turns toward the character only while 16 < age < 960.
  for (const auto& [age, turns] :
       {std::pair{16, false}, std::pair{17, true}, std::pair{959, true}, std::pair{960, false}}) {
    SCOPED_TRACE(age);
    ResetGlobal(attackObjects);
    AttackObject& o = Spawn(7, 0);
    o.posX = 800;
    o.posY = 300;
    o.angle = 0;
    o.velX = 1;
    o.velY = 0;
    // Ages 16 and 960 do not turn, 17 and 959 do; with the character straight below, any turn
    // shows as positive velY.
    o.age = age;
    player.x = 800;
    player.y = 600;  // straight below
    MoveAttackObjectKind32(o);
    EXPECT_EQ(o.angle != 0, turns);
    EXPECT_NEAR(std::hypot(o.velX, o.velY), 1, 1e-5) << "its own speed";
    if (turns) {
      EXPECT_GT(o.velY, 0);
    }
  }
}

// A touch on a character that the blow does not hurt pauses the carrier for 3
// ticks; it stays and may hit again.
TEST_F(Kind32Objects, ACarrierPausesThreeTicksAfterATouch) {
  AttackObject& o = Spawn(7, 0);
  inputMode = INPUT_GAME;
  recoverGuardFrames = 0;
  // Muteki dropped to 0 so the touch can land.
  player.muteki = 0;
  player.state = PSTATE_STAND;
  // The character waits where the carrier will be after its move, so the contact happens inside
  // this one update.
  player.x = o.posX + 4 * o.velX;
  player.y = o.posY + 4 * o.velY + 6;
  ClearSpawnCalls();
  UpdateEnemyAttackObject(o);
  ASSERT_LT(player.LIFE, 500) << "it hit";
  EXPECT_EQ(player.state, PSTATE_STAND) << "not hurt yet";
  EXPECT_EQ(o.state, ATTACK_VANISHING);
  // patternArg holds the 3-tick pause.
  EXPECT_EQ(o.patternArg, 3);
  EXPECT_EQ(Sounds(), std::vector<double>{SE_DMG});
  // Raised again so no second hit lands while the pause is counted.
  player.muteki = 10000;
  int paused = 0;
  // The cap of 10 makes a carrier that never leaves fading fail the count instead of looping
  // forever.
  while (o.state == ATTACK_VANISHING && paused < 10) {
    UpdateEnemyAttackObject(o);
    ++paused;
  }
  EXPECT_EQ(paused, 3);
  EXPECT_EQ(o.state, ATTACK_ACTIVE);
}

TEST_F(Kind32Objects, TheChargingBodyRidesTheHiddenBossAndGoesWhenItIsShown) {
  EnemySlot& boss = enemySlots[0];
  // Hidden as in a charge, so the body rides the boss instead of ending.
  boss.hidden = 1;
  AttackObject& body = Spawn(11, 100);
  ClearSpawnCalls();
  // Moving the boss after the spawn shows that the body follows it each frame.
  boss.E_X = 500;
  boss.E_Y = 200;
  Frames(8);
  EXPECT_EQ(body.state, ATTACK_VANISHING);
  EXPECT_EQ(body.posX, 500);
  EXPECT_EQ(body.posY, 200 + enemyKindStats[KIND_BOSS_STAGE2].centerY);
  std::vector<double> glows;
  // Records argument 4 of each effect 79 and −1 for any other effect, so only glows appear in
  // order and a stray spawn would show as −1.
  for (const SpawnCall& c : SpawnCallsOf("SpawnEffect")) glows.push_back(c.args[0] == 79 ? c.args[4] : -1);
  EXPECT_EQ(glows, (std::vector<double>{0, 100, 0})) << "ages 1, 4 and 5";
  // Showing the boss again ends the body on the very next frame.
  boss.hidden = 0;
  Frames(1);
  EXPECT_EQ(body.state, ATTACK_FREE);
}

// Halfway through the freeze after a swallowed orb shot the body lets out its
// ring: 12 burst shots, 36 ring shots on hard.
TEST_F(Kind32Objects, TheBodyReleasesItsRingHalfwayThroughTheFreeze) {
  for (const int hard : {0, 1}) {
    SCOPED_TRACE(hard);
    difficulty = hard != 0 ? DIFFICULTY_HARD : DIFFICULTY_NORMAL;
    ResetGlobal(attackObjects);
    EnemySlot& boss = enemySlots[0];
    // Action 5 is entered again after the body spawns, so the boss is in action 5 when the frames
    // run.
    EnterEnemyAction(boss, 5);
    boss.hidden = 1;
    Spawn(11, 100);
    EnterEnemyAction(boss, 5);
    ClearSpawnCalls();
    // 31 ticks left releases nothing; at 30, half of the 60-tick freeze a swallow sets, the ring
    // comes out.
    boss.hitStop = 31;
    Frames(1);
    EXPECT_TRUE(ObjectPatterns(13).empty());
    boss.hitStop = 30;
    Frames(1);
    std::vector<int> want;
    // Normal difficulty gives patterns 50 to 61 (12 shots); hard gives 100 to 135 (36 shots).
    for (int p = hard != 0 ? 100 : 50; p <= (hard != 0 ? 135 : 61); ++p) want.push_back(p);
    EXPECT_EQ(ObjectPatterns(13), want);
    EXPECT_EQ(LiveEnemyObjects(13), static_cast<int>(want.size()));
  }
}

// An orb shot within 64 px of the boss charging unfrozen in action 5 is
// swallowed; during the 60-tick freeze the next passes; the second swallow
// starts the slam. The shots fly on.
TEST_F(Kind32Objects, TheBossSwallowsOrbShots) {
  EnemySlot& boss = enemySlots[0];
  EnterEnemyAction(boss, 5);
  // Nonzero so that the slam's zeroing of both can be seen.
  boss.E_DX = 2;
  boss.E_DY = 1;
  // Parks a motionless orb shot dx px from the boss and resets E_TIME to 7, so any later E_TIME
  // change comes from the slam. The log is cleared so the sounds checked belong to the next frame.
  const auto shotAt = [&](float dx) -> AttackObject& {
    AttackObject& o = Spawn(14, 0);
    boss.E_TIME = 7;
    o.velX = 0;
    o.velY = 0;
    o.posX = boss.E_X + dx;
    o.posY = boss.E_Y;
    ClearSpawnCalls();
    return o;
  };
  // The reach is strictly under 64: 64 px is not swallowed, 63 px is.
  AttackObject& far = shotAt(64);
  Frames(1);
  EXPECT_EQ(boss.pattern, 0) << "64 px is too far";
  far.state = ATTACK_FREE;
  AttackObject& first = shotAt(63);
  Frames(1);
  EXPECT_EQ(boss.pattern, 1);
  // A swallow sets a 60-tick freeze on the boss and 24 frames of boss effect.
  EXPECT_EQ(boss.hitStop, 60);
  EXPECT_EQ(bossEffectFrames, 24);
  EXPECT_EQ(Sounds(), (std::vector<double>{SE_HIT03, SE_ACT15}));
  EXPECT_NE(first.state, ATTACK_FREE) << "the shot flies on";
  // The first swallow leaves the boss's clock alone; only the second starts the slam.
  EXPECT_EQ(boss.E_TIME, 7);
  first.state = ATTACK_FREE;
  AttackObject& passing = shotAt(10);
  // 59 ticks into the freeze, so the swallow must wait.
  boss.hitStop = 59;
  Frames(1);
  EXPECT_EQ(boss.pattern, 1) << "not during the freeze";
  passing.state = ATTACK_FREE;
  boss.hitStop = 0;
  boss.actionArg = 4;
  AttackObject& elsewhere = shotAt(10);
  boss.actionArg = 4;
  Frames(1);
  EXPECT_EQ(boss.pattern, 1) << "only in action 5";
  elsewhere.state = ATTACK_FREE;
  boss.actionArg = 5;
  // −20 puts the shot on the boss's left, so the reach works on both sides.
  shotAt(-20);
  boss.E_DX = 2;
  Frames(1);
  EXPECT_EQ(boss.pattern, 2);
  // The second swallow starts the slam at E_TIME 43 with patternArg 5 and stops the boss.
  EXPECT_EQ(boss.E_TIME, 43) << "the slam";
  EXPECT_EQ(boss.patternArg, 5);
  EXPECT_EQ(boss.E_DX, 0);
  EXPECT_EQ(boss.E_DY, 0);
}

TEST_F(Kind32Objects, DebrisStoppedByALineBreaksUp) {
  AttackObject& o = Spawn(13, 0);
  ClearSpawnCalls();
  // Marking the debris blocked stands for a line stopping it.
  o.state = ATTACK_BLOCKED;
  MoveAttackObjectKind32(o);
  EXPECT_EQ(o.state, ATTACK_FREE);
  const std::vector<SpawnCall> puff = SpawnCallsOf("SpawnEffect");
  ASSERT_EQ(puff.size(), 1u);
  EXPECT_EQ(puff[0].args[0], 4);
  EXPECT_EQ(puff[0].args[1], 8);
}

// ---------------------------------------------------------------------------
// Spawned by the boss's actions and by the effect pool
// ---------------------------------------------------------------------------

// The summons of action 1 send out four carriers, each with its rider riding
// it, and the count of riders grows by four.
TEST_F(Kind32Objects, TheSummonSendsOutCarriersWithRiders) {
  // Gives each draw a different value in place of the fixture's zeros.
  sequence = [](int k) { return static_cast<uint32_t>(k + 1) * 0x9E3779B9u; };
  EnemySlot& boss = enemySlots[0];
  // Airborne, full life and an active phase slot are set before entering action 1.
  boss.airborne = 1;
  boss.lifeMax = boss.E_LIFE = 1000;
  BossPhaseSlot().active = 1;
  EnterEnemyAction(boss, 1);
  // Enemies then objects are updated each tick; the 200-tick cap turns missing carriers into a
  // failed ASSERT instead of a hang.
  for (int k = 0; k < 200 && LiveEnemyObjects(7) < 4; ++k) {
    UpdateEnemies();
    Frames(1);
  }
  ASSERT_EQ(LiveEnemyObjects(7), 4);
  // The boss's pattern counts the carriers sent, 4.
  EXPECT_EQ(boss.pattern, 4);
  int riders = 0;
  // Each rider's pattern is a carrier's slot, so every rider must map back to a live row-7 object.
  for (const EnemySlot& e : enemySlots) {
    if (e.state == ENEMY_FREE || e.kind != KIND_SHOT_RIDER) continue;
    const AttackObject* carrier = AttackObjectAt(e.pattern);
    ASSERT_NE(carrier, nullptr);
    EXPECT_EQ(carrier->action, 7);
    ++riders;
  }
  EXPECT_EQ(riders, 4);
  EXPECT_EQ(EffectCalls("SpawnHighEffect", 76), 4) << "the tethers";
}

// A launcher fires a beam along its own angle; a cannon fires an orb shot
// along its aim; a sweeping launcher drops debris.
TEST_F(Kind32Objects, TheEffectsLaunchBeamsOrbShotsAndDebris) {
  EnemySlot& boss = enemySlots[0];
  // 5 marks the boss's own angle; the launcher lends 250 and the angle must be 5 again afterwards.
  boss.angle = 5;
  SpawnEffect(80, 32, 400, 200, 0, 250, 0);
  SpawnEffect(85, 20, 600, 200, 1, 0, 0);
  SpawnMovingEffect(0, 82, 300, 100, 1, 200, 1, 0, 0);
  for (int k = 0; k < 20; ++k) {
    UpdateEffects();
    Frames(1);
  }
  EXPECT_EQ(boss.angle, 5) << "lent and put back";
  int beams = 0, orbs = 0, debris = 0;
  // Only the enemy side of the pool, from PLAYER_ATTACK_OBJECTS on, is scanned.
  for (int i = PLAYER_ATTACK_OBJECTS; i < ATTACK_OBJECT_COUNT; ++i) {
    const AttackObject& o = attackObjects[i];
    if (o.state == ATTACK_FREE) continue;
    if (o.action == 11) {
      ++beams;
      EXPECT_EQ(o.angle, 250);
      EXPECT_EQ(o.roundHitbox, 1);
    } else if (o.action == 14) {
      ++orbs;
      EXPECT_EQ(o.pattern, 1);
    } else if (o.action == 13) {
      ++debris;
      // Debris from the sweeping launcher has patternArg 0 or 1.
      EXPECT_LT(o.patternArg, 2);
    }
  }
  EXPECT_EQ(beams, 1);
  EXPECT_EQ(orbs, 1);
  EXPECT_GT(debris, 0);
}

// ---------------------------------------------------------------------------
// Contact
// ---------------------------------------------------------------------------

struct ContactCase {
  const char* what;
  int action, pattern, facing;
  uint8_t state;
  float dx, dy;
  // Expected after the hit: the character's dx, dy and facing, its hitStop, the global
  // freezeFrames, its hitKind and muteki.
  int facingAfter, hitStop, freeze, hitKind, muteki;
  std::vector<double> sounds;
};

// The object at (800, 400) flies right; the character at (700, 400) faces
// right with x speed 0.5, y speed 0.25, hitKind 1 and muteki 0.
TEST_F(Kind32Objects, ContactTable) {
  // Rows whose dx stays 0.5 and dy 0.25 leave the character's speeds as set; facing turns to 1 in
  // exactly the rows that push it rightward (dx 1 or 2).
  const ContactCase cases[] = {
      {"carrier, hurt: pushed along", 7, 0, 0, PSTATE_HURT, 1, 0.25f, 1, 0, 0, 1, 0, {SE_DMG}},
      {"eye shot, down", 21, 0, 0, PSTATE_DOWN, 1, 0.25f, 1, 0, 0, 1, 0, {SE_HIT01}},
      {"fan shot, not hurt", 10, 0, 0, PSTATE_STAND, 0.5f, 0.25f, 0, 0, 0, 1, 0, {SE_DMG}},
      {"aimed shot, hurt", 12, 1, 0, PSTATE_HURT, 1, 0.25f, 1, 0, 0, 1, 0, {SE_HIT03}},
      {"aimed shot, down", 12, 1, 0, PSTATE_DOWN, 1, 0.25f, 1, 0, 0, 1, 0, {SE_HIT01}},
      {"pillar", 8, 0, 1, PSTATE_DOWN, 0.5f, 1, 0, 28, 16, 1, 0, {SE_HIT01}},
      {"counter, facing left", 9, 0, 1, PSTATE_DOWN, -4, 0.25f, 0, 24, 12, 1, 0, {SE_HIT01}},
      {"beam, down", 11, 0, 0, PSTATE_DOWN, 1, -2.5f, 1, 0, 8, 4, 0, {SE_HIT01}},
      {"beam, hurt", 11, 0, 0, PSTATE_HURT, 1, -2.5f, 1, 0, 0, 1, 0, {SE_HIT03}},
      {"debris, down", 13, 0, 0, PSTATE_DOWN, 0.5f, 2, 0, 8, 0, 1, 0, {SE_HIT01}},
      {"debris, hurt", 13, 0, 0, PSTATE_HURT, 0.5f, 0.25f, 0, 0, 0, 1, 3, {SE_DMG}},
      {"orb shot, down", 14, 0, 0, PSTATE_DOWN, 1, -2.5f, 1, 0, 8, 1, 0, {SE_HIT01}},
      {"orb shot, hurt", 14, 0, 0, PSTATE_HURT, 0.5f, 0.25f, 0, 0, 0, 1, 0, {SE_DMG}},
      {"middle shockwave", 18, 1, 0, PSTATE_DOWN, -2, 0.25f, 0, 8, 0, 1, 0, {SE_HIT01}},
      {"left shockwave", 18, 0, 0, PSTATE_HURT, -2, 0.25f, 0, 8, 0, 1, 0, {SE_DMG}},
      {"right shockwave", 18, 2, 0, PSTATE_HURT, 2, 0.25f, 1, 8, 0, 1, 0, {SE_DMG}},
      {"stamp facing right, down", 19, 0, 0, PSTATE_DOWN, 2, -2.5f, 1, 0, 8, 1, 0, {SE_HIT01}},
      {"stamp facing left, down", 19, 0, 1, PSTATE_DOWN, -2, -2.5f, 0, 0, 8, 1, 0, {SE_HIT01}},
      {"breath ball, down", 20, 0, 0, PSTATE_DOWN, -2, 0, 0, 0, 8, 1, 0, {SE_HIT01}},
  };
  for (const ContactCase& c : cases) {
    SCOPED_TRACE(c.what);
    ResetGlobal(attackObjects);
    AttackObject& o = Spawn(c.action, c.pattern, c.facing);
    o.posX = 800;
    o.posY = 400;
    o.velX = 3;
    o.velY = 0;
    o.angle = 0;
    PlayerRecord& r = player;
    r.x = 700;
    r.y = 400;
    r.facing = 0;
    r.state = c.state;
    r.dx = 0.5f;
    r.dy = 0.25f;
    r.hitKind = 1;
    r.muteki = 0;
    r.hitStop = 0;
    r.jumpf = 0;
    freezeFrames = 0;
    ClearSpawnCalls();
    // Called directly, so only the contact's own effects are measured, without movement.
    HitPlayerKind32(o, r);
    EXPECT_FLOAT_EQ(r.dx, c.dx);
    EXPECT_NEAR(r.dy, c.dy, 1e-6);
    EXPECT_EQ(r.facing, c.facingAfter);
    EXPECT_EQ(r.hitStop, c.hitStop);
    EXPECT_EQ(freezeFrames, c.freeze);
    EXPECT_EQ(r.hitKind, c.hitKind);
    EXPECT_EQ(r.muteki, c.muteki);
    EXPECT_EQ(Sounds(), c.sounds);
    // No contact frees the object.
    EXPECT_NE(o.state, ATTACK_FREE);
  }
}

// Sparks and bursts start at the object and go toward the character; a burst
// brings the point flash where it was made.
TEST_F(Kind32Objects, SparksAndBurstsGoFromTheObjectToTheCharacter) {
  AttackObject& o = Spawn(19, 0);
  o.posX = 800;
  o.posY = 400;
  player.x = 700;
  player.y = 400;
  player.state = PSTATE_DOWN;
  // Zeroed so that SCREEN_FX_POINT afterwards can only come from this hit.
  screenEffectKind = 0;
  const int before = ActiveCount();
  HitPlayerKind32(o, player);
  EXPECT_GT(ActiveCount(), before);
  int nearObject = 0, nearCharacter = 0;
  for (const EffectSlot& e : effects) {
    // Only effects on the shared row y 400 are counted, the character and the object both being on
    // it.
    if (e.active == 0 || std::fabs(e.y - 400) > 0.5f) continue;
    nearObject += std::fabs(e.x - (800 - 24)) < 0.5f ? 1 : 0;
    nearCharacter += std::fabs(e.x - (700 + 24)) < 0.5f ? 1 : 0;
  }
  EXPECT_GT(nearObject, 0) << "24 px from the object toward the character";
  EXPECT_EQ(nearCharacter, 0);
  EXPECT_EQ(screenEffectKind, SCREEN_FX_POINT);
}

// The pillar slams the character onto the floor; the first time in the story
// or practice the boss has a word for it.
TEST_F(Kind32Objects, ThePillarsQuipComesOnce) {
  for (const auto& [mode, speaks] : {std::pair{GAME_MODE_STORY, true}, std::pair{GAME_MODE_ENBU, false}}) {
    SCOPED_TRACE(int(mode));
    gameMode = mode;
    // The once-flag, scenario part and message line are reset for each mode, so each mode sees a
    // first hit.
    quipOnceFlags[0] = 0;
    scenarioPart = 0;
    messageLineIndex = 0;
    AttackObject& o = Spawn(8, 0);
    player.y = 300;
    HitPlayerKind32(o, player);
    // The slam puts the character at y 448 from 300.
    EXPECT_EQ(player.y, 448);
    // The once-flag is set in practice too, where no line is shown.
    EXPECT_EQ(quipOnceFlags[0], 1);
    EXPECT_EQ(scenarioPart == SCENARIO_QUIP, speaks);
    EXPECT_EQ(messageLineIndex == 29, speaks);
    scenarioPart = 0;
    messageLineIndex = 0;
    // The second hit finds the flag set and starts no quip.
    HitPlayerKind32(o, player);
    EXPECT_EQ(scenarioPart, 0) << "only once";
  }
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

struct Kind32ObjectDrawing : effect_draw::EffectLayerTest {
  void SetUp() override {
    EffectLayerTest::SetUp();
    LoadKind32Tables();
    // Slot 0 is made an acting boss, so draw code that looks up the boss finds one.
    enemySlots[0].kind = KIND_BOSS_STAGE2;
    enemySlots[0].state = ENEMY_ACTION;
  }
  static AttackObject& Object(int action, uint8_t state, int32_t age, int angle = 0) {
    return BossObjectToDraw(KIND_BOSS_STAGE2, action, state, age, angle);
  }
  // Tracing is on only around this one draw, so the captured ops are this object's alone.
  static std::vector<effect_draw::Drawn> Draw(AttackObject& o) {
    SetDrawTraceEnabled(true);
    DrawEnemyAttackObject(o);
    std::vector<effect_draw::Drawn> draws = effect_draw::Draws();
    SetDrawTraceEnabled(false);
    effect_draw::ExpectWhite();
    return draws;
  }
  // Width and height come from the quad's corner arguments 0, 2 and 1, 5.
  static double Width(const effect_draw::Drawn& d) { return std::fabs(d.args[2] - d.args[0]); }
  static double Height(const effect_draw::Drawn& d) { return std::fabs(d.args[5] - d.args[1]); }
};

// The band runs from the launch point to the head: 48 px a frame, 128 thick
// until age 12, then thinner; in world coordinates, with no shake.
TEST_F(Kind32ObjectDrawing, TheBeamsBandRunsFromItsLaunchPointToItsHead) {
  // A camera offset and a live shake show that the beam subtracts the camera but takes no shake.
  cameraX = 100;
  cameraY = 50;
  shakeFrames = 10;
  // 76.8 is 0.6 of the 128 thickness.
  for (const auto& [age, thickness] : {std::pair{5, 128.0}, std::pair{20, 76.8}}) {
    SCOPED_TRACE(age);
    AttackObject& o = Object(11, ATTACK_ACTIVE, age);
    o.speed = 12;
    const std::vector<effect_draw::Drawn> draws = Draw(o);
    ASSERT_EQ(draws.size(), 2u);
    for (const effect_draw::Drawn& d : draws) {
      EXPECT_EQ(d.op, "DrawImageQuadFloat");
      EXPECT_EQ(d.image, "e_ef_28#0");
      EXPECT_EQ(d.blend, BLEND_ADD);
      EXPECT_EQ(d.amount, 224);
      EXPECT_EQ(d.g, 0);
      EXPECT_EQ(d.b, 224);
      // Length grows 48 px per age: 240 at age 5, 960 at age 20.
      EXPECT_NEAR(Width(d), 48.0 * age, 1);
      EXPECT_NEAR(Height(d), thickness, 1);
      const double left = std::fmin(d.args[0], d.args[2]);
      // At age 20 the left end is 400 − 960 − 100 = −660.
      EXPECT_NEAR(left, 400 - 48.0 * age - 100, 1) << "from the launch point, the camera subtracted";
      EXPECT_NEAR((d.args[1] + d.args[5]) / 2, 200 - 50, 1) << "no shake";
    }
  }
  EXPECT_TRUE(Draw(Object(7, ATTACK_ACTIVE, 5)).empty()) << "carriers are not drawn";
}

// The body flashes red every 8 / pattern frames in the figure flight; past 8
// swallows the divisor is 0 and it does not flash.
TEST_F(Kind32ObjectDrawing, TheBodyFlashesRedAfterASwallow) {
  BossPhaseSlot().active = 1;
  BossPhaseSlot().rowIndex = 3;
  struct Case {
    int pattern, frameCounter;
    bool red;
  };
  // Pattern 1 gives a period of 8 / 1 = 8: frame 9 flashes, 5 does not. Pattern 2 gives 4: frame 5
  // flashes, 6 does not. Pattern 8 gives 1 and never flashes.
  const Case cases[] = {{0, 1, false}, {1, 9, true},  {1, 5, false}, {2, 5, true},
                        {2, 6, false}, {8, 1, false}, {9, 1, false}, {9, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pattern " << c.pattern << " frame " << c.frameCounter);
    enemySlots[0].pattern = static_cast<uint16_t>(c.pattern);
    frameCounter = c.frameCounter;
    const std::vector<effect_draw::Drawn> draws = Draw(Object(11, ATTACK_VANISHING, 3));
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].image, "e_ef_47#0");
    EXPECT_EQ(draws[0].amount, 224);
    // The second draw pulses: frame 5 gives 5 / 2 = 2, even, so 32; frame 6 gives 3, odd, so 40.
    EXPECT_EQ(draws[1].amount, 32 + 8 * ((c.frameCounter / 2) % 2));
    EXPECT_EQ(draws[0].g == 0, c.red);
  }
  BossPhaseSlot().rowIndex = 2;
  enemySlots[0].pattern = 1;
  frameCounter = 1;
  EXPECT_NE(Draw(Object(11, ATTACK_VANISHING, 3))[0].g, 0) << "only in the figure flight's row";
}

TEST_F(Kind32ObjectDrawing, ShotsShardsAndOrbShots) {
  const std::vector<effect_draw::Drawn> shot = Draw(Object(10, ATTACK_ACTIVE, 3));
  ASSERT_EQ(shot.size(), 1u);
  EXPECT_EQ(shot[0].image, "e_ef_45#0");
  EXPECT_EQ(shot[0].blend, BLEND_NONE);
  const std::vector<effect_draw::Drawn> fading = Draw(Object(12, ATTACK_VANISHING, 70));
  ASSERT_EQ(fading.size(), 1u);
  EXPECT_EQ(fading[0].blend, BLEND_ALPHA);
  // 6 × 255 / 12 = 127 in integer arithmetic.
  EXPECT_EQ(fading[0].amount, 6 * 255 / 12);
  AttackObject& far = Object(10, ATTACK_ACTIVE, 3);
  // x 2000 is past any view the fixture sets, so nothing is drawn.
  far.posX = 2000;
  EXPECT_TRUE(Draw(far).empty()) << "off the view";

  const std::vector<effect_draw::Drawn> growing = Draw(Object(13, ATTACK_VANISHING, 4));
  const std::vector<effect_draw::Drawn> grown = Draw(Object(13, ATTACK_ACTIVE, 4));
  ASSERT_EQ(growing.size(), 4u);
  ASSERT_EQ(grown.size(), 4u);
  EXPECT_EQ(grown[2].image, "e_ef_50#3");
  // Age 4 of the 8 growing ticks gives half the grown width.
  EXPECT_NEAR(growing[0].args[2] / grown[0].args[2], 0.5, 1e-9) << "half grown at age 4";
  EXPECT_EQ(growing[2].args[2], grown[2].args[2]) << "the core does not grow";
  // At age 4, 4 mod 4 = 0, so the fourth draw's amount is 0.
  EXPECT_EQ(grown[3].amount, 0) << "16 x (age mod 4)";

  const std::vector<effect_draw::Drawn> orb = Draw(Object(14, ATTACK_ACTIVE, 3));
  ASSERT_EQ(orb.size(), 2u);
  EXPECT_EQ(orb[0].image, "e_ef_48#2");
  EXPECT_EQ(orb[1].image, "e_ef_48#0");
  // A fading orb shot draws nothing.
  EXPECT_TRUE(Draw(Object(14, ATTACK_VANISHING, 3)).empty());
}

}  // namespace
