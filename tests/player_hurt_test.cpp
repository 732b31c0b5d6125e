// The character after a hit: hurt, down and knocked out (on a record in
// memory or through whole frames on a small area), and the sprite cell it
// shows in every state.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "effects/effects.h"
#include "frame/frame_state.h"
#include "platform/random.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/stage_state.h"
#include "support/player_fixture.h"

namespace {

// Fixture for the hurt, down and knock-out routines. Several tests call SetUp again inside their
// loops, so each case starts from a fresh record with the random sequence reseeded.
class HurtTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    // A fixed seed makes every random draw repeatable. Tests that must predict a draw reseed on
    // their own and replay the same calls.
    SeedRandom(23);
  }
  // A downed character (state 9) in the air at (x, y), its last frame's
  // position the same.
  void DownInTheAir(float x, float y, uint8_t hitKind, uint8_t state = PSTATE_DOWN) {
    FlyAt(x, y, state);
    // With the last frame's position equal to the current one, the bounce checks read the
    // character as not having moved. That is what makes a wall press or a floor bounce possible.
    player.lastTrailX = x;
    player.lastTrailY = y;
    player.action = PDWN;
    player.hitKind = hitKind;
  }
  // Counts the active effect slots of one kind over the inclusive range from..to. Each matching
  // slot adds the bool 1 to the total.
  int Effects(int kind, int from, int to) const {
    int n = 0;
    for (int i = from; i <= to; ++i) n += effects[i].active != 0 && effects[i].kind == kind;
    return n;
  }
  // The low band runs from slot 0 through EFFECT_LOW_LAST, and the high band from
  // EFFECT_HIGH_FIRST through the last slot. The two ranges can be checked apart.
  int LowEffects(int kind) const { return Effects(kind, 0, EFFECT_LOW_LAST); }
  int HighEffects(int kind) const { return Effects(kind, EFFECT_HIGH_FIRST, EFFECT_COUNT - 1); }
};

// ---------------------------------------------------------------------------
// Hurt

TEST_F(HurtTest, HurtEndsAtStunTimeInTheAirOrOnTheGround) {
  // One pass on the ground (jumpf 0) and one in the air. The expected state after the hurt depends
  // on jumpf.
  for (const uint8_t jumpf : {0, 1}) {
    SetUp();
    player.state = PSTATE_HURT;
    player.jumpf = jumpf;
    player.stunTime = 10;
    player.dx = 1;
    // Nine updates bring time from 0 to 9. The tenth reaches stunTime 10 and must leave the hurt,
    // reset time and zero dx.
    for (int i = 0; i < 9; ++i) UpdatePlayerHurt(player);
    ASSERT_EQ(player.state, PSTATE_HURT);
    EXPECT_EQ(player.time, 9);
    UpdatePlayerHurt(player);
    EXPECT_EQ(player.state, jumpf ? PSTATE_AIR : PSTATE_STAND);
    EXPECT_EQ(player.action, player.state);
    EXPECT_EQ(player.time, 0);
    EXPECT_EQ(player.dx, 0);
  }
}

TEST_F(HurtTest, AHurtCharacterInTheAirFallsWithGravityAgainFromTime2) {
  player.state = PSTATE_HURT;
  player.stunTime = 100;
  player.jumpf = 1;
  player.dy = 0;
  player.dx = 2;
  UpdatePlayerHurt(player);  // time 0
  UpdatePlayerHurt(player);  // time 1
  EXPECT_EQ(player.dy, 0);
  // After two updates, dx must equal what ApproachValueSteps gives for weight 32 from 2 toward 0
  // over 8 steps, while dy is still untouched.
  EXPECT_FLOAT_EQ(player.dx, ApproachValueSteps(32, 2, 0, 8));  // weight 32, no stop
  UpdatePlayerHurt(player);
  // From the third update an airborne hurt falls again, and the gravity applied is four times the
  // base value.
  EXPECT_FLOAT_EQ(player.dy, gravity * 4);
  // Starting at the cap, one more update must leave dy exactly at fallSpeedCap, so gravity never
  // pushes past it.
  player.dy = fallSpeedCap;
  UpdatePlayerHurt(player);
  EXPECT_EQ(player.dy, fallSpeedCap);
}

