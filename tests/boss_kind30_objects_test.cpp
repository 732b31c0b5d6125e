// The stage-0 boss's attack objects: their set-up by spawning action, their
// flight, bursts and children, their contact with the character and their
// look, spawned through the enemies' own spawner from the boss's slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bosses/boss.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "enemies/motion_tables.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/draw.h"
#include "stage/geometry.h"
#include "stage/sound.h"
#include "stage/stage_state.h"
#include "support/boss_fixture.h"
#include "support/effect_draw_fixture.h"
#include "support/enemy_fixture.h"
#include "support/spawn_queries.h"
#include "wrap/spawn_calls.h"

namespace {

// Passed to LoadBossTables for both fixtures.
constexpr int kSlot = 3;  // the stage-0 boss's motion slot

// The boss in slot 0 and its objects in an open area (no terrain).
struct Kind30Objects : EnemyTest {
  // The boss stands in slot 0 at (800, 300) as a boss with five phases, and the character is at
  // (200, 100) with 500 life. The spawn log is cleared last, so a test sees only the calls made
  // after its own spawn.
  void SetUp() override {
    EnemyTest::SetUp();
    LoadBossTables(KIND_BOSS_STAGE0, kSlot, FillMotionHeadersKind30, FillMotionFramesKind30);
    EnemySlot& boss = Place(0, KIND_BOSS_STAGE0, 800, 300);
    boss.isBoss = 1;
    boss.phasesLeft = 5;
    player.x = 200;
    player.y = 100;
    player.LIFE = 500;
    power = 1000;
    ClearSpawnCalls();
  }

