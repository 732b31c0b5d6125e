// Ambient particles: the slow motes, embers and streaks each stage's
// generator scatters over the scenery, and the long-lived markers bosses and
// story characters hang on themselves. They live in their own table so that
// a crowded effect pool never crowds them out; the effect pass moves and ages
// them after the per-type step here.
#include <algorithm>

#include "effects/effect_step.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/geometry.h"
#include "stage/gimmicks.h"
#include "stage/map.h"
#include "stage/sound.h"
#include "stage/stage_state.h"

namespace ambient {

// Each record stores AMBIENT_KIND_BASE + type in its kind field, so kinds 500..515 stand for these
// types. The drawing side switches on those raw numbers.
enum AmbientType : int {
  AMBIENT_STAGE0_MOTE = 0,
  AMBIENT_JUMP_RING = 1,
  AMBIENT_ENEMY_SPARK = 2,
  AMBIENT_STAGE1_BOSS_LOW = 3,
  AMBIENT_STAGE1_BOSS_HIGH = 4,
  AMBIENT_STAGE2_CLOUD = 5,
  AMBIENT_STAGE2_BOSS_SWIRL = 6,
  AMBIENT_STAGE3_MOTE = 7,
  AMBIENT_GIMMICK_FLARE = 8,
  AMBIENT_STAGE4_BOSS_CLOCK = 9,
  AMBIENT_STAGE4_MOTE = 10,
  AMBIENT_STAGE5_BOSS_SPARK = 11,
  AMBIENT_LAST_EMBER = 12,
  AMBIENT_LAST_CLOCK = 13,
  AMBIENT_STORY_MARK = 14,
  AMBIENT_STORY_GLOW = 15,
};

constexpr int AMBIENT_KIND_BASE = 500;

// Every rule here takes enemy slot 0 as the boss.
EnemySlot& Boss() { return enemySlots[0]; }

void Still(EffectSlot& a) {
  a.speed = 0;
  a.angle = 0;
  a.velX = 0;
  a.velY = 0;
}

// Moving at a.speed along the record's angle.
void SetVelocity(EffectSlot& a) {
  // velY uses the negated sine, so a heading of 180 half-degrees moves straight up the screen at
  // full speed.
  a.velX = a.speed * CosOf(a.angle);
  a.velY = a.speed * NegSinOf(a.angle);
}

// The rising motes: a speed, then a heading of 156..204 half-degrees (up).
void Rise(EffectSlot& a, float scale, float base, int spread) {
  // Example: scale 0.125, base 0.5 and a draw of 4 give a speed of (0.5 + 0.08) * 0.125 = 0.0725.
  a.speed = (base + 0.02f * static_cast<float>(RandomInt(spread))) * scale;
  a.angle = static_cast<int16_t>(156 + RandomInt(48));
  SetVelocity(a);
}

void PlaceAt(EffectSlot& a, float x, float y) {
  a.x = x;
  a.y = y;
}

// Every n ticks: a tick whose G_TIME mod n is 1. Stages 0 and 3 take their
// first batch on G_TIME 2 from the chapter clock instead.
bool Every(int n) {
  // Only the first sub-step of a tick can start a batch.
  if (subStep != 0) return false;
  if (G_TIME == 2 && (stageNumber == 0 || stageNumber == 3)) return Mod(CHAPTER_TIME, 16) == 1;
  return Mod(G_TIME, n) == 1;
}

// Spawns one particle for each entry, passing the entry as its param: the quarter or band it is
// placed in.
template <int N>
void Batch(int type, const int (&params)[N]) {
  for (int p : params) SpawnAmbientParticle(type, p);
}

// A streak of the last stages falling from above the view.
void FallingStreak(int direction, float x) {
  const int param = RandomInt(3);
  SpawnMovingHighEffect(direction, 38, x, cameraY - 150, 12, 56, 0, param, direction);
}

// The swinging hit box of the stage-2 boss while its swirl lives.
void SwirlStep(EffectSlot& a, const EffectStep& s) {
  // The swirl ends as soon as the boss reaches knockback or any later state.
  EnemySlot& boss = Boss();
  if (boss.state >= ENEMY_KNOCKBACK) {
    EndEffect(a);
    return;
  }
  const WorldPoint centre = BodyCentreOf(boss);
  a.x = boss.E_X;
  a.y = centre.y;
  // Advances one half-degree each tick and wraps at 720.
  if (s.tick()) a.angle = static_cast<int16_t>(Mod(a.angle + 1, 720));
  if (EnemyKindStats* stats = SlotAt(enemyKindStats, boss.kind)) {
    // Writes into the boss kind's shared stats, so the boss's hit box widens and narrows with the
    // swirl's angle.
    stats->halfWidth = static_cast<int32_t>(12 - 36 * NegSinOf(Mod(a.angle + 180, 360)));
    stats->halfHeight = 108;
  }
  // Life never runs out on its own: falling below 5000 puts it back to 9500. The 5000..5180 range
  // serves as a spin window.
  if (a.life < 5000) a.life = 9500;
  // At boss time 900, life 5180 opens the spin window.
  if (s.tick() && boss.E_TIME == 900) {
    a.life = 5180;
    PlaySoundEffect(SE_ACT07, PLAY_BACKGROUND);
  }
  if (s.tick() && a.life > 5000 && a.life < 5180) {
    // Spin speeds up and then slows down. Life 5100 gives (5180 - 5100) / 4 = 20 half-degrees per
    // tick; life 5030 gives (5030 - 5000) / 2 = 15.
    const int spin = a.life > 5060 ? (5180 - a.life) / 4 : (a.life - 5000) / 2;
    a.angle = static_cast<int16_t>(Mod(a.angle + spin, 720));
  }
  // param holds the boss's life from the previous step. Any drop starts a 24-tick hit-flash count
  // in param2, which otherwise counts down one per tick.
  if (boss.E_LIFE < a.param) {
    a.param2 = 24;
  } else if (s.tick() && a.param2 > 0) {
    a.param2 -= 1;
  }
  a.param = boss.E_LIFE;
  // 9500 mod 300 is 200, so this fires on the reset to 9500 and every 300 ticks after.
  if (s.tick() && Mod(a.life, 300) == 200) bossEffectFrames = 24;
  if (s.tick() && boss.hitStop > 0) a.life += 1;  // held while the boss is in a hit pause
}

// The 32 sparks of a gimmick's flare bursting at its height.
void FlareBurst(const EffectSlot& a) {
  for (int k = 0; k < 32; ++k) {
    // 180 * k mod 720 cycles through four quarter turns, and the random part spreads each spark
    // within its quarter. k / 16 gives param 0 to the first 16 sparks and 1 to the rest.
    const int direction = Mod(180 * k + RandomInt(179), 720);
    const float speed = 1 + 0.02f * static_cast<float>(RandomInt(48));
    const int angle = RandomInt(719);
    SpawnMovingEffect(direction, 15, a.x, a.y + 4 * a.velY, speed, 32, 1, k / 16, angle);
  }
  // Keeps a longer shake that is already running.
  shakeFrames = std::max(shakeFrames, 18);
}

// The drift of the rising motes: the heading wanders by one half-degree a
// tick (the draw is taken every frame) within its limits.
void Wander(EffectSlot& a, const EffectStep& s, int highest) {
  // The random draw is taken on every call, sub-steps included. Only the turn itself waits for a
  // tick, and it is clamped to 130..highest.
  const int turn = RandomInt(1);
  if (s.tick()) a.angle = static_cast<int16_t>(std::clamp(a.angle + (turn == 1 ? 1 : -1), 130, highest));
  SetVelocity(a);
}

}  // namespace ambient

