// Marked-enemy events: hitting the enemy whose armor the character broke
// starts the scripted event of its kind (rain and falling water, rising water,
// wind, a whirlwind, ice, a freeze, thunder, debris...). One event runs at a
// time in markedEnemyEvent; its running effects happen on whole ticks.
#include "stage/marked_event.h"

#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/gimmicks.h"
#include "stage/map.h"
#include "stage/scenario.h"
#include "stage/sound.h"
#include "stage/stage_state.h"

namespace {

constexpr int EVENT_KIND_COUNT = 24;

// What an event kind sets at its start.
struct EventStart {
  uint16_t duration;  // ticks
  uint8_t dousesFires;
  uint8_t windBlowing;
  uint8_t slowsEnemies;
  uint8_t waterDrift;  // 32 none, above falls, below rises
};

constexpr EventStart kEventStarts[EVENT_KIND_COUNT] = {
    {600, 1, 0, 0, 48},   // 0 rain, the water falls 16 px
    {600, 1, 0, 0, 64},   // 1 heavy rain, the water falls 32 px
    {600, 0, 0, 0, 16},   // 2 the water rises 16 px
    {600, 0, 0, 0, 0},    // 3 the water rises 32 px, air boosts renewed
    {600, 0, 0, 0, 32},   // 4
    {600, 0, 0, 0, 32},   // 5 wind
    {600, 0, 0, 0, 32},   // 6 whirlwind (1200 on stage 4)
    {600, 0, 1, 0, 32},   // 7 wind, opens the second lift lock
    {600, 0, 1, 0, 32},   // 8 wind
    {600, 0, 0, 1, 32},   // 9 slow enemies, opens the second lift lock
    {600, 1, 0, 1, 32},   // 10 ice on the water, slow enemies, slow wind
    {960, 1, 0, 0, 32},   // 11 every enemy frozen
    {120, 0, 0, 0, 32},   // 12 thunder, one strike
    {150, 0, 0, 0, 32},   // 13 thunder, five strikes
    {600, 0, 0, 0, 32},   // 14
    {600, 0, 0, 0, 32},   // 15
    {600, 0, 0, 0, 32},   // 16 stage-0 boss: gusts and leaves
    {600, 0, 0, 0, 32},   // 17 rising motes
    {600, 0, 0, 0, 32},   // 18 falling debris over the whole area
    {600, 0, 0, 0, 32},   // 19
    {600, 0, 0, 0, 32},   // 20 rain, no mark aura
    {600, 0, 0, 0, 32},   // 21 alternating wind
    {9999, 0, 0, 0, 32},  // 22 never ends by itself (the final fight)
    {9999, 0, 0, 0, 32},  // 23 never ends by itself
};
static_assert(sizeof kEventStarts / sizeof kEventStarts[0] == EVENT_KIND_COUNT);

// One moving high-layer spawn of the running effects, relative to the camera:
// from (cameraX + x + xSign * R(100), cameraY + y) along direction + turnSign *
// R(turnRange), with parameter R(3).
struct Gust {
  int16_t effect;
  int16_t x;
  int8_t xSign;
  int16_t y;
  int16_t direction;
  int8_t turnSign;
  int16_t turnRange;
  int16_t life;
};

// The two spawns of a kind that alternates them at two residues of one period.
struct Shower {
  int period;
  int atA, atB;
  Gust a, b;
  float speed;
};

constexpr Shower kRain0 = {32, 15, 31, {22, 250, 1, -400, 500, 1, 20, 96}, {22, 650, 1, -360, 500, 1, 20, 96}, 4.5f};
constexpr Shower kRain1 = {28, 13, 27, {22, 200, 1, -400, 520, 1, 20, 96}, {22, 600, 1, -360, 520, 1, 20, 96}, 7.0f};
constexpr Shower kWind5 = {24,   11, 23, {38, -50, -1, -150, 700, -1, 20, 56}, {38, -100, -1, 50, 700, -1, 20, 56},
                           16.0f};
constexpr Shower kGusts16 = {48, 23, 47, {38, 850, 1, -200, 400, 1, 20, 56}, {38, 900, 1, -50, 400, 1, 20, 56}, 7.5f};
constexpr Shower kRain20 = {32, 15, 31, {22, 50, 1, -360, 530, 1, 20, 96}, {22, 750, -1, -360, 530, 1, 20, 96}, 4.5f};
constexpr Gust kWhirlwind6 = {38, 350, -1, 600, 180, -1, 10, 56};
constexpr Gust kWind21Right = {38, 875, 1, -150, 380, 1, 20, 56};
constexpr Gust kWind21Left = {38, -75, -1, -150, 700, -1, 20, 56};

MarkedEnemyEvent& event = markedEnemyEvent;

void Blow(const Gust& g, float speed) {
  // The draws of one call: last argument first (parameter, x, direction).
  const auto [turn, dx, param] = RandomArgs({g.turnRange, 100, 3});
  const float x = cameraX + static_cast<float>(g.x) + static_cast<float>(g.xSign * dx);
  const float y = cameraY + static_cast<float>(g.y);
  // The table gives these spawns no angle of their own: 0.
  SpawnMovingHighEffect(g.direction + g.turnSign * turn, g.effect, x, y, speed, g.life, 0, param, 0);
}

void RunShower(const Shower& s) {
  const int phase = event.time % s.period;
  if (phase == s.atA) Blow(s.a, s.speed);
  if (phase == s.atB) Blow(s.b, s.speed);
}

// Kind 10's wind: kind 5's two spawns together, at two residues of 36.
void RunSlowWind() {
  const int phase = event.time % 36;
  if (phase != 18 && phase != 35) return;
  Blow(kWind5.a, 12.0f);
  Blow(kWind5.b, 12.0f);
}

// Kind 21's wind (also kind 11's): from the right for 18 ticks, then from the left.
void RunAlternatingWind() {
  if (event.time % 9 != 1) return;
  Blow(event.time % 36 < 18 ? kWind21Right : kWind21Left, 14.0f);
}

// Kind 16's drifting leaves, every 8 ticks.
void DriftLeaf() {
  const auto [turn, dx, dy, ds, param, angle] = RandomArgs({20, 700, 250, 16, 719, 719});
  SpawnMovingHighEffect(400 + turn, 39, cameraX + 200 + static_cast<float>(dx), cameraY + static_cast<float>(dy),
                        static_cast<float>(2.5 + 0.1 * ds), 32, 0, param, angle);
}

// Kind 17's four motes rising from below the view.
void RaiseMotes() {
  static constexpr int kColumns[4] = {-200, 100, 400, 700};
  for (int column : kColumns) {
    const auto [turn, dx, dy, ds, param] = RandomArgs({40, 250, 150, 24, 16});
    SpawnMovingHighEffect(160 - turn, 55, cameraX + static_cast<float>(column) + static_cast<float>(dx),
                          cameraY + 480 - static_cast<float>(dy), static_cast<float>(0.2 + 0.01 * ds), 180, 0, param,
                          0);
  }
}

// Kind 18's debris: four low-layer effects spread over the whole area, in
// world coordinates (no camera offset), one per quarter of the map's width.
void DropDebris() {
  const int w = mapWidthPx / 4;
  for (int i = 0; i < 4; ++i) {
    const auto [dx, dy, param, angle] = RandomArgs({w, 100, 719, 719});
    SpawnEffect(81, 24, static_cast<float>(i * w + dx), static_cast<float>(60 + dy), param,
                static_cast<uint16_t>(angle), 0);
  }
}

// A quip said once per script load, in the story and practice modes only.
void QuipOnce(int latch, int line) {
  if (gameMode != GAME_MODE_STORY && gameMode != GAME_MODE_PRACTICE) return;
  if (quipOnceFlags[latch]) return;
  quipOnceFlags[latch] = 1;
  TriggerQuip(0, line);
}

// Latches of quipOnceFlags that only these events use.
enum : int {
  QUIP_ONCE_WHIRLWIND = 8,
  QUIP_ONCE_ICE = 9,
  QUIP_ONCE_FREEZE = 10,
  QUIP_ONCE_WATER_FALLS = 11,
  QUIP_ONCE_WATER_RISES = 12,
};

// A terrain line of the current area by its fixed number (kinds 10 and 11
// rewrite lines 54, 64 and 70 whatever the area's line count: the writes stay
// in the 128-line table, a line past the count is never tested, and the next
// map read restores it).
TerrainLine* FixedLine(int index) {
  if (areaNumber < 0 || areaNumber >= MAX_AREAS) return nullptr;
  return SlotAt(areaMaps[areaNumber].lines, index);
}

// Kind 10's ice: a floor on the water surface across the area.
int IceLineIndex() { return stageNumber == 2 ? 54 : 64; }

// Kind 11: every live enemy stops where it is, marked with its ice effect.
void FreezeEnemies() {
  for (int i = 0; i < enemySlotCount && i < ENEMY_SLOT_COUNT; ++i) {
    EnemySlot& e = enemySlots[i];
    if (e.state == ENEMY_FREE) continue;
    e.state = ENEMY_DEFEATED;
    e.hitKind = 10;
    e.E_DX = e.E_DY = 0;
    e.E_TIME = 0;
    e.airborne = 1;
    e.onGround = 0;
    const EnemyKindStats* stats = SlotAt(enemyKindStats, e.kind);
    const float centerY = stats != nullptr ? static_cast<float>(stats->centerY) : 0.0f;
    SpawnHighEffect(120, 960, e.E_X, e.E_Y + centerY, i, e.facing, 0);
  }
  PlaySoundEffect(SE_FREEZE, PLAY_BACKGROUND);
}

// A lightning strike: the character's own attack object of action 85, from a
// copy of its record, that hits enemies.
void Strike(int index) { SpawnPlayerAttackObject(PlayerOwnerCopy(player.x, player.y, 85), index); }

bool HasWater() { return waterLevel > 0; }

// The running effects of the event's kind on a whole tick.
void RunTickEffects() {
  const int t = event.time;
  switch (event.kind) {
    case 0: RunShower(kRain0); break;
    case 1: RunShower(kRain1); break;
    case 5:
    case 8: RunShower(kWind5); break;
    case 6:
      if (t % 18 == 1) Blow(kWhirlwind6, 12.0f);
      if (t % 12 == 1) PlaySoundEffect(SE_TWISTER, PLAY_BACKGROUND);
      break;
    case 7:
      RunShower(kWind5);
      if (t == 30) event.opensLift2 = 1;
      break;
    case 9:
      if (t == 30) event.opensLift2 = 1;
      break;
    case 10:
      if (t == 1 && HasWater()) {
        StartWhiteFlash(32, 56);
        if (TerrainLine* ice = FixedLine(IceLineIndex())) {
          ice->y1 = ice->y2 = static_cast<uint32_t>(waterLevel);
          ice->x2 = static_cast<uint32_t>(mapWidthPx);
        }
        // Read as part of the freezing of the water: no water, no quip.
        if (stageNumber == 3 && areaNumber >= 3) QuipOnce(QUIP_ONCE_ICE, 13);
      }
      // Read as kind 5's two spawns (first, then second, each with its own
      // draws) at both residues, at speed 12.
      RunSlowWind();
      if (t == 599 && HasWater()) {
        StartWhiteFlash(16, 48);
        if (TerrainLine* ice = FixedLine(IceLineIndex())) ice->x2 = 16;  // the ice is gone
      }
      break;
    case 11:
      if (t == 1) {
        if (HasWater())
          if (TerrainLine* ice = FixedLine(70)) ice->x2 = static_cast<uint32_t>(mapWidthPx);
        StartWhiteFlash(32, 56);
        FreezeEnemies();
      }
      if (t == 30 && stageNumber == 3) QuipOnce(QUIP_ONCE_FREEZE, 12);
      if (t == 959 && HasWater()) {
        StartWhiteFlash(16, 48);
        if (TerrainLine* ice = FixedLine(70)) ice->x2 = 16;
      }
      RunAlternatingWind();
      break;
    case 12:
      if (t == 1) PlaySoundEffect(SE_THUNDER, PLAY_BACKGROUND);
      if (t == 60) {
        Strike(0);
        event.opensLift = 1;
      }
      break;
    case 13:
      if (t == 1) PlaySoundEffect(SE_THUNDER, PLAY_BACKGROUND);
      if (t == 60) Strike(0);
      if (t == 72) {
        Strike(1);
        event.opensLift = 1;
      }
      if (t == 84) Strike(2);
      if (t == 96) {
        Strike(3);
        Strike(4);
      }
      break;
    case 16:
      RunShower(kGusts16);
      if (t % 8 == 7) DriftLeaf();
      break;
    case 17:
      if (t % 16 == 7) RaiseMotes();
      break;
    case 18:
      if (t % 8 == 1) DropDebris();
      break;
    case 20: RunShower(kRain20); break;
    case 21: RunAlternatingWind(); break;
    case 2:
    case 3:
    case 4:
    case 14:
    case 15:
    case 19:
    case 22:
    case 23: break;
  }
}

// The rules of the event's kind that hold on every frame.
void RunFrameRules() {
  switch (event.kind) {
    case 16: {
      // The stage-0 boss shows itself for its last phase, and hides once the
      // event is over while its phase row 5 runs.
      EnemySlot& boss = enemySlots[0];
      if (boss.phasesLeft == 1) boss.hidden = 0;
      if (event.time >= event.duration && activeSpecials[2].active && activeSpecials[2].rowIndex == 5) boss.hidden = 1;
      break;
    }
    case 20: player.markAura = 0; break;
    case 22:
    case 23:
      if (event.time > 200) event.time = 200;  // so the event never ends by itself
      break;
    default: break;
  }
}

// The water moves one pixel every 4 ticks from tick 17 for the event's
// amount, and stops for good once the area's water has moved its limit.
void DriftWater(bool tick) {
  if (waterLevel <= 0 || event.waterDrift == 32) return;
  const int t = event.time;
  const int amount = event.waterDrift * 4 - 128;
  const int span = amount < 0 ? -amount : amount;
  const bool falls = event.waterDrift > 32;
  if (tick && t > 16 && t % 4 == 1 && t <= 16 + span) {
    const int step = falls ? -1 : 1;
    waterLevel += step;
    waterOffset = static_cast<int8_t>(waterOffset + step);
  }
  if (tick && t == 21 && stageNumber == 2)
    QuipOnce(falls ? QUIP_ONCE_WATER_FALLS : QUIP_ONCE_WATER_RISES, falls ? 13 : 14);
  const int limit = stageNumber == 2 ? 48 : 96;
  const int moved = waterOffset < 0 ? -waterOffset : waterOffset;
  if (moved >= limit) event.waterDrift = 32;
}

}  // namespace

