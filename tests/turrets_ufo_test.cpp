// The floating turrets (white ghost, red ghost, earth spirit) and the UFO:
// waking and sleeping, the firing cycles and their shots, the UFO's four
// modes in and out of the stage-2 boss's fight, its objects, and the drawing
// of the shots, the beam, the streak and the UFO's body.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "enemies/kinds/kinds.h"
#include "enemies/motion_tables.h"
#include "frame/game_state.h"
#include "frontend/frontend_state.h"
#include "stage/draw.h"
#include "stage/sound.h"
#include "support/effect_draw_fixture.h"
#include "support/enemy_fixture.h"
#include "wrap/spawn_calls.h"

// The beam's quad, recorded with its arguments (the corners' x and y first).
extern "C" {
// This is a linker-wrapped DrawQuad3D under its mangled name. It records yShift, corners 0 and 3,
// then x, y, z, ya, spin, world, face, ortho and scroll at indices 0 to 13. It then forwards to
// the real function, so the draw still happens.
int __real__Z10DrawQuad3DiP7Vector3ffiiiRK10ImageEntryiiii(int, Vector3*, float, float, int, int, int,
                                                           const ImageEntry&, int, int, int, int);
int __wrap__Z10DrawQuad3DiP7Vector3ffiiiRK10ImageEntryiiii(int yShift, Vector3* c, float x, float y, int z, int ya,
                                                           int spin, const ImageEntry& image, int world, int face,
                                                           int ortho, int scroll) {
  RecordSpawnCall("DrawQuad3D", {double(yShift), c[0].x, c[0].y, c[3].x, c[3].y, x, y, double(z), double(ya),
                                 double(spin), double(world), double(face), double(ortho), double(scroll)});
  return __real__Z10DrawQuad3DiP7Vector3ffiiiRK10ImageEntryiiii(yShift, c, x, y, z, ya, spin, image, world, face, ortho,
                                                                scroll);
}
}

namespace {

// Every fixture turret and UFO sits in slot 3 at (1000, 300).
constexpr int kSlot = 3;
constexpr float kX = 1000;
constexpr float kY = 300;

// Values handed out by the fixture's sequence hook: draw k gets script[k], and 0 once the script
// runs out.
std::vector<uint32_t> script;

void LoadTables() {
  LoadKindTables({{KIND_GHOST_WHITE, 4, FillMotionHeadersKind15, FillMotionFramesKind15},
                  {KIND_GHOST_RED, 6, FillMotionHeadersKind16, FillMotionFramesKind16},
                  {KIND_EARTH_SPIRIT_1, 7, FillMotionHeadersKind17, FillMotionFramesKind17},
                  {KIND_UFO, 11, FillMotionHeadersKind19, FillMotionFramesKind19}});
}

// Moves every enemy object one frame, then shifts its 16-point trail down one place and stores the
// new position, truncated to int16, at index 0. The update comes first, so the trail ends on the
// current position.
void UpdateObjects() {
  for (AttackObject* o : EnemyTest::Objects()) UpdateEnemyAttackObject(*o);
  for (AttackObject* o : EnemyTest::Objects()) {
    for (int k = 15; k > 0; --k) {
      o->trailX[k] = o->trailX[k - 1];
      o->trailY[k] = o->trailY[k - 1];
    }
    o->trailX[0] = static_cast<int16_t>(o->posX);
    o->trailY[0] = static_cast<int16_t>(o->posY);
  }
}

// Counts the recorded PlaySoundEffect calls whose first argument is se.
int SoundsOf(int se) {
  int n = 0;
  for (const SpawnCall& c : SpawnCallsOf("PlaySoundEffect")) n += c.args[0] == se ? 1 : 0;
  return n;
}

struct Turrets : EnemyTest {
  void SetUp() override {
    EnemyTest::SetUp();
    script.clear();
    sequence = [](int k) { return k < static_cast<int>(script.size()) ? script[k] : 0u; };
    LoadTables();
    // The character stands 100 px right of the turret with 1000 life, and the spawn-call log
    // starts empty.
    player.x = kX + 100;
    player.y = kY;
    player.LIFE = 1000;
    player.critical = 1;
    mapHeightPx = 2000;
    shakeFrames = 0;
    ClearSpawnCalls();
  }

