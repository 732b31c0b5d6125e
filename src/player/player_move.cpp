// The character's free states: standing, walking, crouching and the air
// (states 0..3), the free flight of the prologue, and the boost (state 7) in
// its five kinds.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frontend/frontend_state.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "player/player_common.h"
#include "stage/camera.h"
#include "stage/resources.h"
#include "stage/sound.h"
#include "stage/terrain.h"

namespace {

// ---------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------

// The boost kinds, by pose: 0 and 4 neutral, 1 and 5 side dash, 2 back hop,
// 3 and 6 up, 7 dive.
enum BoostKind : uint8_t { BOOST_NEUTRAL, BOOST_SIDE_DASH, BOOST_BACK_HOP, BOOST_UP, BOOST_DIVE };
// Indexed by r.pose & 7: StartPlayerBoost sets poses 0..3 on the ground and 4..7 in the air, so an
// air boost with down held (pose 7) becomes the dive.
constexpr BoostKind kBoostKindOfPose[] = {BOOST_NEUTRAL, BOOST_SIDE_DASH, BOOST_BACK_HOP, BOOST_UP,
                                          BOOST_NEUTRAL, BOOST_SIDE_DASH, BOOST_UP,       BOOST_DIVE};
// Eight entries keep every value of the three-bit mask in range.
static_assert(std::size(kBoostKindOfPose) == 8);

// One row per BoostKind, all times counted in r.time ticks from the boost's start.
struct BoostRow {
  // Once r.time reaches this value, UpdatePlayerStateBehaviour ends the boost in the air or
  // standing state.
  int duration;
  int guardedUntil;        // muteki := 4 while time is below this, before the launch
  int slowFrom, slowTo;    // decelerated for these times before the launch (-1: never)
  // Launch runs only on the tick whose time equals this value, and AfterLaunch runs on every frame
  // after it.
  int launch;              // the launch tick
  bool chainsAfterLaunch;  // a further boost only once time has passed the launch
};
// Side dash, for example: muteki is held at 4 for times 0 and 1, the speed is braked for times
// 2..5, the launch comes at 6 and the boost ends at 28. The neutral row's -1 pair never matches
// because time starts at 0.
constexpr BoostRow kBoosts[] = {
    {16, 4, -1, -1, 4, false},  // neutral
    {28, 2, 2, 5, 6, false},    // side dash
    {96, 2, 2, 7, 8, true},     // back hop
    {38, 2, 2, 7, 8, false},    // up
    {156, 2, 2, 11, 12, true},  // dive
};
static_assert(std::size(kBoosts) == 5);

// Set at the launch toward the facing side.
constexpr float kSideDashSpeed = 4.5f;
// Set at the launch away from the facing side, so the hop goes backwards.
constexpr float kBackHopSpeed = 2.75f;

// ---------------------------------------------------------------------------
// Shared pieces
// ---------------------------------------------------------------------------

void AttackAndSpecialMove(PlayerRecord& r) {
  // Attack buttons are read before the special move runs, in flight and during the take-off delay.
  HandlePlayerAttackButtons(r);
  RunPlayerSpecialMove(r);
}

// The ring of a double jump or an air crouch, written straight into the first
// free ambient record (none: nothing).
void PlaceJumpRing(const PlayerRecord& r, int param) {
  // The first inactive slot is filled and the loop ends; with every slot active no ring appears.
  for (EffectSlot& a : ambientParticles) {
    if (a.active != 0) continue;
    a.kind = 501;
    a.x = r.x;
    a.y = r.y + 58;
    a.life = 24;
    a.param = param;
    a.active = 1;
    return;
  }
}

// With both sides held, left is tested last and wins.
void FaceHeldDirection(PlayerRecord& r) {
  if (gameHoldRight > 0) r.facing = 0;
  if (gameHoldLeft > 0) r.facing = 1;
}

// ---------------------------------------------------------------------------
// Take-off
// ---------------------------------------------------------------------------

// The landing point of a launched enemy, stepped on a copy of its slot: the
// copy must stay defeated and airborne through all 11 steps.
void AimLauncherJump(PlayerRecord& r) {
  // No target leaves dx as it was.
  const EnemySlot* target = EnemyAt(lastEnemyTarget);
  if (target == nullptr) return;  // no target: dx stays
  EnemySlot copy = *target;
  // Simulated: the copy moves, nothing else in the game changes.
  bool stays = true;
  // The loop stops early on the first step that leaves the copy out of the defeated, airborne
  // state.
  for (int step = 0; step < 11 && stays; ++step) {
    UpdateDefeatedEnemy(copy, true);
    // While hit stop lasts, the copy's time does not advance.
    if (copy.hitStop > 0)
      copy.hitStop -= 1;
    else
      copy.E_TIME += 1;
    // The guard counter moves one step toward zero from either sign.
    if (copy.guard > 0) copy.guard -= 1;
    if (copy.guard < 0) copy.guard += 1;
    stays = copy.state == ENEMY_DEFEATED && copy.airborne != 0;
  }
  // The gap is spread over 52 ticks: an enemy landing 104 units to the right gives dx = 2.
  r.dx = stays ? (copy.E_X - r.x) / 52 : 0.0f;
}

// Called when the take-off delay set by PressJump runs out. A launcher jump rises harder and
// starts 44 slow-motion frames, while a plain jump rises at the fall-speed cap with pose 1.
void TakeOff(PlayerRecord& r) {
  if (r.launcherJump) {
    r.dy = -15.8f;
    slowMotionFrames = 44;
    AimLauncherJump(r);
  } else {
    r.dy = -fallSpeedCap;
    r.pose = 1;
  }
  r.jumpf = 1;
  r.slopef = 0;
  r.k_landf = 0;
  r.hoverTime = MarkedEventIs(5) || MarkedEventIs(8) ? 16 : 12;
  // Resetting time restarts the rising dust that DriveOnFoot spawns during the first 16 ticks.
  r.time = 0;
  SpawnTakeoffDust(r);
  PlaySoundEffect(SE_JUMP, PLAY_BACKGROUND);
}

// ---------------------------------------------------------------------------
// Flight
// ---------------------------------------------------------------------------

void DriveFlight(PlayerRecord& r) {
  const bool up = gameHoldUp > 0, down = gameHoldDown > 0;
  const bool right = gameHoldRight > 0, left = gameHoldLeft > 0;
  // Headings run 720 to a turn (0 right, 180 up, 360 left, 540 down, odd multiples of 90
  // diagonal). A heading of -1 means opposite or no keys, giving zero target speeds so the
  // character coasts to rest.
  int heading = -1;
  if (right && !left) {
    heading = up ? 90 : down ? 630 : 0;
    r.facing = 0;
  } else if (left && !right) {
    heading = up ? 270 : down ? 450 : 360;
    r.facing = 1;
  } else if (up && !down) {
    heading = 180;
  } else if (down && !up) {
    heading = 540;
  }
  float tx = 0, ty = 0;
  if (heading >= 0) {
    // Without a heading the sprite keeps its last angle.
    r.spriteAngle = static_cast<uint16_t>(heading);
    tx = CosOf(heading) * playerFlightSpeed;
    ty = NegSinOf(heading) * playerFlightSpeed;
  }
  if (PlayerTick()) {
    r.time += 1;
    if (r.moveActive) r.moveTime += 1;
  }
  AttackAndSpecialMove(r);
  // Needs a fresh press and a full 100 on the sub gauge.
  if (gameHoldButton4 == 1 && subGauge >= 100) StartPlayerBoost(r);
  // When the vertical speed changes sign, time restarts so the flight air cells begin their rise
  // or fall sequence again.
  const float oldDy = r.dy;
  r.dx = ApproachValue(32, r.dx, tx);
  r.dy = ApproachValue(32, r.dy, ty);
  if (r.state == PSTATE_AIR && ((oldDy < 0 && r.dy > 0) || (oldDy > 0 && r.dy < 0))) r.time = 0;
}

// ---------------------------------------------------------------------------
// On foot and in the air
// ---------------------------------------------------------------------------

void DropThroughBridge(PlayerRecord& r) {
  const TerrainLine* line = TerrainLineAt(r.slopenum);
  // Only a bridge line can be dropped through.
  if (line == nullptr || line->type != TERRAIN_BRIDGE) return;  // any other line: nothing
  r.state = r.action = PSTATE_AIR;
  r.jumpf = 1;
  r.crouching = 0;
  r.time = 0;
  dropThrough = 1;
  r.commandWindow = 0;
  // The small downward speed and offset take the character off the line it stood on.
  r.dy = 0.25f;
  r.y += 0.25f;
  r.hoverTime = 0;
}

void PressJump(PlayerRecord& r) {
  // Down with jump on the ground drops through a bridge instead of jumping.
  if (gameHoldDown > 0 && r.jumpf == 0) {
    DropThroughBridge(r);
    return;
  }
  if (r.j_num != 0) return;  // the double jump is used
  // The air crouch does not use up the double jump. A later jump from it sets j_num but clears
  // k_landf instead of drawing a ring.
  if (gameHoldDown > 0 && r.jumpf && !r.k_landf) {
    // The air crouch: the character stops and hangs where it is.
    r.k_landf = 1;
    r.airCrouchTime = 12;
    r.crouching = 1;
    r.state = r.action = PSTATE_CROUCH;
    r.time = 0;
    r.dx = r.dy = 0;
    PlaceJumpRing(r, 1);
    return;
  }
  r.state = r.action = PSTATE_AIR;
  // The real take-off comes 6 ticks later, when DriveOnFoot counts this down and calls TakeOff.
  r.takeoffTimer = 6;
  r.muteki = 10;
  r.launcherJump = 0;
  if (r.jumpf) {
    r.j_num = 1;
    if (r.k_landf)
      r.k_landf = 0;
    else
      PlaceJumpRing(r, 0);
  } else {
    r.j_num = 0;
    r.k_landf = 0;
  }
}

void DriveOnFoot(PlayerRecord& r) {
  const bool tick = PlayerTick();
  const bool moveRuns = r.moveActive != 0;
  // Moves 52 and 57 keep the facing while walking, and moves 58 and so on stop walking altogether;
  // move 58 still turns to the held side.
  const bool keepsFacing = moveRuns && (r.moveCode == 52 || r.moveCode == 57);
  const bool cannotWalk =
      moveRuns && (r.moveCode == 58 || r.moveCode == 59 || r.moveCode == 61 || r.moveCode == 64 || r.moveCode == 65);

  // Letting go of down, or being airborne, ends a crouch, except during message input or an air
  // crouch. standUpTime 12 drives the stand-up cells in StandCell.
  if (r.state == PSTATE_CROUCH && inputMode != INPUT_MESSAGE && !r.k_landf && (gameHoldDown == 0 || r.jumpf)) {
    r.crouching = 0;
    r.standUpTime = 12;
    r.state = r.action = r.jumpf ? PSTATE_AIR : PSTATE_STAND;
  }

  // Scripted AutoMove walking counts only while windowAnim is 0. Both keys held cancel each other.
  const bool scriptedWalk = windowAnim == 0;
  int direction = 0;
  if ((gameHoldRight > 0 && gameHoldLeft == 0) || (AutoMove_R[0] > 0 && scriptedWalk))
    direction = 1;
  else if ((gameHoldLeft > 0 && gameHoldRight == 0) || (AutoMove_L[0] > 0 && scriptedWalk))
    direction = -1;
  if (cannotWalk) {
    if (r.moveCode == 58 && direction != 0) r.facing = direction > 0 ? 0 : 1;
    direction = 0;
  }
  // Only a grounded, upright character outside the take-off delay switches between walking and
  // standing.
  const bool walker = r.jumpf == 0 && !r.crouching && r.takeoffTimer == 0;
  float target = 0;
  if (direction != 0) {
    target = static_cast<float>(direction) * playerFlightSpeed;
    if (!keepsFacing) r.facing = direction > 0 ? 0 : 1;
    if (walker) {
      // Time resets only when starting from standing, so an ongoing walk cycle continues.
      if (r.state == PSTATE_STAND) r.time = 0;
      r.state = r.action = PSTATE_MOVE;
    }
  } else if (walker && (r.state == PSTATE_MOVE || r.state == PSTATE_AIR)) {
    r.state = r.action = PSTATE_STAND;
    r.time = 0;
  }

  // A crouch brings the horizontal speed toward zero.
  if (r.state == PSTATE_CROUCH) {
    target = 0;
  } else if (gameHoldDown > 0 && r.jumpf == 0 && r.takeoffTimer == 0) {
    r.crouching = 1;
    r.state = r.action = PSTATE_CROUCH;
    r.time = 0;
  }

  if (tick) {
    r.time += 1;
    if (r.moveActive) r.moveTime += 1;
  }

  // During the take-off delay the function returns early, so the jump, boost and super inputs are
  // not read.
  if (r.takeoffTimer != 0) {
    if (tick) r.takeoffTimer -= 1;
    if (r.takeoffTimer > 0) {
      // A double jump stalls the fall until it takes off.
      if (r.jumpf) r.dy = ApproachValue(4, r.dy, 0);
      // Speed approaches the target at rate 44 in the air and 24 on the ground; tiny leftovers
      // snap to zero.
      r.dx = ApproachValue(r.jumpf ? 44 : 24, r.dx, target);
      if (std::fabs(r.dx) < 0.05f) r.dx = 0;
    } else {
      TakeOff(r);
    }
    AttackAndSpecialMove(r);
    return;
  }

  if (gameHoldButton3 == 1) PressJump(r);

  // The air crouch ends once airCrouchTime is below 8 and y differs from trailY[4].
  if (r.k_landf && r.airCrouchTime < 8 && r.y != r.trailY[4]) {
    r.k_landf = 0;
    r.crouching = 0;
    r.time = 0;
    r.state = r.action = r.jumpf ? PSTATE_AIR : PSTATE_STAND;
  }

  if (gameHoldButton4 == 1 && BoostAvailable(r)) StartPlayerBoost(r);

  // The rate is 48 in the air and 8 on the ground.
  r.dx = ApproachValue(r.jumpf == 1 ? 48 : 8, r.dx, target);
  if (std::fabs(r.dx) < 0.01f) r.dx = 0;

  HandlePlayerAttackButtons(r);
  // Tested again after the attack buttons, which may have started the super
  // on the same press.
  if (gameHoldButton6 == 1) {
    if (SuperMayStart(r, EquippedSuperId(r))) StartPlayerAttack(r, ATTACK_EQUIPPED_SUPER);
  }
  RunPlayerSpecialMove(r);

  // Dust every other tick of the first 16 while rising, with a parameter that shrinks from 8 at
  // time 0 to 1 at time 14.
  if (tick && r.jumpf && r.dy < 0 && r.time < 16 && r.time % 2 == 0)
    SpawnEffect(20, 24, r.x, r.y + 30, 8 - r.time / 2, 0, 0);
}

// ---------------------------------------------------------------------------
// The boost
// ---------------------------------------------------------------------------

void SpawnBoostDust(const PlayerRecord& r, int param) {
  SpawnEffect(20, 24, r.x, r.y + 16, param, static_cast<uint16_t>(RandomInt(719)), 0);
}

// The launch lifts the character off its line (taking off with dust first
// when it asks for it and the character stands): no hover, no launcher jump.
void Lift(PlayerRecord& r, bool takeOff) {
  // The take-off dust appears only when starting from the ground.
  if (takeOff && r.jumpf == 0) {
    r.jumpf = 1;
    SpawnTakeoffDust(r);
  }
  r.hoverTime = 0;
  r.launcherJump = 0;
  r.slopef = 0;
}

// Runs once per boost, on the launch tick.
void Launch(PlayerRecord& r, BoostKind kind) {
  const bool left = r.facing != 0;
  switch (kind) {
    case BOOST_NEUTRAL:
      r.hoverTime = 0;
      r.spriteAngle = left ? 360 : 0;
      break;
    case BOOST_SIDE_DASH:
      Lift(r, false);
      r.dy = 0;
      r.spriteAngle = left ? 360 : 0;
      r.dx = left ? -kSideDashSpeed : kSideDashSpeed;
      break;
    case BOOST_BACK_HOP:
      Lift(r, true);
      r.dy = -2;
      r.dx = left ? kBackHopSpeed : -kBackHopSpeed;
      r.spriteAngle = left ? 630 : 450;
      break;
    case BOOST_UP:
      Lift(r, true);
      // The up boost drifts sideways only while a side key is held.
      if (gameHoldLeft > 0 || gameHoldRight > 0) r.dx = left ? -1.0f : 1.0f;
      r.dy = -3.5f;
      r.spriteAngle = 180;
      break;
    case BOOST_DIVE:
      // The dive forces jumpf itself, with no take-off dust.
      r.jumpf = 1;
      Lift(r, false);
      r.dx = 0;
      r.dy = 5;
      r.spriteAngle = 540;
      break;
  }
  SpawnPlayerPuff(r);
  PlaySoundEffect(SE_JUMP, PLAY_BACKGROUND);
  PlaySoundEffect(SE_BURST, PLAY_BACKGROUND);
  if (!MarkedEventIs(3)) IncrementCapped(r.airBoosts);
  if (!BoostsFree()) {
    // Rounds the gauge down to a multiple of 100. With StartPlayerBoost's cut, 250 becomes 150 at
    // the start and 100 here.
    subGauge = static_cast<uint16_t>(subGauge / 100 * 100);
    subGaugeMark = subGauge;
    subGaugeFlashFrames = 12;
  }
  IncrementCapped(resultCountA);
  if (gameMode == GAME_MODE_ENBU) {
    IncrementCapped(burstChainCount);
    IncrementCapped(burstJumpCount);
  }
}

// The dive meets the ground: a quake, rocks thrown up and dust.
void DiveLanding(PlayerRecord& r) {
  // Setting time to 144 stops AfterLaunch from calling this again, and leaves 12 ticks before the
  // dive's 156.
  r.time = 144;
  shakeFrames = 24;
  for (int k = 0; k < 16; ++k) {
    const int speed = RandomInt(48);
    // Sixteen rocks at headings 0, 24, ... 360; k / 8 gives 0 to the first eight and 1 to the
    // rest.
    SpawnMovingEffect(24 * k, 15, r.x, r.y + 32, 1.0f + 0.025f * static_cast<float>(speed), 32, 1, k / 8, 0);
  }
  for (int j = 0; j < 3; ++j) {
    SpawnEffect(20, 24, r.x - 16, r.y + 18 + static_cast<float>(j), 12, 0, 0);
    SpawnEffect(20, 24, r.x + 16, r.y + 18 + static_cast<float>(j), 12, 0, 0);
  }
  PlaySoundEffect(SE_SHOT04, PLAY_BACKGROUND);
}

// Runs on every frame after the launch tick, not only on ticks.
void AfterLaunch(PlayerRecord& r, BoostKind kind) {
  switch (kind) {
    case BOOST_NEUTRAL: break;
    case BOOST_SIDE_DASH:
      if (r.time >= 11) {
        // Friction applies once per quarter step.
        for (int i = 0; i < PlayerQuarterSteps(); ++i) r.dx *= 0.98f;
        r.land = 12;
      }
      break;
    case BOOST_BACK_HOP:
      if (r.jumpf == 0) {
        // A landing after time 17 jumps time to at least 84, leaving 12 ticks of the 96.
        if (r.time >= 17) r.time = std::max(r.time, 84);
        Decelerate(12, r.dx);
        Decelerate(12, r.dy);
      } else {
        // Gravity is 0.16 per frame, or 0.04 in slow motion, capped at a fall of 4.
        r.dy = std::min(4.0f, r.dy + (PlayerSlowMotion() ? 0.04f : 0.16f));
        r.dx = ApproachValue(128, r.dx, 0);
      }
      break;
    case BOOST_UP:
      if (r.time >= 15) r.dy += PlayerSlowMotion() ? 0.05f : 0.2f;
      break;
    case BOOST_DIVE:
      if (r.jumpf == 0) {
        if (r.time < 144) DiveLanding(r);
        Decelerate(12, r.dx);
        Decelerate(12, r.dy);
      }
      break;
  }
}

void BoostDust(const PlayerRecord& r, BoostKind kind) {
  // Dust spawns only on ticks.
  if (!PlayerTick()) return;
  const int t = r.time;
  switch (kind) {
    case BOOST_SIDE_DASH:
      if (t >= 6 && t <= 12 && r.jumpf == 0)
        for (int i = 0; i < 3; ++i) SpawnBoostDust(r, 16);
      break;
    case BOOST_BACK_HOP:
      // Even ticks 8..24 give parameters 12 down to 4.
      if (t >= 8 && t <= 24 && t % 2 == 0) SpawnBoostDust(r, 16 - t / 2);
      break;
    case BOOST_UP:
      if (t >= 6 && t <= 12) SpawnBoostDust(r, 12 - t);
      break;
    case BOOST_NEUTRAL:
    case BOOST_DIVE: break;
  }
}

}  // namespace