  // The object the boss spawns from `action` (frame 0) with `pattern`.
  static AttackObject& Spawn(int action, int pattern, int facing = 0, float x = 800, float y = 300) {
    enemySlots[0].E_X = x;
    enemySlots[0].E_Y = y;
    return SpawnBossObject(action, pattern, facing);
  }
  static AttackObject* Newest() { return NewestEnemyObject(); }
  // n frames of every enemy object's update.
  static void Frames(int n) { StepEnemyObjects(n); }
  // Runs frames until the object leaves `state` (at most `limit`); the frames run.
  static int FramesWhile(const AttackObject& o, int state, int limit) {
    int n = 0;
    while (o.state == state && n < limit) {
      Frames(1);
      ++n;
    }
    return n;
  }
  // Counts active orbs across the whole table, so tests reset powerOrbs first.
  static int Orbs() {
    int n = 0;
    for (const PowerOrb& o : powerOrbs) n += o.active != 0 ? 1 : 0;
    return n;
  }
  // Effects of kind 33, in slot order. In the star test the first mark is the centre one.
  static std::vector<const EffectSlot*> Marks() {
    std::vector<const EffectSlot*> out;
    for (const EffectSlot& e : effects)
      if (e.active != 0 && e.kind == 33) out.push_back(&e);
    return out;
  }
};

// ---------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------

struct SetUpCase {
  int action, pattern, facing, difficulty;
  int angle;
  int state;
  int sound;  // -1: none
};

// Headings use a 720-step table, two steps to a degree. Facing right, action 8 fans from 300 down
// by 16 per pattern, 300 - 16 * 4 = 236. Facing left, action 7 at 710 is 10 steps, so 5 degrees,
// short of a full turn.
constexpr SetUpCase kSetUps[] = {
    {8, 0, 1, DIFFICULTY_NORMAL, 300, ATTACK_ACTIVE, SE_SHOT05},
    {8, 1, 1, DIFFICULTY_NORMAL, 284, ATTACK_ACTIVE, SE_SHOT05},
    {8, 2, 1, DIFFICULTY_NORMAL, 268, ATTACK_ACTIVE, SE_SHOT05},
    {8, 3, 1, DIFFICULTY_NORMAL, 252, ATTACK_ACTIVE, SE_SHOT05},
    {8, 4, 1, DIFFICULTY_NORMAL, 236, ATTACK_ACTIVE, SE_SHOT05},
    {7, 0, 0, DIFFICULTY_NORMAL, 710, ATTACK_ACTIVE, SE_SHOT05},  // 5 degrees below the horizontal
    {16, 0, 0, DIFFICULTY_HARD, 610, ATTACK_ACTIVE, SE_SHOT05},
    {16, 1, 0, DIFFICULTY_HARD, 650, ATTACK_ACTIVE, SE_SHOT05},
    {16, 0, 1, DIFFICULTY_NORMAL, 450, ATTACK_ACTIVE, SE_SHOT05},
    {12, 0, 1, DIFFICULTY_NORMAL, 360, ATTACK_VANISHING, SE_SHOT06},
    {12, 12, 0, DIFFICULTY_NORMAL, 113, ATTACK_VANISHING, SE_SHOT06},
    {13, 0, 1, DIFFICULTY_NORMAL, 280, ATTACK_VANISHING, SE_SHOT06},
    {14, 0, 0, DIFFICULTY_NORMAL, 630, ATTACK_VANISHING, SE_SHOT06},
    {19, 0, 0, DIFFICULTY_NORMAL, 360, ATTACK_VANISHING, SE_SHOT06},
    {15, 0, 0, DIFFICULTY_NORMAL, 0, ATTACK_ACTIVE, SE_SHOT08},
    {20, 0, 0, DIFFICULTY_NORMAL, 0, ATTACK_ACTIVE, -1},
};

// Each spawn is checked on its own, with objects and spawn calls cleared. The velocity must be the
// heading's cosine and negated sine times the speed, with actions 15 and 20 excepted, and each
// spawn plays exactly its one sound or none.
TEST_F(Kind30Objects, SetUpGivesHeadingSpeedStateAndSpawnSound) {
  for (const SetUpCase& c : kSetUps) {
    SCOPED_TRACE(testing::Message() << "action " << c.action << " pattern " << c.pattern << " facing " << c.facing);
    ResetGlobal(attackObjects);
    ClearSpawnCalls();
    difficulty = static_cast<uint8_t>(c.difficulty);
    const AttackObject& o = Spawn(c.action, c.pattern, c.facing);
    EXPECT_EQ(o.state, c.state);
    if (c.action != 15 && c.action != 20) {
      EXPECT_EQ(o.angle, c.angle);
      EXPECT_FLOAT_EQ(o.velX, CosOf(c.angle) * o.speed);
      EXPECT_FLOAT_EQ(o.velY, NegSinOf(c.angle) * o.speed);
      EXPECT_GT(o.speed, 0);
    }
    // An empty list means the spawn played no sound at all.
    EXPECT_EQ(Sounds(), c.sound < 0 ? std::vector<double>{} : std::vector<double>{double(c.sound)});
  }
}

// Action 12 with pattern 1 gives a blast that never moves. It spawns one stage effect with
// arguments 0 and 76, is still active after 64 frames, and is freed within the next two.
TEST_F(Kind30Objects, AStandingBlastStaysHarmfulInPlace) {
  const AttackObject& o = Spawn(12, 1);
  EXPECT_EQ(o.state, ATTACK_ACTIVE);
  EXPECT_EQ(o.velX, 0);
  EXPECT_EQ(o.velY, 0);
  EXPECT_EQ(o.pattern, 1);
  EXPECT_EQ(o.roundHitbox, 1);
  EXPECT_EQ(o.kindFlag, 1);
  ASSERT_EQ(SpawnCallCount("SpawnStageEffect"), 1);
  EXPECT_EQ(SpawnCallsOf("SpawnStageEffect")[0].args[0], 0);
  EXPECT_EQ(SpawnCallsOf("SpawnStageEffect")[0].args[1], 76);
  const float x = o.posX;
  Frames(64);
  EXPECT_EQ(o.posX, x);
  EXPECT_EQ(o.state, ATTACK_ACTIVE);
  Frames(2);
  EXPECT_EQ(o.state, ATTACK_FREE) << "removed above age 64";
}

// Action 17 puts the star where twice its speed over 112 frames would carry it from the boss, 40
// px higher, and it waits there still. Nine marks show the spot: one on it and eight on a 96 px
// circle around it.
TEST_F(Kind30Objects, TheStarWaitsAtItsBurstPointBehindItsMarks) {
  const AttackObject& o = Spawn(17, 1, 1);
  const float x0 = enemySlots[0].E_X, y0 = enemySlots[0].E_Y;  // row 17 spawns on the boss
  EXPECT_EQ(o.angle, 440);
  EXPECT_FLOAT_EQ(o.speed, 1.55f);
  EXPECT_EQ(o.state, ATTACK_VANISHING);
  // The distance from the boss is 2 * 1.55 * 112 = 347.2 px along heading 440.
  EXPECT_NEAR(o.posX, x0 + 2 * CosOf(440) * 1.55f * 112, 1e-3);
  EXPECT_NEAR(o.posY, y0 + 2 * NegSinOf(440) * 1.55f * 112 - 40, 1e-3);
  EXPECT_EQ(o.velX, 0);
  EXPECT_EQ(EffectsOfKind(34), 1) << "the glow";
  const std::vector<const EffectSlot*> marks = Marks();
  ASSERT_EQ(marks.size(), 9u);
  EXPECT_EQ(marks[0]->x, o.posX);
  EXPECT_EQ(marks[0]->param2, 96);
  for (size_t k = 1; k < marks.size(); ++k) {
    EXPECT_NEAR(std::hypot(marks[k]->x - o.posX, marks[k]->y - o.posY), 96, 1e-3);
    EXPECT_EQ(marks[k]->param2, 88);
  }
  ClearSpawnCalls();
  // The burst makes 48 high effects of kind 28, 32 frames of shake and SE_SHOT07, and the age
  // starts again at 1.
  EXPECT_EQ(FramesWhile(o, ATTACK_VANISHING, 200), 113) << "bursts on the tick at age 112";
  EXPECT_EQ(o.age, 1);
  EXPECT_EQ(EffectCalls("SpawnHighEffect", 28), 48);
  EXPECT_EQ(shakeFrames, 32);
  EXPECT_EQ(Sounds(), std::vector<double>{SE_SHOT07});
}

// The chase height in patternArg chooses how far ahead the landing marks go: 369 gives 64 px and
// 370 gives 124 px. Both sit on y 460.
TEST_F(Kind30Objects, TheArcingBombMarksItsLandingByTheChaseHeight) {
  for (const auto& [height, offset] : {std::pair{369, 64.0f}, std::pair{370, 124.0f}}) {
    ResetGlobal(effects);
    enemySlots[0].patternArg = static_cast<uint16_t>(height);
    const AttackObject& o = Spawn(19, 0);
    const std::vector<const EffectSlot*> marks = Marks();
    ASSERT_EQ(marks.size(), 9u);
    EXPECT_EQ(marks[0]->x, o.posX + offset);
    EXPECT_EQ(marks[0]->y, 460);
  }
}

// ---------------------------------------------------------------------------
// Flight
// ---------------------------------------------------------------------------

TEST_F(Kind30Objects, ABoltSlowsHangsAndShootsOff) {
  // Twelve frames damp velX by 0.97 forty-eight times, four times a frame. It then holds for 24
  // frames and jumps to four times the held speed on the 37th frame, with one high effect of kind
  // 27.
  AttackObject& o = Spawn(8, 0);
  const float v0 = o.velX;
  Frames(12);
  EXPECT_NEAR(o.velX, v0 * std::pow(0.97f, 48), 1e-4);
  const float hanging = o.velX;
  Frames(24);
  EXPECT_FLOAT_EQ(o.velX, hanging);
  Frames(1);
  EXPECT_FLOAT_EQ(o.velX, 4 * hanging) << "the tick at age 36";
  EXPECT_EQ(EffectCalls("SpawnHighEffect", 27), 1);
  Frames(28);
  EXPECT_EQ(o.state, ATTACK_ACTIVE);
  Frames(1);
  EXPECT_EQ(o.state, ATTACK_FREE) << "removed above age 64";

  // A bolt set to ATTACK_BLOCKED is freed on the next frame and leaves one effect of kind 4.
  AttackObject& blocked = Spawn(7, 0);
  blocked.state = ATTACK_BLOCKED;
  Frames(1);
  EXPECT_EQ(blocked.state, ATTACK_FREE);
  EXPECT_EQ(EffectsOfKind(4), 1);
}

// A pattern-0 bomb launched straight ahead; the character far away.
TEST_F(Kind30Objects, BombsHomeOnlyWhileTheBossHasMoreThanTwoPhases) {
  // The character stands up and ahead at (800, 100). With three phases left the bomb's heading
  // leaves 0 and it rises toward the character; with two it keeps flying straight.
  for (const auto& [phases, homes] : {std::pair{3, true}, std::pair{2, false}}) {
    ResetGlobal(attackObjects);
    enemySlots[0].phasesLeft = static_cast<uint8_t>(phases);
    player.x = 800;
    player.y = 100;
    const AttackObject& o = Spawn(12, 0, 0, 400, 300);
    Frames(40);
    EXPECT_EQ(o.state, ATTACK_VANISHING);
    EXPECT_EQ(o.angle != 0, homes) << "phases " << phases;
    EXPECT_EQ(o.velY < 0, homes);
  }
}

// The bomb bursts at whichever comes first: the tick at age 52, passing below y 460, or coming
// within 24 px of the character. After the burst it stands still, active, with 32 high effects of
// kind 28, one stage effect and SE_SHOT07.
TEST_F(Kind30Objects, ABombBurstsAtAge52AtTheLineOrWithin24Px) {
  struct Case {
    const char* what;
    int action;
    float y;
    float dx, dy;  // the character from the object
    int frames;    // 0: before age 52
    bool near;
  };
  const Case cases[] = {
      {"the tick at age 52", 12, 100, -300, 0, 53, false},
      {"below y 460", 14, 430, -300, -300, 0, false},
      {"24 px from the character", 12, 100, 40, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetGlobal(attackObjects);
    // One phase left, so no homing bends the path.
    enemySlots[0].phasesLeft = 1;
    player.x = 0;
    player.y = 0;
    const AttackObject& o = Spawn(c.action, 0, 0, 400, c.y);
    // The character is set only after the spawn, at a fixed offset from where the bomb began.
    player.x = o.posX + c.dx;
    player.y = o.posY + c.dy;
    ClearSpawnCalls();
    const int n = FramesWhile(o, ATTACK_VANISHING, 100);
    if (c.frames > 0)
      EXPECT_EQ(n, c.frames);
    else
      EXPECT_LT(n, 52);
    if (c.action == 14) EXPECT_GT(o.posY, 460);
    if (c.near) {
      // Distances are taken on truncated coordinates. 576 is 24 squared, the burst radius.
      const int dx = TruncToInt32(o.posX) - TruncToInt32(player.x), dy = TruncToInt32(o.posY) - TruncToInt32(player.y);
      EXPECT_LT(dx * dx + dy * dy, 576);
    }
    EXPECT_EQ(o.state, ATTACK_ACTIVE);
    EXPECT_EQ(o.velX, 0);
    EXPECT_EQ(EffectCalls("SpawnHighEffect", 28), 32);
    EXPECT_EQ(SpawnCallCount("SpawnStageEffect"), 1);
    const std::vector<double> sounds = Sounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), SE_SHOT07), sounds.end());
    EXPECT_EQ(SpawnCallCount("SpawnEnemyAttackObject"), 0) << "no children on the normal difficulty";
  }
}