  // mode goes into patternArg, and awake sets pattern to 1.
  static EnemySlot& Turret(int kind, uint16_t mode, int32_t time, bool awake) {
    EnemySlot& e = Place(kSlot, kind, kX, kY, ENEMY_NORMAL);
    e.patternArg = mode;
    e.pattern = awake ? 1 : 0;
    e.E_TIME = time;
    return e;
  }
  // One frame of the turret's think with its counter at `time`; the objects
  // it fired (the table is cleared first).
  static std::vector<AttackObject*> Frame(EnemySlot& e, int32_t time) {
    // The object table is cleared first, so Objects() holds only this frame's shots. The position
    // is reset so that drift from earlier frames does not move the muzzle.
    ResetGlobal(attackObjects);
    e.E_TIME = time;
    e.E_X = kX;
    e.E_Y = kY;
    ThinkEnemyKind(e);
    return Objects();
  }
  static void ThinkEnemyKind(EnemySlot& e) {
    // Any kind other than the three turrets goes to the UFO's think.
    if (e.kind == KIND_GHOST_WHITE)
      ThinkKind15(e);
    else if (e.kind == KIND_GHOST_RED)
      ThinkKind16(e);
    else if (e.kind == KIND_EARTH_SPIRIT_1)
      ThinkKind17(e);
    else
      ThinkKind19(e);
  }
};

// ---------------------------------------------------------------------------
// Turrets
// ---------------------------------------------------------------------------

TEST_F(Turrets, WakeAndSleepByEachKindsRanges) {
  struct Case {
    int kind;
    float dx, dy;
    bool awake;  // before
    bool awakeAfter;
  };
  // Pairs such as 499/500, 550/551 and (651, 400)/(651, 401) sit one pixel on either side of a
  // limit. Each case thinks once from the given awake state and then checks pattern. Action 0
  // shows that no attack began.
  const Case cases[] = {
      {KIND_GHOST_WHITE, 499, 299, false, true},    {KIND_GHOST_WHITE, 500, 0, false, false},
      {KIND_GHOST_WHITE, 0, -300, false, false},    {KIND_GHOST_WHITE, -551, 349, true, false},
      {KIND_GHOST_WHITE, 550, 0, true, true},       {KIND_GHOST_WHITE, 551, 350, true, true},
      {KIND_GHOST_WHITE, -3000, -3000, true, true},  // far in both directions: stays awake
      {KIND_GHOST_RED, 599, -349, false, true},     {KIND_GHOST_RED, 600, 0, false, false},
      {KIND_GHOST_RED, 0, 350, false, false},       {KIND_GHOST_RED, 651, 401, true, false},
      {KIND_GHOST_RED, -3000, 0, true, true},  // level but far: stays awake
      {KIND_GHOST_RED, 651, 400, true, true},       {KIND_EARTH_SPIRIT_1, -599, 349, false, true},
      {KIND_EARTH_SPIRIT_1, 700, 500, true, false}, {KIND_EARTH_SPIRIT_1, 3000, 10, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " dx " << c.dx << " dy " << c.dy);
    // A counter where no kind fires or glows.
    EnemySlot& e = Turret(c.kind, 2, 26, c.awake);
    player.x = kX + c.dx;
    player.y = kY + c.dy;
    ThinkEnemyKind(e);
    EXPECT_EQ(e.pattern, c.awakeAfter ? 1 : 0);
    EXPECT_EQ(e.action, 0);
  }
}

TEST_F(Turrets, WhiteGhostFiresFourteenSwayingVolleysOfThree) {
  EnemySlot& e = Turret(KIND_GHOST_WHITE, 0, 0, true);
  player.x = kX + 300;  // straight to the right: the aim is 0
  int volleys = 0;
  int widest = 0;
  // One full 360-tick cycle, starting at 360, one frame per tick.
  for (int32_t t = 360; t < 720; ++t) {
    const std::vector<AttackObject*> shots = Frame(e, t);
    if (shots.empty()) continue;
    SCOPED_TRACE(testing::Message() << "tick " << t);
    ASSERT_EQ(shots.size(), 3u);
    volleys += 1;
    // Volleys fall in ticks 130 to 169 of the cycle.
    EXPECT_GE(t % 360, 130);
    EXPECT_LE(t % 360, 169);
    // -60, 0 and +60 around the aim, all swayed alike.
    const int sway = (shots[1]->angle + 360) % 720 - 360;
    EXPECT_EQ((shots[0]->angle + 60) % 720, shots[1]->angle);
    EXPECT_EQ((shots[1]->angle + 60) % 720, shots[2]->angle);
    EXPECT_LE(std::abs(sway), 13);
    if (t % 360 == 130) EXPECT_EQ(sway, 0);
    widest = std::max(widest, std::abs(sway));
    EXPECT_NEAR(std::hypot(shots[1]->velX, shots[1]->velY), 3, 1e-4);
    EXPECT_EQ(shots[1]->pattern, 0);
  }
  EXPECT_EQ(volleys, 14);
  EXPECT_GE(widest, 12);
  // Three shots per volley with one sound each: 14 × 3 = 42.
  EXPECT_EQ(SoundsOf(SE_ACT01), 42);
  // The charge glow at 104 of the cycle, naming the ghost.
  ClearSpawnCalls();
  Frame(e, 360 + 104);
  const std::vector<SpawnCall> glows = SpawnCallsOf("SpawnEffect");
  ASSERT_EQ(glows.size(), 1u);
  // The effect call's fifth argument names the ghost's slot.
  EXPECT_EQ(glows[0].args[0], 116);
  EXPECT_EQ(glows[0].args[4], kSlot);
}

TEST_F(Turrets, WhiteGhostRingHasOneShotStraightAtTheCharacter) {
  EnemySlot& e = Turret(KIND_GHOST_WHITE, 1, 0, true);
  player.x = kX + 300;
  player.y = kY - 173;  // 30 degrees up
  const int aim = DirectionBetween(int(kX), int(kY), int(player.x), int(player.y));
  // The counter is 748. The 36 ring shots are spaced 20 half-degrees apart (36 × 20 = 720), with
  // one exactly on the aim.
  const std::vector<AttackObject*> ring = Frame(e, 2 * 300 + 148);
  ASSERT_EQ(ring.size(), 36u);
  std::set<int> angles;
  for (const AttackObject* o : ring) {
    angles.insert(o->angle);
    EXPECT_EQ(o->pattern, 1);
  }
  EXPECT_EQ(angles.size(), 36u);
  EXPECT_EQ(angles.count(aim), 1u);
  for (const int a : angles) EXPECT_EQ((a - aim + 720) % 20, 0);
  // A ghost of mode 2 wakes but never fires, whatever its counter.
  EnemySlot& idle = Turret(KIND_GHOST_WHITE, 2, 0, true);
  // Mode 2 is checked over the whole 720-tick range.
  for (int32_t t = 0; t < 720; ++t) EXPECT_TRUE(Frame(idle, t).empty());
}

TEST_F(Turrets, RedGhostStreamsSmallShotsThenLargeOnesInTheLastSixtyTicks) {
  struct Case {
    uint16_t mode;
    int32_t time;
    size_t shots;
    uint16_t pattern;
    int angles[2];
  };
  // In mode 0 the first angle is 2t half-degrees (177 → 354, 181 → 362, 241 → 482); mode 1 adds 12
  // (366). The second angle is opposite, 360 further mod 720 (366 → 6). Tick 178 fires nothing.
  // Ticks 181 and 237 fire large shots (pattern 1) with two SE_ACT03 sounds; the small shots make
  // none.
  const Case cases[] = {
      {0, 177, 2, 0, {354, 714}}, {1, 177, 2, 0, {366, 6}},   {0, 178, 0, 0, {0, 0}},
      {0, 181, 2, 1, {362, 2}},   {0, 237, 2, 1, {474, 114}}, {0, 241, 2, 0, {482, 122}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " tick " << c.time);
    EnemySlot& e = Turret(KIND_GHOST_RED, c.mode, 0, true);
    ClearSpawnCalls();
    const std::vector<AttackObject*> shots = Frame(e, c.time);
    ASSERT_EQ(shots.size(), c.shots);
    for (size_t k = 0; k < shots.size(); ++k) {
      const AttackObject& o = *shots[k];
      EXPECT_EQ(o.pattern, c.pattern);
      EXPECT_EQ(o.angle, c.angles[k]);
      // Small shots draw with variant 1 and large ones with 0.
      EXPECT_EQ(o.drawVariant, c.pattern == 0 ? 1 : 0);
      // Advanced one frame at once.
      EXPECT_NEAR(o.posX, kX + CosOf(o.angle) * 12, 1e-3);
      EXPECT_NEAR(o.posY, kY + NegSinOf(o.angle) * 12, 1e-3);
    }
    EXPECT_EQ(SoundsOf(SE_ACT03), c.pattern == 1 ? 2 : 0);
  }
}

TEST_F(Turrets, EarthSpiritFiresAFanOfTwoArmsAtRisingSpeeds) {
  EnemySlot& e = Turret(KIND_EARTH_SPIRIT_1, 0, 0, true);
  player.x = kX + 300;
  player.y = kY + 12;  // aimed 12 px above: straight right
  // Counter 84 fires the fan. With the aim at 0, the two arms sit at 60 and 660, ±60 around it.
  // Pair p / 2 flies at 0.4 plus 0.2 per pair, so the last pair flies at 1.8.
  const std::vector<AttackObject*> fan = Frame(e, 84);
  ASSERT_EQ(fan.size(), 16u);
  EXPECT_EQ(e.angle, 0);
  for (int p = 0; p < 16; ++p) {
    EXPECT_EQ(fan[p]->angle, p % 2 == 0 ? 60 : 660);
    EXPECT_FLOAT_EQ(fan[p]->speed, 0.4f + 0.2f * (p / 2));
  }
}

TEST_F(Turrets, RisingTurretLeavesAtTheTopWithoutADefeat) {
  for (const int kind : {KIND_GHOST_RED, KIND_EARTH_SPIRIT_1}) {
    SCOPED_TRACE(kind);
    EnemySlot& e = Turret(kind, 2, 26, false);
    // One think raises it from −95 to −96, and the next think at −96 frees the slot.
    e.E_Y = -95;
    ThinkEnemyKind(e);
    EXPECT_FLOAT_EQ(e.E_Y, -96);
    EXPECT_EQ(e.state, ENEMY_NORMAL);
    ResetGlobal(effects);
    ThinkEnemyKind(e);
    EXPECT_EQ(e.state, ENEMY_FREE);
    EXPECT_EQ(ActiveCount(), 0);  // no burst, not even its particles
    EXPECT_EQ(defeatScoreTally, 0);
  }
  // The white ghost of the same mode only bobs.
  EnemySlot& white = Turret(KIND_GHOST_WHITE, 2, 26, false);
  white.E_Y = -200;
  ThinkEnemyKind(white);
  EXPECT_EQ(white.state, ENEMY_NORMAL);
}

TEST_F(Turrets, AppearanceEndsAtFortyTwoAndTheCounterWrapsForTheRisingKinds) {
  EnemySlot& e = Place(kSlot, KIND_GHOST_RED, kX, kY, ENEMY_APPEARING);
  e.pattern = 1;  // the trait
  e.E_TIME = 41;
  ThinkKind16(e);
  EXPECT_EQ(e.state, ENEMY_APPEARING);
  e.E_TIME = 42;
  ThinkKind16(e);
  EXPECT_EQ(e.state, ENEMY_NORMAL);
  EXPECT_EQ(e.patternArg, 1);
  // At 42 the appearance ends: patternArg takes the trait, the counter restarts at 24 and guard is
  // −2.
  EXPECT_EQ(e.E_TIME, 24);
  EXPECT_EQ(e.guard, -2);
  player.x = kX + 5000;  // asleep, so the wrap alone shows
  // The red ghost's counter wraps from 720 to 0, while the white ghost's stays at 720.
  e.E_TIME = 720;
  ThinkKind16(e);
  EXPECT_EQ(e.E_TIME, 0);
  EnemySlot& white = Turret(KIND_GHOST_WHITE, 0, 720, false);
  ThinkKind15(white);
  EXPECT_EQ(white.E_TIME, 720);
}

TEST_F(Turrets, BodiesStreamParticlesEveryFourTicksAndOnOddOnes) {
  struct Case {
    int kind;
    int32_t time;
    std::vector<int> kinds;
  };
  // Ticks 25 and 29 give both of the body's particle kinds: 60 and 61, or 121 and 122 for the red
  // ghost. Odd ticks 27 and 31 give only 61, and 28 gives none. ActiveCount checks that no other
  // effects appear.
  const Case cases[] = {
      {KIND_GHOST_WHITE, 25, {60, 61}}, {KIND_GHOST_WHITE, 27, {61}},    {KIND_GHOST_WHITE, 28, {}},
      {KIND_GHOST_RED, 29, {121, 122}}, {KIND_EARTH_SPIRIT_1, 31, {61}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " tick " << c.time);
    EnemySlot& e = Turret(c.kind, 2, c.time, false);
    player.x = kX + 5000;
    ResetGlobal(effects);
    ThinkEnemyKind(e);
    std::vector<int> kinds;
    for (const int k : {60, 61, 121, 122})
      if (EffectsOfKind(k) == 1) kinds.push_back(k);
    EXPECT_EQ(ActiveCount(), static_cast<int>(kinds.size()));
    EXPECT_EQ(kinds, c.kinds);
  }
}

TEST_F(Turrets, ShotsFlyDampAndExpireByKind) {
  // The white ghost's volley shot: slowed for 24 ticks, then faster, gone at 64.
  EnemySlot& white = Turret(KIND_GHOST_WHITE, 0, 0, true);
  player.x = kX + 300;
  Frame(white, 130);
  AttackObject& volley = *Objects()[1];
  const float v0 = volley.velX;
  for (int k = 0; k < 24; ++k) UpdateObjects();
  // 24 updates scale the velocity by 0.98 to the 96th power.
  EXPECT_NEAR(volley.velX, v0 * std::pow(0.98, 96), 1e-3);
  // At age 63 it still updates as active; the next update, at 64, frees it.
  volley.age = 63;
  UpdateEnemyAttackObject(volley);
  EXPECT_EQ(volley.state, ATTACK_ACTIVE);
  UpdateEnemyAttackObject(volley);
  EXPECT_EQ(volley.state, ATTACK_FREE);
  // The earth spirit's shot: blocked, it vanishes for 8 ticks.
  EnemySlot& spirit = Turret(KIND_EARTH_SPIRIT_1, 0, 0, true);
  Frame(spirit, 84);
  AttackObject& fan = *Objects()[0];
  // A blocked fan shot turns vanishing with age 1 and is freed when updated at age 8.
  fan.state = ATTACK_BLOCKED;
  UpdateEnemyAttackObject(fan);
  EXPECT_EQ(fan.state, ATTACK_VANISHING);
  EXPECT_EQ(fan.age, 1);
  fan.age = 8;
  UpdateEnemyAttackObject(fan);
  EXPECT_EQ(fan.state, ATTACK_FREE);
}

// ---------------------------------------------------------------------------
// The UFO
// ---------------------------------------------------------------------------

struct Ufo : Turrets {
  static EnemySlot& Saucer(uint16_t mode, uint16_t pattern, int32_t time) {
    EnemySlot& e = Place(kSlot, KIND_UFO, kX, kY, ENEMY_NORMAL);
    e.patternArg = mode;
    e.pattern = pattern;
    e.E_TIME = time;
    return e;
  }
  static std::vector<AttackObject*> ObjectsOfAction(int action) {
    std::vector<AttackObject*> out;
    for (AttackObject* o : Objects())
      if (o->action == action) out.push_back(o);
    return out;
  }
};

TEST_F(Ufo, ApproachPointSinksIntoPlaceOverNinetyTicks) {
  struct Case {
    int32_t time;
    float px, py;
    bool boss;
    int hoverX, hoverY;
    int16_t aiTimer;
  };
  // The hover point comes from the character at (1200, 500). Its x is x + 96 outside a fight and x
  // itself in one. Its y is y − 160, here 340, while 150 gives 60 rather than −10. Before tick 90
  // the point starts higher by 225 × (90 − t) / 90, truncated: 45 → 112 and 89 → 2. aiTimer is 2
  // before tick 90 and 0 from then on. Each think draws one value.
  const Case cases[] = {
      {0, 1200, 500, false, 1296, 340 - 225, 2}, {45, 1200, 500, false, 1296, 340 - 112, 2},
      {89, 1200, 500, false, 1296, 340 - 2, 2},  {90, 1200, 500, false, 1296, 340, 0},
      {90, 1200, 150, false, 1296, 60, 0},       {90, 1200, 500, true, 1200, 340, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tick " << c.time << " boss " << c.boss);
    BOSS_BATTLETIME = c.boss ? 10 : 0;
    EnemySlot& e = Saucer(0, 0, c.time);
    player.x = c.px;
    player.y = c.py;
    script = {OutputFor(10, 20)};  // no jitter
    draws = 0;
    ThinkKind19(e);
    EXPECT_EQ(e.angle, DirectionBetween(int(kX), int(kY), c.hoverX, c.hoverY));
    EXPECT_EQ(e.aiTimer, c.aiTimer);
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(e.action, 0);
  }
  BOSS_BATTLETIME = 0;
  // Outside a fight, a character 200 px ahead pulls it along five times harder.
  for (const bool ahead : {false, true}) {
    EnemySlot& e = Saucer(0, 0, 100);
    player.x = ahead ? kX + 201 : kX + 150;
    player.y = kY + 160;
    script = {OutputFor(10, 20)};
    draws = 0;
    ThinkKind19(e);
    // After one think, speed = 4 (character 201 px ahead) or 0.75 (at 150), times 1 − (24/25)^4.
    const double k = ahead ? 4.0 : 0.75;
    EXPECT_NEAR(std::hypot(e.E_DX, e.E_DY), k * (1 - std::pow(24.0 / 25, 4)), 1e-4);
  }
}

TEST_F(Ufo, HoverShooterFiresOnItsTicksAndSettlesIntoItsFiringPhase) {
  for (const uint8_t hard : {DIFFICULTY_NORMAL, DIFFICULTY_HARD}) {
    SCOPED_TRACE(int(hard));
    difficulty = hard;
    EnemySlot& e = Saucer(0, 0, 0);
    player.x = kX + 2000;
    player.y = kY + 1000;
    int aimed = 0;
    for (int32_t t = 100; t < 220; ++t) {
      ResetGlobal(attackObjects);
      e.E_TIME = t;
      ThinkKind19(e);
      aimed += static_cast<int>(Objects().size());
    }
    // Far from its point, ticks 100 to 219 give one aimed shot on normal and four on hard.
    EXPECT_EQ(aimed, hard ? 4 : 1);
    // Close to its point after 120 ticks: the firing phase.
    e = Saucer(0, 0, 120);
    // The hover point is (x + 96, y − 160) = (1039, 429), which is 39 and 129 px from the UFO.
    // That is near enough to enter the firing phase at tick 120.
    player.x = kX - 96 + 39;
    player.y = kY + 160 + 129;
    ThinkKind19(e);
    EXPECT_EQ(e.pattern, 1);
    EXPECT_EQ(e.E_TIME, 0);
    int fan = 0;
    for (int32_t t = 0; t <= 180; ++t) {
      ResetGlobal(attackObjects);
      e.E_TIME = t;
      ThinkKind19(e);
      fan += static_cast<int>(Objects().size());
    }
    // Ticks 0 to 180 of the phase fire 8 shots on normal and 68 on hard, and tick 181 ends the
    // phase.
    EXPECT_EQ(fan, hard ? 17 * 4 : 4 * 2);
    EXPECT_EQ(e.pattern, 1);
    e.E_TIME = 181;
    ThinkKind19(e);
    EXPECT_EQ(e.pattern, 0);
  }
  difficulty = DIFFICULTY_NORMAL;
}

TEST_F(Ufo, DashArmsWithinReachAndFiresOnlyWhenArmedOrNear) {
  struct Case {
    float startDistance;  // to the right of the UFO when the dash starts
    float fireDistance;
    bool armed, fires;
  };
  // Start distances 150 and 191 arm the dash, while 193 and 300 do not. An armed dash fires at any
  // distance at tick 180. An unarmed one fires only within 359 px, not at 361.
  const Case cases[] = {
      {150, 1000, true, true},
      {191, 5000, true, true},
      {193, 359, false, true},
      {300, 361, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.startDistance << " fire " << c.fireDistance);
    EnemySlot& e = Saucer(1, 0, 121);
    player.x = kX + c.startDistance;
    player.y = kY;
    // The spread (none), the side (if armed), the speed boost.
    script = c.armed ? std::vector<uint32_t>{OutputFor(60, 120), OutputFor(1, 1), OutputFor(5, 16)}
                     : std::vector<uint32_t>{OutputFor(60, 120), OutputFor(5, 16)};
    draws = 0;
    ThinkKind19(e);
    EXPECT_EQ(draws, c.armed ? 3 : 2);
    EXPECT_EQ(e.pattern, c.armed ? 1 : 0);
    EXPECT_FLOAT_EQ(e.speed, 7.5f);
    const int base = DirectionBetween(int(kX), int(kY), int(player.x), int(kY - 160));
    // When armed, the heading turns by 540 half-degrees mod 720. The velocity after one think is
    // 7.5, damped by 0.95 four times.
    EXPECT_EQ(e.angle, c.armed ? (base + 540) % 720 : base);
    EXPECT_NEAR(e.E_DX, CosOf(e.angle) * 7.5f * std::pow(0.95f, 4), 1e-3);
    e.E_X = kX;
    e.E_Y = kY;
    e.E_DX = e.E_DY = 0;
    player.x = kX + c.fireDistance;
    ResetGlobal(attackObjects);
    e.E_TIME = 180;
    ThinkKind19(e);
    EXPECT_EQ(Objects().size(), c.fires ? 1u : 0u);
    // Firing resets the counter to 2 and clears pattern; when no shot is fired, both are left
    // alone.
    EXPECT_EQ(e.E_TIME, c.fires ? 2 : 180);
    EXPECT_EQ(e.pattern, c.fires || !c.armed ? 0 : 1);
    if (c.fires) EXPECT_EQ(Objects()[0]->action, 7);
  }
  // Never at tick 60 of the first cycle.
  EnemySlot& e = Saucer(1, 1, 60);
  ThinkKind19(e);
  EXPECT_TRUE(Objects().empty());
}

TEST_F(Ufo, BeamRunOnNormalAndHard) {
  for (const uint8_t hard : {DIFFICULTY_NORMAL, DIFFICULTY_HARD}) {
    SCOPED_TRACE(int(hard));
    difficulty = hard;
    EnemySlot& e = Saucer(3, 0, 0);
    e.E_DX = 1;
    player.x = kX - 500;
    player.y = kY + 200;
    ThinkKind19(e);  // mode 3 starts its run at once
    ASSERT_EQ(e.pattern, 1);
    int beams = 0, bombs = 0;
    ClearSpawnCalls();
    // The 331 ticks of the run give one beam (pattern 1) and bombs on odd ticks 61 to 231, (231 −
    // 61) / 2 + 1 = 86, each with one SE_ACT03. SpawnHighEffect fires on odd ticks 53 to 239,
    // which gives 94.
    for (int32_t t = 1; t <= 331; ++t) {
      ResetGlobal(attackObjects);
      e.E_TIME = t;
      const float dxBefore = e.E_DX;
      ThinkKind19(e);
      for (const AttackObject* o : Objects()) (o->pattern == 1 ? beams : bombs) += 1;
      if (t == 99) EXPECT_LT(std::fabs(e.E_DX), std::fabs(dxBefore));
      // Hard holds E_DX at −0.4 from tick 120 to 229; normal slows it below 0.1.
      if (hard && t >= 120 && t <= 229) EXPECT_FLOAT_EQ(e.E_DX, -0.4f);
      if (!hard && t >= 120) EXPECT_LT(std::fabs(e.E_DX), 0.1f);
    }
    EXPECT_EQ(beams, 1);
    EXPECT_EQ(bombs, 86);                              // odd ticks 61 to 231
    EXPECT_EQ(SpawnCallCount("SpawnHighEffect"), 94);  // odd ticks 53 to 239
    EXPECT_EQ(SoundsOf(SE_ACT03), 86);
    EXPECT_EQ(e.pattern, 0);
    // The run ends with pattern 0, and facing ends at 1 only on hard.
    EXPECT_EQ(e.facing, hard ? 1 : 0);
  }
  difficulty = DIFFICULTY_NORMAL;
  // Mode 2 lines up first: it heads for the character and runs once within 40 px.
  EnemySlot& e = Saucer(2, 0, 1);
  player.x = kX + 300;
  ThinkKind19(e);
  EXPECT_EQ(e.pattern, 0);
  EXPECT_EQ(e.facing, 0);
  // Mode 2 sets E_DX to 0.5 toward the character and starts its run (pattern 1) once it is 39 px
  // away.
  EXPECT_FLOAT_EQ(e.E_DX, 0.5f);
  player.x = e.E_X + 39;
  e.E_TIME = 50;
  ThinkKind19(e);
  EXPECT_EQ(e.pattern, 1);
}

TEST_F(Ufo, ModeFourDriftsWithoutActing) {
  EnemySlot& e = Saucer(4, 0, 60);
  e.E_DX = 1;
  e.E_DY = -0.5f;
  for (int32_t t = 60; t < 400; ++t) {
    e.E_TIME = t;
    ThinkKind19(e);
  }
  // Each think moves it by 4 × E_DX and 4 × E_DY, so 340 thinks give 1360 right and 680 up, with
  // no shot and no draw.
  EXPECT_FLOAT_EQ(e.E_X, kX + 340 * 4);
  EXPECT_FLOAT_EQ(e.E_Y, kY - 340 * 2);
  EXPECT_TRUE(Objects().empty());
  EXPECT_EQ(draws, 0);
  // Halved by the marked enemy's slowdown.
  markedEnemyEvent.active = 1;
  markedEnemyEvent.slowsEnemies = 1;
  ThinkKind19(e);
  // With the slowdown on, one think moves it 2 instead of 4.
  EXPECT_FLOAT_EQ(e.E_X, kX + 340 * 4 + 2);
}

TEST_F(Ufo, AppearingInABossFightMarksTheKindUntilTheNextLoad) {
  BOSS_BATTLETIME = 5;
  Place(0, KIND_BOSS_STAGE2, 400, 300, ENEMY_NORMAL);
  EnemySlot& e = Place(kSlot, KIND_UFO, kX, kY, ENEMY_APPEARING);
  e.pattern = 1;
  e.E_TIME = 7;
  // During the fight's appearance, aiTimer becomes 60 and patternArg takes pattern. The kind's
  // markEvent keeps its default until the appearance ends at 8, then becomes 18.
  ThinkKind19(e);
  EXPECT_EQ(e.state, ENEMY_APPEARING);
  EXPECT_EQ(e.aiTimer, 60);
  EXPECT_EQ(e.patternArg, 1);
  EXPECT_EQ(enemyKindStats[KIND_UFO].markEvent, enemyKindStatsDefaults[KIND_UFO].markEvent);
  e.E_TIME = 8;
  ThinkKind19(e);
  EXPECT_EQ(e.state, ENEMY_NORMAL);
  EXPECT_EQ(e.E_TIME, 0);
  EXPECT_EQ(enemyKindStats[KIND_UFO].markEvent, 18);
}

TEST_F(Ufo, FallenBossTakesEveryUfoWithItsBeamAndBombs) {
  BOSS_BATTLETIME = 5;
  EnemySlot& boss = Place(0, KIND_BOSS_STAGE2, 400, 300, ENEMY_NORMAL);
  EnemySlot& e = Saucer(3, 1, 1);
  ThinkKind19(e);  // the beam
  e.E_TIME = 61;
  ThinkKind19(e);  // a bomb
  ASSERT_EQ(Objects().size(), 2u);
  lastEnemyTarget = kSlot;
  // The boss in knockback ends the UFO: its slot is freed and lastEnemyTarget, which pointed at
  // it, goes back to NO_SLOT. A burst is spawned, and the next object update frees its beam and
  // bomb.
  boss.state = ENEMY_KNOCKBACK;
  ResetGlobal(effects);
  ThinkKind19(e);
  EXPECT_EQ(e.state, ENEMY_FREE);
  EXPECT_EQ(lastEnemyTarget, NO_SLOT);
  EXPECT_GT(ActiveCount(), 0);  // the burst
  UpdateObjects();
  EXPECT_TRUE(Objects().empty());
}

// ---------------------------------------------------------------------------
// The UFO's objects
// ---------------------------------------------------------------------------

TEST_F(Ufo, AimedShotChargesHarmlesslyAtTheUfoThenFlies) {
  EnemySlot& e = Saucer(0, 0, 60);
  player.x = kX;
  player.y = kY + 20;  // on the muzzle
  script = {OutputFor(10, 20)};
  ThinkKind19(e);
  ASSERT_EQ(Objects().size(), 1u);
  AttackObject& o = *Objects()[0];
  // The shot spawns vanishing and follows the UFO's x for 18 updates without harm. The 19th update
  // launches it at speed 2 with SE_SHOT01. Since the character sits on it, it hits and is freed at
  // once.
  EXPECT_EQ(o.state, ATTACK_VANISHING);
  for (int k = 0; k < 18; ++k) {
    e.E_X += 2;
    UpdateEnemyAttackObject(o);
    EXPECT_EQ(player.LIFE, 1000);
    EXPECT_FLOAT_EQ(o.posX, e.E_X);
  }
  ClearSpawnCalls();
  player.x = e.E_X;
  player.y = e.E_Y + 20;
  UpdateEnemyAttackObject(o);
  EXPECT_EQ(o.speed, 2);
  EXPECT_EQ(SoundsOf(SE_SHOT01), 1);
  EXPECT_LT(player.LIFE, 1000);  // flying now: it hits
  EXPECT_EQ(o.state, ATTACK_FREE);
}

TEST_F(Ufo, DashShotPassesThroughHittingOnceAndPushes) {
  struct Case {
    bool down;
    float dx;
  };
  for (const Case& c : {Case{false, 3.0f}, Case{true, 1.5f}}) {
    SCOPED_TRACE(c.down);
    // Called again so that each case starts from fresh fixture state.
    SetUp();
    EnemySlot& e = Saucer(1, 0, 0);
    e.action = 7;
    SpawnEnemyAttackObject(e, 0, 0);
    e.action = 0;
    AttackObject& o = *Objects()[0];
    // The dash shot carries kindFlag 1. At age 24 it launches at the character, which is level
    // with it, so its angle is 0.
    EXPECT_EQ(o.kindFlag, 1);
    player.x = kX + 200;
    player.y = kY + 30;  // aimed 10 px above it: level with the shot
    o.age = 24;
    UpdateEnemyAttackObject(o);  // launched at the character
    EXPECT_EQ(o.state, ATTACK_ACTIVE);
    EXPECT_EQ(o.angle, 0);
    o.posX = player.x;
    o.posY = player.y - 6;
    o.velX = 0.01f;  // barely moving, so it stays on the character
    o.velY = 0;
    if (c.down) player.downGauge = 100;
    player.muteki = 0;
    UpdateEnemyAttackObject(o);
    // A hit hurts, or knocks down when downGauge is 100. It sets 8 invincible frames, facing 1 and
    // a push of 3, or 1.5 when down. The shot flies on, and the next overlap costs no life.
    EXPECT_EQ(player.state, c.down ? PSTATE_DOWN : PSTATE_HURT);
    EXPECT_EQ(player.muteki, 8);
    EXPECT_EQ(player.facing, 1);
    EXPECT_FLOAT_EQ(player.dx, c.dx);
    EXPECT_EQ(o.state, ATTACK_ACTIVE);  // it flies on
    const int16_t life = player.LIFE;
    UpdateEnemyAttackObject(o);
    EXPECT_EQ(player.LIFE, life);  // once
  }
}

TEST_F(Ufo, BeamFallsWithoutTerrainAndRestsOnItBombsGo) {
  EnemySlot& e = Saucer(3, 1, 1);
  ThinkKind19(e);
  AttackObject& beam = *ObjectsOfAction(8)[0];
  EXPECT_EQ(beam.state, ATTACK_VANISHING);
  const float y0 = beam.posY;
  for (int k = 1; k <= 5; ++k) {
    UpdateObjects();
    // With no terrain, the beam falls 32 px per update.
    EXPECT_FLOAT_EQ(beam.posY, y0 + 32 * k);
  }
  // A floor under the UFO: the beam rests on it, a bomb ends there.
  SetUp();
  // A TOP line at y 600 spans the area. The beam stays vanishing near it, and the bomb (pattern 0)
  // is freed within 20 updates.
  Line(TERRAIN_TOP, 0, 600, 2400, 600);
  EnemySlot& f = Saucer(3, 1, 1);
  ThinkKind19(f);
  f.E_TIME = 61;
  ThinkKind19(f);
  AttackObject& resting = *ObjectsOfAction(8)[0];
  AttackObject& bomb = *ObjectsOfAction(8)[1];
  ASSERT_EQ(bomb.pattern, 0);
  for (int k = 0; k < 20; ++k) UpdateObjects();
  EXPECT_EQ(resting.state, ATTACK_VANISHING);
  EXPECT_NEAR(resting.posY, 600, 40);
  EXPECT_EQ(bomb.state, ATTACK_FREE);
}

// ---------------------------------------------------------------------------
// Drawing, through the draw-call trace
// ---------------------------------------------------------------------------

struct UfoDrawing : effect_draw::EffectLayerTest {
  void SetUp() override {
    EffectLayerTest::SetUp();
    ClearSpawnCalls();
  }
  // A UFO in slot 5 at (x, y), flying.
  static EnemySlot& PlaceUfo(int32_t x, int32_t y) {
    // Slot 5 matches the ownerSlot of Object's objects.
    EnemySlot& ufo = enemySlots[5];
    ufo = EnemySlot{};
    ufo.kind = KIND_UFO;
    ufo.state = ENEMY_NORMAL;
    ufo.slot = 5;
    ufo.E_X = x;
    ufo.E_Y = y;
    return ufo;
  }
  static AttackObject& Object(int kind, uint8_t action, uint8_t state, int32_t age) {
    // Every object uses slot 300 at (400, 200) with angle 90, and its trails are filled at that
    // point.
    AttackObject& o = attackObjects[300];
    o = AttackObject{};
    o.side = SIDE_ENEMY;
    o.ownerKind = static_cast<uint8_t>(kind);
    o.ownerSlot = 5;
    o.action = action;
    o.state = state;
    o.age = age;
    o.posX = 400;
    o.posY = 200;
    o.angle = 90;
    FillAttackObjectTrails(o);
    return o;
  }
};

TEST_F(UfoDrawing, BeamQuadByAge) {
  PlaceUfo(420, 100);
  G_TIME = 7;
  struct Case {
    int32_t age;
    float posY;
    double halfLength, halfWidth;
    int alpha, add;
  };
  // The quad is centred on the UFO's x. Its y lies halfway between 32 below the UFO and 12 below
  // the beam's end: (132 + 312) / 2 = 222 for posY 300. Its half length is half that span, (312 −
  // 132) / 2 = 90, and 190 and 290 for the other cases. The first pass is alpha with the case's
  // amount; the second is additive with age % 4 × 24.
  const Case cases[] = {{40, 300, 90, 2, 96, 0}, {100, 500, 190, 32, 224, 0}, {236, 700, 290, 16, 224, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.age);
    ClearSpawnCalls();
    AttackObject& o = Object(KIND_UFO, 8, ATTACK_VANISHING, c.age);
    o.posY = c.posY;
    const std::vector<effect_draw::Drawn> draws = Draw(o);
    const std::vector<SpawnCall> quads = SpawnCallsOf("DrawQuad3D");
    ASSERT_EQ(quads.size(), 2u);
    for (const SpawnCall& q : quads) {
      EXPECT_EQ(q.args[1], -c.halfLength);
      EXPECT_EQ(q.args[2], -c.halfWidth);
      EXPECT_EQ(q.args[3], c.halfLength);
      EXPECT_EQ(q.args[4], c.halfWidth);
      EXPECT_EQ(q.args[5], 420);
      EXPECT_EQ(q.args[6], (100 + 32 + c.posY + 12) / 2);
      EXPECT_EQ(q.args[7], 540);
      EXPECT_EQ(q.args[10], 1);  // world
      EXPECT_EQ(q.args[13], 560);
    }
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].blend, BLEND_ALPHA);
    EXPECT_EQ(draws[0].amount, c.alpha);
    EXPECT_EQ(draws[1].blend, BLEND_ADD);
    EXPECT_EQ(draws[1].amount, c.age % 4 * 24);
  }
  // Bombs are not drawn.
  EXPECT_TRUE(Draw(Object(KIND_UFO, 8, ATTACK_ACTIVE, 5)).empty());
}

