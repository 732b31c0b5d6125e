// The story characters (kinds 37 to 40): the supporting cast of the story
// scenes, living in enemy slots so that they are drawn, animated and put on
// the terrain like enemies. They cannot be hit and never attack: they hop in,
// stand, walk while the scenario's walk counters run, and hold the poses the
// scenario gives them (state 6 with a pattern).
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "common/arith.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "enemies/kinds/kind_tables.h"
#include "enemies/kinds/kinds.h"
#include "enemies/motion_tables.h"
#include "frame/frame_state.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "player/player.h"
#include "stage/sound.h"
#include "stage/stage_state.h"

// ---------------------------------------------------------------------------
// Motion tables: one-tick frames, except the poses of row 6, whose frames
// last 9999 ticks so that the frame table never advances them.
// ---------------------------------------------------------------------------

namespace story_rows {

using namespace kind_tables;

constexpr uint16_t POSE_TICKS = 9999;

// The pose row's header: attack values nothing uses (no story character
// spawns an object).
constexpr MotionHeader Poses(uint8_t cells, uint8_t columns, uint8_t rows, uint8_t folder) {
  MotionHeader h = Body(cells, columns, rows, folder);
  h.damage = 150;
  h.impact = 100;
  h.stunTime = 26;
  h.hitStop = 20;
  h.knockType = 1;
  h.hitKind = 6;
  return h;
}

// Kind 37.
constexpr CellShape MOX_STAND = {80, 80, 40, 48};
constexpr CellShape MOX_TALL = {80, 96, 40, 64};
constexpr CellShape MOX_JUMP_LOW = {64, 112, 32, 80};
constexpr CellShape MOX_JUMP = {64, 112, 32, 72};
constexpr MotionHeaderRow kHeaders37[] = {
    {0, Body(8, 8, 1)}, {1, Body(8, 8, 1)}, {2, Body(11, 11, 1)},    {3, Body(1, 1, 1)},
    {4, Body(1, 1, 1)}, {5, Body(1, 1, 1)}, {6, Poses(16, 8, 2, 0)},
};
static_assert(std::size(kHeaders37) == 7);
constexpr MotionFrameRun kFrames37[] = {
    {0, 0, 8, Cell(1, MOX_STAND)}, {1, 0, 8, Cell(1, MOX_TALL)},           {2, 0, 2, Cell(1, MOX_JUMP_LOW)},
    {2, 2, 9, Cell(1, MOX_JUMP)},  {3, 0, 1, Cell(1, MOX_TALL)},           {4, 0, 1, Cell(1, MOX_TALL)},
    {5, 0, 1, Cell(1, MOX_TALL)},  {6, 0, 16, Cell(POSE_TICKS, MOX_TALL)},
};
static_assert(std::size(kFrames37) == 8);

// Kind 38.
constexpr CellShape DIB_CELL = {96, 96, 48, 64};
constexpr CellShape DIB_SMALL = {80, 80, 40, 64};
constexpr MotionHeaderRow kHeaders38[] = {
    {0, Body(4, 4, 1, 1)}, {1, Body(1, 1, 1)}, {2, Body(1, 1, 1)},     {3, Body(1, 1, 1)},
    {4, Body(1, 1, 1)},    {5, Body(1, 1, 1)}, {6, Poses(2, 2, 1, 3)},
};
static_assert(std::size(kHeaders38) == 7);
constexpr MotionFrameRun kFrames38[] = {
    {0, 0, 4, Cell(1, DIB_CELL)},          {1, 0, 1, Cell(1, DIB_CELL)}, {2, 0, 1, Cell(1, DIB_CELL)},
    {3, 0, 1, Cell(1, DIB_SMALL)},         {4, 0, 1, Cell(1, DIB_CELL)}, {5, 0, 1, Cell(1, DIB_CELL)},
    {6, 0, 2, Cell(POSE_TICKS, DIB_CELL)},
};
static_assert(std::size(kFrames38) == 7);

// Kind 39.
constexpr CellShape WOD_LARGE = {128, 128, 76, 85};
constexpr CellShape WOD_WALK = {88, 104, 50, 56};
constexpr CellShape WOD_JUMP = {112, 104, 74, 70};
constexpr CellShape WOD_ROW3 = {112, 120, 64, 82};
constexpr CellShape WOD_ROW4 = {112, 96, 64, 62};
constexpr MotionHeaderRow kHeaders39[] = {
    {0, Body(8, 4, 2)},  {1, Body(10, 5, 2)}, {2, Body(10, 5, 2)},    {3, Body(3, 3, 1)},
    {4, Body(11, 4, 3)}, {5, Body(1, 1, 1)},  {6, Poses(7, 4, 2, 3)},
};
static_assert(std::size(kHeaders39) == 7);
constexpr MotionFrameRun kFrames39[] = {
    {0, 0, 8, Cell(1, WOD_LARGE)},          {1, 0, 10, Cell(1, WOD_WALK)}, {2, 0, 10, Cell(1, WOD_JUMP)},
    {3, 0, 3, Cell(1, WOD_ROW3)},           {4, 0, 11, Cell(1, WOD_ROW4)}, {5, 0, 1, Cell(1, WOD_LARGE)},
    {6, 0, 7, Cell(POSE_TICKS, WOD_LARGE)},
};
static_assert(std::size(kFrames39) == 7);

// Kind 40.
constexpr CellShape LEP_CELL = {96, 96, 48, 59};
constexpr CellShape LEP_WALK = {112, 112, 64, 74};
constexpr CellShape LEP_LOW = {96, 96, 48, 58};
constexpr CellShape LEP_POSE = {80, 96, 40, 64};
constexpr MotionHeaderRow kHeaders40[] = {
    {0, Body(6, 6, 1, 3)}, {1, Body(8, 8, 1, 1)}, {2, Body(18, 10, 2, 1)}, {3, Body(3, 3, 1, 1)},
    {4, Body(7, 7, 1, 1)}, {5, Body(1, 1, 1, 1)}, {6, Poses(16, 8, 2, 1)},
};
static_assert(std::size(kHeaders40) == 7);
constexpr MotionFrameRun kFrames40[] = {
    {0, 0, 6, Cell(1, LEP_CELL)},
    {1, 0, 8, Cell(1, LEP_WALK)},
    {2, 0, 18, Cell(1, LEP_CELL)},
    {3, 0, 3, Cell(1, LEP_LOW)},
    {4, 0, 7, Cell(1, LEP_LOW)},
    {5, 0, 1, Cell(1, LEP_CELL)},
    {6, 0, 16, Cell(POSE_TICKS, LEP_POSE)},
};
static_assert(std::size(kFrames40) == 7);

}  // namespace story_rows