// A fresh press during a kind-10 hurt adds 16 to the clock, or 4 in slow motion, on top of the
// usual +1. It also shoves the character and shakes the camera.
TEST_F(HurtTest, MashingShortensAKind10HurtOncePerFrame) {
  struct Case {
    uint32_t fresh;  // pad bits freshly pressed this frame
    bool slow;
    int added;
  };
  // Several buttons pressed together still add only 16, so the bonus counts once per frame, not
  // once per button. With no press nothing is added.
  const Case cases[] = {
      {0, false, 0},    {LEFT, false, 16},  {ATTACK | JUMP | RIGHT | UP, false, 16},
      {BOOST, true, 4}, {GAUGE, false, 16}, {DOWN | ATTACK, true, 4},
  };
  for (const Case& c : cases) {
    SetUp();
    player.state = PSTATE_HURT;
    player.hitKind = 10;
    player.stunTime = 1000;
    player.x = 300;
    player.time = 5;
    slowMotionFrames = c.slow ? 10 : 0;
    Press(c.fresh);
    // Draws the shove and the two shake offsets in the order the update is expected to use them,
    // then reseeds to 7 so the update gets the very same values.
    SeedRandom(7);
    const int shove = RandomInt(2);
    const int shakeX = RandomInt(16);
    const int shakeY = RandomInt(16);
    SeedRandom(7);
    UpdatePlayerHurt(player);
    // For example, an ordinary press gives 5 + 1 + 16 = 22, and a press in slow motion gives 10.
    EXPECT_EQ(player.time, 5 + 1 + c.added) << c.fresh;
    if (c.added != 0) {
      // The shove moves x by shove - 1 from 300, and each camera axis is its draw minus 8. A shake
      // draw of 3 puts the camera at -5.
      EXPECT_EQ(player.x, 300 + shove - 1);
      EXPECT_EQ(cameraX, shakeX - 8);
      EXPECT_EQ(cameraY, shakeY - 8);
    } else {
      EXPECT_EQ(player.x, 300);
      EXPECT_EQ(cameraX, 0);
    }
    // A held button is no fresh press.
    Press(c.fresh);
    // Pressing the same bits a second time makes them held rather than fresh, so the clock must
    // advance by exactly 1.
    const int before = player.time;
    UpdatePlayerHurt(player);
    EXPECT_EQ(player.time, before + 1);
  }
}

// Each hurt routine must clear moveActive, both outside a hit-stop (0) and during one (12).
TEST_F(HurtTest, AHitEndsARunningSpecialMoveInEveryHurtState) {
  using Routine = void (*)(PlayerRecord&);
  // Pairs each hurt state with the routine that updates it, so one loop covers all three.
  const struct {
    uint8_t state;
    Routine routine;
  } cases[] = {{PSTATE_HURT, UpdatePlayerHurt}, {PSTATE_DOWN, UpdatePlayerDown}, {PSTATE_BOUNCE, UpdatePlayerKnockOut}};
  for (const auto& c : cases) {
    for (const uint16_t hitStop : {0, 12}) {
      SetUp();
      player.state = c.state;
      player.moveActive = 1;
      player.hitStop = hitStop;
      player.stunTime = 100;
      c.routine(player);
      EXPECT_EQ(player.moveActive, 0) << int(c.state);
    }
  }
  // And through the update, which also sets the hurt states' sheets.
  DownInTheAir(500, 300, 0, PSTATE_HURT);
  player.moveActive = 1;
  player.stunTime = 100;
  Frame();
  EXPECT_EQ(player.moveActive, 0);
  EXPECT_EQ(player.action, PDMG);
}

// ---------------------------------------------------------------------------
// Down

