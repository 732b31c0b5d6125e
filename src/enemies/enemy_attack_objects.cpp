// The enemies' attack objects (slots 256..767 of attackObjects): the spawner,
// the per-kind dispatchers of set-up, flight, blocking, contact and drawing,
// and the one update that moves an object or keeps it on its owner, runs it
// against the terrain, lets it graze past or hit the character, and ends it.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "bosses/boss.h"
#include "common/slots.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "enemies/kinds/kinds.h"
#include "frame/frame_state.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/geometry.h"
#include "stage/scenario.h"
#include "stage/sound.h"
#include "stage/stage_state.h"
#include "stage/terrain.h"

namespace {

// Actions with a blocked rule of their own.
constexpr uint8_t ROLLING_ROCK_ACTION = 11;  // kind 1
constexpr uint8_t PINNING_SHOT_ACTION = 6;   // kind 14
constexpr uint8_t UFO_DROP_ACTION = 8;       // kind 19
constexpr uint8_t BOUNCING_SHOT_ACTION = 7;  // kind 32

// The terrain step's square box; the rolling rock's is larger.
constexpr int OBJECT_BOX = 28;
constexpr int ROLLING_ROCK_BOX = 96;

// The character's hurt area (half sizes, centre below or above its position).
constexpr int HURT_HALF_WIDTH = 14;
constexpr int HURT_HALF_HEIGHT = 24;
constexpr int HURT_CROUCH_HALF_HEIGHT = 16;

constexpr int GRAZE_REACH = 64;
constexpr uint16_t MARK_TIME = 300;
constexpr uint16_t MARK_ANIM = 53;
constexpr uint16_t GRAZE_ESCAPE = 64;
constexpr uint16_t GRAZE_ESCAPE_EVENT = 128;  // while marked-enemy event 17 runs
constexpr uint8_t ESCAPE_EVENT_KIND = 17;
constexpr int32_t GRAZE_SLOW_MOTION = 24;
constexpr int GRAZE_SPARK_KIND = 11;
constexpr float GRAZE_SPARK_TUTORIAL_X = 5000;

constexpr int POPUP_GRAZE = 5;
constexpr int POPUP_GRAZE_SPARK = 15;
constexpr int POPUP_CRITICAL = 16;
constexpr int QUIP_GRAZE = 1;
constexpr int QUIP_CRITICAL = 2;

constexpr int16_t CRITICAL_LIFE = 100;
constexpr int16_t DOUBLE_POWER_LIFE = 160;
constexpr uint16_t POWER_MAX = 4500;
constexpr int16_t GAUGE_FULL = 100;
constexpr int8_t HIT_TIMER = 48;
constexpr uint16_t CRITICAL_TIME = 600;
constexpr int32_t KNOCK_OUT_SLOW_MOTION = 64;

constexpr uint8_t HIT_KIND_BIND = 10;
constexpr uint8_t HIT_KIND_GRAB = 16;
constexpr uint8_t DEFEAT_BY_HIT = 0;
constexpr uint8_t DEFEAT_BY_GRAB = 3;

// How a knock-out (and the hit kinds 3..6 and 10 on the living) throws the
// character: dy, and dx as a factor of (2F - 1) with F the character's new
// facing or of (1 - 2G) with G the object's facing. keepDy / keepDx: that
// speed is left as it is.
struct ThrowRow {
  float dy;
  float dx;
  bool dxByObject;  // the factor is (1 - 2G), else (2F - 1)
  bool keepDy;
  bool keepDx;
};

constexpr ThrowRow kKnockOutThrows[17] = {
    /* 0 */ {-1.375f, 1.25f, false, false, false},
    /* 1 */ {-1.375f, 1.25f, false, false, false},
    /* 2 */ {-1.375f, 1.25f, false, false, false},
    /* 3 */ {-1.25f, 4.0f, true, false, false},
    /* 4 */ {-2.875f, 0.125f, true, false, false},
    /* 5 */ {-1.75f, 0.05f, true, false, false},
    /* 6 */ {4.5f, 0.0125f, true, false, false},
    /* 7 */ {0, 0, false, true, true},
    /* 8 */ {0, 0, false, true, true},
    /* 9 */ {0, 0, false, true, true},
    /* 10 */ {0, 2.0f, true, true, false},
    /* 11 */ {0, 0, false, true, true},
    /* 12 */ {0, 0, false, true, true},
    /* 13 */ {0, 0, false, false, false},
    /* 14 */ {0, 0, false, true, true},
    /* 15 */ {0, 0, false, true, true},
    /* 16 */ {-24.0f, 0, false, false, false},  // the grab
};
static_assert(std::size(kKnockOutThrows) == HIT_KIND_GRAB + 1);

void ApplyThrow(PlayerRecord& p, uint8_t hitKind, uint8_t objectFacing) {
  const ThrowRow* row = SlotAt(kKnockOutThrows, hitKind);
  if (row == nullptr) return;  // kinds past the table throw nothing
  if (!row->keepDy) p.dy = row->dy;
  if (row->keepDx) return;
  const int sign = row->dxByObject ? 1 - 2 * objectFacing : 2 * p.facing - 1;
  p.dx = static_cast<float>(sign) * row->dx;
}

// ---------------------------------------------------------------------------
// Per-kind dispatchers
// ---------------------------------------------------------------------------

void MoveEnemyAttackObject(AttackObject& o) {
  switch (static_cast<EnemyKind>(o.ownerKind)) {
    case KIND_FUZZBALL_WHITE: MoveAttackObjectKind01(o); return;
    case KIND_FUZZBALL_RED: MoveAttackObjectKind02(o); return;
    case KIND_FUZZBALL_GREEN: MoveAttackObjectKind03(o); return;
    case KIND_FUZZBALL_BLUE: MoveAttackObjectKind04(o); return;
    case KIND_FUZZBALL_YELLOW: MoveAttackObjectKind05(o); return;
    case KIND_FAIRY: MoveAttackObjectKind08(o); return;
    case KIND_FAIRY_GREEN: MoveAttackObjectKind09(o); return;
    case KIND_FAIRY_BLUE: MoveAttackObjectKind10(o); return;
    case KIND_FAIRY_WHITE: MoveAttackObjectKind11(o); return;
    case KIND_FAIRY_VETERAN_1: MoveAttackObjectKind13(o); return;
    case KIND_FAIRY_VETERAN_2: MoveAttackObjectKind14(o); return;
    case KIND_GHOST_WHITE: MoveAttackObjectKind15(o); return;
    case KIND_GHOST_RED: MoveAttackObjectKind16(o); return;
    case KIND_EARTH_SPIRIT_1: MoveAttackObjectKind17(o); return;
    case KIND_UFO: MoveAttackObjectKind19(o); return;
    case KIND_BOSS_STAGE0: MoveAttackObjectKind30(o); return;
    case KIND_BOSS_STAGE1: MoveAttackObjectKind31(o); return;
    case KIND_BOSS_STAGE2: MoveAttackObjectKind32(o); return;
    case KIND_BOSS_STAGE3: MoveAttackObjectKind33(o); return;
    case KIND_BOSS_STAGE4: MoveAttackObjectKind34(o); return;
    case KIND_BOSS_STAGE5: MoveAttackObjectKind35(o); return;
    case KIND_BOSS_STAGE6: MoveAttackObjectKind36(o); return;
    case KIND_NONE:
    case KIND_FUZZBALL_BLACK:
    case KIND_RABBIT:
    case KIND_FAIRY_BLACK:
    case KIND_EARTH_SPIRIT_2:
    case KIND_YINYANG_ORB:
    case KIND_HELL_RAVEN_1:
    case KIND_HELL_RAVEN_2:
    case KIND_OGRE:
    case KIND_TENGU:
    case KIND_KAPPA:
    case KIND_BREAKABLE_ROCK:
    case KIND_SHOT_RIDER:
    case KIND_CHAIN_SEGMENT:
    case KIND_STORY_ZUR:
    case KIND_STORY_MOX:
    case KIND_STORY_DIB:
    case KIND_STORY_N_WOD:
    case KIND_STORY_N_LEP: return;  // no flight of their own: they stay put
  }
}

// The object has just been blocked by the terrain (state 9). Returns false
// when the frame's update of it ends here: it then neither touches the
// character nor ages while it stays blocked, until its flight releases it.
bool ApplyBlockedRule(AttackObject& o, float velXBefore, float velYBefore) {
  switch (static_cast<EnemyKind>(o.ownerKind)) {
    case KIND_FUZZBALL_WHITE:
      if (o.action == ROLLING_ROCK_ACTION) BlockedAttackObjectKind01(o, velXBefore, velYBefore);
      return true;
    case KIND_FAIRY_VETERAN_2:
      if (o.action == PINNING_SHOT_ACTION) BlockedAttackObjectKind14(o, velXBefore, velYBefore);
      return true;
    case KIND_UFO:
      if (o.action == UFO_DROP_ACTION) BlockedAttackObjectKind19(o, velXBefore, velYBefore);
      return true;
    case KIND_BOSS_STAGE2:
      if (o.action == BOUNCING_SHOT_ACTION) {
        // It bounces off the line and flies on.
        o.state = ATTACK_ACTIVE;
        o.velY = -velYBefore;
      }
      return true;
    case KIND_BOSS_STAGE4: return true;  // stays blocked while the update goes on
    case KIND_NONE:
    case KIND_FUZZBALL_RED:
    case KIND_FUZZBALL_GREEN:
    case KIND_FUZZBALL_BLUE:
    case KIND_FUZZBALL_YELLOW:
    case KIND_FUZZBALL_BLACK:
    case KIND_RABBIT:
    case KIND_FAIRY:
    case KIND_FAIRY_GREEN:
    case KIND_FAIRY_BLUE:
    case KIND_FAIRY_WHITE:
    case KIND_FAIRY_BLACK:
    case KIND_FAIRY_VETERAN_1:
    case KIND_GHOST_WHITE:
    case KIND_GHOST_RED:
    case KIND_EARTH_SPIRIT_1:
    case KIND_EARTH_SPIRIT_2:
    case KIND_YINYANG_ORB:
    case KIND_HELL_RAVEN_1:
    case KIND_HELL_RAVEN_2:
    case KIND_OGRE:
    case KIND_TENGU:
    case KIND_KAPPA:
    case KIND_BREAKABLE_ROCK:
    case KIND_SHOT_RIDER:
    case KIND_CHAIN_SEGMENT:
    case KIND_STORY_ZUR:
    case KIND_BOSS_STAGE0:
    case KIND_BOSS_STAGE1:
    case KIND_BOSS_STAGE3:
    case KIND_BOSS_STAGE5:
    case KIND_BOSS_STAGE6:
    case KIND_STORY_MOX:
    case KIND_STORY_DIB:
    case KIND_STORY_N_WOD:
    case KIND_STORY_N_LEP: return false;
  }
  return false;
}

// The shot rider's own contact: the ghost shot's with the other spark.
void HitPlayerKind27(AttackObject& o, PlayerRecord& record) {
  SpawnSparkBetween(PointOf(record), PointOf(o), 1, 0);
  PlaySoundEffect(SE_DMG, PLAY_BACKGROUND);
}

void RunContactHook(AttackObject& o, PlayerRecord& record) {
  switch (static_cast<EnemyKind>(o.ownerKind)) {
    case KIND_FUZZBALL_WHITE: HitPlayerKind01(o, record); return;
    case KIND_FUZZBALL_RED: HitPlayerKind02(o, record); return;
    case KIND_FUZZBALL_GREEN: HitPlayerKind03(o, record); return;
    case KIND_FUZZBALL_BLUE: HitPlayerKind04(o, record); return;
    case KIND_FUZZBALL_YELLOW: HitPlayerKind05(o, record); return;
    case KIND_RABBIT: HitPlayerKind07(o, record); return;
    case KIND_FAIRY_GREEN: HitPlayerKind09(o, record); return;
    case KIND_FAIRY_BLUE: HitPlayerKind10(o, record); return;
    case KIND_FAIRY_VETERAN_1: HitPlayerKind13(o, record); return;
    case KIND_FAIRY_VETERAN_2: HitPlayerKind14(o, record); return;
    case KIND_UFO: HitPlayerKind19(o, record); return;
    case KIND_OGRE: HitPlayerKind23(o, record); return;
    case KIND_SHOT_RIDER: HitPlayerKind27(o, record); return;
    case KIND_FUZZBALL_BLACK:
    case KIND_FAIRY:
    case KIND_FAIRY_WHITE:
    case KIND_GHOST_WHITE:
    case KIND_GHOST_RED:
    case KIND_EARTH_SPIRIT_1: HitPlayerGhostShot(o, record); return;
    case KIND_BOSS_STAGE0: HitPlayerKind30(o, record); return;
    case KIND_BOSS_STAGE1: HitPlayerKind31(o, record); return;
    case KIND_BOSS_STAGE2: HitPlayerKind32(o, record); return;
    case KIND_BOSS_STAGE3: HitPlayerKind33(o, record); return;
    case KIND_BOSS_STAGE4: HitPlayerKind34(o, record); return;
    case KIND_BOSS_STAGE5: HitPlayerKind35(o, record); return;
    case KIND_BOSS_STAGE6: HitPlayerKind36(o, record); return;
    case KIND_NONE:
    case KIND_FAIRY_BLACK:
    case KIND_EARTH_SPIRIT_2:
    case KIND_YINYANG_ORB:
    case KIND_HELL_RAVEN_1:
    case KIND_HELL_RAVEN_2:
    case KIND_TENGU:
    case KIND_KAPPA:
    case KIND_BREAKABLE_ROCK:
    case KIND_CHAIN_SEGMENT:
    case KIND_STORY_ZUR:
    case KIND_STORY_MOX:
    case KIND_STORY_DIB:
    case KIND_STORY_N_WOD:
    case KIND_STORY_N_LEP: return;  // the generic reaction alone
  }
}

// ---------------------------------------------------------------------------
// Motion and terrain
// ---------------------------------------------------------------------------

// A glued object sits on its owner's current frame of the object's action
// and keeps its spawn box; it ends when the owner leaves the action state.
// Returns false when the object has no owner slot to follow.
bool FollowOwner(AttackObject& o) {
  const EnemySlot* owner = EnemyAt(o.ownerSlot);
  if (owner == nullptr) {
    // Mended: an owner outside the enemy table ends the object at once
    // instead of reading past the table.
    o.state = ATTACK_FREE;
    return false;
  }
  const MotionFrame& f = KindMotionFrame(o.ownerKind, o.action, owner->frame);
  o.posX = owner->E_X + static_cast<float>((1 - 2 * o.facing) * f.objOffsetX);
  o.posY = owner->E_Y + static_cast<float>(f.objOffsetY);
  if (owner->state != ENEMY_ACTION) o.state = ATTACK_FREE;
  return true;
}

// The floor probe of the terrain step: the box moved from one pixel above its
// newest history point to `below` pixels under its position, against every line.
int ProbeUnderObject(const AttackObject& o, int size, int below) {
  TerrainContact contact{};
  return SweepBoxAgainstTerrain(size, size, static_cast<float>(TruncToInt32(o.posX)),
                                static_cast<float>(TruncToInt32(o.posY) + below), o.trailX[0],
                                static_cast<float>(o.trailY[0] - 1), &contact, SWEEP_ALL_LINES, 0);
}

// Returns false when the frame's update of the object ends here (blocked).
bool StepOnTerrain(AttackObject& o) {
  const float velXBefore = o.velX;
  const float velYBefore = o.velY;
  int size = OBJECT_BOX;
  int32_t dropThroughBridges = 0;
  if (o.ownerKind == KIND_FUZZBALL_WHITE && o.action == ROLLING_ROCK_ACTION) {
    size = ROLLING_ROCK_BOX;
    dropThroughBridges = 1;
    if (o.airborne == 1 && o.onGround == 0) o.pattern = 0;
  }
  if (FollowGroundLine(o.posY, size, o.posX, size, o.onGround, o.groundLine) != 0) {
    o.airborne = 0;
    o.onGround = 1;
    o.velY = 0;
  } else {
    o.onGround = 0;
  }
  int32_t wallLine = 0;
  const int hit = CollideWithTerrainLines(o.posX, o.posY, o.trailX[0], o.trailY[0], size, size, dropThroughBridges,
                                          o.airborne, o.onGround, o.groundLine, wallLine, 0);
  bool landed = false;
  if (hit > TERRAIN_HIT_NONE) {
    o.state = ATTACK_BLOCKED;
    if (hit <= TERRAIN_HIT_PLATFORM) {
      o.airborne = 0;
      o.velY = 0;
      landed = true;
    } else if (hit == TERRAIN_HIT_LEFT_WALL || hit == TERRAIN_HIT_RIGHT_WALL) {
      o.velX = -o.velX;
    }
  }
  if (o.onGround != 0 && ProbeUnderObject(o, size, 2) == TERRAIN_HIT_NONE && !IsMovingGroundLine(o.groundLine))
    o.onGround = 0;
  if (o.onGround == 0 && !landed) {
    const int below = ProbeUnderObject(o, size, 1);
    if (below == TERRAIN_HIT_NONE) {
      o.airborne = 1;  // the ground is gone: it falls
    } else if (below >= TERRAIN_HIT_LINE) {
      o.groundLine = static_cast<uint16_t>(below - TERRAIN_HIT_LINE);
    }
  }
  if (o.state != ATTACK_BLOCKED) return true;
  return ApplyBlockedRule(o, velXBefore, velYBefore);
}

// ---------------------------------------------------------------------------
// Meeting the character
// ---------------------------------------------------------------------------

bool Within(int32_t ax, int32_t ay, int32_t bx, int32_t by, int64_t reach) {
  const int64_t dx = int64_t{ax} - bx;
  const int64_t dy = int64_t{ay} - by;
  return dx * dx + dy * dy < reach * reach;
}

// A boosting character passes close to the object.
void Graze(AttackObject& o) {
  PlayerRecord& p = player;
  if (!Within(TruncToInt32(p.x), TruncToInt32(p.y), TruncToInt32(o.posX), TruncToInt32(o.posY),
              o.width / 2 + GRAZE_REACH))
    return;
  // An owner slot outside the enemy table is no owner: such a graze only throws sparks.
  const bool marks = EnemyAt(o.ownerSlot) != nullptr && o.drawVariant == 0 && !(stageNumber == 0 && areaNumber == 0);
  if (!marks) {
    if (subStep == 0 && o.age % 2 == 0) {
      const auto [direction, speedSteps] = RandomArgs({719, 24});
      SpawnMovingEffect(direction, GRAZE_SPARK_KIND, o.posX, o.posY, static_cast<float>(1.8 + 0.1 * speedSteps), 16, 1,
                        1, 0);
    }
    if (stageNumber == 0 && areaNumber == 0 && p.x >= GRAZE_SPARK_TUTORIAL_X && grazeSparkTutorialShown == 0) {
      OpenTutorialPopup(0, POPUP_GRAZE_SPARK);
      grazeSparkTutorialShown = 1;
    }
    return;
  }
  lastEnemyTarget = o.ownerSlot;
  p.markedSlot = o.ownerSlot;
  p.markTime = MARK_TIME;
  p.markAnim = MARK_ANIM;
  p.markEventStarted = 0;
  const bool escapeEvent = markedEnemyEvent.active != 0 && markedEnemyEvent.kind == ESCAPE_EVENT_KIND;
  p.escape = escapeEvent ? GRAZE_ESCAPE_EVENT : GRAZE_ESCAPE;
  pendingSlowMotion = GRAZE_SLOW_MOTION;
  if (BOSS_BATTLETIME > 0) {
    // The boss's pool grows on a marking graze, not on a hit.
    ActiveSpecial& boss = activeSpecials[BOSS_SPECIAL_SLOT];
    if (boss.pool < boss.poolMax) boss.pool += 1;
  }
  if (stageNumber == 0 && areaNumber == 1 && grazeTutorialShown == 0) {
    OpenTutorialPopup(0, POPUP_GRAZE);
    grazeTutorialShown = 1;
  }
  IncrementCapped(resultCountB);
  IncrementCapped(PARAM1);
  PlaySoundEffect(SE_SHOUAKU, PLAY_BACKGROUND);
  if (BOSS_BATTLETIME == 0) {
    const int roll = RandomInt(2);
    if (roll == 1) TriggerQuip(QUIP_GRAZE, 0);
  }
}

bool TouchesPlayer(const AttackObject& o) {
  const PlayerRecord& p = player;
  const float cx = p.x;
  const float cy = p.crouching != 0 ? p.y + 4 : p.y - 6;
  const int hh = p.crouching != 0 ? HURT_CROUCH_HALF_HEIGHT : HURT_HALF_HEIGHT;
  if (o.roundHitbox == 1)
    return Within(TruncToInt32(cx), TruncToInt32(cy), TruncToInt32(o.posX), TruncToInt32(o.posY),
                  o.width / 2 + HURT_HALF_WIDTH);
  return BoxesOverlap(HURT_HALF_WIDTH, hh, cx, cy, o.posX, o.posY, o.width / 2, o.height / 2) != 0;
}

// The character turns toward an object that does not push it one way.
void FaceObject(PlayerRecord& p, const AttackObject& o) {
  if (o.posX > p.x)
    p.facing = 0;
  else if (o.posX < p.x)
    p.facing = 1;
}

int DamageFor(const MotionHeader& h) {
  int d = h.damage;
  if (difficulty == DIFFICULTY_NORMAL)
    d = std::max(1, static_cast<int>(d * 0.8));
  else if (difficulty == DIFFICULTY_HARD)
    d = static_cast<int>(d * 1.3);
  if (player.attackBuffTime > 0) d = std::max(1, static_cast<int>(d * 0.3));
  return d;
}

void KnockOutByHit(PlayerRecord& p, const AttackObject& o, const MotionHeader& h) {
  p.state = PSTATE_BOUNCE;
  p.LIFE = 0;
  p.jumpf = 1;
  p.slopef = 0;
  p.action = PDWN;
  p.defeatCause = DEFEAT_BY_HIT;
  slowMotionFrames = KNOCK_OUT_SLOW_MOTION;
  defeatFrames = 1;
  if (o.freeMoving != 0 && o.speed <= 0)
    FaceObject(p, o);
  else
    p.facing = static_cast<uint8_t>(1 - o.facing);
  p.time = 0;
  p.hitKind = h.hitKind;
  ApplyThrow(p, h.hitKind, o.facing);
  if (h.hitKind != HIT_KIND_GRAB) return;
  // The grab: the character is held before the boss, and the camera stands still.
  lastEnemyTarget = NO_SLOT;
  p.defeatCause = DEFEAT_BY_GRAB;
  const EnemySlot& boss = enemySlots[0];
  p.x = boss.E_X + static_cast<float>(80 - 160 * boss.facing);
  p.y = boss.E_Y - 24;
  cameraTargetX = cameraX;
  cameraTargetY = cameraY;
  cameraMode = CAMERA_ENEMY0_SIDE;
}

// Flinch classes 0..2 of the plain hit kinds: 0 also gives 60 ticks of
// invincibility, 0 and 1 hurt at once, and every class fills the down gauge,
// which puts the character down once full.
void FlinchByClass(PlayerRecord& p, const AttackObject& o, const MotionHeader& h) {
  if (h.knockType == 0) p.muteki = 60;
  if (h.knockType <= 1 && p.state != PSTATE_DOWN) p.state = PSTATE_HURT;
  p.downGauge = static_cast<int16_t>(p.downGauge + h.impact);
  if (p.downGauge >= GAUGE_FULL) {
    p.state = PSTATE_DOWN;
    p.jumpf = 1;
  }
  if (p.state != PSTATE_HURT && p.state != PSTATE_DOWN) return;
  p.stunTime = h.stunTime;
  p.time = 0;
  p.hitKind = h.hitKind;
  if (o.freeMoving == 0)
    p.facing = static_cast<uint8_t>(1 - o.facing);
  else if (o.velX != 0)
    p.facing = o.velX > 0 ? 1 : 0;
  else
    FaceObject(p, o);
  const int sign = 2 * p.facing - 1;
  if (p.jumpf == 1) {
    p.dy = -1.375f;
    p.dx = static_cast<float>(sign) * 1.25f;
  } else {
    p.dx = static_cast<float>(sign * h.damage / 50);  // whole pixels, as the game divides
  }
}

// The hurt, down and flinch reactions of a hit the character survives.
void Flinch(PlayerRecord& p, const AttackObject& o, const MotionHeader& h) {
  if (p.attackBuffTime > 0 && p.downGauge < GAUGE_FULL) return;
  const uint8_t kind = h.hitKind;
  if (kind <= 2 || kind == 13) {
    if (h.knockType <= 2) FlinchByClass(p, o, h);
  } else if (kind >= 3 && kind <= 6) {
    p.state = PSTATE_DOWN;
    p.hitKind = kind;
    p.time = 0;
    p.jumpf = 1;
    ApplyThrow(p, kind, o.facing);
  } else if (kind == HIT_KIND_BIND) {
    p.state = PSTATE_HURT;
    p.hitKind = HIT_KIND_BIND;
    p.time = 0;
    p.jumpf = 1;
    p.dy = 0;
    p.dx = static_cast<float>(1 - 2 * o.facing) * 6.0f;
  }
  if (p.jumpf == 1) p.slopef = 0;
  if (p.state == PSTATE_DOWN)
    p.action = PDWN;
  else if (p.state == PSTATE_HURT)
    p.action = PDMG;
}

// The generic reaction of a hit on the character.
void HitPlayer(AttackObject& o, const MotionHeader& h) {
  PlayerRecord& p = player;
  EnemySlot* owner = EnemyAt(o.ownerSlot);
  if (owner != nullptr) owner->shotHitPlayer = 1;

  const int d = DamageFor(h);
  p.lifeBeforeHit = p.LIFE;
  if (d > 0) p.hitTimer = HIT_TIMER;
  damageTaken += d;
  // Mended: a blow past the life's range leaves it at its lowest value instead of wrapping.
  p.LIFE = static_cast<int16_t>(std::max(static_cast<int>(p.LIFE) - d, static_cast<int>(INT16_MIN)));

  if (h.hitKind == HIT_KIND_GRAB) {
    p.critical = 1;
    p.LIFE = 0;
  } else if (p.critical == 0 && p.LIFE < CRITICAL_LIFE) {
    // Kept: a blow that would knock out a character not yet critical leaves it 1 life.
    p.critical = 1;
    p.downGauge = GAUGE_FULL;
    if (p.LIFE <= 0) p.LIFE = 1;
    TriggerQuip(QUIP_CRITICAL, 0);
    if (stageNumber == 0 && criticalTutorialShown == 0) {
      OpenTutorialPopup(0, POPUP_CRITICAL);
      criticalTutorialShown = 1;
    }
  }
  p.regenTime = 1;
  if (p.critical != 0) p.criticalTime = CRITICAL_TIME;

  // Kept: the gain is reckoned from the header's damage, not the damage taken.
  const int64_t gain = static_cast<int64_t>(h.damage * (difficulty == DIFFICULTY_HARD ? 0.75 : 1.0)) *
                       (p.LIFE < DOUBLE_POWER_LIFE ? 2 : 1);
  power = static_cast<uint16_t>(std::min<int64_t>(power + gain, POWER_MAX));

  if (p.LIFE <= 0)
    KnockOutByHit(p, o, h);
  else
    Flinch(p, o, h);

  const int v = h.hitStop;
  const bool glued = o.freeMoving == 0;
  if (glued && h.noAttackerStop == 0 && owner != nullptr) owner->hitStop = static_cast<uint16_t>(v / 2);
  if (p.hitStop < v / 2) p.hitStop = static_cast<uint16_t>(v / 2);
  if (glued) freezeFrames = v / 3;
  p.launched = 0;
  p.k_landf = 0;
  p.stunTime = h.stunTime;
  if (shakeFrames < 4 * (v / 2)) shakeFrames = std::max(4 * (v / 2), 4);
}

void MeetPlayer(AttackObject& o) {
  const PlayerRecord& p = player;
  if (inputMode != 0 || p.LIFE <= 0 || p.state >= PSTATE_DOWN || o.harmless != 0 || p.muteki > 0 || p.escape > 0)
    return;
  if (p.state == PSTATE_RECOVER) {
    Graze(o);  // a boosting character is never hit
    return;
  }
  if (recoverGuardFrames > 0 || !TouchesPlayer(o)) return;
  HitPlayer(o, MotionHeaderOf(o));
  RunContactHook(o, player);
  if (BOSS_BATTLETIME > 0 && player.state >= PSTATE_DOWN) phaseHitsTaken += 1;
  if (o.kindFlag == 0) o.state = ATTACK_FREE;
}

// A glued object in state 1 ends with its frame's lifetime; a harmless
// warning instead once the owner's frame reaches its real strike.
void EndGluedObject(AttackObject& o) {
  if (o.harmless != 0) {
    const EnemySlot* owner = EnemyAt(o.ownerSlot);
    if (owner == nullptr) return;
    const MotionFrame& f = KindMotionFrame(o.ownerKind, o.action, owner->frame);
    if (f.spawnFlag == 1 && f.spawnTime <= owner->E_TIME) o.state = ATTACK_FREE;
    return;
  }
  if (o.age > MotionFrameOf(o).lifetime) o.state = ATTACK_FREE;
}

}  // namespace