// On hard, a pattern-0 bomb's burst throws six action-12 bombs from frame 0, patterns 2 to 7, at
// its own x. The 120 frames after that show the children throwing none of their own.
TEST_F(Kind30Objects, OnHardAPatternZeroBombThrowsSixBombs) {
  difficulty = DIFFICULTY_HARD;
  enemySlots[0].phasesLeft = 1;
  const AttackObject& o = Spawn(12, 0, 0, 400, 100);
  ClearSpawnCalls();
  FramesWhile(o, ATTACK_VANISHING, 100);
  std::vector<double> patterns;
  for (const SpawnCall& c : SpawnCallsOf("SpawnEnemyAttackObject")) {
    // In the logged call, argument 1 is x, argument 4 is the action, argument 6 is the frame and
    // argument 8 is the pattern.
    EXPECT_EQ(c.args[4], 12) << "action";
    EXPECT_EQ(c.args[6], 0) << "frame";
    EXPECT_FLOAT_EQ(c.args[1], o.posX);
    patterns.push_back(c.args[8]);
  }
  EXPECT_EQ(patterns, (std::vector<double>{2, 3, 4, 5, 6, 7}));
  // The children fly and never throw again.
  ClearSpawnCalls();
  Frames(120);
  EXPECT_EQ(SpawnCallCount("SpawnEnemyAttackObject"), 0);
}