TEST_F(HurtTest, ADownCharacterGetsUp32TicksAfterLandingUnlessPosedAtTheStageStart) {
  // A record whose tmp1 is 777 stays down for the whole run, while tmp1 0 stands up 32 frames
  // after touching the floor.
  for (const int tmp1 : {0, 777}) {
    SetUp();
    Floor();
    DownInTheAir(500, STAND_Y - 40, 0);
    player.tmp1 = tmp1;
    player.dy = 1;
    int landedAt = -1, upAt = -1;
    // Bounded at 200 frames, and stops on the first frame that shows the character standing.
    for (int frame = 0; frame < 200 && upAt < 0; ++frame) {
      const uint8_t wasAirborne = player.jumpf;
      Frame();
      // A landing is the frame on which jumpf drops from nonzero to zero.
      if (wasAirborne && player.jumpf == 0) landedAt = frame;
      if (player.state == PSTATE_STAND) upAt = frame;
    }
    ASSERT_GE(landedAt, 0);
    if (tmp1 == 777) {
      EXPECT_EQ(upAt, -1);
      EXPECT_EQ(player.state, PSTATE_DOWN);
    } else {
      EXPECT_EQ(upAt - landedAt, 32);
      EXPECT_GE(recoverGuardFrames, 127);  // raised to 128, then counted down in the same frame
      EXPECT_EQ(player.time, 0);
      EXPECT_EQ(player.action, PSTATE_STAND);
    }
  }
}

// At time 531 the get-up happens at once. The recover guard of 300 is kept, because getting up
// only raises the guard to 128 when it is lower.
TEST_F(HurtTest, TheGetUpKeepsALongerRecoverGuard) {
  player.state = PSTATE_DOWN;
  player.time = 531;
  recoverGuardFrames = 300;
  UpdatePlayerDown(player);
  EXPECT_EQ(player.state, PSTATE_STAND);
  EXPECT_EQ(recoverGuardFrames, 300);
}

// A fresh ATTACK press recovers in the air only once time has reached 24. The recovery sets dx 0,
// dy -3, a 128-frame guard and two low effects of kind 36.
TEST_F(HurtTest, TheAirRecoveryWaitsUntilTime24) {
  for (const int time : {10, 23, 24, 40}) {
    SetUp();
    DownInTheAir(500, 300, 0);
    player.time = time;
    player.dx = 2;
    player.dy = 1;
    Press(ATTACK);
    UpdatePlayerDown(player);
    // Before time 24 the press changes nothing: dy stays 1 and no guard is granted.
    if (time <= 23) {
      EXPECT_EQ(player.state, PSTATE_DOWN) << time;
      EXPECT_EQ(player.dy, 1);
      EXPECT_EQ(recoverGuardFrames, 0);
    } else {
      EXPECT_EQ(player.state, PSTATE_AIR) << time;
      EXPECT_EQ(player.action, PSTATE_AIR);
      EXPECT_EQ(player.dx, 0);
      EXPECT_EQ(player.dy, -3);
      EXPECT_EQ(recoverGuardFrames, 128);
      EXPECT_EQ(LowEffects(36), 2);
    }
  }
  // Only a fresh press recovers.
  SetUp();
  DownInTheAir(500, 300, 0);
  player.time = 30;
  // Sets the hold counter with no press this frame, so there is no fresh press and the character
  // stays down.
  gameHoldButton3 = 2;
  UpdatePlayerDown(player);
  EXPECT_EQ(player.state, PSTATE_DOWN);
}

// Each call while lying on the ground adds 10 and stops at 400, so 395 becomes 400, not 405.
TEST_F(HurtTest, LyingRefillsTheSecondGaugeByTenAFrame) {
  const struct { uint16_t before, after; } cases[] = {{0, 10}, {250, 260}, {395, 400}, {400, 400}};
  for (const auto& c : cases) {
    SetUp();
    player.state = PSTATE_DOWN;
    // A grounded DOWN record with time past 500 counts as lying for the refill.
    player.time = 510;
    subGauge = c.before;
    UpdatePlayerDown(player);
    EXPECT_EQ(subGauge, c.after) << c.before;
  }
  // Not in the air, nor knocked out.
  DownInTheAir(500, 300, 0);
  subGauge = 100;
  UpdatePlayerDown(player);
  EXPECT_EQ(subGauge, 100);
  player.state = PSTATE_BOUNCE;
  player.jumpf = 0;
  UpdatePlayerKnockOut(player);
  EXPECT_EQ(subGauge, 100);
}

