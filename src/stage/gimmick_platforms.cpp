// The platforms: seesaws (launcher and balance), the floating island of a
// boss fight, the pendulum platform (a raft outside stage 3), lifts and
// falling blocks. Each owns terrain line `trait` of the area and rewrites it
// as it moves; riders are kept on it with the character's 24 x 64 box.
#include <cmath>
#include <cstring>
#include <numbers>

#include "effects/effects.h"
#include "frame/frame_state.h"
#include "platform/random.h"
#include "stage/camera.h"
#include "stage/gimmick_common.h"
#include "stage/gimmicks.h"
#include "stage/scenario.h"
#include "stage/sound.h"
#include "stage/terrain.h"

namespace {

constexpr int RIDER_W = 24, RIDER_H = 64;
constexpr int THROWN_POSE = 69;  // the character's pose of being thrown by a seesaw

// quipOnceFlags entries of the platforms.
constexpr int QUIP_ONCE_BLOCK = 0;
constexpr int QUIP_ONCE_LIFT_OPENS = 1;  // also the island's throw-off
constexpr int QUIP_ONCE_LIFT2_OPENS = 2;
constexpr int QUIP_ONCE_RAFT = 3;  // also the island's sinking

bool Slow() { return slowMotionFrames > 0; }
void SayOnce(int entry, int line) {
  if (quipOnceFlags[entry] != 0) return;
  quipOnceFlags[entry] = 1;
  TriggerQuip(0, line);
}
float F(uint32_t v) { return static_cast<float>(static_cast<int32_t>(v)); }

// The line a platform owns. One whose index lies past the table (only a map
// file can give one) works on a blank line of its own, rewritten every frame,
// that no actor can stand on.
TerrainLine& LineOf(const GimmickInstance& g) {
  if (TerrainLine* line = OwnedLine(g)) return *line;
  static TerrainLine blank;
  std::memset(&blank, 0, sizeof blank);
  return blank;
}

bool HasLine(const GimmickInstance& g) { return OwnedLine(g) != nullptr; }

// The character stands on the platform's line.
bool StandsOn(const GimmickInstance& g) { return HasLine(g) && player.slopef != 0 && player.slopenum == g.trait; }
bool StandsOnFromGround(const GimmickInstance& g) { return player.jumpf == 0 && StandsOn(g); }

// Keeps the character, and for some platforms the boss in slot 0, on the line.
void KeepPlayerOn(const GimmickInstance& g) {
  if (StandsOn(g)) FollowGroundLine(player.y, RIDER_W, player.x, RIDER_H, player.slopef, player.slopenum);
}
void KeepRidersOn(const GimmickInstance& g) {
  KeepPlayerOn(g);
  EnemySlot& boss = enemySlots[0];
  if (HasLine(g) && boss.onGround != 0 && boss.groundLine == g.trait)
    FollowGroundLine(boss.E_Y, RIDER_W, boss.E_X, RIDER_H, boss.onGround, boss.groundLine);
}

// The end points of a line of half length h through (cx, cy) at its angle.
void PlaceLineAtAngle(TerrainLine& line, float cx, float cy, float h) {
  const float c = CosOf(line.angle) * h, s = NegSinOf(line.angle) * h;
  line.x1 = LineCoord(cx - c);
  line.y1 = LineCoord(cy - s);
  line.x2 = LineCoord(cx + c);
  line.y2 = LineCoord(cy + s);
}

// ---- Seesaw -------------------------------------------------------------------

bool OnLaunchSpot(const GimmickInstance& g, const TerrainLine& line) {
  if (!HasLine(g) || line.angle != 60) return false;
  if (g.facing == 0) return F(line.x1) + 96 <= player.x && player.x < F(line.x2) + 16 && inputMode == INPUT_GAME;
  return StandsOn(g) && F(line.x1) <= player.x && player.x < F(line.x1) + 96;
}

uint16_t StepToward4(uint16_t param) { return param < 4 ? param + 1 : param > 4 ? param - 1 : param; }

void BalanceSeesaw(GimmickInstance& g, TerrainLine& line) {
  const int d = TruncToInt32(player.x - g.x);
  const bool standing = StandsOnFromGround(g);
  if (standing && d >= -18 && d <= 18) {
    if (G_TIME % 16 == 1) g.param = StepToward4(g.param);
  } else if (standing) {
    const int p = 4 - d / 18;
    g.param = static_cast<uint16_t>(p < 0 ? 0 : p > 8 ? 8 : p);
  } else if (G_TIME % 16 == 1 && subStep == 0) {
    g.param = StepToward4(g.param);
  }
  if (g.param != 4) {
    int a = WrapAngle(line.angle + g.param - 4);
    if (a > 540 && a < 660) a = 660;
    if (a > 60 && a < 180) a = 60;
    line.angle = a;
  }
  KeepPlayerOn(g);
}

// The launcher throws the gimmicks' rolling rock, if one is in play.
void ThrowRock() {
  for (AttackObject& rock : attackObjects) {
    if (rock.state != ATTACK_ACTIVE || rock.side != SIDE_ENEMY || rock.ownerKind != 1 || rock.action != 11) continue;
    rock.state = ATTACK_ACTIVE;
    rock.age = 0;
    rock.noTerrain = 1;
    rock.airborne = 1;  // falls (and meets the terrain again) only while airborne
    rock.onGround = 0;
    rock.posY -= 140;
    rock.velX = CosOf(70) * 7.25f;
    rock.velY = NegSinOf(70) * 6.75f;
    cameraTargetX = 1200;
    cameraTargetY = 200;
    cameraMode = CAMERA_HOLD;
    return;
  }
}

void ThrowPlayer(const TerrainLine& line) {
  player.jumpf = 1;
  player.slopef = 0;
  player.state = PSTATE_AIR_ATTACK;
  const float v = 5.8f - (player.x - F(line.x1)) * 0.02f;
  player.dx = CosOf(70) * v;
  player.dy = NegSinOf(70) * v - 1.5f;
}

void UpdateSeesaw(GimmickInstance& g) {
  TerrainLine& line = LineOf(g);
  const float h = static_cast<float>(line.prevLine);
  if (g.state == 1) {
    PlaceLineAtAngle(line, g.x, g.y, h);
    // The launch spot is looked for only while the seesaw rests: during a
    // throw the character would find it again under its thrown pose.
    if (g.facing == 0) line.group = 128;
    OfferGimmickTap(g, OnLaunchSpot(g, line), 2);
    if (g.state == 1 && g.facing != 0) BalanceSeesaw(g, line);
    return;
  }
  if (g.state != 2) return;
  player.facing = 0;
  // Written only until the throw: the launcher is a balance seesaw from then
  // on, and 1 - facing would turn the thrown pose's launcher branch off.
  if (g.timer < 48) player.tmp1 = 1 - g.facing;
  if (OnTick() && g.timer == 1) StartPlayerAttack(player, THROWN_POSE);
  if (OnTick() && g.timer == 12) {
    const float x = player.x;
    player.x = F(line.x2) - 28;
    SpawnAmbientParticle(8, static_cast<int32_t>(line.y2));
    player.x = x;
  }
  if (OnTick() && g.timer == 48) {
    line.angle = 660;
    PlaceLineAtAngle(line, g.x, g.y, h);
    GimmickSound(SE_SHOT04);
    if (g.facing == 0) {
      ThrowRock();
      line.group = 0;
      g.facing = 1;
    } else {
      KeepPlayerOn(g);
      ThrowPlayer(line);
    }
  }
  if (g.timer >= 64) g.state = 1;
}

// ---- Floating island ----------------------------------------------------------

constexpr int TILT_TURN = 5400;  // the island's tilt: 1/15 degree
constexpr float SINK_DEPTH = 1150;

// Where the island's drops fall from: its two ends, alternately. The drops are
// ours: kind 20 falling straight down at a fixed pace, no random draw.
void IslandDrops(const GimmickInstance& g, const TerrainLine& line, int count) {
  for (int i = 0; i < count; ++i) {
    const float x = i % 2 == 0 ? F(line.x1) : F(line.x2);
    SpawnMovingEffect(540, 20, x, g.y, 1.0f + 0.25f * static_cast<float>(i / 2 % 4), 32, 1, 24, 0);
  }
}

// Twenty splashes along the water line of the arena (their look is ours).
void IslandSplashes() {
  for (int k = 0; k < 20; ++k)
    SpawnHighEffect(103, 32, static_cast<float>(mapHalfWidthPx - 475 + 50 * k), static_cast<float>(waterLevel), 24, 0,
                    0);
}

void PlaceIslandFlat(const GimmickInstance& g, TerrainLine& line) {
  const float half = static_cast<float>(line.prevLine) * 32 + 4;
  line.x1 = LineCoord(g.x - half);
  line.x2 = LineCoord(g.x + half);
  line.y1 = line.y2 = LineCoord(g.y);
}

void PlaceIslandTilted(const GimmickInstance& g, TerrainLine& line) {
  const double half = static_cast<double>(line.prevLine) * 32 + 4;
  const double r = static_cast<double>(line.angle) * std::numbers::pi / 2700;
  line.x1 = LineCoord(static_cast<float>(g.x - std::cos(r) * half));
  line.y1 = LineCoord(static_cast<float>(g.y + std::sin(r) * half));
  line.x2 = LineCoord(static_cast<float>(g.x + std::cos(r) * half));
  line.y2 = LineCoord(static_cast<float>(g.y - std::sin(r) * half));
}

// The tilt while weighing stays within 200 units either way.
int LimitWeighing(int t) {
  if (t > 4800 && t < 5200) return 5200;
  if (t > 200 && t < 900) return 200;
  return t;
}
// Tipped by the boss it reaches 300 units either way.
int LimitTipped(int t) {
  if (t > 4800 && t < 5100) return 5100;
  if (t > 300 && t < 900) return 300;
  return t;
}

bool SpecialRunning() { return activeSpecials[0].active != 0; }

void WeighIsland(GimmickInstance& g, TerrainLine& line) {
  const EnemySlot& boss = enemySlots[0];
  if (player.hitStop > 0 || boss.hitStop > 0 || SpecialRunning()) return;
  // Anyone standing (on any line, as the rule reads) weighs on the lever.
  bool lever = true;
  float c = 0;
  if (player.slopef != 0 && boss.onGround != 0)
    c = (player.x + boss.E_X) / 2;
  else if (player.slopef != 0)
    c = player.x;
  else if (boss.onGround != 0)
    c = boss.E_X;
  else
    lever = false;
  const int d = lever ? TruncToInt32(c - g.x) : 0;
  const bool onTick = OnTick() && g.timer % 16 == 1;
  if (!lever || (d >= -64 && d <= 64)) {
    if (onTick) g.param = StepToward4(g.param);
  } else {
    const int p = static_cast<int>(g.param) - d / 64;
    if (p < 0)
      g.param = 0;
    else if (p > 8)
      g.param = 8;
    else if (onTick)
      g.param = static_cast<uint16_t>(p);
  }
  if (OnTick() && g.param != 4) line.angle = LimitWeighing(Mod(line.angle + g.param - 4, TILT_TURN));
}

// The boss's moves that tip or level the island.
void IslandBossActions(GimmickInstance& g) {
  const EnemySlot& boss = enemySlots[0];
  if (boss.state != 6 || boss.E_TIME != 1) return;
  if (boss.actionArg == 8 && boss.frame == 2) {
    g.state = 2;
    g.timer = 0;
    GimmickSound(SE_ACT06);
    IslandSplashes();
  } else if (boss.actionArg == 10 && boss.frame == 1) {
    g.state = 5;
    g.timer = 0;
  }
}

void TipIsland(GimmickInstance& g, TerrainLine& line) {
  int& t = line.angle;
  if (g.timer < 30) {
    g.param = enemySlots[0].E_X > g.x ? 0 : 24;
    const int step = Slow() ? g.param - 12 : 4 * g.param - 48;
    t = LimitTipped(Mod(t + step, TILT_TURN));
    if (t == 300 || t == 5100) {
      g.timer = 30;
      if (player.state <= PSTATE_ATTACK && player.jumpf == 0 && !SpecialRunning() && player.y < 1050) {
        player.jumpf = 1;
        player.slopef = 0;
        player.state = PSTATE_AIR;
        player.action = PJMP;
        player.dy = -3;
        SayOnce(QUIP_ONCE_LIFT_OPENS, 30);
      }
    }
  } else if (g.timer > 60) {
    g.param = t > 5000 ? 8 : 0;
    t = Mod(t + g.param - 4, TILT_TURN);
  }
  if (g.timer >= 90) g.state = 1;
}

void LevelIsland(GimmickInstance& g, TerrainLine& line) {
  int& t = line.angle;
  if (g.timer < 60) {
    g.param = t > 5000 ? 8 : 0;
    t += g.param - 4;
    // The snap to level comes first, on the sum itself: reduced first, the
    // island would rock between 0 and 5396 for ever.
    if (t >= 5397 || t <= 3) t = 0;
    t = Mod(t, TILT_TURN);
  }
  if (g.timer >= 60) g.state = 4;
}

void SinkIsland(GimmickInstance& g, const TerrainLine& line) {
  if (OnTick() && g.timer == 1) g.velY = 0;
  if (g.y < SINK_DEPTH) {
    g.velY += Slow() ? 0.02f : 0.08f;
    if (g.velY > 4) g.velY = 4;
    g.y += g.velY * static_cast<float>(QuarterSteps());
    if (g.y >= SINK_DEPTH) {
      g.y = SINK_DEPTH;
      slowMotionFrames = 48;
      RaiseShake(32);
      GimmickSound(SE_ACT06);
      IslandSplashes();
    }
  }
  if (OnTick() && g.timer % 8 == 7 && g.timer <= 32) IslandDrops(g, line, 2);
  if (OnTick() && g.timer == 100) SayOnce(QUIP_ONCE_RAFT, 35);
  if (g.timer >= 120) g.state = 1;
}

void UpdateFloatingIsland(GimmickInstance& g) {
  TerrainLine& line = LineOf(g);
  switch (g.state) {
    case 4: {
      EnemySlot& boss = enemySlots[0];
      if (boss.phasesLeft == 2 && boss.pattern == 255) {
        g.state = 3;
        g.timer = 0;
        boss.pattern = 0;
        for (int index : {1, 2})
          if (TerrainLine* l = TerrainLineAt(index)) l->type = TERRAIN_NONE;
        RaiseShake(24);
        IslandDrops(g, line, 16);
      }
      PlaceIslandFlat(g, line);
      break;
    }
    case 3:
      SinkIsland(g, line);
      PlaceIslandFlat(g, line);
      break;
    case 1:
      WeighIsland(g, line);
      IslandBossActions(g);
      PlaceIslandTilted(g, line);
      break;
    case 2:
      TipIsland(g, line);
      PlaceIslandTilted(g, line);
      break;
    case 5:
      LevelIsland(g, line);
      PlaceIslandTilted(g, line);
      break;
    default: return;
  }
  KeepRidersOn(g);
}

// ---- Pendulum and raft --------------------------------------------------------

constexpr float ROPE = 262;

void UpdatePendulum(GimmickInstance& g) {
  TerrainLine& line = LineOf(g);
  const double clock = static_cast<double>(G_TIME) + (Slow() ? subStep * 0.25 : 0.0);
  const int phase = Mod(TruncToInt32(4.0 * line.nextLine + 2.0 * clock), ANGLE_STEPS);
  const int swing = 540 - TruncToInt32(90.0f * -NegSinOf(phase));
  const float bobX = g.x + CosOf(swing) * ROPE;
  const float bobY = g.y + NegSinOf(swing) * ROPE;
  const float oldCentreX = (F(line.x1) + F(line.x2)) / 2;
  const int oldAngle = line.angle;
  line.angle = WrapAngle(swing + 180);
  PlaceLineAtAngle(line, bobX, bobY, static_cast<float>(line.prevLine));
  if (StandsOn(g)) {
    player.x += (bobX - oldCentreX) + (CosOf(line.angle) - CosOf(oldAngle)) * (player.x - oldCentreX);
    KeepPlayerOn(g);
  }
}

// The raft meets every line but its own (the sweep's floor probe would find
// that one on every frame the raft does not rise, and stall it).
bool RaftBlocked(const GimmickInstance& g, float oldX, float oldY) {
  const uint8_t jumpf = player.jumpf;
  player.jumpf = 0;
  bool hit = false;
  for (int i = 0; i < currentLineCount && !hit; ++i)
    hit = i != g.trait && SweepBoxAgainstTerrain(256, 8, g.x, g.y, oldX, oldY, nullptr, i, 0) != TERRAIN_HIT_NONE;
  player.jumpf = jumpf;
  return hit;
}

void UpdateRaft(GimmickInstance& g) {
  TerrainLine& line = LineOf(g);
  const float oldX = g.x, oldY = g.y;
  const float pace = Slow() ? 0.25f : 1.0f;
  if (g.state == 1 && StandsOnFromGround(g)) {
    g.state = 2;
    g.x += pace;
    GimmickSound(SE_WATER);
  } else if (g.state == 2) {
    g.x += pace;
  }
  g.y = static_cast<float>(waterLevel) - 18 + CosOf(Mod(6 * g.timer, ANGLE_STEPS)) * 3;
  if (RaftBlocked(g, oldX, oldY)) {
    g.x = oldX;
    if (g.state == 2 && g.x < 3000) SayOnce(QUIP_ONCE_RAFT, 7);
  } else if (OnTick() && g.timer % 120 == 90) {
    GimmickSound(SE_WATER);
  }
  line.y1 = line.y2 = LineCoord(g.y);
  line.x1 = LineCoord(g.x - 134);
  line.x2 = LineCoord(g.x + 134);
  if (StandsOn(g)) {
    player.x += g.x - oldX;
    player.y += g.y - oldY;
    KeepPlayerOn(g);
  }
}

// ---- Lift ---------------------------------------------------------------------

// Lock values of a stage-4 lift (its line's nextLine byte).
enum : uint8_t { LIFT_READY = 0, LIFT_LOCKED = 1, LIFT_LOCKED2 = 2, LIFT_DISABLED = 3, LIFT_RISING = 9 };

// Moves the lift and its rider by one frame's step (negative: up).
void MoveLift(GimmickInstance& g, TerrainLine& line, float step) {
  const bool ridden = StandsOn(g);
  g.y += step;
  line.y1 = line.y2 = LineCoord(g.y - 16);
  if (ridden) player.y += step;
}

// The locked lift's puffs: their pace and life are ours.
void LiftSmoke(const GimmickInstance& g) {
  for (float side : {-64.0f, 64.0f}) SpawnMovingEffect(180, 56, g.x + side, g.y - 16, 0.5f, 32, 1, 24, 0);
}

void UpdateStage4Lift(GimmickInstance& g) {
  TerrainLine& line = LineOf(g);
  const int travel = line.prevLine * 8;
  const float step = Slow() ? 1.0f : 4.0f;
  const MarkedEnemyEvent& event = markedEnemyEvent;
  switch (g.state) {
    case 1:
      if (line.nextLine == LIFT_LOCKED) {
        if (event.active != 0 && event.opensLift != 0) {
          line.nextLine = LIFT_READY;
          g.timer = 0;
          SayOnce(QUIP_ONCE_LIFT_OPENS, 9);
        }
      } else if (line.nextLine == LIFT_LOCKED2) {
        if (OnTick() && g.timer % 12 == 0) LiftSmoke(g);
        if (event.active != 0 && event.opensLift2 != 0) {
          line.nextLine = LIFT_READY;
          g.timer = 0;
          SayOnce(QUIP_ONCE_LIFT2_OPENS, 11);
        }
      } else if (line.nextLine == LIFT_READY) {
        if (event.active != 0 && event.opensLift != 0 && event.frames > 80 && event.frames % 3 == 0) {
          // The glitter's spot walks along the lift (our choice: no random draw).
          const float dx = static_cast<float>((event.frames / 3) % 8 * 16 - 56);
          SpawnEffect(75, 24, g.x + dx, g.y - 24, 24, 0, 0);
        }
        if (StandsOnFromGround(g)) {
          g.state = 2;
          g.timer = 0;
          if (areaNumber == 4 || (areaNumber == 2 && g.selfIndex == 24)) {
            stageEventId = areaNumber == 4 ? 83 : 84;
            EVENT_TIME = 0;
          }
        }
      }
      break;
    case 2:
      if (OnTick() && g.timer == 30) {
        shakeFrames = 24;
        GimmickSound(SE_ELEV1);
        line.nextLine = LIFT_RISING;
      }
      if (g.timer > 30) {
        MoveLift(g, line, -step);
        if (OnTick() && g.timer % 16 == 0) RaiseShake(4);
      }
      if (g.timer - 30 >= travel) {
        g.state = 3;
        g.timer = 0;
      }
      break;
    case 3:
      if (OnTick() && g.timer == 1) {
        shakeFrames = 12;
        line.nextLine = LIFT_READY;
      }
      if (OnTick() && g.timer == 180) {
        shakeFrames = 24;
        GimmickSound(SE_ELEV1);
      }
      if (g.timer > 180) {
        MoveLift(g, line, step);
        if (OnTick() && g.timer % 16 == 0) RaiseShake(4);
      }
      if (g.timer - 180 >= travel) g.state = 1;
      break;
    default: break;
  }
}

// Elsewhere the lift of area 2 starts the stage event that lowers the tile map.
void UpdateEventLift(GimmickInstance& g) {
  if (g.state == 1 && areaNumber == 2 && StandsOnFromGround(g)) {
    g.state = 2;
    g.timer = 0;
    stageEventId = 59;
    EVENT_TIME = 0;
  }
  if (g.state == 2) {
    if (OnTick() && g.timer == 60) {
      shakeFrames = 24;
      TriggerQuip(0, 6);
      GimmickSound(SE_ELEV1);
    }
    if (OnTick() && g.timer % 16 == 0) RaiseShake(4);
  }
  if (g.state == 2 || (g.state == 1 && areaNumber == 2)) {
    tileMapDrop = 1;
    mapHeightPx = TruncToInt32(g.y + 256);
  }
}

// ---- Falling block ------------------------------------------------------------

void UpdateFallingBlock(GimmickInstance& g) {
  TerrainLine& line = LineOf(g);
  if (g.state == 1) {
    // The block wakes on the line number alone (slopenum), as its rule reads.
    if (HasLine(g) && player.jumpf == 0 && player.slopenum == g.trait) {
      g.state = 2;
      g.timer = 0;
      if (stageNumber == 2 && areaNumber == 0) SayOnce(QUIP_ONCE_BLOCK, 4);
    }
  } else if (g.state == 2) {
    if (g.timer < 12) {
      if (OnTick() && g.timer % 4 == 1) g.y -= 2;
      if (OnTick() && g.timer % 4 == 3) g.y += 2;
    } else if (g.timer >= 24) {
      g.velY += Slow() ? 0.02f : 0.08f;
      if (g.velY > 3) g.velY = 3;
      g.y += g.velY * static_cast<float>(QuarterSteps());
      const float floor = static_cast<float>(mapHeightPx) - 64;
      if (stageNumber == 3 && areaNumber >= 3) {
        if (g.y >= floor) {
          g.y = floor;
          g.state = 0;
        }
      } else if (g.y > static_cast<float>(mapHeightPx) + 100) {
        g.state = 0;
      }
    }
  }
  line.y1 = line.y2 = LineCoord(g.y);
  KeepRidersOn(g);
}

}  // namespace

bool UpdatePlatformGimmick(GimmickInstance& g) {
  switch (g.type) {
    case GIMMICK_SEESAW: UpdateSeesaw(g); break;
    case GIMMICK_FLOATING_ISLAND: UpdateFloatingIsland(g); break;
    case GIMMICK_PENDULUM:
      if (stageNumber == 3)
        UpdatePendulum(g);
      else
        UpdateRaft(g);
      break;
    case GIMMICK_LIFT:
      if (stageNumber == 4)
        UpdateStage4Lift(g);
      else
        UpdateEventLift(g);
      break;
    case GIMMICK_FALLING_BLOCK: UpdateFallingBlock(g); break;
    default: break;
  }
  return false;
}