TEST_F(UfoDrawing, DashShotStreakInTwoPasses) {
  AttackObject& o = Object(KIND_UFO, 7, ATTACK_ACTIVE, 10);
  o.angle = 0;
  o.speed = 3;
  const std::vector<effect_draw::Drawn> draws = Draw(o);
  // Each pass: the streak from tail to head, then the head at the shot.
  ASSERT_EQ(draws.size() % 4, 0u);
  const size_t half = draws.size() / 2;
  for (size_t k = 0; k < draws.size(); ++k) {
    EXPECT_EQ(draws[k].image, "e_ef_28#0");
    EXPECT_EQ(draws[k].blend, k < half ? BLEND_SUB : BLEND_ADD);
    EXPECT_EQ(draws[k].amount, k < half ? 224 : 255);
  }
  // Charging: the shrinking glow in the dash shot's colour, then white again.
  const std::vector<effect_draw::Drawn> charging = Draw(Object(KIND_UFO, 7, ATTACK_VANISHING, 12));
  // Charging draws two images: a subtractive glow at 80 with red 0 and green 192, then one at 127.
  // ExpectWhite checks that the colour is reset.
  ASSERT_EQ(charging.size(), 2u);
  EXPECT_EQ(charging[0].image, "e_ef_47#0");
  EXPECT_EQ(charging[0].blend, BLEND_SUB);
  EXPECT_EQ(charging[0].amount, 80);
  EXPECT_EQ(charging[1].amount, 127);
  EXPECT_EQ(charging[0].r, 0);
  EXPECT_EQ(charging[0].g, 192);
  effect_draw::ExpectWhite();
}