// On landing with launched set, the clock jumps to 500 and is then counted to 501. A kind-6 down
// instead restarts at 0 and counts to 1, because its floor bounce is still to come.
TEST_F(HurtTest, LandingJumpsTheClockTo500ExceptBeforeAFloorBounce) {
  const struct {
    uint8_t state, hitKind;
    int time;
  } cases[] = {{PSTATE_DOWN, 0, 501}, {PSTATE_DOWN, 6, 1}, {PSTATE_BOUNCE, 0, 501}, {PSTATE_BOUNCE, 6, 1}};
  for (const auto& c : cases) {
    SetUp();
    player.state = c.state;
    player.hitKind = c.hitKind;
    player.launched = 1;
    player.dx = 0.06f;
    player.y = 100;
    player.lastTrailY = 90;  // it moved: no floor bounce
    if (c.state == PSTATE_DOWN)
      UpdatePlayerDown(player);
    else
      UpdatePlayerKnockOut(player);
    EXPECT_EQ(player.time, c.time);
    EXPECT_EQ(player.launched, 0);
    EXPECT_EQ(player.dx, 0);  // weight 16 brings 0.06 below 0.05
  }
}

// One fall of a kind-3 or kind-6 down through whole frames: the frames on which
// it bounced (launched went from 0 to 1).
std::vector<int> Bounces(const std::function<void()>& frame, int frames) {
  // Records the index of each frame on which launched goes from 0 to 1.
  std::vector<int> at;
  for (int i = 0; i < frames; ++i) {
    const uint8_t before = player.launched;
    frame();
    if (!before && player.launched) at.push_back(i);
  }
  return at;
}

// A wall line at x 700 stands in the path of a kind-3 down moving right at dx 4. With no wall
// there must be no bounce at all. With the wall there must be exactly one, ending turned, grounded
// and left of the wall.
TEST_F(HurtTest, AKind3DownBouncesOffAWallOnceAndNeverInOpenAir) {
  for (const bool wall : {false, true}) {
    SetUp();
    Floor();
    if (wall) Line(TERRAIN_LEFT, 700, 0, 700, static_cast<uint32_t>(FLOOR), 180);
    DownInTheAir(600, STAND_Y - 60, 3);
    player.hitStop = 6;  // the hit's pause
    player.facing = 1;
    player.dx = 4;
    player.dy = -1.25f;
    const std::vector<int> at = Bounces([&] { Frame(); }, 120);
    if (!wall) {
      EXPECT_TRUE(at.empty()) << at.front();
      continue;
    }
    ASSERT_EQ(at.size(), 1u);
    EXPECT_EQ(player.facing, 0);  // turned away from the wall
    EXPECT_LE(player.x + 12, 700);
    EXPECT_EQ(player.jumpf, 0);
  }
}

// Called directly: the position equals the last frame's and dx is 4, so the routine sees a press
// against a wall. It throws back with dx -0.1 and dy -2.25, a 4-frame hit-stop and 24 shake
// frames.
TEST_F(HurtTest, AWallBounceTurnsAndThrowsBack) {
  DownInTheAir(600, 300, 3);
  player.facing = 1;
  player.dx = 4;  // still pressing on the wall: the move did not get it further
  UpdatePlayerDown(player);
  EXPECT_FLOAT_EQ(player.dx, -0.1f);
  EXPECT_EQ(player.facing, 0);
  EXPECT_EQ(player.launched, 1);
  EXPECT_EQ(player.dy, -2.25f);
  EXPECT_EQ(player.hitStop, 4);
  EXPECT_EQ(player.time, 1);  // restarted, then counted
  EXPECT_EQ(shakeFrames, 24);
  // The second touch of the same fall does nothing.
  player.hitStop = 0;
  player.dx = 4;
  UpdatePlayerDown(player);
  EXPECT_EQ(player.facing, 0);
  EXPECT_EQ(player.dx, 4);
  EXPECT_EQ(player.time, 2);
}