// The arcing bomb lands below y 460 with 48 frames of shake. Power 500 leaves 16 orbs behind, and
// one point less gives 28.
TEST_F(Kind30Objects, TheArcingBombCurvesDownAndDropsOrbs) {
  for (const auto& [powerBefore, orbs] : {std::pair{500, 16}, std::pair{499, 28}}) {
    ResetGlobal(powerOrbs);
    ResetGlobal(attackObjects);
    power = static_cast<uint16_t>(powerBefore);
    const AttackObject& o = Spawn(19, 0, 0, 400, 300);
    FramesWhile(o, ATTACK_VANISHING, 400);
    ASSERT_EQ(o.state, ATTACK_ACTIVE);
    EXPECT_GT(o.posY, 460);
    EXPECT_EQ(shakeFrames, 48);
    EXPECT_EQ(Orbs(), orbs) << "power " << powerBefore;
  }
}

// Mended: lowered past 0 the heading wraps to the end of the table.
TEST_F(Kind30Objects, TheArcingBombsHeadingWrapsBelowZero) {
  // From heading 4 at age 20, one frame lowers the heading by 8 at normal speed: 4 - 8 = -4, which
  // wraps to 716. In slow motion it is lowered by 2, giving 2.
  for (const auto& [slowed, angle] : {std::pair{false, 716}, std::pair{true, 2}}) {
    AttackObject& o = Spawn(19, 0, 0, 400, 100);
    o.age = 20;
    o.angle = 4;
    slowMotionFrames = slowed ? 10 : 0;
    Frames(1);
    EXPECT_EQ(o.angle, angle);
    EXPECT_FLOAT_EQ(o.velX, CosOf(angle) * o.speed);
  }
  slowMotionFrames = 0;
}