// Takes the first inactive slot. When the table is full, nothing spawns. An unknown type still
// takes the slot with only active and kind set.
void SpawnAmbientParticle(int type, int param) {
  using namespace ambient;
  EffectSlot* found = nullptr;
  for (EffectSlot& a : ambientParticles)
    if (a.active == 0) {
      found = &a;
      break;
    }
  if (found == nullptr) return;
  EffectSlot& a = *found;
  a.active = 1;
  a.kind = static_cast<uint16_t>(AMBIENT_KIND_BASE + type);
  const EnemySlot& boss = Boss();
  const int p = param;
  switch (type) {
    case AMBIENT_STAGE0_MOTE: {
      Rise(a, 0.125f, 0.5f, 8);
      a.life = 384;
      const int x = RandomInt(799);
      // p from 0 to 3 picks one 800-pixel column, and y lies within 300 pixels above 720.
      a.x = static_cast<float>(x + 800 * p);
      const int y = RandomInt(300);
      a.y = static_cast<float>(720 - y);
      a.subtype = static_cast<int16_t>(RandomInt(16));
      break;
    }
    case AMBIENT_JUMP_RING:
      PlaceAt(a, player.x, player.y + 58);
      a.subtype = static_cast<int16_t>(p);
      Still(a);
      a.life = 24;
      break;
    case AMBIENT_ENEMY_SPARK: {
      // On the last stage's boss battle the sparks fall (positive velY); otherwise they rise.
      const bool lastBoss = stageNumber == 6 && BOSS_BATTLETIME > 0;
      a.velY =
          lastBoss ? 2.0f + 0.04f * static_cast<float>(RandomInt(8)) : -1.0f - 0.02f * static_cast<float>(RandomInt(8));
      a.life = 24;
      a.angle = static_cast<int16_t>(RandomInt(719));
      a.param = 24 + RandomInt(12);
      a.velX = 0;
      // If p names no enemy, the spark is placed around (0, 0).
      const EnemySlot* enemy = EnemyAt(p);
      const float ex = enemy != nullptr ? enemy->E_X : 0.0f, ey = enemy != nullptr ? enemy->E_Y : 0.0f;
      a.x = ex - 8 + static_cast<float>(RandomInt(16));
      a.y = ey - 8 + static_cast<float>(RandomInt(16));
      break;
    }
    case AMBIENT_STAGE1_BOSS_LOW:
    case AMBIENT_STAGE1_BOSS_HIGH:
      PlaceAt(a, boss.E_X, type == AMBIENT_STAGE1_BOSS_LOW ? 400.0f : 300.0f);
      Still(a);
      a.life = 9000;
      a.param = p;
      break;
    case AMBIENT_STAGE2_CLOUD: {
      a.speed = 0;
      a.angle = 0;
      a.life = 300 + RandomInt(64);
      a.param = RandomInt(1);
      a.velY = 0;
      // param 0 drifts right and param 1 drifts left, since 1 - 2 * param is +1 or -1.
      a.velX = static_cast<float>(1 - 2 * a.param) * (0.125f + 0.01f * static_cast<float>(RandomInt(6)));
      // An even p takes the left half of the map and an odd p the right half. p 1 and 2 sit 100
      // lower, and the boss's last phase moves every cloud 250 lower.
      a.x = static_cast<float>(RandomInt(mapHalfWidthPx) + Mod(p, 2) * mapHalfWidthPx);
      int y = 100 + RandomInt(100);
      if (p == 1 || p == 2) y += 100;
      if (boss.phasesLeft == 1) y += 250;
      a.y = static_cast<float>(y);
      break;
    }
    case AMBIENT_STAGE2_BOSS_SWIRL:
      PlaceAt(a, boss.E_X, BodyCentreOf(boss).y);
      a.velX = 0;
      a.velY = 0;
      a.angle = 0;
      a.param = 0;
      a.life = 10000;
      break;
    case AMBIENT_STAGE3_MOTE: {
      Rise(a, 0.125f, 0.5f, 8);
      a.life = 384;
      // x follows 0.8 of the camera. Each p is a 200-pixel band below cameraY + 240.
      a.x = 0.8f * cameraX + 100 + static_cast<float>(RandomInt(800));
      a.y = cameraY + static_cast<float>(240 + 200 * p + RandomInt(199));
      a.subtype = static_cast<int16_t>(RandomInt(16));
      a.param2 = static_cast<int16_t>(RandomInt(3));
      break;
    }
    case AMBIENT_GIMMICK_FLARE:
      PlaceAt(a, player.x, player.y - 260);
      a.subtype = static_cast<int16_t>(p);
      Still(a);
      a.life = 36;
      break;
    case AMBIENT_STAGE4_BOSS_CLOCK:
      a.speed = 0;
      a.angle = 0;
      // Only life is set here. The petals' drawing treats life above 9000 as the appearing
      // stretch.
      a.life = 9024;
      break;
    case AMBIENT_STAGE4_MOTE: {
      Rise(a, 0.5f, 0.5f, 8);
      a.life = 384;
      // p picks one quarter of the map width. The motes start 200 to about 400 pixels below the
      // map's bottom edge.
      const int quarter = mapWidthPx / 4;
      a.x = static_cast<float>(RandomInt(quarter) + quarter * p);
      a.y = static_cast<float>(mapHeightPx + 200 + RandomInt(199));
      a.subtype = static_cast<int16_t>(RandomInt(32));
      a.param2 = static_cast<int16_t>(RandomInt(3));
      break;
    }
    case AMBIENT_STAGE5_BOSS_SPARK:
      a.speed = 0;
      a.angle = static_cast<int16_t>(RandomInt(719));
      a.life = 8;
      a.subtype = static_cast<int16_t>(RandomInt(1));
      PlaceAt(a, boss.E_X, boss.E_Y - 12);
      a.velX = 0;
      a.velY = 0;
      break;
    case AMBIENT_LAST_EMBER: {
      // Speed grows with p: p = 2 with a draw of 0 gives (0.5 + 1.0) * 0.25 = 0.375.
      a.speed = (0.5f + 0.5f * static_cast<float>(p) + 0.02f * static_cast<float>(RandomInt(16))) * 0.25f;
      a.angle = static_cast<int16_t>(156 + RandomInt(48));
      SetVelocity(a);
      a.life = 180;
      a.x = static_cast<float>(mapHalfWidthPx - 30 + RandomInt(60));
      a.y = static_cast<float>(mapHeightPx - 160 + RandomInt(99));
      a.subtype = static_cast<int16_t>(RandomInt(16));
      a.param2 = static_cast<int16_t>(RandomInt(3));
      break;
    }
    case AMBIENT_LAST_CLOCK:
      a.speed = 0;
      a.velX = 0;
      a.velY = 0;
      a.life = 10000;
      break;
    case AMBIENT_STORY_MARK: {
      const EnemySlot* enemy = EnemyAt(p);
      if (enemy != nullptr) PlaceAt(a, enemy->E_X, enemy->E_Y - 16);
      a.life = 100;
      a.velX = 0;
      a.velY = 0;
      break;
    }
    case AMBIENT_STORY_GLOW:
      if (p == 0)
        PlaceAt(a, boss.E_X, boss.E_Y + 32);
      else
        PlaceAt(a, player.x, player.y + 32);
      a.life = 100;
      a.velX = 0;
      a.velY = 0;
      break;
    default: break;
  }
}