// A kind-6 down lands, lies still for more than a frame, bounces once off the floor and lands
// again. It then clears hitKind and stands 32 frames after the second landing.
TEST_F(HurtTest, AKind6DownBouncesOffTheFloorOnceThenLies32Ticks) {
  Floor();
  DownInTheAir(500, STAND_Y - 80, 6);
  player.hitStop = 6;
  player.dy = 4.5f;
  player.dx = 0.5f;
  std::vector<int> bounces, landings;
  int upAt = -1;
  // Tracks the smallest y after the bounce. y grows downward (the start is STAND_Y - 80), so the
  // smallest y is the highest point.
  float highest = 1e9f;
  for (int frame = 0; frame < 200 && upAt < 0; ++frame) {
    const uint8_t wasAirborne = player.jumpf, wasLaunched = player.launched;
    Frame();
    if (!wasLaunched && player.launched) bounces.push_back(frame);
    if (wasAirborne && player.jumpf == 0) landings.push_back(frame);
    if (!bounces.empty()) highest = std::min(highest, player.y);
    if (player.state == PSTATE_STAND) upAt = frame;
  }
  ASSERT_EQ(bounces.size(), 1u);
  ASSERT_EQ(landings.size(), 2u);
  EXPECT_GT(bounces[0], landings[0] + 1);  // once it has lain still on the floor for a whole frame
  EXPECT_LT(bounces[0], landings[1]);
  EXPECT_LT(highest, STAND_Y - 20);  // it leaves the floor
  EXPECT_EQ(player.hitKind, 0);
  EXPECT_EQ(upAt - landings[1], 32);  // then lies like any other landing
}

// Only an odd hit-stop spawns the crackle: 7 gives one kind-75 effect in the high band, and 8
// gives none.
TEST_F(HurtTest, LightningCracklesAroundAKind2DownOnOddTicks) {
  for (const uint16_t hitStop : {7, 8}) {
    SetUp();
    DownInTheAir(500, 300, 2);
    player.hitStop = hitStop;
    // Replays the draws in the routine's order: the angle first, then rx, ry, step and spread.
    // Reseeding to 3 hands the routine the same values.
    SeedRandom(3);
    const int a = RandomInt(719);
    const auto [rx, ry, step, spread] = RandomArgs({16, 16, 4, 32});
    SeedRandom(3);
    UpdatePlayerDown(player);
    if (hitStop % 2 == 0) {
      EXPECT_EQ(HighEffects(75), 0);
      continue;
    }
    ASSERT_EQ(HighEffects(75), 1);
    const EffectSlot& e = effects[EFFECT_HIGH_FIRST];
    EXPECT_EQ(e.angle, a);
    // The effect param packs step by thousands over a base of 6120 plus spread. For example, step
    // 2 and spread 10 give 8130.
    EXPECT_EQ(e.param, 6120 + 1000 * step + spread);
    // The spark sits on a ring around the character: 24 + rx across and 36 + ry up, opposite the
    // angle, raised 12 more. With rx 0 the x is 500 - cos(a) * 24.
    EXPECT_FLOAT_EQ(e.x, 500 - CosOf(a) * static_cast<float>(24 + rx));
    EXPECT_FLOAT_EQ(e.y, 300 - NegSinOf(a) * static_cast<float>(36 + ry) - 12);
    EXPECT_EQ(player.time, 0);  // nothing else during the hit-stop
  }
}

// ---------------------------------------------------------------------------
// Knock-out

TEST_F(HurtTest, AGrabKnocksOutAfterItsLongHitStop) {
  // For a grab (hitKind 16) in the knock-out state, only hit-stop 120 and 1 act. At 120 it flashes
  // for 8/16 frames and shakes for 48. At 1 it flashes 20/20, starts 64 frames of slow motion,
  // switches hitKind to 4 and spawns low effects. 121 and 60 do nothing.
  const struct {
    uint16_t hitStop;
    int flash, duration, shake, slow;
    uint8_t hitKind;
  } cases[] = {{121, 0, 0, 0, 0, 16}, {120, 8, 16, 48, 0, 16}, {60, 0, 0, 0, 0, 16}, {1, 20, 20, 0, 64, 4}};
  for (const auto& c : cases) {
    SetUp();
    DownInTheAir(500, 300, 16, PSTATE_BOUNCE);
    player.hitStop = c.hitStop;
    UpdatePlayerKnockOut(player);
    EXPECT_EQ(whiteFlashFrames, c.flash) << c.hitStop;
    EXPECT_EQ(whiteFlashDuration, c.duration);
    EXPECT_EQ(shakeFrames, c.shake);
    EXPECT_EQ(slowMotionFrames, c.slow);
    EXPECT_EQ(player.hitKind, c.hitKind);
    EXPECT_EQ(player.time, 0);
    EXPECT_EQ(LowEffects(0) > 0, c.hitStop == 1);  // the spark and the burst's flash
  }
  // In slow motion the timeline waits for a tick.
  SetUp();
  DownInTheAir(500, 300, 16, PSTATE_BOUNCE);
  player.hitStop = 120;
  slowMotionFrames = 10;
  // subStep 2 is not a tick of the slow-motion timeline, so the event at hit-stop 120 must not
  // fire.
  subStep = 2;
  UpdatePlayerKnockOut(player);
  EXPECT_EQ(whiteFlashFrames, 0);
}