// The three columns of actions 10 and 11 stand 48 px apart, or 96 on hard. For action 10 the gap
// is straight down the screen.
TEST_F(Kind30Objects, TheTripleShotsColumnsStandApartAndGrowOnTicks) {
  for (int hard : {0, 1}) {
    for (int action : {10, 11}) {
      SCOPED_TRACE(testing::Message() << "action " << action << " hard " << hard);
      ResetGlobal(attackObjects);
      difficulty = hard != 0 ? DIFFICULTY_HARD : DIFFICULTY_NORMAL;
      const AttackObject& low = Spawn(action, 0);
      const AttackObject& mid = Spawn(action, 1);
      const AttackObject& high = Spawn(action, 2);
      const float gap = hard != 0 ? 96.0f : 48.0f;
      EXPECT_NEAR(std::hypot(mid.posX - low.posX, mid.posY - low.posY), gap, 1e-3);
      EXPECT_NEAR(std::hypot(high.posX - mid.posX, high.posY - mid.posY), gap, 1e-3);
      if (action == 10) EXPECT_FLOAT_EQ(mid.posY - low.posY, gap);
      EXPECT_EQ(mid.roundHitbox, 1);
      EXPECT_EQ(mid.kindFlag, 1);
    }
  }
  difficulty = DIFFICULTY_NORMAL;
  ResetGlobal(attackObjects);
  const AttackObject& mid = Spawn(10, 1);
  const AttackObject& side = Spawn(10, 0);
  const int w = mid.width, ws = side.width;
  slowMotionFrames = 10;
  // With slow motion, only sub-step 0 counts as a tick, so sub-steps 1 to 3 leave the width alone.
  // The tick then widens the middle column by 8 and the sides by 6.
  for (subStep = 1; subStep < 4; ++subStep) Frames(1);
  EXPECT_EQ(mid.width, w) << "not between ticks";
  subStep = 0;
  Frames(1);
  EXPECT_EQ(mid.width, w + 8);
  EXPECT_EQ(side.width, ws + 6);
  slowMotionFrames = 0;
}

