// The UFO (kind 19): the flying saucer of stage 2, met in the stage and in
// the stage-2 boss's fight. It flies freely, ignores terrain and attacks in
// one of four modes chosen by its placement's trait: 0 a hovering shooter, 1
// a dasher that fires spreads, 2 and 3 a bomber that sweeps a beam over the
// character (2 lines up first). It never enters the action state: it sets
// its action to the object's row only around its own spawns. Its objects are
// the aimed shot (row 6), the dash shot (row 7), the beam and its bombs (row
// 8). Its body is drawn here from the `ufo` picture, one row per mode.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "common/arith.h"
#include "effects/effect_recipe.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "enemies/kinds/kinds.h"
#include "enemies/motion_tables.h"
#include "frame/frame_state.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/sound.h"
#include "player/object_common.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/draw.h"
#include "stage/geometry.h"
#include "stage/sound.h"
#include "stage/stage_state.h"

// ---------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------

namespace {

// These action numbers are also the motion-table rows written at the end of this file. Their
// offset from UFO_AIMED_ROW (0, 1 or 2) is compared with the boss's mode while the objects move.
constexpr uint8_t UFO_AIMED_ROW = 6;
constexpr uint8_t UFO_DASH_ROW = 7;
constexpr uint8_t UFO_DROP_ROW = 8;  // the beam and its bombs

// One record per object row. The same record feeds both the header writer and the frame writer, so
// a box or damage change made here reaches both tables.
struct UfoObjectRow {
  uint8_t action;
  int16_t offsetY;
  uint16_t box;  // width
  uint16_t boxHeight;
  uint16_t stun, hitStop, damage, impact, knockType;
  uint8_t terrainHit;
};

// Only the beam-and-bomb row sets terrainHit to 1, so the terrain rule only ever sees those
// objects. For example, the aimed shot has a 20 x 20 box 20 below its pivot and deals 80 damage.
constexpr UfoObjectRow kUfoObjectRows[] = {
    {UFO_AIMED_ROW, 20, 20, 20, 12, 12, 80, 40, 2, 0},
    {UFO_DASH_ROW, 20, 18, 18, 64, 20, 120, 80, 1, 0},
    {UFO_DROP_ROW, 32, 16, 24, 12, 4, 10, 5, 1, 1},
};
static_assert(std::size(kUfoObjectRows) == 3);

// Each object motion is a single 36-tick frame in an 80 x 80 cell, pivoted at its centre (40, 40).
constexpr uint16_t UFO_OBJECT_TICKS = 36;
constexpr uint16_t UFO_OBJECT_CELL = 80;

// Builds a one-frame, one-cell header marked free-moving. It copies only the combat numbers and
// the terrain flag from the row.
MotionHeader UfoObjectHeader(const UfoObjectRow& row) {
  MotionHeader h{};
  h.frameCount = 1;
  h.sheetColumns = 1;
  h.sheetRows = 1;
  h.stunTime = row.stun;
  h.hitStop = row.hitStop;
  h.damage = row.damage;
  h.impact = row.impact;
  h.knockType = row.knockType;
  h.freeMoving = 1;
  h.terrainHit = row.terrainHit;
  return h;
}

// Places the row's hit box inside the shared 80 x 80 cell, at the row's vertical offset.
MotionFrame UfoObjectFrame(const UfoObjectRow& row) {
  MotionFrame f{};
  f.duration = UFO_OBJECT_TICKS;
  f.cellWidth = UFO_OBJECT_CELL;
  f.cellHeight = UFO_OBJECT_CELL;
  f.pivotX = UFO_OBJECT_CELL / 2;
  f.pivotY = UFO_OBJECT_CELL / 2;
  f.objOffsetY = row.offsetY;
  f.objWidth = row.box;
  f.objHeight = row.boxHeight;
  return f;
}

// The modes (patternArg, from the trait).
constexpr uint16_t UFO_HOVER = 0;
constexpr uint16_t UFO_DASHER = 1;
constexpr uint16_t UFO_LINE_UP_BOMBER = 2;
constexpr uint16_t UFO_BOMBER = 3;

// The armour, written into guard on every think call.
constexpr int16_t UFO_ARMOUR = -2;
// The think timer, held at 60 for every tick the UFO is appearing, and at 2 while a hovering UFO
// is still sinking into place.
constexpr int16_t UFO_APPEAR_AI_TIMER = 60;
constexpr int16_t UFO_SINK_AI_TIMER = 2;
// Appearing ends on the first whole tick at or after 8 ticks.
constexpr int32_t UFO_APPEAR_TICKS = 8;
constexpr int32_t UFO_BOSS_MARK_EVENT = 18;
constexpr int UFO_BOSS_FALLEN = ENEMY_KNOCKBACK;

// Mode 0: the hover point and its approach.
constexpr float UFO_HOVER_RIGHT = 96;
// The hover point sits 160 above the character, but never higher on screen than y = 60.
constexpr int32_t UFO_HOVER_ABOVE = 160;
constexpr int32_t UFO_HOVER_TOP = 60;
// While sinking, the hover point is lifted by (90 - time) * 2.5. That is 225 at time 0, 150 at
// time 30 and 0 at time 90.
constexpr int32_t UFO_SINK_TICKS = 90;
constexpr double UFO_SINK_PER_TICK = 2.5;
// Outside a boss fight, a UFO the character has run more than 200 to the right of pulls with
// weight 4 instead of 0.75.
constexpr float UFO_RAN_AHEAD = 200;
constexpr float UFO_CATCH_UP = 4.0f;
constexpr float UFO_EASE = 0.75f;
constexpr int32_t UFO_APPROACH_MIN = 120;
constexpr float UFO_CLOSE_X = 40;
constexpr float UFO_CLOSE_Y = 130;
// A hover-and-fire phase lasts until the timer passes 180 ticks, then the UFO returns to
// approaching.
constexpr int32_t UFO_FIRING_TICKS = 180;
// Mode 1: the dashes.
constexpr int32_t UFO_DASH_CYCLE = 120;
// These reaches are squared so they can be compared with SquaredDistance directly. 192 squared is
// 36864 and 360 squared is 129600.
constexpr int32_t UFO_ARMING_REACH = 192 * 192;
constexpr int32_t UFO_FIRING_REACH = 360 * 360;
constexpr float UFO_DAMPING = 0.95f;
// Modes 2 and 3: the beam run.
constexpr float UFO_LINE_UP_SPEED = 0.5f;
constexpr float UFO_FOLLOW_SPEED = 0.4f;
constexpr int32_t UFO_RUN_TICKS = 330;
constexpr int UFO_BEAM_SPARK = 86;
constexpr int UFO_BEAM_SPARK_LIFE = 8;

// Objects.
constexpr int32_t AIMED_CHARGE = 18;
constexpr int32_t AIMED_LIFE = 90;
constexpr int32_t DASH_CHARGE = 24;
constexpr int32_t DASH_LIFE = 120;
constexpr int32_t BEAM_LIFE = 240;
constexpr int32_t BOMB_LIFE = 24;
// Angles here are in half-degrees, with a full turn of 720, as the Mod 720 calls show.
constexpr uint16_t DROP_ANGLE = 540;  // straight down
constexpr float DROP_SPEED = 8;

// Pictures.
constexpr int UFO_BODY_ROW = 188;  // "ufo": three rows of four 64 x 64 cells, one row per mode
constexpr int UFO_AURA_ROW = EEf(8);
constexpr int UFO_STREAK_ROW = EEf(28);
constexpr int UFO_SHOT_ROW = EEf(45);
constexpr int UFO_GLOW_ROW = EEf(47);
constexpr int UFO_BEAM_ROW = EEf(55);
constexpr int kUfoAfterimageAlpha[] = {64, 48, 32, 16};

// The charging glow of a shot: colour, and how long it charges.
struct UfoChargeLook {
  int r, g, b;
  double ticks;
};
constexpr UfoChargeLook kAimedCharge = {255, 160, 0, 18};
constexpr UfoChargeLook kDashCharge = {0, 192, 255, 24};

// The aura in a boss fight, by mode (0, 1, higher).
struct UfoAuraColour {
  int r, g, b;
};
// Indexed by mode, with modes 2 and 3 both using the green entry.
constexpr UfoAuraColour kUfoAura[] = {{255, 0, 0}, {42, 100, 255}, {0, 192, 0}};
static_assert(std::size(kUfoAura) == 3);

// ---------------------------------------------------------------------------
// Shared pieces
// ---------------------------------------------------------------------------

bool UfoAtTick(const EnemySlot& e, int32_t t) { return OnTick() && e.E_TIME == t; }
bool InBossFight() { return BOSS_BATTLETIME > 0; }

// Truncates the float position so DirectionBetween compares whole pixels.
int UfoDirectionTo(float x1, float y1, int32_t x2, int32_t y2) {
  return DirectionBetween(TruncToInt32(x1), TruncToInt32(y1), x2, y2);
}

// Sets the action to the object row before spawning, since the spawner is handed only the slot and
// a pattern. The think function resets the action to 0 after the mode code runs. Patterns
// first..last are each spawned once, inclusive.
void UfoSpawn(EnemySlot& e, uint8_t action, int first, int last) {
  e.action = action;
  for (int p = first; p <= last; ++p) SpawnEnemyAttackObject(e, p, 0);
}

void UfoDampBoth(EnemySlot& e) {
  DampPerQuarterStep(e.E_DX, UFO_DAMPING);
  DampPerQuarterStep(e.E_DY, UFO_DAMPING);
}

// The slow bob of one cycle per 90 ticks.
float UfoBob(const EnemySlot& e) {
  return NegSinOf(static_cast<int>(Mod<int64_t>(int64_t{8} * e.E_TIME + 540, 720))) * 0.07f;
}

// Facing the character (1 when it stands at or left of the UFO), moving at
// `speed` toward it.
void UfoHeadToward(EnemySlot& e, float speed) {
  // facing becomes 1 when the character is at or left of the UFO, and the horizontal speed is set
  // toward the character, with sign taken from facing.
  e.facing = player.x - e.E_X <= 0 ? 1 : 0;
  e.E_DX = e.facing == 1 ? -speed : speed;
}

// Mode 0, phase 0. Each whole tick, the UFO steers toward a point above the character, sinking
// into it over the first 90 ticks. Each quarter step, the velocity moves 1/25 of the way toward
// the heading times the weight k. Aimed shots fire on the way. The phase ends once the UFO is near
// the unlifted hover point after at least 120 ticks.
void Approach(EnemySlot& e) {
  const float offX = InBossFight() ? 0.0f : UFO_HOVER_RIGHT;
  int32_t lift = 0;
  if (e.E_TIME < UFO_SINK_TICKS) {
    lift = TruncToInt32((UFO_SINK_TICKS - e.E_TIME) * UFO_SINK_PER_TICK);
    e.aiTimer = UFO_SINK_AI_TIMER;
  }
  const int32_t hoverX = TruncToInt32(player.x + offX);
  const int32_t hoverY = std::max(TruncToInt32(player.y - UFO_HOVER_ABOVE), UFO_HOVER_TOP) - lift;
  const int jitter = RandomInt(20);
  // Adding 710 and wrapping to 720 shifts the heading by the jitter minus 10 half-degrees.
  e.angle = static_cast<uint16_t>(Mod(UfoDirectionTo(e.E_X, e.E_Y, hoverX, hoverY) + jitter + 710, 720));
  const float k = offX != 0 && player.x > e.E_X + UFO_RAN_AHEAD ? UFO_CATCH_UP : UFO_EASE;
  for (int q = 0; q < QuarterSteps(); ++q) {
    e.E_DX = (e.E_DX * 24 + CosOf(e.angle) * k) / 25;
    e.E_DY = (e.E_DY * 24 + NegSinOf(e.angle) * k) / 25;
  }
  if (OnTick()) {
    const int32_t t = Mod(e.E_TIME, 120);
    // Normal difficulty fires one aimed shot on tick 60 of each 120. Hard difficulty fires on 60,
    // 63, 66 and 69.
    const bool fires = HardDifficulty() ? t == 60 || t == 63 || t == 66 || t == 69 : t == 60;
    if (fires) UfoSpawn(e, UFO_AIMED_ROW, 0, 0);
  }
  // The closeness test uses the unclamped point 160 above the character and ignores the lift. It
  // is a box of 40 wide by 130 tall on each side.
  if (e.E_TIME >= UFO_APPROACH_MIN && std::fabs(player.x + offX - e.E_X) < UFO_CLOSE_X &&
      std::fabs(player.y - UFO_HOVER_ABOVE - e.E_Y) < UFO_CLOSE_Y) {
    e.E_TIME = 0;
    e.pattern = 1;
  }
}

// Mode 0, phase 1. The vertical speed is replaced by the bob while the horizontal speed decays.
void HoverAndFire(EnemySlot& e) {
  DampPerQuarterStep(e.E_DX, UFO_DAMPING);
  e.E_DY = UfoBob(e);
  if (e.E_TIME > UFO_FIRING_TICKS) {
    e.pattern = 0;
    e.E_TIME = 0;
    return;
  }
  if (!OnTick()) return;
  if (HardDifficulty()) {
    // Hard difficulty fires on ticks 31, 34, ... 79, which is 17 volleys of four fanned shots
    // (patterns 1 to 4). Normal difficulty fires on ticks 31, 37, 43 and 49, which is four volleys
    // of patterns 1 and 2.
    if (e.E_TIME >= 30 && e.E_TIME <= 79 && Mod(e.E_TIME, 3) == 1) UfoSpawn(e, UFO_AIMED_ROW, 1, 4);
  } else if (e.E_TIME >= 30 && e.E_TIME <= 49 && Mod(e.E_TIME, 6) == 1) {
    UfoSpawn(e, UFO_AIMED_ROW, 1, 2);
  }
}

int32_t UfoSquaredDistance(const EnemySlot& e) {
  return SquaredDistance(TruncToInt32(e.E_X), TruncToInt32(e.E_Y), TruncToInt32(player.x), TruncToInt32(player.y));
}

// Mode 1. At timer 1 of each 120-tick cycle, the UFO picks a new dash and then lets both speeds
// decay. At timer 60, from the second cycle on, it fires if it is armed or within 360.
void Dash(EnemySlot& e) {
  if (OnTick() && Mod(e.E_TIME, UFO_DASH_CYCLE) == 1) {
    const int32_t aboveY = std::max(TruncToInt32(player.y - UFO_HOVER_ABOVE), UFO_HOVER_TOP);
    const int spread = RandomInt(120);
    // Adding 660 and wrapping to 720 turns the aim toward the point above the character by the
    // spread minus 60 half-degrees.
    int a = Mod(UfoDirectionTo(e.E_X, e.E_Y, TruncToInt32(player.x), aboveY) + spread + 660, 720);
    if (UfoSquaredDistance(e) < UFO_ARMING_REACH) {
      e.pattern = 1;  // armed: it veers off by a quarter turn to either side
      const int side = RandomInt(1);
      a = Mod(a + 180 + 360 * side, 720);
    }
    e.angle = static_cast<uint16_t>(a);
    const int boost = RandomInt(16);
    // The dash speed is 7 plus a tenth of the random boost. For example, a boost of 5 gives 7.5.
    e.speed = 7 + static_cast<float>(boost) * 0.1f;
    e.E_DX = CosOf(a) * e.speed;
    e.E_DY = NegSinOf(a) * e.speed;
  }
  UfoDampBoth(e);
  // Because of the E_TIME >= 120 check, the first shot comes at timer 180 at the earliest.
  if (OnTick() && Mod(e.E_TIME, UFO_DASH_CYCLE) == 60 && e.E_TIME >= UFO_DASH_CYCLE &&
      (e.pattern == 1 || UfoSquaredDistance(e) < UFO_FIRING_REACH)) {
    // Normal difficulty spawns only pattern 0. Hard difficulty spawns patterns 0 to 4, the fan
    // that the dash-shot launch spreads.
    UfoSpawn(e, UFO_DASH_ROW, 0, HardDifficulty() ? 4 : 0);
    // Kept: the counter restarts at 2, so the next dash comes 119 ticks later.
    e.E_TIME = 2;
    e.pattern = 0;
  }
}

// Modes 2 and 3, phase 0. Mode 2 stops vertically at timer 1 and drifts at 0.5 toward the
// character until it is within 40 horizontally. Mode 3 starts the run at once.
void LineUp(EnemySlot& e) {
  if (e.patternArg == UFO_LINE_UP_BOMBER && UfoAtTick(e, 1)) {
    e.E_DY = 0;
    UfoHeadToward(e, UFO_LINE_UP_SPEED);
  }
  if (e.patternArg == UFO_BOMBER || std::fabs(player.x - e.E_X) < UFO_CLOSE_X) {
    e.pattern = 1;
    e.E_TIME = 0;
  }
}

// Modes 2 and 3, phase 1. The beam is spawned at timer 1, and on odd ticks come sparks (53 to 239)
// and bombs (61 to 231). After 330 ticks the UFO goes back to lining up.
void BeamRun(EnemySlot& e) {
  // On hard difficulty, no decay happens between ticks 100 and 229, so the 0.4 speed set at tick
  // 120 carries on and the beam tracks the character.
  if (HardDifficulty() && e.E_TIME >= 100 && e.E_TIME <= 229) {
    if (UfoAtTick(e, 120)) UfoHeadToward(e, UFO_FOLLOW_SPEED);  // the beam follows the character
  } else {
    UfoDampBoth(e);
  }
  // Pattern 1 marks the spawned object as the beam, and pattern 0 as a bomb.
  if (UfoAtTick(e, 1)) UfoSpawn(e, UFO_DROP_ROW, 1, 1);
  if (e.E_TIME > UFO_RUN_TICKS) {
    e.pattern = 0;
    e.E_TIME = 0;
    return;
  }
  if (!OnTick() || Mod(e.E_TIME, 2) != 1) return;
  if (e.E_TIME > 52 && e.E_TIME < 240) {
    const int value = RandomInt(719);
    SpawnHighEffect(UFO_BEAM_SPARK, UFO_BEAM_SPARK_LIFE, e.E_X, e.E_Y + 32, value, 0, 0);
  }
  if (e.E_TIME >= 61 && e.E_TIME <= 231) {
    UfoSpawn(e, UFO_DROP_ROW, 0, 0);
    PlaySoundEffect(SE_ACT03, PLAY_BACKGROUND);
  }
}

// The UFO that fired the object; nullptr when its slot reference names none.
const EnemySlot* UfoOf(const AttackObject& o) { return EnemyAt(o.ownerSlot); }

// A sideways shake while the marked-enemy event holds the body in a hit-stop.
int UfoEventJitter(const EnemySlot& ufo) {
  if (markedEnemyEvent.active == 0 || markedEnemyEvent.enemySlot != ufo.slot || ufo.hitStop == 0) return 0;
  const int j = ufo.hitStop / 4 + 1;
  return ufo.hitStop % 2 == 1 ? j : -j;
}

// In slow motion, adds a quarter per sub-step, so drawn motion advances between whole ticks.
double UfoSmoothTime(int64_t t) { return static_cast<double>(t) + (InSlowMotion() ? subStep * 0.25 : 0.0); }

// As the charge age c runs from 0 to ticks, the glow shrinks and brightens. For an aimed shot at c
// = 9, the subtractive pass uses 80 at scale 0.85, and the additive pass uses 127.5 at scale 0.75.
void DrawCharging(const AttackObject& o, const UfoChargeLook& look, int shake) {
  const double c = SmoothShotAge(o);
  const ScreenPoint at = ScreenPointOf(o.posX, o.posY, shake);
  const ImageEntry& glow = ImageOf(UFO_GLOW_ROW);
  Colour(look.r, look.g, look.b);
  BlendSub(c * 160 / look.ticks);
  DrawAtScale(at, glow, (look.ticks - c) * 1.7 / look.ticks);
  BlendAdd(c * 255 / look.ticks);
  DrawAtScale(at, glow, (look.ticks - c) * 1.5 / look.ticks);
  ColourWhite();
}

void DrawAimedShot(const AttackObject& o, int shake) {
  // Skips drawing with a 48-pixel margin. Only the aimed shot checks the screen here.
  if (IsOnScreen(Trunc(o.posX), Trunc(o.posY), 48) == 0) return;
  if (o.state == ATTACK_VANISHING) {
    DrawCharging(o, kAimedCharge, shake);
    return;
  }
  if (o.state != ATTACK_ACTIVE) return;
  const ImageEntry& shot = CellOf(UFO_SHOT_ROW, 1);
  Afterimages(o, [&](int k, int e) {
    // The four afterimages fade from alpha 64 to 16 by their index k.
    BlendAlpha(kUfoAfterimageAlpha[k]);
    DrawAtScale(ScreenPointOf(o.trailX[e], o.trailY[e], shake), shot, 1.2, TurnOf(o.trailAngle[e]));
  });
  BlendNone(255);
  DrawAtScale(ScreenPointOf(o.posX, o.posY, shake), shot, 1.2, TurnOf(o.angle));
}

// The streak runs from a tail 3 * c * speed behind the shot to a head c + 24 ahead. For example, c
// = 10 at speed 3 puts the tail 90 behind and the head 34 ahead, so the streak is 124 long,
// centred between them.
void DrawDashShot(const AttackObject& o, int shake) {
  if (o.state == ATTACK_VANISHING) {
    DrawCharging(o, kDashCharge, shake);
    return;
  }
  if (o.state != ATTACK_ACTIVE) return;
  const double c = SmoothShotAge(o);
  const double ux = CosOf(o.angle);
  const double uy = NegSinOf(o.angle);
  const double tailX = o.posX - ux * 3 * c * o.speed;
  const double tailY = o.posY - uy * 3 * c * o.speed;
  const double headX = o.posX + ux * (c + 24);
  const double headY = o.posY + uy * (c + 24);
  const float length = static_cast<float>(Trunc(std::hypot(headX - tailX, headY - tailY)));
  const ScreenPoint mid = ScreenPointOf((tailX + headX) / 2, (tailY + headY) / 2, shake);
  const ScreenPoint at = ScreenPointOf(o.posX, o.posY, shake);
  const ImageEntry& streak = ImageOf(UFO_STREAK_ROW);
  struct Pass {
    int blend, amount;
    float thickness, headLength, headThickness;
  };
  // A darkening subtractive pass, then a thinner additive pass on top. Each pass draws the full
  // streak and a separate head piece.
  constexpr Pass kPasses[] = {{BLEND_SUB, 224, 18, 112, 40}, {BLEND_ADD, 255, 12, 108, 32}};
  for (const Pass& pass : kPasses) {
    SetBlendMode(pass.blend, pass.amount);
    DrawSpriteRotatedRect(o.angle, streak, static_cast<float>(mid.x), static_cast<float>(mid.y), length, pass.thickness,
                          0, 0);
    DrawSpriteRotatedRect(o.angle, streak, static_cast<float>(at.x), static_cast<float>(at.y), pass.headLength,
                          pass.headThickness, 0, 0);
  }
}

// The beam's half-width by its age.
int BeamHalfWidth(int32_t age, double c) {
  if (age < 52) return 2;
  if (age <= 59) return 2 + Trunc((c - 48) * 3.75);
  if (age <= 231) return 32;
  return Trunc((240 - c) * 4);
}

// The quad spans from 32 below the UFO down to 12 below the beam object, which the terrain rule
// leaves resting on the ground. hl is half that length. The quad is drawn rotated to point
// straight down.
void DrawBeam(const AttackObject& o, int shake) {
  const EnemySlot* ufo = UfoOf(o);
  if (ufo == nullptr || o.state != ATTACK_VANISHING) return;  // the bombs are not drawn
  const double c = SmoothShotAge(o);
  const float top = ufo->E_Y + 32;
  const float bottom = o.posY + 12;
  const float hl = static_cast<float>(Trunc((bottom - top) / 2));
  const float w = static_cast<float>(BeamHalfWidth(o.age, c));
  Vector3 corners[4] = {{-hl, -w, 0}, {hl, -w, 0}, {-hl, w, 0}, {hl, w, 0}};
  // The texture scrolls 80 units per tick.
  const int scroll = Trunc(80 * UfoSmoothTime(G_TIME));
  // Before age 52 the beam is a flickering thin guide. After that it is drawn at a steady 224.
  BlendAlpha(o.age < 52 ? (FrameFlicker() + 3) * 32 : 224);
  DrawQuad3D(shake, corners, ufo->E_X, (top + bottom) / 2, DROP_ANGLE, 0, 0, ImageOf(UFO_BEAM_ROW), 1, 0, 0, scroll);
  Vector3 again[4] = {{-hl, -w, 0}, {hl, -w, 0}, {-hl, w, 0}, {hl, w, 0}};
  // An additive overlay pulses through 0, 24, 48 and 72 as the age repeats every 4 ticks.
  BlendAdd(Mod(o.age, 4) * 24);
  DrawQuad3D(shake, again, ufo->E_X, (top + bottom) / 2, DROP_ANGLE, 0, 0, ImageOf(UFO_BEAM_ROW), 1, 0, 0, scroll);
}

// The body's tint in a boss fight: the red blink of a beaten body, the marked pulse, or white.
void UfoBodyTint(const EnemySlot& ufo) {
  // A beaten body alternates red and white every 2 ticks of its timer.
  if (ufo.state >= ENEMY_KNOCKBACK && ufo.E_LIFE <= 0 && Mod(ufo.E_TIME / 2, 2) == 0) {
    SetColorScale(255, 160, 160);
  } else if (player.markedSlot == ufo.slot && player.markTime > 0) {
    const double s = NegSinOf(static_cast<int>(Mod(static_cast<long long>(G_TIME) * 8, 360LL)));
    SetColorScale(255, Trunc(64 - 127 * s), Trunc(72 - 108 * s));
  } else {
    ColourWhite();
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Think
// ---------------------------------------------------------------------------

void ThinkKind19(EnemySlot& enemy) {
  EnemySlot& e = enemy;
  e.guard = UFO_ARMOUR;
  e.airborne = 1;
  if (InBossFight() && enemySlots[0].state >= UFO_BOSS_FALLEN) {
    // The boss has fallen: every UFO of its fight goes with a burst.
    e.state = ENEMY_FREE;
    if (lastEnemyTarget == e.slot) lastEnemyTarget = NO_SLOT;
    SpawnDefeatBurst(e);
    return;
  }
  if (e.state == ENEMY_APPEARING) {
    e.aiTimer = UFO_APPEAR_AI_TIMER;
    // While appearing, pattern still holds the placement's trait. It is copied into patternArg
    // here, and pattern is then reused as the mode's phase.
    e.patternArg = e.pattern;
    if (OnTick() && e.E_TIME >= UFO_APPEAR_TICKS) {
      e.action = 0;
      e.state = ENEMY_NORMAL;
      e.E_TIME = 0;
      e.pattern = 0;
      // Kept: the mark lasts until the stats are reloaded at the next stage load.
      if (InBossFight()) enemyKindStats[KIND_UFO].markEvent = UFO_BOSS_MARK_EVENT;
    }
  }
  // Only states from normal to airborne act. Knocked-back or defeated UFOs just move on their
  // speeds.
  if (e.state >= ENEMY_NORMAL && e.state <= ENEMY_AIRBORNE) {
    if (e.patternArg == UFO_HOVER) {
      if (e.pattern == 0)
        Approach(e);
      else
        HoverAndFire(e);
    } else if (e.patternArg == UFO_DASHER) {
      Dash(e);
    } else if (e.patternArg == UFO_LINE_UP_BOMBER || e.patternArg == UFO_BOMBER) {
      if (e.pattern == 0)
        LineUp(e);
      else
        BeamRun(e);
    }
    // Kept: any other mode drifts on its speed without acting.
    e.action = 0;
  }
  MoveEnemyBySpeeds(e, true);  // no terrain step
}

// ---------------------------------------------------------------------------
// Objects: set-up, motion, the terrain rule, contact
// ---------------------------------------------------------------------------

void SetUpAttackObjectKind19(AttackObject& object, uint16_t pattern) {
  AttackObject& o = object;
  if (o.action == UFO_AIMED_ROW) {
    const int aim =
        DirectionBetween(TruncToInt32(o.posX), TruncToInt32(o.posY), TruncToInt32(player.x), TruncToInt32(player.y));
    if (pattern == 0)
      o.angle = static_cast<uint16_t>(aim);
    else  // a fan 4 half-degrees apart
      o.angle = static_cast<uint16_t>(Mod(aim + 4 * pattern + (HardDifficulty() ? 710 : 714), 720));
    o.state = ATTACK_VANISHING;  // charging: it cannot hurt yet
  } else if (o.action == UFO_DASH_ROW) {
    o.state = ATTACK_VANISHING;
    o.kindFlag = 1;  // it flies on through the character
    // The pattern is kept so the launch in the move step can choose this shot's side of the fan.
    o.pattern = pattern;
  } else if (o.action == UFO_DROP_ROW) {
    if (pattern == 1) {
      o.state = ATTACK_VANISHING;  // the beam: harmless for its whole life
      o.pattern = 1;
    } else {
      o.pattern = 0;
    }
    // Both the beam and bombs are given a downward velocity of 8. The beam keeps falling until the
    // terrain rule stops it, which sets the beam's lower end.
    o.angle = DROP_ANGLE;
    o.speed = DROP_SPEED;
    VelocityAlongAngle(o);
  }
}

// Charging shots wait in the vanishing state and launch when their age reaches the charge time.
// Their age is then reset, so the life limits count from the launch.
void MoveAttackObjectKind19(AttackObject& object) {
  AttackObject& o = object;
  const EnemySlot* ufo = UfoOf(o);
  if (o.action == UFO_AIMED_ROW) {
    if (o.state == ATTACK_VANISHING) {
      if (ufo != nullptr) {
        // While charging, the aimed shot stays 20 below its UFO, and stays where it is if the UFO
        // is gone.
        o.posX = ufo->E_X;
        o.posY = ufo->E_Y + 20;
      }
      if (o.age >= AIMED_CHARGE) {
        o.state = ATTACK_ACTIVE;
        o.age = 0;
        o.speed = 2;
        VelocityAlongAngle(o);
        PlaySoundEffect(SE_SHOT01, PLAY_BACKGROUND);
      }
    }
    // After launch, the aimed shot slows by 0.99 per quarter step for 12 ticks, then speeds up by
    // 1.01 until age 36. It is freed after age 90.
    if (o.age < 12) {
      DampPerQuarterStep(o.velX, 0.99f);
      DampPerQuarterStep(o.velY, 0.99f);
    } else if (o.age < 36) {
      DampPerQuarterStep(o.velX, 1.01f);
      DampPerQuarterStep(o.velY, 1.01f);
    } else if (o.age > AIMED_LIFE) {
      o.state = ATTACK_FREE;
      return;
    }
  } else if (o.action == UFO_DASH_ROW) {
    if (o.state == ATTACK_VANISHING && o.age >= DASH_CHARGE) {
      o.state = ATTACK_ACTIVE;
      o.age = 0;
      o.speed = 3;
      int a = DirectionBetween(TruncToInt32(o.posX), TruncToInt32(o.posY), TruncToInt32(player.x),
                               TruncToInt32(player.y - 10));
      if (o.pattern != 0) {
        const int s = o.pattern % 2 == 1 ? 30 : -30;
        // Pattern 1 turns the shot +60 half-degrees, 2 turns it -60, 3 turns it +90 and 4 turns it
        // -90. Odd patterns turn one way and even the other, widening every two.
        a += s * ((o.pattern - 1) / 2 + 2);
      }
      o.angle = static_cast<uint16_t>(Mod(a, 720));
      VelocityAlongAngle(o);
      PlaySoundEffect(SE_SHOT00, PLAY_BACKGROUND);
      PlaySoundEffect(SE_ACT05, PLAY_BACKGROUND);
    }
    if (o.age > DASH_LIFE) {
      o.state = ATTACK_FREE;
      return;
    }
  } else if (o.action == UFO_DROP_ROW) {
    // Mended: a UFO slot outside the table counts as gone, like one freed.
    if (ufo == nullptr || ufo->state == ENEMY_FREE || ufo->state >= ENEMY_KNOCKBACK) {
      o.state = ATTACK_FREE;
      return;
    }
    // The beam and bombs follow only the UFO's x position. Their y comes from their own flight.
    o.posX = ufo->E_X;
    if (o.state == ATTACK_VANISHING) {
      // Beam sparks come on odd ages 53 to 231, at the beam object's own position.
      if (OnTick() && Mod(o.age, 2) == 1 && o.age > 52 && o.age < 232) {
        const int value = RandomInt(719);
        SpawnHighEffect(UFO_BEAM_SPARK, UFO_BEAM_SPARK_LIFE, o.posX, o.posY, value, 1, 0);
      }
      if (o.age > BEAM_LIFE) {
        o.state = ATTACK_FREE;
        return;
      }
    } else if (o.age > BOMB_LIFE) {
      o.state = ATTACK_FREE;
      return;
    }
  }
  // The offset from UFO_AIMED_ROW maps the object rows to 0, 1 and 2, which are compared with the
  // boss's mode.
  if (InBossFight() && enemySlots[0].patternArg != o.action - UFO_AIMED_ROW) o.drawVariant = 1;
  FlyEnemyShot(o);
}

// Reached only for the beam-and-bomb row, the one row with terrainHit set. The hit position is not
// used.
void BlockedAttackObjectKind19(AttackObject& object, float, float) {
  if (object.pattern == 1)
    object.state = ATTACK_VANISHING;  // the beam rests on the terrain below
  else
    object.state = ATTACK_FREE;  // a bomb goes
}

void HitPlayerKind19(AttackObject& object, PlayerRecord& record) {
  int subtype = 0;
  if (object.action == UFO_DASH_ROW) {
    if (record.state >= PSTATE_HURT) {
      // The knock-back takes the shot's horizontal direction. For example, a shot moving right
      // sets facing to 1 and dx to +3, or +1.5 if the character is already down.
      record.facing = object.velX > 0 ? 1 : 0;  // it faces the shot
      const float push = record.state >= PSTATE_DOWN ? 1.5f : 3.0f;
      record.dx = record.facing == 1 ? push : -push;
    }
    // Grants at least 8 ticks of muteki and never shortens a longer one.
    record.muteki = std::max<int>(record.muteki, 8);
  } else if (object.action == UFO_DROP_ROW) {
    // The beam and bombs use spark subtype 1, and every other object uses subtype 0.
    subtype = 1;
  }
  SpawnSparkBetween(PointOf(record), PointOf(object), subtype, 0);
  PlaySoundEffect(SE_DMG, PLAY_BACKGROUND);
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void DrawAttackObjectKind19(AttackObject& object) {
  const int shake = GetShakeOffset();
  if (object.action == UFO_AIMED_ROW)
    DrawAimedShot(object, shake);
  else if (object.action == UFO_DASH_ROW)
    DrawDashShot(object, shake);
  else if (object.action == UFO_DROP_ROW)
    DrawBeam(object, shake);
}

// For example, in slot 3 with mode 1 at G_TIME 10, (10 + 3) / 4 wrapped to 4 gives 3, so the cell
// is 4 * 1 + 3 = 7. The slot offset keeps several UFOs from animating in step.
void DrawBodyKind19(const EnemySlot& ufo, int shake) {
  const int i = ufo.slot;
  const int m = std::min<int>(ufo.patternArg, 2);
  const int cell = 4 * m + static_cast<int>(Mod<int64_t>((int64_t{G_TIME} + i) / 4, 4));
  const ImageEntry& body = CellOf(UFO_BODY_ROW, cell);
  const int x = TruncToInt32(ufo.E_X) - TruncToInt32(cameraX);
  const int y = TruncToInt32(ufo.E_Y) - TruncToInt32(cameraY) + shake;
  if (ufo.state == ENEMY_DEFEATED) {
    // As the other bodies: no blend of its own here, the last one set stays.
    if (ufo.airborne == 1 && ufo.hitStop == 0 && ufo.blockFlag == 0) {
      // A defeated body spinning in the air turns 48 half-degrees per tick, with the direction
      // mirrored by facing. Otherwise it is drawn level with the event shake.
      const int r = Mod720(Trunc(48 * UfoSmoothTime(ufo.E_TIME)));
      const int angle = ufo.facing == 0 ? 720 - r : r;
      DrawSpriteRotated(x, y, body, 1, 0, 0, 1.0, HalfDegrees(angle));
    } else {
      DrawSpriteRotated(x + UfoEventJitter(ufo), y, body, 1, 0, 0, 1.0, 0.0);
    }
    return;
  }
  const bool boss = InBossFight();
  if (boss) {
    // In a boss fight, an additive, flickering aura in the mode's colour is drawn at 1.5 scale
    // before the tinted body.
    const UfoAuraColour& aura = kUfoAura[std::min<int>(ufo.patternArg, 2)];
    SetColorScale(aura.r, aura.g, aura.b);
    BlendAdd(80 + 24 * FrameFlicker());
    DrawSpriteRotated(x, y, ImageOf(UFO_AURA_ROW), 1, 0, 0, 1.5, 0.0);
    UfoBodyTint(ufo);
  }
  const double t = UfoSmoothTime(int64_t{G_TIME} + 33 * i);
  // The idle body rocks by up to 24 half-degrees either way. The 33 * slot offset puts each UFO at
  // a different point in the swing.
  const int rock = Mod720(Trunc(NegSinOf(Mod720(Trunc(12 * t))) * 24 + 720));
  BlendNone(255);
  DrawSpriteRotated(x, y, body, 1, 0, 0, 1.0, HalfDegrees(rock));
  // A UFO sharing the boss's mode gets a second additive copy of the body, pulsing with the sine.
  if (boss && enemySlots[0].patternArg == ufo.patternArg) {
    const int k = static_cast<int>(Mod<long long>(Trunc(12 * UfoSmoothTime(G_TIME)), 360));
    BlendAdd(-NegSinOf(k) * 192);
    DrawSpriteRotated(x, y, body, 1, 0, 0, 1.0, HalfDegrees(rock));
  }
}

// ---------------------------------------------------------------------------
// Motion tables
// ---------------------------------------------------------------------------

void FillMotionHeadersKind19(int slot) {
  // The array is sized to hold exactly the shared body rows followed by the three object rows, and
  // n counts what was written.
  MotionHeaderRow rows[std::size(kBodyRowHeaders) + std::size(kUfoObjectRows)];
  std::size_t n = 0;
  for (const MotionHeaderRow& body : kBodyRowHeaders) rows[n++] = body;
  for (const UfoObjectRow& row : kUfoObjectRows) rows[n++] = MotionHeaderRow{row.action, UfoObjectHeader(row)};
  WriteMotionHeaders(slot, rows, n);
}

void FillMotionFramesKind19(int slot) {
  MotionFrameRun runs[std::size(kBodyRowFrames) + std::size(kUfoObjectRows)];
  std::size_t n = 0;
  for (const MotionFrameRun& body : kBodyRowFrames) runs[n++] = body;
  // Each object run starts at row action, frame 0, and holds one frame.
  for (const UfoObjectRow& row : kUfoObjectRows) runs[n++] = MotionFrameRun{row.action, 0, 1, UfoObjectFrame(row)};
  WriteMotionFrames(slot, runs, n);
}