TEST_F(UfoDrawing, GhostShotAfterimagesThenTwoPasses) {
  const std::vector<effect_draw::Drawn> draws = Draw(Object(KIND_GHOST_RED, 6, ATTACK_ACTIVE, 3));
  // Three afterimages at 64, 48 and 32 come first, then the two passes at 224 and 128, the last
  // one additive. All are tinted green 128.
  ASSERT_EQ(draws.size(), 5u);
  const int amounts[] = {64, 48, 32, 224, 128};
  for (size_t k = 0; k < draws.size(); ++k) {
    EXPECT_EQ(draws[k].amount, amounts[k]);
    EXPECT_EQ(draws[k].image, "e_ef_36#1");  // a small shot
    EXPECT_EQ(draws[k].g, 128);
  }
  EXPECT_EQ(draws[4].blend, BLEND_ADD);
  effect_draw::ExpectWhite();
  // Out of view by more than 32 px: nothing.
  AttackObject& far = Object(KIND_GHOST_WHITE, 6, ATTACK_ACTIVE, 3);
  far.posX = 833;
  EXPECT_TRUE(Draw(far).empty());
}

// The rocking tilt reaches the platform as half-degrees, like every body's turn.
TEST_F(UfoDrawing, BodyRocksByItsTiltInHalfDegrees) {
  PlaceUfo(300, 200);
  // Six slots are drawn, so slot 5 is included.
  enemySlotCount = 6;
  struct Case {
    int32_t time;
    double radians;
  };
  // t = G_TIME + 33 x 5; the tilt is trunc(-sin(12 t mod 720) x 24 + 720) mod 720.
  const Case cases[] = {
      {56, 21 * 3.14159265358979 / 360},   // 12 t mod 720 = 492: tilt 21
      {35, 699 * 3.14159265358979 / 360},  // 12 t mod 720 = 240: tilt 699
      {15, 0.0},                           // 12 t mod 720 = 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    G_TIME = c.time;
    SetDrawTraceEnabled(true);
    DrawEnemies();
    const std::vector<effect_draw::Drawn> draws = effect_draw::Draws();
    ASSERT_EQ(draws.size(), 1u);
    // The fourth recorded argument is the tilt in radians, tilt × π / 360.
    EXPECT_NEAR(draws[0].args[3], c.radians, 1e-5);
  }
}