// ---------------------------------------------------------------------------
// Contact
// ---------------------------------------------------------------------------

struct ContactCase {
  // The expected result of one touch: dx 0.5 means the speed was left alone, and sound is the
  // single sound played.
  const char* what;
  int action, pattern, facing;
  int state;         // the character's state after the common reaction
  float characterX;  // the object and the boss stand at 800
  float dx;
  int facingAfter;  // -1: unchanged
  int muteki, hitStop;
  bool point;
  int sound;
};

// The character stands 20 px left or right of the object, and the state shown is the one it is in
// when touched. The unused row 18 reacts like a plain bolt.
constexpr ContactCase kContacts[] = {
    {"bolt", 7, 0, 0, PSTATE_HURT, 780, 0.5f, -1, 0, 0, false, SE_DMG},
    {"bolt, down", 16, 0, 0, PSTATE_DOWN, 780, 0.5f, -1, 0, 0, false, SE_HIT01},
    {"column, standing", 10, 1, 0, PSTATE_STAND, 780, 0.5f, -1, 2, 0, true, SE_HIT03},
    {"column, hurt", 11, 1, 0, PSTATE_HURT, 780, -2, -1, 1, 4, true, SE_HIT03},
    {"column, down", 10, 1, 0, PSTATE_DOWN, 780, -2.5f, -1, 0, 24, true, SE_HIT01},
    {"bomb, hurt, right of it", 12, 0, 0, PSTATE_HURT, 820, 3, 1, 2, 24, true, SE_HIT03},
    {"bomb, hurt, left of it", 13, 0, 0, PSTATE_HURT, 780, -3, 0, 2, 24, true, SE_HIT03},
    {"standing blast, left of it", 12, 1, 0, PSTATE_HURT, 780, 3, 1, 2, 24, true, SE_HIT03},
    {"bomb, standing", 14, 0, 0, PSTATE_STAND, 780, 0.5f, -1, 32, 0, true, SE_DMG},
    {"star, down", 17, 0, 0, PSTATE_DOWN, 820, 3, 1, 2, 24, true, SE_HIT01},
    {"beam, hurt, left of the boss", 15, 0, 0, PSTATE_HURT, 780, -3, 0, 0, 32, true, SE_DMG},
    {"beam, standing", 15, 0, 0, PSTATE_STAND, 820, 0.5f, -1, 32, 16, true, SE_DMG},
    {"arcing bomb, hurt", 19, 0, 0, PSTATE_HURT, 820, 1, 1, 2, 24, true, SE_DMG},
    {"drop, hurt, facing left", 20, 0, 1, PSTATE_HURT, 780, -2, -1, 0, 28, true, SE_DMG},
    {"dash", 9, 0, 0, PSTATE_HURT, 780, 0.5f, -1, 0, 0, true, SE_DMG},
    {"unused row", 18, 0, 0, PSTATE_HURT, 780, 0.5f, -1, 0, 0, false, SE_DMG},
};