// Chooses, per stage, when each kind of ambient particle spawns. Each stage 0, 3 and 5 batch is
// four motes or embers, so the table fills faster on those stages.
void GenerateAmbientParticles() {
  using namespace ambient;
  const bool battle = BOSS_BATTLETIME > 0;
  switch (stageNumber) {
    case 0:
      if (Every(16)) Batch(AMBIENT_STAGE0_MOTE, {0, 1, 2, 3});
      break;
    case 2: {
      if (areaNumber == 4 && G_TIME == 2) SpawnGimmick(13, 0, 672);
      if (!battle || subStep != 0) break;
      // This is a 256-tick cycle. Normally two batches of two clouds come at 1 and 128; in the
      // last phase four batches come at 1, 64, 128 and 192.
      const int k = Mod(G_TIME, 256);
      if (Boss().phasesLeft != 1) {
        if (k == 1) Batch(AMBIENT_STAGE2_CLOUD, {0, 1});
        if (k == 128) Batch(AMBIENT_STAGE2_CLOUD, {2, 3});
      } else {  // the last phase: twice as often
        if (k == 1 || k == 128) Batch(AMBIENT_STAGE2_CLOUD, {0, 1});
        if (k == 64 || k == 192) Batch(AMBIENT_STAGE2_CLOUD, {2, 3});
      }
      break;
    }
    case 3:
      if (G_TIME == 2) {
        if (areaNumber == 3) SpawnGimmick(14, 0, 1248);
        if (areaNumber == 4) SpawnGimmick(14, 0, 896);
        if (areaNumber == 6) SpawnGimmick(14, 0, 1280);
      }
      if (Every(16)) Batch(AMBIENT_STAGE3_MOTE, {0, 1, 2, 2});
      break;
    case 4:
      if (areaNumber == 4 && G_TIME == 2) SpawnGimmick(13, 0, 640);
      // Stage-4 motes appear only in the battle, while special slot 2 is active on row 4.
      if (battle && activeSpecials[2].active != 0 && activeSpecials[2].rowIndex == 4 && Every(16))
        Batch(AMBIENT_STAGE4_MOTE, {0, 1, 2, 3});
      break;
    case 5:
      if (areaNumber != 6 || gameMode != GAME_MODE_STORY) break;
      // The clock is spawned once, on the first sub-step at G_TIME 2, and the case after this one
      // ends it when the stage-6 boss battle begins.
      if (subStep == 0 && G_TIME == 2) SpawnAmbientParticle(AMBIENT_LAST_CLOCK, 0);
      if (Every(8)) Batch(AMBIENT_LAST_EMBER, {0, 1, 2, 3});
      break;
    case 6:
      if (areaNumber != 6) break;
      if (!battle) {
        if (subStep == 0 && G_TIME == 2 && gameMode == GAME_MODE_STORY) SpawnAmbientParticle(AMBIENT_LAST_CLOCK, 0);
        if (Every(8)) Batch(AMBIENT_LAST_EMBER, {0, 1, 2, 3});
      } else if (Every(18)) {
        // During the stage-6 battle, one streak falls every 18 ticks with direction 540.
        FallingStreak(540, cameraX + 350 + static_cast<float>(RandomInt(100)));
      }
      break;
    case 9: {
      if (subStep != 0) break;
      // Two streaks per 36-tick cycle, at 18 and 35, starting 850 and 900 pixels right of the
      // camera.
      const int t = Mod(G_TIME, 36);
      if (t != 18 && t != 35) break;
      const int direction = 380 + RandomInt(20);
      const int x = RandomInt(100);
      FallingStreak(direction, cameraX + (t == 35 ? 900.0f : 850.0f) + static_cast<float>(x));
      break;
    }
    default:  // stages 1, 7 and 8 have none
      break;
  }
}

