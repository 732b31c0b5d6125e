// Effect records: the effect pool with its two layers, the ambient
// particles, the power orbs and the screen-wide stage effects.
#pragma once

#include <cstdint>

#include "common/slots.h"
#include "stage/geometry.h"

struct EnemySlot;
struct PlayerRecord;

// One short-lived visual (spark, flash, burst particle, dust, streak with a
// trail...). Ambient particles use the same record with kind 500 + type.
struct EffectSlot {
  uint16_t kind;
  float x, y;
  float velX, velY;  // per quarter step
  float speed;
  float historyX[3];  // entry 0 newest
  float historyY[3];
  int16_t historyAngle[3];
  int32_t life;  // ticks left; also the draw phase
  int16_t param2;
  int32_t param;
  uint16_t active;
  int16_t angle;  // half-degrees
  int16_t subtype;
  uint16_t trailLeft;  // segments behind this record
  int32_t trailNext;   // successor in the trail, 0 none
  uint8_t mirrored;
  uint8_t isTrailSegment;
  uint8_t followsChain;
  uint8_t noHistory;
  uint8_t tailHeld;
  uint8_t tailDelay;
};

static_assert(sizeof(EffectSlot) == 88);

constexpr int EFFECT_COUNT = 768;
constexpr int EFFECT_LOW_LAST = 511;    // low layer 0..511
constexpr int EFFECT_HIGH_FIRST = 511;  // high layer 511..767
constexpr int AMBIENT_COUNT = 128;

extern EffectSlot effects[EFFECT_COUNT];
extern int32_t EFFECT;  // records active this frame
extern EffectSlot ambientParticles[AMBIENT_COUNT];

// The record a slot reference names (a spawner's result, a trail link...);
// nullptr for 999 and anything outside the table.
inline EffectSlot* EffectAt(long long slot) { return SlotAt(effects, slot); }
inline EffectSlot* AmbientParticleAt(long long slot) { return SlotAt(ambientParticles, slot); }

// A power pick-up: drifts, then homes in on the character and fills the gauge.
struct PowerOrb {
  uint16_t kind;  // 0 small, 1 large
  float x, y;
  float velX, velY;
  float historyX[64];  // entry 0 newest
  float historyY[64];
  float speed;
  int32_t age;  // ticks since spawn or since homing began
  uint16_t active;
  uint16_t angle;
  uint16_t historyAngle[64];
  uint8_t homing;
  uint8_t jitterBit;  // side a drifting orb keeps turning to
};

constexpr int POWER_ORB_COUNT = 256;
extern PowerOrb powerOrbs[POWER_ORB_COUNT];
extern int32_t ITEM;  // orbs active this frame

enum StageEffectType : uint8_t {
  STAGE_FX_RED_SPHERE = 0,
  STAGE_FX_RED_SPHERE_LARGE = 1,
  STAGE_FX_SCREEN_WAVE = 2,
  STAGE_FX_SCREEN_STRETCH = 3,
  STAGE_FX_BOSS_SHIMMER = 4,
  STAGE_FX_RED_BUILDUP = 5,
  STAGE_FX_RED_WIPE = 6,
  STAGE_FX_QUAKE_FADE = 7,
  STAGE_FX_QUAKE_GROW = 8,
  STAGE_FX_SHOT_BURST = 10,
  STAGE_FX_BOSS_AURA = 11,
  STAGE_FX_WATER_SURFACE = 12,
  STAGE_FX_QUAKE_FLASH = 13,
  STAGE_FX_QUAKE_SHORT = 14,
  STAGE_FX_BLACKOUT = 15,
  STAGE_FX_BAND_JITTER = 16,
  STAGE_FX_SIDE_SHADE = 17,
  STAGE_FX_SHOT_BURST_LARGE = 18,
};

// A screen-wide effect that redraws the picture composed so far: lens rings,
// quakes, fills, the water surface.
struct StageEffect {
  uint8_t type;  // StageEffectType
  uint16_t active;
  float x, y;
  int32_t timer;  // ticks left
  float paramA;
  float paramB;
};

static_assert(sizeof(StageEffect) == 24);

constexpr int STAGE_EFFECT_COUNT = 16;
extern StageEffect stageEffects[STAGE_EFFECT_COUNT];

// The points of a chain of trail effects, gathered for drawing one ribbon
// through them: index 0 the head (newest), index n the record itself.
struct TrailPoints {
  uint8_t broken;  // a record on the way was not active
  float x[64];
  float y[64];
  uint8_t unused[256];
  uint16_t angle[64];  // read as signed half-degrees
};

static_assert(sizeof(TrailPoints) == 900);

// ---------------------------------------------------------------------------
// Effect routines that the stage frame calls
// ---------------------------------------------------------------------------

// The frame's orb pass: counts the active orbs in ITEM, then moves each
// (drifting, then homing in on the character) and lets the character take
// those that reach it.
void UpdateOrbs();
void GenerateAmbientParticles();
// The frame pass over the effect pool, then over the ambient particles.
void UpdateEffects();
void UpdateStageEffects();
// Stage-effect layer 0 (samples screenStage) or 1 (samples screenFxA).
void DrawStageEffects(int layer);
// The hit-zoom overlay, then slots 0..511 by their kinds' recipes (behind
// the character). Leaves blend and filter as its last draw set them, the
// colour scale white.
void DrawLowEffects();
// Whether kind `kind` has a recipe in the low layer (0..169 only).
bool HasLowRecipe(int kind);
// Slots 511..767 by their kinds' recipes (over the actors). Leaves blend and
// filter as its last draw set them, the colour scale white.
void DrawHighEffects();
// Whether kind `kind` has a recipe in the high layer (12..173 only).
bool HasHighRecipe(int kind);
// Every active orb: its ribbon, glow and pulsing core, added to the picture
// (the pass leaves the blend mode additive). Orbs blink out from age 3500.
void DrawPowerOrbs();
// Ambient particle pass 1 (behind the tile map) or 2 (in front of it).
void DrawAmbientParticles(int pass);