// HitPlayerKind30 is called directly with the object and the boss at x 800, bypassing any overlap
// test. Each case starts from cleared objects, effects, invincibility, hit stop, screen effect and
// freeze.
TEST_F(Kind30Objects, ContactTable) {
  for (const ContactCase& c : kContacts) {
    SCOPED_TRACE(c.what);
    ResetGlobal(attackObjects);
    ResetGlobal(effects);
    AttackObject& o = Spawn(c.action, c.pattern, c.facing);
    o.posX = 800;
    o.posY = 300;
    enemySlots[0].E_X = 800;
    PlayerRecord& r = player;
    r.x = c.characterX;
    r.y = 300;
    r.state = static_cast<uint8_t>(c.state);
    // Facing 1 when the character is right of the object; facingAfter shows which cases turn it.
    r.facing = c.characterX > 800 ? 1 : 0;  // facing the object
    r.dx = 0.5f;
    r.dy = 0;
    r.muteki = 0;
    r.hitStop = 0;
    r.launched = 0;
    screenEffectKind = 0;
    freezeFrames = 0;
    ClearSpawnCalls();
    if (c.action == 15) o.posX = 1200;  // the beam's centre lies far ahead
    HitPlayerKind30(o, r);
    EXPECT_FLOAT_EQ(r.dx, c.dx);
    if (c.facingAfter >= 0) EXPECT_EQ(r.facing, c.facingAfter);
    EXPECT_EQ(r.muteki, c.muteki);
    EXPECT_EQ(r.hitStop, c.hitStop);
    EXPECT_EQ(screenEffectKind == SCREEN_FX_POINT, c.point);
    EXPECT_EQ(Sounds(), std::vector<double>{double(c.sound)});
    if (c.action == 15) {
      EXPECT_EQ(o.posX, 800) << "the beam moves to the boss";
      EXPECT_EQ(freezeFrames, 16);
    }
    if (c.action == 19) {
      EXPECT_EQ(r.dy, -3);
      EXPECT_EQ(r.launched, 1);
    }
  }
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

struct Kind30ObjectDrawing : effect_draw::EffectLayerTest {
  // The same tables as above, with nothing placed; objects are built by hand and drawn through the
  // trace.
  void SetUp() override {
    EffectLayerTest::SetUp();
    LoadBossTables(KIND_BOSS_STAGE0, kSlot, FillMotionHeadersKind30, FillMotionFramesKind30);
    ClearSpawnCalls();
  }
  // Always reuses slot 300 and overwrites it with a fresh enemy-side object at (400, 200), heading
  // 100 and width 40, so each call replaces the previous object. The trails are filled so trail
  // draws have positions.
  static AttackObject& Object(int action, uint8_t state, int32_t age, int pattern = 0) {
    AttackObject& o = attackObjects[300];
    o = AttackObject{};
    o.side = SIDE_ENEMY;
    o.ownerKind = KIND_BOSS_STAGE0;
    o.action = static_cast<uint8_t>(action);
    o.state = state;
    o.age = age;
    o.pattern = static_cast<uint16_t>(pattern);
    o.angle = 100;
    o.width = 40;
    o.posX = 400;
    o.posY = 200;
    FillAttackObjectTrails(o);
    return o;
  }
  static std::vector<effect_draw::Drawn> Draw(AttackObject& o) {
    std::vector<effect_draw::Drawn> draws = TraceEnemyObject(o);
    effect_draw::ExpectWhite();
    return draws;
  }
};

// From age 2 the bolt draws one red additive trail image per age step, at 64, 48, 32, 16, before
// its untinted head. At age 0 only the head is drawn.
TEST_F(Kind30ObjectDrawing, ABoltShowsItsRedTrailOnceOldEnough) {
  for (const auto& [age, trail] : {std::pair{0, 0}, std::pair{2, 2}, std::pair{4, 4}}) {
    SCOPED_TRACE(testing::Message() << "age " << age);
    const std::vector<effect_draw::Drawn> draws = Draw(Object(7, ATTACK_ACTIVE, age));
    ASSERT_EQ(draws.size(), static_cast<size_t>(trail + 1));
    for (int i = 0; i < trail; ++i) {
      EXPECT_EQ(draws[i].blend, BLEND_ADD);
      EXPECT_EQ(draws[i].amount, 64 - 16 * i);
      EXPECT_EQ(draws[i].g, 0) << "red";
    }
    EXPECT_EQ(draws.back().image, "e_ef_14#0");
    EXPECT_EQ(draws.back().blend, BLEND_NONE);
    EXPECT_EQ(draws.back().g, 255);
  }
  AttackObject& far = Object(7, ATTACK_ACTIVE, 4);
  far.posX = 800 + 19;
  EXPECT_TRUE(Draw(far).empty()) << "culled 18 px outside the view";
}

// A flying bomb is tinted with green 255 on frame counters 0 and 1 and 128 on 2 and 3, so it
// changes every two frames.
TEST_F(Kind30ObjectDrawing, AFlyingBombBlinksEveryTwoFrames) {
  for (const auto& [frame, c] : {std::pair{0, 255}, std::pair{1, 255}, std::pair{2, 128}, std::pair{3, 128}}) {
    frameCounter = frame;
    const std::vector<effect_draw::Drawn> draws = Draw(Object(12, ATTACK_VANISHING, 0));
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].g, c) << "frame " << frame;
    EXPECT_EQ(draws[0].r, 255);
  }
  frameCounter = 0;
  EXPECT_TRUE(Draw(Object(12, ATTACK_ACTIVE, 0)).empty()) << "a burst is its effects";
  EXPECT_TRUE(Draw(Object(17, ATTACK_VANISHING, 0)).empty()) << "stars are never drawn";
}