void StartMarkedEnemyEvent(EnemySlot& enemy, int kind) {
  if (player.markEventStarted != 0 || player.markTime == 0 || player.markedSlot != enemy.slot) return;
  if (stageNumber == 0 && areaNumber == 0) return;
  // A kind without a row (no enemy kind gives one) starts nothing.
  if (kind < 0 || kind >= EVENT_KIND_COUNT) return;
  const EventStart& start = kEventStarts[kind];

  event.active = 1;
  event.kind = static_cast<uint8_t>(kind);
  event.time = 0;
  event.frames = 0;
  event.enemySlot = enemy.slot;
  event.dousesFires = event.windBlowing = event.opensLift2 = event.opensLift = event.slowsEnemies = 0;
  event.waterDrift = 32;

  event.duration = start.duration;
  event.dousesFires = start.dousesFires;
  event.windBlowing = start.windBlowing;
  event.slowsEnemies = start.slowsEnemies;
  event.waterDrift = start.waterDrift;
  if (kind == 3) player.airBoosts = 0;
  if (kind == 6) {
    SpawnEffect(109, 9999, enemy.E_X, enemy.E_Y, 0, 0, 0);  // the updraft
    if (stageNumber == 4) {
      event.duration = 1200;
      // The whirlwind platforms and switches that wait for this enemy wake.
      for (GimmickInstance& g : gimmicks) {
        const bool whirlwind = g.type == GIMMICK_WHIRLWIND || g.type == GIMMICK_WHIRLWIND_SWITCH;
        if (whirlwind && g.state == 1 && g.trait == enemy.placementIndex) {
          g.state = 2;
          g.timer = 0;
        }
      }
      if (areaNumber == 1) QuipOnce(QUIP_ONCE_WHIRLWIND, 4);
    }
  }

  if (player.flightMode) return;  // the final fight's event starts without a pause
  IncrementCapped(eventFinishCount);
  player.markEventStarted = 1;
  if (enemy.hitStop < 24) enemy.hitStop = 24;
  freezeFrames = 24;
  SpawnEffect(21, 16, enemy.E_X, enemy.E_Y, 0, 0, 0);
  PlaySoundEffect(SE_WEATHER, PLAY_BACKGROUND);
}

void UpdateMarkedEnemyEvent() {
  if (!event.active) return;
  const bool tick = subStep == 0;
  RunFrameRules();
  if (tick) RunTickEffects();
  DriftWater(tick);
  if (event.time >= event.duration) {
    event.active = 0;
    return;
  }
  if (tick) event.time += 1;
  event.frames += 1;
}