TEST_F(UfoDrawing, BodyWithItsBossFightAura) {
  EnemySlot& boss = enemySlots[0];
  boss.kind = KIND_BOSS_STAGE2;
  boss.state = ENEMY_NORMAL;
  boss.patternArg = 1;
  boss.hidden = 1;
  EnemySlot& ufo = PlaceUfo(300, 200);
  ufo.patternArg = 1;
  G_TIME = 9;  // cell 4 + (9 + 5) / 4 mod 4 = 7
  enemySlotCount = 6;
  // Outside a fight: the body alone.
  SetDrawTraceEnabled(true);
  DrawEnemies();
  std::vector<effect_draw::Drawn> draws = effect_draw::Draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].image, "ufo#7");
  EXPECT_EQ(draws[0].blend, BLEND_NONE);
  BOSS_BATTLETIME = 3;
  SetDrawTraceEnabled(true);
  DrawEnemies();
  draws = effect_draw::Draws();
  // In a fight there are three draws. First an additive aura at 80 with red 42 and blue 255, then
  // the body in white. Last comes an additive pulse of sin(108 × π / 360) × 192, truncated.
  ASSERT_EQ(draws.size(), 3u);
  const size_t k = 0;
  EXPECT_EQ(draws[k].image, "e_ef_08#0");
  EXPECT_EQ(draws[k].blend, BLEND_ADD);
  EXPECT_EQ(draws[k].amount, 80);
  EXPECT_EQ(draws[k].r, 42);
  EXPECT_EQ(draws[k].b, 255);
  EXPECT_EQ(draws[k + 1].image, "ufo#7");
  EXPECT_EQ(draws[k + 1].r, 255);
  EXPECT_EQ(draws[k + 1].g, 255);
  EXPECT_EQ(draws[k + 2].blend, BLEND_ADD);  // the pulse of the boss's chosen mode
  EXPECT_EQ(draws[k + 2].amount, static_cast<int>(std::sin(108 * 3.14159265358979 / 360) * 192));
}

}  // namespace