// Brings v toward zero and clears it once its size falls below stopBelow.
void Decelerate(int k, float& v, float stopBelow) {
  v = ApproachValue(k, v, 0);
  if (std::fabs(v) < stopBelow) v = 0;
}

void SpawnTakeoffDust(const PlayerRecord& record) {
  const int right = RandomInt(4);
  SpawnMovingEffect(0, 20, record.x + 8, record.y + 30, 0.1f, 24, 1, 8 + right, 0);
  const int left = RandomInt(4);
  SpawnMovingEffect(360, 20, record.x - 8, record.y + 30, 0.1f, 24, 1, 8 + left, 0);
  SpawnEffect(20, 24, record.x, record.y + 30, 8, 0, 0);
}

void DrivePlayerActions(PlayerRecord& record) {
  if (record.flightMode)
    DriveFlight(record);
  else
    DriveOnFoot(record);
}

// Also called from UpdatePlayerStateBehaviour to chain a boost, restarting time at 0. The gauge
// loses 50 after rounding down to a hundred, never below 0.
void StartPlayerBoost(PlayerRecord& record) {
  PlayerRecord& r = record;
  r.state = PSTATE_RECOVER;
  r.action = PBST;
  r.dx = r.dy = 0;
  r.time = 0;
  r.commandWindow = 0;
  r.muteki = 16;
  r.moveActive = 0;
  if (!BoostsFree()) {
    subGauge = static_cast<uint16_t>(std::max(0, subGauge / 100 * 100 - 50));
    subGaugeMark = subGauge;
    subGaugeFlashFrames = 24;
  }
  const bool down = gameHoldDown > 0, up = gameHoldUp > 0;
  const bool side = gameHoldLeft > 0 || gameHoldRight > 0;
  // Air poses are the ground ones plus 4; down beats up, and up beats a side.
  if (r.jumpf)
    r.pose = down ? 7 : up ? 6 : side ? 5 : 4;
  else
    r.pose = down ? 2 : up ? 3 : side ? 1 : 0;
  FaceHeldDirection(r);
}