// ---------------------------------------------------------------------------
// Spawning and set-up
// ---------------------------------------------------------------------------

void SpawnEnemyAttackObject(const EnemySlot& e, int pattern, int harmless) {
  AttackObject* object = nullptr;
  for (int i = PLAYER_ATTACK_OBJECTS; i < ATTACK_OBJECT_COUNT && object == nullptr; ++i)
    if (attackObjects[i].state == ATTACK_FREE) object = &attackObjects[i];
  if (object == nullptr) return;  // the enemies' range is full: nothing at all

  AttackObject& o = *object;
  o = AttackObject{};
  o.slot = static_cast<uint16_t>(object - attackObjects);
  o.state = ATTACK_ACTIVE;
  o.side = SIDE_ENEMY;
  const MotionHeader& h = KindMotionHeader(e.kind, e.action);
  const MotionFrame& f = KindMotionFrame(e.kind, e.action, e.frame);
  o.posX = e.E_X + static_cast<float>((1 - 2 * e.facing) * f.objOffsetX);
  o.posY = e.E_Y + static_cast<float>(f.objOffsetY);
  o.width = f.objWidth;
  o.height = f.objHeight;
  o.action = e.action;
  o.ownerKind = e.kind;
  o.ownerSlot = e.slot;
  o.facing = e.facing;
  o.freeMoving = h.freeMoving;
  o.spawnFrame = e.frame;
  if (o.freeMoving != 0) LaunchAttackObject(o, h, e.facing);
  o.harmless = harmless != 0 ? 1 : 0;
  SetUpEnemyAttackObject(o, static_cast<uint16_t>(pattern));
  FillAttackObjectTrails(o);
}

