// The stage frame benchmark: 600 frames of a stage, headless, with the cost
// per frame of the update and of the drawing given separately, and the
// drawing compared with a plain full-screen copy timed in the same run.
//
// Run it in the data folder of `make play` (build/data, found from the
// repository root) or name one with GAME_DATA_DIR; GAME_DEV_STAGE picks the
// stage (default stage 2, area 0). Right is held the whole run, so the
// character walks and the camera scrolls over the tile map.
//
// Then the busy scenes: the same stage with the effect pool, the power orbs
// and the ambient particles kept full (refilled before every frame), whole
// main-loop iterations (100 of each) with the update and the drawing given
// separately, on one drawing thread and on all of them. In the worst case
// any freed low-layer record may come back as a hit burst, so about a
// hundred bursts' large perspective squares cover the screen many times
// over; in the fight the hits come at a player's pace (two hit bursts and a
// defeat burst every 24 frames) and the other kinds fill the rest of the
// pool. After each frame its low effect layer is drawn once more on the same
// state and timed alone; in the worst case on one thread also with the
// plain 3-D pieces (each piece of a span sampled and blended on its own), in
// turns with the usual drawing. Then the low layer with 96 records of kind 2 alone
// (its large turned squares), on one thread and on all, the usual way and
// with the plain pieces in turns. GAME_BENCH_BUSY_ONLY=1 stops there (for
// quick comparisons of the drawing).
//
// The scenery passes (far background, middle layers, foreground) are timed
// on their own too, on the last frame's state, and so are the screen passes
// (a kind-4 radial effect, the bloom and tint filters) and the drawing with
// that effect running.
//
// Then the effect pass alone on a full pool: all 768 records busy, the freed
// ones refilled before every frame (effect_load.h), and both effect layers
// drawn on that same pool (each alone and the two together); then the low
// layer in a busy fight (bursts every 24 frames), the load a player sees. Then the enemy pass with all 64 slots
// live along the course: UpdateEnemies and, for each body, a walk of 4 pixels
// and the terrain step (what a walker's think does), and the drawing of 64
// enemies on screen, each with its afterimages; then the attack-object
// pass with all 512 enemy objects busy, half glued to acting owners, half
// falling shots with the terrain step; then the character's 256 objects,
// half glued and half shots, hitting through 64 live enemies; then all 256
// power orbs, updated and
// drawn. Last the stage effects
// with all 16 records busy (full-screen grids, lenses, the water surface):
// their update and both layers per frame. Then a held special move: three
// shots of code 57 a tick for 600 frames, their flight and ageing (as the
// object pass gives them) and their drawing per frame. Last four white
// fairies casting their spiral (six rings of 16) every 224 frames: the
// attack-object pass and the shots' drawing per frame. Then 32 fuzzballs of
// the six kinds attacking in turn: the enemy and object passes, and their
// bodies and objects drawn, per frame. Then the stage-1 boss's orbiting
// turrets and ring makers with their rings: the object pass and the objects
// drawn, per frame. Then the stage-3 boss's hard last barrage, 492 bullets
// hung in the air and set off: the same two costs per frame. Then four white
// ghosts firing rings and four UFOs sweeping beams and dropping bombs: the
// enemy and object passes and the drawing, per frame. Then the stage-4
// boss's hard ride 1 with the enemies' objects near full: the object pass and
// the drawing per frame. Then the boss
// appearance drawn frame by frame, with frames 30, 100 and 350 timed on their
// own.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bosses/boss.h"
#include "dev_stage.h"
#include "effect_load.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "enemies/kinds/kinds.h"
#include "enemies/motion_tables.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "frame/main_loop.h"
#include "frame/save.h"
#include "frame/startup.h"
#include "frame_timing.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/render_3d.h"
#include "platform/render_finish.h"
#include "platform/window.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/gimmicks.h"
#include "stage/map.h"
#include "stage/marked_event.h"
#include "stage/renderer.h"
#include "stage/stage.h"
#include "stage/stage_state.h"

namespace {

using frame_timing::Clock;
using frame_timing::Mean;
using frame_timing::Median;
using frame_timing::Microseconds;

// All sixteen stage-effect records busy around (x, y), at timers where each
// draws all its parts: the full-screen grids of types 2, 5 and 13, the lenses
// of 0, 1 and 10, the water surface and the rest of the kinds that bend the
// picture.
void FillStageEffects(float x, float y) {
  struct Row {
    uint8_t type;
    int32_t timer;
    float dx, dy;
  };
  static const Row kRows[STAGE_EFFECT_COUNT] = {
      {STAGE_FX_SCREEN_WAVE, 100, 0, 0},        {STAGE_FX_RED_BUILDUP, 100, 0, 0},
      {STAGE_FX_QUAKE_FLASH, 40, 0, 0},         {STAGE_FX_RED_SPHERE, 70, -160, -40},
      {STAGE_FX_RED_SPHERE, 70, 160, -40},      {STAGE_FX_RED_SPHERE_LARGE, 70, 0, -80},
      {STAGE_FX_RED_SPHERE_LARGE, 70, 240, 40}, {STAGE_FX_SHOT_BURST, 20, 60, 0},
      {STAGE_FX_SHOT_BURST, 20, -60, 0},        {STAGE_FX_SHOT_BURST_LARGE, 20, 0, 40},
      {STAGE_FX_WATER_SURFACE, 100, 0, 0},      {STAGE_FX_BOSS_AURA, 100, -240, 0},
      {STAGE_FX_BOSS_SHIMMER, 100, 0, 0},       {STAGE_FX_QUAKE_SHORT, 30, 0, 0},
      {STAGE_FX_QUAKE_FADE, 60, 0, 0},          {STAGE_FX_BAND_JITTER, 9999, 0, 0},
  };
  for (int i = 0; i < STAGE_EFFECT_COUNT; ++i) {
    StageEffect& fx = stageEffects[i];
    fx.active = 1;
    fx.type = kRows[i].type;
    fx.timer = kRows[i].timer;
    fx.x = x + kRows[i].dx;
    fx.y = y + kRows[i].dy;
  }
}

// An enemy's 16 afterimage points all at its place.
void FillEnemyTrail(EnemySlot& e) {
  for (int k = 0; k < 16; ++k) {
    e.trailX[k] = e.E_X;
    e.trailY[k] = e.E_Y;
  }
}

// Puts a kind's motion tables into `slot` and points the kind at it; gives
// the slot it had before.
int32_t InstallMotionTables(int kind, int slot, MotionFiller headers, MotionFiller frames) {
  const int32_t saved = kindMotionSlot[kind];
  headers(slot);
  frames(slot);
  kindMotionSlot[kind] = slot;
  return saved;
}

// A boss in slot 0, acting, with 1000 life and no placement.
EnemySlot& PlaceBenchBoss(uint8_t kind, uint8_t phasesLeft, float x, float y) {
  EnemySlot& boss = enemySlots[0];
  boss = EnemySlot{};
  boss.kind = kind;
  boss.state = ENEMY_ACTION;
  boss.isBoss = 1;
  boss.phasesLeft = phasesLeft;
  boss.E_LIFE = 1000;
  boss.placementIndex = NO_SLOT;
  boss.E_X = x;
  boss.E_Y = y;
  return boss;
}

// A scene of enemies and their attack objects: the objects cleared and the
// character kept from harm while the scene is placed and run.
void BeginObjectScene() {
  ResetGlobal(attackObjects);
  player.muteki = 30000;
}

// Per frame of such a scene: the timed update (the scene's own step, the
// enemy pass when `withEnemies`, the attack-object pass), then the timed
// drawing (the enemies when `withEnemies`, the enemies' objects), and the
// busy objects counted. `prepare` runs untimed before each frame's update.
struct ObjectSceneTimes {
  std::vector<double> update, draw;
  double objects = 0;
};

template <class Prepare, class Step>
ObjectSceneTimes TimeObjectScene(int frames, bool withEnemies, Prepare prepare, Step step) {
  ObjectSceneTimes t;
  for (int i = 0; i < frames; ++i) {
    G_TIME += 1;
    prepare(i);
    const auto a = Clock::now();
    step(i);
    if (withEnemies) UpdateEnemies();
    UpdateAttackObjects();
    const auto b = Clock::now();
    SetDrawTarget(screenStage);
    if (withEnemies) DrawEnemies();
    for (AttackObject& o : attackObjects)
      if (o.state != ATTACK_FREE && o.side == SIDE_ENEMY) DrawEnemyAttackObject(o);
    FinishDrawing();  // kept draws are drawn within the time
    t.draw.push_back(Microseconds(b, Clock::now()));
    t.update.push_back(Microseconds(a, b));
    for (const AttackObject& o : attackObjects) t.objects += o.state != ATTACK_FREE ? 1 : 0;
  }
  SetBlendMode(BLEND_NONE, 255);
  player.muteki = 0;
  return t;
}

}  // namespace