// Runs the per-type rule before the effect pass moves and ages the record. kind minus the base
// selects the rule, and the kinds without a case only move and age.
void StepAmbientParticle(EffectSlot& particle, int32_t passSubStep) {
  using namespace ambient;
  EffectSlot& a = particle;
  const EffectStep s{a, 0, passSubStep, a.life};
  EnemySlot& boss = Boss();
  switch (a.kind - AMBIENT_KIND_BASE) {
    case AMBIENT_STAGE0_MOTE: Wander(a, s, 290); break;
    case AMBIENT_JUMP_RING:
      // A subtype-1 ring holds its life at 20 while the player is landed. Other rings follow the
      // player while takeoffTimer runs.
      if (a.subtype == 1) {
        if (a.life < 20 && player.k_landf != 0) a.life = 20;
      } else if (player.takeoffTimer > 0) {
        PlaceAt(a, player.x, player.y + 58);
      }
      break;
    case AMBIENT_STAGE1_BOSS_LOW:
    case AMBIENT_STAGE1_BOSS_HIGH:
      // Below 16 the ghost is left to run out and vanish.
      if (a.life < 16) break;
      a.param = boss.facing;
      // The boss rising while airborne, or in any state other than airborne or action, cuts life
      // to 16 and starts the vanishing.
      if ((boss.state == ENEMY_AIRBORNE && boss.E_DY < -1.0f) ||
          (boss.state != ENEMY_AIRBORNE && boss.state != ENEMY_ACTION)) {
        a.life = 16;
      } else if (boss.state == ENEMY_ACTION) {
        PlaceAt(a, boss.E_X, boss.E_Y + 30);
        // Reset to 9000 at life 100, so the ghost lasts as long as the boss stays in action.
        if (s.tickAt(100)) a.life = 9000;
      }
      break;
    case AMBIENT_STAGE2_BOSS_SWIRL: SwirlStep(a, s); break;
    case AMBIENT_GIMMICK_FLARE:
      // At life 8, velY is set to cover 1/32 of the gap to subtype each tick. At life 1 the flare
      // bursts.
      if (s.tickAt(8)) a.velY = (static_cast<float>(a.subtype) - a.y) / 32;
      if (s.tickAt(1)) FlareBurst(a);
      break;
    case AMBIENT_STAGE4_BOSS_CLOCK:
      // Ends on the boss's knockback, and otherwise loops by resetting to 9000 at life 1800.
      if (boss.state >= ENEMY_KNOCKBACK)
        EndEffect(a);
      else if (s.tickAt(1800))
        a.life = 9000;
      break;
    case AMBIENT_LAST_EMBER: Wander(a, s, 230); break;
    case AMBIENT_LAST_CLOCK:
      if (stageNumber == 6 && BOSS_BATTLETIME > 0) EndEffect(a);
      break;
    case AMBIENT_STORY_GLOW: {
      // At or below 48 the glow runs out freely. Above that it is held at 64 until tracked enemy 2
      // takes pattern 3, which drops it to 48 to close.
      if (a.life <= 48) break;
      if (a.life < 64) a.life = 64;
      const EnemySlot* story = TrackedEnemy(2);
      if (story != nullptr && story->pattern == 3) a.life = 48;
      break;
    }
    default:  // the others only move and age
      break;
  }
}