void SetUpEnemyAttackObject(AttackObject& o, uint16_t pattern) {
  switch (static_cast<EnemyKind>(o.ownerKind)) {
    case KIND_FUZZBALL_WHITE: SetUpAttackObjectKind01(o, pattern); return;
    case KIND_FUZZBALL_RED: SetUpAttackObjectKind02(o, pattern); return;
    case KIND_FUZZBALL_GREEN: SetUpAttackObjectKind03(o, pattern); return;
    case KIND_FUZZBALL_BLUE: SetUpAttackObjectKind04(o, pattern); return;
    case KIND_FUZZBALL_YELLOW: SetUpAttackObjectKind05(o, pattern); return;
    case KIND_FUZZBALL_BLACK: SetUpAttackObjectKind06(o, pattern); return;
    case KIND_RABBIT: SetUpAttackObjectKind07(o, pattern); return;
    case KIND_FAIRY: SetUpAttackObjectKind08(o, pattern); return;
    case KIND_FAIRY_GREEN: SetUpAttackObjectKind09(o, pattern); return;
    case KIND_FAIRY_BLUE: SetUpAttackObjectKind10(o, pattern); return;
    case KIND_FAIRY_WHITE: SetUpAttackObjectKind11(o, pattern); return;
    case KIND_FAIRY_VETERAN_1: SetUpAttackObjectKind13(o, pattern); return;
    case KIND_FAIRY_VETERAN_2: SetUpAttackObjectKind14(o, pattern); return;
    case KIND_GHOST_WHITE: SetUpAttackObjectKind15(o, pattern); return;
    case KIND_GHOST_RED: SetUpAttackObjectKind16(o, pattern); return;
    case KIND_EARTH_SPIRIT_1: SetUpAttackObjectKind17(o, pattern); return;
    case KIND_UFO: SetUpAttackObjectKind19(o, pattern); return;
    case KIND_OGRE: SetUpAttackObjectKind23(o, pattern); return;
    case KIND_BOSS_STAGE0: SetUpAttackObjectKind30(o, pattern); return;
    case KIND_BOSS_STAGE1: SetUpAttackObjectKind31(o, pattern); return;
    case KIND_BOSS_STAGE2: SetUpAttackObjectKind32(o, pattern); return;
    case KIND_BOSS_STAGE3: SetUpAttackObjectKind33(o, pattern); return;
    case KIND_BOSS_STAGE4: SetUpAttackObjectKind34(o, pattern); return;
    case KIND_BOSS_STAGE5: SetUpAttackObjectKind35(o, pattern); return;
    case KIND_BOSS_STAGE6: SetUpAttackObjectKind36(o, pattern); return;
    case KIND_NONE:
    case KIND_FAIRY_BLACK:
    case KIND_EARTH_SPIRIT_2:
    case KIND_YINYANG_ORB:
    case KIND_HELL_RAVEN_1:
    case KIND_HELL_RAVEN_2:
    case KIND_TENGU:
    case KIND_KAPPA:
    case KIND_BREAKABLE_ROCK:
    case KIND_SHOT_RIDER:
    case KIND_CHAIN_SEGMENT:
    case KIND_STORY_ZUR:
    case KIND_STORY_MOX:
    case KIND_STORY_DIB:
    case KIND_STORY_N_WOD:
    case KIND_STORY_N_LEP: return;  // the spawn values stand
  }
}