int main() {
  constexpr int kFrames = 600;
  DevStageTarget target;
  bool set = false;
  if (const std::string wrong = ReadDevStageTarget(&target, &set); !wrong.empty()) {
    std::fprintf(stderr, "bench_stage: %s\n", wrong.c_str());
    return 2;
  }
  const std::string folder = EnterDataFolder();
  if (folder.empty()) {
    std::printf("bench_stage: no data folder (run `make play` once, or set GAME_DATA_DIR); skipped\n");
    return 0;
  }
  SetHeadless(1);
  SetLogToStderr(0);
  SetFramePacing(0);
  SetSaveWritesEnabled(0);  // the data folder played is left as it was
  if (StartGame() != 0) {
    std::fprintf(stderr, "bench_stage: the game did not start in %s\n", folder.c_str());
    return 1;
  }
  EnterDevStage(target);
  SetScriptedWindowActive(1);
  SetScriptedPadBits(PAD_BIT_RIGHT);

  // Baseline: one plain 800x450 copy between two draw targets.
  const double copy = frame_timing::CopyBaseline(screenStage);

  // Each frame is one main-loop iteration (update, drawing, presentation);
  // right after it the frame's drawing is timed once more on the same state,
  // and the update is what the iteration spent beyond drawing and presenting.
  const frame_timing::FrameTimes stageFrames = frame_timing::TimeFrames(kFrames, screenStage, [] { DrawStage(); });

  // The busy scenes, each on one drawing thread (k = 0) and on all (k = 1):
  // the worst case, where every freed low-layer record may come back as a hit
  // burst (about a hundred of them at once, each leaving two near-full-screen
  // turned squares), and a fight, where the character hits at a player's
  // pace (two hit bursts and a defeat burst every 24 frames) and the rest of
  // the pool is refilled with the other kinds.
  constexpr int kBusyFrames = 100;
  struct BusyScene {
    std::vector<double> update[2], draw[2], present[2], low[2], lowPlain;
    double effects = 0, orbs = 0, ambient = 0;
  };
  BusyScene busyScene, fightScene;
  {
    // The stage's own ambient particles (motes, clouds, embers...).
    static const int kAmbientType[6] = {0, 0, 5, 7, 10, 12};
    const int ambientType = kAmbientType[std::clamp(static_cast<int>(stageNumber), 0, 5)];
    const uint16_t savedPower = power;
    const auto run = [&](BusyScene& scene, bool fight) {
      for (int k = 0; k < 2; ++k) {
        SetRenderThreadCount(k == 0 ? 1 : 0);
        ResetGlobal(effects);
        for (int i = 0; i < kBusyFrames; ++i) {
          if (fight && i % 24 == 0) effect_load::Fight(player.x, player.y - 40, i);
          effect_load::Refill(player.x, player.y - 40, i, !fight);
          power = 0;
          for (int o = 0; o < POWER_ORB_COUNT; ++o)
            if (powerOrbs[o].active == 0)
              SpawnOrb(o % 8 == 0 ? 1 : 0, player.x + static_cast<float>((o * 37) % 400 - 200),
                       player.y - static_cast<float>((o * 13) % 160));
          for (int a = 0; a < AMBIENT_COUNT; ++a)
            if (ambientParticles[a].active == 0) SpawnAmbientParticle(ambientType, a % 4);
          for (const EffectSlot& e : effects) scene.effects += e.active != 0 ? 1 : 0;
          for (const PowerOrb& o : powerOrbs) scene.orbs += o.active != 0 ? 1 : 0;
          for (const EffectSlot& a : ambientParticles) scene.ambient += a.active != 0 ? 1 : 0;
          const frame_timing::FrameTimes t = frame_timing::TimeFrames(1, screenStage, [] { DrawStage(); });
          scene.draw[k].push_back(t.draw[0]);
          scene.present[k].push_back(t.present[0]);
          scene.update[k].push_back(t.update[0]);
          // The low layer alone, in the state DrawStage draws it in; in the
          // worst case on one thread also with the plain 3-D pieces, the two
          // in turns.
          const int passes = k == 0 && !fight ? 2 : 1;
          for (int pass = 0; pass < passes; ++pass) {
            const bool plain = passes == 2 && pass != i % 2;
            SetDrawTarget(screenFxA);
            SetBlendMode(BLEND_NONE, 255);
            SetTextureFilter(TEXTURE_FILTER_BILINEAR);
            SetColorScale(255, 255, 255);
            render::SetWorldPiecesOneByOne(plain);
            const auto a = Clock::now();
            DrawLowEffects();
            FinishDrawing();  // kept draws are drawn within the time
            (plain ? scene.lowPlain : scene.low[k]).push_back(Microseconds(a, Clock::now()));
          }
          render::SetWorldPiecesOneByOne(false);
        }
      }
      scene.effects /= 2 * kBusyFrames;
      scene.orbs /= 2 * kBusyFrames;
      scene.ambient /= 2 * kBusyFrames;
    };
    run(busyScene, false);
    run(fightScene, true);
    SetRenderThreadCount(0);
    power = savedPower;
    ResetGlobal(effects);
    ResetGlobal(powerOrbs);
    ResetGlobal(ambientParticles);
  }

  // The low layer's large perspective squares alone: 96 records of kind 2
  // (a hit's two turned glow squares, which the busy pool's spark showers
  // leave behind) around the character, the freed ones refilled before each
  // frame; the layer drawn per frame on one drawing thread (k = 0) and on
  // all, each also with the plain 3-D pieces, the two in turns (50 frames).
  std::vector<double> squareTimes[2], squarePlainTimes[2];
  {
    constexpr int kSquareRecords = 96, kSquareFrames = 50;
    ResetGlobal(effects);
    for (int k = 0; k < 2; ++k) {
      SetRenderThreadCount(k == 0 ? 1 : 0);
      for (int i = 0; i < kSquareFrames; ++i) {
        for (int n = 0; effect_load::FreeRecords(0, kSquareRecords - 1) > 0 && n < kSquareRecords; ++n) {
          const int turn = (i * 37 + n * 53) % 720;
          // The first records start at spread-out ages, so the squares'
          // sizes stay mixed from frame to frame.
          SpawnEffect(2, i == 0 ? 1 + (n * 13) % 32 : 32, player.x + static_cast<float>((n * 29) % 240 - 120),
                      player.y - 40 - static_cast<float>((n * 17) % 120), 164 - n % 8, static_cast<uint16_t>(turn), 0);
        }
        UpdateEffects();
        for (int pass = 0; pass < 2; ++pass) {
          const bool plain = pass != i % 2;
          SetDrawTarget(screenFxA);
          SetBlendMode(BLEND_NONE, 255);
          SetColorScale(255, 255, 255);
          render::SetWorldPiecesOneByOne(plain);
          const auto a = Clock::now();
          DrawLowEffects();
          FinishDrawing();  // kept draws are drawn within the time
          (plain ? squarePlainTimes : squareTimes)[k].push_back(Microseconds(a, Clock::now()));
        }
        render::SetWorldPiecesOneByOne(false);
      }
    }
    SetRenderThreadCount(0);
    ResetGlobal(effects);
  }

  const auto row = [&](const char* name, const std::vector<double>& v) {
    std::printf("  %-24s %10.1f %10.1f %12.1f\n", name, Median(v), Mean(v), copy > 0 ? Median(v) / copy : 0.0);
  };
  // The heading, the stage's frames and the busy scene.
  const auto printFirstRows = [&](int area) {
    std::printf("bench_stage: stage %d area %d mode %d, %d frames headless (data: %s)\n", target.stage, area,
                target.mode, kFrames, folder.c_str());
    std::printf("  %-24s %10s %10s %12s\n", "per frame", "median us", "mean us", "x copy");
    row("update", stageFrames.update);
    row("draw (DrawStage)", stageFrames.draw);
    row("present", stageFrames.present);
    row("whole iteration", stageFrames.frame);
    const auto busyRows = [&](const char* name, const BusyScene& scene) {
      char label[32];
      const auto sceneRow = [&](const char* what, const std::vector<double>& v) {
        std::snprintf(label, sizeof label, "%s: %s", name, what);
        row(label, v);
      };
      sceneRow("update", scene.update[0]);
      sceneRow("draw, 1 thread", scene.draw[0]);
      sceneRow("draw, all", scene.draw[1]);
      sceneRow("present, 1 thread", scene.present[0]);
      sceneRow("present, all", scene.present[1]);
      sceneRow("low layer, 1 thread", scene.low[0]);
      sceneRow("low layer, all", scene.low[1]);
      if (!scene.lowPlain.empty()) row("  plain 3-D, 1 thread", scene.lowPlain);
      std::printf(
          "  %s scene: %.0f effect records, %.0f power orbs and %.0f ambient particles busy before each frame"
          " on average; all = %d drawing threads\n",
          name, scene.effects, scene.orbs, scene.ambient, GetRenderThreadCount());
    };
    busyRows("busy", busyScene);
    busyRows("fight", fightScene);
    row("3-D squares, 1 thread", squareTimes[0]);
    row("3-D squares, all", squareTimes[1]);
    row("  plain, 1 thread", squarePlainTimes[0]);
    row("  plain, all", squarePlainTimes[1]);
    std::printf(
        "  3-D squares: the low layer with 96 records of kind 2 (192 turned squares) busy; plain: each\n"
        "  piece of their spans sampled and blended on its own, every texel sampled\n");
  };
  if (const char* only = std::getenv("GAME_BENCH_BUSY_ONLY"); only != nullptr && std::strcmp(only, "1") == 0) {
    printFirstRows(areaNumber);
    CleanUpAfterMainLoop();
    return 0;
  }

  // The scenery passes of the last frame's state, each on its own: the far
  // background onto screenStage, the middle layers and the foreground onto
  // screenFxA.
  std::vector<double> farTimes, middleTimes, frontTimes;
  for (int i = 0; i < 200; ++i) {
    SetDrawTarget(screenStage);
    const auto a = Clock::now();
    DrawFarBackground();
    FinishDrawing();  // kept draws are drawn within the time
    const auto b = Clock::now();
    SetDrawTarget(screenFxA);
    DrawMiddleLayers();
    FinishDrawing();  // kept draws are drawn within the time
    const auto c = Clock::now();
    DrawForegroundLayers();
    FinishDrawing();  // kept draws are drawn within the time
    const auto d = Clock::now();
    farTimes.push_back(Microseconds(a, b));
    middleTimes.push_back(Microseconds(b, c));
    frontTimes.push_back(Microseconds(c, d));
  }
  // The screen passes on the last frame's state with a kind-4 radial effect
  // held at full strength (a hit's burst): its eight copies onto screenFxB,
  // the filters onto screenMain (the stage's bloom and tint), and the whole
  // drawing with the effect running.
  std::vector<double> radialTimes, filterTimes, radialDrawTimes;
  for (int i = 0; i < 200; ++i) {
    screenEffectKind = SCREEN_FX_POINT;
    screenEffectFrames = 12;
    screenEffectX = 400;
    screenEffectY = 225;
    SetDrawTarget(screenFxB);
    const auto a = Clock::now();
    DrawRadialScreenEffects();
    FinishDrawing();  // kept draws are drawn within the time
    const auto b = Clock::now();
    SetDrawTarget(screenMain);
    DrawScreenFilters();
    FinishDrawing();  // kept draws are drawn within the time
    const auto c = Clock::now();
    SetDrawTarget(screenStage);
    ClearDrawTarget();
    const auto d = Clock::now();
    DrawStage();
    FinishDrawing();  // kept draws are drawn within the time
    const auto e = Clock::now();
    radialTimes.push_back(Microseconds(a, b));
    filterTimes.push_back(Microseconds(b, c));
    radialDrawTimes.push_back(Microseconds(d, e));
  }
  screenEffectFrames = 0;
  SetBlendMode(BLEND_NONE, 255);
  SetColorScale(255, 255, 255);

  // The effect pass on a full pool, at the character's place, then the
  // drawing of that pool onto the stage target by each layer.
  std::vector<double> effectTimes, lowLayerTimes, highLayerTimes, bothLayerTimes;
  double busy = 0, lowBusy = 0, highBusy = 0;
  for (int i = 0; i < kFrames; ++i) {
    effect_load::Refill(player.x, player.y - 40, i);
    const auto a = Clock::now();
    UpdateEffects();
    effectTimes.push_back(Microseconds(a, Clock::now()));
    busy += EFFECT;
    for (int slot = 0; slot <= EFFECT_LOW_LAST; ++slot) lowBusy += effects[slot].active != 0 ? 1 : 0;
    SetDrawTarget(screenStage);
    for (int slot = EFFECT_HIGH_FIRST; slot < EFFECT_COUNT; ++slot) highBusy += effects[slot].active != 0 ? 1 : 0;
    const auto b = Clock::now();
    DrawLowEffects();
    FinishDrawing();  // kept draws are drawn within the time
    const auto c = Clock::now();
    DrawHighEffects();
    FinishDrawing();  // kept draws are drawn within the time
    const auto d = Clock::now();
    lowLayerTimes.push_back(Microseconds(b, c));
    highLayerTimes.push_back(Microseconds(c, d));
    bothLayerTimes.push_back(Microseconds(b, d));
  }

  // The low layer in a busy fight instead: every 24 frames two hit bursts and
  // a defeat burst at the character, on an otherwise empty pool.
  ResetGlobal(effects);
  std::vector<double> fightTimes;
  for (int i = 0; i < kFrames; ++i) {
    if (i % 24 == 0) effect_load::Fight(player.x, player.y - 40, i);
    UpdateEffects();
    SetDrawTarget(screenStage);
    const auto a = Clock::now();
    DrawLowEffects();
    FinishDrawing();  // kept draws are drawn within the time
    fightTimes.push_back(Microseconds(a, Clock::now()));
  }

  // The enemy pass on a full table: every slot live, spread along the course
  // above the ground, each walking and falling onto the terrain; a freed or
  // beaten slot is refilled before the next frame.
  std::vector<double> enemyTimes, terrainTimes;
  double live = 0;
  enemySlotCount = ENEMY_SLOT_COUNT;
  for (int i = 0; i < kFrames; ++i) {
    for (int s = 0; s < ENEMY_SLOT_COUNT; ++s) {
      EnemySlot& e = enemySlots[s];
      if (e.state == ENEMY_NORMAL || e.state == ENEMY_AIRBORNE) continue;
      e.state = ENEMY_FREE;  // slots below s are live: the spawn takes this one
      const float x = 64.0f + static_cast<float>((s * 97 + i * 13) % (mapWidthPx > 128 ? mapWidthPx - 128 : 1));
      SpawnEnemy(KIND_RABBIT, 1, x, 64.0f, 0, 0, 1, 0);
      e.state = ENEMY_AIRBORNE;
      e.airborne = 1;
      e.E_DX = (s % 2) != 0 ? 1.0f : -1.0f;
      FillEnemyTrail(e);
    }
    const auto a = Clock::now();
    UpdateEnemies();
    const auto b = Clock::now();
    for (EnemySlot& e : enemySlots) {
      if (e.state == ENEMY_FREE) continue;
      if (e.airborne != 0) e.E_DY = std::min(e.E_DY + 0.14f, 1.75f);
      e.E_X += e.E_DX * 4;
      e.E_Y += e.E_DY * 4;
      CollideEnemyWithTerrain(e);
    }
    const auto c = Clock::now();
    enemyTimes.push_back(Microseconds(a, b));
    terrainTimes.push_back(Microseconds(b, c));
    live += ENEMY;
  }

  // The same pass with 64 beaten bodies in flight (the hit kinds' flights,
  // trails, bounces and deaths); a slot that died is thrown again.
  std::vector<double> defeatedTimes;
  for (int i = 0; i < kFrames; ++i) {
    for (int s = 0; s < ENEMY_SLOT_COUNT; ++s) {
      EnemySlot& e = enemySlots[s];
      if (e.state == ENEMY_DEFEATED) continue;
      e.state = ENEMY_FREE;
      const float x = 64.0f + static_cast<float>((s * 97 + i * 13) % (mapWidthPx > 128 ? mapWidthPx - 128 : 1));
      SpawnEnemy(KIND_RABBIT, 1, x, 64.0f, 0, 0, 0, 0);
      e.state = ENEMY_DEFEATED;
      e.airborne = 1;
      e.E_LIFE = static_cast<int16_t>(s % 3 == 0 ? 10 : 0);
      e.hitKind = static_cast<uint8_t>(s % 10);
      e.launched = static_cast<uint8_t>(s % 4 == 0 ? 1 : 0);
      e.E_DX = (s % 2) != 0 ? 2.0f : -2.0f;
      e.E_DY = -2.0f;
      FillEnemyTrail(e);
    }
    const auto a = Clock::now();
    UpdateEnemies();
    defeatedTimes.push_back(Microseconds(a, Clock::now()));
  }
  ClearEnemies(1);

  // The enemies' attack-object pass on a full range: 256 strikes glued to 32
  // acting owners above the character and 256 shots falling onto the terrain
  // to its right with the terrain step (moved here as a kind's flight would
  // move them). Ended, blocked or fallen objects are spawned again before the
  // next frame.
  std::vector<double> objectTimes;
  double objectsLive = 0;
  {
    constexpr int kSlot = MOTION_SLOT_COUNT - 1;
    constexpr int kOwners = 32;
    const int32_t savedSlot = kindMotionSlot[KIND_YINYANG_ORB];
    kindMotionSlot[KIND_YINYANG_ORB] = kSlot;
    enemyMotionHeaders[kSlot][6] = MotionHeader{.damage = 10};
    enemyMotionFrames[kSlot][6][0] = MotionFrame{.objOffsetX = 24, .objWidth = 40, .objHeight = 40, .lifetime = 60000};
    enemyMotionHeaders[kSlot][7] =
        MotionHeader{.damage = 10, .freeMoving = 1, .terrainHit = 1, .launchAngle = 560, .launchSpeed = 1.0f};
    enemyMotionFrames[kSlot][7][0] = MotionFrame{.objWidth = 16, .objHeight = 16};
    ResetGlobal(attackObjects);
    for (int s = 1; s <= kOwners; ++s) {
      EnemySlot& e = enemySlots[s];
      e = EnemySlot{};
      e.kind = KIND_YINYANG_ORB;
      e.slot = static_cast<uint16_t>(s);
      e.state = ENEMY_ACTION;
      e.action = 6;
      e.E_X = player.x + static_cast<float>(40 * s - 640);
      e.E_Y = player.y - 240;
    }
    EnemySlot shooter{};
    shooter.kind = KIND_YINYANG_ORB;
    shooter.slot = NO_SLOT;
    shooter.action = 7;
    for (int i = 0; i < kFrames; ++i) {
      int glued = 0, shots = 0;
      for (int k = PLAYER_ATTACK_OBJECTS; k < ATTACK_OBJECT_COUNT; ++k) {
        AttackObject& o = attackObjects[k];
        if (o.state != ATTACK_ACTIVE || o.posY > static_cast<float>(mapHeightPx + 64)) o.state = ATTACK_FREE;
        if (o.state == ATTACK_FREE) continue;
        if (o.freeMoving != 0) {
          ++shots;
          o.velY = std::min(o.velY + 0.14f, 1.75f);
          o.posX += o.velX * 4;
          o.posY += o.velY * 4;
        } else {
          ++glued;
        }
      }
      for (; glued < 256; ++glued) SpawnEnemyAttackObject(enemySlots[1 + glued % kOwners], 0, 0);
      for (; shots < 256; ++shots) {
        shooter.E_X = player.x + 160 + static_cast<float>((shots * 97 + i * 13) % 1200);
        shooter.E_Y = cameraY + static_cast<float>(20 + (shots * 31) % 200);
        SpawnEnemyAttackObject(shooter, 0, 0);
      }
      const auto a = Clock::now();
      UpdateAttackObjects();
      objectTimes.push_back(Microseconds(a, Clock::now()));
      for (int k = PLAYER_ATTACK_OBJECTS; k < ATTACK_OBJECT_COUNT; ++k)
        objectsLive += attackObjects[k].state != ATTACK_FREE ? 1 : 0;
    }
    ResetGlobal(attackObjects);
    kindMotionSlot[KIND_YINYANG_ORB] = savedSlot;
    ClearEnemies(1);
  }

  // The character's attack-object pass on a full range against a full enemy
  // table: 128 strikes glued to the attacking character and 128 shots flying
  // through the 64 enemies spread around it, every object testing every slot
  // each frame (their hit marks cleared), the enemies kept alive. Ended
  // objects are placed again before the next frame.
  std::vector<double> hitTimes;
  double hitsPerFrame = 0;
  {
    constexpr int kAction = 90;  // a row of the character's tables no rule names
    const MotionHeader savedHeader = player.motionHeaders[kAction];
    const MotionFrame savedFrame = player.motionFrames[kAction][0];
    const uint8_t savedState = player.state;
    player.motionHeaders[kAction] = MotionHeader{.hitStop = 8, .damage = 10, .impact = 1, .terrainHit = 1};
    player.motionFrames[kAction][0] = MotionFrame{.lifetime = 60000};
    player.state = PSTATE_ATTACK;
    enemiesInvulnerable = 1;
    ResetGlobal(attackObjects);
    for (int s = 0; s < ENEMY_SLOT_COUNT; ++s) {
      EnemySlot& e = enemySlots[s];
      e = EnemySlot{};
      e.kind = KIND_RABBIT;
      e.slot = static_cast<uint16_t>(s);
      e.state = ENEMY_NORMAL;
      e.E_LIFE = 1000;
      e.placementIndex = NO_SLOT;
      e.E_X = player.x + static_cast<float>((s % 16) * 40 - 300);
      e.E_Y = player.y - static_cast<float>((s / 16) * 40);
    }
    for (int i = 0; i < kFrames; ++i) {
      for (int k = 0; k < PLAYER_ATTACK_OBJECTS; ++k) {
        AttackObject& o = attackObjects[k];
        std::memset(o.hitSlots, 0, sizeof o.hitSlots);
        if (o.state != ATTACK_FREE && std::abs(o.posX - player.x) < 600) continue;
        o = AttackObject{};
        o.state = ATTACK_ACTIVE;
        o.action = kAction;
        o.width = o.height = 24;
        o.freeMoving = k % 2 == 0 ? 1 : 0;
        o.posX = player.x + static_cast<float>((k * 37) % 600 - 300);
        o.posY = player.y - static_cast<float>((k * 13) % 120);
        o.velX = o.freeMoving != 0 ? (k % 4 == 0 ? 2.0f : -2.0f) : 0.0f;
        o.age = 2;
        FillAttackObjectTrails(o);
      }
      for (EnemySlot& e : enemySlots) e.state = ENEMY_NORMAL;  // every body stays a candidate
      freezeFrames = shakeFrames = 0;
      const int32_t before = EDAMAGE_SUM;
      const auto a = Clock::now();
      UpdateAttackObjects();
      hitTimes.push_back(Microseconds(a, Clock::now()));
      hitsPerFrame += (EDAMAGE_SUM - before) / 10;
      ResetGlobal(effects);
    }
    ResetGlobal(attackObjects);
    player.motionHeaders[kAction] = savedHeader;
    player.motionFrames[kAction][0] = savedFrame;
    player.state = savedState;
    enemiesInvulnerable = 0;
    freezeFrames = shakeFrames = slowMotionFrames = 0;
    ClearEnemies(1);
  }

  // The power orbs with all 256 records busy around the character (drifting,
  // then homing), refilled before every frame: their update and their pass
  // of the drawing.
  std::vector<double> orbTimes;
  {
    const uint16_t savedPower = power;
    ResetGlobal(powerOrbs);
    for (int i = 0; i < kFrames; ++i) {
      power = 0;
      for (int k = 0; k < POWER_ORB_COUNT; ++k)
        if (powerOrbs[k].active == 0)
          SpawnOrb(k % 8 == 0 ? 1 : 0, player.x + static_cast<float>((k * 37) % 400 - 200),
                   player.y - static_cast<float>((k * 13) % 160));
      const auto a = Clock::now();
      UpdateOrbs();
      SetDrawTarget(screenStage);
      DrawPowerOrbs();
      FinishDrawing();  // kept draws are drawn within the time
      orbTimes.push_back(Microseconds(a, Clock::now()));
    }
    SetBlendMode(BLEND_NONE, 255);
    ResetGlobal(powerOrbs);
    power = savedPower;
  }

  // Enemy drawing: 64 bodies on screen, of the kinds the stage loads with
  // sheets, every one dashing (four afterimages before its body), drawn onto
  // the stage target as the renderer does.
  std::vector<double> enemyDrawTimes;
  uint8_t drawnKinds[MOTION_SLOT_COUNT];
  int drawnKindCount = 0;
  for (const uint8_t kind : motionSlotKind)
    if (kind != 0 && KindSheetFolder(kind) != nullptr) drawnKinds[drawnKindCount++] = kind;
  for (int s = 0; s < ENEMY_SLOT_COUNT; ++s) {
    EnemySlot& e = enemySlots[s];
    e = EnemySlot{};
    e.kind = drawnKindCount > 0 ? drawnKinds[s % drawnKindCount] : static_cast<uint8_t>(KIND_RABBIT);
    e.state = ENEMY_NORMAL;
    e.slot = static_cast<uint16_t>(s);
    e.facing = static_cast<uint8_t>(s % 2);
    e.step = 1;
    e.E_X = cameraX + 40.0f + static_cast<float>((s % 16) * 46);
    e.E_Y = cameraY + 110.0f + static_cast<float>((s / 16) * 90);
    for (int k = 0; k < 16; ++k) {
      e.trailX[k] = e.E_X - static_cast<float>(6 * k);
      e.trailY[k] = e.E_Y;
    }
  }
  for (int i = 0; i < kFrames; ++i) {
    for (EnemySlot& e : enemySlots) e.E_TIME = i;
    SetDrawTarget(screenStage);
    SetBlendMode(BLEND_NONE, 255);
    const auto a = Clock::now();
    DrawEnemies();
    FinishDrawing();  // kept draws are drawn within the time
    enemyDrawTimes.push_back(Microseconds(a, Clock::now()));
  }
  SetColorScale(255, 255, 255);
  ClearEnemies(1);

  // The stage effects: update, then layer 0 into screenFxA and layer 1 into
  // screenCopy, as the renderer draws them.
  std::vector<double> stageEffectTimes;
  // A boss phase runs and the boss acts beside the character, so that no
  // record is ended by its rule.
  waterLevel = static_cast<int32_t>(cameraY) + 300;
  activeSpecials[2].active = 1;
  enemySlots[0].state = ENEMY_ACTION;
  enemySlots[0].E_X = player.x + 200;
  enemySlots[0].E_Y = player.y - 40;
  for (int i = 0; i < kFrames; ++i) {
    FillStageEffects(player.x, player.y - 40);
    const auto a = Clock::now();
    UpdateStageEffects();
    SetDrawTarget(screenFxA);
    DrawStageEffects(0);
    SetDrawTarget(screenCopy);
    DrawStageEffects(1);
    FinishDrawing();  // kept draws are drawn within the time
    stageEffectTimes.push_back(Microseconds(a, Clock::now()));
  }
  SetBlendMode(BLEND_NONE, 255);

  // Code 57's volley: three shots spawned every frame from a copy of the
  // character aiming ahead, each flown and aged by the frame's pass, then
  // all drawn.
  ResetGlobal(attackObjects);
  ResetGlobal(effects);
  std::vector<double> volleyUpdateTimes, volleyDrawTimes;
  double shots = 0;
  static PlayerRecord shooter;
  for (int i = 0; i < kFrames; ++i) {
    player.KRAD = 0;
    player.aimX = player.x + 24;
    player.aimY = player.y - 16;
    player.moveTime = i;
    shooter = player;
    shooter.action = 57 + 8;
    shooter.frame = 0;
    shooter.time = 0;
    const auto a = Clock::now();
    for (int k = 0; k < 3; ++k) SpawnPlayerAttackObject(shooter, k);
    for (int slot = 0; slot < PLAYER_ATTACK_OBJECTS; ++slot) {
      AttackObject& o = attackObjects[slot];
      if (o.state == ATTACK_FREE) continue;
      MovePlayerAttackObject(o);
      if (subStep == 0) o.age += 1;
    }
    UpdateEffects();
    const auto b = Clock::now();
    SetDrawTarget(screenStage);
    for (AttackObject& o : attackObjects)
      if (o.state != ATTACK_FREE && o.side == SIDE_PLAYER) DrawPlayerAttackObject(o);
    FinishDrawing();  // kept draws are drawn within the time
    volleyDrawTimes.push_back(Microseconds(b, Clock::now()));
    volleyUpdateTimes.push_back(Microseconds(a, b));
    for (int slot = 0; slot < PLAYER_ATTACK_OBJECTS; ++slot) shots += attackObjects[slot].state != ATTACK_FREE;
  }
  SetBlendMode(BLEND_NONE, 255);

  // Four white fairies spiralling: each casts its six rings of 16 in the
  // first 36 of every 224 frames, so up to 96 shots each are in flight.
  ObjectSceneTimes spirals;
  {
    const int32_t savedSlot =
        InstallMotionTables(KIND_FAIRY_WHITE, 15, FillMotionHeadersKind11, FillMotionFramesKind11);
    BeginObjectScene();
    for (int f = 0; f < 4; ++f) {
      EnemySlot& e = enemySlots[40 + f];
      e = EnemySlot{};
      e.kind = KIND_FAIRY_WHITE;
      e.slot = static_cast<uint16_t>(40 + f);
      e.E_X = cameraX + 160 + 160 * static_cast<float>(f);
      e.E_Y = cameraY + 120 + 60 * static_cast<float>(f % 2);
      EnterEnemyAction(e, 2);
    }
    spirals = TimeObjectScene(
        kFrames, false, [](int) {},
        [](int i) {
          for (int f = 0; f < 4; ++f) {
            EnemySlot& e = enemySlots[40 + f];
            e.frame = 5;
            e.E_TIME = (i + 9 * f) % 224;
            ActKind11(e);
          }
        });
    for (int f = 0; f < 4; ++f) enemySlots[40 + f] = EnemySlot{};
    kindMotionSlot[KIND_FAIRY_WHITE] = savedSlot;
  }

  // 32 fuzzballs of the six kinds over the view, each starting its attack
  // once every 240 frames, with everything they release: the enemy pass and
  // the attack-object pass, then their bodies and objects drawn. (Their
  // tables go into slots 10..15; the stage entry below refills every slot.)
  ObjectSceneTimes fuzzballs;
  {
    const MotionFiller fuzzHeaders[6] = {FillMotionHeadersKind01, FillMotionHeadersKind02, FillMotionHeadersKind03,
                                         FillMotionHeadersKind04, FillMotionHeadersKind05, FillMotionHeadersKind06};
    const MotionFiller fuzzFrames[6] = {FillMotionFramesKind01, FillMotionFramesKind02, FillMotionFramesKind03,
                                        FillMotionFramesKind04, FillMotionFramesKind05, FillMotionFramesKind06};
    for (int k = 0; k < 6; ++k) InstallMotionTables(KIND_FUZZBALL_WHITE + k, 10 + k, fuzzHeaders[k], fuzzFrames[k]);
    BeginObjectScene();
    ResetGlobal(enemySlots);
    for (int f = 0; f < 32; ++f) {
      EnemySlot& e = enemySlots[1 + f];
      e.kind = static_cast<uint8_t>(KIND_FUZZBALL_WHITE + f % 6);
      e.slot = static_cast<uint16_t>(1 + f);
      e.state = ENEMY_MOVING;
      e.E_LIFE = 100;
      e.placementIndex = NO_SLOT;
      e.facing = static_cast<uint8_t>(f % 2);
      e.speed = 0.3f;
      e.E_X = cameraX + 40 + 23 * static_cast<float>(f);
      e.E_Y = cameraY + 80 + 36 * static_cast<float>(f % 8);
      FillEnemyTrail(e);
    }
    fuzzballs = TimeObjectScene(
        kFrames, true, [](int) {},
        [](int i) {
          for (int f = 0; f < 32; ++f) {
            EnemySlot& e = enemySlots[1 + f];
            if (e.state >= ENEMY_NORMAL && e.state <= ENEMY_AIRBORNE && i % 240 == (f * 7) % 240)
              EnterEnemyAction(e, 0);
          }
        });
    ResetGlobal(enemySlots);
    ResetGlobal(attackObjects);
  }

  // The stage-1 boss's last phase: its orbiting turrets (spawners 100 and
  // 101) and its ring makers (105 and 106) sent out afresh every 574 frames,
  // with the air rings and rings of 48 they make: the attack-object pass, and
  // the objects drawn, per frame.
  ObjectSceneTimes turrets;
  {
    const int32_t savedSlot = InstallMotionTables(KIND_BOSS_STAGE1, 6, FillMotionHeadersKind31, FillMotionFramesKind31);
    BeginObjectScene();
    EnemySlot& boss = PlaceBenchBoss(KIND_BOSS_STAGE1, 1, cameraX + 400, cameraY + 300);
    boss.action = 14;
    boss.frame = 2;
    turrets = TimeObjectScene(
        kFrames, false, [](int) {},
        [&boss](int i) {
          if (i % 574 == 0)
            for (const int p : {100, 101, 105, 106}) SpawnEnemyAttackObject(boss, p, 0);
        });
    boss = EnemySlot{};
    ResetGlobal(attackObjects);
    kindMotionSlot[KIND_BOSS_STAGE1] = savedSlot;
  }

  // The stage-3 boss's last barrage on the hard difficulty: a ring of 12
  // bullets every 4 frames up to ring 40 (492 of the 512 enemy objects), held
  // in the air, then set off by the last slash (rings 15 to 40) and the
  // second slash (0 to 14): the attack-object pass, and the objects drawn,
  // per frame.
  ObjectSceneTimes barrage;
  {
    const int32_t savedSlot =
        InstallMotionTables(KIND_BOSS_STAGE3, 11, FillMotionHeadersKind33, FillMotionFramesKind33);
    const uint8_t savedDifficulty = difficulty;
    difficulty = DIFFICULTY_HARD;
    BeginObjectScene();
    EnemySlot& boss = PlaceBenchBoss(KIND_BOSS_STAGE3, 1, cameraX + 400, cameraY + 300);
    barrage = TimeObjectScene(
        kFrames, false,
        [&boss](int i) {
          // The slash's frame 5 at 300, the second slash's at 420.
          boss.actionArg = static_cast<uint8_t>(i == 300 ? 1 : i == 420 ? 11 : 0);
          boss.action = static_cast<uint8_t>(boss.actionArg + 6);
          boss.frame = 5;
          boss.E_TIME = 1;
        },
        [&boss](int i) {
          if (i % 4 == 1 && i / 4 <= 40) {
            EnemySlot copy = boss;
            copy.action = 23;
            copy.frame = 0;
            copy.E_TIME = 0;
            for (int k = 0; k < 12; ++k) SpawnEnemyAttackObject(copy, 12 * (i / 4) + k, 0);
          }
        });
    boss = EnemySlot{};
    ResetGlobal(attackObjects);
    kindMotionSlot[KIND_BOSS_STAGE3] = savedSlot;
    difficulty = savedDifficulty;
  }

  // Four white ghosts firing their rings of 36 and four UFOs sweeping their
  // beams and dropping bombs, all over the view: the enemy and object passes,
  // and their bodies and objects drawn, per frame.
  ObjectSceneTimes ringUfo;
  {
    const int32_t savedGhostSlot =
        InstallMotionTables(KIND_GHOST_WHITE, 14, FillMotionHeadersKind15, FillMotionFramesKind15);
    const int32_t savedUfoSlot = InstallMotionTables(KIND_UFO, 15, FillMotionHeadersKind19, FillMotionFramesKind19);
    BeginObjectScene();
    for (int k = 0; k < 8; ++k) {
      const bool ghost = k < 4;
      EnemySlot& e = enemySlots[1 + k];
      e = EnemySlot{};
      e.kind = ghost ? KIND_GHOST_WHITE : KIND_UFO;
      e.slot = static_cast<uint16_t>(1 + k);
      e.state = ENEMY_NORMAL;
      e.E_LIFE = 100;
      e.placementIndex = NO_SLOT;
      e.patternArg = ghost ? 1 : 3;  // rings; beam runs at once
      e.pattern = ghost ? 1 : 0;     // awake
      e.E_TIME = ghost ? 100 + 40 * k : 0;
      e.E_X = player.x - 300 + 200 * static_cast<float>(k % 4);
      e.E_Y = player.y - (ghost ? 120 : 260);
      FillEnemyTrail(e);
    }
    ringUfo = TimeObjectScene(
        kFrames, true, [](int) {}, [](int) {});
    ResetGlobal(enemySlots);
    ResetGlobal(attackObjects);
    kindMotionSlot[KIND_GHOST_WHITE] = savedGhostSlot;
    kindMotionSlot[KIND_UFO] = savedUfoSlot;
  }

  // The stage-4 boss's hard ride 1: the serpent of 16 segments across the
  // view at height 200, its head and tail shots on odd ticks and the shots to
  // each side of every segment each fourth tick, so that the enemies' 512
  // objects stay near full: the attack-object pass, and the objects drawn,
  // per frame.
  ObjectSceneTimes ride;
  {
    const int32_t savedSlot =
        InstallMotionTables(KIND_BOSS_STAGE4, 13, FillMotionHeadersKind34, FillMotionFramesKind34);
    const uint8_t savedDifficulty = difficulty;
    difficulty = DIFFICULTY_HARD;
    BeginObjectScene();
    for (int s = 1; s <= 16; ++s) {
      EnemySlot& segment = enemySlots[s];
      segment = EnemySlot{};
      segment.kind = KIND_CHAIN_SEGMENT;
      segment.state = ENEMY_NORMAL;
      segment.slot = static_cast<uint16_t>(s);
      segment.placementIndex = NO_SLOT;
      segment.E_X = cameraX + 40 + 45 * s;
      segment.E_Y = cameraY + 200;
      segment.angle = 0;
    }
    EnemySlot& boss = PlaceBenchBoss(KIND_BOSS_STAGE4, 4, cameraX + 760, cameraY + 150);
    boss.actionArg = 0;
    boss.action = 6;
    boss.pattern = 1;
    ride = TimeObjectScene(
        kFrames, false, [&boss](int i) { boss.E_TIME = 100 + i; },
        [&boss](int i) {
          if (i % 2 == 1) {
            SpawnEnemyAttackObject(boss, 0, 0);
            SpawnEnemyAttackObject(boss, 100, 0);
          }
          if (i % 4 == 1)
            for (int p = 2; p <= 29; ++p) SpawnEnemyAttackObject(boss, p, 0);
        });
    SetColorScale(255, 255, 255);
    for (int s = 0; s <= 16; ++s) enemySlots[s] = EnemySlot{};
    ResetGlobal(attackObjects);
    kindMotionSlot[KIND_BOSS_STAGE4] = savedSlot;
    difficulty = savedDifficulty;
  }
  // The boss appearance played through once on the last frame's picture, then
  // three telling frames drawn 50 times each: the grey and blur (30), both
  // halves with their overlay blends and the ten rings (100), the fade (350).
  std::vector<double> introTimes, introAt[3];
  const int introFrames[3] = {30, 100, 350};
  {
    for (int o = 2; o <= 375; ++o) {
      bossIntroFrames = o;
      const auto a = Clock::now();
      DrawBossIntro();
      FinishDrawing();  // kept draws are drawn within the time
      introTimes.push_back(Microseconds(a, Clock::now()));
    }
    for (int k = 0; k < 3; ++k)
      for (int i = 0; i < 50; ++i) {
        bossIntroFrames = introFrames[k];
        const auto a = Clock::now();
        DrawBossIntro();
        FinishDrawing();  // kept draws are drawn within the time
        introAt[k].push_back(Microseconds(a, Clock::now()));
      }
    bossIntroFrames = 0;
  }

  // Last, the busiest gimmick area with a marked-enemy event of kind 16 kept
  // running: whole main-loop iterations.
  std::vector<double> eventTimes, gimmickDrawTimes;
  const int benchArea = areaNumber;
  {
    EnterDevStage(DevStageTarget{4, 7, target.mode});
    EnemySlot& host = enemySlots[ENEMY_SLOT_COUNT - 1];
    for (int i = 0; i < kFrames / 2; ++i) {
      if (markedEnemyEvent.active == 0) {
        host.slot = ENEMY_SLOT_COUNT - 1;
        host.E_X = player.x;
        host.E_Y = player.y;
        player.markEventStarted = 0;
        player.markTime = 1;
        player.markedSlot = host.slot;
        StartMarkedEnemyEvent(host, 16);
      }
      const auto a = Clock::now();
      RunMainLoopIteration();
      eventTimes.push_back(Microseconds(a, Clock::now()));
      // Both gimmick passes once more on the same state.
      SetDrawTarget(screenFxA);
      const auto b = Clock::now();
      DrawGimmicksBack();
      DrawGimmicksFront();
      FinishDrawing();  // kept draws are drawn within the time
      gimmickDrawTimes.push_back(Microseconds(b, Clock::now()));
    }
  }

  printFirstRows(benchArea);
  row("  far background", farTimes);
  row("  middle layers", middleTimes);
  row("  foreground", frontTimes);
  row("  radial, kind 4", radialTimes);
  row("  screen filters", filterTimes);
  row("draw, kind 4 running", radialDrawTimes);
  row("effect pass, full pool", effectTimes);
  row("low layer, full pool", lowLayerTimes);
  row("high layer, full pool", highLayerTimes);
  row("both layers, full pool", bothLayerTimes);
  row("low layer, busy fight", fightTimes);
  std::printf(
      "  effect pass: %.0f of %d records busy per frame on average; low layer: %.0f of %d, high layer: %.0f of %d\n",
      busy / kFrames, EFFECT_COUNT, lowBusy / kFrames, EFFECT_LOW_LAST + 1, highBusy / kFrames,
      EFFECT_COUNT - EFFECT_HIGH_FIRST);
  row("enemy pass, 64 slots", enemyTimes);
  row("+ 64 terrain steps", terrainTimes);
  std::printf("  enemy pass: %.0f of %d slots live per frame on average\n", live / kFrames, ENEMY_SLOT_COUNT);
  row("enemy pass, 64 beaten", defeatedTimes);
  row("enemy objects, 512", objectTimes);
  std::printf("  enemy objects: 256 glued and 256 shots with the terrain step spawned, %.0f left after the pass\n",
              objectsLive / kFrames);
  row("player objects vs 64", hitTimes);
  std::printf("  player objects: 256 (128 glued, 128 shots) against 64 live enemies, %.0f hits per frame\n",
              hitsPerFrame / kFrames);
  row("power orbs, 256 busy", orbTimes);
  row("enemy drawing, 64", enemyDrawTimes);
  std::printf("  enemy drawing: 64 bodies on screen with afterimages, kinds:");
  for (int k = 0; k < drawnKindCount; ++k) std::printf(" %d", drawnKinds[k]);
  std::printf("\n");
  row("stage effects, 16 busy", stageEffectTimes);
  row("volley 57: flight", volleyUpdateTimes);
  row("volley 57: drawing", volleyDrawTimes);
  std::printf("  volley 57: %.0f shots in flight per frame on average (with their trail effects)\n", shots / kFrames);
  // The scenes of enemies and their objects: two rows and a line each (the
  // line's text around the objects per frame).
  struct SceneRow {
    const char *update, *draw;
    const ObjectSceneTimes& t;
    const char *before, *after;
  };
  const SceneRow sceneRows[] = {
      {"white spirals: flight", "white spirals: drawing", spirals,
       "white spirals: ", " shots of four fairies in flight per frame on average"},
      {"fuzzballs: update", "fuzzballs: drawing", fuzzballs, "fuzzballs: 32 of six kinds, ",
       " of their objects per frame on average"},
      {"stage-1 turrets: update", "stage-1 turrets: drawing", turrets, "stage-1 turrets: turrets and ring makers, ",
       " objects per frame on average"},
      {"stage-3 barrage: update", "stage-3 barrage: drawing", barrage,
       "stage-3 barrage: hard, 41 rings of 12 bullets, ", " objects per frame on average"},
      {"ghost rings, UFO beams: update", "ghost rings, UFO beams: drawing", ringUfo,
       "ghost rings and UFO beams: 4 ghosts and 4 UFOs, ", " objects per frame on average"},
      {"stage-4 hard ride 1: update", "stage-4 hard ride 1: drawing", ride,
       "stage-4 hard ride 1: head, tail and segment shots, ", " objects per frame on average"},
  };
  for (const SceneRow& r : sceneRows) {
    row(r.update, r.t.update);
    row(r.draw, r.t.draw);
    std::printf("  %s%.0f%s\n", r.before, r.t.objects / kFrames, r.after);
  }
  row("boss appearance, all", introTimes);
  row("  appearance at 30", introAt[0]);
  row("  appearance at 100", introAt[1]);
  row("  appearance at 350", introAt[2]);
  row("4-7, event 16 running", eventTimes);
  row("  4-7, gimmick passes", gimmickDrawTimes);
  std::printf("  baseline: one 800x450 target copy, median %.1f us; frame budget 16667 us\n", copy);
  CleanUpAfterMainLoop();
  return 0;
}