void UpdatePlayerStateBehaviour(PlayerRecord& record) {
  PlayerRecord& r = record;
  const bool tick = PlayerTick();
  // k_landf is cleared during the first two ticks of a boost.
  if (r.time < 2) r.k_landf = 0;
  const BoostKind kind = kBoostKindOfPose[r.pose & 7];
  const BoostRow& row = kBoosts[kind];

  // Requiring a tick makes Launch run once, since time stays at the launch value across non-tick
  // frames. On those frames none of the three branches runs.
  const bool launching = tick && r.time == row.launch;
  if (r.time < row.launch) {
    if (r.time < row.guardedUntil) r.muteki = 4;
    if (r.time >= row.slowFrom && r.time <= row.slowTo) {
      Decelerate(32, r.dx);
      Decelerate(32, r.dy);
    }
  } else if (launching) {
    Launch(r, kind);
  } else if (r.time > row.launch) {
    AfterLaunch(r, kind);
  }

  // Back hop and dive open the chain only after the launch tick, the others from it. The launching
  // frame itself never chains.
  const bool chainOpen = row.chainsAfterLaunch ? r.time > row.launch : r.time >= row.launch;
  if (chainOpen && !launching && gameHoldButton4 == 1 && BoostAvailable(r)) {
    StartPlayerBoost(r);
    return;
  }

  BoostDust(r, kind);
  HandlePlayerAttackButtons(r);
  if (tick) r.time += 1;
  // Checked after the increment, so a boost ends exactly when time reaches the duration, for
  // example at 28 for the side dash.
  if (r.time == row.duration) {
    r.state = r.action = r.jumpf ? PSTATE_AIR : PSTATE_STAND;
    r.time = 0;
    // Leaves at least 16 frames of muteki and halves the speed on the way out.
    if (r.muteki < 16) r.muteki = 16;
    r.dx *= 0.5f;
    r.dy *= 0.5f;
  }
}