// The side columns and a vanishing middle column draw nothing. The active middle column draws 12
// quads, each traced both as a draw and as a DrawSquare3D call.
TEST_F(Kind30ObjectDrawing, OnlyTheMiddleColumnDrawsItsTwelveQuads) {
  EXPECT_TRUE(Draw(Object(10, ATTACK_ACTIVE, 5, 0)).empty());
  EXPECT_TRUE(Draw(Object(10, ATTACK_VANISHING, 5, 1)).empty());
  ClearSpawnCalls();
  // width 40: w = 64; age 21: ring step 5, q = 379, r = 21.
  const std::vector<effect_draw::Drawn> draws = Draw(Object(11, ATTACK_ACTIVE, 21, 1));
  ASSERT_EQ(draws.size(), 12u);
  const std::vector<SpawnCall> quads = SpawnCallsOf("DrawSquare3D");
  ASSERT_EQ(quads.size(), 12u);
  struct Row {
    int half, tilt, spin, blend, amount, green;
    const char* image;
  };
  const Row rows[] = {
      {96, 120, 0, BLEND_ADD, 255, 0, "e_ef_08#0"},       {96, 240, 0, BLEND_ADD, 255, 0, "e_ef_08#0"},
      {76, 240, 304, BLEND_ALPHA, 128, 255, "e_ef_07#0"}, {76, 240, 504, BLEND_ALPHA, 128, 255, "e_ef_06#0"},
      {38, 240, 608, BLEND_ADD, 255, 255, "e_ef_07#0"},   {38, 240, 36, BLEND_ADD, 255, 255, "e_ef_06#0"},
      {70, 240, 304, BLEND_ADD, 255, 255, "e_ef_05#0"},   {70, 240, 504, BLEND_ADD, 255, 255, "e_ef_04#0"},
      {64, 240, 304, BLEND_ADD, 255, 255, "e_ef_05#0"},   {64, 240, 504, BLEND_ADD, 255, 255, "e_ef_04#0"},
      {40, 240, 304, BLEND_ADD, 175, 255, "e_ef_07#0"},   {40, 240, 504, BLEND_ADD, 175, 255, "e_ef_06#0"},
  };
  // In DrawSquare3D, argument 1 is the half size, 4 the heading, 5 the tilt and 6 the spin; every
  // quad shares heading 620.
  for (int k = 0; k < 12; ++k) {
    SCOPED_TRACE(testing::Message() << "quad " << k + 1);
    EXPECT_EQ(quads[k].args[1], rows[k].half);
    EXPECT_EQ(quads[k].args[4], 620) << "heading";
    EXPECT_EQ(quads[k].args[5], rows[k].tilt);
    EXPECT_EQ(quads[k].args[6], rows[k].spin);
    EXPECT_EQ(draws[k].blend, rows[k].blend);
    EXPECT_EQ(draws[k].amount, rows[k].amount);
    EXPECT_EQ(draws[k].g, rows[k].green);
    EXPECT_EQ(draws[k].image, rows[k].image);
  }
  // Kept: past age 400 the q clock runs negative and so do its spins.
  ClearSpawnCalls();
  Draw(Object(10, ATTACK_ACTIVE, 410, 1));
  // At age 410 the third quad's spin comes out at -160.
  EXPECT_EQ(SpawnCallsOf("DrawSquare3D")[2].args[6], -160);
}

}  // namespace