// ---------------------------------------------------------------------------
// Update and drawing
// ---------------------------------------------------------------------------

void HitPlayerGhostShot(AttackObject& o, PlayerRecord& record) {
  SpawnSparkBetween(PointOf(record), PointOf(o), 0, 0);
  PlaySoundEffect(SE_DMG, PLAY_BACKGROUND);
}

void UpdateEnemyAttackObject(AttackObject& o) {
  if (o.freeMoving != 0) {
    MoveEnemyAttackObject(o);
    if (o.state == ATTACK_FREE) return;  // its flight ended it
  } else if (!FollowOwner(o)) {
    return;
  }
  if (o.state != ATTACK_FREE && MotionHeaderOf(o).terrainHit == 1 && o.noTerrain == 0 && !StepOnTerrain(o)) return;
  if (o.state == ATTACK_ACTIVE) MeetPlayer(o);
  if (subStep == 0) o.age += 1;
  if (o.freeMoving == 0 && o.state == ATTACK_ACTIVE) EndGluedObject(o);
}

void DrawEnemyAttackObject(AttackObject& o) {
  switch (static_cast<EnemyKind>(o.ownerKind)) {
    case KIND_FUZZBALL_WHITE: DrawAttackObjectKind01(o); return;
    case KIND_FUZZBALL_RED: DrawAttackObjectKind02(o); return;
    case KIND_FUZZBALL_GREEN: DrawAttackObjectKind03(o); return;
    case KIND_FUZZBALL_BLUE: DrawAttackObjectKind04(o); return;
    case KIND_FUZZBALL_YELLOW: DrawAttackObjectKind05(o); return;
    case KIND_FAIRY: DrawAttackObjectKind08(o); return;
    case KIND_FAIRY_GREEN: DrawAttackObjectKind09(o); return;
    case KIND_FAIRY_BLUE: DrawAttackObjectKind10(o); return;
    case KIND_FAIRY_WHITE: DrawAttackObjectKind11(o); return;
    case KIND_FAIRY_VETERAN_1: DrawAttackObjectKind13(o); return;
    case KIND_FAIRY_VETERAN_2: DrawAttackObjectKind14(o); return;
    case KIND_GHOST_WHITE: DrawAttackObjectKind15(o); return;
    case KIND_GHOST_RED: DrawAttackObjectKind16(o); return;
    case KIND_EARTH_SPIRIT_1: DrawAttackObjectKind17(o); return;
    case KIND_UFO: DrawAttackObjectKind19(o); return;
    case KIND_BOSS_STAGE0: DrawAttackObjectKind30(o); return;
    case KIND_BOSS_STAGE1: DrawAttackObjectKind31(o); return;
    case KIND_BOSS_STAGE2: DrawAttackObjectKind32(o); return;
    case KIND_BOSS_STAGE3: DrawAttackObjectKind33(o); return;
    case KIND_BOSS_STAGE4: DrawAttackObjectKind34(o); return;
    case KIND_BOSS_STAGE5: DrawAttackObjectKind35(o); return;
    case KIND_BOSS_STAGE6: DrawAttackObjectKind36(o); return;
    case KIND_NONE:
    case KIND_FUZZBALL_BLACK:
    case KIND_RABBIT:
    case KIND_FAIRY_BLACK:
    case KIND_EARTH_SPIRIT_2:
    case KIND_YINYANG_ORB:
    case KIND_HELL_RAVEN_1:
    case KIND_HELL_RAVEN_2:
    case KIND_OGRE:
    case KIND_TENGU:
    case KIND_KAPPA:
    case KIND_BREAKABLE_ROCK:
    case KIND_SHOT_RIDER:
    case KIND_CHAIN_SEGMENT:
    case KIND_STORY_ZUR:
    case KIND_STORY_MOX:
    case KIND_STORY_DIB:
    case KIND_STORY_N_WOD:
    case KIND_STORY_N_LEP: return;  // not drawn
  }
}