// The per-kind steps that plug into UpdateEffects. `passSubStep` is the
// subStep the pass read once at its start (a tick is a pass with 0).
//
// The kinds whose step drives other game objects (bosses, enemies, attack
// objects, the character, the camera, sound): every kind the visual steps do
// not handle comes here; a kind with no step does nothing.
void StepScriptedEffect(EffectSlot& effect, int slot, int32_t passSubStep);
// The per-type step of an ambient particle (kind 500 + type), before it moves
// and ages.
void StepAmbientParticle(EffectSlot& particle, int32_t passSubStep);

// ---------------------------------------------------------------------------
// Spawners that every subsystem calls
// ---------------------------------------------------------------------------
//
// Each takes the first free record of its range (low layer 0..511, high layer
// 511..767) and does nothing when there is none; those with a result return
// the slot they placed, or NO_SLOT. A spawner writes only the fields it names;
// the rest keep what the slot's previous occupant left.

// The first free record of the low layer, for callers that write a record
// field by field; nullptr when the layer is full.
EffectSlot* FirstFreeLowEffect();
// An effect at rest: kind, life, position, param, angle; trail >= 1 gives it
// a trail of that many segments.
void SpawnEffect(int kind, int life, float x, float y, int param, uint16_t angle, int trail);
// The same in the high layer (and speed 0).
void SpawnHighEffect(int kind, int life, float x, float y, int param, uint16_t angle, int trail);
// An effect moving along `direction` at `speed` per quarter step; `angle` is
// its own angle field. ahead set: starts one step ahead of (x, y); clear:
// starts 4 * life steps back so that it reaches (x, y) when its life ends.
void SpawnMovingEffect(int direction, int kind, float x, float y, float speed, int life, uint8_t ahead, int param,
                       int angle);
// The same in the high layer, always starting one step ahead (the byte is ignored).
void SpawnMovingHighEffect(int direction, int kind, float x, float y, float speed, int life, uint8_t ignored, int param,
                           int angle);
// Kind 33 (the aim and warning mark); param2 0 means the life.
void SpawnEffect33(int life, int param2, float x, float y, int param);
// The param of a lightning effect (step length in the thousands, angle spread
// below) that shimmers with G_TIME: base, plus 1000 for every ten ticks of a
// 60-tick cycle, plus G_TIME mod `spreadCycle`.
int ShimmeringLightningParam(int base, int spreadCycle);

// Trail chains: parent -> segment 1 -> ... -> segment n (the head), linked by
// trailNext (0 = no successor). Segments are low-layer records, never drawn
// on their own; each follows its successor when followsChain is set.
//
// Fills the first n free low-layer records with segments, each a copy of the
// link before it. Nothing for n <= 0 or an inactive parent; with fewer than n
// free the parent is refused: only its `active` is cleared. A non-zero tag
// holds the parent (tailHeld, and tailDelay = tag ticks without moving).
void AllocateEffectTrail(EffectSlot& parent, int n, uint8_t tag);
// The chain's points for one ribbon: index n the record, n - 1 its
// successor, ... index 0 the head. `broken` is set (and the walk stops) at the
// first record that is not active; n outside 0..63 collects nothing (broken).
const TrailPoints& CollectTrailPoints(const EffectSlot& record, int n, TrailPoints& points);

// Recipes (all in the low layer). "Toward" and "between" place the effect at
// the point 24 px from the first position toward the second.
void SpawnSparkAt(WorldPoint at, int subtype, int angle);
int SpawnSparkTowardEnemy(const EnemySlot& enemy, WorldPoint object, int subtype, int angle);
int SpawnSparkBetween(WorldPoint a, WorldPoint b, int subtype, int angle);
int SpawnFlashBetween(WorldPoint a, WorldPoint b);
int SpawnFlashTowardEnemy(const EnemySlot& enemy, WorldPoint object);
// The 18-particle hit burst thrown around `direction`.
void SpawnHitBurstAtAngle(WorldPoint at, int direction);
// stopAfterNine set: ends after particle 8. Result: the slot of its flash.
int SpawnHitBurstFromEnemy(const EnemySlot& enemy, WorldPoint target, int direction, uint8_t stopAfterNine);
int SpawnHitBurstBetween(WorldPoint a, WorldPoint b, int direction);
void SpawnAppearPuff(const EnemySlot& enemy);
// A water splash at x on the surface: three drops thrown up and out (kind 103
// at the surface on stage 3, kind 111 16 px under it elsewhere); each drop's
// five draws are made last argument first, 14 in all.
void SpawnWaterSplash(float x);
void SpawnDefeatBurst(const EnemySlot& enemy);
void SpawnPlayerPuff(const PlayerRecord& record);

// One power orb (kind 0 small, 1 large) unless power is 4500 or more.
void SpawnOrb(int kind, float x, float y);
// Every enemy shot in flight becomes a small orb (unless noOrbDrop) and is removed.
void TurnEnemyShotsIntoOrbs();
// An ambient particle of type t (kind 500 + t); p per type.
void SpawnAmbientParticle(int type, int param);
// A stage effect in the first free of the 16 records.
void SpawnStageEffect(uint8_t type, int32_t timer, float x, float y);
