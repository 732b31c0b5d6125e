// The last boss (kind 36): the second boss of stage 6, a spinning body that
// flies and stays armored for its whole fight. Its first row drifts between
// waypoints firing turning fans of shots, then shrinks in the middle of the
// arena while flying stars cross it, then charges at the character dropping
// blasts; a transition fades the stage music out and starts the boss music
// with the second row, which crosses the arena and fires a long beam forward.
// Its attack objects are their own file's business; it has no sheet and no
// sprite-frame rule (the enemy drawing spins its one image).
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "bosses/boss.h"
#include "bosses/boss_common.h"
#include "common/arith.h"
#include "common/slots.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "enemies/motion_tables.h"
#include "frame/frame_state.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/geometry.h"
#include "stage/map.h"
#include "stage/sound.h"
#include "stage/stage_state.h"

namespace {

// ---------------------------------------------------------------------------
// Motion tables
// ---------------------------------------------------------------------------
//
// Rows 0..5 declare 48 x 48 body cells, yet no sheet is loaded for this kind.
// Rows 6..9 lend their boxes and hit values to the objects spawned from
// copies of the boss; the charge (row 7) and the transition (row 9) play them
// as timers only, their one frame outlasting the act routine's own ends.

struct Kind36Row {
  uint8_t action;
  uint8_t frames;  // frameCount of the header, every frame written
  uint8_t columns, rows;
  uint16_t stunTime, hitStop, damage, impact, knockType;
  uint8_t hitKind, freeMoving, terrainHit;
  uint16_t launchAngle;
  float launchSpeed;
  uint16_t duration;
  uint16_t cellWidth, cellHeight, pivotX, pivotY;
  uint16_t objOffsetX;
  int16_t objOffsetY;
  uint16_t objWidth, objHeight;
};

#define K36_BODY 24, 2, 4, 0, 3, 0, 0, 0, 0, 0, 1, 48, 48, 24, 24, 32, 32, 32, 32
#define K36_OBJECT(box) 9999, 0, 0, 40, 40, 0, 0, box, box

constexpr Kind36Row kKind36Rows[] = {
    // action, frames, columns x rows, stun, hitStop, damage, impact, knockType, hitKind, freeMoving,
    // terrainHit, launchAngle, launchSpeed; duration; cell, pivot; object offset and box
    {0, 6, 6, 1, K36_BODY},
    {1, 6, 6, 1, K36_BODY},
    {2, 6, 6, 1, K36_BODY},
    {3, 1, 1, 1, K36_BODY},
    {4, 1, 1, 1, K36_BODY},
    {5, 1, 1, 1, K36_BODY},
    {6, 1, 1, 1, 12, 10, 10, 7, 2, 0, 1, 0, 0, 0, K36_OBJECT(16)},
    {7, 1, 1, 1, 16, 12, 25, 15, 2, 0, 1, 0, 0, 0, K36_OBJECT(20)},
    {8, 1, 1, 1, 28, 28, 150, 100, 1, 0, 1, 0, 0, 0, K36_OBJECT(16)},
    {9, 1, 1, 1, 24, 12, 20, 10, 1, 0, 1, 0, 690, 6, K36_OBJECT(56)},
};
static_assert(std::size(kKind36Rows) == 10);

#undef K36_BODY
#undef K36_OBJECT

constexpr std::size_t Kind36FrameCount() {
  std::size_t n = 0;
  for (const Kind36Row& r : kKind36Rows) n += r.frames;
  return n;
}

constexpr auto Kind36Frames() {
  std::array<MotionFrameRun, std::size(kKind36Rows)> runs{};
  std::size_t n = 0;
  for (const Kind36Row& r : kKind36Rows) runs[n++] = {r.action, 0, r.frames, BossRowFrame(r, r.duration)};
  return runs;
}

constexpr auto kKind36Headers = BossHeaderRows(kKind36Rows);
constexpr auto kKind36Frames = Kind36Frames();
static_assert(Kind36FrameCount() == 25);

// ---------------------------------------------------------------------------
// Actions, sub-phases and other constants
// ---------------------------------------------------------------------------

enum Kind36Action : uint8_t {
  ACT36_CHARGE = 1,
  ACT36_TRANSITION = 3,
};

// The sub-phases of the first row, kept in pattern.
enum Kind36SubPhase : uint16_t {
  SUB36_VOLLEYS = 0,
  SUB36_STARS = 1,
  SUB36_CHARGES = 2,
};

constexpr int ROW36_SHOT = 6;
constexpr int ROW36_STAR = 8;
constexpr int ROW36_BEAM = 9;
constexpr uint16_t WAYPOINT36 = 100;
constexpr uint16_t CHARGE_DROP36 = 2;
constexpr int STAR_CYCLES36 = 12;
constexpr float EDGE36 = 50;
constexpr float CROSSING36 = 400;

// ---------------------------------------------------------------------------
// Shared pieces
// ---------------------------------------------------------------------------

// The motes about the boss, on ticks every fourth G_TIME.
void Kind36Ambient() {
  if (OnTickEvery(G_TIME, 4, 1)) SpawnAmbientParticle(2, 0);
}

// The wind-up: a spark on the boss.
void Kind36WindUp(const EnemySlot& boss) {
  const auto [param, angle] = RandomArgs({6, 719});
  SpawnEffect(105, 16, boss.E_X, boss.E_Y, param, static_cast<uint16_t>(angle), 0);
}

// The glow: effect 96 on the boss, shimmering with the clock.
void Kind36Glow(const EnemySlot& boss) {
  const int angle = RandomInt(719);
  SpawnEffect(96, 16, boss.E_X, boss.E_Y, ShimmeringLightningParam(10240, 90), static_cast<uint16_t>(angle), 0);
}

// An object of row `action` from a copy of the boss.
void Kind36CopySpawn(const EnemySlot& boss, int action, int pattern) {
  SpawnEnemyAttackObject(BossCopyPlaying(boss, action), pattern, 0);
}

// Four fans of three shots.
void Kind36Volley(const EnemySlot& boss) {
  for (const int fan : {0, 10, 20, 30})
    for (int k = 0; k < 3; ++k) Kind36CopySpawn(boss, ROW36_SHOT, fan + k);
}

// The direction from the boss to the character's chest, on whole pixels.
int Kind36AimAtCharacter(const EnemySlot& boss) {
  return DirectionBetween(TruncToInt32(boss.E_X), TruncToInt32(boss.E_Y), TruncToInt32(player.x),
                          TruncToInt32(player.y - 12));
}

// ---------------------------------------------------------------------------
// Think: the first row
// ---------------------------------------------------------------------------

void Kind36Volleys(EnemySlot& boss, int32_t t) {
  // Kept: in slow motion t stays 1 for four frames, so up to four waypoints pull the boss.
  if (t == 1) Kind36CopySpawn(boss, ROW36_SHOT, WAYPOINT36);
  if (OnTick(t, 60)) boss.angle = static_cast<uint16_t>(Kind36AimAtCharacter(boss));
  if (t >= 60 && t < 480 && OnTickEvery(t, 8, 1)) Kind36Volley(boss);
  if (t >= 680) {
    BossLoopTime() = 0;
    boss.patternArg = static_cast<uint16_t>(Mod(boss.patternArg + 1, 4));
  }
  if (boss.E_LIFE < boss.lifeMax / 3) {
    boss.pattern = SUB36_STARS;
    boss.patternArg = 0;
    boss.E_TIME = 0;
    boss.E_DX = 0;
    boss.E_DY = 0;
    BossLoopTime() = 0;
  }
}

// A flying star along the boss's angle turned by 100 + r40 or 160 + r40.
void Kind36TurnAndStar(EnemySlot& boss, int turn) {
  const int r = RandomInt(40);
  boss.angle = static_cast<uint16_t>(WrapAngle(boss.angle + r + turn));
  Kind36CopySpawn(boss, ROW36_STAR, 0);
}

void Kind36StarField(EnemySlot& boss, int32_t t) {
  boss.guard = 2;
  boss.aiTimer = 2;
  if (OnTick(t, 60)) lastEnemyTarget = NO_SLOT;
  if (t >= 60 && t < 180) {
    boss.E_DX = (ArenaMiddleX() - boss.E_X) / 160;
    boss.E_DY = (ArenaMiddleY() - boss.E_Y) / 108;
  } else if (t >= 180) {
    boss.E_DX = 0;
    boss.E_DY = 0;
  }
  if (OnTick(t, 240)) {
    boss.angle = static_cast<uint16_t>(RandomInt(719));
    Kind36CopySpawn(boss, ROW36_STAR, 0);
  }
  if (boss.patternArg < 8) {
    if (OnTick(t, 270) && boss.patternArg >= 4) Kind36TurnAndStar(boss, 160);
  } else if (OnTick(t, 260) || OnTick(t, 280)) {
    Kind36TurnAndStar(boss, 100);
  }
  if (t > (42 - boss.patternArg) * 10) {
    boss.patternArg = static_cast<uint16_t>(boss.patternArg + 1);
    BossLoopTime() = 220;  // each cycle ten ticks shorter than the one before
    if (boss.patternArg >= STAR_CYCLES36) {
      boss.pattern = SUB36_CHARGES;
      BossLoopTime() = 0;
    }
  }
}

void Kind36Charges(EnemySlot& boss, int32_t t) {
  if (OnTick(t, 30)) EnterBossAction(boss, ACT36_CHARGE, true);
  if (t > 180) {  // kept: this never ends by itself, only breaking the row does
    BossLoopTime() = 0;
    boss.patternArg = static_cast<uint16_t>(boss.patternArg + 1);
  }
}

void ThinkKind36Phase1(EnemySlot& boss) {
  const int32_t t = BossLoopTime();
  switch (boss.pattern) {
    case SUB36_VOLLEYS: Kind36Volleys(boss, t); break;
    case SUB36_STARS: Kind36StarField(boss, t); break;
    case SUB36_CHARGES: Kind36Charges(boss, t); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Think: the second row
// ---------------------------------------------------------------------------

// The beam's tick: forward along d, 15 degrees below the horizontal.
void Kind36Beam(EnemySlot& boss, int32_t t) {
  const int d = 690 - 300 * boss.facing;
  const float x = boss.E_X;
  const float y = boss.E_Y;
  if (Mod(t, 4) == 1) {
    Kind36CopySpawn(boss, ROW36_BEAM, 0);
    const int angle = RandomInt(719);
    SpawnHighEffect(100, 16, x + 8 * CosOf(d), y + 8 * NegSinOf(d), Mod(d - 120 * boss.facing + 780, 720),
                    static_cast<uint16_t>(angle), 0);
    const int s = 1 - 2 * Mod(t / 4, 2);
    const int spread = RandomInt(48);
    // Mended: the side angle is reduced into the table.
    const int j = WrapAngle(d + s * (spread + 24) + 720);
    const int pace = RandomInt(8);
    SpawnMovingEffect(d, 8, x + 16 * CosOf(j), y + 16 * NegSinOf(j), 3 + 0.1f * static_cast<float>(pace), 16, 1, 99, d);
    RaiseShake(8);
  }
  SpawnMovingHighEffect(d, 157, x, y, 12, 24, 1, Mod(t * 90, 720), d);
  if (Mod(t, 8) == 0) RequestScreenEffect(SCREEN_FX_POINT, 12, 0, x, y);
  if (Mod(t, 3) == 0) Kind36Glow(boss);
}

void ThinkKind36Phase2(EnemySlot& boss) {
  const int32_t t = BossLoopTime();
  if (OnTick(t, 1)) boss.facing = boss.E_X <= ArenaMiddleX() ? 1 : 0;
  if (t <= 120) {  // across to the far side, facing back
    const float target = boss.facing == 1 ? ArenaMiddleX() + CROSSING36 : ArenaMiddleX() - CROSSING36;
    boss.E_DX = (target - boss.E_X) / 160;
    boss.E_DY = (200 - boss.E_Y) / 108;
  } else if (t < 240) {
    DampPerQuarterStepDouble(boss.E_DX, 0.9);
    DampPerQuarterStepDouble(boss.E_DY, 0.9);
    if (OnTickEvery(t, 4, 1)) RaiseShake(4);
    if (OnTick(t, 180)) PlayBossSound(SE_ACT07);
    if (OnTick(t, 210)) Kind36WindUp(boss);
    if (OnTickEvery(t, 3, 0)) Kind36Glow(boss);
  }
  if (t > 240 && t < 540 && BossTick()) Kind36Beam(boss, t);
  if (t > 660) {
    BossLoopTime() = 0;
    boss.patternArg = static_cast<uint16_t>(boss.patternArg + 1);
  }
}

// The phase switch, outside state 1. No preamble: the boss keeps guard -2
// through a row's cut-in.
void Kind36Phases(EnemySlot& boss) {
  const bool running = BossPhaseActive();
  switch (boss.phasesLeft) {
    case 2:
      if (running) {
        ThinkKind36Phase1(boss);
      } else if (BOSS_BATTLETIME > 0 && boss.E_LIFE > 0 && boss.E_TIME > 90) {
        StartBossPhase(boss, 0);
      }
      return;
    case 1:
      if (running) {
        ThinkKind36Phase2(boss);
      } else if (boss.E_LIFE <= 0) {
        EnterBossAction(boss, ACT36_TRANSITION, false);
      }
      return;
    default: return;
  }
}

// ---------------------------------------------------------------------------
// Act
// ---------------------------------------------------------------------------

// Past the arena's edge, 50 px in, in the direction it moves.
bool Kind36PastEdge(const EnemySlot& boss) {
  return (boss.E_DX > 0 && boss.E_X > ArenaWidth() - EDGE36) || (boss.E_DX < 0 && boss.E_X < EDGE36) ||
         (boss.E_DY > 0 && boss.E_Y > static_cast<float>(mapHeightPx) - EDGE36) || (boss.E_DY < 0 && boss.E_Y < EDGE36);
}

void ActCharge36(EnemySlot& boss) {
  const int32_t t = boss.E_TIME;
  if (t < 64) {
    boss.E_DX = 0;
    boss.E_DY = 0;
  }
  if (OnTick(t, 16)) Kind36WindUp(boss);
  if (t < 32) boss.angle = static_cast<uint16_t>(Kind36AimAtCharacter(boss));
  if (OnTick(t, 64)) {
    boss.E_DX = CosOf(boss.angle) * 4;
    boss.E_DY = NegSinOf(boss.angle) * 4;
  }
  if (t > 64) {
    if (OnTickEvery(t, 4, 1)) {
      if (boss.E_DX == 0 && boss.E_DY == 0) {
        Kind36Volley(boss);
      } else {
        Kind36CopySpawn(boss, ROW36_STAR, CHARGE_DROP36);
      }
    }
    if (Kind36PastEdge(boss)) {
      boss.E_DX = 0;
      boss.E_DY = 0;
    }
  }
  if (t > 180) {
    boss.E_TIME = 0;
    boss.state = ENEMY_NORMAL;
    boss.action = 0;
  }
}

void ActTransition36(EnemySlot& boss) {
  boss.guard = 2;
  boss.E_DX = (ArenaMiddleX() - boss.E_X) / 60;
  boss.E_DY = (ArenaMiddleY() - boss.E_Y) / 60;
  const int32_t t = boss.E_TIME;
  if (OnTick(t, 120)) bgmFadeFrames = 90;
  if (OnTick(t, 300)) {
    PlayBgm(stageNumber, 2);
    StartBossPhase(boss, 1);  // kept: a refused start is not tried again here
  }
  if (t > 360) {
    boss.E_TIME = 0;
    boss.state = ENEMY_NORMAL;
    boss.action = 0;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Think
// ---------------------------------------------------------------------------

void ThinkKind36(EnemySlot& boss) {
  boss.guard = -2;
  boss.E_AMOR = boss.armorMax;  // kept: the armor never wears down, rows fall to the armored share
  boss.airborne = 1;
  Kind36Ambient();
  if (boss.state != ENEMY_APPEARING) Kind36Phases(boss);
  if (boss.state == ENEMY_APPEARING && BossTick() && boss.E_TIME >= 8) {
    boss.state = ENEMY_NORMAL;
    boss.pattern = SUB36_VOLLEYS;
  }
  if (boss.state == ENEMY_APPEARING || boss.state == ENEMY_NORMAL) boss.action = 0;
  MoveBossBody(boss);
}

// ---------------------------------------------------------------------------
// Act
// ---------------------------------------------------------------------------

void ActKind36(EnemySlot& boss) {
  boss.guard = -2;
  boss.airborne = 1;
  boss.onGround = 0;
  Kind36Ambient();
  switch (boss.actionArg) {
    case ACT36_CHARGE: ActCharge36(boss); break;
    case ACT36_TRANSITION: ActTransition36(boss); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Motion tables
// ---------------------------------------------------------------------------

void FillMotionHeadersKind36(int slot) { WriteMotionHeaders(slot, kKind36Headers.data(), kKind36Headers.size()); }
void FillMotionFramesKind36(int slot) { WriteMotionFrames(slot, kKind36Frames.data(), kKind36Frames.size()); }