// With LIFE 0, holding ATTACK for 700 frames never leaves the knock-out state. The character ends
// on the floor with the clock past 600.
TEST_F(HurtTest, AKnockedOutCharacterNeverGetsUp) {
  Floor();
  DownInTheAir(500, STAND_Y - 20, 0, PSTATE_BOUNCE);
  player.LIFE = 0;
  for (int i = 0; i < 700; ++i) Frame(ATTACK);
  EXPECT_EQ(player.state, PSTATE_BOUNCE);
  EXPECT_EQ(player.jumpf, 0);
  EXPECT_GT(player.time, 600);
}

// ---------------------------------------------------------------------------
// Sprite cells

struct CellCase {
  const char* what;
  std::function<void(PlayerRecord&)> set;
  uint8_t action;  // the sheet afterwards
  int cell;
};

TEST_F(HurtTest, TheSpriteCellFollowsStateTimersAndTimelines) {
  // Builds a mutator that sets state, time and sheet. The sheet defaults to PSTD, so a case can
  // start on one sheet and expect the selection to replace it.
  const auto state = [](uint8_t s, int t, uint8_t action = PSTD) {
    return [=](PlayerRecord& r) {
      r.state = s;
      r.time = t;
      r.action = action;
    };
  };
  // Chains two mutators in order, so the second can override anything the first set.
  const auto with = [](auto first, auto then) {
    return [=](PlayerRecord& r) {
      first(r);
      then(r);
    };
  };
  // An attack case starts on sheet n + 8 with attackNo n. Many of the expected sheets differ from
  // this, so the selection must replace it.
  const auto attack = [&](int n, int t, uint8_t jumpf = 0) {
    return with(state(PSTATE_ATTACK, t, static_cast<uint8_t>(n + 8)), [=](PlayerRecord& r) {
      r.attackNo = static_cast<uint8_t>(n);
      r.jumpf = jumpf;
    });
  };
  // A boost case runs in the recover state on the PBST sheet with a given pose, airborne unless
  // jumpf is passed as 0.
  const auto boost = [&](int pose, int t, uint8_t jumpf = 1) {
    return with(state(PSTATE_RECOVER, t, PBST), [=](PlayerRecord& r) {
      r.pose = static_cast<uint8_t>(pose);
      r.jumpf = jumpf;
    });
  };
  const auto takeoff = [&](int timer) {
    return with(state(PSTATE_AIR, 0, PJMP), [=](PlayerRecord& r) { r.takeoffTimer = static_cast<uint8_t>(timer); });
  };
  const auto landing = [&](int land) {
    return with(state(PSTATE_STAND, 3), [=](PlayerRecord& r) { r.land = static_cast<uint16_t>(land); });
  };
  const auto moving = [](PlayerRecord& r) { r.moveActive = 1; };
  const auto airborne = [](PlayerRecord& r) { r.jumpf = 1; };
  const auto lying = [&](int t) { return with(state(PSTATE_DOWN, t, PDWN), [](PlayerRecord& r) { r.jumpf = 0; }); };

  // Worked timings behind the table. Take-off gives (6 - timer) / 2, so timers 6,5 give 0 and 2,1
  // give 2. Walking gives time / 4 mod 8, so 31 gives 7 and 32 wraps to 0. Idle gives time / 6 mod
  // 8, so 47 gives 7. Lying counts from 500 at one cell per four ticks, so 515 gives 9, and it
  // holds 10 from 516.
  const CellCase cases[] = {
      // Take-off over its six pending ticks.
      {"take-off 6", takeoff(6), PJMP, 0},
      {"take-off 5", takeoff(5), PJMP, 0},
      {"take-off 4", takeoff(4), PJMP, 1},
      {"take-off 3", takeoff(3), PJMP, 1},
      {"take-off 2", takeoff(2), PJMP, 2},
      {"take-off 1", takeoff(1), PJMP, 2},
      // The air by vertical speed.
      {"rising", with(state(PSTATE_AIR, 9, PJMP), [](PlayerRecord& r) { r.dy = -1; }), PJMP, 5},
      {"apex", with(state(PSTATE_AIR, 9, PJMP), [](PlayerRecord& r) { r.dy = 0.5f; }), PJMP, 6},
      {"falling fast", with(state(PSTATE_AIR, 4, PJMP), [](PlayerRecord& r) { r.dy = 1.5f; }), PJMP, 9},
      // Walking: 8 cells of 4 ticks, 8 more while a move runs.
      {"walk 5", state(PSTATE_MOVE, 5, PMOV), PMOV, 1},
      {"walk 31", state(PSTATE_MOVE, 31, PMOV), PMOV, 7},
      {"walk 32", state(PSTATE_MOVE, 32, PMOV), PMOV, 0},
      {"walk moving", with(state(PSTATE_MOVE, 5, PMOV), moving), PMOV, 9},
      // Standing: 8 cells of 6 ticks; a move runs cells 8..10; rising from a crouch.
      {"idle 6", state(PSTATE_STAND, 6, PJMP), PSTD, 1},
      {"idle 47", state(PSTATE_STAND, 47), PSTD, 7},
      {"idle 48", state(PSTATE_STAND, 48), PSTD, 0},
      {"idle moving", with(state(PSTATE_STAND, 12), moving), PSTD, 8},
      {"stand-up", with(state(PSTATE_STAND, 0), [](PlayerRecord& r) { r.standUpTime = 12; }), PCRH, 4},
      // Landing: PJMP 11..13 over 12 ticks.
      {"landing 12", landing(12), PJMP, 11},
      {"landing 8", landing(8), PJMP, 12},
      {"landing 4", landing(4), PJMP, 13},
      {"landing 1", landing(1), PJMP, 13},
      // Crouching.
      {"crouch 6", state(PSTATE_CROUCH, 6, PCRH), PCRH, 3},
      {"crouch 30", state(PSTATE_CROUCH, 30, PCRH), PCRH, 4},
      // Hurt, down in the air, lying.
      {"hurt", state(PSTATE_HURT, 7, PDMG), PDMG, 0},
      {"down 12 rising", with(state(PSTATE_DOWN, 12, PDWN), airborne), PDWN, 2},
      {"down falling",
       with(state(PSTATE_BOUNCE, 3, PDWN),
            [](PlayerRecord& r) {
              // A slow fall (dy 0.3) in the knock-out state selects cell 4 of the down sheet.
              r.jumpf = 1;
              r.dy = 0.3f;
            }),
       PDWN, 4},
      {"lying 500", lying(500), PDWN, 6},
      {"lying 515", lying(515), PDWN, 9},
      {"lying 516", lying(516), PDWN, 10},
      {"lying 531", lying(531), PDWN, 10},
      {"lying before the bounce", lying(3), PDWN, 6},
      // The boost by pose.
      {"boost 0 at 1", boost(0, 1), PCRH, 1},
      {"boost 0 at 5", boost(0, 5), PCRH, 4},
      {"boost 0 at 8", boost(0, 8), PCRH, 3},
      {"dash crouching", boost(1, 3), PCRH, 2},
      {"dash", boost(1, 10), PBST, 0},
      {"back hop rising", boost(2, 14), PJMP, 7},
      {"back hop late", boost(2, 20), PJMP, 8},
      {"back hop landed", boost(2, 20, 0), PJMP, 13},
      {"up boost", boost(6, 12), PJMP, 4},
      {"neutral air", boost(4, 7), JAD1, 2},
      {"neutral air late", boost(4, 12), JAD1, 1},
      {"dive", boost(7, 8), PJMP, 7},
      {"dive falling", boost(7, 15), PJMP, 10},
      // Attacks: the motion frame, or a timeline of their own.
      {"plain attack", with(attack(3, 40), [](PlayerRecord& r) { r.frame = 5; }), A4, 5},
      {"charge", with(attack(16, 0), [](PlayerRecord& r) { r.frame = 9; }), AF1C, 2},
      {"charge held",
       with(attack(16, 0),
            [](PlayerRecord& r) {
              r.frame = 9;
              // With hitRepeat set, the same charge frame 9 selects cell 9 instead of 2.
              r.hitRepeat = 10;
            }),
       AF1C, 9},
      {"flurry", with(attack(23, 7), [](PlayerRecord& r) { r.frame = 2; }), B3, 5},
      {"flurry low", with(attack(23, 3), [](PlayerRecord& r) { r.frame = 2; }), B3, 3},
      {"flurry end", with(attack(23, 40), [](PlayerRecord& r) { r.frame = 2; }), B3, 6},
      {"super 29", attack(29, 12), BD1, 3},
      {"super 29 capped", attack(29, 83), BD1, 7},
      {"super 30 air", attack(30, 30, 1), JA3, 5},
      {"super 30 ground", attack(30, 30), A4, 5},
      {"super 32 end of first sheet", attack(32, 44), AF1, 10},
      {"super 32 second sheet", attack(32, 45), C1, 0},
      {"super 32 held", attack(32, 61), C1, 3},
      {"super 33", attack(33, 230), JBD1, 8},
      {"super 31 crouch", attack(31, 27), A3, 8},
      {"super 31 leap", attack(31, 34), PJMP, 0},
      {"super 31 air", attack(31, 50), JA1, 0},
      {"super 31 spin", attack(31, 54), JA1, 5},
      {"super 31 strike", attack(31, 56), JA2, 0},
      {"super 31 falling", attack(31, 66, 1), JA2, 4},
      {"super 31 landed", with(attack(31, 66), [](PlayerRecord& r) { r.land = 12; }), PCRH, 1},
      {"super 39", attack(39, 20), AF1C, 9},
      {"super 39 after", attack(39, 21), PCRH, 4},
      {"super 39 rising", attack(39, 200), PCRH, 3},
      {"super 39 up", attack(39, 300), PCRH, 0},
      {"scripted 70 crouch", attack(70, 6), PCRH, 3},
      {"scripted 70 stand", attack(70, 12), PSTD, 0},
      {"scripted 71", attack(71, 40), PDMG, 0},
  };
  for (const CellCase& c : cases) {
    SetUp();
    c.set(player);
    // The returned cell must also be stored in both frame and spriteCell, and the sheet must end
    // as expected.
    const int cell = SelectPlayerSpriteFrame(player);
    EXPECT_EQ(cell, c.cell) << c.what;
    EXPECT_EQ(player.frame, cell) << c.what;
    EXPECT_EQ(player.spriteCell, cell) << c.what;
    EXPECT_EQ(player.action, c.action) << c.what;
  }
}

// In slow motion the super-31 spin advances half a cell per two sub-steps: cell = 2 * (time - 53)
// + 3 + subStep / 2. So time 54 at subStep 2 gives 6.
TEST_F(HurtTest, Super31SpinsSmoothlyInSlowMotion) {
  const struct {
    int time, subStep, cell;
  } cases[] = {{53, 0, 3}, {53, 1, 3}, {53, 2, 4}, {53, 3, 4}, {54, 0, 5}, {54, 2, 6}};
  for (const auto& c : cases) {
    SetUp();
    // Runs in the air-attack state rather than the attack state the table uses.
    player.state = PSTATE_AIR_ATTACK;
    player.attackNo = 31;
    player.time = c.time;
    slowMotionFrames = 10;
    subStep = c.subStep;
    EXPECT_EQ(SelectPlayerSpriteFrame(player), c.cell) << c.time << " " << c.subStep;
  }
  // At full speed the quarter steps do not count.
  player.time = 53;
  // Without slow motion, subStep is ignored and time 53 gives 3 however far the sub-step has gone.
  slowMotionFrames = 0;
  subStep = 2;
  EXPECT_EQ(SelectPlayerSpriteFrame(player), 3);
}

}  // namespace