namespace {

// ---------------------------------------------------------------------------
// How each character departs from the telling one (kind 37)
// ---------------------------------------------------------------------------

struct StoryRow {
  uint8_t kind;
  bool actsOnEntrance;  // state 1 holds it still; variant 1 enters its act instead of hopping
  float standDamping;   // per quarter step while standing
  bool floats;          // no gravity; in the air both speeds damped, no dust
  bool fallsTwice;      // in the air its own step adds the gravity once more
};

constexpr StoryRow kStoryRows[] = {
    {KIND_STORY_MOX, false, 0.95f, false, false},
    {KIND_STORY_DIB, true, 0.95f, false, false},
    {KIND_STORY_N_WOD, false, 0.95f, true, false},
    {KIND_STORY_N_LEP, false, 0.5f, false, true},
};
static_assert(std::size(kStoryRows) == 4);

constexpr int16_t STORY_GUARD = 2;  // never hit
constexpr int32_t STORY_STAND_AFTER = 12;
constexpr float STORY_HOP_UP = -1.8f;
constexpr float STORY_HOP_FORWARD = 1.25f;
constexpr float STORY_WALK_SPEED = 0.75f;
constexpr float STORY_FALL_LIMIT = 2;
constexpr int32_t STORY_POSE_HOLD = 64;
constexpr int STORY_DUST = 20;
constexpr int STORY_PARTICLE_LIFE = 100;
constexpr int SCRIPTED_SPARKLE = 514;  // ambient type 14, on the character itself
constexpr int SCRIPTED_BURST = 515;    // ambient type 15, below someone else

const StoryRow& StoryRowOf(const EnemySlot& e) {
  for (const StoryRow& row : kStoryRows)
    if (row.kind == e.kind) return row;
  return kStoryRows[0];
}

void StoryGravity(EnemySlot& e) {
  if (e.airborne == 0) return;
  if (e.hitStop == 0) e.E_DY += InSlowMotion() ? 0.035f : 0.14f;
  e.E_DY = std::min(e.E_DY, STORY_FALL_LIMIT);
}

void StoryAppear(EnemySlot& e, const StoryRow& row) {
  e.action = 0;
  if (row.actsOnEntrance) {
    e.E_DX = 0;
    e.E_DY = 0;
    if (e.pattern == 1) {
      EnterEnemyAction(e, 0);  // pattern 0 of its act
      return;
    }
  } else if (e.pattern == 1) {  // the entrance: a hop into the scene
    e.pattern = 0;
    e.state = ENEMY_AIRBORNE;
    e.airborne = 1;
    e.onGround = 0;
    e.E_TIME = 0;
    e.E_DY = STORY_HOP_UP;
    e.E_DX = ForwardSpeed(e, STORY_HOP_FORWARD);
    return;
  }
  if (e.E_TIME >= STORY_STAND_AFTER) {
    e.state = ENEMY_NORMAL;
    e.E_TIME = 0;
  }
}

// Standing: the way to walk is chosen only here, right first.
void StoryStand(EnemySlot& e, const StoryRow& row) {
  e.action = 0;
  DampPerQuarterStep(e.E_DX, row.standDamping);
  DampPerQuarterStep(e.E_DY, row.standDamping);
  if (AutoMove_R[2] > 0) {
    e.facing = 0;
    e.state = ENEMY_MOVING;
  } else if (AutoMove_L[2] > 0) {
    e.facing = 1;
    e.state = ENEMY_MOVING;
  }
}

void StoryWalk(EnemySlot& e) {
  e.action = 1;
  e.E_DX = ForwardSpeed(e, STORY_WALK_SPEED);
  if (AutoMove_R[2] == 0 && AutoMove_L[2] == 0) e.state = ENEMY_NORMAL;
}

void StoryInAir(EnemySlot& e, const StoryRow& row) {
  e.action = 2;
  if (row.floats) {
    DampPerQuarterStep(e.E_DX, 0.95f);
    DampPerQuarterStep(e.E_DY, 0.95f);
    return;
  }
  if (e.airborne != 0 && e.E_DY < 0 && OnTick() && e.E_TIME < 16 && Mod(e.E_TIME, 2) == 0) {
    const int angle = RandomInt(255);
    SpawnEffect(STORY_DUST, 24, e.E_X, e.E_Y + 30, 8 - e.E_TIME / 2, static_cast<uint16_t>(angle), 0);
  }
  if (e.airborne == 0) DampPerQuarterStep(e.E_DX, 0.92f);
  if (row.fallsTwice) StoryGravity(e);
}

void ThinkStory(EnemySlot& e) {
  const StoryRow& row = StoryRowOf(e);
  e.guard = STORY_GUARD;
  switch (e.state) {
    case ENEMY_APPEARING: StoryAppear(e, row); break;
    case ENEMY_NORMAL: StoryStand(e, row); break;
    case ENEMY_MOVING: StoryWalk(e); break;
    case ENEMY_AIRBORNE: StoryInAir(e, row); break;
    default: break;
  }
  if (!row.floats) StoryGravity(e);
  MoveEnemyBySpeeds(e, false);  // the marked enemy's slowdown does not apply
  CollideEnemyWithTerrain(e);
}

// The pose of kinds 37 and 40 (and 39's other patterns): it holds until the
// scenario ends it.
void HoldStoryPose(EnemySlot& e) {
  e.guard = STORY_GUARD;
  DampPerQuarterStep(e.E_DX, 0.95f);
  DampPerQuarterStep(e.E_DY, 0.95f);
  e.E_TIME = std::min(e.E_TIME, STORY_POSE_HOLD);
}

void StoryStandAgain(EnemySlot& e) {
  e.state = ENEMY_NORMAL;
  e.E_TIME = 0;
}

// A particle written straight into the first free ambient slot; with none
// free there is none.
void PlaceScriptedParticle(int kind, float x, float y) {
  for (EffectSlot& p : ambientParticles) {
    if (p.active != 0) continue;
    p.kind = static_cast<uint16_t>(kind);
    p.x = x;
    p.y = y;
    p.life = STORY_PARTICLE_LIFE;
    p.velX = 0;
    p.velY = 0;
    p.speed = 0;
    p.active = 1;
    return;
  }
}

// The cell of an airborne hop of kinds 37 and 39.
uint8_t StoryHopCell(const EnemySlot& e) {
  const int t = e.E_TIME;
  if (e.airborne == 0) return static_cast<uint8_t>(std::min(t / 4, 1));
  if (e.pattern != 0) return static_cast<uint8_t>(std::min(t / 6 + 2, 10));
  // Mended: a long fall with pattern 0 asks for cells past the row; its
  // last cell is drawn.
  return LastCellIfPast(e, t / 6 + 2);
}

// The poses of kinds 37 and 40 by pattern.
uint8_t StoryPoseCell(const EnemySlot& e) {
  const int t = e.E_TIME;
  switch (e.pattern) {
    case 0: return static_cast<uint8_t>(std::min(t / 3, 7));
    case 1: return static_cast<uint8_t>(std::min(t / 5 + 8, 11));
    case 2: return 12;
    case 3: return 13;
    case 4: return 14;
    default: return 0;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Think, act and sprite cells, kind by kind
// ---------------------------------------------------------------------------

void ThinkKind37(EnemySlot& enemy) { ThinkStory(enemy); }
void ThinkKind38(EnemySlot& enemy) { ThinkStory(enemy); }
void ThinkKind39(EnemySlot& enemy) { ThinkStory(enemy); }
void ThinkKind40(EnemySlot& enemy) { ThinkStory(enemy); }

void ActKind37(EnemySlot& enemy) { HoldStoryPose(enemy); }

void ActKind38(EnemySlot& enemy) {
  enemy.guard = STORY_GUARD;
  DampPerQuarterStep(enemy.E_DX, 0.95f);
  DampPerQuarterStep(enemy.E_DY, 0.95f);
  switch (enemy.pattern) {
    case 0:
      if (!OnTick()) return;
      if (enemy.E_TIME == 1) {
        PlaceScriptedParticle(SCRIPTED_SPARKLE, enemy.E_X, enemy.E_Y - 16);
        PlaySoundEffect(SE_ACT07, PLAY_BACKGROUND);
      }
      if (enemy.E_TIME >= STORY_POSE_HOLD) StoryStandAgain(enemy);
      return;
    case 1:
      PlaceScriptedParticle(SCRIPTED_BURST, enemySlots[0].E_X, enemySlots[0].E_Y + 32);
      PlaySoundEffect(SE_ACT07, PLAY_BACKGROUND);
      StoryStandAgain(enemy);
      return;
    case 2:
      PlaceScriptedParticle(SCRIPTED_BURST, player.x, player.y + 32);
      PlaySoundEffect(SE_ACT07, PLAY_BACKGROUND);
      enemy.state = ENEMY_NORMAL;
      return;
    case 3:
      if (OnTick() && enemy.E_TIME >= 24) enemy.state = ENEMY_NORMAL;
      return;
    case 4: return;  // held until the scenario ends it
    default: enemy.E_TIME = std::min(enemy.E_TIME, STORY_POSE_HOLD); return;
  }
}

void ActKind39(EnemySlot& enemy) {
  enemy.guard = STORY_GUARD;
  if (enemy.pattern == 10) {  // rises away
    if (enemy.E_TIME < 64) {
      enemy.E_DX = -0.1f;
      enemy.E_DY = -1.0f;
    } else {
      StoryStandAgain(enemy);
    }
  } else if (enemy.pattern == 11) {  // sinks and comes back
    if (enemy.E_TIME < 96) {
      enemy.E_DX = 0.1f;
      enemy.E_DY = std::min(enemy.E_DY + (InSlowMotion() ? 0.02f : 0.08f), 1.5f);
    } else {
      StoryStandAgain(enemy);
    }
  } else {
    HoldStoryPose(enemy);
  }
}

void ActKind40(EnemySlot& enemy) { HoldStoryPose(enemy); }

uint8_t SelectSpriteFrameKind37(EnemySlot& enemy) {
  const int t = enemy.E_TIME;
  switch (enemy.state) {
    case ENEMY_APPEARING:
    case ENEMY_NORMAL: return static_cast<uint8_t>(Mod(t / 8, 8));
    case ENEMY_MOVING: return static_cast<uint8_t>(Mod(t / 5, 8));
    case ENEMY_AIRBORNE: return StoryHopCell(enemy);
    case ENEMY_ACTION: return StoryPoseCell(enemy);
    default: return 0;
  }
}

uint8_t SelectSpriteFrameKind38(EnemySlot& enemy) {
  switch (enemy.state) {
    case ENEMY_APPEARING:
    case ENEMY_NORMAL:
    case ENEMY_MOVING:
    case ENEMY_AIRBORNE:
    case ENEMY_ACTION: enemy.action = 0; return static_cast<uint8_t>(Mod(enemy.E_TIME / 8, 4));
    default: return 0;
  }
}

uint8_t SelectSpriteFrameKind39(EnemySlot& enemy) {
  const int t = enemy.E_TIME;
  switch (enemy.state) {
    case ENEMY_APPEARING:
    case ENEMY_NORMAL:
      if (t < 8 && enemy.E_DX != 0) {  // the first steps of a turn
        const bool toward = (enemy.E_DX > 0) == (enemy.facing == 0);
        enemy.action = toward ? 1 : 2;
        return static_cast<uint8_t>(t / 4 + 8);
      }
      return static_cast<uint8_t>(Mod(t / 6, 8));
    case ENEMY_MOVING: return static_cast<uint8_t>(t < 8 ? t / 4 : Mod((t - 8) / 4, 6) + 2);
    case ENEMY_AIRBORNE: return StoryHopCell(enemy);
    case ENEMY_ACTION:
      if (enemy.pattern != 10 && enemy.pattern != 11) return 0;
      enemy.action = enemy.pattern == 10 ? 1 : 2;
      return static_cast<uint8_t>(Mod(t / 4, 6) + 2);
    default: return 0;
  }
}

uint8_t SelectSpriteFrameKind40(EnemySlot& enemy) {
  const int t = enemy.E_TIME;
  switch (enemy.state) {
    case ENEMY_APPEARING:
    case ENEMY_NORMAL:
      if (enemy.landTimer != 0) {
        enemy.action = 2;
        return static_cast<uint8_t>(std::clamp((12 - enemy.landTimer) / 3 + 14, 14, 17));
      }
      return static_cast<uint8_t>(Mod(t / 8, 6));
    case ENEMY_AIRBORNE: {
      if (enemy.airborne == 0) return static_cast<uint8_t>(std::min(t / 3, 3));
      if (t >= 32) return static_cast<uint8_t>(std::min((t - 32) / 6 + 11, 13));
      int v = std::max(t / 6 + 3, 4);
      if (v > 6) v = Mod(t / 4, 4) + 7;
      return static_cast<uint8_t>(v);
    }
    case ENEMY_ACTION: return StoryPoseCell(enemy);
    default: return 0;
  }
}

// ---------------------------------------------------------------------------
// Motion tables
// ---------------------------------------------------------------------------

void FillMotionHeadersKind37(int slot) { WriteMotionHeaders(slot, story_rows::kHeaders37); }
void FillMotionFramesKind37(int slot) { WriteMotionFrames(slot, story_rows::kFrames37); }
void FillMotionHeadersKind38(int slot) { WriteMotionHeaders(slot, story_rows::kHeaders38); }
void FillMotionFramesKind38(int slot) { WriteMotionFrames(slot, story_rows::kFrames38); }
void FillMotionHeadersKind39(int slot) { WriteMotionHeaders(slot, story_rows::kHeaders39); }
void FillMotionFramesKind39(int slot) { WriteMotionFrames(slot, story_rows::kFrames39); }
void FillMotionHeadersKind40(int slot) { WriteMotionHeaders(slot, story_rows::kHeaders40); }
void FillMotionFramesKind40(int slot) { WriteMotionFrames(slot, story_rows::kFrames40); }
